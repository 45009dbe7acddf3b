#include "families/kvx/kvx_link.h"

#include <chrono>

#include "families/kvx/kvx_frame.h"
#include "platform/serial/serial_port.h"
#include "plc/link/comm_errors.h"
#include "plc/link/link_host.h"
#include "plc/link/plc_network.h"
#include "plc/link/serial_io.h"
#include "plc/plc.h"

namespace {

// After a wrong echo: at most this many characters are read and dropped, for at most this long
// on the link's clock.
constexpr int kMostDrained = 512;
constexpr int kLongestDrainMs = 3000;
// The data check that follows the data of a one-to-N block read.
constexpr int kCheckCharacters = 2;


// The PLC gathers a command's characters until CR: the start of one cut short would take the
// next command's characters for its own continuation ("K" + "E..." = "KE..."). A lone CR ends it
// (the PLC refuses what it holds, or answers it when only CR was missing, which is the command
// that was meant); what it answers is read and dropped until the line is quiet.
void EndCutFrame(int port)
{
    CPlcNetwork* network = GetPortNetwork(port);
    TSerialPort* line = GetPortHandle(port);
    if (!network || !line || !network->FrameCut())
        return;
    network->SetFrameCut(false);
    const unsigned char cr = kKvxCr;
    if (WritePort(port, &cr, 1, kKvxCharacterTimeoutMs) != 1) {
        network->SetFrameCut(true);
        return;
    }
    char buffer[64];
    for (int drained = 0; drained < kMostDrained;) {
        const int n = ReadPort(port, buffer, sizeof buffer);
        if (n <= 0)
            break;
        drained += n;
    }
    line->PurgeInput();
}

bool WriteOne(int port, unsigned char c)
{
    // A failed write counts as a transmit time-out in WritePort itself.
    return WritePort(port, &c, 1, kKvxCharacterTimeoutMs) == 1;
}

// One character sent and its echo checked.
bool SendEchoed(CPlc& plc, unsigned char c)
{
    return WriteOne(plc.GetComPort(), c) && CheckEchoCharacter(plc, c) == 0;
}

void DrainAfterMismatch(int port)
{
    TSerialPort* line = GetPortHandle(port);
    if (line)
        line->Purge();
    using Clock = std::chrono::steady_clock;
    const auto giveUp = Clock::now() + std::chrono::milliseconds(ScaledMilliseconds(kLongestDrainMs));
    char buffer[64];
    for (int drained = 0; drained < kMostDrained && Clock::now() < giveUp;) {
        const int n = ReadPort(port, buffer, sizeof buffer);
        if (n <= 0)
            break;
        drained += n;
    }
    WaitMilliseconds(kKvxEchoMismatchPauseMs);
}

} // namespace

int KvxLinkMode(const CPlc& plc)
{
    CPlcNetwork* network = GetPortNetwork(plc.GetComPort());
    if (network && network->GetCommunicationData().GetNetworkType() == kKvxOneToN)
        return kKvxOneToN;
    return kKvxOneToOne;
}

bool KvxOpenCommandPort(int port)
{
    if (IsPortMonitoring(port))
        return true;
    return OpenLinkPort(port) >= 0;
}

int CheckEchoCharacter(CPlc& plc, unsigned char sent)
{
    const int port = plc.GetComPort();
    unsigned char echo = 0;
    if (ReadPortByte(port, &echo, kKvxCharacterTimeoutMs) != 0)
        return -1;
    if (echo == sent)
        return 0;
    ReportCommError(port, ceEchoMismatch);
    DrainAfterMismatch(port);
    return -1;
}

int ReadCommandReply(CPlc& plc, unsigned int timeoutMs, char expected, int maximum, std::vector<unsigned char>& reply)
{
    const int port = plc.GetComPort();
    if (ReadPortLine(port, reply, maximum, timeoutMs) < 0 || reply.empty())
        return -1;
    if (reply[0] == static_cast<unsigned char>(kKvxNegativeReply)) {
        const unsigned char c = reply.size() > 1 ? reply[1] : 0;
        ReportProtocolError(static_cast<unsigned char>(port), static_cast<unsigned int>(KvxNegativeReplyCode(c)));
        return 1;
    }
    if (expected != 0 && reply[0] == static_cast<unsigned char>(expected))
        return 0;
    ReportCommError(port, ceInvalidReplyCode);
    return -1;
}

int SendEchoedCommand(CPlc& plc, const std::string& frame, char expected, int maximum,
                      std::vector<unsigned char>& reply)
{
    reply.clear();
    const int port = plc.GetComPort();
    // What arrived unasked (a late reply to an earlier command) would be taken for an echo.
    DiscardStaleInput(port);
    EndCutFrame(port);
    for (unsigned char c : frame)
        if (!SendEchoed(plc, c)) {
            if (CPlcNetwork* network = GetPortNetwork(port))
                network->SetFrameCut(true);
            return -1;
        }
    const int result = ReadCommandReply(plc, kKvxReplyTimeoutMs, expected, maximum, reply);
    if (result == 0)
        ReportCommError(port, ceValidRequest);
    return result;
}

int SendWithoutEcho(CPlc& plc, const std::string& text)
{
    for (unsigned char c : text)
        if (!WriteOne(plc.GetComPort(), c))
            return -1;
    return 0;
}

int SendDataBytes(CPlc& plc, int linkMode, const CByteArray& bytes)
{
    const int port = plc.GetComPort();
    if (linkMode == kKvxOneToN) {
        for (unsigned char c : KvxDataCharacters(bytes))
            if (!SendEchoed(plc, c))
                return -1;
    } else if (!bytes.empty()) {
        const auto count = static_cast<unsigned int>(bytes.size());
        if (WritePort(port, bytes.data(), count, kKvxCharacterTimeoutMs) != count)
            return -1;
    }
    std::vector<unsigned char> reply;
    return ReadCommandReply(plc, kKvxReplyTimeoutMs, 'c', 12, reply) == 0 ? 1 : -1;
}

int ReadDataBytes(CPlc& plc, int linkMode, int count, CByteArray& bytes)
{
    const int port = plc.GetComPort();
    bytes.clear();
    const int perByte = linkMode == kKvxOneToN ? 2 : 1;
    const int characters = count * perByte + (linkMode == kKvxOneToN ? kCheckCharacters : 0);
    std::vector<unsigned char> in;
    for (int i = 0; i < characters; ++i) {
        unsigned char c = 0;
        if (ReadPortByte(port, &c, kKvxCharacterTimeoutMs) != 0)
            return -1;
        in.push_back(c);
    }
    if (linkMode != kKvxOneToN) {
        bytes.assign(in.begin(), in.end());
        return 1;
    }
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<unsigned char>(KvxNibbleValue(in.data() + 2 * i, 2)));
    const unsigned check = KvxNibbleValue(in.data() + 2 * count, 2);
    if (check != (KvxDataSum(bytes.data(), bytes.size()) & 0xFF)) {
        ReportCommError(port, ceSumCheckMismatch);
        bytes.clear();
        return -1;
    }
    return 1;
}
