// The Norvet-series encoder, and the conversion operations of the Norvet-series class that run it.
#include "families/norvet/norvet_encoder.h"

#include <exception>

#include "elements/mnemonic.h"
#include "families/norvet/norvet_instruction_table.h"
#include "families/norvet/norvet_series_operand.h"
#include "families/norvet/norvet_series_plc.h"
#include "ladder/symbol_table.h"

namespace {

using TEncode = int (CNorvetEncoder::*)(CMnemonicList*, int, CSymbolTable*);

// Instruction ids to the encoder of their family; a null encoder is an instruction of one step
// without operands.
struct TFamilyRow {
    // Both ends belong to the range, so a row with first equal to last covers a single id.
    int first;
    int last;
    TEncode encode;
};

// The ranges do not overlap, so the order of the rows does not matter. An id that falls in a gap,
// such as 1011 or 1022, has no encoder and makes ProcessOperand answer -1.
const TFamilyRow kFamilies[] = {
    {1003, 1004, &CNorvetEncoder::ProcessLODTypeInstructionOperand},
    {1007, 1008, &CNorvetEncoder::ProcessLODTypeInstructionOperand},
    {1038, 1043, &CNorvetEncoder::ProcessLODTypeInstructionOperand},
    {1005, 1006, nullptr},
    {1009, 1010, nullptr},
    {1012, 1014, nullptr},
    {1044, 1048, nullptr},
    {1051, 1051, nullptr},
    {1077, 1077, nullptr},
    {1019, 1021, &CNorvetEncoder::ProcessTIMTypeInstructionOperand},
    {1023, 1023, &CNorvetEncoder::ProcessTIMTypeInstructionOperand},
    {1026, 1027, &CNorvetEncoder::ProcessTIMTypeInstructionOperand},
    {1033, 1034, &CNorvetEncoder::ProcessTIMTypeInstructionOperand},
    {1024, 1025, &CNorvetEncoder::ProcessSFRTypeInstructionOperand},
    {1052, 1053, &CNorvetEncoder::ProcessMOVTypeInstructionOperand},
    {1054, 1055, &CNorvetEncoder::ProcessIMOVTypeInstructionOperand},
    {1056, 1068, &CNorvetEncoder::ProcessCMPTypeInstructionOperand},
    {1089, 1089, &CNorvetEncoder::ProcessCMPTypeInstructionOperand},
    {1069, 1072, &CNorvetEncoder::ProcessSFTLTypeInstructionOperand},
    {1073, 1076, &CNorvetEncoder::ProcessCALRTypeInstructionOperand},
    {1080, 1081, &CNorvetEncoder::ProcessCALRTypeInstructionOperand},
    {1078, 1078, &CNorvetEncoder::ProcessDISPTypeInstructionOperand},
    {1079, 1079, &CNorvetEncoder::ProcessDGRDTypeInstructionOperand},
    {1082, 1083, &CNorvetEncoder::ProcessPULSTypeInstructionOperand},
    {1084, 1084, &CNorvetEncoder::ProcessAToDTypeInstructionOperand},
    {1085, 1085, &CNorvetEncoder::ProcessHsc0TypeInstructionOperand},
    {1087, 1087, &CNorvetEncoder::ProcessHsc0TypeInstructionOperand},
    {1086, 1086, &CNorvetEncoder::ProcessHsc1TypeInstructionOperand},
    {1088, 1088, &CNorvetEncoder::ProcessHsc1TypeInstructionOperand},
    {1090, 1091, &CNorvetEncoder::ProcessTXDTypeInstructionOperand},
};

// Type codes of the bit operands.
const struct {
    unsigned char type;
    uint8_t code;
} kBitTypeCodes[] = {
    {OperandType::Input, 0}, {OperandType::Output, 1},  {OperandType::InternalRelay, 2},
    {OperandType::Timer, 3}, {OperandType::Counter, 4}, {OperandType::ShiftRegister, 5},
};

// Word-code bases of the advanced operands; data registers from 100 on have a base of their own.
const struct {
    unsigned char type;
    int base;
} kWordBases[] = {
    {OperandType::Input, 0},      {OperandType::Output, 200}, {OperandType::InternalRelay, 400},
    {OperandType::DataRegister, 800}, {OperandType::Counter, 900}, {OperandType::Timer, 1000},
    {OperandType::ShiftRegister, 1300},
};
// The whole register number is added to this base, so D100 has the code 1500. With the base 800 it
// would have 900, which is the code of counter 0; D99, at 899, is the last that fits below the
// counters.
constexpr int kHighDataRegisterBase = 1400;

// The value of the leading decimal digits of a text (0 without any), as a 32-bit integer.
int32_t DecimalValue(const std::string& text)
{
    // The sum is unsigned so that a long run of digits wraps modulo 2^32 instead of overflowing a
    // signed integer, which would be undefined. "42A7" gives 42, because the scan stops at the
    // first character that is not a digit.
    uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10u + static_cast<uint32_t>(c - '0');
    }
    return static_cast<int32_t>(value);
}

