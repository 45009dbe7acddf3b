// The grid's preparation for conversion: loose ends reported as errors, and the successor lists
// that tell which elements each element's output feeds.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "elements/line_elements.h"
#include "foundation/resource_strings.h"
#include "ladder/error_list.h"
#include "ladder/grid_helpers.h"
#include "ladder/grid_index.h"
#include "ladder/rung_connections.h"
#include "ladder/rung_element_list.h"
#include "ladder/rung_strings.h"
#include "ladder/vertical_line_cover.h"

using namespace grid_helpers;

namespace {

constexpr int kHelpNotConnectedAtTop = 19;
constexpr int kHelpNotConnectedAtBottom = 20;
constexpr int kHelpNotConnectedOnLeft = 21;
constexpr int kHelpNotConnectedOnRight = 22;

} // namespace

// The point searches of one pass go to an index of the list made at its start (and made again
// when the list grows on the way); the list's own searches come back at its end. A scope inside
// another one asks the outer one's index.
CRungElementList::TSearchScope::TSearchScope(CRungElementList& grid) : grid_(grid), outer_(grid.searchScope_)
{
    if (!outer_)
        grid_.searchScope_ = this;
    Refresh();
}

CRungElementList::TSearchScope::~TSearchScope()
{
    if (outer_)
        return;
    grid_.searchIndex_ = nullptr;
    grid_.searchFacts_ = nullptr;
    grid_.searchScope_ = nullptr;
}

void CRungElementList::TSearchScope::Refresh()
{
    if (outer_) {
        outer_->Refresh();
        return;
    }
    if (facts_.size() == grid_.elements_.size() && grid_.searchFacts_ == &facts_)
        return;
    facts_ = FactsOf(grid_);
    grid_.searchFacts_ = &facts_;
    // A small rung is searched as quickly as an index of it is made.
    constexpr std::size_t kSmallRung = 64;
    if (grid_.elements_.size() < kSmallRung)
        return;
    index_ = std::make_unique<TGridIndex>(grid_, facts_);
    grid_.searchIndex_ = index_.get();
}

const std::vector<TElementFacts>& CRungElementList::TSearchScope::Facts()
{
    Refresh();
    return outer_ ? outer_->Facts() : facts_;
}

TWinPoint CRungElementList::InPosOf(std::size_t i) const
{
    if (searchFacts_ && searchFacts_->size() == elements_.size())
        return (*searchFacts_)[i].in;
    return elements_[i]->GetInPos(0);
}

TWinPoint CRungElementList::OutPosOf(std::size_t i) const
{
    if (searchFacts_ && searchFacts_->size() == elements_.size())
        return (*searchFacts_)[i].out;
    return elements_[i]->GetOutPos();
}

namespace {

bool IsLongLine(const CRungElement& e)
{
    return e.GetCoilType() == kHorizontalLine && e.GetOutPos().x - e.GetInPos(0).x > 1 && IsExactly<CHorizontalLine>(&e);
}

// The points where lines meet the wiring of a line: per column, the stretches of lines vertical
// lines cover (top .. bottom, merged and in order), and the ends of horizontal lines.
class TLinePoints {
public:
    explicit TLinePoints(const std::vector<std::unique_ptr<CRungElement>>& elements)
    {
        for (const auto& e : elements) {
            if (e->GetCoilType() == kVerticalLine) {
                const TWinPoint top = e->GetInPos(0);
                columns_[top.x].emplace_back(top.y, std::max(top.y, e->GetOutPos().y));
            } else if (e->GetCoilType() == kHorizontalLine && IsExactly<CHorizontalLine>(e.get())) {
                ends_.insert(KeyOf(e->GetInPos(0)));
                ends_.insert(KeyOf(e->GetOutPos()));
            }
        }
        MergeStretches(columns_);
    }
    // A vertical line stands on the point, or a horizontal line ends there.
    bool Meets(TWinPoint p) const
    {
        if (ends_.count(KeyOf(p)) != 0)
            return true;
        const auto column = columns_.find(p.x);
        if (column == columns_.end())
            return false;
        const auto& stretches = column->second;
        auto after = std::upper_bound(stretches.begin(), stretches.end(), std::make_pair(p.y, INT_MAX));
        return after != stretches.begin() && std::prev(after)->second >= p.y;
    }

private:
    static std::uint64_t KeyOf(TWinPoint p)
    {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.x)) << 32) | static_cast<std::uint32_t>(p.y);
    }
    TColumnStretches columns_;
    std::unordered_set<std::uint64_t> ends_;
};

