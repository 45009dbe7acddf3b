// The online commands of the Norvet series: operand reads and writes, run and stop through the
// start-control relay, status, scan time, firmware, error words, calendar, high-speed counters,
// data clear and program protection. Each is one request and one reply line.
#include <cctype>
#include <cstring>
#include <iterator>

#include "families/norvet/norvet_frame.h"
#include "families/norvet/norvet_link.h"
#include "families/norvet/norvet_series_plc.h"
#include "plc/link/comm_errors.h"
#include "plc/link/line_state.h"
#include "plc/link/link_host.h"
#include "plc/link/plc_network.h"
#include "plc/text_format.h"

namespace {

// Reply reads of the commands: longest line, budget, sends; where known, the data characters of
// an acceptance (a bit's digit, none for a write).
constexpr TNorvetReplyRead kBitRead {20, 500, 4, 1};
constexpr TNorvetReplyRead kBitWrite {20, 1000, 4, 0};
// Carries no data length, because that depends on the request. ReadNByteBlock fills it in on its
// own copy.
constexpr TNorvetReplyRead kBlockRead {512, 500, 1};
constexpr TNorvetReplyRead kOperandWrite {20, 500, 1, 0};
constexpr TNorvetReplyRead kShortReply {20, 500, 1};
constexpr TNorvetReplyRead kStatusRead {80, 500, 4};
constexpr TNorvetReplyRead kInfoRead {80, 500, 1};

// The longest block one request can ask for: its reply, two characters a byte, must fit the
// 512-byte reply line.
constexpr int kMaxBlockBytes = (512 - 8) / 2;
// The count field of a request is two hexadecimal digits.
constexpr std::size_t kMaxWriteBytes = 255;

// Status bytes of the series; the type code is the fifth.
constexpr std::size_t kStatusBytes = 5;
constexpr std::size_t kStatusTypeCodeAt = 4;

const char kStartControlRelay[] = "M300";
const char kErrorWords[] = "E0";
const char kCalendarWords[] = "W0";
constexpr int kErrorWordCount = 6;
// The words are three date fields, the day of the week and three time fields, in the order
// ReadCalendarClock prints them.
constexpr int kCalendarWordCount = 7;

// Ties an operand type to the letter that names its area in a request.
struct TLetter {
    unsigned char type;
    char letter;
};

// One-bit access letters; a type missing here has no one-bit access.
constexpr TLetter kBitLetters[] = {
    {OperandType::Input, 'x'},        {OperandType::Output, 'y'},  {OperandType::InternalRelay, 'm'},
    {OperandType::ShiftRegister, 'r'}, {OperandType::LinkBit, 'o'},
};

// Byte access letters; other types use their own prefix letter.
constexpr TLetter kByteLetters[] = {
    {OperandType::Input, 'X'},         {OperandType::Output, 'Y'},       {OperandType::InternalRelay, 'M'},
    {OperandType::Timer, 't'},         {OperandType::Counter, 'c'},      {OperandType::DataRegister, 'D'},
    {OperandType::ShiftRegister, 'R'}, {OperandType::LinkWord, 'L'},     {OperandType::LinkBit, 'O'},
};

// Returns 0 for types without one-bit access. IsBitArea relies on this, so adding a row to the bit
// table also changes the byte order used for words of that type.
char BitLetter(const COperand& operand)
{
    const unsigned char type = operand.GetOperandType();
    for (const auto& l : kBitLetters)
        if (l.type == type)
            return l.letter;
    return 0;
}

// Timers and counters get their lower-case letters here, which address current values. The
// upper-case ones address presets and are chosen explicitly by the methods that need them.
char ByteLetter(const COperand& operand)
{
    const unsigned char type = operand.GetOperandType();
    for (const auto& l : kByteLetters)
        if (l.type == type)
            return l.letter;
    return static_cast<char>(std::toupper(static_cast<unsigned char>(operand.GetPrefixLetter())));
}

// Sixteen bits of a bit area travel low byte first; words of word areas high byte first.
bool IsBitArea(const COperand& operand)
{
    return BitLetter(operand) != 0;
}

bool IsTimerOrCounter(const COperand& operand)
{
    const unsigned char type = operand.GetOperandType();
    return type == OperandType::Timer || type == OperandType::Counter;
}

// The four-digit number field; false for numbers it cannot carry.
bool NumberField(long number, std::string& field)
{
    // The field is left as it was when the number does not fit; 42 becomes "0042".
    if (number < 0 || number > 9999)
        return false;
    field = PlcFormat("%04ld", number);
    return true;
}

// Data of an accepted reply that are too short or not digits: the reply is not what the command
// asked for. Counted as an invalid reply, and the command fails.
int BadReplyData(const CNorvetSeriesPlc& plc)
{
    // The 0 returned here is the same answer as for a refused command, so callers cannot tell the
    // two apart by the result.
    NorvetReplyNotAwaited(plc.GetComPort(), ceInvalidReplyCode);
    return 0;
}

// The usual result of a command: 1 accepted, -1 when the port could not be opened, else 0.
int Result(TNorvetOutcome outcome)
{
    if (outcome == noAccepted)
        return 1;
    return outcome == noCannotOpen ? -1 : 0;
}

bool ReplyHex(const std::vector<unsigned char>& reply, std::size_t from, std::size_t count, unsigned long& value)
{
    // Positions count from the start of the reply's data, not of the line. The length is tested
    // first, so the parser does not read beyond the data.
    return from + count <= NorvetReplyDataLength(reply) && NorvetParseHex(NorvetReplyData(reply) + from, count, value);
}

bool ReplyDigit(const std::vector<unsigned char>& reply, std::size_t at, unsigned int& value)
{
    unsigned long v = 0;
    // Takes exactly one decimal digit, and value changes only on success.
    if (at >= NorvetReplyDataLength(reply) || !NorvetParseDecimal(NorvetReplyData(reply) + at, 1, v))
        return false;
    value = static_cast<unsigned int>(v);
    return true;
}

// The bytes 34 12 (hexadecimal) give 0x1234 with the low byte first and 0x3412 otherwise. The
// caller must make sure that at + 1 is still inside the array.
unsigned short WordOf(const CByteArray& bytes, std::size_t at, bool lowFirst)
{
    const unsigned first = bytes[at], second = bytes[at + 1];
    return static_cast<unsigned short>(lowFirst ? (second << 8 | first) : (first << 8 | second));
}

// The inverse of WordOf for the same lowFirst. Anything above the low sixteen bits of value is
// dropped.
void AppendWord(CByteArray& bytes, unsigned value, bool lowFirst)
{
    const auto high = static_cast<unsigned char>(value >> 8 & 0xFF);
    const auto low = static_cast<unsigned char>(value & 0xFF);
    bytes.push_back(lowFirst ? low : high);
    bytes.push_back(lowFirst ? high : low);
}

// Numbers with an octal last digit, made linear.
int Linear(int n)
{
    // Each full ten stands for eight operands: 27 gives 7 + 2 * 8 = 23, and 300 gives 240.
    return n % 10 + n / 10 * 8;
}

// How a block read of a letter covers operands: eight bits of a bit area a byte, or two bytes a
// word; neither where the program does not choose the block's layout (calendar, error and link-bit
// words, high-speed counters).
struct TBlockUnit {
    int bitsPerByte;
    int bytesPerOperand;
};
TBlockUnit BlockUnitOf(char letter)
{
    switch (letter) {
    case 'X': case 'Y': case 'M': case 'R':
        return {8, 0};
    case 'D': case 'T': case 'C': case 't': case 'c': case 'L':
        return {0, 2};
    default:
        return {0, 0};
    }
}

// The bytes a block read may take more than it was asked for, so that its answer differs in length
// from the answers the line took lately (as many as it keeps).
constexpr int kMostBytesApart = 2 * static_cast<int>(TLineState::kAnswersKept) + 2;

// Indexed by the day word of the calendar, with 0 for Sunday. ReadCalendarClock checks the index
// against the table size.
constexpr const char* kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

} // namespace

