#pragma once
// What the dialogs of the older word instructions share: storing an operand row in the tag table,
// and for DISP and DGRD the code-and-digits operand ("BCD4", "BIN3"), the digits check and the
// per-program count of one instruction.
#include <functional>
#include <string>

#include "dialogs/edit/operand_fields.h"

class CLadder;
class CRungElement;
class CSymbolTable;
class TBitBtn;
class TEditDialogFrame;
class TForm;
class TLabel;

// The three row titles "Tag Name:", "Allocation Number:", "Tag Name Comment:", one under the other.
void MakeRowTitles(TForm& form, int left, int width, const int tops[3], TLabel*& tag, TLabel*& allocation,
                   TLabel*& comment);
// The tag (at most 20 characters), allocation number and comment (at most 80) of an operand,
// named Txt<key>Tag, Txt<key>AllocationNumber and Mem<key>Comment, the comment from commentTop.
TOperandRow MakeOperandRow(TForm& form, TLabel* heading, const std::string& key, int left, int top, int width,
                           int commentTop);
// OK, Cancel and Help side by side from (left, top).
void MakeDialogButtons(TForm& form, int left, int top, TBitBtn*& ok, TBitBtn*& cancel, TBitBtn*& help);

// The row's context in these dialogs: the dialog's ladder, the code and working element it
// answers, the operand number, and no tag pick on F2.
TOperandRowContext MakeRowContext(TEditDialogFrame* dialog, std::function<int()> coilType,
                                  std::function<CRungElement*()> element, int operand);
// Binds the row to the shared field handling; leaving its tag or allocation field first stores the
// dialog's fields in the working element (store), so that the check sees them as they stand.
void BindStoredRow(const TOperandRow& row, const TOperandRowContext& context, std::function<void()> store);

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

// True while the rungs that are not commented out hold fewer than `limit` elements of the code
// besides the one at the cursor of the current rung (the element being edited).
bool BelowProgramLimit(CLadder& ladder, int coilType, int limit);

// The row's tag takes the allocation number and comment shown beside it; an empty tag or a
// constant is left out.
void StoreRowSymbol(CSymbolTable* symbols, const TOperandRow& row);
