// The mouse on the ladder image: where a press falls (rung and grid cell), what a click, a drag,
// a right click and a double click do with each tool, and the rubber band of the line tool.
#include <algorithm>
#include <typeinfo>

#include "editor/main_window.h"
#include "dialogs/edit/enter_coil.h"
#include "editor/mdi_child.h"
#include "editor/tool_table.h"
#include "elements/line_elements.h"
#include "elements/rung_element.h"
#include "foundation/format.h"
#include "foundation/frame_status.h"
#include "foundation/rung_parameters.h"
#include "elements/element_registry.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/rung_display.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/menus.h"
#include "plc/plc.h"

namespace {

constexpr int kMdiChildMouseHorizontalLine = 1016, kMdiChildMouseVerticalLine = 1035;

bool IsCounterOrShift(int coilType)
{
    return coilType == 1023 || coilType == 1024 || coilType == 1025 || coilType == 1033 || coilType == 1034;
}

} // namespace

bool TMDIChild::MayEdit() const
{
    return ladder_ && ladder_->CanEdit() && ladder_->GetCurrentRung() && ladder_->GetPlc() && !IsCurrentRungProtected();
}

// ---- geometry ----------------------------------------------------------------------------------

TWinPoint TMDIChild::DocumentPointOfMouse(int x, int y) const
{
    // The image moves left as the view scrolls sideways, so x is already a document x; the rungs
    // are drawn shifted up by the vertical scroll position.
    return TWinPoint(x, static_cast<int>(y + Fudge() * VertScrollBar->Position()));
}

TWinPoint TMDIChild::GridPointAtPixel(int rungIndex, TWinPoint point, bool clamp) const
{
    if (!ladder_ || !RungAt(rungIndex))
        return TWinPoint(0, 0);
    // Columns as the elements are drawn, the same rule the painting uses.
    return ladder_->LogicalPosAtClientPixel(TWinPoint(std::max(point.x, 0), point.y), 0,
                                            static_cast<unsigned short>(rungIndex), clamp);
}

TWinPoint TMDIChild::GridPointAtPixel(TWinPoint point) const
{
    if (!ladder_ || ladder_->GetItemsInContainer() == 0)
        return TWinPoint(0, 0);
    return GridPointAtPixel(ladder_->FindRungAtClientPixel(point, 0), point, true);
}

TWinPoint TMDIChild::PixelOfGridPoint(int column, int line) const
{
    CRung* rung = ladder_ ? ladder_->GetCurrentRung() : nullptr;
    if (!rung)
        return TWinPoint(0, 0);
    const CRungParameters* p = ladder_->GetLadderParameters();
    const int step = p->GetCoilWidth() + p->GetLineWidth();
    const int x = p->GetColumnStep().x - 1 + p->GetLineWidth() + column * step;
    const long y = rung->GetStartPixel() + OffsetToLadderArea(*rung) + static_cast<long>(line) * p->GetLadderLineHeight() +
                   static_cast<long>(p->GetCharacterHeight() * p->GetCommentLines() + p->GetCoilHeight() / 2);
    return TWinPoint(x, static_cast<int>(y));
}

// ---- pressing ----------------------------------------------------------------------------------

void TMDIChild::ImgLadderMouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    const CRung::TWarnWhenDone toldLast;
    // What the click places or edits may tell the user with a box: the window and its document
    // stay until the click is done.
    const TCommandScope scope(*this);
    if (doubleClickPending_) {
        // The press the platform sends after a double click.
        doubleClickPending_ = false;
        return;
    }
    const TWinPoint point = DocumentPointOfMouse(x, y);
    lastMouseDown_ = point;
    if (button == mbLeft) {
        LeftMouseDownAt(point, shift);
        return;
    }
    if (!MayEdit())
        return;
    currentTool_ = 0;
    ImgLadder->SetCursor(crArrow);
    // A right click outside the selection first moves the cursor and the selection there.
    if (!IsPointInSelection(point)) {
        LeftMouseDownAt(point, shift);
        buttonPressed_ = false;
    }
    CPlc* plc = ladder_->GetPlc();
    TPopupMenu* popup = InMonitorMode() ? PopMonitorMenu : GetPopupMenuForId(plc->GetRightMouseMenuId());
    SetPopupMenu(popup);
}

