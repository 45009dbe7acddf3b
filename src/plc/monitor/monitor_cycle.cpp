// One monitoring step: read every monitored operand of one PLC and hand changed values on.
#include "plc/monitor/monitor_cycle.h"

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/format.h"
#include "foundation/frame_status.h"
#include "foundation/resource_strings.h"
#include "plc/link/comm_errors.h"
#include "plc/link/link_host.h"
#include "plc/link/plc_network.h"
#include "plc/link/serial_io.h"
#include "plc/main_window_services.h"
#include "plc/monitor/monitored_plc.h"
#include "plc/plc.h"

namespace {

bool noPlcFound = false;
bool stepRunning = false;
// A step that gave way to the user's input goes on where it stopped at the next step of the same
// PLC: the entry it reads first, or the entries' count for the status reads alone.
const CPlc* resumePlc = nullptr;
std::size_t resumeAt = 0;
// An operand the user has just written: the next step of its PLC (the port and device: the view's
// PLC object is not the network's) begins with it, so that the view shows what the PLC holds now a
// read after the write, not a round of reads later.
int writtenPort = -1;
int writtenDevice = -1;
std::string writtenText;

// Whether an entry's read brings the operand's value: a bit is read with the word of ten (a shift
// register's of eight) that the list keeps it in.
bool Covers(const COperand& entry, const COperand& operand)
{
    if (entry.GetOperandType() != operand.GetOperandType())
        return false;
    const int n = operand.GetNumber();
    switch (operand.GetOperandType()) {
    case OperandType::Input:
    case OperandType::Output:
    case OperandType::InternalRelay: return entry.GetNumber() == n / 10 * 10;
    case OperandType::ShiftRegister: return entry.GetNumber() == n / 8 * 8;
    default: return entry.GetText() == operand.GetText();
    }
}

class TStepGuard {
public:
    explicit TStepGuard(COperandsToMonitorArray& operands) : operands_(operands)
    {
        stepRunning = true;
        operands_.BeginStep();
    }
    ~TStepGuard()
    {
        operands_.EndStep();
        stepRunning = false;
    }

private:
    COperandsToMonitorArray& operands_;
};

// A view may unregister while the step hands it values: the one kept is asked again.
bool IsLadderWindowStillRegistered(COperandsToMonitorArray& operands, const IMonitorView* view)
{
    if (!view)
        return false;
    for (auto& entry : operands.Entries())
        for (auto& item : entry->Items())
            if (item->kind == mkLadderWindow && item->view == view)
                return true;
    return false;
}

// Whether the step that serves `served` reads the entry: it holds an operand of that PLC.
bool IsServedBy(const COperandToMonitor& entry, const TMonitoredPlc& served, const CPlcNetwork* network)
{
    return IsSamePlc(entry.GetPlc(), served, network);
}

IMonitorView* FirstLadderWindow(COperandsToMonitorArray& operands, const TMonitoredPlc& served,
                                const CPlcNetwork* network)
{
    for (auto& entry : operands.Entries()) {
        if (!IsServedBy(*entry, served, network))
            continue;
        for (auto& item : entry->Items())
            if (item->kind == mkLadderWindow)
                return item->view;
    }
    return nullptr;
}


// Returns false when the read failed and the step must end.
bool ServeTimerCounter(CPlc& plc, COperandToMonitor& entry, IMonitorView*& ladderWindow, bool& ladderRefreshed)
{
    bool status = false;
    unsigned int currentValue = 0, value3 = 0;
    int value2 = 0, value4 = 0;
    if (!plc.ReadTimerCounterValues(entry.GetOperand(), status, currentValue, value2, value3, value4))
        return false;

    int last0 = 0, last1 = 0, last2 = 0;
    // The status takes part in the comparison whatever its value: a timer that is off stays
    // unchanged too, and is not written again every step.
    const bool unchanged = entry.GetValue(0, last0) && last0 == static_cast<int>(currentValue) &&
                           entry.GetValue(1, last1) && last1 == static_cast<int>(value3) &&
                           entry.GetValue(2, last2) && last2 == (status ? 1 : 0) && !entry.IsChanged() &&
                           !entry.IsRefused();
    if (unchanged)
        return true;

    // By index: a view may register another operand while it is handed its value.
    for (std::size_t k = 0; k < entry.Items().size(); ++k) {
        CItemToUpdate* item = entry.Items()[k].get();
        if (!item->view)
            continue;
        if (item->kind == mkLadderWindow) {
            ladderWindow = item->view;
            ladderRefreshed = true;
            item->view->SetMonitorItemValues(item->key, currentValue, status, value2, value3, value4);
        } else {
            const bool current = item->unit == 4 || item->unit == kTimerCounterUnit;
            item->view->SetCurrentValue(item->key, static_cast<int>(current ? currentValue : value3));
        }
    }
    entry.SetValue(0, static_cast<int>(currentValue));
    entry.SetValue(1, static_cast<int>(value3));
    entry.SetValue(2, status ? 1 : 0);
    entry.SetChanged(false);
    entry.SetRefused(false);
    return true;
}

bool ServeOperand(CPlc& plc, COperandToMonitor& entry, IMonitorView*& ladderWindow, bool& ladderRefreshed)
{
    unsigned long read = 0;
    if (plc.ReadOperand(entry.GetUnit(), entry.GetOperand(), read) != 1)
        return false;
    int value = static_cast<int>(read);
    if (entry.GetOperand().GetOperandType() == OperandType::H)
        value &= 0x3FFF;

    int last = 0;
    const bool haveLast = entry.GetValue(0, last);
    // After a refusal every view takes the value again, each of its bits included.
    const bool resend = entry.IsChanged() || entry.IsRefused();
    if (haveLast && last == value && !resend)
        return true;
    if (!haveLast)
        last = 0;

    for (std::size_t k = 0; k < entry.Items().size(); ++k) {
        CItemToUpdate* item = entry.Items()[k].get();
        if (!item->view)
            continue;
        int handed = value;
        if (item->unit == 1) {
            const unsigned mask = item->bit < 16 ? (1u << item->bit) & 0xFFFFu : 0u;
            const bool now = (static_cast<unsigned>(value) & mask) != 0;
            const bool before = (static_cast<unsigned>(last) & mask) != 0;
            if (now == before && !resend)
                continue;
            handed = now ? 1 : 0;
        }
        if (item->kind == mkLadderWindow) {
            ladderWindow = item->view;
            ladderRefreshed = true;
            item->view->SetMonitorItemValue(item->key, handed);
        } else {
            item->view->SetCurrentValue(item->key, handed);
        }
    }
    entry.SetValue(0, value);
    entry.SetChanged(false);
    entry.SetRefused(false);
    return true;
}

// The PLC refused the entry's read: its views are told once, and again when a view joined since.
void ServeRefusal(COperandToMonitor& entry, IMonitorView*& ladderWindow, bool& ladderRefreshed)
{
    if (entry.IsRefused() && !entry.IsChanged())
        return;
    for (std::size_t k = 0; k < entry.Items().size(); ++k) {
        CItemToUpdate* item = entry.Items()[k].get();
        if (!item->view)
            continue;
        if (item->kind == mkLadderWindow) {
            ladderWindow = item->view;
            ladderRefreshed = true;
            item->view->SetMonitorItemRefused(item->key);
        } else {
            item->view->SetCurrentValueRefused(item->key);
        }
    }
    entry.SetRefused(true);
    entry.SetChanged(false);
}

// Refusals (NG and NAK replies, and the Kvx line's error replies) counted on the port so far.
long RefusalsCounted(CPlcNetwork* network)
{
    return network ? network->GetErrorCount(csNgReply) : 0;
}

// Silences counted on the port so far: no reply, no character, no echo within its budget.
long SilencesCounted(CPlcNetwork* network)
{
    if (!network)
        return 0;
    long silences = 0;
    for (const int kind : {ceReplyTimeout, ceCharacterTimeout, ceEchoTimeout})
        silences += network->GetErrorCount(static_cast<unsigned char>(csFirstKind + kind));
    return silences;
}

constexpr int kStrDoesNotAnswer = 9794;
// The port whose PLC the status line says does not answer; -1: it says nothing of the kind.
int saidNoAnswer = -1;

// A step on `port` ended: the PLC did not answer within its budgets (the status line says so until
// a step of that port reads its PLC again), or it answered.
void TellWhetherItAnswers(int port, bool answered)
{
    if (!answered && saidNoAnswer != port) {
        saidNoAnswer = port;
        SetFrameStatusText(FormatText(LoadResString(kStrDoesNotAnswer), port + 1));
    } else if (answered && saidNoAnswer == port) {
        saidNoAnswer = -1;
        SetFrameStatusText("");
    }
}

} // namespace

