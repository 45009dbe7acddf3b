/*
 * Plays a Kvx PLC on the far end of a pty pair: a thread echoes each character, gathers a frame up
 * to CR, carries the command out on simulated memory and replies. Commands that bring data move
 * state_ into a data phase, where dataIn_ fills until FinishBlockWrite stores it and answers.
 * Tests reach the same memory through methods that take mutex_, and the handlers let go of it
 * before SendReply, which takes it again. Injected faults wait in one list and are taken at the
 * echo, the reply or the data they are meant for.
 */
#include "sim/kvx_plc_sim.h"

#include <algorithm>

#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "families/kvx/kvx_frame.h"
#include "plc/link/serial_io.h"
#include "sim/pty_line.h"

namespace {

using Clock = std::chrono::steady_clock;

// A two-character address reaches 0 to 255, so areas of 256 entries can be indexed by it without a
// check. The data registers end at 399, so the commands that reach them through a second bank of
// 256 test the number first.
constexpr std::size_t kIOBits = 256;
constexpr std::size_t kRelayBits = 512;
constexpr std::size_t kShiftBits = 256;
constexpr std::size_t kWords = 256;
constexpr std::size_t kDataRegisters = 400;
// In the one-byte address of an input or output, the top bit chooses the outputs and the low seven
// bits the place within a bank of 128. Address 0x85 in the second bank is output 128 + 5 = 133.
constexpr int kSecondBank = 128;
constexpr unsigned char kOutputFlag = 0x80;
// The error character of a frame whose check characters are wrong, and of an unknown command.
constexpr char kReceiveError = '0';
constexpr char kIllegalOperand = 0x1F;

// The last digit counts bits within a group of eight and must be 0 to 7: 17 is bit 15 and 301 is
// bit 241. An 8 or 9 would fall on a bit of the next group.
int Linear(int number) { return (number / 10) * 8 + number % 10; }

// The block areas: first address, bytes, and what lies there.
enum class TBlockArea { kShift, kInput, kOutput, kRelay, kData, kH, kCounter, kTimer, kOther };
// BlockByte and SetBlockByte index the memory without a further check, so no area may be longer
// here than its vector: 800 bytes are the 400 data registers, 64 bytes the 512 relays.
constexpr struct {
    unsigned first;
    unsigned bytes;
    TBlockArea area;
} kBlockAreas[] = {
    {0x8060, 16, TBlockArea::kShift},  {0x8070, 32, TBlockArea::kInput},  {0x8090, 32, TBlockArea::kOutput},
    {0x80B0, 64, TBlockArea::kRelay},  {0x8200, 800, TBlockArea::kData},  {0x8700, 512, TBlockArea::kH},
    {0x8A00, 96, TBlockArea::kCounter}, {0x8A60, 512, TBlockArea::kTimer},
};

// This PLC executes whatever a line reads as: a field cut short is read from the characters that
// are there, as the smaller number they make (none: 0), so a command cut short and ended with CR
// runs as another command. Only a character that is no nibble character, or a line longer than
// its command, makes a line no command.
uint32_t Hex(const std::string& s, std::size_t from, int n)
{
    // A field that starts at or past the end is 0. One that is cut short takes what is there: four
    // characters wanted from "12" give 0x12, not 0x1200.
    if (from >= s.size())
        return 0;
    const int there = static_cast<int>(std::min(s.size() - from, static_cast<std::size_t>(n)));
    return KvxNibbleValue(reinterpret_cast<const unsigned char*>(s.data()) + from, there);
}

// A single character field; 0 when the line ends before it.
char At(const std::string& s, std::size_t i) { return i < s.size() ? s[i] : '\0'; }

// The sixteen nibble characters lie in one run from '0' to '?', with ':' where hex digits would
// have 'A'. An empty string passes, which lets commands without parameters through.
bool AllNibbleCharacters(const std::string& s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '?'; });
}

constexpr std::size_t kMostForced = 50;
constexpr unsigned char kCapacityMarks[] = {0x07, 0x1F, 0x2F, 0x3F, 0x4F, 0x5F, 0x6F, 0x7F};

// The order in which forced points are listed. SetForced keeps forced_ sorted by it and
// ForcedSearch relies on that.
int AreaOrder(char area) { return area == 'X' ? 0 : area == 'Y' ? 1 : 2; }

} // namespace

// `capacityCode` must be 0 to 7, as it indexes kCapacityMarks. Code 0 gives 2048 bytes, 1 gives
// 8192 and 7 gives 32768. The same seed gives the same bytes, and the first seven are then
// overwritten with a fixed head that carries the capacity mark.
CByteArray KvxSimImage(int capacityCode, unsigned seed)
{
    const std::size_t size = capacityCode == 0 ? 2048 : 4096u * static_cast<unsigned>(capacityCode + 1);
    CByteArray image(size);
    unsigned x = seed * 2654435761u + 1;
    for (auto& b : image) {
        x = x * 1103515245u + 12345u;
        b = static_cast<unsigned char>(x >> 16);
    }
    image[0] = 0x12;
    image[1] = 0x34;
    image[2] = kCapacityMarks[capacityCode];
    image[3] = 0xFE;
    image[4] = 0x0D;
    image[5] = 0x00;
    image[6] = 0xFF;
    return image;
}

TKvxPlcSim::TKvxPlcSim(TPtyPair& pty)
    : line_(pty), pty_(pty), inputs_(kIOBits), outputs_(kIOBits), relays_(kRelayBits), shifts_(kShiftBits),
      timers_(kWords), counters_(kWords), data_(kDataRegisters), h_(kWords), timerPresets_(kWords),
      counterPresets_(kWords), e_(kWords), program_(KvxSimImage(0))
{
}

TKvxPlcSim::~TKvxPlcSim()
{
    Stop();
}

void TKvxPlcSim::Start()
{
    stop_ = false;
    pty_.SayBusy();
    thread_ = std::thread([this] { Run(); });
}

// The thread is joined before the line is given up, so nothing is sent afterwards. A second call
// finds no thread to join and leaves the line as it is; the destructor relies on that after a
// test's own Stop.
void TKvxPlcSim::Stop()
{
    stop_ = true;
    if (thread_.joinable()) {
        thread_.join();
        // A PLC switched off answers nothing.
        pty_.SayHolding();
    }
}

// Counts from the next select frame on. A selection already made stays as it is.
void TKvxPlcSim::SetStation(int station)
{
    std::lock_guard lock(mutex_);
    station_ = station;
}

bool TKvxPlcSim::Selected() const
{
    std::lock_guard lock(mutex_);
    return selected_;
}

// --- Memory seen by the tests ---------------------------------------------------------------------

void TKvxPlcSim::SetBit(char letter, int number, bool on)
{
    std::lock_guard lock(mutex_);
    // Inputs, outputs and relays are numbered in groups of eight and go through Linear, while
    // shift register bits are plain indexes. A number out of range throws from at(); an unknown
    // letter changes nothing.
    switch (letter) {
    case 'I':
        inputs_.at(static_cast<std::size_t>(Linear(number))) = on;
        break;
    case 'Q':
        outputs_.at(static_cast<std::size_t>(Linear(number))) = on;
        break;
    case 'M':
        relays_.at(static_cast<std::size_t>(Linear(number))) = on;
        break;
    case 'R':
        shifts_.at(static_cast<std::size_t>(number)) = on;
        break;
    default:
        break;
    }
}

