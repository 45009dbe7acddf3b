#pragma once
// The high-speed counter instructions HSC0 (single-stage comparison), HSC1 (multi-stage
// comparison), HSC2 (pulse output control) and HSC3 (gate control). They take no input logic;
// their monitored source reports the counter it belongs to (monitor types 7 to 10). HSC0 and
// HSC2 draw a box of their own, four cells wide.
#include "elements/advanced_instruction.h"
#include "elements/basic/element_identity.h"

class CHsc0 : public CAdvancedInstruction {
    ELEMENT_IDENTITY
public:
    explicit CHsc0(TWinPoint position);

    TWinSize Size() const override;
    // Labels operand n itself: "" for the edge, "S1", "D1".
    std::string GetOperandPrompt(int n) const override;
    void DisplayCoil(TCanvas* canvas, TWinPoint point, const ITagLookup* symbols,
                     CRungParameters* parameters) const override;
    void MonitorCoil(TCanvas* canvas, TCanvas* monitorCanvas, TWinPoint point, const ITagLookup* symbols,
                     CRungParameters* parameters) const override;
    bool IsOutputEquivalent() const override;
    bool IsStandAloneCoil() const override;
    bool MustNotFollowLod() const override;
    int GetRawMonitorType(int n) const override;
    bool AppendMnemonic(CMnemonicList* list, const std::string& text) const override;
    bool EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType) override;
};

class CHsc2 : public CHsc0 {
    ELEMENT_IDENTITY
public:
    explicit CHsc2(TWinPoint position) : CHsc0(position) {}

    int GetRawMonitorType(int n) const override;
};

class CHsc1 : public CAdvancedInstruction {
    ELEMENT_IDENTITY
public:
    explicit CHsc1(TWinPoint position);

    std::string GetOperandPrompt(int n) const override;
    int GetOperandFieldType(int n) const override;
    void MonitorCoil(TCanvas* canvas, TCanvas* monitorCanvas, TWinPoint point, const ITagLookup* symbols,
                     CRungParameters* parameters) const override;
    bool IsOutputEquivalent() const override;
    bool IsStandAloneCoil() const override;
    bool MustNotFollowLod() const override;
    int GetRawMonitorType(int n) const override;
    bool AppendMnemonic(CMnemonicList* list, const std::string& text) const override;
    bool EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType) override;
};

class CHsc3 : public CHsc1 {
    ELEMENT_IDENTITY
public:
    explicit CHsc3(TWinPoint position) : CHsc1(position) {}

    int GetRawMonitorType(int n) const override;
};
