#pragma once
// The frame I/O of every family's protocol: write a buffer, read a reply line up to CR, read
// one byte, each within a budget, and the block checks put into frames. A port is addressed by
// its index 0..3 through the table of open lines; every failure is counted for the port.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Count written, or -1 (all bits set) when the bytes did not all leave the port in time
// (counted as a transmit time-out). A write completes when the bytes have been sent, not when
// the driver has queued them, so a reply's budget starts after the request is out. The wait is
// at least 2 ms per byte.
unsigned int WritePort(int port, const void* bytes, unsigned int count, unsigned int wait);
// WritePort with the wait of a request frame, 510 ms: the count written, or -1. `delivered` (when
// given) says how many bytes had left the port when a failed or cancelled write stopped (all of
// them on success), as WritePortStream's does.
int WritePortDefault(int port, const char* bytes, int count, std::size_t* delivered = nullptr);

// A failed write, or one whose wait the user ended, drops what the driver still holds: nothing
// more goes to the PLC than had left the port by then. What the driver had taken beyond its reach
// (the buffer of a USB adapter) still goes, and the next exchange waits until it has gone.

// WritePort for characters whose echo is read next: they are handed to the driver and not waited
// for (their echo cannot come before they have gone), so each echoed character costs the line's
// time and one wait of this thread, not two. A write the driver does not take within the time-out
// fails as WritePort's does.
unsigned int WritePortForEcho(int port, const void* bytes, unsigned int count, unsigned int wait);

// WritePort for a long stream (a program block): the driver takes all of it at once, so the
// line never waits for this thread however late it wakes on a busy machine (a stream has no
// pauses of its own). `progress` (when given) is told how many bytes have left the port, a
// `piece` at a time. `delivered` (when given) says how many bytes had left the port when a
// failed or cancelled write stopped (all of them on success).
unsigned int WritePortStream(int port, const void* bytes, unsigned int count, unsigned int wait, std::size_t piece,
                             const std::function<void(std::size_t)>& progress, std::size_t* delivered = nullptr);

// Bytes read into buffer (at most count), 0 when none came within the port's read time-out,
// -1 on a failure (its line-status bits are counted).
int ReadPort(int port, char* buffer, int count);

// Reads one reply line, byte by byte, until CR or `length` bytes. The line is sized by the
// primitive and holds exactly the bytes read. Each read that comes back empty adds 1000 to the
// time waited, which is reset by every byte; when an empty read finds the time waited above the
// budget the read fails with error kind 6. Returns the count read, or -1 (line emptied).
int ReadPortLine(int port, std::vector<unsigned char>& line, int length, unsigned int budget);
int ReadPortLineDefault(int port, std::vector<unsigned char>& line, int length);   // budget 500

// The block checks put into frames: the exclusive-or of the characters of a zero-terminated text
// (a frame of text), of the first `count` bytes (a frame that holds binary data; 0 for none), and
// the sum of the low four bits of the characters of a zero-terminated text.
int XorOfString(const unsigned char* text);
int XorOfBytes(const char* bytes, unsigned int count);
int SumOfLowNibbles(const unsigned char* text);

// 0 with the byte read, -1 when none came within the budget (kind 5) or the read failed.
int ReadPortByte(int port, unsigned char* byte, unsigned int budget);

// Called before each request: first waits until what a write cut short had handed to the driver
// has left the line (the PLC answers nothing that comes behind it before it has all of it), then
// drops what has arrived unasked. After a reply or character time-out on the port, the late reply
// may still be on its way: the line is then read and discarded until it has been quiet for as long
// as the longest budget owed lets a reply keep it waiting (kLateReplyQuietReads read time-outs for
// a command's reply), so that a late reply that keeps to its budget is never taken for the answer
// to the next request (its time-out has been counted already). The wait gives way to the user's
// input where the work polls by itself (TLinkGivesWay), the late reply then still owed. The rest of a
// block left unread (IncomingBlockLeft) is let pass the same way, however long it is. A reply later
// than that wait would meet the next request: a protocol whose replies do not say which request
// they answer regains step in its own way instead.
void DiscardStaleInput(int port);
inline constexpr int kLateReplyQuietReads = 2;

// The first part of DiscardStaleInput alone: waits until what a write cut short had handed to the
// driver has left the line, and (`dropArrived`) drops what has arrived unasked. An overdue reply is
// left owed: a caller that first sends what ends a cut transfer lets it pass with that transfer's
// answer. A protocol that reads what came unasked itself (to finish a line it ends in the middle
// of) asks for no drop. False when the port is closed or the user ended the wait.
bool WaitOutCutWrite(int port, bool dropArrived = true);

// A block coming in was not read to its end (the user cancelled, a read failed, the request's
// acknowledgement was not seen): the PLC goes on sending, `bytes` more. The next exchange on the
// port lets them pass first (DiscardStaleInput), as long as that takes at the line's rate.
void IncomingBlockLeft(int port, std::size_t bytes);

// ReadPortLine for a line that may not come: when nothing comes within the budget it returns 0
// (the line empty) and counts nothing, leaving it to the caller to say what the silence means.
// -1 when a read failed (its line errors counted) or the user ended the wait (what was awaited is
// then owed, as ReadPortLine leaves it).
int AwaitPortLine(int port, std::vector<unsigned char>& line, int length, unsigned int budget);

// What every wait on the line calls (TLinkWaitScope below sets it; the program itself sets none).
std::function<void()>& LinkWaitHook();