// --- Operand reads and writes -------------------------------------------------------------------

int CNorvetSeriesPlc::ReadOneBitOperand(COperand operand, unsigned short& value)
{
    // Operands without a one-bit letter, or with a number that does not fit the field, give -1
    // before anything is sent.
    const char letter = BitLetter(operand);
    std::string number;
    if (!letter || !NumberField(operand.GetLinearNumber(), number))
        return -1;
    std::vector<unsigned char> reply;
    const TNorvetOutcome outcome = NorvetCommand(*this, std::string("0R") + letter + number, kBitRead, reply);
    if (outcome == noAccepted) {
        unsigned int bit = 0;
        // A one-bit answer is a single '0' or '1'. Anything else counts as bad data and leaves
        // value alone.
        if (NorvetReplyDataLength(reply) != 1 || !ReplyDigit(reply, 0, bit) || bit > 1)
            return BadReplyData(*this);
        value = static_cast<unsigned short>(bit);
        return 1;
    }
    // Unlike Result, this keeps 0 for a refusal by the PLC and reports the other failures as -1,
    // not just a port that could not be opened.
    return outcome == noRefused ? 0 : -1;
}

int CNorvetSeriesPlc::WriteOneBitOperand(COperand operand, unsigned short value)
{
    const char letter = BitLetter(operand);
    std::string number;
    if (!letter || !NumberField(operand.GetLinearNumber(), number))
        return -1;
    std::vector<unsigned char> reply;
    // Any value other than zero is sent as '1'. An input with number 5, for instance, is written
    // with "0Wx00051".
    return Result(NorvetCommand(*this, std::string("0W") + letter + number + (value ? '1' : '0'), kBitWrite, reply));
}

// Moves the start of a block back so that the block ends inside its area. The caller has to
// correct for the move, as ReadNByteBlock does by shifting bits.
int CNorvetSeriesPlc::CheckDeviceNo(char typeLetter, unsigned short number, int count)
{
    int start = number;
    if (typeLetter == 'R') {
        // Shift registers are numbered in plain decimal, eight to a byte. Start 250 with one byte
        // would reach 258, so the block starts at 248.
        if (start + 8 * count > 256)
            start = 256 - 8 * count;
    } else {
        int limit = 0;
        if (typeLetter == 'M')
            limit = start < 8000 ? 2560 : 8240;
        else if (typeLetter == 'X' || typeLetter == 'Y')
            limit = 600;
        // The other bit areas have an octal last digit, so a byte spans ten numbers. For X, 595
        // with two bytes would reach 615 and moves to 580. A limit of 0 means the letter has no
        // bound here and its start stays.
        if (limit != 0 && start + 10 * count > limit)
            start = limit - 10 * count;
    }
    // A block larger than the whole area would start below 0: 40 bytes of R give 256 - 320 = -64,
    // and the block then starts at 0.
    return start < 0 ? 0 : start;
}

