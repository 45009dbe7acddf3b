// The main window's services to the link, the online dialogs and the ladder windows: monitoring
// of the four ports, the port networks and the PLCs registered on them.
#include <set>

#include "app/ladder_window.h"
#include "app/mdi_frame.h"
#include "dialogs/online/comm_failure_text.h"
#include "dialogs/online/link_wait.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "platform/system/message_box.h"
#include "platform/ui/application.h"
#include "platform/ui/timer.h"
#include "plc/link/comm_errors.h"
#include "plc/link/link_host.h"
#include "plc/link/line_plc.h"
#include "plc/link/line_worker.h"
#include "plc/link/plc_network.h"
#include "plc/link/serial_io.h"
#include "plc/monitor/monitor_cycle.h"
#include "plc/monitor/monitor_view.h"
#include "plc/monitor/monitored_plc.h"
#include "plc/plc.h"
#include "plc/plc_window.h"

namespace {
bool ValidPort(int port)
{
    return port >= 0 && port < kComPortCount;
}

// The port networks' monitoring host, whose served PLC's state goes to every ladder window.
class TFrameMonitorHost final : public TNetworkMonitorHost {
public:
    TFrameMonitorHost(TMDIFrame& frame, CPlcNetworkArray& networks, ILinkHost& link)
        : TNetworkMonitorHost(networks, link), frame_(frame)
    {
    }
    void ShowServedPlcState(CPlc& served, IMonitorView*) override { frame_.ShowServedPlcState(served); }

private:
    TMDIFrame& frame_;
};
} // namespace

bool TMDIFrame::IsPortMonitoring(int port) const
{
    return ValidPort(port) && monitoring_[static_cast<std::size_t>(port)];
}

bool TMDIFrame::IsAnyPortMonitoring() const
{
    for (bool on : monitoring_)
        if (on)
            return true;
    return false;
}

bool TMDIFrame::IsPlcMonitored(const CPlc& plc)
{
    // Read only through a registered PLC of its model at its place: on a one-to-N line the one of
    // its device number (another device's values would be shown as this one's); on a one-to-one
    // line the one PLC at its end, whatever device number a program names. A program of another
    // model on that port is not read: its operands would go to the PLC in frames of another kind.
    return monitorHost_ && monitorHost_->ServedPlc(TMonitoredPlc::Of(plc)) != nullptr;
}

bool TMDIFrame::IsMonitorStarting(const CPlc& plc) const
{
    // Only a program monitoring will read once it has started: one of another PLC on that port (a
    // model it does not read, another device) stays in edit mode meanwhile, as it will after.
    const int port = plc.GetComPort();
    return port >= 0 && port < static_cast<int>(monitorStarting_.size()) && monitorStarting_[std::size_t(port)] > 0 &&
           monitorHost_ && monitorHost_->RegisteredPlcFor(TMonitoredPlc::Of(plc)) != nullptr;
}

void TMDIFrame::FollowMovedPlcs()
{
    bool ended = false;
    if (CPlcNetworkArray* networks = GetNetworkArray()) {
        for (int port = 0; port < networks->GetCount(); ++port) {
            CPlcNetwork* network = networks->GetNetwork(port);
            for (int slot = 0; network && slot < kDeviceSlotCount; ++slot) {
                CDevice* device = network->GetDevice(slot);
                CPlc* plc = device ? device->GetPlc() : nullptr;
                if (!plc || IsReachedAt(*plc, port, device->GetDeviceNumber(), network))
                    continue;
                // Its program now names another PLC: nothing sent for this place may reach it.
                device->SetPlc(nullptr);
                ended = ended || IsPortMonitoring(port);
            }
        }
    }
    // The PLC that was monitored is no longer any program's there: monitoring of it ends, as the
    // Monitor command ends it, so that no port is left monitored that nobody reads.
    if (ended)
        StopAllMonitoring();
    else if (IsAnyPortMonitoring())
        ShowWhatIsMonitored();
}

