#include "platform/serial/serial_port.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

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

namespace {

std::atomic<double> g_timeScale{1.0};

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

int CodeToBaud(speed_t code)
{
    for (const auto& e : kBaudTable)
        if (e.code == code)
            return e.baud;
    return 0;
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

// A run of bytes on one side of a pty, counted from the first byte that side ever wrote, with the
// time its last byte arrives over the emulated line, each one byte time after the one before.
struct TPtyPiece {
    std::uint64_t begin = 0, end = 0;
    Clock::time_point last {};
    std::chrono::nanoseconds byteTime {};
};

// What each pty written by a port carries from the port to its far end, by device name: when
// the emulated line is free; how often the port let it run empty in the middle of a stream (see
// PseudoTerminalStreamPauses); the port's writes piece by piece, the bytes the far end has taken
// and the stretches the port withdrew (a purge of what had not gone yet).
struct TPtyLine {
    Clock::time_point freeAt {};
    unsigned long streamPauses = 0;
    std::uint64_t written = 0, taken = 0;
    std::deque<TPtyPiece> pieces;
    std::deque<std::pair<std::uint64_t, std::uint64_t>> withdrawn;
};
std::mutex g_ptyLinesMutex;
std::map<std::string, TPtyLine>& PtyLines()
{
    static std::map<std::string, TPtyLine> lines;
    return lines;
}

// What the far end of each pty has written, piece by piece, each piece with the time its last
// byte arrives over the emulated line, and how many of those bytes the port has taken since.
// Counting bytes (not looking at what is queued now) keeps a piece announced but not yet handed
// over by the driver from being taken for the bytes before it.
struct TPtyAccount {
    std::uint64_t written = 0, consumed = 0;
    std::deque<TPtyPiece> pieces;
};
std::map<std::string, TPtyAccount>& PtyAccounts()
{
    static std::map<std::string, TPtyAccount> accounts;
    return accounts;
}
constexpr std::size_t kMostPiecesKept = 4096;

// What the far end of each pty says of itself, and what the port did that it must answer.
struct TFarEnd {
    bool says = false;
    TFarEndState state = TFarEndState::Busy;
    std::uint64_t portWrites = 0;
    std::uint64_t writesAtWait = 0;
    unsigned long readTimeOuts = 0;
    std::uint64_t unread = 0;        // bytes the port wrote that the far end has not taken
    std::uint64_t busySpells = 0;    // how often it has turned busy
    unsigned long holdUntil = 0;     // a hold ends at this count of read time-outs (0: never)
    unsigned long opens = 0;
};
std::map<std::string, TFarEnd>& FarEnds()
{
    static std::map<std::string, TFarEnd> ends;
    return ends;
}

// The emulated line keeps its time to the microsecond: the default timer slack of a sleep
// (50 us) is a tenth of a character at 19200 baud.
void SleepUntilOnTheLine(Clock::time_point until)
{
    const int slack = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    std::this_thread::sleep_until(until);
    if (slack > 0)
        prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(slack), 0, 0, 0);
}

// A byte of a pty's far end is taken at its time on the emulated line, slept for rather than
// waited for awake: a port that spins for it takes the processor from the rest of the machine,
// and from itself when the machine is busy.
void AwaitArrival(Clock::time_point at)
{
    SleepUntilOnTheLine(at);
}

} // namespace

void AnnouncePseudoTerminalBytes(const std::string& device, std::size_t count,
                                 std::chrono::steady_clock::time_point lastByteAt, std::chrono::nanoseconds byteTime)
{
    if (count == 0)
        return;
    std::lock_guard lock(g_ptyLinesMutex);
    TPtyAccount& account = PtyAccounts()[device];
    TPtyPiece piece {account.written, account.written + count, lastByteAt, byteTime};
    account.written = piece.end;
    account.pieces.push_back(piece);
    if (account.pieces.size() > kMostPiecesKept)
        account.pieces.pop_front();
}

