// A plain line of many cells (or lines) as the wire of its pieces: the grid cuts such lines where a
// command needs a piece of them alone, so that what the command does never depends on whether the
// wire was stored in one element or in many.
#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "elements/line_elements.h"
#include "elements/rung_element.h"
#include "ladder/grid_helpers.h"
#include "ladder/rung_element_list.h"

using namespace grid_helpers;

namespace {

using TElements = std::vector<std::unique_ptr<CRungElement>>;

// The place of an element in grid order: line, column, and in one cell a plain vertical line or
// the right rail before the rest (as the insert keeps them).
std::tuple<int, int, int> GridPlace(const CRungElement& e)
{
    const TWinPoint in = e.GetInPos(0);
    const bool edge = IsExactly<CVerticalLine>(&e) || IsExactly<CRightPowerRail>(&e);
    return {in.y, in.x, edge ? 0 : 1};
}

// The points of each line (or column) where lines are cut, sorted, each once.
std::map<int, std::vector<int>> ByLine(const std::vector<TWinPoint>& points, bool across)
{
    std::map<int, std::vector<int>> cuts;
    for (const TWinPoint p : points)
        cuts[across ? p.y : p.x].push_back(across ? p.x : p.y);
    for (auto& [line, at] : cuts) {
        std::sort(at.begin(), at.end());
        at.erase(std::unique(at.begin(), at.end()), at.end());
    }
    return cuts;
}

// The cut points strictly between `from` and `to`.
std::vector<int> Between(const std::vector<int>& sorted, int from, int to)
{
    std::vector<int> inside;
    for (auto it = std::upper_bound(sorted.begin(), sorted.end(), from); it != sorted.end() && *it < to; ++it)
        inside.push_back(*it);
    return inside;
}

} // namespace

int CRungElementList::CutLinesAt(const std::vector<TWinPoint>& across, const std::vector<TWinPoint>& down)
{
    if (across.empty() && down.empty())
        return 0;
    return ReshapeLines(ByLine(across, true), {}, ByLine(down, false)).cut;
}

int CRungElementList::CutLinesAround(TWinPoint from, TWinPoint to)
{
    std::vector<TWinPoint> across;
    std::vector<TWinPoint> down;
    for (int y = from.y; y <= to.y; ++y) {
        across.emplace_back(from.x, y);
        across.emplace_back(to.x + 1, y);
    }
    for (int x = from.x; x <= to.x; ++x) {
        down.emplace_back(x, from.y);
        down.emplace_back(x, to.y + 1);
    }
    return CutLinesAt(across, down);
}

int CRungElementList::TakeOutWireIn(const std::vector<TLineRun>& runs, const std::vector<TWinPoint>& alsoCutAt)
{
    // The runs of each line joined where they meet.
    std::map<int, std::vector<std::pair<int, int>>> byLine;
    for (const TLineRun& run : runs)
        if (run.fromX < run.toX)
            byLine[run.y].emplace_back(run.fromX, run.toX);
    for (auto& [y, spans] : byLine) {
        std::sort(spans.begin(), spans.end());
        std::vector<std::pair<int, int>> joined;
        for (const auto& span : spans) {
            if (!joined.empty() && span.first <= joined.back().second)
                joined.back().second = std::max(joined.back().second, span.second);
            else
                joined.push_back(span);
        }
        spans = std::move(joined);
    }
    if (byLine.empty() && alsoCutAt.empty())
        return 0;
    return ReshapeLines(ByLine(alsoCutAt, true), byLine, {}).taken;
}

