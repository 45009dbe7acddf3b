/*
 * Edits a table of XY points held in a rung element, where operands 0 and 1 come first and each
 * point then takes an X and a Y operand. The grid and row 2 mirror each other: grid events pass a
 * cell's text into row 2, row 2's OnChange handlers pass it back, and comparisons plus a flag stop
 * the echo. The current cell, col_ and row_, decides which operand row 2 stands for, so it has to
 * be set before row 2 is filled. A checked entry goes straight into the element, and OK then
 * checks the element's operands rather than the grid's texts, trims the empty tail and saves.
 */
#include "dialogs/edit/tables/edit_xyfs.h"

#include <memory>
#include <vector>

#include "dialogs/edit/tables/xyfs_graph.h"
#include "dialogs/edit/type_buttons.h"
#include "elements/rung_element.h"
#include "families/tesrin/tesrin.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/symbol_table.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/string_grid.h"
#include "plc/plc.h"

namespace {

enum : int { sidAllocationNotAssigned = 215, sidWrongOperand = 218, sidTagNotAssigned = 619 };
constexpr uint16_t ctSrbXyfs = 1134;
constexpr int kGridX = 518, kGridWidth = 200, kGridHeight = 212;
// The coordinates of points 0 and 1 are required; points 2 to 29 end the table at the first
// empty point.
constexpr int kFirstCoordinate = 2, kFirstOptional = 6, kLastOptional = 60;

} // namespace

TEditXYFS::TEditXYFS(TComponent* owner, CLadder* ladder) : TEdit2OperandCoil(owner, ladder)
{
    SetName("EditXYFS");
    SetCaption("XYFS Edit Dialog");
    GrdCoordinates = CreateControl<TStringGrid>(this, "GrdCoordinates", kGridX, 8, kGridWidth, kGridHeight);
    GrdCoordinates->SetColCount(3);
    // One row more than the points, for the X and Y headings; point n therefore sits in grid row n
    // + 1.
    GrdCoordinates->SetRowCount(kPoints + 1);
    GrdCoordinates->SetFixedCols(1);
    GrdCoordinates->SetFixedRows(1);
    GrdCoordinates->SetDefaultRowHeight(18);
    GrdCoordinates->SetColWidths(0, 36);
    GrdCoordinates->SetColWidths(1, 70);
    GrdCoordinates->SetColWidths(2, 70);
    GrdCoordinates->SetOptions(GrdCoordinates->Options() | goEditing);
    GrdCoordinates->SetCells(1, 0, "X");
    GrdCoordinates->SetCells(2, 0, "Y");
    for (int r = 1; r <= kPoints; ++r)
        GrdCoordinates->SetCells(0, r, FormatText("P%2d", r - 1));
    GrdCoordinates->OnClick = [this](TComponent*) { GrdCoordinatesClick(); };
    GrdCoordinates->OnSetEditText = [this](TComponent*, int col, int row, const std::string& value) {
        GrdCoordinatesSetEditText(col, row, value);
    };
    GrdCoordinates->OnExit = [this](TComponent*) { GrdCoordinatesExit(); };
    CmdSwitch = CreateControl<TBitBtn>(this, "CmdSwitch", kGridX, kGridHeight + 16, 96, 25);
    CmdSwitch->SetCaption("TAG/ADR");
    CmdSwitch->OnClick = [this](TComponent*) { CmdSwitchClick(); };
    CmdGraph = CreateControl<TBitBtn>(this, "CmdGraph", kGridX + 104, kGridHeight + 16, 96, 25);
    CmdGraph->SetCaption("Graph");
    CmdGraph->OnClick = [this](TComponent*) { CmdGraphClick(); };
    // These three controls stay hidden. They give CheckCoordinate a set of fields to hand to the
    // field handler without disturbing row 2.
    TxtCheckTag = CreateControl<TEdit>(this, "TxtCheckTag", 0, 0, 10, 21);
    TxtCheckAllocationNumber = CreateControl<TEdit>(this, "TxtCheckAllocationNumber", 0, 0, 10, 21);
    MemCheckComment = CreateControl<TMemo>(this, "MemCheckComment", 0, 0, 10, 21);
    for (TControl* work : {static_cast<TControl*>(TxtCheckTag), static_cast<TControl*>(TxtCheckAllocationNumber),
                           static_cast<TControl*>(MemCheckComment)})
        work->SetVisible(false);
    SetClientSize(kGridX + kGridWidth + 8, ClientHeight());
    // Room for the Type button's "XY Convert Format (XYFS)".
    WidenTypeColumn(*this, 72);

    // Row 2 edits the current cell: its texts follow into the cell in the mode shown.
    const TOperandRow& row = Row(2);
    // Only the field that matches the mode writes to the cell: the tag here, the allocation number
    // in the handler below. The comparison ends the round trip when the text came from the cell in
    // the first place, and updatingCell_ blocks it while CheckCurrentCell writes the cell.
    row.Tag->OnChange = [this, row](TComponent*) {
        UpdateAllocationField(row.Tag, row.AllocationNumber, row.Comment);
        if (!adrMode_ && !updatingCell_ && GrdCoordinates->Cells(col_, row_) != row.Tag->Text())
            GrdCoordinates->SetCells(col_, row_, row.Tag->Text());
    };
    row.AllocationNumber->OnChange = [this, row](TComponent*) {
        if (adrMode_ && !updatingCell_ && GrdCoordinates->Cells(col_, row_) != row.AllocationNumber->Text())
            GrdCoordinates->SetCells(col_, row_, row.AllocationNumber->Text());
    };
}

