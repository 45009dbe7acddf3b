// Decoding Lumivex operand fields back into operand texts, and what a cut code does to them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "families/tesrin/tesrin_decoder.h"
#include "support/mnemonic_probe.h"
#include "families/tesrin/tesrin_encoder.h"

namespace {

// Decodes single operand fields: a type byte that picks the kind, then a value, low byte first for
// registers, so 0x64 0x00 becomes D0100. The number of digits depends on the kind: three for T, C
// and R, four for D, I, Q, M and L.
TEST(TesrinDecoder, OperandWords)
{
    // The data type matters only for constants: 0xFF 0xFF reads as 65535 under 0x00 and as -1
    // under 0x10. In the 32-bit form the upper word comes first with its low byte leading, and the
    // lower word has its high byte leading: 01 00 86 A0 is 0x000186A0 = 100000.
    const struct {
        std::vector<uint8_t> bytes;   // from the type byte on
        unsigned dataType;
        std::string text;
        int extra;
    } cases[] = {
        {{0x0A, 0x64, 0x00}, 0x00, "D0100", 0},
        {{0x08, 0x05, 0x00}, 0x00, "T005", 0},
        {{0x09, 0x63, 0x00}, 0x00, "C099", 0},
        {{0x03, 0x07, 0x00}, 0x00, "R007", 0},
        {{0x00, 0x0A, 0x00}, 0x00, "I0010", 0},
        {{0x01, 0x11, 0x00}, 0x00, "Q0017", 0},
        {{0x02, 0x41, 0x1F}, 0x00, "M8001", 0},
        {{0x0B, 0x02, 0x00}, 0x00, "L0002", 0},
        {{0x0E, 0xFF, 0xFF}, 0x00, "65535", 0},
        {{0x0E, 0xFF, 0xFF}, 0x10, "-1", 0},
        {{0x0E, 0xFF, 0xFF}, 0x20, "0", 0},
        {{0x0F, 0x01, 0x00, 0x86, 0xA0}, 0x20, "100000", 2},
        {{0x0F, 0xFF, 0xFF, 0xFF, 0xFE}, 0x30, "-2", 2},
        {{0x05, 0x00, 0x00}, 0x00, "L0100.00", 0},
        {{0x05, 0x20, 0x0D}, 0x00, "L1000.00", 0},
        {{0x05, 0x13, 0x00}, 0x00, "L0101.01", 0},
        {{0xFF, 0x05, 0x00, 0x00, 0x00}, 0x00, "5", 2},
    };
    for (const auto& c : cases) {
        CByteArray code(c.bytes.begin(), c.bytes.end());
        // The old text shows whether the call really replaces it. The decoder must not append to
        // it or leave it standing.
        std::string text = "stale";
        int extra = 0;
        EXPECT_TRUE(TesrinOperandText(code, 0, c.dataType, text, extra));
        EXPECT_EQ(text, c.text) << int(c.bytes[0]) << " " << int(c.bytes[1]);
        // extra tells the caller how many bytes the field takes beyond the usual three, so it is 2
        // for the 32-bit forms. Whoever steps through an instruction must add it, or each later
        // operand is read from the wrong place.
        EXPECT_EQ(extra, c.extra) << c.text;
    }
}

// A contact field is a 16-bit number, low byte first, whose meaning depends on the model: I0010 is
// 0x9568 on model 16 but 0xE8F8 on model 19.
TEST(TesrinDecoder, ContactBitAddresses)
{
    const struct {
        uint16_t field;
        unsigned char model;
        std::string text;
    } cases[] = {
        {0x95D8, 16, "M0110"}, {0x9568, 16, "I0010"}, {0xEE30, 19, "M8000"}, {0x9565, 16, "I0005"},
        {0xE8F8, 19, "I0010"}, {0xEDFB, 22, "M8013"}, {0xEEBA, 19, "R010"},  {0x9758, 16, "T003"},
        {0xF8D8, 20, "C001"},  {0x9D40, 16, "D0000"}, {0x9D50, 16, "D0001"}, {0x1000, 19, ""},
        {0xB700, 16, ""},      {0xFFFF, 16, ""},
    };
    for (const auto& c : cases) {
        CByteArray code{static_cast<uint8_t>(c.field & 0xFF), static_cast<uint8_t>(c.field >> 8)};
        std::string text = "stale";
        // A field that belongs to no operand, such as 0x1000 on model 19, still returns true but
        // clears the text. False is kept for fields that are cut off.
        EXPECT_TRUE(TesrinBitAddressText(code, 0, c.model, text));
        EXPECT_EQ(text, c.text) << std::hex << c.field << " on " << std::dec << int(c.model);
    }
    // Every contact the encoder addresses decodes to its own text.
    for (unsigned char model : {16, 17, 19, 20, 22}) {
        // The operands are mostly the first and last of their ranges, where a wrong base address
        // or range limit would show up first.
        for (const char* operand : {"I0", "I5", "I107", "Q17", "M0", "M317", "M8000", "M8157", "R0", "R63", "T0", "T31",
                                    "C0", "C31"}) {
            if (model == 16 && (operand == std::string("I107") || operand == std::string("Q17")))
                continue;   // beyond the Lumivex-10's inputs and outputs
            // Runs encoder and decoder against each other, so a change to the address map of one
            // side alone fails here.
            const uint16_t field = TesrinBitAddress(operand, model);
            CByteArray code{static_cast<uint8_t>(field & 0xFF), static_cast<uint8_t>(field >> 8)};
            std::string text;
            TesrinBitAddressText(code, 0, model, text);
            std::string expected = std::string(1, operand[0]);
            const std::string digits = operand + 1;
            // The decoder pads with zeros, so the short operand has to be widened before
            // comparing: "R63" becomes "R063" and "I5" becomes "I0005".
            const std::size_t width = expected == "R" || expected == "T" || expected == "C" ? 3 : 4;
            // The widths are unsigned, so the digits may not outnumber the width. "M8157" just
            // fits, with four digits in four places.
            expected += std::string(width - digits.size(), '0') + digits;
            EXPECT_EQ(text, expected) << operand << " on " << int(model);
        }
    }
}

// A coil is identified by the routine it calls plus an operand byte that counts within that
// routine's group. Relays count in eights: byte 0x09 in the group from M0320 is one ten and one,
// M0331, and 0x08 from M8000 is M8010. Shift register bits count plainly, so 0x0C is R012.
TEST(TesrinDecoder, CoilRoutines)
{
    const struct {
        std::vector<uint8_t> bytes;   // operand byte, unused byte, 24-bit routine address
        std::string text;
    } cases[] = {
        {{0x09, 0xFD, 0x3E, 0x1B, 0x00}, "M0331"},   // relays 320-639 of the larger models
        {{0x05, 0xFD, 0x9E, 0x1B, 0x00}, "M0325"},   // OUTN M325
        {{0x0C, 0xFD, 0xFC, 0x11, 0x00}, "R012"},    // SET R12 on the Lumivex-10
        {{0x07, 0xFD, 0x1E, 0x1B, 0x00}, "Q0007"},
        {{0x08, 0xFD, 0x9E, 0x1C, 0x00}, "M8010"},
        {{0x20, 0xFD, 0x5E, 0x1B, 0x00}, "M1000"},
        {{0x00, 0xFD, 0x6C, 0x11, 0x00}, "Q0000"},
        {{0x00, 0xFD, 0xBE, 0x1C, 0x00}, ""},        // MCS: no operand
        {{0x00, 0xFD, 0x00, 0x00, 0x00}, ""},        // no routine at 0
        {{0x00, 0xFD, 0x1E, 0x1B, 0x01}, ""},        // beyond 16 bits
    };
    for (const auto& c : cases) {
        CByteArray code(c.bytes.begin(), c.bytes.end());
        std::string text = "stale";
        // Routines without an operand and unknown addresses are accepted with an empty text. The
        // caller has to look at the text, since true alone does not mean an operand was found.
        EXPECT_TRUE(TesrinRoutineText(code, 0, text));
        EXPECT_EQ(text, c.text);
    }
}

// Decodes the items of a transmit instruction. In 0x85 0x12 0x64 0x00 the low digit of the first
// byte is the 05, the second byte gives the B2, and the last two are register 100, which makes
// <D0100 B2 05>.
TEST(TesrinDecoder, TransmitItems)
{
    const struct {
        std::vector<uint8_t> bytes;
        // The block check setting is handed in from outside the item. 0x0A and 0x0B differ only in
        // the lowest bit, which decides between X and A, and both yield 05.
        unsigned bcc;
        std::string text;
        int extra;
    } items[] = {
        {{0x85, 0x12, 0x64, 0x00}, 0, "<D0100 B2 05>", 2},
        {{0x82, 0x04, 0x0A, 0x00}, 0, "<D0010 A4 02>", 2},
        {{0x81, 0x21, 0x00, 0x00}, 0, "<D0000 -1 01>", 2},
        {{0x10, 0x41}, 0, "'41'", 0},
        {{0x11, 0x41}, 0, "'41'", 0},
        {{0x30, 0x03}, 0, "#SKIP 03#", 0},
        {{0x20, 0x02}, 0x0A, "[BCC XA2 05]", 0},
        {{0x20, 0x13}, 0x0B, "[BCC A-3 05]", 0},
    };
    for (const auto& c : items) {
        CByteArray code(c.bytes.begin(), c.bytes.end());
        std::string text;
        int extra = 0;
        EXPECT_TRUE(TesrinTransmitItemText(code, 0, c.bcc, text, extra));
        EXPECT_EQ(text, c.text);
        // An item takes two bytes, and a register item two more for the register number. Text,
        // skip and block check items report 0.
        EXPECT_EQ(extra, c.extra) << c.text;
    }
}

// A field cut by the end of the code is refused without reading past it.
TEST(TesrinDecoder, CutFieldsAreRefused)
{
    std::string text;
    int extra = 0;
    const CByteArray three{0x0A, 0x64, 0x00};
    // From index 1 only two of the three bytes are left, and 0x64 must not be taken for a type
    // byte first.
    EXPECT_FALSE(TesrinOperandText(three, 1, 0, text, extra));
    // A start beyond the end must be refused as well. A check that subtracts the position from the
    // unsigned size would wrap around here.
    EXPECT_FALSE(TesrinOperandText(three, 5, 0, text, extra));
    // The type byte 0x0F asks for five bytes, so the usual three being present is not enough.
    EXPECT_FALSE(TesrinOperandText(CByteArray{0x0F, 0x01, 0x00, 0x86}, 0, 0x20, text, extra));
    EXPECT_FALSE(TesrinBitAddressText(CByteArray{0x65}, 0, 16, text));
    EXPECT_FALSE(TesrinRoutineText(CByteArray{0x00, 0xFD, 0x1E, 0x1B}, 0, text));
    // The first byte marks a register item of four bytes. The basic two are there, but the
    // register number is cut.
    EXPECT_FALSE(TesrinTransmitItemText(CByteArray{0x85, 0x12, 0x64}, 0, 0, text, extra));
    EXPECT_FALSE(TesrinTransmitItemText(CByteArray{0x10}, 0, 0, text, extra));
    // After all these refusals neither output has changed, so a caller never sees half an operand.
    EXPECT_EQ(text, "");
    EXPECT_EQ(extra, 0);
}

} // namespace

