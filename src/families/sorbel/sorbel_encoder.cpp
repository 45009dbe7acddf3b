/*
 * Turns instruction-list lines into machine code, written into the lines themselves. The walk in
 * EncodeList hands each instruction line to ProcessOperand, which lays down the two template bytes
 * of its record and picks a handler by the record's id. The handler fills in the operand bytes and
 * answers how many further lines it used, and the walk steps over those. A failure at any depth is
 * thrown as TSorbelEncodeError and caught in EncodeList, which answers the index of the
 * instruction line; ConvertMnemonicToMachineCode turns that into its own result code.
 */
#include "families/sorbel/sorbel_encoder.h"

#include <stdexcept>

#include "elements/mnemonic.h"
#include "families/sorbel/sorbel.h"
#include "families/sorbel/sorbel_instruction_table.h"
#include "families/sorbel/sorbel_operand.h"
#include "ladder/symbol_table.h"

namespace {

// An instruction that cannot be encoded; the walk stops at its instruction line.
struct TSorbelEncodeError : std::runtime_error {
    TSorbelEncodeError() : std::runtime_error("instruction cannot be encoded") {}
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

void PutWord(CMnemonic& line, int at, uint32_t value)
{
    // The high byte goes first and bits above 16 are dropped: 300 (0x012C) is stored as 01 2C.
    line.SetMachineCode(at, static_cast<uint8_t>(value >> 8));
    line.SetMachineCode(at + 1, static_cast<uint8_t>(value));
}

// The whole text an integer (a sign, then digits), else the instruction cannot be encoded.
int32_t StrictReading(const std::string& text)
{
    // An empty text or a lone sign leaves no digit to read and fails at the test below.
    std::size_t i = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    if (i >= text.size())
        throw TSorbelEncodeError();
    for (std::size_t k = i; k < text.size(); ++k)
        if (!IsDigit(text[k]))
            throw TSorbelEncodeError();
    return SorbelDecimalReading(text);
}

// Handlers probe fixed columns of texts that may be shorter; the NUL answered past the end matches
// none of the letters they test for.
char CharAt(const std::string& text, std::size_t position) { return position < text.size() ? text[position] : '\0'; }

// A single digit; any other character reads 0.
unsigned Digit(char c) { return IsDigit(c) ? static_cast<unsigned>(c - '0') : 0u; }

std::string Part(const std::string& text, std::size_t from, std::size_t count)
{
    // substr throws std::out_of_range for a start past the end, and EncodeList does not catch that
    // type. The guard answers an empty text instead, which later reads as 0.
    return from < text.size() ? text.substr(from, count) : std::string();
}

// Byte 2 of an instruction with a repeated operand: the repeat count with bit 7 set.
uint8_t RepeatCount(const std::string& text)
{
    // A count of 3 gives 0x83. Bit 7 sets it apart from the plain 1 that the handlers write when
    // no operand is repeated.
    return static_cast<uint8_t>(0x80u | static_cast<uint32_t>(SorbelDecimalReading(text)));
}

// The digit count of a display format such as "BCD4" or "BIN5", plus 8 for binary.
unsigned DigitsAndFormat(const std::string& format)
{
    // Reading starts behind the three letters: "BCD4" gives 4 and "BIN5" gives 5 + 8 = 0x0D. A
    // text without digits there reads 0.
    const auto digits = static_cast<unsigned>(SorbelDecimalReading(format, 3));
    return format.compare(0, 3, "BIN") == 0 ? digits + 0x08 : digits;
}

// Callers multiply the result by 16, so it sits in the high nibble above the digit count: 'B' with
// 4 digits makes 0x14.
unsigned DataConversion(char letter) { return letter == 'B' ? 1u : letter == '-' ? 2u : 0u; }

// Values compared with the coilType of an instruction record. Some of them bound ranges that
// ProcessOperand tests with >= and <=, such as idLod to idOrn or idCmpFirst to idXorw, so the
// numbers must agree with the instruction table, and a new id inside a range goes to that range's
// handler.
enum : int {
    idOut = 1003, idOutn = 1004, idSet = 1007, idRst = 1008, idLod = 1038, idOrn = 1043,
    idTim = 1019, idCnt = 1023, idCdp = 1033, idCud = 1034, idCcEq = 1026, idCcGe = 1027,
    idDcEq = 1092, idTcGe = 1095, idSfr = 1024, idSfrn = 1025,
    idMov = 1052, idMovn = 1053, idImov = 1054, idImovn = 1055, idBmov = 1096, idNset = 1097, idNrs = 1098,
    idIbmv = 1099, idIbmvn = 1100, idXchg = 1101, idIcmp = 1102, idInc = 1103, idDec = 1104, idRoot = 1105,
    idSum = 1106, idNeg = 1107, idRotlc = 1108, idRotrc = 1109, idBcdls = 1110, idHtob = 1111, idBtoh = 1112,
    idHtoa = 1113, idAtoh = 1114, idBtoa = 1115, idAtob = 1116, idDtdv = 1117, idDtcb = 1118, idWkcmp = 1119,
    idWktbl = 1120, idCdisp = 1121, idLjmp = 1129, idLcal = 1130, idDjnz = 1131, idLabel = 1132,
    idXyfs = 1134, idCvxty = 1135, idCvytx = 1136, idAvrg = 1137, idPid = 1260,
    idDisp = 1078, idDgrd = 1079, idTxd = 1090, idRxd = 1091,
    idCmpFirst = 1056, idXorw = 1068, idSftl = 1069, idRotr = 1072, idTml = 1022,
};

} // namespace

uint8_t SorbelOperandTypeCode(const CSorbelOperand& operand)
{
    // The number becomes the type byte of an operand. 14 marks a constant held in one word; for a
    // constant of two words ProcessAllocationNumber writes 0x0F itself, so that value does not
    // appear here.
    switch (operand.GetOperandType()) {
    case OperandType::Input: return 0;
    case OperandType::Output: return 1;
    case OperandType::InternalRelay: return 2;
    case OperandType::ShiftRegister: return 3;
    case OperandType::LinkBit: return 5;
    case OperandType::Timer: return 8;
    case OperandType::Counter: return 9;
    case OperandType::DataRegister: return 10;
    case OperandType::LinkWord: return 11;
    case OperandType::Constant: return 14;
    default: return 255;
    }
}

int32_t SorbelDecimalReading(const std::string& text, std::size_t from)
{
    // Skips blanks, takes one optional sign and reads digits up to the first other character, so
    // it does not fail: " -12W" gives -12, and a text without digits, or a start past its end,
    // gives 0. Callers that must reject such text go through StrictReading.
    std::size_t i = from;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // The sum is unsigned so that too many digits wrap modulo 2^32 instead of overflowing a signed
    // integer, which would be undefined. The negation below is unsigned for the same reason.
    uint32_t value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i)
        value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    return static_cast<int32_t>(negative ? 0u - value : value);
}

