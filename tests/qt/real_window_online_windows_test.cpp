// The online windows that stay on top (PLC Status, Direct Monitor, Point Write) on the real windows
// under the window manager, against a simulated Dravon PLC at the line's real speed: a window
// whose values monitoring no longer reads shows none of them and says so in its title, whichever
// way monitoring ended, and shows what the PLC holds once monitoring reads it again; and each one
// opened beside another opens where it hides no other.
#include "support/line_settle.h"
#include "app/mdi_frame.h"
#include "dialogs/online/monitor_dialog.h"
#include "dialogs/online/operand_write.h"
#include "dialogs/online/plc_status.h"
#include "editor/mdi_child.h"
#include "platform/ui/std_controls.h"
#include "qt_backend_test_hooks.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"
#include "sim/sim_link.h"

#include <QDir>
#include <QLabel>
#include <QScreen>

namespace online_windows {

class QtRealWindowOnlineWindows : public QtTest {
protected:
    void SetUp() override
    {
        sim.SetLineRate(9600);
        StartWithRunningDravon(sim, link.IniFile());
        IniWriteString(link.IniFile(), "Monitor", "DirectMonitor0", "D0000");
        frame = ShowMainWindow();
        press = Program(0);
        ASSERT_NE(press, nullptr);
        CLadder& ladder = *press->GetLadder();
        PutElement(ladder, 0, 1001, TWinPoint(0, 0), {"I0000"});
        PutElement(ladder, 0, 1003, TWinPoint(1, 0), {"Q0000"});
        ladder.AppendRung();
        PutElement(ladder, 1, 1014, TWinPoint(0, 0), {});
        ladder.RecalculateRungStartPixels();
        ladder.SetFilename(link.Folder().Path() + "/press.LDR");
        ladder.SetDirty(false);
        Settle();
        // A second program of the same PLC, opened beside it; press.LDR is active again.
        ASSERT_TRUE(RwClickMenu(Main(), {"File1", "CM_FILENEW"}));
        ASSERT_TRUE(WaitFor([&] { return frame->LadderWindowCount() == 2; }));
        other = Program(1);
        ASSERT_NE(other, nullptr);
        ASSERT_TRUE(RwSwitchKey(Qt::Key_Tab));
        ASSERT_TRUE(WaitFor([&] { return frame->GetActiveLadderWindow() == press; }));
        clock = std::make_unique<TSteppedClock>(Backend());
    }

    void TearDown() override
    {
        clock.reset();
        if (frame) {
            if (frame->IsAnyPortMonitoring())
                frame->StopAllMonitoring();
            for (TForm* f : std::vector<TForm*>(Application()->Forms()))
                if (f->FormStyle() == fsStayOnTop && f->Visible())
                    f->Close();
            Application()->ProcessReleases();
            DropUnsavedChanges(*frame);
            CloseAndFreeMainWindow(frame);
        }
        SetLadderWindowMaker({});
        TApplicationProbe::ResetState(*Application());
        SetIniFileNameOverride("");
        QtTest::TearDown();
    }

    QMainWindow* Main() { return qobject_cast<QMainWindow*>(Window(frame)); }
    TMDIChild* Program(int index) { return dynamic_cast<TMDIChild*>(frame->LadderWindow(index)); }

    void Tick(int turns = 2)
    {
        for (int i = 0; i < turns; ++i) {
            clock->AdvanceTime(200);
            SettleLine();
            Settle();
        }
    }

    // The open window of that kind, or null.
    template <class T> T* Open() const
    {
        for (TForm* f : Application()->Forms())
            if (auto* found = dynamic_cast<T*>(f); found != nullptr && found->Visible())
                return found;
        return nullptr;
    }
    // What the screen shows in a field of a window, and in its title bar.
    std::string Shown(TControl* field) { return qobject_cast<QLabel*>(Widget(field))->text().toStdString(); }
    std::string Title(TForm* form) { return Window(form)->windowTitle().toStdString(); }
    static bool SaysNotMonitored(const std::string& title) { return title.find("(not monitored)") != std::string::npos; }