bool TKvxPlcSim::Bit(char letter, int number) const
{
    std::lock_guard lock(mutex_);
    switch (letter) {
    case 'I':
        return inputs_.at(static_cast<std::size_t>(Linear(number)));
    case 'Q':
        return outputs_.at(static_cast<std::size_t>(Linear(number)));
    case 'M':
        return relays_.at(static_cast<std::size_t>(Linear(number)));
    case 'R':
        return shifts_.at(static_cast<std::size_t>(number));
    default:
        return false;
    }
}

void TKvxPlcSim::SetWord(char letter, int number, uint16_t value)
{
    std::lock_guard lock(mutex_);
    // A letter other than 'T', 'C' and 'D' means the `h_` words.
    auto& area = letter == 'T' ? timers_ : letter == 'C' ? counters_ : letter == 'D' ? data_ : h_;
    area.at(static_cast<std::size_t>(number)) = value;
}

uint16_t TKvxPlcSim::Word(char letter, int number) const
{
    std::lock_guard lock(mutex_);
    const auto& area = letter == 'T' ? timers_ : letter == 'C' ? counters_ : letter == 'D' ? data_ : h_;
    return area.at(static_cast<std::size_t>(number));
}

// Values are kept to 24 bits, since ReadValue sends them as six nibble characters.
void TKvxPlcSim::SetE(int number, uint32_t value)
{
    std::lock_guard lock(mutex_);
    e_.at(static_cast<std::size_t>(number)) = value & 0xFFFFFF;
}

uint32_t TKvxPlcSim::E(int number) const
{
    std::lock_guard lock(mutex_);
    return e_.at(static_cast<std::size_t>(number));
}

// Leaves presetsChanged_ alone: that mark is for presets written over the line.
void TKvxPlcSim::SetPreset(char letter, int number, uint16_t value)
{
    std::lock_guard lock(mutex_);
    (letter == 'T' ? timerPresets_ : counterPresets_).at(static_cast<std::size_t>(number)) = value;
}

uint16_t TKvxPlcSim::Preset(char letter, int number) const
{
    std::lock_guard lock(mutex_);
    return (letter == 'T' ? timerPresets_ : counterPresets_).at(static_cast<std::size_t>(number));
}

// The status counts the PLC as running when both relays are on. They are set one after the other
// under separate locks, so a status read in between still says stopped.
void TKvxPlcSim::SetRunning(bool on)
{
    SetBit('M', 301, on);
    SetBit('M', 302, on);
}

bool TKvxPlcSim::PresetsChanged() const
{
    std::lock_guard lock(mutex_);
    return presetsChanged_;
}

// Twelve bits are kept, the three nibbles that the error reply and the snapshot carry.
void TKvxPlcSim::SetErrorFlags(unsigned flags)
{
    std::lock_guard lock(mutex_);
    errorFlags_ = flags & 0xFFF;
}

unsigned TKvxPlcSim::ErrorFlags() const
{
    std::lock_guard lock(mutex_);
    return errorFlags_;
}

void TKvxPlcSim::SetVersionDigits(int d4, int d5, int d6)
{
    std::lock_guard lock(mutex_);
    version_[0] = d4;
    version_[1] = d5;
    version_[2] = d6;
}

void TKvxPlcSim::SetProgram(const CByteArray& image)
{
    std::lock_guard lock(mutex_);
    program_ = image;
}

CByteArray TKvxPlcSim::Program() const
{
    std::lock_guard lock(mutex_);
    return program_;
}

void TKvxPlcSim::SetForced(char area, int address, bool on)
{
    // Looks for the first entry that is the same point or comes after it. The same point gets its
    // new state in place; otherwise the insertion keeps the order: with X5 and M3 in the list, Y2
    // goes in before M3.
    std::lock_guard lock(mutex_);
    auto at = std::find_if(forced_.begin(), forced_.end(), [&](const TForced& f) {
        return AreaOrder(f.area) > AreaOrder(area) || (f.area == area && f.address >= address);
    });
    if (at != forced_.end() && at->area == area && at->address == address)
        at->on = on;
    else
        forced_.insert(at, TForced {area, address, on});
}

std::vector<TKvxPlcSim::TForced> TKvxPlcSim::Forced() const
{
    std::lock_guard lock(mutex_);
    return forced_;
}

// Writes the whole state as one text under a single lock, so that a test can compare it before and
// after an exchange. Bits, words, presets, flags, forced points and the program are all in it, and
// so is whether a data phase is open.
std::string TKvxPlcSim::Snapshot() const
{
    std::lock_guard lock(mutex_);
    std::string out;
    for (const auto* bits : {&inputs_, &outputs_, &relays_, &shifts_})
        for (bool b : *bits)
            out += b ? '1' : '0';
    for (const auto* words : {&timers_, &counters_, &data_, &h_, &timerPresets_, &counterPresets_})
        for (uint16_t w : *words)
            out += KvxNibbles(w, 4);
    for (uint32_t e : e_)
        out += KvxNibbles(e, 6);
    for (const auto& [address, value] : otherBlock_)
        out += KvxNibbles(address, 4) + KvxNibbles(value, 2);
    out += presetsChanged_ ? "P" : "p";
    out += selected_ ? "S" : "s";
    out += KvxNibbles(errorFlags_, 3);
    for (const TForced& f : forced_)
        out += std::string(1, f.area) + KvxNibbles(static_cast<uint32_t>(f.address), 4) + (f.on ? '1' : '0');
    out += "|" + std::string(program_.begin(), program_.end());
    // The serving thread's own state, read here only as a flag it sets under the lock.
    out += inDataPhase_ ? "D" : "-";
    return out;
}

void TKvxPlcSim::Inject(const TKvxSimFault& fault)
{
    std::lock_guard lock(mutex_);
    faults_.push_back(fault);
}

void TKvxPlcSim::ClearFaults()
{
    std::lock_guard lock(mutex_);
    faults_.clear();
}

std::size_t TKvxPlcSim::PendingFaults() const
{
    std::lock_guard lock(mutex_);
    return faults_.size();
}

// Returns once the serving thread has done the reset and cleared the flag. Without a running
// thread it does not wait, as nobody would clear it.
void TKvxPlcSim::StopChatter()
{
    stopChatter_ = true;
    while (stopChatter_ && thread_.joinable() && !stop_)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Takes the first waiting fault of the asked group, echo or reply; data faults are left to
// TakeDataFault. A fault with `after` 2 lets two chances pass and strikes at the third. While it
// counts down, later faults of its group wait and are not counted.
bool TKvxPlcSim::TakeFault(bool echoFault, TKvxSimFault& fault)
{
    std::lock_guard lock(mutex_);
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        const bool isEcho = it->kind == TKvxSimFault::kWrongEcho || it->kind == TKvxSimFault::kMissingEcho ||
                            it->kind == TKvxSimFault::kChatter || it->kind == TKvxSimFault::kLostEcho ||
                            it->kind == TKvxSimFault::kGarbledEcho || it->kind == TKvxSimFault::kLostCharacter ||
                            it->kind == TKvxSimFault::kDoubledEcho;
        const bool isData = it->kind == TKvxSimFault::kBadBlockCheck || it->kind == TKvxSimFault::kStopData ||
                            it->kind == TKvxSimFault::kDataOnTheWay || it->kind == TKvxSimFault::kLostData;
        if (isEcho != echoFault || isData)
            continue;
        if (it->after > 0) {
            --it->after;
            return false;
        }
        fault = *it;
        faults_.erase(it);
        return true;
    }
    return false;
}

