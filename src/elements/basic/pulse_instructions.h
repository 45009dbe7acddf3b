#pragma once
// The pulse outputs of the older instruction set, PULS and PWM: an output mode ("MODE%d") and
// the source S1.
#include "elements/advanced_instruction.h"
#include "elements/basic/element_identity.h"

class CPulseOutput : public CAdvancedInstruction {
    ELEMENT_IDENTITY
public:
    explicit CPulseOutput(TWinPoint position);

    std::string GetOperandPrompt(int n) const override;
    int GetOperandFieldType(int n) const override;
    int GetRawMonitorType(int n) const override;
    // The bare name, then the mode and the source on lines of their own.
    bool AppendMnemonic(CMnemonicList* list, const std::string& text) const override;
    bool EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType) override;
};

class CPulseWidthModulation : public CPulseOutput {
    ELEMENT_IDENTITY
public:
    explicit CPulseWidthModulation(TWinPoint position) : CPulseOutput(position) {}
};
