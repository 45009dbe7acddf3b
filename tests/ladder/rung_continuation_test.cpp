#include <gmock/gmock.h>
#include <algorithm>
#include <iterator>
#include <random>
#include <set>
#include <tuple>
#include <gtest/gtest.h>

#include "elements/rung_element.h"
#include "foundation/rung_parameters.h"
#include "ladder/error_list.h"
#include "ladder/grid_helpers.h"
#include "ladder/rung.h"
#include "platform/system/message_box.h"
#include "rung_test_support.h"
#include "support/rung_file_orders.h"
#include "support/scripted_message_boxes.h"

using namespace rung_test;
using ::testing::ElementsAre;

namespace {

class ContinuationTest : public ::testing::Test {
protected:
    TTempFile temp;
    CRungParameters parameters{temp.Sibling("settings.ini")};
    TScopedTestElements registered;
    TScriptedMessageBoxes boxes; // no box is expected: any would fail the test

    // One line: contacts in columns 0 .. columns - 2 and a coil ending at the rail.
    std::unique_ptr<CRung> Line(int columns, int lines = 1)
    {
        auto rung = std::make_unique<CRung>(&parameters, 0);
        rung->SetLadderColumns(static_cast<unsigned short>(columns));
        for (int y = 0; y < lines; ++y) {
            for (int x = 0; x < columns - 1; ++x)
                rung->AddRungElement(Contact(x, y, "X" + std::to_string(x)));
            rung->AddRungElement(Coil(columns - 1, y, "Y" + std::to_string(y)));
        }
        return rung;
    }

    static int Count(const CRungElementList& grid, uint16_t coilType)
    {
        int n = 0;
        for (int i = 0; i < grid.GetItemsInContainer(); ++i)
            n += grid[i]->GetCoilType() == coilType ? 1 : 0;
        return n;
    }
};

} // namespace

TEST_F(ContinuationTest, TenColumnsMakeTwoSegmentsAndJoinBackExactly)
{
    std::unique_ptr<CRung> rung = Line(10);
    const auto original = Layout(*rung);
    TWinPoint cursor(9, 0); // on the coil

    rung->RungAddContinuationLines(rung->GetExtent(), 6, cursor);
    EXPECT_THAT(LayoutWithoutRails(*rung),
                ElementsAre("A 0,0>1,0", "A 1,0>2,0", "A 2,0>3,0", "A 3,0>4,0", "A 4,0>5,0", "Next 5,0>6,0",
                            "Prev 0,1>1,1", "A 1,1>2,1", "A 2,1>3,1", "A 3,1>4,1", "A 4,1>5,1", "OUT 5,1>6,1"));
    EXPECT_EQ(rung->GetRightPowerRailPos(), TWinPoint(6, 0));
    EXPECT_EQ(rung->GetLadderColumns(), 6);
    EXPECT_EQ(rung->GetLadderLines(), 2);
    EXPECT_EQ(cursor, TWinPoint(5, 1)); // followed the coil
    EXPECT_EQ(rung->FindElementAt({1, 1})->GetOperand(0), "X5");

    rung->RemoveContinuationLines(2, cursor);
    EXPECT_EQ(Layout(*rung), original);
    EXPECT_EQ(rung->GetLadderColumns(), 10);
    EXPECT_EQ(rung->GetLadderLines(), 1);
    EXPECT_EQ(cursor, TWinPoint(9, 0));
    EXPECT_EQ(rung->FindElementAt({5, 0})->GetOperand(0), "X5");
}

TEST_F(ContinuationTest, RailColumnBelowSixSplitsAsSix)
{
    std::unique_ptr<CRung> four = Line(10);
    std::unique_ptr<CRung> six = Line(10);
    TWinPoint cursor;
    four->RungAddContinuationLines(four->GetExtent(), 4, cursor);
    six->RungAddContinuationLines(six->GetExtent(), 6, cursor);
    EXPECT_EQ(LayoutWithoutRails(*four), LayoutWithoutRails(*six));
}

TEST_F(ContinuationTest, ElevenColumnsMakeThreeSegments)
{
    std::unique_ptr<CRung> rung = Line(11);
    const auto original = Layout(*rung);
    TWinPoint cursor(0, 0);
    rung->RungAddContinuationLines(rung->GetExtent(), 6, cursor);
    EXPECT_THAT(LayoutWithoutRails(*rung),
                ElementsAre("A 0,0>1,0", "A 1,0>2,0", "A 2,0>3,0", "A 3,0>4,0", "A 4,0>5,0", "Next 5,0>6,0",
                            "Prev 0,1>1,1", "A 1,1>2,1", "A 2,1>3,1", "A 3,1>4,1", "A 4,1>5,1", "Next 5,1>6,1",
                            "Prev 0,2>1,2", "A 1,2>2,2", "HL 2,2>3,2", "HL 3,2>4,2", "HL 4,2>5,2", "OUT 5,2>6,2"));
    EXPECT_EQ(rung->GetLadderLines(), 3);

    // Joined, the rung is 14 columns wide (three segments of four and two); the lines that
    // filled the last segment go again when the rung is narrowed to its old width.
    rung->RemoveContinuationLines(2, cursor);
    EXPECT_EQ(rung->GetLadderColumns(), 14);
    EXPECT_TRUE(rung->RemoveHorizontalLine(11, cursor));
    EXPECT_EQ(Layout(*rung), original);
}

