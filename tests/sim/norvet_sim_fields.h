#pragma once
// What the simulated PLCs of the Norvet series share in answering a command: the digits of their
// NG and NAK replies, and the reading of the numeric fields of its text.
#include <cstddef>
#include <string>

#include "families/norvet/norvet_frame.h"

namespace norvet_sim_codes {
inline constexpr char kNgProgramSize = '1';
inline constexpr char kNgProtect = '2';
inline constexpr char kNgWriteDuringRun = '3';
inline constexpr char kNgCrc = '4';
inline constexpr char kNgProtectCode = '5';
inline constexpr char kNgOperand = '6';
inline constexpr char kNgPreset = '7';
inline constexpr char kNgClock = '8';
inline constexpr char kNakBcc = '0';
inline constexpr char kNakOvertime = '1';
inline constexpr char kNakData = '2';
inline constexpr char kNakCommand = '3';
inline constexpr char kNakCount = '4';
} // namespace norvet_sim_codes

// The `count` hexadecimal or decimal digits of `text` from `from` on; false when the text is
// shorter or a digit is not one.
inline bool SimHexField(const std::string& text, std::size_t from, std::size_t count, unsigned long& value)
{
    return from + count <= text.size() &&
           NorvetParseHex(reinterpret_cast<const unsigned char*>(text.data()) + from, count, value);
}

inline bool SimDecimalField(const std::string& text, std::size_t from, std::size_t count, unsigned long& value)
{
    return from + count <= text.size() &&
           NorvetParseDecimal(reinterpret_cast<const unsigned char*>(text.data()) + from, count, value);
}
