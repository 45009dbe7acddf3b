// The undo list of a ladder window: the records the edits push, the caption of the next step and
// the undo of each kind.
#include <algorithm>
#include <set>

#include "editor/mdi_child.h"
#include "elements/element_registry.h"
#include "elements/rung_element.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rail_layout.h"
#include "ladder/rung.h"
#include "ladder/rung_snapshot.h"
#include "ladder/symbol_table.h"

namespace {

constexpr int kMdiChildUndoVerticalLine = 1035;
constexpr int kUndoEditCaption = 326;   // "&Undo %s edit"
constexpr int kUndoCommentCaption = 329; // "&Undo rung comment edit"

std::string DescriptionOfCoilType(int coilType)
{
    std::unique_ptr<CRungElement> element = coilType == -1 ? nullptr : MakeRungElement(coilType, TWinPoint(0, 0));
    return element ? element->GetCoilDescription() : std::string();
}

} // namespace

// ---- pushing -----------------------------------------------------------------------------------

namespace {

std::unique_ptr<CUndoItem> NewRecord(int kind, int rungIndex, TWinPoint position)
{
    auto item = std::make_unique<CUndoItem>();
    item->kind = static_cast<uint8_t>(kind);
    item->rungIndex = static_cast<uint16_t>(rungIndex);
    item->position = position;
    return item;
}

} // namespace

void TMDIChild::PushElementUndo(int kind, int rungIndex, TWinPoint position, std::unique_ptr<CRungElement> element,
                                int coilType, int lines)
{
    auto item = NewRecord(kind, rungIndex, position);
    item->element = std::move(element);
    item->coilType = coilType;
    item->lines = static_cast<uint16_t>(lines);
    undoList_.Push(std::move(item));
}

void TMDIChild::PushRungUndo(int kind, int rungIndex, TWinPoint position, std::unique_ptr<CRung> rung)
{
    auto item = NewRecord(kind, rungIndex, position);
    item->lines = rung ? rung->GetLadderLines() : 0;
    item->rung = std::move(rung);
    undoList_.Push(std::move(item));
}

void TMDIChild::PushRungUndo(int kind, int rungIndex, TWinPoint position, const CRung& rung)
{
    PushSnapshotUndo(kind, rungIndex, position, CRungSnapshot::Of(rung));
}

void TMDIChild::PushSnapshotUndo(int kind, int rungIndex, TWinPoint position, std::unique_ptr<CRungSnapshot> rung)
{
    auto item = NewRecord(kind, rungIndex, position);
    item->lines = rung ? static_cast<uint16_t>(rung->GetLadderLines()) : 0;
    item->snapshot = std::move(rung);
    undoList_.Push(std::move(item));
}

void TMDIChild::PushRungArrayUndo(int kind, int rungIndex, TWinPoint position, std::unique_ptr<CRungArray> rungs)
{
    auto item = NewRecord(kind, rungIndex, position);
    item->rungs = std::move(rungs);
    undoList_.Push(std::move(item));
}

void TMDIChild::PushSizeUndo(int kind, int rungIndex, TWinPoint position, int lines)
{
    auto item = NewRecord(kind, rungIndex, position);
    item->lines = static_cast<uint16_t>(lines);
    undoList_.Push(std::move(item));
}

void TMDIChild::PushRungCountUndo(int rungIndex, int count)
{
    auto item = NewRecord(ukRungArrayInsert, rungIndex, TWinPoint(0, 0));
    item->count = static_cast<uint16_t>(count);
    undoList_.Push(std::move(item));
}

// ---- the caption -------------------------------------------------------------------------------

