#pragma once
// The dialogs a Kvx model opens: its function-area dialog and the Pellic's hardware dialog. The
// dialog layer implements IKvxDialogs and installs it; until then (and in tests) the plain
// implementation opens nothing and answers "not confirmed".
#include <vector>

#include "plc/plc_window.h"

class CLadder;
class CPlc;
class TForm;

// The Kvx line's PLC status window: one setter per field. Run state 1 is running here.
class IPlkStatusWindow : public IPlcWindow {
public:
    virtual void SetRunStop(int state) = 0;
    virtual void SetTimerCounterChanged(int state) = 0;
    virtual void SetScanTime(int current, int, int, int) = 0;
    virtual void SetFirmwareVersion(unsigned int version) = 0;
    virtual void SetErrorStatus(const std::vector<unsigned short>& errorWords) = 0;
    virtual void SetDeviceNumber() = 0;
};

// The stand-in the line's copy of a Kvx PLC tells what it read (CPlc::CloneForLine).
class TKeptPlkStatusCalls final : public TKeptStatusCalls<IPlkStatusWindow> {
public:
    void SetRunStop(int state) override { Keep([=](IPlkStatusWindow& w) { w.SetRunStop(state); }); }
    void SetTimerCounterChanged(int state) override
    {
        Keep([=](IPlkStatusWindow& w) { w.SetTimerCounterChanged(state); });
    }
    void SetScanTime(int a, int b, int c, int d) override
    {
        Keep([=](IPlkStatusWindow& w) { w.SetScanTime(a, b, c, d); });
    }
    void SetFirmwareVersion(unsigned int version) override
    {
        Keep([=](IPlkStatusWindow& w) { w.SetFirmwareVersion(version); });
    }
    void SetErrorStatus(const std::vector<unsigned short>& words) override
    {
        Keep([=](IPlkStatusWindow& w) { w.SetErrorStatus(words); });
    }
    void SetDeviceNumber() override { Keep([](IPlkStatusWindow& w) { w.SetDeviceNumber(); }); }
};

// Which model's function-area dialog.
enum class TKvxFunctionAreaDialog { Tamsel, JorvanA, JorvanB, JorvanC, JorvanD, Pellic };

class IKvxDialogs {
public:
    virtual ~IKvxDialogs() = default;
    // Each answers the dialog's modal result: 1 confirmed (the dialog stored what it edits).
    virtual int RunFunctionAreaSettings(TKvxFunctionAreaDialog which, TForm* owner, CLadder* ladder, CPlc* plc) = 0;
    virtual int RunPellicHardwareSettings(TForm* owner, CLadder* ladder, CPlc* plc) = 0;
    // A new modeless status window shown for the port and device; null when none can be opened.
    virtual IPlkStatusWindow* CreatePlcStatusWindow(TForm*, int, int) { return nullptr; }
    // The modal error status dialog for the words of the last refresh.
    virtual void RunErrorCodes(TForm*, CPlc*, std::vector<unsigned short>&) {}
};

// Installs the dialog layer; null puts the plain implementation back.
void SetKvxDialogs(IKvxDialogs* dialogs);
IKvxDialogs& GetKvxDialogs();
