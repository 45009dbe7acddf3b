// The DISP and DGRD dialogs as the user meets them: opened through the rung's edit operation on an
// element placed at the cursor.
#include "dialogs/edit/nvt_edit07.h"
#include "dialogs/edit/nvt_edit08.h"
#include "edit_test_support.h"
#include "platform/ui/std_controls.h"
#include "support/ui_recorder.h"

namespace {

// PlaceAlone and Fill build the program, one instruction to a rung, so that commenting out a rung
// switches off exactly one of them. EditDisplay and EditDigitalRead then point the ladder at the
// element to edit, whichever rung was current, and Operands reads back the result.
class DisplayDialogs : public EditDialogTest {
protected:
    // An element of the code in a rung of its own, the rung made current and the cursor on it.
    CRungElement* PlaceAlone(int coilType)
    {
        // An empty current rung is used as it is, so the first element needs no new rung.
        // Otherwise the rung is added at the end, even when an earlier one is current, so elements
        // stand in the order they were placed.
        if (ladder->GetCurrentRung()->GetItemsInContainer() > 0) {
            ladder->AppendRung();
            ladder->SetCurrentRung(ladder->GetItemsInContainer() - 1);
        }
        return Place(coilType);
    }

    // n elements of the code in rungs of their own, those rungs commented out when asked. Answers
    // the first.
    CRungElement* Fill(int coilType, int n, bool commented)
    {
        CRungElement* first = nullptr;
        for (int i = 0; i < n; ++i) {
            // PlaceAlone leaves the new element's rung current, which is what lets the index of
            // the current rung be used for commenting it out.
            CRungElement* e = PlaceAlone(coilType);
            // Only operand 1 is filled. A test that wants OK to accept one of these elements has
            // to supply the remaining operands itself.
            e->SetOperand(1, "D0001");
            if (commented)
                ladder->CommentRung(ladder->GetCurrentRungIndex(), true);
            first = first ? first : e;
        }
        // Null when n is 0.
        return first;
    }

    // Makes the rung of the element current with the cursor on it, as a double click on it does.
    void PointAt(CRungElement* e)
    {
        // The element is found by its address, not by its contents, since Fill makes several
        // alike. If it is in no rung, the cursor stays where it was.
        for (int r = 0; r < ladder->GetItemsInContainer(); ++r) {
            CRung* rung = ladder->ItemAt(r);
            for (int k = 0; k < rung->GetItemsInContainer(); ++k)
                if ((*rung)[k] == e) {
                    ladder->SetCurrentRung(static_cast<unsigned short>(r));
                    ladder->SetCurrentInPos(e->GetInPos());
                }
        }
    }

    int EditDisplay(CRungElement* e, std::function<void(TNvtEdit07&)> script)
    {
        // The edit runs on the current rung, and placing other elements has usually moved that on.
        // The result is 1078 after an accepted OK and 0 after a cancel.
        PointAt(e);
        return Edit<TNvtEdit07>(e, "NvtEdit07", script);
    }

    int EditDigitalRead(CRungElement* e, std::function<void(TNvtEdit08&)> script)
    {
        PointAt(e);
        return Edit<TNvtEdit08>(e, "NvtEdit08", script);
    }

