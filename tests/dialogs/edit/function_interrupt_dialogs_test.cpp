// The F147 and F247 dialog of the Kvx line and the EI and DI dialog, opened through the rung's
// edit operation as the user meets them.
#include "dialogs/edit/function_147_dialog.h"
#include "dialogs/edit/interrupt_dialog.h"
#include "newer_test_support.h"
#include "platform/ui/std_controls.h"
#include "support/ui_recorder.h"

namespace {

// A Kvx-line PLC that knows F147 and F247 and takes any allocation number: the family's own check
// of the items is not what these tests look at.
class TKvxWithFunctions : public TLenient<CJorvanC> {
public:
    // Codes 1030 and 1031 are accepted on top of whatever the lenient base model takes, so the
    // dialog sees both siblings as available.
    bool IsValidInstructionCode(unsigned coilType) override
    {
        return coilType == 1030 || coilType == 1031 || TLenient<CJorvanC>::IsValidInstructionCode(coilType);
    }
};

class FunctionDialog : public NewerDialogTest {
protected:
    void SetUp() override
    {
        NewerDialogTest::SetUp();
        UsePlc(new TKvxWithFunctions);
    }

    // Captions of the visible type buttons in button order, with a star after the checked one.
    // With 1031 open the result is "Function 147", "Function 247*", so a single comparison covers
    // visibility, order and choice.
    static std::vector<std::string> ShownTypes(TEditF147& d)
    {
        std::vector<std::string> shown;
        for (TRadioButton* b : {d.RdoType01, d.RdoType02, d.RdoType03, d.RdoType04, d.RdoType05})
            if (b->Visible())
                shown.push_back(b->Caption() + (b->Checked() ? "*" : ""));
        return shown;
    }
};

// A placeholder operand counts as no tag: the field opens empty, OK is refused with a message, and
// escaping returns 0 with the placeholder still in the element.
TEST_F(FunctionDialog, UnsetValuesOpenEmptyAndAreRefused)
{
    for (const char* operand : {"???", "****", "*", ""}) {
        SCOPED_TRACE(operand);
        CRungElement* f = Place(1030);
        f->SetOperand(0, operand);
        // The log is emptied on each pass because the count below expects exactly the one box of
        // this operand.
        boxes.ClearLog();
        boxes.Answer(mrOk);
        const int code = Edit<TEditF147>(f, "TEditF147", [&](TEditF147& d) {
            EXPECT_EQ(d.TxtCoilTag->Text(), "");
            EXPECT_FALSE(d.TxtCoilAllocationNumber->Visible());
            EXPECT_FALSE(d.MemCoilComment->Visible());
            TUserInput::Click(*d.CmdOK);
            // The refusal has to keep the dialog open and put the focus back on the tag field.
            // Escape then ends it, which is where the code 0 comes from.
            EXPECT_FALSE(d.ModalEnded());
            EXPECT_EQ(Focused(d), "TxtCoilTag");
            TUserInput::Key(d, VK_ESCAPE);
        });
        EXPECT_EQ(code, 0);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().text, "Tag name is not assigned");
        EXPECT_EQ(f->GetOperand(0), operand);
    }
}

TEST_F(FunctionDialog, TwoTypesCaptionAndHelp)
{
    CRungElement* f = Place(1031, "D0010");
    const int code = Edit<TEditF147>(f, "TEditF147", [&](TEditF147& d) {
        EXPECT_EQ(ShownTypes(d), (std::vector<std::string>{"Function 147", "Function 247*"}));
        EXPECT_EQ(d.Caption(), "Function 247");
        EXPECT_EQ(d.TxtCoilTag->Text(), "D0010");
        EXPECT_EQ(d.MemCoilComment->Text(), "");
        TUserInput::Click(*d.CmdHelp);
        TUserInput::Click(*d.RdoType01);
        EXPECT_EQ(d.Caption(), "Function 147");
        EXPECT_EQ(ShownTypes(d), (std::vector<std::string>{"Function 147*", "Function 247"}));
        TUserInput::Click(*d.CmdHelp);
        TUserInput::Click(*d.CmdOK);
    });
    // If a box did appear, its text is printed with the failure. The count is tested first because
    // Last() has nothing to give on an empty log.
    EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
    // The dialog opened on 1031, but the first type button was clicked before OK, so the sibling's
    // code is handed back.
    EXPECT_EQ(code, 1030);
    // Leaving the field put the tag that holds the number in its place.
    EXPECT_EQ(f->GetOperand(0), "COUNT");
    ASSERT_EQ(Recorder().HelpLog().size(), 2u);
    // Each at its own instruction's context in the family's help, not at the contact's (1001).
    EXPECT_EQ(Recorder().HelpLog()[0].context, ladder->GetPlc()->GetHelpId(1031));
    EXPECT_EQ(Recorder().HelpLog()[1].context, ladder->GetPlc()->GetHelpId(1030));
    // The two checks above compare with what GetHelpId itself returns, so they would still pass if
    // it gave 1001. This one rules that out.
    EXPECT_NE(Recorder().HelpLog()[1].context, 1001);
}

