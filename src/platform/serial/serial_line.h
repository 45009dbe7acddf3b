#pragma once
// What a port cannot learn from its driver about the line behind it: what the line costs (when
// the bytes written have left) and when the far end owes bytes. A real line tells it all through
// the driver (its queues, tcdrain, tcflush, the error counters); the plain line below says
// nothing and the port goes by the driver alone. A device that only stands in for a line (a
// pseudo-terminal whose far end plays the device) has no line time of its own, and answers here.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class ISerialLine {
public:
    using Clock = std::chrono::steady_clock;
    virtual ~ISerialLine() = default;

    // The port was opened (settings applied, input purged).
    virtual void Opened() {}
    // Nothing the port wrote is on the line any more: opened, purged, or closing.
    virtual void Idle() {}

    // Whether the far end owes the port nothing now, so that the port's time-outs run; one that
    // is busy answering stops them. `busySpells` (when given) is how often it has been busy so
    // far, so that a look after a long stretch sees a spell within it. The time in which what the
    // port wrote is still on the line runs whatever this says: the port counts it by itself.
    virtual bool FarEndOwesNothing(std::uint64_t* /*busySpells*/) { return true; }

    // What of the bytes queued at the port has arrived by `at`: how many are queued, how many of
    // them are in, when the first still on the line comes, and the time of a byte.
    struct TArrivals {
        std::size_t queued = 0;
        std::size_t arrived = 0;
        Clock::time_point next {};
        std::chrono::nanoseconds byteTime {};
        bool everyByteIn = true;   // nothing the far end wrote is still on the line
    };
    // False: whatever the driver has queued is there to read.
    virtual bool Arrived(TArrivals& /*out*/, Clock::time_point /*at*/) { return false; }
    // A read of `count` bytes begins; false: it fails as on a broken line.
    virtual bool Reading(std::size_t /*count*/) { return true; }
    virtual void Taken(std::size_t /*count*/) {}
    virtual void ReadTimedOut() {}

    // `count` bytes of `characterTime` each are about to be handed to the driver; then `taken`
    // of them were.
    virtual void Writing(std::size_t /*count*/, std::chrono::nanoseconds /*characterTime*/) {}
    virtual void Written(std::size_t /*taken*/) {}
    // When the line has sent everything written so far; false: the driver's output queue says.
    virtual bool FreeAt(Clock::time_point& /*at*/) { return false; }
    // The port waited for the line until at most this many bytes were left.
    virtual void Drained(std::size_t /*left*/) {}

    // Drops what the line still holds to send and says how many bytes that was; false: the
    // driver's flush does it.
    virtual bool DropOutput(std::size_t& /*dropped*/, std::chrono::nanoseconds /*characterTime*/) { return false; }
    // Drops what has arrived and not been read; false: the driver's flush does it.
    virtual bool DropInput() { return false; }

    // Line-status bits the line saw beyond the driver's counters (lsFrame and the rest).
    virtual unsigned TakeErrors() { return 0; }

    // How much real time one millisecond of the link's clock takes. The protocol's time-outs,
    // pauses and the line's own character time are counted on that clock: on a real line it is
    // the wall clock; a line that only stands in for one may run it short, so that a failure
    // path costs milliseconds while the budgets count as they do on a real line.
    virtual double ClockScale() { return 1.0; }
};

// Makes the line of a port opened on `device` (its descriptor `fd`); an empty pointer: the plain
// line of a real device.
using TSerialLineMaker = std::unique_ptr<ISerialLine> (*)(const std::string& device, int fd);
// What every port opened from then on asks for its line (the tests' pseudo-terminals put theirs
// here); null: every line is plain.
std::atomic<TSerialLineMaker>& SerialLineMaker();
