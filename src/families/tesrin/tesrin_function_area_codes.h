#pragma once
// How the Lumivex function area (94 bytes) encodes its settings: the keep and clear ranges, the
// special-input groups, the input filters, the ports' format and protocol bytes and the password.
// Pure functions, shared by the settings dialog and the listing.
#include <string>

#include "foundation/arrays.h"

namespace tesrin_fa {

// Byte positions in the block.
enum : int {
    kModel = 2,
    kProgramSize = 3,   // 24 bits
    kStopInput = 6,
    kResetInput = 7,
    kRelayKeepFirst = 8,
    kRelayKeepLast = 10,
    kShiftKeepFirst = 12,
    kShiftKeepLast = 13,
    kCounterClearFirst = 14,
    kCounterClearLast = 15,
    kDataClearFirst = 16,
    kDataClearLast = 18,
    kGroupFlags = 20,   // group g (0-3): flags at 20 + 2g, comparison output at 21 + 2g
    kFilters = 28,
    kTimerInterrupt = 32,
    kPort1 = 33,        // mode selection input, receive timeout, format, protocol
    kPort2 = 37,
    kPort1Device = 41,
    kPort2Device = 42,
    kSlaveTable = 43,   // station n (1-31) at 42 + n
    kBackupErrorStop = 74,
    kProtect = 75,
    kPassword = 76,
    kClockAdjustment = 84,
    kSize = 94,
};
constexpr int kSlaveStations = 31;
constexpr int kPasswordLength = 8;
constexpr unsigned kNoByte = 255;
constexpr unsigned kNoWord = 0xFFFF;

// End-number keys (CTesrin::GetOperandEndNo) of the four keep and clear types.
enum : unsigned char { kEndRelay = 4, kEndCounter = 7, kEndData = 8, kEndShift = 9 };

// A keep or clear designation: nothing designated, the whole type, or a range from first to last.
enum class TDesignation { None, Whole, Range };
struct TRange {
    TDesignation kind;
    unsigned first, last;
};
// none: 255 or 0xFFFF by the field's width; lastNumber: the type's last number on the model.
TRange DecodeRange(unsigned first, unsigned last, unsigned none, int lastNumber);
// The two field values of a designation (a range is written as given).
void EncodeRange(const TRange& range, unsigned none, int lastNumber, unsigned& first, unsigned& last);

// The function of a special-input group, as its list shows it.
enum TGroupFunction : int { gfNormal = 0, gfCounter = 1, gfCatch = 2, gfInterrupt = 3 };
TGroupFunction DecodeGroupFunction(unsigned flags);
// The flags byte stored for the function, from the byte the sub-dialogs left (group 0-3: groups
// 2 and 3 have no counter reset input).
unsigned EncodeGroupFunction(unsigned flags, TGroupFunction function, int group);
// Whether group 0-3 counts two-phase and has the counter reset input on the model.
bool GroupIsTwoPhaseCapable(int group, unsigned char modelType);

// Input filters: the list holds 0 ms and 3 to 15 ms.
constexpr int kFilterEntries = 14;
int FilterEntryOfByte(unsigned value);
unsigned FilterByteOfEntry(int entry);

// The port format byte: baud code (0-2), parity (3-4), 8 data bits (5), 2 stop bits (6).
unsigned BaudCode(unsigned format);
unsigned ParityCode(unsigned format);
bool EightDataBits(unsigned format);
bool TwoStopBits(unsigned format);
// The baud rate a code stands for (codes 6 and 7 read as 9600).
unsigned BaudRateOfCode(unsigned code);
unsigned EncodeFormat(unsigned baudCode, unsigned parityCode, bool eightBits, bool twoStopBits);

// Port protocols as the lists show them: port 1 has the first two.
enum TProtocol : int { ptMaintenance = 0, ptUser = 1, ptModem = 2, ptLinkMaster = 3, ptLinkSlave = 4 };
TProtocol Port1Protocol(unsigned byte);
// Only the high four bits change.
unsigned EncodePort1Protocol(unsigned byte, TProtocol protocol);
// -1 for a byte of 64 or more with no modem bit: none of the five.
int Port2Protocol(unsigned byte);
unsigned EncodePort2Protocol(TProtocol protocol);

// The password of bytes 76-83 (empty while byte 75 is 0): bytes 1 to 127 in order, others skipped.
std::string ReadPassword(const CByteArray& area);
// The text's first eight characters into bytes 76-83, zeros after them (all zeros when protection
// is off).
void WritePassword(CByteArray& area, const std::string& text, bool protectedProgram);
// A character the block can hold: 1 to 127.
bool IsPasswordCharacter(char c);

} // namespace tesrin_fa
