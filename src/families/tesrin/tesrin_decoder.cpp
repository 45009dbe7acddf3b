/*
 * Turns the machine code of a Lumivex program back into mnemonic lines. TesrinInstructionType
 * names the instruction at an index from its leading bytes, TesrinDecodeInstruction reads its
 * operands through the text helpers, and TInstructionReader collects the lines. A timer or counter
 * carries just its number in the code, so its kind and preset come from the tables in the decode
 * context, which must be filled beforehand. A comment block goes to the context's reader and
 * yields no lines. The CTesrin methods at the end set up that context for a whole program, a
 * single instruction, or the comparison of two code images.
 */
#include "families/tesrin/tesrin_decoder.h"

#include "families/tesrin/tesrin_encoder.h"
#include "foundation/resource_strings.h"
#include "plc/text_format.h"

#include <cstdint>

namespace {

// The first byte address of each bit area per address group, then the ends of the areas that
// name no operand; the next row ends an area.
const uint16_t kBitAreaRows[12][3] = {
    {4780, 7454, 7422},   {4782, 7474, 7454},   {4784, 7494, 7486},   {4816, 7622, 7614},
    {4832, 7638, 7646},   {4840, 7654, 7662},   {4936, 7954, 7962},   {5032, 8254, 8262},
    {5832, 10854, 10862}, {6032, 32768, 32768}, {6128, 33068, 33068}, {65535, 65535, 65535},
};

// Indexes into kBitAreaRows, so the order must match its rows. The rows after rowData have no name
// here because their areas give no operand text.
enum : int { rowInputs, rowOutputs, rowRelays, rowSpecialRelays, rowShift, rowTimers, rowCounters, rowData };

// The coil routines, as the encoder calls them (Lumivex-10 column, then the other models').
const uint16_t kRoutines[30][2] = {
    {0x116C, 0x1B1E}, {0x117C, 0x1B2E}, {0, 0x1B3E},      {0, 0x1B4E},      {0, 0x1B5E},      {0x118C, 0x1B6E},
    {0x119C, 0x1B7E}, {0x11AC, 0x1B8E}, {0, 0x1B9E},      {0, 0x1BAE},      {0, 0x1BBE},      {0x11BC, 0x1BCE},
    {0x11CC, 0x1BDE}, {0x11DC, 0x1BEE}, {0, 0x1BFE},      {0, 0x1C0E},      {0, 0x1C1E},      {0x11EC, 0x1C2E},
    {0x11FC, 0x1C3E}, {0x120C, 0x1C4E}, {0x121C, 0x1C5E}, {0, 0x1C6E},      {0, 0x1C7E},      {0, 0x1C8E},
    {0x122C, 0x1C9E}, {0x123C, 0x1CAE}, {0x124C, 0x1CBE}, {0x125C, 0x1CCE}, {0x126C, 0x1CDE}, {0x127C, 0x1CEE},
};

// The operand block of each coil routine row: 0 outputs, 1-4 the relay blocks of 320, 5 the
// special relays, 6 shift register bits; -1 for the control instructions.
const int kRoutineBlocks[30] = {0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 6,
                                0, 1, 2, 3, 4, 5, 6, -1, -1, -1, -1};

bool Has(const CByteArray& code, std::size_t from, std::size_t count)
{
    // Written as a subtraction so that a large count cannot wrap the sum round. The first test
    // keeps the subtraction itself from going below zero.
    return from <= code.size() && count <= code.size() - from;
}

// Low byte first, so the bytes 2C 01 give 300. There is no bounds check here; callers test with
// Has beforehand.
unsigned Word(const CByteArray& code, std::size_t at) { return code[at] | (code[at + 1] << 8); }

// Bit index n written with its last digit as the bit 0-7.
unsigned long OctalStyle(unsigned long n) { return (n / 8) * 10 + n % 8; }

std::string Letter(int stringId, char fallback)
{
    // Keeps one byte of the string resource, and the fallback stands in when the resource is
    // empty.
    const std::string text = LoadResString(stringId);
    return text.empty() ? std::string(1, fallback) : text.substr(0, 1);
}

char KindLetter(unsigned bits)
{
    // The mask keeps the index within the four entries whatever bits the caller passes.
    static const char kKinds[4] = {'A', 'B', '-', ' '};
    return kKinds[bits & 3];
}

} // namespace

const char* TesrinOperandLetter(unsigned code)
{
    // Only the low four bits select the letter. An empty entry tells TesrinOperandText that the
    // operand is a constant.
    static const char* const kLetters[16] = {"I", "Q", "M", "R", "S", "Z", "", "", "T", "C", "D", "L", "", "", "", ""};
    return kLetters[code & 0x0F];
}

