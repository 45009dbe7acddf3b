// Decoding Norvet-series machine code into instruction-list lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/mnemonic.h"
#include "support/norvet_decoding.h"
#include "support/mnemonic_probe.h"
#include "families/norvet/norvet_decoder.h"
#include "families/norvet/norvet_instruction_table.h"
#include "ladder/error_list.h"

namespace {

// One decoded line in plain values, where the flag 'R' marks a repeated operand. Addresses and
// machine code are left out, so tests of those use the decoder's list directly.
struct TDecodedLine {
    std::string mnemonic;
    std::string operand;
    char flag = ' ';
};

std::vector<TDecodedLine> Decode(const CByteArray& code, bool* ok = nullptr, CErrorList* errors = nullptr)
{
    std::vector<TDecodedLine> out;
    auto list = DecodeNorvetImage(code, errors, ok);
    for (std::size_t i = 0; i < list->size(); ++i)
        out.push_back({(*list)[i]->GetMnemonic(), (*list)[i]->GetOperand(), TMnemonicProbe::Flag(*(*list)[i])});
    return out;
}

// Joins the lines as "mnemonic|operand;", with "|R" added for a repeated operand; other flags are
// not shown. An operand line that has no mnemonic therefore starts with "|".
std::string Render(const std::vector<TDecodedLine>& lines)
{
    std::string text;
    for (const TDecodedLine& line : lines) {
        text += line.mnemonic + "|" + line.operand;
        if (line.flag == 'R')
            text += "|R";
        text += ";";
    }
    return text;
}

// The expected text in lines is in the format of Render.
struct TDecodeCase {
    const char* what;
    CByteArray code;
    const char* lines;
};

// For a bit operand the second byte holds the byte number in its upper five bits and the bit in
// the lower three: 0x0F is byte 1, bit 7, so I0017, and 0xFF is byte 31, bit 7, so M0317. Timers
// pack the kind and number together: 0x25 is 0x20, a constant preset, plus timer 5, while 0x5F is
// 0x40 for TMH plus timer 31 with a register preset.
TEST(NorvetDecoder, DecodesEveryInstructionKind)
{
    // Word operands are codes with a base for each area: 0x032A is 810, and D0000 sits at 800, so
    // it reads D0010. The higher registers have another base, so 0x076B, 1899, is D0499. A timer
    // or counter preset uses the plain register number instead: 0x0321 is D0801. In a repeat step
    // the first byte is the count and the second marks operands by bit: 04 02 in the XORW row
    // means four times, with only the second operand repeated.
    const TDecodeCase cases[] = {
        {"bit contact", {0x80, 0x0F}, "LOD|I0017;"},
        {"bit and", {0x92, 0xFF}, "AND|M0317;"},
        {"timer contact", {0x83, 0x1F}, "LOD|T031;"},
        {"logic family", {0x88, 0x00, 0x99, 0x01, 0xA4, 0x02, 0xAD, 0x03, 0x86, 0x07, 0x87, 0x05},
         "LODN|I0000;ANDN|Q0001;OR|C002;ORN|R003;LOD|D0007;LOD|0005;"},
        {"coils", {0xB1, 0x08, 0xB9, 0x09, 0xC2, 0x10, 0xD2, 0x11}, "OUT|Q0010;OUTN|Q0011;SET|M0020;RST|M0021;"},
        {"structure", {0xF3, 0x00, 0xF3, 0x01, 0xF3, 0x02, 0xF4, 0x00, 0xF5, 0x00},
         "BPS|;BRD|;BPP|;ANDLOD|;ORLOD|;"},
        {"boxes", {0xFB, 0x00, 0xFC, 0x00, 0xFD, 0x00, 0xFE, 0x00, 0xF6, 0x00, 0xF6, 0x01, 0xE0, 0x00},
         "MCS|;MCR|;JMP|;JEND|;SOTU|;SOTD|;NOP|;"},
        {"timer constant", {0xF7, 0x25, 0x00, 0x64}, "TIM|T005;|00100;"},
        {"timer register", {0xF7, 0x5F, 0x00, 0x0A}, "TMH|T031;|D0010;"},
        {"timer 1 ms", {0xF7, 0xA1, 0x00, 0x02}, "TMS|T001;|00002;"},
        {"counters by number", {0xF8, 0x20, 0x00, 0x05, 0xF8, 0x21, 0x00, 0x05, 0xF8, 0x22, 0x00, 0x05},
         "CDP|C000;|00005;CUD|C001;|00005;CNT|C002;|00005;"},
        {"shift register", {0xF9, 0x03, 0x00, 0x04, 0xFA, 0x05, 0x00, 0x02}, "SFR|R003;|00004;SFRN|R005;|00002;"},
        {"counter compare", {0xF0, 0x23, 0x00, 0x07, 0xF1, 0x04, 0x03, 0x21}, "CC=|C003;|00007;CC>=|C004;|D0801;"},
        {"move constant", {0xE1, 0x40, 0x00, 0x64, 0x03, 0x2A}, "MOV(W)|;|100;|D0010;"},
        {"move with repeat", {0xE1, 0x80, 0x03, 0x20, 0x05, 0xDC, 0x05, 0x05},
         "MOV(W)|;|D0000|R;|D0100|R;|5;"},
        {"move not", {0xE1, 0x10, 0x00, 0xC8, 0x01, 0x90}, "MOVN(W)|;|Q0000;|M0000;"},
        {"indirect move without D2", {0xE1, 0x01, 0x03, 0x20, 0x03, 0x21, 0x03, 0x22, 0x00, 0x00},
         "IMOV(W)|;|D0000;|D0001;|D0002;|;"},
        {"indirect move without S2", {0xE1, 0x12, 0x03, 0x20, 0x00, 0x00, 0x03, 0x22, 0x03, 0x23},
         "IMOVN(W)|;|D0000;|;|D0002;|D0003;"},
        {"compare", {0xE2, 0x65, 0x00, 0x0A, 0x00, 0x14, 0x01, 0x90}, "CMP>=(W)|;|10;|20;|M0000;"},
        {"compare two", {0xE2, 0x06, 0x03, 0x20, 0x03, 0x21, 0x01, 0x91}, "CMP2|;|D0000;|D0001;|M0001;"},
        {"arithmetic", {0xE3, 0x03, 0x03, 0x20, 0x03, 0x21, 0x03, 0x22}, "DIV(W)|;|D0000;|D0001;|D0002;"},
        {"logic words", {0xE4, 0x82, 0x03, 0x20, 0x03, 0x21, 0x03, 0x22, 0x04, 0x02},
         "XORW(W)|;|D0000;|D0001|R;|D0002;|4;"},
        {"shift", {0xE5, 0x81, 0x01, 0x90, 0x07, 0x00}, "SFTR(W)|;|M0000;|7;"},
        {"pulse", {0xEA, 0x40, 0x00, 0x02, 0x00, 0x64}, "PULS|MODE3;|100;"},
        {"pulse width, no mode", {0xEA, 0x01, 0x00, 0x07, 0x03, 0x20}, "PWM|     ;|D0000;"},
        {"high-speed counter 0", {0xEA, 0x72, 0x00, 0x01, 0x00, 0x00, 0x01, 0x90}, "HSC0|HIGH;|;|65536;|M0000;"},
        {"high-speed counter 2", {0xEA, 0x24, 0x00, 0x00, 0x03, 0x20, 0x01, 0x90}, "HSC2|LOW;|;|D0000;|M0000;"},
        {"high-speed counters 1 and 3", {0xEA, 0x03, 0x00, 0xC8, 0xEA, 0x05, 0x03, 0x20}, "HSC1|****;|Q0000;HSC3|****;|D0000;"},
        {"analog", {0xEA, 0x46, 0x03, 0x20, 0xEA, 0x06, 0x03, 0x21}, "A/D|12;|D0000;A/D|08;|D0001;"},
        {"calendar", {0xEC, 0x00, 0x03, 0x20, 0xEC, 0x03, 0x03, 0x21, 0xEC, 0x04}, "CALR|D0000;CLKW|D0001;ADJ|;"},
        {"display", {0xED, 0xA0, 0x00, 0x02, 0x03, 0x20, 0x00, 0xC8}, "DISP|BIN2;|D0000;|Q0000;|H   L;"},
        {"digital read", {0xED, 0x11, 0x00, 0x00, 0x00, 0xC8, 0x03, 0x20}, "DGRD|BCD1;|I0000;|Q0000;|D0000;"},
        {"analog read", {0xED, 0x02, 0x03, 0x20, 0xED, 0x03, 0x03, 0x21}, "ANR0|;|D0000;ANR1|;|D0001;"},
        {"word code ranges", {0xE1, 0x00, 0x03, 0xE8, 0x03, 0x84}, "MOV(W)|;|T000;|C000;"},
        {"link and high registers", {0xE1, 0x00, 0x05, 0x14, 0x07, 0x6B}, "MOV(W)|;|R000;|D0499;"},
        {"word code outside every range", {0xE1, 0x00, 0x00, 0x64, 0x03, 0x20}, "MOV(W)|;|?00100;|D0000;"},
        {"end and its fill", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0x00}, "END|;LOD|I0000;"},
    };
    for (const TDecodeCase& c : cases) {
        // Starts false, so the check below passes only if the decoder reports success itself.
        bool ok = false;
        EXPECT_EQ(Render(Decode(c.code, &ok)), c.lines) << c.what;
        EXPECT_TRUE(ok) << c.what;
    }
}

