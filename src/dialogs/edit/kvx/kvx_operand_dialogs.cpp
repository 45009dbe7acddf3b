/*
 * Ties the Type buttons of the operand dialogs to a group of sibling instructions and, in the
 * format dialogs, turns the data-type list into an editor for operand 0. Execute picks the group
 * before the base dialog runs; button i then stands for entry i of the group's list, both when the
 * buttons are set up and when the coil type is read back. Without a group the buttons stay
 * untouched and the stored coil type is the answer. Two dialogs at the end replace parts of this
 * flow, one for a number in operand 0, the other for a fixed row 2.
 */
#include "dialogs/edit/kvx/kvx_operand_dialogs.h"

#include <memory>
#include <string>

#include "dialogs/edit/edit_dialogs.h"
#include "elements/element_registry.h"
#include "elements/rung_element.h"
#include "foundation/resource_strings.h"
#include "platform/ui/std_controls.h"
#include "plc/plc.h"

namespace {

enum : int { sidSomethingWrong = 218 };

// Index 0 gives RdoType01 and index 6 gives RdoType07. Anything higher gives null, so callers test
// the result before using it.
TRadioButton* TypeButton(TEdit1OperandCoil& dialog, std::size_t index)
{
    TRadioButton* const buttons[] = {dialog.RdoType01, dialog.RdoType02, dialog.RdoType03, dialog.RdoType04,
                                     dialog.RdoType05, dialog.RdoType06, dialog.RdoType07};
    return index < std::size(buttons) ? buttons[index] : nullptr;
}

// A sibling's button carries the instruction's own description.
std::string Description(uint16_t coilType)
{
    std::unique_ptr<CRungElement> element = MakeRungElement(coilType, TWinPoint(0, 0));
    return element ? element->GetCoilDescription() : std::string();
}

} // namespace

void KeepButtonsInside(TEdit1OperandCoil& dialog)
{
    // Help is taken as the rightmost button. At left 400 with width 75 it needs a client width of
    // 400 + 75 + 8 = 483; a form already that wide is left alone.
    const int right = dialog.CmdHelp->Left() + dialog.CmdHelp->Width() + 8;
    if (dialog.ClientWidth() < right)
        dialog.SetClientWidth(right);
}

// ---- Type buttons ----

template <class TLevel>
uint16_t TKvxOperandDialog<TLevel>::GetCoilType()
{
    const TKvxTypeGroup* group = group_;
    if (!group || group->buttons.empty())
        return this->StoredCoilType();
    // This comes before the button loop because the only button may be hidden and unchecked when
    // the PLC refuses its instruction; the group's code is still the answer.
    if (group->noChoice == TKvxNoChoice::Fixed)
        return group->buttons.front();
    // In the group {1142, 1143, 1144, 1145} with RdoType03 checked, i reaches 2 and the answer is
    // 1144. With nothing checked, that group, being Last, answers 1145.
    for (std::size_t i = 0; i < group->buttons.size(); ++i) {
        TRadioButton* button = TypeButton(*this, i);
        if (button && button->Checked())
            return group->buttons[i];
    }
    return group->noChoice == TKvxNoChoice::Last ? group->buttons.back() : this->StoredCoilType();
}

template <class TLevel>
void TKvxOperandDialog<TLevel>::SetupTypeButtons()
{
    const TKvxTypeGroup* group = group_;
    if (!group)
        return;
    if (group->formatCaptionId)
        this->GrpDataType->SetCaption(LoadResString(group->formatCaptionId));
    CPlc* plc = this->Plc();
    for (std::size_t i = 0; i < group->buttons.size(); ++i) {
        TRadioButton* button = TypeButton(*this, i);
        if (!button)
            continue;
        const uint16_t coilType = group->buttons[i];
        // When the group asks the PLC, a missing PLC hides the button just as a refusal does;
        // otherwise the PLC plays no part.
        const bool shown = !group->asksPlc || (plc && plc->IsValidInstructionCode(coilType));
        button->SetCaption(Description(coilType));
        button->SetVisible(shown);
        // A hidden button is not checked here, even for the stored coil type, so GetCoilType may
        // have to fall back on noChoice. With 1250 stored, the group {1249, 1250} gets its second
        // button checked.
        if (shown && (group->alwaysChecked ? i == 0 : coilType == this->StoredCoilType()))
            button->SetChecked(true);
    }
}

// ---- format list ----

template <class TLevel>
void TKvxFormatDialog<TLevel>::FillDataTypeCombo()
{
    const TKvxTypeGroup* group = this->Group();
    TComboBox* list = this->CboDataTypeComboBox;
    list->Items().Clear();
    // Without a group the list runs from "0" to "9"; the group of 1213, with a count of 4, stops
    // at "3".
    const int count = group ? group->formatItems : 10;
    for (int i = 0; i < count; ++i)
        list->Items().Add(std::to_string(i));
    CRungElement* element = this->GetElement();
    const std::string current = element ? element->GetOperand(0) : std::string();
    // Operand 0 is matched as text: "3" selects index 3, while an empty text or a number outside
    // the list leaves index 0 selected.
    int selected = 0;
    for (int i = 0; i < count; ++i)
        if (list->Items()[i] == current)
            selected = i;
    list->SetItemIndex(selected);
    list->SetVisible(true);
    this->GrpDataType->SetVisible(true);
}

