#include "families/tesrin/tesrin_decoder.h"

#include "families/tesrin/tesrin_encoder.h"
#include "foundation/resource_strings.h"
#include "plc/text_format.h"

#include <cstdint>

namespace {

// The first byte address of each bit area per address group, then the ends of the areas that
// name no operand; the next row ends an area.
const uint16_t kBitAreaRows[12][3] = {
    {4780, 7454, 7422},   {4782, 7474, 7454},   {4784, 7494, 7486},   {4816, 7622, 7614},
    {4832, 7638, 7646},   {4840, 7654, 7662},   {4936, 7954, 7962},   {5032, 8254, 8262},
    {5832, 10854, 10862}, {6032, 32768, 32768}, {6128, 33068, 33068}, {65535, 65535, 65535},
};

enum : int { rowInputs, rowOutputs, rowRelays, rowSpecialRelays, rowShift, rowTimers, rowCounters, rowData };

// The coil routines, as the encoder calls them (Lumivex-10 column, then the other models').
const uint16_t kRoutines[30][2] = {
    {0x116C, 0x1B1E}, {0x117C, 0x1B2E}, {0, 0x1B3E},      {0, 0x1B4E},      {0, 0x1B5E},      {0x118C, 0x1B6E},
    {0x119C, 0x1B7E}, {0x11AC, 0x1B8E}, {0, 0x1B9E},      {0, 0x1BAE},      {0, 0x1BBE},      {0x11BC, 0x1BCE},
    {0x11CC, 0x1BDE}, {0x11DC, 0x1BEE}, {0, 0x1BFE},      {0, 0x1C0E},      {0, 0x1C1E},      {0x11EC, 0x1C2E},
    {0x11FC, 0x1C3E}, {0x120C, 0x1C4E}, {0x121C, 0x1C5E}, {0, 0x1C6E},      {0, 0x1C7E},      {0, 0x1C8E},
    {0x122C, 0x1C9E}, {0x123C, 0x1CAE}, {0x124C, 0x1CBE}, {0x125C, 0x1CCE}, {0x126C, 0x1CDE}, {0x127C, 0x1CEE},
};

// The operand block of each coil routine row: 0 outputs, 1-4 the relay blocks of 320, 5 the
// special relays, 6 shift register bits; -1 for the control instructions.
const int kRoutineBlocks[30] = {0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 6,
                                0, 1, 2, 3, 4, 5, 6, -1, -1, -1, -1};

bool Has(const CByteArray& code, std::size_t from, std::size_t count)
{
    return from <= code.size() && count <= code.size() - from;
}

unsigned Word(const CByteArray& code, std::size_t at) { return code[at] | (code[at + 1] << 8); }

// Bit index n written with its last digit as the bit 0-7.
unsigned long OctalStyle(unsigned long n) { return (n / 8) * 10 + n % 8; }

std::string Letter(int stringId, char fallback)
{
    const std::string text = LoadResString(stringId);
    return text.empty() ? std::string(1, fallback) : text.substr(0, 1);
}

char KindLetter(unsigned bits)
{
    static const char kKinds[4] = {'A', 'B', '-', ' '};
    return kKinds[bits & 3];
}

} // namespace

const char* TesrinOperandLetter(unsigned code)
{
    static const char* const kLetters[16] = {"I", "Q", "M", "R", "S", "Z", "", "", "T", "C", "D", "L", "", "", "", ""};
    return kLetters[code & 0x0F];
}

bool TesrinOperandText(const CByteArray& code, std::size_t a, unsigned dataType, std::string& text, int& extra)
{
    text.clear();
    if (!Has(code, a, 3))
        return false;
    const unsigned type = code[a];
    const unsigned long number = Word(code, a + 1);
    const bool longForm = (type & 0x0F) == 0x0F;
    if (longForm && !Has(code, a, 5))
        return false;
    std::string letter = TesrinOperandLetter(type);
    // Inputs and outputs are named with the user interface's letters.
    if (letter == "I" || letter == "Q")
        letter = Letter(letter == "I" ? 7 : 8, letter[0]);
    if (letter.empty()) {
        const unsigned long wide = longForm ? (number << 16) | (code[a + 3] << 8) | code[a + 4] : 0;
        switch ((dataType >> 4) & 3) {
        case 0: text = PlcFormat("%lu", number); break;
        case 1: text = PlcFormat("%d", static_cast<int>(static_cast<int16_t>(number))); break;
        case 2: text = PlcFormat("%lu", wide); break;
        default: text = PlcFormat("%ld", static_cast<long>(static_cast<int32_t>(wide))); break;
        }
    } else if (letter == "C" || letter == "R" || letter == "T") {
        text = PlcFormat("%s%03lu", letter.c_str(), number);
    } else if (letter == "Z") {
        // A link bit: 384 bits per station of the first block, then 128 per station.
        const unsigned long v = (number / 10) * 8 + number % 10;
        if (v < 2688) {
            const unsigned long w = (v % 384) / 16;
            text = PlcFormat("L%02lu%lu%lu.%02lu", v / 384 + 1, w / 8, w % 8, v % 16);
        } else {
            const unsigned long g = v - 2688;
            text = PlcFormat("L1%02lu%lu.%02lu", g / 128, (g % 128) / 16, g % 16);
        }
    } else {
        text = PlcFormat("%s%04lu", letter.c_str(), number);
    }
    if (longForm)
        extra += 2;
    return true;
}