std::string TMDIChild::GetUndoCaption() const
{
    const CUndoItem* item = undoList_.Newest();
    if (!item)
        return {};
    switch (item->kind) {
    case ukElementAdd:
    case ukWideElementAdd: {
        const std::string name = DescriptionOfCoilType(item->coilType);
        return name.empty() ? LoadResString(304) : FormatText(LoadResString(303), name);
    }
    case ukElementDelete:
        return FormatText(LoadResString(305), item->element ? item->element->GetCoilDescription() : std::string());
    case ukElementEdit:
        return FormatText(LoadResString(kUndoEditCaption), DescriptionOfCoilType(item->coilType));
    case ukRungComment: return LoadResString(kUndoCommentCaption);
    case ukRungSize: return LoadResString(306);
    case ukRungJoin: return LoadResString(318);
    case ukRungSplit: return LoadResString(317);
    default:
        // Kinds 3 and 4 are 324 and 323; 6 to 15 follow 307 on; 19 to 22 follow 319 on.
        if (item->kind == ukCoilArrayInsert)
            return LoadResString(324);
        if (item->kind == ukCoilArrayDelete)
            return LoadResString(323);
        if (item->kind >= ukRungDelete && item->kind <= ukLineDraw)
            return LoadResString(307 + item->kind - ukRungDelete);
        if (item->kind >= ukRungEnable && item->kind <= ukRungArrayInsert)
            return LoadResString(319 + item->kind - ukRungEnable);
        if (item->kind == ukContinuationLines)
            return LoadResString(325);
        return {};
    }
}

// ---- undoing -----------------------------------------------------------------------------------

namespace {

// Whether the rung, copied under another rail (Fix Columns turned on or off since, or the fixed
// rail moved to another column), must be laid out again for the rail there is now: at a fixed rail
// every rung laid out for it is as wide as the rail's column (split or not), at a free one none is
// split.
bool LaidOutForOtherRail(const CRung& rung, const CRungParameters& p)
{
    return p.GetRprFixed() ? rung.GetLadderColumns() != p.GetRprColumn() : rung.HasContinuationLines();
}

// The rungs the records of the next Undo hold (the ones it may put back) that were laid out under
// the other rail. Only they can need it: the rest of the program stays as it is, so Undo in a
// program of thousands of rungs looks at none of them.
std::set<const CRung*> RungsForOtherRail(CUndoList& list, int records, const CRungParameters& p)
{
    std::set<const CRung*> found;
    for (int i = 0; i < records && i < list.Count(); ++i) {
        CUndoItem& item = list.At(i);
        if (const CRung* rung = item.Rung(); rung && LaidOutForOtherRail(*rung, p))
            found.insert(rung);
        if (item.rungs)
            for (const auto& rung : *item.rungs)
                if (rung && LaidOutForOtherRail(*rung, p))
                    found.insert(rung.get());
    }
    return found;
}

// At a fixed rail every rung is as wide as the rail, split into segments there if need be; at a
// free rail no rung is split. A rung Undo put back (one of `restored`) as copied under the other
// rail is laid out again, as Fix Columns laid out the others. True when one was.
bool FitRestoredRungsToRail(CLadder& ladder, const std::set<const CRung*>& restored)
{
    if (restored.empty())
        return false;
    CRungParameters& p = *ladder.GetLadderParameters();
    const bool fixed = p.GetRprFixed();
    const int column = p.GetRprColumn();
    bool laid = false;
    for (int i = 0; i < ladder.GetItemsInContainer(); ++i) {
        CRung& rung = *ladder.GetRung(static_cast<unsigned short>(i));
        if (restored.count(&rung) == 0 || !LaidOutForOtherRail(rung, p))
            continue;
        const bool current = i == ladder.GetCurrentRungIndex();
        TWinPoint cursor = current ? ladder.GetCurrentInPos() : TWinPoint(0, 0);
        if (fixed)
            p.SetRprFixed(false);
        JoinRungSegments(rung, fixed ? column : 2, cursor);
        if (fixed) {
            p.SetRprFixed(true);
            SplitRungAtRail(rung, column, cursor);
        }
        if (current)
            ladder.SetCurrentInPos(cursor);
        laid = true;
    }
    return laid;
}

} // namespace

void TMDIChild::ReplaceRung(int index, std::unique_ptr<CRung> rung)
{
    if (!rung)
        return;
    ladder_->DeleteRung(static_cast<unsigned short>(index));
    ladder_->InsertRungAt(static_cast<unsigned short>(index), std::move(rung));
    ladder_->RecalculateRungStartPixels();
    InvalidateLadder();
}

