#include "families/norvet/norvet_link.h"

#include <cstring>

#include "families/norvet/norvet_frame.h"
#include "families/norvet/norvet_series_plc.h"
#include "plc/link/comm_errors.h"
#include "plc/link/link_host.h"
#include "plc/link/plc_network.h"
#include "plc/link/serial_io.h"

namespace {

// Where the status digit and the error digit of a reply stand.
constexpr std::size_t kStatusByte = 3;
constexpr std::size_t kErrorDigitByte = 5;

// The byte at `index` when it lies in the text of the frame, before its block check and CR.
bool InText(std::size_t index, std::size_t length)
{
    return index + 3 < length;
}

} // namespace

bool NorvetOpenCommandPort(int port)
{
    if (IsPortMonitoring(port))
        return true;
    return OpenLinkPort(port) >= 0;
}

int NorvetSendAndRead(int port, const std::string& request, std::vector<unsigned char>& reply,
                      const TNorvetReplyRead& read)
{
    reply.clear();
    const auto size = static_cast<int>(request.size());
    for (int send = 0; send < read.sends; ++send) {
        // The window that waits says which send this is.
        const TLinkAttempt attempt(read.sends > 1 ? send + 1 : 0, read.sends > 1 ? read.sends : 0);
        // What is waiting now answers nothing we ask: a late reply to an earlier request.
        DiscardStaleInput(port);
        const bool latePending = TakeLateReplyPending(port);
        if (WritePortDefault(port, request.data(), size) != size)
            return noWriteFailed;
        const int n = ReadReplyLine(port, reply, read.maxLength, read.budget, latePending);
        if (n >= 0) {
            reply.push_back(0);
            return n;
        }
        // A user who ended the wait wants no further send.
        if (LinkExchangeCancelled())
            break;
    }
    reply.clear();
    return noNoReply;
}

TNorvetOutcome NorvetCommandTo(CNorvetSeriesPlc& plc, unsigned char device, const std::string& text,
                               const TNorvetReplyRead& read, std::vector<unsigned char>& reply)
{
    const int port = plc.GetComPort();
    reply.clear();
    if (!NorvetOpenCommandPort(port))
        return noCannotOpen;
    const int n = NorvetSendAndRead(port, NorvetRequest(device, text), reply, read);
    if (n < 0)
        return static_cast<TNorvetOutcome>(n);
    return plc.VerifyReply(reply.data(), static_cast<unsigned int>(n)) == 1 ? noAccepted : noRefused;
}

TNorvetOutcome NorvetCommand(CNorvetSeriesPlc& plc, const std::string& text, const TNorvetReplyRead& read,
                             std::vector<unsigned char>& reply)
{
    return NorvetCommandTo(plc, plc.NetGetDeviceNumber(), text, read, reply);
}

int NorvetVerifyProgramData(int port, const unsigned char* block, unsigned received, unsigned length)
{
    if (!block || received != length) {
        ReportCommError(port, ceInvalidReplyCode);
        return 0;
    }
    const TNorvetFrameCheck check = NorvetCheckFrame(block, length);
    if (check == TNorvetFrameCheck::BlockMismatch) {
        ReportCommError(port, ceSumCheckMismatch);
        return 0;
    }
    if (check != TNorvetFrameCheck::Ok || length < 7 || (block[0] != kNorvetEnq && block[0] != kNorvetAck)) {
        ReportCommError(port, ceInvalidReplyCode);
        return 0;
    }
    return 1;
}

int NorvetSelectDevice(CNorvetSeriesPlc& plc, int deviceNumber)
{
    char status[kNorvetStatusTextSize] = {};
    return plc.ReadStatus(status, static_cast<unsigned char>(deviceNumber));
}

int CNorvetSeriesPlc::SelectDevice(int deviceNumber)
{
    return NorvetSelectDevice(*this, deviceNumber);
}

// --- Members of the PLC class: the device field and the reply check ------------------------------

unsigned char CNorvetSeriesPlc::NetGetDeviceNumber()
{
    CPlcNetwork* network = GetPortNetwork(GetComPort());
    if (network && network->GetCommunicationData().GetNetworkType() == 1)
        return static_cast<unsigned char>(GetDeviceNumber());
    return kNorvetAnyDevice;
}

int CNorvetSeriesPlc::GenericNGCodeFromAckCode(unsigned int code)
{
    return NorvetNgCodeFromAckDigit(code);
}

int CNorvetSeriesPlc::GenericNGCodeFromNackCode(unsigned int code)
{
    return NorvetNgCodeFromNakDigit(code);
}

int CNorvetSeriesPlc::VerifyRequest(const unsigned char* request, const unsigned char* expected, unsigned length)
{
    const int port = GetComPort();
    if (request && expected && strnlen(reinterpret_cast<const char*>(request), std::size_t {length} + 1) == length) {
        const std::size_t expectedLength = std::strlen(reinterpret_cast<const char*>(expected));
        switch (NorvetCheckFrame(request, length)) {
        case TNorvetFrameCheck::Ok:
            if (request[0] == kNorvetEnq && 4 + expectedLength <= length &&
                std::memcmp(request + 4, expected, expectedLength) == 0)
                return 1;
            break;
        case TNorvetFrameCheck::BlockMismatch:
            // A block check that does not match fails the request, as it fails a reply.
            ReportCommError(port, ceSumCheckMismatch);
            return 0;
        default:
            break;
        }
    }
    ReportCommError(port, ceInvalidReplyCode);
    return 0;
}

int CNorvetSeriesPlc::VerifyReply(unsigned char* reply, unsigned int length)
{
    const int port = GetComPort();
    if (!reply) {
        ReportCommError(port, ceInvalidReplyCode);
        return 0;
    }
    if (length == 0)
        length = static_cast<unsigned int>(std::strlen(reinterpret_cast<const char*>(reply)));

    // A block check that does not match fails the reply: a correct PLC never sends one.
    switch (NorvetCheckFrame(reply, length)) {
    case TNorvetFrameCheck::Ok:
        break;
    case TNorvetFrameCheck::BlockMismatch:
        ReportCommError(port, ceSumCheckMismatch);
        return 0;
    default:
        ReportCommError(port, ceInvalidReplyCode);
        return 0;
    }

    const unsigned char lead = reply[0];
    if (lead == kNorvetAck && InText(kStatusByte, length)) {
        if (reply[kStatusByte] == '0')
            return 1;
        if (reply[kStatusByte] == '2' && InText(kErrorDigitByte, length)) {
            const unsigned digit = static_cast<unsigned>(reply[kErrorDigitByte]) - '0';
            ReportProtocolError(static_cast<unsigned char>(port),
                                static_cast<unsigned int>(GenericNGCodeFromAckCode(digit)));
            return 0;
        }
    } else if (lead == kNorvetNak && InText(kErrorDigitByte, length)) {
        const unsigned digit = static_cast<unsigned>(reply[kErrorDigitByte]) - '0';
        ReportProtocolError(static_cast<unsigned char>(port),
                            static_cast<unsigned int>(GenericNGCodeFromNackCode(digit)));
        return 0;
    }
    ReportCommError(port, ceInvalidReplyCode);
    return 0;
}
