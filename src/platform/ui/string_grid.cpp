/*
 * Keeps a grid of text cells with fixed header rows and columns, one current cell, an anchor for
 * range selection and an in-place editor. Keys and mouse presses are turned into cell positions
 * and go through FocusCell, which asks OnSelectCell, closes the editor, moves and scrolls. Texts
 * sit row by row in one vector, so an index depends on the column count and changes with it. The
 * current cell, the anchor and the scroll origin are kept out of the fixed area, which the size
 * and fixed-count setters restore after each change. Painting and hit testing add up the same
 * sizes from the same scroll origin.
 */
#include "platform/ui/string_grid.h"

#include <algorithm>
#include <stdexcept>

#include "platform/graphics/canvas.h"

namespace {
// Cells returns a reference, so its out-of-range answer has to be a string that outlives the call.
const std::string kEmpty;
}

TStringGrid::TStringGrid(TComponent* Owner) : TWinControl(Owner) {
    SetBounds(0, 0, 320, 120);
    // The vector holds exactly rows times columns strings from the start; the index arithmetic
    // elsewhere relies on it.
    cells_.assign(size_t(colCount_ * rowCount_), std::string());
}

// Rebuilds the cell vector, because every row after the first starts at a new index. Going from 3
// to 2 columns, the cell at column 1, row 2 moves from index 2*3+1 = 7 to 2*2+1 = 5. Texts in
// removed columns are lost, and a count below 1 becomes 1.
void TStringGrid::SetColCount(int n) {
    if (n < 1) n = 1;
    if (n == colCount_) return;
    // Must come before the rebuild: the commit writes at an index computed with the old column
    // count.
    if (editorMode_) HideEditor(true);
    std::vector<std::string> next(size_t(n * rowCount_));
    for (int r = 0; r < rowCount_; ++r)
        for (int c = 0; c < std::min(n, colCount_); ++c) next[size_t(r * n + c)] = std::move(cells_[size_t(r * colCount_ + c)]);
    cells_ = std::move(next);
    colCount_ = n;
    // At least one column stays scrollable. The clamps below also need this, as their lower bound
    // may not exceed n - 1.
    if (fixedCols_ >= n) fixedCols_ = n - 1;
    // Only trims. Widths of removed columns are forgotten, so columns added again later start at
    // the default width.
    colWidths_.resize(std::min(colWidths_.size(), size_t(n)));
    col_ = std::clamp(col_, fixedCols_, n - 1);
    anchorCol_ = std::clamp(anchorCol_, fixedCols_, n - 1);
    leftCol_ = std::clamp(leftCol_, fixedCols_, n - 1);
    Changed(TUiProperty::Cells);
}

void TStringGrid::SetRowCount(int n) {
    if (n < 1) n = 1;
    if (n == rowCount_) return;
    if (editorMode_) HideEditor(true);
    // Rows lie one after another, so adding or cutting at the end leaves the remaining texts in
    // place, unlike a change of columns.
    cells_.resize(size_t(colCount_ * n));
    rowCount_ = n;
    if (fixedRows_ >= n) fixedRows_ = n - 1;
    rowHeights_.resize(std::min(rowHeights_.size(), size_t(n)));
    row_ = std::clamp(row_, fixedRows_, n - 1);
    anchorRow_ = std::clamp(anchorRow_, fixedRows_, n - 1);
    topRow_ = std::clamp(topRow_, fixedRows_, n - 1);
    Changed(TUiProperty::Cells);
}

// Throws rather than clamps, and does so before anything changes. The current cell, anchor and
// scroll origin are pushed right if the fixed area now covers them.
void TStringGrid::SetFixedCols(int n) {
    if (n < 0 || n >= colCount_) throw std::invalid_argument("Fixed column count must be less than column count");
    fixedCols_ = n;
    col_ = std::max(col_, n);
    anchorCol_ = std::max(anchorCol_, n);
    leftCol_ = std::max(leftCol_, n);
    Changed(TUiProperty::Cells);
}

