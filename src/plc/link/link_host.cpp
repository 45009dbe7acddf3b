#include "plc/link/link_host.h"

#include "plc/link/plc_network.h"

namespace {
ILinkHost* g_host = nullptr;
}

void SetLinkHost(ILinkHost* host)
{
    g_host = host;
}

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
}

TLinkHost::~TLinkHost()
{
    // Close the lines while this host still answers for the modem call.
    for (int i = 0; i < networks_->GetCount(); ++i)
        networks_->GetNetwork(i)->ClosePort();
    if (g_host == this)
        g_host = previous_;
}

CPlcNetwork* TLinkHost::GetPortNetwork(int port)
{
    return networks_->GetNetwork(port);
}

bool TLinkHost::IsPortMonitoring(int port) const
{
    return port >= 0 && port < static_cast<int>(monitoring_.size()) && monitoring_[static_cast<std::size_t>(port)];
}

void TLinkHost::SetPortMonitoring(int port, bool on)
{
    if (port >= 0 && port < static_cast<int>(monitoring_.size()))
        monitoring_[static_cast<std::size_t>(port)] = on;
}
