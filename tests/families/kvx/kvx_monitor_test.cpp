// A Kvx PLC monitored end to end against the simulated Kvx PLC: the monitoring step selects the
// station of a one-to-N line before it reads, the status window is refreshed with the fields that
// changed only, and the error-code dialog opens through the Kvx dialog seam.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <atomic>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/line_settle.h"
#include "plc/link/line_worker.h"
#include "../../plc/monitor/monitor_test_support.h"
#include "families/kvx/kvx_dialogs.h"
#include "families/kvx/kvx_frame.h"
#include "families/kvx/kvx_models.h"
#include "foundation/frame_status.h"
#include "plc/link/comm_errors.h"
#include "plc/link/communication_data.h"
#include "plc/link/plc_network.h"
#include "plc/main_window_services.h"
#include "sim/pty_line.h"
#include "support/recording_services.h"
#include "plc/monitor/monitor_cycle.h"
#include "plc/monitor_values.h"
#include "platform/serial/serial_port.h"
#include "platform/system/message_box.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/timer.h"
#include "platform/ui/user_input.h"
#include "plc/link/serial_io.h"
#include "sim/kvx_plc_sim.h"
#include "sim/sim_link.h"
#include "support/scripted_message_boxes.h"

namespace {

using Log = std::vector<std::string>;

Log Take(Log& log)
{
    Log taken;
    taken.swap(log);
    return taken;
}

// The user's command handed to the line at the first turn of a wait of one kind (any kind where none
// is named), as a quick user's comes while a monitoring step waits: `atTheWait` notes the moment
// (on the line's thread), then the command is queued behind the step.
class TCommandInAWait {
public:
    TCommandInAWait(std::optional<TLinkWaitKind> kind, std::function<void()> atTheWait, std::function<void()> command)
        : scope_([this, kind, atTheWait = std::move(atTheWait), command = std::move(command)] {
              if (posted || (kind && LinkWaitState().kind != *kind))
                  return;
              posted = true;
              atTheWait();
              PostLineJob(TLineJobKind::Command, command);
          })
    {
    }
    std::atomic<bool> posted {false};

private:
    TLinkWaitScope scope_;
};

class TRecordingKvxStatusWindow : public IPlkStatusWindow {
public:
    void SetRunStop(int state) override { log.push_back("run " + std::to_string(state)); }
    void SetTimerCounterChanged(int state) override { log.push_back("presets " + std::to_string(state)); }
    void SetScanTime(int current, int, int, int) override { log.push_back("scan " + std::to_string(current)); }
    void SetFirmwareVersion(unsigned version) override { log.push_back("version " + std::to_string(version)); }
    void SetErrorStatus(const std::vector<unsigned short>& words) override
    {
        std::string s = "errors";
        for (unsigned short w : words)
            s += " " + std::to_string(w);
        log.push_back(s);
    }
    void SetDeviceNumber() override { log.push_back("device"); }
    void FocusWindow() override { log.push_back("focus"); }
    void ClosePlcWindow() override { log.push_back("close"); }
    Log log;
};

// Opens the recording window and records the error dialog; puts back what was installed.
class TRecordingKvxMonitorDialogs : public IKvxDialogs {
public:
    TRecordingKvxMonitorDialogs() : previous_(&GetKvxDialogs()) { SetKvxDialogs(this); }
    ~TRecordingKvxMonitorDialogs() override { SetKvxDialogs(previous_); }
    int RunFunctionAreaSettings(TKvxFunctionAreaDialog, TForm*, CLadder*, CPlc*) override { return 2; }
    int RunPellicHardwareSettings(TForm*, CLadder*, CPlc*) override { return 2; }
    IPlkStatusWindow* CreatePlcStatusWindow(TForm*, int port, int device) override
    {
        opened.push_back(std::to_string(port) + "/" + std::to_string(device));
        return &window;
    }
    void RunErrorCodes(TForm*, CPlc* plc, std::vector<unsigned short>& words) override
    {
        errorDialogPlc = plc;
        errorDialogWords = words;
    }

