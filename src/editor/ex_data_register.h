#pragma once
// The Expansion Data Register Settings dialog: the two preset ranges of a program's expansion data
// registers (first register, quantity, initializing and backup relays). It works on a copy of the
// program's record and hands it over only on OK; with both ranges unchecked the record goes.
#include <memory>

#include "platform/ui/form.h"

class CExData;
class CLadder;
class TBitBtn;
class TButton;
class TCheckBox;
class TEdit;
class TGroupBox;
class TLabel;

class TExDataRegister : public TForm {
public:
    explicit TExDataRegister(TComponent* owner);
    ~TExDataRegister() override;
    const char* ClassName() const override { return "TExDataRegister"; }

    // Runs the dialog on the ladder's record (none: a new one).
    void Execute(CLadder* ladder);
    void CmdOKClick();

    struct TRangeControls {
        TGroupBox* group = nullptr;
        TCheckBox* area = nullptr;
        TLabel *lblDR = nullptr, *lblPoints = nullptr, *lblInit = nullptr, *lblBackup = nullptr;
        TEdit *dr = nullptr, *points = nullptr, *initRelay = nullptr, *backupRelay = nullptr;
        TCheckBox *chkInit = nullptr, *chkBackup = nullptr;
        TButton* edit = nullptr;
    };
    TRangeControls Range1, Range2;
    TBitBtn* CmdOK = nullptr;
    TBitBtn* CmdCancel = nullptr;

private:
    TRangeControls& RangeOf(int i) { return i == 0 ? Range1 : Range2; }
    void BuildRange(int i, int top);
    void ApplyEnabling(int i);
    void Refuse(int messageId, TEdit* focus);
    // Reads the range's first register and quantity into the copy and checks them; false after
    // saying why.
    bool ReadAndCheckRange(int i);
    void CmdEditClick(int i);

    CLadder* ladder_ = nullptr;
    std::unique_ptr<CExData> copy_;
    bool closeAllowed_ = true;
};
