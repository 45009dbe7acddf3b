/*
 * Keeps an operand's text and its linear code in step and checks the operand against the address
 * ranges of a model. Setting the text derives the code and setting the code derives the text, both
 * through kCodeBands, so a change there affects both directions. Validation works on the text
 * alone: IsValidWithRange settles constants by themselves and puts other operands through
 * structure, letter, bit number and model range, in that order. The outcome is left in the object
 * as the valid flag and the error message.
 */
#include "families/norvet/norvet_series_operand.h"

#include "foundation/resource_strings.h"
#include "plc/text_format.h"

#include <cctype>

namespace {

// Takes a plain char, so a character with a negative value is simply not a digit; the cctype
// functions need the cast to unsigned char seen further down.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The family's operand letters: the first character of these string-table texts.
const struct { unsigned char type; int stringId; } kLetters[] = {
    {OperandType::Input, 7}, {OperandType::Output, 8}, {OperandType::InternalRelay, 9},
    {OperandType::DataRegister, 10}, {OperandType::Timer, 11}, {OperandType::Counter, 12},
    {OperandType::ShiftRegister, 14},
};

// Operand code bands: the codes codeFirst..codeLast stand for the numbers code - offset.
// Data registers have two bands, D0-D99 and D100-D599.
struct CodeBand {
    unsigned char type;
    int codeFirst;
    int codeLast;
    // The distance between code and number: code 1500 with offset 1400 is number 100, so D100.
    int offset;
};
// The bands must not overlap, because decoding takes the first one that holds the code. The type
// alone picks the band when encoding, except for data registers, which have two rows.
const CodeBand kCodeBands[] = {
    {OperandType::Input, 0, 37, 0},           {OperandType::Output, 200, 237, 200},
    {OperandType::InternalRelay, 400, 717, 400}, {OperandType::DataRegister, 800, 899, 800},
    {OperandType::Counter, 900, 931, 900},    {OperandType::Timer, 1000, 1031, 1000},
    {OperandType::ShiftRegister, 1300, 1363, 1300}, {OperandType::DataRegister, 1500, 1999, 1400},
};

struct RangeRow {
    unsigned char type;
    unsigned char unit;
    int32_t minimum;
    int32_t maximum;
    int32_t maximumProcessorH;   // the maximum with processor type 1
    unsigned char baseFlag;      // 1 base unit (unit = master type), 0 expansion (unit = extension type)
};

constexpr unsigned char I = OperandType::Input, Q = OperandType::Output, M = OperandType::InternalRelay,
                        SM = OperandType::SpecialInternalRelay, T = OperandType::Timer, C = OperandType::Counter,
                        R = OperandType::ShiftRegister, D = OperandType::DataRegister;

// Units 2 to 4 occur both as base and as expansion, so baseFlag is part of the key: inputs of unit
// 2 are 0..5 on the base and 20..25 on the expansion. In the expansion rows the processor type 1
// maximum lies below the minimum (20..5), so no number can match.
const RangeRow kRanges[] = {
    // Norvet 06/04
    {I, 2, 0, 5, 5, 1}, {Q, 2, 0, 3, 3, 1}, {M, 2, 0, 287, 47, 1}, {SM, 2, 290, 317, 317, 1},
    {T, 2, 0, 31, 15, 1}, {C, 2, 0, 31, 15, 1}, {R, 2, 0, 63, 31, 1}, {D, 2, 0, 99, 31, 1},
    // Norvet 09/07
    {I, 3, 0, 10, 10, 1}, {Q, 3, 0, 6, 6, 1}, {M, 3, 0, 287, 47, 1}, {SM, 3, 290, 317, 317, 1},
    {T, 3, 0, 31, 15, 1}, {C, 3, 0, 31, 15, 1}, {R, 3, 0, 63, 31, 1}, {D, 3, 0, 99, 31, 1},
    // Norvet 14/10
    {I, 4, 0, 15, 15, 1}, {Q, 4, 0, 11, 11, 1}, {M, 4, 0, 287, 47, 1}, {SM, 4, 290, 317, 317, 1},
    {T, 4, 0, 31, 15, 1}, {C, 4, 0, 31, 15, 1}, {R, 4, 0, 63, 31, 1}, {D, 4, 0, 99, 31, 1},
    // Halvic 09/07
    {I, 6, 0, 10, 10, 1}, {Q, 6, 0, 6, 6, 1}, {M, 6, 0, 287, 47, 1}, {SM, 6, 290, 317, 317, 1},
    {T, 6, 0, 31, 15, 1}, {C, 6, 0, 31, 15, 1}, {R, 6, 0, 63, 31, 1}, {D, 6, 0, 499, 31, 1},
    // Halvic 14/10
    {I, 7, 0, 15, 15, 1}, {Q, 7, 0, 11, 11, 1}, {M, 7, 0, 287, 47, 1}, {SM, 7, 290, 317, 317, 1},
    {T, 7, 0, 31, 15, 1}, {C, 7, 0, 31, 15, 1}, {R, 7, 0, 63, 31, 1}, {D, 7, 0, 499, 31, 1},
    // Expansion units 06/04, 09/07, 14/10; none is usable with processor type 1.
    {I, 2, 20, 25, 5, 0}, {Q, 2, 20, 23, 3, 0},
    {I, 3, 20, 30, 10, 0}, {Q, 3, 20, 26, 6, 0},
    {I, 4, 20, 35, 15, 0}, {Q, 4, 20, 31, 11, 0},
};

// Read-only special internal relays (the others of M290..M317 can be written).
bool IsReadOnlySpecialNumber(long n)
{
    return (n >= 290 && n <= 297) || n == 301 || (n >= 311 && n <= 314) || n == 317;
}

} // namespace