    TRecordingKvxStatusWindow window;
    Log opened;
    CPlc* errorDialogPlc = nullptr;
    std::vector<unsigned short> errorDialogWords;

private:
    IKvxDialogs* previous_;
};

class KvxMonitor : public ::testing::Test {
protected:
    static constexpr int kStation = 12;

    explicit KvxMonitor(double clockScale = 0.05)
        : link(1, "", clockScale), sim(link.Far(0)), host(link.Host().Networks(), link.Host())
    {
        SetMainWindowServices(&services);
        ladder.recordPanels = dialog.recordPanels = false;
        plc.SetComPort(0);
        plc.SetDeviceNumber(kStation);
        sim.SetStation(kStation);
        sim.SetVersionDigits(2, 0, 5);
        sim.SetWord('C', 47, 31);
        sim.Start();
        link.Network(0).GetCommunicationData().SetNetworkType(kKvxOneToN);
        link.Host().Networks().RegisterPlc(0, kStation, &plc);
        link.Host().SetPortMonitoring(0, true);
        EXPECT_GE(link.Network(0).OpenPort(), 0);
    }
    ~KvxMonitor() override
    {
        ClearMonitoredOperands();
        link.Host().SetPortMonitoring(0, false);
        sim.Stop();
        plc.SetPLCStatusDialog(nullptr);
        link.Network(0).ClosePort();
        link.Host().Networks().DetachAllPlcs();
        SetMainWindowServices(nullptr);
    }
    int Count(int slot) { return link.Network(0).GetErrorCount(static_cast<unsigned char>(slot)); }

    TRecordingMainWindowServices services;
    TSimLink link;
    TKvxPlcSim sim;
    TNetworkMonitorHost host;
    CJorvanA plc;
    TScriptedMessageBoxes boxes;
    TRecordingView ladder, dialog;
};

TEST_F(KvxMonitor, TheStepSelectsTheStationThenReadsOnlyWhatChanged)
{
    sim.SetBit('I', 17, true);
    sim.SetWord('T', 3, 0x8064);
    sim.SetPreset('T', 3, 250);
    sim.SetWord('D', 300, 4321);
    RegisterMonitoredOperand(host, mkLadderWindow, &ladder, 1, COperand("I17"), 0);
    RegisterMonitoredOperand(host, mkLadderWindow, &ladder, kTimerCounterUnit, COperand("T3"), 1);
    RegisterMonitoredOperand(host, mkDirectMonitor, &dialog, 3, COperand("D300"), 0);

    RunMonitorStep(host);
    EXPECT_EQ(Take(ladder.log), (Log {"item 0=1", "tc 1=100/250 on", "refresh"}));
    EXPECT_EQ(Take(dialog.log), (Log {"row 0=4321"}));
    const auto requests = sim.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.front(), KvxSelectFrame(kStation));
    EXPECT_TRUE(sim.Selected());

    RunMonitorStep(host);
    EXPECT_TRUE(ladder.log.empty());
    EXPECT_TRUE(dialog.log.empty());
    sim.SetWord('D', 300, 7);
    sim.SetBit('I', 17, false);
    RunMonitorStep(host);
    EXPECT_EQ(Take(ladder.log), (Log {"item 0=0", "refresh"}));
    EXPECT_EQ(Take(dialog.log), (Log {"row 0=7"}));
    EXPECT_EQ(Count(csAllErrors), 0);

    // A station that does not answer its selection is not read.
    sim.SetStation(kStation + 1);
    sim.SetWord('D', 300, 8);
    RunMonitorStep(host);
    EXPECT_TRUE(dialog.log.empty());
    EXPECT_FALSE(sim.Selected());
}

