/*
 * Exercises CParseTree by itself: test elements are wrapped in leaves, joined into series and
 * parallel trees, and then queried, rotated or freed. The queries are tried first on single leaves
 * and markers, then on nested trees, where it matters which sub-tree is visited and whether the
 * extra inputs are. The rotation tests compare a tree's text form afterwards, so they hold both
 * its shape and the order of its leaves. The last test follows ownership by counting element
 * destructions, since a leaf may either own its element or merely point at one held elsewhere.
 */
#include <gtest/gtest.h>

#include "conversion/test_elements.h"

namespace {

using namespace test_elements;

class ParseTree : public ::testing::Test, public TTreeKit {};

TEST_F(ParseTree, ConstructionSetsKindAndLeavesTheRestEmpty)
{
    TTestElement* a = Make(NormallyOpen(), "X0");
    CParseTree leaf(a);
    EXPECT_EQ(leaf.GetKind(), CParseTree::ptLeaf);
    EXPECT_EQ(leaf.GetElement(), a);
    EXPECT_TRUE(leaf.IsLeaf());

    // A marker is a leaf without an element, so IsLeaf() returning true does not mean GetElement()
    // can be dereferenced.
    CParseTree marker(CParseTree::ptBrdMarker);
    EXPECT_EQ(marker.GetKind(), CParseTree::ptBrdMarker);
    EXPECT_EQ(marker.GetElement(), nullptr);
    EXPECT_TRUE(marker.IsLeaf());

    auto node = S(L(a), L(Make(Output(), "Y0")));
    EXPECT_EQ(node->GetKind(), CParseTree::ptSeries);
    EXPECT_EQ(node->GetElement(), nullptr);
    EXPECT_FALSE(node->IsLeaf());
    EXPECT_EQ(node->GetFirstExtraInput(), nullptr);
    EXPECT_EQ(node->GetSecondExtraInput(), nullptr);
}

TEST_F(ParseTree, QueriesOnSingleLeavesAndMarkers)
{
    // Each row gives the traits of one element and the answers a lone leaf must return for it. The
    // counter and the shift register count as timer leaves as well as multi-input elements, while
    // the plain timer is only the former. The two rows that are not pure conditions are the two
    // that are output equivalent.
    const struct {
        const char* what;
        TTestTraits traits;
        bool allLod, allOutput, timer, multiInput, fun147, pure;
    } cases[] = {
        {"contact", NormallyOpen(), true, false, false, false, false, true},
        {"output", Output(), false, true, false, false, false, false},
        {"timer", Timer(), false, false, true, false, false, true},
        {"counter", Counter(), false, false, true, true, false, true},
        {"shift register", ShiftRegister(), false, false, true, true, false, true},
        {"F147", Fun147(), false, true, false, false, true, false},
    };
    for (const auto& c : cases) {
        TTestElement* e = Make(c.traits, "X1");
        CParseTree leaf(e);
        EXPECT_EQ(leaf.AreAllLeavesLodEquivalent(), c.allLod) << c.what;
        EXPECT_EQ(leaf.AreAllLeavesOutputEquivalent(), c.allOutput) << c.what;
        EXPECT_EQ(leaf.HasTimerLeaf(), c.timer) << c.what;
        // The query returns the very element held by the leaf, so the pointer itself is compared.
        EXPECT_EQ(leaf.FindMultiInputElement(), c.multiInput ? e : nullptr) << c.what;
        EXPECT_EQ(leaf.IsLeftmostLeafFun147(), c.fun147) << c.what;
        EXPECT_EQ(leaf.IsPureCondition(), c.pure) << c.what;
    }

    // With no element to contradict them, markers answer true to both "all leaves" questions at
    // once. A true answer therefore does not prove that a contact or an output is present.
    for (CParseTree::TKind kind : {CParseTree::ptBpsMarker, CParseTree::ptBrdMarker}) {
        CParseTree marker(kind);
        EXPECT_TRUE(marker.AreAllLeavesLodEquivalent());
        EXPECT_TRUE(marker.AreAllLeavesOutputEquivalent());
        EXPECT_TRUE(marker.IsPureCondition());
        EXPECT_FALSE(marker.HasTimerLeaf());
        EXPECT_FALSE(marker.IsLeftmostLeafFun147());
        EXPECT_FALSE(marker.IsLeftmostLeafCntPush());
        EXPECT_EQ(marker.FindMultiInputElement(), nullptr);
    }
}

TEST_F(ParseTree, QueriesWalkBothSubTreesButNotTheExtraInputs)
{
    TTestElement* a = Make(NormallyOpen(), "X0");
    TTestElement* b = Make(NormallyClosed(), "X1");
    TTestElement* y = Make(Output(), "Y0");
    TTestElement* cnt = Make(Counter(), "C0");
    TTestElement* sfr = Make(ShiftRegister(), "R0");

    EXPECT_TRUE(P(L(a), S(L(b), L(a)))->AreAllLeavesLodEquivalent());
    EXPECT_FALSE(S(L(a), P(L(b), L(y)))->AreAllLeavesLodEquivalent());
    EXPECT_TRUE(P(L(y), L(y))->AreAllLeavesOutputEquivalent());
    EXPECT_FALSE(P(L(y), L(a))->AreAllLeavesOutputEquivalent());
    // The counter satisfies the timer query from two levels down, on the right of a parallel that
    // is itself the right operand.
    EXPECT_TRUE(S(L(a), P(L(y), L(cnt)))->HasTimerLeaf());
    EXPECT_FALSE(S(L(a), L(y))->HasTimerLeaf());

    // The left sub-tree is searched before the right one.
    EXPECT_EQ(S(P(L(a), L(sfr)), L(cnt))->FindMultiInputElement(), sfr);
    EXPECT_EQ(S(L(a), L(cnt))->FindMultiInputElement(), cnt);
    EXPECT_EQ(S(L(a), L(y))->FindMultiInputElement(), nullptr);

    // The counter hangs only on an extra input, so neither the multi-input nor the timer query may
    // find it. The condition is already impure through y, the right operand of the series.
    auto withExtra = S(L(a), L(y));
    withExtra->SetFirstExtraInput(L(cnt));
    withExtra->SetSecondExtraInput(L(y));
    EXPECT_EQ(withExtra->FindMultiInputElement(), nullptr);
    EXPECT_FALSE(withExtra->HasTimerLeaf());
    EXPECT_FALSE(withExtra->IsPureCondition());
}

TEST_F(ParseTree, LeftmostLeafQueries)
{
    TTestElement* a = Make(NormallyOpen(), "X0");
    TTestElement* pushed = Make(NormallyOpen(), "X1");
    pushed->SetCntPush(true);
    TTestElement* f147 = Make(Fun147(), "K10");
    TTestElement* y = Make(Output(), "Y0");

    // The search follows left operands only: through the series, into the parallel, to f147. In
    // the next check f147 is a right operand and is not reached.
    EXPECT_TRUE(S(P(L(f147), L(a)), L(a))->IsLeftmostLeafFun147());
    EXPECT_FALSE(S(L(a), L(f147))->IsLeftmostLeafFun147());
    EXPECT_TRUE(S(S(L(pushed), L(a)), L(y))->IsLeftmostLeafCntPush());
    EXPECT_FALSE(S(L(a), L(pushed))->IsLeftmostLeafCntPush());

    // A node with neither element nor left operand answers false.
    auto orphan = std::make_unique<CParseTree>(CParseTree::ptSeries);
    // The right slot holds a leaf that would answer true, so the false below shows that the search
    // does not fall back to the right when the left is missing.
    orphan->RightSlot() = L(pushed);
    EXPECT_FALSE(orphan->IsLeftmostLeafCntPush());
}

TEST_F(ParseTree, PureConditionIsJudgedByTheLeftSubTreeBehindAnF147)
{
    TTestElement* a = Make(NormallyOpen(), "X0");
    TTestElement* y = Make(Output(), "Y0");
    TTestElement* timer = Make(Timer(), "T0");
    TTestElement* f147 = Make(Fun147(), "K10");
    // The F147 form of a block-start instruction starts a condition like a contact.
    TTestTraits blockStart = Fun147();
    // Swapping these two traits is what separates bild from f147: both lead their tree as an F147,
    // but only bild passes as a condition itself.
    blockStart.lod = true;
    blockStart.output = false;
    TTestElement* bild = Make(blockStart, "K20");

    EXPECT_TRUE(S(P(L(a), L(a)), L(timer))->IsPureCondition());
    EXPECT_FALSE(S(L(a), L(y))->IsPureCondition());
    // Led by an F147, only the left sub-tree counts: the output on the right is not looked at.
    EXPECT_TRUE(S(L(bild), L(y))->IsPureCondition());
    // The rule applies again at each level: the outer series defers to its left operand, which is
    // led by bild too and defers to bild alone, so neither output is seen.
    EXPECT_TRUE(S(S(L(bild), L(y)), L(y))->IsPureCondition());
    EXPECT_FALSE(S(L(f147), L(a))->IsPureCondition());
}

TEST_F(ParseTree, RotateSameKindChainsLeansChainsLeft)
{
    TTestElement* a = Make(NormallyOpen(), "a");
    TTestElement* b = Make(NormallyOpen(), "b");
    TTestElement* c = Make(NormallyOpen(), "c");
    TTestElement* d = Make(NormallyOpen(), "d");

    // Rotation regroups but never reorders: a(b(cd)) becomes ((ab)c)d. In the nested case the
    // series inside the parallel is rotated on its own and then stays one operand of the parallel
    // chain around it.
    const struct {
        const char* what;
        std::unique_ptr<CParseTree> tree;
        std::string expected;
    } cases[] = {
        {"series chain", S(L(a), S(L(b), S(L(c), L(d)))), "S(S(S(A a,A b),A c),A d)"},
        {"parallel chain", P(L(a), P(L(b), L(c))), "P(P(A a,A b),A c)"},
        {"mixed kinds stay", S(L(a), P(L(b), L(c))), "S(A a,P(A b,A c))"},
        {"already left-leaning", S(S(L(a), L(b)), L(c)), "S(S(A a,A b),A c)"},
        {"chains inside sub-trees", P(S(L(a), S(L(b), L(c))), P(L(d), P(L(a), L(b)))),
         "P(P(P(S(S(A a,A b),A c),A d),A a),A b)"},
        {"single leaf", L(a), "A a"},
    };
    for (const auto& c : cases) {
        // The tree is rotated in place through a const row: constness covers the unique_ptr, not
        // the node it points to.
        c.tree->RotateSameKindChains();
        EXPECT_EQ(Describe(c.tree.get()), c.expected) << c.what;
    }
}

TEST_F(ParseTree, RotationKeepsTheExtraInputsOnTheirNode)
{
    TTestElement* a = Make(NormallyOpen(), "a");
    TTestElement* b = Make(NormallyOpen(), "b");
    TTestElement* cnt = Make(Counter(), "C0");
    auto tree = S(L(a), S(L(b), L(cnt)));
    // The raw pointer is kept to check identity later, and ownership passes to the tree on the
    // next line. A rotation that rebuilt the extra input would print the same text but fail that
    // check.
    CParseTree* extra = L(b).release();
    tree->SetFirstExtraInput(std::unique_ptr<CParseTree>(extra));
    tree->RotateSameKindChains();
    // The extra input, printed after the semicolon, is still on the outermost node, although that
    // node's operands have changed from a and S(b,C0) to S(a,b) and C0.
    EXPECT_EQ(Describe(tree.get()), "S(S(A a,A b),CNT C0;A b)");
    EXPECT_EQ(tree->GetFirstExtraInput(), extra);
}

TEST_F(ParseTree, FreeingTheTreeFreesOnlyTheElementsItsLeavesOwn)
{
    // Declared before the elements that count into it, so it outlives them even when the test ends
    // early.
    int destroyed = 0;
    auto element = [&destroyed](const TTestTraits& traits) {
        auto e = std::make_unique<TTestElement>(traits, "X");
        e->CountDestructionIn(&destroyed);
        return e;
    };
    std::vector<std::unique_ptr<TTestElement>> kept;
    for (int i = 0; i < 5; ++i)
        kept.emplace_back(element(NormallyOpen()));

    // These leaves are given raw pointers, so kept remains the owner and destroying the tree must
    // leave the count at 0.
    auto tree = S(L(kept[0].get()), L(kept[1].get()));
    tree->SetFirstExtraInput(P(L(kept[2].get()), L(kept[3].get())));
    tree->SetSecondExtraInput(L(kept[4].get()));
    CParseTree::DestroyTree(std::move(tree));
    EXPECT_EQ(destroyed, 0);

    // An abandoned tree of leaves that own their elements takes them with it, those of the
    // extra inputs included.
    tree = S(L(element(NormallyOpen())), L(element(Counter())));
    tree->SetFirstExtraInput(S(L(element(NormallyOpen())), L(element(NormallyClosed()))));
    tree->SetSecondExtraInput(L(element(NormallyOpen())));
    CParseTree::DestroyTree(std::move(tree));
    // Two elements from the operands, two from the first extra input and one from the second make
    // 5. Clearing kept then adds its own five, which shows that the first tree had not freed them.
    EXPECT_EQ(destroyed, 5);
    kept.clear();
    EXPECT_EQ(destroyed, 10);

    // A leaf hands over the element it owns and keeps one owned elsewhere.
    auto owning = L(element(Output()));
    std::unique_ptr<CRungElement> taken = owning->TakeElement();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(owning->GetElement(), nullptr);
    owning.reset();
    // The count stays at 10 because the element now belongs to taken; had the leaf still owned it,
    // the reset would have made it 11.
    EXPECT_EQ(destroyed, 10);
    TTestElement* a = Make(NormallyOpen(), "a");
    auto observing = L(a);
    // Null here means that the leaf has nothing to give away, not that it has no element, so a
    // caller must not read it as an empty leaf.
    EXPECT_EQ(observing->TakeElement(), nullptr);
    EXPECT_EQ(observing->GetElement(), a);
}

} // namespace
