#pragma once
// The ladder files of the older VELD editor (200-byte header, 50-byte records) with their ".LAB"
// label files, and the Tamor system files (228-byte header, 57-byte records chained by links),
// read by the Kvx line. Every word is little-endian and read byte by byte.
#include <cstdint>
#include <string>

#include "foundation/exceptions.h"

#include "foundation/arrays.h"
class CKvxSeriesPlc;

namespace veld {

inline constexpr int kHeaderBytes = 200;
// The header's bytes from here on hold nothing (0), after the last stretch of settings.
inline constexpr int kHeaderTailStart = 169;
inline constexpr int kRecordBytes = 50;
inline constexpr int kCells = 9;
inline constexpr int kCellBytes = 5;
inline constexpr int kCommentBytes = 48;
inline constexpr int kTamorHeaderBytes = 228;
inline constexpr int kTamorRecordBytes = 57;
inline constexpr int kLabelEntryBytes = 25;
inline constexpr int kLabelEntries = 11;
inline constexpr int kLabelHeaderBytes = kLabelEntries * kLabelEntryBytes;
inline constexpr int kLabelRecordBytes = 26;
inline constexpr int kLabelTextBytes = 24;

// One cell of a ladder line: W0 (kind and address), W1 (the second value, signed as stored) and
// the flag byte (bank in the high nibble, vertical lines in bits 1 and 3).
struct TCell {
    uint16_t w0 = 0;
    int16_t w1 = 0;
    uint8_t flags = 0;
};

// A little-endian word of the file, and the five bytes of a stored cell.
inline uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline TCell CellAt(const uint8_t* p) { return TCell{U16(p), static_cast<int16_t>(U16(p + 2)), p[4]}; }

// Operand type codes of the symbolic texts (0 has no letter and gives "???").
enum : unsigned char { otNone = 0, otInput = 2, otOutput = 3, otRelay = 4, otTimer = 6, otCounter = 7,
                       otData = 8, otShift = 9 };

struct TOperand {
    unsigned char type = otNone;   // code for SymbolicOperandToString
    int number = 0;                // as written: I, Q and M with an octal last digit
};

// The operand of an address in a bank; -1 (type 0, number 0) for an address in no row.
int LookupVeldAddress(unsigned address, unsigned bank, TOperand& operand);
// The operand of a VELD cell (address bits 0-10 of W0, bank the high nibble of the flags).
int DecodeVeldOperand(const TCell& cell, TOperand& operand);

// Tamor cells: the element kind, the address in VELD terms and the counter number of W0.
int GetTamorCellKind(uint16_t w0);
unsigned GetTamorAddress(uint16_t w0, uint16_t w1);
int GetTamorCounterNumber(uint16_t w0);
// The 200-byte VELD header that a 228-byte Tamor header stands for; bytes it does not set are 0.
void ConvertTamorHeader(const uint8_t* tamor, uint8_t* veld);

// The header's three stretches into the function-area block (already holding the defaults).
void CopyHeaderToBlock(const uint8_t* header, CByteArray& block);
// The function area of a VELD file over the PLC's defaults; false when the header is cut short.
bool ReadFunctionAreaFromVeldFile(CKvxSeriesPlc& plc, const std::string& fileName, CByteArray& block);

// Reading stops at the first damage with a text that names the file and what is wrong; the
// document shows it as the one message of a refused open.
class VeldFileError : public FileReadErrorException {
public:
    using FileReadErrorException::FileReadErrorException;
};

// String-table numbers of the import.
enum TVeldText {
    vtReadingRung = 481,
    vtCleaningUp = 482,
    vtRecalculating = 483,
    vtFinished = 484,
    vtVeldNotOpened = 8480,
    vtTamorNotOpened = 8481,
    vtCannotRead = 8482,
    vtHeaderCut = 8483,
    vtRecordCut = 8484,
    vtTooManyRecords = 8485,
    vtLabelFileCut = 8486,
    vtNoFunctionArea = 8487,
    vtChainBroken = 8488,
    vtLinkOutside = 8489,
    vtLinkBack = 8490,
};

// Raises VeldFileError with the "not opened" text of the format (Tamor when tamor is true).
[[noreturn]] void Refuse(bool tamor, const std::string& fileName, const std::string& why);

} // namespace veld