void TStringGrid::SetFixedRows(int n) {
    if (n < 0 || n >= rowCount_) throw std::invalid_argument("Fixed row count must be less than row count");
    fixedRows_ = n;
    row_ = std::max(row_, n);
    anchorRow_ = std::max(anchorRow_, n);
    topRow_ = std::max(topRow_, n);
    Changed(TUiProperty::Cells);
}

// Also discards the widths set for single columns, so the whole grid takes the new default.
void TStringGrid::SetDefaultColWidth(int w) {
    defaultColWidth_ = std::max(0, w);
    colWidths_.clear();
    Changed(TUiProperty::Bounds);
}

void TStringGrid::SetDefaultRowHeight(int h) {
    defaultRowHeight_ = std::max(0, h);
    rowHeights_.clear();
    Changed(TUiProperty::Bounds);
}

// The width vector may be shorter than the column count; columns beyond its end have the default
// width. An index outside the grid gives 0 instead of an error.
int TStringGrid::ColWidths(int col) const {
    if (col < 0 || col >= colCount_) return 0;
    return size_t(col) < colWidths_.size() ? colWidths_[size_t(col)] : defaultColWidth_;
}

void TStringGrid::SetColWidths(int col, int width) {
    if (col < 0 || col >= colCount_) throw std::out_of_range("Grid index out of range");
    // Fills the gap with the current default: setting column 3 on an empty vector stores four
    // entries, the first three being defaults.
    if (colWidths_.size() <= size_t(col)) colWidths_.resize(size_t(col) + 1, defaultColWidth_);
    colWidths_[size_t(col)] = std::max(0, width);
    Changed(TUiProperty::Bounds);
}

int TStringGrid::RowHeights(int row) const {
    if (row < 0 || row >= rowCount_) return 0;
    return size_t(row) < rowHeights_.size() ? rowHeights_[size_t(row)] : defaultRowHeight_;
}

void TStringGrid::SetRowHeights(int row, int height) {
    if (row < 0 || row >= rowCount_) throw std::out_of_range("Grid index out of range");
    if (rowHeights_.size() <= size_t(row)) rowHeights_.resize(size_t(row) + 1, defaultRowHeight_);
    rowHeights_[size_t(row)] = std::max(0, height);
    Changed(TUiProperty::Bounds);
}

// Reading outside the grid yields an empty text, while SetCells throws for the same position. The
// reference points into the cell vector, so a change of the row or column count can invalidate it.
const std::string& TStringGrid::Cells(int col, int row) const {
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_) return kEmpty;
    return cells_[size_t(row * colCount_ + col)];
}

void TStringGrid::SetCells(int col, int row, const std::string& text) {
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_)
        throw std::out_of_range("Grid index out of range (" + std::to_string(col) + ", " + std::to_string(row) + ")");
    cells_[size_t(row * colCount_ + col)] = text;
    // An open editor on this cell must follow, or closing it would write its older text back over
    // the new one.
    if (editorMode_ && col == col_ && row == row_) editorText_ = text;
    Changed(TUiProperty::Cells);
}

// A row outside the grid gives one empty string per column, since Cells tolerates the index.
std::vector<std::string> TStringGrid::Rows(int row) const {
    std::vector<std::string> out;
    for (int c = 0; c < colCount_; ++c) out.push_back(Cells(c, row));
    return out;
}

// Returns false for a fixed or outside cell and when OnSelectCell refuses. The cell that is
// already current succeeds without asking the handler. With moveAnchor false the anchor stays,
// which stretches the selection, provided goRangeSelect is on.
bool TStringGrid::FocusCell(int col, int row, bool moveAnchor) {
    if (col < fixedCols_ || row < fixedRows_ || col >= colCount_ || row >= rowCount_) return false;
    if (col == col_ && row == row_) {
        if (moveAnchor) {
            anchorCol_ = col;
            anchorRow_ = row;
        }
        return true;
    }
    bool can = true;
    if (OnSelectCell) OnSelectCell(this, col, row, can);
    if (!can) return false;
    // After the handler's consent, so a refusal leaves the editor open, but before the move,
    // because the commit writes to the current cell.
    if (editorMode_) HideEditor(true);
    col_ = col;
    row_ = row;
    if (moveAnchor || !(options_ & goRangeSelect)) {
        anchorCol_ = col;
        anchorRow_ = row;
    }
    ScrollToCurrent();
    Changed(TUiProperty::Selection);
    if (options_ & goAlwaysShowEditor) ShowEditor();
    return true;
}

