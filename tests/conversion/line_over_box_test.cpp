// A vertical line that passes over a box joins the wiring above the box to the wiring below it,
// and not the box: a rung so drawn converts to what its drawing connects, and to the same code
// (or the same refusal) when it is laid out for a fixed right rail, which moves the box's rail
// further right or splits the rung.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ladder/rung.h"
#include "ladder/rung_circuit.h"
#include "rung_layouts.h"
#include "support/drawn_circuit.h"
#include "support/line_over_box_rungs.h"
#include "support/random_rungs.h"

namespace {

namespace rr = random_rungs;
using rung_layouts::Convert;
using rung_layouts::Rung;
using rung_layouts::TConverted;

class LineOverBox : public rung_layouts::TRungLayouts {};

} // namespace

// I0000 and I0001 to M0000 on line 0, I0002 and I0003 to M0002 on line 2, joined by a vertical
// line at column 2 that passes over a move box on line 1, which I0004 alone feeds.
TEST_F(LineOverBox, ALinePassingOverABoxJoinsTheCircuitsAboveAndBelowItAndNotTheBox)
{
    const std::vector<std::string> move = {"", "D0000", "D0001"};
    const rr::TDrawnRung drawn = Rung(5, 3,
                                  {{rr::kContact, TWinPoint(0, 0), {"I0000"}}, {rr::kContact, TWinPoint(1, 0), {"I0001"}},
                                   {rr::kWire, TWinPoint(2, 0), {}, 2}, {rr::kOutput, TWinPoint(4, 0), {"M0000"}},
                                   {rr::kContact, TWinPoint(0, 1), {"I0004"}}, {1052, TWinPoint(1, 1), move},
                                   {rr::kContact, TWinPoint(0, 2), {"I0002"}}, {rr::kContact, TWinPoint(1, 2), {"I0003"}},
                                   {rr::kWire, TWinPoint(2, 2), {}, 2}, {rr::kOutput, TWinPoint(4, 2), {"M0002"}},
                                   {rr::kDrop, TWinPoint(2, 0), {}, 2}});
    std::unique_ptr<CRung> free = Lay(drawn);
    const TRungCircuit circuit = CircuitOf(*free);
    const TConverted expected = Convert(*free);
    EXPECT_EQ(expected.lines, (std::vector<std::string>{"LOD I0000", "AND I0001", "LOD I0002", "AND I0003", "ORLOD",
                                                        "OUT M0000", "OUT M0002", "LOD I0004", "MOV(W)", "D0000",
                                                        "D0001"}));
    EXPECT_TRUE(expected.errors.empty()) << expected;
    for (const int column : {6, 9}) {
        SCOPED_TRACE("rail fixed at " + std::to_string(column));
        std::unique_ptr<CRung> fixed = LayFixed(drawn, column);
        EXPECT_TRUE(CircuitOf(*fixed) == circuit);
        EXPECT_EQ(Convert(*fixed), expected);
    }
}

