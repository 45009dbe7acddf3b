// The Lumivex operand: form, letters, numbering and the ranges of the model being edited.
#include <gtest/gtest.h>

#include <string>

#include "families/tesrin/tesrin_operand.h"
#include "foundation/settings.h"
#include "tesrin_test_support.h"

namespace {

const char* const kNotAssigned = "Allocation number is not assigned";
const char* const kNotIntegers = "Integer operand is not all integers";
const char* const kOutOfDword = "Integer operand is out of DWORD range";
const char* const kStructure = "Symbolic structure is not correct";
const char* const kOctal = "Allocation number must be octal";

std::string OperandNotForThisPlc(const std::string& text)
{
    return "Allocation number '" + text + "' is not valid for the selected PLC";
}

TEST(TesrinOperand, ValidityPerModel)
{
    const struct {
        unsigned char model;   // 0: no active ladder window
        const char* text;
        bool valid;
        std::string message;
    } cases[] = {
        {19, "", false, kNotAssigned},
        {19, "12A", false, kNotIntegers},
        {19, "-12", true, ""},
        {19, "+12", true, ""},
        {19, "4294967295", true, ""},
        {19, "4294967296", false, kOutOfDword},
        {19, "+", false, kOutOfDword},
        {19, "M", false, kStructure},
        {19, "M1A", false, kStructure},
        {19, "#D10", false, kStructure},
        {19, "Z5", false, "Unknown allocation number type character 'Z'"},
        {19, "X0", false, "Unknown allocation number type character 'X'"},
        {19, "I8", false, kOctal},
        {19, "Q19", false, kOctal},
        {19, "M8158", false, kOctal},
        {19, "T8", true, ""},
        {19, "D9", true, ""},
        // Lumivex-10
        {16, "I5", true, ""},
        {16, "D8099", true, ""},
        {16, "I6", false, OperandNotForThisPlc("I6")},
        {16, "Q4", false, OperandNotForThisPlc("Q4")},
        {16, "M320", false, OperandNotForThisPlc("M320")},
        {16, "T32", false, OperandNotForThisPlc("T32")},
        {16, "D400", false, OperandNotForThisPlc("D400")},
        {16, "D8100", false, OperandNotForThisPlc("D8100")},
        {16, "R64", false, OperandNotForThisPlc("R64")},
        // Lumivex-24: no inputs 16-29
        {19, "I15", true, ""},
        {19, "I17", false, OperandNotForThisPlc("I17")},
        {19, "I20", false, OperandNotForThisPlc("I20")},
        {19, "I30", true, ""},
        {19, "I107", true, ""},
        {19, "I110", false, OperandNotForThisPlc("I110")},
        {19, "Q11", true, ""},
        {19, "Q12", false, OperandNotForThisPlc("Q12")},
        {0, "I17", false, OperandNotForThisPlc("I17")},
        {0, "D2000", false, OperandNotForThisPlc("D2000")},
        // The expansion data registers of the 20Ry and 40-point models
        {22, "D2000", true, ""},
        {22, "D7999", true, ""},
        {20, "D2000", true, ""},
        {20, "I17", true, ""},
        {18, "I14", false, OperandNotForThisPlc("I14")},
        {18, "I187", true, ""},
        {17, "D2000", false, OperandNotForThisPlc("D2000")},
        {17, "D7999", false, OperandNotForThisPlc("D7999")},
        {17, "I11", false, OperandNotForThisPlc("I11")},
        {21, "D2000", false, OperandNotForThisPlc("D2000")},   // any other byte is the Lumivex-24 it is named
        // Special relays on every model; M8160 is in no range
        {16, "M8157", true, ""},
        {20, "M8157", true, ""},
        {19, "M8160", false, OperandNotForThisPlc("M8160")},
        {19, "M1277", true, ""},
        {19, "M1300", false, OperandNotForThisPlc("M1300")},
        // Link operands are well formed but no model has them
        {19, "L1.5", false, OperandNotForThisPlc("L1.5")},
        {19, "L0001.15", false, OperandNotForThisPlc("L0001.15")},
        {20, "L1", false, OperandNotForThisPlc("L1")},
        {19, "L1.16", false, kStructure},
        {19, "L1.", false, kStructure},
        {19, "L1.X", false, kStructure},
        {19, "LA.1", false, kStructure},
    };
    for (const auto& c : cases) {
        auto plc = Lumivex(c.model ? c.model : 19);
        TActiveLadderPlc active(c.model ? plc.get() : nullptr);
        CTesrinOperand operand(c.text);
        EXPECT_EQ(operand.IsValid(), c.valid) << c.text << " on " << int(c.model);
        EXPECT_EQ(operand.GetValidFlag(), c.valid ? 1 : 0) << c.text;
        EXPECT_EQ(operand.GetErrorMessage(), c.message) << c.text << " on " << int(c.model);
    }
}

TEST(TesrinOperand, TextIsStoredUpperCased)
{
    EXPECT_EQ(CTesrinOperand("m10").GetText(), "M10");
    EXPECT_EQ(CTesrinOperand("l1.5").GetText(), "L1.5");
    // Only ASCII letters change; other bytes stay as typed.
    EXPECT_EQ(CTesrinOperand("d\xe9").GetText(), "D\xe9");
    CTesrinOperand operand("d5");
    operand.SetText("");
    EXPECT_EQ(operand.GetText(), "D5") << "an empty text leaves the stored one";
    // A failed check is recomputed by the next one.
    CTesrinOperand later("m8160");
    EXPECT_FALSE(later.IsValid());
    later.SetText("m8150");
    EXPECT_TRUE(later.IsValid());
    EXPECT_EQ(later.GetErrorMessage(), "");
}

TEST(TesrinOperand, SpecialRelaysAndDataRegisters)
{
    const struct {
        const char* text;
        bool special, high, specialData;
        unsigned short mask;
    } cases[] = {
        {"M7999", false, false, false, 0x0008}, {"M8000", true, false, false, 0x0010},
        {"M8077", true, false, false, 0x0010},  {"M8080", true, true, false, 0x0020},
        {"M8157", true, true, false, 0x0020},   {"M8160", false, true, false, 0x0008},
        {"D7999", false, false, false, 0x0100}, {"D8000", false, false, true, 0x0100},
        {"D8199", false, false, true, 0x0100},  {"D8200", false, false, false, 0x0100},
        {"I0", false, false, false, 0x0002},    {"L1.5", false, false, false, 0x0800},
    };
    for (const auto& c : cases) {
        CTesrinOperand operand(c.text);
        EXPECT_EQ(operand.IsSpecialInternalRelay(), c.special) << c.text;
        EXPECT_EQ(operand.IsHighSpecialInternalRelay(), c.high) << c.text;
        EXPECT_EQ(operand.IsSpecialDataRegister(), c.specialData) << c.text;
        EXPECT_EQ(operand.GetTypeMask(), c.mask) << c.text;
    }
}

TEST(TesrinOperand, InputAndOutputLettersFollowTheUserInterfaceLanguage)
{
    const struct {
        char letter;
        bool western, japanese;
    } cases[] = {
        {'I', true, false}, {'Q', true, false}, {'X', false, true}, {'Y', false, true},
        {'M', true, true},  {'D', true, true},  {'L', true, true},  {'R', true, true},
        {'T', true, true},  {'C', true, true},  {'H', false, false}, {'F', false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CTesrinOperand::IsKnownTypeCharacter(c.letter, LANGUAGE_ENGLISH), c.western) << c.letter;
        EXPECT_EQ(CTesrinOperand::IsKnownTypeCharacter(c.letter, LANGUAGE_ITALIAN), c.western) << c.letter;
        EXPECT_EQ(CTesrinOperand::IsKnownTypeCharacter(c.letter, LANGUAGE_JAPANESE), c.japanese) << c.letter;
    }
}

TEST(TesrinOperand, AreaCodesOfABlock)
{
    const struct {
        const char* text;
        int area;
    } cases[] = {
        {"M7999", 4}, {"M8000", 5}, {"D1999", 8}, {"D2000", 27}, {"D7999", 27},
        {"D8000", 26}, {"I10", 2},  {"Q10", 3},   {"T5", 6},     {"R3", 9},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CTesrinOperand(c.text).GetOperandAreaCode(), c.area) << c.text;
}

} // namespace
