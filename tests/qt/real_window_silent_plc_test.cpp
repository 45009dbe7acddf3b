// A PLC switched off while the program monitors it, on the real windows: the status line says the
// PLC does not answer, a key and Online > Monitor, sent through the X server while the line waits
// for the silent PLC, act before that wait has ended, and Monitor ends monitoring. Every wait of the
// monitoring step gives way to the user's input; none holds the window until it runs out.
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "app/mdi_frame.h"
#include "editor/mdi_child.h"
#include "families/plc_factory.h"
#include "ladder/ladder.h"
#include "platform/ui/ext_controls.h"
#include "plc/link/line_worker.h"
#include "plc/plc.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"
#include "sim/kvx_plc_sim.h"
#include "sim/norvet_plc_sim.h"
#include "sim/pty_line.h"
#include "sim/sim_link.h"
#include "support/application_probe.h"
#include "support/line_state.h"
#include "x_server_input.h"

namespace {

constexpr std::uint32_t kRightKey = 0xff53;

const struct {
    const char* name;
    const char* model;
    bool kvx;
} kFamilies[] = {
    {"Dravon", "Dravon", false},
    {"Jorvan", "Jorvan (QXA)", true},
};

// The settings of COM1 as Communications keeps them for the model.
std::string PortFor(const std::string& model)
{
    short port = 0;
    std::string rate, dataBits, parity, stopBits;
    CreatePlcByName(model)->GetPlcDefaultComParameter(port, rate, dataBits, parity, stopBits);
    return "[COM1]\r\nBaudRate=9600\r\nDataLength=" + dataBits + "\r\nParity=" + parity + "\r\nStopBits=" + stopBits +
           "\r\n";
}

class QtRealWindowSilentPlc : public QtTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        if (!x.Ready())
            GTEST_SKIP() << "input through an X server";
        const auto& family = kFamilies[GetParam()];
        // The link's clock runs at a quarter of real time: its waits are the protocol's, shorter.
        link = std::make_unique<TSimLink>(1, PortFor(family.model), 0.25);
        if (family.kvx) {
            kvx = std::make_unique<TKvxPlcSim>(link->Far(0));
            kvx->SetLineRate(9600);
            kvx->Start();
            IniWriteString(link->IniFile(), "Preferences", "Default PLC", family.model);
            SetIniFileNameOverride(link->IniFile());
            InstallLadderEditor();
        } else {
            norvet = std::make_unique<TNorvetPlcSim>(link->Far(0));
            norvet->SetLineRate(9600);
            StartWithRunningDravon(*norvet, link->IniFile());
        }
        frame = ShowMainWindow();
        ASSERT_EQ(frame->LadderWindowCount(), 1);
        window = dynamic_cast<TMDIChild*>(frame->LadderWindow(0));
        ASSERT_NE(window, nullptr);
        CLadder& ladder = *window->GetLadder();
        PutElement(ladder, 0, 1001, TWinPoint(0, 0), {family.kvx ? "I0" : "I0000"});
        PutElement(ladder, 0, 1003, TWinPoint(1, 0), {family.kvx ? "Q0" : "Q0000"});
        ladder.RecalculateRungStartPixels();
        ladder.SetDirty(false);
        window->InvalidateLadder();
        Settle();
    }

    void TearDown() override
    {
        if (frame) {
            if (frame->IsAnyPortMonitoring())
                frame->StopAllMonitoring();
            DropUnsavedChanges(*frame);
            CloseAndFreeMainWindow(frame);
        }
        if (norvet)
            norvet->Stop();
        if (kvx)
            kvx->Stop();
        SetLadderWindowMaker({});
        TApplicationProbe::ResetState(*Application());
        SetIniFileNameOverride("");
        QtTest::TearDown();
    }

    QMainWindow* Main() { return qobject_cast<QMainWindow*>(Window(frame)); }
    std::size_t Requests() const { return norvet ? norvet->Requests().size() : kvx->Requests().size(); }
    void SwitchOff()
    {
        if (norvet)
            norvet->Stop();
        else
            kvx->Stop();
    }
    // The port's read time-outs so far: a wait of the line for the silent PLC lasts two of them at
    // least (a reply's, a character's budget; the quiet after a reply not seen lasts more).
    bool SaysItDoesNotAnswer() const
    {
        return frame->StatusBar->SimpleText().find("the PLC does not answer") != std::string::npos;
    }

    std::unique_ptr<TSimLink> link;
    std::unique_ptr<TNorvetPlcSim> norvet;
    std::unique_ptr<TKvxPlcSim> kvx;
    TXServerInput x;
    TMDIFrame* frame = nullptr;
    TMDIChild* window = nullptr;
};

