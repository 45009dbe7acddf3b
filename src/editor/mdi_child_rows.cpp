// The structural commands of the ladder window: ladder lines, columns and rungs inserted, appended
// and deleted, rungs split, joined and disabled. Each pushes its undo record before it changes the
// document, so one Undo gives the document back as it was.
#include <algorithm>
#include <string>

#include "editor/mdi_child.h"
#include "elements/rung_element.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rail_layout.h"
#include "ladder/rung.h"
#include "platform/system/message_box.h"

namespace {

constexpr int kLastLineDeletedText = 92, kDeleteLineCaption = 91;
constexpr int kColumnContinuePrev = 1017, kColumnContinueNext = 1018;
constexpr int kStrLineHoldsPart = 9043;   // "Line %d holds part of the %s instruction at column %d, ..."

} // namespace

// ---- ladder lines ------------------------------------------------------------------------------

void TMDIChild::EditInsertRowExecute()
{
    const CRung::TWarnWhenDone toldLast;
    CRung* rung = ladder_ ? ladder_->GetCurrentRung() : nullptr;
    if (!rung)
        return;
    const TWinPoint c = ladder_->GetCurrentInPos();
    ClearSelection();
    PushRungUndo(ukLineInsert, ladder_->GetCurrentRungIndex(), c, *rung);
    rung->AddRow(c);
    ladder_->SetDirty(true);
    rung->SetChanged(true);
    ladder_->RecalculateRungStartPixels();
    // The cursor stays on the line that moved down.
    SetCursorInCurrentRung(true, TWinPoint(c.x, c.y + 1));
    InvalidateLadder();
}

void TMDIChild::EditAppendRowExecute()
{
    const CRung::TWarnWhenDone toldLast;
    CRung* rung = ladder_ ? ladder_->GetCurrentRung() : nullptr;
    if (!rung)
        return;
    const TWinPoint c = ladder_->GetCurrentInPos();
    ClearSelection();
    PushRungUndo(ukLineAppend, ladder_->GetCurrentRungIndex(), c, *rung);
    rung->AddRow(TWinPoint(c.x, c.y + 1));
    ladder_->SetDirty(true);
    rung->SetChanged(true);
    ladder_->RecalculateRungStartPixels();
    SetCursorInCurrentRung(true, TWinPoint(c.x, c.y + 1));
    InvalidateLadder();
}

void TMDIChild::EditDeleteRowExecute()
{
    const CRung::TWarnWhenDone toldLast;
    CRung* rung = ladder_ ? ladder_->GetCurrentRung() : nullptr;
    if (!rung)
        return;
    const int r = ladder_->GetCurrentRungIndex();
    const TWinPoint c = ladder_->GetCurrentInPos();
    const int lines0 = rung->GetLadderLines();
    ClearSelection();
    // A line whose going would lay an element of the lines below onto an instruction (the output
    // below a counter's reset input, onto that input) does not go: the user is told which, and
    // nothing changes.
    if (const CRungElement* across = rung->InstructionLaidOnto(c.y)) {
        SetCursorInCurrentRung(true, c);
        MessageBox(FormatText(LoadResString(kStrLineHoldsPart), c.y, across->GetCoilName(), across->GetInPos(0).x,
                              across->GetInPos(0).y),
                   LoadResString(kDeleteLineCaption), mbOK, miError, this);
        return;
    }
    PushRungUndo(ukLineDelete, r, c, *rung);
    const std::uint64_t record = undoList_.Newest()->serial;
    rung->DeleteRow(c);
    // Back in grid order as they lie: lines a file holds drawn over one another stay so (the
    // ordered insert would take one of them out).
    rung->RestoreGridOrder();
    ladder_->RecalculateRungStartPixels();
    if (lines0 <= 1) {
        // The rung's only line went: with other rungs left, the user may drop the rung too.
        bool drop = false;
        if (ladder_->GetItemsInContainer() > 1) {
            const TCommandScope scope(*this);
            drop = MessageBox(LoadResString(kLastLineDeletedText), LoadResString(kDeleteLineCaption), mbYesNo, miError,
                              this) == mrYes;
            // The input run while the question was up may have closed the window, saved it (its
            // records gone) or changed the program: what the answer acts on is looked up again.
            if (Gone())
                return;
            if (RungAt(r) != rung) {
                InvalidateLadder();
                return;
            }
            drop = drop && ladder_->GetItemsInContainer() > 1;
        }
        if (drop) {
            if (CUndoItem* item = undoList_.NewestIf(record)) {
                // The record already holds the rung as it was; it now puts the whole rung back.
                item->kind = ukRungDelete;
            } else {
                // Saved meanwhile: the rung's going is an edit of its own.
                rung->SetLadderLines(1);
                PushRungUndo(ukRungDelete, r, c, *rung);
            }
            ladder_->DeleteRung(static_cast<unsigned short>(r));
            ladder_->RecalculateRungStartPixels();
            SetCursorPosition(r, true, c);
        } else {
            rung->SetLadderLines(1);
            SetCursorInCurrentRung(true, c);
        }
    } else if (c.y >= rung->GetLadderLines() - 1) {
        ladder_->SetCurrentInPos(TWinPoint(c.x, rung->GetLadderLines() - 1));
        UpdatePositionPanel();
        SetCursorInCurrentRung(true, ladder_->GetCurrentInPos());
    } else {
        SetCursorInCurrentRung(true, c);
    }
    InvalidateLadder();
    ladder_->SetDirty(true);
    if (CRung* now = ladder_->GetCurrentRung())
        now->SetChanged(true);
}

