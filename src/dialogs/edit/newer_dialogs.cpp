#include "dialogs/edit/newer_dialogs.h"

#include "dialogs/edit/edit_dialogs.h"
#include "dialogs/edit/timer_edit_dlg.h"
#include "ladder/ladder.h"
#include "platform/ui/ext_controls.h"
#include "plc/plc.h"

namespace {

enum : int {
    kNDataSetEntries = 202,    // spare, S1 to S200, D1
    kNDataSetLastOffset = 196, // rows 1 to 4 show S197 to S200
    kWeekTableRows = 5,        // the last position shows the table's last five entries
};

} // namespace

DzEditDTIMDlg::DzEditDTIMDlg(TComponent* owner, CLadder* ladder) : TTypeButtonDialog(owner, ladder)
{
    SetName("DzEditDTIMDlg");
}

int DzEditDTIMDlg::GetSelectedDataType()
{
    CRungElement* element = GetElement();
    return element ? int(element->GetDataType()) : 0;
}

DzEditNDataSetDlg::DzEditNDataSetDlg(TComponent* owner, CLadder* ladder) : TTypeButtonDialog(owner, ladder)
{
    SetName("DzEditNDataSetDlg");
}

void DzEditNDataSetDlg::LoadElement(CRungElement* edited)
{
    TTypeButtonDialog::LoadElement(edited);
    CRungElement* working = GetElementForCoilType(StoredCoilType());
    if (!working)
        return;
    const int count = working->nOperands();
    const int maximum = working->GetMaximumCoilWidth();
    if (count >= maximum)
        return;
    // D1 moves to the last entry; the sources between stay empty.
    std::string destination;
    if (count >= 2) {
        destination = working->GetOperand(count - 1);
        working->SetOperand(count - 1, std::string());
    }
    working->SetOperand(maximum - 1, destination);
}

int DzEditNDataSetDlg::GetLastScrollRow()
{
    return GetOperandRowCount() - 1;
}

void DzEditNDataSetDlg::TrimOperands(CRungElement* element)
{
    if (!element)
        return;
    for (int i = element->nOperands() - 2; i >= 2; --i) {
        if (!element->GetOperand(i).empty())
            break;
        element->RemoveOperand(i);
    }
    const TWinPoint in = element->GetInPos();
    element->SetOutPos(TWinPoint(in.x + element->Size().width, element->GetOutPos().y));
}

void DzEditNDataSetDlg::SetupScrollBar()
{
    OperandScrollBar->SetParams(0, 0, kNDataSetLastOffset);
}

DzEditWeekTableDlg::DzEditWeekTableDlg(TComponent* owner, CLadder* ladder) : TTypeButtonDialog(owner, ladder)
{
    SetName("DzEditWeekTableDlg");
}

void DzEditWeekTableDlg::SetupScrollBar()
{
    // The form is made before the run hands over the PLC: ask the ladder for it.
    CPlc* plc = Plc() ? Plc() : Ladder() ? Ladder()->GetPlc() : nullptr;
    const int entries = (plc ? plc->Features() : TPlcFeatures()).weekTableEntries;
    OperandScrollBar->SetParams(0, 0, entries - kWeekTableRows);
}

void RegisterTimerAndNewerEditDialogs()
{
    RegisterElementEditDialog("TTimerEditDlg", FormEditDialogFactory<TTimerEditDlg>());
    RegisterElementEditDialog("DzEditBlockMoveDlg", FormEditDialogFactory<DzEditBlockMoveDlg>());
    RegisterElementEditDialog("DzEditHexToASCIIDlg", FormEditDialogFactory<DzEditHexToASCIIDlg>());
    RegisterElementEditDialog("DzEditHexToBCDDlg", FormEditDialogFactory<DzEditHexToBCDDlg>());
    RegisterElementEditDialog("DzEditXtoYConvertDlg", FormEditDialogFactory<DzEditXtoYConvertDlg>());
    RegisterElementEditDialog("DzEditAverageDlg", FormEditDialogFactory<DzEditAverageDlg>());
    RegisterElementEditDialog("DzEditIntervalCompareDlg", FormEditDialogFactory<DzEditIntervalCompareDlg>());
    RegisterElementEditDialog("DzEditIncrementDlg", FormEditDialogFactory<DzEditIncrementDlg>());
    RegisterElementEditDialog("DzEditLabelJumpDlg", FormEditDialogFactory<DzEditLabelJumpDlg>());
    RegisterElementEditDialog("DzEditDecrementJumpNoneZeroDlg",
                              FormEditDialogFactory<DzEditDecrementJumpNoneZeroDlg>());
    RegisterElementEditDialog("DzEditIndirectBitMove", FormEditDialogFactory<DzEditIndirectBitMove>());
    RegisterElementEditDialog("DzEditNDataSetDlg", FormEditDialogFactory<DzEditNDataSetDlg>());
    RegisterElementEditDialog("DzEditPidDlg", FormEditDialogFactory<DzEditPidDlg>());
    RegisterElementEditDialog("DzEditRootDlg", FormEditDialogFactory<DzEditRootDlg>());
    RegisterElementEditDialog("DzEditSumDlg", FormEditDialogFactory<DzEditSumDlg>());
    RegisterElementEditDialog("DzEditExchangeDlg", FormEditDialogFactory<DzEditExchangeDlg>());
    RegisterElementEditDialog("DzEditWeekCompareDlg", FormEditDialogFactory<DzEditWeekCompareDlg>());
    RegisterElementEditDialog("DzEditWeekTimerDlg", FormEditDialogFactory<DzEditWeekTimerDlg>());
    RegisterElementEditDialog("DzEditWeekTableDlg", FormEditDialogFactory<DzEditWeekTableDlg>());
    RegisterElementEditDialog("TEditAlternateDlg", FormEditDialogFactory<TEditAlternateDlg>());
    RegisterElementEditDialog("TEditTTIMDlg", FormEditDialogFactory<TEditTTIMDlg>());
    RegisterElementEditDialog("DzEditDTIMDlg", FormEditDialogFactory<DzEditDTIMDlg>());
    RegisterElementEditDialog("TEditWordShiftDlg", FormEditDialogFactory<TEditWordShiftDlg>());
    RegisterElementEditDialog("TEditBCNTDlg", FormEditDialogFactory<TEditBCNTDlg>());
    RegisterElementEditDialog("TEditBcdlsDlg", FormEditDialogFactory<TEditBcdlsDlg>());
    RegisterElementEditDialog("TEditZRNDlg", FormEditDialogFactory<TEditZRNDlg>());
}
