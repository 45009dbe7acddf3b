#pragma once
// Display and input instructions: DISP (a value shown through outputs), CDISP (characters shown
// through outputs, kept as communication data items), DGRD (digital read) and A/D (analog to
// digital conversion). Operand 0 is a literal parameter except in CDISP.
#include "elements/advanced_instruction.h"
#include "elements/basic/element_identity.h"

class CDisplay : public CAdvancedInstruction {
    ELEMENT_IDENTITY
public:
    explicit CDisplay(TWinPoint position);

    std::string GetOperandPrompt(int n) const override;
    int GetOperandFieldType(int n) const override;
    int GetRawMonitorType(int n) const override;
    bool AppendMnemonic(CMnemonicList* list, const std::string& text) const override;
    bool EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType) override;
};

class CCharacterDisplay : public CDisplay {
public:
    std::string GetCoilName() const override;
    std::string GetCoilDescription() const override;
    uint16_t GetCoilType() const override;

    explicit CCharacterDisplay(TWinPoint position);

    bool ReadStream(uint8_t version, TFile& file) override;
    // Refuses an element with more items than the record can index.
    bool WriteStream(TFile& file) const override;
    std::string GetOperandPrompt(int n) const override;
    int GetOperandFieldType(int n) const override;
    bool AppendMnemonic(CMnemonicList* list, const std::string& text) const override;
    bool EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType) override;

    // Why the element cannot be stored, or empty.
    std::string GetStoreError() const override;
};

class CDigitalRead : public CAdvancedInstruction {
    ELEMENT_IDENTITY
public:
    explicit CDigitalRead(TWinPoint position);

    std::string GetOperandPrompt(int n) const override;
    int GetOperandFieldType(int n) const override;
    int GetRawMonitorType(int n) const override;
    bool AppendMnemonic(CMnemonicList* list, const std::string& text) const override;
    bool EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType) override;
};

class CAtoDConversion : public CAdvancedInstruction {
    ELEMENT_IDENTITY
public:
    explicit CAtoDConversion(TWinPoint position);

    std::string GetOperandPrompt(int n) const override;
    int GetOperandFieldType(int n) const override;
    int GetRawMonitorType(int n) const override;
    bool AppendMnemonic(CMnemonicList* list, const std::string& text) const override;
    bool EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType) override;
};
