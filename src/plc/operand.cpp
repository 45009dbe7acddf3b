/*
 * Classifies, formats and steps PLC operands held as text, such as D0012, #D0012, L0100.05 or a
 * signed constant. The text is the state that counts: GetOperandType works the type out from it
 * anew on each call, and the number, mask and step methods branch on the result. Relay and link
 * numbers are written with a last digit of 0 to 7, so stepping converts them to a linear count and
 * back. The constant checks build on one another, from plain digits up to range checks that fill
 * in an error message.
 */
#include "plc/operand.h"

#include "foundation/settings.h"
#include "foundation/resource_strings.h"
#include "plc/text_format.h"

#include <cctype>
#include <climits>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool AllDigits(const std::string& s, std::size_t from)
{
    // An empty range counts as all digits, so a caller that needs at least one digit must check
    // the length itself, as IsConstant does.
    for (std::size_t i = from; i < s.size(); ++i)
        if (!IsDigit(s[i]))
            return false;
    return true;
}

// The text without a leading "#".
std::string WithoutHash(const std::string& s)
{
    return (!s.empty() && s[0] == '#') ? s.substr(1) : s;
}

// Value of an all-digit text that fits 32 bits (checked by the caller).
uint32_t DigitsValue(const std::string& s)
{
    uint64_t v = 0;
    for (char c : s) {
        // Stopping at the first non-digit lets GetFormattedText pass "100.05" and get the word
        // number 100.
        if (!IsDigit(c))
            break;
        v = v * 10 + static_cast<uint64_t>(c - '0');
        // Checked after each digit, so the 64-bit sum cannot overflow however long the text is.
        if (v > 0xFFFFFFFFull)
            return 0xFFFFFFFFu;
    }
    return static_cast<uint32_t>(v);
}

// Digits of a constant without its sign.
std::string UnsignedPart(const std::string& s)
{
    return (!s.empty() && (s[0] == '+' || s[0] == '-')) ? s.substr(1) : s;
}

} // namespace

long ParseLeadingNumber(const std::string& text, std::size_t from)
{
    // A start past the end, or no digit there, gives 0, so callers need not check the length
    // first.
    std::size_t i = from;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long v = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        v = v * 10 + (text[i] - '0');
        if (v > 0xFFFFFFFFll)
            v = 0xFFFFFFFFll;   // saturate: no text reaches here legitimately this large
    }
    return static_cast<long>(negative ? -v : v);
}

// Only the last digit counts in eights; the digits before it are decimal. So 17 becomes 7 + 1 * 8
// = 15, and 107 becomes 7 + 10 * 8 = 87.
int OctalStyleToLinear(int n) { return n % 10 + (n / 10) * 8; }

// The inverse of the above: 87 becomes 10 * 10 + 7 = 107. A negative count becomes 0, which
// StepTextBy relies on when it steps below the first relay.
int LinearToOctalStyle(int n) { return n < 0 ? 0 : (n / 8) * 10 + n % 8; }

COperand::COperand() = default;

COperand::COperand(ForDecoding) : m_valid(0) {}

COperand::COperand(const std::string& text) : m_text(text) {}

COperand::COperand(int type, short number)
{
    int n = number;
    // For these types the number given is a linear count: 15 becomes 7 + 10 = 17, so an internal
    // relay reads M0017.
    if (type == OperandType::Input || type == OperandType::Output || type == OperandType::InternalRelay)
        n = (n % 8) + (n / 8) * 10;
    // The text is still empty at this point, so a type without a letter of its own gets a space.
    const char letter = PrefixLetterOfType(static_cast<unsigned char>(type));
    const bool threeDigits =
        type == OperandType::Timer || type == OperandType::Counter || type == OperandType::ShiftRegister;
    m_text = PlcFormat(threeDigits ? "%c%03u" : "%c%04u", letter, static_cast<unsigned>(n));
}

void COperand::CopyFrom(const COperand& other)
{
    if (&other == this)
        return;
    m_valid = other.m_valid;
    m_errorMessage = other.m_errorMessage;
    m_text = other.m_text;
    m_code = other.m_code;
    m_secondaryCode = other.m_secondaryCode;
}

int COperand::GetRangeValue() const { return 2; }

