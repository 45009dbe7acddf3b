// The factory by coil type: every code from 999 to 1288 either makes its class with its names
// and first operands, or makes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <typeinfo>

#include "elements/basic/box_instructions.h"
#include "support/element_probe.h"
#include "elements/basic/calendar_label.h"
#include "elements/basic/contacts_coils.h"
#include "elements/basic/element_factory.h"
#include "elements/basic/function_call_elements.h"
#include "elements/basic/timers.h"
#include "elements/basic/two_input_elements.h"
#include "elements/kvx/kvx_descriptors.h"
#include "elements/kvx/kvx_factory.h"
#include "elements/line_elements.h"
#include "../element_test_support.h"
#include "elements/element_registry.h"

namespace {

using Strings = std::vector<std::string>;

// Walks the coil types 999 to 1288 and checks what MakeRungElement returns for each against tables
// of expectations. A code in kMade is compared in full: exact class, reported type, names,
// operands and position. A code known only from the Kvx descriptors or the advanced list need only
// be made and report its own type, and any remaining code must give null and be unknown.
// RegisterElementFactory has to succeed before the walk begins. A second test checks the Kvx
// descriptors by themselves.
template <typename T>
bool IsExactly(const CRungElement& element)
{
    // On a reference to a polymorphic object typeid yields the dynamic type, so a class derived
    // from T does not pass, as it would with dynamic_cast.
    return typeid(element) == typeid(T);
}

// The two parts are checked separately because an element may own a list and still report no
// operands, as ADJ does; an empty texts alone cannot tell that from having no list.
struct TOperands {
    bool hasList;
    Strings texts;  // what nOperands and GetOperand report
};

// These shared values must stay above kMade: its rows copy them, and objects with dynamic
// initialisation in one source file are initialised in the order of their definitions.
const TOperands kNoList{false, {}};
const TOperands kOneEmpty{true, {""}};
const TOperands kTimerStars{true, {"***", "****"}};
const TOperands kFourStars{true, {"****"}};

// code is what the factory is asked for and reports is what the made element answers. They differ
// where a code falls back to CDummy: 1028, 1029 and 1032 all report 1015. isClass points to the
// IsExactly instance for the class, and className serves only the failure message.
struct TMadeRow {
    int code;
    bool (*isClass)(const CRungElement&);
    const char* className;
    uint16_t reports;
    const char* mnemonic;
    const char* longName;
    TOperands operands;
};

// The class name is used twice, as template argument and as text. The preprocessor splits
// arguments at commas inside braces, so an operand list written in place needs its own
// parentheses, as in the 1023 row.
#define ROW(code, Class, reports, mnemonic, longName, operands) \
    {code, &IsExactly<Class>, #Class, reports, mnemonic, longName, operands}

// A new row should use a code that is not yet listed: the test indexes the rows by code, and a
// second row with the same code would silently replace the first.
const TMadeRow kMade[] = {
    ROW(1000, CBlankElement, 1000, "", "", kNoList),
    ROW(1001, CNormallyOpen, 1001, "A", "Normally Open", kOneEmpty),
    ROW(1002, CNormallyClosed, 1002, "B", "Normally Closed", kOneEmpty),
    ROW(1003, COutput, 1003, "OUT", "Output (OUT)", kOneEmpty),
    ROW(1004, COutputNot, 1004, "OUTN", "Output Not (OUTN)", kOneEmpty),
    ROW(1005, CMasterControlSet, 1005, "MCS", "Master Control Set", kNoList),
    ROW(1006, CMasterControlReset, 1006, "MCR", "Master Control Reset", kNoList),
    ROW(1007, CSet, 1007, "SET", "Set (SET)", kOneEmpty),
    ROW(1008, CReset, 1008, "RST", "Reset (RST)", kOneEmpty),
    ROW(1009, CJump, 1009, "JMP", "Jump", kNoList),
    ROW(1010, CJumpEnd, 1010, "JEND", "Jump End", kNoList),
    ROW(1011, CSot, 1011, "SOT", "Single Output", kNoList),
    ROW(1012, CSotUp, 1012, "SOTU", "Single Output Up", kNoList),
    ROW(1013, CSotDown, 1013, "SOTD", "Single Output Down", kNoList),
    ROW(1014, CEnd, 1014, "END", "End", kNoList),
    ROW(1015, CDummy, 1015, "DUMMY", "dummy", kNoList),
    ROW(1016, CHorizontalLine, 1016, "HL", "Horizontal Line", kNoList),
    ROW(1017, CContinuePrevLine, 1017, "Prev", "Continuation Prev Line", kNoList),
    ROW(1018, CContinueNextLine, 1018, "Next", "Continuation Next Line", kNoList),
    ROW(1019, CTimer100Msec, 1019, "TIM", "100-msec Timer (TIM)", kTimerStars),
    ROW(1020, CTimer10Msec, 1020, "TMH", "10-msec Timer (TMH)", kTimerStars),
    ROW(1021, CTimer1Msec, 1021, "TMS", "1-msec Timer (TMS)", kTimerStars),
    ROW(1022, CTimer1sec, 1022, "TML", "1-sec Timer (TML)", kTimerStars),
    ROW(1023, CUpCounter, 1023, "CNT", "Up Counter (CNT)", (TOperands{true, {"**", "****"}})),
    ROW(1024, CForwardShiftRegister, 1024, "SFR", "Forward Shift Register (SFR)", (TOperands{true, {"**", "***"}})),
    ROW(1025, CReverseShiftRegister, 1025, "SFRN", "Reverse Shift Register (SFRN)",
        (TOperands{true, {"**", "***"}})),
    ROW(1026, CCounterEqual, 1026, "CC=", "Counter Comparison (CC=)", kTimerStars),
    ROW(1027, CCounterGreaterThan, 1027, "CC>=", "Counter Comparison (CC>=)", kTimerStars),
    ROW(1028, CDummy, 1015, "DUMMY", "dummy", kNoList),
    ROW(1029, CDummy, 1015, "DUMMY", "dummy", kNoList),
    ROW(1030, CFun147, 1030, "F147", "Function 147", kOneEmpty),
    ROW(1031, CFun247, 1031, "F247", "Function 247", kOneEmpty),
    ROW(1032, CDummy, 1015, "DUMMY", "dummy", kNoList),
    ROW(1033, CDualPulseCounter, 1033, "CDP", "Dual Pulse Counter (CDP)", (TOperands{true, {"", ""}})),
    ROW(1034, CUpDownCounter, 1034, "CUD", "Up/Down Counter (CUD)", (TOperands{true, {"", ""}})),
    ROW(1035, CVerticalLine, 1035, "VL", "Vertical Line", kNoList),
    ROW(1036, CLeftPowerRail, 1036, "LPR", "Left Power Rail", kNoList),
    ROW(1037, CRightPowerRail, 1037, "RPR", "Right Power Rail", kNoList),
    ROW(1051, CNop, 1051, "NOP", "No Operation (NOP)", kNoList),
    ROW(1073, CCalendarRead, 1073, "CALR", "Calendar Read", kFourStars),
    ROW(1074, CCalendarWrite, 1074, "CALW", "Calendar Write", kFourStars),
    ROW(1075, CClockRead, 1075, "CLKR", "Clock Read", kFourStars),
    ROW(1076, CClockWrite, 1076, "CLKW", "Clock Write", kFourStars),
    // ADJ keeps one empty slot for its dialog but reports no operand.
    ROW(1077, CAdjust, 1077, "ADJ", "Adjust", (TOperands{true, {}})),
    ROW(1080, CAnalogRead0, 1080, "ANR0", "Analog Read 0", kFourStars),
    ROW(1081, CAnalogRead1, 1081, "ANR1", "Analog Read 1", kFourStars),
    ROW(1092, CDataRegisterEqual, 1092, "DC=", "Data Register Comparison (DC=)", kTimerStars),
    ROW(1093, CDataRegisterGreaterThan, 1093, "DC>=", "Data Register Comparison (DC>=)", kTimerStars),
    ROW(1094, CTimerEqual, 1094, "TC=", "Timer Comparison (TC=)", kTimerStars),
    ROW(1095, CTimerGreaterThan, 1095, "TC>=", "Timer Comparison (TC>=)", kTimerStars),
    ROW(1132, CLabel, 1132, "LABEL", "Label (LABEL)", kFourStars),
    ROW(1133, CLabelReturn, 1133, "LRET", "Label Return (LRET)", kNoList),
};

#undef ROW

// The codes of the older and the newer advanced instructions: each group's own catalogue test
// checks its classes in detail.
std::vector<int> Codes(std::initializer_list<std::pair<int, int>> ranges)
{
    // Both ends of a range are included, so {1050, 1050} adds one code and {1078, 1079} adds two.
    std::vector<int> codes;
    for (auto [first, last] : ranges) {
        for (int code = first; code <= last; ++code)
            codes.push_back(code);
    }
    return codes;
}

// Built once, on the first call. The ranges are not in ascending order (1261 comes before 1096),
// so a lookup has to be linear, not a binary search. They share no code with kMade.
const std::vector<int>& AdvancedInstructionCodes()
{
    static const std::vector<int> codes =
        Codes({{1050, 1050}, {1052, 1072}, {1078, 1079}, {1082, 1091}, {1108, 1110}, {1121, 1121}, {1261, 1261},
               {1096, 1107}, {1111, 1120}, {1129, 1131}, {1134, 1137}, {1260, 1260}, {1267, 1287}});
    return codes;
}

// Codes that must stay unknown whatever the descriptor tables say. The main loop accepts any code
// that has a Kvx descriptor, so a descriptor added for 1252, say, would pass there and fail only
// against this list.
const int kGaps[] = {999, 1038, 1049, 1122, 1128, 1252, 1254, 1288};

} // namespace

// A row in kMade takes precedence: the Kvx and advanced lists are consulted only for codes without
// one. A failed ASSERT ends the whole walk, so later codes then go unchecked; a failed EXPECT lets
// it go on.
TEST(ElementFactory, EveryCodeFrom999To1288MakesItsClassOrNothing)
{
    ASSERT_TRUE(RegisterElementFactory());
    std::map<int, const TMadeRow*> made;
    for (const TMadeRow& row : kMade)
        made[row.code] = &row;
    const std::vector<int>& advanced = AdvancedInstructionCodes();

    // The Kvx line's classes install themselves; their own table test checks them in detail.
    const TWinPoint position(3, 2);
    // x and y of the position differ, so an element that swapped them would be noticed.
    for (int code = 999; code <= 1288; ++code) {
        SCOPED_TRACE("coil type " + std::to_string(code));
        std::unique_ptr<CRungElement> element = MakeRungElement(code, position);
        auto found = made.find(code);
        const bool kvx = FindKvxDescriptor(code) != nullptr;
        const bool catalogued = std::count(advanced.begin(), advanced.end(), code) > 0;
        // Only the factory's answer and the reported type are checked here. Unlike the CDummy rows
        // of kMade, these codes must report themselves.
        if (found == made.end() && (kvx || catalogued)) {
            ASSERT_NE(element, nullptr);
            EXPECT_EQ(element->GetCoilType(), code);
            EXPECT_TRUE(IsKnownCoilType(code));
            continue;
        }
        if (found == made.end()) {
            EXPECT_EQ(element, nullptr);
            EXPECT_FALSE(IsKnownCoilType(code));
            continue;
        }
        const TMadeRow& row = *found->second;
        ASSERT_NE(element, nullptr);
        EXPECT_TRUE(IsKnownCoilType(code));
        EXPECT_TRUE(row.isClass(*element)) << "expected " << row.className << ", made " << typeid(*element).name();
        EXPECT_EQ(element->GetCoilType(), row.reports);
        EXPECT_EQ(element->GetCoilName(), row.mnemonic);
        EXPECT_EQ(element->GetCoilDescription(), row.longName);
        EXPECT_EQ(TRungElementProbe::HasOperandList(*element), row.operands.hasList);
        // Must be an ASSERT, since the loop below indexes texts with the element's own operand
        // count.
        ASSERT_EQ(element->nOperands(), static_cast<int>(row.operands.texts.size()));
        for (int i = 0; i < element->nOperands(); ++i)
            EXPECT_EQ(element->GetOperand(i), row.operands.texts[static_cast<std::size_t>(i)]) << "operand " << i;
        EXPECT_EQ(element->GetInPos(0), position);
        // Rails and vertical lines end below their start; every other element leaves on its line.
        if (code < 1035 || code > 1037) {
            // From the start (3, 2) this expects (4, 2), one column to the right on the same line.
            EXPECT_EQ(element->GetOutPos(), TWinPoint(position.x + 1, position.y));
        }
    }
    for (int gap : kGaps)
        EXPECT_FALSE(IsKnownCoilType(gap)) << gap;
}

// The fixed count reveals a dropped descriptor row, which the loop alone would miss because it
// visits only the rows present. The loop asks whether the codes are known; it builds no elements.
TEST(ElementFactory, EveryKvxClassIsMade)
{
    EXPECT_EQ(KvxDescriptors().size(), 124u);
    for (const TKvxDescriptor& row : KvxDescriptors())
        EXPECT_TRUE(IsKnownCoilType(row.coilType)) << row.coilType;
}
