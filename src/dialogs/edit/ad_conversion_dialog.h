#pragma once
// The A/D conversion dialog: the 8- or 12-bit range (operand 0, "08" or "12") and the destination
// D1 (operand 1). The instruction code never changes.
#include "dialogs/edit/single_instruction_dialog.h"

class TGroupBox;
class TRadioButton;

class TNvtEdit10 : public TSingleInstructionDialog {
public:
    TNvtEdit10(TComponent* owner, CLadder* ladder);
    const char* ClassName() const override { return "TNvtEdit10"; }

    // The code is not changed: it stays the element's own.
    int Execute(CSymbolTable* symbols, CRungElement* element, uint16_t& coilType);
    uint16_t GetCoilType() const { return kCoilType; }
    CRungElement* GetElement() { return CurrentElement(); }
    void StoreControls();
    void UpdateCaption();
    void CmdOKClick();

    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label4 = nullptr;
    TLabel* LblS1 = nullptr;
    TEdit* TxtD1Tag = nullptr;
    TEdit* TxtD1AllocationNumber = nullptr;
    TMemo* MemD1Comment = nullptr;
    TGroupBox* GrpType = nullptr;
    TRadioButton* Rdo8bits = nullptr;
    TRadioButton* Rdo12bits = nullptr;

protected:
    uint16_t CurrentCoilType() override { return kCoilType; }

private:
    static constexpr uint16_t kCoilType = 1084;
    TOperandRow Row() const { return {LblS1, TxtD1Tag, TxtD1AllocationNumber, MemD1Comment}; }
    bool twelveBits_ = false;
    std::string d1_;
};