// The decimal value of the characters from a position on (or of exactly count of them); the
// characters that the text does not have count as none.
int32_t DecimalValueAt(const std::string& text, std::size_t position, std::size_t count = std::string::npos)
{
    // substr throws for a position past the end of the text, so short operands are answered here
    // with 0.
    if (position >= text.size())
        return 0;
    return DecimalValue(text.substr(position, count));
}

char CharAt(const std::string& text, std::size_t position)
{
    // The zero character equals none of the letters the encoders compare with, so a text that is
    // too short reads like one without the mark.
    return position < text.size() ? text[position] : '\0';
}

// The text with a leading letter dropped.
std::string WithoutLetter(const std::string& text)
{
    // One letter at most is dropped: "T12" becomes "12", and a text that already starts with a
    // digit comes back unchanged.
    if (!text.empty() && ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z')))
        return text.substr(1);
    return text;
}

unsigned char TypeOf(const std::string& prepared)
{
    return CNorvetSeriesOperand(prepared).GetOperandType();
}

bool IsConstant(const std::string& prepared)
{
    // An empty text is never a constant, and it is answered without building an operand from it.
    return !prepared.empty() && TypeOf(prepared) == OperandType::Constant;
}

CMnemonic* LineAt(CMnemonicList* list, int index)
{
    // A negative index is caught before the cast, which would turn it into a huge position.
    return index >= 0 ? list->At(static_cast<std::size_t>(index)) : nullptr;
}

// The lines index+1 .. index+count all exist.
bool HasLines(CMnemonicList* list, int index, int count)
{
    // The comparison is strict because the instruction line itself takes a place: index 4 with 2
    // operand lines needs a list of at least 7 lines.
    return index >= 0 && static_cast<std::size_t>(index) + static_cast<std::size_t>(count) < list->size();
}

void SetStep(CMnemonic* line, uint8_t first, uint8_t second)
{
    line->SetMachineCode(0, first);
    line->SetMachineCode(1, second);
}

void SetWordStep(CMnemonic* line, uint16_t value)
{
    // The high byte goes first: 1500 is 0x05DC and is written as 0x05, 0xDC.
    SetStep(line, static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value & 0xFF));
}

void OrSubCode(CMnemonic* line, uint8_t bits)
{
    // Bits can only be added here. An encoder that must replace a field clears it first with
    // KeepSubCodeBits.
    line->SetMachineCode(1, static_cast<uint8_t>(line->GetMachineCode(1) | bits));
}

void KeepSubCodeBits(CMnemonic* line, uint8_t mask)
{
    line->SetMachineCode(1, static_cast<uint8_t>(line->GetMachineCode(1) & mask));
}

} // namespace

// ---- operand codes ---------------------------------------------------------------------------

uint8_t CNorvetEncoder::GetOperandTypeChukanCode(const std::string& text)
{
    const unsigned char type = TypeOf(text);
    for (const auto& row : kBitTypeCodes)
        if (row.type == type)
            return row.code;
    // 255 lies outside the codes 0 to 5 of the table and stands for a type that is not a bit
    // operand.
    return 255;
}

