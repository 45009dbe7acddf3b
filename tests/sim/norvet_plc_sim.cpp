/*
 * Plays a PLC that answers on a pty from a thread of its own. Run gathers the bytes and cuts them
 * according to state_: frames up to a CR go to OnFrame and on to OnCommand, program blocks of an
 * announced length go to OnBlock. The answer then passes through SendReply, which applies the
 * scripted and the random faults before anything reaches the line. Memory, settings and random
 * draws are shared with the test's thread under mutex_, so setters and getters work while the PLC
 * runs. Start and Stop bracket the thread's life.
 */
#include "sim/norvet_plc_sim.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "families/norvet/norvet_code_file.h"
#include "families/norvet/norvet_frame.h"
#include "plc/link/serial_io.h"
#include "plc/operand.h"
#include "sim/norvet_sim_fields.h"
#include "sim/pty_line.h"

namespace {


// Errors of a command: an NG digit ("G" + digit) or a NAK digit ("N" + digit); empty for none.
const std::string kOk;
std::string Ng(char digit) { return std::string("G") + digit; }
std::string Nak(char digit) { return std::string("N") + digit; }

using namespace norvet_sim_codes;

constexpr std::size_t kBitAreaSize = 8192;
constexpr std::size_t kShiftRegisters = 256;

// Number of words in each area; WordIndex takes its limits from here. Upper and lower case are
// different areas: a write to 'T' or 'C' counts as a changed preset in WriteBytes, one to 't' or
// 'c' does not.
const std::map<char, std::size_t> kWordAreas = {
    {'t', 256}, {'T', 256}, {'c', 256}, {'C', 256}, {'D', 10000}, {'L', 1000}, {'W', 7}, {'E', 6},
};

bool IsBitArea(char area)
{
    return area == 'X' || area == 'Y' || area == 'M' || area == 'R' || area == 'O';
}

// On failure `value` keeps what it held, so callers look at the result before they use the number.
bool ParseNumber(const std::string& text, std::size_t from, std::size_t count, int& value)
{
    unsigned long v = 0;
    if (!SimDecimalField(text, from, count, v))
        return false;
    value = static_cast<int>(v);
    return true;
}

// The calendar as a PLC would refuse it.
bool ValidCalendar(const std::vector<unsigned short>& w)
{
    // The order is year, month, day, weekday, hour, minute, second. The weekday runs from 0 to 6,
    // the year has two digits.
    return w.size() == 7 && w[0] <= 99 && w[1] >= 1 && w[1] <= 12 && w[2] >= 1 && w[2] <= 31 && w[3] <= 6 &&
           w[4] <= 23 && w[5] <= 59 && w[6] <= 59;
}

} // namespace

TNorvetPlcSim::TNorvetPlcSim(TPtyPair& pty) : line_(pty)
{
    for (char area : {'X', 'Y', 'M', 'O'})
        bits_[area].assign(kBitAreaSize, false);
    bits_['R'].assign(kShiftRegisters, false);
    for (const auto& [area, size] : kWordAreas)
        words_[area].assign(size, 0);
    // This replaces the zeros of the loop above with a calendar that ValidCalendar accepts.
    // WriteBytes checks all seven words after a write of just some of them, so with month 0 a
    // write of the hour alone would be refused.
    words_['W'] = {26, 12, 12, 6, 17, 33, 20};
    program_ = NorvetSimImage(0, 7);
}

TNorvetPlcSim::~TNorvetPlcSim()
{
    // The thread uses the members of this object, and destroying a std::thread that is still
    // joinable ends the program, so it has to be joined first.
    Stop();
}

void TNorvetPlcSim::Start()
{
    // Cleared before the thread exists, or a PLC started again after Stop would leave Run's loop
    // at once. An earlier thread must have been joined by Stop: assigning to a joinable
    // std::thread ends the program.
    stop_ = false;
    line_.Pty().SayBusy();
    thread_ = std::thread([this] { Run(); });
}

void TNorvetPlcSim::Stop()
{
    stop_ = true;
    if (thread_.joinable()) {
        thread_.join();
        // A PLC switched off answers nothing.
        line_.Pty().SayHolding();
    }
}

void TNorvetPlcSim::SetDeviceNumber(int number)
{
    std::lock_guard lock(mutex_);
    deviceNumber_ = number;
}

void TNorvetPlcSim::SetFurtherDeviceNumbers(std::vector<int> numbers)
{
    std::lock_guard lock(mutex_);
    furtherDevices_ = std::move(numbers);
}

bool NorvetIsCheckRefusal(const unsigned char* line, std::size_t length)
{
    // Byte 3 may be '0' or '2' because the refusal comes in two forms, as kNak and as kNakAsNg
    // give it in OnFrame. The length is tested ahead of the bytes, so a short or null line is
    // never read.
    return line && length == kNorvetStepAnswerLength && line[0] == kNorvetNak && (line[3] == '0' || line[3] == '2') &&
           line[4] == '0' && line[5] == '0' && NorvetCheckFrame(line, length) == TNorvetFrameCheck::Ok;
}

bool NorvetSimIsStepRead(const std::string& frame)
{
    unsigned long count = 0;
    // A whole read frame has 15 bytes: 3 of lead and device, 9 of text, 3 of trailer. The two hex
    // digits at 10 are the byte count: "25" (37) and "05" count as a step read, while "01", "04"
    // and "24" (36) are ordinary reads of D0000.
    return frame.size() >= 15 && frame.compare(3, 7, "0RD0000") == 0 &&
           NorvetParseHex(reinterpret_cast<const unsigned char*>(frame.data()) + 10, 2, count) &&
           (count >= 37 || (count >= 3 && count % 2 == 1));
}

std::vector<std::string> WithoutCheckFailures(const std::vector<std::string>& frames)
{
    std::vector<std::string> checked;
    for (const std::string& frame : frames) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(frame.data());
        // Frames that are empty or not led by ENQ are kept unchecked. One led by ENQ is kept if
        // its check is right and it is not a step read.
        if (frame.empty() || bytes[0] != kNorvetEnq ||
            (NorvetCheckFrame(bytes, frame.size()) == TNorvetFrameCheck::Ok && !NorvetSimIsStepRead(frame)))
            checked.push_back(frame);
    }
    return checked;
}