// The anchor may lie on either side of the current cell, so the corners are sorted: current (2, 5)
// with anchor (4, 3) gives columns 2 to 4 and rows 3 to 5. Row selection widens this to all
// columns that are not fixed.
TGridRect TStringGrid::Selection() const {
    TGridRect r{std::min(col_, anchorCol_), std::min(row_, anchorRow_), std::max(col_, anchorCol_),
                std::max(row_, anchorRow_)};
    if (options_ & goRowSelect) {
        r.Left = fixedCols_;
        r.Right = colCount_ - 1;
    }
    return r;
}

// The rectangle's left top becomes the current cell and its right bottom the anchor. The anchor is
// set last because FocusCell first pulls it to the current cell; if the move is refused, the
// anchor stays too.
void TStringGrid::SetSelection(const TGridRect& rect) {
    int l = std::clamp(rect.Left, fixedCols_, colCount_ - 1), r = std::clamp(rect.Right, fixedCols_, colCount_ - 1);
    int t = std::clamp(rect.Top, fixedRows_, rowCount_ - 1), b = std::clamp(rect.Bottom, fixedRows_, rowCount_ - 1);
    if (!FocusCell(l, t, true)) return;
    anchorCol_ = r;
    anchorRow_ = b;
    Changed(TUiProperty::Selection);
}

// Counts only rows that fit completely, grid line included, below the fixed ones. The result can
// be 0 when even the first is cut off.
int TStringGrid::VisibleRowCount() const {
    int h = ClientHeight();
    for (int r = 0; r < fixedRows_; ++r) h -= RowHeights(r) + gridLineWidth_;
    int n = 0;
    for (int r = topRow_; r < rowCount_; ++r) {
        h -= RowHeights(r) + gridLineWidth_;
        if (h < 0) break;
        ++n;
    }
    return n;
}

// Works from heights alone because ClientWidth calls it; asking for the width here would risk an
// endless recursion.
bool TStringGrid::VertScrollBarShown() const {
    int h = 0;
    for (int r = 0; r < rowCount_; ++r) h += RowHeights(r) + gridLineWidth_;
    return h > ClientHeight() && rowCount_ > fixedRows_ + 1;
}

// Hides the base class's width so that column layout, clipping and hit testing all leave out the
// strip under the scroll bar.
int TStringGrid::ClientWidth() const {
    return std::max(0, TWinControl::ClientWidth() - (VertScrollBarShown() ? kScrollBarWidth : 0));
}

// Walks up from the last row while whole rows still fit. With a client height of 100, ten rows of
// 24 plus a 1 pixel line and one fixed row, 75 pixels remain, which rows 9, 8 and 7 fill exactly,
// so the result is 7.
int TStringGrid::LastTopRow() const {
    int h = ClientHeight();
    for (int r = 0; r < fixedRows_; ++r) h -= RowHeights(r) + gridLineWidth_;
    int top = rowCount_;
    while (top > fixedRows_ && h - (RowHeights(top - 1) + gridLineWidth_) >= 0) h -= RowHeights(--top) + gridLineWidth_;
    return std::clamp(top, fixedRows_, rowCount_ - 1);
}

int TStringGrid::VisibleColCount() const {
    int w = ClientWidth();
    for (int c = 0; c < fixedCols_; ++c) w -= ColWidths(c) + gridLineWidth_;
    int n = 0;
    for (int c = leftCol_; c < colCount_; ++c) {
        w -= ColWidths(c) + gridLineWidth_;
        if (w < 0) break;
        ++n;
    }
    return n;
}

