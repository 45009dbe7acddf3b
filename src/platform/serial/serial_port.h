#pragma once
// A serial line on termios: exclusive open by device name, line settings, reads that return
// what arrived (or nothing after a time-out), writes with a time-out, purge and line-status
// errors. What the driver cannot tell of the line (ISerialLine) is asked of the port's line.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/serial/serial_line.h"

enum class TParity { Even, Odd, None };

struct TSerialSettings {
    int baudRate = 9600;
    int dataBits = 7;
    TParity parity = TParity::Even;
    int stopBits = 1;
    // The size of the driver's input and output queues the port is opened with. A tty keeps
    // queues of its own size, so the port holds to it on its side: one read takes at most this
    // many of the bytes that have arrived.
    std::size_t queueSize = 4096;

    bool operator==(const TSerialSettings&) const;   // the tests' own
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

// A time-out that stands still while the far end is busy (ISerialLine::FarEndOwesNothing) is
// stretched to this much real time beyond its own at most.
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
    const std::string& Device() const;   // the tests' own

    bool Apply(const TSerialSettings& settings);
    // Switches the character length in the middle of a transfer (the binary blocks).
    bool SetDataBits(int bits);
    const TSerialSettings& Settings() const { return settings_; }

    // Every wait of the port is cut into slices of at most kWhileWaitingMs of real time; after
    // each slice that passed without what was waited for, `whileWaiting` (when given) is called,
    // so that the window that waits can paint. When it answers false the wait ends at once, as
    // unfinished (the caller was asked to stop): a read then returns 0 without counting a
    // time-out, a write -1, a drain false.
    using TWaitHook = bool (*)();
    static constexpr int kWhileWaitingMs = 100;
    // Waits up to timeoutMs (on the link's clock, from when what was written has left the line)
    // for the first byte, then takes whatever else has arrived,
    // at most count bytes. Returns the count, 0 when nothing came, -1 on a failure.
    long Read(void* buffer, std::size_t count, int timeoutMs, TWaitHook whileWaiting = nullptr);
    // Takes what has arrived by now, at most count bytes, without waiting and without counting a
    // time-out when nothing has: the count, 0 for none, -1 on a failure.
    long TakeAvailable(void* buffer, std::size_t count);
    // Returns count when every byte was handed to the driver within timeoutMs, else -1;
    // `accepted` (when given) says how many it took all the same. The bytes may still be in the
    // driver's queue: Drain waits until they have left.
    long Write(const void* bytes, std::size_t count, int timeoutMs, TWaitHook whileWaiting = nullptr,
               std::size_t* accepted = nullptr);
    // Hands the driver as many of the bytes as it has room for now, without waiting; the count
    // taken, or -1 on a failure.
    long Offer(const void* bytes, std::size_t count);
    // Waits up to timeoutMs until every byte written has left the port; false when some are still
    // queued then. The driver's word is not enough: the line's own time is waited for as well
    // (LineFreeAt, and ISerialLine::FreeAt of a line that keeps it).
    bool Drain(int timeoutMs, TWaitHook whileWaiting = nullptr);
    // Drain until at most `left` bytes are still to go: what is written next then follows them
    // on the line without a pause.
    bool DrainDownTo(std::size_t left, int timeoutMs, TWaitHook whileWaiting = nullptr);
    // The time a character takes on the line at the port's rate (11 bit times), on the link's
    // clock.
    std::chrono::nanoseconds CharacterTime() const;
    // When what was written so far has left the line at the earliest (what the driver dropped
    // not counted); a time past for a line that has sent everything.
    std::chrono::steady_clock::time_point LineFreeAt() const { return lineFreeAt_; }

    // The protocol's time-outs and pauses are milliseconds of the link's clock, which the line
    // may run short (ISerialLine::ClockScale); in real milliseconds, at least 1 for a positive
    // argument.
    int RealMilliseconds(int ms) const;
    // A pause of the protocol, on the link's clock.
    void Pause(int ms) const;
    void Purge();
    // Drops what has arrived and not been read; what is being sent goes on.
    void PurgeInput();
    // Drops what the driver still holds to send (a stream the user stopped) and says how many
    // bytes that was; what the transmitter itself holds goes out all the same.
    std::size_t PurgeOutput();
    bool SetDtr(bool on);

    // Returns and clears the line-status bits seen since the last call.
    unsigned TakeLineErrors();

    // How long the read under way has waited so far, in milliseconds of the link's clock, counted
    // as its time-out counts (not before what was written has left the line, nor while the far end
    // is busy); 0 outside a read. What waits on the line asks it to tell a reply slow to come from
    // one on its way.
    int ReadWaitedMs() const;

    // A time-out on the link's clock: the wall clock, standing still while the line says its far
    // end is busy, and starting once what was written has left the line. An exchange that bounds
    // a whole stream of reads (not one read) takes it for its limit.
    class TBudget {
    public:
        TBudget(const TSerialPort& port, int timeoutMs);
        // The time left, after counting what passed since the last look.
        std::chrono::steady_clock::duration Left();
        // The part of the time-out itself used so far (as of the last look).
        std::chrono::steady_clock::duration Used() const;

    private:
        const TSerialPort& port_;
        std::chrono::steady_clock::duration timeout_;
        std::chrono::steady_clock::duration left_;
        std::chrono::steady_clock::time_point last_, hardStop_;
        // Until when what the port had written at the last look was still on the line.
        std::chrono::steady_clock::time_point lineBusyUntil_;
        bool counting_;
        std::uint64_t busySpells_ = 0;
    };

private:
    ISerialLine& Line() const;
    bool FarEndOwesNothing(std::uint64_t* busySpells = nullptr) const;
    void AskForLowLatency();
    void CountReadTimeOut();
    bool ApplyTermios(const TSerialSettings& settings);
    void SnapshotCounters();
    // One hand-over to the driver, told to the line before and after.
    long WriteOnce(const unsigned char* bytes, std::size_t count);

    // What was written is handed to the driver; the line carries it from then on.
    void Sending(std::size_t count);
    // What the driver dropped of it never goes.
    void Dropped(std::size_t count);

    int fd_ = -1;
    bool pty_ = false;
    // The read under way has used this much of its time-out (real time).
    std::chrono::steady_clock::duration readWaited_ {};
    // When the bytes written so far have left the line at the earliest: each takes a character
    // time after the one before, from when it was handed to the driver or the line was free. A
    // driver that takes a block at once (a USB adapter with a large buffer, a network serial
    // bridge, a pseudo-terminal) reads empty long before; a drain waits until then all the same,
    // and a read's time-out starts no earlier.
    std::chrono::steady_clock::time_point lineFreeAt_ {};
    std::unique_ptr<ISerialLine> line_;   // empty: the plain line
    std::string device_;
    TSerialSettings settings_;
    // The driver's cumulative error counters at the last look (real lines only).
    bool haveCounters_ = false;
    // The port asked the driver for low latency on opening and got it (a USB serial adapter;
    // never on a pty); it is given back on closing.
    bool lowLatencyAsked_ = false;
    int frame_ = 0, overrun_ = 0, parity_ = 0, brk_ = 0, bufOverrun_ = 0;
};
