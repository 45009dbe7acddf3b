// Programs on two ports while one port monitors, on the real windows against a simulated Dravon
// PLC on COM1 and a simulated Norvet PLC on COM2, each at the line's real speed: only a window
// whose PLC monitoring reads is in monitor mode and shows values, and they are the values that
// PLC holds; every other window stays in edit mode (its menus, tool bars, keys and mouse alike)
// and its Monitor says what it will do. A program opened while a port monitors takes the mode of
// its own PLC at once. The status bars follow monitoring in every window, the active one or not.
#include "support/line_settle.h"
#include "app/mdi_frame.h"
#include "editor/mdi_child.h"
#include "families/plc_factory.h"
#include "foundation/format.h"
#include "platform/ui/ext_controls.h"
#include "plc/plc.h"
#include "qt_backend_test_hooks.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"
#include "sim/sim_link.h"

#include <QMenuBar>

#include <optional>

namespace monitor_modes {

class QtRealWindowMonitorModes : public QtTest {
protected:
    void SetUp() override
    {
        dravon.SetFamily(TSimFamily::kDravon);
        for (TNorvetPlcSim* sim : {&dravon, &norvet}) {
            sim->SetRunning(true);
            sim->SetLineRate(9600);
            sim->Start();
        }
        IniWriteString(link.IniFile(), "Preferences", "Default PLC", "Dravon");
        SetIniFileNameOverride(link.IniFile());
        InstallLadderEditor();
        // The programs on the disk: a Norvet one for COM2 and a second Dravon one.
        WriteProgram("Norvet", "norv.LDR", "I0000", "Q0001");
        WriteProgram("Dravon", "mixer.LDR", "I0001", "Q0002");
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
        press->InvalidateLadder();
        Settle();
        clock = std::make_unique<TSteppedClock>(Backend());
    }

    void TearDown() override
    {
        clock.reset();
        if (frame) {
            if (frame->IsAnyPortMonitoring())
                frame->StopAllMonitoring();
            DropUnsavedChanges(*frame);
            CloseAndFreeMainWindow(frame);
        }
        SetLadderWindowMaker({});
        TApplicationProbe::ResetState(*Application());
        SetIniFileNameOverride("");
        QtTest::TearDown();
    }

    void WriteProgram(const char* model, const char* name, const char* contact, const char* coil)
    {
        CLadder ladder;
        ladder.SetPlc(CreatePlcByName(model));
        ladder.InitializeFunctionAreaSettings();
        PutElement(ladder, 0, 1001, TWinPoint(0, 0), {contact});
        PutElement(ladder, 0, 1003, TWinPoint(1, 0), {coil});
        ladder.AppendRung();
        PutElement(ladder, 1, 1014, TWinPoint(0, 0), {});
        ladder.RecalculateRungStartPixels();
        ladder.SetFilename(link.Folder().Path() + "/" + name);
        ASSERT_TRUE(ladder.WriteLadderFile());
    }

    QMainWindow* Main() { return qobject_cast<QMainWindow*>(Window(frame)); }
    TMDIChild* Program(int index) { return dynamic_cast<TMDIChild*>(frame->LadderWindow(index)); }
    TMDIChild* Active() { return dynamic_cast<TMDIChild*>(frame->GetActiveLadderWindow()); }

    // A program opened as the user opens one, on the port the settings name now: Ctrl+O and its
    // name typed into the file dialog. The new window, active.
    TMDIChild* OpenOnPort(const char* name, const char* port)
    {
        IniWriteString(link.IniFile(), "Preferences", "COM Port", port);
        const int before = frame->LadderWindowCount();
        TRwModalScript script;
        script.ChooseFile(link.Folder().Path(), QString::fromLatin1(name));
        Main()->activateWindow();
        EXPECT_TRUE(RwWaitUntilActive(Main()));
        EXPECT_TRUE(RwKey(Qt::Key_O, Qt::ControlModifier));
        EXPECT_TRUE(WaitFor([&] { return script.Done() && frame->LadderWindowCount() == before + 1; }));
        Settle();
        EXPECT_TRUE(script.Unexpected().empty()) << script.Unexpected().front();
        TMDIChild* opened = Active();
        return opened != nullptr && opened->GetLadder()->GetFilename().find(name) != std::string::npos ? opened
                                                                                                       : nullptr;
    }

    // The program's window made the active one with Ctrl+Tab, as the user switches.
    void SwitchTo(TMDIChild* program)
    {
        for (int i = 0; i < frame->LadderWindowCount() && Active() != program; ++i) {
            ASSERT_TRUE(RwSwitchKey(Qt::Key_Tab));
            WaitFor([&] { return Active() != nullptr; });
        }
        ASSERT_EQ(Active(), program);
        Settle();
    }

