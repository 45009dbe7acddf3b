// What a simulated Lumivex PLC answers differently from the Norvet series: transfer requests of
// 18 bytes (model character, 8 hex size) and images of any length, a status of 40 characters,
// two-digit NG codes, the timer and counter block read, the scan time in whole milliseconds,
// timer and counter presets cleared and confirmed, protect codes of 8 raw bytes, and the download
// during run ("1Wz" and its data frame, applied to the stored image).
#include <algorithm>
#include <cstdio>

#include "families/norvet/norvet_frame.h"
#include "families/tesrin/tesrin_models.h"
#include "sim/norvet_plc_sim.h"
#include "sim/norvet_sim_fields.h"

namespace {

// NG and NAK codes are separate number spaces: 2 means protection in an NG and bad data in a NAK,
// so a constant goes only to the builder it is named for.
constexpr int kLumivexNgProtect = 2;
constexpr int kLumivexNgProgramSize = 1;
constexpr int kLumivexNgProtectCode = 5;
constexpr int kLumivexNgOperand = 6;
constexpr int kLumivexNakData = 2;
constexpr int kLumivexNakCommand = 3;
constexpr int kLumivexNakCount = 4;

constexpr std::size_t kSumTableBytes = 16;
constexpr std::size_t kFunctionAreaBytes = 94;

// An NG still travels in an ACK frame; only the leading "2" of its text tells it from LumivexOk's
// "0". Code 2 gives "202", and the remainder by 100 keeps the code to two digits.
std::string LumivexNg(const std::string& device, int code)
{
    char text[8];
    std::snprintf(text, sizeof text, "2%02d", code % 100);
    return NorvetFrame(kNorvetAck, device, text);
}

// Code 2 gives the text "002": the leading "0" is the one a good reply has, so here the NAK
// character alone marks the refusal.
std::string LumivexNak(const std::string& device, int code)
{
    char text[8];
    std::snprintf(text, sizeof text, "0%02d", code % 100);
    return NorvetFrame(kNorvetNak, device, text);
}

std::string LumivexOk(const std::string& device, const std::string& data = std::string())
{
    return NorvetFrame(kNorvetAck, device, "0" + data);
}

// Upper case, padded with zeros: Hex(0x1F, 4) is "001F". `digits` is a minimum, so a larger value
// widens the field and shifts what follows it; callers mask the value where that could happen.
std::string Hex(unsigned long value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*lX", digits, value);
    return text;
}

// Bytes ahead of the program area: the three tables, the sum-check table, the function area.
std::size_t ProgramStart(int type)
{
    const TLumivexModel& model = LumivexModel(static_cast<unsigned char>(type));
    return static_cast<std::size_t>(2 * model.timerCounterBytes + model.labelTableBytes) + kSumTableBytes +
           kFunctionAreaBytes;
}

// The upper limit for a download's announced size, for the source of a move and for the end of a
// patched image, each counted with the tables ahead of the program.
std::size_t LargestImage(int type)
{
    return ProgramStart(type) + static_cast<std::size_t>(LumivexModel(static_cast<unsigned char>(type)).programBytes);
}

// The program size the function area records (its bytes 3 to 5, little-endian).
std::size_t RecordedProgramSize(const CByteArray& image, int type)
{
    const std::size_t area = ProgramStart(type) - kFunctionAreaBytes;
    // Byte 5 of the area is the last one read, so the image needs area + 6 bytes; a shorter one
    // counts as a program of size 0.
    if (image.size() < area + 6)
        return 0;
    return image[area + 3] | image[area + 4] << 8 | image[area + 5] << 16;
}

} // namespace

