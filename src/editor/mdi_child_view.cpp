// The ladder window's view: painting the visible rungs, the scroll bars, the cursor cell with its
// selection mark.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "editor/main_window.h"
#include "editor/mdi_child.h"
#include "elements/line_elements.h"
#include "elements/rung_element.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/rung_display.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/backend.h"
#include "platform/ui/ext_controls.h"
#include "plc/plc.h"

namespace {

// False when there is no main window or the ladder has no PLC, so callers can pass the result of
// GetPlc without checking it first.
bool IsMonitoringPlc(CPlc* plc)
{
    IMainWindow* frame = MainWindow();
    return frame && plc && frame->IsPlcMonitored(*plc);
}

// Vertical lines and the power rails run down several lines but hold no cell of their own: the
// cursor is never drawn to their top.
bool HoldsCells(const CRungElement& element)
{
    switch (element.GetCoilType()) {
    case 1035: case 1036: case 1037: return false;
    default: return true;
    }
}

} // namespace

// ---- painting ----------------------------------------------------------------------------------

CRung* TMDIChild::RungAt(int index) const
{
    // The range is tested before the index is narrowed to 16 bits; otherwise 65536 would wrap to 0
    // and return the first rung. Callers get null for an index outside the range or when no ladder
    // is loaded.
    return ladder_ && index >= 0 && index <= 0xFFFF ? ladder_->GetRung(static_cast<unsigned short>(index)) : nullptr;
}

// Pixels per scroll bar unit: a bar position times this gives a document offset. It is kept at 1
// or more because the scrolling code divides by it.
long TMDIChild::Fudge() const
{
    return ladder_ ? std::max<long>(1, ladder_->GetFudgeFactor()) : 1;
}

// Fits the vertical bar to the document: the maximum is the part of the height that the window
// cannot show. With a document of 1000 and a client height of 400 the maximum is 600; as 400 + 600
// equals 1000, the next call returns early, which keeps the call in every paint cheap.
void TMDIChild::UpdateVerticalRange()
{
    if (!ladder_)
        return;
    const int documentHeight = ladder_->GetDocumentSize().height;
    const int clientHeight = SbxLadder->ClientHeight();
    if (clientHeight + VertScrollBar->Max() == documentHeight)
        return;
    if (clientHeight < documentHeight) {
        // A position beyond the new end is pulled back: if the document shrinks to 700 with a
        // client height of 400, position 500 becomes 300.
        VertScrollBar->SetParams(std::min(VertScrollBar->Position(), documentHeight - clientHeight), 0,
                                 documentHeight - clientHeight);
        ShowScrollBar(VertScrollBar, true);
    } else {
        VertScrollBar->SetParams(std::min(VertScrollBar->Position(), 1), 0, 1);
        ShowScrollBar(VertScrollBar, false);
    }
}

void TMDIChild::ShowScrollBar(TScrollBar* bar, bool visible)
{
    // Stopping here when nothing changes matters, because the paint reaches this through the range
    // updates and would otherwise lay out the form each time.
    if (bar->Visible() == visible)
        return;
    bar->SetVisible(visible);
    // A bar that appears or goes while the form is laying out its controls (the scroll box's
    // resize runs inside that) is not placed by it; the next paint lays the form out again.
    layoutPending_ = true;
    AlignControls();
}

void TMDIChild::ShowScrollBarsFor(int documentWidth)
{
    const int clientWidth = SbxLadder->ClientWidth();
    if (clientWidth < documentWidth) {
        HorzScrollBar->SetParams(std::min(HorzScrollBar->Position(), documentWidth - clientWidth), 0,
                                 documentWidth - clientWidth);
        ShowScrollBar(HorzScrollBar, true);
    } else {
        ShowScrollBar(HorzScrollBar, false);
        // With the whole width in view the position returns to 0, so the left edge LadderScrolled
        // derives from it is 0 as well.
        HorzScrollBar->SetParams(0, 0, 1);
    }
}

// Both images get the same width because a rung is drawn with the canvases of both in one call.
void TMDIChild::WidenToDocument(int width)
{
    ImgLadder->SetWidth(width);
    ImgMonitor->SetWidth(ImgLadder->Width());
    ShowScrollBarsFor(ImgLadder->Width());
}

