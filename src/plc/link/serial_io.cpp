#include "plc/link/serial_io.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <utility>

#include "foundation/resource_strings.h"
#include "platform/serial/serial_port.h"
#include "plc/link/comm_errors.h"
#include "plc/link/line_worker.h"
#include "plc/link/link_host.h"
#include "plc/link/plc_network.h"

namespace {

// The port's last reply or character did not come within its budget (that of the command's reply
// read; 0 where it has none of its own), or the wait for it ended before: it may still come.
void MarkReplyOverdue(int port, unsigned int budget = 0)
{
    if (CPlcNetwork* network = GetPortNetwork(port)) {
        network->SetReplyOverdue(true);
        network->NoteOwedBudget(budget);
    }
}

int ReadTimeoutMs() { return IsDialUpConnected() ? kModemReadTimeoutMs : kPortReadTimeoutMs; }


ILinkWaitWindow* g_waitWindow = nullptr;
std::atomic<bool> g_cancelled {false};
// Work that polls by itself gives way to the user's input in its waits (TLinkGivesWay), and gave way.
thread_local int g_givesWay = 0;
thread_local bool g_gaveWay = false;
// How long the wait under way had waited (link milliseconds, since the last byte) before the read
// it is in now began.
thread_local int g_waitedBefore = 0;
thread_local TLinkWaitState g_state;
// The port of the last exchange: a pause of the protocol belongs to it.
thread_local int g_lastPort = -1;
thread_local int g_waitDepth = 0;
thread_local std::chrono::steady_clock::time_point g_lastTurn {};

// The line's thread has shown the window thread that the user's command under way waits, and when
// it did last.
thread_local bool g_waitShown = false;
thread_local std::chrono::steady_clock::time_point g_lastShown {};

// On the line's thread: what the user's command under way waits for goes to the window that shows
// it (posted, a turn's time apart); a monitoring step waits in the windows that show its values.
void ShowLineWaiting(const TLinkWaitState& state)
{
    const auto now = std::chrono::steady_clock::now();
    if (g_waitShown && now - g_lastShown < std::chrono::milliseconds(TSerialPort::kWhileWaitingMs))
        return;
    if (!CommandUnderWay())
        return;
    g_lastShown = now;
    g_waitShown = true;
    const TLineTicket ticket = LineJobUnderWay();
    PostToWindow([state, ticket] {
        if (g_waitWindow)
            g_waitWindow->LineWaiting(state, ticket);
    });
}

// How long the wait under way has lasted on the line's clock since the last byte came.
int WaitedMs()
{
    const TSerialPort* line = GetPortHandle(g_state.port);
    return g_waitedBefore + (line ? line->ReadWaitedMs() : 0);
}

// What a wait made of several reads had waited before the read that now begins.
class TWaitedBefore {
public:
    explicit TWaitedBefore(int ms) : previous_(g_waitedBefore) { g_waitedBefore = ms; }
    ~TWaitedBefore() { g_waitedBefore = previous_; }
    TWaitedBefore(const TWaitedBefore&) = delete;
    TWaitedBefore& operator=(const TWaitedBefore&) = delete;

private:
    int previous_;
};

// A moment of waiting. The hook of the innermost TLinkWaitScope is called (a wait inside it does
// not call it again). On the line's own thread nothing of the windows is touched: the window that
// shows a user's command waiting learns what it waits for from what is posted to it. Where a test
// runs an exchange on a thread of its own (with no window), the wait window it installed is told
// directly. Work that polls by itself (TLinkGivesWay) gives way once the user's command waits for
// the line and the wait is more than a reply on its way: what it waited for is owed to the next
// command. False once the exchange is cancelled.
bool WaitedOnce(bool mayGiveWay = false)
{
    if (g_cancelled)
        return false;
    if (g_waitDepth == 0) {
        struct TDepth {
            TDepth() { ++g_waitDepth; }
            ~TDepth() { --g_waitDepth; }
        } depth;
        g_lastTurn = std::chrono::steady_clock::now();
        if (LinkWaitHook())
            LinkWaitHook()();
        if (IsLineThread())
            ShowLineWaiting(LinkWaitState());
        else if (g_waitWindow)
            g_waitWindow->Waiting(g_state);
    }
    if (mayGiveWay && !g_cancelled && g_givesWay > 0 && WaitedMs() >= kGiveWayAfterMs && CommandWaitsForLine()) {
        g_gaveWay = true;
        g_cancelled = true;
    }
    return !g_cancelled;
}

// A long exchange (a slow upload streaming in, a PLC slow to answer, a long write) lets the
// window that waits paint about ten times a second, however its bytes come.
bool TurnIfDue()
{
    if (g_cancelled)
        return false;
    if (std::chrono::steady_clock::now() - g_lastTurn >= std::chrono::milliseconds(TSerialPort::kWhileWaitingMs))
        return WaitedOnce();
    return true;
}

// The same in the middle of a read's wait: work that polls by itself may give way there.
bool TurnWhileReading()
{
    if (g_cancelled)
        return false;
    if (std::chrono::steady_clock::now() - g_lastTurn >= std::chrono::milliseconds(TSerialPort::kWhileWaitingMs))
        return WaitedOnce(true);
    return true;
}

// What the primitive that lives waits for.
class TWaitingFor {
public:
    TWaitingFor(int port, TLinkWaitKind kind) : previous_(g_state)
    {
        g_state.port = port;
        g_state.kind = kind;
        g_lastPort = port;
    }
    ~TWaitingFor()
    {
        g_state.port = previous_.port;
        g_state.kind = previous_.kind;
    }
    TWaitingFor(const TWaitingFor&) = delete;
    TWaitingFor& operator=(const TWaitingFor&) = delete;

private:
    TLinkWaitState previous_;
};

} // namespace