int32_t SorbelLetterStrippedReading(const std::string& text)
{
    // One leading letter at most is dropped: "T12" and "12" both give 12.
    return SorbelDecimalReading(text, !text.empty() && IsLetter(text[0]) ? 1 : 0);
}

CMnemonic& CSorbelEncoder::Line(CMnemonicList* list, int index, int offset) const
{
    // A null from At means that an instruction needs more lines than the list has. Throwing here
    // spares the handlers a check of their own for each operand line.
    CMnemonic* line = list->At(static_cast<std::size_t>(index + offset));
    if (!line)
        throw TSorbelEncodeError();
    return *line;
}

std::string CSorbelEncoder::Prepared(const CMnemonic& line, CSymbolTable* symbols) const
{
    // Operands that stand for storage or numbers are resolved through the PLC and the symbol table
    // before they are parsed. Fixed words and layouts, such as "OFF", a display format or a
    // transmit item, are read directly with GetOperand instead.
    return plc_.GetAllocationNumber(line.GetOperand(), symbols);
}

int CSorbelEncoder::EncodeList(CMnemonicList* list, CSymbolTable* symbols)
{
    // The answer is -1 when the whole list was encoded, and also for a null list; any other value
    // is the index of the instruction line that failed.
    if (!list)
        return -1;
    int i = 0;
    while (i < list->GetItemsInContainer()) {
        try {
            // The result counts the lines used after the instruction line: a timer at index 4 uses
            // one more, so the walk goes on at 6. When the call throws, i is not changed and still
            // points at the instruction line, even if an operand line caused the failure. Lines
            // encoded before that keep their code.
            i += ProcessOperand(list, i, symbols) + 1;
        } catch (const TSorbelEncodeError&) {
            return i;
        }
    }
    return -1;
}

