/*
 * Implements the compare, arithmetic and word-logic instructions through one class: CCompareEqual
 * supplies operands, prompts, monitoring and the instruction line, and the others differ by their
 * identity entry. CCompareDoubleWord also changes the data type. The constructor's operand order
 * is what the index numbers in the other methods rely on.
 */
#include "elements/basic/compare_instructions.h"

#include "elements/basic/older_instruction.h"
#include "elements/operand_prefix.h"
#include "foundation/resource_strings.h"

using namespace older_instruction;

DEFINE_ELEMENT_IDENTITY(CCompareEqual, 1056, sidCompareEqualName, sidCompareEqualDescription, 1052)
DEFINE_ELEMENT_IDENTITY(CCompareEqualNot, 1057, sidCompareNotEqualName, sidCompareNotEqualDescription, 1052)
DEFINE_ELEMENT_IDENTITY(CCompareLessThan, 1058, sidCompareLessName, sidCompareLessDescription, 1052)
DEFINE_ELEMENT_IDENTITY(CCompareGreaterThan, 1059, sidCompareGreaterName, sidCompareGreaterDescription, 1052)
DEFINE_ELEMENT_IDENTITY(CCompareLessThanOrEqual, 1060, sidCompareLessEqualName, sidCompareLessEqualDescription, 1052)
DEFINE_ELEMENT_IDENTITY(CCompareGreaterThanOrEqual, 1061, sidCompareGreaterEqualName, sidCompareGreaterEqualDescription, 1052)
DEFINE_ELEMENT_IDENTITY(CAdd, 1062, sidAddName, sidAddDescription, 1053)
DEFINE_ELEMENT_IDENTITY(CSubtract, 1063, sidSubtractName, sidSubtractDescription, 1053)
DEFINE_ELEMENT_IDENTITY(CMultiply, 1064, sidMultiplyName, sidMultiplyDescription, 1053)
DEFINE_ELEMENT_IDENTITY(CDivide, 1065, sidDivideName, sidDivideDescription, 1053)
DEFINE_ELEMENT_IDENTITY(CAndWord, 1066, sidAndWordName, sidAndWordDescription, 1054)
DEFINE_ELEMENT_IDENTITY(COrWord, 1067, sidOrWordName, sidOrWordDescription, 1054)
DEFINE_ELEMENT_IDENTITY(CXorWord, 1068, sidXorWordName, sidXorWordDescription, 1054)
DEFINE_ELEMENT_IDENTITY(CCompareDoubleWord, 1089, sidCompareDoubleWordName, sidCompareDoubleWordDescription, 1070)

CCompareEqual::CCompareEqual(TWinPoint position) : CAdvancedInstruction(position)
{
    SetDataType(dtWord);
    // Operand 0 starts empty, 1 to 3 are S1, S2 and D1, and 4 is the repeat count.
    SetInitialOperands(*this, {"", FiveStars(), FiveStars(), FourStars(), ""});
}

// Flags count from 0 for S1, S2 and D1, one less than the operand positions.
bool CCompareEqual::HasRepeatFlag(uint8_t n) const { return n <= 2; }

std::string CCompareEqual::GetOperandPrompt(int n) const
{
    switch (n) {
    case 0: return GetOperandPrefix(opSource1);
    case 1: return GetOperandPrefix(opSource2);
    case 2: return GetOperandPrefix(opDest1);
    default: return GetOperandPrefix(opRepeat);
    }
}

// Positions 1 to 3 are the registers S1, S2 and D1; the repeat count is not among them.
int CCompareEqual::GetRawMonitorType(int n) const { return n >= 1 && n <= 3 ? 3 : 0; }

bool CCompareEqual::AppendMnemonic(CMnemonicList* list, const std::string&) const
{
    // Each pair joins an operand position to its repeat flag, as {1, 0} does for S1; the final 4
    // is the position of the repeat count.
    AddRepeatInstruction(list, *this, {{1, 0}, {2, 1}, {3, 2}}, 4);
    return true;
}

bool CCompareEqual::EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType)
{
    return EditWithDialog("TNvtEdit04", owner, symbols, ladder, coilType);
}

CCompareDoubleWord::CCompareDoubleWord(TWinPoint position) : CCompareEqual(position)
{
    // Runs after the base constructor, so it replaces dtWord while the operand layout stays.
    SetDataType(dtNone);
}