#include "elements/mnemonic.h"
#include "families/tesrin/tesrin.h"
#include "plc/operand.h"

namespace {

using NorvetDecoder::TStatus;

// One decoded line in a form that can be compared and printed. x is the byte position the decoder
// notes for the line, and flag is the mark that tells repeated operands from plain ones.
struct TTesrinDecodedLine {
    std::string mnemonic, operand;
    char flag;
    int x;
};

// EXPECT_EQ on the vectors of lines needs this comparison. It covers flag and x too, so a right
// text at a wrong position still fails.
bool operator==(const TTesrinDecodedLine& a, const TTesrinDecodedLine& b)
{
    return a.mnemonic == b.mnemonic && a.operand == b.operand && a.flag == b.flag && a.x == b.x;
}

// Lets a failed comparison print the lines in readable form instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const TTesrinDecodedLine& d)
{
    return out << "{" << d.mnemonic << " '" << d.operand << "' '" << d.flag << "' @" << d.x << "}";
}

// Decodes one instruction at 0; the lines, the position after it and the status.
std::vector<TTesrinDecodedLine> DecodeOne(const std::vector<uint8_t>& bytes, const TTesrinDecodeContext& context,
                                unsigned* next = nullptr, TStatus* result = nullptr)
{
    CByteArray code(bytes.begin(), bytes.end());
    unsigned address = 0, position = 0;
    TStatus status = TStatus::Decoded;
    // The position is passed by reference and moved behind the instruction on success, so it is
    // read only after this call.
    std::unique_ptr<CMnemonicList> lines = TesrinDecodeInstruction(address, position, code, context, status);
    if (next)
        *next = position;
    if (result)
        *result = status;
    std::vector<TTesrinDecodedLine> out;
    // A failed decoding returns no list. The check on lines turns that into an empty vector
    // instead of following a null pointer.
    for (int i = 0; lines && i < lines->GetItemsInContainer(); ++i) {
        const CMnemonic& l = *(*lines)[static_cast<std::size_t>(i)];
        out.push_back({l.GetMnemonic(), l.GetOperand(), TMnemonicProbe::Flag(l), l.GetPosition().x});
    }
    return out;
}

// Follows whole instructions through the decoder and checks the lines, their positions and the
// place where the next instruction begins.
TEST(TesrinDecoder, InstructionsAsTheirLines)
{
    CByteArray timers(300, 0), counters(300, 0);
    TTesrinDecodeContext context{19, &timers, &counters, {}};
    // TIM and TMH share the same machine code, so the information byte decides the name, and the
    // preset comes from the table too. Timer 0 has the constant 150 at 100 + 2 * 0.
    timers[0] = 0x81;
    timers[100] = 150;
    // The information byte of timer 1 says that its preset is a register, so the 20 at 100 + 2 * 1
    // is printed as D0020 and not as 0020.
    timers[1] = 0x86;
    timers[102] = 20;
    counters[2] = 0x81;
    // Counter 2 has its preset at 100 + 2 * 2, low byte first: 0xE8 and 0x03 make 0x03E8 = 1000.
    counters[104] = 0xE8;
    counters[105] = 0x03;
    // Only the model differs from the context above. The tables are held by address, so both
    // arrays have to outlive the two contexts and the cases.
    TTesrinDecodeContext ten{16, &timers, &counters, {}};

    const struct {
        const char* what;
        const TTesrinDecodeContext* context;
        // The byte after 0xFE counts itself and all that follows: 0x0D = 13 in MOV(W) gives 3 + 13
        // = 16 bytes. In its byte 6, 0x85 means a repeat of 5, printed as an extra last line. The
        // next byte says which operands repeat: 0x01 puts the R on the source, 0x04 on the
        // destination of the MOV(I).
        std::vector<uint8_t> bytes;
        std::vector<TTesrinDecodedLine> lines;
        // Two of the inputs matter here beyond their lines: the DECO case carries an END behind
        // it, which must be left for the next call, so the expected position is 16 and not 18.
        unsigned next;
    } cases[] = {
        {"END", &context, {0xEE, 0x12}, {{"END", "", ' ', 0}}, 2},
        {"LOD", &ten, {0x76, 0xA0, 0x7E, 0xBF, 0x65, 0x95}, {{"LOD", "I0005", ' ', 0}}, 6},
        {"LODN", &ten, {0x76, 0xA0, 0x7E, 0x3F, 0x65, 0x95}, {{"LODN", "I0005", ' ', 0}}, 6},
        {"AND", &context, {0x7E, 0x4F, 0xF8, 0xE8}, {{"AND", "I0010", ' ', 0}}, 4},
        {"ORLOD", &context, {0x76, 0xB0, 0x7E, 0x60, 0x07}, {{"ORLOD", "", ' ', 0}}, 5},
        {"BRD", &context, {0x7E, 0xB1, 0x08}, {{"BRD", "", ' ', 0}}, 3},
        {"a TMH by its timer information", &context, {0xE2, 0x00, 0xEF, 0x15},
         {{"TMH", "T000", ' ', 0}, {"", "0150", ' ', 0}}, 4},
        {"a TIM with a register preset", &context, {0xE2, 0x01, 0xEF, 0x15},
         {{"TIM", "T001", ' ', 0}, {"", "D0020", ' ', 0}}, 4},
        {"a CDP", &context, {0xE2, 0x02, 0xEF, 0x16}, {{"CDP", "C002", ' ', 0}, {"", "1000", ' ', 0}}, 4},
        {"CC= with a constant", &context, {0xAA, 0x0A, 0x00, 0xE2, 0x03, 0xEF, 0x19},
         {{"CC=", "C003", ' ', 0}, {"", "0010", ' ', 0}}, 7},
        {"CC= with a register", &context, {0xAA, 0x0A, 0x00, 0xE2, 0x03, 0xEF, 0x1A},
         {{"CC=", "C003", ' ', 0}, {"", "D0010", ' ', 0}}, 7},
        {"CC>=", &context, {0xAA, 0x0A, 0x00, 0xE2, 0x03, 0xEF, 0x1B}, {{"CC>=", "C003", ' ', 0}, {"", "0010", ' ', 0}}, 7},
        {"DC=", &context, {0xAA, 0x02, 0x00, 0xA2, 0x64, 0x00, 0xEF, 0x1E},
         {{"DC=", "D0100", ' ', 0}, {"", "D0002", ' ', 0}}, 8},
        {"SFRN", &context, {0xEA, 0x10, 0xE2, 0x05, 0xEF, 0x18}, {{"SFRN", "R005", ' ', 0}, {"", "0016", ' ', 4}}, 6},
        {"SOTD", &context, {0xA2, 0x02, 0x00, 0xEF, 0x14}, {{"SOTD", "", ' ', 0}}, 5},
        {"OUTN M325", &context, {0xE2, 0x05, 0xFD, 0x9E, 0x1B, 0x00}, {{"OUTN", "M0325", ' ', 0}}, 6},
        {"SET R12 of the Lumivex-10", &ten, {0xE2, 0x0C, 0xFD, 0xFC, 0x11, 0x00}, {{"SET", "R012", ' ', 0}}, 6},
        {"RST M8010", &context, {0xE2, 0x08, 0xFD, 0x9E, 0x1C, 0x00}, {{"RST", "M8010", ' ', 0}}, 6},
        {"JMP", &context, {0xFD, 0xDE, 0x1C, 0x00}, {{"JMP", "", ' ', 0}}, 4},
        {"MCS of the Lumivex-10", &ten, {0xFD, 0x4C, 0x12, 0x00}, {{"MCS", "", ' ', 0}}, 4},
        {"MOV(W) with a repeat", &context,
         {0xEF, 0x22, 0xFE, 0x0D, 0x42, 0x00, 0x85, 0x01, 0x00, 0x0A, 0x0A, 0x00, 0x00, 0x0A, 0x14, 0x00},
         {{"MOV(W)", "", ' ', 0}, {"", "D0010", 'R', 8}, {"", "D0020", '-', 12}, {"", "5", ' ', 6}}, 16},
        {"MOV(I) marks its destination", &context,
         {0xEF, 0x22, 0xFE, 0x0D, 0x42, 0x10, 0x01, 0x04, 0x00, 0x0E, 0xFF, 0xFF, 0x00, 0x0A, 0x14, 0x00},
         {{"MOV(I)", "", ' ', 0}, {"", "-1", '-', 8}, {"", "D0020", 'R', 12}}, 16},
        {"CMP=(W) marks its second source", &context,
         {0xEF, 0x26, 0xFE, 0x11, 0x43, 0x00, 0x01, 0x02, 0x00, 0x0A, 0x01, 0x00, 0x00, 0x0A, 0x02, 0x00, 0x00, 0x02,
          0x00, 0x00},
         {{"CMP=(W)", "", ' ', 0}, {"", "D0001", '-', 8}, {"", "D0002", 'R', 12}, {"", "M0000", '-', 16}}, 20},
        {"IMOV(W) with a source offset only", &context,
         {0xEF, 0x24, 0xFE, 0x11, 0x42, 0x02, 0x01, 0x08, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x0A, 0x01, 0x00, 0x00, 0x0A,
          0x02, 0x00},
         {{"IMOV(W)", "", ' ', 0}, {"", "D0000", '-', 8}, {"", "D0001", ' ', 12}, {"", "D0002", '-', 16},
          {"", "", ' ', 20}},
         20},
        {"SFTL(W) by 5", &context, {0xEF, 0x33, 0xFE, 0x09, 0x46, 0x00, 0x77, 0x05, 0x00, 0x0A, 0x05, 0x00},
         {{"SFTL(W)", "", ' ', 0}, {"", "D0005", ' ', 8}, {"", "5", ' ', 7}}, 12},
        {"DISP", &context,
         {0xEF, 0x4D, 0xFE, 0x0D, 0x52, 0x00, 0x00, 0x2B, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00},
         {{"DISP", "BIN3", ' ', 0}, {"", "D0000", ' ', 8}, {"", "Q0000", ' ', 12}, {"", "H   L", ' ', 0}}, 16},
        {"DECO and the next instruction after its second word", &context,
         {0xEF, 0x54, 0xFE, 0x0D, 0x47, 0x09, 0x2C, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0xEE, 0x12},
         {{"DECO", "300", ' ', 0}, {"", "M0000", ' ', 8}, {"", "D0000", ' ', 12}}, 16},
        {"DTMH by its sub-code", &context,
         {0xEF, 0x58, 0xFE, 0x13, 0x51, 0x05, 0x00, 0x0E, 0x0A, 0x00, 0x00, 0x0A, 0x01, 0x00, 0x00, 0x02, 0x00, 0x00,
          0x00, 0x0A, 0x02, 0x00},
         {{"DTMH", "", ' ', 0}, {"", "10", ' ', 6}, {"", "D0001", ' ', 10}, {"", "M0000", ' ', 14}, {"", "D0002", ' ', 18}},
         22},
        {"ICMP>=(I) stays an (I)", &context,
         {0xEF, 0x57, 0xFE, 0x13, 0x43, 0x16, 0x00, 0x0E, 0xFF, 0xFF, 0x00, 0x0A, 0x01, 0x00, 0x00, 0x0A, 0x02, 0x00,
          0x00, 0x02, 0x00, 0x00},
         {{"ICMP>=(I)", "", ' ', 0}, {"", "-1", ' ', 6}, {"", "D0001", ' ', 10}, {"", "D0002", ' ', 14},
          {"", "M0000", ' ', 18}},
         22},
        {"LABEL", &context, {0xEF, 0x3F, 0xFE, 0x05, 0x56, 0x03, 0x00, 0x0C}, {{"LABEL", "12", ' ', 0}}, 8},
        {"EI", &context, {0xEF, 0x59, 0xFE, 0x05, 0x53, 0x06, 0x05, 0x00}, {{"EI", "", ' ', 0}, {"", "5", ' ', 6}}, 8},
        {"PULS on output 2", &context, {0xEF, 0x46, 0xFE, 0x0B, 0x53, 0x01, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00},
         {{"PULS", "2", ' ', 0}, {"", "D0000", ' ', 6}, {"", "M0000", ' ', 10}}, 14},
        {"TXD with text and a register item", &context,
         {0xEF, 0x3D, 0xF4, 0x18, 0x00, 0x55, 0x02, 0x00, 0x00, 0x0A, 0x03, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x0A, 0x01,
          0x00, 0x10, 0x41, 0x10, 0x42, 0x82, 0x04, 0x0A, 0x00},
         {{"TXD", "2", ' ', 0}, {"", "10", ' ', 9}, {"", "D0000", ' ', 11}, {"", "D0001", ' ', 15}, {"", "'41'", ' ', 19},
          {"", "'42'", ' ', 21}, {"", "<D0010 A4 02>", ' ', 23}},
         27},
    };
    for (const auto& c : cases) {
        unsigned next = 0;
        TStatus status = TStatus::Unknown;
        // This call also fills next and status, so it has to come before the two checks below.
        EXPECT_EQ(DecodeOne(c.bytes, *c.context, &next, &status), c.lines) << c.what;
        EXPECT_EQ(next, c.next) << c.what;
        EXPECT_EQ(status, TStatus::Decoded) << c.what;
    }
}

// Keeps two kinds of failure apart: Unknown for bytes that name no instruction, and CutOff for a
// known instruction whose bytes run out.
TEST(TesrinDecoder, UnknownAndCutInstructionsDecodeToNothing)
{
    CByteArray timers(300, 0), counters(300, 0);
    TTesrinDecodeContext context{19, &timers, &counters, {}};
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        // The dual timer case is also shorter than its length byte 0x13 says, yet Unknown is
        // expected, so the sub-code is judged before the length. The WKTBL announces 0x19 = 25
        // bytes where only 9 are left, which makes it CutOff.
        TStatus status;
    } cases[] = {
        {"an unknown function number", {0xEF, 0x5F, 0xFE, 0x05, 0x00, 0x00, 0x00, 0x00}, TStatus::Unknown},
        {"a dual timer sub-code without a row", {0xEF, 0x58, 0xFE, 0x13, 0x51, 0x09, 0, 0}, TStatus::Unknown},
        {"an unknown first byte", {0x00, 0x00}, TStatus::Unknown},
        {"a comment block nobody reads", {0xF4, 0x00, 0x00}, TStatus::Unknown},
        {"LOD cut", {0x76, 0xA0, 0x7E, 0xBF, 0x65}, TStatus::CutOff},
        {"MOV cut in its second word", {0xEF, 0x22, 0xFE, 0x0D, 0x42, 0x00, 0x01, 0x00, 0x00, 0x0A, 0x0A, 0x00, 0x00, 0x0A},
         TStatus::CutOff},
        {"TXD items beyond the code", {0xEF, 0x3D, 0xF4, 0x18, 0x00, 0x55, 0x02, 0x00, 0x00, 0x0A, 0x03, 0x00, 0x0A, 0x00,
                                       0x00, 0x00, 0x0A, 0x01, 0x00, 0x10, 0x41, 0x82, 0x04, 0x0A},
         TStatus::CutOff},
        {"WKTBL with more words than code", {0xEF, 0x44, 0xFE, 0x19, 0x51, 0x02, 0x00, 0x05, 0x00, 0x0A, 0x00, 0x00},
         TStatus::CutOff},
        {"an empty code", {}, TStatus::CutOff},
    };
    for (const auto& c : cases) {
        unsigned next = 99;
        // Starts from the opposite of what is expected, so a decoder that fails without setting a
        // status is caught.
        TStatus status = TStatus::Decoded;
        CByteArray code(c.bytes.begin(), c.bytes.end());
        unsigned address = 0, position = 0;
        EXPECT_EQ(TesrinDecodeInstruction(address, position, code, context, status), nullptr) << c.what;
        EXPECT_EQ(status, c.status) << c.what;
        // On failure the position stays where it was. A loop over a program must therefore stop or
        // step on by itself when it gets no list, or it would try the same bytes again.
        EXPECT_EQ(position, 0u) << c.what;
        // Reading past the end must not be met by enlarging the array, since the caller's code
        // image would then change its size.
        EXPECT_EQ(code.size(), c.bytes.size()) << c.what << ": the code never grows";
        (void)next;
    }
}

} // namespace
