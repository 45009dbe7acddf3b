// An online window belongs to one PLC, in the running main window against simulated PLCs on two
// ports: it shows that PLC's values while monitoring reads them, says plainly when it does not,
// and its commands go to that PLC or nowhere, however the programs' ports, devices and models
// change around it.
#include "support/line_settle.h"
#include "support/line_state.h"
#include "app_fixture.h"

#include <functional>
#include <string>

#include "dialogs/online/batch_monitor.h"
#include "dialogs/online/comm_settings.h"
#include "dialogs/online/monitor_dialog.h"
#include "dialogs/online/operand_write.h"
#include "dialogs/online/plc_status.h"
#include "dialogs/online/set_reset.h"
#include "editor/ladder_editor.h"
#include "editor/mdi_child.h"
#include "families/plc_factory.h"
#include "ladder/ladder.h"
#include "platform/system/modal_result.h"
#include "platform/ui/actions.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "plc/link/line_worker.h"
#include "plc/link/plc_network.h"
#include "plc/plc.h"
#include "sim/norvet_plc_sim.h"
#include "support/app_probe.h"

namespace {

constexpr const char* kNotMonitored = " (not monitored)";

class OnlineWindowPlc : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        SetIniFileNameOverride(link.IniFile());
        Ini("Preferences", "Default PLC", "Norvet");
        Ini("Monitor", "DirectMonitor0", "D0000");
        Ini("Monitor", "OperandWrite0", "D0000");
        Ini("Monitor", "SetReset0", "M0005");
        for (TNorvetPlcSim* sim : {&first, &second}) {
            sim->SetRunning(true);
            sim->Start();
        }
    }
    void TearDown() override
    {
        AppTest::TearDown();
        SetIniFileNameOverride("");
    }
    void Ini(const std::string& section, const std::string& key, const std::string& value)
    {
        ASSERT_TRUE(IniWriteString(link.IniFile(), section, key, value));
    }
    // A program opened on the port the settings name, of the default PLC they name.
    TDocumentWindow& OpenProgram(TMDIFrame& f, const char* port, const char* model = "Norvet")
    {
        Ini("Preferences", "COM Port", port);
        Ini("Preferences", "Default PLC", model);
        TDocumentWindow& window = OpenDocumentWindow(f);
        // The document holds a PLC of the same model and place, as the editor's window does.
        std::unique_ptr<CPlc> own = CreatePlcByName(model);
        own->SetComPort(window.GetPlc()->GetComPort());
        own->SetDeviceNumber(static_cast<unsigned char>(window.GetPlc()->GetDeviceNumber()));
        window.ladder->SetPlc(std::move(own));
        return window;
    }
    template <class T> T* OpenDialog(const char* action)
    {
        frame->Find<TAction>(action)->Execute();
        T* found = nullptr;
        for (int i = 0; i < frame->ComponentCount(); ++i)
            if (auto* dialog = dynamic_cast<T*>(frame->Components(i)); dialog && dialog->Visible())
                found = dialog;
        return found;
    }
    void Tick(int ticks = 3)
    {
        for (int i = 0; i < ticks; ++i)
            Headless().AdvanceTime(200);
    }
    // Configure > Communications: the active program moved to that port.
    void MoveActiveProgramTo(const char* port)
    {
        bool ran = false;
        Headless().ExpectModal("CommParamSettings", [&](TForm& form) {
            ran = true;
            auto& d = dynamic_cast<TCommParamSettings&>(form);
            TUserInput::Select(*d.CboComPort, d.CboComPort->Items().IndexOf(port));
            TUserInput::Click(*d.CmdOK);
        });
        TUserInput::MenuClick(*frame->Find<TMenuItem>("IDM_CommunicationSettings"));
        EXPECT_TRUE(ran);
    }

    // The online windows of the monitored program, and what each shows of its PLC.
    struct TOpenWindows {
        TMonitorDialog* direct = nullptr;
        TOperandWrite* write = nullptr;
        TSetReset* setReset = nullptr;
        TBatchMonitor* batch = nullptr;
        TNvtSeriesPLCStatus* status = nullptr;
        std::vector<std::pair<TForm*, std::string>> Titles() const
        {
            std::vector<std::pair<TForm*, std::string>> titles;
            for (TForm* form : std::initializer_list<TForm*> {direct, write, setReset, batch, status})
                titles.emplace_back(form, form->Caption());
            return titles;
        }
        // Every value shown: D0000 in Direct Monitor and Point Write, M0005 in Set/Reset, the lit
        // points of Batch Monitor and the run state of PLC Status.
        std::string Values() const
        {
            std::string lit;
            for (int i = 0; i < TBatchMonitor::kDevLabels; ++i)
                if (batch->LblBatDev[i]->Color() == clYellow)
                    lit += batch->LblBatDev[i]->Caption();
            return direct->LblMonitorValue[0]->Caption() + "|" + write->LblWordValue[0]->Caption() + "|" +
                   setReset->LblBitOperandValue[0]->Caption() + "|" + lit + "|" + status->LblRunStop->Caption();
        }
    };
    TOpenWindows OpenAll(TMDIFrame& f)
    {
        TOpenWindows w;
        w.direct = OpenDialog<TMonitorDialog>("OnlineDirectMonitor");
        w.write = OpenDialog<TOperandWrite>("OnlineWriteOperand");
        w.setReset = OpenDialog<TSetReset>("OnlineDirectSetReset");
        w.batch = OpenDialog<TBatchMonitor>("OnlineBatchMonitor");
        TUserInput::Select(*w.batch->CboBatchSpecSym, 2);   // M
        TUserInput::Retype(*w.batch->TxtBatchSpecNo, "0");
        f.MenuCommand(IMainWindow::kPlcStatusCommand);
        for (TForm* form : Application()->Forms())
            if (auto* status = dynamic_cast<TNvtSeriesPLCStatus*>(form); status && status->Visible())
                w.status = status;
        return w;
    }
    // Each command of the windows, as the user gives it: every one either reaches the window's own
    // PLC or says in a box that nothing was sent. The PLCs' D0000, M0005 and run states tell which.
    void GiveEveryCommand(const TOpenWindows& w)
    {
        TUserInput::Retype(*w.write->TxtWordNewValue[0], "3333");
        TUserInput::Key(*w.write, VK_RETURN);
        TUserInput::Click(*w.setReset->CmdReset[0]);
        TUserInput::Click(*w.status->CmdPlcStart);
        TUserInput::Click(*w.status->CmdErrorCancel);
    }

    TSimLink link{2, "", 0.1};
    TNorvetPlcSim first{link.Far(0)};
    TNorvetPlcSim second{link.Far(1)};
};

