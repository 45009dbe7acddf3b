/*
 * Translates between an operand's encoded value and its letter and number, using two constant
 * tables searched from the top. An encoded value picks a range row, the row's key picks the
 * letter, and the offset inside the row gives the number, from which COperand makes the text. The
 * other direction turns a letter into a key and finds the row holding a number. Nothing here keeps
 * state, and a miss comes back as null, -1, '?' or an empty string.
 */
#include "elements/kvx/kvx_operand_map.h"

#include <cctype>

#include "plc/operand.h"

namespace {

struct TKvxTypeLetterRow {
    char letter; // '\0': a key without a letter
    int key;
};

// Key 112 has a row but no letter, while key 996, used in the ranges below, has no row here at
// all. KvxTypeLetter gives '?' for both, so values of either kind yield no operand text.
constexpr TKvxTypeLetterRow kKvxTypeLetters[] = {
    {'I', 100}, {'Q', 101}, {'M', 102}, {'D', 103}, {'T', 107},
    {'C', 109}, {'F', 105}, {'R', 104}, {'H', 106}, {'\0', 112},
};

// Type, operand numbers and the encoded values they take; the first row that holds a value wins.
constexpr TKvxRange kKvxRanges[] = {
    {100, 0, 7, 0, 7, 0, 0, 0x85},
    {100, 10, 17, 10, 17, 0, 0, 0x85},
    {100, 20, 27, 20, 27, 0, 0, 0x80},
    {100, 30, 157, 30, 157, 0, 0, 0x80},
    {101, 0, 5, 200, 205, 200, 128, 0x80},
    {101, 6, 7, 206, 207, 200, 128, 0x80},
    {101, 10, 17, 210, 217, 200, 128, 0x80},
    {101, 20, 27, 220, 227, 200, 128, 0x80},
    {101, 30, 157, 230, 357, 200, 128, 0x80},
    {102, 0, 157, 400, 557, 400, 0, 0x81},
    {102, 160, 297, 560, 697, 400, 0, 0x81},
    {102, 300, 317, 700, 717, 400, 0, 0x81},
    {103, 0, 99, 800, 899, 800, 0, 0xFF},
    {109, 0, 46, 900, 946, 900, 0, 0x83},
    {107, 0, 79, 1000, 1079, 1000, 0, 0x82},
    {106, 0, 79, 1100, 1179, 1100, 0, 0xFF},
    {112, 0, 95, 1200, 1295, 1200, 0, 0xFF},
    {104, 0, 127, 1300, 1427, 1300, 0, 0x84},
    {103, 100, 255, 1500, 1655, 1500, 0, 0xFF},
    {103, 256, 399, 1656, 1799, 1500, 0, 0xFF},
    {100, 160, 317, 2000, 2157, 2000, 0, 0x86},
    {101, 160, 317, 2200, 2357, 2200, 128, 0x86},
    {102, 320, 477, 2400, 2557, 2400, 0, 0x87},
    {102, 480, 617, 2560, 2697, 2400, 0, 0x87},
    {102, 620, 637, 2700, 2717, 2400, 0, 0x87},
    {996, 0, 0, 2800, 2957, 0, 0, 0xFF},
    {112, 96, 255, 3000, 3159, 3000, 0, 0xFF},
    {104, 128, 223, 4000, 4095, 4000, 128, 0x84},
    {100, 320, 477, 5000, 5157, 5000, 0, 0x00},
    {100, 480, 637, 5160, 5317, 5160, 0, 0x01},
    {101, 320, 477, 8000, 8157, 8000, 128, 0x00},
    {101, 480, 637, 8160, 8317, 8160, 128, 0x01},
    {102, 640, 797, 11000, 11157, 11000, 0, 0x02},
    {102, 800, 957, 11160, 11317, 11000, 0, 0x02},
    {102, 960, 1117, 11320, 11477, 11320, 0, 0x03},
    {102, 1120, 1277, 11480, 11637, 11320, 0, 0x03},
    {102, 1280, 1317, 11640, 11677, 11640, 0, 0x04},
    {102, 1320, 1437, 11680, 11797, 11640, 0, 0x04},
    {102, 1440, 1597, 11800, 11957, 11640, 0, 0x04},
    {102, 1600, 1757, 11960, 12117, 11960, 0, 0x05},
    {102, 1760, 1917, 12120, 12277, 11960, 0, 0x05},
    {102, 1920, 2077, 12280, 12437, 12280, 0, 0x06},
    {102, 2080, 2237, 12440, 12597, 12280, 0, 0x06},
    {102, 2240, 2397, 12600, 12757, 12600, 0, 0x07},
    {102, 2400, 2557, 12760, 12917, 12600, 0, 0x07},
    {105, 70, 85, 16454, 16469, 16454, 0, 0xFF},
    {107, 80, 159, 18000, 18079, 18000, 80, 0x82},
    {107, 160, 239, 18080, 18159, 18000, 80, 0x82},
    {107, 240, 255, 18160, 18175, 18000, 80, 0x82},
    {109, 48, 95, 20000, 20047, 20000, 48, 0x83},
    {109, 96, 102, 20048, 20054, 20000, 48, 0x83},
    {109, 103, 143, 20055, 20095, 20055, 103, 0x83},
    {109, 144, 191, 20096, 20143, 20055, 103, 0x83},
    {109, 192, 239, 20144, 20191, 20055, 103, 0x83},
    {109, 240, 255, 20192, 20207, 20055, 103, 0x83},
    {103, 400, 799, 22000, 22399, 22000, 0, 0xFF},
    {103, 800, 999, 22400, 22599, 22000, 0, 0xFF},
    {103, 1000, 1199, 22600, 22799, 22600, 0, 0xFF},
    {103, 1200, 1599, 22800, 23199, 22600, 0, 0xFF},
    {103, 1600, 1999, 23200, 23599, 22600, 0, 0xFF},
    {103, 2000, 2399, 23600, 23999, 22600, 0, 0xFF},
    {103, 2400, 2799, 24000, 24399, 22600, 0, 0xFF},
    {103, 2800, 2999, 24400, 24599, 22600, 0, 0xFF},
    {103, 3000, 3071, 24600, 24671, 24600, 0, 0xFF},
};

} // namespace

