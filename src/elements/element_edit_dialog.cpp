#include "elements/element_edit_dialog.h"

#include <map>

namespace {

std::map<std::string, TElementEditDialogFactory>& Registry()
{
    static std::map<std::string, TElementEditDialogFactory> registry;
    return registry;
}

TElementEditDialogProbe*& ActiveProbe()
{
    static TElementEditDialogProbe* probe = nullptr;
    return probe;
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

std::vector<std::string> RegisteredElementEditDialogs()
{
    std::vector<std::string> names;
    for (const auto& entry : Registry())
        names.push_back(entry.first);
    return names;
}

std::unique_ptr<IElementEditDialog> MakeElementEditDialog(const std::string& dialogName, TForm* owner)
{
    auto it = Registry().find(dialogName);
    return it == Registry().end() ? nullptr : it->second(owner);
}

TScopedElementEditDialog::TScopedElementEditDialog(const std::string& dialogName, TElementEditDialogFactory factory)
    : name_(dialogName)
{
    auto it = Registry().find(dialogName);
    if (it != Registry().end())
        previous_ = it->second;
    RegisterElementEditDialog(dialogName, std::move(factory));
}

TScopedElementEditDialog::~TScopedElementEditDialog()
{
    RegisterElementEditDialog(name_, std::move(previous_));
}

TElementEditDialogProbe::TElementEditDialogProbe() : previous_(ActiveProbe())
{
    ActiveProbe() = this;
}

TElementEditDialogProbe::~TElementEditDialogProbe()
{
    ActiveProbe() = previous_;
}

bool RunElementEditDialog(const std::string& dialogName, TForm* owner, CSymbolTable* symbols, CLadder* ladder,
                          CRungElement* element, uint16_t& coilType)
{
    if (TElementEditDialogProbe* probe = ActiveProbe()) {
        probe->requested_.push_back(dialogName);
        return false;
    }
    auto it = Registry().find(dialogName);
    if (it == Registry().end())
        return false;
    std::unique_ptr<IElementEditDialog> dialog = it->second(owner);
    if (!dialog)
        return false;
    dialog->SetLadder(ladder);
    return dialog->Execute(symbols, element, coilType) != edCancel;
}