// The index in the list is a format number and must not be mistaken for a data type, so the
// element's own type is handed back, or 0 without an element.
template <class TLevel>
int TKvxFormatDialog<TLevel>::GetSelectedDataType()
{
    CRungElement* element = this->GetElement();
    return element ? int(element->GetDataType()) : 0;
}

template <class TLevel>
void TKvxFormatDialog<TLevel>::StoreDataType()
{
    CRungElement* element = this->GetElement();
    if (!element)
        return;
    TComboBox* list = this->CboDataTypeComboBox;
    const int i = list->ItemIndex();
    // An index outside the list, such as -1, stores "0", so operand 0 is not left empty.
    element->SetOperand(0, i >= 0 && i < list->Items().Count() ? list->Items()[i] : std::string("0"));
}

// The template members are defined only in this file, so each level the header declares extern has
// to be instantiated here or its dialogs will not link. A new level needs both lines.
template class TKvxOperandDialog<TEdit1OperandCoil>;
template class TKvxOperandDialog<TEdit2OperandCoil>;
template class TKvxOperandDialog<TEdit3OperandCoil>;
template class TKvxOperandDialog<TEdit4OperandCoil>;
template class TKvxOperandDialog<TEdit5OperandCoil>;
template class TKvxOperandDialog<TEdit6OperandCoil>;
template class TKvxOperandDialog<TEdit7OperandCoil>;
template class TKvxOperandDialog<TEdit8OperandCoil>;
template class TKvxFormatDialog<TEdit1OperandCoil>;
template class TKvxFormatDialog<TEdit2OperandCoil>;
template class TKvxFormatDialog<TEdit3OperandCoil>;
template class TKvxFormatDialog<TEdit4OperandCoil>;
template class TKvxFormatDialog<TEdit6OperandCoil>;
template class TKvxFormatDialog<TEdit7OperandCoil>;
template class TKvxFormatDialog<TEdit8OperandCoil>;

// ---- tag and step instructions ----

DzKVXedit0operandcoilDlg::DzKVXedit0operandcoilDlg(TComponent* owner, CLadder* ladder)
    : TKvxOperandDialog(owner, ladder)
{
    SetName("DzKVXedit0operandcoilDlg");
}

// Row 1 answers operand 0; -1 means that the control edits no operand.
int DzKVXedit0operandcoilDlg::GetOperandIndexOfControl(int componentIndex)
{
    // The one field is operand 0: the field checks write and judge it there, never in an operand 1
    // the instruction does not have (which the writer would put into the program).
    return RowOfTagField(componentIndex) == 1 ? 0 : -1;
}

void DzKVXedit0operandcoilDlg::FillOperandRows(int, int)
{
    // The requested range is ignored, since row 1 is the only row this dialog uses.
    CRungElement* element = GetElement();
    const TOperandRow& row = Row(1);
    row.Tag->SetText(element ? element->GetOperandToLookup(0) : std::string());
    UpdateAllocationField(row.Tag, row.AllocationNumber, row.Comment);
}

void DzKVXedit0operandcoilDlg::UpdateAllocationField(TCustomEdit*, TCustomEdit* allocation, TMemo* comment)
{
    // A step number such as 12 would otherwise show as the relay 0012.
    allocation->SetText(std::string());
    comment->SetText(std::string());
    allocation->SetVisible(false);
    comment->SetVisible(false);
}

void DzKVXedit0operandcoilDlg::StoreOperands()
{
    if (CRungElement* element = GetElement())
        element->SetOperand(0, Row(1).Tag->Text());
}

bool DzKVXedit0operandcoilDlg::ValidateOperands()
{
    // The number must lie in the instruction's span: another one would be written as the number of
    // another instruction, or of none.
    CRungElement* element = GetElement();
    // Without an element or a PLC there is no span to test against, so the answer is true.
    if (!element || !Plc())
        return true;
    // IsOperandValid is given the element, not the field, so the typed text has to be stored
    // before the call.
    element->SetOperand(0, Row(1).Tag->Text());
    std::string error;
    if (Plc()->IsOperandValid(nullptr, 0, element, error, false))
        return true;
    // If the PLC refuses without giving a reason, the general message is shown instead of an empty
    // one.
    ShowErrorBox(error.empty() ? LoadResString(sidSomethingWrong) : error);
    if (Row(1).Tag->CanFocus())
        Row(1).Tag->SetFocus();
    return false;
}

