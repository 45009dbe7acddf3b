// Dravon instruction lists into instruction words.
#include <gtest/gtest.h>

#include "families/sorbel/sorbel.h"
#include "families/sorbel/sorbel_encoder.h"
#include "sorbel_test_support.h"

namespace {

using sorbel_test::CodeText;
using sorbel_test::List;

// Converts instruction lists written as text into machine code and checks the bytes each line
// receives. Encode builds the list, runs CSorbel::ConvertMnemonicToMachineCode on it and returns
// the code as one bracketed group per line, with [] for a line that holds no bytes. The conversion
// answers 0 on success and a negative number that identifies the failing instruction. The tables
// cover fixed operands, lists of variable length and failures, and the last tests cover repeated
// conversion and the reading of numbers from text.
std::string Encode(const std::string& text, int* result = nullptr)
{
    CSorbel plc;
    auto list = List(text);
    const int answer = plc.ConvertMnemonicToMachineCode(list.get(), nullptr, nullptr);
    if (result)
        *result = answer;
    return CodeText(*list);
}

TEST(SorbelEncoder, BasicAndFixedOperandInstructions)
{
    // Numbers in the text are decimal, so I0012 becomes 0C and R017 becomes 11. A 32-bit MOV(D)
    // writes its constant as 00 0F and four bytes, where MOV(W) writes 00 0E and two. A repeat
    // count goes into the instruction's second word and leaves its own line empty: 83 01 holds the
    // count 3 and the R on the first operand, 85 02 the count 5 and the R on the second.
    const struct { const char* list; const char* code; } cases[] = {
        {"LOD|I0012", "[11 00 00 0C]"},
        {"OUT|Q0005", "[17 01 00 05]"},
        {"AND|M8000", "[13 02 1F 40]"},
        {"OR|L0100", "[15 0B 00 64]"},
        {"ORN|R017", "[16 03 00 11]"},
        {"LODN|L100.3", "[12 05 00 03]"},
        {"TIM|T010;|100", "[21 02 00 0A] [00 64]"},
        {"TIM|T010;|D0200", "[22 02 00 0A] [00 C8]"},
        {"CUD|C001;|500", "[23 02 00 01] [01 F4]"},
        {"DC>=|D0010;|D0011", "[2A 01 00 0A] [00 0B]"},
        {"SFR|R000;|25", "[2B 00 00 00] [00 19]"},
        {"MOV(W)|;|D0010;|D0020", "[42 00 01 00] [00 0A 00 0A] [00 0A 00 14]"},
        {"MOV(W)|;|D0010|R;|D0020;|3", "[42 00 83 01] [00 0A 00 0A] [00 0A 00 14] []"},
        {"MOV(D)|;|100000;|D0020", "[42 20 01 00] [00 0F 00 01 86 A0] [00 0A 00 14]"},
        {"MOV(W)|;|100;|D0020", "[42 00 01 00] [00 0E 00 64] [00 0A 00 14]"},
        {"MOV(L)|;|-1;|D0020", "[42 30 01 00] [00 0F FF FF FF FF] [00 0A 00 14]"},
        {"MOV(D)|;|4294967295;|D0020", "[42 20 01 00] [00 0F FF FF FF FF] [00 0A 00 14]"},
        {"MOV(I)|;|-1;|D0020", "[42 10 01 00] [00 0E FF FF] [00 0A 00 14]"},
        {"IMOV(W)|;|D0001;|*;|D0002;|D0005", "[42 02 01 10] [00 0A 00 01] [] [00 0A 00 02] [00 0A 00 05]"},
        {"IMOVN(D)|;|D0001|R;|D0003;|D0002;|;|4", "[42 23 84 09] [00 0A 00 01] [00 0A 00 03] [00 0A 00 02] [] []"},
        {"CMP>=(W)|;|D0001;|D0002|R;|M0010;|5", "[43 05 85 02] [00 0A 00 01] [00 0A 00 02] [00 02 00 0A] []"},
        {"ADD(L)|;|-2;|D0002;|D0004", "[44 30 01 00] [00 0F FF FF FF FE] [00 0A 00 02] [00 0A 00 04]"},
        {"SUM(W)|XOR;|D0001;|5;|D0010", "[44 07 00 01] [00 0A 00 01] [00 0E 00 05] [00 0A 00 0A]"},
        {"SUM(W)|ADD;|D0001;|5;|D0010", "[44 07 00 00] [00 0A 00 01] [00 0E 00 05] [00 0A 00 0A]"},
        {"WKCMP|OFF;|1;|2;|3;|M0001", "[51 01] [00 0E 00 01] [00 0E 00 02] [00 0E 00 03] [00 02 00 01]"},
        {"WKCMP|ON;|1;|2;|3;|M0001", "[51 00] [00 0E 00 01] [00 0E 00 02] [00 0E 00 03] [00 02 00 01]"},
        {"SFTL(W)|;|D0001;|4", "[46 00 00 04] [00 0A 00 01] []"},
        {"INC(D)|;|D0100", "[44 24] [00 0A 00 64]"},
        {"NRS(D)|;|3;|70000;|D0001", "[42 26] [00 0E 00 03] [00 0F 00 01 11 70] [00 0A 00 01]"},
        {"DISP|BIN5;|D0001;|Q0000;|H   L", "[52 00 00 2D] [00 0A 00 01] [00 01 00 00] []"},
        {"DGRD|BCD3;|I0000;|Q0001;|D0002", "[52 01 00 03] [00 00 00 00] [00 01 00 01] [00 0A 00 02]"},
        {"PID|;|D0000;|M0001;|1;|D0010;|D0020", "[57 04] [00 0A 00 00] [00 02 00 01] [00 0E 00 01] [00 0A 00 0A] [00 0A 00 14]"},
        {"LABEL|7", "[56 03 00 07]"},
        {"LABEL|D0001", "[56 03 00 00]"},
        {"LJMP|;|7", "[56 00] [00 0E 00 07]"},
        {"END", "[FF FF]"},
        {"ANDLOD", "[01 00]"},
        {"LRET", "[56 04]"},
        {"NOP", "[41 00]"},
    };
    for (const auto& c : cases) {
        // Starts at 1, which is neither success nor a failure code, so the check for 0 passes only
        // on an answer from the converter.
        int result = 1;
        EXPECT_EQ(Encode(c.list, &result), c.code) << c.list;
        EXPECT_EQ(result, 0) << c.list;
    }
}

TEST(SorbelEncoder, ItemListsAndVariableOperandLists)
{
    // The word after the TXD or RXD head holds the declared total and then the number of item
    // lines: D0100 A4 02 fills a total of 8 with one item, hence 08 01. An empty item line gets no
    // bytes and is not counted. WKTBL counts operand lines up to the next instruction, 3 here.
    // XYFS counts pairs after its first operand, so five operands give 2 and a single one gives 0.
    // NSET writes its last operand first, so the line with the text 5 holds the bytes of D0100.
    const struct { const char* list; const char* code; } cases[] = {
        {"TXD|2;|3;|M0001;|D0001;|\"A\" (41);|\"B\" (42);|\"C\" (43)",
         "[55 02 00 00] [03 03] [00 02 00 01] [00 0A 00 01] [10 41] [10 42] [10 43]"},
        {"RXD|1;|3;|M0001;|D0001;|\"A\" (41);|\"B\" (42);|\"C\" (43)",
         "[55 01 00 00] [03 03] [00 02 00 01] [00 0A 00 01] [11 41] [10 42] [10 43]"},
        {"TXD|1;|8;|M0001;|D0001;|D0100 A4 02", "[55 00 00 00] [08 01] [00 02 00 01] [00 0A 00 01] [82 04 00 64]"},
        {"TXD|1;|2;|M0001;|D0001;|BCC XA2 01", "[55 00 00 02] [02 01] [00 02 00 01] [00 0A 00 01] [20 02]"},
        {"TXD|1;|3;|M0001;|D0001;|SKIP 03", "[55 00 00 00] [03 01] [00 02 00 01] [00 0A 00 01] [30 03]"},
        {"TXD|1;|2;|M0001;|D0001;|\"A\" (41);|;|\"B\" (42)",
         "[55 00 00 00] [02 02] [00 02 00 01] [00 0A 00 01] [10 41] [] [10 42]"},
        {"CDISP|;|2;|M0001;|H   H;|\"A\" (41);|\"B\" (42)",
         "[52 02] [62 02] [00 02 00 01] [] [00 0E 00 41] [00 0E 00 42]"},
        {"CDISP|;|3;|M0001;|L   L;|D0010 B3 01", "[52 02] [03 01] [00 02 00 01] [] [00 0A 00 0A 01 13]"},
        {"WKTBL|;|1;|2;|3;LOD|I0000", "[51 02 00 03] [00 0E 00 01] [00 0E 00 02] [00 0E 00 03] [11 00 00 00]"},
        {"XYFS(I)|;|1;|0;|0;|5;|-5", "[57 10 00 02] [00 0E 00 01] [00 0E 00 00] [00 0E 00 00] [00 0E 00 05] [00 0E FF FB]"},
        {"XYFS(I)|;|1", "[57 10 00 00] [00 0E 00 01]"},
        {"NSET(W)|;|5;|6;|D0100", "[42 05 00 02] [00 0A 00 64] [00 0E 00 05] [00 0E 00 06]"},
        // no operand line: the line after the instruction is left alone
        {"NSET(W);LOD|I0001", "[42 05 00 00] [11 00 00 01]"},
    };
    for (const auto& c : cases) {
        int result = 1;
        EXPECT_EQ(Encode(c.list, &result), c.code) << c.list;
        EXPECT_EQ(result, 0) << c.list;
    }
}

TEST(SorbelEncoder, InstructionsThatCannotBeEncodedFailTheList)
{
    // failedLine is the zero-based line of the instruction, even when one of its operand lines is
    // at fault. Lines converted before it keep their code, as [11 00 00 01] shows, and those after
    // it stay at 00 00. A null code means the partial bytes are not checked.
    const struct { const char* list; int failedLine; const char* code; } cases[] = {
        // no record: the first instruction is converted, the walk stops at the second
        {"LOD|I0001;FOO|X;OUT|Q0000", 1, "[11 00 00 01] [00 00] [00 00]"},
        {"SFR|R0A0;|25", 0, "[2B 00] [00 00]"},
        {"SFR|R000;|2x5", 0, "[2B 00] [00 00]"},
        // the item list runs out before its declared total
        {"TXD|1;|5;|M0001;|D0001;|\"A\" (41)", 0, nullptr},
        // a line beyond the end of the list
        {"MOV(W)|;|D0001", 0, nullptr},
        {"TIM|T001", 0, nullptr},
        {"LOD|I0001;CMP=(W)|;|D0001;|D0002;|M0001|R", 1, nullptr},
    };
    for (const auto& c : cases) {
        int result = 0;
        const std::string code = Encode(c.list, &result);
        EXPECT_EQ(result, -1 - c.failedLine) << c.list;
        if (c.code) {
            EXPECT_EQ(code, c.code) << c.list;
        }
    }
}

TEST(SorbelEncoder, ConvertingTwiceGivesTheSameCode)
{
    CSorbel plc;
    // LABEL with a register encodes as 56 03 00 00. Its fourth byte is set to 55 between the two
    // conversions, so the second one has to write the zero again and not rely on what the line
    // already holds.
    auto list = sorbel_test::List("LABEL|D0001;MOV(W)|;|D0010|R;|D0020;|3");
    ASSERT_EQ(plc.ConvertMnemonicToMachineCode(list.get(), nullptr, nullptr), 0);
    const std::string first = CodeText(*list);
    (*list)[0]->SetMachineCode(3, 0x55);
    ASSERT_EQ(plc.ConvertMnemonicToMachineCode(list.get(), nullptr, nullptr), 0);
    EXPECT_EQ(CodeText(*list), first);
}

TEST(SorbelEncoder, TextReadings)
{
    // Leading blanks are skipped and reading stops at the first character that is not a digit;
    // text without digits gives 0.
    EXPECT_EQ(SorbelDecimalReading("  -12x"), -12);
    EXPECT_EQ(SorbelDecimalReading(""), 0);
    // The cast compares the 32-bit pattern, all ones, which MOV(D) with 4294967295 needs for its
    // FF FF FF FF.
    EXPECT_EQ(static_cast<uint32_t>(SorbelDecimalReading("4294967295")), 4294967295u);
    EXPECT_EQ(SorbelLetterStrippedReading("D0200"), 200);
    EXPECT_EQ(SorbelLetterStrippedReading("100"), 100);
}

}  // namespace
