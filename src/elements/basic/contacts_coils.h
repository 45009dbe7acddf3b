#pragma once
// The contacts A (normally open) and B (normally closed) and the coils OUT, OUTN, SET and RST.
// Each holds one operand, an allocation number or a tag name, and is edited in the coil dialog.
#include "elements/basic/element_identity.h"
#include "elements/box_elements.h"

class CNormallyOpen : public COneInputElements {
    ELEMENT_IDENTITY
public:
    explicit CNormallyOpen(TWinPoint position) : COneInputElements(position) {}

    int nOperands() const override;
    void DisplayCoil(TCanvas* canvas, TWinPoint point, const ITagLookup* symbols,
                     CRungParameters* parameters) const override;
    void MonitorCoil(TCanvas* canvas, TCanvas* monitorCanvas, TWinPoint point, const ITagLookup* symbols,
                     CRungParameters* parameters) const override;
    bool IsLodEquivalent() const override;
    // One line with the instruction the conversion chose for the contact (LOD, ANDN, OR ...);
    // nothing and false when it chose none.
    bool AppendMnemonic(CMnemonicList* list, const std::string& text) const override;
    bool EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType) override;
    // The inside of the contact, between its two bars.
    TWinRect GetMonitorRect(TWinPoint point, CRungParameters* parameters) const override;

protected:
    // A shows as on when its operand is 1, B when it is 0.
    virtual bool ShowsOn(uint32_t value) const { return value == 1; }
};

class CNormallyClosed : public CNormallyOpen {
    ELEMENT_IDENTITY
public:
    explicit CNormallyClosed(TWinPoint position) : CNormallyOpen(position) {}

    void DisplayCoil(TCanvas* canvas, TWinPoint point, const ITagLookup* symbols,
                     CRungParameters* parameters) const override;
    bool IsLodNot() const override;

protected:
    bool ShowsOn(uint32_t value) const override { return value == 0; }
};

class COutput : public COneInputElements {
    ELEMENT_IDENTITY
public:
    explicit COutput(TWinPoint position) : COneInputElements(position) {}

    void DisplayCoil(TCanvas* canvas, TWinPoint point, const ITagLookup* symbols,
                     CRungParameters* parameters) const override;
    void MonitorCoil(TCanvas* canvas, TCanvas* monitorCanvas, TWinPoint point, const ITagLookup* symbols,
                     CRungParameters* parameters) const override;
    bool IsLodEquivalent() const override;
    bool IsOutputEquivalent() const override;
    bool ShouldPlaceNextToRPR() const override;
    bool EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType) override;

protected:
    virtual bool ShowsOn(uint32_t value) const { return value == 1; }
    // The letter drawn inside the circle (SET, RST); none for OUT and OUTN.
    virtual const char* CoilLetter() const { return nullptr; }
    // OUTN crosses its circle out.
    virtual bool IsNegated() const { return false; }
};

class COutputNot : public COutput {
    ELEMENT_IDENTITY
public:
    explicit COutputNot(TWinPoint position) : COutput(position) {}

    bool IsLodEquivalent() const override;
    bool IsOutputEquivalent() const override;

protected:
    bool ShowsOn(uint32_t value) const override { return value == 0; }
    bool IsNegated() const override { return true; }
};

class CSet : public COutput {
    ELEMENT_IDENTITY
public:
    explicit CSet(TWinPoint position) : COutput(position) {}

protected:
    const char* CoilLetter() const override { return "S"; }
};

class CReset : public COutput {
    ELEMENT_IDENTITY
public:
    explicit CReset(TWinPoint position) : COutput(position) {}

protected:
    const char* CoilLetter() const override { return "R"; }
};
