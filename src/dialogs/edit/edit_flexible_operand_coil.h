#pragma once
// The scrolling operand dialog: five rows as a window over a long operand list (data sets, week
// tables, branch lists, protocol commands, formulas), moved by a scroll bar. Leading rows can stay
// on the first operands and trailing rows on the last ones. Its OK checks are the rules of the
// instruction's mnemonic (operand_rules.h) instead of the per-row input check.
#include "dialogs/edit/edit_operand_coil.h"

class TScrollBar;

class TEditFlexibleOperandCoil : public TEdit5OperandCoil {
public:
    TEditFlexibleOperandCoil(TComponent* owner, CLadder* ladder);
    const char* ClassName() const override { return "TEditFlexibleOperandCoil"; }

    void StoreElement(CRungElement* edited, CRungElement* working) override;
    void FillOperandRows(int first, int last) override;
    void SetOperandPrompts() override;
    void StoreOperands() override;
    int GetOperandIndexOfControl(int componentIndex) override;
    void CmdOKClick() override;

    // ---- added framework operations ----
    virtual int GetFirstScrollRow();
    virtual int GetLastScrollRow();
    virtual int GetScrollOffset();
    virtual void TrimOperands(CRungElement* element);
    virtual void SetupScrollBar();

    void OperandScrollBarChange();

    TScrollBar* OperandScrollBar = nullptr;

protected:
    void SetScrollOffset(int offset) { offset_ = offset; }

private:
    // The operand number row k shows now.
    int OperandOfRow(int k);
    int offset_ = 0;
};
