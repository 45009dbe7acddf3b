// The contact and coil dialog as the user meets it: opened through the rung's edit operation on
// an element placed at the cursor.
#include "dialogs/edit/edit_coil.h"
#include "edit_test_support.h"
#include "platform/ui/std_controls.h"
#include "support/ui_recorder.h"

namespace {

// Runs the contact and coil dialog without a screen and checks what it leaves behind. A test
// places an element in the fixture's ladder and hands Edit a script, which is queued for the form
// and then acts as the user while the rung's edit operation runs. The script has to end the dialog
// itself, by OK or Escape, and the answer to an expected message box is queued before the click
// that raises it. Afterwards the test compares the code handed back (0 when cancelled), the
// element's operand, the tag table and the log of boxes.
class EditCoil : public EditDialogTest {};

// Gives the captions of the visible buttons in the order of the controls, with a star behind the
// checked one. Comparing this one vector therefore checks visibility, wording, order and selection
// together; a hidden button leaves no trace in it, even if it is checked.
std::vector<std::string> ShownButtons(TEditCoil& d)
{
    std::vector<std::string> shown;
    for (TRadioButton* b : {d.RdoType01, d.RdoType02, d.RdoType03, d.RdoType04, d.RdoType05})
        if (b->Visible())
            shown.push_back(b->Caption() + (b->Checked() ? "*" : ""));
    return shown;
}

TEST_F(EditCoil, ABContactTurnsIntoAnAContactWithItsOperand)
{
    CRungElement* contact = Place(1002, "START");
    std::vector<std::string> buttons;
    const int code = Edit<TEditCoil>(contact, "EditCoil", [&](TEditCoil& d) {
        // Taken before RdoType01 is clicked, so the star marks the type the dialog opened with,
        // not the one chosen later.
        buttons = ShownButtons(d);
        EXPECT_EQ(d.Caption(), "Normally Closed");
        EXPECT_EQ(d.HelpContextNumber(), 1001);
        EXPECT_EQ(d.TxtCoilAllocationNumber->Text(), "I0001");
        TUserInput::Click(*d.RdoType01);
        EXPECT_EQ(d.Caption(), "Normally Open");
        TUserInput::Click(*d.CmdOK);
    });
    EXPECT_EQ(buttons, (std::vector<std::string>{"Normally Open", "Normally Closed*"}));
    // The element was placed as 1002; the click on the first button makes OK hand back 1001, while
    // the operand is carried over unchanged.
    EXPECT_EQ(code, 1001);
    EXPECT_EQ(contact->GetOperand(0), "START");
    EXPECT_EQ(boxes.Count(), 0u);
}

// A family of the Norvet series whose coil table lacks SET and RST.
class CNorvetWithoutSetReset : public CNorvet {
public:
    bool IsValidInstructionCode(unsigned coilType) override
    {
        // Codes other than these two still go to the base class, so OUT and OUTN keep their
        // buttons and only the SET and RST ones drop out.
        return coilType != 1007 && coilType != 1008 && CNorvet::IsValidInstructionCode(coilType);
    }
};

TEST_F(EditCoil, TheButtonsAreTheInstructionsTheFamilyKnows)
{
    struct TCase {
        int coilType;
        std::vector<std::string> buttons;
        std::string caption;
        int help;
    } cases[] = {
        {1003, {"Output (OUT)*", "Output Not (OUTN)", "Set (SET)", "Reset (RST)"}, "Output (OUT)", 1002},
        {1008, {"Output (OUT)", "Output Not (OUTN)", "Set (SET)", "Reset (RST)*"}, "Reset (RST)", 1044},
        {1074, {"Calendar Read", "Calendar Write*", "Clock Read", "Clock Write"}, "Calendar Write", 1057},
        {1081, {"Analog Read 0", "Analog Read 1*"}, "Analog Read 1", 1060},
        // The Norvet coil table has no LABEL: its button stays hidden, the caption names it.
        {1132, {}, "Label (LABEL)", 227},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.coilType);
        // The column comes from the code: 1003 % 7 is 2, 1008 % 7 is 0, 1132 % 7 is 5, and 1074
        // and 1081 both give 3, so the fourth case is placed on the cell of the third.
        CRungElement* e = Place(c.coilType, "M0001", TWinPoint(c.coilType % 7, 0));
        Edit<TEditCoil>(e, "EditCoil", [&](TEditCoil& d) {
            EXPECT_EQ(ShownButtons(d), c.buttons);
            EXPECT_EQ(d.Caption(), c.caption);
            EXPECT_EQ(d.HelpContextNumber(), c.help);
            TUserInput::Key(d, VK_ESCAPE);
        });
    }

