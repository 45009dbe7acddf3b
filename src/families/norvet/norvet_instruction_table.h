#pragma once
// The instruction table of the Norvet series: mnemonic to instruction id, opcode and sub-code,
// with the size of each instruction in program steps and mnemonic lines.
struct NorvetInstruction {
    const char* mnemonic;   // as written in the instruction list, with its data-type suffix ("MOV(W)")
    int coilType;           // the element's coil type; 1038..1048 for the list-only LOD..BPP
    unsigned char opcode;
    unsigned char subCode;
    int steps;              // program steps, counting the repeat step where there can be one
    int operands;
    int lines;              // mnemonic lines without a repeat line
    int repeat;             // 1: the instruction can take a repeat count (one more line)
};

// 73 rows, ended by a row whose mnemonic is null; searched in this order.
extern const NorvetInstruction kNorvetInstructionTable[];
