// The monitoring step end to end: Norvet PLC objects on a pty with the simulated PLC behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "support/line_settle.h"
#include "families/norvet/norvet_models.h"
#include "foundation/frame_status.h"
#include "norvet_monitor_fixture.h"
#include "plc/link/comm_errors.h"
#include "plc/link/communication_data.h"
#include "plc/link/line_worker.h"
#include "plc/link/plc_network.h"
#include "plc/link/serial_io.h"
#include "platform/system/message_box.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/timer.h"
#include "platform/ui/user_input.h"
#include "sim/norvet_plc_sim.h"
#include "sim/pty_line.h"
#include "sim/sim_link.h"

namespace {

using Log = std::vector<std::string>;

class MonitorSimTest : public TNorvetMonitorFixture<CNorvet> {};

TEST_F(MonitorSimTest, TwoViewsReadOnePlcAndReceiveOnlyChanges)
{
    sim.SetBit('X', 13, true);
    sim.SetWord('D', 10, 4321);
    sim.SetWord('t', 4, 25);
    sim.SetWord('T', 4, 100);
    Register(mkLadderWindow, &window, 1, "X0013", 0);
    Register(mkLadderWindow, &window, 1, "X0014", 1);
    Register(mkLadderWindow, &window, 4, "T004", 2);
    Register(mkDirectMonitor, &dialog, 3, "D0010", 0);
    Register(mkDirectMonitor, &dialog, 1, "X0014", 1);

    RunMonitorStep(host);
    EXPECT_EQ(window.Take(), (Log {"item 0=1", "item 1=0", "tc 2=25/100 off", "refresh", "panels"}));
    EXPECT_EQ(dialog.Take(), (Log {"row 0=4321", "row 1=0"}));

    RunMonitorStep(host);
    EXPECT_EQ(window.Take(), (Log {"panels"}));
    EXPECT_TRUE(dialog.Take().empty());

    sim.SetBit('X', 14, true);
    sim.SetWord('D', 10, 7);
    RunMonitorStep(host);
    EXPECT_EQ(window.Take(), (Log {"item 1=1", "refresh", "panels"}));
    EXPECT_EQ(dialog.Take(), (Log {"row 0=7", "row 1=1"}));
    EXPECT_EQ(Count(0), 0);
}

// A read the PLC refuses is told to its views once; a view that starts watching the operand
// while it is refused (a second window, a window's list rebuilt after a scroll) is told too,
// and does not keep showing the value it had.
TEST_F(MonitorSimTest, AViewThatJoinsARefusedOperandIsToldItIsRefused)
{
    TRecordingView second;
    window.recordPanels = second.recordPanels = false;
    sim.SetWord('D', 10, 77);
    Register(mkLadderWindow, &window, 3, "D0010", 0);
    RunMonitorStep(host);
    EXPECT_EQ(window.Take(), (Log {"item 0=77", "refresh"}));

    // The PLC refuses the operand (the link's own reads of D0000 it still answers).
    sim.RefuseRequests("0RD0010", '6');
    RunMonitorStep(host);
    EXPECT_EQ(window.Take(), (Log {"item 0 refused", "refresh"}));
    RunMonitorStep(host);
    EXPECT_EQ(window.Take(), Log {});

    Register(mkLadderWindow, &second, 3, "D0010", 4);
    RunMonitorStep(host);
    EXPECT_EQ(second.Take(), (Log {"item 4 refused", "refresh"}));
    window.Take();
    RunMonitorStep(host);
    EXPECT_EQ(second.Take(), Log {});

    // Answered again: both take the value.
    sim.RefuseRequests("", '0');
    RunMonitorStep(host);
    EXPECT_EQ(window.Take(), (Log {"item 0=77", "refresh"}));
    EXPECT_EQ(second.Take(), (Log {"item 4=77", "refresh"}));
    ClearMonitoredOperands();
}

TEST_F(MonitorSimTest, ASilentPlcIsCountedAndTheNextPlcIsServed)
{
    // A second PLC on a one-to-N line, whose device number nobody answers.
    link.Network(0).GetCommunicationData().SetNetworkType(1);
    CNorvet silent;
    silent.SetComPort(0);
    silent.SetDeviceNumber(7);
    link.Host().Networks().RegisterPlc(0, 7, &silent);
    sim.SetWord('D', 1, 11);
    // The window of the PLC that answers registers its operands on its behalf.
    TOnePlcMonitorHost own(host, plc);
    RegisterMonitoredOperand(own, mkLadderWindow, &window, 3, COperand("D0001"), 0);
    RegisterMonitoredOperand(own, mkLadderWindow, &window, 3, COperand("D0002"), 1);

    RunMonitorStep(host);
    EXPECT_EQ(window.Take(), (Log {"item 0=11", "item 1=0", "refresh", "panels"}));
    EXPECT_EQ(Count(0), 0);

    // The silent one: its failure is counted and the step ends; the window of the other PLC is
    // told nothing of it.
    RunMonitorStep(host);
    EXPECT_EQ(window.Take(), Log {});
    EXPECT_GT(Count(csFirstKind + 6), 0);
    const int errors = Count(0);

    // The simulated PLC falls silent in the middle of a step: the rest of it is left for later.
    sim.ResetLine();
    sim.SetWord('D', 1, 12);
    sim.SetWord('D', 2, 13);
    sim.Inject({TNorvetSimFault::kSilent, '0', 1, 1});
    RunMonitorStep(host);
    EXPECT_EQ(window.Take(), (Log {"item 0=12", "refresh", "panels"}));
    EXPECT_GT(Count(0), errors);

    RunMonitorStep(host);   // the silent one
    window.Take();
    sim.ResetLine();
    RunMonitorStep(host);
    EXPECT_EQ(window.Take(), (Log {"item 1=13", "refresh", "panels"}));
}

TEST_F(MonitorSimTest, ALateReplyIsCountedAndNeverTakenForTheNextOperand)
{
    sim.SetWord('D', 10, 111);
    sim.SetWord('D', 20, 222);
    Register(mkLadderWindow, &window, 3, "D0010", 0);
    Register(mkLadderWindow, &window, 3, "D0020", 1);
    RunMonitorStep(host);
    EXPECT_EQ(window.Take(), (Log {"item 0=111", "item 1=222", "refresh", "panels"}));

    // D0010's reply comes after its budget (two empty reads of 1000 ms) has run out, a read time-out
    // later.
    sim.SetWord('D', 10, 333);
    sim.SetWord('D', 20, 444);
    TNorvetSimFault late {TNorvetSimFault::kLate};
    late.lateMs = 3000;
    sim.Inject(late);
    const int timeouts = Count(csFirstKind + 6);
    Log shown;
    for (int cycle = 0; cycle < 3; ++cycle) {
        RunMonitorStep(host);
        for (const std::string& entry : window.Take())
            shown.push_back(entry);
    }
    EXPECT_EQ(Count(csFirstKind + 6), timeouts + 1);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "item 1=333"), 0);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "item 0=333"), 1);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "item 1=444"), 1);
}