// ---- columns -----------------------------------------------------------------------------------

namespace {

constexpr int kColumnHorizontalLine = 1016;

// What an instruction is, wherever it stands: its kind and operands.
std::string Identity(const CRungElement& e)
{
    std::string text = std::to_string(e.GetCoilType());
    for (int n = 0; n < e.nOperands(); ++n)
        text += "|" + e.GetOperand(n);
    return text;
}

// Whether the cell of a rung split at the rail's column lies in a column the split itself lays out:
// on a mark joining two segments, or in the column of those marks (the last before the rail, the
// first of each segment after the first) where no element of the program stands.
bool OnTheSplitsOwnColumn(const CRung& rung, TWinPoint cell, int rail)
{
    if (!rung.HasContinuationLines())
        return false;
    const CRungElement* there = rung.FindElementCovering(cell);
    if (there && (there->GetCoilType() == kColumnContinuePrev || there->GetCoilType() == kColumnContinueNext))
        return true;
    if (there)
        return false;
    int laterSegments = rung.GetLadderLines();   // the first line of the second segment
    for (int i = 0; i < rung.GetItemsInContainer(); ++i)
        if (rung[i]->GetCoilType() == kColumnContinuePrev)
            laterSegments = std::min(laterSegments, rung[i]->GetInPos(0).y);
    return cell.x == rail - 1 || (cell.x == 0 && cell.y >= laterSegments);
}

} // namespace

