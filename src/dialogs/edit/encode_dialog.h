#pragma once
// The ENCO and DECO dialog: the operands S1 and D1, and for ENCO the number of bits (1 to 256) in
// operand 0; the Type choice switches between the two. On a Lumivex PLC, OK checks that the bit
// and word blocks fit the model.
#include "dialogs/edit/single_instruction_dialog.h"

class TGroupBox;
class TRadioGroup;
class TUpDown;

class TEditENCO : public TSingleInstructionDialog {
public:
    TEditENCO(TComponent* owner, CLadder* ladder);
    const char* ClassName() const override { return "TEditENCO"; }

    int Execute(CSymbolTable* symbols, CRungElement* element, uint16_t& coilType);
    // 1275 while "Encode (ENCO)" is chosen, else 1276.
    uint16_t GetCoilType() const;
    CRungElement* GetElement() { return CurrentElement(); }
    void StoreControls();
    void UpdateCaption();
    void GrpTypeClick();
    void CmdOKClick();

    TRadioGroup* GrpType = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TLabel* LblS1Prompt = nullptr;
    TEdit* TxtS1Tag = nullptr;
    TEdit* TxtS1AllocationNumber = nullptr;
    TMemo* MemS1Comment = nullptr;
    TLabel* LblD1Prompt = nullptr;
    TEdit* TxtD1Tag = nullptr;
    TEdit* TxtD1AllocationNumber = nullptr;
    TMemo* MemD1Comment = nullptr;
    TGroupBox* GrpBits = nullptr;
    TEdit* TxtBits = nullptr;
    TUpDown* UdBits = nullptr;

protected:
    uint16_t CurrentCoilType() override { return GetCoilType(); }

private:
    TOperandRow RowS1() const { return {LblS1Prompt, TxtS1Tag, TxtS1AllocationNumber, MemS1Comment}; }
    TOperandRow RowD1() const { return {LblD1Prompt, TxtD1Tag, TxtD1AllocationNumber, MemD1Comment}; }
    bool Encoding() const { return GetCoilType() == 1275; }
    std::string BitsOperand() const;
    bool CheckLumivexRanges();
};

// The number of bits as ENCO takes it: a whole number from 1 to 256 written with digits only;
// 0 for any other text.
int EncodeBitCount(const std::string& text);
