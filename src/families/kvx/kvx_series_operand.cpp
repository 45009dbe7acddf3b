#include "families/kvx/kvx_series_operand.h"

#include <cctype>
#include <cstdio>

#include "foundation/resource_strings.h"
#include "plc/text_format.h"

namespace {

struct TypeLetterRow {
    char letter; // '\0': a key without a letter
    int key;
};

constexpr TypeLetterRow kTypeLetters[] = {
    {'I', 100}, {'Q', 101}, {'M', 102}, {'D', 103}, {'T', 107},
    {'C', 109}, {'F', 105}, {'R', 104}, {'H', 106}, {'\0', 112},
};

struct RangeRow {
    int key;
    unsigned firstNumber;
    unsigned lastNumber;
    unsigned firstEncoded;
    unsigned lastEncoded;
    unsigned groupBase;
    unsigned secondaryOffset;
    unsigned rangeCode;
};

// The memory map of the line: type, operand numbers and the encoded values they take, searched
// in order (the first row that holds a value wins).
constexpr RangeRow kRanges[] = {
    {100, 0, 7, 0, 7, 0, 0, 0x85},
    {100, 10, 17, 10, 17, 0, 0, 0x85},
    {100, 20, 27, 20, 27, 0, 0, 0x80},
    {100, 30, 157, 30, 157, 0, 0, 0x80},
    {101, 0, 5, 200, 205, 200, 128, 0x80},
    {101, 6, 7, 206, 207, 200, 128, 0x80},
    {101, 10, 17, 210, 217, 200, 128, 0x80},
    {101, 20, 27, 220, 227, 200, 128, 0x80},
    {101, 30, 157, 230, 357, 200, 128, 0x80},
    {102, 0, 157, 400, 557, 400, 0, 0x81},
    {102, 160, 297, 560, 697, 400, 0, 0x81},
    {102, 300, 317, 700, 717, 400, 0, 0x81},
    {103, 0, 99, 800, 899, 800, 0, 0xFF},
    {109, 0, 46, 900, 946, 900, 0, 0x83},
    {107, 0, 79, 1000, 1079, 1000, 0, 0x82},
    {106, 0, 79, 1100, 1179, 1100, 0, 0xFF},
    {112, 0, 95, 1200, 1295, 1200, 0, 0xFF},
    {104, 0, 127, 1300, 1427, 1300, 0, 0x84},
    {103, 100, 255, 1500, 1655, 1500, 0, 0xFF},
    {103, 256, 399, 1656, 1799, 1500, 0, 0xFF},
    {100, 160, 317, 2000, 2157, 2000, 0, 0x86},
    {101, 160, 317, 2200, 2357, 2200, 128, 0x86},
    {102, 320, 477, 2400, 2557, 2400, 0, 0x87},
    {102, 480, 617, 2560, 2697, 2400, 0, 0x87},
    {102, 620, 637, 2700, 2717, 2400, 0, 0x87},
    {996, 0, 0, 2800, 2957, 0, 0, 0xFF},
    {112, 96, 255, 3000, 3159, 3000, 0, 0xFF},
    {104, 128, 223, 4000, 4095, 4000, 128, 0x84},
    {100, 320, 477, 5000, 5157, 5000, 0, 0x00},
    {100, 480, 637, 5160, 5317, 5160, 0, 0x01},
    {101, 320, 477, 8000, 8157, 8000, 128, 0x00},
    {101, 480, 637, 8160, 8317, 8160, 128, 0x01},
    {102, 640, 797, 11000, 11157, 11000, 0, 0x02},
    {102, 800, 957, 11160, 11317, 11000, 0, 0x02},
    {102, 960, 1117, 11320, 11477, 11320, 0, 0x03},
    {102, 1120, 1277, 11480, 11637, 11320, 0, 0x03},
    {102, 1280, 1317, 11640, 11677, 11640, 0, 0x04},
    {102, 1320, 1437, 11680, 11797, 11640, 0, 0x04},
    {102, 1440, 1597, 11800, 11957, 11640, 0, 0x04},
    {102, 1600, 1757, 11960, 12117, 11960, 0, 0x05},
    {102, 1760, 1917, 12120, 12277, 11960, 0, 0x05},
    {102, 1920, 2077, 12280, 12437, 12280, 0, 0x06},
    {102, 2080, 2237, 12440, 12597, 12280, 0, 0x06},
    {102, 2240, 2397, 12600, 12757, 12600, 0, 0x07},
    {102, 2400, 2557, 12760, 12917, 12600, 0, 0x07},
    {105, 70, 85, 16454, 16469, 16454, 0, 0xFF},
    {107, 80, 159, 18000, 18079, 18000, 80, 0x82},
    {107, 160, 239, 18080, 18159, 18000, 80, 0x82},
    {107, 240, 255, 18160, 18175, 18000, 80, 0x82},
    {109, 48, 95, 20000, 20047, 20000, 48, 0x83},
    {109, 96, 102, 20048, 20054, 20000, 48, 0x83},
    {109, 103, 143, 20055, 20095, 20055, 103, 0x83},
    {109, 144, 191, 20096, 20143, 20055, 103, 0x83},
    {109, 192, 239, 20144, 20191, 20055, 103, 0x83},
    {109, 240, 255, 20192, 20207, 20055, 103, 0x83},
    {103, 400, 799, 22000, 22399, 22000, 0, 0xFF},
    {103, 800, 999, 22400, 22599, 22000, 0, 0xFF},
    {103, 1000, 1199, 22600, 22799, 22600, 0, 0xFF},
    {103, 1200, 1599, 22800, 23199, 22600, 0, 0xFF},
    {103, 1600, 1999, 23200, 23599, 22600, 0, 0xFF},
    {103, 2000, 2399, 23600, 23999, 22600, 0, 0xFF},
    {103, 2400, 2799, 24000, 24399, 22600, 0, 0xFF},
    {103, 2800, 2999, 24400, 24599, 22600, 0, 0xFF},
    {103, 3000, 3071, 24600, 24671, 24600, 0, 0xFF},
};


bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

std::string Upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

int KeyOfLetter(char c)
{
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const TypeLetterRow& row : kTypeLetters)
        if (row.letter && row.letter == u)
            return row.key;
    return -1;
}

