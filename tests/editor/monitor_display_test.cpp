// Online > Monitor in a ladder window against the simulated Norvet PLC: the visible rungs'
// operands registered, the PLC's values drawn on their elements, the state in the status bar.
#include <gtest/gtest.h>

#include "support/line_settle.h"
#include "editor_fixture.h"
#include "elements/rung_element.h"
#include "foundation/format.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/system/ini_file.h"
#include "platform/ui/actions.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "plc/monitor/monitor_cycle.h"
#include "platform/ui/user_input.h"
#include "plc/monitor_values.h"
#include "plc/plc.h"
#include "sim/norvet_plc_sim.h"
#include "dialogs/online/monitor_dialog.h"
#include "platform/ui/application.h"
#include "platform/ui/menus.h"
#include "support/settings_file.h"
#include "support/editor_probe.h"

using editor_test::EditorTest;
using editor_test::FillRung;

namespace {

// The rung's element of that coil type.
CRungElement* ElementOf(CLadder& ladder, int rung, int coilType)
{
    CRung& r = *ladder.ItemAt(rung);
    for (int e = 0; e < r.GetItemsInContainer(); ++e)
        if (r[e]->GetCoilType() == coilType)
            return r[e];
    return nullptr;
}

class MonitorDisplay : public EditorTest {
protected:
    MonitorDisplay() : link(1, "", 0.1), sim(link.Far(0)) {}

    void SetUp() override
    {
        EditorTest::SetUp();
        ASSERT_TRUE(IniWriteString(link.IniFile(), "Preferences", "Default PLC", "Norvet"));
        SetIniFileNameOverride(link.IniFile());
        sim.Start();
        sim.SetRunning(true);
        Start({}, true);
        window = Child(0);
        CLadder& ladder = *window->GetLadder();
        FillRung(ladder, 0, {{1001, {"I0000"}}, {1003, {"Q0000"}}});
        ladder.AppendRung();
        FillRung(ladder, 1, {{1001, {"I0001"}}, {1019, {"T000", "50"}}});
        ladder.AppendRung();
        FillRung(ladder, 2, {{1001, {"I0002"}}, {1003, {"Q0002"}}});
        ladder.CommentRung(2, true);
        ladder.AppendRung();
        FillRung(ladder, 3, {{1014, {}}});
        ladder.RecalculateRungStartPixels();
        ladder.SetDirty(false);
    }

    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i) {
            frame->TimMonitorTimer();
            SettleLine();
        }
    }
    std::string Panel(TMDIChild& w, int index) { return w.StatusBar->Panels(index).Text(); }

    TSimLink link;
    TNorvetPlcSim sim;
    TMDIChild* window = nullptr;
};