namespace {

// How long a write of `count` bytes may take to leave the port: a COM port is given its write
// time-out plus the time the line needs to send them (11 bits a character at worst); the line of
// a modem call the larger of the wait and 2 ms per byte, and never less than its line time.
int WriteTimeoutMs(const TSerialPort& line, std::size_t count, unsigned int wait)
{
    const unsigned long long longest = 0x7fffffffull;
    const unsigned long long baud = std::max(line.Settings().baudRate, 300);
    const unsigned long long lineTime = 11000ull * count / baud;
    unsigned long long timeout;
    if (IsDialUpConnected())
        timeout = std::max<unsigned long long>(2ull * count, wait + lineTime);
    else
        timeout = kPortWriteTimeoutMs + lineTime;
    return static_cast<int>(std::min(timeout, longest));
}

// Writes the bytes at once and waits until they have left the port, telling `progress` (when
// given) every `piece` bytes. The window that waits is let paint meanwhile (a long stream at a
// low rate holds the line for seconds). A write that fails or a wait the user ends drops what
// the driver still holds: nothing more goes to the PLC than had gone when it stopped.
unsigned int WriteToPort(int port, const void* bytes, unsigned int count, unsigned int wait, std::size_t piece,
                         const std::function<void(std::size_t)>& progress, std::size_t* delivered, bool drain = true)
{
    if (delivered)
        *delivered = 0;
    TSerialPort* line = GetPortHandle(port);
    if (g_cancelled)
        return static_cast<unsigned int>(-1);
    if (line && count == 0)
        return 0;
    if (line) {
        TWaitingFor waitingFor(port, TLinkWaitKind::Send);
        const int timeout = WriteTimeoutMs(*line, count, wait);
        const auto* p = static_cast<const unsigned char*>(bytes);
        std::size_t accepted = 0;
        bool sent = true;
        if (!drain)
            sent = line->Write(bytes, count, timeout, &TurnIfDue, &accepted) == static_cast<long>(count);
        // The driver is kept full (it takes what it has room for, all of it on a pty) and the
        // progress follows what has left; only a write that was seen to leave the port counts as
        // done. A driver with less room than a piece is refilled once it has run empty.
        for (std::size_t gone = drain ? 0 : count; sent && gone < count;) {
            if (accepted < count) {
                const long n = line->Offer(p + accepted, count - accepted);
                sent = n >= 0;
                accepted += static_cast<std::size_t>(std::max(n, 0L));
                if (n == 0) {
                    // No room even now: the rest waits for it as a plain write does.
                    std::size_t more = 0;
                    sent = line->Write(p + accepted, count - accepted, timeout, &TurnIfDue, &more) ==
                           static_cast<long>(count - accepted);
                    accepted += more;
                }
            }
            const std::size_t target = std::min<std::size_t>(count, gone + std::max<std::size_t>(piece, 1));
            // Pieces shorter than a turn of the waiting window still let it paint in turn.
            sent = sent && line->DrainDownTo(accepted > target ? accepted - target : 0, timeout, &TurnIfDue) &&
                   TurnIfDue();
            if (sent && accepted >= target) {
                gone = target;
                if (progress)
                    progress(gone);
            }
        }
        if (sent) {
            if (delivered)
                *delivered = count;
            return count;
        }
        const std::size_t dropped = line->PurgeOutput();
        if (delivered)
            *delivered = accepted - std::min(accepted, dropped);
        // What the driver had taken and kept goes on over the line: the next exchange on the
        // port waits until it has gone, on a port opened again too.
        CPlcNetwork* network = GetPortNetwork(port);
        if (network && line->LineFreeAt() > std::chrono::steady_clock::now())
            network->SetLineBusyUntil(std::max(network->LineBusyUntil(), line->LineFreeAt()));
        if (g_cancelled)
            return static_cast<unsigned int>(-1);
    }
    ReportCommError(port, ceTransmitTimeout);
    return static_cast<unsigned int>(-1);
}

} // namespace