void CSorbelEncoder::ProcessAllocationNumber(CMnemonicList* list, int index, int offset, CSymbolTable* symbols)
{
    // Bits 4 and 5 of the instruction's second byte hold the data type. They come from the
    // template, so ProcessOperand must have written it before any operand is handled, and a
    // handler that changes byte 1 must leave these bits alone.
    const unsigned dataType = Line(list, index).GetMachineCode(1) & 0x30u;
    CMnemonic& line = Line(list, index, offset);
    const std::string text = Prepared(line, symbols);
    const CSorbelOperand operand(text);
    line.SetNumberOfBytes(4);
    line.SetMachineCode(0, 0);
    line.SetMachineCode(1, SorbelOperandTypeCode(operand));
    if (operand.GetOperandType() == OperandType::Constant && (dataType == 0x20 || dataType == 0x30)) {
        // With data types 0x20 and 0x30 a constant takes two words, the high one first, whatever
        // its size: 100000 (0x186A0) becomes 00 0F 00 01 86 A0. Registers and other storage keep
        // the four-byte form below, also with these types.
        const auto value = static_cast<uint32_t>(SorbelDecimalReading(operand.GetText()));
        line.SetNumberOfBytes(6);
        line.SetMachineCode(1, 0x0F);
        PutWord(line, 2, value >> 16);
        PutWord(line, 4, value & 0xFFFFu);
        return;
    }
    // The four-byte form is a zero, the type byte and the low 16 bits of the linear number: a data
    // register with linear number 300 gives 00 0A 01 2C.
    PutWord(line, 2, static_cast<uint32_t>(operand.GetLinearNumber()) & 0xFFFFu);
}

int CSorbelEncoder::ProcessOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    CMnemonic& line = Line(list, index);
    // The record supplies both the template bytes and the id that selects the handler, so a line
    // without a record cannot be encoded. The result is the handler's count of further lines used,
    // 0 when everything stands on the instruction line.
    const SorbelInstruction* record = CSorbel::GetInstruction(list, index);
    if (!record)
        throw TSorbelEncodeError();
    // Converting a list again gives the same code: nothing of an earlier conversion stays.
    for (int b = 2; b < CMnemonic::kMaxMachineCodeBytes; ++b)
        line.SetMachineCode(b, 0);
    // Two bytes is the starting length; handlers that add a second word raise it to 4. The
    // template has to be restored on each run because some handlers add to it, for example 1 to
    // byte 0 for a register preset, and a second conversion would otherwise add again.
    line.SetNumberOfBytes(2);
    line.SetMachineCode(0, record->code[0]);
    line.SetMachineCode(1, record->code[1]);

    const int id = record->coilType;
    // Ids that form runs are tested as ranges, here and after the switch; the scattered ones are
    // cases of the switch.
    if ((id >= idLod && id <= idOrn) || id == idOut || id == idOutn || id == idSet || id == idRst)
        return ProcessLODTypeInstructionOperand(list, index, symbols);
    if ((id >= idTim && id <= idTml) || id == idCnt || id == idCcEq || id == idCcGe || id == idCdp || id == idCud ||
        (id >= idDcEq && id <= idTcGe))
        return ProcessTIMTypeInstructionOperand(list, index, symbols);
    switch (id) {
    case idSfr: case idSfrn: return ProcessSFRTypeInstructionOperand(list, index, symbols);
    case idMov: case idMovn: return ProcessMOVTypeInstructionOperand(list, index, symbols);
    case idImov: case idImovn: return ProcessIMOVTypeInstructionOperand(list, index, symbols);
    case idWkcmp: return ProcessWKCMPTypeInstructionOperand(list, index, symbols);
    case idIbmv: case idIbmvn: case idIcmp: return ProcessIBMVTypeInstructionOperand(list, index, symbols);
    case idSum: return ProcessSUMTypeInstructionOperand(list, index, symbols);
    case idInc: case idDec: case idNeg: case idLjmp: case idLcal:
        return ProcessIncrementTypeInstructionOperand(list, index, symbols);
    case idRotlc: case idRotrc: case idBcdls: return ProcessSFTLTypeInstructionOperand(list, index, symbols);
    case idXchg: case idRoot: case idHtob: case idBtoh: case idDtdv: case idDtcb: case idDjnz:
        return ProcessHexToBCDTypeInstructionOperand(list, index, symbols);
    case idNrs: return ProcessNRSTypeInstructionOperand(list, index, symbols);
    case idBmov: case idHtoa: case idAtoh: case idBtoa: case idAtob: case idCvxty: case idCvytx:
        return ProcessHexToASCIITypeInstructionOperand(list, index, symbols);
    case idDisp: return ProcessDISPTypeInstructionOperand(list, index, symbols);
    case idDgrd: return ProcessDGRDTypeInstructionOperand(list, index, symbols);
    case idAvrg: case idPid: return ProcessAVRGTypeInstructionOperand(list, index, symbols);
    case idLabel: return ProcessLabelTypeInstructionOperand(list, index, symbols);
    case idTxd: case idRxd: return ProcessTXDTypeInstructionOperand(list, index, symbols);
    case idCdisp: return ProcessCDISPTypeInstructionOperand(list, index, symbols);
    case idWktbl: return ProcessWKTBLTypeInstructionOperand(list, index, symbols);
    case idXyfs: return ProcessXYFSTypeInstructionOperand(list, index, symbols);
    case idNset: return ProcessNSETTypeInstructionOperand(list, index, symbols);
    default: break;
    }
    if (id >= idCmpFirst && id <= idXorw)
        return ProcessCMPTypeInstructionOperand(list, index, symbols);
    if (id >= idSftl && id <= idRotr)
        return ProcessSFTLTypeInstructionOperand(list, index, symbols);
    return 0;   // one word: the template alone
}

