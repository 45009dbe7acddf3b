// The online commands of the Kvx line: run state and start control, operand reads and writes,
// timer and counter presets, error status, scan time and firmware version, and the status
// window that the monitor refreshes.
#include <algorithm>

#include "families/kvx/kvx_dialogs.h"
#include "families/kvx/kvx_frame.h"
#include "families/kvx/kvx_link.h"
#include "families/kvx/kvx_series_plc.h"
#include "plc/link/comm_errors.h"
#include "plc/link/serial_io.h"
#include "plc/main_window_services.h"
#include "plc/monitor_values.h"

namespace {

// The longest reply line of a command: a one-to-N value of 24 bits is "k", six value characters,
// two check characters and CR.
constexpr int kReplyMaximum = 12;
// A version answer can arrive in one read together with its acknowledgement: four characters of
// 'c' line in one-to-N mode plus a version line of ten make 14.
constexpr int kVersionReplyMaximum = 14;
// Limits the version line when it has to be read separately, after the acknowledgement.
constexpr int kVersionLineMaximum = 10;

// The start-control relays: both set runs the program, M302 reset stops it.
const char* const kStartRelay = "M301";
// Written only after M301 was set successfully; its value then decides between run (1) and stop
// (0).
const char* const kRunRelay = "M302";

// The scan time is counter C47's value; the error register is E0.
const char* const kScanTimeCounter = "C47";
const char* const kErrorRegister = "E0";
// E0 costs an exchange of its own, so ReadErrorStatus reads it only when this bit is set in the
// flags.
constexpr unsigned short kErrorRegisterFlag = 0x80;

// Units of the monitor's reads and writes.
enum : unsigned char {
    // Bit and byte units can be read but not written: WriteOperand answers -1 for both.
    kUnitBit = 1,
    kUnitByte = 2,
    kUnitWord = 3,
    kUnitCurrentValue = 4,   // a timer's or counter's current value: not written
    // The preset is the one part of a timer or counter that WriteOperand sends to the PLC.
    kUnitPreset = 5,
    kUnitTimerCounter = 6,   // a timer or counter as a whole: not written
    kUnitDoubleWord = 11,
};

// The characters of a reply line before its CR.
std::size_t TextLength(const std::vector<unsigned char>& reply)
{
    // Without a CR, find returns end() and the whole reply counts as text.
    const auto cr = std::find(reply.begin(), reply.end(), static_cast<unsigned char>(kKvxCr));
    return static_cast<std::size_t>(cr - reply.begin());
}

// A reply too short for what its letter carries is an invalid reply, never a value.
bool HasCharacters(int port, const std::vector<unsigned char>& reply, std::size_t needed)
{
    // The needed count includes the reply letter: a letter with four value characters needs 5.
    if (TextLength(reply) >= needed)
        return true;
    ReportCommError(port, ceInvalidReplyCode);
    return false;
}

// The low `count` bytes of value, least significant first.
CByteArray LittleEndian(uint64_t value, int count)
{
    // For example, 0x1234 with a count of 2 gives the bytes 34 12. Value bits above the count are
    // dropped.
    CByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    return bytes;
}

// An operand without a block address: 0 when its number lies outside an area the line has,
// -1 for an operand the block commands do not reach at all.
int NoBlockResult(const COperand& operand)
{
    // The area is filled only because KvxValueArea requires it; the return code is what matters.
    // An operand that the value commands do reach also ends as -1 here, since it exists but has no
    // block address.
    TKvxValueArea area;
    const char letter = KvxOperandLetter(operand);
    return letter && KvxValueArea(letter, operand.GetNumber(), area) == 0 ? 0 : -1;
}

// The inverse of LittleEndian: the bytes 34 12 give 0x1234. Bytes past the eighth are ignored,
// because a shift of 64 or more is undefined, and an empty array gives 0.
uint64_t FromLittleEndian(const CByteArray& bytes)
{
    uint64_t value = 0;
    for (std::size_t i = 0; i < bytes.size() && i < 8; ++i)
        value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    return value;
}

} // namespace