    // One turn of the monitor timer, then the window system's turn.
    void Tick(int turns = 2)
    {
        for (int i = 0; i < turns; ++i) {
            clock->AdvanceTime(200);
            SettleLine();
            Settle();
        }
    }

    // The active window's Online menu as the user finds it in the menu bar: whether it is the
    // monitor mode's, and its Monitor item's tick and text (without '&').
    struct TOnlineMenu {
        bool monitorMode = false;
        bool ticked = false;
        std::string monitor;
    };
    std::optional<TOnlineMenu> OnlineMenu()
    {
        TOnlineMenu shown;
        QMenu* menu = RwBarMenu(Main(), "MenuOnline2");
        shown.monitorMode = menu != nullptr;
        if (menu == nullptr)
            menu = RwBarMenu(Main(), "O1");
        if (menu == nullptr)
            return std::nullopt;
        QMenuBar* bar = Main()->menuBar();
        menu->popup(bar->mapToGlobal(bar->actionGeometry(menu->menuAction()).bottomLeft()));
        if (!WaitFor([menu] { return menu->isVisible(); }))
            return std::nullopt;
        for (QAction* a : menu->actions())
            if (a->objectName() == "MenuMonitor" || a->objectName() == "MenuMonitor1") {
                shown.ticked = a->isCheckable() && a->isChecked();
                shown.monitor = a->text().remove(QLatin1Char('&')).toStdString();
            }
        menu->close();
        WaitFor([menu] { return !menu->isVisible(); });
        Settle();
        return shown;
    }
    // Online > Monitor chosen in the active window, in whichever mode it is, and its outcome shown.
    bool ChooseMonitor()
    {
        const bool chosen = RwBarMenu(Main(), "MenuOnline2") != nullptr ? RwClickMenu(Main(), {"MenuOnline2", "MenuMonitor"})
                                                                        : RwClickMenu(Main(), {"O1", "MenuMonitor1"});
        // Monitoring starts once the line has found the PLC there.
        return chosen && RwLineCommandsDone();
    }

    bool ToolBarsShown(TMDIChild* program) { return Widget(program->SpeedBar)->isVisible(); }
    // Whether the main window shows its tool bar of editing (else its monitor bar).
    bool MainBarOfEditing()
    {
        EXPECT_NE(Widget(frame->longBar)->isVisible(), Widget(frame->monitorBar)->isVisible());
        return Widget(frame->longBar)->isVisible();
    }

    // What the window's status bar holds of monitoring, every panel of the PLC's state, shown or
    // not: "count|run|T/C|error".
    static std::string MonitorPanelTexts(TMDIChild* program)
    {
        std::string held;
        for (int i = TMDIChild::spComErrorCount; i <= TMDIChild::spErrorStatus; ++i)
            held += (i > TMDIChild::spComErrorCount ? "|" : "") + program->StatusBar->Panels(i).Text();
        return held;
    }
    // The same as the bar shows it ("" for a panel without room).
    static std::string MonitorPanelsShown(TMDIChild* program)
    {
        std::string shown;
        for (int i = TMDIChild::spComErrorCount; i <= TMDIChild::spErrorStatus; ++i) {
            const TStatusPanel& panel = program->StatusBar->Panels(i);
            shown += (i > TMDIChild::spComErrorCount ? "|" : "") + (panel.Width() > 2 ? panel.Text() : std::string());
        }
        return shown;
    }

    // The middle of the contact in the first cell of the first rung, in the ladder image.
    static QPoint ContactPoint(TMDIChild* program)
    {
        const CLadder& ladder = *program->GetLadder();
        const CRungParameters& p = *ladder.GetLadderParameters();
        const CRung& rung = *ladder.GetRung(0);
        const int x = p.GetColumnStep().x - 1 + p.GetLineWidth() + p.GetCoilWidth() / 2;
        const int y = static_cast<int>(rung.GetStartPixel() + OffsetToLadderArea(rung) +
                                       p.GetCommentLines() * p.GetCharacterHeight() + p.GetCoilHeight() / 2);
        return QPoint(x, y);
    }
    // Whether the window draws that contact as on: the monitor mode's red.
    bool ContactShownOn(TMDIChild* program)
    {
        return Grab(Widget(program->ImgLadder)).pixelColor(ContactPoint(program)) == QColor(Qt::red);
    }

