/*
 * Checks how a rung's element grid keeps its order and resolves collisions while elements,
 * columns, lines and rails are inserted, moved or removed. Most tests fill a grid, run one
 * operation and compare the whole layout as text, where "A 2,0>3,0" is a name, the in-pos and the
 * out-pos, each as column and line. InsertOrDelete and InsertElement apply the collision rules,
 * while Append and AddAt place an element as given, which is how the tests build grids the rules
 * would not allow. Later tests cover pasted copies and the cells that two elements hold at once.
 */
#include <functional>
#include <random>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "elements/rung_element.h"
#include "ladder/rung.h"
#include "ladder/rung_element_list.h"
#include "rung_test_support.h"

using namespace rung_test;
using ::testing::ElementsAre;
using Elements = std::vector<std::unique_ptr<CRungElement>>;

namespace {

// Takes makers rather than elements because an initializer list can only be copied from, and a
// unique_ptr cannot be copied. Calling the makers anew also gives fresh elements each time.
Elements Of(std::vector<std::function<std::unique_ptr<CRungElement>()>> makers)
{
    Elements out;
    for (auto& make : makers)
        out.push_back(make());
    return out;
}

// A grid with both rails (right rail at column 6, two lines) and the given elements.
void Fill(CRungElementList& grid, Elements elements)
{
    // The rails go in first, so the elements are inserted into a grid that already has its bounds.
    // A failed ASSERT here leaves Fill but not the calling test, which then goes on with a partly
    // filled grid.
    ASSERT_TRUE(grid.InsertOrDelete(LeftRail(2)));
    ASSERT_TRUE(grid.InsertOrDelete(RightRail(6, 2)));
    ASSERT_TRUE(InsertAll(grid, std::move(elements)));
}

// One insertion: the grid beforehand, the element added, whether the grid should take it, and the
// layout expected afterwards. A refused element must leave the layout as it was.
struct TInsertCase {
    const char* name;
    std::function<Elements()> before;
    std::function<std::unique_ptr<CRungElement>()> added;
    bool taken;
    std::vector<std::string> after; // without the rails
};

} // namespace

