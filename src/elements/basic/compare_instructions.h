#pragma once
// The word compares CMP= ... CMP>=, the arithmetic ADD, SUB, MUL, DIV, the word logic ANDW, ORW,
// XORW and the double-word compare CMP2. All take S1, S2 and D1, each of which can repeat, and
// the repeat count REP; CCompareEqual carries the behaviour and the others only rename it.
#include "elements/advanced_instruction.h"
#include "elements/basic/element_identity.h"

class CCompareEqual : public CAdvancedInstruction {
    ELEMENT_IDENTITY
public:
    explicit CCompareEqual(TWinPoint position);

    bool HasRepeatFlag(uint8_t n) const override;
    std::string GetOperandPrompt(int n) const override;
    int GetRawMonitorType(int n) const override;
    bool AppendMnemonic(CMnemonicList* list, const std::string& text) const override;
    bool EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType) override;
};

class CCompareEqualNot : public CCompareEqual {
    ELEMENT_IDENTITY
public:
    explicit CCompareEqualNot(TWinPoint position) : CCompareEqual(position) {}
};

class CCompareLessThan : public CCompareEqual {
    ELEMENT_IDENTITY
public:
    explicit CCompareLessThan(TWinPoint position) : CCompareEqual(position) {}
};

class CCompareGreaterThan : public CCompareEqual {
    ELEMENT_IDENTITY
public:
    explicit CCompareGreaterThan(TWinPoint position) : CCompareEqual(position) {}
};

class CCompareLessThanOrEqual : public CCompareEqual {
    ELEMENT_IDENTITY
public:
    explicit CCompareLessThanOrEqual(TWinPoint position) : CCompareEqual(position) {}
};

class CCompareGreaterThanOrEqual : public CCompareEqual {
    ELEMENT_IDENTITY
public:
    explicit CCompareGreaterThanOrEqual(TWinPoint position) : CCompareEqual(position) {}
};

class CAdd : public CCompareEqual {
    ELEMENT_IDENTITY
public:
    explicit CAdd(TWinPoint position) : CCompareEqual(position) {}
};

class CSubtract : public CCompareEqual {
    ELEMENT_IDENTITY
public:
    explicit CSubtract(TWinPoint position) : CCompareEqual(position) {}
};

class CMultiply : public CCompareEqual {
    ELEMENT_IDENTITY
public:
    explicit CMultiply(TWinPoint position) : CCompareEqual(position) {}
};

class CDivide : public CCompareEqual {
    ELEMENT_IDENTITY
public:
    explicit CDivide(TWinPoint position) : CCompareEqual(position) {}
};

class CAndWord : public CCompareEqual {
    ELEMENT_IDENTITY
public:
    explicit CAndWord(TWinPoint position) : CCompareEqual(position) {}
};

class COrWord : public CCompareEqual {
    ELEMENT_IDENTITY
public:
    explicit COrWord(TWinPoint position) : CCompareEqual(position) {}
};

class CXorWord : public CCompareEqual {
    ELEMENT_IDENTITY
public:
    explicit CXorWord(TWinPoint position) : CCompareEqual(position) {}
};

// Compares double words: it has no data-type suffix.
class CCompareDoubleWord : public CCompareEqual {
    ELEMENT_IDENTITY
public:
    explicit CCompareDoubleWord(TWinPoint position);
};