// Reads a type byte and a 16-bit number at `a`, and answers false only when bytes are missing.
// `extra` is added to, never reset, so the caller must start it at zero.
bool TesrinOperandText(const CByteArray& code, std::size_t a, unsigned dataType, std::string& text, int& extra)
{
    text.clear();
    if (!Has(code, a, 3))
        return false;
    const unsigned type = code[a];
    const unsigned long number = Word(code, a + 1);
    // A low nibble of 0x0F marks a 32-bit constant, which takes two bytes more than the usual
    // three.
    const bool longForm = (type & 0x0F) == 0x0F;
    if (longForm && !Has(code, a, 5))
        return false;
    std::string letter = TesrinOperandLetter(type);
    // Inputs and outputs are named with the user interface's letters.
    if (letter == "I" || letter == "Q")
        letter = Letter(letter == "I" ? 7 : 8, letter[0]);
    if (letter.empty()) {
        // The two halves differ in byte order: the high word is stored low byte first, the low
        // word high byte first. After the type byte, 01 00 86 A0 gives 0x000186A0, which is
        // 100000. Without the long form the value is 0.
        const unsigned long wide = longForm ? (number << 16) | (code[a + 3] << 8) | code[a + 4] : 0;
        // Bits 4 and 5 of the data type choose the width and sign: 0 and 1 are 16 bits unsigned
        // and signed, 2 and 3 are 32 bits unsigned and signed. The number 0xFFFF reads as 65535
        // under 0 and as -1 under 1.
        switch ((dataType >> 4) & 3) {
        case 0: text = PlcFormat("%lu", number); break;
        case 1: text = PlcFormat("%d", static_cast<int>(static_cast<int16_t>(number))); break;
        case 2: text = PlcFormat("%lu", wide); break;
        default: text = PlcFormat("%ld", static_cast<long>(static_cast<int32_t>(wide))); break;
        }
    } else if (letter == "C" || letter == "R" || letter == "T") {
        text = PlcFormat("%s%03lu", letter.c_str(), number);
    } else if (letter == "Z") {
        // A link bit: 384 bits per station of the first block, then 128 per station.
        const unsigned long v = (number / 10) * 8 + number % 10;
        if (v < 2688) {
            // Word within the station, 16 bits each. Bit 405 is station 2, word 1, bit 5, and
            // reads L0201.05.
            const unsigned long w = (v % 384) / 16;
            text = PlcFormat("L%02lu%lu%lu.%02lu", v / 384 + 1, w / 8, w % 8, v % 16);
        } else {
            // The first block ends after seven stations of 384 bits, at 2688. The number 3365
            // gives bit 2693, so g is 5 and the text L1000.05.
            const unsigned long g = v - 2688;
            text = PlcFormat("L1%02lu%lu.%02lu", g / 128, (g % 128) / 16, g % 16);
        }
    } else {
        text = PlcFormat("%s%04lu", letter.c_str(), number);
    }
    if (longForm)
        extra += 2;
    return true;
}

// Finds the area that holds a bit address and writes the operand from the distance to the start of
// that area. An address in no named area still answers true, with an empty text; false means that
// the two bytes are not there.
bool TesrinBitAddressText(const CByteArray& code, std::size_t a, unsigned char extensionType, std::string& text)
{
    text.clear();
    if (!Has(code, a, 2))
        return false;
    const unsigned field = Word(code, a);
    // The word holds a byte address in its upper 13 bits and the bit number in its lower three.
    const unsigned e = field >> 3, b = field & 7;
    const int column = TesrinAddressGroup(extensionType);
    int row = -1;
    // Stops at row 10 because each row is bounded by the one after it; the last row serves only as
    // an end.
    for (int r = 0; r <= 10; ++r)
        if (kBitAreaRows[r][column] <= e && e < kBitAreaRows[r + 1][column]) {
            row = r;
            break;
        }
    // Bytes from the start of the area. With column 0, the field 38283 is byte 4785, bit 3; the
    // relays start at 4784, so the offset is 1 and the text M0013.
    const unsigned offset = row >= 0 ? e - kBitAreaRows[row][column] : 0;
    switch (row) {
    case rowInputs: text = PlcFormat("%s%04u", Letter(7, 'I').c_str(), offset * 10 + b); break;
    case rowOutputs: text = PlcFormat("%s%04u", Letter(8, 'Q').c_str(), offset * 10 + b); break;
    case rowRelays: text = PlcFormat("M%04u", offset * 10 + b); break;
    case rowSpecialRelays: text = PlcFormat("M%04u", offset * 10 + b + 8000); break;
    // Shift register bits are numbered straight through, so offset 1, bit 3 is R011 and not R013.
    case rowShift: text = PlcFormat("R%03u", offset * 8 + b); break;
    case rowTimers: text = PlcFormat("T%03u", offset); break;
    case rowCounters: text = PlcFormat("C%03u", offset); break;
    // A data register takes two bytes, so both of its byte addresses give the same number.
    case rowData: text = PlcFormat("D%04u", offset / 2); break;
    default: break;   // no operand lives there
    }
    return true;
}

