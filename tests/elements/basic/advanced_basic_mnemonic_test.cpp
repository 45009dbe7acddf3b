// Mnemonic lines of the older advanced instructions: instruction line with data-type suffix,
// operand lines with repeat marks, the REP line only when an operand repeats, literal parameters,
// communication items and the macro's MOV expansion.
#include <gtest/gtest.h>

#include "advanced_basic_support.h"
#include "support/element_probe.h"

namespace {

using namespace advanced_basic_test;

// A byte line of a communication item: the byte between double quotes and its code.
std::string Byte(char c, const char* code)
{
    // The code is passed in as text rather than computed from the character, so a wrong or
    // upper-case hex digit in the element's output shows up as a mismatch. Byte('A', "41") gives
    // "A" (41), and a control character goes between the quotes unchanged.
    return std::string("\"") + c + "\" (" + code + ")";
}

// One row sets up a fresh element and gives the exact mnemonic lines it must produce. The setup is
// applied in the order operands, items, repeat flags, data type.
struct TCase {
    const char* what;
    int coilType;
    // Entry i goes to operand i, and an empty string inside a filled list is stored like any other
    // text. Operands beyond the end of the list keep their initial value.
    std::vector<std::string> operands;  // replace the initial ones when not empty
    std::vector<std::string> items;
    // In these rows bit n belongs to operand n+1: 0x02 on MOV marks operand 2 with 'R', and 0x04
    // on IMOV marks operand 3. IMOVN sets 0x0A, which falls on its two offsets, and both keep a
    // blank mark with no repeat count line added.
    uint8_t repeatFlags;
    // Zero is a real data type here, which is why -1 means unset: the MOV row with 0 loses its
    // "(W)" suffix.
    int dataType;  // -1 keeps the constructor's
    // Each line is label, operand and repeat mark: '-' for an operand that could repeat but does
    // not, 'R' for one that does, blank for one that has no such choice. An item in a form the
    // instruction does not know lands whole in the label column, while a known one goes to the
    // operand column without its delimiters.
    std::vector<TLine> lines;
};

// Both are initial operand texts of new elements, and the length differs even within one
// instruction: the compare and logic rows expect five stars twice, then four.
const std::string k4 = "****";
const std::string k5 = "*****";

// The macro rows pack two bytes into a register, high byte first: "AB" is 0x41 and 0x42, so 0x4142
// = 16706, and a lone 0x43 becomes 0x4300 = 17152. The register count is the byte count halved and
// rounded up, so 5 bytes give three MOVs. In the quote row the bytes 27 30 35 27 give 0x2730 =
// 10032 and 0x3527 = 13607.
const TCase kCases[] = {
    {"new MOV", 1052, {}, {}, 0, -1, {{"MOV(W)", "", ' '}, {"", k5, '-'}, {"", k5, '-'}}},
    {"MOV with D1 repeating", 1052, {"", "D0010", "D0020", "5"}, {}, 0x02, -1,
     {{"MOV(W)", "", ' '}, {"", "D0010", '-'}, {"", "D0020", 'R'}, {"", "5", ' '}}},
    {"MOV without data type", 1052, {}, {}, 0, 0, {{"MOV", "", ' '}, {"", k5, '-'}, {"", k5, '-'}}},
    {"MOVN with tag names", 1053, {"", "speed", "target", ""}, {}, 0x01, -1,
     {{"MOVN(W)", "", ' '}, {"", "speed", 'R'}, {"", "target", '-'}, {"", "", ' '}}},
    {"IMOV with D1 repeating", 1054, {"", "D1", "D2", "D3", "D4", "3"}, {}, 0x04, -1,
     {{"IMOV(W)", "", ' '}, {"", "D1", '-'}, {"", "D2", ' '}, {"", "D3", 'R'}, {"", "D4", ' '}, {"", "3", ' '}}},
    {"IMOVN: offsets never repeat", 1055, {"", "D1", "D2", "D3", "D4", "3"}, {}, 0x0A, -1,
     {{"IMOVN(W)", "", ' '}, {"", "D1", '-'}, {"", "D2", ' '}, {"", "D3", '-'}, {"", "D4", ' '}}},
    {"new CMP=", 1056, {}, {}, 0, -1, {{"CMP=(W)", "", ' '}, {"", k5, '-'}, {"", k5, '-'}, {"", k4, '-'}}},
    {"CMP<> with D1 repeating", 1057, {"", "D1", "D2", "D3", "10"}, {}, 0x04, -1,
     {{"CMP<>(W)", "", ' '}, {"", "D1", '-'}, {"", "D2", '-'}, {"", "D3", 'R'}, {"", "10", ' '}}},
    {"new CMP2", 1089, {}, {}, 0, -1, {{"CMP2", "", ' '}, {"", k5, '-'}, {"", k5, '-'}, {"", k4, '-'}}},
    {"ANDW", 1066, {}, {}, 0, -1, {{"ANDW(W)", "", ' '}, {"", k5, '-'}, {"", k5, '-'}, {"", k4, '-'}}},
    {"new SFTL", 1069, {}, {}, 0, -1, {{"SFTL(W)", "", ' '}, {"", k4, ' '}, {"", "01", ' '}}},
    {"new BCDLS", 1110, {}, {}, 0, -1, {{"BCDLS(D)", "", ' '}, {"", k4, ' '}, {"", "01", ' '}}},
    {"ROTRC", 1109, {"", "D7", "15"}, {}, 0, -1, {{"ROTRC(W)", "", ' '}, {"", "D7", ' '}, {"", "15", ' '}}},
    {"new DISP", 1078, {}, {}, 0, -1, {{"DISP", "BCD4", ' '}, {"", k4, ' '}, {"", k4, ' '}, {"", "L   L", ' '}}},
    {"new DGRD", 1079, {}, {}, 0, -1, {{"DGRD", "BCD4", ' '}, {"", k4, ' '}, {"", "", ' '}, {"", "", ' '}}},
    {"new A/D", 1084, {}, {}, 0, -1, {{"A/D", "08", ' '}, {"", k4, ' '}}},
    {"new HSC0", 1085, {}, {}, 0, -1, {{"HSC0", k4, ' '}, {"", "", ' '}, {"", "", ' '}, {"", "", ' '}}},
    {"HSC2", 1087, {"HIGH", "1000", "Q0001"}, {}, 0, -1,
     {{"HSC2", "HIGH", ' '}, {"", "1000", ' '}, {"", "", ' '}, {"", "Q0001", ' '}}},
    {"new HSC1", 1086, {}, {}, 0, -1, {{"HSC1", k4, ' '}, {"", k4, ' '}}},
    {"new PULS", 1082, {}, {}, 0, -1, {{"PULS", "", ' '}, {"", "MODE1", ' '}, {"", k4, ' '}}},
    {"new PWM", 1083, {}, {}, 0, -1, {{"PWM", "", ' '}, {"", "MODE1", ' '}, {"", k4, ' '}}},
    {"new TXD", 1090, {}, {}, 0, -1, {{"TXD", "", ' '}, {"", k4, ' '}, {"", k4, ' '}, {"", k4, ' '}}},
    {"RXD with every kind of item", 1091, {"1", "9", "M0100", "D0200"},
     {"\"AB\"", "'05''0D'", "<D0100 A4 05>", "[BCC XA2 01]", "#SKIP 03#", "?odd", "\"\""}, 0, -1,
     {{"RXD", "1", ' '}, {"", "9", ' '}, {"", "M0100", ' '}, {"", "D0200", ' '},
      {"", Byte('A', "41"), ' '}, {"", Byte('B', "42"), ' '},
      {"", Byte('\x05', "05"), ' '}, {"", Byte('\r', "0d"), ' '},
      {"", "D0100 A4 05", ' '}, {"", "BCC XA2 01", ' '}, {"", "SKIP 03", ' '}, {"?odd", "", ' '}}},
    {"bytes of 0x80 and more", 1090, {}, {"\"\xE9\"", "'FF'"}, 0, -1,
     {{"TXD", "", ' '}, {"", k4, ' '}, {"", k4, ' '}, {"", k4, ' '},
      {"", Byte('\xE9', "e9"), ' '}, {"", Byte('\xFF', "ff"), ' '}}},
    {"CDISP knows no block check and no skip", 1121, {"", "3", "Q0010", "H   L"},
     {"\"AB\"", "'43'", "#SKIP 03#", "[BCC XA2 01]", "<D0001 B2 01>"}, 0, -1,
     {{"CDISP", "", ' '}, {"", "3", ' '}, {"", "Q0010", ' '}, {"", "H   L", ' '},
      {"", Byte('A', "41"), ' '}, {"", Byte('B', "42"), ' '}, {"", Byte('C', "43"), ' '},
      {"#SKIP 03#", "", ' '}, {"[BCC XA2 01]", "", ' '}, {"", "D0001 B2 01", ' '}}},
    {"MACRO of three bytes", 1050, {"", "3", "D0100", k4}, {"\"AB\"", "'43'"}, 0, -1,
     {{"MOV(W)", "", ' '}, {"", "16706", '-'}, {"", "D0100", '-'},
      {"MOV(W)", "", ' '}, {"", "17152", '-'}, {"", "D0100+1", '-'}}},
    {"MACRO longer than its items pads with zero", 1050, {"", "5", "D0010", k4}, {"'41'"}, 0, -1,
     {{"MOV(W)", "", ' '}, {"", "16640", '-'}, {"", "D0010", '-'},
      {"MOV(W)", "", ' '}, {"", "0", '-'}, {"", "D0010+1", '-'},
      {"MOV(W)", "", ' '}, {"", "0", '-'}, {"", "D0010+2", '-'}}},
    // The quote is a character of the constant here, not the start of a hexadecimal group.
    {"MACRO character constant holding quotes", 1050, {"", "4", "D0100", k4}, {"\"'05'\""}, 0, -1,
     {{"MOV(W)", "", ' '}, {"", "10032", '-'}, {"", "D0100", '-'},
      {"MOV(W)", "", ' '}, {"", "13607", '-'}, {"", "D0100+1", '-'}}},
    {"MACRO of no bytes", 1050, {"", "0", "D0100", k4}, {"\"AB\""}, 0, -1, {}},
    {"new MACRO", 1050, {}, {"\"AB\""}, 0, -1, {}},
};

} // namespace