    TSimLink link{2, "", 0.1};
    TNorvetPlcSim dravon{link.Far(0)};
    TNorvetPlcSim norvet{link.Far(1)};
    TMDIFrame* frame = nullptr;
    TMDIChild* press = nullptr;
    std::unique_ptr<TSteppedClock> clock;
};

// norv.LDR monitored on COM2, press.LDR on COM1: press.LDR stays in edit mode and shows no value
// read from COM2's PLC; its Monitor ends COM2's monitoring, as it says, and chosen again monitors
// press.LDR's own PLC, whose values it then shows, while norv.LDR goes back to edit mode.
TEST_F(QtRealWindowMonitorModes, OnlyTheWindowWhosePlcIsReadIsInMonitorMode)
{
    // Each PLC holds the other state at I0000, so that a value read from the wrong one shows.
    dravon.SetBit('X', 0, false);
    norvet.SetBit('X', 0, true);
    TMDIChild* norv = OpenOnPort("norv.LDR", "COM2");
    ASSERT_NE(norv, nullptr);
    ASSERT_EQ(norv->GetPlc()->GetComPort(), 1);
    // press.LDR's PLC registered on COM1, as Configure > PLC Selection registers it: the
    // monitoring's turn passes it by, and no operand of norv.LDR is lost on its way.
    ASSERT_EQ(frame->RegisterNetworkPlc(0, 0, press->GetPlc()), press->GetPlc());
    ASSERT_TRUE(ChooseMonitor());
    ASSERT_TRUE(frame->IsPortMonitoring(1));
    Tick();
    EXPECT_TRUE(ContactShownOn(norv)) << "norv.LDR's PLC holds I0000 on";
    EXPECT_NE(MonitorPanelsShown(norv).find("RUN"), std::string::npos) << MonitorPanelsShown(norv);

    SwitchTo(press);
    Tick();
    const std::optional<TOnlineMenu> menu = OnlineMenu();
    ASSERT_TRUE(menu.has_value());
    EXPECT_FALSE(menu->monitorMode) << "press.LDR's PLC is not read, yet its window has the monitor menus";
    EXPECT_FALSE(menu->ticked);
    EXPECT_EQ(menu->monitor, "End Monitoring on COM2");
    EXPECT_TRUE(ToolBarsShown(press));
    EXPECT_TRUE(MainBarOfEditing());
    EXPECT_FALSE(ContactShownOn(press)) << "press.LDR shows I0000 on, read from COM2, while its PLC holds it off";
    // Its status bar holds no state of COM2's PLC, the panels the edit layout hides included.
    EXPECT_EQ(MonitorPanelTexts(press), "|||");
    EXPECT_NE(MonitorPanelsShown(norv).find("RUN"), std::string::npos) << "norv.LDR stopped showing its PLC's state";
    SaveScreenshot(Main(), "press_beside_monitored_norv", "desktop");

    // Its Monitor does what it says: monitoring of COM2 ends.
    ASSERT_TRUE(ChooseMonitor());
    EXPECT_FALSE(frame->IsAnyPortMonitoring());
    EXPECT_EQ(OnlineMenu()->monitor, "Monitor");

    // Monitor again: press.LDR's own PLC is read and shown; norv.LDR is in edit mode.
    dravon.SetBit('X', 0, true);
    norvet.SetBit('X', 0, false);
    ASSERT_TRUE(ChooseMonitor());
    ASSERT_TRUE(frame->IsPortMonitoring(0));
    Tick();
    const std::optional<TOnlineMenu> monitored = OnlineMenu();
    ASSERT_TRUE(monitored.has_value());
    EXPECT_TRUE(monitored->monitorMode);
    EXPECT_TRUE(monitored->ticked);
    EXPECT_FALSE(ToolBarsShown(press));
    EXPECT_FALSE(MainBarOfEditing());
    EXPECT_TRUE(ContactShownOn(press)) << "press.LDR's PLC holds I0000 on";
    dravon.SetBit('X', 0, false);
    Tick();
    EXPECT_FALSE(ContactShownOn(press)) << "press.LDR's PLC holds I0000 off";
    EXPECT_TRUE(ToolBarsShown(norv));
    EXPECT_EQ(MonitorPanelTexts(norv), "|||");
    norvet.SetBit('X', 0, true);
    Tick();
    EXPECT_FALSE(ContactShownOn(norv)) << "norv.LDR shows a value while its PLC is not read";
    ASSERT_TRUE(ChooseMonitor());
    EXPECT_FALSE(frame->IsAnyPortMonitoring());
}

// A program opened with Ctrl+O while press.LDR monitors COM1 is in the mode of its own PLC from
// the start: on COM1 its menus are the monitor mode's, its tool bars hidden, its keys edit
// nothing and it shows what the PLC holds; on COM2 it is in edit mode throughout, its tool bars
// and mouse editing as its menus say.
TEST_F(QtRealWindowMonitorModes, AProgramOpenedWhileMonitoringTakesTheModeOfItsOwnPlc)
{
    struct TCase {
        const char* name;
        const char* file;
        const char* port;
        bool monitored;
    };
    const TCase cases[] = {
        {"a Dravon program on the monitored port", "mixer.LDR", "COM1", true},
        {"a Norvet program on another port", "norv.LDR", "COM2", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        dravon.SetBit('X', 1, true);
        norvet.SetBit('X', 0, true);
        SwitchTo(press);
        ASSERT_TRUE(ChooseMonitor());
        ASSERT_TRUE(frame->IsPortMonitoring(0));
        Tick();

        TMDIChild* opened = OpenOnPort(c.file, c.port);
        ASSERT_NE(opened, nullptr);
        Tick();
        const std::optional<TOnlineMenu> menu = OnlineMenu();
        ASSERT_TRUE(menu.has_value());
        EXPECT_EQ(menu->monitorMode, c.monitored);
        EXPECT_EQ(menu->ticked, c.monitored);
        EXPECT_EQ(menu->monitor, c.monitored ? "Monitor" : "End Monitoring on COM1");
        EXPECT_EQ(ToolBarsShown(opened), !c.monitored) << "the instruction tool bars";
        EXPECT_EQ(MainBarOfEditing(), !c.monitored);
        EXPECT_EQ(ContactShownOn(opened), c.monitored) << "its PLC holds its contact on";
        SaveScreenshot(Main(), std::string("opened_while_monitoring_") + c.file, "desktop");
        if (c.monitored) {
            // The keys are the monitor mode's: a letter asks for no instruction.
            ASSERT_TRUE(RwKey(Qt::Key_L));
            Settle();
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            dravon.SetBit('X', 1, false);
            Tick();
            EXPECT_FALSE(ContactShownOn(opened)) << "its PLC holds its contact off";
        } else {
            // The mouse is the edit mode's, as its tool bars and menus: the contact's button and a
            // cell ask for the contact's operand.
            QWidget* button = Widget(opened->Find<TToolButton>("tb5585"));
            ASSERT_NE(button, nullptr);
            ClickWidget(button);
            bool asked = false;
            TRwModalScript answers;
            answers.Then([&](QWidget* dialog) {
                asked = true;
                QtTest::KeyInto(dialog, Qt::Key_Escape);
            });
            ClickWidget(Widget(opened->ImgLadder), ContactPoint(opened));
            EXPECT_TRUE(WaitFor([&] { return answers.Done() && QApplication::activeModalWidget() == nullptr; }));
            EXPECT_TRUE(asked);
            EXPECT_FALSE(opened->GetLadder()->IsDirty());
        }
        ASSERT_TRUE(ChooseMonitor());
        EXPECT_FALSE(frame->IsAnyPortMonitoring());
        opened->GetLadder()->SetDirty(false);
        RwCloseBox(Window(opened));
        ASSERT_TRUE(WaitFor([&] { return frame->LadderWindowCount() == 1; }));
    }
}

// Two programs tiled, both of COM1's PLC, monitored: Online > Monitor in one ends monitoring and
// the other window, which is not the active one, shows so at once: no run state, no error count
// in its status bar, its instruction tool bars back. Its menus follow once it is active.
TEST_F(QtRealWindowMonitorModes, MonitoringEndedInOneWindowEndsInTheOtherToo)
{
    TMDIChild* mixer = OpenOnPort("mixer.LDR", "COM1");
    ASSERT_NE(mixer, nullptr);
    ASSERT_TRUE(RwClickMenu(Main(), {"Window1", "MenuTileVertical1"}));
    SwitchTo(press);
    ASSERT_TRUE(ChooseMonitor());
    ASSERT_TRUE(frame->IsPortMonitoring(0));
    Tick();
    for (TMDIChild* program : {press, mixer}) {
        EXPECT_NE(MonitorPanelsShown(program).find("RUN"), std::string::npos) << program->Caption();
        EXPECT_FALSE(ToolBarsShown(program)) << program->Caption();
    }
    ASSERT_TRUE(ChooseMonitor());
    ASSERT_FALSE(frame->IsAnyPortMonitoring());
    Tick();
    for (TMDIChild* program : {press, mixer}) {
        EXPECT_EQ(MonitorPanelsShown(program), "|||") << program->Caption();
        EXPECT_TRUE(ToolBarsShown(program)) << program->Caption();
    }
    SaveScreenshot(Main(), "tiled_after_monitoring_ended", "desktop");
    SwitchTo(mixer);
    const std::optional<TOnlineMenu> menu = OnlineMenu();
    ASSERT_TRUE(menu.has_value());
    EXPECT_FALSE(menu->monitorMode);
    EXPECT_FALSE(menu->ticked);
}

} // namespace monitor_modes