// Reads the operand of a coil call: the bit number at `a`, then, after one byte passed over, the
// 24-bit routine address, low byte first. The routine tells which block of operands the bit number
// counts in.
bool TesrinRoutineText(const CByteArray& code, std::size_t a, std::string& text)
{
    text.clear();
    if (!Has(code, a, 5))
        return false;
    const unsigned c = code[a];
    const unsigned long address = code[a + 2] | (code[a + 3] << 8) | (static_cast<unsigned long>(code[a + 4]) << 16);
    // The first column lies wholly below the lowest address of the second, so one comparison tells
    // which column applies.
    const int column = address >= kRoutines[0][1] ? 1 : 0;
    int row = -1;
    for (int r = 0; r < 30; ++r)
        if (kRoutines[r][column] != 0 && kRoutines[r][column] == address) {
            row = r;
            break;
        }
    // An unlisted routine is not a failure here: the text stays empty and the caller carries on.
    if (row < 0)
        return true;
    // The bit number is a single byte, so each relay block starts 256 bits after the last. Bit 5
    // of block 2 is 5 + 256 = 261, which OctalStyle writes as 325, giving M0325.
    static const unsigned kBlockOffsets[5] = {0, 0, 256, 512, 768};
    const int block = kRoutineBlocks[row];
    if (block == 0)
        text = PlcFormat("%s%04lu", Letter(8, 'Q').c_str(), OctalStyle(c));
    else if (block >= 1 && block <= 4)
        text = PlcFormat("M%04lu", OctalStyle(c + kBlockOffsets[block]));
    else if (block == 5)
        text = PlcFormat("M%04lu", OctalStyle(c) + 8000);
    else if (block == 6)
        text = PlcFormat("R%03u", c);
    return true;
}

// Writes one item of a transmit or receive list. An item takes two bytes, or four when the top bit
// of its first byte is set, and the longer form adds 2 to `extra` so that the caller can find the
// next item.
bool TesrinTransmitItemText(const CByteArray& code, std::size_t i, unsigned bcc, std::string& text, int& extra)
{
    text.clear();
    if (!Has(code, i, 2))
        return false;
    const unsigned head = code[i], detail = code[i + 1];
    if (head & 0x80) {
        if (!Has(code, i, 4))
            return false;
        // The bytes 82 14 0A 00 give <D0010 B4 02>: the register is the last word, the letter and
        // digit come from the two halves of the second byte, and the closing number from the low
        // seven bits of the first.
        text = PlcFormat("<D%04u %c%u %02u>", Word(code, i + 2), KindLetter(detail >> 4), detail & 0x0F, head & 0x7F);
        extra += 2;
    } else if ((head >> 4) == 1) {
        text = PlcFormat("'%02X'", detail);
    } else if ((head >> 4) == 3) {
        text = PlcFormat("#SKIP %02u#", detail);
    } else {
        // Takes every head not matched above. The low bit of `bcc` picks A or X and the rest is
        // the closing number, so a `bcc` of 3 with a detail of 02 gives [BCC AA2 01].
        text = PlcFormat("[BCC %c%c%u %02u]", bcc & 1 ? 'A' : 'X', (detail >> 4) ? '-' : 'A', detail & 0x0F, bcc / 2);
    }
    return true;
}

// ---- Instructions -----------------------------------------------------------------------------

#include "elements/mnemonic.h"
#include "families/tesrin/tesrin.h"
#include "families/tesrin/tesrin_instruction_table.h"

namespace {

using NorvetDecoder::TStatus;
using namespace tesrin_ids;

// The routine rows that tell the coils and control instructions apart.
enum : int { rowOutputsOut = 0, rowOutputsOutn = 6, rowOutputsSet = 12, rowOutputsRst = 19, rowMcr = 27, rowJmp = 28,
             rowJend = 29 };

// Sorts a routine address by range, not by exact match, which works because the routines of a
// column ascend in groups: OUT, OUTN, SET, RST, then the control instructions. In the second
// column 0x1B8E lies between 0x1B7E and 0x1BDE and so is OUTN. An address between two listed ones
// still gets a kind.
int RoutineKind(bool coil, unsigned long address)
{
    const int column = address < kRoutines[rowOutputsOut][1] ? 0 : 1;
    auto r = [column](int row) { return kRoutines[row][column]; };
    if (coil)
        return address < r(rowOutputsOutn) ? idOut : address < r(rowOutputsSet) ? idOutn
                                                   : address < r(rowOutputsRst) ? idSet : idRst;
    return address < r(rowMcr) ? idMcs : address < r(rowJmp) ? idMcr : address < r(rowJend) ? idJmp : idJend;
}

// A missing table or an index past its end reads as 0, so a timer or counter can be decoded
// without its information.
uint8_t TableByte(const CByteArray* table, std::size_t at) { return table && at < table->size() ? (*table)[at] : 0; }

// Builds the lines of one instruction, reading only bytes that are there.
class TInstructionReader {
public:
    // Keeps a reference to the code, which must outlive the reader.
    TInstructionReader(const CByteArray& code, unsigned start)
        : code_(code), start_(start), lines_(std::make_unique<CMnemonicList>())
    {
    }

    // Takes an index into the whole code, while At and WordAt count from the start of the
    // instruction. The leading :: is needed because this member hides the free function of the
    // same name.
    bool Has(unsigned from, unsigned count) const { return ::Has(code_, from, count); }
    uint8_t At(unsigned offset) const { return code_[start_ + offset]; }
    unsigned WordAt(unsigned offset) const { return Word(code_, start_ + offset); }