int TEditXYFS::GridPoints() const
{
    return GrdCoordinates->RowCount() - 1;
}

// An unset operand shows as an empty cell in both modes. In allocation number mode the text is
// looked up in the dialog's symbol table, or in the ladder's when the dialog has none; with
// neither, the operand is shown as it is.
std::string TEditXYFS::CellText(const std::string& operand) const
{
    if (IsUnsetOperand(operand))
        return std::string();
    if (!adrMode_)
        return operand;
    const CSymbolTable* symbols = Symbols() ? Symbols() : Ladder() ? Ladder()->GetSymbolTable() : nullptr;
    return symbols ? symbols->GetAllocationNumber(operand) : operand;
}

void TEditXYFS::InitializeDialog()
{
    // The mode and the current cell come first: the framework's steps fill the rows through them.
    adrMode_ = Ladder() && Ladder()->GetLadderParameters() &&
               Ladder()->GetLadderParameters()->GetShowAllocationNumber();
    col_ = GrdCoordinates->Col();
    row_ = GrdCoordinates->Row();
    TEdit2OperandCoil::InitializeDialog();
    // The PLC's point count replaces the default of 30 only when it is above zero; a count of 20,
    // for example, gives 21 rows with the heading.
    if (const int points = Plc() ? Plc()->Features().xyfsPoints : 0; points > 0)
        GrdCoordinates->SetRowCount(points + 1);
}

// Row 1 is left to the one-operand base class, because the two-operand filling would tie row 2 to
// a fixed operand instead of the current cell. The grid and row 2 are refilled whatever range is
// passed, and CmdSwitchClick relies on that.
void TEditXYFS::FillOperandRows(int first, int last)
{
    if (first <= 1 && last >= 1)
        TEdit1OperandCoil::FillOperandRows(first, 1);
    CRungElement* element = GetElement();
    if (!element)
        return;
    // Operands 0 and 1 are no coordinates, hence the minus one: 8 operands give 8 / 2 - 1 = 3
    // points, held in operands 2 to 7. The grid's own size caps the count.
    const int points = std::min(element->nOperands() / 2 - 1, GridPoints());
    for (int i = 0; i < points; ++i) {
        GrdCoordinates->SetCells(1, i + 1, CellText(element->GetOperandToLookup(2 * i + 2)));
        GrdCoordinates->SetCells(2, i + 1, CellText(element->GetOperandToLookup(2 * i + 3)));
    }
    const TOperandRow& row = Row(2);
    const std::string text = element->GetOperandToLookup(CurrentOperand());
    row.Tag->SetText(IsUnsetOperand(text) ? std::string() : text);
    // With no tag there is nothing to look up, so the number and comment are emptied and hidden
    // rather than left showing those of another cell.
    if (row.Tag->Text().empty()) {
        row.AllocationNumber->SetText(std::string());
        row.Comment->SetText(std::string());
        row.AllocationNumber->SetVisible(false);
        row.Comment->SetVisible(false);
    }
}

