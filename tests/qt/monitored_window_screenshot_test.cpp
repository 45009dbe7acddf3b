// A ladder window monitored against the simulated Norvet PLC on the Qt backend: the PLC's values
// drawn on the elements and its state in the status bar, left as a screenshot.
#include "support/line_settle.h"
#include "app/mdi_frame.h"
#include "editor/ladder_editor.h"
#include "editor/mdi_child.h"
#include "elements/basic/element_factory.h"
#include "elements/rung_element.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/system/ini_file.h"
#include "platform/system/paths.h"
#include "platform/ui/actions.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "qt_test_fixture.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"
#include "support/application_probe.h"
#include "support/placed_element.h"
#include "support/settings_file.h"

namespace {

void Rung(CRung& rung, const std::vector<std::pair<int, std::vector<std::string>>>& inputs, int output,
          std::vector<std::string> operands)
{
    constexpr int kColumns = 6;
    rung.SetLadderColumns(kColumns);
    int column = 0;
    for (const auto& [coil, ops] : inputs)
        Put(rung, coil, TWinPoint(column++, 0), ops);
    for (; column < kColumns - 1; ++column)
        Put(rung, 1016, TWinPoint(column, 0));
    Put(rung, output, TWinPoint(kColumns - 1, 0), std::move(operands));
}

using QtMonitoredWindow = QtTest;

TEST_F(QtMonitoredWindow, ThePlcsValuesShowInTheLadder)
{
    TSimLink link(1, "", 0.1);
    TNorvetPlcSim sim(link.Far(0));
    sim.Start();
    sim.SetRunning(true);
    sim.SetBit('X', 0, true);
    sim.SetBit('Y', 0, true);
    sim.SetWord('t', 0, 27);
    // The settings are written and made current before the frame is created, so that it starts
    // with them.
    IniWriteString(link.IniFile(), "Preferences", "Default PLC", "Norvet");
    SetIniFileNameOverride(link.IniFile());
    InstallLadderEditor();
    TFrameOptions options;
    options.arguments = {"varnolt"};
    options.showSplash = false;
    TMDIFrame* frame = Application()->CreateForm<TMDIFrame>(options);
    frame->SetBounds(0, 0, 1000, 700);
    frame->Show();
    Settle();
    frame->FormActivate();
    Settle();
    auto* window = dynamic_cast<TMDIChild*>(frame->LadderWindow(0));
    ASSERT_NE(window, nullptr);
    CLadder& ladder = *window->GetLadder();
    Rung(*ladder.GetRung(0), {{1001, {"I0000"}}, {1002, {"I0001"}}}, 1003, {"Q0000"});
    ladder.AppendRung();
    Rung(*ladder.GetRung(1), {{1001, {"Q0000"}}}, 1019, {"T000", "50"});
    ladder.AppendRung();
    Put(*ladder.GetRung(2), 1014, TWinPoint(0, 0));
    // The rungs were filled directly, not through the editor, so their positions are recomputed
    // before the window is redrawn.
    ladder.RecalculateRungStartPixels();
    window->InvalidateLadder();
    Settle();

    window->OwnAction("OnlineMonitor")->Execute();
    SettleLine();
    ASSERT_TRUE(frame->IsPortMonitoring(0));
    // The timer's handler is called by hand, so the number of polls does not depend on the clock.
    // Each round settles the line before the window, so that the picture is taken after the
    // answers are in.
    for (int i = 0; i < 4; ++i) {
        frame->TimMonitorTimer();
        SettleLine();
        Settle();
    }
    EXPECT_EQ(window->StatusBar->Panels(TMDIChild::spRunStop).Text(), "RUN");
    SaveScreenshot(Window(frame), "monitored_window");

    // Executed a second time while the simulator and the link still exist; both are locals of this
    // test.
    window->OwnAction("OnlineMonitor")->Execute();
    SettleLine();
    // Leaves no unsaved change for the closing frame to ask about.
    ladder.SetDirty(false);
    frame->Close();
    // Freeing a window must take it off the frame's list, since the loop takes index 0 until the
    // count is zero. The frame goes last.
    while (frame->LadderWindowCount() > 0)
        TComponent::Free(frame->LadderWindow(0)->Form());
    TComponent::Free(frame);
    // The window maker, the application's state and the settings path outlast the test, so they
    // are reset for the next one.
    SetLadderWindowMaker({});
    TApplicationProbe::ResetState(*Application());
    SetIniFileNameOverride("");
}

} // namespace
