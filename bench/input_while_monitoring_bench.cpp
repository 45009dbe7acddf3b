// How long the user's input takes to show while the program monitors a PLC on a line at its real
// speed (every byte at its time), against the same input in edit mode, for every family. The input
// goes through the X server as a keyboard's and a mouse's do (the server's test extension: a click
// goes to the window under the pointer through the window manager, a key to the window that has
// the keyboard), at a moment of its own, whatever the program is doing then; it has acted when the
// pixels of the screen where it shows have changed:
// - a click on Online in the menu bar (the menu shows under it);
// - a click on a cell of the ladder (the cursor shows there);
// - an arrow key in the ladder (the cursor shows in the next cell; right and left by turns);
// - `s` and `r` by turns on a relay's contact while monitoring (the contact shows the state
//   written: the write, then the read that brings it back);
// - a digit or Backspace by turns in Point Write's value field (the field shows it);
// - a click on Point Write's display type (its list shows under it);
// - Online, then its Monitor, clicked while monitoring a PLC switched off (until monitoring ends:
//   timed to the program's state, not to pixels).
// Median and worst of 50 inputs (10 for Monitor), in milliseconds; the goals are 300 ms for the
// median and 500 ms for the worst ("median_goal_ratio", "worst_goal_ratio"). An input that has not
// shown 5 s after it came counts as lost ("lost"), and the next one follows. No click goes to the
// cell the last click went to, in this run or the one before (the desktop would take it for a double
// click, which opens the rung's comment); a modal window that no input opens fails the run with its
// name rather than holding it for ever. The second argument:
// 0 edit mode, 1 monitoring, 2 monitoring a PLC switched off once the status line says that it does
// not answer (every input then comes while the line waits for it, or between two of its waits;
// Monitor has the PLC switched on, monitored and switched off again before each of its clicks),
// 3 during a download.
//
// During a download: Online > Download opens the download dialog over the ladder window, and
// Download is clicked in it. The dialog is modal for the whole transfer (the stop before, the
// program, the start after) and disables its controls meanwhile but the device number, which is
// read-only; once a job of the transfer has waited on the line for a moment, the window that
// shows the wait ("Communicating with the PLC") comes over it, modal too, and has the keyboard:
// its Cancel (Escape, Enter, a click) ends the transfer, so it is no input to give over and over.
// So the inputs a user can give during a download, and what is timed of them, are these:
// - Online in the menu bar, or a cell of the ladder behind the dialogs, clicked: the modal state
//   refuses them; nothing shows, so they are timed until the window thread took them (the X event
//   handled), and each must have left the menu closed and the cell as it was ("not_refused"
//   counts those that did not);
// - the arrow keys, Left and Right by turns, to the window that has the keyboard, where they move
//   nothing: timed until taken, as the refused clicks;
// - Cancel of the wait window pressed and let go off it, as a user who thinks better of it (in
//   place of a field: the dialogs hold none that takes input then): it shows pressed.
// The inputs come at their moments from Download until the program is 90% sent, Cancel's only
// while the wait window is up; one whose download ended (or whose wait window went) before it
// showed is given again ("void" counts them). The program has 400 rungs more, so that a download
// takes a few seconds at 9600 baud; "downloads" counts those made, "downloads_failed" those that
// did not end with the PLC started (the label says why).
// It needs an X server: run it under xvfb-run with QT_QPA_PLATFORM=xcb (it starts openbox there
// when it is installed); elsewhere it says so.
#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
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
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/mdi_frame.h"
#include "app/monitor_dialog_makers.h"
#include "dialogs/online/link_wait.h"
#include "dialogs/online/operand_write.h"
#include "dialogs/online/program_download.h"
#include "editor/mdi_child.h"
#include "elements/basic/element_factory.h"
#include "elements/rung_element.h"
#include "families/plc_factory.h"
#include "families/tesrin/tesrin.h"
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
#include "qt/window_manager.h"
#include "qt/x_server_input.h"
#include "sim/kvx_plc_sim.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"
#include "support/application_probe.h"