// norvok.LDR (Norvet) on COM1 monitored with its online windows open; Communications moves it to
// COM2, where a second PLC runs. Monitoring of COM1's PLC ends: every window says so and shows
// none of its values, and none of their commands reaches either PLC, each saying why. Monitored
// again on COM2, the program's own windows there are new ones; the old ones stay COM1's.
TEST_F(OnlineWindowPlc, AProgramMovedToAnotherPortLeavesItsWindowsWithThePlcTheyShow)
{
    for (const TSimFamily family : {TSimFamily::kNorvet, TSimFamily::kDravon}) {
        SCOPED_TRACE(family == TSimFamily::kNorvet ? "a Norvet on COM2" : "a Dravon on COM2");
        second.SetFamily(family);
        second.SetRunning(true);
        first.SetWord('D', 0, 1111);
        second.SetWord('D', 0, 2222);
        first.SetBit('M', 5, true);
        second.SetBit('M', 5, true);
        TMDIFrame& f = Start({}, true);
        TDocumentWindow& norvok = OpenProgram(f, "COM1");
        f.MonitorStart(0);
        SettleLine();
        ASSERT_TRUE(f.IsPortMonitoring(0));
        const TOpenWindows w = OpenAll(f);
        ASSERT_NE(w.status, nullptr);
        const auto titles = w.Titles();
        Tick();
        EXPECT_EQ(w.Values(), "1111|1111|1|M0005|Running");

        MoveActiveProgramTo("COM2");
        ASSERT_EQ(norvok.GetPlc()->GetComPort(), 1);
        EXPECT_FALSE(f.IsAnyPortMonitoring()) << "COM1 monitored while nobody reads it";
        EXPECT_FALSE(TPlainLadderWindowProbe::MonitorMenu(norvok));
        Tick();
        EXPECT_EQ(w.Values(), "||||");
        for (const auto& [form, title] : titles)
            EXPECT_EQ(form->Caption(), title + kNotMonitored);
        EXPECT_EQ(w.status->CmdPlcStart->Caption(), "Start/Stop");

        for (int i = 0; i < 4; ++i)
            boxes.Answer(mrOk);
        GiveEveryCommand(w);
        EXPECT_EQ(boxes.Count(), 4u);
        for (const TMessageBoxRequest& box : boxes.Log())
            EXPECT_NE(box.text.find("Norvet on COM1"), std::string::npos) << box.text;
        EXPECT_EQ(first.Word('D', 0), 1111);
        EXPECT_EQ(second.Word('D', 0), 2222);
        EXPECT_TRUE(first.Bit('M', 5));
        EXPECT_TRUE(second.Bit('M', 5));
        EXPECT_TRUE(first.Running());
        EXPECT_TRUE(second.Running()) << "the PLC on COM2 stopped";

        // The program monitored where it is now: the windows of COM1's PLC are not its windows.
        if (family == TSimFamily::kNorvet) {
            f.MonitorStart(1);
            SettleLine();
            ASSERT_TRUE(f.IsPortMonitoring(1));
            Tick();
            EXPECT_EQ(w.Values(), "||||");
            for (const auto& [form, title] : titles)
                EXPECT_EQ(form->Caption(), title + kNotMonitored);
            f.MenuCommand(IMainWindow::kPlcStatusCommand);
            EXPECT_NE(norvok.GetPlc()->GetPLCStatusDialog(), static_cast<IPlcWindow*>(w.status))
                << "COM1's status window shows COM2's PLC";
            f.MonitorStart(1);
            SettleLine();
        }
        boxes.ClearLog();
        f.Close();
        FreeFrame();
    }
}

