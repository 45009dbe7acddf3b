#pragma once
// A PLC of the Norvet series on COM1, registered for monitoring with its port open, and the
// simulated PLC of its family at the far end of the line.
#include <gtest/gtest.h>

#include "monitor_test_support.h"
#include "plc/link/plc_network.h"
#include "platform/system/message_box.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"
#include "support/scripted_message_boxes.h"

template <class TPlc>
class TNorvetMonitorFixture : public ::testing::Test {
protected:
    explicit TNorvetMonitorFixture(TSimFamily family = TSimFamily::kNorvet)
        : link(1, "", 0.1), sim(link.Far(0)), host(link.Host().Networks(), link.Host())
    {
        sim.SetFamily(family);
        plc.SetComPort(0);
        plc.SetDeviceNumber(0);
        sim.Start();
        link.Host().Networks().RegisterPlc(0, 0, &plc);
        link.Host().SetPortMonitoring(0, true);
        EXPECT_GE(link.Network(0).OpenPort(), 0);
    }
    ~TNorvetMonitorFixture() override
    {
        ClearMonitoredOperands();
        link.Host().SetPortMonitoring(0, false);
        link.Network(0).ClosePort();
        link.Host().Networks().DetachAllPlcs();
    }

    void Register(unsigned char kind, IMonitorView* view, unsigned char unit, const char* text, int key)
    {
        RegisterMonitoredOperand(host, kind, view, unit, COperand(text), key);
    }
    int Count(int slot) { return link.Network(0).GetErrorCount(static_cast<unsigned char>(slot)); }

    TSimLink link;
    TNorvetPlcSim sim;
    TPlc plc;
    TNetworkMonitorHost host;
    TScriptedMessageBoxes boxes;
    TRecordingView window, dialog;
};
