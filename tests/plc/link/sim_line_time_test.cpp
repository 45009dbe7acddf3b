// The line time the simulated PLCs emulate is what the link benchmarks measure against: a byte
// never arrives earlier than a real line at the rate would bring it, and the simulator's own
// thread, woken late after a request, adds nothing that a real line would not. What the line
// schedules is checked against what it was asked; of the clock only that nothing comes early,
// which no busy machine can make untrue.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/serial/serial_port.h"
#include "sim/pty_line.h"
#include "sim/norvet_sim_line.h"
#include "sim/pty_pair.h"

namespace {

using SimLineClock = std::chrono::steady_clock;

constexpr int kSimLineBaud = 1200;

class SimLineTimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousScale_ = PseudoTerminalClockScale();
        SetPseudoTerminalClockScale(1.0);
        ASSERT_EQ(port_.Open(pty_.DevicePath(), {kSimLineBaud, 8, TParity::None, 1}), spOpened);
        line_.SetBaud(kSimLineBaud);
    }
    void TearDown() override
    {
        port_.Close();
        SetPseudoTerminalClockScale(previousScale_);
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
        // This end owes the port nothing until it answers.
        pty_.SayHolding();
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

    // When byte `i` of the `count` sent last arrives, by the line's schedule.
    SimLineClock::time_point Due(std::size_t i, std::size_t count) const
    {
        return line_.SentUntil() - line_.ByteTime() * static_cast<long>(count - 1 - i);
    }

    TPtyPair pty_;
    TSerialPort port_;
    TNorvetSimLine line_ {pty_};
    double previousScale_ = 1.0;
};

TEST_F(SimLineTimeTest, AReplyKeepsTheLinePaceWithoutTheSimulatorsOwnLag)
{
    // However late this thread runs, it stays within what the line forgives.
    line_.SetForgivenLag(std::chrono::seconds(30));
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
        SendRequest(kRequest, c.readLate);
        // The request is in at the far end when the port's line has carried it.
        SimLineClock::time_point requestIn;
        ASSERT_TRUE(PseudoTerminalLineFreeAt(pty_.DevicePath(), requestIn));
        EXPECT_GE(requestIn - requestOut, byte * static_cast<long>(kRequest));
        std::this_thread::sleep_until(requestIn + c.lag);
        const auto replyFrom = SimLineClock::now();
        ASSERT_TRUE(line_.Send(std::string(kReply, 'R'), c.promptly));
        if (c.promptly) {
            // The reply follows the request on the line without the simulator's lag.
            EXPECT_EQ(line_.SentUntil(), requestIn + byte * static_cast<long>(kReply));
        } else {
            // A reply held back starts when it is sent.
            EXPECT_GE(line_.SentUntil(), replyFrom + byte * static_cast<long>(kReply));
        }
        EXPECT_EQ(ReadReply(kReply), std::string(kReply, 'R'));
        // Never earlier than the line brings it.
        EXPECT_GE(SimLineClock::now(), line_.SentUntil());
        EXPECT_GE(SimLineClock::now() - requestOut, byte * static_cast<long>(kRequest + kReply));
    }
}

TEST_F(SimLineTimeTest, WhatASimulatorSendsUnaskedKeepsTheLinePace)
{
    SendRequest(2);
    std::this_thread::sleep_for(TNorvetSimLine::kForgivenLag * 2);
    const auto from = SimLineClock::now();
    const std::string sent = "ABCDEF";
    ASSERT_TRUE(line_.Send(sent));
    // Nothing sent unasked is due before it was sent; each byte comes in order, at its time
    // and never before.
    EXPECT_GE(Due(0, sent.size()), from + line_.ByteTime());
    std::string got;
    while (got.size() < sent.size()) {
        char c = 0;
        ASSERT_EQ(port_.Read(&c, 1, 1000), 1) << "after " << got;
        EXPECT_GE(SimLineClock::now(), Due(got.size(), sent.size())) << "byte " << got.size();
        got += c;
    }
    EXPECT_EQ(got, sent);
}

TEST_F(SimLineTimeTest, BytesStillOnTheLineAreNeitherReadEarlyNorPurged)
{
    SendRequest(2);
    std::this_thread::sleep_for(TNorvetSimLine::kForgivenLag * 2);
    const std::string sent = "0123456789";
    ASSERT_TRUE(line_.Send(sent));
    const auto byte = line_.ByteTime();
    auto arrivedBy = [&](SimLineClock::time_point t) {
        std::size_t n = 0;
        while (n < sent.size() && Due(n, sent.size()) <= t)
            ++n;
        return n;
    };
    // A read whose time-out ends before the first byte is in gets nothing (nor does it lose
    // anything); one that finds the first byte in gets that byte alone.
    std::string before;
    char c = 0;
    if (port_.Read(&c, 1, 1) == 1) {
        EXPECT_GE(SimLineClock::now(), Due(0, sent.size()));
        before += c;
    }
    // About three bytes in, the port drops what has arrived: what had arrived when it began is
    // gone, what was still on the line when it ended still comes, in order.
    std::this_thread::sleep_until(Due(2, sent.size()) + byte / 2);
    const auto purgeFrom = SimLineClock::now();
    port_.PurgeInput();
    const auto purgeTo = SimLineClock::now();
    // What was still on the line when the purge ended comes for sure; a thread held up past the
    // last byte before it purged may find nothing left.
    const std::size_t stillOnTheLine = sent.size() - arrivedBy(purgeTo);
    std::string rest;
    while (rest.size() < stillOnTheLine || (!rest.empty() && rest.back() != '9')) {
        char buffer[16];
        const long n = port_.Read(buffer, sizeof buffer, 1000);
        if (n <= 0) {
            // Nothing more comes only when every byte was in as the purge began (this thread
            // came to it late).
            ASSERT_GE(purgeTo, Due(sent.size() - 1, sent.size())) << "after " << before << "|" << rest;
            break;
        }
        rest.append(buffer, static_cast<std::size_t>(n));
    }
    if (!rest.empty()) {
        EXPECT_GE(SimLineClock::now(), Due(sent.size() - 1, sent.size()));
    }
    const std::size_t dropped = sent.size() - rest.size();
    EXPECT_EQ(rest, sent.substr(dropped));
    EXPECT_EQ(before, sent.substr(0, before.size()));
    EXPECT_GE(dropped, std::max(before.size(), arrivedBy(purgeFrom)));
    EXPECT_LE(dropped, arrivedBy(purgeTo));
}

TEST_F(SimLineTimeTest, APieceAnnouncedButNotYetWrittenHoldsNothingBeforeIt)
{
    SendRequest(2);
    std::this_thread::sleep_for(TNorvetSimLine::kForgivenLag * 2);
    ASSERT_TRUE(line_.Send("0123456789"));
    std::this_thread::sleep_until(line_.SentUntil());
    // The far end has announced its next piece, due in an hour, and not written it yet (its
    // thread was held up in between): the ten bytes in are still there to be read now, within
    // the read's time-out.
    AnnouncePseudoTerminalBytes(pty_.DevicePath(), 512, SimLineClock::now() + std::chrono::hours(1),
                                std::chrono::duration_cast<std::chrono::nanoseconds>(line_.ByteTime()));
    EXPECT_EQ(ReadReply(10), "0123456789");
    WithdrawPseudoTerminalBytes(pty_.DevicePath(), 512);
}

} // namespace