// A horizontal line of several cells that another line meets between its ends.
bool MetBetweenItsEnds(const CRungElement& e, const TLinePoints& points)
{
    if (!IsLongLine(e))
        return false;
    const TWinPoint in = e.GetInPos(0);
    for (int x = in.x + 1; x < e.GetOutPos().x; ++x) {
        if (points.Meets(TWinPoint(x, in.y)))
            return true;
    }
    return false;
}

} // namespace

bool CRungElementList::HasLinesMetBetweenTheirEnds() const
{
    bool anyLong = false;
    if (searchFacts_ && searchFacts_->size() == elements_.size()) {
        for (const TElementFacts& f : *searchFacts_)
            anyLong = anyLong || (f.line && f.out.x - f.in.x > 1);
    } else {
        for (std::size_t i = 0; i < elements_.size() && !anyLong; ++i) {
            PrefetchAhead(elements_, i);
            anyLong = IsLongLine(*elements_[i]);
        }
    }
    if (!anyLong)
        return false;
    const TLinePoints points(elements_);
    return std::any_of(elements_.begin(), elements_.end(), [&](const auto& e) { return MetBetweenItsEnds(*e, points); });
}

void CRungElementList::CutLinesMetBetweenTheirEnds()
{
    // Every line of several cells is cut where one is met: the pieces of one met line may meet
    // another line of several cells lying over it in turn.
    if (!HasLinesMetBetweenTheirEnds())
        return;
    std::vector<std::unique_ptr<CRungElement>> cut;
    cut.reserve(elements_.size());
    for (auto& e : elements_) {
        if (!IsLongLine(*e)) {
            cut.push_back(std::move(e));
            continue;
        }
        const TWinPoint in = e->GetInPos(0);
        for (int x = in.x; x < e->GetOutPos().x; ++x)
            cut.push_back(std::make_unique<CHorizontalLine>(TWinPoint(x, in.y)));
    }
    elements_ = std::move(cut);
    RestoreGridOrder();
}

void CRungElementList::CleanForConversionToMnemonics()
{
    errorList_->Flush();
    // A plain line is given no list: the conversion reads the lists of the elements it keeps, and
    // makes the lines' own beside them (BuildConnections); a rung of a hundred thousand cells of
    // line would otherwise make as many lists, for nothing.
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        PrefetchAhead(elements_, i);
        CRungElement& e = *elements_[i];
        const uint16_t t = e.GetCoilType();
        if ((t == kHorizontalLine && IsExactly<CHorizontalLine>(&e)) || (t == kVerticalLine && IsExactly<CVerticalLine>(&e))) {
            e.SetLSRSIndicator(0);
            e.SetCntPush(false);
            if (e.GetIndexList())
                e.SetIndexList(nullptr);
            continue;
        }
        e.CleanForConversionToMnemonics();
    }
}

bool CRungElementList::IsConnectedAtTop(TWinPoint point) const
{
    if (FindVerticalLineThrough(point) >= 0)
        return true;
    return FindIndexByOutPos(point) >= 0 && FindInputElementIndex(point) >= 0;
}

bool CRungElementList::IsConnectedAtBottom(TWinPoint point) const
{
    // Lines that overlap are one connection: an end on another line that goes on below it (a
    // shorter line drawn from the cell a longer one starts in) is joined wherever that one is.
    return FindIndexByInputPos(point) >= 0 || FindIndexByOutPos(point) >= 0 ||
           FindVerticalLineThrough(TWinPoint(point.x, point.y + 1)) >= 0;
}

