// The desktop while Dravon programs are monitored, on the real windows under the window manager:
// a question the program asks comes above every window of the program, the windows that stay on
// top (PLC Status, Direct Monitor) included, and a click on the screen reaches it; however a
// window closes, the Online menu's tick and the status panels of the window left show whether it
// monitors; and every monitored window shows the PLC's run state and the port's error count as
// they change.
#include "support/line_settle.h"
#include "app/mdi_frame.h"
#include "dialogs/online/monitor_dialog.h"
#include "dialogs/online/plc_status.h"
#include "editor/ladder_editor.h"
#include "editor/mdi_child.h"
#include "elements/basic/element_factory.h"
#include "elements/rung_element.h"
#include "foundation/format.h"
#include "ladder/ladder.h"
#include "platform/system/ini_file.h"
#include "platform/system/paths.h"
#include "platform/ui/ext_controls.h"
#include "plc/link/plc_network.h"
#include "qt_backend_test_hooks.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"
#include "support/application_probe.h"
#include "support/settings_file.h"
#include "window_manager.h"

#include <QDir>
#include <QFontMetrics>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QScreen>
#include <QPointer>

#include <cctype>
#include <filesystem>
#include <optional>

namespace monitored_desktop {

// A click where the user points on the screen: the window system hands it to the window on top
// there, and a window that a modal window blocks ignores it. False when the click went nowhere
// or was ignored. The screen's points are the X server's (Qt learns where a window lies a round
// trip or more later).
bool ClickOnScreen(QPoint global)
{
    QWidget* under = QApplication::widgetAt(global);
    if (under == nullptr)
        return false;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && under->window() != modal)
        return false;
    const QPoint at = global - RwServerPoint(under, QPoint(0, 0));
    QtTest::PressWidget(under, at, QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    QtTest::PressWidget(under, at, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    QtTest::PressWidget(under, at, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    return true;
}

// Whether the window is the one the screen shows at its middle and near each corner of its client
// area (its frame is the window manager's).
bool ShownOnTop(QWidget* window)
{
    const QRect r = RwServerClient(window).adjusted(2, 2, -2, -2);
    for (const QPoint p : {r.center(), r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
        QWidget* under = QApplication::widgetAt(p);
        if (under == nullptr || under->window() != window)
            return false;
    }
    return true;
}

// Answers the program's question the way a user does: once it is on top of the screen, a click
// on the answer's button where the screen shows it. A question that never comes on top is
// reported and answered directly, so that the run goes on.
class TQuestionOnTop {
public:
    // `shot` is called with the question on top, before the click.
    explicit TQuestionOnTop(QString answer, std::function<void()> shot = {}) : answer_(std::move(answer)), shot_(std::move(shot))
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { Poll(); });
        timer_.start();
    }

    bool Answered() const { return answered_; }
    const std::string& Question() const { return question_; }
    const std::string& Fault() const { return fault_; }

private:
    void Poll()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || box == asked_)
            return;
        asked_ = box;
        timer_.stop();
        // Its own event: the wait below runs the event loop, where this timer must stay quiet.
        QTimer::singleShot(0, &context_, [this, box] { Answer(box); });
    }

    void Answer(QMessageBox* box)
    {
        question_ = box->text().toStdString();
        QAbstractButton* button = TRwModalScript::FindButton(box, answer_);
        if (button == nullptr) {
            fault_ = "no button " + answer_.toStdString();
            box->reject();
            return;
        }
        // The window manager stacks a new window a round trip after it is shown.
        if (!QtTest::WaitFor([box] { return ShownOnTop(box); })) {
            QWidget* under = QApplication::widgetAt(RwServerFrame(box).center());
            fault_ = "the question lies under " +
                     (under != nullptr ? under->window()->windowTitle().toStdString() : std::string("nothing"));
            QtTest::ClickWidget(button);
            return;
        }
        // And it has the keyboard: Enter and Escape answer it.
        if (!QtTest::WaitFor([box] { return box->isActiveWindow(); })) {
            fault_ = "the question does not have the keyboard";
            QtTest::ClickWidget(button);
            return;
        }
        if (shot_)
            shot_();
        const QPointer<QMessageBox> open(box);
        if (!ClickOnScreen(RwServerPoint(button, button->rect().center()))) {
            fault_ = "the click on " + answer_.toStdString() + " was not taken";
            QtTest::ClickWidget(button);
            return;
        }
        answered_ = open == nullptr || !open->isVisible() || open->clickedButton() == button;
    }

