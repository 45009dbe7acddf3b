/*
 * Declares a modal operand editor whose coil type does not vary: both coil type getters and the
 * code Execute hands back after OK are 1271. Row bundles the four S1 controls for the shared row
 * helpers.
 */
#pragma once
// The I/O refresh (IOREF) dialog: one operand row, S1, kept in operand 1; one fixed type.
#include "dialogs/edit/single_instruction_dialog.h"

class TRadioButton;
class TGroupBox;

class TNvtEdit20 : public TSingleInstructionDialog {
public:
    TNvtEdit20(TComponent* owner, CLadder* ladder);
    const char* ClassName() const override { return "TNvtEdit20"; }

    int Execute(CSymbolTable* symbols, CRungElement* element, uint16_t& coilType);
    uint16_t GetCoilType() const { return kCoilType; }
    CRungElement* GetElement() { return CurrentElement(); }
    void UpdateCaption();
    void StoreControls();
    void CmdOKClick();

    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TLabel* LblS1Prompt = nullptr;
    TGroupBox* RadioGroup1 = nullptr;
    TRadioButton* RdoType01 = nullptr;
    TEdit* TxtS1Tag = nullptr;
    TEdit* TxtS1AllocationNumber = nullptr;
    TMemo* MemS1Comment = nullptr;

protected:
    uint16_t CurrentCoilType() override { return kCoilType; }

private:
    static constexpr uint16_t kCoilType = 1271;
    TOperandRow Row() const { return {LblS1Prompt, TxtS1Tag, TxtS1AllocationNumber, MemS1Comment}; }
    // Operand text in transit: Execute loads it, CmdOKClick replaces it once the checks pass, and
    // Execute writes it back after mrOk.
    std::string s1_;
};