unsigned int WritePort(int port, const void* bytes, unsigned int count, unsigned int wait)
{
    return WriteToPort(port, bytes, count, wait, count, nullptr, nullptr);
}

unsigned int WritePortForEcho(int port, const void* bytes, unsigned int count, unsigned int wait)
{
    return WriteToPort(port, bytes, count, wait, count, nullptr, nullptr, false);
}

unsigned int WritePortStream(int port, const void* bytes, unsigned int count, unsigned int wait, std::size_t piece,
                             const std::function<void(std::size_t)>& progress, std::size_t* delivered)
{
    return WriteToPort(port, bytes, count, wait, piece, progress, delivered);
}

int ReadPort(int port, char* buffer, int count)
{
    // A cancelled exchange fails here without a count: the user ended it.
    if (g_cancelled)
        return -1;
    // A read of its own (a program streaming in) waits for the PLC on this port; inside a reply
    // line it waits for that reply.
    std::optional<TWaitingFor> waitingFor;
    if (g_state.port != port)
        waitingFor.emplace(port, TLinkWaitKind::Character);
    TSerialPort* line = GetPortHandle(port);
    if (line && count >= 0) {
        long n = line->Read(buffer, static_cast<std::size_t>(count), ReadTimeoutMs(), &TurnWhileReading);
        if (n > 0)
            TurnIfDue();
        if (g_cancelled) {
            // The PLC goes on sending what it was sending (the rest of a program): the next
            // exchange waits until the line is quiet.
            MarkReplyOverdue(port);
            return -1;
        }
        if (n >= 0)
            return static_cast<int>(n);
    }
    ReportLineErrors(port, static_cast<unsigned short>(line ? line->TakeLineErrors() : 0));
    return -1;
}

namespace {

// ReadPortLine on a line that may hold its first bytes already. A silence that runs past the
// budget fails the read, counted as a reply time-out, unless `silenceCounts` is false: 0 then.
int ContinuePortLine(int port, std::vector<unsigned char>& line, int length, unsigned int budget,
                     bool silenceCounts = true)
{
    if (!line.empty() && (static_cast<int>(line.size()) >= length || line.back() == 13))
        return static_cast<int>(line.size());
    unsigned int waited = 0;
    int emptyReads = 0;
    for (;;) {
        if (length - static_cast<int>(line.size()) <= 0) {
            line.clear();
            return -1;
        }
        char c;
        int n = 0;
        {
            const TWaitedBefore before(emptyReads * ReadTimeoutMs());
            n = ReadPort(port, &c, 1);
        }
        if (n < 0) {
            if (g_cancelled)
                MarkReplyOverdue(port, budget);
            line.clear();
            return -1;
        }
        if (n == 1) {
            line.push_back(static_cast<unsigned char>(c));
            waited = 0;
            emptyReads = 0;
        } else {
            ++emptyReads;
            const TWaitedBefore before(emptyReads * ReadTimeoutMs());
            if (!WaitedOnce(true)) {
                // The user ended the wait, or the work gave way to the user: the reply may still
                // come, within its own budget or later.
                line.clear();
                MarkReplyOverdue(port, budget);
                return -1;
            }
            if (waited > budget) {
                line.clear();
                if (!silenceCounts)
                    return 0;
                MarkReplyOverdue(port, budget);
                ReportCommError(port, ceReplyTimeout);
                return -1;
            }
            waited += 1000;
        }
        if (static_cast<int>(line.size()) >= length || (!line.empty() && line.back() == 13))
            return static_cast<int>(line.size());
    }
}

} // namespace

