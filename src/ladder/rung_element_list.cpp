#include "ladder/rung_element_list.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <queue>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "elements/line_elements.h"
#include "elements/rung_element.h"
#include "ladder/error_list.h"
#include "ladder/grid_helpers.h"
#include "ladder/grid_index.h"
#include "ladder/paint_index.h"
#include "ladder/vertical_line_cover.h"

using namespace grid_helpers;

namespace {

// Removes (and deletes) the elements whose flag is set, in one pass: deleting them one by one
// moved the rest of a large rung once for each.
void EraseFlagged(std::vector<std::unique_ptr<CRungElement>>& elements, const std::vector<bool>& drop)
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (!drop[i])
            elements[kept++] = std::move(elements[i]);
    }
    if (kept == elements.size())
        return;
    elements.resize(kept);
    CRungElement::GeometryChanged();
}

bool PointBefore(TWinPoint a, TWinPoint b) { return a.y < b.y || (a.y == b.y && a.x < b.x); }

using TElements = std::vector<std::unique_ptr<CRungElement>>;

// A place in grid order: line, column, and in one cell a vertical line or the rail before the
// rest (as the insert keeps them).
struct TGridKey {
    int y;
    int x;
    int rank;
    bool operator<(const TGridKey& o) const { return std::tie(y, x, rank) < std::tie(o.y, o.x, o.rank); }
    bool operator==(const TGridKey& o) const = default;
};

TGridKey GridKeyOf(const CRungElement& e, bool edgeFirst)
{
    const TWinPoint in = e.GetInPos(0);
    if (!edgeFirst)
        return {in.y, in.x, 0};
    const uint16_t t = e.GetCoilType();
    const bool edge = (t == kVerticalLine && IsExactly<CVerticalLine>(&e)) || (t == kRightRail && IsExactly<CRightPowerRail>(&e));
    return {in.y, in.x, edge ? 0 : 1};
}

// Two elements a file lists in one cell, in an order of what they are (kind, reach, size,
// operands), so that the order the file gave them in does not decide which one the rung
// shows and converts.
bool SameCellBefore(const CRungElement& a, const CRungElement& b)
{
    if (a.GetCoilType() != b.GetCoilType())
        return a.GetCoilType() < b.GetCoilType();
    if (a.GetOutPos() != b.GetOutPos())
        return PointBefore(a.GetOutPos(), b.GetOutPos());
    const TWinSize as = a.Size(), bs = b.Size();
    if (as.width != bs.width || as.height != bs.height)
        return std::tie(as.width, as.height) < std::tie(bs.width, bs.height);
    const int operands = std::max(a.nOperands(), b.nOperands());
    for (int n = 0; n < operands; ++n) {
        const std::string p = a.GetOperand(n), q = b.GetOperand(n);
        if (p != q)
            return p < q;
    }
    return false;
}

// Sorts [first, last) into grid order by a key read once from each element: comparing the
// elements themselves visits each at every step of the sort, far apart in memory on a large
// rung. Elements of one key keep their order, or with `sameCell` go in its order (and keep
// their order where it finds them alike). False, having moved nothing, where the range was in
// order already.
bool SortIntoGridOrder(TElements::iterator first, TElements::iterator last, bool edgeFirst, bool sameCell)
{
    struct TEntry {
        TGridKey key;
        std::uint32_t at;
    };
    // The working lists stay with the thread between sorts: a large rung's lists are made once
    // (when it is opened) and each edit after that sorts in memory already in use, not in memory
    // the system must hand over afresh.
    thread_local std::vector<TEntry> entries;
    thread_local std::vector<CRungElement*> sorted;
    const auto count = static_cast<std::size_t>(last - first);
    entries.clear();
    entries.reserve(count);
    for (auto it = first; it != last; ++it) {
        if (last - it > static_cast<std::ptrdiff_t>(kPrefetchAhead))
            __builtin_prefetch(it[static_cast<std::ptrdiff_t>(kPrefetchAhead)].get());
        entries.push_back({GridKeyOf(**it, edgeFirst), static_cast<std::uint32_t>(it - first)});
    }
    const auto before = [&](const TEntry& a, const TEntry& b) {
        if (!(a.key == b.key))
            return a.key < b.key;
        if (sameCell) {
            const CRungElement& p = *first[static_cast<std::ptrdiff_t>(a.at)];
            const CRungElement& q = *first[static_cast<std::ptrdiff_t>(b.at)];
            if (SameCellBefore(p, q))
                return true;
            if (SameCellBefore(q, p))
                return false;
        }
        return a.at < b.at;
    };
    if (std::is_sorted(entries.begin(), entries.end(), before))
        return false;
    std::sort(entries.begin(), entries.end(), before);
    sorted.clear();
    sorted.reserve(count);
    for (const TEntry& e : entries)
        sorted.push_back(first[static_cast<std::ptrdiff_t>(e.at)].release());
    for (std::size_t k = 0; k < count; ++k)
        first[static_cast<std::ptrdiff_t>(k)].reset(sorted[k]);
    return true;
}

// The elements from index 1 on in grid order by their in-pos (ties in any order).
bool InPointOrder(const std::vector<std::unique_ptr<CRungElement>>& elements)
{
    for (std::size_t i = 2; i < elements.size(); ++i) {
        PrefetchAhead(elements, i);
        if (PointBefore(elements[i]->GetInPos(0), elements[i - 1]->GetInPos(0)))
            return false;
    }
    return true;
}

} // namespace

CRungElementList::CRungElementList(short rungIndex)
    : rungIndex_(rungIndex), errorList_(std::make_unique<CErrorList>())
{
    elements_.reserve(5);
}

CRungElementList::~CRungElementList() = default;

// ---- the owning vector ----

CRungElement* CRungElementList::ItemAt(int index) const
{
    if (index < 0 || index >= GetItemsInContainer())
        return nullptr;
    return elements_[static_cast<std::size_t>(index)].get();
}

int CRungElementList::IndexOf(const CRungElement* element) const
{
    for (int i = 0; i < GetItemsInContainer(); ++i) {
        if (elements_[static_cast<std::size_t>(i)].get() == element)
            return i;
    }
    return -1;
}

void CRungElementList::Append(std::unique_ptr<CRungElement> element)
{
    if (element)
        elements_.push_back(std::move(element));
    CRungElement::GeometryChanged();
}

void CRungElementList::AddAt(std::unique_ptr<CRungElement> element, int index)
{
    if (!element)
        return;
    index = std::clamp(index, 0, GetItemsInContainer());
    elements_.insert(elements_.begin() + index, std::move(element));
    CRungElement::GeometryChanged();
}

std::unique_ptr<CRungElement> CRungElementList::Detach(int index)
{
    if (index < 0 || index >= GetItemsInContainer())
        return nullptr;
    std::unique_ptr<CRungElement> element = std::move(elements_[static_cast<std::size_t>(index)]);
    elements_.erase(elements_.begin() + index);
    CRungElement::GeometryChanged();
    return element;
}

std::unique_ptr<CRungElement> CRungElementList::Detach(const CRungElement* element)
{
    return Detach(IndexOf(element));
}

void CRungElementList::Destroy(int index)
{
    Detach(index);
}

void CRungElementList::Destroy(const CRungElement* element)
{
    Detach(IndexOf(element));
}

void CRungElementList::Flush()
{
    elements_.clear();
    CRungElement::GeometryChanged();
}

std::vector<std::unique_ptr<CRungElement>> CRungElementList::ReleaseAll()
{
    std::vector<std::unique_ptr<CRungElement>> all = std::move(elements_);
    elements_.clear();
    CRungElement::GeometryChanged();
    return all;
}

void CRungElementList::TakeElements(std::vector<std::unique_ptr<CRungElement>> elements)
{
    elements_ = std::move(elements);
    std::erase(elements_, nullptr);
    CRungElement::GeometryChanged();
}

std::unique_ptr<CErrorList> CRungElementList::ExchangeErrorList(std::unique_ptr<CErrorList> list)
{
    if (!list)
        list = std::make_unique<CErrorList>();
    std::swap(list, errorList_);
    return list;
}

