#include "platform/serial/serial_port.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include "platform/ui/window_thread.h"

extern "C" void __sanitizer_print_stack_trace() __attribute__((weak));

namespace {

// The line is never read, written, drained or waited for on the thread the windows live on: a
// window that waited for the line would take no input meanwhile. A caller that does is wrong
// wherever it runs: a checked build stops at once; a release build says so and goes on (stopping
// there would lose the user's unsaved programs for a window that only answers late).
void OffTheWindowThread(const char* what)
{
    if (!IsWindowThread())
        return;
    std::fprintf(stderr, "Varnolt: the serial line was %s on the window thread\n", what);
    if (__sanitizer_print_stack_trace)
        __sanitizer_print_stack_trace();
#ifndef NDEBUG
    std::abort();
#endif
}

} // namespace

namespace {

struct TBaudEntry {
    int baud;
    speed_t code;
};

const TBaudEntry kBaudTable[] = {
    {300, B300},     {600, B600},     {1200, B1200},   {2400, B2400},   {4800, B4800},
    {9600, B9600},   {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
};

bool BaudToCode(int baud, speed_t& code)
{
    for (const auto& e : kBaudTable) {
        if (e.baud == baud) {
            code = e.code;
            return true;
        }
    }
    return false;
}

// Unix98 pseudo-terminal slaves use majors 136..143; the master multiplexer is 5:2.
bool IsPtyDevice(int fd)
{
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    unsigned maj = major(st.st_rdev);
    return (maj >= 136 && maj <= 143) || (maj == 5 && minor(st.st_rdev) == 2);
}

using Clock = std::chrono::steady_clock;

ISerialLine& PlainLine()
{
    static ISerialLine plain;
    return plain;
}

// A line that keeps its own time keeps it to the microsecond: the default timer slack of a
// sleep (50 us) is a tenth of a character at 19200 baud.
void SleepUntilOnTheLine(Clock::time_point until)
{
    const int slack = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    std::this_thread::sleep_until(until);
    if (slack > 0)
        prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(slack), 0, 0, 0);
}

} // namespace

std::atomic<TSerialLineMaker>& SerialLineMaker()
{
    static std::atomic<TSerialLineMaker> maker {nullptr};
    return maker;
}

ISerialLine& TSerialPort::Line() const
{
    return line_ ? *line_ : PlainLine();
}

bool TSerialPort::FarEndOwesNothing(std::uint64_t* busySpells) const
{
    return Line().FarEndOwesNothing(busySpells);
}

void TSerialPort::CountReadTimeOut()
{
    Line().ReadTimedOut();
}

TSerialPort::TBudget::TBudget(const TSerialPort& port, int timeoutMs)
    : port_(port), timeout_(std::chrono::milliseconds(port.RealMilliseconds(timeoutMs))), left_(timeout_),
      last_(Clock::now()), lineBusyUntil_(port.lineFreeAt_), counting_(port.FarEndOwesNothing(&busySpells_))
{
    // Nothing can answer what is still on its way out: the time-out starts once it has left.
    if (port.lineFreeAt_ > last_)
        left_ += port.lineFreeAt_ - last_;
    hardStop_ = last_ + left_ + std::chrono::milliseconds(kLongestStretchMs);
}

Clock::duration TSerialPort::TBudget::Left()
{
    const auto now = Clock::now();
    const std::uint64_t spellsBefore = busySpells_;
    const bool counting = port_.FarEndOwesNothing(&busySpells_);
    // Only a stretch the far end owed nothing all through counts whole: not one that a busy spell
    // of its fell within while this thread was held up. Of any other, the part in which what the
    // port had written by the last look was still on the line counts, as a real line's time does;
    // what it wrote since (a write after this thread came back late) says nothing of the rest.
    if (counting && counting_ && busySpells_ == spellsBefore)
        left_ -= now - last_;
    else if (lineBusyUntil_ > last_)
        left_ -= std::min(now, lineBusyUntil_) - last_;
    counting_ = counting;
    last_ = now;
    lineBusyUntil_ = port_.lineFreeAt_;
    if (now >= hardStop_)
        left_ = Clock::duration::zero();
    return std::max(left_, Clock::duration::zero());
}