// --- Serving --------------------------------------------------------------------------------------

void TKvxPlcSim::Run()
{
    // Every character waits for its line time before its echo: the default timer slack of a
    // sleep would add tens of microseconds to each, more than a real line adds.
    prctl(PR_SET_TIMERSLACK, 1UL);
    std::string pending;
    while (!stop_) {
        // The reset is done on this thread because frame_ and state_ are its own. The flag is
        // cleared last, since StopChatter returns as soon as it sees that.
        if (stopChatter_) {
            chattering_ = false;
            frame_.clear();
            SetState(TState::kCommand);
            pending.clear();
            stopChatter_ = false;
        }
        if (chattering_) {
            Chatter();
            pending.clear();
            continue;
        }
        const std::size_t before = pending.size();
        const bool inData = state_ == TState::kRawData;
        // Every character but raw data is echoed as it arrives.
        if (!line_.Receive(pending, 5, inData ? static_cast<std::size_t>(-1) : 1)) {
            DropIfSilent();
            continue;
        }
        // Remembers how many read time-outs the port had when something last came, the point from
        // which DropIfSilent measures silence.
        quietFrom_ = PseudoTerminalReadTimeOuts(pty_.DevicePath());
        lineBytes_ += pending.size() - before;
        if (inData)
            pausesInData_ += static_cast<int>(line_.PausesBefore());
        while (!pending.empty() && !stop_) {
            if (state_ == TState::kRawData) {
                TakeRawData(pending);
                // TakeRawData takes no more than the announced count, so anything behind the data
                // stays in `pending` and is handled as characters of the next command.
                if (dataIn_.size() == blockCount_) {
                    line_.AwaitReceived();
                    FinishBlockWrite();
                }
                continue;
            }
            const char c = pending[0];
            pending.erase(0, 1);
            OnCharacter(c);
            if (chattering_)
                break;
        }
    }
}

// Each entry into raw data is one chance for a lost-data fault, so its `after` counts data phases,
// not bytes. rawLost_ then holds the index of the byte to lose, or -1 for none.
void TKvxPlcSim::SetState(TState state)
{
    if (state == TState::kRawData) {
        TKvxSimFault fault;
        rawLost_ = TakeDataFault(TKvxSimFault::kLostData, fault) ? fault.bytes : -1;
        rawSeen_ = 0;
    }
    state_ = state;
    inDataPhase_ = state != TState::kCommand;
}

void TKvxPlcSim::TakeRawData(std::string& pending)
{
    const std::size_t take = std::min(pending.size(), blockCount_ - dataIn_.size());
    if (rawLost_ >= 0 && static_cast<std::size_t>(rawLost_) >= rawSeen_ &&
        static_cast<std::size_t>(rawLost_) < rawSeen_ + take) {
        // The byte never reached the PLC: the ones after it move up, and one more is awaited.
        const std::size_t lost = static_cast<std::size_t>(rawLost_) - rawSeen_;
        // With byte 10 to be lost and 16 bytes pending, the first 10 are kept, the next is thrown
        // away and rawSeen_ becomes 11. The other five are taken by the following call, where
        // rawLost_ is -1.
        dataIn_ += pending.substr(0, lost);
        pending.erase(0, lost + 1);
        rawSeen_ += lost + 1;
        rawLost_ = -1;
        return;
    }
    dataIn_ += pending.substr(0, take);
    pending.erase(0, take);
    rawSeen_ += take;
}

// Turns milliseconds into a number of port read time-outs, rounded up: if one lasted 50 ms, 120
// would make 3. 0 or less turns the dropping off.
void TKvxPlcSim::SetDropUnfinished(int ms)
{
    dropAfterTimeOuts_ = ms <= 0 ? 0 : static_cast<unsigned long>((ms + kPortReadTimeoutMs - 1) / kPortReadTimeoutMs);
}

// Silence is counted in the port's own read time-outs, not in wall time. With no frame begun and
// no data awaited there is nothing to drop.
void TKvxPlcSim::DropIfSilent()
{
    const unsigned long after = dropAfterTimeOuts_;
    if (after == 0 || (frame_.empty() && state_ == TState::kCommand))
        return;
    if (PseudoTerminalReadTimeOuts(pty_.DevicePath()) < quietFrom_ + after)
        return;
    // What the PLC took of a write or a program is not kept.
    frame_.clear();
    dataIn_.clear();
    SetState(TState::kCommand);
}

// What arrives meanwhile is read and thrown away, so commands sent into the noise are not carried
// out.
void TKvxPlcSim::Chatter()
{
    const std::string noise(16, '#');
    pty_.WriteAll(noise, 5);
    std::string ignored;
    line_.Receive(ignored, 1);
}

// The result says whether the PLC goes on with the character, not whether its echo was right.
// Lost, garbled and doubled echoes return true because the character was taken; a lost character
// returns false but leaves the frame as it stood. The remaining echo faults also drop the frame
// and any data phase.
bool TKvxPlcSim::Echo(char c)
{
    TKvxSimFault fault;
    if (TakeFault(true, fault)) {
        // The PLC took the character and knows nothing of its echo going astray.
        if (fault.kind == TKvxSimFault::kLostEcho)
            return true;
        // The PLC never had the character: what it was taking goes on.
        if (fault.kind == TKvxSimFault::kLostCharacter)
            return false;
        if (fault.kind == TKvxSimFault::kGarbledEcho) {
            ++lineBytes_;
            // Flipping the lowest bit gives a character sure to differ from the one sent: 'A'
            // comes back as '@'.
            line_.Send(std::string(1, static_cast<char>(c ^ 0x01)));
            return true;
        }
        if (fault.kind == TKvxSimFault::kDoubledEcho) {
            lineBytes_ += 2;
            line_.Send(std::string(2, c));
            return true;
        }
        // A PLC that garbles an echo drops the frame it was taking in.
        frame_.clear();
        dataIn_.clear();
        SetState(TState::kCommand);
        if (fault.kind == TKvxSimFault::kMissingEcho)
            return false;
        // Counted before it goes: the port may act on it before this thread runs on.
        ++lineBytes_;
        line_.Send(std::string(1, static_cast<char>(c ^ 0x01)));
        if (fault.kind == TKvxSimFault::kChatter)
            chattering_ = true;
        return false;
    }
    ++lineBytes_;
    line_.Send(std::string(1, c));
    return true;
}