bool CRungElementList::CheckConnections()
{
    const TWinPoint rail = GetRightPowerRailPos();
    TSearchScope scope(*this);
    const std::vector<TElementFacts>& facts = scope.Facts();
    const auto rung = static_cast<std::uint32_t>(static_cast<uint16_t>(rungIndex_));
    for (std::size_t i = 1; i < elements_.size(); ++i) {
        const TElementFacts& f = facts[i];
        const uint16_t t = f.coilType;
        if (IsRail(t))
            continue;
        // The element itself is looked at only for what it is called in an error, and for the
        // further inputs of the few elements that have them.
        const CRungElement& e = *elements_[i];
        if (t == kVerticalLine) {
            const TWinPoint top = f.in;
            if (top.x == rail.x)
                continue;
            if (!IsConnectedAtTop(top))
                errorList_->AddError(rung, top, kHelpNotConnectedAtTop, LoadResString(kSidNotConnectedAtTop),
                                     e.GetCoilDescription());
            if (!IsConnectedAtBottom(f.out))
                errorList_->AddError(rung, top, kHelpNotConnectedAtBottom, LoadResString(kSidNotConnectedAtBottom),
                                     e.GetCoilDescription());
            continue;
        }
        for (int n = 0; n < f.inputs; ++n) {
            const TWinPoint input = n == 0 ? f.in : e.GetInPos(static_cast<uint8_t>(n));
            if (input.x > 0 && FindIndexEndingAt(input) < 0)
                errorList_->AddError(rung, input, kHelpNotConnectedOnLeft, LoadResString(kSidNotConnectedOnLeft),
                                     e.GetCoilDescription());
        }
        const TWinPoint out = f.out;
        if (f.mustConnect && out.x != rail.x && FindInputElementIndex(out) < 0 && FindVerticalLineThrough(out) < 0)
            errorList_->AddError(rung, out, kHelpNotConnectedOnRight, LoadResString(kSidNotConnectedOnRight),
                                 e.GetCoilDescription());
    }
    return errorList_->IsEmpty();
}

void CRungElementList::AddSuccessor(int index, int successor)
{
    if (successor < 0)
        return;
    if (CIndexList* list = ListFor(index))
        list->Add(static_cast<uint32_t>(successor));
}

CIndexList* CRungElementList::ListFor(int index, bool make)
{
    if (index < 0 || static_cast<std::size_t>(index) >= elements_.size())
        return nullptr;
    if (listsMade_ && listsMade_->size() == elements_.size())
        return (*listsMade_)[static_cast<std::size_t>(index)];
    CRungElement& e = *elements_[static_cast<std::size_t>(index)];
    if (!e.GetIndexList() && make)
        e.SetIndexList(std::make_unique<CIndexList>());
    return e.GetIndexList();
}

int CRungElementList::FindRightPowerRailIndex()
{
    auto find = [this]() {
        for (std::size_t i = 1; i < elements_.size(); ++i) {
            if (elements_[i]->GetCoilType() == kRightRail && IsExactly<CRightPowerRail>(elements_[i].get()))
                return static_cast<int>(i);
        }
        return -1;
    };
    int index = find();
    if (index >= 0)
        return index;
    TWinSize extent = GetExtent();
    InsertOrDelete(std::make_unique<CRightPowerRail>(TWinPoint(extent.width, 0), extent.height));
    index = find();
    return index >= 0 ? index : 0;
}

int CRungElementList::FindBranchSource(TWinPoint point, std::vector<int>& memo) const
{
    // Up the vertical lines from the point to where the branch leaves: the element whose output
    // is at the top of the chain. Every line met on the way leads to the same element, so each
    // is remembered: a tall rung of branches would otherwise walk its chain once per branch.
    int v = FindVerticalLineThrough(point);
    if (v < 0)
        return -1;
    std::vector<int> path;
    int source = -1;
    for (;;) {
        if (const int known = memo[static_cast<std::size_t>(v)]; known != kBranchSourceUnknown) {
            source = known;
            break;
        }
        path.push_back(v);
        const TWinPoint top = InPosOf(static_cast<std::size_t>(v));
        const int above = top.y == 0 ? -1 : FindVerticalLineThrough(top);
        if (above < 0) {
            source = FindIndexByOutPos(top);
            break;
        }
        v = above;
    }
    for (int line : path)
        memo[static_cast<std::size_t>(line)] = source;
    return source;
}

void CRungElementList::CopySuccessors(int from, int to)
{
    if (from < 0 || to < 0 || from == to)
        return;
    const CIndexList* source = ListFor(from, false);
    CIndexList* target = source ? ListFor(to) : nullptr;
    if (!target)
        return;
    if (target->empty()) {
        // Into an empty list the copy is the list itself (in order, each once).
        *target = *source;
        return;
    }
    // A copy first: the two lists could be one if an element were named twice.
    std::vector<uint32_t> items = source->Items();
    for (uint32_t index : items)
        target->Add(index);
}

