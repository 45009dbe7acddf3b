#pragma once
// A serial line on termios: exclusive open by device name, line settings, reads that return
// what arrived (or nothing after a time-out), writes with a time-out, purge and line-status
// errors. Pseudo-terminals stand in for real lines in the tests.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class TParity { Even, Odd, None };

struct TSerialSettings {
    int baudRate = 9600;
    int dataBits = 7;
    TParity parity = TParity::Even;
    int stopBits = 1;

    bool operator==(const TSerialSettings&) const = default;
};

// Line-status error bits, as the error report of the serial driver gives them.
enum : unsigned {
    lsRxOverflow = 0x0001,
    lsOverrun = 0x0002,
    lsParity = 0x0004,
    lsFrame = 0x0008,
    lsBreak = 0x0010,
    lsTxFull = 0x0100,
};

// Results of TSerialPort::Open, the same numbers the port network answers.
enum : int {
    spOpened = 0,
    spCannotOpen = -1,
    spBadSettings = -3,
};

// Time-outs of the link are given in the protocol's milliseconds. Tests shrink the real waits
// with a scale factor so that a failure path takes milliseconds; the counting stays the same.
void SetSerialTimeScale(double scale);
double GetSerialTimeScale();
int ScaledMilliseconds(int ms);   // at least 1 for a positive argument
void SleepScaled(int ms);

// A pseudo-terminal has no line of its own: the port that writes to one keeps its line time
// (TSerialPort::Drain). The far end of the pty (a simulated peer in the same process) asks here
// when the bytes written so far reach it, so that its own wake-up is not taken for line time.
// False when no open port on `device` has written since it was opened or purged.
bool PseudoTerminalLineFreeAt(const std::string& device, std::chrono::steady_clock::time_point& at);
// How often a port on `device` waited for its line to run empty and then wrote again with no read
// between (the pieces of one stream with a pause between them by the program's own doing; a
// thread that wakes late on a busy machine is not counted).
unsigned long PseudoTerminalStreamPauses(const std::string& device);
// The other way round: the far end may write what it sends ahead of the emulated line. It
// announces every piece before writing it (`count` bytes, the last arriving at `lastByteAt`,
// each one `byteTime` after the one before; a zero byte time: all there at once) and withdraws
// what it then failed to write. A port reading the pty takes no byte before its time, and a
// purge drops only the bytes that have arrived. Cleared when the far end goes.
void AnnouncePseudoTerminalBytes(const std::string& device, std::size_t count,
                                 std::chrono::steady_clock::time_point lastByteAt, std::chrono::nanoseconds byteTime);
void WithdrawPseudoTerminalBytes(const std::string& device, std::size_t count);
void ClearPseudoTerminalArrival(const std::string& device);
// The far end may also say what it is doing, so that its own thread, held up on a busy machine,
// is never taken for a silent device: while it is busy (it has input to take or is answering),
// the time-outs of the port's reads and writes on that pty stand still; while it waits for input
// with nothing unread, or holds back on purpose (a slow device), they run. A far end that says
// nothing leaves them on the wall clock. A wait is stretched to kLongestStretchMs of real time
// beyond its own at most. Bytes the port wrote count as unread until the far end says it took
// them (CountPseudoTerminalBytesTaken): the kernel hands a pty's bytes over in a worker of its
// own, so a far end that looks for input may see none of a request already written.
enum class TFarEndState { Busy, Waiting, Holding };
// The count of writes the port has made to the pty; a far end that is about to wait takes it
// before it looks for unread input.
std::uint64_t PseudoTerminalPortWrites(const std::string& device);
// Waiting is taken only when the port has not written since `writesSeen` (false then: look
// again); Busy and Holding always.
bool SetPseudoTerminalFarEnd(const std::string& device, TFarEndState state, std::uint64_t writesSeen = 0);
// Holds back on purpose until the port's read time-outs on the pty reach `untilReadTimeOuts` in
// all; from then on the far end owes its answer, however late its thread comes to send it.
void HoldPseudoTerminalFarEnd(const std::string& device, unsigned long untilReadTimeOuts);
// The far end took `count` bytes of what the port wrote.
void CountPseudoTerminalBytesTaken(const std::string& device, std::size_t count);
// The far end takes what the port wrote as it comes over the emulated line: it asks when each
// byte it took arrives, and holds a byte until the port can no longer withdraw it (a purge drops
// what the emulated driver holds behind the transmitter's last kPseudoTerminalTransmitterCharacters).
// Bytes are counted from the first the port wrote to the pty: PseudoTerminalBytesTaken is the
// count of those the far end has taken (through CountPseudoTerminalBytesTaken). A byte of no
// write the port published arrives now.
struct TPortByteArrival {
    std::chrono::steady_clock::time_point at {};     // when it arrives
    std::chrono::steady_clock::time_point kept {};   // from when no purge takes it back
    bool withdrawn = false;
};
inline constexpr std::size_t kPseudoTerminalTransmitterCharacters = 16;
std::uint64_t PseudoTerminalBytesTaken(const std::string& device);
void PseudoTerminalPortBytes(const std::string& device, std::uint64_t offset, std::size_t count,
                             std::vector<TPortByteArrival>& out);
