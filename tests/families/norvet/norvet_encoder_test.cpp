// The Norvet-series encoder: instruction lists with their exact machine-code bytes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "elements/mnemonic.h"
#include "families/norvet/norvet_encoder.h"
#include "families/norvet/norvet_models.h"
#include "families/norvet/norvet_series_plc.h"
#include "ladder/symbol_table.h"

namespace {

// One mnemonic line. Operand lines of a longer instruction leave the mnemonic empty, and the flag
// 'R' marks a repeated operand, so a plain entry can leave the flag out.
struct TEncodedLine {
    std::string mnemonic;
    std::string operand;
    char flag = ' ';
};

// Keeps the lines in the order given, because an instruction's operands are the lines that follow
// it and a failure is reported by line position. The list owns its lines.
std::unique_ptr<CMnemonicList> MakeList(const std::vector<TEncodedLine>& lines)
{
    auto list = std::make_unique<CMnemonicList>();
    for (const TEncodedLine& line : lines)
        list->Add(std::make_unique<CMnemonic>(TWinPoint(0, 0), line.mnemonic, line.operand, line.flag));
    return list;
}

// The program bytes of the list: the first GetNumberOfBytes bytes of every line.
std::vector<int> CodeOf(const CMnemonicList& list)
{
    // The lines are joined without separators, so an instruction's own bytes run straight into
    // those of its operand lines. Call this after encoding, since the encoder writes the bytes
    // into the lines.
    std::vector<int> bytes;
    for (std::size_t i = 0; i < list.size(); ++i)
        for (int b = 0; b < list[i]->GetNumberOfBytes(); ++b)
            bytes.push_back(list[i]->GetMachineCode(b));
    return bytes;
}

struct TEncodeCase {
    const char* title;
    std::vector<TEncodedLine> lines;
    // Words stand high byte first, so the preset 500 is 0x01, 0xF4.
    std::vector<int> code;
    int consumed;   // further lines the first instruction occupies
};

// Googletest builds a new fixture for each test, so a tag added to the symbol table in one test is
// unknown in the next.
class NorvetEncoder : public ::testing::Test {
protected:
    std::unique_ptr<CNorvet> plc{NewNorvet()};
    CSymbolTable symbols;
};

} // namespace

