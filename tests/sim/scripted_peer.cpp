/*
 * Plays the far end of a pty on a thread of its own. The builder calls append steps to steps_,
 * Start launches the thread, and Run walks the steps in order, matching them against pending_,
 * which ReadInto fills. Neither steps_ nor pending_ is locked, so the script has to be complete
 * before Start. The test's thread sees the run only through the atomics stop_ and done_ and
 * through received_ and failure_, which mutex_ guards.
 */
#include "sim/scripted_peer.h"

#include <cerrno>
#include <chrono>

#include <algorithm>
#include <vector>

#include <poll.h>
#include <unistd.h>

#include "sim/pty_line.h"

TScriptedPeer::TScriptedPeer(TPtyPair& pty) : pty_(pty) {}

TScriptedPeer::~TScriptedPeer()
{
    Stop();
}

TScriptedPeer& TScriptedPeer::Expect(std::string bytes)
{
    TStep s;
    s.kind = TStep::kExpect;
    s.bytes = std::move(bytes);
    steps_.push_back(std::move(s));
    return *this;
}

TScriptedPeer& TScriptedPeer::ExpectFrame(char terminator)
{
    TStep s;
    s.kind = TStep::kFrame;
    s.terminator = terminator;
    steps_.push_back(std::move(s));
    return *this;
}

TScriptedPeer& TScriptedPeer::Send(std::string bytes)
{
    TStep s;
    s.kind = TStep::kSend;
    s.bytes = std::move(bytes);
    steps_.push_back(std::move(s));
    return *this;
}

TScriptedPeer& TScriptedPeer::HoldUntil(std::function<bool()> event)
{
    TStep s;
    s.kind = TStep::kHold;
    s.until = std::move(event);
    steps_.push_back(std::move(s));
    return *this;
}

TScriptedPeer& TScriptedPeer::Serve(TFrameHandler handler, char terminator)
{
    // Answers every whole frame in one pass and joins the replies into one send. With "A\rB\rC"
    // pending and '\r' as terminator the handler runs for "A\r" and "B\r", while "C" stays for a
    // later call.
    return ServeRaw([this, handler = std::move(handler), terminator](std::string& pending) {
        std::string reply;
        for (auto pos = pending.find(terminator); pos != std::string::npos; pos = pending.find(terminator)) {
            std::string frame = pending.substr(0, pos + 1);
            pending.erase(0, pos + 1);
            Record(frame);
            reply += handler(frame);
        }
        return reply;
    });
}

TScriptedPeer& TScriptedPeer::ServeRaw(TRawHandler handler)
{
    TStep s;
    s.kind = TStep::kServe;
    s.raw = std::move(handler);
    steps_.push_back(std::move(s));
    return *this;
}

void TScriptedPeer::Start()
{
    // Said before the thread exists: said afterwards, it could overwrite the SayHolding with which
    // a short script has already ended.
    pty_.SayBusy();
    thread_ = std::thread([this] { Run(); });
}

bool TScriptedPeer::WaitDone(int realMs)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
    while (!done_ && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return done_ && Failure().empty();
}

void TScriptedPeer::Stop()
{
    // Set before the join, since a Serve loop ends only when ReadInto sees this flag. The joinable
    // test lets Stop run twice or without a Start.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

std::vector<std::string> TScriptedPeer::Received() const
{
    std::lock_guard lock(mutex_);
    return received_;
}

std::string TScriptedPeer::Failure() const
{
    std::lock_guard lock(mutex_);
    return failure_;
}

void TScriptedPeer::Fail(const std::string& why)
{
    std::lock_guard lock(mutex_);
    if (failure_.empty())
        failure_ = why;
}

void TScriptedPeer::Record(const std::string& chunk)
{
    std::lock_guard lock(mutex_);
    received_.push_back(chunk);
}

bool TScriptedPeer::ReadInto(int realMs)
{
    if (stop_)
        return false;
    if (pty_.AwaitInput(realMs)) {
        char buf[4096];
        // Read before Take, so that it gives the position of the chunk's first byte: at offset 100
        // with 8 bytes taken, the arrivals looked up are those from 100 on.
        const std::uint64_t offset = PseudoTerminalBytesTaken(pty_.DevicePath());
        const long n = pty_.Take(buf, sizeof buf);
        if (n > 0) {
            pending_.append(buf, static_cast<std::size_t>(n));
            std::vector<TPortByteArrival> arrivals;
            PseudoTerminalPortBytes(pty_.DevicePath(), offset, static_cast<std::size_t>(n), arrivals);
            if (!arrivals.empty())
                lastArrival_ = std::max(lastArrival_, arrivals.back().at);
        }
    }
    // A read that timed out also returns true, so callers loop until their bytes are there or Stop
    // is called.
    return !stop_;
}

void TScriptedPeer::Run()
{
    RunSteps();
    // A peer whose script has ended owes nothing.
    pty_.SayHolding();
}

void TScriptedPeer::RunSteps()
{
    for (auto& step : steps_) {
        switch (step.kind) {
        case TStep::kExpect:
            while (pending_.size() < step.bytes.size())
                if (!ReadInto(10)) {
                    Fail("stopped while expecting " + std::to_string(step.bytes.size()) + " bytes");
                    return;
                }
            // Recorded before the comparison, so that Received also shows a chunk that did not
            // match.
            Record(pending_.substr(0, step.bytes.size()));
            if (pending_.compare(0, step.bytes.size(), step.bytes) != 0) {
                Fail("unexpected bytes: got \"" + pending_.substr(0, step.bytes.size()) + "\"");
                done_ = true;
                return;
            }
            pending_.erase(0, step.bytes.size());
            break;
        case TStep::kFrame: {
            std::size_t pos;
            while ((pos = pending_.find(step.terminator)) == std::string::npos)
                if (!ReadInto(10)) {
                    Fail("stopped while expecting a frame");
                    return;
                }
            Record(pending_.substr(0, pos + 1));
            pending_.erase(0, pos + 1);
            break;
        }
        case TStep::kSend:
            if (!pty_.WriteAll(step.bytes))
                Fail("could not send");
            break;
        case TStep::kHold: {
            pty_.SayHolding();
            const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            while (!stop_ && !step.until() && std::chrono::steady_clock::now() < bound)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            pty_.SayBusy();
            if (stop_)
                return;
            // The loop also ends at the one-minute bound, so the event is asked once more to tell
            // the two apart.
            if (!step.until()) {
                Fail("the event held for never came");
                return;
            }
            break;
        }
        case TStep::kServe:
            // A Serve has no end of its own, so the script counts as done once it begins;
            // otherwise WaitDone would time out.
            done_ = true;
            for (;;) {
                // Looks at pending_ before reading, so bytes left over by an earlier step are
                // answered at once. A partial frame is handed over again after each read, even one
                // that timed out.
                if (!pending_.empty()) {
                    std::string reply = step.raw(pending_);
                    // A peer with no line time of its own still answers nothing before the
                    // port's line has brought it what it answers.
                    const auto at = std::max(std::chrono::steady_clock::now(), lastArrival_) +
                                    std::chrono::nanoseconds(reply.size());
                    if (!reply.empty() && !pty_.WriteAll(reply, 2000, at, std::chrono::nanoseconds(1)))
                        Fail("could not send a reply");
                }
                if (!ReadInto(10))
                    return;
            }
        }
    }
    done_ = true;
}
