#include "families/kvx/kvx_link.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>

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
constexpr std::size_t kMostDrained = 512;
// The fill of a cut data phase goes in pieces of this many characters; one the PLC takes an
// unknown part of, in pieces of the second count, each followed by a look at what came back.
constexpr std::size_t kFillPiece = 256;
constexpr std::size_t kOpenFillPiece = 16;
// Empty lines read and dropped ahead of a reply at most (a CR echoed twice).
constexpr int kMostEmptyLines = 2;
constexpr int kLongestDrainMs = 3000;
// The data check that follows the data of a one-to-N block read.
constexpr int kCheckCharacters = 2;
// What of a reply line past the characters kept is read at most to find its end.
constexpr std::size_t kLongestReplyRest = 64;


// Whether what came back holds the fill character: a PLC echoes what it takes outside a data
// phase, and no reply holds a fill character (a zero or a blank program byte).
bool EchoedFill(int port, char fill)
{
    char buffer[64];
    for (std::size_t read = 0; read < kMostDrained;) {
        const int n = ReadPort(port, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        if (std::find(buffer, buffer + n, fill) != buffer + n)
            return true;
        read += static_cast<std::size_t>(n);
    }
    return false;
}

// The PLC gathers a command's characters until CR: the start of one cut short would take the
// next command's characters for its own continuation ("K" + "E..." = "KE..."), and a data phase
// cut short takes them as its data. So before the next command, what a cut data phase still
// takes goes first (its fill, which ends the phase), then a line that ends what the PLC holds
// and that it refuses whatever that is (kKvxCutFrameEnd); what it answers is read and dropped
// until the line is quiet. A fill cut short again is kept for the next command. A fill the PLC
// takes an unknown part of goes until the PLC echoes it.
void EndCutFrame(int port)
{
    CPlcNetwork* network = GetPortNetwork(port);
    TSerialPort* line = GetPortHandle(port);
    if (!network || !line || !network->FrameCut())
        return;
    const TLinkEndingCutTransfer ending;
    const std::string rest = network->EchoedPhaseRest();
    const bool open = network->EchoedPhaseRestOpen();
    std::size_t answered = 0;
    for (std::size_t sent = 0; sent < rest.size();) {
        // In pieces, the PLC's echoes dropped as they come, so that they never fill the input.
        const std::size_t piece = open ? kOpenFillPiece : kFillPiece;
        const auto n = static_cast<unsigned int>(std::min<std::size_t>(piece, rest.size() - sent));
        std::size_t delivered = 0;
        const bool whole = WritePortStream(port, rest.data() + sent, n, kKvxCharacterTimeoutMs, n, nullptr,
                                           &delivered) == n;
        sent += delivered;
        network->SetEchoedPhaseRest(rest.substr(sent));
        if (!whole)
            return;
        answered += n;
        // A PLC that took what it lacked answers it and echoes the rest: the phase is over.
        if (open && EchoedFill(port, rest[0])) {
            network->SetEchoedPhaseRest(std::string());
            break;
        }
        line->PurgeInput();
    }
    network->SetEchoedPhaseRestOpen(false);
    const auto end = static_cast<unsigned int>(sizeof kKvxCutFrameEnd - 1);
    if (WritePort(port, kKvxCutFrameEnd, end, kKvxCharacterTimeoutMs) != end)
        return;
    network->SetFrameCut(false);
    char buffer[64];
    for (std::size_t drained = 0; drained < kMostDrained + answered;) {
        const int n = ReadPort(port, buffer, sizeof buffer);
        if (n <= 0)
            break;
        drained += static_cast<std::size_t>(n);
    }
    line->PurgeInput();
}

// A reply is read to its CR whatever it says: one longer than the reply awaited ("d" and its code
// where "c" was) would leave the rest on the line, to be taken for the echo of the next command.
// Only the first characters are kept. A rest that does not end within the reply's time-out is left
// to the next command's wait for a quiet line.
void FinishReplyLine(int port, const std::vector<unsigned char>& reply, unsigned int timeoutMs)
{
    if (reply.empty() || reply.back() == static_cast<unsigned char>(kKvxCr))
        return;
    unsigned int waited = 0;
    for (std::size_t read = 0; read < kLongestReplyRest;) {
        char c = 0;
        const int n = ReadPort(port, &c, 1);
        if (n < 0)
            return;
        if (n == 0) {
            if (waited > timeoutMs)
                break;
            waited += 1000;
            continue;
        }
        ++read;
        waited = 0;
        if (c == kKvxCr)
            return;
    }
    if (CPlcNetwork* network = GetPortNetwork(port))
        network->SetReplyOverdue(true);
}

bool WriteOne(int port, unsigned char c)
{
    // A failed write counts as a transmit time-out in WritePort itself.
    return WritePort(port, &c, 1, kKvxCharacterTimeoutMs) == 1;
}

} // namespace

