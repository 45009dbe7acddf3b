// The OK rules of the scrolling operand dialogs by mnemonic, and the FRA2U formula check.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "dialogs/edit/operand_rules.h"

namespace {

struct TOperands {
    std::map<int, std::string> texts;
    std::string unassigned = "NEW";   // the one text the tag table has no number for
    std::string outOfRange;           // the one text the Lumivex range check refuses

    TOperandRuleInput Input(bool lumivex = false) const
    {
        TOperandRuleInput in;
        in.operand = [this](int i) {
            auto it = texts.find(i);
            return it == texts.end() ? std::string() : it->second;
        };
        in.assigned = [this](const std::string& t) { return t != unassigned; };
        if (lumivex)
            in.lumivexWordCheck = [this](const std::string& t, std::string& error) {
                if (t != outOfRange)
                    return true;
                error = "out of range: " + t;
                return false;
            };
        return in;
    }
};

struct TRuleCase {
    const char* mnemonic;
    std::map<int, std::string> operands;
    int message;   // 0: passes
    std::string focus;
    std::string fill = "";
};

TEST(OperandRules, EachMnemonicRefusesAtItsFirstBrokenRule)
{
    const std::string T1 = "TxtOperand1Tag", A1 = "TxtOperand1AllocationNumber";
    const TRuleCase cases[] = {
        // NSET: operand 1, operand 201, then a run 2..200 without gaps.
        {"NSET", {{1, "D1"}, {201, "D9"}, {2, "D2"}, {3, "D3"}}, 0, ""},
        {"NSET", {{201, "D9"}}, 619, T1},
        {"NSET", {{1, "NEW"}, {201, "D9"}}, 215, A1},
        {"NSET", {{1, "D1"}}, 619, "TxtOperand5Tag"},
        {"NSET", {{1, "D1"}, {201, "NEW"}}, 215, "TxtOperand5AllocationNumber"},
        {"NSET", {{1, "D1"}, {201, "D9"}, {2, "D2"}, {4, "D4"}}, 218, T1},
        {"NSET", {{1, "D1"}, {201, "D9"}, {2, "NEW"}}, 215, T1},
        // WNSET focuses the tag field for both refusals of operand 2.
        {"WNSET", {{2, "NEW"}}, 215, "TxtOperand2Tag"},
        {"WNSET", {{2, "D2"}, {3, "D3"}, {5, "D5"}}, 218, T1},
        // Pairs: both or neither, no gap.
        {"PDCMD", {{2, "D2"}, {3, "D3"}, {4, "D4"}, {5, "D5"}, {6, "D6"}}, 218, T1},
        {"PDCMD", {{2, "D2"}, {3, "D3"}, {4, "D4"}, {5, "D5"}, {8, "D8"}, {9, "D9"}}, 218, T1},
        {"PDCMD", {{2, "D2"}, {3, "D3"}, {4, "D4"}, {5, "D5"}}, 0, ""},
        {"STXEX", {{2, "D2"}}, 619, "TxtOperand3Tag"},
        {"UECIJ", {{2, "D2"}, {3, "D3"}, {14, "D4"}, {15, "D5"}}, 218, T1},
        {"UECIJ", {{2, "D2"}, {3, "D3"}, {16, "D6"}}, 0, ""},   // past the pairs: not read
        {"BRGTO", {{1, "D1"}, {3, "NEW"}}, 215, "TxtOperand3AllocationNumber"},
        {"BRGSB", {{1, "D1"}, {3, "D3"}, {4, "D4"}, {6, "D6"}}, 218, T1},
        // SRXEX needs 1, 2, 4 and 5, not 3.
        {"SRXEX", {{1, "D1"}, {2, "D2"}, {4, "D4"}, {5, "D5"}}, 0, ""},
        {"SRXEX", {{1, "D1"}, {2, "D2"}, {5, "D5"}}, 619, "TxtOperand4Tag"},
        {"SRXEX", {{1, "D1"}, {2, "D2"}, {4, "D4"}, {5, "NEW"}}, 215, "TxtOperand5AllocationNumber"},
        // FRA2U: operand 4 is an operator or an assignment.
        {"FRA2U", {{1, "D1"}, {3, "D3"}, {4, "D4"}, {5, "D5"}}, 229, "TxtOperand4Tag", "D4"},
        // Only a symbol the code carries: no "==" or "=D".
        {"FRA2U", {{1, "D1"}, {3, "D3"}, {4, "=D"}, {5, "D5"}}, 229, "TxtOperand4Tag", "=D"},
        {"FRA2U", {{1, "D1"}, {3, "D3"}, {4, "=="}, {5, "D5"}}, 229, "TxtOperand4Tag", "=="},
        {"FRA2U", {{1, "D1"}, {3, "D3"}, {4, "="}, {5, "D5"}}, 0, ""},
        // The checks reach every operand the rows reach: the last blocks and tokens.
        {"PDCMD", {{2, "D2"}, {3, "D3"}, {511, "D4"}}, 218, T1},
        {"STXEX", {{2, "D2"}, {3, "D3"}, {510, "D4"}}, 218, T1},
        {"SRXEX", {{1, "D1"}, {2, "D2"}, {4, "D4"}, {5, "D5"}, {513, "D6"}}, 218, T1},
        {"SRXEX", {{1, "D1"}, {2, "D2"}, {4, "D4"}, {5, "D5"}, {510, "D6"}, {511, "D7"}}, 218, T1},
        {"FRA2U", {{1, "D1"}, {3, "D3"}, {4, "="}, {5, "D5"}, {259, "+"}}, 218, T1},
        {"FRA2U", {{1, "D1"}, {3, "D3"}, {4, "+"}}, 218, T1},
        // A mnemonic without rules passes whatever its operands.
        {"MOV", {{1, "NEW"}, {3, "x"}}, 0, ""},
    };
    for (const TRuleCase& c : cases) {
        SCOPED_TRACE(std::string(c.mnemonic) + " " + std::to_string(c.message));
        TOperands operands;
        operands.texts = c.operands;
        const TOperandRuleResult r = CheckOperandRules(c.mnemonic, operands.Input());
        EXPECT_EQ(r.passed, c.message == 0);
        EXPECT_EQ(r.messageId, c.message);
        EXPECT_EQ(r.focus, c.focus);
        EXPECT_EQ(r.fill, c.fill);
    }
}

TEST(OperandRules, AWeekTableOnALumivexKeepsItsNumbersInRange)
{
    TOperands operands;
    operands.texts = {{1, "D1"}, {2, "D2"}, {3, "BAD"}};
    operands.outOfRange = "BAD";
    EXPECT_TRUE(CheckOperandRules("WKTBL", operands.Input(false)).passed);
    const TOperandRuleResult r = CheckOperandRules("WKTBL", operands.Input(true));
    EXPECT_FALSE(r.passed);
    EXPECT_EQ(r.messageId, 0);
    EXPECT_EQ(r.text, "out of range: BAD");
    EXPECT_EQ(r.focus, "TxtOperand1AllocationNumber");
}

TEST(OperandRules, FormulasParseOperatorsOperandsAndParentheses)
{
    struct TFormula {
        std::vector<std::string> tokens;   // from operand 5
        int message;
        std::string fill;
    } cases[] = {
        {{"A", "+", "B"}, 0, ""},
        {{"A", "B"}, 633, "B"},
        {{"(", "A", "+", "B"}, 634, ""},
        {{"A", "+", "(", "B", ")"}, 0, ""},
        {{"A", "+"}, 633, ""},   // no token at fault: the message names none
        {{"A", "=", "B"}, 633, "="},
        {{}, 218, ""},
        {{"A", "*", "(", "B", "-", "C", ")", "/", "D"}, 0, ""},
        {{")", "A"}, 633, ")"},
        {{"A", "+", ")"}, 633, ")"},
        {{"(", "+"}, 633, "+"},
        {{"A", "(", "B"}, 633, "("},
        {{"(", "A", ")", "B"}, 633, "B"},
        {{"A", "+", "NEW"}, 215, ""},
        {{"A", "+", "B", "", "C"}, 633, "C"},   // an operand after the end follows an operand first
        {{"A", "+", "B", "", "+", "C"}, 218, ""},
        {{"(", "A", "+", "B", "", ")"}, 218, ""},   // nothing follows an empty row
    };
    for (const TFormula& c : cases) {
        std::string shown;
        for (const std::string& t : c.tokens)
            shown += "[" + t + "]";
        SCOPED_TRACE(shown);
        TOperands operands;
        for (std::size_t i = 0; i < c.tokens.size(); ++i)
            operands.texts[5 + int(i)] = c.tokens[i];
        const TOperandRuleResult r = CheckFormula(operands.Input());
        EXPECT_EQ(r.messageId, c.message);
        EXPECT_EQ(r.fill, c.fill);
        if (!r.passed) {
            EXPECT_EQ(r.focus, "TxtOperand1Tag");
        }
    }
    // A signed constant needs no allocation number, though the tag table has none for it.
    TOperands constants;
    constants.texts = {{5, "-5"}, {6, "*"}, {7, "("}, {8, "A"}, {9, "-"}, {10, "+12"}, {11, ")"}};
    constants.unassigned = "-5";
    EXPECT_TRUE(CheckFormula(constants.Input()).passed);
}

} // namespace
