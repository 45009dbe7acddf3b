// The ladder window from the keyboard: the arrows move the cursor over cells, elements, lines and
// rungs (drawing or erasing lines on the way with Shift or Ctrl), Insert and Delete change rows,
// columns and rungs, typed letters ask for an instruction by name, "+" and "-" step operands and
// the Ctrl letters run the window's commands.
//
// A key press event carries only a character here, and Enter arrives as character 13 like Ctrl+M:
// the Ctrl-letter commands are therefore taken in key-down by key and Ctrl state, and key press
// handles only printable characters.
#include <algorithm>
#include <cstdlib>

#include "editor/main_window.h"
#include "dialogs/edit/enter_coil.h"
#include "editor/mdi_child.h"
#include "elements/line_elements.h"
#include "elements/rung_element.h"
#include "foundation/frame_status.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "platform/ui/ext_controls.h"
#include "plc/operand.h"
#include "plc/plc.h"

namespace {

constexpr int kMdiChildKeysHorizontalLine = 1016, kMdiChildKeysVerticalLine = 1035;

// Counters and shift registers are tall boxes whose lower lines are inputs: the cursor does not
// snap to their top line.
bool IsTallInputBox(const CRungElement& e)
{
    switch (e.GetCoilType()) {
    case 1023: case 1024: case 1025: case 1033: case 1034: return true;
    default: return false;
    }
}

// A box at least two lines tall that is not a counter or shift register.
bool IsTallBox(const CRungElement* e)
{
    return e && e->Size().height >= 2 && !IsTallInputBox(*e);
}

} // namespace

// ---- moves -------------------------------------------------------------------------------------

namespace {

// The cell selection as it stood before a move, so that Shift+Ctrl extends it from its corners.
struct TSavedSelection {
    int kind, rung;
    TWinPoint a, b;
};

} // namespace

// Shift with Left or Right draws a horizontal line on an empty cursor cell, Ctrl erases the one
// there; the left move works at the cell it arrives at, the right move at the cell it leaves.
void TMDIChild::LineWorkAtCursor(bool erase, bool draw)
{
    CRung* rung = ladder_->GetCurrentRung();
    const TWinPoint cell = ladder_->GetCurrentInPos();
    const CRungElement* e = rung ? rung->FindElementCovering(cell) : nullptr;
    if (erase && e && e->GetCoilType() == kMdiChildKeysHorizontalLine) {
        ClearSelection();
        // Of a wire of many cells, the piece at the cursor.
        if (!DeleteWirePieceAt(cell))
            DeleteCoilAtCursor();
        SetCursorInCurrentRung(true, cell);
    } else if (draw && !e && rung) {
        ClearSelection();
        InsertElementByCoilType(kMdiChildKeysHorizontalLine, false, 0);
        SetCursorInCurrentRung(true, cell);
    }
}

void TMDIChild::MoveCursorLeft(bool lineMode, bool erase, bool draw, bool extend)
{
    CRung* rung = ladder_ ? ladder_->GetCurrentRung() : nullptr;
    if (!rung)
        return;
    const TSavedSelection saved{selectionKind_, firstSelectedRung_, selectionAnchor_, selectionCorner_};
    const int r = ladder_->GetCurrentRungIndex();
    const TWinPoint c = ladder_->GetCurrentInPos();
    int x = c.x;
    // (A wire of many cells is the wire of its pieces: the cursor goes cell by cell over it.)
    if (const CRungElement* e = rung->FindElementCovering(c); e && !CRungElementList::IsWire(*e))
        x = e->GetInPos(0).x;
    if (x > 0) {
        PlaceCursorAtCell(r, TWinPoint(x - 1, c.y));
        const TWinPoint now = ladder_->GetCurrentInPos();
        if (now.x == 0) {
            for (int line = now.y; line > 0; --line) {
                const CRungElement* e = rung->FindElementCovering(TWinPoint(1, line));
                if (!e || e->GetInPos(0).y + e->Size().height - 1 < now.y)
                    continue;
                if (IsTallBox(e))
                    SetCursorInCurrentRung(true, TWinPoint(0, e->GetInPos(0).y));
                break;
            }
        }
    } else if (HorzScrollBar->Position() > 0 && !lineMode) {
        ScrollHorizontally(4, 0);
    } else if (c.y > 0) {
        const TWinPoint target(rung->GetLadderColumns() - 1, c.y - 1);
        ScrollCellIntoViewAbove(r, target);
        ScrollColumnIntoViewRight(target.x);
        PlaceCursorAtCell(r, target);
    } else if (r == 0) {
        return;
    } else {
        CRung* previous = RungAt(r - 1);
        const TWinPoint target(previous->GetLadderColumns() - 1, previous->GetLadderLines() - 1);
        ScrollCellIntoViewAbove(r - 1, target);
        ScrollColumnIntoViewRight(target.x);
        PlaceCursorAtCell(r - 1, target);
    }
    if (lineMode)
        LineWorkAtCursor(erase, draw);
    if (extend)
        RestoreAndExtend(saved.kind, saved.rung, saved.a, saved.b);
    else
        ReselectCursorCell();
}

