#pragma once
// F147 and F247: the generic stored form of the Kvx-line instructions. An F147 holds a function
// number (or, after the first line of an instruction, a device number); an F247 holds an operand
// of the instruction. A program read back from a PLC of that line shows them until they are
// turned into the instruction elements.
#include "elements/basic/element_identity.h"
#include "elements/box_elements.h"

class CFun147 : public COneInputElements {
    ELEMENT_IDENTITY
public:
    explicit CFun147(TWinPoint position) : COneInputElements(position) {}

    void DisplayCoil(TCanvas* canvas, TWinPoint point, const ITagLookup* symbols,
                     CRungParameters* parameters) const override;
    void MonitorCoil(TCanvas* canvas, TCanvas* monitorCanvas, TWinPoint point, const ITagLookup* symbols,
                     CRungParameters* parameters) const override;
    // An F147 acts as a contact when its function number stands for one of the Kvx line's bit
    // reads; an F247 never does.
    bool IsLodEquivalent() const override;
    bool IsOutputEquivalent() const override;
    bool OutputMustBeConnected() const override;
    bool IsAndable() const override;
    bool ShouldPlaceNextToRPR() const override;
    // The element's name alone, then its operand on a line of its own.
    bool AppendMnemonic(CMnemonicList* list, const std::string& text) const override;
    bool EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType) override;

    // 0 when operand `index` names nothing to monitor (empty, a placeholder, a number), else 3.
    int GetOperandMonitorKind(int index) const;
    // The operand is monitored as the word it names, whose value the element shows.
    int GetRawMonitorType(int n) const override;

private:
    bool StandsForBitRead() const;
};

class CFun247 : public CFun147 {
    ELEMENT_IDENTITY
public:
    explicit CFun247(TWinPoint position) : CFun147(position) {}
};

// True when the Kvx-line function number is that of a bit-read instruction (BILD or DRBRD), the
// two that stand in a rung like a contact.
bool IsKvxBitReadFunctionNumber(long functionNumber);
