// The dialog of the timers, counters, shift registers and comparison contacts, opened from the
// rung as the editor opens it: the buttons of each group by PLC model, the default counter
// numbers, rows on operands 0 and 1, and what OK and Cancel leave.
#include <functional>

#include "dialogs/edit/timer_edit_dlg.h"
#include "newer_test_support.h"
#include "support/ui_recorder.h"

namespace {

class TimerEditDlgTest : public NewerDialogTest {
protected:
    // Gives the code of the chosen button after OK and 0 after Escape. The script has to end the
    // dialog itself.
    int Run(CRungElement* element, std::function<void(TTimerEditDlg&)> script)
    {
        return Edit<TTimerEditDlg>(element, "TTimerEditDlg", script);
    }

    // The buttons shown for the element of the code on the PLC.
    std::vector<std::string> ButtonsFor(std::unique_ptr<CPlc> plc, int coilType)
    {
        // The PLC goes in before the element is placed and the dialog opened, since the buttons
        // depend on it. It is moved in, so each call needs a new one.
        UsePlc(std::move(plc));
        std::vector<std::string> shown;
        // The same operand text serves for counters and registers too; only the buttons are read,
        // and Escape leaves without the checks of OK.
        Run(Place(coilType, "T001"), [&](TTimerEditDlg& d) {
            shown = ShownButtons(d);
            TUserInput::Key(d, VK_ESCAPE);
        });
        return shown;
    }
};

// These lists are compared whole, so the order of the captions counts as well as which of them are
// shown.
const std::vector<std::string> kTimOnly = {"100-msec Timer (TIM)"};
const std::vector<std::string> kNoTml = {"100-msec Timer (TIM)", "10-msec Timer (TMH)", "1-msec Timer (TMS)"};
const std::vector<std::string> kAllTimers = {"1-sec Timer (TML)", "100-msec Timer (TIM)", "10-msec Timer (TMH)",
                                             "1-msec Timer (TMS)"};
const std::vector<std::string> kCountersOnly = {"Counter Comparison (CC=)", "Counter Comparison (CC>=)"};
const std::vector<std::string> kNoTimerComparisons = {
    "Counter Comparison (CC=)", "Counter Comparison (CC>=)", "Data Register Comparison (DC=)",
    "Data Register Comparison (DC>=)"};
const std::vector<std::string> kAllComparisons = {
    "Counter Comparison (CC=)", "Counter Comparison (CC>=)", "Timer Comparison (TC=)",
    "Timer Comparison (TC>=)", "Data Register Comparison (DC=)", "Data Register Comparison (DC>=)"};

TEST_F(TimerEditDlgTest, EachModelShowsTheButtonsOfTheGroupItHas)
{
    // Timers and comparisons vary independently: the Lumivex has all four timers but no timer
    // comparisons, while the Dravon has every button of both groups.
    struct TCase {
        const char* model;
        // std::function converts the result of the lambda, so the lambdas need no written return
        // type.
        std::function<std::unique_ptr<CPlc>()> make;
        std::vector<std::string> timers, comparisons;
    } cases[] = {
        {"Norvet", [] { return NewNorvet(); }, kNoTml, kCountersOnly},
        {"Halvic", [] { return NewHalvic(); }, kNoTml, kCountersOnly},
        {"Lumivex", [] { return NewTesrin(); }, kAllTimers, kNoTimerComparisons},
        {"Dravon", [] { return NewSorbel(); }, kAllTimers, kAllComparisons},
        {"Pellic", [] { return NewPellic(); }, kTimOnly, kCountersOnly},
        {"Tamsel", [] { return NewTamsel(); }, kTimOnly, kCountersOnly},
        {"Jorvan (QXA)", [] { return NewJorvanA(); }, kTimOnly, kCountersOnly},
        {"Jorvan (QXB)", [] { return NewJorvanB(); }, kTimOnly, kCountersOnly},
        {"Jorvan (QXC)", [] { return NewJorvanC(); }, kTimOnly, kCountersOnly},
        {"Jorvan (QXD)", [] { return NewJorvanD(); }, kTimOnly, kCountersOnly},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.model);
        // make() is called anew for each check because ButtonsFor takes the PLC over. 1019 opens
        // the timer group and 1093 the comparison group.
        EXPECT_EQ(ButtonsFor(c.make(), 1019), c.timers);
        EXPECT_EQ(ButtonsFor(c.make(), 1093), c.comparisons);
        // Counters and shift registers show every button of their group on every model.
        EXPECT_EQ(ButtonsFor(c.make(), 1034),
                  (std::vector<std::string>{"Up Counter (CNT)", "Dual Pulse Counter (CDP)", "Up/Down Counter (CUD)"}));
        EXPECT_EQ(ButtonsFor(c.make(), 1025), (std::vector<std::string>{"Forward Shift Register (SFR)",
                                                                         "Reverse Shift Register (SFRN)"}));
    }
}