CRungElementList::TReshaped CRungElementList::ReshapeLines(const std::map<int, std::vector<int>>& acrossAt,
                                                           const std::map<int, std::vector<std::pair<int, int>>>& clearAt,
                                                           const std::map<int, std::vector<int>>& downAt)
{
    // In one pass: each plain line that passes a cut point is cut there (and at a cleared run's
    // edges); its pieces in a cleared run go. The element itself keeps its first piece, or goes
    // where that piece goes, so that it keeps its place in the list; the other pieces kept are
    // new elements, put in their places after.
    TReshaped result;
    TElements added;
    std::vector<bool> drop;
    const std::size_t first = !elements_.empty() && IsExactly<CLeftPowerRail>(elements_[0].get()) ? 1 : 0;
    bool ordered = true;
    std::vector<int> at;
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        PrefetchAhead(elements_, i);
        CRungElement& e = *elements_[i];
        const TWinPoint in = e.GetInPos(0);
        if (i > first) {
            const TWinPoint a = elements_[i - 1]->GetInPos(0);
            ordered = ordered && (a.y < in.y || (a.y == in.y && a.x <= in.x));
        }
        const TWinPoint out = e.GetOutPos();
        if (IsExactly<CHorizontalLine>(&e) && out.y == in.y) {
            const auto cuts = acrossAt.find(in.y);
            const auto clear = clearAt.find(in.y);
            if (cuts == acrossAt.end() && clear == clearAt.end())
                continue;
            at.clear();
            if (cuts != acrossAt.end())
                at = Between(cuts->second, in.x, out.x);
            if (clear != clearAt.end())
                for (const auto& [a, b] : clear->second)
                    for (const int x : {a, b})
                        if (in.x < x && x < out.x)
                            at.push_back(x);
            std::sort(at.begin(), at.end());
            at.erase(std::unique(at.begin(), at.end()), at.end());
            const auto cleared = [&](int a, int b) {
                if (clear == clearAt.end())
                    return false;
                for (const auto& [from, to] : clear->second)
                    if (from <= a && b <= to)
                        return true;
                return false;
            };
            result.cut += static_cast<int>(at.size());
            for (std::size_t k = 0; k <= at.size(); ++k) {
                const int a = k == 0 ? in.x : at[k - 1];
                const int b = k < at.size() ? at[k] : out.x;
                const bool goes = cleared(a, b);
                if (goes)
                    result.taken += b - a;
                if (k == 0) {
                    if (goes) {
                        drop.resize(elements_.size(), false);
                        drop[i] = true;
                    } else if (!at.empty()) {
                        e.SetOutPos(TWinPoint(b, out.y));
                    }
                } else if (!goes) {
                    added.push_back(std::make_unique<CHorizontalLine>(TWinPoint(a, in.y), b - a));
                }
            }
        } else if (IsExactly<CVerticalLine>(&e) && out.x == in.x) {
            const auto cuts = downAt.find(in.x);
            if (cuts == downAt.end())
                continue;
            at = Between(cuts->second, in.y, out.y);
            if (at.empty())
                continue;
            result.cut += static_cast<int>(at.size());
            e.SetOutPos(TWinPoint(out.x, at.front()));
            for (std::size_t k = 0; k < at.size(); ++k) {
                const int end = k + 1 < at.size() ? at[k + 1] : out.y;
                added.push_back(std::make_unique<CVerticalLine>(TWinPoint(in.x, at[k]), end - at[k]));
            }
        }
    }
    if (added.empty() && drop.empty())
        return result;
    CRungElement::GeometryChanged();
    if (!drop.empty()) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < elements_.size(); ++i)
            if (i >= drop.size() || !drop[i])
                elements_[kept++] = std::move(elements_[i]);
        elements_.resize(kept);
    }
    if (added.empty())
        return result;
    // The new pieces go to their places in grid order: after everything that starts before them
    // (in a cell, a vertical line before the rest), merged in from the end without a second list.
    // A list out of order is put in order whole.
    if (!ordered) {
        for (auto& e : added)
            elements_.push_back(std::move(e));
        RestoreGridOrder();
        return result;
    }
    std::stable_sort(added.begin(), added.end(), [](const auto& a, const auto& b) { return GridPlace(*a) < GridPlace(*b); });
    const std::size_t size = elements_.size();
    elements_.resize(size + added.size());
    std::size_t i = size;
    std::size_t to = elements_.size();
    for (std::size_t k = added.size(); k-- > 0;) {
        const auto place = GridPlace(*added[k]);
        while (i > first && place < GridPlace(*elements_[i - 1]))
            elements_[--to] = std::move(elements_[--i]);
        elements_[--to] = std::move(added[k]);
    }
    return result;
}