void TMDIChild::LeftMouseDownAt(TWinPoint point, TShiftState shift)
{
    if (!ladder_ || !ladder_->CanEdit() || ladder_->GetItemsInContainer() == 0)
        return;
    SetFrameStatusText("");
    const int rungBefore = ladder_->GetCurrentRungIndex();
    const int rungIndex = ladder_->FindRungAtClientPixel(point, 0);
    ladder_->SetCurrentRung(static_cast<unsigned short>(rungIndex));
    CRung* rung = ladder_->GetCurrentRung();
    if (!rung)
        return;
    // The clicked rung's own width decides what lies right of its last cell.
    const int columns = rung->GetLadderColumns();
    TWinPoint cell = GridPointAtPixel(rungIndex, point, true);
    const bool rightOfLastCell = cell.x >= columns;
    cell.x = std::max(0, std::min(cell.x, columns - 1));

    if (InMonitorMode()) {
        ladder_->SetCurrentInPos(cell);
        UpdatePositionPanel();
        SelectCell(rungIndex, cell);
        return;
    }

    const CRungParameters* p = ladder_->GetLadderParameters();
    const bool inMargin = point.x < p->GetColumnStep().x - 1 + p->GetLineWidth();
    // Below the last line of the last rung lies no cell: a press there must not land on the
    // rung's last line (and overwrite what is there). It selects nothing; a tool only beeps.
    if (!inMargin && GridPointAtPixel(rungIndex, point, false).y >= rung->GetLadderLines()) {
        // The cursor stays in its own rung: its cell may lie outside this one.
        ladder_->SetCurrentRung(static_cast<unsigned short>(rungBefore));
        ClearSelection();
        if (currentTool_ != 0 && currentTool_ != kEraseTool)
            Application()->Beep();
        InvalidateLadder();
        return;
    }
    if (inMargin) {
        if (shift & ssShift)
            ExtendRungSelection(rung);
        else
            SelectRung(rung);
    } else if (shift & ssShift) {
        ExtendCellSelection(rungIndex, cell);
    } else {
        SelectCell(rungIndex, cell);
    }

    if (currentTool_ == kLineDrawTool) {
        ladder_->SetCurrentInPos(cell);
        PushRungUndo(ukLineDraw, rungIndex, cell, *rung);
        lineDrawing_ = true;
        lineStart_ = lineEnd_ = PixelOfGridPoint(cell.x, cell.y);
        InvalidateLadder();
        return;
    }
    buttonPressed_ = true;

    if (rightOfLastCell) {
        if (currentTool_ != 0) {
            // Nothing is placed; the cursor goes with the selection to the line's last cell.
            ladder_->SetCurrentInPos(cell);
            Application()->Beep();
            return;
        }
        ScrollColumnIntoViewLeft(columns - 1);
        PlaceCursorAtCell(rungIndex, cell);
        return;
    }

    ladder_->SetCurrentInPos(cell);
    if (cell.x == 0) {
        // A press in column 0 beside a tall element of column 1 goes below it.
        for (int line = cell.y - 1; line >= 0; --line) {
            const CRungElement* e = rung->FindElementCovering(TWinPoint(1, line));
            if (!e)
                continue;
            if (e->Size().height > 1 && !e->IsTimerEquivalent()) {
                const int below = e->GetInPos(0).y + e->Size().height;
                cell = below >= rung->GetLadderLines() ? e->GetInPos(0) : TWinPoint(0, below);
                ladder_->SetCurrentInPos(cell);
                SetCursorInCurrentRung(true, cell);
            }
            break;
        }
    }
    UpdatePositionPanel();

    if (currentTool_ == 0 || currentTool_ == kEraseTool)
        return;
    // An instruction tool places one element and is gone.
    if (const int coilType = ToolCoilType(currentTool_, ladder_->GetPlc()))
        InsertElementByCoilType(coilType, true, 0);
    currentTool_ = 0;
    ImgLadder->SetCursor(crArrow);
    buttonPressed_ = false;
}

// ---- dragging ----------------------------------------------------------------------------------

