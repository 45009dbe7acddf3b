// An online window belongs to one PLC, on the real windows under the window manager against
// simulated PLCs on COM1 and COM2 at the line's real speed: whichever way monitoring ends or moves,
// every online window shows what its own PLC holds while it is read and nothing once it is not,
// says so, and its buttons reach its own PLC or nothing, saying why; a program of another model on
// the monitored port is not read; Batch Monitor lights only the points that are on; a ladder that
// monitors again draws nothing of the last session before its values are read.
#include "support/line_settle.h"
#include "app/mdi_frame.h"
#include "dialogs/online/batch_monitor.h"
#include "dialogs/online/monitor_dialog.h"
#include "dialogs/online/operand_write.h"
#include "dialogs/online/plc_status.h"
#include "dialogs/online/set_reset.h"
#include "editor/mdi_child.h"
#include "families/plc_factory.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "plc/plc.h"
#include "qt_backend_test_hooks.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"
#include "sim/sim_link.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QStatusBar>

#include <set>

namespace online_plc {

class QtRealWindowOnlinePlc : public QtTest {
protected:
    void SetUp() override
    {
        for (TNorvetPlcSim* sim : {&first, &second}) {
            sim->SetRunning(true);
            sim->SetLineRate(9600);
        }
        first.Start();
        const std::string ini = link.IniFile();
        IniWriteString(ini, "Preferences", "Default PLC", "Norvet");
        IniWriteString(ini, "Monitor", "DirectMonitor0", "D0000");
        IniWriteString(ini, "Monitor", "OperandWrite0", "D0000");
        IniWriteString(ini, "Monitor", "SetReset0", "M0005");
        IniWriteString(ini, "Monitor", "BatchMonitor", "I0");
        SetIniFileNameOverride(ini);
        InstallLadderEditor();
        WriteProgram("Jorvan (QXC)", "kvx40.LDR", "M301", "Y0");
        frame = ShowMainWindow();
        norvok = Program(0);
        ASSERT_NE(norvok, nullptr);
        CLadder& ladder = *norvok->GetLadder();
        PutElement(ladder, 0, 1001, TWinPoint(0, 0), {"I0000"});
        PutElement(ladder, 0, 1003, TWinPoint(1, 0), {"Q0000"});
        ladder.AppendRung();
        PutElement(ladder, 1, 1014, TWinPoint(0, 0), {});
        ladder.RecalculateRungStartPixels();
        ladder.SetFilename(link.Folder().Path() + "/norvok.LDR");
        ladder.SetDirty(false);
        norvok->InvalidateLadder();
        Settle();
        clock = std::make_unique<TSteppedClock>(Backend());
    }

