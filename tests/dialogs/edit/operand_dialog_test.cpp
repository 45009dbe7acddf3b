// The generic operand dialogs on minimal per-instruction dialogs made here: what OK and Cancel
// leave, the Type buttons, the data-type list, and the checks of each level's OK handler.
#include "dialogs/edit/edit_dialogs.h"
#include "dialogs/edit/edit_operand_coil.h"
#include "edit_test_support.h"
#include "elements/element_registry.h"
#include "foundation/resource_strings.h"
#include "platform/ui/std_controls.h"
#include "plc/operand.h"
#include "plc/plc.h"
#include "support/ui_recorder.h"
#include "support/element_dialog_scope.h"

namespace {

// A per-instruction dialog of level N with Type buttons for the codes given (none: no buttons).
template <class TLevel>
class TTestOperandDialog : public TLevel {
public:
    // Edit is given this same name by Run, so a change here must be made there too.
    TTestOperandDialog(TComponent* owner, CLadder* ladder) : TLevel(owner, ladder) { this->SetName("TestOperandDialog"); }
    // The list is static because the dialog is made by a factory that has no argument for it. Each
    // level's instantiation has its own list, and a test must fill it before Run.
    static inline std::vector<uint16_t> siblings;

    // Maps the checked button back to its code by position: with siblings {1103, 1104}, RdoType02
    // gives 1104. With no siblings, or none checked, the level's own answer stands.
    uint16_t GetCoilType() override
    {
        TRadioButton* const buttons[] = {this->RdoType01, this->RdoType02, this->RdoType03};
        // The array holds three buttons, so a fourth code would be ignored rather than read past
        // the end.
        for (std::size_t i = 0; i < siblings.size() && i < 3; ++i)
            if (buttons[i]->Checked())
                return siblings[i];
        return TLevel::GetCoilType();
    }
    // Shows one captioned button per code, in list order, and checks the one that matches the
    // stored type. With an empty list the loop does nothing. The order must match GetCoilType,
    // which reads the buttons by the same index.
    void SetupTypeButtons() override
    {
        TRadioButton* const buttons[] = {this->RdoType01, this->RdoType02, this->RdoType03};
        for (std::size_t i = 0; i < siblings.size() && i < 3; ++i) {
            buttons[i]->SetCaption(this->Plc()->CoilNameFromCoilId(siblings[i]));
            buttons[i]->SetVisible(true);
            if (siblings[i] == this->StoredCoilType())
                buttons[i]->SetChecked(true);
        }
    }
};

class OperandDialog : public EditDialogTest {
protected:
    // The sibling list is static and outlives the test, so without this a later test on the
    // two-operand level would inherit the Type buttons. Level two is the one level whose list the
    // tests here fill; a test that fills another must clear that one as well.
    void TearDown() override
    {
        TTestOperandDialog<TEdit2OperandCoil>::siblings.clear();
        EditDialogTest::TearDown();
    }

    // The name of the dialog the element asks for.
    static std::string DialogNameOf(CRungElement* element)
    {
        // The probe has to be in scope while the element is asked to edit itself. The first dialog
        // name requested is the result, or an empty string when none was.
        TElementEditDialogProbe probe;
        uint16_t coilType = element->GetCoilType();
        element->EditRungElement(nullptr, nullptr, nullptr, coilType);
        return probe.Requested().empty() ? std::string() : probe.Requested()[0];
    }

    // Edits the element through the rung as the editor does, with the test dialog of that level
    // standing in for the element's own dialog.
    template <class TLevel>
    int Run(CRungElement* element, std::function<void(TTestOperandDialog<TLevel>&)> script)
    {
        TScopedElementEditDialog standIn(DialogNameOf(element), FormEditDialogFactory<TTestOperandDialog<TLevel>>());
        return Edit<TTestOperandDialog<TLevel>>(element, "TestOperandDialog", script);
    }

    // Puts a lenient PLC of the given family into the ladder. An extension of 0 means the model
    // type is left as the constructor set it.
    template <class TFamilyPlc>
    TLenient<TFamilyPlc>* UseLenient(unsigned char extension = 0)
    {
        auto* plc = new TLenient<TFamilyPlc>;
        if (extension)
            plc->SetPLCExtensionType(extension);
        // The ladder owns the PLC from here on. The returned pointer is borrowed, for settings
        // such as dataTypes, and must not be used once the ladder has been given another PLC.
        ladder->SetPlc(std::unique_ptr<CPlc>(plc));
        return plc;
    }

