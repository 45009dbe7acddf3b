/*
 * Turns machine code into instruction-list lines by looking up a step's first byte in a table,
 * whose row says how many steps to read and how to print the operands. The single-instruction
 * decoder moves cursor and position only on success; the whole-image walk depends on that,
 * stepping over unknown steps itself. The walk also remembers whether an END has passed and where
 * it stands in a data file, because the same bytes mean fill, data or code depending on that. The
 * class methods at the end connect this to a ladder and its error list.
 */
#include "families/kvx/kvx_decoder.h"

#include "families/kvx/kvx_series_plc.h"
#include "plc/text_format.h"
#include "foundation/resource_strings.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"
#include "elements/mnemonic.h"

namespace {

constexpr int kErrUnknownStep = 9980;
constexpr int kErrCutOff = 9981;

// How an operand value is printed. The same format can act differently by place: Number prints an
// F address only for the second operand, while ConstantOrF tests for one wherever it is used.
enum class TFormat { None, Number, ConstantOrF, ShiftRegister, BitOperand };

// format0 and addend0 apply to the second byte of the first step, format1 and addend1 to the whole
// word of the second step. A row with two operands must have two steps, since the decoder reads
// four bytes for it.
struct TDecodeRow {
    const char* mnemonic;
    uint8_t code;
    int steps;
    int operands;
    TFormat format0;
    TFormat format1;
    // Added to the raw value before it is formatted: a second word of 5 in a TIMFUN row is
    // formatted as 215.
    unsigned addend0;
    unsigned addend1;
};

// One row per instruction that can start a step.
constexpr TDecodeRow kDecodeRows[] = {
    {"LOD", 0x00, 1, 1, TFormat::BitOperand, TFormat::None, 0, 0},
    {"LODN", 0x08, 1, 1, TFormat::BitOperand, TFormat::None, 0, 0},
    {"AND", 0x10, 1, 1, TFormat::BitOperand, TFormat::None, 0, 0},
    {"ANDN", 0x18, 1, 1, TFormat::BitOperand, TFormat::None, 0, 0},
    {"OR", 0x20, 1, 1, TFormat::BitOperand, TFormat::None, 0, 0},
    {"ORN", 0x28, 1, 1, TFormat::BitOperand, TFormat::None, 0, 0},
    {"OUT", 0x30, 1, 1, TFormat::BitOperand, TFormat::None, 0, 0},
    {"SET", 0x40, 1, 1, TFormat::BitOperand, TFormat::None, 0, 0},
    {"RST", 0x50, 1, 1, TFormat::BitOperand, TFormat::None, 0, 0},
    {"SOT", 0xF6, 1, 1, TFormat::Number, TFormat::None, 0, 0},
    {"ANDLOD", 0xF4, 1, 0, TFormat::None, TFormat::None, 0, 0},
    {"ORLOD", 0xF5, 1, 0, TFormat::None, TFormat::None, 0, 0},
    {"MCS", 0xFB, 1, 0, TFormat::None, TFormat::None, 0, 0},
    {"MCR", 0xFC, 1, 0, TFormat::None, TFormat::None, 0, 0},
    {"JMP", 0xFD, 1, 0, TFormat::None, TFormat::None, 0, 0},
    {"JEND", 0xFE, 1, 0, TFormat::None, TFormat::None, 0, 0},
    {"END", 0xFF, 1, 0, TFormat::None, TFormat::None, 0, 0},
    {"SFR", 0xF9, 2, 2, TFormat::ShiftRegister, TFormat::Number, 0, 0},
    {"SFRN", 0xFA, 2, 2, TFormat::ShiftRegister, TFormat::Number, 0, 0},
    {"TIM", 0xF7, 2, 2, TFormat::Number, TFormat::ConstantOrF, 0, 0},
    {"CNT", 0xF8, 2, 2, TFormat::Number, TFormat::ConstantOrF, 0, 0},
    {"TIMFUN", 0xF3, 2, 2, TFormat::Number, TFormat::BitOperand, 0, 210},
    {"CNTFUN", 0xF2, 2, 2, TFormat::Number, TFormat::BitOperand, 0, 210},
    {"F147", 0xF0, 2, 2, TFormat::Number, TFormat::Number, 100, 0},
    {"F247", 0xF1, 2, 2, TFormat::Number, TFormat::ConstantOrF, 200, 0},
    {"F300", 0xEF, 2, 2, TFormat::Number, TFormat::Number, 300, 0},
};

// Width class by (code & 7) + 8 x (bit 7 of the code): 0 seven bits of the operand byte, 1 eight,
// 2 to 4 timers, counters and shift registers (three digits).
constexpr int kWidthClass[16] = {0, 0, 1, 1, 1, 1, 1, 1, 0, 1, 2, 3, 4, 0, 0, 1};

// One operand area, chosen by bits 7 and 2 to 0 of the first code byte. The base is added after
// the number has been put into its printed form, so it is in printed numbering, not a bit count.
struct TArea {
    uint8_t range;
    char clear;   // letter when bit 7 of the operand byte is clear
    char set;     // letter when it is set ('\0': none)
    unsigned base;
};

constexpr TArea kAreas[] = {
    {0x85, 'I', '\0', 0},   {0x80, 'I', 'Q', 0},    {0x86, 'I', 'Q', 160},  {0x00, 'I', 'Q', 320},
    {0x01, 'I', 'Q', 480},  {0x81, 'M', 'M', 0},    {0x87, 'M', 'M', 320},  {0x02, 'M', 'M', 640},
    {0x03, 'M', 'M', 960},  {0x04, 'M', 'M', 1280}, {0x05, 'M', 'M', 1600}, {0x06, 'M', 'M', 1920},
    {0x07, 'M', 'M', 2240}, {0x82, 'T', 'T', 0},    {0x83, 'C', 'C', 0},    {0x84, 'R', 'R', 0},
};

// Words from 0x4046 to 0x4055 print as F0070 to F0085: the text is the word less 0x4000, in
// decimal. Words outside these bounds print as plain numbers.
constexpr unsigned kFirstF = 0x4046;
constexpr unsigned kLastF = 0x4055;

// From 0xF0 up the whole byte is the instruction. Below that, bit 7 and the low three bits hold
// the operand's range and are masked off first: 0x91 gives 0x10, AND, and its range 0x81 is read
// later by BitOperandText.
const TDecodeRow* FindRow(uint8_t first)
{
    const uint8_t key = (first & 0xF0) == 0xF0 ? first : static_cast<uint8_t>(first & 0x78);
    for (const TDecodeRow& row : kDecodeRows)
        if (row.code == key)
            return &row;
    return nullptr;
}

std::string BitOperandText(uint8_t code, unsigned value)
{
    const uint8_t range = code & 0x87;
    for (const TArea& area : kAreas) {
        if (area.range != range)
            continue;
        // The operand byte's top bit picks the letter, and where the width class is 0 it is then
        // removed from the number. Code 0x86 with value 0x8A gives Q, then 10, printed form 12,
        // plus 160: "Q0172".
        const char letter = (value & 0x80) ? area.set : area.clear;
        // An area without a second letter gives empty text when the bit is set.
        if (!letter)
            return std::string();
        const int k = kWidthClass[(code & 7) + 8 * (code >> 7)];
        unsigned e = k != 0 ? value : (value & 0x7F);
        // I, Q and M numbers end in an octal digit, so bit 7 prints as 7, bit 8 as 10 and bit 15
        // as 17. Timers, counters and shift registers stay decimal.
        if (letter == 'I' || letter == 'Q' || letter == 'M')
            e = (e / 8) * 10 + e % 8;
        return PlcFormat(k >= 2 ? "%c%03u" : "%c%04u", letter, e + area.base);
    }
    return std::string();
}

std::string OperandText(const TDecodeRow& row, uint8_t code, unsigned value, int index)
{
    const bool inF = value >= kFirstF && value <= kLastF;
    switch (index == 0 ? row.format0 : row.format1) {
    case TFormat::Number:
        if (index == 1 && inF)
            return PlcFormat("F%04u", value - 0x4000);
        return PlcFormat("%u", value);
    case TFormat::ConstantOrF:
        return inF ? PlcFormat("F%04u", value - 0x4000) : PlcFormat("%u", value);
    case TFormat::ShiftRegister:
        return PlcFormat("R%03u", value);
    case TFormat::BitOperand:
        return BitOperandText(code, value);
    case TFormat::None:
        break;
    }
    return std::string();
}

std::unique_ptr<CMnemonic> Line(unsigned position, const std::string& mnemonic, const std::string& operand,
                                uint8_t b0, uint8_t b1)
{
    auto line = std::make_unique<CMnemonic>(TWinPoint(static_cast<int>(position), 0), mnemonic, operand);
    line->SetMachineCode(0, b0);
    line->SetMachineCode(1, b1);
    line->SetNumberOfBytes(2);
    return line;
}

// High byte first. The caller must make sure that both bytes lie inside the image.
uint16_t WordAt(const CByteArray& code, std::size_t at)
{
    return static_cast<uint16_t>((code[at] << 8) | code[at + 1]);
}

}  // namespace

