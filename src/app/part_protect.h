#pragma once
// The Part Protect dialog: protects the program from its first rung down to the cursor's rung
// under a numeric ID, or lifts that protection when the same ID is given again. Modal, one use.
#include <string>

#include "platform/ui/form.h"

class CLadder;
class TBitBtn;
class TLabel;
class TMaskEdit;

class TPartProtect : public TForm {
public:
    static constexpr int kMaxIdDigits = 9;

    // ladder: the active window's document, or null; view: the control that shows it, redrawn
    // after a change (may be null).
    TPartProtect(TComponent* owner, CLadder* ladder, TControl* view = nullptr);
    ~TPartProtect() override;
    const char* ClassName() const override { return "TPartProtect"; }

    // Chooses setting or cancelling mode from the ladder's protection.
    void InitializeDialog();
    void CmdOKClick();
    void FormCloseQuery(bool& canClose);

    bool CancellingMode() const { return cancelling_; }

    TLabel* LblID = nullptr;
    TLabel* LblConfirmation = nullptr;
    TMaskEdit* TxtID = nullptr;
    TMaskEdit* TxtConfirmation = nullptr;
    TBitBtn* CmdOK = nullptr;
    TBitBtn* CmdCancel = nullptr;

private:
    void Refuse(int messageId, TMaskEdit* focus);

    CLadder* ladder_;
    TControl* view_;
    bool closeAllowed_ = true;
    bool cancelling_ = false;
};

// True when text is a protect ID: 1 to 9 decimal digits, nothing else.
bool IsValidProtectId(const std::string& text);