int CSorbelEncoder::ProcessLODTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    // The operand stands on the instruction line itself, so no further line is used. Its type code
    // replaces the template's second byte: an output with linear number 5 leaves the opcode
    // followed by 01 00 05.
    CMnemonic& line = Line(list, index);
    const CSorbelOperand operand(Prepared(line, symbols));
    line.SetNumberOfBytes(4);
    line.SetMachineCode(1, SorbelOperandTypeCode(operand));
    PutWord(line, 2, static_cast<uint32_t>(operand.GetLinearNumber()) & 0xFFFFu);
    return 0;
}

int CSorbelEncoder::ProcessTIMTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    CMnemonic& line = Line(list, index);
    CMnemonic& preset = Line(list, index, 1);
    const std::string presetText = Prepared(preset, symbols);
    line.SetNumberOfBytes(4);
    // The preset is written as a bare word without a type byte, so the opcode has to tell a
    // register from a constant: it goes up by 1 for a data register. With T5 and preset D20 the
    // instruction line ends in 00 05 and the preset line is 00 14.
    if (CSorbelOperand(presetText).GetOperandType() == OperandType::DataRegister)
        line.SetMachineCode(0, static_cast<uint8_t>(line.GetMachineCode(0) + 1));
    PutWord(line, 2, static_cast<uint32_t>(SorbelLetterStrippedReading(Prepared(line, symbols))));
    preset.SetNumberOfBytes(2);
    PutWord(preset, 0, static_cast<uint32_t>(SorbelLetterStrippedReading(presetText)));
    return 1;
}

int CSorbelEncoder::ProcessSFRTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    CMnemonic& line = Line(list, index);
    CMnemonic& bits = Line(list, index, 1);
    std::string first = Prepared(line, symbols);
    // One leading letter is taken off before the strict reading. Unlike most handlers, this one
    // rejects text that is not a whole number instead of reading it as 0, for the start as well as
    // for the bit count.
    if (!first.empty() && IsLetter(first[0]))
        first.erase(0, 1);
    const int32_t start = StrictReading(first);
    const int32_t count = StrictReading(Prepared(bits, symbols));
    line.SetNumberOfBytes(4);
    PutWord(line, 2, static_cast<uint32_t>(start));
    bits.SetNumberOfBytes(2);
    PutWord(bits, 0, static_cast<uint32_t>(count));
    return 1;
}

int CSorbelEncoder::ProcessRepeated(CMnemonicList* list, int index, CSymbolTable* symbols, const uint8_t* bits,
                                    int operands)
{
    // Shared by the move and compare groups. Each operand gets its own code, and bits[k - 1] is
    // the flag set in byte 3 when operand k is marked as repeated, so the array needs at least as
    // many entries as there are operands. The flags are ORed in, which relies on ProcessOperand
    // having cleared byte 3.
    CMnemonic& line = Line(list, index);
    line.SetNumberOfBytes(4);
    bool repeated = false;
    for (int k = 1; k <= operands; ++k) {
        ProcessAllocationNumber(list, index, k, symbols);
        if (Line(list, index, k).IsRepeat()) {
            line.SetMachineCode(3, static_cast<uint8_t>(line.GetMachineCode(3) | bits[k - 1]));
            repeated = true;
        }
    }
    // Byte 2 is 1 for an instruction without repeats; the count line is then not expected and not
    // looked for.
    line.SetMachineCode(2, 1);
    if (!repeated)
        return operands;
    // One count serves all repeated operands and stands on the line after them. It makes no bytes
    // of its own but is counted as used. A move with only its second operand repeated 5 times gets
    // 0x85 in byte 2 and 0x04 in byte 3, and uses 3 lines.
    CMnemonic& count = Line(list, index, operands + 1);
    count.SetNumberOfBytes(0);
    line.SetMachineCode(2, RepeatCount(Prepared(count, symbols)));
    return operands + 1;
}

int CSorbelEncoder::ProcessMOVTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    // The two operands take the flags that the compare group gives to its first and third, so 0x02
    // stays unused here.
    static const uint8_t kBits[] = {0x01, 0x04};
    return ProcessRepeated(list, index, symbols, kBits, 2);
}