namespace KvxDecoder {

std::unique_ptr<CMnemonicList> MachineCodeLineToMnemonics(unsigned& position, unsigned& cursor,
                                                          const CByteArray& code, TStatus* status)
{
    TStatus dummy;
    TStatus& result = status ? *status : dummy;
    // Both bytes of the first step are read below, so a single byte left at the end counts as cut
    // off.
    if (static_cast<std::size_t>(cursor) + 2 > code.size()) {
        result = TStatus::CutOff;
        return nullptr;
    }
    const uint8_t b0 = code[cursor];
    const uint8_t b1 = code[cursor + 1];
    const TDecodeRow* row = FindRow(b0);
    if (!row) {
        result = TStatus::Unknown;
        return nullptr;
    }
    // Checked before the second step is read and before anything moves, so a cut-off instruction
    // leaves cursor and position where they were.
    if (static_cast<std::size_t>(cursor) + 2u * static_cast<unsigned>(row->steps) > code.size()) {
        result = TStatus::CutOff;
        return nullptr;
    }
    auto out = std::make_unique<CMnemonicList>();
    if (row->operands == 0) {
        out->Add(Line(position, row->mnemonic, std::string(), b0, b1));
    } else if (row->operands == 1) {
        out->Add(Line(position, row->mnemonic, OperandText(*row, b0, b1 + row->addend0, 0), b0, b1));
    } else {
        const uint8_t d2 = code[cursor + 2];
        const uint8_t d3 = code[cursor + 3];
        const unsigned word = static_cast<unsigned>(d2) * 256 + d3;
        std::string mnemonic = row->mnemonic;
        std::string text = OperandText(*row, b0, b1 + row->addend0, 0);
        const std::string name = mnemonic;
        // A second byte of 0x2F marks a plain F147 or F247; any other value is a counter number
        // and makes it a comparison. F0 05 becomes CC= with C005, F1 05 becomes CC>= with C005.
        if ((name == "F147" || name == "F247") && b1 != 0x2F) {
            mnemonic = name == "F147" ? "CC=" : "CC>=";
            text = PlcFormat("C%03u", static_cast<unsigned>(b1));
        } else if (name == "CNT") {
            // CNT, CDP and CUD share one code and differ only by counter number: 0x2D gives CDP
            // C045, 0x2E gives CUD C046.
            if (b1 == 0x2D)
                mnemonic = "CDP";
            else if (b1 == 0x2E)
                mnemonic = "CUD";
            text = PlcFormat("C%03u", static_cast<unsigned>(b1));
        } else if (name == "TIM") {
            text = PlcFormat("T%03u", static_cast<unsigned>(b1));
        } else if (name == "F147" || name == "F247") {
            // Only the 0x2F marker gets this far, and it is not an operand, so the text is
            // dropped.
            text.clear();
        }
        out->Add(Line(position, mnemonic, text, b0, b1));
        // The second step is a line of its own without a mnemonic, two bytes further on. The
        // encoder reads such a line as a full operand word.
        out->Add(Line(position + 2, std::string(), OperandText(*row, b0, word + row->addend1, 1), d2, d3));
    }
    cursor += 2u * static_cast<unsigned>(row->steps);
    position += 2u * static_cast<unsigned>(row->steps);
    result = TStatus::Decoded;
    return out;
}

std::unique_ptr<CMnemonicList> MachineCodeToMnemonics(const CByteArray& code, CErrorList* errors, bool* ok)
{
    auto result = std::make_unique<CMnemonicList>();
    unsigned cursor = 0;
    unsigned position = 0;
    // Set after an END, and again after a data file has closed. Only then is 0xFF skipped as fill
    // and a DFLTP marker accepted.
    bool afterEnd = false;
    int top = 0;      // data-file top: 1 after the DFLTP marker, 2 after its function number
    int bottom = 0;   // data-file bottom: 1 after a data block, 2 after the DFLBM marker
    if (ok)
        *ok = true;
    // Errors name the step, not the byte: byte address 0x10 is reported as "0008". Once ok is
    // false nothing sets it back, even if later steps decode.
    auto fail = [&](int message, unsigned at) {
        if (errors)
            errors->AddError(0, TWinPoint(0, 0), LoadResString(message), PlcFormat("%04X", at / 2));
        if (ok)
            *ok = false;
    };
    while (cursor < code.size()) {
        // Without this test each fill step would decode as another END. The cursor may pass an odd
        // image end by one byte, which simply ends the loop.
        if (code[cursor] == 0xFF && afterEnd) {
            cursor += 2;
            position += 2;
            continue;
        }
        const unsigned at = cursor;
        // Both words are taken before decoding, which moves the cursor. Bytes past the end count
        // as 0; the decoder reports the cut-off itself.
        const uint16_t w0 = at + 1 < code.size() ? WordAt(code, at) : static_cast<uint16_t>(code[at] << 8);
        const uint16_t w1 = at + 3 < code.size() ? WordAt(code, at + 2) : 0;
        TStatus status = TStatus::Decoded;
        std::unique_ptr<CMnemonicList> lines = MachineCodeLineToMnemonics(position, cursor, code, &status);
        if (!lines) {
            if (status == TStatus::CutOff) {
                fail(kErrCutOff, at);
                break;
            }
            // A step that starts nothing is reported and passed over, so the walk always moves on.
            fail(kErrUnknownStep, at);
            cursor += 2;
            position += 2;
            afterEnd = false;
            continue;
        }
        for (std::size_t i = 0; i < lines->size(); ++i)
            result->Add(std::make_unique<CMnemonic>(*(*lines)[i]));

        uint16_t effective = w0;
        // A data file opens with three instructions: the marker, one carrying the function number,
        // and one whose second word is the count of data words. Each pass through this chain
        // handles one of them, so the order of the branches matters.
        if (w0 == 0xF02F && w1 == 904 && afterEnd) {
            top = 1;
        } else if (top == 1) {
            top = 2;
        } else if (top == 2) {
            top = 0;
            bottom = 1;
            // The DFLTP's word count says how many data steps follow; they must all be there.
            if (static_cast<std::size_t>(cursor) + 2u * w1 > code.size()) {
                fail(kErrCutOff, cursor);
                break;
            }
            // Data words can look like any instruction, so they bypass the decode table and become
            // DATA lines with the bytes as hex. A count of 3 takes six bytes and gives three
            // lines.
            for (unsigned k = 0; k < w1; ++k) {
                const uint8_t a = code[cursor];
                const uint8_t b = code[cursor + 1];
                result->Add(Line(position, "DATA", PlcFormat("%02X%02X", static_cast<unsigned>(a), static_cast<unsigned>(b)),
                                 a, b));
                cursor += 2;
                position += 2;
            }
        } else if (bottom == 1 && w0 == 0xF02F && w1 == 905) {
            bottom = 2;
        } else if (bottom == 2) {
            bottom = 0;
            // The instruction after the DFLBM marker closes the data file. Treating it as END lets
            // fill or another data file follow.
            effective = 0xFFFF;
        }
        // The full word 0xFFFF is needed here, though any step starting with 0xFF decodes as END:
        // FF 00 gives an END line but does not open the way for fill.
        afterEnd = effective == 0xFFFF;
    }
    return result;
}

}  // namespace KvxDecoder

