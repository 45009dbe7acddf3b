/*
 * Decides whether operand text is well formed and fits the active Lumivex model. Text is stored
 * upper-cased, and the later tests on its first letter rely on that. Validation runs from form to
 * letter to number to model range, and the first test that fails leaves its message in the
 * operand. Block checks step a copy of the operand to the block's last address and judge that end.
 * The ranges come from the model active at the time of each call, so a result can change when
 * another ladder window becomes active.
 */
#include "families/tesrin/tesrin_operand.h"

#include "families/tesrin/tesrin_models.h"
#include "foundation/resource_strings.h"
#include "foundation/settings.h"
#include "plc/text_format.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The texts 234 and 236 serve as format strings: the first receives the offending letter, the
// second the operand text.
enum : int {
    sNotAssigned = 215,
    sNotAllIntegers = 231,
    sOutOfDwordRange = 232,
    sBadStructure = 233,
    sUnknownTypeCharacter = 234,
    sNotOctal = 235,
    sNotForThisPlc = 236,
};

// Code 5 is also a key of the model's ranges. Data registers are looked up under their plain
// operand type, while 26 and 27 serve in this code to keep the parts of a block check apart.
enum : int { AreaRelay = 4, AreaSpecialRelay = 5, AreaDataRegister = 8, AreaHighDataRegister = 26,
             AreaExpansionDataRegister = 27 };

// Data units of a block.
enum : int { UnitWords = 3, UnitDoubleWords = 11 };

// Larger blocks than any model holds; keeps the address arithmetic far from overflow.
constexpr long kLargestCount = 65535;

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// An empty stretch gives true, so where a digit is required the length has to be tested
// separately.
bool AllDigits(const std::string& text, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i < to; ++i)
        if (!IsAsciiDigit(text[i]))
            return false;
    return true;
}

bool StartsAsConstant(const std::string& text)
{
    return !text.empty() && (IsAsciiDigit(text[0]) || text[0] == '+' || text[0] == '-');
}

// The number written after the letter; false when no digit follows it.
bool NumberAfterLetter(const std::string& text, unsigned long& number)
{
    if (text.size() < 2 || !IsAsciiDigit(text[1]))
        return false;
    number = static_cast<unsigned long>(ParseLeadingNumber(text, 1));
    return true;
}

} // namespace

CTesrinOperand::CTesrinOperand(const std::string& text) : COperand(text)
{
    // The base has already stored the text as given; this call replaces it with the upper-case
    // form. Inside a constructor the virtual call reaches this class's version, not one of a
    // derived class.
    SetText(text);
}

void CTesrinOperand::SetText(const std::string& text)
{
    if (text.empty())
        return;
    // The conversion does not depend on the locale and leaves other bytes alone: m8000 becomes
    // M8000.
    std::string upper = text;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    COperand::SetText(upper);
}

// Returns false so that a check can record its message and end in one statement.
bool CTesrinOperand::Fail(const std::string& message)
{
    SetValidFlag(0);
    SetErrorMessage(message);
    return false;
}

// The order matters: each test relies on the ones before it, and the user sees only the first
// failure.
bool CTesrinOperand::IsValid()
{
    const std::string& t = GetText();
    if (t.empty())
        return Fail(LoadResString(sNotAssigned));
    if (StartsAsConstant(t)) {
        if (!AllDigits(t, 1, t.size()))
            return Fail(LoadResString(sNotAllIntegers));
        // The sign is judged by the instruction checks; here only the size counts.
        const std::string digits = IsAsciiDigit(t[0]) ? t : t.substr(1);
        if (!IsUnsignedLongText(digits))
            return Fail(LoadResString(sOutOfDwordRange));
    } else {
        if (!HasSymbolicStructure())
            return Fail(LoadResString(sBadStructure));
        if (!IsKnownTypeCharacter())
            return Fail(PlcFormat(LoadResString(sUnknownTypeCharacter).c_str(), t[0]));
        if (IsRelayOrLinkOperand() && !IsValidBitNumber())
            return Fail(LoadResString(sNotOctal));
        if (!IsInRange())
            return Fail(PlcFormat(LoadResString(sNotForThisPlc).c_str(), t.c_str()));
    }
    SetValidFlag(1);
    // Clears the message an earlier failed check may have left.
    SetErrorMessage(std::string());
    return true;
}

// Looks at the form only: Z5 passes here and is refused by the letter test. L12.15 passes, while
// L12.16, L12. and M5.1 do not.
bool CTesrinOperand::HasSymbolicStructure() const
{
    const std::string& t = GetText();
    if (t.size() < 2 || !IsLetter(t[0]))
        return false;
    if (AllDigits(t, 1, t.size()))
        return true;
    // Only a link bit may hold more than digits: L, the word, ".", the bit 0-15.
    if (t[0] != 'L')
        return false;
    const std::size_t point = t.find('.');
    if (point == std::string::npos || !AllDigits(t, 1, point))
        return false;
    if (t.size() - point < 2 || !AllDigits(t, point + 1, t.size()))
        return false;
    return ParseLeadingNumber(t, point + 1) <= 15;
}

bool CTesrinOperand::IsKnownTypeCharacter() const
{
    const std::string& t = GetText();
    return !t.empty() && IsKnownTypeCharacter(t[0], GetUiLanguage());
}

bool CTesrinOperand::IsKnownTypeCharacter(char letter, int uiLanguage)
{
    // Inputs and outputs take the letters of the user interface's language.
    const bool western = uiLanguage != LANGUAGE_JAPANESE;
    switch (letter) {
    case 'C': case 'D': case 'L': case 'M': case 'R': case 'T':
        return true;
    case 'I': case 'Q':
        return western;
    case 'X': case 'Y':
        return !western;
    default:
        return false;
    }
}

