#include "families/norvet/norvet_link.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "families/norvet/norvet_frame.h"
#include "families/norvet/norvet_series_plc.h"
#include "plc/link/comm_errors.h"
#include "plc/link/link_host.h"
#include "plc/link/plc_network.h"
#include "plc/link/serial_io.h"
#include "platform/serial/serial_port.h"

namespace {

// Where the status digit and the error digit of a reply stand.
constexpr std::size_t kStatusByte = 3;
constexpr std::size_t kErrorDigitByte = 5;

// The byte at `index` when it lies in the text of the frame, before its block check and CR.
bool InText(std::size_t index, std::size_t length)
{
    return index + 3 < length;
}

// The wait of what ends a block, as of a request frame's write.
constexpr unsigned int kEnderWriteWait = 510;

// What ends a frame the PLC holds cut short: whatever it holds, the frame it then makes has a zero
// byte among its check characters and is refused.
const std::string kCutFrameEnd("\0\r", 2);

// The innermost announcement of a block (TNorvetAnnouncedBlock).
const TNorvetAnnouncedBlock* g_announced = nullptr;

const TNorvetAnnouncedBlock* Announcement(int port)
{
    return g_announced && g_announced->Port() == port ? g_announced : nullptr;
}

} // namespace

TNorvetAnnouncedBlock::TNorvetAnnouncedBlock(int port, std::string ender, int bits)
    : previous_(g_announced), port_(port), ender_(std::move(ender)), bits_(bits)
{
    g_announced = this;
}

TNorvetAnnouncedBlock::~TNorvetAnnouncedBlock()
{
    g_announced = previous_;
}

void NorvetBlockAwaited(int port, std::string ender, int bits)
{
    if (CPlcNetwork* network = GetPortNetwork(port)) {
        network->SetDataPhaseBits(ender.empty() ? 0 : bits);
        network->SetDataPhaseRest(std::move(ender));
    }
}

std::string NorvetBlockEnder(std::size_t length, std::size_t delivered)
{
    if (delivered >= length)
        return std::string();
    std::string ender(length - delivered, '\0');
    ender.back() = static_cast<char>(kNorvetCr);
    return ender;
}

void NorvetReplyNotAwaited(int port, int kind)
{
    ReportCommError(port, kind);
    if (CPlcNetwork* network = GetPortNetwork(port)) {
        network->SetReplyOverdue(true);
        // What the PLC did with the request is not known.
        network->SetCommandInDoubt(true);
    }
}

bool NorvetReplyIsConclusive(const unsigned char* reply, std::size_t length)
{
    if (NorvetCheckFrame(reply, length) != TNorvetFrameCheck::Ok)
        return false;
    return (reply[0] == kNorvetAck && InText(kStatusByte, length)) || reply[0] == kNorvetNak;
}

bool NorvetReplyRefuses(const unsigned char* reply, std::size_t length)
{
    return NorvetReplyIsConclusive(reply, length) && (reply[0] == kNorvetNak || reply[kStatusByte] == '2');
}

bool NorvetOpenCommandPort(int port)
{
    if (IsPortMonitoring(port))
        return true;
    return OpenLinkPort(port) >= 0;
}

void NorvetBeginExchange(int port)
{
    CPlcNetwork* network = GetPortNetwork(port);
    TSerialPort* line = GetPortHandle(port);
    if (!network || !line || network->DataPhaseRest().empty()) {
        DiscardStaleInput(port);
        return;
    }
    const TLinkEndingCutTransfer ending;
    // What is still owed of an earlier reply is let pass with the answer to the block's end.
    if (!WaitOutCutWrite(port) || LinkExchangeCancelled())
        return;
    const std::string rest = network->DataPhaseRest();
    // A binary block is taken at 8 data bits, and so is its end; the port goes back afterwards.
    const int bits = network->DataPhaseBits();
    const int ownBits = line->Settings().dataBits;
    const bool switched = bits != 0 && bits != ownBits;
    if (switched && !SetPortDataLength(port, bits)) {
        ReportCommError(port, ceCannotOpenPort);
        return;
    }
    const auto count = static_cast<unsigned int>(rest.size());
    std::size_t delivered = 0;
    WritePortStream(port, rest.data(), count, kEnderWriteWait, count, nullptr, &delivered);
    network->SetDataPhaseRest(rest.substr(std::min<std::size_t>(delivered, rest.size())));
    if (network->DataPhaseRest().empty()) {
        // The PLC refuses what it took, and answers that: the answer is let pass.
        network->SetDataPhaseBits(0);
        network->SetReplyOverdue(true);
        DiscardStaleInput(port);
    }
    if (switched)
        SetPortDataLength(port, ownBits);
}

