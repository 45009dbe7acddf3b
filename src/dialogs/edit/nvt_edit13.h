#pragma once
// The dialog of the transmit and receive instructions TXD and RXD and of MACRO: the list of what
// is sent or expected (communication data items), the D1 and D2 operand rows and the port. The
// type buttons turn a TXD into an RXD and back; MACRO computes D2 from D1 and the data length.
// Modal, one use; the element changes only on OK, and then its items as a whole.
#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/edit/edit_dialog_frame.h"
#include "dialogs/edit/operand_fields.h"

class CCommDataListEditor;
class TBitBtn;
class TButton;
class TEdit;
class TGroupBox;
class TLabel;
class TListBox;
class TMemo;
class TRadioButton;

class TNvtEdit13 : public TEditDialogFrame {
public:
    TNvtEdit13(TComponent* owner, CLadder* ladder);
    ~TNvtEdit13() override;
    const char* ClassName() const override { return "TNvtEdit13"; }

    // 1 when confirmed (element written, coilType the chosen code), 2 when cancelled.
    int Execute(CSymbolTable* symbols, CRungElement* element, uint16_t& coilType);

    // 1050 for MACRO; else 1090 while "TXD" is selected, 1091 otherwise.
    uint16_t GetCoilType() const;
    CRungElement* GetElement();
    void StoreControls();
    void UpdateCaption();
    void InitializeDialog();
    void SetMacroD2();

    void BtnInsertClick();
    void BtnEditClick();
    void BtnDeleteClick();
    void CmdOKClick();
    void CmdHelpClick();

    TLabel* LblS1 = nullptr;
    TListBox* LstOperand = nullptr;
    TButton* BtnInsert = nullptr;
    TButton* BtnDelete = nullptr;
    TButton* BtnEdit = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label4 = nullptr;
    TLabel* LblD1 = nullptr;
    TEdit* TxtD1Tag = nullptr;
    TEdit* TxtD1AllocationNumber = nullptr;
    TMemo* MemD1Comment = nullptr;
    TLabel* LblD2 = nullptr;
    TEdit* TxtD2Tag = nullptr;
    TEdit* TxtD2AllocationNumber = nullptr;
    TMemo* MemD2Comment = nullptr;
    TGroupBox* GrpType = nullptr;
    TRadioButton* RdoTxd = nullptr;
    TRadioButton* RdoRxd = nullptr;
    TGroupBox* GrpPort = nullptr;
    TRadioButton* RdoPort1 = nullptr;
    TRadioButton* RdoPort2 = nullptr;
    TBitBtn* CmdOK = nullptr;
    TBitBtn* CmdCancel = nullptr;
    TBitBtn* CmdHelp = nullptr;

private:
    bool IsMacro() const;
    CCommDataListEditor ListEditor();
    TOperandRow Row(int operand) const;
    TOperandRowContext RowContext(int operand);
    void BindRow(int operand);
    bool Refuse();
    bool PortTwoOffered() const;
    // Another TXD or RXD whose D2 is the same register as this one's or next to it.
    bool D2UsedElsewhere() const;
    void KeepRow(TEdit* tag, TEdit* allocationNumber, TMemo* comment, std::string& text);

    uint16_t openedAs_ = 0;
    std::string port_, s1_, d1_, d2_;
    std::vector<std::string> store_;
};
