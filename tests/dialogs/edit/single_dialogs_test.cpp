// The small dialogs of IOREF, A/D and the high-speed counters, opened through the rung's edit
// operation on an element placed at the cursor, as the user meets them.
#include "dialogs/edit/ad_conversion_dialog.h"
#include "dialogs/edit/hsc_dialogs.h"
#include "dialogs/edit/io_refresh_dialog.h"
#include "newer_test_support.h"
#include "platform/ui/std_controls.h"
#include "support/ui_recorder.h"

namespace {

// Opens four small dialogs on a placed element, works them by simulated input and checks the code
// handed back, the operands and the help log. Edit covers the usual case of one dialog class per
// test; the hard reset test goes through EditObject directly because it opens two classes in one
// loop. The tests lean on tags the fixture already has, such as START at I0001 and COUNT at D0010.
// An expected message box needs its answer queued before the dialog is opened.
class SingleDialogs : public NewerDialogTest {};

// ---- IOREF ----

TEST_F(SingleDialogs, IoRefreshOpensEmptyAndStoresItsOneOperand)
{
    // The family does not check the newer instructions' operands itself yet.
    UseLumivex(CTesrin::Lumivex24);
    CRungElement* ioref = Place(1271);
    // A type other than none is set first, so that dtNone after OK shows the dialog has reset it.
    ioref->SetDataType(CRungElement::dtWord);
    // The one operand goes into slot 1. Slot 0 is remembered here to show that OK leaves it as it
    // was.
    const std::string operand0 = ioref->GetOperand(0);
    const int code = Edit<TNvtEdit20>(ioref, "TNvtEdit20", [&](TNvtEdit20& d) {
        EXPECT_EQ(d.Caption(), "I/O Refresh (IOREF)");
        EXPECT_EQ(d.LblS1Prompt->Caption(), "S1");
        TUserInput::Click(*d.CmdHelp);
        EXPECT_TRUE(d.RdoType01->Checked());
        EXPECT_EQ(d.TxtS1Tag->Text(), "");
        EXPECT_FALSE(d.TxtS1AllocationNumber->Visible());
        EXPECT_FALSE(d.MemS1Comment->Visible());
        // Typing a known tag fills in its allocation number at once, before OK.
        TUserInput::Retype(*d.TxtS1Tag, "START");
        EXPECT_EQ(d.TxtS1AllocationNumber->Text(), "I0001");
        TUserInput::Click(*d.CmdOK);
    });
    EXPECT_EQ(code, 1271);
    EXPECT_EQ(ioref->GetOperand(1), "START");
    EXPECT_EQ(ioref->GetOperand(0), operand0);
    EXPECT_EQ(ioref->GetDataType(), CRungElement::dtNone);
    EXPECT_EQ(boxes.Count(), 0u);
    ASSERT_EQ(Recorder().HelpLog().size(), 1u);
    EXPECT_EQ(Recorder().HelpLog()[0].context, 1305);
}

TEST_F(SingleDialogs, IoRefreshHelpOnAFamilyWithoutIt)
{
    // The test depends on the fixture's default PLC not having this instruction. With one that has
    // it, Help would open a topic and no box would appear.
    ASSERT_FALSE(ladder->GetPlc()->IsValidInstructionCode(1271));
    CRungElement* ioref = Place(1271);
    boxes.Answer(mrOk);
    Edit<TNvtEdit20>(ioref, "TNvtEdit20", [&](TNvtEdit20& d) {
        TUserInput::Click(*d.CmdHelp);
        TUserInput::Click(*d.CmdCancel);
    });
    EXPECT_TRUE(Recorder().HelpLog().empty());
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Instruction is invalid for this PLC: No help is available");
    EXPECT_EQ(boxes.Last().caption, "Help Error");
}

// ---- A/D ----

TEST_F(SingleDialogs, AdConversionRangeFollowsOperandZero)
{
    // Only "08" and an empty operand mean 8 bits. Any other text counts as 12 bits, even "8"
    // without its leading zero.
    const struct {
        const char* range;
        bool twelve;
    } cases[] = {{"08", false}, {"12", true}, {"8", true}, {"XY", true}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        CRungElement* ad = Place(1084);
        ad->SetOperand(0, c.range);
        ad->SetOperand(1, "COUNT");
        Edit<TNvtEdit10>(ad, "TNvtEdit10", [&](TNvtEdit10& d) {
            EXPECT_EQ(d.Rdo12bits->Checked(), c.twelve);
            EXPECT_EQ(d.Rdo8bits->Checked(), !c.twelve);
            EXPECT_EQ(d.Caption(), "Analog to Digital Conversion");
            EXPECT_EQ(d.HelpContextNumber(), 1063);
            EXPECT_EQ(d.TxtD1AllocationNumber->Text(), "D0010");
            TUserInput::Click(*d.CmdCancel);
        });
        // Cancel leaves an unknown range such as "XY" alone, although the dialog showed it as 12
        // bits.
        EXPECT_EQ(ad->GetOperand(0), c.range);
    }
}

TEST_F(SingleDialogs, AdConversionNeedsD1AndStoresTheRange)
{
    CRungElement* ad = Place(1084);
    // One answer is enough: the first OK is refused for the missing D1, and the second one passes
    // without a box.
    boxes.Answer(mrOk);
    const int code = Edit<TNvtEdit10>(ad, "TNvtEdit10", [&](TNvtEdit10& d) {
        EXPECT_TRUE(d.Rdo8bits->Checked());
        EXPECT_FALSE(d.TxtD1AllocationNumber->Visible());
        TUserInput::Click(*d.CmdOK);
        // A refusal keeps the dialog open with the focus on the missing field, so the script can
        // go on and correct it.
        EXPECT_FALSE(d.ModalEnded());
        EXPECT_EQ(Focused(d), "TxtD1Tag");
        TUserInput::Click(*d.Rdo12bits);
        TUserInput::Retype(*d.TxtD1Tag, "COUNT");
        TUserInput::Click(*d.CmdOK);
    });
    EXPECT_EQ(code, 1084);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Tag name is not assigned");
    EXPECT_EQ(ad->GetOperand(0), "12");
    EXPECT_EQ(ad->GetOperand(1), "COUNT");

    Edit<TNvtEdit10>(ad, "TNvtEdit10", [&](TNvtEdit10& d) {
        TUserInput::Click(*d.Rdo8bits);
        TUserInput::Click(*d.CmdOK);
    });
    // The leading zero matters: a stored "8" would open as 12 bits the next time.
    EXPECT_EQ(ad->GetOperand(0), "08");
}

// ---- HSC0 and HSC2 ----

TEST_F(SingleDialogs, HscHardResetFollowsOperandZero)
{
    // "HIGH" and "LOW" are recognised by name, and any other text that is not empty means Disable,
    // including the "****" that Disable itself stores. An operand set to the empty string opens on
    // Low, although a newly placed element opens on Disable.
    const struct {
        const char* operand;
        const char* checked;
    } cases[] = {{"HIGH", "RdoHigh"}, {"LOW", "RdoLow"}, {"XYZ", "RdoDisable"}, {"****", "RdoDisable"}, {"", "RdoLow"}};
    // The two codes open different dialogs, TNvtEdit11 for 1085 and TNvtEdit12 for 1086, which
    // share the hard reset buttons.
    for (int coilType : {1085, 1086}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(coilType) + " " + c.operand);
            CRungElement* hsc = Place(coilType);
            hsc->SetOperand(0, c.operand);
            ladder->GetCurrentRung();
            Headless().ExpectModal("", [&](TForm& form) {
                // The cast is not checked at run time, so it holds only while both codes open
                // dialogs derived from THscDialog.
                auto& d = static_cast<THscDialog&>(form);
                EXPECT_TRUE(d.Find<TRadioButton>(c.checked)->Checked());
                TUserInput::Key(d, VK_ESCAPE);
            });
            EXPECT_EQ(ladder->GetCurrentRung()->EditObject(nullptr, hsc, symbols, ladder.get()), 0);
        }
    }
}