void TMDIChild::LadderScrolled()
{
    // Horizontal scrolling moves the paint boxes; vertical scrolling is the paint's offset.
    const int left = -HorzScrollBar->Position();
    // At position 120 both images stand at -120. A purely vertical scroll leaves them where they
    // are and only needs the repaint below.
    if (ImgLadder->Left() != left) {
        ImgLadder->SetLeft(left);
        ImgMonitor->SetLeft(left);
    }
    InvalidateLadder();
}

// Paints in a fixed order: finish a pending layout, refresh the scroll range, derive the pixel
// offset from the bar, clear the background, then find the first rung in view and draw downwards
// until one starts below the band. The range comes before the offset because refreshing it can
// move the bar.
void TMDIChild::ImgLadderPaint()
{
    TCanvas* canvas = ImgLadder->Canvas();
    if (!canvas || !ladder_ || ladder_->GetItemsInContainer() == 0)
        return;
    if (layoutPending_) {
        // Cleared before aligning, not after: the alignment can show or hide a bar and set the
        // flag again, and that request must survive until the next paint.
        layoutPending_ = false;
        AlignControls();
    }
    CLadder& ladder = *ladder_;
    CRungParameters* parameters = ladder.GetLadderParameters();
    CPlc* plc = ladder.GetPlc();
    const bool monitoring = IsMonitoringPlc(plc);

    UpdateVerticalRange();
    const long offset = static_cast<long>(ladder.GetFudgeFactor()) * VertScrollBar->Position();
    // The monitor list depends on what is in view, so it is rebuilt when the offset differs from
    // that of the last paint. The comparison has to come before paintedOffset_ is overwritten.
    if (offset != paintedOffset_ && monitoring)
        BuildMonitorList();
    paintedOffset_ = offset;
    const long bandEnd = offset + parameters->GetClientSize().y;

    // The part of the image that shows, cleared to the window colour.
    const int left = HorzScrollBar->Visible() ? HorzScrollBar->Position() : 0;
    canvas->Font = *parameters->GetFont();
    canvas->Brush.SetStyle(bsSolid);
    canvas->Brush.SetColor(clWindow);
    canvas->FillRect(TRect(left, 0, left + SbxLadder->ClientWidth(), ImgLadder->Height()));

    const int count = ladder.GetItemsInContainer();
    const int protectedRungs = ladder.GetPartProtectRung();
    const int coilWidth = parameters->GetCoilWidth();
    const int lineWidth = parameters->GetLineWidth();
    // What the window shows of the image: only that is drawn of each rung in view.
    const TRect visible(left, 0, left + SbxLadder->ClientWidth(),
                        std::max(SbxLadder->ClientHeight(), parameters->GetClientSize().y));
    // The protected part of a program is not shown. A rung ends where the next begins; the first
    // rung in view is looked up among the rungs laid one below the other, not walked to.
    auto bottomOf = [&ladder, count](int i) -> long {
        // The last rung has no successor to mark its end, so its own height is measured instead.
        const CRung* rung = ladder.ItemAt(i);
        return i + 1 < count ? ladder.ItemAt(i + 1)->GetStartPixel() : rung->GetStartPixel() + GetRungSizeInPixels(*rung);
    };
    int first = std::max(0, protectedRungs);
    // Binary search for the first rung whose bottom is not above the offset; step counts the
    // candidates left from first on. With eight rungs of 100 pixels and offset 250, the probes at
    // rungs 4 and 2 (bottoms 500 and 300) shrink step to 2, then rung 1 (bottom 200) moves first
    // to 2. It relies on start pixels rising with the index, so they must be recalculated after
    // rungs change.
    for (int step = std::max(1, count - first); step > 0 && first < count;) {
        const int half = step / 2;
        if (bottomOf(first + half) < offset) {
            first += half + 1;
            step -= half + 1;
        } else {
            step = half;
        }
    }
    long bottom = 0;
    for (int i = first; i < count; ++i) {
        CRung* rung = ladder.ItemAt(i);
        // Each later rung starts at the bottom just computed for the one before it, so only the
        // first needs its start pixel read here.
        const long top = i == first ? rung->GetStartPixel() : bottom;
        bottom = bottomOf(i);
        if (bottom < offset)
            continue;
        if (top > bandEnd)
            break;
        // Numbering restarts for each rung, so what is drawn in one does not depend on which rungs
        // were painted before it.
        CContinueNextLine::ResetNumbering(0);
        // The width reaches one cell past the column of the right rail: with a column step of 20,
        // the rail at column 10, coils of 60 and lines of 1, it is 20 + 11 * 61 = 691.
        const int width = static_cast<int16_t>(parameters->GetColumnStep().x +
                                               (rung->GetRightPowerRailPos().x + 1) * (coilWidth + lineWidth));
        // The document only grows here, as wider rungs come into view; its height is kept.
        if (ladder.GetDocumentSize().width < width) {
            ladder.SetDocumentSize(TWinSize(width, ladder.GetDocumentSize().height));
            WidenToDocument(ladder.GetDocumentSize().width);
        }
        // The images stay at the top because the offset passed to DisplayRung already does the
        // vertical scrolling; a moved image would shift the rungs twice.
        if (ImgLadder->Top() != 0) {
            ImgLadder->SetTop(0);
            ImgMonitor->SetTop(0);
        }
        DisplayRung(*rung, canvas, ImgMonitor->Canvas(), ladder.GetSymbolTable(), offset, monitoring, plc, &visible);
    }
    PaintRubberBand(*canvas, offset);
    lastVertPosition_ = VertScrollBar->Position();
    lastHorzPosition_ = HorzScrollBar->Position();
}