void WithdrawPseudoTerminalBytes(const std::string& device, std::size_t count)
{
    std::lock_guard lock(g_ptyLinesMutex);
    const auto it = PtyAccounts().find(device);
    if (it == PtyAccounts().end())
        return;
    TPtyAccount& account = it->second;
    while (count > 0 && !account.pieces.empty()) {
        TPtyPiece& back = account.pieces.back();
        const std::uint64_t take = std::min<std::uint64_t>(count, back.end - back.begin);
        back.end -= take;
        account.written -= take;
        count -= static_cast<std::size_t>(take);
        if (back.end == back.begin)
            account.pieces.pop_back();
    }
}

void ClearPseudoTerminalArrival(const std::string& device)
{
    std::lock_guard lock(g_ptyLinesMutex);
    PtyAccounts().erase(device);
    FarEnds().erase(device);
    PtyLines().erase(device);
}

std::uint64_t PseudoTerminalPortWrites(const std::string& device)
{
    std::lock_guard lock(g_ptyLinesMutex);
    return FarEnds()[device].portWrites;
}

bool SetPseudoTerminalFarEnd(const std::string& device, TFarEndState state, std::uint64_t writesSeen)
{
    std::lock_guard lock(g_ptyLinesMutex);
    TFarEnd& end = FarEnds()[device];
    end.says = true;
    if (state == TFarEndState::Waiting) {
        if (end.portWrites != writesSeen)
            return false;
        end.writesAtWait = writesSeen;
    }
    if (state == TFarEndState::Busy && end.state != TFarEndState::Busy)
        ++end.busySpells;
    end.state = state;
    end.holdUntil = 0;
    return true;
}

void HoldPseudoTerminalFarEnd(const std::string& device, unsigned long untilReadTimeOuts)
{
    std::lock_guard lock(g_ptyLinesMutex);
    TFarEnd& end = FarEnds()[device];
    end.says = true;
    end.state = TFarEndState::Holding;
    end.holdUntil = untilReadTimeOuts;
}

void CountPseudoTerminalBytesTaken(const std::string& device, std::size_t count)
{
    std::lock_guard lock(g_ptyLinesMutex);
    PtyLines()[device].taken += count;
    TFarEnd& end = FarEnds()[device];
    // What the far end still had of a write the port purged since is no debt of the port's.
    end.unread -= std::min<std::uint64_t>(end.unread, count);
}

std::uint64_t PseudoTerminalBytesTaken(const std::string& device)
{
    std::lock_guard lock(g_ptyLinesMutex);
    return PtyLines()[device].taken;
}

void PseudoTerminalPortBytes(const std::string& device, std::uint64_t offset, std::size_t count,
                             std::vector<TPortByteArrival>& out)
{
    const auto now = Clock::now();
    out.assign(count, TPortByteArrival {now, now, false});
    std::lock_guard lock(g_ptyLinesMutex);
    TPtyLine& line = PtyLines()[device];
    while (!line.pieces.empty() && line.pieces.front().end <= offset)
        line.pieces.pop_front();
    while (!line.withdrawn.empty() && line.withdrawn.front().second <= offset)
        line.withdrawn.pop_front();
    // Pieces and withdrawn stretches lie in the order of their bytes.
    auto piece = line.pieces.begin();
    auto gone = line.withdrawn.begin();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t at = offset + i;
        while (piece != line.pieces.end() && piece->end <= at)
            ++piece;
        if (piece != line.pieces.end() && at >= piece->begin) {
            out[i].at = piece->last - piece->byteTime * static_cast<long>(piece->end - 1 - at);
            out[i].kept = out[i].at - piece->byteTime * static_cast<long>(kPseudoTerminalTransmitterCharacters);
        }
        while (gone != line.withdrawn.end() && gone->second <= at)
            ++gone;
        out[i].withdrawn = gone != line.withdrawn.end() && at >= gone->first;
    }
}

