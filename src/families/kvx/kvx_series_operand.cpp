/*
 * Converts between the text of an operand, such as D100, and the number that encodes it, using the
 * rows of the range table for the arithmetic. Text goes through SetText, which upper-cases it,
 * clears the old codes, runs IsValid and calls Encode if that passes. A number goes through the
 * unsigned constructor, which finds the row, builds the text and then applies the same IsValid to
 * it. Both paths record success in m_encoded, which GetRangeValue tests through IsEncodable before
 * it reads the operand code.
 */
#include "families/kvx/kvx_series_operand.h"

#include <cctype>
#include <cstdio>

#include "elements/kvx/kvx_operand_map.h"
#include "foundation/resource_strings.h"
#include "plc/text_format.h"

namespace {

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

std::string Upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Operand byte of a step: relays count octal-style within their group.
unsigned SecondaryOf(const TKvxRange& row, unsigned encoded)
{
    const unsigned inGroup = encoded - row.groupBase;
    if (IsKvxRelayKey(row.key))
        return static_cast<unsigned>(OctalStyleToLinear(static_cast<int>(inGroup))) + row.secondaryOffset;
    return inGroup + row.secondaryOffset;
}

} // namespace

CKvxSeriesOperand::CKvxSeriesOperand(const std::string& text)
{
    SetText(text);
}

CKvxSeriesOperand::CKvxSeriesOperand(unsigned number) : COperand(COperand::ForDecoding{})
{
    SetNumber(number);
    const TKvxRange* row = KvxRangeOfEncoded(number);
    // Rows count their numbers decimally, so a row of relays also holds numbers like I38 that name
    // no operand; those are no operand either.
    if (row && GetTypeLetter(row->key) != '?' && CKvxSeriesOperand::IsValid()) {
        m_encoded = true;
        SetSecondaryCode(static_cast<int32_t>(SecondaryOf(*row, number)));
        SetValidFlag(1);
    } else {
        // The base method is called because this class's SetText returns at once on empty text and
        // would leave the rejected text in place.
        COperand::SetText(std::string());
        SetOperandCode(0);
        SetValidFlag(0);
        SetErrorMessage(LoadResString(215));
    }
}

void CKvxSeriesOperand::SetText(const std::string& text)
{
    // Empty text changes nothing: an earlier text and its codes stay.
    if (text.empty())
        return;
    COperand::SetText(Upper(text));
    // A text that sets no codes must not keep those of an earlier text.
    m_encoded = false;
    SetOperandCode(0);
    SetSecondaryCode(0);
    if (CKvxSeriesOperand::IsValid())
        Encode();
}

void CKvxSeriesOperand::Encode()
{
    const std::string& text = GetText();
    // GetOperandType also calls signed text a constant, so the digit test keeps stoull to plain
    // numbers. IsValid has run first, so the text is digits that passed IsUnsignedLongText.
    if (GetOperandType() == OperandType::Constant && IsAsciiDigit(text[0])) {
        const auto value = static_cast<uint32_t>(std::stoull(text));
        SetOperandCode(static_cast<int32_t>(value));
        SetSecondaryCode(static_cast<int32_t>(value));
        m_encoded = true;
        return;
    }
    if (text.size() < 2)
        return;
    const TKvxRange* row = KvxRangeOfNumber(GetTypeKey(), NumberAfterLetter());
    if (!row)
        return;
    // The distance from the row's first number is kept: in a row with firstNumber 100 and
    // firstEncoded 500, number 105 encodes as 505. SetTextFromNumber does the reverse.
    const unsigned encoded = row->firstEncoded + NumberAfterLetter() - row->firstNumber;
    SetOperandCode(static_cast<int32_t>(encoded));
    // The row is looked up again by the encoded value, as the unsigned constructor does, so text
    // and number give the same secondary code.
    SetSecondaryCode(static_cast<int32_t>(SecondaryOf(*KvxRangeOfEncoded(encoded), encoded)));
    m_encoded = true;
}

void CKvxSeriesOperand::SetNumber(unsigned number)
{
    SetOperandCode(static_cast<int32_t>(number));
    SetTextFromNumber();
}

char CKvxSeriesOperand::GetTypeLetter(int key) { return KvxTypeLetter(key); }

void CKvxSeriesOperand::SetTextFromNumber()
{
    const auto value = static_cast<unsigned>(GetOperandCode());
    const TKvxRange* row = KvxRangeOfEncoded(value);
    if (!row)
        return;
    // Rows of types without a letter get '?', a text no check accepts.
    char text[32];
    std::snprintf(text, sizeof text, "%c%u", GetTypeLetter(row->key), row->firstNumber + value - row->firstEncoded);
    // The base method is used since this class's SetText would reset the codes and run IsValid and
    // Encode.
    COperand::SetText(text);
}

int CKvxSeriesOperand::RangeValueOf(unsigned encoded)
{
    const TKvxRange* row = KvxRangeOfEncoded(encoded);
    return row ? static_cast<int>(row->rangeCode) : -1;
}

