#pragma once
// The base of the Norvet-series families' instructions drawn as a box holding the instruction
// name and a row of operand cells (the Kvx line's is CKVXAdvancedInstruction, in elements/kvx/).
// Operand 0 belongs to the name cell, operand i to cell i; GetOperandPrompt(i - 1) and repeat
// flag i - 1 label cell i.
#include <string>

#include "elements/rung_element.h"

class CAdvancedInstruction : public CRungElement {
public:
    explicit CAdvancedInstruction(TWinPoint position);

    bool ReadStream(uint8_t version, TFile& file) override;
    bool WriteStream(TFile& file) const override;
    TWinSize Size() const override;
    int GetOperandFieldType(int n) const override;
    void DisplayCoil(TCanvas* canvas, TWinPoint point, const ITagLookup* symbols,
                     CRungParameters* parameters) const override;
    void MonitorCoil(TCanvas* canvas, TCanvas* monitorCanvas, TWinPoint point, const ITagLookup* symbols,
                     CRungParameters* parameters) const override;
    void DisplaySymbol(TCanvas* canvas, TWinPoint point, const ITagLookup* symbols,
                       CRungParameters* parameters) const override;
    bool IsOutputEquivalent() const override;
    bool OutputMustBeConnected() const override;
    int GetRawMonitorType(int n) const override;
    TWinRect GetMonitorRect(TWinPoint point, CRungParameters* parameters) const override;

    // Operand entries the instruction keeps: its operand count, at least 1.
    virtual int CountOperandEntries() const;
};