unsigned long PseudoTerminalReadTimeOuts(const std::string& device)
{
    std::lock_guard lock(g_ptyLinesMutex);
    const auto it = FarEnds().find(device);
    return it == FarEnds().end() ? 0 : it->second.readTimeOuts;
}

unsigned long PseudoTerminalOpens(const std::string& device)
{
    std::lock_guard lock(g_ptyLinesMutex);
    const auto it = FarEnds().find(device);
    return it == FarEnds().end() ? 0 : it->second.opens;
}

bool TSerialPort::FarEndOwesNothing(std::uint64_t* busySpells) const
{
    if (!pty_)
        return true;
    std::lock_guard lock(g_ptyLinesMutex);
    const auto it = FarEnds().find(device_);
    if (it == FarEnds().end() || !it->second.says)
        return true;
    const TFarEnd& end = it->second;
    if (busySpells)
        *busySpells = end.busySpells;
    // What the far end wrote is on its way until the driver shows it queued here: the kernel
    // hands it over in a worker of its own.
    const auto account = PtyAccounts().find(device_);
    int queued = 0;
    if (account != PtyAccounts().end() && fd_ >= 0 && ioctl(fd_, FIONREAD, &queued) == 0 && queued >= 0 &&
        account->second.written > account->second.consumed + static_cast<std::uint64_t>(queued))
        return false;
    if (end.state == TFarEndState::Holding)
        return end.holdUntil == 0 || end.readTimeOuts < end.holdUntil;
    return end.state == TFarEndState::Waiting && end.portWrites == end.writesAtWait && end.unread == 0;
}

void TSerialPort::CountWriteToFarEnd(std::size_t count)
{
    if (!pty_)
        return;
    std::lock_guard lock(g_ptyLinesMutex);
    TFarEnd& end = FarEnds()[device_];
    ++end.portWrites;
    end.unread += count;
}

void TSerialPort::WithdrawWriteToFarEnd(std::size_t count)
{
    if (!pty_ || count == 0)
        return;
    std::lock_guard lock(g_ptyLinesMutex);
    TFarEnd& end = FarEnds()[device_];
    end.unread -= std::min<std::uint64_t>(end.unread, count);
}

void TSerialPort::CountReadTimeOut()
{
    ++emptyReads_;
    if (!pty_)
        return;
    std::lock_guard lock(g_ptyLinesMutex);
    ++FarEnds()[device_].readTimeOuts;
}

TSerialPort::TBudget::TBudget(const TSerialPort& port, int timeoutMs)
    : port_(port), left_(std::chrono::milliseconds(ScaledMilliseconds(timeoutMs))), last_(Clock::now()),
      hardStop_(last_ + left_ + std::chrono::milliseconds(kLongestStretchMs)),
      counting_(port.FarEndOwesNothing(&busySpells_))
{
}

Clock::duration TSerialPort::TBudget::Left()
{
    const auto now = Clock::now();
    const std::uint64_t spellsBefore = busySpells_;
    const bool counting = port_.FarEndOwesNothing(&busySpells_);
    // Only a stretch the far end owed nothing all through counts: not one that a busy spell of
    // its fell within while this thread was held up.
    if (counting && counting_ && busySpells_ == spellsBefore)
        left_ -= now - last_;
    counting_ = counting;
    last_ = now;
    if (now >= hardStop_)
        left_ = Clock::duration::zero();
    return std::max(left_, Clock::duration::zero());
}

bool TSerialPort::ArrivedOnPseudoTerminal(TArrivals& out) const
{
    return ArrivedOnPseudoTerminal(out, Clock::now());
}

