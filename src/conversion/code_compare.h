#pragma once
// The code comparison report: the ladder's code file against a program uploaded from the PLC,
// written as a short text report that says whether they match and how many function-area
// bytes and program lines differ.
#include <functional>
#include <memory>
#include <string>

#include "foundation/arrays.h"

class CMnemonicList;

// Decodes the one instruction at `position` of `code` and advances both counters past it; null
// (counters unchanged) when the bytes are no instruction of the family.
using TInstructionDecoder =
    std::function<std::unique_ptr<CMnemonicList>(unsigned& address, unsigned& position, CByteArray& code)>;

// What the walk through the programs does at bytes that are no instruction: step past them
// (one step), or end the walk there and compare the lines gathered so far.
enum class TUnknownInstruction { kStepsOver, kEndsTheWalk };

// 1 when the two code files match; 0 when they differ or a file cannot be opened or created.
// Programs whose bytes differ never match, wherever the walk ended.
int CompareCodeFiles(const std::string& reportFile, const std::string& codeFile, const std::string& uploadedFile,
                     int functionAreaSize, const TInstructionDecoder& decode,
                     TUnknownInstruction unknown = TUnknownInstruction::kStepsOver);
