// Placing, editing and deleting the element at the cursor: the instruction's edit dialog, the
// undo records of the placement, the lines that connect an output to the right rail, the wrap
// at a fixed right rail and the data-file pair.
#include <algorithm>
#include <cctype>

#include "editor/mdi_child.h"
#include "editor/part_names.h"
#include "elements/element_registry.h"
#include "elements/line_elements.h"
#include "elements/rung_element.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rail_layout.h"
#include "ladder/rung.h"
#include "ladder/rung_snapshot.h"
#include "platform/system/message_box.h"

namespace {

constexpr int kMdiChildEditVerticalLine = 1035;
constexpr int kDataFileTop = 1209, kDataFileBottom = 1210;
constexpr int kRefusedInstructionText = 327;
constexpr int kBeyondTheGridText = 9967;   // "The %s instruction at column %d, line %d lies beyond ..."
constexpr int kCellHeldText = 9968;        // "The %s instruction cannot go at column %d, line %d: ..."

// The leading decimal number of an operand text; 0 when it does not start with one.
unsigned short LeadingNumber(const std::string& text)
{
    unsigned long value = 0;
    for (std::size_t i = 0; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && i < 6; ++i)
        value = value * 10 + static_cast<unsigned long>(text[i] - '0');
    return static_cast<unsigned short>(std::min<unsigned long>(value, 0xFFFF));
}

// Whether the element, where it stands, meets wire beyond its own first cell or a line of many
// cells (which is cut for it): placing it then changes more of the rung than what it displaces.
// A vertical line: whether one of many lines starts in its cell.
bool MeetsWireBeyond(const CRung& rung, const CRungElement& element)
{
    const TWinPoint in = element.GetInPos(0);
    if (element.GetCoilType() == kMdiChildEditVerticalLine) {
        const CRungElement* line = rung.FindVerticalLineAt(in);
        return line && line->GetOutPos().y - in.y > 1;
    }
    std::vector<CRungElementList::TLineRun> runs;
    CRungElementList::AddHeldRuns(element, runs);
    for (int i = 0; i < rung.GetItemsInContainer(); ++i) {
        const CRungElement& e = *rung[i];
        if (!CRungElementList::IsWire(e))
            continue;
        const TWinPoint from = e.GetInPos(0), to = e.GetOutPos();
        for (const CRungElementList::TLineRun& run : runs)
            if (from.y == run.y && from.x < run.toX && to.x > run.fromX && (to.x - from.x > 1 || from != in))
                return true;
    }
    return false;
}

} // namespace

bool TMDIChild::NewCellHeldTwice(int rungIndex, const std::vector<TWinPoint>& before, TWinPoint& cell) const
{
    const CRung* rung = RungAt(rungIndex);
    if (!rung)
        return false;
    for (const TWinPoint at : rung->CellsHeldTwice())
        if (std::find(before.begin(), before.end(), at) == before.end()) {
            cell = at;
            return true;
        }
    return false;
}

// ---- the dialog --------------------------------------------------------------------------------

bool TMDIChild::EditElement(CRungElement* element, std::unique_ptr<CRungElement>& replacement, bool recordRemoval)
{
    replacement.reset();
    CRung* rung = ladder_ ? ladder_->GetCurrentRung() : nullptr;
    if (!rung || !element)
        return false;
    const unsigned short chosen =
        rung->EditObject(this, element, ladder_->GetSymbolTable(), ladder_.get());
    if (chosen == 0)
        return false;
    if (chosen == element->GetCoilType())
        return true;
    std::unique_ptr<CRungElement> other = MakeRungElement(chosen, element->GetInPos(0));
    if (!other)
        return true;
    *other = *element;
    // Only the element itself leaves the rung; a new element being placed is not in it yet.
    if (rung->IndexOf(element) >= 0) {
        if (recordRemoval)
            DeleteCoilAt(element->GetInPos(0));
        else
            rung->Destroy(element);
    }
    const int bottom = other->GetOutPos().y + other->Size().height;
    if (other->nInputs() > 1 && bottom > rung->GetLadderLines()) {
        rung->SetLadderLines(static_cast<unsigned short>(bottom));
        ladder_->RecalculateRungStartPixels();
        InvalidateLadder();
    }
    replacement = std::move(other);
    return true;
}

