#pragma once
// The instruction insert commands of the ladder window (one per coil type) and the instruction
// part of each family's right-click popup. A popup's part is a list of nodes in menu order: a node
// with a caption opens a submenu holding the deeper nodes after it; a node with a coil type is an
// item of that insert command.
#include <span>

struct TInsertCommand {
    int coilType;
    const char* name;      // the action's name
    const char* caption;
};

struct TPopupNode {
    int depth;             // 0: directly under the popup's instruction part
    const char* caption;   // a submenu's caption; null for an insert item
    int coilType;          // the insert item's coil type; 0 for a submenu
    const char* name;      // the name of an item the PLC classes adjust, else null
};

// A popup's instruction part: its sections (submenus shared between popups) in menu order.
struct TFamilyPopup {
    const char* popup;     // the popup's name, which also heads its items' names
    std::span<const TPopupNode> sections[4];
};

inline constexpr int kFamilyPopupCount = 9;
extern const std::span<const TInsertCommand> kInsertCommands;
extern const TFamilyPopup kFamilyPopups[kFamilyPopupCount];
