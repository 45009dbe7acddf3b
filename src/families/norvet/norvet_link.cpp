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

// How long the line must stay quiet (no byte for this long, on the link's clock) before nothing
// owed can come any more: a PLC of the series answers within its longest budget (6 s, a program
// written in); one held up longer still (a long scan, a slow converter or radio link) is given
// twice that. A reply later than this cannot be told from the answer to what the link sends next.
constexpr unsigned int kLongestReplyMs = 12000;
// The probe's wait reads the line in pieces of this many bytes.
constexpr int kStepPiece = 32;
// A line that keeps talking is given up on once it has sent this much beyond a block's rest it owes.
constexpr std::size_t kStepMostTalk = 4096;
// Whole frames of other devices let pass while a request waits for its own reply, at most.
constexpr int kMostOtherDevicesLines = 16;
// What is read at most of a line that had begun before the request was whole.
constexpr int kLongestStaleRest = 4096;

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

bool NorvetOpenCommandPort(int port)
{
    if (IsPortMonitoring(port))
        return true;
    return OpenLinkPort(port) >= 0;
}

namespace {

bool OneToN(int port)
{
    CPlcNetwork* network = GetPortNetwork(port);
    return network && network->GetCommunicationData().GetNetworkType() == 1;
}

// The line is in step again for the device (on a one-to-N line), or for all of it.
void InStep(CPlcNetwork& network, const std::string& deviceField, bool wholeLine)
{
    network.SetIncomingRest(0);
    network.SetStepAnswersOwed(0);
    if (wholeLine) {
        network.SetReplyOverdue(false);
        network.SetStepAnswerMayCome(false);
    } else {
        network.SetInStepDevice(deviceField);
    }
}

// Brings the line back into step. Answers come in the order of the frames the PLC took, so the
// link sends the step probe and lets pass everything before its answer: a NAK (of any layout,
// the probe's device on a one-to-N line), after as many NAKs as earlier probes and what ended a
// block may still bring (StepAnswersOwed). Whatever the PLC does with the probe, the line regains
// step at the latest once it has been quiet for longer than any reply comes (kLongestReplyMs):
// nothing owed can come then, and what came before is dropped. False (nothing more sent) when the
// user ended the wait or the line kept talking: what is owed stays owed.
bool RegainStep(int port, const std::string& deviceField)
{
    CPlcNetwork* network = GetPortNetwork(port);
    TSerialPort* line = GetPortHandle(port);
    if (!network || !line)
        return false;
    const bool oneToN = OneToN(port);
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
    // A line that keeps talking (one that trickles too, after a long stretch of real time) is not
    // waited for beyond what a block's rest and a few replies carry.
    const std::size_t most = network->IncomingRest() + kStepMostTalk;
    using Clock = std::chrono::steady_clock;
    const auto lineTime = std::chrono::duration_cast<std::chrono::milliseconds>(line->CharacterTime() *
                                                                                static_cast<long>(most));
    const auto giveUp = Clock::now() + lineTime + std::chrono::milliseconds(kLongestStretchMs) +
                        std::chrono::milliseconds(line->RealMilliseconds(kLongestReplyMs));
    std::size_t talked = 0;
    std::string tail;
    std::vector<unsigned char> piece;
    int n = 0;
    while ((n = AwaitPortLine(port, piece, kStepPiece, kLongestReplyMs)) > 0) {
        talked += static_cast<std::size_t>(n);
        tail.append(piece.begin(), piece.end());
        if (tail.back() == static_cast<char>(kNorvetCr)) {
            if (NorvetEndsInProbeAnswer(probe, reinterpret_cast<const unsigned char*>(tail.data()), tail.size(),
                                        oneToN)) {
                if (owed == 0) {
                    // The probe's answer: what the device owed came before it. Another NAK owed may
                    // have stood in for it (a request garbled on the line is refused alike).
                    InStep(*network, deviceField, !oneToN);
                    network->SetStepAnswerMayCome(true);
                    return true;
                }
                --owed;
            }
            tail.clear();
        } else if (tail.size() > kLongestStaleRest) {
            // Only its end may begin the answer.
            tail.erase(0, tail.size() - kLongestStaleRest);
        }
        if (talked >= most || Clock::now() >= giveUp)
            break;
    }
    if (n == 0) {
        // Quiet for longer than any reply comes: nothing owed comes any more, on the whole line,
        // but for the answer to this probe, which a PLC held up as long again may still send.
        InStep(*network, deviceField, true);
        network->SetStepAnswerMayCome(true);
        return true;
    }
    network->SetStepAnswersOwed(owed + 1);
    network->SetIncomingRest(network->IncomingRest() - std::min(network->IncomingRest(), talked));
    if (n > 0)
        ReportCommError(port, ceInvalidReplyCode);
    return false;
}

// The bytes that came in before `at` (the request whole at the PLC) cannot answer it: a reply sent
// twice, or the rest of a late one. They are dropped, and where they end in the middle of a line,
// so is the rest of that line. False when that rest did not end within `budget` (counted as a
// reply time-out) or the read failed.
bool DropWhatCameBefore(int port, std::chrono::steady_clock::time_point at, unsigned int budget)
{
    TSerialPort* line = GetPortHandle(port);
    std::size_t stale = line ? line->InputArrivedBy(at) : 0;
    if (stale == 0)
        return true;
    char buffer[256];
    char last = 0;
    while (stale > 0) {
        const int n = ReadPort(port, buffer, static_cast<int>(std::min(stale, sizeof buffer)));
        if (n <= 0)
            return false;
        last = buffer[n - 1];
        stale -= static_cast<std::size_t>(n);
    }
    if (last == static_cast<char>(kNorvetCr))
        return true;
    std::vector<unsigned char> rest;
    if (AwaitPortLine(port, rest, kLongestStaleRest, budget) > 0 && rest.back() == kNorvetCr)
        return true;
    if (!rest.empty() || !LinkExchangeCancelled()) {
        if (CPlcNetwork* network = GetPortNetwork(port))
            network->SetReplyOverdue(true);
        if (!LinkExchangeCancelled())
            ReportCommError(port, ceReplyTimeout);
    }
    return false;
}

// Reads the reply line of the request just written (whole at the PLC at `whole`): nothing that
// came before is taken, and on a one-to-N line no whole frame of another device. The line's
// length, or -1 when no line that may be its own came (counted as ReadPortLine counts).
int ReadOwnReply(int port, const std::string& request, std::chrono::steady_clock::time_point whole,
                 std::vector<unsigned char>& reply, int maxLength, unsigned int budget)
{
    reply.clear();
    if (!DropWhatCameBefore(port, whole, budget))
        return -1;
    const bool oneToN = OneToN(port);
    for (int other = 0;; ++other) {
        const int n = ReadPortLine(port, reply, maxLength, budget);
        if (n < 0 || NorvetReplyOwner(request, reply.data(), reply.size(), oneToN) == TNorvetReplyOwner::kMayBeOwn)
            return n;
        // Another device's late answer: its own wait is over. This request's may still come.
        if (other + 1 >= kMostOtherDevicesLines) {
            NorvetReplyNotAwaited(port, ceInvalidReplyCode);
            reply.clear();
            return -1;
        }
    }
}

// When the frame last written on each port is whole at the PLC at the earliest: its bytes went to
// the driver no sooner than its write began, and each takes a character's time on the line.
std::chrono::steady_clock::time_point g_frameWholeAt[kComPortCount];

std::chrono::steady_clock::time_point FrameWholeAt(int port)
{
    return port >= 0 && port < kComPortCount ? g_frameWholeAt[port] : std::chrono::steady_clock::time_point {};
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
        const int owed = network->StepAnswersOwed();
        network->SetReplyOverdue(true);
        network->SetStepAnswersOwed(owed + 1);
    }
    // Nothing owed, or only by other devices of a one-to-N line, whose frames name them.
    if (!network->ReplyOverdue() || (OneToN(port) && network->InStepDevice(deviceField)))
        return true;
    // The rest of a block that streams in is what the line waits for first.
    if (network->IncomingRest() > 0 && !ending)
        ending.emplace();
    return RegainStep(port, deviceField);
}

