#pragma once
// The same rung in other orders of its elements, as other writers may leave a file: every cell
// holds what it held, only the list's order differs.
// - grid: as the editor keeps it (left rail first, then by line and column, a vertical line or
//   the right rail before anything else that starts in its cell);
// - reversed: the list back to front;
// - verticals last: every vertical line after all other elements, the outputs after those;
// - lines before verticals: in a cell, a horizontal line before the vertical line that starts
//   there (the rest in grid order);
// - shuffled: a seeded shuffle of the whole list, the rails included.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "elements/line_elements.h"
#include "elements/rung_element.h"
#include "ladder/rung.h"

enum class TFileOrder { kGrid, kReversed, kVerticalsLast, kLinesBeforeVerticals, kShuffled };

inline const char* FileOrderName(TFileOrder order)
{
    switch (order) {
    case TFileOrder::kGrid: return "grid order";
    case TFileOrder::kReversed: return "reversed";
    case TFileOrder::kVerticalsLast: return "verticals last";
    case TFileOrder::kLinesBeforeVerticals: return "lines before verticals";
    case TFileOrder::kShuffled: return "shuffled";
    }
    return "";
}

// Puts the rung's elements in that order, with `seed` for the shuffle. Nothing else of the rung
// changes (its size, its cells).
inline void ReorderRung(CRung& rung, TFileOrder order, std::uint32_t seed = 1)
{
    std::vector<std::unique_ptr<CRungElement>> all = rung.ReleaseAll();
    auto isVertical = [](const CRungElement& e) { return e.GetCoilType() == 1035; };
    auto isOutput = [](const CRungElement& e) { return e.ShouldPlaceNextToRPR() && e.GetCoilType() != 1037; };
    switch (order) {
    case TFileOrder::kGrid:
        break;
    case TFileOrder::kReversed:
        std::reverse(all.begin(), all.end());
        break;
    case TFileOrder::kVerticalsLast:
        std::stable_partition(all.begin(), all.end(), [&](const auto& e) { return !isOutput(*e); });
        std::stable_partition(all.begin(), all.end(),
                              [&](const auto& e) { return !isVertical(*e) && !isOutput(*e); });
        break;
    case TFileOrder::kLinesBeforeVerticals:
        for (std::size_t i = 1; i < all.size(); ++i) {
            if (isVertical(*all[i - 1]) && all[i]->GetCoilType() == 1016 &&
                all[i - 1]->GetInPos(0) == all[i]->GetInPos(0))
                std::swap(all[i - 1], all[i]);
        }
        break;
    case TFileOrder::kShuffled: {
        std::mt19937 random(seed);
        std::shuffle(all.begin(), all.end(), random);
        break;
    }
    }
    for (auto& e : all)
        rung.Append(std::move(e));
}
