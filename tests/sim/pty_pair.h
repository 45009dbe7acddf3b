#pragma once
// A pseudo-terminal pair: the slave side is the "serial device" the code under test opens by
// name; the master side is the far end that a simulated peer plays.
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "platform/serial/serial_port.h"

class TPtyPair {
public:
    TPtyPair();   // throws std::runtime_error when no pty can be had
    ~TPtyPair();
    TPtyPair(const TPtyPair&) = delete;
    TPtyPair& operator=(const TPtyPair&) = delete;

    const std::string& DevicePath() const { return slavePath_; }
    int MasterFd() const { return master_; }
    // What the device's tty really has now (a port's settings belong to the tty, not to the
    // port's descriptor), and whether its driver was left in low latency.
    bool ReadBack(TSerialSettings& out) const;
    bool LowLatency() const;

    // Raw helpers for the far end (blocking with a time-out in real milliseconds; a write's runs
    // while the port takes nothing). Written bytes are there at once, or, with a byte time, each
    // one byte time after the one before, the last at `lastByteAt`: the port at the other end
    // takes none before its time.
    bool WriteAll(const std::string& bytes, int timeoutMs = 2000);
    bool WriteAll(const std::string& bytes, int timeoutMs, std::chrono::steady_clock::time_point lastByteAt,
                  std::chrono::nanoseconds byteTime);
    // Pieces of their own times on the line, announced each and written in one write: a device that
    // sends several at one moment (a copy and the answer after it) hands them over together.
    struct TPiece {
        std::string bytes;
        std::chrono::steady_clock::time_point lastByteAt {};
        std::chrono::nanoseconds byteTime {};
    };
    bool WritePieces(const std::vector<TPiece>& pieces, int timeoutMs);
    // Reads what arrives within timeoutMs; stops early once `count` bytes are in.
    std::string ReadSome(std::size_t count, int timeoutMs);
    // Drops whatever the device side has written and not yet been read.
    void Discard();
    // Reads what is there now (at most `size` bytes) without waiting; the port at the other end
    // counts them as taken. Every read of the far end goes through here.
    long Take(char* buffer, std::size_t size);

    // A simulated device at this end says what it is doing, so that the port's time-outs run
    // only while it owes nothing (SetPseudoTerminalFarEnd): it is busy from SayBusy (call it
    // before its thread starts) until it waits for input with nothing unread (AwaitInput), or
    // holds back on purpose (Hold, SayHolding: a slow device, one that has stopped).
    void SayBusy();
    void SayHolding();
    // Waits up to realMs for input; true when some is there to read (the device is busy then).
    bool AwaitInput(int realMs);
    // The first step of AwaitInput: says that this end waits when nothing the port wrote is
    // unread, else that it is busy; true then (or when it could not tell).
    bool LookForInput();
    // Holds back as long as `lateMs` on the link's clock, counted in the port's read time-outs
    // (one per kPortReadTimeoutMs) and the rest in real time, so that a reply held back past the
    // port's budget comes after the port has given up, however the machine's threads are
    // scheduled. The port counts no time-out beyond those while this thread is slow to come
    // back: its clock stands still from the last of them (the rest, from the next). Ends early
    // when `stop` is set. Busy again afterwards.
    void Hold(int lateMs, const std::atomic<bool>& stop);
    // Waits until the device at this end has taken everything the port wrote and done with it
    // (PseudoTerminalFarEndReadAll); false when it has not within a minute. What a test counts of
    // the frames the device took is read after this, never at a moment of the device's thread.
    bool AwaitFarEndReadAll() const;

private:
    bool WriteRaw(const std::string& bytes, int timeoutMs, std::size_t& done);

    int master_ = -1;
    int slaveKeepAlive_ = -1;   // keeps the line up while the port under test is closed
    std::string slavePath_;
    std::mutex writing_;   // a piece is announced and written as one
};
