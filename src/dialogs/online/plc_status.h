#pragma once
// The modeless "PLC Status" window of a Norvet-series PLC (Norvet, Halvic, Lumivex, Dravon). The
// PLC creates it, records it and feeds it through the setters at each monitoring turn; the
// window never reads the PLC itself. Its buttons look the PLC up again by port and device, and
// act only on the PLC the window was opened for.
#include <string>
#include <vector>

#include "dialogs/online/monitored_title.h"
#include "dialogs/online/window_plc.h"
#include "families/norvet/norvet_dialogs.h"
#include "platform/ui/form.h"
#include "plc/main_window_services.h"
#include "plc/monitor/monitor_view.h"

class CPlc;
class TButton;
class TGroupBox;
class TLabel;
class TStaticText;

class TNvtSeriesPLCStatus : public TForm, public INvtPlcStatusWindow, public IMonitoredWindow {
public:
    explicit TNvtSeriesPLCStatus(TComponent* owner);
    ~TNvtSeriesPLCStatus() override;
    const char* ClassName() const override { return "TNvtSeriesPLCStatus"; }

    // Set by the creator before Initialize.
    void SetLink(int port, unsigned char deviceNumber, CPlc* plc);
    void Initialize();

    // INvtPlcStatusWindow
    void SetRunStop(int digit) override;
    void SetTimerCounterChanged(int digit) override;
    void SetProtectStatus(int digit) override;
    void SetPlcTypeCode(int digit) override;
    void SetErrorStatus(const std::vector<unsigned short>& errorWords) override;
    void SetScanTime(const std::string& current, const std::string& maximum) override;
    void SetCalendar(const std::string& calendar) override;
    void SetFirmwareVersion(unsigned int version) override;
    void SetDeviceNumber() override;
    void FocusWindow() override;
    void ClosePlcWindow() override;
    // IMonitoredWindow: while monitoring does not feed the window (its port stopped, or another
    // PLC object is registered for its port and device), its fields are empty and its title says
    // so; fed again, the next turn writes every field. A PLC that its program has moved to another
    // port or device leaves the window: it feeds it no more.
    void FollowMonitoring() override;
    // Whether the window's PLC feeds it now (monitoring reads it).
    bool IsFed() const;

    void CmdPlcStartClick();
    void CmdTimCntClearClick();
    void CmdConfirmClick();
    void CmdErrorCancelClick();
    void CmdErrorDetailsClick();
    void CmdCalendarModifyClick();
    void CmdProtectModifyClick();
    void CmdInitComPortClick();
    void CmdSystemResetClick();
    void CmdHelpClick();
    void FormClose(TCloseAction& action);

    int Port() const { return own_.Port(); }
    unsigned char DeviceNumber() const { return own_.Device(); }

    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TLabel* Label4 = nullptr;
    TLabel* Label5 = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    TButton* CmdPlcStart = nullptr;
    TStaticText* LblRunStop = nullptr;
    TGroupBox* GroupBox2 = nullptr;
    TButton* CmdTimCntClear = nullptr;
    TStaticText* LblTimCntChanged = nullptr;
    TButton* CmdConfirm = nullptr;
    TGroupBox* GroupBox3 = nullptr;
    TButton* CmdErrorCancel = nullptr;
    TButton* CmdErrorDetails = nullptr;
    TStaticText* LblErrorCode = nullptr;
    TGroupBox* GroupBox4 = nullptr;
    TButton* CmdCalendarModify = nullptr;
    TStaticText* TxtCalender = nullptr;
    TGroupBox* GroupBox5 = nullptr;
    TButton* CmdProtectModify = nullptr;
    TStaticText* LblProtectStatus = nullptr;
    TStaticText* LblScanTime = nullptr;
    TStaticText* LblScanTimeMax = nullptr;
    TStaticText* LblPlcType = nullptr;
    TStaticText* LblVersion = nullptr;
    TStaticText* LblNumeric = nullptr;
    TButton* CmdInitComPort = nullptr;
    TButton* CmdSystemReset = nullptr;
    TButton* CmdClose = nullptr;
    TButton* CmdHelp = nullptr;

private:
    // The PLC registered on the window's port and device now when it is the window's, or null.
    CPlc* FindPlc() const;
    // The same for a command; null after a box that says why nothing is sent.
    CPlc* CommandPlc();
    bool ConfirmsPresets() const;

    TWindowPlc own_;
    CPlc* plc_ = nullptr;   // the PLC that recorded the window, cleared when it goes away
    TMonitoredTitle title_;
    TOnlineDialogCount counted_;
};

// Creates, links, initialises and shows a status window; the caller records it.
TNvtSeriesPLCStatus* OpenNvtSeriesPLCStatus(TComponent* owner, int port, unsigned char deviceNumber, CPlc* plc);
