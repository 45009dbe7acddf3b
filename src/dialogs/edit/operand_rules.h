#pragma once
// The OK rules of the scrolling operand dialogs, by the instruction's mnemonic: which operands
// must be set and assigned, runs and pairs of optional operands, and the FRA2U formula. Pure
// functions over the operand texts, so a dialog that scrolls its operands needs only its row.
#include <functional>
#include <string>

struct TOperandRuleInput {
    // The working element's operand text by operand number (empty past the last).
    std::function<std::string(int)> operand;
    // True when the tag table gives the text an allocation number.
    std::function<bool(const std::string&)> assigned;
    // The Lumivex range check of an allocation number (count, unit); empty function: none. On a
    // failure it answers false with the message.
    std::function<bool(const std::string& allocation, std::string& error)> lumivexWordCheck;
};

struct TOperandRuleResult {
    bool passed = true;
    int messageId = 0;        // string number; 0 with a text of its own (the range check's)
    std::string fill;         // the text for the message's %s
    std::string text;         // the message as shown, when messageId is 0
    std::string focus;        // the control to focus (e.g. "TxtOperand1AllocationNumber")
};

// The rules of the mnemonic in order; the first broken one is answered. A mnemonic without rules
// passes.
TOperandRuleResult CheckOperandRules(const std::string& mnemonic, const TOperandRuleInput& input);

// The FRA2U formula over operands 5 to 259 (tokens 1 to 255).
TOperandRuleResult CheckFormula(const TOperandRuleInput& input);