TEST(AdvancedBasicMnemonics, LinesPerInstruction)
{
    TRegisteredMakers makers;
    for (const TCase& c : kCases) {
        SCOPED_TRACE(c.what);
        auto element = Make(c.coilType, TWinPoint(4, 2));
        // A missing maker ends the whole test here, since the following lines dereference the
        // element; the later EXPECT checks let the remaining rows run.
        ASSERT_NE(element, nullptr);
        for (std::size_t i = 0; i < c.operands.size(); ++i)
            element->SetOperand(static_cast<int>(i), c.operands[i]);
        for (std::size_t i = 0; i < c.items.size(); ++i)
            element->SetCommunicationData(static_cast<int>(i), c.items[i]);
        // The probe stores the flags as one byte, so a row can set bits for operands that never
        // show a mark.
        TRungElementProbe::SetRepeatFlags(*element, c.repeatFlags);
        if (c.dataType >= 0)
            element->SetDataType(static_cast<CRungElement::DATATYPE>(c.dataType));

        CMnemonicList list;
        // True is expected for every row, including the macro rows that append no lines at all, so
        // an empty result is not a failure.
        EXPECT_TRUE(element->AppendMnemonic(&list, "LOD"));
        EXPECT_EQ(Lines(list), c.lines);
        // Each appended line must carry the position of its element, also in the macro rows where
        // one element yields several MOV instructions.
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i]->GetPosition(), TWinPoint(4, 2)) << "line " << i;
            EXPECT_EQ(list[i]->GetNumberOfBytes(), 2) << "line " << i;
        }
    }
}

