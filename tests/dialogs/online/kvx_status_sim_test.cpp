// The Kvx "PLC Status" window of a real Kvx PLC object on a pty, the simulated Kvx PLC behind it:
// refreshed as the monitor refreshes it, and its buttons used as the user uses them.
#include <gtest/gtest.h>

#include "dialogs/online/kvx_status.h"
#include "families/kvx/kvx_models.h"
#include "plc/link/comm_errors.h"
#include "plc/link/plc_network.h"
#include "plc/main_window_services.h"
#include "support/recording_services.h"
#include "plc/monitor_values.h"
#include "platform/system/message_box.h"
#include "platform/ui/application.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "sim/kvx_plc_sim.h"
#include "sim/sim_link.h"
#include "support/scripted_message_boxes.h"
#include "support/line_settle.h"

namespace {

// Runs the status window of a real CJorvanA against a simulated PLC at the far end of a pty link.
// The constructor puts the PLC on port 0, seeds and starts the simulator, then has the PLC open
// its own window. Button clicks travel over the link and change the simulator, while Refresh
// brings the simulator's state back into the labels. The test therefore checks the simulator right
// after a click, and refreshes before it reads a label.
class KvxStatusSim : public ::testing::Test {
protected:
    KvxStatusSim() : link(1, "", 0.05), sim(link.Far(0))
    {
        Headless().Reset();
        SetMainWindowServices(&services);
        plc.SetComPort(0);
        services.RegisterNetworkPlc(0, 0, &plc);
        sim.SetVersionDigits(3, 1, 0);
        // C47 is where the window's scan time comes from: the 18 stored here is the "18" expected
        // in LblScanTime.
        sim.SetWord('C', 47, 18);
        sim.Start();
        window = dynamic_cast<TPlkStatus*>(plc.CreatePLCStatusDialog(nullptr));
    }
    ~KvxStatusSim() override
    {
        // The test may have closed the window already, so the raw pointer is used only while the
        // PLC still knows its dialog.
        if (plc.GetPLCStatusDialog())
            TUserInput::Click(*window->CmdClose);
        // Lets the close finish while the simulator, the port and the services are still there.
        Application()->ProcessMessages();
        sim.Stop();
        link.Network(0).ClosePort();
        Headless().Reset();
        SetMainWindowServices(nullptr);
    }
    void Refresh() { RunStatusStep(plc); }

    TRecordingMainWindowServices services;
    // Declared before sim, which is built on link.Far(0) and must be destroyed first.
    TSimLink link;
    TKvxPlcSim sim;
    CJorvanA plc;
    TScriptedMessageBoxes boxes;
    TPlkStatus* window = nullptr;
};

TEST_F(KvxStatusSim, TheWindowShowsThePlcAndItsButtonsReachIt)
{
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(services.OnlineDialogCount(), 1);
    Refresh();
    EXPECT_EQ(window->LblRunStop->Caption(), "Stopped");
    EXPECT_EQ(window->CmdPlcStart->Caption(), "Start");
    EXPECT_EQ(window->LblTimCntChanged->Caption(), "Unchanged");
    EXPECT_EQ(window->LblScanTime->Caption(), "18");
    EXPECT_EQ(window->LblVersion->Caption(), " 310");
    EXPECT_EQ(window->LblDeviceNumber->Caption(), "0");

    TUserInput::Click(*window->CmdPlcStart);
    EXPECT_TRUE(sim.Running());
    Refresh();
    EXPECT_EQ(window->LblRunStop->Caption(), "Running");
    EXPECT_EQ(window->CmdPlcStart->Caption(), "Stop");

    // Writing a preset is what makes the simulator report changed presets, so the label turns from
    // "Unchanged" to "Changed" at the next Refresh.
    ASSERT_EQ(OnLine<int>([&] { return plc.WriteTimerCounterPreset(40, COperand("C2")); }), 1);
    sim.SetErrorFlags(0x80);
    sim.SetE(0, 20017);
    Refresh();
    EXPECT_EQ(window->LblTimCntChanged->Caption(), "Changed");
    EXPECT_EQ(window->LblErrorCode->Caption(), "0080");

    std::string syntax;
    // The script has to be in place before the click below, which runs the dialog modally; the
    // caption is copied out before the dialog closes.
    Headless().ExpectModal("PlkErrorCodes", [&](TForm& form) {
        syntax = dynamic_cast<TPlkErrorCodes&>(form).LblUserSyntaxErrorAddress->Caption();
        TUserInput::Click(*dynamic_cast<TPlkErrorCodes&>(form).CmdClose);
    });
    TUserInput::Click(*window->CmdErrorDetails);
    EXPECT_EQ(syntax, "0017");   // E0 = 20017: kind 2, address 17

    TUserInput::Click(*window->CmdTimCntClear);
    EXPECT_FALSE(sim.PresetsChanged());
    TUserInput::Click(*window->CmdErrorCancel);
    EXPECT_EQ(sim.ErrorFlags(), 0u);
    // The last Refresh saw the PLC running, so the same button now stops it.
    TUserInput::Click(*window->CmdPlcStart);
    EXPECT_FALSE(sim.Running());
    Refresh();
    EXPECT_EQ(window->LblRunStop->Caption(), "Stopped");
    EXPECT_EQ(window->LblTimCntChanged->Caption(), "Unchanged");
    EXPECT_EQ(window->LblErrorCode->Caption(), "");
    // Counted over the whole session: no exchange above may have logged a communication error.
    EXPECT_EQ(link.Network(0).GetErrorCount(csAllErrors), 0);
}

} // namespace
