#pragma once
// The per-instruction operand rules of the Kvx line (kvx_rung_validation.cpp) as the PLC class and
// the tests see them.
#include <cstdint>

// Operand index that asks a check for every operand it covers.
inline constexpr int kKvxAllOperandIndex = -1;

// How an operand is checked.
enum class TCheck : uint8_t {
    Plain,      // kind in the mask; a constant within the element's data type
    Ranged,     // kind in the mask; a constant within the bounds
    Indirect,   // as ranged, and "#" operands are allowed
    Preset,     // a preset value: kind in the mask, a constant within the bounds
    Counter,    // plain, then the counter kind the instruction needs
    Symbol,     // one formula symbol
    Format,     // the format operand: empty or a decimal number within the bounds
};