TEST(AdvancedBasicMnemonics, ZeroByteStaysInItsLine)
{
    TRegisteredMakers makers;
    auto txd = Make(1090);
    txd->SetCommunicationData(0, "'00'");
    auto lines = LinesOf(*txd);
    ASSERT_EQ(lines.size(), 5u);
    // The explicit length 8 is needed because a string built from the literal alone would end at
    // the zero byte, after the first quote.
    EXPECT_EQ(lines[4].operand, std::string("\"\0\" (00)", 8));
}

TEST(AdvancedBasicMnemonics, LongItemsAreNotCut)
{
    TRegisteredMakers makers;
    auto txd = Make(1090);
    const std::string characters(600, 'x');
    const std::string variable = "<" + std::string(400, 'D') + ">";
    txd->SetCommunicationData(0, "\"" + characters + "\"");
    txd->SetCommunicationData(1, variable);
    auto lines = LinesOf(*txd);
    // Four lines come from the instruction and its operands, one from each of the 600 characters,
    // and one from the variable item. The characters therefore take indexes 4 to 603, and the
    // variable is last.
    ASSERT_EQ(lines.size(), 4u + 600u + 1u);
    EXPECT_EQ(lines[603].operand, Byte('x', "78"));
    EXPECT_EQ(lines.back().operand, std::string(400, 'D'));
}

TEST(AdvancedBasicMnemonics, MacroOfAHugeCountStaysBounded)
{
    TRegisteredMakers makers;
    auto macro = Make(1050);
    // This count does not fit in 32 bits, so the conversion has to cope with overflow as well as
    // with the limit on registers.
    macro->SetOperand(1, "99999999999");
    macro->SetOperand(2, "D0000");
    macro->SetCommunicationData(0, "\"AB\"");
    auto lines = LinesOf(*macro);
    // Three lines per register, never more registers than a 16-bit address reaches.
    EXPECT_EQ(lines.size(), 3u * 65536u);
    EXPECT_EQ(lines[1].operand, "16706");
    // The first register is written without an offset, so the last of 65536 has offset 65535.
    EXPECT_EQ(lines.back().operand, "D0000+65535");
}
