// The Dravon operand: letters, constants, octal numbering and the 17 address ranges.
#include <gtest/gtest.h>

#include <string>

#include "families/sorbel/sorbel.h"
#include "families/sorbel/sorbel_operand.h"
#include "foundation/resource_strings.h"
#include "plc/text_format.h"

namespace {

// The message a check gives: string `id` with the operand's first character (234) or its text (236).
std::string Message(int id, const std::string& text)
{
    if (id == 0)
        return std::string();
    // Only the first character goes into this text, and a blank stands in when there is none.
    if (id == 234)
        return PlcFormat(LoadResString(234).c_str(), text.empty() ? ' ' : text[0]);
    if (id == 236)
        return PlcFormat(LoadResString(236).c_str(), text.c_str());
    return LoadResString(id);
}

// Message number 0 stands for a valid operand. IsValid runs first, and the flag and message are
// read after it. The expected message is built from the operand's own text, so "i600" is expected
// to be reported as I600.
void ExpectCheck(const std::string& text, int messageId)
{
    CSorbelOperand operand(text);
    const bool valid = operand.IsValid();
    EXPECT_EQ(valid, messageId == 0) << text;
    EXPECT_EQ(operand.GetValidFlag(), valid ? 1 : 0) << text;
    if (!valid) {
        EXPECT_EQ(operand.GetErrorMessage(), Message(messageId, operand.GetText())) << text;
    }
}

// Whether some row of the type (or of its special relays, for internal relays) holds the number.
bool Held(uint8_t type, uint32_t number)
{
    // Ordinary and special relays share the letter M, so a number typed with M may be held by rows
    // of either type. The expectations for neighbouring numbers have to allow for that.
    for (const SorbelAllocationRange& row : SorbelAllocationRanges) {
        const bool sameKind = row.type == type || (type == OperandType::SpecialInternalRelay &&
                                                   row.type == OperandType::InternalRelay) ||
                              (type == OperandType::InternalRelay && row.type == OperandType::SpecialInternalRelay);
        if (sameKind && number >= row.lowest && number <= row.highest)
            return true;
    }
    return false;
}

// The cases also fix the order of the checks. I8 and M2558 fail on a last digit that is not octal
// (235) before any range is looked at, while I597 is the last good input and I600, well formed,
// fails on range (236). Constants end at 4294967295, the largest 32-bit value, with either sign.
TEST(SorbelOperand, ConstantsStructureAndLetters)
{
    // The tests run with the English string table: I and Q are the input and output letters.
    const struct { const char* text; int message; } cases[] = {
        {"", 215},          {"-", 232},          {"12A", 231},          {"1-2", 231},
        {"4294967295", 0},  {"+4294967295", 0},  {"-4294967295", 0},    {"000", 0},
        {"4294967296", 232}, {"-4294967296", 232},
        {"M", 233},         {"C1.5", 233},       {"L0100.16", 233},     {"L0100.15", 0},
        {"L100.0", 0},      {"D10X", 233},       {"L100.", 233},        {"1X", 231},
        {"H10", 234},       {"F3", 234},         {"Z5", 234},           {"X10", 234},
        {"Y10", 234},       {"I10", 0},          {"Q10", 0},            {"m10", 0},
        {"I8", 235},        {"Q19", 235},        {"M2558", 235},        {"L0108", 235},
        {"L0108.3", 235},   {"I597", 0},         {"I600", 236},         {"i600", 236},
    };
    for (const auto& c : cases)
        ExpectCheck(c.text, c.message);
}

TEST(SorbelOperand, EveryEdgeOfTheRangeTable)
{
    ASSERT_EQ(kSorbelAllocationRangeCount, 17);
    // Indexed by operand type; '?' marks places without a letter here. Special relays and link
    // words are handled apart below, before the index is used.
    const char* const letters = "??IQM?TCDR";
    for (const SorbelAllocationRange& row : SorbelAllocationRanges) {
        EXPECT_TRUE(CSorbelOperand::IsInRangeTable(row.type, row.lowest));
        EXPECT_TRUE(CSorbelOperand::IsInRangeTable(row.type, row.highest));
        // A step of 10 keeps the last digit, so octal numbering stays intact. The neighbour may
        // belong to another row, which is why Held gives the expected answer instead of a plain
        // false.
        EXPECT_EQ(CSorbelOperand::IsInRangeTable(row.type, row.highest + 10), Held(row.type, row.highest + 10));
        // The numbers are unsigned: 0 - 10 would wrap round to a huge value.
        if (row.lowest > 0) {
            EXPECT_EQ(CSorbelOperand::IsInRangeTable(row.type, row.lowest - 10), Held(row.type, row.lowest - 10));
        }

        const char letter = row.type == OperandType::SpecialInternalRelay ? 'M'
                            : row.type == OperandType::LinkWord          ? 'L'
                                                                         : letters[row.type];
        const std::string lowest = letter + std::to_string(row.lowest);
        const std::string highest = letter + std::to_string(row.highest);
        ExpectCheck(lowest, 0);
        ExpectCheck(highest, 0);
        // One group of eight (or ten plain numbers) beyond: no row takes it.
        const uint32_t after = row.highest + 3, before = row.lowest - 30;
        ExpectCheck(letter + std::to_string(after), Held(row.type, after) ? 0 : 236);
        // The subtraction above wraps for small numbers, so its result is used only from 100 up,
        // where taking away 30 is harmless.
        if (row.lowest >= 100)
            ExpectCheck(letter + std::to_string(before), Held(row.type, before) ? 0 : 236);
        // A link word also takes a bit number, and 15 is the highest of its sixteen bits.
        if (row.type == OperandType::LinkWord)
            ExpectCheck(highest + ".15", 0);
    }
    // These fixed numbers do not depend on the table, so they would still catch a wrong row, which
    // the loop above would accept as its own expectation. M2560 is the next octal number after
    // M2557.
    ExpectCheck("M2560", 236);
    ExpectCheck("M8240", 236);
    ExpectCheck("T256", 236);
    ExpectCheck("D9000", 236);
    ExpectCheck("L0130", 236);
    ExpectCheck("L0800", 236);
    ExpectCheck("L1317", 0);
}

// Pairs of neighbours pin down the borders: M7777 and M8000, M8119 and M8120, D7999 and D8000.
// Upper special relays get a mask of their own, 0x0020, while special registers keep the 0x0100 of
// ordinary ones. T8000 is out of range but still has its type, and L100.3 differs from L100
// because a bit is not a word.
TEST(SorbelOperand, SpecialRelaysAndRegisters)
{
    const struct { const char* text; bool special, upper, specialD; unsigned short mask; } cases[] = {
        {"M7777", false, false, false, 0x0008}, {"M8000", true, false, false, 0x0010},
        {"M8119", true, false, false, 0x0010},  {"M8120", true, true, false, 0x0020},
        {"M8237", true, true, false, 0x0020},   {"D7999", false, false, false, 0x0100},
        {"D8000", false, false, true, 0x0100},  {"D8999", false, false, true, 0x0100},
        {"T8000", false, false, false, 0x0040}, {"L100.3", false, false, false, 0x0800},
        {"L100", false, false, false, 0x1000},
    };
    for (const auto& c : cases) {
        CSorbelOperand operand(c.text);
        EXPECT_EQ(operand.IsSpecialInternalRelay(), c.special) << c.text;
        EXPECT_EQ(operand.IsHighSpecialInternalRelay(), c.upper) << c.text;
        EXPECT_EQ(operand.IsSpecialDataRegister(), c.specialD) << c.text;
        EXPECT_EQ(operand.GetTypeMask(), c.mask) << c.text;
    }
}

TEST(SorbelOperand, InputAndOutputLettersFollowTheLanguage)
{
    const struct { char letter; LANGUAGETYPE language; bool known; } cases[] = {
        {'I', LANGUAGE_ENGLISH, true},  {'Q', LANGUAGE_ITALIAN, true},  {'X', LANGUAGE_ENGLISH, false},
        {'Y', LANGUAGE_ITALIAN, false}, {'I', LANGUAGE_JAPANESE, false}, {'X', LANGUAGE_JAPANESE, true},
        {'Y', LANGUAGE_JAPANESE, true}, {'M', LANGUAGE_JAPANESE, true}, {'L', LANGUAGE_ENGLISH, true},
        {'H', LANGUAGE_ENGLISH, false}, {'F', LANGUAGE_JAPANESE, false}, {'i', LANGUAGE_ENGLISH, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSorbelOperand::IsKnownTypeCharacter(c.letter, c.language), c.known)
            << c.letter << " in language " << int(c.language);
}

TEST(SorbelOperand, UpperCasesAsciiOnlyAndKeepsAnEmptyText)
{
    // The byte 0xE9 lies outside ASCII and must pass through unchanged, whatever the locale would
    // make of it.
    CSorbelOperand operand("m10\xE9");
    EXPECT_EQ(operand.GetText(), "M10\xE9");
    // Setting an empty text is ignored and the previous one stays, so it cannot be used to clear
    // an operand.
    operand.SetText("");
    EXPECT_EQ(operand.GetText(), "M10\xE9");
    operand.SetText("d5");
    EXPECT_EQ(operand.GetText(), "D5");
}

TEST(SorbelOperand, PlcAnswersThroughTheFamilyOperand)
{
    CSorbel plc;
    EXPECT_TRUE(plc.IsAllocationNumberValid(std::string("m2557")));
    EXPECT_FALSE(plc.IsAllocationNumberValid(std::string("M2560")));
    // A plain operand is judged by the family's rules when it goes through the controller, and the
    // reason comes back in the string.
    COperand plain("I600");
    std::string error;
    EXPECT_FALSE(plc.IsAllocationNumberValid(&plain, error));
    EXPECT_EQ(error, "Allocation number 'I600' is not valid for the selected PLC");

    // Empty text gives null, not an empty operand; otherwise the caller owns the object returned.
    EXPECT_EQ(plc.LookupAllocationNumber(nullptr, ""), nullptr);
    std::unique_ptr<COperand> made(plc.LookupAllocationNumber(nullptr, "d12"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetText(), "D12");

    // The counter's number fixes its kind: C0 dual pulse, C1 up-down, C2 to C31 up. Lower case and
    // leading zeros make no difference, so c0031 is C31.
    EXPECT_TRUE(plc.IsDualPulseCounterOperand("C0"));
    EXPECT_TRUE(plc.IsUpDownCounterOperand("C1"));
    for (const char* up : {"C2", "C31", "c0031"})
        EXPECT_TRUE(plc.IsUpCounterOperand(up)) << up;
    // C32 lies just past the last counter of these kinds, and a bare "C" must not be read as C0.
    for (const char* none : {"C32", "T2", "", "C"}) {
        EXPECT_FALSE(plc.IsUpCounterOperand(none)) << none;
        EXPECT_FALSE(plc.IsDualPulseCounterOperand(none)) << none;
        EXPECT_FALSE(plc.IsUpDownCounterOperand(none)) << none;
    }
}

} // namespace
