/*
 * Translates between the raw bytes of the function area and the choices that users see. Most
 * settings have a decoder and an encoder that must be changed as a pair, or a value written by one
 * is read differently by the other. No state is kept between calls, and only WritePassword changes
 * the block itself.
 */
#include "families/tesrin/tesrin_function_area_codes.h"

namespace tesrin_fa {

TRange DecodeRange(unsigned first, unsigned last, unsigned none, int lastNumber)
{
    // One end equal to none is enough, and this is tested before the whole range.
    if (first == none || last == none)
        return {TDesignation::None, first, last};
    if (first == 0 && static_cast<int>(last) == lastNumber)
        return {TDesignation::Whole, first, last};
    return {TDesignation::Range, first, last};
}

void EncodeRange(const TRange& range, unsigned none, int lastNumber, unsigned& first, unsigned& last)
{
    switch (range.kind) {
    case TDesignation::None:
        first = last = none;
        return;
    case TDesignation::Whole:
        first = 0;
        // The none value, all ones in the field's width, also serves as the mask. A last number of
        // -1 therefore becomes none itself and reads back as nothing designated.
        last = static_cast<unsigned>(lastNumber) & none;
        return;
    case TDesignation::Range:
        first = range.first & none;
        last = range.last & none;
        return;
    }
}

TGroupFunction DecodeGroupFunction(unsigned flags)
{
    // Bit 0x80 switches the special function on; without it the other bits do not count. Bit 0x40
    // is tested before 0x04 because in a counter 0x04 means the reset input.
    if (!(flags & 0x80))
        return gfNormal;
    if (flags & 0x40)
        return gfCounter;
    return flags & 0x04 ? gfCatch : gfInterrupt;
}

unsigned EncodeGroupFunction(unsigned flags, TGroupFunction function, int group)
{
    switch (function) {
    case gfNormal: return 0;
    // Groups 1 and 2 lose bit 0x04, the reset input. Flags 0x34 become 0xFC for group 0 but 0xF8
    // for group 1.
    case gfCounter: return ((flags & (group == 1 || group == 2 ? 0x38u : 0x3Cu)) | 0xC8u);
    case gfCatch: return (flags & 0x03u) | 0x84u;
    default: return (flags & 0x03u) | 0x80u;
    }
}

bool GroupIsTwoPhaseCapable(int group, unsigned char modelType)
{
    if (group == 0)
        return true;
    return group == 3 && (modelType == 18 || modelType == 20 || modelType == 22);
}

// The list skips 1 and 2 ms, so byte 3 is entry 1 and byte 15 is entry 13; FilterByteOfEntry adds
// the 2 back.
int FilterEntryOfByte(unsigned value) { return value == 0 ? 0 : static_cast<int>(value) - 2; }

unsigned FilterByteOfEntry(int entry) { return entry <= 0 ? 0u : static_cast<unsigned>(entry + 2); }

unsigned BaudCode(unsigned format) { return format & 0x07; }
unsigned ParityCode(unsigned format) { return (format >> 3) & 0x03; }
bool EightDataBits(unsigned format) { return (format & 0x20) != 0; }
bool TwoStopBits(unsigned format) { return (format & 0x40) != 0; }

unsigned BaudRateOfCode(unsigned code)
{
    static const unsigned kRates[8] = {1200, 2400, 4800, 9600, 19200, 38400, 9600, 9600};
    return kRates[code & 7];
}

unsigned EncodeFormat(unsigned baudCode, unsigned parityCode, bool eightBits, bool twoStopBits)
{
    return (baudCode & 0x07) | ((parityCode & 0x03) << 3) | (eightBits ? 0x20u : 0u) | (twoStopBits ? 0x40u : 0u);
}

TProtocol Port1Protocol(unsigned byte) { return byte > 15 ? ptUser : ptMaintenance; }

unsigned EncodePort1Protocol(unsigned byte, TProtocol protocol)
{
    return (byte & 0x0F) | (protocol == ptUser ? 0x10u : 0u);
}

// Returns int and not TProtocol so that -1 can stand for no match.
int Port2Protocol(unsigned byte)
{
    if (byte & 0x0F)
        return ptModem;
    switch (byte >> 4) {
    case 0: return ptMaintenance;
    case 1: return ptUser;
    case 2: return ptLinkMaster;
    case 3: return ptLinkSlave;
    default: return -1;
    }
}

unsigned EncodePort2Protocol(TProtocol protocol)
{
    switch (protocol) {
    case ptMaintenance: return 0x00;
    case ptUser: return 0x10;
    case ptModem: return 0x01;
    case ptLinkMaster: return 0x20;
    case ptLinkSlave: return 0x30;
    }
    return 0x00;
}

std::string ReadPassword(const CByteArray& area)
{
    std::string text;
    if (area.size() <= static_cast<std::size_t>(kProtect) || area[kProtect] == 0)
        return text;
    for (int i = 0; i < kPasswordLength; ++i) {
        const std::size_t at = static_cast<std::size_t>(kPassword + i);
        if (at >= area.size())
            break;
        const unsigned char b = area[at];
        // A skipped byte leaves no gap: the characters after it move up.
        if (b >= 1 && b <= 127)
            text += static_cast<char>(b);
    }
    return text;
}

// Byte 75 is not written here. ReadPassword returns an empty text while that byte is 0, so the
// caller has to set it as well.
void WritePassword(CByteArray& area, const std::string& text, bool protectedProgram)
{
    if (area.size() < static_cast<std::size_t>(kPassword + kPasswordLength))
        area.resize(static_cast<std::size_t>(kPassword + kPasswordLength), 0);
    for (int i = 0; i < kPasswordLength; ++i) {
        const bool has = protectedProgram && static_cast<std::size_t>(i) < text.size();
        area[static_cast<std::size_t>(kPassword + i)] = has ? static_cast<unsigned char>(text[static_cast<std::size_t>(i)]) : 0;
    }
}

bool IsPasswordCharacter(char c)
{
    // Plain char may be signed, so the cast gives bytes above 127 their true value before the
    // comparison.
    const auto b = static_cast<unsigned char>(c);
    return b >= 1 && b <= 127;
}

} // namespace tesrin_fa
