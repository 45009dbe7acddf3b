/*
 * Holds operand text in upper case and decides whether it names a constant or an address the
 * family has. Text enters through SetText, from the constructor too, and the checks read it back
 * with GetText. IsValid applies its rules in a fixed order: a text that starts with a digit or a
 * sign is checked as a constant, anything else by shape, letter, bit number and range. The range
 * step looks the number up in the table below, and the first rule that fails leaves its message
 * through Fail.
 */
#include "families/sorbel/sorbel_operand.h"

#include "foundation/resource_strings.h"
#include "plc/text_format.h"

namespace {

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// An empty tail counts as all digits: "-" passes from position 1. Callers that need at least one
// digit test the length themselves.
bool AllDigitsFrom(const std::string& text, std::size_t from)
{
    for (std::size_t i = from; i < text.size(); ++i)
        if (!IsAsciiDigit(text[i]))
            return false;
    return true;
}

} // namespace

// Both bounds belong to the range, and a type may have several rows: L127 and L200 are in range,
// L128 is not. With fewer rows than kSorbelAllocationRangeCount the rest would be zero-filled and
// still searched, so change the two together.
const SorbelAllocationRange SorbelAllocationRanges[kSorbelAllocationRangeCount] = {
    {OperandType::Input, 0, 597},
    {OperandType::Output, 0, 597},
    {OperandType::InternalRelay, 0, 2557},
    {OperandType::SpecialInternalRelay, 8000, 8237},
    {OperandType::Timer, 0, 255},
    {OperandType::Counter, 0, 255},
    {OperandType::ShiftRegister, 0, 255},
    {OperandType::DataRegister, 0, 7999},
    {OperandType::DataRegister, 8000, 8999},
    {OperandType::LinkWord, 100, 127},
    {OperandType::LinkWord, 200, 227},
    {OperandType::LinkWord, 300, 327},
    {OperandType::LinkWord, 400, 427},
    {OperandType::LinkWord, 500, 527},
    {OperandType::LinkWord, 600, 627},
    {OperandType::LinkWord, 700, 727},
    {OperandType::LinkWord, 1000, 1317},
};

// The call runs this class's SetText, which puts the upper-case form in place of the text given to
// the base. An override in a class derived from this one would not be reached from here.
CSorbelOperand::CSorbelOperand(const std::string& text) : COperand(text) { SetText(text); }

void CSorbelOperand::SetText(const std::string& text)
{
    if (text.empty())
        return;
    std::string upper = text;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    COperand::SetText(upper);
}

bool CSorbelOperand::Fail(const std::string& message)
{
    SetValidFlag(0);
    SetErrorMessage(message);
    return false;
}

long CSorbelOperand::NumberAfterLetter() const { return ParseLeadingNumber(GetText(), 1); }

bool CSorbelOperand::IsValid()
{
    const std::string& text = GetText();
    if (text.empty())
        return Fail(LoadResString(215));
    const char first = text[0];
    if (IsAsciiDigit(first) || first == '-' || first == '+') {
        if (!AllDigitsFrom(text, 1))
            return Fail(LoadResString(231));
        // A negative constant is range-checked on its magnitude.
        const std::size_t from = IsAsciiDigit(first) ? 0 : 1;
        // A sign with nothing after it has passed the digit test above and is stopped here,
        // because its size equals from.
        if (!IsUnsignedLongText(text.substr(from)) || !AllDigitsFrom(text, from) || text.size() == from)
            return Fail(LoadResString(232));
    } else {
        if (!HasSymbolicStructure())
            return Fail(LoadResString(233));
        if (!IsKnownTypeCharacter())
            return Fail(PlcFormat(LoadResString(234).c_str(), first));
        if (IsRelayOrLinkOperand() && !IsValidBitNumber())
            return Fail(LoadResString(235));
        if (!IsInRange())
            return Fail(PlcFormat(LoadResString(236).c_str(), text.c_str()));
    }
    SetValidFlag(1);
    return true;
}

bool CSorbelOperand::IsSpecialInternalRelay() const
{
    if (GetText().size() < 2 || GetOperandType() != OperandType::InternalRelay)
        return false;
    const long n = NumberAfterLetter();
    return n >= 8000 && n <= 8237;
}

bool CSorbelOperand::IsHighSpecialInternalRelay() const
{
    if (GetText().size() < 2 || GetOperandType() != OperandType::InternalRelay)
        return false;
    const long n = NumberAfterLetter();
    return n >= 8120 && n <= 8237;
}

bool CSorbelOperand::IsSpecialDataRegister() const
{
    if (GetText().size() < 2 || GetOperandType() != OperandType::DataRegister)
        return false;
    const long n = NumberAfterLetter();
    return n >= 8000 && n <= 8999;
}

bool CSorbelOperand::HasSymbolicStructure() const
{
    const std::string& text = GetText();
    if (text.size() < 2 || !IsAsciiLetter(text[0]))
        return false;
    if (AllDigitsFrom(text, 1))
        return true;
    // A link bit: L, digits, ".", then a bit number 0 to 15.
    if (text[0] != 'L')
        return false;
    const std::size_t point = text.find('.');
    if (point == std::string::npos || point + 1 >= text.size() || !AllDigitsFrom(text.substr(0, point), 1))
        return false;
    const std::string bit = text.substr(point + 1);
    // The limit of five digits keeps std::stol from overflowing and throwing. Leading zeros are
    // allowed, so the bit text "00015" is bit 15.
    if (!AllDigitsFrom(bit, 0) || bit.size() > 5)
        return false;
    return std::stol(bit) <= 15;
}

bool CSorbelOperand::IsKnownTypeCharacter(char first, LANGUAGETYPE language)
{
    switch (first) {
    case 'C': case 'D': case 'L': case 'M': case 'R': case 'T':
        return true;
    case 'I': case 'Q':
        return language == LANGUAGE_ENGLISH || language == LANGUAGE_ITALIAN;
    case 'X': case 'Y':
        return language != LANGUAGE_ENGLISH && language != LANGUAGE_ITALIAN;
    default:
        return false;
    }
}

bool CSorbelOperand::IsKnownTypeCharacter() const
{
    return !GetText().empty() && IsKnownTypeCharacter(GetText()[0], GetUiLanguage());
}

bool CSorbelOperand::IsInRange() const
{
    const std::string& text = GetText();
    if (text.size() < 2 || !IsUnsignedLongText(text.substr(1)))
        return false;
    const auto n = static_cast<uint32_t>(NumberAfterLetter());
    const unsigned char type = GetOperandType();
    // The table has rows for link words only, so a link bit is looked up by the number of its
    // word.
    if (type == OperandType::LinkBit && IsInRangeTable(OperandType::LinkWord, n))
        return true;
    if (IsInRangeTable(type, n))
        return true;
    // M8000 carries the plain internal relay type, whose row ends at 2557, so the special row
    // needs a second look. M2558 to M7999 are in neither row.
    return type == OperandType::InternalRelay && IsInRangeTable(OperandType::SpecialInternalRelay, n);
}

bool CSorbelOperand::IsInRangeTable(uint8_t type, uint32_t number)
{
    for (const SorbelAllocationRange& row : SorbelAllocationRanges)
        if (row.type == type && number >= row.lowest && number <= row.highest)
            return true;
    return false;
}
