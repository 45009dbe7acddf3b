/*
 * Turns a mnemonic list into Lumivex machine code, written into the list's own lines. EncodeList
 * walks the list from head line to head line; ProcessOperand copies the instruction's template
 * bytes into the head line and picks a handler, which patches operands in and answers how many
 * following lines it used, or -1. Operand texts pass through Prepared, which resolves symbols.
 * Timer and counter presets go to the ladder's tables instead of the code, and SOT instructions
 * draw numbers from the PLC object, so Clean has to reset both before a fresh conversion.
 */
#include "families/tesrin/tesrin_encoder.h"

#include "elements/mnemonic.h"
#include "families/tesrin/tesrin.h"
#include "families/tesrin/tesrin_instruction_table.h"
#include "families/tesrin/tesrin_models.h"
#include "families/tesrin/tesrin_operand.h"
#include "ladder/ladder.h"
#include "ladder/symbol_table.h"

#include <algorithm>
#include <cctype>

namespace {

// Byte addresses of the bit areas per address group.
struct TBitAreaBase {
    // These are byte addresses; TesrinBitAddress multiplies them by 8 and adds the bit number. All
    // lie below 0x2000, so the resulting bit address fits in 16 bits.
    uint16_t inputs, outputs, relays, specialRelays, shiftRegisters, timers, counters;
};
// The row is the result of TesrinAddressGroup, so the order here must follow the group numbers 0,
// 1 and 2.
const TBitAreaBase kBitAreaBases[3] = {
    {0x12AC, 0x12AE, 0x12B0, 0x12D0, 0x12E0, 0x12E8, 0x1348},
    {0x1D1E, 0x1D32, 0x1D46, 0x1DC6, 0x1DD6, 0x1DE6, 0x1F12},
    {0x1CFE, 0x1D1E, 0x1D3E, 0x1DBE, 0x1DDE, 0x1DEE, 0x1F1A},
};

// Runtime routines of the coil and control instructions, per operand block: the Lumivex-10's,
// then every other model's; 0 where the Lumivex-10 has no such block.
const uint16_t kOutputRoutines[30][2] = {
    {0x116C, 0x1B1E}, {0x117C, 0x1B2E}, {0, 0x1B3E},      {0, 0x1B4E},      {0, 0x1B5E},      {0x118C, 0x1B6E},
    {0x119C, 0x1B7E}, {0x11AC, 0x1B8E}, {0, 0x1B9E},      {0, 0x1BAE},      {0, 0x1BBE},      {0x11BC, 0x1BCE},
    {0x11CC, 0x1BDE}, {0x11DC, 0x1BEE}, {0, 0x1BFE},      {0, 0x1C0E},      {0, 0x1C1E},      {0x11EC, 0x1C2E},
    {0x11FC, 0x1C3E}, {0x120C, 0x1C4E}, {0x121C, 0x1C5E}, {0, 0x1C6E},      {0, 0x1C7E},      {0, 0x1C8E},
    {0x122C, 0x1C9E}, {0x123C, 0x1CAE}, {0x124C, 0x1CBE}, {0x125C, 0x1CCE}, {0x126C, 0x1CDE}, {0x127C, 0x1CEE},
};

using namespace tesrin_ids;

// First rows of the routine table.
enum : int { rowOut = 0, rowOutn = 6, rowSet = 12, rowRst = 19, rowMcs = 26 };

// The extension type that selects address group 0, the first column of kOutputRoutines and timer
// and counter tables of 32 entries instead of 100.
constexpr int kSmallModel = 16;
// A zero byte, the area code and a 16-bit number, low byte first, as ProcessAllocationNumber
// writes them.
constexpr int kOperandWordBytes = 4;

// Answers null outside the list. Handlers use that to notice a missing operand line; they
// dereference the result unchecked only for the head line, or for a line already found.
CMnemonic* Line(CMnemonicList* list, int index)
{
    if (!list || index < 0 || index >= list->GetItemsInContainer())
        return nullptr;
    return (*list)[static_cast<std::size_t>(index)];
}

const CMnemonic* Line(const CMnemonicList* list, int index)
{
    if (!list || index < 0 || index >= list->GetItemsInContainer())
        return nullptr;
    return (*list)[static_cast<std::size_t>(index)];
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "Read": the leading digits as a decimal number, 0 when there are none.
long ReadNumber(const std::string& text)
{
    long value = 0;
    // The value limit stops the loop after at most nine significant digits, so the result stays
    // below 1,000,000,000 and fits a 32-bit long.
    for (std::size_t i = 0; i < text.size() && IsDigit(text[i]) && value < 100000000; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

// "Converted": the whole text must be a decimal number.
std::optional<long> ConvertNumber(const std::string& text)
{
    // Unlike ReadNumber, an empty text, a stray character or more than nine digits is a failure
    // here, which most handlers using it pass on as -1.
    if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), IsDigit))
        return std::nullopt;
    return ReadNumber(text);
}

// Characters from..from+count-1 (1-based, as the item texts are laid out); missing ones are empty.
std::string Chars(const std::string& text, std::size_t from, std::size_t count)
{
    return from - 1 < text.size() ? text.substr(from - 1, count) : std::string();
}

// Positions count from 1 as in Chars. A position past the end gives a zero character, which
// matches none of the letters the callers compare with.
char CharAt(const std::string& text, std::size_t position) { return position - 1 < text.size() ? text[position - 1] : '\0'; }

// Skips exactly one area letter; a text with nothing behind the letter counts as number 0.
long NumberAfterLetter(const std::string& text) { return text.size() < 2 ? 0 : ParseLeadingNumber(text, 1); }

// Stores the low byte first and drops everything above 16 bits: 300 is stored as 2C 01.
void Put16(CMnemonic& line, int at, long value)
{
    line.SetMachineCode(at, static_cast<uint8_t>(value & 0xFF));
    line.SetMachineCode(at + 1, static_cast<uint8_t>((value >> 8) & 0xFF));
}

// Adds flags to a byte that already holds template bits or earlier flags, so the template must
// have been copied first.
void SetBits(CMnemonic& line, int at, uint8_t bits)
{
    line.SetMachineCode(at, static_cast<uint8_t>(line.GetMachineCode(at) | bits));
}

int Linear(long n) { return OctalStyleToLinear(static_cast<int>(n)); }

// The routine row and operand byte of a coil or control instruction; false for an operand
// outside the routine table's blocks.
bool OutputRoutineRow(int id, const CTesrinOperand& operand, int& row, int& operandByte)
{
    const long n = NumberAfterLetter(operand.GetText());
    const unsigned char type = operand.GetOperandType();
    operandByte = 0;
    switch (id) {
    // The four control instructions depend on the id alone. They return before the operand is
    // looked at, which lets the MCS handler pass a dummy one.
    case idMcs: row = rowMcs; return true;
    case idMcr: row = rowMcs + 1; return true;
    case idJmp: row = rowMcs + 2; return true;
    case idJend: row = rowMcs + 3; return true;
    default: break;
    }
    const bool setOrReset = id == idSet || id == idRst;
    // Each coil type owns a run of rows: outputs first, then four relay blocks, then special
    // relays. SET and RST have a seventh row for shift registers, which is why their runs are one
    // longer than those of OUT and OUTN.
    const int first = id == idOut ? rowOut : id == idOutn ? rowOutn : id == idSet ? rowSet : rowRst;
    if (type == OperandType::Output) {
        row = first;
        operandByte = Linear(n);
        return true;
    }
    if (type == OperandType::InternalRelay) {
        // Blocks of 320 relays; the special relays have their own block after the fourth.
        if (n > 7999) {
            row = first + 5;
            operandByte = Linear(n - 8000);
        } else {
            // Relay 325 gives block 1, so the row is first + 2 and the operand byte comes from the
            // remaining 5. Numbers from 1280 up to 7999 all stay in the last block.
            const long block = std::min<long>(n / 320, 3);
            row = first + 1 + static_cast<int>(block);
            operandByte = Linear(n - 320 * block);
        }
        return true;
    }
    // OUT and OUTN have no shift register row; letting them through would pick the first row of
    // the next coil type.
    if (setOrReset && type == OperandType::ShiftRegister) {
        row = first + 6;
        // Shift register bits are numbered in plain decimal, so no conversion through Linear is
        // needed, just as TesrinBitAddress divides them by 8 and not by 10.
        operandByte = static_cast<int>(n);
        return true;
    }
    return false;
}

} // namespace

