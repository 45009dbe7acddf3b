#pragma once
// The constants of the Kvx function-call lines: which operand texts are written behind an "F247"
// marker, and how an F247 word reads back where a negative constant may stand. The PLC holds a
// signed constant as its 16-bit two's complement, so -5 comes back from the code as 65531.
#include <string>

// Decimal digits from the given position to the end, at least one.
bool IsKvxDigits(const std::string& text, std::size_t from = 0);
// A decimal integer with an optional sign ("12", "+12", "-12").
bool IsKvxSignedConstant(const std::string& text);
// "F247" before a constant: a text starting with a digit or F, or a signed decimal constant.
bool IsKvxF247Constant(const std::string& text);
// An F247 word of 0x8000 to 0xFFFF as the negative number it holds; any other text unchanged.
std::string KvxSignedWordText(const std::string& text);
