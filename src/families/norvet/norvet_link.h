#pragma once
// The Norvet-series exchange on a COM port: the port rule before a command, one request and its
// reply line with the retries of the command, and the checks of what a hand-held loader sends.
// The command and transfer operations of CNorvetSeriesPlc are built on these.
#include <cstddef>
#include <string>
#include <vector>

class CNorvetSeriesPlc;
class CPlcNetwork;

// How a reply read is bounded: the longest line taken, the time budget of ReadPortLine and the
// number of sends while no reply line comes; and, where the command knows it, how many data
// characters its acceptance carries (-1: not known), so that an acknowledgement of another length
// is known to answer another request.
struct TNorvetReplyRead {
    int maxLength;
    unsigned int budget;
    int sends;
    int dataLength = -1;
};

// The outcome of one command exchange.
enum TNorvetOutcome : int {
    noCannotOpen = -3,   // the port could not be opened (error kind 9 counted); nothing sent
    noWriteFailed = -2,  // the request did not go out whole (kind 3 counted); no retry
    noNoReply = -1,      // no reply line within the budget, after every send (kind 6 counted)
    noRefused = 0,       // a reply came and VerifyReply did not accept it
    noAccepted = 1,      // VerifyReply accepted the reply
};

// The port rule: while monitoring runs on the PLC's port it is already open and is used as it
// is; otherwise the PLC takes it (CPlc::TakePort). False when that fails (kind 9 counted).
bool NorvetOpenCommandPort(CNorvetSeriesPlc& plc);

// Writes the request and reads one reply line; while no line comes the request goes again, up to
// read.sends times in all. The reply holds the bytes of the line followed by a zero byte that is
// not part of it. Returns noWriteFailed, noNoReply or the line's length. The first send begins the
// exchange (NorvetBeginExchange; noNoReply, nothing sent, when the line is not in step) and drops
// what came before it (NorvetDropStale); a send again follows only this request's own sends, and
// whichever of their answers comes first is this command's, the others then owed. A line is not
// taken that cannot answer the request (on a one-to-N line a frame of another device, an
// acknowledgement whose data are not of the length the command asks for), nor whatever came before
// the step probe's refusal; a copy of the line taken right behind it is dropped. A line followed by
// another that may be the answer too leaves the command in doubt (counted as an invalid reply, and
// the next command brings the line back into step), whatever either looks like: which is the
// request's the line does not say. On a line that has shown lines beyond the answers asked for
// (CPlcNetwork::RepliesSentAgain), and wherever an answer taken lately could pass for the request's
// own (its layout known: the same length, or a refusal), an answer stands only once a step read sent
// after it has been answered with nothing before that answer that may be the request's too; a
// request announcing a block has no such step read, the PLC then waiting for the block. A request the user stopped
// half-way is ended before the next.
int NorvetSendAndRead(int port, const std::string& request, std::vector<unsigned char>& reply,
                      const TNorvetReplyRead& read);

// Whether an acknowledgement carrying `dataLength` data characters is told by its length from every
// acknowledgement the port's line took lately, a copy of which a repeater or a radio modem may still
// send (after the next request has gone, ahead of the PLC's own answer); true as well on a line that
// has shown lines beyond the answers, where every answer is confirmed anyway. A read whose count
// the program may choose is laid out so; where an answer cannot differ so from one taken lately (a
// write's acknowledgement, a refusal, a read at the end of its area), NorvetSendAndRead confirms it.
bool NorvetAnswerLengthApart(int port, int dataLength);

// What came in before the frame that goes next is no answer to it (a reply sent twice, the rest of
// a late one): it is dropped, once the line has had a character's time or two after the last line
// taken to show a copy sent right behind it; where it ends in the middle of a line, the rest of
// that line goes too. Only what the program has seen before the frame goes counts: a copy that
// comes later meets the frame's reply read. A line that came where nothing was owed is a line
// beyond the answers (CPlcNetwork::RepliesSentAgain), whatever it looks like. False when that rest
// did not end within `budget` (counted as a reply time-out; the reply is then owed).
bool NorvetDropStale(int port, unsigned int budget);

// Reads the reply line of the frame just written (a transfer's request or block, of the device
// field `deviceField`), as NorvetSendAndRead reads a reply. The line's length (the line without a
// zero byte after it), or -1 as ReadPortLine.
int NorvetReadReply(int port, const std::string& deviceField, std::vector<unsigned char>& reply, int maxLength,
                    unsigned int budget);

// Writes a request frame, what came before it dropped first (NorvetDropStale). A write the user
// stopped leaves with the PLC what went of it: a frame it holds whole is answered (the reply is
// owed, CPlcNetwork::ReplyOverdue), one cut short is ended before the next exchange
// (NorvetBeginExchange). False when it did not go whole in time.
bool NorvetWriteRequest(int port, const std::string& request);