TEST_F(ContinuationTest, NarrowRungsOnlyGetTheirRailMovedAndOutputsCarried)
{
    std::unique_ptr<CRung> narrow = Line(4);
    TWinPoint cursor;
    narrow->RungAddContinuationLines(narrow->GetExtent(), 8, cursor);
    // The output follows the rail, joined to its old place by lines.
    EXPECT_THAT(LayoutWithoutRails(*narrow), ElementsAre("A 0,0>1,0", "A 1,0>2,0", "A 2,0>3,0", "HL 3,0>4,0",
                                                         "HL 4,0>5,0", "HL 5,0>6,0", "HL 6,0>7,0", "OUT 7,0>8,0"));
    EXPECT_EQ(narrow->GetRightPowerRailPos(), TWinPoint(8, 0));

    CRung railsOnly(&parameters, 0);
    railsOnly.AddContinuationLines(0, 1, 8, &cursor);
    EXPECT_THAT(Layout(railsOnly), ElementsAre("LPR 0,0>0,1", "RPR 8,0>8,1"));

    std::unique_ptr<CRung> exact = Line(6);
    const auto before = Layout(*exact);
    exact->AddContinuationLines(6, 1, 6, &cursor);
    EXPECT_EQ(Layout(*exact), before);
}

TEST_F(ContinuationTest, EachNetworkIsSplitOnItsOwnAndCountersStayWhole)
{
    auto rung = std::make_unique<CRung>(&parameters, 0);
    rung->SetLadderColumns(10);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 9; ++x)
            rung->AddRungElement(Contact(x, y));
        rung->AddRungElement(Coil(9, y));
    }
    EXPECT_TRUE(rung->CheckNoVerticalLine(0));
    TWinPoint cursor;
    rung->RungAddContinuationLines(rung->GetExtent(), 6, cursor);
    EXPECT_EQ(rung->GetLadderLines(), 4);
    EXPECT_EQ(Count(*rung, 1018), 2);
    EXPECT_EQ(rung->FindElementAt({5, 0})->GetCoilType(), 1018);
    EXPECT_EQ(rung->FindElementAt({5, 1})->GetCoilType(), 1003);
    EXPECT_EQ(rung->FindElementAt({5, 2})->GetCoilType(), 1018);
    EXPECT_EQ(rung->FindElementAt({5, 3})->GetCoilType(), 1003);

    rung->RemoveContinuationLines(2, cursor);
    EXPECT_EQ(rung->GetLadderLines(), 2);
    EXPECT_EQ(Count(*rung, 1018), 0);
    EXPECT_EQ(rung->FindElementAt({9, 1})->GetCoilType(), 1003);
}

// A rung whose segments take exactly the lines a rung can have is split: lines of six contacts
// and an output, two segments each. Neither count made before the split refuses it.
TEST_F(ContinuationTest, ARungSplitIntoExactlyTheMostLinesIsSplit)
{
    const CRung::TQuietGrowth quiet;
    const int lines = CRung::kMaxLines / 2;
    auto rung = std::make_unique<CRung>(&parameters, 0);
    rung->AddPowerRails(7, lines);
    for (int y = 0; y < lines; ++y) {   // laid as a file holds them: placing each costs a search
        for (int x = 0; x < 6; ++x)
            rung->Append(Contact(x, y));
        rung->Append(Coil(6, y));
    }
    rung->RestoreGridOrder();
    rung->SetLadderColumns(7);
    rung->SetLadderLines(lines);
    EXPECT_FALSE(rung->SplitCertainlyTooTall(6));
    TWinPoint cursor;
    EXPECT_TRUE(rung->SplitForRail(rung->GetExtent(), 6, cursor, true, 2));
    EXPECT_TRUE(rung->HasContinuationLines());
    EXPECT_EQ(rung->GetLadderLines(), CRung::kMaxLines);
    EXPECT_EQ(rung->GetLadderColumns(), 6);
}

TEST_F(ContinuationTest, UnpairedOrMisalignedMarksLeaveTheRungAsItWas)
{
    {
        SCOPED_TRACE("more next-line marks than previous-line marks");
        std::unique_ptr<CRung> rung = Line(6, 2);
        rung->AddRungElement(std::make_unique<CContinueNextLine>(TWinPoint(4, 0)));
        const auto before = Layout(*rung);
        TWinPoint cursor(1, 1);
        rung->RemoveContinuationLines(2, cursor);
        EXPECT_EQ(Layout(*rung), before);
    }
    {
        SCOPED_TRACE("two next-line marks on one line cannot be aligned");
        auto rung = std::make_unique<CRung>(&parameters, 0);
        rung->SetLadderColumns(9);
        rung->AddRungElement(Contact(0, 0));
        rung->AddRungElement(std::make_unique<CContinueNextLine>(TWinPoint(5, 0)));
        rung->AddRungElement(std::make_unique<CContinueNextLine>(TWinPoint(7, 0)));
        rung->AddRungElement(std::make_unique<CContinuePrevLine>(TWinPoint(0, 1)));
        rung->AddRungElement(std::make_unique<CContinuePrevLine>(TWinPoint(0, 2)));
        rung->AddRungElement(Coil(8, 2));
        const auto before = Layout(*rung);
        const unsigned short lines = rung->GetLadderLines();
        TWinPoint cursor(8, 2);
        rung->RemoveContinuationLines(2, cursor);
        EXPECT_EQ(Layout(*rung), before);
        EXPECT_EQ(rung->GetLadderLines(), lines);
        EXPECT_EQ(cursor, TWinPoint(8, 2));
    }
    {
        SCOPED_TRACE("a previous-line mark far right would shift the next segment off the grid");
        auto rung = std::make_unique<CRung>(&parameters, 0);
        rung->SetLadderColumns(8);
        rung->AddRungElement(Contact(0, 0));
        rung->AddRungElement(std::make_unique<CContinueNextLine>(TWinPoint(6, 0)));
        rung->AddRungElement(std::make_unique<CContinuePrevLine>(TWinPoint(40, 1)));
        rung->AddRungElement(Contact(0, 1));
        rung->AddRungElement(Coil(41, 1));
        const auto before = Layout(*rung);
        TWinPoint cursor(0, 1);
        rung->RemoveContinuationLines(2, cursor);
        EXPECT_TRUE(rung->EveryElementFitsTheGrid());
        EXPECT_EQ(Layout(*rung), before);
        EXPECT_EQ(cursor, TWinPoint(0, 1));
    }
}

