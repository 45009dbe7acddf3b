// One monitoring step: read every monitored operand of one PLC and hand changed values on.
#include "plc/monitor/monitor_cycle.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "foundation/format.h"
#include "foundation/frame_status.h"
#include "foundation/resource_strings.h"
#include "plc/link/comm_errors.h"
#include "plc/link/line_plc.h"
#include "plc/link/line_worker.h"
#include "plc/link/link_host.h"
#include "plc/link/plc_network.h"
#include "plc/link/serial_io.h"
#include "plc/main_window_services.h"
#include "plc/monitor/monitored_plc.h"
#include "plc/plc.h"

// What the line read of one entry, to be handed to its views.
struct TReadValues {
    unsigned long value = 0;
    bool status = false;
    unsigned int currentValue = 0, value3 = 0;
    int value2 = 0, value4 = 0;
};

// One read of a step: the entry as it was when the step was handed to the line, and what the line
// found.
struct TStepRead {
    enum class TOutcome { NotRead, Read, Refused, Failed };
    std::size_t index = 0;
    const COperandToMonitor* entry = nullptr;
    std::uint64_t serial = 0;
    unsigned char unit = 0;
    COperand operand;
    TOutcome outcome = TOutcome::NotRead;
    TReadValues values;
};

namespace {

bool noPlcFound = false;
// Steps handing values to the views now (a view may start a write whose read back must wait).
int stepRunning = 0;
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
        ++stepRunning;
        operands_.BeginStep();
    }
    ~TStepGuard()
    {
        operands_.EndStep();
        --stepRunning;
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

// The ladder windows among the entry's views, each once.
void AddLadderWindows(const COperandToMonitor& entry, std::vector<IMonitorView*>& windows)
{
    for (const auto& item : entry.Items())
        if (item->view && item->kind == mkLadderWindow &&
            std::find(windows.begin(), windows.end(), item->view) == windows.end())
            windows.push_back(item->view);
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


// On the line: the entry's read through the line's PLC. False when the read failed.
bool ReadEntry(CPlc& plc, TStepRead& read)
{
    TReadValues& v = read.values;
    if (read.unit == kTimerCounterUnit)
        return plc.ReadTimerCounterValues(read.operand, v.status, v.currentValue, v.value2, v.value3, v.value4);
    return plc.ReadOperand(read.unit, read.operand, v.value) == 1;
}

// On the window thread: the entry the read was made for, if it is still in the list.
COperandToMonitor* EntryOf(COperandsToMonitorArray& operands, const TStepRead& read)
{
    if (read.index < operands.Count() && &operands.Entry(read.index) == read.entry &&
        operands.Entry(read.index).Serial() == read.serial)
        return &operands.Entry(read.index);
    for (auto& entry : operands.Entries())
        if (entry.get() == read.entry && entry->Serial() == read.serial)
            return entry.get();
    return nullptr;
}

void ServeTimerCounter(COperandToMonitor& entry, const TReadValues& v, IMonitorView*& ladderWindow,
                       bool& ladderRefreshed)
{
    int last0 = 0, last1 = 0, last2 = 0;
    // The status takes part in the comparison whatever its value: a timer that is off stays
    // unchanged too, and is not written again every step.
    const bool unchanged = entry.GetValue(0, last0) && last0 == static_cast<int>(v.currentValue) &&
                           entry.GetValue(1, last1) && last1 == static_cast<int>(v.value3) &&
                           entry.GetValue(2, last2) && last2 == (v.status ? 1 : 0) && !entry.IsChanged() &&
                           !entry.IsRefused();
    if (unchanged)
        return;

    // By index: a view may register another operand while it is handed its value.
    for (std::size_t k = 0; k < entry.Items().size(); ++k) {
        CItemToUpdate* item = entry.Items()[k].get();
        if (!item->view)
            continue;
        if (item->kind == mkLadderWindow) {
            ladderWindow = item->view;
            ladderRefreshed = true;
            item->view->SetMonitorItemValues(item->key, v.currentValue, v.status, v.value2, v.value3, v.value4);
        } else {
            const bool current = item->unit == 4 || item->unit == kTimerCounterUnit;
            item->view->SetCurrentValue(item->key, static_cast<int>(current ? v.currentValue : v.value3));
        }
    }
    entry.SetValue(0, static_cast<int>(v.currentValue));
    entry.SetValue(1, static_cast<int>(v.value3));
    entry.SetValue(2, v.status ? 1 : 0);
    entry.SetChanged(false);
    entry.SetRefused(false);
}

void ServeOperand(COperandToMonitor& entry, const TReadValues& v, IMonitorView*& ladderWindow, bool& ladderRefreshed)
{
    int value = static_cast<int>(v.value);
    if (entry.GetOperand().GetOperandType() == OperandType::H)
        value &= 0x3FFF;

    int last = 0;
    const bool haveLast = entry.GetValue(0, last);
    // After a refusal every view takes the value again, each of its bits included.
    const bool resend = entry.IsChanged() || entry.IsRefused();
    if (haveLast && last == value && !resend)
        return;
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
// a step of that port reads its PLC again, and says it again where it has come to show nothing,
// a hint gone or a key having cleared it), or it answered.
void TellWhetherItAnswers(int port, bool answered)
{
    if (!answered && (saidNoAnswer != port || FrameStatusShown().empty())) {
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

namespace {

// A monitoring step as it goes to the line and comes back: chosen on the window thread (the PLC
// in turn, the entries it reads), read on the line through the line's own copy of the PLC, and
// handed to the views on the window thread.
struct TStep {
    IMonitorHost* host = nullptr;
    unsigned long long hostSerial = 0;
    CPlc* plc = nullptr;   // the window thread's, looked at only there
    std::shared_ptr<TLinePlc> line;
    // The port's network, which lives as long as the program: the line counts what it meets there.
    CPlcNetwork* network = nullptr;
    TMonitoredPlc served;
    int port = -1;
    int device = 0;
    bool selectDevice = false;
    std::vector<TStepRead> reads;
    std::size_t writtenRead = static_cast<std::size_t>(-1);
    std::size_t count = 0;   // the entries when the step was handed over
    // What the line met.
    bool deviceRefused = false;
    bool gaveWay = false;
    bool ended = false;   // a read failed and ended the step
    bool statusRead = false;
    bool tell = false, answered = false;
    std::size_t resumeAt = 0;
};

// On the line.
void ReadStepOnLine(TStep& step)
{
    // Every wait of the step on the line gives way to the user's command as the step does between
    // two reads: what it waited for is owed to the next command, and the step goes on from there.
    const TLinkGivesWay givesWay;
    CPlcNetwork* network = step.network;
    const long silences = SilencesCounted(network);
    // What the step met on the line, for the status line: the PLC answered, or fell silent.
    const auto tell = [&] {
        if (LinkExchangeCancelled())
            return;
        step.tell = true;
        step.answered = SilencesCounted(network) == silences;
    };
    CPlc& plc = **step.line;
    if (step.selectDevice && network && network->GetCommunicationData().GetNetworkType() == 1 &&
        plc.SelectDevice(step.device) != 1) {
        step.deviceRefused = true;
        if (!LinkGaveWay())
            tell();
        return;
    }
    // The user's command handed over during an exchange goes first: the step gives way after the
    // exchange under way, and the next one goes on from there, so that every value is read in turn
    // however much the user does.
    bool exchanged = false;
    for (TStepRead& read : step.reads) {
        if (exchanged && CommandWaitsForLine()) {
            step.gaveWay = true;
            step.resumeAt = read.index;
            return;
        }
        exchanged = true;
        const long refusals = RefusalsCounted(network);
        if (ReadEntry(plc, read)) {
            read.outcome = TStepRead::TOutcome::Read;
            continue;
        }
        // A PLC that answered with a refusal is on the line: the refused value is shown as such and
        // the other reads go on. A line that failed ends the step.
        if (RefusalsCounted(network) > refusals) {
            read.outcome = TStepRead::TOutcome::Refused;
            continue;
        }
        read.outcome = TStepRead::TOutcome::Failed;
        step.ended = true;
        if (LinkGaveWay()) {
            // The read gave way to the user's command: the next step of the PLC reads it again.
            step.gaveWay = true;
            step.resumeAt = read.index;
            return;
        }
        tell();
        return;
    }
    if (exchanged && CommandWaitsForLine()) {
        step.gaveWay = true;
        step.resumeAt = step.count;
        return;
    }
    plc.RunPLCStatusMonitor(plc.GetMonitorValues());
    step.statusRead = true;
    if (LinkGaveWay()) {
        step.gaveWay = true;
        step.resumeAt = step.count;
        return;
    }
    tell();
}

// On the window thread: one read's values (or refusal) to the views of its entry.
void ShowRead(COperandToMonitor& entry, const TStepRead& read, IMonitorView*& ladderWindow, bool& ladderRefreshed)
{
    if (read.outcome == TStepRead::TOutcome::Refused)
        ServeRefusal(entry, ladderWindow, ladderRefreshed);
    else if (read.unit == kTimerCounterUnit)
        ServeTimerCounter(entry, read.values, ladderWindow, ladderRefreshed);
    else
        ServeOperand(entry, read.values, ladderWindow, ladderRefreshed);
}

// On the window thread: what the step read goes to the views that are still there.
void ApplyStep(TStep& step)
{
    if (!IMonitorHost::Alive(step.host, step.hostSerial))
        return;
    IMonitorHost& host = *step.host;
    // Monitoring of the port ended meanwhile: what the step read is nobody's.
    if (!host.IsPortMonitoring(step.port))
        return;
    COperandsToMonitorArray& operands = MonitoredOperands();
    TStepGuard guard(operands);
    // A view called back meanwhile (or the user) may have replaced or freed the PLC: its values
    // then go nowhere.
    const bool registered = host.IsPlcRegistered(step.plc);
    if (!registered)
        return;
    IMonitorView* ladderWindow = FirstLadderWindow(operands, step.served, host.GetPortNetwork(step.port));
    if (step.deviceRefused) {
        if (step.tell)
            TellWhetherItAnswers(step.port, step.answered);
        host.ShowServedPlcState(*step.plc, ladderWindow);
        return;
    }
    // Every ladder window that was handed a value shows it: programs of one PLC side by side (tiled
    // or cascaded) each draw what was read, not only the last one handed a value.
    std::vector<IMonitorView*> handed;
    const auto refresh = [&](const std::vector<IMonitorView*>& windows) {
        for (IMonitorView* window : windows)
            if (IsLadderWindowStillRegistered(operands, window))
                window->RefreshMonitorView();
    };
    for (std::size_t r = 0; r < step.reads.size(); ++r) {
        const TStepRead& read = step.reads[r];
        if (read.outcome == TStepRead::TOutcome::NotRead || read.outcome == TStepRead::TOutcome::Failed)
            break;
        // A view handed a value may have replaced or freed the PLC: the rest goes nowhere.
        if (!host.IsPlcRegistered(step.plc))
            break;
        COperandToMonitor* entry = EntryOf(operands, read);
        if (!entry || !entry->HasLiveItems())
            continue;
        IMonitorView* shownIn = nullptr;
        bool ladderRefreshed = false;
        ShowRead(*entry, read, shownIn, ladderRefreshed);
        if (!ladderRefreshed)
            continue;
        std::vector<IMonitorView*> windows;
        AddLadderWindows(*entry, windows);
        // The operand the user wrote shows at once, not after the step's other reads.
        if (r == step.writtenRead)
            refresh(windows);
        for (IMonitorView* window : windows)
            if (std::find(handed.begin(), handed.end(), window) == handed.end())
                handed.push_back(window);
    }
    refresh(handed);
    if (!IsLadderWindowStillRegistered(operands, ladderWindow))
        ladderWindow = nullptr;
    if (!host.IsPlcRegistered(step.plc))
        return;
    if (step.statusRead && step.line->Copy())
        step.plc->ShowWhatTheLineRead(*step.line->Copy());
    if (step.gaveWay) {
        resumePlc = step.plc;
        resumeAt = step.resumeAt;
        return;
    }
    if (step.tell)
        TellWhetherItAnswers(step.port, step.answered);
    if (step.ended || step.statusRead)
        host.ShowServedPlcState(*step.plc, ladderWindow);
}

} // namespace

struct TReadBack {
    IMonitorHost* host = nullptr;
    unsigned long long hostSerial = 0;
    CPlcNetwork* network = nullptr;
    int port = -1;
    int device = 0;
    COperand operand;
    std::vector<TStepRead> reads;
    bool read = false;
};

std::shared_ptr<TReadBack> PrepareReadBack(IMonitorHost& host, const CPlc& plc, const COperand& operand)
{
    auto readBack = std::make_shared<TReadBack>();
    readBack->host = &host;
    readBack->hostSerial = host.HostSerial();
    readBack->port = plc.GetComPort();
    readBack->device = plc.GetDeviceNumber();
    readBack->operand = operand;
    readBack->network = host.GetPortNetwork(readBack->port);
    if (!host.IsPortMonitoring(readBack->port))
        return readBack;
    COperandsToMonitorArray& operands = MonitoredOperands();
    const TMonitoredPlc written = TMonitoredPlc::Of(plc);
    CPlcNetwork* network = host.GetPortNetwork(readBack->port);
    for (std::size_t i = 0; i < operands.Count(); ++i) {
        const COperandToMonitor& entry = operands.Entry(i);
        if (!entry.HasLiveItems() || !IsServedBy(entry, written, network) || !Covers(entry.GetOperand(), operand))
            continue;
        TStepRead read;
        read.index = i;
        read.entry = &entry;
        read.serial = entry.Serial();
        read.unit = entry.GetUnit();
        read.operand = entry.GetOperand();
        readBack->reads.push_back(read);
    }
    return readBack;
}

void ReadBackOnLine(TReadBack& readBack, CPlc& line)
{
    CPlcNetwork* network = readBack.network;
    readBack.read = false;
    for (TStepRead& read : readBack.reads) {
        const long refusals = RefusalsCounted(network);
        if (ReadEntry(line, read)) {
            read.outcome = TStepRead::TOutcome::Read;
        } else if (RefusalsCounted(network) > refusals) {
            read.outcome = TStepRead::TOutcome::Refused;
        } else {
            read.outcome = TStepRead::TOutcome::Failed;
            readBack.read = false;
            return;
        }
        readBack.read = true;
    }
}

bool ShowReadBack(TReadBack& readBack)
{
    const auto readFirst = [&] {
        writtenPort = readBack.port;
        writtenDevice = readBack.device;
        writtenText = readBack.operand.GetText();
    };
    if (!IMonitorHost::Alive(readBack.host, readBack.hostSerial) ||
        !readBack.host->IsPortMonitoring(readBack.port))
        return false;
    // Inside a step the views are being handed values: the next step reads it first instead.
    if (stepRunning > 0) {
        readFirst();
        return false;
    }
    COperandsToMonitorArray& operands = MonitoredOperands();
    TStepGuard guard(operands);
    std::vector<IMonitorView*> ladderWindows;
    for (const TStepRead& read : readBack.reads) {
        if (read.outcome == TStepRead::TOutcome::NotRead || read.outcome == TStepRead::TOutcome::Failed)
            break;
        COperandToMonitor* entry = EntryOf(operands, read);
        if (!entry || !entry->HasLiveItems())
            continue;
        IMonitorView* ladderWindow = nullptr;
        bool ladderRefreshed = false;
        ShowRead(*entry, read, ladderWindow, ladderRefreshed);
        if (ladderRefreshed)
            for (std::size_t k = 0; k < entry->Items().size(); ++k)
                if (CItemToUpdate* item = entry->Items()[k].get(); item->view && item->kind == mkLadderWindow)
                    ladderWindows.push_back(item->view);
    }
    for (std::size_t k = 0; k < ladderWindows.size(); ++k)
        if (std::find(ladderWindows.begin(), ladderWindows.begin() + static_cast<long>(k), ladderWindows[k]) ==
                ladderWindows.begin() + static_cast<long>(k) &&
            IsLadderWindowStillRegistered(operands, ladderWindows[k]))
            ladderWindows[k]->RefreshMonitorView();
    if (!readBack.read)
        readFirst();
    return readBack.read;
}

bool ReadBackWrittenOperand(IMonitorHost& host, CPlc& plc, const COperand& operand)
{
    if (!host.IsPortMonitoring(plc.GetComPort()))
        return false;
    if (stepRunning > 0) {
        ReadWrittenOperandFirst(plc, operand);
        return false;
    }
    const std::shared_ptr<TReadBack> readBack = PrepareReadBack(host, plc, operand);
    // No tick reads the line between the write and this read.
    const TCommunicationBusy busy;
    ReadBackOnLine(*readBack, plc);
    return ShowReadBack(*readBack);
}

void MonitorCycle(IMonitorHost& host)
{
    // A step never runs inside another one nor while a command or transfer holds the line, and the
    // next is handed over only once the last is done.
    if (stepRunning > 0 || host.IsCommunicationBusy() || MonitoringStepOnTheLine())
        return;
    COperandsToMonitorArray& operands = MonitoredOperands();
    TStepGuard guard(operands);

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

    auto step = std::make_shared<TStep>();
    step->host = &host;
    step->hostSerial = host.HostSerial();
    step->plc = plc;
    step->port = port;
    step->device = deviceNumber;
    // Each step reads the operands of the PLC it serves, never another PLC's through it.
    step->served = TMonitoredPlc::Of(*plc);
    step->selectDevice = plc->Features().selectsDevices;
    step->count = operands.Count();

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
    CPlcNetwork* network = host.GetPortNetwork(port);
    step->network = network;
    for (std::size_t i = first; i < operands.Count(); ++i) {
        const COperandToMonitor& entry = operands.Entry(i);
        if (!entry.HasLiveItems() || !IsServedBy(entry, step->served, network))
            continue;
        if (i == written)
            step->writtenRead = step->reads.size();
        TStepRead read;
        read.index = i;
        read.entry = &entry;
        read.serial = entry.Serial();
        read.unit = entry.GetUnit();
        read.operand = entry.GetOperand();
        step->reads.push_back(read);
    }
    step->line = TLinePlc::Of(*plc);
    PostLineJob(TLineJobKind::Monitoring, [step] {
        ReadStepOnLine(*step);
        PostFromLine([step] { ApplyStep(*step); });
    });
}

namespace {
unsigned long long lastHostSerial = 0;
std::vector<std::pair<const IMonitorHost*, unsigned long long>>& LiveHosts()
{
    static std::vector<std::pair<const IMonitorHost*, unsigned long long>> hosts;
    return hosts;
}
} // namespace

IMonitorHost::IMonitorHost() : serial_(++lastHostSerial) { LiveHosts().emplace_back(this, serial_); }

IMonitorHost::~IMonitorHost()
{
    auto& hosts = LiveHosts();
    hosts.erase(std::remove(hosts.begin(), hosts.end(), std::make_pair(static_cast<const IMonitorHost*>(this), serial_)),
                hosts.end());
}

bool IMonitorHost::Alive(const IMonitorHost* host, unsigned long long serial)
{
    const auto& hosts = LiveHosts();
    return host && std::find(hosts.begin(), hosts.end(), std::make_pair(host, serial)) != hosts.end();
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
    return RegisteredPlcFor(shown);
}

CPlc* TNetworkMonitorHost::RegisteredPlcFor(const TMonitoredPlc& shown)
{
    if (shown.port < 0)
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