uint8_t CNorvetEncoder::GetBasicInstructionOperandChukanCode(const std::string& text)
{
    if (text.empty())
        return 255;
    // The number starts after the type letter, at position 1.
    const int32_t n = DecimalValueAt(text, 1);
    const unsigned char type = TypeOf(text);
    if (type == OperandType::Input || type == OperandType::Output || type == OperandType::InternalRelay)
        return CNorvetSeriesPlc::ConvertQuorOctalToInteger(static_cast<unsigned short>(n));
    // Timers, counters and shift registers are numbered in plain decimal, so "T12" gives 12. The
    // cast keeps the low eight bits of the number.
    return static_cast<uint8_t>(n);
}

uint16_t CNorvetEncoder::AdvancedOperandWordCode(const std::string& text)
{
    if (text.empty())
        return 0;
    const unsigned char type = TypeOf(text);
    // Constants are handled before the test for a single character, because "5" is a complete
    // constant. Their digits also start at position 0, while those of the other operands follow a
    // letter. The cast keeps 16 bits, so 70000 becomes 4464.
    if (type == OperandType::Constant)
        return static_cast<uint16_t>(DecimalValue(text));
    // A lone letter has no number. Without this test "D" would count as number 0 and get the code
    // 800.
    if (text.size() == 1)
        return 0;
    const int32_t n = DecimalValueAt(text, 1);
    // This test must come before the table, whose data register row would otherwise take the high
    // registers too.
    if (type == OperandType::DataRegister && n >= 100)
        return static_cast<uint16_t>(kHighDataRegisterBase + n);
    for (const auto& row : kWordBases)
        if (row.type == type)
            return static_cast<uint16_t>(row.base + n);
    return 0;
}

std::string CNorvetEncoder::Prepared(const CMnemonicList* list, int line, CSymbolTable* symbols) const
{
    // The line number is cast without a check, so callers pass only indexes they have already
    // found to be in the list.
    const CMnemonic* mnemonic = list->At(static_cast<std::size_t>(line));
    return mnemonic != nullptr ? plc_.GetAllocationNumber(mnemonic->GetOperand(), symbols) : std::string();
}

uint16_t CNorvetEncoder::WordCode(const std::string& prepared) const
{
    // The PLC object is asked for the code, and the series class at the end of the source passes
    // the text back to AdvancedOperandWordCode.
    return static_cast<uint16_t>(plc_.GetAdvancedInstructionOperandChukanCode(prepared));
}

// ---- the rung and the dispatch ---------------------------------------------------------------

int CNorvetEncoder::EncodeList(CMnemonicList* list, CSymbolTable* symbols)
{
    // Without a list there is no line that could fail, so the answer is the one for success.
    if (list == nullptr)
        return -1;
    int i = 0;
    while (static_cast<std::size_t>(i) < list->size()) {
        int consumed;
        // An exception thrown while an instruction is encoded becomes a failure of that
        // instruction, so the caller still learns which line it was.
        try {
            consumed = ProcessOperand(list, i, symbols);
        } catch (const std::exception&) {
            consumed = -1;
        }
        // The index answered is that of the instruction line, even when one of its operand lines
        // was the cause.
        if (consumed < 0)
            return i;
        i += consumed + 1;
    }
    return -1;
}

int CNorvetEncoder::ProcessOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    if (list == nullptr || LineAt(list, index) == nullptr)
        return -1;
    const NorvetInstruction* row = CNorvetSeriesPlc::GetInstruction(list, index);
    if (row == nullptr)
        return -1;
    // Both bytes are reset to the table's values before the family encoder runs. The encoders add
    // their flags to this step, so encoding the same list again does not keep flags from the
    // previous run.
    SetStep(LineAt(list, index), row->opcode, row->subCode);
    for (const TFamilyRow& family : kFamilies) {
        if (row->coilType < family.first || row->coilType > family.last)
            continue;
        // The instruction step written above is already the whole code, and no further lines are
        // used.
        if (family.encode == nullptr)
            return 0;
        return (this->*family.encode)(list, index, symbols);
    }
    // The instruction is in the table, but its id belongs to no family.
    return -1;
}

