// A seeded random user on the running program's real windows (tests/qt/monkey/ holds what it
// does and checks). A crash, a sanitizer report, an assert, std::terminate, a signal, a failed
// expectation, a model error that reached the event loop, a finding of its checks (a saved
// program that reopens different, Undo that does not lead back, a cell that holds one element
// twice, an upload that differs from the PLC's program, an unexpected Qt message, a file written
// outside the test's folder) or a stall ends the run with the seed and the last inputs.
//
// The online commands really talk: COM1 leads to a simulated Norvet PLC, COM2 to a simulated Kvx
// PLC, COM3 to a PLC that never answers and COM4 to a device that does not exist, all on the
// link's short clock. The first window holds a converted program, so that a download goes out.
//
// A test run gives each seed a number of inputs (VARNOLT_MONKEY_INPUTS, 1200 by default), never a
// time, so that a slow machine does what a fast one does; VARNOLT_MONKEY_SECONDS gives it a time
// instead, VARNOLT_MONKEY_SEED replays one seed instead of the fixed ones; scripts/monkey runs it longer.
// VARNOLT_MONKEY_PLANT puts one fault of a kind into the run (the test code's own, never the
// program's), for the tests below that the random user finds and reports it.
#include "app/mdi_frame.h"
#include "conversion/rung_to_mnemonics.h"
#include "editor/ladder_window.h"
#include "editor/mdi_child.h"
#include "editor/print_progress.h"
#include "elements/rung_element.h"
#include "families/plc_factory.h"
#include "elements/element_registry.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/serial/serial_port.h"
#include "platform/system/ini_file.h"
#include "platform/system/paths.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/user_input.h"
#include "plc/link/link_host.h"
#include "plc/plc.h"
#include "plc/link/serial_io.h"
#include "plc/plc.h"
#include "qt/monkey/monkey_plants.h"
#include "qt/monkey/monkey_report.h"
#include "qt/monkey/monkey_turns.h"
#include "qt/monkey/monkey_user.h"
#include "qt/monkey/monkey_watchdog.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"
#include "sim/kvx_plc_sim.h"
#include "sim/norvet_plc_sim.h"
#include "sim/pty_line.h"
#include "sim/pty_pair.h"
#include "support/application_probe.h"
#include "support/outside_writes.h"
#include "support/process_folder.h"
#include "qt_backend_test_hooks.h"
#include "support/editor_probe.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QThread>

#include <cassert>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using monkey::TMonkeyReport;
using monkey::TMonkeyUser;

std::string MonkeyEnv(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Qt messages of the run go to the random user's check.
TMonkeyUser* gMonkeyUser = nullptr;
QtMessageHandler gPreviousQtHandler = nullptr;

void MonkeyQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (gMonkeyUser != nullptr && type != QtDebugMsg && type != QtInfoMsg)
        gMonkeyUser->QtMessage(text.toStdString());
    if (gPreviousQtHandler != nullptr)
        gPreviousQtHandler(type, context, text);
}