// Reads exactly the bytes asked for, with nothing extra at either end. ReadNByteOperandApart falls
// back on this.
int CNorvetSeriesPlc::ReadNByteOperand(char typeLetter, unsigned int number, int count, CByteArray& values)
{
    return ReadNByteBlock(typeLetter, number, count, count, 0, values);
}

// Asks the PLC for readCount bytes from number, drops the first dropFront and appends the next
// count to values. The arguments let a caller read a longer block than it needs. On failure values
// is left as it was.
int CNorvetSeriesPlc::ReadNByteBlock(char typeLetter, unsigned int number, int count, int readCount, int dropFront,
                                     CByteArray& values)
{
    // The wanted part must lie inside the block, and the block inside one reply line. The bound on
    // number also makes the cast to a 16-bit number below lossless.
    if (count < 1 || readCount < count || dropFront < 0 || dropFront + count > readCount || readCount > kMaxBlockBytes ||
        number > 9999)
        return 0;
    const std::string countField = NorvetHexByte(static_cast<unsigned>(readCount));
    // Aligned for the whole block read, not just for the wanted bytes, since it is the longer
    // block that has to fit the area.
    const int aligned = CheckDeviceNo(typeLetter, static_cast<unsigned short>(number), readCount);
    int shift = static_cast<int>(number) - aligned;
    // Turns a distance in operand numbers into bits. With the start moved from 595 to 580 the
    // distance is 15, which is 8 + 5 = 13 bits. R numbers are linear already.
    if (typeLetter != 'R')
        shift = shift / 10 * 8 + shift % 10;
    std::string start;
    // Cannot fail: the start is between 0 and number, which was checked to be at most 9999.
    NumberField(aligned, start);

    std::vector<unsigned char> reply;
    TNorvetReplyRead read = kBlockRead;
    // Two characters a byte, so the link knows how long an accepted answer has to be.
    read.dataLength = 2 * readCount;
    const TNorvetOutcome outcome = NorvetCommand(*this, std::string("0R") + typeLetter + start + countField, read, reply);
    if (outcome != noAccepted)
        return Result(outcome);

    // Calendar bytes travel as two decimal digits, all others as two hexadecimal digits.
    const auto n = static_cast<std::size_t>(readCount);
    if (NorvetReplyDataLength(reply) != 2 * n)
        return BadReplyData(*this);
    // Decoded into a separate array first, so a bad character halfway through leaves values
    // without a partial block.
    CByteArray bytes(n);
    for (std::size_t i = 0; i < n; ++i) {
        unsigned long v = 0;
        const unsigned char* field = NorvetReplyData(reply) + 2 * i;
        if (!(typeLetter == 'W' ? NorvetParseDecimal(field, 2, v) : NorvetParseHex(field, 2, v)))
            return BadReplyData(*this);
        bytes[i] = static_cast<unsigned char>(v);
    }
    // The block was read from an earlier start so as to stay inside the area: bring the bits of
    // the asked start down to bit 0 of the first byte, over the whole block.
    if (shift > 0)
        NorvetShiftBytesRight(bytes, static_cast<unsigned>(shift));
    // The front bytes are dropped after the shift, because the shift draws bits from the
    // neighbouring bytes of the whole block.
    const auto from = bytes.begin() + dropFront;
    values.insert(values.end(), from, from + count);
    return 1;
}

// Reads count bytes of an operand, but where the answer would be as long as one the port took
// lately, it asks for a longer block and cuts out the wanted part. The reply can then be told from
// those answers by its length.
int CNorvetSeriesPlc::ReadNByteOperandApart(char typeLetter, const COperand& operand, int count, CByteArray& values)
{
    const int number = operand.GetLinearNumber();
    if (number < 0)
        return 0;
    const TBlockUnit unit = BlockUnitOf(typeLetter);
    const int port = GetComPort();
    // Lengths are compared in data characters, two a byte. An area whose layout is not known here,
    // or a length that already differs, needs no longer block.
    if ((unit.bitsPerByte == 0 && unit.bytesPerOperand == 0) || NorvetAnswerLengthApart(port, 2 * count))
        return ReadNByteOperand(typeLetter, static_cast<unsigned int>(number), count, values);
    // The operands a block of `bytes` bytes from `first` covers all lie in the model's areas.
    const auto covered = [&](const COperand& first, int bytes) {
        // A bit block of 3 bytes covers 24 operands. Word blocks are rounded up, so 5 bytes would
        // cover 3 words.
        COperand copy(first);
        const int operands = unit.bitsPerByte != 0 ? unit.bitsPerByte * bytes
                                                   : (bytes + unit.bytesPerOperand - 1) / unit.bytesPerOperand;
        return copy.GetLinearNumber() >= 0 && IsValidRange(&copy, operands);
    };
    // Tries the smallest extra first. Word blocks with an even count grow two bytes at a time, so
    // the limit offers kAnswersKept + 1 different lengths, one more than the line keeps.
    for (int extra = 1; extra <= kMostBytesApart && count + extra <= kMaxBlockBytes; ++extra) {
        const int readCount = count + extra;
        // Words are read whole.
        if (unit.bytesPerOperand != 0 && readCount % unit.bytesPerOperand != 0)
            continue;
        if (!NorvetAnswerLengthApart(port, 2 * readCount))
            continue;
        // The bytes after the block, else those before it.
        if (covered(operand, readCount))
            return ReadNByteBlock(typeLetter, static_cast<unsigned int>(number), count, readCount, 0, values);
        // The block can only begin at a whole word. This matters for an odd count: reading 1 byte
        // with 1 extra makes a whole word, but there is no operand one byte earlier to start from.
        if (unit.bitsPerByte == 0 && extra % unit.bytesPerOperand != 0)
            continue;
        COperand before(operand);
        // Goes back by the operands that the extra bytes hold: 3 bytes are 24 bits, 4 bytes are 2
        // words. The same extra is then passed on as the number of front bytes to drop.
        before.Decrement(unit.bitsPerByte != 0 ? unit.bitsPerByte * extra : extra / unit.bytesPerOperand);
        // An unchanged text means the operand did not move back. Dropping front bytes would then
        // return the wrong ones.
        if (before.GetText() != operand.GetText() && covered(before, readCount))
            return ReadNByteBlock(typeLetter, static_cast<unsigned int>(before.GetLinearNumber()), count, readCount,
                                  extra, values);
    }
    // None can differ: the link confirms the answer.
    return ReadNByteOperand(typeLetter, static_cast<unsigned int>(number), count, values);
}

