#include "dialogs/edit/kvx_lists/kvx_list_dialogs.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "dialogs/edit/edit_dialogs.h"
#include "dialogs/edit/type_buttons.h"
#include "elements/kvx/kvx_descriptors.h"
#include "elements/rung_element.h"
#include "foundation/resource_strings.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "plc/plc.h"

namespace {

// The scroll ranges reach the last operand each instruction takes: token 255 of a formula, TAG255,
// block 255 of the print and serial commands, block 7 of the clock interrupt jump, S255 of WNSET.
const TKvxListForm kForms[] = {
    // name                   buttons      rows  step last  format  caption   keepLast min  blocks count base unit padded formula
    {"DzEditFRA2UDlg",       {1212, 0},    3, 5, 1, 254, false, nullptr,  false, 6, false, 2, 5, 1, 0,   true},
    {"DzEditKVXBRGotoDlg",   {1188, 1189}, 3, 5, 1, 252, false, nullptr,  false, 4, false, 2, 3, 1, 0,   false},
    {"EditKVXPDCMDDlg",      {1184, 0},    2, 5, 2, 253, true,  nullptr,  false, 3, true,  1, 2, 2, 0,   false},
    {"EditSRXEXDlg",         {1233, 0},    4, 5, 2, 254, false, nullptr,  false, 6, true,  3, 4, 2, 0,   false},
    {"EditSTXEXDlg",         {1236, 0},    2, 5, 2, 253, true,  "Number", false, 3, true,  1, 2, 2, 0,   false},
    {"EditKVXUECIJDlg",      {1216, 0},    2, 5, 2, 5,   false, nullptr,  false, 4, true,  1, 2, 2, 0,   false},
    {"DzEditKVXNDataSetDlg", {1178, 0},    2, 4, 1, 252, false, nullptr,  true,  4, false, 1, 3, 1, 259, false},
};

constexpr int kFormats = 10;   // "0" to "9"

} // namespace

const TKvxListForm& KvxListForm(const char* name)
{
    for (const TKvxListForm& form : kForms)
        if (std::string(form.name) == name)
            return form;
    throw std::out_of_range(std::string("no Kvx list dialog ") + name);
}

TKvxListDialog::TKvxListDialog(TComponent* owner, CLadder* ladder, const TKvxListForm& form)
    : TEditFlexibleOperandCoil(owner, ladder), form_(form)
{
    // The instructions' long names need the wide Type column; the formula's, twice as wide.
    WidenTypeColumn(*this);
    if (form_.formula)
        WidenTypeColumn(*this);
}

bool TKvxListDialog::PlcAccepts(uint16_t coilType)
{
    return coilType != 0 && Plc() && Plc()->IsValidInstructionCode(coilType);
}

void TKvxListDialog::LoadElement(CRungElement* edited)
{
    TEditFlexibleOperandCoil::LoadElement(edited);
    CRungElement* working = GetElementForCoilType(StoredCoilType());
    if (!working || form_.paddedOperands == 0)
        return;
    const int count = working->nOperands();
    if (count >= form_.paddedOperands || count < 2)
        return;
    // The last operand moves to the end of the padded list; the ones between stay empty.
    const std::string last = working->GetOperand(count - 1);
    working->SetOperand(count - 1, std::string());
    working->SetOperand(form_.paddedOperands - 1, last);
}

void TKvxListDialog::FillOperandRows(int first, int last)
{
    TEditFlexibleOperandCoil::FillOperandRows(first, last);
    if (!form_.formula)
        return;
    // The rows would show a "*" token as an operand not set, and OK would then store it empty.
    CRungElement* element = GetElement();
    for (int k = std::max(first, 1); element && k <= std::min(last, GetOperandRowCount()); ++k) {
        const int operand = GetOperandIndexOfControl(Row(k).Tag->ComponentIndex());
        const std::string text = operand >= 0 ? element->GetOperandToLookup(operand) : std::string();
        if (IsOperatorSymbol(text))
            Row(k).Tag->SetText(text);
    }
}

uint16_t TKvxListDialog::GetCoilType()
{
    if (form_.coilTypes[0] && RdoType01->Checked())
        return form_.coilTypes[0];
    if (form_.coilTypes[1] && RdoType02->Checked())
        return form_.coilTypes[1];
    return StoredCoilType();
}