    // A line at a position, with `bytes` code bytes from `from` (none when 0).
    CMnemonic& Line(unsigned position, const std::string& mnemonic, const std::string& operand, char flag,
                    unsigned from, unsigned bytes)
    {
        // The position goes into the x of the line's point.
        auto line = std::make_unique<CMnemonic>(TWinPoint(static_cast<int>(position), 0), mnemonic, operand, flag);
        // At most eight code bytes are kept on a line, even when the head is longer. The bytes are
        // read unchecked, so callers must have tested the range.
        for (unsigned b = 0; b < bytes && b < 8; ++b)
            line->SetMachineCode(static_cast<int>(b), code_[from + b]);
        // Taken before the move, which leaves `line` empty.
        CMnemonic& added = *line;
        lines_->Add(std::move(line));
        return added;
    }

    // The head: the row's mnemonic and its code-length bytes.
    bool Head(const TesrinInstruction& row, const std::string& operand = std::string())
    {
        // Nothing is added when the head is cut short, so false means the list is as it was.
        if (!Has(start_, static_cast<unsigned>(row.length)))
            return false;
        Line(start_, row.mnemonic, operand, ' ', start_, static_cast<unsigned>(row.length));
        return true;
    }

    // An operand line of the chunk at `at`; false when the chunk is not all there.
    bool Operand(unsigned at, unsigned dataType, char flag = ' ')
    {
        // A chunk is four bytes, with the operand starting at its second byte, so this test covers
        // the type byte and the 16-bit number.
        if (!Has(at, 4))
            return false;
        std::string text;
        int extra = 0;
        // A long constant would read two bytes past its chunk; the chunk still takes four bytes.
        TesrinOperandText(code_, at + 1, dataType, text, extra);
        Line(at, std::string(), text, flag, at, 4);
        return true;
    }

    // Gives the list away, so the reader cannot add lines afterwards.
    std::unique_ptr<CMnemonicList> Take() { return std::move(lines_); }

private:
    const CByteArray& code_;
    unsigned start_;
    std::unique_ptr<CMnemonicList> lines_;
};

} // namespace

// Answers an instruction id, or kComment, kUnknown or kCut. kCut means there are too few bytes to
// tell the kind; whether the whole instruction is there is tested later, by the decoder. Several
// forms are told by one byte, with any other value taken as the second form.
int TesrinInstructionType(const CByteArray& code, unsigned index)
{
    auto has = [&](unsigned count) { return Has(code, index, count); };
    if (!has(1))
        return kCut;
    auto b = [&](unsigned k) { return code[index + k]; };
    switch (b(0)) {
    case 0x76:
        if (!has(4))
            return kCut;
        if (b(1) == 0xA0)
            return b(3) == 0xBF ? idLod : idLodn;
        if (b(1) == 0xA3)
            return idBps;
        if (b(1) == 0xB0)
            return b(3) == 0x40 ? idAndLod : idOrLod;
        return kUnknown;
    case 0x7E:
        if (!has(2))
            return kCut;
        switch (b(1)) {
        case 0x4F: return idAnd;
        case 0x5F: return idAndn;
        case 0x6F: return idOr;
        case 0x7F: return idOrn;
        case 0xB1: return idBrd;
        default: return kUnknown;
        }
    case 0xA2:
        return has(5) ? (b(4) == 0x13 ? idSotu : idSotd) : kCut;
    case 0xAA:
        if (!has(7))
            return kCut;
        // The counter comparison has its routine number in byte 6. The data register comparison
        // has 0xEF there and its number in byte 7, so it needs one byte more.
        if (b(6) == 0xEF)
            return has(8) ? (b(7) == 0x1D || b(7) == 0x1E ? idDcEq : idDcGe) : kCut;
        return b(6) == 0x19 || b(6) == 0x1A ? idCcEq : idCcGe;
    case 0xE2:
        if (!has(4))
            return kCut;
        // Timers, counters and coils share 0xE2; a coil is recognised by the call byte 0xFD in
        // third place. All timers answer idTim and all counters idCnt here, since the exact kind
        // is in the information tables.
        if (b(2) != 0xFD)
            return b(3) == 0x15 ? idTim : idCnt;
        return has(6) ? RoutineKind(true, b(3) | (b(4) << 8) | (static_cast<unsigned long>(b(5)) << 16)) : kCut;
    case 0xE8: return idBpp;
    case 0xEA: return has(6) ? (b(5) == 0x17 ? idSfr : idSfrn) : kCut;
    case 0xEE: return idEnd;
    case 0xEF:
        if (!has(2))
            return kCut;
        // The second byte selects the runtime call. The first row with that byte gives the id, so
        // the order of the table matters where rows share one.
        for (int i = 0; i < kTesrinInstructionCount; ++i) {
            const TesrinInstruction& row = kTesrinInstructionTable[i];
            if (row.code[0] == 0xEF && row.code[1] == b(1))
                return row.id;
        }
        return kUnknown;
    case 0xF4: return kComment;
    case 0xFD:
        return has(4) ? RoutineKind(false, b(1) | (b(2) << 8) | (static_cast<unsigned long>(b(3)) << 16)) : kCut;
    default: return kUnknown;
    }
}