namespace {

// A two-line output (the counter's shape, standing next to the rail).
class TTallCounterOutput : public TCounter {
public:
    using TCounter::TCounter;
    bool IsOutputEquivalent() const override { return true; }
};

} // namespace

TEST_F(ContinuationTest, TallOutputAtTheFixedRailGetsItsLinesOpened)
{
    // A rung exactly as wide as the fixed rail: a two-line output whose second line is taken
    // gets an empty line there, and the vertical line beside it is carried across.
    auto rung = std::make_unique<CRung>(&parameters, 0);
    rung->SetLadderColumns(6);
    rung->AddRungElement(Contact(0, 0));
    rung->AddRungElement(VLine(1, 0));
    rung->AddRungElement(Contact(1, 0));
    rung->AddRungElement(Contact(1, 1));
    rung->AddRungElement(std::make_unique<TTallCounterOutput>(TWinPoint(5, 0)));
    rung->AddRungElement(Contact(2, 1));
    TWinPoint cursor;
    rung->RungAddContinuationLines(TWinSize(6, 2), 6, cursor);
    EXPECT_THAT(LayoutWithoutRails(*rung), ElementsAre("A 0,0>1,0", "VL 1,0>1,1", "A 1,0>2,0", "CNT 5,0>6,0",
                                                       "VL 1,1>1,2", "A 1,2>2,2", "A 2,2>3,2"));
    EXPECT_EQ(rung->FindElementAt({5, 0})->GetInPos(1), TWinPoint(5, 2));
    EXPECT_EQ(rung->GetLadderLines(), 3);
    EXPECT_EQ(rung->GetLadderColumns(), 6);
}

TEST_F(ContinuationTest, HundredLinesAndTwoHundredColumnsAreHandled)
{
    {
        SCOPED_TRACE("a block of a hundred joined lines");
        auto rung = std::make_unique<CRung>(&parameters, 0);
        rung->SetLadderColumns(3);
        rung->SetLadderLines(100);
        for (int y = 0; y < 100; ++y) {
            rung->AddRungElement(Contact(0, y));
            if (y > 0)
                rung->AddRungElement(VLine(1, y - 1));
        }
        rung->AddRungElement(Coil(2, 0));
        rung->AddRungElement(HLine(1, 0));
        EXPECT_EQ(rung->GetLadderLines(), 100);
        EXPECT_EQ(rung->GetActualRungLines(), 100);
        EXPECT_EQ(boxes.Count(), 0u);
        boxes.Answer(mrOk); // growing a block of a hundred joined lines warns
        rung->AddRow({0, 100});
        EXPECT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(rung->GetLadderLines(), 101);

        std::unique_ptr<CRung> copy = rung->DuplicateRung();
        ASSERT_TRUE(copy);
        EXPECT_EQ(Layout(*copy), Layout(*rung));
        rung->CleanForConversionToMnemonics();
        EXPECT_TRUE(rung->CheckConnections()) << rung->GetErrorList()->Count();
        rung->BuildConnections();
        EXPECT_EQ(rung->GetErrorList()->Count(), 0u);
        rung->DeleteRow({0, 100});
        rung->DeleteRow({0, 50});
        EXPECT_EQ(rung->GetLadderLines(), 99);
        TWinPoint cursor;
        rung->RungAddContinuationLines(rung->GetExtent(), 6, cursor);
        EXPECT_EQ(Count(*rung, 1018), 0);
    }
    {
        SCOPED_TRACE("three joined lines two hundred columns wide");
        std::unique_ptr<CRung> rung = Line(200, 3);
        rung->AddRungElement(VLine(1, 0, 2));
        const auto original = LayoutWithoutRails(*rung);
        rung->CleanForConversionToMnemonics();
        EXPECT_TRUE(rung->CheckConnections());
        rung->BuildConnections();

        TWinPoint cursor(150, 2);
        rung->RungAddContinuationLines(rung->GetExtent(), 6, cursor);
        // 49 segment boundaries on each of the three lines: more pairs than a fixed table held.
        EXPECT_EQ(Count(*rung, 1018), 147);
        EXPECT_EQ(Count(*rung, 1017), 147);
        for (int i = 0; i < rung->GetItemsInContainer(); ++i) {
            const CRungElement& e = *(*rung)[i];
            EXPECT_GE(e.GetInPos(0).x, 0);
            EXPECT_LE(e.GetOutPos().x, 6);
        }
        rung->RemoveContinuationLines(2, cursor);
        EXPECT_EQ(rung->GetLadderColumns(), 202); // fifty segments of four columns and two
        EXPECT_TRUE(rung->RemoveHorizontalLine(200, cursor));
        EXPECT_EQ(LayoutWithoutRails(*rung), original);
        EXPECT_EQ(rung->GetLadderLines(), 3);
        EXPECT_EQ(rung->GetLadderColumns(), 200);
        EXPECT_EQ(cursor, TWinPoint(150, 2));
    }
}

// ---- splitting large rungs: placed in order, with the results of placing one by one ----