    static std::vector<std::string> Operands(const CRungElement& e)
    {
        std::vector<std::string> texts;
        // The number of operands is asked of the element each time, because a DGRD starts with two
        // and has four after its dialog has stored it.
        for (int i = 0; i < e.nOperands(); ++i)
            texts.push_back(e.GetOperand(i));
        return texts;
    }
};

std::string Chosen(TRadioButton* a, TRadioButton* b)
{
    // When neither button is checked the answer is empty, which matches no caption, so a group
    // without a choice fails the comparison. If both were checked, the first would be reported.
    return a->Checked() ? a->Caption() : b->Checked() ? b->Caption() : std::string();
}

TEST_F(DisplayDialogs, ANewDisplayOpensInBcdWithFourDigitsAndLowLevels)
{
    CRungElement* disp = PlaceAlone(1078);
    const int code = EditDisplay(disp, [&](TNvtEdit07& d) {
        EXPECT_EQ(d.Caption(), "Display");
        EXPECT_EQ(d.HelpContextNumber(), 1058);
        EXPECT_EQ(Chosen(d.RdoBCD, d.RdoBIN), "BCD");
        EXPECT_EQ(d.TxtNumeric->Text(), "4");
        EXPECT_EQ(Chosen(d.RdoLatLow, d.RdoLatHigh), "Low");
        EXPECT_EQ(Chosen(d.RdoDatLow, d.RdoDatHigh), "Low");
        for (TEdit* tag : {d.TxtS1Tag, d.TxtD1Tag})
            EXPECT_EQ(tag->Text(), "");
        // With no tag entered there is no address or comment to show. The list type is written out
        // because the controls are of different classes and the loop could not deduce a common
        // one.
        for (TControl* hidden : std::initializer_list<TControl*>{d.TxtS1AllocationNumber, d.MemS1Comment,
                                                                 d.TxtD1AllocationNumber, d.MemD1Comment})
            EXPECT_FALSE(hidden->Visible());
        TUserInput::Retype(*d.TxtS1Tag, "COUNT");
        // Typed short and in lower case on purpose: it must be stored as Q0010.
        TUserInput::Retype(*d.TxtD1Tag, "q10");
        TUserInput::Click(*d.RdoBIN);
        TUserInput::Retype(*d.TxtNumeric, "3");
        TUserInput::Click(*d.RdoLatHigh);
        // Help is pressed while the dialog is open and must not close it; OK still has to work
        // afterwards.
        TUserInput::Click(*d.CmdHelp);
        TUserInput::Click(*d.CmdOK);
    });
    EXPECT_EQ(code, 1078);
    // Operand 0 joins radix and digits, BIN and 3 giving "BIN3". Operand 3 has five characters,
    // the latch level first and the data level last with three spaces between: latch was set to
    // High and data left Low, hence "H   L".
    EXPECT_EQ(Operands(*disp), (std::vector<std::string>{"BIN3", "COUNT", "Q0010", "H   L"}));
    ASSERT_EQ(Recorder().HelpLog().size(), 1u);
    EXPECT_EQ(Recorder().HelpLog()[0].context, 1058);
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(DisplayDialogs, CodeDigitsAndLevelsLoadFromTheOperands)
{
    // Digits 9 and 0 and missing digits all load as 1, while BIN5 is shown as 5 although OK would
    // refuse it. An empty code loads as BCD, but the cut-off "BC" loads as BIN. The levels come
    // from the first and the fifth character.
    struct TCase {
        std::string code, levels;
        const char* radix;
        std::string digits;
        const char* lat;
        const char* dat;
    } cases[] = {
        {"BIN3", "L   L", "BIN", "3", "Low", "Low"},
        {"BCD9", "H   H", "BCD", "1", "High", "High"},
        {"BCD0", "L   H", "BCD", "1", "Low", "High"},
        {"BIN5", "H   L", "BIN", "5", "High", "Low"},
        {"", "HHHH", "BCD", "1", "Low", "Low"},   // four characters or fewer: both low
        {"BC", "x", "BIN", "1", "Low", "Low"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.code + "|" + c.levels);
        CRungElement* disp = PlaceAlone(1078);
        disp->SetOperand(0, c.code);
        disp->SetOperand(3, c.levels);
        EditDisplay(disp, [&](TNvtEdit07& d) {
            EXPECT_EQ(Chosen(d.RdoBCD, d.RdoBIN), c.radix);
            EXPECT_EQ(d.TxtNumeric->Text(), c.digits);
            EXPECT_EQ(Chosen(d.RdoLatLow, d.RdoLatHigh), c.lat);
            EXPECT_EQ(Chosen(d.RdoDatLow, d.RdoDatHigh), c.dat);
            // Only loading is tested here. The elements have no tags, and a row such as BIN5 holds
            // digits that OK would not take.
            TUserInput::Key(d, VK_ESCAPE);
        });
    }
}

// The digits of both dialogs: 1 to 5 in BCD, 1 to 4 in BIN, anything else refused on the field.
TEST_F(DisplayDialogs, DigitsOutsideTheirRangeAreRefused)
{
    // Five digits appear in both radices, accepted in BCD and refused in BIN, so the upper limit
    // must follow the button chosen at the time of OK. Text that is no number gets the same
    // message as a number out of range.
    struct TCase {
        bool bin;
        std::string digits;
        std::string message;   // empty: accepted
    } cases[] = {
        {false, "5", ""},
        {true, "4", ""},
        {true, "5", "Digits is out of range: Enter a value between 1 and 4"},
        {false, "6", "Digits is out of range: Enter a value between 1 and 5"},
        {false, "0", "Digits is out of range: Enter a value between 1 and 5"},
        {false, "", "Digits is out of range: Enter a value between 1 and 5"},
        {true, "x2", "Digits is out of range: Enter a value between 1 and 4"},
        {false, "-1", "Digits is out of range: Enter a value between 1 and 5"},
    };
    // The elements pile up in one ladder: the eight rows end with eight active DISP, the most a
    // program may hold. A ninth row would run into that limit.
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.bin ? "BIN " : "BCD ") + c.digits);
        const bool accepted = c.message.empty();

