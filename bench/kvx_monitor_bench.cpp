// One monitoring step of a Kvx PLC (its status and 100 operands of mixed kinds) over a pty, the
// simulated Kvx PLC taking the time a serial line needs for every byte both ways (11 bits a
// byte). The line limit counts every character of both directions, echoes included, as if each
// went alone; the step should stay within 1.05 of it. The characters of a command before its CR
// go ahead of their echoes, so the line's own least is lower: the overlap limit gives each frame
// of n characters n + 2 character times for its characters and echoes (the characters before the
// CR back to back, the last one's echo, then the CR and its echo), and the ratio to it is
// reported as well.
//
// Beside it, the cycle a ladder window monitors with a few operands (nine commands) against an
// independent bare client of the same commands, a program of its own that uses none of the
// program's code (bench/bare_client/kvx_bare_client.cpp).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "families/kvx/kvx_models.h"
#include "platform/serial/serial_line.h"
#include "platform/ui/actions.h"
#include "platform/ui/headless_backend.h"
#include "plc/link/plc_network.h"
#include "plc/monitor/monitor_cycle.h"
#include "sim/kvx_plc_sim.h"
#include "sim/sim_link.h"

#include "bare_client_bench_support.h"
#include "independent_client_bench_support.h"
#include "window_bench_support.h"