// The same type, size and seed give the same image. Only the bytes set below are fixed, so the
// tables and the rest of the function area hold arbitrary values.
CByteArray LumivexSimImage(int type, std::size_t programBytes, unsigned seed)
{
    const std::size_t start = ProgramStart(type);
    CByteArray image = SimPseudoRandomBytes(start + programBytes, seed, 777u);
    // A CR and a zero among the data make a raw transfer show that it goes by length and does not
    // stop at the frame's end character.
    if (image.size() > 12) {
        image[10] = kNorvetCr;
        image[11] = 0;
    }
    // The recorded size has to agree with the real one, because a download during run cuts the
    // image to it. 300 bytes (0x12C) are stored as 2C 01 00.
    const std::size_t area = start - kFunctionAreaBytes;
    image[area + 3] = static_cast<unsigned char>(programBytes & 0xFF);
    image[area + 4] = static_cast<unsigned char>(programBytes >> 8 & 0xFF);
    image[area + 5] = static_cast<unsigned char>(programBytes >> 16 & 0xFF);
    return image;
}

void TNorvetPlcSim::InjectLumivex(TLumivexFault fault, int ngCode)
{
    std::lock_guard lock(mutex_);
    lumivexFaults_.emplace_back(fault, ngCode);
}

// Takes the oldest waiting fault of this kind and removes it, so each injected fault acts once. It
// locks mutex_ itself; code that already holds the lock searches lumivexFaults_ directly instead.
bool TNorvetPlcSim::TakeLumivexFault(TLumivexFault fault, int* ngCode)
{
    std::lock_guard lock(mutex_);
    const auto it = std::find_if(lumivexFaults_.begin(), lumivexFaults_.end(),
                                 [fault](const auto& f) { return f.first == fault; });
    if (it == lumivexFaults_.end())
        return false;
    if (ngCode)
        *ngCode = it->second;
    lumivexFaults_.erase(it);
    return true;
}

void TNorvetPlcSim::SetTimerCounterStatus(char area, int number, unsigned char status)
{
    std::lock_guard lock(mutex_);
    // The key packs letter and number: T5 is 84 * 10000 + 5 = 840005, and dividing by 10000 gives
    // the letter back. That holds for numbers below 10000.
    timerCounterStatus_[area * 10000 + number] = status;
}

unsigned char TNorvetPlcSim::TimerCounterStatus(char area, int number) const
{
    std::lock_guard lock(mutex_);
    const auto it = timerCounterStatus_.find(area * 10000 + number);
    // A timer or counter whose status was never set has no entry and reads as 0.
    return it == timerCounterStatus_.end() ? 0 : it->second;
}

std::string TNorvetPlcSim::LumivexProtectCode() const
{
    std::lock_guard lock(mutex_);
    return lumivexProtect_;
}

// Counts the accepted "0WQ" commands; a refused one leaves it as it was.
int TNorvetPlcSim::PresetConfirmations() const
{
    std::lock_guard lock(mutex_);
    return presetConfirmations_;
}

// Run, presets changed, protection, CPU type, then the stored image's check value and its
// sum-check table in hexadecimal (what a part download compares with its code file).
std::string TNorvetPlcSim::LumivexStatus() const
{
    // Takes no lock: the caller holds mutex_. The sum-check table lies directly ahead of the
    // function area, which ends where the program starts.
    const std::size_t table = ProgramStart(lumivexType_) - kFunctionAreaBytes - kSumTableBytes;
    bool changed = false;
    // Bit 0 of a status is the presets-changed mark; one marked timer or counter is enough to
    // report a change.
    for (const auto& [key, status] : timerCounterStatus_)
        changed = changed || (status & 1) != 0;
    // The run character is inverted: M8000 set gives '0', clear gives '1'. These 4 characters, 4
    // digits of check value and 32 of the table make the 40 of the status.
    std::string status = {bits_.at('M')[static_cast<std::size_t>(BitIndex('M', 8000))] ? '0' : '1',
                          changed ? '1' : '0', protectKind_, static_cast<char>(lumivexType_ + 0x20)};
    // Bytes past the end of a short image read as 0xFF, so the status keeps its length whatever is
    // stored.
    const auto at = [&](std::size_t i) -> unsigned { return i < program_.size() ? program_[i] : 0xFF; };
    // The check value is the first two bytes of the function area, low byte first.
    status += Hex(at(table + kSumTableBytes) | at(table + kSumTableBytes + 1) << 8, 4);
    for (std::size_t i = 0; i < kSumTableBytes; ++i)
        status += Hex(at(table + i), 2);
    return status;
}

