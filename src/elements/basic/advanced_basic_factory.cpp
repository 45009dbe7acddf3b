/*
 * Maps numeric coil types to functions that build the matching element, with one constant table as
 * the list. Registration hands its rows to the element registry; generation asks that registry
 * first and falls back on the table. An instruction can therefore expand into other elements of
 * this group even before their codes are registered.
 */
#include "elements/basic/advanced_basic_factory.h"

#include "elements/basic/comm_items.h"
#include "elements/basic/element_factory.h"
#include "elements/basic/comm_macro.h"
#include "elements/basic/compare_instructions.h"
#include "elements/basic/display_instructions.h"
#include "elements/basic/hsc_instructions.h"
#include "elements/basic/move_instructions.h"
#include "elements/basic/pulse_instructions.h"
#include "elements/basic/shift_instructions.h"

namespace {

// Each instantiation gives a plain function of one common signature, so different classes can
// share a table; T must derive from CRungElement and accept a position.
template <typename T>
std::unique_ptr<CRungElement> Make(TWinPoint position)
{
    return std::make_unique<T>(position);
}

// Codes missing from the ascending run can belong to other groups, as 1073 to 1077 do to the
// calendar instructions and ADJ. A code should stand here once, since OwnMaker stops at the first
// match.
constexpr TAdvancedBasicMaker kMakers[] = {
    {1050, &Make<CMacroInstruction>},
    {1052, &Make<CMove>},
    {1053, &Make<CMoveNot>},
    {1054, &Make<CMoveIndirect>},
    {1055, &Make<CMoveIndirectNot>},
    {1056, &Make<CCompareEqual>},
    {1057, &Make<CCompareEqualNot>},
    {1058, &Make<CCompareLessThan>},
    {1059, &Make<CCompareGreaterThan>},
    {1060, &Make<CCompareLessThanOrEqual>},
    {1061, &Make<CCompareGreaterThanOrEqual>},
    {1062, &Make<CAdd>},
    {1063, &Make<CSubtract>},
    {1064, &Make<CMultiply>},
    {1065, &Make<CDivide>},
    {1066, &Make<CAndWord>},
    {1067, &Make<COrWord>},
    {1068, &Make<CXorWord>},
    {1069, &Make<CShiftLeft>},
    {1070, &Make<CShiftRight>},
    {1071, &Make<CRotateLeft>},
    {1072, &Make<CRotateRight>},
    {1078, &Make<CDisplay>},
    {1079, &Make<CDigitalRead>},
    {1082, &Make<CPulseOutput>},
    {1083, &Make<CPulseWidthModulation>},
    {1084, &Make<CAtoDConversion>},
    {1085, &Make<CHsc0>},
    {1086, &Make<CHsc1>},
    {1087, &Make<CHsc2>},
    {1088, &Make<CHsc3>},
    {1089, &Make<CCompareDoubleWord>},
    {1090, &Make<CTXD>},
    {1091, &Make<CRXD>},
    {1108, &Make<CRotateLeftWithCarry>},
    {1109, &Make<CRotateRightWithCarry>},
    {1110, &Make<CBCDLeftShift>},
    {1121, &Make<CCharacterDisplay>},
    {1261, &Make<CComMacro>},
};

} // namespace

std::span<const TAdvancedBasicMaker> GetAdvancedBasicMakers() { return kMakers; }

namespace {

TElementMaker OwnMaker(int coilType)
{
    for (const TAdvancedBasicMaker& row : GetAdvancedBasicMakers()) {
        if (row.coilType == coilType)
            return row.maker;
    }
    return nullptr;
}

} // namespace

bool RegisterAdvancedBasicElements()
{
    for (const TAdvancedBasicMaker& row : GetAdvancedBasicMakers())
        SetElementMaker(row.coilType, row.maker);
    return true;
}

// A registered maker wins over the table. A code that neither knows gives null, so the caller must
// test the result, as the macro does before it fills in operands.
std::unique_ptr<CRungElement> MakeGeneratedElement(int coilType, TWinPoint position)
{
    std::unique_ptr<CRungElement> element = MakeRungElement(coilType, position);
    if (!element) {
        if (TElementMaker maker = OwnMaker(coilType))
            element = maker(position);
    }
    return element;
}