TEST_F(SingleDialogs, Hsc0OpensNewAndStoresDisableAndAConstantWithoutATag)
{
    CRungElement* hsc = Place(1085);
    // The constant 100 and the existing tag LAMP must both be stored without adding a tag, so the
    // count has to be the same after OK.
    const std::size_t tags = symbols->Count();
    const int code = Edit<TNvtEdit11>(hsc, "TNvtEdit11", [&](TNvtEdit11& d) {
        EXPECT_TRUE(d.RdoDisable->Checked());
        EXPECT_EQ(d.GrpHardReset->Caption(), "HSC0");
        EXPECT_EQ(d.Caption(), "Single-stage Comparison");
        EXPECT_EQ(d.HelpContextNumber(), 1064);
        // With no tag entered there is no allocation number or comment to show, for S1 or for D1.
        for (TControl* hidden : {(TControl*)d.TxtS1AllocationNumber, (TControl*)d.MemS1Comment,
                                 (TControl*)d.TxtD1AllocationNumber, (TControl*)d.MemD1Comment})
            EXPECT_FALSE(hidden->Visible()) << hidden->Name();
        TUserInput::Retype(*d.TxtS1Tag, "100");
        TUserInput::Retype(*d.TxtD1Tag, "LAMP");
        TUserInput::Click(*d.CmdOK);
    });
    EXPECT_EQ(code, 1085);
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(hsc->GetOperand(0), "****");
    EXPECT_EQ(hsc->GetOperand(1), "100");
    EXPECT_EQ(hsc->GetOperand(2), "LAMP");
    EXPECT_EQ(symbols->Count(), tags);

    // Opened again, the constant shows no allocation number and no comment.
    Edit<TNvtEdit11>(hsc, "TNvtEdit11", [&](TNvtEdit11& d) {
        EXPECT_EQ(d.TxtS1Tag->Text(), "100");
        EXPECT_FALSE(d.TxtS1AllocationNumber->Visible());
        EXPECT_FALSE(d.MemS1Comment->Visible());
        EXPECT_TRUE(d.TxtD1AllocationNumber->Visible());
        // The choice is changed and then abandoned with Escape, so the "****" stored by the first
        // OK has to survive.
        TUserInput::Click(*d.RdoHigh);
        TUserInput::Key(d, VK_ESCAPE);
    });
    EXPECT_EQ(hsc->GetOperand(0), "****");
}

