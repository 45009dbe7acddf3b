// The pulse output dialogs: the older PULS and PWM with their four modes, and the newer PULS, PWM
// and RAMP with their output and the Lumivex checks on OK.
#include <cstdio>

#include "dialogs/edit/pulse_output_dialog.h"
#include "dialogs/edit/pulse_ramp_dialog.h"
#include "newer_test_support.h"
#include "platform/ui/std_controls.h"
#include "support/ui_recorder.h"

namespace {

// Runs the two pulse dialogs against elements placed in a ladder: TNvtEdit09 for codes 1082 and
// 1083, TNvtEdit19 for 1268 to 1270. Each test sets the operands, hands Edit a script that works
// the open dialog, and then checks the code handed back and what the element holds. Where a
// message box is expected, its answer has to be queued in boxes before the click that raises it.
// The PLC family is chosen before elements are placed, since the checks made on OK depend on it.
class PulseDialogs : public NewerDialogTest {
protected:
    // Gathers the four captions in mode order, so one comparison covers both the texts and which
    // button carries them.
    static std::vector<std::string> ModeCaptions(TNvtEdit09& d)
    {
        return {d.RdoMode01->Caption(), d.RdoMode02->Caption(), d.RdoMode03->Caption(), d.RdoMode04->Caption()};
    }

    // A newer pulse instruction with its operands, in a rung of its own.
    CRungElement* PlaceNewer(int coilType, const std::string& output, const std::string& s1, const std::string& d1)
    {
        // Callers reach the newest element by taking the last rung of the ladder, to comment it
        // out or delete it, so it must stand there alone.
        NextRung();
        CRungElement* e = Place(coilType);
        // Operand 0 holds the output, operand 1 S1 and operand 2 D1. A RAMP is placed with an
        // empty output.
        e->SetOperand(0, output);
        e->SetOperand(1, s1);
        e->SetOperand(2, d1);
        return e;
    }