// Any scrollable row may be on top, even the last. OnTopLeftChanged fires only when the row really
// changes.
void TStringGrid::SetTopRow(int row) {
    row = std::clamp(row, fixedRows_, rowCount_ - 1);
    if (row == topRow_) return;
    topRow_ = row;
    Changed(TUiProperty::Position);
    if (OnTopLeftChanged) OnTopLeftChanged(this);
}

void TStringGrid::SetLeftCol(int col) {
    col = std::clamp(col, fixedCols_, colCount_ - 1);
    if (col == leftCol_) return;
    leftCol_ = col;
    Changed(TUiProperty::Position);
    if (OnTopLeftChanged) OnTopLeftChanged(this);
}

// Scrolls no further than needed: with top row 1 and three visible rows, moving to row 6 makes row
// 4 the top.
void TStringGrid::ScrollToCurrent() {
    if (row_ < topRow_)
        SetTopRow(row_);
    else {
        // At least 1, or a view too small for a whole row would scroll past the current one.
        int visible = std::max(1, VisibleRowCount());
        if (row_ >= topRow_ + visible) SetTopRow(row_ - visible + 1);
    }
    if (col_ < leftCol_)
        SetLeftCol(col_);
    else {
        int visible = std::max(1, VisibleColCount());
        if (col_ >= leftCol_ + visible) SetLeftCol(col_ - visible + 1);
    }
}

void TStringGrid::Resize() { TWinControl::Resize(); }

// An empty rectangle means the cell is outside the grid, scrolled away or beyond the client area.
// Otherwise the right and bottom edges are cut to the client area, and the grid line is not
// included.
TUiRect TStringGrid::CellRect(int col, int row) const {
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_) return {};
    // Serves both directions through a pointer to the size method. Fixed cells are summed from 0,
    // the others continue from the scroll origin: with one fixed column, left column 3, widths of
    // 64 and a 1 pixel line, column 4 starts at 65 + 65 = 130.
    auto axis = [this](int index, int fixed, int first, int (TStringGrid::*size)(int) const, int& start) {
        int pos = 0;
        for (int i = 0; i < fixed; ++i) {
            if (i == index) {
                start = pos;
                return true;
            }
            pos += (this->*size)(i) + gridLineWidth_;
        }
        if (index < first) return false;
        for (int i = first; i < index; ++i) pos += (this->*size)(i) + gridLineWidth_;
        start = pos;
        return true;
    };
    int x = 0, y = 0;
    if (!axis(col, fixedCols_, leftCol_, &TStringGrid::ColWidths, x)) return {};
    if (!axis(row, fixedRows_, topRow_, &TStringGrid::RowHeights, y)) return {};
    if (x >= ClientWidth() || y >= ClientHeight()) return {};
    return {x, y, std::min(x + ColWidths(col), ClientWidth()), std::min(y + RowHeights(row), ClientHeight())};
}

// The reverse of CellRect; a point on a grid line belongs to the cell before it. On failure,
// including a point past the last cell, both outputs are -1.
bool TStringGrid::MouseToCell(int x, int y, int& col, int& row) const {
    col = row = -1;
    if (x < 0 || y < 0 || x >= ClientWidth() || y >= ClientHeight()) return false;
    auto find = [this](int p, int fixed, int first, int count, int (TStringGrid::*size)(int) const) {
        int pos = 0;
        for (int i = 0; i < fixed; ++i) {
            int next = pos + (this->*size)(i) + gridLineWidth_;
            if (p < next) return i;
            pos = next;
        }
        for (int i = first; i < count; ++i) {
            int next = pos + (this->*size)(i) + gridLineWidth_;
            if (p < next) return i;
            pos = next;
        }
        return -1;
    };
    int c = find(x, fixedCols_, leftCol_, colCount_, &TStringGrid::ColWidths);
    int r = find(y, fixedRows_, topRow_, rowCount_, &TStringGrid::RowHeights);
    if (c < 0 || r < 0) return false;
    col = c;
    row = r;
    return true;
}