void CRungElementList::AddOutputSuccessors(int index)
{
    const TWinPoint out = OutPosOf(static_cast<std::size_t>(index));
    int direct = FindInputElementIndex(out);
    if (direct >= 0)
        AddSuccessor(index, direct);
    // Down the chain of vertical lines that hangs from the output: each line from where the one
    // before ends. Lines that overlap (two drawn from one cell, one over part of another) are one
    // connection too: where no line starts at the chain's end, one that passes it from above goes
    // on. Nothing passes through the output from above (its branch would lead elsewhere), so every
    // line met starts at the output or below it.
    TWinPoint end = out;
    for (;;) {
        int line = FindVerticalLineStartingAt(end);
        if (line < 0 || OutPosOf(static_cast<std::size_t>(line)).y <= end.y)
            line = FindVerticalLineThrough(TWinPoint(end.x, end.y + 1));
        if (line < 0)
            break;
        const int bottom = OutPosOf(static_cast<std::size_t>(line)).y;
        for (int y = end.y + 1; y <= bottom; ++y) {
            const int successor = FindInputElementIndex(TWinPoint(end.x, y));
            if (successor >= 0)
                AddSuccessor(index, successor);
        }
        end.y = bottom;
    }
}

void CRungElementList::ResolveHorizontalLines(const std::vector<CIndexList*>& lists, const std::vector<bool>& isLine)
{
    // Each list that names a plain line becomes the elements reached through any chain of plain
    // lines (the line's own list, the lines that one names, and so on), each once. Lists of lines
    // earlier in the grid are already resolved when a later list meets them, which reaches the
    // same elements; so every list becomes what the whole chain reaches. Lines feeding each other
    // in a circle (a damaged file) reach the same.
    //
    // The lists are found through `lists`, not the elements (a large rung's elements lie far
    // apart in memory when a file listed them in another order), and what is worked out is worked
    // out per distinct list, not per element: the elements down one vertical chain share one
    // list, so a mesh of a hundred thousand cells of line holds a few hundred. A list reaches
    // what it names besides lines, with what the lists of the lines it names reach.
    const std::size_t count = elements_.size();
    std::vector<int> listId(count, -1);
    std::vector<const std::vector<uint32_t>*> distinct;
    bool anyLine = false;
    {
        std::unordered_map<const std::vector<uint32_t>*, int> ids;
        const std::vector<uint32_t>* lastList = nullptr;
        int lastId = -1;
        for (std::size_t i = 0; i < count; ++i) {
            anyLine = anyLine || isLine[i];
            const CIndexList* list = lists[i];
            if (!list || list->empty())
                continue;
            const std::vector<uint32_t>* items = &list->Items();
            if (items != lastList) {
                const auto [it, added] = ids.try_emplace(items, static_cast<int>(distinct.size()));
                if (added)
                    distinct.push_back(items);
                lastList = items;
                lastId = it->second;
            }
            listId[i] = lastId;
        }
    }
    if (!anyLine)
        return;
    auto lineEntry = [&](uint32_t index) { return index < count && isLine[index]; };
    // The list a line names leads to (-1: a line holding none reaches nothing).
    auto next = [&](uint32_t index) { return listId[index]; };

    // Strongly connected groups of lists (Tarjan, without recursion), each found after every
    // group it reaches, and what each group reaches.
    const std::size_t listCount = distinct.size();
    constexpr int kUnvisited = -1;
    std::vector<int> order(listCount, kUnvisited);
    std::vector<int> low(listCount, 0);
    std::vector<int> group(listCount, -1);
    std::vector<char> onStack(listCount, 0);
    std::vector<signed char> namesLine(listCount, -1);   // -1: not yet asked
    auto naming = [&](int d) {
        signed char& names = namesLine[static_cast<std::size_t>(d)];
        if (names < 0) {
            const std::vector<uint32_t>& items = *distinct[static_cast<std::size_t>(d)];
            names = std::any_of(items.begin(), items.end(), lineEntry) ? 1 : 0;
        }
        return names == 1;
    };
    std::vector<CIndexList> reaches;
    std::vector<int> stack;
    std::vector<int> members;
    int visited = 0;
    struct TFrame {
        int list;
        std::size_t next;
    };
    std::vector<TFrame> frames;
    auto finishGroup = [&](int root) {
        const int g = static_cast<int>(reaches.size());
        members.clear();
        for (;;) {
            const int m = stack.back();
            stack.pop_back();
            onStack[static_cast<std::size_t>(m)] = 0;
            group[static_cast<std::size_t>(m)] = g;
            members.push_back(m);
            if (m == root)
                break;
        }
        std::vector<uint32_t> reached;
        for (int m : members) {
            for (uint32_t index : *distinct[static_cast<std::size_t>(m)]) {
                if (!lineEntry(index)) {
                    reached.push_back(index);
                    continue;
                }
                const int to = next(index);
                if (to >= 0 && group[static_cast<std::size_t>(to)] != g) {
                    const std::vector<uint32_t>& more = reaches[static_cast<std::size_t>(group[static_cast<std::size_t>(to)])].Items();
                    reached.insert(reached.end(), more.begin(), more.end());
                }
            }
        }
        std::sort(reached.begin(), reached.end());
        reached.erase(std::unique(reached.begin(), reached.end()), reached.end());
        reaches.push_back(CIndexList::FromSorted(std::move(reached)));
    };
    for (int start = 0; start < static_cast<int>(listCount); ++start) {
        if (order[static_cast<std::size_t>(start)] != kUnvisited || !naming(start))
            continue;
        frames.push_back({start, 0});
        order[static_cast<std::size_t>(start)] = low[static_cast<std::size_t>(start)] = visited++;
        stack.push_back(start);
        onStack[static_cast<std::size_t>(start)] = 1;
        while (!frames.empty()) {
            TFrame& f = frames.back();
            const std::vector<uint32_t>& items = *distinct[static_cast<std::size_t>(f.list)];
            if (f.next < items.size()) {
                const uint32_t index = items[f.next++];
                if (!lineEntry(index))
                    continue;
                const int to = next(index);
                if (to < 0)
                    continue;
                const auto t = static_cast<std::size_t>(to);
                if (order[t] == kUnvisited) {
                    order[t] = low[t] = visited++;
                    stack.push_back(to);
                    onStack[t] = 1;
                    frames.push_back({to, 0});
                } else if (onStack[t]) {
                    low[static_cast<std::size_t>(f.list)] = std::min(low[static_cast<std::size_t>(f.list)], order[t]);
                }
                continue;
            }
            const int list = f.list;
            frames.pop_back();
            if (!frames.empty()) {
                const auto up = static_cast<std::size_t>(frames.back().list);
                low[up] = std::min(low[up], low[static_cast<std::size_t>(list)]);
            }
            if (low[static_cast<std::size_t>(list)] == order[static_cast<std::size_t>(list)])
                finishGroup(list);
        }
    }

    // Every list that names a line is what its group reaches.
    for (std::size_t p = 0; p < count; ++p) {
        const int id = listId[p];
        if (id >= 0 && group[static_cast<std::size_t>(id)] >= 0)
            *lists[p] = reaches[static_cast<std::size_t>(group[static_cast<std::size_t>(id)])];
    }
}

