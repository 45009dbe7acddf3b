// The monitoring step against PLCs that answer from a table.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "support/line_settle.h"
#include "monitor_test_support.h"
#include "plc/link/communication_data.h"
#include "plc/link/line_worker.h"
#include "plc/link/plc_network.h"

namespace {

using Log = std::vector<std::string>;

class MonitorCycleTest : public ::testing::Test {
protected:
    MonitorCycleTest() { host.plcs.push_back(&plc); }
    ~MonitorCycleTest() override { ClearMonitoredOperands(); }

    void Register(unsigned char kind, IMonitorView* view, unsigned char unit, const char* text, int key)
    {
        RegisterMonitoredOperand(host, kind, view, unit, COperand(text), key);
    }

    TTablePlc plc;
    TTestMonitorHost host;
    TRecordingView window, dialog;
};

TEST_F(MonitorCycleTest, DeliversFirstValuesThenOnlyChanges)
{
    Register(mkLadderWindow, &window, 1, "X0013", 0);
    Register(mkLadderWindow, &window, 1, "X0015", 1);
    Register(mkLadderWindow, &window, 3, "D0010", 2);
    Register(mkDirectMonitor, &dialog, 3, "D0010", 0);
    Register(mkDirectMonitor, &dialog, 3, "H0002", 1);
    plc.words["X0010"] = 0x08;   // bit 3 on
    plc.words["D0010"] = 1234;
    plc.words["H0002"] = 0xC005;

    RunMonitorStep(host);
    EXPECT_EQ(window.Take(), (Log {"item 0=1", "item 1=0", "item 2=1234", "refresh", "panels"}));
    EXPECT_EQ(dialog.Take(), (Log {"row 0=1234", "row 1=5"}));
    EXPECT_EQ(plc.reads, (Log {"2:X0010", "3:D0010", "3:D0010", "3:H0002"}));
    EXPECT_EQ(plc.statusMonitorRuns, 1);

    // Nothing changed: nothing is written, the panels are still kept up to date.
    RunMonitorStep(host);
    EXPECT_EQ(window.Take(), (Log {"panels"}));
    EXPECT_TRUE(dialog.Take().empty());

    // Only bit 5 of the word changes: the item on bit 3 is left alone.
    plc.words["X0010"] = 0x08 | 0x20;
    plc.words["H0002"] = 0x4005;   // the same once the top bits are masked
    RunMonitorStep(host);
    EXPECT_EQ(window.Take(), (Log {"item 1=1", "refresh", "panels"}));
    EXPECT_TRUE(dialog.Take().empty());

    // A view that joins an entry gets the current value at once, even though it did not change.
    Register(mkLadderWindow, &window, 1, "X0013", 3);
    RunMonitorStep(host);
    EXPECT_EQ(window.Take(), (Log {"item 0=1", "item 1=1", "item 3=1", "refresh", "panels"}));
}

// Three programs of one PLC side by side, each with a contact on its operands: every one of them is
// handed the values of the step and shows them, not only the last one handed a value.
TEST_F(MonitorCycleTest, EveryProgramOfThePlcShowsTheValuesOfTheStep)
{
    TRecordingView second, third;
    for (TRecordingView* view : {&window, &second, &third}) {
        view->recordPanels = false;
        Register(mkLadderWindow, view, 1, "X0013", 0);
        Register(mkLadderWindow, view, 3, "D0010", 1);
    }
    plc.words["X0010"] = 0x08;
    plc.words["D0010"] = 7;
    RunMonitorStep(host);
    for (TRecordingView* view : {&window, &second, &third})
        EXPECT_EQ(view->Take(), (Log {"item 0=1", "item 1=7", "refresh"}));
    plc.words["D0010"] = 8;
    RunMonitorStep(host);
    for (TRecordingView* view : {&window, &second, &third})
        EXPECT_EQ(view->Take(), (Log {"item 1=8", "refresh"}));
}

TEST_F(MonitorCycleTest, TimersAndCountersAreResentOnlyWhenTheyChange)
{
    Register(mkLadderWindow, &window, 4, "T004", 0);
    Register(mkSetReset, &dialog, 4, "T004", 0);
    Register(mkBatchMonitor, &dialog, 5, "C002", 1);
    plc.timers["T004"] = {false, 15, 100};
    plc.timers["C002"] = {false, 3, 9};

    RunMonitorStep(host);
    EXPECT_EQ(window.Take(), (Log {"tc 0=15/100 off", "refresh", "panels"}));
    EXPECT_EQ(dialog.Take(), (Log {"row 0=15", "row 1=9"}));
    EXPECT_EQ(plc.reads, (Log {"tc:T004", "tc:T004", "tc:C002"}));

    // An off timer whose values stay put is not written again.
    RunMonitorStep(host);
    EXPECT_EQ(window.Take(), (Log {"panels"}));
    EXPECT_TRUE(dialog.Take().empty());

    plc.timers["T004"].status = true;
    RunMonitorStep(host);
    EXPECT_EQ(window.Take(), (Log {"tc 0=15/100 on", "refresh", "panels"}));
    EXPECT_EQ(dialog.Take(), (Log {"row 0=15"}));
    RunMonitorStep(host);
    EXPECT_EQ(window.Take(), (Log {"panels"}));
}

TEST_F(MonitorCycleTest, AFailedReadEndsTheStepAndTheNextStepStartsOver)
{
    TTablePlc second;
    host.plcs.push_back(&second);
    // Each registration takes the next PLC's turn: after three, the second PLC is next.
    Register(mkLadderWindow, &window, 3, "D0001", 0);
    Register(mkLadderWindow, &window, 3, "D0002", 1);
    Register(mkLadderWindow, &window, 3, "D0003", 2);
    second.failAfter = 1;

    RunMonitorStep(host);   // the second PLC: its second read fails, the third operand is not read
    EXPECT_EQ(second.reads, (Log {"3:D0001", "3:D0002"}));
    // What was read before the failure is shown all the same.
    EXPECT_EQ(window.Take(), (Log {"item 0=0", "refresh", "panels"}));
    EXPECT_EQ(second.statusMonitorRuns, 0);
    RunMonitorStep(host);   // the first PLC, whole
    EXPECT_EQ(plc.reads.size(), 3u);
    EXPECT_EQ(plc.statusMonitorRuns, 1);
    RunMonitorStep(host);   // the second again, from the first operand
    EXPECT_EQ(second.reads, (Log {"3:D0001", "3:D0002", "3:D0001"}));
}

TEST_F(MonitorCycleTest, SkipsWhileBusyAndWithoutAPlc)
{
    Register(mkDirectMonitor, &dialog, 3, "D0001", 0);
    host.busy = true;
    RunMonitorStep(host);
    EXPECT_TRUE(plc.reads.empty());
    host.busy = false;

    // A step that finds no PLC is remembered: the next one that finds a PLC refreshes all of its
    // status fields, and only that one.
    host.plcs.clear();
    RunMonitorStep(host);
    host.plcs.push_back(&plc);
    plc.GetMonitorValues()->statusRefresh = 0;
    RunMonitorStep(host);
    EXPECT_EQ(plc.GetMonitorValues()->statusRefresh, 1);
    EXPECT_EQ(plc.reads.size(), 1u);
    plc.GetMonitorValues()->statusRefresh = 0;
    RunMonitorStep(host);
    EXPECT_EQ(plc.GetMonitorValues()->statusRefresh, 0);
}

// On a one-to-N network a Kvx-line PLC is selected by its device number before it is read: one
// whose device cannot be selected is not read. The other models are read without a selection.
TEST_F(MonitorCycleTest, AKvxPlcWhoseDeviceCannotBeSelectedIsNotRead)
{
    CPlcNetwork network;
    host.network = &network;
    plc.selectAnswer = 0;
    Register(mkLadderWindow, &window, 3, "D0001", 0);
    for (const TModelRow& model : EveryModel()) {
        SCOPED_TRACE(model.Label());
        const std::string name = model.name;
        const bool selects = name != "Norvet" && name != "Halvic" && name != "Dravon" && name != "Lumivex";
        plc.model = name;
        plc.reads.clear();
        network.GetCommunicationData().SetNetworkType(0);   // one-to-one: no selection
        RunMonitorStep(host);
        EXPECT_EQ(plc.reads.size(), 1u);
        window.Take();

        network.GetCommunicationData().SetNetworkType(1);
        RunMonitorStep(host);
        EXPECT_EQ(plc.reads.size(), selects ? 1u : 2u);
        const Log shown = window.Take();
        if (selects) {
            EXPECT_EQ(shown, (Log {"panels"}));
        }
    }
}

// Two PLCs registered on the port that monitors, each with a window: a step reads only the operands
// of the PLC it serves, and hands them only to that PLC's window. On a one-to-N line two devices of
// one model are two PLCs; on a one-to-one line a program of another model names another PLC (its
// operands would go to the PLC in frames of another kind), and two programs of one model name the
// one PLC at the line's end whatever device numbers they give.
TEST_F(MonitorCycleTest, AStepReadsOnlyTheOperandsOfThePlcItServes)
{
    struct Case {
        const char* what;
        int networkType;
        const char* otherName;
        int otherDevice;
        unsigned long otherValue;   // what the second PLC object reads
        Log served, other;          // what each window is shown over two steps
    };
    const Case cases[] = {
        {"two devices of one model on a one-to-N line", 1, "Test", 2, 2, {"item 0=1"}, {"item 0=2"}},
        {"a program of another model on a one-to-one line", 0, "Kvx", 0, 2, {"item 0=1"}, {"item 0=2"}},
        // One PLC: each step reads it for both windows, which are shown its value once.
        {"two programs of one model on a one-to-one line", 0, "Test", 2, 1, {"item 0=1"}, {"item 0=1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearMonitoredOperands();
        CPlcNetwork network;
        network.GetCommunicationData().SetNetworkType(c.networkType);
        TTestMonitorHost twoPlcs;
        twoPlcs.network = &network;
        TTablePlc first, second;
        first.SetDeviceNumber(1);
        second.SetDeviceNumber(static_cast<unsigned char>(c.otherDevice));
        second.name = c.otherName;
        first.words["D0001"] = 1;
        second.words["D0001"] = c.otherValue;
        twoPlcs.plcs = {&first, &second};
        TRecordingView firstWindow, secondWindow;
        firstWindow.recordPanels = secondWindow.recordPanels = false;
        TOnePlcMonitorHost ofFirst(twoPlcs, first), ofSecond(twoPlcs, second);
        RegisterMonitoredOperand(ofFirst, mkLadderWindow, &firstWindow, 3, COperand("D0001"), 0);
        RegisterMonitoredOperand(ofSecond, mkLadderWindow, &secondWindow, 3, COperand("D0001"), 0);
        RunMonitorStep(twoPlcs);
        RunMonitorStep(twoPlcs);
        const auto values = [](Log log) {
            log.erase(std::remove(log.begin(), log.end(), "refresh"), log.end());
            return log;
        };
        EXPECT_EQ(values(firstWindow.Take()), c.served);
        EXPECT_EQ(values(secondWindow.Take()), c.other);
    }
    ClearMonitoredOperands();
}

// A view that, when handed a value, takes the PLC out of its slot (as closing its window
// would): what the line read for that PLC goes to no other view, and its state is not shown.
class TPlcDroppingView : public TRecordingView {
public:
    TTestMonitorHost* host = nullptr;
    void SetCurrentValue(int key, int value) override
    {
        TRecordingView::SetCurrentValue(key, value);
        host->plcs.clear();
    }
};

TEST_F(MonitorCycleTest, AStepStopsReadingAPlcThatLeftItsSlot)
{
    TPlcDroppingView dropping;
    dropping.host = &host;
    Register(mkDirectMonitor, &dropping, 3, "D0001", 0);
    Register(mkDirectMonitor, &dialog, 3, "D0002", 0);
    RunMonitorStep(host);
    EXPECT_EQ(dropping.Take(), (Log {"row 0=0"}));
    EXPECT_TRUE(dialog.Take().empty()) << "a value of a PLC that left its slot was shown";
    // Its slot empty, the next step reads nothing.
    plc.reads.clear();
    RunMonitorStep(host);
    EXPECT_TRUE(plc.reads.empty());
}

// The user ends the monitoring of the port while a step is on the line: what the step read is shown
// nowhere, and the next step once monitoring is on again shows it.
TEST_F(MonitorCycleTest, AStepWhosePortStoppedMonitoringMeanwhileShowsNothing)
{
    Register(mkLadderWindow, &window, 3, "D0010", 0);
    Register(mkDirectMonitor, &dialog, 3, "D0010", 0);
    plc.words["D0010"] = 1234;
    MonitorCycle(host);
    host.monitoring = false;
    SettleLine();
    EXPECT_EQ(plc.reads, (Log {"3:D0010", "3:D0010"}));
    EXPECT_TRUE(window.Take().empty());
    EXPECT_TRUE(dialog.Take().empty());
    host.monitoring = true;
    RunMonitorStep(host);
    EXPECT_EQ(dialog.Take(), (Log {"row 0=1234"}));
}

// A PLC that is handed a user's command for the line while it reads `commandDuring`.
class TCommandDuringReadPlc : public TTablePlc {
public:
    std::string commandDuring;
    int ReadOperand(unsigned char unit, COperand operand, unsigned long& value) override
    {
        if (operand.GetText() == commandDuring) {
            commandDuring.clear();
            PostLineJob(TLineJobKind::Command, [] {});
        }
        return TTablePlc::ReadOperand(unit, operand, value);
    }
};

// The user's command handed over while the step reads its last value: the step gives way before
// the PLC's status, the next step reads the status alone, and the one after it everything again.
TEST_F(MonitorCycleTest, AStepThatGaveWayAfterItsLastValueIsFollowedByTheStatusAlone)
{
    TCommandDuringReadPlc commanded;
    host.plcs = {&commanded};
    Register(mkDirectMonitor, &dialog, 3, "D0010", 0);
    Register(mkDirectMonitor, &dialog, 3, "D0011", 1);
    commanded.commandDuring = "D0011";
    RunMonitorStep(host);
    EXPECT_EQ(commanded.reads, (Log {"3:D0010", "3:D0011"}));
    EXPECT_EQ(commanded.statusMonitorRuns, 0);
    commanded.reads.clear();
    RunMonitorStep(host);
    EXPECT_TRUE(commanded.reads.empty());
    EXPECT_EQ(commanded.statusMonitorRuns, 1);
    RunMonitorStep(host);
    EXPECT_EQ(commanded.reads, (Log {"3:D0010", "3:D0011"}));
    EXPECT_EQ(commanded.statusMonitorRuns, 2);
}

// A view whose row change, made while it is handed a value, unregisters rows of views (or
// everything, as stopping the monitoring does).
class TUnregisteringView : public TRecordingView {
public:
    TTestMonitorHost* host = nullptr;
    std::function<void()> onValue;
    void SetCurrentValue(int key, int value) override
    {
        TRecordingView::SetCurrentValue(key, value);
        if (onValue)
            onValue();
    }
    void SetMonitorItemValue(int key, int value) override
    {
        TRecordingView::SetMonitorItemValue(key, value);
        if (onValue)
            onValue();
    }
};

TEST_F(MonitorCycleTest, ViewsThatUnregisterDuringAStepLeaveItWhole)
{
    struct Case {
        const char* what;
        std::function<void(TTestMonitorHost&, TUnregisteringView&, TRecordingView&)> change;
        Log windowLog;
        std::size_t entriesAfter;
    };
    const Case cases[] = {
        {"the view itself",
         [](TTestMonitorHost& h, TUnregisteringView& v, TRecordingView&) {
             UnregisterMonitoredOperands(h, mkLadderWindow, &v, -1);
         },
         {"item 0=7"}, 1},
        {"another view and itself",
         [](TTestMonitorHost& h, TUnregisteringView& v, TRecordingView& other) {
             UnregisterMonitoredOperands(h, mkDirectMonitor, &other, -1);
             UnregisterMonitoredOperands(h, mkLadderWindow, &v, 0);
         },
         {"item 0=7", "item 1=7", "refresh", "panels"}, 1},
        {"everything", [](TTestMonitorHost&, TUnregisteringView&, TRecordingView&) { ClearMonitoredOperands(); },
         {"item 0=7"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearMonitoredOperands();
        TUnregisteringView view;
        TRecordingView other;
        view.onValue = [&] {
            c.change(host, view, other);
            view.onValue = nullptr;
        };
        Register(mkLadderWindow, &view, 3, "D0001", 0);
        Register(mkLadderWindow, &view, 3, "D0001", 1);
        Register(mkDirectMonitor, &other, 3, "D0002", 0);
        plc.words["D0001"] = 7;
        plc.words["D0002"] = 9;
        RunMonitorStep(host);
        EXPECT_EQ(view.Take(), c.windowLog);
        EXPECT_EQ(MonitoredOperands().Count(), c.entriesAfter);
    }
}

} // namespace
