// Norvet-series machine code to instruction-list lines.
#include "families/norvet/norvet_decoder.h"

#include <cstdarg>
#include <cstdio>

#include "elements/mnemonic.h"
#include "families/norvet/norvet_series_plc.h"
#include "foundation/resource_strings.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"

namespace {
// MachineCodeLineToMnemonics sends these two ids to DecodeTransmit, because the length of TXD and
// RXD depends on their entry list and not on the table row alone.
constexpr int kIdTxd = 1090;
constexpr int kIdRxd = 1091;
constexpr int kErrUnknownCode = 9941;
constexpr int kErrCutOff = 9942;

// Letters of the operand kinds, by string number.
constexpr int kLetterI = 7, kLetterQ = 8, kLetterM = 9, kLetterD = 10, kLetterT = 11, kLetterC = 12, kLetterR = 14;
}  // namespace

// Fills the five operand names of a row that has none; Name turns the nulls into empty strings.
#define NONE nullptr, nullptr, nullptr, nullptr, nullptr
// Lookups take the first row that matches, so instructions sharing an opcode need different
// sub-codes, given as SubCode leaves them after masking. The 0xF8 counters are the exception:
// GetInstructionIdFromCode tells them apart by counter number. IMOV and IMOVN have one row per
// sub-code under the same id, and those rows must agree in steps and operands because FindRow
// hands out the first.
const NorvetDecodeRow kNorvetDecodeTable[kNorvetDecodeRowCount] = {
    {1038, 0x80, 0, 1, 1, 1, {"LOD", NONE}},
    {1039, 0x88, 0, 1, 1, 1, {"LODN", NONE}},
    {1040, 0x90, 0, 1, 1, 1, {"AND", NONE}},
    {1041, 0x98, 0, 1, 1, 1, {"ANDN", NONE}},
    {1042, 0xA0, 0, 1, 1, 1, {"OR", NONE}},
    {1043, 0xA8, 0, 1, 1, 1, {"ORN", NONE}},
    {1003, 0xB0, 0, 1, 1, 1, {"OUT", NONE}},
    {1004, 0xB8, 0, 1, 1, 1, {"OUTN", NONE}},
    {1007, 0xC0, 0, 1, 1, 1, {"SET", NONE}},
    {1008, 0xD0, 0, 1, 1, 1, {"RST", NONE}},
    {1012, 0xF6, 0, 1, 0, 1, {"SOTU", NONE}},
    {1013, 0xF6, 1, 1, 0, 1, {"SOTD", NONE}},
    {1044, 0xF4, 0, 1, 0, 1, {"ANDLOD", NONE}},
    {1045, 0xF5, 0, 1, 0, 1, {"ORLOD", NONE}},
    {1005, 0xFB, 0, 1, 0, 1, {"MCS", NONE}},
    {1006, 0xFC, 0, 1, 0, 1, {"MCR", NONE}},
    {1009, 0xFD, 0, 1, 0, 1, {"JMP", NONE}},
    {1010, 0xFE, 0, 1, 0, 1, {"JEND", NONE}},
    {1014, 0xFF, 0, 1, 0, 1, {"END", NONE}},
    {1046, 0xF3, 0, 1, 0, 1, {"BPS", NONE}},
    {1047, 0xF3, 1, 1, 0, 1, {"BRD", NONE}},
    {1048, 0xF3, 2, 1, 0, 1, {"BPP", NONE}},
    {1051, 0xE0, 0, 1, 0, 1, {"NOP", NONE}},
    {1024, 0xF9, 0, 2, 2, 2, {"SFR", NONE}},
    {1025, 0xFA, 0, 2, 2, 2, {"SFRN", NONE}},
    {1019, 0xF7, 0x00, 2, 2, 2, {"TIM", NONE}},
    {1020, 0xF7, 0x40, 2, 2, 2, {"TMH", NONE}},
    {1021, 0xF7, 0x80, 2, 2, 2, {"TMS", NONE}},
    {1023, 0xF8, 0, 2, 2, 2, {"CNT", NONE}},
    {1033, 0xF8, 0, 2, 2, 2, {"CDP", NONE}},
    {1034, 0xF8, 0, 2, 2, 2, {"CUD", NONE}},
    {1026, 0xF0, 0, 2, 2, 2, {"CC=", NONE}},
    {1027, 0xF1, 0, 2, 2, 2, {"CC>=", NONE}},
    {1052, 0xE1, 0x00, 3, 2, 4, {"MOV(W)", "S1", "D1", "REP", nullptr, nullptr}},
    {1053, 0xE1, 0x10, 3, 2, 4, {"MOVN(W)", "S1", "D1", "REP", nullptr, nullptr}},
    {1054, 0xE1, 0x01, 5, 4, 6, {"IMOV(W)", "S1", "S2", "D1", "D2", "REP"}},
    {1054, 0xE1, 0x02, 5, 4, 6, {"IMOV(W)", "S1", "S2", "D1", "D2", "REP"}},
    {1054, 0xE1, 0x03, 5, 4, 6, {"IMOV(W)", "S1", "S2", "D1", "D2", "REP"}},
    {1055, 0xE1, 0x11, 5, 4, 6, {"IMOVN(W)", "S1", "S2", "D1", "D2", "REP"}},
    {1055, 0xE1, 0x12, 5, 4, 6, {"IMOVN(W)", "S1", "S2", "D1", "D2", "REP"}},
    {1055, 0xE1, 0x13, 5, 4, 6, {"IMOVN(W)", "S1", "S2", "D1", "D2", "REP"}},
    {1056, 0xE2, 0, 4, 3, 5, {"CMP=(W)", "S1", "S2", "D1", "REP", nullptr}},
    {1057, 0xE2, 1, 4, 3, 5, {"CMP<>(W)", "S1", "S2", "D1", "REP", nullptr}},
    {1058, 0xE2, 2, 4, 3, 5, {"CMP<(W)", "S1", "S2", "D1", "REP", nullptr}},
    {1059, 0xE2, 3, 4, 3, 5, {"CMP>(W)", "S1", "S2", "D1", "REP", nullptr}},
    {1060, 0xE2, 4, 4, 3, 5, {"CMP<=(W)", "S1", "S2", "D1", "REP", nullptr}},
    {1061, 0xE2, 5, 4, 3, 5, {"CMP>=(W)", "S1", "S2", "D1", "REP", nullptr}},
    {1089, 0xE2, 6, 4, 3, 5, {"CMP2", "S1", "S2", "D1", "REP", nullptr}},
    {1062, 0xE3, 0, 4, 3, 5, {"ADD(W)", "S1", "S2", "D1", "REP", nullptr}},
    {1063, 0xE3, 1, 4, 3, 5, {"SUB(W)", "S1", "S2", "D1", "REP", nullptr}},
    {1064, 0xE3, 2, 4, 3, 5, {"MUL(W)", "S1", "S2", "D1", "REP", nullptr}},
    {1065, 0xE3, 3, 4, 3, 5, {"DIV(W)", "S1", "S2", "D1", "REP", nullptr}},
    {1066, 0xE4, 0, 4, 3, 5, {"ANDW(W)", "S1", "S2", "D1", "REP", nullptr}},
    {1067, 0xE4, 1, 4, 3, 5, {"ORW(W)", "S1", "S2", "D1", "REP", nullptr}},
    {1068, 0xE4, 2, 4, 3, 5, {"XORW(W)", "S1", "S2", "D1", "REP", nullptr}},
    {1069, 0xE5, 0, 2, 1, 3, {"SFTL(W)", "S1", "BIT", nullptr, nullptr, nullptr}},
    {1070, 0xE5, 1, 2, 1, 3, {"SFTR(W)", "S1", "BIT", nullptr, nullptr, nullptr}},
    {1071, 0xE5, 2, 2, 1, 3, {"ROTL(W)", "S1", "BIT", nullptr, nullptr, nullptr}},
    {1072, 0xE5, 3, 2, 1, 3, {"ROTR(W)", "S1", "BIT", nullptr, nullptr, nullptr}},
    {1082, 0xEA, 0, 3, 2, 3, {"PULS", "S1", "S1", nullptr, nullptr, nullptr}},
    {1083, 0xEA, 1, 3, 2, 3, {"PWM", "S1", "S1", nullptr, nullptr, nullptr}},
    {1085, 0xEA, 2, 4, 3, 4, {"HSC0", "S1", "", "D1", nullptr, nullptr}},
    {1087, 0xEA, 4, 4, 3, 4, {"HSC2", "S1", "", "D1", nullptr, nullptr}},
    {1086, 0xEA, 3, 2, 1, 2, {"HSC1", "S1", nullptr, nullptr, nullptr, nullptr}},
    {1088, 0xEA, 5, 2, 1, 2, {"HSC3", "D1", nullptr, nullptr, nullptr, nullptr}},
    {1084, 0xEA, 6, 2, 1, 2, {"A/D", "D1", nullptr, nullptr, nullptr, nullptr}},
    {1073, 0xEC, 0, 2, 0, 2, {"CALR", "(D)", nullptr, nullptr, nullptr, nullptr}},
    {1075, 0xEC, 1, 2, 0, 2, {"CLKR", "(D)", nullptr, nullptr, nullptr, nullptr}},
    {1074, 0xEC, 2, 2, 0, 2, {"CALW", "(S)", nullptr, nullptr, nullptr, nullptr}},
    {1076, 0xEC, 3, 2, 0, 2, {"CLKW", "(S)", nullptr, nullptr, nullptr, nullptr}},
    {1077, 0xEC, 4, 1, 0, 1, {"ADJ", NONE}},
    {1078, 0xED, 0, 4, 3, 4, {"DISP", "", "S1", "Y", nullptr, nullptr}},
    {1079, 0xED, 1, 4, 3, 4, {"DGRD", "X", "Y", "D1", nullptr, nullptr}},
    {1080, 0xED, 2, 2, 1, 2, {"ANR0", "", nullptr, nullptr, nullptr, nullptr}},
    {1081, 0xED, 3, 2, 1, 2, {"ANR1", "", nullptr, nullptr, nullptr, nullptr}},
    {1090, 0xEB, 0, 2, 2, 2, {"TXD", "S1", "D1", "D2", nullptr, nullptr}},
    {1091, 0xEB, 1, 4, 2, 4, {"RXD", "S1", "D1", "D2", nullptr, nullptr}},
};
#undef NONE