void TMDIChild::TakeBackRung(int index, std::unique_ptr<CRung> rung)
{
    ReplaceRung(index, std::move(rung));
    CRung::ForgetTallWarning();
}

bool TMDIChild::RestoreConsecutiveRungs(CRungArray& rungs, TWinPoint cursor)
{
    // Rungs that stood one after the other go back in one move, then take their selection as
    // putting them back one at a time gives them: thousands of them move the rest once.
    if (rungs.empty())
        return false;
    const int at = rungs.front()->GetIndex();
    std::vector<bool> selected;
    for (std::size_t k = 0; k < rungs.size(); ++k) {
        if (rungs[k]->GetIndex() != at + static_cast<int>(k))
            return false;
        selected.push_back(rungs[k]->IsRungSelected());
    }
    ladder_->InsertRungsAt(static_cast<unsigned short>(at), std::move(rungs));
    rungs.clear();
    ladder_->ReIndex();
    SelectRestoredRung(at, cursor);
    for (std::size_t k = 1; k < selected.size(); ++k)
        if (selected[k])
            ExtendRungSelection(RungAt(at + static_cast<int>(k)));
    return true;
}

void TMDIChild::SelectRestoredRung(int index, TWinPoint cursor)
{
    // The cursor goes into the rung brought back, on a cell of it: putting rungs back makes the
    // rung after them the current one, and the cell the cursor had may lie outside that rung.
    SetCursorPosition(index, true, cursor);
    CRung* rung = RungAt(index);
    if (rung && rung->IsRungSelected())
        SelectRung(rung);
}

void TMDIChild::KeepCursorInItsRung()
{
    const CRung* rung = ladder_ ? ladder_->GetCurrentRung() : nullptr;
    const TWinPoint at = rung ? ladder_->GetCurrentInPos() : TWinPoint(0, 0);
    if (rung && (at.x >= rung->GetLadderColumns() || at.y >= rung->GetLadderLines()))
        SetCursorPosition(ladder_->GetCurrentRungIndex(), true, at);
}

void TMDIChild::UndoLastAction()
{
    const CRung::TWarnWhenDone toldLast;
    // While a port monitors, the rungs on the screen carry the live values: Undo is an edit and
    // waits, as cut, copy and paste do.
    if (!ladder_ || !ladder_->GetCurrentRung() || IsMonitoring())
        return;
    CUndoItem* item = undoList_.Newest();
    if (!item || item->kind < ukElementAdd || item->kind > ukRungComment)
        return;
    // The protected rungs refuse Undo as they refuse every other edit; the step stays for when
    // the protection is lifted.
    if (UndoTouchesProtectedPart())
        return;
    if (item->kind != ukRungJoin)
        ClearSelection();
    // The records an edit pushed beneath its top record go with it: the group's size is kept in
    // the record, so one Undo takes back exactly that edit.
    const int base = item->groupBase;
    const std::set<const CRung*> otherRail =
        RungsForOtherRail(undoList_, UndoRecordCount(), *ladder_->GetLadderParameters());
    // The tags the edit brought in go back to what they were, newest change first.
    if (CSymbolTable* symbols = ladder_->GetSymbolTable(); symbols && !item->tags.empty()) {
        for (auto was = item->tags.rbegin(); was != item->tags.rend(); ++was) {
            symbols->Delete(was->tag);
            if (was->existed && was->allocationNumber.empty())
                symbols->SetComment(was->tag, was->comment);
            else if (was->existed)
                symbols->Add(was->tag, was->comment, was->allocationNumber);
        }
        item->tags.clear();
    }
    if (!UndoRecord(*item))
        undoList_.DropNewest();
    while (base >= 0 && undoList_.Count() > base && ladder_->GetCurrentRung()) {
        const int before = undoList_.Count();
        UndoLastAction();
        if (undoList_.Count() >= before)
            break;   // a record that cannot be undone stops the group
    }
    if (FitRestoredRungsToRail(*ladder_, otherRail)) {
        ladder_->RecalculateRungStartPixels();
        UpdatePositionPanel();
        InvalidateLadder();
    }
    // Whatever a record left, what is typed next goes on a cell of the rung the cursor is in.
    KeepCursorInItsRung();
    ladder_->SetDirty(true);
}


