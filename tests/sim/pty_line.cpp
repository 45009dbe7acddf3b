#include "sim/pty_line.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include "platform/serial/serial_line.h"

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<double> g_clockScale {1.0};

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
    std::uint64_t readBegunAfter = 0;   // PseudoTerminalReadBegunAfter
    bool driverTakesAtOnce = false;   // SetPseudoTerminalDriverTakesAtOnce
    bool adapterKeeps = false;        // SetPseudoTerminalAdapterKeepsWhatItTook
    TPtyLineKind kind = TPtyLineKind::kLineTime;
    std::chrono::microseconds readerLate {};   // SetPseudoTerminalReaderLate
    // The port last opened on the pty: its empty reads, and the faults a test planted in it.
    unsigned long portEmptyReads = 0;
    unsigned injectedErrors = 0;
    bool failNextRead = false;
    void (*beforeWrite)(void*) = nullptr;
    void* beforeWriteContext = nullptr;
};
std::map<std::string, TFarEnd>& FarEnds()
{
    static std::map<std::string, TFarEnd> ends;
    return ends;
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

// The line of one port on a pty: the port's side of the bookkeeping above.
class TPtyPortLine final : public ISerialLine {
public:
    TPtyPortLine(std::string device, int fd) : device_(std::move(device)), fd_(fd) {}

    void Opened() override;
    void Idle() override { SetLineFreeAt({}); }
    bool FarEndOwesNothing(std::uint64_t* busySpells) override;
    bool Arrived(TArrivals& out, Clock::time_point now) override;
    bool Reading(std::size_t count) override;
    void Taken(std::size_t count) override;
    void ReadTimedOut() override;
    void Writing(std::size_t count, std::chrono::nanoseconds characterTime) override;
    void Written(std::size_t taken) override;
    bool FreeAt(Clock::time_point& at) override
    {
        {
            std::lock_guard lock(g_ptyLinesMutex);
            if (FarEnds()[device_].driverTakesAtOnce)
                return false;
        }
        at = lineFreeAt_;
        return true;
    }
    void Drained(std::size_t left) override
    {
        drainedEmpty_ = left == 0;
        // The program comes back late from its wait for the line, and finds then what came.
        if (ComeBackLate())
            lateNextRead_ = false;
    }
    bool DropOutput(std::size_t& dropped, std::chrono::nanoseconds characterTime) override
    {
        {
            // What the adapter took is beyond the driver's flush: it all goes.
            std::lock_guard lock(g_ptyLinesMutex);
            if (FarEnds()[device_].adapterKeeps) {
                dropped = 0;
                return true;
            }
        }
        // The pty keeps the port's bytes in order for its far end, which drops those withdrawn.
        dropped = WithdrawUnsent(characterTime);
        return true;
    }
    bool DropInput() override;
    unsigned TakeErrors() override;
    double ClockScale() override { return PseudoTerminalClockScale(); }

private:
    // What has arrived by `at`, as the line's own bookkeeping has it (Arrived answers for the
    // present only, as a driver does).
    bool ArrivedBy(TArrivals& out, Clock::time_point at);
    // Sleeps as long as the program's thread is made late; true when it is.
    bool ComeBackLate();
    TPtyLineKind Kind();
    void SetLineFreeAt(Clock::time_point at);
    // Bytes handed to the pty are owed to its far end from before the write; those the write
    // did not take are given back.
    void CountWriteToFarEnd(std::size_t count);
    void WithdrawWriteToFarEnd(std::size_t count);
    // The port's writes as its far end sees them (PseudoTerminalPortBytes): each published
    // before its bytes go, then trimmed to what the pty took; a purge withdraws what had not
    // reached the emulated transmitter and says how many bytes that was.
    void PublishWrite(Clock::time_point lineFrom, std::size_t count);
    void TrimLastWrite(Clock::time_point lineFrom, std::size_t taken);
    std::size_t WithdrawUnsent(std::chrono::nanoseconds characterTime);
    void CountTakenOnPseudoTerminal(std::size_t count);

    const std::string device_;
    const int fd_;
    // When the emulated line has sent everything written so far.
    Clock::time_point lineFreeAt_ {};
    // The last wait was for the line to run empty, and nothing was read since.
    bool drainedEmpty_ = false;
    // The write under way: where its line time starts, its bytes and their time.
    Clock::time_point lineFrom_ {};
    std::size_t writing_ = 0;
    std::chrono::nanoseconds characterTime_ {};
    // The program's thread comes back late before its next read (SetPseudoTerminalReaderLate).
    bool lateNextRead_ = false;
};

TPtyLineKind TPtyPortLine::Kind()
{
    std::lock_guard lock(g_ptyLinesMutex);
    return FarEnds()[device_].kind;
}

bool TPtyPortLine::ComeBackLate()
{
    std::chrono::microseconds late {};
    {
        std::lock_guard lock(g_ptyLinesMutex);
        late = FarEnds()[device_].readerLate;
    }
    if (late <= std::chrono::microseconds::zero())
        return false;
    std::this_thread::sleep_for(late);
    return true;
}

std::unique_ptr<ISerialLine> MakePtyLine(const std::string& device, int fd)
{
    if (!IsPtyDevice(fd))
        return nullptr;
    {
        std::lock_guard lock(g_ptyLinesMutex);
        TFarEnd& end = FarEnds()[device];
        end.portEmptyReads = 0;
        end.injectedErrors = 0;
        end.failNextRead = false;
    }
    return std::make_unique<TPtyPortLine>(device, fd);
}

} // namespace