class QtMonkey : public QtLadderWindowTest, public ::testing::WithParamInterface<unsigned> {
protected:
    void SetUp() override
    {
        // The ports are mapped before the program starts and reads its settings.
        previousScale_ = PseudoTerminalClockScale();
        SetPseudoTerminalClockScale(0.05);
        for (auto& pty : ptys_)
            pty = std::make_unique<TPtyPair>();
        norvet_ = std::make_unique<TNorvetPlcSim>(*ptys_[0]);
        norvet_->Start();
        kvx_ = std::make_unique<TKvxPlcSim>(*ptys_[1]);
        kvx_->Start();
        madeProtection_ = norvet_->ProtectionKind();
        madeRunning_ = norvet_->Running();
        const std::string devices[4] = {ptys_[0]->DevicePath(), ptys_[1]->DevicePath(), ptys_[2]->DevicePath(),
                                        folder + "/no-such-tty"};
        for (int port = 0; port < 4; ++port)
            IniWriteString(folder + "/Varnolt.ini", "COM" + std::to_string(port + 1), "Device", devices[port]);
        // The seed chooses the port of the programs: the simulated PLC (seeds 1, 4, 5, 8, ...),
        // the PLC that never answers (2, 6, ...) or the missing device (3, 7, ...).
        static const char* const kPorts[4] = {"COM1", "COM1", "COM3", "COM4"};
        IniWriteString(folder + "/Varnolt.ini", "Preferences", "COM Port", kPorts[Seed() % 4]);
        InstallRungConverter();
        QtLadderWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        CLadder& ladder = *window->GetLadder();
        // A program that converts cleanly, kept on disk for the user's errand too: a contact
        // and an output, then END.
        const auto place = [&ladder](int coilType, TWinPoint at, const char* operand) {
            std::unique_ptr<CRungElement> e = MakeRungElement(coilType, at);
            if (e && *operand != 0)
                e->SetOperand(0, operand);
            ladder.SetCurrentInPos(at);
            return e && ladder.AddRungElement(std::move(e), false);
        };
        ladder.AppendRung();
        ladder.SetCurrentRung(0);
        ASSERT_TRUE(place(1001, TWinPoint(0, 0), "I0000") && place(1003, TWinPoint(1, 0), "Q0000"));
        ladder.SetCurrentRung(1);
        ASSERT_TRUE(place(1014, TWinPoint(0, 0), ""));
        ladder.SetCurrentRung(0);
        ladder.SetCurrentInPos(TWinPoint(0, 0));
        ladder.RecalculateRungStartPixels();
        std::filesystem::create_directories(folder + "/good");
        ladder.SetFilename(folder + "/good/plant.ldr");
        ASSERT_TRUE(ladder.WriteLadderFile());
        // The files the save wrote, by the names the document gives them.
        goodProgram_ = ladder.OwnFile(".LDR");
        goodSymbols_ = ladder.OwnFile(".SYM");
        ladder.SetFilename(folder + "/plant.ldr");
        const CByteArray image = NorvetSimImage(1, 7);
        std::ofstream(folder + "/plant.COD", std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        // It holds that code, as a window opened on the code file does.
        ladder.SetCodeRead(folder + "/plant.COD", image);
        ladder.SetNeedsRecompiling(false);
        // Listings and help documents open in a viewer that stays as long as the program runs, as
        // a user's does: the program goes on meanwhile, and a stall meanwhile is still one.
        std::filesystem::create_directories(folder + "/viewer-bin");
        std::ofstream(folder + "/viewer-bin/viewer") << "#!/bin/sh\n"
                                                        "printf '%s\\n' \"$1\" >> \"${0%/*}/viewed\"\n"
                                                        "exec tail --pid=$PPID -f /dev/null > /dev/null 2>&1\n";
        std::filesystem::permissions(folder + "/viewer-bin/viewer", std::filesystem::perms::owner_all);
        TestLauncher().SetOpener(folder + "/viewer-bin/viewer");
        errors_.clear();
        TestErrorLog().SetObserver([this](const std::string& what) { errors_.push_back(what); });
    }
    void TearDown() override
    {
        TestErrorLog().SetObserver({});
        for (int i = 0; frame != nullptr && i < frame->LadderWindowCount(); ++i)
            if (CLadder* ladder = frame->LadderWindow(i)->GetLadder())
                ladder->SetDirty(false);
        window = nullptr;
        QtLadderWindowTest::TearDown();
        SetRungConverter(nullptr);
        norvet_.reset();
        kvx_.reset();
        for (auto& pty : ptys_)
            pty.reset();
        SetPseudoTerminalClockScale(previousScale_);
        if (MonkeyEnv("VARNOLT_MONKEY_PLANT") == "teardown") {
            std::fputs("planted: the fixture's teardown crashes\n", stderr);
            *static_cast<volatile int*>(nullptr) = 1;
        }
    }

    static bool Replaying() { return !MonkeyEnv("VARNOLT_MONKEY_SEED").empty(); }
    // The fixed seed of the run, or the one VARNOLT_MONKEY_SEED replays.
    unsigned Seed() const
    {
        return Replaying() ? unsigned(std::strtoul(MonkeyEnv("VARNOLT_MONKEY_SEED").c_str(), nullptr, 10)) : GetParam();
    }
    QMainWindow* Main() { return qobject_cast<QMainWindow*>(Window(frame)); }

    // The program ended (its main window closed): it is started again as a user starts it, a new
    // main window with its settings read anew, its link to the PLCs and its first new document.
    // The windows of the program that ended go with it.
    void StartTheProgramAgain()
    {
        while (frame->LadderWindowCount() > 0) {
            TForm* last = frame->LadderWindow(0)->Form();
            if (CLadder* ladder = frame->LadderWindow(0)->GetLadder())
                ladder->SetDirty(false);
            TComponent::Free(last);
        }
        TComponent::Free(frame);
        frame = nullptr;
        window = nullptr;
        TApplicationProbe::ResetState(*Application());
        frame = ShowMainWindow();
    }

    void InstallPlant(TMonkeyUser& user, TMonkeyReport& report, const std::string& plant);

    std::vector<std::string> errors_;
    std::unique_ptr<TSteppedClock> steppedClock_;
    std::string goodProgram_, goodSymbols_;
    double previousScale_ = 1.0;
    std::unique_ptr<TPtyPair> ptys_[3];
    std::unique_ptr<TNorvetPlcSim> norvet_;
    std::unique_ptr<TKvxPlcSim> kvx_;
    QPointer<QWidget> plantedDragTarget_;
    // The undo records planted, by window and length of its undo list (a record made where a
    // freed one was is another).
    std::set<std::pair<long, int>> plantedRecords_;
    char madeProtection_ = '0';
    bool madeRunning_ = false;
    bool plantedCursor_ = false;
    // A run by time whose time a plant ends (inside a modal window, where a user's time may end).
    bool timeUp_ = false;
    std::unique_ptr<QObject> plantFilter_;
};

// A drag on the ladder that crashes: the planted fault writes through a null pointer once the
// left button has moved far enough with the button down.
class TPlantedDragCrash : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            pressed_ = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (event->type() == QEvent::MouseMove && (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton) &&
            (static_cast<QMouseEvent*>(event)->position().toPoint() - pressed_).manhattanLength() > 30) {
            std::fputs("planted: a drag on the ladder crashes\n", stderr);
            *static_cast<volatile int*>(nullptr) = 1;
        }
        return QObject::eventFilter(watched, event);
    }
    QPoint pressed_;
};