bool COperand::HasAllocationNumberForm() const
{
    const std::string s = WithoutHash(m_text);
    if (s.empty())
        return false;
    if (s.size() == 1)
        return IsDigit(s[0]);
    // The first character is taken as the prefix whatever it is; only what follows must be digits.
    if (AllDigits(s, 1))
        return true;
    if (Upper(s[0]) != 'L')
        return false;
    const std::size_t point = s.find('.');
    const std::size_t end = point == std::string::npos ? s.size() : point;
    for (std::size_t i = 1; i < end; ++i)
        if (!IsDigit(s[i]))
            return false;
    // Past this point only a link bit can qualify, and it needs something after the point:
    // "L0100." is refused.
    if (point == std::string::npos || s.size() - point < 2)
        return false;
    const long bit = ParseLeadingNumber(s, point + 1);
    // L0100.15 passes and L0100.16 does not.
    return bit >= 0 && bit <= 15;
}

std::string COperand::GetFormattedText() const
{
    if (m_text.empty())
        return m_text;
    // An unsigned constant is padded to four digits, 12 to 0012; one too large for 32 bits is
    // returned unchanged.
    if (IsDigit(m_text[0]))
        return IsUnsignedLongText(m_text) ? PlcFormat("%04lu", static_cast<unsigned long>(DigitsValue(m_text)))
                                          : m_text;
    if (m_text.size() == 1)
        return m_text;

    const bool indirect = m_text[0] == '#';
    const std::size_t at = indirect ? 1 : 0;
    if (at >= m_text.size())
        return m_text;
    // The upper-case letter is written back, so this const method changes the stored text. A
    // signed constant passes through here too, with its sign in the letter's place: -5 becomes
    // -0005.
    m_text[at] = Upper(m_text[at]);
    const char letter = m_text[at];
    const std::string rest = m_text.substr(at + 1);

    std::string result;
    if (IsUnsignedLongText(rest)) {
        const unsigned long value = DigitsValue(rest);
        // These three families are written with three digits, the others with four.
        if (letter == 'C' || letter == 'R' || letter == 'T') {
            result = PlcFormat("%c%03lu", letter, value);
        } else if (letter == 'L') {
            const std::size_t point = rest.find('.');
            // A link bit gets both parts padded: l100.5 becomes L0100.05.
            if (GetOperandType() == OperandType::LinkWord || point == std::string::npos)
                result = PlcFormat("%c%04lu", letter, value);
            else
                result = PlcFormat("%c%04lu.%02d", letter, value, static_cast<int>(ParseLeadingNumber(rest, point + 1)));
        } else {
            result = PlcFormat("%c%04lu", letter, value);
        }
    } else {
        // A rest that is no number, or too large a one, is kept as typed behind the upper-case
        // letter.
        result = PlcFormat("%c%s", letter, rest.c_str());
    }
    return indirect ? "#" + result : result;
}

bool COperand::IsValid() { return true; }
bool COperand::IsSpecialInternalRelay() const { return false; }
bool COperand::IsHighSpecialInternalRelay() const { return false; }

bool COperand::IsBitOperand() const
{
    switch (GetOperandType()) {
    case OperandType::Input: case OperandType::Output: case OperandType::InternalRelay:
    case OperandType::ShiftRegister: case OperandType::LinkBit:
        return true;
    default:
        return false;
    }
}

bool COperand::IsWordOperand() const
{
    // A link word answers false both here and in IsBitOperand, so the two are not opposites.
    switch (GetOperandType()) {
    case OperandType::Timer: case OperandType::Counter: case OperandType::DataRegister: case OperandType::H:
        return true;
    default:
        return false;
    }
}

unsigned char COperand::GetOperandType() const
{
    const std::string s = WithoutHash(m_text);
    // A lone "#" is empty once the hash is dropped, so it counts as not assigned.
    if (s.empty() || s[0] == '*')
        return OperandType::NotAssigned;
    const char first = s[0];
    if (first == '?')
        return OperandType::Query;
    if (IsDigit(first) || first == '+' || first == '-')
        return AllDigits(m_text, 1) ? OperandType::Constant : OperandType::MalformedConstant;
    switch (Upper(first)) {
    case 'I': case 'X': return OperandType::Input;
    case 'Q': case 'Y': return OperandType::Output;
    case 'M': return OperandType::InternalRelay;
    case 'T': return OperandType::Timer;
    case 'C': return OperandType::Counter;
    case 'D': return OperandType::DataRegister;
    case 'R': return OperandType::ShiftRegister;
    case 'H': return OperandType::H;
    case 'F': return OperandType::F;
    case 'L':
        // L1.5 is the shortest link bit; a shorter text, or one without a point, is a link word.
        return (s.size() >= 4 && s.find('.') != std::string::npos) ? OperandType::LinkBit : OperandType::LinkWord;
    default:
        return OperandType::OtherLetter;
    }
}

