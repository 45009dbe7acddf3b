// The Kvx operand class: texts to encoded values and step bytes, the syntax messages, and encoded
// values back to texts.
#include "families/kvx/kvx_series_operand.h"
#include "elements/kvx/kvx_operand_map.h"

#include <gtest/gtest.h>

namespace {

// Pins the conversion between operand texts and encoded numbers with tables of expected results. A
// text passed to the constructor yields a valid flag, an error message, an operand code, a
// secondary code and a range value; a number passed to it yields the text that number stands for.
// The table with first and last numbers spells out the memory map, while the other tests pick edge
// cases around it. The free function KvxOperandTextOfEncoded is held to the same answers as the
// class, so a change to the map has to reach both. The tests share no state and can run in any
// order.
TEST(KvxSeriesOperand, TextsEncodeToValuesSecondaryCodesAndRangeCodes)
{
    // Q317 traced: its row starts at Q160 with code 2200, so the code is 2200 + 157 = 2357. The
    // secondary code takes the 157 as 15 * 8 + 7 = 127 and adds 128 for Q, giving 255.
    const struct {
        const char* text;
        // The text kept by the operand is in upper case, so "i17" reads back as "I17".
        const char* stored;
        int encoded;
        int secondary;
        int range;
    } cases[] = {
        {"i17", "I17", 17, 15, 0x85},     {"Q0", "Q0", 200, 128, 0x80},     {"Q317", "Q317", 2357, 255, 0x86},
        {"M301", "M301", 701, 241, 0x81}, {"M637", "M637", 2717, 255, 0x87}, {"T80", "T80", 18000, 80, 0x82},
        {"C103", "C103", 20055, 103, 0x83}, {"D0", "D0", 800, 0, 0xFF},      {"F70", "F70", 16454, 0, 0xFF},
        {"#D5", "#D5", 805, 5, 0xFF},     {"R223", "R223", 4095, 223, 0x84}, {"M2557", "M2557", 12917, 255, 0x07},
        {"I637", "I637", 5317, 127, 0x01}, {"Q637", "Q637", 8317, 255, 0x01},
    };
    for (const auto& c : cases) {
        CKvxSeriesOperand o(c.text);
        EXPECT_TRUE(o.GetValidFlag()) << c.text;
        EXPECT_EQ(o.GetText(), c.stored) << c.text;
        EXPECT_EQ(o.GetOperandCode(), c.encoded) << c.text;
        EXPECT_EQ(o.GetSecondaryCode(), c.secondary) << c.text;
        EXPECT_EQ(o.GetRangeValue(), c.range) << c.text;
    }
}

// Each text breaks one rule, and the message has to match word for word. The 8 in I18 and the 9 in
// Q9 are not octal digits, 4294967296 is one above the largest 32-bit value, and in "#Z5" the
// character reported is the one after the prefix.
TEST(KvxSeriesOperand, MalformedTextsFailWithTheLinesMessages)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"I18", "Allocation number must be octal"},
        {"M", "Symbolic structure is not correct"},
        {"12A", "Integer operand is not all integers"},
        {"4294967296", "Integer operand is out of DWORD range"},
        {"Z5", "Unknown allocation number type character 'Z'"},
        {"#Z5", "Unknown allocation number type character 'Z'"},
        {"#", "Symbolic structure is not correct"},
        {"+", "Symbolic structure is not correct"},
        {"Q9", "Allocation number must be octal"},
    };
    for (const auto& c : cases) {
        CKvxSeriesOperand o(c.text);
        EXPECT_FALSE(o.IsValid()) << c.text;
        EXPECT_FALSE(o.GetValidFlag()) << c.text;
        EXPECT_EQ(o.GetErrorMessage(), c.message) << c.text;
        // A text that sets no codes has none: nothing of it can reach a code step.
        EXPECT_EQ(o.GetOperandCode(), 0) << c.text;
        EXPECT_EQ(o.GetSecondaryCode(), 0) << c.text;
        EXPECT_FALSE(o.IsEncodable()) << c.text;
    }
    // An empty text is a failure of its own, with a message that differs from the one for a lone
    // "#" or "+".
    CKvxSeriesOperand empty("");
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(empty.GetErrorMessage(), "Allocation number is not assigned");
}

TEST(KvxSeriesOperand, ValidOperandsOutsideTheMemoryMapHaveNoCode)
{
    // C47 is a correct operand of the line, but no row of the memory map holds it.
    for (const char* text : {"C47", "R224", "R255", "D3072"}) {
        CKvxSeriesOperand o(text);
        EXPECT_TRUE(o.GetValidFlag()) << text;
        EXPECT_FALSE(o.IsEncodable()) << text;
        // Zero is also the real code of I0, so the code alone can't show that an operand is
        // missing from the map; IsEncodable has to be asked.
        EXPECT_EQ(o.GetOperandCode(), 0) << text;
        EXPECT_EQ(o.GetRangeValue(), -1) << text;
    }
    // A constant's code is its own value. The relay I123 encodes to 123 as well, so the operand
    // type is what tells the two apart.
    CKvxSeriesOperand constant("123");
    EXPECT_TRUE(constant.IsEncodable());
    EXPECT_EQ(constant.GetOperandCode(), 123);
    EXPECT_EQ(constant.GetRangeValue(), -1);   // constants address no contact
    EXPECT_EQ(constant.GetOperandType(), OperandType::Constant);
}