std::vector<std::unique_ptr<CRungElement>> CRungElementList::DetachWhere(
    const std::function<bool(const CRungElement&)>& test)
{
    std::vector<std::unique_ptr<CRungElement>> taken;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        if (test(*elements_[i]))
            taken.push_back(std::move(elements_[i]));
        else
            elements_[kept++] = std::move(elements_[i]);
    }
    if (taken.empty())
        return taken;
    elements_.resize(kept);
    std::reverse(taken.begin(), taken.end());
    CRungElement::GeometryChanged();
    return taken;
}

// ---- ordered insert ----

bool CRungElementList::InsertOrDelete(std::unique_ptr<CRungElement> element)
{
    if (!element)
        return false;
    return InsertElement(element); // a refused one is deleted with the parameter
}

int CRungElementList::InsertLineRun(int y, int fromX, int toX)
{
    return InsertLineRuns({TLineRun {y, fromX, toX}});
}

int CRungElementList::InsertLineRuns(const std::vector<TLineRun>& requested, std::vector<int>* laidPerRun,
                                     const std::vector<bool>* leaveOut, std::vector<TLineRun>* leftOut)
{
    if (laidPerRun)
        laidPerRun->assign(requested.size(), 0);
    // The runs that lay anything, each with its place in the request.
    std::vector<TLineRun> runs;
    std::vector<std::size_t> asked;
    for (std::size_t r = 0; r < requested.size(); ++r) {
        if (requested[r].fromX < requested[r].toX) {
            runs.push_back(requested[r]);
            asked.push_back(r);
        }
    }
    if (runs.empty())
        return 0;
    auto before = [](TWinPoint a, TWinPoint b) { return a.y < b.y || (a.y == b.y && a.x < b.x); };
    std::vector<std::size_t> order(runs.size());
    for (std::size_t r = 0; r < order.size(); ++r)
        order[r] = r;
    std::stable_sort(order.begin(), order.end(), [&runs](std::size_t a, std::size_t b) { return runs[a].y < runs[b].y; });
    {
        std::vector<TLineRun> sortedRuns;
        std::vector<std::size_t> sortedAsked;
        for (std::size_t r : order) {
            sortedRuns.push_back(runs[r]);
            sortedAsked.push_back(asked[r]);
        }
        runs = std::move(sortedRuns);
        asked = std::move(sortedAsked);
    }
    auto count = [&](std::size_t requestIndex, int laidNow) {
        if (laidPerRun)
            (*laidPerRun)[requestIndex] += laidNow;
        return laidNow;
    };
    std::unordered_map<int, std::size_t> runOfLine;
    bool simple = !elements_.empty();
    for (std::size_t r = 0; r < runs.size(); ++r)
        simple = simple && runOfLine.emplace(runs[r].y, r).second;
    // The one pass below relies on the grid order, and two runs on one line meet each other:
    // otherwise the cells go in one by one.
    for (std::size_t i = 2; simple && i < elements_.size(); ++i) {
        PrefetchAhead(elements_, i);
        if (before(elements_[i]->GetInPos(0), elements_[i - 1]->GetInPos(0)))
            simple = false;
    }
    if (!simple) {
        int laid = 0;
        for (std::size_t r = 0; r < requested.size(); ++r) {
            for (int x = requested[r].fromX; x < requested[r].toX; ++x)
                laid += count(r, InsertOrDelete(std::make_unique<CHorizontalLine>(TWinPoint(x, requested[r].y))) ? 1 : 0);
        }
        return laid;
    }

    // Cells of every run side by side: the run's cells start at its offset.
    std::vector<std::size_t> offset(runs.size() + 1, 0);
    for (std::size_t r = 0; r < runs.size(); ++r)
        offset[r + 1] = offset[r] + static_cast<std::size_t>(runs[r].toX - runs[r].fromX);
    const std::size_t cells = offset.back();
    auto cellOf = [&](std::size_t r, int x) { return offset[r] + static_cast<std::size_t>(x - runs[r].fromX); };
    auto inRun = [&](std::size_t r, int x) { return runs[r].fromX <= x && x < runs[r].toX; };

    // What a cell's insert meets: the first element in list order that overlaps it (as
    // FindElementOverlapping finds it: its input column, or its first line across its width),
    // then the elements that start in the cell. Per run, the elements overlapping its cells with
    // the columns each covers, in list order.
    struct TCover {
        std::size_t index;
        int from;
        int to;
    };
    std::vector<std::vector<TCover>> covers(runs.size());
    std::vector<int> startsHere(cells, -1);     // first element from index 1 starting in the cell
    for (std::size_t i = 1; i < elements_.size(); ++i) {
        PrefetchAhead(elements_, i);
        const CRungElement& e = *elements_[i];
        const TWinPoint in = e.GetInPos(0);
        const auto own = runOfLine.find(in.y);
        if (own != runOfLine.end() && inRun(own->second, in.x)) {
            const std::size_t c = cellOf(own->second, in.x);
            if (startsHere[c] < 0)
                startsHere[c] = static_cast<int>(i);
        }
        const uint16_t t = e.GetCoilType();
        if (t == kVerticalLine || t == kRightRail)
            continue;
        // The input column: every run line from the in-pos down to the last input.
        const int last = LastInput(e).y;
        if (last - in.y < static_cast<int>(runs.size())) {
            for (int y = in.y; y <= last; ++y) {
                const auto r = runOfLine.find(y);
                if (r != runOfLine.end() && inRun(r->second, in.x))
                    covers[r->second].push_back({i, in.x, in.x});
            }
        } else {
            for (std::size_t r = 0; r < runs.size(); ++r) {
                if (in.y <= runs[r].y && runs[r].y <= last && inRun(r, in.x))
                    covers[r].push_back({i, in.x, in.x});
            }
        }
        if (own != runOfLine.end()) {
            const TLineRun& run = runs[own->second];
            const int from = std::max(in.x, run.fromX);
            const int to = std::min(in.x + e.Size().width - 1, run.toX - 1);
            if (from <= to)
                covers[own->second].push_back({i, from, to});
        }
    }

    // Each run cell by cell, as one insert after the other meets them: a cell where a line
    // starts takes a one-cell line in its place, and a wider line so replaced no longer covers
    // the cells after it.
    std::vector<bool> lay(cells, false);
    std::vector<bool> replaced(elements_.size(), false);
    int laid = 0;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        std::vector<TCover>& cover = covers[r];
        std::stable_sort(cover.begin(), cover.end(), [](const TCover& a, const TCover& b) { return a.from < b.from; });
        // The covers reached so far, the one first in list order on top.
        auto later = [](const TCover& a, const TCover& b) { return a.index > b.index; };
        std::priority_queue<TCover, std::vector<TCover>, decltype(later)> active(later);
        std::size_t next = 0;
        for (int x = runs[r].fromX; x < runs[r].toX; ++x) {
            for (; next < cover.size() && cover[next].from <= x; ++next)
                active.push(cover[next]);
            while (!active.empty() && (active.top().to < x || replaced[active.top().index]))
                active.pop();
            if (!active.empty() && elements_[active.top().index]->GetInPos(0).x != x)
                continue;   // the cell lies inside an element that starts further left
            const std::size_t c = cellOf(r, x);
            const int first = startsHere[c];
            if (first < 0) {
                if (leaveOut && leftOut && x >= 0 && static_cast<std::size_t>(x) < leaveOut->size() &&
                    (*leaveOut)[static_cast<std::size_t>(x)]) {
                    if (leftOut->empty() || leftOut->back().y != runs[r].y || leftOut->back().toX != x)
                        leftOut->push_back({runs[r].y, x, x + 1});
                    else
                        ++leftOut->back().toX;
                    laid += count(asked[r], 1);
                    continue;
                }
                lay[c] = true;
                continue;
            }
            // Past the vertical lines and the rail that start in the cell (two vertical lines may
            // start in one cell of a file): nothing else there, and the cell takes its line.
            const TWinPoint cell(x, runs[r].y);
            std::size_t k = static_cast<std::size_t>(first);
            while (k < elements_.size() && elements_[k]->GetInPos(0) == cell &&
                   (IsExactly<CVerticalLine>(elements_[k].get()) || IsExactly<CRightPowerRail>(elements_[k].get())))
                ++k;
            if (k == elements_.size() || elements_[k]->GetInPos(0) != cell) {
                lay[c] = true;
                continue;
            }
            if (IsExactly<CHorizontalLine>(elements_[k].get())) {
                replaced[k] = true;
                elements_[k] = std::make_unique<CHorizontalLine>(elements_[k]->GetInPos(0));
                laid += count(asked[r], 1);
            }
        }
    }

    // Merge: each new line goes after every element that does not come after its cell. In place,
    // from the end: the elements after the last new line move up by the lines before them, and
    // no second list of a large rung's elements is made (fresh memory for it costs more than the
    // merge).
    const std::size_t size = elements_.size();
    const std::size_t added = static_cast<std::size_t>(std::count(lay.begin(), lay.end(), true));
    elements_.resize(size + added);
    std::size_t i = size;          // elements before i have not moved
    std::size_t to = size + added; // slots from `to` on are filled
    for (std::size_t r = runs.size(); r-- > 0;) {
        for (int x = runs[r].toX - 1; x >= runs[r].fromX; --x) {
            if (!lay[cellOf(r, x)])
                continue;
            const TWinPoint cell(x, runs[r].y);
            while (i > 1 && before(cell, elements_[i - 1]->GetInPos(0))) {
                if (i > kPrefetchAhead + 1)
                    __builtin_prefetch(elements_[i - 1 - kPrefetchAhead].get());
                elements_[--to] = std::move(elements_[--i]);
            }
            elements_[--to] = std::make_unique<CHorizontalLine>(cell);
            laid += count(asked[r], 1);
        }
    }
    CRungElement::GeometryChanged();
    return laid;
}