bool CRungElementList::BuildConnections()
{
    const TWinPoint rail = GetRightPowerRailPos();
    const TWinPoint left = elements_.empty() ? TWinPoint(0, 0) : elements_[0]->GetInPos(0);
    // The right rail's index, the rail added where none is exactly one, before any list is made:
    // from here on the elements keep their places.
    const int railIndex = elements_.empty() ? -1 : FindRightPowerRailIndex();
    TSearchScope scope(*this);
    const std::vector<TElementFacts>& facts = scope.Facts();
    const std::size_t count = elements_.size();
    // The lists are made beside the elements, by place, and only the elements the conversion
    // keeps (every one but the plain lines) are given theirs at the end: the lines of a large
    // rung would otherwise each get a list of their own, far apart in memory.
    std::size_t withLists = 0;
    for (std::size_t n = 0; n < count; ++n)
        withLists += facts[n].vertical ? 0 : 1;
    std::vector<CIndexList> made(withLists);
    std::vector<CIndexList*> lists(count, nullptr);
    for (std::size_t n = 0, k = 0; n < count; ++n)
        if (!facts[n].vertical)
            lists[n] = &made[k++];
    listsMade_ = &lists;
    // Branch sources found so far, by vertical line (made when the first is looked for).
    std::vector<int> branchSources;
    for (std::size_t n = 0; n < count; ++n) {
        const TElementFacts& f = facts[n];
        const int i = static_cast<int>(n);
        if (f.vertical || f.rail)
            continue;
        if (f.in.x == left.x)
            AddSuccessor(0, i);
        const TWinPoint out = f.out;
        if (out.x == rail.x) {
            AddSuccessor(i, railIndex);
            continue;
        }
        const bool onVerticalLine = FindVerticalLineThrough(out) >= 0;
        if (!onVerticalLine && FindIndexByInputPos(out) < 0 && !f.mustConnect) {
            AddSuccessor(i, railIndex);
        } else if (onVerticalLine) {
            if (branchSources.empty())
                branchSources.assign(count, kBranchSourceUnknown);
            CopySuccessors(FindBranchSource(out, branchSources), i);
        } else {
            AddOutputSuccessors(i);
        }
    }
    listsMade_ = nullptr;
    std::vector<bool> isLine(count, false);
    for (std::size_t n = 0; n < count; ++n)
        isLine[n] = facts[n].line;
    ResolveHorizontalLines(lists, isLine);
    for (std::size_t n = 0; n < count; ++n) {
        if (facts[n].line || facts[n].vertical)
            continue;
        PrefetchAhead(elements_, n);
        elements_[n]->SetIndexList(std::make_unique<CIndexList>(std::move(*lists[n])));
    }
    return true;
}

