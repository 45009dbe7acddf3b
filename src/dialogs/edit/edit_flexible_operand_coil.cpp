/*
 * Shows an instruction with a variable number of operands through five columns and a scroll bar
 * that moves a window over them. OperandOfRow turns a column into an operand index, and filling,
 * prompting and storing go through it, so rows and operands agree as long as offset_ changes only
 * between a save and a refill. On OK the rows are checked, written to the working element, tested
 * against the instruction's rules and then saved. StoreElement trims the working element and
 * copies it to the edited one.
 */
#include "dialogs/edit/edit_flexible_operand_coil.h"

#include "dialogs/edit/operand_rules.h"
#include "elements/rung_element.h"
#include "families/tesrin/tesrin.h"
#include "foundation/resource_strings.h"
#include "ladder/symbol_table.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "plc/plc.h"
#include "plc/text_format.h"

namespace {
constexpr int kRows = 5;
}

TEditFlexibleOperandCoil::TEditFlexibleOperandCoil(TComponent* owner, CLadder* ladder)
    : TEdit5OperandCoil(owner, ladder)
{
    SetName("EditFlexibleOperandCoil");
    // The scroll bar runs under the five columns.
    for (int k = 1; k <= kRows; ++k)
        Row(k).Comment->SetHeight(124);
    OperandScrollBar = CreateControl<TScrollBar>(this, "OperandScrollBar", 262, 214, 5 * 128 - 8, 17);
    OperandScrollBar->SetKind(sbHorizontal);
    OperandScrollBar->SetPageSize(0);
    OperandScrollBar->SetParams(0, 0, 0);
    OperandScrollBar->OnChange = [this](TComponent*) { OperandScrollBarChange(); };
    // The dialog of the instruction sets the range once it is whole.
    OnCreate = [this](TComponent*) {
        offset_ = 0;
        SetupScrollBar();
    };
}

int TEditFlexibleOperandCoil::GetFirstScrollRow() { return 1; }
int TEditFlexibleOperandCoil::GetLastScrollRow() { return GetOperandRowCount(); }
int TEditFlexibleOperandCoil::GetScrollOffset() { return offset_; }
void TEditFlexibleOperandCoil::SetupScrollBar() {}

// Rows before the scrolled range keep their own number, rows within it are shifted by the offset,
// and rows after it are tied to the end of the operand list. With offset 2, scrolled row 3 shows
// operand 5; with 10 operands, row 5 past the range shows 10 + 5 - 5 - 1 = 9, the last index.
// Without an element such a row gives a negative number, which callers must treat as no operand.
int TEditFlexibleOperandCoil::OperandOfRow(int k)
{
    const int first = GetFirstScrollRow(), last = GetLastScrollRow();
    if (k < first)
        return k;
    if (k <= last)
        return k + GetScrollOffset();
    CRungElement* element = GetElement();
    const int n = element ? element->nOperands() : 0;
    return n + k - kRows - 1;
}

int TEditFlexibleOperandCoil::GetOperandIndexOfControl(int componentIndex)
{
    const int row = TEdit5OperandCoil::GetOperandIndexOfControl(componentIndex);
    return row < 0 ? -1 : OperandOfRow(row);
}

void TEditFlexibleOperandCoil::FillOperandRows(int first, int last)
{
    CRungElement* element = GetElement();
    for (int k = std::max(first, 1); k <= std::min(last, kRows); ++k) {
        const TOperandRow& row = Row(k);
        const int operand = OperandOfRow(k);
        const std::string text = element && operand >= 0 ? element->GetOperandToLookup(operand) : std::string();
        row.Tag->SetText(IsUnsetOperand(text) ? std::string() : text);
        if (row.Tag->Text().empty()) {
            row.AllocationNumber->SetVisible(false);
            row.Comment->SetVisible(false);
        }
    }
}