// The first file dialog opens above the run's folders, in the temporary folder the process was
// given, as its parent button takes it there: the user takes it back (no fault, a path the trace
// must name as it names the run's folders).
class TPlantedUpFolder : public QObject {
public:
    explicit TPlantedUpFolder(TMonkeyReport& report) : report_(report) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QFileDialog*>(watched);
        if (event->type() == QEvent::Show && dialog != nullptr && !done_) {
            done_ = true;
            dialog->setDirectory(QString::fromStdString(TProcessFolder::RealTemp()));
            report_.Add("planted: the file dialog in " + TProcessFolder::RealTemp());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TMonkeyReport& report_;
    bool done_ = false;
};

void QtMonkey::InstallPlant(TMonkeyUser& user, TMonkeyReport& report, const std::string& plant)
{
    if (plant.empty())
        return;
    if (plant == "upfolder") {
        plantFilter_ = std::make_unique<TPlantedUpFolder>(report);
        qApp->installEventFilter(plantFilter_.get());
        return;
    }
    if (plant == "exit") {
        std::atexit([] {
            std::fputs("planted: the process's exit crashes\n", stderr);
            *static_cast<volatile int*>(nullptr) = 1;
        });
        return;
    }
    if (plant == "drag") {
        plantFilter_ = std::make_unique<TPlantedDragCrash>();
        Widget(window->ImgLadder)->installEventFilter(plantFilter_.get());
        return;
    }
    if (plant == "protected") {
        // The simulated PLC takes no download and gives no upload, as it is made and after every
        // errand's reset: no transfer can be checked.
        madeProtection_ = '2';
        norvet_->SetProtection(madeProtection_, 0);
        return;
    }
    if (plant == "save") {
        // A save that writes another program than the window's: the file is changed behind it.
        user.beforeReopen = [](const std::string& file) {
            auto doc = std::make_unique<CLadder>();
            doc->SetPlc(CreatePlcByName(GetPlcTypeFromFile(lftVarnolt, file)));
            if (doc->ReadLadderFile(lftVarnolt, file) && doc->GetItemsInContainer() > 0) {
                doc->GetRung(0)->SetRungComment("planted");
                doc->SetFilename(file);
                doc->WriteLadderFile();
            }
        };
    }
    user.afterAction = [this, &user, &report, plant](long actions) {
        auto* active = dynamic_cast<TMDIChild*>(frame->GetActiveLadderWindow());
        if (plant == "undo" && active != nullptr && QApplication::activeModalWidget() == nullptr &&
            !TMDIChildProbe::UndoList(*active).IsEmpty()) {
            // Undo that gives back a rung one column wider: the copy a record keeps grows.
            auto& newest = const_cast<CUndoItem&>(TMDIChildProbe::UndoList(*active).At(0));
            QWidget* shown = Backend().WindowOf(active);
            if (shown->property("plantWindow").isNull())
                shown->setProperty("plantWindow", qlonglong(plantedRecords_.size() + 1));
            const std::pair<long, int> record(long(shown->property("plantWindow").toLongLong()),
                                              TMDIChildProbe::UndoList(*active).Count());
            if (CRung* kept = newest.HoldsRung() ? newest.Rung() : nullptr;
                kept != nullptr && plantedRecords_.insert(record).second) {
                kept->SetLadderColumns(static_cast<unsigned short>(kept->GetLadderColumns() + 1));
                report.Add("planted: the newest undo record gives its rung back one column wider");
            }
        }
        if (plant == "twice" && actions == 5 && active != nullptr && active->GetLadder() != nullptr) {
            // One line laid twice over one cell, past what the grid's insert allows.
            CRung& rung = *active->GetLadder()->GetRung(0);
            rung.AddAt(MakeRungElement(1016, TWinPoint(0, 0)), 1);
            rung.AddAt(MakeRungElement(1016, TWinPoint(0, 0)), 1);
            report.Add("planted: a line twice over one cell");
        }
        if (plant == "cursor" && actions >= 5 && !plantedCursor_ && active != nullptr &&
            active->GetLadder() != nullptr && active->GetLadder()->GetCurrentRung() != nullptr &&
            QApplication::activeModalWidget() == nullptr) {
            // A cursor left beyond the rail of its rung.
            CLadder& doc = *active->GetLadder();
            doc.SetCurrentInPos(TWinPoint(doc.GetCurrentRung()->GetLadderColumns() + 1, 0));
            plantedCursor_ = true;
            report.Add("planted: the cursor beyond the rail");
        }
        if (plant == "save" && actions % 3 == 0 && QApplication::activeModalWidget() == nullptr) {
            // Straight to a save, so that the short run reaches one.
            report.Add("key Ctrl+S (planted)");
            user.Hands().Key(Main(), Qt::Key_S, Qt::ControlModifier);
        }
        const std::string planted = TProcessFolder::RealTemp() + "/ladder-planted.ldr";
        if (plant == "outside" && actions >= 5 && !std::filesystem::exists(planted) &&
            QApplication::activeModalWidget() == nullptr) {
            // A program saved outside: its name led out of the folder.
            if (auto* active = dynamic_cast<TMDIChild*>(frame->GetActiveLadderWindow())) {
                active->GetLadder()->SetFilename(planted);
                report.Add("key Ctrl+S (planted)");
                user.Hands().Key(Main(), Qt::Key_S, Qt::ControlModifier);
            }
        }
        if (actions != 5 && plant != "yes")
            return;
        if (plant == "ubsan") {
            PlantSignedOverflow();
        } else if (plant == "abort") {
            std::fputs("planted: an assert fails\n", stderr);
            assert(!"planted");
            std::abort();
        } else if (plant == "terminate") {
            try {
                throw std::runtime_error("planted exception");
            } catch (...) {
                std::terminate();
            }
        } else if (plant == "signal") {
            std::raise(SIGTERM);
        } else if (plant == "expectation") {
            ADD_FAILURE() << "planted expectation";
        } else if (plant == "qtwarning") {
            qWarning("planted warning");
        } else if (plant == "stall") {
            // With a viewer running, which nothing waits for.
            if (!Backend().OpenTextViewer(folder + "/plant.COD"))
                report.Add("planted: no viewer started");
            std::this_thread::sleep_for(std::chrono::seconds(8));
        } else if (plant == "busy") {
            // A long job that uses the thread and shows nothing: not a stall on a slow machine.
            clockid_t clock;
            pthread_getcpuclockid(pthread_self(), &clock);
            timespec start {}, now {};
            clock_gettime(clock, &start);
            do {
                clock_gettime(clock, &now);
            } while (now.tv_sec - start.tv_sec < 6);
        } else if (plant == "timeup" && QApplication::activeModalWidget() == nullptr) {
            // The run's time ends while a box is up: the windows are closed, not worked in.
            report.Add("planted: a box, and the run's time is up while it is up");
            timeUp_ = true;
            QMessageBox box(QMessageBox::Question, QStringLiteral("Planted"), QStringLiteral("Go on?"),
                            QMessageBox::Yes | QMessageBox::No, Main());
            box.setObjectName(QStringLiteral("PlantedTimeUp"));
            box.exec();
        } else if (plant == "yes" && QApplication::activeModalWidget() == nullptr && actions > 2) {
            // A question whose Yes leads to a fault once it has come up often: the random user
            // must still answer it, though each box comes at the place of the one before (a box
            // on the stack), which a count of actions by address would take for one box open too
            // long.
            static int asked = 0;
            QMessageBox box(QMessageBox::Question, QStringLiteral("Planted"), QStringLiteral("Go on?"),
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, Main());
            box.setObjectName(QStringLiteral("PlantedQuestion"));
            box.setDefaultButton(QMessageBox::No);
            if (box.exec() == QMessageBox::Yes && ++asked > 15) {
                std::fputs("planted: the fault behind Yes\n", stderr);
                std::abort();
            }
        }
    };
}

TEST_P(QtMonkey, ARandomUserFindsNothing)
{
    if (Replaying() && GetParam() != 1)
        GTEST_SKIP() << "replaying one seed";
    const unsigned seed = Seed();
    const std::string budget = MonkeyEnv("VARNOLT_MONKEY_SECONDS");
    const double seconds = budget.empty() ? 0.0 : std::strtod(budget.c_str(), nullptr);
    const std::string count = MonkeyEnv("VARNOLT_MONKEY_INPUTS");
    const long inputs = count.empty() ? 1200 : std::strtol(count.c_str(), nullptr, 10);
    // What the process has written outside its folder is compared at the end.
    const TOutsideWrites outside;

    TMonkeyReport& report = TMonkeyReport::Start(seed);
    // The run's folders differ from run to run, and so may the temporary folder the process was
    // given (a file dialog goes up into it); the trace names them, so that it is the same.
    std::string program = GetProgramDirectory();
    while (program.size() > 1 && program.back() == '/')
        program.pop_back();
    std::string temp = TProcessFolder::RealTemp();
    while (temp.size() > 1 && temp.back() == '/')
        temp.pop_back();
    report.SetPathNames({{folder, "<run>"},
                         {program, "<program>"},
                         {std::filesystem::current_path().string(), "<work>"},
                         {TProcessFolder::Root(), "<process>"},
                         {temp, "<tmp>"}});
    TMonkeyUser user(*frame, report, seed, folder);
    user.goodProgram = goodProgram_;
    user.goodSymbols = goodSymbols_;
    user.ScheduleErrands(400);
    user.runPort = IniReadString(folder + "/Varnolt.ini", "Preferences", "COM Port", "COM1");
    user.plcPort = "COM1";
    user.resetPlc = [this] {
        norvet_->ClearFaults();
        norvet_->ResetLine();
        norvet_->SetProtection(madeProtection_, 0);
        norvet_->SetRunning(madeRunning_);
        norvet_->SetProgram(NorvetSimImage(1, 7));
    };
    // The last frames the simulated PLC took and sent, each cut short and shown as text.
    user.plcState = [this] {
        const auto last = [](const std::vector<std::string>& frames) {
            std::string out;
            for (std::size_t i = frames.size() > 4 ? frames.size() - 4 : 0; i < frames.size(); ++i)
                out += " " + monkey::Quoted(frames[i].substr(0, 40));
            return out.empty() ? std::string(" (none)") : out;
        };
        std::string plc;
        if (ILadderWindow* active = frame->GetActiveLadderWindow(); active != nullptr && active->GetPlc() != nullptr) {
            const int port = active->GetPlc()->GetComPort();
            plc = ", the active window's " + active->GetPlc()->GetPlcName() + " on COM" + std::to_string(port + 1) +
                  " device " + std::to_string(active->GetPlc()->GetDeviceNumber()) +
                  (GetPortNetwork(port) != nullptr ? "" : " (a port without a line)");
        }
        return "the simulated PLC's last requests" + last(norvet_->Requests()) + ", its last replies" +
               last(norvet_->Replies()) + plc + (IsPortMonitoring(0) ? ", COM1 monitoring" : "");
    };
    user.plcPrograms = {[this] {
                            const CByteArray p = norvet_->Program();
                            return std::vector<unsigned char>(p.begin(), p.end());
                        },
                        [this] {
                            const CByteArray p = kvx_->Program();
                            return std::vector<unsigned char>(p.begin(), p.end());
                        }};
    // Qt's offscreen and xcb platforms say what they cannot do, and the font engine which scripts
    // the machine's fonts cannot shape (a comment typed in Japanese); nothing else is expected.
    user.expectedQtMessages = {"This plugin does not support", "propagateSizeHints", "QXcbConnection",
                               "Could not connect to any X display", "XDG_RUNTIME_DIR", "OpenType support missing"};
    gMonkeyUser = &user;
    gPreviousQtHandler = qInstallMessageHandler(MonkeyQtMessage);
    InstallPlant(user, report, MonkeyEnv("VARNOLT_MONKEY_PLANT"));
    report.Add("start: seed " + std::to_string(seed) + ", port " + user.runPort + ", folder " + folder);

    monkey::TMonkeyWatchdog watchdog(report, monkey::TWatchdogLimits {});
    watchdog.Start();
    // The program's timers run on the inputs' clock: a tenth of a second each.
    steppedClock_ = std::make_unique<TSteppedClock>(Backend());

    QElapsedTimer clock;
    clock.start();
    // The run is over when its inputs (or its time) are used up or something was found: the
    // windows still up are then closed, not worked in, so that a run ends there.
    // The count the inputs had come to then is the one a replay is given: it ends the replay at
    // the same place, also where the time ended inside a modal window (its close is no input).
    const auto over = [&] {
        const bool done = seconds > 0 ? clock.elapsed() >= seconds * 1000 || timeUp_ : report.Count() >= inputs;
        if (!(done || !errors_.empty() || !user.Findings().empty() || HasFailure()))
            return false;
        report.InputsOver();
        return true;
    };
    // One input at a time, to whichever window is on top: an open menu or list, else the modal
    // window on top, else the program's windows. Each comes from an event of its own (a timer does
    // not fire again while its slot runs); an input that opens a modal window waits in that
    // window's loop, where the next input comes. A window an input is still at work in gets none
    // meanwhile, so what comes next depends on the inputs alone, never on when the timer fired
    // (TInputTurns: nor does a call still at work after its window went). The user's hands rest
    // while an exchange with a PLC waits for its reply.
    monkey::TInputTurns turns(
        [] { return QThread::currentThread()->loopLevel() + TApplicationProbe::ModalLoops(*Application()); });
    // The window on top while the X server is waited for (null: none is): the input waits, unless
    // a window of its own comes up meanwhile.
    std::vector<QPointer<QWidget>> settling;
    long rounds = 0;
    long printRests = 0;
    // A modal window an input closed ends its loop once the loop turns: until then the window
    // below it is not yet what the program leaves on top (a dialog that closes itself after its
    // box), so no input comes meanwhile.
    // (A window that stays for long after it closed ran no loop of its own: it is let go, and the
    // trace says so.)
    struct TUnwinding {
        QPointer<QWidget> window;
        bool form;   // a form of the program's own
        int steps;
    };
    std::vector<TUnwinding> unwinding;
    const auto stillUnwinding = [&] {
        unwinding.erase(std::remove_if(unwinding.begin(), unwinding.end(),
                                       [this, &report](TUnwinding& w) {
                                           if (w.window == nullptr)
                                               return true;
                                           // A form of the program's own is in its loop while it
                                           // is the modal form (shown until the loop is over), and
                                           // freed once it is; Qt's dialogs go with their loop.
                                           if (w.form) {
                                               auto* form = dynamic_cast<TForm*>(Backend().ComponentOf(w.window));
                                               return form == nullptr || Application()->ModalForm() != form;
                                           }
                                           if (w.window->isVisible())
                                               return true;
                                           if (++w.steps <= 500)
                                               return false;
                                           report.Add("went on: " + w.window->objectName().toStdString() +
                                                      " stays after it closed");
                                           return true;
                                       }),
                        unwinding.end());
        return !unwinding.empty();
    };
    const auto step = [&] {
        if (stillUnwinding())
            return;
        if (!settling.empty()) {
            bool held = false;
            if (user.Top(held) == settling.back())
                return;
        }
        // What the program left for later (the keyboard handed to a control, the menus made
        // anew) is done first, and on an X server the round trips by which the keyboard comes to
        // a window are over: the keys go where they go in every run, whenever the timer fired.
        {
            bool held = false;
            settling.emplace_back(user.Top(held));
            user.Settle();
            settling.pop_back();
        }
        // A completer's list that came up under the keys belongs to the typing still going on.
        if (user.Typing() && QApplication::activePopupWidget() != nullptr &&
            qobject_cast<QMenu*>(QApplication::activePopupWidget()) == nullptr)
            return;
        TMonkeyUser::CloseCompleterLists();
        bool held = false;
        QWidget* top = user.Top(held);
        // The window that tells of a wait on the line comes when the wait has lasted a while of
        // the wall clock, and goes when the input that waited is over: the hands rest meanwhile,
        // as they do while the line is waited for.
        if (top != nullptr && top->objectName() == QLatin1String("LinkWait"))
            return;
        // A print job goes as fast as the printer's thread takes its pages: the hands rest until it
        // is over, and its timer alone turns meanwhile, so that the program's clock is the inputs'.
        if (auto* printing = top != nullptr ? dynamic_cast<TPrintProgress*>(Backend().ComponentOf(top)) : nullptr) {
            if (++printRests > 100000) {
                user.Finding("the print job does not end");
                return;
            }
            Backend().Deliver([printing] { TUserInput::TimerTick(*printing->TmrPrint); });
            return;
        }
        printRests = 0;
        if (held || !turns.MayAct(top))
            return;
        if (top == nullptr) {
            if (over())
                return;
            const monkey::TInputTurns::TInput input(turns, nullptr);
            steppedClock_->AdvanceTime(100);
            user.ActOnProgram();
            if (Application()->Terminated()) {
                report.Add("the program ended: started again");
                StartTheProgramAgain();
                user.StartedAgain(*frame);
            }
            user.Check();
            if (++rounds % 20 == 0)
                for (const std::string& path : outside.Written(user.DocumentPaths()))
                    user.Finding("written outside the test's folder: " + path);
            return;
        }
        const QPointer<QWidget> acted(top);
        const monkey::TInputTurns::TInput input(turns, top);
        if (!over()) {
            steppedClock_->AdvanceTime(100);
            user.ActOnWindow(top, true);
        } else {
            report.Add("close box of " + top->objectName().toStdString() + " (the run is over)");
            RwCloseBox(top);
        }
        if (acted != nullptr) {
            auto* form = dynamic_cast<TForm*>(Backend().ComponentOf(acted));
            if ((form != nullptr && form->ModalEnded()) ||
                (!acted->isVisible() && (form != nullptr || qobject_cast<QDialog*>(acted) != nullptr)))
                unwinding.push_back({acted, form != nullptr, 0});
        }
    };
    QObject context;
    bool posted = false;
    QTimer pump;
    QObject::connect(&pump, &QTimer::timeout, &context, [&] {
        if (posted)
            return;
        posted = true;
        QTimer::singleShot(0, &context, [&] {
            posted = false;
            step();
        });
    });
    pump.start(2);
    while (!over())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    const long ranTo = report.Inputs();
    pump.stop();
    QCoreApplication::sendPostedEvents(&context);
    watchdog.Stop();
    // Whatever is still open is closed before the fixture ends the program.
    for (int i = 0; i < 20 && (QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget()); ++i)
        RwCloseBox(QApplication::activePopupWidget() != nullptr ? QApplication::activePopupWidget()
                                                               : QApplication::activeModalWidget());
    steppedClock_->Stop();
    if (user.Findings().empty())
        for (const std::string& path : outside.Written(user.DocumentPaths()))
            user.Finding("written outside the test's folder: " + path);
    qInstallMessageHandler(gPreviousQtHandler);
    gMonkeyUser = nullptr;

    char summary[500], took[40];
    std::snprintf(summary, sizeof summary,
                  "random user: seed %u, %ld inputs; %ld of its %ld actions changed what the user sees; %d saves "
                  "reopened, %d undo checks, %d transfers checked in %d errands, %d file dialogs taken back into the "
                  "run's folder",
                  seed, ranTo, user.actionsThatDidSomething, user.actionsTaken, user.savesChecked, user.undoChecks,
                  user.transfersChecked, user.errands, user.fileDialogsBroughtBack);
    std::snprintf(took, sizeof took, "%.1f s", clock.elapsed() / 1000.0);
    report.Summary(summary, took);
    // The viewers say themselves that they started (not in the trace: one may still be on its way).
    std::ifstream viewed(folder + "/viewer-bin/viewed");
    int viewers = 0;
    for (std::string line; std::getline(viewed, line);)
        ++viewers;
    std::fprintf(stderr, "random user: viewers started: %d\n", viewers);
    // An errand that could not check its transfers is a run whose online checks did not happen.
    std::string failedErrands;
    for (const std::string& failed : user.failedErrands)
        failedErrands += "\n  " + failed;
    if (!errors_.empty())
        report.Report("a model error reached the event loop: " + errors_.front());
    else if (!user.Findings().empty())
        report.Report(user.Findings().front());
    else if (!failedErrands.empty())
        report.Report("transfers could not be checked:" + failedErrands);
    EXPECT_TRUE(errors_.empty()) << errors_.front();
    EXPECT_TRUE(user.Findings().empty()) << user.Findings().front();
    EXPECT_TRUE(failedErrands.empty()) << "transfers could not be checked:" << failedErrands;
    // The report stays on: what ends the process from here on names the run all the same.
    report.After("in the fixture's teardown");
}

INSTANTIATE_TEST_SUITE_P(FixedSeeds, QtMonkey, ::testing::Values(1u, 2u, 3u));

// ---- the random user's own tests: each kind of fault planted, in a run of its own ----

struct TMonkeyChild {
    int status = 0;        // as waitpid gives it
    std::string output;    // standard output and error
};

// Runs one seed of the random user in a process of its own, with a fault planted.
// A run by time (`seconds` above 0) instead of a number of inputs: its time is one the plant ends.
// `temp` gives the run a temporary folder of its own instead of this process's.
TMonkeyChild RunPlanted(const std::string& plant, unsigned seed, long inputs, const std::string& folder,
                        const std::string& name = "", int seconds = 0, const std::string& temp = "")
{
    const std::string out = folder + "/" + (name.empty() ? plant : name) + ".out";
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string v = *e;
        if (v.rfind("VARNOLT_MONKEY_", 0) != 0 && v.rfind("GTEST_", 0) != 0 && v.rfind("VARNOLT_ARTIFACTS=", 0) != 0 &&
            (temp.empty() || v.rfind("TMPDIR=", 0) != 0))
            env.push_back(v);
    }
    if (!temp.empty())
        env.push_back("TMPDIR=" + temp);
    if (!plant.empty())
        env.push_back("VARNOLT_MONKEY_PLANT=" + plant);
    env.push_back("VARNOLT_MONKEY_SEED=" + std::to_string(seed));
    // A number of inputs, never a time: a loaded machine does what an idle one does.
    env.push_back(seconds > 0 ? "VARNOLT_MONKEY_SECONDS=" + std::to_string(seconds)
                              : "VARNOLT_MONKEY_INPUTS=" + std::to_string(inputs));
    // The trace stays in the test's folder.
    env.push_back("VARNOLT_ARTIFACTS=" + folder);
    std::vector<char*> envp;
    for (std::string& v : env)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe", filter = "--gtest_filter=FixedSeeds/QtMonkey.ARandomUserFindsNothing/0";
    char* argv[] = {self.data(), filter.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    TMonkeyChild child;
    const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        child.output = "could not start the run";
        child.status = -1;
        return child;
    }
    // The child's own watchdog ends it; a QTimer-free wait here.
    while (waitpid(pid, &child.status, 0) < 0 && errno == EINTR) {
    }
    child.output = TTempFolder::Read(out);
    return child;
}