namespace {

class TQuietView : public IMonitorView {};

const char* const kModel = "Jorvan (QXA)";

// 40 bits, 30 words, 20 timers and counters (value and preset) and 10 double words.
void RegisterMixedOperands(IMonitorHost& host, IMonitorView& view)
{
    int key = 0;
    const char* bitLetters[] = {"I", "Q", "M", "R"};
    for (int i = 0; i < 40; ++i) {
        const int n = i / 4;
        const std::string text = bitLetters[i % 4] + std::to_string(i % 4 == 3 ? n : (n / 8) * 10 + n % 8);
        RegisterMonitoredOperand(host, mkDirectMonitor, &view, 1, COperand(text), key++);
    }
    for (int i = 0; i < 30; ++i)
        RegisterMonitoredOperand(host, mkDirectMonitor, &view, 3, COperand((i % 3 ? "D" : "H") + std::to_string(i)), key++);
    for (int i = 0; i < 20; ++i)
        RegisterMonitoredOperand(host, mkDirectMonitor, &view, kTimerCounterUnit,
                                 COperand((i % 2 ? "T" : "C") + std::to_string(i)), key++);
    for (int i = 0; i < 10; ++i)
        RegisterMonitoredOperand(host, mkDirectMonitor, &view, 11, COperand("D" + std::to_string(100 + 2 * i)), key++);
}

void BM_KvxMonitorStep(benchmark::State& state)
{
    const int baud = static_cast<int>(state.range(0));
    TSimLink link(1, "[COM1]\r\nBaudRate=" + std::to_string(baud) + "\r\n", 1.0);
    TKvxPlcSim sim(link.Far(0));
    sim.SetLineRate(baud);
    sim.Start();
    CJorvanA plc;
    plc.SetComPort(0);
    link.Host().Networks().RegisterPlc(0, 0, &plc);
    link.Host().SetPortMonitoring(0, true);
    TNetworkMonitorHost host(link.Host().Networks(), link.Host());
    TQuietView view;
    if (link.Network(0).OpenPort() < 0) {
        state.SkipWithError("cannot open the port");
        return;
    }
    RegisterMixedOperands(host, view);

    double seconds = 0, limit = 0, overlapped = 0;
    std::vector<double> ratios;
    std::vector<std::string> step;
    for (auto _ : state) {
        const std::size_t bytes = sim.LineBytes();
        const std::size_t frames = sim.Requests().size();
        const int errors = link.Network(0).GetErrorCount(0);
        const auto start = std::chrono::steady_clock::now();
        MonitorCycle(host);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        seconds += took;
        if (link.Network(0).GetErrorCount(0) != errors) {
            state.SkipWithError("the step failed");
            break;
        }
        const double lineTime = static_cast<double>(sim.LineBytes() - bytes) * 11.0 / baud;
        limit += lineTime;
        ratios.push_back(took / lineTime);
        const auto requests = sim.Requests();
        for (std::size_t i = frames; i < requests.size(); ++i)
            overlapped += static_cast<double>(requests[i].size() > 2 ? requests[i].size() - 2 : 0) * 11.0 / baud;
        step.assign(requests.begin() + static_cast<long>(frames), requests.end());
    }
    ClearMonitoredOperands();
    link.Host().SetPortMonitoring(0, false);
    const TSerialSettings settings = GetPortHandle(0) ? GetPortHandle(0)->Settings() : TSerialSettings {};
    link.Network(0).ClosePort();
    // The bare client, with the frames of the last step, on the port the step let go.
    const double bare = BareMedianRatio(link.Far(0).DevicePath(), settings, step, TBareProtocol::kEchoed,
                                        ratios.size(), [&] { return sim.LineBytes(); });
    sim.Stop();
    link.Host().Networks().DetachAllPlcs();
    if (limit > 0) {
        state.counters["line_limit_s"] = limit / static_cast<double>(state.iterations());
        state.counters["ratio_to_limit"] = seconds / limit;
        state.counters["ratio_to_overlap_limit"] = seconds / (limit - overlapped);
        state.counters["median_ratio_to_limit"] = MedianOf(ratios);
        if (bare > 0) {
            state.counters["bare_median_ratio_to_limit"] = bare;
            state.counters["ratio_to_bare"] = MedianOf(ratios) / bare;
        }
    }
}

// Monitoring as the user has it: that program in its ladder window, Online > Monitor chosen there
// and the main window's monitor timer ticking: the window's four operands and the PLC's status,
// nine commands a tick. Beside it the independent client sends the same nine commands. The PLC
// hands what it sends over at its time on the line, and the program's port is on the plain line
// of a real device, so that the program and the independent client read the line as a real one
// delivers it. Each round runs `kPerRound` ticks of the program, then, on the port the window let
// go, as many cycles of the client; `ratio_to_bare` is the median over all rounds of each tick's
// time to the client's cycle of the same place in its round, so that both meet the same load.
void BM_KvxMonitorCycleBesideIndependentClient(benchmark::State& state)
{
    constexpr int kPerRound = 10;
    const int baud = static_cast<int>(state.range(0));
    TKvxRealLine line(baud);
    TSimLink& link = line.link;
    TKvxPlcSim& sim = line.sim;
    TQuietBoxes boxes;
    TRoundsBesideClient rounds;
    std::vector<std::string> tick;
    std::size_t tickBytes = 0;
    const std::string path = link.Folder().File("four");
    if (!WriteFourOperandProgram(link.IniFile(), path, kModel)) {
        state.SkipWithError("cannot write the program");
    } else {
        TBenchFrame bench(link.IniFile(), kModel);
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
                    const std::size_t bytes = sim.LineBytes();
                    const auto start = std::chrono::steady_clock::now();
                    TUserInput::TimerTick(*bench.frame->TimMonitor);
                    round.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
                    const auto requests = sim.Requests();
                    tick.assign(requests.begin() + static_cast<long>(frames), requests.end());
                    tickBytes = sim.LineBytes() - bytes;
                }
                window->OwnAction("OnlineMonitor")->Execute();
                Headless().Settle();
                if (!rounds.Add(state, link.Far(0).DevicePath(), baud, tick, round))
                    break;
            }
        }
    }
    if (rounds.Empty())
        return;
    state.counters["commands"] = static_cast<double>(tick.size());
    state.counters["line_limit_ms"] = 1000.0 * static_cast<double>(tickBytes) * 11.0 / baud;
    rounds.Report(state);
}

BENCHMARK(BM_KvxMonitorCycleBesideIndependentClient)
    ->Arg(9600)
    ->Arg(19200)
    ->Iterations(6)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// At 1200 baud a step takes seconds of line time: one round shows its figure.
BENCHMARK(BM_KvxMonitorStep)->Arg(1200)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_KvxMonitorStep)->Arg(9600)->Arg(19200)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