TEST(NorvetDecoder, TransmitEntriesAndAddresses)
{
    // TXD with a character entry, a register entry (two steps), a skip and a block check; then a
    // LOD whose line must carry the byte address after the whole transmit instruction.
    const CByteArray code = {0xEB, 0x28, 0x01, 0x04, 0x03, 0x20, 0x01, 0x90, 0x10, 0x41, 0x03,
                             0x20, 0x02, 0x11, 0x30, 0x03, 0x20, 0x05, 0x80, 0x01};
    auto list = DecodeNorvetImage(code, nullptr);
    // Four lines for the instruction and its settings, four for the entries and one for the LOD.
    ASSERT_EQ(list->size(), 9u);
    std::vector<TDecodedLine> lines;
    for (std::size_t i = 0; i < list->size(); ++i)
        lines.push_back({(*list)[i]->GetMnemonic(), (*list)[i]->GetOperand(), ' '});
    EXPECT_EQ(Render(lines), "TXD|1;|1;|D0000;|M0000;|'41';|<D0000 B1 02>;|#SKIP 03#;|[BCC AA5 02];LOD|I0001;");
    // In these positions x is the address; y is -1 on the TXD line and 0 on the two others
    // checked.
    EXPECT_EQ((*list)[0]->GetPosition(), TWinPoint(0, -1));
    EXPECT_EQ((*list)[1]->GetPosition(), TWinPoint(4, 0));
    // TXD takes 8 fixed bytes, and its four entries take 10 because the register entry needs two
    // steps, so the LOD starts at byte 18.
    EXPECT_EQ((*list)[8]->GetPosition(), TWinPoint(18, 0));
    EXPECT_EQ((*list)[8]->GetMachineCode(0), 0x80);
    EXPECT_EQ((*list)[8]->GetMachineCode(1), 0x01);

    // The character entries of a receive instruction decode alike.
    const CByteArray receive = {0xEB, 0x01, 0x00, 0x02, 0x03, 0x20, 0x01, 0x90, 0x11, 0x0D, 0x12, 0x0A};
    // The fourth byte is the entry count, here 2, and the entries start after the 8 fixed bytes.
    EXPECT_EQ(Render(Decode(receive)), "RXD|1;|0;|D0000;|M0000;|'0D';|'0A';");
}