    QString answer_;
    std::function<void()> shot_;
    QTimer timer_;
    QObject context_;
    QPointer<QMessageBox> asked_;
    bool answered_ = false;
    std::string question_;
    std::string fault_;
};

// The whole screen as the user sees it, kept as <artifacts>/desktop/<name>.png.
void SaveScreen(std::string name)
{
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    const QString root = qEnvironmentVariable("VARNOLT_ARTIFACTS");
    if (root.isEmpty())
        return;
    const QDir dir(root + QStringLiteral("/desktop"));
    ASSERT_TRUE(QDir().mkpath(dir.path()));
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    EXPECT_TRUE(shot.save(dir.filePath(QString::fromStdString(name) + QStringLiteral(".png")))) << name;
}

class QtRealWindowMonitoredDesktop : public QtTest {
protected:
    void SetUp() override
    {
        StartWithRunningDravon(sim, link.IniFile());
        StartProgram();
    }

    void TearDown() override
    {
        EndProgram();
        SetLadderWindowMaker({});
        TApplicationProbe::ResetState(*Application());
        SetIniFileNameOverride("");
        QtTest::TearDown();
    }

    void EndProgram()
    {
        if (frame) {
            if (frame->IsAnyPortMonitoring())
                frame->StopAllMonitoring();
            CloseStayingWindows();
            DropUnsavedChanges(*frame);
            CloseAndFreeMainWindow(frame);
            frame = nullptr;
            window = nullptr;
        }
        TApplicationProbe::ResetState(*Application());
    }

    // The program as it starts, its first window a changed Dravon program, "press.LDR".
    void StartProgram()
    {
        frame = ShowMainWindow();
        ASSERT_EQ(frame->LadderWindowCount(), 1);
        window = dynamic_cast<TMDIChild*>(frame->LadderWindow(0));
        ASSERT_NE(window, nullptr);
        CLadder& ladder = *window->GetLadder();
        PutElement(ladder, 0, 1001, TWinPoint(0, 0), {"I0000"});
        PutElement(ladder, 0, 1003, TWinPoint(1, 0), {"Q0000"});
        ladder.AppendRung();
        PutElement(ladder, 1, 1014, TWinPoint(0, 0), {});
        ladder.RecalculateRungStartPixels();
        ladder.SetFilename(link.Folder().Path() + "/press.LDR");
        ladder.SetDirty(true);
        window->InvalidateLadder();
        Settle();
    }

    // Each case of a test on the program as it starts: the first on the one SetUp started, every
    // later one on the program ended and started again.
    void StartAgainUnlessFirst(bool& first)
    {
        if (!first) {
            EndProgram();
            StartProgram();
            ASSERT_NE(window, nullptr);
        }
        first = false;
    }

    QMainWindow* Main() { return qobject_cast<QMainWindow*>(Window(frame)); }
    TMDIChild* Program(int index) { return dynamic_cast<TMDIChild*>(frame->LadderWindow(index)); }

    // A second program beside the first (File > New), with a box of its own to monitor; the
    // first one is active again afterwards.
    TMDIChild* SecondProgram()
    {
        const int before = frame->LadderWindowCount();
        EXPECT_TRUE(RwClickMenu(Main(), {"File1", "CM_FILENEW"}));
        EXPECT_TRUE(WaitFor([&] { return frame->LadderWindowCount() == before + 1; }));
        auto* second = dynamic_cast<TMDIChild*>(frame->GetActiveLadderWindow());
        if (second == nullptr || second == window)
            return nullptr;
        CLadder& ladder = *second->GetLadder();
        PutElement(ladder, 0, 1001, TWinPoint(0, 0), {"I0001"});
        PutElement(ladder, 0, 1052, TWinPoint(1, 0), {"", "D0020", "D0021"});
        ladder.AppendRung();
        PutElement(ladder, 1, 1014, TWinPoint(0, 0), {});
        ladder.RecalculateRungStartPixels();
        ladder.SetDirty(false);
        second->InvalidateLadder();
        Settle();
        return second;
    }

