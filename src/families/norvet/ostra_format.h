#pragma once
// The ladder and label files of the older OSTRA editor (versions 1.00 and 2.00), read by the
// Norvet-series class: the record layout, the element kinds of a cell and the texts of the
// import. Every number in these files is little-endian and read field by field.
#include <cstdint>
#include <string>

#include "foundation/exceptions.h"

// Header of one record (one grid line of a rung).
struct LDR_INFO {
    int8_t entries = 0;   // 0: no cells; 1-8: entries of index and cell; 9: all nine cells
    uint8_t kind = 0;     // low four bits: the record kind
};

// One of the nine cells of a record.
struct CoilTypeB {
    uint8_t type = 0x80;   // bit 7 examined, bit 6 repeat flag, bits 0-5 operand type
    uint16_t code = 0;     // element kind and number; bits 13 and 15 vertical lines
    uint16_t number = 0;   // operand number
};

namespace ostra {

inline constexpr int kCells = 9;
inline constexpr int kCellBytes = 5;
inline constexpr int kRecordHeaderBytes = 6;
inline constexpr int kHeader100Bytes = 248;
inline constexpr int kHeader200Bytes = 252;
inline constexpr int kFunctionAreaOffset = 230;
inline constexpr int kFunctionAreaBytes = 18;
inline constexpr int kTxdRxdBlockBytes = 1300;
inline constexpr int kMacroBlockBytes = 803;
inline constexpr int kMacroItemsPerBlock = 200;
inline constexpr int kLabelHeaderBytes = 80;
inline constexpr int kLabelRecordBytes = 32;
inline constexpr int kLabelCommentBytes = 24;

// Record kinds.
inline constexpr int kElementLine = 1;
inline constexpr int kCommentedLine = 3;
inline constexpr int kMacroLine = 9;
bool IsCommentRecord(int kind);

// Code bits of a cell.
inline constexpr uint16_t kLineUpBit = 0x2000;     // vertical line from the right neighbour column up
inline constexpr uint16_t kLineDownBit = 0x8000;   // ... and down
inline constexpr uint16_t kNoNumber = 0x7F;         // no timer, counter or shift register number

// The element kind of a cell's code (0 for none).
int ElementKind(uint16_t code);
// The coil type an element kind stands for; 1049 for a kind without an element of its own.
int KindCoilType(unsigned kind);
// The symbolic operand type of a cell's operand type (0 formats as "???").
unsigned char SymbolicType(uint8_t cellType);
// The kind of an operand text as the wide instructions judge their constants: -1 for an empty
// text, 14 MODE, 13 BCD/BIN, 18 LOW/HIGH, 16 an H/L pair, otherwise the Norvet-series operand
// type (20 for a numeric constant).
short ClassifyText(const std::string& text);

// Reading stops at the first damage with a text that names the file and what is wrong; the
// document's reader shows it as the one message of a refused open.
class OstraFileError : public FileReadErrorException {
public:
    using FileReadErrorException::FileReadErrorException;
};

// Raises OstraFileError with "The OSTRA ladder file '<name>' was not opened: <why>".
[[noreturn]] void Refuse(const std::string& fileName, const std::string& why);

// String-table numbers of the import.
enum TOstraText {
    otNotOpened = 8400,
    otCannotRead = 8401,
    otHeaderCut = 8402,
    otTooManyRecords = 8403,
    otRecordCut = 8404,
    otRecordCells = 8405,
    otTxdRxdBlocksMissing = 8406,
    otMacroBlocksMissing = 8407,
    otLabelFileCut = 8408,
    otCleaningUp = 8409,
    otRecalculating = 8410,
    otFinished = 8411,
    otBytesLeftOver = 8412,
    otReadingRung = 481,
};

} // namespace ostra