// Decodes one instruction. `address` and `position` move together, and only when the status
// becomes Decoded or Skipped; on Unknown or CutOff they stay where they were and the result is
// null. A comment block also gives null, with the status Skipped.
std::unique_ptr<CMnemonicList> TesrinDecodeInstruction(unsigned& address, unsigned& position, const CByteArray& code,
                                                       const TTesrinDecodeContext& context, TStatus& status)
{
    const unsigned start = position;
    const int kind = TesrinInstructionType(code, start);
    if (kind == kUnknown || kind == kCut) {
        status = kind == kUnknown ? TStatus::Unknown : TStatus::CutOff;
        return nullptr;
    }
    if (kind == kComment) {
        // The reader works on a copy, so a block it refuses leaves the caller's position alone. A
        // reader that reports success without moving forward is treated as a failure too, since
        // the walk would otherwise meet the same block again.
        unsigned next = start;
        if (!context.readComment || !context.readComment(code, next) || next <= start) {
            status = context.readComment ? TStatus::CutOff : TStatus::Unknown;
            return nullptr;
        }
        position = next;
        address = next;
        status = TStatus::Skipped;
        return nullptr;
    }
    const uint8_t subCode = Has(code, start, 6) ? code[start + 5] : 0;
    // Byte 5 goes along with the kind for the lookup, as 0 when the code ends before it.
    const TesrinInstruction* row = CTesrin::GetInstructionFromCode(static_cast<unsigned short>(kind), subCode);
    if (!row) {
        status = TStatus::Unknown;
        return nullptr;
    }

    TInstructionReader r(code, start);
    // Lines built so far are dropped together with the reader, so a cut instruction never yields
    // half a list.
    auto cut = [&status]() -> std::unique_ptr<CMnemonicList> {
        status = TStatus::CutOff;
        return nullptr;
    };
    const unsigned length = static_cast<unsigned>(row->length);
    // Starts behind the head; each branch that reads more code moves it on by what it has read.
    unsigned next = start + length;   // the index after the instruction
    // Bytes 5, 6 and 7 are fetched ahead for the branches below. A byte past the end reads as 0,
    // and the branch then finds the cut when it checks its head.
    const unsigned headType = Has(code, start, 6) ? code[start + 5] : 0;
    const uint8_t b6 = Has(code, start, 7) ? code[start + 6] : 0;
    const uint8_t b7 = Has(code, start, 8) ? code[start + 7] : 0;
    // Reads consecutive chunks without moving `next`; the caller adds four bytes per operand
    // itself.
    auto operands = [&](unsigned from, int count, unsigned dataType) {
        for (int j = 0; j < count; ++j)
            if (!r.Operand(from + 4 * static_cast<unsigned>(j), dataType))
                return false;
        return true;
    };
    std::string text;
    const int id = row->id;

    if (id == idOut || id == idOutn || id == idSet || id == idRst) {
        if (!Has(code, start, 6))
            return cut();
        // The text helper starts at the bit number in byte 1, passes over the 0xFD and finds the
        // routine address in bytes 3 to 5.
        TesrinRoutineText(code, start + 1, text);
        r.Head(*row, text);
    } else if (id == idLod || id == idLodn || (id >= idAnd && id <= idOrn)) {
        if (!Has(code, start, length))
            return cut();
        // The bit address lies four bytes in for LOD and LODN and two bytes in for the AND and OR
        // forms. The comparison relies on the ids of LOD and LODN being lower than the others.
        TesrinBitAddressText(code, start + (id <= idLodn ? 4 : 2), context.extensionType, text);
        r.Head(*row, text);
    } else if (id == idTim || id == idCnt) {
        if (!Has(code, start, 4))
            return cut();
        const bool timer = id == idTim;
        const CByteArray* table = timer ? context.timerInfo : context.counterInfo;
        const unsigned n = code[start + 1];
        // One control byte per timer or counter: the low two bits give the kind, and bit 2 says
        // that the preset is a data register.
        const uint8_t control = TableByte(table, n);
        static const int kTimers[4] = {idTms, idTmh, idTim, idTml};
        // Values 2 and 3 both mean CUD.
        static const int kCounters[4] = {idCnt, idCdp, idCud, idCud};
        const int actual = (timer ? kTimers : kCounters)[control & 3];
        const TesrinInstruction* kindRow = CTesrin::GetInstructionFromCode(static_cast<unsigned short>(actual), 0);
        // The presets follow the control bytes, two bytes each, low byte first. For T5 on type 18
        // the control byte is at 5 and the preset at 110 and 111; a control byte of 05 with the
        // preset 10 gives TMH T005 and D0010.
        const std::size_t base = context.extensionType == 16 ? 32 : 100;
        const unsigned preset = TableByte(table, base + 2 * n) | (TableByte(table, base + 2 * n + 1) << 8);
        r.Head(*kindRow, PlcFormat(timer ? "T%03u" : "C%03u", n));
        // The preset line carries no code bytes, because its value came from the table and not
        // from the program.
        r.Line(start, std::string(), PlcFormat(control & 0x04 ? "D%04u" : "%04u", preset), ' ', 0, 0);
        next = start + 4;
    } else if (id == idSfr || id == idSfrn) {
        // The register number is fetched before Head tests the length, so it needs its own bounds
        // check.
        if (!r.Head(*row, PlcFormat("R%03u", Has(code, start, 4) ? code[start + 3] : 0)))
            return cut();
        r.Line(start + 4, std::string(), PlcFormat("%04u", code[start + 1]), ' ', 0, 0);
    } else if (id == idCcEq || id == idCcGe || id == idDcEq || id == idDcGe) {
        if (!Has(code, start, length))
            return cut();
        const bool data = id == idDcEq || id == idDcGe;
        const uint8_t routine = code[start + (data ? 7 : 6)];
        // The routine number also tells a constant from a register: bytes 0A 00 at offset 1 read
        // as 0010 under routine 0x19 and as D0010 under 0x1A.
        const bool register_ = data ? routine == 0x1E || routine == 0x20 : routine == 0x1A || routine == 0x1C;
        r.Head(*row, data ? PlcFormat("D%04u", Word(code, start + 4)) : PlcFormat("C%03u", code[start + 4]));
        r.Line(start, std::string(), PlcFormat(register_ ? "D%04u" : "%04u", Word(code, start + 1)), ' ', 0, 0);
    } else if (id == idMov || id == idMovn || (id >= idCmpEq && id <= idXorw)) {
        if (!r.Head(*row))
            return cut();
        const bool move = id <= idMovn;
        // The last operand of the row is not a chunk; it comes from byte 6 of the head, below.
        for (int j = 0; j < row->operands - 1; ++j) {
            // Moves keep their flags in bits 0 and 2, the other instructions in consecutive bits.
            const unsigned bit = move ? 2u * static_cast<unsigned>(j) : static_cast<unsigned>(j);
            if (!r.Operand(next, headType, (b7 >> bit) & 1 ? 'R' : '-'))
                return cut();
            next += 4;
        }
        // The top bit says that the closing number is present and the other seven bits hold it, so
        // 0x85 gives 5 and 0x05 gives no line.
        if (b6 & 0x80)
            r.Line(start + 6, std::string(), PlcFormat("%u", b6 & 0x7F), ' ', 0, 0);
    } else if (id == idImov || id == idImovn || id == idIbmv || id == idIbmvn) {
        if (!r.Head(*row))
            return cut();
        // Bits of byte 7 for the four operands in line order. For the first and third the bit
        // chooses the flag R; for the second and fourth it says whether the operand is in the code
        // at all.
        static const unsigned kBits[4] = {0, 3, 2, 4};
        for (int j = 0; j < 4; ++j) {
            const bool set = (b7 >> kBits[j]) & 1;
            if (j == 1 || j == 3) {
                if (!set) {
                    // An absent operand takes no code but still gets an empty line, so the later
                    // operands keep their places. With byte 7 at 0x09 the second is present and
                    // the fourth is not: three chunks, 12 bytes, and four operand lines.
                    r.Line(next, std::string(), std::string(), ' ', 0, 0);
                    continue;
                }
                if (!r.Operand(next, headType))
                    return cut();
            } else if (!r.Operand(next, headType, set ? 'R' : '-')) {
                return cut();
            }
            next += 4;
        }
        if (b6 & 0x80)
            r.Line(start + 6, std::string(), PlcFormat("%u", b6 & 0x7F), ' ', 0, 0);
    } else if (id >= idSftl && id <= idRotr) {
        if (!r.Head(*row) || !r.Operand(next, 0))
            return cut();
        // The bit count is in byte 7 of the head, so this line takes no code of its own.
        r.Line(start + 7, std::string(), PlcFormat("%u", b7), ' ', 0, 0);
        next += 4;
    } else if (id == idDisp || id == idDgrd) {
        // Bit 3 chooses BIN or BCD and the low three bits give the digits. For DISP, bits 5 and 4
        // add the two levels: 0x2C reads as BIN4 and then H, L.
        if (!r.Head(*row, PlcFormat("%s%u", b7 & 0x08 ? "BIN" : "BCD", b7 & 7)) ||
            !operands(next, row->operands - 1, 0))
            return cut();
        next += 4 * static_cast<unsigned>(row->operands - 1);
        if (id == idDisp)
            r.Line(start, std::string(), PlcFormat("%c   %c", b7 & 0x20 ? 'H' : 'L', b7 & 0x10 ? 'H' : 'L'), ' ', 0, 0);
    } else if (id == idTxd || id == idRxd) {
        // The fixed part is 19 bytes: 11 up to the item count, then two operand chunks. The
        // variable list starts right behind it.
        if (!Has(code, start, 19) || !r.Head(*row, (b6 & 0x0F) <= 1 ? "1" : "2"))
            return cut();
        r.Line(start + 9, std::string(), PlcFormat("%u", code[start + 9]), ' ', 0, 0);
        if (!operands(start + 11, 2, 0))
            return cut();
        const unsigned bcc = code[start + 8];
        unsigned at = start + 19;
        for (unsigned item = 0; item < code[start + 10]; ++item) {
            // Must be zero for each item, since the item reader only adds to it.
            int extra = 0;
            if (!TesrinTransmitItemText(code, at, bcc, text, extra))
                return cut();
            r.Line(at, std::string(), text, ' ', at, 2u + static_cast<unsigned>(extra));
            at += 2u + static_cast<unsigned>(extra);
        }
        // The list decides where the instruction ends: one short and one long item take 2 + 4
        // bytes, so the next instruction starts 25 bytes after this one.
        next = at;
    } else if (id == idLabel) {
        if (!r.Head(*row, PlcFormat("%u", b7)))
            return cut();
    } else if (id == idWktbl || id == idXyfs) {
        // The count comes from byte 7 and not from the table row. For XYFS a 3 there means 2 * 3 +
        // 1 = 7 operands, or 28 bytes; a 0 still leaves one operand, while WKTBL then has none.
        const int count = id == idWktbl ? b7 : 2 * b7 + 1;
        if (!r.Head(*row) || !operands(next, count, 0))
            return cut();
        next += 4 * static_cast<unsigned>(count);
    } else if (id == idWktim) {
        if (!r.Head(*row, PlcFormat("%u", b7)) || !operands(next, row->operands - 1, 0))
            return cut();
        next += 4 * static_cast<unsigned>(row->operands - 1);
    } else if (id == idPuls || id == idPwm || id == idZrn) {
        const bool zrn = id == idZrn;
        // The head's type byte decides between 1 and 2, with different values for ZRN than for
        // PULS and PWM.
        const bool first = zrn ? headType == 8 : headType == 0 || headType == 2;
        const int count = zrn ? row->operands : 2;
        if (!r.Head(*row, first ? "1" : "2") || !operands(next, count, 0))
            return cut();
        next += 4 * static_cast<unsigned>(count);
    } else if (id == idIoref) {
        if (!r.Head(*row) || !r.Operand(next, 0))
            return cut();
        next += 4;
    } else if (id == idEi || id == idDi) {
        if (!r.Head(*row) || !Has(code, next, 2))
            return cut();
        // The operand is a bare signed word and not a four-byte chunk, so FF FF reads as -1 and
        // the instruction grows by two bytes.
        r.Line(next, std::string(), PlcFormat("%d", static_cast<int>(static_cast<int16_t>(Word(code, next)))), ' ', next, 2);
        next += 2;
    } else if (id == idEnco || id == idDeco) {
        if (!r.Head(*row, PlcFormat("%u", static_cast<unsigned>(b6 | (b7 << 8)))) || !operands(next, row->operands - 1, 0))
            return cut();
        next += 4 * static_cast<unsigned>(row->operands - 1);
    } else if (row->code[0] == 0xEF && row->operands > 0 && id != idTxd) {
        // The fixed-count runtime calls; ICMP>= reads its operands in the head's data type.
        const unsigned dataType = id == 1102 ? headType : 0;
        if (!r.Head(*row) || !operands(next, row->operands, dataType))
            return cut();
        next += 4 * static_cast<unsigned>(row->operands);
    } else {
        // Instructions of their head alone: END, the stack, MCS to JEND, SOT, NOP, LRET.
        if (!r.Head(*row))
            return cut();
    }
    // Reached only when the whole instruction was read; every failure has returned before the
    // caller's indexes change.
    position = next;
    address = next;
    status = TStatus::Decoded;
    return r.Take();
}

