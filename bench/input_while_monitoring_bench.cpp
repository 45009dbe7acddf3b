// How long a click takes to act while the program monitors a Dravon on a line at its real speed
// (every byte at its time), against the same click in edit mode. The click comes through the X
// server at a moment of its own, as a hand's does, whatever the program is doing then: on Online
// in the menu bar (the menu opens) or on a cell of the ladder (the cursor goes there). Median and
// worst of 50 clicks, in milliseconds; the goal is 300 ms ("goal_ratio" is the worst over it). A
// click that has not acted 5 s after it came counts as lost ("lost"), and the next one follows.
// It needs an X server: run it under xvfb-run with QT_QPA_PLATFORM=xcb; elsewhere it says so.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/mdi_frame.h"
#include "editor/mdi_child.h"
#include "elements/basic/element_factory.h"
#include "elements/rung_element.h"
#include "families/plc_factory.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/rung_display.h"
#include "platform/qt/qt_backend.h"
#include "platform/ui/actions.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/user_input.h"
#include "plc/plc.h"
#include "qt/x_server_input.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"
#include "support/application_probe.h"

#include "message_box_bench_support.h"
#include "qt_backend_bench_support.h"
#include "window_bench_support.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kClicks = 50;
constexpr double kGoalMs = 300;
constexpr auto kLostAfter = std::chrono::seconds(5);

enum class TClickOn { MenuBar, LadderCell };

// Rung by rung, contacts to outputs, a move of registers and two timers (a Dravon reads a timer
// in a block, the longest read of monitoring): the reads of a small machine's program, then END.
void PutProgram(CLadder& ladder)
{
    struct TRow {
        int rung, coilType, x;
        std::vector<std::string> operands;
    };
    const TRow rows[] = {
        {0, 1001, 0, {"I0000"}},        {0, 1003, 1, {"Q0000"}},        {1, 1001, 0, {"I0001"}},
        {1, 1003, 1, {"M0000"}},        {2, 1001, 0, {"M0000"}},        {2, 1052, 1, {"", "D0000", "D0010"}},
        {3, 1019, 0, {"T000", "0010"}}, {4, 1019, 0, {"T001", "0020"}}, {5, 1014, 0, {}},
    };
    for (int rung = 1; rung <= 5; ++rung)
        ladder.AppendRung();
    for (const TRow& row : rows) {
        std::unique_ptr<CRungElement> e = MakeRungElement(row.coilType, TWinPoint(row.x, 0));
        for (std::size_t i = 0; i < row.operands.size(); ++i)
            e->SetOperand(static_cast<int>(i), row.operands[i]);
        ladder.SetCurrentRung(static_cast<unsigned short>(row.rung));
        ladder.SetCurrentInPos(TWinPoint(row.x, 0));
        ladder.AddRungElement(std::move(e), false);
    }
    ladder.RecalculateRungStartPixels();
    ladder.SetDirty(false);
}