int CSorbelEncoder::ProcessCMPTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    static const uint8_t kBits[] = {0x01, 0x02, 0x04};
    return ProcessRepeated(list, index, symbols, kBits, 3);
}

int CSorbelEncoder::ProcessIMOVTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    // Operands and offsets alternate on fixed lines: operand, offset, operand, offset, then a
    // repeat count if one is needed. An unassigned offset still takes its line, so the result is 4
    // or 5 and does not depend on which offsets are given.
    CMnemonic& line = Line(list, index);
    line.SetNumberOfBytes(4);
    bool repeated = false;
    auto source = [&](int offset, uint8_t repeatBit) {
        ProcessAllocationNumber(list, index, offset, symbols);
        if (Line(list, index, offset).IsRepeat()) {
            line.SetMachineCode(3, static_cast<uint8_t>(line.GetMachineCode(3) | repeatBit));
            repeated = true;
        }
    };
    // An offset left unassigned ("*", or an empty field) is not written.
    auto offsetOperand = [&](int offset, uint8_t givenBit) {
        CMnemonic& offsetLine = Line(list, index, offset);
        // The length is set to zero first so that an unassigned offset leaves no bytes from an
        // earlier conversion; ProcessAllocationNumber sets it again for one that is given.
        offsetLine.SetNumberOfBytes(0);
        const std::string text = Prepared(offsetLine, symbols);
        if (text.empty() || text[0] == '*')
            return;
        ProcessAllocationNumber(list, index, offset, symbols);
        line.SetMachineCode(3, static_cast<uint8_t>(line.GetMachineCode(3) | givenBit));
    };
    source(1, 0x01);
    offsetOperand(2, 0x08);
    source(3, 0x04);
    offsetOperand(4, 0x10);
    line.SetMachineCode(2, 1);
    if (!repeated)
        return 4;
    CMnemonic& count = Line(list, index, 5);
    count.SetNumberOfBytes(0);
    line.SetMachineCode(2, RepeatCount(Prepared(count, symbols)));
    return 5;
}

int CSorbelEncoder::ProcessIBMVTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    // The instruction line keeps its two template bytes; the four operands follow on their own
    // lines.
    for (int k = 1; k <= 4; ++k)
        ProcessAllocationNumber(list, index, k, symbols);
    return 4;
}

int CSorbelEncoder::ProcessWKCMPTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    const int consumed = ProcessIBMVTypeInstructionOperand(list, index, symbols);
    CMnemonic& line = Line(list, index);
    // The operand on the instruction line is a mode word rather than an address: "OFF" raises the
    // template's second byte by 1, and any other text leaves it as it is.
    if (line.GetOperand() == "OFF")
        line.SetMachineCode(1, static_cast<uint8_t>(line.GetMachineCode(1) + 1));
    return consumed;
}

int CSorbelEncoder::ProcessSUMTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    CMnemonic& line = Line(list, index);
    line.SetNumberOfBytes(4);
    // The first three characters choose the mode: a text that begins with "XOR" writes 1, anything
    // else 0.
    line.SetMachineCode(3, line.GetOperand().compare(0, 3, "XOR") == 0 ? 1 : 0);
    for (int k = 1; k <= 3; ++k)
        ProcessAllocationNumber(list, index, k, symbols);
    return 3;
}

int CSorbelEncoder::ProcessIncrementTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    // The jump and call instructions come here too: their target is encoded like any other single
    // operand.
    ProcessAllocationNumber(list, index, 1, symbols);
    return 1;
}

int CSorbelEncoder::ProcessSFTLTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    CMnemonic& line = Line(list, index);
    CMnemonic& bits = Line(list, index, 2);
    line.SetNumberOfBytes(4);
    // The number on the second line is folded into byte 3 of the instruction. That line therefore
    // gets a length of zero, yet it counts in the result; otherwise the walk would take it for an
    // instruction.
    line.SetMachineCode(3, static_cast<uint8_t>(SorbelDecimalReading(Prepared(bits, symbols))));
    ProcessAllocationNumber(list, index, 1, symbols);
    bits.SetNumberOfBytes(0);
    return 2;
}

int CSorbelEncoder::ProcessHexToBCDTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    ProcessAllocationNumber(list, index, 1, symbols);
    ProcessAllocationNumber(list, index, 2, symbols);
    return 2;
}

