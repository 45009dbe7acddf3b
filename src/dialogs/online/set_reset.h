#pragma once
// The direct set/reset: five bits of a running PLC with their states, each set or reset by a
// button.
#include "dialogs/online/monitor_dialog_base.h"

class TButton;
class TEdit;
class TLabel;
class TUpDown;

class TSetReset : public TMonitorDialogBase {
public:
    static constexpr int kRows = 5;
    TSetReset(TComponent* owner, IMonitorDialogHost& host);
    ~TSetReset() override;

    void ShowForDevice(int port, unsigned char deviceNumber);
    void SetCurrentValue(int row, int value) override;
    void SetCurrentValueRefused(int row) override;
    void RegisterRow(int row) override;
    void ClearShownValues() override;
    void RegisterAllRows();
    // Row numbers 1 to 5, as the controls are named.
    void WriteBit(int rowNumber, unsigned short value);
    void StepOperand(int rowNumber, bool down);

    TEdit* TxtBitOperand[kRows] = {};
    TUpDown* UpDown[kRows] = {};
    TButton* CmdSet[kRows] = {};
    TButton* CmdReset[kRows] = {};
    TLabel* LblBitOperandValue[kRows] = {};
    TButton* CmdClose = nullptr;
    TButton* CmdHelp = nullptr;
};
