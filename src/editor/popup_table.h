#pragma once
// The instruction insert commands of the ladder window (one per coil type) and the line submenu
// that opens the instruction part of every family's popup; the families' own submenus are their
// records' (plc/plc_family.h).
#include <span>

#include "plc/plc_family.h"

struct TInsertCommand {
    int coilType;
    const char* name;      // the action's name
    const char* caption;
};

extern const std::span<const TInsertCommand> kInsertCommands;
extern const std::span<const TPopupNode> kLinePopupSection;
