// The stretches of lines a rung's vertical lines cover, by column.
#include "ladder/vertical_line_cover.h"

#include <algorithm>
#include <climits>

#include "elements/rung_element.h"
#include "ladder/grid_helpers.h"
#include "ladder/rung_element_list.h"

// Files each vertical line as a (top, bottom) pair under its column, then merges the pairs, since
// the binary search in MeetsAny needs them sorted and disjoint.
TVerticalLineCover::TVerticalLineCover(const CRungElementList& grid)
{
    for (int i = 0; i < grid.GetItemsInContainer(); ++i) {
        const CRungElement& e = *grid[i];
        if (e.GetCoilType() != grid_helpers::kVerticalLine)
            continue;
        // If the output point lies above the input point, max reduces the stretch to its top
        // point, so bottom is never less than top.
        const TWinPoint top = e.GetInPos(0);
        columns_[top.x].emplace_back(top.y, std::max(top.y, e.GetOutPos().y));
    }
    MergeStretches(columns_);
}

void MergeStretches(TColumnStretches& columns)
{
    for (auto& [x, stretches] : columns) {
        std::sort(stretches.begin(), stretches.end());
        std::size_t kept = 0;
        for (const auto& s : stretches) {
            // Sorting by top means a stretch can only join the last one kept: (1,3), (3,5), (7,8)
            // become (1,5), (7,8).
            if (kept > 0 && s.first <= stretches[kept - 1].second)
                stretches[kept - 1].second = std::max(stretches[kept - 1].second, s.second);
            else
                stretches[kept++] = s;
        }
        stretches.resize(kept);
    }
}

bool TVerticalLineCover::MeetsAny(int y, int fromX, int toX) const
{
    if (columns_.empty())
        return false;
    for (int x = fromX; x <= toX; ++x) {
        const auto column = columns_.find(x);
        if (column == columns_.end())
            continue;
        const auto& stretches = column->second;
        // INT_MAX places the bound after every stretch starting at or before y, so only its
        // predecessor can reach y: for y = 5 that is (1,5).
        const auto after = std::upper_bound(stretches.begin(), stretches.end(), std::make_pair(y, INT_MAX));
        if (after != stretches.begin() && std::prev(after)->second >= y)
            return true;
    }
    return false;
}

bool MovingRightJoinsAVerticalLine(const TVerticalLineCover& cover, TWinPoint in, int newColumn)
{
    return newColumn > in.x && cover.MeetsAny(in.y, in.x + 1, newColumn);
}
