/*
 * Checks how CPlc judges operands before a family has its say, and how it resolves symbols and
 * writes operands as text. A stub family accepts a fixed set of allocation numbers and logs each
 * question, so a test can tell a refusal by the common code from one by the family. An operand
 * first has to pass the type mask and, if it is a constant, its range; after that an address goes
 * to the family. The remaining tests cover presets, ranges of registers and word access.
 */
#include "ladder/symbol_table.h"
#include "plc/plc.h"
#include "support/test_plc_family.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// A family whose allocation-number check accepts a fixed set and records what it was asked.
class TCheckingPlc : public TTestPlc {
public:
    // D7999 and D8000 are both valid here, so a refused range across them must come from the
    // common code. I0011 is left out on purpose for the word access test, and #D0100 needs its own
    // entry because the # is part of the text looked up.
    std::set<std::string> valid{"D0100", "#D0100", "D7998", "D7999", "D8000", "M0001", "I0010", "Q0014"};
    std::vector<std::string> asked;

    bool IsAllocationNumberValid(const std::string& operand) override
    {
        asked.push_back(operand);
        return valid.count(operand) != 0;
    }
    bool IsAllocationNumberValid(COperand* operand, std::string& error) override
    {
        // The question is logged before it is answered, so refused operands show up in the log
        // too.
        asked.push_back(operand->GetText());
        if (valid.count(operand->GetText()))
            return true;
        error = "family refuses " + operand->GetText();
        return false;
    }
};

struct CheckCase {
    const char* text;
    unsigned short mask;
    bool undefinedIsError;
    bool ok;
    const char* error;      // nullptr: untouched
    bool familyAsked;
};

TEST(PlcOperandChecks, IsValidOperandByMaskAndKind)
{
    // In the masks 0x0100 admits data registers, 0x0400 constants and 0x8000 the indirect form
    // with #. M0001 is valid for the family but fails the mask, so the family is not asked. An
    // unassigned operand passes or fails by undefinedIsError alone, and an accepted constant
    // leaves an empty error rather than the old one.
    const CheckCase cases[] = {
        {"D0100", 0x0100, true, true, nullptr, true},
        {"#D0100", 0x0100, true, false, "%s has an invalid allocation number", false},
        {"#D0100", 0x8100, true, true, nullptr, true},
        {"D0101", 0x0100, true, false, "family refuses D0101", true},
        {"M0001", 0x0100, true, false, "%s has an invalid allocation number", false},
        {"", CPlc::AllOperands, true, false, "%s has an invalid allocation number", false},
        {"*", CPlc::AllOperands, true, false, "Allocation number is not assigned", false},
        {"*", CPlc::AllOperands, false, true, nullptr, false},
        {"70000", CPlc::AllOperands, true, false, "Constant out of range: Enter a constant between 0 and 65535", false},
        {"65535", 0x0400, true, true, "", false},
        // An operand of no known kind passes the kind step only where indirect operands are not accepted.
        {"Z12", 0x0100, true, false, "family refuses Z12", true},
        {"Z12", 0x8100, true, false, "%s has an invalid allocation number", false},
    };
    for (const auto& c : cases) {
        // A new PLC for each row keeps the log to that row's questions; a shared one would make
        // familyAsked look true after the first hit.
        TCheckingPlc plc;
        COperand op(c.text);
        std::string error = "untouched";
        EXPECT_EQ(plc.IsValidOperand(&op, c.mask, error, nullptr, c.undefinedIsError), c.ok) << c.text;
        // Without an element the instruction name is empty.
        std::string expected = c.error ? c.error : "untouched";
        if (expected == "%s has an invalid allocation number")
            expected = " has an invalid allocation number";
        EXPECT_EQ(error, expected) << c.text;
        EXPECT_EQ(!plc.asked.empty(), c.familyAsked) << c.text;
    }
}

TEST(PlcOperandChecks, RangeFormsAndPresets)
{
    TCheckingPlc plc;
    std::string error;
    COperand zero("0");
    EXPECT_FALSE(plc.IsValidOperand(&zero, 0x0400, error, nullptr, true, 1, 100));
    EXPECT_EQ(error, "Constant out of range: Enter a constant between 1 and 100");
    COperand fifty("50");
    EXPECT_TRUE(plc.IsValidOperand(&fifty, 0x0400, error, nullptr, true, 1, 100));

    COperand indirect("#D0100");
    // The indirect check accepts #D0100 with the plain register mask, which IsValidOperand refuses
    // without 0x8000.
    EXPECT_TRUE(plc.IsValidIndirectOperand(&indirect, 0x0100, error, nullptr, true, 0, 0));

    COperand d10("D0010");
    // Mask 0x0401 lacks the register bit 0x0100, so D0010 is refused by kind, and the message
    // names the operand instead of an instruction.
    EXPECT_FALSE(plc.IsValidPresetValue(&d10, 0x0401, error, nullptr, true, 0, 9999));
    EXPECT_EQ(error, "D0010 is not valid for preset value");
    COperand big("10000");
    EXPECT_FALSE(plc.IsValidPresetValue(&big, 0x0501, error, nullptr, true, 0, 9999));
    EXPECT_EQ(error, "Preset value is out of range: Enter a value between 0 and 9999");
    COperand unset("*");
    EXPECT_FALSE(plc.IsValidPresetValue(&unset, 0x0501, error, nullptr, true, 0, 9999));
    EXPECT_EQ(error, "Preset value is not assigned");
    // With undefinedIsError false the same unassigned preset is accepted.
    EXPECT_TRUE(plc.IsValidPresetValue(&unset, 0x0501, error, nullptr, false, 0, 9999));
    COperand empty("");
    EXPECT_FALSE(plc.IsValidPresetValue(&empty, 0x0500, error, nullptr, true, 0, 9999));
    EXPECT_EQ(error, " is not valid for preset value");
}

