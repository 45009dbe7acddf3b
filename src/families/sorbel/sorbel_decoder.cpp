/*
 * Turns machine code into mnemonic lines, one instruction per call. The first byte picks a row of
 * kSorbelOpcodeTable, whose kind sets the layout; for grouped opcodes the second byte picks the
 * mnemonic and, for kind 3, the operand layout. TInstruction collects the lines while its TReader
 * notes reads past the end, and one such read rejects the whole instruction. Comment blocks give
 * no lines; they are stepped over or handed to SetCommentToLadder. Position and address move
 * together, and only when an instruction is decoded or a block skipped.
 */
#include "families/sorbel/sorbel_decoder.h"

#include <cstdio>

#include "families/sorbel/sorbel.h"
#include "families/sorbel/sorbel_comments.h"
#include "foundation/resource_strings.h"
#include "plc/text_format.h"
#include "ladder/error_list.h"
#include "elements/mnemonic.h"

namespace {

constexpr int kErrSymbolsNotWritten = 9487;
constexpr int kLetterI = 7, kLetterQ = 8, kLetterM = 9, kLetterD = 10, kLetterT = 11, kLetterC = 12, kLetterR = 14;
// Stands for an instruction of two bytes without operand lines; LRET in kGroupV carries the same
// value as its layout.
constexpr int kNoLayout = 99;


// The "?" matters because GetMnemonicOperand takes an empty letter for a constant: a register
// whose string is missing would otherwise print as a plain number.
std::string Letter(int id)
{
    const std::string text = LoadResString(id);
    return text.empty() ? std::string("?") : text.substr(0, 1);
}

// In the timer, counter and compare groups the code is the whole second byte and the third column
// is not read. From kGroupB on, the code is the low four bits of that byte and the third column
// picks the case in DecodeAdvancedOperands. The 0xFF row ends the search.
const SorbelDecodeEntry kTimers[] = {{0, "TMS", 0}, {1, "TMH", 0}, {2, "TIM", 0}, {3, "TML", 0}, {0xFF, nullptr, 0}};
const SorbelDecodeEntry kCounters[] = {{0, "CNT", 0}, {1, "CDP", 0}, {2, "CUD", 0}, {3, "THL", 0}, {0xFF, nullptr, 0}};
const SorbelDecodeEntry kCounterCompare[] = {{0, "CC=", 0}, {1, "CC>=", 0}, {0xFF, nullptr, 0}};
const SorbelDecodeEntry kTimerCompare[] = {{0, "TC=", 0}, {1, "TC>=", 0}, {0xFF, nullptr, 0}};
const SorbelDecodeEntry kDataCompare[] = {{0, "DC=", 0}, {1, "DC>=", 0}, {0xFF, nullptr, 0}};
const SorbelDecodeEntry kGroupB[] = {{0, "MOV", 0},  {1, "MOVN", 0}, {2, "IMOV", 1},  {3, "IMOVN", 1},
                                     {4, "BMOV", 2}, {5, "NSET", 3}, {6, "NRS", 20},  {7, "IBMV", 4},
                                     {8, "IBMVN", 4}, {9, "XCHG", 5}, {0xFF, nullptr, 0}};
const SorbelDecodeEntry kGroupC[] = {{0, "CMP=", 6}, {1, "CMP<>", 6}, {2, "CMP<", 6},   {3, "CMP>", 6},
                                     {4, "CMP<=", 6}, {5, "CMP>=", 6}, {6, "ICMP>=", 4}, {0xFF, nullptr, 0}};
const SorbelDecodeEntry kGroupD[] = {{0, "ADD", 6}, {1, "SUB", 6}, {2, "MUL", 6},  {3, "DIV", 6},
                                     {4, "INC", 7}, {5, "DEC", 7}, {6, "ROOT", 5}, {7, "SUM", 18},
                                     {0xFF, nullptr, 0}};
const SorbelDecodeEntry kGroupE[] = {{0, "ANDW", 6}, {1, "ORW", 6}, {2, "XORW", 6}, {3, "NEG", 7}, {0xFF, nullptr, 0}};
const SorbelDecodeEntry kGroupF[] = {{0, "SFTL", 8},  {1, "SFTR", 8},  {2, "ROTL", 8},  {3, "ROTR", 8},
                                     {4, "ROTLC", 8}, {5, "ROTRC", 8}, {6, "BCDLS", 8}, {0xFF, nullptr, 0}};
const SorbelDecodeEntry kGroupG[] = {{0, "HTOB", 5}, {1, "BTOH", 5}, {2, "HTOA", 2}, {3, "ATOH", 2},
                                     {4, "BTOA", 2}, {5, "ATOB", 2}, {6, "DTDV", 5}, {7, "DTCB", 5},
                                     {0xFF, nullptr, 0}};
const SorbelDecodeEntry kGroupQ[] = {{0, "WKCMP", 13}, {1, "WKCMP", 13}, {2, "WKTBL", 9}, {0xFF, nullptr, 0}};
const SorbelDecodeEntry kGroupR[] = {{0, "DISP", 10}, {1, "DGRD", 11}, {2, "CDISP", 12}, {0xFF, nullptr, 0}};
const SorbelDecodeEntry kGroupU[] = {{0, "TXD", 14},  {1, "RXD", 14},  {2, "TXD", 14},  {3, "RXD", 14},
                                     {4, "CWRD", 15}, {5, "CWWR", 15}, {6, "CBRD", 16}, {7, "CBWR", 16},
                                     {0xFF, nullptr, 0}};
const SorbelDecodeEntry kGroupV[] = {{0, "LJMP", 7},   {1, "LCAL", 7}, {2, "DJNZ", 5},
                                     {3, "LABEL", 17}, {4, "LRET", 99}, {0xFF, nullptr, 0}};
const SorbelDecodeEntry kGroupW[] = {{0, "XYFS", 19}, {1, "CVXTY", 2}, {2, "CVYTX", 2},
                                     {3, "AVRG", 16}, {4, "PID", 16},  {0xFF, nullptr, 0}};
const char* const kDataTypes[4] = {"(W)", "(I)", "(D)", "(L)"};

// The bytes of one instruction. A read past the end of the code reads 0 and marks the
// instruction as cut off, so that nothing is read past or added to the code.
class TReader {
public:
    TReader(const CByteArray& code, unsigned start) : code_(code), start_(start) {}
    // Once set, cut stays set, so the layouts can be read without a check at each byte and
    // DecodeInstruction tests the flag once at the end.
    uint8_t operator[](unsigned offset)
    {
        const std::size_t at = std::size_t{start_} + offset;
        if (at >= code_.size()) {
            cut = true;
            return 0;
        }
        return code_[at];
    }
    unsigned Word(unsigned offset) { return unsigned{(*this)[offset]} << 8 | (*this)[offset + 1]; }
    bool cut = false;

private:
    const CByteArray& code_;
    unsigned start_;
};

// The search stops at the row with opcode 0, so a 0x00 byte in the code finds no row and is
// reported as Unknown.
const SorbelOpcodeRow* FindOpcode(uint8_t opcode)
{
    for (const SorbelOpcodeRow* row = kSorbelOpcodeTable; row->opcode != 0; ++row)
        if (row->opcode == opcode)
            return row;
    return nullptr;
}

// A null group or an unlisted code gives null. The end row itself is never matched, so 0xFF cannot
// serve as a code.
const SorbelDecodeEntry* FindEntry(const SorbelDecodeEntry* group, uint8_t code)
{
    for (const SorbelDecodeEntry* entry = group; entry && entry->code != 0xFF; ++entry)
        if (entry->code == code)
            return entry;
    return nullptr;
}

char ConversionLetter(unsigned bits) { return "AB- "[bits & 3u]; }

// Builds the lines of one instruction.
class TInstruction {
public:
    TInstruction(const CByteArray& code, unsigned position, unsigned address)
        : in(code, position), address_(address)
    {
    }

