#pragma once
// The communication macro dialog: port, direction and start mode, five operand rows (own data
// register, object data register, run input, completion output, status data register) and the
// repeat count of the own data register. The element expands itself from these into its
// transmit and receive rung.
#include <vector>

#include "dialogs/edit/single_instruction_dialog.h"

class TRadioGroup;

class TComMacro : public TSingleInstructionDialog {
public:
    TComMacro(TComponent* owner, CLadder* ladder);
    const char* ClassName() const override { return "TComMacro"; }

    int Execute(CSymbolTable* symbols, CRungElement* element, uint16_t& coilType);
    uint16_t GetCoilType() const { return kCoilType; }
    CRungElement* GetElement() { return CurrentElement(); }
    void StoreControls();
    void InitializeDialog();
    void TxtMyDRRepExit();
    void CmdOKClick();

    TRadioGroup* RgpPort = nullptr;
    TRadioGroup* RgpType = nullptr;
    TRadioGroup* RgpMovement = nullptr;
    TEdit* TxtMyDRTag = nullptr;
    TEdit* TxtMyDRAllocation = nullptr;
    TMemo* MemMyDRComment = nullptr;
    TEdit* TxtMyDRRep = nullptr;
    TEdit* TxtOtherDRTag = nullptr;
    TEdit* TxtOtherDRAllocation = nullptr;
    TMemo* MemOtherDRComment = nullptr;
    TEdit* TxtRunInputTag = nullptr;
    TEdit* TxtRunInputAllocation = nullptr;
    TMemo* MemRunInputComment = nullptr;
    TEdit* TxtCompOutputTag = nullptr;
    TEdit* TxtCompOutputAllocation = nullptr;
    TMemo* MemCompOutputComment = nullptr;
    TEdit* TxtStatusDRTag = nullptr;
    TEdit* TxtStatusDRAllocation = nullptr;
    TMemo* MemStatusDRComment = nullptr;

protected:
    uint16_t CurrentCoilType() override { return kCoilType; }

private:
    static constexpr uint16_t kCoilType = 1261;
    struct TMacroRow {
        TOperandRow row;
        int operandNumber;
    };
    // The five rows in the order OK checks them.
    std::vector<TMacroRow> Rows() const;
    TOperandRow MyDR() const { return {nullptr, TxtMyDRTag, TxtMyDRAllocation, MemMyDRComment}; }
    std::string ChosenPort() const;
    bool FamilyAcceptsRepeat();

    std::string port_;
    int readWrite_ = 0;
    int startingType_ = 0;
};
