#pragma once
// The base of the Kvx line's instructions drawn as a box holding the instruction name and a row
// of operand cells, stored in programs as function-call lines. Operand 0 belongs to the name
// cell, operand i to cell i; GetOperandPrompt(i - 1) and repeat flag i - 1 label cell i.
#include <string>

#include "elements/function_call_instruction.h"
#include "elements/rung_element.h"

class CElementSequence;

class CKVXAdvancedInstruction : public CRungElement, public IFunctionCallInstruction {
public:
    explicit CKVXAdvancedInstruction(TWinPoint position);

    bool ReadStream(uint8_t version, TFile& file) override;
    bool WriteStream(TFile& file) const override;
    TWinSize Size() const override;
    void DisplayCoil(TCanvas* canvas, TWinPoint point, const ITagLookup* symbols,
                     CRungParameters* parameters) const override;
    void MonitorCoil(TCanvas* canvas, TCanvas* monitorCanvas, TWinPoint point, const ITagLookup* symbols,
                     CRungParameters* parameters) const override;
    void DisplaySymbol(TCanvas* canvas, TWinPoint point, const ITagLookup* symbols,
                       CRungParameters* parameters) const override;
    bool IsLodEquivalent() const override;
    bool IsOutputEquivalent() const override;
    bool OutputMustBeConnected() const override;
    bool IsAndable() const override;
    bool ShouldPlaceNextToRPR() const override;
    int GetRawMonitorType(int n) const override;
    TWinRect GetMonitorRect(TWinPoint point, CRungParameters* parameters) const override;
    // The function-call lines: "F147", the function number, then per operand "F247" (a constant
    // or an F operand) or "F147" followed by the operand.
    bool AppendMnemonic(CMnemonicList* list, const std::string& text) const override;

    virtual int CountOperandEntries() const;
    virtual bool IsFunctionInstruction() const;
    // The instruction's function number as decimal text.
    virtual std::string GetFunctionNumber() const = 0;
    bool CanSetOperandsFromMnemonics(CElementSequence& elements, int index) const override;
    // Rebuilds the operands from the function-call elements that follow the instruction's F147
    // element: each one at the index is taken out of the sequence and destroyed.
    bool SetOperandsFromMnemonics(const CRungElement* f147, CElementSequence& elements, int index) override;
    virtual bool HasFormatOperand() const;

protected:
    // The first two lines of every form: "F147" and the function number, plus the format operand
    // when there is one.
    void AppendFunctionHead(CMnemonicList* list) const;
};
