#pragma once
// The line's work that a test hands over by a call of its own (not through the user's input, after
// which the headless backend waits by itself): the test waits for the state after the line has done
// it and its outcome has been shown on the window thread.
#include <functional>
#include <memory>

#include "platform/ui/headless_backend.h"
#include "plc/link/line_plc.h"
#include "plc/link/line_worker.h"
#include "plc/monitor/monitor_cycle.h"

inline void SettleLine() { Headless().Settle(); }

// One monitoring step, read and shown.
inline void RunMonitorStep(IMonitorHost& host)
{
    MonitorCycle(host);
    SettleLine();
}

// The PLC's status read as a monitoring step reads it: on the line, through the line's copy of the
// PLC, then shown in the PLC's own status windows.
inline void RunStatusStep(CPlc& plc)
{
    std::shared_ptr<TLinePlc> line = TLinePlc::Of(plc);
    CPlc* shown = &plc;
    RunOnLine<bool>(
        TLineJobKind::Monitoring,
        [line] {
            (*line)->RunPLCStatusMonitor((*line)->GetMonitorValues());
            return true;
        },
        [line, shown](bool&) {
            if (line->Copy())
                shown->ShowWhatTheLineRead(*line->Copy());
        });
    SettleLine();
}

// Work on the line as a job of the user's command, waited for: what a test would otherwise call on
// the window thread while windows are open.
template <class R> R OnLine(std::function<R()> work)
{
    auto result = std::make_shared<R>();
    PostLineJob(TLineJobKind::Command, [work = std::move(work), result] { *result = work(); });
    SettleLine();
    return *result;
}