// The middle of the first cell of a rung, in the ladder image.
QPoint CellMiddle(CLadder& ladder, int rungIndex)
{
    const CRungParameters& p = *ladder.GetLadderParameters();
    const CRung& rung = *ladder.GetRung(static_cast<unsigned short>(rungIndex));
    const int step = p.GetCoilWidth() + p.GetLineWidth();
    const int x = p.GetColumnStep().x - 1 + p.GetLineWidth() + step / 2;
    const int y = static_cast<int>(rung.GetStartPixel()) + OffsetToLadderArea(rung) + p.GetLadderLineHeight() / 2;
    return QPoint(x, y);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_ClickWhileMonitoring(benchmark::State& state, TClickOn on)
{
    const int baud = static_cast<int>(state.range(0));
    const bool monitoring = state.range(1) != 0;
    short port = 0;
    std::string rate, dataBits, parity, stopBits;
    CreatePlcByName("Dravon")->GetPlcDefaultComParameter(port, rate, dataBits, parity, stopBits);
    TSimLink link(1,
                  "[COM1]\r\nBaudRate=" + std::to_string(baud) + "\r\nDataLength=" + dataBits + "\r\nParity=" + parity +
                      "\r\nStopBits=" + stopBits + "\r\n",
                  1.0);
    TNorvetPlcSim sim(link.Far(0));
    sim.SetFamily(TSimFamily::kDravon);
    sim.SetRunning(true);
    sim.SetLineRate(baud);
    sim.SetDeliveredAtTheirTime(true);
    sim.Start();

    static int argc = 1;
    static char name[] = "varnolt_bench";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    InstallQtBackend(argc, argv);
    std::vector<double> latencies;
    int lost = 0;
    std::size_t readsBefore = 0;
    {
        TXServerInput x;
        TQuietBoxes boxes;
        TMDIFrame* frame = CreateBenchMainWindow(link.IniFile(), "Dravon");
        frame->SetBounds(0, 0, 1000, 700);
        frame->Show();
        const auto turn = [] {
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents(QEventLoop::AllEvents);
        };
        turn();
        frame->FormActivate();
        turn();
        auto* window = dynamic_cast<TMDIChild*>(frame->LadderWindow(0));
        auto* main = qobject_cast<QMainWindow*>(TQtBackend::Instance()->WindowOf(frame));
        if (!x.Ready()) {
            state.SkipWithError("needs an X server: run it under xvfb-run with QT_QPA_PLATFORM=xcb");
        } else if (window == nullptr || main == nullptr) {
            state.SkipWithError("no ladder window");
        } else {
            PutProgram(*window->GetLadder());
            window->InvalidateLadder();
            turn();
            if (monitoring)
                window->OwnAction("OnlineMonitor")->Execute();
            // The monitoring reads are under way before the first click.
            readsBefore = sim.Requests().size();
            const auto settle = Clock::now() + std::chrono::seconds(2);
            while (Clock::now() < settle)
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
            readsBefore = sim.Requests().size() - readsBefore;

            // Where the hand clicks, and what it brings about.
            QMenuBar* bar = main->menuBar();
            QAction* online = nullptr;
            for (QAction* action : bar->actions())
                if (action->menu() != nullptr && action->text().remove(QLatin1Char('&')) == QStringLiteral("Online"))
                    online = action;
            QWidget* image = TQtBackend::Instance()->WidgetOf(window->ImgLadder);
            std::atomic<bool> effect {false};
            Clock::time_point effectAt;
            if (online != nullptr)
                QObject::connect(online->menu(), &QMenu::aboutToShow, [&] {
                    effectAt = Clock::now();
                    effect = true;
                });
            const auto own = window->ImgLadder->OnMouseDown;
            window->ImgLadder->OnMouseDown = [&, own](TComponent* sender, TMouseButton b, TShiftState s, int px, int py) {
                own(sender, b, s, px, py);
                effectAt = Clock::now();
                effect = true;
            };
            std::mt19937 hand(20240611);
            std::uniform_int_distribution<int> pause(0, 400);
            const std::uint32_t target = TXServerInput::Window(main);
            for (auto _ : state) {
                for (int i = 0; i < kClicks && online != nullptr && image != nullptr; ++i) {
                    QPoint local, global;
                    if (on == TClickOn::MenuBar) {
                        const QPoint at = bar->actionGeometry(online).center();
                        local = bar->mapTo(main, at);
                        global = bar->mapToGlobal(at);
                    } else {
                        const QPoint at = CellMiddle(*window->GetLadder(), i % 3);
                        local = image->mapTo(main, at);
                        global = image->mapToGlobal(at);
                    }
                    effect = false;
                    std::atomic<bool> sent {false};
                    Clock::time_point sentAt;
                    const int wait = pause(hand);
                    std::thread clicker([&] {
                        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
                        sentAt = Clock::now();
                        x.Click(target, local, global);
                        sent = true;
                    });
                    while (!sent)
                        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
                    clicker.join();
                    const auto bound = sentAt + kLostAfter;
                    while (!effect && Clock::now() < bound)
                        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
                    // (What a click lost before brings about late is not this click's.)
                    if (effect && effectAt >= sentAt)
                        latencies.push_back(std::chrono::duration<double, std::milli>(effectAt - sentAt).count());
                    else
                        ++lost;
                    if (on == TClickOn::MenuBar) {
                        online->menu()->close();
                        while (online->menu()->isVisible())
                            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                    }
                }
            }
            window->ImgLadder->OnMouseDown = own;
            if (monitoring && frame->IsAnyPortMonitoring())
                frame->StopAllMonitoring();
        }
        FreeBenchMainWindow(frame);
        turn();
        // The windows Qt deletes later go while their backend is there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        UninstallBenchEditor();
    }
    UninstallBenchQtBackend();
    TApplicationProbe::ResetState(*Application());
    sim.Stop();
    state.counters["lost"] = lost;
    if (latencies.empty())
        return;
    state.counters["median_ms"] = Median(latencies);
    state.counters["worst_ms"] = *std::max_element(latencies.begin(), latencies.end());
    state.counters["goal_ratio"] = *std::max_element(latencies.begin(), latencies.end()) / kGoalMs;
    state.counters["reads_in_2s"] = static_cast<double>(readsBefore);
}

// Args: the line's rate, and 1 while monitoring (0: edit mode, the line idle).
BENCHMARK_CAPTURE(BM_ClickWhileMonitoring, menu_bar, TClickOn::MenuBar)
    ->Args({9600, 0})->Args({9600, 1})->Args({19200, 1})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ClickWhileMonitoring, ladder_cell, TClickOn::LadderCell)
    ->Args({9600, 0})->Args({9600, 1})->Args({19200, 1})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
