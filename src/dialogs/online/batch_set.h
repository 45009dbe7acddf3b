/*
 * ShowFor stores the port and device number before Initialize fills the operand list, since
 * Initialize and WriteBit both look the PLC up through the host by that pair.
 */
#pragma once
// The batch monitor's Set/Reset: a run of consecutive bits set or reset.
#include <string>
#include <vector>

#include "platform/ui/form.h"

class IMonitorDialogHost;
class TButton;
class TComboBox;
class TEdit;
class TUpDown;

class TBatchSet : public TForm {
public:
    TBatchSet(TComponent* owner, IMonitorDialogHost& host, char letter);
    ~TBatchSet() override;

    int ShowFor(int port, unsigned char deviceNumber);
    void Initialize();
    void WriteBit(unsigned short value);

    TComboBox* CboOperand = nullptr;
    TEdit* TxtNo = nullptr;
    TEdit* TxtPoint = nullptr;
    TUpDown* UdPoint = nullptr;
    TButton* CmdSet = nullptr;
    TButton* CmdReset = nullptr;
    TButton* CmdClose = nullptr;

private:
    IMonitorDialogHost& host_;
    // Preselects the operand type in Initialize; WriteBit goes by the combo box instead.
    char letter_;
    int port_ = 0;
    unsigned char device_ = 0;
};