// Builds the request from area letter, start, byte count and data. Letter D, number 10 and the
// bytes 12 34 (hexadecimal) give "0WD0010021234".
int CNorvetSeriesPlc::WriteNByteOperand(char typeLetter, unsigned int number, CByteArray& values)
{
    std::string start;
    // Nothing is sent for an empty array, for more bytes than the two-digit count can state, or
    // for a number that does not fit its field.
    if (values.empty() || values.size() > kMaxWriteBytes || !NumberField(number, start))
        return 0;
    std::string text = std::string("0W") + typeLetter + start + NorvetHexByte(static_cast<unsigned>(values.size()));
    for (unsigned char b : values) {
        if (typeLetter == 'W') {
            // A calendar byte takes two decimal digits. A third digit would push the following
            // fields out of place, so the whole write is given up before sending.
            if (b > 99)
                return 0;
            text += PlcFormat("%02d", b);
        } else {
            text += NorvetHexByte(b);
        }
    }
    std::vector<unsigned char> reply;
    return Result(NorvetCommand(*this, text, kOperandWrite, reply));
}

int CNorvetSeriesPlc::ReadNByteOperand(COperand operand, int count, CByteArray& values)
{
    // For timers and counters ByteLetter picks the lower-case letter, so this reads their current
    // values.
    return ReadNByteOperandApart(ByteLetter(operand), operand, count, values);
}

int CNorvetSeriesPlc::WriteNByteOperand(COperand operand, CByteArray& values)
{
    const int number = operand.GetLinearNumber();
    if (number < 0)
        return 0;
    return WriteNByteOperand(ByteLetter(operand), static_cast<unsigned int>(number), values);
}

int CNorvetSeriesPlc::ReadOneByteOperand(COperand operand, unsigned char& value)
{
    CByteArray bytes;
    const int result = ReadNByteOperand(operand, 1, bytes);
    // Success means that count bytes were appended to the empty array, so the first one exists.
    if (result == 1)
        value = bytes[0];
    return result;
}

int CNorvetSeriesPlc::WriteOneByteOperand(COperand operand, unsigned char value)
{
    CByteArray bytes {value};
    return WriteNByteOperand(operand, bytes);
}

int CNorvetSeriesPlc::ReadOneWordOperand(COperand operand, unsigned short& value)
{
    CByteArray bytes;
    const int result = ReadNByteOperand(operand, 2, bytes);
    // The byte order depends on the area and not on the request, so reads and writes must both ask
    // IsBitArea.
    if (result == 1)
        value = WordOf(bytes, 0, IsBitArea(operand));
    return result;
}

int CNorvetSeriesPlc::WriteOneWordOperand(COperand operand, unsigned short value)
{
    CByteArray bytes;
    AppendWord(bytes, value, IsBitArea(operand));
    return WriteNByteOperand(operand, bytes);
}

int CNorvetSeriesPlc::ReadNWordOperand(COperand operand, int count, std::vector<unsigned short>* values)
{
    // Checked before doubling, so a huge count can neither overflow nor reach the link.
    if (count < 1 || count > kMaxBlockBytes / 2)
        return 0;
    CByteArray bytes;
    const int result = ReadNByteOperand(operand, 2 * count, bytes);
    // Without a list the request still goes out and its result is returned; the words are just not
    // kept. With one, they are added behind what it already holds.
    if (result == 1 && values) {
        const bool lowFirst = IsBitArea(operand);
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            values->push_back(WordOf(bytes, i, lowFirst));
    }
    return result;
}

int CNorvetSeriesPlc::WriteNWordOperand(COperand operand, std::vector<unsigned short>& values)
{
    CByteArray bytes;
    const bool lowFirst = IsBitArea(operand);
    for (unsigned short w : values)
        AppendWord(bytes, w, lowFirst);
    // An empty list ends as 0 here, and so does one of more than 127 words, as 128 words already
    // need 256 bytes.
    return WriteNByteOperand(operand, bytes);
}