CByteArray SimPseudoRandomBytes(std::size_t size, unsigned seed, unsigned variant)
{
    CByteArray bytes(size);
    // The same seed and variant give the same bytes again. Unsigned arithmetic wraps, which the
    // generator relies on, and the bytes are taken from bit 16 up because the lowest bits of such
    // a generator repeat after a few steps.
    unsigned x = seed * 2654435761u + variant;
    for (auto& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<unsigned char>(x >> 16);
    }
    return bytes;
}

std::string TNorvetPlcSim::AcceptProgramWrite(const std::string& device, bool ascii, std::size_t size, bool running)
{
    // Protection is looked at before the running state, so a protected PLC that runs answers
    // kNgProtect. On a refusal state_ and the announced block length stay as they were.
    const char ng = protectKind_ != '0' ? kNgProtect : running ? kNgWriteDuringRun : 0;
    if (ng != 0)
        return NorvetFrame(kNorvetAck, device, std::string("20") + ng);
    state_ = TState::kAwaitBlock;
    asciiBlock_ = ascii;
    // Seven bytes surround the data: lead, two of device, '0', and three of trailer. An image of
    // 1000 bytes comes as 1007, or as 2007 when each byte is sent as two hex digits.
    blockLength_ = size * (ascii ? 2 : 1) + 7;
    return NorvetFrame(kNorvetAck, device, "0");
}

void TNorvetPlcSim::SetFamily(TSimFamily family, int lumivexType)
{
    std::lock_guard lock(mutex_);
    family_ = family;
    // For the other families the type is held at 0, whatever the caller passed.
    lumivexType_ = family == TSimFamily::kLumivex ? lumivexType : 0;
}

TSimFamily TNorvetPlcSim::Family() const
{
    std::lock_guard lock(mutex_);
    return family_;
}

int TNorvetPlcSim::LumivexType() const
{
    std::lock_guard lock(mutex_);
    return lumivexType_;
}

int TNorvetPlcSim::BitIndex(char area, int number) const
{
    if (number < 0)
        return -1;
    // 'R' is numbered plainly from 0 to 255. The other bit areas end in a digit from 0 to 7, so
    // M0307 goes on to the conversion and M0308 gives -1. Area letters are not checked here; the
    // callers do that.
    if (area == 'R')
        return number < static_cast<int>(kShiftRegisters) ? number : -1;
    if (number % 10 > 7)
        return -1;
    const int linear = OctalStyleToLinear(number);
    return linear < static_cast<int>(kBitAreaSize) ? linear : -1;
}

int TNorvetPlcSim::WordIndex(char area, int number) const
{
    const auto it = kWordAreas.find(area);
    if (it == kWordAreas.end() || number < 0 || number >= static_cast<int>(it->second))
        return -1;
    // The index is the number itself; what this method adds is the range check. 'W' 6 gives 6, 'W'
    // 7 gives -1, and so does an area that is not in kWordAreas.
    return number;
}

void TNorvetPlcSim::SetBit(char area, int number, bool on)
{
    std::lock_guard lock(mutex_);
    const int i = BitIndex(area, number);
    // BitIndex also accepts letters that have no area, and operator[] would then create an empty
    // one, hence the count. An unknown area or number is ignored without a sign.
    if (i >= 0 && bits_.count(area))
        bits_[area][static_cast<std::size_t>(i)] = on;
}

bool TNorvetPlcSim::Bit(char area, int number) const
{
    std::lock_guard lock(mutex_);
    const int i = BitIndex(area, number);
    const auto it = bits_.find(area);
    return i >= 0 && it != bits_.end() && it->second[static_cast<std::size_t>(i)];
}

void TNorvetPlcSim::SetWord(char area, int number, unsigned short value)
{
    std::lock_guard lock(mutex_);
    const int i = WordIndex(area, number);
    if (i >= 0)
        words_[area][static_cast<std::size_t>(i)] = value;
}

unsigned short TNorvetPlcSim::Word(char area, int number) const
{
    std::lock_guard lock(mutex_);
    const int i = WordIndex(area, number);
    // A number out of range reads as 0, the same as a word that holds 0. WordIndex has already
    // shown that the area exists, so at() does not throw.
    return i < 0 ? 0 : words_.at(area)[static_cast<std::size_t>(i)];
}

bool TNorvetPlcSim::PresetsChanged() const
{
    std::lock_guard lock(mutex_);
    return presetsChanged_;
}

void TNorvetPlcSim::SetFirmwareVersion(unsigned version)
{
    std::lock_guard lock(mutex_);
    firmware_ = version;
}

void TNorvetPlcSim::SetScanTime(unsigned current, unsigned currentEighths, unsigned longest, unsigned longestEighths)
{
    std::lock_guard lock(mutex_);
    scan_[0] = current, scan_[1] = currentEighths, scan_[2] = longest, scan_[3] = longestEighths;
}

void TNorvetPlcSim::SetHighSpeedCounter(int number, char mode, unsigned long first, unsigned long second)
{
    std::lock_guard lock(mutex_);
    hsc_[number] = THsc {mode, first, second};
}

void TNorvetPlcSim::SetProtection(char kind, unsigned short code)
{
    std::lock_guard lock(mutex_);
    protectKind_ = kind;
    protectCode_ = code;
}

char TNorvetPlcSim::ProtectionKind() const
{
    std::lock_guard lock(mutex_);
    return protectKind_;
}

unsigned short TNorvetPlcSim::ProtectionCode() const
{
    std::lock_guard lock(mutex_);
    return protectCode_;
}

CByteArray TNorvetPlcSim::Program() const
{
    std::lock_guard lock(mutex_);
    return program_;
}

void TNorvetPlcSim::SetProgram(const CByteArray& image)
{
    std::lock_guard lock(mutex_);
    program_ = image;
}

void TNorvetPlcSim::SetCheckImages(bool check)
{
    std::lock_guard lock(mutex_);
    checkImages_ = check;
}

void TNorvetPlcSim::ResetLine()
{
    // The worker does the reset between two reads of the line, and this call waits until it has
    // cleared the flag. Do not call it from the request observer: that runs on the very thread
    // awaited here.
    resetRequested_ = true;
    while (resetRequested_ && thread_.joinable() && !stop_)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Without a running thread nobody takes the request; clearing it keeps it from being carried
    // out at the next Start.
    resetRequested_ = false;
}

void TNorvetPlcSim::SetLateAtRandom(int percent, int minMs, int maxMs, unsigned seed)
{
    std::lock_guard lock(mutex_);
    latePercent_ = std::clamp(percent, 0, 100);
    lateMinMs_ = std::max(minMs, 0);
    // The upper limit is raised to the lower one if need be, since std::uniform_int_distribution
    // requires min <= max. Seeding starts the sequence of draws afresh.
    lateMaxMs_ = std::max(maxMs, lateMinMs_);
    lateInReadTimeOuts_ = false;
    lateDraws_.seed(seed);
}

