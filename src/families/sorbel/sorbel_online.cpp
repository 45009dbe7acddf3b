// The online commands in which a Dravon controller differs from the Norvet series: its run relay,
// the block read of timer and counter values and the form of its protect code. Preset clearing,
// scan time, status and the reply check are the series' own.
#include <cstring>

#include "families/norvet/norvet_frame.h"
#include "families/norvet/norvet_link.h"
#include "families/sorbel/sorbel.h"
#include "families/sorbel/sorbel_dialogs.h"
#include "plc/monitor_values.h"
#include "plc/link/comm_errors.h"
#include "plc/text_format.h"

namespace {

const char kStartControlRelay[] = "M8000";
constexpr int kWaitToStartAfterDownload = 10000;

// Each timer or counter answers 10 characters: current value, preset (4 hex digits each) and
// status byte (2); the reply line of 512 bytes holds 50 of them.
constexpr std::size_t kItemCharacters = 10;
constexpr int kMaxBlockItems = 50;
constexpr TNorvetReplyRead kBlockRead {512, 500, 1};

// The password's first 16 bytes as hex pairs, zeros past its end.
constexpr std::size_t kProtectCodeBytes = 16;

bool IsTimerOrCounter(const COperand& operand)
{
    const unsigned char type = operand.GetOperandType();
    return type == OperandType::Timer || type == OperandType::Counter;
}

} // namespace

int CSorbel::ReadStartControlRelayStatus(bool& status)
{
    unsigned short bit = 0;
    const int result = ReadOneBitOperand(COperand(kStartControlRelay), bit);
    status = result == 1 && bit == 1;
    return result;
}

int CSorbel::SetStartControlRelay()
{
    return WriteOneBitOperand(COperand(kStartControlRelay), 1);
}

int CSorbel::ResetStartControlRelay()
{
    return WriteOneBitOperand(COperand(kStartControlRelay), 0);
}

int CSorbel::GetMaxmumWaitTimeToStartPlcAfterDownload() { return kWaitToStartAfterDownload; }

bool CSorbel::ReadNTimerCounterValues(COperand first, int count, std::vector<unsigned short>& values)
{
    const int number = first.GetLinearNumber();
    if (!IsTimerOrCounter(first) || count < 1 || count > kMaxBlockItems || number < 0 || number > 9999)
        return false;
    const char letter = first.GetOperandType() == OperandType::Timer ? '_' : '`';
    const std::string text = std::string("0R") + letter + PlcFormat("%04d", number) + NorvetHexByte(static_cast<unsigned>(count));
    std::vector<unsigned char> reply;
    // A reply that holds other than 10 characters an operand is not the answer to this request.
    const auto items = static_cast<std::size_t>(count);
    TNorvetReplyRead read = kBlockRead;
    read.dataLength = static_cast<int>(items * kItemCharacters);
    if (NorvetCommand(*this, text, read, reply) != noAccepted)
        return false;

    if (NorvetReplyDataLength(reply) != items * kItemCharacters) {
        NorvetReplyNotAwaited(GetComPort(), ceInvalidReplyCode);
        return false;
    }
    std::vector<unsigned short> words;
    const unsigned char* data = NorvetReplyData(reply);
    static const struct { std::size_t at, digits; } kFields[] = {{0, 4}, {4, 4}, {8, 2}};
    for (std::size_t i = 0; i < items; ++i) {
        for (const auto& field : kFields) {
            unsigned long v = 0;
            if (!NorvetParseHex(data + i * kItemCharacters + field.at, field.digits, v)) {
                NorvetReplyNotAwaited(GetComPort(), ceInvalidReplyCode);
                return false;
            }
            words.push_back(static_cast<unsigned short>(v));
        }
    }
    values.insert(values.end(), words.begin(), words.end());
    return true;
}

bool CSorbel::ReadTimerCounterValues(COperand operand, bool& changed, unsigned int& current, int&,
                                     unsigned int& preset, int&)
{
    if (!IsTimerOrCounter(operand))
        return false;
    std::vector<unsigned short> words;
    if (!ReadNTimerCounterValues(operand, 1, words))
        return false;
    current = words[0];
    preset = words[1];
    changed = (words[2] & 1) != 0;
    return true;
}

std::string CSorbel::GetScanTimeString(unsigned int milliseconds, unsigned int)
{
    return PlcFormat("%u", milliseconds);
}

void CSorbel::GetInternalProtectCodeString(CByteArray password, char* out)
{
    if (!out)
        return;
    std::string code;
    for (std::size_t i = 0; i < kProtectCodeBytes; ++i)
        code += NorvetHexByte(i < password.size() ? password[i] : 0u);
    std::memcpy(out, code.c_str(), code.size() + 1);
}

int CSorbel::GetRangeToLastWordMonitorOperand(COperand operand) { return operand.GetLinearNumber(); }

bool CSorbel::CanWordMonitor(COperand) { return true; }

void CSorbel::ExcutePLCErrorDialog(TForm* owner)
{
    if (MonitorValues* values = GetMonitorValues())
        GetSorbelDialogs().RunErrorCodes(owner, this, values->errorWords);
}

void CSorbel::ExcutePasswordDialog(TForm* owner, const char* protectStatus, CPlc* plc)
{
    GetSorbelDialogs().RunPassword(owner, plc, protectStatus ? protectStatus : "");
}