CNorvetSeriesOperand::CNorvetSeriesOperand(const std::string& text) : COperand(text)
{
    // A virtual call in a constructor runs this class's version, so the text is upper-cased and
    // the code derived here, whatever a derived class overrides.
    SetText(text);
}

CNorvetSeriesOperand::CNorvetSeriesOperand(int code) : COperand(COperand::ForDecoding{})
{
    SetNumber(static_cast<unsigned int>(code));
}

// Checks against a fixed model: master type 4, extension type 4 and processor type 0. Use
// IsValidWithRange when the real model matters.
bool CNorvetSeriesOperand::IsValid() { return IsValidWithRange(4, 4, 0); }

bool CNorvetSeriesOperand::IsSpecialInternalRelay() const
{
    const std::string& t = GetText();
    if (t.size() < 2 || GetOperandType() != OperandType::InternalRelay)
        return false;
    // The number starts after the letter. Special relays carry the ordinary relay type in their
    // text, so only the number 290..317 tells them apart.
    const long n = ParseLeadingNumber(t, 1);
    return n >= 290 && n <= 317;
}

bool CNorvetSeriesOperand::IsHighSpecialInternalRelay() const
{
    const std::string& t = GetText();
    if (t.size() < 2 || GetOperandType() != OperandType::InternalRelay)
        return false;
    // Answers for the read-only subset: M301 is special and high, while M298 is special only.
    return IsReadOnlySpecialNumber(ParseLeadingNumber(t, 1));
}

CNorvetSeriesOperand& CNorvetSeriesOperand::SetText(const std::string& text)
{
    // An empty text changes nothing; the old text and code both stay.
    if (!text.empty()) {
        std::string upper = text;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The base version only stores the text here; calling the virtual one would recurse.
        COperand::SetText(upper);
        SetNumberFromText();
    }
    return *this;
}

CNorvetSeriesOperand& CNorvetSeriesOperand::SetNumber(unsigned int code)
{
    SetOperandCode(static_cast<int32_t>(code));
    SetTextFromNumber();
    return *this;
}

// Derives the code from the current text. An empty text, a lone letter or a type without a band
// leaves the old code in place.
void CNorvetSeriesOperand::SetNumberFromText()
{
    const std::string& t = GetText();
    if (t.empty())
        return;
    const unsigned char type = GetOperandType();
    if (type == OperandType::Constant) {
        SetOperandCode(static_cast<int32_t>(ParseLeadingNumber(t)));
        return;
    }
    if (t.size() < 2)
        return;
    // Numbers are taken as written: the octal-style I, Q and M numbers are not converted.
    const int n = static_cast<int>(ParseLeadingNumber(t, 1));
    for (const CodeBand& band : kCodeBands) {
        if (band.type != type)
            continue;
        // Picks one of the two data register bands: D99 skips the second and becomes 899, D100
        // skips the first and becomes 1500.
        if (type == OperandType::DataRegister && (n >= 100) != (band.offset == 1400))
            continue;
        SetOperandCode(band.offset + n);
        return;
    }
}

// The reverse of SetNumberFromText: 690 falls in 400..717 and gives M290. It stores through the
// base SetText, as this class's own would derive the code again.
void CNorvetSeriesOperand::SetTextFromNumber()
{
    const int code = GetOperandCode();
    for (const CodeBand& band : kCodeBands) {
        if (code >= band.codeFirst && code <= band.codeLast) {
            COperand::SetText(PlcFormat("%c%d", GetTypeLetter(band.type), code - band.offset));
            return;
        }
    }
    // A code between the bands, such as 1200, has no operand; the empty text then fails
    // validation.
    COperand::SetText(std::string());
}