namespace {

// A rung of random elements on `lines` lines and `columns` columns. Through AddRungElement, as
// the editor places them, or appended as they come, as a file may hold them (overlaps and all).
std::unique_ptr<CRung> RandomRung(CRungParameters& parameters, unsigned seed, int lines, int columns, bool appended)
{
    std::mt19937 random(seed);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto rung = std::make_unique<CRung>(&parameters, 0);
    rung->SetLadderColumns(static_cast<unsigned short>(columns));
    rung->SetLadderLines(static_cast<unsigned short>(lines));
    const int count = lines * columns * 2 / 3;
    for (int i = 0; i < count; ++i) {
        const int x = pick(columns);
        const int y = pick(lines);
        std::unique_ptr<CRungElement> e;
        switch (pick(12)) {
        case 0: case 1: case 2: e = Contact(x, y, "X" + std::to_string(pick(8))); break;
        case 3: e = Coil(x, y, "Y" + std::to_string(pick(8))); break;
        case 4: e = Box(x, y, 2 + pick(2)); break;
        case 5: e = Timer(x, y); break;
        case 6: if (y + 1 < lines) e = Counter(x, y); break;
        case 7: case 8: e = HLine(x, y, 1 + pick(4)); break;
        default: if (x > 0 && y + 1 < lines) e = VLine(x, y, 1 + pick(std::min(2, lines - y - 1))); break;
        }
        if (!e)
            continue;
        if (appended)
            rung->Append(std::move(e));
        else
            rung->AddRungElement(std::move(e));
    }
    return rung;
}

struct TSplitResult {
    std::vector<std::string> layout;
    int lines;
    int columns;
    TWinPoint cursor;
    bool fits;
};

// The split itself, without the check that falls back to other layouts.
TSplitResult Split(std::unique_ptr<CRung> rung, int rail, TWinPoint cursor)
{
    rung->SplitForRail(rung->GetExtent(), rail, cursor, false, 2);
    return {Layout(*rung), rung->GetLadderLines(), rung->GetLadderColumns(), cursor, rung->EveryElementFitsTheGrid()};
}

// The commands that place many elements in one pass, by their definitions: element by element,
// each through the insert the editor uses for one.

// AppendRung: the other rung's elements from last to first, rails left out, each moved down by
// `offset` (the lines this rung holds) and placed as one element is placed.
void AppendOneByOne(CRung& rung, CRung& other, int offset)
{
    for (int i = other.GetItemsInContainer() - 1; i >= 1; --i) {
        std::unique_ptr<CRungElement> element = other.Detach(i);
        if (grid_helpers::IsRail(element->GetCoilType()))
            continue;
        grid_helpers::MoveElementBy(*element, 0, offset);
        rung.AddRungElement(std::move(element));
    }
    other.Flush();
    const TWinSize extent = rung.GetExtent();
    rung.SetLadderLines(static_cast<unsigned short>(extent.height));
    rung.SetLadderColumns(static_cast<unsigned short>(extent.width));
}

// The split into segments: each block of lines that no vertical line or multi-input element joins
// to the next goes, element by element and last first, into a piece of its own, gets its
// continuation lines at the rail and is appended below the pieces before it; then the rung gets
// its rails and sizes, loses its blank lines and is put in grid order. A rung no wider than the
// rail is not split.
TSplitResult SplitOneByOne(std::unique_ptr<CRung> rung, int rail, TWinPoint cursor)
{
    const int width = std::max(rail, 6);
    if (rung->GetExtent().width <= width)
        return Split(std::move(rung), rail, cursor);
    rung->MoveOutputToNextRPR();
    std::unique_ptr<CRung> copy = rung->DuplicateRung();
    copy->SortElements();
    const int lastLine = std::max(static_cast<int>(copy->GetLadderLines()), copy->GetExtent().height) - 1;
    rung->Flush();
    int start = 0;
    for (int j = 0; j <= lastLine; ++j) {
        if (!copy->CheckNoVerticalLine(j))
            continue;
        // A piece of the left rail alone (a new rung's right rail stands where the block's
        // elements may lie).
        auto piece = std::make_unique<CRung>(rung->GetRungParameters(), 0);
        piece->DetachWhere([](const CRungElement& e) { return e.GetCoilType() == grid_helpers::kRightRail; });
        bool moved = false;
        for (int i = copy->GetItemsInContainer() - 1; i >= 0; --i) {
            if ((*copy)[i]->GetInPos(0).y < start || (*copy)[i]->GetInPos(0).y > j)
                continue;
            std::unique_ptr<CRungElement> element = copy->Detach(i);
            grid_helpers::MoveElementBy(*element, 0, -start);
            piece->AddRungElement(std::move(element));
            moved = true;
        }
        if (moved) {
            const TWinSize extent = piece->GetExtent();
            piece->AddContinuationLines(extent.width, extent.height, width, &cursor);
            // Nothing stacked yet: the first piece starts on the first line.
            AppendOneByOne(*rung, *piece, rung->IsEmpty() ? 0 : rung->GetLadderLines());
        }
        start = j + 1;
    }
    TWinSize extent = rung->GetExtent();
    const int height = extent.height == 0 ? 1 : extent.height;
    rung->SortElements();
    rung->AddPowerRails(width, height);
    rung->SetLadderColumns(static_cast<unsigned short>(width));
    rung->SetLadderLines(static_cast<unsigned short>(std::max(rung->GetExtent().height, 1)));
    rung->DeleteBlankLines();
    rung->RestoreGridOrder();
    extent = rung->GetExtent();
    rung->SetLadderLines(static_cast<unsigned short>(extent.height));
    rung->SetLadderColumns(static_cast<unsigned short>(extent.width));
    return {Layout(*rung), rung->GetLadderLines(), rung->GetLadderColumns(), cursor, rung->EveryElementFitsTheGrid()};
}

// Insert Line: the command's moves, then each vertical line that ended on the new line's place
// carried across it by a line of its own, one insert each. The moves are the command's own, made
// with those vertical lines taken out (so that it has nothing to carry) and put back after.
void AddRowOneByOne(CRung& rung, TWinPoint at)
{
    std::vector<std::pair<int, std::unique_ptr<CRungElement>>> ending; // last first
    for (int i = rung.GetItemsInContainer() - 1; i >= 1; --i) {
        if (rung[i]->GetCoilType() == grid_helpers::kVerticalLine && rung[i]->GetOutPos().y == at.y)
            ending.emplace_back(i, rung.Detach(i));
    }
    rung.AddRow(at);
    std::vector<int> carried;
    for (auto line = ending.rbegin(); line != ending.rend(); ++line) {
        carried.push_back(line->second->GetInPos(0).x);
        rung.AddAt(std::move(line->second), line->first);
    }
    for (int x : carried)
        rung.InsertOrDelete(std::make_unique<CVerticalLine>(TWinPoint(x, at.y)));
}

// Insert Column: what stands from the column on moves one column right (a vertical line in the
// column stays, a line of many cells across it takes the new column in), and a one-cell line goes
// into each input of what stood in the column and, where the right rail stood in it, on each line
// whose output ends there: one insert each, last first.
void InsertColumnOneByOne(CRung& rung, int column)
{
    std::vector<TWinPoint> cells;
    for (int i = 1; i < rung.GetItemsInContainer(); ++i) {
        CRungElement& e = *rung[i];
        const TWinPoint in = e.GetInPos(0);
        if (in.x < column && column < e.GetOutPos().x && e.GetCoilType() == grid_helpers::kHorizontalLine &&
            grid_helpers::IsExactly<CHorizontalLine>(&e))
            e.SetOutPos(TWinPoint(e.GetOutPos().x + 1, e.GetOutPos().y));
        if (in.x < column || (in.x == column && e.GetCoilType() == grid_helpers::kVerticalLine))
            continue;
        if (in.x == column && e.GetCoilType() == grid_helpers::kRightRail) {
            for (int y = in.y; y < e.GetOutPos().y; ++y) {
                if (rung.FindIndexByOutPos(TWinPoint(column, y)) >= 0)
                    cells.emplace_back(column, y);
            }
        } else if (in.x == column) {
            for (int k = 0; k < e.nInputs(); ++k)
                cells.push_back(e.GetInPos(static_cast<uint8_t>(k)));
        }
        grid_helpers::MoveElementBy(e, 1, 0);
    }
    for (auto cell = cells.rbegin(); cell != cells.rend(); ++cell)
        rung.InsertOrDelete(std::make_unique<CHorizontalLine>(*cell));
}

} // namespace