bool CRungElementList::InsertElement(std::unique_ptr<CRungElement>& element)
{
    if (!element)
        return false;
    CRungElement::GeometryChanged();
    const int n = GetItemsInContainer();
    const uint16_t type = element->GetCoilType();
    const TWinPoint in = element->GetInPos(0);

    if (n == 0) {
        elements_.push_back(std::move(element));
        return true;
    }
    if (type == kLeftRail) {
        if (elements_[0]->GetCoilType() == kLeftRail)
            elements_.erase(elements_.begin());
        elements_.insert(elements_.begin(), std::move(element));
        return true;
    }
    if (type == kVerticalLine && in.x == 0)
        return false;

    // Elements that the new one's further inputs would overlap make way for it. They are held
    // aside, not deleted, until the insert is sure: a refused insert puts them back as they were.
    std::vector<std::pair<int, std::unique_ptr<CRungElement>>> heldAside;
    auto refuse = [&]() {
        for (auto it = heldAside.rbegin(); it != heldAside.rend(); ++it)
            elements_.insert(elements_.begin() + it->first, std::move(it->second));
        return false;
    };
    for (int i = 1; i < element->nInputs(); ++i) {
        CRungElement* q = FindElementOverlapping(element->GetInPos(static_cast<uint8_t>(i)));
        if (!q || !(*q != *element))
            continue;
        // The first element from index 1 that starts where q starts, as the point delete finds it.
        const TWinPoint at = q->GetInPos(0);
        for (int k = 1; k < GetItemsInContainer(); ++k) {
            CRungElement* e = elements_[static_cast<std::size_t>(k)].get();
            uint16_t t = e->GetCoilType();
            if (t == kVerticalLine || t == kRightRail || e->GetInPos(0) != at)
                continue;
            heldAside.emplace_back(k, Detach(k));
            break;
        }
    }

    if (CRungElement* q = FindElementOverlapping(in); q && q->GetInPos(0).x != in.x && !JoinsLineThere(*element, *q))
        return refuse();

    const int count = GetItemsInContainer();
    int k = -1;
    for (int i = 1; i < count; ++i) {
        TWinPoint p = elements_[static_cast<std::size_t>(i)]->GetInPos(0);
        if (p.y > in.y || (p.y == in.y && p.x >= in.x)) {
            k = i;
            break;
        }
    }
    if (k < 0) {
        elements_.push_back(std::move(element));
        return true;
    }

    const bool newIsVertical = IsExactly<CVerticalLine>(element.get());
    CRungElement* e = elements_[static_cast<std::size_t>(k)].get();
    if (e->GetInPos(0) == in) {
        // Anything else goes after the vertical lines and the rail that start in its cell (a
        // file may hold two vertical lines from one cell).
        while (!newIsVertical && e->GetInPos(0) == in && (IsExactly<CVerticalLine>(e) || IsExactly<CRightPowerRail>(e))) {
            if (k == count - 1) {
                elements_.push_back(std::move(element));
                return true;
            }
            ++k;
            e = elements_[static_cast<std::size_t>(k)].get();
        }
        if (e->GetInPos(0) == in) {
            if (newIsVertical && IsExactly<CVerticalLine>(e)) {
                // The new line is refused where a line from its cell reaches as far (a file may
                // hold two there: each is asked, or a copy pasted over them would lay one twice).
                for (std::size_t j = static_cast<std::size_t>(k); j < elements_.size() && elements_[j]->GetInPos(0) == in; ++j)
                    if (IsExactly<CVerticalLine>(elements_[j].get()) && element->GetOutPos().y <= elements_[j]->GetOutPos().y)
                        return refuse();
                elements_[static_cast<std::size_t>(k)] = std::move(element);
                return true;
            }
            if (IsExactly<CHorizontalLine>(element.get()) && !IsExactly<CHorizontalLine>(e))
                return refuse(); // a line never replaces an element
            if (!newIsVertical) {
                elements_[static_cast<std::size_t>(k)] = std::move(element);
                RemoveCoveredAfter(elements_, k);
                return true;
            }
        }
    }
    elements_.insert(elements_.begin() + k, std::move(element));
    RemoveCoveredAfter(elements_, k);
    return true;
}

const TPaintIndex& CRungElementList::PaintIndex() const
{
    if (!paintIndex_ || !paintIndex_->Describes(*this))
        paintIndex_ = std::make_unique<TPaintIndex>(*this);
    return *paintIndex_;
}

// ---- point searches ----

const TGridIndex* CRungElementList::Index() const
{
    return searchIndex_ && searchIndex_->Size() == elements_.size() ? searchIndex_ : nullptr;
}

CRungElement* CRungElementList::FindElementAt(TWinPoint point) const
{
    for (const auto& e : elements_) {
        if (IsVerticalOrRail(e->GetCoilType()))
            continue;
        if (e->GetInPos(0) == point)
            return e.get();
    }
    return nullptr;
}