void TMDIChild::MoveCursorRight(bool lineMode, bool erase, bool draw, bool extend)
{
    CRung* rung = ladder_ ? ladder_->GetCurrentRung() : nullptr;
    if (!rung)
        return;
    const TSavedSelection saved{selectionKind_, firstSelectedRung_, selectionAnchor_, selectionCorner_};
    int r = ladder_->GetCurrentRungIndex();
    const TWinPoint c = ladder_->GetCurrentInPos();
    if (c.x < rung->GetLadderColumns()) {
        const CRungElement* e = rung->FindElementCovering(c);
        if (e && CRungElementList::IsWire(*e))
            e = nullptr;
        const int width = e ? std::max(1, e->Size().width) - (c.x - e->GetInPos(0).x) : 1;
        if (lineMode)
            LineWorkAtCursor(erase, draw);
        TWinPoint target(c.x + width, c.y);
        if (target.x < rung->GetLadderColumns()) {
            ScrollColumnIntoViewRight(target.x);
        } else {
            target = TWinPoint(0, c.y + 1);
            const CRungElement* beside = rung->FindElementCovering(TWinPoint(1, c.y));
            if (ladder_->GetLadderParameters()->GetRprFixed() && IsTallBox(beside))
                target.y = beside->GetInPos(0).y + beside->Size().height;
            if (target.y < rung->GetLadderLines()) {
                ScrollColumnIntoViewLeft(0);
            } else if (r + 1 < ladder_->GetItemsInContainer()) {
                ++r;
                target = TWinPoint(0, 0);
                ScrollColumnIntoViewLeft(0);
            } else if (InMonitorMode()) {
                // Monitoring shows the program and changes nothing: the cursor stays in the
                // last cell instead of growing the last rung by a line.
                target = c;
            } else {
                const int lines0 = rung->GetLadderLines();
                rung->SetLadderLines(static_cast<unsigned short>(lines0 + 1));
                ladder_->RecalculateRungStartPixels();
                PushSizeUndo(ukRungSize, r, c, lines0);
                ladder_->SetDirty(true);
                InvalidateLadder();
                ScrollColumnIntoViewLeft(0);
            }
        }
        ScrollCellIntoViewBelow(r, target);
        SetCursorPosition(r, true, target);
    }
    if (extend)
        RestoreAndExtend(saved.kind, saved.rung, saved.a, saved.b);
    else
        ReselectCursorCell();
}

void TMDIChild::MoveCursorUp()
{
    CRung* rung = ladder_ ? ladder_->GetCurrentRung() : nullptr;
    if (!rung)
        return;
    const TWinPoint c = ladder_->GetCurrentInPos();
    int r = ladder_->GetCurrentRungIndex();
    const CRungElement* under = rung->FindElementCovering(c);
    int line = (under ? under->GetInPos(0).y : c.y) - 1;
    if (line < 0) {
        if (r > FirstOpenRung()) {
            --r;
            line = RungAt(r)->GetLadderLines() - 1;
        } else {
            line = 0;
        }
    }
    CRung* target = RungAt(r);
    TWinPoint cell(c.x, line);
    if (const CRungElement* e = target->FindElementCovering(cell); e && !IsTallInputBox(*e))
        cell.y = e->GetInPos(0).y;
    if (cell.x == 0)
        if (const CRungElement* e = target->FindElementCovering(TWinPoint(1, cell.y)); IsTallBox(e))
            cell.y = e->GetInPos(0).y;
    ScrollCellIntoViewAbove(r, cell);
    SetCursorPosition(r, true, cell);
    UpdatePositionPanel();
}

