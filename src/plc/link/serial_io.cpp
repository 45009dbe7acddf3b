#include "plc/link/serial_io.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <utility>

#include "platform/serial/serial_port.h"
#include "plc/link/comm_errors.h"
#include "plc/link/link_host.h"
#include "plc/link/plc_network.h"

namespace {

// Ports whose last reply or character did not come within its budget.
std::atomic<bool> g_replyOverdue[4];
// Ports whose overdue reply did not show while the line was emptied after it.
std::atomic<bool> g_latePending[4];
// Replies a busy PLC may still owe, at most, ahead of the one asked for.
constexpr int kLateRepliesFollowing = 16;

void MarkReplyOverdue(int port)
{
    if (port >= 0 && port < 4)
        g_replyOverdue[port] = true;
}

int ReadTimeoutMs() { return IsDialUpConnected() ? kModemReadTimeoutMs : kPortReadTimeoutMs; }

std::function<void()>& WaitHook()
{
    static std::function<void()> hook;
    return hook;
}

int g_waitDepth = 0;
std::chrono::steady_clock::time_point g_lastTurn {};

// An empty read is a moment of waiting: the window that waits may paint. A wait inside the hook
// (an exchange that a timer started meanwhile) does not call it again.
void WaitedOnce()
{
    if (!WaitHook() || g_waitDepth > 0)
        return;
    struct TDepth {
        TDepth() { ++g_waitDepth; }
        ~TDepth() { --g_waitDepth; }
    } depth;
    g_lastTurn = std::chrono::steady_clock::now();
    WaitHook()();
}

// A long exchange (a slow upload streaming in, a PLC slow to answer, a long write) lets the
// window that waits paint about ten times a second, however its bytes come.
void TurnIfDue()
{
    if (WaitHook() && g_waitDepth == 0 &&
        std::chrono::steady_clock::now() - g_lastTurn >= std::chrono::milliseconds(TSerialPort::kWhileWaitingMs))
        WaitedOnce();
}

} // namespace

namespace {

// Waits until at most `left` bytes are still to leave the port. A long piece at a low rate holds
// the line for seconds: the window that waits is let paint meanwhile (looked at every
// kTurnEveryMs of line time), while enough is still queued that the line never falls idle for it.
constexpr int kTurnEveryMs = 50;

bool DrainTurning(TSerialPort& line, std::size_t left, std::size_t queued, unsigned long long baud, int timeoutMs)
{
    const auto step = std::max<std::size_t>(1, static_cast<std::size_t>(baud * kTurnEveryMs / 11000ull));
    while (WaitHook() && queued > left + 2 * step) {
        queued -= step;
        if (!line.DrainDownTo(queued, timeoutMs))
            return false;
        TurnIfDue();
    }
    return line.DrainDownTo(left, timeoutMs);
}

// Writes and waits until at most `ahead` bytes are still to go.
unsigned int WriteToPort(int port, const void* bytes, unsigned int count, unsigned int wait, std::size_t ahead)
{
    TSerialPort* line = GetPortHandle(port);
    if (line && count == 0)
        return 0;
    if (line) {
        // The bytes must have left the port: a COM port is given its write time-out plus the
        // time the line needs to send them (11 bits a character at worst); the line of a modem
        // call the larger of the wait and 2 ms per byte, and never less than its line time.
        const unsigned long long longest = 0x7fffffffull;
        const unsigned long long baud = std::max(line->Settings().baudRate, 300);
        const unsigned long long lineTime = 11000ull * count / baud;
        unsigned long long timeout;
        if (IsDialUpConnected())
            timeout = std::max<unsigned long long>(2ull * count, wait + lineTime);
        else
            timeout = kPortWriteTimeoutMs + lineTime;
        timeout = std::min(timeout, longest);
        long written = line->Write(bytes, count, static_cast<int>(timeout));
        // Only a write that was seen to leave the port (all but what may go ahead) counts as done.
        if (written == static_cast<long>(count) && DrainTurning(*line, ahead, count, baud, static_cast<int>(timeout)))
            return count;
    }
    ReportCommError(port, ceTransmitTimeout);
    return static_cast<unsigned int>(-1);
}

} // namespace

unsigned int WritePort(int port, const void* bytes, unsigned int count, unsigned int wait)
{
    return WriteToPort(port, bytes, count, wait, 0);
}

unsigned int WritePortAhead(int port, const void* bytes, unsigned int count, unsigned int wait)
{
    return WriteToPort(port, bytes, count, wait, count);
}

int WritePortDefault(int port, const char* bytes, int count)
{
    if (count < 0)
        return -1;
    return static_cast<int>(WritePort(port, bytes, static_cast<unsigned int>(count), 510));
}

int ReadPort(int port, char* buffer, int count)
{
    TSerialPort* line = GetPortHandle(port);
    if (line && count >= 0) {
        long n = line->Read(buffer, static_cast<std::size_t>(count), ReadTimeoutMs(), &TurnIfDue);
        if (n > 0)
            TurnIfDue();
        if (n >= 0)
            return static_cast<int>(n);
    }
    ReportLineErrors(port, static_cast<unsigned short>(line ? line->TakeLineErrors() : 0));
    return -1;
}

