#pragma once
// Every instruction a Lumivex program can hold in machine code, as data: its mnemonic as the
// instruction list writes it, its id (the coil type), its counts, and the code template its machine
// code starts from. The same table serves every model; the coil table of a model decides which
// instructions the model offers.
#include <cstdint>

struct TesrinInstruction {
    const char* mnemonic;   // with the data-type suffix where there is one ("MOV(W)"); null ends the table
    int id;                 // coil type
    int steps;
    int operands;
    int lines;
    int repeat;             // 1: the operands take a repeat designation
    int length;             // bytes of the instruction line's code, 2 to 8
    uint8_t code[8];        // the line's code before its operands are filled in; `length` bytes count
};

// 115 rows, then the end row. The "(W)" and "(I)" forms of an instruction are consecutive rows,
// "(W)" first; the four dual timers share one runtime routine and are told apart by sub-code 4-7.
extern const TesrinInstruction kTesrinInstructionTable[116];

inline constexpr int kTesrinInstructionCount = 115;
