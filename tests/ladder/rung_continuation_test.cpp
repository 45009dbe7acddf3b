#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "elements/rung_element.h"
#include "foundation/rung_parameters.h"
#include "ladder/error_list.h"
#include "ladder/rung.h"
#include "platform/system/message_box.h"
#include "rung_test_support.h"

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