int CSorbelEncoder::ProcessNRSTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    // The count of words is a word whatever the data type.
    CMnemonic& count = Line(list, index, 1);
    // The bytes are built here because ProcessAllocationNumber would widen a constant to six bytes
    // for the two-word data types. A constant with linear number 16 gives 00 0E 00 10; the two
    // operands after it do follow the data type.
    const CSorbelOperand operand(Prepared(count, symbols));
    count.SetNumberOfBytes(4);
    count.SetMachineCode(0, 0);
    count.SetMachineCode(1, SorbelOperandTypeCode(operand));
    PutWord(count, 2, static_cast<uint32_t>(operand.GetLinearNumber()) & 0xFFFFu);
    ProcessAllocationNumber(list, index, 2, symbols);
    ProcessAllocationNumber(list, index, 3, symbols);
    return 3;
}

int CSorbelEncoder::ProcessHexToASCIITypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    for (int k = 1; k <= 3; ++k)
        ProcessAllocationNumber(list, index, k, symbols);
    return 3;
}

int CSorbelEncoder::ProcessDISPTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    CMnemonic& line = Line(list, index);
    CMnemonic& levels = Line(list, index, 3);
    // The control byte packs the digit count, 8 for binary, 0x20 for an 'H' in column 0 of the
    // level text and 0x10 for one in column 4. "BIN5" with only the first level high gives 0x0D +
    // 0x20 = 0x2D.
    unsigned control = DigitsAndFormat(line.GetOperand());
    const std::string& level = levels.GetOperand();
    if (CharAt(level, 0) == 'H')
        control += 0x20;
    if (CharAt(level, 4) == 'H')
        control += 0x10;
    line.SetNumberOfBytes(4);
    line.SetMachineCode(3, static_cast<uint8_t>(control));
    ProcessAllocationNumber(list, index, 1, symbols);
    ProcessAllocationNumber(list, index, 2, symbols);
    levels.SetNumberOfBytes(0);
    return 3;
}

int CSorbelEncoder::ProcessDGRDTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    CMnemonic& line = Line(list, index);
    line.SetNumberOfBytes(4);
    // Same digit and format value as in the display instruction, but without level bits: "BIN5"
    // gives 0x0D.
    line.SetMachineCode(3, static_cast<uint8_t>(DigitsAndFormat(line.GetOperand())));
    for (int k = 1; k <= 3; ++k)
        ProcessAllocationNumber(list, index, k, symbols);
    return 3;
}

int CSorbelEncoder::ProcessAVRGTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    for (int k = 1; k <= 5; ++k)
        ProcessAllocationNumber(list, index, k, symbols);
    return 5;
}

int CSorbelEncoder::ProcessLabelTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    CMnemonic& line = Line(list, index);
    const std::string text = Prepared(line, symbols);
    line.SetNumberOfBytes(4);
    // The label number stands on the instruction line and goes into the low byte of the second
    // word: 12 gives 00 0C.
    if (CSorbelOperand(text).GetOperandType() == OperandType::Constant) {
        line.SetMachineCode(2, 0);
        line.SetMachineCode(3, static_cast<uint8_t>(SorbelDecimalReading(text)));
    }
    return 0;
}

