// One monitoring turn of a Norvet PLC whose status window is open (status, error words, scan time,
// calendar and version read, changed fields written), over a pty to the simulated PLC that takes a
// serial line's time for every byte (11 bits a byte). Reports the line limit of the turn's bytes
// both ways and the ratio of the time taken to it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "dialogs/online/comm_status.h"
#include "dialogs/online/online_status_dialogs.h"
#include "dialogs/online/plc_status.h"
#include "families/norvet/norvet_models.h"
#include "plc/link/plc_network.h"
#include "plc/main_window_services.h"
#include "plc/monitor_values.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"

#include "line_bench_support.h"
#include "support/network_services.h"

namespace {

// A Halvic PLC may have its communication status window open too.
template <class Plc, bool withCommWindow>
void BM_StatusTurn(benchmark::State& state)
{
    const int baud = static_cast<int>(state.range(0));
    TSimLink link(1, "[COM1]\r\nBaudRate=" + std::to_string(baud) + "\r\n", 1.0);
    TNorvetPlcSim sim(link.Far(0));
    sim.SetLineRate(baud);
    sim.Start();
    Plc plc;
    plc.SetComPort(0);
    link.Network(0).OpenPort();
    link.Network(0).GetDevice(0)->SetPlc(&plc);
    link.Network(0).GetDevice(0)->SetDeviceNumber(0);
    TNetworkMainWindowServices services;
    SetMainWindowServices(&services);
    services.RegisterNetworkPlc(0, 0, &plc);
    TOwned<TNvtSeriesPLCStatus> window(OpenNvtSeriesPLCStatus(nullptr, 0, 0, &plc));
    plc.SetPLCStatusDialog(window.get());
    if constexpr (withCommWindow) {
        InstallOnlineStatusDialogs();
        // Skipped before the loop, the run still tidies up below.
        if (!plc.CreateCommStatusDialog(nullptr))
            state.SkipWithError("no communication status window");
    }

    double seconds = 0, limit = 0;
    unsigned turn = 0;
    for (auto _ : state) {
        // Something changes every turn, as on a running PLC.
        sim.SetScanTime(3 + turn % 5, turn % 8, 9, 0);
        ++turn;
        const std::size_t requests = sim.Requests().size(), replies = sim.Replies().size();
        const auto start = std::chrono::steady_clock::now();
        plc.RunPLCStatusMonitor(plc.GetMonitorValues());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const std::size_t bytes = LineBytes(sim.Requests(), requests) + LineBytes(sim.Replies(), replies);
        if (bytes == 0) {
            state.SkipWithError("the PLC did not answer");
            break;
        }
        limit += static_cast<double>(bytes) * 11.0 / baud;
    }
    plc.SetPLCStatusDialog(nullptr);
    window.reset();
    link.Network(0).GetDevice(0)->SetPlc(nullptr);
    SetMainWindowServices(nullptr);
    sim.Stop();
    if (limit > 0) {
        state.counters["line_limit_s"] = limit / static_cast<double>(state.iterations());
        state.counters["ratio_to_limit"] = seconds / limit;
    }
}

BENCHMARK(BM_StatusTurn<CNorvet, false>)->Name("BM_NorvetStatusTurn")->Arg(9600)->Arg(19200)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StatusTurn<CHalvic, true>)->Name("BM_HalvicStatusTurn")->Arg(9600)->Arg(19200)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