class QtMonkeyCatches : public ::testing::Test {
protected:
    TTempFolder temp_;
};

struct TPlantCase {
    const char* plant;
    const char* finding;   // what the report must name
    long inputs;           // enough for seed 4242 to reach the fault (a run is a function of them)
};

void PrintTo(const TPlantCase& c, std::ostream* os)
{
    *os << c.plant;
}

const TPlantCase kPlants[] = {
    {"outside", "written outside the test's folder", 300},
    {"abort", "signal 6", 300},
    {"terminate", "std::terminate ended the run (planted exception)", 300},
    {"signal", "signal 15", 300},
    {"expectation", "planted expectation", 300},
    {"qtwarning", "an unexpected Qt message: planted warning", 300},
    {"save", "reopens as another program than the window's", 300},
    {"stall", "it was blocked, a stall of the program", 300},
    // A write through a null pointer: a signal, with the sanitizers too (their report follows).
    {"drag", "signal 11", 300},
    {"yes", "planted: the fault behind Yes", 300},
    {"undo", "Undo back to the start gives another program than the one of then", 1200},
    {"twice", "holds element 1016 twice at 0,0", 300},
    {"protected", "transfers could not be checked:\n  errand 1: the transfers were not both checked; the program said:", 300},
    {"cursor", "outside rung", 300},
    {"teardown", "after the run's inputs, in the fixture's teardown", 100},
    {"exit", "after the run's inputs, as the process exits", 100},
#if defined(VARNOLT_SANITIZED)
    {"ubsan", "a sanitizer report ended the run", 300},
#endif
};