    // The line stands at the instruction's address plus the offset and keeps the two code bytes it
    // shows. Operand lines pass an empty mnemonic, so only the first line of an instruction names
    // it.
    void AppendDecodedMnemonic(unsigned offset, const std::string& mnemonic, const std::string& operand, char flag,
                               uint8_t b0, uint8_t b1)
    {
        auto line = std::make_unique<CMnemonic>(TWinPoint(static_cast<int>(address_ + offset), 0), mnemonic, operand,
                                                flag);
        line->SetMachineCode(0, b0);
        line->SetMachineCode(1, b1);
        lines->Add(std::move(line));
    }
    // A line whose value is the word at the offset.
    void AppendWord(unsigned offset, const std::string& operand, char flag = ' ')
    {
        AppendDecodedMnemonic(offset, std::string(), operand, flag, in[offset], in[offset + 1]);
    }

    // The operand whose type byte is at offset r: its text; r moves past a 32-bit constant's two
    // extra bytes.
    std::string GetMnemonicOperand(unsigned& r, unsigned dataType)
    {
        const uint8_t type = in[r];
        const unsigned n = in.Word(r + 1);
        const std::string letter = SorbelDecoder::GetOperandSymbolCharacter(type);
        std::string text;
        if (letter.empty()) {
            // The low nibble 0x0F marks a 32-bit constant, high word first: the bytes 00 01 86 A0
            // give n = 1 and the value 0x000186A0, printed as 100000 for data type D.
            const bool wide = (type & 0x0Fu) == 0x0Fu;
            const unsigned long value =
                wide ? (static_cast<unsigned long>(n) << 16 | in.Word(r + 3)) : static_cast<unsigned long>(n);
            // Bits 4 and 5 choose W, I, D or L in the order of kDataTypes. The word 0xFFFF prints
            // as 65535 for W and as -1 for I.
            switch ((dataType >> 4) & 3u) {
            case 1: text = PlcFormat("%d", static_cast<int>(static_cast<int16_t>(n))); break;
            case 2: text = PlcFormat("%lu", value & 0xFFFFFFFFul); break;
            case 3: text = PlcFormat("%ld", static_cast<long>(static_cast<int32_t>(value & 0xFFFFFFFFul))); break;
            default: text = PlcFormat("%u", n); break;
            }
        } else if (letter == "T" || letter == "C" || letter == "R") {
            text = PlcFormat("%s%03u", letter.c_str(), n);
        } else if (letter == "Z") {
            text = SorbelDecoder::LinkBitText(n);
        } else {
            text = PlcFormat("%s%04u", letter.c_str(), n);
        }
        // Afterwards r + 1 is the low word of the constant, so the caller's line stands there, and
        // the caller's usual step of 4 still lands on the next type byte.
        if ((type & 0x0Fu) == 0x0Fu)
            r += 2;
        return text;
    }

