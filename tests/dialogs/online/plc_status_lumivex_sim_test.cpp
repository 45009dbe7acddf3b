// The PLC status window against the simulated Lumivex PLC: the type from the fourth status
// character, scan times in whole milliseconds, presets cleared for timers and counters and
// confirmed with the Confirm button.
#include <gtest/gtest.h>

#include <algorithm>

#include "dialogs/online/plc_status.h"
#include "families/tesrin/tesrin.h"
#include "plc/link/plc_network.h"
#include "plc/main_window_services.h"
#include "platform/system/message_box.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"

namespace {

class PlcStatusLumivexSim : public ::testing::Test {
protected:
    PlcStatusLumivexSim() : link(1, "", 0.1), sim(link.Far(0))
    {
        Headless().Reset();
        SetMainWindowServices(&services);
        plc.SetComPort(0);
        sim.SetFamily(TSimFamily::kLumivex, CTesrin::Lumivex24);
        sim.Start();
        link.Network(0).GetDevice(0)->SetPlc(&plc);
        link.Network(0).GetDevice(0)->SetDeviceNumber(0);
        services.RegisterNetworkPlc(0, 0, &plc);
        link.Network(0).OpenPort();
        link.Host().RecordPortMonitoring(0, true);
        services.BeginOnlineDialog();
        window = dynamic_cast<TNvtSeriesPLCStatus*>(plc.CreatePLCStatusDialog(nullptr));
    }
    ~PlcStatusLumivexSim() override
    {
        if (plc.GetPLCStatusDialog())
            TUserInput::Click(*window->CmdClose);
        link.Network(0).GetDevice(0)->SetPlc(nullptr);
        Headless().Reset();
        SetMainWindowServices(nullptr);
    }

    void Refresh() { plc.RunPLCStatusMonitor(plc.GetMonitorValues()); }
    long Sent(const std::string& command) const
    {
        const auto requests = sim.Requests();
        return std::count_if(requests.begin(), requests.end(),
                             [&](const std::string& r) { return r.find(command) != std::string::npos; });
    }

    TSimLink link;
    TNorvetPlcSim sim;
    CTesrin plc;
    TPlainMainWindowServices services;
    TScriptedMessageBoxes boxes;
    TNvtSeriesPLCStatus* window = nullptr;
};

TEST_F(PlcStatusLumivexSim, RefreshShowsTheLumivexFields)
{
    ASSERT_NE(window, nullptr);
    sim.SetRunning(true);
    sim.SetScanTime(18, 0, 52, 0);
    sim.SetProtection('1', 0);
    Refresh();
    EXPECT_EQ(window->LblRunStop->Caption(), "Running");
    EXPECT_EQ(window->LblTimCntChanged->Caption(), "Unchanged");
    EXPECT_EQ(window->LblProtectStatus->Caption(), "Write Protected");
    EXPECT_EQ(window->LblPlcType->Caption(), "LMZ-A24");
    EXPECT_EQ(window->LblScanTime->Caption(), "18");
    EXPECT_FALSE(window->CmdConfirm->Enabled());
}

TEST_F(PlcStatusLumivexSim, ChangedPresetsAreConfirmedOrCleared)
{
    sim.SetTimerCounterStatus('T', 3, 0x01);
    Refresh();
    EXPECT_EQ(window->LblTimCntChanged->Caption(), "Changed");
    ASSERT_TRUE(window->CmdConfirm->Enabled());
    TUserInput::Click(*window->CmdConfirm);
    EXPECT_EQ(sim.PresetConfirmations(), 1);
    EXPECT_EQ(Sent("0WQ00000200"), 1);
    Refresh();
    EXPECT_EQ(window->LblTimCntChanged->Caption(), "Unchanged");
    EXPECT_FALSE(window->CmdConfirm->Enabled());

    sim.SetTimerCounterStatus('C', 4, 0x01);
    TUserInput::Click(*window->CmdTimCntClear);
    EXPECT_EQ(Sent("0CT"), 1);
    EXPECT_EQ(Sent("0CC"), 1);
    EXPECT_EQ(sim.TimerCounterStatus('C', 4), 0);
    EXPECT_EQ(boxes.Count(), 0u);
}

} // namespace
