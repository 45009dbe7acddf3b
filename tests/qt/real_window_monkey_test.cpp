// A seeded random user on the running program's real windows: menu items, clicks and double
// clicks on the ladder, keys and shortcuts, window close boxes and window states, and in every
// dialog or box that comes up its buttons, fields with random text, Escape and the close box.
// A crash, a sanitizer report, a model error that reached the event loop or an event loop that
// stops turning for 5 s fails the run and prints the seed and the last actions.
//
// The online commands really talk: COM1 leads to a simulated Norvet PLC, COM2 to a simulated Kvx
// PLC, COM3 to a PLC that never answers and COM4 to a device that does not exist, all on the
// link's short clock. The first window holds a converted program, so that a download goes out.
//
// VARNOLT_MONKEY_SECONDS sets each seed's time (20 s by default, as every test run has it),
// VARNOLT_MONKEY_SEED replays one seed instead of the fixed ones; scripts/monkey runs it longer.
#include "app/mdi_frame.h"
#include "conversion/rung_to_mnemonics.h"
#include "editor/mdi_child.h"
#include "platform/serial/serial_port.h"
#include "platform/system/ini_file.h"
#include "platform/ui/ext_controls.h"
#include "plc/link/serial_io.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"
#include "sim/kvx_plc_sim.h"
#include "sim/norvet_plc_sim.h"
#include "sim/norvet_sim_line.h"
#include "sim/pty_pair.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

// The last actions, for the report when the run dies.
class TMonkeyLog {
public:
    void Add(std::string what)
    {
        // VARNOLT_MONKEY_TRACE=1 prints every action as it happens.
        static const bool trace = std::getenv("VARNOLT_MONKEY_TRACE") != nullptr;
        if (trace)
            std::fprintf(stderr, "action: %s\n", what.c_str());
        std::lock_guard<std::mutex> lock(mutex_);
        last_.push_back(std::move(what));
        if (last_.size() > 40)
            last_.pop_front();
        ++count_;
    }
    std::string Dump(unsigned seed)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::string out = "random user: seed " + std::to_string(seed) + " (replay with VARNOLT_MONKEY_SEED=" +
                          std::to_string(seed) + "), last actions:\n";
        for (const std::string& a : last_)
            out += "  " + a + "\n";
        return out;
    }
    long Count() const { return count_; }

private:
    std::mutex mutex_;
    std::deque<std::string> last_;
    std::atomic<long> count_ {0};
};

TMonkeyLog* gMonkeyLog = nullptr;
unsigned gMonkeySeed = 0;

void MonkeyDeathReport()
{
    if (gMonkeyLog != nullptr) {
        const std::string text = gMonkeyLog->Dump(gMonkeySeed);
        std::fputs(text.c_str(), stderr);
    }
}

// Items never chosen: they end the program.
bool MonkeySkips(const QString& name)
{
    return name == QLatin1String("CM_EXIT") || name.startsWith(QLatin1String("MenuExit"));
}

// The user's hands rest while an exchange with a PLC waits for its reply: the window paints then,
// but holds back what the user does until the exchange is over.
bool MonkeyMayAct()
{
    return !IsWaitingForLink();
}