bool TStringGrid::CanEdit() const { return (options_ & goEditing) && !(options_ & goRowSelect); }

// OnGetEditText may replace the text the editor starts with; the cell itself is not changed by
// opening.
void TStringGrid::ShowEditor() {
    if (editorMode_ || !CanEdit()) return;
    std::string value = Cells(col_, row_);
    if (OnGetEditText) OnGetEditText(this, col_, row_, value);
    editorText_ = value;
    editorMode_ = true;
    Changed(TUiProperty::State);
}

void TStringGrid::HideEditor(bool commit) {
    if (!editorMode_) return;
    // Cleared before the events, so a handler that closes the editor again returns at once.
    editorMode_ = false;
    if (commit) {
        // Closing reports the text once more, the editor now closed, so that a handler can judge
        // the finished entry rather than each keystroke.
        cells_[size_t(row_ * colCount_ + col_)] = editorText_;
        Changed(TUiProperty::Cells);
        if (OnSetEditText) OnSetEditText(this, col_, row_, editorText_);
    }
    Changed(TUiProperty::State);
}

void TStringGrid::SetEditorMode(bool on) {
    if (on)
        ShowEditor();
    else
        HideEditor(true);
}

// Writes through to the cell on every change, so OnSetEditText fires for each keystroke and once
// more on a committed close.
void TStringGrid::SetEditorText(const std::string& text) {
    editorText_ = text;
    cells_[size_t(row_ * colCount_ + col_)] = text;
    Changed(TUiProperty::Cells);
    if (OnSetEditText) OnSetEditText(this, col_, row_, text);
}

// Tab is claimed only with goTabs, Enter and Escape only while the editor is open.
bool TStringGrid::WantsKey(TKeyCode key) const {
    if (key == VK_TAB) return (options_ & goTabs) != 0;
    if (key == VK_RETURN) return editorMode_;
    if (key == VK_ESCAPE) return editorMode_;
    return true;
}

void TStringGrid::KeyDown(TKeyCode& key, TShiftState shift) {
    TWinControl::KeyDown(key, shift);
    // The base class may have consumed the key by setting it to 0.
    if (!key) return;
    bool range = (shift & ssShift) && (options_ & goRangeSelect);
    int page = std::max(1, VisibleRowCount());
    // Clamping first means that a step over the edge stays on the border cell, and Page Up or Down
    // stops at the first or last row.
    auto move = [&](int c, int r) {
        c = std::clamp(c, fixedCols_, colCount_ - 1);
        r = std::clamp(r, fixedRows_, rowCount_ - 1);
        FocusCell(c, r, !range);
    };
    switch (key) {
    case VK_UP: move(col_, row_ - 1); break;
    case VK_DOWN: move(col_, row_ + 1); break;
    case VK_LEFT:
        // With the editor open, Left, Right, Home and End leave the current cell alone; Up and
        // Down still move and so commit the entry.
        if (!editorMode_) move(col_ - 1, row_);
        break;
    case VK_RIGHT:
        if (!editorMode_) move(col_ + 1, row_);
        break;
    case VK_PRIOR: move(col_, row_ - page); break;
    case VK_NEXT: move(col_, row_ + page); break;
    case VK_HOME:
        if (!editorMode_) move((shift & ssCtrl) ? fixedCols_ : fixedCols_, (shift & ssCtrl) ? fixedRows_ : row_);
        break;
    case VK_END:
        if (!editorMode_) move(colCount_ - 1, (shift & ssCtrl) ? rowCount_ - 1 : row_);
        break;
    case VK_TAB:
        // Tab wraps at the row's end: with five columns, one of them fixed, it goes from (4, 2) to
        // (1, 3), and Shift+Tab goes back.
        if (shift & ssShift)
            move(col_ > fixedCols_ ? col_ - 1 : colCount_ - 1, col_ > fixedCols_ ? row_ : row_ - 1);
        else
            move(col_ + 1 < colCount_ ? col_ + 1 : fixedCols_, col_ + 1 < colCount_ ? row_ : row_ + 1);
        break;
    case VK_F2: ShowEditor(); break;
    case VK_RETURN:
        if (editorMode_) HideEditor(true);
        else ShowEditor();
        break;
    case VK_ESCAPE:
        if (editorMode_) {
            // Back to the text the editor started with.
            editorMode_ = false;
            Changed(TUiProperty::State);
        }
        break;
    case VK_DELETE:
        if (editorMode_ && !editorText_.empty()) SetEditorText(editorText_.substr(0, editorText_.size() - 1));
        break;
    default: break;
    }
}

