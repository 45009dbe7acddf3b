/*
 * A modal grid editor for the 16-bit preset values of one run of D registers. InitializeDialog
 * copies the caller's values into working_ and FillGrid writes them out as cell text; from then on
 * the cells are the data being edited, and typing, filling, packing a string, cutting and pasting
 * change cells alone. CmdOKClick reads the cells back into working_, and Execute hands that to the
 * caller once the dialog ends with mrOk. col_ and row_ hold the cell the popup commands start
 * from, and these commands close an open in-place editor before they touch the cells.
 */
#include "editor/ex_data_values.h"

#include <algorithm>

#include "editor/ex_data_entry.h"
#include "editor/ex_data_fill.h"
#include "editor/ex_data_string.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "foundation/text_helpers.h"
#include "platform/graphics/drawing_tools.h"
#include "platform/system/message_box.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/string_grid.h"

namespace {
enum : int { sidExDataValuesError = 77, sidOutOfRange = 745, sidExDataValuesInvalidData = 749 };
// Counts the heading row too, so even a short range shows ten rows below the headings.
constexpr int kMinimumRows = 11;
// The largest value a uint16_t holds; CmdOKClick tests against it before its cast, so the cast
// cannot cut a number short.
constexpr long kMaxValue = 65535;
} // namespace

TEditExDataRegisters::TEditExDataRegisters(TComponent* owner) : TForm(owner)
{
    SetName("EditExDataRegisters");
    SetCaption("Edit Expansion Data Registers");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientSize(578, 264);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);

    GrdData = CreateControl<TStringGrid>(this, "GrdData", 8, 8, 562, 212);
    GrdData->SetColCount(kExDataGridColumns + 1);
    GrdData->SetRowCount(kMinimumRows);
    GrdData->SetFixedCols(1);
    GrdData->SetFixedRows(1);
    GrdData->SetDefaultColWidth(48);
    GrdData->SetDefaultRowHeight(18);
    // goEditing is left out here because SetCellEditable adds and removes it for each selected
    // cell.
    GrdData->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect | goTabs);
    // Keyboard moves reach col_ and row_ through this event, while GrdDataMouseDown sets them for
    // the mouse.
    GrdData->OnSelectCell = [this](TComponent*, int col, int row, bool&) {
        TakeCell(col, row);
        SetCellEditable(col, row);
    };
    // Keeps the text the editor opens with, which DropCellEdit needs to undo the typing.
    GrdData->OnGetEditText = [this](TComponent*, int, int, std::string& value) { editStart_ = value; };
    GrdData->OnMouseDown = [this](TComponent*, TMouseButton button, TShiftState shift, int x, int y) {
        GrdDataMouseDown(button, shift, x, y);
    };
    GrdData->OnMouseUp = [this](TComponent*, TMouseButton button, TShiftState shift, int x, int y) {
        GrdDataMouseUp(button, shift, x, y);
    };
    GrdData->OnKeyDown = [this](TComponent*, TKeyCode& key, TShiftState) { GrdDataKeyDown(key); };
    GrdData->OnKeyPress = [this](TComponent*, char& key) { GrdDataKeyPress(key); };
    // Scrolling the grid or leaving it commits the open editor, so its text is not left pending in
    // a cell that has moved or lost the focus.
    GrdData->OnTopLeftChanged = [this](TComponent*) { EndCellEdit(); };
    GrdData->OnExit = [this](TComponent*) { EndCellEdit(); };

    CmdOK = CreateControl<TBitBtn>(this, "CmdOK", 200, 230, 81, 25);
    CmdOK->SetKind(bkOK);
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
    CmdCancel = CreateControl<TBitBtn>(this, "CmdCancel", 296, 230, 81, 25);
    CmdCancel->SetKind(bkCancel);
    CmdCancel->SetCaption("Cancel");

    ActionList1 = new TActionList(this);
    ActionList1->SetName("ActionList1");
    ExDataStringDialog = ActionList1->AddAction("ExDataStringDialog", "&String...");
    ExDataFillDialog = ActionList1->AddAction("ExDataFillDialog", "&Fill...");
    ExDataCut = ActionList1->AddAction("ExDataCut", "Cut(&X)", TextToShortCut("Ctrl+X"));
    ExDataCopy = ActionList1->AddAction("ExDataCopy", "&Copy", TextToShortCut("Ctrl+C"));
    ExDataPaste = ActionList1->AddAction("ExDataPaste", "Paste(&V)", TextToShortCut("Ctrl+V"));
    ExDataStringDialog->OnExecute = [this](TComponent*) { ExDataStringDialogExecute(); };
    ExDataFillDialog->OnExecute = [this](TComponent*) { ExDataFillDialogExecute(); };
    ExDataCut->OnExecute = [this](TComponent*) { ExDataCutExecute(); };
    ExDataCopy->OnExecute = [this](TComponent*) { ExDataCopyExecute(); };
    ExDataPaste->OnExecute = [this](TComponent*) { ExDataPasteExecute(); };
    // Paste follows the clipboard, which other programs change too.
    ExDataPaste->OnUpdate = [this](TComponent*) { UpdatePaste(); };

    PopupExDataRegisger = new TPopupMenu(this);
    PopupExDataRegisger->SetName("PopupExDataRegisger");
    // The table copies the action pointers, so the actions must exist before this point. A row
    // without an action becomes a separator line, and a row without a slot is not kept in a
    // member.
    struct TItem {
        TMenuItem** slot;
        const char* name;
        TAction* action;
    } items[] = {
        {&PopString, "PopString", ExDataStringDialog}, {&PopFill, "PopFill", ExDataFillDialog},
        {nullptr, "N1", nullptr},                      {&PopCut, "PopCut", ExDataCut},
        {&PopCopy, "PopCopy", ExDataCopy},             {&PopPaste, "PopPaste", ExDataPaste},
    };
    for (const TItem& it : items) {
        auto* item = new TMenuItem(this);
        item->SetName(it.name);
        if (it.action)
            item->SetAction(it.action);
        else
            item->SetCaption("-");
        if (it.slot)
            *it.slot = item;
        PopupExDataRegisger->Items()->Add(item);
    }
    PopupExDataRegisger->OnPopup = [this](TComponent*) { PopupExDataRegisgerPopup(); };
    GrdData->SetPopupMenu(PopupExDataRegisger);

    // Refuse clears closeAllowed_ during the OK click, and the close attempt that follows is
    // turned down here. The flag is set again at once, so one refusal blocks one attempt and
    // Cancel works afterwards.
    OnCloseQuery = [this](TComponent*, bool& canClose) {
        canClose = closeAllowed_;
        closeAllowed_ = true;
    };
}

