#pragma once
// Small helpers for texts and numbers shared by the document, the dialogs and the drivers.
#include "foundation/arrays.h"

#include <cstdint>
#include <string>

// Not empty, and only decimal digits, '+' and '-' (in any order and number).
bool IsSignedNumberText(const std::string& text);
// The plain decimal text of a number from 0 to 65535: no sign, no leading zero, no blanks.
bool IsWordNumberText(const std::string& text);
// The decimal text of the value taken as a signed 32-bit number.
std::string NumberToText(std::uint32_t value);

// Appends the text's length as a little-endian u32, then its bytes.
void AddStringToByteArray(const std::string& text, CByteArray& bytes);

// Lines of a comment text, split at CR (CR LF counts once; a lone LF is no break). An empty text
// has one line, and so has any other text.
int CountTextLines(const std::string& text);
// The 0-based line n, up to the next NUL, CR or LF. Raises InternalErrorException when the text
// has no line n; an empty text answers the empty line.
std::string GetTextLine(const std::string& text, int n);