// Runs one InsertElement per case on a fresh grid and checks the answer, the ownership of the
// element and the layout together.
TEST(ElementGridInsert, ReplacesRefusesAndCleansUpByTheRules)
{
    // The default box is three columns wide: from (2,1) it covers columns 2 to 4, so contacts at 3
    // and 4 go and the one at 5 stays. A counter's second input lies one line below its in-pos, so
    // a counter at (3,0) also claims (3,1). In the refused counter case the box blocks (3,0), and
    // the contact at (3,1) must survive, so a refusal may not come after something was already
    // deleted.
    const TInsertCase cases[] = {
        {"contact over coil replaces it", [] { return Of({[] { return Coil(2, 0); }}); },
         [] { return Contact(2, 0); }, true, {"A 2,0>3,0"}},
        {"line over contact is refused", [] { return Of({[] { return Contact(2, 0); }}); },
         [] { return HLine(2, 0); }, false, {"A 2,0>3,0"}},
        {"line over line replaces it", [] { return Of({[] { return HLine(2, 0); }}); },
         [] { return HLine(2, 0, 2); }, true, {"HL 2,0>4,0"}},
        {"contact inside a box is refused", [] { return Of({[] { return Box(2, 0); }}); },
         [] { return Contact(3, 0); }, false, {"BOX 2,0>5,0"}},
        {"contact at a box's in-pos replaces it", [] { return Of({[] { return Box(2, 0); }}); },
         [] { return Contact(2, 0); }, true, {"A 2,0>3,0"}},
        {"wide box deletes what it covers, keeps what follows",
         [] { return Of({[] { return Contact(3, 1); }, [] { return Contact(4, 1); }, [] { return Contact(5, 1); }}); },
         [] { return Box(2, 1); }, true, {"BOX 2,1>5,1", "A 5,1>6,1"}},
        {"wide box deletes the covered last element",
         [] { return Of({[] { return Contact(3, 1); }, [] { return Contact(4, 1); }}); },
         [] { return Box(2, 1); }, true, {"BOX 2,1>5,1"}},
        {"shorter vertical line is refused", [] { return Of({[] { return VLine(3, 0, 3); }}); },
         [] { return VLine(3, 0, 2); }, false, {"VL 3,0>3,3"}},
        {"equal vertical line is refused", [] { return Of({[] { return VLine(3, 0, 2); }}); },
         [] { return VLine(3, 0, 2); }, false, {"VL 3,0>3,2"}},
        {"longer vertical line replaces the shorter", [] { return Of({[] { return VLine(3, 0, 2); }}); },
         [] { return VLine(3, 0, 3); }, true, {"VL 3,0>3,3"}},
        {"vertical line at column 0 is refused", [] { return Elements{}; }, [] { return VLine(0, 0, 1); }, false, {}},
        {"contact stands after a vertical line at its in-pos", [] { return Of({[] { return VLine(3, 0); }}); },
         [] { return Contact(3, 0); }, true, {"VL 3,0>3,1", "A 3,0>4,0"}},
        {"vertical line goes before a contact at its in-pos", [] { return Of({[] { return Contact(3, 0); }}); },
         [] { return VLine(3, 0); }, true, {"VL 3,0>3,1", "A 3,0>4,0"}},
        {"contact at the right rail's in-pos stands after it", [] { return Elements{}; },
         [] { return Contact(6, 0); }, true, {"A 6,0>7,0"}},
        {"counter replaces what its second input overlaps", [] { return Of({[] { return Contact(3, 1); }}); },
         [] { return Counter(3, 0); }, true, {"CNT 3,0>4,0"}},
        {"refused counter loses nothing of what its inputs overlap",
         [] { return Of({[] { return Box(2, 0); }, [] { return Contact(3, 1); }}); }, [] { return Counter(3, 0); },
         false, {"BOX 2,0>5,0", "A 3,1>4,1"}},
        {"vertical line between the ends of a line of many cells joins it there",
         [] { return Of({[] { return HLine(1, 0, 3); }}); }, [] { return VLine(2, 0); }, true,
         {"HL 1,0>4,0", "VL 2,0>2,1"}},
        {"line of many cells inserted over a vertical line's top keeps it",
         [] { return Of({[] { return VLine(2, 0); }}); }, [] { return HLine(1, 0, 3); }, true,
         {"HL 1,0>4,0", "VL 2,0>2,1"}},
        {"vertical line inside a box is refused", [] { return Of({[] { return Box(2, 0); }}); },
         [] { return VLine(3, 0); }, false, {"BOX 2,0>5,0"}},
    };
    for (const TInsertCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRungElementList grid(0);
        Fill(grid, c.before());
        std::unique_ptr<CRungElement> added = c.added();
        // The pointer is passed by reference so that a refused element is not lost; after a
        // success it is null.
        bool taken = grid.InsertElement(added);
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(added == nullptr, taken);   // the grid took it, or it stays with the caller
        EXPECT_EQ(LayoutWithoutRails(grid), c.after);
        // Whatever was inserted, the left rail (type 1036) must still be at index 0.
        EXPECT_EQ(grid[0]->GetCoilType(), 1036);
    }
}

