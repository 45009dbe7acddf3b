#pragma once
// The dialogs of the newer advanced instructions of the Lumivex and Dravon families. Each is the
// generic operand dialog of its operand count; its Type buttons come from the table of
// type_buttons.cpp under the dialog's own name, and a few reuse the data-type list for the
// setting the instruction keeps in operand 0. Everything else (the rows, the checks on OK, the
// Lumivex range rules and limits) is the generic dialog's.
#include "dialogs/edit/edit_flexible_operand_coil.h"
#include "dialogs/edit/edit_operand_coil.h"
#include "dialogs/edit/type_buttons.h"
#include "elements/rung_element.h"

// Type buttons by the table, under the dialog's class name.
template <class TBase>
class TTypeButtonDialog : public TBase {
public:
    TTypeButtonDialog(TComponent* owner, CLadder* ladder) : TBase(owner, ladder) { WidenTypeColumn(*this); }
    uint16_t GetCoilType() override { return CoilTypeOfTypeButtons(*this, this->ClassName()); }
    void SetupTypeButtons() override { SetupTypeButtonList(*this, this->ClassName()); }
};

// The data-type list shows the instruction's mode list instead; the data type stays the
// element's own.
template <class TBase>
class TModeListDialog : public TTypeButtonDialog<TBase> {
public:
    TModeListDialog(TComponent* owner, CLadder* ladder) : TTypeButtonDialog<TBase>(owner, ladder) {}
    void StoreDataType() override { StoreModeList(*this, this->ClassName()); }
    void FillDataTypeCombo() override { FillModeList(*this, this->ClassName()); }
    int GetSelectedDataType() override
    {
        CRungElement* element = this->GetElement();
        return element ? int(element->GetDataType()) : 0;
    }
};

#define VARNOLT_NEWER_DIALOG(Name, Base)                                                  \
    class Name : public Base {                                                            \
    public:                                                                               \
        Name(TComponent* owner, CLadder* ladder) : Base(owner, ladder) { SetName(#Name); } \
        const char* ClassName() const override { return #Name; }                          \
    };

VARNOLT_NEWER_DIALOG(DzEditBlockMoveDlg, TTypeButtonDialog<TEdit3OperandCoil>)
VARNOLT_NEWER_DIALOG(DzEditHexToASCIIDlg, TTypeButtonDialog<TEdit3OperandCoil>)
VARNOLT_NEWER_DIALOG(DzEditHexToBCDDlg, TTypeButtonDialog<TEdit2OperandCoil>)
VARNOLT_NEWER_DIALOG(DzEditXtoYConvertDlg, TTypeButtonDialog<TEdit3OperandCoil>)
VARNOLT_NEWER_DIALOG(DzEditAverageDlg, TTypeButtonDialog<TEdit5OperandCoil>)
VARNOLT_NEWER_DIALOG(DzEditIntervalCompareDlg, TTypeButtonDialog<TEdit4OperandCoil>)
VARNOLT_NEWER_DIALOG(DzEditIncrementDlg, TTypeButtonDialog<TEdit1OperandCoil>)
VARNOLT_NEWER_DIALOG(DzEditLabelJumpDlg, TTypeButtonDialog<TEdit1OperandCoil>)
VARNOLT_NEWER_DIALOG(DzEditDecrementJumpNoneZeroDlg, TTypeButtonDialog<TEdit2OperandCoil>)
VARNOLT_NEWER_DIALOG(DzEditIndirectBitMove, TTypeButtonDialog<TEdit4OperandCoil>)
VARNOLT_NEWER_DIALOG(DzEditPidDlg, TTypeButtonDialog<TEdit5OperandCoil>)
VARNOLT_NEWER_DIALOG(DzEditRootDlg, TTypeButtonDialog<TEdit2OperandCoil>)
VARNOLT_NEWER_DIALOG(DzEditSumDlg, TModeListDialog<TEdit3OperandCoil>)
VARNOLT_NEWER_DIALOG(DzEditExchangeDlg, TTypeButtonDialog<TEdit2OperandCoil>)
VARNOLT_NEWER_DIALOG(DzEditWeekCompareDlg, TModeListDialog<TEdit4OperandCoil>)
VARNOLT_NEWER_DIALOG(DzEditWeekTimerDlg, TModeListDialog<TEdit4OperandCoil>)
VARNOLT_NEWER_DIALOG(TEditAlternateDlg, TTypeButtonDialog<TEdit1OperandCoil>)
VARNOLT_NEWER_DIALOG(TEditTTIMDlg, TTypeButtonDialog<TEdit1OperandCoil>)
VARNOLT_NEWER_DIALOG(TEditWordShiftDlg, TTypeButtonDialog<TEdit3OperandCoil>)
VARNOLT_NEWER_DIALOG(TEditBCNTDlg, TTypeButtonDialog<TEdit3OperandCoil>)
VARNOLT_NEWER_DIALOG(TEditBcdlsDlg, TTypeButtonDialog<TEdit2OperandCoil>)
VARNOLT_NEWER_DIALOG(TEditZRNDlg, TModeListDialog<TEdit3OperandCoil>)

#undef VARNOLT_NEWER_DIALOG

// The dual timers keep their own data type whatever the list shows.
class DzEditDTIMDlg : public TTypeButtonDialog<TEdit4OperandCoil> {
public:
    DzEditDTIMDlg(TComponent* owner, CLadder* ladder);
    const char* ClassName() const override { return "DzEditDTIMDlg"; }
    int GetSelectedDataType() override;
};

// N data set: four rows scroll over the sources S1 to S200, the fifth stays on D1. While the
// dialog is open its element holds all 202 entries, D1 last.
class DzEditNDataSetDlg : public TTypeButtonDialog<TEditFlexibleOperandCoil> {
public:
    DzEditNDataSetDlg(TComponent* owner, CLadder* ladder);
    const char* ClassName() const override { return "DzEditNDataSetDlg"; }
    void LoadElement(CRungElement* edited) override;
    int GetLastScrollRow() override;
    // Drops the empty sources after the last one given; S1 and D1 always stay.
    void TrimOperands(CRungElement* element) override;
    void SetupScrollBar() override;
};

// Week table: the rows reach S20 on the Lumivex family and S50 elsewhere.
class DzEditWeekTableDlg : public TTypeButtonDialog<TEditFlexibleOperandCoil> {
public:
    DzEditWeekTableDlg(TComponent* owner, CLadder* ladder);
    const char* ClassName() const override { return "DzEditWeekTableDlg"; }
    void SetupScrollBar() override;
};

// Registers the timer dialog and the dialogs above under their names.
void RegisterTimerAndNewerEditDialogs();