// A PLC busy with D0010 long past its budget (it answers in order, the late reply first): the
// window never shows one operand's value for the other, at any delay.
TEST_F(MonitorSimTest, AReplyLongOverdueNeverSwapsTwoOperands)
{
    for (int lateMs : {4000, 8000}) {
        SCOPED_TRACE(lateMs);
        ClearMonitoredOperands();
        sim.SetWord('D', 10, 4369);
        sim.SetWord('D', 20, 8738);
        Register(mkLadderWindow, &window, 3, "D0020", 0);
        Register(mkLadderWindow, &window, 3, "D0010", 1);
        RunMonitorStep(host);
        window.Take();
        sim.SetWord('D', 10, 1111);
        sim.SetWord('D', 20, 2222);
        TNorvetSimFault late {TNorvetSimFault::kLate};
        late.after = 1;   // D0020 answered, D0010 late
        late.lateMs = lateMs;
        sim.Inject(late);
        Log shown;
        for (int cycle = 0; cycle < 5; ++cycle) {
            RunMonitorStep(host);
            for (const std::string& entry : window.Take())
                shown.push_back(entry);
        }
        for (const std::string& entry : shown)
            EXPECT_TRUE(entry.rfind("item ", 0) != 0 || entry == "item 0=2222" || entry == "item 1=1111") << entry;
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "item 0=2222"), 1);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "item 1=1111"), 1);
    }
}

