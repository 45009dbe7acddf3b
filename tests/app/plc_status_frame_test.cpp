// The PLC status window in the running main window: a Norvet PLC monitored on a pty with the
// simulated PLC behind it, the window opened as "PLC Status ..." opens it and fed by the
// monitoring timer's ticks.
#include "dialogs/online/plc_status.h"
#include "families/norvet/norvet_models.h"
#include "plc/link/link_host.h"
#include "plc/link/plc_network.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"
#include "app_fixture.h"
#include "support/settings_file.h"
#include "support/app_probe.h"

namespace {

using PlcStatusFrame = AppTest;

TEST_F(PlcStatusFrame, TheTicksFillTheWindowAndThenWriteOnlyWhatChanged)
{
    TSimLink link(1);
    SetIniFileNameOverride(link.IniFile());
    TMDIFrame& f = Start();
    TNorvetPlcSim sim(link.Far(0));
    sim.Start();
    sim.SetRunning(true);
    CNorvet plc;
    plc.SetComPort(0);
    f.SetMonitoring(0, true);
    ASSERT_EQ(f.RegisterNetworkPlc(0, 0, &plc), &plc);

    const int before = TMDIFrameProbe::OnlineDialogCount(f);
    auto* window = dynamic_cast<TNvtSeriesPLCStatus*>(f.ShowPlcStatusDialog(0, 0));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(f.ShowPlcStatusDialog(0, 0), window) << "opens once; again it only takes the focus";
    EXPECT_EQ(TMDIFrameProbe::OnlineDialogCount(f), before + 1);

    Headless().AdvanceTime(200);
    EXPECT_EQ(window->LblRunStop->Caption(), "Running");
    EXPECT_EQ(window->LblPlcType->Caption(), "DC NPRT 06/04");
    EXPECT_FALSE(window->LblVersion->Caption().empty());
    EXPECT_FALSE(window->TxtCalender->Caption().empty());

    window->LblProtectStatus->SetCaption("kept");
    sim.SetRunning(false);
    Headless().AdvanceTime(200);
    EXPECT_EQ(window->LblRunStop->Caption(), "Stopped");
    EXPECT_EQ(window->LblProtectStatus->Caption(), "kept") << "an unchanged field is not written again";

    TUserInput::Click(*window->CmdPlcStart);
    EXPECT_TRUE(sim.Running());

    TUserInput::Click(*window->CmdClose);
    Application()->ProcessMessages();
    EXPECT_EQ(plc.GetPLCStatusDialog(), nullptr);
    EXPECT_EQ(TMDIFrameProbe::OnlineDialogCount(f), before);
    SetPortMonitoring(0, false);
    f.Close();
    FreeFrame();
}

} // namespace