TEST_F(ContinuationTest, SplittingInOrderGivesWhatPlacingOneByOneGives)
{
    const CRung::TQuietGrowth quiet; // the tall-rung warning is not what is compared here
    int split = 0;
    for (bool appended : {false, true}) {
        for (unsigned seed = 1; seed <= 60; ++seed) {
            const int lines = 1 + static_cast<int>(seed % 9);
            const int columns = 7 + static_cast<int>(seed * 7 % 23);
            const int rail = 6 + static_cast<int>(seed % 4);
            SCOPED_TRACE((appended ? "appended, seed " : "placed, seed ") + std::to_string(seed));
            const TWinPoint cursor(static_cast<int>(seed) % columns, static_cast<int>(seed) % lines);
            const TSplitResult fast = Split(RandomRung(parameters, seed, lines, columns, appended), rail, cursor);
            const TSplitResult reference =
                SplitOneByOne(RandomRung(parameters, seed, lines, columns, appended), rail, cursor);
            EXPECT_EQ(fast.layout, reference.layout);
            EXPECT_EQ(fast.lines, reference.lines);
            EXPECT_EQ(fast.columns, reference.columns);
            EXPECT_EQ(fast.cursor, reference.cursor);
            split += fast.columns == rail ? 1 : 0;
        }
    }
    EXPECT_GT(split, 60); // most of them were really split at the rail
}

// Insert Line, Insert Column and a paste of many elements lay their new elements in one pass
// over the grid where they can; the grid they leave is the one inserting element by element
// leaves, over placed and damaged (appended) grids with boxes, counters and vertical lines.
TEST_F(ContinuationTest, LineColumnAndPasteCommandsGiveWhatInsertingOneByOneGives)
{
    const CRung::TQuietGrowth quiet;
    enum { kInsertLine, kInsertColumn, kInsertColumnAtRail, kPaste };
    auto apply = [&](int command, unsigned seed, int lines, int columns, bool appended, bool oneByOne) {
        std::unique_ptr<CRung> rung = RandomRung(parameters, seed, lines, columns, appended);
        // Half the grids without counters: their further inputs make the one-pass paste step aside.
        const bool counters = seed % 2 == 0;
        if (!counters)
            rung->DetachWhere([](const CRungElement& e) { return e.nInputs() > 1; });
        const TWinPoint at(static_cast<int>(seed * 3) % columns, static_cast<int>(seed * 5) % lines);
        if (command == kInsertLine) {
            if (oneByOne)
                AddRowOneByOne(*rung, at);
            else
                rung->AddRow(at);
        } else if (command == kInsertColumn || command == kInsertColumnAtRail) {
            // At the rail's column, each line whose output ends at the rail keeps a line there.
            const int column = command == kInsertColumn ? at.x : rung->GetLadderColumns();
            if (oneByOne)
                InsertColumnOneByOne(*rung, column);
            else
                rung->InsertColumn(column);
        } else {
            // Elements pasted in a random order over the grid, some where elements stand, some
            // below its last line (the rung grows), some vertical lines on the left rail's column
            // (the rung only grows); every third paste in grid order, as a copy gives them.
            std::mt19937 random(seed + 1000);
            auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
            std::vector<std::unique_ptr<CRungElement>> pasted;
            for (int i = 0; i < lines * columns / 2; ++i) {
                const int x = pick(columns), y = pick(lines + 3);
                switch (pick(9)) {
                case 0: case 1: pasted.push_back(Contact(x, y, "P" + std::to_string(pick(4)))); break;
                case 2: pasted.push_back(Coil(x, y)); break;
                case 3: pasted.push_back(Box(x, y, 2)); break;
                case 4: case 5: pasted.push_back(HLine(x, y, 1 + pick(3))); break;
                case 6: if (counters) pasted.push_back(Counter(x, y)); break;
                case 7: pasted.push_back(VLine(x % 3 == 0 ? 0 : x, y, 1 + pick(2))); break;
                default: pasted.push_back(VLine(1 + x, y)); break;
                }
            }
            if (seed % 3 == 0)
                std::stable_sort(pasted.begin(), pasted.end(), [](const auto& a, const auto& b) {
                    const TWinPoint p = a->GetInPos(0), q = b->GetInPos(0);
                    return p.y < q.y || (p.y == q.y && p.x < q.x);
                });
            if (oneByOne) {
                for (auto& element : pasted)
                    rung->AddRungElement(std::move(element));
            } else {
                rung->AddRungElements(std::move(pasted));
            }
        }
        return std::make_tuple(Layout(*rung), rung->GetLadderLines(), rung->GetLadderColumns(),
                               rung->GetActualRungLines());
    };
    for (bool appended : {false, true}) {
        for (unsigned seed = 1; seed <= 80; ++seed) {
            const int lines = 1 + static_cast<int>(seed % 9);
            const int columns = 4 + static_cast<int>(seed * 7 % 13);
            for (int command : {kInsertLine, kInsertColumn, kInsertColumnAtRail, kPaste}) {
                SCOPED_TRACE((appended ? "appended, seed " : "placed, seed ") + std::to_string(seed) + ", command " +
                             std::to_string(command));
                EXPECT_EQ(apply(command, seed, lines, columns, appended, false),
                          apply(command, seed, lines, columns, appended, true));
            }
        }
    }
}

