#pragma once
// The communication macro: reads words from, or writes words to, the data registers of another
// PLC through a communication port. It stands alone in the ladder and expands, when the rung is
// converted, into a start condition, a TXD with the framed request and an RXD with the framed
// reply, and in level mode the logic that restarts the exchange.
//
// Settings (the element's macro fields): read/write 0 word read, 1 word write; starting type
// 0 by pulse (SOT), 1 by level (LEV).
#include "elements/advanced_instruction.h"

class CComMacro : public CAdvancedInstruction {
public:
    explicit CComMacro(TWinPoint position);

    // The instruction record, then the two settings as 16-bit words (read from version 5 on).
    bool ReadStream(uint8_t version, TFile& file) override;
    bool WriteStream(TFile& file) const override;
    std::string GetOperandPrompt(int n) const override;
    int GetOperandFieldType(int n) const override;
    // CWRD(SOT), CWRD(LEV), CWWT(SOT) or CWWT(LEV), from the settings.
    std::string GetCoilName() const override;
    std::string GetCoilDescription() const override;
    uint16_t GetCoilType() const override;
    int GetHelpId() const override;
    bool IsStandAloneCoil() const override;
    int GetRawMonitorType(int n) const override;
    bool AppendMnemonic(CMnemonicList* list, const std::string& text) const override;
    bool EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType) override;

    bool IsWriting() const { return GetMacroReadWrite() != 0; }
    bool IsLevelStarted() const { return GetMacroStartingType() != 0; }
};