bool TesrinBitAddressText(const CByteArray& code, std::size_t a, unsigned char extensionType, std::string& text)
{
    text.clear();
    if (!Has(code, a, 2))
        return false;
    const unsigned field = Word(code, a);
    const unsigned e = field >> 3, b = field & 7;
    const int column = TesrinAddressGroup(extensionType);
    int row = -1;
    for (int r = 0; r <= 10; ++r)
        if (kBitAreaRows[r][column] <= e && e < kBitAreaRows[r + 1][column]) {
            row = r;
            break;
        }
    const unsigned offset = row >= 0 ? e - kBitAreaRows[row][column] : 0;
    switch (row) {
    case rowInputs: text = PlcFormat("%s%04u", Letter(7, 'I').c_str(), offset * 10 + b); break;
    case rowOutputs: text = PlcFormat("%s%04u", Letter(8, 'Q').c_str(), offset * 10 + b); break;
    case rowRelays: text = PlcFormat("M%04u", offset * 10 + b); break;
    case rowSpecialRelays: text = PlcFormat("M%04u", offset * 10 + b + 8000); break;
    case rowShift: text = PlcFormat("R%03u", offset * 8 + b); break;
    case rowTimers: text = PlcFormat("T%03u", offset); break;
    case rowCounters: text = PlcFormat("C%03u", offset); break;
    case rowData: text = PlcFormat("D%04u", offset / 2); break;
    default: break;   // no operand lives there
    }
    return true;
}

bool TesrinRoutineText(const CByteArray& code, std::size_t a, std::string& text)
{
    text.clear();
    if (!Has(code, a, 5))
        return false;
    const unsigned c = code[a];
    const unsigned long address = code[a + 2] | (code[a + 3] << 8) | (static_cast<unsigned long>(code[a + 4]) << 16);
    const int column = address >= kRoutines[0][1] ? 1 : 0;
    int row = -1;
    for (int r = 0; r < 30; ++r)
        if (kRoutines[r][column] != 0 && kRoutines[r][column] == address) {
            row = r;
            break;
        }
    if (row < 0)
        return true;
    static const unsigned kBlockOffsets[5] = {0, 0, 256, 512, 768};
    const int block = kRoutineBlocks[row];
    if (block == 0)
        text = PlcFormat("%s%04lu", Letter(8, 'Q').c_str(), OctalStyle(c));
    else if (block >= 1 && block <= 4)
        text = PlcFormat("M%04lu", OctalStyle(c + kBlockOffsets[block]));
    else if (block == 5)
        text = PlcFormat("M%04lu", OctalStyle(c) + 8000);
    else if (block == 6)
        text = PlcFormat("R%03u", c);
    return true;
}

bool TesrinTransmitItemText(const CByteArray& code, std::size_t i, unsigned bcc, std::string& text, int& extra)
{
    text.clear();
    if (!Has(code, i, 2))
        return false;
    const unsigned head = code[i], detail = code[i + 1];
    if (head & 0x80) {
        if (!Has(code, i, 4))
            return false;
        text = PlcFormat("<D%04u %c%u %02u>", Word(code, i + 2), KindLetter(detail >> 4), detail & 0x0F, head & 0x7F);
        extra += 2;
    } else if ((head >> 4) == 1) {
        text = PlcFormat("'%02X'", detail);
    } else if ((head >> 4) == 3) {
        text = PlcFormat("#SKIP %02u#", detail);
    } else {
        text = PlcFormat("[BCC %c%c%u %02u]", bcc & 1 ? 'A' : 'X', (detail >> 4) ? '-' : 'A', detail & 0x0F, bcc / 2);
    }
    return true;
}

bool TesrinCdispItemText(const CByteArray& code, std::size_t a, std::string& text, int& extra)
{
    text.clear();
    if (!Has(code, a, 3))
        return false;
    const unsigned number = (code[a + 1] << 8) | code[a + 2];
    if ((code[a] & 0x0F) == 0x0E) {
        text = PlcFormat("'%02X'", number);
        return true;
    }
    if (!Has(code, a, 5))
        return false;
    const std::string letter = TesrinOperandLetter(code[a]);
    const char* format = letter == "T" || letter == "C" ? "<%s%03u %c%u %02u>" : "<%s%04u %c%u %02u>";
    text = PlcFormat(format, letter.c_str(), number, KindLetter(code[a + 4] >> 4), code[a + 4] & 0x0F, code[a + 3] & 0x1F);
    extra += 2;
    return true;
}