int CNorvetSeriesPlc::ReadTimerCounterCurrentValues(COperand operand, int count, std::vector<unsigned short>& values)
{
    if (!IsTimerOrCounter(operand) || count < 1 || count > kMaxBlockBytes / 2)
        return 0;
    // The lower-case letters address current values. ReadTimerCounterPresetValues differs from
    // this method in using the upper-case ones.
    const char letter = operand.GetOperandType() == OperandType::Timer ? 't' : 'c';
    CByteArray bytes;
    const int result = ReadNByteOperandApart(letter, operand, 2 * count, bytes);
    if (result == 1)
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            values.push_back(WordOf(bytes, i, false));
    return result;
}

int CNorvetSeriesPlc::ReadTimerCounterPresetValues(COperand operand, int count, std::vector<unsigned short>& values)
{
    if (!IsTimerOrCounter(operand) || count < 1 || count > kMaxBlockBytes / 2)
        return 0;
    // Upper case selects the presets, including the flag bits that ReadTimerCounterValues takes
    // apart.
    const char letter = operand.GetOperandType() == OperandType::Timer ? 'T' : 'C';
    CByteArray bytes;
    const int result = ReadNByteOperandApart(letter, operand, 2 * count, bytes);
    if (result == 1)
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            values.push_back(WordOf(bytes, i, false));
    return result;
}

// Joins two separate requests, first the current value and then the preset. The results are set
// after both succeeded, so a failure of either leaves them all unchanged.
bool CNorvetSeriesPlc::ReadTimerCounterValues(COperand operand, bool& status, unsigned int& currentValue, int& value2,
                                              unsigned int& value3, int& value4)
{
    if (!IsTimerOrCounter(operand))
        return false;
    std::vector<unsigned short> current, preset;
    if (ReadTimerCounterCurrentValues(operand, 1, current) != 1 || current.empty())
        return false;
    if (ReadTimerCounterPresetValues(operand, 1, preset) != 1 || preset.empty())
        return false;
    // The top bit is the element's status and the low fourteen bits are its value: 0x8064 means
    // status on and a current value of 100.
    status = (current[0] & 0x8000) != 0;
    currentValue = current[0] & 0x3FFF;
    // The preset is a constant or the number of a data register; its word says which, and
    // whether the element is a counter or a timer.
    value2 = (preset[0] & 0x4000) ? OperandType::Constant : OperandType::DataRegister;
    // For example 0x4064 is a timer with the constant 100, and 0x800A is a counter whose preset is
    // in data register 10.
    value3 = preset[0] & 0x3FFF;
    value4 = (preset[0] & 0x8000) ? OperandType::Counter : OperandType::Timer;
    return true;
}

// Tells how many bits lie between the operand and the last one from which a full sixteen-bit word
// still fits its area. Zero or more means the word fits; a negative result is how far the operand
// lies past that point.
int CNorvetSeriesPlc::GetRangeToLastWordMonitorOperand(COperand operand)
{
    const int n = operand.GetNumber();
    const bool normal = GetProcessorType() == 0;
    switch (operand.GetOperandType()) {
    case OperandType::Input:
    case OperandType::Output:
        // On processor type 0 the last word starts at 20, so input 27 gives 16 - 23 = -7.
        return (normal ? Linear(20) : Linear(0)) - Linear(n);
    case OperandType::InternalRelay:
        if (n < 300)
            return (normal ? Linear(270) : Linear(30)) - Linear(n);
        // Relays from 300 up are a group of their own, where the last word starts at 300 itself:
        // 310 gives 240 - 248 = -8.
        return Linear(300) - Linear(n);
    case OperandType::ShiftRegister:
        // Shift registers have plain decimal numbers, so no conversion is needed.
        return (normal ? 48 : 16) - n;
    default:
        // Other types have no edge in this method; a number of zero or more counts as fitting.
        return n;
    }
}

bool CNorvetSeriesPlc::CanWordMonitor(COperand operand)
{
    // Operands outside the bit areas hold whole words, so the distance to an edge does not matter
    // for them.
    return !IsBitArea(operand) || GetRangeToLastWordMonitorOperand(operand) >= 0;
}

