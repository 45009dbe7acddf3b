#pragma once
// The one-operand instructions that share the coil dialog with the contacts and coils: the
// calendar and clock reads and writes, the analog reads, the jump target LABEL, and ADJ, which
// keeps an operand slot for the dialog but shows, converts and stores none.
#include "elements/advanced_instruction.h"
#include "elements/basic/element_identity.h"
#include "elements/box_elements.h"

class CCalendarRead : public CAdvancedInstruction {
    ELEMENT_IDENTITY
public:
    explicit CCalendarRead(TWinPoint position);

    int GetOperandFieldType(int n) const override;
    int GetRawMonitorType(int n) const override;
    // The instruction alone, then its operand on a line of its own.
    bool AppendMnemonic(CMnemonicList* list, const std::string& text) const override;
    bool EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType) override;
};

class CCalendarWrite : public CCalendarRead {
    ELEMENT_IDENTITY
public:
    explicit CCalendarWrite(TWinPoint position) : CCalendarRead(position) {}
};

class CClockRead : public CCalendarRead {
    ELEMENT_IDENTITY
public:
    explicit CClockRead(TWinPoint position) : CCalendarRead(position) {}
};

class CClockWrite : public CCalendarRead {
    ELEMENT_IDENTITY
public:
    explicit CClockWrite(TWinPoint position) : CCalendarRead(position) {}
};

class CAnalogRead0 : public CCalendarRead {
    ELEMENT_IDENTITY
public:
    explicit CAnalogRead0(TWinPoint position) : CCalendarRead(position) {}
};

class CAnalogRead1 : public CCalendarRead {
    ELEMENT_IDENTITY
public:
    explicit CAnalogRead1(TWinPoint position) : CCalendarRead(position) {}
};

class CAdjust : public CBoxElements {
    ELEMENT_IDENTITY
public:
    explicit CAdjust(TWinPoint position);

    int nOperands() const override;
    bool IsLodEquivalent() const override;
    bool IsOutputEquivalent() const override;
    bool OutputMustBeConnected() const override;
    bool ShouldPlaceNextToRPR() const override;
    bool EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType) override;
};

class CLabel : public CAdvancedInstruction {
    ELEMENT_IDENTITY
public:
    explicit CLabel(TWinPoint position);

    int GetOperandFieldType(int n) const override;
    bool IsOutputEquivalent() const override;
    bool IsStandAloneCoil() const override;
    bool MustNotFollowLod() const override;
    int GetRawMonitorType(int n) const override;
    bool AppendMnemonic(CMnemonicList* list, const std::string& text) const override;
    bool EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType) override;
};
