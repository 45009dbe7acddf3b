#include "families/norvet/norvet_link.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <optional>
#include <thread>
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

// The budget of the step probe's answer: the probe is a status request, whose reply is read with
// this budget.
constexpr unsigned int kProbeBudget = 500;
// How long a PLC that may refuse the probe (it refused the last one, or has not shown what it does
// with one) is waited for to refuse it: longer than any reply of the series comes (6 s, a program
// written in), twice that for one held up longer still (a long scan, a slow converter or radio
// link). The wait gives way to the user's input; a PLC that lets it run out is taken to ignore the
// probe from then on, and the next wait is the quiet the budgets of what is owed allow.
constexpr unsigned int kLongestReplyMs = 12000;
// The step read: a read of the data registers from D0000, which every model has, of a byte count
// whose acknowledgement none of the answers still owed can be (by the length of its data), so that
// its answer is known by its content whatever the PLC does with a frame whose check is wrong. The
// counts are tried from the first, whose line is longer than the longest a status, information or
// transfer reply is read with.
constexpr int kStepReadFirstCount = 37;
constexpr int kStepReadLastCount = 120;
// Lead, device field, status digit, block check and CR of an acknowledgement.
constexpr int kAcceptanceOverhead = 7;
// Sends of the step read whose answers did not come in the quiet the budgets owed allow (it may be
// lost like any reply) before the command fails as not answered.
constexpr int kStepReadSends = 2;
// The step read that confirms an answer on a line that shows lines beyond the answers asked for is
// of an odd count from this one (ConfirmCount); its answer is short, so that the confirmation costs
// about one more read of a word.
constexpr int kConfirmFirstCount = 5;
// The probe's wait reads the line in pieces of this many bytes.
constexpr int kStepPiece = 32;
// A line that keeps talking is given up on once it has sent this much beyond a block's rest it owes.
constexpr std::size_t kStepMostTalk = 4096;
// Lines that cannot be the answer (frames of other devices, answers of another length) let pass
// while a request waits for its own reply, at most.
constexpr int kMostOtherLines = 16;
// What is read at most of a line that had begun before the request went.
constexpr int kLongestStaleRest = 4096;
// After a line is taken, the next frame goes once the line has had this many character times to
// show a copy sent right behind it (a repeater, a radio modem): its first bytes are then in, and
// dropped before the frame goes. What the program sees before the frame goes is all it goes by.
// A line that has shown a copy is given longer: a copy that comes once the next request has begun
// then shows with the request's own answer right behind it (a PLC that answers within a few
// character times).
constexpr int kSettleCharacters = 2;
constexpr int kSettleCharactersWhereCopiesCome = 5;

// The innermost announcement of a block on the port's line (TNorvetAnnouncedBlock); null for none.
const TLineState::TAnnouncedBlock* Announcement(int port)
{
    const CPlcNetwork* network = GetPortNetwork(port);
    return network && !network->Line().announced.empty() ? &network->Line().announced.back() : nullptr;
}

} // namespace

TNorvetAnnouncedBlock::TNorvetAnnouncedBlock(int port, std::string ender, int bits)
    : network_(GetPortNetwork(port)), port_(port), ender_(std::move(ender)), bits_(bits)
{
    if (network_)
        network_->Line().announced.push_back({ender_, bits_});
}

