// Monitoring a PLC of the Norvet series as the user has it, beside an independent bare client of
// the same requests (bench/bare_client/norvet_bare_client.cpp, a program of its own that uses none
// of the program's code): a ladder window showing four operands, Online > Monitor chosen there and
// the main window's monitor timer ticking, the operands' reads and the PLC's status reads each tick.
// The PLC hands what it sends over at its time on the line and the program's port is on the plain
// line of a real device, so that the program and the client read the line as a real one delivers
// it; no wait of the line's own is taken for anything it is not. Each round runs `kPerRound` ticks
// of the program, then as many cycles of the client on the port the window let go;
// `ratio_to_bare` is the median of each tick's time to the client's cycle of the same place in its
// round, so that both meet the same load (run the program beside CPU hogs on its core for that
// figure). `cycles_with_an_error` counts the ticks whose port counted an error (must be 0).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/mdi_frame.h"
#include "editor/mdi_child.h"
#include "families/plc_factory.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "platform/serial/serial_line.h"
#include "platform/ui/actions.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/user_input.h"
#include "plc/link/plc_network.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"

#include "bare_client_bench_support.h"
#include "independent_client_bench_support.h"
#include "program_bench_support.h"
#include "window_bench_support.h"

namespace norvet_monitor_cycle_bench {
namespace {

const struct {
    const char* model;
    TSimFamily family;
} kFamilies[] = {
    {"Norvet", TSimFamily::kNorvet},
    {"Dravon", TSimFamily::kDravon},
};

// A running PLC of the family on COM1 at `baud`, with the family's default line settings.
class TNorvetRealLine : public TRealLine<TNorvetPlcSim> {
public:
    TNorvetRealLine(const std::string& model, TSimFamily family, int baud) : TRealLine(PortSettings(model, baud), baud)
    {
        sim.SetFamily(family);
        sim.SetRunning(true);
        sim.Start();
    }

    static std::string PortSettings(const std::string& model, int baud)
    {
        short port = 0;
        std::string rate, dataBits, parity, stopBits;
        CreatePlcByName(model)->GetPlcDefaultComParameter(port, rate, dataBits, parity, stopBits);
        return "[COM1]\r\nBaudRate=" + std::to_string(baud) + "\r\nDataLength=" + dataBits + "\r\nParity=" + parity +
               "\r\nStopBits=" + stopBits + "\r\n";
    }
};

void BM_NorvetMonitorCycleBesideIndependentClient(benchmark::State& state)
{
    constexpr int kPerRound = 10;
    const auto& family = kFamilies[static_cast<std::size_t>(state.range(0))];
    const int baud = static_cast<int>(state.range(1));
    state.SetLabel(family.model);
    TNorvetRealLine line(family.model, family.family, baud);
    TSimLink& link = line.link;
    TNorvetPlcSim& sim = line.sim;
    TQuietBoxes boxes;
    TRoundsBesideClient rounds;
    std::vector<std::string> tick;
    std::size_t tickBytes = 0;
    int withAnError = 0;
    const std::string path = link.Folder().File("four");
    if (!WriteFourOperandProgram(link.IniFile(), path, family.model, {"I0000", "Q0000", "M0017", "M0100"})) {
        state.SkipWithError("cannot write the program");
    } else {
        TBenchFrame bench(link.IniFile(), family.model);
        if (TMDIChild* window = bench.Open(state, path + ".LDR")) {
            window->SetBounds(0, 0, 1024, 768);
            for (auto _ : state) {
                window->OwnAction("OnlineMonitor")->Execute();
                Headless().Settle();
                if (!bench.frame->IsPortMonitoring(0)) {
                    state.SkipWithError("monitoring did not start");
                    break;
                }
                std::vector<double> round;
                for (int i = 0; i < kPerRound; ++i) {
                    const std::size_t frames = sim.Requests().size();
                    const int errors = link.Network(0).GetErrorCount(0);
                    const auto start = std::chrono::steady_clock::now();
                    TUserInput::TimerTick(*bench.frame->TimMonitor);
                    round.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
                    if (link.Network(0).GetErrorCount(0) != errors)
                        ++withAnError;
                    const auto requests = sim.Requests();
                    tick.assign(requests.begin() + static_cast<long>(frames), requests.end());
                    const auto replies = sim.Replies();
                    tickBytes = 0;
                    for (const std::string& frame : tick)
                        tickBytes += frame.size();
                    for (std::size_t r = replies.size() >= tick.size() ? replies.size() - tick.size() : 0;
                         r < replies.size(); ++r)
                        tickBytes += replies[r].size();
                }
                window->OwnAction("OnlineMonitor")->Execute();
                Headless().Settle();
                if (!rounds.Add(state, link.Far(0).DevicePath(), baud, tick, round, "norvet_bare_client"))
                    break;
            }
        }
    }
    state.counters["cycles_with_an_error"] = withAnError;
    if (rounds.Empty())
        return;
    state.counters["commands"] = static_cast<double>(tick.size());
    state.counters["line_limit_ms"] = 1000.0 * static_cast<double>(tickBytes) * 11.0 / baud;
    rounds.Report(state);
}

BENCHMARK(BM_NorvetMonitorCycleBesideIndependentClient)
    ->ArgNames({"family", "baud"})
    ->Args({0, 9600})
    ->Args({0, 19200})
    ->Args({1, 9600})
    ->Args({1, 19200})
    ->Iterations(6)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
} // namespace norvet_monitor_cycle_bench