const RangeRow* RowOfEncoded(unsigned value)
{
    for (const RangeRow& row : kRanges)
        if (value >= row.firstEncoded && value <= row.lastEncoded)
            return &row;
    return nullptr;
}

const RangeRow* RowOfNumber(int key, unsigned n)
{
    for (const RangeRow& row : kRanges)
        if (row.key == key && n >= row.firstNumber && n <= row.lastNumber)
            return &row;
    return nullptr;
}

bool IsRelayKey(int key) { return key == 100 || key == 101 || key == 102; }

// Operand byte of a step: relays count octal-style within their group.
unsigned SecondaryOf(const RangeRow& row, unsigned encoded)
{
    const unsigned inGroup = encoded - row.groupBase;
    if (IsRelayKey(row.key))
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
    const RangeRow* row = RowOfEncoded(number);
    // Rows count their numbers decimally, so a row of relays also holds numbers like I38 that name
    // no operand; those are no operand either.
    if (row && GetTypeLetter(row->key) != '?' && CKvxSeriesOperand::IsValid()) {
        m_encoded = true;
        SetSecondaryCode(static_cast<int32_t>(SecondaryOf(*row, number)));
        SetValidFlag(1);
    } else {
        COperand::SetText(std::string());
        SetOperandCode(0);
        SetValidFlag(0);
        SetErrorMessage(LoadResString(215));
    }
}