void TMDIChild::MoveCursorDown(bool grow)
{
    CRung* rung = ladder_ ? ladder_->GetCurrentRung() : nullptr;
    if (!rung)
        return;
    const TWinPoint c = ladder_->GetCurrentInPos();
    int r = ladder_->GetCurrentRungIndex();
    const CRungElement* under = rung->FindElementCovering(c);
    int line = under ? under->GetInPos(0).y + std::max(1, under->Size().height) : c.y + 1;
    if (c.x == 0)
        if (const CRungElement* e = rung->FindElementCovering(TWinPoint(1, line - 1)); IsTallBox(e))
            line = e->GetInPos(0).y + e->Size().height;
    if (line >= rung->GetLadderLines()) {
        if (r + 1 < ladder_->GetItemsInContainer()) {
            ++r;
            line = 0;
        } else if (grow) {
            const int lines0 = rung->GetLadderLines();
            rung->SetLadderLines(static_cast<unsigned short>(lines0 + 1));
            ladder_->RecalculateRungStartPixels();
            PushSizeUndo(ukRungSize, r, c, lines0);
            ladder_->SetDirty(true);
            line = lines0;
            InvalidateLadder();
        }
    }
    ScrollCellIntoViewBelow(r, TWinPoint(c.x, line));
    SetCursorPosition(r, true, TWinPoint(c.x, line));
    UpdatePositionPanel();
}

// Vertical lines drawn (or erased) by Shift (Ctrl) with Up or Down, at a column over lines
// [from, to). The lines drawn are one edit: a copy of the rung is kept for Undo.
void TMDIChild::DrawVerticalLines(int column, int from, int to, bool erase)
{
    CRung* rung = ladder_->GetCurrentRung();
    // Down the right rail the rail itself is the line: one laid there would be dropped by the file.
    if (!rung || from >= to || (!erase && column >= rung->GetLadderColumns()))
        return;
    const int r = ladder_->GetCurrentRungIndex();
    const TWinPoint back = ladder_->GetCurrentInPos();
    if (erase) {
        const int base = undoList_.Count();
        for (int line = from; line < to; ++line) {
            ladder_->SetCurrentInPos(TWinPoint(column, line));
            if (!DeleteVerticalPieceAt(TWinPoint(column, line)))
                DeleteVerticalLineAtCursor();
        }
        if (undoList_.Count() - base > 1)
            undoList_.Newest()->groupBase = base;
    } else {
        PushRungUndo(ukLineDraw, r, back, *rung);
        for (int line = from; line < to; ++line)
            rung->AddRungElement(std::make_unique<CVerticalLine>(TWinPoint(column, line)));
        ladder_->SetDirty(true);
        rung->SetChanged(true);
    }
    ladder_->SetCurrentInPos(back);
    InvalidateLadder();
}

// ---- key down ----------------------------------------------------------------------------------