TEST_F(KvxMonitor, TheStatusWindowShowsOnlyTheFieldsThatChanged)
{
    TRecordingKvxMonitorDialogs dialogs;
    MonitorValues& values = *plc.GetMonitorValues();
    ASSERT_EQ(plc.SelectDevice(kStation), 1);

    // Without a window the values are kept all the same.
    plc.RunPLCStatusMonitor(&values);
    EXPECT_EQ(values.runState, 0);
    EXPECT_EQ(values.firmwareVersion, 0x205u);

    EXPECT_EQ(plc.CreatePLCStatusDialog(nullptr), &dialogs.window);
    EXPECT_EQ(dialogs.opened, (Log {"0/12"}));
    EXPECT_EQ(plc.CreatePLCStatusDialog(nullptr), &dialogs.window);   // the open one comes to the front
    EXPECT_EQ(Take(dialogs.window.log), (Log {"focus"}));
    EXPECT_EQ(dialogs.opened.size(), 1u);

    // A window that has just opened receives every field; an error word of 0 leaves its field empty.
    plc.RunPLCStatusMonitor(&values);
    EXPECT_EQ(Take(dialogs.window.log), (Log {"run 0", "presets 0", "scan 31", "version 517", "device"}));
    plc.RunPLCStatusMonitor(&values);
    EXPECT_TRUE(dialogs.window.log.empty());

    sim.SetRunning(true);
    sim.SetWord('C', 47, 33);
    sim.SetErrorFlags(0x80);
    sim.SetE(0, 1234567);
    plc.RunPLCStatusMonitor(&values);
    EXPECT_EQ(Take(dialogs.window.log), (Log {"run 1", "scan 33", "errors 128 123 4567"}));
    ASSERT_EQ(plc.WriteTimerCounterPreset(9, COperand("T1")), 1);
    plc.RunPLCStatusMonitor(&values);
    EXPECT_EQ(Take(dialogs.window.log), (Log {"presets 1"}));

    plc.ExcutePLCErrorDialog(nullptr);
    EXPECT_EQ(dialogs.errorDialogPlc, &plc);
    EXPECT_EQ(dialogs.errorDialogWords, (std::vector<unsigned short> {0x80, 123, 4567}));

    // The monitor's own step refreshes the window too.
    sim.SetRunning(false);
    RunMonitorStep(host);
    EXPECT_EQ(Take(dialogs.window.log), (Log {"run 0"}));
    EXPECT_EQ(Count(csAllErrors), 0);
}