void TMDIChild::ImgLadderMouseMove(TShiftState, int x, int y)
{
    const CRung::TWarnWhenDone toldLast;
    const TWinPoint point = DocumentPointOfMouse(x, y);
    const bool drawing = (currentTool_ == kLineDrawTool || currentTool_ == kEraseTool) && lineDrawing_;
    if ((!drawing && !buttonPressed_) || !ladder_ || !ladder_->CanEdit() || !ladder_->GetCurrentRung())
        return;
    SetFrameStatusText("");
    CRung* rung = ladder_->GetCurrentRung();
    const int rungIndex = ladder_->GetCurrentRungIndex();
    TWinPoint cell = GridPointAtPixel(rungIndex, point, false);
    cell.x = std::min<int>(cell.x, rung->GetLadderColumns());

    if (lineDrawing_) {
        const TWinPoint pixel = PixelOfGridPoint(cell.x, cell.y);
        if (pixel == lineEnd_)
            return;
        lineEnd_ = pixel;
        // The rung grows while the drag goes below it.
        if (cell.y >= rung->GetLadderLines()) {
            rung->SetLadderLines(static_cast<unsigned short>(cell.y + 1));
            ladder_->RecalculateRungStartPixels();
            lineEnd_ = PixelOfGridPoint(cell.x, cell.y);
        }
        InvalidateLadder();
        SetRungInfoPanel(rungIndex, static_cast<int>(rung->GetStartLineNumber()) + cell.y, cell.x + 1);
        return;
    }
    if (selectionKind_ == 1) {
        const int over = ladder_->FindRungAtClientPixel(point, 0);
        if (over != rungIndex) {
            ladder_->SetCurrentRung(static_cast<unsigned short>(over));
            // The cursor goes into a cell of that rung, the selection stays as the drag makes it.
            if (const CRung* now = ladder_->GetCurrentRung()) {
                const TWinPoint c = ladder_->GetCurrentInPos();
                ladder_->SetCurrentInPos(TWinPoint(std::clamp(c.x, 0, std::max(0, now->GetLadderColumns() - 1)),
                                                   std::clamp(c.y, 0, std::max(0, now->GetLadderLines() - 1))));
            }
            ExtendRungSelection(RungAt(over));
        }
        return;
    }
    if (cell != selectionAnchor_ && cell != selectionCorner_ && cell.y < rung->GetLadderLines() &&
        cell.x < rung->GetLadderColumns())
        ExtendCellSelection(rungIndex, cell);
}

// ---- releasing ---------------------------------------------------------------------------------

void TMDIChild::ImgLadderMouseUp(TMouseButton, TShiftState, int x, int y)
{
    const CRung::TWarnWhenDone toldLast;
    const TWinPoint point = DocumentPointOfMouse(x, y);
    if (currentTool_ == kEraseTool && !lineDrawing_ && buttonPressed_) {
        buttonPressed_ = false;
        EraseSelectedLines();
        return;
    }
    if (!((currentTool_ == kLineDrawTool && lineDrawing_) || buttonPressed_))
        return;
    if (!MayEdit()) {
        buttonPressed_ = false;
        return;
    }
    SetFrameStatusText("");
    if (lineDrawing_)
        EndLineDrawing(point);
    else
        buttonPressed_ = false;
}

void TMDIChild::EraseSelectedLines()
{
    CRung* rung = ladder_ ? ladder_->GetCurrentRung() : nullptr;
    if (!rung || selectionKind_ != 0 || firstSelectedRung_ != ladder_->GetCurrentRungIndex())
        return;
    const TWinPoint a = GetSelectionOrigin();
    const TWinPoint b(std::max(selectionAnchor_.x, selectionCorner_.x), std::max(selectionAnchor_.y, selectionCorner_.y));
    const bool oneLine = a.y == b.y, oneColumn = a.x == b.x;
    if (!oneLine && !oneColumn)
        return;   // a drag over several lines and columns erases nothing
    const auto erased = [&](const CRungElement& e) {
        const TWinPoint in = e.GetInPos(0);
        if (oneLine && e.GetCoilType() == kMdiChildMouseHorizontalLine) {
            const int bottom = in.y + std::max(1, e.Size().height);
            return in.x <= b.x && e.GetOutPos().x > a.x && in.y <= b.y && bottom > a.y;
        }
        if (!oneLine && e.GetCoilType() == kMdiChildMouseVerticalLine)
            return a.x <= in.x && in.x <= b.x && a.y <= in.y && in.y <= b.y;
        return false;
    };
    // (A vertical line of many lines may reach into the column's cells from above.)
    const auto reaches = [&](const CRungElement& e) {
        const TWinPoint in = e.GetInPos(0);
        if (!oneLine && e.GetCoilType() == kMdiChildMouseVerticalLine)
            return a.x <= in.x && in.x <= b.x && in.y <= b.y && e.GetOutPos().y > a.y;
        return erased(e);
    };
    bool any = false;
    for (int i = 0; i < rung->GetItemsInContainer() && !any; ++i)
        any = reaches(*(*rung)[i]);
    if (any) {
        ladder_->SetDirty(true);
        rung->SetChanged(true);
        PushRungUndo(ukCoilArrayDelete, ladder_->GetCurrentRungIndex(), a, *rung);
        // Of a line of many cells (or lines), the pieces dragged over go and the rest stays.
        if (oneLine)
            rung->CutLinesAt({a, TWinPoint(b.x + 1, a.y)}, {});
        else
            rung->CutLinesAt({}, {a, TWinPoint(a.x, b.y + 1)});
        rung->DetachWhere(erased);
    }
    SelectCell(ladder_->GetCurrentRungIndex(), ladder_->GetCurrentInPos());
    InvalidateLadder();
}

