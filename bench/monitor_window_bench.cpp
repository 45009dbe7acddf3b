// Monitoring as the user has it: a program of contacts and outputs open in its ladder window,
// Online > Monitor chosen there, and the main window's monitor timer stepping it against the
// simulated PLC over a pty that takes a serial line's time for every byte both ways (11 bits a
// byte). Each tick is timed: the reads of the window's visible operands, the window's repaint
// and the PLC's status. The line limit counts every byte of both directions (a Kvx command's
// echoes included, as if each went alone); the pause between ticks is the window's cadence and
// is not counted.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "families/plc_factory.h"
#include "foundation/format.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "plc/link/plc_network.h"
#include "platform/serial/serial_port.h"
#include "platform/ui/actions.h"
#include "platform/ui/user_input.h"
#include "sim/kvx_plc_sim.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"

#include "bare_client_bench_support.h"
#include "line_bench_support.h"
#include "program_bench_support.h"
#include "window_bench_support.h"
#include "platform/ui/window_thread.h"

namespace {

constexpr int kRungs = 40;

// A program of `kRungs` rungs of a contact and an output of the model, saved as `path` + ".LDR".
bool WriteProgram(const std::string& ini, const std::string& path, const std::string& model, bool kvx)
{
    CLadder doc(std::make_unique<CRungParameters>(ini));
    doc.SetPlc(CreatePlcByName(model));
    doc.InitializeFunctionAreaSettings();
    for (int r = 0; r < kRungs; ++r) {
        if (r > 0)
            doc.AppendRung();
        PlaceElement(doc, r, 1001, 0, kvx ? FormatText("I%d", r / 8 * 10 + r % 8) : FormatText("I%04d", r % 6));
        PlaceElement(doc, r, 1003, 1, kvx ? FormatText("M%d", r / 8 * 10 + r % 8) : FormatText("M%04d", r / 8 * 10 + r % 8));
    }
    doc.SetFilename(path);
    return doc.WriteLadderFile();
}

// Steps monitoring by a tick of the main window's monitor timer once per iteration; `bytes` answers
// what crossed the line so far, `requests` the frames the PLC has taken so far. Then the bare client
// sends the frames of the last tick again as often, on the same line: the ratio of the ticks to it
// (`ratio_to_bare`, the median over the ticks) is what the program adds to what the line, the
// pseudo-terminal and the simulated PLC cost on this machine now.
template <class TBytes, class TRequests>
void MeasureTicks(benchmark::State& state, int baud, TBenchFrame& bench, TMDIChild& window, TBytes bytes,
                  TRequests requests, TBareProtocol protocol)
{
    window.OwnAction("OnlineMonitor")->Execute();
    // Monitoring starts or ends once the line has done the command.
    RunPostedWorkUntilNoneOnItsWay();
    if (!bench.frame->IsPortMonitoring(0)) {
        state.SkipWithError("monitoring did not start");
        return;
    }
    const TSerialPort* line = GetPortHandle(0);
    if (!line || line->Settings().baudRate != baud) {
        state.SkipWithError("the port is not at the rate asked");
        return;
    }
    const std::string device = line->Device();
    const TSerialSettings settings = line->Settings();
    double seconds = 0, limit = 0;
    std::vector<double> ratios;
    std::vector<std::string> tick;
    for (auto _ : state) {
        const std::size_t before = bytes();
        const std::size_t first = requests().size();
        const auto start = std::chrono::steady_clock::now();
        TUserInput::TimerTick(*bench.frame->TimMonitor);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double lineTime = static_cast<double>(bytes() - before) * 11.0 / baud;
        seconds += took;
        limit += lineTime;
        if (lineTime > 0)
            ratios.push_back(took / lineTime);
        const auto all = requests();
        tick.assign(all.begin() + static_cast<long>(first), all.end());
    }
    window.OwnAction("OnlineMonitor")->Execute();
    // Monitoring starts or ends once the line has done the command.
    RunPostedWorkUntilNoneOnItsWay();
    if (limit <= 0)
        return;
    state.counters["line_limit_s"] = limit / static_cast<double>(state.iterations());
    state.counters["ratio_to_limit"] = seconds / limit;
    state.counters["median_ratio_to_limit"] = MedianOf(ratios);
    // The bare client, on the port the window let go.
    TBareClient bare(device, settings);
    if (!bare.IsOpen())
        return;
    std::vector<double> bareRatios;
    for (std::size_t i = 0; i < ratios.size(); ++i) {
        const std::size_t before = bytes();
        const double took = bare.Replay(tick, protocol);
        const double lineTime = static_cast<double>(bytes() - before) * 11.0 / baud;
        if (took < 0 || lineTime <= 0) {
            state.SkipWithError("the bare client got no answer");
            return;
        }
        bareRatios.push_back(took / lineTime);
    }
    state.counters["bare_median_ratio_to_limit"] = MedianOf(bareRatios);
    state.counters["ratio_to_bare"] = MedianOf(ratios) / MedianOf(bareRatios);
}

void BM_MonitorThroughTheWindow(benchmark::State& state, bool kvx)
{
    const int baud = static_cast<int>(state.range(0));
    const std::string model = kvx ? "Jorvan (QXA)" : "Norvet";
    // The port as Communications stores it: the family's settings at the rate (a port the user
    // never set takes the family's own rate when the window goes online).
    short port = 0;
    std::string rate, dataBits, parity, stopBits;
    CreatePlcByName(model)->GetPlcDefaultComParameter(port, rate, dataBits, parity, stopBits);
    TSimLink link(1,
                  "[COM1]\r\nBaudRate=" + std::to_string(baud) + "\r\nDataLength=" + dataBits + "\r\nParity=" + parity +
                      "\r\nStopBits=" + stopBits + "\r\n",
                  1.0);
    std::unique_ptr<TNorvetPlcSim> norvet;
    std::unique_ptr<TKvxPlcSim> kvxSim;
    if (kvx) {
        kvxSim = std::make_unique<TKvxPlcSim>(link.Far(0));
        kvxSim->SetLineRate(baud);
        kvxSim->Start();
    } else {
        norvet = std::make_unique<TNorvetPlcSim>(link.Far(0));
        norvet->SetLineRate(baud);
        norvet->Start();
    }
    TQuietBoxes boxes;
    {
        const std::string path = link.Folder().File("plant");
        if (!WriteProgram(link.IniFile(), path, model, kvx)) {
            state.SkipWithError("cannot write the program");
        } else {
            TBenchFrame bench(link.IniFile(), model);
            if (TMDIChild* window = bench.Open(state, path + ".LDR")) {
                window->SetBounds(0, 0, 1024, 768);
                if (kvx)
                    MeasureTicks(
                        state, baud, bench, *window, [&] { return kvxSim->LineBytes(); },
                        [&] { return kvxSim->Requests(); }, TBareProtocol::kEchoed);
                else
                    MeasureTicks(
                        state, baud, bench, *window,
                        [&] { return LineBytes(norvet->Requests(), 0) + LineBytes(norvet->Replies(), 0); },
                        [&] { return norvet->Requests(); }, TBareProtocol::kReplyLine);
            }
        }
    }
    if (kvxSim)
        kvxSim->Stop();
    if (norvet)
        norvet->Stop();
}

BENCHMARK_CAPTURE(BM_MonitorThroughTheWindow, norvet, false)
    ->Arg(1200)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_MonitorThroughTheWindow, norvet, false)
    ->Arg(9600)->Arg(19200)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_MonitorThroughTheWindow, kvx, true)
    ->Arg(1200)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_MonitorThroughTheWindow, kvx, true)
    ->Arg(9600)->Arg(19200)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