// The trace a report names ("whole trace in <path>,"), read whole.
std::string TraceNamedIn(const std::string& output)
{
    const std::string mark = "whole trace in ";
    const std::size_t at = output.rfind(mark);
    if (at == std::string::npos)
        return std::string();
    const std::size_t end = output.find(", last inputs", at);
    return TTempFolder::Read(output.substr(at + mark.size(), end - at - mark.size()));
}

// Every kind of fault ends the run with the reason, the seed and the inputs before it, whatever way
// it ends the process, during the run or after it. Each kind is a test of its own, so that the runs
// spread over the shards.
class QtMonkeyPlant : public QtMonkeyCatches, public ::testing::WithParamInterface<TPlantCase> {};

TEST_P(QtMonkeyPlant, IsReportedWithItsSeed)
{
    const TPlantCase& c = GetParam();
    const TMonkeyChild child = RunPlanted(c.plant, 4242, c.inputs, temp_.Path());
    EXPECT_FALSE(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0) << child.output;
    EXPECT_NE(child.output.find(c.finding), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("random user: seed 4242 after"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("last inputs:\n  "), std::string::npos) << child.output;
    // The trace is kept where the run was told to keep it, under a name of its own.
    const std::string trace = TraceNamedIn(child.output);
    EXPECT_NE(trace.find("start: seed 4242"), std::string::npos) << child.output;
    EXPECT_NE(trace.find("end: "), std::string::npos) << trace.substr(trace.size() - std::min<std::size_t>(trace.size(), 400));
#if defined(VARNOLT_SANITIZED)
    // A stall shows where the window's thread stood: in the planted sleep.
    if (std::string(c.plant) == "stall") {
        EXPECT_NE(child.output.find("sleep_for"), std::string::npos) << child.output;
    }
#endif
}

INSTANTIATE_TEST_SUITE_P(Kinds, QtMonkeyPlant, ::testing::ValuesIn(kPlants),
                         [](const ::testing::TestParamInfo<TPlantCase>& info) { return std::string(info.param.plant); });

// A run is a function of its seed and its number of inputs: two runs of one seed give the same
// trace, byte for byte, also each in a temporary folder of its own that a file dialog goes up
// into, and a replay never writes over the trace of a run that failed. The run switches programs
// as a desktop user does.
TEST_F(QtMonkeyCatches, ASeedReplaysItsRunInputForInput)
{
    const std::string first = temp_.Path() + "/first", second = temp_.Path() + "/second";
    // As long as each other: a path shown in a field is as wide in both runs.
    const std::string firstTemp = temp_.Path() + "/temp-1", secondTemp = temp_.Path() + "/temp-2";
    for (const std::string& made : {first, second, firstTemp, secondTemp})
        std::filesystem::create_directories(made);
    const TMonkeyChild failed = RunPlanted("expectation", 4256, 400, first, "failed");
    const std::string failedTrace = TraceNamedIn(failed.output);
    ASSERT_NE(failedTrace.find("planted expectation"), std::string::npos) << failed.output;

    const TMonkeyChild one = RunPlanted("upfolder", 4256, 400, first, "one", 0, firstTemp);
    const TMonkeyChild two = RunPlanted("upfolder", 4256, 400, second, "two", 0, secondTemp);
    EXPECT_TRUE(WIFEXITED(one.status) && WEXITSTATUS(one.status) == 0) << one.output;
    EXPECT_TRUE(WIFEXITED(two.status) && WEXITSTATUS(two.status) == 0) << two.output;
    const std::string a = TTempFolder::Read(first + "/monkey/seed4256.trace");
    const std::string b = TTempFolder::Read(second + "/monkey/seed4256.trace");
    ASSERT_NE(a.find("start: seed 4256"), std::string::npos);
    if (a != b) {
        std::size_t line = 0, at = 0;
        while (at < a.size() && at < b.size() && a[at] == b[at])
            line += a[at++] == '\n';
        const std::size_t from = a.rfind('\n', at) == std::string::npos ? 0 : a.rfind('\n', at) + 1;
        ADD_FAILURE() << "the runs part at line " << line + 1 << ":\n  first:  " << a.substr(from, a.find('\n', at) - from)
                      << "\n  second: " << b.substr(from, b.find('\n', at) - from);
    }
    // The dialog was taken back from the temporary folder, which the trace names.
    EXPECT_NE(a.find("in \"<tmp>\", type \"<run>\" and Return to go back"), std::string::npos) << a;
    EXPECT_EQ(a.find(firstTemp), std::string::npos) << a;
    // The failed run's trace is still there as it was.
    EXPECT_EQ(TTempFolder::Read(first + "/monkey/seed4256-failed.trace"), failedTrace);
    // What a desktop user does between programs is among the inputs.
    for (const char* input : {"key Ctrl+Tab to ", "key Ctrl+Shift+Backtab to ", "key Ctrl+F6 to ",
                              "click into ladder window ", "title-bar button ", "menu path Window"})
        EXPECT_NE(a.find(input), std::string::npos) << input;
}

// A run that ends at its time inside a modal window prints the count that replays it exactly: the
// replay by that count makes the same inputs and closes the same windows, its trace byte for byte
// the run's.
TEST_F(QtMonkeyCatches, ARunsPrintedCountReplaysItExactly)
{
    const std::string first = temp_.Path() + "/first", second = temp_.Path() + "/second";
    std::filesystem::create_directories(first);
    std::filesystem::create_directories(second);
    // Its time is ended by the plant, in a box it opens at the fifth input, long before 600 s.
    const TMonkeyChild timed = RunPlanted("timeup", 4257, 0, first, "timed", 600);
    ASSERT_TRUE(WIFEXITED(timed.status) && WEXITSTATUS(timed.status) == 0) << timed.output;
    const std::string mark = "random user: seed 4257, ";
    const std::size_t at = timed.output.find(mark);
    ASSERT_NE(at, std::string::npos) << timed.output;
    const long count = std::strtol(timed.output.c_str() + at + mark.size(), nullptr, 10);
    const TMonkeyChild replay = RunPlanted("timeup", 4257, count, second, "replay");
    ASSERT_TRUE(WIFEXITED(replay.status) && WEXITSTATUS(replay.status) == 0) << replay.output;
    const std::string a = TTempFolder::Read(first + "/monkey/seed4257.trace");
    const std::string b = TTempFolder::Read(second + "/monkey/seed4257.trace");
    EXPECT_NE(a.find("close box of PlantedTimeUp (the run is over)"), std::string::npos) << a;
    EXPECT_EQ(a, b);
}

// A thread that computes for seconds without a turn is a slow machine or a long job, not a stall.
TEST_F(QtMonkeyCatches, ABusyWindowThreadIsNoStall)
{
    const TMonkeyChild child = RunPlanted("busy", 4243, 40, temp_.Path());
    EXPECT_TRUE(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0) << child.output;
    EXPECT_NE(child.output.find("it was busy, a long job or a slow machine"), std::string::npos) << child.output;
}

// On the random user's clock the desktop's area of windows still owns which program is active and
// in which state: the program follows it whichever way the user switches, minimises or closes.
class QtMonkeyClock : public QtLadderWindowTest {};

TEST_F(QtMonkeyClock, TheAreaOfWindowsStaysTheOwnerOfTheActiveProgram)
{
    const TSteppedClock clock(Backend());
    for (int i = 0; i < 2; ++i) {
        frame->FileNewExecute();
        Settle();
    }
    ASSERT_EQ(frame->LadderWindowCount(), 3);
    QMdiArea* area = qobject_cast<QMdiSubWindow*>(Window(window))->mdiArea();
    ASSERT_NE(area, nullptr);
    const auto expectAgreed = [&](const std::string& after) {
        auto* active = dynamic_cast<TMDIChild*>(frame->GetActiveLadderWindow());
        ASSERT_NE(area->currentSubWindow(), nullptr) << after;
        EXPECT_EQ(area->currentSubWindow(), active != nullptr ? Window(active) : nullptr)
            << after << ": the program works in " << (active != nullptr ? active->Caption() : "no window");
        for (int i = 0; i < frame->LadderWindowCount(); ++i) {
            TForm* form = frame->LadderWindow(i)->Form();
            auto* sub = qobject_cast<QMdiSubWindow*>(Window(form));
            EXPECT_EQ(form->WindowState(), sub->isMinimized() ? wsMinimized : sub->isMaximized() ? wsMaximized : wsNormal)
                << after << ": " << form->Caption();
        }
    };
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"Next", [&] { frame->Next(); }},
        {"Next", [&] { frame->Next(); }},
        {"Previous", [&] { frame->Previous(); }},
        {"the first window brought to the front", [&] { window->BringToFront(); }},
        {"the active window minimised", [&] { frame->ActiveMDIChild()->SetWindowState(wsMinimized); }},
        {"Next", [&] { frame->Next(); }},
        {"the first window maximised", [&] { window->SetWindowState(wsMaximized); }},
        {"the first window closed", [&] { window->Close(); }},
    };
    for (const auto& [after, step] : steps) {
        step();
        Settle();
        expectAgreed(after);
    }
    window = nullptr;
}