// The result indexes kBitAreaBases. Group 1 is the default, so an extension type not named here
// uses the middle row.
int TesrinAddressGroup(unsigned char extensionType)
{
    if (extensionType == kSmallModel)
        return 0;
    return extensionType == CTesrin::Lumivex40 || extensionType == CTesrin::Lumivex20Ry ? 2 : 1;
}

// Relay 12 in group 1 lies in byte 0x1D46 + 1, bit 2, which gives 0x1D47 * 8 + 2 = 0xEA3A. An
// operand of another type gives 0.
uint16_t TesrinBitAddress(const std::string& allocationNumber, unsigned char extensionType)
{
    const TBitAreaBase& base = kBitAreaBases[TesrinAddressGroup(extensionType)];
    const CTesrinOperand operand(allocationNumber);
    const long n = NumberAfterLetter(operand.GetText());
    // Callers split the number first: the tens select the byte and the last digit the bit for
    // inputs, outputs and relays, since their last digit is a bit number.
    auto address = [](long byte, long bit) { return static_cast<uint16_t>((byte * 8 + bit) & 0xFFFF); };
    switch (operand.GetOperandType()) {
    case OperandType::Input: return address(base.inputs + n / 10, n % 10);
    case OperandType::Output: return address(base.outputs + n / 10, n % 10);
    case OperandType::InternalRelay:
        // Special relays start at 8000 but have an area of their own, so 8000 is taken off before
        // the split: 8125 is byte 12, bit 5 of that area.
        if (n >= 8000)
            return address(base.specialRelays + (n - 8000) / 10, (n - 8000) % 10);
        return address(base.relays + n / 10, n % 10);
    case OperandType::ShiftRegister: return address(base.shiftRegisters + n / 8, n % 8);
    // A timer or counter takes a whole byte, and its contact is bit 0 of that byte.
    case OperandType::Timer: return address(base.timers + n, 0);
    case OperandType::Counter: return address(base.counters + n, 0);
    default: return 0;
    }
}

// The codes for areas with a letter match the index of that letter in the decoder's operand
// letters, so both sides must change together. Constants have 0x0E, and a type without a code
// gives 0xFF.
uint8_t TesrinAreaCode(const std::string& allocationNumber)
{
    switch (CTesrinOperand(allocationNumber).GetOperandType()) {
    case OperandType::Input: return 0x00;
    case OperandType::Output: return 0x01;
    case OperandType::InternalRelay: return 0x02;
    case OperandType::ShiftRegister: return 0x03;
    case OperandType::LinkBit: return 0x05;
    case OperandType::Timer: return 0x08;
    case OperandType::Counter: return 0x09;
    case OperandType::DataRegister: return 0x0A;
    case OperandType::LinkWord: return 0x0B;
    case OperandType::Constant: return 0x0E;
    default: return 0xFF;
    }
}

void CTesrin::CleanForMnemonicToMachineCodeConversion(CLadder* ladder) { CTesrinEncoder(*this, ladder).Clean(); }

