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
#include "editor/mdi_child.h"
#include "elements/rung_element.h"
#include "families/plc_factory.h"
#include "ladder/element_registry.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/serial/serial_port.h"
#include "platform/system/ini_file.h"
#include "platform/ui/ext_controls.h"
#include "plc/link/serial_io.h"
#include "qt/monkey/monkey_report.h"
#include "qt/monkey/monkey_user.h"
#include "qt/monkey/monkey_watchdog.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"
#include "sim/kvx_plc_sim.h"
#include "sim/norvet_plc_sim.h"
#include "sim/pty_pair.h"
#include "support/outside_writes.h"
#include "support/process_folder.h"

#include <QElapsedTimer>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>

#include <cassert>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <spawn.h>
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
        previousScale_ = GetSerialTimeScale();
        SetSerialTimeScale(0.05);
        for (auto& pty : ptys_)
            pty = std::make_unique<TPtyPair>();
        norvet_ = std::make_unique<TNorvetPlcSim>(*ptys_[0]);
        norvet_->Start();
        kvx_ = std::make_unique<TKvxPlcSim>(*ptys_[1]);
        kvx_->Start();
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
        goodProgram_ = ladder.GetFilename();
        ladder.SetFilename(folder + "/plant.ldr");
        const CByteArray image = NorvetSimImage(1, 7);
        std::ofstream(folder + "/plant.COD", std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        // It holds that code, as a window opened on the code file does.
        ladder.SetCodeRead(folder + "/plant.COD", image);
        ladder.SetNeedsRecompiling(false);
        Backend().SetLauncher("true");
        errors_.clear();
        Backend().SetErrorObserver([this](const std::string& what) { errors_.push_back(what); });
    }
    void TearDown() override
    {
        Backend().SetErrorObserver({});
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
        SetSerialTimeScale(previousScale_);
    }

    static bool Replaying() { return !MonkeyEnv("VARNOLT_MONKEY_SEED").empty(); }
    // The fixed seed of the run, or the one VARNOLT_MONKEY_SEED replays.
    unsigned Seed() const
    {
        return Replaying() ? unsigned(std::strtoul(MonkeyEnv("VARNOLT_MONKEY_SEED").c_str(), nullptr, 10)) : GetParam();
    }
    QMainWindow* Main() { return qobject_cast<QMainWindow*>(Window(frame)); }

    void InstallPlant(TMonkeyUser& user, TMonkeyReport& report, const std::string& plant);

    std::vector<std::string> errors_;
    std::string goodProgram_;
    double previousScale_ = 1.0;
    std::unique_ptr<TPtyPair> ptys_[3];
    std::unique_ptr<TNorvetPlcSim> norvet_;
    std::unique_ptr<TKvxPlcSim> kvx_;
    QPointer<QWidget> plantedDragTarget_;
    std::set<const CUndoItem*> plantedRecords_;
    bool plantedCursor_ = false;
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

