#pragma once
// The monitoring step and the registration calls of the views. The main window's 200 ms timer
// runs one step per tick; each step serves one PLC, taken in turn from the port networks.
#include <memory>

#include "plc/monitor/monitor_view.h"
#include "plc/monitor/monitored_plc.h"
#include "plc/monitor/operands_to_monitor.h"

class CPlcNetworkArray;
class ILinkHost;

// The one list of monitored operands of the program, shared by all views of all ports.
COperandsToMonitorArray& MonitoredOperands();

// Effective only while monitoring runs on the port of the host's next monitored PLC. An
// operand text beginning with "#" monitors the register that holds the indirect address.
void RegisterMonitoredOperand(IMonitorHost& host, unsigned char kind, IMonitorView* view, unsigned char unit,
                              const COperand& operand, int key);
void UnregisterMonitoredOperands(IMonitorHost& host, unsigned char kind, IMonitorView* view, int key);
void ClearMonitoredOperands();

// One monitoring step. Does nothing while the host's line is busy or while a step is running.
void MonitorCycle(IMonitorHost& host);
// The user has just written the operand on the PLC: the next step of that PLC reads it first.
void ReadWrittenOperandFirst(const CPlc& plc, const COperand& operand);
// A write's read back, in three parts. Made on the window thread when the write is handed to the
// line: the monitored entries that hold the operand (none where its port does not monitor).
struct TReadBack;
std::shared_ptr<TReadBack> PrepareReadBack(IMonitorHost& host, const CPlc& plc, const COperand& operand);
// On the line, right after the PLC took the write, through the line's PLC: the entries read.
void ReadBackOnLine(TReadBack& readBack, CPlc& line);
// On the window thread: the views shown what was read. False when it was not read (nothing of it
// monitored, a read failed, a step handing values meanwhile): the next step of the PLC reads it
// first.
bool ShowReadBack(TReadBack& readBack);

// The user's write of the operand has just been acknowledged by the PLC: the monitored entries
// that hold it are read at once through `plc` and their views shown what the PLC holds now, as a
// step would show them. Nothing of it monitored: nothing is read. A read that fails (or a step
// under way) leaves it to the next step of the PLC, which reads it first. True when it was read.
bool ReadBackWrittenOperand(IMonitorHost& host, CPlc& plc, const COperand& operand);

// A host that answers from the port networks and the link host: the main window's part of the
// monitoring, usable on its own.
class TNetworkMonitorHost : public IMonitorHost {
public:
    TNetworkMonitorHost(CPlcNetworkArray& networks, ILinkHost& link) : networks_(networks), link_(link) {}

    CPlc* NextMonitoredPlc() override;
    bool IsPortMonitoring(int port) const override;
    CPlcNetwork* GetPortNetwork(int port) override;
    bool IsCommunicationBusy() const override;
    bool IsPlcRegistered(const CPlc* plc) override;
    // The PLC object through which monitoring reads the PLC `shown` names: one registered on its
    // port, still reached where it was registered, that stands for it; null when its port does
    // not monitor or no such PLC is registered.
    CPlc* ServedPlc(const TMonitoredPlc& shown);
    // The same, whether its port monitors yet or not: the PLC monitoring would read for `shown`
    // once its port monitors (while a Monitor command waits for the PLC's answer).
    CPlc* RegisteredPlcFor(const TMonitoredPlc& shown);

private:
    CPlcNetworkArray& networks_;
    ILinkHost& link_;
};