// A paste that grows a tall rung line by line warns as placing its elements one by one does:
// once for each line it grows past the fiftieth while the joined lines reach fifty, and the
// lines that its own vertical lines join count as they come.
TEST_F(ContinuationTest, APasteGrowingATallRungWarnsAsPlacingOneByOneDoes)
{
    auto paste = [&](int joined, bool oneByOne) {
        auto rung = std::make_unique<CRung>(&parameters, 0);
        {
            const CRung::TQuietGrowth quiet;
            rung->SetLadderColumns(6);
            for (int y = 0; y < 52; ++y) {
                rung->AddRungElement(Contact(1, y));
                if (y < joined)
                    rung->AddRungElement(VLine(2, y));
            }
        }
        std::vector<std::unique_ptr<CRungElement>> pasted;
        for (int y = 52; y < 60; ++y) {
            pasted.push_back(Contact(1, y));
            if (y % 2 == 0)
                pasted.push_back(VLine(2, y - 1));
        }
        for (int i = 0; i < 20; ++i)
            boxes.Answer(mrOk);
        boxes.ClearLog();
        if (oneByOne) {
            for (auto& element : pasted)
                rung->AddRungElement(std::move(element));
        } else {
            rung->AddRungElements(std::move(pasted));
        }
        const std::size_t shown = boxes.Count();
        for (const auto& box : boxes.Log())
            EXPECT_EQ(box.text, "The rung exceeds 50 lines.\nEditing more lines may cause crashing.\nSplit the rung.");
        while (boxes.PendingAnswers() > 0)
            boxes.Show({});
        boxes.ClearLog();
        return std::make_tuple(shown, Layout(*rung), rung->GetLadderLines());
    };
    for (int joined : {0, 48, 49, 51}) { // 49: the joined lines reach fifty exactly
        SCOPED_TRACE("lines joined: " + std::to_string(joined));
        const auto fast = paste(joined, false);
        if (joined > 50) {
            EXPECT_GT(std::get<0>(fast), 0u);
        }
        EXPECT_EQ(fast, paste(joined, true));
    }
}

// A rung that would take more lines than a rung holds once split is refused before it is split,
// and only such a rung. Each case is a split of a rung of a thousand lines or more, which takes
// its time under the sanitizers: the cases run as slices of their own, apart from the rest.
class TallRungTest : public ContinuationTest, public ::testing::WithParamInterface<int> {
protected:
    // Tidy rungs (each line contacts, boxes and lines side by side, a coil at the rail, some
    // lines joined) either side of the limit.
    std::unique_ptr<CRung> Tidy(unsigned seed, int lines, int columns)
    {
        std::mt19937 random(seed);
        auto rung = std::make_unique<CRung>(&parameters, 0);
        rung->SetLadderColumns(static_cast<unsigned short>(columns));
        // Placed as a paste places them, each as if one by one: a rung of thousands of cells is
        // built without a search of the whole grid for each.
        std::vector<std::unique_ptr<CRungElement>> elements;
        for (int y = 0; y < lines; ++y) {
            for (int x = 0; x < columns - 1;) {
                const int kind = static_cast<int>(random() % 6);
                const int room = columns - 1 - x;
                if (kind == 0 && room >= 3) {
                    elements.push_back(Box(x, y, 2));
                    x += 2;
                } else if (kind <= 2) {
                    const int length = std::min(room, 1 + static_cast<int>(random() % 8));
                    elements.push_back(HLine(x, y, length));
                    x += length;
                } else {
                    elements.push_back(Contact(x, y));
                    ++x;
                }
            }
            elements.push_back(Coil(columns - 1, y));
            if (y + 1 < lines && random() % 3 == 0)
                elements.push_back(VLine(1 + static_cast<int>(random() % static_cast<unsigned>(columns - 2)), y));
        }
        rung->AddRungElements(std::move(elements));
        return rung;
    }

