/*
 * Hand-built parse trees go through CParseTree::EmitMnemonics, and the mnemonic lines it writes
 * and the errors it records are compared with expected text. The fixture supplies a fixed set of
 * contacts and outputs. Its Emit runs one tree and returns the lines, while the error list lives
 * in the fixture and collects over a whole test, so a test must flush it to look at one tree
 * alone. The tests go from condition blocks and output branches, through elements with their own
 * instructions, to faulty trees, null arguments and the positions of the lines.
 */
#include <gtest/gtest.h>

#include "conversion/test_elements.h"
#include "ladder/error_list.h"

namespace {

using namespace test_elements;
using TLines = std::vector<std::string>;

// Not 0, so an error entry that carried a default rung number instead of the one passed in would
// fail in Errors().
const uint16_t kRung = 7;

// GoogleTest builds a new fixture for each test, so elements and errors never carry over from one
// test to the next, but they are shared by all cases within a test.
class Emission : public ::testing::Test, public TTreeKit {
protected:
    // A and NA share a cell, as do B and NB; no tree here holds both of a pair. The positions
    // matter where errors and line positions are checked.
    TTestElement* A = Make(NormallyOpen(), "X0", {0, 0});
    TTestElement* B = Make(NormallyOpen(), "X1", {1, 0});
    TTestElement* C = Make(NormallyOpen(), "X2", {1, 1});
    TTestElement* D = Make(NormallyOpen(), "X3", {2, 1});
    TTestElement* NA = Make(NormallyClosed(), "X4", {0, 0});
    TTestElement* NB = Make(NormallyClosed(), "X5", {1, 0});
    TTestElement* NC = Make(NormallyClosed(), "X6", {0, 1});
    TTestElement* Y = Make(Output(), "Y7", {3, 0});
    TTestElement* Y0 = Make(Output(), "Y0", {5, 0});
    TTestElement* Y1 = Make(Output(), "Y1", {5, 1});
    TTestElement* Y2 = Make(Output(), "Y2", {5, 2});

    // Takes the tree over and destroys it on return, so a tree can be emitted only once this way.
    // Errors are added to those already collected.
    TLines Emit(std::unique_ptr<CParseTree> tree)
    {
        CMnemonicList list;
        // The list passed in must come back as the result. EXPECT and not ASSERT, because ASSERT
        // cannot be used in a function that returns a value.
        EXPECT_EQ(CParseTree::EmitMnemonics(tree.get(), &errors, kRung, &list), &list);
        return Lines(list);
    }

    // The entries as "code (column,line) text".
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> entries;
        for (size_t i = 0; i < errors.size(); ++i) {
            const CErrorMessage& e = errors[i];
            // Checked here for each entry, so every test that reads the errors also proves their
            // rung number and severity.
            EXPECT_EQ(e.GetRung(), kRung);
            EXPECT_TRUE(e.IsError());
            entries.push_back(std::to_string(e.GetHelpContext()) + " (" + std::to_string(e.GetColumn()) +
                              "," + std::to_string(e.GetLine()) + ") " + e.GetText());
        }
        return entries;
    }

    // Filled by each emission and emptied only by an explicit Flush.
    CErrorList errors;
};

