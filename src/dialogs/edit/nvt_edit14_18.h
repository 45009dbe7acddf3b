#pragma once
// The small dialogs that make and change one communication data item of a TXD, RXD, MACRO or
// CDISP list: the kind of a new item (TNvtEdit14), a variable (TNvtEdit15), a BCC (TNvtEdit16),
// a character or hexadecimal constant (TNvtEdit17) and a skip (TNvtEdit18). The list editor
// makes each for one item, runs it and frees it. Each Execute answers the modal result, 1 for OK
// and 2 for Cancel, and rewrites the item text only on 1.
#include <string>

#include "dialogs/edit/edit_dialog_frame.h"
#include "dialogs/edit/operand_fields.h"

class TBitBtn;
class TEdit;
class TGroupBox;
class TLabel;
class TMemo;
class TRadioButton;
class TRadioGroup;

class TNvtEdit14 : public TEditDialogFrame {
public:
    explicit TNvtEdit14(TComponent* owner, CLadder* ladder = nullptr);
    const char* ClassName() const override { return "TNvtEdit14"; }

    void SetKind(int kind) { kind_ = kind; }
    int Kind() const { return kind_; }
    void SetInstructionCode(int coilType) { coilType_ = coilType; }
    void SetBccAllowed(bool allowed) { bccAllowed_ = allowed; }
    // The buttons the instruction offers, "Constant (Character)" selected.
    void SetupKindButtons();
    int GetSelectedKind() const;
    void CmdOKClick();

    TRadioGroup* RadioGroup1 = nullptr;
    TRadioButton* RdoConstantCharacter = nullptr;
    TRadioButton* RdoConstantHex = nullptr;
    TRadioButton* RdoVariableDR = nullptr;
    TRadioButton* RdoBcc = nullptr;
    TRadioButton* RdoSkip = nullptr;
    TBitBtn* CmdOK = nullptr;
    TBitBtn* CmdCancel = nullptr;
    TBitBtn* CmdHelp = nullptr;

private:
    int kind_ = -1;
    int coilType_ = 0;
    bool bccAllowed_ = true;
};

class TNvtEdit15 : public TEditDialogFrame {
public:
    explicit TNvtEdit15(TComponent* owner, CLadder* ladder = nullptr);
    const char* ClassName() const override { return "TNvtEdit15"; }

    // The ladder must be set before: the register is checked by its PLC.
    int Execute(std::string& text, int coilType, CSymbolTable* symbols);
    int GetCoilType() const { return coilType_; }
    void LoadControls();
    void CmdOKClick();
    void TxtRepExit();

    TLabel* LblDrNo = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TEdit* TxtD1Tag = nullptr;
    TEdit* TxtD1AllocationNumber = nullptr;
    TMemo* MemD1Comment = nullptr;
    TLabel* LblDigits = nullptr;
    TEdit* TxtDigits = nullptr;
    TLabel* LblRep = nullptr;
    TEdit* TxtRep = nullptr;
    TRadioGroup* RadioGroup1 = nullptr;
    TRadioButton* RdoBinToAsc = nullptr;
    TRadioButton* RdoBcdToAsc = nullptr;
    TRadioButton* RdoNone = nullptr;
    TBitBtn* CmdOK = nullptr;
    TBitBtn* CmdCancel = nullptr;
    TBitBtn* CmdHelp = nullptr;

private:
    TOperandRow Row() const;
    TOperandRowContext RowContext();
    int MaxRepeat() const;
    // The REP text as a whole number within 1 to the maximum; false after telling the user.
    bool CheckRepeat(int& repeat);

    int coilType_ = 0;
    std::string tagName_, allocationNumber_, comment_;
    char conversion_ = 'A';
    std::string digits_, repeat_;
};

class TNvtEdit16 : public TEditDialogFrame {
public:
    explicit TNvtEdit16(TComponent* owner, CLadder* ladder = nullptr);
    const char* ClassName() const override { return "TNvtEdit16"; }

    int Execute(std::string& text);
    void LoadControls();
    void CmdOKClick();

    TLabel* LblStartPoint = nullptr;
    TEdit* TxtStartPoint = nullptr;
    TGroupBox* GrpConversionType = nullptr;
    TRadioButton* RdoBinToAsc = nullptr;
    TRadioButton* RdoNone = nullptr;
    TGroupBox* GrpCalculationType = nullptr;
    TRadioButton* RdoXor = nullptr;
    TRadioButton* RdoAdd = nullptr;
    TGroupBox* GrpDigits = nullptr;
    TRadioButton* RdoOneDigit = nullptr;
    TRadioButton* RdoTwoDigits = nullptr;
    TBitBtn* CmdOK = nullptr;
    TBitBtn* CmdCancel = nullptr;
    TBitBtn* CmdHelp = nullptr;

private:
    std::string start_ = "01";
    bool add_ = false, convert_ = true, twoDigits_ = false;
};

class TNvtEdit17 : public TEditDialogFrame {
public:
    explicit TNvtEdit17(TComponent* owner, CLadder* ladder = nullptr);
    const char* ClassName() const override { return "TNvtEdit17"; }

    // kind 1 character, 2 hexadecimal. An empty constant confirmed answers 2 (nothing to insert).
    int Execute(std::string& text, int kind);
    void CmdOKClick();

    TLabel* TxtChar = nullptr;
    TEdit* TxtConstantData = nullptr;
    TBitBtn* CmdOK = nullptr;
    TBitBtn* CmdCancel = nullptr;
    TBitBtn* CmdHelp = nullptr;

private:
    bool Refuse(const std::string& message);

    int kind_ = 1;
    std::string constant_;
};

class TNvtEdit18 : public TEditDialogFrame {
public:
    explicit TNvtEdit18(TComponent* owner, CLadder* ladder = nullptr);
    const char* ClassName() const override { return "TNvtEdit18"; }

    int Execute(std::string& text);
    void CmdOKClick();

    TLabel* Label1 = nullptr;
    TEdit* TxtSkipData = nullptr;
    TBitBtn* CmdOK = nullptr;
    TBitBtn* CmdCancel = nullptr;
    TBitBtn* CmdHelp = nullptr;

private:
    std::string count_ = "01";
};
