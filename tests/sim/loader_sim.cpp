#include "sim/loader_sim.h"

#include "sim/pty_line.h"

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

TLoaderSim::~TLoaderSim()
{
    StopExchange();
}

void TLoaderSim::StopExchange()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

void TLoaderSim::Start(std::function<void()> exchange)
{
    StopExchange();
    stop_ = false;
    opensBefore_ = PseudoTerminalOpens(pty_.DevicePath());
    pty_.Discard();
    pending_.clear();
    done_ = false;
    // The loader speaks first: the program's wait for it runs once it waits itself.
    pty_.SayBusy();
    thread_ = std::thread([this, exchange = std::move(exchange)] {
        AwaitPortOpened();
        exchange();
        pty_.SayHolding();
        done_ = true;
    });
}

void TLoaderSim::AwaitPortOpened()
{
    // The program empties its input as it opens the port: the loader speaks once that is done,
    // however long the program's thread took to get there.
    while (!stop_ && PseudoTerminalOpens(pty_.DevicePath()) == opensBefore_)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool TLoaderSim::Wait(int realMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(realMs);
    while (!done_ && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (done_ && thread_.joinable())
        thread_.join();
    return done_ && Failure().empty();
}

CByteArray TLoaderSim::Received() const
{
    std::lock_guard lock(mutex_);
    return received_;
}

std::string TLoaderSim::Failure() const
{
    std::lock_guard lock(mutex_);
    return failure_;
}

void TLoaderSim::Fail(const std::string& why)
{
    std::lock_guard lock(mutex_);
    if (failure_.empty())
        failure_ = why;
}

void TLoaderSim::Keep(const CByteArray& received)
{
    std::lock_guard lock(mutex_);
    received_ = received;
}

bool TLoaderSim::ReadCount(std::string& bytes, std::size_t count, int realMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(realMs);
    while (pending_.size() < count) {
        if (stop_ || Clock::now() > deadline)
            return false;
        line_.Receive(pending_, 5);
    }
    bytes = pending_.substr(0, count);
    pending_.erase(0, count);
    return true;
}
