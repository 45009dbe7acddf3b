// The communication macro's expansion into the lines of its generated rung: start condition,
// TXD with the framed request, RXD with the framed reply, and in level mode the restart logic.
#include <gtest/gtest.h>

#include "advanced_basic_support.h"
#include "support/mnemonic_probe.h"

namespace {

using namespace advanced_basic_test;

// Checks the mnemonic lines that the element of coil type 1261 expands into, together with the
// grid point of each. The CommMacro fixture makes the element and fills its seven operands; a test
// then changes an operand or the read/write and starting modes. PlacedLines runs AppendMnemonic
// and copies the result into TMacroLine values, while TExpected builds the wanted list through
// chained calls. Comparing the two lists whole makes order, text, flag and position all count; the
// last two tests look at single lines by index instead.
struct TMacroLine {
    TLine line;
    TWinPoint at;
    friend bool operator==(const TMacroLine&, const TMacroLine&) = default;
};

// googletest finds this overload by argument-dependent lookup when a list comparison fails.
void PrintTo(const TMacroLine& placed, std::ostream* os)
{
    PrintTo(placed.line, os);
    *os << " at " << placed.at.x << "," << placed.at.y;
}

// EXPECT_TRUE rather than ASSERT_TRUE, which needs a function returning void; after a failed
// expansion the lines gathered so far are still returned.
std::vector<TMacroLine> PlacedLines(const CRungElement& element, const std::string& text = "LOD")
{
    CMnemonicList list;
    EXPECT_TRUE(element.AppendMnemonic(&list, text));
    std::vector<TMacroLine> lines;
    for (std::size_t i = 0; i < list.size(); ++i)
        lines.push_back({{list[i]->GetMnemonic(), list[i]->GetOperand(), TMnemonicProbe::Flag(*list[i])}, list[i]->GetPosition()});
    return lines;
}

// Builds the expected lines, each at the grid point last set.
class TExpected {
public:
    // The point stays in force until the next At, so a TXD and its parameter lines share one
    // position.
    TExpected& At(int x, int y)
    {
        at_ = TWinPoint(x, y);
        return *this;
    }
    TExpected& Line(const std::string& mnemonic, const std::string& operand = std::string())
    {
        lines_.push_back({{mnemonic, operand, ' '}, at_});
        return *this;
    }
    // One line per character of a character constant.
    TExpected& Characters(const std::string& text)
    {
        // A carriage return becomes a quoted CR followed by (0d). The cast stops a negative char
        // from being sign extended, which would print more than two digits.
        for (char c : text) {
            char code[8];
            std::snprintf(code, sizeof code, "%02x", static_cast<unsigned char>(c));
            Line("", std::string("\"") + c + "\" (" + code + ")");
        }
        return *this;
    }
    const std::vector<TMacroLine>& Lines() const { return lines_; }

private:
    TWinPoint at_;
    std::vector<TMacroLine> lines_;
};

class CommMacro : public ::testing::Test {
protected:
    CommMacro()
    {
        macro = Make(1261, TWinPoint(1, 2));
        const char* operands[] = {"1", "X0001", "D100", "5", "D200", "M0016", "D0300"};
        for (int i = 0; i < 7; ++i)
            macro->SetOperand(i, operands[i]);
    }
    // Declared before macro, so it exists when the constructor body calls Make and is destroyed
    // only after the element.
    TRegisteredMakers makers;
    std::unique_ptr<CRungElement> macro;
};

} // namespace

// TXD's 15 bytes are ENQ 1, "FF0R" 4, register 5, count 2, BCC 2 and CR 1. RXD's 27 are ACK 1,
// skip 3, data 5 x 4 = 20, BCC 2 and CR 1. The count "0A" is 5 words x 2 bytes in hex, and D100 is
// padded to D0100.
TEST_F(CommMacro, WordReadByPulse)
{
    TExpected e;
    e.At(1, 2).Line("LOD", "X0001");
    e.At(2, 2).Line("SOTU");
    e.At(3, 2).Line("TXD", "1").Line("", "15").Line("", "M0016").Line("", "D0300");
    // The literal is split after \x05 because a hex escape takes in all hex digits that follow;
    // joined, it would swallow "FF0" as well.
    e.Characters("\x05" "FF0R" "D0200" "0A").Line("", "BCC XA2 01").Characters("\r");
    e.At(3, 3).Line("RXD", "1").Line("", "27").Line("", "M0017").Line("", "D0302");
    e.Characters("\x06").Line("", "SKIP 03").Line("", "D0100 A4 05").Line("", "BCC XA2 01").Characters("\r");
    EXPECT_EQ(PlacedLines(*macro), e.Lines());
}

// Writing moves the 20 data bytes from the reply to the request: 15 + 20 = 35 sent, 27 - 20 = 7
// received.
TEST_F(CommMacro, WordWriteByPulse)
{
    macro->SetMacroReadWrite(1);
    TExpected e;
    e.At(1, 2).Line("LOD", "X0001");
    e.At(2, 2).Line("SOTU");
    e.At(3, 2).Line("TXD", "1").Line("", "35").Line("", "M0016").Line("", "D0300");
    e.Characters("\x05" "FF0W" "D0200" "0A").Line("", "D0100 A4 05").Line("", "BCC XA2 01").Characters("\r");
    e.At(3, 3).Line("RXD", "1").Line("", "7").Line("", "M0017").Line("", "D0302");
    e.Characters("\x06").Line("", "SKIP 03").Line("", "BCC XA2 01").Characters("\r");
    EXPECT_EQ(PlacedLines(*macro), e.Lines());
}

