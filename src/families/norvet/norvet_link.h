#pragma once
// The Norvet-series exchange on a COM port: the port rule before a command, one request and its
// reply line with the retries of the command, and the checks of what a hand-held loader sends.
// The command and transfer operations of CNorvetSeriesPlc are built on these.
#include <string>
#include <vector>

class CNorvetSeriesPlc;

// How a reply read is bounded: the longest line taken, the time budget of ReadPortLine and the
// number of sends while no reply line comes.
struct TNorvetReplyRead {
    int maxLength;
    unsigned int budget;
    int sends;
};

// The outcome of one command exchange.
enum TNorvetOutcome : int {
    noCannotOpen = -3,   // the port could not be opened (error kind 9 counted); nothing sent
    noWriteFailed = -2,  // the request did not go out whole (kind 3 counted); no retry
    noNoReply = -1,      // no reply line within the budget, after every send (kind 6 counted)
    noRefused = 0,       // a reply came and VerifyReply did not accept it
    noAccepted = 1,      // VerifyReply accepted the reply
};

// The port rule: while monitoring runs on the port it is already open and is used as it is;
// otherwise it is opened. False when that fails (kind 9 counted).
bool NorvetOpenCommandPort(int port);

// Writes the request and reads one reply line; while no line comes the request goes again, up to
// read.sends times in all. The reply holds the bytes of the line followed by a zero byte that is
// not part of it. Returns noWriteFailed, noNoReply or the line's length.
int NorvetSendAndRead(int port, const std::string& request, std::vector<unsigned char>& reply,
                      const TNorvetReplyRead& read);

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