// The unit chooses the kind of read: 1 a bit, 2 a byte, 7 to 10 a high-speed counter, 11 a double
// word, anything else a word. The value is written only when the result is 1.
int CNorvetSeriesPlc::ReadOperand(unsigned char unit, COperand operand, unsigned long& value)
{
    switch (unit) {
    case 1: {
        unsigned short bit = 0;
        const int result = ReadOneBitOperand(operand, bit);
        if (result == 1)
            value = bit;
        return result;
    }
    case 2: {
        unsigned char byte = 0;
        const int result = ReadOneByteOperand(operand, byte);
        if (result == 1)
            value = byte;
        return result;
    }
    case 7:
    case 8:
    case 9:
    case 10: {
        unsigned long counter = 0, other = 0;
        // Units 7 to 10 stand for counters 0 to 3, so unit 9 reads counter 2. The operand itself
        // plays no part here.
        const int result = ReadHscOperand(static_cast<unsigned short>(unit - 7), counter, other);
        if (result == 1)
            value = counter;
        return result;
    }
    case 11: {
        CByteArray bytes;
        const int result = ReadNByteOperand(operand, 4, bytes);
        if (result == 1) {
            const unsigned long first = WordOf(bytes, 0, false), second = WordOf(bytes, 2, false);
            // Link words hold the low word first, other types the high word. The words 0001 and
            // 0002 give 0x00020001 for a link word and 0x00010002 otherwise.
            value = operand.GetOperandType() == OperandType::LinkWord ? (second << 16 | first) : (first << 16 | second);
        }
        return result;
    }
    default:
        break;
    }

    // A word of a bit area near its end: read the sixteen bits that end at the area's end and
    // bring the operand's bit down to bit 0.
    int range = IsBitArea(operand) ? GetRangeToLastWordMonitorOperand(operand) : 0;
    // A word that fits needs no correction; a positive distance is just room to spare.
    if (range > 0)
        range = 0;
    // The range is negative here, so Increment moves the operand back towards the start of its
    // area.
    if (range < 0)
        operand.Increment(range);
    unsigned short word = 0;
    const int result = ReadOneWordOperand(operand, word);
    if (range < 0)
        operand.Decrement(range);
    // Input 27 on processor type 0 has range -7: the word from 20 to 37 is read and moved down
    // seven bits. Bit 0 is then input 27, and the seven top bits are 0, as no inputs lie there.
    if (result == 1)
        value = static_cast<unsigned long>(word) >> -range;
    return result;
}

int CNorvetSeriesPlc::WriteOperand(unsigned char unit, COperand operand, unsigned long value)
{
    const int number = operand.GetLinearNumber();
    switch (unit) {
    case 1:
        // Any value other than zero sets the bit, even one whose low sixteen bits are all 0; a
        // plain cast would lose that.
        return WriteOneBitOperand(operand, static_cast<unsigned short>(value != 0));
    case 2:
        return WriteOneByteOperand(operand, static_cast<unsigned char>(value & 0xFF));
    case 4:
    case 5: {
        // Current value (lower-case letter) or preset (upper case) of a timer or counter.
        const auto prefix = static_cast<unsigned char>(operand.GetPrefixLetter());
        // The case of the letter decides what is written, so units 4 and 5 share everything else.
        const char letter = static_cast<char>(unit == 4 ? std::tolower(prefix) : std::toupper(prefix));
        CByteArray bytes;
        AppendWord(bytes, static_cast<unsigned>(value & 0xFFFF), false);
        return number < 0 ? 0 : WriteNByteOperand(letter, static_cast<unsigned int>(number), bytes);
    }
    case 11: {
        // ByteLetter gives lower case for timers and counters, so the letter is raised here.
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(ByteLetter(operand))));
        const auto high = static_cast<unsigned>(value >> 16 & 0xFFFF), low = static_cast<unsigned>(value & 0xFFFF);
        const bool lowWordFirst = operand.GetOperandType() == OperandType::LinkWord;
        CByteArray bytes;
        // Must keep the same word order as unit 11 in ReadOperand, or a value would come back with
        // its halves swapped.
        AppendWord(bytes, lowWordFirst ? low : high, false);
        AppendWord(bytes, lowWordFirst ? high : low, false);
        return number < 0 ? 0 : WriteNByteOperand(letter, static_cast<unsigned int>(number), bytes);
    }
    default:
        return WriteOneWordOperand(operand, static_cast<unsigned short>(value & 0xFFFF));
    }
}

// --- Run and stop ------------------------------------------------------------------------------

int CNorvetSeriesPlc::ReadStartControlRelayStatus(bool& status)
{
    unsigned short bit = 0;
    const int result = ReadOneBitOperand(COperand(kStartControlRelay), bit);
    // A failed read also leaves status false, so only the result tells a stopped PLC from one that
    // did not answer.
    status = result == 1 && bit == 1;
    return result;
}

int CNorvetSeriesPlc::SetStartControlRelay()
{
    return WriteOneBitOperand(COperand(kStartControlRelay), 1);
}

int CNorvetSeriesPlc::ResetStartControlRelay()
{
    return WriteOneBitOperand(COperand(kStartControlRelay), 0);
}

// --- Status and information --------------------------------------------------------------------

std::size_t CNorvetSeriesPlc::StatusLength() const { return kStatusBytes; }
std::size_t CNorvetSeriesPlc::StatusTypeCodeAt() const { return kStatusTypeCodeAt; }

// Asks the given device, which need not be the one this object is set to. The caller's buffer must
// hold StatusLength() characters and a terminating zero.
int CNorvetSeriesPlc::ReadStatus(char* status, unsigned char deviceNumber)
{
    std::vector<unsigned char> reply;
    const TNorvetOutcome outcome = NorvetCommandTo(*this, deviceNumber, "0RS", kStatusRead, reply);
    int result = Result(outcome);
    if (outcome == noAccepted) {
        const std::size_t count = StatusLength();
        // A missing buffer is treated like a reply that is too short, so the result is 0 and
        // nothing is copied.
        if (NorvetReplyDataLength(reply) < count || !status) {
            result = BadReplyData(*this);
        } else {
            std::memcpy(status, NorvetReplyData(reply), count);
            status[count] = '\0';
        }
    }
    // The status request is the one command that does not leave the port open.
    const int port = GetComPort();
    // A port under monitoring stays open for its monitor. After a failed open there is nothing to
    // close.
    if (outcome != noCannotOpen && !IsPortMonitoring(port))
        if (CPlcNetwork* network = GetPortNetwork(port))
            network->ClosePort();
    return result;
}