// The table pointers still belong to the ladder. Without a ladder they are null, and Record then
// leaves the presets unrecorded while the code itself is still produced.
CTesrinEncoder::CTesrinEncoder(CTesrin& plc, CLadder* ladder)
    : plc_(plc), ladder_(ladder), timers_(ladder ? ladder->GetTimInfomationData() : nullptr),
      counters_(ladder ? ladder->GetCntInfomationData() : nullptr)
{
}

int CTesrin::ConvertMnemonicToMachineCode(CMnemonicList* list, CSymbolTable* symbols, CLadder* ladder)
{
    if (!list)
        return 0;
    const int failed = CTesrinEncoder(*this, ladder).EncodeList(list, symbols);
    return failed < 0 ? 0 : -1 - failed;
}

// A line outside the list gives an empty text, so callers that must tell a missing line from an
// empty operand check the line itself first.
std::string CTesrinEncoder::Prepared(const CMnemonicList* list, int line, CSymbolTable* symbols) const
{
    const CMnemonic* l = Line(list, line);
    return l ? plc_.GetAllocationNumber(l->GetOperand(), symbols) : std::string();
}

void CTesrinEncoder::Clean()
{
    // Runs before the ladder check, because the SOT count lives in the PLC object and needs its
    // reset even when there are no tables to clear.
    plc_.ResetSotCounter();
    if (!ladder_)
        return;
    const TLumivexModel& model = LumivexModel(plc_.GetPLCExtensionType());
    const auto clear = [](CByteArray* table, int bytes) {
        if (table)
            table->assign(static_cast<std::size_t>(std::max<std::size_t>(table->size(), static_cast<std::size_t>(bytes))),
                          0);
    };
    clear(ladder_->GetTimInfomationData(), model.timerCounterBytes);
    clear(ladder_->GetCntInfomationData(), model.timerCounterBytes);
    clear(ladder_->GetLabelAddressTable(), model.labelTableBytes);
}

int CTesrinEncoder::EncodeList(CMnemonicList* list, CSymbolTable* symbols)
{
    if (!list)
        return -1;
    // The handler's answer covers only the operand lines, so one more is added for the head line:
    // a MOV without repeat uses 2 lines and the walk moves on by 3.
    for (int i = 0; i < list->GetItemsInContainer();) {
        const int consumed = ProcessOperand(list, i, symbols);
        if (consumed < 0)
            return i;
        i += consumed + 1;
    }
    return -1;
}

int CTesrinEncoder::ProcessOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    const TesrinInstruction* row = CTesrin::GetInstruction(list, index);
    if (!row)
        return -1;
    CMnemonic& line = *Line(list, index);
    const int length = std::min(row->length, 8);
    // Bytes beyond the template are zeroed too, otherwise bytes of an earlier conversion would
    // remain in a line whose instruction has changed.
    for (int b = 0; b < CMnemonic::kMaxMachineCodeBytes; ++b)
        line.SetMachineCode(b, b < length ? row->code[b] : 0);
    line.SetNumberOfBytes(static_cast<uint8_t>(length));

    // The compare, arithmetic and logic family shares one encoder.
    if (row->id >= idCmpEq && row->id <= idXorw)
        return ProcessCMPTypeInstructionOperand(list, index, symbols);
    switch (row->id) {
    case idLod: case idLodn: return ProcessLODTypeInstructionOperand(list, index, symbols);
    case idAnd: case idAnd + 1: case idAnd + 2: case idOrn: return ProcessANDTypeInstructionOperand(list, index, symbols);
    case idOut: case idOutn: case idSet: case idRst: return ProcessOUTTypeInstructionOperand(list, index, symbols);
    case idMcs: case idMcr: case idJmp: case idJend: return ProcessMCSTypeInstructionOperand(list, index, symbols);
    case idSotu: case idSotd: return ProcessSOTTypeInstructionOperand(list, index, symbols);
    case idTim: case idTmh: case idTms: case idTml: return ProcessTIMTypeInstructionOperand(list, index, symbols);
    case idCnt: case idCdp: case idCud: return ProcessCNTTypeInstructionOperand(list, index, symbols);
    case idSfr: case idSfrn: return ProcessSFRTypeInstructionOperand(list, index, symbols);
    case idCcEq: case idCcGe: return ProcessCCTypeInstructionOperand(list, index, symbols);
    case idDcEq: case idDcGe: return ProcessDCTypeInstructionOperand(list, index, symbols);
    case idEnd: case idAndLod: case idAndLod + 1: case idAndLod + 2: case idAndLod + 3: case idBpp: case idNop:
    case idLret:
        // These instructions have no operand to patch; the template bytes are already complete and
        // no further line is used.
        return 0;
    case idMov: case idMovn: return ProcessMOVTypeInstructionOperand(list, index, symbols);
    case idImov: case idImovn: case idIbmv: case idIbmvn: return ProcessIMOVTypeInstructionOperand(list, index, symbols);
    case idSftl: case idSftl + 1: case idSftl + 2: case idRotr: return ProcessSFTLTypeInstructionOperand(list, index, symbols);
    case idDisp: return ProcessDISPTypeInstructionOperand(list, index, symbols);
    case idDgrd: return ProcessDGRDTypeInstructionOperand(list, index, symbols);
    case idTxd: case idRxd: return ProcessTXDTypeInstructionOperand(list, index, symbols);
    case idBmov: case idHtoa: case idHtoa + 1: case idHtoa + 2: case idAtob: case idCvxty: case idCvytx: case idWsft:
    case idBcnt:
        // The last argument is the number of operand lines, each giving one four-byte word. It
        // must match the instruction's layout, since it also decides where the next head line is
        // looked for.
        return ProcessWordsInstructionOperand(list, index, symbols, 3);
    case idIcmp: case idDtim: case idDtim + 1: case idDtim + 2: case idDtml:
        return ProcessWordsInstructionOperand(list, index, symbols, 4);
    case idRoot: case idHtob: case idBtoh: case idBcdls: case idRamp:
        return ProcessWordsInstructionOperand(list, index, symbols, 2);
    case idWktbl: return ProcessWKTBLTypeInstructionOperand(list, index, symbols);
    case idLjmp: case idLcal: case idAlt: case idTtim: return ProcessWordsInstructionOperand(list, index, symbols, 1);
    case idLabel: return ProcessLabelTypeInstructionOperand(list, index, symbols);
    case idXyfs: return ProcessXYFSTypeInstructionOperand(list, index, symbols);
    case idPid: return ProcessWordsInstructionOperand(list, index, symbols, 5);
    case idWktim: return ProcessWKTIMTypeInstructionOperand(list, index, symbols);
    case idPuls: case idPwm: return ProcessPulsTypeInstructionOperand(list, index, symbols);
    case idIoref: return ProcessIOREFTypeInstructionOperand(list, index, symbols);
    case idEnco: case idDeco: return ProcessENCOTypeInstructionOperand(list, index, symbols);
    case idEi: case idDi: return ProcessEITypeInstructionOperand(list, index, symbols);
    case idZrn: return ProcessZRNTypeInstructionOperand(list, index, symbols);
    default:
        return 0;
    }
}

