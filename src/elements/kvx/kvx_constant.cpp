/*
 * Classifies operand texts by their characters and converts the upper half of the 16-bit range to
 * negative numbers.
 */
#include "elements/kvx/kvx_constant.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

bool IsKvxDigits(const std::string& text, std::size_t from)
{
    if (from >= text.size())
        return false;
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

bool IsKvxSignedConstant(const std::string& text)
{
    return IsKvxDigits(text, !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0);
}

bool IsKvxF247Constant(const std::string& text)
{
    if (text.empty())
        return false;
    if (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == 'F')
        return true;
    return IsKvxSignedConstant(text);
}

std::string KvxSignedWordText(const std::string& text)
{
    // Five digits are enough for 65535, so longer texts are returned before conversion, and strtol
    // cannot overflow.
    if (!IsKvxDigits(text) || text.size() > 5)
        return text;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // 32767 stays as it is, while 32768 becomes -32768 and 65535 becomes -1.
    if (value < 0x8000 || value > 0xFFFF)
        return text;
    return std::to_string(value - 0x10000);
}
