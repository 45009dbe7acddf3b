// The selection of a ladder window (a rectangle of cells in one rung, or a range of whole rungs),
// and Cut, Copy, Paste and Delete of it through the main window's copy buffer.
#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "editor/main_window.h"
#include "editor/copy_buffer.h"
#include "editor/mdi_child.h"
#include "editor/part_names.h"
#include "elements/rung_element.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "foundation/rung_parameters.h"
#include "elements/element_registry.h"
#include "ladder/drawn_area.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "platform/system/message_box.h"
#include "plc/plc.h"

namespace {

constexpr int kNone = -1;
constexpr int kLeftRail = 1036, kRightRail = 1037, kVerticalLine = 1035;
constexpr int kPastedContinuePrev = 1017, kPastedContinueNext = 1018;

bool IsRail(const CRungElement& e)
{
    return e.GetCoilType() == kLeftRail || e.GetCoilType() == kRightRail;
}

// The cells an element covers, as a half-open range: from its input cell over its width (up to
// its output column) and height. A vertical line stands in the cell of its input point, so a
// selected branch goes with the cells around it.
bool ElementMeets(const CRungElement& e, TWinPoint topLeft, TWinPoint bottomRight)
{
    const TWinPoint in = e.GetInPos(0);
    const int right = std::max(e.GetOutPos().x, in.x + 1);
    const int bottom = in.y + std::max(1, e.Size().height);
    return in.x <= bottomRight.x && right > topLeft.x && in.y <= bottomRight.y && bottom > topLeft.y;
}

constexpr int kStrWarning = 78;
constexpr int kMdiChildSelectionStrError = 77;
constexpr int kStrBeyondTheGrid = 9967;
constexpr int kStrPastedOnAHeldCell = 9969;   // "Pasted there, the copies would lie on a cell %s holds ..."
constexpr int kStrPasteTakesOut = 9040;       // "Pasted there, the copies would take out %s. ..."

constexpr int kStrTagsMeanOther = 9216;   // "The copied rungs use tags that stand for other ..."
constexpr int kStrTagMeansOther = 9217;   // "%s: %s in the copy, %s here"

// The copied tags whose names stand for another address in the program pasted into.
std::vector<std::string> TagsMeaningOther(const CCutCopyPasteItem& item, const CSymbolTable& target)
{
    std::vector<std::string> lines;
    for (const TCopiedTag& copied : item.GetTags()) {
        const CSymbol* here = target.Find(copied.tag);
        if (here && !copied.allocationNumber.empty() && !here->GetAllocationNumber().empty() &&
            here->GetAllocationNumber() != copied.allocationNumber)
            lines.push_back(FormatText(LoadResString(kStrTagMeansOther), copied.tag, copied.allocationNumber,
                                       here->GetAllocationNumber()));
    }
    return lines;
}

// What the program pasted into lacks of the copied entries: tags it does not have, comments its
// entries do not have. A tag it has for another address keeps that address.
void AddCopiedTags(const CCutCopyPasteItem& item, CSymbolTable& target)
{
    for (const TCopiedTag& copied : item.GetTags()) {
        const CSymbol* here = target.Find(copied.tag);
        if (!here) {
            if (copied.allocationNumber.empty())
                target.SetComment(copied.tag, copied.comment);
            else
                target.Add(copied.tag, copied.comment, copied.allocationNumber);
        } else if (here->GetAllocationNumber().empty() && !copied.allocationNumber.empty()) {
            // Only a comment of that name here: it becomes the tag, its comment kept.
            const std::string comment = here->GetComment().empty() ? copied.comment : here->GetComment();
            target.Add(copied.tag, comment, copied.allocationNumber);
        } else if (here->GetComment().empty() && !copied.comment.empty() &&
                   (copied.allocationNumber.empty() || here->GetAllocationNumber() == copied.allocationNumber)) {
            target.SetComment(copied.tag, copied.comment);
        }
    }
}

// The first cell, in reading order, of the copies' wire that an instruction of the rung holds,
// with that instruction; null when none does.
const CRungElement* InstructionUnderWire(const CRung& rung, const CElementCopies& copies, TWinPoint& cell)
{
    std::map<int, std::vector<std::pair<int, int>>> wire;   // line: the copies' wire, as [from, to)
    for (const auto& e : copies)
        if (CRungElementList::IsWire(*e))
            wire[e->GetInPos(0).y].emplace_back(e->GetInPos(0).x, e->GetOutPos().x);
    if (wire.empty())
        return nullptr;
    const int top = wire.begin()->first, bottom = wire.rbegin()->first;
    const CRungElement* holder = nullptr;
    std::vector<CRungElementList::TLineRun> runs;
    for (int i = 0; i < rung.GetItemsInContainer(); ++i) {
        const CRungElement& e = *rung[i];
        const int type = e.GetCoilType();
        if (type == kLeftRail || type == kRightRail || type == kVerticalLine || CRungElementList::IsWire(e))
            continue;
        // (Most elements lie on no line of the copies' wire: told apart from their first line.)
        const int first = e.GetInPos(0).y;
        if (first > bottom || (first < top && e.nInputs() <= 1 && e.Size().height <= 1))
            continue;
        runs.clear();
        CRungElementList::AddHeldRuns(e, runs);
        for (const CRungElementList::TLineRun& run : runs) {
            const auto line = wire.find(run.y);
            if (line == wire.end())
                continue;
            for (const auto& [from, to] : line->second) {
                const int x = std::max(from, run.fromX);
                if (x >= std::min(to, run.toX))
                    continue;
                if (!holder || run.y < cell.y || (run.y == cell.y && x < cell.x)) {
                    holder = &e;
                    cell = TWinPoint(x, run.y);
                }
            }
        }
    }
    return holder;
}

} // namespace

