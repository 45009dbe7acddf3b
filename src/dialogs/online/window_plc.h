#pragma once
// The PLC an online window belongs to: the one it was opened for, named by its port, device and
// model. The window shows that PLC's values while monitoring reads them, and its commands go to
// that PLC or nowhere: a PLC registered at the window's port and device that its program has
// moved since, or one of another model, is not the window's.
#include <string>

#include "plc/monitor/monitored_plc.h"

class CPlc;
class TForm;

class TWindowPlc {
public:
    void Set(int port, unsigned char device, std::string model);
    int Port() const { return named_.port < 0 ? 0 : named_.port; }
    unsigned char Device() const { return static_cast<unsigned char>(named_.device); }
    const TMonitoredPlc& Named() const { return named_; }

    // `registered` (the PLC registered at the window's port and device) when it is the window's.
    CPlc* Own(CPlc* registered) const;
    // The PLC as the user knows it: "Dravon on COM2" ("..., device 3" on a one-to-N line).
    std::string Text() const;
    // The box of a command that found no PLC of the window's to go to: nothing was sent, and why.
    void RefuseCommand(TForm* owner) const;

private:
    TMonitoredPlc named_;
};
