// The document's placing of elements at the cursor (outputs to the right rail, wrapping before a
// fixed rail), splitting and joining continuation segments over all rungs, and the clean-up
// after an import.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "doc_test_support.h"
#include "elements/rung_element.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"

using namespace doc_test;
using ::testing::ElementsAre;
using Cells = std::vector<std::string>;

namespace {

// Each element but the rails as "coil type x,y>x,y", in grid order.
Cells PlacedCells(const CRung& rung)
{
    Cells cells;
    for (int i = 0; i < rung.GetItemsInContainer(); ++i) {
        const CRungElement* e = rung[i];
        if (e->GetCoilType() == 1036 || e->GetCoilType() == 1037)
            continue;
        TWinPoint in = e->GetInPos(), out = e->GetOutPos();
        cells.push_back(std::to_string(e->GetCoilType()) + " " + std::to_string(in.x) + "," + std::to_string(in.y) +
                        ">" + std::to_string(out.x) + "," + std::to_string(out.y));
    }
    return cells;
}

std::unique_ptr<CRungElement> Make(int coilType, int x, int y, const std::string& operand = "X0")
{
    std::unique_ptr<CRungElement> e = MakeRungElement(static_cast<uint16_t>(coilType), TWinPoint(x, y));
    e->SetOperand(coilType >= 1050 ? 1 : 0, operand);
    return e;
}

// An output two lines high.
class TTallOutput : public CRungElement {
public:
    explicit TTallOutput(TWinPoint position) : CRungElement(position, "D0")
    {
        SetOutPos(TWinPoint(position.x + 1, position.y));
    }
    std::string GetCoilName() const override { return "TALL"; }
    std::string GetCoilDescription() const override { return "Tall output"; }
    uint16_t GetCoilType() const override { return 1078; }
    int GetHelpId() const override { return 0; }
    bool IsOutputEquivalent() const override { return true; }
    TWinSize Size() const override { return TWinSize(1, 2); }
};

class LadderPlacementTest : public ::testing::Test {
protected:
    TDocEnvironment env;

    // One empty rung 8 columns wide with the rail fixed there (a wide box is 3 columns).
    std::unique_ptr<CLadder> Document() { return MakeLadder(new TDocPlc(), {{}}); }

    static int BoxWidth()
    {
        std::unique_ptr<CRungElement> box(Make(1052, 0, 0));
        return box->Size().width;
    }
};

} // namespace

TEST_F(LadderPlacementTest, AnOutputGoesToTheRailWithLinesBeforeIt)
{
    auto doc = Document();
    CRung& rung = *doc->GetRung(0);
    ASSERT_EQ(8, rung.GetLadderColumns());
    doc->SetCurrentInPos(TWinPoint(2, 0));
    rung.SetChanged(false);
    ASSERT_TRUE(doc->AddRungElement(Make(1003, 2, 0, "Y0"), true));
    EXPECT_FALSE(doc->GetWrapped());
    EXPECT_THAT(PlacedCells(rung), ElementsAre("1016 2,0>3,0", "1016 3,0>4,0", "1016 4,0>5,0", "1016 5,0>6,0",
                                          "1016 6,0>7,0", "1003 7,0>8,0"));
    EXPECT_TRUE(doc->IsDirty());
    EXPECT_TRUE(rung.HasChanged());

    // A second output at the cursor replaces the one next to the rail.
    doc->SetDirty(false);
    doc->SetNeedsRecompiling(false);
    doc->SetCurrentInPos(TWinPoint(1, 0));
    ASSERT_TRUE(doc->AddRungElement(Make(1004, 1, 0, "Y1"), false));
    Cells cells = PlacedCells(rung);
    EXPECT_EQ("1004 7,0>8,0", cells.back());
    EXPECT_EQ(0, std::count_if(cells.begin(), cells.end(), [](const std::string& c) { return c.rfind("1003", 0) == 0; }));
    EXPECT_FALSE(doc->IsDirty()) << "not marked when the caller says so";

    // A line where an element stands is refused and deleted (the sanitizer would see a leak).
    EXPECT_FALSE(doc->AddRungElement(Make(1016, 7, 0), true));
    EXPECT_FALSE(doc->AddRungElement(nullptr, true));
}

