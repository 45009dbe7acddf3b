#include <gtest/gtest.h>

#include <string>

#include "platform/serial/serial_port.h"
#include "sim/pty_pair.h"

namespace {

class SerialPortTest : public ::testing::Test {
protected:
    void SetUp() override { SetSerialTimeScale(0.01); }
    void TearDown() override { SetSerialTimeScale(1.0); }
    TPtyPair pty;
};

TEST_F(SerialPortTest, OpenedPortHasTheAskedSpeedAndFraming)
{
    struct Case {
        TSerialSettings asked;
    } cases[] = {
        {{9600, 7, TParity::Even, 1}}, {{19200, 8, TParity::None, 1}}, {{1200, 8, TParity::Odd, 2}},
        {{4800, 7, TParity::None, 2}}, {{2400, 8, TParity::Even, 1}}, {{115200, 8, TParity::None, 1}},
    };
    for (const auto& c : cases) {
        TSerialPort port;
        ASSERT_EQ(port.Open(pty.DevicePath(), c.asked), spOpened) << c.asked.baudRate;
        EXPECT_EQ(port.Settings(), c.asked);
        TSerialSettings back;
        ASSERT_TRUE(port.ReadBack(back));
        EXPECT_EQ(back.baudRate, c.asked.baudRate);
        EXPECT_EQ(back.stopBits, c.asked.stopBits);
        // A pseudo-terminal carries 8 data bits without parity whatever is asked.
        ASSERT_TRUE(port.IsPseudoTerminal());
        EXPECT_TRUE(back.dataBits == c.asked.dataBits || back.dataBits == 8);
        EXPECT_TRUE(back.parity == c.asked.parity || back.parity == TParity::None);
        // Low latency is a USB adapter's: a pty has none to give and opens as it is.
        EXPECT_FALSE(port.LowLatency());
    }
}

TEST_F(SerialPortTest, UnsupportedSettingsCloseThePort)
{
    TSerialPort port;
    EXPECT_EQ(port.Open(pty.DevicePath(), {1234, 8, TParity::None, 1}), spBadSettings);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.Open(pty.DevicePath(), {9600, 6, TParity::None, 1}), spBadSettings);
    EXPECT_EQ(port.Open(pty.DevicePath(), {9600, 8, TParity::None, 3}), spBadSettings);
}

TEST_F(SerialPortTest, HeldOrMissingDeviceCannotBeOpened)
{
    TSerialPort first, second;
    ASSERT_EQ(first.Open(pty.DevicePath(), {}), spOpened);
    EXPECT_EQ(second.Open(pty.DevicePath(), {}), spCannotOpen);
    first.Close();
    EXPECT_EQ(second.Open(pty.DevicePath(), {}), spOpened);
    TSerialPort missing;
    EXPECT_EQ(missing.Open("/dev/no-such-serial-line", {}), spCannotOpen);
}