// The characters of a frame go ahead of their echoes; only its CR waits for them. An echo lost
// or garbled on the line anywhere in a step (the PLC took the character) ends the step: no value
// of another operand or of another step is shown, the PLC is as it was, and the next step reads
// every operand as the PLC holds it.
TEST_F(KvxMonitor, AnEchoFaultAnywhereInAStepShowsNoWrongValueAndTheNextStepReadsAll)
{
    // Each fault costs a few of the link's read time-outs and its pause: run its clock shorter
    // (the link puts the fixture's back).
    SetPseudoTerminalClockScale(0.02);
    RegisterMonitoredOperand(host, mkDirectMonitor, &dialog, 3, COperand("D300"), 0);
    RegisterMonitoredOperand(host, mkDirectMonitor, &dialog, 3, COperand("D301"), 1);
    RegisterMonitoredOperand(host, mkLadderWindow, &ladder, 1, COperand("I17"), 2);
    const std::size_t before = sim.Requests().size();
    RunMonitorStep(host);
    std::size_t characters = 0;
    const auto requests = sim.Requests();
    for (std::size_t i = before; i < requests.size(); ++i)
        characters += requests[i].size();
    ASSERT_GE(characters, 20u);
    EXPECT_EQ(Take(dialog.log), (Log {"row 0=0", "row 1=0"}));
    EXPECT_EQ(Take(ladder.log), (Log {"item 2=0", "refresh"}));

    std::map<int, int> shown {{0, 0}, {1, 0}, {2, 0}}, expected;
    auto readLogs = [&] {
        for (Log* log : {&dialog.log, &ladder.log})
            for (const std::string& entry : Take(*log)) {
                if (entry == "refresh")
                    continue;
                const std::size_t space = entry.find(' '), equals = entry.find('=');
                const int key = std::stoi(entry.substr(space + 1, equals - space - 1));
                const int value = std::stoi(entry.substr(equals + 1));
                EXPECT_EQ(value, expected[key]) << entry;
                shown[key] = value;
            }
    };
    int round = 0;
    for (const auto kind : {TKvxSimFault::kLostEcho, TKvxSimFault::kGarbledEcho}) {
        for (int at = 0; at < static_cast<int>(characters); ++at, ++round) {
            SCOPED_TRACE("fault " + std::to_string(kind) + " at character " + std::to_string(at));
            expected = {{0, 1000 + round}, {1, 3000 + round}, {2, round % 2}};
            sim.SetWord('D', 300, static_cast<unsigned short>(expected[0]));
            sim.SetWord('D', 301, static_cast<unsigned short>(expected[1]));
            sim.SetBit('I', 17, expected[2] != 0);
            const std::string state = sim.Snapshot();
            auto echoFaults = [&] {
                return Count(csFirstKind + static_cast<int>(ceEchoMismatch)) +
                       Count(csFirstKind + static_cast<int>(ceCharacterTimeout));
            };
            const int faults = echoFaults(), errors = Count(csAllErrors);
            sim.Inject({kind, '0', at});
            RunMonitorStep(host);
            sim.ClearFaults();
            readLogs();
            EXPECT_EQ(echoFaults(), faults + 1);
            EXPECT_EQ(Count(csAllErrors), errors + 1);
            EXPECT_TRUE(sim.Snapshot() == state) << "last request " << sim.LastRequest();

            RunMonitorStep(host);
            readLogs();
            EXPECT_EQ(Count(csAllErrors), errors + 1) << "last request " << sim.LastRequest();
            EXPECT_EQ(shown, expected);
            if (HasFailure())
                return;
        }
    }
}

// A Kvx PLC switched off while monitoring: the waits of a step for its echoes give way to the
// user's command, which goes before the wait it came in has ended, and nothing is counted for them;
// a step that meets the silence to its end says in the status line that the PLC does not answer.
TEST_F(KvxMonitor, TheWaitsOfAStepOnAPlcSwitchedOffGiveWayToTheUsersCommand)
{
    Headless().Reset();
    std::string status;
    SetFrameStatusHandler([&status](const std::string& text) { status = text; });
    RegisterMonitoredOperand(host, mkDirectMonitor, &dialog, 3, COperand("D300"), 0);
    const std::string& device = link.Far(0).DevicePath();
    RunMonitorStep(host);
    EXPECT_EQ(Take(dialog.log), (Log {"row 0=0"}));
    EXPECT_EQ(status, "");

    sim.Stop();
    const int errors = Count(csAllErrors);
    for (int command = 1; command <= 2; ++command) {
        SCOPED_TRACE(command);
        std::atomic<unsigned long> before {0}, commandAt {0};
        {
            TCommandInAWait user(
                std::nullopt, [&] { before = PseudoTerminalReadTimeOuts(device); },
                [&] { commandAt = PseudoTerminalReadTimeOuts(device); });
            RunMonitorStep(host);
            ASSERT_TRUE(user.posted);
        }
        // An echo's budget is two read time-outs.
        EXPECT_LT(commandAt.load() - before.load(), 2u) << "the command waited for the wait to end";
        EXPECT_EQ(Count(csAllErrors), errors);
        EXPECT_EQ(status, "");
    }
    RunMonitorStep(host);
    EXPECT_GT(Count(csAllErrors), errors);
    EXPECT_EQ(status, "COM1: the PLC does not answer. Monitoring goes on trying; check the cable, the PLC's power and "
                      "the communication settings.");
    EXPECT_EQ(Take(dialog.log), Log {});
    SetFrameStatusHandler({});
    Headless().Reset();
}