TEST_F(LadderPlacementTest, AWideOutputWidensAFreeRung)
{
    auto doc = Document();
    doc->GetLadderParameters()->SetRprFixed(false);
    const int w = BoxWidth();
    ASSERT_GT(w, 1);
    doc->SetCurrentInPos(TWinPoint(7, 0));
    ASSERT_TRUE(doc->AddRungElement(Make(1052, 7, 0), true));
    EXPECT_FALSE(doc->GetWrapped());
    EXPECT_EQ(7 + w, doc->GetRung(0)->GetLadderColumns());
    EXPECT_EQ("1052 7,0>" + std::to_string(7 + w) + ",0", PlacedCells(*doc->GetRung(0)).back());
}

TEST_F(LadderPlacementTest, AnOutputThatDoesNotFitBeforeAFixedRailWraps)
{
    const int w = BoxWidth();
    for (bool lineBelowUsed : {false, true}) {
        SCOPED_TRACE(lineBelowUsed ? "line below in use" : "line below free");
        auto doc = Document();
        doc->AppendRung();
        doc->SetCurrentRung(0);
        CRung& rung = *doc->GetRung(0);
        ASSERT_TRUE(doc->AddRungElement(Make(1001, 0, 0, "X0"), false));
        if (lineBelowUsed) {
            ASSERT_TRUE(rung.AddRungElement(Make(1001, 0, 1, "X9")));
        }
        const int lines = rung.GetLadderLines();
        doc->RecalculateRungStartPixels();
        const long below = doc->GetRung(1)->GetStartPixel();

        doc->SetCurrentInPos(TWinPoint(7, 0));
        ASSERT_TRUE(doc->AddRungElement(Make(1052, 7, 0), true));
        EXPECT_TRUE(doc->GetWrapped());
        // Line 0 ends in a next-line mark; the new line 1 starts with its partner and ends
        // with the box against the rail. A line in use below is pushed down.
        const std::string at = std::to_string(8 - w);
        Cells cells = PlacedCells(rung);
        EXPECT_NE(cells.end(), std::find(cells.begin(), cells.end(), "1018 7,0>8,0"));
        EXPECT_NE(cells.end(), std::find(cells.begin(), cells.end(), "1017 0,1>1,1"));
        EXPECT_NE(cells.end(), std::find(cells.begin(), cells.end(), "1052 " + at + ",1>8,1"));
        for (int c = 1; c < 8 - w; ++c)
            EXPECT_NE(cells.end(), std::find(cells.begin(), cells.end(),
                                             "1016 " + std::to_string(c) + ",1>" + std::to_string(c + 1) + ",1"));
        if (lineBelowUsed) {
            EXPECT_NE(cells.end(), std::find(cells.begin(), cells.end(), "1001 0,2>1,2"));
            EXPECT_EQ(lines + 1, rung.GetLadderLines());
        } else {
            EXPECT_EQ(2, rung.GetLadderLines());
        }
        EXPECT_GT(doc->GetRung(1)->GetStartPixel(), below) << "the rungs below move down";
        // The wrapped flag lives until the next insertion.
        doc->SetCurrentInPos(TWinPoint(1, 0));
        EXPECT_TRUE(doc->AddRungElement(Make(1001, 1, 0, "X1"), false));
        EXPECT_FALSE(doc->GetWrapped());
    }
}

TEST_F(LadderPlacementTest, ATallOutputMakesRoomBelowItsFirstLine)
{
    // A line in use below: one line is inserted there. At the bottom: the rung grows.
    for (bool lineBelowUsed : {true, false}) {
        SCOPED_TRACE(lineBelowUsed ? "line below in use" : "at the bottom");
        auto doc = Document();
        CRung& rung = *doc->GetRung(0);
        if (lineBelowUsed) {
            ASSERT_TRUE(rung.AddRungElement(Make(1001, 0, 1, "X9")));
        }
        doc->SetCurrentInPos(TWinPoint(2, 0));
        ASSERT_TRUE(doc->AddRungElement(std::make_unique<TTallOutput>(TWinPoint(2, 0)), true));
        Cells cells = PlacedCells(rung);
        EXPECT_NE(cells.end(), std::find(cells.begin(), cells.end(), "1078 7,0>8,0"));
        if (lineBelowUsed) {
            EXPECT_NE(cells.end(), std::find(cells.begin(), cells.end(), "1001 0,2>1,2"));
            EXPECT_EQ(3, rung.GetLadderLines());
        } else {
            EXPECT_EQ(2, rung.GetLadderLines());
        }
    }

    // Wrapped onto a new line, the rung is made tall enough for it.
    auto doc = Document();
    doc->SetCurrentInPos(TWinPoint(8, 0));
    ASSERT_TRUE(doc->AddRungElement(std::make_unique<TTallOutput>(TWinPoint(8, 0)), true));
    EXPECT_TRUE(doc->GetWrapped());
    Cells cells = PlacedCells(*doc->GetRung(0));
    EXPECT_NE(cells.end(), std::find(cells.begin(), cells.end(), "1078 7,1>8,1"));
    EXPECT_EQ(3, doc->GetRung(0)->GetLadderLines());
}