void TMDIFrame::SetMonitoring(int port, bool on)
{
    if (!ValidPort(port) || IsPortMonitoring(port) == on)
        return;
    const std::size_t index = static_cast<std::size_t>(port);
    CPlcNetwork* network = GetPortNetwork(port);
    if (on) {
        // Monitoring takes the port for the PLC it reads, in settings its family talks in,
        // whatever another PLC's exchange (a link map's probe) left there while it paused.
        for (int slot = 0; network && slot < kDeviceSlotCount; ++slot) {
            CDevice* device = network->GetDevice(slot);
            if (CPlc* read = device->GetPlc(); read && IsReachedAt(*read, port, device->GetDeviceNumber(), network)) {
                read->FitPortForExchange(port);
                break;
            }
        }
        if (!network) {
            ReportCommError(port, ceCannotOpenPort);
            return;
        }
        monitoring_[index] = true;
        if (link_)
            link_->RecordPortMonitoring(port, true);
        ShowWhatIsMonitored();
        TimMonitor->SetInterval(kMonitorIntervalMs);
        // The port is opened on the line, before the first step; a port that cannot be taken ends
        // the monitoring it was opened for (the error counted for the port).
        const TStillThere<TMDIFrame> frame(this);
        RunOnLine<bool>(
            TLineJobKind::Command,
            [network, port] {
                if (network->OpenPort() >= 0)
                    return true;
                ReportCommError(port, ceCannotOpenPort);
                GetPortErrors(port);
                return false;
            },
            [frame, port](bool& opened) {
                if (TMDIFrame* self = frame.Get(); self && !opened)
                    self->SetMonitoring(port, false);
            });
        return;
    }
    monitoring_[index] = false;
    if (link_)
        link_->RecordPortMonitoring(port, false);
    // The steps still waiting for the line go; the port closes once the line is done with it.
    EndMonitoringJobs();
    if (network)
        PostLineJob(TLineJobKind::Command, [network] { network->ClosePort(); });
    ClearMonitoredOperands();
    ShowWhatIsMonitored();
    TimMonitor->SetInterval(0);
}

void TMDIFrame::ShowWhatIsMonitored()
{
    // Every window, not only the active one: each takes the mode of its own PLC, so that a window
    // made active later shows no tick and no state of a monitoring that has ended, and a window
    // whose PLC is on a port that does not monitor stays in edit mode and shows no values.
    ForEachLadderWindow([this](ILadderWindow& window) {
        CPlc* plc = window.GetPlc();
        const bool read = plc && IsPlcMonitored(*plc);
        window.SetSpeedBarHidden(read);
        window.UpdateMonitorList();
        window.SetMonitorMenu(read);
    });
    // The online windows open on the desktop (monitor dialogs, status windows) show whether
    // their values are still read.
    for (TForm* form : std::vector<TForm*>(Application()->Forms()))
        if (auto* shown = dynamic_cast<IMonitoredWindow*>(form))
            shown->FollowMonitoring();
    ShowToolBarOfActiveWindow();
}

void TMDIFrame::ShowToolBarOfActiveWindow()
{
    // The main window's tool bar goes with the mode of the window the user works in: the monitor
    // bar for a monitored program, the long bar for one being edited.
    ILadderWindow* active = GetActiveLadderWindow();
    CPlc* plc = active ? active->GetPlc() : nullptr;
    const bool edited = plc && !IsPlcMonitored(*plc);
    if (IsAnyPortMonitoring() && !edited)
        ShowToolBarSet(2);
    else
        ShowToolBarSet(LadderWindowCount() > 0 ? 1 : 0);
}

void TMDIFrame::InstallMonitorEngine()
{
    monitorHost_ = std::make_unique<TFrameMonitorHost>(*this, link_->Networks(), *link_);
    // A transfer that stops monitoring on its port goes through here, so that the windows and
    // the timer follow.
    link_->SetMonitoringController([this](int port, bool on) { SetMonitoring(port, on); });
}

IMonitorHost* TMDIFrame::MonitorHost() const
{
    return monitorHost_.get();
}