    // Operand lines of `count` groups whose first type byte is at r; r ends past them.
    void Operands(unsigned& r, int count, unsigned dataType)
    {
        // The test of cut ends the loop early when a count taken from the code asks for more
        // operands than the code holds.
        for (int k = 0; k < count && !in.cut; ++k) {
            const std::string text = GetMnemonicOperand(r, dataType);
            AppendWord(r + 1, text);
            r += 4;
        }
    }

    TReader in;
    std::unique_ptr<CMnemonicList> lines = std::make_unique<CMnemonicList>();

private:
    unsigned address_;
};

// A character item fills the usual four bytes. A register item has one more word, for count and
// format, so r moves by 2 here and the caller's line stands at that word. Letter D, number 10,
// count 3 and format 0x14 give <D0010 B4 03>.
std::string GetCdispOperand(TInstruction& i, unsigned& r)
{
    const uint8_t type = i.in[r];
    const unsigned v = i.in.Word(r + 1);
    if ((type & 0x0Fu) == 14)
        return PlcFormat("'%02X'", v);
    const std::string letter = SorbelDecoder::GetOperandSymbolCharacter(type);
    const uint8_t count = i.in[r + 3];
    const uint8_t format = i.in[r + 4];
    r += 2;
    const char* pattern = (letter == "T" || letter == "C") ? "<%s%03u %c%u %02u>" : "<%s%04u %c%u %02u>";
    return PlcFormat(pattern, letter.c_str(), v, ConversionLetter(format >> 4), format & 0x0Fu, count & 0x1Fu);
}

// The first byte tells the items apart: top bit set for a register, high nibble 1 for a character,
// 3 for a skip, and anything else is shown as a BCC. Only the register item has a second word,
// hence its extra step of 2. The BCC item takes its first letter and its last number from the
// control byte, which is the same for the whole instruction.
std::string GetTxdItemOperand(TInstruction& i, unsigned& r, uint8_t control)
{
    const uint8_t b0 = i.in[r];
    const uint8_t b1 = i.in[r + 1];
    if (b0 & 0x80) {
        const unsigned number = i.in.Word(r + 2);
        r += 2;
        return PlcFormat("<%s%04u %c%u %02u>", Letter(kLetterD).c_str(), number, ConversionLetter(b1 >> 4), b1 & 0x0Fu,
                      b0 & 0x7Fu);
    }
    if ((b0 >> 4) == 1)
        return PlcFormat("'%02X'", b1);
    if ((b0 >> 4) == 3)
        return PlcFormat("#SKIP %02u#", b1);
    return PlcFormat("[BCC %c%c%u %02u]", (control & 1) ? 'A' : 'X', (b1 >> 4) != 0 ? '-' : 'A', b1 & 0x0Fu,
                  static_cast<unsigned>(control >> 1));
}

// The operands of an advanced instruction after its first line; answers its length in bytes.
unsigned DecodeAdvancedOperands(TInstruction& i, int formatKind)
{
    TReader& in = i.in;
    const uint8_t b1 = in[1], b2 = in[2], b3 = in[3];
    const unsigned dataType = b1;
    // r walks over the type bytes, which sit at odd offsets with their value word right behind,
    // one group every 4 bytes. After the last group r is where the next type byte would be, so r -
    // 1 is the length: two operands from offset 3 end at 11, which makes 10 bytes. Each 32-bit
    // constant adds 2.
    unsigned r = 0;
    switch (formatKind) {
    case 0: {   // MOV: S1, D1, repeat count
        r = 5;
        // Bits 0 and 2 of the fourth byte are the marks of S1 and D1. Without its mark S1 shows a
        // dash, but D1 a blank.
        for (const char flag : {(b3 & 1) ? 'R' : '-', (b3 & 4) ? 'R' : ' '}) {
            const std::string text = i.GetMnemonicOperand(r, dataType);
            i.AppendWord(r + 1, text, flag);
            r += 4;
        }
        // Bit 7 tells whether there is a repeat count at all: 0x85 adds a line with 5, while 0x05
        // adds none.
        if (b2 & 0x80)
            i.AppendWord(2, PlcFormat("%u", b2 & 0x7Fu));
        return r - 1;
    }
    case 1: {   // IMOV: S1, S2 or nothing, D1, D2 or nothing, repeat count
        r = 5;
        const auto operand = [&](char flag) {
            const std::string text = i.GetMnemonicOperand(r, dataType);
            i.AppendWord(r + 1, text, flag);
            r += 4;
        };
        // An absent operand takes no code bytes, so r stays, but its empty line keeps the four
        // operand lines in fixed places. With one-word operands the instruction has 12 bytes
        // without S2 and D2, and 20 with both.
        const auto missing = [&]() { i.AppendDecodedMnemonic(r + 1, std::string(), std::string(), ' ', 0, 0); };
        operand((b3 & 1) ? 'R' : '-');
        if (b3 & 0x08)
            operand(' ');
        else
            missing();
        operand((b3 & 4) ? 'R' : '-');
        if (b3 & 0x10)
            operand(' ');
        else
            missing();
        if (b2 & 0x80)
            i.AppendWord(2, PlcFormat("%u", b2 & 0x7Fu));
        return r - 1;
    }
    case 2: r = 3; i.Operands(r, 3, dataType); return r - 1;
    case 3: {   // NSET: N values after the destination, listed before it
        const unsigned count = in.Word(2);
        r = 5;
        const std::string destination = i.GetMnemonicOperand(r, dataType);
        // Must be kept before r moves on, since the destination's line is added only after those
        // of the values. N one-word values make 8 + 4N bytes, so three give 20.
        const unsigned destinationWord = r + 1;
        r += 4;
        i.Operands(r, static_cast<int>(count), dataType);
        i.AppendWord(destinationWord, destination);
        return r - 1;
    }
    case 4: case 13: r = 3; i.Operands(r, 4, dataType); return r - 1;
    case 5: r = 3; i.Operands(r, 2, dataType); return r - 1;
    case 6: case 18: {
        r = 5;
        for (int k = 0; k < 3 && !in.cut; ++k) {
            const std::string text = i.GetMnemonicOperand(r, dataType);
            // Bit k of the fourth byte is the mark of operand k, counted from 0: the value 5 marks
            // the first and the third.
            i.AppendWord(r + 1, text, (b3 >> k) & 1 ? 'R' : '-');
            r += 4;
        }
        if (b2 & 0x80)
            i.AppendWord(2, PlcFormat("%u", b2 & 0x7Fu));
        return r - 1;
    }
    case 7: r = 3; i.Operands(r, 1, dataType); return r - 1;
    case 8:
        r = 5;
        i.Operands(r, 1, dataType);
        // The count stands before the operand in the code, but its line is added after it, so the
        // lines are not in address order.
        i.AppendWord(2, PlcFormat("%02u", b3 & 0x1Fu));
        return r - 1;
    case 9: r = 5; i.Operands(r, b3 & 0x3F, dataType); return r - 1;
    case 10:
        r = 5;
        i.Operands(r, 2, dataType);
        i.AppendWord(2, PlcFormat("%c   %c", (b3 & 0x20) ? 'H' : 'L', (b3 & 0x10) ? 'H' : 'L'));
        return r - 1;
    case 11: r = 5; i.Operands(r, 3, dataType); return r - 1;
    case 12: {   // CDISP: characters, output, levels, items
        i.AppendWord(2, PlcFormat("%u", b2 & 0x1Fu));
        r = 5;
        i.Operands(r, 1, dataType);
        // A second line for the word at 2: the low five bits gave the number in the line above,
        // and bits 6 and 5 give the two levels.
        i.AppendWord(2, PlcFormat("%c   %c", (b2 & 0x40) ? 'H' : 'L', (b2 & 0x20) ? 'H' : 'L'));
        // Fixed at the type byte that follows a one-word output operand.
        r = 9;
        for (unsigned m = b3 & 0x1Fu; m > 0 && !in.cut; --m) {
            const std::string text = GetCdispOperand(i, r);
            i.AppendWord(r + 1, text);
            r += 4;
        }
        return r - 1;
    }
    case 14: {   // TXD, RXD: byte count, two operands, items
        const uint8_t items = in[5];
        i.AppendWord(4, PlcFormat("%u", in[4]));
        r = 7;
        i.Operands(r, 2, dataType);
        // Items start at an even offset and have no type byte in front, so r points at the item
        // itself and is the length when the loop ends, with no 1 to take off. Three character
        // items give 14 + 6 = 20 bytes.
        r = 14;
        for (unsigned m = items; m > 0 && !in.cut; --m) {
            const std::string text = GetTxdItemOperand(i, r, b3);
            i.AppendWord(r, text);
            r += 2;
        }
        return r;
    }
    case 15: r = 3; i.Operands(r, 6, dataType); return r - 1;
    case 16: r = 3; i.Operands(r, 5, dataType); return r - 1;
    // The label number is in the fourth byte and shown on the first line, so there is no operand
    // line to add.
    case 17: return 4;
    // The low six bits count pairs, and one operand comes on top: a count of 2 gives 5 operands
    // and 24 bytes.
    case 19: r = 5; i.Operands(r, 2 * (b3 & 0x3F) + 1, dataType); return r - 1;
    case 20: {   // NRS: the count of words is a word whatever the data type
        r = 3;
        i.Operands(r, 1, 0);
        i.Operands(r, 2, dataType);
        return r - 1;
    }
    default: return 2;
    }
}

std::string FirstLineOperand(int formatKind, uint8_t b1, uint8_t b3)
{
    switch (formatKind) {
    // For DISP one byte feeds two lines: 0x2C shows BIN4 here, while its bits 5 and 4 become "H
    // L" in DecodeAdvancedOperands.
    case 10: case 11: return PlcFormat("%s%u", (b3 & 0x08) ? "BIN" : "BCD", b3 & 0x07u);
    // Needed to tell apart codes that share a mnemonic: 0 and 1 are both WKCMP, and in the next
    // case 0 and 2 are both TXD, 1 and 3 both RXD.
    case 13: return (b1 & 0x0F) == 0 ? "ON" : "OFF";
    case 14: return (b1 & 0x0F) <= 1 ? "1" : "2";
    case 17: return PlcFormat("%u", b3);
    case 18: return (b3 & 1) ? "XOR" : "ADD";
    default: return std::string();
    }
}

std::string FormatNumberOperand(uint8_t opcode, unsigned v)
{
    switch (opcode) {
    case 0x21: case 0x22: case 0x27: case 0x28: return PlcFormat("%s%03u", Letter(kLetterT).c_str(), v);
    case 0x23: case 0x24: case 0x25: case 0x26: return PlcFormat("%s%03u", Letter(kLetterC).c_str(), v);
    case 0x29: case 0x2A: return PlcFormat("%s%04u", Letter(kLetterD).c_str(), v);
    case 0x2B: case 0x2C: return PlcFormat("%s%03u", Letter(kLetterR).c_str(), v);
    default: return std::string();
    }
}

std::string FormatPresetOperand(uint8_t opcode, unsigned v)
{
    // Even opcodes from 0x22 to 0x2A name a register as the preset, odd ones hold the number
    // itself. The upper bound keeps out 0x2C (SFRN), which is even but holds a plain number.
    if (opcode >= 0x22 && opcode <= 0x2A && opcode % 2 == 0)
        return PlcFormat("%s%04u", Letter(kLetterD).c_str(), v);
    return PlcFormat("%u", v);
}

} // namespace