// ---- bit instructions --------------------------------------------------------------------------

int CNorvetEncoder::ProcessLODTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    CMnemonic* line = LineAt(list, index);
    const std::string operand = Prepared(list, index, symbols);
    // The low three bits of the opcode make room for the operand type and the second byte is the
    // operand number: an opcode of 0x48 with timer 5 gives 0x4B, 0x05.
    SetStep(line, static_cast<uint8_t>((line->GetMachineCode(0) & 0xF8) | GetOperandTypeChukanCode(operand)),
            GetBasicInstructionOperandChukanCode(operand));
    return 0;
}

// ---- timers, counters and shift registers -----------------------------------------------------

int CNorvetEncoder::ProcessTIMTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    if (!HasLines(list, index, 1))
        return -1;
    const std::string element = Prepared(list, index, symbols);
    const std::string preset = Prepared(list, index + 1, symbols);
    const bool constant = IsConstant(preset);
    // A preset that is not a constant needs a letter and at least one more character, since its
    // number is read from position 1.
    if (element.empty() || (!constant && preset.size() < 2))
        return -1;

    CMnemonic* line = LineAt(list, index);
    // The element may be written with or without its letter, and its number has five bits, 0 to
    // 31.
    const uint8_t number = static_cast<uint8_t>(DecimalValue(WithoutLetter(element)) & 0x1F);
    // The top two bits of the table's sub-code stay, 0x20 marks a constant preset and the rest is
    // the number. A sub-code of 0x40 with T5 and the preset 100 becomes 0x65, followed by the step
    // 0x00, 0x64.
    line->SetMachineCode(1, static_cast<uint8_t>((line->GetMachineCode(1) & 0xC0) | (constant ? 0x20 : 0x00) | number));
    // A register preset is stored as its bare number, not as a word code: D10 gives 10 here, where
    // the word families would write 810.
    const int32_t value = constant ? DecimalValue(preset) : DecimalValueAt(preset, 1);
    SetWordStep(LineAt(list, index + 1), static_cast<uint16_t>(value));
    return 1;
}

int CNorvetEncoder::ProcessSFRTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    if (!HasLines(list, index, 1))
        return -1;
    const std::string first = Prepared(list, index, symbols);
    const std::string bits = Prepared(list, index + 1, symbols);
    if (first.empty() || bits.empty())
        return -1;
    // The element number takes the entire second byte, so nothing of the table's sub-code is left.
    LineAt(list, index)->SetMachineCode(1, static_cast<uint8_t>(DecimalValue(WithoutLetter(first))));
    SetWordStep(LineAt(list, index + 1), static_cast<uint16_t>(DecimalValue(bits)));
    return 1;
}

// ---- moves, compares and word arithmetic -------------------------------------------------------

// The shared layout of the word families: operand lines 1..n, each a word-code step, and a
// repeat step on the line after them when any operand line carries the repeat flag.
namespace {

// A flag of 0 means that the operand position does not have that feature. For a position with an
// index flag the other two are not looked at.
struct TWordOperand {
    uint8_t constantFlag;   // instruction-step bit when the operand is a constant
    uint8_t repeatFlag;     // repeat-step bit when the operand line is repeated
    uint8_t indexFlag;      // instruction-step bit when an index operand is given
};

} // namespace

