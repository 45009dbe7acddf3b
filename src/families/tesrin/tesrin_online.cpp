// Online operations in which a Lumivex PLC differs from the Norvet series: the start relay M8000,
// the block read of timer and counter values, the scan time in whole milliseconds, the protect
// code of 8 raw bytes, presets cleared for timers and counters, and the family's dialogs.
#include <cstdio>
#include <cstring>

#include "families/norvet/norvet_frame.h"
#include "families/norvet/norvet_link.h"
#include "families/tesrin/tesrin.h"
#include "families/tesrin/tesrin_dialogs.h"
#include "plc/link/comm_errors.h"
#include "plc/operand.h"
#include "plc/text_format.h"

namespace {

// The relay is handled as an ordinary one-bit operand: setting it writes 1, resetting it writes 0,
// and the reader below asks for the same bit.
const char kStartControlRelay[] = "M8000";
constexpr int kStartWaitMs = 10000;

// A timer and counter reply holds 10 characters per operand and 7 framing bytes in a 512-byte
// line, so at most 50 operands are asked at once.
constexpr int kMaxTimerCounterBlock = 50;
// Four digits for the current value, four for the preset and two for the status: 4 + 4 + 2 = 10.
constexpr std::size_t kCharsPerTimerCounter = 10;
constexpr TNorvetReplyRead kTimerCounterRead {512, 500, 1};
constexpr TNorvetReplyRead kScanTimeRead {80, 500, 1};
constexpr TNorvetReplyRead kProtectRead {20, 500, 1};
constexpr std::size_t kProtectCodeBytes = 8;
// PartWriteCheckSum needs at least 8 + 2 * 16 = 40 characters of status text, so a shorter length
// here would make every comparison with the PLC fail.
constexpr std::size_t kStatusBytes = 40;
constexpr std::size_t kStatusTypeCodeAt = 3;

// Callers pass at most four digits, so the cast to 16 bits loses nothing. On a parse failure the
// value keeps what it held.
bool HexField(const unsigned char* text, std::size_t count, unsigned short& value)
{
    unsigned long v = 0;
    if (!NorvetParseHex(text, count, v))
        return false;
    value = static_cast<unsigned short>(v);
    return true;
}

} // namespace

std::size_t CTesrin::StatusLength() const { return kStatusBytes; }
std::size_t CTesrin::StatusTypeCodeAt() const { return kStatusTypeCodeAt; }

int CTesrin::ReadStartControlRelayStatus(bool& status)
{
    unsigned short bit = 0;
    const int result = ReadOneBitOperand(COperand(kStartControlRelay), bit);
    // A failed read also gives a false status. Only the returned result tells a relay that is off
    // from one that could not be read.
    status = result == 1 && bit == 1;
    return result;
}

int CTesrin::SetStartControlRelay() { return WriteOneBitOperand(COperand(kStartControlRelay), 1); }
int CTesrin::ResetStartControlRelay() { return WriteOneBitOperand(COperand(kStartControlRelay), 0); }
int CTesrin::GetMaxmumWaitTimeToStartPlcAfterDownload() { return kStartWaitMs; }

// Appends three numbers per operand (current, preset, status), so operand i of this call starts 3
// * i places after the old end of the vector. On failure the vector is left as it was.
bool CTesrin::ReadNTimerCounterValues(COperand first, int count, std::vector<unsigned short>& values)
{
    const unsigned char type = first.GetOperandType();
    const int number = first.GetLinearNumber();
    // The limits keep the command fields at their fixed widths: four decimal digits for the number
    // and two hexadecimal digits for the count.
    if ((type != OperandType::Timer && type != OperandType::Counter) || count < 1 ||
        count > kMaxTimerCounterBlock || number < 0 || number > 9999)
        return false;
    char fields[16];
    // Three timers from linear number 5 give "0R_000503"; for counters the underscore becomes a
    // backquote.
    std::snprintf(fields, sizeof fields, "0R%c%04d%02X", type == OperandType::Timer ? '_' : '`', number, count);
    std::vector<unsigned char> reply;
    if (NorvetCommand(*this, fields, kTimerCounterRead, reply) != noAccepted)
        return false;
    // Every operand's 10 characters must be there and hexadecimal before any value is taken.
    const std::size_t n = static_cast<std::size_t>(count);
    // The length must match exactly: two operands need 20 characters, and 19 or 21 are both
    // refused.
    if (NorvetReplyDataLength(reply) != n * kCharsPerTimerCounter) {
        NorvetReplyNotAwaited(GetComPort(), ceInvalidReplyCode);
        return false;
    }
    // Values gather here first, so a bad field in a later operand cannot leave the caller with
    // half a block.
    std::vector<unsigned short> read;
    read.reserve(3 * n);
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char* at = NorvetReplyData(reply) + i * kCharsPerTimerCounter;
        unsigned short current = 0, preset = 0, status = 0;
        if (!HexField(at, 4, current) || !HexField(at + 4, 4, preset) || !HexField(at + 8, 2, status)) {
            NorvetReplyNotAwaited(GetComPort(), ceInvalidReplyCode);
            return false;
        }
        read.insert(read.end(), {current, preset, status});
    }
    values.insert(values.end(), read.begin(), read.end());
    return true;
}

