#pragma once
// Per-program limits of single instructions (PID, PULS, PWM, RAMP, ZRN): the edit dialogs check
// them on OK and the program conversion counts them again, so both take the rule from here.
#include <cstdint>
#include <string>

class CPlc;
class CRungElement;

struct TInstructionLimit {
    uint16_t coilType = 0;
    std::string operandFilter;   // operand 0 must equal it for an element to count; empty: all count
    int limit = 0;
    std::string name;            // the short name and the filter, as the message names them
};

// PID instructions a program may hold: 8 on the Lumivex-20Tr and Lumivex-24, 14 on the other
// Lumivex models, 42 on every other family.
int GetPidInstructionLimit(CPlc* plc);

// The limit that the edit dialog of the element checks on this PLC (only the Lumivex family has
// such dialog rules); false when none applies. The element is the dialog's working element, so
// its operand 0 already holds the chosen output of PULS, PWM and ZRN.
bool GetDialogInstructionLimit(const CRungElement& element, CPlc* plc, TInstructionLimit& limit);