// Writes the operand steps and collects the flags in the instruction step and the repeat step;
// answers the number of operand lines, plus one when a repeat step follows. For example, MOV with
// the repeated constant 5, a plain D1 and a repeat of 3 gets the flags 0x40 and 0x80, the repeat
// step 0x03 with bit 0x01, and the answer 3.
int CNorvetEncoder::ProcessWordFamily(CMnemonicList* list, int index, CSymbolTable* symbols, int sources,
                                      bool indexed)
{
    // MOV: S1, D1; CMP and arithmetic: S1, S2, D1; IMOV: S1, S2 (index), D1, D2 (index).
    static const TWordOperand kMove[] = {{0x40, 0x01, 0}, {0, 0x04, 0}};
    static const TWordOperand kCompare[] = {{0x40, 0x01, 0}, {0x20, 0x02, 0}, {0, 0x04, 0}};
    static const TWordOperand kIndexed[] = {{0, 0x01, 0}, {0, 0, 0x01}, {0, 0x04, 0}, {0, 0, 0x02}};
    const TWordOperand* operands = indexed ? kIndexed : (sources == 1 ? kMove : kCompare);
    // With an index form the count is 4 whatever sources says; otherwise it is the sources and one
    // destination, 2 for MOV and 3 for CMP.
    const int count = indexed ? 4 : sources + 1;
    // The repeat line is not part of this check because it exists only when an operand is
    // repeated; it is tested below when it is first needed.
    if (!HasLines(list, index, count))
        return -1;

    CMnemonic* instruction = LineAt(list, index);
    const int repeatLine = index + count + 1;
    bool repeated = false;
    for (int k = 0; k < count; ++k) {
        const TWordOperand& operand = operands[k];
        CMnemonic* line = LineAt(list, index + 1 + k);
        const std::string text = Prepared(list, index + 1 + k, symbols);
        if (operand.indexFlag != 0) {
            // An index that is not given ("*", or the empty line the decoder makes of an absent
            // one) is the step 0xFF 0xFF, so that an uploaded program encodes to the same code.
            const bool given = !text.empty() && TypeOf(text) != OperandType::NotAssigned;
            if (given)
                OrSubCode(instruction, operand.indexFlag);
            SetWordStep(line, given ? WordCode(text) : 0xFFFF);
            // An index line ends here and takes no part in the constant and repeat handling.
            continue;
        }
        if (operand.constantFlag != 0 && IsConstant(text))
            OrSubCode(instruction, operand.constantFlag);
        SetWordStep(line, WordCode(text));
        if (line->IsRepeat() && operand.repeatFlag != 0) {
            CMnemonic* repeat = LineAt(list, repeatLine);
            if (repeat == nullptr)
                return -1;
            // Several operands can be repeated at once, and each adds its own bit to the one
            // shared repeat step: S1 and D1 together give 0x05.
            OrSubCode(repeat, operand.repeatFlag);
            repeated = true;
        }
    }
    if (!repeated)
        return count;
    CMnemonic* repeat = LineAt(list, repeatLine);
    // Only the first byte is set, since the second holds the repeat bits gathered in the loop. The
    // repeat count therefore has eight bits.
    repeat->SetMachineCode(0, static_cast<uint8_t>(WordCode(Prepared(list, repeatLine, symbols)) & 0xFF));
    OrSubCode(instruction, 0x80);
    return count + 1;
}

int CNorvetEncoder::ProcessMOVTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    return ProcessWordFamily(list, index, symbols, 1, false);
}

int CNorvetEncoder::ProcessIMOVTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    return ProcessWordFamily(list, index, symbols, 2, true);
}

int CNorvetEncoder::ProcessCMPTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    return ProcessWordFamily(list, index, symbols, 2, false);
}

// ---- shifts, clock and analog reads ------------------------------------------------------------

int CNorvetEncoder::ProcessSFTLTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    if (!HasLines(list, index, 2))
        return -1;
    // The repeat bit of the word families is set every time, because a shift has a count step on
    // its second operand line.
    OrSubCode(LineAt(list, index), 0x80);
    SetWordStep(LineAt(list, index + 1), WordCode(Prepared(list, index + 1, symbols)));
    // The shift count has the shape of a repeat step, the count in the first byte and 0x01 in the
    // second: a count of 3 gives 0x03, 0x01.
    SetStep(LineAt(list, index + 2), static_cast<uint8_t>(WordCode(Prepared(list, index + 2, symbols)) & 0xFF), 0x01);
    return 2;
}

int CNorvetEncoder::ProcessCALRTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    if (!HasLines(list, index, 1))
        return -1;
    // The instruction step stays as the table gave it; a constant operand sets no flag here.
    SetWordStep(LineAt(list, index + 1), WordCode(Prepared(list, index + 1, symbols)));
    return 1;
}

