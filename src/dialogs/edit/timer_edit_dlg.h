#pragma once
// The dialog of the timers, counters, shift registers and comparison contacts: the instruction's
// number and its preset (or compared value) in two rows, and Type buttons for the instructions of
// its group that the PLC model has. Unlike the other operand dialogs, its rows edit operands 0
// and 1.
#include "dialogs/edit/edit_operand_coil.h"

class TTimerEditDlg : public TEdit2OperandCoil {
public:
    TTimerEditDlg(TComponent* owner, CLadder* ladder);
    const char* ClassName() const override { return "TTimerEditDlg"; }

    uint16_t GetCoilType() override;
    // A code outside the four groups answers 2 (cancelled) without showing anything.
    int Execute(CSymbolTable* symbols, CRungElement* element, uint16_t& coilType) override;
    void SetupTypeButtons() override;
    void FillOperandRows(int first, int last) override;
    void StoreOperands() override;
    int GetOperandIndexOfControl(int componentIndex) override;
    // The two columns are headed by what they hold (the group's number and its preset or value).
    void SetOperandPrompts() override;
    // The number's field has the focus when the dialog opens.
    void InitializeDialog() override;

private:
    const char* group_ = nullptr;
};
