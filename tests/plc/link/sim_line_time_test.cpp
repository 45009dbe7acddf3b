// The line time the simulated PLCs emulate is what the link benchmarks measure against: a byte
// never arrives earlier than a real line at the rate would bring it, and the simulator's own
// thread, woken late after a request, adds nothing that a real line would not.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/serial/serial_port.h"
#include "sim/norvet_sim_line.h"
#include "sim/pty_pair.h"

namespace {

using SimLineClock = std::chrono::steady_clock;

constexpr int kSimLineBaud = 1200;

class SimLineTimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousScale_ = GetSerialTimeScale();
        SetSerialTimeScale(1.0);
        ASSERT_EQ(port_.Open(pty_.DevicePath(), {kSimLineBaud, 8, TParity::None, 1}), spOpened);
        line_.SetBaud(kSimLineBaud);
    }
    void TearDown() override
    {
        port_.Close();
        SetSerialTimeScale(previousScale_);
    }

    // The request of `count` bytes goes out from the port, and the simulated end reads it after
    // `readLate`; returns when it has it in (not yet when the line would have brought it).
    SimLineClock::time_point SendRequest(std::size_t count, std::chrono::milliseconds readLate = {})
    {
        const std::string request(count, 'Q');
        EXPECT_EQ(port_.Write(request.data(), request.size(), 1000), static_cast<long>(count));
        std::this_thread::sleep_for(readLate);
        std::string pending;
        while (pending.size() < count)
            if (!line_.Receive(pending, 1000))
                break;
        EXPECT_EQ(pending, request);
        return SimLineClock::now();
    }

    // Reads the reply of `count` bytes at the port.
    std::string ReadReply(std::size_t count)
    {
        std::string got;
        char buffer[64];
        while (got.size() < count) {
            const long n = port_.Read(buffer, sizeof buffer, 1000);
            if (n <= 0)
                break;
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }

    TPtyPair pty_;
    TSerialPort port_;
    TNorvetSimLine line_ {pty_};
    double previousScale_ = 1.0;
};

TEST_F(SimLineTimeTest, AReplyKeepsTheLinePaceWithoutTheSimulatorsOwnLag)
{
    const auto byte = line_.ByteTime();
    constexpr std::size_t kRequest = 4, kReply = 10;
    struct TCase {
        const char* what;
        bool promptly;
        std::chrono::milliseconds readLate;   // the simulator's thread reads the request this late
        std::chrono::milliseconds lag;        // and comes this late to its reply
    } cases[] = {
        {"an answer at once", true, {}, {}},
        {"an answer to a request read late", true, std::chrono::milliseconds(30), {}},
        {"an answer from a thread woken late", true, {}, std::chrono::milliseconds(40)},
        {"a reply held back on purpose", false, {}, std::chrono::milliseconds(40)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto requestOut = SimLineClock::now();
        const auto taken = SendRequest(kRequest, c.readLate);
        // The request is in at the far end one byte time a byte after it went out.
        const auto requestIn = requestOut + byte * static_cast<long>(kRequest);
        std::this_thread::sleep_until(std::max(taken, requestIn) + c.lag);
        const auto replyFrom = SimLineClock::now();
        ASSERT_TRUE(line_.Send(std::string(kReply, 'R'), c.promptly));
        EXPECT_EQ(ReadReply(kReply), std::string(kReply, 'R'));
        const auto replyIn = SimLineClock::now();
        // Never earlier than the line brings it...
        EXPECT_GE(replyIn - requestOut, byte * static_cast<long>(kRequest + kReply));
        if (c.promptly) {
            // ...nor later by the simulator's lag: its last byte is due when the line has
            // carried the request and the reply.
            EXPECT_LT(replyIn - requestOut, byte * static_cast<long>(kRequest + kReply) + std::chrono::milliseconds(25));
        } else {
            // A reply held back starts when it is sent.
            EXPECT_GE(replyIn - replyFrom, byte * static_cast<long>(kReply));
        }
        // The line is quiet again before the next case.
        std::this_thread::sleep_for(TNorvetSimLine::kForgivenLag + byte * 2);
    }
}

TEST_F(SimLineTimeTest, WhatASimulatorSendsUnaskedKeepsTheLinePace)
{
    SendRequest(2);
    std::this_thread::sleep_for(TNorvetSimLine::kForgivenLag * 2);
    const auto from = SimLineClock::now();
    ASSERT_TRUE(line_.Send("ABCDEF"));
    // The port takes each byte at its time: the first after one byte time, all after six.
    char first = 0;
    ASSERT_EQ(port_.Read(&first, 1, 1000), 1);
    EXPECT_EQ(first, 'A');
    EXPECT_GE(SimLineClock::now() - from, line_.ByteTime());
    EXPECT_LT(SimLineClock::now() - from, line_.ByteTime() * 3);
    EXPECT_EQ(ReadReply(5), "BCDEF");
    EXPECT_GE(SimLineClock::now() - from, line_.ByteTime() * 6);
}

TEST_F(SimLineTimeTest, BytesStillOnTheLineAreNeitherReadEarlyNorPurged)
{
    SendRequest(2);
    std::this_thread::sleep_for(TNorvetSimLine::kForgivenLag * 2);
    const auto byte = line_.ByteTime();
    const auto from = SimLineClock::now();
    ASSERT_TRUE(line_.Send("0123456789"));
    // A read whose time-out ends before the first byte is in gets nothing, and loses nothing.
    char c = 0;
    EXPECT_EQ(port_.Read(&c, 1, 1), 0);
    // Three bytes in, then the port drops what has arrived: the rest still comes, in order.
    std::this_thread::sleep_until(from + byte * 3 + byte / 2);
    port_.PurgeInput();
    const std::string rest = ReadReply(7);
    EXPECT_EQ(rest, "3456789");
    EXPECT_GE(SimLineClock::now() - from, byte * 10);
}

TEST_F(SimLineTimeTest, APieceAnnouncedButNotYetWrittenHoldsNothingBeforeIt)
{
    SendRequest(2);
    std::this_thread::sleep_for(TNorvetSimLine::kForgivenLag * 2);
    ASSERT_TRUE(line_.Send("0123456789"));
    std::this_thread::sleep_for(line_.ByteTime() * 11);
    // The far end has announced its next piece, due in five seconds, and not written it yet
    // (its thread was held up in between): the ten bytes in are still there to be read now.
    AnnouncePseudoTerminalBytes(pty_.DevicePath(), 512, SimLineClock::now() + std::chrono::seconds(5),
                                std::chrono::duration_cast<std::chrono::nanoseconds>(line_.ByteTime()));
    const auto from = SimLineClock::now();
    EXPECT_EQ(ReadReply(10), "0123456789");
    EXPECT_LT(SimLineClock::now() - from, std::chrono::milliseconds(100));
    WithdrawPseudoTerminalBytes(pty_.DevicePath(), 512);
}

} // namespace