    // Whether the Online menu, opened as the user opens it, shows Monitor ticked; the menu closes
    // again. Empty when the bar has no Online menu or it has no Monitor item.
    std::optional<bool> MonitorTicked()
    {
        QMenu* menu = RwBarMenu(Main(), "MenuOnline2");
        if (menu == nullptr)
            menu = RwBarMenu(Main(), "O1");
        if (menu == nullptr)
            return std::nullopt;
        QMenuBar* bar = Main()->menuBar();
        menu->popup(bar->mapToGlobal(bar->actionGeometry(menu->menuAction()).bottomLeft()));
        if (!WaitFor([menu] { return menu->isVisible(); }))
            return std::nullopt;
        std::optional<bool> ticked;
        for (QAction* a : menu->actions())
            if (a->objectName() == "MenuMonitor" || a->objectName() == "MenuMonitor1")
                ticked = a->isCheckable() && a->isChecked();
        menu->close();
        WaitFor([menu] { return !menu->isVisible(); });
        Settle();
        return ticked;
    }

    // The first panel of the window's status bar whose text the bar cuts, as the bar draws its
    // panels (the last one takes the rest of the bar); empty when every text shows whole.
    std::string CutPanel(TMDIChild* program)
    {
        QWidget* bar = Widget(program->StatusBar);
        const QFontMetrics metrics(bar->font());
        const int count = program->StatusBar->PanelCount();
        int x = 0;
        for (int i = 0; i < count; ++i) {
            const TStatusPanel& panel = program->StatusBar->Panels(i);
            const int width = i + 1 == count ? bar->width() - x : panel.Width();
            const QString text = QString::fromStdString(panel.Text());
            // The text inside the panel's frame: two pixels apart from the next, three inside each side.
            if (!text.isEmpty() && metrics.horizontalAdvance(text) > width - 8)
                return "\"" + panel.Text() + "\" in " + std::to_string(width) + " pixels";
            x += panel.Width();
        }
        return "";
    }

    // What the window's status bar shows of monitoring: its panels of the PLC's state with their
    // texts, as "count|run|T/C|error" ("" for a panel without room).
    static std::string MonitorPanels(TMDIChild* program)
    {
        std::string shown;
        for (int i = TMDIChild::spComErrorCount; i <= TMDIChild::spErrorStatus; ++i) {
            const TStatusPanel& panel = program->StatusBar->Panels(i);
            shown += (i > TMDIChild::spComErrorCount ? "|" : "") + (panel.Width() > 2 ? panel.Text() : std::string());
        }
        return shown;
    }

    // The windows that stay on top, of either kind, that are open.
    template <class T> T* Open() const
    {
        for (TForm* f : Application()->Forms())
            if (auto* found = dynamic_cast<T*>(f); found != nullptr && found->Visible())
                return found;
        return nullptr;
    }
    void CloseStayingWindows()
    {
        for (TForm* f : std::vector<TForm*>(Application()->Forms()))
            if (dynamic_cast<TMonitorDialog*>(f) != nullptr || dynamic_cast<TNvtSeriesPLCStatus*>(f) != nullptr)
                f->Close();
        Application()->ProcessReleases();
        Settle();
    }

    TSimLink link{1, "", 0.1};
    TNorvetPlcSim sim{link.Far(0)};
    TMDIFrame* frame = nullptr;
    TMDIChild* window = nullptr;
};

enum class TCloseWay { kCloseBox, kCtrlF4, kExit };

