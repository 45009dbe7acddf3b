#pragma once
// The names of the element edit dialogs the registry holds now, in order.
#include <string>
#include <vector>

#include "elements/element_edit_dialog.h"

inline std::vector<std::string> RegisteredElementEditDialogs()
{
    std::vector<std::string> names;
    for (const auto& entry : ElementEditDialogs())
        names.push_back(entry.first);
    return names;
}