Clock::duration TSerialPort::TBudget::Used() const
{
    // Before what was written has left, the time-out has not begun.
    return std::clamp(timeout_ - left_, Clock::duration::zero(), timeout_);
}

int TSerialPort::ReadWaitedMs() const
{
    const double scale = Line().ClockScale();
    const double ms = std::chrono::duration<double, std::milli>(readWaited_).count() / (scale > 0 ? scale : 1.0);
    return static_cast<int>(std::min(ms, 2147483647.0));
}

int TSerialPort::RealMilliseconds(int ms) const
{
    if (ms <= 0)
        return 0;
    const double scale = Line().ClockScale();
    const double real = std::ceil(ms * (scale > 0 ? scale : 1.0));
    return real < 1 ? 1 : static_cast<int>(std::min(real, 2147483647.0));
}

void TSerialPort::Pause(int ms) const
{
    OffTheWindowThread("paused");
    const int real = RealMilliseconds(ms);
    if (real > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(real));
}

void TSerialPort::Sending(std::size_t count)
{
    if (count == 0)
        return;
    const auto now = Clock::now();
    lineFreeAt_ = std::max(lineFreeAt_, now) + CharacterTime() * static_cast<long>(count);
}

void TSerialPort::Dropped(std::size_t count)
{
    const auto now = Clock::now();
    if (lineFreeAt_ <= now)
        return;
    lineFreeAt_ = std::max(now, lineFreeAt_ - CharacterTime() * static_cast<long>(count));
}

TSerialPort::~TSerialPort()
{
    Close();
}

int TSerialPort::Open(const std::string& device, const TSerialSettings& settings)
{
    Close();
    int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return spCannotOpen;
    if (!isatty(fd) || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return spCannotOpen;
    }
    // Keeps other openers out where the driver honours it; root is not stopped by it, the
    // lock above is what other instances of this program respect.
    ioctl(fd, TIOCEXCL);
    fd_ = fd;
    pty_ = IsPtyDevice(fd);
    lineFreeAt_ = {};
    device_ = device;
    const TSerialLineMaker maker = SerialLineMaker();
    line_ = maker ? maker(device, fd) : nullptr;
    Line().Idle();
    if (!Apply(settings)) {
        Close();
        return spBadSettings;
    }
    // A pty has no modem-control lines; that refusal is expected there.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd_, TIOCMBIS, &lines);
    AskForLowLatency();
    Purge();
    SnapshotCounters();
    Line().Opened();
    return spOpened;
}

void TSerialPort::Close()
{
    if (fd_ < 0)
        return;
    Line().Idle();
    if (lowLatencyAsked_) {
        // The driver is left as the port was found.
        serial_struct ss {};
        if (ioctl(fd_, TIOCGSERIAL, &ss) == 0) {
            ss.flags &= ~ASYNC_LOW_LATENCY;
            ioctl(fd_, TIOCSSERIAL, &ss);
        }
        lowLatencyAsked_ = false;
    }
    ioctl(fd_, TIOCNXCL);
    flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
    pty_ = false;
    haveCounters_ = false;
}

void TSerialPort::AskForLowLatency()
{
    // A USB serial adapter holds the last bytes of a reply until its latency timer runs out
    // (16 ms on common chips), which costs an echo-per-character transfer and every monitoring
    // exchange far more than the line itself. Where the driver offers low latency it is asked
    // for; where it does not (a pty, a plain UART that has nothing to hold), nothing changes.
    serial_struct ss {};
    if (ioctl(fd_, TIOCGSERIAL, &ss) != 0 || (ss.flags & ASYNC_LOW_LATENCY) != 0)
        return;
    ss.flags |= ASYNC_LOW_LATENCY;
    if (ioctl(fd_, TIOCSSERIAL, &ss) != 0)
        return;
    serial_struct back {};
    lowLatencyAsked_ = ioctl(fd_, TIOCGSERIAL, &back) == 0 && (back.flags & ASYNC_LOW_LATENCY) != 0;
}

bool TSerialPort::Apply(const TSerialSettings& settings)
{
    if (fd_ < 0)
        return false;
    if (!ApplyTermios(settings))
        return false;
    settings_ = settings;
    return true;
}

bool TSerialPort::SetDataBits(int bits)
{
    TSerialSettings s = settings_;
    s.dataBits = bits;
    return Apply(s);
}