// ---- display, digital switch, pulse, analog and high-speed counters ----------------------------

int CNorvetEncoder::ProcessDisplayFamily(CMnemonicList* list, int index, CSymbolTable* symbols, bool display)
{
    if (!HasLines(list, index, 3))
        return -1;
    CMnemonic* instruction = LineAt(list, index);
    // Data format: "BIN" or BCD, then the number of digits.
    const std::string& format = instruction->GetOperand();
    // The digits follow the three letters of the format, so "BCD4" gives 4, and a text without
    // them gives 0.
    const int32_t digits = DecimalValueAt(format, 3);
    KeepSubCodeBits(instruction, 0x0F);
    // The digit count goes into the high half of the byte, with 0x80 added for binary: "BCD4" adds
    // 0x40 and "BIN5" adds 0xD0.
    OrSubCode(instruction, static_cast<uint8_t>(((digits << 4) & 0xF0) | (format.compare(0, 3, "BIN") == 0 ? 0x80 : 0)));
    // The digital switch has the same order in its lines and in its code, so each line gets the
    // word code of its own operand.
    if (!display) {
        for (int k = 1; k <= 3; ++k)
            SetWordStep(LineAt(list, index + k), WordCode(Prepared(list, index + k, symbols)));
        return 3;
    }
    // The display's machine order is polarity, S1, Y, while its lines read S1, Y, polarity:
    // every line carries the step of its own position.
    const uint16_t source = WordCode(Prepared(list, index + 1, symbols));
    const uint16_t output = WordCode(Prepared(list, index + 2, symbols));
    const std::string& polarity = LineAt(list, index + 3)->GetOperand();
    // Only the characters at positions 0 and 4 matter: an H in the first place alone gives 2, in
    // the second alone 1, in both 3. A text shorter than five characters leaves the low bit clear.
    const uint8_t polarityBits = static_cast<uint8_t>((CharAt(polarity, 0) == 'H' ? 2 : 0) | (CharAt(polarity, 4) == 'H' ? 1 : 0));
    SetStep(LineAt(list, index + 1), 0x00, polarityBits);
    // From here the step of a line belongs to the operand of the line before it, so the machine
    // code of a display line must not be read as the code of its own text.
    SetWordStep(LineAt(list, index + 2), source);
    SetWordStep(LineAt(list, index + 3), output);
    return 3;
}

int CNorvetEncoder::ProcessDISPTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    return ProcessDisplayFamily(list, index, symbols, true);
}

int CNorvetEncoder::ProcessDGRDTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    return ProcessDisplayFamily(list, index, symbols, false);
}

int CNorvetEncoder::ProcessPULSTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    static const char* const kModes[] = {"MODE1", "MODE2", "MODE3", "MODE4"};
    if (!HasLines(list, index, 2))
        return -1;
    // The source is on the second operand line, after the mode, and its constant flag goes into
    // the instruction step.
    const std::string source = Prepared(list, index + 2, symbols);
    if (IsConstant(source))
        OrSubCode(LineAt(list, index), 0x40);
    const std::string& mode = LineAt(list, index + 1)->GetOperand();
    // A text that matches none of the modes keeps 0, the code of MODE1; "MODE3" gives 2.
    uint8_t modeCode = 0;
    for (uint8_t k = 0; k < 4; ++k)
        if (mode == kModes[k])
            modeCode = k;
    SetStep(LineAt(list, index + 1), 0x00, modeCode);
    SetWordStep(LineAt(list, index + 2), WordCode(source));
    return 2;
}

int CNorvetEncoder::ProcessAToDTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    if (!HasLines(list, index, 1))
        return -1;
    CMnemonic* instruction = LineAt(list, index);
    KeepSubCodeBits(instruction, 0x0F);
    // The instruction line's own operand is compared as written, and any text other than "12"
    // leaves the upper four bits clear.
    if (instruction->GetOperand() == "12")
        OrSubCode(instruction, 0x40);
    SetWordStep(LineAt(list, index + 1), WordCode(Prepared(list, index + 1, symbols)));
    return 1;
}

