// The string grid: current cell, selection, geometry and the in-place editor.
#include <gtest/gtest.h>

#include "platform/graphics/canvas.h"
#include "platform/graphics/recording_device.h"
#include "platform/ui/form.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/user_input.h"
#include "ui_fixture.h"
#include "support/canvas_ops.h"

namespace {

// Checks a string grid of 4 by 20 cells, one column and one row of them fixed: moving the current
// cell, the pixel geometry, editing in place and painting. Moves are logged through OnSelectCell,
// which runs before a move and can refuse it. Most tests set the grid up from code first and then
// drive it with keys or clicks once the form is shown, since those need the focus or a visible
// control.
class Grid : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        form = MakeOwned<TForm>(nullptr);
        grid = form->CreateControl<TStringGrid>(form.get(), "GrdTags", 0, 0, 300, 120);
        grid->SetColCount(4);
        grid->SetRowCount(20);
        grid->SetDefaultColWidth(60);
        grid->SetDefaultRowHeight(20);
        grid->SetColWidths(0, 30);
        // The question is logged before the answer, so a refused cell appears in the log too. Only
        // column 2, row 2 is refused.
        grid->OnSelectCell = [this](TComponent*, int c, int r, bool& can) {
            events.push_back("Select " + std::to_string(c) + "," + std::to_string(r));
            can = !(c == 2 && r == 2);  // a cell the handler refuses
        };
    }
    TOwned<TForm> form;
    TStringGrid* grid;
};

TEST_F(Grid, MovingTheCurrentCellAsksOnSelectCellWhichCanRefuse) {
    // The current cell starts at column 1, row 1. Changing the row asks about 1,3 and changing the
    // column then asks about 2,3.
    grid->SetRow(3);
    grid->SetCol(2);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_FALSE(grid->FocusCell(2, 2, true));
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_FALSE(grid->FocusCell(0, 5, true));  // fixed column
    // A fixed column and a row past the end are turned down before the handler is asked, so
    // neither appears in the log.
    EXPECT_FALSE(grid->FocusCell(1, 99, true));
    EXPECT_EQ(events, (std::vector<std::string>{"Select 1,3", "Select 2,3", "Select 2,2"}));

    form->Show();
    events.clear();
    TUserInput::Key(*form, VK_UP);    // to (2,2): refused
    TUserInput::Key(*form, VK_DOWN);  // to (2,4)
    // Shift keeps row 4 as the start of the selection while the current cell goes on to 5.
    TUserInput::Key(*form, VK_DOWN, ssShift);
    EXPECT_EQ(grid->Row(), 5);
    EXPECT_EQ(grid->Selection(), (TGridRect{2, 4, 2, 5}));
    // How far a page goes depends on the rows that fit, so only its effect is checked: the grid
    // has scrolled and the current row is in view.
    TUserInput::Key(*form, VK_NEXT);  // a page down scrolls
    EXPECT_GT(grid->TopRow(), 1);
    EXPECT_GE(grid->Row(), grid->TopRow());
    EXPECT_LT(grid->Row(), grid->TopRow() + grid->VisibleRowCount());
}

TEST_F(Grid, CellRectAndMouseToCellAgree) {
    // Fixed column 0 is 30 wide, others 60; lines 1 pixel.
    EXPECT_EQ(grid->CellRect(0, 0), (TUiRect{0, 0, 30, 20}));
    // Left is 30 + 1 + 60 + 1 = 92 and right is 92 + 60 = 152; the top is the fixed row's 20 plus
    // its line.
    EXPECT_EQ(grid->CellRect(2, 1), (TUiRect{92, 21, 152, 41}));
    int c, r;
    EXPECT_TRUE(grid->MouseToCell(100, 30, c, r));
    EXPECT_EQ(c, 2);
    EXPECT_EQ(r, 1);
    // A point outside the cells returns false and sets the column to -1, so the values of the call
    // before do not linger.
    EXPECT_FALSE(grid->MouseToCell(500, 30, c, r));
    EXPECT_EQ(c, -1);
    grid->SetTopRow(10);  // scrolled: row 10 follows the fixed row
    EXPECT_EQ(grid->CellRect(1, 10), (TUiRect{31, 21, 91, 41}));
    EXPECT_EQ(grid->CellRect(1, 5).Width(), 0);  // scrolled out
    EXPECT_TRUE(grid->MouseToCell(40, 25, c, r));
    EXPECT_EQ(r, 10);

    form->Show();
    events.clear();
    TUserInput::SelectCell(*grid, 3, 11);
    EXPECT_EQ(events, (std::vector<std::string>{"Select 3,11"}));
    EXPECT_EQ(grid->Col(), 3);
}

