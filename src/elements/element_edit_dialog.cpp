#include "elements/element_edit_dialog.h"

#include <map>

namespace {

std::map<std::string, TElementEditDialogFactory>& Registry()
{
    static std::map<std::string, TElementEditDialogFactory> registry;
    return registry;
}

} // namespace

void RegisterElementEditDialog(const std::string& dialogName, TElementEditDialogFactory factory)
{
    if (factory)
        Registry()[dialogName] = std::move(factory);
    else
        Registry().erase(dialogName);
}

bool IsElementEditDialogRegistered(const std::string& dialogName)
{
    return Registry().count(dialogName) != 0;
}

bool RunElementEditDialog(const std::string& dialogName, TForm* owner, CSymbolTable* symbols, CLadder* ladder,
                          CRungElement* element, uint16_t& coilType)
{
    auto it = Registry().find(dialogName);
    if (it == Registry().end())
        return false;
    std::unique_ptr<IElementEditDialog> dialog = it->second(owner);
    if (!dialog)
        return false;
    dialog->SetLadder(ladder);
    return dialog->Execute(symbols, element, coilType) != edCancel;
}
