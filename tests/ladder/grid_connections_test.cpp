#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "elements/index_list.h"
#include "elements/rung_element.h"
#include "ladder/error_list.h"
#include "ladder/rung_element_list.h"
#include "rung_test_support.h"

using namespace rung_test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

struct TErrorView {
    int column;
    int line;
    int help;
    std::string text;
    bool operator==(const TErrorView& o) const
    {
        return column == o.column && line == o.line && help == o.help && text == o.text;
    }
};

std::ostream& operator<<(std::ostream& out, const TErrorView& e)
{
    return out << "(" << e.column << "," << e.line << ") " << e.help << " " << e.text;
}

std::vector<TErrorView> Errors(const CRungElementList& grid)
{
    std::vector<TErrorView> out;
    const CErrorList& list = *grid.GetErrorList();
    for (std::size_t i = 0; i < list.Count(); ++i)
        out.push_back({list[i].GetColumn(), list[i].GetLine(), list[i].GetHelpContext(), list[i].GetText()});
    return out;
}

std::vector<uint32_t> Successors(const CRungElementList& grid, int index)
{
    const CIndexList* list = grid[index]->GetIndexList();
    return list ? list->Items() : std::vector<uint32_t>{};
}

void Build(CRungElementList& grid, int railColumn, int lines, std::vector<std::unique_ptr<CRungElement>> elements)
{
    ASSERT_TRUE(grid.InsertOrDelete(LeftRail(lines)));
    ASSERT_TRUE(grid.InsertOrDelete(RightRail(railColumn, lines)));
    ASSERT_TRUE(InsertAll(grid, std::move(elements)));
    grid.CleanForConversionToMnemonics();
}

template <typename... T>
std::vector<std::unique_ptr<CRungElement>> List(T... elements)
{
    std::vector<std::unique_ptr<CRungElement>> out;
    (out.push_back(std::move(elements)), ...);
    return out;
}

} // namespace

TEST(GridConnections, LooseEndsOnTheLeftAndRightAreReported)
{
    CRungElementList grid(7);
    Build(grid, 4, 1, List(Contact(1, 0), Coil(3, 0)));
    EXPECT_FALSE(grid.CheckConnections());
    EXPECT_THAT(Errors(grid),
                ElementsAre(TErrorView{1, 0, 21, "Normally Open is not properly connected on the left"},
                            TErrorView{2, 0, 22, "Normally Open is not properly connected on the right"},
                            TErrorView{3, 0, 21, "Output (OUT) is not properly connected on the left"}));
    EXPECT_EQ((*grid.GetErrorList())[0].GetRung(), 7u);

    // Met again, the same loose ends add nothing.
    EXPECT_FALSE(grid.CheckConnections());
    EXPECT_EQ(grid.GetErrorList()->Count(), 3u);

    // Cleaning for conversion empties the list.
    grid.CleanForConversionToMnemonics();
    EXPECT_TRUE(grid.GetErrorList()->IsEmpty());
}

TEST(GridConnections, LeftRailAndRightRailColumnAndOpenOutputsNeedNothing)
{
    CRungElementList grid(0);
    // A on the left rail, a coil reaching the rail's column, a timer whose output may stay open.
    Build(grid, 3, 2, List(Contact(0, 0), HLine(1, 0), Coil(2, 0), Contact(0, 1), Timer(1, 1)));
    EXPECT_TRUE(grid.CheckConnections());
    EXPECT_THAT(Errors(grid), IsEmpty());
}

