#include "plc/link/link_host.h"

#include "plc/link/line_worker.h"

#include <algorithm>
#include <vector>

#include "platform/modem/hayes_dialer.h"
#include "plc/link/line_worker.h"
#include "plc/link/plc_network.h"

namespace {
ILinkHost* g_host = nullptr;

// The hosts alive now, oldest first: a host that goes out of turn hands its predecessor to the
// one that came after it, so the installed host never points to one already gone.
std::vector<TLinkHost*>& LiveHosts()
{
    static std::vector<TLinkHost*> hosts;
    return hosts;
}
} // namespace

ILinkHost* GetLinkHost()
{
    return g_host;
}

CPlcNetwork* GetPortNetwork(int port)
{
    return g_host ? g_host->GetPortNetwork(port) : nullptr;
}

bool IsDialUpConnected()
{
    return g_host && g_host->IsDialUpConnected();
}

bool IsPortMonitoring(int port)
{
    return g_host && g_host->IsPortMonitoring(port);
}

TLinkHost::TLinkHost(const std::string& iniFile)
    : networks_(std::make_unique<CPlcNetworkArray>(iniFile)), previous_(g_host)
{
    g_host = this;
    LiveHosts().push_back(this);
}

TLinkHost::~TLinkHost()
{
    // The line's jobs end first: they talk on these ports.
    EndLineWork();
    // Close the lines while this host still answers for the modem call.
    for (int i = 0; i < networks_->GetCount(); ++i)
        networks_->GetNetwork(i)->ClosePort();
    DropCall();
    auto& live = LiveHosts();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    for (TLinkHost* later : live)
        if (later->previous_ == this)
            later->previous_ = previous_;
    if (g_host == this)
        g_host = previous_;
}

bool TLinkHost::IsDialUpConnected() const
{
    return call_ && call_->IsConnected();
}

TSerialPort* TLinkHost::GetDialUpLine()
{
    return IsDialUpConnected() ? call_->Line() : nullptr;
}

void TLinkHost::TakeCall(std::shared_ptr<THayesDialer> call)
{
    DropCall();
    call_ = std::move(call);
}

void TLinkHost::DropCall()
{
    if (!call_)
        return;
    TSerialPort* line = call_->Line();
    for (int i = 0; i < networks_->GetCount(); ++i) {
        CPlcNetwork* network = networks_->GetNetwork(i);
        if (line && network->GetCommunicationData().GetPortHandle() == line)
            network->ClosePort();
    }
    // The modem is told to hang up on the line (its line goes with the job, after the exchanges
    // handed over before, which may still use it).
    PostLineJob(TLineJobKind::Command, [call = std::move(call_)] { call->CloseLine(); });
    call_.reset();
}

CPlcNetwork* TLinkHost::GetPortNetwork(int port)
{
    return networks_->GetNetwork(port);
}

bool TLinkHost::IsPortMonitoring(int port) const
{
    return port >= 0 && port < static_cast<int>(monitoring_.size()) && monitoring_[static_cast<std::size_t>(port)];
}

void SetPortMonitoring(int port, bool on)
{
    if (g_host)
        g_host->SetPortMonitoring(port, on);
}

void StopMonitoringBeforeTransfer(int port)
{
    if (IsPortMonitoring(port))
        SetPortMonitoring(port, false);
}

void TLinkHost::SetPortMonitoring(int port, bool on)
{
    if (controller_)
        controller_(port, on);
    else
        RecordPortMonitoring(port, on);
}

void TLinkHost::SetMonitoringController(std::function<void(int port, bool on)> controller)
{
    controller_ = std::move(controller);
}

void TLinkHost::RecordPortMonitoring(int port, bool on)
{
    if (port >= 0 && port < static_cast<int>(monitoring_.size()))
        monitoring_[static_cast<std::size_t>(port)] = on;
}
