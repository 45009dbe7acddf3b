#include "ladder/grid_index.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "elements/line_elements.h"
#include "elements/rung_element.h"
#include "ladder/grid_helpers.h"
#include "ladder/rung_element_list.h"

using namespace grid_helpers;

namespace {

std::uint64_t KeyOf(TWinPoint p)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.x)) << 32) | static_cast<std::uint32_t>(p.y);
}

constexpr int kNone = std::numeric_limits<int>::max();

int OrNone(int index) { return index == kNone ? -1 : index; }

// A vertical line's stretch below its top, as PassesFromAbove tests it: lines lo .. hi.
struct TStretch {
    int x;
    std::int64_t lo;
    std::int64_t hi;
    int index;
};

} // namespace

std::vector<TElementFacts> FactsOf(const CRungElementList& grid)
{
    const int count = grid.GetItemsInContainer();
    std::vector<TElementFacts> facts(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        PrefetchAhead(grid, i, count);
        const CRungElement& e = *grid[i];
        TElementFacts& f = facts[static_cast<std::size_t>(i)];
        f.in = e.GetInPos(0);
        f.out = e.GetOutPos();
        f.coilType = e.GetCoilType();
        f.inputs = static_cast<uint8_t>(std::clamp(e.nInputs(), 0, 255));
        // The coil type first: it tells most elements apart without a look at their class.
        f.line = f.coilType == kHorizontalLine && IsExactly<CHorizontalLine>(&e);
        f.vertical = f.coilType == kVerticalLine && IsExactly<CVerticalLine>(&e);
        f.rail = (f.coilType == kLeftRail && IsExactly<CLeftPowerRail>(&e)) ||
                 (f.coilType == kRightRail && IsExactly<CRightPowerRail>(&e));
        f.mustConnect = e.OutputMustBeConnected();
    }
    return facts;
}

