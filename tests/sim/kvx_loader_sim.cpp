#include "sim/kvx_loader_sim.h"

#include <termios.h>

#include "families/kvx/kvx_frame.h"

namespace {

using Clock = std::chrono::steady_clock;

// A speed no program asks for: while the line still has it, the program has not opened its port.
constexpr speed_t kIdleSpeed = B50;
constexpr int kAfterOpenMs = 50;
constexpr int kReplyMs = 10000;
const std::string kAcknowledge = std::string("c") + kKvxCr;

} // namespace

TKvxLoaderSim::TKvxLoaderSim(TPtyPair& pty) : pty_(pty), line_(pty) {}

TKvxLoaderSim::~TKvxLoaderSim()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

void TKvxLoaderSim::Begin()
{
    // An exchange still waiting for what will not come is given up.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    stop_ = false;
    termios t {};
    if (tcgetattr(pty_.MasterFd(), &t) == 0) {
        cfsetispeed(&t, kIdleSpeed);
        cfsetospeed(&t, kIdleSpeed);
        tcsetattr(pty_.MasterFd(), TCSANOW, &t);
    }
    pty_.Discard();
    pending_.clear();
    done_ = false;
    // The loader speaks first: the program's wait for it runs once it waits itself.
    pty_.SayBusy();
}

void TKvxLoaderSim::AwaitPortOpened()
{
    while (!stop_) {
        termios t {};
        if (tcgetattr(pty_.MasterFd(), &t) != 0 || cfgetospeed(&t) != kIdleSpeed)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kAfterOpenMs));
}

bool TKvxLoaderSim::Wait(int realMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(realMs);
    while (!done_ && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (done_ && thread_.joinable())
        thread_.join();
    return done_ && Failure().empty();
}

CByteArray TKvxLoaderSim::Received() const
{
    std::lock_guard lock(mutex_);
    return received_;
}

std::string TKvxLoaderSim::Failure() const
{
    std::lock_guard lock(mutex_);
    return failure_;
}

std::string TKvxLoaderSim::Echoed() const
{
    std::lock_guard lock(mutex_);
    return echoed_;
}

void TKvxLoaderSim::Fail(const std::string& why)
{
    std::lock_guard lock(mutex_);
    if (failure_.empty())
        failure_ = why;
}

bool TKvxLoaderSim::ReadCount(std::string& bytes, std::size_t count, int realMs)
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

bool TKvxLoaderSim::SendRequest(const std::string& line)
{
    for (char c : line) {
        if (!line_.Send(std::string(1, c)))
            return false;
        std::string echo;
        if (!ReadCount(echo, 1, kReplyMs))
            return false;
        std::lock_guard lock(mutex_);
        echoed_ += echo;
    }
    std::string ack;
    return ReadCount(ack, kAcknowledge.size(), kReplyMs) && ack == kAcknowledge;
}

void TKvxLoaderSim::StartAsking(unsigned count, char letter, const std::string& tail)
{
    Begin();
    thread_ = std::thread([this, count, letter, tail] {
        AwaitPortOpened();
        if (!SendRequest(letter + KvxNibbles(count, 4) + tail + kKvxCr))
            Fail("the request was not echoed and acknowledged");
        else if (std::string bytes; !ReadCount(bytes, count, kReplyMs))
            Fail("the program did not come whole");
        else {
            std::lock_guard lock(mutex_);
            received_.assign(bytes.begin(), bytes.end());
        }
        pty_.SayHolding();
        done_ = true;
    });
}

void TKvxLoaderSim::StartSending(const CByteArray& image, int stopAfter, char letter)
{
    Begin();
    thread_ = std::thread([this, image, stopAfter, letter] {
        AwaitPortOpened();
        if (!SendRequest(letter + KvxNibbles(static_cast<uint32_t>(image.size()), 4) + kKvxCr)) {
            Fail("the request was not echoed and acknowledged");
        } else {
            const std::size_t n = stopAfter < 0 ? image.size() : std::min(image.size(), static_cast<std::size_t>(stopAfter));
            line_.Send(std::string(image.begin(), image.begin() + static_cast<long>(n)));
            std::string ack;
            if (stopAfter < 0 && !(ReadCount(ack, kAcknowledge.size(), kReplyMs) && ack == kAcknowledge))
                Fail("the program was not acknowledged");
        }
        pty_.SayHolding();
        done_ = true;
    });
}
