#include "sim/norvet_loader_sim.h"

#include <termios.h>

#include "families/norvet/norvet_frame.h"
#include "platform/serial/serial_port.h"

namespace {

using Clock = std::chrono::steady_clock;

// A speed no program asks for: while the line still has it, the program has not opened its port.
constexpr speed_t kIdleSpeed = B50;
// The program empties its input when it opens the port; the loader speaks a little after that.
constexpr int kAfterOpenMs = 50;
constexpr int kReplyMs = 10000;

const std::string kAnyDevice = "FF";

} // namespace

TNorvetLoaderSim::TNorvetLoaderSim(TPtyPair& pty) : pty_(pty), line_(pty) {}

TNorvetLoaderSim::~TNorvetLoaderSim()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

void TNorvetLoaderSim::Begin()
{
    if (thread_.joinable())
        thread_.join();
    // Mark the line so that the program's opening (which applies its own settings) shows.
    termios t {};
    if (tcgetattr(pty_.MasterFd(), &t) == 0) {
        cfsetispeed(&t, kIdleSpeed);
        cfsetospeed(&t, kIdleSpeed);
        tcsetattr(pty_.MasterFd(), TCSANOW, &t);
    }
    pty_.Discard();
    done_ = false;
    // The loader speaks first: the program's wait for it runs once it waits itself.
    pty_.SayBusy();
}

void TNorvetLoaderSim::StartSending(const CByteArray& image, unsigned char lead)
{
    Begin();
    thread_ = std::thread([this, image, lead] {
        RunSending(image, lead);
        pty_.SayHolding();
        done_ = true;
    });
}

void TNorvetLoaderSim::StartReceiving()
{
    Begin();
    thread_ = std::thread([this] {
        RunReceiving();
        pty_.SayHolding();
        done_ = true;
    });
}

bool TNorvetLoaderSim::Wait(int realMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(realMs);
    while (!done_ && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (done_ && thread_.joinable())
        thread_.join();
    return done_ && Failure().empty();
}

CByteArray TNorvetLoaderSim::Received() const
{
    std::lock_guard lock(mutex_);
    return received_;
}

std::string TNorvetLoaderSim::Failure() const
{
    std::lock_guard lock(mutex_);
    return failure_;
}

void TNorvetLoaderSim::Fail(const std::string& why)
{
    std::lock_guard lock(mutex_);
    if (failure_.empty())
        failure_ = why;
}

void TNorvetLoaderSim::AwaitPortOpened()
{
    while (!stop_) {
        termios t {};
        if (tcgetattr(pty_.MasterFd(), &t) != 0 || cfgetospeed(&t) != kIdleSpeed)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kAfterOpenMs));
}

bool TNorvetLoaderSim::SendFrame(const std::string& frame)
{
    int lateMs = 0;
    const std::string out = faults_.Apply(frame, lateMs);
    if (out.empty())
        return true;   // the loader stays silent
    if (lateMs > 0)
        pty_.Hold(lateMs, stop_);
    return line_.Send(out, lateMs == 0);
}

bool TNorvetLoaderSim::ReadLine(std::string& line, int realMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(realMs);
    for (;;) {
        const auto cr = pending_.find(static_cast<char>(kNorvetCr));
        if (cr != std::string::npos) {
            line = pending_.substr(0, cr + 1);
            pending_.erase(0, cr + 1);
            log_.Received(line);
            return true;
        }
        if (stop_ || Clock::now() > deadline)
            return false;
        line_.Receive(pending_, 5);
    }
}

bool TNorvetLoaderSim::ReadCount(std::string& bytes, std::size_t count, int realMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(realMs);
    while (pending_.size() < count) {
        if (stop_ || Clock::now() > deadline)
            return false;
        line_.Receive(pending_, 5);
    }
    bytes = pending_.substr(0, count);
    pending_.erase(0, count);
    log_.Received(bytes);
    return true;
}

void TNorvetLoaderSim::RunSending(CByteArray image, unsigned char lead)
{
    const TNorvetImageSize* size = image.size() > 3 ? NorvetImageSizeFromCode(image[3]) : nullptr;
    AwaitPortOpened();
    if (!SendFrame(NorvetFrame(kNorvetEnq, kAnyDevice, std::string("1Wp") + (size ? size->sizeField : "01FA"))))
        return Fail("the request could not be sent");
    std::string reply;
    if (!ReadLine(reply, kReplyMs))
        return Fail("no answer to the download request");
    if (reply.size() != 7 || static_cast<unsigned char>(reply[0]) != kNorvetAck || reply[3] != '0')
        return Fail("the download request was refused");
    if (!SendFrame(NorvetFrame(lead, kAnyDevice, "0" + std::string(image.begin(), image.end()))))
        return Fail("the block could not be sent");
    if (!ReadLine(reply, kReplyMs))
        return Fail("no answer to the block");
}

void TNorvetLoaderSim::RunReceiving()
{
    AwaitPortOpened();
    if (!SendFrame(NorvetFrame(kNorvetEnq, kAnyDevice, std::string("0Rp") + kNorvetAnySizeField)))
        return Fail("the request could not be sent");
    std::string reply;
    if (!ReadLine(reply, kReplyMs))
        return Fail("no answer to the upload request");
    const auto* bytes = reinterpret_cast<const unsigned char*>(reply.data());
    const TNorvetImageSize* size = reply.size() == 11 ? NorvetImageSizeFromFieldChar(bytes[5]) : nullptr;
    if (!size || bytes[0] != kNorvetAck || bytes[3] != '1' ||
        NorvetCheckFrame(bytes, reply.size()) != TNorvetFrameCheck::Ok)
        return Fail("the answer to the upload request is not valid");
    if (!SendFrame(NorvetFrame(kNorvetEnq, kAnyDevice, "0R")))
        return Fail("the block request could not be sent");
    std::string block;
    const auto length = static_cast<std::size_t>(size->imageSize) + 7;
    if (!ReadCount(block, length, kReplyMs))
        return Fail("the block did not come whole");
    const auto* b = reinterpret_cast<const unsigned char*>(block.data());
    if (b[0] != kNorvetAck || b[3] != '0' || NorvetCheckFrame(b, block.size()) != TNorvetFrameCheck::Ok)
        return Fail("the block is not valid");
    std::lock_guard lock(mutex_);
    received_.assign(b + 4, b + length - 3);
}
