#pragma once
// What the older Norvet-series advanced instructions (moves, compares, shifts, display, counters,
// pulse outputs and communication) share: string numbers, the operand defaults, the out-pos rule
// and the way their mnemonic lines are laid out.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "elements/advanced_instruction.h"

class CMnemonicList;

// String-table numbers of the names and long names of these instructions.
enum TOlderInstructionString {
    sidInputLetter = 7,
    sidOutputLetter = 8,
    sidBcdLeftShiftName = 1010,
    sidBcdLeftShiftDescription = 1011,
    sidCharacterDisplayName = 1046,
    sidCharacterDisplayDescription = 1047,
    sidCompareDoubleWordName = 1194,
    sidCompareDoubleWordDescription = 1195,
    sidMacroName = 1196,
    sidMacroDescription = 1197,
    sidReceiveName = 1198,
    sidReceiveDescription = 1199,
    sidTransmitName = 1200,
    sidTransmitDescription = 1201,
    sidAddName = 1202,
    sidAddDescription = 1203,
    sidAndWordName = 1206,
    sidAndWordDescription = 1207,
    sidAtoDName = 1212,
    sidAtoDDescription = 1213,
    sidCompareEqualName = 1228,
    sidCompareEqualDescription = 1229,
    sidCompareGreaterEqualName = 1230,
    sidCompareGreaterEqualDescription = 1231,
    sidCompareGreaterName = 1232,
    sidCompareGreaterDescription = 1233,
    sidCompareLessEqualName = 1234,
    sidCompareLessEqualDescription = 1235,
    sidCompareLessName = 1236,
    sidCompareLessDescription = 1237,
    sidCompareNotEqualName = 1238,
    sidCompareNotEqualDescription = 1239,
    sidDigitalReadName = 1244,
    sidDigitalReadDescription = 1245,
    sidDisplayName = 1246,
    sidDisplayDescription = 1247,
    sidDivideName = 1248,
    sidDivideDescription = 1249,
    sidHsc0Name = 1254,
    sidHsc0Description = 1255,
    sidHsc1Name = 1256,
    sidHsc1Description = 1257,
    sidHsc2Name = 1258,
    sidHsc2Description = 1259,
    sidHsc3Name = 1260,
    sidHsc3Description = 1261,
    sidIndirectMoveName = 1262,
    sidIndirectMoveDescription = 1263,
    sidIndirectMoveNotName = 1264,
    sidIndirectMoveNotDescription = 1265,
    sidMoveName = 1280,
    sidMoveDescription = 1281,
    sidMoveNotName = 1282,
    sidMoveNotDescription = 1283,
    sidMultiplyName = 1284,
    sidMultiplyDescription = 1285,
    sidOrWordName = 1288,
    sidOrWordDescription = 1289,
    sidPulseOutputName = 1294,
    sidPulseOutputDescription = 1295,
    sidPulseWidthName = 1301,
    sidPulseWidthDescription = 1302,
    sidRotateLeftName = 1308,
    sidRotateLeftDescription = 1309,
    sidRotateRightName = 1310,
    sidRotateRightDescription = 1311,
    sidShiftLeftName = 1320,
    sidShiftLeftDescription = 1321,
    sidShiftRightName = 1322,
    sidShiftRightDescription = 1323,
    sidSubtractName = 1328,
    sidSubtractDescription = 1329,
    sidXorWordName = 1336,
    sidXorWordDescription = 1337,
    sidRotateLeftCarryName = 1370,
    sidRotateLeftCarryDescription = 1371,
    sidRotateRightCarryName = 1372,
    sidRotateRightCarryDescription = 1373,
    sidCommMacroDescription = 1498,
    sidTooManyCommunicationItems = 9760,
};

namespace older_instruction {

// One operand line of an instruction: the operand index and the repeat bit whose mark the line
// carries ('R' set, '-' clear), or -1 for a line with a blank flag.
struct TOperandLine {
    int index;
    int repeatBit;
};

// A line at the element's in-pos.
void AddLine(CMnemonicList* list, const CRungElement& element, const std::string& mnemonic,
             const std::string& operand = std::string(), char flag = ' ');

// The instruction line (name and data-type suffix), the operand lines, and the REP line when one
// of the repeat bits named by the operand lines is set.
void AddRepeatInstruction(CMnemonicList* list, const CRungElement& element,
                          std::initializer_list<TOperandLine> operands, int repeatIndex);

// The leading decimal digits of a text as a number, 0 when it has none; kept below a billion so
// that the arithmetic on it cannot overflow.
long LeadingDigits(const std::string& text);

// Replaces the element's operand list by the texts and puts its out-pos behind its cells, on
// the out-pos line.
void SetInitialOperands(CRungElement& element, std::initializer_list<std::string> texts);
void PlaceOutPos(CRungElement& element);

// The shared placeholders.
const std::string& FourStars();
const std::string& FiveStars();

} // namespace older_instruction