bool SendEchoedCharacter(CPlc& plc, unsigned char c)
{
    return WritePortForEcho(plc.GetComPort(), &c, 1, kKvxCharacterTimeoutMs) == 1 && CheckEchoCharacter(plc, c) == 0;
}

namespace {

bool SendEchoed(CPlc& plc, unsigned char c)
{
    return SendEchoedCharacter(plc, c);
}

void DrainAfterMismatch(int port)
{
    TSerialPort* line = GetPortHandle(port);
    if (line)
        line->Purge();
    using Clock = std::chrono::steady_clock;
    const auto giveUp =
        Clock::now() + std::chrono::milliseconds(line ? line->RealMilliseconds(kLongestDrainMs) : kLongestDrainMs);
    char buffer[64];
    for (std::size_t drained = 0; drained < kMostDrained && Clock::now() < giveUp;) {
        const int n = ReadPort(port, buffer, sizeof buffer);
        if (n <= 0)
            break;
        drained += static_cast<std::size_t>(n);
    }
    // The line rests before anything more goes; a rest cut short (the user's Cancel, or monitoring
    // that gave way to the user) is waited out before the next exchange on the port.
    const auto restEnd = Clock::now() + std::chrono::milliseconds(line ? line->RealMilliseconds(kKvxEchoMismatchPauseMs)
                                                                       : kKvxEchoMismatchPauseMs);
    if (!WaitMilliseconds(kKvxEchoMismatchPauseMs))
        if (CPlcNetwork* network = GetPortNetwork(port))
            network->SetLineBusyUntil(std::max(network->LineBusyUntil(), restEnd));
}

// The echo of one character sent: as sent, another character (counted, the line drained and
// rested), or none within the time-out.
enum class TEcho { kAsSent, kOther, kNone };
TEcho EchoOf(int port, unsigned char sent)
{
    unsigned char echo = 0;
    if (ReadPortByte(port, &echo, kKvxCharacterTimeoutMs) != 0)
        return TEcho::kNone;
    if (echo == sent)
        return TEcho::kAsSent;
    ReportCommError(port, ceEchoMismatch);
    DrainAfterMismatch(port);
    return TEcho::kOther;
}

// What a one-to-N block whose character `at` failed still needs: the characters meant from there
// on, with a data check that fails whether the PLC holds `at` characters or took the one whose
// echo failed as well, so that it refuses the block instead of writing what it was left with.
std::string RefusedBlockRest(const std::string& chars, std::size_t at)
{
    const std::size_t total = chars.size();
    std::string rest = chars.substr(at);
    auto accepted = [&](std::size_t held) {
        const std::string seen = chars.substr(0, held) + rest.substr(0, total - held);
        const auto* c = reinterpret_cast<const unsigned char*>(seen.data());
        unsigned sum = 0;
        for (std::size_t i = 0; i + 2 < total; i += 2)
            sum += KvxNibbleValue(c + i, 2);
        return KvxNibbleValue(c + total - 2, 2) == (sum & 0xFF);
    };
    const std::size_t varied = std::min<std::size_t>(3, rest.size());
    for (unsigned v = 0; v < (1u << (4 * varied)); ++v) {
        for (std::size_t k = 0; k < varied; ++k)
            rest[rest.size() - 1 - k] = KvxNibbleChar((v >> (4 * k)) & 0x0F);
        // A PLC that holds every character has the block as meant; nothing is left to choose.
        if (!accepted(at) && (at + 1 >= total || !accepted(at + 1)))
            break;
    }
    return rest;
}

// A letter no frame holds: a reply's. In place of an echo it is the reply itself, come after an
// echo lost on the line.
bool IsReplyLetter(unsigned char c) { return c >= 'a' && c <= 'z'; }

// What came back in place of the echo of a frame's CR, which the PLC may well have taken: a reply
// letter (the echo was lost and the reply is under way), or another character (the echo was
// garbled; a reply may follow all the same).
struct TCrEcho {
    unsigned char replyBegun = 0;
    bool garbled = false;
    bool Wrong() const { return replyBegun != 0 || garbled; }
};

void SetCommandInDoubt(int port, bool doubt)
{
    if (CPlcNetwork* network = GetPortNetwork(port))
        network->SetCommandInDoubt(doubt);
}

// How much of a frame went out.
enum class TFrameSent {
    kPart,    // not every character before the CR: the PLC holds a part of the command at most
    kHeld,    // every character before the CR, their echoes not all seen: the PLC may hold the
              // whole command, which a PLC that reads a line by its command's own characters
              // runs on whatever CR comes next
    kWhole,   // the CR too: the PLC may have run the command
};

// The characters of a frame before its last (the CR) go to the driver together and their echoes
// are checked as they come back, so that the line never waits for this thread between them (a
// thread woken late on a busy machine would idle it once a character). The CR alone makes what
// the PLC holds a command: it goes only once every echo before it came back as sent. A frame
// stopped before it is ended by a line the PLC refuses (EndCutFrame, EndHeldFrame).
// Once the CR is out the PLC may run the command: a wrong echo of it is counted, and `cr` says
// what came, for the reply to tell what the PLC did. Where the echoes before the CR stopped
// coming, `owed` keeps the characters whose echoes a PLC that holds the frame still sends (none
// after a wrong echo: the line was drained of them).
bool SendFrameEchoed(CPlc& plc, const std::string& frame, TFrameSent& sent, TCrEcho& cr, std::string& owed)
{
    cr = {};
    sent = TFrameSent::kPart;
    owed.clear();
    if (frame.empty())
        return true;
    const int port = plc.GetComPort();
    const auto ahead = static_cast<unsigned int>(frame.size() - 1);
    if (ahead > 0) {
        if (WritePortForEcho(port, frame.data(), ahead, kKvxCharacterTimeoutMs) != ahead)
            return false;
        sent = TFrameSent::kHeld;
        for (unsigned int i = 0; i < ahead; ++i)
            if (const TEcho echo = EchoOf(port, static_cast<unsigned char>(frame[i])); echo != TEcho::kAsSent) {
                // Whatever the driver still holds of the frame stays with it (a cancelled wait).
                std::size_t dropped = 0;
                if (TSerialPort* line = GetPortHandle(port))
                    dropped = line->PurgeOutput();
                if (dropped > 0)
                    sent = TFrameSent::kPart;
                else if (echo == TEcho::kNone)
                    owed = frame.substr(i, ahead - i);
                return false;
            }
    }
    const auto last = static_cast<unsigned char>(frame.back());
    if (WritePortForEcho(port, &last, 1, kKvxCharacterTimeoutMs) != 1)
        return false;
    // From here on the PLC may hold the whole command, and run it.
    sent = TFrameSent::kWhole;
    if (last != static_cast<unsigned char>(kKvxCr))
        return CheckEchoCharacter(plc, last) == 0;
    unsigned char echo = 0;
    if (ReadPortByte(port, &echo, kKvxCharacterTimeoutMs) != 0)
        return false;
    if (echo == last)
        return true;
    ReportCommError(port, ceEchoMismatch);
    if (IsReplyLetter(echo))
        cr.replyBegun = echo;
    else
        cr.garbled = true;
    return true;
}

// What of the fill of a one-to-one block in doubt is left for the next command. Raw bytes are
// written as they come in a data phase, but a PLC that took none (it never had the command, or
// dropped the phase it opened) runs what comes before a CR among them as a command of its own. So
// the bytes before the first CR go now, and a PLC that echoes them took no phase: none of the rest
// goes, and the line that ends a cut frame refuses what it holds. One that does not takes them as
// data, and the rest (from the CR) ends its phase before the next command.
std::string FillUpToACr(int port, const std::string& fill)
{
    const std::size_t cr = fill.find(kKvxCr);
    if (cr == std::string::npos || cr == 0)
        return fill;
    if (TSerialPort* line = GetPortHandle(port))
        line->PurgeInput();
    const auto ahead = static_cast<unsigned int>(cr);
    std::size_t delivered = 0;
    if (WritePortStream(port, fill.data(), ahead, kKvxCharacterTimeoutMs, ahead, nullptr, &delivered) != ahead)
        return fill.substr(delivered);
    const std::string sent = fill.substr(0, cr);
    std::string back;
    char buffer[64];
    while (back.size() < kMostDrained) {
        const int n = ReadPort(port, buffer, sizeof buffer);
        if (n <= 0)
            break;
        back.append(buffer, static_cast<std::size_t>(n));
        if (back.find(sent) != std::string::npos)
            return std::string();
    }
    return fill.substr(cr);
}

// The reply to a frame whose CR went: after a wrong echo of the CR, a reply that does not come
// leaves the line drained and rested as any wrong echo does.
int ReadReplyAfterCr(CPlc& plc, const TCrEcho& cr, char expected, int maximum, std::vector<unsigned char>& reply)
{
    const int result = ReadCommandReply(plc, kKvxReplyTimeoutMs, expected, maximum, reply, cr.replyBegun);
    if (result < 0 && cr.Wrong() && !LinkExchangeCancelled())
        DrainAfterMismatch(plc.GetComPort());
    return result;
}

// A frame the PLC may hold whole (TFrameSent::kHeld) is ended at once with the line that ends a
// cut frame: a PLC that reads the whole line refuses it, one that reads a line by its command's
// own characters runs the command it holds. Either answers, after the echo of that line, and the
// answer tells which: it stands in for the reply to the frame's own CR, taken only once the echoes
// the frame still owed (`owed`) and those of the line have come as sent, so that nothing an
// earlier command still owed is taken for it.
enum class TEndOfHeldFrame {
    kNotSent,    // the line could not go, or the user stopped the wait: the next command ends it
    kUnknown,    // it went, and what came does not tell what the PLC did
    kAnswered,   // it went, and the echoes came: the PLC's reply follows
};
TEndOfHeldFrame EndHeldFrame(CPlc& plc, const std::string& owed)
{
    const int port = plc.GetComPort();
    if (LinkExchangeCancelled())
        return TEndOfHeldFrame::kNotSent;
    const auto end = static_cast<unsigned int>(sizeof kKvxCutFrameEnd - 1);
    if (WritePortForEcho(port, kKvxCutFrameEnd, end, kKvxCharacterTimeoutMs) != end)
        return TEndOfHeldFrame::kNotSent;
    for (const char c : owed + kKvxCutFrameEnd) {
        unsigned char echo = 0;
        if (ReadPortByte(port, &echo, kKvxCharacterTimeoutMs) != 0 || echo != static_cast<unsigned char>(c)) {
            // What still comes is let pass before the next command.
            if (CPlcNetwork* network = GetPortNetwork(port))
                network->SetReplyOverdue(true);
            return TEndOfHeldFrame::kUnknown;
        }
    }
    return TEndOfHeldFrame::kAnswered;
}

// The PLC's answer to the line that ended a frame it held (EndHeldFrame): 0 it ran the command
// (the expected letter), 1 it refused the line, -1 no answer that tells. A refusal is what the
// line is for, and is not counted as the PLC's error; the frame's own failure is counted already.
int ReadAnswerToHeldFrame(CPlc& plc, char expected, int maximum, std::vector<unsigned char>& reply)
{
    const int port = plc.GetComPort();
    if (ReadPortLine(port, reply, maximum, kKvxReplyTimeoutMs) < 0 || reply.empty())
        return -1;
    FinishReplyLine(port, reply, kKvxReplyTimeoutMs);
    if (reply[0] == static_cast<unsigned char>(kKvxNegativeReply))
        return 1;
    if (reply[0] == static_cast<unsigned char>(expected)) {
        ReportCommError(port, ceValidRequest);
        return 0;
    }
    return -1;
}

} // namespace