// --- Basic instructions ----------------------------------------------------------------------

int CTesrinEncoder::ProcessLODTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    CMnemonic& line = *Line(list, index);
    // The contact's bit address sits in bytes 4 and 5 here but in bytes 2 and 3 for the AND
    // family, whose instruction is two bytes shorter.
    Put16(line, 4, TesrinBitAddress(Prepared(list, index, symbols), plc_.GetPLCExtensionType()));
    line.SetNumberOfBytes(6);
    return 0;
}

int CTesrinEncoder::ProcessANDTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    CMnemonic& line = *Line(list, index);
    Put16(line, 2, TesrinBitAddress(Prepared(list, index, symbols), plc_.GetPLCExtensionType()));
    line.SetNumberOfBytes(4);
    return 0;
}

int CTesrinEncoder::ProcessOUTTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    CMnemonic& line = *Line(list, index);
    const TesrinInstruction* row = CTesrin::GetInstruction(list, index);
    int routineRow = 0, operandByte = 0;
    uint16_t routine = 0;
    // The row comes from the coil type and operand area, the column from the model. OUT on output
    // 5 of a larger model takes row 0, routine 0x1B1E, so bytes 3 and 4 become 1E 1B.
    if (OutputRoutineRow(row->id, CTesrinOperand(Prepared(list, index, symbols)), routineRow, operandByte))
        routine = kOutputRoutines[routineRow][plc_.GetPLCExtensionType() == kSmallModel ? 0 : 1];
    line.SetMachineCode(1, static_cast<uint8_t>(operandByte));
    Put16(line, 3, routine);
    // The routine address is 24 bits wide and the table holds its lower 16, so the top byte is set
    // to zero.
    line.SetMachineCode(5, 0);
    line.SetNumberOfBytes(6);
    return 0;
}

int CTesrinEncoder::ProcessMCSTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable*)
{
    CMnemonic& line = *Line(list, index);
    const TesrinInstruction* row = CTesrin::GetInstruction(list, index);
    int routineRow = 0, operandByte = 0;
    // The operand is only a filler: for these four ids the row is fixed by the id and the operand
    // byte is not used.
    OutputRoutineRow(row->id, CTesrinOperand("X0000"), routineRow, operandByte);
    Put16(line, 1, kOutputRoutines[routineRow][plc_.GetPLCExtensionType() == kSmallModel ? 0 : 1]);
    line.SetMachineCode(3, 0);
    line.SetNumberOfBytes(4);
    return 0;
}

int CTesrinEncoder::ProcessSOTTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable*)
{
    CMnemonic& line = *Line(list, index);
    // Each SOT takes the next number from the PLC object, so the result depends on the order of
    // encoding and on Clean having reset the counter. Encoding one line twice uses up two numbers.
    Put16(line, 1, static_cast<long>(plc_.NextSotInstance() & 0xFFFF));
    line.SetNumberOfBytes(5);
    return 0;
}