// ---- the Kvx-series class ----------------------------------------------------------------------

std::unique_ptr<CMnemonicList> CKvxSeriesPlc::MachineCodeToMnemonics(CByteArray* code, CLadder* ladder)
{
    if (!code)
        return nullptr;
    CErrorList* errors = nullptr;
    if (ladder) {
        // The ladder owns the list, and a new one is made only when it has none, so earlier errors
        // are kept. Without a ladder, errors are not recorded and only ok shows a failure.
        if (!ladder->GetErrorList())
            ladder->SetErrorList(std::make_unique<CErrorList>());
        errors = ladder->GetErrorList();
    }
    bool ok = false;
    std::unique_ptr<CMnemonicList> lines = KvxDecoder::MachineCodeToMnemonics(*code, errors, &ok);
    // A damaged image does not open as if it were whole.
    return ok ? std::move(lines) : nullptr;
}

// Only moves position and cursor past one instruction; the decoded lines are thrown away. When
// decoding fails neither moves, so a loop around this call has to notice that itself.
void CKvxSeriesPlc::MachineCodeLineToMnemonics(unsigned int& position, unsigned int& cursor, CByteArray* code,
                                               CLadder*)
{
    if (code)
        KvxDecoder::MachineCodeLineToMnemonics(position, cursor, *code);
}

std::unique_ptr<CMnemonicList> CKvxSeriesPlc::MachineCodeLineToMnemonicList(unsigned int& position,
                                                                            unsigned int& cursor,
                                                                            const CByteArray& code, CLadder*)
{
    // No status is asked for, so null stands for an unknown step as well as a cut-off one.
    return KvxDecoder::MachineCodeLineToMnemonics(position, cursor, code);
}
