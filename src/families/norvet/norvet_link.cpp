#include "families/norvet/norvet_link.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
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

// How long the step probe waits for its answer, as a reply budget (reset by every byte that comes):
// the longest a PLC of the series takes to answer (a program written in), after what it still owed.
constexpr unsigned int kStepAnswerBudget = 6000;
// The same once a probe went unanswered (the PLC silent): a command's own wait.
constexpr unsigned int kStepAnswerAgainBudget = 500;
// An answer that may have been an earlier one's: the line quiet this long after it, it was the probe's.
constexpr unsigned int kStepQuietBudget = 500;
// The probe's wait reads the line in pieces of this many bytes.
constexpr int kStepPiece = 32;
// A line that keeps talking is given up on once it has sent this much beyond a block's rest it owes.
constexpr std::size_t kStepMostTalk = 4096;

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

std::string NorvetBlockEnder(std::size_t length, std::size_t delivered, const std::string& deviceField)
{
    if (delivered >= length)
        return std::string();
    if (delivered == 0 && length >= kNorvetFrameOverhead + 2) {
        std::string ender = std::string(1, static_cast<char>(kNorvetEnq)) + deviceField.substr(0, 2) + "0";
        ender.resize(length - 3, '0');
        const auto right = static_cast<unsigned>(XorOfBytes(ender.data(), static_cast<unsigned>(ender.size())));
        ender += NorvetHexByte(~right & 0xFF);
        ender.push_back(static_cast<char>(kNorvetCr));
        return ender;
    }
    // The block's own check characters and CR complete it where only its CR is left.
    std::string ender(std::max<std::size_t>(length - delivered, 2), '\0');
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

bool NorvetOpenCommandPort(CNorvetSeriesPlc& plc)
{
    if (IsPortMonitoring(plc.GetComPort()))
        return true;
    return plc.TakePort() >= 0;
}

namespace {

// The line is in step again: nothing is owed any more.
void InStep(CPlcNetwork& network)
{
    network.SetReplyOverdue(false);
    network.SetIncomingRest(0);
    network.SetStepAnswersOwed(0);
    network.SetStepProbeUnanswered(false);
}

// Sends the step probe and reads the line until its answer: every line before it is dropped,
// and so is an answer that looks like it but may be an earlier one's (StepAnswersOwed), unless the
// line stays quiet after it. False when the answer did not come, the line kept talking, or the
// user ended the wait: the probe's answer is then owed too.
bool RegainStep(int port, const std::string& deviceField)
{
    CPlcNetwork* network = GetPortNetwork(port);
    TSerialPort* line = GetPortHandle(port);
    if (!network || !line)
        return false;
    int owed = network->StepAnswersOwed();
    const std::string probe = NorvetStepProbe(deviceField);
    const auto size = static_cast<int>(probe.size());
    std::size_t delivered = 0;
    if (WritePortDefault(port, probe.data(), size, &delivered) != size) {
        if (delivered >= probe.size())
            network->SetStepAnswersOwed(owed + 1);
        else if (delivered > 0)
            NorvetBlockAwaited(port, kCutFrameEnd);
        return false;
    }
    unsigned int budget = network->StepProbeUnanswered() ? kStepAnswerAgainBudget : kStepAnswerBudget;
    // A line that keeps talking (one that trickles too, after a long stretch of real time) is not
    // waited for beyond what a block's rest and a few replies carry.
    const std::size_t most = network->IncomingRest() + kStepMostTalk;
    using Clock = std::chrono::steady_clock;
    const auto lineTime = std::chrono::duration_cast<std::chrono::milliseconds>(line->CharacterTime() *
                                                                                static_cast<long>(most));
    const auto giveUp = Clock::now() + lineTime + std::chrono::milliseconds(kLongestStretchMs);
    bool heard = false;
    std::size_t talked = 0;
    std::string tail;
    std::vector<unsigned char> piece;
    int n = 0;
    while ((n = AwaitPortLine(port, piece, kStepPiece, budget)) > 0) {
        talked += static_cast<std::size_t>(n);
        tail.append(piece.begin(), piece.end());
        if (tail.back() == static_cast<char>(kNorvetCr)) {
            if (NorvetIsStepAnswer(reinterpret_cast<const unsigned char*>(tail.data()), tail.size())) {
                if (owed == 0) {
                    InStep(*network);
                    return true;
                }
                --owed;
                heard = true;
                budget = kStepQuietBudget;
            }
            tail.clear();
        } else if (tail.size() > kNorvetStepAnswerLength) {
            // Only its end may begin the answer.
            tail.erase(0, tail.size() - kNorvetStepAnswerLength);
        }
        if (talked >= most || Clock::now() >= giveUp)
            break;
    }
    if (n == 0 && heard) {
        // Nothing came after it: the answer was the probe's (an earlier one's never came).
        InStep(*network);
        return true;
    }
    network->SetStepAnswersOwed(owed + 1);
    network->SetIncomingRest(network->IncomingRest() - std::min(network->IncomingRest(), talked));
    if (n == 0) {
        // The PLC is silent: the next probe waits as a command does.
        network->SetStepProbeUnanswered(true);
        ReportCommError(port, ceReplyTimeout);
    } else if (n > 0) {
        ReportCommError(port, ceInvalidReplyCode);
    }
    return false;
}

} // namespace

bool NorvetBeginExchange(int port, const std::string& deviceField)
{
    CPlcNetwork* network = GetPortNetwork(port);
    TSerialPort* line = GetPortHandle(port);
    if (!network || !line) {
        DiscardStaleInput(port);
        return true;
    }
    // What is still owed of an earlier reply is let pass with the answer to the block's end.
    if (!WaitOutCutWrite(port) || LinkExchangeCancelled())
        return false;
    std::optional<TLinkEndingCutTransfer> ending;
    if (!network->DataPhaseRest().empty()) {
        ending.emplace();
        const std::string rest = network->DataPhaseRest();
        // A binary block is taken at 8 data bits, and so is its end; the port goes back afterwards.
        const int bits = network->DataPhaseBits();
        const int ownBits = line->Settings().dataBits;
        const bool switched = bits != 0 && bits != ownBits;
        if (switched && !SetPortDataLength(port, bits)) {
            ReportCommError(port, ceCannotOpenPort);
            return false;
        }
        const auto count = static_cast<unsigned int>(rest.size());
        std::size_t delivered = 0;
        WritePortStream(port, rest.data(), count, kEnderWriteWait, count, nullptr, &delivered);
        network->SetDataPhaseRest(rest.substr(std::min<std::size_t>(delivered, rest.size())));
        if (switched)
            SetPortDataLength(port, ownBits);
        if (!network->DataPhaseRest().empty())
            return false;
        // The PLC refuses what it took, and answers that: an answer that may look like the probe's.
        network->SetDataPhaseBits(0);
        network->SetReplyOverdue(true);
        network->SetStepAnswersOwed(network->StepAnswersOwed() + 1);
    }
    if (!network->ReplyOverdue())
        return true;
    // The rest of a block that streams in is what the line waits for first.
    if (network->IncomingRest() > 0 && !ending)
        ending.emplace();
    return RegainStep(port, deviceField);
}

bool NorvetStaleStepAnswer(int port, const unsigned char* line, std::size_t length)
{
    if (!NorvetIsStepAnswer(line, length))
        return false;
    if (CPlcNetwork* network = GetPortNetwork(port)) {
        network->SetReplyOverdue(true);
        network->SetCommandInDoubt(true);
    }
    return true;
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
    const std::string device = request.size() >= 3 ? request.substr(1, 2) : NorvetHexByte(kNorvetAnyDevice);
    for (int send = 0; send < read.sends; ++send) {
        // The window that waits says which send this is.
        const TLinkAttempt attempt(read.sends > 1 ? send + 1 : 0, read.sends > 1 ? read.sends : 0);
        // The first send waits for the line to be in step. A send again follows only this
        // request's own sends: the first answer of any of them is this command's, and a late one
        // of them is owed (the time-out left the reply overdue) and let pass before the next
        // command. A PLC that took a request announcing a block takes what follows as part of the
        // block, which the block's end then refuses whole.
        if (send == 0 && !NorvetBeginExchange(port, device))
            break;
        if (!NorvetWriteRequest(port, request))
            return noWriteFailed;
        const int n = ReadPortLine(port, reply, read.maxLength, read.budget);
        if (n >= 0) {
            // A request refused is no block announced; an earlier probe's answer refuses nothing.
            const bool stale = NorvetStaleStepAnswer(port, reply.data(), reply.size());
            if (announcing && !stale && NorvetReplyRefuses(reply.data(), reply.size()))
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
    if (!NorvetOpenCommandPort(plc))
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
