/*
 * Turns command letters, values and operands into the characters of the line protocol and reads
 * reply characters back, in functions that hold no state between calls. KvxCommandFrame is the one
 * place a command frame is put together: letter for the link mode, parameters, check characters if
 * the mode has them, then CR; KvxSelectFrame goes through it too. For addressing, KvxOperandLetter
 * yields the letter that KvxValueArea and KvxBitArea expect, and KvxBitArea takes range check and
 * address of relays and I/O from KvxValueArea. KvxBlockAddress stands apart and works from its own
 * table of bases.
 */
#include "families/kvx/kvx_frame.h"

#include <cctype>

#include "plc/link/serial_io.h"
#include "plc/operand.h"

namespace {

// The linear index of an octal-style number (last digit 0..7); -1 when its last digit is 8 or 9.
long LinearIndex(long n)
{
    // A negative number is refused here as well, so callers can use the result below 0 as their
    // one test.
    if (n < 0 || n % 10 > 7)
        return -1;
    // 317 gives 31 * 8 + 7 = 255, the highest index that still fits the one address byte of a
    // command.
    return (n / 10) * 8 + n % 10;
}

// Negative reply characters and their codes; any other character is code 24.
constexpr struct {
    unsigned char c;
    int code;
} kNegativeCodes[] = {
    {0x1F, 12}, {'!', 13}, {'"', 14}, {'%', 15}, {'&', 16}, {'0', 17},
    {'1', 18},  {'2', 19}, {'4', 20}, {'5', 21}, {'6', 22}, {'7', 23},
};
constexpr int kOtherNegativeCode = 24;

// The word areas of the read command: letter, highest number (-1: any, the low 8 bits are sent),
// area character, reply letter, value characters.
constexpr struct {
    char letter;
    long highest;
    char area;
    char reply;
    int nibbles;
} kWordAreas[] = {
    {'R', 255, '3', 'h', 2}, {'T', 255, '4', 'i', 4}, {'C', 255, '5', 'j', 4},
    {'E', 255, '6', 'k', 6}, {'H', 255, '=', 'i', 4},
};

constexpr long kHighestRelayIO = 317;
// The bank limits are multiples of ten, so taking one off a number leaves its last digit, and with
// it the octal check, unchanged.
constexpr long kSecondIOBank = 160;
constexpr long kHighestInternalRelay = 637;
constexpr long kSecondRelayBank = 320;
constexpr long kHighestDataRegister = 399;
constexpr long kSecondDataBank = 256;
constexpr unsigned char kOutputOffset = 0x80;

bool IsIOLetter(char letter) { return letter == 'I' || letter == 'Q' || letter == 'X' || letter == 'Y'; }
bool IsOutputLetter(char letter) { return letter == 'Q' || letter == 'Y'; }

// The block bases of the word and bit areas.
constexpr struct {
    char letter;
    unsigned base;
    long highest;
} kBlockBases[] = {
    {'I', 0x8070, kHighestRelayIO}, {'X', 0x8070, kHighestRelayIO}, {'Q', 0x8090, kHighestRelayIO},
    {'Y', 0x8090, kHighestRelayIO}, {'M', 0x80B0, kHighestInternalRelay}, {'R', 0x8060, 255},
    {'D', 0x8200, kHighestDataRegister}, {'H', 0x8700, 255}, {'T', 0x8A60, 255}, {'C', 0x8A00, 255},
};
constexpr unsigned kLowerTimerCounterBases = 512;

} // namespace

char KvxNibbleChar(unsigned value)
{
    // The mask lets KvxNibbles pass a shifted value with its higher digits still on; the result
    // stays within 0x30 to 0x3F.
    return static_cast<char>(0x30 + (value & 0x0F));
}

std::string KvxNibbles(uint32_t value, int n)
{
    std::string out;
    // Digits above the n-th are dropped: 0x11F with n = 2 gives "1?". With n above 8 the shift
    // would reach the width of the value, which is undefined.
    for (int i = n - 1; i >= 0; --i)
        out += KvxNibbleChar(value >> (4 * i));
    return out;
}

