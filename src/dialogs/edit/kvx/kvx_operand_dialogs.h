#pragma once
// The operand dialogs of the Kvx instructions: one member per level of the generic operand
// dialogs, adding what makes it a Kvx dialog: the Type buttons of the instruction's sibling group
// (kvx_type_groups.cpp) and, for the instructions that carry a format, tag or step number in
// operand 0, the list that edits it. The instruction-specific dialogs are the format members under
// their own names; the group table gives each its buttons.
#include <cstdint>

#include "dialogs/edit/edit_operand_coil.h"
#include "dialogs/edit/kvx/kvx_type_groups.h"
#include "dialogs/edit/type_buttons.h"

class TRadioButton;

// Widens a narrow form so that its OK, Cancel and Help buttons show whole.
void KeepButtonsInside(TEdit1OperandCoil& dialog);

// Type buttons of the group that the opening coil type selects, under the dialog's class name.
template <class TLevel>
class TKvxOperandDialog : public TLevel {
public:
    TKvxOperandDialog(TComponent* owner, CLadder* ladder) : TLevel(owner, ladder)
    {
        WidenTypeColumn(*this, 192);   // room for "Serial Communication Operand Write-Protect"
        KeepButtonsInside(*this);
    }
    int Execute(CSymbolTable* symbols, CRungElement* element, uint16_t& coilType) override
    {
        group_ = FindKvxTypeGroup(this->ClassName(), coilType);
        return TLevel::Execute(symbols, element, coilType);
    }
    uint16_t GetCoilType() override;
    void SetupTypeButtons() override;
    const TKvxTypeGroup* Group() const { return group_; }

private:
    const TKvxTypeGroup* group_ = nullptr;
};

// The data-type list shows the format, block or instruction number kept in operand 0; the data
// type stays the element's own.
template <class TLevel>
class TKvxFormatDialog : public TKvxOperandDialog<TLevel> {
public:
    TKvxFormatDialog(TComponent* owner, CLadder* ladder) : TKvxOperandDialog<TLevel>(owner, ladder) {}
    void FillDataTypeCombo() override;
    int GetSelectedDataType() override;
    void StoreDataType() override;
};

// Defined once, in kvx_operand_dialogs.cpp, for the levels the members use.
extern template class TKvxOperandDialog<TEdit1OperandCoil>;
extern template class TKvxOperandDialog<TEdit2OperandCoil>;
extern template class TKvxOperandDialog<TEdit3OperandCoil>;
extern template class TKvxOperandDialog<TEdit4OperandCoil>;
extern template class TKvxOperandDialog<TEdit5OperandCoil>;
extern template class TKvxOperandDialog<TEdit6OperandCoil>;
extern template class TKvxOperandDialog<TEdit7OperandCoil>;
extern template class TKvxOperandDialog<TEdit8OperandCoil>;
extern template class TKvxFormatDialog<TEdit1OperandCoil>;
extern template class TKvxFormatDialog<TEdit2OperandCoil>;
extern template class TKvxFormatDialog<TEdit3OperandCoil>;
extern template class TKvxFormatDialog<TEdit4OperandCoil>;
extern template class TKvxFormatDialog<TEdit6OperandCoil>;
extern template class TKvxFormatDialog<TEdit7OperandCoil>;
extern template class TKvxFormatDialog<TEdit8OperandCoil>;

