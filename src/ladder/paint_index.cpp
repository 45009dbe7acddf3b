/*
 * Sorts a rung's elements by first line once, so that later queries are binary searches instead of
 * walks over the list. The constructor stores the geometry version and the list size with the
 * data, and Describes compares both with the present ones. ElementsOnLines and MarksBefore make no
 * such check, so a caller asks Describes first. The queries work in positions of the list, which
 * mean something only while that list is unchanged.
 */
#include "ladder/paint_index.h"

#include <algorithm>

#include "elements/rung_element.h"
#include "ladder/grid_helpers.h"
#include "ladder/rung_element_list.h"

using namespace grid_helpers;

TPaintIndex::TPaintIndex(const CRungElementList& grid)
    : version_(CRungElement::GeometryVersion()), size_(static_cast<std::size_t>(grid.GetItemsInContainer()))
{
    byLine_.reserve(size_);
    for (int i = 0; i < grid.GetItemsInContainer(); ++i) {
        const CRungElement& e = *grid[i];
        const int line = e.GetInPos(0).y;
        byLine_.emplace_back(line, i);
        const uint16_t t = e.GetCoilType();
        if (t == kContinueNext)
            nextMarks_.push_back(i);
        else if (t == kContinuePrev)
            previousMarks_.push_back(i);
        const long last = std::max({static_cast<long>(e.GetOutPos().y), static_cast<long>(line) + e.Size().height - 1,
                                    static_cast<long>(LastInput(e).y)});
        if (last <= line)
            continue;
        // Finds k with 2^k <= last - line < 2^(k+1): a reach of 5 lines passes 2 and 4, stops at 8
        // and gives class 2.
        std::size_t k = 0;
        while (k < 62 && (2L << k) <= last - line)
            ++k;
        if (tall_.size() <= k)
            tall_.resize(k + 1);
        tall_[k].push_back({line, i, static_cast<int>(std::min<long>(last, INT32_MAX))});
    }
    // A grid kept in grid order (as the editor keeps it) is already in line order: only a list in
    // another order, as a file may give it, is sorted.
    const auto byLine = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (!std::is_sorted(byLine_.begin(), byLine_.end(), byLine))
        std::stable_sort(byLine_.begin(), byLine_.end(), byLine);
    const auto tallByLine = [](const TTall& a, const TTall& b) { return a.line < b.line; };
    for (auto& group : tall_)
        if (!std::is_sorted(group.begin(), group.end(), tallByLine))
            std::stable_sort(group.begin(), group.end(), tallByLine);
}

bool TPaintIndex::Describes(const CRungElementList& grid) const
{
    return version_ == CRungElement::GeometryVersion() && size_ == static_cast<std::size_t>(grid.GetItemsInContainer());
}

std::vector<int> TPaintIndex::ElementsOnLines(int firstLine, int lastLine) const
{
    std::vector<int> found;
    auto from = std::lower_bound(byLine_.begin(), byLine_.end(), firstLine,
                                 [](const auto& e, int line) { return e.first < line; });
    for (auto it = from; it != byLine_.end() && it->first <= lastLine; ++it)
        found.push_back(it->second);
    // Starting above the lines: an element of class k starts at most 2^(k+1) - 1 lines above
    // the first line it reaches.
    for (std::size_t k = 0; k < tall_.size(); ++k) {
        const std::vector<TTall>& group = tall_[k];
        const long reach = (2L << k) - 1;
        const long lowest = static_cast<long>(firstLine) - reach;
        auto it = std::lower_bound(group.begin(), group.end(), lowest,
                                   [](const TTall& e, long line) { return e.line < line; });
        for (; it != group.end() && it->line < firstLine; ++it)
            if (it->last >= firstLine)
                found.push_back(it->index);
    }
    // No index is in twice: byLine_ gave starts from firstLine on, tall_ only earlier ones.
    // Sorting restores list order.
    std::sort(found.begin(), found.end());
    return found;
}

int TPaintIndex::MarksBefore(uint16_t coilType, int index) const
{
    // Filled by ascending index, so already sorted. With marks at 3, 8 and 20, index 8 gives 1: a
    // mark at the index itself is not counted.
    const std::vector<int>& marks = coilType == kContinueNext ? nextMarks_ : previousMarks_;
    return static_cast<int>(std::lower_bound(marks.begin(), marks.end(), index) - marks.begin());
}
