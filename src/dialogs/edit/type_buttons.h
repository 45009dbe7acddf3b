#pragma once
// The Type buttons of the timer dialog and of the newer instructions' dialogs, as one table: which
// button carries which instruction, on which PLCs it shows, how the checked button answers the
// coil type; and the lists that some of these dialogs show in place of the data types (the mode
// of SUM and WKCMP, the special-date mode of WKTIM, the output of ZRN).
#include <cstdint>
#include <string>

class TEdit1OperandCoil;

// The timer dialog's group of the coil type ("timers", "counters", "shift registers",
// "comparisons"); null for a code of none.
const char* TimerButtonList(uint16_t coilType);

// The long names of the instructions do not fit the generic form's Type column: widens it (and
// the data-type list under it) by `extra` pixels (112: room for "User External Clock Interrupt Jump")
// and moves the rows and buttons right. Once, at construction.
void WidenTypeColumn(TEdit1OperandCoil& dialog, int extra = 112);

// Labels, checks and shows the buttons of the list (a dialog's registered name or a timer group)
// for the PLC of the dialog; the other buttons stay hidden.
void SetupTypeButtonList(TEdit1OperandCoil& dialog, const char* list);
// The coil type the checked buttons of the list choose.
uint16_t CoilTypeOfTypeButtons(TEdit1OperandCoil& dialog, const char* list);

// Mode lists shown in the "Data Type:" list of a dialog and kept in operand 0 of the element.
bool HasModeList(const char* list);
// Fills the list from the table, selects the entry of operand 0 and shows the group.
void FillModeList(TEdit1OperandCoil& dialog, const char* list);
// Writes the selected entry (its text, or its index as decimal text) into operand 0.
void StoreModeList(TEdit1OperandCoil& dialog, const char* list);