// dravok.LDR (Dravon) monitored on COM2; a Jorvan (QXC) program, then a Norvet one, opened on
// COM2: neither is in monitor mode, the Dravon's status is not shown as theirs, and their online
// windows read nothing of the Dravon and say so.
TEST_F(OnlineWindowPlc, AProgramOfAnotherModelOnTheMonitoredPortIsNotRead)
{
    second.SetFamily(TSimFamily::kDravon);
    second.SetRunning(true);
    second.SetWord('D', 0, 2222);
    TMDIFrame& f = Start({}, true);
    TDocumentWindow& dravok = OpenProgram(f, "COM2", "Dravon");
    f.MonitorStart(1);
    SettleLine();
    ASSERT_TRUE(f.IsPortMonitoring(1));
    for (const char* model : {"Jorvan (QXC)", "Norvet"}) {
        SCOPED_TRACE(model);
        TDocumentWindow& other = OpenProgram(f, "COM2", model);
        ASSERT_EQ(other.GetPlc()->GetComPort(), 1);
        EXPECT_FALSE(f.IsPlcMonitored(*other.GetPlc()));
        EXPECT_FALSE(TPlainLadderWindowProbe::MonitorMenu(other));
        EXPECT_TRUE(TPlainLadderWindowProbe::MonitorMenu(dravok));
        EXPECT_EQ(f.ShowPlcStatusDialog(1, 0), nullptr) << "the Dravon's status shown as the program's";
        auto* direct = OpenDialog<TMonitorDialog>("OnlineDirectMonitor");
        ASSERT_NE(direct, nullptr);
        const std::size_t requests = second.Requests().size();
        Tick();
        EXPECT_EQ(direct->LblMonitorValue[0]->Caption(), "");
        EXPECT_NE(direct->Caption().find(kNotMonitored), std::string::npos) << direct->Caption();
        const std::vector<std::string> sent = second.Requests();
        for (std::size_t i = requests; i < sent.size(); ++i)
            EXPECT_TRUE(sent[i].find("D0000") == std::string::npos || NorvetSimIsStepRead(sent[i]))
                << "read for the other program: " << sent[i];
        direct->Close();
        Application()->ProcessReleases();
        TComponent::Free(other.Form());
        Application()->ProcessReleases();
    }
    f.MonitorStart(1);
    SettleLine();
}

// On a one-to-N line COM1 monitors device 01; a program of device 02 opened meanwhile is not read:
// it stays in edit mode and its online windows show nothing of device 01.
TEST_F(OnlineWindowPlc, AProgramOfAnotherDeviceOnAOneToNLineIsNotRead)
{
    Ini("COM1", "Network", "1ToN");
    first.SetDeviceNumber(1);
    first.SetWord('D', 0, 1111);
    TMDIFrame& f = Start({}, true);
    const auto onDevice = [](TDocumentWindow& program, int device) {
        program.GetPlc()->SetDeviceNumber(static_cast<unsigned char>(device));
        program.ladder->GetPlc()->SetDeviceNumber(static_cast<unsigned char>(device));
    };
    // The program started with goes: two devices on one line make no monitoring.
    TComponent::Free(f.LadderWindow(0)->Form());
    TDocumentWindow& one = OpenProgram(f, "COM1");
    onDevice(one, 1);
    f.MonitorStart(0);
    SettleLine();
    ASSERT_TRUE(f.IsPortMonitoring(0));
    TDocumentWindow& two = OpenProgram(f, "COM1");
    onDevice(two, 2);
    f.ShowWhatIsMonitored();
    EXPECT_FALSE(f.IsPlcMonitored(*two.GetPlc()));
    EXPECT_FALSE(TPlainLadderWindowProbe::MonitorMenu(two));
    EXPECT_TRUE(TPlainLadderWindowProbe::MonitorMenu(one));
    auto* direct = OpenDialog<TMonitorDialog>("OnlineDirectMonitor");
    ASSERT_NE(direct, nullptr);
    Tick();
    EXPECT_EQ(direct->LblMonitorValue[0]->Caption(), "") << "device 01's D0000 shown as device 02's";
    EXPECT_NE(direct->Caption().find(kNotMonitored), std::string::npos);
    f.MonitorStart(0);
    SettleLine();
}