TEST(PlcOperandChecks, RangesMayStartAtD8000ButNotRunIntoIt)
{
    TCheckingPlc plc;
    COperand from7998("D7998");
    // Three registers from D7998 would end on D8000, while two end on D7999.
    EXPECT_FALSE(plc.IsValidRange(&from7998, 3));
    EXPECT_EQ(from7998.GetText(), "D7998");   // the caller's operand is not stepped
    EXPECT_TRUE(plc.IsValidRange(&from7998, 2));
    COperand from8000("D8000");
    plc.asked.clear();
    EXPECT_TRUE(plc.IsValidRange(&from8000, 1));
    // The count includes the first operand, so a range of one asks the family once. Clearing the
    // log beforehand removes the questions of the earlier ranges.
    EXPECT_EQ(plc.asked, std::vector<std::string>{"D8000"});
}

TEST(PlcOperandChecks, LookupAndAllocationNumbers)
{
    TCheckingPlc plc;
    CSymbolTable symbols;
    symbols.Add("Level", "tank level", "D0100");
    // Without a symbol table, or for a name it does not hold, the text comes back unchanged.
    EXPECT_EQ(plc.LookupOperand(nullptr, "Level"), "Level");
    EXPECT_EQ(plc.LookupOperand(&symbols, "Level"), "D0100");
    EXPECT_EQ(plc.LookupOperand(&symbols, "M0001"), "M0001");
    EXPECT_EQ(plc.LookupOperand(&symbols, "*x"), "*x");
    EXPECT_EQ(plc.LookupOperand(&symbols, ""), "");
    // A lone * is an operator here and passes through, whereas *x counts as unassigned and gives
    // an empty allocation number.
    for (const char* op : {"+", "-", "*", "/"})
        EXPECT_EQ(plc.GetAllocationNumber(op, &symbols), op);
    EXPECT_EQ(plc.GetAllocationNumber("", &symbols), "");
    EXPECT_EQ(plc.GetAllocationNumber("*x", &symbols), "");
    EXPECT_EQ(plc.GetAllocationNumber("Level", &symbols), "D0100");
    // The caller owns the returned operand, so the pointer is wrapped to free it.
    std::unique_ptr<COperand> looked(plc.LookupAllocationNumber(&symbols, "Level"));
    ASSERT_NE(looked, nullptr);
    EXPECT_EQ(looked->GetText(), "D0100");

    TTestPlc base;
    EXPECT_TRUE(base.IsAllocationNumberValid(std::string("anything")));
}

TEST(PlcOperandChecks, SymbolicOperandTexts)
{
    TTestPlc plc;
    // Relay types take a linear number: 100 is twelve eights plus four, written M0124. Types 10,
    // 11 and 12 differ in padding: four digits, five or none. For type 13 the high byte picks BIN
    // or BCD and the low byte gives the digit, so 0x0103 is BIN3. Type 14 counts from one in its
    // text.
    const struct { unsigned char type; int number; const char* text; } cases[] = {
        {0, 5, "???"}, {1, 5, ""}, {2, 13, "I0015"}, {3, 8, "Q0010"}, {4, 100, "M0124"}, {5, 1, ""},
        {6, 5, "T005"}, {7, 31, "C031"}, {8, 1000, "D1000"}, {9, 63, "R063"}, {10, 12, "0012"},
        {11, 7, "00007"}, {12, 65535, "65535"}, {13, 0x0103, "BIN3"}, {13, 0x0007, "BCD7"}, {14, 0, "MODE1"},
        {15, 3, "03"}, {16, 0x0100, "H   L"}, {16, 0x0001, "L   H"}, {17, 1, "12"}, {17, 0, "08"},
        {18, 1, "HIGH"}, {18, 0, "LOW"}, {19, 42, "42"}, {20, 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plc.SymbolicOperandToString(c.type, c.number), c.text) << int(c.type) << " " << c.number;
}

TEST(PlcOperandChecks, WordAccessOutsideTheNorvetSeries)
{
    TCheckingPlc plc;
    EXPECT_TRUE(plc.IsWordAccess(COperand("T001")));
    EXPECT_TRUE(plc.IsWordAccess(COperand("L0100.01")));
    // A relay allows word access if the family accepts the relay eight places on; the relay itself
    // need not be in the set.
    EXPECT_TRUE(plc.IsWordAccess(COperand("I0000")));    // I0010 exists for this family
    EXPECT_FALSE(plc.IsWordAccess(COperand("I0001")));   // I0011 does not
    EXPECT_FALSE(plc.IsWordAccess(COperand("F147")));
}

} // namespace
