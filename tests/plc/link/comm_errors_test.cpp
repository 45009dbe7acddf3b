/*
 * Checks how reports of link trouble become counts in a port's table of 43 slots, how the slots
 * are named, and how two snapshots of a table are compared. Line, communication and protocol
 * reports each reach the slots by a mapping of their own, and slot 0 is the total that the
 * comparison relies on. The fixture watches network 1 of a two-port link and clears its table
 * after each look, so an expectation shows just what was counted since the last one.
 */
#include <gtest/gtest.h>

#include <map>

#include "plc/link/comm_errors.h"
#include "foundation/resource_strings.h"
#include "plc/link/plc_network.h"
#include "sim/sim_link.h"

namespace {

class CountingDialog : public ICommErrorDialog {
public:
    void UpdateCounters() override { ++updates; }
    void NetworkClosing() override { closed = true; }
    int updates = 0;
    bool closed = false;
};

class CommErrorsTest : public ::testing::Test {
protected:
    std::vector<int> Counters() { return link.Network(1).SnapshotErrorCounts(); }
    // Counters that changed against a zero table, as slot -> count.
    std::map<int, int> Changed()
    {
        std::map<int, int> out;
        auto c = Counters();
        for (int i = 0; i < 43; ++i)
            if (c[static_cast<std::size_t>(i)])
                out[i] = c[static_cast<std::size_t>(i)];
        // Clearing here lets the next expectation give plain counts instead of differences from
        // the previous one.
        link.Network(1).ClearErrorCounts();
        return out;
    }
    TSimLink link {2};
};

TEST_F(CommErrorsTest, EachReportCountsItsSlots)
{
    ReportLineErrors(1, 0);
    EXPECT_EQ(Changed(), (std::map<int, int> {{0, 1}}));
    // 0x8E00 has four bits set (9, 10, 11 and 15) and they share slot 7, which therefore counts 4,
    // while the total grows by one for the whole report.
    ReportLineErrors(1, 0x8E00);
    EXPECT_EQ(Changed(), (std::map<int, int> {{0, 1}, {7, 4}}));
    // Six bits (0 to 4 and 8) land in six separate slots, 1 to 6.
    ReportLineErrors(1, 0x001F | 0x0100);
    EXPECT_EQ(Changed(), (std::map<int, int> {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}}));
    ReportLineErrors(1, 0x20E0 | 0x4000);   // bits that are not counted
    EXPECT_EQ(Changed(), (std::map<int, int> {{0, 1}}));

    ReportCommError(1, 0);
    EXPECT_EQ(Changed(), (std::map<int, int> {{8, 1}}));
    // A code is counted in slot 8 + code: 6 gives 14 and 10 gives 18. Code 0 above counts in slot
    // 8 without touching the total, and 11 below has no slot of its own, so only the total moves.
    ReportCommError(1, 6);
    EXPECT_EQ(Changed(), (std::map<int, int> {{0, 1}, {14, 1}}));
    ReportCommError(1, 10);
    EXPECT_EQ(Changed(), (std::map<int, int> {{0, 1}, {18, 1}}));
    ReportCommError(1, 11);
    EXPECT_EQ(Changed(), (std::map<int, int> {{0, 1}}));

    // Codes 12 to 23 sit 8 slots higher (12 to 20, 23 to 31) and codes 25 to 34 sit 7 higher (25
    // to 32, 34 to 41), because 24 has no slot between them. Codes outside both runs fall into
    // slot 42.
    struct NgCase {
        unsigned code;
        int slot;
    } ng[] = {{12, 20}, {23, 31}, {24, 42}, {25, 32}, {34, 41}, {35, 42}, {11, 42}, {0, 42}};
    for (const auto& c : ng) {
        ReportProtocolError(1, c.code);
        EXPECT_EQ(Changed(), (std::map<int, int> {{0, 1}, {19, 1}, {c.slot, 1}})) << c.code;
    }

    // Other ports and unknown ports are untouched.
    ReportCommError(0, 3);
    ReportCommError(9, 3);
    EXPECT_TRUE(Changed().empty());
    // Code 3 on port 0 shows up in that port's own table, at slot 8 + 3.
    EXPECT_EQ(link.Network(0).GetErrorCount(11), 1);
}

