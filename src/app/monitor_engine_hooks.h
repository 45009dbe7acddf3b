#pragma once
// The monitoring engine as the main window drives it: set up when monitoring starts, one cycle
// per timer tick, every registration dropped when monitoring stops or the window closes. The
// engine installs its functions; an empty function does nothing.
#include <functional>

struct TMonitorEngineHooks {
    std::function<void()> init;
    std::function<void()> cycle;
    std::function<void()> clearAll;
};

void SetMonitorEngineHooks(TMonitorEngineHooks hooks);
const TMonitorEngineHooks& GetMonitorEngineHooks();