// Returns true with `reply` filled in, or false with `reply` untouched when the command is not
// handled here and is left to the caller. The order matters: injected faults, then the data frame
// of a download during run, then commands by mode, command letter and third character.
bool TNorvetPlcSim::OnLumivexCommand(const std::string& device, const std::string& text, std::string& reply)
{
    int code = 0;
    // Faults are taken before partPending_ is looked at, so one that strikes the data frame of a
    // download during run leaves that download pending, and the next frame is taken as its data.
    if (TakeLumivexFault(TLumivexFault::kNgCode, &code)) {
        reply = LumivexNg(device, code);
        return true;
    }
    if (TakeLumivexFault(TLumivexFault::kShortReply)) {
        reply = std::string{static_cast<char>(kNorvetAck), static_cast<char>(kNorvetCr)};
        return true;
    }

    // The flag is cleared before the data frame is examined: a refused frame ends the download
    // too, and a retry starts again with "1Wz". The lock is released here because
    // OnLumivexPartData takes it itself.
    bool pending;
    {
        std::lock_guard lock(mutex_);
        pending = partPending_;
        partPending_ = false;
    }
    if (pending) {
        reply = OnLumivexPartData(device, text);
        return true;
    }

    // Missing characters become 0, which matches no command, so a text of any length passes
    // through the comparisons below.
    const char mode = text.size() > 0 ? text[0] : 0;
    const char command = text.size() > 1 ? text[1] : 0;
    const char what = text.size() > 2 ? text[2] : 0;
    const std::string fields = text.size() > 3 ? text.substr(3) : std::string();
    std::lock_guard lock(mutex_);
    const auto relay = static_cast<std::size_t>(BitIndex('M', 8000));
    const bool running = bits_['M'][relay];
    const char model = static_cast<char>(lumivexType_ + 0x20);

    // "1Wp" or "1WP" asks for a download, "0Rp" or "0RP" for an upload; the capital P means the
    // image travels as hexadecimal text, the small one as raw bytes.
    if ((what == 'p' || what == 'P') && ((mode == '1' && command == 'W') || (mode == '0' && command == 'R'))) {
        unsigned long size = 0;
        // A download must be for this model; an upload is answered with the model there is.
        if (fields.size() != 9 || (command == 'W' && fields[0] != model) || !SimHexField(fields, 1, 8, size)) {
            reply = LumivexNak(device, kLumivexNakData);
        } else if (command == 'W') {
            // The size announced for a download is checked against the whole image, tables
            // included, while the upload reply further down names the program bytes alone.
            if (size == 0 || size > LargestImage(lumivexType_))
                reply = LumivexNg(device, kLumivexNgProgramSize);
            else
                reply = AcceptProgramWrite(device, what == 'P', size, running);
        } else if (size != 0xFFFFFFFFul) {
            // An upload request has to carry FFFFFFFF in the size field; the real size comes in
            // the reply.
            reply = LumivexNak(device, kLumivexNakData);
        } else if (protectKind_ == '2') {
            // Only protection kind '2' blocks an upload, whereas a download during run is refused
            // under every kind but '0'.
            reply = LumivexNg(device, kLumivexNgProtect);
        } else if (program_.size() < ProgramStart(lumivexType_)) {
            // An image shorter than its tables would make the unsigned subtraction below wrap to a
            // huge size.
            reply = LumivexNg(device, kLumivexNgProgramSize);
        } else {
            // The reply only announces the image; the state change makes the simulator wait for
            // the request for the block itself.
            state_ = TState::kAwaitBlockRequest;
            asciiBlock_ = what == 'P';
            std::string fieldsOut = std::string(1, model) + Hex(program_.size() - ProgramStart(lumivexType_), 8);
            // mutex_ is held here, so TakeLumivexFault cannot be used. Of the two kinds, the one
            // injected first spoils this reply and any other waits for a later upload.
            auto found = std::find_if(lumivexFaults_.begin(), lumivexFaults_.end(), [](const auto& f) {
                return f.first == TLumivexFault::kBadModelCharacter || f.first == TLumivexFault::kBadSize;
            });
            if (found != lumivexFaults_.end()) {
                if (found->first == TLumivexFault::kBadModelCharacter)
                    fieldsOut[0] = '9';
                else
                    fieldsOut.replace(1, 8, "FFFFFFF0");
                lumivexFaults_.erase(found);
            }
            reply = NorvetFrame(kNorvetAck, device, "1" + fieldsOut);
        }
        return true;
    }
    if (mode == '1' && command == 'W' && what == 'z') {
        unsigned long f[5] = {};
        const unsigned base = LumivexModel(static_cast<unsigned char>(lumivexType_)).programBase;
        // The 28 characters are the model, a digit 0 to 3, then move source (6), move target (6),
        // move length (4), address of the new bytes (6) and their count (4): 1 + 1 + 6 + 6 + 4 + 6
        // + 4.
        if (fields.size() != 28 || fields[0] != model || fields[1] < '0' || fields[1] > '3' ||
            !SimHexField(fields, 2, 6, f[0]) || !SimHexField(fields, 8, 6, f[1]) || !SimHexField(fields, 14, 4, f[2]) ||
            !SimHexField(fields, 18, 6, f[3]) || !SimHexField(fields, 24, 4, f[4])) {
            reply = LumivexNak(device, kLumivexNakData);
        } else if (protectKind_ != '0') {
            reply = LumivexNg(device, kLumivexNgProtect);
        } else {
            // Addresses travel as PLC memory addresses; the image is kept by program offset.
            if (f[2] != 0) {
                f[0] -= base;
                f[1] -= base;
            }
            // An address is converted only when its length is not zero; with nothing to move or
            // write the field is unused, and subtracting the base from a zero would wrap.
            if (f[4] != 0)
                f[3] -= base;
            // The five values wait here for the next frame, which partPending_ sends to
            // OnLumivexPartData.
            std::copy(std::begin(f), std::end(f), partFields_);
            partPending_ = true;
            reply = LumivexOk(device);
        }
        return true;
    }
    if (mode != '0')
        return false;
    if (command == 'R' && text.size() == 3 && what == 'S') {
        reply = LumivexOk(device, LumivexStatus());
        return true;
    }
    if (command == 'R' && text.size() == 3 && what == 'K') {
        // Masked to 16 bits so that each value fills exactly four digits.
        reply = LumivexOk(device, Hex(scan_[0] & 0xFFFF, 4) + Hex(scan_[2] & 0xFFFF, 4));
        return true;
    }
    if (command == 'R' && (what == '_' || what == '`')) {
        int number = 0;
        unsigned long count = 0;
        unsigned long n = 0;
        // Four decimal digits of number, then two hexadecimal digits of count: "0R_00050A" asks
        // for ten timers, T5 to T14.
        if (fields.size() != 6 || !SimDecimalField(fields, 0, 4, n) ||
            !SimHexField(fields, 4, 2, count)) {
            reply = LumivexNak(device, kLumivexNakData);
            return true;
        }
        number = static_cast<int>(n);
        const char area = what == '_' ? 'T' : 'C';
        if (count < 1 || count > 50) {
            reply = LumivexNak(device, kLumivexNakCount);
            return true;
        }
        // Only the two ends of the range are looked up, the last being number + count - 1. The
        // count was checked first, so it is at least 1 here.
        if (WordIndex(area, number) < 0 || WordIndex(area, number + static_cast<int>(count) - 1) < 0) {
            reply = LumivexNg(device, kLumivexNgOperand);
            return true;
        }
        const char current = area == 'T' ? 't' : 'c';
        std::string data;
        for (int i = number; i < number + static_cast<int>(count); ++i) {
            const auto it = timerCounterStatus_.find(area * 10000 + i);
            // Ten digits for each entry: the word under the small letter, the word under the
            // capital, then the status byte.
            data += Hex(words_[current][static_cast<std::size_t>(i)], 4) + Hex(words_[area][static_cast<std::size_t>(i)], 4) +
                    Hex(it == timerCounterStatus_.end() ? 0 : it->second, 2);
        }
        auto found = std::find_if(lumivexFaults_.begin(), lumivexFaults_.end(),
                                  [](const auto& f) { return f.first == TLumivexFault::kShortTimerCounterReply; });
        if (found != lumivexFaults_.end()) {
            // Drops exactly one ten-digit entry, so a request for 10 gets 9. The count of at least
            // 1 means there is one to drop.
            data.resize(data.size() - 10);
            lumivexFaults_.erase(found);
        }
        reply = LumivexOk(device, data);
        return true;
    }
    if (command == 'C' && text.size() == 3 && (what == 'T' || what == 'C')) {
        // Clears only the presets-changed bit, and only for the area named by the third character;
        // the other status bits stay.
        for (auto& [key, status] : timerCounterStatus_)
            if (key / 10000 == what)
                status = static_cast<unsigned char>(status & ~1u);
        reply = LumivexOk(device);
        return true;
    }
    if (command == 'W' && what == 'Q') {
        if (fields != "00000200") {
            reply = LumivexNak(device, kLumivexNakData);
            return true;
        }
        // Unlike "0CT" and "0CC", this clears the mark of timers and counters together and counts
        // as a confirmation.
        for (auto& [key, status] : timerCounterStatus_)
            status = static_cast<unsigned char>(status & ~1u);
        ++presetConfirmations_;
        reply = LumivexOk(device);
        return true;
    }
    if (command == 'W' && what == 'V') {
        // Eight code characters, kept as they come, then the new protection kind '0' to '3'.
        if (fields.size() != 9 || fields[8] < '0' || fields[8] > '3') {
            reply = LumivexNak(device, kLumivexNakData);
        } else if (protectKind_ != '0' && fields.substr(0, 8) != lumivexProtect_) {
            // While protection is on, the code sent must equal the stored one. With kind '0' any
            // code is accepted and becomes the stored one.
            reply = LumivexNg(device, kLumivexNgProtectCode);
        } else {
            protectKind_ = fields[8];
            lumivexProtect_ = fields.substr(0, 8);
            reply = LumivexOk(device);
        }
        return true;
    }
    // Three-character reads ending in N, B, H or V are left to the caller; S and K were answered
    // above, and other letters get a NAK.
    if (command == 'R' && text.size() == 3 && what != 'N' && what != 'B' && what != 'H' && what != 'V') {
        reply = LumivexNak(device, kLumivexNakCommand);
        return true;
    }
    return false;
}