TEST(NorvetDecoder, LineAddressesAndCarriedSteps)
{
    const CByteArray code = {0x80, 0x00, 0xF7, 0x21, 0x00, 0x0A, 0xE1, 0x40, 0x00, 0x64, 0x03, 0x2A};
    auto list = DecodeNorvetImage(code, nullptr);
    ASSERT_EQ(list->size(), 6u);
    // The lines that name an instruction carry its byte address: 0, 2 and 6. The operand lines of
    // the MOV carry step numbers instead, as bytes 8 and 10 are steps 4 and 5, and the timer
    // preset carries its instruction's address plus one.
    const TWinPoint expected[] = {{0, 0}, {2, 0}, {3, 0}, {6, -1}, {4, -1}, {5, -1}};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ((*list)[i]->GetPosition(), expected[i]) << i;
    // An operand line keeps the two bytes of its own step, here the destination 0x032A.
    EXPECT_EQ((*list)[5]->GetMachineCode(0), 0x03);
    EXPECT_EQ((*list)[5]->GetMachineCode(1), 0x2A);
    EXPECT_EQ((*list)[5]->GetNumberOfBytes(), 2);
}

TEST(NorvetDecoder, SingleInstructionAdvancesOrLeavesCounters)
{
    const CByteArray code = {0xE1, 0x80, 0x03, 0x20, 0x05, 0xDC, 0x05, 0x05, 0x42, 0x00};
    // Both counters are passed in and moved on by the call, so a caller can walk an image one
    // instruction at a time.
    unsigned address = 0, position = 0;
    auto lines = NorvetDecoder::MachineCodeLineToMnemonics(address, position, code);
    ASSERT_TRUE(lines);
    // The instruction is 8 bytes long: the opcode step, two operands and the repeat step.
    EXPECT_EQ(position, 8u);
    EXPECT_EQ(address, 8u);
    NorvetDecoder::TStatus status;
    // On failure the counters stay where they were, still pointing at the step that could not be
    // decoded.
    EXPECT_FALSE(NorvetDecoder::MachineCodeLineToMnemonics(address, position, code, &status));
    EXPECT_EQ(status, NorvetDecoder::TStatus::Unknown);
    EXPECT_EQ(position, 8u);
    EXPECT_EQ(address, 8u);
    // Sub code bit 0x80 adds the repeat step, which makes four steps here against three for the
    // plain move below. The operand count leaves out the opcode step.
    EXPECT_EQ(NorvetDecoder::GetStepCount(0xE1, 0x80), 4);
    EXPECT_EQ(NorvetDecoder::GetOperandCount(0xE1, 0x80), 3);
    EXPECT_EQ(NorvetDecoder::GetStepCount(0xE1, 0x00), 3);
    // An indirect move's step with neither index operand reads as a plain move.
    EXPECT_EQ(NorvetDecoder::GetInstructionIdFromCode(0xE1, 0x00), 1052);
    // An unknown opcode gives -1 rather than an id.
    EXPECT_EQ(NorvetDecoder::GetInstructionIdFromCode(0x42, 0x00), -1);
}

