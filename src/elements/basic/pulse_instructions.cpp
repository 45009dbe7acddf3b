/*
 * Gives the two pulse outputs a mode and a source operand, and writes them out as three mnemonic
 * lines. CPulseWidthModulation takes its behaviour from CPulseOutput and differs in its identity
 * row.
 */
#include "elements/basic/pulse_instructions.h"

#include "elements/basic/older_instruction.h"
#include "elements/operand_prefix.h"
#include "foundation/resource_strings.h"

using namespace older_instruction;

DEFINE_ELEMENT_IDENTITY(CPulseOutput, 1082, sidPulseOutputName, sidPulseOutputDescription, 1061)
DEFINE_ELEMENT_IDENTITY(CPulseWidthModulation, 1083, sidPulseWidthName, sidPulseWidthDescription, 1062)

CPulseOutput::CPulseOutput(TWinPoint position) : CAdvancedInstruction(position)
{
    // The order fixes the indexes used below: 0 is the mode, 1 the source.
    SetInitialOperands(*this, {"MODE1", FourStars()});
}

std::string CPulseOutput::GetOperandPrompt(int) const { return GetOperandPrefix(opSource1); }

int CPulseOutput::GetOperandFieldType(int n) const { return n == 0 ? 2 : 1; }

// Only the source gets a monitor type other than 0.
int CPulseOutput::GetRawMonitorType(int n) const { return n == 1 ? 3 : 0; }

bool CPulseOutput::AppendMnemonic(CMnemonicList* list, const std::string&) const
{
    AddLine(list, *this, GetCoilName());
    AddLine(list, *this, std::string(), GetOperand(0));
    AddLine(list, *this, std::string(), GetOperand(1));
    return true;
}

bool CPulseOutput::EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType)
{
    return EditWithDialog("TNvtEdit09", owner, symbols, ladder, coilType);
}
