/*
 * Converts between the stored bytes of the settings block and the list positions or texts in which
 * the settings are shown. Modules, catch inputs and port formats have a decoder and an encoder
 * each, and the two must be changed together. Nothing is kept between calls, but the parity texts
 * come from the string table in both directions.
 */
#include "families/sorbel/sorbel_function_area_codes.h"

#include <cmath>
#include <cstdio>

#include "foundation/resource_strings.h"

namespace {

enum : int { sParityEven = 4, sParityOdd = 5, sParityNone = 6 };

constexpr const char* kBaudTexts[] = {"1200", "2400", "4800", "9600", "19200", "38400"};

} // namespace

unsigned SorbelByte(const CByteArray& block, std::size_t index) { return index < block.size() ? block[index] : 0u; }

unsigned SorbelWord(const CByteArray& block, std::size_t index)
{
    return SorbelByte(block, index) << 8 | SorbelByte(block, index + 1);
}

void PutSorbelByte(CByteArray& block, std::size_t index, unsigned value)
{
    // Growing fills the gap up to the index with zeros, which later reads cannot tell from stored
    // zeros.
    if (index >= block.size())
        block.resize(index + 1, 0);
    block[index] = static_cast<std::uint8_t>(value & 0xFF);
}

void PutSorbelWord(CByteArray& block, std::size_t index, unsigned value)
{
    PutSorbelByte(block, index, value >> 8);
    PutSorbelByte(block, index + 1, value);
}

TSorbelPair ClassifySorbelPair(unsigned first, unsigned last, unsigned high)
{
    // The full range is tested first, then either number above the area's end makes the pair not
    // set, which covers 0xFFFF. With high 255, 0 and 255 are Whole, 10 and 300 NotSet, 10 and 20
    // Range. The order of the two numbers is not checked.
    if (first == 0 && last == high)
        return TSorbelPair::Whole;
    if (first > high || last > high)
        return TSorbelPair::NotSet;
    return TSorbelPair::Range;
}

TSorbelModule DecodeSorbelModule(const std::array<unsigned char, 4>& record)
{
    TSorbelModule m;
    // Without the 0x80 mark the result keeps its zero defaults, kind 0.
    if (record[0] != 0x80)
        return m;
    const unsigned b1 = record[1];
    if ((b1 & 0x80) == 0) {
        m.kind = 1;
        // For example 0x25 gives type 1, signal kind 2 and points 1.
        m.type = static_cast<int>(b1 >> 2 & 3);
        m.io = static_cast<int>(b1 >> 4 & 3);
        m.points = static_cast<int>(b1 & 3);
        m.connector = record[2];
        return m;
    }
    m.kind = 2;
    m.type = (b1 & 0x04) ? 1 : 0;
    // A network module has four kinds, but an analog one has two list positions, so any nonzero
    // code becomes 1.
    m.io = m.type == 0 ? static_cast<int>(b1 & 3) : ((b1 & 3) != 0 ? 1 : 0);
    return m;
}

std::array<unsigned char, 4> EncodeSorbelModule(const TSorbelModule& m)
{
    std::array<unsigned char, 4> r{0, 0, 0, 0};
    if (m.kind == 1) {
        unsigned b1 = 0;
        b1 |= m.type == 1 ? 0x04 : m.type == 2 ? 0x08 : 0;
        // The signal kind's third position sets bits 5 and 6, read back from bits 4-5 alone.
        b1 |= m.io == 1 ? 0x10 : m.io == 2 ? 0x60 : m.io == 3 ? 0x30 : 0;
        // Positions outside the list are stored as 0, the first entry.
        b1 |= (m.points >= 1 && m.points <= 3) ? static_cast<unsigned>(m.points) : 0;
        r = {0x80, static_cast<unsigned char>(b1), static_cast<unsigned char>(m.connector), 0};
    } else if (m.kind == 2) {
        unsigned b1;
        // The analog position 1 is stored as 2, giving 0xB6, which the decoder folds back to 1.
        // Network positions are added as they are.
        if (m.type == 1)
            b1 = 0xB4 + (m.io == 1 ? 2 : 0);
        else
            b1 = 0xB8 + ((m.io >= 1 && m.io <= 3) ? static_cast<unsigned>(m.io) : 0);
        r = {0x80, static_cast<unsigned char>(b1), 0, 0};
    }
    return r;
}

int SorbelCatchPosition(unsigned word, int input)
{
    switch (word >> (2 * input) & 3) {
    case 3: return 1;
    case 2: return 2;
    default: return 0;
    }
}

// Input n takes bits 2n and 2n + 1, so positions 1 and 2 for inputs 0 and 1 give 3 + 8 = 0x0B.
unsigned SorbelCatchWord(const std::array<int, 8>& positions)
{
    unsigned word = 0;
    for (int i = 0; i < 8; ++i)
        word |= static_cast<unsigned>(positions[static_cast<std::size_t>(i)] == 1 ? 3 : positions[static_cast<std::size_t>(i)] == 2 ? 2 : 0) << (2 * i);
    return word;
}

std::string SorbelFilterText(int position)
{
    // Each position doubles the time: 1 is 0.5 ms and 7 is 32 ms. Position 0 would be 0.25 ms and
    // is shown as 0.
    double ms = std::ldexp(1.0, position - 2);
    if (ms < 0.5)
        ms = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%g ms", ms);
    return text;
}

TSorbelPortTexts SorbelPortTexts(unsigned format)
{
    TSorbelPortTexts t;
    const unsigned baud = format & 7;
    // Codes 6 and 7 have no rate and show as 9600, so encoding the texts again stores 3 in their
    // place.
    t.baud = baud <= 5 ? kBaudTexts[baud] : "9600";
    t.dataBits = (format & 0x20) ? "8" : "7";
    const unsigned parity = format >> 3 & 3;
    t.parity = LoadResString(parity == 0 ? sParityNone : parity == 2 ? sParityEven : sParityOdd);
    t.stopBits = (format & 0x40) ? "2" : "1";
    t.terminator = (format & 0x80) ? "CR/LF" : "CR";
    return t;
}

unsigned SorbelPortFormat(const TSorbelPortTexts& t)
{
    unsigned format = 0;
    // A rate that is not in the table leaves code 0, which is 1200.
    for (unsigned i = 0; i < 6; ++i)
        if (t.baud == kBaudTexts[i])
            format = i;
    if (t.dataBits == "8")
        format |= 0x20;
    // The parity is compared with the loaded strings, so the text must be in the same language.
    // Any other text stores no parity.
    if (t.parity == LoadResString(sParityOdd))
        format |= 0x08;
    else if (t.parity == LoadResString(sParityEven))
        format |= 0x10;
    if (t.stopBits == "2")
        format |= 0x40;
    if (t.terminator == "CR/LF")
        format |= 0x80;
    return format;
}