int CNorvetSeriesPlc::ReadStatus(char* status)
{
    return ReadStatus(status, NetGetDeviceNumber());
}

int CNorvetSeriesPlc::IsRunning()
{
    char status[kNorvetStatusTextSize] = {};
    // Any failure gives -1, including a refusal, so callers must not take the answer as a plain
    // yes or no.
    if (ReadStatus(status) != 1)
        return -1;
    return status[0] == '0' ? 1 : 0;
}

int CNorvetSeriesPlc::AreAnyTimerCounterPresetsModified()
{
    char status[kNorvetStatusTextSize] = {};
    if (ReadStatus(status) != 1)
        return -1;
    // Any second character other than '0' counts as modified.
    return status[1] != '0' ? 1 : 0;
}

int CNorvetSeriesPlc::ReadPlcFirmwareVersion(unsigned int& version)
{
    std::vector<unsigned char> reply;
    const TNorvetOutcome outcome = NorvetCommand(*this, "0RN", kInfoRead, reply);
    if (outcome != noAccepted)
        return Result(outcome);
    unsigned long v = 0;
    // The version is four hexadecimal digits handed out as a number: "0102" gives 258. The
    // variable is left alone when the reply is bad.
    if (!ReplyHex(reply, 0, 4, v))
        return BadReplyData(*this);
    version = static_cast<unsigned int>(v);
    return 1;
}

int CNorvetSeriesPlc::ReadScanTime(unsigned int& t1, unsigned int& t2, unsigned int& t3, unsigned int& t4)
{
    std::vector<unsigned char> reply;
    const TNorvetOutcome outcome = NorvetCommand(*this, "0RK", kInfoRead, reply);
    if (outcome != noAccepted)
        return Result(outcome);
    unsigned long current = 0, longest = 0;
    unsigned int currentEighths = 0, longestEighths = 0;
    // The reply holds two times, current and longest, of three hexadecimal digits plus one digit
    // of eighths. "00A4" stands for 10 and 4 eighths. All four fields are read before any result
    // is set.
    if (!ReplyHex(reply, 0, 3, current) || !ReplyDigit(reply, 3, currentEighths) || !ReplyHex(reply, 4, 3, longest) ||
        !ReplyDigit(reply, 7, longestEighths))
        return BadReplyData(*this);
    t1 = static_cast<unsigned int>(current);
    t2 = currentEighths;
    t3 = static_cast<unsigned int>(longest);
    t4 = longestEighths;
    return 1;
}

// Multiplying before dividing keeps whole-number arithmetic exact enough: 4 eighths give 4 * 125 /
// 10 = 50, and 10 with 4 is shown as "10.50". One eighth is cut from 12.5 to 12.
std::string CNorvetSeriesPlc::GetScanTimeString(unsigned int first, unsigned int second)
{
    // The eighths of a millisecond are shown as hundredths.
    return PlcFormat("%u.%u", first, second * 125 / 10);
}

int CNorvetSeriesPlc::ReadErrorStatus(std::vector<unsigned short>* errorWords)
{
    if (!errorWords)
        return 0;
    // The word read appends, so old words have to go first. After a failure the list is empty and
    // not out of date.
    errorWords->clear();
    // A port that could not be opened gives -1 below this level; here it becomes a plain 0.
    return ReadNWordOperand(COperand(kErrorWords), kErrorWordCount, errorWords) == 1 ? 1 : 0;
}

int CNorvetSeriesPlc::ReadCalendarClock(std::string& calendar)
{
    std::vector<unsigned short> w;
    // The size is tested as well, because the lines below index seven words directly.
    if (ReadNWordOperand(COperand(kCalendarWords), kCalendarWordCount, &w) != 1 ||
        w.size() != static_cast<std::size_t>(kCalendarWordCount))
        return 0;
    const char* day = w[3] < std::size(kDayNames) ? kDayNames[w[3]] : "???";
    calendar = PlcFormat("%02d/%02d/%02d (%3s) %02d:%02d:%02d", w[0], w[1], w[2], day, w[4], w[5], w[6]);
    return 1;
}

int CNorvetSeriesPlc::ReadHighSpeedCounter(int counter, int& mode, unsigned long& current, unsigned long& preset)
{
    std::string number;
    if (!NumberField(counter, number))
        return 0;
    std::vector<unsigned char> reply;
    const TNorvetOutcome outcome = NorvetCommand(*this, "0RU" + number, kInfoRead, reply);
    if (outcome != noAccepted)
        return Result(outcome);
    unsigned long first = 0, second = 0;
    // The data are one mode character and two fields of eight hexadecimal digits, 1 + 8 + 8 = 17.
    // Both fields are decoded before any result is changed.
    if (NorvetReplyDataLength(reply) < 17 || !ReplyHex(reply, 1, 8, first) || !ReplyHex(reply, 9, 8, second))
        return BadReplyData(*this);
    const unsigned char modeChar = NorvetReplyData(reply)[0];
    // The counter's mode as an operand type code: data register, constant, or neither.
    mode = 1;
    if (modeChar == '0')
        mode = OperandType::DataRegister;
    else if (modeChar == '1')
        mode = OperandType::Constant;
    current = first;
    preset = second;
    return 1;
}