// A file may hold two vertical lines from one cell: a line laid there goes after both, as after
// one, whether it is inserted alone, laid in a run or placed with others.
TEST(ElementGridInsert, ALineGoesAfterEveryVerticalLineOfItsCell)
{
    // Makes a fresh rung per call, since each way of laying the line changes it. The rung's own
    // rails are removed first so that the appended ones are not doubled. Append is needed for the
    // second vertical line: it is shorter than the first, and the insert rules would refuse it.
    auto grid = [] {
        auto r = std::make_unique<CRung>(nullptr, 0);
        r->RemovePowerRails();
        r->Append(LeftRail(3));
        r->Append(VLine(3, 0, 2));
        r->Append(VLine(3, 0, 1));
        r->Append(RightRail(6, 3));
        r->SetLadderColumns(6);
        r->SetLadderLines(3);
        return r;
    };
    const std::vector<std::string> laid = {"LPR 0,0>0,3", "VL 3,0>3,2", "VL 3,0>3,1", "HL 3,0>4,0", "RPR 6,0>6,3"};
    auto inserted = grid();
    EXPECT_TRUE(inserted->InsertOrDelete(HLine(3, 0)));
    EXPECT_EQ(Layout(*inserted), laid);
    auto run = grid();
    EXPECT_EQ(run->InsertLineRun(0, 3, 4), 1);
    EXPECT_EQ(Layout(*run), laid);
    auto placed = grid();
    std::vector<std::unique_ptr<CRungElement>> elements;
    elements.push_back(HLine(3, 0));
    placed->AddRungElements(std::move(elements));
    EXPECT_EQ(Layout(*placed), laid);
}

TEST(ElementGridInsert, LeftRailReplacesTheOneAtIndexZero)
{
    CRungElementList grid(0);
    Fill(grid, Of({[] { return Contact(1, 0); }}));
    // The new left rail is four lines high while the right rail keeps its two: replacing one rail
    // does not resize the other.
    ASSERT_TRUE(grid.InsertOrDelete(LeftRail(4)));
    EXPECT_THAT(Layout(grid), ElementsAre("LPR 0,0>0,4", "A 1,0>2,0", "RPR 6,0>6,2"));
}

TEST(ElementGridInsert, KeepsGridOrderWhateverTheInsertOrder)
{
    CRungElementList grid(0);
    Fill(grid, Of({[] { return Contact(3, 1); }, [] { return Contact(1, 1); }, [] { return Contact(4, 0); },
                   [] { return VLine(2, 0); }, [] { return Contact(1, 0); }}));
    EXPECT_THAT(Layout(grid), ElementsAre("LPR 0,0>0,2", "A 1,0>2,0", "VL 2,0>2,1", "A 4,0>5,0", "RPR 6,0>6,2",
                                          "A 1,1>2,1", "A 3,1>4,1"));
}

TEST(ElementGridRails, OnlyPowerRailsLooksAtEveryElementButTheLeftRail)
{
    CRungElementList empty(0);
    EXPECT_TRUE(empty.HasOnlyPowerRails());

    CRungElementList rails(0);
    rails.AddPowerRails(4, 1);
    EXPECT_TRUE(rails.HasOnlyPowerRails());
    // Rails add nothing to the extent, so a rung with only rails measures zero by zero.
    EXPECT_EQ(rails.GetExtent(), TWinSize(0, 0));

    // A rung without rails whose one element is a contact has something to convert.
    CRungElementList railLess(0);
    ASSERT_TRUE(railLess.InsertOrDelete(Contact(0, 0)));
    EXPECT_FALSE(railLess.HasOnlyPowerRails());

    rails.InsertOrDelete(Contact(1, 0));
    EXPECT_FALSE(rails.HasOnlyPowerRails());
}

TEST(ElementGridRails, ExtentCountsLinesCountersAndVerticalLines)
{
    CRungElementList grid(0);
    Fill(grid, Of({[] { return Contact(2, 0); }, [] { return VLine(3, 0, 2); }, [] { return Counter(4, 1); }}));
    EXPECT_EQ(grid.GetExtent(), TWinSize(5, 3));
}

TEST(ElementGridRails, AddPowerRailsReplacesRailsAndDropsVerticalLinesOnTheRightRail)
{
    CRungElementList grid(0);
    Fill(grid, Of({[] { return Contact(1, 0); }, [] { return VLine(4, 0, 1); }}));
    // The right rail moves in from column 6 to 4, where the vertical line stands. That line would
    // coincide with the rail, so it is dropped, while the contact at column 1 is untouched.
    grid.AddPowerRails(4, 3);
    EXPECT_THAT(Layout(grid), ElementsAre("LPR 0,0>0,3", "A 1,0>2,0", "RPR 4,0>4,3"));
}

