/*
 * Implements the shifts and rotations once, in CShiftLeft; the other classes add their identity,
 * and CBCDLeftShift also its data type and count label. The constructor lays out the operand list
 * whose indexes the monitor and mnemonic methods rely on.
 */
#include "elements/basic/shift_instructions.h"

#include "elements/basic/older_instruction.h"
#include "elements/operand_prefix.h"
#include "foundation/resource_strings.h"

using namespace older_instruction;

DEFINE_ELEMENT_IDENTITY(CShiftLeft, 1069, sidShiftLeftName, sidShiftLeftDescription, 1055)
DEFINE_ELEMENT_IDENTITY(CShiftRight, 1070, sidShiftRightName, sidShiftRightDescription, 1055)
DEFINE_ELEMENT_IDENTITY(CRotateLeft, 1071, sidRotateLeftName, sidRotateLeftDescription, 1056)
DEFINE_ELEMENT_IDENTITY(CRotateRight, 1072, sidRotateRightName, sidRotateRightDescription, 1056)
DEFINE_ELEMENT_IDENTITY(CRotateLeftWithCarry, 1108, sidRotateLeftCarryName, sidRotateLeftCarryDescription, 1056)
DEFINE_ELEMENT_IDENTITY(CRotateRightWithCarry, 1109, sidRotateRightCarryName, sidRotateRightCarryDescription, 1056)
DEFINE_ELEMENT_IDENTITY(CBCDLeftShift, 1110, sidBcdLeftShiftName, sidBcdLeftShiftDescription, 1056)

CShiftLeft::CShiftLeft(TWinPoint position) : CAdvancedInstruction(position)
{
    SetDataType(dtWord);
    // Index 0 stays empty, so S1 is operand 1 and the count operand 2.
    SetInitialOperands(*this, {"", FourStars(), "01"});
}

std::string CShiftLeft::GetOperandPrompt(int n) const
{
    // Prompts count from S1, one below the operand index: prompt 0 belongs to operand 1.
    return n == 0 ? GetOperandPrefix(opSource1) : std::string("bits");
}

// The count is a constant of the instruction, never monitored.
int CShiftLeft::GetRawMonitorType(int n) const { return n == 1 ? 3 : 0; }

bool CShiftLeft::AppendMnemonic(CMnemonicList* list, const std::string&) const
{
    // The suffix follows the data type set in the constructor, and the empty operand 0 gets no
    // line.
    AddLine(list, *this, GetCoilName() + GetDataTypeSymbol());
    AddLine(list, *this, std::string(), GetOperand(1));
    AddLine(list, *this, std::string(), GetOperand(2));
    return true;
}

bool CShiftLeft::EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType)
{
    return EditWithDialog("TNvtEdit06", owner, symbols, ladder, coilType);
}

CBCDLeftShift::CBCDLeftShift(TWinPoint position) : CShiftLeft(position)
{
    // This must follow the base constructor, which sets dtWord; the operand defaults set there
    // stay.
    SetDataType(dtDoubleWord);
}

std::string CBCDLeftShift::GetOperandPrompt(int n) const
{
    return n == 0 ? GetOperandPrefix(opSource1) : std::string("digits");
}
