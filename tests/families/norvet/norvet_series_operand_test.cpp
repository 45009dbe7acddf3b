/*
 * Checks the class that holds one operand as text and converts it to and from a numeric code. It
 * also judges the operand against the ranges of a model, chosen by master, extension and processor
 * type. A range check leaves its verdict in the valid flag and its reason in the error message,
 * and the tests compare both. The remaining tests cover the default model, special relays and type
 * letters.
 */
#include "families/norvet/norvet_series_operand.h"

#include <gtest/gtest.h>

namespace {

TEST(NorvetOperand, TextToCodeAndBack)
{
    // Lower-case letters are stored as capitals. The code is a base for the letter plus the
    // number: Q5 is 200 + 5 and M300 is 400 + 300. D has two bases, 800 up to D99 (899) and 1400
    // from D100 on, so D150 becomes 1550. A plain number is its own code.
    const struct { const char* text; const char* stored; int code; } cases[] = {
        {"i17", "I17", 17}, {"q5", "Q5", 205}, {"d150", "D150", 1550}, {"D99", "D99", 899}, {"T5", "T5", 1005},
        {"C3", "C3", 903}, {"R10", "R10", 1310}, {"M300", "M300", 700}, {"1234", "1234", 1234},
    };
    for (const auto& c : cases) {
        CNorvetSeriesOperand op(c.text);
        EXPECT_EQ(op.GetText(), c.stored) << c.text;
        EXPECT_EQ(op.GetOperandCode(), c.code) << c.text;
    }
    // Codes that fall between the ranges give an empty text: 38 lies past the inputs, and 1499
    // lies just below 1500, the code of D100.
    const struct { int code; const char* text; } back[] = {
        {1550, "D150"}, {150, ""}, {0, "I0"}, {237, "Q37"}, {717, "M317"}, {899, "D99"}, {931, "C31"},
        {1031, "T31"}, {1363, "R63"}, {1999, "D599"}, {1499, ""}, {2000, ""}, {38, ""},
    };
    for (const auto& b : back) {
        CNorvetSeriesOperand op(b.code);
        EXPECT_EQ(op.GetText(), b.text) << b.code;
        // Building an operand from a code does not validate it; the flag stays 0 until a range
        // check succeeds.
        EXPECT_EQ(op.GetValidFlag(), 0) << b.code;
    }
}

// One operand text, the model it is checked against and the message expected.
struct RangeCase {
    const char* text;
    unsigned char master, extension, processor;
    const char* error;   // empty: valid
};

TEST(NorvetOperand, ValidityAgainstTheModelRanges)
{
    // Structure and octal digits are judged before the range, so I18 is reported as not octal
    // while I16 is out of range. The extension raises the input limit: I15 with 1, I25 with 2 and
    // I35 with 4. Processor 1 narrows it again, so I20 is refused even with extension 4. D100
    // needs a larger master: 4 refuses it and 7 accepts it. An unknown master such as 9 refuses
    // even I5.
    const RangeCase cases[] = {
        {"I15", 4, 1, 0, ""},
        {"I16", 4, 1, 0, "Allocation number 'I16' is not valid for the selected PLC"},
        {"I18", 4, 1, 0, "Allocation number must be octal"},
        {"I20", 4, 1, 0, "Allocation number 'I20' is not valid for the selected PLC"},
        {"I20", 4, 4, 0, ""},
        {"I35", 4, 4, 0, ""},
        {"I36", 4, 4, 0, "Allocation number 'I36' is not valid for the selected PLC"},
        {"I25", 4, 2, 0, ""},
        {"I26", 4, 2, 0, "Allocation number 'I26' is not valid for the selected PLC"},
        {"I20", 4, 4, 1, "Allocation number 'I20' is not valid for the selected PLC"},
        {"Q11", 4, 1, 0, ""},
        {"Q11", 2, 1, 0, "Allocation number 'Q11' is not valid for the selected PLC"},
        {"Q3", 2, 1, 0, ""},
        {"M300", 4, 4, 0, ""},
        {"M317", 4, 4, 1, ""},
        {"M320", 4, 4, 0, "Allocation number 'M320' is not valid for the selected PLC"},
        {"M318", 4, 4, 0, "Allocation number must be octal"},   // the octal test comes before the range
        {"M288", 4, 4, 0, "Allocation number must be octal"},
        {"M287", 4, 4, 0, ""},
        {"M50", 4, 4, 1, "Allocation number 'M50' is not valid for the selected PLC"},
        {"D100", 4, 4, 0, "Allocation number 'D100' is not valid for the selected PLC"},
        {"D100", 7, 4, 0, ""},
        {"D499", 6, 4, 0, ""},
        {"D31", 7, 4, 1, ""},
        {"D32", 7, 4, 1, "Allocation number 'D32' is not valid for the selected PLC"},
        {"T20", 4, 4, 0, ""},
        {"T20", 4, 4, 1, "Allocation number 'T20' is not valid for the selected PLC"},
        {"R63", 4, 4, 0, ""},
        {"C32", 4, 4, 0, "Allocation number 'C32' is not valid for the selected PLC"},
        {"X5", 4, 4, 0, "Unknown allocation number type character 'X'"},
        {"M", 4, 4, 0, "Symbolic structure is not correct"},
        {"M5.2", 4, 4, 0, "Symbolic structure is not correct"},
        {"+5", 4, 4, 0, "Symbolic structure is not correct"},
        {"12A", 4, 4, 0, "Integer operand is not all integers"},
        {"4294967296", 4, 4, 0, "Integer operand is out of DWORD range"},
        {"4294967295", 4, 4, 0, ""},
        {"", 4, 4, 0, "Allocation number is not assigned"},
        {"I5", 9, 4, 0, "Allocation number 'I5' is not valid for the selected PLC"},
    };
    for (const auto& c : cases) {
        CNorvetSeriesOperand op(c.text);
        const bool expectValid = c.error[0] == '\0';
        EXPECT_EQ(op.IsValidWithRange(c.master, c.extension, c.processor), expectValid)
            << c.text << " master " << int(c.master) << " ext " << int(c.extension) << " proc " << int(c.processor);
        EXPECT_EQ(op.GetValidFlag(), expectValid ? 1 : 0) << c.text;
        EXPECT_EQ(op.GetErrorMessage(), c.error) << c.text;
    }
}

TEST(NorvetOperand, DefaultModelAndSpecialRelays)
{
    // Without arguments the check uses a default model, one that has Q20 but not D100.
    EXPECT_TRUE(CNorvetSeriesOperand("Q20").IsValid());
    EXPECT_FALSE(CNorvetSeriesOperand("D100").IsValid());

    // Read-only relays do not form one block: M290 and M301 are read-only, but M298 and M300
    // between them are not. These queries do not test for octal digits, since M298 is classified
    // all the same. D300 shows that the letter counts and not just the number.
    const struct { const char* text; bool special, readOnly; unsigned short mask; } relays[] = {
        {"M300", true, false, TypeMask::SpecialRelay},
        {"M301", true, true, TypeMask::ReadOnlySpecialRelay},
        {"M290", true, true, TypeMask::ReadOnlySpecialRelay},
        {"M298", true, false, TypeMask::SpecialRelay},
        {"M317", true, true, TypeMask::ReadOnlySpecialRelay},
        {"M287", false, false, TypeMask::InternalRelay},
        {"D300", false, false, TypeMask::DataRegister},
    };
    for (const auto& r : relays) {
        CNorvetSeriesOperand op(r.text);
        EXPECT_EQ(op.IsSpecialInternalRelay(), r.special) << r.text;
        EXPECT_EQ(op.IsHighSpecialInternalRelay(), r.readOnly) << r.text;
        EXPECT_EQ(op.GetTypeMask(), r.mask) << r.text;
    }
}

TEST(NorvetOperand, LettersAndStructure)
{
    CNorvetSeriesOperand op("D1");
    EXPECT_EQ(op.GetTypeLetter(OperandType::Input), 'I');
    EXPECT_EQ(op.GetTypeLetter(OperandType::ShiftRegister), 'R');
    // A type without a letter in this series gives '?', not an empty character.
    EXPECT_EQ(op.GetTypeLetter(OperandType::LinkWord), '?');
    EXPECT_TRUE(op.HasValidStructure());
    EXPECT_TRUE(op.HasKnownTypeLetter());
    // The letter L is unknown to this operand class, although the rung validator accepts L0100 for
    // instruction 1261.
    EXPECT_FALSE(CNorvetSeriesOperand("L0100").HasKnownTypeLetter());
    // An empty text changes nothing.
    op.SetText("");
    EXPECT_EQ(op.GetText(), "D1");
}

} // namespace