TGridIndex::TGridIndex(const CRungElementList& grid, const std::vector<TElementFacts>& facts)
    : size_(static_cast<std::size_t>(grid.GetItemsInContainer()))
{
    struct TRaw {
        std::uint64_t key;
        int index;
        bool vertical;
    };
    // The rectangle every point lies in.
    int left = 0, top = 0, right = -1, bottom = -1;
    auto take = [&](TWinPoint p) {
        left = std::min(left, p.x);
        top = std::min(top, p.y);
        right = std::max(right, p.x);
        bottom = std::max(bottom, p.y);
    };
    // The further inputs of the few elements that have them, asked of the elements.
    std::vector<std::pair<int, TWinPoint>> furtherInputs;
    for (std::size_t n = 1; n < size_; ++n) {
        const TElementFacts& f = facts[n];
        const int i = static_cast<int>(n);
        take(f.in);
        take(f.out);
        for (int k = 1; k < f.inputs; ++k) {
            furtherInputs.emplace_back(i, grid[i]->GetInPos(static_cast<uint8_t>(k)));
            take(furtherInputs.back().second);
        }
    }
    // What the tables below are made from is read from the facts again in each pass rather than
    // kept per element: the facts lie in one block, and a large rung's tables would take memory
    // it has never touched (every page of it costs).
    auto eachStretch = [&](const auto& use) {
        for (std::size_t n = 1; n < size_; ++n) {
            const TElementFacts& f = facts[n];
            if (f.coilType == kVerticalLine && static_cast<std::int64_t>(f.in.y) + 1 <= f.out.y)
                use(TStretch{f.in.x, static_cast<std::int64_t>(f.in.y) + 1, f.out.y, static_cast<int>(n)});
        }
    };
    // Each element's points in index order (its output, its inputs, its top when it is exactly a
    // vertical line), with whether its coil type is a vertical line's.
    auto eachPoint = [&](const auto& out, const auto& input, const auto& start) {
        std::size_t further = 0;
        for (std::size_t n = 1; n < size_; ++n) {
            const TElementFacts& f = facts[n];
            const int i = static_cast<int>(n);
            const bool vertical = f.coilType == kVerticalLine;
            out(KeyOf(f.out), i, vertical);
            if (f.inputs > 0)
                input(KeyOf(f.in), i, vertical);
            for (; further < furtherInputs.size() && furtherInputs[further].first == i; ++further)
                input(KeyOf(furtherInputs[further].second), i, vertical);
            if (f.vertical)
                start(KeyOf(f.in), i);
        }
    };

    // A rectangle of cells no larger than a few per element is kept whole.
    const auto cells = (static_cast<std::int64_t>(right) + 1) * (static_cast<std::int64_t>(bottom) + 1);
    if (left >= 0 && top >= 0 && cells <= 4 * static_cast<std::int64_t>(size_) + 4096) {
        dense_ = true;
        width_ = right + 1;
        height_ = bottom + 1;
        cells_.assign(static_cast<std::size_t>(cells), TCell{kNone, kNone, kNone, kNone, kNone, kNone});
        auto cellOf = [this](std::uint64_t key) -> TCell& {
            const auto x = static_cast<std::size_t>(key >> 32);
            const auto y = static_cast<std::size_t>(key & 0xFFFFFFFFu);
            return cells_[y * static_cast<std::size_t>(width_) + x];
        };
        // In index order: the first one met is the first.
        eachPoint(
            [&](std::uint64_t key, int i, bool vertical) {
                TCell& c = cellOf(key);
                c.outFirst = std::min(c.outFirst, i);
                if (!vertical)
                    c.outFirstNotVertical = std::min(c.outFirstNotVertical, i);
            },
            [&](std::uint64_t key, int i, bool vertical) {
                TCell& c = cellOf(key);
                c.inFirst = std::min(c.inFirst, i);
                if (!vertical)
                    c.inFirstNotVertical = std::min(c.inFirstNotVertical, i);
            },
            [&](std::uint64_t key, int i) {
                TCell& c = cellOf(key);
                c.verticalStart = std::min(c.verticalStart, i);
            });
        // Each cell a vertical line passes from above belongs to the first line passing it:
        // the lines in index order paint the cells of their column not painted yet, skipping
        // painted runs (next[j]: the first cell from j on in its column not painted yet; a
        // column has one cell more, never painted, that ends it).
        const auto column = static_cast<std::size_t>(height_) + 1;
        std::vector<std::uint32_t> next;
        eachStretch([&](const TStretch& t) {
            if (next.empty()) {
                next.resize(static_cast<std::size_t>(width_) * column);
                std::iota(next.begin(), next.end(), std::uint32_t{0});
            }
            auto unpainted = [&next](std::uint32_t j) {
                std::uint32_t root = j;
                while (next[root] != root)
                    root = next[root];
                while (next[j] != root) {
                    const std::uint32_t up = next[j];
                    next[j] = root;
                    j = up;
                }
                return root;
            };
            const auto base = static_cast<std::uint32_t>(static_cast<std::size_t>(t.x) * column);
            const auto end = base + static_cast<std::uint32_t>(t.hi) + 1;
            for (std::uint32_t j = unpainted(base + static_cast<std::uint32_t>(t.lo)); j < end; j = unpainted(j)) {
                cells_[static_cast<std::size_t>(j - base) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(t.x)]
                    .verticalThrough = t.index;
                next[j] = j + 1;
            }
        });
        // The stop of every line, by one sweep down the deepest in-pos lines met so far: the
        // stop of line y is the first index from which an element starts below it.
        stopByLine_.assign(static_cast<std::size_t>(height_), static_cast<int>(size_));
        if (size_ <= 1)
            return;
        int deepest = std::numeric_limits<int>::min();
        for (std::size_t n = 1; n < size_; ++n) {
            const int y = facts[n].in.y;
            if (y <= deepest)
                continue;
            // The lines from the deepest met so far (from 0 at first) to y - 1 stop here.
            for (int line = std::max(deepest, 0); line < std::min(y, height_); ++line)
                stopByLine_[static_cast<std::size_t>(line)] = static_cast<int>(n);
            deepest = y;
        }
        return;
    }

    deepestLine_.assign(size_, std::numeric_limits<int>::min());
    int deepest = std::numeric_limits<int>::min();
    for (std::size_t n = 1; n < size_; ++n) {
        deepest = std::max(deepest, facts[n].in.y);
        deepestLine_[n] = deepest;
    }
    std::vector<TStretch> stretches;
    eachStretch([&](const TStretch& t) { stretches.push_back(t); });

    // Per point the first index of each kind; the raw entries come in index order, and a stable
    // sort by point keeps it.
    auto table = [](std::vector<TRaw>& raw) {
        std::stable_sort(raw.begin(), raw.end(), [](const TRaw& a, const TRaw& b) { return a.key < b.key; });
        std::vector<TPointEntry> out;
        for (const TRaw& r : raw) {
            if (out.empty() || out.back().key != r.key)
                out.push_back({r.key, kNone, kNone});
            TPointEntry& entry = out.back();
            entry.first = std::min(entry.first, r.index);
            if (!r.vertical)
                entry.firstNotVertical = std::min(entry.firstNotVertical, r.index);
        }
        return out;
    };
    std::vector<TRaw> outs;
    std::vector<TRaw> inputs;
    std::vector<TRaw> starts;
    outs.reserve(size_);
    inputs.reserve(size_);
    eachPoint([&](std::uint64_t key, int i, bool vertical) { outs.push_back({key, i, vertical}); },
              [&](std::uint64_t key, int i, bool vertical) { inputs.push_back({key, i, vertical}); },
              [&](std::uint64_t key, int i) { starts.push_back({key, i, true}); });
    outs_ = table(outs);
    inputs_ = table(inputs);
    verticalStarts_ = table(starts);

    // Each column's stretches cut at their ends into segments; each segment belongs to the first
    // line covering it, found by painting the lines in index order over the segments not yet
    // painted.
    std::stable_sort(stretches.begin(), stretches.end(), [](const TStretch& a, const TStretch& b) { return a.x < b.x; });
    for (std::size_t s = 0; s < stretches.size();) {
        std::size_t end = s;
        while (end < stretches.size() && stretches[end].x == stretches[s].x)
            ++end;
        const std::size_t from = bounds_.size();
        for (std::size_t k = s; k < end; ++k) {
            bounds_.push_back(stretches[k].lo);
            bounds_.push_back(stretches[k].hi + 1);
        }
        std::sort(bounds_.begin() + static_cast<std::ptrdiff_t>(from), bounds_.end());
        bounds_.erase(std::unique(bounds_.begin() + static_cast<std::ptrdiff_t>(from), bounds_.end()), bounds_.end());
        const std::size_t to = bounds_.size();
        owner_.resize(to, -1);
        const std::size_t segments = to - from - 1;
        // next[j]: the first segment from j on that is not painted yet (segments when none).
        std::vector<std::size_t> next(segments + 1);
        std::iota(next.begin(), next.end(), std::size_t{0});
        auto unpainted = [&next](std::size_t j) {
            std::size_t root = j;
            while (next[root] != root)
                root = next[root];
            while (next[j] != root) {
                const std::size_t up = next[j];
                next[j] = root;
                j = up;
            }
            return root;
        };
        const auto first = bounds_.begin() + static_cast<std::ptrdiff_t>(from);
        const auto last = bounds_.begin() + static_cast<std::ptrdiff_t>(to);
        for (std::size_t k = s; k < end; ++k) {
            const auto a = static_cast<std::size_t>(std::lower_bound(first, last, stretches[k].lo) - first);
            const auto b = static_cast<std::size_t>(std::lower_bound(first, last, stretches[k].hi + 1) - first);
            for (std::size_t j = unpainted(a); j < b; j = unpainted(j)) {
                owner_[from + j] = stretches[k].index;
                next[j] = j + 1;
            }
        }
        columns_.push_back({stretches[s].x, from, to});
        s = end;
    }
}

