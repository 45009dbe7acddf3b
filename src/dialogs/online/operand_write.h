#pragma once
// The point write: five operands of a running PLC with their values, each written anew with a
// value typed in the row's display type.
#include "dialogs/online/monitor_dialog_base.h"
#include "dialogs/online/monitor_formats.h"

class TButton;
class TComboBox;
class TEdit;
class TStaticText;
class TUpDown;

class TOperandWrite : public TMonitorDialogBase {
public:
    static constexpr int kRows = 5;
    TOperandWrite(TComponent* owner, IMonitorDialogHost& host);
    ~TOperandWrite() override;

    void ShowForDevice(int port, unsigned char deviceNumber);
    void SetCurrentValue(int row, int value) override;
    void SetCurrentValueRefused(int row) override;
    void RegisterRow(int row) override;
    void ClearShownValues() override;
    void RegisterAllRows();
    // Row numbers 1 to 5, as the controls are named.
    // True when the PLC took the value.
    bool WriteNewValue(int rowNumber);
    void StepOperand(int rowNumber, bool down);
    void TypeChanged(int rowNumber);
    // The row's display type (full index), and whether it reads two words.
    int GetRowType(int row) const;
    bool IsDoubleWordType(int row) const;
    TTypeList ListOf(int row) const;

    TEdit* TxtWordOperand[kRows] = {};
    TUpDown* SpnUpDown[kRows] = {};
    TStaticText* LblWordValue[kRows] = {};
    TEdit* TxtWordNewValue[kRows] = {};
    TComboBox* CboOpeType[kRows] = {};
    TButton* CmdCancel = nullptr;
    TButton* CmdHelp = nullptr;

private:
    void LoadRows();
    void FillList(int row, TTypeList list, int selection);
    void SetValueText(int row, const std::string& text);
};
