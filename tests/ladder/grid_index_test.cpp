// The connection passes ask their point searches of an index made once per pass, and resolve the
// plain lines of the successor lists once per line: on random grids (in grid order and in any
// order, with overlaps, stray rails, tall counters and lines feeding each other in a circle) both
// answer exactly what searching the list and following every chain answered, whether the grid's
// points lie close together or far apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <typeinfo>

#include "elements/index_list.h"
#include "elements/line_elements.h"
#include "elements/rung_element.h"
#include "ladder/grid_index.h"
#include "ladder/rung_element_list.h"
#include "rung_test_support.h"

using rung_test::TScopedTestElements;

namespace {

// Any element of the kinds the searches tell apart, somewhere on a small grid so that places
// are shared often.
std::unique_ptr<CRungElement> RandomElement(std::mt19937& random)
{
    std::uniform_int_distribution<int> at(0, 6);
    std::uniform_int_distribution<int> length(1, 3);
    const int x = at(random);
    const int y = at(random);
    switch (random() % 9) {
    case 0: return rung_test::Contact(x, y);
    case 1: return rung_test::Coil(x, y);
    case 2: return rung_test::Timer(x, y);
    case 3: return rung_test::Counter(x, y);
    case 4: return rung_test::Box(x, y, length(random));
    case 5: return rung_test::HLine(x, y, length(random));
    case 6: return rung_test::RightRail(x, length(random));
    default: return rung_test::VLine(x, y, length(random));
    }
}

// Grids of up to 40 elements, every other one taken through the ordered insert, the rest laid
// down in the order drawn as a damaged file can hold them.
std::vector<std::unique_ptr<CRungElementList>> RandomGrids(int count)
{
    std::mt19937 random(20240611);
    std::vector<std::unique_ptr<CRungElementList>> grids;
    for (int g = 0; g < count; ++g) {
        auto grid = std::make_unique<CRungElementList>(0);
        grid->Append(rung_test::LeftRail(7));
        const int elements = static_cast<int>(random() % 40);
        for (int k = 0; k < elements; ++k) {
            if (g % 2 == 0)
                grid->InsertOrDelete(RandomElement(random));
            else
                grid->Append(RandomElement(random));
        }
        // Now and then an element far out or before the first line, so that the index keeps
        // its points apart from a rectangle of cells.
        if (g % 3 == 2)
            grid->Append(g % 2 == 0 ? rung_test::Contact(40000, 3) : rung_test::Contact(3, -2));
        grids.push_back(std::move(grid));
    }
    return grids;
}

// The grid's one pass over its successor lists, and a copy of the way it was done before: every
// list that names a plain line follows each chain of lines from it, each line once per list.
class TResolvingGrid : public CRungElementList {
public:
    using CRungElementList::CRungElementList;
    using CRungElementList::ResolveHorizontalLines;
};

using TLists = std::vector<std::optional<std::vector<uint32_t>>>;

TLists ListsOf(const CRungElementList& grid)
{
    TLists lists;
    for (int i = 0; i < grid.GetItemsInContainer(); ++i) {
        const CIndexList* list = grid[i]->GetIndexList();
        lists.push_back(list ? std::optional(list->Items()) : std::nullopt);
    }
    return lists;
}

TLists ResolvedByFollowingEachChain(const CRungElementList& grid, TLists lists)
{
    const std::size_t count = lists.size();
    auto isLine = [&](uint32_t index) {
        return index < count && typeid(*grid[index]) == typeid(CHorizontalLine);
    };
    for (std::size_t p = 0; p < count; ++p) {
        if (!lists[p] || std::none_of(lists[p]->begin(), lists[p]->end(), isLine))
            continue;
        std::vector<bool> followed(count, false);
        std::vector<uint32_t> pending(lists[p]->rbegin(), lists[p]->rend());
        std::vector<uint32_t> resolved;
        while (!pending.empty()) {
            const uint32_t index = pending.back();
            pending.pop_back();
            if (!isLine(index)) {
                resolved.push_back(index);
                continue;
            }
            if (followed[index])
                continue;
            followed[index] = true;
            if (lists[index])
                pending.insert(pending.end(), lists[index]->rbegin(), lists[index]->rend());
        }
        std::sort(resolved.begin(), resolved.end());
        resolved.erase(std::unique(resolved.begin(), resolved.end()), resolved.end());
        lists[p] = resolved;
    }
    return lists;
}

} // namespace

TEST(GridIndex, AnswersEverySearchAsTheListDoes)
{
    TScopedTestElements elements;
    int compared = 0;
    for (const auto& grid : RandomGrids(400)) {
        const TGridIndex index(*grid, FactsOf(*grid));
        for (int x = -1; x <= 10; ++x) {
            for (int y = -1; y <= 10; ++y) {
                const TWinPoint p(x, y);
                SCOPED_TRACE(::testing::Message() << "grid " << compared << " point " << x << "," << y);
                ASSERT_EQ(index.FindIndexByOutPos(p), grid->FindIndexByOutPos(p));
                ASSERT_EQ(index.FindIndexByInputPos(p), grid->FindIndexByInputPos(p));
                ASSERT_EQ(index.FindInputElementIndex(p), grid->FindInputElementIndex(p));
                ASSERT_EQ(index.FindIndexEndingAt(p), grid->FindIndexEndingAt(p));
                ASSERT_EQ(index.FindVerticalLineThrough(p), grid->FindVerticalLineThrough(p));
                ASSERT_EQ(index.FindVerticalLineStartingAt(p), grid->FindVerticalLineStartingAt(p));
            }
        }
        ++compared;
    }
}

TEST(GridIndex, LinesResolveAsFollowingEachChainDid)
{
    TScopedTestElements elements;
    std::mt19937 random(7);
    for (int g = 0; g < 300; ++g) {
        SCOPED_TRACE(g);
        TResolvingGrid grid(0);
        grid.Append(rung_test::LeftRail(4));
        const int count = 2 + static_cast<int>(random() % 30);
        for (int k = 1; k < count; ++k) {
            // Mostly plain lines, so that chains are long, with continuation marks (not plain).
            const int kind = static_cast<int>(random() % 5);
            grid.Append(kind < 3 ? rung_test::HLine(k, 0) : kind == 3 ? rung_test::Contact(k, 0) : std::make_unique<CContinueNextLine>(TWinPoint(k, 0)));
        }
        // Random successors: forwards mostly, now and then backwards (a circle), past the end,
        // or none at all.
        for (int i = 0; i < count; ++i) {
            if (random() % 6 == 0)
                continue;
            auto list = std::make_unique<CIndexList>();
            const int entries = static_cast<int>(random() % 4);
            for (int k = 0; k < entries; ++k) {
                const int kind = static_cast<int>(random() % 10);
                const int to = kind < 7 ? i + 1 + static_cast<int>(random() % 4) : kind < 9 ? static_cast<int>(random() % count) : count + 3;
                list->Add(static_cast<uint32_t>(to));
            }
            grid[i]->SetIndexList(std::move(list));
        }
        const TLists expected = ResolvedByFollowingEachChain(grid, ListsOf(grid));
        std::vector<CIndexList*> lists;
        std::vector<bool> isLine;
        for (int i = 0; i < grid.GetItemsInContainer(); ++i) {
            lists.push_back(grid[i]->GetIndexList());
            isLine.push_back(typeid(*grid[i]) == typeid(CHorizontalLine));
        }
        grid.ResolveHorizontalLines(lists, isLine);
        EXPECT_EQ(ListsOf(grid), expected);
    }
}