void TMDIChild::FormKeyDown(TKeyCode key, TShiftState state)
{
    const CRung::TWarnWhenDone toldLast;
    // A key's command may tell the user something with a box (a line refused on its cell), whose
    // loop may close the window: the window and its document stay until the key is done.
    const TCommandScope scope(*this);
    // F1: help on the instruction at the cursor, also while monitoring or protected.
    if (key == VK_F1 && !(state & (ssShift | ssCtrl | ssAlt))) {
        ShowHelpOnElementAtCursor();
        return;
    }
    CPlc* plc = GetPlc();
    if (!plc || !ladder_->CanEdit() || !ladder_->GetCurrentRung() || IsCurrentRungProtected())
        return;
    SetFrameStatusText("");
    const bool bothHeld = (state & ssShift) && (state & ssCtrl);
    const bool shift = (state & ssShift) && !bothHeld;
    const bool ctrl = (state & ssCtrl) && !bothHeld;
    const bool any = shift || ctrl || bothHeld;
    const bool monitoring = InMonitorMode();
    const TWinPoint c = ladder_->GetCurrentInPos();
    const int lastRung = ladder_->GetItemsInContainer() - 1;
    CRung* rung = ladder_->GetCurrentRung();

    const auto home = [&] {
        if (shift)
            return;
        if (ctrl) {
            SetCursorPosition(0, true, TWinPoint(0, 0));
            ScrollVertically(4, 0);
            ScrollHorizontally(4, 0);
        } else {
            SetCursorInCurrentRung(true, TWinPoint(0, c.y));
            ScrollHorizontally(4, 0);
        }
    };
    const auto end = [&] {
        if (shift)
            return;
        if (ctrl) {
            CRung* last = RungAt(lastRung);
            SetCursorPosition(lastRung, true, TWinPoint(0, last->GetLadderLines() - 1));
            ScrollVertically(4, static_cast<int>(std::labs(last->GetStartPixel() / Fudge())));
            return;
        }
        const int columns = rung->GetLadderColumns();
        SetCursorInCurrentRung(true, TWinPoint(columns - 1, c.y));
        const CRungParameters* p = ladder_->GetLadderParameters();
        const int w = p->GetCoilWidth();
        const int clientWidth = p->GetClientSize().x;
        if (p->GetRprFixed()) {
            if (w * (columns + 2) > clientWidth)
                ScrollHorizontally(4, w * (columns + 1) + w / 2 - clientWidth);
        } else {
            const int x = ladder_->GetCurrentInPos().x;
            if (w > 0 && x * w - HorzScrollBar->Position() > clientWidth) {
                const int span = (x + 1) * w - clientWidth;
                const int n = span / w + (span % w != 0 ? 1 : 0);
                ScrollHorizontally(4, n * w);
            }
        }
    };
    const auto enterDown = [&] {
        FormKeyDown(VK_DOWN, 0);
        SetCursorInCurrentRung(true, TWinPoint(0, ladder_->GetCurrentInPos().y));
        ScrollHorizontally(4, 0);
    };

    if (monitoring) {
        switch (key) {
        case VK_RETURN:
            if (ladder_->GetCurrentRungIndex() != lastRung)
                enterDown();
            break;
        case VK_PRIOR: ScrollVertically(2, 0); UpdatePositionPanel(); break;
        case VK_NEXT: ScrollVertically(3, 0); UpdatePositionPanel(); break;
        case VK_HOME: home(); break;
        case VK_END: end(); break;
        // The program is not edited while it is monitored: Shift and Ctrl draw and erase nothing.
        case VK_LEFT: MoveCursorLeft(false, false, false, false); break;
        case VK_RIGHT: MoveCursorRight(false, false, false, false); break;
        case VK_UP: MoveCursorUp(); break;
        case VK_DOWN: MoveCursorDown(false); break;
        default: break;
        }
        return;
    }

    // The Ctrl letters (Ctrl+A, X, C, V, Z and the others with a shortcut never get here).
    if ((state & ssCtrl) && !(state & ssAlt) && key >= 'A' && key <= 'Z') {
        switch (key) {
        case 'B': ConvertCurrentRung(); break;
        case 'C': EditDeleteColumnExecute(); break;
        case 'E': EditEditCoilExecute(); break;
        case 'J': PopupJoinRungExecute(); break;
        case 'L': EditDeleteRowExecute(); break;
        case 'M': ConvertLadderToCode(false, false); break;
        case 'Q': DuplicateRungStepped(); break;
        case 'R': EditDeleteRungExecute(); break;
        default: break;
        }
        UpdatePositionPanel();
        return;
    }

    switch (key) {
    case VK_BACK: {
        int x = std::max(c.x - 1, 0);
        if (const CRungElement* e = rung->FindElementCovering(TWinPoint(x, c.y)); e && !CRungElementList::IsWire(*e))
            x = e->GetInPos(0).x;
        if (x == c.x)
            break;
        SetCursorInCurrentRung(true, TWinPoint(x, c.y));
        if (!DeleteWirePieceAt(TWinPoint(x, c.y)) && !DeleteCoilAtCursor() && !DeleteVerticalPieceAt(TWinPoint(x, c.y)))
            DeleteVerticalLineAtCursor();
        break;
    }
    case VK_RETURN:
        if (ladder_->GetCurrentRungIndex() == lastRung) {
            EditAppendRungExecute();
            SetCursorInCurrentRung(true, TWinPoint(0, ladder_->GetCurrentInPos().y));
        } else {
            enterDown();
        }
        SelectCell(ladder_->GetCurrentRungIndex(), ladder_->GetCurrentInPos());
        break;
    case VK_PRIOR: ScrollVertically(2, 0); break;
    case VK_NEXT: ScrollVertically(3, 0); break;
    case VK_HOME: home(); break;
    case VK_END: end(); break;
    case VK_LEFT: MoveCursorLeft(any, ctrl, shift, bothHeld); break;
    case VK_RIGHT: MoveCursorRight(any, ctrl, shift, bothHeld); break;
    case VK_UP: {
        const TSavedSelection saved{selectionKind_, firstSelectedRung_, selectionAnchor_, selectionCorner_};
        const int r = ladder_->GetCurrentRungIndex();
        MoveCursorUp();
        const TWinPoint now = ladder_->GetCurrentInPos();
        if (bothHeld) {
            RestoreAndExtend(saved.kind, saved.rung, saved.a, saved.b);
            break;
        }
        // Lines are drawn only within the rung the cursor stayed in.
        if ((shift || ctrl) && ladder_->GetCurrentRungIndex() == r && now.y < c.y)
            DrawVerticalLines(c.x, now.y, c.y, ctrl);
        SetCursorInCurrentRung(true, now);
        break;
    }
    case VK_DOWN: {
        const TSavedSelection saved{selectionKind_, firstSelectedRung_, selectionAnchor_, selectionCorner_};
        if (bothHeld) {
            MoveCursorDown(true);
            RestoreAndExtend(saved.kind, saved.rung, saved.a, saved.b);
            break;
        }
        const int r = ladder_->GetCurrentRungIndex();
        if (c.y == rung->GetLadderLines() - 1) {
            if (shift)
                InsertElementByCoilType(kMdiChildKeysVerticalLine, false, 0);
            else if (ctrl)
                DeleteVerticalLineAtCursor();
            MoveCursorDown(true);
        } else {
            MoveCursorDown(true);
            const TWinPoint now = ladder_->GetCurrentInPos();
            if ((shift || ctrl) && ladder_->GetCurrentRungIndex() == r && c.y < now.y)
                DrawVerticalLines(c.x, c.y, now.y, ctrl);
        }
        SelectCell(ladder_->GetCurrentRungIndex(), ladder_->GetCurrentInPos());
        break;
    }
    case VK_INSERT:
        if (bothHeld)
            EditInsertRungExecute();
        else if (ctrl)
            EditInsertRowExecute();
        else
            EditInsertColumnExecute();
        break;
    case VK_DELETE:
        if (bothHeld)
            EditDeleteRungExecute();
        else if (ctrl)
            EditDeleteRowExecute();
        else if (shift)
            EditDeleteColumnExecute();
        else
            DeleteSelection();
        break;
    default:
        break;
    }
    UpdatePositionPanel();
}

