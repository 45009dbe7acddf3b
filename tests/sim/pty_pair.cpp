#include "sim/pty_pair.h"

#include <cerrno>
#include <chrono>
#include <stdexcept>

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "platform/serial/serial_port.h"
#include "sim/pty_line.h"
#include "plc/link/serial_io.h"

TPtyPair::TPtyPair()
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
        throw std::runtime_error("no pseudo-terminal available");
    char name[128];
    if (ptsname_r(master_, name, sizeof name) != 0)
        throw std::runtime_error("ptsname failed");
    slavePath_ = name;
    UsePseudoTerminalLines();
    // A pty of an earlier pair may have had this name.
    ClearPseudoTerminalArrival(slavePath_);
    slaveKeepAlive_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slaveKeepAlive_ < 0)
        throw std::runtime_error("cannot open pty slave");
    // Raw from the start so that nothing is echoed or translated before the port is opened.
    termios t {};
    tcgetattr(slaveKeepAlive_, &t);
    cfmakeraw(&t);
    tcsetattr(slaveKeepAlive_, TCSANOW, &t);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

TPtyPair::~TPtyPair()
{
    ClearPseudoTerminalArrival(slavePath_);
    if (slaveKeepAlive_ >= 0)
        ::close(slaveKeepAlive_);
    if (master_ >= 0)
        ::close(master_);
}

bool TPtyPair::ReadBack(TSerialSettings& out) const
{
    termios t {};
    if (slaveKeepAlive_ < 0 || tcgetattr(slaveKeepAlive_, &t) != 0)
        return false;
    static const struct {
        int baud;
        speed_t code;
    } bauds[] = {
        {300, B300},     {600, B600},     {1200, B1200},   {2400, B2400},   {4800, B4800},
        {9600, B9600},   {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
    };
    out.baudRate = 0;
    for (const auto& b : bauds)
        if (b.code == cfgetospeed(&t))
            out.baudRate = b.baud;
    out.dataBits = (t.c_cflag & CSIZE) == CS7 ? 7 : (t.c_cflag & CSIZE) == CS8 ? 8 : 0;
    out.parity = !(t.c_cflag & PARENB) ? TParity::None : (t.c_cflag & PARODD) ? TParity::Odd : TParity::Even;
    out.stopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
    return true;
}

bool TPtyPair::LowLatency() const
{
    serial_struct ss {};
    return slaveKeepAlive_ >= 0 && ioctl(slaveKeepAlive_, TIOCGSERIAL, &ss) == 0 && (ss.flags & ASYNC_LOW_LATENCY) != 0;
}

bool TPtyPair::WriteAll(const std::string& bytes, int timeoutMs)
{
    return WriteAll(bytes, timeoutMs, {}, {});
}

bool TPtyPair::WriteAll(const std::string& bytes, int timeoutMs, std::chrono::steady_clock::time_point lastByteAt,
                        std::chrono::nanoseconds byteTime)
{
    std::lock_guard lock(writing_);
    AnnouncePseudoTerminalBytes(slavePath_, bytes.size(), lastByteAt, byteTime);
    std::size_t done = 0;
    const bool all = WriteRaw(bytes, timeoutMs, done);
    if (done < bytes.size())
        WithdrawPseudoTerminalBytes(slavePath_, bytes.size() - done);
    return all;
}

bool TPtyPair::WritePieces(const std::vector<TPiece>& pieces, int timeoutMs)
{
    std::lock_guard lock(writing_);
    std::string bytes;
    for (const TPiece& piece : pieces) {
        AnnouncePseudoTerminalBytes(slavePath_, piece.bytes.size(), piece.lastByteAt, piece.byteTime);
        bytes += piece.bytes;
    }
    std::size_t done = 0;
    const bool all = WriteRaw(bytes, timeoutMs, done);
    if (done < bytes.size())
        WithdrawPseudoTerminalBytes(slavePath_, bytes.size() - done);
    return all;
}

bool TPtyPair::WriteRaw(const std::string& bytes, int timeoutMs, std::size_t& done)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            // The time-out is for a port that takes nothing: one that reads on, however slowly
            // its thread is let run on a busy machine, gets the rest.
            deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return false;
        pollfd p {master_, POLLOUT, 0};
        ::poll(&p, 1, static_cast<int>(left));
    }
    return true;
}

std::string TPtyPair::ReadSome(std::size_t count, int timeoutMs)
{
    std::string out;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char buf[4096];
    while (out.size() < count) {
        const long n = Take(buf, std::min(sizeof buf, count - out.size()));
        if (n > 0) {
            out.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            break;
        pollfd p {master_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0)
            break;
        if (!(p.revents & POLLIN))
            break;
    }
    return out;
}

void TPtyPair::Discard()
{
    char buf[4096];
    while (Take(buf, sizeof buf) > 0) {
    }
}

long TPtyPair::Take(char* buffer, std::size_t size)
{
    const ssize_t n = ::read(master_, buffer, size);
    if (n > 0)
        CountPseudoTerminalBytesTaken(slavePath_, static_cast<std::size_t>(n));
    return n;
}

void TPtyPair::SayBusy()
{
    SetPseudoTerminalFarEnd(slavePath_, TFarEndState::Busy);
}

void TPtyPair::SayHolding()
{
    SetPseudoTerminalFarEnd(slavePath_, TFarEndState::Holding);
}

bool TPtyPair::LookForInput()
{
    // The port counts a write's bytes before they go, owed until taken here: a write counted
    // after the count taken here refuses the wait. What was written before it is seen by a poll,
    // which hands on what still waits in the tty layer's buffer for the kernel's worker; FIONREAD
    // alone misses that, and this end would say it waits while a request is on its way.
    const std::uint64_t writes = PseudoTerminalPortWrites(slavePath_);
    pollfd look {master_, POLLIN, 0};
    if (::poll(&look, 1, 0) != 0 || !SetPseudoTerminalFarEnd(slavePath_, TFarEndState::Waiting, writes)) {
        SayBusy();
        return true;
    }
    return false;
}

bool TPtyPair::AwaitInput(int realMs)
{
    LookForInput();
    pollfd p {master_, POLLIN, 0};
    const bool in = ::poll(&p, 1, realMs) > 0 && (p.revents & POLLIN);
    if (in)
        SayBusy();
    return in;
}

void TPtyPair::Hold(int lateMs, const std::atomic<bool>& stop)
{
    const unsigned long until = PseudoTerminalReadTimeOuts(slavePath_) +
                                static_cast<unsigned long>(lateMs / kPortReadTimeoutMs);
    // The port's clock runs up to the last whole time-out and stands still there until this
    // thread comes back, whenever the machine lets it.
    HoldPseudoTerminalFarEnd(slavePath_, until);
    while (!stop && PseudoTerminalReadTimeOuts(slavePath_) < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!stop && lateMs % kPortReadTimeoutMs > 0) {
        // The rest runs from here, within the next time-out at most.
        HoldPseudoTerminalFarEnd(slavePath_, until + 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(PseudoTerminalMilliseconds(lateMs % kPortReadTimeoutMs)));
    }
    SayBusy();
}

bool TPtyPair::AwaitFarEndReadAll() const
{
    const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!PseudoTerminalFarEndReadAll(slavePath_)) {
        if (std::chrono::steady_clock::now() >= bound)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