TEST_F(MonitorDisplay, ThePlcsValuesReachTheirElementsAndTheStatusBar)
{
    CLadder& ladder = *window->GetLadder();
    sim.SetBit('X', 0, true);
    sim.SetWord('t', 0, 17);
    sim.SetWord('T', 0, 50);
    window->OwnAction("OnlineMonitor")->Execute();
    SettleLine();
    ASSERT_TRUE(frame->IsPortMonitoring(0));
    EXPECT_EQ(TMDIChildProbe::StatusBarMode(*window), 0);
    ASSERT_NE(TMDIChildProbe::MonitorList(*window), nullptr);
    // Disabled rungs are never monitored.
    for (const CMonitorItem& item : *TMDIChildProbe::MonitorList(*window))
        EXPECT_NE(item.rungIndex, 2);
    EXPECT_FALSE(TMDIChildProbe::MonitorList(*window)->empty());

    Ticks(3);
    ASSERT_NE(ElementOf(ladder, 0, 1001), nullptr);
    EXPECT_EQ(ElementOf(ladder, 0, 1001)->GetCurrentValue(0), 1u);
    CRungElement* timer = ElementOf(ladder, 1, 1019);
    ASSERT_NE(timer, nullptr);
    // Current value at 0, status at 1, the further values at 2 to 4 (the preset at 3).
    EXPECT_EQ(timer->GetCurrentValue(0), 17u);
    EXPECT_EQ(timer->GetCurrentValue(3), 50u) << timer->GetCurrentValue(1) << " " << timer->GetCurrentValue(2) << " "
                                              << timer->GetCurrentValue(4);
    EXPECT_EQ(Panel(*window, TMDIChild::spRunStop), "RUN");

    sim.SetBit('X', 0, false);
    sim.SetRunning(false);
    Ticks(3);
    EXPECT_EQ(ElementOf(ladder, 0, 1001)->GetCurrentValue(0), 0u);
    EXPECT_EQ(Panel(*window, TMDIChild::spRunStop), "STOP");

    // A value for an item that no longer exists is ignored.
    window->SetMonitorItemValue(100000, 5);
    window->SetMonitorItemValues(-1, 1, true, 2, 3, 4);

    // Monitor again stops.
    window->OwnAction("OnlineMonitor")->Execute();
    SettleLine();
    EXPECT_FALSE(frame->IsAnyPortMonitoring());
    EXPECT_EQ(TMDIChildProbe::StatusBarMode(*window), 1);
    EXPECT_EQ(MonitoredOperands().Count(), 0u);
}

TEST_F(MonitorDisplay, EachWindowKeepsItsOwnStatusPanelsAndTheErrorCountFollowsThePort)
{
    frame->FileNewExecute();
    ASSERT_EQ(frame->LadderWindowCount(), 2);
    TMDIChild& second = *Child(1);
    TUserInput::Activate(*window);
    window->OwnAction("OnlineMonitor")->Execute();
    SettleLine();
    ASSERT_TRUE(frame->IsPortMonitoring(0));
    Ticks(2);
    EXPECT_EQ(Panel(*window, TMDIChild::spRunStop), "RUN");
    // The second window's PLC in the same state: its panels are written too, not skipped as
    // already shown by the first window.
    *second.GetPlc()->GetMonitorValues() = *window->GetPlc()->GetMonitorValues();
    second.UpdateMonitorStatusPanels();
    EXPECT_EQ(Panel(second, TMDIChild::spRunStop), "RUN");
    EXPECT_EQ(Panel(second, TMDIChild::spErrorStatus), Panel(*window, TMDIChild::spErrorStatus));

    const std::string errorsBefore = Panel(*window, TMDIChild::spComErrorCount);
    sim.Inject({TNorvetSimFault::kSilent, '0', 0, 2});
    Ticks(3);
    sim.ClearFaults();
    sim.ResetLine();
    Ticks(2);
    EXPECT_NE(Panel(*window, TMDIChild::spComErrorCount), errorsBefore);
    window->OwnAction("OnlineMonitor")->Execute();
    SettleLine();
    second.GetLadder()->SetDirty(false);
}