// Where a menu's item (by its model item's name) is, once the menu is shown: its items are made and
// laid out then.
class TItemWhenShown : public QObject {
public:
    TItemWhenShown(QMenu* menu, QString item) : menu_(menu), item_(std::move(item)) { menu->installEventFilter(this); }
    ~TItemWhenShown() override { menu_->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        for (QAction* action : menu_->actions()) {
            if (action->objectName() != item_)
                continue;
            std::lock_guard lock(mutex_);
            local_ = menu_->actionGeometry(action).center();
            global_ = menu_->mapToGlobal(local_);
            window_ = TXServerInput::Window(menu_);
            shown_ = true;
        }
        return false;
    }
    // Waits (on another thread) until the menu is shown; false when it is not within a minute.
    bool Await(std::uint32_t& window, QPoint& local, QPoint& global)
    {
        const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                if (shown_) {
                    window = window_;
                    local = local_;
                    global = global_;
                    return true;
                }
            }
            if (std::chrono::steady_clock::now() >= bound)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

private:
    QMenu* menu_;
    QString item_;
    std::mutex mutex_;
    bool shown_ = false;
    std::uint32_t window_ = 0;
    QPoint local_, global_;
};

TEST_P(QtRealWindowSilentPlc, AKeyAndMonitorActWhileTheLineWaitsForIt)
{
    ASSERT_TRUE(RwClickMenu(Main(), {"O1", "MenuMonitor1"}));
    ASSERT_TRUE(RwEventually([&] { return frame->IsAnyPortMonitoring(); }));
    const std::size_t before = Requests();
    ASSERT_TRUE(RwEventually([&] { return Requests() >= before + 3; })) << "no monitoring reads";
    EXPECT_FALSE(SaysItDoesNotAnswer());

    SwitchOff();
    RW_ASSERT_TRUE(SaysItDoesNotAnswer());
    // Each input comes while the line is held in the middle of its work for as long as the test
    // likes (a command of the user's own behind the silent PLC's read): an input that waited for
    // the line would never act, whenever the program happens to run.
    // A gate for each input, let through once that input has acted.
    TLineGate gates[2];
    struct TOpenAtEnd {
        TLineGate (&gates)[2];
        ~TOpenAtEnd()
        {
            for (TLineGate& gate : gates)
                gate.Open();
        }
    } openAtEnd {gates};
    const auto holdTheLine = [](TLineGate& gate) {
        PostLineJob(TLineJobKind::Command, [&gate] { gate.Pass(); });
        return RwEventually([&gate] { return gate.Reached(); });
    };

    // The arrow key: the cursor moves while the line is held.
    ASSERT_NE(RwWaitForKeyboard(), nullptr);
    {
        ASSERT_TRUE(holdTheLine(gates[0]));
        // (From the first cell: Right in the program's last cell moves nothing while monitoring.)
        window->SetCursorPosition(0, true, TWinPoint(0, 0));
        const TWinPoint from = window->GetLadder()->GetCurrentInPos();
        x.Key(TXServerInput::Window(Main()), kRightKey, false);
        EXPECT_TRUE(RwEventually([&] { return window->GetLadder()->GetCurrentInPos().x != from.x; }))
            << "the key waited for the line";
        gates[0].Open();
    }
    EXPECT_TRUE(frame->IsAnyPortMonitoring());

    // Online in the menu bar, then its Monitor, clicked through the server while the line is held:
    // monitoring ends before the line is free again.
    QMenuBar* bar = Main()->menuBar();
    // The menus of a program that monitors.
    QMenu* online = RwBarMenu(Main(), "MenuOnline2");
    ASSERT_NE(online, nullptr);
    {
        TItemWhenShown item(online, QStringLiteral("MenuMonitor"));
        const std::uint32_t main = TXServerInput::Window(Main());
        const QPoint barAt = bar->actionGeometry(online->menuAction()).center();
        ASSERT_TRUE(holdTheLine(gates[1]));
        x.Click(main, bar->mapTo(Main(), barAt), bar->mapToGlobal(barAt));
        std::uint32_t menuWindow = 0;
        QPoint local, global;
        std::atomic<bool> clicked {false};
        std::thread clicker([&] {
            if (item.Await(menuWindow, local, global))
                x.Click(menuWindow, local, global);
            clicked = true;
        });
        EXPECT_TRUE(RwEventually([&] { return clicked && !frame->IsAnyPortMonitoring(); }))
            << "monitoring went on waiting for the line";
        clicked.wait(false);
        clicker.join();
        gates[1].Open();
    }
    EXPECT_FALSE(SaysItDoesNotAnswer());
}