bool TMDIChild::IsMonitoring() const
{
    IMainWindow* frame = MainWindow();
    CPlc* plc = ladder_ ? ladder_->GetPlc() : nullptr;
    return frame && plc && frame->IsPlcMonitored(*plc);
}

bool TMDIChild::InMonitorMode() const
{
    if (IsMonitoring())
        return true;
    IMainWindow* frame = MainWindow();
    CPlc* plc = ladder_ ? ladder_->GetPlc() : nullptr;
    return frame && plc && frame->IsMonitorStarting(*plc);
}

TWinPoint TMDIChild::GetSelectionOrigin() const
{
    return TWinPoint(std::min(selectionAnchor_.x, selectionCorner_.x), std::min(selectionAnchor_.y, selectionCorner_.y));
}

void TMDIChild::ClearSelection()
{
    if (!ladder_)
        return;
    if (selectionKind_ == 1) {
        if (firstSelectedRung_ != kNone && lastSelectedRung_ != kNone)
            for (int i = firstSelectedRung_; i <= lastSelectedRung_; ++i)
                if (CRung* rung = RungAt(i))
                    rung->SetIsRungSelected(false);
    } else {
        if (CRung* rung = RungAt(firstSelectedRung_))
            rung->SetIsRungPartSelected(false, TWinPoint(-1, -1), TWinPoint(-1, -1));
        selectionAnchor_ = selectionCorner_ = TWinPoint(0, 0);
    }
    firstSelectedRung_ = lastSelectedRung_ = kNone;
    InvalidateLadder();
}

void TMDIChild::SelectCell(int rungIndex, TWinPoint cell)
{
    ClearSelection();
    selectionKind_ = 0;
    firstSelectedRung_ = rungIndex;
    selectionAnchor_ = selectionCorner_ = cell;
    CRung* rung = RungAt(rungIndex);
    if (!rung) {
        firstSelectedRung_ = kNone;
        return;
    }
    // (A wire of many cells is the wire of its pieces: its cell alone.)
    if (const CRungElement* element = rung->FindElementCovering(cell); element && !CRungElementList::IsWire(*element)) {
        const TWinPoint in = element->GetInPos(0);
        const TWinSize size = element->Size();
        selectionAnchor_ = in;
        selectionCorner_ = TWinPoint(in.x + std::max(1, size.width) - 1, in.y + std::max(1, size.height) - 1);
    }
    rung->SetIsRungPartSelected(true, selectionAnchor_, selectionCorner_);
    InvalidateLadder();
}

void TMDIChild::SelectRung(CRung* rung)
{
    ClearSelection();
    selectionKind_ = 1;
    if (!rung)
        return;
    rung->SetIsRungPartSelected(false, TWinPoint(-1, -1), TWinPoint(-1, -1));
    rung->SetIsRungSelected(true);
    firstSelectedRung_ = lastSelectedRung_ = rung->GetIndex();
    InvalidateLadder();
}

