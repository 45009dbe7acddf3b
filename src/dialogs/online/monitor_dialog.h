/*
 * Declares a dialog whose rows are parallel arrays: one index from 0 to kRows - 1 picks a row's
 * edit, spin button, value label and type list, and is also the key under which the engine reports
 * its value. The row's controls lead to RegisterRow, and SetCurrentValue brings the readings back.
 */
#pragma once
// The direct monitor: five operands of a running PLC, each shown in a display type of its own.
#include "dialogs/online/monitor_dialog_base.h"
#include "dialogs/online/monitor_formats.h"

class TComboBox;
class TEdit;
class TStaticText;
class TUpDown;
class TButton;

class TMonitorDialog : public TMonitorDialogBase {
public:
    static constexpr int kRows = 5;
    TMonitorDialog(TComponent* owner, IMonitorDialogHost& host);
    ~TMonitorDialog() override;

    void ShowForDevice(int port, unsigned char deviceNumber);
    void SetCurrentValue(int row, int value) override;
    void SetCurrentValueRefused(int row) override;
    // Also called by the base class, to register wanted rows again once the PLC is read.
    void RegisterRow(int row) override;
    void ClearShownValues() override;
    void StepOperand(int row, bool down);
    bool IsDoubleWordType(int row) const;
    void SetValueText(int row, const std::string& text);
    void RowTypeChanged(int row);
    TTypeList ListOf(int row) const;

    TEdit* TxtMonitorOperand[kRows] = {};
    TUpDown* udDevice[kRows] = {};
    TStaticText* LblMonitorValue[kRows] = {};
    TComboBox* CboType[kRows] = {};
    TButton* CmdClose = nullptr;
    TButton* CmdHelp = nullptr;

private:
    void LoadRows();
    void FillList(int row, TTypeList list, int selection);
};