// Sends one command and collects its single reply line, which must begin with the expected letter.
// Returns 0 on success, unlike the public operand methods, which return 1; callers translate the
// result. Commands that are followed by a data phase go through ReadBlockBytes and WriteBlockBytes
// instead.
int CKvxSeriesPlc::RunCommand(char letter, const std::string& parameters, char expected, int maximum,
                              std::vector<unsigned char>& reply)
{
    // Cleared before the port is opened, so that a failed open cannot leave an earlier reply with
    // the caller.
    reply.clear();
    if (!KvxOpenCommandPort(*this))
        return -1;
    return SendEchoedCommand(*this, KvxCommandFrame(letter, parameters, KvxLinkMode(*this)), expected, maximum,
                             reply);
}

// Addresses one station on a one-to-N line. Returns 1 when the station acknowledged with 'c', -1
// when the port could not be opened, and 0 both when the mode needs no selection and when the
// exchange failed.
int CKvxSeriesPlc::SelectDevice(int deviceNumber)
{
    if (KvxLinkMode(*this) != kKvxOneToN)
        return 0;
    if (!KvxOpenCommandPort(*this))
        return -1;
    // The select frame is complete as built, so it bypasses RunCommand, which would wrap a letter
    // and parameters in a command frame.
    std::vector<unsigned char> reply;
    const std::string frame = KvxSelectFrame(static_cast<unsigned char>(deviceNumber));
    return SendEchoedCommand(*this, frame, 'c', 9, reply) == 0 ? 1 : 0;
}

// --- Status and start control -------------------------------------------------------------------

int CKvxSeriesPlc::ReadStatusCharacter()
{
    std::vector<unsigned char> reply;
    if (RunCommand(KvxCommand::kReadStatus, "", 'a', 9, reply) != 0 || !HasCharacters(GetComPort(), reply, 2))
        return -1;
    // The digit follows the reply letter 'a'. Returned as an int, so that -1 stays distinct from
    // every character.
    return reply[1];
}

// The status digit combines two facts: its low bit is the run state and its next bit tells of
// modified presets. A '3' is therefore running with modified presets, and a '2' is stopped with
// modified presets. Any other character, or a failed read, gives -1.
int CKvxSeriesPlc::IsRunning()
{
    switch (ReadStatusCharacter()) {
    case '0':
    case '2':
        return 0;
    case '1':
    case '3':
        return 1;
    default:
        return -1;
    }
}

// Tests the other bit of the same digit with an exchange of its own, so this answer and that of
// IsRunning can come from different moments.
int CKvxSeriesPlc::AreAnyTimerCounterPresetsModified()
{
    switch (ReadStatusCharacter()) {
    case '0':
    case '1':
        return 0;
    case '2':
    case '3':
        return 1;
    default:
        return -1;
    }
}

// The status is true only if the read succeeded and both low bits of the byte read at M301 are
// set: 0x03 gives true, 0x01 and 0x02 give false. A false status with a result other than 1 means
// unknown, so the caller must check the result first.
int CKvxSeriesPlc::ReadStartControlRelayStatus(bool& status)
{
    unsigned char byte = 0;
    const int result = ReadOperandByte(byte, COperand(kStartRelay));
    status = result == 1 && (byte & 0x03) == 0x03;
    return result;
}

// M301 is set first and M302 only if that succeeded. A failure on the first write returns its code
// with M302 untouched.
int CKvxSeriesPlc::SetStartControlRelay()
{
    const int result = WriteOneBitOperand(COperand(kStartRelay), 1);
    return result == 1 ? WriteOneBitOperand(COperand(kRunRelay), 1) : result;
}

// Stopping sets M301 as well; only the value written to M302 differs from starting. If the second
// write fails, M301 has already been set.
int CKvxSeriesPlc::ResetStartControlRelay()
{
    const int result = WriteOneBitOperand(COperand(kStartRelay), 1);
    return result == 1 ? WriteOneBitOperand(COperand(kRunRelay), 0) : result;
}

// --- Operand values ------------------------------------------------------------------------------