// Takes the whole frame of a downloaded image. The stored program is replaced only after every
// check has passed, so a refused block leaves the old one in place.
std::string TNorvetPlcSim::OnLumivexBlock(const std::string& block)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(block.data());
    const std::string device = block.size() >= 3 ? block.substr(1, 2) : replyDevice_;
    const TNorvetFrameCheck check = NorvetCheckFrame(bytes, block.size());
    if (check == TNorvetFrameCheck::BlockMismatch)
        return LumivexNak(device, 0);
    // The frame check comes first in the condition, so single bytes are looked at only in a frame
    // found well formed.
    if (check != TNorvetFrameCheck::Ok || bytes[0] != kNorvetEnq || bytes[3] != '0')
        return LumivexNak(device, kLumivexNakData);
    CByteArray image;
    // Four bytes precede the data (ENQ, two of device, the '0') and three follow it: a frame of
    // 107 bytes carries 100.
    const std::size_t textLength = block.size() - 7;
    if (asciiBlock_) {
        if (textLength % 2 != 0 || !NorvetHexDecode(bytes + 4, textLength / 2, image))
            return LumivexNak(device, kLumivexNakData);
    } else {
        image.assign(bytes + 4, bytes + 4 + textLength);
    }
    std::lock_guard lock(mutex_);
    program_ = image;
    return LumivexOk(device);
}

