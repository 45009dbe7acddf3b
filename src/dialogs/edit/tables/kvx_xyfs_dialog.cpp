/*
 * Fits the coordinate dialog to an instruction that keeps its own number in operand 0 and its
 * point count in operand 1. The number is picked from a list and stored as text, while the count
 * is worked out from the operands when they are stored. The type button and the list are set up
 * only if the PLC accepts the instruction code.
 */
#include "dialogs/edit/tables/kvx_xyfs_dialog.h"

#include "elements/rung_element.h"
#include "foundation/resource_strings.h"
#include "platform/ui/std_controls.h"
#include "plc/plc.h"

namespace {

constexpr uint16_t ctKvxXyfs = 1206;

} // namespace

EditKVXXYConvertFormatDlg::EditKVXXYConvertFormatDlg(TComponent* owner, CLadder* ladder) : TEditXYFS(owner, ladder)
{
    SetName("EditKVXXYConvertFormatDlg");
}

void EditKVXXYConvertFormatDlg::SetupTypeButtons()
{
    if (!Plc() || !Plc()->IsValidInstructionCode(ctKvxXyfs))
        return;
    RdoType01->SetCaption("XY Convert Format (XYFS)");
    RdoType01->SetVisible(true);
    // The base class's answer is used because the override below depends on this button.
    RdoType01->SetChecked(TEditXYFS::GetCoilType() == ctKvxXyfs);
}

uint16_t EditKVXXYConvertFormatDlg::GetCoilType()
{
    return RdoType01->Checked() ? ctKvxXyfs : TEditXYFS::GetCoilType();
}

void EditKVXXYConvertFormatDlg::FillDataTypeCombo()
{
    if (!Plc() || !Plc()->IsValidInstructionCode(ctKvxXyfs))
        return;
    GrpDataType->SetCaption("Instruction number");
    const int highest = Plc()->Features().xyfsHighestNumber;
    CboDataTypeComboBox->Items().Clear();
    // The highest number is included, so a highest of 3 lists 0 to 3. The operand is matched as
    // text: "2" selects index 2, while a text not in the list, or no element, falls back to index
    // 0.
    for (int n = 0; n <= highest; ++n)
        CboDataTypeComboBox->Items().Add(std::to_string(n));
    const CRungElement* element = GetElement();
    const int selected = element ? CboDataTypeComboBox->Items().IndexOf(element->GetOperand(0)) : -1;
    CboDataTypeComboBox->SetItemIndex(selected < 0 ? 0 : selected);
    CboDataTypeComboBox->SetVisible(true);
    GrpDataType->SetVisible(true);
}

// This returns the element's data type and not the list's choice, which reaches operand 0 through
// StoreDataType.
int EditKVXXYConvertFormatDlg::GetSelectedDataType()
{
    const CRungElement* element = GetElement();
    return element ? int(element->GetDataType()) : 0;
}

void EditKVXXYConvertFormatDlg::StoreDataType()
{
    CRungElement* element = GetElement();
    if (!element)
        return;
    const int i = CboDataTypeComboBox->ItemIndex();
    element->SetOperand(0, i >= 0 ? CboDataTypeComboBox->Items()[i] : std::string("0"));
}

void EditKVXXYConvertFormatDlg::StoreOperands()
{
    CRungElement* element = GetElement();
    if (!element)
        return;
    const int count = element->nOperands();
    // The count is also the index of the next operand, so this appends one. The count is then read
    // afresh: 7 operands become 8, and 8 / 2 - 1 stores 3 points.
    if (count % 2)
        element->SetOperand(count, std::string());
    element->SetOperand(1, element->nOperands() / 2 - 1);
}