int ReadPortLine(int port, std::vector<unsigned char>& line, int length, unsigned int budget)
{
    line.clear();
    TWaitingFor waitingFor(port, TLinkWaitKind::Reply);
    return ContinuePortLine(port, line, length, budget);
}

int AwaitPortLine(int port, std::vector<unsigned char>& line, int length, unsigned int budget)
{
    line.clear();
    TWaitingFor waitingFor(port, TLinkWaitKind::Reply);
    return ContinuePortLine(port, line, length, budget, false);
}

int ReadPortLineDefault(int port, std::vector<unsigned char>& line, int length)
{
    return ReadPortLine(port, line, length, 500);
}

int WritePortDefault(int port, const char* bytes, int count, std::size_t* delivered)
{
    if (delivered)
        *delivered = 0;
    if (count < 0)
        return -1;
    const auto n = static_cast<unsigned int>(count);
    return static_cast<int>(WriteToPort(port, bytes, n, 510, n, nullptr, delivered));
}

int XorOfString(const unsigned char* text)
{
    int x = 0;
    for (; text && *text; ++text)
        x ^= *text;
    return x;
}

int XorOfBytes(const char* bytes, unsigned int count)
{
    int x = 0;
    for (unsigned int i = 0; i < count; ++i)
        x ^= static_cast<unsigned char>(bytes[i]);
    return x;
}

int SumOfLowNibbles(const unsigned char* text)
{
    int sum = 0;
    for (; text && *text; ++text)
        sum += *text & 0x0F;
    return sum;
}

int ReadPortByte(int port, unsigned char* byte, unsigned int budget)
{
    *byte = 0;
    TWaitingFor waitingFor(port, TLinkWaitKind::Character);
    unsigned int waited = 0;
    int emptyReads = 0;
    for (;;) {
        char c;
        TSerialPort* line = GetPortHandle(port);
        int n = -1;
        if (line && !g_cancelled) {
            const TWaitedBefore before(emptyReads * ReadTimeoutMs());
            n = static_cast<int>(line->Read(&c, 1, ReadTimeoutMs(), &TurnWhileReading));
        }
        if (n == 1) {
            TurnIfDue();
            *byte = static_cast<unsigned char>(c);
            return 0;
        }
        if (g_cancelled) {
            MarkReplyOverdue(port, budget);
            return -1;
        }
        unsigned short bits = static_cast<unsigned short>(line ? line->TakeLineErrors() : 0);
        if (n < 0) {
            *byte = 0;
            ReportLineErrors(port, bits);
            return -1;
        }
        ++emptyReads;
        const TWaitedBefore before(emptyReads * ReadTimeoutMs());
        if (!WaitedOnce(true)) {
            MarkReplyOverdue(port, budget);
            return -1;
        }
        if (waited > budget) {
            MarkReplyOverdue(port, budget);
            ReportCommError(port, ceCharacterTimeout);
            *byte = 0;
            return -1;
        }
        waited += 1000;
    }
}

bool UserInputWaits()
{
    // A turn of the wait's hook is due first: what is to happen in the step's waits happens there.
    TurnIfDue();
    return CommandWaitsForLine();
}


const TLinkWaitState& LinkWaitState() { return g_state; }

TLinkAttempt::TLinkAttempt(int attempt, int attempts) : attempt_(g_state.attempt), attempts_(g_state.attempts)
{
    g_state.attempt = attempt;
    g_state.attempts = attempts;
}

TLinkAttempt::~TLinkAttempt()
{
    g_state.attempt = attempt_;
    g_state.attempts = attempts_;
}

TLinkEndingCutTransfer::TLinkEndingCutTransfer() : previous_(g_state.endingCutTransfer)
{
    g_state.endingCutTransfer = true;
}