void TMDIChild::ExtendCellSelection(int rungIndex, TWinPoint target)
{
    if (rungIndex != firstSelectedRung_ || selectionKind_ != 0) {
        SelectCell(rungIndex, target);
        return;
    }
    CRung* rung = RungAt(rungIndex);
    if (!rung)
        return;
    if (const CRungElement* element = rung->FindElementCovering(target); element && !CRungElementList::IsWire(*element)) {
        const TWinSize size = element->Size();
        if (size.width > 1 || size.height > 1)
            target = TWinPoint(element->GetInPos(0).x + size.width - 1, element->GetInPos(0).y + size.height - 1);
    }
    const TWinPoint a(std::min(selectionAnchor_.x, selectionCorner_.x), std::min(selectionAnchor_.y, selectionCorner_.y));
    const TWinPoint b(std::max(selectionAnchor_.x, selectionCorner_.x), std::max(selectionAnchor_.y, selectionCorner_.y));
    // Per axis: a target at or before the top-left keeps the bottom-right, else the top-left stays.
    const auto range = [](int target, int low, int high) {
        return target <= low ? std::pair(target, high) : std::pair(low, target);
    };
    const auto [left, right] = range(target.x, a.x, b.x);
    const auto [top, bottom] = range(target.y, a.y, b.y);
    const TWinPoint newA(left, top), newB(right, bottom);
    if (newA == a && newB == b)
        return;
    selectionAnchor_ = newA;
    selectionCorner_ = newB;
    rung->SetIsRungPartSelected(true, newA, newB);
    InvalidateLadder();
}

void TMDIChild::ExtendRungSelection(CRung* rung)
{
    if (!rung)
        return;
    if (selectionKind_ != 1 || firstSelectedRung_ == kNone || lastSelectedRung_ == kNone) {
        SelectRung(rung);
        return;
    }
    const int i = rung->GetIndex();
    const auto mark = [this](int from, int to, bool on) {
        for (int k = from; k <= to; ++k)
            if (CRung* r = RungAt(k))
                r->SetIsRungSelected(on);
    };
    if (i < firstSelectedRung_) {
        mark(i, firstSelectedRung_ - 1, true);
        firstSelectedRung_ = i;
    } else if (i < lastSelectedRung_) {
        mark(i + 1, lastSelectedRung_, false);
        lastSelectedRung_ = i;
    } else {
        mark(lastSelectedRung_, i, true);
        lastSelectedRung_ = i;
    }
    InvalidateLadder();
}

bool TMDIChild::IsPointInSelection(TWinPoint point) const
{
    if (!ladder_ || ladder_->GetItemsInContainer() == 0)
        return false;
    const int r = ladder_->FindRungAtClientPixel(point, 0);
    if (selectionKind_ == 1)
        return firstSelectedRung_ != kNone && firstSelectedRung_ <= r && r <= lastSelectedRung_;
    const TWinPoint cell = GridPointAtPixel(point);
    CRung* current = ladder_->GetCurrentRung();
    if (!current || cell.x >= current->GetLadderColumns())
        return false;
    const TWinPoint a = GetSelectionOrigin();
    const TWinPoint b(std::max(selectionAnchor_.x, selectionCorner_.x), std::max(selectionAnchor_.y, selectionCorner_.y));
    return r == firstSelectedRung_ && RungAt(r) && a.x <= cell.x && cell.x <= b.x && a.y <= cell.y && cell.y <= b.y;
}

void TMDIChild::EditSelectRungExecute()
{
    if (ladder_ && ladder_->GetCurrentRung())
        SelectRung(ladder_->GetCurrentRung());
}

void TMDIChild::EditSelectAllExecute()
{
    if (!ladder_ || !ladder_->GetCurrentRung() || IsCurrentRungProtected())
        return;
    SelectRung(ladder_->ItemAt(FirstOpenRung()));
    ExtendRungSelection(ladder_->ItemAt(ladder_->GetItemsInContainer() - 1));
}

// ---- taking rungs and cells out ----------------------------------------------------------------

