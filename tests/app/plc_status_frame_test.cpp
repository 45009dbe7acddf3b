// The PLC status window in the running main window: a Norvet PLC monitored on a pty with the
// simulated PLC behind it, the window opened as "PLC Status ..." opens it and fed by the
// monitoring timer's ticks.
#include "dialogs/online/comm_status.h"
#include "dialogs/online/kvx_status.h"
#include "dialogs/online/plc_status.h"
#include "families/kvx/kvx_models.h"
#include "families/norvet/norvet_models.h"
#include "plc/link/link_host.h"
#include "plc/link/plc_network.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "sim/kvx_plc_sim.h"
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

// A status window whose PLC monitoring no longer reads (monitoring stopped on its port, as a
// transfer stops it, or another PLC object registered in its place) shows none of its fields and
// says so in its title; read again, the next tick writes every field, what the PLC holds then.
TEST_F(PlcStatusFrame, AWindowNoLongerFedShowsNothingAndSaysSoUntilFedAgain)
{
    TSimLink link(1);
    SetIniFileNameOverride(link.IniFile());
    TMDIFrame& f = Start();
    struct TShown {
        TForm* window;
        TStaticText* runState;   // the field that tells the run state
    };
    struct TCase {
        const char* name;
        std::function<std::unique_ptr<CPlc>()> make;
        std::function<void(bool running)> setRunning;
        // The windows the PLC feeds, opened as their commands open them.
        std::function<std::vector<TShown>(CPlc&)> open;
        const char* running;
    };
    TNorvetPlcSim norvet(link.Far(0));
    TKvxPlcSim kvx(link.Far(0));
    const auto nvtStatus = [&f](CPlc&) {
        auto* status = dynamic_cast<TNvtSeriesPLCStatus*>(f.ShowPlcStatusDialog(0, 0));
        return std::vector<TShown> {{status, status ? status->LblRunStop : nullptr}};
    };
    const TCase cases[] = {
        {"Norvet", [] { return std::make_unique<CNorvet>(); }, [&](bool on) { norvet.SetRunning(on); }, nvtStatus,
         "Running"},
        {"Halvic and its communication status", [] { return std::make_unique<CHalvic>(); },
         [&](bool on) { norvet.SetRunning(on); },
         [&](CPlc& plc) {
             std::vector<TShown> shown = nvtStatus(plc);
             auto* comm = dynamic_cast<THvcCommStatus*>(static_cast<CHalvic&>(plc).CreateCommStatusDialog(&f));
             shown.push_back({comm, comm ? comm->LblCommMode : nullptr});
             return shown;
         },
         "Running"},
        {"Jorvan (QXC)", [] { return std::make_unique<CJorvanC>(); }, [&](bool on) { kvx.SetRunning(on); },
         [&f](CPlc&) {
             auto* status = dynamic_cast<TPlkStatus*>(f.ShowPlcStatusDialog(0, 0));
             return std::vector<TShown> {{status, status ? status->LblRunStop : nullptr}};
         },
         "Running"},
    };
    norvet.Start();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The Kvx PLC takes the line's place once the Norvet-series cases are done.
        if (std::string(c.name).rfind("Jorvan", 0) == 0) {
            norvet.Stop();
            kvx.Start();
        }
        c.setRunning(true);
        std::unique_ptr<CPlc> plc = c.make();
        plc->SetComPort(0);
        ASSERT_EQ(f.RegisterNetworkPlc(0, 0, plc.get()), plc.get());
        f.SetMonitoring(0, true);
        const std::vector<TShown> windows = c.open(*plc);
        std::vector<std::string> titles;
        for (const TShown& shown : windows) {
            ASSERT_NE(shown.window, nullptr);
            titles.push_back(shown.window->Caption());
        }
        Headless().AdvanceTime(400);
        EXPECT_EQ(windows[0].runState->Caption(), c.running);
        for (const TShown& shown : windows)
            EXPECT_FALSE(shown.runState->Caption().empty()) << shown.window->Caption();

        // Monitoring stops on the port: no field tells what the PLC held, and the title says why.
        f.SetMonitoring(0, false);
        c.setRunning(false);
        Headless().AdvanceTime(400);
        for (std::size_t i = 0; i < windows.size(); ++i) {
            EXPECT_EQ(windows[i].runState->Caption(), "") << titles[i];
            EXPECT_EQ(windows[i].window->Caption(), titles[i] + " (not monitored)");
        }

        // Read again: every field is written with what the PLC holds now.
        f.SetMonitoring(0, true);
        for (std::size_t i = 0; i < windows.size(); ++i)
            EXPECT_EQ(windows[i].window->Caption(), titles[i]);
        Headless().AdvanceTime(400);
        EXPECT_EQ(windows[0].runState->Caption(), "Stopped");
        for (const TShown& shown : windows)
            EXPECT_FALSE(shown.runState->Caption().empty()) << shown.window->Caption();

        // Another PLC object registered for the port and device in its place: this one is not read.
        std::unique_ptr<CPlc> replacing = c.make();
        replacing->SetComPort(0);
        f.RegisterNetworkPlc(0, 0, replacing.get());
        f.ShowWhatIsMonitored();
        EXPECT_EQ(windows[0].window->Caption(), titles[0] + " (not monitored)");
        EXPECT_EQ(windows[0].runState->Caption(), "");

        f.SetMonitoring(0, false);
        f.RegisterNetworkPlc(0, 0, nullptr);
        for (const TShown& shown : windows)
            shown.window->Close();
        Application()->ProcessMessages();
        Application()->ProcessReleases();
    }
    f.Close();
    FreeFrame();
}

} // namespace
