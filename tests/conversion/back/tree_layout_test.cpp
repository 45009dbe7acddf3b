// Parse trees laid out on the rung grid, and the finishing of output columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "back_test_support.h"
#include "conversion/element_from_mnemonic.h"
#include "conversion/f147_to_kvx.h"
#include "conversion/output_finishing.h"
#include "conversion/tree_layout.h"
#include "elements/element_registry.h"
#include "elements/line_elements.h"
#include "families/norvet/norvet_models.h"
#include "ladder/error_list.h"
#include "ladder/rung_element_list.h"

using back_test::ListFromText;

namespace {

// Checks how parse trees become rung grids by writing each grid as one line of text: names with
// column and row, then the extent. Layout takes a program from instruction text through the parse
// tree to that line, which the tests compare with strings written out here or fold into a single
// hash over several hundred generated programs. The remaining tests build element lists by hand,
// to check how outputs move up to the right rail and what the F147 conversion answers without a
// PLC.
std::string ElementText(const CRungElement* e)
{
    const TWinPoint in = e->GetInPos(0);
    std::string name;
    switch (e->GetCoilType()) {
    case 1016: name = "H"; break;
    case 1035: name = "V"; break;
    case 1036: name = "L"; break;
    case 1037: name = "R"; break;
    // Other elements are named by their first operand alone, so the text does not show which
    // instruction they carry.
    default: name = e->GetOperand(0); break;
    }
    std::string text = name + "(" + std::to_string(in.x) + "," + std::to_string(in.y) + ")";
    if (e->nInputs() > 1)
        for (int k = 1; k < e->nInputs(); ++k)
            if (e->GetInPos(static_cast<uint8_t>(k)).y != in.y)
                text += "+" + std::to_string(e->GetInPos(static_cast<uint8_t>(k)).y);
    return text;
}

// Element texts in grid order, then the extent.
std::string LaidOutGridText(const CRungElementList& list)
{
    std::vector<std::string> items;
    for (int i = 0; i < list.GetItemsInContainer(); ++i)
        items.push_back(ElementText(list[i]));
    std::string text;
    for (const std::string& item : items)
        text += item + " ";
    // The right rail stands in the column after the last element and is not counted: with R at
    // (3,0) the width is 3.
    const TWinSize extent = list.GetExtent();
    return text + std::to_string(extent.width) + "x" + std::to_string(extent.height);
}

std::string Layout(const char* program)
{
    std::unique_ptr<CPlc> plc(NewNorvet());
    CErrorList errors;
    auto stack = MnemonicToParseTree(plc.get(), *ListFromText(program), &errors, -1, nullptr);
    if (!stack)
        return "no stack";
    auto grid = MnemonicToLadder(0, *stack);
    // The layout takes its tree off the stack; the suffix makes a program that leaves further
    // trees behind differ from one that is used up.
    return LaidOutGridText(*grid) + (stack->empty() ? "" : " (more)");
}

TEST(TreeLayout, CanonicalShapes)
{
    struct TCase {
        const char* program;
        const char* grid;
    };
    // A shorter branch is filled with horizontal lines up to its junction. In the third case X2
    // ends at column 1 while X0 and X1 reach column 2, hence H(1,1). A V shares its position with
    // the element to its right and is listed before it.
    const TCase cases[] = {
        {"LOD X0;AND X1;OUT Y0", "L(0,0) X0(0,0) X1(1,0) Y0(2,0) R(3,0) 3x1"},
        {"LOD X0;OR X1;OUT Y0", "L(0,0) X0(0,0) V(1,0) Y0(1,0) R(2,0) X1(0,1) 2x2"},
        {"LOD X0;AND X1;OR X2;OUT Y0", "L(0,0) X0(0,0) X1(1,0) V(2,0) Y0(2,0) R(3,0) X2(0,1) H(1,1) 3x2"},
        {"LOD X0;LOD X1;OR X2;ANDLOD;OR X3;OUT Y0",
         "L(0,0) X0(0,0) V(1,0) X1(1,0) V(2,0) Y0(2,0) R(3,0) X2(1,1) V(2,1) X3(0,2) H(1,2) 3x3"},
        {"LOD X0;OUT Y0;OUT Y1", "L(0,0) X0(0,0) V(1,0) Y0(1,0) R(2,0) Y1(1,1) 2x2"},
        {"LOD X0;BPS;AND X1;OUT Y0;BPP;AND X2;OUT Y1",
         "L(0,0) X0(0,0) V(1,0) X1(1,0) Y0(2,0) R(3,0) X2(1,1) Y1(2,1) 3x2"},
        {"LOD X0;LOD X1;CNT C000;- 00005", "L(0,0) X0(0,0) C000(1,0)+1 R(2,0) X1(0,1) 2x2"},
        {"LOD X0;AND X2;AND X3;LOD X1;CNT C000;- 00005",
         "L(0,0) X0(0,0) X2(1,0) X3(2,0) C000(3,0)+1 R(4,0) X1(0,1) H(1,1) H(2,1) 4x2"},
        {"LOD X0;OR X3;LOD X1;CNT C000;- 00005",
         "L(0,0) X0(0,0) V(1,0) C000(1,0)+2 R(2,0) X3(0,1) X1(0,2) 2x3"},
        {"LOD X0;LOD X1;LOD X2;SFR R000;- 00004", "L(0,0) X0(0,0) R000(1,0)+1+2 R(2,0) X1(0,1) X2(0,2) 2x3"},
        {"LOD X0", "L(0,0) X0(0,0) R(1,0) 1x1"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Layout(c.program), c.grid) << c.program;
}

// Random nestings of series and parallel blocks (ending in outputs, output branches, a counter or a
// shift register), and long
// rungs of many blocks in series, in parallel and in a staircase. The check value is that of the
// grids the layout gave before it was made to scale with long rungs: the layout must place every
// element and line where it did. VARNOLT_SHOW_LAYOUTS prints the programs and their grids.
class TRandomRungs {
public:
    explicit TRandomRungs(uint32_t seed) : random_(seed) {}

    std::string Program()
    {
        // Operands restart at X0 for each program, while the random generator runs on, so
        // successive programs still differ.
        operand_ = 0;
        std::string text;
        Block(text, 0);
        switch (Next(6)) {
        case 0: text += "OUT Y0;"; break;
        case 1: text += "OUT Y0;OUT Y1;"; break;
        case 2: text += "BPS;AND " + Operand() + ";OUT Y0;BPP;AND " + Operand() + ";OUT Y1;"; break;
        case 3:
            text += "BPS;AND " + Operand() + ";OUT Y0;BRD;AND " + Operand() + ";OUT Y1;BPP;AND " + Operand() +
                    ";OUT Y2;";
            break;
        case 4:   // a counter's two inputs
            // This block stays unjoined, as the counter takes the two open blocks as its inputs.
            // Starting at depth 2 leaves it fewer levels to nest than the first block.
            Block(text, 2);
            text += "CNT C000;- 00005;";
            break;
        default:   // a shift register's three inputs
            Block(text, 2);
            Block(text, 3);
            text += "SFR R000;- 00004;";
            break;
        }
        return text;
    }

private:
    // Gives 0 to n - 1. The C++ standard fixes the raw sequence of mt19937 but not the results of
    // its distributions, so the plain remainder gives the same draws with every library, as the
    // fixed hash needs.
    uint32_t Next(uint32_t n) { return static_cast<uint32_t>(random_() % n); }
    std::string Operand() { return "X" + std::to_string(operand_++ % 64); }
    // Each call leaves exactly one more open block: a LOD opens it, AND and OR extend it, and a
    // nested block is joined at once. A series block may read LOD X0;LOD X1;OR X2;ANDLOD.
    void Block(std::string& text, int depth)
    {
        // Depth 4 ends the recursion without drawing a number. An added or dropped draw would
        // change every later program and with it the hash.
        if (depth >= 4 || Next(3) == 0) {
            text += "LOD " + Operand() + ";";
            return;
        }
        const bool series = Next(2) == 0;
        Block(text, depth + 1);
        // One to three further members, all joined in the same way; the other kind comes in only
        // through nested blocks.
        const int more = 1 + static_cast<int>(Next(3));
        for (int k = 0; k < more; ++k) {
            if (Next(2) == 0) {
                text += std::string(series ? "AND " : "OR ") + Operand() + ";";
            } else {
                Block(text, depth + 1);
                text += series ? "ANDLOD;" : "ORLOD;";
            }
        }
    }

    std::mt19937 random_;
    int operand_ = 0;
};

std::string LongRung(const char* each, const char* join, int blocks)
{
    std::string text;
    for (int k = 0; k < blocks; ++k) {
        text += "LOD X" + std::to_string(k % 64) + ";" + each + " X" + std::to_string((k + 7) % 64) + ";";
        // The first block has nothing to join with. Joining after every later one keeps at most
        // two blocks open, however long the rung.
        if (k > 0)
            text += std::string(join) + ";";
    }
    return text + "OUT Y0";
}

uint64_t Fnv(uint64_t hash, const std::string& text)
{
    // As unsigned char, bytes above 127 are not sign-extended into the upper bits of the hash; the
    // product wraps modulo 2^64.
    for (unsigned char c : text)
        hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

TEST(TreeLayout, EveryShapeLaidOutAsBefore)
{
    // The usual starting value of 64-bit FNV-1a, whose prime is the multiplier in Fnv.
    uint64_t hash = 14695981039346656037ull;
    const bool show = std::getenv("VARNOLT_SHOW_LAYOUTS") != nullptr;
    auto add = [&](const std::string& program) {
        const std::string grid = Layout(program.c_str());
        if (show)
            std::printf("%s\n  %s\n", program.c_str(), grid.c_str());
        // Only the grid is hashed, not the program, and the hash runs on from one to the next, so
        // the order of the add calls counts too.
        hash = Fnv(hash, grid + "\n");
    };
    TRandomRungs rungs(20261214);
    for (int i = 0; i < 400; ++i)
        add(rungs.Program());
    add(LongRung("OR", "ANDLOD", 150));
    add(LongRung("AND", "ORLOD", 150));
    std::string staircase = "LOD X0;";
    // Unlike in LongRung, all 60 blocks are opened before the first join; the 59 joins then work
    // back from the last block, ORLOD and ANDLOD in turn.
    for (int k = 1; k < 60; ++k)
        staircase += "LOD X" + std::to_string(k) + ";";
    for (int k = 1; k < 60; ++k)
        staircase += std::string(k % 2 == 0 ? "ANDLOD" : "ORLOD") + ";";
    add(staircase + "OUT Y0");
    EXPECT_EQ(hash, 17743732236895674915ull);
}

TEST(OutputFinishing, OutputsMoveNextToTheRail)
{
    RegisterElementFactory();
    auto make = [](int coilType, TWinPoint at, const char* operand) {
        std::unique_ptr<CRungElement> e = MakeRungElement(coilType, at);
        e->SetOperand(0, operand);
        // The output point lies one element width to the right, where the next element of the row
        // begins.
        e->SetOutPos(TWinPoint(at.x + e->Size().width, at.y));
        return e;
    };
    {
        CRungElementList list(0);
        list.Append(make(1001, {0, 0}, "X0"));
        list.Append(make(1003, {1, 0}, "Y0"));
        list.Append(std::make_unique<CHorizontalLine>(TWinPoint(2, 0)));
        list.Append(std::make_unique<CHorizontalLine>(TWinPoint(3, 0)));
        list.AddPowerRails(4, 1);
        EXPECT_TRUE(FinishLayoutFromMnemonics(list, nullptr));
        // Y0 goes from column 1 to column 3, and the two lines behind it each move one column
        // left, so the row stays closed and the extent is unchanged.
        EXPECT_EQ(LaidOutGridText(list), "L(0,0) X0(0,0) H(1,0) H(2,0) Y0(3,0) R(4,0) 4x1");
    }
    {
        // The run starts at a free point: nothing in front of it, nothing moves.
        CRungElementList list(0);
        list.Append(std::make_unique<CHorizontalLine>(TWinPoint(2, 0)));
        list.Append(std::make_unique<CHorizontalLine>(TWinPoint(3, 0)));
        list.AddPowerRails(4, 1);
        FinishLayoutFromMnemonics(list, nullptr);
        EXPECT_EQ(LaidOutGridText(list), "L(0,0) H(2,0) H(3,0) R(4,0) 4x1");
    }
    {
        // An F147 element in front of the run keeps its place.
        CRungElementList list(0);
        list.Append(make(1030, {0, 0}, "100"));
        list.Append(std::make_unique<CHorizontalLine>(TWinPoint(1, 0)));
        list.AddPowerRails(2, 1);
        FinishLayoutFromMnemonics(list, nullptr);
        EXPECT_EQ(LaidOutGridText(list), "L(0,0) 100(0,0) H(1,0) R(2,0) 2x1");
    }
}

TEST(Fun147ToKvx, WaitsForTheKvxInstructionTable)
{
    // Without a PLC whose family has the Kvx table no function number has an instruction, the
    // bit reads used as contacts included; a rung with F147 runs keeps them and answers false.
    for (int number : {0, 1, 100, 610, 1448, 9999})
        EXPECT_EQ(KvxCoilTypeFromFunctionNumber(nullptr, number), -1) << number;
    RegisterElementFactory();
    CRungElementList rung(0);
    std::unique_ptr<CRungElement> lead = MakeRungElement(1030, TWinPoint(0, 0));
    lead->SetOperand(0, "610");
    rung.Append(std::move(lead));
    rung.Append(MakeRungElement(1031, TWinPoint(1, 0)));
    EXPECT_FALSE(ConvertFun147ToAdvancedInstruction(rung, nullptr));
    EXPECT_EQ(rung.GetItemsInContainer(), 2);
    CRungElementList plain(0);
    plain.Append(MakeRungElement(1001, TWinPoint(0, 0)));
    // With no F147 run in the rung there is nothing to convert, and that counts as success even
    // without a PLC.
    EXPECT_TRUE(ConvertFun147ToAdvancedInstruction(plain, nullptr));
}

}  // namespace