void TMDIChild::RemoveRungsOfSelection(CRungArray& removed)
{
    if (firstSelectedRung_ == kNone || lastSelectedRung_ == kNone)
        return;
    // In one move however many there are (the range is cut to the rungs that exist).
    for (auto& rung : ladder_->DetachRungs(static_cast<unsigned short>(firstSelectedRung_),
                                           lastSelectedRung_ - firstSelectedRung_ + 1))
        removed.push_back(std::move(rung));
}

bool TMDIChild::EnsureOneRung()
{
    if (ladder_->GetItemsInContainer() > 0)
        return false;
    ladder_->InsertRungAt(0, std::make_unique<CRung>(ladder_->GetLadderParameters(), 0));
    firstSelectedRung_ = lastSelectedRung_ = 0;
    ladder_->SetCurrentRung(0);
    ladder_->SetCurrentInPos(TWinPoint(0, 0));
    return true;
}

void TMDIChild::DeleteSelection()
{
    if (!ladder_ || !ladder_->GetCurrentRung())
        return;
    ladder_->SetDirty(true);
    if (selectionKind_ == 1) {
        auto removed = std::make_unique<CRungArray>();
        RemoveRungsOfSelection(*removed);
        const int first = firstSelectedRung_;
        PushRungArrayUndo(ukRungArrayDelete, first, ladder_->GetCurrentInPos(), std::move(removed));
        // The empty rung that stands in for a program with no rung left goes again on Undo.
        undoList_.Newest()->count = EnsureOneRung() ? 1 : 0;
        ladder_->SetCurrentRung(static_cast<unsigned short>(std::max(first, 0)));
        ladder_->RecalculateRungStartPixels();
        SetCursorInCurrentRung(true, ladder_->GetCurrentInPos());
        InvalidateLadder();
        return;
    }
    if (selectionAnchor_ == selectionCorner_) {
        EditDeleteCoilExecute();
        buttonPressed_ = false;
        return;
    }
    CRung* rung = ladder_->GetCurrentRung();
    const TWinPoint a = GetSelectionOrigin();
    const TWinPoint b(std::max(selectionAnchor_.x, selectionCorner_.x), std::max(selectionAnchor_.y, selectionCorner_.y));
    PushRungUndo(ukCoilArrayDelete, ladder_->GetCurrentRungIndex(), a, *rung);
    // Of a line of many cells, the pieces in the rectangle go and the rest stays.
    rung->CutLinesAround(a, b);
    rung->DetachWhere([&](const CRungElement& e) { return !IsRail(e) && ElementMeets(e, a, b); });
    SelectCell(ladder_->GetCurrentRungIndex(), ladder_->GetCurrentInPos());
    InvalidateLadder();
    rung->SetChanged(true);
}

// ---- copy, cut and paste -----------------------------------------------------------------------

void TMDIChild::CopySelectedRungs()
{
    auto copies = std::make_unique<CRungArray>();
    if (firstSelectedRung_ != kNone && lastSelectedRung_ != kNone)
        for (int i = firstSelectedRung_; i <= lastSelectedRung_; ++i)
            if (CRung* rung = RungAt(i)) {
                std::unique_ptr<CRung> copy = rung->DuplicateRung();
                copy->SetIsRungSelected(false);
                copies->push_back(std::move(copy));
            }
    auto item = std::make_unique<CCutCopyPasteItem>(firstSelectedRung_, std::move(copies), *ladder_->GetLadderParameters());
    item->TakeTags(*ladder_->GetSymbolTable(), documentToken_);
    if (IMainWindow* frame = MainWindow())
        frame->SetCopyBuffer(std::move(item));
}

void TMDIChild::CopySelectedElements()
{
    CRung* rung = ladder_->GetCurrentRung();
    auto copies = std::make_unique<CElementCopies>();
    const TWinPoint a = GetSelectionOrigin();
    const TWinPoint b(std::max(selectionAnchor_.x, selectionCorner_.x), std::max(selectionAnchor_.y, selectionCorner_.y));
    for (int i = rung->GetItemsInContainer() - 1; i >= 0; --i) {
        const CRungElement& e = *(*rung)[i];
        if (IsRail(e) || !ElementMeets(e, a, b))
            continue;
        // An element of a class this build cannot make is left out; the rest are copied. Of a line
        // of many cells, the pieces in the rectangle.
        std::unique_ptr<CRungElement> copy = MakeRungElement(e.GetCoilType(), e.GetInPos(0));
        if (!copy)
            continue;
        *copy = e;
        if (!CRungElementList::ClipToCells(*copy, a, b))
            continue;
        copies->push_back(std::move(copy));
    }
    auto item = std::make_unique<CCutCopyPasteItem>(firstSelectedRung_, a, std::move(copies));
    item->TakeTags(*ladder_->GetSymbolTable(), documentToken_);
    if (IMainWindow* frame = MainWindow())
        frame->SetCopyBuffer(std::move(item));
}