// ---- The PLC's entries ------------------------------------------------------------------------

#include "conversion/code_compare.h"
#include "families/tesrin/tesrin_models.h"
#include "ladder/ladder.h"

namespace {

constexpr std::size_t kStoredCodeSizeByte = 85;
constexpr unsigned kLargeFrame = 968;

// The context points into the ladder's tables and its reader refers to `plc` and `ladder`, so it
// must not outlive them. Reading a comment through it has effects: rung comments are added to the
// ladder and a tag table is written to the upload symbol file.
TTesrinDecodeContext ContextOf(CTesrin& plc, CLadder* ladder)
{
    TTesrinDecodeContext context;
    context.extensionType = plc.GetPLCExtensionType();
    if (ladder) {
        context.timerInfo = ladder->GetTimInfomationData();
        context.counterInfo = ladder->GetCntInfomationData();
    }
    context.readComment = [&plc, ladder](const CByteArray& code, unsigned& position) {
        return plc.SetCommentToLadder(code, position, ladder);
    };
    return context;
}

// The bytes of the program: all of them, or those before the expansion data when the function
// area of the model's layout gives the code size; never more than there are.
std::size_t ProgramLength(const CByteArray& code, const CLadder* ladder, unsigned char model)
{
    std::size_t length = std::min<std::size_t>(code.size(), 0xFFFF);
    const CByteArray* area = ladder ? ladder->GetFunctionAreaSettingsData() : nullptr;
    // The size must exceed 86 because the stored value takes bytes 85 and 86.
    if (area && area->size() > kStoredCodeSizeByte + 1 && LumivexModel(model).HasExpansionOffset()) {
        const unsigned stored = (*area)[kStoredCodeSizeByte] | ((*area)[kStoredCodeSizeByte + 1] << 8);
        // A stored 0 counts as not given and keeps the full length. A stored 5000 leaves at most
        // 5000 - 968 = 4032 bytes, and a value from 1 to 968 leaves none.
        if (stored != 0)
            length = std::min<std::size_t>(length, stored > kLargeFrame ? stored - kLargeFrame : 0);
    }
    return length;
}

} // namespace

