// Mnemonic lines of the basic elements, as the conversion asks for them.
#include <gtest/gtest.h>

#include <memory>

#include "elements/basic/element_factory.h"
#include "support/mnemonic_probe.h"
#include "elements/mnemonic.h"
#include "elements/rung_element.h"

namespace {

// One line of the list. An instruction's second operand takes a line of its own with an empty
// mnemonic, as in {"TIM", "***"} followed by {"", "****"}.
struct TMnemonicLine {
    std::string mnemonic;
    std::string operand;
    friend bool operator==(const TMnemonicLine&, const TMnemonicLine&) = default;
};

// The test framework finds this by argument lookup and uses it to show readable lines when a
// comparison fails.
void PrintTo(const TMnemonicLine& line, std::ostream* os)
{
    *os << "{\"" << line.mnemonic << "\", \"" << line.operand << "\"}";
}

struct TMnemonicCase {
    const char* what;
    int coilType;
    std::vector<std::string> operands;  // set over the initial ones; empty keeps them
    std::string asked;                  // the text the conversion passes
    bool result;
    std::vector<TMnemonicLine> lines;
};

// Contacts take their mnemonic from the text asked for, so an empty text gives false and no lines.
// Outputs and boxes ignore it: OUTN stays OUTN when asked with "AND". Comparisons always start a
// block of their own, so after AND or OR they append ANDLOD or ORLOD to join it to what came
// before, and at LOD they append nothing.
const TMnemonicCase kMnemonicCases[] = {
    {"contact as LOD", 1001, {"X0001"}, "LOD", true, {{"LOD", "X0001"}}},
    {"closed contact as ANDN", 1002, {"M0100"}, "ANDN", true, {{"ANDN", "M0100"}}},
    {"contact without operand", 1001, {""}, "OR", true, {{"OR", ""}}},
    {"contact the conversion gave no instruction", 1001, {"X0001"}, "", false, {}},
    {"output", 1003, {"Y0000"}, "", true, {{"OUT", "Y0000"}}},
    {"output not", 1004, {"Y0001"}, "AND", true, {{"OUTN", "Y0001"}}},
    {"set without operand", 1007, {}, "", true, {{"SET", ""}}},
    {"reset", 1008, {"M0002"}, "", true, {{"RST", "M0002"}}},
    {"calendar read", 1073, {"D10"}, "", true, {{"CALR", ""}, {"", "D10"}}},
    {"analog read 1", 1081, {"D0200"}, "", true, {{"ANR1", ""}, {"", "D0200"}}},
    {"label", 1132, {"L01"}, "", true, {{"LABEL", "L01"}}},
    {"adjust", 1077, {}, "", true, {{"ADJ", ""}}},
    {"end", 1014, {}, "LOD", true, {{"END", ""}}},
    {"single output", 1011, {}, "AND", true, {{"SOT", ""}}},
    {"dummy from a replaced code", 1029, {}, "", true, {{"DUMMY", ""}}},
    {"label return", 1133, {}, "", true, {{"LRET", ""}}},
    {"function 147", 1030, {"610"}, "LOD", true, {{"F147", ""}, {"", "610"}}},
    {"function 247", 1031, {"5"}, "", true, {{"F247", ""}, {"", "5"}}},
    {"new timer", 1019, {}, "", true, {{"TIM", "***"}, {"", "****"}}},
    {"1-sec timer", 1022, {"T010", "100"}, "AND", true, {{"TML", "T010"}, {"", "100"}}},
    {"timer comparison after AND", 1094, {"T5", "50"}, "AND", true, {{"TC=", "T5"}, {"", "50"}, {"ANDLOD", ""}}},
    {"counter comparison after OR", 1027, {"C7", "9"}, "OR", true, {{"CC>=", "C7"}, {"", "9"}, {"ORLOD", ""}}},
    {"register comparison at LOD", 1092, {"D3", "1"}, "LOD", true, {{"DC=", "D3"}, {"", "1"}}},
    {"up counter", 1023, {"C000", "10"}, "", true, {{"CNT", "C000"}, {"", "10"}}},
    {"up/down counter", 1034, {"C001", "100"}, "LOD", true, {{"CUD", "C001"}, {"", "100"}}},
    {"reverse shift register", 1025, {"R0000", "R0010"}, "", true, {{"SFRN", "R0000"}, {"", "R0010"}}},
};

} // namespace

TEST(BasicMnemonics, EachElementAppendsItsLines)
{
    for (const TMnemonicCase& c : kMnemonicCases) {
        SCOPED_TRACE(c.what);
        // A position away from the origin, so that a line left at a default position would be
        // noticed.
        const TWinPoint position(2, 1);
        std::unique_ptr<CRungElement> element = MakeRungElement(c.coilType, position);
        ASSERT_NE(element, nullptr);
        for (std::size_t i = 0; i < c.operands.size(); ++i)
            element->SetOperand(static_cast<int>(i), c.operands[i]);

        CMnemonicList list;
        // The result is checked along with the lines, because an element that refuses must also
        // leave the list empty.
        EXPECT_EQ(element->AppendMnemonic(&list, c.asked), c.result);
        std::vector<TMnemonicLine> lines;
        for (std::size_t i = 0; i < list.size(); ++i) {
            lines.push_back({list[i]->GetMnemonic(), list[i]->GetOperand()});
            // Every line carries the position of its element, including operand lines and the
            // closing ANDLOD or ORLOD, and none of them sets the flag.
            EXPECT_EQ(list[i]->GetPosition(), position);
            EXPECT_EQ(TMnemonicProbe::Flag(*list[i]), ' ');
        }
        EXPECT_EQ(lines, c.lines);
    }
}
