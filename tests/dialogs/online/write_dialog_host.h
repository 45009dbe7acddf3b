#pragma once
// The main window of the dialogs that write to a PLC (their one PLC, and no monitoring), and the
// Write Operand dialog as the user fills in a word's row.
#include <string>

#include "dialogs/online/monitor_dialog_base.h"
#include "dialogs/online/operand_write.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"

class TWriteDialogHost : public IMonitorDialogHost {
public:
    CPlc* GetNetworkPlc(int, unsigned char) override { return plc; }
    IMonitorHost* MonitorHost() override { return nullptr; }
    void EndOnlineDialog() override {}
    void SetCommunicationBusy(bool busy) override { busy_ = busy; }
    bool IsCommunicationBusy() const override { return busy_; }
    CPlc* plc = nullptr;

private:
    bool busy_ = false;
};

// What a box says first when a write's answer never came.
inline const std::string kWriteInDoubt =
    "The line failed before the PLC's answer came: the PLC may have taken the write, and ";

// The Write Operand dialog open for device 0, `operand` entered in its first word row.
inline TOwned<TOperandWrite> OpenWordWrite(IMonitorDialogHost& host, const std::string& operand)
{
    TOwned<TOperandWrite> write(new TOperandWrite(nullptr, host));
    write->ShowForDevice(0, 0);
    TUserInput::Retype(*write->TxtWordOperand[0], operand);
    TUserInput::Key(*write, VK_RETURN);
    return write;
}

// A new value for the first word row typed and sent with Enter.
inline void EnterWordValue(TOperandWrite& write, const std::string& value)
{
    TUserInput::Retype(*write.TxtWordNewValue[0], value);
    TUserInput::Key(write, VK_RETURN);
}
