/*
 * Maps a coil type to the operand rows that need a range check, with the count and unit for each.
 * The rules are constant data in a table, and the lookup hands the caller its own copy.
 */
#include "elements/basic/lumivex_range_rules.h"

#include <initializer_list>

namespace {

enum : int { Bits = 1, Words = 3, DoubleWords = 11 };

// The initializer_list does not own its rules; it refers to an array that lives as long as the
// static table. That is why the lookup copies them into a vector.
struct TRuleRow {
    uint16_t coilType;
    std::initializer_list<TLumivexRangeRule> rules;
};

// A row that needs no check is simply left out: 1287 lists rows 1 and 3 but not 2. For 1260 the
// result is row 1 with count 27 in words, then row 2 with count 8 in bits.
const TRuleRow kRules[] = {
    {1096, {{1, "", Words}, {2, "", Words}, {3, "", Words}}},               // BMOV
    {1113, {{1, "", Words}, {2, "", Words}, {3, "", Words}}},               // HTOA
    {1114, {{1, "", Words}, {2, "", Words}, {3, "", Words}}},               // ATOH
    {1115, {{1, "", Words}, {2, "", Words}, {3, "", Words}}},               // BTOA
    {1116, {{1, "", Words}, {2, "", Words}, {3, "", Words}}},               // ATOB
    {1111, {{1, "", Words}, {2, "", Words}}},                               // HTOB
    {1112, {{1, "", Words}, {2, "", Words}}},                               // BTOH
    {1135, {{1, "", Words}, {2, "", Words}, {3, "", Words}}},               // CVXTY
    {1136, {{1, "", Words}, {2, "", Words}, {3, "", Words}}},               // CVYTX
    {1102, {{1, "", Words}, {2, "", Words}, {3, "", Words}}},               // ICMP>=
    {1260, {{1, "27", Words}, {2, "8", Bits}}},                             // PID
    {1105, {{1, "", Words}, {2, "", Words}}},                               // ROOT
    {1267, {{1, "", Words}, {2, "", Words}, {3, "", Words}, {4, "", Bits}}}, // WKTIM
    {1268, {{1, "8", Words}, {2, "3", Bits}}},                              // PULS
    {1269, {{1, "8", Words}, {2, "3", Bits}}},                              // PWM
    {1270, {{1, "11", Words}, {2, "4", Bits}}},                             // RAMP
    {1285, {{1, "3", Words}}},                                              // TTIM
    {1279, {{4, "", DoubleWords}}},                                         // DTIM
    {1280, {{4, "", DoubleWords}}},                                         // DTMH
    {1281, {{4, "", DoubleWords}}},                                         // DTMS
    {1282, {{4, "", DoubleWords}}},                                         // DTML
    {1272, {{1, "", Words}, {2, "", Words}, {3, "", Words}}},               // WSFT
    {1277, {{2, "", Words}, {3, "", Words}}},                               // BCNT
    {1286, {{1, "", DoubleWords}, {2, "", Words}}},                         // BCDLS
    {1287, {{1, "5", Words}, {3, "2", Bits}}},                              // ZRN
};

} // namespace

std::vector<TLumivexRangeRule> GetLumivexRangeRules(uint16_t coilType)
{
    // The first matching row ends the search, so a second entry for the same coil type would never
    // be reached; put further rules into the existing row.
    for (const TRuleRow& row : kRules)
        if (row.coilType == coilType)
            return std::vector<TLumivexRangeRule>(row.rules);
    return {};
}