TNorvetAnnouncedBlock::~TNorvetAnnouncedBlock()
{
    if (network_ && !network_->Line().announced.empty())
        network_->Line().announced.pop_back();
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

// The program took a line (its CR) now: the next frame waits for the line to show a copy sent right
// behind it (TLineState::lineTakenAt).
void LineTaken(int port)
{
    if (CPlcNetwork* network = GetPortNetwork(port))
        network->Line().lineTakenAt = std::chrono::steady_clock::now();
}

// A line taken as an answer (a command's, a step read's): a copy of it may still come.
void AnswerTaken(int port, std::string line)
{
    if (CPlcNetwork* network = GetPortNetwork(port))
        network->Line().AnswerTaken(std::move(line));
}

// Waits until the line has had kSettleCharacters character times since the last line was taken.
void SettleAfterLine(int port)
{
    const TSerialPort* line = GetPortHandle(port);
    const CPlcNetwork* network = GetPortNetwork(port);
    if (!line || !network)
        return;
    const int characters = network->RepliesSentAgain() ? kSettleCharactersWhereCopiesCome : kSettleCharacters;
    const auto until = network->Line().lineTakenAt + line->CharacterTime() * characters;
    if (until > std::chrono::steady_clock::now())
        std::this_thread::sleep_until(until);
}

// The line is in step by what came on it: nothing is owed, and the line was last brought into step
// by an answer known by its content (not by a quiet, after which an answer later than it may come).
// A line more than those asked for then is none of the PLC's answers: a reply sent again by the
// line (a repeater, a radio modem) or noise.
bool InStepByContent(const CPlcNetwork& network)
{
    return !network.ReplyOverdue() && !network.StepAnswerMayCome();
}

// Takes what has come in by now into `out`, at most `most` bytes; false when a read failed.
bool TakeWhatCame(int port, std::string& out, std::size_t most)
{
    TSerialPort* line = GetPortHandle(port);
    if (!line)
        return true;
    char buffer[256];
    while (out.size() < most) {
        const long n = line->TakeAvailable(buffer, std::min(sizeof buffer, most - out.size()));
        if (n < 0) {
            ReportLineErrors(port, static_cast<unsigned short>(line->TakeLineErrors()));
            return false;
        }
        if (n == 0)
            break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

// The lines that came while the line waited to regain step, before the wait ended (on the probe's
// answer or the quiet): more than one (a probe run as a status request answers with one) are answers
// the PLC owed and sent late; none says it keeps to its budgets again.
void NoteWhatCameWhileRegaining(CPlcNetwork& network, int lines)
{
    if (lines > 1)
        network.SetRepliesComeLate(true);
    else if (lines == 0)
        network.SetRepliesComeLate(false);
}

// When a wait to regain step gives up on a line that keeps talking (or trickles): the line time of
// `most` bytes, a long stretch of real time, and the quiet waited for with some slack.
std::chrono::steady_clock::time_point StepWaitEnd(const TSerialPort& line, std::size_t most, unsigned int quiet)
{
    const auto lineTime =
        std::chrono::duration_cast<std::chrono::milliseconds>(line.CharacterTime() * static_cast<long>(most));
    return std::chrono::steady_clock::now() + lineTime + std::chrono::milliseconds(kLongestStretchMs) +
           std::chrono::milliseconds(line.RealMilliseconds(static_cast<int>(quiet) + 2000));
}

// Whether the acknowledgement of a step read of `count` bytes can be none of the answers owed nor a
// copy of an answer taken lately.
bool StepReadCountTellsItsAnswer(const CPlcNetwork& network, int count)
{
    const int data = 2 * count;
    const int length = data + kAcceptanceOverhead;
    return !network.Line().AnswerLengthTaken(static_cast<std::size_t>(length)) &&
           !network.AnswerMayBeOwed(data, length);
}

// The byte count of a step read whose acknowledgement none of the answers owed, nor a copy of an
// answer taken lately, can be, nor that of an earlier step read not answered; where every count is
// owed so, the one owed longest goes again (a PLC silent for long does not use them up: an answer
// that far behind does not come). 0 when none can be told apart (what is owed may be any line).
int StepReadCount(const CPlcNetwork& network)
{
    for (int count = kStepReadFirstCount; count <= kStepReadLastCount; ++count)
        if (!network.Line().StepReadOwed(count) && StepReadCountTellsItsAnswer(network, count))
            return count;
    for (const int count : network.Line().stepReadsOwed)
        if (count >= kStepReadFirstCount && count <= kStepReadLastCount && StepReadCountTellsItsAnswer(network, count))
            return count;
    return 0;
}

// The step read of `count` bytes to the device of `deviceField`.
std::string StepRead(const std::string& deviceField, int count)
{
    return NorvetFrame(kNorvetEnq, deviceField.substr(0, 2), "0RD0000" + NorvetHexByte(static_cast<unsigned>(count)));
}

// Whether `line` is the acknowledgement of the step read of `count` bytes (of its device on a
// one-to-N line).
bool IsStepReadAnswer(const std::string& line, int count, const std::string& deviceField, bool oneToN)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    return line.size() == static_cast<std::size_t>(2 * count + kAcceptanceOverhead) && bytes[0] == kNorvetAck &&
           line[kStatusByte] == '0' && NorvetCheckFrame(bytes, line.size()) == TNorvetFrameCheck::Ok &&
           (!oneToN || line.compare(1, 2, deviceField, 0, 2) == 0);
}

// Brings the line back into step with a step read: answers come in the order of the requests the
// PLC took, so everything before the step read's acknowledgement, which its length tells apart,
// answered earlier requests and is let pass. Its answer is waited for as long as the line has been
// quiet no longer than the budgets of what is owed allow (the longest there is once the PLC has
// answered late); one lost is sent again with another count. False (nothing more sent) when the
// user ended the wait, the work gave way to the user, the line kept talking or the PLC did not
// answer: what is owed stays owed, the step reads sent with it.
bool RegainByRead(int port, const std::string& deviceField, CPlcNetwork& network, TSerialPort& line)
{
    const bool oneToN = OneToN(port);
    const unsigned int quiet =
        network.RepliesComeLate() ? kLongestReplyMs : std::max(network.OwedBudget(), kProbeBudget);
    const std::size_t most = network.IncomingRest() + kStepMostTalk;
    int lines = 0;
    for (int send = 0; send < kStepReadSends; ++send) {
        const int count = StepReadCount(network);
        if (count == 0)
            break;
        const std::string request = StepRead(deviceField, count);
        const auto size = static_cast<int>(request.size());
        network.Line().StepReadSent(count);
        std::size_t delivered = 0;
        if (WritePortDefault(port, request.data(), size, &delivered) != size) {
            if (delivered > 0 && delivered < request.size())
                NorvetBlockAwaited(port, kCutFrameEnd);
            network.NoteOwedBudget(kProbeBudget);
            return false;
        }
        const auto giveUp = StepWaitEnd(line, most, quiet);
        std::size_t talked = 0;
        std::string tail;
        std::vector<unsigned char> piece;
        int n = 0;
        while ((n = AwaitPortLine(port, piece, kStepPiece, quiet)) > 0) {
            talked += static_cast<std::size_t>(n);
            tail.append(piece.begin(), piece.end());
            if (tail.back() == static_cast<char>(kNorvetCr)) {
                LineTaken(port);
                if (IsStepReadAnswer(tail, count, deviceField, oneToN)) {
                    NoteWhatCameWhileRegaining(network, lines);
                    network.Line().AnswerTaken(tail);
                    InStep(network, deviceField, !oneToN);
                    network.SetStepAnswerMayCome(false);
                    return true;
                }
                ++lines;
                tail.clear();
            } else if (tail.size() > kLongestStaleRest) {
                tail.erase(0, tail.size() - kLongestStaleRest);
            }
            if (talked >= most || std::chrono::steady_clock::now() >= giveUp)
                break;
        }
        network.NoteOwedBudget(quiet);
        network.SetIncomingRest(network.IncomingRest() - std::min(network.IncomingRest(), talked));
        if (n < 0)
            return false;
        if (n > 0) {
            ReportCommError(port, ceInvalidReplyCode);
            return false;
        }
        // Quiet. Where answers came but not the step read's, the PLC is behind: another step read
        // would only add to what it owes, and the next wait is the longest there is. Where nothing
        // came, the step read's answer was lost, or the PLC does not answer: the next goes with
        // another count, its own answer known from that of this one, which may still come.
        if (lines > 0) {
            network.SetRepliesComeLate(true);
            break;
        }
    }
    if (!LinkExchangeCancelled())
        ReportCommError(port, ceReplyTimeout);
    return false;
}

// Brings the line back into step. Answers come in the order of the frames the PLC took, so the
// link sends the step probe and lets pass everything before its answer: a NAK (of any layout,
// the probe's device on a one-to-N line), after as many NAKs as earlier probes and what ended a
// block may still bring (StepAnswersOwed). Whatever the PLC does with the probe, the line regains
// step at the latest once it has been quiet for as long as the longest budget owed lets a reply
// keep it waiting (the probe's own, a status request's, at least): a PLC that keeps to its budgets
// owes nothing then, and what came before is dropped. False (nothing more sent) when the user
// ended the wait, the work gave way to the user, or the line kept talking: what is owed stays owed.
bool RegainStep(int port, const std::string& deviceField)
{
    CPlcNetwork* network = GetPortNetwork(port);
    TSerialPort* line = GetPortHandle(port);
    if (!network || !line)
        return false;
    // A step read whose answer none of what is owed can be; the step probe below where what is owed
    // may be any line (a block streaming in, a transfer's answer).
    if (network->IncomingRest() == 0 && StepReadCount(*network) > 0)
        return RegainByRead(port, deviceField, *network, *line);
    const bool oneToN = OneToN(port);
    int owed = network->StepAnswersOwed();
    // A PLC that may refuse the probe refuses it after whatever it still owes, however far behind it
    // is: its refusal is waited for. Of one that ignored the last, the line is taken to be in step
    // once it has been quiet for as long as the budgets of what is owed allow, unless it has been
    // seen to answer later than that.
    const bool ignores = network->ProbeAnswer() == CPlcNetwork::TProbeAnswer::kIgnored;
    const unsigned int quiet = ignores && !network->RepliesComeLate() ? std::max(network->OwedBudget(), kProbeBudget)
                                                                      : kLongestReplyMs;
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
    const auto giveUp = StepWaitEnd(*line, most, quiet);
    std::size_t talked = 0;
    int lines = 0;
    std::string tail;
    std::vector<unsigned char> piece;
    int n = 0;
    while ((n = AwaitPortLine(port, piece, kStepPiece, quiet)) > 0) {
        talked += static_cast<std::size_t>(n);
        tail.append(piece.begin(), piece.end());
        if (tail.back() == static_cast<char>(kNorvetCr)) {
            LineTaken(port);
            if (NorvetEndsInProbeAnswer(probe, reinterpret_cast<const unsigned char*>(tail.data()), tail.size(),
                                        oneToN)) {
                network->SetProbeAnswer(CPlcNetwork::TProbeAnswer::kRefused);
                if (owed == 0) {
                    // The probe's answer: what the device owed came before it. Another NAK owed may
                    // have stood in for it (a request garbled on the line is refused alike).
                    NoteWhatCameWhileRegaining(*network, lines);
                    InStep(*network, deviceField, !oneToN);
                    network->SetStepAnswerMayCome(true);
                    return true;
                }
                --owed;
            }
            ++lines;
            tail.clear();
        } else if (tail.size() > kLongestStaleRest) {
            // Only its end may begin the answer.
            tail.erase(0, tail.size() - kLongestStaleRest);
        }
        if (talked >= most || std::chrono::steady_clock::now() >= giveUp)
            break;
    }
    if (n == 0) {
        // Quiet for as long as anything owed may keep the line waiting: nothing owed comes any more,
        // on the whole line, but for the answer to this probe, which a PLC held up as long again may
        // still send. A PLC that did not refuse this one is not waited for so long again, unless
        // what it owed came late.
        network->SetProbeAnswer(CPlcNetwork::TProbeAnswer::kIgnored);
        NoteWhatCameWhileRegaining(*network, lines);
        InStep(*network, deviceField, true);
        network->SetStepAnswerMayCome(true);
        return true;
    }
    network->SetStepAnswersOwed(owed + 1);
    network->NoteOwedBudget(quiet);
    network->SetIncomingRest(network->IncomingRest() - std::min(network->IncomingRest(), talked));
    if (n > 0)
        ReportCommError(port, ceInvalidReplyCode);
    return false;
}

// The rest of the line `came` began, read up to its CR within `budget`; false (the reply then
// owed, a silence counted as a reply time-out) when it did not end.
bool FinishLine(int port, const std::string& came, unsigned int budget)
{
    if (came.empty() || came.back() == static_cast<char>(kNorvetCr))
        return true;
    std::vector<unsigned char> rest;
    if (AwaitPortLine(port, rest, kLongestStaleRest, budget) > 0 && rest.back() == kNorvetCr) {
        LineTaken(port);
        return true;
    }
    if (!rest.empty() || !LinkExchangeCancelled()) {
        if (CPlcNetwork* network = GetPortNetwork(port)) {
            network->SetReplyOverdue(true);
            network->NoteOwedBudget(budget);
        }
        if (!LinkExchangeCancelled())
            ReportCommError(port, ceReplyTimeout);
    }
    return false;
}

// A NAK frame of any layout, its block check right: the refusal of a frame whose check failed, as
// the step probe's answer looks.
bool IsWholeNak(const std::vector<unsigned char>& line)
{
    return line.size() >= 6 && line[0] == kNorvetNak && NorvetCheckFrame(line.data(), line.size()) == TNorvetFrameCheck::Ok;
}

// A line came that the line should not carry where it is in step by its content (a line more than
// the answers asked for: a reply sent again by a repeater or a radio modem, noise), or, after the
// line was taken to be in step by a quiet, an answer later than that quiet.
void LineBeyondTheAnswers(CPlcNetwork* network, bool inStepByContent)
{
    if (!network)
        return;
    if (inStepByContent)
        network->SetRepliesSentAgain(true);
    else
        network->SetRepliesComeLate(true);
}

enum class TFollowing { kNothing, kCopy, kOtherDevice, kProbeAnswer, kLine, kFailed };

// Looks, once the line has had its settling time after `taken`, for a line right behind it, and
// reads it whole into `next`.
TFollowing LineRightBehind(int port, const std::string& request, const std::vector<unsigned char>& taken,
                           std::vector<unsigned char>& next, unsigned int budget)
{
    SettleAfterLine(port);
    // One line at a time: what follows it stays for the next look.
    std::string came;
    while (came.empty() || came.back() != static_cast<char>(kNorvetCr)) {
        const std::size_t before = came.size();
        if (came.size() >= static_cast<std::size_t>(kLongestStaleRest) || !TakeWhatCame(port, came, came.size() + 1))
            return TFollowing::kFailed;
        if (came.size() == before)
            break;
    }
    if (came.empty())
        return TFollowing::kNothing;
    next.assign(came.begin(), came.end());
    if (next.back() != kNorvetCr) {
        std::vector<unsigned char> rest;
        if (AwaitPortLine(port, rest, kLongestStaleRest, budget) <= 0 || rest.back() != kNorvetCr)
            return TFollowing::kFailed;
        next.insert(next.end(), rest.begin(), rest.end());
    }
    LineTaken(port);
    if (next == taken)
        return TFollowing::kCopy;
    if (NorvetReplyOwner(request, next.data(), next.size(), OneToN(port)) == TNorvetReplyOwner::kOtherDevice)
        return TFollowing::kOtherDevice;
    if (IsWholeNak(next))
        return TFollowing::kProbeAnswer;
    return TFollowing::kLine;
}

enum class TConfirmed { kOwn, kInDoubt, kCancelled };

// Whether one of the answers the line took lately could be taken for the answer to `request`, of a
// known layout (`dataLength` data characters when accepted): an acknowledgement of that length, or,
// for a request whose acceptance carries no data (a write), a refusal, which may answer any request.
// A copy of it may still come, alone, ahead of the PLC's own answer. A refusal taken for a read fails
// the read and shows no value; taken for a write, it would say that a write the PLC took was refused.
// Where the answer's layout is not known, nothing is judged here.
bool KeptAnswerMayPass(const CPlcNetwork& network, const std::string& request, int maxLength, int dataLength,
                       bool oneToN)
{
    if (dataLength < 0)
        return false;
    return std::any_of(network.Line().answersTaken.begin(), network.Line().answersTaken.end(),
                       [&](const std::string& kept) {
                           const auto* line = reinterpret_cast<const unsigned char*>(kept.data());
                           if (kept.size() > static_cast<std::size_t>(maxLength) ||
                               NorvetReplyOwner(request, line, kept.size(), oneToN, dataLength) !=
                                   TNorvetReplyOwner::kMayBeOwn)
                               return false;
                           return dataLength == 0 || !NorvetReplyRefuses(line, kept.size());
                       });
}

// The byte count of the step read that confirms an answer `taken`: odd (no read of the user's asks
// for an odd count of data registers), from kConfirmFirstCount; its acknowledgement none of the
// request's own answers can be (of the data length the request asks for, or of any line up to the
// longest it reads), nor `taken`, nor a copy of an answer taken lately. 0 when there is none.
int ConfirmCount(const CPlcNetwork& network, const std::vector<unsigned char>& taken)
{
    for (int count = kConfirmFirstCount; count <= kStepReadLastCount; count += 2) {
        if (static_cast<std::size_t>(2 * count + kAcceptanceOverhead) != taken.size() &&
            !network.Line().StepReadOwed(count) && StepReadCountTellsItsAnswer(network, count))
            return count;
    }
    return 0;
}

// On a line that has shown lines beyond the answers asked for (RepliesSentAgain), an answer taken is
// the request's only once a step read sent right after it has been answered with nothing before its
// answer that may be the request's too: the PLC answers in the order it took the requests, so the
// request's own answer has come by then, and a line that came alone, well before the PLC's own
// answer (a copy of an earlier answer of the same layout), cannot be taken for it. Before the step
// read's answer a copy of `taken` says nothing against it (the answer is the same whichever of the
// two was sent again), a line that cannot be the request's answer (another device's, an
// acknowledgement of another length: a copy of an earlier answer) is let pass, and any other line
// leaves the request in doubt. A step read not answered leaves the request in doubt too, and the
// line out of step (it is owed). The step read's own answer tells the line in step, so nothing
// comes after it that answers the request: no chain of answers one behind can form.
TConfirmed ConfirmByStepRead(int port, const std::string& request, const std::vector<unsigned char>& taken,
                             int maxLength, int dataLength)
{
    CPlcNetwork* network = GetPortNetwork(port);
    TSerialPort* line = GetPortHandle(port);
    if (!network || !line)
        return TConfirmed::kOwn;
    const int count = ConfirmCount(*network, taken);
    if (count == 0)
        return TConfirmed::kInDoubt;
    const bool oneToN = OneToN(port);
    const std::string deviceField = request.substr(1, 2);
    const std::string step = StepRead(deviceField, count);
    const auto size = static_cast<int>(step.size());
    const unsigned int quiet = network->RepliesComeLate() ? kLongestReplyMs : kProbeBudget;
    network->Line().StepReadSent(count);
    std::size_t delivered = 0;
    if (WritePortDefault(port, step.data(), size, &delivered) != size) {
        if (delivered > 0 && delivered < step.size())
            NorvetBlockAwaited(port, kCutFrameEnd);
        network->SetReplyOverdue(true);
        network->NoteOwedBudget(kProbeBudget);
        return LinkExchangeCancelled() ? TConfirmed::kCancelled : TConfirmed::kInDoubt;
    }
    const std::size_t most = kStepMostTalk;
    const auto giveUp = StepWaitEnd(*line, most, quiet);
    std::size_t talked = 0;
    bool other = false;
    std::string tail;
    std::vector<unsigned char> piece;
    int n = 0;
    while ((n = AwaitPortLine(port, piece, kStepPiece, quiet)) > 0) {
        talked += static_cast<std::size_t>(n);
        tail.append(piece.begin(), piece.end());
        if (tail.back() == static_cast<char>(kNorvetCr)) {
            LineTaken(port);
            if (IsStepReadAnswer(tail, count, deviceField, oneToN)) {
                network->Line().AnswerTaken(tail);
                std::vector<int>& owed = network->Line().stepReadsOwed;
                owed.erase(std::remove(owed.begin(), owed.end(), count), owed.end());
                return other ? TConfirmed::kInDoubt : TConfirmed::kOwn;
            }
            const std::vector<unsigned char> judged(tail.begin(), tail.end());
            if (judged != taken && judged.size() <= static_cast<std::size_t>(maxLength) &&
                NorvetReplyOwner(request, judged.data(), judged.size(), oneToN, dataLength) ==
                    TNorvetReplyOwner::kMayBeOwn)
                other = true;
            tail.clear();
        } else if (tail.size() > kLongestStaleRest) {
            tail.erase(0, tail.size() - kLongestStaleRest);
        }
        if (talked >= most || std::chrono::steady_clock::now() >= giveUp)
            break;
    }
    // Not answered (or the wait ended, or the line kept talking): the line is out of step, and what
    // the request got is not known to be its own.
    network->SetReplyOverdue(true);
    network->NoteOwedBudget(quiet);
    return n < 0 && LinkExchangeCancelled() ? TConfirmed::kCancelled : TConfirmed::kInDoubt;
}

// Reads the reply line of the request just written: a line that answers something else is let pass
// (on a one-to-N line a whole frame of another device, an acknowledgement of another length), and
// the line taken is looked at with what comes right behind it: a copy of it is dropped; a line
// before the step probe's refusal was no answer to the request (that comes after). Any other line
// right behind leaves the answer in doubt: two lines where one answers, and which is the request's
// the line does not say. On a line that has shown lines beyond the answers asked for, an answer
// taken stands only once a step read after it confirms it (ConfirmByStepRead; `mayConfirm`: the
// request announces no block the PLC would take the step read for). A request in doubt gets an empty
// line (the reply check counts it invalid, and the next command brings the line back into step).
// The line's length, or -1 when no line that may be its own came (counted as ReadPortLine counts).
int ReadOwnReply(int port, const std::string& request, std::vector<unsigned char>& reply, int maxLength,
                 unsigned int budget, int dataLength, bool mayConfirm)
{
    reply.clear();
    const bool oneToN = OneToN(port);
    CPlcNetwork* network = GetPortNetwork(port);
    // Whether the line was in step by what came on it when the request went: a line beyond the
    // answers asked for is then none of the PLC's.
    const bool inStepByContent = network && InStepByContent(*network);
    // Whether a copy of an answer taken lately could pass for this one: the line cannot yet tell
    // such a copy, come alone ahead of the PLC's own answer, from that answer.
    const bool keptMayPass = network && KeptAnswerMayPass(*network, request, maxLength, dataLength, oneToN);
    int others = 0;
    bool readNext = true;
    for (;;) {
        if (readNext) {
            const int n = ReadPortLine(port, reply, maxLength, budget);
            if (n < 0)
                return n;
            LineTaken(port);
            TNorvetReplyOwner owner = NorvetReplyOwner(request, reply.data(), reply.size(), oneToN, dataLength);
            // A line longer than any answer of the request (a step read's answer sent again): read
            // whole, it is let pass where it is a frame that answers something else.
            if (!reply.empty() && reply.back() != kNorvetCr) {
                std::vector<unsigned char> whole = reply, rest;
                if (AwaitPortLine(port, rest, kLongestStaleRest, budget) > 0 && rest.back() == kNorvetCr) {
                    LineTaken(port);
                    whole.insert(whole.end(), rest.begin(), rest.end());
                    owner = NorvetReplyOwner(request, whole.data(), whole.size(), oneToN, dataLength);
                }
            }
            if (owner != TNorvetReplyOwner::kMayBeOwn) {
                // Another device's late answer, or the answer of another request (counted: the line
                // carries what it should not): the request's own may still come.
                if (owner == TNorvetReplyOwner::kOtherRequest) {
                    ReportCommError(port, ceInvalidReplyCode);
                    LineBeyondTheAnswers(network, inStepByContent);
                }
                if (++others >= kMostOtherLines) {
                    NorvetReplyNotAwaited(port, ceInvalidReplyCode);
                    reply.clear();
                    return -1;
                }
                continue;
            }
        }
        readNext = true;
        // On a line that shows lines beyond the answers, or where an answer taken lately could pass
        // for this one, the answer stands once a step read after it has been answered with nothing
        // else before that answer that may be the request's.
        if (mayConfirm && network && (network->RepliesSentAgain() || keptMayPass) && inStepByContent &&
            NorvetReplyIsConclusive(reply.data(), reply.size())) {
            switch (ConfirmByStepRead(port, request, reply, maxLength, dataLength)) {
            case TConfirmed::kOwn:
                AnswerTaken(port, std::string(reply.begin(), reply.end()));
                return static_cast<int>(reply.size());
            case TConfirmed::kCancelled:
                reply.clear();
                return -1;
            case TConfirmed::kInDoubt:
                reply.clear();
                return 0;
            }
        }
        std::vector<unsigned char> next;
        const TFollowing following = LineRightBehind(port, request, reply, next, budget);
        switch (following) {
        case TFollowing::kNothing:
            AnswerTaken(port, std::string(reply.begin(), reply.end()));
            return static_cast<int>(reply.size());
        case TFollowing::kCopy:
            if (network)
                network->SetRepliesSentAgain(true);
            readNext = false;
            break;
        case TFollowing::kOtherDevice:
            readNext = false;
            break;
        case TFollowing::kProbeAnswer:
            if (network && network->StepAnswerMayCome()) {
                // The probe's refusal came only now: what came before it answered earlier
                // requests, and the request's own answer follows.
                network->SetStepAnswerMayCome(false);
                network->SetProbeAnswer(CPlcNetwork::TProbeAnswer::kRefused);
                break;
            }
            [[fallthrough]];
        case TFollowing::kLine:
        case TFollowing::kFailed:
            // Two lines where one answers: which is the request's the line does not say, whatever
            // either looks like. One of them is a line beyond the answers, or came later than the
            // line was taken to be in step.
            if (following != TFollowing::kFailed || !next.empty())
                LineBeyondTheAnswers(network, inStepByContent);
            reply.clear();
            return 0;
        }
        if (++others >= kMostOtherLines) {
            NorvetReplyNotAwaited(port, ceInvalidReplyCode);
            reply.clear();
            return -1;
        }
    }
}

} // namespace

bool NorvetAnswerLengthApart(int port, int dataLength)
{
    const CPlcNetwork* network = GetPortNetwork(port);
    if (!network || network->RepliesSentAgain())
        return true;
    const auto length = static_cast<std::size_t>(dataLength + kAcceptanceOverhead);
    return std::none_of(network->Line().answersTaken.begin(), network->Line().answersTaken.end(),
                        [length](const std::string& kept) {
                            return kept.size() == length && kept[0] == static_cast<char>(kNorvetAck) &&
                                   kept[kStatusByte] == '0';
                        });
}

bool NorvetDropStale(int port, unsigned int budget)
{
    if (!GetPortHandle(port))
        return true;
    std::string came;
    for (std::size_t talked = 0; talked < kStepMostTalk; talked += came.size()) {
        SettleAfterLine(port);
        came.clear();
        if (!TakeWhatCame(port, came, kLongestStaleRest))
            return false;
        if (came.empty())
            return true;
        // A line that nothing owed came unasked on a line in step by its content: a line beyond the
        // answers (a reply sent again, noise), whatever it looks like. The last command's answer
        // had another line that may have been it; from now on each answer is confirmed.
        if (CPlcNetwork* network = GetPortNetwork(port); network && InStepByContent(*network))
            network->SetRepliesSentAgain(true);
        LineTaken(port);
        if (!FinishLine(port, came, budget))
            return false;
    }
    // A line that keeps talking: what it still sends meets the request's checks.
    return true;
}

bool NorvetBeginExchange(int port, const std::string& deviceField)
{
    CPlcNetwork* network = GetPortNetwork(port);
    TSerialPort* line = GetPortHandle(port);
    if (!network || !line) {
        DiscardStaleInput(port);
        return true;
    }
    // What is still owed of an earlier reply is let pass with the answer to the block's end. What
    // came unasked is read (NorvetDropStale), so that a line it ends in the middle of goes whole.
    if (!WaitOutCutWrite(port, false) || LinkExchangeCancelled())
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
    network->SetProbeAnswer(CPlcNetwork::TProbeAnswer::kRefused);
    return true;
}

namespace {

bool WriteRequest(int port, const std::string& request)
{
    CPlcNetwork* network = GetPortNetwork(port);
    if (!NorvetDropStale(port, kProbeBudget))
        return false;
    const auto size = static_cast<int>(request.size());
    std::size_t delivered = 0;
    const bool whole = WritePortDefault(port, request.data(), size, &delivered) == size;
    const TLineState::TAnnouncedBlock* announced = Announcement(port);
    // From the moment the PLC may hold the request, it may wait for the block it announces.
    if (announced && delivered > 0)
        NorvetBlockAwaited(port, announced->ender, announced->bits);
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

// A send again of the request: its earlier sends' answers are this command's, and are not dropped.
bool SendAgain(int port, const std::string& request)
{
    CPlcNetwork* network = GetPortNetwork(port);
    const auto size = static_cast<int>(request.size());
    std::size_t delivered = 0;
    if (WritePortDefault(port, request.data(), size, &delivered) == size)
        return true;
    if (delivered >= request.size() && network) {
        network->SetReplyOverdue(true);
        network->SetCommandInDoubt(true);
    } else if (delivered > 0 && !Announcement(port)) {
        NorvetBlockAwaited(port, kCutFrameEnd);
    }
    return false;
}

} // namespace

bool NorvetWriteRequest(int port, const std::string& request)
{
    // What a transfer's request is answered with may be any line, an acknowledged block too.
    if (CPlcNetwork* network = GetPortNetwork(port))
        network->NoteOwedAnswer(-1, std::numeric_limits<int>::max());
    return WriteRequest(port, request);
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
        if (CPlcNetwork* network = GetPortNetwork(port)) {
            // Nothing owed before this request: what may be owed from now on is its answer.
            if (send == 0 && !network->ReplyOverdue())
                network->ForgetOwedAnswers();
            network->NoteOwedAnswer(read.dataLength, read.maxLength);
        }
        if (!(send == 0 ? WriteRequest(port, request) : SendAgain(port, request)))
            return noWriteFailed;
        CPlcNetwork* network = GetPortNetwork(port);
        const bool probeMayAnswer = network && network->StepAnswerMayCome();
        const int n = ReadOwnReply(port, request, reply, read.maxLength, read.budget, read.dataLength, !announcing);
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
        // A user who ended the wait wants no further send, nor work that gave way to the user.
        if (LinkExchangeCancelled())
            break;
    }
    reply.clear();
    return noNoReply;
}

int NorvetReadReply(int port, const std::string& deviceField, std::vector<unsigned char>& reply, int maxLength,
                    unsigned int budget)
{
    return ReadOwnReply(port, std::string(1, static_cast<char>(kNorvetEnq)) + deviceField, reply, maxLength, budget,
                        -1, false);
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
