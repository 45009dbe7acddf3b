#pragma once
// The generic operand dialogs. TEdit1OperandCoil edits an element through a working copy and
// shows one operand row (prompt, tag name, allocation number, comment), the Type buttons that
// switch between sibling instructions and the data-type list. TEdit2OperandCoil to
// TEdit8OperandCoil each add a row; TEditFlexibleOperandCoil (edit_flexible_operand_coil.h) turns
// five rows into a window over a long operand list. The per-instruction dialogs derive from the
// level of their operand count and override the framework operations below.
//
// The framework operations are virtual in this order; a level's OK handler replaces the one of
// the level below (it never runs it).
#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/edit/edit_dialog_frame.h"
#include "dialogs/edit/operand_fields.h"

class TBitBtn;
class TComboBox;
class TCustomEdit;
class TEdit;
class TGroupBox;
class TLabel;
class TMemo;
class TRadioButton;

class TEdit1OperandCoil : public TEditDialogFrame {
public:
    TEdit1OperandCoil(TComponent* owner, CLadder* ladder);
    ~TEdit1OperandCoil() override;
    const char* ClassName() const override { return "TEdit1OperandCoil"; }

    // ---- framework operations ----
    virtual void LoadElement(CRungElement* edited);
    virtual void StoreElement(CRungElement* edited, CRungElement* working);
    virtual uint16_t GetCoilType();
    // 1 confirmed (element written, coilType the code chosen), 2 cancelled (both untouched).
    virtual int Execute(CSymbolTable* symbols, CRungElement* element, uint16_t& coilType);
    virtual void InitializeDialog();
    virtual bool IsOperatorSymbol(const std::string& text);
    virtual bool ValidateOperands();
    virtual void SetupTypeButtons();
    virtual void FillOperandRows(int first, int last);
    virtual void ChangeCoilType();
    virtual void UpdateCaption();
    virtual void SetOperandPrompts();
    virtual void SaveOperandRows();
    virtual void StoreCoilType();
    virtual void StoreDataType();
    virtual void StoreOperands();
    virtual void StoreControls();
    virtual void UpdateSymbolTable();
    virtual int GetOperandRowCount();
    virtual int GetOperandIndexOfControl(int componentIndex);
    virtual CRungElement* GetElement();
    virtual CRungElement* GetElementForCoilType(uint16_t coilType);
    virtual void FillDataTypeCombo();
    virtual int GetSelectedDataType();
    virtual void UpdateAllocationField(TCustomEdit* tag, TCustomEdit* allocation, TMemo* comment);
    virtual void UpdateCommentField(TCustomEdit* tag, TCustomEdit* allocation, TMemo* comment);

    // ---- event handlers ----
    virtual void CmdOKClick();
    void CmdHelpClick();

    uint16_t StoredCoilType() const { return coilType_; }
    int ResultCoilType() const { return resultCoilType_; }

    // Row k (1-based) of this level.
    const TOperandRow& Row(int k) const { return rows_.at(std::size_t(k - 1)); }
    int RowsMade() const { return int(rows_.size()); }

    TGroupBox* GroupBox1 = nullptr;
    TRadioButton* RdoType01 = nullptr;
    TRadioButton* RdoType02 = nullptr;
    TRadioButton* RdoType03 = nullptr;
    TRadioButton* RdoType04 = nullptr;
    TRadioButton* RdoType05 = nullptr;
    TRadioButton* RdoType06 = nullptr;   // from level 2
    TRadioButton* RdoType07 = nullptr;   // from level 3
    TGroupBox* GrpDataType = nullptr;
    TComboBox* CboDataTypeComboBox = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label4 = nullptr;
    TBitBtn* CmdOK = nullptr;
    TBitBtn* CmdCancel = nullptr;
    TBitBtn* CmdHelp = nullptr;

protected:
    // Adds row k (prompt, tag, allocation number, comment) as a column right of the last one.
    void AddOperandRow(int k);
    // Adds Type button n (6 or 7) to the frame.
    TRadioButton* AddTypeButton(int n);
    // The row whose tag field is at that component index (1-based), or -1.
    int RowOfTagField(int componentIndex) const;
    // Runs both field handlers on row k in validating mode.
    bool ValidateRow(int k);
    // Shows an error box owned by the dialog with the caption "Error".
    void ShowErrorBox(const std::string& text);
    // The Lumivex range checks of the coil type on the rows' allocation numbers, then its limit
    // of instructions per program; false (message shown, focus set) at the first failure.
    bool CheckLumivexRules(uint16_t coilType);

private:
    uint16_t coilType_ = 0;
    int resultCoilType_ = 0;
    std::vector<TOperandRow> rows_;
};

// Levels two to eight: one more operand row each, and their own OK handler with the checks the
// Lumivex family needs for the instructions of that operand count.
class TEdit2OperandCoil : public TEdit1OperandCoil {
public:
    TEdit2OperandCoil(TComponent* owner, CLadder* ladder);
    const char* ClassName() const override { return "TEdit2OperandCoil"; }
    int GetOperandRowCount() override { return 2; }
    void CmdOKClick() override;

protected:
    // The OK handler of the levels: rows checked, InputCheck on each, the level's Lumivex checks.
    void LevelOkClick(int level);
};

class TEdit3OperandCoil : public TEdit2OperandCoil {
public:
    TEdit3OperandCoil(TComponent* owner, CLadder* ladder);
    const char* ClassName() const override { return "TEdit3OperandCoil"; }
    int GetOperandRowCount() override { return 3; }
    void CmdOKClick() override { LevelOkClick(3); }
};

class TEdit4OperandCoil : public TEdit3OperandCoil {
public:
    TEdit4OperandCoil(TComponent* owner, CLadder* ladder);
    const char* ClassName() const override { return "TEdit4OperandCoil"; }
    int GetOperandRowCount() override { return 4; }
    void CmdOKClick() override { LevelOkClick(4); }
};

class TEdit5OperandCoil : public TEdit4OperandCoil {
public:
    TEdit5OperandCoil(TComponent* owner, CLadder* ladder);
    const char* ClassName() const override { return "TEdit5OperandCoil"; }
    int GetOperandRowCount() override { return 5; }
    void CmdOKClick() override { LevelOkClick(5); }
};

class TEdit6OperandCoil : public TEdit5OperandCoil {
public:
    TEdit6OperandCoil(TComponent* owner, CLadder* ladder);
    const char* ClassName() const override { return "TEdit6OperandCoil"; }
    int GetOperandRowCount() override { return 6; }
    void CmdOKClick() override { LevelOkClick(6); }
};

class TEdit7OperandCoil : public TEdit6OperandCoil {
public:
    TEdit7OperandCoil(TComponent* owner, CLadder* ladder);
    const char* ClassName() const override { return "TEdit7OperandCoil"; }
    int GetOperandRowCount() override { return 7; }
    void CmdOKClick() override { LevelOkClick(7); }
};

class TEdit8OperandCoil : public TEdit7OperandCoil {
public:
    TEdit8OperandCoil(TComponent* owner, CLadder* ladder);
    const char* ClassName() const override { return "TEdit8OperandCoil"; }
    int GetOperandRowCount() override { return 8; }
    void CmdOKClick() override { LevelOkClick(8); }
};