void KvxDataPhaseCut(int port, std::string rest, TKvxPhaseData data, bool certain)
{
    if (CPlcNetwork* network = GetPortNetwork(port)) {
        network->SetEchoedPhaseRest(std::move(rest));
        network->SetEchoedPhaseRestOpen(false);
        network->SetFrameCut(true);
        if (data == TKvxPhaseData::kProgram)
            network->SetProgramCut(certain ? TProgramCut::kCertain : TProgramCut::kPossible);
    }
}

void KvxDataPhaseLeftOpen(int port, std::size_t count, TKvxPhaseData data)
{
    const char fill = data == TKvxPhaseData::kProgram ? static_cast<char>(kKvxBlankProgramByte) : '\0';
    KvxDataPhaseCut(port, std::string(count, fill), data, true);
    if (CPlcNetwork* network = GetPortNetwork(port))
        network->SetEchoedPhaseRestOpen(true);
}

std::string KvxBlockWriteFill(int linkMode, const CByteArray& bytes)
{
    if (linkMode == kKvxOneToN)
        return RefusedBlockRest(KvxDataCharacters(bytes), 0);
    // Raw bytes have no check: whatever ends the phase is written. The user's own bytes write
    // what the user asked for, and a PLC that took no phase refuses them with the line that
    // follows (kKvxCutFrameEnd).
    return std::string(bytes.begin(), bytes.end());
}