// A table holds one control byte per entry, followed by a two-byte preset per entry: 96 bytes for
// 32 entries, 300 for 100. TIM 5 with data register 10 as preset writes 0x86 at index 5 and 0A 00
// at 110 and 111 in the larger table.
void CTesrinEncoder::Record(const CMnemonicList* list, int index, CSymbolTable* symbols, bool timer)
{
    CByteArray* table = timer ? timers_ : counters_;
    if (!table)
        return;
    const int entries = plc_.GetPLCExtensionType() == kSmallModel ? 32 : 100;
    const long number = NumberAfterLetter(Prepared(list, index, symbols));
    // A number outside the model's table touches no entry.
    if (number < 0 || number >= entries)
        return;
    static const char* const kTimerBases[4] = {"TMS", "TMH", "TIM", "TML"};
    static const char* const kCounterKinds[3] = {"CNT", "CDP", "CUD"};
    const std::string& mnemonic = Line(list, index)->GetMnemonic();
    // Bit 7 marks the entry as used, the low two bits hold the kind's position in the name list
    // and bit 2 says that the preset is a register. The order of the names above is therefore part
    // of the stored format.
    uint8_t control = 0x80;
    const char* const* kinds = timer ? kTimerBases : kCounterKinds;
    for (int k = 0; k < (timer ? 4 : 3); ++k)
        if (mnemonic == kinds[k])
            control = static_cast<uint8_t>(control | k);
    std::string preset = Prepared(list, index + 1, symbols);
    if (CTesrinOperand(preset).GetOperandType() == OperandType::DataRegister)
        control |= 0x04;
    // A table that was not prepared by Clean may be too short for this model. It is extended with
    // zeros, keeping existing entries, before the indexed writes below.
    if (table->size() < static_cast<std::size_t>(3 * entries))
        table->resize(static_cast<std::size_t>(3 * entries), 0);
    (*table)[static_cast<std::size_t>(number)] = control;
    // With no preset text only the control byte is written, and the two preset bytes keep their
    // value.
    if (preset.empty())
        return;
    // Drops a register's area letter, because ReadNumber would otherwise stop at it and give 0.
    // Bit 2 of the control byte still tells register and constant apart.
    if (std::isalpha(static_cast<unsigned char>(preset[0])))
        preset.erase(0, 1);
    const long value = ReadNumber(preset);
    (*table)[static_cast<std::size_t>(entries + 2 * number)] = static_cast<uint8_t>(value & 0xFF);
    (*table)[static_cast<std::size_t>(entries + 2 * number + 1)] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// Updates just the ladder's table entry and leaves the machine code alone. The answer tells the
// caller which of the two tables the instruction belongs to, or that it is neither a timer nor a
// counter.
CTesrinEncoder::TRecorded CTesrinEncoder::RecordTimerOrCounter(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    const TesrinInstruction* row = CTesrin::GetInstruction(list, index);
    if (!row)
        return TRecorded::Nothing;
    const bool timer = row->id == idTim || row->id == idTmh || row->id == idTms || row->id == idTml;
    if (!timer && row->id != idCnt && row->id != idCdp && row->id != idCud)
        return TRecorded::Nothing;
    Record(list, index, symbols, timer);
    return timer ? TRecorded::Timer : TRecorded::Counter;
}

int CTesrinEncoder::ProcessTIMTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    return EncodeTimerOrCounter(list, index, symbols, true);
}

int CTesrinEncoder::ProcessCNTTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    return EncodeTimerOrCounter(list, index, symbols, false);
}

int CTesrinEncoder::EncodeTimerOrCounter(CMnemonicList* list, int index, CSymbolTable* symbols, bool timer)
{
    // Checked before anything is written, because Record also reads the preset from this line.
    CMnemonic* preset = Line(list, index + 1);
    if (!preset)
        return -1;
    CMnemonic& line = *Line(list, index);
    line.SetMachineCode(1, static_cast<uint8_t>(NumberAfterLetter(Prepared(list, index, symbols)) & 0xFF));
    line.SetNumberOfBytes(4);
    // The preset is held in the ladder's table, so its line adds no bytes to the program although
    // it counts as used.
    preset->SetNumberOfBytes(0);
    Record(list, index, symbols, timer);
    return 1;
}

int CTesrinEncoder::ProcessSFRTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    CMnemonic* bits = Line(list, index + 1);
    if (!bits)
        return -1;
    const std::optional<long> count = ConvertNumber(Prepared(list, index + 1, symbols));
    const std::string first = Prepared(list, index, symbols);
    // The area letter is dropped before conversion. The empty text is handled apart because
    // substr(1) on it would throw; it then fails as a number and the instruction is refused.
    const std::optional<long> start = ConvertNumber(first.empty() ? first : first.substr(1));
    if (!count || !start)
        return -1;
    CMnemonic& line = *Line(list, index);
    // Byte 1 is the number of bits and byte 3 the first register bit, the reverse of the order of
    // the two lines.
    line.SetMachineCode(1, static_cast<uint8_t>(*count & 0xFF));
    line.SetMachineCode(3, static_cast<uint8_t>(*start & 0xFF));
    line.SetNumberOfBytes(6);
    bits->SetNumberOfBytes(0);
    return 1;
}

namespace {

// The compared value of CC and DC: a data register's number (and the register form of the
// routine), or a constant's value.
long ComparedValue(const std::string& allocationNumber, uint8_t& routine)
{
    const CTesrinOperand operand(allocationNumber);
    if (operand.GetOperandType() == OperandType::DataRegister) {
        // The register form of the routine directly follows the constant form, so raising the
        // routine's low byte by one selects it. The caller must pass the template's byte and write
        // it back afterwards.
        ++routine;
        return NumberAfterLetter(operand.GetText());
    }
    return operand.GetOperandType() == OperandType::Constant ? operand.GetNumber() : ReadNumber(operand.GetText());
}

} // namespace

int CTesrinEncoder::ProcessCCTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    CMnemonic* preset = Line(list, index + 1);
    if (!preset)
        return -1;
    CMnemonic& line = *Line(list, index);
    // Reads the routine byte the template has just put there; ComparedValue may raise it before it
    // is stored again.
    uint8_t routine = line.GetMachineCode(6);
    Put16(line, 1, ComparedValue(Prepared(list, index + 1, symbols), routine));
    line.SetMachineCode(4, static_cast<uint8_t>(NumberAfterLetter(Prepared(list, index, symbols)) & 0xFF));
    line.SetMachineCode(6, routine);
    line.SetNumberOfBytes(7);
    preset->SetNumberOfBytes(0);
    return 1;
}

int CTesrinEncoder::ProcessDCTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    CMnemonic* value = Line(list, index + 1);
    if (!value)
        return -1;
    CMnemonic& line = *Line(list, index);
    uint8_t routine = line.GetMachineCode(7);
    Put16(line, 1, ComparedValue(Prepared(list, index + 1, symbols), routine));
    // A data register number needs two bytes where CC stores its counter number in one, which
    // moves the routine byte from 6 to 7 and makes the instruction 8 bytes long.
    Put16(line, 4, NumberAfterLetter(Prepared(list, index, symbols)));
    line.SetMachineCode(7, routine);
    line.SetNumberOfBytes(8);
    value->SetNumberOfBytes(0);
    return 1;
}