TEST(KvxSeriesOperand, NumbersBuildTheirTexts)
{
    // The number is looked up by row: 1001 is one past the T row that starts at 1000, and 2001 is
    // one past I160, which gives I161.
    EXPECT_EQ(CKvxSeriesOperand(1001u).GetText(), "T1");
    EXPECT_EQ(CKvxSeriesOperand(700u).GetText(), "M300");
    EXPECT_EQ(CKvxSeriesOperand(2001u).GetText(), "I161");
    CKvxSeriesOperand held(2001u);
    EXPECT_TRUE(held.GetValidFlag());
    // An operand built from a number carries its codes too: 2001 is 1 past its group base 2000,
    // hence secondary code 1.
    EXPECT_EQ(held.GetSecondaryCode(), 1);
    // A number no row holds, or one of a row without a letter, is no operand at all.
    for (unsigned number : {8u, 38u, 239u, 1200u, 2800u, 3000u, 30000u}) {
        CKvxSeriesOperand none(number);
        EXPECT_EQ(none.GetText(), "") << number;
        EXPECT_FALSE(none.GetValidFlag()) << number;
    }
}

// The memory map: 64 rows, each at its first and last number, both ways.
TEST(KvxSeriesOperand, EveryRowOfTheMemoryMapAtBothEnds)
{
    // Several rows can share one groupBase, because the secondary code counts from the start of
    // the group and not of the row. M160 has code 560 in the group based at 400, so it counts as
    // 160 there.
    const struct {
        char letter;
        unsigned first, last, firstEncoded, groupBase, offset;
    } rows[] = {
        {'I', 0, 7, 0, 0, 0},            {'I', 10, 17, 10, 0, 0},         {'I', 20, 27, 20, 0, 0},
        {'I', 30, 157, 30, 0, 0},        {'Q', 0, 5, 200, 200, 128},      {'Q', 6, 7, 206, 200, 128},
        {'Q', 10, 17, 210, 200, 128},    {'Q', 20, 27, 220, 200, 128},    {'Q', 30, 157, 230, 200, 128},
        {'M', 0, 157, 400, 400, 0},      {'M', 160, 297, 560, 400, 0},    {'M', 300, 317, 700, 400, 0},
        {'D', 0, 99, 800, 800, 0},       {'C', 0, 46, 900, 900, 0},       {'T', 0, 79, 1000, 1000, 0},
        {'H', 0, 79, 1100, 1100, 0},     {'R', 0, 127, 1300, 1300, 0},    {'D', 100, 255, 1500, 1500, 0},
        {'D', 256, 399, 1656, 1500, 0},  {'I', 160, 317, 2000, 2000, 0},  {'Q', 160, 317, 2200, 2200, 128},
        {'M', 320, 477, 2400, 2400, 0},  {'M', 480, 617, 2560, 2400, 0},  {'M', 620, 637, 2700, 2400, 0},
        {'R', 128, 223, 4000, 4000, 128}, {'I', 320, 477, 5000, 5000, 0}, {'I', 480, 637, 5160, 5160, 0},
        {'Q', 320, 477, 8000, 8000, 128}, {'Q', 480, 637, 8160, 8160, 128}, {'M', 640, 797, 11000, 11000, 0},
        {'M', 800, 957, 11160, 11000, 0}, {'M', 960, 1117, 11320, 11320, 0}, {'M', 1120, 1277, 11480, 11320, 0},
        {'M', 1280, 1317, 11640, 11640, 0}, {'M', 1320, 1437, 11680, 11640, 0}, {'M', 1440, 1597, 11800, 11640, 0},
        {'M', 1600, 1757, 11960, 11960, 0}, {'M', 1760, 1917, 12120, 11960, 0}, {'M', 1920, 2077, 12280, 12280, 0},
        {'M', 2080, 2237, 12440, 12280, 0}, {'M', 2240, 2397, 12600, 12600, 0}, {'M', 2400, 2557, 12760, 12600, 0},
        {'F', 70, 85, 16454, 16454, 0},  {'T', 80, 159, 18000, 18000, 80}, {'T', 160, 239, 18080, 18000, 80},
        {'T', 240, 255, 18160, 18000, 80}, {'C', 48, 95, 20000, 20000, 48}, {'C', 96, 102, 20048, 20000, 48},
        {'C', 103, 143, 20055, 20055, 103}, {'C', 144, 191, 20096, 20055, 103}, {'C', 192, 239, 20144, 20055, 103},
        {'C', 240, 255, 20192, 20055, 103}, {'D', 400, 799, 22000, 22000, 0}, {'D', 800, 999, 22400, 22000, 0},
        {'D', 1000, 1199, 22600, 22600, 0}, {'D', 1200, 1599, 22800, 22600, 0}, {'D', 1600, 1999, 23200, 22600, 0},
        {'D', 2000, 2399, 23600, 22600, 0}, {'D', 2400, 2799, 24000, 22600, 0}, {'D', 2800, 2999, 24400, 22600, 0},
        {'D', 3000, 3071, 24600, 24600, 0},
    };
    // The last digit of a relay number is octal and the digits before it are decimal, so each ten
    // holds eight relays: 157 becomes 15 * 8 + 7 = 127, and 317 becomes 255.
    auto linear = [](unsigned n) { return (n / 10) * 8 + n % 10; };
    for (const auto& row : rows) {
        const bool relay = row.letter == 'I' || row.letter == 'Q' || row.letter == 'M';
        for (unsigned n : {row.first, row.last}) {
            // Within a row the encoded values count the numbers as they are written.
            const unsigned encoded = row.firstEncoded + (n - row.first);
            const std::string text = row.letter + std::to_string(n);
            CKvxSeriesOperand o(text);
            // Stops the test at the first operand without a code, since the comparisons after it
            // would mean nothing.
            ASSERT_TRUE(o.IsEncodable()) << text;
            EXPECT_EQ(o.GetOperandCode(), static_cast<int>(encoded)) << text;
            const unsigned inGroup = encoded - row.groupBase;
            // Relays are packed by eights before the offset is added; other letters use the plain
            // distance. T159 has code 18079, so 79 + 80 gives 159.
            EXPECT_EQ(o.GetSecondaryCode(), static_cast<int>((relay ? linear(inGroup) : inGroup) + row.offset)) << text;
            EXPECT_EQ(CKvxSeriesOperand(encoded).GetText(), text) << encoded;
        }
    }
}

