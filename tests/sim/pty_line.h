#pragma once
// The line of a port opened on a pseudo-terminal. A pty has no line of its own: a port writing
// to one keeps the time of the line it stands in for (11 bit times a character at the port's
// rate, on the link's clock), and the simulated device at the far end (a thread of the same
// process) says when its bytes arrive and what it is doing. UsePseudoTerminalLines makes every
// port opened on a pty from then on keep such a line; the rest is the far end's side of it, by
// device name.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Every port opened on a pty from now on keeps its line here (TPtyPair asks for it).
void UsePseudoTerminalLines();

// The link's clock on the lines of ports opened on a pty (ISerialLine::ClockScale): how much real
// time one of its milliseconds takes; 1 (the start) is real time. Tests run it short, so that a
// time-out path costs milliseconds while the budgets count as they do on a real line. Ports
// already open follow a change at once.
void SetPseudoTerminalClockScale(double scale);
double PseudoTerminalClockScale();
// Milliseconds of that clock in real ones, at least 1 for a positive argument.
int PseudoTerminalMilliseconds(int ms);

// When the bytes the port on `device` has written so far reach the far end, so that the far
// end's own wake-up is not taken for line time. False when no open port on `device` has written
// since it was opened or purged.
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
// The bytes the far end has announced so far, counted from the first.
std::uint64_t PseudoTerminalBytesAnnounced(const std::string& device);
// How many of those the port had taken when its latest read began (0 before the first): a far end
// that holds bytes back until the program looks for them waits until this reaches them.
std::uint64_t PseudoTerminalReadBegunAfter(const std::string& device);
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
// write the port published (a port on the plain line of a real device, a client of its own) is
// there at once with no time of its own: the far end counts its line time from when it takes it.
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
// The far end has caught up: it waits for input with nothing the port wrote unread, and the port
// has read or dropped everything it sent. A device that answered late owes, until then, the
// replies to whatever it took in meanwhile; a test lets it catch up before its next command by
// waiting for this while the port drops what comes.
bool PseudoTerminalFarEndAtRest(const std::string& device);
// Opens of a port on the pty that are complete (settings applied, input purged): a device that
// speaks first waits for the next one rather than for a time, so that the purge of the opening
// never takes what it said.
unsigned long PseudoTerminalOpens(const std::string& device);

// The driver of a port on `device` takes what is written at once and keeps no count of the line
// behind it (a USB adapter with a large buffer, a network serial bridge): its output queue reads
// empty at once and it tells nothing of when the bytes have gone (ISerialLine::FreeAt), while the
// far end still receives each byte at the line's rate. Until the far end goes.
void SetPseudoTerminalDriverTakesAtOnce(const std::string& device, bool atOnce);
// What the driver of a port on `device` has taken is beyond the reach of its flush (the buffer of
// a USB adapter): a purge drops none of it, and the far end receives it all. With a driver that
// takes a block at once, a port stopped in the middle of one sends it whole. Until the far end goes.
void SetPseudoTerminalAdapterKeepsWhatItTook(const std::string& device, bool keeps);

// How the port on `device` meets its line, until the far end goes. kLineTime (the start): each byte
// takes its time both ways, as above. kAtOnce: a port that hands over at once what it is given (a
// virtual serial port, a simulator on a pseudo-terminal without line time): what the port writes
// is at the far end at once, and what the far end writes is there to read as soon as the driver
// has it (a far end that gives its bytes no line time). The far end's word still stops the
// time-outs, so that its thread held up on a busy machine is never a silent device.
enum class TPtyLineKind { kLineTime, kAtOnce };
void SetPseudoTerminalLineKind(const std::string& device, TPtyLineKind kind);
// The program's own thread comes back late by `lateBy` from each wait for its line to take what it
// wrote, and before the first read after a write (a busy desktop, a laptop saving power, a virtual
// machine): whatever has arrived meanwhile is there when it looks. Until the far end goes.
void SetPseudoTerminalReaderLate(const std::string& device, std::chrono::microseconds lateBy);
// The far end has taken everything the port wrote and done with it: it waits for input with
// nothing unread. What the port has read of the far end's answers is not asked. A test that counts
// what a simulated device took waits for this, not for a time.
bool PseudoTerminalFarEndReadAll(const std::string& device);

// The port last opened on `device`, as a broken line or a busy machine would treat it:
// Reads of it that came back empty after their time-out, since it was opened.
unsigned long PortEmptyReads(const std::string& device);
// Its next TakeLineErrors reports these bits as if the driver had.
void InjectLineErrors(const std::string& device, unsigned bits);
// Its next read fails as a broken line would.
void InjectReadFailure(const std::string& device);
// Runs once inside its next write, after the far end was told of it and before its bytes go (a
// thread held up there on a busy machine).
void InjectBeforeWrite(const std::string& device, void (*hook)(void*), void* context);