namespace {

uint8_t LevelBits(const std::string& level)
{
    // Both levels share the bit 0x20 and differ in 0x10. The comparison is exact, and any other
    // text leaves both bits clear.
    if (level == "HIGH")
        return 0x30;
    if (level == "LOW")
        return 0x20;
    return 0;
}

} // namespace

int CNorvetEncoder::ProcessHsc0TypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    if (!HasLines(list, index, 3))
        return -1;
    CMnemonic* instruction = LineAt(list, index);
    const std::string preset = Prepared(list, index + 1, symbols);
    // The upper four bits are cleared first, as they receive the level and the constant flag.
    KeepSubCodeBits(instruction, 0x0F);
    OrSubCode(instruction, LevelBits(instruction->GetOperand()));
    CMnemonic* high = LineAt(list, index + 1);
    CMnemonic* low = LineAt(list, index + 2);
    if (IsConstant(preset)) {
        OrSubCode(instruction, 0x40);
        // The value is made unsigned again so that the shift works on the plain bits. The preset
        // 70000, 0x00011170, fills the two lines with 0x0001 and 0x1170.
        const uint32_t value = static_cast<uint32_t>(DecimalValue(preset));
        SetWordStep(high, static_cast<uint16_t>(value >> 16));
        SetWordStep(low, static_cast<uint16_t>(value & 0xFFFF));
    } else if (!preset.empty() && TypeOf(preset) == OperandType::DataRegister) {
        // A register code needs only 16 bits, so it stands in the low step and the high step is
        // zero.
        SetStep(high, 0x00, 0x00);
        SetWordStep(low, WordCode(preset));
    } else {
        SetStep(high, 0x00, 0x00);
        SetStep(low, 0x00, 0x00);
    }
    SetWordStep(LineAt(list, index + 3), WordCode(Prepared(list, index + 3, symbols)));
    return 3;
}

int CNorvetEncoder::ProcessHsc1TypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    if (!HasLines(list, index, 1))
        return -1;
    CMnemonic* instruction = LineAt(list, index);
    KeepSubCodeBits(instruction, 0x0F);
    OrSubCode(instruction, LevelBits(instruction->GetOperand()));
    const std::string operand = Prepared(list, index + 1, symbols);
    const bool dataRegister = !operand.empty() && TypeOf(operand) == OperandType::DataRegister;
    // Only a data register is encoded here; a constant or any other operand gives a zero step.
    SetWordStep(LineAt(list, index + 1), dataRegister ? WordCode(operand) : 0);
    return 1;
}

// ---- transmit and receive ----------------------------------------------------------------------