int KvxLinkMode(const CPlc& plc)
{
    CPlcNetwork* network = GetPortNetwork(plc.GetComPort());
    if (network && network->GetCommunicationData().GetNetworkType() == kKvxOneToN)
        return kKvxOneToN;
    return kKvxOneToOne;
}

bool KvxOpenCommandPort(CPlc& plc)
{
    if (IsPortMonitoring(plc.GetComPort()))
        return true;
    return plc.TakePort() >= 0;
}

int CheckEchoCharacter(CPlc& plc, unsigned char sent)
{
    return EchoOf(plc.GetComPort(), sent) == TEcho::kAsSent ? 0 : -1;
}

int ReadCommandReply(CPlc& plc, unsigned int timeoutMs, char expected, int maximum, std::vector<unsigned char>& reply,
                     unsigned char first)
{
    const int port = plc.GetComPort();
    reply.clear();
    // No reply is an empty line: one is a CR echoed twice on the line, and the reply follows it.
    for (int empty = 0;; ++empty) {
        if (first != 0) {
            std::vector<unsigned char> rest;
            if (maximum > 1 && ReadPortLine(port, rest, maximum - 1, timeoutMs) < 0)
                return -1;
            reply.assign(1, first);
            reply.insert(reply.end(), rest.begin(), rest.end());
            first = 0;
        } else if (ReadPortLine(port, reply, maximum, timeoutMs) < 0 || reply.empty()) {
            return -1;
        }
        if (reply.size() != 1 || reply[0] != static_cast<unsigned char>(kKvxCr) || empty >= kMostEmptyLines)
            break;
    }
    FinishReplyLine(port, reply, timeoutMs);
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
    SetCommandInDoubt(port, false);
    // What arrived unasked (a late reply to an earlier command) would be taken for an echo.
    DiscardStaleInput(port);
    EndCutFrame(port);
    TFrameSent sent = TFrameSent::kPart;
    TCrEcho cr;
    std::string owed;
    if (!SendFrameEchoed(plc, frame, sent, cr, owed)) {
        const TEndOfHeldFrame end = sent == TFrameSent::kHeld ? EndHeldFrame(plc, owed) : TEndOfHeldFrame::kNotSent;
        if (end == TEndOfHeldFrame::kNotSent) {
            if (CPlcNetwork* network = GetPortNetwork(port))
                network->SetFrameCut(true);
            SetCommandInDoubt(port, sent != TFrameSent::kPart);
            return -1;
        }
        // The answer to the line that ended it tells what the PLC did.
        const int result =
            end == TEndOfHeldFrame::kAnswered ? ReadAnswerToHeldFrame(plc, expected, maximum, reply) : -1;
        SetCommandInDoubt(port, result < 0);
        return result == 0 ? 0 : -1;
    }
    const int result = ReadReplyAfterCr(plc, cr, expected, maximum, reply);
    if (result == 0)
        ReportCommError(port, ceValidRequest);
    else if (result < 0)
        SetCommandInDoubt(port, true);
    return result;
}