void TMDIChild::CopySelection()
{
    if (!ladder_ || !ladder_->GetCurrentRung() || IsMonitoring())
        return;
    if (selectionKind_ == 1)
        CopySelectedRungs();
    else
        CopySelectedElements();
    SetCursorInCurrentRung(true, ladder_->GetCurrentInPos());
    InvalidateLadder();
}

void TMDIChild::CutSelectedRungs()
{
    ladder_->SetDirty(true);
    CRungArray removed;
    RemoveRungsOfSelection(removed);
    // Undo puts back the rungs taken out themselves, as the window showed them (a copy is laid
    // into a grid of its own, which may draw a file's overlapping lines otherwise); the copy
    // buffer takes copies.
    auto result = std::make_unique<CRungArray>();
    auto taken = std::make_unique<CRungArray>();
    for (auto& rung : removed) {
        rung->SetIsRungSelected(false);
        result->push_back(rung->DuplicateRung());
        taken->push_back(std::move(rung));
    }
    const int first = firstSelectedRung_;
    const bool standIn = EnsureOneRung();
    PushRungArrayUndo(ukRungArrayDelete, first, ladder_->GetCurrentInPos(), std::move(taken));
    undoList_.Newest()->count = standIn ? 1 : 0;
    ladder_->SetCurrentRung(static_cast<unsigned short>(std::max(first, 0)));
    ladder_->RecalculateRungStartPixels();
    SetCursorInCurrentRung(true, ladder_->GetCurrentInPos());
    InvalidateLadder();
    auto item = std::make_unique<CCutCopyPasteItem>(first, std::move(result), *ladder_->GetLadderParameters());
    item->TakeTags(*ladder_->GetSymbolTable(), documentToken_);
    if (IMainWindow* frame = MainWindow())
        frame->SetCopyBuffer(std::move(item));
}

void TMDIChild::CutSelectedElements()
{
    ladder_->SetDirty(true);
    CRung* rung = ladder_->GetCurrentRung();
    const TWinPoint a = GetSelectionOrigin();
    const TWinPoint b(std::max(selectionAnchor_.x, selectionCorner_.x), std::max(selectionAnchor_.y, selectionCorner_.y));
    PushRungUndo(ukCoilArrayDelete, ladder_->GetCurrentRungIndex(), a, *rung);
    rung->CutLinesAround(a, b);
    auto taken = std::make_unique<CElementCopies>();
    for (auto& e : rung->DetachWhere([&](const CRungElement& e) { return !IsRail(e) && ElementMeets(e, a, b); }))
        taken->push_back(std::move(e));
    InvalidateLadder();
    rung->SetChanged(true);
    auto item = std::make_unique<CCutCopyPasteItem>(firstSelectedRung_, a, std::move(taken));
    item->TakeTags(*ladder_->GetSymbolTable(), documentToken_);
    if (IMainWindow* frame = MainWindow())
        frame->SetCopyBuffer(std::move(item));
}

void TMDIChild::CutSelection()
{
    const CRung::TWarnWhenDone toldLast;
    if (!ladder_ || !ladder_->GetCurrentRung() || IsMonitoring())
        return;
    if (selectionKind_ == 1)
        CutSelectedRungs();
    else
        CutSelectedElements();
    SetCursorPosition(ladder_->GetCurrentRungIndex(), true, ladder_->GetCurrentInPos());
    ClampVerticalScroll();
}

void TMDIChild::PasteRungs(const CRungArray& rungs)
{
    if (rungs.empty())
        return;
    ladder_->SetDirty(true);
    int i = ladder_->GetCurrentRungIndex();
    PushRungCountUndo(i, static_cast<int>(rungs.size()));
    CRungArray copies;
    for (const auto& rung : rungs) {
        std::unique_ptr<CRung> copy = rung->DuplicateRung();
        copy->SetIsRungSelected(false);
        copy->SetIsRungPartSelected(false, TWinPoint(-1, -1), TWinPoint(-1, -1));
        copy->SetRungParameters(ladder_->GetLadderParameters());
        copy->SetChanged(true);
        copies.push_back(std::move(copy));
    }
    ladder_->InsertRungsAt(static_cast<unsigned short>(i), std::move(copies));
    ladder_->RecalculateRungStartPixels();
    InvalidateLadder();
}

