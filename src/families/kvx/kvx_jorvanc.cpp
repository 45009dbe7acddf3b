// The block and forced-I/O commands of the JorvanC models: bytes of any operand area read and
// written by block, up to 64 bits written at once, and the forced inputs, outputs and relays
// searched, forced and released. Single operands of the monitor go through the block commands.
#include "families/kvx/kvx_frame.h"
#include "families/kvx/kvx_link.h"
#include "families/kvx/kvx_models.h"
#include "foundation/messages.h"
#include "foundation/resource_strings.h"
#include "plc/link/comm_errors.h"
#include "plc/operand.h"
#include "plc/transfer_texts.h"

namespace {

// Limit for one block in either direction. A longer read is refused with -1, a longer write with
// 0.
constexpr int kMostBlockBytes = 200;
// Eight bytes of data, the most WriteBitOperandBlock accepts.
constexpr int kMostBits = 64;
// The search mode the force dialogs use.
constexpr int kSearchMode = 2;

using namespace transfer_texts;

// Resource string numbers of the letters that FindNextForcedPoint puts in front of a point's
// number.
enum : int {
    sInputLetter = 7,
    sOutputLetter = 8,
    sRelayLetter = 9,
};

// What a command may do with an area.
enum TAreaUse { kBlock = 1, kBits = 2, kForce = 4 };

// The area letter of an operand letter and whether its address is a linear bit number.
constexpr struct {
    char given;
    char area;
    bool bitNumbered;
    // TAreaUse flags joined by or. A letter without the flag asked for is treated as if it were
    // not in the table.
    int uses;
} kCommandAreas[] = {
    {'I', 'X', true, kBlock | kBits | kForce}, {'X', 'X', true, kBlock | kBits | kForce},
    {'Q', 'Y', true, kBlock | kBits | kForce}, {'Y', 'Y', true, kBlock | kBits | kForce},
    {'M', 'M', true, kBlock | kBits | kForce}, {'R', 'R', false, kBlock | kBits},
    {'C', 'C', false, kBlock},                 {'D', 'D', false, kBlock},
    {'H', 'H', false, kBlock},                 {'T', 'T', false, kBlock},
};

// The area and address characters of an operand for a use: empty when the letter has no such area.
std::string AreaAndAddress(char letter, int number, TAreaUse use)
{
    // Gives two characters for the area and four for the address. Callers take an empty result as
    // a refusal and return -1 before anything is sent.
    for (const auto& row : kCommandAreas) {
        if (row.given != letter || (row.uses & use) == 0)
            continue;
        if (number < 0)
            return std::string();
        // The last digit of a bit-numbered operand is the bit and the digits before it are the
        // byte: 17 becomes 1 * 8 + 7 = 15. The last digit has to be 0 to 7, since 18 and 20 both
        // give 16. Other areas use the number as it is.
        const long address = row.bitNumbered ? (number / 10) * 8 + number % 10 : number;
        // The address has four hexadecimal digits. For bit-numbered areas the last number that
        // fits is 81917, which gives 65535.
        if (address > 0xFFFF)
            return std::string();
        return KvxNibbles(static_cast<unsigned char>(row.area), 2) + KvxNibbles(static_cast<uint32_t>(address), 4);
    }
    // Reached for an unknown letter or a use the area does not have, such as forcing R or writing
    // single bits to D.
    return std::string();
}

// Ports are counted from 0 inside the program, so port 0 is shown to the user as 1.
void ShowCannotOpen(int port)
{
    ShowTextMessage(kMessageBitmapQuestion, sWriteOneBit, sWriteOneBitFailed,
                    WithArgument(LoadResString(sUnableToOpenCom), "%d", std::to_string(port + 1)), hcUnableToOpenCom);
}

char OperandLetter(const COperand& operand)
{
    return KvxOperandLetter(operand);
}

} // namespace

// Returns 0 when the command went through, -1 when the exchange failed and -2 when the port could
// not be opened. ForceResult relies on -2 being separate to decide whether to show the box. The
// reply is dropped, so this suits commands whose answer carries no data.
int CJorvanC::RunBlockCommand(char letter, const std::string& parameters, char expected, int maximum)
{
    if (!KvxOpenCommandPort(*this))
        return -2;
    std::vector<unsigned char> reply;
    return SendEchoedCommand(*this, KvxCommandFrame(letter, parameters, KvxLinkMode(*this)), expected, maximum,
                             reply) == 0
               ? 0
               : -1;
}

