#pragma once
// What the monitoring step needs of the views it refreshes and of the main window that runs it.
// The ladder windows and the four monitor dialogs implement IMonitorView; the main window
// implements IMonitorHost (TNetworkMonitorHost answers from the port networks directly).

class CPlc;
class CPlcNetwork;

// Kinds of views that register monitored operands.
enum TMonitorKind : unsigned char {
    mkLadderWindow = 1,
    mkPointWrite = 2,
    mkDirectMonitor = 3,
    mkSetReset = 4,
    mkBatchMonitor = 5,
};

class IMonitorView {
public:
    virtual ~IMonitorView() = default;

    // Dialogs (kinds 2 to 5): one monitored value for the row with that key, or the PLC's
    // refusal to give it.
    virtual void SetCurrentValue(int /*key*/, int /*value*/) {}
    virtual void SetCurrentValueRefused(int /*key*/) {}

    // Ladder windows (kind 1).
    virtual void SetMonitorItemValue(int /*key*/, int /*value*/) {}
    virtual void SetMonitorItemValues(int /*key*/, unsigned /*currentValue*/, bool /*status*/, int /*value2*/,
                                      unsigned /*value3*/, int /*value4*/)
    {
    }
    // The PLC refused the read of the item's operand (it answered, with a refusal): the value is
    // shown as refused until one comes again.
    virtual void SetMonitorItemRefused(int /*key*/) {}
    virtual void RefreshMonitorView() {}
    virtual void UpdateMonitorStatusPanels() {}
};

// A window that shows what monitoring reads from a PLC (a monitor dialog, a status window): told
// whenever monitoring starts or ends anywhere, it shows plainly whether its values are read now,
// so that a value no longer read is never shown as the PLC's.
class IMonitoredWindow {
public:
    virtual ~IMonitoredWindow() = default;
    virtual void FollowMonitoring() = 0;
};

class IMonitorHost {
public:
    // Each host is known while it lives: what the line read for it is shown only through a host
    // still there (Alive).
    IMonitorHost();
    virtual ~IMonitorHost();
    IMonitorHost(const IMonitorHost&) = delete;
    IMonitorHost& operator=(const IMonitorHost&) = delete;
    static bool Alive(const IMonitorHost* host, unsigned long long serial);
    unsigned long long HostSerial() const { return serial_; }

    // The next PLC in turn over all device slots of the four ports; null when no slot holds one.
    virtual CPlc* NextMonitoredPlc() = 0;
    virtual bool IsPortMonitoring(int port) const = 0;
    virtual CPlcNetwork* GetPortNetwork(int port) = 0;
    // While a command or transfer holds the line, the step does nothing.
    virtual bool IsCommunicationBusy() const = 0;
    // Whether the PLC still sits in a device slot (it may have been replaced or freed).
    virtual bool IsPlcRegistered(const CPlc* plc) = 0;
    // A step served the PLC: the views show its state (run state, error word, the error count of
    // its port). A host that keeps no windows of its own tells the ladder window of the step.
    virtual void ShowServedPlcState(CPlc& /*served*/, IMonitorView* ladderWindow)
    {
        if (ladderWindow)
            ladderWindow->UpdateMonitorStatusPanels();
    }

private:
    unsigned long long serial_;
};

// Registration on behalf of one PLC (a window's or a dialog's): monitoring is asked through that
// PLC, so that the registration neither moves the monitoring's turn nor is dropped when the turn
// is at a PLC registered on a port that does not monitor. The rest is the host's.
class TOnePlcMonitorHost final : public IMonitorHost {
public:
    TOnePlcMonitorHost(IMonitorHost& host, CPlc& plc) : host_(host), plc_(plc) {}
    CPlc* NextMonitoredPlc() override { return &plc_; }
    bool IsPortMonitoring(int port) const override { return host_.IsPortMonitoring(port); }
    CPlcNetwork* GetPortNetwork(int port) override { return host_.GetPortNetwork(port); }
    bool IsCommunicationBusy() const override { return host_.IsCommunicationBusy(); }
    bool IsPlcRegistered(const CPlc* plc) override { return host_.IsPlcRegistered(plc); }

private:
    IMonitorHost& host_;
    CPlc& plc_;
};
