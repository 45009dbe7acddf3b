// Registration bookkeeping of the monitored operand list.
#include <gtest/gtest.h>

#include "monitor_test_support.h"

namespace {

// Exercises the list that ties each monitored operand to the views watching it, without any PLC
// traffic. Registration turns a view's operand into an entry, the thing to be read, plus an item
// recording who watches it and under which key; unregistering takes items away, and an entry goes
// with its last item. The list is reached through free functions and outlives a fixture, so the
// destructor empties it for the next test. The constructor puts a PLC in the host because
// registration does nothing without one.
class MonitorListTest : public ::testing::Test {
protected:
    MonitorListTest() { host.plcs.push_back(&plc); }
    ~MonitorListTest() override { ClearMonitoredOperands(); }

    void Register(unsigned char kind, IMonitorView* view, unsigned char unit, const char* text, int key)
    {
        RegisterMonitoredOperand(host, kind, view, unit, COperand(text), key);
    }
    COperandsToMonitorArray& List() { return MonitoredOperands(); }

    TTablePlc plc;
    TTestMonitorHost host;
    TRecordingView window, dialog;
};

TEST_F(MonitorListTest, BitItemsWatchTheirWordAndIndirectOperandsTheirRegister)
{
    struct Case {
        unsigned char unit;
        const char* text;
        const char* entryText;
        unsigned char entryUnit;
        unsigned bit;
    };
    // The entry holds what is read, the item what the view asked for. X0013 splits into word X0010
    // and bit 3, while R012 belongs to R008 with bit 4, since 12 - 8 = 4. Timers and counters,
    // asked for as unit 4 or 5, both become entry unit 6.
    const Case cases[] = {
        {1, "X0013", "X0010", 2, 3}, {1, "Y0107", "Y0100", 2, 7},  {1, "M0101", "M0100", 2, 1},
        {1, "R012", "R008", 2, 4},   {1, "L0010.5", "L0010", 3, 5}, {1, "D0010", "D0010", 2, 0},
        {3, "D0010", "D0010", 3, 0}, {4, "T004", "T004", 6, 0},     {5, "C002", "C002", 6, 0},
        {3, "#D0010", "D0010", 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Register(mkDirectMonitor, &dialog, c.unit, c.text, 1);
        ASSERT_EQ(List().Count(), 1u);
        COperandToMonitor& entry = List().Entry(0);
        EXPECT_EQ(entry.GetOperand().GetText(), c.entryText);
        EXPECT_EQ(entry.GetUnit(), c.entryUnit);
        ASSERT_EQ(entry.Items().size(), 1u);
        EXPECT_EQ(entry.Items()[0]->bit, c.bit);
        EXPECT_EQ(entry.Items()[0]->unit, c.unit);
        EXPECT_TRUE(entry.IsChanged());
        // Without this the next case would find a leftover entry and fail the count of one.
        ClearMonitoredOperands();
    }
}

TEST_F(MonitorListTest, LadderWindowsShareEntriesAndDialogsGetTheirOwn)
{
    Register(mkLadderWindow, &window, 1, "M0100", 0);
    // Clearing the flag lets the later check prove that joining an existing entry marks it changed
    // again.
    List().Entry(0).SetChanged(false);
    Register(mkLadderWindow, &window, 1, "M0101", 1);   // joins the word of M0100
    Register(mkLadderWindow, &window, 3, "M0100", 2);   // the word itself, read as a word now
    ASSERT_EQ(List().Count(), 1u);
    EXPECT_EQ(List().Entry(0).Items().size(), 3u);
    EXPECT_EQ(List().Entry(0).GetUnit(), 3);
    EXPECT_TRUE(List().Entry(0).IsChanged());

    // Both operands lie in the word the window already watches, yet each dialog registration adds
    // an entry: 1 + 2 = 3.
    Register(mkDirectMonitor, &dialog, 1, "M0101", 0);
    Register(mkBatchMonitor, &dialog, 3, "M0100", 0);
    EXPECT_EQ(List().Count(), 3u);

    // A register of a double-word box is read with the one after it: a word box of the same
    // register does not share that read, whichever comes first.
    Register(mkLadderWindow, &window, 11, "D0030", 3);
    Register(mkLadderWindow, &window, 3, "D0030", 4);
    Register(mkLadderWindow, &window, 3, "D0040", 5);
    Register(mkLadderWindow, &window, 11, "D0040", 6);
    // This one joins the double-word entry made first for D0030, so five registrations add four
    // entries, 3 + 4 = 7.
    Register(mkLadderWindow, &window, 11, "D0030", 7);
    ASSERT_EQ(List().Count(), 7u);
    const unsigned char units[] = {11, 3, 3, 11};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(List().Entry(3 + i).GetUnit(), units[i]) << i;
    EXPECT_EQ(List().Entry(3).Items().size(), 2u);
}

TEST_F(MonitorListTest, UnregisteringRemovesItemsAndEntriesNobodyWatches)
{
    // More items than an 8-bit key can tell apart.
    for (int key = 0; key < 300; ++key)
        Register(mkDirectMonitor, &dialog, 3, ("D" + std::to_string(1000 + key)).c_str(), key);
    // A window may join an entry that a dialog created, so the count stays at 300.
    Register(mkLadderWindow, &window, 3, "D1044", 7);
    ASSERT_EQ(List().Count(), 300u);
    EXPECT_EQ(List().Entry(299).Items()[0]->key, 299);

    // Key 300 + 44 would hit row 44 through an 8-bit key; it names no row.
    UnregisterMonitoredOperands(host, mkDirectMonitor, &dialog, 344);
    EXPECT_EQ(List().Count(), 300u);
    UnregisterMonitoredOperands(host, mkDirectMonitor, &dialog, 288);
    EXPECT_EQ(List().Count(), 299u);
    // The window's item on D1044 stays when the dialog lets go of all its rows.
    UnregisterMonitoredOperands(host, mkDirectMonitor, &dialog, -1);
    ASSERT_EQ(List().Count(), 1u);
    EXPECT_EQ(List().Entry(0).GetOperand().GetText(), "D1044");
    EXPECT_EQ(List().Entry(0).Items()[0]->kind, mkLadderWindow);
    UnregisterMonitoredOperands(host, mkLadderWindow, &dialog, -1);   // another view: nothing
    EXPECT_EQ(List().Count(), 1u);
    UnregisterMonitoredOperands(host, mkLadderWindow, &window, -1);
    EXPECT_EQ(List().Count(), 0u);
}

TEST_F(MonitorListTest, OneKeyRemovesOnlyTheLastItemWithIt)
{
    Register(mkLadderWindow, &window, 3, "D0001", 5);
    // An identical registration is kept as a second item, not merged, so each needs its own
    // removal.
    Register(mkLadderWindow, &window, 3, "D0001", 5);
    UnregisterMonitoredOperands(host, mkLadderWindow, &window, 5);
    ASSERT_EQ(List().Count(), 1u);
    EXPECT_EQ(List().Entry(0).Items().size(), 1u);
}

TEST_F(MonitorListTest, RegistrationOutsideMonitoringIsIgnored)
{
    host.monitoring = false;
    Register(mkLadderWindow, &window, 3, "D0001", 0);
    EXPECT_EQ(List().Count(), 0u);
    host.monitoring = true;
    // Monitoring is on again here, so the empty PLC list alone must stop the registration.
    host.plcs.clear();
    Register(mkLadderWindow, &window, 3, "D0001", 0);
    EXPECT_EQ(List().Count(), 0u);
}

TEST(MonitoredOperandValues, ValuesExistOnlyOnceStored)
{
    COperandToMonitor entry(COperand("D0001"), 3, nullptr);
    int value = 7;
    EXPECT_FALSE(entry.GetValue(0, value));
    entry.SetValue(0, -4);
    EXPECT_TRUE(entry.GetValue(0, value));
    EXPECT_EQ(value, -4);
    EXPECT_FALSE(entry.GetValue(1, value));
    // Index 1 was never stored, so values can be set with gaps between them.
    entry.SetValue(2, 9);
    EXPECT_TRUE(entry.GetValue(2, value));
    EXPECT_EQ(value, 9);
}

} // namespace