void TNorvetPlcSim::SetLateAtRandomInReadTimeOuts(int percent, int minReads, int maxReads, unsigned seed)
{
    // This call takes mutex_ itself and sets lateInReadTimeOuts_ to false, so the lock and the
    // flag must come after it. The limits then count read time-outs: a draw of 3 makes a reply
    // late by 3 * kPortReadTimeoutMs.
    SetLateAtRandom(percent, minReads, maxReads, seed);
    std::lock_guard lock(mutex_);
    lateInReadTimeOuts_ = true;
}

void TNorvetPlcSim::SetLostAndDoubledAtRandom(int lostPercent, int doubledPercent, unsigned seed)
{
    std::lock_guard lock(mutex_);
    lostPercent_ = std::clamp(lostPercent, 0, 100);
    doubledPercent_ = std::clamp(doubledPercent, 0, 100);
    lineDraws_.seed(seed);
}

void TNorvetPlcSim::SetCopiesAfterNextFrame(int minUs, int maxUs)
{
    std::lock_guard lock(mutex_);
    // A negative lower limit turns timed copies off. The seed comes from the limits alone, so the
    // same pair repeats its sequence: 100 and 500 give 100 * 31 + 500 = 3600.
    copyMinUs_ = minUs;
    copyMaxUs_ = std::max(maxUs, minUs);
    copyDraws_.seed(static_cast<unsigned>(minUs * 31 + maxUs));
}

void TNorvetPlcSim::SetIndependentlyLateDevice(int number, int percent, int framesLate, unsigned seed)
{
    std::lock_guard lock(mutex_);
    // Kept in the form a frame carries in bytes 1 and 2, so that it can be compared with them
    // directly.
    apartDevice_ = NorvetHexByte(static_cast<unsigned>(number));
    apartPercent_ = std::clamp(percent, 0, 100);
    apartFrames_ = std::max(framesLate, 1);
    apartDraws_.seed(seed);
}