int CKvxSeriesPlc::ReadOperandValue(uint32_t& value, const COperand& operand)
{
    // A letter of 0 marks an operand this line has no letter for; it ends as -1 without any
    // traffic. KvxValueArea's 0, a number outside the area, is passed on just as it is.
    const char letter = KvxOperandLetter(operand);
    TKvxValueArea area;
    const int found = letter ? KvxValueArea(letter, operand.GetNumber(), area) : -1;
    if (found != 1)
        return found;
    std::vector<unsigned char> reply;
    const std::string parameters = std::string(1, area.area) + KvxNibbles(area.address, 2);
    if (RunCommand(KvxCommand::kReadValue, parameters, area.replyLetter, kReplyMaximum, reply) != 0)
        return -1;
    // The reply letter decides how many value characters follow, so the same code serves values of
    // different widths. A letter without a width is reported as an invalid reply.
    const int nibbles = KvxReplyValueNibbles(static_cast<char>(reply[0]));
    if (nibbles == 0) {
        ReportCommError(GetComPort(), ceInvalidReplyCode);
        return -1;
    }
    if (!HasCharacters(GetComPort(), reply, 1 + static_cast<std::size_t>(nibbles)))
        return -1;
    // The output is written only here, so on every failure the caller's value stays as it was.
    value = KvxNibbleValue(reply.data() + 1, nibbles);
    return 1;
}

int CKvxSeriesPlc::ReadOperandByte(unsigned char& value, const COperand& operand)
{
    uint32_t v = 0;
    const int result = ReadOperandValue(v, operand);
    // Keeps the low eight bits: a value of 0x0123 gives 0x23.
    if (result == 1)
        value = static_cast<unsigned char>(v & 0xFF);
    return result;
}

// The value is the whole byte that was read, not reduced to 0 or 1, so a caller must mask the bit
// it wants. Unlike ReadOperandByte, it sets the value to 0 when the read fails.
int CKvxSeriesPlc::ReadOneBitOperand(COperand operand, unsigned short& value)
{
    unsigned char byte = 0;
    const int result = ReadOperandByte(byte, operand);
    value = result == 1 ? byte : 0;
    return result;
}

int CKvxSeriesPlc::WriteOneBitOperand(COperand operand, unsigned short value)
{
    const char letter = KvxOperandLetter(operand);
    TKvxBitArea area;
    // The wanted state takes part in choosing the area and address, and the frame carries no
    // separate value. Any nonzero value means on.
    const int found = letter ? KvxBitArea(letter, operand.GetNumber(), value != 0, area) : -1;
    if (found != 1)
        return found;
    std::vector<unsigned char> reply;
    const std::string parameters = std::string(1, area.area) + KvxNibbles(area.address, 2);
    return RunCommand(KvxCommand::kWriteBit, parameters, 'c', 9, reply) == 0 ? 1 : -1;
}

// Bit operands have their word assembled from a memory block, which handles an operand that starts
// in the middle of a byte. The others are read by the value command.
int CKvxSeriesPlc::ReadWordOperand(unsigned short& value, const COperand& operand)
{
    if (!operand.IsBitOperand())
        return ReadWordByValue(value, operand);
    uint32_t v = 0;
    const int result = ReadMemoryBlock(operand, 2, v);
    if (result == 1)
        value = static_cast<unsigned short>(v & 0xFFFF);
    return result;
}

int CKvxSeriesPlc::ReadWordByValue(unsigned short& value, const COperand& operand)
{
    uint32_t v = 0;
    const int result = ReadOperandValue(v, operand);
    // A value wider than 16 bits loses its upper part: 0x012345 becomes 0x2345. Use
    // ReadOperandValue where the full value matters.
    if (result == 1)
        value = static_cast<unsigned short>(v & 0xFFFF);
    return result;
}

int CKvxSeriesPlc::WriteWordOperand(unsigned short value, const COperand& operand)
{
    if (operand.IsBitOperand())
        return WriteMemoryBlock(operand, 2, value);
    // A word written to a timer or counter goes to its preset, since current values are not
    // written. Of the remaining operands only data registers take a word; the rest give -1.
    switch (KvxOperandLetter(operand)) {
    case 'T':
    case 'C':
        return WriteTimerCounterPreset(value, operand);
    case 'D':
        return WriteDataRegister(value, operand);
    default:
        return -1;
    }
}