// The decode table and the instruction table state each instruction twice; they must agree on it.
// Where they differ they do so on purpose: an IMOV's decode rows carry the index bits the encoder
// adds, the table's steps count the repeat step of the word instructions, and TXD and RXD are as
// long as their data entries.
TEST(NorvetDecoder, DecodeRowsAgreeWithTheInstructionTable)
{
    int instructionRows = 0;
    // Ends at the row with a null mnemonic. This pass finds a table row that has no decode row;
    // the loop after it looks in the other direction.
    for (const NorvetInstruction* row = kNorvetInstructionTable; row->mnemonic; ++row) {
        ++instructionRows;
        EXPECT_NE(NorvetDecoder::FindRow(row->coilType), nullptr) << row->mnemonic;
    }
    // Changes with the table: adding or removing an instruction means updating this number.
    EXPECT_EQ(instructionRows, 73);
    for (const NorvetDecodeRow& decode : kNorvetDecodeTable) {
        SCOPED_TRACE(decode.names[0]);
        const NorvetInstruction* row = kNorvetInstructionTable;
        while (row->mnemonic && row->coilType != decode.id)
            ++row;
        // Stops the test here if the search ran to the end row, whose null mnemonic must not reach
        // the string comparison below.
        ASSERT_NE(row->mnemonic, nullptr);
        EXPECT_STREQ(decode.names[0], row->mnemonic);
        EXPECT_EQ(decode.opcode, row->opcode);
        const bool indexed = decode.id == 1054 || decode.id == 1055;
        if (indexed) {
            // The two low bits tell which index operands are present, so they are masked off
            // before comparing, and at least one must be set. With neither set the step would read
            // as a plain move.
            EXPECT_EQ(decode.subCode & ~0x03, row->subCode);
            EXPECT_NE(decode.subCode & 0x03, 0);
        } else {
            // The table's sub code is first reduced to the part the decoder matches on.
            EXPECT_EQ(decode.subCode, NorvetDecoder::SubCode(row->opcode, row->subCode));
        }
        if (decode.id != 1090 && decode.id != 1091) {
            // Opcodes 0xE1 to 0xE5 are the word instructions. Their decode rows leave out the
            // optional repeat step, so one is added before comparing.
            const bool repeatStep = decode.opcode >= 0xE1 && decode.opcode <= 0xE5;
            EXPECT_EQ(decode.steps + (repeatStep ? 1 : 0), row->steps);
        }
    }
}