// --- Runtime calls -----------------------------------------------------------------------------

bool CTesrinEncoder::ProcessAllocationNumber(CMnemonicList* list, int index, CSymbolTable* symbols, int k)
{
    CMnemonic* line = Line(list, index + k);
    if (!line)
        return false;
    const std::string allocation = Prepared(list, index + k, symbols);
    const CTesrinOperand operand(allocation);
    line->SetMachineCode(0, 0);
    line->SetMachineCode(1, TesrinAreaCode(allocation));
    Put16(*line, 2, operand.GetLinearNumber());
    line->SetNumberOfBytes(kOperandWordBytes);
    return true;
}

int CTesrinEncoder::ProcessWordsInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols, int words)
{
    // Stops at the first missing line. Words written before that stay in their lines, but the -1
    // ends the whole conversion at this instruction.
    for (int k = 1; k <= words; ++k)
        if (!ProcessAllocationNumber(list, index, symbols, k))
            return -1;
    return words;
}

// Byte 6 is 1 without repeat, otherwise the count with bit 7 set: a count of 5 gives 0x85. The
// count line exists only when an operand repeats, so the answer is one line less without it;
// answering countLine regardless would swallow the next instruction.
int CTesrinEncoder::FinishRepeat(CMnemonicList* list, int index, CSymbolTable* symbols, int countLine, bool repeated)
{
    CMnemonic& line = *Line(list, index);
    line.SetMachineCode(6, 1);
    if (!repeated)
        return countLine - 1;
    CMnemonic* count = Line(list, index + countLine);
    if (!count)
        return -1;
    count->SetNumberOfBytes(0);
    line.SetMachineCode(6, static_cast<uint8_t>((ReadNumber(Prepared(list, index + countLine, symbols)) | 0x80) & 0xFF));
    return countLine;
}

int CTesrinEncoder::ProcessMOVTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    CMnemonic& line = *Line(list, index);
    bool repeated = false;
    // The destination uses bit 2, not bit 1, the same bit that the compare and arithmetic family
    // gives to its third operand.
    const struct { int k; uint8_t bit; } words[] = {{1, 0x01}, {2, 0x04}};
    for (const auto& w : words) {
        if (!ProcessAllocationNumber(list, index, symbols, w.k))
            return -1;
        if (Line(list, index + w.k)->IsRepeat()) {
            SetBits(line, 7, w.bit);
            repeated = true;
        }
    }
    return FinishRepeat(list, index, symbols, 3, repeated);
}

int CTesrinEncoder::ProcessCMPTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    CMnemonic& line = *Line(list, index);
    bool repeated = false;
    for (int k = 1; k <= 3; ++k) {
        if (!ProcessAllocationNumber(list, index, symbols, k))
            return -1;
        if (Line(list, index + k)->IsRepeat()) {
            SetBits(line, 7, static_cast<uint8_t>(1u << (k - 1)));
            repeated = true;
        }
    }
    return FinishRepeat(list, index, symbols, 4, repeated);
}

int CTesrinEncoder::ProcessIMOVTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    CMnemonic& line = *Line(list, index);
    // The length counted from byte 3 of the head line: 5 bytes there plus the two operand words
    // that are always present. Each offset in use adds 4, so with both offsets it reaches 21.
    int length = 13;
    bool repeated = false;
    // S1, the source offset, D1, the destination offset; an offset left "*" is not encoded.
    const struct { int k; uint8_t bit; bool offset; } words[] = {{1, 0x01, false}, {2, 0x08, true}, {3, 0x04, false},
                                                                {4, 0x10, true}};
    for (const auto& w : words) {
        CMnemonic* operandLine = Line(list, index + w.k);
        if (!operandLine)
            return -1;
        if (w.offset) {
            // Set to zero first, so an unused offset adds no bytes; ProcessAllocationNumber puts
            // the four bytes back for one in use. The unused line still counts among the lines
            // consumed.
            operandLine->SetNumberOfBytes(0);
            if (CTesrinOperand(Prepared(list, index + w.k, symbols)).GetOperandType() == OperandType::NotAssigned)
                continue;
            SetBits(line, 7, w.bit);
            ProcessAllocationNumber(list, index, symbols, w.k);
            length += kOperandWordBytes;
        } else {
            ProcessAllocationNumber(list, index, symbols, w.k);
            if (operandLine->IsRepeat()) {
                SetBits(line, 7, w.bit);
                repeated = true;
            }
        }
    }
    // Can be written only after the loop, when the number of offsets is known.
    line.SetMachineCode(3, static_cast<uint8_t>(length));
    return FinishRepeat(list, index, symbols, 5, repeated);
}

int CTesrinEncoder::ProcessSFTLTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    CMnemonic* bits = Line(list, index + 2);
    if (!bits || !ProcessAllocationNumber(list, index, symbols, 1))
        return -1;
    const std::optional<long> count = ConvertNumber(Prepared(list, index + 2, symbols));
    if (!count)
        return -1;
    // The bit count is stored in byte 7 of the head line, so its own line produces no code.
    bits->SetNumberOfBytes(0);
    Line(list, index)->SetMachineCode(7, static_cast<uint8_t>(*count & 0xFF));
    return 2;
}

namespace {

// A display format: "BCD" or "BIN" and the digit count.
uint8_t DisplayFormat(const std::string& format)
{
    uint8_t value = static_cast<uint8_t>(ReadNumber(format.size() > 3 ? format.substr(3) : std::string()) & 0xFF);
    if (format.rfind("BIN", 0) == 0)
        value |= 0x08;
    return value;
}

} // namespace

