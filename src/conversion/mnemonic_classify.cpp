// Classification of mnemonic texts for the instruction-list parser.
#include "conversion/mnemonic_classify.h"

#include <memory>

#include "conversion/element_from_mnemonic.h"
#include "elements/mnemonic.h"
#include "elements/rung_element.h"

namespace {

struct TNamedCode {
    const char* name;
    int code;
};

// LOD and LODN have no entry here, so they classify as scElement like a coil or timer name; code
// that needs to know whether a name starts a condition asks IsLodEquivalentMnemonic instead.
constexpr TNamedCode kStructureCodes[] = {
    {"AND", scAnd},       {"ANDN", scAndNot}, {"OR", scOr},   {"ORN", scOrNot}, {"ANDLOD", scAndLod},
    {"ORLOD", scOrLod},   {"BPS", scBps},     {"BRD", scBrd}, {"BPP", scBpp},
};

constexpr const char* kLodEquivalents[] = {"LOD", "LODN", "CC=", "CC>=", "TC=", "TC>=", "DC=", "DC>="};

// The comparison names stand here and in kLodEquivalents too, so a caller that must tell the two
// roles apart has to test for the LOD role first, as IsFollowingOutEquivalent does.
constexpr const char* kContinuations[] = {"AND", "ANDN", "TML", "TIM", "TMH", "TMS", "CNT", "CDP", "CUD", "SFR",
                                          "CC=", "CC>=", "TC=", "TC>=", "DC=", "DC>=", "SFRN", "SOTU", "SOTD", "SOT"};

// Function numbers of the Kvx bit reads that act as contacts.
constexpr const char* kContactFunctionNumbers[] = {"610", "1448"};

struct TCoilRange {
    int low, high;
};
// Both bounds are inclusive. Timers (1019 to 1022) and elements of several inputs (1023 to 1025,
// 1033, 1034) fall in the gaps, because the parser gives them cases of their own.
constexpr TCoilRange kOutputCoilTypes[] = {{1003, 1005}, {1007, 1009}, {1052, 1084}, {1089, 1091}, {1096, 1131},
                                           {1134, 1137}, {1259, 1260}, {1267, 1287}};

template <std::size_t N>
bool Contains(const char* const (&names)[N], const std::string& text)
{
    for (const char* name : names)
        if (text == name)
            return true;
    return false;
}

}  // namespace

int ClassifyMnemonic(const std::string& mnemonic)
{
    for (const TNamedCode& entry : kStructureCodes)
        if (mnemonic == entry.name)
            return entry.code;
    return scElement;
}

bool IsElementMnemonic(const std::string& mnemonic)
{
    if (mnemonic.empty())
        return false;
    const int code = ClassifyMnemonic(mnemonic);
    // Relies on the numeric order of TStructureCode: AND, ANDN, OR and ORN (1040 to 1043) carry a
    // contact and pass, while ANDLOD to BPP (1044 to 1048) only combine or branch and do not.
    return code < scAndLod || code > scBpp;
}

bool IsLodEquivalentMnemonic(const std::string& mnemonic) { return Contains(kLodEquivalents, mnemonic); }

bool IsRungContinuationMnemonic(const std::string& mnemonic, const std::string& nextOperand)
{
    // F147 alone does not tell a contact from another instruction; the function number in the next
    // line's operand does, so "610" continues the rung.
    if (mnemonic == "F147")
        return Contains(kContactFunctionNumbers, nextOperand);
    return Contains(kContinuations, mnemonic);
}

uint8_t GetMnemonicDataType(const std::string& mnemonic)
{
    const std::size_t open = mnemonic.rfind('(');
    if (open == std::string::npos)
        return 0;
    const std::string suffix = mnemonic.substr(open);
    static const char* const kSuffixes[] = {"(W)", "(I)", "(D)", "(L)"};
    // The code is the table position plus one, so the order of kSuffixes matters: "(D)" at index 2
    // gives 3.
    for (int i = 0; i < 4; ++i)
        if (suffix == kSuffixes[i])
            return static_cast<uint8_t>(i + 1);
    return 0;
}

std::string RemoveDataTypeSuffix(const std::string& mnemonic)
{
    // Cuts at the last "(" even when GetMnemonicDataType does not know the suffix and returns 0.
    const std::size_t open = mnemonic.rfind('(');
    return open == std::string::npos ? mnemonic : mnemonic.substr(0, open);
}

bool IsOutputCoilType(int coilType)
{
    for (const TCoilRange& range : kOutputCoilTypes)
        if (coilType >= range.low && coilType <= range.high)
            return true;
    return false;
}

bool IsOutputEquivalentMnemonic(CPlc* plc, const std::string& mnemonic)
{
    const int coilType = CoilTypeFromMnemonic(RemoveDataTypeSuffix(mnemonic), plc);
    return coilType >= 0 && IsOutputCoilType(coilType);
}

bool IsFollowingOutEquivalent(CPlc* plc, const CMnemonicList& list, int index)
{
    const int count = static_cast<int>(list.size());
    int j = index < 0 ? 0 : index;
    while (j < count && list[static_cast<std::size_t>(j)]->GetMnemonic().empty())
        ++j;
    if (j >= count)
        return false;
    const std::string m = list[static_cast<std::size_t>(j)]->GetMnemonic();
    const std::string p = j + 1 < count ? list[static_cast<std::size_t>(j + 1)]->GetOperand() : std::string();
    if (IsLodEquivalentMnemonic(m)) {
        // Counts condition blocks not yet joined, the one at j included. LOD, LOD, ORLOD, ANDLOD,
        // output runs 1, 2, 1, 0: the last join reached back to the rung being built, so the
        // answer is true. LOD, output stays at 1 and is a new rung.
        int depth = 1;
        for (int k = j + 1; k < count; ++k) {
            const std::string& text = list[static_cast<std::size_t>(k)]->GetMnemonic();
            if (IsLodEquivalentMnemonic(text))
                ++depth;
            else if (text == "ANDLOD" || text == "ORLOD")
                --depth;
            else if (!text.empty() && IsOutputEquivalentMnemonic(plc, text))
                return depth <= 0;
        }
        return false;
    }
    if (IsOutputEquivalentMnemonic(plc, m) || IsRungContinuationMnemonic(m, p))
        return true;
    // Past this test only OR, ORN, ANDLOD, ORLOD and BPS remain, which work on what is already
    // built; AND and ANDN were accepted above as continuations.
    if (m == "BRD" || m == "BPP" || ClassifyMnemonic(m) == scElement)
        return false;
    return true;
}