// Reads of the port on the pty that came back empty after their time-out: a device that answers
// late on purpose counts its lateness in them, not in the wall clock.
unsigned long PseudoTerminalReadTimeOuts(const std::string& device);
// Opens of a port on the pty that are complete (settings applied, input purged): a device that
// speaks first waits for the next one rather than for a time, so that the purge of the opening
// never takes what it said.
unsigned long PseudoTerminalOpens(const std::string& device);
inline constexpr int kLongestStretchMs = 20000;

class TSerialPort {
public:
    TSerialPort() = default;
    ~TSerialPort();
    TSerialPort(const TSerialPort&) = delete;
    TSerialPort& operator=(const TSerialPort&) = delete;

    // Opens the device for reading and writing, held for this process alone, and applies the
    // settings. spCannotOpen when the device is absent or held by another program;
    // spBadSettings when the driver refuses the settings (the port is then closed again).
    int Open(const std::string& device, const TSerialSettings& settings);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Device() const { return device_; }
    int Fd() const { return fd_; }
    bool IsPseudoTerminal() const { return pty_; }
    // Whether the port asked the driver for low latency on opening and got it (a USB serial
    // adapter; never on a pty); it is given back on closing.
    bool LowLatency() const { return lowLatencyAsked_; }

    bool Apply(const TSerialSettings& settings);
    // Switches the character length in the middle of a transfer (the binary blocks).
    bool SetDataBits(int bits);
    const TSerialSettings& Settings() const { return settings_; }
    // What the tty really has now.
    bool ReadBack(TSerialSettings& out) const;

    // Every wait of the port is cut into slices of at most kWhileWaitingMs of real time; after
    // each slice that passed without what was waited for, `whileWaiting` (when given) is called,
    // so that the window that waits can paint. When it answers false the wait ends at once, as
    // unfinished (the caller was asked to stop): a read then returns 0 without counting a
    // time-out, a write -1, a drain false.
    using TWaitHook = bool (*)();
    static constexpr int kWhileWaitingMs = 100;
    // Waits up to timeoutMs (scaled) for the first byte, then takes whatever else has arrived,
    // at most count bytes. Returns the count, 0 when nothing came, -1 on a failure.
    long Read(void* buffer, std::size_t count, int timeoutMs, TWaitHook whileWaiting = nullptr);
    // Returns count when every byte was handed to the driver within timeoutMs (scaled), else -1;
    // `accepted` (when given) says how many it took all the same. The bytes may still be in the
    // driver's queue: Drain waits until they have left.
    long Write(const void* bytes, std::size_t count, int timeoutMs, TWaitHook whileWaiting = nullptr,
               std::size_t* accepted = nullptr);
    // Hands the driver as many of the bytes as it has room for now, without waiting (a pty's
    // emulated driver takes them all); the count taken, or -1 on a failure.
    long Offer(const void* bytes, std::size_t count);
    // Waits up to timeoutMs (scaled) until every byte written has left the port; false when some
    // are still queued then. A pseudo-terminal has no line of its own: it stands in for one that
    // takes 11 bit times a character at the port's rate, on the link's clock.
    bool Drain(int timeoutMs, TWaitHook whileWaiting = nullptr);
    // Drain until at most `left` bytes are still to go: what is written next then follows them
    // on the line without a pause.
    bool DrainDownTo(std::size_t left, int timeoutMs, TWaitHook whileWaiting = nullptr);
    // The time a character takes on the line at the port's rate (11 bit times), scaled.
    std::chrono::nanoseconds CharacterTime() const;
    void Purge();
    // Drops what has arrived and not been read; what is being sent goes on.
    void PurgeInput();
    // Drops what the driver still holds to send (a stream the user stopped) and says how many
    // bytes that was; what the transmitter itself holds goes out all the same.
    std::size_t PurgeOutput();
    bool SetDtr(bool on);