TEST(GridConnections, VerticalLineJunctionIsConnectedOnlyWhenSomethingContinuesFromItsTop)
{
    auto build = [](CRungElementList& grid, bool withContinuation) {
        auto elements = List(HLine(0, 0, 2), Contact(2, 0), VLine(3, 0), Contact(3, 1));
        if (withContinuation)
            elements.push_back(Contact(3, 0));
        Build(grid, 4, 2, std::move(elements));
    };
    CRungElementList joined(0);
    build(joined, true);
    EXPECT_TRUE(joined.CheckConnections());

    CRungElementList hanging(0);
    build(hanging, false);
    EXPECT_FALSE(hanging.CheckConnections());
    EXPECT_THAT(Errors(hanging),
                ElementsAre(TErrorView{3, 0, 19, "Vertical Line is not properly connected at the top"},
                            TErrorView{3, 0, 22, "Normally Open is not properly connected on the right"}));

    CRungElementList dangling(0);
    Build(dangling, 4, 2, List(HLine(0, 0, 2), Contact(2, 0), HLine(3, 0), VLine(2, 0)));
    EXPECT_FALSE(dangling.CheckConnections());
    EXPECT_THAT(Errors(dangling),
                ElementsAre(TErrorView{2, 0, 20, "Vertical Line is not properly connected at the bottom"}));
}

TEST(GridConnections, SuccessorsSkipPlainLinesAndEndAtTheRail)
{
    CRungElementList grid(0);
    Build(grid, 4, 1, List(Contact(0, 0), HLine(1, 0, 2), Coil(3, 0)));
    ASSERT_THAT(Layout(grid), ElementsAre("LPR 0,0>0,1", "A 0,0>1,0", "HL 1,0>3,0", "OUT 3,0>4,0", "RPR 4,0>4,1"));
    ASSERT_TRUE(grid.CheckConnections());
    EXPECT_TRUE(grid.BuildConnections());
    EXPECT_THAT(Successors(grid, 0), ElementsAre(1));
    EXPECT_THAT(Successors(grid, 1), ElementsAre(3));
    EXPECT_THAT(Successors(grid, 3), ElementsAre(4));
    EXPECT_THAT(Successors(grid, 4), IsEmpty());

    EXPECT_TRUE(grid.IndexListContains(grid[0]->GetIndexList(), 4));
    EXPECT_FALSE(grid.IndexListContains(grid[0]->GetIndexList(), 2));
    EXPECT_FALSE(grid.IndexListContains(nullptr, 1));
}

TEST(GridConnections, ParallelBranchesShareTheirSuccessors)
{
    CRungElementList grid(0);
    // Two contacts in parallel joined on their output side, then a coil; the upper contact's
    // output also branches down to a second coil on line 2.
    Build(grid, 3, 3,
          List(Contact(0, 0), Contact(0, 1), VLine(1, 0, 2), HLine(1, 0), Coil(2, 0), HLine(1, 2), Coil(2, 2)));
    ASSERT_THAT(Layout(grid), ElementsAre("LPR 0,0>0,3", "A 0,0>1,0", "VL 1,0>1,2", "HL 1,0>2,0", "OUT 2,0>3,0",
                                          "RPR 3,0>3,3", "A 0,1>1,1", "HL 1,2>2,2", "OUT 2,2>3,2"));
    ASSERT_TRUE(grid.CheckConnections()) << ::testing::PrintToString(Errors(grid));
    grid.BuildConnections();
    EXPECT_THAT(Successors(grid, 0), ElementsAre(1, 6));
    EXPECT_THAT(Successors(grid, 1), ElementsAre(4, 8)); // both lines resolved to their coils
    EXPECT_THAT(Successors(grid, 6), ElementsAre(4, 8)); // on the vertical line below its top
    EXPECT_THAT(Successors(grid, 2), IsEmpty());
    EXPECT_THAT(Successors(grid, 4), ElementsAre(5));
    EXPECT_THAT(Successors(grid, 8), ElementsAre(5));
    EXPECT_TRUE(grid.IndexListContains(grid[6]->GetIndexList(), 5));
}