void TKvxPlcSim::OnCharacter(char c)
{
    if (!Echo(c))
        return;   // the echo fault dropped the frame
    if (state_ == TState::kNibbleData) {
        // Data characters do not go into frame_. Each byte takes two of them and a memory write
        // adds two for the check, so 10 bytes end after 22 characters, or after 20 for a program.
        dataIn_ += c;
        // A program comes without a data check.
        if (dataIn_.size() == 2 * blockCount_ + (target_ == TTarget::kProgram ? 0 : 2))
            FinishBlockWrite();
        return;
    }
    frame_ += c;
    if (c != kKvxCr)
        return;
    // Copied and cleared first, so the next character starts a new frame whatever the command
    // does.
    const std::string frame = frame_;
    frame_.clear();
    log_.Received(frame);
    std::function<void(const std::string&)> observer;
    {
        // The observer is copied under its own lock and called without it, so it may replace
        // itself or use the memory methods. It runs on the serving thread, before the command is
        // carried out.
        std::lock_guard lock(observerMutex_);
        observer = observer_;
    }
    if (observer)
        observer(frame);
    // An empty result means there is nothing left to send: the PLC stays silent, or the handler
    // sent reply and data itself.
    SendReply(OnFrame(frame));
}

void TKvxPlcSim::SetRequestObserver(std::function<void(const std::string& frame)> observer)
{
    std::lock_guard lock(observerMutex_);
    observer_ = std::move(observer);
}

// The form follows oneToN_, set by the latest frame, so the answer to a finished data phase
// matches the command that opened it. The check covers the payload without the letter.
std::string TKvxPlcSim::Reply(char letter, const std::string& payload) const
{
    std::string reply(1, letter);
    reply += payload;
    if (oneToN_)
        reply += KvxCommandCheck(payload);
    return reply + kKvxCr;
}

// Returns true when the reply went out as the command meant it, and the read commands send their
// data after that alone. A late reply counts as meant, and so does one lost on the line, as the
// PLC does not notice. A silenced or altered reply, or one with empty lines ahead, does not.
bool TKvxPlcSim::SendReply(std::string reply)
{
    if (reply.empty())
        return false;
    const std::string asMeant = reply;
    int lateMs = 0;
    std::function<bool()> heldUntil;
    bool lost = false;
    std::string ahead;
    TKvxSimFault fault;
    if (TakeFault(false, fault)) {
        switch (fault.kind) {
        case TKvxSimFault::kSilent:
            reply.clear();
            break;
        case TKvxSimFault::kLostReply:
            lost = true;
            break;
        case TKvxSimFault::kLate:
            lateMs = fault.lateMs;
            heldUntil = fault.heldUntil;
            break;
        case TKvxSimFault::kNegative:
            reply = Reply(kKvxNegativeReply, std::string(1, fault.character) +
                                                 std::string(static_cast<std::size_t>(std::max(fault.bytes, 0)), ' '));
            break;
        case TKvxSimFault::kWrongLetter:
            reply[0] = 'z';
            break;
        case TKvxSimFault::kEmptyLinesAhead:
            ahead.assign(static_cast<std::size_t>(std::max(fault.bytes, 0)), kKvxCr);
            break;
        case TKvxSimFault::kTruncated:
        case TKvxSimFault::kTooShort: {
            // The last line of the reply (the version line of a version reply) is cut after its letter.
            const std::size_t lastCr = reply.find_last_of(kKvxCr, reply.size() - 2);
            // The search for the last line skips the reply's closing CR. A version reply of "c",
            // CR, "o000123", CR keeps "c", CR and "o"; a reply of one line keeps its first letter.
            const std::size_t letter = lastCr == std::string::npos ? 0 : lastCr + 1;
            reply = reply.substr(0, letter + 1);
            if (fault.kind == TKvxSimFault::kTooShort)
                reply += kKvxCr;
            break;
        }
        default:
            break;
        }
        // What follows an acknowledgement (a data phase) does not happen after a spoilt one.
        if (reply.empty() || reply[0] != 'c') {
            // The command handler has already opened its data phase by now, so it is closed again
            // here. Otherwise the next command would be taken as data.
            SetState(TState::kCommand);
            dataIn_.clear();
        }
    }
    if (reply.empty())
        return false;
    reply = ahead + reply;
    line_.AwaitReceived();
    if (heldUntil) {
        // The hold ends when the test's condition comes true, when the simulator is stopped, or
        // after a minute at the latest, so a condition that stays false cannot hang the thread.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!heldUntil() && !stop_ && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } else if (lateMs > 0) {
        pty_.Hold(lateMs, stop_);
    }
    log_.Sent(reply);
    // A reply lost on the line went out all the same, as far as the PLC knows.
    if (!lost) {
        lineBytes_ += reply.size();
        line_.Send(reply, lateMs == 0 && !heldUntil);
    }
    quietFrom_ = PseudoTerminalReadTimeOuts(pty_.DevicePath());
    return reply == asMeant;
}

namespace {

// The characters a command takes after its letter, in its one-to-one form (the field after "L"
// and "M" says which of them it is); 0 for a letter it does not know. A PLC that reads each line
// by its command's own characters runs a longer line as that command.
std::size_t CommandLength(char letter, const std::string& params)
{
    switch (letter) {
    case '@': case 'A': return 4;
    case 'N': return 1;
    case 'B': case 'K': return 3;
    case 'I': case 'J': return 2;
    case 'C': case 'D': return 6;
    case KvxCommand::kWrite:
        // The lengths add up the fields: 7 is the kind, four address and two count characters; 11
        // is the kind, two for the area, four for the address and four for the count.
        switch (At(params, 0)) {
        case '1': case '7': return 7;
        case '2': case '6': return 8;
        case '4': case '5': return 11;
        case '8': return 2;
        default: return 0;
        }
    case KvxCommand::kBlockRead:
        switch (At(params, 0)) {
        case '1': return 7;
        case '4': return 11;
        case '6': return 8;
        default: return 0;
        }
    default:
        return 0;
    }
}

} // namespace