TEST_F(QtRealWindowMonitoredDesktop, TheCloseQuestionComesAboveTheWindowsThatStayOnTopAndTakesAClick)
{
    // Which window the screen shows on top is the window manager's to say: on an X server only.
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return;
    ASSERT_TRUE(WindowManagerRuns()) << "openbox frames no window";
    struct TCase {
        const char* name;
        QString menuItem;   // of the Online menu while monitoring
        TCloseWay way;
    };
    const TCase cases[] = {
        {"PLC Status, close box", "MenuPlcStatus2", TCloseWay::kCloseBox},
        {"PLC Status, Ctrl+F4", "MenuPlcStatus2", TCloseWay::kCtrlF4},
        {"PLC Status, File > Exit", "MenuPlcStatus2", TCloseWay::kExit},
        {"Direct Monitor, close box", "MenuDirectMonitor2", TCloseWay::kCloseBox},
        {"Direct Monitor, Ctrl+F4", "MenuDirectMonitor2", TCloseWay::kCtrlF4},
        {"Direct Monitor, File > Exit", "MenuDirectMonitor2", TCloseWay::kExit},
    };
    bool first = true;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(StartAgainUnlessFirst(first));
        ASSERT_TRUE(RwClickMenu(Main(), {"O1", "MenuMonitor1"}));
        ASSERT_TRUE(WaitFor([&] { return frame->IsPortMonitoring(0); }));
        ASSERT_TRUE(RwClickMenu(Main(), {"MenuOnline2", c.menuItem}));
        TForm* staying = c.menuItem == "MenuPlcStatus2" ? static_cast<TForm*>(Open<TNvtSeriesPLCStatus>())
                                                         : static_cast<TForm*>(Open<TMonitorDialog>());
        ASSERT_NE(staying, nullptr);
        QWidget* shown = Window(staying);
        ASSERT_TRUE(WaitFor([&] { return shown->isVisible() && ShownOnTop(shown); }));
        // Where the question comes up: over the middle of the main window, as the screen shows
        // both once the window manager has moved it there.
        ASSERT_TRUE(RwDesktopSettled());
        const QPoint middle = RwServerFrame(Main()).center();
        shown->move(middle - QPoint(shown->frameGeometry().width() / 2, shown->frameGeometry().height() / 2));
        ASSERT_TRUE(WaitFor([&] { return RwDesktopSettled() && RwServerFrame(shown).contains(middle) && ShownOnTop(shown); }));
        // The user goes back to the ladder to close it: a click into it, which the window manager
        // answers by making the main window the active one, and the keys go there.
        Main()->activateWindow();
        ASSERT_TRUE(RwKeyboardCameTo(Main()));

        TQuestionOnTop question("No", [&] { SaveScreen(std::string("question_over_") + c.name); });
        switch (c.way) {
        case TCloseWay::kCloseBox:
            RwCloseBox(Window(window));
            break;
        case TCloseWay::kCtrlF4:
            ASSERT_TRUE(RwKey(Qt::Key_F4, Qt::ControlModifier));
            break;
        case TCloseWay::kExit:
            ASSERT_TRUE(RwClickMenu(Main(), {"File2", "MenuExit2"}));
            break;
        }
        Settle();
        EXPECT_EQ(question.Fault(), "");
        EXPECT_TRUE(question.Answered()) << question.Question();
        EXPECT_NE(question.Question().find("has changed"), std::string::npos) << question.Question();
        // No: the program (File > Exit) or its window closes unsaved, and monitoring ends.
        if (c.way == TCloseWay::kExit)
            EXPECT_TRUE(Application()->Terminated());
        else
            EXPECT_TRUE(WaitFor([&] { return frame->LadderWindowCount() == 0; }));
        EXPECT_FALSE(frame->IsAnyPortMonitoring());
        EXPECT_FALSE(std::filesystem::exists(link.Folder().Path() + "/press.LDR"));
    }
}