void TEditFlexibleOperandCoil::SetOperandPrompts()
{
    CRungElement* element = GetElement();
    if (!element)
        return;
    // The prompt index is one less than the operand index, so row 1 at offset 0 shows operand 1
    // with prompt 0.
    for (int k = 1; k <= kRows; ++k)
        Row(k).Prompt->SetCaption(element->GetOperandPrompt(OperandOfRow(k) - 1));
}

void TEditFlexibleOperandCoil::StoreOperands()
{
    CRungElement* element = GetElement();
    if (!element)
        return;
    for (int k = 1; k <= kRows; ++k) {
        const int operand = OperandOfRow(k);
        if (operand >= 0)
            element->SetOperand(operand, Row(k).Tag->Text());
    }
}

void TEditFlexibleOperandCoil::StoreElement(CRungElement* edited, CRungElement* working)
{
    if (!edited || !working)
        return;
    TrimOperands(working);
    edited->DestroyOperand();
    *edited = *working;
}

void TEditFlexibleOperandCoil::TrimOperands(CRungElement* element)
{
    if (!element)
        return;
    // Trailing empty operands go, never below the instruction's minimum width.
    const int minimum = element->GetMinimumCoilWidth();
    // The walk starts at the end so that a removal does not shift the operands still to be tested.
    // With a minimum of 3 and seven operands of which 2, 5 and 6 are empty, it removes 6 and 5 and
    // stops at 4; the gap at 2 stays.
    for (int i = element->nOperands() - 1; i >= minimum; --i) {
        if (!element->GetOperand(i).empty())
            break;
        element->RemoveOperand(i);
    }
    const TWinPoint in = element->GetInPos();
    element->SetOutPos(TWinPoint(in.x + element->Size().width, element->GetOutPos().y));
}

void TEditFlexibleOperandCoil::OperandScrollBarChange()
{
    const int position = OperandScrollBar->Position();
    if (position == offset_)
        return;
    // The rows shown are stored at the operands they show before the window moves.
    SaveOperandRows();
    offset_ = position;
    SetOperandPrompts();
    FillOperandRows(1, GetOperandRowCount());
}

void TEditFlexibleOperandCoil::CmdOKClick()
{
    if (!ValidateOperands())
        return RefuseClose();
    CRungElement* element = GetElement();
    if (!element) {
        SaveOperandRows();
        return;
    }
    // The rules read the operands of the rows out of view from the working element, and those in
    // view from the rows.
    StoreOperands();
    CSymbolTable* symbols = Symbols();
    TOperandRuleInput input;
    // An index past the end reads as empty, so the rules can ask for operands the element does not
    // have.
    input.operand = [element](int i) { return i < element->nOperands() ? element->GetOperand(i) : std::string(); };
    input.assigned = [symbols](const std::string& text) {
        return symbols && !symbols->GetAllocationNumber(text).empty();
    };
    // The word check is handed over only when the PLC's features call for it. It works on
    // allocation numbers, so a tag is looked up first; with no symbol table the text itself is
    // used.
    if (CPlc* plc = Plc(); plc && plc->Features().operandRunsChecked) {
        input.lumivexWordCheck = [plc, symbols](const std::string& text, std::string& error) {
            const std::string number = symbols ? symbols->GetAllocationNumber(text) : text;
            return plc->CheckOperandRun(number, "", CTesrin::UnitWords, error);
        };
    }
    const TOperandRuleResult result = CheckOperandRules(element->GetCoilName(), input);
    if (!result.passed) {
        if (auto* field = dynamic_cast<TWinControl*>(FindComponent(result.focus)); field && field->CanFocus())
            field->SetFocus();
        std::string text = result.text;
        // A message number of 0 means the rule brought its own text. Otherwise the string is
        // loaded, and formatted only if it has a %s to fill.
        if (result.messageId != 0) {
            text = LoadResString(result.messageId);
            if (text.find("%s") != std::string::npos)
                text = PlcFormat(text.c_str(), result.fill.c_str());
        }
        ShowErrorBox(text);
        return RefuseClose();
    }
    SaveOperandRows();
}
