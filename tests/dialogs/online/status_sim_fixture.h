#pragma once
// A PLC of a Norvet-series family on COM1, monitored, with its "PLC Status" window open and the
// simulated PLC of the family at the far end of the line. The families' status tests derive
// from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "dialogs/online/plc_status.h"
#include "plc/link/plc_network.h"
#include "plc/main_window_services.h"
#include "support/recording_services.h"
#include "plc/monitor_values.h"
#include "platform/system/message_box.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"
#include "support/scripted_message_boxes.h"
#include "support/line_settle.h"

template <class TPlc>
class TStatusSimFixture : public ::testing::Test {
protected:
    explicit TStatusSimFixture(TSimFamily family, int lumivexType = 0) : link(1, "", 0.1), sim(link.Far(0))
    {
        Headless().Reset();
        SetMainWindowServices(&services);
        plc.SetComPort(0);
        sim.SetFamily(family, lumivexType);
        sim.Start();
        link.Network(0).GetDevice(0)->SetPlc(&plc);
        link.Network(0).GetDevice(0)->SetDeviceNumber(0);
        services.RegisterNetworkPlc(0, 0, &plc);
        link.Network(0).OpenPort();
        link.Host().RecordPortMonitoring(0, true);
        window = dynamic_cast<TNvtSeriesPLCStatus*>(plc.CreatePLCStatusDialog(nullptr));
    }
    ~TStatusSimFixture() override
    {
        if (plc.GetPLCStatusDialog())
            TUserInput::Click(*window->CmdClose);
        link.Network(0).GetDevice(0)->SetPlc(nullptr);
        Headless().Reset();
        SetMainWindowServices(nullptr);
    }

    // One monitoring turn of the PLC's status.
    void Refresh() { RunStatusStep(plc); }
    // How many requests of the simulator contain the command text.
    long Sent(const std::string& command) const
    {
        const auto requests = sim.Requests();
        return std::count_if(requests.begin(), requests.end(),
                             [&](const std::string& r) { return r.find(command) != std::string::npos; });
    }

    TSimLink link;
    TNorvetPlcSim sim;
    TPlc plc;
    TRecordingMainWindowServices services;
    TScriptedMessageBoxes boxes;
    TNvtSeriesPLCStatus* window = nullptr;
};