uint32_t KvxNibbleValue(const unsigned char* text, int n)
{
    uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 4) | (text[i] & 0x0Fu);
    return v;
}

std::string KvxCommandCheck(const std::string& parameters)
{
    // The parameters are nibble characters: no zero byte ends them early.
    const unsigned sum = static_cast<unsigned>(SumOfLowNibbles(reinterpret_cast<const unsigned char*>(parameters.c_str())));
    // The sum is cut to its low byte: "1?" adds up to 1 + 15 = 16 and gives "10".
    return KvxNibbles(sum & 0xFF, 2);
}

char KvxLetterForMode(char letter, int linkMode)
{
    // The selection letter is already in its one-to-N form; adding 0x10 to it would make another
    // letter. 'E' becomes 'U'.
    if (linkMode == kKvxOneToN && letter != kKvxSelectLetter)
        return static_cast<char>(letter + 0x10);
    return letter;
}

std::string KvxCommandFrame(char letter, const std::string& parameters, int linkMode)
{
    std::string frame(1, KvxLetterForMode(letter, linkMode));
    frame += parameters;
    // The check covers the parameters and leaves the letter out. Station 5 is sent as 0x60, "05",
    // the check "05" and CR.
    if (linkMode == kKvxOneToN)
        frame += KvxCommandCheck(parameters);
    frame += kKvxCr;
    return frame;
}

std::string KvxSelectFrame(unsigned char station)
{
    return KvxCommandFrame(kKvxSelectLetter, KvxNibbles(station, 2), kKvxOneToN);
}

unsigned KvxDataSum(const unsigned char* bytes, std::size_t count)
{
    unsigned sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += bytes[i];
    return sum;
}

std::string KvxDataCharacters(const CByteArray& bytes)
{
    std::string out;
    for (unsigned char b : bytes)
        out += KvxNibbles(b, 2);
    return out + KvxNibbles(KvxDataSum(bytes.data(), bytes.size()) & 0xFF, 2);
}

int KvxNegativeReplyCode(unsigned char c)
{
    for (const auto& row : kNegativeCodes)
        if (row.c == c)
            return row.code;
    return kOtherNegativeCode;
}

char KvxOperandLetter(const COperand& operand)
{
    const std::string& text = operand.GetText();
    if (text.empty() || text[0] == '#')
        return 0;
    return static_cast<char>(std::toupper(static_cast<unsigned char>(operand.GetPrefixLetter())));
}

int KvxValueArea(char letter, long number, TKvxValueArea& out)
{
    if (IsIOLetter(letter) || letter == 'M') {
        const bool relay = letter == 'M';
        const long highest = relay ? kHighestInternalRelay : kHighestRelayIO;
        const long bank = relay ? kSecondRelayBank : kSecondIOBank;
        if (number < 0 || number > highest || LinearIndex(number) < 0)
            return 0;
        const bool second = number >= bank;
        out.area = relay ? (second ? '?' : '2') : (second ? '>' : '1');
        // An I/O bank of 128 points fills half the address byte, and outputs take the upper half.
        // Q165 is 5 in the second bank, so it goes out as area '>' with address 0x85; I165 has
        // address 0x05.
        out.address = static_cast<unsigned char>(LinearIndex(second ? number - bank : number));
        if (IsOutputLetter(letter))
            out.address = static_cast<unsigned char>(out.address + kOutputOffset);
        out.replyLetter = relay ? 'g' : 'f';
        out.nibbles = 2;
        return 1;
    }
    if (letter == 'D') {
        if (number < 0 || number > kHighestDataRegister)
            return 0;
        out.area = number < kSecondDataBank ? '7' : '8';
        // The area character carries what the byte cannot: D300 is area '8', address 44.
        out.address = static_cast<unsigned char>(number & 0xFF);
        out.replyLetter = 'p';
        out.nibbles = 4;
        return 1;
    }
    for (const auto& row : kWordAreas) {
        if (row.letter != letter)
            continue;
        if (number < 0 || number > row.highest)
            return 0;
        out.area = row.area;
        out.address = static_cast<unsigned char>(number & 0xFF);
        out.replyLetter = row.reply;
        out.nibbles = row.nibbles;
        return 1;
    }
    return -1;
}

