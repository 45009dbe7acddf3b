#pragma once
// What the dialogs of the older word instructions share: storing an operand row in the tag table,
// and for DISP and DGRD the code-and-digits operand ("BCD4", "BIN3"), the digits check and the
// per-program count of one instruction.
#include <string>

#include "dialogs/edit/operand_fields.h"

class CLadder;
class CSymbolTable;

struct TDisplayCode {
    bool bcd = true;
    int digits = 4;
};

// BCD when the text is empty or begins with "BCD"; the fourth character gives the digits, 1 for
// anything but "1" to "5" and for a text shorter than four.
TDisplayCode ParseDisplayCode(const std::string& text);
std::string FormatDisplayCode(bool bcd, int digits);

// The digits allowed: 1 to 5 in BCD, 1 to 4 in BIN.
int MaximumDigits(bool bcd);
// True with the value when the text is a whole number (digits only, at most nine).
bool ParseWholeNumber(const std::string& text, int& value);
// True with the number when the text is a whole number within the bounds.
bool ParseDigits(const std::string& text, bool bcd, int& digits);
// "Digits is out of range: ..." with the bounds filled in.
std::string DigitsRangeMessage(bool bcd);

// Elements of the code in the rungs that are not commented out, without the one at the cursor of
// the current rung (the element being edited).
int CountOtherInstructions(const CLadder& ladder, int coilType);

// The row's tag takes the allocation number and comment shown beside it; an empty tag or a
// constant is left out.
void StoreRowSymbol(CSymbolTable* symbols, const TOperandRow& row);
