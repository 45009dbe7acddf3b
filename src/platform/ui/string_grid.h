#pragma once
// TStringGrid: a grid of texts with fixed rows and columns, a current cell, a selection and an
// in-place editor.
//
// Moving the current cell, in code or by the user, asks OnSelectCell first, which may refuse.
// Setting Cells in code fires nothing. While the editor is open, every change of its text is
// stored in the cell and then reported by OnSetEditText, and closing it (Enter, another cell)
// reports the text once more with EditorMode false; opening it asks OnGetEditText for the text
// to edit (the cell's text unless the handler changes it).
#include <string>
#include <vector>

#include "platform/ui/control.h"

struct TGridRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;  // columns Left..Right, rows Top..Bottom
};
bool operator==(const TGridRect& a, const TGridRect& b);   // the tests' own

using TGridOptions = unsigned;
constexpr TGridOptions goFixedVertLine = 1u << 0, goFixedHorzLine = 1u << 1, goVertLine = 1u << 2,
                       goHorzLine = 1u << 3, goRangeSelect = 1u << 4, goDrawFocusSelected = 1u << 5,
                       goRowSizing = 1u << 6, goColSizing = 1u << 7, goEditing = 1u << 10, goTabs = 1u << 11,
                       goRowSelect = 1u << 12, goAlwaysShowEditor = 1u << 13, goThumbTracking = 1u << 14;

using TGridDrawState = unsigned;
constexpr TGridDrawState gdSelected = 1, gdFocused = 2, gdFixed = 4;

using TSelectCellEvent = std::function<void(TComponent* Sender, int ACol, int ARow, bool& CanSelect)>;
using TSetEditEvent = std::function<void(TComponent* Sender, int ACol, int ARow, const std::string& Value)>;
using TGetEditEvent = std::function<void(TComponent* Sender, int ACol, int ARow, std::string& Value)>;
using TDrawCellEvent = std::function<void(TComponent* Sender, int ACol, int ARow, TUiRect Rect, TGridDrawState State)>;

class TCanvas;

class TStringGrid : public TWinControl {
public:
    explicit TStringGrid(TComponent* Owner);
    const char* ClassName() const override { return "TStringGrid"; }

    int ColCount() const { return colCount_; }
    int RowCount() const { return rowCount_; }
    void SetColCount(int n);  // cells beyond are dropped; the current cell stays inside
    void SetRowCount(int n);
    int FixedCols() const { return fixedCols_; }
    int FixedRows() const { return fixedRows_; }
    void SetFixedCols(int n);  // must stay below ColCount (std::invalid_argument otherwise)
    void SetFixedRows(int n);
    int DefaultColWidth() const { return defaultColWidth_; }
    void SetDefaultColWidth(int w);
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int h);
    int ColWidths(int col) const;
    void SetColWidths(int col, int width);
    int RowHeights(int row) const;
    void SetRowHeights(int row, int height);
    int GridLineWidth() const { return gridLineWidth_; }
    void SetGridLineWidth(int w) { gridLineWidth_ = w; }
    TGridOptions Options() const { return options_; }
    void SetOptions(TGridOptions options) { options_ = options; }

    // Cells(col, row): empty outside the grid; writing outside throws std::out_of_range.
    const std::string& Cells(int col, int row) const;
    void SetCells(int col, int row, const std::string& text);
    std::vector<std::string> Rows(int row) const;
    std::vector<std::string> Cols(int col) const;   // the tests' own

    int Col() const { return col_; }
    int Row() const { return row_; }
    void SetCol(int col);   // the tests' own
    void SetRow(int row);   // the tests' own
    // Moves the current cell (asking OnSelectCell); false when refused or outside the grid.
    bool FocusCell(int col, int row, bool moveAnchor);
    TGridRect Selection() const;
    void SetSelection(const TGridRect& rect);
    int TopRow() const { return topRow_; }
    void SetTopRow(int row);
    int LeftCol() const { return leftCol_; }
    void SetLeftCol(int col);
    int VisibleRowCount() const;
    int VisibleColCount() const;
    // A grid whose rows do not all fit shows a vertical scroll bar at its right edge, which the
    // cells leave free: its client area is narrower by the bar. The last top row the bar reaches
    // shows the last row at the bottom.
    static constexpr int kScrollBarWidth = 16;
    bool VertScrollBarShown() const;
    int LastTopRow() const;
    int ClientWidth() const override;

    // Geometry in client pixels, with the fixed rows/cols pinned and the rest scrolled.
    TUiRect CellRect(int col, int row) const;  // empty when not visible
    bool MouseToCell(int x, int y, int& col, int& row) const;  // false (and -1, -1) off the cells

    // The in-place editor.
    bool EditorMode() const { return editorMode_; }
    void SetEditorMode(bool on);
    const std::string& EditorText() const { return editorText_; }
    // The user's typing into the open editor (each change is stored and reported).
    void SetEditorText(const std::string& text);

    TSelectCellEvent OnSelectCell;
    TSetEditEvent OnSetEditText;
    TGetEditEvent OnGetEditText;
    TDrawCellEvent OnDrawCell;
    TNotifyEvent OnTopLeftChanged;

    bool WantsKey(TKeyCode key) const override;
    void KeyDown(TKeyCode& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void DblClick() override;
    // Draws every visible cell through OnDrawCell (or the default text drawing).
    void PaintOn(TCanvas& canvas);
    // valid while painting
    TCanvas* Canvas() const;   // the tests' own

private:
    bool CanEdit() const;
    void ShowEditor();
    void HideEditor(bool commit);
    void ScrollToCurrent();
    void Resize() override;

    int colCount_ = 5, rowCount_ = 5, fixedCols_ = 1, fixedRows_ = 1;
    int defaultColWidth_ = 64, defaultRowHeight_ = 24, gridLineWidth_ = 1;
    TGridOptions options_ = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
    std::vector<int> colWidths_, rowHeights_;
    std::vector<std::string> cells_;  // row-major, colCount_ * rowCount_
    int col_ = 1, row_ = 1, anchorCol_ = 1, anchorRow_ = 1, topRow_ = 1, leftCol_ = 1;
    bool editorMode_ = false;
    std::string editorText_;
    TCanvas* canvas_ = nullptr;
};
