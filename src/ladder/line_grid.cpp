/*
 * Sorts a rung's elements into one bucket per grid line, each in column order with a parallel
 * array of columns for binary search. Takes must hold before construction and Places before each
 * Insert; Release finally moves everything out. Insert lifts out what lies under the further
 * inputs, tests the first input, then places the element and drops what it covers, and a refusal
 * puts the lifted elements back. Every change must keep items, xs and joinSteps_ in step. The
 * recorded input depth and measured widths never shrink on removal, so they are upper bounds for
 * searching, not exact values.
 */
#include "ladder/line_grid.h"

#include <algorithm>

#include "elements/line_elements.h"
#include "elements/rung_element.h"
#include "ladder/grid_helpers.h"

using namespace grid_helpers;

namespace {

// Lines beyond any rung's (and beyond the 16 bits of a line count): a list reaching them is left
// to the plain insert.
constexpr int kFarthestLine = 30000;

bool Skipped(const CRungElement& e)
{
    const uint16_t t = e.GetCoilType();
    return t == kVerticalLine || t == kRightRail;
}

} // namespace

bool TLineGrid::Places(const CRungElement& e)
{
    const TWinPoint in = e.GetInPos(0);
    if (e.GetCoilType() == kLeftRail || in.y < 0 || in.y > kFarthestLine)
        return false;
    return e.GetCoilType() != kVerticalLine || (e.GetOutPos().y >= 0 && e.GetOutPos().y <= kFarthestLine);
}

// The order checked is by line, then column, with equal positions allowed. The constructor relies
// on it: it only appends, and xs must come out sorted for the binary searches.
bool TLineGrid::Takes(const std::vector<std::unique_ptr<CRungElement>>& elements)
{
    if (elements.empty() || elements[0]->GetCoilType() != kLeftRail)
        return false;
    TWinPoint last(0, 0);
    for (std::size_t i = 1; i < elements.size(); ++i) {
        const CRungElement& e = *elements[i];
        const TWinPoint in = e.GetInPos(0);
        if (!Places(e) || (i > 1 && (in.y < last.y || (in.y == last.y && in.x < last.x))))
            return false;
        last = in;
    }
    return true;
}

TLineGrid::TLineGrid(std::vector<std::unique_ptr<CRungElement>> elements)
{
    left_ = std::move(elements[0]);
    for (std::size_t i = 1; i < elements.size(); ++i) {
        const CRungElement& e = *elements[i];
        const TWinPoint in = e.GetInPos(0);
        if (e.nInputs() > 1)
            deepestInputs_ = std::max(deepestInputs_, LastInput(e).y - in.y);
        Noted(e, 1);
        TLine& line = Line(in.y);
        line.xs.push_back(in.x);
        line.items.push_back(std::move(elements[i]));
    }
}

// Defined here because destroying the owned elements needs the complete CRungElement, which the
// header only declares.
TLineGrid::~TLineGrid() = default;

// Growing lines_ can move its buckets, so a TLine reference obtained earlier may dangle after a
// call with a line not yet present.
TLineGrid::TLine& TLineGrid::Line(int y)
{
    if (static_cast<std::size_t>(y) >= lines_.size())
        lines_.resize(static_cast<std::size_t>(y) + 1);
    return lines_[static_cast<std::size_t>(y)];
}

// Measured on first use and then cached. A line holding only skipped elements gets 0, which still
// counts as measured.
int TLineGrid::Widest(TLine& line)
{
    if (line.widest < 0) {
        line.widest = 0;
        for (const auto& e : line.items)
            if (!Skipped(*e))
                line.widest = std::max(line.widest, e->Size().width);
    }
    return line.widest;
}

CRungElement* TLineGrid::At(TPlace place) const
{
    return place.line < 0 ? nullptr : lines_[static_cast<std::size_t>(place.line)].items[place.index].get();
}

CRungElement* TLineGrid::RightRail() const
{
    for (const TLine& line : lines_)
        for (const auto& e : line.items)
            if (e->GetCoilType() == kRightRail)
                return e.get();
    return nullptr;
}

void TLineGrid::Noted(const CRungElement& e, int step)
{
    // A vertical line joins the lines below its top down to its bottom (line 0 never counts).
    if (e.GetCoilType() != kVerticalLine)
        return;
    const int from = std::max(e.GetInPos(0).y + 1, 1);
    const int to = e.GetOutPos().y;
    if (from > to)
        return;
    if (joinSteps_.size() < static_cast<std::size_t>(to) + 2)
        joinSteps_.resize(static_cast<std::size_t>(to) + 2, 0);
    joinSteps_[static_cast<std::size_t>(from)] += step;
    joinSteps_[static_cast<std::size_t>(to) + 1] -= step;
}