void TMDIFrame::ShowServedPlcState(CPlc& served)
{
    ForEachLadderWindow([&served](ILadderWindow& window) { window.ShowMonitoredPlcState(served); });
}

void TMDIFrame::ReleaseLink()
{
    monitorHost_.reset();
    link_.reset();
}

void TMDIFrame::StopAllMonitoring()
{
    for (int port = 0; port < kComPortCount; ++port)
        SetMonitoring(port, false);
    if (CPlcNetworkArray* networks = GetNetworkArray())
        networks->DetachAllPlcs();
}

namespace {

// The reason the port counted, in words to act on: a port that could not be opened is named
// with its device, a refusal by its code, silence as the PLC not responding.
std::string MonitorStartFailureText(const CPlcNetwork* network, const std::vector<int>& before)
{
    if (LinkExchangeCancelled())
        return LinkCancelledText();
    return OnlineFailureText(before, network, 209);
}

} // namespace

void TMDIFrame::MonitorStart(int port, CPlc* requester)
{
    const bool wasMonitoring = IsAnyPortMonitoring();
    if (wasMonitoring) {
        if (CPlcNetworkArray* networks = GetNetworkArray())
            networks->DetachAllPlcs();
    } else {
        // Every open ladder must talk to the same device over the same kind of network.
        bool first = true;
        int referenceDevice = 0, referenceType = 0;
        for (const auto& entry : ladderWindows_) {
            CPlc* plc = entry.second->GetPlc();
            if (!plc)
                continue;
            CPlcNetwork* network = GetPortNetwork(plc->GetComPort());
            const int type = network ? network->GetCommunicationData().GetNetworkType() : 0;
            const int device = type == 0 ? 0 : plc->GetDeviceNumber();
            if (first) {
                first = false;
                referenceDevice = device;
                referenceType = type;
            } else if (device != referenceDevice || type != referenceType) {
                MessageBox(LoadResString(629), LoadResString(77), mbOK, miError, this);
                return;
            }
        }
        // The program whose Monitor it is: a command held while the line was busy runs after a
        // click may have made another window active.
        ILadderWindow* active = GetActiveLadderWindow();
        CPlc* plc = requester ? requester : active ? active->GetPlc() : nullptr;
        if (plc) {
            port = plc->GetComPort();
            const unsigned char device = static_cast<unsigned char>(plc->GetDeviceNumber());
            RegisterNetworkPlc(port, device, plc);
            // The PLC is asked on the line whether it answers; monitoring starts once it has.
            struct TAnswer {
                int refusedDevice = -1;
                std::string failure;
            };
            CPlcNetwork* network = GetPortNetwork(port);
            const bool oneToN = network && network->GetCommunicationData().GetNetworkType() == 1;
            const std::shared_ptr<TLinePlc> line = TLinePlc::Of(*plc);
            const TStillThere<TMDIFrame> frame(this);
            const bool counted = port >= 0 && port < static_cast<int>(monitorStarting_.size());
            if (counted)
                ++monitorStarting_[std::size_t(port)];
            RunOnLine<TAnswer>(
                TLineJobKind::Command,
                [line, network, oneToN, device] {
                    TAnswer answer;
                    if (oneToN && (*line)->SelectDevice(device) != 1) {
                        answer.refusedDevice = device;
                        return answer;
                    }
                    const std::vector<int> before = network ? network->SnapshotErrorCounts() : std::vector<int>();
                    if ((*line)->IsRunning() == -1)
                        answer.failure = MonitorStartFailureText(network, before);
                    return answer;
                },
                [frame, port, counted](TAnswer& answer) {
                    TMDIFrame* self = frame.Get();
                    if (!self)
                        return;
                    if (counted)
                        --self->monitorStarting_[std::size_t(port)];
                    if (answer.refusedDevice >= 0) {
                        MessageBox(FormatText(LoadResString(301), answer.refusedDevice), LoadResString(212), mbOK,
                                   miError, self);
                        return;
                    }
                    if (!answer.failure.empty()) {
                        MessageBox(answer.failure, LoadResString(212), mbOK, miError, self);
                        return;
                    }
                    // Another start handed over meanwhile has started it already.
                    if (!self->IsAnyPortMonitoring())
                        self->SetMonitoring(port, true);
                });
            return;
        }
    }
    if (wasMonitoring) {
        // Stopped from a window whose PLC is on another port than the one that monitors: the
        // monitoring port stops all the same, so that the program leaves monitoring as a whole.
        for (int other = 0; other < kComPortCount; ++other)
            SetMonitoring(other, false);
    } else {
        SetMonitoring(port, true);
    }
}

