#pragma once
// Dravon machine code back to instruction-list lines, one instruction at a time: the opcode table
// and the group tables name the instruction, the operand format kind gives the layout of its
// operands. Code comes from a PLC or a file: every read is checked against the end of the code,
// and an instruction that does not fit or is not in the tables decodes to nothing.
#include <cstdint>
#include <memory>
#include <string>

#include "families/norvet/norvet_decoder.h"
#include "foundation/arrays.h"

class CErrorList;
class CLadder;
class CMnemonicList;

// One entry of a group table: the code (whole sub-code or its low nibble), the text and the
// operand format kind.
struct SorbelDecodeEntry {
    uint8_t code;   // 0xFF ends a table
    const char* text;
    int formatKind;
};

// One row of the opcode table: opcode, text, instruction kind (0 one word, 1 bit operand, 2 number
// and preset, 3 advanced, 4 comment block) and, for kinds 2 and 3, its group table.
struct SorbelOpcodeRow {
    uint8_t opcode;   // 0 ends the table
    const char* text;
    int kind;
    const SorbelDecodeEntry* group;
    bool withDataType;   // the group's texts take "(W)", "(I)", "(D)" or "(L)"
};

extern const SorbelOpcodeRow kSorbelOpcodeTable[];

namespace SorbelDecoder {

// What decoding does besides making lines.
struct TContext {
    CLadder* ladder = nullptr;   // receives the rung comments
    CErrorList* errors = nullptr;   // receives a tag table that could not be written
    bool applyComments = true;   // false: comment blocks are only stepped over (the code comparison)
};

// The instruction at position: its lines (each with its byte address in x and its two code
// bytes), both counters moved past it; for a comment block null with status Skipped and the
// counters past it; otherwise null, counters unchanged, status Unknown or CutOff.
std::unique_ptr<CMnemonicList> DecodeInstruction(unsigned& address, unsigned& position, const CByteArray& code,
                                                 const TContext& context, NorvetDecoder::TStatus& status);

// The letter of an operand type byte ("" for a constant).
std::string GetOperandSymbolCharacter(uint8_t typeByte);
// The text of a link bit number.
std::string LinkBitText(unsigned number);

}  // namespace SorbelDecoder