COperandsToMonitorArray& MonitoredOperands()
{
    static COperandsToMonitorArray operands;
    return operands;
}

void RegisterMonitoredOperand(IMonitorHost& host, unsigned char kind, IMonitorView* view, unsigned char unit,
                              const COperand& operand, int key)
{
    CPlc* plc = host.NextMonitoredPlc();
    if (!plc || !host.IsPortMonitoring(plc->GetComPort()))
        return;
    COperand monitored(operand);
    const std::string& text = operand.GetText();
    if (!text.empty() && text[0] == '#')
        monitored.SetText(text.substr(1));
    auto item = std::make_unique<CItemToUpdate>();
    item->kind = kind;
    item->view = view;
    item->key = key;
    item->unit = unit;
    item->bit = 0;
    MonitoredOperands().AddOperand(monitored, std::move(item), TMonitoredPlc::Of(*plc));
}

void UnregisterMonitoredOperands(IMonitorHost&, unsigned char kind, IMonitorView* view, int key)
{
    MonitoredOperands().RemoveItems(kind, view, key);
}

void ClearMonitoredOperands()
{
    MonitoredOperands().Clear();
    resumePlc = nullptr;
    resumeAt = 0;
    writtenPort = -1;
    // Monitoring that ends says no more of a PLC that does not answer.
    if (saidNoAnswer >= 0) {
        saidNoAnswer = -1;
        SetFrameStatusText("");
    }
}