TEST(NorvetDecoder, UntrustedImagesStopWithAnErrorAndNeverReadPast)
{
    struct TBad {
        const char* what;
        CByteArray code;
        const char* decoded;
        const char* error;
    };
    // Lines decoded before the fault are kept, the faulty instruction adds none, and nothing after
    // it is decoded. The error names the byte where that instruction starts, not where the data
    // ran out: the cut move needs 8 bytes, has 6 and is reported at byte 0. The transmit row
    // claims 9 entries but has bytes for one.
    const TBad cases[] = {
        {"unknown step after a good one", {0x80, 0x00, 0x42, 0x07, 0x80, 0x01}, "LOD|I0000;",
         "Unknown instruction code 42 07 at byte 2 of the program. Decoding stopped."},
        {"odd trailing byte", {0x80, 0x00, 0x80}, "LOD|I0000;",
         "The program ends inside the instruction at byte 2. Decoding stopped."},
        {"timer without its preset", {0xF7, 0x01}, "",
         "The program ends inside the instruction at byte 0. Decoding stopped."},
        {"move cut inside its repeat step", {0xE1, 0x80, 0x03, 0x20, 0x05, 0xDC}, "",
         "The program ends inside the instruction at byte 0. Decoding stopped."},
        {"transmit with more entries than bytes", {0xEB, 0x00, 0x01, 0x09, 0x03, 0x20, 0x01, 0x90, 0x10, 0x41}, "",
         "The program ends inside the instruction at byte 0. Decoding stopped."},
        {"register entry cut in half", {0xEB, 0x00, 0x01, 0x01, 0x03, 0x20, 0x01, 0x90, 0x03, 0x20}, "",
         "The program ends inside the instruction at byte 0. Decoding stopped."},
    };
    for (const TBad& c : cases) {
        CErrorList errors;
        // Starts true, so the check below proves that the decoder cleared it.
        bool ok = true;
        EXPECT_EQ(Render(Decode(c.code, &ok, &errors)), c.decoded) << c.what;
        EXPECT_FALSE(ok) << c.what;
        // Asserted, because the next lines read the first error.
        ASSERT_EQ(errors.Count(), 1u) << c.what;
        EXPECT_TRUE(errors[0].IsError());
        EXPECT_EQ(errors[0].GetText(), c.error) << c.what;
    }
}

TEST(NorvetDecoder, RandomBytesAlwaysFinish)
{
    // Whatever the bytes, the walk ends and never reads past the image (the sanitizers watch).
    uint32_t seed = 12345;
    for (int round = 0; round < 300; ++round) {
        // Lengths run from 0 to 39, so empty images and odd lengths come up too.
        CByteArray code(static_cast<std::size_t>(round % 40));
        for (uint8_t& b : code) {
            seed = seed * 1103515245u + 12345u;
            // The low bits of this kind of generator repeat after short cycles, so a higher byte
            // is taken. The fixed seed makes a failing image come up again on the next run.
            b = static_cast<uint8_t>(seed >> 16);
        }
        CErrorList errors;
        bool ok = true;
        Decode(code, &ok, &errors);
        // The flag and the error list must agree: success without an error, or failure with one.
        EXPECT_EQ(ok, errors.IsEmpty());
    }
}

}  // namespace
