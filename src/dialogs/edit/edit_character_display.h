#pragma once
// The dialog of the character display instruction CDISP: the characters to display as a list of
// communication data items (at most 16 characters), the destination D1, and the latch and data
// signal levels. Modal, one use; the element changes only on OK, its items as a whole.
#include <cstdint>
#include <string>

#include "dialogs/edit/edit_dialog_frame.h"
#include "dialogs/edit/operand_fields.h"

class CCommDataListEditor;
class TBitBtn;
class TButton;
class TEdit;
class TLabel;
class TListBox;
class TMemo;
class TRadioGroup;

class TEditCharacterDisplay : public TEditDialogFrame {
public:
    TEditCharacterDisplay(TComponent* owner, CLadder* ladder);
    ~TEditCharacterDisplay() override;
    const char* ClassName() const override { return "TEditCharacterDisplay"; }

    // 1 when confirmed (element written), 2 when cancelled; the code never changes.
    int Execute(CSymbolTable* symbols, CRungElement* element, uint16_t& coilType);

    void LoadElement(const CRungElement& element);
    void InitializeDialog();
    void LoadControls();
    void StoreElement(CRungElement& element);
    CRungElement* GetElement();

    void CmdInsertClick();
    void CmdEditClick();
    void CmdDeleteClick();
    void CmdOKClick();
    void CmdHelpClick();

    TLabel* Label1 = nullptr;
    TListBox* LstOperand = nullptr;
    TButton* CmdInsert = nullptr;
    TButton* CmdDelete = nullptr;
    TButton* CmdEdit = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TLabel* Label4 = nullptr;
    TLabel* Label5 = nullptr;
    TEdit* TxtD1Tag = nullptr;
    TEdit* TxtD1AllocationNumber = nullptr;
    TMemo* MemD1Comment = nullptr;
    TRadioGroup* RgpLat = nullptr;
    TRadioGroup* RgpDat = nullptr;
    TBitBtn* CmdOK = nullptr;
    TBitBtn* CmdCancel = nullptr;
    TBitBtn* CmdHelp = nullptr;

private:
    CCommDataListEditor ListEditor();
    TOperandRow Row() const;
    TOperandRowContext RowContext();
    // Other CDISP instructions in rungs that are not commented out, the edited one not counted.
    int OtherDisplays() const;

    std::string d1_;
    bool latchHigh_ = false, dataHigh_ = false;
};