bool CRungElementList::ClipToCells(CRungElement& element, TWinPoint from, TWinPoint to)
{
    const TWinPoint in = element.GetInPos(0);
    const TWinPoint out = element.GetOutPos();
    if (IsExactly<CHorizontalLine>(&element) && out.y == in.y) {
        const int a = std::max(in.x, from.x), b = std::min(out.x, to.x + 1);
        if (in.y < from.y || in.y > to.y || a >= b)
            return false;
        element.SetInPos(TWinPoint(a, in.y), 0);
        element.SetOutPos(TWinPoint(b, in.y));
        return true;
    }
    if (IsExactly<CVerticalLine>(&element) && out.x == in.x && out.y > in.y) {
        const int a = std::max(in.y, from.y), b = std::min(out.y, to.y + 1);
        if (in.x < from.x || in.x > to.x || a >= b)
            return false;
        element.SetInPos(TWinPoint(in.x, a), 0);
        element.SetOutPos(TWinPoint(in.x, b));
        return true;
    }
    return true;
}

void CRungElementList::AddHeldRuns(const CRungElement& e, std::vector<TLineRun>& runs)
{
    if (IsVerticalOrRail(e.GetCoilType()))
        return;
    const TWinPoint in = e.GetInPos(0);
    const TWinSize size = e.Size();
    const int width = std::max(1, size.width), height = std::max(1, size.height);
    for (int y = in.y; y < in.y + height; ++y)
        runs.push_back({y, in.x, in.x + width});
    // The input column below the rectangle (a counter's reset input).
    for (int y = in.y + height; y <= LastInput(e).y; ++y)
        runs.push_back({y, in.x, in.x + 1});
}

void CRungElementList::AddEdges(const CRungElement& e, std::vector<TWinPoint>& across)
{
    if (IsExactly<CHorizontalLine>(&e)) {
        across.push_back(e.GetInPos(0));
        across.push_back(e.GetOutPos());
        return;
    }
    std::vector<TLineRun> runs;
    AddHeldRuns(e, runs);
    for (const TLineRun& run : runs) {
        across.emplace_back(run.fromX, run.y);
        across.emplace_back(run.toX, run.y);
    }
}

bool CRungElementList::IsWire(const CRungElement& element)
{
    return IsExactly<CHorizontalLine>(&element);
}

const CRungElement* CRungElementList::HolderOfACellOf(const CRungElement& element, const CRungElement* pointed,
                                                      TWinPoint& cell) const
{
    std::vector<TLineRun> runs;
    AddHeldRuns(element, runs);
    if (runs.empty())
        return nullptr;
    for (const auto& p : elements_) {
        const CRungElement& e = *p;
        if (&e == pointed || &e == &element || IsVerticalOrRail(e.GetCoilType()) || IsWire(e))
            continue;
        for (const TLineRun& run : runs)
            for (int x = run.fromX; x < run.toX; ++x)
                if (HoldsCell(e, TWinPoint(x, run.y))) {
                    cell = TWinPoint(x, run.y);
                    return &e;
                }
    }
    return nullptr;
}

const CRungElement* CRungElementList::VerticalLineThrough(TWinPoint top) const
{
    for (const auto& p : elements_) {
        const CRungElement& e = *p;
        const TWinPoint in = e.GetInPos(0);
        if (IsExactly<CVerticalLine>(&e) && in.x == top.x && in.y <= top.y && top.y < e.GetOutPos().y)
            return &e;
    }
    return nullptr;
}

bool CRungElementList::TakeOutVerticalPiece(TWinPoint top)
{
    CutLinesAt({}, {top, TWinPoint(top.x, top.y + 1)});
    std::vector<bool> drop(elements_.size(), false);
    bool found = false;
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        const CRungElement& e = *elements_[i];
        drop[i] = IsExactly<CVerticalLine>(&e) && e.GetInPos(0) == top && e.GetOutPos() == TWinPoint(top.x, top.y + 1);
        found = found || drop[i];
    }
    if (!found)
        return false;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < elements_.size(); ++i)
        if (!drop[i])
            elements_[kept++] = std::move(elements_[i]);
    elements_.resize(kept);
    CRungElement::GeometryChanged();
    return true;
}