void TMDIChild::PasteElements(const CElementCopies& elements, TWinPoint position)
{
    CRung* rung = ladder_->GetCurrentRung();
    const TWinPoint cursor = ladder_->GetCurrentInPos();
    const TWinPoint d(cursor.x - position.x, cursor.y - position.y);
    CElementCopies placed;
    for (const auto& e : elements) {
        const TWinPoint in = e->GetInPos(0);
        const TWinPoint to(in.x + d.x, in.y + d.y);
        // Copies that would land left of the rail or above the rung are not pasted.
        if (to.x < 0 || to.y < 0)
            continue;
        // The marks that join a rung's segments at a fixed rail belong to the cells they were
        // copied from: pasted anywhere else they would join what they never joined.
        if ((e->GetCoilType() == kPastedContinuePrev || e->GetCoilType() == kPastedContinueNext) && d != TWinPoint(0, 0))
            continue;
        std::unique_ptr<CRungElement> copy = MakeRungElement(e->GetCoilType(), in);
        if (!copy)
            continue;
        *copy = *e;
        copy->SetInPos(to);
        const TWinSize size = copy->Size();
        switch (copy->GetCoilType()) {
        case 1023: case 1024: case 1025: case 1033: case 1034:
            copy->SetOutPos(TWinPoint(to.x + size.width, to.y));
            break;
        case 1035:
            copy->SetOutPos(TWinPoint(to.x, to.y + size.height));
            break;
        default:
            copy->SetOutPos(TWinPoint(to.x + size.width, to.y + size.height - 1));
            break;
        }
        placed.push_back(std::move(copy));
    }
    if (placed.empty())
        return;
    const std::string firstName = placed.front()->GetCoilName();
    const TWinPoint firstAt = placed.front()->GetInPos(0);
    const int rungIndex = ladder_->GetCurrentRungIndex();
    const bool wasDirty = ladder_->IsDirty();
    ladder_->SetDirty(true);
    PushRungUndo(ukCoilArrayInsert, rungIndex, TWinPoint(0, 0), *rung);
    // The paste puts the rung back and tells the user why, where it would not be what was asked.
    const auto takeBack = [&](const std::string& why) {
        TakeBackRung(rungIndex, undoList_.Newest()->TakeRung());
        undoList_.DropNewest();
        ladder_->SetDirty(wasDirty);
        SetCursorPosition(rungIndex, true, cursor);
        MessageBox(why, LoadResString(kMdiChildSelectionStrError), mbOK, miError, this);
    };
    const std::vector<TWinPoint> heldBefore = rung->CellsHeldTwice();
    const TWinSize before(rung->GetLadderColumns(), rung->GetLadderLines());
    TWinPoint from = placed.front()->GetInPos(0), to = from;
    for (const auto& e : placed) {
        const TWinPoint in = e->GetInPos(0);
        const TWinSize size = e->Size();
        const int lastInput = e->GetInPos(static_cast<uint8_t>(std::max(0, e->nInputs() - 1))).y;
        from = TWinPoint(std::min(from.x, in.x - 1), std::min(from.y, in.y));
        to = TWinPoint(std::max({to.x, in.x + size.width, e->GetOutPos().x}),
                       std::max({to.y, in.y + size.height, e->GetOutPos().y, lastInput}));
    }
    // A line of many cells is the wire of its pieces. A copied line the rung draws already adds
    // nothing (a copy pasted over itself leaves the rung as it was); the rung's lines are cut where
    // the other copies' cells begin and end, and the wire under each copied instruction makes way
    // for it, as typing there replaces it (the rest of that wire is kept).
    const CDrawnArea drawnBefore(*rung, from, to);
    std::erase_if(placed, [&drawnBefore](const auto& e) { return drawnBefore.Draws(*e); });
    if (placed.empty()) {
        undoList_.DropNewest();
        ladder_->SetDirty(wasDirty);
        return;
    }
    // A copied wire goes over wire and empty cells alone: on a cell an instruction holds it is
    // refused (as a line drawn there is), however the wire was cut.
    if (TWinPoint cell; const CRungElement* holder = InstructionUnderWire(*rung, placed, cell)) {
        takeBack(FormatText(LoadResString(kStrPastedOnAHeldCell), KindName(*holder), cell.x, cell.y));
        return;
    }
    std::vector<CRungElementList::TLineRun> under;
    {
        std::vector<TWinPoint> edges;
        for (const auto& e : placed) {
            CRungElementList::AddEdges(*e, edges);
            if (!CRungElementList::IsWire(*e))
                CRungElementList::AddHeldRuns(*e, under);
        }
        rung->TakeOutWireIn(under, edges);
    }
    // (The copies by where they lie in memory: a box names, of what holds a cell, what was there.)
    std::set<const CRungElement*> pasted;
    for (const auto& e : placed)
        pasted.insert(e.get());
    const auto notPasted = [&pasted](const CRungElement& e) { return pasted.count(&e) == 0; };
    // Paste takes nothing else out of the cells it is pasted on, save what holds the cell the user
    // pasted at (as typing there replaces it), and every copy goes in as it was drawn: what the
    // rung's insert would take out or refuse is named, and nothing is pasted.
    const CDrawnArea copies(placed);
    rung->AddCopiedElements(std::move(placed));
    const CDrawnArea drawnAfter(*rung, from, to);
    if (const std::vector<TDrawnPart> gone = drawnBefore.MissingFrom(drawnAfter, &cursor, &under); !gone.empty()) {
        takeBack(FormatText(LoadResString(kStrPasteTakesOut), PartList(gone)));
        return;
    }
    if (const std::vector<TDrawnPart> refused = copies.MissingFrom(drawnAfter); !refused.empty()) {
        // Named by what held the cell before the paste (which may have typed over it).
        const TWinPoint cell = refused.front().cell;
        const CRung* was = undoList_.Newest()->Rung();
        takeBack(FormatText(LoadResString(kStrPastedOnAHeldCell),
                            HolderName(was ? *was : *rung, cell, notPasted, KindName(refused.front())), cell.x, cell.y));
        return;
    }
    rung->SetChanged(true);
    TWinSize extent = rung->GetExtent();
    extent.width = std::max(extent.width, before.width);
    extent.height = std::max(extent.height, before.height);
    // Laid out again for the fixed rail (joined, widened and split again), the rung keeps every
    // instruction it holds now, or nothing is pasted.
    CRungParameters* parameters = ladder_->GetLadderParameters();
    std::optional<CInstructionsKept> laidOut;
    if (extent != before && parameters->GetRprFixed())
        laidOut.emplace(*rung);
    TWinPoint at = cursor;
    CRung::TBeyondTheGrid beyond{firstName, firstAt};
    const bool fits = rung->SplitWithinTheGrid(
        at,
        [&](TWinPoint& p) {
            if (extent == before)
                return true;
            if (!parameters->GetRprFixed()) {
                rung->AddPowerRails(extent.width, extent.height);
                rung->SetLadderColumns(static_cast<unsigned short>(extent.width));
                rung->SetLadderLines(static_cast<unsigned short>(extent.height));
                return true;
            }
            const int c = parameters->GetRprColumn();
            // Lines drawn over one another (a copy of a rung shown whole may bring them) are kept
            // out of the layout's insert, which would take one of them out, and laid back as they
            // were; the split then keeps such a rung whole.
            std::vector<std::unique_ptr<CRungElement>> over =
                rung->HasContinuationLines() ? std::vector<std::unique_ptr<CRungElement>>() : rung->TakeLinesDrawnOverOthers();
            parameters->SetRprFixed(false);
            rung->RemoveContinuationLines(c, p);
            parameters->SetRprFixed(true);
            rung->LayLinesBack(std::move(over));
            return rung->RungAddContinuationLines(TWinSize(rung->GetLadderColumns(), rung->GetLadderLines()), c, p);
        },
        &beyond);
    if (!fits) {
        // Copies that would lie beyond a rung's grid, as pasted or split at the rail: nothing is
        // pasted, and the user is told which.
        takeBack(FormatText(LoadResString(kStrBeyondTheGrid), beyond.name, beyond.at.x, beyond.at.y, CRung::kMaxColumns,
                            CRung::kMaxLines));
        return;
    }
    if (const std::vector<TDrawnPart> lost = laidOut ? laidOut->MissingFrom(*RungAt(rungIndex)) : std::vector<TDrawnPart>();
        !lost.empty()) {
        takeBack(FormatText(LoadResString(kStrPasteTakesOut), PartList(lost)));
        return;
    }
    if (TWinPoint held; NewCellHeldTwice(rungIndex, heldBefore, held)) {
        // A copy on a cell another element holds (an output the widened rung moved onto it): the
        // paste is taken back whole, and the user is told.
        takeBack(FormatText(LoadResString(kStrPastedOnAHeldCell), HolderName(*RungAt(rungIndex), held, notPasted, KindName(TDrawnPart{TDrawnPart::kWire, held})),
                            held.x, held.y));
        return;
    }
    if (extent != before) {
        if (parameters->GetRprFixed())
            ladder_->SetCurrentInPos(at);
        ladder_->RecalculateRungStartPixels();
    }
    InvalidateLadder();
}