TEST_F(SingleDialogs, Hsc2CaptionsAndAnEmptyD1)
{
    CRungElement* hsc = Place(1087);
    // S1 is filled in beforehand, so that the refusal can only concern the empty D1.
    hsc->SetOperand(1, "COUNT");
    boxes.Answer(mrOk);
    Edit<TNvtEdit11>(hsc, "TNvtEdit11", [&](TNvtEdit11& d) {
        EXPECT_EQ(d.GrpHardReset->Caption(), "HSC2");
        EXPECT_EQ(d.Caption(), "Pulse Output Control");
        TUserInput::Click(*d.CmdHelp);
        TUserInput::Click(*d.CmdOK);
        EXPECT_FALSE(d.ModalEnded());
        EXPECT_EQ(Focused(d), "TxtD1Tag");
        TUserInput::Key(d, VK_ESCAPE);
    });
    ASSERT_EQ(Recorder().HelpLog().size(), 1u);
    EXPECT_EQ(Recorder().HelpLog()[0].context, 1066);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Tag name is not assigned");
}

// ---- HSC1 and HSC3 ----

TEST_F(SingleDialogs, Hsc1AndHsc3CaptionsByCode)
{
    // The code decides the label as well: 1088 calls its operand D1, though it is still edited in
    // the field named TxtS1Tag.
    const struct {
        int coilType;
        const char *prompt, *group, *caption;
        int help;
    } cases[] = {{1086, "S1", "HSC1", "Multi-stage Comparison", 1065}, {1088, "D1", "HSC3", "Gate Control", 1067}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coilType);
        CRungElement* hsc = Place(c.coilType);
        Edit<TNvtEdit12>(hsc, "TNvtEdit12", [&](TNvtEdit12& d) {
            EXPECT_TRUE(d.RdoDisable->Checked());
            EXPECT_EQ(d.LblS1->Caption(), c.prompt);
            EXPECT_EQ(d.GrpHardReset->Caption(), c.group);
            EXPECT_EQ(d.Caption(), c.caption);
            EXPECT_EQ(d.TxtS1Tag->Text(), "");
            EXPECT_FALSE(d.TxtS1AllocationNumber->Visible());
            TUserInput::Click(*d.CmdHelp);
            TUserInput::Key(d, VK_ESCAPE);
        });
        // The help log grows over both passes, so the latest entry is the one for this code.
        EXPECT_EQ(Recorder().HelpLog().back().context, c.help);
    }
}

TEST_F(SingleDialogs, Hsc1AddsANewTagAndStoresHigh)
{
    CRungElement* hsc = Place(1086);
    const int code = Edit<TNvtEdit12>(hsc, "TNvtEdit12", [&](TNvtEdit12& d) {
        // LIMIT is a new tag, so the allocation number and the comment are typed too, and OK adds
        // all three to the symbol table.
        TUserInput::Retype(*d.TxtS1Tag, "LIMIT");
        TUserInput::Retype(*d.TxtS1AllocationNumber, "d20");
        TUserInput::Retype(*d.MemS1Comment, "upper limit");
        TUserInput::Click(*d.RdoHigh);
        TUserInput::Click(*d.CmdOK);
    });
    EXPECT_EQ(code, 1086);
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(hsc->GetOperand(0), "HIGH");
    EXPECT_EQ(hsc->GetOperand(1), "LIMIT");
    // The typed "d20" is normalised to a capital letter and four digits.
    EXPECT_EQ(symbols->GetAllocationNumber("LIMIT"), "D0020");
    EXPECT_EQ(symbols->GetComment("LIMIT"), "upper limit");
}

} // namespace