TEST_F(SerialPortTest, EveryByteValueCrossesUnchangedBothWays)
{
    TSerialPort port;
    ASSERT_EQ(port.Open(pty.DevicePath(), {19200, 8, TParity::None, 1}), spOpened);
    std::string all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<char>(i));
    all += all;
    ASSERT_EQ(port.Write(all.data(), all.size(), 1000), static_cast<long>(all.size()));
    EXPECT_EQ(pty.ReadSome(all.size(), 2000), all);

    ASSERT_TRUE(pty.WriteAll(all));
    std::string got;
    char buf[100];   // smaller than what is waiting: a read never goes past its buffer
    while (got.size() < all.size()) {
        long n = port.Read(buf, sizeof buf, 1000);
        ASSERT_GT(n, 0);
        ASSERT_LE(n, static_cast<long>(sizeof buf));
        got.append(buf, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(got, all);
}

TEST_F(SerialPortTest, SilentLineReturnsNothingAfterTheTimeout)
{
    TSerialPort port;
    ASSERT_EQ(port.Open(pty.DevicePath(), {}), spOpened);
    char c;
    EXPECT_EQ(port.Read(&c, 1, 1000), 0);
    EXPECT_EQ(port.Read(&c, 1, 1000), 0);
    EXPECT_EQ(port.EmptyReads(), 2u);
    ASSERT_TRUE(pty.WriteAll("x"));
    EXPECT_EQ(port.Read(&c, 1, 1000), 1);
    EXPECT_EQ(c, 'x');
    EXPECT_EQ(port.EmptyReads(), 2u);
}

TEST_F(SerialPortTest, PurgeDropsWhatWaited)
{
    TSerialPort port;
    ASSERT_EQ(port.Open(pty.DevicePath(), {}), spOpened);
    ASSERT_TRUE(pty.WriteAll("stale"));
    // Let the bytes reach the line discipline before purging.
    char c;
    ASSERT_EQ(port.Read(&c, 1, 1000), 1);
    port.Purge();
    EXPECT_EQ(port.Read(&c, 1, 1000), 0);
}

TEST_F(SerialPortTest, DataBitsSwitchKeepsSpeedAndStopBits)
{
    TSerialPort port;
    ASSERT_EQ(port.Open(pty.DevicePath(), {9600, 7, TParity::Even, 2}), spOpened);
    ASSERT_TRUE(port.SetDataBits(8));
    EXPECT_EQ(port.Settings().dataBits, 8);
    TSerialSettings back;
    ASSERT_TRUE(port.ReadBack(back));
    EXPECT_EQ(back.baudRate, 9600);
    EXPECT_EQ(back.stopBits, 2);
    EXPECT_FALSE(port.SetDataBits(5));
    EXPECT_EQ(port.Settings().dataBits, 8);
}

TEST_F(SerialPortTest, InjectedLineErrorsAreReportedOnce)
{
    TSerialPort port;
    ASSERT_EQ(port.Open(pty.DevicePath(), {}), spOpened);
    EXPECT_EQ(port.TakeLineErrors(), 0u);
    port.InjectLineErrors(lsFrame);
    port.InjectLineErrors(lsParity);
    EXPECT_EQ(port.TakeLineErrors(), unsigned(lsFrame | lsParity));
    EXPECT_EQ(port.TakeLineErrors(), 0u);
}

TEST_F(SerialPortTest, ClosedPortFailsReadsAndWrites)
{
    TSerialPort port;
    char c = 0;
    EXPECT_EQ(port.Read(&c, 1, 1000), -1);
    EXPECT_EQ(port.Write(&c, 1, 1000), -1);
}

// A far end that says it waits for input lets the port's time-outs run; one that has the port's
// bytes still to take stops them, so that its thread held up on a busy machine is never taken for
// a silent device. It may look for input while the port's write is under way (after the port has
// counted it, before its bytes went) or right after the write, while the bytes are still in the
// tty layer's buffer; either way it then owes their reading.
int g_turns = 0;
bool SecondTurnEndsTheWait() { return ++g_turns < 2; }

TEST_F(SerialPortTest, AFarEndThatHasTheRequestStillToTakeStopsTheReplyWait)
{
    TSerialPort port;
    ASSERT_EQ(port.Open(pty.DevicePath(), {9600, 8, TParity::None, 1}), spOpened);
    pty.SayBusy();
    const struct {
        const char* what;
        bool duringWrite;
    } cases[] = {{"looked during the write", true}, {"looked right after the write", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The second case depends on the kernel's worker being behind, which it often is; a few
        // rounds make sure it was.
        for (int round = 0; round < 20; ++round) {
            if (c.duringWrite)
                port.InjectBeforeWrite([](void* far) { static_cast<TPtyPair*>(far)->LookForInput(); }, &pty);
            ASSERT_EQ(port.Write("REQ\r", 4, 1000), 4);
            if (!c.duringWrite)
                pty.LookForInput();
            // The far end is held up now: the reply wait stands still until its own hook ends it.
            g_turns = 0;
            const unsigned long timeOuts = port.EmptyReads();
            char reply;
            EXPECT_EQ(port.Read(&reply, 1, 1000, &SecondTurnEndsTheWait), 0);
            ASSERT_EQ(port.EmptyReads(), timeOuts) << "round " << round << ": the wait ran out";
            EXPECT_EQ(pty.ReadSome(4, 1000), "REQ\r");
        }
    }
}

} // namespace
