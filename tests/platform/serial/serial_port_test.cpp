#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/serial/serial_port.h"
#include "sim/pty_line.h"
#include "sim/pty_pair.h"

namespace {

// Unix98 pseudo-terminal slaves use majors 136..143.
bool IsPseudoTerminal(const std::string& device)
{
    struct stat st {};
    return stat(device.c_str(), &st) == 0 && S_ISCHR(st.st_mode) && major(st.st_rdev) >= 136 &&
           major(st.st_rdev) <= 143;
}

class SerialPortTest : public ::testing::Test {
protected:
    void SetUp() override { SetPseudoTerminalClockScale(0.01); }
    void TearDown() override { SetPseudoTerminalClockScale(1.0); }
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
        ASSERT_TRUE(pty.ReadBack(back));
        EXPECT_EQ(back.baudRate, c.asked.baudRate);
        EXPECT_EQ(back.stopBits, c.asked.stopBits);
        // A pseudo-terminal carries 8 data bits without parity whatever is asked.
        ASSERT_TRUE(IsPseudoTerminal(pty.DevicePath()));
        EXPECT_TRUE(back.dataBits == c.asked.dataBits || back.dataBits == 8);
        EXPECT_TRUE(back.parity == c.asked.parity || back.parity == TParity::None);
        // Low latency is a USB adapter's: a pty has none to give and opens as it is.
        EXPECT_FALSE(pty.LowLatency());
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

// The port holds to the input queue it was opened with: one read takes at most that much of what
// has arrived, the rest waits for the next.
TEST_F(SerialPortTest, AReadTakesNoMoreThanTheInputQueueHolds)
{
    for (const std::size_t queue : {std::size_t {1}, std::size_t {4}, std::size_t {4096}}) {
        SCOPED_TRACE(queue);
        TSerialPort port;
        TSerialSettings settings {19200, 8, TParity::None, 1};
        settings.queueSize = queue;
        ASSERT_EQ(port.Open(pty.DevicePath(), settings), spOpened);
        const std::string sent = "0123456789";
        ASSERT_TRUE(pty.WriteAll(sent));
        std::string got;
        char buf[64];
        while (got.size() < sent.size()) {
            const long n = port.Read(buf, sizeof buf, 1000);
            ASSERT_GT(n, 0);
            ASSERT_LE(static_cast<std::size_t>(n), queue);
            got.append(buf, static_cast<std::size_t>(n));
        }
        EXPECT_EQ(got, sent);
    }
}

TEST_F(SerialPortTest, SilentLineReturnsNothingAfterTheTimeout)
{
    TSerialPort port;
    ASSERT_EQ(port.Open(pty.DevicePath(), {}), spOpened);
    char c;
    EXPECT_EQ(port.Read(&c, 1, 1000), 0);
    EXPECT_EQ(port.Read(&c, 1, 1000), 0);
    EXPECT_EQ(PortEmptyReads(pty.DevicePath()), 2u);
    ASSERT_TRUE(pty.WriteAll("x"));
    EXPECT_EQ(port.Read(&c, 1, 1000), 1);
    EXPECT_EQ(c, 'x');
    EXPECT_EQ(PortEmptyReads(pty.DevicePath()), 2u);
}

// The far end's thread held up by the scheduler at the worst moment: the port's time-outs count
// only what the device itself owes nothing for, whenever its thread comes back.
TEST_F(SerialPortTest, AFarEndHeldUpIsNeverTakenForASilentOne)
{
    using namespace std::chrono_literals;
    const std::string device = pty.DevicePath();
    enum Kind { kLookedEarly, kHeldBack, kAnswerOnItsWay };
    struct Case {
        const char* what;
        Kind kind;
        unsigned long holdFor;   // time-outs the device holds its answer back on purpose
    } cases[] = {
        // It looked for input after the request was written but before the bytes reached it.
        {"looked too early", kLookedEarly, 0},
        // It held back for two time-outs and came back long after the second.
        {"held back", kHeldBack, 2},
        // It answered and waits again, while its answer is still on its way through the kernel.
        {"answer on its way", kAnswerOnItsWay, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TSerialPort port;
        ASSERT_EQ(port.Open(device, {}), spOpened);
        pty.SayBusy();
        const auto writesBefore = PseudoTerminalPortWrites(device);
        const unsigned long timeOutsBefore = PseudoTerminalReadTimeOuts(device);
        std::thread far([&] {
            switch (c.kind) {
            case kLookedEarly:
                for (int i = 0; i < 5000 && PseudoTerminalPortWrites(device) == writesBefore; ++i)
                    std::this_thread::sleep_for(1ms);
                SetPseudoTerminalFarEnd(device, TFarEndState::Waiting, PseudoTerminalPortWrites(device));
                std::this_thread::sleep_for(300ms);
                pty.SayBusy();
                EXPECT_EQ(pty.ReadSome(3, 2000), "req");
                break;
            case kHeldBack:
                EXPECT_EQ(pty.ReadSome(3, 2000), "req");
                HoldPseudoTerminalFarEnd(device, timeOutsBefore + c.holdFor);
                for (int i = 0; i < 5000 && PseudoTerminalReadTimeOuts(device) < timeOutsBefore + c.holdFor; ++i)
                    std::this_thread::sleep_for(1ms);
                std::this_thread::sleep_for(300ms);
                pty.SayBusy();
                break;
            case kAnswerOnItsWay:
                EXPECT_EQ(pty.ReadSome(3, 2000), "req");
                // Announced as written, handed over long after.
                AnnouncePseudoTerminalBytes(device, 3, std::chrono::steady_clock::now(), {});
                SetPseudoTerminalFarEnd(device, TFarEndState::Waiting, PseudoTerminalPortWrites(device));
                std::this_thread::sleep_for(300ms);
                EXPECT_EQ(::write(pty.MasterFd(), "ans", 3), 3);
                pty.SayHolding();
                return;
            }
            EXPECT_TRUE(pty.WriteAll("ans"));
            pty.SayHolding();
        });
        EXPECT_EQ(port.Write("req", 3, 1000), 3);
        std::string got;
        char buffer[8];
        while (got.size() < 3 && PortEmptyReads(pty.DevicePath()) <= c.holdFor + 1) {
            const long n = port.Read(buffer, sizeof buffer, 1000);
            if (n > 0)
                got.append(buffer, static_cast<std::size_t>(n));
        }
        far.join();
        EXPECT_EQ(got, "ans");
        EXPECT_EQ(PortEmptyReads(pty.DevicePath()), c.holdFor);
    }
}

// The port's own thread held up while the far end was busy answering: that stretch is not
// counted against the read, however it looked before and after.
TEST_F(SerialPortTest, AnAnswerGivenWhileThePortWasHeldUpIsNotTimedOut)
{
    using namespace std::chrono_literals;
    SetPseudoTerminalClockScale(1.0);
    TSerialPort port;
    ASSERT_EQ(port.Open(pty.DevicePath(), {}), spOpened);
    pty.SayHolding();
    // The far end answers from the port's own thread, while it waits: its answer reaches the port
    // over the line after a stall of the port longer than the whole read time-out.
    static TPtyPair* far = nullptr;
    static int turns = 0;
    far = &pty;
    turns = 0;
    auto answerWhileHeldUp = [] {
        if (turns++ == 0) {
            far->SayBusy();
            const auto now = std::chrono::steady_clock::now();
            EXPECT_TRUE(far->WriteAll("ans", 2000, now + 1300ms, 1ms));
            SetPseudoTerminalFarEnd(far->DevicePath(), TFarEndState::Waiting, PseudoTerminalPortWrites(far->DevicePath()));
            std::this_thread::sleep_for(1200ms);
        }
        return true;
    };
    std::string got;
    char buffer[8];
    while (got.size() < 3 && PortEmptyReads(pty.DevicePath()) == 0) {
        const long n = port.Read(buffer, sizeof buffer, 1000, answerWhileHeldUp);
        if (n > 0)
            got.append(buffer, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(got, "ans");
    EXPECT_EQ(PortEmptyReads(pty.DevicePath()), 0u);
}

// A driver that takes a block at once (its queue reads empty at once: a USB adapter with a large
// buffer, a network bridge) carries it no faster: a drain ends, and a read's time-out starts, no
// earlier than the block's line time. Of the clock only lower bounds are asserted.
TEST_F(SerialPortTest, WhatWasWrittenTakesItsLineTimeBeforeADrainEndsOrAReplyTimesOut)
{
    SetPseudoTerminalDriverTakesAtOnce(pty.DevicePath(), true);
    TSerialPort port;
    ASSERT_EQ(port.Open(pty.DevicePath(), {1200, 8, TParity::None, 1}), spOpened);
    const std::string block(300, 'b');
    const auto lineTime = port.CharacterTime() * static_cast<long>(block.size());
    using Clock = std::chrono::steady_clock;

    auto start = Clock::now();
    ASSERT_EQ(port.Write(block.data(), block.size(), 1000), static_cast<long>(block.size()));
    EXPECT_TRUE(port.Drain(10000));
    EXPECT_GE(Clock::now() - start, lineTime);

    start = Clock::now();
    ASSERT_EQ(port.Write(block.data(), block.size(), 1000), static_cast<long>(block.size()));
    char c;
    EXPECT_EQ(port.Read(&c, 1, 100), 0);
    EXPECT_GE(Clock::now() - start, lineTime + std::chrono::milliseconds(port.RealMilliseconds(100)));

    // What the driver drops never goes: only the transmitter's last characters are still to go,
    // well within a drain whose time-out is a third of the block's line time.
    ASSERT_EQ(port.Write(block.data(), block.size(), 1000), static_cast<long>(block.size()));
    port.Purge();
    EXPECT_TRUE(port.Drain(1000));
}

// A long write waits for room while the far end is busy with what it took. The port's own thread
// held up meanwhile (a busy machine) is no time of the line's: the write is not timed out for it,
// though the line was busy with what had just been written both when the port last looked and
// when it looked again.
TPtyPair* g_writeFarEnd = nullptr;
std::string g_writeTaken;
bool g_writeHeldUp = false;

// Called on the port's thread after a slice of its wait with no room: the far end takes what came
// (and stays busy with it); the first time, the port's thread is then held up, longer than the
// whole write time-out, line time included.
bool FarEndTakesWhatCame()
{
    char buffer[4096];
    for (long n; (n = g_writeFarEnd->Take(buffer, sizeof buffer)) > 0;)
        g_writeTaken.append(buffer, static_cast<std::size_t>(n));
    if (!std::exchange(g_writeHeldUp, true))
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
    return true;
}

TEST_F(SerialPortTest, APortHeldUpInTheMiddleOfAWriteIsNotTimedOutForIt)
{
    TSerialPort port;
    ASSERT_EQ(port.Open(pty.DevicePath(), {19200, 8, TParity::None, 1}), spOpened);
    pty.SayBusy();
    g_writeFarEnd = &pty;
    g_writeTaken.clear();
    g_writeHeldUp = false;
    // Far more than the pty holds at once, so that the write waits for room more than once.
    std::string block(65536, '\0');
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>('a' + i % 26);
    // The write time-out the link gives a block: a second and the block's line time.
    const int timeout = 1000 + static_cast<int>(11000ull * block.size() / 19200);
    EXPECT_EQ(port.Write(block.data(), block.size(), timeout, &FarEndTakesWhatCame), static_cast<long>(block.size()));
    EXPECT_TRUE(g_writeHeldUp);
    FarEndTakesWhatCame();
    EXPECT_EQ(g_writeTaken.size(), block.size());
    EXPECT_TRUE(g_writeTaken == block) << "the block came changed";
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
    ASSERT_TRUE(pty.ReadBack(back));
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
    InjectLineErrors(pty.DevicePath(), lsFrame);
    InjectLineErrors(pty.DevicePath(), lsParity);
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
                InjectBeforeWrite(pty.DevicePath(), [](void* far) { static_cast<TPtyPair*>(far)->LookForInput(); }, &pty);
            ASSERT_EQ(port.Write("REQ\r", 4, 1000), 4);
            if (!c.duringWrite)
                pty.LookForInput();
            // The far end is held up now: the reply wait stands still until its own hook ends it.
            g_turns = 0;
            const unsigned long timeOuts = PortEmptyReads(pty.DevicePath());
            char reply;
            EXPECT_EQ(port.Read(&reply, 1, 1000, &SecondTurnEndsTheWait), 0);
            ASSERT_EQ(PortEmptyReads(pty.DevicePath()), timeOuts) << "round " << round << ": the wait ran out";
            EXPECT_EQ(pty.ReadSome(4, 1000), "REQ\r");
        }
    }
}

} // namespace