int CTesrinEncoder::ProcessDISPTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    CMnemonic& line = *Line(list, index);
    CMnemonic* polarities = Line(list, index + 3);
    if (!polarities || ProcessWordsInstructionOperand(list, index, symbols, 2) < 0)
        return -1;
    // The format is the head line's own operand and is read as it stands, without symbol lookup.
    // With BCD4, a high latch and low data the finished flags are 0x24.
    uint8_t flags = DisplayFormat(line.GetOperand());
    // Latch and data polarities, "H   L": a high latch sets 0x20, high data 0x10.
    const std::string& levels = polarities->GetOperand();
    if (CharAt(levels, 1) == 'H')
        flags |= 0x20;
    if (CharAt(levels, 5) == 'H')
        flags |= 0x10;
    polarities->SetNumberOfBytes(0);
    line.SetMachineCode(7, flags);
    return 3;
}

int CTesrinEncoder::ProcessDGRDTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    CMnemonic& line = *Line(list, index);
    if (ProcessWordsInstructionOperand(list, index, symbols, 3) < 0)
        return -1;
    // The format is again on the head line, but all three following lines are operand words,
    // unlike DISP, whose third line holds the polarities.
    line.SetMachineCode(7, DisplayFormat(line.GetOperand()));
    return 3;
}

int CTesrinEncoder::ProcessWKTBLTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    int k = 1;
    // The operand count is open: lines with an empty mnemonic belong to this instruction, and the
    // next head line or the end of the list stops the walk.
    while (const CMnemonic* next = Line(list, index + k)) {
        if (!next->GetMnemonic().empty())
            break;
        ProcessAllocationNumber(list, index, symbols, k);
        ++k;
    }
    const int words = k - 1;
    CMnemonic& line = *Line(list, index);
    // Here k is one more than the number of words, so this is 5 head bytes plus 4 per word: three
    // words leave k at 4 and give 17.
    line.SetMachineCode(3, static_cast<uint8_t>((4 * k + 1) & 0xFF));
    line.SetMachineCode(7, static_cast<uint8_t>(words & 0xFF));
    return words;
}

int CTesrinEncoder::ProcessXYFSTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    // Shares the open word list and its length with WKTBL and then replaces only byte 7: seven
    // words are one leading word and 3 pairs.
    const int words = ProcessWKTBLTypeInstructionOperand(list, index, symbols);
    // The coordinate pairs after the first word.
    Line(list, index)->SetMachineCode(7, static_cast<uint8_t>(((words - 1) / 2) & 0xFF));
    return words;
}

int CTesrinEncoder::ProcessLabelTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    const std::string label = Prepared(list, index, symbols);
    // A label that is not a constant is accepted with byte 7 left as the template has it; only a
    // constant that is not a plain decimal number fails.
    if (CTesrinOperand(label).GetOperandType() != OperandType::Constant)
        return 0;
    const std::optional<long> number = ConvertNumber(label);
    if (!number)
        return -1;
    Line(list, index)->SetMachineCode(7, static_cast<uint8_t>(*number & 0xFF));
    return 0;
}

int CTesrinEncoder::ProcessIOREFTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    if (!ProcessAllocationNumber(list, index, symbols, 1))
        return -1;
    CMnemonic& line = *Line(list, index);
    SetBits(line, 7, 0x01);
    // The same byte FinishRepeat would write for a repeat count of 1, to go with the repeat flag
    // set for the first operand.
    line.SetMachineCode(6, 0x81);
    return 1;
}

int CTesrinEncoder::ProcessWKTIMTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    // The days come from the head line's operand and are checked before any word is written; the
    // four operand words follow on their own lines.
    const std::optional<long> days = ConvertNumber(Prepared(list, index, symbols));
    if (!days || ProcessWordsInstructionOperand(list, index, symbols, 4) < 0)
        return -1;
    Line(list, index)->SetMachineCode(7, static_cast<uint8_t>(*days & 0xFF));
    return 4;
}

int CTesrinEncoder::ProcessPulsTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    return EncodePulseOutput(list, index, symbols, 2);
}

int CTesrinEncoder::ProcessZRNTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    return EncodePulseOutput(list, index, symbols, 3);
}

// PULS and PWM pass two operand words, ZRN three. The output number is on the head line and must
// be numeric; it shows in the code only through byte 5, which other outputs leave unchanged.
int CTesrinEncoder::EncodePulseOutput(CMnemonicList* list, int index, CSymbolTable* symbols, int words)
{
    // The second pulse output calls the routine's next sub-code.
    const std::optional<long> output = ConvertNumber(Prepared(list, index, symbols));
    if (!output || ProcessWordsInstructionOperand(list, index, symbols, words) < 0)
        return -1;
    CMnemonic& line = *Line(list, index);
    if (*output == 2)
        line.SetMachineCode(5, static_cast<uint8_t>(line.GetMachineCode(5) + 1));
    return words;
}

int CTesrinEncoder::ProcessENCOTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    const std::string parameter = Prepared(list, index, symbols);
    long value = 0;
    // An empty parameter is allowed and means 0, while a text that is present but not numeric is
    // refused.
    if (!parameter.empty()) {
        const std::optional<long> converted = ConvertNumber(parameter);
        if (!converted)
            return -1;
        value = *converted;
    }
    if (ProcessWordsInstructionOperand(list, index, symbols, 2) < 0)
        return -1;
    // The parameter is 16 bits wide here and covers bytes 6 and 7, where many other instructions
    // keep a repeat byte and a flag byte.
    Put16(*Line(list, index), 6, value);
    return 2;
}