bool TSerialPort::ArrivedOnPseudoTerminal(TArrivals& out, Clock::time_point now) const
{
    if (!pty_ || fd_ < 0)
        return false;
    // What the far end wrote may still wait in the tty layer's buffer for the kernel's worker to
    // hand it on; FIONREAD does not see it there, a poll hands it on first.
    pollfd look {fd_, POLLIN, 0};
    ::poll(&look, 1, 0);
    std::lock_guard lock(g_ptyLinesMutex);
    const auto it = PtyAccounts().find(device_);
    if (it == PtyAccounts().end())
        return false;
    const TPtyAccount& account = it->second;
    int queued = 0;
    if (ioctl(fd_, FIONREAD, &queued) != 0 || queued < 0)
        return false;
    const std::uint64_t queuedEnd = account.consumed + static_cast<std::uint64_t>(queued);
    // The bytes queued are those from `consumed` on; each arrives one byte time after the one
    // before it in its piece. The first still on the line ends what has arrived.
    std::uint64_t arrivedEnd = queuedEnd;
    out.next = now;
    out.byteTime = {};
    out.everyByteIn = true;
    for (const TPtyPiece& piece : account.pieces)
        if (piece.end > account.consumed && piece.last > now && piece.byteTime > std::chrono::nanoseconds::zero())
            out.everyByteIn = false;
    for (const TPtyPiece& piece : account.pieces) {
        if (piece.end <= account.consumed)
            continue;
        if (piece.begin >= queuedEnd)
            break;
        std::uint64_t onTheLine = 0;
        if (piece.last > now && piece.byteTime > std::chrono::nanoseconds::zero())
            onTheLine = static_cast<std::uint64_t>((piece.last - now + piece.byteTime - std::chrono::nanoseconds(1)) / piece.byteTime);
        const std::uint64_t dueEnd = std::max({piece.begin, account.consumed, piece.end - std::min(onTheLine, piece.end)});
        if (dueEnd < piece.end) {
            arrivedEnd = std::min(dueEnd, queuedEnd);
            out.next = piece.last - piece.byteTime * static_cast<long>(piece.end - 1 - dueEnd);
            out.byteTime = piece.byteTime;
            break;
        }
    }
    out.queued = static_cast<std::size_t>(queued);
    out.arrived = static_cast<std::size_t>(arrivedEnd - account.consumed);
    return true;
}

void TSerialPort::CountTakenOnPseudoTerminal(std::size_t count) const
{
    if (!pty_ || count == 0)
        return;
    std::lock_guard lock(g_ptyLinesMutex);
    const auto it = PtyAccounts().find(device_);
    if (it == PtyAccounts().end())
        return;
    TPtyAccount& account = it->second;
    account.consumed += count;
    while (!account.pieces.empty() && account.pieces.front().end <= account.consumed)
        account.pieces.pop_front();
}

bool TSerialPort::DropArrivedOnPseudoTerminal()
{
    // The driver keeps more than it shows as queued when the port has not read for a while:
    // what it hands over meanwhile is dropped in further rounds. Every round drops what had
    // arrived when the purge began, never what came while it went on (a round is slow when the
    // machine is busy, and the purge would chase the line to its end).
    const Clock::time_point from = Clock::now();
    for (int round = 0; round < 64; ++round) {
        TArrivals line;
        if (!ArrivedOnPseudoTerminal(line, from))
            return round > 0;
        if (line.everyByteIn) {
            // Nothing is on the line: the driver's flush drops all, as on a real port.
            tcflush(fd_, TCIFLUSH);
            std::lock_guard lock(g_ptyLinesMutex);
            const auto it = PtyAccounts().find(device_);
            if (it != PtyAccounts().end()) {
                it->second.consumed = it->second.written;
                it->second.pieces.clear();
            }
            return true;
        }
        if (line.arrived == 0)
            return true;
        char sink[256];
        for (std::size_t left = line.arrived; left > 0;) {
            const ssize_t n = ::read(fd_, sink, std::min(left, sizeof sink));
            if (n <= 0)
                return true;
            CountTakenOnPseudoTerminal(static_cast<std::size_t>(n));
            left -= static_cast<std::size_t>(n);
        }
    }
    return true;
}