    // Rows count from 1, as the operands they edit do. An empty allocation does not clear the
    // number field; it leaves whatever the change of tag put there.
    static void TypeRow(TEdit1OperandCoil& d, int k, const std::string& tag, const std::string& allocation = "")
    {
        TUserInput::Retype(*d.Row(k).Tag, tag);
        if (!allocation.empty())
            TUserInput::Retype(*d.Row(k).AllocationNumber, allocation);
    }
};

TEST_F(OperandDialog, OkWritesTheElementAndCodeWhileCancelLeavesBoth)
{
    TTestOperandDialog<TEdit2OperandCoil>::siblings = {1103, 1104};
    UseLenient<CTesrin>(CTesrin::Lumivex40);
    CRungElement* inc = Place(1103);
    inc->SetOperand(1, "D0010");
    // A separate element with the same contents is kept, since inc itself is what the dialog might
    // change. Comparing the two after Cancel covers the whole element, not just the operands
    // typed.
    auto copy = MakeRungElement(1103, inc->GetInPos());
    *copy = *inc;

    // Cancel after typing: the element and its code as they were; the comment stays in the table.
    EXPECT_EQ(Run<TEdit2OperandCoil>(inc,
                                     [&](auto& d) {
                                         EXPECT_EQ(d.Row(1).Tag->Text(), "D0010");
                                         TypeRow(d, 1, "COUNT");
                                         // A comment goes to the tag table while the dialog is
                                         // open, not on OK, so Cancel does not take it back.
                                         TUserInput::Retype(*d.Row(1).Comment, "items counted");
                                         TUserInput::Click(*d.RdoType02);
                                         TUserInput::Key(d, VK_ESCAPE);
                                     }),
              0);
    EXPECT_TRUE(*inc == *copy);
    EXPECT_EQ(symbols->GetComment("COUNT"), "items counted");

    // The same edit, now ended with OK. The result is the code of the type chosen: the second
    // button stands for siblings[1], so 1104 comes back although the element was placed as 1103.
    const int code = Run<TEdit2OperandCoil>(inc, [&](auto& d) {
        TypeRow(d, 1, "COUNT");
        TypeRow(d, 2, "TOTAL", "D0020");
        TUserInput::Click(*d.RdoType02);
        TUserInput::Click(*d.CmdOK);
    });
    EXPECT_EQ(code, 1104);
    EXPECT_EQ(inc->GetOperand(1), "COUNT");
    EXPECT_EQ(inc->GetOperand(2), "TOTAL");
    EXPECT_EQ(symbols->GetAllocationNumber("TOTAL"), "D0020");
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(OperandDialog, F2PicksIntoTheRowWithTheFocus)
{
    UseLenient<CNorvet>();
    CRungElement* inc = Place(1103);
    TScriptedPicker picker;
    picker.answer = "LAMP";
    Run<TEdit2OperandCoil>(inc, [&](auto& d) {
        // The focus decides which row the pick goes to. Row 1 is checked as well, to show that it
        // stays empty.
        TUserInput::Focus(*d.Row(2).Tag);
        TUserInput::Key(d, VK_F2);
        EXPECT_EQ(d.Row(1).Tag->Text(), "");
        EXPECT_EQ(d.Row(2).Tag->Text(), "LAMP");
        // The picker answers with a tag name alone; the number and the comment come from the tag
        // table's entry for LAMP.
        EXPECT_EQ(d.Row(2).AllocationNumber->Text(), "Q0002");
        EXPECT_EQ(d.Row(2).Comment->Text(), "run lamp");
        TUserInput::Key(d, VK_ESCAPE);
    });
    // The picker records the kind of field and its text at the time of the pick. Nothing follows
    // the colon because the row was still empty.
    EXPECT_EQ(picker.asked, std::vector<std::string>{"tag:"});
}

TEST_F(OperandDialog, ATypeSwitchKeepsTheTextsAndFollowsTheInstruction)
{
    // The two instructions differ in what the dialog must refresh: the caption, the prompt of row
    // 2 and the number of data types.
    TTestOperandDialog<TEdit2OperandCoil>::siblings = {1052, 1054};
    UseFamily(TModelChoice::Lumivex);
    CRungElement* mov = Place(1052);
    Run<TEdit2OperandCoil>(mov, [&](auto& d) {
        EXPECT_EQ(d.Caption(), "Move (MOV)");
        EXPECT_EQ(d.Row(1).Prompt->Caption(), "S1");
        EXPECT_EQ(d.Row(2).Prompt->Caption(), "D1");
        EXPECT_EQ(d.CboDataTypeComboBox->Items().Count(), 2);
        TypeRow(d, 1, "COUNT");
        TypeRow(d, 2, "d30");
        TUserInput::Click(*d.RdoType02);
        EXPECT_EQ(d.Caption(), "Indirect Move (IMOV)");
        EXPECT_EQ(d.Row(2).Prompt->Caption(), "S2");
        EXPECT_EQ(d.CboDataTypeComboBox->Items().Count(), 1);
        EXPECT_EQ(d.Row(1).Tag->Text(), "COUNT");
        // The text is still as typed, not D0030, even though the row has turned from D1 into S2.
        EXPECT_EQ(d.Row(2).Tag->Text(), "d30");
        TUserInput::Key(d, VK_ESCAPE);
    });
}

// As the cases show, the byte works as a set of flags: 1 Word, 2 Integer, 4 Double, 8 Long, so 1 |
// 4 lists Word and Double. The values 0 and 255 list nothing, and 254 lists the element's own type
// if it has one. An own type that is not listed, as dtNone with 15, leaves the first entry
// selected.
TEST_F(OperandDialog, TheDataTypeListFollowsTheCoilTable)
{
    struct TCase {
        int answer;                       // the coil table's data-type byte
        CRungElement::DATATYPE own;       // the element's data type
        std::vector<std::string> listed;  // empty: list and frame hidden
        std::string selected;
    } cases[] = {
        {0, CRungElement::dtWord, {}, ""},
        {255, CRungElement::dtWord, {}, ""},
        {254, CRungElement::dtDoubleWord, {"Double"}, "Double"},
        {254, CRungElement::dtNone, {}, ""},
        {1 | 4, CRungElement::dtDoubleWord, {"Word", "Double"}, "Double"},
        {15, CRungElement::dtNone, {"Word", "Integer", "Double", "Long"}, "Word"},
        {2 | 8, CRungElement::dtLong, {"Integer", "Long"}, "Long"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.answer);
        // Each case gets a new PLC with its byte set before the dialog is made, so no setting
        // carries over from the case before.
        UseLenient<CNorvet>()->dataTypes = c.answer;
        CRungElement* inc = Place(1103);
        inc->SetDataType(c.own);
        std::vector<std::string> listed;
        std::string selected;
        bool frame = false;
        Run<TEdit2OperandCoil>(inc, [&](auto& d) {
            // The list is copied out because the dialog's controls can be read only while the
            // script runs; the comparison follows after Run.
            for (int i = 0; i < d.CboDataTypeComboBox->Items().Count(); ++i)
                listed.push_back(d.CboDataTypeComboBox->Items()[i]);
            // An index below 0 means no selection, and selected then stays empty, as the hidden
            // cases expect.
            if (d.CboDataTypeComboBox->ItemIndex() >= 0)
                selected = d.CboDataTypeComboBox->Items()[d.CboDataTypeComboBox->ItemIndex()];
            frame = d.GrpDataType->Visible();
            TUserInput::Key(d, VK_ESCAPE);
        });
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(frame, !c.listed.empty());
    }

    // The type chosen reaches the element on OK.
    UseLenient<CNorvet>()->dataTypes = 15;
    CRungElement* inc = Place(1103);
    Run<TEdit2OperandCoil>(inc, [&](auto& d) {
        TypeRow(d, 1, "d1");
        TypeRow(d, 2, "d2");
        // The index counts from 0, so 3 is the last of Word, Integer, Double and Long.
        TUserInput::Select(*d.CboDataTypeComboBox, 3);
        TUserInput::Click(*d.CmdOK);
    });
    EXPECT_EQ(inc->GetDataType(), CRungElement::dtLong);
}

// The refusals every level shares: an empty tag fails before any range check.
TEST_F(OperandDialog, AnEmptyRowIsRefusedAndCancelThenCloses)
{
    UseLenient<CTesrin>(CTesrin::Lumivex40);
    CRungElement* root = Place(1105);
    // The answer must be ready before the box comes up, because the box is shown from inside the
    // click on OK.
    boxes.Answer(mrOk);
    EXPECT_EQ(Run<TEdit2OperandCoil>(root,
                                     [&](auto& d) {
                                         // Row 2 is left empty on purpose. Its tag gets the focus
                                         // and the dialog stays open, so Escape is needed to end
                                         // the run with 0.
                                         TypeRow(d, 1, "D1999");
                                         TUserInput::Click(*d.CmdOK);
                                         EXPECT_FALSE(d.ModalEnded());
                                         EXPECT_EQ(Focused(d), "TxtOperand2Tag");
                                         TUserInput::Key(d, VK_ESCAPE);
                                     }),
              0);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Tag name is not assigned");
}

// Each case fills all rows and presses OK. Rows with D1999 that are still accepted show which
// operands an instruction does not check. The same input runs on a Norvet, where every case is
// expected to pass.
TEST_F(OperandDialog, LumivexLevelsCheckTheRowsTheirInstructionsName)
{
    const std::string outOfRange = "Allocation number 'D1999' is not valid for the selected PLC";
    struct TCase {
        const char* what;
        int coilType;
        int level;
        std::vector<std::string> rows;
        std::string message;   // empty: accepted
        std::string focus;
    } cases[] = {
        {"ROOT row 2", 1105, 2, {"D0010", "D1999"}, outOfRange, "TxtOperand2AllocationNumber"},
        {"ROOT in range", 1105, 2, {"D0010", "D0020"}, "", ""},
        {"BCNT row 1 is not checked", 1277, 3, {"D1999", "D0010", "D0020"}, "", ""},
        {"BCNT row 3", 1277, 3, {"D0010", "D0010", "D1999"}, outOfRange, "TxtOperand3AllocationNumber"},
        {"ZRN row 1 five words", 1287, 3, {"D7999", "D0010", "M0010"},
         "Allocation number 'D7999' is not valid for the selected PLC", "TxtOperand1AllocationNumber"},
        {"ICMP>= row 3", 1102, 4, {"D0010", "D0011", "D1999", "M0001"}, outOfRange, "TxtOperand3AllocationNumber"},
        {"DTIM row 4 only", 1279, 4, {"D1999", "D1999", "D1999", "D7999"},
         "Allocation number 'D7999' is not valid for the selected PLC", "TxtOperand4AllocationNumber"},
        {"AVRG has no rule", 1137, 6, {"D1999", "D1999", "D1999", "D1999", "D1999", "D1999"}, "", ""},
    };
    for (TModelChoice family : {TModelChoice::Lumivex, TModelChoice::Norvet}) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(FamilyName(family)) + " " + c.what);
            // The lenient PLC must come second, since it replaces the one the ladder holds at that
            // point.
            UseFamily(family);
            if (family == TModelChoice::Lumivex)
                UseLenient<CTesrin>(CTesrin::Lumivex40);
            else
                UseLenient<CNorvet>();
            boxes.ClearLog();
            // The messages in the table apply to the Lumivex alone, so for a Norvet the message is
            // ignored and no box may appear.
            const bool refused = family == TModelChoice::Lumivex && !c.message.empty();
            if (refused)
                boxes.Answer(mrOk);
            CRungElement* e = Place(c.coilType);
            std::string focus;
            bool ended = false;
            // Taking the one-operand base lets a single script serve every level in the switch
            // below.
            auto script = [&](TEdit1OperandCoil& d) {
                for (std::size_t k = 0; k < c.rows.size(); ++k)
                    TypeRow(d, int(k) + 1, c.rows[k]);
                TUserInput::Click(*d.CmdOK);
                // Focus and end state are read before Escape, which would itself end the dialog
                // and hide a refusal.
                focus = Focused(d);
                ended = d.ModalEnded();
                if (!ended)
                    TUserInput::Key(d, VK_ESCAPE);
            };
            int code = 0;
            // The level is a template argument, so a number from the table has to be turned into a
            // type here. A new case with a level not listed would leave code at 0 and look like a
            // refusal.
            switch (c.level) {
            case 2: code = Run<TEdit2OperandCoil>(e, script); break;
            case 3: code = Run<TEdit3OperandCoil>(e, script); break;
            case 4: code = Run<TEdit4OperandCoil>(e, script); break;
            case 6: code = Run<TEdit6OperandCoil>(e, script); break;
            }
            EXPECT_EQ(ended, !refused);
            EXPECT_EQ(code != 0, !refused);
            if (refused) {
                ASSERT_EQ(boxes.Count(), 1u);
                EXPECT_EQ(boxes.Last().text, c.message);
                EXPECT_EQ(boxes.Last().caption, "Error");
                EXPECT_EQ(focus, c.focus);
            } else {
                EXPECT_EQ(boxes.Count(), 0u);
            }
        }
    }
}