TEST_F(Grid, EditorReadsAndWritesThroughTheEvents) {
    grid->SetOptions(grid->Options() | goEditing);
    grid->SetCells(1, 1, "X001");
    grid->SetCells(1, 2, "old");
    std::vector<std::string> sets;
    // The handler changes only what the editor starts with: "X001" opens as "[X001]", and the cell
    // follows once something is typed.
    grid->OnGetEditText = [](TComponent*, int, int, std::string& v) { v = "[" + v + "]"; };
    grid->OnSetEditText = [&](TComponent*, int c, int r, const std::string& v) {
        sets.push_back(std::to_string(c) + "," + std::to_string(r) + "=" + v);
    };
    // Writing outside the grid throws, while reading there gives an empty text.
    EXPECT_THROW(grid->SetCells(9, 9, "x"), std::out_of_range);
    EXPECT_EQ(grid->Cells(9, 9), "");
    EXPECT_TRUE(sets.empty());  // code writes fire nothing

    form->Show();
    TUserInput::Key(*form, VK_F2);
    EXPECT_TRUE(grid->EditorMode());
    EXPECT_EQ(grid->EditorText(), "[X001]");
    TUserInput::Type(*grid, "Z");
    EXPECT_EQ(grid->Cells(1, 1), "[X001]Z");
    TUserInput::Key(*form, VK_RETURN);  // Enter closes the editor, not the dialog
    EXPECT_FALSE(grid->EditorMode());
    TUserInput::Key(*form, VK_DOWN);
    TUserInput::Type(*grid, "ab");  // typing opens the editor on the typed text
    EXPECT_EQ(grid->Cells(1, 2), "ab");
    // Closing the editor reports the finished text once more.
    EXPECT_EQ(sets, (std::vector<std::string>{"1,1=[X001]Z", "1,1=[X001]Z", "1,2=a", "1,2=ab"}));

    // The current row was 2, which no longer exists, so it is pulled back to 1, the last row left.
    grid->SetRowCount(2);  // rows dropped with their texts
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->Cells(1, 1), "[X001]Z");
    EXPECT_EQ(grid->Cells(1, 2), "");
}

TEST_F(Grid, PaintDrawsTheVisibleCells) {
    grid->SetRowCount(3);
    grid->SetCells(1, 1, "M100");
    TRecordingDevice device;
    TCanvas canvas(&device);
    TUserInput::Paint(*grid, canvas);
    std::vector<std::string> texts = DrawnTexts(device);
    // 4 columns by 3 rows give 12 texts, the empty cells included. They come row by row, so column
    // 1 of row 1 is at 1 * 4 + 1 = 5.
    EXPECT_EQ(texts.size(), 12u);
    EXPECT_EQ(texts[5], "M100");
    std::vector<std::string> drawn;
    grid->OnDrawCell = [&](TComponent*, int c, int r, TUiRect rect, TGridDrawState state) {
        if (state & gdFocused) drawn.push_back(std::to_string(c) + "," + std::to_string(r));
        grid->Canvas()->TextRect(rect, rect.Left, rect.Top, grid->Cells(c, r));
    };
    // The first painting is thrown away so that the FillRect count covers only the one with the
    // handler set.
    device.Clear();
    TUserInput::Paint(*grid, canvas);
    EXPECT_EQ(drawn, (std::vector<std::string>{"1,1"}));
    EXPECT_EQ(CountOfKind(device, TCanvasOpKind::FillRect), 0u);
    EXPECT_EQ(grid->Canvas(), nullptr);  // only while painting
}

}  // namespace