// The user's command handed to the line while a step reads (a write, a status command) goes as
// soon as the read under way is over: the step gives way after that read, and the next step goes
// on with the reads left, then the status reads; no read is left out and none is read twice.
TEST_F(MonitorSimTest, AStepGivesWayToTheUsersCommandAfterTheReadUnderWayAndTheNextGoesOn)
{
    Headless().Reset();
    sim.SetWord('D', 10, 10);
    sim.SetWord('D', 11, 11);
    sim.SetWord('D', 12, 12);
    Register(mkLadderWindow, &window, 3, "D0010", 0);
    Register(mkLadderWindow, &window, 3, "D0011", 1);
    Register(mkLadderWindow, &window, 3, "D0012", 2);
    // The PLC holds its answer to the step's first read until the user's command is on its way.
    std::atomic<bool> commanded {false}, first {true};
    sim.SetRequestObserver([&](const std::string&) {
        if (!first.exchange(false))
            return;
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!commanded && std::chrono::steady_clock::now() < bound)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    std::atomic<std::size_t> commandAt {0};
    MonitorCycle(host);
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (sim.Requests().empty() && std::chrono::steady_clock::now() < bound)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    PostLineJob(TLineJobKind::Command, [&] { commandAt = sim.Requests().size(); });
    commanded = true;
    SettleLine();
    sim.SetRequestObserver({});
    EXPECT_EQ(window.Take(), (Log {"item 0=10", "refresh"}));
    EXPECT_EQ(commandAt.load(), 1u) << "the command waited for more than the read under way";

    RunMonitorStep(host);
    EXPECT_EQ(window.Take(), (Log {"item 1=11", "item 2=12", "refresh", "panels"}));
    const std::size_t twoSteps = sim.Requests().size();

    // A step without a command reads everything: the three registers and the status reads again.
    RunMonitorStep(host);
    EXPECT_EQ(window.Take(), (Log {"panels"}));
    EXPECT_EQ(sim.Requests().size() - twoSteps, twoSteps);
    Headless().Reset();
}

// A PLC that falls silent while monitoring: the step's waits on the line (the read's budget, then
// the quiet after the reply not seen) give way to the user's click, which acts before the wait it
// came in has ended; nothing is counted for a wait that gave way, the status line says nothing
// then, and the next step reads the operand the step left. A step that meets the silence to its end
// says in the status line that the PLC does not answer, until a step reads it again.
TEST_F(MonitorSimTest, TheWaitsOfAStepOnASilentPlcGiveWayToTheUsersCommand)
{
    Headless().Reset();
    std::string status;
    SetFrameStatusHandler([&status](const std::string& text) { status = text; });
    sim.SetWord('D', 10, 10);
    Register(mkLadderWindow, &window, 3, "D0010", 0);
    const std::string& device = link.Far(0).DevicePath();
    const int timeouts = Count(csFirstKind + 6);
    sim.Inject({TNorvetSimFault::kSilent, '0', 0, -1});
    sim.SetCheckFailureAnswer(TNorvetPlcSim::TCheckFailureAnswer::kSilent);

    // The command comes while the read waits for the silent PLC (two read time-outs its budget),
    // then while the step after it waits for the line to regain step (twelve of quiet: the PLC has
    // not yet shown what it does with the probe).
    for (const char* wait : {"the read", "the quiet"}) {
        SCOPED_TRACE(wait);
        const std::size_t requests = sim.Requests().size();
        MonitorCycle(host);
        // The step is on the line once the PLC has taken its request (the read, or the step read
        // that brings the line back into step).
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (sim.Requests().size() == requests && std::chrono::steady_clock::now() < bound)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const unsigned long before = PseudoTerminalReadTimeOuts(device);
        std::atomic<unsigned long> commandAt {0};
        PostLineJob(TLineJobKind::Command, [&] { commandAt = PseudoTerminalReadTimeOuts(device); });
        SettleLine();
        EXPECT_LT(commandAt.load() - before, 2u) << "the command waited for the wait to end";
        EXPECT_EQ(Count(csFirstKind + 6), timeouts);
        EXPECT_EQ(status, "");
        EXPECT_EQ(window.Take(), Log {});
    }

    // A step without a command meets the silence to its end.
    RunMonitorStep(host);
    EXPECT_EQ(window.Take(), (Log {"panels"}));
    EXPECT_EQ(Count(csFirstKind + 6), timeouts + 1);
    EXPECT_EQ(status, "COM1: the PLC does not answer. Monitoring goes on trying; check the cable, the PLC's power and "
                      "the communication settings.");

    // The PLC answers again: the next step reads the operand, and the status line says no more.
    sim.ClearFaults();
    RunMonitorStep(host);
    EXPECT_EQ(window.Take(), (Log {"item 0=10", "refresh", "panels"}));
    EXPECT_EQ(status, "");
    SetFrameStatusHandler({});
    Headless().Reset();
}

// The user's own command waits for its answer however long the PLC takes within its budget: a
// command handed over meanwhile (the next click) goes after it, never breaks it off. Only a
// monitoring step gives way.
TEST_F(MonitorSimTest, AUsersCommandIsNeverBrokenOffForTheNextOne)
{
    Headless().Reset();
    const std::string& device = link.Far(0).DevicePath();
    // The PLC holds its answer to the write until the next command waits for the line and the
    // write has waited a whole read time-out since, well past the moment a step gives way.
    std::atomic<bool> next {false}, first {true};
    std::atomic<int> written {-2};
    sim.SetRequestObserver([&](const std::string&) {
        if (!first.exchange(false))
            return;
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!next && std::chrono::steady_clock::now() < bound)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const unsigned long from = PseudoTerminalReadTimeOuts(device);
        while (PseudoTerminalReadTimeOuts(device) == from && written == -2 && std::chrono::steady_clock::now() < bound)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    std::atomic<std::size_t> nextAt {0};
    PostLineJob(TLineJobKind::Command, [&] { written = plc.WriteOneWordOperand(COperand("D0040"), 0x1234); });
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (sim.Requests().empty() && std::chrono::steady_clock::now() < bound)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    PostLineJob(TLineJobKind::Command, [&] { nextAt = sim.Requests().size(); });
    next = true;
    SettleLine();
    sim.SetRequestObserver({});
    EXPECT_EQ(written.load(), 1) << "the write was broken off";
    EXPECT_EQ(sim.Word('D', 40), 0x1234);
    EXPECT_EQ(nextAt.load(), 1u) << "the next command went before the write was answered";
    EXPECT_EQ(Count(csFirstKind + 6), 0);
    Headless().Reset();
}

// Monitoring ended (the user turns it off) ends the monitoring step under way and nothing else: a
// step waiting on a silent PLC ends at once, and the user's command waiting for its answer is
// answered and done.
TEST_F(MonitorSimTest, MonitoringEndedEndsTheStepUnderWayButNotTheUsersCommand)
{
    Headless().Reset();
    const std::string& device = link.Far(0).DevicePath();
    Register(mkLadderWindow, &window, 3, "D0010", 0);
    sim.Inject({TNorvetSimFault::kSilent, '0', 0, -1});
    MonitorCycle(host);
    auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (sim.Requests().empty() && std::chrono::steady_clock::now() < bound)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const unsigned long before = PseudoTerminalReadTimeOuts(device);
    EndMonitoringJobs();
    SettleLine();
    EXPECT_LT(PseudoTerminalReadTimeOuts(device) - before, 2u) << "the step went on waiting once monitoring had ended";
    sim.ClearFaults();

    // The PLC holds its answer to the write until monitoring has ended.
    const std::size_t requests = sim.Requests().size();
    std::atomic<bool> ended {false}, first {true};
    sim.SetRequestObserver([&](const std::string&) {
        if (!first.exchange(false))
            return;
        const auto hold = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!ended && std::chrono::steady_clock::now() < hold)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    std::atomic<int> written {-2};
    PostLineJob(TLineJobKind::Command, [&] { written = plc.WriteOneWordOperand(COperand("D0040"), 0x4321); });
    bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (sim.Requests().size() == requests && std::chrono::steady_clock::now() < bound)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EndMonitoringJobs();
    ended = true;
    SettleLine();
    sim.SetRequestObserver({});
    EXPECT_EQ(written.load(), 1) << "the write was ended with monitoring";
    EXPECT_EQ(sim.Word('D', 40), 0x4321);
    Headless().Reset();
}

} // namespace
