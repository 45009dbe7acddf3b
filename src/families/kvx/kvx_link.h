#pragma once
// The Kvx line's exchange on a COM port: the PLC echoes every character of a command, each echo
// is checked, and the CR that ends the command goes only after every echo before it came back
// as sent; then a reply line is read. The online operations and the program
// transfers are built on these primitives. Each takes the PLC, whose port they use.
//
// Results of the command primitives: 0 the reply had the expected letter, 1 a negative reply ("d"
// and its error character, counted by its code), -1 a failure (counted by its kind).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/arrays.h"

class CPlc;

// The port's network type (0 one-to-one, 1 one-to-N), read afresh; one-to-one for a port that
// has no network.
int KvxLinkMode(const CPlc& plc);

// The port rule before a command: while monitoring runs on the PLC's port it is open already;
// otherwise the PLC takes it (CPlc::TakePort). False when that fails (kind 9 counted).
bool KvxOpenCommandPort(CPlc& plc);

// What a data phase carries: a block of memory, or a program (which a cut phase leaves
// incomplete in the PLC).
enum class TKvxPhaseData { kBlock, kProgram };

// A data phase cut short leaves the PLC taking what comes as its data: `rest` is what it still
// takes (the fill that ends the phase). It goes before the port's next command, followed by the
// end of a cut frame (kKvxCutFrameEnd), and is kept, across closing the port, until it has gone.
// `certain`: the PLC surely took the command that opened the phase (its "c" came); else it may
// have. A program's phase leaves the port's network saying so (CPlcNetwork::ProgramCut).
void KvxDataPhaseCut(int port, std::string rest, TKvxPhaseData data = TKvxPhaseData::kBlock, bool certain = true);

// All the data of a one-to-one phase went, and the PLC's "c" after them did not come: it may have
// taken them all, or wait for bytes lost on the line. Before the next command, fill bytes (blank
// program bytes, zeros of a block; `count` at most) go until the PLC shows that it has left the
// phase. A program's phase leaves the port's network saying that the program is incomplete.
void KvxDataPhaseLeftOpen(int port, std::size_t count, TKvxPhaseData data);
// The byte that stands for no program in a code image, and fills a program cut short.
inline constexpr unsigned char kKvxBlankProgramByte = 0xFF;

// A command whose "c" opens a data phase (a download, a block write) and the fill that ends that
// phase before its first character: blank program bytes, the user's own bytes of a one-to-one
// block, or a one-to-N block whose data check fails so that the PLC refuses it.
struct TKvxDataPhase {
    std::string fill;
    TKvxPhaseData data = TKvxPhaseData::kBlock;
    // A read: the characters the PLC sends after its "c" (it has no fill).
    std::size_t incoming = 0;
};
// The fill of a block write's phase before its first character.
std::string KvxBlockWriteFill(int linkMode, const CByteArray& bytes);

// Sends the frame (CR included), each echo checked: the characters before the CR go together, the
// CR once their echoes came back as sent. Then reads the reply line (at most `maximum`
// characters) into `reply`. A reply with the expected letter counts as a
// valid request. Once the CR went, the PLC may have run the command: a wrong echo of the CR is
// counted and the reply still read (a reply letter in its place begins the reply), and where no
// reply tells what the PLC did, the port's network says the command is in doubt.
int SendEchoedCommand(CPlc& plc, const std::string& frame, char expected, int maximum,
                      std::vector<unsigned char>& reply);
// SendEchoedCommand for a command that opens a data phase, expecting "c". Wherever it is in doubt
// whether the PLC took the command and now waits for the data (the echo of the CR, or the reply,
// lost, late or garbled), the phase is taken as opened and cut before its first character: its
// fill ends it before the next command (KvxDataPhaseCut, not certain). A read's data are let pass
// before the next command (IncomingBlockLeft). A refusal ("d") opened none.
int SendDataPhaseCommand(CPlc& plc, const std::string& frame, int maximum, const TKvxDataPhase& phase,
                         std::vector<unsigned char>& reply);
// Reads one reply line within the time-out and judges its letter. The line is read to its CR
// whatever it says; `reply` keeps its first `maximum` characters.
// `first`, when given, is the reply's first character, read already (in place of an echo).
int ReadCommandReply(CPlc& plc, unsigned int timeoutMs, char expected, int maximum, std::vector<unsigned char>& reply,
                     unsigned char first = 0);
// One character written and its echo checked (CheckEchoCharacter): true when it came back.
bool SendEchoedCharacter(CPlc& plc, unsigned char c);
// Writes the characters one at a time without waiting for echoes: 0 sent, -1 a write failed.
int SendWithoutEcho(CPlc& plc, const std::string& text);
// Reads the echo of the character sent: 0 it matched, -1 otherwise. A wrong echo is counted, the
// port's buffers are purged, what keeps coming is read and dropped (bounded by count and time,
// so that a line that keeps sending cannot hold the caller) and the line rests 520 ms.
int CheckEchoCharacter(CPlc& plc, unsigned char sent);
// The data of a block write after its command was acknowledged: one-to-one in one write, not
// echoed; one-to-N as nibble characters, each echoed, with the data check. Then the PLC's "c".
// 1 sent and acknowledged, -1 otherwise.
int SendDataBytes(CPlc& plc, int linkMode, const CByteArray& bytes);
// A one-to-one block write the PLC answered nothing after its data (SendDataBytes) may have been
// written as sent, or have lost a byte on the line: the PLC then waits for it, and the fill that
// ends its phase leaves the block shifted, a value nobody asked for. So the phase is ended at once
// and the block read back; where it holds neither what was asked nor (when known) what it held,
// the user's bytes are written once more, and read back again where that write is left in doubt
// as well.
struct TKvxBlockWrite {
    std::function<int()> write;                // the command and its data: 1 written, else its result
    std::function<int(CByteArray&)> readBack;  // the same bytes read into an empty array: 1 read
    CByteArray bytes;                          // what the write sends
    CByteArray mask;                           // the bits of them the write is for (empty: all)
    const CByteArray* held = nullptr;          // what the PLC held there before, when known
};
// 1: the PLC holds what was asked. Otherwise the write's result, `now` holding what the PLC was
// last read to hold (empty when that is not known); the port's network says the command is in
// doubt wherever the PLC may no longer hold what it did.
int KvxWriteBlockChecked(CPlc& plc, const TKvxBlockWrite& write, CByteArray& now);
// The value of the write's operand that the read after it found (CPlcNetwork::ValueReadBack).
void KvxReportValueReadBack(int port, uint32_t value);

// The characters of a block read's data: `count` bytes one-to-one, or as nibble characters with
// the data check one-to-N.
std::size_t KvxBlockReadCharacters(int linkMode, int count);
// The data of a block read after its command was acknowledged: `count` bytes, one-to-one raw,
// one-to-N as nibble characters followed by the data check (a mismatch is kind 8). 1 read into
// `bytes`, -1 otherwise; what was not read the next exchange lets pass.
int ReadDataBytes(CPlc& plc, int linkMode, int count, CByteArray& bytes);

// The time-outs of the protocol, in milliseconds on the link's clock.
inline constexpr unsigned int kKvxCharacterTimeoutMs = 510;
inline constexpr unsigned int kKvxReplyTimeoutMs = 510;
inline constexpr unsigned int kKvxVersionLineTimeoutMs = 1000;
inline constexpr int kKvxEchoMismatchPauseMs = 520;