// While the Monitor command waits for the PLC's answer, a key in a program acts as it will once
// monitoring has started: in monitor mode where monitoring will read the program (its model at the
// port, its device on a one-to-N line), in edit mode for another model's program on that port.
TEST_F(OnlineWindowPlc, WhileMonitorStartsOnlyTheProgramsItWillReadAreInMonitorMode)
{
    second.SetFamily(TSimFamily::kDravon);
    second.SetRunning(true);
    TMDIFrame& f = Start({}, true);
    TDocumentWindow& other = OpenProgram(f, "COM2", "Jorvan (QXC)");
    TDocumentWindow& dravok = OpenProgram(f, "COM2", "Dravon");
    // The line held before the Monitor command's own exchange.
    TLineGate gate;
    PostLineJob(TLineJobKind::Command, [&gate] { gate.Pass(); });
    gate.WaitUntilReached();
    f.MonitorStart(1);
    EXPECT_TRUE(f.IsMonitorStarting(*dravok.GetPlc()));
    EXPECT_FALSE(f.IsMonitorStarting(*other.GetPlc())) << "another model's program in monitor mode";
    gate.Open();
    SettleLine();
    ASSERT_TRUE(f.IsPortMonitoring(1));
    EXPECT_TRUE(f.IsPlcMonitored(*dravok.GetPlc()));
    EXPECT_FALSE(f.IsPlcMonitored(*other.GetPlc()));
    f.MonitorStart(1);
    SettleLine();
}

// Online > Monitor chosen in norvok.LDR on COM1, with a press on the title bar of another program,
// on COM2, right after it while the line checks the PLC: the command is the program's whose menu
// it was chosen from, and it checks, registers and monitors that program's PLC alone, never one
// PLC checked and another one's port monitored. Chosen again in it, it ends the monitoring.
TEST_F(OnlineWindowPlc, AMonitorCommandActsForTheProgramWhoseMenuItCameFrom)
{
    InstallLadderEditor();
    Ini("Preferences", "COM Port", "COM1");
    TMDIFrame& f = Start({}, true);
    auto* norvok = dynamic_cast<TMDIChild*>(f.GetActiveLadderWindow() ? f.GetActiveLadderWindow()->Form() : nullptr);
    ASSERT_NE(norvok, nullptr);
    Ini("Preferences", "COM Port", "COM2");
    f.FileNewExecute();
    auto* other = dynamic_cast<TMDIChild*>(f.GetActiveLadderWindow() ? f.GetActiveLadderWindow()->Form() : nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other, norvok);
    ASSERT_EQ(other->GetPlc()->GetComPort(), 1);
    // COM2's PLC does not answer: a check of it would fail with a box.
    second.Stop();
    norvok->BringToFront();

    const auto monitorChosenIn = [&](TMDIChild& chosenIn, TMDIChild& pressedAfter) {
        THeadlessBackend::TActWhileTheLineWorks quick;
        const bool monitored = f.IsPlcMonitored(*chosenIn.GetPlc());
        TUserInput::MenuClick(*chosenIn.Find<TMenuItem>(monitored ? "MenuMonitor" : "MenuMonitor1"));
        pressedAfter.BringToFront();
    };
    monitorChosenIn(*norvok, *other);
    SettleLine();
    EXPECT_EQ(boxes.Count(), 0u) << "COM2's PLC was checked";
    EXPECT_TRUE(f.IsPortMonitoring(0));
    EXPECT_FALSE(f.IsPortMonitoring(1));
    EXPECT_EQ(f.GetNetworkPlc(0, 0), norvok->GetPlc());
    EXPECT_EQ(f.GetNetworkPlc(1, 0), nullptr) << "the program pressed after it was registered";
    EXPECT_TRUE(f.IsPlcMonitored(*norvok->GetPlc()));
    EXPECT_FALSE(f.IsPlcMonitored(*other->GetPlc()));

    // Chosen again in the monitored program, with the other one pressed after it: it ends the
    // monitoring.
    norvok->BringToFront();
    monitorChosenIn(*norvok, *other);
    SettleLine();
    EXPECT_FALSE(f.IsAnyPortMonitoring());
    for (TMDIChild* program : {norvok, other})
        program->GetLadder()->SetDirty(false);
}

} // namespace
