#pragma once
// The String dialog of the expansion data value grid: a text that the grid packs into registers,
// two characters a register.
#include <string>

#include "platform/ui/form.h"

class TBitBtn;
class TEdit;
class TLabel;

class TExDataString : public TForm {
public:
    explicit TExDataString(TComponent* owner);
    const char* ClassName() const override { return "TExDataString"; }

    // The modal result; on OK the text typed (never empty).
    int Execute(std::string& text);
    void CmdOKClick();

    TLabel* LblString = nullptr;
    TEdit* TxtString = nullptr;
    TBitBtn* CmdOK = nullptr;
    TBitBtn* CmdCancel = nullptr;

private:
    bool closeAllowed_ = true;
};