// Compares the count of further lines as well as the bytes. Basic instructions put a bit number in
// their second byte: M0317 is 31 * 8 + 7 = 255, or 0xFF. Advanced ones carry two-byte word codes:
// D0010 is 810, or 0x03, 0x2A. A timer's register preset is the bare register number instead, so
// D0010 gives 0x00, 0x0A there.
TEST_F(NorvetEncoder, InstructionsGiveTheirSteps)
{
    // The byte after a repeat count tells which operands carry 'R': 1 for the first source, 2 for
    // the second, 4 for the destination. MOV(W) with both operands marked and count 5 ends in
    // 0x05, 0x05, where the second 5 is 1 + 4. An index that is '*' or empty becomes 0xFF, 0xFF.
    // The HSC0 preset is a double word, 70000 being 0x0001 and 0x1170, and a register preset gets
    // a zero word in front, so both forms have the same length.
    const std::vector<TEncodeCase> cases = {
        {"LOD input, octal number", {{"LOD", "I0017"}}, {0x80, 0x0F}, 0},
        {"OUT output", {{"OUT", "Q0005"}}, {0xB1, 0x05}, 0},
        {"AND internal relay", {{"AND", "M0317"}}, {0x92, 0xFF}, 0},
        {"LOD timer", {{"LOD", "T031"}}, {0x83, 0x1F}, 0},
        {"ORN counter", {{"ORN", "C012"}}, {0xAC, 0x0C}, 0},
        {"SET shift register bit", {{"SET", "R063"}}, {0xC5, 0x3F}, 0},
        {"END", {{"END", ""}}, {0xFF, 0xFF}, 0},
        {"BRD", {{"BRD", ""}}, {0xF3, 0x01}, 0},
        {"ANDLOD", {{"ANDLOD", ""}}, {0xF4, 0x00}, 0},
        {"TIM with constant preset", {{"TIM", "T005"}, {"", "100"}}, {0xF7, 0x25, 0x00, 0x64}, 1},
        {"TMH with register preset", {{"TMH", "T031"}, {"", "D0010"}}, {0xF7, 0x5F, 0x00, 0x0A}, 1},
        {"CNT", {{"CNT", "C003"}, {"", "500"}}, {0xF8, 0x23, 0x01, 0xF4}, 1},
        {"SFR", {{"SFR", "R010"}, {"", "8"}}, {0xF9, 0x0A, 0x00, 0x08}, 1},
        {"MOV(W) constant to register", {{"MOV(W)", ""}, {"", "100"}, {"", "D0010"}},
         {0xE1, 0x40, 0x00, 0x64, 0x03, 0x2A}, 2},
        {"MOV(W) with repeat", {{"MOV(W)", ""}, {"", "D0000", 'R'}, {"", "D0100", 'R'}, {"", "5"}},
         {0xE1, 0x80, 0x03, 0x20, 0x05, 0xDC, 0x05, 0x05}, 3},
        {"MOVN(W) destination repeated", {{"MOVN(W)", ""}, {"", "M0010"}, {"", "Q0000", 'R'}, {"", "2"}},
         {0xE1, 0x90, 0x01, 0x9A, 0x00, 0xC8, 0x02, 0x04}, 3},
        {"IMOV(W) without index", {{"IMOV(W)", ""}, {"", "D0001"}, {"", "*"}, {"", "D0002"}, {"", "*"}},
         {0xE1, 0x00, 0x03, 0x21, 0xFF, 0xFF, 0x03, 0x22, 0xFF, 0xFF}, 4},
        {"IMOV(W) with its index lines left empty, as decoded",
         {{"IMOV(W)", ""}, {"", "D0001"}, {"", ""}, {"", "D0002"}, {"", ""}},
         {0xE1, 0x00, 0x03, 0x21, 0xFF, 0xFF, 0x03, 0x22, 0xFF, 0xFF}, 4},
        {"IMOV(W) with both indexes", {{"IMOV(W)", ""}, {"", "D0001"}, {"", "D0005"}, {"", "D0002"}, {"", "D0006"}},
         {0xE1, 0x03, 0x03, 0x21, 0x03, 0x25, 0x03, 0x22, 0x03, 0x26}, 4},
        {"ADD(W) constant second source", {{"ADD(W)", ""}, {"", "D0001"}, {"", "7"}, {"", "D0099"}},
         {0xE3, 0x20, 0x03, 0x21, 0x00, 0x07, 0x03, 0x83}, 3},
        {"CMP>=(W) both constants, S2 repeated",
         {{"CMP>=(W)", ""}, {"", "1"}, {"", "D0200", 'R'}, {"", "M0000"}, {"", "3"}},
         {0xE2, 0xC5, 0x00, 0x01, 0x06, 0x40, 0x01, 0x90, 0x03, 0x02}, 4},
        {"SFTL(W)", {{"SFTL(W)", ""}, {"", "D0003"}, {"", "4"}}, {0xE5, 0x80, 0x03, 0x23, 0x04, 0x01}, 2},
        {"CALR", {{"CALR", ""}, {"", "D0020"}}, {0xEC, 0x00, 0x03, 0x34}, 1},
        {"DISP BIN4", {{"DISP", "BIN4"}, {"", "D0001"}, {"", "Q0010"}, {"", "LOW HIGH"}},
         {0xED, 0xC0, 0x00, 0x01, 0x03, 0x21, 0x00, 0xD2}, 3},
        {"DGRD BCD2", {{"DGRD", "BCD2"}, {"", "I0000"}, {"", "Q0004"}, {"", "D0009"}},
         {0xED, 0x21, 0x00, 0x00, 0x00, 0xCC, 0x03, 0x29}, 3},
        {"PULS MODE3 constant", {{"PULS", ""}, {"", "MODE3"}, {"", "1000"}}, {0xEA, 0x40, 0x00, 0x02, 0x03, 0xE8}, 2},
        {"A/D 12-bit", {{"A/D", "12"}, {"", "D0030"}}, {0xEA, 0x46, 0x03, 0x3E}, 1},
        {"HSC0 HIGH constant preset", {{"HSC0", "HIGH"}, {"", "70000"}, {"", ""}, {"", "D0004"}},
         {0xEA, 0x72, 0x00, 0x01, 0x11, 0x70, 0x03, 0x24}, 3},
        {"HSC2 LOW register preset", {{"HSC2", "LOW"}, {"", "D0002"}, {"", ""}, {"", "D0004"}},
         {0xEA, 0x24, 0x00, 0x00, 0x03, 0x22, 0x03, 0x24}, 3},
        {"HSC1 register", {{"HSC1", "HIGH"}, {"", "D0100"}}, {0xEA, 0x33, 0x05, 0xDC}, 1},
    };
    for (const TEncodeCase& c : cases) {
        SCOPED_TRACE(c.title);
        // A fresh list and encoder for each case keep the bytes written for one instruction out of
        // the next.
        auto list = MakeList(c.lines);
        CNorvetEncoder encoder(*plc);
        EXPECT_EQ(encoder.ProcessOperand(list.get(), 0, &symbols), c.consumed);
        EXPECT_EQ(CodeOf(*list), c.code);
    }
}