bool CTesrinOperand::IsInRange() const
{
    const std::string& t = GetText();
    // The size is tested before parsing, so a number too large to hold is refused here.
    if (t.size() < 2 || !IsUnsignedLongText(t.substr(1)))
        return false;
    const unsigned long n = static_cast<unsigned long>(ParseLeadingNumber(t, 1));
    const unsigned char type = GetOperandType();
    // A link bit is judged by the range of the word that holds it.
    if (type == OperandType::LinkBit)
        return IsNumberInModelRange(OperandType::LinkWord, n);
    // Internal relays lie in two areas of the model table, so a number missing from the ordinary
    // one may still be found among the special ones.
    return IsNumberInModelRange(type, n) ||
           (type == OperandType::InternalRelay && IsNumberInModelRange(AreaSpecialRelay, n));
}

bool CTesrinOperand::IsSpecialInternalRelay() const
{
    const std::string& t = GetText();
    if (t.empty() || GetOperandType() != OperandType::InternalRelay)
        return false;
    const long n = ParseLeadingNumber(t, 1);
    return n >= 8000 && n <= 8157;
}

bool CTesrinOperand::IsHighSpecialInternalRelay() const
{
    const std::string& t = GetText();
    // There is no upper limit: M9000 counts as high although IsSpecialInternalRelay refuses it.
    return t.size() >= 2 && GetOperandType() == OperandType::InternalRelay && ParseLeadingNumber(t, 1) >= 8080;
}

bool CTesrinOperand::IsSpecialDataRegister() const
{
    const std::string& t = GetText();
    if (t.empty() || GetOperandType() != OperandType::DataRegister)
        return false;
    const long n = ParseLeadingNumber(t, 1);
    return n >= 8000 && n <= 8199;
}

bool CTesrinOperand::IsNumberInModelRange(int area, unsigned long number)
{
    return ActiveLumivexModel().InRange(area, number);
}

int CTesrinOperand::GetOperandAreaCode() const
{
    const unsigned char type = GetOperandType();
    const long n = ParseLeadingNumber(GetText(), 1);
    if (type == OperandType::InternalRelay)
        return n >= 8000 ? AreaSpecialRelay : AreaRelay;
    // Two words from D1999 end at D2000, which is area 27 against 8, so CheckOperandBlockRange
    // refuses the block even if the model has both registers.
    if (type == OperandType::DataRegister)
        return n >= 8000 ? AreaHighDataRegister : n >= 2000 ? AreaExpansionDataRegister : AreaDataRegister;
    return type;
}

// Turns the count into the distance to the block's last operand, then requires that operand to
// share the start's area and lie in a model range. The start itself is not looked up, so it should
// have passed IsValid. Success leaves the valid flag and message unchanged.
bool CTesrinOperand::CheckOperandBlockRange(long count, int unit)
{
    const std::string text = GetText();
    // A constant occupies no addresses, so any count fits.
    if (StartsAsConstant(text))
        return true;
    const std::string failure = PlcFormat(LoadResString(sNotForThisPlc).c_str(), text.c_str());
    unsigned long b = 0;
    if (!NumberAfterLetter(text, b))
        return Fail(failure);
    // Zero and negative counts are treated as 1. At the upper limit the largest distance is 32 *
    // 65535 - 1 = 2097119, which still fits an int.
    count = std::clamp(count, 1L, kLargestCount);

    const unsigned char model = ActiveLumivexModelType();
    const unsigned char type = GetOperandType();
    long steps = 0;
    if (type == OperandType::Input || type == OperandType::Output) {
        const bool small = model == 16 || model == 17;
        // The base unit's inputs and outputs below 30 are read as words only from the first one,
        // except for the 40 I/O model's inputs, which form one range.
        const bool split = model == 18 || model == 19 || model == 22 || (model == 20 && type == OperandType::Output);
        if (unit == UnitDoubleWords) {
            if (small || (split && b < 30))
                return Fail(failure);
            steps = 32 * count - 1;
        } else if (unit == UnitWords) {
            // Here one word from number 0 is accepted without a range lookup. Two words from 0 are
            // refused on the small models, but on the split ones go on to the end check with 31
            // steps.
            if ((small || split) && b == 0 && count == 1)
                return true;
            if (small || (split && b >= 1 && b <= 29))
                return Fail(failure);
            steps = 16 * count - 1;
        } else {
            steps = count - 1;
        }
    } else if (type == OperandType::InternalRelay || type == OperandType::ShiftRegister) {
        // Relays are single bits, so two words reach 31 places past the start and one double word
        // does too.
        steps = unit == UnitDoubleWords ? 32 * count - 1 : unit == UnitWords ? 16 * count - 1 : count - 1;
    } else {
        // These operands are counted in words: two double words end 3 places on. Bits are packed
        // 16 to a word, so 16 bits stay in the first word and 17 reach the next.
        steps = unit == UnitDoubleWords ? 2 * count - 1 : unit == UnitWords ? count - 1 : (count - 1) / 16;
    }

    // Stepping a copy keeps this operand's own text, which the failure message quotes.
    CTesrinOperand end(text);
    if (steps > 0)
        end.Increment(static_cast<int>(steps));
    unsigned long e = 0;
    if (!NumberAfterLetter(end.GetText(), e) || GetOperandAreaCode() != end.GetOperandAreaCode())
        return Fail(failure);
    if (IsNumberInModelRange(type, e) || (type == OperandType::InternalRelay && IsNumberInModelRange(AreaSpecialRelay, e)))
        return true;
    return Fail(failure);
}
