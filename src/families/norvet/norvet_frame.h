#pragma once
// The frames of the Norvet-series protocol, without any port: building a request or reply,
// checking a received frame, the hexadecimal fields, the program-image sizes and the NG digit
// maps. The PLC class and the simulated PLC and loader of the tests share this codec.
//
// Every frame is a lead byte (ENQ, ACK or NAK), a two-digit device field, the text of the
// command or reply, a two-digit block check (exclusive-or of every byte before it) and CR.
#include <cstddef>
#include <string>

#include "foundation/arrays.h"

inline constexpr unsigned char kNorvetEnq = 0x05;
inline constexpr unsigned char kNorvetAck = 0x06;
inline constexpr unsigned char kNorvetNak = 0x15;
inline constexpr unsigned char kNorvetCr = 0x0D;

// Bytes a frame adds around its text: lead, device field, block check, CR.
inline constexpr std::size_t kNorvetFrameOverhead = 5;
// Where the data of an accepted reply begin: lead, device field, status digit.
inline constexpr std::size_t kNorvetReplyDataStart = 4;
// The device field that addresses whatever PLC is on a one-to-one link.
inline constexpr unsigned char kNorvetAnyDevice = 0xFF;

// "%02X" of the low byte of v.
std::string NorvetHexByte(unsigned v);

// The two-character block check of count bytes.
std::string NorvetBlockCheck(const void* bytes, std::size_t count);

// lead + device field + text + block check + CR; the text may hold binary data (a program block).
std::string NorvetFrame(unsigned char lead, const std::string& deviceField, const std::string& text);
// A request of the system: ENQ, "%02X" of the device, the text ('0' or '1', command, fields),
// block check and CR.
std::string NorvetRequest(unsigned char device, const std::string& text);

// The step probe: a status request whose block check is wrong on purpose. The replies do not say
// which request they answer: the link sends the probe after a reply owed and not seen, and what
// comes before its answer belongs to earlier requests. What a PLC does with a frame it cannot
// check is its own: it may refuse it with a NAK (of whatever layout), run it as if the check were
// right, or say nothing; the link goes by a NAK when one comes and by a quiet line otherwise.
std::string NorvetStepProbe(const std::string& deviceField);
// The refusal of a frame whose block check failed, as the PLCs of the series send it: NAK, a
// device field, the digit or status '0' or '2', the code "00", block check, CR. The step probe's
// answer looks so, and so does the answer to a request garbled on the line.
inline constexpr std::size_t kNorvetStepAnswerLength = 9;
// Whether a line read after the step probe `probe` ends in a NAK frame of any layout (lead,
// device field, any text, a block check that matches, CR), of the probe's own device on a
// one-to-N line: what comes before it on the line is the rest of something cut short.
bool NorvetEndsInProbeAnswer(const std::string& probe, const unsigned char* line, std::size_t length, bool oneToN);

// Whose a line read after a request may be, from the two alone: on a one-to-N line a whole frame
// (ACK or NAK, its block check right) that names another device is that device's answer; a whole
// acknowledgement ('0' after the device field) whose data are not `dataLength` characters (where
// the request's answer has a known length, 0 or more) answers another request (a reply sent twice,
// the late answer of an earlier command); anything else may be the request's own, and the reply
// check judges it. A refusal of any layout may always be the request's own.
enum class TNorvetReplyOwner { kMayBeOwn, kOtherDevice, kOtherRequest };
TNorvetReplyOwner NorvetReplyOwner(const std::string& request, const unsigned char* line, std::size_t length,
                                   bool oneToN, int dataLength = -1);

enum class TNorvetFrameCheck {
    Ok,
    TooShort,        // no room for a block check and CR
    NoTerminator,    // the last byte is not CR
    BlockMismatch,   // the block check does not match the bytes before it
};
// Checks the frame's length, its CR and its block check; reads nothing outside the frame.
TNorvetFrameCheck NorvetCheckFrame(const unsigned char* frame, std::size_t length);

// Strict field readers: every character must be a digit of the base (either case for
// hexadecimal). False, and value untouched, for anything else.
bool NorvetParseHex(const unsigned char* text, std::size_t count, unsigned long& value);
bool NorvetParseDecimal(const unsigned char* text, std::size_t count, unsigned long& value);

// Two upper-case hexadecimal characters per byte.
std::string NorvetHexEncode(const unsigned char* bytes, std::size_t count);
// Decodes 2 x count characters into count bytes appended to out; false (out unchanged) when a
// character is not hexadecimal.
bool NorvetHexDecode(const unsigned char* text, std::size_t count, CByteArray& out);

// The three program-image sizes and how the transfer frames name them.
struct TNorvetImageSize {
    int sizeCode;           // image byte 3
    long imageSize;         // bytes of the image
    const char* sizeField;  // four characters of a transfer request
};
const TNorvetImageSize* NorvetImageSizeFromCode(int sizeCode);
// The second character of a size field ('1', '3', '7'), as acknowledgements and loader requests
// carry it; null for any other character.
const TNorvetImageSize* NorvetImageSizeFromFieldChar(unsigned char c);
// The size field "FFFF" of an upload request, which asks the PLC for whatever it holds.
inline constexpr const char kNorvetAnySizeField[] = "FFFF";

// The generic NG codes of the digit of an NG reply (ACK '2') and of a NAK reply.
int NorvetNgCodeFromAckDigit(unsigned digit);
int NorvetNgCodeFromNakDigit(unsigned digit);

// Shifts a little-endian run of bytes (first byte lowest) right by `bits`; zeros come in at
// the top. Serves runs of any length.
void NorvetShiftBytesRight(CByteArray& bytes, unsigned bits);
