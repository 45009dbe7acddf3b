#pragma once
// The Kvx line's modeless "PLC Status" window and its modal "PLC Error Status" dialog: smaller
// than the Norvet-series ones. The window keeps no PLC: each handler looks it up by port and
// device, and acts only on the PLC the window was opened for.
#include <vector>

#include "dialogs/online/monitored_title.h"
#include "dialogs/online/window_plc.h"
#include "families/kvx/kvx_dialogs.h"
#include "platform/ui/form.h"
#include "plc/main_window_services.h"
#include "plc/monitor/monitor_view.h"

class TBitBtn;
class TButton;
class TGroupBox;
class TLabel;
class TPanel;
class TStaticText;

class TPlkStatus : public TForm, public IPlkStatusWindow, public IMonitoredWindow {
public:
    explicit TPlkStatus(TComponent* owner);
    ~TPlkStatus() override;
    const char* ClassName() const override { return "TPlkStatus"; }

    void ShowForDevice(int port, unsigned char deviceNumber);
    void SetRunStop(int state) override;
    void SetTimerCounterChanged(int state) override;
    void SetScanTime(int current, int, int, int) override;
    void SetFirmwareVersion(unsigned int version) override;
    void SetErrorStatus(const std::vector<unsigned short>& errorWords) override;
    void SetDeviceNumber() override;
    void FocusWindow() override;
    void ClosePlcWindow() override;
    // IMonitoredWindow: empty fields and a title that says so while monitoring does not feed it;
    // a PLC that its program has moved to another port or device feeds it no more.
    void FollowMonitoring() override;
    bool IsFed() const;

    void CmdPlcStartClick();
    void FormClose(TCloseAction& action);

    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TButton* CmdPlcStart = nullptr;
    TStaticText* LblRunStop = nullptr;
    TButton* CmdTimCntClear = nullptr;
    TStaticText* LblTimCntChanged = nullptr;
    TButton* CmdErrorCancel = nullptr;
    TButton* CmdErrorDetails = nullptr;
    TStaticText* LblErrorCode = nullptr;
    TStaticText* StaticText3 = nullptr;
    TStaticText* LblScanTime = nullptr;
    TStaticText* StaticText5 = nullptr;
    TStaticText* LblVersion = nullptr;
    TStaticText* StaticText7 = nullptr;
    TStaticText* LblDeviceNumber = nullptr;
    TButton* CmdClose = nullptr;
    TButton* CmdHelp = nullptr;

private:
    // The PLC registered at the window's port and device when it is the window's, or null.
    CPlc* FindPlc() const;
    // The same for a command; null after a box that says why nothing is sent.
    CPlc* CommandPlc();
    TWindowPlc own_;
    // The PLC that opened the window: closing clears its record even when the port settings no
    // longer find it. Cleared when that PLC goes away first.
    CPlc* opener_ = nullptr;
    TOnlineDialogCount counted_;
    TMonitoredTitle title_;
};

class TPlkErrorCodes : public TForm {
public:
    explicit TPlkErrorCodes(TComponent* owner);
    const char* ClassName() const override { return "TPlkErrorCodes"; }
    void Execute(CPlc* plc, const std::vector<unsigned short>* errorWords);
    // Keeps the PLC and the words and fills the dialog, without showing it.
    void Prepare(CPlc* plc, const std::vector<unsigned short>* errorWords);

    TGroupBox* GroupBox1 = nullptr;
    TLabel* LblError[10] = {};   // LblError01 ... LblError10
    TStaticText* LblUserSyntaxError = nullptr;
    TStaticText* LblUserSyntaxErrorAddress = nullptr;
    TBitBtn* CmdClose = nullptr;
    TBitBtn* CmdHelp = nullptr;

private:
    unsigned Word(std::size_t i) const;
    CPlc* plc_ = nullptr;
    const std::vector<unsigned short>* words_ = nullptr;
};

TPlkStatus* OpenPlkStatus(TComponent* owner, int port, unsigned char deviceNumber);
void RunPlkErrorCodes(TComponent* owner, CPlc* plc, const std::vector<unsigned short>& errorWords);