namespace {

// From index 1, skipping vertical lines and the right rail: the element that starts at the point.
int IndexOfElementStartingAt(const std::vector<std::unique_ptr<CRungElement>>& elements, TWinPoint point)
{
    for (std::size_t i = 1; i < elements.size(); ++i) {
        uint16_t t = elements[i]->GetCoilType();
        if (t == kVerticalLine || t == kRightRail)
            continue;
        if (elements[i]->GetInPos(0) == point)
            return static_cast<int>(i);
    }
    return -1;
}

int IndexOfVerticalLineStartingAt(const std::vector<std::unique_ptr<CRungElement>>& elements, TWinPoint point)
{
    for (std::size_t i = 1; i < elements.size(); ++i) {
        if (elements[i]->GetCoilType() == kVerticalLine && elements[i]->GetInPos(0) == point)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

bool CRungElementList::DeleteElementAt(TWinPoint point)
{
    int i = IndexOfElementStartingAt(elements_, point);
    if (i < 0)
        return false;
    Destroy(i);
    return true;
}

std::unique_ptr<CRungElement> CRungElementList::DetachElementAt(TWinPoint point)
{
    return Detach(IndexOfElementStartingAt(elements_, point));
}

CRungElement* CRungElementList::FindVerticalLineAt(TWinPoint point) const
{
    for (const auto& e : elements_) {
        if (e->GetCoilType() == kVerticalLine && e->GetInPos(0) == point)
            return e.get();
    }
    return nullptr;
}

bool CRungElementList::DeleteVerticalLineAt(TWinPoint point)
{
    int i = IndexOfVerticalLineStartingAt(elements_, point);
    if (i < 0)
        return false;
    Destroy(i);
    return true;
}

std::unique_ptr<CRungElement> CRungElementList::DetachVerticalLineAt(TWinPoint point)
{
    return Detach(IndexOfVerticalLineStartingAt(elements_, point));
}

CRungElement* CRungElementList::FindElementCovering(TWinPoint point) const
{
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        PrefetchAhead(elements_, i);
        const auto& e = elements_[i];
        if (IsVerticalOrRail(e->GetCoilType()))
            continue;
        if (InputColumnCovers(*e, point) || FirstLineCovers(*e, point) || RectangleCovers(*e, point))
            return e.get();
    }
    return nullptr;
}

CRungElement* CRungElementList::FindElementOverlapping(TWinPoint point) const
{
    for (std::size_t i = 1; i < elements_.size(); ++i) {
        const CRungElement& e = *elements_[i];
        uint16_t t = e.GetCoilType();
        if (t == kVerticalLine || t == kRightRail)
            continue;
        if (InputColumnCovers(e, point) || FirstLineCovers(e, point))
            return elements_[i].get();
    }
    return nullptr;
}

int CRungElementList::FindIndexByOutPos(TWinPoint point) const
{
    if (const TGridIndex* index = Index())
        return index->FindIndexByOutPos(point);
    for (std::size_t i = 1; i < elements_.size(); ++i) {
        const CRungElement& e = *elements_[i];
        if (e.GetInPos(0).y > point.y)
            break;
        if (e.GetCoilType() == kVerticalLine)
            continue;
        if (e.GetOutPos() == point)
            return static_cast<int>(i);
    }
    return -1;
}

int CRungElementList::FindIndexByInputPos(TWinPoint point) const
{
    if (const TGridIndex* index = Index())
        return index->FindIndexByInputPos(point);
    for (std::size_t i = 1; i < elements_.size(); ++i) {
        if (HasInputAt(*elements_[i], point))
            return static_cast<int>(i);
    }
    return -1;
}

int CRungElementList::FindInputElementIndex(TWinPoint point) const
{
    if (const TGridIndex* index = Index())
        return index->FindInputElementIndex(point);
    for (std::size_t i = 1; i < elements_.size(); ++i) {
        const CRungElement& e = *elements_[i];
        if (e.GetInPos(0).y > point.y)
            break;
        if (e.GetCoilType() == kVerticalLine)
            continue;
        if (HasInputAt(e, point))
            return static_cast<int>(i);
    }
    return -1;
}

int CRungElementList::FindIndexEndingAt(TWinPoint point) const
{
    if (const TGridIndex* index = Index())
        return index->FindIndexEndingAt(point);
    for (std::size_t i = 1; i < elements_.size(); ++i) {
        const CRungElement& e = *elements_[i];
        if (e.GetOutPos() == point)
            return static_cast<int>(i);
        if (e.GetCoilType() == kVerticalLine && PassesFromAbove(e, point))
            return static_cast<int>(i);
    }
    return -1;
}

int CRungElementList::FindVerticalLineThrough(TWinPoint point) const
{
    if (const TGridIndex* index = Index())
        return index->FindVerticalLineThrough(point);
    for (std::size_t i = 1; i < elements_.size(); ++i) {
        const CRungElement& e = *elements_[i];
        if (e.GetInPos(0).y > point.y)
            break;
        if (e.GetCoilType() == kVerticalLine && PassesFromAbove(e, point))
            return static_cast<int>(i);
    }
    return -1;
}

int CRungElementList::FindVerticalLineStartingAt(TWinPoint point) const
{
    if (const TGridIndex* index = Index())
        return index->FindVerticalLineStartingAt(point);
    for (std::size_t i = 1; i < elements_.size(); ++i) {
        const CRungElement& e = *elements_[i];
        if (e.GetInPos(0).y > point.y)
            break;
        if (IsExactly<CVerticalLine>(&e) && e.GetInPos(0) == point)
            return static_cast<int>(i);
    }
    return -1;
}

// ---- cells held ----

namespace {

// The cells an element holds, as (line, column) pairs, with whether it is a plain horizontal line.
struct THeldCell {
    int y;
    int x;
    bool line;
    bool operator<(const THeldCell& o) const { return std::tie(y, x, line) < std::tie(o.y, o.x, o.line); }
};

void AddHeldCells(const CRungElement& e, std::vector<THeldCell>& held)
{
    const bool line = IsExactly<CHorizontalLine>(&e);
    const TWinPoint in = e.GetInPos(0);
    const TWinSize size = e.Size();
    const int width = std::max(1, size.width), height = std::max(1, size.height);
    for (int y = in.y; y < in.y + height; ++y)
        for (int x = in.x; x < in.x + width; ++x)
            held.push_back({y, x, line});
    // The input column below the rectangle (a counter's reset input).
    for (int y = in.y + height; y <= LastInput(e).y; ++y)
        held.push_back({y, in.x, line});
}

// The cells of a sorted list held by two or more, not all plain horizontal lines.
void TwiceIn(const std::vector<THeldCell>& held, std::vector<TWinPoint>& twice)
{
    for (std::size_t i = 0; i < held.size();) {
        std::size_t j = i + 1;
        bool other = !held[i].line;
        for (; j < held.size() && held[j].y == held[i].y && held[j].x == held[i].x; ++j)
            other = other || !held[j].line;
        if (j - i > 1 && other)
            twice.emplace_back(held[i].x, held[i].y);
        i = j;
    }
}

} // namespace

std::vector<TWinPoint> CRungElementList::CellsHeldTwice() const
{
    // Asked after every placement and paste, of rungs of half a million cells too: the elements of
    // one line in grid order each start at or after the ones before, so one pass finds where one
    // starts inside another. Only elements of several lines (few) have their cells sorted, and a
    // list out of grid order is sorted whole.
    std::vector<THeldCell> tall;
    std::vector<TWinPoint> twice;
    int lastY = std::numeric_limits<int>::min(), lastX = 0;
    int reachLine = 0, reachOther = 0;   // the farthest column reached on this line, by lines and others
    bool ordered = true;
    for (std::size_t i = 0; i < elements_.size() && ordered; ++i) {
        PrefetchAhead(elements_, i);
        const CRungElement& e = *elements_[i];
        if (IsVerticalOrRail(e.GetCoilType()))
            continue;
        const TWinPoint in = e.GetInPos(0);
        if (in.y < lastY || (in.y == lastY && in.x < lastX)) {
            ordered = false;
            break;
        }
        if (in.y != lastY)
            reachLine = reachOther = std::numeric_limits<int>::min();
        lastY = in.y;
        lastX = in.x;
        const TWinSize size = e.Size();
        if (std::max(1, size.height) > 1 || LastInput(e).y > in.y) {
            AddHeldCells(e, tall);
            continue;
        }
        const bool line = IsExactly<CHorizontalLine>(&e);
        const int to = in.x + std::max(1, size.width);
        // Each element before it on the line started at or before it: the one reaching farthest
        // holds every cell from its start to that reach.
        const int reach = line ? reachOther : std::max(reachOther, reachLine);
        for (int x = in.x; x < std::min(to, reach); ++x)
            twice.emplace_back(x, in.y);
        int& own = line ? reachLine : reachOther;
        own = std::max(own, to);
    }
    if (!ordered) {
        std::vector<THeldCell> held;
        held.reserve(elements_.size());
        for (const auto& e : elements_)
            if (!IsVerticalOrRail(e->GetCoilType()))
                AddHeldCells(*e, held);
        std::sort(held.begin(), held.end());
        twice.clear();
        TwiceIn(held, twice);
        return twice;
    }
    if (!tall.empty()) {
        // The tall elements' cells among themselves, and against the cells of the one-line ones.
        std::sort(tall.begin(), tall.end());
        TwiceIn(tall, twice);
        for (const auto& e : elements_) {
            const TWinPoint in = e->GetInPos(0);
            if (IsVerticalOrRail(e->GetCoilType()) || std::max(1, e->Size().height) > 1 || LastInput(*e).y > in.y)
                continue;
            const bool line = IsExactly<CHorizontalLine>(e.get());
            const int to = in.x + std::max(1, e->Size().width);
            auto it = std::lower_bound(tall.begin(), tall.end(), THeldCell{in.y, in.x, false});
            for (; it != tall.end() && it->y == in.y && it->x < to; ++it)
                if (!(line && it->line))
                    twice.emplace_back(it->x, it->y);
        }
    }
    std::sort(twice.begin(), twice.end(), [](TWinPoint a, TWinPoint b) { return std::tie(a.y, a.x) < std::tie(b.y, b.x); });
    twice.erase(std::unique(twice.begin(), twice.end()), twice.end());
    return twice;
}

// ---- rails and extent ----

TWinSize CRungElementList::GetExtent() const
{
    int columns = 0;
    int lines = 0;
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        PrefetchAhead(elements_, i);
        const auto& e = elements_[i];
        uint16_t t = e->GetCoilType();
        if (t == kLeftRail || t == kRightRail)
            continue;
        TWinPoint in = e->GetInPos(0);
        int right;
        int lower;
        if (t == kVerticalLine) {
            right = in.x;
            lower = e->GetOutPos().y + 1;
        } else if (e->nInputs() > 1) {
            right = in.x + e->Size().width;
            lower = e->GetInPos(static_cast<uint8_t>(e->nInputs() - 1)).y + 1;
        } else {
            TWinSize size = e->Size();
            right = in.x + size.width;
            lower = in.y + size.height;
        }
        columns = std::max(columns, right);
        lines = std::max(lines, lower);
    }
    return TWinSize(columns, lines);
}

void CRungElementList::RemovePowerRails()
{
    for (int i = GetItemsInContainer() - 1; i >= 0; --i) {
        uint16_t t = elements_[static_cast<std::size_t>(i)]->GetCoilType();
        if (t == kLeftRail || t == kRightRail)
            Destroy(i);
    }
}

void CRungElementList::AddPowerRails(int columns, int lines)
{
    RemovePowerRails();
    InsertOrDelete(std::make_unique<CLeftPowerRail>(TWinPoint(0, 0), lines));
    InsertOrDelete(std::make_unique<CRightPowerRail>(TWinPoint(columns, 0), lines));
    for (int i = GetItemsInContainer() - 1; i >= 0; --i) {
        const CRungElement& e = *elements_[static_cast<std::size_t>(i)];
        if (e.GetCoilType() == kVerticalLine && e.GetInPos(0).x == columns)
            Destroy(i);
    }
}

void CRungElementList::SetRailExtent(int columns, int lines)
{
    for (int i = 0; i < GetItemsInContainer(); ++i) {
        CRungElement& e = *elements_[static_cast<std::size_t>(i)];
        uint16_t t = e.GetCoilType();
        if (t == kLeftRail) {
            e.SetOutPos(TWinPoint(e.GetInPos(0).x, lines));
        } else if (t == kRightRail) {
            int column = e.GetInPos(0).x;
            e.SetOutPos(TWinPoint(column, lines));
            if (column != columns)
                MoveRightRail(columns, column);
            return;
        }
    }
}

TWinPoint CRungElementList::GetRightPowerRailPos()
{
    for (std::size_t i = 1; i < elements_.size(); ++i) {
        if (elements_[i]->GetCoilType() == kRightRail)
            return elements_[i]->GetInPos(0);
    }
    TWinSize extent = GetExtent();
    InsertOrDelete(std::make_unique<CRightPowerRail>(TWinPoint(extent.width, 0), extent.height));
    return TWinPoint(extent.width, 0);
}

bool CRungElementList::HasOnlyPowerRails() const
{
    // Index 0 counts too unless it is the left rail: a rail-less rung holding one contact has
    // something to convert.
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        uint16_t t = elements_[i]->GetCoilType();
        if (t != kLeftRail && t != kRightRail)
            return false;
    }
    return true;
}