#include "independent_client_bench_support.h"
#include "message_box_bench_support.h"
#include "program_bench_support.h"
#include "qt_backend_bench_support.h"
#include "window_bench_support.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kInputs = 50;
constexpr double kMedianGoalMs = 300, kWorstGoalMs = 500;
constexpr auto kLostAfter = std::chrono::seconds(5);
// Rungs added to the program for a download, so that it lasts for many inputs.
constexpr int kDownloadRungs = 400;
constexpr std::uint32_t kRight = 0xff53, kLeft = 0xff51, kBackSpace = 0xff08;

enum class TInput { MenuBar, LadderCell, ArrowKey, SetReset, DialogField, List, MonitorOff };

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
    // (The family's name chooses the Lumivex-24: the PLC on the line is one, or it refuses a download.)
    {"Lumivex", "Lumivex", false, TSimFamily::kLumivex, CTesrin::Lumivex24, "I0000", "Q0000", "M0000", "M0001", true},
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

// The program, with `more` rungs of a contact and an output before its end; one to download
// (`more` > 0) has the relay's contact before its timers, as its conversion wants.
void PutProgram(CLadder& ladder, const TFamily& family, int more = 0)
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
        const int timerColumn = more > 0 ? 1 : 0;
        rows.push_back({3, 1019, timerColumn, {"T000", "0010"}});
        rows.push_back({4, 1019, timerColumn, {"T001", "0020"}});
        if (more > 0) {
            rows.push_back({3, 1001, 0, {family.relay}});
            rows.push_back({4, 1001, 0, {family.relay}});
        }
    }
    const int first = family.advanced ? 5 : 2;
    for (int rung = first; rung < first + more; ++rung) {
        rows.push_back({rung, 1001, 0, {family.input}});
        rows.push_back({rung, 1003, 1, {family.output}});
    }
    const int rungs = first + more + 1;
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

// Where a control of the program lies on the screen.
QRect OnScreen(QWidget* w, QRect local)
{
    return QRect(w->mapToGlobal(local.topLeft()), local.size());
}

// The middle of the first cells of a rung, in the ladder image, and the cell at a column.
QRect Cell(CLadder& ladder, int rungIndex, int column)
{
    const CRungParameters& p = *ladder.GetLadderParameters();
    const int step = p.GetCoilWidth() + p.GetLineWidth();
    const QPoint middle = CellMiddle(ladder, rungIndex);
    return QRect(middle.x() - step / 2 + column * step, middle.y() - p.GetLadderLineHeight() / 2, step,
                 p.GetLadderLineHeight());
}

// Where the benchmark clicked last on the screen, over all its runs in this process: the desktop takes
// a second click there within its double-click time for a double click, however long the keys
// between took, and one on the ladder may open an editor (the rung's comment, a modal window). No
// cell is clicked where the last click went.
class TLastClick {
public:
    void Note(QPoint global)
    {
        const std::lock_guard lock(mutex_);
        at_ = global;
    }
    bool Was(QPoint global)
    {
        const std::lock_guard lock(mutex_);
        return at_ && *at_ == global;
    }

private:
    std::mutex mutex_;
    std::optional<QPoint> at_;
};

TLastClick& LastClick()
{
    static TLastClick last;
    return last;
}

void Click(TXServerInput& x, QPoint global)
{
    LastClick().Note(global);
    x.ClickOnScreen(global);
}

void Press(TXServerInput& x, QPoint global)
{
    LastClick().Note(global);
    x.PressOnScreen(global);
}

// A modal window that none of the inputs opens (a double click taken for one on a cell opens the
// rung's comment) would hold the run for ever: once one has been up for as long as an input may
// take to show, it is closed as Cancel closes it and named, and the run fails with its name. The
// download's dialog and the window that shows a wait on the line are the run's own.
class TUnexpectedModal {
public:
    TUnexpectedModal()
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
        timer_.start();
    }
    // The class of the window that came, empty while none did.
    const std::string& Came() const { return came_; }

private:
    void Look()
    {
        TForm* modal = Application()->ModalForm();
        if (modal == nullptr || dynamic_cast<TProgramDownload*>(modal) != nullptr ||
            dynamic_cast<TLinkWait*>(modal) != nullptr) {
            seen_ = nullptr;
            return;
        }
        if (modal != seen_) {
            seen_ = modal;
            since_ = Clock::now();
            return;
        }
        if (Clock::now() < since_ + kLostAfter)
            return;
        if (came_.empty())
            came_ = modal->ClassName();
        seen_ = nullptr;
        modal->SetModalResult(mrCancel);
        modal->CheckModalEnd();
    }

    QTimer timer_;
    TForm* seen_ = nullptr;
    Clock::time_point since_;
    std::string came_;
};

