/*
 * Fills in what three of the dialogs need beyond their shared templates, and enters the timer
 * dialog and the newer dialogs in the edit-dialog registry. The N data set works on a stretched
 * operand list: loading expands the working element, the scroll bar moves four rows over the
 * sources, and trimming undoes the expansion. The week table takes its scroll range from the
 * features of the PLC, and the dual timer reads its data type from its element. The registration
 * has to run before a dialog can be made by its name.
 */
#include "dialogs/edit/newer_dialogs.h"

#include "dialogs/edit/edit_dialogs.h"
#include "dialogs/edit/timer_edit_dlg.h"
#include "elements/basic/newer_compute.h"
#include "ladder/ladder.h"
#include "platform/ui/ext_controls.h"
#include "plc/plc.h"

namespace {

enum : int {
    // The end of the range is the number of sources less the scrolling rows: 200 - 4 = 196.
    kNDataSetLastOffset = 196, // rows 1 to 4 show S197 to S200
    kWeekTableRows = 5,        // the last position shows the table's last five entries
};

} // namespace

DzEditDTIMDlg::DzEditDTIMDlg(TComponent* owner, CLadder* ladder) : TTypeButtonDialog(owner, ladder)
{
    SetName("DzEditDTIMDlg");
}

// Answers from the element and not from the list, so what the list shows cannot change the data
// type. Without an element the answer is 0.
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
    // The base has to load first: the working element expanded below is fetched for the stored
    // coil type. An element of another class fails the cast and stays as loaded.
    TTypeButtonDialog::LoadElement(edited);
    if (auto* working = dynamic_cast<CSrbNDataSet*>(GetElementForCoilType(StoredCoilType())))
        working->ExpandForEditing();
}

// Rows count from 1: with five rows the answer is 4, which leaves the fifth outside the scrolling
// part for D1.
int DzEditNDataSetDlg::GetLastScrollRow()
{
    return GetOperandRowCount() - 1;
}

// Counterpart of the expansion in LoadElement; an element of another class is left untouched.
void DzEditNDataSetDlg::TrimOperands(CRungElement* element)
{
    if (auto* nset = dynamic_cast<CSrbNDataSet*>(element))
        nset->TrimAfterEditing();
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
    // With neither a PLC nor a ladder to ask, the defaults of TPlcFeatures give the table size.
    const int entries = (plc ? plc->Features() : TPlcFeatures()).weekTableEntries;
    // A table of 20 entries gives 0 to 15, and at 15 the five rows show entries 16 to 20.
    OperandScrollBar->SetParams(0, 0, entries - kWeekTableRows);
}

// The string is the key a dialog is registered under, so a dialog added to the header needs its
// own line here too.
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