// The third column is the kind: 0 is two bytes, 1 is one operand in four bytes, 2 is number and
// preset in six bytes, 3 is an advanced instruction and 4 a comment block. Where a group is given,
// its entry replaces the text of the row. The row with opcode 0 must stay last, as it ends
// FindOpcode's search.
const SorbelOpcodeRow kSorbelOpcodeTable[] = {
    {0x01, "ANDLOD", 0, nullptr, false}, {0x02, "ORLOD", 0, nullptr, false}, {0x03, "BPS", 0, nullptr, false},
    {0x04, "BRD", 0, nullptr, false},    {0x05, "BPP", 0, nullptr, false},   {0x06, "SOTU", 0, nullptr, false},
    {0x07, "SOTD", 0, nullptr, false},   {0x08, "MCS", 0, nullptr, false},   {0x09, "MCR", 0, nullptr, false},
    {0x0A, "JMP", 0, nullptr, false},    {0x0B, "JEND", 0, nullptr, false},  {0xFF, "END", 0, nullptr, false},
    {0x11, "LOD", 1, nullptr, false},    {0x12, "LODN", 1, nullptr, false},  {0x13, "AND", 1, nullptr, false},
    {0x14, "ANDN", 1, nullptr, false},   {0x15, "OR", 1, nullptr, false},    {0x16, "ORN", 1, nullptr, false},
    {0x17, "OUT", 1, nullptr, false},    {0x18, "OUTN", 1, nullptr, false},  {0x19, "SET", 1, nullptr, false},
    {0x1A, "RST", 1, nullptr, false},
    {0x21, "TIM", 2, kTimers, false},    {0x22, "TIM", 2, kTimers, false},   {0x23, "CNT", 2, kCounters, false},
    {0x24, "CNT", 2, kCounters, false},  {0x25, "CC", 2, kCounterCompare, false},
    {0x26, "CC", 2, kCounterCompare, false}, {0x27, "TC", 2, kTimerCompare, false},
    {0x28, "TC", 2, kTimerCompare, false},   {0x29, "DC", 2, kDataCompare, false},
    {0x2A, "DC", 2, kDataCompare, false},    {0x2B, "SFR", 2, nullptr, false}, {0x2C, "SFRN", 2, nullptr, false},
    {0x41, "NOP", 3, nullptr, false},    {0x42, "", 3, kGroupB, true},       {0x43, "", 3, kGroupC, true},
    {0x44, "", 3, kGroupD, true},        {0x45, "", 3, kGroupE, true},       {0x46, "", 3, kGroupF, true},
    {0x47, "", 3, kGroupG, true},        {0x51, "", 3, kGroupQ, false},      {0x52, "", 3, kGroupR, false},
    {0x53, nullptr, 3, nullptr, false},  {0x54, "HSC", 3, nullptr, false},   {0x55, "", 3, kGroupU, false},
    {0x56, "", 3, kGroupV, false},       {0x57, "", 3, kGroupW, true},
    {0x61, "CTHED", 4, nullptr, false},  {0x62, "CTBTM", 4, nullptr, false}, {0x63, "TCHED", 4, nullptr, false},
    {0x64, "TCBTM", 4, nullptr, false},
    {0x00, nullptr, 0, nullptr, false},
};