void TStringGrid::KeyPress(char& key) {
    TWinControl::KeyPress(key);
    // Unsigned, so that characters from 128 up do not count as negative and get dropped with the
    // control characters below.
    unsigned char u = static_cast<unsigned char>(key);
    if (!key || !CanEdit()) return;
    if (key == '\b') {
        if (editorMode_ && !editorText_.empty()) SetEditorText(editorText_.substr(0, editorText_.size() - 1));
        return;
    }
    if (u < 32) return;
    if (!editorMode_) {
        // Typing into a cell opens the editor on an empty text, as the platform's grid does.
        ShowEditor();
        if (!editorMode_) return;
        // Replaces whatever text ShowEditor loaded, so the typed character starts the entry.
        SetEditorText(std::string(1, key));
        return;
    }
    SetEditorText(editorText_ + key);
}

void TStringGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        int c, r;
        // Done before the base class handles the press, which then finds the new cell current.
        // Fixed cells are refused by FocusCell.
        if (MouseToCell(x, y, c, r)) FocusCell(c, r, !((shift & ssShift) && (options_ & goRangeSelect)));
    }
    TWinControl::MouseDown(button, shift, x, y);
}

void TStringGrid::DblClick() {
    TWinControl::DblClick();
    if (CanEdit()) ShowEditor();
}

void TStringGrid::PaintOn(TCanvas& canvas) {
    // OnDrawCell is passed no canvas, so the member holds it while painting runs. Reset clears it
    // on every way out, including an exception from a handler, so no pointer to a finished canvas
    // remains.
    canvas_ = &canvas;
    struct Reset {
        TCanvas*& c;
        ~Reset() { c = nullptr; }
    } reset{canvas_};
    TGridRect sel = Selection();
    for (int r = 0; r < rowCount_; ++r) {
        if (r >= fixedRows_ && r < topRow_) continue;
        for (int c = 0; c < colCount_; ++c) {
            if (c >= fixedCols_ && c < leftCol_) continue;
            TUiRect rect = CellRect(c, r);
            // Skips cells outside the view as well as rows and columns of size 0.
            if (rect.Width() <= 0 || rect.Height() <= 0) continue;
            TGridDrawState state = 0;
            if (c < fixedCols_ || r < fixedRows_)
                state |= gdFixed;
            else {
                if (c >= sel.Left && c <= sel.Right && r >= sel.Top && r <= sel.Bottom) state |= gdSelected;
                if (c == col_ && r == row_) state |= gdFocused;
            }
            // A handler takes over the whole cell; neither background nor text is drawn for it
            // here.
            if (OnDrawCell) {
                OnDrawCell(this, c, r, rect, state);
                continue;
            }
            // The default drawing: the cell's background, then its text 2 pixels in.
            canvas.Brush.SetColor((state & gdFixed) ? clBtnFace : (state & gdSelected) ? clHighlight : clWindow);
            canvas.Font.SetColor((state & gdSelected) && !(state & gdFixed) ? clHighlightText : clWindowText);
            TRect r2 = rect;
            canvas.FillRect(r2);
            canvas.TextRect(r2, rect.Left + 2, rect.Top + 2, Cells(c, r));
        }
    }
}
