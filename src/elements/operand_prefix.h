#pragma once
// The shared short texts that element constructors use as placeholder operands and that the
// operand prompts use as labels. Filled once from the string table at start-up.
#include <string>

enum TOperandPrefix {
    opTwoStars,   // "**"
    opThreeStars, // "***"
    opFourStars,  // "****"
    opFiveStars,  // "*****"
    opSource,     // "S"
    opSource1,    // "S1"
    opSource2,    // "S2"
    opDest1,      // "D1"
    opDest2,      // "D2"
    opRepeat,     // "REP"
    opPrefixCount
};

// Loads the table from the string table; each entry is cut to the width of its slot.
void InitOperandPrefixTable();
// The entry; the table is loaded on first use if start-up has not done it yet.
const std::string& GetOperandPrefix(TOperandPrefix which);