const TKvxRange* KvxRangeOfEncoded(unsigned encoded)
{
    // Both ends of a row are inclusive, and the gaps between rows count as misses: 7 is in the
    // first row and 10 in the second, but 8 and 9 give null. The pointer refers to the constant
    // table, so callers neither free it nor need to copy the row.
    for (const TKvxRange& row : kKvxRanges)
        if (encoded >= row.firstEncoded && encoded <= row.lastEncoded)
            return &row;
    return nullptr;
}

const TKvxRange* KvxRangeOfNumber(int key, unsigned number)
{
    // Numbers are compared as plain decimals. For key 100, 8 falls in a gap and gives null, but 38
    // finds the row 30 to 157 although no relay ends in 8. A caller that needs a real relay number
    // must check the last digit as well.
    for (const TKvxRange& row : kKvxRanges)
        if (row.key == key && number >= row.firstNumber && number <= row.lastNumber)
            return &row;
    return nullptr;
}

char KvxTypeLetter(int key)
{
    for (const TKvxTypeLetterRow& row : kKvxTypeLetters)
        if (row.key == key)
            return row.letter ? row.letter : '?';
    return '?';
}

int KvxTypeKeyOfLetter(char letter)
{
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, which a signed char can hold.
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    // Without the test for a letter, passing '\0' would match the last row and return 112 instead
    // of -1.
    for (const TKvxTypeLetterRow& row : kKvxTypeLetters)
        if (row.letter && row.letter == upper)
            return row.key;
    return -1;
}

bool IsKvxRelayKey(int key) { return key == 100 || key == 101 || key == 102; }

std::string KvxOperandTextOfEncoded(unsigned encoded)
{
    // Example: 18005 lies in the row that starts at 18000 with number 80, so the number is 80 +
    // 18005 - 18000 = 85 and the text is made from "T85".
    const TKvxRange* row = KvxRangeOfEncoded(encoded);
    // The null test must come first, since the second half reads the row.
    if (!row || KvxTypeLetter(row->key) == '?')
        return std::string();
    // Rows count their numbers decimally, so a row of relays also holds numbers like I38 that name
    // no operand.
    const unsigned number = row->firstNumber + encoded - row->firstEncoded;
    // Value 38 is in the row 30 to 157 and gives number 38, whose last digit 8 makes the result
    // empty. Timers, counters and data registers skip this test, so 1038 still yields T38.
    if (IsKvxRelayKey(row->key) && number % 10 > 7)
        return std::string();
    return COperand(std::string(1, KvxTypeLetter(row->key)) + std::to_string(number)).GetFormattedText();
}