// A menu open while a command of the user's waits on the silent PLC: the window that tells of the
// wait comes once the menu has closed, not over it (a window shown closes the open menu, and the
// key the user types into the menu then goes to the ladder).
TEST_P(QtRealWindowSilentPlc, TheWaitWindowLeavesAnOpenMenuOpen)
{
    if (!x.Typing())
        GTEST_SKIP() << "keys through the X server's test extension";
    ASSERT_TRUE(RwClickMenu(Main(), {"O1", "MenuMonitor1"}));
    ASSERT_TRUE(RwEventually([&] { return frame->IsAnyPortMonitoring(); }));
    SwitchOff();
    RW_ASSERT_TRUE(SaysItDoesNotAnswer());
    // `s` on the contact: the set waits on the silent PLC, whose port's clock stands still.
    window->SetCursorPosition(0, true, TWinPoint(0, 0));
    ASSERT_NE(RwWaitForKeyboard(), nullptr);
    x.TypeKey('s');
    ASSERT_TRUE(RwEventually([] { return CommandUnderWay(); }));
    link->Far(0).SayBusy();
    struct TLetGo {
        TSimLink& link;
        ~TLetGo() { link.Far(0).SayHolding(); }
    } letGo {*link};
    // The File menu opened by a click on its title.
    QMenuBar* bar = Main()->menuBar();
    QMenu* file = RwBarMenu(Main(), "File2");
    ASSERT_NE(file, nullptr);
    x.ClickOnScreen(bar->mapToGlobal(bar->actionGeometry(file->menuAction()).center()));
    ASSERT_TRUE(RwEventually([&] { return QApplication::activePopupWidget() == file; }));
    // The wait comes to be told: the menu stays open.
    const auto waitTold = [] {
        for (TForm* form : Application()->Forms())
            if (std::string(form->ClassName()) == "TLinkWait" && form->Visible())
                return true;
        return false;
    };
    ASSERT_TRUE(RwEventually(waitTold)) << "the wait was never told";
    Settle();
    EXPECT_EQ(QApplication::activePopupWidget(), file) << "the menu closed as the wait window came";
    // Escape closes the menu; the wait window then shows.
    x.TypeKey(TXServerInput::kEscape);
    RW_EXPECT_TRUE(QApplication::activePopupWidget() == nullptr);
    RW_EXPECT_TRUE([] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("LinkWait") && w->isVisible())
                return true;
        return false;
    }());
}

INSTANTIATE_TEST_SUITE_P(QtRealWindowOfEachLine, QtRealWindowSilentPlc, ::testing::Range(0, 2),
                         [](const auto& info) { return std::string(kFamilies[info.param].name); });

} // namespace
