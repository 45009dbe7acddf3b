#pragma once
// The modeless user communication status window of a Halvic PLC: its loader port parameters,
// user communication and modem mode, receive and transmit state and selector switches. The PLC
// records it and feeds it at each monitoring turn; Close and Help are its only commands.
#include "dialogs/online/monitored_title.h"
#include "dialogs/online/window_plc.h"
#include "families/norvet/norvet_dialogs.h"
#include "platform/ui/form.h"
#include "plc/main_window_services.h"
#include "plc/monitor/monitor_view.h"

class CHalvic;
class TButton;
class TGroupBox;
class TLabel;
class TStaticText;

class THvcCommStatus : public TForm, public IHvcCommStatusWindow, public IMonitoredWindow {
public:
    explicit THvcCommStatus(TComponent* owner);
    ~THvcCommStatus() override;
    const char* ClassName() const override { return "THvcCommStatus"; }

    void ShowForDevice(int port, unsigned char deviceNumber);

    void SetCommMode(int digit) override;
    void SetOtherErrors(int digit) override;
    void SetReceiveStatus(int digit) override;
    void SetTransmitStatus(int digit) override;
    void SetBaudRate(int digit) override;
    void SetDataBits(int digit) override;
    void SetParity(int digit) override;
    void SetStopBits(int digit) override;
    void SetCommSelectSwitch(int digit) override;
    void SetSpecialMode(int digit) override;
    void SetFunctionSelectSwitch(int digit) override;
    void SetReceiveTimeout(int value) override;
    void FocusWindow() override;
    void ClosePlcWindow() override;
    // IMonitoredWindow: empty fields and a title that says so while monitoring does not feed it.
    void FollowMonitoring() override;

    void CmdHelpClick();
    void FormClose(TCloseAction& action);

    TGroupBox* GroupBox1 = nullptr;
    TGroupBox* GroupBox2 = nullptr;
    TGroupBox* GroupBox3 = nullptr;
    TLabel* Labels[12] = {};   // Label1 ... Label12
    TStaticText* LblBaudRate = nullptr;
    TStaticText* LblDataBits = nullptr;
    TStaticText* LblParityBit = nullptr;
    TStaticText* LblStopBits = nullptr;
    TStaticText* LblTimeOut = nullptr;
    TStaticText* LblCommMode = nullptr;
    TStaticText* LblSpecialMode = nullptr;
    TStaticText* LblCommError = nullptr;
    TStaticText* LblReceiveStatus = nullptr;
    TStaticText* LblTransmitStatus = nullptr;
    TStaticText* LblCommSelectSW = nullptr;
    TStaticText* LblFunSelectSW = nullptr;
    TButton* CmdClose = nullptr;
    TButton* CmdHelp = nullptr;

private:
    TWindowPlc own_;
    // The PLC that opened the window, looked up when it opened: closing clears its record even
    // when the port settings no longer find it. Cleared when that PLC goes away first.
    CHalvic* opener_ = nullptr;
    TOnlineDialogCount counted_;
    TMonitoredTitle title_;
};

// Creates the window and shows it for that port and device; the PLC records it.
THvcCommStatus* OpenHvcCommStatus(TComponent* owner, int port, unsigned char deviceNumber);