// Sends only the command that announces a write, with the same results as RunBlockCommand. The
// data bytes must follow through SendDataBytes, which WriteCheckedBlock does once this has
// returned 0.
int CJorvanC::RunBlockWriteCommand(const std::string& parameters, const CByteArray& data)
{
    if (!KvxOpenCommandPort(*this))
        return -2;
    const int mode = KvxLinkMode(*this);
    std::vector<unsigned char> reply;
    return SendDataPhaseCommand(*this, KvxCommandFrame(KvxCommand::kWrite, parameters, mode), 9,
                                {KvxBlockWriteFill(mode, data)}, reply) == 0
               ? 0
               : -1;
}

// --- Block commands ----------------------------------------------------------------------------

int CJorvanC::ReadOperandBlock(char letter, int number, CByteArray& bytes, int count)
{
    // Returns 1 or -1; unlike the write functions it has no separate result for a port that cannot
    // be opened. The checks come before the port is opened, so a bad operand or count causes no
    // traffic.
    const std::string where = AreaAndAddress(letter, number, kBlock);
    if (count < 0 || count > kMostBlockBytes || where.empty())
        return -1;
    const int mode = KvxLinkMode(*this);
    const std::string parameters = "4" + where + KvxNibbles(static_cast<uint32_t>(count), 4);
    if (!KvxOpenCommandPort(*this))
        return -1;
    std::vector<unsigned char> reply;
    // The one-to-N link is allowed two characters more, the same difference as in
    // FindNextForcedPoint.
    if (SendDataPhaseCommand(*this, KvxCommandFrame(KvxCommand::kBlockRead, parameters, mode), mode == kKvxOneToN ? 4 : 2,
                             {{}, TKvxPhaseData::kBlock, KvxBlockReadCharacters(mode, count)}, reply) != 0)
        return -1;
    // Collected in a local array first, so a read that fails halfway leaves the caller's bytes as
    // they were.
    CByteArray read;
    if (ReadDataBytes(*this, mode, count, read) != 1)
        return -1;
    // Appends and does not clear: a caller that wants just this block must pass an empty array.
    bytes.insert(bytes.end(), read.begin(), read.end());
    return 1;
}

// Hands the write and the read-back to KvxWriteBlockChecked as two functions. The mask marks the
// bits that count in each byte; an empty one means all bits. Returns 1 when written, 0 with
// cannotOpen set when the port did not open, and -1 for other failures.
int CJorvanC::WriteCheckedBlock(const std::string& parameters, const CByteArray& data, const CByteArray& mask,
                                char letter, int number, bool& cannotOpen)
{
    cannotOpen = false;
    // Two steps that must keep their order: the command announces the block, then the data bytes
    // go out. The flag is kept outside because the 0 returned here need not reach the caller
    // unchanged.
    auto write = [&] {
        const int sent = RunBlockWriteCommand(parameters, data);
        if (sent == -2) {
            cannotOpen = true;
            return 0;
        }
        if (sent != 0)
            return -1;
        return SendDataBytes(*this, KvxLinkMode(*this), data) == 1 ? 1 : -1;
    };
    auto readBack = [&](CByteArray& read) {
        return ReadOperandBlock(letter, number, read, static_cast<int>(data.size()));
    };
    CByteArray now;
    const int result = KvxWriteBlockChecked(*this, {write, readBack, data, mask}, now);
    // Tested before the result, so a port that did not open is never reported as a failed write
    // with a value read back.
    if (cannotOpen)
        return 0;
    if (result == 1)
        return 1;
    // A write the line failed in the middle of says what its operand was read to hold.
    if (!now.empty() && now.size() <= 4) {
        // At most four bytes fit the value. The lowest byte comes first, so 34 12 in hexadecimal
        // gives 1234. Bits outside the mask are cleared: with a three-bit mask of 07, a byte FD is
        // reported as 5.
        uint32_t value = 0;
        for (std::size_t i = 0; i < now.size(); ++i)
            value |= static_cast<uint32_t>(now[i] & (i < mask.size() ? mask[i] : 0xFF)) << (8 * i);
        KvxReportValueReadBack(GetComPort(), value);
    }
    return -1;
}

// Returns -1 for an operand without a block area and 0 for too many bytes or a port that cannot be
// opened. No box is shown here for the port, unlike in WriteBitOperandBlock.
int CJorvanC::WriteOperandBlock(char letter, int number, const CByteArray& bytes)
{
    const std::string where = AreaAndAddress(letter, number, kBlock);
    if (where.empty())
        return -1;
    if (bytes.size() > static_cast<std::size_t>(kMostBlockBytes))
        return 0;
    const std::string parameters = "4" + where + KvxNibbles(static_cast<uint32_t>(bytes.size()), 4);
    bool cannotOpen = false;
    return WriteCheckedBlock(parameters, bytes, {}, letter, number, cannotOpen);
}