int CSorbelEncoder::ProcessTXDTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    CMnemonic& line = Line(list, index);
    // ProcessOperand has already looked up this index and throws when there is no record, so the
    // pointer is used without a test.
    const bool receive = CSorbel::GetInstruction(list, index)->coilType == idRxd;
    line.SetNumberOfBytes(4);
    if (line.GetOperand() == "2")
        line.SetMachineCode(1, static_cast<uint8_t>(line.GetMachineCode(1) + 2));
    CMnemonic& header = Line(list, index, 1);
    // The declared length controls the item loop: items are read until their sizes add up to it.
    // With 0 no item is read and the handler uses 3 lines. If the list ends before the sum is
    // reached, Line throws and the instruction fails.
    const auto declared = static_cast<uint8_t>(SorbelDecimalReading(Prepared(header, symbols)));
    header.SetMachineCode(0, declared);
    ProcessAllocationNumber(list, index, 2, symbols);
    ProcessAllocationNumber(list, index, 3, symbols);

    uint8_t total = 0;
    uint8_t count = 0;
    int k = 3;
    while (total < declared) {
        ++k;
        CMnemonic& item = Line(list, index, k);
        const std::string& text = item.GetOperand();
        item.SetNumberOfBytes(0);   // lines that are no item make no code
        switch (CharAt(text, 0)) {
        case '"':
            item.SetNumberOfBytes(2);
            item.SetMachineCode(0, receive && k == 4 ? 0x11 : 0x10);
            item.SetMachineCode(1, static_cast<uint8_t>(CharAt(text, 1)));
            total = static_cast<uint8_t>(total + 1);
            break;
        case 'D': {
            // Columns are fixed: register in 0 to 4, conversion in 6, digits in 7, register count
            // in 9 and 10. "D0010 B4 02" gives 82 14 00 0A and adds 4 * 2 = 8 to the total.
            const unsigned digits = Digit(CharAt(text, 7));
            const auto registers = static_cast<unsigned>(SorbelDecimalReading(Part(text, 9, 2)));
            const auto number = static_cast<uint32_t>(SorbelLetterStrippedReading(Part(text, 0, 5)));
            item.SetNumberOfBytes(4);
            item.SetMachineCode(0, static_cast<uint8_t>(0x80u | registers));
            item.SetMachineCode(1, static_cast<uint8_t>(DataConversion(CharAt(text, 6)) * 16u + (digits & 0x0Fu)));
            PutWord(item, 2, number);
            total = static_cast<uint8_t>(total + digits * registers);
            break;
        }
        case 'B': {
            const unsigned calculation = CharAt(text, 4) == 'A' ? 1u : 0u;
            const unsigned conversion = CharAt(text, 5) == '-' ? 1u : 0u;
            const unsigned digits = Digit(CharAt(text, 6));
            const auto start = static_cast<unsigned>(SorbelDecimalReading(Part(text, 8, 2)));
            item.SetNumberOfBytes(2);
            item.SetMachineCode(0, 0x20);
            item.SetMachineCode(1, static_cast<uint8_t>(conversion * 16u + (digits & 0x0Fu)));
            // Part of this item is stored on the instruction line: the start goes into bits 1 to 4
            // of byte 3 and the calculation into bit 0. "BCC A-2 03" writes 3 * 2 + 1 = 0x07
            // there, makes 20 12 on its own line and adds 2 to the total.
            line.SetMachineCode(3, static_cast<uint8_t>(((start * 2u) & 0x1Eu) | calculation));
            total = static_cast<uint8_t>(total + digits);
            break;
        }
        case 'S': {
            // "SKIP 04" has its number in columns 5 and 6; it gives 30 04 and adds 4 to the total.
            const auto skipped = static_cast<unsigned>(SorbelDecimalReading(Part(text, 5, 2)));
            item.SetNumberOfBytes(2);
            item.SetMachineCode(0, 0x30);
            item.SetMachineCode(1, static_cast<uint8_t>(skipped));
            total = static_cast<uint8_t>(total + skipped);
            break;
        }
        default:
            // Goes back to the loop test without counting the line as an item. k has already moved
            // on, so the line is still part of the number of lines used.
            continue;
        }
        ++count;
    }
    header.SetMachineCode(1, count);
    return k;
}

int CSorbelEncoder::ProcessCDISPTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    CMnemonic& header = Line(list, index, 1);
    CMnemonic& levels = Line(list, index, 3);
    const auto declared = static_cast<uint8_t>(SorbelDecimalReading(header.GetOperand()));
    // The declared digit count shares its byte with the level flags: 16 digits with both levels
    // high give 0x10 + 0x40 + 0x20 = 0x70. The item loop below compares with the count before the
    // flags are added.
    unsigned control = declared;
    if (CharAt(levels.GetOperand(), 0) == 'H')
        control |= 0x40;
    if (CharAt(levels.GetOperand(), 4) == 'H')
        control |= 0x20;
    header.SetNumberOfBytes(2);
    header.SetMachineCode(0, static_cast<uint8_t>(control));
    ProcessAllocationNumber(list, index, 2, symbols);
    levels.SetNumberOfBytes(0);

    uint8_t total = 0;
    uint8_t count = 0;
    int k = 3;
    while (total < declared) {
        ++k;
        CMnemonic& item = Line(list, index, k);
        const std::string& text = item.GetOperand();
        item.SetNumberOfBytes(0);
        const char first = CharAt(text, 0);
        if (first == '"') {
            item.SetNumberOfBytes(4);
            item.SetMachineCode(0, 0);
            // A literal character is written like a one-word constant operand, with 0x0E as its
            // type: 'A' gives 00 0E 00 41.
            item.SetMachineCode(1, 0x0E);
            item.SetMachineCode(2, 0);
            item.SetMachineCode(3, static_cast<uint8_t>(CharAt(text, 1)));
            total = static_cast<uint8_t>(total + 1);
        } else if (first == 'D' || first == 'T' || first == 'C') {
            const std::size_t blank = text.find(' ');
            const CSorbelOperand operand(text.substr(0, blank));
            // npos + 1 wraps to 0, so without this test a text with no blank would be taken as its
            // own format. For "D10 B4 02" the format is "B4 02": bytes 4 and 5 become 02 14 and
            // the total grows by 4 * 2 = 8.
            const std::string format = blank == std::string::npos ? std::string() : text.substr(blank + 1);
            const unsigned digits = Digit(CharAt(format, 1));
            const auto registers = static_cast<unsigned>(SorbelDecimalReading(Part(format, 3, 2)));
            item.SetNumberOfBytes(6);
            item.SetMachineCode(0, 0);
            item.SetMachineCode(1, SorbelOperandTypeCode(operand));
            PutWord(item, 2, static_cast<uint32_t>(operand.GetLinearNumber()) & 0xFFFFu);
            item.SetMachineCode(4, static_cast<uint8_t>(registers));
            item.SetMachineCode(5, static_cast<uint8_t>(DataConversion(CharAt(format, 0)) * 16u + (digits & 0x0Fu)));
            total = static_cast<uint8_t>(total + digits * registers);
        } else {
            continue;
        }
        ++count;
    }
    header.SetMachineCode(1, count);
    return k;
}

