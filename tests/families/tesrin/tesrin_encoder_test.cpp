// The Lumivex encoder: the machine code of each instruction kind, byte for byte, and the timer and
// counter information it records.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "elements/mnemonic.h"
#include "families/tesrin/tesrin_encoder.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "tesrin_test_support.h"

namespace {

// One source line as the encoder gets it. An operand line of a multi-line instruction has an empty
// mnemonic, so {"TIM", "T5"} followed by {"", "100"} is one timer with its preset.
struct TTesrinLine {
    std::string mnemonic;
    std::string operand;
    // 'R' marks an operand that moves on with each repeat, and the instruction then takes one more
    // line with the count. The expected bytes show both: 'R' on the first operand with count 5
    // gives 85 01, and 'R' on the second and third with count 3 gives 83 06. The first of these
    // bytes is 0x80 plus the count, the second has one bit per repeated operand.
    char flag = ' ';
};

// Gives each test a fresh list to encode, because the encoder writes the machine code into the
// lines themselves. All lines sit at point 0,0, as the tests here don't look at positions.
std::unique_ptr<CMnemonicList> List(const std::vector<TTesrinLine>& lines)
{
    auto list = std::make_unique<CMnemonicList>();
    for (const TTesrinLine& l : lines)
        list->Add(std::make_unique<CMnemonic>(TWinPoint{0, 0}, l.mnemonic, l.operand, l.flag));
    return list;
}

// The code of a line as hex bytes, "" for a line that adds none.
std::string Code(const CMnemonicList& list, int index)
{
    const CMnemonic& line = *list[static_cast<std::size_t>(index)];
    std::string text;
    for (int b = 0; b < line.GetNumberOfBytes(); ++b) {
        // Room for the longest piece: a space, two digits and the terminating null. The first byte
        // goes without the space, so the text can be compared directly with the expected strings.
        char hex[4];
        std::snprintf(hex, sizeof hex, b ? " %02X" : "%02X", line.GetMachineCode(b));
        text += hex;
    }
    return text;
}

// Keeps one entry per line, empty ones included, so a byte written to the wrong line shows up even
// when the total code would be the same.
std::vector<std::string> Codes(const CMnemonicList& list)
{
    std::vector<std::string> codes;
    for (int i = 0; i < list.GetItemsInContainer(); ++i)
        codes.push_back(Code(list, i));
    return codes;
}

struct TCase {
    const char* what;
    // Bit addresses depend on the model, so the same operand can give different bytes on another
    // one and an expected code holds for this model number.
    unsigned char model;
    std::vector<TTesrinLine> lines;
    // Needs as many entries as there are lines, with "" for a line whose value went into the
    // instruction's own bytes. SFTL(W) by 3 is an example: the 3 is the last byte of the first
    // line, and the count line stays empty.
    std::vector<std::string> codes;   // of every line
};

// Each row is encoded on its own and compared line by line. Sixteen-bit values are stored low byte
// first: the preset 500 is 0x01F4 and appears as F4 01, and I5 at address 0x9565 ends its code
// with 65 95.
TEST(TesrinEncoder, InstructionsByteForByte)
{
    // In the runtime calls the byte after FE or F4 is a length that counts itself and all that
    // follows, operand lines included. MOV(W) D0 to D10 has 4 more header bytes and two operands
    // of 4 bytes, so 1 + 4 + 8 = 13, written 0D. WKTBL with five words has 1 + 4 + 20 = 25,
    // written 19. A new row must keep this sum, and a missing or extra operand line changes it.
    // TXD and RXD follow the same count: 1 + 4 + 19 = 24, or 18, for the first TXD row.
    const std::vector<TCase> cases = {
        {"LOD I5 on the Lumivex-10", 16, {{"LOD", "I5"}}, {"76 A0 7E BF 65 95"}},
        {"LOD I10 on the Lumivex-24", 19, {{"LOD", "I10"}}, {"76 A0 7E BF F8 E8"}},
        {"LODN", 19, {{"LODN", "Q0"}}, {"76 A0 7E 3F 90 E9"}},
        {"AND of a special relay", 22, {{"AND", "M8013"}}, {"7E 4F FB ED"}},
        {"ORN of a shift register bit", 19, {{"ORN", "R10"}}, {"7E 7F BA EE"}},
        {"OR of a timer", 16, {{"OR", "T2"}}, {"7E 6F 50 97"}},
        {"ANDN of a counter", 20, {{"ANDN", "C1"}}, {"7E 5F D8 F8"}},
        {"OUTN M325", 17, {{"OUTN", "M325"}}, {"E2 05 FD 9E 1B 00"}},
        {"SET R12 on the Lumivex-10", 16, {{"SET", "R12"}}, {"E2 0C FD FC 11 00"}},
        {"OUT Q7", 19, {{"OUT", "Q7"}}, {"E2 07 FD 1E 1B 00"}},
        {"RST M8010", 19, {{"RST", "M8010"}}, {"E2 08 FD 9E 1C 00"}},
        {"OUT M1000", 19, {{"OUT", "M1000"}}, {"E2 20 FD 5E 1B 00"}},
        {"MCS and JEND", 19, {{"MCS", ""}, {"JEND", ""}}, {"FD BE 1C 00", "FD EE 1C 00"}},
        {"MCR on the Lumivex-10", 16, {{"MCR", ""}}, {"FD 5C 12 00"}},
        {"END", 19, {{"END", ""}}, {"EE 12"}},
        {"stack instructions", 19, {{"ANDLOD", ""}, {"BPS", ""}, {"BPP", ""}},
         {"76 B0 7E 40 07", "76 A3 7E B1 08", "E8 83"}},
        {"TIM T5 preset 100", 19, {{"TIM", "T5"}, {"", "100"}, {"END", ""}}, {"E2 05 EF 15", "", "EE 12"}},
        {"CNT", 19, {{"CUD", "C99"}, {"", "D5"}}, {"E2 63 EF 16", ""}},
        {"SFR", 19, {{"SFRN", "R5"}, {"", "16"}}, {"EA 10 E2 05 EF 18", ""}},
        {"CC>= with a register", 19, {{"CC>=", "C3"}, {"", "D10"}}, {"AA 0A 00 E2 03 EF 1C", ""}},
        {"CC>= with a constant", 19, {{"CC>=", "C3"}, {"", "500"}}, {"AA F4 01 E2 03 EF 1B", ""}},
        {"CC= with a constant", 19, {{"CC=", "C3"}, {"", "500"}}, {"AA F4 01 E2 03 EF 19", ""}},
        {"DC= with a register", 19, {{"DC=", "D100"}, {"", "D2"}}, {"AA 02 00 A2 64 00 EF 1E", ""}},
        {"DC>= with a constant", 19, {{"DC>=", "D100"}, {"", "7"}}, {"AA 07 00 A2 64 00 EF 1F", ""}},
        // Runtime calls
        {"MOV(W) D0 to D10", 19, {{"MOV(W)", ""}, {"", "D0"}, {"", "D10"}},
         {"EF 22 FE 0D 42 00 01 00", "00 0A 00 00", "00 0A 0A 00"}},
        {"MOV(W) repeated 5 times", 19, {{"MOV(W)", ""}, {"", "D0", 'R'}, {"", "D10"}, {"", "5"}},
         {"EF 22 FE 0D 42 00 85 01", "00 0A 00 00", "00 0A 0A 00", ""}},
        {"MOVN(I) of a constant", 19, {{"MOVN(I)", ""}, {"", "1000"}, {"", "M10"}},
         {"EF 23 FE 0D 42 11 01 00", "00 0E E8 03", "00 02 0A 00"}},
        {"CMP>=(I) repeated", 19, {{"CMP>=(I)", ""}, {"", "D1"}, {"", "D2", 'R'}, {"", "M0", 'R'}, {"", "3"}},
         {"EF 2B FE 11 43 15 83 06", "00 0A 01 00", "00 0A 02 00", "00 02 00 00", ""}},
        {"ADD(W)", 19, {{"ADD(W)", ""}, {"", "T1"}, {"", "C2"}, {"", "D3"}},
         {"EF 2C FE 11 44 00 01 00", "00 08 01 00", "00 09 02 00", "00 0A 03 00"}},
        {"IMOV(W) with a source offset", 19, {{"IMOV(W)", ""}, {"", "D0"}, {"", "D1"}, {"", "D2"}, {"", "*"}},
         {"EF 24 FE 11 42 02 01 08", "00 0A 00 00", "00 0A 01 00", "00 0A 02 00", ""}},
        {"IMOV(W) with both offsets", 19, {{"IMOV(W)", ""}, {"", "D0"}, {"", "D1"}, {"", "D2"}, {"", "D3"}},
         {"EF 24 FE 15 42 02 01 18", "00 0A 00 00", "00 0A 01 00", "00 0A 02 00", "00 0A 03 00"}},
        {"IBMV without offsets", 20, {{"IBMV", ""}, {"", "M0"}, {"", "*"}, {"", "Q1"}, {"", ""}},
         {"EF 51 FE 0D 42 07 01 00", "00 02 00 00", "", "00 01 01 00", ""}},
        {"ICMP>=(W)", 20, {{"ICMP>=(W)", ""}, {"", "D0"}, {"", "D1"}, {"", "D2"}, {"", "M0"}},
         {"EF 57 FE 13 43 06", "00 0A 00 00", "00 0A 01 00", "00 0A 02 00", "00 02 00 00"}},
        {"PID", 20, {{"PID", ""}, {"", "D0"}, {"", "M0"}, {"", "100"}, {"", "D1"}, {"", "D2"}},
         {"EF 4C FE 17 57 04", "00 0A 00 00", "00 02 00 00", "00 0E 64 00", "00 0A 01 00", "00 0A 02 00"}},
        {"HTOA(W)", 19, {{"HTOA(W)", ""}, {"", "D0"}, {"", "4"}, {"", "D1"}},
         {"EF 39 FE 0F 47 02", "00 0A 00 00", "00 0E 04 00", "00 0A 01 00"}},
        {"ROOT(W)", 19, {{"ROOT(W)", ""}, {"", "D0"}, {"", "D1"}}, {"EF 43 FE 0B 44 06", "00 0A 00 00", "00 0A 01 00"}},
        {"SFTL(W) by 3", 19, {{"SFTL(W)", ""}, {"", "D5"}, {"", "3"}}, {"EF 33 FE 09 46 00 00 03", "00 0A 05 00", ""}},
        {"DISP BIN3", 19, {{"DISP", "BIN3"}, {"", "D0"}, {"", "Q0"}, {"", "H   L"}},
         {"EF 4D FE 0D 52 00 00 2B", "00 0A 00 00", "00 01 00 00", ""}},
        {"DGRD BCD2", 19, {{"DGRD", "BCD2"}, {"", "I0"}, {"", "Q0"}, {"", "D0"}},
         {"EF 4E FE 11 52 01 00 02", "00 00 00 00", "00 01 00 00", "00 0A 00 00"}},
        {"WKTBL of five words, then END", 19,
         {{"WKTBL", ""}, {"", "D0"}, {"", "D1"}, {"", "1"}, {"", "2"}, {"", "3"}, {"END", ""}},
         {"EF 44 FE 19 51 02 00 05", "00 0A 00 00", "00 0A 01 00", "00 0E 01 00", "00 0E 02 00", "00 0E 03 00",
          "EE 12"}},
        {"XYFS of seven words", 19,
         {{"XYFS(I)", ""}, {"", "1"}, {"", "0"}, {"", "D0"}, {"", "10"}, {"", "D1"}, {"", "20"}, {"", "D2"}},
         {"EF 49 FE 21 57 00 00 03", "00 0E 01 00", "00 0E 00 00", "00 0A 00 00", "00 0E 0A 00", "00 0A 01 00",
          "00 0E 14 00", "00 0A 02 00"}},
        {"LABEL 12", 19, {{"LABEL", "12"}}, {"EF 3F FE 05 56 03 00 0C"}},
        {"LJMP 12", 19, {{"LJMP", ""}, {"", "12"}}, {"EF 40 FE 07 56 00", "00 0E 0C 00"}},
        {"IOREF", 19, {{"IOREF", ""}, {"", "I10"}}, {"EF 4F FE 09 52 03 81 01", "00 00 0A 00"}},
        {"WKTIM on days 62", 19, {{"WKTIM", "62"}, {"", "D0"}, {"", "D1"}, {"", "D2"}, {"", "M0"}},
         {"EF 45 FE 15 51 03 00 3E", "00 0A 00 00", "00 0A 01 00", "00 0A 02 00", "00 02 00 00"}},
        {"PULS on output 2", 18, {{"PULS", "2"}, {"", "D0"}, {"", "M0"}}, {"EF 46 FE 0B 53 01", "00 0A 00 00", "00 02 00 00"}},
        {"PWM on output 1", 18, {{"PWM", "1"}, {"", "D0"}, {"", "M0"}}, {"EF 47 FE 0B 53 02", "00 0A 00 00", "00 02 00 00"}},
        {"ZRN on output 2", 20, {{"ZRN", "2"}, {"", "D0"}, {"", "I0"}, {"", "M0"}},
         {"EF 5E FE 0F 53 09", "00 0A 00 00", "00 00 00 00", "00 02 00 00"}},
        {"ENCO with a parameter", 20, {{"ENCO", "300"}, {"", "M0"}, {"", "D0"}},
         {"EF 53 FE 0D 47 08 2C 01", "00 02 00 00", "00 0A 00 00"}},
        {"DECO without one", 20, {{"DECO", ""}, {"", "M0"}, {"", "D0"}},
         {"EF 54 FE 0D 47 09 00 00", "00 02 00 00", "00 0A 00 00"}},
        {"EI 5", 20, {{"EI", ""}, {"", "5"}}, {"EF 59 FE 05 53 06", "05 00"}},
        {"DTMS", 20, {{"DTMS", ""}, {"", "10"}, {"", "D1"}, {"", "M0"}, {"", "D2"}},
         {"EF 58 FE 13 51 06", "00 0E 0A 00", "00 0A 01 00", "00 02 00 00", "00 0A 02 00"}},
        {"TXD on port 2: text and a register item", 19,
         {{"TXD", "2"}, {"", "10"}, {"", "D0"}, {"", "D1"}, {"", "\"A\" (65)"}, {"", "\"B\" (66)"},
          {"", "D0010 A4 02"}, {"END", ""}},
         {"EF 3D F4 18 00 55 02 00", "00 0A 03", "00 0A 00 00", "00 0A 01 00", "10 41", "10 42", "82 04 0A 00",
          "EE 12"}},
        {"the same as RXD", 19,
         {{"RXD", "2"}, {"", "10"}, {"", "D0"}, {"", "D1"}, {"", "\"A\" (65)"}, {"", "\"B\" (66)"},
          {"", "D0010 A4 02"}},
         {"EF 3E F4 18 00 55 03 00", "00 0A 03", "00 0A 00 00", "00 0A 01 00", "11 41", "10 42", "82 04 0A 00"}},
        {"TXD with a block check", 19,
         {{"TXD", "1"}, {"", "3"}, {"", "D0"}, {"", "D1"}, {"", "\"X\" (88)"}, {"", "BCC XA2 05"}},
         {"EF 3D F4 14 00 55 00 00", "0A 03 02", "00 0A 00 00", "00 0A 01 00", "10 58", "20 02"}},
        {"RXD skipping bytes", 19,
         {{"RXD", "1"}, {"", "4"}, {"", "D0"}, {"", "D1"}, {"", "SKIP 04"}},
         {"EF 3E F4 12 00 55 01 00", "00 04 01", "00 0A 00 00", "00 0A 01 00", "30 04"}},
    };
    for (const TCase& c : cases) {
        auto plc = Lumivex(c.model);
        // A new encoder per row keeps the numbering of single output instances from running over
        // from one row to the next. The null ladder means there are no timer and counter tables to
        // record in, and the code must come out all the same.
        CTesrinEncoder encoder(*plc, nullptr);
        auto list = List(c.lines);
        // -1 means the walk reached the end of the list; any other value is the index of the line
        // where it stopped. The check doesn't end the test, so the bytes are compared as well and
        // show how far the encoding got.
        EXPECT_EQ(encoder.EncodeList(list.get(), nullptr), -1) << c.what;
        EXPECT_EQ(Codes(*list), c.codes) << c.what;
    }
}

// Covers the two results that steer the walk: ProcessOperand returns how many further lines belong
// to the instruction, and EncodeList returns the line it failed on.
TEST(TesrinEncoder, LinesConsumedAndFailures)
{
    auto plc = Lumivex(19);
    CTesrinEncoder encoder(*plc, nullptr);
    auto timer = List({{"TIM", "T5"}, {"", "100"}, {"END", ""}});
    // The result leaves out the instruction's own line: TIM takes just its preset, so 1, and the
    // walk goes on at END.
    EXPECT_EQ(encoder.ProcessOperand(timer.get(), 0, nullptr), 1);
    auto moves = List({{"MOV(W)", ""}, {"", "D0", 'R'}, {"", "D10"}, {"", "5"}});
    // Two operands and the count make 3. Without the 'R' flag, MOV(W) has no count line.
    EXPECT_EQ(encoder.ProcessOperand(moves.get(), 0, nullptr), 3);
    auto cmp = List({{"CMP>=(I)", ""}, {"", "D1"}, {"", "D2", 'R'}, {"", "M0", 'R'}, {"", "3"}});
    EXPECT_EQ(encoder.ProcessOperand(cmp.get(), 0, nullptr), 4);
    auto table = List({{"WKTBL", ""}, {"", "D0"}, {"", "D1"}, {"", "1"}, {"", "2"}, {"", "3"}, {"END", ""}});
    // WKTBL has no fixed number of operands. It takes lines until the next one with a mnemonic,
    // here END, which leaves five.
    EXPECT_EQ(encoder.ProcessOperand(table.get(), 0, nullptr), 5);
    auto end = List({{"END", ""}});
    EXPECT_EQ(encoder.ProcessOperand(end.get(), 0, nullptr), 0);

    // What cannot be encoded stops the walk at its line; the lines before keep their code.
    const struct {
        const char* what;
        std::vector<TTesrinLine> lines;
        // The index is that of the instruction, not of the operand at fault: MOV(W) without its
        // second operand fails at 0, and TIM without a preset after a LOD fails at 1. In the TXD
        // row 5 bytes are declared but the one text item supplies 1, so the lines run out first.
        // In the full rows the items add up exactly, as with 1 + 1 + 4 * 2 = 10 for A, B and D0010
        // A4 02.
        int failingLine;
    } failures[] = {
        {"no row", {{"LOD", "I0"}, {"MOV", ""}, {"", "D0"}, {"", "D1"}}, 1},
        {"a shift count that is not a number", {{"SFTL(W)", ""}, {"", "D5"}, {"", "x"}}, 0},
        {"a label that is not a constant keeps its template", {{"LABEL", "1A"}}, -1},
        {"a missing operand line", {{"MOV(W)", ""}, {"", "D0"}}, 0},
        {"a missing preset line", {{"LOD", "I0"}, {"TIM", "T1"}}, 1},
        {"the TXD items end before the declared bytes", {{"TXD", "1"}, {"", "5"}, {"", "D0"}, {"", "D1"}, {"", "\"A\" (65)"}}, 0},
        {"a missing interrupt parameter", {{"EI", ""}, {"", "x5"}}, 0},
        {"a day field that is not a number", {{"WKTIM", "Mon"}, {"", "D0"}, {"", "D1"}, {"", "D2"}, {"", "M0"}}, 0},
    };
    for (const auto& f : failures) {
        auto list = List(f.lines);
        // One encoder serves all rows, so this also checks that a failed list doesn't spoil the
        // next one.
        EXPECT_EQ(encoder.EncodeList(list.get(), nullptr), f.failingLine) << f.what;
    }
    auto first = List({{"LOD", "I0"}, {"MOV", ""}});
    encoder.EncodeList(first.get(), nullptr);
    EXPECT_EQ(Code(*first, 0), "76 A0 7E BF F0 E8");
}

// Each single output instruction gets the next instance number, written low byte first after A2.
// The number runs on across lists and is shared by SOTU and SOTD, so the order in which rungs are
// encoded decides the code.
TEST(TesrinEncoder, SingleOutputInstancesCountThroughTheProgram)
{
    auto plc = Lumivex(19);
    CTesrinEncoder encoder(*plc, nullptr);
    auto first = List({{"SOTU", ""}, {"SOTU", ""}});
    auto second = List({{"SOTD", ""}});
    encoder.EncodeList(first.get(), nullptr);
    encoder.EncodeList(second.get(), nullptr);
    EXPECT_EQ(Codes(*first), (std::vector<std::string>{"A2 00 00 EF 13", "A2 01 00 EF 13"}));
    EXPECT_EQ(Codes(*second), (std::vector<std::string>{"A2 02 00 EF 14"}));
    // Starts the numbering again at 0. Without this call the second encoding of the same list
    // would get 3, the next number after 0, 1 and 2.
    encoder.Clean();
    encoder.EncodeList(second.get(), nullptr);
    EXPECT_EQ(Code(*second, 0), "A2 00 00 EF 14");
}

// Both tables have the same layout: one status byte for each timer or counter, then a two-byte
// preset for each, low byte first. A preset is therefore found at the number of status bytes plus
// twice the timer or counter number.
TEST(TesrinEncoder, TimersAndCountersAreRecordedInTheirTables)
{
    CLadder ladder(std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-test.ini")));
    auto ten = Lumivex(16);
    // The ladder owns the tables and the encoder writes to them, so a second encoder on the same
    // ladder works on the same data.
    CTesrinEncoder small(*ten, &ladder);
    small.Clean();
    auto timers = List({{"TMH", "T3"}, {"", "150"}, {"TIM", "T31"}, {"", "D20"}, {"TML", "T40"}, {"", "7"}});
    EXPECT_EQ(small.EncodeList(timers.get(), nullptr), -1);
    const CByteArray& t = *ladder.GetTimInfomationData();
    // Stops the test here if the table is too short, because the range built from begin() + 96
    // below would otherwise run past its end.
    ASSERT_GE(t.size(), 96u);
    // 32 timers take 32 status bytes and 64 preset bytes, 96 in all. Starting from zeros makes the
    // comparison also catch bytes written for timers that aren't in the program.
    std::vector<uint8_t> expected(96, 0);
    expected[3] = 0x81;
    // T3 has its preset at 32 + 2 * 3 = 38. The value 150 fits in one byte, so the high byte stays
    // 0.
    expected[32 + 6] = 150;
    expected[31] = 0x86;
    // T31 is the last timer of this model, with its preset at 32 + 2 * 31 = 94. The preset is a
    // data register, so the register number 20 is stored instead of a value, and the status byte
    // tells the two apart.
    expected[32 + 62] = 20;
    EXPECT_EQ(std::vector<uint8_t>(t.begin(), t.begin() + 96), expected) << "T40 is beyond the Lumivex-10's timers";
    EXPECT_TRUE(std::all_of(t.begin() + 96, t.end(), [](uint8_t b) { return b == 0; }));

    auto forty = Lumivex(19);
    CTesrinEncoder large(*forty, &ladder);
    // Empties the tables before the next program, which the last check of this test relies on: the
    // timers recorded by the other encoder must be gone.
    large.Clean();
    auto counters = List({{"CUD", "C99"}, {"", "1000"}, {"CDP", "C0"}, {"", "D7"}});
    EXPECT_EQ(large.EncodeList(counters.get(), nullptr), -1);
    const CByteArray& c = *ladder.GetCntInfomationData();
    ASSERT_GE(c.size(), 300u);
    EXPECT_EQ(c[99], 0x82);
    // With 100 status bytes, the preset of C99 starts at 100 + 2 * 99 = 298. The value 1000 is
    // 0x03E8, so E8 comes first and 03 after it.
    EXPECT_EQ(c[100 + 198], 0xE8);
    EXPECT_EQ(c[100 + 199], 0x03);
    EXPECT_EQ(c[0], 0x85);
    EXPECT_EQ(c[100], 7);
    EXPECT_TRUE(std::all_of(ladder.GetTimInfomationData()->begin(), ladder.GetTimInfomationData()->end(),
                            [](uint8_t b) { return b == 0; }))
        << "the clean-up empties the timer information";
}

// The address group selects which set of bit addresses a model uses. It doesn't rise with the
// model number: 21 belongs with 17, while 20 and 22 share another group.
TEST(TesrinEncoder, AddressesAndAreaCodes)
{
    EXPECT_EQ(TesrinAddressGroup(16), 0);
    EXPECT_EQ(TesrinAddressGroup(17), 1);
    EXPECT_EQ(TesrinAddressGroup(21), 1);
    EXPECT_EQ(TesrinAddressGroup(20), 2);
    EXPECT_EQ(TesrinAddressGroup(22), 2);
    EXPECT_EQ(TesrinBitAddress("I5", 16), 0x9565);
    EXPECT_EQ(TesrinBitAddress("M8013", 22), 0xEDFB);
    // A data register has no bit address, and 0 reports that.
    EXPECT_EQ(TesrinBitAddress("D5", 19), 0);
    const struct {
        const char* text;
        // This is the second byte of an encoded operand: D5 becomes 00 0A 05 00. L1.2 and L1
        // differ because the first names a bit and the second a whole word. An unused operand, "*"
        // or empty, gives 0xFF.
        uint8_t area;
    } areas[] = {{"I1", 0x00}, {"Q1", 0x01}, {"M1", 0x02}, {"R1", 0x03}, {"L1.2", 0x05}, {"T1", 0x08},
                 {"C1", 0x09}, {"D1", 0x0A}, {"L1", 0x0B},  {"12", 0x0E}, {"*", 0xFF},  {"", 0xFF}};
    for (const auto& a : areas)
        EXPECT_EQ(TesrinAreaCode(a.text), a.area) << a.text;
}

} // namespace

namespace {

// A converted rung: lines of the given byte counts, LABEL lines carrying their number in byte 7.
CMnemonicList* ConvertedLines(const std::vector<std::pair<std::string, int>>& lines)
{
    // The caller takes ownership; each call below wraps the result in a unique_ptr at once.
    auto* list = new CMnemonicList;
    for (const auto& [mnemonic, value] : lines) {
        auto* line = new CMnemonic(TWinPoint{0, 0}, mnemonic, "");
        if (mnemonic == "LABEL") {
            // Same place as in the encoder's output, where LABEL 12 gives 8 bytes with 0C as the
            // last. The value of a LABEL pair is its number, that of any other pair its byte
            // count, and the code bytes of other lines aren't set because the table needs just
            // their length.
            line->SetMachineCode(7, static_cast<uint8_t>(value));
            line->SetNumberOfBytes(8);
        } else {
            line->SetNumberOfBytes(static_cast<uint8_t>(value));
        }
        list->Add(std::unique_ptr<CMnemonic>(line));
    }
    return list;
}

// Reads the address of a label, low byte first. Entries start after two leading bytes, so label 5
// is at bytes 12 and 13. The table must already reach that far, as the index isn't checked.
uint16_t Entry(const CLadder& ladder, int label)
{
    const CByteArray& table = *ladder.GetLabelAddressTable();
    return static_cast<uint16_t>(table[2 + 2 * label] | (table[3 + 2 * label] << 8));
}

// A label's address is a base for the model plus the start of its rung plus the bytes of the lines
// before it. SetLabelAddressTable stores these, and ChkLabelAddress works them out again and
// reports whether one differs from the table.
TEST(TesrinLabelTable, AddressesOfTheLabelsAndWhetherOneMoved)
{
    CLadder ladder(std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-test.ini")));
    // A new ladder already has one rung, so one more gives the two used here.
    ladder.AppendRung();
    ladder.ItemAt(0)->SetStartAddressByte(0);
    ladder.ItemAt(0)->SetMnemonicList(std::unique_ptr<CMnemonicList>(ConvertedLines({{"LABEL", 7}, {"LOD", 6}, {"LABEL", 8}})));
    ladder.ItemAt(1)->SetStartAddressByte(600);
    ladder.ItemAt(1)->SetMnemonicList(std::unique_ptr<CMnemonicList>(ConvertedLines({{"LOD", 6}, {"OUT", 6}, {"LABEL", 5}, {"LABEL", 200}})));

    auto plc = Lumivex(19);
    // The size is 2 + 2 * 128 bytes. The fill value shows which bytes are written: unused entries
    // such as label 0 must turn to 0, while byte 1 must still be 0x77.
    ladder.GetLabelAddressTable()->assign(258, 0x77);
    plc->SetLabelAddressTable(&ladder);
    const CByteArray& table = *ladder.GetLabelAddressTable();
    EXPECT_EQ(table[0], 2);
    EXPECT_EQ(table[1], 0x77) << "byte 1 keeps what the clean-up left";
    EXPECT_EQ(table[12], 0x2C);
    EXPECT_EQ(table[13], 0x86);
    // The second rung starts at 600, and LOD and OUT add 6 + 6 bytes. 0x83C8 + 612 is 0x862C, the
    // 2C and 86 checked above.
    EXPECT_EQ(Entry(ladder, 5), 0x83C8 + 612);
    EXPECT_EQ(Entry(ladder, 7), 0x83C8);
    // Label 8 comes after the 8 bytes of the first LABEL and the 6 of LOD.
    EXPECT_EQ(Entry(ladder, 8), 0x83C8 + 14);
    EXPECT_EQ(Entry(ladder, 0), 0);
    EXPECT_EQ(table.size(), 258u) << "label 200 is beyond the model's 128 labels";
    EXPECT_FALSE(plc->ChkLabelAddress(&ladder));

    // One instruction more before the labels of the second rung moves them.
    ladder.ItemAt(1)->SetStartAddressByte(606);
    EXPECT_TRUE(plc->ChkLabelAddress(&ladder));
    // Writing the table again brings it in line with the new start address, so the same check now
    // finds no difference.
    plc->SetLabelAddressTable(&ladder);
    EXPECT_FALSE(plc->ChkLabelAddress(&ladder));

    auto ten = Lumivex(16);
    ladder.ItemAt(1)->SetStartAddressByte(600);
    ten->SetLabelAddressTable(&ladder);
    // Same offset of 612 on a different base: 0x1BA4 - 612 = 0x1940.
    EXPECT_EQ(Entry(ladder, 5), 0x1BA4);

    // Two LABEL lines of one number: the later one is in the table, so the earlier one counts as
    // moved.
    ladder.ItemAt(0)->SetMnemonicList(std::unique_ptr<CMnemonicList>(ConvertedLines({{"LABEL", 7}, {"LOD", 6}, {"LABEL", 7}})));
    // Needed before the check because the table still holds the addresses of the other model,
    // which would count as moved by themselves.
    plc->SetLabelAddressTable(&ladder);
    EXPECT_EQ(Entry(ladder, 7), 0x83C8 + 14);
    EXPECT_TRUE(plc->ChkLabelAddress(&ladder));

    CLadder plain(std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-test.ini")));
    plain.ItemAt(0)->SetMnemonicList(std::unique_ptr<CMnemonicList>(ConvertedLines({{"LOD", 6}})));
    EXPECT_FALSE(plc->ChkLabelAddress(&plain)) << "a program without labels";
    EXPECT_FALSE(plc->ChkLabelAddress(nullptr));
}

} // namespace
