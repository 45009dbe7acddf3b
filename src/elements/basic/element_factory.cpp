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

template <typename T>
std::unique_ptr<CRungElement> Make(TWinPoint position)
{
    return std::make_unique<T>(position);
}

struct TFactoryRow {
    int coilType;
    TElementMaker maker;
};

// Every code that makes an element, and its class. 1028, 1029 and 1032 lost their classes long
// ago: a program holding one reads it as a DUMMY, which stores itself as 1015.
constexpr TFactoryRow kFactoryTable[] = {
    {1000, &Make<CBlankElement>},
    {1001, &Make<CNormallyOpen>},
    {1002, &Make<CNormallyClosed>},
    {1003, &Make<COutput>},
    {1004, &Make<COutputNot>},
    {1005, &Make<CMasterControlSet>},
    {1006, &Make<CMasterControlReset>},
    {1007, &Make<CSet>},
    {1008, &Make<CReset>},
    {1009, &Make<CJump>},
    {1010, &Make<CJumpEnd>},
    {1011, &Make<CSot>},
    {1012, &Make<CSotUp>},
    {1013, &Make<CSotDown>},
    {1014, &Make<CEnd>},
    {1015, &Make<CDummy>},
    {1016, &Make<CHorizontalLine>},
    {1017, &Make<CContinuePrevLine>},
    {1018, &Make<CContinueNextLine>},
    {1019, &Make<CTimer100Msec>},
    {1020, &Make<CTimer10Msec>},
    {1021, &Make<CTimer1Msec>},
    {1022, &Make<CTimer1sec>},
    {1023, &Make<CUpCounter>},
    {1024, &Make<CForwardShiftRegister>},
    {1025, &Make<CReverseShiftRegister>},
    {1026, &Make<CCounterEqual>},
    {1027, &Make<CCounterGreaterThan>},
    {1028, &Make<CDummy>},
    {1029, &Make<CDummy>},
    {1030, &Make<CFun147>},
    {1031, &Make<CFun247>},
    {1032, &Make<CDummy>},
    {1033, &Make<CDualPulseCounter>},
    {1034, &Make<CUpDownCounter>},
    {1035, &Make<CVerticalLine>},
    {1036, &Make<CLeftPowerRail>},
    {1037, &Make<CRightPowerRail>},
    {1051, &Make<CNop>},
    {1073, &Make<CCalendarRead>},
    {1074, &Make<CCalendarWrite>},
    {1075, &Make<CClockRead>},
    {1076, &Make<CClockWrite>},
    {1077, &Make<CAdjust>},
    {1080, &Make<CAnalogRead0>},
    {1081, &Make<CAnalogRead1>},
    {1092, &Make<CDataRegisterEqual>},
    {1093, &Make<CDataRegisterGreaterThan>},
    {1094, &Make<CTimerEqual>},
    {1095, &Make<CTimerGreaterThan>},
    {1132, &Make<CLabel>},
    {1133, &Make<CLabelReturn>},
};

} // namespace

bool RegisterElementFactory()
{
    static const bool registered = [] {
        for (const TFactoryRow& row : kFactoryTable)
            SetElementMaker(row.coilType, row.maker);
        RegisterAdvancedBasicElements();
        RegisterNewerInstructionElements();
        return true;
    }();
    return registered;
}