TEST(ElementGridRails, SetRailExtentOnlyWidens)
{
    CRungElementList grid(0);
    Fill(grid, Of({[] { return Coil(5, 0); }}));
    // Column 3 is left of the rail at 6 and is ignored, but the height still grows from 2 to 4
    // lines: the two arguments take effect independently.
    grid.SetRailExtent(3, 4);
    EXPECT_THAT(Layout(grid), ElementsAre("LPR 0,0>0,4", "OUT 5,0>6,0", "RPR 6,0>6,4"));

    // Widening from 6 to 8 carries the coil along so that it still touches the rail: it moves from
    // column 5 to 7, and two lines of one cell bridge columns 5 and 6.
    grid.SetRailExtent(8, 4);
    EXPECT_THAT(LayoutWithoutRails(grid), ElementsAre("HL 5,0>6,0", "HL 6,0>7,0", "OUT 7,0>8,0"));
    EXPECT_EQ(grid.GetRightPowerRailPos(), TWinPoint(8, 0));
}

TEST(ElementGridRails, MissingRightRailIsMadeOverTheExtent)
{
    CRungElementList grid(0);
    ASSERT_TRUE(grid.InsertOrDelete(LeftRail(1)));
    ASSERT_TRUE(grid.InsertOrDelete(Contact(1, 0)));
    ASSERT_TRUE(grid.InsertOrDelete(Contact(2, 1)));
    // Asking for the position changes the grid: with no right rail present, one is created. The
    // contact at (2,1) ends at column 3 and is on the second line, hence a rail at column 3 that
    // is two lines high.
    EXPECT_EQ(grid.GetRightPowerRailPos(), TWinPoint(3, 0));
    EXPECT_THAT(Layout(grid), ElementsAre("LPR 0,0>0,1", "A 1,0>2,0", "RPR 3,0>3,2", "A 2,1>3,1"));
}

TEST(ElementGridSearch, PointSearchesFindTheirElements)
{
    CRungElementList grid(0);
    // A at (1,0), counter at (2,0) with its second input at (2,1), a vertical line (2,0)-(2,1)
    // and a contact on line 1 ending at the counter's second input.
    Fill(grid, Of({[] { return Contact(1, 0); }, [] { return VLine(2, 0); }, [] { return Counter(2, 0); },
                   [] { return Contact(1, 1); }}));
    const int contact = 1;
    const int vertical = 2;
    const int counter = 3;
    ASSERT_EQ(grid[counter]->GetCoilType(), 1023);

    // The two searches by out-pos: the contact's out-pos is (2,0), while nothing ends at (3,1),
    // because the counter's out-pos is on its first line.
    EXPECT_EQ(grid.FindIndexByOutPos({2, 0}), contact);
    EXPECT_EQ(grid.FindIndexByOutPos({3, 1}), -1);
    EXPECT_EQ(grid.FindIndexByInputPos({2, 0}), vertical);   // vertical lines count here
    EXPECT_EQ(grid.FindInputElementIndex({2, 0}), counter);  // but not here
    EXPECT_EQ(grid.FindInputElementIndex({2, 1}), counter);  // a further input
    EXPECT_EQ(grid.FindIndexEndingAt({2, 1}), vertical);     // the line passes from above
    EXPECT_EQ(grid.FindVerticalLineThrough({2, 1}), vertical);
    EXPECT_EQ(grid.FindVerticalLineThrough({2, 0}), -1);     // only from above
    EXPECT_EQ(grid.FindVerticalLineStartingAt({2, 0}), vertical);
    EXPECT_EQ(grid.FindVerticalLineStartingAt({2, 1}), -1);  // only at its top
    EXPECT_EQ(grid.FindVerticalLineStartingAt({6, 0}), -1);  // a rail is no plain vertical line
    // The counter is found at (2,1) through its second input, although its in-pos is (2,0).
    EXPECT_EQ(grid.FindElementCovering({2, 1}), grid[counter]);
    EXPECT_EQ(grid.FindElementOverlapping({2, 1}), grid[counter]);
    EXPECT_EQ(grid.FindElementAt({2, 0}), grid[counter]);
    EXPECT_EQ(grid.FindVerticalLineAt({2, 0}), grid[vertical]);
    EXPECT_EQ(grid.FindElementAt({5, 5}), nullptr);

    // Detaching hands the element to the test, still at its old position, instead of destroying
    // it. Removals shift the indices, so the steps from here on address elements by position.
    std::unique_ptr<CRungElement> detached = grid.DetachElementAt({1, 1});
    ASSERT_TRUE(detached);
    EXPECT_EQ(detached->GetInPos(0), TWinPoint(1, 1));
    EXPECT_TRUE(grid.DeleteVerticalLineAt({2, 0}));
    // The second call finds nothing left at that cell and answers false.
    EXPECT_FALSE(grid.DeleteVerticalLineAt({2, 0}));
    EXPECT_TRUE(grid.DeleteElementAt({1, 0}));
    EXPECT_THAT(LayoutWithoutRails(grid), ElementsAre("CNT 2,0>3,0"));
}

