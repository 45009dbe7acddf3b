// The monitoring step end to end: Norvet PLC objects on a pty with the simulated PLC behind it.
#include <gtest/gtest.h>

#include <algorithm>

#include "families/norvet/norvet_models.h"
#include "norvet_monitor_fixture.h"
#include "plc/link/comm_errors.h"
#include "plc/link/communication_data.h"
#include "plc/link/plc_network.h"
#include "platform/system/message_box.h"
#include "sim/norvet_plc_sim.h"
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

    MonitorCycle(host);
    EXPECT_EQ(window.Take(), (Log {"item 0=1", "item 1=0", "tc 2=25/100 off", "refresh", "panels"}));
    EXPECT_EQ(dialog.Take(), (Log {"row 0=4321", "row 1=0"}));

    MonitorCycle(host);
    EXPECT_EQ(window.Take(), (Log {"panels"}));
    EXPECT_TRUE(dialog.Take().empty());

    sim.SetBit('X', 14, true);
    sim.SetWord('D', 10, 7);
    MonitorCycle(host);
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
    MonitorCycle(host);
    EXPECT_EQ(window.Take(), (Log {"item 0=77", "refresh"}));

    sim.RefuseRequests("0RD", '6');
    MonitorCycle(host);
    EXPECT_EQ(window.Take(), (Log {"item 0 refused", "refresh"}));
    MonitorCycle(host);
    EXPECT_EQ(window.Take(), Log {});

    Register(mkLadderWindow, &second, 3, "D0010", 4);
    MonitorCycle(host);
    EXPECT_EQ(second.Take(), (Log {"item 4 refused", "refresh"}));
    window.Take();
    MonitorCycle(host);
    EXPECT_EQ(second.Take(), Log {});

    // Answered again: both take the value.
    sim.RefuseRequests("", '0');
    MonitorCycle(host);
    EXPECT_EQ(window.Take(), (Log {"item 0=77"}));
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
    Register(mkLadderWindow, &window, 3, "D0001", 0);
    Register(mkLadderWindow, &window, 3, "D0002", 1);

    // Each registration took the next PLC's turn: the step after them serves the first PLC.
    MonitorCycle(host);
    EXPECT_EQ(window.Take(), (Log {"item 0=11", "item 1=0", "refresh", "panels"}));
    EXPECT_EQ(Count(0), 0);

    // The silent one: its failure is counted and the step ends.
    MonitorCycle(host);
    EXPECT_EQ(window.Take(), (Log {"panels"}));
    EXPECT_GT(Count(csFirstKind + 6), 0);
    const int errors = Count(0);

    // The simulated PLC falls silent in the middle of a step: the rest of it is left for later.
    sim.ResetLine();
    sim.SetWord('D', 1, 12);
    sim.SetWord('D', 2, 13);
    sim.Inject({TNorvetSimFault::kSilent, '0', 1, 1});
    MonitorCycle(host);
    EXPECT_EQ(window.Take(), (Log {"item 0=12", "refresh", "panels"}));
    EXPECT_GT(Count(0), errors);

    MonitorCycle(host);   // the silent one
    window.Take();
    sim.ResetLine();
    MonitorCycle(host);
    EXPECT_EQ(window.Take(), (Log {"item 1=13", "refresh", "panels"}));
}

TEST_F(MonitorSimTest, ALateReplyIsCountedAndNeverTakenForTheNextOperand)
{
    sim.SetWord('D', 10, 111);
    sim.SetWord('D', 20, 222);
    Register(mkLadderWindow, &window, 3, "D0010", 0);
    Register(mkLadderWindow, &window, 3, "D0020", 1);
    MonitorCycle(host);
    EXPECT_EQ(window.Take(), (Log {"item 0=111", "item 1=222", "refresh", "panels"}));

    // D0010's reply comes after its budget (two empty reads of 1000 ms) has run out.
    sim.SetWord('D', 10, 333);
    sim.SetWord('D', 20, 444);
    TNorvetSimFault late {TNorvetSimFault::kLate};
    late.lateMs = 2600;
    sim.Inject(late);
    const int timeouts = Count(csFirstKind + 6);
    Log shown;
    for (int cycle = 0; cycle < 3; ++cycle) {
        MonitorCycle(host);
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
    for (int lateMs : {3500, 8000}) {
        SCOPED_TRACE(lateMs);
        ClearMonitoredOperands();
        sim.SetWord('D', 10, 4369);
        sim.SetWord('D', 20, 8738);
        Register(mkLadderWindow, &window, 3, "D0020", 0);
        Register(mkLadderWindow, &window, 3, "D0010", 1);
        MonitorCycle(host);
        window.Take();
        sim.SetWord('D', 10, 1111);
        sim.SetWord('D', 20, 2222);
        TNorvetSimFault late {TNorvetSimFault::kLate};
        late.after = 1;   // D0020 answered, D0010 late
        late.lateMs = lateMs;
        sim.Inject(late);
        Log shown;
        for (int cycle = 0; cycle < 5; ++cycle) {
            MonitorCycle(host);
            for (const std::string& entry : window.Take())
                shown.push_back(entry);
        }
        for (const std::string& entry : shown)
            EXPECT_TRUE(entry.rfind("item ", 0) != 0 || entry == "item 0=2222" || entry == "item 1=1111") << entry;
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "item 0=2222"), 1);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "item 1=1111"), 1);
    }
}

} // namespace