void TKvxListDialog::SetupTypeButtons()
{
    TRadioButton* buttons[] = {RdoType01, RdoType02};
    for (int i = 0; i < 2; ++i) {
        const uint16_t code = form_.coilTypes[i];
        const TKvxDescriptor* row = code ? FindKvxDescriptor(code) : nullptr;
        if (!row || !PlcAccepts(code))
            continue;
        buttons[i]->SetCaption(LoadResString(row->descriptionId));
        buttons[i]->SetVisible(true);
        if (code == StoredCoilType())
            buttons[i]->SetChecked(true);
    }
    if (form_.formatCaption)
        GrpDataType->SetCaption(form_.formatCaption);
}

void TKvxListDialog::FillDataTypeCombo()
{
    if (!form_.formatList)
        return TEditFlexibleOperandCoil::FillDataTypeCombo();
    if (!PlcAccepts(form_.coilTypes[0]))
        return;
    CRungElement* element = GetElement();
    const std::string format = element ? element->GetOperand(0) : std::string();
    CboDataTypeComboBox->Items().Clear();
    int selected = 0;
    for (int i = 0; i < kFormats; ++i) {
        CboDataTypeComboBox->Items().Add(std::to_string(i));
        if (format == std::to_string(i))
            selected = i;
    }
    CboDataTypeComboBox->SetItemIndex(selected);
    CboDataTypeComboBox->SetVisible(true);
    GrpDataType->SetVisible(true);
}

int TKvxListDialog::GetSelectedDataType()
{
    if (!form_.formatList)
        return TEditFlexibleOperandCoil::GetSelectedDataType();
    // The list holds the format, not a data type: the element keeps its own.
    CRungElement* element = GetElement();
    return element ? int(element->GetDataType()) : 0;
}

void TKvxListDialog::StoreDataType()
{
    if (!form_.formatList)
        return TEditFlexibleOperandCoil::StoreDataType();
    CRungElement* element = GetElement();
    if (!element)
        return;
    const int i = CboDataTypeComboBox->ItemIndex();
    element->SetOperand(0, i >= 0 && i < CboDataTypeComboBox->Items().Count() ? CboDataTypeComboBox->Items()[i] : "0");
}

void TKvxListDialog::TrimOperands(CRungElement* element)
{
    if (!element)
        return;
    if (form_.keepLast) {
        // Empty operands before the last one go; the last one (D) stays last.
        for (int i = element->nOperands() - 2; i > form_.minimumOperands - 2; --i) {
            if (!element->GetOperand(i).empty())
                break;
            element->RemoveOperand(i);
        }
    } else {
        for (int i = element->nOperands() - 1; i >= form_.minimumOperands; --i) {
            if (!element->GetOperand(i).empty())
                break;
            element->RemoveOperand(i);
        }
    }
    // A block left with its first operand only gets its empty partner, so the count covers it.
    if (form_.wholeBlocks && element->nOperands() % 2 != 0)
        element->SetOperand(element->nOperands(), std::string());
    // The count is never typed: it always matches the operands stored.
    const int count = (element->nOperands() - form_.countBase) / form_.countUnit;
    element->SetOperand(form_.countOperand, std::to_string(count));
    const TWinPoint in = element->GetInPos();
    element->SetOutPos(TWinPoint(in.x + element->Size().width, element->GetOutPos().y));
}

void TKvxListDialog::SetupScrollBar()
{
    OperandScrollBar->SetParams(0, 0, form_.lastPosition);
}

void RegisterKvxListDialogs()
{
    RegisterElementEditDialog("DzEditFRA2UDlg", FormEditDialogFactory<DzEditFRA2UDlg>());
    RegisterElementEditDialog("DzEditKVXBRGotoDlg", FormEditDialogFactory<DzEditKVXBRGotoDlg>());
    RegisterElementEditDialog("EditKVXPDCMDDlg", FormEditDialogFactory<EditKVXPDCMDDlg>());
    RegisterElementEditDialog("EditSRXEXDlg", FormEditDialogFactory<EditSRXEXDlg>());
    RegisterElementEditDialog("EditSTXEXDlg", FormEditDialogFactory<EditSTXEXDlg>());
    RegisterElementEditDialog("EditKVXUECIJDlg", FormEditDialogFactory<EditKVXUECIJDlg>());
    RegisterElementEditDialog("DzEditKVXNDataSetDlg", FormEditDialogFactory<DzEditKVXNDataSetDlg>());
}
