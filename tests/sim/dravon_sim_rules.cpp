// What a simulated Dravon PLC answers differently from the Norvet series: transfer requests
// with a 4-hex-digit size and images of any Dravon file size, the run relay M8000, a status whose
// fifth character is the type code, the block read of timer and counter values and protect codes
// of 32 hex characters. Everything else is the series' own answer.
#include <cstdio>

#include "families/norvet/norvet_frame.h"
#include "families/sorbel/sorbel.h"
#include "families/sorbel/sorbel_code_file.h"
#include "sim/norvet_plc_sim.h"
#include "sim/norvet_sim_fields.h"

namespace {

std::string Ok(const std::string& device, const std::string& text) { return NorvetFrame(kNorvetAck, device, text); }
// A refusal by Ng still travels in an ACK frame like Ok, so the text tells them apart: "20" and a
// digit here, against the leading '0' or '1' of the Ok texts built below. Nak changes the control
// character itself and sends "00" and a digit.
std::string Ng(const std::string& device, char digit) { return NorvetFrame(kNorvetAck, device, std::string("20") + digit); }
std::string Nak(const std::string& device, char digit) { return NorvetFrame(kNorvetNak, device, std::string("00") + digit); }

using namespace norvet_sim_codes;

constexpr std::size_t kProtectCodeCharacters = 32;
constexpr int kTimerCounterItems = 256;

} // namespace

// `size` must be at least 802, because bytes 800 and 801 are written by index. The marker bytes go
// in before SetCrccOrSumcheckCode, so that it works on the image with them in place.
CByteArray DravonSimImage(long size, unsigned seed)
{
    CByteArray image = SimPseudoRandomBytes(static_cast<std::size_t>(size), seed, 12345u);
    // Bytes that a reader taking lines up to CR, or texts up to a zero byte, would trip on.
    image[800] = kNorvetCr;
    image[801] = 0;
    image[image.size() - 1] = kNorvetCr;
    CSorbel plc;
    CByteArray none;
    plc.SetCodeFileSize(image, size);
    plc.SetCrccOrSumcheckCode(image, none, size);
    return image;
}

void TNorvetPlcSim::SetDravonTypeCode(char code)
{
    std::lock_guard lock(mutex_);
    dravonTypeCode_ = code;
}

std::string TNorvetPlcSim::DravonProtectCode() const
{
    std::lock_guard lock(mutex_);
    return dravonProtectCode_;
}

// Changes what a read announces, not the program behind it. 0 goes back to announcing the
// program's real size.
void TNorvetPlcSim::SetDravonAnnouncedSize(unsigned size)
{
    std::lock_guard lock(mutex_);
    dravonAnnouncedSize_ = size;
}

// Takes that many characters off the end of the item data of a timer or counter reply. One item is
// 10 characters, so 3 leaves 7; a cut as long as the data or longer leaves none, and 0 or less
// cuts nothing.
void TNorvetPlcSim::SetDravonTimerReplyShortBy(int characters)
{
    std::lock_guard lock(mutex_);
    dravonShortBy_ = characters;
}

// The next `count` commands that reach OnDravonCommand get a bare ACK and CR, without device or
// text. They are not looked at or carried out.
void TNorvetPlcSim::SetDravonShortReplies(int count)
{
    std::lock_guard lock(mutex_);
    dravonShortReplies_ = count;
}

