// The display types, lists, units and stepping shared by the monitor dialogs.
#include "dialogs/online/monitor_formats.h"

#include <cctype>
#include <cstdio>

#include "foundation/resource_strings.h"
#include "plc/operand.h"
#include "plc/plc.h"

namespace {

std::string Printf(const char* format, unsigned long long value)
{
    char buffer[40];
    // The value is passed as unsigned long long, so each format needs the ll length; 40 bytes hold
    // the longest 64-bit decimal, 20 digits.
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// A byte as the static text shows it: unprintable ones as '.', "&" doubled so it is no accelerator.
std::string AsciiByte(unsigned byte)
{
    // Shown as typed are 20h to 7Fh and A0h to DFh; the rest become a dot.
    if (byte < 0x20 || (byte >= 0x80 && byte <= 0x9F) || byte >= 0xE0)
        return "'.'";
    if (byte == '&')
        return "'&&'";
    return std::string("'") + static_cast<char>(byte) + "'";
}

// Items of each list as full display types.
constexpr int kFull[] = {dtDecW, dtDecI, dtDecD, dtDecL, dtHexW, dtHexD, dtBinW, dtAsciiW, dtAsciiD};
// Only one-word types. The order is that of the combo box, so an index into the box is an index
// here.
constexpr int kShort[] = {dtDecW, dtDecI, dtHexW, dtBinW, dtAsciiW};
// The write lists leave out binary and ASCII, which CheckValue does not accept as typed input.
constexpr int kWriteFull[] = {dtDecW, dtDecI, dtDecD, dtDecL, dtHexW, dtHexD};
constexpr int kWriteShort[] = {dtDecW, dtDecI, dtHexW};

struct TListItems {
    const int* items;
    int count;
};

TListItems ItemsOf(TTypeList list)
{
    // The counts are written by hand and must change together with the arrays, or TypeListItem
    // reads past the end or hides items.
    switch (list) {
    case TTypeList::Full: return {kFull, 9};
    case TTypeList::Short: return {kShort, 5};
    case TTypeList::WriteFull: return {kWriteFull, 6};
    case TTypeList::WriteShort: return {kWriteShort, 3};
    }
    // Reached only for a value that is none of the enumerators.
    return {kFull, 9};
}

bool TakenWithoutCheck(CPlc& plc, int n)
{
    // These blocks are stepped through unchecked on the models that hold them.
    if (!plc.Features().uncheckedMonitorBlocks)
        return false;
    return (n >= 10 && n <= 17) || (n >= 30 && n <= 46);
}

bool IsPlainDecimal(const std::string& text)
{
    if (text.empty())
        return false;
    for (const char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// Digits read until the first non-digit, saturating so that a long text cannot overflow.
uint64_t LeadingDecimal(const std::string& text, std::size_t from)
{
    uint64_t value = 0;
    for (std::size_t i = from; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
        // The cap is above every 32-bit value, yet small enough that the next multiplication by
        // ten still fits in 64 bits.
        if (value > 0xFFFFFFFFFFull)
            value = 0xFFFFFFFFFFull;
    }
    return value;
}
} // namespace

bool IsDoubleDisplayType(int type)
{
    return type == dtDecD || type == dtDecL || type == dtHexD || type == dtAsciiD;
}

std::string FormatMonitorValue(int type, uint32_t value)
{
    // The one-word types look at the low 16 bits only and ignore whatever stands above them.
    const unsigned low = value & 0xFFFFu;
    switch (type) {
    case dtDecW: return Printf("%llu", low);
    // Read as signed 16 bits: FFFEh gives -2 here and 65534 as dtDecW.
    case dtDecI: return std::to_string(static_cast<int16_t>(low));
    case dtDecD: return Printf("%llu", value);
    case dtDecL: return std::to_string(static_cast<int32_t>(value));
    case dtHexW: return Printf("%04llX", low);
    case dtHexD: return Printf("%08llX", value);
    case dtBinW: {
        std::string bits;
        // Highest bit first, with a blank between the bytes: 0041h gives "00000000 01000001".
        for (int bit = 15; bit >= 0; --bit) {
            bits += ((low >> bit) & 1u) ? '1' : '0';
            if (bit == 8)
                bits += ' ';
        }
        return bits;
    }
    // The high byte comes first: 4142h gives 'A' 'B'.
    case dtAsciiW: return AsciiByte(low >> 8) + " " + AsciiByte(low & 0xFF);
    case dtAsciiD:
        return AsciiByte(value >> 24) + " " + AsciiByte((value >> 16) & 0xFF) + " " + AsciiByte((value >> 8) & 0xFF) +
               " " + AsciiByte(value & 0xFF);
    default: return std::string();
    }
}

std::string FormatTypedValue(int type, uint32_t value)
{
    // Typed hex has no leading zeros: 00FFh is "FF" here but "00FF" in FormatMonitorValue.
    // CheckValue strips zeros from the input and compares it with this form.
    if (type == dtHexW)
        return Printf("%llX", value & 0xFFFFu);
    if (type == dtHexD)
        return Printf("%llX", value);
    return FormatMonitorValue(type, value);
}

int TypeListSize(TTypeList list)
{
    return ItemsOf(list).count;
}

int TypeListItem(TTypeList list, int index)
{
    const TListItems items = ItemsOf(list);
    // An index outside the list, such as -1 for no selection, counts as an unsigned decimal word.
    return index >= 0 && index < items.count ? items.items[index] : dtDecW;
}

int MapTypeSelection(TTypeList from, TTypeList to, int index)
{
    // Matches by type, not by position: dtHexW is item 4 of the full list and item 2 of the short
    // one, so index 4 maps to 2.
    const int type = TypeListItem(from, index);
    const TListItems target = ItemsOf(to);
    for (int i = 0; i < target.count; ++i)
        if (target.items[i] == type)
            return i;
    return 0;  // a double-word or wider type falls back to the first item
}

bool IsTimerOrCounterText(const std::string& text)
{
    if (text.empty())
        return false;
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return c == 'T' || c == 'C';
}

bool TakesShortTypeList(const std::string& text)
{
    return IsTimerOrCounterText(text) || COperand(text).IsBitOperand();
}

bool StartsKvxWord(CPlc* plc, const std::string& text)
{
    // Without a PLC, or on a model that does not need aligned words, each address may start a
    // word.
    if (!plc || !plc->Features().monitorWordsAligned)
        return true;
    const COperand operand(text);
    const int n = operand.GetNumber();
    // Shift registers start a word at multiples of 8, the other operands at multiples of 10: 24
    // starts one for a shift register but not for a relay, and 20 the other way round.
    return operand.GetOperandType() == OperandType::ShiftRegister ? n % 8 == 0 : n % 10 == 0;
}

unsigned char MonitorUnit(CPlc* plc, const std::string& text, bool dbl, TUnitRule rule)
{
    if (text.empty())
        return muNone;
    const COperand operand(text);
    switch (operand.GetOperandType()) {
    case OperandType::Input:
    case OperandType::Output:
    case OperandType::InternalRelay:
    case OperandType::ShiftRegister:
        // A bit operand that does not start a word has no unit, so its row is not monitored at
        // all.
        if (!StartsKvxWord(plc, text))
            return muNone;
        // A point write row typed "#M0010" watches the one bit that holds the indirect address.
        if (rule == TUnitRule::PointWrite && !std::isalpha(static_cast<unsigned char>(text[0])))
            return muBit;
        return muWord;
    case OperandType::Timer:
    case OperandType::Counter:
        // The case of the first letter chooses what is watched: uppercase the preset, lowercase
        // the current value. This is why stepping has to keep the letter as typed.
        return std::isupper(static_cast<unsigned char>(text[0])) ? muPreset : muCurrent;
    case OperandType::DataRegister:
    case OperandType::LinkWord:
        return dbl ? muDouble : muWord;
    case OperandType::H:
        // H words are written by the point write but not read back by it.
        return rule == TUnitRule::PointWrite ? muNone : (dbl ? muDouble : muWord);
    case OperandType::LinkBit:
        return rule == TUnitRule::PointWriteValue ? (dbl ? muDouble : muWord) : muBit;
    default:
        return rule == TUnitRule::PointWriteValue ? (dbl ? muDouble : muWord) : muNone;
    }
}

int MonitorStepSize(const std::string& text, bool dbl, TStepRule rule)
{
    if (rule == TStepRule::SetReset)
        return 1;
    if (COperand(text).IsBitOperand()) {
        // The point write reads the letter after a possible "#".
        const std::size_t letter = rule == TStepRule::PointWrite ? 1 : 0;
        // Operands beginning with L move by one even though they are bits.
        if (text.size() > letter && std::toupper(static_cast<unsigned char>(text[letter])) == 'L')
            return 1;
        // Bits move by a whole word of 16, so that the row goes on to the next word; a double in
        // the point write moves by 32.
        return rule == TStepRule::PointWrite && dbl ? 32 : 16;
    }
    return dbl ? 2 : 1;
}

std::optional<std::string> StepMonitorOperand(CPlc* plc, const std::string& text, bool down, bool dbl,
                                              TStepRule rule)
{
    if (text.size() < 2)
        return std::nullopt;
    COperand operand(text);
    if (!operand.HasAllocationNumberForm())
        return std::nullopt;
    const int s = MonitorStepSize(text, dbl, rule);
    // Without a PLC there is no range to check against, and the step is made on the form of the
    // text alone.
    if (plc) {
        if (rule != TStepRule::SetReset && !plc->IsWordAccess(operand))
            return std::nullopt;
        COperand probe(text);
        // The probe goes to the far end of what the new position would cover. A double at 10 steps
        // by 2 to 12 and covers 12 and 13, so upwards 10 + 2 * 2 - 1 = 13 is tested; downwards the
        // first address, 8, is enough.
        if (rule == TStepRule::SetReset)
            down ? probe.Decrement(1) : probe.Increment(1);
        else
            down ? probe.Decrement(s) : probe.Increment(2 * s - 1);
        const std::string& probeText = probe.GetText();
        // The number starts after one letter, or after "#" and a letter in the point write.
        const std::size_t digits = rule == TStepRule::PointWrite ? 2 : 1;
        const int n = static_cast<int>(LeadingDecimal(probeText, digits));
        // The exemption needs a digit right where the number is expected; otherwise LeadingDecimal
        // would return 0 for a text without a number there.
        const bool unchecked = rule != TStepRule::SetReset && probeText.size() > digits &&
                               std::isdigit(static_cast<unsigned char>(probeText[digits])) &&
                               TakenWithoutCheck(*plc, n);
        if (!unchecked && !plc->IsAllocationNumberValid(probe.GetFormattedText()))
            return std::nullopt;
    }
    // The set/reset rows move one address at a time.
    const std::string moved = rule == TStepRule::SetReset ? operand.StepText(down ? 1 : 0)
                                                          : down ? operand.GetDecrementedText(s)
                                                                 : operand.GetIncrementedText(s);
    // A result with no more than one character means that the operand could not be moved.
    if (moved.size() < 2)
        return std::nullopt;
    // The letter keeps its case as typed.
    return text.substr(0, 1) + moved.substr(1);
}

std::optional<int> SpinPositionOf(const std::string& text)
{
    // Ten characters leave nine digits after the first, at most 999999999, which fits an int.
    if (text.size() < 2 || !IsPlainDecimal(text.substr(1)) || text.size() > 10)
        return std::nullopt;
    return static_cast<int>(LeadingDecimal(text, 1));
}

uint32_t ParseTypedValue(int type, const std::string& text)
{
    if (type == dtHexW || type == dtHexD) {
        uint64_t value = 0;
        for (const char c : text) {
            // Reading stops at the first character that is not a hex digit, and an empty text
            // gives 0. CheckValue is what refuses such input.
            if (!std::isxdigit(static_cast<unsigned char>(c)))
                break;
            value = value * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c))
                                                           ? c - '0'
                                                           : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10);
            // Without the cap a long text would wrap round in 64 bits and could come out as a
            // small, plausible number.
            if (value > 0xFFFFFFFFFFull)
                value = 0xFFFFFFFFFFull;
        }
        return static_cast<uint32_t>(value);
    }
    const bool negative = !text.empty() && text[0] == '-';
    const uint64_t magnitude = LeadingDecimal(text, negative ? 1 : 0);
    // The subtraction wraps to two's complement: "-5" gives FFFFFFFBh, whose low word FFFBh is -5
    // as a signed word too.
    return static_cast<uint32_t>(negative ? 0 - magnitude : magnitude);
}

