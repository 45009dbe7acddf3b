#pragma once
// What the Lumivex and Dravon classes check alike through parts of their own: their operand class
// judges and makes the operands, their instruction table admits an element's first mnemonic
// line, and their validator rows check its operands. TPlc is the family class (its static
// GetInstruction and Validators), TOperand its operand class.
#include <string>

#include "elements/rung_element.h"
#include "families/norvet/norvet_series_plc.h"
#include "families/norvet_series/rung_rules.h"
#include "foundation/resource_strings.h"

template <class TPlc, class TOperand>
class CSeriesFamilyPlc : public CNorvetSeriesPlc {
public:
    bool IsAllocationNumberValid(const std::string& operand) override { return TOperand(operand).IsValid(); }
    // The family's own operands answer, not the Norvet and Halvic address map.
    bool HasBitWord(unsigned char type, int number, const COperand& next) override
    {
        return CPlc::HasBitWord(type, number, next);
    }
    bool IsAllocationNumberValid(COperand* operand, std::string& error) override
    {
        return rung_rules::CheckAsFamilyOperand<TOperand>(operand, error);
    }
    // Null for an empty text; otherwise a new family operand.
    std::unique_ptr<COperand> LookupAllocationNumber(const ITagLookup* symbols, const std::string& operand) override
    {
        return operand.empty() ? nullptr : std::make_unique<TOperand>(LookupOperand(symbols, operand));
    }
    bool IsRungElementValid(CRung* rung, CRungElement* element, CSymbolTable* symbols, bool undefinedIsError) override
    {
        return rung_rules::CheckRungElement(*this, &IsFamilyInstruction, rung, element, symbols, undefinedIsError);
    }
    bool IsOperandValid(CSymbolTable* symbols, int operandIndex, CRungElement* element, std::string& error,
                        bool undefinedIsError) override
    {
        if (!element)
            return false;
        return rung_rules::DispatchOperandCheck(static_cast<TPlc&>(*this), TPlc::Validators(), element->GetCoilType(),
                                                symbols, error, element, operandIndex, undefinedIsError,
                                                LoadResString(rung_rules::kInstructionInvalidMessage));
    }
    using CNorvetSeriesPlc::IsOperandValid;

private:
    static bool IsFamilyInstruction(CMnemonicList* list, int index)
    {
        return TPlc::GetInstruction(list, index) != nullptr;
    }
};