// However a window closes while a program monitors (its close box, Ctrl+F4, Close All, No to its
// question, with PLC Status open), monitoring ends with it, and the window left shows so: its
// Online menu has no tick, its status bar no run state, and Monitor chosen there starts monitoring
// again, with the tick and the PLC's state shown.
TEST_F(QtRealWindowMonitoredDesktop, AfterAWindowClosesTheWindowLeftShowsItsOwnMonitoringState)
{
    enum class TWay { kCloseBox, kCtrlF4, kCloseAll, kNoToTheQuestion };
    struct TCase {
        const char* name;
        bool monitoredCloses;   // the window where Monitor was chosen, else the other one
        TWay way;
        bool plcStatusOpen = false;
    };
    const TCase cases[] = {
        {"the monitored window, close box", true, TWay::kCloseBox},
        {"the monitored window, Ctrl+F4", true, TWay::kCtrlF4},
        {"the monitored window, No to its question", true, TWay::kNoToTheQuestion},
        {"the monitored window, close box, PLC Status open", true, TWay::kCloseBox, true},
        {"the monitored window, Close All", true, TWay::kCloseAll},
        {"the other window, close box", false, TWay::kCloseBox},
        {"the other window, Ctrl+F4", false, TWay::kCtrlF4},
        {"the other window, No to its question", false, TWay::kNoToTheQuestion},
        {"the other window, Close All", false, TWay::kCloseAll},
    };
    bool first = true;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(StartAgainUnlessFirst(first));
        window->GetLadder()->SetDirty(false);
        TMDIChild* other = SecondProgram();
        ASSERT_NE(other, nullptr);
        // Monitor chosen in the first program.
        ASSERT_TRUE(RwSwitchKey(Qt::Key_Tab));
        ASSERT_TRUE(WaitFor([&] { return frame->GetActiveLadderWindow() == window; }));
        ASSERT_TRUE(RwClickMenu(Main(), {"O1", "MenuMonitor1"}));
        ASSERT_TRUE(WaitFor([&] { return frame->IsPortMonitoring(0); }));
        ASSERT_TRUE(WaitFor([&] { return MonitorPanels(window).find("RUN") != std::string::npos; }))
            << MonitorPanels(window);
        EXPECT_EQ(MonitorTicked(), std::optional<bool>(true));
        if (c.plcStatusOpen) {
            ASSERT_TRUE(RwClickMenu(Main(), {"MenuOnline2", "MenuPlcStatus2"}));
            ASSERT_NE(Open<TNvtSeriesPLCStatus>(), nullptr);
            Main()->activateWindow();
            ASSERT_TRUE(RwWaitUntilActive(Main()));
        }

        TMDIChild* closing = c.monitoredCloses ? window : other;
        TMDIChild* left = c.monitoredCloses ? other : window;
        if (frame->GetActiveLadderWindow() != closing) {
            ASSERT_TRUE(RwSwitchKey(Qt::Key_Tab));
            ASSERT_TRUE(WaitFor([&] { return frame->GetActiveLadderWindow() == closing; }));
        }
        TRwModalScript answers;
        switch (c.way) {
        case TWay::kCloseBox:
            RwCloseBox(Window(closing));
            break;
        case TWay::kCtrlF4:
            ASSERT_TRUE(RwKey(Qt::Key_F4, Qt::ControlModifier));
            break;
        case TWay::kNoToTheQuestion:
            closing->GetLadder()->SetDirty(true);
            answers.Press("No");
            RwCloseBox(Window(closing));
            break;
        case TWay::kCloseAll:
            // The window that stays asks first and is kept with Cancel.
            left->GetLadder()->SetDirty(true);
            answers.Press("Cancel");
            ASSERT_TRUE(RwClickMenu(Main(), {"Window2", "MenuCloseAll2"}));
            break;
        }
        Settle();
        EXPECT_TRUE(answers.Done());
        EXPECT_TRUE(answers.Unexpected().empty()) << answers.Unexpected().front();
        ASSERT_TRUE(WaitFor([&] { return frame->LadderWindowCount() == 1; }));
        ASSERT_EQ(Program(0), left);
        left->GetLadder()->SetDirty(false);
        ASSERT_TRUE(WaitFor([&] { return frame->GetActiveLadderWindow() == left; }));

        // Monitoring ended with the window; the one left is in edit mode and shows nothing of it.
        EXPECT_FALSE(frame->IsAnyPortMonitoring());
        EXPECT_EQ(MonitorTicked(), std::optional<bool>(false)) << "the tick stays after monitoring ended";
        EXPECT_EQ(MonitorPanels(left), "|||") << "the status bar keeps the state from when monitoring ended";
        SaveScreenshot(Main(), std::string("left_after_") + (c.monitoredCloses ? "monitored" : "other") + "_closed",
                       "desktop");

        // Monitor chosen in the window left starts monitoring there, and shows so.
        ASSERT_TRUE(RwClickMenu(Main(), {"O1", "MenuMonitor1"}));
        ASSERT_TRUE(WaitFor([&] { return frame->IsPortMonitoring(0); }));
        EXPECT_EQ(MonitorTicked(), std::optional<bool>(true));
        EXPECT_TRUE(WaitFor([&] { return MonitorPanels(left).find("RUN") != std::string::npos; }))
            << MonitorPanels(left);
        ASSERT_TRUE(RwClickMenu(Main(), {"MenuOnline2", "MenuMonitor"}));
        EXPECT_FALSE(frame->IsAnyPortMonitoring());
        EXPECT_EQ(MonitorTicked(), std::optional<bool>(false));
        EXPECT_EQ(MonitorPanels(left), "|||");
        CloseStayingWindows();
    }
}