// ---- whole columns and lines ----


void CRungElementList::InsertColumn(int column)
{
    // Where the right rail stands in the column, each line whose output ends at it keeps a line.
    // In grid order the outputs ending there are known before anything moves (each is left of
    // the rail, and what moves lies right of it); a search per line made a tall rung quadratic.
    const bool ordered = InPointOrder(elements_);
    std::unordered_set<std::uint64_t> outsAtColumn;
    if (ordered) {
        for (std::size_t i = 1; i < elements_.size(); ++i) {
            PrefetchAhead(elements_, i);
            const CRungElement& e = *elements_[i];
            const TWinPoint out = e.GetOutPos();
            if (e.GetCoilType() != kVerticalLine && out.x == column && e.GetInPos(0).y <= out.y)
                outsAtColumn.insert(static_cast<std::uint64_t>(static_cast<std::uint32_t>(out.y)));
        }
    }
    std::vector<TLineRun> collected;
    for (std::size_t i = 1; i < elements_.size(); ++i) {
        PrefetchAhead(elements_, i);
        CRungElement& e = *elements_[i];
        TWinPoint in = e.GetInPos(0);
        if (in.x < column) {
            // A line of many cells across the column is the wire of its pieces: it takes the
            // new column in, as the pieces right of the column move on.
            if (column < e.GetOutPos().x && IsExactly<CHorizontalLine>(&e))
                e.SetOutPos(TWinPoint(e.GetOutPos().x + 1, e.GetOutPos().y));
            continue;
        }
        uint16_t t = e.GetCoilType();
        if (t == kVerticalLine && in.x == column)
            continue;
        if (in.x == column) {
            if (t == kRightRail) {
                for (int y = in.y; y < e.GetOutPos().y; ++y) {
                    const bool ends = ordered ? outsAtColumn.count(static_cast<std::uint32_t>(y)) != 0
                                              : FindIndexByOutPos(TWinPoint(column, y)) >= 0;
                    if (ends)
                        collected.push_back({y, column, column + 1});
                }
            } else {
                for (int k = 0; k < e.nInputs(); ++k) {
                    const TWinPoint input = e.GetInPos(static_cast<uint8_t>(k));
                    collected.push_back({input.y, input.x, input.x + 1});
                }
            }
        }
        MoveElementBy(e, 1, 0);
    }
    // The cells go in last first, as one insert after the other; cells on lines of their own
    // (nearly always) go in in one pass over the grid.
    std::reverse(collected.begin(), collected.end());
    InsertLineRuns(collected);
}