bool TSerialPort::ApplyTermios(const TSerialSettings& s)
{
    speed_t speed;
    if (!BaudToCode(s.baudRate, speed) || (s.dataBits != 7 && s.dataBits != 8) ||
        (s.stopBits != 1 && s.stopBits != 2))
        return false;
    termios t {};
    if (tcgetattr(fd_, &t) != 0)
        return false;
    cfmakeraw(&t);
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    t.c_cflag |= CLOCAL | CREAD | (s.dataBits == 7 ? CS7 : CS8);
    if (s.parity != TParity::None) {
        t.c_cflag |= PARENB;
        if (s.parity == TParity::Odd)
            t.c_cflag |= PARODD;
        t.c_iflag |= INPCK;
    }
    if (s.stopBits == 2)
        t.c_cflag |= CSTOPB;
    t.c_iflag &= ~(IXON | IXOFF | IXANY);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    t.c_cc[VSTART] = 0x11;
    t.c_cc[VSTOP] = 0x13;
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    if (tcsetattr(fd_, TCSANOW, &t) == 0)
        return true;
    if (!pty_ || errno != EINVAL)
        return false;
    // A pseudo-terminal keeps 8 data bits and no parity whatever is asked, and recent kernels
    // refuse a request of which nothing could be applied. What matters there is that the speed
    // and the stop bits are as asked; try once more with what a pty can carry.
    auto speedAndStopAsAsked = [&] {
        termios back {};
        if (tcgetattr(fd_, &back) != 0)
            return false;
        return cfgetospeed(&back) == speed && ((back.c_cflag & CSTOPB) != 0) == (s.stopBits == 2);
    };
    if (speedAndStopAsAsked())
        return true;
    t.c_cflag &= ~(CSIZE | PARENB | PARODD);
    t.c_cflag |= CS8;
    t.c_iflag &= ~INPCK;
    tcsetattr(fd_, TCSANOW, &t);
    return speedAndStopAsAsked();
}