int CKvxSeriesOperand::GetRangeValue() const
{
    // A constant's operand code is its own value, not a place in the range table, so it must not
    // be looked up there.
    if (!IsEncodable() || GetOperandType() == OperandType::Constant)
        return -1;
    return RangeValueOf(static_cast<unsigned>(GetOperandCode()));
}

bool CKvxSeriesOperand::IsEncodable() const { return m_encoded; }

unsigned CKvxSeriesOperand::NumberAfterLetter() const
{
    const std::string& text = GetText();
    const std::size_t from = (!text.empty() && text[0] == '#') ? 2 : 1;
    unsigned long long n = 0;
    for (std::size_t i = from; i < text.size() && IsAsciiDigit(text[i]); ++i) {
        n = n * 10 + static_cast<unsigned>(text[i] - '0');
        // Stopping here holds n below 2^32 before the next multiplication, so the 64-bit value
        // cannot overflow; longer numbers come out as 0xFFFFFFFF.
        if (n > 0xFFFFFFFFull)
            return 0xFFFFFFFFu;
    }
    return static_cast<unsigned>(n);
}

// Wants one letter and at least one digit after an optional "#": D100 and #D100 fit, D and D1A do
// not.
bool CKvxSeriesOperand::HasSymbolicStructure() const
{
    const std::string& text = GetText();
    const std::size_t at = (!text.empty() && text[0] == '#') ? 1 : 0;
    if (at >= text.size() || !IsLetter(text[at]) || at + 1 >= text.size())
        return false;
    for (std::size_t i = at + 1; i < text.size(); ++i)
        if (!IsAsciiDigit(text[i]))
            return false;
    return true;
}

bool CKvxSeriesOperand::HasKnownTypeLetter() const { return GetTypeKey() >= 0; }

int CKvxSeriesOperand::GetTypeKey() const
{
    const std::string& text = GetText();
    const std::size_t at = (!text.empty() && text[0] == '#') ? 1 : 0;
    return at < text.size() ? KvxTypeKeyOfLetter(text[at]) : -1;
}

bool CKvxSeriesOperand::IsValid()
{
    const std::string& text = GetText();
    auto fail = [this](const std::string& message) {
        SetErrorMessage(message);
        SetValidFlag(0);
        return false;
    };
    if (text.empty())
        return fail(LoadResString(215));
    if (IsAsciiDigit(text[0])) {
        for (char c : text)
            if (!IsAsciiDigit(c))
                return fail(LoadResString(231));
        if (!IsUnsignedLongText(text))
            return fail(LoadResString(232));
        SetValidFlag(1);
        return true;
    }
    // This test must come before the next one, whose message reads the character at the letter's
    // position; it guarantees a letter there.
    if (!HasSymbolicStructure())
        return fail(LoadResString(233));
    if (!HasKnownTypeLetter())
        return fail(PlcFormat(LoadResString(234).c_str(), text[text[0] == '#' ? 1 : 0]));
    if (IsRelayOrLinkOperand() && !IsValidBitNumber())
        return fail(LoadResString(235));
    if (!IsAcceptedByModel())
        return fail(PlcFormat(LoadResString(236).c_str(), text.c_str()));
    SetValidFlag(1);
    return true;
}

// Goes by the first letter alone, so D with no number is a DataRegister too. A leading sign counts
// as a constant although IsValid refuses signed text.
unsigned char CKvxSeriesOperand::GetOperandType() const
{
    const std::string& text = GetText();
    if (text.empty())
        return OperandType::NotAssigned;
    const std::size_t at = text[0] == '#' ? 1 : 0;
    if (at >= text.size())
        return OperandType::OtherLetter;
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[at])));
    if (IsAsciiDigit(c) || c == '+' || c == '-')
        return OperandType::Constant;
    static const struct {
        char letter;
        unsigned char type;
    } kTypes[] = {
        {'I', OperandType::Input}, {'Q', OperandType::Output},        {'M', OperandType::InternalRelay},
        {'T', OperandType::Timer}, {'C', OperandType::Counter},       {'D', OperandType::DataRegister},
        {'R', OperandType::ShiftRegister}, {'H', OperandType::H},     {'F', OperandType::F},
    };
    for (const auto& t : kTypes)
        if (t.letter == c)
            return t.type;
    return OperandType::OtherLetter;
}

bool CKvxSeriesOperand::IsSpecialInternalRelay() const
{
    if (GetOperandType() != OperandType::InternalRelay || GetText().size() < 2)
        return false;
    const long n = ParseLeadingNumber(GetText(), 1);
    // Two blocks of 18 numbers with both ends included: M317 is in, M318 is not.
    return (n >= 300 && n <= 317) || (n >= 620 && n <= 637);
}

bool CKvxSeriesOperand::IsHighSpecialInternalRelay() const
{
    if (GetOperandType() != OperandType::InternalRelay || GetText().size() < 2)
        return false;
    const long n = ParseLeadingNumber(GetText(), 1);
    // The last four numbers of the first block above, so a relay accepted here is also a special
    // one.
    return n >= 314 && n <= 317;
}

bool CKvxSeriesOperand::QueryFlag() const { return false; }
bool CKvxSeriesOperand::IsAcceptedByModel() const { return !GetText().empty(); }