// The data frame of a download during run: g, the block flags, then the flagged tables, the
// sum-check table, the function area and the new program bytes. The move goes first, then the
// blocks; the image ends where its function area says the program ends.
std::string TNorvetPlcSim::OnLumivexPartData(const std::string& device, const std::string& text)
{
    unsigned long count = 0, flags = 0;
    CByteArray data;
    // The count is in data bytes, two digits each, after 7 characters of header: count 0070 (112
    // bytes) needs a text of 231 characters.
    if (text.size() < 7 || text[0] != '0' || !SimHexField(text, 1, 4, count) || !SimHexField(text, 5, 2, flags) ||
        text.size() != 7 + 2 * count ||
        !NorvetHexDecode(reinterpret_cast<const unsigned char*>(text.data()) + 7, count, data))
        return LumivexNak(device, kLumivexNakData);

    std::lock_guard lock(mutex_);
    const TLumivexModel& model = LumivexModel(static_cast<unsigned char>(lumivexType_));
    const auto tables = static_cast<std::size_t>(model.timerCounterBytes);
    const auto labels = static_cast<std::size_t>(model.labelTableBytes);
    const std::size_t start = ProgramStart(lumivexType_);
    // Flags 1 and 2 announce the two timer and counter tables, 4 the label table, 0x20 the new
    // program bytes. The sum-check table and function area come every time, so the least is 16 +
    // 94 = 110 bytes.
    const std::size_t expected = ((flags & 1) ? tables : 0) + ((flags & 2) ? tables : 0) + ((flags & 4) ? labels : 0) +
                                 kSumTableBytes + kFunctionAreaBytes + ((flags & 0x20) ? partFields_[4] : 0);
    // Both 0x18 bits are required, and the 0x20 flag must agree with the count of new bytes that
    // "1Wz" announced.
    if ((flags & 0x18) != 0x18 || data.size() != expected || ((flags & 0x20) != 0) != (partFields_[4] != 0))
        return LumivexNak(device, kLumivexNakData);

    // All changes go into a copy, so an NG part way through leaves the stored program as it was.
    CByteArray image = program_;
    if (image.size() < start)
        image.resize(start, 0);
    // Offsets count from the start of the program area. The move has to precede the blocks: new
    // bytes may land where the moved ones were, and moving afterwards would carry them along.
    const std::size_t moveFrom = start + partFields_[0], moveTo = start + partFields_[1], moveLength = partFields_[2];
    if (moveLength != 0) {
        // The PLC's program memory goes on past the program's end.
        if (moveFrom + moveLength > LargestImage(lumivexType_))
            return LumivexNg(device, kLumivexNgProgramSize);
        if (image.size() < moveFrom + moveLength)
            image.resize(moveFrom + moveLength, 0xFF);
        // Copied out first because source and target may overlap (0x20 bytes from 0x10 to 0x14 do)
        // and because the resize below may reallocate the image.
        const CByteArray moving(image.begin() + static_cast<long>(moveFrom),
                                image.begin() + static_cast<long>(moveFrom + moveLength));
        if (image.size() < moveTo + moveLength)
            image.resize(moveTo + moveLength, 0xFF);
        std::copy(moving.begin(), moving.end(), image.begin() + static_cast<long>(moveTo));
    }
    std::size_t at = 0;
    // Takes the next n bytes of the frame and advances `at`, so the calls below must stay in the
    // frame's order. An image too short for the target grows with 0xFF.
    const auto put = [&](std::size_t to, std::size_t n) {
        if (image.size() < to + n)
            image.resize(to + n, 0xFF);
        std::copy(data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + n),
                  image.begin() + static_cast<long>(to));
        at += n;
    };
    if (flags & 1)
        put(0, tables);
    if (flags & 2)
        put(tables, tables);
    if (flags & 4)
        put(2 * tables, labels);
    // The two areas lie side by side in the image and in the frame, so one call writes both. It
    // must come before the size is read back below, which is then the new program's.
    put(2 * tables + labels, kSumTableBytes + kFunctionAreaBytes);
    if (flags & 0x20)
        put(start + partFields_[3], partFields_[4]);
    const std::size_t end = start + RecordedProgramSize(image, lumivexType_);
    // A recorded size beyond the bytes present is refused, not padded. A smaller one cuts off what
    // a move towards the start left behind.
    if (end > image.size() || end > LargestImage(lumivexType_))
        return LumivexNg(device, kLumivexNgProgramSize);
    image.resize(end);
    program_ = image;
    return LumivexOk(device);
}