namespace NorvetDecoder {
namespace {

// The attribute lets the compiler check each call's arguments against its format string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    // vsnprintf cuts longer text at 63 characters and still ends it with a zero.
    char buffer[64];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

std::string Letter(int id) { return LoadResString(id); }

// A slot without a name gives an empty string, and so does a slot named "". MakeOperandLine relies
// on that to recognise the HSC presets and the DISP polarity.
std::string Name(const NorvetDecodeRow& row, int slot)
{
    if (slot < 1 || slot > 5 || !row.names[slot])
        return std::string();
    return row.names[slot];
}

// The decoding of one instruction over an image whose length has been checked for its steps.
class CInstructionReader {
public:
    CInstructionReader(const CByteArray& code, unsigned position) : code_(code), position_(position) {}
    // Reads without a check: step 0 is the instruction step, and which is 0 or 1 for its first or
    // second byte. The caller must already know from Has that at least step + 1 steps are there.
    uint8_t Byte(unsigned step, int which) const { return code_[position_ + 2 * step + which]; }
    // The high byte comes first: bytes 01 90 give 0x0190, which is 400.
    uint16_t Word(unsigned step) const { return static_cast<uint16_t>((Byte(step, 0) << 8) | Byte(step, 1)); }
    // The 2ull makes the sum 64 bits wide, so a large position or step count cannot wrap round and
    // pass the test.
    bool Has(unsigned steps) const { return position_ + 2ull * steps <= code_.size(); }

private:
    // Only a reference is held, so the image must outlive the reader.
    const CByteArray& code_;
    unsigned position_;
};

// Each line carries the two bytes of one step, so the machine code can be shown or compared beside
// the text.
std::unique_ptr<CMnemonic> Line(int x, int y, const std::string& mnemonic, const std::string& operand, char flag,
                                uint8_t b0, uint8_t b1)
{
    auto line = std::make_unique<CMnemonic>(TWinPoint(x, y), mnemonic, operand, flag);
    line->SetMachineCode(0, b0);
    line->SetMachineCode(1, b1);
    line->SetNumberOfBytes(2);
    return line;
}

// Operand text for the instruction line of the opcodes outside 0xE0 to 0xEF. Opcodes that take no
// operand there give an empty string.
std::string FirstFormText(uint8_t base, uint8_t first, uint8_t second)
{
    if (base >= 0x80 && base <= 0xD0 && base != 0xC8) {
        static const int kLetters[8] = {kLetterI, kLetterQ, kLetterM, kLetterT, kLetterC, kLetterR, kLetterD, 0};
        // The low three bits that BaseOpcode masks off choose the operand kind: 0x82 is LOD with
        // kind 2, which is kLetterM. Kind 7 has no letter and prints the bare number.
        const int type = first & 7;
        const std::string letter = kLetters[type] ? Letter(kLetters[type]) : std::string();
        // Kinds 0 to 2 are numbered with an octal last digit: second = 31 gives 3 * 10 + 7 and
        // prints as 0037.
        if (type <= 2)
            return Format("%s%04u", letter.c_str(), static_cast<unsigned>((second / 8) * 10 + second % 8));
        if (type <= 5)
            return Format("%s%03u", letter.c_str(), static_cast<unsigned>(second));
        return Format("%s%04u", letter.c_str(), static_cast<unsigned>(second));
    }
    switch (base) {
    case 0xF0: case 0xF1: case 0xF8:
        // Only the low five bits are the number, 0 to 31; bit 0x20 tells SecondFormText that the
        // preset is a constant. In 0xF7 the top two bits choose the timer, so F7 65 is TMH number
        // 5 with a constant preset.
        return Format("%s%03u", Letter(kLetterC).c_str(), static_cast<unsigned>(second & 0x1F));
    case 0xF7:
        return Format("%s%03u", Letter(kLetterT).c_str(), static_cast<unsigned>(second & 0x1F));
    case 0xF9: case 0xFA:
        return Format("%s%03u", Letter(kLetterR).c_str(), static_cast<unsigned>(second));
    default:
        return std::string();
    }
}

// Text of the second step: a plain five-digit number for SFR and SFRN or when bit 0x20 is set,
// otherwise a D register number. The word is the register number itself here, not a code for the
// range table in GetOperandTextFromWordCode.
std::string SecondFormText(uint8_t base, uint8_t second, uint16_t word)
{
    if (base == 0xF9 || base == 0xFA || (second & 0x20))
        return Format("%05u", static_cast<unsigned>(word));
    return Format("%s%04u", Letter(kLetterD).c_str(), static_cast<unsigned>(word));
}

// Bit 0x80 adds one step at the end of these opcodes. GetStepCount and GetOperandCount both use
// this test, so steps and lines grow together.
bool HasRepeatStep(uint8_t base, uint8_t second) { return base >= 0xE1 && base <= 0xE5 && (second & 0x80); }

// slot chooses the operand name and the word that is read, while carriedStep chooses the step
// whose bytes are stored with the line. They differ only for DISP, whose lines are listed in
// another order than its steps. The caller must have checked that all the steps lie within the
// image.
std::unique_ptr<CMnemonic> MakeOperandLine(int x, const NorvetDecodeRow& row, const CInstructionReader& in,
                                           uint8_t first, uint8_t second, int steps, int slot, int carriedStep)
{
    const std::string name = Name(row, slot);
    const uint8_t base = BaseOpcode(first);
    char flag = ' ';
    // The second byte of the repeat step marks which operands repeat: bit 0 for S1, bit 1 for S2,
    // bit 2 for D1. As steps includes the repeat step, steps - 1 is its index. Opcode 0xE5 also
    // has such a step, but gets no flags from it.
    if (base >= 0xE1 && base <= 0xE4 && (second & 0x80)) {
        const uint8_t flags = in.Byte(static_cast<unsigned>(steps - 1), 1);
        if ((name == "S1" && (flags & 1)) || (name == "S2" && (flags & 2)) || (name == "D1" && (flags & 4)))
            flag = 'R';
    }
    const bool hsc = row.id == 1085 || row.id == 1087;
    std::string text;
    // The preset of HSC0 and HSC2 fills steps 1 and 2, high word first, so slot 2 joins both:
    // 0x0001 and 0x86A0 make 100000. The S1 line before it stays blank and only carries the bytes
    // of step 1.
    if (hsc && name.empty()) {
        const uint32_t value = (static_cast<uint32_t>(in.Word(slot - 1)) << 16) | in.Word(slot);
        text = GetOperandTextFromWordCode(row.id, second, value, name);
    } else if (hsc && name == "S1") {
        text.clear();
    } else if (row.id == 1078 && name.empty()) {
        // The low two bits of step 1 pick the pair, the higher bit giving the left letter: 2 is "H
        // L".
        static const char* const kPolarity[4] = {"L   L", "L   H", "H   L", "H   H"};
        text = kPolarity[in.Byte(slot, 1) & 3];
    } else if (name == "REP" || name == "BIT") {
        // The count sits in the low five bits of the step's first byte, so it ranges from 0 to 31.
        // The second byte holds the repeat flags read above.
        text = Format("%u", static_cast<unsigned>(in.Byte(slot, 0) & 0x1F));
    } else {
        text = GetOperandTextFromWordCode(row.id, second, in.Word(slot), name);
    }
    return Line(x, -1, std::string(), text, flag, in.Byte(carriedStep, 0), in.Byte(carriedStep, 1));
}

// Text beside the mnemonic for opcodes 0xE0 to 0xEF. It comes from the option bits of the
// instruction step or, for PULS, PWM and the calendar and clock instructions, from step 1.
std::string InstructionLineOperand(const NorvetDecodeRow& row, const CInstructionReader& in, uint8_t second)
{
    switch (row.id) {
    case 1084:
        return (second & 0x40) ? "12" : "08";
    case 1085: case 1086: case 1087: case 1088: {
        const int level = second & 0x30;
        return level == 0x30 ? "HIGH" : level == 0x20 ? "LOW" : "****";
    }
    case 1078: case 1079:
        // Bit 0x80 chooses BIN or BCD and the three bits below it give the number: 0xC1 in the
        // second byte is DGRD with BIN4.
        return Format((second & 0x80) ? "BIN%u" : "BCD%u", static_cast<unsigned>((second & 0x70) >> 4));
    case 1082: case 1083: {
        static const char* const kModes[8] = {"MODE1", "MODE2", "MODE3", "MODE4", "MODE5", "MODE6", "", ""};
        return Format("%-5s", kModes[in.Byte(1, 1) & 7]);
    }
    case 1073: case 1074: case 1075: case 1076:
        // These rows count no operand lines, so their single operand is printed here, on the
        // instruction line.
        return GetOperandTextFromWordCode(row.id, second, in.Word(1), Name(row, 1));
    default:
        return std::string();
    }
}

// Text of one TXD or RXD list entry, with b the second byte of the instruction step. The high four
// bits of the entry's first byte tell its kind. The 0x10 and 0x30 tests must come before the BCC
// case, which takes every other value from 0x10 up.
std::string EntryText(uint8_t b, const CInstructionReader& in, unsigned step)
{
    const uint8_t e = in.Byte(step, 0);
    const uint8_t f = in.Byte(step, 1);
    if ((e & 0xF0) == 0x10)
        return Format("'%02X'", static_cast<unsigned>(f));
    if ((e & 0xF0) == 0x30)
        return Format("#SKIP %02u#", static_cast<unsigned>(f));
    if (e >= 0x10)
        return Format("[BCC %c%c%u %02u]", (b & 0x08) ? 'A' : 'X', f >= 16 ? '-' : 'A', static_cast<unsigned>(f & 0x0F),
                      static_cast<unsigned>(b >> 4));
    // A first byte below 0x10 means a register entry, which continues in the next step;
    // DecodeTransmit has checked that this step exists.
    const uint8_t h = in.Byte(step + 1, 0);
    const uint8_t g = in.Byte(step + 1, 1);
    const char conversion = g < 16 ? 'A' : g < 32 ? 'B' : g < 48 ? '-' : ' ';
    // The register code is the low twelve bits: bytes 03 20 give 800, which the range table prints
    // as D register 0. Id 0 keeps the lookup from taking the code as a constant.
    const std::string reg = GetOperandTextFromWordCode(0, 0, ((e << 8) & 0xFFF) | f, std::string());
    return Format("<%-5s %c%u %02u>", reg.c_str(), conversion, static_cast<unsigned>(g & 0x0F), static_cast<unsigned>(h));
}

// Transmit and receive: the entry list follows the two range steps; a register entry is two
// steps long. Nothing is read past the image.
TStatus DecodeTransmit(const NorvetDecodeRow& row, unsigned& address, unsigned& position, const CByteArray& code,
                       CMnemonicList& out)
{
    CInstructionReader in(code, position);
    // Steps 0 to 3 are fixed: the instruction, the step with the entry count, and two operand
    // steps. The count in step 1 may be read only after this test.
    if (!in.Has(4))
        return TStatus::CutOff;
    const uint8_t b = in.Byte(0, 1);
    const unsigned n = in.Byte(1, 1);
    // The whole length first, so that a cut-off instruction leaves the counters as they were.
    unsigned extra = 0;
    // j counts entries from step 4 and extra holds the bytes added by register entries before it,
    // two for each, so extra / 2 turns it into steps.
    for (unsigned j = 4; j < n + 4; ++j) {
        const unsigned step = j + extra / 2;
        if (!in.Has(step + 1))
            return TStatus::CutOff;
        if (in.Byte(step, 0) < 0x10) {
            if (!in.Has(step + 2))
                return TStatus::CutOff;
            extra += 2;
        }
    }
    unsigned a = address;
    out.Add(Line(static_cast<int>(a), -1, row.names[0], "1", ' ', in.Byte(0, 0), in.Byte(0, 1)));
    out.Add(Line(static_cast<int>(a + 4), 0, std::string(), Format("%u", static_cast<unsigned>(in.Byte(1, 0))), ' ',
                 in.Byte(1, 0), in.Byte(1, 1)));
    // Steps 2 and 3 are the operands named D1 and D2 in the row.
    for (int k = 2; k <= 3; ++k)
        out.Add(MakeOperandLine(static_cast<int>(a / 2 + k), row, in, in.Byte(0, 0), b, 4, k, k));
    unsigned shift = 0;   // bytes of the register entries' second steps met so far
    // This must step through the list exactly as the measuring loop did, since its reads rely on
    // the checks made there.
    for (unsigned j = 4; j < n + 4; ++j) {
        const unsigned step = j + shift / 2;
        out.Add(Line(static_cast<int>(a + shift + 2 * j + 1), 0, std::string(), EntryText(b, in, step), ' ',
                     in.Byte(step, 0), in.Byte(step, 1)));
        if (in.Byte(step, 0) < 0x10)
            shift += 2;
    }
    // Eight bytes for the fixed steps, two per entry and two more per register entry: three
    // entries, one of them a register, take 6 + 8 + 2 = 16 bytes.
    position += 2 * n + 8 + shift;
    address += 2 * n + 8 + shift;
    return TStatus::Decoded;
}

}  // namespace

// Below 0xE0 the low three bits are the operand kind and are dropped, so 0x83 becomes 0x80. From
// 0xE0 up the whole byte is the opcode.
uint8_t BaseOpcode(uint8_t first) { return first >= 0xE0 ? first : static_cast<uint8_t>(first & 0xF8); }

// Keeps only the bits that tell apart instructions sharing an opcode; the bits left out hold
// options such as constants or the repeat step. For example E1 D1 gives 0x11, an IMOVN row.
// Opcodes in the default case are settled by the opcode alone, so their rows have sub-code 0.
uint8_t SubCode(uint8_t first, uint8_t second)
{
    switch (BaseOpcode(first)) {
    case 0xE1: return second & 0x17;
    case 0xE2: case 0xE3: case 0xE4: case 0xE5: return second & 0x07;
    case 0xEA: case 0xEC: case 0xED: return second & 0x0F;
    case 0xEB: return second & 0x01;
    case 0xF3: case 0xF6: return second;
    case 0xF7: return second & 0xC0;
    default: return 0;
    }
}

int GetInstructionIdFromCode(uint8_t first, uint8_t second)
{
    const uint8_t base = BaseOpcode(first);
    // The three counter rows have the same opcode and sub-code, so the counter number decides: 0
    // is CDP, 1 is CUD and the others are CNT. A table search would stop at CNT every time.
    if (base == 0xF8) {
        const int n = second & 0x1F;
        return n == 0 ? 1033 : n == 1 ? 1034 : 1023;
    }
    const uint8_t sub = SubCode(first, second);
    for (const NorvetDecodeRow& row : kNorvetDecodeTable)
        if (row.opcode == base && row.subCode == sub)
            return row.id;
    return -1;
}

const NorvetDecodeRow* FindRow(int id)
{
    for (const NorvetDecodeRow& row : kNorvetDecodeTable)
        if (row.id == id)
            return &row;
    return nullptr;
}

// E3 80 is ADD with a repeat step, so it counts 4 + 1 = 5 steps. For TXD and RXD the row's figure
// does not include the entry list; DecodeTransmit works out their full length.
int GetStepCount(uint8_t first, uint8_t second)
{
    const NorvetDecodeRow* row = FindRow(GetInstructionIdFromCode(first, second));
    if (!row)
        return 0;
    return row->steps + (HasRepeatStep(BaseOpcode(first), second) ? 1 : 0);
}

int GetOperandCount(uint8_t first, uint8_t second)
{
    const NorvetDecodeRow* row = FindRow(GetInstructionIdFromCode(first, second));
    if (!row)
        return 0;
    return row->operands + (HasRepeatStep(BaseOpcode(first), second) ? 1 : 0);
}

std::string GetOperandTextFromWordCode(int id, uint8_t second, uint32_t value, const std::string& name)
{
    if ((id >= 1052 && id <= 1072) || id == 1082 || id == 1083) {
        // Bit 0x40 makes S1 a constant and bit 0x20 makes S2 one. Without these tests a constant
        // such as 800 would be printed as a register.
        if ((name == "S1" && (second & 0x40)) || (name == "S2" && (second & 0x20)))
            return Format("%u", static_cast<unsigned>(value & 0xFFFF));
    }
    if ((id == 1085 || id == 1087) && name.empty() && (second & 0x40))
        return Format("%lu", static_cast<unsigned long>(value));
    const unsigned d = value & 0xFFFF;
    struct TRange { unsigned low, high, offset; int letter; bool threeDigits; };
    // Unlike the bytes in FirstFormText, these codes already hold the printed digits, so taking
    // off the offset is enough: 237 is Q number 37. D registers need two ranges: 800 to 899 are D
    // 0 to 99, and 1500 to 1899 go on with D 100 to 499.
    static const TRange kRanges[] = {
        {0, 37, 0, kLetterI, false},       {200, 237, 200, kLetterQ, false}, {400, 717, 400, kLetterM, false},
        {800, 899, 800, kLetterD, false},  {900, 931, 900, kLetterC, true},  {1000, 1031, 1000, kLetterT, true},
        {1300, 1363, 1300, kLetterR, true}, {1500, 1899, 1400, kLetterD, false},
    };
    for (const TRange& range : kRanges)
        if (d >= range.low && d <= range.high)
            return Format(range.threeDigits ? "%s%03u" : "%s%04u", Letter(range.letter).c_str(), d - range.offset);
    // A code outside every range names no operand; it is kept visible rather than guessed.
    return Format("?%05u", d);
}

std::unique_ptr<CMnemonicList> MachineCodeLineToMnemonics(unsigned& address, unsigned& position,
                                                          const CByteArray& code, TStatus* status)
{
    TStatus dummy;
    TStatus& result = status ? *status : dummy;
    // Both bytes of the first step are needed to find the row, so a single byte at the end counts
    // as cut off.
    if (static_cast<std::size_t>(position) + 2 > code.size()) {
        result = TStatus::CutOff;
        return nullptr;
    }
    const uint8_t first = code[position];
    const uint8_t second = code[position + 1];
    const int id = GetInstructionIdFromCode(first, second);
    const NorvetDecodeRow* row = FindRow(id);
    if (!row) {
        result = TStatus::Unknown;
        return nullptr;
    }
    auto out = std::make_unique<CMnemonicList>();
    if (id == kIdTxd || id == kIdRxd) {
        result = DecodeTransmit(*row, address, position, code, *out);
        return result == TStatus::Decoded ? std::move(out) : nullptr;
    }
    const uint8_t base = BaseOpcode(first);
    const int steps = GetStepCount(first, second);
    const int operands = GetOperandCount(first, second);
    CInstructionReader in(code, position);
    // This one check covers every read below, since each row has fewer slots than steps. It comes
    // before the counters change, so a failure leaves them untouched.
    if (!in.Has(static_cast<unsigned>(steps))) {
        result = TStatus::CutOff;
        return nullptr;
    }
    const int x = static_cast<int>(address);
    // These opcodes show their first operand on the instruction line and take at most one more
    // line. In the other branch each operand has its own line; NOP, 0xE0, also goes there and gets
    // just the instruction line.
    if (base < 0xE0 || base > 0xEF) {
        out->Add(Line(x, 0, row->names[0], operands >= 1 ? FirstFormText(base, first, second) : std::string(), ' ',
                      first, second));
        if (operands >= 2)
            out->Add(Line(x + 1, 0, std::string(), SecondFormText(base, second, in.Word(1)), ' ', in.Byte(1, 0),
                          in.Byte(1, 1)));
    } else {
        out->Add(Line(x, -1, row->names[0], InstructionLineOperand(*row, in, second), ' ', first, second));
        for (int k = 1; k <= operands; ++k) {
            const bool indirect = id == 1054 || id == 1055;
            // Sub-code bits 1 leave D2 blank and 2 leave S2 blank, while 3 shows both. The blank
            // line is still added, so the step's bytes are kept and the operands after it stay in
            // their places.
            if (indirect && (((second & 7) == 1 && k == 4) || ((second & 7) == 2 && k == 2))) {
                out->Add(Line(x, -1, std::string(), std::string(), ' ', in.Byte(k, 0), in.Byte(k, 1)));
                continue;
            }
            // Step 1 holds the mode, which InstructionLineOperand has already printed.
            if ((id == 1082 || id == 1083) && k == 1)
                continue;
            // DISP lists slots 2, 3 and 1, which puts the polarity last. The bytes still come from
            // step k, so they stay in image order.
            const int slot = id == 1078 ? (k <= 2 ? k + 1 : 1) : k;
            out->Add(MakeOperandLine(static_cast<int>(address / 2 + k), *row, in, first, second, steps, slot, k));
        }
    }
    position += 2 * steps;
    address += 2 * steps;
    result = TStatus::Decoded;
    return out;
}

std::unique_ptr<CMnemonicList> WalkProgram(const CByteArray& code, const TInstructionDecoder& decodeOne,
                                           CErrorList* errors, bool* ok)
{
    auto result = std::make_unique<CMnemonicList>();
    unsigned position = 0;
    unsigned address = 0;
    bool afterEnd = false;
    if (ok)
        *ok = true;
    while (position < code.size()) {
        // The first 0xFF is decoded as END; afterEnd stays true through the fill, so a long run
        // gives a single END line.
        if (code[position] == 0xFF && afterEnd) {
            position += 2;
            address += 2;
            continue;
        }
        // Taken now because decodeOne moves position.
        const uint8_t remembered = code[position];
        TStatus status = TStatus::Decoded;
        const unsigned at = position;
        std::unique_ptr<CMnemonicList> lines = decodeOne(address, position, code, status);
        // Skipped counts only if position moved; otherwise the walk would never end. afterEnd
        // keeps its value, so fill after a skipped block is still recognised.
        if (!lines && status == TStatus::Skipped && position > at)
            continue;
        if (!lines || position <= at) {
            // Nothing after an unreadable step can be trusted to start an instruction; a decoder
            // that read nothing would be called at the same place for ever.
            if (errors) {
                if (status == TStatus::Unknown)
                    errors->AddError(0, TWinPoint(0, 0), LoadResString(kErrUnknownCode),
                                     Format("%02X %02X", static_cast<unsigned>(code[at]),
                                            static_cast<unsigned>(at + 1 < code.size() ? code[at + 1] : 0)),
                                     at);
                else
                    errors->AddError(0, TWinPoint(0, 0), LoadResString(kErrCutOff), at);
            }
            if (ok)
                *ok = false;
            break;
        }
        // The lines are copied because the decoder's list is destroyed at the end of each pass.
        for (std::size_t i = 0; i < lines->size(); ++i)
            result->Add(std::make_unique<CMnemonic>(*(*lines)[i]));
        afterEnd = remembered == 0xFF;
    }
    return result;
}

// The ladder owns the list it is given here, so the caller must not delete the returned pointer.
CErrorList* DecodingErrors(CLadder* ladder)
{
    if (!ladder)
        return nullptr;
    if (!ladder->GetErrorList())
        ladder->SetErrorList(std::make_unique<CErrorList>());
    return ladder->GetErrorList();
}

}  // namespace NorvetDecoder