void ReadWrittenOperandFirst(const CPlc& plc, const COperand& operand)
{
    writtenPort = plc.GetComPort();
    writtenDevice = plc.GetDeviceNumber();
    writtenText = operand.GetText();
}

bool ReadBackWrittenOperand(IMonitorHost& host, CPlc& plc, const COperand& operand)
{
    const int port = plc.GetComPort();
    if (!host.IsPortMonitoring(port))
        return false;
    // Inside a step the views are being handed values: the next step reads it first instead.
    if (stepRunning) {
        ReadWrittenOperandFirst(plc, operand);
        return false;
    }
    COperandsToMonitorArray& operands = MonitoredOperands();
    TStepGuard guard(operands);
    // No tick reads the line between the write and this read.
    const TCommunicationBusy busy;
    const TMonitoredPlc written = TMonitoredPlc::Of(plc);
    bool read = false;
    std::vector<IMonitorView*> ladderWindows;
    for (std::size_t i = 0; i < operands.Count(); ++i) {
        COperandToMonitor& entry = operands.Entry(i);
        CPlcNetwork* network = host.GetPortNetwork(port);
        if (!entry.HasLiveItems() || !IsServedBy(entry, written, network) || !Covers(entry.GetOperand(), operand))
            continue;
        IMonitorView* ladderWindow = nullptr;
        bool ladderRefreshed = false;
        const long refusals = RefusalsCounted(network);
        const bool ok = entry.GetUnit() == kTimerCounterUnit ? ServeTimerCounter(plc, entry, ladderWindow, ladderRefreshed)
                                                             : ServeOperand(plc, entry, ladderWindow, ladderRefreshed);
        if (!ok && RefusalsCounted(network) > refusals)
            ServeRefusal(entry, ladderWindow, ladderRefreshed);
        if (ladderRefreshed)
            for (std::size_t k = 0; k < entry.Items().size(); ++k)
                if (CItemToUpdate* item = entry.Items()[k].get(); item->view && item->kind == mkLadderWindow)
                    ladderWindows.push_back(item->view);
        if (!ok && RefusalsCounted(network) == refusals) {
            read = false;
            break;
        }
        read = true;
    }
    for (std::size_t k = 0; k < ladderWindows.size(); ++k)
        if (std::find(ladderWindows.begin(), ladderWindows.begin() + static_cast<long>(k), ladderWindows[k]) ==
                ladderWindows.begin() + static_cast<long>(k) &&
            IsLadderWindowStillRegistered(operands, ladderWindows[k]))
            ladderWindows[k]->RefreshMonitorView();
    if (!read)
        ReadWrittenOperandFirst(plc, operand);
    return read;
}