TEST_F(LadderPlacementTest, ContinuationLinesSplitAndJoinEveryRung)
{
    // Two rungs ten columns wide, then the rail is fixed at column 6.
    auto doc = MakeLadder(new TDocPlc(), {{}, {}});
    CRungParameters* parameters = doc->GetLadderParameters();
    parameters->SetRprFixed(false);
    std::vector<Cells> before;
    for (unsigned short r = 0; r < 2; ++r) {
        CRung& rung = *doc->GetRung(r);
        rung.RemovePowerRails();
        rung.AddPowerRails(10, 1);
        rung.SetLadderColumns(10);
        for (int x = 0; x < 9; ++x)
            ASSERT_TRUE(rung.AddRungElement(Make(1001, x, 0, "X" + std::to_string(x))));
        ASSERT_TRUE(rung.AddRungElement(Make(1003, 9, 0, "Y0")));
        before.push_back(PlacedCells(rung));
    }
    doc->SetCurrentRung(1);
    doc->SetCurrentInPos(TWinPoint(2, 0));

    parameters->SetRprColumn(6);
    parameters->SetRprFixed(true);
    doc->AddContinuationLines();
    for (unsigned short r = 0; r < 2; ++r) {
        const CRung& rung = *doc->GetRung(r);
        EXPECT_EQ(6, rung.GetLadderColumns());
        EXPECT_EQ(2, rung.GetLadderLines());
        EXPECT_TRUE(rung.HasInstruction(1018));
        EXPECT_TRUE(rung.HasInstruction(1017));
    }
    EXPECT_EQ(TWinPoint(2, 0), doc->GetCurrentInPos());

    doc->SetCurrentInPos(TWinPoint(3, 1));   // on X7 of the second segment
    doc->RemoveContinuationLines();
    EXPECT_TRUE(parameters->GetRprFixed()) << "the setting is put back";
    for (unsigned short r = 0; r < 2; ++r) {
        EXPECT_EQ(before[r], PlacedCells(*doc->GetRung(r))) << r;
        EXPECT_EQ(10, doc->GetRung(r)->GetLadderColumns());
        EXPECT_EQ(1, doc->GetRung(r)->GetLadderLines());
    }
    EXPECT_EQ(TWinPoint(7, 0), doc->GetCurrentInPos());
}

TEST_F(LadderPlacementTest, FinalCleanupJoinsRungsThatContinueTheOneBefore)
{
    auto doc = MakeLadder(new TDocPlc(), {{}, {}, {}});
    // Rung 0 ends in a next-line mark; rung 1 starts with its partner; rung 2 stands alone.
    CRung& first = *doc->GetRung(0);
    ASSERT_TRUE(first.AddRungElement(Make(1001, 0, 0, "X0")));
    ASSERT_TRUE(first.AddRungElement(MakeRungElement(1018, TWinPoint(7, 0))));
    CRung& second = *doc->GetRung(1);
    ASSERT_TRUE(second.AddRungElement(MakeRungElement(1017, TWinPoint(0, 0))));
    ASSERT_TRUE(second.AddRungElement(Make(1003, 7, 0, "Y0")));
    CRung& third = *doc->GetRung(2);
    ASSERT_TRUE(third.AddRungElement(Make(1003, 7, 0, "Y1")));
    doc->SetCurrentRung(2);

    doc->FinalCleanup();
    ASSERT_EQ(2, doc->GetItemsInContainer());
    EXPECT_THAT(PlacedCells(*doc->GetRung(0)), ElementsAre("1001 0,0>1,0", "1018 7,0>8,0", "1017 0,1>1,1", "1003 7,1>8,1"));
    EXPECT_EQ(2, doc->GetRung(0)->GetLadderLines());
    EXPECT_THAT(PlacedCells(*doc->GetRung(1)), ElementsAre("1003 7,0>8,0"));
    EXPECT_EQ(1, doc->GetRung(1)->GetIndex());
    EXPECT_EQ(1, doc->GetCurrentRungIndex());

    doc->Empty();
    doc->FinalCleanup();
    EXPECT_EQ(1, doc->GetItemsInContainer());
}