// Pulls the view back when it reaches past the end of the document: with height 900, client height
// 400 and position 600 the position becomes 500, or 0 if the document fits in the window.
void TMDIChild::ClampVerticalScroll()
{
    if (!ladder_)
        return;
    const int height = ladder_->GetDocumentSize().height;
    const int client = SbxLadder->ClientHeight();
    if (height >= client + VertScrollBar->Position())
        return;
    VertScrollBar->SetPosition(client < height ? height - client : 0);
}

void TMDIChild::InvalidateLadder()
{
    ImgLadder->Invalidate();
}

void TMDIChild::InvalidateCurrentLadder()
{
    if (ladder_ && ladder_->GetCurrentRung())
        InvalidateLadder();
}

// ---- cursor and selection ----------------------------------------------------------------------

void TMDIChild::ReselectCursorCell()
{
    if (ladder_ && ladder_->GetCurrentRung())
        SelectCell(ladder_->GetCurrentRungIndex(), ladder_->GetCurrentInPos());
}

int TMDIChild::FirstOpenRung() const
{
    // The number of protected rungs is also the index of the first open one, since the protected
    // part starts at rung 0.
    return ladder_ ? std::max(0, ladder_->GetPartProtectRung()) : 0;
}

bool TMDIChild::IsCurrentRungProtected() const
{
    return ladder_ && ladder_->GetCurrentRungIndex() < ladder_->GetPartProtectRung();
}

void TMDIChild::SetCursorPosition(int rungIndex, bool reset, TWinPoint cell)
{
    // The protected rungs are hidden and cannot be reached until the protection is lifted.
    if (ladder_ && FirstOpenRung() < ladder_->GetItemsInContainer())
        rungIndex = std::max(rungIndex, FirstOpenRung());
    // The index is clamped before narrowing so that it cannot wrap to another rung. If
    // SetCurrentRung refuses it, the cell, the panel and the selection are left alone.
    if (!ladder_ || !ladder_->SetCurrentRung(static_cast<unsigned short>(std::clamp(rungIndex, 0, 0xFFFF))))
        return;
    CRung* rung = ladder_->GetCurrentRung();
    if (!rung)
        return;
    if (cell.x >= rung->GetLadderColumns())
        cell.x = rung->GetLadderColumns() - 1;
    if (cell.y >= rung->GetLadderLines())
        cell.y = rung->GetLadderLines() - 1;
    // The lower limit comes after the upper one, so a rung without columns or lines, which gives
    // -1 above, still ends at cell 0.
    cell.x = std::max(cell.x, 0);
    cell.y = std::max(cell.y, 0);
    ladder_->SetCurrentInPos(cell);
    UpdatePositionPanel();

    const int current = ladder_->GetCurrentRungIndex();
    // The selection can only be stretched within the rung it began in. In any other case the old
    // anchor does not apply, and the selection starts again at this cell.
    if (reset || selectionKind_ != 0 || firstSelectedRung_ != current) {
        SelectCell(current, cell);
        return;
    }
    // The anchor stays where the selection began and only the opposite corner follows the cursor.
    selectionCorner_ = cell;
    rung->SetIsRungPartSelected(true, selectionAnchor_, selectionCorner_);
}