// ---- placing -----------------------------------------------------------------------------------

void TMDIChild::InsertElementByCoilType(int coilType, bool advance, unsigned short defaultValue)
{
    if (!ladder_ || !ladder_->GetCurrentRung())
        return;
    std::unique_ptr<CRungElement> element = MakeRungElement(coilType, ladder_->GetCurrentInPos());
    if (element)
        InsertElementWithDialog(std::move(element), advance, defaultValue);
}

void TMDIChild::InsertElementWithDialog(std::unique_ptr<CRungElement> element, bool advance,
                                       unsigned short defaultValue)
{
    CRung* rung = ladder_ ? ladder_->GetCurrentRung() : nullptr;
    if (!rung || !element)
        return;
    const int rungIndex = ladder_->GetCurrentRungIndex();
    int undoBase = undoList_.Count();
    CRungParameters* parameters = ladder_->GetLadderParameters();
    const TWinPoint cursor = ladder_->GetCurrentInPos();
    // Cells a file brought in held by two elements are no placement's doing.
    std::vector<TWinPoint> heldBefore = rung->CellsHeldTwice();

    // The element typed over is the one covering the cursor's cell, from its first cell on; of a
    // wire (a line of one cell or many), the piece under the cursor alone.
    TWinPoint at = ladder_->GetCurrentInPos();
    const CRungElement* pointed = rung->FindElementCovering(at);
    if (pointed && CRungElementList::IsWire(*pointed))
        pointed = nullptr;
    if (pointed)
        at = pointed->GetInPos(0);
    element->SetInPos(at);
    // No vertical line down the right rail: the rail joins its lines itself, and the file drops it.
    if (element->GetCoilType() == kMdiChildEditVerticalLine && at.x >= rung->GetLadderColumns())
        return;
    const int lines0 = rung->GetLadderLines();
    bool wasDirty = ladder_->IsDirty();
    // A wide element, or one that stands at the rail (in place of the one there, with lines laid
    // up to it), may change several cells, and one in the last column widens the rung; one that
    // takes pieces out of a wire, or cuts a line of many cells, changes more than its own cell:
    // the rung as it was is kept whole.
    const int coilTypeAsked = element->GetCoilType();
    const auto changesMore = [&](const CRungElement& e) {
        const TWinSize size = e.Size();
        return (e.IsOutputEquivalent() && e.OutputMustBeConnected()) || e.ShouldPlaceNextToRPR() || size.width >= 2 ||
               size.height >= 2 || (e.GetCoilType() != kMdiChildEditVerticalLine && at.x + 1 >= rung->GetLadderColumns()) ||
               MeetsWireBeyond(*rung, e);
    };
    bool copied = changesMore(*element);
    // The rung as it was, taken before the dialog: nothing of the program changes until the
    // dialog is confirmed, so that whatever runs while it is up (a save) meets the program as it
    // was, and a cancelled dialog leaves nothing to take back.
    std::unique_ptr<CRungSnapshot> asItWas = copied ? CRungSnapshot::Of(*rung) : nullptr;

    // DFLBM has no dialog of its own: the bottom placed after its top takes the top's word count.
    if (element->nOperands() != 0 && element->GetCoilType() != kDataFileBottom) {
        const TCommandScope scope(*this);
        std::unique_ptr<CRungElement> replacement;
        if (!EditElement(element.get(), replacement, true)) {
            if (!Gone() && (copied || at != cursor))
                SetCursorPosition(rungIndex, true, at);
            return;
        }
        // The window closed meanwhile, or its rung is another now: the element goes nowhere. A save
        // meanwhile took the records and the changed mark away: the placement starts from there.
        if (Gone() || RungAt(rungIndex) != rung)
            return;
        undoBase = undoList_.Count();
        wasDirty = ladder_->IsDirty();
        heldBefore = rung->CellsHeldTwice();
        if (replacement)
            element = std::move(replacement);
        // The instruction chosen in the dialog may be another, of another size (the rung is as
        // it was until now).
        if (!copied && changesMore(*element)) {
            copied = true;
            asItWas = CRungSnapshot::Of(*rung);
        }
    }
    // An instruction goes where typing put it, in place of the element pointed at and of the
    // wire under its cells; another instruction holding one of its cells stays, and nothing is
    // placed. (An output goes to the rail, in place of the one at the line's end.)
    if (!element->ShouldPlaceNextToRPR()) {
        TWinPoint cell;
        if (const CRungElement* holder = rung->HolderOfACellOf(*element, pointed, cell)) {
            SetCursorPosition(rungIndex, true, cursor);
            MessageBox(FormatText(LoadResString(kCellHeldText), element->GetCoilName(), cell.x, cell.y, KindName(*holder)),
                       LoadResString(77), mbOK, miError, this);
            return;
        }
    }
    const TWinSize size = element->Size();

    // With the rail fixed the placement may wrap: a wrap the grid cannot hold puts this back.
    std::unique_ptr<CRungSnapshot> entry = parameters->GetRprFixed() ? CRungSnapshot::Of(*rung) : nullptr;
    if (copied) {
        PushSnapshotUndo(ukWideElementAdd, rungIndex, at, std::move(asItWas));
        undoList_.Newest()->coilType = coilTypeAsked;
    }
    std::unique_ptr<CRungElement> displaced;
    if (element->GetCoilType() == kMdiChildEditVerticalLine) {
        // Of a vertical line of many lines starting there, the piece of the first line.
        rung->CutLinesAt({}, {TWinPoint(at.x, at.y + 1)});
        displaced = rung->DetachVerticalLineAt(at);
    } else {
        // The wire piece under the cursor, or the element pointed at, is what the placement
        // displaces (put back when it is refused); the rest of a wide element's cells are cleared
        // of wire, kept in the rung's copy.
        rung->CutLinesAt({at, TWinPoint(at.x + 1, at.y)}, {});
        if (pointed)
            displaced = rung->Detach(pointed);
        else if (const CRungElement* there = rung->FindElementCovering(at); there && CRungElementList::IsWire(*there))
            displaced = rung->Detach(there);
        if (size.width >= 2 && !element->ShouldPlaceNextToRPR())
            displaced.reset();
        if (!element->ShouldPlaceNextToRPR()) {
            std::vector<CRungElementList::TLineRun> under;
            CRungElementList::AddHeldRuns(*element, under);
            rung->TakeOutWireIn(under);
        }
    }

    std::unique_ptr<CRungSnapshot> before = CRungSnapshot::Of(*rung);
    CRungElement* placed = element.get();
    const int coilType = placed->GetCoilType();
    const std::string placedName = placed->GetCoilName();
    std::vector<std::string> placedOperands;
    for (int n = 0; n < placed->nOperands(); ++n)
        placedOperands.push_back(placed->GetOperand(n));
    ladder_->SetCurrentInPos(placed->GetInPos(0));
    if (!ladder_->AddRungElement(std::move(element), true)) {
        if (copied) {
            // Whatever the refused element's wrap laid goes with it: the rung as it was.
            while (undoList_.Count() > undoBase + 1)
                UndoLastAction();
            CRung::ForgetTallWarning();
            if (undoList_.Count() > undoBase) {
                TakeBackRung(rungIndex, undoList_.Newest()->TakeRung());
                undoList_.DropNewest();
            }
            SetCursorPosition(rungIndex, true, at);
            return;
        }
        if (displaced)
            rung->AddRungElement(std::move(displaced));
        if (rung->GetLadderLines() != lines0) {
            ladder_->RecalculateRungStartPixels();
            PushSizeUndo(ukRungSize, rungIndex, at, lines0);
            InvalidateLadder();
        }
        return;
    }
    const bool wrapped = ladder_->GetWrapped();
    if (rung->GetLadderLines() != lines0) {
        ladder_->RecalculateRungStartPixels();
        PushElementUndo(ukElementAdd, rungIndex, placed->GetInPos(0), std::move(displaced), coilType, lines0);
        InvalidateLadder();
    } else {
        InvalidateLadder();
        if (!copied)
            PushElementUndo(ukElementAdd, rungIndex, placed->GetInPos(0), std::move(displaced), coilType, 0);
    }

    // No element goes on a cell another element holds, whatever the cursor said: a placement that
    // leaves one there (an output the widened rung moved onto the new element) is taken back whole,
    // and the user is told. False when it was.
    const auto finish = [&] {
        if (wrapped)
            PushSnapshotUndo(ukContinuationLines, rungIndex, ladder_->GetCurrentInPos(), std::move(before));
        if (undoList_.Count() - undoBase > 1)
            undoList_.Newest()->groupBase = undoBase;
        TWinPoint held;
        if (!NewCellHeldTwice(rungIndex, heldBefore, held))
            return true;
        // Named by the other holder of the cell: not one like the element placed.
        const auto other = [&](const CRungElement& e) {
            if (e.GetCoilType() != coilType || static_cast<std::size_t>(e.nOperands()) != placedOperands.size())
                return true;
            for (int n = 0; n < e.nOperands(); ++n)
                if (e.GetOperand(n) != placedOperands[static_cast<std::size_t>(n)])
                    return true;
            return false;
        };
        const std::string holder = HolderName(*RungAt(rungIndex), held, other, KindName(TDrawnPart{TDrawnPart::kWire, held}));
        while (undoList_.Count() > undoBase) {
            const int records = undoList_.Count();
            UndoLastAction();
            if (undoList_.Count() >= records)
                break;
        }
        CRung::ForgetTallWarning();
        ladder_->SetDirty(wasDirty);
        SetCursorPosition(rungIndex, true, cursor);
        MessageBox(FormatText(LoadResString(kCellHeldText), placedName, held.x, held.y, holder), LoadResString(77), mbOK,
                   miError, this);
        return false;
    };
    // Widening the rung lays lines up to the moved rail, and a line laid where a placed line
    // stands takes its place: the placed element is looked up again at its cell.
    const auto widen = [&](int columns) {
        const TWinPoint cell = placed->GetInPos(0);
        rung->SetLadderColumns(static_cast<unsigned short>(columns));
        placed = rung->FindElementAt(cell);
        return placed != nullptr;
    };
    // A wrap that cannot be made keeps the element in the last column: the rung put back is
    // another rung object. One that would leave the grid takes the whole placement back.
    bool refused = false;
    const auto wrap = [&] {
        std::string refusal;
        placed = WrapPlacedElement(*placed, refusal);
        rung = ladder_->GetCurrentRung();
        if (refusal.empty())
            return placed != nullptr && rung != nullptr;
        refused = true;
        if (entry)
            TakeBackRung(rungIndex, entry->TakeRung());
        while (undoList_.Count() > undoBase)
            undoList_.DropNewest();
        ladder_->SetDirty(wasDirty);
        SetCursorPosition(rungIndex, true, at);
        MessageBox(refusal, LoadResString(77), mbOK, miError, this);
        return false;
    };
    rung->GetRightPowerRailPos();
    if (rung->GetExtent().width > rung->GetLadderColumns()) {
        if (parameters->GetRprFixed() ? !wrap() : !widen(rung->GetExtent().width)) {
            if (refused)
                return;
            InvalidateLadder();
            finish();
            return;
        }
    }

    if (placed->GetCoilName() == "DFLTP") {
        const TWinPoint c = ladder_->GetCurrentInPos();
        rung->AddRow(TWinPoint(0, c.y + 1));
        ladder_->SetCurrentInPos(TWinPoint(0, c.y + 1));
        const TWinPoint top = placed->GetInPos(0);
        InsertElementByCoilType(kDataFileBottom, true, LeadingNumber(placed->GetOperand(2)));
        ladder_->SetCurrentRung(static_cast<unsigned short>(rungIndex));
        // A bottom that could not be placed puts back the rung as it was: another rung object.
        rung = ladder_->GetCurrentRung();
        placed = rung ? rung->FindElementAt(top) : nullptr;
        if (!placed)
            return;
        ladder_->SetCurrentInPos(c);
        ladder_->RecalculateRungStartPixels();
    } else if (placed->GetCoilName() == "DFLBM") {
        placed->SetOperand(1, static_cast<int>(defaultValue));
    }

    if (rung->GetLadderColumns() <= placed->GetOutPos().x) {
        if (placed->IsLodEquivalent() || !placed->IsOutputEquivalent()) {
            if (parameters->GetRprFixed()) {
                if (!wrap()) {
                    if (refused)
                        return;
                    InvalidateLadder();
                    finish();
                    return;
                }
                ladder_->SetCurrentInPos(placed->GetInPos(0));
            } else if (!widen(placed->GetOutPos().x + 1)) {
                InvalidateLadder();
                finish();
                return;
            }
        } else {
            // An output at the rail: the cursor stays on it.
            rung->SetLadderColumns(static_cast<unsigned short>(placed->GetOutPos().x));
            if (advance)
                SetCursorInCurrentRung(true, placed->GetInPos(0));
            InvalidateLadder();
            finish();
            return;
        }
    }
    InvalidateLadder();
    if (advance) {
        const TWinPoint in = placed->GetInPos(0);
        const bool lastCell = rungIndex == ladder_->GetItemsInContainer() - 1 &&
                              in.y == rung->GetLadderLines() - 1 && placed->GetOutPos().x >= rung->GetLadderColumns();
        SetCursorInCurrentRung(true, in);
        if (finish())
            LadderKeyDown(lastCell ? VK_RETURN : VK_RIGHT, 0);
        return;
    }
    finish();
}