TEST_F(FunctionDialog, AFunctionNumberIsStoredWithoutATag)
{
    CRungElement* f = Place(1030);
    // Counted before the dialog opens, so that a symbol added by the number or by the orphan
    // comment would show up at the end.
    const std::size_t tags = symbols->Count();
    const int code = Edit<TEditF147>(f, "TEditF147", [&](TEditF147& d) {
        // A comment while no tag is set (the memo is hidden then) belongs to nothing.
        d.MemCoilComment->SetText("orphan");
        TUserInput::Retype(*d.TxtCoilTag, "610");
        // 610 is taken as a number and not as a tag, so no allocation number is offered for it.
        EXPECT_FALSE(d.TxtCoilAllocationNumber->Visible());
        TUserInput::Click(*d.CmdOK);
    });
    EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().text : "");
    EXPECT_EQ(code, 1030);
    EXPECT_EQ(f->GetOperand(0), "610");
    EXPECT_EQ(symbols->Count(), tags);
}

// ---- EI and DI ----

class InterruptDialog : public NewerDialogTest {
protected:
    void SetUp() override
    {
        NewerDialogTest::SetUp();
        UseLumivex(CTesrin::Lumivex40);
    }
    // The boxes in the order of the mask's bits, lowest first: input 2 is 1, input 3 is 2, input 4
    // is 4, input 5 is 8 and the timer is 16. The expected lists in the tests below rely on this
    // order.
    static std::vector<bool> Checked(TEditEI& d)
    {
        return {d.ChkInput2->Checked(), d.ChkInput3->Checked(), d.ChkInput4->Checked(), d.ChkInput5->Checked(),
                d.ChkTimer->Checked()};
    }
};

TEST_F(InterruptDialog, ANewEnableNeedsAMask)
{
    CRungElement* ei = Place(1283);
    boxes.Answer(mrOk);
    const int code = Edit<TEditEI>(ei, "TEditEI", [&](TEditEI& d) {
        EXPECT_EQ(d.Caption(), "Enable Interrupt (EI)");
        EXPECT_EQ(Checked(d), std::vector<bool>(5, false));
        TUserInput::Click(*d.CmdHelp);
        TUserInput::Click(*d.CmdOK);
        // The first OK comes with no box checked and must be refused. The dialog stays open, so
        // the same run can go on to set a mask and accept it.
        EXPECT_FALSE(d.ModalEnded());
        TUserInput::Click(*d.ChkInput3);
        TUserInput::Click(*d.ChkTimer);
        TUserInput::Click(*d.CmdOK);
    });
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "No interrupt mask.");
    EXPECT_EQ(boxes.Last().caption, "Error");
    EXPECT_EQ(code, 1283);
    // Input 3 gives 2 and the timer gives 16, which makes 18, stored as decimal text in operand 1.
    EXPECT_EQ(ei->GetOperand(1), "18");
    ASSERT_EQ(Recorder().HelpLog().size(), 1u);
    EXPECT_EQ(Recorder().HelpLog()[0].context, 1511);
}

TEST_F(InterruptDialog, MaskTextsOpenAsBoxes)
{
    // "5" is 4 + 1, so inputs 4 and 2 are checked. "3x" must not be read as its leading 3, nor
    // "-1" as a value with every bit set.
    const struct {
        const char* mask;
        std::vector<bool> boxes;
    } cases[] = {
        {"31", {true, true, true, true, true}},
        {"5", {true, false, true, false, false}},
        {"16", {false, false, false, false, true}},
        // not a decimal number: no mask
        {"abc", {false, false, false, false, false}},
        {"3x", {false, false, false, false, false}},
        {"-1", {false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        CRungElement* ei = Place(1283);
        ei->SetOperand(1, c.mask);
        Edit<TEditEI>(ei, "TEditEI", [&](TEditEI& d) {
            EXPECT_EQ(Checked(d), c.boxes);
            TUserInput::Click(*d.CmdCancel);
        });
        // Cancel may not write the mask back from the boxes, or "abc" would be lost just by
        // looking at it.
        EXPECT_EQ(ei->GetOperand(1), c.mask);
    }
}

TEST_F(InterruptDialog, SwitchingToDisableKeepsTheMask)
{
    CRungElement* ei = Place(1283);
    ei->SetOperand(1, "31");
    const int code = Edit<TEditEI>(ei, "TEditEI", [&](TEditEI& d) {
        // Index 1 of the group is DI and index 0 is EI. The choice alone changes the code from
        // 1283 to 1284, and the boxes are left as they opened.
        TUserInput::Select(*d.GrpType, 1);
        EXPECT_EQ(d.Caption(), "Disable Interrupt (DI)");
        TUserInput::Click(*d.CmdOK);
    });
    EXPECT_EQ(code, 1284);
    EXPECT_EQ(ei->GetOperand(1), "31");

    // Cancelled after a change, the element and its code stay.
    CRungElement* di = Place(1284, "", TWinPoint(3, 0));
    di->SetOperand(1, "8");
    const int cancelled = Edit<TEditEI>(di, "TEditEI", [&](TEditEI& d) {
        EXPECT_EQ(d.GrpType->ItemIndex(), 1);
        EXPECT_EQ(d.Caption(), "Disable Interrupt (DI)");
        // Had these changes been accepted, the element would turn into an EI with mask 9, which is
        // 8 for input 5 plus 1 for input 2.
        TUserInput::Select(*d.GrpType, 0);
        TUserInput::Click(*d.ChkInput2);
        TUserInput::Click(*d.CmdCancel);
    });
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(di->GetCoilType(), 1284);
    EXPECT_EQ(di->GetOperand(1), "8");
}

} // namespace