TEST(ElementGridColumns, InsertColumnShiftsAndBridges)
{
    CRungElementList grid(0);
    // Column 2 holds all three situations: a contact ending there, a vertical line standing there
    // and contacts starting there on both lines. The coil further right just moves from 5 to 6,
    // and the rail from 6 to 7.
    Fill(grid, Of({[] { return Contact(1, 0); }, [] { return Contact(2, 0); }, [] { return Coil(5, 0); },
                   [] { return VLine(2, 0); }, [] { return Contact(2, 1); }}));
    grid.InsertColumn(2);
    // The vertical line at the column stays; what started there moves on and is bridged.
    EXPECT_THAT(Layout(grid), ElementsAre("LPR 0,0>0,2", "A 1,0>2,0", "VL 2,0>2,1", "HL 2,0>3,0", "A 3,0>4,0",
                                          "OUT 6,0>7,0", "RPR 7,0>7,2", "HL 2,1>3,1", "A 3,1>4,1"));

    // At the rail's column, outputs that reach the rail get a line to it.
    grid.InsertColumn(7);
    EXPECT_THAT(LayoutWithoutRails(grid).back(), "A 3,1>4,1");
    EXPECT_TRUE(grid.FindElementAt({7, 0}) != nullptr);
    EXPECT_EQ(grid.GetRightPowerRailPos(), TWinPoint(8, 0));
}

TEST(ElementGridColumns, DeleteColumnRemovesWhatCoversIt)
{
    CRungElementList grid(0);
    Fill(grid, Of({[] { return Contact(1, 0); }, [] { return Contact(2, 0); }, [] { return Contact(3, 0); },
                   [] { return VLine(3, 0); }, [] { return Contact(3, 1); }}));
    grid.DeleteColumn(2);
    EXPECT_THAT(Layout(grid), ElementsAre("LPR 0,0>0,2", "A 1,0>2,0", "VL 2,0>2,1", "A 2,0>3,0", "RPR 5,0>5,2",
                                          "A 2,1>3,1"));
}

TEST(ElementGridLines, InsertLineMovesTheLowerPartAndExtendsLinesEndingThere)
{
    CRungElementList grid(0);
    Fill(grid, Of({[] { return Contact(1, 0); }, [] { return VLine(2, 0); }, [] { return Contact(2, 1); },
                   [] { return Counter(4, 0); }}));
    EXPECT_EQ(grid.InsertLine({0, 1}), 3);
    EXPECT_THAT(Layout(grid), ElementsAre("LPR 0,0>0,3", "A 1,0>2,0", "VL 2,0>2,1", "CNT 4,0>5,0", "RPR 6,0>6,3",
                                          "VL 2,1>2,2", "A 2,2>3,2"));
    // The counter starts above the inserted line and stays, but its second input moves down with
    // the lower part, from (4,1) to (4,2).
    EXPECT_EQ(grid[3]->GetInPos(1), TWinPoint(4, 2));
}