CRungElement* TMDIChild::WrapPlacedElement(CRungElement& element, std::string& refusal)
{
    CRung::TBeyondTheGrid beyond;
    CRung* rung = ladder_->GetCurrentRung();
    const int rungIndex = ladder_->GetCurrentRungIndex();
    PushRungUndo(ukContinuationLines, rungIndex, ladder_->GetCurrentInPos(), *rung);
    const TWinPoint from = element.GetInPos(0);
    CRungElement* wrapped = nullptr;
    bool layable = true;
    TWinPoint unused = ladder_->GetCurrentInPos();
    const bool fits = rung->SplitWithinTheGrid(unused, [&](TWinPoint&) {
        const TWinSize size = element.Size();
        const int columns = rung->GetLadderColumns();
        int y1 = from.y;
        const int limit = rung->GetLadderLines() + rung->GetItemsInContainer();
        while (y1 < limit && !rung->CheckNoVerticalLine(y1))
            ++y1;
        if (rung->FindElementCovering(TWinPoint(0, y1 + 1)))
            for (int k = 1; k <= size.height; ++k)
                rung->AddRow(TWinPoint(0, y1 + k));
        std::unique_ptr<CRungElement> moved = rung->Detach(&element);
        if (!moved) {
            wrapped = &element;
            return true;
        }
        beyond = CRung::TBeyondTheGrid{moved->GetCoilName(), TWinPoint(1, y1 + 1)};
        const auto lay = [rung](std::unique_ptr<CRungElement> e) { rung->AddRungElement(std::move(e)); };
        if (moved->ShouldPlaceNextToRPR()) {
            for (int k = 0; k < columns - size.width; ++k)
                lay(std::make_unique<CHorizontalLine>(TWinPoint(k + 1, y1 + 1)));
            moved->SetInPos(TWinPoint(columns - size.width, y1 + 1));
        } else {
            moved->SetInPos(TWinPoint(1, y1 + 1));
        }
        beyond.at = moved->GetInPos(0);
        for (int x = from.x; x <= columns - 2; ++x)
            lay(std::make_unique<CHorizontalLine>(TWinPoint(x, from.y)));
        lay(std::make_unique<CContinueNextLine>(TWinPoint(columns - 1, from.y)));
        lay(std::make_unique<CContinuePrevLine>(TWinPoint(0, y1 + 1)));
        if (size.height >= 2 && y1 + size.height >= rung->GetLadderLines())
            rung->SetLadderLines(static_cast<unsigned short>(y1 + size.height + 1));
        wrapped = moved.get();
        // An element that fits nowhere: the rung goes back to how it was before the wrap.
        layable = rung->AddRungElement(std::move(moved));
        return layable;
    });
    if (!fits) {
        undoList_.DropNewest();
        // The rung is as it was before the wrap (its elements copied back): the element stays in
        // the last column, where it is looked up again.
        if (!layable)
            wrapped = rung->FindElementAt(from);
        else
            refusal = FormatText(LoadResString(kBeyondTheGridText), beyond.name, beyond.at.x, beyond.at.y,
                                 CRung::kMaxColumns, CRung::kMaxLines);
    }
    ladder_->RecalculateRungStartPixels();
    return fits || !layable ? wrapped : nullptr;
}