    // A staircase of 128 nested branches, each line's wire running across the segments to the
    // line's last contact: some 2,000 lines once split.
    std::unique_ptr<CRung> Staircase()
    {
        auto staircase = std::make_unique<CRung>(&parameters, 0);
        staircase->SetLadderColumns(129);
        for (int k = 0; k < 128; ++k) {
            staircase->AddRungElement(Contact(k, k));
            if (k + 1 < 128) {
                staircase->AddRungElement(VLine(k + 1, k));
                if (k + 1 < 127)
                    staircase->AddRungElement(HLine(k + 1, k, 126 - k));
                staircase->AddRungElement(Contact(127, k));
                staircase->AddRungElement(VLine(128, k));
            }
        }
        staircase->AddRungElement(Coil(128, 0));
        return staircase;
    }
};

enum class TTall { Fits, Either, Refused };

struct TTallCase {
    unsigned seed;   // 0: the staircase
    int lines;
    TTall outcome;   // Either: too tall once split, yet within what the check can tell beforehand
};

constexpr TTallCase kTallCases[] = {
    {1, 120, TTall::Fits},    {2, 180, TTall::Either}, {3, 240, TTall::Either}, {4, 300, TTall::Either},
    {5, 360, TTall::Refused}, {6, 420, TTall::Refused}, {0, 0, TTall::Refused},
};

TEST_P(TallRungTest, ARungTooTallOnceSplitIsRefusedBeforeItIsSplit)
{
    const CRung::TQuietGrowth quiet;
    const TTallCase& c = kTallCases[GetParam()];
    SCOPED_TRACE("seed " + std::to_string(c.seed));
    auto rung = c.seed == 0 ? Staircase() : Tidy(c.seed, c.lines, 40);
    auto whole = rung->DuplicateRung();
    TWinPoint cursor;
    const bool kept = rung->SplitForRail(rung->GetExtent(), 6, cursor, true, 2);
    TWinPoint referenceCursor;
    const TSplitResult reference = Split(std::move(whole), 6, referenceCursor);
    if (!kept) {
        EXPECT_FALSE(reference.fits);
    } else {
        // The rest split as without the check.
        EXPECT_EQ(Layout(*rung), reference.layout);
    }
    if (c.outcome == TTall::Fits) {
        EXPECT_TRUE(kept);
        EXPECT_TRUE(reference.fits);
    } else if (c.outcome == TTall::Refused) {
        EXPECT_FALSE(kept);
    }
}

// The count tells the same of a rung whatever the order its list holds the elements in (a file
// may list them in any order; in line order they are counted where they stand).
TEST_P(TallRungTest, TheCountBeforeTheSplitDoesNotDependOnTheListOrder)
{
    const CRung::TQuietGrowth quiet;
    const TTallCase& c = kTallCases[GetParam()];
    SCOPED_TRACE("seed " + std::to_string(c.seed));
    auto rung = c.seed == 0 ? Staircase() : Tidy(c.seed, c.lines, 40);
    const bool inLineOrder = rung->SplitCertainlyTooTall(6);
    if (c.outcome == TTall::Refused) {
        EXPECT_TRUE(inLineOrder);
    }
    for (TFileOrder order : {TFileOrder::kShuffled, TFileOrder::kReversed, TFileOrder::kVerticalsLast}) {
        SCOPED_TRACE(FileOrderName(order));
        auto reordered = rung->DuplicateRung();
        ReorderRung(*reordered, order, c.seed + 7);
        EXPECT_EQ(reordered->SplitCertainlyTooTall(6), inLineOrder);
    }
}

INSTANTIATE_TEST_SUITE_P(Slow, TallRungTest, ::testing::Range(0, static_cast<int>(std::size(kTallCases))));