unsigned short COperand::GetTypeMask() const
{
    static const struct { unsigned char type; unsigned short mask; } kMasks[] = {
        {OperandType::NotAssigned, TypeMask::NotAssigned},
        {OperandType::Input, TypeMask::Input},
        {OperandType::Output, TypeMask::Output},
        {OperandType::Timer, TypeMask::Timer},
        {OperandType::Counter, TypeMask::Counter},
        {OperandType::DataRegister, TypeMask::DataRegister},
        {OperandType::ShiftRegister, TypeMask::ShiftRegister},
        {OperandType::Constant, TypeMask::Constant},
        {OperandType::LinkWord, TypeMask::LinkWord},
        {OperandType::LinkBit, TypeMask::LinkBit},
        {OperandType::H, TypeMask::H},
        {OperandType::F, TypeMask::F},
    };
    const unsigned char type = GetOperandType();
    // Internal relays are missing from the table because their mask also depends on the
    // special-relay checks.
    if (type == OperandType::InternalRelay) {
        if (!IsSpecialInternalRelay())
            return TypeMask::InternalRelay;
        return IsHighSpecialInternalRelay() ? TypeMask::ReadOnlySpecialRelay : TypeMask::SpecialRelay;
    }
    for (const auto& m : kMasks)
        if (m.type == type)
            return m.mask;
    // Queries, malformed constants and unknown letters end up here.
    return TypeMask::Other;
}

// Comparing the formatted texts makes d12 and D0012 equal. The letter still counts, so X0001 and
// I0001 differ although both are inputs.
bool COperand::IsSameAs(const COperand& other) const { return GetFormattedText() == other.GetFormattedText(); }

bool COperand::IsSpecialDataRegister() const { return false; }

int COperand::GetNumber() const
{
    // A constant is read from its first character, so its sign is kept; other operands skip the
    // letter, and the "#" before it if there is one.
    if (GetOperandType() == OperandType::Constant)
        return static_cast<int>(ParseLeadingNumber(m_text));
    if (m_text.size() <= 1)
        return 0;
    if (m_text[0] == '#')
        return static_cast<int>(ParseLeadingNumber(m_text, 2));
    return static_cast<int>(ParseLeadingNumber(m_text, 1));
}

int COperand::GetLinearNumber() const
{
    if (GetOperandType() != OperandType::LinkBit)
        return GetNumber();
    const std::string s = WithoutHash(m_text);
    const std::size_t point = s.find('.');
    if (point == std::string::npos)
        return GetNumber();
    const int w = static_cast<int>(ParseLeadingNumber(s, 1));
    const int b = static_cast<int>(ParseLeadingNumber(s, point + 1));
    const int c = w - 100;
    const int d = c / 100;
    // Each hundred of word numbers is closed up to thirty, which is 24 words of 16 bits. L0200.03
    // gives c = 100 and d = 1, then 30, which is 24 words; 24 * 16 + 3 = 387, returned in the
    // octal style as 483.
    return LinearToOctalStyle(b + OctalStyleToLinear(c - (d > 6 ? 690 : d * 70)) * 16);
}

bool COperand::IsRelayOrLinkOperand() const
{
    // Shift registers are left out although they are bit operands, so StepTextBy counts them in
    // plain decimal: R007 is followed by R008.
    switch (GetOperandType()) {
    case OperandType::Input: case OperandType::Output: case OperandType::InternalRelay:
    case OperandType::LinkWord: case OperandType::LinkBit:
        return true;
    default:
        return false;
    }
}