// While a TLinkWaitScope lives, every wait on the line (for a reply, a character, the line to take
// what was written, a pause of the protocol) calls its hook about ten times a second, on the thread
// that waits, and so does an exchange that goes on (a slow PLC, a long transfer streaming in or
// going out): what is to happen at a moment of a wait (a test's user handing a command over, the
// PLC switched off) happens there. Scopes nest; the innermost hook is called. Made before the work
// is handed to the line.
class TLinkWaitScope {
public:
    explicit TLinkWaitScope(std::function<void()> hook);
    ~TLinkWaitScope();
    TLinkWaitScope(const TLinkWaitScope&) = delete;
    TLinkWaitScope& operator=(const TLinkWaitScope&) = delete;

private:
    std::function<void()> previous_;
};

// Called between two exchanges by work that polls by itself (the monitoring step, the status
// reads), on the line: true when the user's command waits for the line (CommandWaitsForLine). The
// work then ends after the exchange it has done, so that the command goes at once instead of after
// the rest of the step.
bool UserInputWaits();

// While one lives, the work that polls the PLC by itself (a monitoring step) gives way to the
// user's command inside a wait of the line as it does between two exchanges: once the user's
// command waits for the line and the wait has lasted kGiveWayAfterMs on the line's clock since
// the last byte came (a reply on its way is taken first), the wait ends as a cancelled one does:
// nothing is counted, what was awaited is owed to the next command (its budget with it, for the
// quiet the next command waits for), and LinkGaveWay says so. The exchange is no longer cancelled
// once the scope ends. A write is never cut for it.
class TLinkGivesWay {
public:
    TLinkGivesWay();
    ~TLinkGivesWay();
    TLinkGivesWay(const TLinkGivesWay&) = delete;
    TLinkGivesWay& operator=(const TLinkGivesWay&) = delete;
};
bool LinkGaveWay();
inline constexpr int kGiveWayAfterMs = 250;

// What an exchange waits for now, for the window that shows it.
enum class TLinkWaitKind {
    Reply,       // a reply line
    Character,   // a character (an echo, the data of a transfer)
    Send,        // the line to take what was written
    Pause,       // a pause the protocol asks for
};
struct TLinkWaitState {
    int port = -1;
    TLinkWaitKind kind = TLinkWaitKind::Reply;
    // Where a request is sent again while no reply comes: the send it is at, of how many (0: once).
    int attempt = 0;
    int attempts = 0;
    // The exchange ends a transfer that was cut short (TLinkEndingCutTransfer).
    bool endingCutTransfer = false;
};
const TLinkWaitState& LinkWaitState();

// While one lives, the exchange ends a transfer that was cut short (what a PLC still takes as its
// data): a wait on the line is shown as that, not as the command that comes after it.
class TLinkEndingCutTransfer {
public:
    TLinkEndingCutTransfer();
    ~TLinkEndingCutTransfer();
    TLinkEndingCutTransfer(const TLinkEndingCutTransfer&) = delete;
    TLinkEndingCutTransfer& operator=(const TLinkEndingCutTransfer&) = delete;

private:
    bool previous_;
};

// A family's retry loop says which send it is at while one lives.
class TLinkAttempt {
public:
    TLinkAttempt(int attempt, int attempts);
    ~TLinkAttempt();
    TLinkAttempt(const TLinkAttempt&) = delete;
    TLinkAttempt& operator=(const TLinkAttempt&) = delete;

private:
    int attempt_, attempts_;
};

// The window that shows a long wait on the line and takes the user's Cancel (the main window
// installs one). Called about ten times a second while an exchange waits, after the hook of the
// innermost TLinkWaitScope.
class ILinkWaitWindow {
public:
    virtual ~ILinkWaitWindow() = default;
    virtual void Waiting(const TLinkWaitState& state) = 0;
    // On the window thread, posted by the line's: the user's command handed to the line as that job
    // waits (about ten times a second), and its job is over.
    virtual void LineWaiting(const TLinkWaitState& /*state*/, std::uint64_t /*ticket*/) {}
    virtual void LineWaitOver(std::uint64_t /*ticket*/) {}
};
void SetLinkWaitWindow(ILinkWaitWindow* window);
// On the line's thread, once a job is over: the window that showed its wait is told.
void LineJobOver(std::uint64_t ticket);

// The user ends the exchange (Escape or Cancel while it waits): every wait on the line ends at
// once and every primitive fails without counting an error, nothing more is written, until
// ClearLinkCancel (called once the command that waited is over). The caller that reports the
// failure asks LinkExchangeCancelled to say so.
void CancelLinkExchange();
bool LinkExchangeCancelled();
void ClearLinkCancel();
// What a failed command reports when the user ended its exchange.
std::string LinkCancelledText();

// Opens the line of the port's network (OpenPort); a failure is counted as error kind 9 and
// the line errors are cleared. The result of OpenPort, or -1 for an unknown port.
int OpenLinkPort(int port);

// Switches the open line of the port to 7 or 8 data bits (binary blocks go as raw bytes with 8),
// keeping its speed, parity and stop bits. False when the port is closed or the line refuses.
bool SetPortDataLength(int port, int bits);

// Returns and clears the port's line-status error bits; 0 when the port is closed.
int GetPortErrors(int port);


// The fixed pauses between protocol steps (on the link's clock; tests run it shorter). The window
// that waits paints meanwhile; a cancelled exchange does not wait. Work that polls by itself gives
// way to the user's input in a pause as in a read's wait (TLinkGivesWay). False when the pause was
// not waited whole (cancelled, or given way): what it owed the line is the caller's to keep.
bool WaitMilliseconds(int ms);

// The time-out of one read on a COM port, and on the line of a modem call.
inline constexpr int kPortReadTimeoutMs = 1000;
inline constexpr int kModemReadTimeoutMs = 500;
inline constexpr int kPortWriteTimeoutMs = 1000;