int KvxBitArea(char letter, long number, bool set, TKvxBitArea& out)
{
    if (letter == 'R') {
        if (number < 0 || number > 255)
            return 0;
        out.area = '3';
        out.address = static_cast<unsigned char>(number);
    } else if (IsIOLetter(letter) || letter == 'M') {
        TKvxValueArea read;
        if (KvxValueArea(letter, number, read) != 1)
            return 0;
        // The bank limit has to be the one KvxValueArea used for the address, since the area
        // characters of bit writes differ from those of reads and are chosen anew here.
        const bool second = number >= (letter == 'M' ? kSecondRelayBank : kSecondIOBank);
        out.area = letter == 'M' ? (second ? '5' : '2') : (second ? '4' : '1');
        out.address = read.address;
    } else {
        return -1;
    }
    // Setting and resetting differ by 8 in the area character: '1' becomes '9', '5' becomes '='.
    if (set)
        out.area = static_cast<char>(out.area + 8);
    return 1;
}

int KvxReplyValueNibbles(char replyLetter)
{
    // These widths must agree with the nibbles KvxValueArea fills in for the same reply letter.
    switch (replyLetter) {
    case 'f':
    case 'g':
    case 'h':
        return 2;
    case 'i':
    case 'j':
    case 'p':
    case 'l':
    case 'm':
        return 4;
    case 'k':
        return 6;
    default:
        return 0;
    }
}

unsigned KvxBlockAddress(const COperand& operand, int& bitOffset)
{
    bitOffset = 0;
    const std::string& text = operand.GetText();
    const char letter = KvxOperandLetter(operand);
    if (letter == 0 || text.size() < 2)
        return kKvxNoBlockAddress;
    long n = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        // The size test comes before the multiplication, so a long row of digits is refused before
        // n can overflow.
        if (!std::isdigit(static_cast<unsigned char>(text[i])) || n > 100000)
            return kKvxNoBlockAddress;
        n = n * 10 + (text[i] - '0');
    }
    for (const auto& row : kBlockBases) {
        if (row.letter != letter)
            continue;
        if (n > row.highest)
            return kKvxNoBlockAddress;
        unsigned base = row.base;
        // KvxOperandLetter has already raised the letter to upper case, so the case must be read
        // from the text itself.
        if ((letter == 'T' || letter == 'C') && !std::isupper(static_cast<unsigned char>(text[0])))
            base -= kLowerTimerCounterBases;
        long byteOffset = 0;
        if (IsIOLetter(letter) || letter == 'M') {
            const long k = LinearIndex(n);
            if (k < 0)
                return kKvxNoBlockAddress;
            // M123 has index 12 * 8 + 3 = 99, which is byte 12, bit 3: address 0x80BC.
            byteOffset = k >> 3;
            bitOffset = static_cast<int>(k & 7);
        } else if (letter == 'R') {
            byteOffset = n >> 3;
            bitOffset = static_cast<int>(n & 7);
        } else {
            byteOffset = 2 * n;
        }
        return base + static_cast<unsigned>(byteOffset);
    }
    return kKvxNoBlockAddress;
}

unsigned KvxErrorFlags(const unsigned char* c)
{
    // The character at index 3 holds the highest digit and the one at index 2 is not used: "12?3"
    // gives 0x312.
    return (c[3] & 0x0Fu) << 8 | (c[0] & 0x0Fu) << 4 | (c[1] & 0x0Fu);
}

unsigned KvxFirmwareVersion(const unsigned char* line, bool pellic)
{
    const unsigned d4 = line[4] & 0x0Fu, d5 = line[5] & 0x0Fu, d6 = line[6] & 0x0Fu;
    // The digits 1, 2, 3 give 123 on a Pellic and 0x123 on the others. Index 6 is read, so the
    // line needs kKvxVersionLineLength characters.
    return pellic ? 100 * d4 + 10 * d5 + d6 : d4 << 8 | d5 << 4 | d6;
}
