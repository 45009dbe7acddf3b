#pragma once
// The dialog of the newer pulse instructions PULS, PWM and RAMP (the Type buttons switch among
// them): the pulse output of PULS and PWM ("1" or "2" in operand 0; RAMP has none) and the
// operands S1 and D1. On a Lumivex PLC, OK also checks the operand blocks against the model, one
// instruction per output, and a D1 that starts on a bit number ending in 0.
#include "dialogs/edit/single_instruction_dialog.h"

class TGroupBox;
class TRadioButton;
class TRadioGroup;

class TNvtEdit19 : public TSingleInstructionDialog {
public:
    TNvtEdit19(TComponent* owner, CLadder* ladder);
    const char* ClassName() const override { return "TNvtEdit19"; }

    int Execute(CSymbolTable* symbols, CRungElement* element, uint16_t& coilType);
    // 1268, 1269 or 1270 by the checked Type button.
    uint16_t GetCoilType() const;
    CRungElement* GetElement() { return CurrentElement(); }
    void StoreControls();
    void UpdateCaption();
    void CmdOKClick();

    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TLabel* Label4 = nullptr;
    TLabel* Label5 = nullptr;
    TEdit* TxtS1Tag = nullptr;
    TEdit* TxtS1AllocationNumber = nullptr;
    TMemo* MemS1Comment = nullptr;
    TEdit* TxtD1Tag = nullptr;
    TEdit* TxtD1AllocationNumber = nullptr;
    TMemo* MemD1Comment = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    TRadioButton* RdoType01 = nullptr;
    TRadioButton* RdoType02 = nullptr;
    TRadioButton* RdoType03 = nullptr;
    TRadioGroup* RgpOutput = nullptr;

protected:
    uint16_t CurrentCoilType() override { return GetCoilType(); }

private:
    TOperandRow RowS1() const { return {Label1, TxtS1Tag, TxtS1AllocationNumber, MemS1Comment}; }
    TOperandRow RowD1() const { return {Label5, TxtD1Tag, TxtD1AllocationNumber, MemD1Comment}; }
    std::string OutputText() const;
    void ChooseType(bool withOutput);
    bool CheckLumivexRules();
    std::string s1_, d1_;
};

// The output item an operand 0 selects: "2" the second, anything else the first.
int PulseOutputItemOf(const std::string& operand);
