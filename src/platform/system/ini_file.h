#pragma once
// Settings files of named sections and keys. Sections and keys match without regard to case;
// blanks around keys and values are ignored and one pair of quotes around a value is removed.
// Lines starting with ';' are comments. A write changes one line and keeps every other line of
// the file as it was; the file is replaced atomically.
#include <string>

// The value of the key, or defaultValue when the file, the section or the key is missing.
std::string IniReadString(const std::string& file, const std::string& section, const std::string& key,
                          const std::string& defaultValue);

// The key's value as a decimal integer (leading blanks and a sign allowed, reading stops at the
// first non-digit, out-of-range values are clamped). A value that is not a number reads as 0;
// a missing key gives defaultValue.
int IniReadInt(const std::string& file, const std::string& section, const std::string& key, int defaultValue);

// Sets the key (adding the section or key when missing). False when the file cannot be written
// or when a name or the value holds a line break (or the section name a ']', or the key a '='),
// which the file could not hold; the file is then unchanged.
bool IniWriteString(const std::string& file, const std::string& section, const std::string& key,
                    const std::string& value);

// Decimal conversion used by IniReadInt, for values read as text elsewhere.
int IniTextToInt(const std::string& text);
