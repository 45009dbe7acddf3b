#pragma once
// How the table dialogs read and show the values typed into their cells. A value is taken only
// when the whole text is a number of the base shown; a text read up to its first stray
// character would store something the user never typed.
#include <cstdint>
#include <string>

enum class TCellParse { Ok, NotNumber, TooLarge };

// A decimal integer with an optional minus sign, blanks around it allowed; an empty text is 0.
bool ParseTableDecimal(const std::string& text, long& value);
// An unsigned 32-bit value in base 10 or 16 (either case), blanks around it allowed; an empty
// text is 0.
TCellParse ParseCellValue(const std::string& text, int base, uint32_t& value);
// Unsigned decimal, or lower-case hexadecimal without prefix or leading zeros.
std::string CellValueText(uint32_t value, int base);
// The first four characters, the first in the least significant byte.
uint32_t AsciiCellValue(const std::string& text);
// The bytes from the least significant up to the first 0 byte, as characters.
std::string AsciiCellText(uint32_t value);
// An optional sign followed by decimal digits, within the signed 32-bit range.
bool ParseSignedCoordinate(const std::string& text, long& value);