void UsePseudoTerminalLines()
{
    SerialLineMaker() = &MakePtyLine;
}

void SetPseudoTerminalClockScale(double scale)
{
    g_clockScale = scale > 0 ? scale : 1.0;
}

double PseudoTerminalClockScale()
{
    return g_clockScale;
}

int PseudoTerminalMilliseconds(int ms)
{
    if (ms <= 0)
        return 0;
    const double real = std::ceil(ms * g_clockScale.load());
    return real < 1 ? 1 : static_cast<int>(real);
}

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

std::uint64_t PseudoTerminalBytesAnnounced(const std::string& device)
{
    std::lock_guard lock(g_ptyLinesMutex);
    const auto it = PtyAccounts().find(device);
    return it == PtyAccounts().end() ? 0 : it->second.written;
}

std::uint64_t PseudoTerminalReadBegunAfter(const std::string& device)
{
    std::lock_guard lock(g_ptyLinesMutex);
    const auto it = FarEnds().find(device);
    return it == FarEnds().end() ? 0 : it->second.readBegunAfter;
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
    // A byte of no write the port published (a port on the plain line of a real device, a client
    // of its own) is there now, and nothing takes it back; when it arrives the line says no more
    // than that (its time is the far end's to count, from when it takes the byte).
    out.assign(count, TPortByteArrival {Clock::time_point::min(), Clock::time_point::min(), false});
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

bool PseudoTerminalFarEndAtRest(const std::string& device)
{
    std::lock_guard lock(g_ptyLinesMutex);
    const auto it = FarEnds().find(device);
    if (it == FarEnds().end() || !it->second.says)
        return false;
    const TFarEnd& end = it->second;
    if (end.state != TFarEndState::Waiting || end.portWrites != end.writesAtWait || end.unread != 0)
        return false;
    const auto account = PtyAccounts().find(device);
    return account == PtyAccounts().end() || account->second.written == account->second.consumed;
}

unsigned long PseudoTerminalOpens(const std::string& device)
{
    std::lock_guard lock(g_ptyLinesMutex);
    const auto it = FarEnds().find(device);
    return it == FarEnds().end() ? 0 : it->second.opens;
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


bool TPtyPortLine::FarEndOwesNothing(std::uint64_t* busySpells)
{
    // The far end's own word. While what the port wrote is still on its way over the emulated line
    // the far end owes nothing for it, whatever its thread is doing (a driver that takes a block at
    // once does not bring it there sooner): the port counts that time by itself, from its own line
    // time, up to where the line was busy when it last looked. Said here too, a look just after
    // the port wrote again would take the whole stretch before it for line time.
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

void TPtyPortLine::CountWriteToFarEnd(std::size_t count)
{
    std::lock_guard lock(g_ptyLinesMutex);
    TFarEnd& end = FarEnds()[device_];
    ++end.portWrites;
    end.unread += count;
}

void TPtyPortLine::WithdrawWriteToFarEnd(std::size_t count)
{
    if (count == 0)
        return;
    std::lock_guard lock(g_ptyLinesMutex);
    TFarEnd& end = FarEnds()[device_];
    end.unread -= std::min<std::uint64_t>(end.unread, count);
}

void TPtyPortLine::ReadTimedOut()
{
    std::lock_guard lock(g_ptyLinesMutex);
    TFarEnd& end = FarEnds()[device_];
    ++end.portEmptyReads;
    ++end.readTimeOuts;
}

void TPtyPortLine::Opened()
{
    std::lock_guard lock(g_ptyLinesMutex);
    ++FarEnds()[device_].opens;
}

bool TPtyPortLine::Reading(std::size_t count)
{
    {
        std::lock_guard lock(g_ptyLinesMutex);
        TFarEnd& end = FarEnds()[device_];
        if (std::exchange(end.failNextRead, false))
            return false;
        if (count > 0) {
            const auto account = PtyAccounts().find(device_);
            end.readBegunAfter = account == PtyAccounts().end() ? 0 : account->second.consumed;
        }
    }
    if (count > 0) {
        drainedEmpty_ = false;
        if (std::exchange(lateNextRead_, false))
            ComeBackLate();
    }
    return true;
}

unsigned TPtyPortLine::TakeErrors()
{
    std::lock_guard lock(g_ptyLinesMutex);
    return std::exchange(FarEnds()[device_].injectedErrors, 0u);
}

void TPtyPortLine::Writing(std::size_t count, std::chrono::nanoseconds characterTime)
{
    // The far end may read the bytes before write returns: their line time is published first,
    // for all of them, and taken back for those the pty did not take.
    // A port that hands over at once gives what it writes no line time.
    if (Kind() == TPtyLineKind::kAtOnce)
        characterTime = std::chrono::nanoseconds::zero();
    lateNextRead_ = true;
    lineFrom_ = std::max(lineFreeAt_, Clock::now());
    writing_ = count;
    characterTime_ = characterTime;
    if (drainedEmpty_ && lineFreeAt_ != Clock::time_point {}) {
        // The port waited for the line to empty and wrote again without a read between: the
        // line stood idle in the middle of what was meant as one stream.
        std::lock_guard lock(g_ptyLinesMutex);
        ++PtyLines()[device_].streamPauses;
    }
    drainedEmpty_ = false;
    SetLineFreeAt(lineFrom_ + characterTime * static_cast<long>(count));
    PublishWrite(lineFrom_, count);
    CountWriteToFarEnd(count);
    void (*hook)(void*) = nullptr;
    void* context = nullptr;
    {
        std::lock_guard lock(g_ptyLinesMutex);
        TFarEnd& end = FarEnds()[device_];
        hook = std::exchange(end.beforeWrite, nullptr);
        context = end.beforeWriteContext;
    }
    if (hook)
        hook(context);
}

void TPtyPortLine::Written(std::size_t taken)
{
    WithdrawWriteToFarEnd(writing_ - taken);
    SetLineFreeAt(taken > 0 ? lineFrom_ + characterTime_ * static_cast<long>(taken) : lineFrom_);
    TrimLastWrite(lineFrom_, taken);
}

void TPtyPortLine::Taken(std::size_t count)
{
    CountTakenOnPseudoTerminal(count);
}

bool TPtyPortLine::Arrived(TArrivals& out, Clock::time_point at)
{
    // A driver tells what it holds now, never what it held at an earlier moment.
    return ArrivedBy(out, std::max(at, Clock::now()));
}

bool TPtyPortLine::ArrivedBy(TArrivals& out, Clock::time_point now)
{
    if (fd_ < 0)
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

void TPtyPortLine::CountTakenOnPseudoTerminal(std::size_t count)
{
    if (count == 0)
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

bool TPtyPortLine::DropInput()
{
    // The driver keeps more than it shows as queued when the port has not read for a while:
    // what it hands over meanwhile is dropped in further rounds. Every round drops what had
    // arrived when the purge began, never what came while it went on (a round is slow when the
    // machine is busy, and the purge would chase the line to its end).
    const Clock::time_point from = Clock::now();
    for (int round = 0; round < 64; ++round) {
        TArrivals line;
        if (!ArrivedBy(line, from))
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

void TPtyPortLine::SetLineFreeAt(Clock::time_point at)
{
    lineFreeAt_ = at;
    std::lock_guard lock(g_ptyLinesMutex);
    if (at == Clock::time_point {})
        PtyLines()[device_].freeAt = {};
    else
        PtyLines()[device_].freeAt = at;
}

void TPtyPortLine::PublishWrite(Clock::time_point lineFrom, std::size_t count)
{
    std::lock_guard lock(g_ptyLinesMutex);
    TPtyLine& line = PtyLines()[device_];
    const auto byteTime = characterTime_;
    line.pieces.push_back({line.written, line.written + count, lineFrom + byteTime * static_cast<long>(count), byteTime});
    if (line.pieces.size() > kMostPiecesKept)
        line.pieces.pop_front();
}

void TPtyPortLine::TrimLastWrite(Clock::time_point lineFrom, std::size_t taken)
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

std::size_t TPtyPortLine::WithdrawUnsent(std::chrono::nanoseconds characterTime)
{
    // The transmitter's own few characters go out all the same; what the emulated driver holds
    // behind them is withdrawn: the far end drops it when it comes to it.
    // The time is taken under the lock: a far end that looked at the bytes before took its own
    // time before this one, so what it took as due is never withdrawn.
    std::lock_guard lock(g_ptyLinesMutex);
    const auto now = Clock::now();
    const auto keepUntil = now + characterTime * static_cast<long>(kPseudoTerminalTransmitterCharacters);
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


void SetPseudoTerminalDriverTakesAtOnce(const std::string& device, bool atOnce)
{
    std::lock_guard lock(g_ptyLinesMutex);
    FarEnds()[device].driverTakesAtOnce = atOnce;
}

void SetPseudoTerminalAdapterKeepsWhatItTook(const std::string& device, bool keeps)
{
    std::lock_guard lock(g_ptyLinesMutex);
    FarEnds()[device].adapterKeeps = keeps;
}

void SetPseudoTerminalLineKind(const std::string& device, TPtyLineKind kind)
{
    std::lock_guard lock(g_ptyLinesMutex);
    FarEnds()[device].kind = kind;
}

void SetPseudoTerminalReaderLate(const std::string& device, std::chrono::microseconds lateBy)
{
    std::lock_guard lock(g_ptyLinesMutex);
    FarEnds()[device].readerLate = lateBy;
}

bool PseudoTerminalFarEndReadAll(const std::string& device)
{
    std::lock_guard lock(g_ptyLinesMutex);
    const auto it = FarEnds().find(device);
    if (it == FarEnds().end() || !it->second.says)
        return false;
    const TFarEnd& end = it->second;
    return end.state == TFarEndState::Waiting && end.portWrites == end.writesAtWait && end.unread == 0;
}

unsigned long PortEmptyReads(const std::string& device)
{
    std::lock_guard lock(g_ptyLinesMutex);
    const auto it = FarEnds().find(device);
    return it == FarEnds().end() ? 0 : it->second.portEmptyReads;
}

void InjectLineErrors(const std::string& device, unsigned bits)
{
    std::lock_guard lock(g_ptyLinesMutex);
    FarEnds()[device].injectedErrors |= bits;
}

void InjectReadFailure(const std::string& device)
{
    std::lock_guard lock(g_ptyLinesMutex);
    FarEnds()[device].failNextRead = true;
}

void InjectBeforeWrite(const std::string& device, void (*hook)(void*), void* context)
{
    std::lock_guard lock(g_ptyLinesMutex);
    TFarEnd& end = FarEnds()[device];
    end.beforeWrite = hook;
    end.beforeWriteContext = context;
}