char CNorvetSeriesOperand::GetTypeLetter(int operandType) const
{
    for (const auto& l : kLetters) {
        if (l.type == operandType) {
            const std::string s = LoadResString(l.stringId);
            // An empty resource text has no first character to take, so it gives the same '?' as
            // an unknown type.
            return s.empty() ? '?' : s[0];
        }
    }
    return '?';
}

// Records the failure and answers false, so each check can return its result directly.
bool CNorvetSeriesOperand::Fail(const std::string& message)
{
    SetValidFlag(0);
    SetErrorMessage(message);
    return false;
}

bool CNorvetSeriesOperand::IsValidWithRange(unsigned char masterType, unsigned char extensionType,
                                            unsigned char processorType)
{
    const std::string& t = GetText();
    if (t.empty())
        return Fail(LoadResString(215));
    // A leading digit makes the text a constant, which has no model range. Every character must be
    // a digit before the value is tested, so 12A gets its own message.
    if (IsDigit(t[0])) {
        for (char c : t)
            if (!IsDigit(c))
                return Fail(LoadResString(231));
        if (!IsUnsignedLongConstant())
            return Fail(LoadResString(232));
    } else {
        // Later steps rely on this one: they read a letter at position 0 and a number from
        // position 1.
        if (!HasValidStructure())
            return Fail(LoadResString(233));
        if (!HasKnownTypeLetter())
            return Fail(PlcFormat(LoadResString(234).c_str(), t[0]));
        // The range rows are plain decimal spans, so I8 lies within 0..15; the last digit has to
        // be judged here.
        if (IsRelayOrLinkOperand() && !IsValidBitNumber())
            return Fail(LoadResString(235));
        if (!IsInModelRange(masterType, extensionType, processorType))
            return Fail(PlcFormat(LoadResString(236).c_str(), t.c_str()));
    }
    // Success also clears the message, so no text from an earlier failed check remains.
    SetValidFlag(1);
    SetErrorMessage(std::string());
    return true;
}

// Tries the base unit, then the special relays, then the expansion. With master type 4 and
// extension type 2, I25 misses 0..15 and is found in 20..25.
bool CNorvetSeriesOperand::IsInModelRange(unsigned char masterType, unsigned char extensionType,
                                          unsigned char processorType)
{
    const std::string& t = GetText();
    if (t.empty())
        return false;
    const unsigned char type = GetOperandType();
    const int n = static_cast<int>(ParseLeadingNumber(t, 1));
    if (FindRange(masterType, 1, processorType, type, n))
        return true;
    // M300 misses the ordinary span 0..287 and is found in the special one, 290..317. M288 and
    // M289 lie in neither.
    if (type == OperandType::InternalRelay && FindRange(masterType, 1, processorType, OperandType::SpecialInternalRelay, n))
        return true;
    // Extension type 1 skips the expansion; only inputs and outputs have expansion rows.
    if (extensionType != 1 && (type == OperandType::Input || type == OperandType::Output) &&
        FindRange(extensionType, 0, processorType, type, n))
        return true;
    return false;
}

bool CNorvetSeriesOperand::HasValidStructure() const
{
    const std::string& t = GetText();
    if (t.size() < 2 || !std::isalpha(static_cast<unsigned char>(t[0])))
        return false;
    for (std::size_t i = 1; i < t.size(); ++i)
        if (!IsDigit(t[i]))
            return false;
    return true;
}

bool CNorvetSeriesOperand::HasKnownTypeLetter() const
{
    const std::string& t = GetText();
    if (t.empty())
        return false;
    // Upper-cased here because the letters are compared exactly.
    const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
    for (const auto& l : kLetters) {
        const std::string s = LoadResString(l.stringId);
        if (!s.empty() && s[0] == first)
            return true;
    }
    return false;
}

// Both limits are inclusive. A unit or type without a row answers false, so a new model needs rows
// in kRanges before its operands pass.
bool CNorvetSeriesOperand::FindRange(unsigned char unit, unsigned char baseFlag, unsigned char processorType,
                                     unsigned char operandType, int number)
{
    for (const RangeRow& row : kRanges) {
        if (row.type != operandType || row.unit != unit || row.baseFlag != baseFlag)
            continue;
        // Processor type 1 narrows many spans: timer 20 fits 0..31 but not 0..15.
        const int32_t maximum = processorType == 1 ? row.maximumProcessorH : row.maximum;
        if (row.minimum <= number && number <= maximum)
            return true;
    }
    return false;
}