bool NorvetStaleStepAnswer(int port, const unsigned char* line, std::size_t length)
{
    CPlcNetwork* network = GetPortNetwork(port);
    if (!network || !network->StepAnswerMayCome())
        return false;
    // Answers come in order: a probe's answer still to come would have come first. A NAK there
    // may be it, whatever its layout.
    network->SetStepAnswerMayCome(false);
    if (!line || length < 3 || line[0] != kNorvetNak || NorvetCheckFrame(line, length) != TNorvetFrameCheck::Ok)
        return false;
    network->SetReplyOverdue(true);
    network->SetCommandInDoubt(true);
    return true;
}

void NorvetFrameGoes(int port, std::size_t bytes)
{
    if (port < 0 || port >= kComPortCount)
        return;
    const TSerialPort* line = GetPortHandle(port);
    g_frameWholeAt[port] =
        std::chrono::steady_clock::now() +
        (line ? std::chrono::duration_cast<std::chrono::steady_clock::duration>(line->CharacterTime() *
                                                                                static_cast<long>(bytes))
              : std::chrono::steady_clock::duration::zero());
}

bool NorvetWriteRequest(int port, const std::string& request)
{
    CPlcNetwork* network = GetPortNetwork(port);
    NorvetFrameGoes(port, request.size());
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
        CPlcNetwork* network = GetPortNetwork(port);
        const bool probeMayAnswer = network && network->StepAnswerMayCome();
        const int n = ReadOwnReply(port, request, FrameWholeAt(port), reply, read.maxLength, read.budget);
        if (n >= 0) {
            // A request refused is no block announced; an earlier probe's answer refuses nothing.
            const bool stale = NorvetStaleStepAnswer(port, reply.data(), reply.size());
            // A status request's answer and that of a probe the PLC ran as one are alike: whichever
            // this was, a status just read, the other may follow.
            const std::string probe = NorvetStepProbe(device);
            if (!stale && probeMayAnswer && network && request.size() == probe.size() &&
                request.compare(0, probe.size() - 3, probe, 0, probe.size() - 3) == 0)
                network->SetReplyOverdue(true);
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

int NorvetReadReply(int port, const std::string& deviceField, std::vector<unsigned char>& reply, int maxLength,
                    unsigned int budget)
{
    return ReadOwnReply(port, std::string(1, static_cast<char>(kNorvetEnq)) + deviceField, FrameWholeAt(port),
                        reply, maxLength, budget);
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