TLinkEndingCutTransfer::~TLinkEndingCutTransfer()
{
    g_state.endingCutTransfer = previous_;
}

void SetLinkWaitWindow(ILinkWaitWindow* window) { g_waitWindow = window; }

void LineJobOver(TLineTicket ticket)
{
    if (!std::exchange(g_waitShown, false))
        return;
    PostToWindow([ticket] {
        if (g_waitWindow)
            g_waitWindow->LineWaitOver(ticket);
    });
}

void CancelLinkExchange() { g_cancelled = true; }

TLinkGivesWay::TLinkGivesWay() { ++g_givesWay; }

TLinkGivesWay::~TLinkGivesWay()
{
    if (--g_givesWay == 0 && g_gaveWay) {
        // The exchange that gave way is over: what it left owed waits for the next command.
        g_gaveWay = false;
        g_cancelled = false;
    }
}

bool LinkGaveWay() { return g_gaveWay; }

bool LinkExchangeCancelled() { return g_cancelled; }

void ClearLinkCancel() { g_cancelled = false; }

std::string LinkCancelledText() { return LoadResString(9928); }

std::function<void()>& LinkWaitHook()
{
    static std::function<void()> hook;
    return hook;
}

void IncomingBlockLeft(int port, std::size_t bytes)
{
    CPlcNetwork* network = GetPortNetwork(port);
    if (!network || bytes == 0)
        return;
    network->SetIncomingRest(bytes);
    network->SetReplyOverdue(true);
}

namespace {

// Waits until what a write cut short had handed to the driver has left the line
// (CPlcNetwork::LineBusyUntil). False when the user ended the wait: it is waited out next time.
bool WaitForBusyLine(int port, CPlcNetwork& network)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = network.LineBusyUntil();
    if (until == Clock::time_point {})
        return true;
    TWaitingFor waitingFor(port, TLinkWaitKind::Send);
    const auto slice = std::chrono::milliseconds(TSerialPort::kWhileWaitingMs);
    // Work that polls by itself gives way here as in a read's wait: the rest is waited out next time.
    const TSerialPort* line = GetPortHandle(port);
    const auto giveWayAt =
        Clock::now() + std::chrono::milliseconds(line ? line->RealMilliseconds(kGiveWayAfterMs) : kGiveWayAfterMs);
    for (auto now = Clock::now(); now < until; now = Clock::now()) {
        auto next = std::min<Clock::time_point>(until, now + slice);
        if (g_givesWay > 0 && now < giveWayAt)
            next = std::min(next, giveWayAt);
        std::this_thread::sleep_until(next);
        const bool mayGiveWay = g_givesWay > 0 && Clock::now() >= giveWayAt;
        const TWaitedBefore before(mayGiveWay ? kGiveWayAfterMs : 0);
        if (!WaitedOnce(mayGiveWay))
            return false;
    }
    network.SetLineBusyUntil({});
    return true;
}

} // namespace

bool WaitOutCutWrite(int port, bool dropArrived)
{
    TSerialPort* line = GetPortHandle(port);
    if (!line)
        return false;
    CPlcNetwork* network = GetPortNetwork(port);
    if (network && !WaitForBusyLine(port, *network))
        return false;
    if (dropArrived)
        line->PurgeInput();
    return true;
}

