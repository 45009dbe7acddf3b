// The short-circuit check of the rung graph reports what holding every element against every
// later one reports (the rule as the conversion states it), though it never looks at all pairs:
// random successor lists, with shared first entries, equal lengths and repeated operand names.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "conversion/conversion_errors.h"
#include "conversion/ordered_adjacency_list.h"
#include "elements/element_registry.h"
#include "elements/index_list.h"
#include "elements/line_elements.h"
#include "elements/rung_element.h"
#include "ladder/error_list.h"
#include "ladder/rung_element_list.h"
#include "short_circuit_rule.h"

namespace {

std::string Text(const CErrorList& errors)
{
    std::ostringstream out;
    for (std::size_t i = 0; i < errors.Count(); ++i)
        out << "(" << errors[i].GetColumn() << "," << errors[i].GetLine() << ") " << errors[i].GetHelpContext() << " "
            << errors[i].GetText() << "\n";
    return out.str();
}

TEST(ShortCircuitCheck, ReportsWhatEveryPairWouldReport)
{
    std::mt19937 random(81);
    std::map<int, int> reported;   // by code, over all trials
    for (int trial = 0; trial < 3000; ++trial) {
        // A left rail and contacts, one a cell, some sharing an operand name; lists name any
        // position but the rail's.
        const int contacts = 2 + static_cast<int>(random() % 11);
        CRungElementList grid(5);
        grid.Append(std::make_unique<CLeftPowerRail>(TWinPoint(0, 0), contacts));
        for (int i = 0; i < contacts; ++i) {
            std::unique_ptr<CRungElement> contact = MakeRungElement(1001, TWinPoint(1 + i % 3, i / 3));
            contact->SetOperand(0, "I000" + std::to_string(random() % 4));
            grid.Append(std::move(contact));
        }
        const int count = grid.GetItemsInContainer();
        const int spread = 2 + static_cast<int>(random() % 4);
        std::vector<std::vector<uint32_t>> lists(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            auto list = std::make_unique<CIndexList>();
            const int length = static_cast<int>(random() % 4);
            for (int k = 0; k < length; ++k)
                list->Add(1 + static_cast<uint32_t>(random() % static_cast<uint32_t>(std::min(spread, count - 1))));
            lists[static_cast<std::size_t>(i)] = list->Items();
            grid[i]->SetIndexList(std::move(list));
        }
        std::vector<const CRungElement*> elements;
        for (int i = 0; i < count; ++i)
            elements.push_back(grid[i]);

        CErrorList expected;
        short_circuit_rule::PairByPair(elements, lists, expected);
        COrderedAdjacencyList graph(5, grid.GetErrorList(), grid);
        EXPECT_EQ(graph.CheckShortCircuits(), !expected.IsEmpty());
        ASSERT_EQ(Text(*grid.GetErrorList()), Text(expected)) << "trial " << trial;
        for (std::size_t i = 0; i < expected.Count(); ++i)
            ++reported[expected[i].GetHelpContext()];
    }
    // Every kind came up, many times over.
    for (int code : {ceShortCircuitStartsAfter, ceShortCircuitInAreaOf, ceShortCircuitByPasses})
        EXPECT_GT(reported[code], 100) << code;
}

} // namespace
