/*
 * Holds one process-wide set of monitoring functions, which setting replaces as a whole.
 */
#include "app/monitor_engine_hooks.h"

namespace {
TMonitorEngineHooks g_hooks;
}

void SetMonitorEngineHooks(TMonitorEngineHooks hooks)
{
    g_hooks = std::move(hooks);
}

const TMonitorEngineHooks& GetMonitorEngineHooks()
{
    return g_hooks;
}