// Before every exchange of the series on the port (`deviceField` the PLC's, as the request has it):
// what the PLC may still take as a block, or as the rest of a frame cut short, is ended with what
// the port's network keeps for it (DataPhaseRest), which the PLC refuses. Then, where a reply is
// owed and was not seen (that refusal's too), the line is brought back into step: the replies do
// not say which request they answer, so the link sends a step read, a read whose acknowledgement
// none of the answers owed can be by the length of its data, and lets pass everything before that
// acknowledgement, whatever the PLC does with a frame whose check is wrong. Its answer is waited for
// while the line is quiet no longer than the longest budget owed lets a reply keep it waiting
// (CPlcNetwork::OwedBudget), and one lost goes again with another count (the counts of step reads
// not answered are used again, the one owed longest first, once every count is owed, so a PLC silent
// for long does not use them up and no wait grows longer for it). Where what is owed may be
// any line (the rest of a block, a transfer's answer), the link sends the step probe
// (NorvetStepProbe) instead and lets pass everything before its answer, or, whatever the PLC does
// with the probe, everything until the line has been quiet (up to 12 s for a PLC that may refuse
// it, that budget for one that ignored the last); an answer later than that meets the next
// command. On a one-to-N line a device that regained step needs no step of its own for another
// device's late reply, whose frame names that device. True when the line is in step; false
// (nothing more sent) when the user ended the wait, the work gave way to the user (TLinkGivesWay),
// the line kept talking or the step read was not answered: the command then fails, what is owed
// stays owed, and the next one tries again.
bool NorvetBeginExchange(int port, const std::string& deviceField);

// A line read as a request's reply right after the line regained step on a probe's answer that
// another NAK owed may have stood in for, or on a quiet line with the probe's answer not seen: where
// it is a NAK (of any layout), it may be the probe's own answer, come only now. The request's own
// reply may still come: it is owed, and what the PLC did with the request is not known. True for
// such a line.
bool NorvetStaleStepAnswer(int port, const unsigned char* line, std::size_t length);

// What ends a block of `length` bytes (a frame of the device field `deviceField`) of which the PLC
// took `delivered`, so that it refuses the block and keeps what it held, however it frames it:
// - none of it: a whole frame of the block's length, ENQ first, whose block check fails. A PLC
//   that counts the block from the request, one that takes it from the block's first byte and one
//   that no longer waits for it (which takes it as a request) all refuse it;
// - part of it: the rest of its length, zero bytes and a CR last (a zero byte stands as a check
//   character); where only the CR is left, a zero byte in its place and the CR after it. Whether
//   the PLC takes the block by its length or up to its CR, its check fails; bytes beyond what it
//   took make a line of their own that no ENQ begins.
std::string NorvetBlockEnder(std::size_t length, std::size_t delivered, const std::string& deviceField);

// The PLC on the port may wait for (the rest of) a block that `ender` ends, at `bits` data bits (0:
// the port's own); empty: it waits for nothing.
void NorvetBlockAwaited(int port, std::string ender, int bits = 0);

// While one lives, the requests sent on its port announce a block (a program download's): from
// the moment one has gone out, the PLC may wait for the block, which `ender` ends (at `bits` data
// bits, 0 the port's own), until it refuses the request in a reply the link can read.
class TNorvetAnnouncedBlock {
public:
    TNorvetAnnouncedBlock(int port, std::string ender, int bits);
    ~TNorvetAnnouncedBlock();
    TNorvetAnnouncedBlock(const TNorvetAnnouncedBlock&) = delete;
    TNorvetAnnouncedBlock& operator=(const TNorvetAnnouncedBlock&) = delete;

    int Port() const { return port_; }
    const std::string& Ender() const { return ender_; }
    int Bits() const { return bits_; }

private:
    CPlcNetwork* network_;   // whose line keeps the announcement; null without one
    int port_;
    std::string ender_;
    int bits_;
};

// A reply that is not the one awaited (garbled, of another request, or with data that do not fit):
// counted as `kind`, and the awaited reply may still come, so the next exchange lets it pass first.
void NorvetReplyNotAwaited(int port, int kind);

// A reply line that tells what the PLC did with the request: whole, its block check right, and
// an acknowledgement or a negative reply. Anything else leaves the PLC's state unknown.
bool NorvetReplyIsConclusive(const unsigned char* reply, std::size_t length);
// A conclusive reply that refuses the request (NAK, or ACK with the NG status '2').
bool NorvetReplyRefuses(const unsigned char* reply, std::size_t length);

// One online command of the PLC: the port rule, the request ENQ + device field + text, the reply
// read and its check by the PLC's VerifyReply. With an accepted reply, `reply` holds the line.
TNorvetOutcome NorvetCommand(CNorvetSeriesPlc& plc, const std::string& text, const TNorvetReplyRead& read,
                             std::vector<unsigned char>& reply);
// The same with the device field given (the status request of a chosen device).
TNorvetOutcome NorvetCommandTo(CNorvetSeriesPlc& plc, unsigned char device, const std::string& text,
                               const TNorvetReplyRead& read, std::vector<unsigned char>& reply);

// The data characters of an accepted reply (after the status digit, before the block check).
inline const unsigned char* NorvetReplyData(const std::vector<unsigned char>& reply) { return reply.data() + 4; }
// Their count; the reply is zero-terminated, so its line length is size() - 1.
inline std::size_t NorvetReplyDataLength(const std::vector<unsigned char>& reply)
{
    return reply.size() >= 8 ? reply.size() - 8 : 0;
}

// Checks a program block a hand-held loader sent: exactly `length` bytes received (binary, zero
// bytes count as any other), ENQ or ACK first, CR last, the block check right. 1 accepted; 0 with
// the error counted (kind 7, or kind 8 for a block-check mismatch).
int NorvetVerifyProgramData(int port, const unsigned char* block, unsigned received, unsigned length);

// The status request of the given device: 1 when it answered.
int NorvetSelectDevice(CNorvetSeriesPlc& plc, int deviceNumber);
