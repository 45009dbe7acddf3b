/*
 * Keeps a table of dialog factories by name and runs the dialog an element asks for. A request
 * goes first to the active probe, if there is one, and only then to the table. Both are shared by
 * the whole process and have no locking.
 */
#include "elements/element_edit_dialog.h"

#include <map>

namespace {

// Built on first use, so a registration made during another file's static initialisation already
// finds the map.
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

TElementEditDialogFactory RegisterElementEditDialog(const std::string& dialogName, TElementEditDialogFactory factory)
{
    // The old factory is moved out before its entry is erased, so the caller can register it again
    // later.
    TElementEditDialogFactory previous;
    auto it = Registry().find(dialogName);
    if (it != Registry().end()) {
        previous = std::move(it->second);
        Registry().erase(it);
    }
    if (factory)
        Registry()[dialogName] = std::move(factory);
    return previous;
}

const std::map<std::string, TElementEditDialogFactory>& ElementEditDialogs()
{
    return Registry();
}

bool IsElementEditDialogRegistered(const std::string& dialogName)
{
    return ElementEditDialogs().count(dialogName) != 0;
}

std::unique_ptr<IElementEditDialog> MakeElementEditDialog(const std::string& dialogName, TForm* owner)
{
    auto it = ElementEditDialogs().find(dialogName);
    return it == ElementEditDialogs().end() ? nullptr : it->second(owner);
}

// Probes nest: the newest gets the requests, and its destructor reinstates the one before, so they
// must be destroyed in reverse order of creation.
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
        // Recorded before the lookup, so names without a registered dialog are recorded too.
        probe->requested_.push_back(dialogName);
        return false;
    }
    auto it = ElementEditDialogs().find(dialogName);
    if (it == ElementEditDialogs().end())
        return false;
    std::unique_ptr<IElementEditDialog> dialog = it->second(owner);
    if (!dialog)
        return false;
    dialog->SetLadder(ladder);
    return dialog->Execute(symbols, element, coilType) != edCancel;
}