namespace {

// ReadPortLine on a line that may hold its first bytes already.
int ContinuePortLine(int port, std::vector<unsigned char>& line, int length, unsigned int budget)
{
    if (!line.empty() && (static_cast<int>(line.size()) >= length || line.back() == 13))
        return static_cast<int>(line.size());
    unsigned int waited = 0;
    for (;;) {
        if (length - static_cast<int>(line.size()) <= 0) {
            line.clear();
            return -1;
        }
        char c;
        int n = ReadPort(port, &c, 1);
        if (n < 0) {
            line.clear();
            return -1;
        }
        if (n == 1) {
            line.push_back(static_cast<unsigned char>(c));
            waited = 0;
        } else {
            WaitedOnce();
            if (waited > budget) {
                line.clear();
                MarkReplyOverdue(port);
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
    return ContinuePortLine(port, line, length, budget);
}

int ReadReplyLine(int port, std::vector<unsigned char>& line, int length, unsigned int budget, bool latePending)
{
    int n = ReadPortLine(port, line, length, budget);
    if (!latePending)
        return n;
    // A PLC answers in order: while another line follows at once, the one read was the late
    // reply of an earlier request (or of one it took in while it was busy), and this request's
    // own is the last of them.
    TSerialPort* handle = GetPortHandle(port);
    for (int lines = 0; n >= 0 && handle && lines < kLateRepliesFollowing; ++lines) {
        char c;
        if (handle->Read(&c, 1, ReadTimeoutMs(), &TurnIfDue) != 1)
            break;
        line.assign(1, static_cast<unsigned char>(c));
        n = ContinuePortLine(port, line, length, budget);
    }
    return n;
}

int ReadPortLineDefault(int port, std::vector<unsigned char>& line, int length)
{
    return ReadPortLine(port, line, length, 500);
}

int ReadPortByte(int port, unsigned char* byte, unsigned int budget)
{
    *byte = 0;
    unsigned int waited = 0;
    for (;;) {
        char c;
        TSerialPort* line = GetPortHandle(port);
        int n = line ? static_cast<int>(line->Read(&c, 1, ReadTimeoutMs(), &TurnIfDue)) : -1;
        if (n == 1) {
            TurnIfDue();
            *byte = static_cast<unsigned char>(c);
            return 0;
        }
        unsigned short bits = static_cast<unsigned short>(line ? line->TakeLineErrors() : 0);
        if (n < 0) {
            *byte = 0;
            ReportLineErrors(port, bits);
            return -1;
        }
        WaitedOnce();
        if (waited > budget) {
            MarkReplyOverdue(port);
            ReportCommError(port, ceCharacterTimeout);
            *byte = 0;
            return -1;
        }
        waited += 1000;
    }
}

bool IsWaitingForLink() { return g_waitDepth > 0; }

TLinkWaitScope::TLinkWaitScope(std::function<void()> hook) : previous_(std::move(WaitHook()))
{
    WaitHook() = std::move(hook);
}

TLinkWaitScope::~TLinkWaitScope()
{
    WaitHook() = std::move(previous_);
}

void DiscardStaleInput(int port)
{
    TSerialPort* line = GetPortHandle(port);
    if (!line)
        return;
    line->PurgeInput();
    if (port < 0 || port >= 4 || !g_replyOverdue[port].exchange(false))
        return;
    // The late reply, and the replies of whatever the PLC took in while it was busy, come in
    // order. The line counts as quiet only after a whole reply budget (two empty reads) has
    // passed without a byte; a reply later still is sorted out by the next reply read. A line
    // that keeps talking is given up on after a few read time-outs more; what is left then fails
    // the checks of the exchange it runs into.
    using Clock = std::chrono::steady_clock;
    const auto giveUp = Clock::now() + std::chrono::milliseconds(ScaledMilliseconds(
                                           (kLateReplyQuietReads + 8) * ReadTimeoutMs()));
    char buffer[256];
    bool heard = false;
    int emptyReads = 0;
    while (emptyReads < kLateReplyQuietReads && Clock::now() < giveUp) {
        const long n = line->Read(buffer, sizeof buffer, ReadTimeoutMs(), &TurnIfDue);
        if (n < 0)
            break;
        if (n > 0) {
            heard = true;
            emptyReads = 0;
        } else {
            ++emptyReads;
            WaitedOnce();
        }
    }
    line->PurgeInput();
    // Nothing came: the late reply may still be on its way, and would then arrive in the middle
    // of the next exchange, right ahead of that exchange's own reply.
    g_latePending[port] = !heard;
}

bool TakeLateReplyPending(int port)
{
    return port >= 0 && port < 4 && g_latePending[port].exchange(false);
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

void WaitMilliseconds(int ms)
{
    SleepScaled(ms);
}
