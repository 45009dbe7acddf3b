// A DFLTP on a Kvx program and an XYFS on a Lumivex program, double-clicked in the ladder window:
// their table dialogs open on the element, OK changes it and Cancel leaves it as it was.
#include "dialogs/edit/tables/data_file_entry.h"
#include "dialogs/edit/tables/edit_xyfs.h"
#include "edit_test_support.h"
#include "editor/mdi_child.h"
#include "elements/rung_element.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/user_input.h"
#include "support/data_file_entry_probe.h"

using namespace editor_test;

namespace {

using TableDialogsSession = EditorTest;

TEST_F(TableDialogsSession, DoubleClickOpensTheDataFileEntry)
{
    StartWith("Tamsel");
    TMDIChild& w = *Child(0);
    CLadder& ladder = *w.GetLadder();
    // All three operands start empty, so the values checked after OK can only have come from the
    // dialog.
    FillRung(ladder, 0, {{1209, {"", "", ""}}});
    ladder.RecalculateRungStartPixels();
    w.SetCursorPosition(0, true, TWinPoint(0, 0));

    // The dialog opens inside DoubleClickCell, so its script has to be queued before that call.
    // The pending count of 0 afterwards shows that the script ran; otherwise the checks inside it
    // would have been skipped unnoticed.
    Headless().ExpectModal("DataFileEntry", [](TForm& form) {
        auto& d = static_cast<TDataFileEntry&>(form);
        EXPECT_EQ(TDataFileEntryProbe::RecordCount(d), 1);
        TUserInput::Retype(*d.TxtDataFileNumber, "5");
        TUserInput::Retype(*d.TxtValue[0], "200");
        TUserInput::Click(*d.CmdOK);
    });
    DoubleClickCell(w, 0, TWinPoint(0, 0));
    EXPECT_EQ(Headless().PendingModalScripts(), 0);
    const CRungElement* top = ElementAt(ladder, 0, TWinPoint(0, 0));
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetOperand(1), "5");
    EXPECT_EQ(top->GetOperand(2), "2");
    // The size is asserted before a byte is read by index. The typed 200 is expected at offset 2
    // of the four bytes; it is above 127, so a signed reading would give -56 and fail.
    ASSERT_EQ(top->GetSizeOfByteData(), 4u);
    EXPECT_EQ(top->GetByteData(2), 200);

    // The second pass starts from the 5 that OK stored, so a 6 after Cancel would mean the edit
    // had leaked into the element.
    Headless().ExpectModal("DataFileEntry", [](TForm& form) {
        auto& d = static_cast<TDataFileEntry&>(form);
        TUserInput::Retype(*d.TxtDataFileNumber, "6");
        TUserInput::Click(*d.CmdCancel);
    });
    DoubleClickCell(w, 0, TWinPoint(0, 0));
    EXPECT_EQ(ElementAt(ladder, 0, TWinPoint(0, 0))->GetOperand(1), "5");
}

TEST_F(TableDialogsSession, DoubleClickOpensTheXyfsDialog)
{
    StartWith("Lumivex-40");
    TMDIChild& w = *Child(0);
    CLadder& ladder = *w.GetLadder();
    // The points begin at operand 2, two operands each: (0, 0) and (100, 50). Grid row r shows
    // operands 2r and 2r + 1 in columns 1 and 2, so Cells(2, 2) is operand 5, "50".
    FillRung(ladder, 0, {{1134, {"", "1", "0", "0", "100", "50"}}});
    ladder.RecalculateRungStartPixels();
    w.SetCursorPosition(0, true, TWinPoint(0, 0));

    Headless().ExpectModal("EditXYConvertFormatDlg", [](TForm& form) {
        auto& d = static_cast<EditXYConvertFormatDlg&>(form);
        EXPECT_EQ(d.GrdCoordinates->RowCount(), 6);
        EXPECT_EQ(d.GrdCoordinates->Cells(2, 2), "50");
        // Row 3 is the first row past the two existing points. Filling both of its cells adds
        // operands 6 and 7, which takes the element from six operands to eight.
        TUserInput::SelectCell(*d.GrdCoordinates, 1, 3);
        TUserInput::Type(*d.GrdCoordinates, "200");
        TUserInput::Key(d, VK_RETURN);   // Enter closes the cell's editor; the arrow then moves on
        TUserInput::Key(d, VK_RIGHT);
        TUserInput::Type(*d.GrdCoordinates, "300");
        TUserInput::Key(d, VK_RETURN);
        TUserInput::Click(*d.CmdOK);
    });
    DoubleClickCell(w, 0, TWinPoint(0, 0));
    EXPECT_EQ(Headless().PendingModalScripts(), 0);
    const CRungElement* xyfs = ElementAt(ladder, 0, TWinPoint(0, 0));
    ASSERT_NE(xyfs, nullptr);
    ASSERT_EQ(xyfs->nOperands(), 8);
    EXPECT_EQ(xyfs->GetOperand(6), "200");
    EXPECT_EQ(xyfs->GetOperand(7), "300");
    EXPECT_EQ(xyfs->GetDataType(), 2);
}

} // namespace