int CSorbelEncoder::ProcessWKTBLTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    CMnemonic& line = Line(list, index);
    line.SetNumberOfBytes(4);
    int c = 1;
    // The operand lines are those with an empty mnemonic, up to the next instruction or the end of
    // the list. At is called directly because reaching the end is normal here, whereas Line would
    // throw. Three operand lines give 3 in byte 3 and a result of 3.
    for (CMnemonic* next = list->At(static_cast<std::size_t>(index + c)); next && next->GetMnemonic().empty();
         next = list->At(static_cast<std::size_t>(index + c))) {
        ProcessAllocationNumber(list, index, c, symbols);
        ++c;
    }
    const int n = c - 1;
    line.SetMachineCode(3, static_cast<uint8_t>(n));
    return n;
}

int CSorbelEncoder::ProcessXYFSTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    const int n = ProcessWKTBLTypeInstructionOperand(list, index, symbols);
    // Replaces the line count in byte 3 with the number of pairs that follow the first operand: 7
    // lines give (7 - 1) / 2 = 3. With one line or none it is 0.
    Line(list, index).SetMachineCode(3, static_cast<uint8_t>(n > 1 ? (n - 1) / 2 : 0));
    return n;
}

int CSorbelEncoder::ProcessNSETTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    const int n = ProcessWKTBLTypeInstructionOperand(list, index, symbols);
    CMnemonic& line = Line(list, index);
    if (n < 1) {
        // No operand line: nothing after the instruction line is touched.
        line.SetMachineCode(3, 0);
        return 0;
    }
    // The last operand is the destination, so it is left out of the count of values.
    line.SetMachineCode(3, static_cast<uint8_t>(n - 1));
    // The destination's code goes first, then the values in their order.
    CMnemonic& last = Line(list, index, n);
    // The last line is the first to be overwritten by the shift, so its bytes are set aside here.
    // Only code bytes and lengths move; the operand texts stay where they are, and a line then
    // carries the code of a neighbour.
    uint8_t kept[CMnemonic::kMaxMachineCodeBytes];
    for (int b = 0; b < CMnemonic::kMaxMachineCodeBytes; ++b)
        kept[b] = last.GetMachineCode(b);
    const uint8_t keptCount = last.GetNumberOfBytes();
    // Runs from the last line down so that each code is copied before it is overwritten. Codes in
    // the order V1 V2 D become D V1 V2. Lengths move along because a two-word constant has 6 bytes
    // and a register 4. With a single operand the loop does nothing.
    for (int k = n; k >= 2; --k) {
        CMnemonic& to = Line(list, index, k);
        const CMnemonic& from = Line(list, index, k - 1);
        for (int b = 0; b < CMnemonic::kMaxMachineCodeBytes; ++b)
            to.SetMachineCode(b, from.GetMachineCode(b));
        to.SetNumberOfBytes(from.GetNumberOfBytes());
    }
    CMnemonic& first = Line(list, index, 1);
    for (int b = 0; b < CMnemonic::kMaxMachineCodeBytes; ++b)
        first.SetMachineCode(b, kept[b]);
    first.SetNumberOfBytes(keptCount);
    return n;
}

// ---- the Dravon class ----------------------------------------------------------------------------

void CSorbel::CleanForMnemonicToMachineCodeConversion(CLadder*)
{
    // The encoders keep no state between rungs.
}

int CSorbel::ConvertMnemonicToMachineCode(CMnemonicList* list, CSymbolTable* symbols, CLadder*)
{
    if (!list)
        return 0;
    CSorbelEncoder encoder(*this);
    const int failed = encoder.EncodeList(list, symbols);
    // Shifted by one so that a failure at index 0 differs from success: index 0 gives -1 and index
    // 3 gives -4. A caller gets the index back as -1 minus the result.
    return failed < 0 ? 0 : -1 - failed;
}