// Goes through the block commands for bit and word operands alike, so an operand without a block
// address gives 0 or -1 from NoBlockResult.
int CKvxSeriesPlc::ReadDoubleWordOperand(uint32_t& value, const COperand& operand)
{
    return ReadMemoryBlock(operand, 4, value);
}

int CKvxSeriesPlc::WriteDoubleWordOperand(uint32_t value, const COperand& operand)
{
    return WriteMemoryBlock(operand, 4, value);
}

int CKvxSeriesPlc::WriteDataRegister(unsigned short value, const COperand& operand)
{
    TKvxValueArea area;
    if (KvxOperandLetter(operand) != 'D')
        return -1;
    // The letter is already known to be D here, so a failed lookup is answered as a number outside
    // the area.
    if (KvxValueArea('D', operand.GetNumber(), area) != 1)
        return 0;
    std::vector<unsigned char> reply;
    // The leading "2" selects the form with an area character, a two-nibble address and a
    // four-nibble value. Block writes use the same command letter with a leading "1".
    const std::string parameters = "2" + std::string(1, area.area) + KvxNibbles(area.address, 2) + KvxNibbles(value, 4);
    return RunCommand(KvxCommand::kWrite, parameters, 'c', 9, reply) == 0 ? 1 : -1;
}

// Dispatches a monitor read by unit. For all units but the preset, the value becomes 0 when the
// read fails, so the result must be checked before the value is shown.
int CKvxSeriesPlc::ReadOperand(unsigned char unit, COperand operand, unsigned long& value)
{
    int result = -1;
    switch (unit) {
    case kUnitBit: {
        unsigned short v = 0;
        result = ReadOneBitOperand(operand, v);
        value = v;
        return result;
    }
    case kUnitByte: {
        unsigned char v = 0;
        result = ReadOperandByte(v, operand);
        value = v;
        return result;
    }
    case kUnitPreset: {
        // Starts from the caller's value, so a failed preset read leaves its low 16 bits in place.
        unsigned short v = static_cast<unsigned short>(value);
        result = ReadTimerCounterPreset(v, operand);
        value = v;
        return result;
    }
    case kUnitDoubleWord: {
        uint32_t v = 0;
        result = ReadDoubleWordOperand(v, operand);
        value = v;
        return result;
    }
    // Words, current values and whole timers or counters all arrive here, as does any unit not
    // listed, and all are read as 16 bits.
    default: {
        unsigned short v = 0;
        result = ReadWordOperand(v, operand);
        value = v;
        return result;
    }
    }
}

int CKvxSeriesPlc::WriteOperand(unsigned char unit, COperand operand, unsigned long value)
{
    switch (unit) {
    case kUnitWord:
        return WriteWordOperand(static_cast<unsigned short>(value), operand);
    case kUnitCurrentValue:
    case kUnitTimerCounter:
        // Reported as done although nothing is sent, so a caller cannot take 1 as proof that the
        // PLC changed.
        return 1;
    case kUnitPreset:
        return WriteTimerCounterPreset(static_cast<unsigned short>(value), operand);
    case kUnitDoubleWord:
        return WriteDoubleWordOperand(static_cast<uint32_t>(value), operand);
    default:
        return -1;
    }
}

// --- Timers and counters -------------------------------------------------------------------------

namespace {

// The letter and number of a timer or counter whose preset is asked for: 1 with them, 0 a number
// outside the area, -1 another operand.
int PresetOperand(const COperand& operand, char& letter, long& number)
{
    letter = KvxOperandLetter(operand);
    if (letter != 'T' && letter != 'C')
        return -1;
    number = operand.GetNumber();
    // The number is sent as two nibbles, which hold 0 to 255.
    return number < 0 || number > 255 ? 0 : 1;
}

} // namespace

int CKvxSeriesPlc::ReadTimerCounterPreset(unsigned short& value, const COperand& operand)
{
    char letter = 0;
    long number = 0;
    if (const int found = PresetOperand(operand, letter, number); found != 1)
        return found;
    const bool timer = letter == 'T';
    std::vector<unsigned char> reply;
    const char command = timer ? KvxCommand::kReadTimerPreset : KvxCommand::kReadCounterPreset;
    // A timer's preset comes back behind 'l' and a counter's behind 'm'. Five characters are
    // needed: the letter and four nibbles.
    if (RunCommand(command, KvxNibbles(static_cast<uint32_t>(number), 2), timer ? 'l' : 'm', kReplyMaximum, reply) != 0 ||
        !HasCharacters(GetComPort(), reply, 5))
        return -1;
    value = static_cast<unsigned short>(KvxNibbleValue(reply.data() + 1, 4));
    return 1;
}

