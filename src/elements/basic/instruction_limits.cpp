/*
 * Looks up how often a limited instruction may occur. The dialog query first asks the PLC's
 * features whether such limits apply, then picks the limit by coil type.
 */
#include "elements/basic/instruction_limits.h"

#include "elements/rung_element.h"
#include "plc/plc.h"

namespace {

enum : uint16_t { ctPid = 1260, ctPuls = 1268, ctPwm = 1269, ctRamp = 1270, ctZrn = 1287 };

} // namespace

int GetPidInstructionLimit(CPlc* plc)
{
    // Without a PLC the default-constructed features supply the limit.
    return (plc ? plc->Features() : TPlcFeatures()).pidLimit;
}

bool GetDialogInstructionLimit(const CRungElement& element, CPlc* plc, TInstructionLimit& limit)
{
    if (!plc || !plc->Features().instructionLimitsInDialogs)
        return false;
    // Clears a filter left from an earlier call; the default case below also leaves the limit
    // overwritten.
    limit = TInstructionLimit();
    limit.coilType = element.GetCoilType();
    switch (limit.coilType) {
    case ctPid:
        limit.limit = GetPidInstructionLimit(plc);
        break;
    case ctPuls:
    case ctPwm:
    case ctZrn:
        // one per output
        limit.operandFilter = element.GetOperand(0);
        limit.limit = 1;
        break;
    case ctRamp:
        limit.limit = 1;
        break;
    default:
        return false;
    }
    limit.name = element.GetCoilName() + limit.operandFilter;
    return true;
}
