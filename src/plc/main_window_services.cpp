/*
 * Routes every caller to the installed services, or to one shared plain object.
 */
#include "plc/main_window_services.h"

namespace {

// Not owned: install null before the object is destroyed.
IMainWindowServices* g_services = nullptr;

TPlainMainWindowServices& PlainServices()
{
    static TPlainMainWindowServices plain;
    return plain;
}

} // namespace

void SetMainWindowServices(IMainWindowServices* services) { g_services = services; }

IMainWindowServices& GetMainWindowServices() { return g_services ? *g_services : PlainServices(); }