void TNorvetPlcSim::OtherDeviceFrame(const std::string& frame)
{
    std::vector<std::string> due;
    {
        std::lock_guard lock(mutex_);
        // Frames to the late device itself do not count. For other frames each held reply counts
        // down by one: with apartFrames_ at 2 it goes out at the second such frame.
        if (apartDevice_.empty() || frame.size() < 3 || frame.compare(1, 2, apartDevice_) == 0)
            return;
        for (auto it = heldApart_.begin(); it != heldApart_.end();) {
            if (--it->second <= 0) {
                due.push_back(it->first);
                it = heldApart_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Sent after the lock is released, so that the line's pace does not hold up the setters and
    // getters.
    for (const std::string& reply : due) {
        log_.Sent(reply);
        line_.Send(reply);
    }
}

void TNorvetPlcSim::FlushCopy(TNorvetSimLine::Clock::time_point before)
{
    // Sends the waiting copy if it is due no later than `before`; time_point::max() lets it go
    // whenever it is due. With copyTimed_ false the next frame has not begun yet, so there is no
    // due time to go by.
    if (!copyTimed_ || copyDueAt_ > before)
        return;
    log_.Sent(pendingCopy_);
    line_.SendFrom(pendingCopy_, copyDueAt_);
    pendingCopy_.clear();
    copyTimed_ = false;
}

void TNorvetPlcSim::SendHeldForNextFrame(bool linkStep)
{
    std::vector<std::string> due;
    // The swap empties the member at once. These replies go with whatever frame comes next, a link
    // step included.
    due.swap(heldForNextFrame_);
    for (auto it = copiesAhead_.begin(); it != copiesAhead_.end();) {
        // For a link step the count is not even lowered, as && stops before the decrement. Copies
        // thus wait for the given number of the program's own commands, however many probes come
        // between them.
        if (!linkStep && --it->second <= 0) {
            due.push_back(it->first);
            it = copiesAhead_.erase(it);
        } else {
            ++it;
        }
    }
    for (const std::string& held : due) {
        log_.Sent(held);
        line_.Send(held);
        log_.Turn(true, held, PseudoTerminalReadTimeOuts(line_.Pty().DevicePath()));
    }
}

// Puts one answer through the scripted faults, then the random ones, then onto the line. False
// means that a scripted fault swallowed the answer without marking it lost, and Run then returns
// to waiting for commands. An answer lost on its way gives true, since the PLC has acted on the
// request.
bool TNorvetPlcSim::SendReply(const std::string& reply, bool checkFailure)
{
    // All it sends at this moment goes in one write: noise ahead, a copy due before the answer
    // would start (first), the answer, and a copy due later (right after it).
    struct TOneWrite {
        TNorvetSimLine& line;
        explicit TOneWrite(TNorvetSimLine& l) : line(l) { line.BeginOneWrite(); }
        ~TOneWrite() { line.EndOneWrite(); }
    } oneWrite {line_};
    FlushCopy(line_.NextStart());
    // Declared after oneWrite and so destroyed before it: on whichever return, the later copy
    // still joins the same write before that write is ended.
    struct TAfter {
        TNorvetPlcSim& sim;
        ~TAfter() { sim.FlushCopy(TNorvetSimLine::Clock::time_point::max()); }
    } after {*this};
    if (reply.empty())
        return true;
    int lateMs = 0;
    int gapMs = 0;
    bool lost = false;
    bool doubled = false;
    // The scripted faults aim at the answers to what the PLC takes in; the refusal of a frame it
    // cannot check (the link's step probe, what ends a block) goes out as it is.
    const bool checkRefused =
        checkFailure || NorvetIsCheckRefusal(reinterpret_cast<const unsigned char*>(reply.data()), reply.size());
    std::string ahead;
    long copyUs = -1;
    bool heldForNext = false;
    int copyAfterFrames = 0;
    const std::string out =
        faults_.Apply(reply, lateMs, &gapMs, &lost, &ahead, checkRefused, &copyUs, &heldForNext, &copyAfterFrames);
    // Set aside before losses are looked at, so the copy comes even when the reply itself is lost.
    if (copyAfterFrames > 0 && !out.empty())
        copiesAhead_.emplace_back(out, copyAfterFrames);
    if (!ahead.empty()) {
        log_.Sent(ahead);
        line_.Send(ahead);
    }
    if (out.empty())
        return lost;
    {
        // Both draws are made for every reply, so that the sequence of the seed does not depend on
        // which replies a scripted fault made late.
        std::lock_guard lock(mutex_);
        const int chance = std::uniform_int_distribution<int>(0, 99)(lateDraws_);
        const int drawn = std::uniform_int_distribution<int>(lateMinMs_, lateMaxMs_)(lateDraws_);
        const int late = lateInReadTimeOuts_ ? drawn * kPortReadTimeoutMs : drawn;
        // A delay set by a scripted fault takes precedence. The chance runs from 0 to 99, so 0
        // percent never strikes and 100 percent strikes each time the drawn lateness is above 0.
        if (lateMs == 0 && chance < latePercent_ && late > 0) {
            lateMs = late;
            ++lateAtRandom_;
        }
        // The device that answers apart from the others keeps its own draws.
        if (!apartDevice_.empty() && out.size() >= 3 && out.compare(1, 2, apartDevice_) == 0 &&
            std::uniform_int_distribution<int>(0, 99)(apartDraws_) < apartPercent_) {
            ++lateAtRandom_;
            heldApart_.emplace_back(out, apartFrames_);
            return true;
        }
        // Both numbers are drawn even when the first already decides, which keeps the sequence of
        // the seed in step. Loss comes first, so a lost reply is not doubled as well: with 2
        // percent lost, draws of 0 and 1 lose it.
        const int lostDraw = std::uniform_int_distribution<int>(0, 99)(lineDraws_);
        const int doubledDraw = std::uniform_int_distribution<int>(0, 99)(lineDraws_);
        if (lostDraw < lostPercent_) {
            ++lostAtRandom_;
            lost = true;
        } else if (doubledDraw < doubledPercent_) {
            ++doubledAtRandom_;
            doubled = true;
            // With timed copies on, the reply goes out once now, and its copy waits for the next
            // frame through pendingCopy_.
            if (copyMinUs_ >= 0) {
                doubled = false;
                copyUs = std::uniform_int_distribution<long>(copyMinUs_, copyMaxUs_)(copyDraws_);
            }
        }
    }
    // Held for the next frame: it goes once that frame has come in whole, its answer right behind it.
    if (heldForNext) {
        heldForNextFrame_.push_back(out);
        return true;
    }
    // What goes before a hold on purpose is not held with it.
    if (lateMs > 0 || gapMs > 0)
        line_.FlushOneWrite();
    // The delay is also spent on a reply that is lost: the line stays held for that long either
    // way.
    if (lateMs > 0)
        line_.Pty().Hold(lateMs, stop_);
    // Lost on its way: the PLC acted, the port gets nothing.
    if (lost)
        return true;
    // Logged after the test for loss, so the log of sent frames holds none that were dropped on
    // the way.
    log_.Sent(out);
    if (gapMs > 0) {
        // An odd length leaves the larger part for the second send: 9 bytes go as 4 and 5. The
        // flush between them puts the first part on the line before the gap begins.
        const std::size_t half = out.size() / 2;
        line_.Send(out.substr(0, half), false);
        line_.FlushOneWrite();
        line_.Pty().Hold(gapMs, stop_);
        line_.Send(out.substr(half), false);
        log_.Turn(true, out, PseudoTerminalReadTimeOuts(line_.Pty().DevicePath()));
        return true;
    }
    // A copy that comes later waits for the next frame to begin.
    if (copyUs >= 0) {
        // Just stored here. Run gives it a due time once the first bytes of the next frame are in.
        pendingCopy_ = out;
        pendingCopyUs_ = copyUs;
    }
    // The copy right behind it on the line, in the same send: a thread held up between the two
    // would put a gap between them that the PLC does not make.
    if (doubled)
        log_.Sent(out);
    line_.Send(doubled ? out + out : out, lateMs == 0);
    log_.Turn(true, out, PseudoTerminalReadTimeOuts(line_.Pty().DevicePath()));
    lastSent_ = out;
    return true;
}

bool TNorvetPlcSim::SendAgainNow()
{
    // sendAgain_ passes the request between the threads: 1 asks, 2 says that the reply has gone, 3
    // that there was none to repeat. Run answers it, so without a running PLC this waits out the
    // minute and returns false.
    sendAgain_ = 1;
    const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (sendAgain_ == 1 && std::chrono::steady_clock::now() < bound)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const bool sent = sendAgain_ == 2;
    sendAgain_ = 0;
    return sent;
}

void TNorvetPlcSim::Run()
{
    const std::string& device = line_.Pty().DevicePath();
    std::string pending;
    // A block that stops coming is given up once the port has waited kBlockOvertimeReads read
    // time-outs for the answer since its last bytes came (the link's clock, not this thread's).
    // The PLC knows nothing of the port being closed and opened again: it goes on waiting.
    unsigned long blockTimeOuts = 0;
    while (!stop_) {
        // Both values are taken before Receive, because they describe the moment before the new
        // bytes: whether these belong to a block, and whether they begin a new frame.
        const bool inBlock = state_ == TState::kAwaitBlock;
        const bool nothingPending = pending.empty();
        const bool received = line_.Receive(pending, 5);
        if (received && inBlock) {
            pausesInBlocks_ += static_cast<int>(line_.PausesBefore());
            blockTimeOuts = PseudoTerminalReadTimeOuts(device);
        }
        if (received && nothingPending && !pendingCopy_.empty() && !copyTimed_) {
            // The next frame has begun: the copy comes its time after that frame's first byte.
            const auto after = std::chrono::nanoseconds(
                static_cast<long long>(static_cast<double>(pendingCopyUs_) * 1000.0 * PseudoTerminalClockScale()));
            // Counted from the arrival of the first byte, not from now, so a delay of this thread
            // does not shift the copy. At a clock scale of 1, 250 microseconds become 250000
            // nanoseconds.
            copyDueAt_ = line_.FirstArrival() + std::chrono::duration_cast<TNorvetSimLine::Clock::duration>(after);
            copyTimed_ = true;
        }
        // A frame that brought no answer: the copy goes at its time all the same.
        if (!received)
            FlushCopy(TNorvetSimLine::Clock::time_point::max());
        if (sendAgain_ == 1) {
            if (lastSent_.empty()) {
                sendAgain_ = 3;
            } else {
                log_.Sent(lastSent_);
                line_.Send(lastSent_);
                // Arrived at the port's end once the line has carried its last byte.
                std::this_thread::sleep_until(line_.SentUntil());
                sendAgain_ = 2;
            }
        }
        if (resetRequested_) {
            pending.clear();
            pendingCopy_.clear();
            copyTimed_ = false;
            heldForNextFrame_.clear();
            copiesAhead_.clear();
            state_ = TState::kCommand;
            {
                std::lock_guard lock(mutex_);
                partPending_ = false;
            }
            // Cleared after everything else, because ResetLine returns as soon as it sees this
            // false and its caller may send at once.
            resetRequested_ = false;
            continue;
        }
        // One read can bring several frames, or the end of a block and the start of a frame. The
        // loop goes on until what is left in pending is incomplete.
        for (;;) {
            if (state_ == TState::kAwaitBlock) {
                // A PLC that frames the block from its start lets pass what comes before it.
                if (blockFromStart_ && blockReceived_ == 0) {
                    const auto start = pending.find(static_cast<char>(kNorvetEnq));
                    const std::size_t before = start == std::string::npos ? pending.size() : start;
                    if (before > 0) {
                        ignoredBeforeBlocks_ += before;
                        log_.Received(pending.substr(0, before));
                        pending.erase(0, before);
                    }
                }
                // Program blocks are binary: they are taken by their announced length.
                blockReceived_ = std::min(pending.size(), blockLength_);
                if (pending.size() >= blockLength_) {
                    const std::string block = pending.substr(0, blockLength_);
                    pending.erase(0, blockLength_);
                    line_.AwaitReceived();
                    log_.Received(block);
                    log_.Turn(false, block, PseudoTerminalReadTimeOuts(device));
                    // Set before OnBlock runs, so that a state the handler chooses for a further
                    // block is not overwritten.
                    state_ = TState::kCommand;
                    const std::string reply = OnBlock(block);
                    PublishAwaiting();
                    line_.BeginOneWrite();
                    SendHeldForNextFrame(false);
                    SendReply(reply);
                    line_.EndOneWrite();
                    continue;
                }
                // An overtime of 0 means waiting without end. If the count stood at 12 when the
                // last bytes came and the overtime is 3, the block is given up at 15: what has
                // come is dropped, and the refusal goes to the device of the last request.
                if (const unsigned long overtime = blockOvertimeReads_;
                    overtime > 0 && PseudoTerminalReadTimeOuts(device) >= blockTimeOuts + overtime) {
                    log_.Received(pending);
                    log_.Turn(false, pending, PseudoTerminalReadTimeOuts(device));
                    pending.clear();
                    state_ = TState::kCommand;
                    SendReply(NorvetFrame(kNorvetNak, replyDevice_, std::string("00") + kNakOvertime));
                }
                break;
            }
            const auto cr = pending.find(static_cast<char>(kNorvetCr));
            if (cr == std::string::npos)
                break;
            const std::string frame = pending.substr(0, cr + 1);
            pending.erase(0, cr + 1);
            line_.AwaitReceived();
            log_.Received(frame);
            log_.Turn(false, frame, PseudoTerminalReadTimeOuts(device));
            // Copied under the lock and called outside it, so the observer may itself call
            // SetRequestObserver. It runs before OnFrame and thus sees the memory as it was before
            // the command.
            std::function<void(const std::string&)> observer;
            {
                std::lock_guard lock(observerMutex_);
                observer = observer_;
            }
            if (observer)
                observer(frame);
            // The replies of another device due now and this frame's answer go in one write.
            line_.BeginOneWrite();
            OtherDeviceFrame(frame);
            SendHeldForNextFrame(
                NorvetSimIsStepRead(frame) ||
                NorvetCheckFrame(reinterpret_cast<const unsigned char*>(frame.data()), frame.size()) !=
                    TNorvetFrameCheck::Ok);
            const std::string reply = OnFrame(frame);
            if (state_ == TState::kAwaitBlock) {
                // The overtime starts from the acceptance, so it also runs out if not one byte of
                // the block arrives.
                blockTimeOuts = PseudoTerminalReadTimeOuts(device);
                blockReceived_ = 0;
                // Known before the reply goes: the port writes the block only once it has that.
                writesBeforeBlock_ = PseudoTerminalPortWrites(device);
            }
            // Known before the reply goes (a late one holds this thread).
            PublishAwaiting();
            const bool sent = SendReply(reply, answeringCheckFailure_);
            line_.EndOneWrite();
            // The acceptance never left, so the port will send no block. Staying in kAwaitBlock
            // would swallow the next commands as block data.
            if (!sent)
                state_ = TState::kCommand;
            PublishAwaiting();
        }
        PublishAwaiting();
    }
}

bool TNorvetPlcSim::BlockGoing() const
{
    // UINT64_MAX stands for no block awaited so far. After that, any write by the port beyond the
    // count noted at the acceptance means that the block has started.
    const std::uint64_t before = writesBeforeBlock_;
    return before != UINT64_MAX && PseudoTerminalPortWrites(line_.Pty().DevicePath()) > before;
}

void TNorvetPlcSim::SetRequestObserver(std::function<void(const std::string& frame)> observer)
{
    std::lock_guard lock(observerMutex_);
    observer_ = std::move(observer);
}

void TNorvetPlcSim::PublishAwaiting()
{
    std::lock_guard lock(mutex_);
    // state_ belongs to the worker; this copy under mutex_ is for other threads. A further part
    // still to come counts as waiting too, although state_ is back at kCommand.
    awaitingBlock_ = state_ == TState::kAwaitBlock || partPending_;
}

std::string TNorvetPlcSim::Snapshot() const
{
    // The lock is held throughout, so the text shows one moment and not a half-finished write. The
    // program is left out: a download that changes nothing else gives the same text.
    std::lock_guard lock(mutex_);
    std::string out;
    for (const auto& [area, bits] : bits_) {
        out += area;
        for (bool b : bits)
            out += b ? '1' : '0';
    }
    for (const auto& [area, words] : words_) {
        out += area;
        for (unsigned short w : words)
            out += NorvetHexByte(w >> 8) + NorvetHexByte(w);
    }
    for (const auto& [key, status] : timerCounterStatus_)
        out += std::to_string(key) + ":" + NorvetHexByte(status);
    out += presetsChanged_ ? "P" : "p";
    out += protectKind_ + NorvetHexByte(protectCode_ >> 8) + NorvetHexByte(protectCode_);
    out += NorvetHexEncode(reinterpret_cast<const unsigned char*>(lumivexProtect_.data()), lumivexProtect_.size());
    out += "|" + dravonProtectCode_;
    return out;
}

std::string TNorvetPlcSim::OnFrame(const std::string& frame)
{
    // An empty string means that the PLC stays silent. That goes for anything not led by ENQ, and
    // for frames addressed to other devices below.
    if (frame.size() < 3 || static_cast<unsigned char>(frame[0]) != kNorvetEnq)
        return std::string();
    const std::string device = frame.substr(1, 2);
    bool ours = device == "FF";
    {
        std::lock_guard lock(mutex_);
        ours = ours || device == NorvetHexByte(static_cast<unsigned>(deviceNumber_));
        for (int number : furtherDevices_)
            ours = ours || device == NorvetHexByte(static_cast<unsigned>(number));
    }
    // Another PLC's frame: not ours to answer.
    if (!ours)
        return std::string();
    replyDevice_ = device;
    // The link's step read is a frame of the link's own, as its step probe is: the faults aimed at
    // the next command's answer leave its answer alone.
    answeringCheckFailure_ = NorvetSimIsStepRead(frame);
    const auto* bytes = reinterpret_cast<const unsigned char*>(frame.data());
    // The shortest frame looked at as a command has 8 bytes: 3 of lead and device, 2 of text, 3 of
    // trailer.
    if (frame.size() < 8 || NorvetCheckFrame(bytes, frame.size()) != TNorvetFrameCheck::Ok) {
        answeringCheckFailure_ = true;
        switch (checkFailureAnswer_.load()) {
        case TCheckFailureAnswer::kNak:
            return NorvetFrame(kNorvetNak, device, std::string("00") + kNakBcc);
        case TCheckFailureAnswer::kNakAsNg:
            return NorvetFrame(kNorvetNak, device, std::string("20") + kNakBcc);
        case TCheckFailureAnswer::kRunAsIfRight:
            // With fewer than 6 bytes, size() - 6 would wrap round to a huge length. A frame of 6
            // gives an empty text, one of 7 a single character.
            if (frame.size() >= 6)
                return OnCommand(device, frame.substr(3, frame.size() - 6));
            return NorvetFrame(kNorvetNak, device, std::string("00") + kNakBcc);
        case TCheckFailureAnswer::kSilent:
            return std::string();
        }
    }
    return OnCommand(device, frame.substr(3, frame.size() - 6));
}

void TNorvetPlcSim::RefuseRequests(const std::string& text, char ngDigit)
{
    std::lock_guard lock(mutex_);
    // Entries match by the start of the text, and an empty one would match every request, so it
    // serves to clear the list. "0WD0030" refuses writes that start at D0030, whatever their
    // length or value.
    if (text.empty())
        refused_.clear();
    else
        refused_.emplace_back(text, ngDigit);
}

// Takes a request's text and returns the whole answer frame. Refusals set by the test come first,
// then the commands of the Dravon, the block of an upload under way, the commands of the Lumivex,
// and last the common ones. The common branches fill `data` or `error`, and the end of the method
// builds the frame from them.
std::string TNorvetPlcSim::OnCommand(const std::string& device, const std::string& text)
{
    std::string data;
    std::string error = kOk;
    // Any command ends a wait that was under way. The block of an upload is thus given just for an
    // "0R" that comes directly after the accepted request.
    const TState previous = state_;
    state_ = TState::kCommand;

    {
        std::lock_guard lock(mutex_);
        for (const auto& [refusedText, digit] : refused_)
            if (text.rfind(refusedText, 0) == 0)
                return NorvetFrame(kNorvetAck, device, std::string("20") + digit);
    }

    if (Family() == TSimFamily::kDravon) {
        std::string reply;
        if (OnDravonCommand(device, text, reply))
            return reply;
    }

    if (previous == TState::kAwaitBlockRequest && text == "0R") {
        const CByteArray image = Program();
        const std::string body = asciiBlock_ ? NorvetHexEncode(image.data(), image.size())
                                             : std::string(image.begin(), image.end());
        return NorvetFrame(kNorvetAck, device, "0" + body);
    }

    if (std::string reply; Family() == TSimFamily::kLumivex && OnLumivexCommand(device, text, reply))
        return reply;

    // Places the text does not reach are 0 and match no command, so a short text ends in a NAK
    // without reading past its end.
    const char mode = text.size() > 0 ? text[0] : 0;
    const char command = text.size() > 1 ? text[1] : 0;
    const char what = text.size() > 2 ? text[2] : 0;
    const std::string fields = text.size() > 3 ? text.substr(3) : std::string();
    int number = 0;
    unsigned long count = 0;

    if ((what == 'p' || what == 'P') && ((mode == '1' && command == 'W') || (mode == '0' && command == 'R'))) {
        const TNorvetImageSize* size = fields.size() == 4 ? NorvetImageSizeFromFieldChar(fields[1]) : nullptr;
        std::lock_guard lock(mutex_);
        if (command == 'W') {
            // The size was looked up by one character of the field, so the whole field is compared
            // as well. Then protection is tested, then the running state, for which M0300 stands.
            if (!size || fields != size->sizeField)
                error = Nak(kNakData);
            else if (protectKind_ != '0')
                error = Ng(kNgProtect);
            else if (bits_['M'][static_cast<std::size_t>(OctalStyleToLinear(300))])
                error = Ng(kNgWriteDuringRun);
            else {
                state_ = TState::kAwaitBlock;
                asciiBlock_ = what == 'P';
                blockSizeCode_ = size->sizeCode;
                blockLength_ = static_cast<std::size_t>(size->imageSize) * (asciiBlock_ ? 2 : 1) + 7;
            }
        } else {
            const TNorvetImageSize* held = program_.size() > 3 ? NorvetImageSizeFromCode(program_[3]) : nullptr;
            // An upload is refused at protection '2' alone, whereas a download is refused at any
            // kind but '0'.
            if (fields != kNorvetAnySizeField)
                error = Nak(kNakData);
            else if (protectKind_ == '2')
                error = Ng(kNgProtect);
            else if (!held)
                error = Ng(kNgProgramSize);
            else {
                // Returned from here because the answer starts with '1' and the size field; the
                // common ending would put '0' in front.
                state_ = TState::kAwaitBlockRequest;
                asciiBlock_ = what == 'P';
                return NorvetFrame(kNorvetAck, device, std::string("1") + held->sizeField);
            }
        }
    } else if (mode != '0') {
        error = Nak(kNakCommand);
    } else if (command == 'R' && text.size() == 3) {
        std::lock_guard lock(mutex_);
        char buf[32];
        switch (what) {
        case 'S':
            // The first character is '0' while M0300 is set and '1' when it is not, the reverse of
            // the bit.
            data = {bits_['M'][static_cast<std::size_t>(OctalStyleToLinear(300))] ? '0' : '1',
                    presetsChanged_ ? '1' : '0', protectKind_, '0', '4'};
            break;
        case 'N':
            std::snprintf(buf, sizeof buf, "%04X", firmware_ & 0xFFFF);
            data = buf;
            break;
        case 'K':
            // Each time is three hex digits and one digit of eighths: 25 and 3, then 100 and 0,
            // give "01930640".
            std::snprintf(buf, sizeof buf, "%03X%u%03X%u", scan_[0] & 0xFFF, scan_[1] % 10, scan_[2] & 0xFFF,
                          scan_[3] % 10);
            data = buf;
            break;
        case 'V':
            std::snprintf(buf, sizeof buf, "%04X", protectCode_);
            data = buf;
            break;
        case 'B':
            data = "00000000000";
            break;
        case 'H':
            data = "012100";
            break;
        default:
            error = Nak(kNakCommand);
        }
    } else if (command == 'R' && what == 'U' && ParseNumber(fields, 0, 4, number) && fields.size() == 4) {
        std::lock_guard lock(mutex_);
        const THsc hsc = hsc_[number];
        char buf[32];
        std::snprintf(buf, sizeof buf, "%c%08lX%08lX", hsc.mode, hsc.first & 0xFFFFFFFFul, hsc.second & 0xFFFFFFFFul);
        data = buf;
    } else if (command == 'W' && what == 'V') {
        error = Protect(fields);
    } else if (command == 'C' && text.size() == 3) {
        error = Clear(what);
    } else if ((command == 'R' || command == 'W') && std::islower(static_cast<unsigned char>(what)) &&
               IsBitArea(static_cast<char>(std::toupper(static_cast<unsigned char>(what))))) {
        // A lower-case letter addresses a single bit, an upper-case one whole bytes. A read has
        // the four digits of the number, a write one more character for the value.
        if (!ParseNumber(fields, 0, 4, number))
            error = Nak(kNakData);
        else if (command == 'R')
            error = fields.size() == 4 ? ReadBitCommand(what, number, data) : Nak(kNakCount);
        else
            error = fields.size() == 5 ? WriteBitCommand(what, number, fields[4]) : Nak(kNakCount);
    } else if (command == 'R' || command == 'W') {
        // Four decimal digits of number, two hex digits of byte count, then two characters for
        // each byte. "0WD0040024000" has the fields "0040", "02" and "4000": 10 characters, which
        // is 6 + 2 * 2.
        if (!ParseNumber(fields, 0, 4, number) || !SimHexField(fields, 4, 2, count))
            error = Nak(kNakData);
        else if (command == 'R')
            error = fields.size() == 6 ? ReadBytes(what, number, static_cast<int>(count), data) : Nak(kNakCount);
        else if (fields.size() != 6 + 2 * count)
            error = Nak(kNakCount);
        else
            error = WriteBytes(what, number, fields.substr(6));
    } else {
        error = Nak(kNakCommand);
    }

    if (error.empty())
        return NorvetFrame(kNorvetAck, device, "0" + data);
    // An NG digit travels in an ACK frame and a NAK digit in a NAK frame: "G6" becomes the text
    // "206" after ACK. The first character of `error` makes that choice and is not sent.
    if (error[0] == 'G')
        return NorvetFrame(kNorvetAck, device, std::string("20") + error[1]);
    return NorvetFrame(kNorvetNak, device, std::string("00") + error[1]);
}

std::string TNorvetPlcSim::OnBlock(const std::string& block)
{
    if (Family() == TSimFamily::kLumivex)
        return OnLumivexBlock(block);
    const auto* bytes = reinterpret_cast<const unsigned char*>(block.data());
    const std::string device = block.size() >= 3 ? block.substr(1, 2) : replyDevice_;
    const TNorvetFrameCheck check = NorvetCheckFrame(bytes, block.size());
    // A wrong check sum has a digit of its own; other damage to the frame counts as bad data.
    if (check == TNorvetFrameCheck::BlockMismatch)
        return NorvetFrame(kNorvetNak, device, std::string("00") + kNakBcc);
    if (check != TNorvetFrameCheck::Ok || bytes[0] != kNorvetEnq || bytes[3] != '0')
        return NorvetFrame(kNorvetNak, device, std::string("00") + kNakData);
    CByteArray image;
    // Does not go below 0: Run cuts a block by blockLength_, which includes these 7 bytes.
    const std::size_t textLength = block.size() - 7;
    if (asciiBlock_) {
        if (!NorvetHexDecode(bytes + 4, textLength / 2, image))
            return NorvetFrame(kNorvetNak, device, std::string("00") + kNakData);
    } else {
        image.assign(bytes + 4, bytes + 4 + textLength);
    }
    if (Family() == TSimFamily::kDravon)
        return OnDravonImage(device, image);
    std::lock_guard lock(mutex_);
    // The image must have the size the request announced. The test of its length also protects the
    // reads of bytes 0 and 1 below.
    if (image.size() < 4 || image[3] != blockSizeCode_)
        return NorvetFrame(kNorvetAck, device, std::string("20") + kNgProgramSize);
    const unsigned short check16 =
        NorvetCalculateCRCC(2, static_cast<unsigned>(image.size() - 1), image, CByteArray());
    // The image carries its check value in its first two bytes, high byte first: 0x12 and 0x34 are
    // compared as 0x1234. With checkImages_ off any value is taken. A refusal returns before
    // program_ is assigned, so the old program stays.
    if (checkImages_ && check16 != (image[0] << 8 | image[1]))
        return NorvetFrame(kNorvetAck, device, std::string("20") + kNgCrc);
    program_ = image;
    return NorvetFrame(kNorvetAck, device, "0");
}

std::string TNorvetPlcSim::ReadBitCommand(char letter, int number, std::string& data)
{
    const char area = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    std::lock_guard lock(mutex_);
    const int i = BitIndex(area, number);
    if (i < 0)
        return Ng(kNgOperand);
    data = bits_[area][static_cast<std::size_t>(i)] ? "1" : "0";
    return kOk;
}

std::string TNorvetPlcSim::WriteBitCommand(char letter, int number, char value)
{
    const char area = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    // Tested before the operand, so a wrong value at a number that does not exist gives a NAK and
    // not an NG.
    if (value != '0' && value != '1')
        return Nak(kNakData);
    std::lock_guard lock(mutex_);
    const int i = BitIndex(area, number);
    if (i < 0)
        return Ng(kNgOperand);
    bits_[area][static_cast<std::size_t>(i)] = value == '1';
    return kOk;
}

std::string TNorvetPlcSim::ReadBytes(char letter, int start, int count, std::string& data)
{
    std::lock_guard lock(mutex_);
    if (count < 1)
        return Nak(kNakCount);
    char buf[4];
    if (IsBitArea(letter)) {
        const int first = BitIndex(letter, start);
        const auto& area = bits_[letter];
        // BitIndex has checked the first bit; the end of the range is compared with the size of
        // the area. Eight bits go into each byte, the lowest number in bit 0: with the first and
        // the fourth set, the byte reads "09".
        if (first < 0 || static_cast<std::size_t>(first + 8 * count) > area.size())
            return Ng(kNgOperand);
        for (int b = 0; b < count; ++b) {
            unsigned v = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (area[static_cast<std::size_t>(first + 8 * b + bit)])
                    v |= 1u << bit;
            data += NorvetHexByte(v);
        }
        return kOk;
    }
    // Two bytes make a word, so a count of 3 touches two words: (3 - 1) / 2 = 1 beyond the start.
    // Checking both ends covers the words between them.
    if (WordIndex(letter, start) < 0 || WordIndex(letter, start + (count - 1) / 2) < 0)
        return Ng(kNgOperand);
    const auto& area = words_[letter];
    for (int b = 0; b < count; ++b) {
        const unsigned short w = area[static_cast<std::size_t>(start + b / 2)];
        // The high byte goes first: a word of 0x1234 reads as "1234", and an odd count ends with a
        // high byte. The calendar gives its bytes in decimal, so the year 26 reads as "0026".
        const unsigned v = b % 2 == 0 ? w >> 8 : w & 0xFF;
        if (letter == 'W') {
            std::snprintf(buf, sizeof buf, "%02u", v % 100);
            data += buf;
        } else {
            data += NorvetHexByte(v);
        }
    }
    return kOk;
}

// Decodes the whole text first, then changes a copy of the area and stores it after the last
// check. A refused write therefore leaves the words as they were, including those ahead of the
// faulty one.
std::string TNorvetPlcSim::WriteBytes(char letter, int start, const std::string& text)
{
    const auto* chars = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t count = text.size() / 2;
    CByteArray bytes;
    for (std::size_t i = 0; i < count; ++i) {
        unsigned long v = 0;
        const bool ok = letter == 'W' ? NorvetParseDecimal(chars + 2 * i, 2, v) : NorvetParseHex(chars + 2 * i, 2, v);
        if (!ok)
            return Nak(kNakData);
        bytes.push_back(static_cast<unsigned char>(v));
    }
    std::lock_guard lock(mutex_);
    if (count < 1)
        return Nak(kNakCount);
    if (IsBitArea(letter)) {
        const int first = BitIndex(letter, start);
        auto& area = bits_[letter];
        if (first < 0 || first + 8 * count > area.size())
            return Ng(kNgOperand);
        // The mirror of ReadBytes: bit 0 of each byte goes to the lowest number, so "09" sets the
        // first and the fourth bit and clears the other six.
        for (std::size_t b = 0; b < count; ++b)
            for (int bit = 0; bit < 8; ++bit)
                area[static_cast<std::size_t>(first) + 8 * b + static_cast<std::size_t>(bit)] = (bytes[b] >> bit) & 1;
        return kOk;
    }
    const int last = start + static_cast<int>((count - 1) / 2);
    if (WordIndex(letter, start) < 0 || WordIndex(letter, last) < 0)
        return Ng(kNgOperand);
    std::vector<unsigned short> area = words_[letter];
    for (std::size_t b = 0; b < count; ++b) {
        unsigned short& w = area[static_cast<std::size_t>(start) + b / 2];
        // Each byte replaces its own half of the word. After an odd count the low half of the last
        // word keeps its old value.
        w = b % 2 == 0 ? static_cast<unsigned short>((w & 0x00FF) | bytes[b] << 8)
                       : static_cast<unsigned short>((w & 0xFF00) | bytes[b]);
    }
    // The calendar is judged as a whole, with the words this write did not touch.
    if (letter == 'W' && !ValidCalendar(area))
        return Ng(kNgClock);
    if (letter == 'T' || letter == 'C') {
        // The two top bits do not count towards the limit of 9999: 0x270F passes, 0xE70F passes as
        // well, and 0x2710 is refused.
        for (int i = start; i <= last; ++i)
            if ((area[static_cast<std::size_t>(i)] & 0x3FFF) > 9999)
                return Ng(kNgPreset);
        presetsChanged_ = true;
    }
    words_[letter] = area;
    return kOk;
}

std::string TNorvetPlcSim::Protect(const std::string& fields)
{
    unsigned long code = 0;
    if (fields.size() != 5 || !SimHexField(fields, 0, 4, code))
        return Nak(kNakData);
    const char kind = fields[4];
    if (kind < '0' || kind > '3')
        return Nak(kNakData);
    std::lock_guard lock(mutex_);
    // While protection is on, a change needs the code in force, and that same code is stored again
    // below. A new code can be set once the kind is '0', when any code is accepted.
    if (protectKind_ != '0' && code != protectCode_)
        return Ng(kNgProtectCode);
    protectKind_ = kind;
    protectCode_ = static_cast<unsigned short>(code);
    return kOk;
}

// Clearing 'Z' takes M0300 along with the other bits, which is what makes the PLC report itself
// stopped. Protection is not touched by any of the kinds.
std::string TNorvetPlcSim::Clear(char kind)
{
    std::lock_guard lock(mutex_);
    switch (kind) {
    case 'Z':
        // A reset clears the data, keeps the program and the clock, and leaves the PLC stopped.
        for (auto& [area, bits] : bits_)
            bits.assign(bits.size(), false);
        for (auto& [area, words] : words_)
            if (area != 'W')
                words.assign(words.size(), 0);
        presetsChanged_ = false;
        return kOk;
    case 'I':
        return kOk;
    // Just forgets that presets were changed; the words of 'T' and 'C' keep their values.
    case 'T':
        presetsChanged_ = false;
        return kOk;
    case 'E':
        words_['E'].assign(words_['E'].size(), 0);
        return kOk;
    default:
        return Nak(kNakCommand);
    }
}
