// Which PLC a monitoring view shows: a PLC object is reached where its slot was registered only on
// its port and, on a one-to-N line, at the slot's device number; on a one-to-one line the one PLC
// at its end answers whatever device number a program names.
#include <gtest/gtest.h>

#include "plc/link/plc_network.h"
#include "plc/monitor/monitored_plc.h"
#include "support/test_plc_family.h"

namespace {

TEST(MonitoredPlc, APlcMovedToAnotherDeviceOfAOneToNLineIsNoLongerTheOneShown)
{
    TTestPlc plc;
    plc.SetComPort(0);
    plc.SetDeviceNumber(3);
    const struct {
        const char* what;
        int port, device;
        bool oneToN;
        bool reached;
    } cases[] = {
        {"its port and device, one-to-one", 0, 3, false, true},
        {"another device, one-to-one", 0, 5, false, true},
        {"its port and device, one-to-N", 0, 3, true, true},
        {"another device, one-to-N", 0, 5, true, false},
        {"another port", 1, 3, false, false},
        {"another port, one-to-N", 1, 3, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CPlcNetwork network;
        network.GetCommunicationData().SetNetworkType(c.oneToN ? 1 : 0);
        EXPECT_EQ(IsReachedAt(plc, c.port, c.device, &network), c.reached);
        const TMonitoredPlc shown {c.port, c.device, plc.GetPlcName()};
        EXPECT_EQ(IsSamePlc(shown, plc, &network), c.reached);
    }
    // Another model at the same place is another PLC.
    CPlcNetwork oneToN;
    oneToN.GetCommunicationData().SetNetworkType(1);
    EXPECT_FALSE(IsSamePlc(TMonitoredPlc {0, 3, "Another"}, plc, &oneToN));
}

} // namespace
