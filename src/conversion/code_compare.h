#pragma once
// The code comparison report (".CMP"): the code a document holds against a program uploaded from
// the PLC, written as a short text report that says whether they match and how many header bytes
// (the function area, and the tables in front of it where a family has them) and how many
// program lines differ.
#include <functional>
#include <memory>
#include <string>

#include "foundation/arrays.h"

class CMnemonicList;

// Decodes the one instruction at `position` of `code` and advances both counters past it. Null
// with the counters unchanged when the bytes are no instruction of the family; null with them
// advanced for a block it steps over (a comment block), which lists nothing.
using TInstructionDecoder =
    std::function<std::unique_ptr<CMnemonicList>(unsigned& address, unsigned& position, const CByteArray& code)>;

// What the walk through the programs does at bytes that are no instruction: step past them
// (one step, listed without a mnemonic), or end the walk there and compare the lines gathered
// so far.
enum class TUnknownInstruction { kStepsOver, kEndsTheWalk };

// One program of the comparison: the name the report gives it, its code image, and how its
// instructions read (a family whose instructions read through tables of the image decodes each
// program through its own).
struct TComparedCode {
    const std::string& name;
    const CByteArray& bytes;
    const TInstructionDecoder& decode;
};

// Writes the report to `reportFile` (replaced whole, or left as it was when it cannot be
// written). `headerSize` bytes at the front are compared byte by byte, the rest instruction by
// instruction. 1 when the two programs match; 0 when they differ or the report could not be
// written. Programs whose bytes differ never match, wherever the walk ended.
int CompareCodeImages(const std::string& reportFile, const TComparedCode& code, const TComparedCode& uploaded,
                      int headerSize, TUnknownInstruction unknown = TUnknownInstruction::kStepsOver);