// The first contact of a block loads (LOD), a single further one joins with AND or OR, and a
// nested block loads on its own and is joined by ANDLOD or ORLOD. X0 in series with X1 parallel to
// X2 gives LOD X0, LOD X1, OR X2, ANDLOD.
TEST_F(Emission, ConditionBlocks)
{
    struct {
        const char* what;
        std::unique_ptr<CParseTree> tree;
        TLines expected;
    } cases[] = {
        {"contact then a parallel pair", S(S(L(A), P(L(B), L(C))), L(Y)),
         {"LOD X0", "LOD X1", "OR X2", "ANDLOD", "OUT Y7"}},
        {"parallel pair", S(P(L(A), L(B)), L(Y)), {"LOD X0", "OR X1", "OUT Y7"}},
        {"parallel series chains", S(P(S(L(A), L(B)), S(L(C), L(D))), L(Y)),
         {"LOD X0", "AND X1", "LOD X2", "AND X3", "ORLOD", "OUT Y7"}},
        {"negated contacts", S(P(S(L(NA), L(NB)), L(NC)), L(Y)), {"LODN X4", "ANDN X5", "ORN X6", "OUT Y7"}},
        {"negated first of a nested block", S(S(L(A), P(L(NB), L(C))), L(Y)),
         {"LOD X0", "LODN X5", "OR X2", "ANDLOD", "OUT Y7"}},
        {"series chain", S(S(S(L(A), L(B)), L(C)), L(Y)), {"LOD X0", "AND X1", "AND X2", "OUT Y7"}},
        {"parallel of nested blocks", S(P(S(L(A), P(L(B), L(C))), L(D)), L(Y)),
         {"LOD X0", "LOD X1", "OR X2", "ANDLOD", "OR X3", "OUT Y7"}},
    };
    // A non-const reference, since the tree is moved out of its case.
    for (auto& c : cases)
        EXPECT_EQ(Emit(std::move(c.tree)), c.expected) << c.what;
    // One check after the loop covers all cases, as the errors add up.
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// BPS saves the result before the branches, BRD reads it again for a middle branch and BPP takes
// it back for the last. A push is needed only when a branch before the last changes the result:
// OUT does not, so Y0 above a conditioned Y1 needs none, while a conditioned Y0 above a plain Y1
// does.
TEST_F(Emission, OutputBranches)
{
    struct {
        const char* what;
        std::unique_ptr<CParseTree> tree;
        TLines expected;
    } cases[] = {
        {"three outputs need no push", S(L(A), P(P(L(Y0), L(Y1)), L(Y2))),
         {"LOD X0", "OUT Y0", "OUT Y1", "OUT Y2"}},
        {"two conditioned branches", S(L(A), P(S(L(B), L(Y0)), S(L(C), L(Y1)))),
         {"LOD X0", "BPS", "AND X1", "OUT Y0", "BPP", "AND X2", "OUT Y1"}},
        {"three conditioned branches",
         S(L(A), P(P(S(L(B), L(Y0)), S(L(C), L(Y1))), S(L(D), L(Y2)))),
         {"LOD X0", "BPS", "AND X1", "OUT Y0", "BRD", "AND X2", "OUT Y1", "BPP", "AND X3", "OUT Y2"}},
        {"conditioned branch above a plain output", S(L(A), P(S(L(B), L(Y0)), L(Y1))),
         {"LOD X0", "BPS", "AND X1", "OUT Y0", "BPP", "OUT Y1"}},
        {"plain output above a conditioned branch", S(L(A), P(L(Y0), S(L(B), L(Y1)))),
         {"LOD X0", "OUT Y0", "AND X1", "OUT Y1"}},
        {"parallel block inside a branch", S(L(A), P(L(Y0), S(P(L(C), L(D)), L(Y1)))),
         {"LOD X0", "OUT Y0", "LOD X2", "OR X3", "ANDLOD", "OUT Y1"}},
        {"negated contact inside a branch", S(L(A), P(S(L(NB), L(Y0)), S(L(NC), L(Y1)))),
         {"LOD X0", "BPS", "ANDN X5", "OUT Y0", "BPP", "ANDN X6", "OUT Y1"}},
        {"chain of contacts inside a branch", S(L(A), P(S(S(L(B), L(NC)), L(Y0)), L(Y1))),
         {"LOD X0", "BPS", "AND X1", "ANDN X6", "OUT Y0", "BPP", "OUT Y1"}},
        {"plain outputs above the last conditioned one", S(L(A), P(P(L(Y0), L(Y1)), S(L(B), L(Y2)))),
         {"LOD X0", "OUT Y0", "OUT Y1", "AND X1", "OUT Y2"}},
        {"conditioned middle branch only", S(L(A), P(P(L(Y0), S(L(B), L(Y1))), L(Y2))),
         {"LOD X0", "BPS", "OUT Y0", "AND X1", "OUT Y1", "BPP", "OUT Y2"}},
        {"nested push inside a branch",
         S(L(A), P(S(L(B), P(S(L(C), L(Y0)), S(L(D), L(Y1)))), L(Y2))),
         {"LOD X0", "BPS", "AND X1", "BPS", "AND X2", "OUT Y0", "BPP", "AND X3", "OUT Y1", "BPP", "OUT Y2"}},
        {"two separate circuits", P(S(L(A), L(Y0)), S(L(B), L(Y1))),
         {"LOD X0", "OUT Y0", "LOD X1", "OUT Y1"}},
    };
    for (auto& c : cases)
        EXPECT_EQ(Emit(std::move(c.tree)), c.expected) << c.what;
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(Emission, ElementsThatWriteTheirOwnInstruction)
{
    TTestElement* counter = Make(Counter(), "C3", {4, 0});
    TTestElement* shift = Make(ShiftRegister(), "R0", {4, 0});
    TTestElement* timer = Make(Timer(), "T1", {4, 0});
    TTestElement* box = Make(SeriesBox(), "X7", {2, 0});
    TTestElement* end = Make(End(), "", {0, 0});

    // The extra input is written as a block of its own after the main condition and before CNT,
    // with no ANDLOD to join the two.
    auto counted = S(L(A), L(counter));
    counted->SetFirstExtraInput(L(B));
    EXPECT_EQ(Emit(std::move(counted)), (TLines{"LOD X0", "LOD X1", "CNT C3"}));

    // Three separate blocks in the order main condition, first extra input, second extra input;
    // each starts with its own LOD or LODN.
    auto shifted = S(S(L(A), L(NB)), L(shift));
    shifted->SetFirstExtraInput(P(L(C), L(D)));
    shifted->SetSecondExtraInput(L(NC));
    EXPECT_EQ(Emit(std::move(shifted)), (TLines{"LOD X0", "ANDN X5", "LOD X2", "OR X3", "LODN X6", "SFR R0"}));

    // A timer changes nothing of the result, but is not an output either: its branch is pushed.
    EXPECT_EQ(Emit(S(L(A), P(L(timer), L(Y0)))), (TLines{"LOD X0", "BPS", "TIM T1", "BPP", "OUT Y0"}));
    EXPECT_EQ(Emit(S(S(L(A), L(box)), L(Y))), (TLines{"LOD X0", "SOT X7", "OUT Y7"}));
    EXPECT_EQ(Emit(L(end)), (TLines{"END"}));
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// Each case pins the code, the cell and the text of the entry. The last two expect no entry at
// all.
TEST_F(Emission, Errors)
{
    TTestElement* end = Make(End(), "", {4, 0});
    TTestElement* ret = Make(Ret(), "", {4, 1});
    TTestElement* jump = Make(PlainBox(), "K1", {2, 0});
    TTestElement* comparison = Make(Comparison(), "T0", {1, 0});

    struct {
        const char* what;
        std::unique_ptr<CParseTree> tree;
        std::vector<std::string> expected;
    } cases[] = {
        {"a lone contact", L(B), {"32 (1,0) Normally Open X1 is not followed by OUT instruction"}},
        {"a lone output", L(Y0), {"33 (5,0) Output is not preceded by LOD instruction"}},
        {"a rung ending in a contact", S(L(A), L(B)),
         {"32 (1,0) Normally Open X1 is not followed by OUT instruction"}},
        {"an output area of contacts only", S(L(A), P(L(B), L(C))),
         {"36 (0,0) Output area has no OUT equivalent instructions"}},
        {"an output in the condition", S(S(L(Y0), L(A)), L(Y1)),
         {"34 (5,0) Output is not LOD equivalent"}},
        {"a box that cannot stand in a condition", S(S(L(A), L(jump)), L(Y)),
         {"34 (2,0) Jump is not LOD equivalent"}},
        {"END after a condition", S(L(A), L(end)), {"35 (4,0) END cannot follow a LOD equivalent instruction"}},
        {"END as an output branch", S(L(A), P(L(Y0), L(end))),
         {"35 (4,0) END cannot follow a LOD equivalent instruction"}},
        {"an output-less box in the output part", S(L(A), L(jump)),
         {"32 (2,0) Jump K1 is not followed by OUT instruction"}},
        {"a stand-alone coil that may follow a condition", S(L(A), L(ret)), {}},
        {"a comparison in series", S(S(L(A), L(comparison)), L(Y)), {}},
    };
    for (auto& c : cases) {
        // Without this, each case would also show the entries of the cases before it.
        errors.Flush();
        Emit(std::move(c.tree));
        EXPECT_EQ(Errors(), c.expected) << c.what;
    }
}

TEST_F(Emission, EmissionGoesOnAfterAnError)
{
    // Two faults in one rung are both reported, and the rest of the tree is still written.
    TTestElement* end = Make(End(), "", {6, 1});
    // The refused Y0 writes no line, yet X0 behind it is still written as AND and not as LOD. BPP
    // is written for the second branch before its END is refused.
    const TLines lines = Emit(S(S(L(Y0), L(A)), P(S(L(B), L(Y1)), L(end))));
    EXPECT_EQ(lines, (TLines{"AND X0", "BPS", "AND X1", "OUT Y1", "BPP"}));
    EXPECT_EQ(Errors(), (std::vector<std::string>{"34 (5,0) Output is not LOD equivalent",
                                                  "35 (6,1) END cannot follow a LOD equivalent instruction"}));
}

// Emission changes the tree it is given: the parallel block heading a branch is put in series
// behind a rail node, which accounts for the ANDLOD after LOD X2, OR X3.
TEST_F(Emission, ContactBlocksInTheOutputPartAreRewrittenInTheTree)
{
    auto tree = S(L(A), P(L(Y0), S(P(L(C), L(D)), L(Y1))));
    // Stays valid only while tree owns the nodes, so the tree is described before DestroyTree
    // takes it.
    CParseTree* root = tree.get();
    CMnemonicList list;
    CParseTree::EmitMnemonics(root, &errors, kRung, &list);
    EXPECT_EQ(Describe(root), "S(A X0,P(OUT Y0,S(S(rail,P(A X2,A X3)),OUT Y1)))");
    CParseTree::DestroyTree(std::move(tree));
}

TEST_F(Emission, NoListOrNoTree)
{
    auto tree = S(L(A), L(Y));
    EXPECT_EQ(CParseTree::EmitMnemonics(tree.get(), &errors, kRung, nullptr), nullptr);
    CMnemonicList list;
    EXPECT_EQ(CParseTree::EmitMnemonics(nullptr, &errors, kRung, &list), &list);
    EXPECT_TRUE(list.empty());
    // Errors can be collected without a list to hold them.
    EXPECT_EQ(CParseTree::EmitMnemonics(L(Y).get(), nullptr, kRung, &list), &list);
    // The lone output is refused as in the Errors test, and leaves no line even with nowhere to
    // report it.
    EXPECT_TRUE(list.empty());
}

// ANDLOD, BPS and BPP belong to no drawn element, so they take the position of the element line
// written before them.
TEST_F(Emission, LinesOfTheLogicMnemonicsStandAtTheLastLinePosition)
{
    CMnemonicList list;
    auto tree = S(S(L(A), P(L(B), L(C))), P(S(L(D), L(Y0)), L(Y1)));
    CParseTree::EmitMnemonics(tree.get(), &errors, kRung, &list);
    // ASSERT, because the indexes below would run past a shorter list.
    ASSERT_EQ(Lines(list), (TLines{"LOD X0", "LOD X1", "OR X2", "ANDLOD", "BPS", "AND X3", "OUT Y0", "BPP",
                                   "OUT Y1"}));
    // ANDLOD and the BPS after it both stand at X2, cell (1,1); BPP follows OUT Y0 and stands at
    // (5,0).
    EXPECT_EQ(list[3]->GetPosition(), C->GetInPos(0));
    EXPECT_EQ(list[4]->GetPosition(), C->GetInPos(0));
    EXPECT_EQ(list[7]->GetPosition(), Y0->GetInPos(0));
}

} // namespace
