#pragma once
// The frames of the Kvx line's command protocol, without any port: nibble characters, command
// frames of both link modes with their check characters, the data check of a block, the codes of
// a negative reply, the areas and addresses of the online commands and the decoding of their
// replies. The PLC class and the simulated Kvx PLC of the tests share these.
//
// A value goes out as nibble characters, 0x30 + nibble ("0".."9", ":" .. "?"), most significant
// first. One-to-one: letter, parameters, CR. One-to-N: letter + 0x10, parameters, two check
// characters (the sum of the parameters' low nibbles), CR.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/arrays.h"

class COperand;

inline constexpr char kKvxCr = 0x0D;
// The network types of a port.
inline constexpr int kKvxOneToOne = 0;
inline constexpr int kKvxOneToN = 1;
// The letter of a negative reply.
inline constexpr char kKvxNegativeReply = 'd';
// The one-to-N letter of the station selection (it has no one-to-one form).
inline constexpr char kKvxSelectLetter = 0x60;
// What ends a command the PLC holds cut short, before the next one: a character that no command
// holds after its letter and none begins with, then CR. A lone CR would let the PLC run what it
// holds, and a short field reads as a smaller number ("K:?" + CR sets M17); this line the PLC
// refuses, whatever it holds (or a junk line, when it dropped what it held).
inline constexpr char kKvxCutFrameEnd[] = "#\r";

// The command letters in their one-to-one form; one-to-N adds 0x10.
namespace KvxCommand {
inline constexpr char kReadStatus = 'E';
inline constexpr char kReadErrorFlags = 'F';
inline constexpr char kClearErrorStatus = 'G';
inline constexpr char kReadVersion = 'N';
inline constexpr char kClearPresets = 'O';
inline constexpr char kReadValue = 'B';
inline constexpr char kWriteBit = 'K';
inline constexpr char kWrite = 'L';        // "2" data register, "1" block
inline constexpr char kBlockRead = 'M';
inline constexpr char kReadTimerPreset = 'I';
inline constexpr char kReadCounterPreset = 'J';
inline constexpr char kWriteTimerPreset = 'C';
inline constexpr char kWriteCounterPreset = 'D';
}

char KvxNibbleChar(unsigned value);
// n nibble characters of value, most significant first (n at most 8).
std::string KvxNibbles(uint32_t value, int n);
// The value of n characters taken by their low 4 bits, most significant first.
uint32_t KvxNibbleValue(const unsigned char* text, int n);

// The two check characters over the parameter characters (one-to-N).
std::string KvxCommandCheck(const std::string& parameters);
// The command frame of the link mode; `letter` is the one-to-one letter, except for the station
// selection, which is sent as it is.
std::string KvxCommandFrame(char letter, const std::string& parameters, int linkMode);
// The selection of a station on a one-to-N line.
std::string KvxSelectFrame(unsigned char station);
// The letter a command frame has in the given link mode.
char KvxLetterForMode(char letter, int linkMode);

// The data of a one-to-N block as it goes over the line: two nibble characters a byte, then the
// two of the low byte of the byte sum.
std::string KvxDataCharacters(const CByteArray& bytes);
unsigned KvxDataSum(const unsigned char* bytes, std::size_t count);

// The error code of the character after "d" (12..23, 24 for any other).
int KvxNegativeReplyCode(unsigned char c);

// What the read command of an operand sends and expects.
struct TKvxValueArea {
    char area = 0;            // area character
    unsigned char address = 0;
    char replyLetter = 0;
    int nibbles = 0;          // value characters of the reply
};
// Where a bit-write command goes.
struct TKvxBitArea {
    char area = 0;
    unsigned char address = 0;
};

// The letter of an operand for the online commands, upper case; 0 for an indirect operand.
char KvxOperandLetter(const COperand& operand);
// 1 with the area filled, 0 when the number lies outside its area (a relay number whose last
// digit is 8 or 9 included), -1 for a letter that has no value area.
int KvxValueArea(char letter, long number, TKvxValueArea& out);
int KvxBitArea(char letter, long number, bool set, TKvxBitArea& out);
// Value characters of a reply by its letter (f, g, h 2; i, j, p, l, m 4; k 6); 0 for another.
int KvxReplyValueNibbles(char replyLetter);

// The block address of an operand and its bit offset; 0xFFFF when it has none. Timers and
// counters take the upper bases when the operand text begins with an upper-case letter, the
// bases 512 lower otherwise.
inline constexpr unsigned kKvxNoBlockAddress = 0xFFFF;
unsigned KvxBlockAddress(const COperand& operand, int& bitOffset);

// Timer and counter values: bit 15 the contact, the low 14 bits the current value.
inline bool KvxTimerContact(uint32_t value) { return (value & 0x8000) != 0; }
inline unsigned KvxTimerCurrent(uint32_t value) { return value & 0x3FFF; }
// The error flags of the four characters after "b".
unsigned KvxErrorFlags(const unsigned char* c);
// The version of characters 4, 5 and 6 of the version line: decimal digits on a Pellic,
// nibbles on the other models.
unsigned KvxFirmwareVersion(const unsigned char* line, bool pellic);
// The characters a version line needs (its letter and characters 1 to 6).
inline constexpr std::size_t kKvxVersionLineLength = 7;
