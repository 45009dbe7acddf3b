// Monitoring a Dravon controller: timers and counters come from the block read, one operand a
// request, with the preset-changed flag as their status; words of bit areas are read from the
// operand asked for.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/line_settle.h"
#include "../../plc/monitor/norvet_monitor_fixture.h"
#include "families/norvet/norvet_frame.h"
#include "families/sorbel/sorbel.h"
#include "plc/link/plc_network.h"
#include "platform/system/message_box.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"

namespace {

using Log = std::vector<std::string>;

class DravonMonitorTest : public TNorvetMonitorFixture<CSorbel> {
protected:
    DravonMonitorTest() : TNorvetMonitorFixture(TSimFamily::kDravon) {}
};

TEST_F(DravonMonitorTest, TimersAndCountersShowValuesAndChangedPresets)
{
    sim.SetWord('t', 12, 25);
    sim.SetWord('T', 12, 100);
    sim.SetWord('c', 3, 7);
    sim.SetWord('C', 3, 9);
    Register(mkLadderWindow, &window, 4, "T12", 0);
    Register(mkLadderWindow, &window, 4, "C3", 1);

    RunMonitorStep(host);
    EXPECT_EQ(window.Take(), (Log {"tc 0=25/100 off", "tc 1=7/9 off", "refresh", "panels"}));
    const auto requests = sim.Requests();
    EXPECT_NE(std::find(requests.begin(), requests.end(), NorvetRequest(0xFF, "0R_001201")), requests.end());
    EXPECT_NE(std::find(requests.begin(), requests.end(), NorvetRequest(0xFF, "0R`000301")), requests.end());

    // A preset changed in the PLC shows as the status.
    sim.SetTimerCounterStatus('C', 3, 0x01);
    RunMonitorStep(host);
    EXPECT_EQ(window.Take(), (Log {"tc 1=7/9 on", "refresh", "panels"}));
}

} // namespace
