#pragma once
// Kvx-line machine code back to instruction-list lines. The decoder walks a code image step by step
// (two bytes a step). Code comes from a PLC or a file, so every read is checked against the image's
// end: an instruction or a data block cut off by the end stops the walk with an error, and a step
// that starts no instruction is reported and skipped, so the walk always moves on.
//
// The position that the lines carry (their grid x) is the byte address of their step in the image,
// as for every family; skipped fill steps and data lines move it by two bytes like any step.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/arrays.h"

class CErrorList;
class CMnemonicList;

namespace KvxDecoder {

enum class TStatus {
    Decoded,
    Unknown,   // the first byte has no decode row
    CutOff,    // the image ends inside the instruction
};

// Decodes the one instruction at the byte cursor: its one or two lines, cursor and position
// advanced by two bytes a step. Null, both unchanged, when it cannot.
std::unique_ptr<CMnemonicList> MachineCodeLineToMnemonics(unsigned& position, unsigned& cursor,
                                                          const CByteArray& code, TStatus* status = nullptr);

// Decodes a whole image: 0xFF fill after END is skipped, the DATA lines of a data file are kept.
// Steps that start no instruction are reported (errors, when given) and skipped; a cut-off
// instruction or data block ends the walk with an error. ok (when given) tells whether all of it
// decoded.
std::unique_ptr<CMnemonicList> MachineCodeToMnemonics(const CByteArray& code, CErrorList* errors,
                                                      bool* ok = nullptr);

}  // namespace KvxDecoder