    // Returns and clears the line-status bits seen since the last call.
    unsigned TakeLineErrors();
    // Test hook: the next TakeLineErrors reports these bits as if the driver had.
    void InjectLineErrors(unsigned bits) { injected_ |= bits; }
    // Test hook: the next read fails as a broken line would.
    void InjectReadFailure() { failNextRead_ = true; }
    // Test hook: runs once inside the next write, after the far end of a pty was told of it and
    // before its bytes go (a thread held up there on a busy machine).
    void InjectBeforeWrite(void (*hook)(void*), void* context)
    {
        beforeWrite_ = hook;
        beforeWriteContext_ = context;
    }

    // Reads that came back empty after their time-out, since the port was opened (a test's
    // peer thread may watch it).
    unsigned long EmptyReads() const { return emptyReads_; }

    // A time-out on the link's clock (timeoutMs scaled): on a real line the wall clock; on a pty
    // it stands still while the far end says it is busy. An exchange that bounds a whole stream
    // of reads (not one read) takes it for its limit.
    class TBudget {
    public:
        TBudget(const TSerialPort& port, int timeoutMs);
        // The time left, after counting what passed since the last look.
        std::chrono::steady_clock::duration Left();

    private:
        const TSerialPort& port_;
        std::chrono::steady_clock::duration left_;
        std::chrono::steady_clock::time_point last_, hardStop_;
        bool counting_;
        std::uint64_t busySpells_ = 0;
    };

private:
    // Whether the far end of a pty owes the port nothing now; `busySpells` (when given) is how
    // often it has been busy so far, so that a look after a long stretch sees a spell within it.
    bool FarEndOwesNothing(std::uint64_t* busySpells = nullptr) const;
    void AskForLowLatency();
    // Bytes handed to the pty are owed to its far end from before the write; those the write
    // did not take are given back.
    void CountWriteToFarEnd(std::size_t count);
    void WithdrawWriteToFarEnd(std::size_t count);
    void CountReadTimeOut();
    bool ApplyTermios(const TSerialSettings& settings);
    void SetLineFreeAt(std::chrono::steady_clock::time_point at);
    void SnapshotCounters();
    // On a pseudo-terminal whose far end says when its bytes arrive: how many bytes are queued,
    // how many of them have arrived by now, when the first still on the line arrives, and the
    // time of a byte. False when the far end does not say.
    struct TArrivals {
        std::size_t queued = 0;
        std::size_t arrived = 0;
        std::chrono::steady_clock::time_point next {};
        std::chrono::nanoseconds byteTime {};
        bool everyByteIn = true;   // nothing the far end wrote is still on the line
    };
    bool ArrivedOnPseudoTerminal(TArrivals& out) const;
    // The same as it stood at `at` (what the driver holds is counted as it is now).
    bool ArrivedOnPseudoTerminal(TArrivals& out, std::chrono::steady_clock::time_point at) const;
    void CountTakenOnPseudoTerminal(std::size_t count) const;
    // Drops what has arrived on a pseudo-terminal whose far end says when bytes arrive; false
    // when it does not say (the driver's flush does it then).
    bool DropArrivedOnPseudoTerminal();
    // On a pseudo-terminal: the port's writes as its far end sees them (PseudoTerminalPortBytes):
    // each published before its bytes go, then trimmed to what the pty took; a purge withdraws
    // what had not reached the emulated transmitter and says how many bytes that was.
    void PublishWrite(std::chrono::steady_clock::time_point lineFrom, std::size_t count);
    void TrimLastWrite(std::chrono::steady_clock::time_point lineFrom, std::size_t taken);
    std::size_t WithdrawUnsent();

    int fd_ = -1;
    bool pty_ = false;
    // On a pseudo-terminal: when the emulated line has sent everything written so far; how late
    // the thread woke from the last drain, and for the last write.
    std::chrono::steady_clock::time_point lineFreeAt_ {};
    // The last wait was for the line to run empty, and nothing was read since.
    bool drainedEmpty_ = false;
    std::string device_;
    TSerialSettings settings_;
    unsigned injected_ = 0;
    bool failNextRead_ = false;
    void (*beforeWrite_)(void*) = nullptr;
    void* beforeWriteContext_ = nullptr;
    std::atomic<unsigned long> emptyReads_ {0};
    // The driver's cumulative error counters at the last look (real lines only).
    bool haveCounters_ = false;
    bool lowLatencyAsked_ = false;
    int frame_ = 0, overrun_ = 0, parity_ = 0, brk_ = 0, bufOverrun_ = 0;
};
