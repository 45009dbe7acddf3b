// The values of an expansion data range: the grid behind a range's Edit button, its in-place
// editor, Fill, String, and cut, copy and paste through the clipboard.
#include <functional>

#include "edit_test_support.h"
#include "families/plc_factory.h"
#include "editor/ex_data_fill.h"
#include "editor/ex_data_register.h"
#include "editor/ex_data_string.h"
#include "editor/ex_data_values.h"
#include "editor/mdi_child.h"
#include "ladder/ex_data.h"
#include "ladder/ladder.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/user_input.h"
#include "plc/plc.h"
#include "support/editor_probe.h"

using namespace editor_test;

namespace {

using TValues = std::vector<uint16_t>;
using TGrid = TEditExDataRegisters;

// Runs the value grid inside the settings dialog and compares the result with the presets kept in
// the ladder. GivenRange installs a starting record, EditValues opens both dialogs one inside the
// other, and the small helpers turn grid cells into clicks and typing. An edit passes two gates:
// the grid's OK hands it to the settings dialog, and the settings dialog's OK hands it to the
// ladder. Tests that pass false for settingsOk can therefore reuse one starting range for several
// cases.
class ExDataValuesTest : public PlantTest {
protected:
    void SetUp() override
    {
        PlantTest::SetUp();
        auto plc = CreatePlcByName("Lumivex");
        plc->SetPLCExtensionType(22);
        W().SetPlc(std::move(plc));
        // Empties the clipboard, so that a paste can insert only what the test itself copied or
        // set.
        Application()->SetClipboardText(std::string());
    }
    // Range 1 of the ladder: from `first`, the values given.
    void GivenRange(uint32_t first, TValues values)
    {
        auto data = std::make_unique<CExData>();
        TExDataRange& r = data->Range(0);
        r.enabled = true;
        r.dataRegister = first;
        // Has to be read before the move in the next statement, after which the size of the vector
        // can no longer be relied on.
        r.quantity = static_cast<uint32_t>(values.size());
        r.presets = std::move(values);
        L().SetExData(std::move(data));
        L().SetDirty(false);
    }
    // Gives a reference into the ladder's record, so a record must exist. A test that needs the
    // old values after another dialog has run has to take a copy.
    const TValues& LadderValues() { return L().GetExData()->Range(0).presets; }

    // Configure > Expansion Data Register Settings, range 1's Edit with its fields as they are
    // (or retyped), the grid script, then OK or Cancel of the settings dialog.
    void EditValues(std::function<void(TGrid&)> script, bool settingsOk = true, const char* first = nullptr,
                    const char* quantity = nullptr)
    {
        Headless().ExpectModal("ExDataRegister", [&](TForm& form) {
            auto& d = static_cast<TExDataRegister&>(form);
            // A click toggles the box, so it is sent only when the range is still off; otherwise
            // it would switch off a range set by GivenRange.
            if (!d.Range1.area->Checked())
                TUserInput::Click(*d.Range1.area);
            if (first)
                TUserInput::Retype(*d.Range1.dr, first);
            if (quantity)
                TUserInput::Retype(*d.Range1.points, quantity);
            // Queued from inside the outer script, because the Edit click further down opens the
            // grid while the settings dialog is still running.
            Headless().ExpectModal("EditExDataRegisters", [&](TForm& grid) {
                script(static_cast<TGrid&>(grid));
                // A script that returns with the grid still open ends in the grid's Cancel, so its
                // edits are dropped. A test that wants to keep them has to confirm the grid
                // itself.
                if (!grid.ModalEnded())
                    TUserInput::Click(*static_cast<TGrid&>(grid).CmdCancel);
            });
            TUserInput::Click(*d.Range1.edit);
            // Proves that the grid really opened. Without this check, an Edit button that did
            // nothing would skip every expectation in the script unnoticed.
            EXPECT_EQ(Headless().PendingModalScripts(), 0);
            // The cast gives both arms of the conditional the common type TControl.
            TUserInput::Click(settingsOk ? *static_cast<TControl*>(d.CmdOK) : *d.CmdCancel);
        });
        TUserInput::OpenMenu(*W().MenuItem("MnuConfigure"));
        TUserInput::MenuClick(*W().MenuItem("MenuExDataRegisterSettings"));
    }