std::string TKvxPlcSim::OnFrame(const std::string& frame)
{
    const auto first = static_cast<unsigned char>(frame[0]);
    // Drops the letter and the closing CR. A line of CR alone gives an empty body, since substr
    // may start at the very end.
    std::string body = frame.substr(1, frame.size() - 2);
    if (readsByCommand_) {
        // What follows the command's own characters (and, one-to-N, its check) is not read.
        const bool n = first >= 'P' && first <= '_';
        // The one-to-N letters are the one-to-one letters moved up by 0x10, so 'Q' is 'A' with a
        // check.
        const char letter = static_cast<char>(n ? first - 0x10 : first);
        const std::size_t own = first == static_cast<unsigned char>(kKvxSelectLetter) ? 2 : CommandLength(letter, body);
        const std::size_t kept = own + (n || first == static_cast<unsigned char>(kKvxSelectLetter) ? 2 : 0);
        // A length of 0 also stands for an unknown letter, so the four that take no parameters are
        // named here. The body of an unknown letter stays whole.
        if (kept < body.size() && (own > 0 || std::string("EFGO").find(letter) != std::string::npos))
            body.resize(kept);
    }
    if (first == static_cast<unsigned char>(kKvxSelectLetter)) {
        oneToN_ = true;
        // One or two station characters may stand before the two check characters, or none, which
        // reads as station 0.
        if (body.size() < 2 || body.size() > 4 || !AllNibbleCharacters(body) ||
            KvxCommandCheck(body.substr(0, body.size() - 2)) != body.substr(body.size() - 2))
            return Reply(kKvxNegativeReply, std::string(1, kReceiveError));
        std::lock_guard lock(mutex_);
        // A select for another station ends this one's selection and gets no answer, so that
        // stations sharing a line do not talk over each other.
        selected_ = static_cast<int>(Hex(body, 0, body.size() - 2)) == station_;
        return selected_ ? Reply('c', "") : std::string();
    }
    oneToN_ = first >= 'P' && first <= '_';
    const bool oneToOne = first >= '@' && first <= 'O';
    if ((!oneToN_ && !oneToOne) || !AllNibbleCharacters(body))
        return Reply(kKvxNegativeReply, std::string(1, kIllegalOperand));
    std::string params = body;
    if (oneToN_) {
        // An unselected station stays silent and does not look at the check.
        if (!Selected())
            return std::string();
        if (body.size() < 2 || KvxCommandCheck(body.substr(0, body.size() - 2)) != body.substr(body.size() - 2))
            return Reply(kKvxNegativeReply, std::string(1, kReceiveError));
        params = body.substr(0, body.size() - 2);
    }
    const char letter = static_cast<char>(oneToN_ ? first - 0x10 : first);
    return OnCommand(letter, params, oneToN_);
}

// Returns the reply for OnCharacter to send, or an empty string when the command has sent reply
// and data itself. Parameters that are missing read as 0, so the length tests below refuse lines
// that are too long, not short ones.
std::string TKvxPlcSim::OnCommand(char letter, const std::string& params, bool oneToN)
{
    const std::string illegal = Reply(kKvxNegativeReply, std::string(1, kIllegalOperand));
    switch (letter) {
    case '@': {
        if (params.size() > 4 || Hex(params, 0, 4) == 0)
            return illegal;
        blockCount_ = Hex(params, 0, 4);
        dataIn_.clear();
        target_ = TTarget::kProgram;
        // The phase opens before the acknowledgement goes out, so the first data byte cannot be
        // mistaken for a command.
        SetState(oneToN ? TState::kNibbleData : TState::kRawData);
        return Reply('c', "");
    }
    case 'A':
        if (params.size() > 4)
            return illegal;
        return ProgramUpload(Hex(params, 0, 4), oneToN);
    case KvxCommand::kReadStatus: {
        if (!params.empty())
            return illegal;
        std::lock_guard lock(mutex_);
        const bool running = relays_[static_cast<std::size_t>(Linear(301))] && relays_[static_cast<std::size_t>(Linear(302))];
        // One character carries two flags: '1' for running, '2' for changed presets and '3' for
        // both.
        return Reply('a', std::string(1, static_cast<char>('0' + (running ? 1 : 0) + (presetsChanged_ ? 2 : 0))));
    }
    case KvxCommand::kReadErrorFlags: {
        if (!params.empty())
            return illegal;
        std::lock_guard lock(mutex_);
        const unsigned f = errorFlags_;
        // The low byte goes first and the high byte after it, each as two characters: flags 0x123
        // are sent as "2301".
        return Reply('b', std::string {KvxNibbleChar(f >> 4), KvxNibbleChar(f), '0', KvxNibbleChar(f >> 8)});
    }
    case KvxCommand::kClearErrorStatus: {
        if (!params.empty())
            return illegal;
        std::lock_guard lock(mutex_);
        errorFlags_ = 0;
        e_[0] = 0;
        return Reply('c', "");
    }
    case KvxCommand::kClearPresets: {
        if (!params.empty())
            return illegal;
        std::lock_guard lock(mutex_);
        presetsChanged_ = false;
        return Reply('c', "");
    }
    case KvxCommand::kReadVersion: {
        if (params.size() > 1 || Hex(params, 0, 1) != 0)
            return illegal;
        // The answer is two lines, an acknowledgement and then the version. Digits 1, 2 and 3 make
        // the second line "o000123", and in one-to-N form each line has its own check.
        std::string line = "o000";
        {
            std::lock_guard lock(mutex_);
            for (int d : version_)
                line += KvxNibbleChar(static_cast<unsigned>(d));
        }
        return Reply('c', "") + Reply(line[0], line.substr(1));
    }
    case KvxCommand::kReadValue:
        if (params.size() > 3)
            return illegal;
        return ReadValue(At(params, 0), static_cast<int>(Hex(params, 1, 2)));
    case KvxCommand::kWriteBit:
        if (params.size() > 3 || !WriteBit(At(params, 0), static_cast<int>(Hex(params, 1, 2))))
            return illegal;
        return Reply('c', "");
    case KvxCommand::kWrite:
        if (At(params, 0) >= '4' && At(params, 0) <= '8')
            return JorvanWrite(params, oneToN);
        if (params.size() <= 8 && At(params, 0) == '2') {
            // Kind, bank, two characters of number and four of value: "27101234" puts 0x1234 into
            // register 16, and "28101234" into register 256 + 16 = 272.
            const int n = static_cast<int>(Hex(params, 2, 2)) + (At(params, 1) == '8' ? 256 : 0);
            if ((At(params, 1) != '7' && At(params, 1) != '8') || n >= static_cast<int>(kDataRegisters))
                return illegal;
            std::lock_guard lock(mutex_);
            data_[static_cast<std::size_t>(n)] = static_cast<uint16_t>(Hex(params, 4, 4));
            return Reply('c', "");
        }
        if (params.size() <= 7 && At(params, 0) == '1') {
            blockAddress_ = Hex(params, 1, 4);
            blockCount_ = Hex(params, 5, 2);
            // Without this a count of 0 would open a data phase with no data to come.
            if (blockCount_ == 0)
                return illegal;
            dataIn_.clear();
            target_ = TTarget::kMemory;
            SetState(oneToN ? TState::kNibbleData : TState::kRawData);
            return Reply('c', "");
        }
        return illegal;
    case KvxCommand::kBlockRead: {
        if (params.size() <= 11 && At(params, 0) == '4')
            return JorvanRead(params, oneToN);
        if (params.size() <= 8 && At(params, 0) == '6')
            return ForcedSearch(params);
        if (params.size() > 7 || At(params, 0) != '1')
            return illegal;
        const unsigned address = Hex(params, 1, 4);
        const unsigned count = Hex(params, 5, 2);
        std::string data;
        unsigned sum = 0;
        // The sum runs over the byte values, not over the characters sent, and its low eight bits
        // go out as the check: 0xF0 and 0x20 add up to 0x110 and give 0x10. The one-to-one form
        // sends raw bytes without a check.
        for (unsigned i = 0; i < count; ++i) {
            const uint8_t b = BlockByte(address + i);
            sum += b;
            data += oneToN ? KvxNibbles(b, 2) : std::string(1, static_cast<char>(b));
        }
        if (oneToN) {
            bool badCheck = false;
            {
                std::lock_guard lock(mutex_);
                auto it = std::find_if(faults_.begin(), faults_.end(),
                                       [](const TKvxSimFault& f) { return f.kind == TKvxSimFault::kBadBlockCheck; });
                if (it != faults_.end()) {
                    badCheck = true;
                    faults_.erase(it);
                }
            }
            data += KvxNibbles((sum + (badCheck ? 1 : 0)) & 0xFF, 2);
        }
        // The acknowledgement, then the data at once.
        if (!SendReply(Reply('c', "")))
            return std::string();
        log_.Sent(data);
        lineBytes_ += data.size();
        line_.Send(data);
        return std::string();
    }
    case KvxCommand::kReadTimerPreset:
    case KvxCommand::kReadCounterPreset: {
        if (params.size() > 2)
            return illegal;
        const bool timer = letter == KvxCommand::kReadTimerPreset;
        std::lock_guard lock(mutex_);
        // Two nibble characters cannot exceed 255, the last index of the presets.
        const uint16_t v = (timer ? timerPresets_ : counterPresets_)[Hex(params, 0, 2)];
        return Reply(timer ? 'l' : 'm', KvxNibbles(v, 4));
    }
    case KvxCommand::kWriteTimerPreset:
    case KvxCommand::kWriteCounterPreset: {
        if (params.size() > 6)
            return illegal;
        std::lock_guard lock(mutex_);
        (letter == KvxCommand::kWriteTimerPreset ? timerPresets_ : counterPresets_)[Hex(params, 0, 2)] =
            static_cast<uint16_t>(Hex(params, 2, 4));
        // The status reply shows this mark until the command that clears it.
        presetsChanged_ = true;
        return Reply('c', "");
    }
    default:
        return illegal;
    }
}