TEditExDataRegisters::~TEditExDataRegisters() = default;

// Can run without ShowModal: it sets up the range, the cells and the current cell, which is all
// that the commands and CmdOKClick rely on.
void TEditExDataRegisters::InitializeDialog(uint32_t first, uint32_t quantity, const std::vector<uint16_t>& values)
{
    first_ = first;
    quantity_ = static_cast<int>(quantity);
    working_ = values;
    // Missing values become 0, so working_ holds at least quantity_ entries, as FillGrid,
    // CmdOKClick and Execute assume when they index or copy it. Surplus values stay in working_
    // but are not shown.
    if (working_.size() < quantity)
        working_.resize(quantity, 0);
    FillGrid();
    GrdData->FocusCell(1, 1, true);
    TakeCell(1, 1);
    // For an empty range cell (1, 1) is not a value cell, so in-place editing stays off.
    SetCellEditable(1, 1);
    SetActiveControl(GrdData);
}

// After anything but OK the caller's vector is left untouched.
void TEditExDataRegisters::Execute(uint32_t first, uint32_t quantity, std::vector<uint16_t>& values)
{
    InitializeDialog(first, quantity, values);
    if (ShowModal() != mrOk)
        return;
    // Takes exactly quantity_ values, so a longer input vector comes back cut to the range and a
    // shorter one padded.
    values.assign(working_.begin(), working_.begin() + quantity_);
}