void TMDIChild::PasteCopyBuffer()
{
    const CRung::TWarnWhenDone toldLast;
    IMainWindow* frame = MainWindow();
    const CCutCopyPasteItem* item = frame ? frame->GetCopyBuffer() : nullptr;
    if (!ladder_ || !ladder_->GetCurrentRung() || !item || IsMonitoring())
        return;
    // A copied tag that stands for another address here is asked about first: pasted, it keeps
    // this program's address.
    if (const std::vector<std::string> others = TagsMeaningOther(*item, *ladder_->GetSymbolTable()); !others.empty()) {
        std::string list;
        for (const std::string& line : others)
            list += line + "\n";
        const std::uint64_t asked = item->Serial();
        int answer = mrNo;
        {
            const TCommandScope scope(*this);
            answer = MessageBox(FormatText(LoadResString(kStrTagsMeanOther), list), LoadResString(kStrWarning), mbYesNo,
                                miWarning, this);
        }
        if (answer != mrYes)
            return;
        // What ran while the question was up may have closed the window, made another copy or
        // started monitoring: the paste is of the copy asked about, into the window as it is now.
        frame = MainWindow();
        item = frame ? frame->GetCopyBuffer() : nullptr;
        if (Gone() || !ladder_->GetCurrentRung() || !item || item->Serial() != asked || IsMonitoring())
            return;
    }
    ClearSelection();
    const std::uint64_t recordsBefore = undoList_.LastSerial();
    const std::uint64_t copy = item->Serial();
    {
        // A paste refused tells why with a box, whose loop may save or close the window: what
        // follows looks at the window as it is then.
        const TCommandScope scope(*this);
        if (item->IsRungCopy())
            PasteRungs(*item->GetRungs());
        else if (item->GetElements())
            PasteElements(*item->GetElements(), item->GetPosition());
        if (Gone())
            return;
    }
    // (Another copy made meanwhile brings no tags of its own.)
    frame = MainWindow();
    item = frame ? frame->GetCopyBuffer() : nullptr;
    if (item && item->Serial() != copy)
        item = nullptr;
    CSymbolTable& symbols = *ladder_->GetSymbolTable();
    // The pasted operands name their tags here too: the ones this program lacks come along, and
    // the paste's Undo takes them back.
    if (CUndoItem* pasted = undoList_.Newest(); item && pasted && pasted->serial > recordsBefore) {
        std::vector<TTagBefore> before;
        for (const TCopiedTag& copied : item->GetTags()) {
            const CSymbol* here = symbols.Find(copied.tag);
            before.push_back({copied.tag, here != nullptr, here ? here->GetComment() : std::string(),
                              here ? here->GetAllocationNumber() : std::string()});
        }
        AddCopiedTags(*item, symbols);
        std::vector<TTagBefore>& changed = pasted->tags;
        for (TTagBefore& was : before) {
            const CSymbol* now = symbols.Find(was.tag);
            const bool same = now ? was.existed && now->GetComment() == was.comment &&
                                        now->GetAllocationNumber() == was.allocationNumber
                                  : !was.existed;
            if (!same)
                changed.push_back(std::move(was));
        }
    }
    SetCursorInCurrentRung(true, ladder_->GetCurrentInPos());
    InvalidateLadder();
}