void QtMonkey::InstallPlant(TMonkeyUser& user, TMonkeyReport& report, const std::string& plant)
{
    if (plant.empty())
        return;
    if (plant == "drag") {
        plantFilter_ = std::make_unique<TPlantedDragCrash>();
        Widget(window->ImgLadder)->installEventFilter(plantFilter_.get());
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
    user.afterAction = [this, &report, plant](long actions) {
        auto* active = dynamic_cast<TMDIChild*>(frame->GetActiveLadderWindow());
        if (plant == "undo" && active != nullptr && QApplication::activeModalWidget() == nullptr &&
            !active->UndoList().IsEmpty()) {
            // Undo that gives back a rung one column wider: the copy a record keeps grows.
            auto& newest = const_cast<CUndoItem&>(active->UndoList().At(0));
            if (newest.rung != nullptr && plantedRecords_.insert(&newest).second) {
                newest.rung->SetLadderColumns(static_cast<unsigned short>(newest.rung->GetLadderColumns() + 1));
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
        if (plant == "save" && actions % 3 == 0) {
            // Straight to a save, so that the short run reaches one.
            report.Add("key Ctrl+S (planted)");
            RwKey(Qt::Key_S, Qt::ControlModifier);
        }
        const std::string planted = TProcessFolder::RealTemp() + "/ladder-planted.ldr";
        if (plant == "outside" && actions >= 5 && !std::filesystem::exists(planted) &&
            QApplication::activeModalWidget() == nullptr) {
            // A program saved outside: its name led out of the folder.
            if (auto* active = dynamic_cast<TMDIChild*>(frame->GetActiveLadderWindow())) {
                active->GetLadder()->SetFilename(planted);
                report.Add("key Ctrl+S (planted)");
                RwKey(Qt::Key_S, Qt::ControlModifier);
            }
        }
        if (actions != 5 && plant != "yes")
            return;
        if (plant == "ubsan") {
            volatile int big = INT_MAX;
            const int over = big + 1;
            std::printf("%d\n", over);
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

    TMonkeyReport report(seed);
    TMonkeyReport::Begin(&report);
    TMonkeyUser user(*frame, report, seed, folder);
    user.goodProgram = goodProgram_;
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
    report.Add("start: seed " + std::to_string(seed) + ", port " +
               IniReadString(folder + "/Varnolt.ini", "Preferences", "COM Port", "?") + ", folder " + folder);

    monkey::TMonkeyWatchdog watchdog(report, monkey::TWatchdogLimits {});
    watchdog.Start();

    // Modal windows and open menus get actions of their own, each from an event of its own (a
    // timer does not fire again while its slot runs, and actions there open further windows).
    // The user's hands rest while an exchange with a PLC waits for its reply.
    QElapsedTimer clock;
    clock.start();
    // The run is over when its inputs (or its time) are used up or something was found: the
    // windows still up are then closed, not worked in, so that a run ends there.
    const auto over = [&] {
        const bool done = seconds > 0 ? clock.elapsed() >= seconds * 1000 : report.Count() >= inputs;
        return done || !errors_.empty() || !user.Findings().empty() || HasFailure();
    };
    QTimer modalDriver;
    QObject context;
    std::set<QWidget*> acting;
    QObject::connect(&modalDriver, &QTimer::timeout, &modalDriver, [&] {
        if (IsWaitingForLink())
            return;
        // A completer's list that came up under the keys belongs to the typing still going on.
        if (user.Typing() && QApplication::activePopupWidget() != nullptr &&
            qobject_cast<QMenu*>(QApplication::activePopupWidget()) == nullptr)
            return;
        QWidget* target = QApplication::activePopupWidget();
        if (target == nullptr)
            target = QApplication::activeModalWidget();
        if (target == nullptr || !target->isVisible() || acting.count(target) != 0)
            return;
        QPointer<QWidget> guarded(target);
        acting.insert(target);
        QTimer::singleShot(0, &context, [&, guarded, target] {
            if (guarded != nullptr && guarded->isVisible() && !IsWaitingForLink()) {
                if (!over()) {
                    user.ActOnWindow(guarded, true);
                } else {
                    report.Add("close box of " + guarded->objectName().toStdString() + " (the run is over)");
                    RwCloseBox(guarded);
                }
            }
            acting.erase(target);
        });
    });
    modalDriver.start(15);

    long rounds = 0;
    while (!over()) {
        user.ActOnProgram();
        if (Application()->Terminated()) {
            report.Add("the program ended: started again with its windows");
            Application()->ResetState();
            Application()->SetMainForm(frame);
        }
        user.Check();
        if (++rounds % 20 == 0)
            for (const std::string& path : outside.Written(user.DocumentPaths()))
                user.Finding("written outside the test's folder: " + path);
    }
    modalDriver.stop();
    watchdog.Stop();
    // Whatever is still open is closed before the fixture ends the program.
    for (int i = 0; i < 20 && (QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget()); ++i)
        RwCloseBox(QApplication::activePopupWidget() != nullptr ? QApplication::activePopupWidget()
                                                               : QApplication::activeModalWidget());
    if (user.Findings().empty())
        for (const std::string& path : outside.Written(user.DocumentPaths()))
            user.Finding("written outside the test's folder: " + path);
    qInstallMessageHandler(gPreviousQtHandler);
    gMonkeyUser = nullptr;

    std::printf("random user: seed %u, %ld inputs in %.1f s; %d saves reopened, %d undo checks, %d transfers "
                "checked, %d file dialogs taken back into the run's folder\n",
                seed, report.Count(), clock.elapsed() / 1000.0, user.savesChecked, user.undoChecks,
                user.transfersChecked, user.fileDialogsBroughtBack);
    if (!errors_.empty())
        report.Report("a model error reached the event loop: " + errors_.front());
    else if (!user.Findings().empty())
        report.Report(user.Findings().front());
    EXPECT_TRUE(errors_.empty()) << errors_.front();
    EXPECT_TRUE(user.Findings().empty()) << user.Findings().front();
    TMonkeyReport::Begin(nullptr);
}

INSTANTIATE_TEST_SUITE_P(FixedSeeds, QtMonkey, ::testing::Values(1u, 2u, 3u));

// ---- the random user's own tests: each kind of fault planted, in a run of its own ----

struct TMonkeyChild {
    int status = 0;        // as waitpid gives it
    std::string output;    // standard output and error
};

// Runs one seed of the random user in a process of its own, with a fault planted.
TMonkeyChild RunPlanted(const std::string& plant, unsigned seed, int seconds, const std::string& folder)
{
    const std::string out = folder + "/" + plant + ".out";
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string v = *e;
        if (v.rfind("VARNOLT_MONKEY_", 0) != 0 && v.rfind("GTEST_", 0) != 0 && v.rfind("VARNOLT_ARTIFACTS=", 0) != 0)
            env.push_back(v);
    }
    env.push_back("VARNOLT_MONKEY_PLANT=" + plant);
    env.push_back("VARNOLT_MONKEY_SEED=" + std::to_string(seed));
    env.push_back("VARNOLT_MONKEY_SECONDS=" + std::to_string(seconds));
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
};

void PrintTo(const TPlantCase& c, std::ostream* os)
{
    *os << c.plant;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr const char* kCrashReport = "a sanitizer report ended the run";
#else
// Without the sanitizers a crash is a signal.
constexpr const char* kCrashReport = "signal 11";
#endif

const TPlantCase kPlants[] = {
    {"outside", "written outside the test's folder"},
    {"abort", "signal 6"},
    {"terminate", "std::terminate ended the run (planted exception)"},
    {"signal", "signal 15"},
    {"expectation", "planted expectation"},
    {"qtwarning", "an unexpected Qt message: planted warning"},
    {"save", "reopens as another program than the window's"},
    {"stall", "it was blocked, a stall of the program"},
    {"drag", kCrashReport},
    {"yes", "planted: the fault behind Yes"},
    {"undo", "Undo back to the start gives another program than the one of then"},
    {"twice", "holds element 1016 twice at 0,0"},
    {"cursor", "outside rung"},
#if defined(__SANITIZE_ADDRESS__)
    {"ubsan", "a sanitizer report ended the run"},
#endif
};

// Every kind of fault ends the run with the reason, the seed and the inputs before it, whatever way
// it ends the process. Each kind is a test of its own, so that the runs spread over the shards.
class QtMonkeyPlant : public QtMonkeyCatches, public ::testing::WithParamInterface<TPlantCase> {};

TEST_P(QtMonkeyPlant, IsReportedWithItsSeed)
{
    const TPlantCase& c = GetParam();
    const TMonkeyChild child = RunPlanted(c.plant, 4242, 60, temp_.Path());
    EXPECT_FALSE(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0) << child.output;
    EXPECT_NE(child.output.find(c.finding), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("random user: seed 4242 after"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("last inputs:\n  "), std::string::npos) << child.output;
    // The trace lies where the run was told to keep it.
    EXPECT_NE(TTempFolder::Read(temp_.File("monkey/seed4242.trace")).find("start: seed 4242"), std::string::npos);
#if defined(__SANITIZE_ADDRESS__)
    // A stall shows where the window's thread stood: in the planted sleep.
    if (std::string(c.plant) == "stall") {
        EXPECT_NE(child.output.find("sleep_for"), std::string::npos) << child.output;
    }
#endif
}

INSTANTIATE_TEST_SUITE_P(Kinds, QtMonkeyPlant, ::testing::ValuesIn(kPlants),
                         [](const ::testing::TestParamInfo<TPlantCase>& info) { return std::string(info.param.plant); });

// A thread that computes for seconds without a turn is a slow machine or a long job, not a stall.
TEST_F(QtMonkeyCatches, ABusyWindowThreadIsNoStall)
{
    const TMonkeyChild child = RunPlanted("busy", 4243, 12, temp_.Path());
    EXPECT_TRUE(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0) << child.output;
    EXPECT_NE(child.output.find("it was busy, a long job or a slow machine"), std::string::npos) << child.output;
}

// The watchdog's verdict on a stretch without a turn, from the CPU time the window's thread and
// the process's other threads used and the state the thread is in: only a thread that neither
// computes, nor waits for another that computes, nor waits for the disk is a stall.
TEST(QtMonkeyWatchdog, TellsAStallFromAWaitForWorkOrTheDisk)
{
    const struct {
        double window, others;
        char state;
        bool blocked;
        const char* said;
    } cases[] = {
        {0.0, 0.2, 'S', true, "it was blocked, a stall of the program"},
        {4.8, 0.0, 'R', false, "it was busy, a long job or a slow machine"},
        {0.0, 4.0, 'S', false, "it waited for another thread that was busy"},
        {0.0, 0.0, 'D', false, "it waited for the disk, a slow machine"},
        {0.0, 0.0, '?', true, "it was blocked, a stall of the program"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window << " s, others " << c.others << " s, state " << c.state);
        bool blocked = !c.blocked;
        const std::string verdict = monkey::TMonkeyWatchdog::Verdict(c.window, 5.0, blocked, c.others, c.state);
        EXPECT_EQ(blocked, c.blocked) << verdict;
        EXPECT_NE(verdict.find(c.said), std::string::npos) << verdict;
    }
}

} // namespace