// ---- deleting ----------------------------------------------------------------------------------

bool TMDIChild::DeleteCoilAt(TWinPoint cell)
{
    CRung* rung = ladder_ ? ladder_->GetCurrentRung() : nullptr;
    if (!rung || !rung->FindElementAt(cell))
        return false;
    ladder_->SetDirty(true);
    rung->SetChanged(true);
    std::unique_ptr<CRungElement> element = rung->DetachElementAt(cell);
    if (!element)
        return false;
    InvalidateLadder();
    PushElementUndo(ukElementDelete, ladder_->GetCurrentRungIndex(), cell, std::move(element), -1, 0);
    return true;
}

bool TMDIChild::DeleteCoilAtCursor()
{
    return ladder_ && DeleteCoilAt(ladder_->GetCurrentInPos());
}

bool TMDIChild::DeleteVerticalLineAtCell(TWinPoint cell)
{
    CRung* rung = ladder_ ? ladder_->GetCurrentRung() : nullptr;
    if (!rung || !rung->FindVerticalLineAt(cell))
        return false;
    ladder_->SetDirty(true);
    rung->SetChanged(true);
    std::unique_ptr<CRungElement> line = rung->DetachVerticalLineAt(cell);
    if (!line)
        return false;
    InvalidateLadder();
    PushElementUndo(ukElementDelete, ladder_->GetCurrentRungIndex(), cell, std::move(line), -1, 0);
    return true;
}

