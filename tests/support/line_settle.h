#pragma once
// The line's work that a test hands over by a call of its own (not through the user's input, after
// which the headless backend waits by itself): the test waits for the state after the line has done
// it and its outcome has been shown on the window thread.
#include "platform/ui/headless_backend.h"
#include "plc/monitor/monitor_cycle.h"

inline void SettleLine() { Headless().Settle(); }

// One monitoring step, read and shown.
inline void RunMonitorStep(IMonitorHost& host)
{
    MonitorCycle(host);
    SettleLine();
}