bool CheckValue(int type, const std::string& text)
{
    // Relies on the six types that can be typed lying together between dtDecW and dtHexD.
    if (type < dtDecW || type > dtHexD || text.empty())
        return false;
    const bool hex = type == dtHexW || type == dtHexD;
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        // A minus passes at this point wherever it stands; "1-2" is read as 1 and fails the
        // comparison at the end.
        if (hex ? !std::isxdigit(u) : !(std::isdigit(u) || c == '-'))
            return false;
    }
    // The text is a value of the type when it reads back the same, less leading zeros.
    std::string canonical = text;
    // Stops at one character, so "000" becomes "0". Zeros after a minus stay, and "-05" is refused
    // because it reads back as "-5".
    while (canonical.size() > 1 && canonical[0] == '0')
        canonical.erase(0, 1);
    for (char& c : canonical)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // This also checks the range: "70000" as an unsigned word keeps 70000 - 65536 = 4464, which
    // differs from the text, and "-1" reads back as 65535.
    return canonical == FormatTypedValue(type, ParseTypedValue(type, text));
}

std::string TypedValueRange(int type)
{
    // The bounds must agree with what CheckValue accepts; a type that cannot be typed has no range
    // text.
    switch (type) {
    case dtDecW: return "0 to 65535";
    case dtDecI: return "-32768 to 32767";
    case dtDecD: return "0 to 4294967295";
    case dtDecL: return "-2147483648 to 2147483647";
    case dtHexW: return "0 to FFFF";
    case dtHexD: return "0 to FFFFFFFF";
    default: return std::string();
    }
}

