#pragma once
// FRA2U, the formula instruction: the element keeps the formula as typed (infix tokens), the
// function-call lines carry it in postfix order. Writing converts with an operator stack; reading
// back rebuilds the infix form and puts back only the parentheses the precedences need, so that
// the formula read back computes what the PLC computes.
#include <string>
#include <vector>

#include "elements/kvx/kvx_instruction.h"

// "(" 0, ")" 1, "+", "-", "*", "/" 2 (operator), anything else 3 (operand).
int ClassifyFormulaToken(const std::string& token);
// "*" and "/" 2, "+" and "-" 1, "(" and ")" 0, anything else -1.
int GetFormulaPrecedence(const std::string& token);

// Infix tokens to postfix. Operators of equal precedence apply left to right; a ")" without its
// "(" and a "(" never closed are dropped.
std::vector<std::string> FormulaToPostfix(const std::vector<std::string>& infix);

// Postfix tokens to infix with the parentheses the precedences need: a left operand whose
// top-level operator binds less than the combining one is enclosed, a right operand also when it
// binds equally (A - (B - C) stays what it is). False, and nothing written, when an operator lacks
// its two operands, a parenthesis or "=" stands among the tokens, or more than one formula is left.
bool FormulaFromPostfix(const std::vector<std::string>& postfix, std::vector<std::string>& infix);

class CFRA2U : public CKvxInstruction {
public:
    explicit CFRA2U(TWinPoint position);

    // Destination, assignment and one token at the least; 255 tokens at the most.
    int GetMinimumCoilWidth() const override { return 6; }
    int GetMaximumCoilWidth() const override { return 261; }

    // The lines: F147, 1001, the data unit, the postfix count, the postfix tokens, the assignment
    // symbol and the destination.
    bool AppendMnemonic(CMnemonicList* list, const std::string& text) const override;
    // True only for a whole run (every token the count announces, at most 255) whose postfix is
    // one well-formed formula.
    bool CanSetOperandsFromMnemonics(CElementSequence& elements, int index) const override;
    bool SetOperandsFromMnemonics(const CRungElement* f147, CElementSequence& elements, int index) override;

    // The formula's tokens as the element holds them (operands 5 on, as many as operand 2 counts).
    std::vector<std::string> FormulaTokens() const;

protected:
    CFRA2U(TWinPoint position, const TKvxDescriptor& row);
};