void TMDIChild::SetCursorInCurrentRung(bool reset, TWinPoint cell)
{
    if (ladder_)
        SetCursorPosition(ladder_->GetCurrentRungIndex(), reset, cell);
}

void TMDIChild::MoveCursorToPosition(int rungIndex, TWinPoint cell)
{
    if (!ladder_ || ladder_->GetItemsInContainer() == 0)
        return;
    const int count = ladder_->GetItemsInContainer();
    rungIndex = std::clamp(rungIndex, 0, count - 1);
    const CRungParameters* parameters = ladder_->GetLadderParameters();
    const long fudge = Fudge();
    const int clientHeight = parameters->GetClientSize().y;
    // The old rung and line are read before SetCursorPosition overwrites them; they decide below
    // whether the move counts as forward or backward.
    const int currentRung = ladder_->GetCurrentRungIndex();
    const int currentLine = ladder_->GetCurrentInPos().y;
    UpdateVerticalRange();

    SetCursorPosition(rungIndex, true, cell);
    CRung* rung = ladder_->GetCurrentRung();
    if (!rung)
        return;
    // The cell may have been clamped to the rung, so scrolling works from where the cursor really
    // landed.
    const TWinPoint placed = ladder_->GetCurrentInPos();
    const bool forward = rungIndex > currentRung || (rungIndex == currentRung && cell.y > currentLine);
    if (forward) {
        // Going forward, the line is set against the bottom of the window: a bottom of 1000 with
        // client height 400 and fudge 2 gives position 300.
        const long bottom = TopOfCoil(*rung, placed) + parameters->GetLadderLineHeight();
        if (bottom > clientHeight)
            VertScrollBar->SetPosition(static_cast<int>((std::labs(bottom) - clientHeight) / fudge));
    } else {
        const long topOfCoil = TopOfCoil(*rung, placed);
        // On the first line of a rung the view goes to the start of the rung, not just to the top
        // of the cell.
        const long top = placed.y == 0 ? rung->GetStartPixel() : topOfCoil;
        if (topOfCoil < VertScrollBar->Position() * fudge)
            VertScrollBar->SetPosition(static_cast<int>(top / fudge));
    }
    // The rules above leave the cell out of view when the view was scrolled away from the old
    // cursor (a cell below the view reached backwards, or one above it reached forwards); the
    // cursor is then brought into view all the same.
    const long cellTop = TopOfCoil(*rung, placed);
    const long cellBottom = cellTop + parameters->GetLadderLineHeight();
    // Read again because the rules above may have moved the bar.
    const long view = VertScrollBar->Position() * fudge;
    if (cellBottom > view + clientHeight)
        VertScrollBar->SetPosition(static_cast<int>(std::max(0L, cellBottom - clientHeight) / fudge));
    else if (cellTop < view)
        VertScrollBar->SetPosition(static_cast<int>((placed.y == 0 ? rung->GetStartPixel() : cellTop) / fudge));
    SetCursorInCurrentRung(true, ladder_->GetCurrentInPos());
    InvalidateLadder();
}