TEST_F(CommErrorsTest, OpenDialogIsRefreshedAndToldWhenTheNetworkGoes)
{
    CountingDialog dialog;
    link.Network(1).SetErrorDialog(&dialog);
    ReportLineErrors(1, 0x0008);
    ReportCommError(1, 8);
    ReportProtocolError(1, 30);
    ReportCommError(0, 8);
    // The three reports on port 1 each refresh the dialog; the one on port 0 does not.
    EXPECT_EQ(dialog.updates, 3);
    // The fixture's link outlives this local dialog, so the network must let go of it before the
    // test returns.
    link.Network(1).SetErrorDialog(nullptr);
    ReportCommError(1, 8);
    EXPECT_EQ(dialog.updates, 3);

    // Declared outside the block because the network calls it while being destroyed.
    CountingDialog stillOpen;
    {
        TSimLink other(1);
        other.Network(0).SetErrorDialog(&stillOpen);
    }
    EXPECT_TRUE(stillOpen.closed);
}

TEST(CommErrorTextTest, SlotsAreNamedFromTheStringTable)
{
    // A negative reply's code is named with the reply, the two names apart.
    struct Case {
        int slot;
        const char* name;
        const char* text;
    } cases[] = {
        {0, "Communication Error", "Communication Error"},
        {7, "LPT Port Error", "LPT Port Error"},
        {11, "Transmit Timeout", "Transmit Timeout"},
        {17, "Unable to open COM Port:", "Unable to open COM Port:"},
        {19, "Receiving NG Reply", "Receiving NG Reply"},
        {20, "Illegal Operand Code", "Illegal Operand Code, Receiving NG Reply"},
        {26, "Program Size Error. ", "Program Size Error. Receiving NG Reply"},
        {33, "Protect Error", "Protect Error, Receiving NG Reply"},
        {41, "Procedure Data Count Error", "Procedure Data Count Error, Receiving NG Reply"},
        {42, "Invalid configuration", "Invalid configuration"},
        {43, "Unknown Communication Error", "Unknown Communication Error"},
        {-1, "Unknown Communication Error", "Unknown Communication Error"},
    };
    for (const auto& c : cases) {
        // The cast turns -1 into a huge unsigned number, so it gets the same name as a slot past
        // the end.
        EXPECT_EQ(LoadResString(GetCommErrorStringId(static_cast<unsigned>(c.slot))), c.name) << c.slot;
        EXPECT_EQ(GetCommErrorText(c.slot), c.text) << c.slot;
    }
    EXPECT_EQ(GetCommErrorStringId(16), 606);
    EXPECT_EQ(GetCommErrorStringId(1000), 610);
}

TEST(CommErrorTextTest, NewErrorsAreCollectedOnlyWhenTheTotalGrew)
{
    std::vector<int> earlier(43, 0), later(43, 0);
    // 99 is a marker: it shows that a call returning false leaves the caller's list as it was.
    std::vector<unsigned char> slots {99};
    later[4] = 2;
    EXPECT_FALSE(CollectNewCommErrors(earlier, later, slots));   // slot 0 did not grow
    EXPECT_EQ(slots, std::vector<unsigned char> {99});

    later[0] = 1;
    later[8] = 5;   // requests sent on the way: no failure of their own
    later[9] = 1;
    later[14] = 3;
    later[42] = 1;
    // Slot 14 goes from 1 to 3, so it is listed for its growth, and once only, although it grew by
    // two.
    earlier[14] = 1;
    slots.clear();
    EXPECT_TRUE(CollectNewCommErrors(earlier, later, slots));
    EXPECT_EQ(slots, (std::vector<unsigned char> {4, 14, 42}));   // slots 8 and 9 are never listed

    std::vector<int> onlyNine(43, 0);
    onlyNine[0] = 1;
    onlyNine[9] = 1;
    slots.clear();
    // True with an empty list is a valid result: the total grew, but nothing that may be listed
    // did.
    EXPECT_TRUE(CollectNewCommErrors(std::vector<int>(43, 0), onlyNine, slots));
    EXPECT_TRUE(slots.empty());
    EXPECT_FALSE(CommErrorTotalGrew(onlyNine, onlyNine));
}

} // namespace