// Takes the same operands and gives the same 0 and -1 as the preset read, with the four-nibble
// value following the two-nibble number.
int CKvxSeriesPlc::WriteTimerCounterPreset(unsigned short value, const COperand& operand)
{
    char letter = 0;
    long number = 0;
    if (const int found = PresetOperand(operand, letter, number); found != 1)
        return found;
    std::vector<unsigned char> reply;
    const char command = letter == 'T' ? KvxCommand::kWriteTimerPreset : KvxCommand::kWriteCounterPreset;
    const std::string parameters = KvxNibbles(static_cast<uint32_t>(number), 2) + KvxNibbles(value, 4);
    return RunCommand(command, parameters, 'c', 9, reply) == 0 ? 1 : -1;
}

// Gathers what the monitor shows for one timer or counter in two exchanges, first the value and
// then the preset. The outputs are assigned only after both succeeded, so false leaves all five
// unchanged.
bool CKvxSeriesPlc::ReadTimerCounterValues(COperand operand, bool& status, unsigned int& currentValue, int& value2,
                                           unsigned int& value3, int& value4)
{
    const unsigned char type = operand.GetOperandType();
    if (type != OperandType::Timer && type != OperandType::Counter)
        return false;
    uint32_t value = 0;
    if (ReadOperandValue(value, operand) != 1)
        return false;
    unsigned short preset = 0;
    // A preset that could not be read is not shown as if it were 0.
    if (ReadTimerCounterPreset(preset, operand) != 1)
        return false;
    // Contact and current value are both taken from one reply, so they belong to the same moment.
    // value2 and value4 receive operand types rather than readings.
    status = KvxTimerContact(value);
    currentValue = KvxTimerCurrent(value);
    value2 = type;
    value3 = preset;
    value4 = OperandType::Constant;
    return true;
}

// Returns 0 for any failure, an unopened port included, where the preset read and write return -1.
int CKvxSeriesPlc::ClearTimerCounterPresetValues()
{
    std::vector<unsigned char> reply;
    return RunCommand(KvxCommand::kClearPresets, "", 'c', 9, reply) == 0 ? 1 : 0;
}

// --- Error status, scan time, version ------------------------------------------------------------

int CKvxSeriesPlc::ReadErrorFlags(unsigned short& value)
{
    std::vector<unsigned char> reply;
    if (RunCommand(KvxCommand::kReadErrorFlags, "", 'b', 9, reply) != 0 || !HasCharacters(GetComPort(), reply, 5))
        return -1;
    // The four characters after the letter 'b' are the flags; their decoding is left to
    // KvxErrorFlags.
    value = static_cast<unsigned short>(KvxErrorFlags(reply.data() + 1));
    return 1;
}

int CKvxSeriesPlc::ClearErrorStatus()
{
    std::vector<unsigned char> reply;
    return RunCommand(KvxCommand::kClearErrorStatus, "", 'c', 9, reply) == 0 ? 1 : 0;
}

// Fills one word, the flags, or three when the E0 bit is set: the flags, then E0 divided by 10000
// and its remainder. On failure the list is emptied, so words from an earlier read never remain as
// if current.
int CKvxSeriesPlc::ReadErrorStatus(std::vector<unsigned short>* errorWords)
{
    if (!errorWords)
        return -1;
    unsigned short flags = 0;
    if (ReadErrorFlags(flags) != 1) {
        errorWords->clear();
        return -1;
    }
    errorWords->assign(1, flags);
    if ((flags & kErrorRegisterFlag) == 0)
        return 1;
    uint32_t e0 = 0;
    if (ReadOperandValue(e0, COperand(kErrorRegister)) != 1) {
        errorWords->clear();
        return -1;
    }
    // The register is split into decimal halves to fit 16-bit words: 120034 becomes 12 and 34.
    errorWords->push_back(static_cast<unsigned short>(e0 / 10000));
    errorWords->push_back(static_cast<unsigned short>(e0 % 10000));
    return 1;
}