// The elements read an encoded operand back without the operand class: the same text for every
// value of the map, each row's neighbours and values no row holds.
TEST(KvxSeriesOperand, TheElementsReadBackOfAnEncodedValueIsTheOperandsText)
{
    // These texts are padded with zeros, unlike those of GetText: four digits for I, Q, M, D, H
    // and F, three for T, C and R.
    const struct {
        unsigned encoded;
        const char* text;
    } rows[] = {
        {0, "I0000"}, {8, ""}, {10, "I0010"}, {38, ""}, {157, "I0157"}, {205, "Q0005"}, {400, "M0000"},
        {800, "D0000"}, {946, "C046"}, {1001, "T001"}, {1100, "H0000"}, {1200, ""}, {1427, "R127"},
        {2800, ""}, {3000, ""}, {16454, "F0070"}, {20207, "C255"}, {24671, "D3071"}, {24672, ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(KvxOperandTextOfEncoded(row.encoded), row.text) << row.encoded;
    // The sweep runs past 24671, the last code of the map, so gaps between rows and the space
    // after the end are compared too.
    for (unsigned encoded = 0; encoded <= 25000; ++encoded)
        ASSERT_EQ(KvxOperandTextOfEncoded(encoded), CKvxSeriesOperand(encoded).GetFormattedText()) << encoded;
    // Very large numbers must not wrap round into a row: 0xFFFFFFFF would turn into -1 if it were
    // handled as a signed 32-bit value.
    for (unsigned encoded : {65535u, 0x7FFFFFFFu, 0xFFFFFFFFu})
        EXPECT_EQ(KvxOperandTextOfEncoded(encoded), CKvxSeriesOperand(encoded).GetFormattedText()) << encoded;
}

TEST(KvxSeriesOperand, SpecialRelaysAndTypeKeys)
{
    // The special relays tested run from M300 to M637. M297 is the nearest valid number below
    // them, as 298 and 299 do not end in an octal digit.
    EXPECT_TRUE(CKvxSeriesOperand("M300").IsSpecialInternalRelay());
    EXPECT_TRUE(CKvxSeriesOperand("M637").IsSpecialInternalRelay());
    EXPECT_FALSE(CKvxSeriesOperand("M297").IsSpecialInternalRelay());
    EXPECT_TRUE(CKvxSeriesOperand("M314").IsHighSpecialInternalRelay());
    // M313 and M314 are neighbours on either side of the limit for high special relays.
    EXPECT_FALSE(CKvxSeriesOperand("M313").IsHighSpecialInternalRelay());
    EXPECT_EQ(CKvxSeriesOperand("M314").GetTypeMask(), TypeMask::ReadOnlySpecialRelay);
    EXPECT_EQ(CKvxSeriesOperand("#D5").GetTypeKey(), 103);
    // A letter the line does not know has type key -1, yet its operand type is OtherLetter and not
    // Constant.
    EXPECT_EQ(CKvxSeriesOperand("X5").GetTypeKey(), -1);
    EXPECT_EQ(CKvxSeriesOperand::GetTypeLetter(112), '?');
    EXPECT_EQ(CKvxSeriesOperand::GetTypeLetter(105), 'F');
    // A leading minus followed by digits still makes a constant, whereas a sign alone, as in "+",
    // is a syntax failure.
    EXPECT_EQ(CKvxSeriesOperand("-50").GetOperandType(), OperandType::Constant);
    EXPECT_EQ(CKvxSeriesOperand("X5").GetOperandType(), OperandType::OtherLetter);
}

} // namespace
