#pragma once
// The word shifts and rotations SFTL, SFTR, ROTL, ROTR, ROTLC, ROTRC and the BCD left shift
// BCDLS: operand S1 and the count of bits (BCDLS: digits). CShiftLeft carries the behaviour.
#include "elements/advanced_instruction.h"
#include "elements/basic/element_identity.h"

class CShiftLeft : public CAdvancedInstruction {
    ELEMENT_IDENTITY
public:
    explicit CShiftLeft(TWinPoint position);

    std::string GetOperandPrompt(int n) const override;
    int GetRawMonitorType(int n) const override;
    bool AppendMnemonic(CMnemonicList* list, const std::string& text) const override;
    bool EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType) override;
};

class CShiftRight : public CShiftLeft {
    ELEMENT_IDENTITY
public:
    explicit CShiftRight(TWinPoint position) : CShiftLeft(position) {}
};

class CRotateLeft : public CShiftLeft {
    ELEMENT_IDENTITY
public:
    explicit CRotateLeft(TWinPoint position) : CShiftLeft(position) {}
};

class CRotateRight : public CShiftLeft {
    ELEMENT_IDENTITY
public:
    explicit CRotateRight(TWinPoint position) : CShiftLeft(position) {}
};

class CRotateLeftWithCarry : public CShiftLeft {
    ELEMENT_IDENTITY
public:
    explicit CRotateLeftWithCarry(TWinPoint position) : CShiftLeft(position) {}
};

class CRotateRightWithCarry : public CShiftLeft {
    ELEMENT_IDENTITY
public:
    explicit CRotateRightWithCarry(TWinPoint position) : CShiftLeft(position) {}
};

// Shifts a double word by BCD digits.
class CBCDLeftShift : public CShiftLeft {
    ELEMENT_IDENTITY
public:
    explicit CBCDLeftShift(TWinPoint position);

    std::string GetOperandPrompt(int n) const override;
};