bool PseudoTerminalLineFreeAt(const std::string& device, std::chrono::steady_clock::time_point& at)
{
    std::lock_guard lock(g_ptyLinesMutex);
    const auto it = PtyLines().find(device);
    if (it == PtyLines().end() || it->second.freeAt == Clock::time_point {})
        return false;
    at = it->second.freeAt;
    return true;
}

unsigned long PseudoTerminalStreamPauses(const std::string& device)
{
    std::lock_guard lock(g_ptyLinesMutex);
    const auto it = PtyLines().find(device);
    return it == PtyLines().end() ? 0 : it->second.streamPauses;
}

void TSerialPort::SetLineFreeAt(Clock::time_point at)
{
    lineFreeAt_ = at;
    if (!pty_)
        return;
    std::lock_guard lock(g_ptyLinesMutex);
    if (at == Clock::time_point {})
        PtyLines()[device_].freeAt = {};
    else
        PtyLines()[device_].freeAt = at;
}

void SetSerialTimeScale(double scale)
{
    g_timeScale = scale > 0 ? scale : 1.0;
}

double GetSerialTimeScale()
{
    return g_timeScale;
}

int ScaledMilliseconds(int ms)
{
    if (ms <= 0)
        return 0;
    double scaled = std::ceil(ms * g_timeScale.load());
    return scaled < 1 ? 1 : static_cast<int>(scaled);
}

void SleepScaled(int ms)
{
    int real = ScaledMilliseconds(ms);
    if (real > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(real));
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
    device_ = device;
    emptyReads_ = 0;
    SetLineFreeAt({});
    injected_ = 0;
    failNextRead_ = false;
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
    if (pty_) {
        std::lock_guard lock(g_ptyLinesMutex);
        ++FarEnds()[device_].opens;
    }
    return spOpened;
}