bool TMDIChild::DeleteWirePieceAt(TWinPoint cell)
{
    CRung* rung = ladder_ ? ladder_->GetCurrentRung() : nullptr;
    const CRungElement* wire = rung ? rung->FindElementCovering(cell) : nullptr;
    if (!wire || !CRungElementList::IsWire(*wire) || wire->GetOutPos().x - wire->GetInPos(0).x <= 1)
        return false;
    ladder_->SetDirty(true);
    rung->SetChanged(true);
    PushRungUndo(ukElementDelete, ladder_->GetCurrentRungIndex(), cell, *rung);
    undoList_.Newest()->element = std::make_unique<CHorizontalLine>(cell);   // names the step
    rung->TakeOutWireIn({{cell.y, cell.x, cell.x + 1}});
    InvalidateLadder();
    return true;
}

bool TMDIChild::DeleteVerticalPieceAt(TWinPoint cell)
{
    CRung* rung = ladder_ ? ladder_->GetCurrentRung() : nullptr;
    const CRungElement* line = rung ? rung->VerticalLineThrough(cell) : nullptr;
    if (!line || line->GetOutPos().y - line->GetInPos(0).y <= 1)
        return false;
    ladder_->SetDirty(true);
    rung->SetChanged(true);
    PushRungUndo(ukElementDelete, ladder_->GetCurrentRungIndex(), cell, *rung);
    undoList_.Newest()->element = std::make_unique<CVerticalLine>(cell);   // names the step
    rung->TakeOutVerticalPiece(cell);
    InvalidateLadder();
    return true;
}

