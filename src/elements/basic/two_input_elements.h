#pragma once
// Counters (CNT up, CDP dual pulse, CUD up/down) and shift registers (SFR forward, SFRN reverse):
// boxes two or three ladder lines high, each line bringing one input from the left. Operand 0 is
// the counter or register number, operand 1 the preset.
#include "elements/basic/element_identity.h"
#include "elements/rung_element.h"

class CTwoInputElements : public CRungElement {
public:
    // Operands 0 and 1 empty; the second and third inputs on the two lines below the first.
    explicit CTwoInputElements(TWinPoint position);

    // The record holds the four positions in one byte per coordinate and the two operands; it is
    // the same in every file version. A position beyond 255 is refused before anything is
    // written (see GetStoreError).
    bool ReadStream(uint8_t version, TFile& file) override;
    bool WriteStream(TFile& file) const override;
    std::string GetOperandToLookup(int n) const override;
    TWinSize Size() const override;
    void DisplayCoil(TCanvas* canvas, TWinPoint point, const ITagLookup* symbols,
                     CRungParameters* parameters) const override;
    void MonitorCoil(TCanvas* canvas, TCanvas* monitorCanvas, TWinPoint point, const ITagLookup* symbols,
                     CRungParameters* parameters) const override;
    void DisplaySymbol(TCanvas* canvas, TWinPoint point, const ITagLookup* symbols,
                       CRungParameters* parameters) const override;
    bool OutputMustBeConnected() const override;
    bool IsTimerEquivalent() const override;
    // 0 the first input, 1 the second, any other the third.
    TWinPoint GetInPos(uint8_t input = 0) const override;
    // 1 and 2 set the second and third input; 0 moves the whole element.
    void SetInPos(TWinPoint position, uint8_t input = 0) override;
    int GetRawMonitorType(int n) const override;
    bool AppendMnemonic(CMnemonicList* list, const std::string& text) const override;
    bool EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType) override;
    bool ReformElement() override;

    // Why the element cannot be stored as it stands (a coordinate beyond one byte), for the
    // message of the document writer; empty when it can.
    std::string GetStoreError() const override;

protected:
    virtual const char* LookupPrefix() const = 0;

    TWinPoint secondInput_;
    TWinPoint thirdInput_;
};

class CUpCounter : public CTwoInputElements {
    ELEMENT_IDENTITY
public:
    explicit CUpCounter(TWinPoint position);
    int nInputs() const override;

protected:
    const char* LookupPrefix() const override { return "C"; }
};

class CDualPulseCounter : public CTwoInputElements {
    ELEMENT_IDENTITY
public:
    explicit CDualPulseCounter(TWinPoint position) : CTwoInputElements(position) {}
    int nInputs() const override;

protected:
    const char* LookupPrefix() const override { return "C"; }
};

class CUpDownCounter : public CTwoInputElements {
    ELEMENT_IDENTITY
public:
    explicit CUpDownCounter(TWinPoint position) : CTwoInputElements(position) {}
    int nInputs() const override;

protected:
    const char* LookupPrefix() const override { return "C"; }
};

class CForwardShiftRegister : public CTwoInputElements {
    ELEMENT_IDENTITY
public:
    explicit CForwardShiftRegister(TWinPoint position);
    int nInputs() const override;
    // A shift register shows no monitored value.
    void MonitorCoil(TCanvas* canvas, TCanvas* monitorCanvas, TWinPoint point, const ITagLookup* symbols,
                     CRungParameters* parameters) const override;
    int GetRawMonitorType(int n) const override;

protected:
    const char* LookupPrefix() const override { return "R"; }
};

class CReverseShiftRegister : public CForwardShiftRegister {
    ELEMENT_IDENTITY
public:
    explicit CReverseShiftRegister(TWinPoint position) : CForwardShiftRegister(position) {}
};