TEST(ElementGridLines, InsertLineBridgesEachColumnOnceInGridOrder)
{
    // Two vertical lines end on the line in column 4 (a damaged file kept both): one bridge there.
    CRungElementList grid(0);
    Fill(grid, Of({[] { return Contact(1, 0); }, [] { return VLine(2, 0); }, [] { return VLine(4, 0); },
                   [] { return Contact(1, 1); }, [] { return Contact(5, 1); }}));
    // An insert would refuse an equal vertical line, so AddAt places the duplicate directly. Index
    // 4 is just behind the first one and ahead of the right rail, which keeps the list in grid
    // order.
    grid.AddAt(VLine(4, 0), 4);
    EXPECT_EQ(grid.InsertLine({0, 1}), 3);
    EXPECT_THAT(Layout(grid), ElementsAre("LPR 0,0>0,3", "A 1,0>2,0", "VL 2,0>2,1", "VL 4,0>4,1", "VL 4,0>4,1",
                                          "RPR 6,0>6,3", "VL 2,1>2,2", "VL 4,1>4,2", "A 1,2>2,2", "A 5,2>6,2"));
}

TEST(ElementGridLines, DeleteLineTreatsVerticalLinesByWhereTheyEnd)
{
    {
        SCOPED_TRACE("line 0 deletes the vertical lines starting there");
        CRungElementList grid(0);
        Fill(grid, Of({[] { return Contact(1, 0); }, [] { return VLine(2, 0); }, [] { return Contact(2, 1); }}));
        EXPECT_EQ(grid.DeleteLine({0, 0}), 1);
        EXPECT_THAT(LayoutWithoutRails(grid), ElementsAre("A 2,0>3,0"));
    }
    {
        SCOPED_TRACE("another line deletes the vertical lines ending there");
        CRungElementList grid(0);
        // Three lines are needed here and Fill makes rails of two, so the grid is built by hand,
        // without a right rail.
        ASSERT_TRUE(grid.InsertOrDelete(LeftRail(3)));
        ASSERT_TRUE(InsertAll(grid, Of({[] { return Contact(1, 0); }, [] { return VLine(2, 0); },
                                        [] { return VLine(3, 1); }, [] { return Contact(1, 1); },
                                        [] { return Contact(1, 2); }})));
        EXPECT_EQ(grid.DeleteLine({0, 1}), 2);
        EXPECT_THAT(LayoutWithoutRails(grid), ElementsAre("A 1,0>2,0", "VL 3,0>3,1", "A 1,1>2,1"));
    }
}

TEST(ElementGridOrder, SortElementsRestoresGridOrder)
{
    CRungElementList grid(0);
    // Append keeps the order of the calls, so the list starts out unsorted, with even the left
    // rail in the middle.
    grid.Append(Contact(3, 1));
    grid.Append(RightRail(5, 2));
    grid.Append(Contact(1, 0));
    grid.Append(LeftRail(2));
    grid.Append(VLine(1, 0));
    grid.SortElements();
    EXPECT_THAT(Layout(grid), ElementsAre("LPR 0,0>0,2", "VL 1,0>1,1", "A 1,0>2,0", "RPR 5,0>5,2", "A 3,1>4,1"));
}

TEST(ElementGridOrder, MoveRightRailCarriesOutputsAndTimerLines)
{
    CRungElementList grid(0);
    ASSERT_TRUE(grid.InsertOrDelete(LeftRail(2)));
    ASSERT_TRUE(grid.InsertOrDelete(RightRail(4, 2)));
    ASSERT_TRUE(InsertAll(grid, Of({[] { return Contact(2, 0); }, [] { return Coil(3, 0); },
                                    [] { return Timer(1, 1); }, [] { return HLine(2, 1, 2); }})));
    grid.MoveRightRail(6, 4);
    EXPECT_THAT(LayoutWithoutRails(grid),
                ElementsAre("A 2,0>3,0", "HL 3,0>4,0", "HL 4,0>5,0", "OUT 5,0>6,0", "TIM 1,1>2,1", "HL 2,1>4,1",
                            "HL 4,1>5,1", "HL 5,1>6,1"));
    EXPECT_EQ(grid.GetRightPowerRailPos(), TWinPoint(6, 0));

    grid.MoveRightRail(5, 6); // never narrows
    EXPECT_EQ(grid.GetRightPowerRailPos(), TWinPoint(6, 0));
}