// Shift+Ctrl with an arrow: the cursor positioning made the cursor cell the selection; the
// selection as it was before the move is put back and extended to the cursor from its corners.
void TMDIChild::RestoreAndExtend(int kind, int rungIndex, TWinPoint a, TWinPoint b)
{
    const int index = ladder_->GetCurrentRungIndex();
    CRung* rung = ladder_->GetCurrentRung();
    if (!rung || kind != 0 || rungIndex != index) {
        ReselectCursorCell();
        return;
    }
    ClearSelection();
    selectionKind_ = 0;
    firstSelectedRung_ = index;
    selectionAnchor_ = a;
    selectionCorner_ = b;
    rung->SetIsRungPartSelected(true, a, b);
    ExtendCellSelection(index, ladder_->GetCurrentInPos());
}

// ---- typed characters --------------------------------------------------------------------------

void TMDIChild::FormKeyPress(char key)
{
    const CRung::TWarnWhenDone toldLast;
    if (!ladder_ || !ladder_->CanEdit() || !ladder_->GetCurrentRung() || IsCurrentRungProtected())
        return;
    SetFrameStatusText("");
    if (InMonitorMode()) {
        if (key == 'R' || key == 'r')
            WriteMonitoredBit(0);
        else if (key == 'S' || key == 's')
            WriteMonitoredBit(1);
        return;
    }
    // Control characters (Enter, Tab, the Ctrl letters) are the key-down's.
    const auto u = static_cast<unsigned char>(key);
    if (u < 0x20 || u == 0x7F)
        return;
    if (key == '+' || key == '-') {
        StepOperandsAtCursor(key == '-');
        return;
    }
    if ((key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z')) {
        const TCommandScope scope(*this);
        int coilType = 0;
        if (ChooseInstructionByName(this, ladder_.get(), key, coilType) && coilType > 0 && !Gone())
            InsertElementByCoilType(coilType, true, 0);
        // The window closed while the list or the instruction's dialog was up.
        if (Gone())
            return;
    }
    // At a fixed rail the cursor does not stay on the rail column.
    CRung* rung = ladder_->GetCurrentRung();
    if (rung && ladder_->GetLadderParameters()->GetRprFixed() &&
        ladder_->GetCurrentInPos().x >= rung->GetLadderColumns())
        FormKeyDown(VK_LEFT, 0);
}

// ---- Ctrl+B, Ctrl+Q, "+" and "-" ---------------------------------------------------------------

void TMDIChild::ConvertCurrentRung()
{
    if (!ladder_ || !ladder_->GetCurrentRung())
        return;
    const bool fixed = ladder_->GetLadderParameters()->GetRprFixed();
    std::vector<std::unique_ptr<CRung>> shown;
    const TWinPoint cursor = ladder_->GetCurrentInPos();
    if (fixed) {
        shown = KeepShownRungs();
        StripContinuationLines();
    }
    const bool converted = ladder_->ConvertCurrentRungToMnemonics();
    if (fixed) {
        ApplyContinuationLines();
        GiveBackShownRungs(shown, cursor);
    }
    if (converted) {
        InvalidateLadder();
        return;
    }
    ClearSelection();
    ShowErrorList();
}

namespace {

// An operand text one address further or back; tag names, placeholders and texts that do not
// step stay as they are.
std::string SteppedOperand(const std::string& text, bool down, const CSymbolTable* symbols)
{
    if (text.size() < 2 || text[0] == '*')
        return text;
    COperand operand(text);
    // An address steps even where it has an entry of its own (for its comment); a name does not.
    if (symbols && symbols->Find(text) && !operand.HasAllocationNumberForm())
        return text;
    const std::string stepped = down ? operand.GetDecrementedText(1) : operand.GetIncrementedText(1);
    return stepped.empty() ? text : stepped;
}

void StepOperands(CRungElement& element, bool down, const CSymbolTable* symbols)
{
    for (int i = 0; i < element.nOperands(); ++i)
        element.SetOperand(i, SteppedOperand(element.GetOperand(i), down, symbols));
}

} // namespace

void TMDIChild::StepOperandsAtCursor(bool down)
{
    CRung* rung = ladder_ ? ladder_->GetCurrentRung() : nullptr;
    CRungElement* element = rung ? rung->FindElementCovering(ladder_->GetCurrentInPos()) : nullptr;
    if (!element || element->nOperands() == 0)
        return;
    // The same record as an edit in the element's dialog: the rung as it was.
    PushRungUndo(ukElementEdit, ladder_->GetCurrentRungIndex(), element->GetInPos(0), *rung);
    undoList_.Newest()->coilType = element->GetCoilType();
    StepOperands(*element, down, ladder_->GetSymbolTable());
    ladder_->SetDirty(true);
    rung->SetChanged(true);
    InvalidateLadder();
}

void TMDIChild::DuplicateRungStepped()
{
    CRung* rung = ladder_ ? ladder_->GetCurrentRung() : nullptr;
    if (!rung)
        return;
    const int r = ladder_->GetCurrentRungIndex();
    const int x = ladder_->GetCurrentInPos().x;
    std::unique_ptr<CRung> copy = rung->DuplicateRung();
    copy->SetIsRungSelected(false);
    copy->SetIsRungPartSelected(false, TWinPoint(-1, -1), TWinPoint(-1, -1));
    for (int i = 0; i < copy->GetItemsInContainer(); ++i)
        StepOperands(*(*copy)[i], false, ladder_->GetSymbolTable());
    copy->SetChanged(true);
    ClearSelection();
    ladder_->InsertRungAt(static_cast<unsigned short>(r + 1), std::move(copy));
    PushRungUndo(ukRungAdd, r + 1, TWinPoint(x, 0), nullptr);
    ladder_->RecalculateRungStartPixels();
    ladder_->SetDirty(true);
    InvalidateLadder();
    ScrollCellIntoViewBelow(r + 1, TWinPoint(x, 0));
    SetCursorPosition(r + 1, true, TWinPoint(x, 0));
}