void MonitorCycle(IMonitorHost& host)
{
    // A step never runs inside another one nor while a command or transfer holds the line.
    if (stepRunning || host.IsCommunicationBusy())
        return;
    COperandsToMonitorArray& operands = MonitoredOperands();
    TStepGuard guard(operands);
    // The step runs from the window's own loop, which has just let it paint.
    LinkWindowServiced();

    CPlc* plc = host.NextMonitoredPlc();
    if (!plc) {
        noPlcFound = true;
        return;
    }
    const int port = plc->GetComPort();
    const int deviceNumber = plc->GetDeviceNumber();
    if (!host.IsPortMonitoring(port))
        return;
    if (noPlcFound) {
        if (MonitorValues* values = plc->GetMonitorValues())
            values->statusRefresh = 1;
        noPlcFound = false;
    }

    // Each step reads the operands of the PLC it serves, never another PLC's through it.
    const TMonitoredPlc served = TMonitoredPlc::Of(*plc);
    IMonitorView* ladderWindow = FirstLadderWindow(operands, served, host.GetPortNetwork(port));
    // Every wait of the step on the line gives way to the user's input as the step does between
    // two reads: what it waited for is owed to the next command, and the step goes on from there.
    const TLinkGivesWay givesWay;
    const long silences = SilencesCounted(host.GetPortNetwork(port));
    // What the step met on the line, for the status line: the PLC answered, or fell silent.
    const auto tellWhetherItAnswers = [&] {
        if (!LinkExchangeCancelled())
            TellWhetherItAnswers(port, SilencesCounted(host.GetPortNetwork(port)) == silences);
    };

    if (plc->Features().selectsDevices) {
        CPlcNetwork* network = host.GetPortNetwork(port);
        if (network && network->GetCommunicationData().GetNetworkType() == 1 && plc->SelectDevice(deviceNumber) != 1) {
            if (!LinkGaveWay())
                tellWhetherItAnswers();
            host.ShowServedPlcState(*plc, ladderWindow);
            return;
        }
    }

    // The user's input that came during an exchange runs once the step is over: the step gives way
    // after the exchange under way, and the next one goes on from there, so that every value is
    // read in turn however much the user does.
    std::size_t first = 0;
    if (resumePlc == plc && resumeAt <= operands.Count())
        first = resumeAt;
    resumePlc = nullptr;
    resumeAt = 0;
    std::size_t written = operands.Count();
    if (writtenPort == port && writtenDevice == deviceNumber) {
        for (std::size_t i = 0; i < operands.Count(); ++i)
            if (operands.Entry(i).HasLiveItems() && Covers(operands.Entry(i).GetOperand(), COperand(writtenText)))
                first = written = i;
        writtenPort = -1;
    }
    bool exchanged = false;
    const auto giveWay = [&](std::size_t next) {
        if (!exchanged || !UserInputWaits())
            return false;
        resumePlc = plc;
        resumeAt = next;
        return true;
    };

    bool ladderRefreshed = false;
    for (std::size_t i = first; i < operands.Count(); ++i) {
        COperandToMonitor& entry = operands.Entry(i);
        if (!entry.HasLiveItems() || !IsServedBy(entry, served, host.GetPortNetwork(port)))
            continue;
        if (giveWay(i)) {
            if (ladderRefreshed && IsLadderWindowStillRegistered(operands, ladderWindow))
                ladderWindow->RefreshMonitorView();
            return;
        }
        exchanged = true;
        // A view called back during this step may have replaced or freed the PLC.
        if (!host.IsPlcRegistered(plc))
            return;
        CPlcNetwork* network = host.GetPortNetwork(port);
        const long refusals = RefusalsCounted(network);
        const bool ok = entry.GetUnit() == kTimerCounterUnit ? ServeTimerCounter(*plc, entry, ladderWindow, ladderRefreshed)
                                                             : ServeOperand(*plc, entry, ladderWindow, ladderRefreshed);
        // The operand the user wrote shows at once, not after the step's other reads.
        if (ok && i == written && ladderRefreshed && IsLadderWindowStillRegistered(operands, ladderWindow))
            ladderWindow->RefreshMonitorView();
        if (ok)
            continue;
        // A PLC that answered with a refusal is on the line: the refused value is shown as such
        // and the other reads go on. A line that failed ends the step, after the values read
        // before it are shown.
        if (RefusalsCounted(network) > refusals) {
            ServeRefusal(entry, ladderWindow, ladderRefreshed);
            continue;
        }
        const bool stillRegistered = IsLadderWindowStillRegistered(operands, ladderWindow);
        if (stillRegistered && ladderRefreshed)
            ladderWindow->RefreshMonitorView();
        if (LinkGaveWay()) {
            // The read gave way to the user's input: the next step of the PLC reads it again.
            resumePlc = plc;
            resumeAt = i;
            return;
        }
        tellWhetherItAnswers();
        if (host.IsPlcRegistered(plc))
            host.ShowServedPlcState(*plc, stillRegistered ? ladderWindow : nullptr);
        return;
    }
    if (!IsLadderWindowStillRegistered(operands, ladderWindow))
        ladderWindow = nullptr;
    if (ladderRefreshed && ladderWindow)
        ladderWindow->RefreshMonitorView();
    if (!host.IsPlcRegistered(plc) || giveWay(operands.Count()))
        return;
    plc->RunPLCStatusMonitor(plc->GetMonitorValues());
    if (LinkGaveWay()) {
        resumePlc = plc;
        resumeAt = operands.Count();
        return;
    }
    tellWhetherItAnswers();
    host.ShowServedPlcState(*plc, ladderWindow);
}