TEST_F(OperandDialog, AProgramHoldsAtMostEightJdisp)
{
    UseLenient<CNorvet>();
    std::vector<CRungElement*> placed;
    for (int r = 0; r < 8; ++r) {
        // The first JDISP goes on the rung already there, and the other seven each get a new one.
        // The current rung must be set before Place.
        if (r > 0) {
            ladder->AppendRung();
            ladder->SetCurrentRung(static_cast<unsigned short>(r));
        }
        placed.push_back(Place(1160, "", TWinPoint(1, 0)));
    }
    auto ok = [&](TEdit1OperandCoil& d) {
        EXPECT_EQ(d.Row(1).Tag->Text(), "");   // "****": not set yet
        TypeRow(d, 1, "d40");
        TUserInput::Click(*d.CmdOK);
        if (!d.ModalEnded())
            TUserInput::Key(d, VK_ESCAPE);
    };
    // Editing one of the eight: it does not count against itself.
    EXPECT_EQ(Run<TEdit1OperandCoil>(placed[7], ok), 1160);
    // OK stores the normal form of the address: d40 becomes D0040.
    EXPECT_EQ(placed[7]->GetOperand(1), "D0040");

    ladder->AppendRung();
    ladder->SetCurrentRung(8);
    CRungElement* ninth = Place(1160, "", TWinPoint(1, 0));
    boxes.Answer(mrOk);
    // Eight others are in the program now, so the ninth is refused; for placed[7] above there were
    // only seven.
    EXPECT_EQ(Run<TEdit1OperandCoil>(ninth, ok), 0);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "JDISP instruction over the limit");

    // A commented rung does not count.
    ladder->CommentRung(0, true);
    // With rung 0 commented, seven others count and the ninth fits. The script's check for an
    // empty row also holds again, because the refused edit wrote nothing to the element.
    EXPECT_EQ(Run<TEdit1OperandCoil>(ninth, ok), 1160);
}