void TMDIFrame::TimMonitorTimer()
{
    // A tick that comes while another exchange with a PLC runs is dropped, not made up later.
    if (communicationBusy_ != 0)
        return;
    if (monitorHost_)
        MonitorCycle(*monitorHost_);
}

CPlcNetworkArray* TMDIFrame::GetNetworkArray()
{
    return link_ ? &link_->Networks() : nullptr;
}

CPlcNetwork* TMDIFrame::GetPortNetwork(int port)
{
    CPlcNetworkArray* networks = GetNetworkArray();
    return networks && ValidPort(port) ? networks->GetNetwork(port) : nullptr;
}

CPlc* TMDIFrame::GetNetworkPlc(int port, unsigned char deviceNumber)
{
    CPlcNetworkArray* networks = GetNetworkArray();
    return networks && ValidPort(port) ? networks->FindPlc(port, deviceNumber) : nullptr;
}

CPlc* TMDIFrame::GetActiveLadderPlc()
{
    ILadderWindow* active = GetActiveLadderWindow();
    return active ? active->GetPlc() : nullptr;
}

CPlc* TMDIFrame::RegisterNetworkPlc(int port, unsigned char deviceNumber, CPlc* plc)
{
    CPlcNetworkArray* networks = GetNetworkArray();
    if (!networks || !ValidPort(port))
        return nullptr;
    return networks->RegisterPlc(port, deviceNumber, plc);
}

void TMDIFrame::ClearPortErrorDialog(int port)
{
    if (CPlcNetwork* network = GetPortNetwork(port))
        network->SetErrorDialog(nullptr);
}

void TMDIFrame::ForgetReleasedPlcs()
{
    CPlcNetworkArray* networks = GetNetworkArray();
    if (!networks)
        return;
    std::set<const CPlc*> held;
    for (const auto& entry : ladderWindows_)
        if (CPlc* plc = entry.second->GetPlc())
            held.insert(plc);
    // The slot's pointer is only compared, never followed: its PLC may be freed already.
    for (int port = 0; port < networks->GetCount(); ++port) {
        CPlcNetwork* network = networks->GetNetwork(port);
        for (int slot = 0; slot < kDeviceSlotCount; ++slot) {
            CDevice* device = network->GetDevice(slot);
            if (device && device->GetPlc() && held.count(device->GetPlc()) == 0)
                device->SetPlc(nullptr);
        }
    }
}

bool TMDIFrame::IsDialUpConnected() const
{
    return link_ && link_->IsDialUpConnected();
}

IPlcWindow* TMDIFrame::ShowPlcStatusDialog(int port, unsigned char deviceNumber)
{
    CPlc* plc = GetNetworkPlc(port, deviceNumber);
    if (!plc)
        return nullptr;
    ILadderWindow* active = GetActiveLadderWindow();
    // Asked for the active program's PLC: a PLC of another model registered at its place (the
    // one monitored there) is not it, and its status is not shown as the program's.
    if (const CPlc* own = active ? active->GetPlc() : nullptr;
        own && own->GetComPort() == port && own->GetDeviceNumber() == deviceNumber &&
        !IsSamePlc(TMonitoredPlc::Of(*own), *plc, GetPortNetwork(port)))
        return nullptr;
    IPlcWindow* window = plc->CreatePLCStatusDialog(active ? active->Form() : nullptr);
    // Opened for a PLC that monitoring does not read, it says so from the start.
    if (auto* shown = dynamic_cast<IMonitoredWindow*>(window))
        shown->FollowMonitoring();
    return window;
}