// A word code is the base of the operand kind plus the number as written, without the octal
// conversion of bit numbers: M0317 is 400 + 317 = 717. Data registers have two bases, 800 up to
// D0099 and 1400 from D0100 on, because 800 + 100 would run into the counters, which start at 900.
TEST_F(NorvetEncoder, WordCodesFollowTheFamilyBands)
{
    // Both an empty operand and '*' give 0 here, so the 0xFF, 0xFF of an absent index does not
    // come from this lookup.
    const std::vector<std::pair<std::string, int>> cases = {
        {"I0037", 37},   {"Q0000", 200}, {"M0317", 717}, {"D0099", 899}, {"D0100", 1500},
        {"C031", 931},   {"T000", 1000}, {"R063", 1363}, {"250", 250},   {"", 0},
        {"*", 0},
    };
    for (const auto& [text, code] : cases)
        EXPECT_EQ(plc->GetAdvancedInstructionOperandChukanCode(text), code) << text;
    // 255 answers for an operand without a bit number or bit kind: the empty text has no number,
    // and D0001 is a word register.
    EXPECT_EQ(CNorvetEncoder::GetBasicInstructionOperandChukanCode(""), 255);
    EXPECT_EQ(CNorvetEncoder::GetOperandTypeChukanCode("D0001"), 255);
}

// Inputs, outputs and internal relays have an octal last digit: the bit number is made linear;
// the other kinds keep their decimal number.
TEST_F(NorvetEncoder, BitNumbersOfInputsOutputsAndRelaysAreReadAsOctal)
{
    // The digits before the last one count groups of eight: M277 is 27 * 8 + 7 = 223, whereas T017
    // stays 17.
    const std::vector<std::pair<std::string, int>> cases = {
        {"I017", 15}, {"Q020", 16}, {"M037", 31}, {"M277", 223}, {"T017", 17}, {"C020", 20}, {"R037", 37},
    };
    for (const auto& [text, code] : cases)
        EXPECT_EQ(CNorvetEncoder::GetBasicInstructionOperandChukanCode(text), code) << text;
    // The helper takes the number as read in decimal, so 20 means two full groups, 2 * 8 + 0 = 16.
    EXPECT_EQ(CNorvetSeriesPlc::ConvertQuorOctalToInteger(17), 15);
    EXPECT_EQ(CNorvetSeriesPlc::ConvertQuorOctalToInteger(20), 16);
    EXPECT_EQ(CNorvetSeriesPlc::ConvertQuorOctalToInteger(37), 31);
}

