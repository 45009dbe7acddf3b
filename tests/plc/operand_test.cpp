/*
 * Checks how COperand turns the text of a PLC operand into a kind, a number and a normal form, and
 * builds such text from a type and a number. The tests mostly walk tables, with a fresh operand
 * for each row because formatting and stepping rewrite the stored text. Two ways of counting
 * recur: a linear number counts straight through, while relays are written in octal style, where
 * the last digit runs from 0 to 7 and the digits before it count the eights in decimal. The later
 * tests cover stepping, the form of an allocation number and the ranges a constant has to fit.
 */
#include "plc/operand.h"

#include "foundation/settings.h"

#include <gtest/gtest.h>

namespace {

// The type code is finer than the mask: a query, a malformed constant and an unknown letter have
// types of their own but share TypeMask::Other, so a check by mask alone can't tell them apart.
struct TypeCase {
    const char* text;
    unsigned char type;
    unsigned short mask;
};

TEST(OperandType, ClassifiesEveryKindOfText)
{
    // A leading # is skipped and the case of the letter is ignored. For L the dot decides: L0100
    // is a word, L0100.05 a bit. A text that starts with a digit or sign is a constant until a
    // foreign character spoils it, as in 12a, and a sign alone still counts as one here.
    const TypeCase cases[] = {
        {"?", OperandType::Query, TypeMask::Other},
        {"", OperandType::NotAssigned, TypeMask::NotAssigned},
        {"*", OperandType::NotAssigned, TypeMask::NotAssigned},
        {"*tag", OperandType::NotAssigned, TypeMask::NotAssigned},
        {"I0007", OperandType::Input, TypeMask::Input},
        {"x5", OperandType::Input, TypeMask::Input},
        {"Q12", OperandType::Output, TypeMask::Output},
        {"y3", OperandType::Output, TypeMask::Output},
        {"m12", OperandType::InternalRelay, TypeMask::InternalRelay},
        {"T005", OperandType::Timer, TypeMask::Timer},
        {"c7", OperandType::Counter, TypeMask::Counter},
        {"D1000", OperandType::DataRegister, TypeMask::DataRegister},
        {"#D0010", OperandType::DataRegister, TypeMask::DataRegister},
        {"R10", OperandType::ShiftRegister, TypeMask::ShiftRegister},
        {"1234", OperandType::Constant, TypeMask::Constant},
        {"+5", OperandType::Constant, TypeMask::Constant},
        {"-", OperandType::Constant, TypeMask::Constant},
        {"+", OperandType::Constant, TypeMask::Constant},
        {"12a", OperandType::MalformedConstant, TypeMask::Other},
        {"L12", OperandType::LinkWord, TypeMask::LinkWord},
        {"L0100", OperandType::LinkWord, TypeMask::LinkWord},
        {"L0100.05", OperandType::LinkBit, TypeMask::LinkBit},
        {"H0010", OperandType::H, TypeMask::H},
        {"F147", OperandType::F, TypeMask::F},
        {"Z1", OperandType::OtherLetter, TypeMask::Other},
        {"tagname", OperandType::Timer, TypeMask::Timer},   // the letter decides, nothing else
    };
    for (const auto& c : cases) {
        COperand op(c.text);
        EXPECT_EQ(op.GetOperandType(), c.type) << c.text;
        EXPECT_EQ(op.GetTypeMask(), c.mask) << c.text;
    }
}

// Link operands change sides with their form: L0100.01 is a bit and L0100 is not, yet the word
// form still passes IsRelayOrLinkOperand.
TEST(OperandType, BitAndWordKinds)
{
    EXPECT_TRUE(COperand("R1").IsBitOperand());
    EXPECT_TRUE(COperand("L0100.01").IsBitOperand());
    EXPECT_FALSE(COperand("L0100").IsBitOperand());
    EXPECT_TRUE(COperand("H10").IsWordOperand());
    EXPECT_FALSE(COperand("R1").IsWordOperand());
    EXPECT_TRUE(COperand("L0100").IsRelayOrLinkOperand());
    EXPECT_FALSE(COperand("D1").IsRelayOrLinkOperand());
}

TEST(OperandFormat, NormalFormsAndTheLetterUpperCasedInPlace)
{
    // The returned text is padded, the stored one is not: m12 returns M0012 but leaves M12 behind.
    // Relays, registers, link words and constants get four digits, while T, C and R get three.
    // Text without a proper number, such as 12a or mX1, gets no padding.
    const struct { const char* text; const char* formatted; const char* storedAfter; } cases[] = {
        {"m12", "M0012", "M12"},
        {"#d10", "#D0010", "#D10"},
        {"#", "#", "#"},
        {"t5", "T005", "T5"},
        {"c12", "C012", "C12"},
        {"r3", "R003", "R3"},
        {"L0100.05", "L0100.05", "L0100.05"},
        {"l12", "L0012", "L12"},
        {"L100.5", "L0100.05", "L100.5"},
        {"12", "0012", "12"},
        {"12a", "12a", "12a"},
        {"4294967296", "4294967296", "4294967296"},
        {"M", "M", "M"},
        {"mX1", "MX1", "MX1"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        COperand op(c.text);
        // GetFormattedText has to run before GetText, since the upper-casing checked on the next
        // line is its side effect.
        EXPECT_EQ(op.GetFormattedText(), c.formatted) << c.text;
        EXPECT_EQ(op.GetText(), c.storedAfter) << c.text;
    }
    // The comparison goes by normal form, so neither case nor missing zeros make two operands
    // differ.
    EXPECT_TRUE(COperand("m12").IsSameAs(COperand("M0012")));
    EXPECT_FALSE(COperand("M12").IsSameAs(COperand("M13")));
}

TEST(OperandNumber, NumbersAndLinearNumbers)
{
    // Reading skips the # and the letter and stops at the first character that is no digit, so T5x
    // gives 5 and a letter alone gives 0.
    EXPECT_EQ(COperand("D1000").GetNumber(), 1000);
    EXPECT_EQ(COperand("#D0010").GetNumber(), 10);
    EXPECT_EQ(COperand("-25").GetNumber(), -25);
    EXPECT_EQ(COperand("M").GetNumber(), 0);
    EXPECT_EQ(COperand("T5x").GetNumber(), 5);
    // Link bit: word 101, bit 3 -> (1 word past the first) * 16 + 3 = 19 linear = 23 octal style.
    EXPECT_EQ(COperand("L0101.03").GetLinearNumber(), 23);
    // Linear link numbers start at L0100.00, so word 100 is the zero point. Data registers have no
    // such offset and keep their decimal number.
    EXPECT_EQ(COperand("L0100.00").GetLinearNumber(), 0);
    EXPECT_EQ(COperand("D0012").GetLinearNumber(), 12);
}

TEST(OperandNumber, OctalStyleConversions)
{
    // 17 is one eight plus seven, hence 15. Above 63 this differs from true octal: 64 is written
    // 80, not 100. A negative number has no written form and becomes 0.
    EXPECT_EQ(OctalStyleToLinear(17), 15);
    EXPECT_EQ(OctalStyleToLinear(10), 8);
    EXPECT_EQ(LinearToOctalStyle(8), 10);
    EXPECT_EQ(LinearToOctalStyle(15), 17);
    EXPECT_EQ(LinearToOctalStyle(-1), 0);
    for (int n = 0; n < 200; ++n)
        EXPECT_EQ(OctalStyleToLinear(LinearToOctalStyle(n)), n);
}

TEST(OperandConstruct, InputAndOutputLettersFollowTheLanguage)
{
    const int language = GetUiLanguage();
    // The expected letters depend on the language setting of the machine that runs the test, so
    // both pairs are allowed for. The number passed in is linear: 13 is one eight plus five,
    // written 0015.
    const bool western = language == 1 || language == 2;
    EXPECT_EQ(COperand(OperandType::Input, 13).GetText(), western ? "I0015" : "X0015");
    EXPECT_EQ(COperand(OperandType::Output, 8).GetText(), western ? "Q0010" : "Y0010");
    // For OtherLetter the type alone names no letter, so it comes from the operand's own text, and
    // an empty text gives a space.
    EXPECT_EQ(COperand("Z5").PrefixLetterOfType(OperandType::OtherLetter), 'Z');
    EXPECT_EQ(COperand("").PrefixLetterOfType(OperandType::OtherLetter), ' ');
    EXPECT_EQ(COperand("L0100.01").GetPrefixLetter(), 'L');
}

TEST(OperandConstruct, FromTypeAndLinearNumber)
{
    // The relay number is converted to octal style, whereas timers, data registers and shift
    // registers keep the decimal number and differ only in padding.
    EXPECT_EQ(COperand(OperandType::InternalRelay, 13).GetText(), "M0015");
    EXPECT_EQ(COperand(OperandType::Timer, 5).GetText(), "T005");
    EXPECT_EQ(COperand(OperandType::DataRegister, 100).GetText(), "D0100");
    EXPECT_EQ(COperand(OperandType::ShiftRegister, 63).GetText(), "R063");
    // An operand made through the ForDecoding tag starts with its valid flag at 0, the default one
    // with 1.
    EXPECT_EQ(COperand().GetValidFlag(), 1);
    EXPECT_EQ(COperand(COperand::ForDecoding{}).GetValidFlag(), 0);
}

TEST(OperandStep, StepsInOctalStyleAndNormalForm)
{
    // Relays step over 8 and 9, so I0007 is followed by I0010, and link bits carry into the word
    // after bit 15. Going down stops at zero for addresses, but a constant runs on below it: 12
    // less 15 is -3, written without padding. A text with no number to step becomes empty. D7998
    // steps freely to D8000, so a caller that must not cross that point has to check it itself.
    const struct { const char* text; int n; bool down; const char* result; } cases[] = {
        {"I0007", 1, false, "I0010"},
        {"I0010", 1, true, "I0007"},
        {"M0000", 1, true, "M0000"},
        {"L0100.15", 1, false, "L0101.00"},
        {"L0000.00", 1, true, "L0000.00"},
        {"L0101.00", 1, true, "L0100.15"},
        {"T005", 1, false, "T006"},
        {"D0000", 3, true, "D0000"},
        {"D7998", 2, false, "D8000"},
        {"#D0010", 1, false, "#D0011"},
        {"12", 5, false, "17"},
        {"12", 15, true, "-3"},
        {"M", 1, false, ""},
        {"", 1, false, ""},
    };
    for (const auto& c : cases) {
        COperand op(c.text);
        if (c.down)
            op.Decrement(c.n);
        else
            op.Increment(c.n);
        EXPECT_EQ(op.GetText(), c.result) << c.text << (c.down ? " down " : " up ") << c.n;
    }
    COperand t("T009");
    // The argument is a direction, not a distance: 0 steps up and 1 steps down. The operand itself
    // moves, which is why the second call starts from T010 and comes back to T009.
    EXPECT_EQ(t.StepText(0), "T010");
    EXPECT_EQ(t.StepText(1), "T009");
    COperand m("m0017");
    EXPECT_EQ(m.StepText(0), "M0020");
    EXPECT_EQ(m.GetText(), "M0020");
}

TEST(OperandForm, AllocationNumberFormAndBitNumbers)
{
    // This checks the shape only. Digits must follow the letter, and a link bit needs a bit number
    // from 0 to 15, so L0100.16 and L01. fail. A bare number passes.
    const struct { const char* text; bool form; } cases[] = {
        {"5", true}, {"D12", true}, {"L0100.07", true}, {"#D12", true},
        {"L01.", false}, {"LX.3", false}, {"L0100.16", false}, {"", false}, {"X", false}, {"DX1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(COperand(c.text).HasAllocationNumberForm(), c.form) << c.text;

    // A relay number may not end in 8 or 9, with or without the leading #. A lone # passes, but an
    // empty text does not.
    EXPECT_TRUE(COperand("I0017").IsValidBitNumber());
    EXPECT_FALSE(COperand("I0018").IsValidBitNumber());
    EXPECT_FALSE(COperand("#M0019").IsValidBitNumber());
    EXPECT_TRUE(COperand("#").IsValidBitNumber());
    EXPECT_FALSE(COperand("").IsValidBitNumber());
}

TEST(OperandConstant, ConstantPredicates)
{
    // IsConstant sets no limit on size, so 4294967296 passes it and fails the four range checks.
    // Any sign rules out the unsigned kinds, even in +5. A lone minus is refused here although
    // GetOperandType calls it a constant.
    const struct { const char* text; bool constant, ulong, slong, ushort, sshort; } cases[] = {
        {"0", true, true, true, true, true},
        {"65535", true, true, true, true, false},
        {"65536", true, true, true, false, false},
        {"-32768", true, false, true, false, true},
        {"-32769", true, false, true, false, false},
        {"+5", true, false, true, false, true},
        {"-", false, false, false, false, false},
        {"2147483647", true, true, true, false, false},
        {"2147483648", true, true, false, false, false},
        {"-2147483648", true, false, true, false, false},
        {"-2147483649", true, false, false, false, false},
        {"4294967295", true, true, false, false, false},
        {"4294967296", true, false, false, false, false},
        {"12a", false, false, false, false, false},
        {"", false, false, false, false, false},
    };
    for (const auto& c : cases) {
        COperand op(c.text);
        EXPECT_EQ(op.IsConstant(), c.constant) << c.text;
        EXPECT_EQ(op.IsUnsignedLongConstant(), c.ulong) << c.text;
        EXPECT_EQ(op.IsLongConstant(), c.slong) << c.text;
        EXPECT_EQ(op.IsUnsignedShortConstant(), c.ushort) << c.text;
        EXPECT_EQ(op.IsShortConstant(), c.sshort) << c.text;
    }
    // This check takes plain text: leading zeros are fine, and 12.7 passes despite its fraction.
    EXPECT_TRUE(COperand::IsUnsignedLongText("0012"));
    EXPECT_TRUE(COperand::IsUnsignedLongText("000"));
    EXPECT_TRUE(COperand::IsUnsignedLongText("12.7"));
    EXPECT_FALSE(COperand::IsUnsignedLongText("4294967296"));
    EXPECT_FALSE(COperand::IsUnsignedLongText("+5"));
    EXPECT_FALSE(COperand::IsUnsignedLongText(""));
}

TEST(OperandConstant, DataTypeRangesAndMessages)
{
    // Types 0 and 1 both mean unsigned 16 bits, 2 signed 16, 3 unsigned 32 and 4 signed 32. An
    // unknown type such as 9 is refused with an empty message, so a caller can't rely on there
    // being a text to show.
    const struct { const char* text; unsigned dataType; bool ok; const char* message; } cases[] = {
        {"65535", 1, true, ""},
        {"70000", 1, false, "Constant out of range: Enter a constant between 0 and 65535"},
        {"70000", 0, false, "Constant out of range: Enter a constant between 0 and 65535"},
        {"-32768", 2, true, ""},
        {"32768", 2, false, "Constant out of range: Enter a constant between -32768 and 32767"},
        {"-1", 3, false, "Constant out of range: Enter a constant between 0 and 4294967295"},
        {"4294967295", 3, true, ""},
        {"-2147483648", 4, true, ""},
        {"2147483648", 4, false, "Constant out of range: Enter a constant between -2147483648 and 2147483647"},
        {"5", 9, false, ""},
    };
    for (const auto& c : cases) {
        // The stale text proves that a constant clears the error even when it is accepted.
        std::string error = "stale";
        EXPECT_EQ(COperand(c.text).IsConstantForDataType(c.dataType, error), c.ok) << c.text;
        EXPECT_EQ(error, c.message) << c.text;
    }
    // A text that is no constant is refused before the error is touched, so the old message stays.
    std::string untouched = "stale";
    EXPECT_FALSE(COperand("D1").IsConstantForDataType(1, untouched));
    EXPECT_EQ(untouched, "stale");
}

TEST(OperandConstant, RangeCheckSignedWhenMaximumBelowMinimum)
{
    // As an unsigned value -10 is 4294967286, which is above the maximum of 10. That order of the
    // limits is what switches the check to signed comparison.
    const auto minus10 = static_cast<uint32_t>(-10);
    const struct { const char* text; uint32_t min, max; bool ok; const char* message; } cases[] = {
        {"-10", minus10, 10, true, nullptr},
        {"10", minus10, 10, true, nullptr},
        {"11", minus10, 10, false, "Constant out of range: Enter a constant between -10 and 10"},
        {"-11", minus10, 10, false, "Constant out of range: Enter a constant between -10 and 10"},
        {"0", 1, 100, false, "Constant out of range: Enter a constant between 1 and 100"},
        {"100", 1, 100, true, nullptr},
        {"-1", 0, 100, false, "Constant out of range: Enter a constant between 0 and 100"},
    };
    for (const auto& c : cases) {
        std::string error = "stale";
        EXPECT_EQ(COperand(c.text).IsConstantInRange(error, 224, c.min, c.max), c.ok) << c.text;
        // Unlike the check by data type, success leaves the error text alone, so a null message in
        // the table stands for the stale one.
        EXPECT_EQ(error, c.message ? c.message : "stale") << c.text;
    }
}

} // namespace