int CJorvanC::WriteBitOperandBlock(char letter, int number, const CByteArray& bytes, int bitCount)
{
    const std::string where = AreaAndAddress(letter, number, kBits);
    if (where.empty())
        return -1;
    // The byte count is rounded up, so 12 bits need at least 2 bytes. Extra bytes are allowed and
    // left out below.
    if (bitCount < 0 || bitCount > kMostBits || bytes.size() < static_cast<std::size_t>((bitCount + 7) / 8))
        return 0;
    // The length field of this command counts bits, where the one in WriteOperandBlock counts
    // bytes.
    const std::string parameters = "5" + where + KvxNibbles(static_cast<uint32_t>(bitCount), 4);
    // Only the bytes that hold the bits go out; a byte read back at the same address holds them
    // from its lowest bit on.
    const CByteArray data(bytes.begin(), bytes.begin() + (bitCount + 7) / 8);
    // Covers just the bits written: 12 bits give the mask FF 0F. Without it the neighbouring bits
    // in the last byte, which this write does not set, would count in the comparison and in the
    // reported value.
    CByteArray mask(data.size(), 0);
    for (int bit = 0; bit < bitCount; ++bit)
        mask[static_cast<std::size_t>(bit / 8)] |= static_cast<unsigned char>(1u << (bit % 8));
    bool cannotOpen = false;
    const int result = WriteCheckedBlock(parameters, data, mask, letter, number, cannotOpen);
    if (cannotOpen)
        ShowCannotOpen(GetComPort());
    return result;
}

// Any state other than 0 sets the bit. One bit goes out, so the other seven of its byte are not
// part of the write.
int CJorvanC::WriteBitOperandByArea(char letter, int number, int state)
{
    return WriteBitOperandBlock(letter, number, CByteArray(1, state != 0 ? 1 : 0), 1);
}

// Value is assigned only when the result is 1; the word and double word reads below keep the same
// rule.
int CJorvanC::ReadOperandByteByArea(char letter, int number, unsigned char& value)
{
    CByteArray bytes;
    const int result = ReadOperandBlock(letter, number, bytes, 1);
    if (result != 1)
        return result;
    if (bytes.empty())
        return -1;
    value = bytes[0];
    return 1;
}

int CJorvanC::ReadWordOperandByArea(char letter, int number, unsigned short& value)
{
    CByteArray bytes;
    const int result = ReadOperandBlock(letter, number, bytes, 2);
    if (result != 1)
        return result;
    if (bytes.size() < 2)
        return -1;
    // The lower address holds the low byte, matching the order in which WriteWordOperandByArea
    // splits a word.
    value = static_cast<unsigned short>(bytes[0] | bytes[1] << 8);
    return 1;
}

int CJorvanC::WriteWordOperandByArea(char letter, int number, unsigned short value)
{
    CByteArray bytes {static_cast<unsigned char>(value & 0xFF), static_cast<unsigned char>(value >> 8)};
    return WriteOperandBlock(letter, number, bytes);
}

// --- The line's single-operand operations by block ----------------------------------------------

int CJorvanC::WriteOneBitOperand(COperand operand, unsigned short value)
{
    // Works for the areas with the kBits flag; other letters give -1.
    return WriteBitOperandByArea(OperandLetter(operand), operand.GetNumber(), value);
}

int CJorvanC::ReadOperandByte(unsigned char& value, const COperand& operand)
{
    return ReadOperandByteByArea(OperandLetter(operand), operand.GetNumber(), value);
}

int CJorvanC::ReadWordOperand(unsigned short& value, const COperand& operand)
{
    return ReadWordOperandByArea(OperandLetter(operand), operand.GetNumber(), value);
}

int CJorvanC::WriteWordOperand(unsigned short value, const COperand& operand)
{
    return WriteWordOperandByArea(OperandLetter(operand), operand.GetNumber(), value);
}

int CJorvanC::ReadDoubleWordOperand(uint32_t& value, const COperand& operand)
{
    CByteArray bytes;
    const int result = ReadOperandBlock(OperandLetter(operand), operand.GetNumber(), bytes, 4);
    if (result != 1)
        return result;
    if (bytes.size() < 4)
        return -1;
    // Each byte is widened before the shift, because a byte of 80 or more shifted by 24 as a
    // signed int would run into the sign bit.
    value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
            static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return 1;
}