void TEditExDataRegisters::FillGrid()
{
    // One row for the headings and one more for a partly filled last row: 95 registers give 9 + 2
    // = 11 rows, 120 give 12 + 2 = 14, the last of them blank.
    GrdData->SetRowCount(std::max(kMinimumRows, quantity_ / kExDataGridColumns + 2));
    for (int c = 1; c <= kExDataGridColumns; ++c)
        GrdData->SetCells(c, 0, FormatText("+%d", c - 1));
    // A range without registers still shows its first row heading.
    const int headed = quantity_ == 0 ? 1 : (quantity_ - 1) / kExDataGridColumns + 1;
    for (int r = 1; r < GrdData->RowCount(); ++r) {
        // The heading names the first register of its row: with first_ = 100, row 3 is headed
        // D120.
        const long reg = static_cast<long>(first_) + kExDataGridColumns * (r - 1);
        GrdData->SetCells(0, r, r <= headed ? "D" + std::to_string(reg) : std::string());
        for (int c = 1; c <= kExDataGridColumns; ++c) {
            // Cells beyond the range are written as empty text, which also clears what an earlier
            // range left there.
            const int index = ExDataCellIndex(c, r);
            GrdData->SetCells(c, r, index < quantity_ ? std::to_string(working_[index]) : std::string());
        }
    }
}

// The column and row tests keep heading cells out, whose index could otherwise pass the comparison
// with quantity_.
bool TEditExDataRegisters::InRange(int col, int row) const
{
    return col >= 1 && col <= kExDataGridColumns && row >= 1 && ExDataCellIndex(col, row) < quantity_;
}

// Accepts heading cells as well, so code that uses col_ and row_ has to check the range itself.
void TEditExDataRegisters::TakeCell(int col, int row)
{
    col_ = col;
    row_ = row;
}

void TEditExDataRegisters::SetCellEditable(int col, int row)
{
    // The grid's own editor (typing, F2) opens only on the range's value cells.
    const TGridOptions options = GrdData->Options();
    GrdData->SetOptions(InRange(col, row) ? options | goEditing : options & ~goEditing);
}

void TEditExDataRegisters::BeginCellEdit(int col, int row)
{
    if (!InRange(col, row))
        return;
    // The editor opens on the grid's own current cell, so the grid must move there first; if it
    // refuses, no editing starts.
    if ((GrdData->Col() != col || GrdData->Row() != row) && !GrdData->FocusCell(col, row, true))
        return;
    SetCellEditable(col, row);
    GrdData->SetEditorMode(true);
    // The editor opens with its whole text selected: the first key typed replaces it.
    replaceOnType_ = GrdData->EditorMode();
}

// Called from many handlers whether or not an editor is open, hence the test.
void TEditExDataRegisters::EndCellEdit()
{
    if (GrdData->EditorMode())
        GrdData->SetEditorMode(false);
}

void TEditExDataRegisters::DropCellEdit()
{
    // The grid stores each keystroke in the cell: the text the editor began with goes back.
    GrdData->SetCells(GrdData->Col(), GrdData->Row(), editStart_);
    GrdData->SetEditorMode(false);
}

// With first_ = 100 and the third value cell of the first row current, this gives 102. For a
// heading cell the result may lie outside the range, so callers clamp it or leave the check to
// WriteRegister.
long TEditExDataRegisters::CurrentRegister() const
{
    return static_cast<long>(first_) + ExDataCellIndex(col_, row_);
}

// Changes the cell and not working_, so Cancel still discards the value.
bool TEditExDataRegisters::WriteRegister(long reg, uint16_t value)
{
    const long index = reg - static_cast<long>(first_);
    if (index < 0 || index >= quantity_)
        return false;
    GrdData->SetCells(ExDataCellCol(static_cast<int>(index)), ExDataCellRow(static_cast<int>(index)),
                      std::to_string(value));
    return true;
}

// ---- mouse and keys ----

void TEditExDataRegisters::GrdDataMouseDown(TMouseButton button, TShiftState, int x, int y)
{
    // Another button commits the edit and leaves col_ and row_ alone here, so the popup commands
    // keep working from the cell taken before.
    if (button != mbLeft) {
        EndCellEdit();
        return;
    }
    int col = -1, row = -1;
    // Cleared before the hit test, so a press outside the cells cannot pair with a later release.
    downCol_ = downRow_ = -1;
    if (!GrdData->MouseToCell(x, y, col, row))
        return;
    // A press on a heading does not move the grid's cell; the editor still closes.
    if (GrdData->EditorMode() && (col != GrdData->Col() || row != GrdData->Row()))
        EndCellEdit();
    // Headings are taken too; a paste started from a row heading then drops its first field and
    // puts the second in column 1.
    TakeCell(col, row);
    downCol_ = col;
    downRow_ = row;
}