bool CRungElementList::IndexListContains(const CIndexList* list, int index) const
{
    if (!list)
        return false;
    std::unordered_set<uint32_t> visited;
    std::vector<const CIndexList*> pending{list};
    const auto wanted = static_cast<uint32_t>(index);
    // Depth first, in list order; each element's list is looked into once, so a circle ends.
    while (!pending.empty()) {
        const CIndexList* current = pending.back();
        pending.pop_back();
        for (uint32_t item : current->Items()) {
            if (item == wanted)
                return true;
        }
        const std::vector<uint32_t>& items = current->Items();
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            if (!visited.insert(*it).second)
                continue;
            const CRungElement* e = ItemAt(*it);
            if (e && e->GetIndexList())
                pending.push_back(e->GetIndexList());
        }
    }
    return false;
}

TRungConnections ConnectionsOf(CRungElementList& grid)
{
    grid.CutLinesMetBetweenTheirEnds();
    grid.CleanForConversionToMnemonics();
    grid.BuildConnections();
    const int count = grid.GetItemsInContainer();
    std::vector<int> place(static_cast<std::size_t>(count), -1);
    int instructions = 0;
    for (int i = 0; i < count; ++i) {
        const CRungElement* e = grid[i];
        const bool line = (e->GetCoilType() == kHorizontalLine && IsExactly<CHorizontalLine>(e)) ||
                          (e->GetCoilType() == kVerticalLine && IsExactly<CVerticalLine>(e));
        if (!line)
            place[static_cast<std::size_t>(i)] = instructions++;
    }
    // Elements down one vertical chain share one list: each list is read once, and numbered by
    // what it holds (one layout may share a list that another holds twice).
    TRungConnections connections;
    std::unordered_map<const std::vector<uint32_t>*, uint32_t> read;
    std::map<std::vector<uint32_t>, uint32_t> numbers;
    for (int i = 0; i < count; ++i) {
        if (place[static_cast<std::size_t>(i)] < 0)
            continue;
        const CIndexList* list = grid[i]->GetIndexList();
        if (!list || list->empty()) {
            connections.listOf_.push_back(UINT32_MAX);
            continue;
        }
        auto [known, fresh] = read.try_emplace(&list->Items(), 0);
        if (fresh) {
            std::vector<uint32_t> fed;
            for (uint32_t index : list->Items())
                if (index < static_cast<uint32_t>(count) && place[index] >= 0)
                    fed.push_back(static_cast<uint32_t>(place[index]));
            const auto [number, added] = numbers.try_emplace(std::move(fed), static_cast<uint32_t>(numbers.size()));
            if (added)
                connections.lists_.push_back(number->first);
            known->second = number->second;
        }
        connections.listOf_.push_back(known->second);
    }
    return connections;
}