// Returns true with `reply` filled when the command was answered here, and false when it is left
// to the caller. mutex_ is held throughout, also while AcceptProgramWrite runs.
bool TNorvetPlcSim::OnDravonCommand(const std::string& device, const std::string& text, std::string& reply)
{
    std::lock_guard lock(mutex_);
    if (dravonShortReplies_ > 0) {
        --dravonShortReplies_;
        reply = std::string(1, static_cast<char>(kNorvetAck)) + static_cast<char>(kNorvetCr);
        return true;
    }
    // A character the text is too short for becomes 0, which matches none of the commands below,
    // so a short text falls through to false.
    const char mode = text.size() > 0 ? text[0] : 0;
    const char command = text.size() > 1 ? text[1] : 0;
    const char what = text.size() > 2 ? text[2] : 0;
    const std::string fields = text.size() > 3 ? text.substr(3) : std::string();
    const bool running = bits_['M'][static_cast<std::size_t>(OctalStyleToLinear(8000))];

    // Program transfers: "1Wp"/"1WP" with the file size, "0Rp"/"0RP" with FFFF.
    if ((what == 'p' || what == 'P') && ((mode == '1' && command == 'W') || (mode == '0' && command == 'R'))) {
        unsigned long size = 0;
        if (command == 'W') {
            if (fields.size() != 4 || !SimHexField(fields, 0, 4, size) || !IsSorbelCodeFileSize(static_cast<long>(size)))
                reply = Nak(device, kNakData);
            else
                reply = AcceptProgramWrite(device, what == 'P', static_cast<std::size_t>(size), running);
            return true;
        }
        // The field is judged first, then the protection, then the size of the stored program.
        // state_ moves on to the block request after all three pass, so a refused read leaves the
        // exchange where it was.
        if (fields != kNorvetAnySizeField)
            reply = Nak(device, kNakData);
        else if (protectKind_ == '2')
            reply = Ng(device, kNgProtect);
        else if (!IsSorbelCodeFileSize(static_cast<long>(program_.size())))
            reply = Ng(device, kNgProgramSize);
        else {
            state_ = TState::kAwaitBlockRequest;
            asciiBlock_ = what == 'P';
            // The mask keeps the number to four hex digits, which with the closing zero fit the
            // buffer. A size of 8000 gives "1F40", and the reply text is "11F40".
            char field[8];
            std::snprintf(field, sizeof field, "%04X",
                          (dravonAnnouncedSize_ ? dravonAnnouncedSize_ : static_cast<unsigned>(program_.size())) &
                              0xFFFFu);
            reply = Ok(device, std::string("1") + field);
        }
        return true;
    }
    if (mode != '0')
        return false;

    // Status: run, presets changed, protection, a reserved 0 and the type code.
    if (command == 'R' && what == 'S' && text.size() == 3) {
        // Running is sent as '0' and stopped as '1'. The leading "0" belongs to the reply, so the
        // type code is the fifth character after it.
        reply = Ok(device, std::string("0") + (running ? '0' : '1') + (presetsChanged_ ? '1' : '0') + protectKind_ +
                               '0' + dravonTypeCode_);
        return true;
    }

    // Timer ('_') and counter ('`') values: current, preset (4 hex each) and status (2 hex).
    if (command == 'R' && (what == '_' || what == '`')) {
        // Four decimal digits name the first item and two hex digits the count: "001032" asks for
        // 50 items from number 10.
        unsigned long first = 0, count = 0;
        if (fields.size() != 6 || !SimDecimalField(fields, 0, 4, first) || !SimHexField(fields, 4, 2, count)) {
            reply = Nak(device, kNakData);
        } else if (count < 1 || count > 50) {
            // A count outside 1 to 50 is a NAK, while a range running past the last item is an NG:
            // 50 items from 206 end at 255 and pass, 50 from 207 do not.
            reply = Nak(device, kNakCount);
        } else if (first + count > static_cast<unsigned long>(kTimerCounterItems)) {
            reply = Ng(device, kNgOperand);
        } else {
            const char current = what == '_' ? 't' : 'c';
            const char preset = what == '_' ? 'T' : 'C';
            std::string data;
            for (unsigned long i = first; i < first + count; ++i) {
                const auto n = static_cast<std::size_t>(i);
                // Timer and counter states share one map, kept apart by the letter: timer 5 has
                // the key 84 * 10000 + 5 = 840005, counter 5 has 670005.
                const auto it = timerCounterStatus_.find(preset * 10000 + static_cast<int>(i));
                char item[16];
                std::snprintf(item, sizeof item, "%04X%04X%02X", words_[current][n], words_[preset][n],
                              it == timerCounterStatus_.end() ? 0u : unsigned {it->second});
                data += item;
            }
            if (dravonShortBy_ > 0)
                data.resize(data.size() > static_cast<std::size_t>(dravonShortBy_)
                                ? data.size() - static_cast<std::size_t>(dravonShortBy_)
                                : 0);
            reply = Ok(device, "0" + data);
        }
        return true;
    }

    // Protection: 32 hex characters of the code and the kind.
    if (command == 'W' && what == 'V') {
        unsigned long ignored = 0;
        // The length is checked first, so the loop and the kind character stay inside `fields`.
        // The code is tested in four groups of eight digits; their values are not used.
        bool hex = fields.size() == kProtectCodeCharacters + 1;
        for (std::size_t i = 0; hex && i < kProtectCodeCharacters; i += 8)
            hex = SimHexField(fields, i, 8, ignored);
        const char kind = hex ? fields[kProtectCodeCharacters] : 0;
        const std::string code = fields.substr(0, kProtectCodeCharacters);
        // While a protection is on, a change needs the code stored with it. Kind '0' lifts that,
        // so the next command may bring any code.
        if (!hex || kind < '0' || kind > '3')
            reply = Nak(device, kNakData);
        else if (protectKind_ != '0' && code != dravonProtectCode_)
            reply = Ng(device, kNgProtectCode);
        else {
            protectKind_ = kind;
            dravonProtectCode_ = code;
            reply = Ok(device, "0");
        }
        return true;
    }

    // Only timer presets are cleared on a Dravon PLC.
    if (command == 'C' && what == 'C' && text.size() == 3) {
        // Answered here because returning false would hand the command to the series' own rules.
        reply = Nak(device, kNakCommand);
        return true;
    }
    return false;
}

std::string TNorvetPlcSim::OnDravonImage(const std::string& device, const CByteArray& image)
{
    std::lock_guard lock(mutex_);
    if (!IsSorbelCodeFileSize(static_cast<long>(image.size())))
        return Ng(device, kNgProgramSize);
    // A refused image leaves program_ as it was. The check of its codes is skipped when
    // checkImages_ is off, but the size must fit in either case.
    if (checkImages_ && ProbeDravonCodeImage(image).verdict != TCodeImageVerdict::Whole)
        return Ng(device, kNgCrc);
    program_ = image;
    return Ok(device, "0");
}
