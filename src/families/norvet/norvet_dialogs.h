#pragma once
// The windows a Norvet-series PLC opens: its modeless status windows and its modal dialogs. The
// dialog layer implements INorvetDialogs and installs it; until then (and in tests) the plain
// implementation opens nothing.
#include <string>
#include <vector>

#include "plc/plc_window.h"

class CLadder;
class CPlc;
class TComponent;
class TForm;

// The PLC status window: one setter per field.
class INvtPlcStatusWindow : public IPlcWindow {
public:
    virtual void SetRunStop(int digit) = 0;
    virtual void SetTimerCounterChanged(int digit) = 0;
    virtual void SetProtectStatus(int digit) = 0;
    virtual void SetPlcTypeCode(int digit) = 0;
    virtual void SetErrorStatus(const std::vector<unsigned short>& errorWords) = 0;
    virtual void SetScanTime(const std::string& current, const std::string& maximum) = 0;
    virtual void SetCalendar(const std::string& calendar) = 0;
    virtual void SetFirmwareVersion(unsigned int version) = 0;
    virtual void SetDeviceNumber() = 0;
};

// The communication status window of the user communication port.
class IHvcCommStatusWindow : public IPlcWindow {
public:
    virtual void SetCommMode(int digit) = 0;
    virtual void SetOtherErrors(int digit) = 0;
    virtual void SetReceiveStatus(int digit) = 0;
    virtual void SetTransmitStatus(int digit) = 0;
    virtual void SetBaudRate(int digit) = 0;
    virtual void SetDataBits(int digit) = 0;
    virtual void SetParity(int digit) = 0;
    virtual void SetStopBits(int digit) = 0;
    virtual void SetCommSelectSwitch(int digit) = 0;
    virtual void SetSpecialMode(int digit) = 0;
    virtual void SetFunctionSelectSwitch(int digit) = 0;
    virtual void SetReceiveTimeout(int value) = 0;
};

// The stand-ins the line's copy of a Norvet-series PLC tells what it read (CPlc::CloneForLine).
class TKeptNvtStatusCalls final : public TKeptStatusCalls<INvtPlcStatusWindow> {
public:
    void SetRunStop(int digit) override { Keep([=](INvtPlcStatusWindow& w) { w.SetRunStop(digit); }); }
    void SetTimerCounterChanged(int digit) override
    {
        Keep([=](INvtPlcStatusWindow& w) { w.SetTimerCounterChanged(digit); });
    }
    void SetProtectStatus(int digit) override { Keep([=](INvtPlcStatusWindow& w) { w.SetProtectStatus(digit); }); }
    void SetPlcTypeCode(int digit) override { Keep([=](INvtPlcStatusWindow& w) { w.SetPlcTypeCode(digit); }); }
    void SetErrorStatus(const std::vector<unsigned short>& words) override
    {
        Keep([=](INvtPlcStatusWindow& w) { w.SetErrorStatus(words); });
    }
    void SetScanTime(const std::string& current, const std::string& maximum) override
    {
        Keep([=](INvtPlcStatusWindow& w) { w.SetScanTime(current, maximum); });
    }
    void SetCalendar(const std::string& calendar) override
    {
        Keep([=](INvtPlcStatusWindow& w) { w.SetCalendar(calendar); });
    }
    void SetFirmwareVersion(unsigned int version) override
    {
        Keep([=](INvtPlcStatusWindow& w) { w.SetFirmwareVersion(version); });
    }
    void SetDeviceNumber() override { Keep([](INvtPlcStatusWindow& w) { w.SetDeviceNumber(); }); }
};

class TKeptHvcCommStatusCalls final : public TKeptStatusCalls<IHvcCommStatusWindow> {
public:
#define VARNOLT_KEEP_DIGIT(Name) \
    void Name(int value) override { Keep([=](IHvcCommStatusWindow& w) { w.Name(value); }); }
    VARNOLT_KEEP_DIGIT(SetCommMode)
    VARNOLT_KEEP_DIGIT(SetOtherErrors)
    VARNOLT_KEEP_DIGIT(SetReceiveStatus)
    VARNOLT_KEEP_DIGIT(SetTransmitStatus)
    VARNOLT_KEEP_DIGIT(SetBaudRate)
    VARNOLT_KEEP_DIGIT(SetDataBits)
    VARNOLT_KEEP_DIGIT(SetParity)
    VARNOLT_KEEP_DIGIT(SetStopBits)
    VARNOLT_KEEP_DIGIT(SetCommSelectSwitch)
    VARNOLT_KEEP_DIGIT(SetSpecialMode)
    VARNOLT_KEEP_DIGIT(SetFunctionSelectSwitch)
    VARNOLT_KEEP_DIGIT(SetReceiveTimeout)
#undef VARNOLT_KEEP_DIGIT
};

class INorvetDialogs {
public:
    virtual ~INorvetDialogs() = default;
    // A new modeless status window, given its port, device and the network's PLC, initialised and
    // shown; null when none can be opened.
    virtual INvtPlcStatusWindow* CreatePlcStatusWindow(TForm* owner, int port, int deviceNumber, CPlc* networkPlc) = 0;
    // A new modeless communication status window shown for the port and device; null when none.
    virtual IHvcCommStatusWindow* CreateCommStatusWindow(TComponent* owner, int port, int deviceNumber) = 0;
    // The modal dialogs.
    virtual void RunErrorCodes(TForm* owner, CPlc* plc, std::vector<unsigned short>& errorWords) = 0;
    virtual void RunPassword(TForm* owner, CPlc* plc, const std::string& protectStatus) = 0;
    // Answers the dialog's modal result: 1 confirmed (the dialog stored the model codes), 0 otherwise.
    virtual int RunHardwareSettings(TForm* owner, CLadder* ladder, CPlc* plc) = 0;
};

// Installs the dialog layer; null puts the plain implementation back.
void SetNorvetDialogs(INorvetDialogs* dialogs);
INorvetDialogs& GetNorvetDialogs();
