// The link host's monitoring flags and the rule that a transfer stops monitoring on its port.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "plc/link/link_host.h"
#include "support/temp_folder.h"

TEST(LinkHostTest, ATransferStopsMonitoringOnItsOwnPortOnly)
{
    TTempFolder folder;
    TLinkHost host(folder.File("Varnolt.ini"));
    host.SetPortMonitoring(0, true);
    host.SetPortMonitoring(2, true);

    StopMonitoringBeforeTransfer(2);
    EXPECT_TRUE(IsPortMonitoring(0));
    EXPECT_FALSE(IsPortMonitoring(2));

    // With the main window's controller installed, the stop goes through it, and only for a port
    // that monitors.
    std::vector<std::pair<int, bool>> asked;
    host.SetMonitoringController([&](int port, bool on) {
        asked.emplace_back(port, on);
        host.RecordPortMonitoring(port, on);
    });
    StopMonitoringBeforeTransfer(1);
    StopMonitoringBeforeTransfer(0);
    EXPECT_EQ(asked, (std::vector<std::pair<int, bool>>{{0, false}}));
    EXPECT_FALSE(IsPortMonitoring(0));
}

TEST(LinkHostTest, WithoutAHostATransferHasNothingToStop)
{
    ASSERT_EQ(GetLinkHost(), nullptr);
    StopMonitoringBeforeTransfer(0);
    EXPECT_FALSE(IsPortMonitoring(0));
}

// Hosts that end out of turn (a test's link made before the main window, gone before it) leave
// the one made first installed, never one already gone.
TEST(LinkHostTest, HostsEndingOutOfTurnLeaveALiveHostInstalled)
{
    TTempFolder folder;
    ILinkHost* before = GetLinkHost();
    auto first = std::make_unique<TLinkHost>(folder.File("first.ini"));
    auto second = std::make_unique<TLinkHost>(folder.File("second.ini"));
    EXPECT_EQ(GetLinkHost(), second.get());
    first.reset();
    EXPECT_EQ(GetLinkHost(), second.get());
    second.reset();
    EXPECT_EQ(GetLinkHost(), before);
}
