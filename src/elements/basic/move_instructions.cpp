/*
 * Implements the word moves and the indirect moves on top of the helpers for older instructions.
 * The constructors set the data type and the initial operands; the other methods answer for
 * prompts, repeat flags, monitoring, mnemonic lines and the dialog. The negated variants differ
 * only in their identity. Operand 0 is a leading entry, while prompts and repeat flags count from
 * the first real operand, one index lower.
 */
#include "elements/basic/move_instructions.h"

#include "elements/basic/older_instruction.h"
#include "elements/operand_prefix.h"
#include "foundation/resource_strings.h"

using namespace older_instruction;

DEFINE_ELEMENT_IDENTITY(CMove, 1052, sidMoveName, sidMoveDescription, 1039)
DEFINE_ELEMENT_IDENTITY(CMoveNot, 1053, sidMoveNotName, sidMoveNotDescription, 1039)
DEFINE_ELEMENT_IDENTITY(CMoveIndirect, 1054, sidIndirectMoveName, sidIndirectMoveDescription, 1041)
DEFINE_ELEMENT_IDENTITY(CMoveIndirectNot, 1055, sidIndirectMoveNotName, sidIndirectMoveNotDescription, 1041)

// ---- MOV, MOVN: S1, D1, REP ----

CMove::CMove(TWinPoint position) : CAdvancedInstruction(position)
{
    SetDataType(dtWord);
    SetInitialOperands(*this, {"", FiveStars(), FiveStars(), ""});
}

bool CMove::HasRepeatFlag(uint8_t n) const { return n <= 1; }

std::string CMove::GetOperandPrompt(int n) const
{
    switch (n) {
    case 0: return GetOperandPrefix(opSource1);
    case 1: return GetOperandPrefix(opDest1);
    default: return GetOperandPrefix(opRepeat);
    }
}

// Counts with the leading entry, so 1 and 2 are S1 and D1; REP at 3 returns 0.
int CMove::GetRawMonitorType(int n) const { return n == 1 || n == 2 ? 3 : 0; }

bool CMove::AppendMnemonic(CMnemonicList* list, const std::string&) const
{
    // Each pair is an operand index and its repeat flag index: operand 1 uses flag 0, operand 2
    // flag 1. The last argument, 3, is the index of REP.
    AddRepeatInstruction(list, *this, {{1, 0}, {2, 1}}, 3);
    return true;
}

bool CMove::EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType)
{
    return EditWithDialog("TNvtEdit03", owner, symbols, ladder, coilType);
}

// ---- IMOV, IMOVN: S1, S2, D1, D2, REP; the offsets S2 and D2 never repeat ----

CMoveIndirect::CMoveIndirect(TWinPoint position) : CAdvancedInstruction(position)
{
    SetDataType(dtWord);
    SetInitialOperands(*this, {"", FourStars(), FourStars(), FourStars(), FourStars(), ""});
}

bool CMoveIndirect::HasRepeatFlag(uint8_t n) const { return n == 0 || n == 2; }

std::string CMoveIndirect::GetOperandPrompt(int n) const
{
    switch (n) {
    case 0: return GetOperandPrefix(opSource1);
    case 1: return GetOperandPrefix(opSource2);
    case 2: return GetOperandPrefix(opDest1);
    case 3: return GetOperandPrefix(opDest2);
    default: return GetOperandPrefix(opRepeat);
    }
}

int CMoveIndirect::GetRawMonitorType(int n) const { return n >= 1 && n <= 4 ? 3 : 0; }

bool CMoveIndirect::AppendMnemonic(CMnemonicList* list, const std::string&) const
{
    // The -1 marks the offsets, operands 2 and 4, as having no repeat flag; REP is operand 5.
    AddRepeatInstruction(list, *this, {{1, 0}, {2, -1}, {3, 2}, {4, -1}}, 5);
    return true;
}

bool CMoveIndirect::EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType)
{
    return EditWithDialog("TNvtEdit05", owner, symbols, ladder, coilType);
}