// Moved beside a rail further right, a box that a vertical line passes over would leave a line
// behind it in its cells, which the vertical line meets: the box stays where it is and a line
// carries its output to the rail, so the rung keeps its circuit. Both layouts that move outputs
// to the rail keep it: the rail moved further right, and the outputs moved to where it stands.
TEST_F(LineOverBox, ABoxALinePassesOverStaysWhereItIsWhenTheRailMoves)
{
    const std::vector<std::string> move = {"", "D0000", "D0001"};
    std::vector<rr::TCell> cells = {{rr::kContact, TWinPoint(0, 0), {"I0000"}}, {rr::kWire, TWinPoint(1, 0), {}, 3},
                                    {rr::kOutput, TWinPoint(4, 0), {"M0000"}},  {rr::kContact, TWinPoint(0, 1), {"I0004"}},
                                    {1052, TWinPoint(1, 1), move},              {rr::kContact, TWinPoint(0, 2), {"I0002"}},
                                    {rr::kWire, TWinPoint(1, 2), {}, 3},        {rr::kOutput, TWinPoint(4, 2), {"M0002"}},
                                    {rr::kDrop, TWinPoint(2, 0), {}, 2}};
    const rr::TDrawnRung atItsRail = Rung(5, 3, cells);
    // The same with the outputs a column short of a rail at 6, their lines after them.
    for (rr::TCell& c : cells)
        if (c.coilType == rr::kOutput)
            c.at.x = 4;
    cells.push_back({rr::kWire, TWinPoint(5, 1)});
    cells.push_back({rr::kWire, TWinPoint(5, 0)});
    cells.push_back({rr::kWire, TWinPoint(5, 2)});
    const rr::TDrawnRung shortOfIt = Rung(6, 3, cells);

    auto boxAt = [](const CRung& rung) {
        for (int i = 0; i < rung.GetItemsInContainer(); ++i)
            if (rung[i]->GetCoilType() == 1052)
                return rung[i]->GetInPos(0);
        return TWinPoint(-1, -1);
    };
    {
        SCOPED_TRACE("the rail moved from column 5 to 9");
        std::unique_ptr<CRung> rung = Lay(atItsRail);
        const TRungCircuit circuit = CircuitOf(*rung);
        rung->MoveRightRailTo(9);
        EXPECT_EQ(boxAt(*rung), TWinPoint(1, 1));
        EXPECT_TRUE(CircuitOf(*rung) == circuit);
    }
    {
        SCOPED_TRACE("the outputs moved to the rail at 6");
        std::unique_ptr<CRung> rung = Lay(shortOfIt);
        // (the lines after the outputs go first, as a layout takes them out before it moves them)
        for (int y = 0; y < 3; ++y)
            rung->DeleteElementAt(TWinPoint(5, y));
        const TRungCircuit circuit = CircuitOf(*rung);
        rung->MoveOutputToNextRPR();
        EXPECT_EQ(boxAt(*rung), TWinPoint(1, 1));
        EXPECT_TRUE(CircuitOf(*rung) == circuit);
        EXPECT_EQ(rung->FindElementAt(TWinPoint(5, 0))->GetCoilType(), rr::kOutput);
    }
}

// The random rungs with lines over boxes of every family that has a box: each converts with the
// rail free to what its drawing does (or is refused), and to the same with the rail fixed at
// column 6 and at column 9.
TEST_F(LineOverBox, EveryRungConvertsAsDrawnWithTheRailFreeAndFixed)
{
    int converted = 0;
    int refused = 0;
    for (const rr::TPalette& palette : rr::FamilyPalettes()) {
        if (palette.box == 0)
            continue;
        SCOPED_TRACE(palette.model);
        rr::TLineOverBoxRungs random(palette, 114);
        for (int k = 0; k < 24; ++k) {
            const rr::TDrawnRung drawn = random.Make();
            SCOPED_TRACE(rr::Describe(drawn));
            std::unique_ptr<CRung> free = Lay(drawn);
            const TConverted expected = Convert(*free);
            if (expected.converted) {
                std::vector<std::unique_ptr<CRungElement>> elements;
                for (const rr::TCell& cell : drawn.cells)
                    elements.push_back(rr::MakeCell(cell));
                drawn_circuit::TDrawing drawing(elements);
                ASSERT_TRUE(drawing.Supported());
                EXPECT_EQ(drawn_circuit::Disagreement(drawing, *free->GetMnemonicList()), "") << expected;
                ++converted;
            } else {
                ++refused;
            }
            for (const int column : {6, 9}) {
                SCOPED_TRACE("rail fixed at " + std::to_string(column));
                std::unique_ptr<CRung> fixed = LayFixed(drawn, column);
                EXPECT_EQ(Convert(*fixed), expected);
            }
        }
    }
    // Both kinds came up.
    EXPECT_GT(converted, 40);
    EXPECT_GT(refused, 10);
}
