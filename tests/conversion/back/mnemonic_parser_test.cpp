// Classification of mnemonic texts, the factory by name and the instruction-list parser.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "back_test_support.h"
#include "conversion/element_from_mnemonic.h"
#include "conversion/mnemonic_classify.h"
#include "elements/kvx/kvx_factory.h"
#include "families/kvx/kvx_models.h"
#include "families/norvet/norvet_models.h"
#include "ladder/error_list.h"
#include "ladder/symbol_table.h"

using back_test::ListFromText;
using back_test::StackText;

namespace {

// Follows an instruction list from its text to its parse trees: single mnemonics are classified,
// elements are built from names, and then whole lists go through MnemonicToParseTree. ListFromText
// splits the list texts at semicolons, and StackText turns the resulting stack into one string,
// bottom tree first, so that a wrong shape shows as a text difference. The tests of incomplete
// lists also pass a TParseStop and check the place, the reason and the part shown. A randomized
// test ties the two together by counting tree elements against the instructions before the stop.
std::unique_ptr<CPlc> Norvet() { return NewNorvet(); }

TEST(MnemonicClassify, StructureCodesSuffixesAndLists)
{
    // The suffix is not taken off first: AND has the structure code 1040, but AND(W) falls to
    // 1000, the answer that LOD and the empty text get too. So 1000 says that a text has no
    // structure code, not that it is wrong.
    EXPECT_EQ(ClassifyMnemonic("AND"), 1040);
    EXPECT_EQ(ClassifyMnemonic("ORN"), 1043);
    EXPECT_EQ(ClassifyMnemonic("BPP"), 1048);
    EXPECT_EQ(ClassifyMnemonic("AND(W)"), 1000);
    EXPECT_EQ(ClassifyMnemonic("LOD"), 1000);
    EXPECT_EQ(ClassifyMnemonic(""), 1000);

    // A missing suffix and an unknown letter both give 0, so MOV and MOV(X) cannot be told apart
    // by this call. A text with two bracket pairs still gets a single type, here 3.
    EXPECT_EQ(GetMnemonicDataType("MOV(W)"), 1);
    EXPECT_EQ(GetMnemonicDataType("MOV"), 0);
    EXPECT_EQ(GetMnemonicDataType("MOV(X)"), 0);
    EXPECT_EQ(GetMnemonicDataType("A(B)C(D)"), 3);
    EXPECT_EQ(GetMnemonicDataType("ADD(L)"), 4);
    // The comparison sign belongs to the mnemonic and has to survive the cut; just the bracketed
    // part goes.
    EXPECT_EQ(RemoveDataTypeSuffix("CMP>=(W)"), "CMP>=");

    // ORLOD joins two blocks and puts nothing into the rung itself, so it is no element, while OR
    // brings a contact of its own.
    EXPECT_FALSE(IsElementMnemonic(""));
    EXPECT_FALSE(IsElementMnemonic("ORLOD"));
    EXPECT_TRUE(IsElementMnemonic("OR"));
    // DC>= opens a condition as LOD does, although its name does not show it; AND needs a
    // condition before it.
    EXPECT_TRUE(IsLodEquivalentMnemonic("DC>="));
    EXPECT_FALSE(IsLodEquivalentMnemonic("AND"));
    // For F147 the operand decides: 610 and 1448 continue a rung and 611 does not. SOT and OUT are
    // judged with an empty operand.
    EXPECT_TRUE(IsRungContinuationMnemonic("F147", "610"));
    EXPECT_TRUE(IsRungContinuationMnemonic("F147", "1448"));
    EXPECT_FALSE(IsRungContinuationMnemonic("F147", "611"));
    EXPECT_TRUE(IsRungContinuationMnemonic("SOT", ""));
    EXPECT_FALSE(IsRungContinuationMnemonic("OUT", ""));
}

TEST(MnemonicClassify, FactoryByName)
{
    // Registered here so that the test also works when it is run alone, before any other test has
    // set up the factory.
    RegisterElementFactory();
    auto plc = Norvet();
    struct TCase {
        const char* name;
        int coilType;
    };
    // How a contact is joined is not part of its coil type: LOD, AND and OR share 1001, and their
    // negated forms share 1002. The joining lives in the tree, which is why the parser tests below
    // print an AND contact as LOD.
    const TCase cases[] = {{"LOD", 1001}, {"AND", 1001}, {"OR", 1001}, {"LODN", 1002}, {"ANDN", 1002},
                           {"ORN", 1002}, {"OUT", 1003}, {"TIM", 1019}, {"CNT", 1023}, {"F147", 1030},
                           {"END", 1014}, {"SOTU", 1012}, {"CC>=", 1027}, {"DC=", 1092}};
    for (const TCase& c : cases) {
        // The factory hands back a raw pointer that the caller owns, so it goes straight into a
        // unique_ptr.
        std::unique_ptr<CRungElement> e(newRungElementFromMnemonic(c.name, TWinPoint(-1, -1), plc.get()));
        // The checks below dereference the element, so a null one has to end the test here.
        ASSERT_TRUE(e) << c.name;
        EXPECT_EQ(e->GetCoilType(), c.coilType) << c.name;
        EXPECT_EQ(e->GetInPos(), TWinPoint(-1, -1));
    }
    // Names must match exactly: lower case, a trailing blank and the empty text find nothing. The
    // mnemonics that store, read or join branches are known to the parser but have no element, so
    // they give null like the unknown XYZ.
    for (const char* name : {"lod", "LOD ", "", "BPS", "BRD", "BPP", "ANDLOD", "ORLOD", "XYZ"})
        EXPECT_EQ(newRungElementFromMnemonic(name, TWinPoint(-1, -1), plc.get()), nullptr) << name;
}

TEST(MnemonicClassify, OutputEquivalenceAndLookAhead)
{
    auto plc = Norvet();
    EXPECT_TRUE(IsOutputEquivalentMnemonic(plc.get(), "OUT"));
    EXPECT_TRUE(IsOutputEquivalentMnemonic(plc.get(), "SET"));
    EXPECT_FALSE(IsOutputEquivalentMnemonic(plc.get(), "LOD"));
    // An unknown mnemonic is answered with false, just as a known one that is no output.
    EXPECT_FALSE(IsOutputEquivalentMnemonic(plc.get(), "NOSUCH"));
    struct TCase {
        const char* list;
        int index;
        bool expected;
    };
    // The instruction at the index counts as well as what follows it: OUT Y0 alone is true at 0.
    // LOD X0 is false when OUT Y0 comes next, but true when ANDLOD does. An index past the end
    // (LOD X0 with 1) and a list of operand lines alone give false instead of failing.
    const TCase cases[] = {
        {"LOD X0;ANDLOD;OUT Y0", 0, true}, {"LOD X0;OUT Y0", 0, false}, {"LOD X0;AND X1", 0, false},
        {"BRD", 0, false},                 {"BPP", 0, false},           {"OR X1", 0, true},
        {"BPS", 0, true},                  {"OUT Y0", 0, true},         {"TIM T000;- 10", 0, true},
        {"JEND", 0, false},                {"LOD X0", 1, false},        {"- 1;- 2", 0, false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(IsFollowingOutEquivalent(plc.get(), *ListFromText(c.list), c.index), c.expected) << c.list;
}

// One list and the StackText expected for it. S(a, b) sets b in series after a, P(a, b) sets them
// in parallel, and " | " parts the trees on the stack: LOD X0;AND X1 reads S(LOD X0, LOD X1).
struct TParseCase {
    const char* list;
    const char* trees;   // bottom first
};

TEST(MnemonicParser, BuildsTheTreesOfEveryRungShape)
{
    auto plc = Norvet();
    // A contact after an output branches off beside that output: OUT Y0;AND X1;OUT Y1 becomes
    // P(OUT Y0, S(LOD X1, OUT Y1)) behind LOD X0. After TIM, a LOD starts a new tree while an OUT
    // goes on in series. A counter's input conditions stay on the stack as trees of their own
    // below it, and an ORLOD with one block leaves that block as it is.
    const TParseCase cases[] = {
        {"LOD X0;OUT Y0", "S(LOD X0, OUT Y0)"},
        {"LOD X0;OUT Y0;LOD X1;OUT Y1", "S(LOD X0, OUT Y0) | S(LOD X1, OUT Y1)"},
        {"LOD X0;AND X1;OR X2;OUT Y0", "P(S(LOD X0, LOD X1), LOD X2) then"},
        {"LOD X0;LOD X1;OR X2;ANDLOD;OUT Y0", "S(S(LOD X0, P(LOD X1, LOD X2)), OUT Y0)"},
        {"LOD X0;OUT Y0;AND X1;OUT Y1", "S(LOD X0, P(OUT Y0, S(LOD X1, OUT Y1)))"},
        {"LOD X0;BPS;AND X1;OUT Y0;BPP;AND X2;OUT Y1",
         "S(LOD X0, P(S(LOD X1, OUT Y0), S(LOD X2, OUT Y1)))"},
        {"LOD X0;BPS;AND X1;OUT Y0;BRD;AND X2;OUT Y1;BPP;AND X3;OUT Y2",
         "S(LOD X0, P(S(LOD X1, OUT Y0), P(S(LOD X2, OUT Y1), S(LOD X3, OUT Y2))))"},
        {"LOD X0;OUT Y0;OUT Y1", "S(LOD X0, P(OUT Y0, OUT Y1))"},
        {"LOD X0;OUT Y0;END", "S(LOD X0, OUT Y0) | END "},
        {"LOD X0;TIM T000;- 00010;LOD T000;OUT Y0", "S(LOD X0, TIM T000) | S(LOD T000, OUT Y0)"},
        {"LOD X0;TIM T000;- 00010;OUT Y0", "S(S(LOD X0, TIM T000), OUT Y0)"},
        {"LOD X0;LOD X1;CNT C000;- 00005", "LOD X0 | LOD X1 | CNT C000"},
        {"LOD X0;ORLOD", "LOD X0"},
    };
    for (const TParseCase& c : cases) {
        CErrorList errors;
        // The list is a temporary that is gone after this statement, while the trees are read
        // below, so the trees must not point into it.
        auto stack = MnemonicToParseTree(plc.get(), *ListFromText(c.list), &errors, -1, nullptr);
        std::string expected = c.trees;
        // An expected text ending in " then" is short for that tree in series with OUT Y0: "P(a,
        // b) then" becomes "S(P(a, b), OUT Y0)". The size is tested first because size() - 5 would
        // wrap around on a shorter text and substr would throw.
        if (expected.size() > 5 && expected.substr(expected.size() - 5) == " then")
            expected = "S(" + expected.substr(0, expected.size() - 5) + ", OUT Y0)";
        EXPECT_EQ(StackText(stack.get()), expected) << c.list;
        EXPECT_TRUE(errors.IsEmpty()) << c.list;
    }
}

TEST(MnemonicParser, ErrorCasesAndTheirTexts)
{
    auto plc = Norvet();
    struct TCase {
        const char* list;
        const char* trees;
        const char* message;
        int rung;
    };
    // A null message means that no error entry is made, which does not mean that the list was
    // taken whole: OUT Y0 alone gives no tree and no entry. An unknown mnemonic right after an
    // output takes that output with it, so BAR leaves just LOD X0, while with END in between the
    // rung before FOO stays complete.
    const TCase cases[] = {
        {"", "none", nullptr, 0},
        {"- X0;- X1", "none", nullptr, 0},
        {"OUT Y0", "none", nullptr, 0},
        {"ANDLOD", "none", nullptr, 0},
        {"LOD X0;OUT Y0;END;FOO X1", "S(LOD X0, OUT Y0) | END ", "Unknown Mnemonic 'FOO'. Cannot continue.", 0},
        {"LOD X0;OUT Y0;BAR X1", "LOD X0", "Unknown Mnemonic 'BAR'. Cannot continue.", 0},
        {"LOD X0;AND X1;BRD", "S(LOD X0, LOD X1)", nullptr, 0},   // a branch read with no marker below
        {"LOD X0;BPS;BPP;BPP;OUT Y0", "LOD X0", nullptr, 0},   // closes with nothing left to close
        {"BPS;BRD;OUT Y0", "none", "Incorrect mnemonics: a branch opened by BPS or BRD is never closed", 0},
        // The rungs before a branch never closed are shown.
        {"LOD X0;BPS;AND X1;OUT Y0", "LOD X0", "Incorrect mnemonics: a branch opened by BPS or BRD is never closed", 0},
        {"F247 X0", "none", nullptr, 0},
    };
    for (const TCase& c : cases) {
        CErrorList errors;
        auto stack = MnemonicToParseTree(plc.get(), *ListFromText(c.list), &errors, -1, nullptr);
        EXPECT_EQ(StackText(stack.get()), c.trees) << c.list;
        if (c.message) {
            // The entry is read next, so the count has to hold first; a second entry for the same
            // stop would fail here too.
            ASSERT_EQ(errors.Count(), 1u) << c.list;
            EXPECT_EQ(errors[0].GetText(), c.message);
            EXPECT_EQ(errors[0].GetRung(), static_cast<uint32_t>(c.rung));
        } else {
            EXPECT_TRUE(errors.IsEmpty()) << c.list;
        }
    }
}

// A list the trees cannot take whole says at which instruction it stopped and why, and gives
// the whole rungs before it (as if the list ended there), never a silently shorter program.
TEST(MnemonicParser, AStopSaysWhereAndWhyAndKeepsTheRungsBeforeIt)
{
    auto plc = Norvet();
    struct TCase {
        const char* list;
        const char* trees;
        int line;             // of the instruction stopped at; -1: none
        const char* reason;   // what it says of that instruction
        int shown;            // the first line the trees leave out
    };
    const TCase cases[] = {
        {"LOD X0;OUT Y0;OUT Y1", "S(LOD X0, P(OUT Y0, OUT Y1))", -1, "", -1},
        {"OUT Y0;LOD X0;OUT Y1", "none", 0, "no condition comes before it", 0},
        {"ANDLOD;LOD X0;OUT Y0", "none", 0, "fewer than two blocks come before it to be joined", 0},
        // An OR after an output used to be dropped without a word.
        {"LOD X0;OUT Y0;OR X1;OUT Y1", "S(LOD X0, OUT Y0)", 2, "it follows an output, with no condition to join", 2},
        // The last rung is shown as far as it goes.
        {"LOD X0;OUT Y0;LOD X1;BPP;OUT Y1", "S(LOD X0, OUT Y0) | LOD X1", 3,
         "no branch opened by BPS comes before it", 3},
        {"LOD X0;OUT Y0;END;FOO;LOD X1;OUT Y1", "S(LOD X0, OUT Y0) | END ", 3, "it is no instruction of this PLC", 3},
        {"LOD X0;OUT Y0;FOO;LOD X1;OUT Y1", "LOD X0", 1,
         "the instruction after it, FOO, is no instruction of this PLC", 1},
        {"LOD X0;OUT Y0;F147;- 306;LOD X1;OUT Y1", "S(LOD X0, OUT Y0)", 2,
         "function 306 calls no instruction of this PLC", 2},
        {"LOD X0;OUT Y0;HSC0 0", "S(LOD X0, OUT Y0)", 2, "its operand lines are missing", 2},
        // Each of its three lines must be an operand line: an instruction there would vanish.
        {"LOD X0;OUT Y0;LOD X1;HSC0 0;- 1;- 2;OUT Y1", "S(LOD X0, OUT Y0) | LOD X1", 3,
         "its operand lines are missing", 3},
        {"LOD X0;OUT Y0;LOD X1;BPS;AND X2;OUT Y2", "S(LOD X0, OUT Y0) | LOD X1", 3,
         "the branch it opens is never closed", 3},
        // A counter whose kind was read as one of more inputs would take the rung before it as
        // one; read as one of fewer, a condition is left over as a rung of its own.
        {"LOD X9;OUT Y9;LOD X0;TIM T000;- 10;LOD X1;LOD X2;CDP C000;- 5;END", "S(LOD X9, OUT Y9)", 7,
         "it takes 3 input conditions, and only 2 stand before it", 2},
        {"LOD X9;OUT Y9;LOD X0;LOD X1;LOD X2;CNT C000;- 5;END", "S(LOD X9, OUT Y9)", 2,
         "it is one condition more than CNT C000 after it takes (2)", 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.list);
        CErrorList errors;
        TParseStop stop;
        const std::unique_ptr<CMnemonicList> list = ListFromText(c.list);
        // The stop is an optional last argument; the calls above leave it out and learn of a
        // failure through the error list alone.
        auto stack = MnemonicToParseTree(plc.get(), *list, &errors, -1, nullptr, &stop);
        EXPECT_EQ(StackText(stack.get()), c.trees);
        EXPECT_EQ(stop.line, c.line);
        EXPECT_EQ(stop.reason, c.reason);
        // Without a stop nothing is left out, so shown is not compared and the -1 in the first
        // case is a mere filler.
        if (c.line >= 0) {
            EXPECT_EQ(stop.shown, c.shown);
        }
    }
    // Said for the user: the byte and the instruction stopped at, why, what is shown and what not.
    const std::unique_ptr<CMnemonicList> list = ListFromText("LOD X0;OUT Y0;OR X1;OUT Y1;END");
    TParseStop stop;
    // A null error list is accepted, and the stop is still filled in.
    auto stack = MnemonicToParseTree(plc.get(), *list, nullptr, -1, nullptr, &stop);
    EXPECT_EQ(DescribeParseStop(*list, stop),
              "The rebuild stopped at byte 4 of the program, OR X1: it follows an output, with no condition to "
              "join. The ladder shows the program before byte 4; 3 of its instructions, from there on, are not "
              "shown.");
    const std::unique_ptr<CMnemonicList> first = ListFromText("OUT Y0;END");
    // The same stop object is used again, so the parse has to overwrite the former place and
    // reason; the line was 2 and is 0 now. With nothing before the stop, the text counts the whole
    // program instead of a remainder.
    stack = MnemonicToParseTree(plc.get(), *first, nullptr, -1, nullptr, &stop);
    EXPECT_EQ(DescribeParseStop(*first, stop), "The rebuild stopped at byte 0 of the program, OUT Y0: no condition "
                                               "comes before it. No rung is shown; the program holds 2 "
                                               "instructions.");
}

// Whatever the list, the trees hold an element for every instruction before the place the parse
// says it stopped (every one, when it says nothing): nothing is left out without a word.
TEST(MnemonicParser, NoInstructionIsLeftOutWithoutAStop)
{
    // The odd rounds below parse lists for a Kvx model, whose instruction elements have to be
    // registered before the first of them.
    RegisterKvxInstructionElements();
    // One entry may hold several lines. HSC0 stands here both with and without its operand lines,
    // next to an unknown mnemonic and a lone operand line, so that random lists break in different
    // places.
    static const std::vector<const char*> kLines = {
        "LOD X0", "LODN X1", "AND X2", "ANDN X3", "OR X4", "ORN X5", "OUT Y0", "SET Y1", "ANDLOD", "ORLOD", "BPS",
        "BRD", "BPP", "TIM T000;- 10", "CNT C000;- 5", "CDP C001;- 6", "SFR R000;- 4", "END", "SOTU", "MCR",
        "CC= C002;- 3", "FOO X9", "HSC0 0", "HSC0 0;- 1;- 2;- 3", "- 7"};
    // A Kvx branch-to of one block and one tag, whole and a line short, and a bit read.
    static const std::vector<const char*> kKvxLines = {
        "F147;- 306;F247;- D0001;F247;- 1;F247;- 5", "F147;- 306;F247;- D0001;F247;- 2;F247;- 5", "F147;- 610",
        "F147;- 9999", "F247;- 3"};
    // The seed is fixed and the numbers are used by modulo, not through a standard distribution
    // whose results differ between libraries, so a failing list comes back on the next run.
    std::mt19937 random(4242);
    int stops = 0, whole = 0;
    for (int round = 0; round < 4000; ++round) {
        const bool kvx = round % 2 == 1;
        std::unique_ptr<CPlc> plc = kvx ? std::unique_ptr<CPlc>(NewJorvanC()) : Norvet();
        std::string text;
        const int length = 1 + static_cast<int>(random() % 14);
        for (int k = 0; k < length; ++k) {
            // One number picks from both tables: 0 to 24 fall into kLines, and in a Kvx round 25
            // to 29 fall into kKvxLines, with 25 as its first entry.
            const std::size_t pick = random() % (kLines.size() + (kvx ? kKvxLines.size() : 0));
            text += std::string(k ? ";" : "") + (pick < kLines.size() ? kLines[pick] : kKvxLines[pick - kLines.size()]);
        }
        SCOPED_TRACE(text);
        const std::unique_ptr<CMnemonicList> list = ListFromText(text);
        TParseStop stop;
        auto stack = MnemonicToParseTree(plc.get(), *list, nullptr, -1, nullptr, &stop);
        // The trees answer for the lines before this one: the whole list when nothing stopped the
        // parse, otherwise the lines up to the first one left out.
        const int end = stop.line < 0 ? static_cast<int>(list->size()) : stop.shown;
        ASSERT_LE(end, static_cast<int>(list->size()));
        if (stop.line >= 0) {
            ++stops;
            ASSERT_GE(stop.shown, 0);
            // What is left out may begin before the instruction stopped at, but not after it, or
            // the trees would claim lines that were not parsed.
            ASSERT_LE(stop.shown, stop.line);
            ASSERT_FALSE(stop.reason.empty());
            ASSERT_FALSE(DescribeParseStop(*list, stop).empty());
        } else {
            ++whole;
        }
        int instructions = 0;
        for (int i = 0; i < end; ++i) {
            const std::string& m = (*list)[static_cast<std::size_t>(i)]->GetMnemonic();
            // Operand lines have an empty mnemonic, and the five joining and branching mnemonics
            // leave no element, so they count 0. LOD X0;BPS;TIM T000;- 10 therefore counts 2.
            instructions += m.empty() || m == "ANDLOD" || m == "ORLOD" || m == "BPS" || m == "BRD" || m == "BPP" ? 0 : 1;
        }
        int leaves = 0;
        // The lambda calls itself, which needs a variable with a declared type; auto could not be
        // used inside its own initializer. A null child ends the descent.
        std::function<void(const CParseTree*)> count = [&](const CParseTree* t) {
            if (!t)
                return;
            count(t->GetLeft());
            count(t->GetRight());
            leaves += t->GetElement() ? 1 : 0;
        };
        // No stack at all is a valid result when the parse stops at the start; the leaves then
        // stay 0 and must meet 0 instructions.
        for (std::size_t t = 0; stack && t < stack->size(); ++t)
            count(stack->At(t));
        ASSERT_EQ(leaves, instructions) << "stopped at " << stop.line << ", shown to " << stop.shown;
    }
    // Both outcomes have to occur, or the loop could pass without having tried one of its two
    // branches.
    EXPECT_GT(stops, 0);
    EXPECT_GT(whole, 0);
}

TEST(MnemonicParser, OperandsRepeatFlagsTagsAndSkipCounts)
{
    auto plc = Norvet();
    CSymbolTable symbols;
    // The tag stands for address X0, so the first contact prints as START, while X1, which has no
    // tag, keeps its address.
    symbols.Add("START", "", "X0");
    auto list = ListFromText("LOD X0;AND X1;TIM T001;- 00050;LOD T001;OUT Y0");
    CErrorList errors;
    auto stack = MnemonicToParseTree(plc.get(), *list, &errors, -1, &symbols);
    EXPECT_EQ(StackText(stack.get()), "S(S(LOD START, LOD X1), TIM T001) | S(LOD T001, OUT Y0)");
    // The first tree is the series of the two contacts and the timer, which makes the timer its
    // right child.
    const CRungElement* timer = stack->At(0)->GetRight()->GetElement();
    // Operand 0 is the timer's own address, so its preset is operand 1, and the leading zeros are
    // kept as written.
    EXPECT_EQ(timer->GetOperand(1), "00050");
    // Two instructions of two bytes each stand before the timer, so its address is byte 4, not its
    // line number 2.
    EXPECT_EQ(timer->GetMnemonicAddress(), 4);
}

}  // namespace
