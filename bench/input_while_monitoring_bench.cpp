// How long the user's input takes to act while the program monitors a PLC on a line at its real
// speed (every byte at its time), against the same input in edit mode, for every family. The input
// comes through the X server at a moment of its own, as a hand's does, whatever the program is
// doing then:
// - a click on Online in the menu bar (the menu opens);
// - a click on a cell of the ladder (the cursor goes there);
// - an arrow key in the ladder (the cursor moves; right and left by turns);
// - `s` and `r` by turns on a relay's contact while monitoring (until the contact shows the state
//   written: the write, then the read that brings it back);
// - a digit or Backspace by turns in Point Write's value field (the field shows it);
// - Online, then its Monitor, clicked while monitoring a PLC switched off (until monitoring ends).
// Median and worst of 50 inputs, in milliseconds; the goal is 300 ms ("goal_ratio" is the worst
// over it). An input that has not acted 5 s after it came counts as lost ("lost"), and the next
// one follows. The second argument: 0 edit mode, 1 monitoring, 2 monitoring a PLC switched off
// once the status line says that it does not answer (every input then comes while the line waits
// for it, or between two of its waits; Monitor has the PLC switched on, monitored and switched off
// again before each of its 10 clicks). It needs an X server: run it under xvfb-run with
// QT_QPA_PLATFORM=xcb; elsewhere it says so.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/mdi_frame.h"
#include "app/monitor_dialog_makers.h"
#include "dialogs/online/operand_write.h"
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
#include "platform/ui/application.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "plc/plc.h"
#include "qt/x_server_input.h"
#include "sim/kvx_plc_sim.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"
#include "support/application_probe.h"

#include "independent_client_bench_support.h"
#include "message_box_bench_support.h"
#include "qt_backend_bench_support.h"
#include "window_bench_support.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kInputs = 50;
constexpr double kGoalMs = 300;
constexpr auto kLostAfter = std::chrono::seconds(5);
constexpr std::uint32_t kRight = 0xff53, kLeft = 0xff51, kBackSpace = 0xff08;

enum class TInput { MenuBar, LadderCell, ArrowKey, SetReset, DialogField, MonitorOff };

struct TFamily {
    const char* name;
    const char* model;
    bool kvx;
    TSimFamily family;
    int lumivexType;
    // The operands of the program: a contact and its output, a relay's contact and its output,
    // and (Norvet series) a move of registers and a timer, the longest read of a Dravon.
    const char *input, *output, *relay, *relayOut;
    bool advanced;
};

const TFamily kFamilies[] = {
    {"Norvet", "Norvet", false, TSimFamily::kNorvet, 0, "I0000", "Q0000", "M0000", "M0001", true},
    {"Halvic", "Halvic", false, TSimFamily::kNorvet, 0, "I0000", "Q0000", "M0000", "M0001", true},
    {"Lumivex", "Lumivex", false, TSimFamily::kLumivex, 16, "I0000", "Q0000", "M0000", "M0001", true},
    {"Dravon", "Dravon", false, TSimFamily::kDravon, 0, "I0000", "Q0000", "M0000", "M0001", true},
    {"Kvx", "Jorvan (QXA)", true, TSimFamily::kNorvet, 0, "I0", "Q0", "M17", "M100", false},
};

// The simulated PLC of the family on a line at its speed.
class TFamilyLine {
public:
    TFamilyLine(const TFamily& family, int baud)
    {
        if (family.kvx) {
            kvx_ = std::make_unique<TKvxRealLine>(baud);
            kvx_->sim.SetRunning(true);
            return;
        }
        short port = 0;
        std::string rate, dataBits, parity, stopBits;
        CreatePlcByName(family.model)->GetPlcDefaultComParameter(port, rate, dataBits, parity, stopBits);
        link_ = std::make_unique<TSimLink>(1,
                                           "[COM1]\r\nBaudRate=" + std::to_string(baud) + "\r\nDataLength=" + dataBits +
                                               "\r\nParity=" + parity + "\r\nStopBits=" + stopBits + "\r\n",
                                           1.0);
        sim_ = std::make_unique<TNorvetPlcSim>(link_->Far(0));
        if (family.family != TSimFamily::kNorvet)
            sim_->SetFamily(family.family, family.lumivexType);
        sim_->SetRunning(true);
        sim_->SetLineRate(baud);
        sim_->SetDeliveredAtTheirTime(true);
        sim_->Start();
    }
    ~TFamilyLine()
    {
        if (sim_)
            sim_->Stop();
    }
    TFamilyLine(const TFamilyLine&) = delete;
    TFamilyLine& operator=(const TFamilyLine&) = delete;