int CTesrinEncoder::ProcessEITypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    CMnemonic* parameterLine = Line(list, index + 1);
    if (!parameterLine)
        return -1;
    const std::optional<long> parameter = ConvertNumber(Prepared(list, index + 1, symbols));
    if (!parameter)
        return -1;
    // The parameter becomes two code bytes of its own line, low byte first with the high byte
    // fixed at zero; the head line keeps its template.
    parameterLine->SetMachineCode(0, static_cast<uint8_t>(*parameter & 0xFF));
    parameterLine->SetMachineCode(1, 0);
    parameterLine->SetNumberOfBytes(2);
    return 1;
}

int CTesrinEncoder::ProcessTXDTypeInstructionOperand(CMnemonicList* list, int index, CSymbolTable* symbols)
{
    CMnemonic& line = *Line(list, index);
    CMnemonic* countLine = Line(list, index + 1);
    if (!countLine)
        return -1;
    const bool receive = CTesrin::GetInstruction(list, index)->id == idRxd;
    uint8_t port = line.GetMachineCode(6);
    if (line.GetOperand() == "2")
        port = static_cast<uint8_t>(port + 2);
    // Port 2 is reached by adding 2 to the template's routine byte; any other operand keeps the
    // template's port.
    line.SetMachineCode(6, port);

    // The count line's three bytes are the block-check byte, the declared byte count and the
    // number of items. The last is filled in after the loop.
    countLine->SetNumberOfBytes(3);
    countLine->SetMachineCode(1, static_cast<uint8_t>(ReadNumber(Prepared(list, index + 1, symbols)) & 0xFF));
    if (!ProcessAllocationNumber(list, index, symbols, 2) || !ProcessAllocationNumber(list, index, symbols, 3))
        return -1;

    const uint8_t declared = static_cast<uint8_t>(ReadNumber(countLine->GetOperand()) & 0xFF);
    uint8_t count = 0, items = 0;
    unsigned total = 16;   // line i from byte 3 on, the count line and two operand words
    int k = 3;
    // A declared count of 0 reads no items and returns 3, just the count line and the two words.
    while (count < declared) {
        ++k;
        CMnemonic* item = Line(list, index + k);
        if (!item)
            return -1;   // the item lines end before the declared bytes
        const std::string& t = item->GetOperand();
        // A blank item line gives no code, but k has already moved past it, so it is still counted
        // as used.
        if (t.empty())
            continue;
        for (int b = 0; b < CMnemonic::kMaxMachineCodeBytes; ++b)
            item->SetMachineCode(b, 0);
        item->SetNumberOfBytes(2);
        switch (t[0]) {
        case '"':
            // A received character in the first item line has its own code, 0x11; characters
            // elsewhere, and all sent ones, use 0x10.
            item->SetMachineCode(0, receive && k == 4 ? 0x11 : 0x10);
            item->SetMachineCode(1, static_cast<uint8_t>(CharAt(t, 2)));
            ++count;
            ++items;
            break;
        case 'D': {
            // Fixed columns: the register number in 2 to 6, the conversion in 7, digits in 8 and
            // repeats in 10 and 11. Register 10 with conversion B, 4 digits and 2 repeats becomes
            // 82 14 0A 00 and counts 8 bytes.
            std::string number = Chars(t, 2, 5);
            if (!number.empty() && std::isalpha(static_cast<unsigned char>(number[0])))
                number.erase(0, 1);
            const char conversionLetter = CharAt(t, 7);
            const int conversion = conversionLetter == 'B' ? 1 : conversionLetter == '-' ? 2 : 0;
            const long digits = ReadNumber(Chars(t, 8, 1));
            const long repeats = ReadNumber(Chars(t, 10, 2));
            item->SetNumberOfBytes(4);
            item->SetMachineCode(0, static_cast<uint8_t>((repeats | 0x80) & 0xFF));
            item->SetMachineCode(1, static_cast<uint8_t>((conversion << 4) | (digits & 0x0F)));
            Put16(*item, 2, ReadNumber(number));
            count = static_cast<uint8_t>(count + digits * repeats);
            ++items;
            break;
        }
        case 'B': {
            const int calculation = CharAt(t, 5) == 'A' ? 1 : 0;
            const int conversion = CharAt(t, 6) == '-' ? 1 : 0;
            const long digits = ReadNumber(Chars(t, 7, 1));
            const long start = ReadNumber(Chars(t, 9, 2));
            // The block-check settings go to the count line, not to the item: the start position
            // sits above bit 0, which is 1 for calculation A. Start 3 with A gives 7.
            countLine->SetMachineCode(0, static_cast<uint8_t>(((start * 2) & 0x1E) | calculation));
            item->SetMachineCode(0, 0x20);
            item->SetMachineCode(1, static_cast<uint8_t>((conversion << 4) | (digits & 0x0F)));
            count = static_cast<uint8_t>(count + digits);
            ++items;
            break;
        }
        case 'S': {
            // A skip item occupies two code bytes however many received bytes it stands for, so
            // only the byte count grows by the skipped number.
            const long skipped = ReadNumber(Chars(t, 6, 2));
            item->SetMachineCode(0, 0x30);
            item->SetMachineCode(1, static_cast<uint8_t>(skipped & 0xFF));
            count = static_cast<uint8_t>(count + skipped);
            ++items;
            break;
        }
        default:
            break;
        }
        // Adds code bytes, 4 for a register item and 2 for the others, whereas count adds the
        // transmitted or received bytes.
        total += item->GetNumberOfBytes();
    }
    countLine->SetMachineCode(2, items);
    // The length takes two bytes here, since many items can exceed one byte. Three quoted
    // characters give 16 + 6 = 22.
    Put16(line, 3, static_cast<long>(total));
    return k;
}