bool TMDIChild::DeleteVerticalLineAtCursor()
{
    return ladder_ && DeleteVerticalLineAtCell(ladder_->GetCurrentInPos());
}

void TMDIChild::EditDeleteCoilExecute()
{
    const CRung::TWarnWhenDone toldLast;
    CRung* rung = ladder_ ? ladder_->GetCurrentRung() : nullptr;
    if (!rung)
        return;
    const TWinPoint cursor = ladder_->GetCurrentInPos();
    // Of a wire of many cells, the piece under the cursor.
    if (DeleteWirePieceAt(cursor))
        return;
    // A vertical line covers no cell of its own, so the one starting at the cursor is deleted
    // when no element covers it.
    const CRungElement* element = rung->FindElementCovering(cursor);
    const TWinPoint cell = element ? element->GetInPos(0) : cursor;
    if (!DeleteCoilAt(cell) && (element || !DeleteVerticalPieceAt(cell)) && !DeleteVerticalLineAtCell(cell))
        return;
    ladder_->SetDirty(true);
    rung->SetChanged(true);
}

// ---- editing -----------------------------------------------------------------------------------

void TMDIChild::EditEditCoilExecute()
{
    const CRung::TWarnWhenDone toldLast;
    CRung* rung = ladder_ ? ladder_->GetCurrentRung() : nullptr;
    CRungElement* element = rung ? rung->FindElementCovering(ladder_->GetCurrentInPos()) : nullptr;
    if (!element)
        return;
    const int rungIndex = ladder_->GetCurrentRungIndex();
    // (A wire of many cells is the wire of its pieces: the cursor stays on its cell.)
    TWinPoint cursor = CRungElementList::IsWire(*element) ? ladder_->GetCurrentInPos() : element->GetInPos(0);
    ladder_->SetCurrentInPos(cursor);
    ClearSelection();
    const int coilType = element->GetCoilType();
    // The rung as it was, taken before the dialog changes operands in place, and kept as the
    // edit's record once the dialog is confirmed: whatever runs while it is up (a save, which
    // empties the records) finds no record of an edit not yet made.
    std::unique_ptr<CRungSnapshot> asItWas = CRungSnapshot::Of(*rung);
    std::unique_ptr<CRungElement> replacement;
    bool confirmed = false;
    {
        const TCommandScope scope(*this);
        confirmed = EditElement(element, replacement, false);
    }
    // The window closed meanwhile: nothing more to do.
    if (Gone())
        return;
    if (!confirmed) {
        SetCursorInCurrentRung(true, cursor);
        return;
    }
    if (RungAt(rungIndex) != rung)
        return;
    PushSnapshotUndo(ukElementEdit, rungIndex, cursor, std::move(asItWas));
    CUndoItem* record = undoList_.Newest();
    record->coilType = coilType;
    CRungElement* edited = element;
    if (replacement) {
        edited = replacement.get();
        if (!rung->AddRungElement(std::move(replacement))) {
            // The rung refuses the new instruction (and frees it): the old one goes back, and
            // the user is told.
            TakeBackRung(rungIndex, record->TakeRung());
            undoList_.DropNewest();
            SetCursorPosition(rungIndex, true, cursor);
            MessageBox(LoadResString(kRefusedInstructionText), LoadResString(77), mbOK, miError, this);
            return;
        }
    }

    rung->GetRightPowerRailPos();
    CRungParameters* parameters = ladder_->GetLadderParameters();
    if (parameters->GetRprFixed()) {
        // The rung is laid out again whole, then split at the rail once more.
        const int r = parameters->GetRprColumn();
        const bool fits = rung->SplitWithinTheGrid(cursor, [&](TWinPoint& at) {
            parameters->SetRprFixed(false);
            rung->RemoveContinuationLines(r, at);
            rung->RemoveHorizontalLine(r, at);
            if (at.y >= rung->GetLadderLines())
                at = TWinPoint(0, 0);
            rung->SetLadderColumns(static_cast<unsigned short>(std::max(rung->GetExtent().width, 2)));
            parameters->SetRprFixed(true);
            const bool split = rung->RungAddContinuationLines(rung->GetExtent(), r, at, true);
            rung->SetLadderColumns(static_cast<unsigned short>(RailColumnAtLeast(*rung, r)));
            rung->SetLadderLines(static_cast<unsigned short>(std::max(rung->GetExtent().height, 1)));
            return split;
        });
        if (!fits) {
            // Split at the rail, the edited rung would not fit a rung's lines: the edit is refused.
            TakeBackRung(rungIndex, record->TakeRung());
            undoList_.DropNewest();
            SetCursorPosition(rungIndex, true, cursor);
            MessageBox(LoadResString(kRefusedInstructionText), LoadResString(77), mbOK, miError, this);
            return;
        }
        ladder_->SetCurrentInPos(cursor);
        // Laid out again, the rung holds new elements: the edited one is found where the cursor
        // followed it.
        edited = rung->FindElementCovering(cursor);
    } else {
        rung->SetLadderColumns(static_cast<unsigned short>(std::max(rung->GetExtent().width, 2)));
    }
    ladder_->RecalculateRungStartPixels();
    InvalidateLadder();
    if (!edited) {
        ladder_->SetDirty(true);
        rung->SetChanged(true);
        SetCursorInCurrentRung(true, cursor);
        return;
    }
    if (edited->GetCoilType() == kDataFileTop)
        ApplyDataFileWordCount(*edited);
    ladder_->SetDirty(true);
    rung->SetChanged(true);
    InvalidateLadder();
    // The cursor moves on within the element's line only: at the line's end, moving on would
    // leave the rung or grow the last one, which the edit did not ask for.
    const TWinPoint in = edited->GetInPos(0);
    if (in.x + std::max(1, edited->Size().width) < rung->GetLadderColumns())
        LadderKeyDown(VK_RIGHT, 0);
    else
        SetCursorInCurrentRung(true, in);
}

void TMDIChild::ApplyDataFileWordCount(CRungElement& top)
{
    const unsigned short words = LeadingNumber(top.GetOperand(2));
    const int topLine = top.GetInPos(0).y;
    for (int i = ladder_->GetCurrentRungIndex(); i < ladder_->GetItemsInContainer(); ++i) {
        CRung* rung = ladder_->ItemAt(i);
        const bool own = i == ladder_->GetCurrentRungIndex();
        for (int k = 0; k < rung->GetItemsInContainer(); ++k) {
            CRungElement* e = (*rung)[k];
            if (e->GetCoilType() != kDataFileBottom || (own && e->GetInPos(0).y <= topLine))
                continue;
            // Only the bottom that closes this data file takes its word count.
            e->SetOperand(1, static_cast<int>(words));
            rung->SetChanged(true);
            return;
        }
    }
}
