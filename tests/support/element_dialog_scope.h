#pragma once
// Puts a factory in place of the one registered under the name (an empty factory removes it) for
// the scope's life, then puts back what was there before, so a stand-in never unregisters the
// real dialog whatever order the tests run in.
#include <string>

#include "elements/element_edit_dialog.h"

class TScopedElementEditDialog {
public:
    TScopedElementEditDialog(const std::string& dialogName, TElementEditDialogFactory factory)
        : name_(dialogName), previous_(RegisterElementEditDialog(dialogName, std::move(factory)))
    {
    }
    ~TScopedElementEditDialog() { RegisterElementEditDialog(name_, std::move(previous_)); }
    TScopedElementEditDialog(const TScopedElementEditDialog&) = delete;
    TScopedElementEditDialog& operator=(const TScopedElementEditDialog&) = delete;

private:
    std::string name_;
    TElementEditDialogFactory previous_;
};
