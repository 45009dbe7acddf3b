/*
 * Builds small rung grids by hand, runs one re-layout operation on each and compares the whole
 * list as text. An entry such as "HL 3,0>4,0" gives an element's kind, its start and its end as
 * column,line. ElementsAre is strict about order and count, so a misplaced or leftover element
 * fails as well as a wrong position.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "elements/rung_element.h"
#include "ladder/rung_element_list.h"
#include "rung_test_support.h"

using namespace rung_test;
using ::testing::ElementsAre;

namespace {

class GridRelayoutTest : public ::testing::Test {
protected:
    CRungElementList grid{0};

    void Rails(int column, int lines)
    {
        ASSERT_TRUE(grid.InsertOrDelete(LeftRail(lines)));
        ASSERT_TRUE(grid.InsertOrDelete(RightRail(column, lines)));
    }
};

} // namespace

TEST_F(GridRelayoutTest, MoveOutputColumnCarriesWhatEndsThereAndJoinsIt)
{
    Rails(4, 2);
    // The vector is filled in a lambda because the elements are unique_ptrs, which cannot be moved
    // out of an initializer list.
    ASSERT_TRUE(InsertAll(grid, [] {
        std::vector<std::unique_ptr<CRungElement>> v;
        v.push_back(Contact(1, 0));
        v.push_back(Coil(3, 0));
        v.push_back(VLine(4, 0));
        v.push_back(Contact(3, 1));
        return v;
    }()));
    const auto before = Layout(grid);
    grid.MoveOutputColumn(4, 4);
    EXPECT_EQ(Layout(grid), before);

    // The rail goes from column 4 to 6. The coil and the lower contact end at 4, so they move
    // along and one-column lines fill their gap; the contact ending at 2 stays. The vertical line
    // on the rail's old column is gone.
    grid.MoveOutputColumn(6, 4);
    EXPECT_THAT(Layout(grid), ElementsAre("LPR 0,0>0,2", "A 1,0>2,0", "HL 3,0>4,0", "HL 4,0>5,0", "OUT 5,0>6,0",
                                          "RPR 6,0>6,2", "HL 3,1>4,1", "HL 4,1>5,1", "A 5,1>6,1"));
}

TEST_F(GridRelayoutTest, SplitHorizontalLinesLeavesOneColumnPieces)
{
    Rails(6, 1);
    ASSERT_TRUE(grid.InsertOrDelete(HLine(1, 0, 3)));
    ASSERT_TRUE(grid.InsertOrDelete(Coil(4, 0)));
    grid.SplitHorizontalLines();
    EXPECT_THAT(LayoutWithoutRails(grid), ElementsAre("HL 1,0>2,0", "HL 2,0>3,0", "HL 3,0>4,0", "OUT 4,0>5,0"));
    EXPECT_FALSE(grid.HasContinuationLines());
    EXPECT_FALSE(grid.ReformElements());
}

TEST_F(GridRelayoutTest, RemoveVerticalLinesInColumnDropsDanglingEndsFromBelow)
{
    Rails(4, 4);
    ASSERT_TRUE(grid.InsertOrDelete(VLine(2, 0)));
    ASSERT_TRUE(grid.InsertOrDelete(VLine(2, 1)));
    ASSERT_TRUE(grid.InsertOrDelete(VLine(2, 2)));
    ASSERT_TRUE(grid.InsertOrDelete(Contact(2, 1)));
    grid.RemoveVerticalLinesInColumn(2, 3);
    EXPECT_THAT(LayoutWithoutRails(grid), ElementsAre("VL 2,0>2,1", "A 2,1>3,1"));
}

TEST_F(GridRelayoutTest, RemoveEmptySegmentsClosesRunsOfEmptyColumns)
{
    for (int x = 0; x < 4; ++x)
        ASSERT_TRUE(grid.InsertOrDelete(Contact(x, 0)));
    ASSERT_TRUE(grid.InsertOrDelete(HLine(4, 0, 4)));
    ASSERT_TRUE(grid.InsertOrDelete(Coil(8, 0)));
    ASSERT_TRUE(grid.InsertOrDelete(Contact(9, 1)));
    int width = 10;
    int segments = 3;
    grid.RemoveEmptySegments(6, &width, &segments);
    EXPECT_EQ(width, 6);
    EXPECT_EQ(segments, 2);
    EXPECT_THAT(Layout(grid), ElementsAre("A 0,0>1,0", "A 1,0>2,0", "A 2,0>3,0", "A 3,0>4,0", "OUT 4,0>5,0",
                                          "A 5,1>6,1"));
}

TEST_F(GridRelayoutTest, ElementAcrossASegmentBoundaryStartsTheNextSegment)
{
    Rails(10, 1);
    ASSERT_TRUE(InsertAll(grid, [] {
        std::vector<std::unique_ptr<CRungElement>> v;
        for (int x = 0; x < 4; ++x)
            v.push_back(Contact(x, 0));
        v.push_back(Box(4, 0)); // columns 4 to 6: across the first boundary
        v.push_back(Contact(7, 0));
        v.push_back(Contact(8, 0));
        v.push_back(Coil(9, 0));
        return v;
    }()));
    TWinPoint cursor(5, 0); // inside the box
    grid.AddContinuationLines(10, 1, 6, &cursor);
    EXPECT_THAT(LayoutWithoutRails(grid),
                ElementsAre("A 0,0>1,0", "A 1,0>2,0", "A 2,0>3,0", "A 3,0>4,0", "HL 4,0>5,0", "Next 5,0>6,0",
                            "Prev 0,1>1,1", "BOX 1,1>4,1", "A 4,1>5,1", "Next 5,1>6,1", "Prev 0,2>1,2", "A 1,2>2,2",
                            "HL 2,2>3,2", "HL 3,2>4,2", "HL 4,2>5,2", "OUT 5,2>6,2"));
    // The cursor lands on the box's new start, not on the column inside the box where it was.
    EXPECT_EQ(cursor, TWinPoint(1, 1));
    EXPECT_EQ(grid.GetRightPowerRailPos(), TWinPoint(6, 0));

    grid.CleanForConversionToMnemonics();
    EXPECT_TRUE(grid.CheckConnections());
}