void CKvxSeriesOperand::SetText(const std::string& text)
{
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
    if (GetOperandType() == OperandType::Constant && IsDigit(text[0])) {
        const auto value = static_cast<uint32_t>(std::stoull(text));
        SetOperandCode(static_cast<int32_t>(value));
        SetSecondaryCode(static_cast<int32_t>(value));
        m_encoded = true;
        return;
    }
    if (text.size() < 2)
        return;
    const RangeRow* row = RowOfNumber(GetTypeKey(), NumberAfterLetter());
    if (!row)
        return;
    const unsigned encoded = row->firstEncoded + NumberAfterLetter() - row->firstNumber;
    SetOperandCode(static_cast<int32_t>(encoded));
    SetSecondaryCode(static_cast<int32_t>(SecondaryOf(*RowOfEncoded(encoded), encoded)));
    m_encoded = true;
}

void CKvxSeriesOperand::SetNumber(unsigned number)
{
    SetOperandCode(static_cast<int32_t>(number));
    SetTextFromNumber();
}

char CKvxSeriesOperand::GetTypeLetter(int key)
{
    for (const TypeLetterRow& row : kTypeLetters) {
        if (row.key == key)
            return row.letter ? row.letter : '?';
    }
    return '?';
}

void CKvxSeriesOperand::SetTextFromNumber()
{
    const auto value = static_cast<unsigned>(GetOperandCode());
    const RangeRow* row = RowOfEncoded(value);
    if (!row)
        return;
    // Rows of types without a letter get '?', a text no check accepts.
    char text[32];
    std::snprintf(text, sizeof text, "%c%u", GetTypeLetter(row->key), row->firstNumber + value - row->firstEncoded);
    COperand::SetText(text);
}

int CKvxSeriesOperand::RangeValueOf(unsigned encoded)
{
    const RangeRow* row = RowOfEncoded(encoded);
    return row ? static_cast<int>(row->rangeCode) : -1;
}

int CKvxSeriesOperand::GetRangeValue() const
{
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
    for (std::size_t i = from; i < text.size() && IsDigit(text[i]); ++i) {
        n = n * 10 + static_cast<unsigned>(text[i] - '0');
        if (n > 0xFFFFFFFFull)
            return 0xFFFFFFFFu;
    }
    return static_cast<unsigned>(n);
}

bool CKvxSeriesOperand::HasSymbolicStructure() const
{
    const std::string& text = GetText();
    const std::size_t at = (!text.empty() && text[0] == '#') ? 1 : 0;
    if (at >= text.size() || !IsLetter(text[at]) || at + 1 >= text.size())
        return false;
    for (std::size_t i = at + 1; i < text.size(); ++i)
        if (!IsDigit(text[i]))
            return false;
    return true;
}

bool CKvxSeriesOperand::HasKnownTypeLetter() const { return GetTypeKey() >= 0; }

int CKvxSeriesOperand::GetTypeKey() const
{
    const std::string& text = GetText();
    const std::size_t at = (!text.empty() && text[0] == '#') ? 1 : 0;
    return at < text.size() ? KeyOfLetter(text[at]) : -1;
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
    if (IsDigit(text[0])) {
        for (char c : text)
            if (!IsDigit(c))
                return fail(LoadResString(231));
        if (!IsUnsignedLongText(text))
            return fail(LoadResString(232));
        SetValidFlag(1);
        return true;
    }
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

unsigned char CKvxSeriesOperand::GetOperandType() const
{
    const std::string& text = GetText();
    if (text.empty())
        return OperandType::NotAssigned;
    const std::size_t at = text[0] == '#' ? 1 : 0;
    if (at >= text.size())
        return OperandType::OtherLetter;
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[at])));
    if (IsDigit(c) || c == '+' || c == '-')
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
    return (n >= 300 && n <= 317) || (n >= 620 && n <= 637);
}

bool CKvxSeriesOperand::IsHighSpecialInternalRelay() const
{
    if (GetOperandType() != OperandType::InternalRelay || GetText().size() < 2)
        return false;
    const long n = ParseLeadingNumber(GetText(), 1);
    return n >= 314 && n <= 317;
}

bool CKvxSeriesOperand::QueryFlag() const { return false; }
bool CKvxSeriesOperand::IsAcceptedByModel() const { return !GetText().empty(); }