// The PLC gives one time here, so only t1 is filled; the other three stay 0 to suit the shared
// four-value signature. All four are 0 on failure.
int CKvxSeriesPlc::ReadScanTime(unsigned int& t1, unsigned int& t2, unsigned int& t3, unsigned int& t4)
{
    t1 = t2 = t3 = t4 = 0;
    uint32_t value = 0;
    const int result = ReadOperandValue(value, COperand(kScanTimeCounter));
    if (result == 1)
        t1 = value;
    return result;
}

int CKvxSeriesPlc::ReadPlcFirmwareVersion(unsigned int& version)
{
    version = 0;
    std::vector<unsigned char> reply;
    if (RunCommand(KvxCommand::kReadVersion, "0", 'c', kVersionReplyMaximum, reply) != 0)
        return -1;
    // The version follows an acknowledgement line, which is 'c' and CR, with two check characters
    // between them in one-to-N mode. The version line therefore starts at index 2 or 4.
    const std::size_t start = KvxLinkMode(*this) == kKvxOneToN ? 4 : 2;
    std::vector<unsigned char> line;
    // Characters beyond the acknowledgement mean the version line came in the same read, and it
    // must begin with 'o'. Otherwise it is still to come and is awaited with its own timeout.
    if (reply.size() > start) {
        line.assign(reply.begin() + static_cast<long>(start), reply.end());
        if (line[0] != 'o') {
            ReportCommError(GetComPort(), ceInvalidReplyCode);
            return -1;
        }
    } else if (ReadCommandReply(*this, kKvxVersionLineTimeoutMs, 'o', kVersionLineMaximum, line) != 0) {
        return -1;
    }
    if (!HasCharacters(GetComPort(), line, kKvxVersionLineLength))
        return -1;
    version = KvxFirmwareVersion(line.data(), Features().decimalFirmwareVersion);
    return 1;
}

// --- Block reads and writes ----------------------------------------------------------------------

unsigned CKvxSeriesPlc::GetBlockAddress(const COperand& operand, int& bitOffset)
{
    return KvxBlockAddress(operand, bitOffset);
}

// A block read has two phases: the command exchange, which returns 0 on success, and then the
// data, whose result is returned with 1 as success.
int CKvxSeriesPlc::ReadBlockBytes(unsigned address, int count, CByteArray& bytes)
{
    std::vector<unsigned char> reply;
    const std::string parameters = "1" + KvxNibbles(address, 4) + KvxNibbles(static_cast<uint32_t>(count), 2);
    if (!KvxOpenCommandPort(*this))
        return -1;
    // The mode is taken once, so that the frame, the expected number of characters and the data
    // phase all agree.
    const int mode = KvxLinkMode(*this);
    if (SendDataPhaseCommand(*this, KvxCommandFrame(KvxCommand::kBlockRead, parameters, mode), 9,
                             {{}, TKvxPhaseData::kBlock, KvxBlockReadCharacters(mode, count)}, reply) != 0)
        return -1;
    return ReadDataBytes(*this, mode, count, bytes);
}

// Hands KvxWriteBlockChecked two callbacks, one to write and one to read the same range back,
// along with the bytes, the mask of bits that matter and the content held before. An empty mask
// and a null held come from a write that starts on a byte boundary. What was read back is left in
// now.
int CKvxSeriesPlc::WriteBlockBytes(unsigned address, const CByteArray& bytes, const CByteArray& mask,
                                   const CByteArray* held, CByteArray& now)
{
    const auto count = static_cast<uint32_t>(bytes.size());
    const std::string parameters = "1" + KvxNibbles(address, 4) + KvxNibbles(count, 2);
    // Opens the port and builds its frame anew on each call, keeping nothing from an earlier one.
    auto write = [&] {
        std::vector<unsigned char> reply;
        if (!KvxOpenCommandPort(*this))
            return -1;
        const int mode = KvxLinkMode(*this);
        if (SendDataPhaseCommand(*this, KvxCommandFrame(KvxCommand::kWrite, parameters, mode), 9,
                                 {KvxBlockWriteFill(mode, bytes)}, reply) != 0)
            return -1;
        return SendDataBytes(*this, mode, bytes);
    };
    auto readBack = [&](CByteArray& read) { return ReadBlockBytes(address, static_cast<int>(count), read); };
    return KvxWriteBlockChecked(*this, {write, readBack, bytes, mask, held}, now);
}

