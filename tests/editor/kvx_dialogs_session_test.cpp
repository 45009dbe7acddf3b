// Kvx instructions double-clicked in a JorvanC program: their own dialogs open, a sibling chosen in
// the dialog replaces the element with its data, a tag jump takes its number, Cancel leaves an
// instruction as it was, and a no-operand instruction opens nothing.
#include "dialogs/edit/edit_operand_coil.h"
#include "dialogs/edit/enter_coil.h"
#include "edit_test_support.h"
#include "editor/mdi_child.h"
#include "elements/rung_element.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "support/ui_recorder.h"

using namespace editor_test;

namespace {

using KvxDialogsSession = EditorTest;

TEST_F(KvxDialogsSession, DoubleClicksOpenTheKvxDialogs)
{
    StartWith("Jorvan (QXC)");
    TMDIChild& w = *Child(0);
    CLadder& ladder = *w.GetLadder();
    FillRung(ladder, 0, {{1001, {"I0000"}}, {1142, {"", "D0010"}}});
    ladder.AppendRung();
    FillRung(ladder, 1, {{1001, {"I0001"}}, {1249, {"3"}}});
    ladder.AppendRung();
    FillRung(ladder, 2, {{1001, {"I0002"}}, {1207, {"3", "D0001", "D0002"}}});
    ladder.AppendRung();
    FillRung(ladder, 3, {{1001, {"I0003"}}, {1138, {""}}});
    ladder.AppendRung();
    FillRung(ladder, 4, {{1001, {"I0004"}}});
    ladder.RecalculateRungStartPixels();
    w.SetCursorPosition(0, true, TWinPoint(0, 0));

    // Add with carry becomes a division with a new operand.
    Headless().ExpectModal("DzKVXedit1operandcoilDlg", [](TForm& form) {
        auto& d = static_cast<TEdit1OperandCoil&>(form);
        EXPECT_EQ(d.Caption(), "Add with carry");
        EXPECT_EQ(d.Row(1).Tag->Text(), "D0010");
        EXPECT_TRUE(d.RdoType04->Visible());
        TUserInput::Retype(*d.Row(1).Tag, "D0020");
        TUserInput::Click(*d.RdoType04);
        EXPECT_EQ(d.Caption(), "Division");
        TUserInput::Click(*d.CmdOK);
    });
    DoubleClickCell(w, 0, TWinPoint(1, 0));
    EXPECT_EQ(Headless().PendingModalScripts(), 0);
    const CRungElement* division = ElementAt(ladder, 0, TWinPoint(1, 0));
    ASSERT_NE(division, nullptr);
    EXPECT_EQ(division->GetCoilType(), 1145);
    EXPECT_EQ(division->GetOperand(1), "D0020");

    // The tag jump turns into a tag with the number typed; it keeps its one operand text.
    Headless().ExpectModal("DzKVXedit0operandcoilDlg", [](TForm& form) {
        auto& d = static_cast<TEdit1OperandCoil&>(form);
        EXPECT_EQ(d.Row(1).Tag->Text(), "3");
        TUserInput::Retype(*d.Row(1).Tag, "12");
        TUserInput::Click(*d.RdoType02);
        TUserInput::Click(*d.CmdOK);
    });
    DoubleClickCell(w, 1, TWinPoint(1, 0));
    const CRungElement* tag = ElementAt(ladder, 1, TWinPoint(1, 0));
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->GetCoilType(), 1250);
    EXPECT_EQ(tag->GetOperand(0), "12");
    EXPECT_EQ(tag->GetOperand(1), "");

    // A conversion switched and given another number, then cancelled, stays as it was.
    Headless().ExpectModal("DzKVXeditFormatAnd2operandcoilDlg", [](TForm& form) {
        auto& d = static_cast<TEdit1OperandCoil&>(form);
        EXPECT_EQ(d.GrpDataType->Caption(), "Instruction number");
        TUserInput::Click(*d.RdoType02);
        TUserInput::Select(*d.CboDataTypeComboBox, 7);
        TUserInput::Click(*d.CmdCancel);
    });
    DoubleClickCell(w, 2, TWinPoint(1, 0));
    const CRungElement* conversion = ElementAt(ladder, 2, TWinPoint(1, 0));
    ASSERT_NE(conversion, nullptr);
    EXPECT_EQ(conversion->GetCoilType(), 1207);
    EXPECT_EQ(conversion->GetOperand(0), "3");

    // Typing a name places the instruction and opens its dialog at once.
    Headless().ExpectModal("EnterCoil", [](TForm& form) {
        auto& entry = static_cast<TEnterCoil&>(form);
        const int index = entry.LstCoilList->Items().IndexOf("JDEC");
        ASSERT_GE(index, 0);
        TUserInput::Select(*entry.LstCoilList, index);
        TUserInput::Click(*entry.CmdOK);
    });
    Headless().ExpectModal("DzKVXedit1operandcoilDlg", [](TForm& form) {
        auto& d = static_cast<TEdit1OperandCoil&>(form);
        EXPECT_EQ(d.Caption(), "Decrement");
        EXPECT_EQ(d.Row(1).Prompt->Caption(), "drS/D");
        TUserInput::Retype(*d.Row(1).Tag, "D0030");
        TUserInput::Click(*d.CmdOK);
    });
    w.SetCursorPosition(4, true, TWinPoint(1, 0));
    TUserInput::Char(w, 'j');
    EXPECT_EQ(Headless().PendingModalScripts(), 0);
    const CRungElement* decrement = ElementAt(ladder, 4, TWinPoint(1, 0));
    ASSERT_NE(decrement, nullptr);
    EXPECT_EQ(decrement->GetCoilType(), 1154);
    EXPECT_EQ(decrement->GetOperand(1), "D0030");

    // No operation has nothing to edit.
    const std::size_t modals = Recorder().ModalLog().size();
    DoubleClickCell(w, 3, TWinPoint(1, 0));
    EXPECT_EQ(Recorder().ModalLog().size(), modals);
    EXPECT_EQ(Headless().PendingModalScripts(), 0);
}

} // namespace