        CRungElement* disp = PlaceAlone(1078);
        // The source and the output are valid, so the digits are the only thing OK can object to.
        disp->SetOperand(1, "COUNT");
        disp->SetOperand(2, "Q0000");
        // Cleared once for both dialogs of the row. The DISP box therefore ends up at index 0 of
        // the log and the DGRD box at index 1.
        boxes.ClearLog();
        if (!accepted)
            boxes.Answer(mrOk);
        const int displayCode = EditDisplay(disp, [&](TNvtEdit07& d) {
            TUserInput::Click(c.bin ? *d.RdoBIN : *d.RdoBCD);
            TUserInput::Retype(*d.TxtNumeric, c.digits);
            TUserInput::Click(*d.CmdOK);
            // An accepted OK has already ended the dialog, so the checks below are for the refused
            // case only.
            if (accepted)
                return;
            EXPECT_FALSE(d.ModalEnded());
            EXPECT_EQ(Focused(d), "TxtNumeric");
            TUserInput::Key(d, VK_ESCAPE);
        });
        EXPECT_EQ(displayCode, accepted ? 1078 : 0);

        CRungElement* dgrd = PlaceAlone(1079);
        // A DGRD names an input, an output and a register in operands 1 to 3; all are valid here,
        // again leaving only the digits to refuse.
        dgrd->SetOperand(1, "I0000");
        dgrd->SetOperand(2, "Q0000");
        dgrd->SetOperand(3, "D0001");
        if (!accepted)
            boxes.Answer(mrOk);
        const int readCode = EditDigitalRead(dgrd, [&](TNvtEdit08& d) {
            TUserInput::Click(c.bin ? *d.RdoBin : *d.RdoBCD);
            TUserInput::Retype(*d.TxtDigits, c.digits);
            TUserInput::Click(*d.CmdOK);
            if (accepted)
                return;
            EXPECT_FALSE(d.ModalEnded());
            EXPECT_EQ(Focused(d), "TxtDigits");
            TUserInput::Key(d, VK_ESCAPE);
        });
        EXPECT_EQ(readCode, accepted ? 1079 : 0);

        if (accepted) {
            // For example "BCD5" or "BIN4", the same form for both instructions.
            const std::string stored = std::string(c.bin ? "BIN" : "BCD") + c.digits;
            EXPECT_EQ(disp->GetOperand(0), stored);
            EXPECT_EQ(dgrd->GetOperand(0), stored);
            EXPECT_EQ(boxes.Count(), 0u);
        } else {
            ASSERT_EQ(boxes.Count(), 2u);
            EXPECT_EQ(boxes.Log()[0].text, c.message);
            EXPECT_EQ(boxes.Log()[1].text, c.message);
            EXPECT_EQ(boxes.Log()[0].caption, "Error");
        }
    }
}

