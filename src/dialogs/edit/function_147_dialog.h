#pragma once
// The dialog of the Kvx line's generic function elements F147 and F247: one value in operand 0
// (a function number or one operand of an advanced instruction), checked by the family, and two
// Type buttons that switch between the two.
#include "dialogs/edit/single_instruction_dialog.h"

class TGroupBox;
class TRadioButton;

class TEditF147 : public TSingleInstructionDialog {
public:
    TEditF147(TComponent* owner, CLadder* ladder);
    const char* ClassName() const override { return "TEditF147"; }

    int Execute(CSymbolTable* symbols, CRungElement* element, uint16_t& coilType);
    // 1030 while "Function 147" is checked, else 1031.
    uint16_t GetCoilType() const;
    CRungElement* GetElement() { return CurrentElement(); }
    void InitializeDialog(uint16_t coilType);
    void UpdateCaption();
    void CmdOKClick();

    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TEdit* TxtCoilTag = nullptr;
    TEdit* TxtCoilAllocationNumber = nullptr;
    TMemo* MemCoilComment = nullptr;
    TGroupBox* RadioGroup1 = nullptr;
    TRadioButton* RdoType01 = nullptr;
    TRadioButton* RdoType02 = nullptr;
    TRadioButton* RdoType03 = nullptr;
    TRadioButton* RdoType04 = nullptr;
    TRadioButton* RdoType05 = nullptr;

protected:
    uint16_t CurrentCoilType() override { return GetCoilType(); }

private:
    TOperandRow Row() const { return {nullptr, TxtCoilTag, TxtCoilAllocationNumber, MemCoilComment}; }
    std::string operand_;
};