long TSerialPort::Read(void* buffer, std::size_t count, int timeoutMs, TWaitHook whileWaiting)
{
    OffTheWindowThread("read");
    if (fd_ < 0)
        return -1;
    if (!Line().Reading(count))
        return -1;
    if (count == 0)
        return 0;
    TBudget budget(*this, timeoutMs);
    // Told to what waits, whatever way the read ends.
    struct TWaited {
        TSerialPort& port;
        const TBudget& budget;
        ~TWaited() { port.readWaited_ = {}; }
        void Look() { port.readWaited_ = budget.Used(); }
    } waited {*this, budget};
    const auto slice = std::chrono::milliseconds(kWhileWaitingMs);
    for (;;) {
        std::size_t take = settings_.queueSize > 0 ? std::min(count, settings_.queueSize) : count;
        bool readable = true;
        ISerialLine::TArrivals line;
        if (Line().Arrived(line, Clock::now())) {
            // What the driver has not handed over yet is not counted: wait for it below rather
            // than read it uncounted.
            readable = line.queued > 0;
            if (line.queued > 0 && line.arrived == 0) {
                // The first byte queued is still on the line.
                const auto left = budget.Left();
                if (left <= Clock::duration::zero()) {
                    CountReadTimeOut();
                    return 0;
                }
                const auto now = Clock::now();
                if (line.next <= now + std::min<Clock::duration>(left, slice)) {
                    // Slept for rather than waited for awake: a port that spins for it takes
                    // the processor from the rest of the machine, and from itself.
                    SleepUntilOnTheLine(line.next);
                    continue;
                }
                SleepUntilOnTheLine(now + std::min<Clock::duration>(left, slice));
                budget.Left();
                waited.Look();
                if (whileWaiting && !whileWaiting())
                    return 0;
                continue;
            }
            take = std::min(take, line.arrived);
        }
        ssize_t n = readable ? ::read(fd_, buffer, take) : 0;
        if (n > 0) {
            Line().Taken(static_cast<std::size_t>(n));
            return n;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return -1;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(budget.Left()).count();
        if (left <= 0) {
            CountReadTimeOut();
            return 0;
        }
        const int wait = static_cast<int>(std::min<long long>(left, kWhileWaitingMs));
        pollfd p {fd_, POLLIN, 0};
        int r = ::poll(&p, 1, wait);
        if (r < 0 && errno != EINTR)
            return -1;
        if (r > 0 && (p.revents & (POLLERR | POLLNVAL)))
            return -1;
        if (r > 0 && (p.revents & POLLHUP) && !(p.revents & POLLIN)) {
            // The far end is gone: the rest of the time-out passes as on a silent line.
            std::this_thread::sleep_for(std::chrono::milliseconds(wait));
            r = 0;
        }
        if (r == 0) {
            budget.Left();
            waited.Look();
        }
        if (r == 0 && whileWaiting && !whileWaiting())
            return 0;
    }
}

long TSerialPort::TakeAvailable(void* buffer, std::size_t count)
{
    OffTheWindowThread("read");
    if (fd_ < 0)
        return -1;
    std::size_t take = settings_.queueSize > 0 ? std::min(count, settings_.queueSize) : count;
    if (ISerialLine::TArrivals line; Line().Arrived(line, Clock::now()))
        take = std::min(take, line.arrived);
    if (take == 0)
        return 0;
    const ssize_t n = ::read(fd_, buffer, take);
    if (n > 0) {
        Line().Taken(static_cast<std::size_t>(n));
        return n;
    }
    return n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR ? -1 : 0;
}

long TSerialPort::Write(const void* bytes, std::size_t count, int timeoutMs, TWaitHook whileWaiting,
                        std::size_t* accepted)
{
    OffTheWindowThread("written");
    if (accepted)
        *accepted = 0;
    if (fd_ < 0)
        return -1;
    TBudget budget(*this, timeoutMs);
    const auto* p = static_cast<const unsigned char*>(bytes);
    std::size_t done = 0;
    while (done < count) {
        const long n = WriteOnce(p + done, count - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            if (accepted)
                *accepted = done;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return -1;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(budget.Left()).count();
        if (left <= 0)
            return -1;
        pollfd pf {fd_, POLLOUT, 0};
        int r = ::poll(&pf, 1, static_cast<int>(std::min<long long>(left, kWhileWaitingMs)));
        if (r < 0 && errno != EINTR)
            return -1;
        if (r > 0 && (pf.revents & (POLLERR | POLLNVAL)))
            return -1;
        if (r == 0 && whileWaiting && !whileWaiting())
            return -1;
    }
    return static_cast<long>(done);
}

long TSerialPort::WriteOnce(const unsigned char* bytes, std::size_t count)
{
    // The line is told first: its far end may read the bytes before write returns.
    Line().Writing(count, CharacterTime());
    const ssize_t n = ::write(fd_, bytes, count);
    Sending(static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    Line().Written(static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    return n;
}

long TSerialPort::Offer(const void* bytes, std::size_t count)
{
    OffTheWindowThread("written");
    if (fd_ < 0)
        return -1;
    const auto* p = static_cast<const unsigned char*>(bytes);
    std::size_t done = 0;
    while (done < count) {
        const long n = WriteOnce(p + done, count - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return done > 0 ? static_cast<long>(done) : -1;
        break;
    }
    return static_cast<long>(done);
}

std::chrono::nanoseconds TSerialPort::CharacterTime() const
{
    const int baud = settings_.baudRate > 0 ? settings_.baudRate : 9600;
    const double scale = Line().ClockScale();
    return std::chrono::nanoseconds(
        static_cast<long long>(11.0e9 * (scale > 0 ? scale : 1.0) / static_cast<double>(baud)));
}

bool TSerialPort::Drain(int timeoutMs, TWaitHook whileWaiting)
{
    OffTheWindowThread("drained");
    return DrainDownTo(0, timeoutMs, whileWaiting);
}

bool TSerialPort::DrainDownTo(std::size_t left, int timeoutMs, TWaitHook whileWaiting)
{
    OffTheWindowThread("drained");
    if (fd_ < 0)
        return false;
    const auto deadline = Clock::now() + std::chrono::milliseconds(RealMilliseconds(timeoutMs));
    const auto slice = std::chrono::milliseconds(kWhileWaitingMs);
    // The line carries a character a character time after the one before, whatever the driver
    // says of its queue: what `left` does not cover has not gone before then.
    auto untilGone = [&](Clock::time_point freeAt) { return freeAt - CharacterTime() * static_cast<long>(left); };
    auto waitUntil = [&](Clock::time_point until) {
        const auto end = std::min(until, deadline);
        while (Clock::now() + slice < end) {
            SleepUntilOnTheLine(Clock::now() + slice);
            if (whileWaiting && !whileWaiting())
                return false;
        }
        SleepUntilOnTheLine(end);
        return until <= deadline;
    };
    if (Clock::time_point freeAt; Line().FreeAt(freeAt)) {
        if (!waitUntil(std::max(untilGone(freeAt), untilGone(lineFreeAt_))))
            return false;
        Line().Drained(left);
        return true;
    }
    // tcdrain alone could block without end on a stalled line: watch the queue against the
    // deadline, then let tcdrain wait for the little the transmitter itself still holds.
    bool drained = false;
    for (;;) {
        int queued = 0;
        if (ioctl(fd_, TIOCOUTQ, &queued) != 0)
            break;
        if (queued <= static_cast<long>(left)) {
            drained = left > 0;
            break;
        }
        const auto now = Clock::now();
        if (now >= deadline)
            return false;
        // The time the bytes above `left` take, at least one character's, a slice at most.
        const auto wait = std::min<Clock::duration>(
            {deadline - now, slice, CharacterTime() * std::max<long>(1, queued - static_cast<long>(left))});
        std::this_thread::sleep_for(wait);
        if (wait == slice && whileWaiting && !whileWaiting())
            return false;
    }
    if (!drained && tcdrain(fd_) != 0)
        return false;
    return waitUntil(untilGone(lineFreeAt_));
}

std::size_t TSerialPort::PurgeOutput()
{
    if (fd_ < 0)
        return 0;
    if (std::size_t dropped = 0; Line().DropOutput(dropped, CharacterTime())) {
        Dropped(dropped);
        return dropped;
    }
    int queued = 0;
    if (ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued < 0)
        queued = 0;
    tcflush(fd_, TCOFLUSH);
    Dropped(static_cast<std::size_t>(queued));
    return static_cast<std::size_t>(queued);
}

void TSerialPort::Purge()
{
    if (fd_ >= 0) {
        std::size_t dropped = 0;
        const bool output = Line().DropOutput(dropped, CharacterTime());
        if (!output) {
            int queued = 0;
            if (ioctl(fd_, TIOCOUTQ, &queued) == 0 && queued > 0)
                dropped = static_cast<std::size_t>(queued);
        }
        const bool input = Line().DropInput();
        if (!output && !input)
            tcflush(fd_, TCIOFLUSH);
        else if (!output)
            tcflush(fd_, TCOFLUSH);
        else if (!input)
            tcflush(fd_, TCIFLUSH);
        Dropped(dropped);
    }
    Line().Idle();
}

void TSerialPort::PurgeInput()
{
    // What is still on the line comes in after the purge.
    if (fd_ >= 0 && !Line().DropInput())
        tcflush(fd_, TCIFLUSH);
}

bool TSerialPort::SetDtr(bool on)
{
    if (fd_ < 0)
        return false;
    int line = TIOCM_DTR;
    return ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &line) == 0;
}

void TSerialPort::SnapshotCounters()
{
    serial_icounter_struct c {};
    haveCounters_ = fd_ >= 0 && ioctl(fd_, TIOCGICOUNT, &c) == 0;
    if (haveCounters_) {
        frame_ = c.frame;
        overrun_ = c.overrun;
        parity_ = c.parity;
        brk_ = c.brk;
        bufOverrun_ = c.buf_overrun;
    }
}

unsigned TSerialPort::TakeLineErrors()
{
    unsigned bits = Line().TakeErrors();
    if (haveCounters_) {
        serial_icounter_struct c {};
        if (ioctl(fd_, TIOCGICOUNT, &c) == 0) {
            if (c.frame != frame_) bits |= lsFrame;
            if (c.overrun != overrun_) bits |= lsOverrun;
            if (c.parity != parity_) bits |= lsParity;
            if (c.brk != brk_) bits |= lsBreak;
            if (c.buf_overrun != bufOverrun_) bits |= lsRxOverflow;
            frame_ = c.frame;
            overrun_ = c.overrun;
            parity_ = c.parity;
            brk_ = c.brk;
            bufOverrun_ = c.buf_overrun;
        }
    }
    return bits;
}