int TMDIChild::UndoRecordCount() const
{
    // A join or split marker with the three beneath it, an edit's group down to its base, or the
    // record alone.
    const CUndoItem* top = undoList_.Newest();
    if (!top)
        return 0;
    if (top->kind == ukRungJoin || top->kind == ukRungSplit)
        return 4;
    if (top->groupBase >= 0)
        return undoList_.Count() - top->groupBase;
    return 1;
}

bool TMDIChild::UndoTouchesProtectedPart() const
{
    const int open = FirstOpenRung();
    if (open == 0 || !undoList_.Newest())
        return false;
    const int count = UndoRecordCount();
    for (int i = 0; i < count && i < undoList_.Count(); ++i) {
        const CUndoItem& item = undoList_.At(i);
        if (item.kind == ukRungJoin || item.kind == ukRungSplit)
            continue;   // a marker names no rung
        int lowest = item.rungIndex;
        if (item.rungs)
            for (const auto& rung : *item.rungs)
                if (rung)
                    lowest = std::min(lowest, static_cast<int>(rung->GetIndex()));
        if (lowest < open)
            return true;
    }
    return false;
}

bool TMDIChild::UndoRecord(CUndoItem& item)
{
    const int index = item.rungIndex;
    const TWinPoint at = item.position;
    switch (item.kind) {
    case ukElementAdd: {
        CRung* rung = RungAt(index);
        if (!rung)
            break;
        if (item.coilType == kMdiChildUndoVerticalLine)
            rung->DeleteVerticalLineAt(at);
        else if (CRungElement* placed = rung->FindElementAt(at))
            rung->Destroy(placed);
        if (item.element)
            rung->AddRungElement(std::move(item.element));
        rung->SetChanged(true);
        InvalidateLadder();
        if (item.lines > 0) {
            rung->SetLadderLines(item.lines);
            ladder_->RecalculateRungStartPixels();
            InvalidateLadder();
            MoveCursorToPosition(index, at);
        }
        SetCursorPosition(index, true, at);
        break;
    }
    case ukElementDelete:
        if (item.HoldsRung()) {
            // A piece of a wire of many cells: the rung as it was, the line whole.
            ReplaceRung(index, item.TakeRung());
            SetCursorPosition(index, true, at);
            break;
        }
        if (CRung* rung = RungAt(index); rung && item.element) {
            rung->AddRungElement(std::move(item.element));
            rung->SetChanged(true);
        }
        InvalidateLadder();
        SetCursorPosition(index, true, at);
        break;
    case ukRungSize:
        if (CRung* rung = RungAt(index)) {
            rung->SetLadderLines(item.lines);
            ladder_->RecalculateRungStartPixels();
            InvalidateLadder();
            MoveCursorToPosition(index, at);
            SetCursorPosition(index, true, at);
        }
        break;
    case ukRungDelete:
        if (item.HoldsRung()) {
            ladder_->InsertRungAt(static_cast<unsigned short>(index), item.TakeRung());
            ladder_->RecalculateRungStartPixels();
            // The cursor goes back into the rung brought back, where it stood.
            SelectRestoredRung(index, at);
            InvalidateLadder();
        }
        break;
    case ukRungAdd:
    case ukRungArrayInsert: {
        const int count = item.kind == ukRungAdd ? 1 : item.count;
        ladder_->DetachRungs(static_cast<unsigned short>(index), count);
        EnsureOneRung();
        ladder_->RecalculateRungStartPixels();
        InvalidateLadder();
        const int target = std::min(index, ladder_->GetItemsInContainer() - 1);
        const TWinPoint cell = item.kind == ukRungAdd ? at : TWinPoint(0, 0);
        MoveCursorToPosition(target, cell);
        SetCursorPosition(target, true, cell);
        break;
    }
    case ukRungJoin:
    case ukRungSplit: {
        // The records of the group lie beneath the marker, newest first. The marker goes first,
        // so nothing of it is read after that.
        const bool split = item.kind == ukRungSplit;
        undoList_.DropNewest();
        CUndoItem* next = undoList_.Newest();
        if (split) {
            for (int n = 0; n < 2 && next && next->kind == ukRungAdd; ++n) {
                ladder_->DeleteRung(next->rungIndex);
                undoList_.DropNewest();
                next = undoList_.Newest();
            }
            if (next && next->kind == ukRungDelete && next->HoldsRung()) {
                const int whole = next->rungIndex;
                const TWinPoint wholeAt = next->position;
                ladder_->InsertRungAt(static_cast<unsigned short>(whole), next->TakeRung());
                undoList_.DropNewest();
                // The cursor goes back into the rung made whole, where it stood for the split.
                ladder_->RecalculateRungStartPixels();
                SetCursorPosition(whole, true, wholeAt);
            }
        } else {
            if (next && next->kind == ukRungAdd) {
                ladder_->DeleteRung(next->rungIndex);
                undoList_.DropNewest();
                next = undoList_.Newest();
            }
            if (next && next->kind == ukRungDelete && next->HoldsRung()) {
                const int second = std::max(0, next->rungIndex - 1);
                const TWinPoint secondAt = next->position;
                ladder_->InsertRungAt(static_cast<unsigned short>(second), next->TakeRung());
                ladder_->SetCurrentRung(static_cast<unsigned short>(second));
                ladder_->SetCurrentInPos(secondAt);
                undoList_.DropNewest();
                next = undoList_.Newest();
            }
            if (next && next->kind == ukRungDelete && next->HoldsRung()) {
                const int first = next->rungIndex;
                const TWinPoint firstAt = next->position;
                ladder_->InsertRungAt(static_cast<unsigned short>(first), next->TakeRung());
                undoList_.DropNewest();
                ladder_->RecalculateRungStartPixels();
                SetCursorPosition(first, true, firstAt);
            }
        }
        ladder_->RecalculateRungStartPixels();
        InvalidateLadder();
        return true;   // the whole group is gone from the list
    }
    case ukRungArrayDelete:
        if (item.count == 1 && ladder_->GetItemsInContainer() == 1)
            ladder_->DeleteRung(0);
        if (item.rungs && RestoreConsecutiveRungs(*item.rungs, at)) {
            ladder_->RecalculateRungStartPixels();
            InvalidateLadder();
        } else if (item.rungs) {
            bool first = true;
            for (auto& rung : *item.rungs) {
                const int at = rung->GetIndex();
                const bool selected = rung->IsRungSelected();
                ladder_->InsertRungAt(static_cast<unsigned short>(at), std::move(rung));
                ladder_->ReIndex();
                if (first)
                    SelectRestoredRung(at, item.position);
                else if (selected)
                    ExtendRungSelection(RungAt(at));
                first = false;
            }
            item.rungs->clear();
            ladder_->RecalculateRungStartPixels();
            InvalidateLadder();
        }
        break;
    case ukContinuationLines:
        if (item.HoldsRung()) {
            ReplaceRung(index, item.TakeRung());
            SelectRestoredRung(index, at);
        }
        break;
    default:
        // Kinds 3, 4, 8 to 16, 19, 20, the element edit and the comment: the rung as it was.
        ReplaceRung(index, item.TakeRung());
        SetCursorPosition(index, true, at);
        break;
    }
    return false;
}

void TMDIChild::RenameTagInUndoRecords(const std::string& oldName, const std::string& newName)
{
    for (int i = 0; i < undoList_.Count(); ++i) {
        CUndoItem& item = undoList_.At(i);
        if (item.element)
            for (int n = 0; n < item.element->nOperands(); ++n)
                if (!oldName.empty() && item.element->GetOperand(n) == oldName)
                    item.element->SetOperand(n, newName);
        if (item.rung)
            item.rung->SearchAndReplaceTagName(oldName, newName);
        if (item.snapshot)
            item.snapshot->SearchAndReplaceTagName(oldName, newName);
        if (item.rungs)
            for (auto& rung : *item.rungs)
                if (rung)
                    rung->SearchAndReplaceTagName(oldName, newName);
        for (TTagBefore& tag : item.tags)
            if (!oldName.empty() && tag.tag == oldName)
                tag.tag = newName;
    }
}