// Prompt indexes run one behind operand indexes: row 1 edits operand 1 and takes prompt 0, and the
// first X cell is operand 2 with prompt 1. This has to run again whenever the current cell
// changes.
void TEditXYFS::SetOperandPrompts()
{
    CRungElement* element = GetElement();
    if (!element)
        return;
    Row(1).Prompt->SetCaption(element->GetOperandPrompt(0));
    Row(2).Prompt->SetCaption(element->GetOperandPrompt(GetCellPromptIndex(col_, row_)));
}

void TEditXYFS::StoreOperands()
{
    CRungElement* element = GetElement();
    if (!element)
        return;
    element->SetOperand(1, Row(1).Tag->Text());
    // On OK this runs after the empty tail has been cut. Writing an empty row 2 could add an
    // operand back behind the last point, so an empty text is skipped.
    if (!Row(2).Tag->Text().empty())
        element->SetOperand(CurrentOperand(), Row(2).Tag->Text());
}

// Row 2 has no operand of its own; the answer for its tag field changes with the current cell. Any
// other control gives -1.
int TEditXYFS::GetOperandIndexOfControl(int componentIndex)
{
    switch (RowOfTagField(componentIndex)) {
    case 1: return 1;
    case 2: return CurrentOperand();
    default: return -1;
    }
}

// ---- the grid ----

void TEditXYFS::TakeCell(int col, int row)
{
    // The position is recorded before any text is set, because the prompts and row 2's OnChange
    // handlers read col_ and row_. Set later, the new text would land in the cell the user has
    // just left.
    col_ = col;
    row_ = row;
    SetOperandPrompts();
    const std::string cell = GrdCoordinates->Cells(col, row);
    const TOperandRow& operandRow = Row(2);
    // In this mode the cell holds an allocation number, so the tag has to be looked up from it.
    // Without a symbol table the cell's text serves as both.
    if (adrMode_) {
        const CSymbolTable* symbols = Symbols() ? Symbols() : Ladder() ? Ladder()->GetSymbolTable() : nullptr;
        operandRow.AllocationNumber->SetText(cell);
        operandRow.Tag->SetText(symbols ? symbols->GetTagName(cell) : cell);
    } else {
        operandRow.Tag->SetText(cell);
    }
}

void TEditXYFS::GrdCoordinatesClick()
{
    TakeCell(GrdCoordinates->Col(), GrdCoordinates->Row());
}

void TEditXYFS::GrdCoordinatesSetEditText(int col, int row, const std::string& value)
{
    // Typing reached the cell without a click (the keys moved there): that cell is the current one.
    if (col != col_ || row != row_)
        TakeCell(col, row);
    const TOperandRow& operandRow = Row(2);
    // The typed text goes to the field that matches the mode; its OnChange then finds the cell
    // already equal and writes nothing back.
    TEdit* field = adrMode_ ? operandRow.AllocationNumber : operandRow.Tag;
    if (field->Text() != value)
        field->SetText(value);
    // The entry is judged when the editor closes, not at each keystroke.
    if (GrdCoordinates->EditorMode())
        return;
    CheckCurrentCell();
}

void TEditXYFS::CheckCurrentCell()
{
    const TOperandRow& row = Row(2);
    CRungElement* element = GetElement();
    // The handler follows the field the user typed in, so the tag is checked in tag mode and the
    // allocation number in the other.
    const auto handler = adrMode_ ? handleAllocationNumberField : handleTagNameField;
    // Only a result of 0 stores the tag in the element. The cell is rewritten from row 2 in either
    // case, so the two agree even after a refused entry.
    if (handler(this, kFieldValidate, row.Tag, row.AllocationNumber, row.Comment, int(GetCoilType()), 0, 0, Ladder(),
                element, CurrentOperand()) == 0 &&
        element)
        element->SetOperand(CurrentOperand(), row.Tag->Text());
    updatingCell_ = true;
    GrdCoordinates->SetCells(col_, row_, adrMode_ ? row.AllocationNumber->Text() : row.Tag->Text());
    updatingCell_ = false;
    UpdateSymbolTable();
}

