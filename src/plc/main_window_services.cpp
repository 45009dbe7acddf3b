#include "plc/main_window_services.h"

namespace {

IMainWindowServices* g_services = nullptr;

TPlainMainWindowServices& PlainServices()
{
    static TPlainMainWindowServices plain;
    return plain;
}

} // namespace

void SetMainWindowServices(IMainWindowServices* services) { g_services = services; }

IMainWindowServices& GetMainWindowServices() { return g_services ? *g_services : PlainServices(); }

CPlc* TPlainMainWindowServices::GetNetworkPlc(int port, unsigned char deviceNumber)
{
    const auto it = plcs_.find({port, deviceNumber});
    return it == plcs_.end() ? nullptr : it->second;
}

void TPlainMainWindowServices::RegisterNetworkPlc(int port, unsigned char deviceNumber, CPlc* plc)
{
    plcs_[{port, deviceNumber}] = plc;
}

