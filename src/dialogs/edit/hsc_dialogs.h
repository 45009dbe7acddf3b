#pragma once
// The high-speed counter dialogs: the hard-reset level ("LOW", "HIGH", or "****" for Disable, in
// operand 0) and the counter's operands. HSC0 and HSC2 take S1 (which may be a constant) and D1;
// HSC1 and HSC3 take one operand. The instruction code never changes.
#include "dialogs/edit/single_instruction_dialog.h"

class TGroupBox;
class TRadioButton;

// The hard-reset choice shared by both dialogs.
enum THardReset : int { hrLow = 0, hrHigh = 1, hrDisable = 2 };
THardReset HardResetOf(const std::string& operand);
const char* HardResetText(THardReset choice);

// What both dialogs share: the group of the three levels and the caption by code.
class THscDialog : public TSingleInstructionDialog {
public:
    THscDialog(TComponent* owner, CLadder* ladder);
    uint16_t GetCoilType() const { return coilType_; }
    CRungElement* GetElement() { return CurrentElement(); }

    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label4 = nullptr;
    TGroupBox* GrpHardReset = nullptr;
    TRadioButton* RdoLow = nullptr;
    TRadioButton* RdoHigh = nullptr;
    TRadioButton* RdoDisable = nullptr;

protected:
    uint16_t CurrentCoilType() override { return coilType_; }
    void MakeHardResetGroup(int left);
    THardReset CheckedHardReset() const;
    void CheckHardReset(THardReset choice);

    uint16_t coilType_ = 0;
    THardReset choice_ = hrLow;
};

class TNvtEdit11 : public THscDialog {
public:
    TNvtEdit11(TComponent* owner, CLadder* ladder);
    const char* ClassName() const override { return "TNvtEdit11"; }

    int Execute(CSymbolTable* symbols, CRungElement* element, uint16_t& coilType);
    void StoreControls();
    void UpdateCaption();
    void CmdOKClick();

    TLabel* LblS1 = nullptr;
    TEdit* TxtS1Tag = nullptr;
    TEdit* TxtS1AllocationNumber = nullptr;
    TMemo* MemS1Comment = nullptr;
    TLabel* Label3 = nullptr;
    TEdit* TxtD1Tag = nullptr;
    TEdit* TxtD1AllocationNumber = nullptr;
    TMemo* MemD1Comment = nullptr;

private:
    TOperandRow RowS1() const { return {LblS1, TxtS1Tag, TxtS1AllocationNumber, MemS1Comment}; }
    TOperandRow RowD1() const { return {Label3, TxtD1Tag, TxtD1AllocationNumber, MemD1Comment}; }
    std::string s1_, d1_;
};

class TNvtEdit12 : public THscDialog {
public:
    TNvtEdit12(TComponent* owner, CLadder* ladder);
    const char* ClassName() const override { return "TNvtEdit12"; }

    int Execute(CSymbolTable* symbols, CRungElement* element, uint16_t& coilType);
    void StoreControls();
    void UpdateCaption();
    void CmdOKClick();

    TLabel* LblS1 = nullptr;
    TEdit* TxtS1Tag = nullptr;
    TEdit* TxtS1AllocationNumber = nullptr;
    TMemo* MemS1Comment = nullptr;

private:
    TOperandRow Row() const { return {LblS1, TxtS1Tag, TxtS1AllocationNumber, MemS1Comment}; }
    std::string operand_;
};