int TLineGrid::ActualLines(int lines) const
{
    int joining = 0;
    int run = 1;
    int result = 1;
    for (int j = 1; j < lines; ++j) {
        if (static_cast<std::size_t>(j) < joinSteps_.size())
            joining += joinSteps_[static_cast<std::size_t>(j)];
        run = joining > 0 ? run + 1 : 1;
        result = std::max(result, run);
    }
    return std::min(result, 0xFFFF);
}

TLineGrid::TPlace TLineGrid::Overlapping(TWinPoint p)
{
    if (p.y < 0)
        return {};
    // Lines above come first in the list; of them only an input column reaches down to the point.
    for (int y = std::max(0, p.y - deepestInputs_); y < p.y; ++y) {
        if (static_cast<std::size_t>(y) >= lines_.size())
            break;
        const TLine& line = lines_[static_cast<std::size_t>(y)];
        auto at = std::lower_bound(line.xs.begin(), line.xs.end(), p.x);
        for (; at != line.xs.end() && *at == p.x; ++at) {
            const auto i = static_cast<std::size_t>(at - line.xs.begin());
            const CRungElement& e = *line.items[i];
            if (!Skipped(e) && InputColumnCovers(e, p))
                return {y, i};
        }
    }
    if (static_cast<std::size_t>(p.y) >= lines_.size())
        return {};
    TLine& line = lines_[static_cast<std::size_t>(p.y)];
    // On the point's own line, the first element starting no further left than the widest
    // element reaches.
    const int from = p.x - std::max(Widest(line), 1) + 1;
    // With a widest element of 3 and the point at column 5, the scan starts at column 3: an
    // element starting at 2 would end at 4. A widest value that is too large only lengthens the
    // scan.
    for (auto at = std::lower_bound(line.xs.begin(), line.xs.end(), from); at != line.xs.end() && *at <= p.x; ++at) {
        const auto i = static_cast<std::size_t>(at - line.xs.begin());
        const CRungElement& e = *line.items[i];
        if (!Skipped(e) && (InputColumnCovers(e, p) || FirstLineCovers(e, p)))
            return {p.y, i};
    }
    return {};
}

void TLineGrid::Put(int y, std::size_t index, std::unique_ptr<CRungElement> element)
{
    TLine& line = Line(y);
    const CRungElement& e = *element;
    if (e.nInputs() > 1)
        deepestInputs_ = std::max(deepestInputs_, LastInput(e).y - e.GetInPos(0).y);
    // An unmeasured line stays at -1, since recording this width alone would hide wider items
    // already there.
    if (line.widest >= 0 && !Skipped(e))
        line.widest = std::max(line.widest, e.Size().width);
    Noted(e, 1);
    line.xs.insert(line.xs.begin() + static_cast<std::ptrdiff_t>(index), e.GetInPos(0).x);
    line.items.insert(line.items.begin() + static_cast<std::ptrdiff_t>(index), std::move(element));
}

// The caller receives ownership, so ignoring the result deletes the element.
std::unique_ptr<CRungElement> TLineGrid::Take(int y, std::size_t index)
{
    TLine& line = lines_[static_cast<std::size_t>(y)];
    std::unique_ptr<CRungElement> e = std::move(line.items[index]);
    line.items.erase(line.items.begin() + static_cast<std::ptrdiff_t>(index));
    line.xs.erase(line.xs.begin() + static_cast<std::ptrdiff_t>(index));
    Noted(*e, -1);
    return e;
}

// Survivors are compacted towards the front in one pass. For a new element from column 2 to 6,
// items starting at 3 or 5 go if their output is on the same line as the new one's; an item at 6
// ends the scan.
void TLineGrid::RemoveCoveredAfter(int y, std::size_t k)
{
    TLine& line = lines_[static_cast<std::size_t>(y)];
    const CRungElement& added = *line.items[k];
    const TWinPoint in = added.GetInPos(0);
    const TWinPoint out = added.GetOutPos();
    // Only elements of the line starting inside the new one's columns can be covered; the line
    // is in column order.
    std::size_t kept = k + 1;
    std::size_t i = k + 1;
    for (; i < line.items.size() && line.xs[i] < out.x; ++i) {
        const CRungElement& e = *line.items[i];
        const TWinPoint p = e.GetInPos(0);
        if (p.y == in.y && in.x < p.x && p.x < out.x && e.GetOutPos().y == out.y) {
            Noted(e, -1);
            line.items[i].reset();
            continue;
        }
        line.items[kept] = std::move(line.items[i]);
        line.xs[kept] = line.xs[i];
        ++kept;
    }
    if (kept == i)
        return;
    line.items.erase(line.items.begin() + static_cast<std::ptrdiff_t>(kept),
                     line.items.begin() + static_cast<std::ptrdiff_t>(i));
    line.xs.erase(line.xs.begin() + static_cast<std::ptrdiff_t>(kept), line.xs.begin() + static_cast<std::ptrdiff_t>(i));
}