class QtMonkey : public QtLadderWindowTest, public ::testing::WithParamInterface<unsigned> {
protected:
    void SetUp() override
    {
        // The ports are mapped before the program starts and reads its settings.
        previousScale_ = GetSerialTimeScale();
        SetSerialTimeScale(0.05);
        for (auto& pty : monkeyPtys_)
            pty = std::make_unique<TPtyPair>();
        monkeyNorvet_ = std::make_unique<TNorvetPlcSim>(*monkeyPtys_[0]);
        monkeyNorvet_->Start();
        monkeyKvx_ = std::make_unique<TKvxPlcSim>(*monkeyPtys_[1]);
        monkeyKvx_->Start();
        const std::string devices[4] = {monkeyPtys_[0]->DevicePath(), monkeyPtys_[1]->DevicePath(),
                                        monkeyPtys_[2]->DevicePath(), folder + "/no-such-tty"};
        for (int port = 0; port < 4; ++port)
            IniWriteString(folder + "/Varnolt.ini", "COM" + std::to_string(port + 1), "Device", devices[port]);
        // The seed chooses the port of the programs: the simulated PLC (seeds 1, 4, 5, 8, ...),
        // the PLC that never answers (2, 6, ...) or the missing device (3, 7, ...).
        static const char* const kMonkeyPorts[4] = {"COM1", "COM1", "COM3", "COM4"};
        IniWriteString(folder + "/Varnolt.ini", "Preferences", "COM Port", kMonkeyPorts[MonkeySeed() % 4]);
        InstallRungConverter();
        QtLadderWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        CLadder& ladder = *window->GetLadder();
        ladder.SetFilename(folder + "/plant.ldr");
        const CByteArray image = NorvetSimImage(1, 7);
        std::ofstream(folder + "/plant.COD", std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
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
        monkeyNorvet_.reset();
        monkeyKvx_.reset();
        for (auto& pty : monkeyPtys_)
            pty.reset();
        SetSerialTimeScale(previousScale_);
    }

    QMainWindow* Main() { return qobject_cast<QMainWindow*>(Window(frame)); }
    static bool Replaying()
    {
        const char* replay = std::getenv("VARNOLT_MONKEY_SEED");
        return replay != nullptr && *replay != '\0';
    }
    // The fixed seed of the run, or the one VARNOLT_MONKEY_SEED replays.
    unsigned MonkeySeed() const
    {
        return Replaying() ? unsigned(std::strtoul(std::getenv("VARNOLT_MONKEY_SEED"), nullptr, 10)) : GetParam();
    }
    int Pick(int n) { return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(random_); }
    bool Chance(int percent) { return Pick(100) < percent; }

    std::string RandomText()
    {
        static const char* const kWords[] = {"Q3", "FAN", "I0005", "D100", "", "zz9", "123456", "M300", "T0", "%"};
        return kWords[Pick(int(std::size(kWords)))];
    }

    // One action on a modal window or an open menu.
    void ActOnModal(QWidget* modal)
    {
        auto& count = modalActions_[modal];
        if (auto* menu = qobject_cast<QMenu*>(modal)) {
            QList<QAction*> actions;
            for (QAction* a : menu->actions())
                if (a->isEnabled() && !a->isSeparator() && a->menu() == nullptr && !MonkeySkips(a->objectName()))
                    actions << a;
            if (!actions.isEmpty() && Chance(50)) {
                QAction* a = actions[Pick(int(actions.size()))];
                log_.Add("popup item " + a->text().toStdString());
                const QPoint at = menu->actionGeometry(a).center();
                PressWidget(menu, at, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
                PressWidget(menu, at, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
            } else {
                log_.Add("popup Escape");
                menu->close();
            }
            return;
        }
        ++count;
        const std::string name = (modal->objectName() + " / " + modal->windowTitle()).toStdString();
        if (count > 12) {
            log_.Add("modal " + name + ": closed (too long open)");
            RwCloseBox(modal);
            return;
        }
        switch (Pick(6)) {
        case 0: {
            log_.Add("modal " + name + ": Escape");
            QWidget* target = modal->focusWidget() != nullptr ? modal->focusWidget() : modal;
            KeyInto(target, Qt::Key_Escape);
            break;
        }
        case 1:
            log_.Add("modal " + name + ": close box");
            RwCloseBox(modal);
            break;
        case 2: case 3: {
            QList<QAbstractButton*> buttons;
            for (QAbstractButton* b : modal->findChildren<QAbstractButton*>())
                if (b->isVisible() && b->isEnabled())
                    buttons << b;
            if (buttons.isEmpty())
                break;
            QAbstractButton* b = buttons[Pick(int(buttons.size()))];
            // The dialog's own command (Download, Upload, OK) comes up more often than the others.
            for (QAbstractButton* candidate : buttons)
                if (auto* push = qobject_cast<QPushButton*>(candidate); push != nullptr && push->isDefault() && Chance(40))
                    b = push;
            // Help would only start a viewer; keep the run inside the program.
            if (b->text().contains(QLatin1String("Help")))
                break;
            log_.Add("modal " + name + ": button " + b->text().toStdString());
            ClickWidget(b);
            break;
        }
        default: {
            QList<QWidget*> fields;
            for (QLineEdit* e : modal->findChildren<QLineEdit*>())
                if (e->isVisible() && e->isEnabled())
                    fields << e;
            for (QPlainTextEdit* e : modal->findChildren<QPlainTextEdit*>())
                if (e->isVisible() && e->isEnabled())
                    fields << e->viewport();
            if (fields.isEmpty())
                break;
            QWidget* f = fields[Pick(int(fields.size()))];
            const std::string text = RandomText();
            log_.Add("modal " + name + ": field " + f->objectName().toStdString() + " \"" + text + "\"");
            ClickWidget(f);
            TypeInto(RwKeyboardWidget() != nullptr ? RwKeyboardWidget() : f, text);
            if (Chance(40) && RwKeyboardWidget() != nullptr)
                KeyInto(RwKeyboardWidget(), Chance(50) ? Qt::Key_Tab : Qt::Key_Return);
            break;
        }
        }
    }

    void ClickMenuAtRandom()
    {
        QList<QMenu*> menus;
        for (QAction* a : Main()->menuBar()->actions())
            if (a->menu() != nullptr && a->isEnabled())
                menus << a->menu();
        if (menus.isEmpty())
            return;
        QMenu* menu = menus[Pick(int(menus.size()))];
        std::vector<QString> path {menu->objectName()};
        QMenuBar* bar = Main()->menuBar();
        menu->popup(bar->mapToGlobal(bar->actionGeometry(menu->menuAction()).bottomLeft()));
        WaitFor([menu] { return menu->isVisible(); }, 1000);
        QList<QAction*> actions;
        for (QAction* a : menu->actions())
            if (a->isEnabled() && !a->isSeparator() && !MonkeySkips(a->objectName()))
                actions << a;
        menu->close();
        Settle();
        if (actions.isEmpty())
            return;
        QAction* a = actions[Pick(int(actions.size()))];
        if (a->menu() != nullptr) {
            // One level down: its items are filled when it opens.
            QMenu* sub = a->menu();
            sub->popup(QPoint(10, 10));
            WaitFor([sub] { return sub->isVisible(); }, 1000);
            QList<QAction*> inner;
            for (QAction* i : sub->actions())
                if (i->isEnabled() && !i->isSeparator() && i->menu() == nullptr && !MonkeySkips(i->objectName()))
                    inner << i;
            sub->close();
            Settle();
            if (inner.isEmpty())
                return;
            path.push_back(sub->objectName());
            path.push_back(inner[Pick(int(inner.size()))]->objectName());
        } else {
            path.push_back(a->objectName());
        }
        std::string shown;
        for (const QString& p : path)
            shown += p.toStdString() + " ";
        log_.Add("menu " + shown);
        RwClickMenu(Main(), path);
    }

    void ActOnProgram()
    {
        auto* active = dynamic_cast<TMDIChild*>(frame->GetActiveLadderWindow());
        QWidget* image = active != nullptr ? Widget(active->ImgLadder) : nullptr;
        switch (Pick(10)) {
        case 0: case 1: case 2:
            ClickMenuAtRandom();
            break;
        case 3: case 4:
            if (image != nullptr && image->isVisible()) {
                const QPoint at(Pick(std::max(1, image->width())), Pick(std::max(1, image->height())));
                const int how = Pick(4);
                log_.Add("ladder " + std::string(how == 0 ? "double click" : how == 1 ? "right click" : "click") + " at " +
                         std::to_string(at.x()) + "," + std::to_string(at.y()));
                if (how == 1) {
                    ClickWidget(image, at, Qt::RightButton);
                } else {
                    ClickWidget(image, at);
                    if (how == 0)
                        PressWidget(image, at, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
                }
            }
            break;
        case 5: case 6: {
            static const std::pair<int, Qt::KeyboardModifiers> kKeys[] = {
                {Qt::Key_Left, Qt::NoModifier}, {Qt::Key_Right, Qt::NoModifier}, {Qt::Key_Up, Qt::NoModifier},
                {Qt::Key_Down, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Escape, Qt::NoModifier},
                {Qt::Key_Delete, Qt::NoModifier}, {Qt::Key_Tab, Qt::NoModifier}, {Qt::Key_Z, Qt::ControlModifier},
                {Qt::Key_N, Qt::ControlModifier}, {Qt::Key_C, Qt::ControlModifier}, {Qt::Key_V, Qt::ControlModifier},
                {Qt::Key_X, Qt::ControlModifier}, {Qt::Key_F, Qt::ControlModifier}, {Qt::Key_F4, Qt::ControlModifier},
                {Qt::Key_A, Qt::NoModifier}, {Qt::Key_O, Qt::NoModifier}, {Qt::Key_F1, Qt::NoModifier}};
            const auto& k = kKeys[Pick(int(std::size(kKeys)))];
            log_.Add("key " + QKeySequence(k.first | k.second).toString().toStdString());
            RwKey(k.first, k.second);
            break;
        }
        case 7:
            if (active != nullptr && Chance(30)) {
                log_.Add("ladder window close box");
                RwCloseBox(Window(active));
            }
            break;
        case 8:
            if (auto* sub = active != nullptr ? qobject_cast<QMdiSubWindow*>(Window(active)) : nullptr) {
                const int how = Pick(3);
                log_.Add(std::string("ladder window ") + (how == 0 ? "restore" : how == 1 ? "minimise" : "maximise"));
                if (how == 0)
                    sub->showNormal();
                else if (how == 1)
                    sub->showMinimized();
                else
                    sub->showMaximized();
            }
            break;
        default:
            if (frame->LadderWindowCount() == 0) {
                log_.Add("key Ctrl+N (no window)");
                RwClickMenu(Main(), {"File1", "CM_FILENEW"});
            }
            break;
        }
        Settle();
    }

    std::mt19937 random_;
    TMonkeyLog log_;
    std::vector<std::string> errors_;
    std::map<QWidget*, int> modalActions_;
    double previousScale_ = 1.0;
    std::unique_ptr<TPtyPair> monkeyPtys_[3];
    std::unique_ptr<TNorvetPlcSim> monkeyNorvet_;
    std::unique_ptr<TKvxPlcSim> monkeyKvx_;
};

TEST_P(QtMonkey, ARandomUserFindsNothing)
{
    if (Replaying() && GetParam() != 1)
        GTEST_SKIP() << "replaying one seed";
    const unsigned seed = MonkeySeed();
    const char* budget = std::getenv("VARNOLT_MONKEY_SECONDS");
    const double seconds = budget != nullptr && *budget != '\0' ? std::strtod(budget, nullptr) : 20.0;
    random_.seed(seed);
    gMonkeySeed = seed;
    gMonkeyLog = &log_;
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(MonkeyDeathReport);
#endif

    // A watchdog: the event loop must turn at least every 5 s.
    std::atomic<long> beats {0};
    std::atomic<bool> done {false};
    QTimer heart;
    QObject::connect(&heart, &QTimer::timeout, &heart, [&beats] { ++beats; });
    heart.start(50);
    std::thread watchdog([&] {
        long seen = -1;
        auto since = std::chrono::steady_clock::now();
        // The loop may turn while nothing moves on: a window that takes no action holds the run.
        long acted = -1;
        auto actedSince = since;
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (log_.Count() != acted) {
                acted = log_.Count();
                actedSince = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - actedSince > std::chrono::seconds(30)) {
                std::fputs("random user: no action could be taken for 30 s\n", stderr);
                MonkeyDeathReport();
                std::abort();
            }
            if (beats != seen) {
                seen = beats;
                since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since > std::chrono::seconds(5)) {
                std::fputs("random user: the event loop stopped turning for 5 s\n", stderr);
                MonkeyDeathReport();
                std::abort();
            }
        }
    });

    // Modal windows and open menus get random actions of their own, each from an event of its own
    // (a timer does not fire again while its slot runs, and actions there open further windows).
    QTimer modalDriver;
    QObject context;
    // The windows with an action of theirs running: the next action goes to a window that came
    // up meanwhile (a box over the dialog), never into the middle of one on the same window.
    std::set<QWidget*> acting;
    QObject::connect(&modalDriver, &QTimer::timeout, &modalDriver, [&] {
        if (!MonkeyMayAct())
            return;
        QWidget* target = QApplication::activePopupWidget();
        if (target == nullptr)
            target = QApplication::activeModalWidget();
        if (target == nullptr || !target->isVisible() || acting.count(target) != 0)
            return;
        QPointer<QWidget> guarded(target);
        acting.insert(target);
        QTimer::singleShot(0, &context, [&, guarded, target] {
            if (guarded != nullptr && guarded->isVisible() && MonkeyMayAct())
                ActOnModal(guarded);
            acting.erase(target);
        });
    });
    modalDriver.start(15);

    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000 && errors_.empty()) {
        ActOnProgram();
        if (Application()->Terminated()) {
            Application()->ResetState();
            Application()->SetMainForm(frame);
        }
    }
    modalDriver.stop();
    done = true;
    watchdog.join();
    const double rate = log_.Count() / std::max(0.001, clock.elapsed() / 1000.0);
    std::printf("random user: seed %u, %ld actions in %.1f s (%.1f actions/s)\n", seed, log_.Count(),
                clock.elapsed() / 1000.0, rate);
    const std::vector<std::string> frames = monkeyNorvet_->Requests();
    const auto downloads = std::count_if(frames.begin(), frames.end(), [](const std::string& f) {
        return f.find("1Wp") != std::string::npos || f.find("1WP") != std::string::npos;
    });
    std::printf("random user: the simulated Norvet PLC took %zu frames (%ld download requests)\n", frames.size(),
                static_cast<long>(downloads));
    EXPECT_TRUE(errors_.empty()) << errors_.front() << "\n" << log_.Dump(seed);
    // Whatever is still open is closed before the fixture ends the program.
    for (int i = 0; i < 20 && (QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget()); ++i) {
        QWidget* w = QApplication::activePopupWidget() != nullptr ? QApplication::activePopupWidget()
                                                                    : QApplication::activeModalWidget();
        RwCloseBox(w);
    }
    gMonkeyLog = nullptr;
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(nullptr);
#endif
}

INSTANTIATE_TEST_SUITE_P(FixedSeeds, QtMonkey, ::testing::Values(1u, 2u, 3u));

} // namespace