int SendDataPhaseCommand(CPlc& plc, const std::string& frame, int maximum, const TKvxDataPhase& phase,
                         std::vector<unsigned char>& reply)
{
    reply.clear();
    const int port = plc.GetComPort();
    SetCommandInDoubt(port, false);
    DiscardStaleInput(port);
    EndCutFrame(port);
    auto inDoubt = [&] {
        SetCommandInDoubt(port, true);
        if (phase.incoming > 0)
            IncomingBlockLeft(port, phase.incoming);
        else if (phase.data == TKvxPhaseData::kBlock && KvxLinkMode(plc) == kKvxOneToOne)
            KvxDataPhaseCut(port, FillUpToACr(port, phase.fill), phase.data, false);
        else
            KvxDataPhaseCut(port, phase.fill, phase.data, false);
    };
    TFrameSent sent = TFrameSent::kPart;
    TCrEcho cr;
    std::string owed;
    if (!SendFrameEchoed(plc, frame, sent, cr, owed)) {
        const TEndOfHeldFrame end = sent == TFrameSent::kHeld ? EndHeldFrame(plc, owed) : TEndOfHeldFrame::kNotSent;
        if (end == TEndOfHeldFrame::kNotSent) {
            if (sent == TFrameSent::kWhole) {
                inDoubt();
            } else {
                // Ended before the next command; a frame the PLC may hold whole leaves it in doubt.
                if (CPlcNetwork* network = GetPortNetwork(port))
                    network->SetFrameCut(true);
                SetCommandInDoubt(port, sent == TFrameSent::kHeld);
            }
            return -1;
        }
        // A PLC that ran the command it held opened its phase, and the command goes on; where the
        // answer does not tell, the phase may be open.
        const int result =
            end == TEndOfHeldFrame::kAnswered ? ReadAnswerToHeldFrame(plc, 'c', maximum, reply) : -1;
        if (result < 0)
            inDoubt();
        return result == 0 ? 0 : -1;
    }
    const int result = ReadReplyAfterCr(plc, cr, 'c', maximum, reply);
    if (result == 0)
        ReportCommError(port, ceValidRequest);
    else if (result < 0)
        inDoubt();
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
        const std::string chars = KvxDataCharacters(bytes);
        for (std::size_t i = 0; i < chars.size(); ++i)
            if (!SendEchoed(plc, static_cast<unsigned char>(chars[i]))) {
                KvxDataPhaseCut(port, RefusedBlockRest(chars, i));
                SetCommandInDoubt(port, true);
                return -1;
            }
    } else if (!bytes.empty()) {
        // Raw bytes have no check: the PLC writes whatever ends them, so the rest of the user's
        // own bytes do.
        const auto count = static_cast<unsigned int>(bytes.size());
        std::size_t delivered = 0;
        if (WritePortStream(port, bytes.data(), count, kKvxCharacterTimeoutMs, count, nullptr, &delivered) != count) {
            KvxDataPhaseCut(port, std::string(bytes.begin() + static_cast<long>(delivered), bytes.end()));
            SetCommandInDoubt(port, true);
            return -1;
        }
    }
    std::vector<unsigned char> reply;
    const int result = ReadCommandReply(plc, kKvxReplyTimeoutMs, 'c', 12, reply);
    if (result >= 0)
        return result == 0 ? 1 : -1;
    // No answer: the block may be written, or the PLC may wait for a byte lost on the line.
    SetCommandInDoubt(port, true);
    if (linkMode != kKvxOneToN)
        KvxDataPhaseLeftOpen(port, bytes.size(), TKvxPhaseData::kBlock);
    return -1;
}

