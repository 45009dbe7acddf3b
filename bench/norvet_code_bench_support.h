#pragma once
// Generated Norvet machine code for the benchmarks that decode and lay out the largest program.
#include <cstdint>
#include <iterator>

#include "foundation/arrays.h"

// Appends rungs of contacts, blocks, a timer and outputs (24 bytes each) while the code stays
// within `end` bytes.
inline void AppendNorvetCodeRungs(CByteArray& code, long end)
{
    uint8_t n = 0;
    while (static_cast<long>(code.size()) + 24 <= end) {
        const uint8_t rung[] = {0x80, n,    0x90, static_cast<uint8_t>(n + 1), 0xA2, n,    0x80, 0x02,
                                0x8A, 0x03, 0xF4, 0x00, 0xB1, static_cast<uint8_t>(n & 0x3F),
                                0xF7, static_cast<uint8_t>(0x20 | (n & 0x1F)), 0x00, 0x64,
                                0x83, static_cast<uint8_t>(n & 0x1F), 0xB9, static_cast<uint8_t>(n & 0x3F), 0xE0, 0x00};
        code.insert(code.end(), std::begin(rung), std::end(rung));
        n = static_cast<uint8_t>((n + 1) & 0x1F);
    }
}