// The line still carries a block a USB adapter had taken when the user cancelled its transfer: the
// next monitoring step's wait for it gives way to the user's command as every other wait does. The
// command goes before anything more goes to the PLC, and the rest of the block is still waited out.
TEST_F(KvxMonitor, TheWaitForALineStillCarryingACutBlockGivesWayToTheUsersCommand)
{
    Headless().Reset();
    RegisterMonitoredOperand(host, mkDirectMonitor, &dialog, 3, COperand("D300"), 0);
    const std::string& device = link.Far(0).DevicePath();
    RunMonitorStep(host);
    EXPECT_EQ(Take(dialog.log), (Log {"row 0=0"}));

    std::atomic<std::uint64_t> writesAtTheWait {0}, writesAtTheCommand {0};
    std::atomic<bool> lineStillOwed {false};
    link.Network(0).SetLineBusyUntil(std::chrono::steady_clock::now() + std::chrono::seconds(1));
    {
        TCommandInAWait user(
            TLinkWaitKind::Send, [&] { writesAtTheWait = PseudoTerminalPortWrites(device); },
            [&] {
                writesAtTheCommand = PseudoTerminalPortWrites(device);
                lineStillOwed = link.Network(0).LineBusyUntil() != std::chrono::steady_clock::time_point {};
            });
        RunMonitorStep(host);
        ASSERT_TRUE(user.posted);
    }
    EXPECT_EQ(writesAtTheCommand.load(), writesAtTheWait.load()) << "the command waited for the line";
    EXPECT_TRUE(lineStillOwed);
    Headless().Reset();
}

// The same monitoring on a clock that runs at half real speed: the rest the line takes after a
// wrong echo is long enough for the user's command to come in it.
class KvxMonitorSlowerClock : public KvxMonitor {
protected:
    KvxMonitorSlowerClock() : KvxMonitor(0.5) {}
};

// A wrong echo while monitoring: the line's rest after it gives way to the user's command as every
// other wait does. The command goes before anything more goes to the PLC, and the next step waits
// out the rest of the rest, ends the frame the PLC may hold, and reads on.
TEST_F(KvxMonitorSlowerClock, TheRestAfterAWrongEchoGivesWayToTheUsersCommand)
{
    Headless().Reset();
    RegisterMonitoredOperand(host, mkDirectMonitor, &dialog, 3, COperand("D300"), 0);
    const std::string& device = link.Far(0).DevicePath();
    RunMonitorStep(host);
    EXPECT_EQ(Take(dialog.log), (Log {"row 0=0"}));

    const int mismatches = Count(static_cast<int>(csFirstKind) + static_cast<int>(ceEchoMismatch));
    sim.Inject({TKvxSimFault::kWrongEcho, '0', 1});
    sim.SetWord('D', 300, 7);
    std::atomic<std::uint64_t> writesAtTheRest {0}, writesAtTheCommand {0};
    {
        // The command comes in the rest, once the rest has begun.
        TCommandInAWait user(
            TLinkWaitKind::Pause, [&] { writesAtTheRest = PseudoTerminalPortWrites(device); },
            [&] { writesAtTheCommand = PseudoTerminalPortWrites(device); });
        RunMonitorStep(host);
        ASSERT_TRUE(user.posted);
    }
    EXPECT_EQ(writesAtTheCommand.load(), writesAtTheRest.load()) << "the command waited for the rest to end";
    EXPECT_EQ(Count(static_cast<int>(csFirstKind) + static_cast<int>(ceEchoMismatch)), mismatches + 1);

    RunMonitorStep(host);
    RunMonitorStep(host);
    EXPECT_EQ(Take(dialog.log), (Log {"row 0=7"}));
    Headless().Reset();
}

TEST_F(KvxMonitor, WithoutTheDialogLayerNothingOpens)
{
    IKvxDialogs* installed = &GetKvxDialogs();
    SetKvxDialogs(nullptr);
    EXPECT_EQ(plc.CreatePLCStatusDialog(nullptr), nullptr);
    plc.ExcutePLCErrorDialog(nullptr);   // the plain seam opens nothing
    SetKvxDialogs(installed);
}

} // namespace