// Copies of a block pasted together meet the rung's own elements by the insert's rules, not one
// another: lines the block held drawn over one another (as other writers draw them) come back as
// they were, in any order of the copies; a line of the copy over an element the rung holds is
// refused, and a copy pasted over itself is not laid twice.
TEST(ElementGridInsert, PastedCopiesKeepTheirLinesDrawnOverOneAnother)
{
    // In the refusal case the first copied line covers columns 1 and 2 and is laid, while the
    // second covers 2 and 3 and meets the contact at 3. The last case pastes four lines onto an
    // identical set and must end with four, not eight.
    const struct {
        const char* name;
        std::function<Elements()> rung;     // besides the rails (right rail at 6, two lines)
        std::function<Elements()> copies;
        std::vector<std::string> after;    // without the rails
    } cases[] = {
        {"two lines overlapping in a column",
         [] { return Elements(); },
         [] { return Of({[] { return Contact(0, 0); }, [] { return HLine(1, 0, 2); }, [] { return HLine(2, 0, 2); },
                         [] { return Coil(4, 0); }}); },
         {"A 0,0>1,0", "HL 1,0>3,0", "HL 2,0>4,0", "OUT 4,0>5,0"}},
        {"the same, copies last first",
         [] { return Elements(); },
         [] { return Of({[] { return Coil(4, 0); }, [] { return HLine(2, 0, 2); }, [] { return HLine(1, 0, 2); },
                         [] { return Contact(0, 0); }}); },
         {"A 0,0>1,0", "HL 1,0>3,0", "HL 2,0>4,0", "OUT 4,0>5,0"}},
        {"a short line from a long one's cell, and vertical lines from one cell",
         [] { return Elements(); },
         [] { return Of({[] { return HLine(1, 0, 1); }, [] { return HLine(1, 0, 3); }, [] { return VLine(2, 0, 1); },
                         [] { return VLine(2, 0, 2); }}); },
         {"HL 1,0>2,0", "HL 1,0>4,0", "VL 2,0>2,1", "VL 2,0>2,2"}},
        {"a line the copy holds twice",
         [] { return Elements(); },
         [] { return Of({[] { return VLine(2, 0, 1); }, [] { return VLine(2, 0, 1); }}); },
         {"VL 2,0>2,1", "VL 2,0>2,1"}},
        {"a copied line over a contact of the rung is refused",
         [] { return Of({[] { return Contact(3, 0); }}); },
         [] { return Of({[] { return HLine(1, 0, 2); }, [] { return HLine(2, 0, 2); }}); },
         {"HL 1,0>3,0", "A 3,0>4,0"}},
        {"copies pasted over themselves",
         [] { return Of({[] { return HLine(1, 0, 2); }, [] { return HLine(2, 0, 2); }, [] { return VLine(2, 0, 2); },
                         [] { return VLine(2, 0, 1); }}); },
         [] { return Of({[] { return HLine(1, 0, 2); }, [] { return HLine(2, 0, 2); }, [] { return VLine(2, 0, 2); },
                         [] { return VLine(2, 0, 1); }}); },
         {"HL 1,0>3,0", "VL 2,0>2,1", "VL 2,0>2,2", "HL 2,0>4,0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rung is put together with Append because some cases start from lines that an insert
        // would refuse. The right rail is appended last, so RestoreGridOrder has to sort the list
        // before the copies are added.
        CRung rung(nullptr, 0);
        rung.RemovePowerRails();
        rung.Append(LeftRail(2));
        for (auto& e : c.rung())
            rung.Append(std::move(e));
        rung.Append(RightRail(6, 2));
        rung.RestoreGridOrder();
        rung.SetLadderColumns(6);
        rung.SetLadderLines(2);
        rung.AddCopiedElements(c.copies());
        EXPECT_EQ(LayoutWithoutRails(rung), c.after);
        // Lines drawn over one another are allowed, so none of these pastes may leave a cell
        // reported as held twice.
        EXPECT_TRUE(rung.CellsHeldTwice().empty());
    }
}

// Two elements never hold one cell, save two horizontal lines: an element over another's cell, in
// its rectangle or its input column, is told with the cell.
TEST(ElementGridInsert, CellsHeldTwiceAreThoseOfAnElementOverAnother)
{
    // In the box cases the line covers columns 0 to 2 and the box columns 1 to 3, so they share 1
    // and 2. The answer has to be the same whichever of the two is listed first.
    const struct {
        const char* name;
        std::function<Elements()> elements;
        std::vector<TWinPoint> twice;
    } cases[] = {
        {"lines over lines and vertical lines hold no cell twice",
         [] { return Of({[] { return HLine(1, 0, 2); }, [] { return HLine(2, 0, 2); }, [] { return VLine(2, 0, 1); },
                         [] { return VLine(2, 0, 1); }, [] { return Contact(4, 0); }}); },
         {}},
        {"a contact on a coil's cell", [] { return Of({[] { return Coil(3, 0); }, [] { return Contact(3, 0); }}); },
         {{3, 0}}},
        {"a line through a box", [] { return Of({[] { return HLine(0, 0, 3); }, [] { return Box(1, 0); }}); },
         {{1, 0}, {2, 0}}},
        {"the same listed out of grid order", [] { return Of({[] { return Box(1, 0); }, [] { return HLine(0, 0, 3); }}); },
         {{1, 0}, {2, 0}}},
        {"a contact on a counter's reset input", [] { return Of({[] { return Counter(2, 0); }, [] { return Contact(2, 1); }}); },
         {{2, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Append without a later sort keeps the listed order, which the out of order case depends
        // on.
        CRungElementList grid(0);
        grid.Append(LeftRail(2));
        for (auto& e : c.elements())
            grid.Append(std::move(e));
        grid.Append(RightRail(6, 2));
        std::vector<TWinPoint> twice = grid.CellsHeldTwice();
        EXPECT_EQ(twice, c.twice);
    }
}

// The pass over a grid in order finds the cells the sort of every cell finds (a grid listed in
// another order is sorted whole): random elements of every shape, many over one another.
TEST(ElementGridInsert, CellsHeldTwiceAreFoundAlikeInAnyOrder)
{
    // The fixed seed makes the same grids in each run, so a failing round can be repeated.
    std::mt19937 random(7);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 200; ++round) {
        // The makers capture their numbers by value, because they are called after the loop that
        // picked those numbers has ended.
        std::vector<std::function<std::unique_ptr<CRungElement>()>> made;
        // Twelve elements start within 8 columns and 4 lines, which makes overlaps frequent.
        for (int i = 0; i < 12; ++i) {
            const int x = pick(8), y = pick(4), n = 1 + pick(3);
            switch (pick(6)) {
            case 0: made.push_back([=] { return Contact(x, y); }); break;
            case 1: made.push_back([=] { return Box(x, y, n); }); break;
            case 2: made.push_back([=] { return Counter(x, y); }); break;
            // Adding 1 keeps vertical lines off column 0, where an insert refuses them.
            case 3: made.push_back([=] { return VLine(1 + x, y, n); }); break;
            // Two of the six picks end here, so horizontal lines are the most frequent shape, and
            // they are the one kind that may share a cell with its own kind.
            default: made.push_back([=] { return HLine(x, y, n); }); break;
            }
        }
        // Each grid owns its elements, so every maker runs twice to give both grids equal but
        // separate ones. Only the second grid is then sorted.
        CRungElementList listed(0), ordered(0);
        for (const auto& make : made) {
            listed.Append(make());
            ordered.Append(make());
        }
        ordered.RestoreGridOrder();
        SCOPED_TRACE(round);
        // The vectors are compared whole, so the cells must also come in the same sequence,
        // without repeats in just one of them.
        EXPECT_EQ(listed.CellsHeldTwice(), ordered.CellsHeldTwice());
    }
}