std::unique_ptr<CMnemonicList> CTesrin::MachineCodeToMnemonics(CByteArray* code, CLadder* ladder)
{
    if (!code)
        return nullptr;
    // Works on a copy cut to the program's length, so the walk cannot run into the data behind it.
    const CByteArray program(code->begin(), code->begin() + static_cast<long>(ProgramLength(*code, ladder, GetPLCExtensionType())));
    const TTesrinDecodeContext context = ContextOf(*this, ladder);
    bool ok = false;
    std::unique_ptr<CMnemonicList> lines = NorvetDecoder::WalkProgram(
        program,
        [&context](unsigned& address, unsigned& position, const CByteArray& image, NorvetDecoder::TStatus& status) {
            return TesrinDecodeInstruction(address, position, image, context, status);
        },
        NorvetDecoder::DecodingErrors(ladder), &ok);
    // All or nothing: when the walk reports a failure, the lines decoded up to then are dropped
    // and the caller gets null.
    return ok ? std::move(lines) : nullptr;
}

void CTesrin::MachineCodeLineToMnemonics(unsigned int& address, unsigned int& position, CByteArray* code,
                                         CLadder* ladder)
{
    // The lines are discarded; what the caller gets is the moved address and position. Without
    // code both stay as they are.
    if (code)
        MachineCodeLineToMnemonicList(address, position, *code, ladder);
}