int CNorvetSeriesPlc::ReadHscOperand(unsigned short counter, unsigned long& current, unsigned long& preset)
{
    std::string number;
    // The units in ReadOperand lead to counters 0 to 3, which fit the field.
    NumberField(counter, number);
    std::vector<unsigned char> reply;
    const TNorvetOutcome outcome = NorvetCommand(*this, "0RU" + number, kBlockRead, reply);
    if (outcome != noAccepted)
        return Result(outcome);
    unsigned long first = 0, second = 0;
    // No separate length test is needed: the second field ends at character 17, and ReplyHex
    // checks that the data reach that far.
    if (!ReplyHex(reply, 1, 8, first) || !ReplyHex(reply, 9, 8, second))
        return BadReplyData(*this);
    current = second;
    preset = first;
    return 1;
}

namespace {

// An information request whose reply carries a fixed number of characters, copied out with a
// terminating zero.
int ReadFixedInfo(CNorvetSeriesPlc& plc, const char* command, std::size_t count, char* out)
{
    std::vector<unsigned char> reply;
    const TNorvetOutcome outcome = NorvetCommand(plc, command, kInfoRead, reply);
    if (outcome != noAccepted)
        return Result(outcome);
    // A longer reply is accepted and its end ignored. The buffer needs one character more than
    // count for the terminating zero.
    if (NorvetReplyDataLength(reply) < count || !out)
        return BadReplyData(plc);
    std::memcpy(out, NorvetReplyData(reply), count);
    out[count] = '\0';
    return 1;
}

} // namespace

int CNorvetSeriesPlc::ReadUserCommunicationStatus(char* out)
{
    // Fills twelve characters of the buffer, the eleven read and the zero.
    return ReadFixedInfo(*this, "0RB", 11, out);
}

int CNorvetSeriesPlc::ReadCommunicationMode(char* out)
{
    // Fills seven characters of the buffer, the six read and the zero.
    return ReadFixedInfo(*this, "0RH", 6, out);
}

// The user-communication monitor belongs to later families; this class has none.
void CNorvetSeriesPlc::UserCommunicationMonitor(char*) {}
void CNorvetSeriesPlc::ReadReceiveBuffer(char*) {}
void CNorvetSeriesPlc::ReadTransmmitBuffer(char*) {}

// --- Data clear and protection -----------------------------------------------------------------

int CNorvetSeriesPlc::DataClear(char kindLetter)
{
    std::vector<unsigned char> reply;
    // Every failure becomes 0, a port that could not be opened included, so the callers below have
    // no -1 to handle. The letter alone decides what is cleared.
    return NorvetCommand(*this, std::string("0C") + kindLetter, kShortReply, reply) == noAccepted ? 1 : 0;
}

int CNorvetSeriesPlc::ResetPLC() { return DataClear('Z'); }
int CNorvetSeriesPlc::InitializeDataLinkCommunication() { return DataClear('I'); }
int CNorvetSeriesPlc::ClearTimerCounterPresetValues() { return DataClear('T'); }
int CNorvetSeriesPlc::ClearErrorStatus() { return DataClear('E'); }

void CNorvetSeriesPlc::GetInternalProtectCodeString(CByteArray code, char* out)
{
    if (!out)
        return;
    // Missing bytes count as 0 and bytes after the second are ignored: an array holding just 0x12
    // gives "1200". The buffer needs five characters.
    const unsigned first = code.size() > 0 ? code[0] : 0;
    const unsigned second = code.size() > 1 ? code[1] : 0;
    const std::string text = NorvetHexByte(first) + NorvetHexByte(second);
    std::memcpy(out, text.c_str(), text.size() + 1);
}

int CNorvetSeriesPlc::WriteUserProgramProtect(unsigned char protectionKind, CByteArray password)
{
    // Room for the longest protect code of a family (32 hex characters) and its end.
    char code[64] = {};
    // The buffer is filled with zeros beforehand, so code is a valid empty string even if nothing
    // is written to it.
    GetInternalProtectCodeString(password, code);
    std::vector<unsigned char> reply;
    // The kind is one character behind the code: the bytes 12 34 (hexadecimal) with kind '1' give
    // "0WV12341".
    const std::string text = std::string("0WV") + code + static_cast<char>(protectionKind);
    return NorvetCommand(*this, text, kShortReply, reply) == noAccepted ? 1 : 0;
}

int CNorvetSeriesPlc::ReleaseUserProgramProtect(CByteArray password)
{
    // Releasing is the same request with kind '0', so the password has to be sent along here too.
    return WriteUserProgramProtect('0', password);
}

int CNorvetSeriesPlc::ReadUserProgramProtectCode(CByteArray& code)
{
    std::vector<unsigned char> reply;
    const TNorvetOutcome outcome = NorvetCommand(*this, "0RV", kInfoRead, reply);
    if (outcome != noAccepted)
        return Result(outcome);
    unsigned long v = 0;
    // The code comes back as four hexadecimal digits, the form GetInternalProtectCodeString
    // writes.
    if (!ReplyHex(reply, 0, 4, v))
        return BadReplyData(*this);
    // High byte first, so the first two digits become the first byte. Both are appended, so a
    // caller that wants just this code passes an empty array.
    code.push_back(static_cast<unsigned char>(v >> 8 & 0xFF));
    code.push_back(static_cast<unsigned char>(v & 0xFF));
    return 1;
}