namespace {
struct TBatchValueParts {
    bool hex = false;
    bool longValue = false;
    std::string digits;
};

TBatchValueParts SplitBatchValue(const std::string& text)
{
    TBatchValueParts parts;
    parts.digits = text;
    // Only a capital H or L is taken as a mark; a small one stays in the digits and makes
    // IsBatchValueText refuse the text. "H12L" gives hex, long and "12".
    if (!parts.digits.empty() && parts.digits.front() == 'H') {
        parts.hex = true;
        parts.digits.erase(0, 1);
    }
    if (!parts.digits.empty() && parts.digits.back() == 'L') {
        parts.longValue = true;
        parts.digits.pop_back();
    }
    return parts;
}
} // namespace

uint32_t ParseBatchValue(const std::string& text, bool& doubleWord)
{
    const TBatchValueParts parts = SplitBatchValue(text);
    // The flag is only ever set, never cleared, so the caller must give it a starting value.
    if (parts.longValue)
        doubleWord = true;
    // Read as 32 bits with or without the L; whether a value fits one word is decided in
    // IsBatchValueText.
    return ParseTypedValue(parts.hex ? dtHexD : dtDecD, parts.digits);
}

bool IsBatchValueText(const std::string& text)
{
    const TBatchValueParts parts = SplitBatchValue(text);
    // Marks without digits, such as "H" or "HL", are no value.
    if (parts.digits.empty())
        return false;
    for (const char c : parts.digits) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (parts.hex ? !std::isxdigit(u) : !(std::isdigit(u) || c == '-'))
            return false;
    }
    const bool negative = parts.digits.front() == '-';
    bool dbl = false;
    const uint32_t value = ParseBatchValue(text, dbl);
    int type = dtHexW;
    // The type follows from the marks and the sign, and sets the range: "40000" is an unsigned
    // word, while "-40000" needs the L, since as a signed word it reads back as 25536.
    if (parts.hex)
        type = parts.longValue ? dtHexD : dtHexW;
    else if (parts.longValue)
        type = negative ? dtDecL : dtDecD;
    else
        type = negative ? dtDecI : dtDecW;
    std::string canonical = parts.digits;
    while (canonical.size() > 1 && canonical[0] == '0')
        canonical.erase(0, 1);
    for (char& c : canonical)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A value too wide for its type is refused here: "H12345" keeps only 2345h without the L,
    // while "H12345L" reads back whole.
    return canonical == FormatTypedValue(type, value);
}
