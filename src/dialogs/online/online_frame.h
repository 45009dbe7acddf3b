#pragma once
// What the communication settings, link map, communication error and download-during-run
// dialogs need of the main window beyond the link (plc/link/link_host.h) and the main window
// services (plc/main_window_services.h). The main window implements it.
#include <memory>
#include <string>

class CPlc;

class IOnlineFrame {
public:
    virtual ~IOnlineFrame() = default;
    // Whether a ladder window is active, and its document's PLC (null without one).
    virtual bool HasActiveLadderWindow() = 0;
    virtual CPlc* ActiveLadderPlc() = 0;
    // Whether monitoring reads that PLC now (its program is in monitor mode).
    virtual bool IsPlcMonitored(const CPlc& plc) = 0;
    // [Preferences] "COM Port" and its port's "Device Number" as the main window reads them.
    virtual std::string GetComPortSetting() = 0;
    virtual int GetDeviceNumberSetting() = 0;
    // A new PLC object of the default PLC name (on COM1, device 0); null when the name is unknown.
    virtual std::unique_ptr<CPlc> CreateDefaultPlc() = 0;
    // Starts or stops monitoring on a port.
    virtual void SetMonitoring(int port, bool on) = 0;
    // The port's network forgets its communication error dialog.
    virtual void ClearPortErrorDialog(int port) = 0;
    // The main window's Communications command.
    virtual void RunCommunicationSettings() = 0;
};