void CRungElementList::DeleteColumn(int column)
{
    std::vector<bool> drop(elements_.size(), false);
    for (std::size_t i = 1; i < elements_.size(); ++i) {
        PrefetchAhead(elements_, i);
        CRungElement& e = *elements_[i];
        const TWinPoint in = e.GetInPos(0);
        const TWinPoint out = e.GetOutPos();
        drop[i] = e.GetCoilType() != kVerticalLine && in.x <= column && column < out.x;
        if (drop[i] && out.x - in.x >= 2 && IsExactly<CHorizontalLine>(&e)) {
            // A line of many cells is the wire of its pieces: only the piece in the column goes.
            drop[i] = false;
            if (in.x == column)
                e.SetInPos(TWinPoint(in.x + 1, in.y), 0);
            e.SetOutPos(TWinPoint(in.x == column ? out.x : out.x - 1, out.y));
        }
    }
    EraseFlagged(elements_, drop);
    for (std::size_t k = 0; k < elements_.size(); ++k) {
        PrefetchAhead(elements_, k);
        CRungElement& e = *elements_[k];
        if (IsExactly<CLeftPowerRail>(&e))
            continue;
        TWinPoint in = e.GetInPos(0);
        if (in.x < column)
            continue;
        if (e.GetCoilType() == kVerticalLine && in.x == column)
            continue;
        MoveElementBy(e, -1, 0);
    }
    // A line that now stands at a rail is the rail's own join: it goes, as the file drops it.
    int rightRail = -1;
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        PrefetchAhead(elements_, i);
        if (elements_[i]->GetCoilType() == kRightRail)
            rightRail = elements_[i]->GetInPos(0).x;
    }
    drop.assign(elements_.size(), false);
    for (std::size_t i = 1; i < elements_.size(); ++i) {
        PrefetchAhead(elements_, i);
        const CRungElement& e = *elements_[i];
        drop[i] = e.GetCoilType() == kVerticalLine && (e.GetInPos(0).x == 0 || e.GetInPos(0).x == rightRail);
    }
    EraseFlagged(elements_, drop);
    // Of two vertical lines now in one cell of the column, the longer stays (the first of two
    // alike): the moved one joins what the other joined, and more where it is longer.
    drop.assign(elements_.size(), false);
    for (std::size_t i = 2; i < elements_.size(); ++i) {
        PrefetchAhead(elements_, i);
        const CRungElement& e = *elements_[i];
        if (e.GetCoilType() != kVerticalLine)
            continue;
        const CRungElement& before = *elements_[i - 1];
        if (e.GetInPos(0).x == 0) {
            drop[i] = true;
        } else if (e.GetInPos(0).x == column && before.GetCoilType() == kVerticalLine && !drop[i - 1] &&
                   before.GetInPos(0) == e.GetInPos(0)) {
            if (e.GetOutPos().y > before.GetOutPos().y)
                drop[i - 1] = true;
            else
                drop[i] = true;
        }
    }
    EraseFlagged(elements_, drop);
}

int CRungElementList::InsertLine(TWinPoint point)
{
    const int a = point.y;
    int max = 1;
    std::vector<std::unique_ptr<CRungElement>> collected;
    for (std::size_t k = 0; k < elements_.size(); ++k) {
        PrefetchAhead(elements_, k);
        CRungElement& e = *elements_[k];
        max = std::max(max, e.GetOutPos().y);
        if (IsExactly<CLeftPowerRail>(&e) || IsExactly<CRightPowerRail>(&e)) {
            e.SetOutPos(TWinPoint(e.GetOutPos().x, e.GetOutPos().y + 1));
        } else if (IsExactly<CVerticalLine>(&e)) {
            if (e.GetOutPos().y == a) {
                collected.push_back(std::make_unique<CVerticalLine>(TWinPoint(e.GetInPos(0).x, a)));
            } else if (e.GetInPos(0).y >= a) {
                MoveElementBy(e, 0, 1);
                max = std::max(max, e.GetOutPos().y);
            } else if (e.GetOutPos().y > a) {
                // A line of many lines across the new one is the wire of its pieces: it takes the
                // new line in, as the pieces below it move down.
                e.SetOutPos(TWinPoint(e.GetOutPos().x, e.GetOutPos().y + 1));
                max = std::max(max, e.GetOutPos().y);
            }
        } else if (e.GetInPos(0).y < a) {
            for (int i = 1; i < e.nInputs(); ++i) {
                TWinPoint input = e.GetInPos(static_cast<uint8_t>(i));
                if (input.y >= a) {
                    e.SetInPos(TWinPoint(input.x, input.y + 1), static_cast<uint8_t>(i));
                    max = std::max(max, input.y + 1);
                }
            }
        } else {
            MoveElementBy(e, 0, 1);
            max = std::max(max, e.GetOutPos().y);
        }
    }
    if (collected.empty())
        return max + 1;
    bool lineEmpty = true;
    for (std::size_t i = 1; lineEmpty && i < elements_.size(); ++i)
        lineEmpty = elements_[i]->GetInPos(0).y != a;
    if (!lineEmpty || !InPointOrder(elements_)) {
        for (auto& line : collected)
            InsertOrDelete(std::move(line));
        return max + 1;
    }
    // The new lines carry the vertical lines that ended on the new line across it. Nothing
    // starts on that line now, so each goes in at its place in the grid as InsertElement would
    // put it, all in one merge: a line on the left rail's column is refused, and of two in one
    // cell the second (no longer than the first) is.
    std::stable_sort(collected.begin(), collected.end(),
                     [](const auto& l, const auto& r) { return l->GetInPos(0).x < r->GetInPos(0).x; });
    std::vector<std::unique_ptr<CRungElement>> lines;
    for (auto& line : collected) {
        const int x = line->GetInPos(0).x;
        if (x != 0 && (lines.empty() || lines.back()->GetInPos(0).x != x))
            lines.push_back(std::move(line));
    }
    if (lines.empty())
        return max + 1;
    std::vector<std::unique_ptr<CRungElement>> merged;
    merged.reserve(elements_.size() + lines.size());
    std::size_t i = 0;
    if (!elements_.empty())
        merged.push_back(std::move(elements_[i++]));
    for (auto& line : lines) {
        const TWinPoint at = line->GetInPos(0);
        while (i < elements_.size() && PointBefore(elements_[i]->GetInPos(0), at))
            merged.push_back(std::move(elements_[i++]));
        merged.push_back(std::move(line));
    }
    while (i < elements_.size())
        merged.push_back(std::move(elements_[i++]));
    elements_ = std::move(merged);
    CRungElement::GeometryChanged();
    return max + 1;
}

int CRungElementList::DeleteLine(TWinPoint point, int* extentLines)
{
    const int a = point.y;
    int result = 0;
    const bool leftRailFirst = !elements_.empty() && elements_[0]->GetCoilType() == kLeftRail;
    if (leftRailFirst)
        result = std::max(1, elements_[0]->GetOutPos().y - 1);

    // What goes and what moves up, in one pass over the elements (each is decided by itself): a
    // large rung is read once, not once to delete and once to move. The lines the rest reach
    // (GetExtent's) come on the way.
    std::vector<bool> drop(elements_.size(), false);
    int max = 0;
    int lower = 0;
    const auto reach = [&lower](const CRungElement& e) {
        if (e.GetCoilType() == kVerticalLine)
            lower = std::max(lower, e.GetOutPos().y + 1);
        else if (e.nInputs() > 1)
            lower = std::max(lower, e.GetInPos(static_cast<uint8_t>(e.nInputs() - 1)).y + 1);
        else
            lower = std::max(lower, e.GetInPos(0).y + e.Size().height);
    };
    if (!elements_.empty() && !IsRail(elements_[0]->GetCoilType()))
        reach(*elements_[0]);
    for (std::size_t i = 1; i < elements_.size(); ++i) {
        PrefetchAhead(elements_, i);
        CRungElement& e = *elements_[i];
        const uint16_t t = e.GetCoilType();
        if (t == kLeftRail || t == kRightRail) {
            if (e.GetOutPos().y > max)
                max = e.GetOutPos().y - 2;
            continue;
        }
        const TWinPoint in = e.GetInPos(0);
        if (t == kVerticalLine) {
            // As its pieces of one line each: the piece ending on the line goes (the one starting
            // on it, for the first line), the pieces below move up, the rest stay.
            const int top = in.y >= a && in.y > 0 ? in.y - 1 : in.y;
            const int bottom = e.GetOutPos().y >= a && e.GetOutPos().y > 0 ? e.GetOutPos().y - 1 : e.GetOutPos().y;
            if (bottom <= top) {
                drop[i] = true;
                continue;
            }
            e.SetInPos(TWinPoint(in.x, top), 0);
            e.SetOutPos(TWinPoint(in.x, bottom));
            if (in.y < a)
                max = std::max(max, bottom);
            reach(e);
            continue;
        }
        if (in.y == a) {
            drop[i] = true;
            continue;
        }
        if (in.y < a) {
            for (int k = 1; k < e.nInputs(); ++k) {
                TWinPoint input = e.GetInPos(static_cast<uint8_t>(k));
                TWinPoint above = e.GetInPos(static_cast<uint8_t>(k - 1));
                if (input.y >= a && input.y - above.y > 1)
                    e.SetInPos(TWinPoint(input.x, input.y - 1), static_cast<uint8_t>(k));
                max = std::max(max, e.GetInPos(static_cast<uint8_t>(k)).y);
            }
            max = std::max(max, e.GetOutPos().y);
        } else {
            MoveElementBy(e, 0, -1);
        }
        reach(e);
    }
    EraseFlagged(elements_, drop);
    if (extentLines)
        *extentLines = lower;
    if (!leftRailFirst)
        result = max + 1;
    return result;
}