// Eight DISP and sixteen DGRD a program may hold in its active rungs; the one being edited does
// not count against itself.
TEST_F(DisplayDialogs, TheProgramLimitCountsOnlyOtherActiveInstructions)
{
    const std::string limit = "DISP/CDISP/DGRD/AVRG instruction exceeds the limit";
    // These eight are the full allowance. The three commented out after them must not count, and
    // the ninth active one is refused.
    CRungElement* first = Fill(1078, 8, false);
    Fill(1078, 3, true);
    CRungElement* ninth = PlaceAlone(1078);   // no operands yet: the limit comes first
    // Kept because the rung is commented out further down, when another rung may be current.
    const int ninthRung = ladder->GetCurrentRungIndex();
    boxes.Answer(mrOk);
    EXPECT_EQ(EditDisplay(ninth,
                          [&](TNvtEdit07& d) {
                              TUserInput::Click(*d.CmdOK);
                              EXPECT_FALSE(d.ModalEnded());
                              TUserInput::Key(d, VK_ESCAPE);
                          }),
              0);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, limit);

    // Re-editing one of eight is accepted.
    ladder->CommentRung(ninthRung, true);
    // Fill left the output unset, and OK needs it. With the ninth commented out, the first has
    // seven active others beside it.
    first->SetOperand(2, "Q0000");
    boxes.ClearLog();
    EXPECT_EQ(EditDisplay(first, [&](TNvtEdit07& d) { TUserInput::Click(*d.CmdOK); }), 1078);
    EXPECT_EQ(boxes.Count(), 0u);

    // DGRD checks its fields first: a bad operand is named before the limit.
    Fill(1079, 16, false);
    Fill(1079, 2, true);
    // The seventeenth DGRD, with sixteen active others. The ladder now ends with the last active
    // one, the two commented out and this one, so the index "count - 4" used below picks the last
    // active one.
    CRungElement* dgrd = PlaceAlone(1079);
    boxes.ClearLog();
    // Two boxes are expected, one for the bad register and one for the limit.
    boxes.Answer(mrOk).Answer(mrOk);
    EXPECT_EQ(EditDigitalRead(dgrd,
                              [&](TNvtEdit08& d) {
                                  TUserInput::Retype(*d.TxtS1Tag, "I0000");
                                  TUserInput::Retype(*d.TxtQTag, "Q0000");
                                  // A register the PLC refuses. The focus must return to it and
                                  // the limit must not be mentioned until it is corrected.
                                  TUserInput::Retype(*d.TxtD1Tag, "D0500");
                                  TUserInput::Click(*d.CmdOK);
                                  EXPECT_EQ(Focused(d), "TxtD1Tag");
                                  TUserInput::Retype(*d.TxtD1Tag, "D0005");
                                  TUserInput::Click(*d.CmdOK);
                                  EXPECT_FALSE(d.ModalEnded());
                                  TUserInput::Key(d, VK_ESCAPE);
                              }),
              0);
    ASSERT_EQ(boxes.Count(), 2u);
    // Only the order is checked: whatever the first box says, it is not the limit.
    EXPECT_NE(boxes.Log()[0].text, limit);
    EXPECT_EQ(boxes.Log()[1].text, limit);

    // Fifteen others leave room for this one.
    ladder->CommentRung(ladder->GetItemsInContainer() - 4, true);
    boxes.ClearLog();
    // The earlier session was cancelled, so the element still has no operands and all three tags
    // are typed again.
    EXPECT_EQ(EditDigitalRead(dgrd,
                              [&](TNvtEdit08& d) {
                                  TUserInput::Retype(*d.TxtS1Tag, "I0000");
                                  TUserInput::Retype(*d.TxtQTag, "Q0000");
                                  TUserInput::Retype(*d.TxtD1Tag, "D0005");
                                  TUserInput::Click(*d.CmdOK);
                              }),
              1079);
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(DisplayDialogs, ANewDigitalReadOpensEmptyAndIsStoredWithFourOperands)
{
    CRungElement* dgrd = PlaceAlone(1079);
    // The starting size matters, as OK has to extend the element to four operands.
    ASSERT_EQ(dgrd->nOperands(), 2);
    const int code = EditDigitalRead(dgrd, [&](TNvtEdit08& d) {
        EXPECT_EQ(d.Caption(), "Digital Read");
        EXPECT_EQ(d.HelpContextNumber(), 1059);
        EXPECT_EQ(Chosen(d.RdoBCD, d.RdoBin), "BCD");
        EXPECT_EQ(d.TxtDigits->Text(), "4");
        for (TEdit* tag : {d.TxtS1Tag, d.TxtQTag, d.TxtD1Tag})
            EXPECT_EQ(tag->Text(), "");
        for (TControl* hidden : std::initializer_list<TControl*>{d.TxtS1AllocationNumber, d.MemS1Comment,
                                                                 d.TxtQAllocationNumber, d.MemQComment,
                                                                 d.TxtD1AllocationNumber, d.MemD1Comment})
            EXPECT_FALSE(hidden->Visible());
        TUserInput::Retype(*d.TxtS1Tag, "START");
        TUserInput::Retype(*d.TxtQTag, "q4");
        TUserInput::Retype(*d.TxtD1Tag, "COUNT");
        // The digits reach the working element only through OK.
        TUserInput::Retype(*d.TxtDigits, "3");
        // Leaving a tag field writes it to the working element, so operand 2 already reads Q0004
        // while operand 0 still has the default BCD4, although 3 stands in the digits field.
        TUserInput::Focus(*d.TxtQTag);
        TUserInput::Focus(*d.TxtS1Tag);
        ASSERT_NE(d.GetElement(), nullptr);
        EXPECT_EQ(d.GetElement()->GetOperand(0), "BCD4");
        EXPECT_EQ(d.GetElement()->GetOperand(2), "Q0004");
        TUserInput::Click(*d.CmdOK);
    });
    EXPECT_EQ(code, 1079);
    // Only now does operand 0 carry the typed digits, as BCD3.
    EXPECT_EQ(Operands(*dgrd), (std::vector<std::string>{"BCD3", "START", "Q0004", "COUNT"}));
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(DisplayDialogs, CancelLeavesTheElementAsItWas)
{
    CRungElement* disp = PlaceAlone(1078);
    // The comment typed later needs a tag to belong to; this gives the S1 row COUNT.
    disp->SetOperand(1, "COUNT");
    CRungElement* dgrd = PlaceAlone(1079);
    // Both copies are taken once the operands are set, so they match the elements exactly as the
    // dialogs find them.
    auto dispBefore = MakeRungElement(1078, disp->GetInPos());
    *dispBefore = *disp;
    auto dgrdBefore = MakeRungElement(1079, dgrd->GetInPos());
    *dgrdBefore = *dgrd;
    EXPECT_EQ(EditDisplay(disp,
                          [&](TNvtEdit07& d) {
                              TUserInput::Retype(*d.MemS1Comment, "shown value");
                              TUserInput::Click(*d.RdoBIN);
                              TUserInput::Click(*d.RdoDatHigh);
                              // This session ends by the Cancel button and the next by Escape;
                              // both must discard the edits.
                              TUserInput::Click(*d.CmdCancel);
                          }),
              0);
    EXPECT_EQ(EditDigitalRead(dgrd,
                              [&](TNvtEdit08& d) {
                                  TUserInput::Retype(*d.TxtD1Tag, "COUNT");
                                  TUserInput::Retype(*d.TxtDigits, "2");
                                  TUserInput::Key(d, VK_ESCAPE);
                              }),
              0);
    EXPECT_TRUE(*disp == *dispBefore);
    EXPECT_TRUE(*dgrd == *dgrdBefore);
    // The comment went to the symbol table under COUNT, outside the element, so Cancel does not
    // take it back.
    EXPECT_EQ(symbols->GetComment("COUNT"), "shown value");
}

// On the Lumivex-24: outputs Q0000 to Q0011, inputs I0000 to I0015 in the base unit.
TEST_F(DisplayDialogs, LumivexBlocksMustFitTheirArea)
{
    // Addresses count in octal, Q0007 being followed by Q0010. A DISP takes four outputs plus one
    // per digit: from Q0002, four digits need eight outputs and end at Q0011, the last one, while
    // five need nine and end at Q0012.
    UseFamily(TModelChoice::Lumivex);
    struct TDisplayCase {
        std::string q, digits;
        bool accepted;
    } displays[] = {
        {"Q0000", "5", true},    // nine outputs up to Q0010
        {"Q0002", "4", true},    // eight outputs up to Q0011
        {"Q0002", "5", false},   // Q0012 is past the outputs
    };
    for (const TDisplayCase& c : displays) {
        SCOPED_TRACE(c.q + " " + c.digits);
        CRungElement* disp = PlaceAlone(1078);
        disp->SetOperand(1, "D0001");
        disp->SetOperand(2, c.q);
        boxes.ClearLog();
        if (!c.accepted)
            boxes.Answer(mrOk);
        const int code = EditDisplay(disp, [&](TNvtEdit07& d) {
            TUserInput::Retype(*d.TxtNumeric, c.digits);
            TUserInput::Click(*d.CmdOK);
            if (c.accepted)
                return;
            // The tag itself is a valid output; it is the length of the block that fails, and the
            // focus goes to the output row.
            EXPECT_EQ(Focused(d), "TxtD1AllocationNumber");
            TUserInput::Key(d, VK_ESCAPE);
        });
        EXPECT_EQ(code, c.accepted ? 1078 : 0);
        if (!c.accepted) {
            ASSERT_EQ(boxes.Count(), 1u);
            // The message names the start of the block, Q0002, and not Q0012, the address that
            // falls outside.
            EXPECT_EQ(boxes.Last().text, "Allocation number '" + c.q + "' is not valid for the selected PLC");
        }
    }

    // DGRD: the inputs take as many as its digits, the strobes four outputs; the first that does
    // not fit is named.
    struct TReadCase {
        // Five digits from I0010 end at I0014 and fit, but from I0012 they end at I0016, past
        // I0015. Four strobes from Q0006 end at Q0011 and fit, from Q0010 they end at Q0013. In
        // the second row both blocks are too long and the input is named; with four digits the
        // input fits and the output is named.
        std::string i, q, d1, digits;
        std::string focus;   // empty: accepted
    } reads[] = {
        {"I0010", "Q0006", "D0001", "5", ""},
        {"I0012", "Q0010", "D0001", "5", "TxtS1AllocationNumber"},
        {"I0012", "Q0010", "D0001", "4", "TxtQAllocationNumber"},
        {"I0012", "Q0006", "D0001", "4", ""},
    };
    for (const TReadCase& c : reads) {
        SCOPED_TRACE(c.i + " " + c.q + " " + c.d1);
        CRungElement* dgrd = PlaceAlone(1079);
        dgrd->SetOperand(1, c.i);
        dgrd->SetOperand(2, c.q);
        dgrd->SetOperand(3, c.d1);
        // Cleared for each row, since the box count at the end is for this row only.
        boxes.ClearLog();
        if (!c.focus.empty())
            boxes.Answer(mrOk);
        const int code = EditDigitalRead(dgrd, [&](TNvtEdit08& d) {
            TUserInput::Retype(*d.TxtDigits, c.digits);
            TUserInput::Click(*d.CmdOK);
            if (c.focus.empty())
                return;
            EXPECT_EQ(Focused(d), c.focus);
            TUserInput::Key(d, VK_ESCAPE);
        });
        EXPECT_EQ(code, c.focus.empty() ? 1079 : 0);
        if (c.focus.empty())
            EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().text;
        else
            EXPECT_EQ(boxes.Count(), 1u);
    }
}

} // namespace
