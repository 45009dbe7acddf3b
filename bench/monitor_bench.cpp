// One monitoring step of 100 registered operands over a pty, the simulated Norvet PLC taking the
// time a serial line needs for every byte both ways (11 bits a byte). Besides the time, each run
// reports the line limit of the step's frames (all bytes of both directions at the line rate)
// and the ratio of the time taken to it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "families/norvet/norvet_models.h"
#include "plc/link/plc_network.h"
#include "plc/monitor/monitor_cycle.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"

#include "line_bench_support.h"

namespace {

class TCountingView : public IMonitorView {
public:
    void SetCurrentValue(int, int) override { ++values; }
    void SetMonitorItemValue(int, int) override { ++values; }
    int values = 0;
};

std::string FormatMonitorText(char letter, int number)
{
    char text[16];
    std::snprintf(text, sizeof text, "%c%04d", letter, number);
    return text;
}

void BM_MonitorStep(benchmark::State& state)
{
    const int baud = static_cast<int>(state.range(0));
    TSimLink link(1, "[COM1]\r\nBaudRate=" + std::to_string(baud) + "\r\n", 1.0);
    TNorvetPlcSim sim(link.Far(0));
    sim.SetLineRate(baud);
    sim.Start();
    CNorvet plc;
    plc.SetComPort(0);
    link.Host().Networks().RegisterPlc(0, 0, &plc);
    link.Host().SetPortMonitoring(0, true);
    if (link.Network(0).OpenPort() < 0) {
        state.SkipWithError("cannot open the pty");
        return;
    }
    TNetworkMonitorHost host(link.Host().Networks(), link.Host());
    TCountingView window, dialog;
    // A ladder window showing 60 contacts over 20 relay words and 20 registers, and a monitor
    // dialog of 40 registers: 100 registrations.
    for (int i = 0; i < 60; ++i)
        RegisterMonitoredOperand(host, mkLadderWindow, &window, 1, COperand(FormatMonitorText('M', i / 3 * 10 + i % 3)), i);
    for (int i = 0; i < 40; ++i)
        RegisterMonitoredOperand(host, i < 20 ? mkLadderWindow : mkDirectMonitor, i < 20 ? &window : &dialog, 3,
                                 COperand(FormatMonitorText('D', i)), 100 + i);

    double seconds = 0, limit = 0;
    for (auto _ : state) {
        for (int i = 0; i < 40; ++i)
            sim.SetWord('D', i, static_cast<unsigned short>(sim.Word('D', i) + 1));
        const std::size_t requests = sim.Requests().size(), replies = sim.Replies().size();
        const int errors = link.Network(0).GetErrorCount(0);
        const auto start = std::chrono::steady_clock::now();
        MonitorCycle(host);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (link.Network(0).GetErrorCount(0) != errors) {
            state.SkipWithError("a read failed");
            break;
        }
        const std::size_t bytes = LineBytes(sim.Requests(), requests) + LineBytes(sim.Replies(), replies);
        limit += static_cast<double>(bytes) * 11.0 / baud;
    }
    state.counters["entries"] = static_cast<double>(MonitoredOperands().Count());
    ClearMonitoredOperands();
    link.Network(0).ClosePort();
    link.Host().SetPortMonitoring(0, false);
    link.Host().Networks().DetachAllPlcs();
    sim.Stop();
    if (limit > 0) {
        state.counters["line_limit_s"] = limit / static_cast<double>(state.iterations());
        state.counters["ratio_to_limit"] = seconds / limit;
    }
}
// At 1200 baud a step takes seconds of line time: one round shows its figure.
BENCHMARK(BM_MonitorStep)->Arg(1200)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MonitorStep)->Arg(9600)->Arg(19200)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