// Inserts a column at the cursor's column + `offset` (kind 12 or 13) or deletes the cursor's
// column (kind 14). At a fixed rail the rung is joined for the change and split again: only this
// rung, as Undo gives back only this rung (the others are shown as they were, whatever a split of
// them would make of them now), and the column is the one the cursor stands in once joined.
void TMDIChild::ChangeColumns(int kind, int offset)
{
    const CRung::TWarnWhenDone toldLast;
    CRung* rung = ladder_->GetCurrentRung();
    const int r = ladder_->GetCurrentRungIndex();
    const TWinPoint c = ladder_->GetCurrentInPos();
    ClearSelection();
    PushRungUndo(kind, r, c, *rung);
    CRungParameters* parameters = ladder_->GetLadderParameters();
    const bool fixed = parameters->GetRprFixed();
    const int rail = parameters->GetRprColumn();
    const unsigned linesBefore = rung->GetLadderLines();
    TWinPoint at = c;
    bool grewTall = false;
    {
        const CRung::TQuietGrowth quiet;
        // The columns of the split's marks are the split's, not the program's: nothing goes there.
        bool shed = fixed && kind == ukColumnDelete && OnTheSplitsOwnColumn(*rung, c, rail);
        if (fixed && !shed) {
            // The instruction the cursor stands on is followed through the join: one the split
            // laid elsewhere (an output moved up to the rail) is not found again by the cursor.
            const CRungElement* pointed = rung->FindElementCovering(c);
            if (pointed && (pointed->GetCoilType() == kColumnContinuePrev || pointed->GetCoilType() == kColumnContinueNext ||
                            pointed->GetCoilType() == kColumnHorizontalLine))
                pointed = nullptr;
            const std::string pointedIs = pointed ? Identity(*pointed) : std::string();
            const TWinPoint within = pointed ? TWinPoint(c.x - pointed->GetInPos(0).x, c.y - pointed->GetInPos(0).y) : c;
            parameters->SetRprFixed(false);
            JoinRungSegments(*rung, rail, at, &shed);
            parameters->SetRprFixed(true);
            if (pointed && rung->IndexOf(pointed) >= 0 && Identity(*pointed) == pointedIs) {
                at = TWinPoint(pointed->GetInPos(0).x + within.x, pointed->GetInPos(0).y + within.y);
                shed = false;
            }
        }
        if (kind == ukColumnDelete && shed) {
            // The cursor stands on a line the split laid up to the rail, or on a mark joining the
            // segments: the program has no column there, and nothing goes.
            TakeBackRung(r, undoList_.Newest()->TakeRung());
            undoList_.DropNewest();
            SetCursorPosition(r, true, c);
            return;
        }
        if (kind == ukColumnDelete) {
            rung->DeleteColumn(at.x);
            rung->SetLadderColumns(static_cast<unsigned short>(std::max(2, rung->GetLadderColumns() - 1)));
        } else {
            rung->InsertColumn(at.x + offset);
            rung->SetLadderColumns(static_cast<unsigned short>(rung->GetLadderColumns() + 1));
        }
        if (fixed)
            SplitRungAtRail(*rung, rail, at);
        grewTall = rung->GrewPastTallMark(linesBefore);
    }
    ladder_->RecalculateRungStartPixels();
    UpdatePositionPanel();
    SetCursorPosition(r, true, c);
    if (kind == ukColumnDelete)
        ClampVerticalScroll();
    InvalidateLadder();
    ladder_->SetDirty(true);
    ladder_->GetCurrentRung()->SetChanged(true);
    // Told last: nothing of the window is touched once the box has been up.
    if (grewTall)
        CRung::WarnOfTallRung();
}

void TMDIChild::EditInsertColumnExecute()
{
    if (ladder_ && ladder_->GetCurrentRung())
        ChangeColumns(ukColumnInsert, 0);
}

void TMDIChild::EditAppendColumnExecute()
{
    if (ladder_ && ladder_->GetCurrentRung())
        ChangeColumns(ukColumnAppend, 1);
}

void TMDIChild::EditDeleteColumnExecute()
{
    CRung* rung = ladder_ ? ladder_->GetCurrentRung() : nullptr;
    if (rung && rung->GetLadderColumns() > 2)
        ChangeColumns(ukColumnDelete, 0);
}

// ---- rungs -------------------------------------------------------------------------------------

void TMDIChild::AddRungAt(int index, bool append)
{
    const CRung::TWarnWhenDone toldLast;
    const int x = ladder_->GetCurrentInPos().x;
    ClearSelection();
    CRungParameters* parameters = ladder_->GetLadderParameters();
    auto rung = std::make_unique<CRung>(parameters, static_cast<unsigned short>(index));
    if (append) {
        rung->SetCommentLines(1);
        if (parameters->GetRprFixed())
            rung->SetLadderColumns(static_cast<unsigned short>(parameters->GetRprColumn()));
    }
    rung->SetChanged(true);
    ladder_->InsertRungAt(static_cast<unsigned short>(index), std::move(rung));
    PushRungUndo(ukRungAdd, index, TWinPoint(x, 0), nullptr);
    ladder_->RecalculateRungStartPixels();
    ladder_->SetDirty(true);
    if (append)
        ScrollCellIntoViewBelow(index, TWinPoint(x, 0));
    SetCursorPosition(index, true, TWinPoint(x, 0));
    InvalidateLadder();
}

void TMDIChild::EditInsertRungExecute()
{
    if (ladder_ && ladder_->GetCurrentRung())
        AddRungAt(ladder_->GetCurrentRungIndex(), false);
}

void TMDIChild::EditAppendRungExecute()
{
    if (ladder_ && ladder_->GetCurrentRung())
        AddRungAt(ladder_->GetCurrentRungIndex() + 1, true);
}

