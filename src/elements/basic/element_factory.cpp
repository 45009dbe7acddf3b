/*
 * Fills the element registry with the function that creates each element class, keyed by coil
 * type. A constant table covers the classes listed here, and two further registration functions
 * are called after it for the advanced and newer instructions. Everything runs inside the
 * initializer of one static variable, so it happens on the first call and later calls just return
 * the stored result. It has to run before elements are created by coil type through the registry.
 */
#include "elements/basic/element_factory.h"

#include "elements/basic/advanced_basic_factory.h"
#include "elements/basic/newer_factory.h"

#include <memory>

#include "elements/basic/box_instructions.h"
#include "elements/basic/calendar_label.h"
#include "elements/basic/contacts_coils.h"
#include "elements/basic/function_call_elements.h"
#include "elements/basic/timers.h"
#include "elements/basic/two_input_elements.h"
#include "elements/box_elements.h"
#include "elements/line_elements.h"

namespace {

// One table row, pairing a coil type with its maker. The code should match what the class answers
// from GetCoilType, unless the row deliberately replaces a retired class.
struct TFactoryRow {
    int coilType;
    // Address of a MakeElementOf instantiation for one class, which is why the headers of the
    // listed classes are included above.
    TElementMaker maker;
};

// Every code that makes an element, and its class. 1028, 1029 and 1032 lost their classes long
// ago: a program holding one reads it as a DUMMY, which stores itself as 1015.
constexpr TFactoryRow kFactoryTable[] = {
    {1000, &MakeElementOf<CBlankElement>},
    {1001, &MakeElementOf<CNormallyOpen>},
    {1002, &MakeElementOf<CNormallyClosed>},
    {1003, &MakeElementOf<COutput>},
    {1004, &MakeElementOf<COutputNot>},
    {1005, &MakeElementOf<CMasterControlSet>},
    {1006, &MakeElementOf<CMasterControlReset>},
    {1007, &MakeElementOf<CSet>},
    {1008, &MakeElementOf<CReset>},
    {1009, &MakeElementOf<CJump>},
    {1010, &MakeElementOf<CJumpEnd>},
    {1011, &MakeElementOf<CSot>},
    {1012, &MakeElementOf<CSotUp>},
    {1013, &MakeElementOf<CSotDown>},
    {1014, &MakeElementOf<CEnd>},
    {1015, &MakeElementOf<CDummy>},
    {1016, &MakeElementOf<CHorizontalLine>},
    {1017, &MakeElementOf<CContinuePrevLine>},
    {1018, &MakeElementOf<CContinueNextLine>},
    {1019, &MakeElementOf<CTimer100Msec>},
    {1020, &MakeElementOf<CTimer10Msec>},
    {1021, &MakeElementOf<CTimer1Msec>},
    {1022, &MakeElementOf<CTimer1sec>},
    {1023, &MakeElementOf<CUpCounter>},
    {1024, &MakeElementOf<CForwardShiftRegister>},
    {1025, &MakeElementOf<CReverseShiftRegister>},
    {1026, &MakeElementOf<CCounterEqual>},
    {1027, &MakeElementOf<CCounterGreaterThan>},
    {1028, &MakeElementOf<CDummy>},
    {1029, &MakeElementOf<CDummy>},
    {1030, &MakeElementOf<CFun147>},
    {1031, &MakeElementOf<CFun247>},
    {1032, &MakeElementOf<CDummy>},
    {1033, &MakeElementOf<CDualPulseCounter>},
    {1034, &MakeElementOf<CUpDownCounter>},
    {1035, &MakeElementOf<CVerticalLine>},
    {1036, &MakeElementOf<CLeftPowerRail>},
    {1037, &MakeElementOf<CRightPowerRail>},
    {1051, &MakeElementOf<CNop>},
    {1073, &MakeElementOf<CCalendarRead>},
    {1074, &MakeElementOf<CCalendarWrite>},
    {1075, &MakeElementOf<CClockRead>},
    {1076, &MakeElementOf<CClockWrite>},
    {1077, &MakeElementOf<CAdjust>},
    {1080, &MakeElementOf<CAnalogRead0>},
    {1081, &MakeElementOf<CAnalogRead1>},
    {1092, &MakeElementOf<CDataRegisterEqual>},
    {1093, &MakeElementOf<CDataRegisterGreaterThan>},
    {1094, &MakeElementOf<CTimerEqual>},
    {1095, &MakeElementOf<CTimerGreaterThan>},
    {1132, &MakeElementOf<CLabel>},
    {1133, &MakeElementOf<CLabelReturn>},
};

} // namespace

bool RegisterElementFactory()
{
    // C++ runs the initializer of a local static once, even if several threads arrive together, so
    // the lambda needs no flag or lock of its own.
    static const bool registered = [] {
        for (const TFactoryRow& row : kFactoryTable)
            SetElementMaker(row.coilType, row.maker);
        RegisterAdvancedBasicElements();
        RegisterNewerInstructionElements();
        // The lambda has to return a value to initialize the static; no path returns false, so
        // callers learn nothing from the result beyond completion.
        return true;
    }();
    return registered;
}