void TMDIChild::EndLineDrawing(TWinPoint point)
{
    lineDrawing_ = false;
    InvalidateLadder();
    CRung* rung = ladder_->GetCurrentRung();
    const int rungIndex = ladder_->GetCurrentRungIndex();
    const TWinPoint start = GridPointAtPixel(rungIndex, lineStart_, true);
    TWinPoint end = GridPointAtPixel(rungIndex, point, true);
    end.x = std::min<int>(end.x, rung->GetLadderColumns());
    int added = 0;
    const auto add = [&](int coilType, TWinPoint at) {
        std::unique_ptr<CRungElement> line = MakeRungElement(coilType, at);
        if (line && ladder_->AddRungElement(std::move(line), true))
            ++added;
    };
    // Horizontal along the start line, then vertical down (or up) the end column. Down the right
    // rail the rail itself is the line: one laid there would be dropped by the ladder file.
    for (int column = std::max(0, std::min(start.x, end.x)); column < std::max(start.x, end.x); ++column)
        add(kMdiChildMouseHorizontalLine, TWinPoint(column, start.y));
    for (int line = std::max(0, std::min(start.y, end.y)); line < std::max(start.y, end.y); ++line)
        if (end.x < rung->GetLadderColumns())
            add(kMdiChildMouseVerticalLine, TWinPoint(end.x, line));
    if (added == 0) {
        // Nothing drawn: the record of the drag's start goes, and the rung keeps its size.
        if (CUndoItem* item = undoList_.Newest(); item && item->kind == ukLineDraw) {
            if (item->HoldsRung() && item->lines != rung->GetLadderLines()) {
                rung->SetLadderLines(item->lines);
                ladder_->RecalculateRungStartPixels();
            }
            undoList_.DropNewest();
        }
    }
    SetCursorPosition(rungIndex, true, end);
    InvalidateLadder();
}

void TMDIChild::PaintRubberBand(TCanvas& canvas, long offset) const
{
    if (!lineDrawing_)
        return;
    canvas.Pen.SetColor(clBlack);
    canvas.Pen.SetStyle(psDot);
    const int sy = static_cast<int>(lineStart_.y - offset), ey = static_cast<int>(lineEnd_.y - offset);
    canvas.MoveTo(lineStart_.x, sy);
    canvas.LineTo(lineEnd_.x, sy);
    canvas.LineTo(lineEnd_.x, ey);
    canvas.Pen.SetStyle(psSolid);
}

// ---- double click ------------------------------------------------------------------------------

void TMDIChild::ImgLadderDblClick()
{
    const CRung::TWarnWhenDone toldLast;
    // What the click places or edits may tell the user with a box: the window and its document
    // stay until the click is done.
    const TCommandScope scope(*this);
    doubleClickPending_ = true;
    const TWinPoint point = lastMouseDown_;
    if (!MayEdit())
        return;
    SetFrameStatusText("");
    if (InMonitorMode())
        return;
    const int rungIndex = ladder_->FindRungAtClientPixel(point, 0);
    ladder_->SetCurrentRung(static_cast<unsigned short>(rungIndex));
    CRung* rung = ladder_->GetCurrentRung();
    if (!rung)
        return;
    if (point.y < rung->GetStartPixel() + OffsetToLadderArea(*rung)) {
        // On the rung's comment: the comment editor.
        if (IMainWindow* frame = MainWindow())
            if (TAction* comment = frame->Form()->Find<TAction>("EditRungComment"))
                comment->Execute();
        return;
    }
    TWinPoint cell = GridPointAtPixel(rungIndex, point, true);
    if (ladder_->GetLadderParameters()->GetRprFixed() && cell.x >= rung->GetLadderColumns())
        cell.x = rung->GetLadderColumns() - 1;
    if (cell.x == 0) {
        // Column 0 beside a tall element of column 1 (other than a counter or shift register)
        // belongs to that element: nothing to edit there.
        for (int line = cell.y; line >= 1; --line) {
            const CRungElement* e = rung->FindElementCovering(TWinPoint(1, line));
            if (e && cell.y - e->GetInPos(0).y < e->Size().height) {
                if (e->Size().height > 1 && !IsCounterOrShift(e->GetCoilType()))
                    return;
                break;
            }
        }
    }
    SetCursorInCurrentRung(true, cell);
    const CRungElement* element = rung->FindElementCovering(ladder_->GetCurrentInPos());
    if (element && typeid(*element) == typeid(CHorizontalLine)) {
        // On a plain line: the instruction is asked for by name, as if "A" had been typed.
        const TCommandScope scope(*this);
        int coilType = 0;
        if (ChooseInstructionByName(this, ladder_.get(), 'A', coilType) && coilType > 0 && !Gone())
            InsertElementByCoilType(coilType, true, 0);
        return;
    }
    EditEditCoilExecute();
}