bool NorvetWriteRequest(int port, const std::string& request)
{
    CPlcNetwork* network = GetPortNetwork(port);
    const auto size = static_cast<int>(request.size());
    std::size_t delivered = 0;
    const bool whole = WritePortDefault(port, request.data(), size, &delivered) == size;
    const TNorvetAnnouncedBlock* announced = Announcement(port);
    // From the moment the PLC may hold the request, it may wait for the block it announces.
    if (announced && delivered > 0)
        NorvetBlockAwaited(port, announced->Ender(), announced->Bits());
    if (whole)
        return true;
    if (delivered >= request.size()) {
        // Stopped while its last bytes were still going: the PLC has it whole and answers it.
        if (network) {
            network->SetReplyOverdue(true);
            network->SetCommandInDoubt(true);
        }
    } else if (delivered > 0 && !announced) {
        NorvetBlockAwaited(port, kCutFrameEnd);
    }
    return false;
}

int NorvetSendAndRead(int port, const std::string& request, std::vector<unsigned char>& reply,
                      const TNorvetReplyRead& read)
{
    reply.clear();
    const bool announcing = Announcement(port) != nullptr;
    // What an earlier command left in doubt (one of another series on the port too) is not this
    // one's; a send whose answer did not come leaves this one in doubt, whatever a later send gets.
    if (CPlcNetwork* network = GetPortNetwork(port))
        network->SetCommandInDoubt(false);
    for (int send = 0; send < read.sends; ++send) {
        // The window that waits says which send this is.
        const TLinkAttempt attempt(read.sends > 1 ? send + 1 : 0, read.sends > 1 ? read.sends : 0);
        // What is waiting now answers nothing we ask: a late reply to an earlier request. A send
        // again lets only that pass: a PLC that took a request announcing a block takes what follows
        // as part of the block, which the block's end then refuses whole.
        if (send == 0)
            NorvetBeginExchange(port);
        else
            DiscardStaleInput(port);
        const bool latePending = TakeLateReplyPending(port);
        if (!NorvetWriteRequest(port, request))
            return noWriteFailed;
        const int n = ReadReplyLine(port, reply, read.maxLength, read.budget, latePending);
        if (n >= 0) {
            // A request refused is no block announced.
            if (announcing && NorvetReplyRefuses(reply.data(), reply.size()))
                NorvetBlockAwaited(port, std::string());
            reply.push_back(0);
            return n;
        }
        // The PLC had the request whole: it may have done it.
        if (CPlcNetwork* network = GetPortNetwork(port))
            network->SetCommandInDoubt(true);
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
        NorvetReplyNotAwaited(port, ceInvalidReplyCode);
        return 0;
    }
    if (length == 0)
        length = static_cast<unsigned int>(std::strlen(reinterpret_cast<const char*>(reply)));

    // A block check that does not match fails the reply: a correct PLC never sends one. A reply
    // that cannot be judged may not be the one awaited, which may still come.
    switch (NorvetCheckFrame(reply, length)) {
    case TNorvetFrameCheck::Ok:
        break;
    case TNorvetFrameCheck::BlockMismatch:
        NorvetReplyNotAwaited(port, ceSumCheckMismatch);
        return 0;
    default:
        NorvetReplyNotAwaited(port, ceInvalidReplyCode);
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
    NorvetReplyNotAwaited(port, ceInvalidReplyCode);
    return 0;
}