void TEditXYFS::GrdCoordinatesExit()
{
    // Closing an open editor reports the entry, which checks it.
    if (GrdCoordinates->EditorMode())
        GrdCoordinates->SetEditorMode(false);
    else
        CheckCurrentCell();
}

// The cells are read again from the element in the new mode. The range names row 1 only, but
// FillOperandRows renews the grid and row 2 as well.
void TEditXYFS::CmdSwitchClick()
{
    adrMode_ = !adrMode_;
    FillOperandRows(1, 1);
}

void TEditXYFS::CmdGraphClick()
{
    // The graph reads the cell texts as they stand in the current mode and leaves out any that are
    // not signed decimal numbers. It is shown modally, so the grid stays in place while the graph
    // points to it.
    auto graph = MakeOwned<TXyfsGraph>(this);
    graph->ShowGraph(GrdCoordinates);
}

// ---- OK ----

void TEditXYFS::RefuseWrongOperand(int operand)
{
    SelectCoordinate(operand, Row(2).Tag);
    ShowErrorBox(LoadResString(sidWrongOperand));
}

void TEditXYFS::SelectCoordinate(int operand, TWinControl* focus)
{
    // The inverse of CellOperand: operand 7 gives row 7 / 2 = 3 and column 7 % 2 + 1 = 2, the Y of
    // point 2. An operand outside the grid leaves the current cell alone, but the focus still
    // moves.
    const int row = operand / 2;
    const int col = operand % 2 + 1;
    if (row >= 1 && row < GrdCoordinates->RowCount()) {
        GrdCoordinates->FocusCell(col, row, true);
        TakeCell(col, row);
    }
    if (focus && focus->CanFocus())
        FocusControl(focus);
}

// The caller has to make sure that the element exists, as it is used here without a test. The
// missing allocation number is reported before the position in the table, so a point after the end
// that lacks a number gets the first message.
bool TEditXYFS::CheckCoordinate(int operand, bool optional, bool afterEnd)
{
    CRungElement* element = GetElement();
    const CSymbolTable* symbols = Symbols() ? Symbols() : Ladder() ? Ladder()->GetSymbolTable() : nullptr;
    const std::string text = element->GetOperand(operand);
    const std::string number = symbols ? symbols->GetAllocationNumber(text) : text;
    if (number.empty()) {
        SelectCoordinate(operand, optional ? static_cast<TWinControl*>(Row(2).AllocationNumber) : GrdCoordinates);
        ShowErrorBox(LoadResString(sidAllocationNotAssigned));
        return false;
    }
    if (afterEnd) {
        RefuseWrongOperand(operand);
        return false;
    }
    const CSymbol* symbol = symbols ? symbols->GetSymbol(text) : nullptr;
    // The hidden fields are used because row 2's OnChange handlers would copy each operand under
    // check into the current cell.
    TxtCheckTag->SetText(text);
    TxtCheckAllocationNumber->SetText(number);
    MemCheckComment->SetText(symbol ? symbol->GetComment() : std::string());
    if (handleAllocationNumberField(this, kFieldValidate, TxtCheckTag, TxtCheckAllocationNumber, MemCheckComment,
                                    int(GetCoilType()), 0, 0, Ladder(), element, operand) != 0) {
        SelectCoordinate(operand, GrdCoordinates);
        return false;
    }
    // The tag is stored as the handler left it in the work field, and the range check below
    // likewise uses the work field's number.
    element->SetOperand(operand, TxtCheckTag->Text());
    std::string error;
    if (Plc() && !Plc()->CheckOperandRun(TxtCheckAllocationNumber->Text(), "", CTesrin::UnitWords, error)) {
        SelectCoordinate(operand, Row(2).AllocationNumber);
        ShowErrorBox(error);
        return false;
    }
    return true;
}