bool TLineGrid::Insert(std::unique_ptr<CRungElement>& element)
{
    if (!element)
        return false;
    CRungElement::GeometryChanged();
    const uint16_t type = element->GetCoilType();
    const TWinPoint in = element->GetInPos(0);
    if (type == kVerticalLine && in.x == 0)
        return false;

    // Elements that the further inputs overlap make way, held aside until the insert is sure.
    struct THeld {
        int line;
        std::size_t index;
        std::unique_ptr<CRungElement> element;
    };
    std::vector<THeld> heldAside;
    // Each index was valid at the moment of its Take, so the elements go back last first. If two
    // were taken from index 2 of one line, the second returns to 2 and the first then pushes it to
    // 3.
    auto refuse = [&]() {
        for (auto it = heldAside.rbegin(); it != heldAside.rend(); ++it)
            Put(it->line, it->index, std::move(it->element));
        return false;
    };
    for (int i = 1; i < element->nInputs(); ++i) {
        const CRungElement* q = At(Overlapping(element->GetInPos(static_cast<uint8_t>(i))));
        if (!q || !(*q != *element))
            continue;
        // The first element that starts where q starts, as the point delete finds it.
        const TWinPoint at = q->GetInPos(0);
        TLine& line = lines_[static_cast<std::size_t>(at.y)];
        for (auto x = std::lower_bound(line.xs.begin(), line.xs.end(), at.x); x != line.xs.end() && *x == at.x; ++x) {
            const auto k = static_cast<std::size_t>(x - line.xs.begin());
            if (Skipped(*line.items[k]) || line.items[k]->GetInPos(0) != at)
                continue;
            heldAside.push_back({at.y, k, Take(at.y, k)});
            // Take has erased from xs, which invalidates x, so the loop must not go on.
            break;
        }
    }

    // An element starting in the same column is no obstacle here; the code below decides whether
    // it is replaced.
    if (const CRungElement* q = At(Overlapping(in)); q && q->GetInPos(0).x != in.x && !JoinsLineThere(*element, *q))
        return refuse();

    TLine& line = Line(in.y);
    std::size_t k = static_cast<std::size_t>(std::lower_bound(line.xs.begin(), line.xs.end(), in.x) - line.xs.begin());
    // Nothing at or after the point on its line: the element ends the line, covering nothing.
    if (k == line.items.size()) {
        Put(in.y, k, std::move(element));
        return true;
    }
    const bool newIsVertical = IsExactly<CVerticalLine>(element.get());
    CRungElement* e = line.items[k].get();
    if (line.xs[k] == in.x) {
        // Other elements go behind the vertical lines and right rails of their cell. k may end up
        // in a later column, hence the second column test below.
        while (!newIsVertical && line.xs[k] == in.x && (IsExactly<CVerticalLine>(e) || IsExactly<CRightPowerRail>(e))) {
            ++k;
            if (k == line.items.size()) {
                Put(in.y, k, std::move(element));
                return true;
            }
            e = line.items[k].get();
        }
        if (line.xs[k] == in.x) {
            // A new vertical line must reach deeper than all those in its cell: against bottoms 3
            // and 5, a bottom of 4 is refused and 6 replaces the item at k.
            if (newIsVertical && IsExactly<CVerticalLine>(e)) {
                // As the grid's insert: every line from the cell is asked (a file may hold two).
                for (std::size_t j = k; j < line.items.size() && line.xs[j] == in.x; ++j)
                    if (IsExactly<CVerticalLine>(line.items[j].get()) &&
                        element->GetOutPos().y <= line.items[j]->GetOutPos().y)
                        return refuse();
                Take(in.y, k);
                Put(in.y, k, std::move(element));
                return true;
            }
            if (IsExactly<CHorizontalLine>(element.get()) && !IsExactly<CHorizontalLine>(e))
                return refuse(); // a line never replaces an element
            // A new vertical line meeting another kind of element replaces nothing and falls
            // through to be put in front of it.
            if (!newIsVertical) {
                Take(in.y, k);
                Put(in.y, k, std::move(element));
                RemoveCoveredAfter(in.y, k);
                return true;
            }
        }
    }
    Put(in.y, k, std::move(element));
    RemoveCoveredAfter(in.y, k);
    return true;
}

// Leaves left_ null and the lines empty, but joinSteps_ and deepestInputs_ keep their old values,
// so the grid is not ready for further inserts.
std::vector<std::unique_ptr<CRungElement>> TLineGrid::Release()
{
    std::size_t count = 1;
    for (const TLine& line : lines_)
        count += line.items.size();
    std::vector<std::unique_ptr<CRungElement>> all;
    all.reserve(count);
    all.push_back(std::move(left_));
    for (TLine& line : lines_) {
        for (auto& e : line.items)
            all.push_back(std::move(e));
        line.items.clear();
        line.xs.clear();
    }
    return all;
}
