/*
 * Declares three element kinds that differ in how many operands they carry and whether they draw
 * anything. None of them adds a field, so positions and operands stay in CRungElement and these
 * classes only change behaviour.
 */
#pragma once
// Intermediate element bases: operand-less instructions drawn as a labelled box, the empty grid
// cell, and the contacts and coils that carry exactly one operand.
#include "elements/rung_element.h"

// Leaves the name to derived classes: both the drawing and the mnemonic line ask GetCoilName for
// it. Reading and writing are not overridden here, as there is no operand to store.
class CBoxElements : public CRungElement {
public:
    explicit CBoxElements(TWinPoint position) : CRungElement(position) {}

    int nOperands() const override;
    std::string GetOperand(int n) const override;
    void DisplayCoil(TCanvas* canvas, TWinPoint point, const ITagLookup* symbols,
                     CRungParameters* parameters) const override;
    void DisplaySymbol(TCanvas* canvas, TWinPoint point, const ITagLookup* symbols,
                       CRungParameters* parameters) const override;
    bool IsAndable() const override;
    bool AppendMnemonic(CMnemonicList* list, const std::string& text) const override;
};

// Draws nothing and has no name, but still has a type number of its own, 1000. Its size is always
// one cell, even when input and output lie several lines apart.
class CBlankElement : public CRungElement {
public:
    explicit CBlankElement(TWinPoint position) : CRungElement(position) {}

    TWinSize Size() const override;
    void SetInPos(TWinPoint position, uint8_t input = 0) override;
    void DisplayCoil(TCanvas* canvas, TWinPoint point, const ITagLookup* symbols,
                     CRungParameters* parameters) const override;
    void DisplaySymbol(TCanvas* canvas, TWinPoint point, const ITagLookup* symbols,
                       CRungParameters* parameters) const override;
    std::string GetCoilName() const override { return std::string(); }
    std::string GetCoilDescription() const override { return std::string(); }
    uint16_t GetCoilType() const override { return 1000; }
    int GetHelpId() const override { return 0; }
};

// Drawing is not overridden here; this class covers storing the operand and writing the mnemonic
// line.
class COneInputElements : public CRungElement {
public:
    // One operand, empty to start with.
    explicit COneInputElements(TWinPoint position);

    bool ReadStream(uint8_t version, TFile& file) override;
    bool WriteStream(TFile& file) const override;
    bool AppendMnemonic(CMnemonicList* list, const std::string& text) const override;
};