    void TearDown() override
    {
        clock.reset();
        if (frame) {
            if (frame->IsAnyPortMonitoring())
                frame->StopAllMonitoring();
            CloseOnlineWindows();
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

    void Tick(int turns = 2)
    {
        for (int i = 0; i < turns; ++i) {
            clock->AdvanceTime(200);
            // The step on the line is read, and shown.
            SettleLine();
            Settle();
        }
    }

    // The program's window made the active one with Ctrl+Tab, as the user switches.
    void SwitchTo(TMDIChild* program)
    {
        Main()->activateWindow();
        ASSERT_TRUE(RwWaitUntilActive(Main()));
        for (int i = 0; i < frame->LadderWindowCount() && Active() != program; ++i) {
            ASSERT_TRUE(RwSwitchKey(Qt::Key_Tab));
            WaitFor([&] { return Active() != nullptr; });
        }
        ASSERT_EQ(Active(), program);
        Settle();
    }
    // A second program of the same PLC, File > New on COM1; the first one active again.
    TMDIChild* OpenSecondProgram()
    {
        Main()->activateWindow();
        EXPECT_TRUE(RwWaitUntilActive(Main()));
        const int before = frame->LadderWindowCount();
        EXPECT_TRUE(RwBarMenu(Main(), "File1") != nullptr ? RwClickMenu(Main(), {"File1", "CM_FILENEW"})
                                                           : false);
        EXPECT_TRUE(WaitFor([&] { return frame->LadderWindowCount() == before + 1; }));
        TMDIChild* opened = Active();
        SwitchTo(norvok);
        return opened;
    }
    // A program opened as the user opens one, on the port the settings name: Ctrl+O and its name.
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
        return Active();
    }
    bool ChooseMonitor()
    {
        Main()->activateWindow();
        RwWaitUntilActive(Main());
        const bool chosen = RwBarMenu(Main(), "MenuOnline2") != nullptr ? RwClickMenu(Main(), {"MenuOnline2", "MenuMonitor"})
                                                                        : RwClickMenu(Main(), {"O1", "MenuMonitor1"});
        // Monitoring starts once the line has found the PLC there.
        return chosen && RwLineCommandsDone();
    }

    template <class T> T* Open() const
    {
        for (TForm* f : Application()->Forms())
            if (auto* found = dynamic_cast<T*>(f); found != nullptr && found->Visible())
                return found;
        return nullptr;
    }
    std::string Shown(TControl* field) { return qobject_cast<QLabel*>(Widget(field))->text().toStdString(); }
    std::string Title(TForm* form) { return Window(form)->windowTitle().toStdString(); }
    static bool SaysNotMonitored(const std::string& title) { return title.find("(not monitored)") != std::string::npos; }
    // The points Batch Monitor shows lit on the screen: yellow beside their names.
    std::string LitPoints(TBatchMonitor* batch)
    {
        QWidget* window = Window(batch);
        const QImage shown = Grab(window);
        std::string lit;
        for (TLabel* point : batch->LblBatDev) {
            QWidget* label = Widget(point);
            if (!label->isVisible())
                continue;
            const QPoint at = label->mapTo(window, QPoint(label->width() - 3, label->height() / 2));
            if (shown.pixelColor(at) == QColor(Qt::yellow))
                lit += label->property("text").toString().toStdString();
        }
        return lit;
    }

    // The online windows of the active program, each opened from its Online menu.
    struct TOnline {
        TMonitorDialog* direct = nullptr;
        TOperandWrite* write = nullptr;
        TSetReset* setReset = nullptr;
        TBatchMonitor* batch = nullptr;
        TNvtSeriesPLCStatus* status = nullptr;
        std::vector<TForm*> All() const { return {direct, write, setReset, batch, status}; }
    };
    TOnline OpenOnlineWindows()
    {
        for (const char* item :
             {"MenuDirectMonitor2", "MenuWriteOperand2", "MenuSetReset2", "MenuBatchMonitor2", "MenuPlcStatus2"}) {
            Main()->activateWindow();
            EXPECT_TRUE(RwWaitUntilActive(Main()));
            EXPECT_TRUE(RwClickMenu(Main(), {"MenuOnline2", item})) << item;
        }
        Settle();
        return {Open<TMonitorDialog>(), Open<TOperandWrite>(), Open<TSetReset>(), Open<TBatchMonitor>(),
                Open<TNvtSeriesPLCStatus>()};
    }
    // What the windows show on the screen: D0000 in Direct Monitor and Point Write, M0005 in
    // Set/Reset, the lit inputs of Batch Monitor, and the PLC's run state with PLC Status's button.
    std::string ShownValues(const TOnline& w)
    {
        return Shown(w.direct->LblMonitorValue[0]) + "|" + Shown(w.write->LblWordValue[0]) + "|" +
               Shown(w.setReset->LblBitOperandValue[0]) + "|" + LitPoints(w.batch) + "|" + Shown(w.status->LblRunStop) +
               "|" + qobject_cast<QAbstractButton*>(Widget(w.status->CmdPlcStart))->text().toStdString();
    }
    // A command given in a window as the user gives it, and the box it brings answered with OK;
    // the box's text, empty when none came.
    std::string GiveCommand(TForm* window, const std::function<void()>& act)
    {
        std::string said;
        TRwModalScript answers;
        answers.Then([&](QWidget* box) {
            auto* message = qobject_cast<QMessageBox*>(box);
            said = message != nullptr ? message->text().toStdString() : box->objectName().toStdString();
            TRwModalScript::PressButton(box, "OK");
        });
        Window(window)->activateWindow();
        EXPECT_TRUE(RwWaitUntilActive(Window(window)));
        act();
        WaitFor([&] { return answers.Done() && QApplication::activeModalWidget() == nullptr; }, 5000);
        Settle();
        return said;
    }
    // Every command of the windows that reaches a PLC: a value written, a bit reset, the PLC
    // stopped or started, its error status cleared. What each said.
    std::vector<std::string> GiveEveryCommand(const TOnline& w)
    {
        std::vector<std::string> said;
        said.push_back(GiveCommand(w.write, [&] {
            QWidget* field = Widget(w.write->TxtWordNewValue[0]);
            ClickWidget(field);
            TypeInto(field, "3333");
            KeyInto(field, Qt::Key_Return);
        }));
        said.push_back(GiveCommand(w.setReset, [&] { ClickWidget(Widget(w.setReset->CmdReset[0])); }));
        said.push_back(GiveCommand(w.status, [&] { ClickWidget(Widget(w.status->CmdPlcStart)); }));
        said.push_back(GiveCommand(w.status, [&] { ClickWidget(Widget(w.status->CmdErrorCancel)); }));
        return said;
    }
    // What the two PLCs hold of what the commands reach.
    std::string Held()
    {
        std::string held;
        for (TNorvetPlcSim* sim : {&first, &second})
            held += std::to_string(sim->Word('D', 0)) + (sim->Bit('M', 5) ? " M5" : " -") +
                    (sim->Running() ? " run;" : " stop;");
        return held;
    }
    void CloseOnlineWindows()
    {
        for (TForm* f : std::vector<TForm*>(Application()->Forms()))
            if (f->FormStyle() == fsStayOnTop && f->Visible())
                f->Close();
        Application()->ProcessReleases();
        Settle();
    }
    // Configure > Communications from a double click on a panel of the program's status bar: the
    // program moved to `port`.
    void MoveByPanel(TMDIChild* program, int panel, const char* port)
    {
        TRwModalScript script;
        script.Then([port](QWidget* dialog) {
            // The list opened with a click, the port chosen with the keyboard.
            auto* box = dialog->findChild<QComboBox*>(QStringLiteral("CboComPort"));
            ASSERT_NE(box, nullptr);
            const int index = box->findText(QString::fromLatin1(port));
            ASSERT_GE(index, 0);
            ClickWidget(box);
            QAbstractItemView* view = box->view();
            ASSERT_TRUE(WaitFor([view] { return view->isVisible(); }));
            for (int i = 0; i < box->count() && view->currentIndex().row() != index; ++i)
                KeyInto(view, view->currentIndex().row() < index ? Qt::Key_Down : Qt::Key_Up);
            KeyInto(view, Qt::Key_Return);
            ASSERT_TRUE(WaitFor([view] { return !view->isVisible(); }));
            TRwModalScript::PressButton(dialog, "OK");
        });
        QWidget* bar = Widget(program->StatusBar);
        int x = 4;
        for (int i = 0; i < panel; ++i)
            x += program->StatusBar->Panels(i).Width();
        const QPoint at(x, bar->height() / 2);
        PressWidget(bar, at, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
        PressWidget(bar, at, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
        PressWidget(bar, at, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
        PressWidget(bar, at, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
        ASSERT_TRUE(WaitFor([&] { return script.Done() && QApplication::activeModalWidget() == nullptr; }));
        Settle();
        EXPECT_TRUE(script.Unexpected().empty()) << script.Unexpected().front();
    }

    TSimLink link{2, "", 0.1};
    TNorvetPlcSim first{link.Far(0)};
    TNorvetPlcSim second{link.Far(1)};
    TMDIFrame* frame = nullptr;
    TMDIChild* norvok = nullptr;
    std::unique_ptr<TSteppedClock> clock;
};

// norvok.LDR monitored on COM1 with Direct Monitor, Point Write, Set/Reset, Batch Monitor and PLC
// Status open; monitoring ends, or its program moves to COM2 where a second PLC runs: every window
// says it is not monitored and shows nothing, and each of its commands says that nothing was sent,
// while both PLCs keep what they hold.
TEST_F(QtRealWindowOnlinePlc, EveryWayMonitoringEndsLeavesEachOnlineWindowWithItsOwnPlc)
{
    second.SetFamily(TSimFamily::kDravon);
    second.SetRunning(true);
    second.Start();
    enum class TWay { kMonitorItem, kCloseBox, kCtrlF4, kCloseAllCancel, kPortPanel, kDevicePanel };
    const std::pair<TWay, const char*> ways[] = {
        {TWay::kMonitorItem, "Online > Monitor, greyed while the windows are open"},
        {TWay::kCloseBox, "another program of the PLC closed by its close box"},
        {TWay::kCtrlF4, "another program of the PLC closed by Ctrl+F4"},
        {TWay::kCloseAllCancel, "Window > Close All, Cancel"},
        {TWay::kPortPanel, "the port panel's Communication Settings, COM2"},
        {TWay::kDevicePanel, "the device panel's Communication Settings, COM2"},
    };
    for (const auto& [way, name] : ways) {
        SCOPED_TRACE(name);
        first.SetWord('D', 0, 1111);
        second.SetWord('D', 0, 2222);
        for (TNorvetPlcSim* sim : {&first, &second}) {
            sim->SetBit('M', 5, true);
            sim->SetRunning(true);
        }
        first.SetBit('X', 3, true);
        TMDIChild* other = OpenSecondProgram();
        ASSERT_NE(other, nullptr);
        ASSERT_TRUE(ChooseMonitor());
        ASSERT_TRUE(frame->IsPortMonitoring(0));
        const TOnline w = OpenOnlineWindows();
        for (TForm* window : w.All())
            ASSERT_NE(window, nullptr);
        std::vector<std::string> titles;
        for (TForm* window : w.All())
            titles.push_back(Title(window));
        Tick(3);
        EXPECT_EQ(ShownValues(w), "1111|1111|1|I0003|Running|Stop");

        switch (way) {
        case TWay::kMonitorItem:
            // Greyed while online windows are open: monitoring goes on, and the windows show what
            // the PLC holds as it changes.
            EXPECT_FALSE(ChooseMonitor());
            ASSERT_TRUE(frame->IsPortMonitoring(0));
            first.SetWord('D', 0, 1112);
            first.SetBit('X', 3, false);
            Tick(3);
            EXPECT_EQ(ShownValues(w), "1112|1112|1||Running|Stop");
            CloseOnlineWindows();
            ASSERT_TRUE(ChooseMonitor());
            ASSERT_FALSE(frame->IsAnyPortMonitoring());
            RwCloseBox(Window(other));
            ASSERT_TRUE(WaitFor([&] { return frame->LadderWindowCount() == 1; }));
            continue;
        case TWay::kCloseBox:
            RwCloseBox(Window(other));
            break;
        case TWay::kCtrlF4:
            SwitchTo(other);
            ASSERT_TRUE(RwKey(Qt::Key_F4, Qt::ControlModifier));
            break;
        case TWay::kCloseAllCancel: {
            norvok->GetLadder()->SetDirty(true);
            TRwModalScript answers;
            answers.Press("Cancel");
            Main()->activateWindow();
            ASSERT_TRUE(RwWaitUntilActive(Main()));
            ASSERT_TRUE(RwClickMenu(Main(), {"Window2", "MenuCloseAll2"}));
            ASSERT_TRUE(WaitFor([&] { return answers.Done() && QApplication::activeModalWidget() == nullptr; }));
            norvok->GetLadder()->SetDirty(false);
            break;
        }
        case TWay::kPortPanel:
            MoveByPanel(norvok, TMDIChild::spComPort, "COM2");
            break;
        case TWay::kDevicePanel:
            MoveByPanel(norvok, TMDIChild::spDeviceNumber, "COM2");
            break;
        }
        Settle();
        const bool moved = way == TWay::kPortPanel || way == TWay::kDevicePanel;
        EXPECT_EQ(norvok->GetPlc()->GetComPort(), moved ? 1 : 0);
        EXPECT_FALSE(frame->IsAnyPortMonitoring()) << "a port monitored that nobody reads";
        first.SetWord('D', 0, 1112);
        first.SetBit('X', 3, false);
        Tick(3);
        EXPECT_EQ(ShownValues(w), "|||||Start/Stop");
        for (std::size_t i = 0; i < titles.size(); ++i)
            EXPECT_EQ(Title(w.All()[i]), titles[i] + " (not monitored)");
        SaveScreenshot(Main(), std::string("online_windows_not_monitored_") + std::to_string(static_cast<int>(way)),
                       "desktop");

        const std::string before = Held();
        for (const std::string& said : GiveEveryCommand(w)) {
            EXPECT_TRUE(said.find("Nothing was sent") != std::string::npos ||
                        said.find("is not known while it is not monitored") != std::string::npos)
                << "said: \"" << said << "\"";
            EXPECT_NE(said.find("Norvet on COM1"), std::string::npos) << said;
        }
        EXPECT_EQ(Held(), before) << "a command reached a PLC";

        CloseOnlineWindows();
        if (moved)
            MoveByPanel(norvok, TMDIChild::spComPort, "COM1");
        ASSERT_EQ(norvok->GetPlc()->GetComPort(), 0);
        if (frame->LadderWindowCount() > 1) {
            other->GetLadder()->SetDirty(false);
            RwCloseBox(Window(other));
        }
        ASSERT_TRUE(WaitFor([&] { return frame->LadderWindowCount() == 1; }));
        ASSERT_FALSE(frame->IsAnyPortMonitoring());
    }
}

// Batch Monitor lights an input while it is on and only then, on another operand type lights
// nothing of the first, and after monitoring ended lights nothing; a ladder monitored again draws
// its contact as not read until the PLC's state has come, not as it was in the last session.
TEST_F(QtRealWindowOnlinePlc, OnlyWhatIsReadIsShownAsThePlcs)
{
    first.SetBit('X', 3, true);
    first.SetBit('X', 0, true);
    TMDIChild* other = OpenSecondProgram();
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(ChooseMonitor());
    ASSERT_TRUE(frame->IsPortMonitoring(0));
    Main()->activateWindow();
    ASSERT_TRUE(RwWaitUntilActive(Main()));
    ASSERT_TRUE(RwClickMenu(Main(), {"MenuOnline2", "MenuBatchMonitor2"}));
    auto* batch = Open<TBatchMonitor>();
    ASSERT_NE(batch, nullptr);
    Tick();
    EXPECT_EQ(LitPoints(batch), "I0000I0003");
    first.SetBit('X', 3, false);
    Tick();
    EXPECT_EQ(LitPoints(batch), "I0000") << "I0003 is off";
    first.SetBit('X', 3, true);
    Tick();
    EXPECT_EQ(LitPoints(batch), "I0000I0003");

    // Outputs, all off: nothing is lit, I0003's light not carried over to Q0003.
    auto* type = qobject_cast<QComboBox*>(Widget(batch->CboBatchSpecSym));
    ASSERT_NE(type, nullptr);
    Window(batch)->activateWindow();
    ASSERT_TRUE(RwWaitUntilActive(Window(batch)));
    ClickWidget(type);
    ASSERT_TRUE(WaitFor([type] { return type->view()->isVisible(); }));
    KeyInto(type->view(), Qt::Key_Down);
    KeyInto(type->view(), Qt::Key_Return);
    ASSERT_TRUE(WaitFor([type] { return !type->view()->isVisible(); }));
    Settle();
    ASSERT_EQ(type->currentText().toStdString(), "Q");
    EXPECT_EQ(LitPoints(batch), "") << "a point of the inputs lit among the outputs";
    Tick();
    EXPECT_EQ(LitPoints(batch), "");
    SaveScreenshot(Window(batch), "batch_monitor_outputs_off", "desktop");

    // The inputs again; monitoring ends: nothing lit.
    ClickWidget(type);
    ASSERT_TRUE(WaitFor([type] { return type->view()->isVisible(); }));
    KeyInto(type->view(), Qt::Key_Up);
    KeyInto(type->view(), Qt::Key_Return);
    ASSERT_TRUE(WaitFor([type] { return !type->view()->isVisible(); }));
    Tick();
    EXPECT_EQ(LitPoints(batch), "I0000I0003");
    // Monitoring ends with the other program of the PLC.
    RwCloseBox(Window(other));
    ASSERT_TRUE(WaitFor([&] { return frame->LadderWindowCount() == 1; }));
    ASSERT_FALSE(frame->IsAnyPortMonitoring());
    Settle();
    EXPECT_EQ(LitPoints(batch), "") << "lit under (not monitored)";
    EXPECT_TRUE(SaysNotMonitored(Title(batch)));
    CloseOnlineWindows();

    // The ladder: I0000 was on in the last session and is off now. Monitored again, before the
    // first read, the contact is drawn as not read; once read, off.
    first.SetBit('X', 0, false);
    ASSERT_TRUE(ChooseMonitor());
    ASSERT_TRUE(frame->IsPortMonitoring(0));
    Settle();
    const CLadder& ladder = *norvok->GetLadder();
    const CRungParameters& p = *ladder.GetLadderParameters();
    const CRung& rung = *ladder.GetRung(0);
    const QPoint contact(p.GetColumnStep().x - 1 + p.GetLineWidth() + p.GetCoilWidth() / 2,
                         static_cast<int>(rung.GetStartPixel() + OffsetToLadderArea(rung) +
                                          p.GetCommentLines() * p.GetCharacterHeight() + p.GetCoilHeight() / 2));
    const auto drawn = [&] { return Grab(Widget(norvok->ImgLadder)).pixelColor(contact); };
    EXPECT_NE(drawn(), QColor(Qt::red)) << "the last session's state drawn as the PLC's";
    EXPECT_EQ(drawn(), QColor(0xC0, 0xC0, 0xC0)) << "not drawn as not read";
    SaveScreenshot(Main(), "ladder_values_not_read", "desktop");
    Tick();
    EXPECT_NE(drawn(), QColor(0xC0, 0xC0, 0xC0)) << "I0000 read and still drawn as not read";
    EXPECT_NE(drawn(), QColor(Qt::red)) << "I0000 is off";
    ASSERT_TRUE(ChooseMonitor());
}

// dravok.LDR (Dravon) monitored on COM2; kvx40.LDR (Jorvan QXC) opened with Ctrl+O on COM2: it is
// in edit mode, shows no run state of the Dravon, and the line carries nothing for its operands.
TEST_F(QtRealWindowOnlinePlc, AProgramOfAnotherModelOnTheMonitoredPortIsNotRead)
{
    second.SetFamily(TSimFamily::kDravon);
    second.SetRunning(true);
    second.Start();
    WriteProgram("Dravon", "dravok.LDR", "M0300", "Q0002");
    TMDIChild* dravok = OpenOnPort("dravok.LDR", "COM2");
    ASSERT_NE(dravok, nullptr);
    ASSERT_TRUE(ChooseMonitor());
    ASSERT_TRUE(frame->IsPortMonitoring(1));
    Tick(3);
    const auto sentOverTicks = [&] {
        const std::size_t from = second.Requests().size();
        Tick(3);
        const std::vector<std::string> sent = second.Requests();
        return std::set<std::string>(sent.begin() + static_cast<std::ptrdiff_t>(std::min(from, sent.size())),
                                     sent.end());
    };
    const std::set<std::string> dravonsOwn = sentOverTicks();

    TMDIChild* kvx = OpenOnPort("kvx40.LDR", "COM2");
    ASSERT_NE(kvx, nullptr);
    ASSERT_EQ(kvx->GetPlc()->GetComPort(), 1);
    Tick(3);
    EXPECT_EQ(RwBarMenu(Main(), "MenuOnline2"), nullptr) << "the Kvx program is in monitor mode";
    EXPECT_TRUE(Widget(kvx->SpeedBar)->isVisible());
    for (int i = TMDIChild::spComErrorCount; i <= TMDIChild::spErrorStatus; ++i)
        EXPECT_EQ(kvx->StatusBar->Panels(i).Text(), "") << "the Dravon's state in the Kvx program's panel " << i;
    EXPECT_EQ(sentOverTicks(), dravonsOwn) << "the line reads something for the Kvx program";
    SaveScreenshot(Main(), "kvx_beside_monitored_dravon", "desktop");
    ASSERT_TRUE(ChooseMonitor());
    EXPECT_FALSE(frame->IsAnyPortMonitoring());
}

} // namespace online_plc
