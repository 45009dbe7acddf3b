#pragma once
// Reads what the Lumivex function-area settings keep to themselves until OK writes them: the
// flags of a group and the password, as the sub-dialogs left them.
#include <string>

#include "dialogs/config/tesrin_function_area_dialog.h"

class TTesrinFunctionAreaSettingsProbe {
public:
    static unsigned char GroupFlags(const TTesrinFunctionAreaSettings& d, int group)
    {
        return d.groupFlags_[std::size_t(group)];
    }
    static const std::string& PasswordText(const TTesrinFunctionAreaSettings& d) { return d.password_; }
};