std::string TKvxPlcSim::ReadValue(char area, int address)
{
    std::lock_guard lock(mutex_);
    // Packs eight bits starting at any bit number, the first into the lowest place. Bits past the
    // end read as 0, which matters for a start near the last relay.
    auto bits = [&](const std::vector<bool>& v, int from) {
        unsigned byte = 0;
        for (int i = 0; i < 8; ++i)
            if (from + i < static_cast<int>(v.size()) && v[static_cast<std::size_t>(from + i)])
                byte |= 1u << i;
        return KvxNibbles(byte, 2);
    };
    switch (area) {
    case '1':
    case '>': {
        // Area '>' with address 0x85 starts at 128 + 5, so the reply holds outputs 133 to 140.
        const int from = (address & 0x7F) + (area == '>' ? kSecondBank : 0);
        return Reply('f', bits(address & kOutputFlag ? outputs_ : inputs_, from));
    }
    case '2':
    case '?':
        return Reply('g', bits(relays_, address + (area == '?' ? 256 : 0)));
    case '3':
        return Reply('h', bits(shifts_, address));
    case '4':
        return Reply('i', KvxNibbles(timers_[static_cast<std::size_t>(address)], 4));
    case '5':
        return Reply('j', KvxNibbles(counters_[static_cast<std::size_t>(address)], 4));
    case '6':
        return Reply('k', KvxNibbles(e_[static_cast<std::size_t>(address)], 6));
    case '7':
    case '8': {
        const int n = address + (area == '8' ? 256 : 0);
        if (n >= static_cast<int>(kDataRegisters))
            return Reply(kKvxNegativeReply, std::string(1, kIllegalOperand));
        return Reply('p', KvxNibbles(data_[static_cast<std::size_t>(n)], 4));
    }
    case '=':
        return Reply('i', KvxNibbles(h_[static_cast<std::size_t>(address)], 4));
    default:
        return Reply(kKvxNegativeReply, std::string(1, kIllegalOperand));
    }
}

bool TKvxPlcSim::WriteBit(char area, int address)
{
    // The set codes lie eight above the reset codes: '9' sets what '1' resets, and '=' sets what
    // '5' resets. Codes that come to none of '1' to '5' are refused below.
    const bool set = area >= '9';
    const char reset = set ? static_cast<char>(area - 8) : area;
    std::lock_guard lock(mutex_);
    std::vector<bool>* v = nullptr;
    int index = 0;
    switch (reset) {
    case '1':
    case '4':
        v = address & kOutputFlag ? &outputs_ : &inputs_;
        index = (address & 0x7F) + (reset == '4' ? kSecondBank : 0);
        break;
    case '2':
    case '5':
        v = &relays_;
        index = address + (reset == '5' ? 256 : 0);
        break;
    case '3':
        v = &shifts_;
        index = address;
        break;
    default:
        return false;
    }
    if (index >= static_cast<int>(v->size()))
        return false;
    (*v)[static_cast<std::size_t>(index)] = set;
    return true;
}

void TKvxPlcSim::FinishBlockWrite()
{
    std::string bytes;
    bool ok = true;
    if (state_ == TState::kNibbleData) {
        unsigned sum = 0;
        for (std::size_t i = 0; i < blockCount_; ++i) {
            const auto b = static_cast<char>(Hex(dataIn_, 2 * i, 2));
            sum += static_cast<unsigned char>(b);
            bytes += b;
        }
        // A program brings no check characters, so this comparison means nothing for it; its
        // branch below returns before `ok` is used.
        ok = Hex(dataIn_, 2 * blockCount_, 2) == (sum & 0xFF);
    } else {
        bytes = dataIn_;
        log_.Received(bytes);
    }
    // state_ has told above how to read the data and can go back now. The reply is then sent with
    // the phase closed, and the next character begins a frame.
    SetState(TState::kCommand);
    dataIn_.clear();
    if (target_ == TTarget::kProgram) {
        // A program has no data check: its bytes are kept as they came.
        {
            std::lock_guard lock(mutex_);
            program_.assign(bytes.begin(), bytes.end());
        }
        SendReply(Reply('c', ""));
        return;
    }
    // With a wrong check nothing at all is stored, since the whole block is judged before the
    // first byte is written.
    if (ok) {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const auto k = static_cast<unsigned>(i);
            const auto b = static_cast<uint8_t>(bytes[i]);
            if (target_ == TTarget::kMemory) {
                SetBlockByte(blockAddress_ + k, b);
            } else if (target_ == TTarget::kArea) {
                SetAreaByte(targetArea_, blockAddress_, k, b);
            } else {
                // Bits: only as many as the command named.
                for (unsigned bit = 0; bit < 8 && 8 * k + bit < bitCount_; ++bit) {
                    // Reads eight bits starting at the wanted one, replaces the lowest and writes
                    // them back, so the seven after it keep their values. For 10 bits the second
                    // byte supplies two, and its other six are ignored.
                    const uint8_t old = AreaByte(targetArea_, blockAddress_ + 8 * k + bit, 0);
                    SetAreaByte(targetArea_, blockAddress_ + 8 * k + bit, 0,
                                static_cast<uint8_t>((old & 0xFE) | ((b >> bit) & 1)));
                }
            }
        }
    }
    SendReply(ok ? Reply('c', "") : Reply(kKvxNegativeReply, std::string(1, kReceiveError)));
}

