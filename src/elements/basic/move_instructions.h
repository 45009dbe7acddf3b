#pragma once
// The word moves MOV and MOVN and the indirect moves IMOV and IMOVN. Their source and
// destination operands can repeat; the repeat count REP is their last operand.
#include "elements/advanced_instruction.h"
#include "elements/basic/element_identity.h"

class CMove : public CAdvancedInstruction {
    ELEMENT_IDENTITY
public:
    explicit CMove(TWinPoint position);

    bool HasRepeatFlag(uint8_t n) const override;
    std::string GetOperandPrompt(int n) const override;
    int GetRawMonitorType(int n) const override;
    bool AppendMnemonic(CMnemonicList* list, const std::string& text) const override;
    bool EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType) override;
};

class CMoveNot : public CMove {
    ELEMENT_IDENTITY
public:
    explicit CMoveNot(TWinPoint position) : CMove(position) {}
};

class CMoveIndirect : public CAdvancedInstruction {
    ELEMENT_IDENTITY
public:
    explicit CMoveIndirect(TWinPoint position);

    bool HasRepeatFlag(uint8_t n) const override;
    std::string GetOperandPrompt(int n) const override;
    int GetRawMonitorType(int n) const override;
    bool AppendMnemonic(CMnemonicList* list, const std::string& text) const override;
    bool EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType) override;
};

class CMoveIndirectNot : public CMoveIndirect {
    ELEMENT_IDENTITY
public:
    explicit CMoveIndirectNot(TWinPoint position) : CMoveIndirect(position) {}
};