char COperand::PrefixLetterOfType(unsigned char type) const
{
    static const struct { unsigned char type; char letter; } kLetters[] = {
        {OperandType::InternalRelay, 'M'}, {OperandType::Timer, 'T'}, {OperandType::Counter, 'C'},
        {OperandType::DataRegister, 'D'}, {OperandType::ShiftRegister, 'R'}, {OperandType::LinkWord, 'L'},
        {OperandType::LinkBit, 'L'}, {OperandType::H, 'H'}, {OperandType::F, 'F'},
    };
    // Inputs and outputs are kept out of the table because their letter follows the user interface
    // language.
    if (type == OperandType::Input || type == OperandType::Output) {
        const int language = GetUiLanguage();
        const bool western = language == 1 || language == 2;
        if (type == OperandType::Input)
            return western ? 'I' : 'X';
        return western ? 'Q' : 'Y';
    }
    for (const auto& l : kLetters)
        if (l.type == type)
            return l.letter;
    // An unlisted type falls back to the first character of the operand's own text.
    return m_text.empty() ? ' ' : m_text[0];
}

std::string COperand::StepTextBy(int n, bool down)
{
    if (m_text.size() <= 1)
        return std::string();
    const unsigned char type = GetOperandType();
    // A constant is only returned, not stored, and may go below zero: 3 stepped down by 5 gives
    // -2.
    if (type == OperandType::Constant) {
        const long v = ParseLeadingNumber(m_text);
        return PlcFormat("%ld", down ? v - n : v + n);
    }
    const bool indirect = m_text[0] == '#';
    const std::string s = WithoutHash(m_text);
    if (s.empty())
        return std::string();
    const char letter = Upper(s[0]);
    const std::size_t point = s.find('.');
    std::string stepped;
    if (type == OperandType::LinkBit && point != std::string::npos) {
        const int word = static_cast<int>(ParseLeadingNumber(s, 1));
        const int bit = static_cast<int>(ParseLeadingNumber(s, point + 1));
        // Word and bit form one position, so a step carries between them. L0107.15 is 87 * 16 + 15
        // = 1407; one up is 1408, which is word 88 and bit 0, or L0110.00.
        int position = OctalStyleToLinear(word) * 16 + bit;
        position = down ? position - n : position + n;
        if (position < 0)
            position = 0;
        stepped = PlcFormat("%c%04d.%02d", letter, LinearToOctalStyle(position / 16), position % 16);
    } else if (IsRelayOrLinkOperand()) {
        const int number = GetNumber();
        // Stepping in the linear count skips the last digits 8 and 9: M0017 is 15, one up is 16,
        // written M0020.
        const int linear = OctalStyleToLinear(number);
        stepped = PlcFormat("%c%04d", letter, LinearToOctalStyle(down ? linear - n : linear + n));
    } else {
        int number = GetNumber();
        number = down ? number - n : number + n;
        if (down && number < 0)
            number = 0;
        // Four digits are written even for timers, counters and shift registers; the formatting at
        // the end brings T0010 back to T010.
        stepped = PlcFormat("%c%04d", letter, number);
    }
    m_text = indirect ? "#" + stepped : stepped;
    return GetFormattedText();
}

// Except for a constant, both of these also change the operand itself, not only the text they
// return.
std::string COperand::GetIncrementedText(int n) { return StepTextBy(n, false); }
std::string COperand::GetDecrementedText(int n) { return StepTextBy(n, true); }
// Storing the result is what steps a constant, and it leaves the other operands in their formatted
// spelling.
void COperand::Increment(int n) { m_text = GetIncrementedText(n); }
void COperand::Decrement(int n) { m_text = GetDecrementedText(n); }

std::string COperand::StepText(short down)
{
    if (down)
        Decrement(1);
    else
        Increment(1);
    return m_text;
}

bool COperand::IsValidBitNumber() const
{
    if (m_text.empty())
        return false;
    if (m_text[0] == '#' && m_text.size() == 1)
        return true;
    const long n = ParseLeadingNumber(m_text, m_text[0] == '#' ? 2 : 1);
    // Only the last digit is checked, without regard to sign: 17 passes and 18 does not.
    return (n < 0 ? -n : n) % 10 <= 7;
}

bool COperand::IsConstant() const
{
    if (m_text.empty())
        return false;
    if (AllDigits(m_text, 0))
        return true;
    // A sign needs at least one digit after it, so a lone "+" is no constant.
    return m_text.size() >= 2 && (m_text[0] == '+' || m_text[0] == '-') && AllDigits(m_text, 1);
}