void DzKVXedit0operandcoilDlg::CmdOKClick()
{
    // A tag or step number names no operand: it takes no allocation number and no tag.
    if (!ValidateOperands())
        return RefuseClose();
    StoreControls();
}

// ---- KVX-NET ----

DzKXNWRDlg::DzKXNWRDlg(TComponent* owner, CLadder* ladder) : TKvxOperandDialog(owner, ladder)
{
    SetName("DzKXNWRDlg");
}

void DzKXNWRDlg::InitializeDialog()
{
    // The base goes first, so that the "0" and the disabled state set below are the last word on
    // row 2, whatever the element held.
    TKvxOperandDialog::InitializeDialog();
    const TOperandRow& route = Row(2);
    route.Tag->SetText("0");
    route.Tag->SetEnabled(false);
    route.AllocationNumber->SetEnabled(false);
    route.Comment->SetEnabled(false);
}

bool DzKXNWRDlg::ValidateOperands()
{
    // Rows count from 1, so with six rows this checks 1, 3, 4, 5 and 6, stopping at the first that
    // fails.
    for (int k = 1; k <= GetOperandRowCount(); ++k)
        if (k != 2 && !ValidateRow(k))
            return false;
    return true;
}

void DzKXNWRDlg::UpdateSymbolTable()
{
    // Left in row 2, the "0" would become a tag of the relay 0000.
    const TOperandRow& route = Row(2);
    const std::string text = route.Tag->Text();
    route.Tag->SetText(std::string());
    TKvxOperandDialog::UpdateSymbolTable();
    // Putting the text back means that whatever reads the row after this call finds the route
    // again.
    route.Tag->SetText(text);
}

// ---- registration ----

void RegisterKvxEditDialogs()
{
    // Each string here equals the class's ClassName, which in turn selects its rows in the group
    // table; keep all three the same. The format classes for one, three, four, six, seven and
    // eight operands are not registered, as they serve only as bases.
    RegisterElementEditDialog("DzKVXedit0operandcoilDlg", FormEditDialogFactory<DzKVXedit0operandcoilDlg>());
    RegisterElementEditDialog("DzKVXedit1operandcoilDlg", FormEditDialogFactory<DzKVXedit1operandcoilDlg>());
    RegisterElementEditDialog("DzKVX_FIEXcoilDlg", FormEditDialogFactory<DzKVX_FIEXcoilDlg>());
    RegisterElementEditDialog("DzKVX_SPRUNcoilDlg", FormEditDialogFactory<DzKVX_SPRUNcoilDlg>());
    RegisterElementEditDialog("DzKVXedit2operandcoilDlg", FormEditDialogFactory<DzKVXedit2operandcoilDlg>());
    RegisterElementEditDialog("DzKVXeditFormatAnd2operandcoilDlg",
                              FormEditDialogFactory<DzKVXeditFormatAnd2operandcoilDlg>());
    RegisterElementEditDialog("DzKVXedit3operandcoilDlg", FormEditDialogFactory<DzKVXedit3operandcoilDlg>());
    RegisterElementEditDialog("DzKVX_PDFMTcoilDlg", FormEditDialogFactory<DzKVX_PDFMTcoilDlg>());
    RegisterElementEditDialog("DzKVX_STXFTcoilDlg", FormEditDialogFactory<DzKVX_STXFTcoilDlg>());
    RegisterElementEditDialog("DzKVX_FIFOFcoilDlg", FormEditDialogFactory<DzKVX_FIFOFcoilDlg>());
    RegisterElementEditDialog("DzKVXedit4operandcoilDlg", FormEditDialogFactory<DzKVXedit4operandcoilDlg>());
    RegisterElementEditDialog("DzKVX_DSQEXcoilDlg", FormEditDialogFactory<DzKVX_DSQEXcoilDlg>());
    RegisterElementEditDialog("DzKVXedit5operandcoilDlg", FormEditDialogFactory<DzKVXedit5operandcoilDlg>());
    RegisterElementEditDialog("DzKVXedit6operandcoilDlg", FormEditDialogFactory<DzKVXedit6operandcoilDlg>());
    RegisterElementEditDialog("DzKVX_KYMTXcoilDlg", FormEditDialogFactory<DzKVX_KYMTXcoilDlg>());
    RegisterElementEditDialog("DzKXNWRDlg", FormEditDialogFactory<DzKXNWRDlg>());
    RegisterElementEditDialog("DzKVXedit7operandcoilDlg", FormEditDialogFactory<DzKVXedit7operandcoilDlg>());
    RegisterElementEditDialog("DzKVX_ANNFTcoilDlg", FormEditDialogFactory<DzKVX_ANNFTcoilDlg>());
    RegisterElementEditDialog("DzKVXedit8operandcoilDlg", FormEditDialogFactory<DzKVXedit8operandcoilDlg>());
    RegisterElementEditDialog("DzKVX_DSQFTcoilDlg", FormEditDialogFactory<DzKVX_DSQFTcoilDlg>());
}