int CJorvanC::WriteDoubleWordOperand(uint32_t value, const COperand& operand)
{
    CByteArray bytes;
    // Lowest byte first, so 12345678 in hexadecimal goes out as 78 56 34 12, the order
    // ReadDoubleWordOperand puts together again.
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    return WriteOperandBlock(OperandLetter(operand), operand.GetNumber(), bytes);
}

// --- Forced points -------------------------------------------------------------------------------

int CJorvanC::FindFirstForcedPoint(bool& found, std::string& point, int& state)
{
    // Starts the search at input 0. To go on, a caller uses FindNextForcedPoint with a start of
    // its own.
    return FindNextForcedPoint('I', 0, state, point, found, kSearchMode);
}

// Sets found to true on success and otherwise leaves it alone, so the caller must clear it first.
// Returns 1 with the point, 0 after the box for a port that cannot be opened, and -1 for a refused
// operand or a bad reply. State may already be changed when the result is -1.
int CJorvanC::FindNextForcedPoint(char letter, int number, int& state, std::string& point, bool& found,
                                  int searchMode)
{
    const std::string where = AreaAndAddress(letter, number, kForce);
    if (where.empty())
        return -1;
    if (!KvxOpenCommandPort(*this)) {
        ShowCannotOpen(GetComPort());
        return 0;
    }
    const int mode = KvxLinkMode(*this);
    const std::string frame =
        KvxCommandFrame(KvxCommand::kBlockRead, "6" + where + KvxNibbleChar(static_cast<unsigned>(searchMode)), mode);
    std::vector<unsigned char> reply;
    // The one-to-N reply carries two check characters more.
    if (SendEchoedCommand(*this, frame, 'r', mode == kKvxOneToN ? 12 : 10, reply) != 0)
        return -1;
    // "r", one character not used, area (2), address (4), state (1).
    if (reply.size() < 9 || reply[8] == static_cast<unsigned char>(kKvxCr)) {
        // A reply that ends before the state character has no usable point, even if the exchange
        // itself went well.
        ReportCommError(GetComPort(), ceInvalidReplyCode);
        return -1;
    }
    // The low four bits turn the character 0 or 1 into its digit.
    state = (reply[8] & 0x0F) != 0 ? 1 : 0;
    int text = 0;
    // The two area characters hold the code of the area letter, the reverse of what AreaAndAddress
    // builds. Both letters of an input or output are accepted.
    switch (static_cast<char>(KvxNibbleValue(reply.data() + 2, 2))) {
    case 'X':
    case 'I':
        text = sInputLetter;
        break;
    case 'Y':
    case 'Q':
        text = sOutputLetter;
        break;
    case 'M':
        text = sRelayLetter;
        break;
    default:
        return -1;
    }
    // Undoes the bit numbering of AreaAndAddress: address 15 gives 1 * 10 + 7, so the point is
    // shown with the number 17.
    const uint32_t v = KvxNibbleValue(reply.data() + 4, 4);
    point = LoadResString(text) + std::to_string((v / 8) * 10 + v % 8);
    found = true;
    return 1;
}

namespace {

// The result of a force command: 0 and the box when the port cannot be opened.
int ForceResult(CJorvanC& plc, int sent)
{
    // Turns the send result into the one the force functions return: 0 becomes 1, -2 becomes 0
    // after the box, and the rest becomes -1.
    if (sent == -2) {
        ShowCannotOpen(plc.GetComPort());
        return 0;
    }
    return sent == 0 ? 1 : -1;
}

} // namespace

// Any state other than 0 forces the point on, and 0 forces it off. Being forced off still counts
// as forced; only a release ends it.
int CJorvanC::ForcePoint(char letter, int number, int state)
{
    const std::string where = AreaAndAddress(letter, number, kForce);
    if (where.empty())
        return -1;
    return ForceResult(*this, RunBlockCommand(KvxCommand::kWrite, "6" + where + (state != 0 ? "1" : "0"), 'c', 9));
}

// Carries no state, since the command just ends the forcing of this one point.
int CJorvanC::ReleaseForcedPoint(char letter, int number)
{
    const std::string where = AreaAndAddress(letter, number, kForce);
    if (where.empty())
        return -1;
    return ForceResult(*this, RunBlockCommand(KvxCommand::kWrite, "7" + where, 'c', 9));
}

// Needs no area or address, so -1 here can only come from the exchange itself.
int CJorvanC::ReleaseAllForcedPoints()
{
    return ForceResult(*this, RunBlockCommand(KvxCommand::kWrite, "80", 'c', 9));
}