bool COperand::IsNonNegativeConstant() const { return IsConstant() && m_text[0] != '-'; }

bool COperand::IsUnsignedLongText(const std::string& text)
{
    if (text.empty())
        return false;
    std::string t = text;
    const std::size_t point = t.find('.');
    if (point != std::string::npos)
        t.erase(point);
    // Leading zeros are dropped so that the length test below counts significant digits only, and
    // a text of zeros stays "0".
    const std::size_t firstNonZero = t.find_first_not_of('0');
    t = firstNonZero == std::string::npos ? std::string("0") : t.substr(firstNonZero);
    // The printed value of a 32-bit unsigned conversion equals the text only for plain digits in range.
    if (!AllDigits(t, 0) || t.size() > 10)
        return false;
    // The test above leaves at most ten digits, so the conversion cannot throw: 4294967295 passes
    // and 4294967296 does not.
    return std::stoull(t) <= 0xFFFFFFFFull;
}

// An explicit plus sign fails here, because the text test accepts digits only, while
// IsLongConstant strips the sign first.
bool COperand::IsUnsignedLongConstant() const { return IsNonNegativeConstant() && IsUnsignedLongText(m_text); }

bool COperand::IsLongConstant() const
{
    if (!IsConstant())
        return false;
    const std::string digits = UnsignedPart(m_text);
    if (!IsUnsignedLongText(digits))
        return false;
    const uint32_t v = DigitsValue(digits);
    // The negative side reaches one further: -2147483648 passes and 2147483648 does not.
    return v <= (m_text[0] == '-' ? 2147483648u : 2147483647u);
}

bool COperand::IsUnsignedShortConstant() const { return IsUnsignedLongConstant() && DigitsValue(m_text) < 65536u; }

bool COperand::IsShortConstant() const
{
    if (!IsLongConstant())
        return false;
    const long v = ParseLeadingNumber(m_text);
    return v >= -32768 && v <= 32767;
}

bool COperand::IsConstantForDataType(unsigned dataType, std::string& error) const
{
    // Text that is no constant returns false with `error` untouched; after this check `error` is
    // always overwritten, and emptied on success.
    if (!IsConstant())
        return false;
    bool ok = false;
    std::string message;
    switch (dataType) {
    case 0:
    case 1:
        ok = IsUnsignedShortConstant();
        if (!ok)
            message = PlcFormat(LoadResString(226).c_str(), 0u, 65535u);
        break;
    case 2:
        ok = IsShortConstant();
        if (!ok)
            message = PlcFormat(LoadResString(225).c_str(), -32768, 32767);
        break;
    case 3:
        ok = IsUnsignedLongConstant();
        if (!ok)
            message = PlcFormat(LoadResString(224).c_str(), 0ul, 4294967295ul);
        break;
    case 4:
        ok = IsLongConstant();
        if (!ok)
            message = PlcFormat(LoadResString(227).c_str(), -2147483648l, 2147483647l);
        break;
    // An unknown data type is refused with an empty message.
    default:
        break;
    }
    error = ok ? std::string() : message;
    return ok;
}

bool COperand::IsConstantInRange(std::string& error, int messageId, uint32_t minimum, uint32_t maximum) const
{
    bool ok;
    // A minimum above the maximum marks a signed range across zero: -10 to 10 arrives as
    // 4294967286 and 10, and the casts below turn the bounds back.
    if (maximum < minimum) {
        if (messageId == 224)
            messageId = 227;
        const long value = ParseLeadingNumber(m_text);
        ok = IsLongConstant() && static_cast<int32_t>(minimum) <= value && value <= static_cast<int32_t>(maximum);
        if (!ok)
            error = PlcFormat(LoadResString(messageId).c_str(), static_cast<long>(static_cast<int32_t>(minimum)),
                              static_cast<long>(static_cast<int32_t>(maximum)));
    } else {
        // The constant check comes first, so text such as D0012 also fails with the range message.
        // On success `error` keeps its old content.
        ok = IsUnsignedLongConstant() && minimum <= DigitsValue(m_text) && DigitsValue(m_text) <= maximum;
        if (!ok)
            error = PlcFormat(LoadResString(messageId).c_str(), static_cast<unsigned long>(minimum),
                              static_cast<unsigned long>(maximum));
    }
    return ok;
}