    // The ladder takes over the new PLC. The swap has to come before the two edits below, since
    // their buttons are to follow this family and not the one SetUp installed.
    ladder->SetPlc(std::make_unique<CNorvetWithoutSetReset>());
    CRungElement* out = Place(1003, "M0001", TWinPoint(5, 0));
    Edit<TEditCoil>(out, "EditCoil", [&](TEditCoil& d) {
        EXPECT_EQ(ShownButtons(d), (std::vector<std::string>{"Output (OUT)*", "Output Not (OUTN)"}));
        TUserInput::Key(d, VK_ESCAPE);
    });
    // A SET coil there keeps its code: no button stands for it, and it does not become RST.
    CRungElement* set = Place(1007, "M0001", TWinPoint(6, 0));
    const int code = Edit<TEditCoil>(set, "EditCoil", [&](TEditCoil& d) {
        // Neither caption has a star: with no button checked, OK has to fall back on the code the
        // element came with.
        EXPECT_EQ(ShownButtons(d), (std::vector<std::string>{"Output (OUT)", "Output Not (OUTN)"}));
        TUserInput::Click(*d.CmdOK);
    });
    EXPECT_EQ(code, 1007);
}

TEST_F(EditCoil, UnsetOperandsOpenAsAnEmptyRow)
{
    // Place sets an operand only when the text is not empty, so the third pass opens the dialog on
    // whatever operand a newly made element has.
    for (const char* operand : {"****", "???", ""}) {
        SCOPED_TRACE(operand);
        CRungElement* calr = Place(1073, operand);
        Edit<TEditCoil>(calr, "EditCoil", [&](TEditCoil& d) {
            EXPECT_EQ(d.TxtCoilTag->Text(), "");
            EXPECT_TRUE(d.TxtCoilTag->Visible());
            EXPECT_FALSE(d.TxtCoilAllocationNumber->Visible());
            EXPECT_FALSE(d.MemCoilComment->Visible());
            // An empty row is refused on OK, and Cancel then closes.
            boxes.Answer(mrOk);
            TUserInput::Click(*d.CmdOK);
            EXPECT_FALSE(d.ModalEnded());
            // The log is not cleared between the passes and grows by one box in each, hence the
            // look at the last box instead of a count.
            EXPECT_EQ(boxes.Last().text, "Tag name is not assigned");
            EXPECT_EQ(Focused(d), "TxtCoilTag");
            TUserInput::Key(d, VK_ESCAPE);
        });
    }
}

TEST_F(EditCoil, ANewTagNeedsItsAllocationNumberBeforeOk)
{
    CRungElement* contact = Place(1001, "LAMP");
    const std::size_t before = symbols->Count();
    boxes.Answer(mrOk);
    EXPECT_EQ(Edit<TEditCoil>(contact, "EditCoil",
                              [&](TEditCoil& d) {
                                  TUserInput::Retype(*d.TxtCoilTag, "PUMP");
                                  TUserInput::Key(d, VK_TAB);
                                  // Leaving the tag field with an unknown name must not add it to
                                  // the table; the name waits for its allocation number. The
                                  // single box counted at the end also shows that the Tab key
                                  // raised none.
                                  EXPECT_EQ(symbols->Count(), before);
                                  TUserInput::Click(*d.CmdOK);
                                  EXPECT_FALSE(d.ModalEnded());
                                  EXPECT_EQ(Focused(d), "TxtCoilAllocationNumber");
                                  TUserInput::Key(d, VK_ESCAPE);
                              }),
              0);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Allocation number is not assigned");
    EXPECT_EQ(contact->GetOperand(0), "LAMP");
}

