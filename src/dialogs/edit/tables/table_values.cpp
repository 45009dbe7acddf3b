/*
 * Converts cell texts to numbers and back for decimal, hexadecimal and ASCII display. The number
 * parsers share one digit loop that rejects a text with any stray character and watches a limit,
 * and each parser adds its own rules for signs, blanks and empty texts.
 */
#include "dialogs/edit/tables/table_values.h"

#include <cctype>
#include <cstdio>
#include <limits>

namespace {

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    const char lower = char(std::tolower(static_cast<unsigned char>(c)));
    // 99 is above both bases in use, so the caller's comparison with the base rejects the
    // character.
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : 99;
}

// Digits of the base only; false past the limit.
bool Accumulate(const std::string& digits, int base, unsigned long long limit, unsigned long long& value,
                bool& tooLarge)
{
    value = 0;
    tooLarge = false;
    if (digits.empty())
        return false;
    for (char c : digits) {
        const int d = DigitValue(c);
        if (d >= base)
            return false;
        // Adding stops past the limit so that the value cannot wrap, but the remaining characters
        // are still checked: a long number with a stray letter at its end is no number rather than
        // too large.
        if (!tooLarge) {
            value = value * unsigned(base) + unsigned(d);
            tooLarge = value > limit;
        }
    }
    return true;
}

} // namespace

bool ParseTableDecimal(const std::string& text, long& value)
{
    const std::string t = Trimmed(text);
    value = 0;
    if (t.empty())
        return true;
    const bool negative = t[0] == '-';
    unsigned long long magnitude = 0;
    bool tooLarge = false;
    // A magnitude above 1000000000 is refused, and so is a lone minus sign, since no digits follow
    // it.
    if (!Accumulate(t.substr(negative ? 1 : 0), 10, 1000000000ULL, magnitude, tooLarge) || tooLarge)
        return false;
    value = negative ? -long(magnitude) : long(magnitude);
    return true;
}

TCellParse ParseCellValue(const std::string& text, int base, uint32_t& value)
{
    const std::string t = Trimmed(text);
    value = 0;
    if (t.empty())
        return TCellParse::Ok;
    unsigned long long parsed = 0;
    bool tooLarge = false;
    if (!Accumulate(t, base, std::numeric_limits<uint32_t>::max(), parsed, tooLarge))
        return TCellParse::NotNumber;
    if (tooLarge)
        return TCellParse::TooLarge;
    value = uint32_t(parsed);
    return TCellParse::Ok;
}

std::string CellValueText(uint32_t value, int base)
{
    char text[16];
    std::snprintf(text, sizeof text, base == 16 ? "%x" : "%u", unsigned(value));
    return text;
}

uint32_t AsciiCellValue(const std::string& text)
{
    uint32_t value = 0;
    // "AB" gives 0x41 + 0x42 * 256 = 0x4241. The unsigned cast keeps characters above 127 from
    // spreading sign bits into the higher bytes.
    for (std::size_t i = 0; i < text.size() && i < 4; ++i)
        value |= uint32_t(static_cast<unsigned char>(text[i])) << (8 * i);
    return value;
}

std::string AsciiCellText(uint32_t value)
{
    std::string text;
    for (int i = 0; i < 4 && (value >> (8 * i) & 0xFF) != 0; ++i)
        text.push_back(char(value >> (8 * i) & 0xFF));
    return text;
}

bool ParseSignedCoordinate(const std::string& text, long& value)
{
    value = 0;
    // Unlike ParseTableDecimal, an empty text fails here and blanks are not trimmed, so an empty
    // cell does not pass for a coordinate of 0.
    if (text.empty())
        return false;
    const bool negative = text[0] == '-';
    const std::size_t from = text[0] == '-' || text[0] == '+' ? 1 : 0;
    unsigned long long magnitude = 0;
    bool tooLarge = false;
    const unsigned long long limit = negative ? 2147483648ULL : 2147483647ULL;
    if (!Accumulate(text.substr(from), 10, limit, magnitude, tooLarge) || tooLarge)
        return false;
    value = negative ? -long(magnitude) : long(magnitude);
    return true;
}