    // A click on the cell and the text typed over what the in-place editor showed (an empty text:
    // Backspace).
    static void EnterCell(TGrid& d, int col, int row, const std::string& text)
    {
        TUserInput::SelectCell(*d.GrdData, col, row);
        // A failed ASSERT leaves only this helper, so the calling script goes on with its next
        // statement.
        ASSERT_TRUE(d.GrdData->EditorMode()) << col << "," << row;
        // Typing an empty text would send no key and leave the old value in place. Backspace as
        // the first key replaces the whole text with nothing, so a cell showing 12 becomes empty.
        if (text.empty())
            TUserInput::Char(d, '\b');
        TUserInput::Type(*d.GrdData, text);
    }
    static void ShiftClick(TGrid& d, int col, int row)
    {
        // Aims at the middle of the cell. With Shift held, the click extends the block from the
        // current cell to this one: from column 2, row 1 to column 4, row 2 gives three columns by
        // two rows.
        const TUiRect r = d.GrdData->CellRect(col, row);
        TUserInput::ClickAt(*d.GrdData, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2, ssShift);
    }
    // A click on the cell (the right button does not move the current cell), the popup menu over
    // it, then one of its items.
    static void Popup(TGrid& d, int col, int row, TMenuItem& item)
    {
        TUserInput::SelectCell(*d.GrdData, col, row);
        const TUiRect r = d.GrdData->CellRect(col, row);
        TUserInput::RightClick(*d.GrdData, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        // The left click above opens the in-place editor on a value cell, so this checks that the
        // right click has closed it before the command runs.
        EXPECT_FALSE(d.GrdData->EditorMode());
        TUserInput::MenuClick(item);
    }
    static std::vector<std::string> Row(TGrid& d, int row)
    {
        // Drops column 0, which holds the register heading. Entry 0 of the result is therefore
        // grid column 1, the "+0" column.
        std::vector<std::string> cells = d.GrdData->Rows(row);
        return {cells.begin() + 1, cells.end()};
    }
};

TEST_F(ExDataValuesTest, TheGridShowsTheRangeAndEditsOnlyItsValueCellsInPlace)
{
    // With ten registers a row, 23 values fill two rows and three cells of the third. The last
    // value, index 22, stands in column 3, row 3, and column 4 of that row is the first cell past
    // the quantity.
    TValues values(23);
    for (int i = 0; i < 23; ++i)
        values[i] = static_cast<uint16_t>(i);
    values[22] = 65535;
    GivenRange(2000, values);
    EditValues([&](TGrid& d) {
        EXPECT_EQ(d.Caption(), "Edit Expansion Data Registers");
        EXPECT_EQ(d.GrdData->RowCount(), 11);
        EXPECT_EQ(Row(d, 0), (std::vector<std::string>{"+0", "+1", "+2", "+3", "+4", "+5", "+6", "+7", "+8", "+9"}));
        EXPECT_EQ(d.GrdData->Cols(0)[1], "D2000");
        EXPECT_EQ(d.GrdData->Cols(0)[3], "D2020");
        EXPECT_EQ(d.GrdData->Cols(0)[4], "");
        EXPECT_EQ(Row(d, 3), (std::vector<std::string>{"20", "21", "65535", "", "", "", "", "", "", ""}));

        // Headings and cells past the quantity never open the editor.
        for (auto [col, row] : {std::pair{0, 1}, {3, 0}, {0, 0}, {4, 3}, {1, 4}}) {
            TUserInput::SelectCell(*d.GrdData, col, row);
            EXPECT_FALSE(d.GrdData->EditorMode()) << col << "," << row;
        }
        // Nor does typing or F2 on a selected cell past the quantity.
        TUserInput::Char(d, '7');
        TUserInput::Key(d, VK_F2);
        EXPECT_FALSE(d.GrdData->EditorMode());
        EXPECT_EQ(d.GrdData->Cells(4, 3), "");
        // A heading cell is the current cell all the same (String, Fill and Paste start there).
        TUserInput::SelectCell(*d.GrdData, 0, 2);
        EXPECT_EQ(TEditExDataRegistersProbe::CurrentCol(d), 0);
        EXPECT_EQ(TEditExDataRegistersProbe::CurrentRow(d), 2);

        // The first key replaces the cell's text, the next ones add to it.
        EnterCell(d, 3, 3, "999");
        EXPECT_EQ(d.GrdData->EditorText(), "999");
        TUserInput::Char(d, '\b');
        EXPECT_EQ(d.GrdData->EditorText(), "99");
        // Escape drops what was typed; another cell or a scroll commits it.
        TUserInput::Key(d, VK_ESCAPE);
        EXPECT_FALSE(d.GrdData->EditorMode());
        // Escape ends only the in-place editor; the dialog around it stays open.
        EXPECT_FALSE(d.ModalEnded());
        EXPECT_EQ(d.GrdData->Cells(3, 3), "65535");
        EnterCell(d, 2, 1, "41");
        TUserInput::SelectCell(*d.GrdData, 5, 2);
        EXPECT_TRUE(d.GrdData->EditorMode());
        EXPECT_EQ(d.GrdData->Cells(2, 1), "41");
        d.GrdData->SetTopRow(2);
        EXPECT_FALSE(d.GrdData->EditorMode());
        d.GrdData->SetTopRow(1);

        // Enter in the editor confirms the whole dialog.
        EnterCell(d, 10, 2, "1234");
        TUserInput::Key(d, VK_RETURN);
        EXPECT_TRUE(d.ModalEnded());
    });
    // A cell maps to index (row - 1) * 10 + (col - 1). Column 2, row 1 is index 1, and column 10,
    // row 2 is index 19. Index 22 keeps 65535 because Escape dropped the 999 typed there.
    TValues expected = values;
    expected[1] = 41;
    expected[19] = 1234;
    EXPECT_EQ(LadderValues(), expected);
    EXPECT_TRUE(L().IsDirty());
}

TEST_F(ExDataValuesTest, ARangeWithoutRegistersShowsOneHeadingAndLeavesNoValues)
{
    // No record is set up beforehand, so EditValues switches the range on and types 7000 and 0
    // itself. A quantity of zero is accepted and leaves a record with an empty value list, not a
    // ladder without a record.
    EditValues([&](TGrid& d) {
        EXPECT_EQ(d.GrdData->Cols(0)[1], "D7000");
        EXPECT_EQ(d.GrdData->Cols(0)[2], "");
        EXPECT_EQ(Row(d, 1), std::vector<std::string>(10));
        TUserInput::SelectCell(*d.GrdData, 1, 1);
        EXPECT_FALSE(d.GrdData->EditorMode());
        TUserInput::Key(d, VK_RETURN);   // the default button, from the grid
        EXPECT_TRUE(d.ModalEnded());
    }, true, "7000", "0");
    ASSERT_NE(L().GetExData(), nullptr);
    EXPECT_EQ(L().GetExData()->Range(0).quantity, 0u);
    EXPECT_TRUE(LadderValues().empty());
}

TEST_F(ExDataValuesTest, OkRefusesACellThatIsNoValueAndKeepsTheValues)
{
    GivenRange(3000, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    // Text that is not a whole number with at most one sign is "Invalid Data"; a well-formed
    // number outside 0 to 65535 is "Data out of range", even with fourteen digits. Leading zeros
    // are accepted in a cell, so "007" gives 7.
    const struct {
        const char* text;
        const char* message;   // empty: accepted
        uint16_t value;
    } cases[] = {
        {"", "Invalid Data", 0},        {"12a", "Invalid Data", 0},      {"1-2", "Invalid Data", 0},
        {"+-3", "Invalid Data", 0},     {"-", "Invalid Data", 0},        {" 5", "Invalid Data", 0},
        {"65536", "Data out of range", 0}, {"-1", "Data out of range", 0},
        {"99999999999999", "Data out of range", 0},
        {"+65535", "", 65535},          {"007", "", 7},                  {"-0", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Has to be a copy, since the accepted rows change the ladder. Each row starts from what
        // the previous one left: after "+65535" the last value is 65535, and "007" then turns it
        // into 7.
        const TValues before = LadderValues();
        const std::size_t shown = boxes.Count();
        EditValues([&](TGrid& d) {
            TUserInput::SelectCell(*d.GrdData, 1, 1);   // the check moves the cell back
            EnterCell(d, 2, 2, c.text);
            if (*c.message)
                boxes.Answer(mrOk);
            TUserInput::Click(*d.CmdOK);
            EXPECT_EQ(d.ModalEnded(), *c.message == '\0');
            if (!*c.message)
                return;
            ASSERT_EQ(boxes.Count(), shown + 1);
            EXPECT_EQ(boxes.Last().text, c.message);
            EXPECT_EQ(boxes.Last().caption, "Error");
            EXPECT_EQ(d.GrdData->Col(), 2);
            EXPECT_EQ(d.GrdData->Row(), 2);
            // A refused OK must not have taken over part of the grid: the dialog's own values
            // still equal those it opened with.
            EXPECT_EQ(TEditExDataRegistersProbe::Values(d), before);
        });
        // After a refusal EditValues cancels the grid but still presses OK in the settings dialog,
        // so the ladder has to come through that with its old values. Column 2, row 2 is index 11,
        // the last of the twelve.
        TValues expected = before;
        if (!*c.message)
            expected[11] = c.value;
        EXPECT_EQ(LadderValues(), expected);
    }
}

TEST_F(ExDataValuesTest, FillWritesItsSpanInsideTheRangeAfterCheckingItsFields)
{
    GivenRange(2000, TValues(25, 1));
    EditValues([&](TGrid& d) {
        // An empty number and an empty value give the same message, so the focus column is what
        // tells them apart. Unlike a grid cell, the value field refuses a leading zero: "012"
        // counts as out of range.
        const struct {
            const char* top;
            const char* number;
            const char* value;
            const char* message;
            const char* focus;
        } refused[] = {
            {"", "1", "0", "Allocation number is not assigned", "TxtTop"},
            {"2000", "", "0", "Preset value is not assigned", "TxtNumber"},
            {"2000", "1", "", "Preset value is not assigned", "TxtValue"},
            {"2000", "1", "65536", "Constant out of range: Enter a constant between 0 and 65535", "TxtValue"},
            {"2000", "1", "012", "Constant out of range: Enter a constant between 0 and 65535", "TxtValue"},
            {"2000", "1", "-1", "Constant out of range: Enter a constant between 0 and 65535", "TxtValue"},
            {"20a0", "1", "5", "Invalid Data", "TxtTop"},
            {"2000", "1.5", "5", "Invalid Data", "TxtNumber"},
        };
        Headless().ExpectModal("ExDataFill", [&](TForm& form) {
            auto& f = static_cast<TExDataFill&>(form);
            EXPECT_EQ(f.Caption(), "Fill");
            // Column 3, row 2 is index 12, so the field starts with 2000 + 12.
            EXPECT_EQ(f.TxtTop->Text(), "2012");   // the register of the cell under the mouse
            EXPECT_EQ(f.TxtNumber->Text(), "1");
            EXPECT_EQ(f.TxtValue->Text(), "0");
            for (const auto& c : refused) {
                SCOPED_TRACE(std::string(c.top) + " " + c.number + " " + c.value);
                TUserInput::Retype(*f.TxtTop, c.top);
                TUserInput::Retype(*f.TxtNumber, c.number);
                TUserInput::Retype(*f.TxtValue, c.value);
                boxes.Answer(mrOk);
                TUserInput::Click(*f.CmdOK);
                EXPECT_FALSE(f.ModalEnded());
                EXPECT_EQ(boxes.Last().text, c.message);
                ASSERT_NE(f.ActiveControl(), nullptr);
                EXPECT_EQ(f.ActiveControl()->Name(), c.focus);
            }
            // Registers below the range are skipped.
            TUserInput::Retype(*f.TxtTop, "1995");
            // Eight registers from 1995 end at 2002. The five below 2000 are skipped but still use
            // up the number, which leaves 2000 to 2002 to be written. The typed register decides
            // the place, not the cell under the mouse, which is in row 2.
            TUserInput::Retype(*f.TxtNumber, "8");
            TUserInput::Retype(*f.TxtValue, "7");
            TUserInput::Click(*f.CmdOK);
        });
        Popup(d, 3, 2, *d.PopFill);
        EXPECT_EQ(Row(d, 1), (std::vector<std::string>{"7", "7", "7", "1", "1", "1", "1", "1", "1", "1"}));

        // The writing stops at the end of the range.
        Headless().ExpectModal("ExDataFill", [&](TForm& form) {
            auto& f = static_cast<TExDataFill&>(form);
            // The first register keeps its preset, 2021 for column 2, row 3. Of the hundred
            // registers asked for, only 2021 to 2024 lie in the range, so four cells change.
            TUserInput::Retype(*f.TxtNumber, "100");
            TUserInput::Retype(*f.TxtValue, "65535");
            TUserInput::Click(*f.CmdOK);
        });
        Popup(d, 2, 3, *d.PopFill);
        EXPECT_EQ(Row(d, 3), (std::vector<std::string>{"1", "65535", "65535", "65535", "65535", "", "", "", "", ""}));

        // Cancel writes nothing.
        Headless().ExpectModal("ExDataFill", [&](TForm& form) {
            auto& f = static_cast<TExDataFill&>(form);
            TUserInput::Retype(*f.TxtValue, "9");
            TUserInput::Click(*f.CmdCancel);
        });
        Popup(d, 1, 1, *d.PopFill);
        EXPECT_EQ(d.GrdData->Cells(1, 1), "7");
        TUserInput::Click(*d.CmdOK);
    });
    TValues expected(25, 1);
    expected[0] = expected[1] = expected[2] = 7;
    for (int i = 21; i < 25; ++i)
        expected[i] = 65535;
    EXPECT_EQ(LadderValues(), expected);
}

TEST_F(ExDataValuesTest, StringPacksTwoBytesARegisterHighByteFirst)
{
    GivenRange(2000, TValues(12, 0));
    // The first byte is multiplied by 256 and the second added: "AB" is 65 * 256 + 66 = 16706. An
    // odd last byte gets a zero low byte, so "C" alone is 67 * 256 = 17152. Bytes above 127 count
    // as unsigned: 128 * 256 + 255 = 33023.
    const struct {
        int col, row;
        // The text with the high bytes is written as two adjoining literals, because a hex escape
        // takes in as many hex digits as follow and would swallow the "a".
        std::string text;
        std::vector<std::string> row1, row2;
    } cases[] = {
        {1, 1, "AB", {"16706", "0", "0", "0", "0", "0", "0", "0", "0", "0"}, {"0", "0"}},
        {2, 1, "ABC", {"0", "16706", "17152", "0", "0", "0", "0", "0", "0", "0"}, {"0", "0"}},
        {1, 1, "\x80\xff" "a", {"33023", "24832", "0", "0", "0", "0", "0", "0", "0", "0"}, {"0", "0"}},
        // From the last register but one: the rest of the text is dropped at the end of the range.
        {1, 2, "ABCDEF", {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}, {"16706", "17220"}},
        // From the first row heading (the register before the range): that register is skipped.
        {0, 1, "ABCD", {"17220", "0", "0", "0", "0", "0", "0", "0", "0", "0"}, {"0", "0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The script leaves the grid open and settingsOk is false, so both dialogs end in Cancel
        // and the next case again finds twelve zeros.
        EditValues([&](TGrid& d) {
            Headless().ExpectModal("ExDataString", [&](TForm& form) {
                auto& s = static_cast<TExDataString&>(form);
                EXPECT_EQ(s.Caption(), "String");
                const std::size_t shown = boxes.Count();
                TUserInput::Click(*s.CmdOK);   // nothing typed: refused without a word
                EXPECT_FALSE(s.ModalEnded());
                EXPECT_EQ(boxes.Count(), shown);
                EXPECT_EQ(s.ActiveControl(), s.TxtString);
                TUserInput::Type(*s.TxtString, c.text);
                TUserInput::Click(*s.CmdOK);
            });
            Popup(d, c.col, c.row, *d.PopString);
            EXPECT_EQ(Row(d, 1), c.row1);
            EXPECT_EQ(Row(d, 2), (std::vector<std::string>{c.row2[0], c.row2[1], "", "", "", "", "", "", "", ""}));
        }, false);
    }
    EXPECT_EQ(LadderValues(), TValues(12, 0));
}

TEST_F(ExDataValuesTest, CopyPasteReproducesABlockAndCutZeroesIt)
{
    // Value 100 + i stands at index i, so a copied or pasted number shows at once which register
    // it came from.
    TValues values(30);
    for (int i = 0; i < 30; ++i)
        values[i] = static_cast<uint16_t>(100 + i);
    GivenRange(2000, values);
    EditValues([&](TGrid& d) {
        // Paste is offered only while the clipboard holds text.
        Popup(d, 1, 1, *d.PopCopy);
        Application()->SetClipboardText(std::string());
        TUserInput::RightClick(*d.GrdData);
        EXPECT_FALSE(d.PopPaste->Enabled());

        TUserInput::SelectCell(*d.GrdData, 2, 1);
        ShiftClick(d, 4, 2);
        TUserInput::Key(d, 'C', ssCtrl);
        // Fields are separated by tabs, and each row ends in a line break, the last one included.
        EXPECT_EQ(Application()->ClipboardText(), "101\t102\t103\r\n111\t112\t113\r\n");
        TUserInput::RightClick(*d.GrdData);
        EXPECT_TRUE(d.PopPaste->Enabled());

        // Column 6, row 2 is index 15, so the first copied row lands on 15 to 17 and the second,
        // one grid row lower, on 25 to 27.
        TUserInput::SelectCell(*d.GrdData, 6, 2);
        TUserInput::Key(d, 'V', ssCtrl);
        EXPECT_EQ(Row(d, 2), (std::vector<std::string>{"110", "111", "112", "113", "114", "101", "102", "103", "118",
                                                        "119"}));
        EXPECT_EQ(d.GrdData->Cells(6, 3), "111");
        EXPECT_EQ(d.GrdData->Cells(8, 3), "113");

        // Cut copies, then zeroes the block's cells of the range.
        TUserInput::SelectCell(*d.GrdData, 9, 3);
        ShiftClick(d, 10, 4);
        // Popup is not used for this, because it clicks a cell first and would give up the
        // selected block.
        TUserInput::RightClick(*d.GrdData);
        TUserInput::MenuClick(*d.PopCut);
        // The block's first row holds indexes 28 and 29; its second row lies past the quantity of
        // 30. Those cells are copied as empty fields and stay empty instead of becoming 0.
        EXPECT_EQ(Application()->ClipboardText(), "128\t129\r\n\t\r\n");
        EXPECT_EQ(d.GrdData->Cells(9, 3), "0");
        EXPECT_EQ(d.GrdData->Cells(10, 3), "0");
        EXPECT_EQ(d.GrdData->Cells(9, 4), "");
        TUserInput::Click(*d.CmdOK);
    });
    TValues expected = values;
    for (int i = 0; i < 3; ++i) {
        expected[15 + i] = static_cast<uint16_t>(101 + i);
        expected[25 + i] = static_cast<uint16_t>(111 + i);
    }
    expected[28] = expected[29] = 0;
    EXPECT_EQ(LadderValues(), expected);
}

TEST_F(ExDataValuesTest, PasteTakesTheLastFieldAndStopsAtTheRangesEdges)
{
    GivenRange(2000, TValues(15, 0));
    // Fields that fall outside the range are dropped, never wrapped to the next row. At column 9
    // the third field of a line has no column left, and the second line would begin at index 18,
    // past the 15 registers. At column 3, row 2, index 12, three fields fit and the fourth is
    // lost. On a row heading the first field is used up by the heading column, so the 2 goes to
    // the first register.
    const struct {
        const char* name;
        std::string clipboard;
        int col, row;
        std::vector<std::string> row1, row2;
    } cases[] = {
        {"no final line break", "5\t6", 1, 1, {"5", "6", "0", "0", "0", "0", "0", "0", "0", "0"}, {"0", "0", "0", "0", "0"}},
        {"LF lines", "1\t2\n3\t4\n", 9, 1, {"0", "0", "0", "0", "0", "0", "0", "0", "1", "2"},
         {"0", "0", "0", "0", "0"}},
        {"past the tenth column", "1\t2\t3\r\n4\t5\t6\r\n", 9, 1, {"0", "0", "0", "0", "0", "0", "0", "0", "1", "2"},
         {"0", "0", "0", "0", "0"}},
        {"past the quantity", "1\t2\t3\t4\r\n", 3, 2, {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0"},
         {"0", "0", "1", "2", "3"}},
        {"from a row heading", "1\t2\r\n", 0, 1, {"2", "0", "0", "0", "0", "0", "0", "0", "0", "0"},
         {"0", "0", "0", "0", "0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditValues([&](TGrid& d) {
            Application()->SetClipboardText(c.clipboard);
            Popup(d, c.col, c.row, *d.PopPaste);
            EXPECT_EQ(Row(d, 1), c.row1);
            std::vector<std::string> row2 = c.row2;
            // Pads the five expected values with empty texts, so the cells past the quantity are
            // checked to have stayed empty too.
            row2.resize(10);
            EXPECT_EQ(Row(d, 2), row2);
            EXPECT_EQ(d.GrdData->Cells(1, 3), "");
        }, false);
    }
}

TEST_F(ExDataValuesTest, CancelAtAnyLevelLeavesTheLadderAndSavedValuesComeBack)
{
    GivenRange(2000, {1, 2, 3});
    // The grid's Cancel drops its edits; the settings' Cancel drops a confirmed grid.
    EditValues([&](TGrid& d) { EnterCell(d, 1, 1, "10"); }, true);
    EXPECT_EQ(LadderValues(), (TValues{1, 2, 3}));
    // The pass above ended in the settings dialog's OK; clearing the flag makes the later check
    // speak for the cancelled pass alone.
    L().SetDirty(false);
    EditValues([&](TGrid& d) {
        EnterCell(d, 1, 1, "10");
        TUserInput::Click(*d.CmdOK);
    }, false);
    EXPECT_EQ(LadderValues(), (TValues{1, 2, 3}));
    EXPECT_FALSE(L().IsDirty());

    // A longer range gets zeros for its new registers; a shorter one keeps exactly its quantity
    // once the grid is confirmed.
    EditValues([&](TGrid& d) {
        EXPECT_EQ(Row(d, 1), (std::vector<std::string>{"1", "2", "3", "0", "0", "", "", "", "", ""}));
        EnterCell(d, 5, 1, "500");
        TUserInput::Click(*d.CmdOK);
    }, true, "2000", "5");
    EXPECT_EQ(LadderValues(), (TValues{1, 2, 3, 0, 500}));
    EditValues([&](TGrid& d) { TUserInput::Click(*d.CmdOK); }, true, "2000", "2");
    EXPECT_EQ(LadderValues(), (TValues{1, 2}));
    EditValues([&](TGrid& d) {
        EnterCell(d, 2, 1, "4660");
        TUserInput::Click(*d.CmdOK);
    }, true, "7990", "10");
    // The range had been cut to two values before it grew to ten. The new registers are zero, so
    // the 3 and the 500 that were cut off do not come back.
    EXPECT_EQ(LadderValues(), (TValues{1, 4660, 0, 0, 0, 0, 0, 0, 0, 0}));

    ASSERT_TRUE(W().SaveLadder());
    EXPECT_FALSE(L().IsDirty());
    // Reopens the saved file in a second window, so the values below come from a ladder read from
    // disk and not from the one just edited.
    ASSERT_TRUE(frame->OpenLadderFile(L().GetFilename()));
    CLadder& again = *Child(1)->GetLadder();
    ASSERT_NE(again.GetExData(), nullptr);
    const TExDataRange& r = again.GetExData()->Range(0);
    EXPECT_TRUE(r.enabled);
    EXPECT_EQ(r.dataRegister, 7990u);
    EXPECT_EQ(r.presets, (TValues{1, 4660, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ExDataValuesTest, AUsedRelayNeedsANumberFromZeroUp)
{
    // EditValues does not suit this test because it presses the Edit button; only the relay fields
    // matter, and the range fields keep what the dialog put there.
    Headless().ExpectModal("ExDataRegister", [&](TForm& form) {
        auto& d = static_cast<TExDataRegister&>(form);
        TUserInput::Click(*d.Range1.area);
        TUserInput::Click(*d.Range1.chkBackup);
        for (const char* relay : {"-1", "-12"}) {
            TUserInput::Retype(*d.Range1.backupRelay, relay);
            boxes.Answer(mrOk);
            TUserInput::Click(*d.CmdOK);
            EXPECT_FALSE(d.ModalEnded()) << relay;
            EXPECT_EQ(boxes.Last().text, "Data out of range");
            EXPECT_EQ(d.ActiveControl(), d.Range1.backupRelay);
        }
        // A sign is allowed and zero is a usable relay number. Whether a relay is used at all is
        // kept in useBackupRelay, not in the number.
        TUserInput::Retype(*d.Range1.backupRelay, "+0");
        TUserInput::Click(*d.CmdOK);
    });
    TUserInput::OpenMenu(*W().MenuItem("MnuConfigure"));
    TUserInput::MenuClick(*W().MenuItem("MenuExDataRegisterSettings"));
    ASSERT_NE(L().GetExData(), nullptr);
    EXPECT_TRUE(L().GetExData()->Range(0).useBackupRelay);
    EXPECT_EQ(L().GetExData()->Range(0).backupRelay, 0u);
}

} // namespace
