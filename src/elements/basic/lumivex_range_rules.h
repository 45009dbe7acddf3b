#pragma once
// Which operand rows of the newer instructions' dialogs go through the Lumivex operand block range
// check on OK, with what count and unit; checked in the order listed.
#include <cstdint>
#include <vector>

struct TLumivexRangeRule {
    int row;             // dialog row, 1 = operand 1
    const char* count;   // count text; empty: one unit
    int unit;            // 1 bits, 3 words, 11 double words
};

// The rules of a coil type; empty when no row of it is range-checked.
std::vector<TLumivexRangeRule> GetLumivexRangeRules(uint16_t coilType);