void DiscardStaleInput(int port)
{
    if (!WaitOutCutWrite(port))
        return;
    TSerialPort* line = GetPortHandle(port);
    CPlcNetwork* network = GetPortNetwork(port);
    if (!network || !network->ReplyOverdue())
        return;
    // The line is quiet once it has been silent for as long as the longest budget owed allows a
    // reply to keep it waiting (two read time-outs for a command's reply, more for a transfer's).
    const unsigned int owedBudget = network->OwedBudget();
    const int quietReads = std::max(kLateReplyQuietReads, static_cast<int>(owedBudget / 1000) + 2);
    network->SetReplyOverdue(false);
    const std::size_t rest = network->IncomingRest();
    network->SetIncomingRest(0);
    // The late reply is what the line waits for now, or the rest of a block left unread.
    TWaitingFor waitingFor(port, TLinkWaitKind::Reply);
    std::optional<TLinkEndingCutTransfer> ending;
    if (rest > 0)
        ending.emplace();
    // The late reply, and the replies of whatever the PLC took in while it was busy, come in
    // order. The line counts as quiet only after a whole reply budget (two empty reads for a
    // command's) has passed without a byte. A line that keeps talking is given up on once it has sent what a few
    // read time-outs more carry at its rate (one that trickles, after a long stretch of real
    // time); what is left then fails the checks of the exchange it runs into. Bytes, not the wall
    // clock: a quiet line always gets its empty reads, however late this thread is woken on a busy
    // machine.
    using Clock = std::chrono::steady_clock;
    const auto talkLimit =
        std::chrono::milliseconds(line->RealMilliseconds((kLateReplyQuietReads + 8) * ReadTimeoutMs())) +
        std::chrono::duration_cast<std::chrono::milliseconds>(line->CharacterTime() * static_cast<long>(rest));
    const auto trickleLimit = Clock::now() + talkLimit + std::chrono::milliseconds(kLongestStretchMs);
    char buffer[256];
    int emptyReads = 0;
    long talked = 0;
    while (emptyReads < quietReads) {
        long n = 0;
        {
            const TWaitedBefore before(emptyReads * ReadTimeoutMs());
            n = line->Read(buffer, sizeof buffer, ReadTimeoutMs(), &TurnWhileReading);
        }
        if (n < 0)
            break;
        if (n > 0) {
            emptyReads = 0;
            talked += n;
            // A long rest streaming in lets the window that waits paint, and the user end it.
            if (!TurnIfDue() || line->CharacterTime() * talked >= talkLimit || Clock::now() >= trickleLimit)
                break;
        } else {
            ++emptyReads;
            const TWaitedBefore before(emptyReads * ReadTimeoutMs());
            if (!WaitedOnce(true))
                break;
        }
    }
    line->PurgeInput();
    // A wait the user ended (or the work that gave way to the user) leaves what the PLC still
    // sends for the next exchange.
    if (g_cancelled) {
        if (rest > 0)
            IncomingBlockLeft(port, rest - std::min(rest, static_cast<std::size_t>(talked)));
        else
            network->SetReplyOverdue(true);
        network->NoteOwedBudget(owedBudget);
    }
}

int OpenLinkPort(int port)
{
    CPlcNetwork* network = GetPortNetwork(port);
    if (!network)
        return -1;
    int result = network->OpenPort();
    if (result < 0) {
        ReportCommError(port, ceCannotOpenPort);
        GetPortErrors(port);
    }
    return result;
}

bool SetPortDataLength(int port, int bits)
{
    TSerialPort* line = GetPortHandle(port);
    return line && line->SetDataBits(bits);
}

int GetPortErrors(int port)
{
    TSerialPort* line = GetPortHandle(port);
    return line ? static_cast<int>(line->TakeLineErrors()) : 0;
}

bool WaitMilliseconds(int ms)
{
    const int port = g_state.port >= 0 ? g_state.port : g_lastPort;
    TWaitingFor waitingFor(port, TLinkWaitKind::Pause);
    // The pause is the protocol's, on the clock of the port it belongs to.
    const TSerialPort* line = GetPortHandle(port);
    const int real = line ? line->RealMilliseconds(ms) : std::max(ms, 0);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto until = start + std::chrono::milliseconds(real);
    // Where work polls by itself, the user's input that waits is looked at once the pause has lasted
    // as long as a wait does before it gives way.
    const auto giveWayAt =
        start + std::chrono::milliseconds(line ? line->RealMilliseconds(kGiveWayAfterMs) : kGiveWayAfterMs);
    const auto slice = std::chrono::milliseconds(TSerialPort::kWhileWaitingMs);
    bool lookedToGiveWay = false;
    while (!g_cancelled) {
        const auto now = Clock::now();
        if (now >= until)
            return true;
        auto next = std::min<Clock::time_point>(until, now + slice);
        if (g_givesWay > 0 && !lookedToGiveWay && giveWayAt < next)
            next = std::max(giveWayAt, now);
        std::this_thread::sleep_until(next);
        if (Clock::now() >= until)
            continue;
        if (g_givesWay > 0 && Clock::now() >= giveWayAt) {
            lookedToGiveWay = true;
            const TWaitedBefore before(kGiveWayAfterMs);
            WaitedOnce(true);
        } else {
            TurnIfDue();
        }
    }
    return false;
}