    // Opens the newer pulse dialog on the element, types D1 and presses OK; answers the code
    // handed back (0: the dialog stayed open and was then cancelled).
    int ConfirmWithD1(CRungElement* e, const std::string& d1)
    {
        return Edit<TNvtEdit19>(e, "TNvtEdit19", [&](TNvtEdit19& d) {
            TUserInput::Retype(*d.TxtD1Tag, d1);
            TUserInput::Click(*d.CmdOK);
            // A refused OK leaves the dialog modal, so the script has to end it itself. The focus
            // is read before Escape, while the dialog is still open.
            if (!d.ModalEnded()) {
                focusAfterRefusal = Focused(d);
                TUserInput::Key(d, VK_ESCAPE);
            }
        });
    }
    // Written only when OK is refused, so it keeps its old value after an accepted one. A test
    // that compares it over several cases clears it before each.
    std::string focusAfterRefusal;
};

// ---- PULS and PWM of the older set ----

TEST_F(PulseDialogs, OlderPulseOutputFollowsItsTypeAndKeepsTheMode)
{
    CRungElement* puls = Place(1082);
    const int code = Edit<TNvtEdit09>(puls, "TNvtEdit09", [&](TNvtEdit09& d) {
        EXPECT_TRUE(d.RdoType01->Checked());
        EXPECT_TRUE(d.RdoMode01->Checked());
        EXPECT_EQ(d.Caption(), "Pulse Output");
        EXPECT_EQ(d.GrpSyuuki->Caption(), "Base Frequency");
        EXPECT_EQ(ModeCaptions(d),
                  (std::vector<std::string>{"4882.81 Hz", "9765.63 Hz", "78,125 Hz", "156,250 Hz"}));
        EXPECT_EQ(d.TxtS1Tag->Text(), "");
        EXPECT_FALSE(d.TxtS1AllocationNumber->Visible());
        // The mode is chosen before the type changes, which lets the check after the switch show
        // that only the captions change and the fourth button stays chosen.
        TUserInput::Click(*d.RdoMode04);
        TUserInput::Click(*d.RdoType02);
        EXPECT_EQ(d.Caption(), "Pulse Width Modulation");
        EXPECT_EQ(d.GrpSyuuki->Caption(), "Pulse Cycle Period");
        EXPECT_EQ(ModeCaptions(d), (std::vector<std::string>{"51.2 msec", "25.6 msec", "3.2 msec", "1.6 msec"}));
        EXPECT_TRUE(d.RdoMode04->Checked());
        TUserInput::Click(*d.CmdHelp);
        TUserInput::Retype(*d.TxtS1Tag, "COUNT");
        TUserInput::Click(*d.CmdOK);
    });
    EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
    // The element was placed as 1082; the code handed back follows the type button instead.
    EXPECT_EQ(code, 1083);
    // Help was pressed after the switch to PWM, so the context belongs to the type then shown.
    EXPECT_EQ(Recorder().HelpLog().back().context, 1062);
    // The editor puts a PWM in its place with these operands.
    EXPECT_EQ(puls->GetOperand(0), "MODE4");
    EXPECT_EQ(puls->GetOperand(1), "COUNT");
}

TEST_F(PulseDialogs, OlderPulseModeComesFromTheFifthCharacter)
{
    // Only position five counts: "XXXX2" gives mode 2 and the sixth character of "MODE4X" is
    // ignored. A digit outside 1 to 4, or a text too short to have a fifth character, falls back
    // to mode 1.
    const struct {
        const char* operand;
        const char* checked;
    } cases[] = {{"MODE3", "RdoMode03"}, {"XXXX2", "RdoMode02"}, {"MODE5", "RdoMode01"}, {"MODE0", "RdoMode01"},
                 {"MODE", "RdoMode01"},  {"", "RdoMode01"},       {"MODE4X", "RdoMode04"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operand);
        CRungElement* pwm = Place(1083);
        pwm->SetOperand(0, c.operand);
        Edit<TNvtEdit09>(pwm, "TNvtEdit09", [&](TNvtEdit09& d) {
            EXPECT_TRUE(d.RdoType02->Checked());
            EXPECT_TRUE(d.Find<TRadioButton>(c.checked)->Checked());
            TUserInput::Click(*d.CmdCancel);
        });
        // Cancel must not write the fallback back: "MODE5" is shown as mode 1 but stays "MODE5" in
        // the element.
        EXPECT_EQ(pwm->GetOperand(0), c.operand);
    }
}

// ---- PULS, PWM and RAMP of the newer set ----

TEST_F(PulseDialogs, NewerPulseOpensOnItsOutputAndTurnsIntoRamp)
{
    UseLumivex(CTesrin::Lumivex20Tr);
    CRungElement* puls = Place(1268);
    const int code = Edit<TNvtEdit19>(puls, "TNvtEdit19", [&](TNvtEdit19& d) {
        EXPECT_TRUE(d.RdoType01->Checked());
        EXPECT_TRUE(d.RgpOutput->Visible());
        // The new element names no output, and that selects the first item.
        EXPECT_EQ(d.RgpOutput->ItemIndex(), 0);
        EXPECT_EQ(d.Caption(), "Pulse Output (PULS)");
        EXPECT_EQ(d.HelpContextNumber(), 1061);
        EXPECT_FALSE(d.TxtS1AllocationNumber->Visible());
        EXPECT_FALSE(d.TxtD1AllocationNumber->Visible());
        // RAMP has no output to choose, so the group disappears, and both caption and help context
        // follow the new type.
        TUserInput::Click(*d.RdoType03);
        EXPECT_FALSE(d.RgpOutput->Visible());
        EXPECT_EQ(d.Caption(), "Ramp Control (RAMP)");
        TUserInput::Click(*d.CmdHelp);
        TUserInput::Retype(*d.TxtS1Tag, "D0000");
        TUserInput::Retype(*d.TxtD1Tag, "M0010");
        TUserInput::Click(*d.CmdOK);
    });
    EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
    EXPECT_EQ(code, 1270);
    ASSERT_EQ(Recorder().HelpLog().size(), 1u);
    EXPECT_EQ(Recorder().HelpLog()[0].context, 1504);
    // The hidden group still had its first item chosen when the type changed, yet a RAMP stores an
    // empty operand 0 where a PULS or PWM would store "1".
    EXPECT_EQ(puls->GetOperand(0), "");
    EXPECT_EQ(puls->GetOperand(1), "D0000");
    EXPECT_EQ(puls->GetOperand(2), "M0010");
}

TEST_F(PulseDialogs, NewerPulseOutputItemFromOperandZero)
{
    UseLumivex(CTesrin::Lumivex20Tr);
    // Anything but "2" is the first output: an item the group does not have is never chosen.
    const struct {
        const char* operand;
        int item;
    } cases[] = {{"2", 1}, {"1", 0}, {"", 0}, {"0", 0}, {"7", 0}, {"x", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operand);
        CRungElement* pwm = PlaceNewer(1269, c.operand, "D0000", "M0010");
        Edit<TNvtEdit19>(pwm, "TNvtEdit19", [&](TNvtEdit19& d) {
            EXPECT_EQ(d.RgpOutput->ItemIndex(), c.item);
            EXPECT_EQ(d.TxtS1AllocationNumber->Text(), "D0000");
            // Choosing the first item and confirming stores "1" whatever was there before, so an
            // operand such as "7" is replaced.
            TUserInput::Select(*d.RgpOutput, 0);
            TUserInput::Click(*d.CmdOK);
        });
        EXPECT_EQ(pwm->GetOperand(0), "1");
        // Without this the next pass would confirm a second PWM on output 1, and the limit of one
        // instruction per output would refuse it.
        ladder->DeleteRung(static_cast<unsigned short>(ladder->GetItemsInContainer() - 1));
    }
}

TEST_F(PulseDialogs, LumivexAllowsOneInstructionPerOutput)
{
    UseLumivex(CTesrin::Lumivex20Tr);
    // These five rungs use up PULS on both outputs, PWM on output 1 and the single RAMP. The PWM
    // on output 2 is commented out below and so does not count.
    PlaceNewer(1268, "1", "D0000", "M0010");
    PlaceNewer(1268, "2", "D0010", "M0020");
    PlaceNewer(1269, "1", "D0020", "M0030");
    PlaceNewer(1270, "", "D0040", "M0040");
    PlaceNewer(1269, "2", "D0050", "M0050");
    ladder->CommentRung(static_cast<unsigned short>(ladder->GetItemsInContainer() - 1), true);

    // One more on a used output is refused; the only other PWM on output 2 stands in a commented rung.
    const struct {
        int coilType;
        const char* output;
        const char* refusal;   // empty: accepted
    } cases[] = {
        {1268, "1", "PULS1 instruction over the limit"},
        {1268, "2", "PULS2 instruction over the limit"},
        {1269, "1", "PWM1 instruction over the limit"},
        {1269, "2", ""},
        {1270, "", "RAMP instruction over the limit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.coilType) + c.output);
        CRungElement* e = PlaceNewer(c.coilType, c.output, "D0060", "M0060");
        // The log is emptied for each case so that the counts below concern this case's OK alone.
        boxes.ClearLog();
        if (*c.refusal)
            boxes.Answer(mrOk);
        const int code = ConfirmWithD1(e, "M0060");
        if (*c.refusal) {
            EXPECT_EQ(code, 0);
            ASSERT_EQ(boxes.Count(), 1u);
            // PULS and PWM are counted separately for each output and the message names it, as in
            // PULS2. RAMP is counted once for the whole program, with no number.
            EXPECT_EQ(boxes.Last().text, c.refusal);
            EXPECT_EQ(boxes.Last().caption, "Error");
        } else {
            EXPECT_EQ(code, c.coilType);
            EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
        }
        // The extra element goes again even after a refusal, since it would otherwise count
        // against the cases that follow.
        ladder->DeleteRung(static_cast<unsigned short>(ladder->GetItemsInContainer() - 1));
    }
}

TEST_F(PulseDialogs, LumivexBlocksAndD1StartingOnAMultipleOfTen)
{
    CTesrin* plc = UseLumivex(CTesrin::Lumivex20Tr);
    char lastWords[16];
    // Starting three below the end number leaves four words: with an end of 999 this gives D0996,
    // and eight words would run to 1003.
    std::snprintf(lastWords, sizeof lastWords, "D%04d", plc->GetOperandEndNo(8) - 3);
    const struct {
        const char *s1, *d1, *refusal, *focus;
    } cases[] = {
        {"D0000", "M0013", "Allocation number 'M0013' is not valid for the selected PLC", "TxtD1AllocationNumber"},
        {"D0000", "M0010", "", ""},
        // eight words from four before the last do not fit
        {lastWords, "M0010", "*", "TxtS1AllocationNumber"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.s1) + " " + c.d1);
        // S1 is in the element before the dialog opens, while D1 is left empty and typed by
        // ConfirmWithD1.
        CRungElement* puls = PlaceNewer(1268, "1", c.s1, "");
        boxes.ClearLog();
        focusAfterRefusal.clear();
        if (*c.refusal)
            boxes.Answer(mrOk);
        const int code = ConfirmWithD1(puls, c.d1);
        if (*c.refusal) {
            EXPECT_EQ(code, 0);
            ASSERT_EQ(boxes.Count(), 1u);
            // A "*" means that the wording is not compared; one box and the right focus are
            // enough.
            if (std::string(c.refusal) != "*") {
                EXPECT_EQ(boxes.Last().text, c.refusal);
            }
            // D1 was typed into its tag field, but the refusal puts the focus on the allocation
            // number field.
            EXPECT_EQ(focusAfterRefusal, c.focus);
        } else {
            EXPECT_EQ(code, 1268);
            EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
        }
        // If the rung stayed, the next case would be a second PULS on output 1 and fail on the
        // limit instead of on the rule it is meant to test.
        ladder->DeleteRung(static_cast<unsigned short>(ladder->GetItemsInContainer() - 1));
    }
}

TEST_F(PulseDialogs, OtherFamiliesSkipTheLumivexChecks)
{
    UseDravon();
    PlaceNewer(1268, "1", "D0000", "M0010");
    CRungElement* second = PlaceNewer(1268, "1", "D0020", "");
    // On a Lumivex this OK would break two rules at once: a second PULS on output 1, and a D1 of
    // 13, which is not a multiple of ten. Here it passes and stores D1 as typed.
    EXPECT_EQ(ConfirmWithD1(second, "M0013"), 1268);
    EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
    EXPECT_EQ(second->GetOperand(2), "M0013");
}

} // namespace