uint8_t TKvxPlcSim::BlockByte(unsigned address)
{
    std::lock_guard lock(mutex_);
    for (const auto& a : kBlockAreas) {
        if (address < a.first || address >= a.first + a.bytes)
            continue;
        // Bit areas hold eight bits per address and word areas half a word, low byte first: 0x8203
        // is offset 3, the high byte of data register 1.
        const unsigned offset = address - a.first;
        auto bitsOf = [&](const std::vector<bool>& v) {
            uint8_t b = 0;
            for (unsigned i = 0; i < 8; ++i)
                if (v[8 * offset + i])
                    b = static_cast<uint8_t>(b | (1u << i));
            return b;
        };
        auto wordByte = [&](const std::vector<uint16_t>& v) {
            return static_cast<uint8_t>(v[offset / 2] >> (offset % 2 ? 8 : 0));
        };
        switch (a.area) {
        case TBlockArea::kShift: return bitsOf(shifts_);
        case TBlockArea::kInput: return bitsOf(inputs_);
        case TBlockArea::kOutput: return bitsOf(outputs_);
        case TBlockArea::kRelay: return bitsOf(relays_);
        case TBlockArea::kData: return wordByte(data_);
        case TBlockArea::kH: return wordByte(h_);
        case TBlockArea::kCounter: return wordByte(counters_);
        case TBlockArea::kTimer: return wordByte(timers_);
        default: break;
        }
    }
    // An address in none of the areas has a byte of its own in otherBlock_, so a write there can
    // be read back.
    return otherBlock_[address];
}

void TKvxPlcSim::SetBlockByte(unsigned address, uint8_t value)
{
    std::lock_guard lock(mutex_);
    for (const auto& a : kBlockAreas) {
        if (address < a.first || address >= a.first + a.bytes)
            continue;
        const unsigned offset = address - a.first;
        auto setBits = [&](std::vector<bool>& v) {
            for (unsigned i = 0; i < 8; ++i)
                v[8 * offset + i] = (value >> i) & 1;
        };
        auto setWordByte = [&](std::vector<uint16_t>& v) {
            // One byte is half a word, and the other half is kept. Writing a whole register takes
            // two addresses.
            uint16_t& w = v[offset / 2];
            w = offset % 2 ? static_cast<uint16_t>((w & 0x00FF) | value << 8) : static_cast<uint16_t>((w & 0xFF00) | value);
        };
        switch (a.area) {
        case TBlockArea::kShift: setBits(shifts_); return;
        case TBlockArea::kInput: setBits(inputs_); return;
        case TBlockArea::kOutput: setBits(outputs_); return;
        case TBlockArea::kRelay: setBits(relays_); return;
        case TBlockArea::kData: setWordByte(data_); return;
        case TBlockArea::kH: setWordByte(h_); return;
        case TBlockArea::kCounter: setWordByte(counters_); return;
        case TBlockArea::kTimer: setWordByte(timers_); return;
        default: return;
        }
    }
    otherBlock_[address] = value;
}

// --- Program transfer and JorvanC commands ----------------------------------------------------------

bool TKvxPlcSim::TakeDataFault(TKvxSimFault::Kind kind, TKvxSimFault& fault)
{
    // Finds the first fault of exactly this kind, so faults of other kinds ahead of it do not hold
    // it up. `after` goes down by one for each call that asks for the kind.
    std::lock_guard lock(mutex_);
    auto it = std::find_if(faults_.begin(), faults_.end(), [&](const TKvxSimFault& f) { return f.kind == kind; });
    if (it == faults_.end())
        return false;
    if (it->after > 0) {
        --it->after;
        return false;
    }
    fault = *it;
    faults_.erase(it);
    return true;
}

void TKvxPlcSim::SendData(std::string data, bool oneToN)
{
    TKvxSimFault fault;
    // `bytes` counts data bytes, which are two characters each in one-to-N form. The cut comes
    // before the log and lineBytes_, so both count what is really sent.
    if (TakeDataFault(TKvxSimFault::kStopData, fault))
        data = data.substr(0, static_cast<std::size_t>(fault.bytes) * (oneToN ? 2 : 1));
    log_.Sent(data);
    lineBytes_ += data.size();
    if (!TakeDataFault(TKvxSimFault::kDataOnTheWay, fault)) {
        line_.Send(data);
        return;
    }
    // The rest is sent and on its way, but the driver hands it over only later: this end has
    // nothing more to do and waits for input meanwhile.
    const std::size_t sent = std::min(data.size(), static_cast<std::size_t>(fault.bytes) * (oneToN ? 2 : 1));
    line_.Send(data.substr(0, sent));
    const std::string rest = data.substr(sent);
    // Held until the port reads for them with everything before them taken: the program waits
    // for data it cannot see yet, however soon or late its thread comes to it. The port's time-out
    // stands still meanwhile, as the bytes are owed; the hold then lasts a whole read time-out of
    // the link's clock more, so that a port that judged by the wall clock would give up.
    const std::uint64_t before = PseudoTerminalBytesAnnounced(pty_.DevicePath());
    AnnouncePseudoTerminalBytes(pty_.DevicePath(), rest.size(), Clock::now(), {});
    pty_.AwaitInput(0);
    while (!stop_ && PseudoTerminalReadBegunAfter(pty_.DevicePath()) < before)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(PseudoTerminalMilliseconds(kPortReadTimeoutMs)));
    pty_.SayBusy();
    // A write may take part of the rest or nothing when the pty is full. The poll waits 10 ms at
    // most, so that stop_ is seen soon.
    for (std::size_t done = 0; done < rest.size() && !stop_;) {
        const ssize_t n = ::write(pty_.MasterFd(), rest.data() + done, rest.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        pollfd p {pty_.MasterFd(), POLLOUT, 0};
        ::poll(&p, 1, 10);
    }
}

std::string TKvxPlcSim::ProgramUpload(unsigned count, bool oneToN)
{
    if (count == 0)
        return Reply(kKvxNegativeReply, std::string(1, kIllegalOperand));
    std::string data;
    {
        std::lock_guard lock(mutex_);
        for (unsigned i = 0; i < count; ++i) {
            // Bytes beyond the stored program read as 0xFF, so any count other than 0 is served in
            // full. They are copied under the lock, which is released before the sending starts.
            const uint8_t b = i < program_.size() ? program_[i] : 0xFF;
            data += oneToN ? KvxNibbles(b, 2) : std::string(1, static_cast<char>(b));
        }
    }
    if (!SendReply(Reply('c', "")))
        return std::string();
    SendData(std::move(data), oneToN);
    return std::string();
}