CPlc* TNetworkMonitorHost::NextMonitoredPlc()
{
    return networks_.NextPlc();
}

bool TNetworkMonitorHost::IsPortMonitoring(int port) const
{
    return link_.IsPortMonitoring(port);
}

CPlcNetwork* TNetworkMonitorHost::GetPortNetwork(int port)
{
    return networks_.GetNetwork(port);
}

bool TNetworkMonitorHost::IsCommunicationBusy() const
{
    return GetMainWindowServices().IsCommunicationBusy();
}

bool TNetworkMonitorHost::IsPlcRegistered(const CPlc* plc)
{
    if (!plc)
        return false;
    for (int port = 0; port < networks_.GetCount(); ++port) {
        CPlcNetwork* network = networks_.GetNetwork(port);
        if (!network)
            continue;
        for (int slot = 0; slot < kDeviceSlotCount; ++slot) {
            CDevice* device = network->GetDevice(slot);
            if (device && device->GetPlc() == plc)
                return true;
        }
    }
    return false;
}

CPlc* TNetworkMonitorHost::ServedPlc(const TMonitoredPlc& shown)
{
    if (shown.port < 0 || !IsPortMonitoring(shown.port))
        return nullptr;
    CPlcNetwork* network = networks_.GetNetwork(shown.port);
    if (!network)
        return nullptr;
    for (int slot = 0; slot < kDeviceSlotCount; ++slot) {
        CDevice* device = network->GetDevice(slot);
        CPlc* plc = device ? device->GetPlc() : nullptr;
        if (plc && IsReachedAt(*plc, shown.port, device->GetDeviceNumber(), network) && IsSamePlc(shown, *plc, network))
            return plc;
    }
    return nullptr;
}