TEST_F(TimerEditDlgTest, RowsShowTheLookupTextsAndAnEmptyDualCounterGetsTheModelsNumber)
{
    struct TCase {
        const char* what;
        std::function<std::unique_ptr<CPlc>()> make;
        int coilType;
        std::string operand0;
        std::string shown;
    } cases[] = {
        {"CDP on Norvet", [] { return NewNorvet(); }, 1033, "", "C000"},
        {"CUD on Halvic", [] { return NewHalvic(); }, 1034, "***", "C001"},
        {"CDP on Pellic", [] { return NewPellic(); }, 1033, "***", "C045"},
        {"CUD on Pellic", [] { return NewPellic(); }, 1034, "???", "C046"},
        {"CDP on Lumivex", [] { return NewTesrin(); }, 1033, "", ""},
        {"CDP on Tamsel", [] { return NewTamsel(); }, 1033, "", ""},
        {"CNT on Norvet keeps its own", [] { return NewNorvet(); }, 1023, "", ""},
        {"a counter number 5", [] { return NewNorvet(); }, 1023, "5", "C5"},
        {"a timer number 5", [] { return NewNorvet(); }, 1019, "5", "T5"},
        {"a shift register number 5", [] { return NewNorvet(); }, 1024, "5", "R5"},
        {"a tag", [] { return NewNorvet(); }, 1019, "LAMP", "LAMP"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        UsePlc(c.make());
        CRungElement* e = Place(c.coilType);
        e->SetOperand(0, c.operand0);
        // Asterisks in operand 1 show as an empty row, and no default is offered for it.
        e->SetOperand(1, "****");
        Run(e, [&](TTimerEditDlg& d) {
            EXPECT_EQ(d.Row(1).Tag->Text(), c.shown);
            // The allocation number field appears only when the row has a text, which includes a
            // default the dialog filled in itself.
            EXPECT_EQ(d.Row(1).AllocationNumber->Visible(), !c.shown.empty());
            EXPECT_EQ(d.Row(2).Tag->Text(), "");
            EXPECT_FALSE(d.Row(2).AllocationNumber->Visible());
            TUserInput::Key(d, VK_ESCAPE);
        });
        // The number offered lives in the dialog only. After Escape the element still holds "***",
        // even where C001 was shown.
        EXPECT_EQ(e->GetOperand(0), c.operand0);
    }
}

TEST_F(TimerEditDlgTest, OkWritesOperandsZeroAndOneAndTheCodeOfTheButton)
{
    // The lenient PLC accepts the operands typed here, so the test sees what the dialog itself
    // writes.
    UsePlc(new TLenient<CNorvet>);
    CRungElement* tim = Place(1019);
    // Made at the same position and then assigned, so the comparison after Escape covers the whole
    // element and not just its operands.
    auto copy = MakeRungElement(1019, tim->GetInPos());
    *copy = *tim;

    // Cancel after typing and switching: nothing changes.
    EXPECT_EQ(Run(tim,
                  [&](TTimerEditDlg& d) {
                      TypeRows(d, {"T010", "0100"});
                      TUserInput::Click(*d.RdoType04);
                      TUserInput::Key(d, VK_ESCAPE);
                  }),
              0);
    EXPECT_TRUE(*tim == *copy);

    const int code = Run(tim, [&](TTimerEditDlg& d) {
        EXPECT_EQ(d.Caption(), "100-msec Timer (TIM)");
        // The second run opens on TIM again, which shows that the switch to button 04 in the
        // cancelled run left no trace.
        EXPECT_TRUE(d.RdoType02->Checked());
        TypeRows(d, {"T010", "0100"});
        TUserInput::Click(*d.RdoType04);
        EXPECT_EQ(d.Caption(), "1-msec Timer (TMS)");
        TUserInput::Click(*d.CmdOK);
    });
    // Button 02 stands for 1019 and button 04 for the code two higher, TMS.
    EXPECT_EQ(code, 1021);
    EXPECT_EQ(tim->GetOperand(0), "T010");
    EXPECT_EQ(tim->GetOperand(1), "0100");
    // Covers both runs: neither the cancelled typing nor the accepted one raised a box.
    EXPECT_EQ(boxes.Count(), 0u);

    // An empty preset is refused by the two-row checks.
    CRungElement* cnt = Place(1023, "", TWinPoint(2, 0));
    // Prepared beforehand, as the box comes up while OK is being handled.
    boxes.Answer(mrOk);
    EXPECT_EQ(Run(cnt,
                  [&](TTimerEditDlg& d) {
                      TypeRows(d, {"C005", ""});
                      OkOrEscape(d);
                  }),
              0);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Tag name is not assigned");
    // C005 in row 1 was valid, yet it is not written, because the empty row 2 refuses the whole
    // OK.
    EXPECT_EQ(cnt->GetOperand(0), "**");
}

TEST_F(TimerEditDlgTest, AHiddenButtonOfTheElementsOwnTypeKeepsItsCode)
{
    UsePlc(new TLenient<CJorvanC>);
    // The lenient PLC must still report the model's name; otherwise the list of buttons below
    // would be tested on the wrong model.
    ASSERT_EQ(ladder->GetPlc()->GetPlcName(), "Jorvan (QXC)");
    // The element is a TMH, whose button this model does not show, so no visible button stands for
    // its type.
    CRungElement* tmh = Place(1020, "T002");
    tmh->SetOperand(1, "0050");
    const int code = Run(tmh, [&](TTimerEditDlg& d) {
        EXPECT_EQ(ShownButtons(d), kTimOnly);
        // OK without touching a button must keep 1020 and not fall back to 1019, the code of the
        // one button shown.
        TUserInput::Click(*d.CmdOK);
        EXPECT_TRUE(d.ModalEnded());
    });
    EXPECT_EQ(code, 1020);
    EXPECT_EQ(tmh->GetOperand(0), "T002");
}

TEST_F(TimerEditDlgTest, AnotherCodeIsCancelledWithoutAWindow)
{
    auto contact = MakeRungElement(1001, TWinPoint(1, 0));
    // Built and run directly instead of through Run, which waits for a dialog to script; here none
    // is to open.
    TOwned<TTimerEditDlg> dialog(new TTimerEditDlg(nullptr, ladder.get()));
    uint16_t code = 1001;
    // The log may already hold windows, so the test compares its length before and after instead
    // of expecting zero.
    const std::size_t shown = Recorder().ModalLog().size();
    EXPECT_EQ(dialog->Execute(symbols, contact.get(), code), 2);
    // The code handed to Execute must come back unchanged, as the caller would otherwise take it
    // for a new choice.
    EXPECT_EQ(code, 1001);
    EXPECT_EQ(Recorder().ModalLog().size(), shown);
}

} // namespace

namespace {

// The two columns are headed by what they hold, and the number's field has the focus at once.
TEST_F(TimerEditDlgTest, ColumnsAreHeadedAndTheNumberHasTheFocus)
{
    // One code stands for each group. The second heading follows the group as well: a timer or
    // counter has a preset, a shift register a number of bits, a comparison a value.
    struct TCase {
        int coilType;
        const char* number;
        const char* preset;
    } cases[] = {
        {1019, "Timer", "Preset"},
        {1023, "Counter", "Preset"},
        {1024, "Shift Register", "Bits"},
        {1026, "Number", "Value"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.coilType);
        UsePlc(NewNorvet());
        // Declared outside the script so that the texts outlive the dialog, which is closed before
        // they are compared.
        std::string number, preset, focus;
        Run(Place(c.coilType), [&](TTimerEditDlg& d) {
            number = d.Row(1).Prompt->Caption();
            preset = d.Row(2).Prompt->Caption();
            // Read before any key is sent, so it is the focus the dialog chose on opening.
            focus = Focused(d);
            TUserInput::Key(d, VK_ESCAPE);
        });
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(preset, c.preset);
        EXPECT_EQ(focus, "TxtOperand1Tag");
    }
}

} // namespace
