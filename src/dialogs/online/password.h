#pragma once
// The program protect dialogs: remove or set the protection of a Norvet-series PLC's user
// program with the password the user chooses. TPassword serves Norvet and Halvic PLCs,
// DzpasswordDlg97 the Lumivex and Dravon ones. Modal, one use; the password is kept nowhere.
#include "foundation/arrays.h"
#include "platform/ui/form.h"

class CPlc;
struct TPlcFeatures;
class TBitBtn;
class TGroupBox;
class TLabel;
class TMaskEdit;
class TRadioButton;

class TPassword : public TForm {
public:
    explicit TPassword(TComponent* owner);
    const char* ClassName() const override { return "TPassword"; }

    void Execute(CPlc* plc);
    virtual void InitControls();
    void CmdOKClick();
    void TxtPasswordChange();
    void CmdHelpClick();
    void FormCloseQuery(bool& canClose);

    TLabel* LblPassword = nullptr;
    TMaskEdit* TxtPassword = nullptr;
    TLabel* LblConfirmPassword = nullptr;
    TMaskEdit* TxtConfirmPassword = nullptr;
    TGroupBox* GrbProtectType = nullptr;
    TRadioButton* RdoUnprotect = nullptr;
    TRadioButton* RdoReprotect = nullptr;
    TRadioButton* RdoReadProtect = nullptr;
    TRadioButton* RdoWriteProtect = nullptr;
    TRadioButton* RdoReadWriteProtect = nullptr;
    TBitBtn* CmdOK = nullptr;
    TBitBtn* CndCancel = nullptr;
    TBitBtn* CmdHelp = nullptr;

protected:
    // The common start of both dialogs: Disable checked, the confirmation hidden, the caption.
    void ResetChoices();
    void SetFieldLengths(int textLength);
    CPlc* plc_ = nullptr;

private:
    void ShowConfirmation(bool show);
    void Refuse(int messageId);
    bool closeAllowed_ = true;
};

class DzpasswordDlg97 : public TPassword {
public:
    explicit DzpasswordDlg97(TComponent* owner) : TPassword(owner) {}
    const char* ClassName() const override { return "DzpasswordDlg97"; }
    void InitControls() override;
};

// The bytes a password is sent as: a text password one byte per character; the others the four
// hexadecimal digits as two bytes, high first. 0 when accepted, else the number of the message
// that refuses it.
int PasswordBytes(const TPlcFeatures& features, const std::string& password, CByteArray& bytes);

// Builds the family's dialog for the PLC, runs it and frees it.
void RunPassword(TComponent* owner, CPlc* plc);
