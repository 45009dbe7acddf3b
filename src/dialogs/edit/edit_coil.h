#pragma once
// The "Edit Coil" dialog: one operand row for the contacts, coils, clock and calendar reads,
// analog reads and labels, and type buttons that turn the instruction into another of its group
// (A into B, OUT into SET, a clock read into a calendar write). Modal, one use.
#include <cstdint>
#include <string>

#include "dialogs/edit/edit_dialog_frame.h"
#include "dialogs/edit/operand_fields.h"

class TBitBtn;
class TEdit;
class TLabel;
class TMemo;
class TRadioButton;
class TRadioGroup;

class TEditCoil : public TEditDialogFrame {
public:
    TEditCoil(TComponent* owner, CLadder* ladder);
    ~TEditCoil() override;
    const char* ClassName() const override { return "TEditCoil"; }

    // 1 when confirmed (operand stored, coilType the chosen code), 2 when cancelled.
    int Execute(CSymbolTable* symbols, CRungElement* element, uint16_t& coilType);

    // The code the buttons choose now (the element's own when none is chosen).
    uint16_t GetCoilType() const;
    CRungElement* GetElement();
    void StoreControls();
    void SetupTypeButtons();
    void UpdateCaption();
    int Group() const { return group_; }

    void CmdOKClick();
    void CmdHelpClick();

    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TEdit* TxtCoilTag = nullptr;
    TEdit* TxtCoilAllocationNumber = nullptr;
    TMemo* MemCoilComment = nullptr;
    TRadioGroup* RadioGroup1 = nullptr;
    TRadioButton* RdoType01 = nullptr;
    TRadioButton* RdoType02 = nullptr;
    TRadioButton* RdoType03 = nullptr;
    TRadioButton* RdoType04 = nullptr;
    TRadioButton* RdoType05 = nullptr;
    TBitBtn* CmdOK = nullptr;
    TBitBtn* CmdCancel = nullptr;
    TBitBtn* CmdHelp = nullptr;

private:
    TRadioButton* Button(int column) const;
    TOperandRow Row() const;
    TOperandRowContext RowContext();
    void WarnOfDuplicateCoil();

    int group_ = 0;
    uint16_t ownCoilType_ = 0;
    std::string operandText_;
};
