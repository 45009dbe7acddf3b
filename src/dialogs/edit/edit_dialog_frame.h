#pragma once
// What every instruction dialog shares around its operand rows: the ladder it edits in, the
// working element that the PLC's operand checks see, the close guard that keeps the dialog open
// after a refused OK, and the Help button.
#include <cstdint>
#include <memory>

#include "platform/ui/form.h"

class CLadder;
class CPlc;
class CRungElement;
class CSymbolTable;

class TEditDialogFrame : public TForm {
public:
    TEditDialogFrame(TComponent* owner, CLadder* ladder);
    ~TEditDialogFrame() override;
    const char* ClassName() const override { return "TEditDialogFrame"; }

    void SetLadder(CLadder* ladder) { ladder_ = ladder; }
    CLadder* Ladder() const { return ladder_; }
    CPlc* Plc() const { return plc_; }
    CSymbolTable* Symbols() const { return symbols_; }
    int HelpContextNumber() const;   // the tests' own

    // Closing asks this: the dialog closes exactly when no OK check refused since the last ask.
    void FormCloseQuery(bool& canClose);

protected:
    // Taken when a run starts: the ladder's PLC and the symbol table handed to Execute.
    void Begin(CSymbolTable* symbols);
    void SetHelpContextNumber(int context) { helpContext_ = context; }
    // A refused OK keeps the dialog open for that click only.
    void RefuseClose() { closeAllowed_ = false; }

    // The dialog's own element of the given code, made on first use; when the code changes, an
    // element of the new code takes over the old one's data.
    CRungElement* WorkingElementFor(int coilType);
    CRungElement* WorkingElement() const { return working_.get(); }
    void DropWorkingElement();

    // The family's help at the dialog's context, or a message when the family lacks the instruction.
    void ShowHelp(int coilType);

private:
    CLadder* ladder_;
    CPlc* plc_ = nullptr;
    CSymbolTable* symbols_ = nullptr;
    int helpContext_ = 0;
    bool closeAllowed_ = true;
    std::unique_ptr<CRungElement> working_;
};