const TGridIndex::TPointEntry* TGridIndex::Lookup(const std::vector<TPointEntry>& table, TWinPoint point)
{
    const std::uint64_t key = KeyOf(point);
    auto it = std::lower_bound(table.begin(), table.end(), key,
                               [](const TPointEntry& e, std::uint64_t k) { return e.key < k; });
    return it != table.end() && it->key == key ? &*it : nullptr;
}

int TGridIndex::Stop(int line) const
{
    if (dense_) {
        // Above the rectangle every element starts below the line; past it, none does.
        if (line < 0)
            return size_ <= 1 ? static_cast<int>(size_) : 1;
        return line < height_ ? stopByLine_[static_cast<std::size_t>(line)] : static_cast<int>(size_);
    }
    if (deepestLine_.size() <= 1)
        return static_cast<int>(deepestLine_.size());
    return static_cast<int>(std::upper_bound(deepestLine_.begin() + 1, deepestLine_.end(), line) - deepestLine_.begin());
}

int TGridIndex::VerticalThrough(TWinPoint point) const
{
    if (dense_) {
        const TCell* c = CellAt(point);
        return c ? OrNone(c->verticalThrough) : -1;
    }
    auto column = std::lower_bound(columns_.begin(), columns_.end(), point.x,
                                   [](const TColumn& c, int x) { return c.x < x; });
    if (column == columns_.end() || column->x != point.x)
        return -1;
    const auto first = bounds_.begin() + static_cast<std::ptrdiff_t>(column->from);
    const auto last = bounds_.begin() + static_cast<std::ptrdiff_t>(column->to);
    const auto at = std::upper_bound(first, last, static_cast<std::int64_t>(point.y));
    if (at == first || at == last)
        return -1;
    return owner_[static_cast<std::size_t>(at - bounds_.begin()) - 1];
}

