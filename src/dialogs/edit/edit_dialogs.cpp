#include "dialogs/edit/edit_dialogs.h"

#include "dialogs/edit/edit_coil.h"
#include "elements/element_edit_dialog.h"

namespace {

// The element seam's view of a dialog form. The form is freed as a component (its OnDestroy
// runs), not by a plain delete.
template <class TDialog>
class TFormEditDialog : public IElementEditDialog {
public:
    explicit TFormEditDialog(TForm* owner) : form_(new TDialog(owner, nullptr)) {}
    void SetLadder(CLadder* ladder) override { form_->SetLadder(ladder); }
    int Execute(CSymbolTable* symbols, CRungElement* element, uint16_t& coilType) override
    {
        return form_->Execute(symbols, element, coilType);
    }

private:
    TOwned<TDialog> form_;
};

template <class TDialog>
void Register(const char* name)
{
    RegisterElementEditDialog(name, [](TForm* owner) { return std::make_unique<TFormEditDialog<TDialog>>(owner); });
}

} // namespace

void RegisterEditDialogs()
{
    Register<TEditCoil>("TEditCoil");
}
