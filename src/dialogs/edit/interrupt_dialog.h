#pragma once
// The EI and DI dialog: the interrupt mask as five boxes (inputs I2 to I5 and the timer), kept as
// a decimal number in operand 1, and the choice between enabling and disabling.
#include <vector>

#include "dialogs/edit/single_instruction_dialog.h"

class TCheckBox;
class TRadioGroup;

class TEditEI : public TSingleInstructionDialog {
public:
    TEditEI(TComponent* owner, CLadder* ladder);
    const char* ClassName() const override { return "TEditEI"; }

    int Execute(CSymbolTable* symbols, CRungElement* element, uint16_t& coilType);
    // 1283 while "Enable Interrupt (EI)" is chosen, else 1284.
    uint16_t GetCoilType() const;
    CRungElement* GetElement() { return CurrentElement(); }
    void UpdateCaption();
    void CmdOKClick();

    TLabel* LblPrompt = nullptr;
    TRadioGroup* GrpType = nullptr;
    TCheckBox* ChkInput2 = nullptr;
    TCheckBox* ChkInput3 = nullptr;
    TCheckBox* ChkInput4 = nullptr;
    TCheckBox* ChkInput5 = nullptr;
    TCheckBox* ChkTimer = nullptr;

protected:
    uint16_t CurrentCoilType() override { return GetCoilType(); }

private:
    // The boxes in the order of the mask's bits.
    std::vector<TCheckBox*> Boxes() const;
    int Mask() const;
};

// The mask an operand holds: a decimal number of at most five bits; any other text is no mask.
int InterruptMaskOf(const std::string& operand);