void TEditExDataRegisters::GrdDataMouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    int col = -1, row = -1;
    // A click counts only when press and release hit the same cell; a drag across cells selects a
    // block and opens no editor.
    const bool same = GrdData->MouseToCell(x, y, col, row) && col == downCol_ && row == downRow_;
    downCol_ = downRow_ = -1;
    // Shift+click extends the selection; a plain click starts editing the cell.
    if (button == mbLeft && same && !(shift & ssShift) && !GrdData->EditorMode())
        BeginCellEdit(col, row);
}

void TEditExDataRegisters::GrdDataKeyDown(TKeyCode& key)
{
    // Without an open editor the keys keep their normal meaning in the grid and the dialog.
    if (!GrdData->EditorMode())
        return;
    // Delete on the still fully selected text empties the cell, and the key is consumed so that
    // the editor does not handle it again. Once something was typed, Delete goes to the editor as
    // usual.
    if (key == VK_DELETE && replaceOnType_) {
        key = 0;
        replaceOnType_ = false;
        GrdData->SetEditorText(std::string());
    } else if (key == VK_RETURN) {
        // Enter confirms the whole dialog, as it does from the grid.
        key = 0;
        // The typed text has to be in its cell before CmdOKClick reads the cells.
        EndCellEdit();
        CmdOK->Click();
    } else if (key == VK_ESCAPE) {
        key = 0;
        DropCellEdit();
    }
}

void TEditExDataRegisters::GrdDataKeyPress(char& key)
{
    if (!replaceOnType_ || !GrdData->EditorMode())
        return;
    // Only the first key after opening replaces the text; later ones edit it.
    replaceOnType_ = false;
    // The cast keeps characters from 128 up from counting as negative where char is signed. Other
    // control characters leave the text as it is.
    if (key == '\b' || static_cast<unsigned char>(key) >= 32)
        GrdData->SetEditorText(std::string());
    // Clearing the text was the whole effect of Backspace, so the key is consumed.
    if (key == '\b')
        key = 0;
}

// ---- OK ----

void TEditExDataRegisters::Refuse(int messageId, int index)
{
    // Turns the index of the failing register back into its cell, so the user lands on the value
    // to correct.
    const int col = ExDataCellCol(index), row = ExDataCellRow(index);
    GrdData->FocusCell(col, row, true);
    TakeCell(col, row);
    FocusControl(GrdData);
    MessageBox(LoadResString(messageId), LoadResString(sidExDataValuesError), mbOK, miError, this);
    // Picked up by OnCloseQuery, which keeps the dialog open this once.
    closeAllowed_ = false;
}

void TEditExDataRegisters::CmdOKClick()
{
    EndCellEdit();
    // Every cell is judged before any value is taken, so a refusal leaves the values as they were.
    std::vector<uint16_t> read(static_cast<std::size_t>(quantity_));
    for (int index = 0; index < quantity_; ++index) {
        const std::string& text = GrdData->Cells(ExDataCellCol(index), ExDataCellRow(index));
        long value = 0;
        // Text that is no whole number gets the invalid data message, while a number that parses
        // but does not fit, such as 65536, gets the range message below.
        if (!IsSignedNumberText(text) || !ReadWholeNumber(text, value))
            return Refuse(sidExDataValuesInvalidData, index);
        if (value < 0 || value > kMaxValue)
            return Refuse(sidOutOfRange, index);
        read[static_cast<std::size_t>(index)] = static_cast<uint16_t>(value);
    }
    // read has quantity_ entries and working_ at least as many, so the copy stays within bounds.
    std::copy(read.begin(), read.end(), working_.begin());
}

// ---- popup commands ----

void TEditExDataRegisters::PopupExDataRegisgerPopup()
{
    EndCellEdit();
    UpdatePaste();
}

void TEditExDataRegisters::UpdatePaste()
{
    // Paste is offered for any non-empty clipboard text; its content is not judged until OK.
    ExDataPaste->SetEnabled(!Application()->ClipboardText().empty());
}