    TSimLink link{1, "", 0.1};
    TNorvetPlcSim sim{link.Far(0)};
    TMDIFrame* frame = nullptr;
    TMDIChild* press = nullptr;
    TMDIChild* other = nullptr;
    std::unique_ptr<TSteppedClock> clock;
};

// PLC Status open in the changed window, another window open: Window > Close All, Cancel at the
// question. Monitoring has ended with the other window: PLC Status shows no run state and its title
// says its values are not read, also after the PLC stops; Monitor again shows the PLC stopped.
TEST_F(QtRealWindowOnlineWindows, PlcStatusShowsNoStateOnceMonitoringHasEnded)
{
    ASSERT_TRUE(RwClickMenu(Main(), {"O1", "MenuMonitor1"}));
    ASSERT_TRUE(RwLineCommandsDone());
    ASSERT_TRUE(frame->IsPortMonitoring(0));
    ASSERT_TRUE(RwClickMenu(Main(), {"MenuOnline2", "MenuPlcStatus2"}));
    auto* status = Open<TNvtSeriesPLCStatus>();
    ASSERT_NE(status, nullptr);
    Tick();
    EXPECT_EQ(Shown(status->LblRunStop), "Running");
    EXPECT_FALSE(SaysNotMonitored(Title(status))) << Title(status);

    press->GetLadder()->SetDirty(true);
    Main()->activateWindow();
    ASSERT_TRUE(RwWaitUntilActive(Main()));
    TRwModalScript answers;
    answers.Press("Cancel");
    ASSERT_TRUE(RwClickMenu(Main(), {"Window2", "MenuCloseAll2"}));
    ASSERT_TRUE(WaitFor([&] { return answers.Done() && frame->LadderWindowCount() == 1; }));
    Settle();
    ASSERT_EQ(Program(0), press);
    EXPECT_FALSE(frame->IsAnyPortMonitoring());
    ASSERT_EQ(Open<TNvtSeriesPLCStatus>(), status);
    sim.SetRunning(false);
    Tick();
    EXPECT_NE(Shown(status->LblRunStop), "Running") << "the PLC has stopped and is no longer read";
    EXPECT_EQ(Shown(status->LblRunStop), "");
    EXPECT_TRUE(SaysNotMonitored(Title(status))) << Title(status);
    SaveScreenshot(Window(status), "plc_status_not_monitored", "desktop");

    // Monitored again: the window shows what the PLC holds now.
    press->GetLadder()->SetDirty(false);
    ASSERT_TRUE(RwClickMenu(Main(), {"O1", "MenuMonitor1"}));
    ASSERT_TRUE(RwLineCommandsDone());
    ASSERT_TRUE(frame->IsPortMonitoring(0));
    Tick();
    EXPECT_EQ(Shown(status->LblRunStop), "Stopped");
    EXPECT_FALSE(SaysNotMonitored(Title(status))) << Title(status);
}

// Direct Monitor open, its ladder window closed: monitoring ends with it. The PLC's D0000 goes from
// 499 to 520; Direct Monitor never shows 499 as the PLC's, and says it is not monitoring; Monitor
// chosen in the window left shows 520.
TEST_F(QtRealWindowOnlineWindows, DirectMonitorShowsNoValueOnceMonitoringHasEnded)
{
    sim.SetWord('D', 0, 499);
    ASSERT_TRUE(RwClickMenu(Main(), {"O1", "MenuMonitor1"}));
    ASSERT_TRUE(RwLineCommandsDone());
    ASSERT_TRUE(RwClickMenu(Main(), {"MenuOnline2", "MenuDirectMonitor2"}));
    auto* direct = Open<TMonitorDialog>();
    ASSERT_NE(direct, nullptr);
    Tick();
    EXPECT_EQ(Shown(direct->LblMonitorValue[0]), "499");

    Main()->activateWindow();
    ASSERT_TRUE(RwWaitUntilActive(Main()));
    RwCloseBox(Window(press));
    ASSERT_TRUE(WaitFor([&] { return frame->LadderWindowCount() == 1; }));
    EXPECT_FALSE(frame->IsAnyPortMonitoring());
    sim.SetWord('D', 0, 520);
    Tick();
    EXPECT_NE(Shown(direct->LblMonitorValue[0]), "499") << "the PLC holds 520";
    EXPECT_EQ(Shown(direct->LblMonitorValue[0]), "");
    EXPECT_TRUE(SaysNotMonitored(Title(direct))) << Title(direct);
    SaveScreenshot(Window(direct), "direct_monitor_not_monitored", "desktop");

    ASSERT_TRUE(WaitFor([&] { return frame->GetActiveLadderWindow() == other; }));
    ASSERT_TRUE(RwClickMenu(Main(), {"O1", "MenuMonitor1"}));
    ASSERT_TRUE(RwLineCommandsDone());
    ASSERT_TRUE(frame->IsPortMonitoring(0));
    Tick();
    EXPECT_EQ(Shown(direct->LblMonitorValue[0]), "520");
    EXPECT_FALSE(SaysNotMonitored(Title(direct))) << Title(direct);
}

// Direct Monitor, then PLC Status, then Point Write: each opens cascaded from the one before, and
// every one opened before keeps a part of itself on the screen.
TEST_F(QtRealWindowOnlineWindows, EachOnlineWindowOpensWhereItHidesNoOther)
{
    ASSERT_TRUE(RwClickMenu(Main(), {"O1", "MenuMonitor1"}));
    // The monitoring menus come once the line has started monitoring.
    ASSERT_TRUE(RwLineCommandsDone());
    ASSERT_TRUE(frame->IsAnyPortMonitoring());
    std::vector<QWidget*> opened;
    for (const char* item : {"MenuDirectMonitor2", "MenuPlcStatus2", "MenuWriteOperand2"}) {
        SCOPED_TRACE(item);
        Main()->activateWindow();
        ASSERT_TRUE(RwWaitUntilActive(Main()));
        ASSERT_TRUE(RwClickMenu(Main(), {"MenuOnline2", item}));
        QWidget* shown = QApplication::activeWindow();
        ASSERT_TRUE(WaitFor([&] {
            shown = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) &&
                    std::find(opened.begin(), opened.end(), w) == opened.end())
                    shown = w;
            return shown != nullptr;
        }));
        RwExpectPlaced(shown, Main(), item);
        opened.push_back(shown);
        // Each window opened before shows the corner of its client area by its title bar: no
        // window opened after it lies over that corner. Where the windows lie is the screen's, as
        // the window manager placed them, asked once it has.
        for (std::size_t i = 0; i + 1 < opened.size(); ++i) {
            const auto corner = [&] { return RwServerPoint(opened[i], QPoint(3, 3)); };
            for (std::size_t later = i + 1; later < opened.size(); ++later) {
                EXPECT_TRUE(RwEventually([&] { return RwDesktopSettled() && !RwServerFrame(opened[later]).contains(corner()); }))
                    << opened[i]->windowTitle().toStdString() << " lies under "
                    << opened[later]->windowTitle().toStdString();
            }
            // On the desktop, the window manager shows it there.
            if (QGuiApplication::platformName() == QLatin1String("xcb")) {
                QWidget* under = nullptr;
                EXPECT_TRUE(RwEventually([&] {
                    under = RwDesktopSettled() ? QApplication::widgetAt(corner()) : nullptr;
                    return under != nullptr && under->window() == opened[i];
                })) << opened[i]->windowTitle().toStdString() << " at " << corner().x() << "," << corner().y() << " lies under "
                    << (under != nullptr ? under->window()->windowTitle().toStdString() : std::string("nothing"));
            }
        }
    }
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        const QString artifacts = qEnvironmentVariable("VARNOLT_ARTIFACTS");
        if (!artifacts.isEmpty() && QDir().mkpath(artifacts + QStringLiteral("/desktop")))
            screen.save(artifacts + QStringLiteral("/desktop/online_windows_cascaded.png"));
    }
}

} // namespace online_windows