// ---- order and the right rail ----

// What the ordered re-insert of SortElements needs to know of the grid built so far, to tell in
// constant time that InsertElement would do no more than append the next element. Every element
// of the grid starts before or at the point asked about, so only the line being filled can
// overlap it along its first line; elements that reach further down their input column (or have
// no width) are kept by column.
class TOrderedAppendIndex {
public:
    void Add(const CRungElement& e)
    {
        const uint16_t t = e.GetCoilType();
        if (t == kVerticalLine || t == kRightRail)
            return;
        const TWinPoint in = e.GetInPos(0);
        const int width = e.Size().width;
        if (in.y != reachLine_) {
            reachLine_ = in.y;
            reach_ = std::numeric_limits<int>::min();
        }
        if (!hasTie_ || in != tiePoint_) {
            hasTie_ = true;
            tiePoint_ = in;
            reachBeforeTie_ = reach_;
        }
        if (width >= 1)
            reach_ = std::max(reach_, in.x + width - 1);
        const int last = LastInput(e).y;
        if (last != in.y || width < 1)
            columns_[in.x].emplace_back(in.y, last);
    }

    void Rebuild(const std::vector<std::unique_ptr<CRungElement>>& elements)
    {
        reachLine_ = std::numeric_limits<int>::min();
        hasTie_ = false;
        columns_.clear();
        for (std::size_t i = 1; i < elements.size(); ++i)
            Add(*elements[i]);
    }

    // As FindElementOverlapping answers for a point at or after every element's in-pos, but for
    // the elements that start at the point itself: those never make an insert there refused, and
    // the insert's own tie rules deal with them (a vertical line after the horizontal line of its
    // cell goes in front of it, where it was a full insert: one for every cell of a deleted line
    // of a mesh).
    bool Overlaps(TWinPoint p) const
    {
        const bool tie = hasTie_ && p == tiePoint_;
        if (p.y == reachLine_ && (tie ? reachBeforeTie_ : reach_) >= p.x)
            return true;
        const auto column = columns_.find(p.x);
        if (column == columns_.end())
            return false;
        for (const auto& [top, last] : column->second) {
            if (top <= p.y && p.y <= last && !(tie && top == p.y))
                return true;
        }
        return false;
    }

private:
    int reachLine_ = std::numeric_limits<int>::min();
    int reach_ = 0;
    // The point the last elements added start at, and the line's reach without them.
    bool hasTie_ = false;
    TWinPoint tiePoint_;
    int reachBeforeTie_ = 0;
    std::unordered_map<int, std::vector<std::pair<int, int>>> columns_;
};

namespace {

// kReplaceLast and kInsertBeforeLast: a vertical line meeting the one element that starts where
// it does, at the end of the grid.
enum class TOrderedInsert { kAppend, kRefuse, kInsert, kReplaceLast, kInsertBeforeLast };

// What InsertElement would do with an element that starts at or after every element of the grid
// (from index 1, kept in grid order): append it, refuse it outright, or something the full insert
// must work out (a replacement, an overlap, the left rail). The grid is given by its length and
// its last two elements.
TOrderedInsert OrderedInsertAfter(std::size_t n, const CRungElement* last, const CRungElement* beforeLast,
                                  const TOrderedAppendIndex& index, const CRungElement& e)
{
    if (n == 0)
        return TOrderedInsert::kAppend;
    const uint16_t type = e.GetCoilType();
    const TWinPoint in = e.GetInPos(0);
    if (type == kLeftRail)
        return TOrderedInsert::kInsert;
    if (type == kVerticalLine && in.x == 0)
        return TOrderedInsert::kRefuse;
    for (int i = 1; i < e.nInputs(); ++i) {
        const TWinPoint input = e.GetInPos(static_cast<uint8_t>(i));
        if (PointBefore(input, in) || index.Overlaps(input))
            return TOrderedInsert::kInsert;
    }
    if (index.Overlaps(in))
        return TOrderedInsert::kInsert;
    if (n < 2 || last->GetInPos(0) != in)
        return TOrderedInsert::kAppend;
    if (IsExactly<CVerticalLine>(&e) && (n < 3 || beforeLast->GetInPos(0) != in)) {
        // The last element is the first that starts there: a longer vertical line replaces a
        // vertical line, a shorter one is refused, and before anything else it goes in front.
        if (IsExactly<CVerticalLine>(last))
            return e.GetOutPos().y <= last->GetOutPos().y ? TOrderedInsert::kRefuse : TOrderedInsert::kReplaceLast;
        return TOrderedInsert::kInsertBeforeLast;
    }
    // A tie at the end: an element goes after the one vertical line or rail that starts there.
    if (IsExactly<CVerticalLine>(&e) || !(IsExactly<CVerticalLine>(last) || IsExactly<CRightPowerRail>(last)))
        return TOrderedInsert::kInsert;
    if (n >= 3 && beforeLast->GetInPos(0) == in)
        return TOrderedInsert::kInsert;
    return TOrderedInsert::kAppend;
}

TOrderedInsert OrderedInsertOf(const std::vector<std::unique_ptr<CRungElement>>& elements,
                               const TOrderedAppendIndex& index, const CRungElement& e)
{
    const std::size_t n = elements.size();
    return OrderedInsertAfter(n, n >= 1 ? elements[n - 1].get() : nullptr, n >= 2 ? elements[n - 2].get() : nullptr,
                              index, e);
}

} // namespace

CRungElementList::TInOrder::TInOrder(CRungElementList& grid)
    : grid_(grid), index_(std::make_unique<TOrderedAppendIndex>())
{
    Refresh();
}

CRungElementList::TInOrder::~TInOrder() = default;

void CRungElementList::TInOrder::Refresh()
{
    const auto& elements = grid_.elements_;
    sorted_ = true;
    for (std::size_t i = 2; sorted_ && i < elements.size(); ++i)
        sorted_ = !PointBefore(elements[i]->GetInPos(0), elements[i - 1]->GetInPos(0));
    index_->Rebuild(elements);
}

bool CRungElementList::TInOrder::Insert(std::unique_ptr<CRungElement>& element)
{
    if (!element)
        return false;
    auto& elements = grid_.elements_;
    const bool after = elements.size() < 2 || !PointBefore(element->GetInPos(0), elements.back()->GetInPos(0));
    if (sorted_ && after) {
        switch (OrderedInsertOf(elements, *index_, *element)) {
        case TOrderedInsert::kAppend:
            CRungElement::GeometryChanged();
            elements.push_back(std::move(element));
            if (elements.size() > 1)
                index_->Add(*elements.back());
            return true;
        case TOrderedInsert::kRefuse:
            return false;
        case TOrderedInsert::kReplaceLast:
            CRungElement::GeometryChanged();
            elements.back() = std::move(element);
            return true;
        case TOrderedInsert::kInsertBeforeLast:
            CRungElement::GeometryChanged();
            elements.insert(elements.end() - 1, std::move(element));
            return true;
        case TOrderedInsert::kInsert:
            break;
        }
    }
    const bool taken = grid_.InsertElement(element);
    Refresh();
    return taken;
}