int TGridIndex::FindIndexByOutPos(TWinPoint point) const
{
    if (dense_) {
        const TCell* c = CellAt(point);
        return c && c->outFirstNotVertical < Stop(point.y) ? c->outFirstNotVertical : -1;
    }
    const TPointEntry* e = Lookup(outs_, point);
    return e && e->firstNotVertical < Stop(point.y) ? e->firstNotVertical : -1;
}

int TGridIndex::FindIndexByInputPos(TWinPoint point) const
{
    if (dense_) {
        const TCell* c = CellAt(point);
        return c ? OrNone(c->inFirst) : -1;
    }
    const TPointEntry* e = Lookup(inputs_, point);
    return e ? OrNone(e->first) : -1;
}

int TGridIndex::FindInputElementIndex(TWinPoint point) const
{
    if (dense_) {
        const TCell* c = CellAt(point);
        return c && c->inFirstNotVertical < Stop(point.y) ? c->inFirstNotVertical : -1;
    }
    const TPointEntry* e = Lookup(inputs_, point);
    return e && e->firstNotVertical < Stop(point.y) ? e->firstNotVertical : -1;
}

int TGridIndex::FindIndexEndingAt(TWinPoint point) const
{
    if (dense_) {
        const TCell* c = CellAt(point);
        return c ? OrNone(std::min(c->outFirst, c->verticalThrough)) : -1;
    }
    const TPointEntry* e = Lookup(outs_, point);
    const int ending = e ? e->first : kNone;
    const int through = VerticalThrough(point);
    return OrNone(std::min(ending, through < 0 ? kNone : through));
}

int TGridIndex::FindVerticalLineThrough(TWinPoint point) const
{
    const int v = VerticalThrough(point);
    return v >= 0 && v < Stop(point.y) ? v : -1;
}

int TGridIndex::FindVerticalLineStartingAt(TWinPoint point) const
{
    if (dense_) {
        const TCell* c = CellAt(point);
        return c && c->verticalStart < Stop(point.y) ? c->verticalStart : -1;
    }
    const TPointEntry* e = Lookup(verticalStarts_, point);
    return e && e->first < Stop(point.y) ? e->first : -1;
}