namespace SorbelDecoder {

// An empty answer means that the operand is not a register or bit; GetMnemonicOperand then prints
// the value as a constant.
std::string GetOperandSymbolCharacter(uint8_t typeByte)
{
    switch (typeByte & 0x0Fu) {
    case 0: return Letter(kLetterI);
    case 1: return Letter(kLetterQ);
    case 2: return Letter(kLetterM);
    case 3: return Letter(kLetterR);
    case 4: return "S";
    case 5: return "Z";
    case 8: return Letter(kLetterT);
    case 9: return Letter(kLetterC);
    case 10: return Letter(kLetterD);
    case 11: return "L";
    default: return std::string();
    }
}

// The last decimal digit is the bit within a byte and the rest is the byte number, so 505 is bit
// 50 * 8 + 5 = 405. That lies in the second run of 384 bits, word 1, bit 5: L0201.05. From bit
// 2688, which is 7 * 384, the L1 form takes over with 128 bits to a run, so 3360 gives L1000.00.
std::string LinkBitText(unsigned number)
{
    const unsigned m = ((number / 10u) * 8u + number % 10u) & 0xFFFFu;
    if (m < 2688) {
        const unsigned w = (m % 384u) / 16u;
        return PlcFormat("L%02u%u%u.%02u", m / 384u + 1u, w / 8u, w % 8u, m % 16u);
    }
    const unsigned k = m - 2688u;
    return PlcFormat("L1%02u%u.%02u", k / 128u, (k % 128u) / 16u, k % 16u);
}

std::unique_ptr<CMnemonicList> DecodeInstruction(unsigned& address, unsigned& position, const CByteArray& code,
                                                 const TContext& context, NorvetDecoder::TStatus& status)
{
    // Set first, so that the early returns for an unlisted opcode or second byte leave the right
    // status behind.
    status = NorvetDecoder::TStatus::Unknown;
    if (position >= code.size())
        return nullptr;
    const uint8_t b0 = code[position];
    const SorbelOpcodeRow* row = FindOpcode(b0);
    // A null text marks an opcode that has a row but no decoding, such as 0x53. Group rows use ""
    // instead, so they pass this test.
    if (!row || (row->kind == 3 && !row->text))
        return nullptr;

    if (row->kind == 4) {
        // A copy, so that the distance covered can be added to address before position itself is
        // changed.
        unsigned index = position;
        TSorbelCommentRead read = TSorbelCommentRead::Read;
        if (context.applyComments) {
            read = SetCommentToLadder(code, index, context.ladder);
        } else {
            // Makes the same bounds check as SetCommentToLadder, with 4 head bytes and 2 bottom
            // bytes around the payload: a word count of 4 moves index by 14.
            const bool head = std::size_t{position} + 3 < code.size();
            const std::size_t length = head ? 2u * (unsigned{code[position + 2]} << 8 | code[position + 3]) : 0u;
            if (!head || std::size_t{position} + 6 + length > code.size())
                read = TSorbelCommentRead::CutOff;
            else
                index = static_cast<unsigned>(position + 6 + length);
        }
        if (read == TSorbelCommentRead::CutOff) {
            status = NorvetDecoder::TStatus::CutOff;
            return nullptr;
        }
        // A tag table that could not be saved is only reported; the block still counts as skipped
        // and decoding goes on.
        if (read == TSorbelCommentRead::NotWritten && context.errors)
            context.errors->AddError(0, TWinPoint(0, 0), LoadResString(kErrSymbolsNotWritten), position);
        address += index - position;
        position = index;
        status = NorvetDecoder::TStatus::Skipped;
        return nullptr;
    }

    TInstruction i(code, position, address);
    const uint8_t b1 = i.in[1];
    unsigned length = 2;
    switch (row->kind) {
    case 0:
        i.AppendDecodedMnemonic(0, row->text, std::string(), ' ', b0, b1);
        break;
    case 1: {
        unsigned r = 1;
        const std::string text = i.GetMnemonicOperand(r, 0);
        i.AppendDecodedMnemonic(0, row->text, text, ' ', b0, b1);
        length = 4;
        break;
    }
    case 2: {
        const char* text = row->text;
        if (row->group) {
            const SorbelDecodeEntry* entry = FindEntry(row->group, b1);
            if (!entry)
                return nullptr;
            text = entry->text;
        }
        i.AppendDecodedMnemonic(0, text, FormatNumberOperand(b0, i.in.Word(2)), ' ', b0, b1);
        i.AppendWord(4, FormatPresetOperand(b0, i.in.Word(4)));
        length = 6;
        break;
    }
    default: {
        std::string text = row->text;
        int formatKind = kNoLayout;
        if (row->group) {
            // Only the low four bits are the code, because bits 4 and 5 hold the data type.
            const SorbelDecodeEntry* entry = FindEntry(row->group, static_cast<uint8_t>(b1 & 0x0F));
            if (!entry)
                return nullptr;
            text = entry->text;
            formatKind = entry->formatKind;
            // PID is the one entry in these groups shown without a data type. For MOV a second
            // byte of 0x20 gives MOV(D).
            if (row->withDataType && !(b0 == 0x57 && (b1 & 0x0F) == 4))
                text += kDataTypes[(b1 >> 4) & 3u];
        }
        // The fourth byte is read only when there is a layout. Otherwise a two-byte NOP at the
        // very end of the code would set cut and be rejected.
        const uint8_t b3 = formatKind == kNoLayout ? 0 : i.in[3];
        i.AppendDecodedMnemonic(0, text, FirstLineOperand(formatKind, b1, b3), ' ', b0, b1);
        length = formatKind == kNoLayout ? 2 : DecodeAdvancedOperands(i, formatKind);
        break;
    }
    }
    // Lines built from the zeros of a cut-off read are dropped here together with i, before
    // position and address have moved.
    if (i.in.cut) {
        status = NorvetDecoder::TStatus::CutOff;
        return nullptr;
    }
    position += length;
    address += length;
    status = NorvetDecoder::TStatus::Decoded;
    // The move is needed because lines is a member of i, and a member is not moved out by a plain
    // return.
    return std::move(i.lines);
}

}  // namespace SorbelDecoder