    TSimLink& Link() { return kvx_ ? kvx_->link : *link_; }
    std::size_t Requests() const { return kvx_ ? kvx_->sim.Requests().size() : sim_->Requests().size(); }
    // The PLC switched off (it answers nothing), and on again.
    void SwitchOff()
    {
        if (off_)
            return;
        off_ = true;
        if (kvx_)
            kvx_->sim.Stop();
        else
            sim_->Stop();
    }
    void SwitchOn()
    {
        if (!off_)
            return;
        off_ = false;
        if (kvx_)
            kvx_->sim.Start();
        else
            sim_->Start();
    }

private:
    std::unique_ptr<TKvxRealLine> kvx_;
    std::unique_ptr<TSimLink> link_;
    std::unique_ptr<TNorvetPlcSim> sim_;
    bool off_ = false;
};

void PutProgram(CLadder& ladder, const TFamily& family)
{
    struct TRow {
        int rung, coilType, x;
        std::vector<std::string> operands;
    };
    std::vector<TRow> rows = {
        {0, 1001, 0, {family.input}}, {0, 1003, 1, {family.output}}, {1, 1001, 0, {family.relay}},
        {1, 1003, 1, {family.relayOut}},
    };
    if (family.advanced) {
        rows.push_back({2, 1001, 0, {family.relay}});
        rows.push_back({2, 1052, 1, {"", "D0000", "D0010"}});
        rows.push_back({3, 1019, 0, {"T000", "0010"}});
        rows.push_back({4, 1019, 0, {"T001", "0020"}});
    }
    const int rungs = family.advanced ? 6 : 3;
    for (int rung = 1; rung < rungs; ++rung)
        ladder.AppendRung();
    rows.push_back({rungs - 1, 1014, 0, {}});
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

void Turn()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TurnFor(std::chrono::milliseconds span)
{
    const auto until = Clock::now() + span;
    while (Clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
}

// One input of the hand: what is done before it, what it sends, and whether the program has done
// what it asks.
struct THand {
    std::function<void(int i)> prepare;
    std::function<void(int i)> send;
    std::function<bool(int i)> acted;
};

// Whether the main window's status line says that the PLC does not answer.
bool SaysItDoesNotAnswer(TMDIFrame& frame)
{
    return frame.StatusBar->SimpleText().find("does not answer") != std::string::npos;
}

void BM_InputWhileMonitoring(benchmark::State& state, const TFamily& family, TInput input)
{
    const int baud = static_cast<int>(state.range(0));
    const bool monitoring = state.range(1) != 0;
    const bool switchedOff = state.range(1) == 2;
    TFamilyLine line(family, baud);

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
        TMDIFrame* frame = CreateBenchMainWindow(line.Link().IniFile(), family.model);
        frame->SetBounds(0, 0, 1000, 700);
        frame->Show();
        Turn();
        frame->FormActivate();
        Turn();
        auto* window = dynamic_cast<TMDIChild*>(frame->LadderWindow(0));
        auto* main = qobject_cast<QMainWindow*>(TQtBackend::Instance()->WindowOf(frame));
        if (!x.Ready()) {
            state.SkipWithError("needs an X server: run it under xvfb-run with QT_QPA_PLATFORM=xcb");
        } else if (window == nullptr || main == nullptr) {
            state.SkipWithError("no ladder window");
        } else {
            CLadder& ladder = *window->GetLadder();
            PutProgram(ladder, family);
            window->SetCursorPosition(1, true, TWinPoint(0, 0));
            window->InvalidateLadder();
            Turn();
            if (monitoring)
                window->OwnAction("OnlineMonitor")->Execute();
            // What the hand acts on, and when the program has done it: the effects are looked at
            // after every action and tick of the program (its idle moment) and as the ladder is
            // painted, the menu as it opens, the click as the ladder takes it.
            std::atomic<bool> effect {false};
            Clock::time_point effectAt;
            std::function<bool()> effectHolds;
            const auto seen = [&] {
                if (!effect && effectHolds && effectHolds()) {
                    effectAt = Clock::now();
                    effect = true;
                }
            };
            // A value shows when the ladder is painted with it.
            const auto ownPaint = window->ImgLadder->OnPaint;
            window->ImgLadder->OnPaint = [&, ownPaint](TComponent* sender) {
                if (ownPaint)
                    ownPaint(sender);
                seen();
            };
            const auto ownIdle = Application()->OnIdle;
            Application()->OnIdle = [&, ownIdle] {
                if (ownIdle)
                    ownIdle();
                seen();
            };
            QMenuBar* bar = main->menuBar();
            QAction* online = nullptr;
            for (QAction* action : bar->actions())
                if (action->menu() != nullptr && action->text().remove(QLatin1Char('&')) == QStringLiteral("Online"))
                    online = action;
            QWidget* image = TQtBackend::Instance()->WidgetOf(window->ImgLadder);
            const std::uint32_t target = TXServerInput::Window(main);
            THand hand;
            QMetaObject::Connection menuShown;
            const auto ownMouseDown = window->ImgLadder->OnMouseDown;
            TOperandWrite* write = nullptr;
            switch (input) {
            case TInput::MenuBar:
                if (online != nullptr)
                    menuShown = QObject::connect(online->menu(), &QMenu::aboutToShow, [&] {
                        effectAt = Clock::now();
                        effect = true;
                    });
                hand.send = [&](int) {
                    const QPoint at = bar->actionGeometry(online).center();
                    x.Click(target, bar->mapTo(main, at), bar->mapToGlobal(at));
                };
                hand.acted = [&](int) {
                    if (online->menu()->isVisible()) {
                        online->menu()->close();
                        while (online->menu()->isVisible())
                            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                    }
                    return true;
                };
                break;
            case TInput::LadderCell:
                window->ImgLadder->OnMouseDown = [&, ownMouseDown](TComponent* sender, TMouseButton b, TShiftState s,
                                                                   int px, int py) {
                    ownMouseDown(sender, b, s, px, py);
                    effectAt = Clock::now();
                    effect = true;
                };
                hand.send = [&](int i) {
                    const QPoint at = CellMiddle(ladder, i % 3);
                    x.Click(target, image->mapTo(main, at), image->mapToGlobal(at));
                };
                break;
            case TInput::ArrowKey:
                hand.send = [&](int i) {
                    const TWinPoint before = ladder.GetCurrentInPos();
                    effectHolds = [&ladder, before] { return ladder.GetCurrentInPos().x != before.x; };
                    x.Key(target, i % 2 == 0 ? kRight : kLeft, false);
                };
                break;
            case TInput::SetReset:
                hand.send = [&](int i) {
                    // The relay's contact on the cursor shows the state written.
                    const bool set = i % 2 == 0;
                    effectHolds = [&ladder, set] {
                        const CRung* rung = ladder.GetRung(1);
                        const CRungElement* contact = rung ? rung->FindElementCovering(TWinPoint(0, 0)) : nullptr;
                        return contact != nullptr && (contact->GetCurrentValue(0) != 0) == set;
                    };
                    x.Key(target, set ? 's' : 'r', false);
                };
                break;
            case TInput::MonitorOff: {
                // The PLC on and monitored, then switched off: Online, then Monitor. The menu bar of a
                // program that monitors is its own: its Online is looked up each time.
                struct TMonitorItem {
                    QMenu* menu = nullptr;
                    QPoint local, global;
                };
                auto item = std::make_shared<TMonitorItem>();
                hand.prepare = [&, item](int) {
                    if (!frame->IsAnyPortMonitoring()) {
                        line.SwitchOn();
                        window->OwnAction("OnlineMonitor")->Execute();
                        TurnFor(std::chrono::milliseconds(500));
                    }
                    line.SwitchOff();
                    const auto bound = Clock::now() + std::chrono::seconds(30);
                    while (!SaysItDoesNotAnswer(*frame) && Clock::now() < bound)
                        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
                    QObject::disconnect(menuShown);
                    item->menu = nullptr;
                    for (QAction* action : bar->actions())
                        if (action->menu() != nullptr && action->text().remove(QLatin1Char('&')) == QStringLiteral("Online")) {
                            item->menu = action->menu();
                            item->local = bar->mapTo(main, bar->actionGeometry(action).center());
                            item->global = bar->mapToGlobal(bar->actionGeometry(action).center());
                        }
                    if (item->menu == nullptr)
                        return;
                    QMenu* menu = item->menu;
                    menuShown = QObject::connect(menu, &QMenu::aboutToShow, [menu, &x] {
                        // Its items are laid out once it shows: the click on Monitor goes then.
                        QTimer::singleShot(0, menu, [menu, &x] {
                            for (QAction* entry : menu->actions())
                                if (entry->objectName() == QStringLiteral("MenuMonitor")) {
                                    const QPoint at = menu->actionGeometry(entry).center();
                                    x.Click(TXServerInput::Window(menu), at, menu->mapToGlobal(at));
                                }
                        });
                    });
                };
                hand.send = [&, item](int) {
                    effectHolds = [frame] { return !frame->IsAnyPortMonitoring(); };
                    x.Click(target, item->local, item->global);
                };
                break;
            }
            case TInput::DialogField: {
                InstallMonitorDialogs();
                frame->Find<TAction>("OnlineWriteOperand")->Execute();
                for (int i = 0; i < frame->ComponentCount() && write == nullptr; ++i)
                    write = dynamic_cast<TOperandWrite*>(frame->Components(i));
                if (write != nullptr) {
                    TUserInput::Retype(*write->TxtWordOperand[0], "D0010");
                    TUserInput::Key(*write, VK_RETURN);
                    TUserInput::Focus(*write->TxtWordNewValue[0]);
                    QWidget* box = TQtBackend::Instance()->WindowOf(write);
                    box->activateWindow();
                    TurnFor(std::chrono::milliseconds(300));
                    const std::uint32_t boxWindow = TXServerInput::Window(box);
                    hand.send = [&, boxWindow](int i) {
                        const std::string before = write->TxtWordNewValue[0]->Text();
                        effectHolds = [write, before] { return write->TxtWordNewValue[0]->Text() != before; };
                        x.Key(boxWindow, i % 2 == 0 ? '1' : kBackSpace, false);
                    };
                }
                break;
            }
            }
            // The monitoring reads are under way before the first input.
            readsBefore = line.Requests();
            TurnFor(std::chrono::seconds(2));
            readsBefore = line.Requests() - readsBefore;
            if (switchedOff && input != TInput::MonitorOff) {
                line.SwitchOff();
                const auto bound = Clock::now() + std::chrono::seconds(30);
                while (!SaysItDoesNotAnswer(*frame) && Clock::now() < bound)
                    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
            }
            const int inputs = input == TInput::MonitorOff ? 10 : kInputs;

            std::mt19937 moments(20240611);
            std::uniform_int_distribution<int> pause(0, 250);
            for (auto _ : state) {
                for (int i = 0; i < inputs && hand.send; ++i) {
                    if (hand.prepare)
                        hand.prepare(i);
                    effect = false;
                    effectHolds = nullptr;
                    std::atomic<bool> sent {false};
                    Clock::time_point sentAt;
                    const int wait = pause(moments);
                    std::thread sender([&] {
                        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
                        sentAt = Clock::now();
                        hand.send(i);
                        sent = true;
                    });
                    while (!sent)
                        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
                    sender.join();
                    const auto bound = sentAt + kLostAfter;
                    while (!effect && Clock::now() < bound) {
                        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
                        seen();
                    }
                    // (What an input lost before brings about late is not this input's.)
                    if (effect && effectAt >= sentAt)
                        latencies.push_back(std::chrono::duration<double, std::milli>(effectAt - sentAt).count());
                    else
                        ++lost;
                    if (hand.acted)
                        hand.acted(i);
                }
            }
            QObject::disconnect(menuShown);
            window->ImgLadder->OnMouseDown = ownMouseDown;
            Application()->OnIdle = ownIdle;
            window->ImgLadder->OnPaint = ownPaint;
            if (monitoring && frame->IsAnyPortMonitoring())
                frame->StopAllMonitoring();
        }
        FreeBenchMainWindow(frame);
        Turn();
        // The windows Qt deletes later go while their backend is there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        UninstallBenchEditor();
    }
    UninstallBenchQtBackend();
    TApplicationProbe::ResetState(*Application());
    state.counters["lost"] = lost;
    if (latencies.empty())
        return;
    state.counters["median_ms"] = Median(latencies);
    state.counters["worst_ms"] = *std::max_element(latencies.begin(), latencies.end());
    state.counters["goal_ratio"] = *std::max_element(latencies.begin(), latencies.end()) / kGoalMs;
    state.counters["reads_in_2s"] = static_cast<double>(readsBefore);
}

// Every family and input at 9600 and 19200 baud while monitoring, and in edit mode (the line idle)
// at 9600; `s`/`r` only while monitoring.
const int kRegistered = [] {
    const struct {
        TInput input;
        const char* name;
    } inputs[] = {
        {TInput::MenuBar, "menu_bar"},     {TInput::LadderCell, "ladder_cell"}, {TInput::ArrowKey, "arrow_key"},
        {TInput::SetReset, "set_reset"}, {TInput::DialogField, "dialog_field"}, {TInput::MonitorOff, "monitor_off"},
    };
    for (const TFamily& family : kFamilies)
        for (const auto& in : inputs) {
            auto* b = benchmark::RegisterBenchmark(
                (std::string("BM_InputWhileMonitoring/") + family.name + "/" + in.name).c_str(),
                [&family, input = in.input](benchmark::State& state) { BM_InputWhileMonitoring(state, family, input); });
            if (in.input == TInput::MonitorOff) {
                b->Args({9600, 2})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
                continue;
            }
            if (in.input != TInput::SetReset)
                b->Args({9600, 0});
            b->Args({9600, 1})->Args({19200, 1});
            // While the PLC does not answer: every input comes while the line waits for it.
            if (in.input != TInput::SetReset)
                b->Args({9600, 2});
            b->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
        }
    return 0;
}();

} // namespace