int CNorvetEncoder::ProcessTXDTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    if (!HasLines(list, index, 3))
        return -1;
    CMnemonic* instruction = LineAt(list, index);
    const bool receive = instruction->GetMnemonic() == "RXD";
    // The low three bits are kept apart because the 'B' entries below build the byte anew from
    // them, with their own fields in the upper five.
    const uint8_t subCode = static_cast<uint8_t>(instruction->GetMachineCode(1) & 0x07);
    instruction->SetMachineCode(1, subCode);
    CMnemonic* totalLine = LineAt(list, index + 1);
    // The byte total decides how many data lines are read. With a total of 0 the loop does not run
    // and the answer is 3.
    const uint8_t total = static_cast<uint8_t>(DecimalValue(totalLine->GetOperand()));
    SetWordStep(LineAt(list, index + 2), WordCode(Prepared(list, index + 2, symbols)));
    SetWordStep(LineAt(list, index + 3), WordCode(Prepared(list, index + 3, symbols)));

    uint8_t counted = 0;
    uint8_t entries = 0;
    int j = index + 3;
    while (counted < total) {
        ++j;
        CMnemonic* line = LineAt(list, j);
        // Data lines that end before the byte total leave the message incomplete.
        if (line == nullptr)
            return -1;
        // The entries are read by fixed character positions from the line's own text, without the
        // replacement of tag names.
        const std::string& text = line->GetOperand();
        if (text.empty())
            continue;
        switch (text[0]) {
        case '"':
            // There is one character per line, at the position after the quote, so "A" is sent as
            // 0x10, 0x41. In a receive instruction the line right after the fixed operands has a
            // code of its own, 0x11, and later characters have 0x12.
            SetStep(line, receive ? (j == index + 4 ? 0x11 : 0x12) : 0x10, static_cast<uint8_t>(CharAt(text, 1)));
            counted = static_cast<uint8_t>(counted + 1);
            break;
        case 'D': {
            const char conversionChar = CharAt(text, 6);
            const uint8_t conversion = conversionChar == 'B' ? 1 : conversionChar == '-' ? 2 : 0;
            const int32_t digits = DecimalValueAt(text, 7, 1);
            const int32_t repeat = DecimalValueAt(text, 9, 2);
            const uint16_t word = static_cast<uint16_t>(plc_.GetAdvancedInstructionOperandChukanCode(text.substr(0, 5)));
            // This entry takes four bytes, so the size of the line is set before bytes 2 and 3 are
            // written.
            line->SetNumberOfBytes(4);
            // The upper half of the first byte stays 0, which sets a register entry apart from the
            // 1, 2 and 3 of the other kinds. D0010 with conversion B, 4 digits and a repeat of 2
            // gives 0x03, 0x2A, 0x02, 0x14 and counts as 8 bytes.
            line->SetMachineCode(0, static_cast<uint8_t>((word >> 8) & 0x0F));
            line->SetMachineCode(1, static_cast<uint8_t>(word & 0xFF));
            line->SetMachineCode(2, static_cast<uint8_t>(repeat));
            line->SetMachineCode(3, static_cast<uint8_t>((conversion << 4) | (digits & 0x0F)));
            counted = static_cast<uint8_t>(counted + digits * repeat);
            break;
        }
        case 'B': {
            const uint8_t calculation = CharAt(text, 4) == 'A' ? 1 : 0;
            const uint8_t conversion = CharAt(text, 5) == '-' ? 1 : 0;
            const int32_t digits = DecimalValueAt(text, 6, 1);
            const int32_t start = DecimalValueAt(text, 8, 2);
            SetStep(line, 0x20, static_cast<uint8_t>((conversion << 4) | (digits & 0x0F)));
            // The start position and the calculation bit have no room in the entry's own step and
            // go into the instruction step. With the low bits 0x01, start 2 and an 'A' the byte is
            // 0x29. A later entry of this kind replaces the fields instead of mixing with them.
            instruction->SetMachineCode(1, static_cast<uint8_t>(subCode | ((start & 0x0F) << 4) | (calculation << 3)));
            counted = static_cast<uint8_t>(counted + digits);
            break;
        }
        case 'S': {
            const int32_t skip = DecimalValueAt(text, 5, 2);
            SetStep(line, 0x30, static_cast<uint8_t>(skip));
            // Skipped bytes count toward the total although the entry carries no data.
            counted = static_cast<uint8_t>(counted + skip);
            break;
        }
        default:
            // Not a data entry: passed over without being counted.
            continue;
        }
        // Only lines encoded as data reach this point; empty and unknown lines have already gone
        // on to the next round.
        entries = static_cast<uint8_t>(entries + 1);
    }
    // The step of the total line is written last because the number of entries is known only after
    // the loop.
    SetStep(totalLine, total, entries);
    return j - index;
}

// ---- the Norvet-series class -------------------------------------------------------------------

void CNorvetSeriesPlc::CleanForMnemonicToMachineCodeConversion(CLadder*)
{
    // The encoders keep no state between rungs.
}

int CNorvetSeriesPlc::ConvertMnemonicToMachineCode(CMnemonicList* list, CSymbolTable* symbols, CLadder*)
{
    if (list == nullptr)
        return 0;
    CNorvetEncoder encoder(*this);
    const int failed = encoder.EncodeList(list, symbols);
    return failed < 0 ? 0 : -1 - failed;
}

int CNorvetSeriesPlc::GetAdvancedInstructionOperandChukanCode(const std::string& operand)
{
    return CNorvetEncoder::AdvancedOperandWordCode(operand);
}