// Reads a block of one. The two unnamed reference arguments are never written, so they keep the
// caller's values.
bool CTesrin::ReadTimerCounterValues(COperand operand, bool& changed, unsigned int& current, int&,
                                     unsigned int& preset, int&)
{
    const unsigned char type = operand.GetOperandType();
    if (type != OperandType::Timer && type != OperandType::Counter)
        return false;
    std::vector<unsigned short> values;
    if (!ReadNTimerCounterValues(operand, 1, values))
        return false;
    current = values[0];
    preset = values[1];
    // Only bit 0 of the status counts as the changed mark; the other bits are ignored.
    changed = (values[2] & 1) != 0;
    return true;
}

int CTesrin::ClearTimerCounterPresetValues()
{
    // Timers go first, and a failure there leaves the counters untouched. If the counters fail
    // instead, the timers have already been cleared.
    if (DataClear('T') != 1)
        return 0;
    return DataClear('C');
}

// Returns 1 on success, -1 when the port cannot be opened and 0 for any other failure. The four
// outputs are written only on success.
int CTesrin::ReadScanTime(unsigned int& current, unsigned int& currentFraction, unsigned int& longest,
                          unsigned int& longestFraction)
{
    std::vector<unsigned char> reply;
    const TNorvetOutcome outcome = NorvetCommand(*this, "0RK", kScanTimeRead, reply);
    if (outcome == noCannotOpen)
        return -1;
    if (outcome != noAccepted)
        return 0;
    unsigned short now = 0, most = 0;
    // Two fields of four digits are needed; unlike the block read, a longer reply is accepted and
    // its rest ignored.
    if (NorvetReplyDataLength(reply) < 8 || !HexField(NorvetReplyData(reply), 4, now) ||
        !HexField(NorvetReplyData(reply) + 4, 4, most)) {
        NorvetReplyNotAwaited(GetComPort(), ceInvalidReplyCode);
        return 0;
    }
    current = now;
    longest = most;
    currentFraction = 0;
    longestFraction = 0;
    return 1;
}

std::string CTesrin::GetScanTimeString(unsigned int milliseconds, unsigned int)
{
    return PlcFormat("%d", static_cast<int>(milliseconds));
}

// Fills exactly 8 bytes without a terminator, so the buffer must have room for 8 and must not be
// read as a C string. A 3-byte code is followed by five zeros; a longer one is cut.
void CTesrin::GetInternalProtectCodeString(CByteArray password, char* out)
{
    if (!out)
        return;
    for (std::size_t i = 0; i < kProtectCodeBytes; ++i)
        out[i] = static_cast<char>(i < password.size() ? password[i] : 0);
}

int CTesrin::WriteUserProgramProtect(unsigned char protectionKind, CByteArray password)
{
    char code[kProtectCodeBytes] = {};
    GetInternalProtectCodeString(password, code);
    // The explicit length keeps zero padding bytes in the command, where a plain C string would
    // end at the first one. The text is 3 + 8 + 1 = 12 bytes.
    const std::string text = std::string("0WV") + std::string(code, kProtectCodeBytes) + static_cast<char>(protectionKind);
    std::vector<unsigned char> reply;
    return NorvetCommand(*this, text, kProtectRead, reply) == noAccepted ? 1 : 0;
}

int CTesrin::GetRangeToLastWordMonitorOperand(COperand operand) { return operand.GetLinearNumber(); }
bool CTesrin::CanWordMonitor(COperand) { return true; }

void CTesrin::ExcutePLCErrorDialog(TForm* owner)
{
    // Without monitor values, or with an empty list of error words, no dialog opens.
    if (MonitorValues* values = GetMonitorValues(); values && !values->errorWords.empty())
        GetTesrinDialogs().RunErrorCodes(owner, this, values->errorWords);
}

void CTesrin::ExcutePasswordDialog(TForm* owner, const char* caption, CPlc* plc)
{
    GetTesrinDialogs().RunPassword(owner, plc, caption ? caption : "");
}
