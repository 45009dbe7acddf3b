// Monitoring of a Kvx program as the user has it in the real windows: the main window and the
// program's ladder window on the Qt backend (offscreen), Online > Monitor chosen there and the
// monitor timer ticking, the event loop running between the ticks as it does in the program (the
// window repaints what the tick changed), and the windows let paint inside a tick as they are
// while it waits on the line. Each tick is timed until the cycle's reads are done and shown.
// Beside it, the independent client of the line sends the same nine commands, as in
// BM_KvxMonitorCycleBesideIndependentClient (kvx_monitor_bench.cpp).
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/mdi_frame.h"
#include "editor/mdi_child.h"
#include "platform/qt/qt_backend.h"
#include "platform/ui/actions.h"
#include "platform/ui/user_input.h"
#include "sim/kvx_plc_sim.h"
#include "sim/sim_link.h"
#include "support/application_probe.h"

#include "bare_client_bench_support.h"
#include "independent_client_bench_support.h"
#include "message_box_bench_support.h"
#include "qt_backend_bench_support.h"
#include "window_bench_support.h"
#include "platform/ui/window_thread.h"

namespace {

const char* const kMonitoredModel = "Jorvan (QXA)";

// What the event loop does between two ticks of the monitor timer.
void RunEventLoop()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// The tick only hands the cycle to the line's thread: the event loop runs, the windows painting,
// until the cycle's reads are done and what they found is shown (nothing on its way any more).
// The loop sleeps until an event comes, and the line's results wake it.
void RunEventLoopUntilTheCycleIsShown()
{
    while (TWorkOnItsWay::Count() > 0 || PostedWorkWaits())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void BM_KvxMonitorOnTheWindowsBesideIndependentClient(benchmark::State& state)
{
    constexpr int kPerRound = 10;
    const int baud = static_cast<int>(state.range(0));
    TKvxRealLine line(baud);
    TSimLink& link = line.link;
    TKvxPlcSim& sim = line.sim;
    const std::string path = link.Folder().File("four");
    TRoundsBesideClient rounds;
    std::vector<std::string> tick;
    if (!WriteFourOperandProgram(link.IniFile(), path, kMonitoredModel)) {
        state.SkipWithError("cannot write the program");
    } else {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "varnolt_bench";
        static char* argv[] = {name, nullptr};
        InstallQtBackend(argc, argv);
        {
            TQuietBoxes boxes;
            TMDIFrame* frame = CreateBenchMainWindow(link.IniFile(), kMonitoredModel);
            frame->SetBounds(0, 0, 1024, 768);
            frame->Show();
            RunEventLoop();
            frame->FormActivate();
            TMDIChild* window =
                frame->OpenLadderFile(path + ".LDR") ? dynamic_cast<TMDIChild*>(frame->LadderWindow(0)) : nullptr;
            RunEventLoop();
            if (!window)
                state.SkipWithError("the program did not open");
            for (auto _ : state) {
                if (!window)
                    break;
                window->OwnAction("OnlineMonitor")->Execute();
                // Monitoring starts or ends once the line has done the command.
                RunPostedWorkUntilNoneOnItsWay();
                if (!frame->IsPortMonitoring(0)) {
                    state.SkipWithError("monitoring did not start");
                    break;
                }
                std::vector<double> round;
                for (int i = 0; i < kPerRound; ++i) {
                    RunEventLoop();
                    const std::size_t frames = sim.Requests().size();
                    const auto start = std::chrono::steady_clock::now();
                    TUserInput::TimerTick(*frame->TimMonitor);
                    RunEventLoopUntilTheCycleIsShown();
                    round.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
                    const auto requests = sim.Requests();
                    tick.assign(requests.begin() + static_cast<long>(frames), requests.end());
                    if (tick.empty()) {
                        state.SkipWithError("the monitor tick read nothing");
                        break;
                    }
                }
                if (tick.empty())
                    break;
                window->OwnAction("OnlineMonitor")->Execute();
                // Monitoring starts or ends once the line has done the command.
                RunPostedWorkUntilNoneOnItsWay();
                if (!rounds.Add(state, link.Far(0).DevicePath(), baud, tick, round))
                    break;
            }
            FreeBenchMainWindow(frame);
            RunEventLoop();
            UninstallBenchEditor();
        }
        UninstallBenchQtBackend();
        TApplicationProbe::ResetState(*Application());
    }
    if (rounds.Empty())
        return;
    state.counters["commands"] = static_cast<double>(tick.size());
    rounds.Report(state);
}

BENCHMARK(BM_KvxMonitorOnTheWindowsBesideIndependentClient)
    ->Arg(9600)
    ->Arg(19200)
    ->Iterations(6)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