std::unique_ptr<CMnemonicList> CTesrin::MachineCodeLineToMnemonicList(unsigned int& address, unsigned int& position,
                                                                      const CByteArray& code, CLadder* ladder)
{
    // The status is not passed on. A caller can still tell the cases apart: null with an unmoved
    // position is a failure, null with a moved one is a comment block.
    NorvetDecoder::TStatus status = NorvetDecoder::TStatus::Decoded;
    return TesrinDecodeInstruction(address, position, code, ContextOf(*this, ladder), status);
}

int CTesrin::CodeCompare(const std::string& reportFile, const std::string& codeFile, const CByteArray& code,
                         const std::string& uploadedFile, const CByteArray& uploaded, CLadder*)
{
    // Everything before the program area is compared byte by byte: the timer and counter
    // information, the label table and the sum-check table of the model's layout, and the
    // function area.
    const TLumivexModel& model = LumivexModel(GetPLCExtensionType());
    // The length of everything in front of the program area, passed on so that the walk over
    // instructions can start behind it.
    const int header = static_cast<int>(model.imageHeader) + GetFunctionAreaSize();
    // Each program's timers and counters read as its own tables say (their kinds and presets lie
    // there); comment blocks are stepped over, taken into no ladder and no file.
    const auto tc = static_cast<std::size_t>(model.timerCounterBytes);
    auto table = [](const CByteArray& image, std::size_t at, std::size_t count) {
        // Both ends are held within the image, so a short image gives a shorter or empty table
        // instead of a read past its end; missing entries then decode as 0.
        return CByteArray(image.begin() + static_cast<long>(std::min(at, image.size())),
                          image.begin() + static_cast<long>(std::min(at + count, image.size())));
    };
    // The timer table opens the image and the counter table of the same size follows it, as in
    // CheckCodeTables.
    const CByteArray codeTimers = table(code, 0, tc), codeCounters = table(code, tc, tc);
    const CByteArray uploadedTimers = table(uploaded, 0, tc), uploadedCounters = table(uploaded, tc, tc);
    // Builds a decoder bound to one image's tables. It keeps pointers to them, so the four copies
    // above must live until the comparison is done.
    auto decoder = [this](const CByteArray& timers, const CByteArray& counters) -> TInstructionDecoder {
        TTesrinDecodeContext context;
        context.extensionType = GetPLCExtensionType();
        context.timerInfo = &timers;
        context.counterInfo = &counters;
        // Checks the same bounds as the reader used for decoding into a ladder, but has no side
        // effects, so a comparison changes neither the ladder nor the upload file.
        context.readComment = &CTesrin::StepOverCommentBlock;
        // Captures the context by value, because the local one is gone once the decoder is
        // returned.
        return [context](unsigned& address, unsigned& position, const CByteArray& image) {
            NorvetDecoder::TStatus status = NorvetDecoder::TStatus::Decoded;
            return TesrinDecodeInstruction(address, position, image, context, status);
        };
    };
    // Each image gets its own decoder: the same instruction bytes can mean TIM in one and TMH in
    // the other when their tables differ.
    const TInstructionDecoder decodeCode = decoder(codeTimers, codeCounters);
    const TInstructionDecoder decodeUploaded = decoder(uploadedTimers, uploadedCounters);
    return CompareCodeImages(reportFile, {codeFile, code, decodeCode}, {uploadedFile, uploaded, decodeUploaded},
                             header, TUnknownInstruction::kEndsTheWalk);
}