void TEditExDataRegisters::ExDataFillDialogExecute()
{
    EndCellEdit();
    // The fill dialog starts with the current register, one register and the value 0, and returns
    // the user's choice in the same variables.
    int first = static_cast<int>(CurrentRegister()), quantity = 1, value = 0;
    auto dialog = MakeOwned<TExDataFill>(this);
    if (dialog->Execute(first, quantity, value) != mrOk)
        return;
    const long end = static_cast<long>(first_) + quantity_;
    // Clips the chosen run to the range at both ends: with D100 to D119 in the grid, filling 10
    // registers from D115 writes D115 to D119 only.
    for (long reg = std::max<long>(first, static_cast<long>(first_)); reg < std::min<long>(long{first} + quantity, end);
         ++reg)
        WriteRegister(reg, static_cast<uint16_t>(value));
}

void TEditExDataRegisters::ExDataStringDialogExecute()
{
    EndCellEdit();
    std::string text;
    auto dialog = MakeOwned<TExDataString>(this);
    if (dialog->Execute(text) != mrOk)
        return;
    // Text that would run past the last register is dropped.
    const long end = static_cast<long>(first_) + quantity_;
    long reg = CurrentRegister();
    // Two characters a register, the first in the high byte; an odd last one pairs with 0.
    for (std::size_t k = 0; k < text.size() && reg < end; k += 2, ++reg) {
        // The casts keep bytes from 128 up positive; a negative char would spoil the sum.
        const unsigned high = static_cast<unsigned char>(text[k]);
        const unsigned low = k + 1 < text.size() ? static_cast<unsigned char>(text[k + 1]) : 0u;
        // "ABC" fills two registers: 65 * 256 + 66 = 16706, then 67 * 256 + 0 = 17152.
        WriteRegister(reg, static_cast<uint16_t>(high * 256 + low));
    }
}

void TEditExDataRegisters::ExDataCopyExecute()
{
    EndCellEdit();
    const TGridRect block = GrdData->Selection();
    std::string text;
    // Copies the selected cells as they read, so selected cells beyond the range add empty fields
    // and the block keeps its shape.
    for (int r = block.Top; r <= block.Bottom; ++r) {
        for (int c = block.Left; c <= block.Right; ++c) {
            if (c > block.Left)
                text += '\t';
            text += GrdData->Cells(c, r);
        }
        text += "\r\n";
    }
    Application()->SetClipboardText(text);
    UpdatePaste();
}

void TEditExDataRegisters::ExDataCutExecute()
{
    // Copying comes first, as the loop below overwrites the cells.
    ExDataCopyExecute();
    const TGridRect block = GrdData->Selection();
    // Cut registers become 0 rather than blank, so OK still finds a number in them; cells outside
    // the range stay empty.
    for (int r = block.Top; r <= block.Bottom; ++r)
        for (int c = block.Left; c <= block.Right; ++c)
            if (InRange(c, r))
                GrdData->SetCells(c, r, "0");
}

void TEditExDataRegisters::ExDataPasteExecute()
{
    EndCellEdit();
    const std::string text = Application()->ClipboardText();
    // The block's top left field goes to the current cell, whatever the size of the selection.
    int col = col_, row = row_;
    std::string field;
    // Writes the field into the target cell; false once the target lies past the range. Targets
    // on headings or right of the tenth column are dropped.
    auto put = [&]() {
        if (col >= 1 && col <= kExDataGridColumns && row >= 1) {
            // Targets come in rising register order, so once one lies past the range the later
            // ones do too and the whole paste can stop.
            if (ExDataCellIndex(col, row) >= quantity_)
                return false;
            // The field goes in as it is, even if empty or not a number; CmdOKClick judges it
            // later.
            GrdData->SetCells(col, row, field);
        }
        field.clear();
        return true;
    };
    // For "1", TAB, "2", CR LF, "3" pasted at column 4 of row 1, 1 and 2 go to columns 4 and 5 of
    // row 1 and 3 to column 4 of row 2. The line break that ends a copied block leaves field
    // empty, so nothing is written after it.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\t') {
            if (!put())
                return;
            ++col;
        } else if (ch == '\r' || ch == '\n') {
            // CR LF, CR alone and LF alone each end a row.
            if (!put())
                return;
            ++row;
            // Each row of the block starts again below its first column.
            col = col_;
            if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            field += ch;
        }
    }
    // A last field without a line break after it is pasted too.
    if (!field.empty())
        put();
}