// `address` counts bits or words and `k` counts bytes from there. For bits, address 16 with k 1 is
// bits 24 to 31; for words, address 100 with k 3 is the high byte of word 101. What lies past the
// end reads as 0.
uint8_t TKvxPlcSim::AreaByte(char area, unsigned address, unsigned k)
{
    std::lock_guard lock(mutex_);
    auto bits = [&](const std::vector<bool>& v) {
        uint8_t b = 0;
        for (unsigned i = 0; i < 8; ++i) {
            const std::size_t at = address + 8 * k + i;
            if (at < v.size() && v[at])
                b = static_cast<uint8_t>(b | (1u << i));
        }
        return b;
    };
    auto word = [&](const std::vector<uint16_t>& v) {
        const std::size_t at = address + k / 2;
        return at < v.size() ? static_cast<uint8_t>(v[at] >> (k % 2 ? 8 : 0)) : uint8_t {0};
    };
    switch (area) {
    case 'X': return bits(inputs_);
    case 'Y': return bits(outputs_);
    case 'M': return bits(relays_);
    case 'R': return bits(shifts_);
    case 'D': return word(data_);
    case 'T': return word(timers_);
    case 'C': return word(counters_);
    case 'H': return word(h_);
    default: return 0;
    }
}

// The counterpart of AreaByte with the same addressing. Bits and words past the end are passed
// over silently, so a block that runs over the end is stored as far as it fits.
void TKvxPlcSim::SetAreaByte(char area, unsigned address, unsigned k, uint8_t value)
{
    std::lock_guard lock(mutex_);
    auto bits = [&](std::vector<bool>& v) {
        for (unsigned i = 0; i < 8; ++i) {
            const std::size_t at = address + 8 * k + i;
            if (at < v.size())
                v[at] = (value >> i) & 1;
        }
    };
    auto word = [&](std::vector<uint16_t>& v) {
        const std::size_t at = address + k / 2;
        if (at >= v.size())
            return;
        uint16_t& w = v[at];
        w = k % 2 ? static_cast<uint16_t>((w & 0x00FF) | value << 8) : static_cast<uint16_t>((w & 0xFF00) | value);
    };
    switch (area) {
    case 'X': bits(inputs_); return;
    case 'Y': bits(outputs_); return;
    case 'M': bits(relays_); return;
    case 'R': bits(shifts_); return;
    case 'D': word(data_); return;
    case 'T': word(timers_); return;
    case 'C': word(counters_); return;
    case 'H': word(h_); return;
    default: return;
    }
}

std::string TKvxPlcSim::JorvanRead(const std::string& params, bool oneToN)
{
    // The area letter comes as the two nibbles of its character code. "44400640004" is kind '4',
    // 0x44 for 'D', address 100 and four bytes, which are registers 100 and 101.
    const auto area = static_cast<char>(Hex(params, 1, 2));
    const unsigned address = Hex(params, 3, 4);
    const unsigned count = Hex(params, 7, 4);
    if (std::string("XYMRDTCH").find(area) == std::string::npos || count == 0 || count > 200)
        return Reply(kKvxNegativeReply, std::string(1, kIllegalOperand));
    std::string data;
    unsigned sum = 0;
    for (unsigned k = 0; k < count; ++k) {
        const uint8_t b = AreaByte(area, address, k);
        sum += b;
        data += oneToN ? KvxNibbles(b, 2) : std::string(1, static_cast<char>(b));
    }
    if (oneToN) {
        TKvxSimFault fault;
        const bool badCheck = TakeDataFault(TKvxSimFault::kBadBlockCheck, fault);
        data += KvxNibbles((sum + (badCheck ? 1 : 0)) & 0xFF, 2);
    }
    if (!SendReply(Reply('c', "")))
        return std::string();
    SendData(std::move(data), oneToN);
    return std::string();
}

std::string TKvxPlcSim::JorvanWrite(const std::string& params, bool oneToN)
{
    const std::string illegal = Reply(kKvxNegativeReply, std::string(1, kIllegalOperand));
    if (At(params, 0) == '8') {
        // The character after the kind must be 0 and may be missing, as a missing field reads as
        // 0.
        if (params.size() > 2 || Hex(params, 1, 1) != 0)
            return illegal;
        std::lock_guard lock(mutex_);
        forced_.clear();
        return Reply('c', "");
    }
    const auto area = static_cast<char>(Hex(params, 1, 2));
    const unsigned address = Hex(params, 3, 4);
    const bool forceArea = area == 'X' || area == 'Y' || area == 'M';
    switch (At(params, 0)) {
    case '4':
    case '5': {
        // A line too long gets the count 0 and is refused by the test below.
        const unsigned count = params.size() <= 11 ? Hex(params, 7, 4) : 0;
        const bool bits = At(params, 0) == '5';
        if (count == 0 || count > (bits ? 64u : 200u) ||
            std::string(bits ? "XYMR" : "XYMRDTCH").find(area) == std::string::npos)
            return illegal;
        target_ = bits ? TTarget::kBits : TTarget::kArea;
        targetArea_ = area;
        blockAddress_ = address;
        bitCount_ = count;
        // Ten bits arrive in two bytes. bitCount_ keeps the exact number, so that FinishBlockWrite
        // leaves the spare bits of the last byte alone.
        blockCount_ = bits ? (count + 7) / 8 : count;
        dataIn_.clear();
        SetState(oneToN ? TState::kNibbleData : TState::kRawData);
        return Reply('c', "");
    }
    case '6': {
        if (params.size() > 8 || !forceArea)
            return illegal;
        bool full = false;
        {
            std::lock_guard lock(mutex_);
            // A point already in the list can still change its state when the list is full; a new
            // one is refused.
            const bool known = std::any_of(forced_.begin(), forced_.end(), [&](const TForced& f) {
                return f.area == area && f.address == static_cast<int>(address);
            });
            full = !known && forced_.size() >= kMostForced;
        }
        if (full)
            return illegal;
        // Called after the lock above has been released, because SetForced takes mutex_ itself.
        SetForced(area, static_cast<int>(address), Hex(params, 7, 1) != 0);
        return Reply('c', "");
    }
    case '7': {
        if (params.size() > 7 || !forceArea)
            return illegal;
        std::lock_guard lock(mutex_);
        // Releasing a point that is not forced is acknowledged just the same.
        std::erase_if(forced_, [&](const TForced& f) { return f.area == area && f.address == static_cast<int>(address); });
        return Reply('c', "");
    }
    default:
        return illegal;
    }
}

std::string TKvxPlcSim::ForcedSearch(const std::string& params)
{
    const auto area = static_cast<char>(Hex(params, 1, 2));
    const auto address = static_cast<int>(Hex(params, 3, 4));
    if (area != 'X' && area != 'Y' && area != 'M')
        return Reply(kKvxNegativeReply, std::string(1, kIllegalOperand));
    std::lock_guard lock(mutex_);
    // Gives the first forced point at or after the asked one, going on into later areas. As the
    // list is sorted, the first entry not before it is the nearest, and asking again from the
    // address after each answer walks the whole list.
    for (const TForced& f : forced_) {
        if (AreaOrder(f.area) < AreaOrder(area) || (f.area == area && f.address < address))
            continue;
        // Input 5 forced on is sent as "0", "58" for 'X', "0005" and "1".
        return Reply('r', "0" + KvxNibbles(static_cast<unsigned char>(f.area), 2) +
                              KvxNibbles(static_cast<uint32_t>(f.address), 4) + (f.on ? "1" : "0"));
    }
    // All zeros mean no point is left: an area code of 00 belongs to none of the three areas.
    return Reply('r', "00000000");
}