// ---- the Dravon class ----------------------------------------------------------------------------

std::unique_ptr<CMnemonicList> CSorbel::DecodeInstruction(unsigned& address, unsigned& position, const CByteArray& code,
                                                          CLadder* ladder, CErrorList* errors,
                                                          NorvetDecoder::TStatus& status)
{
    SorbelDecoder::TContext context;
    context.ladder = ladder;
    context.errors = errors;
    return SorbelDecoder::DecodeInstruction(address, position, code, context, status);
}

// The lines and the status are dropped, and with no error list a tag table that cannot be saved
// goes unreported. An unknown or cut-off instruction leaves position where it was, so a caller
// that loops must check that it moved.
void CSorbel::MachineCodeLineToMnemonics(unsigned int& address, unsigned int& position, CByteArray* code,
                                         CLadder* ladder)
{
    if (!code)
        return;
    NorvetDecoder::TStatus status;
    DecodeInstruction(address, position, *code, ladder, nullptr, status);
}

// Null comes back for a skipped comment block as well as for a failure, and the status is not
// passed on; only a changed position tells the two apart.
std::unique_ptr<CMnemonicList> CSorbel::MachineCodeLineToMnemonicList(unsigned int& address, unsigned int& position,
                                                                      const CByteArray& code, CLadder*)
{
    // The comparison steps over comment blocks without taking them into any ladder.
    SorbelDecoder::TContext context;
    context.applyComments = false;
    NorvetDecoder::TStatus status;
    return SorbelDecoder::DecodeInstruction(address, position, code, context, status);
}