// One input of the hand: what is done before it, what it sends (on a thread of its own, through
// the server), where on the screen it shows it has acted (or, where no pixels tell, the program's
// state that does), and what puts things back for the next one.
struct THand {
    std::function<void(int i)> prepare;
    std::function<void(int i)> send;
    std::function<QRect(int i)> shows;
    std::function<bool()> acted;
    std::function<void(int i)> after;
    // Refused by the program: timed until it took the input, and `shows` must not change.
    bool refused = false;
    // Given only while the window that shows a wait on the line is up.
    bool inWaitWindow = false;
};

// Whether the main window's status line says that the PLC does not answer.
bool SaysItDoesNotAnswer(TMDIFrame& frame)
{
    return frame.StatusBar->SimpleText().find("does not answer") != std::string::npos;
}

// The windows' events turned until `done` holds or the bound passes.
bool TurnUntil(const std::function<bool()>& done, std::chrono::milliseconds bound = std::chrono::seconds(5))
{
    const auto until = Clock::now() + bound;
    while (!done() && Clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    return done();
}

void BM_InputWhileMonitoring(benchmark::State& state, const TFamily& family, TInput input)
{
    const int baud = static_cast<int>(state.range(0));
    const bool monitoring = state.range(1) == 1 || state.range(1) == 2;
    const bool switchedOff = state.range(1) == 2;
    const bool downloading = state.range(1) == 3;
    TFamilyLine line(family, baud);

    static int argc = 1;
    static char name[] = "varnolt_bench";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    InstallQtBackend(argc, argv);
    RunUnderWindowManager();
    // Nothing on the screen changes but what the input brings about: no blinking caret, no tips.
    QApplication::setCursorFlashTime(0);
    std::vector<double> latencies;
    int lost = 0, notRefused = 0, voided = 0, downloads = 0, downloadsFailed = 0;
    std::string failure;   // what the last failed download said
    std::size_t readsBefore = 0;
    {
        TXServerInput x;
        TQuietBoxes boxes;
        TUnexpectedModal unexpected;
        TMDIFrame* frame = CreateBenchMainWindow(line.Link().IniFile(), family.model);
        frame->SetBounds(0, 0, 1000, 700);
        frame->Show();
        Turn();
        frame->FormActivate();
        Turn();
        Application()->SetShowHint(false);
        auto* window = dynamic_cast<TMDIChild*>(frame->LadderWindow(0));
        auto* main = qobject_cast<QMainWindow*>(TQtBackend::Instance()->WindowOf(frame));
        if (!x.Typing()) {
            state.SkipWithError("needs an X server with its test extension: run it under xvfb-run with QT_QPA_PLATFORM=xcb");
        } else if (window == nullptr || main == nullptr) {
            state.SkipWithError("no ladder window");
        } else {
            CLadder& ladder = *window->GetLadder();
            PutProgram(ladder, family, downloading ? kDownloadRungs : 0);
            // A program with a folder of its own, where the download's conversion writes its code.
            if (downloading)
                ladder.SetFilename(line.Link().Folder().File("plant") + ".LDR");
            window->SetCursorPosition(1, true, TWinPoint(0, 0));
            window->InvalidateLadder();
            Turn();
            if (monitoring)
                window->OwnAction("OnlineMonitor")->Execute();
            QWidget* image = TQtBackend::Instance()->WidgetOf(window->ImgLadder);
            // The keyboard in the ladder: a click into it first, once the main window is the
            // active one.
            main->activateWindow();
            TurnUntil([&] { return main->isActiveWindow(); });
            // (Where the last click went, another cell first.)
            const QPoint cursorCell = image->mapToGlobal(CellMiddle(ladder, 1));
            if (LastClick().Was(cursorCell))
                Click(x, image->mapToGlobal(CellMiddle(ladder, 0)));
            Click(x, cursorCell);
            TurnUntil([&] { return image->hasFocus(); });
            // Monitoring's view settles after the command (the ladder moves on the screen): a click
            // aimed before that lands on another rung, as a hand's would, and is given again where
            // the cell shows now, once it can be no double click.
            for (int again = 0; again < 3 && (ladder.GetCurrentRungIndex() != 1 || ladder.GetCurrentInPos().x != 0);
                 ++again) {
                TurnFor(std::chrono::milliseconds(QApplication::doubleClickInterval() + 50));
                Click(x, image->mapToGlobal(CellMiddle(ladder, 1)));
                TurnUntil([&] { return ladder.GetCurrentRungIndex() == 1 && ladder.GetCurrentInPos().x == 0; });
            }
            QMenuBar* bar = main->menuBar();
            QAction* online = nullptr;
            for (QAction* action : bar->actions())
                if (action->menu() != nullptr && action->text().remove(QLatin1Char('&')) == QStringLiteral("Online"))
                    online = action;
            // A menu or list opened is closed with Escape, and the next input waits until the
            // screen shows what it showed before.
            std::vector<std::uint8_t> shownBefore;
            QRect region;
            const auto closeWithEscape = [&](const std::function<bool()>& closed) {
                x.TypeKey(TXServerInput::kEscape);
                TurnUntil([&] { return closed() && x.Pixels(region) == shownBefore; });
            };
            TOperandWrite* write = nullptr;
            const auto pointWrite = [&]() -> TOperandWrite* {
                InstallMonitorDialogs();
                frame->Find<TAction>("OnlineWriteOperand")->Execute();
                for (int i = 0; i < frame->ComponentCount() && write == nullptr; ++i)
                    write = dynamic_cast<TOperandWrite*>(frame->Components(i));
                if (write == nullptr)
                    return nullptr;
                TUserInput::Retype(*write->TxtWordOperand[0], "D0010");
                TUserInput::Key(*write, VK_RETURN);
                TUserInput::Focus(*write->TxtWordNewValue[0]);
                QWidget* box = TQtBackend::Instance()->WindowOf(write);
                box->activateWindow();
                TurnUntil([&] { return box->isActiveWindow(); });
                TurnFor(std::chrono::milliseconds(300));
                return write;
            };
            // During a download: its dialog while it is up, and the Cancel of the window that shows
            // the wait on the line while that is up.
            TProgramDownload* download = nullptr;
            QWidget* cancel = nullptr;
            const auto waitWindow = []() -> TLinkWait* {
                for (TForm* form : Application()->Forms())
                    if (auto* wait = dynamic_cast<TLinkWait*>(form); wait != nullptr && wait->Visible())
                        return wait;
                return nullptr;
            };
            // The cell a click on the ladder goes to, chosen before it is given.
            int cellRung = 0;
            QPoint cellAt;
            THand hand;
            hand.refused = downloading && input != TInput::DialogField;
            hand.inWaitWindow = downloading && input == TInput::DialogField;
            switch (input) {
            case TInput::MenuBar:
                if (online == nullptr)
                    break;
                hand.shows = [&](int) {
                    const QRect item = bar->actionGeometry(online);
                    return OnScreen(bar, QRect(item.left() + 4, item.bottom() + 4, 80, 30));
                };
                hand.send = [&](int) { Click(x, bar->mapToGlobal(bar->actionGeometry(online).center())); };
                hand.after = [&](int) {
                    // (During a download Escape would cancel it: the menu is closed only if it came.)
                    if (!downloading || online->menu()->isVisible())
                        closeWithEscape([&] { return !online->menu()->isVisible(); });
                };
                break;
            case TInput::LadderCell:
                // The first cell of the rungs by turns (behind the download's dialog, of rungs other
                // than the cursor's), never the one clicked last.
                hand.prepare = [&](int i) {
                    const int rungs = downloading ? 2 : 3;
                    for (int k = 0; k < rungs; ++k) {
                        cellRung = (i + k) % rungs * (downloading ? 2 : 1);
                        cellAt = image->mapToGlobal(CellMiddle(ladder, cellRung));
                        if (!LastClick().Was(cellAt))
                            break;
                    }
                };
                hand.shows = [&](int) { return OnScreen(image, Cell(ladder, cellRung, 0)); };
                hand.send = [&](int) { Click(x, cellAt); };
                break;
            case TInput::ArrowKey:
                if (downloading) {
                    // To the window that has the keyboard, where they move nothing.
                    hand.shows = [](int) { return QRect(); };
                    hand.send = [&](int i) { x.TypeKey(i % 2 == 0 ? kLeft : kRight); };
                    break;
                }
                hand.shows = [&](int) { return OnScreen(image, Cell(ladder, 1, 0).united(Cell(ladder, 1, 1))); };
                hand.send = [&](int i) { x.TypeKey(i % 2 == 0 ? kRight : kLeft); };
                break;
            case TInput::SetReset:
                hand.shows = [&](int) { return OnScreen(image, Cell(ladder, 1, 0)); };
                hand.send = [&](int i) { x.TypeKey(i % 2 == 0 ? 's' : 'r'); };
                break;
            case TInput::DialogField:
                if (downloading) {
                    // Cancel pressed (it shows pressed), and let go off it.
                    hand.shows = [&](int) { return OnScreen(cancel, cancel->rect()); };
                    hand.send = [&](int) { Press(x, cancel->mapToGlobal(cancel->rect().center())); };
                    hand.after = [&](int) {
                        x.ReleaseOnScreen(cancel->mapToGlobal(QPoint(cancel->width() / 2, -40)));
                        TurnUntil([&] { return x.Pixels(region) == shownBefore || waitWindow() == nullptr; },
                                  std::chrono::seconds(1));
                    };
                    break;
                }
                if (pointWrite() == nullptr)
                    break;
                hand.shows = [&](int) {
                    QWidget* field = TQtBackend::Instance()->WidgetOf(write->TxtWordNewValue[0]);
                    return OnScreen(field, field->rect());
                };
                hand.send = [&](int i) { x.TypeKey(i % 2 == 0 ? '1' : kBackSpace); };
                break;
            case TInput::List: {
                if (pointWrite() == nullptr)
                    break;
                auto* combo = qobject_cast<QComboBox*>(TQtBackend::Instance()->WidgetOf(write->CboOpeType[0]));
                if (combo == nullptr)
                    break;
                hand.shows = [combo](int) { return OnScreen(combo, QRect(0, combo->height() + 4, combo->width(), 30)); };
                hand.send = [&, combo](int) { Click(x, combo->mapToGlobal(combo->rect().center())); };
                hand.after = [&, combo](int) { closeWithEscape([combo] { return !combo->view()->isVisible(); }); };
                break;
            }
            case TInput::MonitorOff: {
                // The PLC on and monitored, then switched off: Online, then Monitor, clicked as soon
                // as the menu shows. The menu bar of a program that monitors is its own: its Online
                // is looked up each time.
                struct TMonitorItem {
                    QMenu* menu = nullptr;
                    QPoint global;
                    QMetaObject::Connection shown;
                };
                auto item = std::make_shared<TMonitorItem>();
                hand.prepare = [&, item](int) {
                    if (!frame->IsAnyPortMonitoring()) {
                        line.SwitchOn();
                        window->OwnAction("OnlineMonitor")->Execute();
                        TurnFor(std::chrono::milliseconds(500));
                    }
                    line.SwitchOff();
                    TurnUntil([&] { return SaysItDoesNotAnswer(*frame); }, std::chrono::seconds(30));
                    QObject::disconnect(item->shown);
                    item->menu = nullptr;
                    for (QAction* action : bar->actions())
                        if (action->menu() != nullptr && action->text().remove(QLatin1Char('&')) == QStringLiteral("Online")) {
                            item->menu = action->menu();
                            item->global = bar->mapToGlobal(bar->actionGeometry(action).center());
                        }
                    if (item->menu == nullptr)
                        return;
                    QMenu* menu = item->menu;
                    item->shown = QObject::connect(menu, &QMenu::aboutToShow, [menu, &x] {
                        // Its items are laid out once it shows: the click on Monitor goes then.
                        QTimer::singleShot(0, menu, [menu, &x] {
                            for (QAction* entry : menu->actions())
                                if (entry->objectName() == QStringLiteral("MenuMonitor"))
                                    Click(x, menu->mapToGlobal(menu->actionGeometry(entry).center()));
                        });
                    });
                };
                hand.acted = [frame] { return !frame->IsAnyPortMonitoring(); };
                hand.send = [item, &x](int) { Click(x, item->global); };
                break;
            }
            }
            // The monitoring reads are under way before the first input.
            readsBefore = line.Requests();
            TurnFor(std::chrono::seconds(2));
            readsBefore = line.Requests() - readsBefore;
            if (switchedOff && input != TInput::MonitorOff) {
                line.SwitchOff();
                TurnUntil([&] { return SaysItDoesNotAnswer(*frame); }, std::chrono::seconds(30));
            }
            const int inputs = input == TInput::MonitorOff ? 10 : kInputs;

            std::mt19937 moments(20240611);
            std::uniform_int_distribution<int> pause(0, 250);
            // The download under way, as its dialog shows it. An input counts only if it showed
            // (or was taken) before the download ended and, one to the wait window, before that
            // window went.
            const auto transferring = [&] { return download != nullptr && !download->CmdOk->Enabled(); };
            // One input given and watched: false when it does not count.
            const auto give = [&](int i) {
                if (hand.prepare)
                    hand.prepare(i);
                region = hand.shows ? hand.shows(i) : QRect();
                shownBefore = hand.shows ? x.Pixels(region) : std::vector<std::uint8_t>();
                const int takenBefore = x.Taken();
                std::atomic<bool> done {false}, sent {false}, shown {false};
                Clock::time_point sentAt, shownAt;
                bool interrupted = false;
                Clock::time_point interruptedAt;
                const int wait = pause(moments);
                // The hand sends the input at its moment and watches the screen (or waits for the
                // program's state, which the window thread watches, or for the program to take it).
                std::thread hand_([&] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(wait));
                    sentAt = Clock::now();
                    hand.send(i);
                    sent = true;
                    while (Clock::now() < sentAt + kLostAfter && !shown) {
                        if (hand.refused ? x.Taken() > takenBefore : hand.shows && x.Pixels(region) != shownBefore) {
                            shownAt = Clock::now();
                            shown = true;
                            break;
                        }
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    }
                    done = true;
                });
                while (!done) {
                    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
                    if (hand.acted && sent && !shown && hand.acted()) {
                        shownAt = Clock::now();
                        shown = true;
                    }
                    if (downloading && !interrupted && (!transferring() || (hand.inWaitWindow && !waitWindow()))) {
                        interrupted = true;
                        interruptedAt = Clock::now();
                    }
                }
                hand_.join();
                const bool counts = !interrupted || (shown && shownAt < interruptedAt);
                if (counts && hand.refused) {
                    // What a refused input would have brought about has had time to show.
                    TurnFor(std::chrono::milliseconds(100));
                    if (x.Pixels(region) != shownBefore || (online != nullptr && online->menu()->isVisible()))
                        ++notRefused;
                }
                if (!counts)
                    ++voided;
                else if (shown)
                    latencies.push_back(std::chrono::duration<double, std::milli>(shownAt - sentAt).count());
                else
                    ++lost;
                if (hand.after)
                    hand.after(i);
                // What the input brought about is over before the next one.
                TurnFor(std::chrono::milliseconds(20));
                return counts;
            };
            // One download from the dialog as the user makes it (Download clicked once it is
            // active), and the inputs given while it runs.
            int given = 0;
            const auto percent = [&] {
                const int max = download->PrbDownloadPercent->Max();
                return max > 0 ? 100 * download->PrbDownloadPercent->Position() / max : 0;
            };
            const auto downloadWithInputs = [&] {
                auto* dialog = dynamic_cast<TProgramDownload*>(Application()->ModalForm());
                QWidget* box = dialog ? TQtBackend::Instance()->WindowOf(dialog) : nullptr;
                if (box == nullptr)
                    return;
                if (!TurnUntil([&] { return box->isActiveWindow(); })) {
                    dialog->SetModalResult(mrCancel);
                    dialog->CheckModalEnd();
                    return;
                }
                ++downloads;
                download = dialog;
                QWidget* press = TQtBackend::Instance()->WidgetOf(dialog->CmdOk);
                Click(x, press->mapToGlobal(press->rect().center()));
                TurnUntil(transferring);
                const auto waitWindowActive = [&] {
                    TLinkWait* wait = waitWindow();
                    return wait != nullptr && TQtBackend::Instance()->WindowOf(wait)->isActiveWindow();
                };
                while (given < inputs && transferring() && percent() < 90 && unexpected.Came().empty()) {
                    if (hand.inWaitWindow) {
                        if (!waitWindowActive()) {
                            TurnUntil([&] { return waitWindowActive() || !transferring(); }, std::chrono::seconds(30));
                            continue;
                        }
                        cancel = TQtBackend::Instance()->WidgetOf(waitWindow()->CmdCancel);
                    }
                    if (give(given))
                        ++given;
                    cancel = nullptr;
                }
                TurnUntil([&] { return !transferring(); }, std::chrono::seconds(120));
                if (dialog->ModalResult() != mrOk) {
                    // Failed (its box answered) or still under way: closed as the user would.
                    ++downloadsFailed;
                    failure = boxes.last;
                    if (transferring())
                        x.TypeKey(TXServerInput::kEscape);
                    TurnUntil([&] { return !transferring(); }, std::chrono::seconds(30));
                    dialog->SetModalResult(mrCancel);
                }
                dialog->CheckModalEnd();
                download = nullptr;
            };
            const auto failedOnAModal = [&] {
                if (unexpected.Came().empty())
                    return false;
                state.SkipWithError(("the window " + unexpected.Came() + " came up, which no input opens").c_str());
                return true;
            };
            for (auto _ : state) {
                if (!downloading) {
                    for (int i = 0; i < inputs && hand.send && unexpected.Came().empty(); ++i)
                        give(i);
                    if (failedOnAModal())
                        break;
                    continue;
                }
                // Online > Download, and once its dialog is up, the download from it; until all
                // the inputs were given during one, or downloads stop coming.
                for (int tries = 0; given < inputs && hand.send && tries < 4 * inputs && unexpected.Came().empty();
                     ++tries) {
                    const int before = downloads;
                    QTimer watch;
                    watch.setInterval(20);
                    const auto bound = Clock::now() + std::chrono::seconds(10);
                    QObject::connect(&watch, &QTimer::timeout, [&] {
                        TForm* modal = Application()->ModalForm();
                        if (modal != nullptr && dynamic_cast<TProgramDownload*>(modal) == nullptr &&
                            Clock::now() > bound) {
                            // Something else asks first (the run fails below): it is answered No.
                            boxes.last = std::string("the window ") + modal->ClassName() + " came first";
                            modal->SetModalResult(mrCancel);
                            modal->CheckModalEnd();
                            return;
                        }
                        if (dynamic_cast<TProgramDownload*>(modal) == nullptr)
                            return;
                        watch.stop();
                        downloadWithInputs();
                    });
                    watch.start();
                    frame->Find<TAction>("OnlineFileDownload")->Execute();
                    watch.stop();
                    Turn();
                    if (failedOnAModal())
                        break;
                    if (downloads == before) {
                        state.SkipWithError(("no download: " + boxes.last + " (" + FirstConversionError(ladder) + ")").c_str());
                        break;
                    }
                }
            }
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
    if (downloading) {
        state.counters["not_refused"] = notRefused;
        state.counters["void"] = voided;
        state.counters["downloads"] = downloads;
        state.counters["downloads_failed"] = downloadsFailed;
        if (!failure.empty())
            state.SetLabel(failure.substr(0, 200));
    }
    if (latencies.empty())
        return;
    const double median = Median(latencies), worst = *std::max_element(latencies.begin(), latencies.end());
    state.counters["median_ms"] = median;
    state.counters["worst_ms"] = worst;
    state.counters["median_goal_ratio"] = median / kMedianGoalMs;
    state.counters["worst_goal_ratio"] = worst / kWorstGoalMs;
    state.counters["reads_in_2s"] = static_cast<double>(readsBefore);
}

// Every family and input at 9600 and 19200 baud while monitoring, in edit mode (the line idle) at
// 9600, at 9600 while the monitored PLC is switched off, and at 9600 during a download; `s`/`r`
// only while it answers, Monitor only while it does not, the list (Point Write's) not during a
// download (its dialog cannot be opened then).
const int kRegistered = [] {
    const struct {
        TInput input;
        const char* name;
    } inputs[] = {
        {TInput::MenuBar, "menu_bar"},     {TInput::LadderCell, "ladder_cell"}, {TInput::ArrowKey, "arrow_key"},
        {TInput::SetReset, "set_reset"}, {TInput::DialogField, "dialog_field"}, {TInput::List, "list"},
        {TInput::MonitorOff, "monitor_off"},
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
            // During a download.
            if (in.input != TInput::SetReset && in.input != TInput::List)
                b->Args({9600, 3});
            b->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
        }
    return 0;
}();

} // namespace