// The watchdog's verdict on a stretch without a turn, from the window thread's state: only a
// thread that sleeps in one wait all along, and waits neither for another thread that computes,
// nor for the disk, nor for a program on its way, is a stall; one that computes, waits for a
// processor or wakes now and then is slow, however small its share of the wall time.
TEST(QtMonkeyWatchdog, TellsAStallFromAWaitForWorkOrTheDisk)
{
    // Five seconds without a turn, in each case.
    const struct {
        double window, queued, others, slept;
        char state;
        int descendants;
        bool blocked;
        const char* said;
        double sinceDiskWait = 1e9;
    } cases[] = {
        {0.0, 0.0, 0.2, 5.0, 'S', 0, true, "it was blocked, a stall of the program"},
        {0.0, 0.0, 0.0, 5.0, '?', 0, true, "it was blocked, a stall of the program"},
        {0.0, 0.0, 0.0, 5.0, 'S', 0, true, "it was blocked, a stall of the program", 6.0},
        {4.8, 0.1, 0.0, 0.0, 'R', 0, false, "it was busy, a long job or a slow machine"},
        // Starved of a processor on a crowded machine: runnable most of the time, running little.
        {0.15, 4.5, 0.0, 0.0, 'R', 0, false, "it was busy, a long job or a slow machine"},
        {0.15, 4.5, 0.0, 0.05, 'S', 0, false, "it was busy, a long job or a slow machine"},
        // Waits that end one after another (the X server's replies, Qt's raster threads), each late
        // on a busy machine: next to no processor time, yet no wait that does not end.
        {0.04, 0.3, 0.1, 0.4, 'S', 0, false, "its waits ended one after another"},
        {0.0, 0.0, 4.0, 5.0, 'S', 0, false, "it waited for another thread that was busy"},
        {0.0, 0.0, 0.0, 5.0, 'D', 0, false, "it waited for the disk, a slow machine"},
        {0.2, 0.0, 0.0, 5.0, 'S', 1, false, "it waited for a program it started, a slow machine"},
        // Seen between two page reads: the disk was waited for a moment ago, not long ago.
        {0.0, 0.0, 0.0, 5.0, 'S', 0, false, "it waited for the disk, a slow machine", 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window << " s, queued " << c.queued << " s, others " << c.others
                                        << " s, in its wait " << c.slept << " s, state " << c.state << ", "
                                        << c.descendants << " descendants, disk " << c.sinceDiskWait << " s ago");
        monkey::TThreadSeen seen;
        seen.wallSeconds = 5.0;
        seen.cpuSeconds = c.window;
        seen.queuedSeconds = c.queued;
        seen.othersSeconds = c.others;
        seen.sleptSeconds = c.slept;
        seen.state = c.state;
        seen.starting = c.descendants;
        seen.sinceDiskWait = c.sinceDiskWait;
        bool blocked = !c.blocked;
        const std::string verdict = monkey::TMonkeyWatchdog::Verdict(seen, 5.0, blocked);
        EXPECT_EQ(blocked, c.blocked) << verdict;
        EXPECT_NE(verdict.find(c.said), std::string::npos) << verdict;
    }
}