// An output feeds every input down the chain of vertical lines that hangs from it: each line that
// starts where the one before ends, and a line that starts in the middle of one and goes on below
// it (lines that overlap are one connection); not what lies beyond the chain's last line.
TEST(GridConnections, AnOutputFeedsEveryInputDownTheLinesHangingFromIt)
{
    for (const bool overlapping : {false, true}) {
        SCOPED_TRACE(overlapping ? "a line from the middle of another" : "lines end to end");
        CRungElementList grid(0);
        auto elements = List(Contact(0, 0, "A"), Contact(1, 0, "B"), Contact(1, 1, "C"), Contact(1, 2, "D"),
                             Contact(1, 3, "E"), Contact(1, 4, "F"), VLine(1, 3));
        if (overlapping) {
            // Lines 0 to 2, and from the middle of it on to line 3, where the last one starts.
            elements.push_back(VLine(1, 0, 2));
            elements.push_back(VLine(1, 1, 2));
        } else {
            elements.push_back(VLine(1, 0));
            elements.push_back(VLine(1, 1, 2));
        }
        Build(grid, 3, 5, std::move(elements));
        grid.BuildConnections();
        auto at = [&](int x, int y) { return static_cast<uint32_t>(grid.IndexOf(grid.FindElementAt(TWinPoint(x, y)))); };
        std::vector<uint32_t> fed = {at(1, 0), at(1, 1), at(1, 2), at(1, 3), at(1, 4)};
        std::sort(fed.begin(), fed.end());
        EXPECT_EQ(Successors(grid, static_cast<int>(at(0, 0))), fed);
    }
    // Nothing hangs from an output a rail stands on: the rail is no line of the chain.
    CRungElementList grid(0);
    Build(grid, 1, 2, List(Contact(0, 0, "A"), Contact(1, 1, "B")));
    grid.BuildConnections();
    EXPECT_THAT(Successors(grid, 1), ElementsAre(2));
}

TEST(GridConnections, OpenOutputListsTheRightRail)
{
    CRungElementList grid(0);
    Build(grid, 4, 1, List(Contact(0, 0), Timer(1, 0)));
    grid.BuildConnections();
    EXPECT_THAT(Successors(grid, 2), ElementsAre(3));
}

TEST(GridConnections, ListsSharedDownAChainChangeAlone)
{
    // Three lines joined by vertical lines after each column: every element of a column feeds
    // every element of the next, the lines down one chain hold one list between them.
    CRungElementList grid(0);
    Build(grid, 4, 3,
          List(Contact(0, 0, "A0"), Contact(0, 1, "A1"), Contact(0, 2, "A2"), VLine(1, 0, 2), Contact(1, 0, "B0"),
               Contact(1, 1, "B1"), Contact(1, 2, "B2"), VLine(2, 0, 2), HLine(2, 0), HLine(2, 1), HLine(2, 2),
               VLine(3, 0, 2), Coil(3, 0)));
    ASSERT_TRUE(grid.CheckConnections()) << ::testing::PrintToString(Errors(grid));
    grid.BuildConnections();
    auto at = [&](int x, int y) { return grid.IndexOf(grid.FindElementAt(TWinPoint(x, y))); };
    const std::vector<uint32_t> bs = {static_cast<uint32_t>(at(1, 0)), static_cast<uint32_t>(at(1, 1)),
                                      static_cast<uint32_t>(at(1, 2))};
    std::vector<uint32_t> sortedBs = bs;
    std::sort(sortedBs.begin(), sortedBs.end());
    for (int y = 0; y < 3; ++y) {
        SCOPED_TRACE("line " + std::to_string(y));
        EXPECT_EQ(Successors(grid, at(0, y)), sortedBs);
        EXPECT_THAT(Successors(grid, at(1, y)), ElementsAre(static_cast<uint32_t>(at(3, 0))));
    }

    // One list changed: the others keep what they held.
    grid[at(0, 1)]->GetIndexList()->Add(99);
    EXPECT_EQ(Successors(grid, at(0, 0)), sortedBs);
    EXPECT_EQ(Successors(grid, at(0, 2)), sortedBs);
    EXPECT_EQ(Successors(grid, at(0, 1)).back(), 99u);

    CIndexList a;
    a.Add(3);
    a.Add(1);
    CIndexList b = a;
    b.Add(2);
    a.Add(5);
    CIndexList c = b;
    c.Add(9);
    EXPECT_THAT(a.Items(), ElementsAre(1, 3, 5));
    EXPECT_THAT(b.Items(), ElementsAre(1, 2, 3));
    EXPECT_THAT(c.Items(), ElementsAre(1, 2, 3, 9));
    EXPECT_THAT(CIndexList::FromSorted({4, 7}).Items(), ElementsAre(4, 7));
}