TEST_F(ContinuationTest, EmptySegmentsAndBlankLinesGoAsOneAtATimeWouldTakeThem)
{
    // Taking out runs of columns that nothing but lines crosses and that no vertical line
    // stands beside, as the loop over the grid did it: one run at a time, each only where it
    // changes no connection (on each line, lines cross the run whole, or nothing lies in it and
    // not both of its ends hold something), the lines inside it deleted and what starts after it
    // moved left.
    auto oneAtATime = [](CRungElementList& grid, int railColumn, int* width, int* segments) {
        const int span = railColumn - 2;
        auto isEmpty = [&grid](int c) {
            for (int i = 0; i < grid.GetItemsInContainer(); ++i) {
                const CRungElement& e = *grid[i];
                const uint16_t t = e.GetCoilType();
                if (t == grid_helpers::kVerticalLine) {
                    if (e.GetInPos(0).x == c || e.GetInPos(0).x == c + 1)
                        return false;
                } else if (t != grid_helpers::kHorizontalLine && e.GetInPos(0).x <= c && c < e.GetOutPos().x) {
                    return false;
                }
            }
            return true;
        };
        auto keepsConnections = [&grid](int first, int last) {
            std::set<int> lines;
            for (int i = 0; i < grid.GetItemsInContainer(); ++i)
                if (!grid_helpers::IsVerticalOrRail(grid[i]->GetCoilType()))
                    lines.insert(grid[i]->GetInPos(0).y);
            for (int y : lines) {
                int covered = 0;
                bool left = false, right = false;
                for (int i = 0; i < grid.GetItemsInContainer(); ++i) {
                    const CRungElement& e = *grid[i];
                    const uint16_t t = e.GetCoilType();
                    if (grid_helpers::IsVerticalOrRail(t))
                        continue;
                    const TWinPoint in = e.GetInPos(0), out = e.GetOutPos();
                    if (t == grid_helpers::kHorizontalLine && in.y == y) {
                        const bool inside = first <= in.x && out.x <= last + 1;
                        if (!inside && in.x < last + 1 && out.x > first)
                            return false; // a line reaching into the run from outside
                        if (inside) {
                            covered += out.x - in.x;
                            continue;
                        }
                    }
                    for (int n = 0; n < e.nInputs(); ++n) {
                        const TWinPoint p = e.GetInPos(static_cast<uint8_t>(n));
                        left = left || (p.y == y && p.x == first);
                        right = right || (p.y == y && p.x == last + 1);
                    }
                    left = left || (out.y == y && out.x == first);
                    right = right || (out.y == y && out.x == last + 1);
                }
                if (covered != last - first + 1 && (covered != 0 || (left && right)))
                    return false;
            }
            return true;
        };
        int runStart = -1;
        int c = 0;
        while (c < *width && *segments >= 2) {
            if (!isEmpty(c)) {
                runStart = -1;
                ++c;
                continue;
            }
            if (runStart < 0)
                runStart = c;
            if (c - runStart + 1 < span) {
                ++c;
                continue;
            }
            if (!keepsConnections(runStart, c)) {
                ++runStart;
                ++c;
                continue;
            }
            for (int i = grid.GetItemsInContainer() - 1; i >= 0; --i) {
                const CRungElement& e = *grid[i];
                if (e.GetCoilType() == grid_helpers::kHorizontalLine && e.GetInPos(0).x >= runStart && e.GetOutPos().x <= c + 1)
                    grid.Destroy(i);
            }
            for (int i = 0; i < grid.GetItemsInContainer(); ++i) {
                CRungElement& e = *grid[i];
                if (e.GetInPos(0).x > c) {
                    const TWinPoint in = e.GetInPos(0), out = e.GetOutPos();
                    e.SetInPos(TWinPoint(in.x + -span, in.y), 0);
                    e.SetOutPos(TWinPoint(out.x - span, out.y));
                }
            }
            *width -= span;
            *segments -= 1;
            c = runStart;
            runStart = -1;
        }
    };
    auto blankOneAtATime = [](CRung& rung) {
        int height = rung.GetExtent().height;
        for (int line = height - 1; line >= 0; --line) {
            if (rung.IsBlankLine(line)) {
                rung.DeleteRow(TWinPoint(0, line));
                --height;
            }
        }
        rung.SetLadderLines(static_cast<unsigned short>(std::max(height, 0)));
    };
    const CRung::TQuietGrowth quiet;
    int removed = 0;
    for (unsigned seed = 1; seed <= 80; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const int lines = 1 + static_cast<int>(seed % 6);
        const int columns = 10 + static_cast<int>(seed * 5 % 40);
        const int rail = 6 + static_cast<int>(seed % 3);
        // Sparse rungs of long lines, so that whole runs of columns hold nothing else.
        auto sparse = [&](unsigned s) {
            std::mt19937 random(s);
            auto rung = std::make_unique<CRung>(&parameters, 0);
            rung->SetLadderColumns(static_cast<unsigned short>(columns));
            for (int i = 0; i < columns / 3; ++i) {
                const int x = static_cast<int>(random() % static_cast<unsigned>(columns));
                const int y = static_cast<int>(random() % static_cast<unsigned>(lines));
                if (random() % 3 == 0)
                    rung->AddRungElement(Contact(x, y));
                else if (random() % 2 == 0 || y + 1 >= lines)
                    rung->AddRungElement(HLine(x, y, 1 + static_cast<int>(random() % 9)));
                else if (x > 0)
                    rung->AddRungElement(VLine(x, y));
            }
            return rung;
        };
        auto fast = sparse(seed);
        auto reference = sparse(seed);
        int segments = 2 + columns / (rail - 2), fastSegments = segments;
        int width = columns, fastWidth = columns;
        fast->RemoveEmptySegments(rail, &fastWidth, &fastSegments);
        oneAtATime(*reference, rail, &width, &segments);
        EXPECT_EQ(Layout(*fast), Layout(*reference));
        EXPECT_EQ(fastWidth, width);
        EXPECT_EQ(fastSegments, segments);
        removed += columns - width;

        // Every other line left blank, and the lines the split leaves.
        auto spaced = sparse(seed + 1000);
        for (int y = lines - 1; y >= 0; --y)
            spaced->AddRow(TWinPoint(0, y));
        auto spacedReference = sparse(seed + 1000);
        for (int y = lines - 1; y >= 0; --y)
            spacedReference->AddRow(TWinPoint(0, y));
        spaced->DeleteBlankLines();
        blankOneAtATime(*spacedReference);
        EXPECT_EQ(Layout(*spaced), Layout(*spacedReference));
        EXPECT_EQ(spaced->GetLadderLines(), spacedReference->GetLadderLines());
    }
    EXPECT_GT(removed, 0);
}

TEST_F(ContinuationTest, SortingPilesOfVerticalLinesGivesWhatInsertingEachInOrderGives)
{
    // Taking runs of columns out leaves vertical lines piled on others: the sort keeps the
    // longest of a pile and puts it before what else starts there, as inserting each would.
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        auto make = [&](std::mt19937 r) {
            auto grid = std::make_unique<CRungElementList>(0);
            grid->Append(LeftRail(6));
            for (int i = 0; i < 40; ++i) {
                const int x = 1 + static_cast<int>(r() % 4), y = static_cast<int>(r() % 4);
                switch (r() % 4) {
                case 0: grid->Append(VLine(x, y, 1 + static_cast<int>(r() % 2))); break;
                case 1: grid->Append(HLine(x, y)); break;
                case 2: grid->Append(Contact(x, y)); break;
                default: grid->Append(VLine(x, y)); break;
                }
            }
            return grid;
        };
        auto sorted = make(random);
        auto reference = make(random);
        sorted->SortElements();
        std::vector<std::unique_ptr<CRungElement>> all = reference->ReleaseAll();
        std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
            const TWinPoint p = a->GetInPos(0), q = b->GetInPos(0);
            return p.y < q.y || (p.y == q.y && p.x < q.x);
        });
        for (auto& e : all)
            reference->InsertOrDelete(std::move(e));
        EXPECT_EQ(Layout(*sorted), Layout(*reference));
    }
}