// A program on its way through a starter that has gone (as a double fork starts it) is still one
// the window's thread may wait for: the watchdog sees the copy of the process that is to become
// it. A program that runs already (a viewer that stays) is not waited for by anything: a stall
// meanwhile is still a stall.
TEST(QtMonkeyWatchdog, SeesAProgramOnItsWayWhoseStarterHasGoneAndNoneThatRuns)
{
    int gate[2], told[2];
    ASSERT_EQ(::pipe2(gate, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(told, O_CLOEXEC), 0);
    const bool kept = monkey::TMonkeyWatchdog::KeepDescendants(true);
    const int before = monkey::TMonkeyWatchdog::StartingDescendants();

    // The starter makes the copy, says its number and ends; the copy waits for the gate.
    const pid_t starter = ::fork();
    if (starter == 0) {
        const pid_t copy = ::fork();
        if (copy == 0) {
            ::close(gate[1]);
            char c = 0;
            while (::read(gate[0], &c, 1) < 0 && errno == EINTR) {
            }
            ::_exit(0);
        }
        ::_exit(::write(told[1], &copy, sizeof copy) == sizeof copy ? 0 : 1);
    }
    ASSERT_GT(starter, 0);
    int status = -1;
    ASSERT_EQ(waitpid(starter, &status, 0), starter);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    pid_t copy = 0;
    ASSERT_EQ(::read(told[0], &copy, sizeof copy), ssize_t(sizeof copy));
    // A program that runs, reading the same gate.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, gate[0], STDIN_FILENO);
    std::string cat = "/bin/cat";
    char* argv[] = {cat.data(), nullptr};
    pid_t running = 0;
    ASSERT_EQ(posix_spawn(&running, "/bin/cat", &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The start returned once it runs the program: the copy alone is on its way.
    EXPECT_EQ(monkey::TMonkeyWatchdog::StartingDescendants(), before + 1);

    ::close(gate[1]);
    // The copy came to this process, which reaps it.
    EXPECT_EQ(waitpid(copy, &status, 0), copy);
    EXPECT_EQ(waitpid(running, &status, 0), running);
    EXPECT_EQ(monkey::TMonkeyWatchdog::StartingDescendants(), before);
    ::close(gate[0]);
    ::close(told[0]);
    ::close(told[1]);
    monkey::TMonkeyWatchdog::KeepDescendants(kept);
}

} // namespace