// The PLC's own entries: the whole image (for the document that opens a code file or an upload),
// one step, and the list form that hands the lines to the code comparison.
std::unique_ptr<CMnemonicList> CNorvetSeriesPlc::MachineCodeToMnemonics(CByteArray* code, CLadder* ladder)
{
    if (!code)
        return nullptr;
    CErrorList* errors = NorvetDecoder::DecodingErrors(ladder);
    // WalkProgram returns the lines before a failure as well, but here a program is all or
    // nothing: ok decides and a partial list is dropped. The reason stays in the ladder's error
    // list, or is lost when there is no ladder. An empty image gives an empty list, not null.
    bool ok = false;
    std::unique_ptr<CMnemonicList> lines = NorvetDecoder::WalkProgram(
        *code,
        [this, ladder, errors](unsigned& address, unsigned& position, const CByteArray& image,
                               NorvetDecoder::TStatus& status) {
            return DecodeInstruction(address, position, image, ladder, errors, status);
        },
        errors, &ok);
    return ok ? std::move(lines) : nullptr;
}

// The ladder and error list are not used here; the outcome goes back in status and WalkProgram
// writes the error entry.
std::unique_ptr<CMnemonicList> CNorvetSeriesPlc::DecodeInstruction(unsigned& address, unsigned& position,
                                                                   const CByteArray& code, CLadder*, CErrorList*,
                                                                   NorvetDecoder::TStatus& status)
{
    return NorvetDecoder::MachineCodeLineToMnemonics(address, position, code, &status);
}

// The lines are thrown away, so the only effect is to move the counters past one instruction. They
// stay put on failure, and a caller that loops must watch for that.
void CNorvetSeriesPlc::MachineCodeLineToMnemonics(unsigned int& address, unsigned int& position, CByteArray* code,
                                                  CLadder*)
{
    if (code)
        NorvetDecoder::MachineCodeLineToMnemonics(address, position, *code);
}

std::unique_ptr<CMnemonicList> CNorvetSeriesPlc::MachineCodeLineToMnemonicList(unsigned int& address,
                                                                               unsigned int& position,
                                                                               const CByteArray& code, CLadder*)
{
    // No status is passed, so null does not tell an unknown code from a cut-off one.
    return NorvetDecoder::MachineCodeLineToMnemonics(address, position, code);
}
