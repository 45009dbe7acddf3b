#pragma once
// The Fill dialog of the expansion data value grid: a first register, a quantity and one value
// that the grid writes into that many registers.
#include "platform/ui/form.h"

class TBitBtn;
class TEdit;
class TLabel;

class TExDataFill : public TForm {
public:
    explicit TExDataFill(TComponent* owner);
    const char* ClassName() const override { return "TExDataFill"; }

    // Shows the fields preset from the three numbers; on OK they hold what was typed. The modal
    // result.
    int Execute(int& first, int& quantity, int& value);
    void InitializeDialog(int first, int quantity, int value);
    void CmdOKClick();

    TLabel *LblTop = nullptr, *LblNumber = nullptr, *LblValue = nullptr;
    TEdit *TxtTop = nullptr, *TxtNumber = nullptr, *TxtValue = nullptr;
    TBitBtn* CmdOK = nullptr;
    TBitBtn* CmdCancel = nullptr;

private:
    void Refuse(const std::string& message, TEdit* focus);

    long first_ = 0, quantity_ = 0, value_ = 0;
    bool closeAllowed_ = true;
};
