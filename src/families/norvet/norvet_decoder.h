#pragma once
// Norvet-series machine code back to instruction-list lines. The decoder walks a code image step
// by step (two bytes a step) and makes the lines the mnemonic parser and the instruction elements
// read. Code comes from a PLC or a file, so every read is checked against the image's end and an
// instruction that no row matches ends the walk with an error entry.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/arrays.h"

class CErrorList;
class CLadder;
class CMnemonicList;

// One row of the decode table.
struct NorvetDecodeRow {
    int id;                  // instruction id (the element's coil type, 1038..1048 for list-only ones)
    uint8_t opcode;
    uint8_t subCode;
    int steps;               // without a repeat step
    int operands;            // operand lines without a repeat-count line
    int largestSteps;
    const char* names[6];    // mnemonic, then the operand names of slots 1 to 5
};

inline constexpr int kNorvetDecodeRowCount = 77;
extern const NorvetDecodeRow kNorvetDecodeTable[kNorvetDecodeRowCount];

namespace NorvetDecoder {

// How decoding one instruction ended.
enum class TStatus {
    Decoded,
    Unknown,     // no row matches the opcode and sub-code
    CutOff,      // the image ends inside the instruction
    Skipped,     // bytes were read that make no line (a comment block); the counters moved past them
};

uint8_t BaseOpcode(uint8_t first);
uint8_t SubCode(uint8_t first, uint8_t second);
// Instruction id of an instruction step, or -1.
int GetInstructionIdFromCode(uint8_t first, uint8_t second);
const NorvetDecodeRow* FindRow(int id);
// Steps and operand lines of the instruction, counting its repeat step; 0 for an unknown one.
int GetStepCount(uint8_t first, uint8_t second);
int GetOperandCount(uint8_t first, uint8_t second);
// The operand text of a word code of the instruction (value may be a 32-bit preset).
std::string GetOperandTextFromWordCode(int id, uint8_t second, uint32_t value, const std::string& name);

// Decodes the one instruction at position. On success the lines come back and both counters are
// advanced past it; otherwise null, the counters unchanged and the reason in status.
std::unique_ptr<CMnemonicList> MachineCodeLineToMnemonics(unsigned& address, unsigned& position,
                                                          const CByteArray& code, TStatus* status = nullptr);

// A family's decoder of the one instruction at position: its lines with the counters advanced past
// it (status Decoded), null with the counters past bytes that make no line (status Skipped), or
// null with the counters unchanged and the reason (Unknown, CutOff).
using TInstructionDecoder = std::function<std::unique_ptr<CMnemonicList>(unsigned& address, unsigned& position,
                                                                         const CByteArray& code, TStatus& status)>;

// The program walk of the Norvet series with a family's instruction decoder. After an instruction
// that began with 0xFF (END), every following step that begins with 0xFF is fill and is skipped. A
// step that decodes to nothing, or a decoder that reads nothing, stops the walk: an error entry
// naming the byte goes to errors (when given) and the lines decoded before it are returned. ok
// (when given) tells whether the whole image decoded.
std::unique_ptr<CMnemonicList> WalkProgram(const CByteArray& code, const TInstructionDecoder& decodeOne,
                                           CErrorList* errors, bool* ok = nullptr);

// The error list that decoding a program for the ladder reports into (made when the ladder has
// none); null without a ladder.
CErrorList* DecodingErrors(CLadder* ladder);

}  // namespace NorvetDecoder
