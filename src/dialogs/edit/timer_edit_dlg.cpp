/*
 * Edits operands 0 and 1 of a timer, counter, shift register or comparison in rows 1 and 2.
 * Execute first derives group_ from the coil type and only then hands over to the base dialog. The
 * Type buttons, the coil type they answer and the column headings all follow from group_, so it
 * must be set before any of them is asked for.
 */
#include "dialogs/edit/timer_edit_dlg.h"

#include "dialogs/edit/type_buttons.h"
#include "elements/rung_element.h"
#include "foundation/resource_strings.h"
#include "platform/ui/std_controls.h"
#include "plc/plc.h"

namespace {

enum : uint16_t { ctDualPulseCounter = 1033, ctUpDownCounter = 1034 };

// The headings of the two columns by button group: string numbers of the number and the preset.
const struct {
    const char* group;
    int number;
    int preset;
} kColumnHeadings[] = {
    {"timers", 9730, 9734},
    {"counters", 9731, 9734},
    {"shift registers", 9732, 9735},
    {"comparisons", 9733, 9736},
};

// The counter number an empty CDP or CUD starts with on the models that reserve one for it.
std::string DefaultCounter(const CPlc* plc, uint16_t coilType)
{
    // An empty text means that nothing is reserved: there is no PLC, or the model's entry is null.
    if (!plc)
        return std::string();
    const TPlcFeatures features = plc->Features();
    const char* counter = coilType == ctDualPulseCounter ? features.dualPulseCounter : features.upDownCounter;
    return counter ? counter : std::string();
}

} // namespace

TTimerEditDlg::TTimerEditDlg(TComponent* owner, CLadder* ladder) : TEdit2OperandCoil(owner, ladder)
{
    SetName("TTimerEditDlg");
    WidenTypeColumn(*this);
}

uint16_t TTimerEditDlg::GetCoilType()
{
    // Until Execute has found a group there are no buttons to ask, so the stored code answers.
    return group_ ? CoilTypeOfTypeButtons(*this, group_) : StoredCoilType();
}

int TTimerEditDlg::Execute(CSymbolTable* symbols, CRungElement* element, uint16_t& coilType)
{
    group_ = TimerButtonList(coilType);
    if (!group_)
        return 2;
    return TEdit2OperandCoil::Execute(symbols, element, coilType);
}

void TTimerEditDlg::SetupTypeButtons()
{
    SetupTypeButtonList(*this, group_);
}

void TTimerEditDlg::FillOperandRows(int first, int last)
{
    CRungElement* element = GetElement();
    // The requested range is cut to rows 1 and 2; row k shows operand k - 1.
    for (int k = std::max(first, 1); k <= std::min(last, 2); ++k) {
        const TOperandRow& row = Row(k);
        std::string text = element ? element->GetOperandToLookup(k - 1) : std::string();
        if (IsUnsetOperand(text))
            text.clear();
        const uint16_t coilType = GetCoilType();
        // GetCoilType reads the checked button, so the default belongs to the instruction now
        // chosen, not necessarily to the one the dialog opened with.
        if (k == 1 && text.empty() && (coilType == ctDualPulseCounter || coilType == ctUpDownCounter))
            text = DefaultCounter(Plc(), coilType);
        row.Tag->SetText(text);
        if (text.empty()) {
            row.AllocationNumber->SetVisible(false);
            row.Comment->SetVisible(false);
        }
    }
}

void TTimerEditDlg::StoreOperands()
{
    if (CRungElement* element = GetElement()) {
        element->SetOperand(0, Row(1).Tag->Text());
        element->SetOperand(1, Row(2).Tag->Text());
    }
}

void TTimerEditDlg::SetOperandPrompts()
{
    TEdit2OperandCoil::SetOperandPrompts();
    for (const auto& row : kColumnHeadings) {
        if (!group_ || std::string(row.group) != group_)
            continue;
        // Only a caption the base class left empty is filled; one it has set stays.
        if (Row(1).Prompt->Caption().empty())
            Row(1).Prompt->SetCaption(LoadResString(row.number));
        if (Row(2).Prompt->Caption().empty())
            Row(2).Prompt->SetCaption(LoadResString(row.preset));
    }
}

void TTimerEditDlg::InitializeDialog()
{
    TEdit2OperandCoil::InitializeDialog();
    SetActiveControl(Row(1).Tag);
}

int TTimerEditDlg::GetOperandIndexOfControl(int componentIndex)
{
    // Row 1 answers operand 0 and row 2 operand 1; any other control answers -1.
    const int row = RowOfTagField(componentIndex);
    return row == 1 || row == 2 ? row - 1 : -1;
}