// Level mode adds M0020 in parallel with the start contact. When M0017 is on and X0001 still
// holds, the closing lines reset M0017 and set M0020, which starts the next request.
TEST_F(CommMacro, WordReadByLevel)
{
    macro->SetMacroStartingType(1);
    TExpected e;
    e.At(1, 2).Line("LOD", "X0001");
    e.At(2, 2).Line("SOTU");
    e.At(1, 3).Line("OR", "M0020");
    e.At(3, 2).Line("TXD", "1").Line("", "15").Line("", "M0016").Line("", "D0300");
    e.Characters("\x05" "FF0R" "D0200" "0A").Line("", "BCC XA2 01").Characters("\r");
    e.At(3, 3).Line("RXD", "1").Line("", "27").Line("", "M0017").Line("", "D0302");
    e.Characters("\x06").Line("", "SKIP 03").Line("", "D0100 A4 05").Line("", "BCC XA2 01").Characters("\r");
    // Shares the point (1, 3) with the OR above but is emitted after the RXD block, so the
    // expected order matters here.
    e.At(1, 3).Line("RST", "M0020");
    e.At(1, 5).Line("LOD", "M0017");
    e.At(2, 5).Line("AND", "X0001");
    e.At(3, 5).Line("RST", "M0017");
    e.At(3, 6).Line("SET", "M0020");
    EXPECT_EQ(PlacedLines(*macro), e.Lines());
}

TEST_F(CommMacro, WordWriteByLevel)
{
    macro->SetMacroReadWrite(1);
    macro->SetMacroStartingType(1);
    TExpected e;
    e.At(1, 2).Line("LOD", "X0001");
    e.At(2, 2).Line("SOTU");
    e.At(1, 3).Line("OR", "M0020");
    e.At(3, 2).Line("TXD", "1").Line("", "35").Line("", "M0016").Line("", "D0300");
    e.Characters("\x05" "FF0W" "D0200" "0A").Line("", "D0100 A4 05").Line("", "BCC XA2 01").Characters("\r");
    e.At(3, 3).Line("RXD", "1").Line("", "7").Line("", "M0017").Line("", "D0302");
    e.Characters("\x06").Line("", "SKIP 03").Line("", "BCC XA2 01").Characters("\r");
    e.At(1, 3).Line("RST", "M0020");
    e.At(1, 5).Line("LOD", "M0017");
    e.At(2, 5).Line("AND", "X0001");
    e.At(3, 5).Line("RST", "M0017");
    e.At(3, 6).Line("SET", "M0020");
    EXPECT_EQ(PlacedLines(*macro), e.Lines());
}

// Each word adds 4 bytes to the base of 15 and 2 to the hex count: 12 words give 15 + 48 = 63 and
// 24 = "18"; one word gives 19 and "02".
TEST_F(CommMacro, WordCountFromTheRepOperand)
{
    // The placeholder counts no words, an empty count one word.
    const struct {
        const char* rep;
        const char* transmitBytes;
        char countHigh;
        char countLow;
    } cases[] = {{"*****", "15", '0', '0'}, {"", "19", '0', '2'}, {"12", "63", '1', '8'}};
    macro->SetMacroReadWrite(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rep);
        macro->SetOperand(3, c.rep);
        auto lines = PlacedLines(*macro);
        ASSERT_GT(lines.size(), 17u);
        EXPECT_EQ(lines[3].line.operand, c.transmitBytes);
        // After the four TXD lines: ENQ, F, F, 0, W, the register's five characters, the count.
        EXPECT_EQ(lines[16].line.operand.substr(0, 3), std::string("\"") + c.countHigh + "\"");
        EXPECT_EQ(lines[17].line.operand.substr(0, 3), std::string("\"") + c.countLow + "\"");
    }
}

TEST_F(CommMacro, NewElementExpandsWithNoWords)
{
    auto fresh = Make(1261, TWinPoint(0, 0));
    auto lines = PlacedLines(*fresh);
    ASSERT_GT(lines.size(), 17u);
    EXPECT_EQ(lines[0].line, (TLine{"LOD", "*****", ' '}));
    EXPECT_EQ(lines[2].line, (TLine{"TXD", "1", ' '}));
    EXPECT_EQ(lines[3].line, (TLine{"", "15", ' '}));
    // The byte count "00" after ENQ, F, F, 0, R and the register's five placeholder stars.
    EXPECT_EQ(lines[16].line.operand, "\"0\" (30)");
    EXPECT_EQ(lines[17].line.operand, "\"0\" (30)");
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    for (const TMacroLine& placed : lines)
        EXPECT_NE(placed.line.mnemonic.rfind("CW", 0), 0u) << "no line carries the macro's own name";
}