// Puts the cursor on the origin of the element covering the cell: first its column, then, for
// elements of several cells, its line too. For an element at (2,1) that is 2 wide and 3 high, cell
// (3,2) becomes (2,1).
void TMDIChild::PlaceCursorAtCell(int rungIndex, TWinPoint cell)
{
    if (!ladder_)
        return;
    CRung* rung = RungAt(rungIndex);
    if (rung) {
        // (A wire of many cells is the wire of its pieces: the cursor stays on its cell.)
        if (CRungElement* element = rung->FindElementCovering(cell); element && !CRungElementList::IsWire(*element))
            cell.x = element->GetInPos(0).x;
    }
    ScrollColumnIntoViewLeft(cell.x);
    if (rung) {
        for (int i = 0; i < rung->GetItemsInContainer(); ++i) {
            const CRungElement* element = (*rung)[i];
            if (!HoldsCells(*element) || CRungElementList::IsWire(*element))
                continue;
            const TWinPoint in = element->GetInPos(0);
            const TWinSize size = element->Size();
            // An element whose origin is already the cell is passed over, as there is nothing to
            // move.
            if ((size.width > 1 || size.height > 1) && in.x <= cell.x && in.y <= cell.y &&
                cell.x < in.x + size.width && cell.y < in.y + size.height && (in.x != cell.x || in.y != cell.y)) {
                cell = in;
                break;
            }
        }
    }
    SetCursorPosition(rungIndex, true, cell);
}

void TMDIChild::ScrollCellIntoViewBelow(int rungIndex, TWinPoint cell)
{
    CRung* rung = RungAt(rungIndex);
    if (!rung)
        return;
    const CRungParameters* parameters = ladder_->GetLadderParameters();
    const long fudge = Fudge();
    const int clientHeight = parameters->GetClientSize().y;
    const long top = TopOfCoil(*rung, cell);
    const long bottom = top + parameters->GetLadderLineHeight();
    const long view = VertScrollBar->Position() * fudge;
    if (top < view || view + clientHeight < bottom) {
        const int position = static_cast<int>((std::labs(bottom) - clientHeight) / fudge);
        // The wanted position can lie past the present maximum, so the range is extended first to
        // contain it.
        if (position > VertScrollBar->Max())
            VertScrollBar->SetParams(VertScrollBar->Position(), VertScrollBar->Min(), position);
        VertScrollBar->SetPosition(position);
        InvalidateLadder();
    }
}

void TMDIChild::ScrollCellIntoViewAbove(int rungIndex, TWinPoint cell)
{
    CRung* rung = RungAt(rungIndex);
    if (!rung)
        return;
    const CRungParameters* parameters = ladder_->GetLadderParameters();
    const long fudge = Fudge();
    const long top = cell.y == 0 ? rung->GetStartPixel() : TopOfCoil(*rung, cell);
    const long bottom = top + parameters->GetLadderLineHeight();
    const long view = VertScrollBar->Position() * fudge;
    if (top < view || view + parameters->GetClientSize().y < bottom)
        VertScrollBar->SetPosition(static_cast<int>(std::labs(top / fudge)));
}

void TMDIChild::ScrollColumnIntoViewRight(int column)
{
    if (!ladder_)
        return;
    const int coilWidth = ladder_->GetLadderParameters()->GetCoilWidth();
    const int clientWidth = ladder_->GetLadderParameters()->GetClientSize().x;
    // Room is kept for one coil width beyond the column: column 9 with coils of 60 needs 660
    // pixels, so a client width of 500 at position 0 scrolls to 160. The view only ever moves
    // right here.
    const int right = coilWidth * (column + 2);
    if (right - HorzScrollBar->Position() > clientWidth)
        HorzScrollBar->SetPosition(right - clientWidth);
}

void TMDIChild::ScrollColumnIntoViewLeft(int column)
{
    if (!ladder_)
        return;
    const int left = ladder_->GetLadderParameters()->GetCoilWidth() * (column + 1);
    // Moves only to the left: for column 3 with coils of 60 the limit is 240, so position 300
    // becomes 240 while 100 stays.
    if (HorzScrollBar->Position() >= left)
        HorzScrollBar->SetPosition(left);
}

