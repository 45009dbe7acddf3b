#pragma once
// The DISP dialog: the source S1 and the first output Q of the display, the code (BCD or BIN),
// the digits and the active levels of the latch (LAT) and data (DAT) lines. A program holds at
// most eight DISP in its active rungs. Modal, one use.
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

class TNvtEdit07 : public TEditDialogFrame {
public:
    TNvtEdit07(TComponent* owner, CLadder* ladder);
    ~TNvtEdit07() override;
    const char* ClassName() const override { return "TNvtEdit07"; }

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
    TEdit* TxtS1Tag = nullptr;
    TEdit* TxtS1AllocationNumber = nullptr;
    TMemo* MemS1Comment = nullptr;
    TEdit* TxtD1Tag = nullptr;
    TEdit* TxtD1AllocationNumber = nullptr;
    TMemo* MemD1Comment = nullptr;
    TRadioButton* RdoBCD = nullptr;
    TRadioButton* RdoBIN = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    TEdit* TxtNumeric = nullptr;
    TGroupBox* GroupBox2 = nullptr;
    TRadioButton* RdoLatLow = nullptr;
    TRadioButton* RdoLatHigh = nullptr;
    TGroupBox* GroupBox3 = nullptr;
    TRadioButton* RdoDatLow = nullptr;
    TRadioButton* RdoDatHigh = nullptr;
    TBitBtn* CmdOK = nullptr;
    TBitBtn* CmdCancel = nullptr;
    TBitBtn* CmdHelp = nullptr;

private:
    TOperandRow Row(int operand) const;
    TOperandRowContext RowContext(int operand);
    void LoadElement(CRungElement* element);
    void InitializeDialog();
    std::string Levels() const;

    uint16_t coilType_ = 1078;
    std::string sourceText_;
    std::string outputText_;
    bool latHigh_ = false;
    bool datHigh_ = false;
    bool bcd_ = true;
    int digits_ = 4;
};
