#pragma once
// The timers TIM, TMH, TMS and TML, and the comparison contacts TC=, TC>=, CC=, CC>=, DC= and
// DC>=, which compare the current value of a timer, counter or data register with a value.
// Operand 0 is the timer (counter, register) number, operand 1 the preset or compared value.
#include "elements/basic/element_identity.h"
#include "elements/rung_element.h"

class CTimer : public CRungElement {
public:
    explicit CTimer(TWinPoint position);

    // The base record, then operands 0 and 1.
    bool ReadStream(uint8_t version, TFile& file) override;
    bool WriteStream(TFile& file) const override;
    std::string GetOperandToLookup(int n) const override;
    void DisplayCoil(TCanvas* canvas, TWinPoint point, const ITagLookup* symbols,
                     CRungParameters* parameters) const override;
    void MonitorCoil(TCanvas* canvas, TCanvas* monitorCanvas, TWinPoint point, const ITagLookup* symbols,
                     CRungParameters* parameters) const override;
    void DisplaySymbol(TCanvas* canvas, TWinPoint point, const ITagLookup* symbols,
                       CRungParameters* parameters) const override;
    bool OutputMustBeConnected() const override;
    bool IsAndable() const override;
    int GetRawMonitorType(int n) const override;
    // The instruction with its number, then the preset on a line of its own.
    bool AppendMnemonic(CMnemonicList* list, const std::string& text) const override;
    bool EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType) override;

protected:
    // The operand letter a bare number in operand 0 is looked up with.
    virtual const char* LookupPrefix() const { return "T"; }
};

class CTimer100Msec : public CTimer {
    ELEMENT_IDENTITY
public:
    explicit CTimer100Msec(TWinPoint position) : CTimer(position) {}
    bool IsTimerEquivalent() const override;
};

class CTimer10Msec : public CTimer {
    ELEMENT_IDENTITY
public:
    explicit CTimer10Msec(TWinPoint position) : CTimer(position) {}
    bool IsTimerEquivalent() const override;
};

class CTimer1Msec : public CTimer {
    ELEMENT_IDENTITY
public:
    explicit CTimer1Msec(TWinPoint position) : CTimer(position) {}
    bool IsTimerEquivalent() const override;
};

class CTimer1sec : public CTimer {
    ELEMENT_IDENTITY
public:
    explicit CTimer1sec(TWinPoint position) : CTimer(position) {}
    bool IsTimerEquivalent() const override;
};

// A comparison contact: it starts a condition like a contact and cannot be put in series.
class CTimerEqual : public CTimer {
    ELEMENT_IDENTITY
public:
    explicit CTimerEqual(TWinPoint position) : CTimer(position) {}

    void MonitorCoil(TCanvas* canvas, TCanvas* monitorCanvas, TWinPoint point, const ITagLookup* symbols,
                     CRungParameters* parameters) const override;
    bool IsLodEquivalent() const override;
    bool IsAndable() const override;
    // The two timer lines; joined to the condition before it by ANDLOD or ORLOD when the
    // conversion places it in series (AND) or in parallel (OR).
    bool AppendMnemonic(CMnemonicList* list, const std::string& text) const override;
    TWinRect GetMonitorRect(TWinPoint point, CRungParameters* parameters) const override;
};

class CTimerGreaterThan : public CTimerEqual {
    ELEMENT_IDENTITY
public:
    explicit CTimerGreaterThan(TWinPoint position) : CTimerEqual(position) {}
};

class CCounterEqual : public CTimerEqual {
    ELEMENT_IDENTITY
public:
    explicit CCounterEqual(TWinPoint position) : CTimerEqual(position) {}

protected:
    const char* LookupPrefix() const override { return "C"; }
};

class CCounterGreaterThan : public CTimerEqual {
    ELEMENT_IDENTITY
public:
    explicit CCounterGreaterThan(TWinPoint position) : CTimerEqual(position) {}

protected:
    const char* LookupPrefix() const override { return "C"; }
};

class CDataRegisterEqual : public CTimerEqual {
    ELEMENT_IDENTITY
public:
    explicit CDataRegisterEqual(TWinPoint position) : CTimerEqual(position) {}
    int GetRawMonitorType(int n) const override;

protected:
    const char* LookupPrefix() const override { return "D"; }
};

class CDataRegisterGreaterThan : public CDataRegisterEqual {
    ELEMENT_IDENTITY
public:
    explicit CDataRegisterGreaterThan(TWinPoint position) : CDataRegisterEqual(position) {}
};