namespace {

// Whether the bytes read hold what a write meant, in the bits it is for.
bool HoldsBytes(const CByteArray& read, const CByteArray& meant, const CByteArray& mask)
{
    if (read.size() != meant.size())
        return false;
    for (std::size_t i = 0; i < read.size(); ++i)
        if ((read[i] ^ meant[i]) & (i < mask.size() ? mask[i] : 0xFF))
            return false;
    return true;
}

// The last write's data went whole and the PLC answered nothing after them (KvxDataPhaseLeftOpen),
// and the user did not stop it.
bool DataLeftUnanswered(int port)
{
    const CPlcNetwork* network = GetPortNetwork(port);
    return network && network->CommandInDoubt() && network->FrameCut() && network->EchoedPhaseRestOpen() &&
           !LinkExchangeCancelled();
}

} // namespace

int KvxWriteBlockChecked(CPlc& plc, const TKvxBlockWrite& block, CByteArray& now)
{
    now.clear();
    const int port = plc.GetComPort();
    int result = block.write();
    for (int writes = 1; result != 1 && DataLeftUnanswered(port); ++writes) {
        // The read ends the phase first (the fill the PLC still takes), then reads what it holds.
        CByteArray read;
        if (block.readBack(read) != 1 || read.size() != block.bytes.size()) {
            SetCommandInDoubt(port, true);
            return -1;
        }
        now = read;
        if (HoldsBytes(read, block.bytes, block.mask)) {
            SetCommandInDoubt(port, false);
            return 1;
        }
        const bool unchanged = block.held && HoldsBytes(read, *block.held, block.mask);
        if (writes > 1 || unchanged) {
            SetCommandInDoubt(port, !unchanged);
            return -1;
        }
        result = block.write();
        // A write the PLC refused leaves what was read; one left in doubt otherwise, nothing known.
        if (result != 1 && GetPortNetwork(port) && GetPortNetwork(port)->CommandInDoubt() && !DataLeftUnanswered(port))
            now.clear();
    }
    return result;
}

void KvxReportValueReadBack(int port, uint32_t value)
{
    if (CPlcNetwork* network = GetPortNetwork(port))
        network->SetValueReadBack(value);
}

std::size_t KvxBlockReadCharacters(int linkMode, int count)
{
    const auto n = static_cast<std::size_t>(std::max(count, 0));
    return linkMode == kKvxOneToN ? 2 * n + kCheckCharacters : n;
}

int ReadDataBytes(CPlc& plc, int linkMode, int count, CByteArray& bytes)
{
    const int port = plc.GetComPort();
    bytes.clear();
    const std::size_t characters = KvxBlockReadCharacters(linkMode, count);
    std::vector<unsigned char> in;
    for (std::size_t i = 0; i < characters; ++i) {
        unsigned char c = 0;
        if (ReadPortByte(port, &c, kKvxCharacterTimeoutMs) != 0) {
            IncomingBlockLeft(port, characters - i);
            return -1;
        }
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