TEST_F(OperandDialog, ATeachingTimerOnALumivexChecksItsThreeWords)
{
    UseLenient<CTesrin>(CTesrin::Lumivex40);
    CRungElement* ttim = Place(1285);
    boxes.Answer(mrOk);
    std::string focus;
    EXPECT_EQ(Run<TEdit1OperandCoil>(ttim,
                                     [&](auto& d) {
                                         // Three words from D7999 would run to D8001. The second
                                         // run uses D7990, whose words end at D7992, and is
                                         // accepted.
                                         TypeRow(d, 1, "D7999");
                                         TUserInput::Click(*d.CmdOK);
                                         focus = Focused(d);
                                         TUserInput::Key(d, VK_ESCAPE);
                                     }),
              0);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Allocation number 'D7999' is not valid for the selected PLC");
    EXPECT_EQ(focus, "TxtOperand1AllocationNumber");
    EXPECT_EQ(Run<TEdit1OperandCoil>(ttim,
                                     [&](auto& d) {
                                         TypeRow(d, 1, "D7990");
                                         TUserInput::Click(*d.CmdOK);
                                     }),
              1285);
}

TEST_F(OperandDialog, OneZeroReturnPerOutputAndAPidLimitByModel)
{
    UseLenient<CTesrin>(CTesrin::Lumivex40);
    CRungElement* first = Place(1287, "1", TWinPoint(1, 0));
    (void)first;
    ladder->AppendRung();
    ladder->SetCurrentRung(1);
    // The rows fill operands 1 to 3. Operand 0, the output that the limit goes by, is not touched
    // here, so the test sets it on the element itself.
    auto zrn = [&](TEdit1OperandCoil& d) {
        TypeRow(d, 1, "D0100");
        TypeRow(d, 2, "D0200");
        TypeRow(d, 3, "M0020");
        TUserInput::Click(*d.CmdOK);
        if (!d.ModalEnded())
            TUserInput::Key(d, VK_ESCAPE);
    };
    CRungElement* same = Place(1287, "1", TWinPoint(1, 0));
    boxes.Answer(mrOk);
    EXPECT_EQ(Run<TEdit3OperandCoil>(same, zrn), 0);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "ZRN1 instruction over the limit");
    // With output 2 the element no longer clashes with the one on rung 0, and the same script is
    // accepted.
    same->SetOperand(0, "2");
    EXPECT_EQ(Run<TEdit3OperandCoil>(same, zrn), 1287);

    // The field others counts the PIDs placed before the edited one. The cases bracket the limits:
    // Lumivex20Tr takes a PID beside 7 others but not 8, Lumivex40 beside 13 but not 14.
    struct TCase {
        unsigned char model;
        int others;
        bool accepted;
    } cases[] = {{CTesrin::Lumivex20Tr, 7, true}, {CTesrin::Lumivex20Tr, 8, false}, {CTesrin::Lumivex24, 8, false},
                 {CTesrin::Lumivex40, 8, true}, {CTesrin::Lumivex40, 13, true}, {CTesrin::Lumivex40, 14, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.model) + "/" + std::to_string(c.others));
        UseFamily(TModelChoice::Lumivex);
        UseLenient<CTesrin>(c.model);
        boxes.ClearLog();
        for (int r = 0; r < c.others; ++r) {
            // The rung already there takes the first PID, so as many rungs as others are used, and
            // the edited one gets a rung of its own after them.
            if (r > 0)
                ladder->AppendRung();
            ladder->SetCurrentRung(static_cast<unsigned short>(ladder->GetItemsInContainer() - 1));
            Place(1260, "", TWinPoint(1, 0));
        }
        ladder->AppendRung();
        ladder->SetCurrentRung(static_cast<unsigned short>(ladder->GetItemsInContainer() - 1));
        CRungElement* pid = Place(1260, "", TWinPoint(1, 0));
        // An answer is prepared only where a box is expected; the count at the end then shows that
        // accepted cases had none.
        if (!c.accepted)
            boxes.Answer(mrOk);
        const int code = Run<TEdit5OperandCoil>(pid, [&](auto& d) {
            const char* rows[] = {"D0100", "M0100", "D0200", "D0201", "D0202"};
            for (int k = 1; k <= 5; ++k)
                TypeRow(d, k, rows[k - 1]);
            TUserInput::Click(*d.CmdOK);
            if (!d.ModalEnded())
                TUserInput::Key(d, VK_ESCAPE);
        });
        EXPECT_EQ(code, c.accepted ? 1260 : 0);
        EXPECT_EQ(boxes.Count(), c.accepted ? 0u : 1u);
    }
}