int CKvxSeriesPlc::ReadMemoryBlock(const COperand& operand, int count, uint32_t& value)
{
    int bitOffset = 0;
    const unsigned address = GetBlockAddress(operand, bitOffset);
    if (address == kKvxNoBlockAddress || count < 1 || count > 4)
        return NoBlockResult(operand);
    // Bits from an offset reach into the byte after the last whole one.
    const int bytesCovered = count + (bitOffset != 0 ? 1 : 0);
    CByteArray bytes;
    if (ReadBlockBytes(address, bytesCovered, bytes) != 1)
        return -1;
    // Two bytes at bit offset 3 are read as three. The bytes A8 91 02 form 0x0291A8; shifted right
    // by 3 and cut to 16 bits, that is 0x5235.
    const uint64_t bits = FromLittleEndian(bytes) >> bitOffset;
    value = static_cast<uint32_t>(count == 4 ? bits & 0xFFFFFFFFu : bits & ((1ull << (8 * count)) - 1));
    return 1;
}

int CKvxSeriesPlc::WriteMemoryBlock(const COperand& operand, int count, uint32_t value)
{
    int bitOffset = 0;
    const unsigned address = GetBlockAddress(operand, bitOffset);
    if (address == kKvxNoBlockAddress || count < 1 || count > 4)
        return NoBlockResult(operand);
    CByteArray now;
    int result = -1;
    // Computed in 64 bits, because a shift by 32 for four bytes would be undefined in a 32-bit
    // type.
    const uint64_t valueMask = (1ull << (8 * count)) - 1;
    if (bitOffset == 0) {
        result = WriteBlockBytes(address, LittleEndian(value, count), {}, nullptr, now);
    } else {
        // At a bit offset the bytes are shared with the relays around the operand: they are read
        // first and only the operand's own bits change.
        const int bytesCovered = count + 1;
        CByteArray bytes;
        if (ReadBlockBytes(address, bytesCovered, bytes) != 1)
            return -1;
        const uint64_t mask = valueMask << bitOffset;
        // With count 2 and offset 3 the mask is 0x07FFF8. Writing 0x1234 over 0xF80007 gives
        // 0xF891A7: the three low and five high bits keep their state.
        const uint64_t merged = (FromLittleEndian(bytes) & ~mask) | ((static_cast<uint64_t>(value) << bitOffset) & mask);
        result = WriteBlockBytes(address, LittleEndian(merged, bytesCovered), LittleEndian(mask, bytesCovered), &bytes,
                                 now);
    }
    // A write the line failed in the middle of says what the operand was read to hold.
    if (result != 1 && !now.empty())
        KvxReportValueReadBack(GetComPort(), static_cast<uint32_t>((FromLittleEndian(now) >> bitOffset) & valueMask));
    return result;
}

// --- Status window -------------------------------------------------------------------------------

IPlcWindow* CKvxSeriesPlc::CreatePLCStatusDialog(TForm* owner)
{
    // At most one status window is registered per PLC object; a second request brings the open one
    // forward.
    if (IPlcWindow* open = GetPLCStatusDialog()) {
        open->FocusWindow();
        return open;
    }
    IPlkStatusWindow* window = GetKvxDialogs().CreatePlcStatusWindow(owner, GetComPort(), GetDeviceNumber());
    if (!window)
        return nullptr;
    // Registered only once it exists, because the monitor and the line copy find the window
    // through this pointer.
    SetPLCStatusDialog(window);
    return window;
}

