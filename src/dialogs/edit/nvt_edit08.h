#pragma once
// The DGRD dialog: the first input I of the digital switches, the first strobe output Q and the
// destination D1, with the code (BCD or BIN) and the digits. A program holds at most sixteen DGRD
// in its active rungs. Modal, one use.
#include <cstdint>
#include <string>

#include "dialogs/edit/edit_dialog_frame.h"
#include "dialogs/edit/operand_fields.h"

class TBitBtn;
class TEdit;
class TGroupBox;
class TLabel;
class TMemo;
class TRadioButton;

class TNvtEdit08 : public TEditDialogFrame {
public:
    TNvtEdit08(TComponent* owner, CLadder* ladder);
    ~TNvtEdit08() override;
    const char* ClassName() const override { return "TNvtEdit08"; }

    // 1 when confirmed (the four operands written), 2 when cancelled; the code is never changed.
    int Execute(CSymbolTable* symbols, CRungElement* element, uint16_t& coilType);

    uint16_t GetCoilType() const { return coilType_; }
    CRungElement* GetElement();
    void StoreControls();
    void UpdateCaption();
    void CmdOKClick();
    void CmdHelpClick();

    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label4 = nullptr;
    TLabel* Label3 = nullptr;
    TLabel* Label6 = nullptr;
    TLabel* Label5 = nullptr;
    TEdit* TxtS1Tag = nullptr;
    TEdit* TxtS1AllocationNumber = nullptr;
    TMemo* MemS1Comment = nullptr;
    TEdit* TxtQTag = nullptr;
    TEdit* TxtQAllocationNumber = nullptr;
    TMemo* MemQComment = nullptr;
    TEdit* TxtD1Tag = nullptr;
    TEdit* TxtD1AllocationNumber = nullptr;
    TMemo* MemD1Comment = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    TRadioButton* RdoBCD = nullptr;
    TRadioButton* RdoBin = nullptr;
    TEdit* TxtDigits = nullptr;
    TBitBtn* CmdOK = nullptr;
    TBitBtn* CmdCancel = nullptr;
    TBitBtn* CmdHelp = nullptr;

private:
    // Operand 1 the inputs I, 2 the strobe outputs Q, 3 the destination D1.
    TOperandRow Row(int operand) const;
    TOperandRowContext RowContext(int operand);
    void LoadElement(CRungElement* element);
    void InitializeDialog();
    bool RangeCheck(TEdit* allocation, const std::string& count, int unit);

    uint16_t coilType_ = 1079;
    std::string texts_[4];   // operands 1 to 3 as loaded, then as OK took them
    bool bcd_ = true;
    int digits_ = 4;         // the digits OK took last
};