TEST_F(OperandDialog, HelpOpensAtTheInstructionOrSaysTheFamilyLacksIt)
{
    UseFamily(TModelChoice::Lumivex);
    CRungElement* root = Place(1105);
    // Help leaves the dialog open, so the script has to close it with Escape in both runs.
    auto help = [&](TEdit2OperandCoil& d) {
        TUserInput::Click(*d.CmdHelp);
        TUserInput::Key(d, VK_ESCAPE);
    };
    Run<TEdit2OperandCoil>(root, help);
    ASSERT_EQ(Recorder().HelpLog().size(), 1u);
    EXPECT_EQ(Recorder().HelpLog()[0].file, ladder->GetPlc()->HelpFileName());
    // The family's own context of the instruction: ROOT's class answers the number this family's
    // help gives ADD.
    EXPECT_EQ(Recorder().HelpLog()[0].context, ladder->GetPlc()->GetHelpId(1105));

    UseFamily(TModelChoice::Norvet);   // no ROOT in the Norvet coil table
    root = Place(1105);
    boxes.Answer(mrOk);
    Run<TEdit2OperandCoil>(root, help);
    // The count is still 1 from the Lumivex run, which shows that the box came instead of help and
    // not in addition to it.
    EXPECT_EQ(Recorder().HelpLog().size(), 1u);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Instruction is invalid for this PLC: No help is available");
    EXPECT_EQ(boxes.Last().caption, "Help Error");
    EXPECT_EQ(boxes.Last().icon, miError);
}

} // namespace