#define VARNOLT_KVX_DIALOG(Name, Base)                                                    \
    class Name : public Base {                                                            \
    public:                                                                               \
        Name(TComponent* owner, CLadder* ladder) : Base(owner, ladder) { SetName(#Name); } \
        const char* ClassName() const override { return #Name; }                          \
    };

VARNOLT_KVX_DIALOG(DzKVXedit1operandcoilDlg, TKvxOperandDialog<TEdit1OperandCoil>)
VARNOLT_KVX_DIALOG(DzKVXeditFormatAnd1operandcoilDlg, TKvxFormatDialog<TEdit1OperandCoil>)
VARNOLT_KVX_DIALOG(DzKVX_FIEXcoilDlg, DzKVXeditFormatAnd1operandcoilDlg)
VARNOLT_KVX_DIALOG(DzKVX_SPRUNcoilDlg, DzKVXeditFormatAnd1operandcoilDlg)
VARNOLT_KVX_DIALOG(DzKVXedit2operandcoilDlg, TKvxOperandDialog<TEdit2OperandCoil>)
VARNOLT_KVX_DIALOG(DzKVXeditFormatAnd2operandcoilDlg, TKvxFormatDialog<TEdit2OperandCoil>)
VARNOLT_KVX_DIALOG(DzKVXedit3operandcoilDlg, TKvxOperandDialog<TEdit3OperandCoil>)
VARNOLT_KVX_DIALOG(DzKVXeditFormatAnd3operandcoilDlg, TKvxFormatDialog<TEdit3OperandCoil>)
VARNOLT_KVX_DIALOG(DzKVX_PDFMTcoilDlg, DzKVXeditFormatAnd3operandcoilDlg)
VARNOLT_KVX_DIALOG(DzKVX_STXFTcoilDlg, DzKVXeditFormatAnd3operandcoilDlg)
VARNOLT_KVX_DIALOG(DzKVX_FIFOFcoilDlg, DzKVXeditFormatAnd3operandcoilDlg)
VARNOLT_KVX_DIALOG(DzKVXedit4operandcoilDlg, TKvxOperandDialog<TEdit4OperandCoil>)
VARNOLT_KVX_DIALOG(DzKVXeditFormatAnd4operandcoilDlg, TKvxFormatDialog<TEdit4OperandCoil>)
VARNOLT_KVX_DIALOG(DzKVX_DSQEXcoilDlg, DzKVXeditFormatAnd4operandcoilDlg)
VARNOLT_KVX_DIALOG(DzKVXedit5operandcoilDlg, TKvxOperandDialog<TEdit5OperandCoil>)
VARNOLT_KVX_DIALOG(DzKVXedit6operandcoilDlg, TKvxOperandDialog<TEdit6OperandCoil>)
VARNOLT_KVX_DIALOG(DzKVXeditFormatAnd6operandcoilDlg, TKvxFormatDialog<TEdit6OperandCoil>)
VARNOLT_KVX_DIALOG(DzKVX_KYMTXcoilDlg, DzKVXeditFormatAnd6operandcoilDlg)
VARNOLT_KVX_DIALOG(DzKVXedit7operandcoilDlg, TKvxOperandDialog<TEdit7OperandCoil>)
VARNOLT_KVX_DIALOG(DzKVXeditFormatAnd7operandcoilDlg, TKvxFormatDialog<TEdit7OperandCoil>)
VARNOLT_KVX_DIALOG(DzKVX_ANNFTcoilDlg, DzKVXeditFormatAnd7operandcoilDlg)
VARNOLT_KVX_DIALOG(DzKVXedit8operandcoilDlg, TKvxOperandDialog<TEdit8OperandCoil>)
VARNOLT_KVX_DIALOG(DzKVXeditFormatAnd8operandcoilDlg, TKvxFormatDialog<TEdit8OperandCoil>)
VARNOLT_KVX_DIALOG(DzKVX_DSQFTcoilDlg, DzKVXeditFormatAnd8operandcoilDlg)

#undef VARNOLT_KVX_DIALOG

// The tag and step instructions: the one field edits the number in operand 0, which the element
// adds to its function number. It is checked in place, against the instruction's span, and the
// element keeps its one operand text.
class DzKVXedit0operandcoilDlg : public TKvxOperandDialog<TEdit1OperandCoil> {
public:
    DzKVXedit0operandcoilDlg(TComponent* owner, CLadder* ladder);
    const char* ClassName() const override { return "DzKVXedit0operandcoilDlg"; }
    int GetOperandIndexOfControl(int componentIndex) override;
    void FillOperandRows(int first, int last) override;
    void StoreOperands() override;
    bool ValidateOperands() override;
    void CmdOKClick() override;
    // The number names no operand: no allocation number or tag comment shows beside it.
    void UpdateAllocationField(TCustomEdit* tag, TCustomEdit* allocation, TMemo* comment) override;
    void UpdateCommentField(TCustomEdit*, TCustomEdit*, TMemo*) override {}
};

// KVX-NET reads and writes: row 2 (the network route) is held at "0".
class DzKXNWRDlg : public TKvxOperandDialog<TEdit6OperandCoil> {
public:
    DzKXNWRDlg(TComponent* owner, CLadder* ladder);
    const char* ClassName() const override { return "DzKXNWRDlg"; }
    void InitializeDialog() override;
    // The route is a fixed number the user never typed: it is not checked as an operand field and
    // names no tag.
    bool ValidateOperands() override;
    void UpdateSymbolTable() override;
};

// Registers the dialogs above under the names the Kvx instructions ask for.
void RegisterKvxEditDialogs();