TEST_F(EditCoil, OkStoresTheOperandAndTheTagWhileCancelKeepsTheElement)
{
    CRungElement* out = Place(1003, "LAMP");
    // The baseline for the comparison after Cancel. It is filled before the dialog opens, because
    // the edit works on the placed element itself.
    auto copy = MakeRungElement(1003, out->GetInPos());
    *copy = *out;

    // Cancel: the element as it was, the comment typed stays in the tag table.
    boxes.Answer(mrOk);
    EXPECT_EQ(Edit<TEditCoil>(out, "EditCoil",
                              [&](TEditCoil& d) {
                                  // The order matters: the comment is typed while the tag row
                                  // still reads LAMP, and it is under LAMP that it is looked up
                                  // afterwards. With the tag retyped first it would no longer
                                  // belong to that name.
                                  TUserInput::Retype(*d.MemCoilComment, "door lamp");
                                  TUserInput::Retype(*d.TxtCoilTag, "FAN");
                                  TUserInput::Click(*d.RdoType03);
                                  TUserInput::Key(d, VK_ESCAPE);
                              }),
              0);
    EXPECT_TRUE(*out == *copy);
    EXPECT_EQ(symbols->GetComment("LAMP"), "door lamp");

    // OK: a new tag with its allocation number and comment.
    const int code = Edit<TEditCoil>(out, "EditCoil", [&](TEditCoil& d) {
        TUserInput::Retype(*d.TxtCoilTag, "FAN");
        // Typed in short form on purpose of the check below: the table must hold it in upper case
        // and padded to four digits, so "q5" becomes "Q0005".
        TUserInput::Retype(*d.TxtCoilAllocationNumber, "q5");
        TUserInput::Retype(*d.MemCoilComment, "cooling fan");
        TUserInput::Click(*d.RdoType03);
        TUserInput::Click(*d.CmdOK);
    });
    EXPECT_EQ(code, 1007);
    EXPECT_EQ(out->GetOperand(0), "FAN");
    EXPECT_EQ(symbols->GetAllocationNumber("FAN"), "Q0005");
    EXPECT_EQ(symbols->GetComment("FAN"), "cooling fan");
    // Counts for both edits, as the log is not cleared in between: neither the cancelled one nor
    // the stored one may raise a box.
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(EditCoil, ACoilWrittenTwiceIsWarnedOfOnce)
{
    // Another OUT and an OUTN of the same operand, one in a commented rung, a SET and the same
    // memory under another name.
    CRungElement* first = Place(1003, "LAMP", TWinPoint(3, 0));
    ladder->AppendRung();
    // Place adds to the current rung, so each appended rung has to be made current before its
    // elements are placed.
    ladder->SetCurrentRung(1);
    Place(1004, "LAMP", TWinPoint(3, 0));
    Place(1007, "M0001", TWinPoint(5, 0));
    Place(1003, "M0050", TWinPoint(6, 0));
    // DOOR names M0050, the address the OUT just placed uses directly. This prepares the case of
    // one memory under two names.
    symbols->Add("DOOR", "", "M0050");
    ladder->AppendRung();
    ladder->SetCurrentRung(2);
    Place(1003, "FAN", TWinPoint(3, 0));
    ladder->CommentRung(2, true);
    // Edit goes through the current rung, and Place has moved the cursor, so both are put back to
    // the first element before its dialog opens.
    ladder->SetCurrentRung(0);
    ladder->SetCurrentInPos(TWinPoint(3, 0));

    boxes.Answer(mrOk).Answer(mrOk);
    // The match is the 1004 on LAMP in the second rung, so OUT and OUTN count against each other.
    // The warning does not refuse the OK: 1003 still comes back. Two answers are queued, yet a
    // single box may appear.
    EXPECT_EQ(Edit<TEditCoil>(first, "EditCoil", [&](TEditCoil& d) { TUserInput::Click(*d.CmdOK); }), 1003);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Coil is duplicated");
    EXPECT_EQ(boxes.Last().caption, "Warning");
    EXPECT_EQ(boxes.Last().icon, miWarning);

    // FAN only in a commented rung; M0001 only under SET; the same memory by another name: none.
    for (const char* operand : {"FAN", "M0001", "DOOR"}) {
        SCOPED_TRACE(operand);
        // The log still holds the LAMP warning; without clearing it the count of 0 below would
        // fail.
        boxes.ClearLog();
        Edit<TEditCoil>(first, "EditCoil", [&](TEditCoil& d) {
            TUserInput::Retype(*d.TxtCoilTag, operand);
            // FAN is not in the tag table, and a new tag without an allocation number would be
            // refused with a box of its own. M0001 is an address and DOOR is already in the table,
            // so they need none.
            if (std::string(operand) == "FAN")
                TUserInput::Retype(*d.TxtCoilAllocationNumber, "M0040");
            TUserInput::Click(*d.CmdOK);
        });
        EXPECT_EQ(boxes.Count(), 0u);
    }
    // A SET coil is never checked.
    ladder->SetCurrentRung(0);
    // The 1004 on LAMP in the second rung is still there, so an OUT at this place would have
    // something to clash with.
    CRungElement* set = Place(1007, "LAMP", TWinPoint(7, 0));
    boxes.ClearLog();
    EXPECT_EQ(Edit<TEditCoil>(set, "EditCoil", [&](TEditCoil& d) { TUserInput::Click(*d.CmdOK); }), 1007);
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(EditCoil, AdjustHasNoOperandAndBecomesAClockInstructionByItsButton)
{
    CRungElement* adj = Place(1077);
    const int kept = Edit<TEditCoil>(adj, "EditCoil", [&](TEditCoil& d) {
        // No star: 1077 shows the buttons of the calendar and clock group but is none of them, so
        // an OK without a choice must hand back 1077.
        EXPECT_EQ(ShownButtons(d), (std::vector<std::string>{"Calendar Read", "Calendar Write", "Clock Read",
                                                             "Clock Write"}));
        EXPECT_EQ(d.Caption(), "Adjust");
        EXPECT_EQ(d.HelpContextNumber(), 1006);
        EXPECT_FALSE(d.TxtCoilTag->Visible());
        TUserInput::Click(*d.CmdOK);
    });
    EXPECT_EQ(kept, 1077);
    EXPECT_EQ(boxes.Count(), 0u);

    const int chosen = Edit<TEditCoil>(adj, "EditCoil", [&](TEditCoil& d) {
        TUserInput::Click(*d.RdoType03);
        EXPECT_EQ(d.Caption(), "Clock Read");
        EXPECT_TRUE(d.TxtCoilTag->Visible());
        TUserInput::Retype(*d.TxtCoilTag, "d20");
        TUserInput::Click(*d.CmdOK);
    });
    EXPECT_EQ(chosen, 1075);
    // The three are START, LAMP and COUNT, which UseFamily adds for each test.
    EXPECT_EQ(symbols->Count(), 3u);   // an address names no tag of its own
}

TEST_F(EditCoil, HelpOpensTheFamilyHelpOrSaysTheInstructionIsMissing)
{
    CRungElement* out = Place(1003, "LAMP");
    Edit<TEditCoil>(out, "EditCoil", [&](TEditCoil& d) {
        // The choice is changed before Help is pressed, so the context must be that of Reset,
        // 1044, and not the 1002 the dialog opened with for OUT.
        TUserInput::Click(*d.RdoType04);
        TUserInput::Click(*d.CmdHelp);
        TUserInput::Key(d, VK_ESCAPE);
    });
    ASSERT_EQ(Recorder().HelpLog().size(), 1u);
    EXPECT_EQ(Recorder().HelpLog()[0].file, ladder->GetPlc()->HelpFileName());
    EXPECT_EQ(Recorder().HelpLog()[0].context, 1044);

    ladder->SetPlc(std::make_unique<CNorvetWithoutSetReset>());
    CRungElement* set = Place(1007, "LAMP", TWinPoint(4, 0));
    boxes.Answer(mrOk);
    Edit<TEditCoil>(set, "EditCoil", [&](TEditCoil& d) {
        TUserInput::Click(*d.CmdHelp);
        TUserInput::Key(d, VK_ESCAPE);
    });
    // Still the one entry from the first half: the refused help adds a box and no help call.
    EXPECT_EQ(Recorder().HelpLog().size(), 1u);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Instruction is invalid for this PLC: No help is available");
    EXPECT_EQ(boxes.Last().caption, "Help Error");
}

} // namespace
