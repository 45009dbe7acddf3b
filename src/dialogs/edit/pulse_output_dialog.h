#pragma once
// The pulse output dialog of the older instruction set: PULS or PWM (the Type buttons switch
// between them), one of four modes kept as "MODE1" to "MODE4" in operand 0 (a base frequency for
// PULS, a cycle period for PWM), and the operand S1.
#include "dialogs/edit/single_instruction_dialog.h"

class TGroupBox;
class TRadioButton;

class TNvtEdit09 : public TSingleInstructionDialog {
public:
    TNvtEdit09(TComponent* owner, CLadder* ladder);
    const char* ClassName() const override { return "TNvtEdit09"; }

    int Execute(CSymbolTable* symbols, CRungElement* element, uint16_t& coilType);
    // 1082 while "Pulse Output" is checked, else 1083.
    uint16_t GetCoilType() const;
    CRungElement* GetElement() { return CurrentElement(); }
    void StoreControls();
    void UpdateCaption();
    void CmdOKClick();

    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label4 = nullptr;
    TLabel* LblS1 = nullptr;
    TEdit* TxtS1Tag = nullptr;
    TEdit* TxtS1AllocationNumber = nullptr;
    TMemo* MemS1Comment = nullptr;
    TGroupBox* GrpType = nullptr;
    TRadioButton* RdoType01 = nullptr;
    TRadioButton* RdoType02 = nullptr;
    TGroupBox* GrpSyuuki = nullptr;
    TRadioButton* RdoMode01 = nullptr;
    TRadioButton* RdoMode02 = nullptr;
    TRadioButton* RdoMode03 = nullptr;
    TRadioButton* RdoMode04 = nullptr;

protected:
    uint16_t CurrentCoilType() override { return GetCoilType(); }

private:
    TOperandRow Row() const { return {LblS1, TxtS1Tag, TxtS1AllocationNumber, MemS1Comment}; }
    TRadioButton* ModeButton(int mode) const;
    int CheckedMode() const;
    int mode_ = 1;
    std::string s1_;
};

// The mode of a "MODE%d" operand: its fifth character as a digit 1 to 4, else 1.
int PulseModeOf(const std::string& operand);
