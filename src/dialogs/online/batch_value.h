#pragma once
// The batch monitor's Change Value: one value written to a run of consecutive words, timers or
// counters.
#include <string>
#include <vector>

#include "platform/ui/form.h"

class IMonitorDialogHost;
class TButton;
class TComboBox;
class TEdit;
class TLabel;
class TUpDown;

class TBatchValue : public TForm {
public:
    // `letter`: the batch monitor's operand letter, preselecting the type.
    TBatchValue(TComponent* owner, IMonitorDialogHost& host, char letter);
    ~TBatchValue() override;

    int ShowFor(int port, unsigned char deviceNumber);
    void Initialize();
    void CmdExecuteClick();

    TComboBox* CboVSym = nullptr;
    TEdit* TxtVNo = nullptr;
    TEdit* TxtVPoint = nullptr;
    TUpDown* UdVPoint = nullptr;
    TEdit* TxtValue = nullptr;
    TButton* CmdExecute = nullptr;
    TButton* CmdCancel = nullptr;

private:
    IMonitorDialogHost& host_;
    char letter_;
    int port_ = 0;
    unsigned char device_ = 0;
    std::vector<char> letters_;
};
