/*
 * Decides whether an operand text names something that a given model has. Each class hands
 * ModelCheck a range test as a callback; ModelCheck does the text and syntax checks first and
 * calls that test last, so a range error is reported only for a well-formed operand. The range
 * tests look up type and number in constant tables, to which the Pellic adds the points of its
 * expansion module. A refusal leaves its message and a cleared valid flag in the operand.
 */
#include "families/kvx/kvx_model_operands.h"

#include "foundation/resource_strings.h"
#include "plc/text_format.h"

namespace {

// Both ends belong to the range. A type may have several rows, and a number between two of them is
// refused: M297 and M300 pass for the JorvanA, M298 does not.
struct TNumberRange {
    unsigned char type;
    unsigned first;
    unsigned last;
};

using namespace OperandType;

// One row per range, in the order I, Q, M, C, T, R, D, H, F.
constexpr TNumberRange kJorvanAOperandRanges[] = {
    {Input, 0, 157},         {Output, 0, 317},        {InternalRelay, 0, 297}, {InternalRelay, 300, 317},
    {InternalRelay, 320, 617}, {InternalRelay, 620, 637}, {Counter, 0, 44},    {Counter, 45, 46},
    {Timer, 0, 79},          {ShiftRegister, 0, 127}, {DataRegister, 0, 99},   {DataRegister, 100, 399},
    {H, 0, 79},              {F, 70, 85},
};

// Rows that touch, such as D0 to D99 and D100 to D399, act as one range. The gaps matter: C47 and
// D1000 to D2999 are refused.
constexpr TNumberRange kJorvanCOperandRanges[] = {
    {Input, 0, 317},          {Output, 0, 317},           {InternalRelay, 0, 297},   {InternalRelay, 300, 317},
    {InternalRelay, 320, 617}, {InternalRelay, 620, 637}, {InternalRelay, 640, 1317}, {Counter, 0, 44},
    {Counter, 45, 46},        {Counter, 48, 102},         {Timer, 0, 255},           {ShiftRegister, 0, 223},
    {DataRegister, 0, 99},    {DataRegister, 100, 399},   {DataRegister, 400, 999},  {DataRegister, 3000, 3071},
    {H, 0, 79},               {F, 70, 85},
};

// The points of the CPU alone. There is no row for D, H or F, so those are refused whatever the
// module.
constexpr TNumberRange kPellic[] = {
    {Input, 0, 7}, {Output, 0, 5}, {InternalRelay, 0, 317}, {Counter, 0, 46}, {Timer, 0, 79}, {ShiftRegister, 0, 127},
};

// Inputs and outputs an expansion module adds (an empty range: first > last).
struct TExpansion {
    int code;
    unsigned firstInput, lastInput, firstOutput, lastOutput;
    int nameId;
};

// Rows are found by code, not by position. Code 4 adds no inputs (1 to 0 is empty) and outputs 10
// to 12.
constexpr TExpansion kExpansions[] = {
    {1, 1, 0, 1, 0, 3007},   {2, 10, 17, 10, 15, 3008}, {3, 10, 13, 1, 0, 3009}, {4, 1, 0, 10, 12, 3010},
    {5, 10, 11, 10, 11, 3011}, {6, 10, 17, 10, 17, 3012}, {7, 10, 13, 10, 17, 3013}, {0, 10, 17, 10, 17, 3014},
};

template <std::size_t N> bool InTable(const TNumberRange (&table)[N], unsigned char type, unsigned n)
{
    for (const TNumberRange& row : table)
        if (row.type == type && n >= row.first && n <= row.last)
            return true;
    return false;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// The model check the three classes share; the JorvanC form also takes a "#" before a constant
// and the single formula symbols.
bool CKvxSeriesOperand::ModelCheck(bool jorvanCForm, const std::function<bool()>& inRange)
{
    // Message and flag are set together here, and the false can be returned directly.
    auto fail = [this](const std::string& message) {
        SetErrorMessage(message);
        SetValidFlag(0);
        return false;
    };
    const std::string t = GetText();
    if (t.empty())
        return fail(LoadResString(215));
    // `u` is the text without its "#" and serves the digit tests; `t` keeps the "#". A "#" alone
    // is refused like an empty text.
    std::string u = t;
    if (jorvanCForm && t[0] == '#') {
        u = t.substr(1);
        if (u.empty())
            return fail(LoadResString(215));
    }
    // Only a text of one character counts as a symbol, so "+5" goes on to the tests below.
    if (jorvanCForm && t.size() == 1 && std::string("+-*/=()").find(t[0]) != std::string::npos)
        return true;
    if (IsDigit(u[0])) {
        // A first digit makes the text a constant: "12A" fails at the A and never reaches the
        // operand tests. The flag set here is cleared again by a failure.
        SetValidFlag(1);
        for (char c : u)
            if (!IsDigit(c))
                return fail(LoadResString(231));
        if (!IsUnsignedLongText(t))
            return fail(LoadResString(232));
        return true;
    }
    if (!HasSymbolicStructure())
        return fail(LoadResString(233));
    if (!HasKnownTypeLetter())
        return fail(PlcFormat(LoadResString(234).c_str(), t[0]));
    // The tables compare only the ends of a range, so I99 would pass 0 to 157. The bit number
    // therefore needs this test of its own.
    if (IsRelayOrLinkOperand() && !IsValidBitNumber())
        return fail(LoadResString(235));
    if (!inRange())
        return fail(PlcFormat(LoadResString(236).c_str(), t.c_str()));
    SetValidFlag(1);
    return true;
}

// ---- JorvanA -------------------------------------------------------------------------------------

bool CJorvanAOperand::IsValid() { return CheckOperandForModel(0); }

// The module code is ignored; the parameter lets CheckOperand in kvx_models.cpp call all three
// classes alike.
bool CJorvanAOperand::CheckOperandForModel(uint8_t)
{
    return ModelCheck(false, [this] { return IsAllocationNumberInRange(); });
}

// The number is read after "#" and the letter, so "#D500" is held to the D ranges like D500.
bool CJorvanAOperand::IsAllocationNumberInRange() const
{
    return !GetText().empty() && InTable(kJorvanAOperandRanges, GetOperandType(), NumberAfterLetter());
}

bool CJorvanAOperand::IsAcceptedByModel() const { return IsAllocationNumberInRange(); }

bool CJorvanAOperand::IsHighSpecialInternalRelay() const { return CKvxSeriesOperand::IsHighSpecialInternalRelay(); }

// ---- JorvanC -------------------------------------------------------------------------------------

bool CJorvanCOperand::IsValid() { return CheckOperandForModel(0); }

bool CJorvanCOperand::CheckOperandForModel(uint8_t)
{
    return ModelCheck(true, [this] { return IsAllocationNumberInRange(); });
}

bool CJorvanCOperand::IsAllocationNumberInRange() const
{
    return !GetText().empty() && InTable(kJorvanCOperandRanges, GetOperandType(), NumberAfterLetter());
}

bool CJorvanCOperand::IsAcceptedByModel() const { return IsAllocationNumberInRange(); }

bool CJorvanCOperand::IsHighSpecialInternalRelay() const { return CKvxSeriesOperand::IsHighSpecialInternalRelay(); }

// ---- Pellic --------------------------------------------------------------------------------------

bool CPellicOperand::IsValid() { return CheckOperandForModel(6); }

bool CPellicOperand::CheckOperandForModel(uint8_t moduleCode)
{
    return ModelCheck(false, [this, moduleCode] { return IsAllocationNumberInRange(moduleCode); });
}

bool CPellicOperand::IsAllocationNumberInRange(uint8_t moduleCode) const
{
    if (GetText().empty())
        return false;
    const unsigned char type = GetOperandType();
    const unsigned n = NumberAfterLetter();
    if (InTable(kPellic, type, n))
        return true;
    // Only inputs and outputs grow with a module, and code 1 adds none.
    if (moduleCode == 1 || (type != Input && type != Output))
        return false;
    for (const TExpansion& e : kExpansions) {
        if (e.code != moduleCode)
            continue;
        // With module 3, I13 passes (10 to 13) and Q10 fails. I8 fails with every module, as the
        // CPU ends at 7 and the modules begin at 10.
        return type == Input ? (n >= e.firstInput && n <= e.lastInput) : (n >= e.firstOutput && n <= e.lastOutput);
    }
    return false;
}

bool CPellicOperand::IsHighSpecialInternalRelay() const
{
    if (GetOperandType() != InternalRelay || GetText().size() < 2)
        return false;
    // The number starts after the letter: M250 and M315 are high special relays, M300 is not.
    const long n = ParseLeadingNumber(GetText(), 1);
    return (n >= 200 && n <= 297) || (n >= 314 && n <= 317);
}

std::string PellicExpansionModuleName(int code)
{
    for (const TExpansion& e : kExpansions)
        if (e.code == code && code != 0)
            return LoadResString(e.nameId);
    return LoadResString(3014);
}