void TSerialPort::Close()
{
    if (fd_ < 0)
        return;
    SetLineFreeAt({});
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

bool TSerialPort::ReadBack(TSerialSettings& out) const
{
    termios t {};
    if (fd_ < 0 || tcgetattr(fd_, &t) != 0)
        return false;
    out.baudRate = CodeToBaud(cfgetospeed(&t));
    out.dataBits = (t.c_cflag & CSIZE) == CS7 ? 7 : (t.c_cflag & CSIZE) == CS8 ? 8 : 0;
    out.parity = !(t.c_cflag & PARENB) ? TParity::None : (t.c_cflag & PARODD) ? TParity::Odd : TParity::Even;
    out.stopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
    return true;
}

long TSerialPort::Read(void* buffer, std::size_t count, int timeoutMs, TWaitHook whileWaiting)
{
    if (fd_ < 0)
        return -1;
    if (failNextRead_) {
        failNextRead_ = false;
        return -1;
    }
    if (count == 0)
        return 0;
    drainedEmpty_ = false;
    TBudget budget(*this, timeoutMs);
    const auto slice = std::chrono::milliseconds(kWhileWaitingMs);
    for (;;) {
        std::size_t take = count;
        bool readable = true;
        TArrivals line;
        if (ArrivedOnPseudoTerminal(line)) {
            // What the driver has not handed over yet is not counted: wait for it below rather
            // than read it uncounted.
            readable = line.queued > 0;
            if (line.queued > 0 && line.arrived == 0) {
                // The first byte queued is still on the emulated line.
                const auto left = budget.Left();
                if (left <= Clock::duration::zero()) {
                    CountReadTimeOut();
                    return 0;
                }
                const auto now = Clock::now();
                if (line.next <= now + std::min<Clock::duration>(left, slice)) {
                    AwaitArrival(line.next);
                    continue;
                }
                SleepUntilOnTheLine(now + std::min<Clock::duration>(left, slice));
                if (whileWaiting && !whileWaiting())
                    return 0;
                continue;
            }
            take = std::min(count, line.arrived);
        }
        ssize_t n = readable ? ::read(fd_, buffer, take) : 0;
        if (n > 0) {
            CountTakenOnPseudoTerminal(static_cast<std::size_t>(n));
            return n;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return -1;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(budget.Left()).count();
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
        if (r == 0 && whileWaiting && !whileWaiting())
            return 0;
    }
}

long TSerialPort::Write(const void* bytes, std::size_t count, int timeoutMs, TWaitHook whileWaiting,
                        std::size_t* accepted)
{
    if (accepted)
        *accepted = 0;
    if (fd_ < 0)
        return -1;
    TBudget budget(*this, timeoutMs);
    const auto* p = static_cast<const unsigned char*>(bytes);
    std::size_t done = 0;
    while (done < count) {
        // On a pty the far end may read the bytes before write returns: their line time is
        // published first, for all of them, and taken back for those the pty did not take.
        const auto lineFrom = std::max(lineFreeAt_, Clock::now());
        if (pty_ && drainedEmpty_ && lineFreeAt_ != Clock::time_point {}) {
            // The port waited for the line to empty and wrote again without a read between:
            // the line stood idle in the middle of what was meant as one stream.
            std::lock_guard lock(g_ptyLinesMutex);
            ++PtyLines()[device_].streamPauses;
        }
        drainedEmpty_ = false;
        if (pty_) {
            SetLineFreeAt(lineFrom + CharacterTime() * static_cast<long>(count - done));
            PublishWrite(lineFrom, count - done);
        }
        CountWriteToFarEnd(count - done);
        if (beforeWrite_) {
            const auto hook = std::exchange(beforeWrite_, nullptr);
            hook(beforeWriteContext_);
        }
        ssize_t n = ::write(fd_, p + done, count - done);
        WithdrawWriteToFarEnd(count - done - static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
        if (pty_) {
            SetLineFreeAt(n > 0 ? lineFrom + CharacterTime() * n : lineFrom);
            TrimLastWrite(lineFrom, static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
        }
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            if (accepted)
                *accepted = done;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return -1;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(budget.Left()).count();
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

long TSerialPort::Offer(const void* bytes, std::size_t count)
{
    if (fd_ < 0)
        return -1;
    if (pty_) {
        std::size_t accepted = 0;
        Write(bytes, count, 0, nullptr, &accepted);
        return static_cast<long>(accepted);
    }
    const auto* p = static_cast<const unsigned char*>(bytes);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd_, p + done, count - done);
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

void TSerialPort::PublishWrite(Clock::time_point lineFrom, std::size_t count)
{
    std::lock_guard lock(g_ptyLinesMutex);
    TPtyLine& line = PtyLines()[device_];
    const auto byteTime = CharacterTime();
    line.pieces.push_back({line.written, line.written + count, lineFrom + byteTime * static_cast<long>(count), byteTime});
    if (line.pieces.size() > kMostPiecesKept)
        line.pieces.pop_front();
}

void TSerialPort::TrimLastWrite(Clock::time_point lineFrom, std::size_t taken)
{
    std::lock_guard lock(g_ptyLinesMutex);
    TPtyLine& line = PtyLines()[device_];
    if (line.pieces.empty())
        return;
    TPtyPiece& piece = line.pieces.back();
    piece.end = piece.begin + taken;
    piece.last = lineFrom + piece.byteTime * static_cast<long>(taken);
    line.written = piece.end;
    if (taken == 0)
        line.pieces.pop_back();
}

std::size_t TSerialPort::WithdrawUnsent()
{
    // The transmitter's own few characters go out all the same; what the emulated driver holds
    // behind them is withdrawn: the far end drops it when it comes to it.
    // The time is taken under the lock: a far end that looked at the bytes before took its own
    // time before this one, so what it took as due is never withdrawn.
    std::lock_guard lock(g_ptyLinesMutex);
    const auto now = Clock::now();
    const auto keepUntil = now + CharacterTime() * static_cast<long>(kPseudoTerminalTransmitterCharacters);
    TPtyLine& line = PtyLines()[device_];
    std::uint64_t cut = line.pieces.empty() ? line.written : line.pieces.back().end;
    const std::uint64_t top = cut;
    while (!line.pieces.empty()) {
        TPtyPiece& piece = line.pieces.back();
        if (piece.last <= keepUntil || piece.byteTime <= std::chrono::nanoseconds::zero())
            break;
        const auto late = std::min<std::uint64_t>(
            piece.end - piece.begin,
            static_cast<std::uint64_t>((piece.last - keepUntil + piece.byteTime - std::chrono::nanoseconds(1)) /
                                       piece.byteTime));
        cut = piece.end - late;
        piece.last -= piece.byteTime * static_cast<long>(late);
        piece.end = cut;
        if (piece.end > piece.begin)
            break;
        line.pieces.pop_back();
    }
    if (cut < top)
        line.withdrawn.emplace_back(cut, top);
    if (line.withdrawn.size() > kMostPiecesKept)
        line.withdrawn.pop_front();
    if (cut < top && lineFreeAt_ > keepUntil)
        lineFreeAt_ = line.pieces.empty() ? now : std::min(line.pieces.back().last, keepUntil);
    line.freeAt = lineFreeAt_;
    return static_cast<std::size_t>(top - cut);
}

std::chrono::nanoseconds TSerialPort::CharacterTime() const
{
    const int baud = settings_.baudRate > 0 ? settings_.baudRate : 9600;
    return std::chrono::nanoseconds(
        static_cast<long long>(11.0e9 * GetSerialTimeScale() / static_cast<double>(baud)));
}

bool TSerialPort::Drain(int timeoutMs, TWaitHook whileWaiting)
{
    return DrainDownTo(0, timeoutMs, whileWaiting);
}

bool TSerialPort::DrainDownTo(std::size_t left, int timeoutMs, TWaitHook whileWaiting)
{
    if (fd_ < 0)
        return false;
    const auto deadline = Clock::now() + std::chrono::milliseconds(ScaledMilliseconds(timeoutMs));
    const auto slice = std::chrono::milliseconds(kWhileWaitingMs);
    if (pty_) {
        const auto until = lineFreeAt_ - CharacterTime() * static_cast<long>(left);
        const auto end = std::min(until, deadline);
        while (Clock::now() + slice < end) {
            SleepUntilOnTheLine(Clock::now() + slice);
            if (whileWaiting && !whileWaiting())
                return false;
        }
        SleepUntilOnTheLine(end);
        if (until > deadline)
            return false;
        drainedEmpty_ = left == 0;
        return true;
    }
    // tcdrain alone could block without end on a stalled line: watch the queue against the
    // deadline, then let tcdrain wait for the little the transmitter itself still holds.
    for (;;) {
        int queued = 0;
        if (ioctl(fd_, TIOCOUTQ, &queued) != 0)
            break;
        if (queued <= static_cast<long>(left)) {
            if (left > 0)
                return true;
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
    return tcdrain(fd_) == 0;
}

std::size_t TSerialPort::PurgeOutput()
{
    if (fd_ < 0)
        return 0;
    if (pty_)
        return WithdrawUnsent();
    int queued = 0;
    if (ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued < 0)
        queued = 0;
    tcflush(fd_, TCOFLUSH);
    return static_cast<std::size_t>(queued);
}

void TSerialPort::Purge()
{
    if (fd_ >= 0) {
        if (pty_) {
            // The pty keeps the port's bytes in order for its far end, which drops those withdrawn.
            WithdrawUnsent();
            if (!DropArrivedOnPseudoTerminal())
                tcflush(fd_, TCIFLUSH);
        } else {
            tcflush(fd_, TCIOFLUSH);
        }
    }
    SetLineFreeAt({});
}

void TSerialPort::PurgeInput()
{
    // What is still on the emulated line of a pty comes in after the purge, as on a real line.
    if (fd_ >= 0 && !DropArrivedOnPseudoTerminal())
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
    unsigned bits = injected_;
    injected_ = 0;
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