void TEditXYFS::CmdOKClick()
{
    if (!ValidateRow(1))
        return RefuseClose();
    // Some families let row 1 stay empty; the others always check it.
    if ((Plc() && Plc()->Features().xyfsFirstOperandChecked) || !Row(1).Tag->Text().empty()) {
        if (!CRungElement::InputCheck(Row(1).Tag, Row(1).AllocationNumber, Plc(), Symbols(), this))
            return RefuseClose();
    }
    const TOperandRow& row = Row(2);
    CRungElement* element = GetElement();
    if (!element)
        return RefuseClose();
    // Row 2 is checked both as a tag and as an allocation number, and only -1 refuses here,
    // whereas CheckCoordinate refuses on any result but 0.
    for (auto handler : {handleTagNameField, handleAllocationNumberField}) {
        if (handler(this, kFieldValidate, row.Tag, row.AllocationNumber, row.Comment, int(GetCoilType()), 0, 0,
                    Ladder(), element, CurrentOperand()) == -1)
            return RefuseClose();
    }
    // Row 2 is stored even when empty, and before the table is checked, so that a cell just
    // cleared counts as empty in the loops below.
    element->SetOperand(CurrentOperand(), row.Tag->Text());

    auto empty = [&](int operand) { return IsUnsetOperand(element->GetOperand(operand)); };
    // Operands 2 to 5 are the X and Y of points 0 and 1; neither may be empty.
    for (int operand = kFirstCoordinate; operand < kFirstOptional; ++operand) {
        if (empty(operand)) {
            SelectCoordinate(operand, GrdCoordinates);
            ShowErrorBox(LoadResString(sidTagNotAssigned));
            return RefuseClose();
        }
        if (!CheckCoordinate(operand, false, false))
            return RefuseClose();
    }
    // The first empty point ends the table; a point with one coordinate, or any point after the
    // end, is refused.
    bool complete = true;
    for (int x = kFirstOptional; x <= kLastOptional; x += 2) {
        const int y = x + 1;
        // The loop goes on after an empty point in order to find stray ones behind it. With point
        // 2 filled, point 3 empty and point 4 filled, x = 8 clears the flag and x = 10 is refused
        // as lying after the end.
        if (empty(x) && empty(y)) {
            complete = false;
            continue;
        }
        if (empty(x)) {
            RefuseWrongOperand(y);
            return RefuseClose();
        }
        if (!CheckCoordinate(x, true, !complete))
            return RefuseClose();
        if (empty(y)) {
            RefuseWrongOperand(x);
            return RefuseClose();
        }
        if (!CheckCoordinate(y, true, !complete))
            return RefuseClose();
    }
    // The element ends with its last complete point.
    std::vector<std::string> operands;
    // The texts are copied out first because DestroyOperand discards the element's operands before
    // they are set again from index 0. With point 2 as the last one, 8 operands remain.
    for (int i = 0; i < element->nOperands(); ++i)
        operands.push_back(element->GetOperand(i));
    while (int(operands.size()) > kFirstCoordinate && IsUnsetOperand(operands.back()))
        operands.pop_back();
    element->DestroyOperand();
    for (std::size_t i = 0; i < operands.size(); ++i)
        element->SetOperand(int(i), operands[i]);
    SaveOperandRows();
}

// ---- the basic set's XYFS ----

EditXYConvertFormatDlg::EditXYConvertFormatDlg(TComponent* owner, CLadder* ladder) : TEditXYFS(owner, ladder)
{
    SetName("EditXYConvertFormatDlg");
}

uint16_t EditXYConvertFormatDlg::GetCoilType()
{
    return RdoType01->Checked() ? ctSrbXyfs : TEditXYFS::GetCoilType();
}

void EditXYConvertFormatDlg::SetupTypeButtons()
{
    // The base class is asked by name: the override reads this same button and would only return
    // its present state.
    RdoType01->SetChecked(TEditXYFS::GetCoilType() == ctSrbXyfs);
    RdoType01->SetCaption("XY Convert Format (XYFS)");
    RdoType01->SetVisible(true);
}