void CRungElementList::SortElements()
{
    if (HasOnlyPowerRails())
        return;
    // The elements are taken out into a working list the thread keeps, and the grid's own list
    // keeps its room: a large rung is sorted again without memory the system must hand over anew.
    thread_local std::vector<std::unique_ptr<CRungElement>> scratch;
    scratch.clear();
    scratch.reserve(elements_.size());
    for (auto& e : elements_)
        scratch.push_back(std::move(e));
    elements_.clear();
    CRungElement::GeometryChanged();
    // A stable sort picks the same element as taking the smallest, first on a tie, each time.
    SortIntoGridOrder(scratch.begin(), scratch.end(), false, false);
    // Each element then goes in as InsertElement places it. Taken in order, nearly every one is
    // merely appended, which the index tells at once; the rest take the full insert, so a rung of
    // a hundred thousand cells sorts in linear time instead of quadratic.
    TOrderedAppendIndex index;
    for (std::size_t k = 0; k < scratch.size(); ++k) {
        PrefetchAhead(scratch, k);
        auto& e = scratch[k];
        switch (OrderedInsertOf(elements_, index, *e)) {
        case TOrderedInsert::kAppend:
            elements_.push_back(std::move(e));
            if (elements_.size() > 1)
                index.Add(*elements_.back());
            break;
        case TOrderedInsert::kRefuse:
            e.reset();
            break;
        case TOrderedInsert::kReplaceLast:
            elements_.back() = std::move(e);
            break;
        case TOrderedInsert::kInsertBeforeLast:
            elements_.insert(elements_.end() - 1, std::move(e));
            break;
        case TOrderedInsert::kInsert: {
            // Where the full insert merely appended it (nothing replaced, held aside or covered),
            // the index takes it as an append; otherwise it is made again from the grid.
            const CRungElement* inserted = e.get();
            const std::size_t before = elements_.size();
            InsertOrDelete(std::move(e));
            if (elements_.size() == before + 1 && elements_.back().get() == inserted) {
                if (elements_.size() > 1)
                    index.Add(*elements_.back());
            } else {
                index.Rebuild(elements_);
            }
            break;
        }
        }
    }
    scratch.clear();
}

void CRungElementList::RestoreGridOrder()
{
    auto rail = std::find_if(elements_.begin(), elements_.end(),
                             [](const auto& e) { return IsExactly<CLeftPowerRail>(e.get()); });
    const bool railFirst = rail == elements_.begin() || rail == elements_.end();
    if (!railFirst)
        std::rotate(elements_.begin(), rail, rail + 1);
    const auto from = elements_.begin() + (rail == elements_.end() ? 0 : 1);
    if (SortIntoGridOrder(from, elements_.end(), true, true) || !railFirst)
        CRungElement::GeometryChanged();
}

bool CRungElementList::AppendsInOrder() const
{
    // Placed last first, an element with further inputs puts aside what covers them; placed in
    // order, nothing would: such a grid is not plainly in order. The points are few.
    std::map<std::pair<int, int>, std::size_t> furtherInputs; // (line, column) -> owner's place
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        const CRungElement& e = *elements_[i];
        for (int k = 1; k < e.nInputs(); ++k) {
            const TWinPoint p = e.GetInPos(static_cast<uint8_t>(k));
            furtherInputs.emplace(std::make_pair(p.y, p.x), i);
        }
    }
    auto coversAFurtherInput = [&](std::size_t i, const CRungElement& e) {
        const TWinPoint in = e.GetInPos(0);
        const int last = in.x + e.Size().width - 1;
        for (auto it = furtherInputs.lower_bound({in.y, in.x}); it != furtherInputs.end() && it->first.first == in.y &&
                                                                it->first.second <= last;
             ++it) {
            if (it->second < i)
                return true;
        }
        const int bottom = LastInput(e).y;
        for (int y = in.y + 1; y <= bottom; ++y) {
            const auto it = furtherInputs.find({y, in.x});
            if (it != furtherInputs.end() && it->second < i)
                return true;
        }
        return false;
    };
    TOrderedAppendIndex index;
    std::size_t n = 1; // the left rail's place
    const CRungElement* last = nullptr;
    const CRungElement* beforeLast = nullptr;
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        const CRungElement& e = *elements_[i];
        if (IsRail(e.GetCoilType()))
            continue;
        if (last && PointBefore(e.GetInPos(0), last->GetInPos(0)))
            return false;
        if (OrderedInsertAfter(n, last, beforeLast, index, e) != TOrderedInsert::kAppend)
            return false;
        // An insert clears what a new element covers up to its out-pos; the order index knows
        // an element by its width.
        if (e.GetOutPos().x - e.GetInPos(0).x > std::max(e.Size().width, 1) && e.GetCoilType() != kVerticalLine)
            return false;
        if (!furtherInputs.empty() && e.GetCoilType() != kVerticalLine && coversAFurtherInput(i, e))
            return false;
        index.Add(e);
        beforeLast = last;
        last = &e;
        ++n;
    }
    return true;
}

void CRungElementList::MoveRightRail(int newColumn, int oldColumn)
{
    if (newColumn < oldColumn)
        return;
    std::vector<std::unique_ptr<CRungElement>> collected;
    const int count = GetItemsInContainer();
    // The outputs of a line nearest to the rail move to it. Another further in (as a paste leaves
    // it) stays, rather than landing in the same cell; outputs that share that cell (as a file
    // may hold them) move together, so that none is left behind in series with the other.
    std::unordered_map<int, int> nearest;
    for (int i = 0; i < count; ++i) {
        const CRungElement& e = *elements_[static_cast<std::size_t>(i)];
        if (e.GetCoilType() == kRightRail || e.GetCoilType() == kLeftRail || !e.ShouldPlaceNextToRPR())
            continue;
        int& x = nearest.try_emplace(e.GetInPos(0).y, e.GetInPos(0).x).first->second;
        x = std::max(x, e.GetInPos(0).x);
    }
    // Made when an output is first moved: most rungs move none.
    std::optional<TVerticalLineCover> cover;
    for (int i = 0; i < count; ++i) {
        CRungElement& e = *elements_[static_cast<std::size_t>(i)];
        uint16_t t = e.GetCoilType();
        TWinPoint in = e.GetInPos(0);
        if (t == kRightRail) {
            e.SetInPos(TWinPoint(newColumn, in.y), 0);
        } else if (t != kLeftRail && e.ShouldPlaceNextToRPR() && nearest.contains(in.y) && nearest[in.y] == in.x) {
            int w = e.Size().width;
            if (newColumn - w > in.x && !cover)
                cover.emplace(*this);
            if (cover && MovingRightJoinsAVerticalLine(*cover, in, newColumn - w)) {
                const TWinPoint out = e.GetOutPos();
                if (newColumn > out.x)
                    collected.push_back(std::make_unique<CHorizontalLine>(out, newColumn - out.x));
                continue;
            }
            MoveElementTo(e, TWinPoint(newColumn - w, in.y));
            int length = newColumn - w - in.x;
            if (length >= 1)
                collected.push_back(std::make_unique<CHorizontalLine>(in, length));
        } else if (t == kHorizontalLine && e.GetOutPos().x == oldColumn) {
            // A line that carries a timer's output to the rail grows with the rail.
            TWinPoint at = in;
            for (int steps = 0; steps < count; ++steps) {
                int j = FindIndexByOutPos(at);
                if (j < 0)
                    break;
                const CRungElement& source = *elements_[static_cast<std::size_t>(j)];
                if (source.IsTimerEquivalent()) {
                    if (newColumn > oldColumn)
                        collected.push_back(std::make_unique<CHorizontalLine>(e.GetOutPos(), newColumn - oldColumn));
                    break;
                }
                if (source.GetInPos(0) == at)
                    break; // an element without width would hold the walk in place
                at = source.GetInPos(0);
            }
        }
    }
    // The moved elements stand further right now: the grid order is restored before the lines go
    // in, as the insert finds a cell's line by that order (else a line already there is laid twice).
    // In one cell a vertical line or the rail comes first, as the insert keeps them.
    if (elements_.size() > 2)
        SortIntoGridOrder(elements_.begin() + 1, elements_.end(), true, false);
    for (auto it = collected.rbegin(); it != collected.rend(); ++it)
        InsertLinePieces(*this, std::move(*it));
}

void CRungElementList::MoveRightRailTo(int newColumn)
{
    MoveRightRail(newColumn, GetRightPowerRailPos().x);
}
