// A formula and a branch list in a Kvx-line program, double-clicked in the ladder window: their
// scrolling dialogs open, a token far down the formula is changed, the branch becomes its
// sibling, and a cancelled edit leaves everything as it was.
#include "dialogs/edit/kvx_lists/kvx_list_dialogs.h"
#include "edit_test_support.h"
#include "editor/mdi_child.h"
#include "elements/rung_element.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"

using namespace editor_test;

namespace {

using KvxListDialogSession = EditorTest;

std::vector<std::string> Operands(const CRungElement& e)
{
    std::vector<std::string> texts;
    for (int i = 0; i < e.nOperands(); ++i)
        texts.push_back(e.GetOperand(i));
    return texts;
}

TEST_F(KvxListDialogSession, DoubleClicksOpenTheListDialogs)
{
    StartWith("Jorvan (QXC)");
    TMDIChild& w = *Child(0);
    CLadder& ladder = *w.GetLadder();
    FillRung(ladder, 0, {{1212, {"", "D0010", "5", "D0020", "=", "D0001", "+", "D0002", "*", "D0003"}}});
    ladder.AppendRung();
    FillRung(ladder, 1, {{1188, {"", "D0030", "2", "D0031", "D0032"}}});
    ladder.RecalculateRungStartPixels();
    w.SetCursorPosition(0, true, TWinPoint(0, 0));

    // The last token of the formula, reached by scrolling, becomes a constant.
    Headless().ExpectModal("DzEditFRA2UDlg", [](TForm& form) {
        auto& d = static_cast<TKvxListDialog&>(form);
        EXPECT_EQ(d.Caption(), "4 Rules of Arithmetic #2 with Data Units");
        EXPECT_EQ(d.Row(5).Tag->Text(), "D0001");
        TUserInput::Scroll(*d.OperandScrollBar, scPosition, 4);
        EXPECT_EQ(d.Row(5).Prompt->Caption(), "S/OPN5");
        EXPECT_EQ(d.Row(4).Tag->Text(), "*");
        EXPECT_EQ(d.Row(5).Tag->Text(), "D0003");
        TUserInput::Retype(*d.Row(5).Tag, "100");
        TUserInput::Click(*d.CmdOK);
        EXPECT_TRUE(d.ModalEnded());
    });
    DoubleClickCell(w, 0, TWinPoint(0, 0));
    EXPECT_EQ(Headless().PendingModalScripts(), 0);
    const CRungElement* formula = ElementAt(ladder, 0, TWinPoint(0, 0));
    ASSERT_NE(formula, nullptr);
    EXPECT_EQ(Operands(*formula), (std::vector<std::string>{"", "D0010", "5", "D0020", "=", "D0001", "+", "D0002",
                                                            "*", "100"}));

    // Scrolled, typed into and cancelled: the branch stays as it was.
    Headless().ExpectModal("DzEditKVXBRGotoDlg", [](TForm& form) {
        auto& d = static_cast<TKvxListDialog&>(form);
        TUserInput::Scroll(*d.OperandScrollBar, scLineDown, 0);
        TUserInput::Retype(*d.Row(5).Tag, "D0099");
        TUserInput::Click(*d.CmdCancel);
    });
    DoubleClickCell(w, 1, TWinPoint(0, 0));
    const CRungElement* branch = ElementAt(ladder, 1, TWinPoint(0, 0));
    ASSERT_NE(branch, nullptr);
    EXPECT_EQ(branch->GetCoilType(), 1188);
    EXPECT_EQ(Operands(*branch), (std::vector<std::string>{"", "D0030", "2", "D0031", "D0032"}));

    // Turned into a branch go-sub: the editor puts the sibling in its place with the operands.
    Headless().ExpectModal("DzEditKVXBRGotoDlg", [](TForm& form) {
        auto& d = static_cast<TKvxListDialog&>(form);
        ASSERT_TRUE(d.RdoType02->Visible());
        TUserInput::Click(*d.RdoType02);
        TUserInput::Click(*d.CmdOK);
        EXPECT_TRUE(d.ModalEnded());
    });
    DoubleClickCell(w, 1, TWinPoint(0, 0));
    EXPECT_EQ(Headless().PendingModalScripts(), 0);
    branch = ElementAt(ladder, 1, TWinPoint(0, 0));
    ASSERT_NE(branch, nullptr);
    EXPECT_EQ(branch->GetCoilType(), 1189);
    EXPECT_EQ(Operands(*branch), (std::vector<std::string>{"", "D0030", "2", "D0031", "D0032"}));
}

} // namespace
