#pragma once
// Registers every instruction dialog of this folder under the name its elements ask for. Called
// once at start-up and by the test programs; calling it again changes nothing.
#include <memory>

#include "elements/element_edit_dialog.h"
#include "platform/ui/component.h"

void RegisterEditDialogs();

// The element seam's view of a dialog form made with (owner, ladder) that has SetLadder and
// Execute. The form is freed as a component (its OnDestroy runs), never by a plain delete.
template <class TDialog>
class TFormEditDialog : public IElementEditDialog {
public:
    explicit TFormEditDialog(TForm* owner) : form_(MakeOwned<TDialog>(owner, nullptr)) {}
    void SetLadder(CLadder* ladder) override { form_->SetLadder(ladder); }
    int Execute(CSymbolTable* symbols, CRungElement* element, uint16_t& coilType) override
    {
        return form_->Execute(symbols, element, coilType);
    }

private:
    TOwned<TDialog> form_;
};

template <class TDialog>
TElementEditDialogFactory FormEditDialogFactory()
{
    return [](TForm* owner) { return std::make_unique<TFormEditDialog<TDialog>>(owner); };
}