// Two programs monitored, the PLC refusing reads of each: every turn of the monitor timer both
// windows show the port's error count as it grows and the PLC's run state, RUN and then STOP.
TEST_F(QtRealWindowMonitoredDesktop, EachMonitoredWindowShowsTheCountAndRunStateAsTheyChange)
{
    window->GetLadder()->SetDirty(false);
    TMDIChild* other = SecondProgram();
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(RwClickMenu(Main(), {"Window1", "MenuTileVertical1"}));
    auto clock = std::make_unique<TSteppedClock>(Backend());
    const auto tick = [&] {
        clock->AdvanceTime(200);
        SettleLine();
        Settle();
    };
    // Monitor chosen in the second program; the PLC refuses the reads of both programs' boxes.
    ASSERT_TRUE(RwClickMenu(Main(), {"O1", "MenuMonitor1"}));
    ASSERT_TRUE(WaitFor([&] { return frame->IsPortMonitoring(0); }));
    sim.RefuseRequests("0RD", '6');
    CPlcNetwork& network = *frame->GetPortNetwork(0);
    tick();
    tick();
    std::string before = FormatText("%05d", network.GetErrorCount(0));
    for (int turn = 0; turn < 4; ++turn) {
        SCOPED_TRACE(turn);
        tick();
        const std::string count = FormatText("%05d", network.GetErrorCount(0));
        EXPECT_NE(count, before) << "the PLC refused no read";
        for (TMDIChild* program : {window, other}) {
            EXPECT_EQ(MonitorPanels(program).substr(0, 10), count + "|RUN|") << program->Caption();
            EXPECT_EQ(MonitorPanels(program), MonitorPanels(window)) << program->Caption();
        }
        before = count;
    }
    SaveScreenshot(Main(), "two_monitored_programs_refused", "desktop");
    sim.SetRunning(false);
    tick();
    tick();
    const std::string count = FormatText("%05d", network.GetErrorCount(0));
    for (TMDIChild* program : {window, other})
        EXPECT_EQ(MonitorPanels(program).substr(0, 11), count + "|STOP|") << program->Caption();
    sim.RefuseRequests("", '0');
    clock.reset();
    ASSERT_TRUE(RwClickMenu(Main(), {"MenuOnline2", "MenuMonitor"}));
    EXPECT_FALSE(frame->IsAnyPortMonitoring());
}

// Two programs tiled side by side at the size the program starts in: each window's status bar shows every
// panel's text whole, the PLC, port, device and cursor while the programs are edited, and the
// error count, run state and error word while they are monitored, the PLC's name giving way first.
TEST_F(QtRealWindowMonitoredDesktop, TiledWindowsShowEveryStatusPanelWhole)
{
    frame->SetBounds(frame->Left(), frame->Top(), 800, 560);
    window->GetLadder()->SetDirty(false);
    ASSERT_NE(SecondProgram(), nullptr);
    // The windows are tiled in the main window at that size: the window manager gives it the size
    // a round trip or more later, and the program takes the size it reports.
    QMdiArea* area = qobject_cast<QMdiSubWindow*>(Window(window))->mdiArea();
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(RwMainWindowSized(*frame, Main(), 800, 560))
        << "the main window is " << Main()->width() << " by " << Main()->height() << ", the program's "
        << frame->Width() << " by " << frame->Height();
    ASSERT_TRUE(RwClickMenu(Main(), {"Window1", "MenuTileVertical1"}));
    // Side by side across the area, each window's bar as wide as its tile, once the windows have
    // taken their new sizes.
    const auto tiled = [&] {
        for (int i = 0; i < frame->LadderWindowCount(); ++i) {
            QWidget* bar = Widget(Program(i)->StatusBar);
            auto* sub = qobject_cast<QMdiSubWindow*>(Window(Program(i)));
            if (sub->isMaximized() || sub->width() * frame->LadderWindowCount() > area->width() ||
                bar->width() > sub->width())
                return false;
        }
        return true;
    };
    ASSERT_TRUE(WaitFor(tiled));
    for (int i = 0; i < frame->LadderWindowCount(); ++i) {
        EXPECT_EQ(CutPanel(Program(i)), "") << Program(i)->Caption() << ", edited";
    }
    SaveScreenshot(Main(), "tiled_status_panels_edited", "desktop");

    ASSERT_TRUE(RwClickMenu(Main(), {"O1", "MenuMonitor1"}));
    ASSERT_TRUE(WaitFor([&] { return frame->IsPortMonitoring(0); }));
    for (int i = 0; i < frame->LadderWindowCount(); ++i) {
        TMDIChild* program = Program(i);
        ASSERT_TRUE(WaitFor([&] { return MonitorPanels(program).find("RUN") != std::string::npos; }))
            << MonitorPanels(program);
        EXPECT_EQ(CutPanel(program), "") << program->Caption() << ", monitored";
    }
    SaveScreenshot(Main(), "tiled_status_panels_monitored", "desktop");
    ASSERT_TRUE(RwClickMenu(Main(), {"MenuOnline2", "MenuMonitor"}));
    EXPECT_FALSE(frame->IsAnyPortMonitoring());
    for (int i = 0; i < frame->LadderWindowCount(); ++i)
        EXPECT_EQ(CutPanel(Program(i)), "") << Program(i)->Caption() << ", edited again";
}

} // namespace monitored_desktop