void TMDIChild::EditDeleteRungExecute()
{
    const CRung::TWarnWhenDone toldLast;
    if (!ladder_ || !ladder_->GetCurrentRung())
        return;
    const TWinPoint c = ladder_->GetCurrentInPos();
    if (ladder_->GetItemsInContainer() == 1) {
        ClearSelection();
        std::unique_ptr<CRung> removed = ladder_->DetachRung(0);
        removed->SetIsRungSelected(false);
        removed->SetIsRungPartSelected(false, TWinPoint(-1, -1), TWinPoint(-1, -1));
        ladder_->InsertRungAt(0, std::make_unique<CRung>(ladder_->GetLadderParameters(), 0));
        ladder_->SetCurrentRung(0);
        PushRungUndo(ukRungReplace, 0, c, std::move(removed));
    } else if (selectionKind_ == 1 && firstSelectedRung_ >= 0 && lastSelectedRung_ >= firstSelectedRung_) {
        // Whole rungs selected: all of them go as one edit; a program left without a rung gets
        // an empty one, which one Undo takes away again with the others' return.
        DeleteSelection();
        return;
    } else {
        const int r = ladder_->GetCurrentRungIndex();
        ClearSelection();
        std::unique_ptr<CRung> removed = ladder_->DetachRung(static_cast<unsigned short>(r));
        removed->SetIsRungPartSelected(false, TWinPoint(-1, -1), TWinPoint(-1, -1));
        PushRungUndo(ukRungDelete, r, c, std::move(removed));
        ladder_->SetCurrentRung(static_cast<unsigned short>(r));
    }
    ladder_->RecalculateRungStartPixels();
    SetCursorPosition(ladder_->GetCurrentRungIndex(), true, c);
    InvalidateLadder();
    ladder_->SetDirty(true);
}

void TMDIChild::PopupSplitRungExecute()
{
    const CRung::TWarnWhenDone toldLast;
    CRung* rung = ladder_ ? ladder_->GetCurrentRung() : nullptr;
    if (!rung)
        return;
    const int r = ladder_->GetCurrentRungIndex();
    const TWinPoint c = ladder_->GetCurrentInPos();
    // A split on the first line or below the rung would change nothing, and its records would
    // take rungs away on Undo.
    if (c.y <= 0 || c.y >= rung->GetLadderLines())
        return;
    ClearSelection();
    PushRungUndo(ukRungDelete, r, c, *rung);
    PushRungUndo(ukRungAdd, r, c, nullptr);
    PushRungUndo(ukRungAdd, r + 1, c, nullptr);
    PushRungUndo(ukRungSplit, 0, TWinPoint(0, 0), nullptr);
    ladder_->SplitRung(static_cast<unsigned short>(r), c.y);
    ladder_->RecalculateRungStartPixels();
    ladder_->SetDirty(true);
    rung->SetChanged(true);
    // The cursor stays on the line it was on, now the first line of the new rung.
    SetCursorPosition(r + 1, true, TWinPoint(c.x, 0));
    InvalidateLadder();
}

void TMDIChild::PopupJoinRungExecute()
{
    const CRung::TWarnWhenDone toldLast;
    CRung* rung = ladder_ ? ladder_->GetCurrentRung() : nullptr;
    const int r = ladder_ ? ladder_->GetCurrentRungIndex() : 0;
    if (!rung || r + 1 >= ladder_->GetItemsInContainer())
        return;
    const TWinPoint c = ladder_->GetCurrentInPos();
    ClearSelection();
    PushRungUndo(ukRungDelete, r, c, *rung);
    PushRungUndo(ukRungDelete, r + 1, TWinPoint(0, 0), *RungAt(r + 1));
    PushRungUndo(ukRungAdd, r, c, nullptr);
    PushRungUndo(ukRungJoin, 0, TWinPoint(0, 0), nullptr);
    const int lines = rung->GetLadderLines();
    ladder_->JoinRung(static_cast<unsigned short>(r));
    ladder_->RecalculateRungStartPixels();
    ladder_->SetDirty(true);
    ScrollCellIntoViewBelow(r, TWinPoint(c.x, lines));
    SetCursorPosition(r, true, TWinPoint(c.x, lines));
    InvalidateLadder();
}

void TMDIChild::PopupCommentRungExecute()
{
    CRung* rung = ladder_ ? ladder_->GetCurrentRung() : nullptr;
    if (!rung)
        return;
    const int r = ladder_->GetCurrentRungIndex();
    const bool commented = rung->IsRungCommented();
    ClearSelection();
    PushRungUndo(commented ? ukRungEnable : ukRungDisable, r, ladder_->GetCurrentInPos(), *rung);
    ladder_->CommentRung(static_cast<unsigned short>(r), !commented);
    ReselectCursorCell();
    InvalidateLadder();
    ladder_->SetDirty(true);
}