// The line after TXD gives the number of message bytes, and entries are taken until they add up to
// it. The character counts 1, the register 2 * 3 = 6, BCC 2 and SKIP 3, which makes 12 from four
// entries; both numbers follow the instruction code as 12, 4.
TEST_F(NorvetEncoder, TransmitCountsItsEntriesUpToTheByteTotal)
{
    auto list = MakeList({{"TXD", ""},
                          {"", "12"},
                          {"", "D0001"},
                          {"", "M0000"},
                          {"", "\"A\" (41)"},
                          {"", "D0010 A2 03"},
                          {"", "BCC XA2 01"},
                          {"", "SKIP 03"},
                          {"OUT", "Q0000"}});
    CNorvetEncoder encoder(*plc);
    EXPECT_EQ(encoder.ProcessOperand(list.get(), 0, &symbols), 7);
    // The last two zeros belong to the OUT line, which lies past the message and is not encoded by
    // this call; its own code would start with 0xB1.
    EXPECT_EQ(CodeOf(*list), (std::vector<int>{0xEB, 0x10, 12, 4, 0x03, 0x21, 0x01, 0x90, 0x10, 'A', 0x03, 0x2A,
                                               0x03, 0x02, 0x20, 0x02, 0x30, 0x03, 0x00, 0x00}));
    // A register entry holds a word code and two more bytes, the first being the repeat count 3,
    // so it is twice as long as the other entries.
    EXPECT_EQ((*list)[5]->GetNumberOfBytes(), 4);

    // A receive marks its first character entry apart from the later ones.
    auto receive = MakeList({{"RXD", ""}, {"", "2"}, {"", "D0001"}, {"", "M0000"}, {"", "\"x\" (78)"}, {"", "\"y\" (79)"}});
    // Two characters reach the total of 2, and the answer 5 counts the total, the two operands and
    // both entries.
    EXPECT_EQ(encoder.ProcessOperand(receive.get(), 0, &symbols), 5);
    EXPECT_EQ((*receive)[4]->GetMachineCode(0), 0x11);
    EXPECT_EQ((*receive)[5]->GetMachineCode(0), 0x12);
    EXPECT_EQ((*receive)[0]->GetMachineCode(1), 0x01);

    // Data that ends before the byte total cannot be encoded.
    auto shortMessage = MakeList({{"TXD", ""}, {"", "5"}, {"", "D0001"}, {"", "M0000"}, {"", "\"A\" (41)"}});
    EXPECT_EQ(encoder.ProcessOperand(shortMessage.get(), 0, &symbols), -1);
}

// One tag has to give two numbers: START stands for I0017, which is bit 15 (0x0F) for LOD but word
// code 17 (0x11) for MOV(W).
TEST_F(NorvetEncoder, TagNamesAreEncodedAsTheirAllocationNumbers)
{
    symbols.Add("START", "", "I0017");
    auto list = MakeList({{"LOD", "START"}, {"MOV(W)", ""}, {"", "START"}, {"", "D0010"}});
    EXPECT_EQ(plc->ConvertMnemonicToMachineCode(list.get(), &symbols, nullptr), 0);
    EXPECT_EQ(CodeOf(*list), (std::vector<int>{0x80, 0x0F, 0xE1, 0x00, 0x00, 0x11, 0x03, 0x2A}));
}

TEST_F(NorvetEncoder, WholeListsEncodeAndStopAtTheFirstLineThatCannotBe)
{
    auto list = MakeList({{"LOD", "I0000"}, {"TIM", "T000"}, {"", "10"}, {"END", ""}});
    // The preset line is not taken for an instruction of its own, so END still gets its code after
    // the two-line TIM.
    EXPECT_EQ(plc->ConvertMnemonicToMachineCode(list.get(), &symbols, nullptr), 0);
    EXPECT_EQ(CodeOf(*list), (std::vector<int>{0x80, 0x00, 0xF7, 0x20, 0x00, 0x0A, 0xFF, 0xFF}));
    // Encoding twice gives the same bytes, repeat flags included.
    auto repeated = MakeList({{"MOV(W)", ""}, {"", "D0000", 'R'}, {"", "D0100", 'R'}, {"", "5"}});
    plc->ConvertMnemonicToMachineCode(repeated.get(), &symbols, nullptr);
    // A copy is needed, because the second pass writes into the same lines.
    const std::vector<int> first = CodeOf(*repeated);
    plc->ConvertMnemonicToMachineCode(repeated.get(), &symbols, nullptr);
    EXPECT_EQ(CodeOf(*repeated), first);

    // The answer -1 - n names line n: an unknown mnemonic, an empty timer preset, a missing line.
    const std::vector<std::pair<std::vector<TEncodedLine>, int>> failures = {
        {{{"LOD", "I0000"}, {"FOO", "I0001"}, {"OUT", "Q0000"}}, 1},
        {{{"LOD", "I0000"}, {"OUT", "Q0000"}, {"TIM", "T000"}, {"", ""}}, 2},
        {{{"LOD", "I0000"}, {"MOV(W)", ""}, {"", "D0001"}}, 1},
        {{{"SFR", ""}, {"", "8"}}, 0},
    };
    for (const auto& [lines, failed] : failures) {
        auto bad = MakeList(lines);
        EXPECT_EQ(plc->ConvertMnemonicToMachineCode(bad.get(), &symbols, nullptr), -1 - failed);
        // The lines before the failure keep their code.
        if (failed > 0) {
            EXPECT_EQ((*bad)[0]->GetMachineCode(0), 0x80);
        }
    }
}