void TMDIChild::ScrollHorizontally(int code, int value)
{
    if (!ladder_)
        return;
    const int position = HorzScrollBar->Position();
    const int coilWidth = ladder_->GetLadderParameters()->GetCoilWidth();
    const int clientWidth = ladder_->GetLadderParameters()->GetClientSize().x;
    int next = position;
    // Codes 0 and 1 step by a coil width, 2 and 3 by a window width, 4 takes the given value and 6
    // returns to the start. Other codes leave the position as it is, and the test below then ends
    // the call without a repaint.
    switch (code) {
    case 0: next = std::max(position - coilWidth, 0); break;
    case 1: next = position + coilWidth; break;
    case 2: next = std::max(position - clientWidth, 0); break;
    case 3: next = position + clientWidth; break;
    case 4: next = value; break;
    case 6: next = 0; break;
    default: break;
    }
    if (next == position)
        return;
    HorzScrollBar->SetPosition(next);
    UpdatePositionPanel();
    InvalidateLadder();
}

void TMDIChild::ScrollVertically(int code, int value)
{
    CPlc* plc = GetPlc();
    if (!ladder_ || !plc)
        return;
    const int position = VertScrollBar->Position();
    const long fudge = Fudge();
    // A page is the window height in bar units: 600 pixels at fudge 2 make 300. The steps of 50
    // below are bar units too, so they cover 50 times the fudge factor in pixels.
    const int page = static_cast<int>(std::labs(ladder_->GetLadderParameters()->GetClientSize().y / fudge));
    int next = position;
    switch (code) {
    case 0: next = std::max(position - 50, 0); break;
    case 1: next = position + 50; break;
    case 2: next = std::max(position - page, 0); break;
    case 3: next = position + page; break;
    case 4: next = value; break;
    default: break;
    }
    if (next == position)
        return;
    // The range is brought up to date before the new position is set against it.
    UpdateVerticalRange();
    VertScrollBar->SetPosition(next);
    if (IsMonitoringPlc(plc))
        EvUpdateMonitorList();
    InvalidateLadder();
}

void TMDIChild::UpdatePositionPanel()
{
    if (!ladder_ || !ladder_->GetCurrentRung())
        return;
    const TWinPoint cell = ladder_->GetCurrentInPos();
    // Rungs are shown counting from 1, while line and column keep their zero-based values; the
    // line is passed before the column.
    SetRungInfoPanel(ladder_->GetCurrentRungIndex() + 1, cell.y, cell.x);
}

void TMDIChild::UpdatePlcStatusPanels()
{
    CPlc* plc = GetPlc();
    if (!plc)
        return;
    SetPlcNamePanel(plc->GetPlcName());
    SetComPortPanel(plc->GetComPort());
    SetDeviceNumberPanel(static_cast<unsigned char>(plc->GetDeviceNumber()));
    UpdatePositionPanel();
}

// The smallest useful window for a given width: wide enough for the column step and three cells,
// high enough for the bars and one ladder line.
TSize TMDIChild::UsableSize(int width) const
{
    // A window left without a document shows nothing to make room for.
    if (!ladder_ || !ladder_->GetLadderParameters())
        return TSize(0, 0);
    const CRungParameters& p = *ladder_->GetLadderParameters();
    const TSize frame = UiBackend().MdiChildFrame();
    const int cell = p.GetCoilWidth() + p.GetLineWidth();
    // With a frame of 16, a column step of 20, cells of 61 and a scroll bar of 17 this gives 16 +
    // 20 + 183 + 17 = 236.
    const int least = frame.cx + p.GetColumnStep().x + 3 * cell + VertScrollBar->Width();
    // The instruction bars wrap into more rows the narrower the window is.
    const int client = std::max(width, least) - frame.cx;
    int bars = 0;
    // The instruction bars count only while SpeedBar itself is visible, whatever their own state.
    if (SpeedBar->Visible()) {
        for (const TToolBar* bar : {AdvancedInstruction, BasicInstruction})
            if (bar->Visible())
                bars += bar->HeightAt(client);
    }
    const int status = StatusBar->Visible() ? StatusBar->Height() : 0;
    // The horizontal bar is counted even while hidden, so there is still room for a whole ladder
    // line when it appears.
    return TSize(least, frame.cy + bars + status + HorzScrollBar->Height() + p.GetLadderLineHeight());
}