TEST_F(MonitorDisplay, OnlyTheVisibleRungsAreRegisteredAndEveryItemIsRouted)
{
    // A long program: 300 rungs of a contact and an output each, more operands than one byte counts.
    CLadder& ladder = *window->GetLadder();
    while (ladder.GetItemsInContainer() > 0)
        ladder.DeleteRung(0);
    for (int r = 0; r < 300; ++r) {
        ladder.AppendRung();
        FillRung(ladder, r, {{1001, {FormatText("I%04d", r % 16)}}, {1003, {FormatText("Q%04d", r % 16)}}});
    }
    ladder.RecalculateRungStartPixels();
    ladder.SetDirty(false);
    window->OwnAction("OnlineMonitor")->Execute();
    SettleLine();
    ASSERT_NE(TMDIChildProbe::MonitorList(*window), nullptr);
    const CMonitorList first = *TMDIChildProbe::MonitorList(*window);
    ASSERT_FALSE(first.empty());
    EXPECT_LT(first.back().rungIndex, 300);
    EXPECT_EQ(first.front().rungIndex, 0);

    // A page down: the newly visible rungs only.
    window->ScrollVertically(scPageDown, 0);
    window->ImgLadderPaint();
    const CMonitorList& second = *TMDIChildProbe::MonitorList(*window);
    ASSERT_FALSE(second.empty());
    EXPECT_GT(second.front().rungIndex, 0);

    // With the whole program in view, every item gets its own value back.
    TUserInput::Scroll(*window->VertScrollBar, scTop, 0);
    window->GetLadder()->GetLadderParameters()->SetClientSize(TWinPoint(800, 1 << 24));
    window->UpdateMonitorList();
    const CMonitorList& all = *TMDIChildProbe::MonitorList(*window);
    ASSERT_FALSE(all.empty());
    ASSERT_EQ(all.size(), 600u);
    for (std::size_t key = 0; key < all.size(); ++key)
        window->SetMonitorItemValue(static_cast<int>(key), static_cast<int>(key));
    for (const std::size_t key : {0u, 255u, 256u, 257u, 599u}) {
        const CMonitorItem& item = all[key];
        EXPECT_EQ((*ladder.ItemAt(item.rungIndex))[item.elementIndex]->GetCurrentValue(item.operandIndex), key);
    }

    // Rungs before the part-protect rung are never monitored.
    ladder.SetPartProtectID(1234);
    ladder.SetPartProtectRung(5);
    window->UpdateMonitorList();
    ASSERT_FALSE(TMDIChildProbe::MonitorList(*window)->empty());
    EXPECT_EQ(TMDIChildProbe::MonitorList(*window)->front().rungIndex, 5);
    ladder.SetPartProtectID(0xFFFFFFFF);
    window->OwnAction("OnlineMonitor")->Execute();
    SettleLine();
}

} // namespace

namespace {

// The direct monitor opened from the ladder window's own Online menu while the window monitors:
// its row follows the simulated PLC on the main window's timer, and Monitor is greyed under it.
TEST_F(MonitorDisplay, ADirectMonitorFromTheWindowsOnlineMenuFollowsThePlc)
{
    sim.SetWord('D', 10, 1234);
    window->OwnAction("OnlineMonitor")->Execute();
    SettleLine();
    ASSERT_TRUE(frame->IsAnyPortMonitoring());
    frame->Find<TAction>("OnlineDirectMonitor")->Execute();
    SettleLine();
    TMonitorDialog* dialog = nullptr;
    for (int i = 0; i < frame->ComponentCount(); ++i)
        if (auto* d = dynamic_cast<TMonitorDialog*>(frame->Components(i)))
            dialog = d;
    ASSERT_NE(dialog, nullptr);
    TUserInput::Retype(*dialog->TxtMonitorOperand[0], "D0010");
    Ticks(3);
    EXPECT_EQ(dialog->LblMonitorValue[0]->Caption(), "1234");
    sim.SetWord('D', 10, 4321);
    Ticks(3);
    EXPECT_EQ(dialog->LblMonitorValue[0]->Caption(), "4321");
    // A read the PLC refuses shows as refused in its row until the PLC answers again.
    // (The link's own reads of D0000 it still answers.)
    sim.RefuseRequests("0RD0010", '6');
    Ticks(2);
    EXPECT_EQ(dialog->LblMonitorValue[0]->Caption(), "NG");
    sim.RefuseRequests("", '0');
    Ticks(2);
    EXPECT_EQ(dialog->LblMonitorValue[0]->Caption(), "4321");
    window->MenuOnline2Click();
    EXPECT_FALSE(window->MenuItem("MenuMonitor")->Enabled());
    dialog->Close();
    Application()->ProcessReleases();
    window->MenuOnline2Click();
    EXPECT_TRUE(window->MenuItem("MenuMonitor")->Enabled());
}

} // namespace
