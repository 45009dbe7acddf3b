#pragma once
// The sibling groups of the Kvx instruction dialogs, as one table: which instructions a dialog
// offers on its Type buttons for the coil type it opens with, whether it shows only the siblings
// the PLC accepts, what the buttons answer when none is checked, and the format list the
// format-carrying dialogs show for the group.
#include <cstdint>
#include <vector>

// What GetCoilType answers when no shown button of the group is checked.
enum class TKvxNoChoice : uint8_t {
    Last,       // the group's last instruction
    HandedIn,   // the coil type the dialog was opened with
    Fixed,      // the group's one instruction, whatever the buttons show
};

struct TKvxTypeGroup {
    const char* dialog;              // the dialog's registered name
    int group;                       // its group number (the coil types of the buttons select it)
    std::vector<uint16_t> buttons;   // RdoType01 upward
    TKvxNoChoice noChoice;
    bool asksPlc;                    // a button shows only when the PLC accepts its instruction
    bool alwaysChecked;              // the first button is checked whatever the coil type
    int formatCaptionId;             // caption of the format list; 0 keeps "Data Type:"
    int formatItems;                 // the format list holds "0" up to this count - 1
};

// The group of the dialog that the coil type selects. A dialog of one group serves every coil
// type with it; null when the dialog offers no group for the code.
const TKvxTypeGroup* FindKvxTypeGroup(const char* dialog, uint16_t coilType);
