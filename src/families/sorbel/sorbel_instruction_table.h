#pragma once
// The instruction table of the Dravon controllers: mnemonic (with its data-type suffix) to
// instruction id and the first two bytes of its machine code.
#include <cstdint>

struct SorbelInstruction {
    const char* mnemonic;   // as written in the instruction list ("MOV(W)"); null ends the table
    int32_t coilType;       // the instruction id; 1038..1048 for the list-only LOD..BPP
    uint8_t code[4];        // opcode, sub-code (data type in bits 4-5), 0, 0
    int32_t steps;
    int32_t operands;
    int32_t lines;
    int32_t repeat;
};

// 162 records and the end record, searched in this order.
extern const SorbelInstruction kSorbelInstructionTable[];
inline constexpr int kSorbelInstructionCount = 162;
