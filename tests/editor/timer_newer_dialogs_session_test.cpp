// A timer and a sum on a Dravon program, double-clicked in the ladder window: their real dialogs
// open, the timer is turned into another timer, and a cancelled edit leaves the sum as it was.
#include "dialogs/edit/edit_operand_coil.h"
#include "edit_test_support.h"
#include "editor/mdi_child.h"
#include "elements/rung_element.h"
#include "families/sorbel/sorbel_family.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"

using namespace editor_test;

namespace {

using TimerAndNewerDialogs = EditorTest;

void Type(TEdit1OperandCoil& d, int row, const std::string& text)
{
    TUserInput::Retype(*d.Row(row).Tag, text);
}

TEST_F(TimerAndNewerDialogs, DoubleClicksOpenTheRealDialogs)
{
    StartWith("Dravon");
    TMDIChild& w = *Child(0);
    CLadder& ladder = *w.GetLadder();
    ASSERT_EQ(&ladder.GetPlc()->Family(), &kSorbelFamily);
    FillRung(ladder, 0, {{1019, {"T001", "0010"}}});
    ladder.AppendRung();
    FillRung(ladder, 1, {{1106, {"ADD", "D0001", "D0002", "D0003"}}});
    ladder.RecalculateRungStartPixels();
    w.SetCursorPosition(0, true, TWinPoint(0, 0));

    // The timer becomes a 1-msec timer with a new preset.
    Headless().ExpectModal("TTimerEditDlg", [](TForm& form) {
        auto& d = static_cast<TEdit1OperandCoil&>(form);
        EXPECT_EQ(d.Row(1).Tag->Text(), "T001");
        EXPECT_TRUE(d.RdoType01->Visible());   // TML on Dravon
        Type(d, 2, "0020");
        TUserInput::Click(*d.RdoType04);
        TUserInput::Click(*d.CmdOK);
    });
    DoubleClickCell(w, 0, TWinPoint(0, 0));
    EXPECT_EQ(Headless().PendingModalScripts(), 0);
    const CRungElement* timer = ElementAt(ladder, 0, TWinPoint(0, 0));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->GetCoilType(), 1021);
    EXPECT_EQ(timer->GetOperand(0), "T001");
    EXPECT_EQ(timer->GetOperand(1), "0020");

    // The sum opens on its mode and its operands; cancelled, it stays as it was. (The family does
    // not check SUM operands yet, so nothing is typed here.)
    Headless().ExpectModal("DzEditSumDlg", [](TForm& form) {
        auto& d = static_cast<TEdit1OperandCoil&>(form);
        EXPECT_EQ(d.Caption(), "Sum (SUM)");
        EXPECT_EQ(d.CboDataTypeComboBox->Items()[d.CboDataTypeComboBox->ItemIndex()], "ADD");
        EXPECT_EQ(d.Row(3).Tag->Text(), "D0003");
        TUserInput::Click(*d.CmdCancel);
    });
    DoubleClickCell(w, 1, TWinPoint(0, 0));
    EXPECT_EQ(Headless().PendingModalScripts(), 0);
    const CRungElement* sum = ElementAt(ladder, 1, TWinPoint(0, 0));
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(sum->GetOperand(0), "ADD");
    EXPECT_EQ(sum->GetOperand(1), "D0001");
}

} // namespace