// The copy works without touching the real window: while one is open, the copy gets an object that
// keeps the status calls made to it. ShowWhatTheLineRead plays them back later. With no status
// window open, nothing is kept.
std::unique_ptr<CPlc> CKvxSeriesPlc::CloneForLine() const
{
    std::unique_ptr<CPlc> copy = CPlc::CloneForLine();
    if (copy && dynamic_cast<IPlkStatusWindow*>(GetPLCStatusDialog()))
        copy->SetPLCStatusDialog(new TKeptPlkStatusCalls());
    return copy;
}

void CKvxSeriesPlc::ShowWhatTheLineRead(CPlc& lineCopy)
{
    CPlc::ShowWhatTheLineRead(lineCopy);
    auto* kept = dynamic_cast<TKeptPlkStatusCalls*>(lineCopy.GetPLCStatusDialog());
    // Replays only if both ends exist. A window closed since the copy was made makes the cast give
    // null, and the kept calls are not shown.
    if (auto* window = dynamic_cast<IPlkStatusWindow*>(GetPLCStatusDialog()); kept && window)
        kept->Replay(*window);
}

// Performs one monitor step: reads each status in turn, compares it with the stored value and
// calls the window only on a change. Without a window the values are still read and stored, and
// statusRefresh is set so that the next window starts afresh.
void CKvxSeriesPlc::RunPLCStatusMonitor(MonitorValues* values)
{
    if (!values)
        return;
    auto* dialog = dynamic_cast<IPlkStatusWindow*>(GetPLCStatusDialog());
    if (!dialog) {
        values->statusRefresh = 1;
    } else if (values->statusRefresh == 1) {
        // A window that has just opened receives every field.
        values->Reset();
        values->statusRefresh = 0;
    }

    // A failed read, -1, is stored as 255 and turns back into -1 for the window, so losing the run
    // state counts as a change and is shown.
    const auto running = static_cast<unsigned char>(IsRunning());
    if (running != values->runState) {
        if (dialog)
            dialog->SetRunStop(static_cast<signed char>(running));
        values->runState = running;
    }
    // Each read is an exchange of its own: the user's input that came meanwhile runs after it, and
    // the reads left wait for the next step (UserInputWaits).
    if (UserInputWaits())
        return;
    const auto changed = static_cast<unsigned char>(AreAnyTimerCounterPresetsModified());
    if (changed != values->timerCounterChanged) {
        if (dialog)
            dialog->SetTimerCounterChanged(static_cast<signed char>(changed));
        values->timerCounterChanged = changed;
    }

    if (UserInputWaits())
        return;
    // A failed read leaves the stored times and the display as they were. The scanTimesRead flag
    // lets the first reading through even if it equals the stored values.
    unsigned int t[4] = {};
    if (ReadScanTime(t[0], t[1], t[2], t[3]) == 1 &&
        (!values->scanTimesRead || !std::equal(t, t + 4, values->scanTimes))) {
        if (dialog)
            dialog->SetScanTime(static_cast<int>(t[0]), static_cast<int>(t[1]), static_cast<int>(t[2]),
                                static_cast<int>(t[3]));
        std::copy(t, t + 4, values->scanTimes);
        values->scanTimesRead = true;
    }

    if (UserInputWaits())
        return;
    unsigned int version = 0;
    if (ReadPlcFirmwareVersion(version) == 1 && (!values->firmwareVersionRead || version != values->firmwareVersion)) {
        if (dialog) {
            dialog->SetFirmwareVersion(version);
            dialog->SetDeviceNumber();
        }
        values->firmwareVersion = version;
        values->firmwareVersionRead = true;
    }

    // Runs last and refills errorWords, which the error dialog also uses. A failed read has
    // emptied the list, and the window keeps what it showed.
    if (UserInputWaits() || ReadErrorStatus(&values->errorWords) != 1 || values->errorWords.empty())
        return;
    if (values->errorWords[0] != values->errorWord) {
        if (dialog)
            dialog->SetErrorStatus(values->errorWords);
        values->errorWord = values->errorWords[0];
    }
}

// Shows the words from the monitor's latest error read without asking the PLC again. Without
// monitor values no dialog opens.
void CKvxSeriesPlc::ExcutePLCErrorDialog(TForm* owner)
{
    if (MonitorValues* values = GetMonitorValues())
        GetKvxDialogs().RunErrorCodes(owner, this, values->errorWords);
}
