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
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        PrefetchAhead(elements_, i);
        elements_[i]->CleanForConversionToMnemonics();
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
    CRungElement* e = ItemAt(index);
    if (!e || successor < 0)
        return;
    if (!e->GetIndexList())
        e->SetIndexList(std::make_unique<CIndexList>());
    e->GetIndexList()->Add(static_cast<uint32_t>(successor));
    NoteList(index, e->GetIndexList());
}

void CRungElementList::NoteList(int index, CIndexList* list)
{
    if (listsMade_ && static_cast<std::size_t>(index) < listsMade_->size())
        (*listsMade_)[static_cast<std::size_t>(index)] = list;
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
    const CRungElement* source = ItemAt(from);
    if (!source || !ItemAt(to) || !source->GetIndexList())
        return;
    CRungElement* target = ItemAt(to);
    if (!target->GetIndexList() || target->GetIndexList()->empty()) {
        // Into an empty list the copy is the list itself (in order, each once).
        target->SetIndexList(std::make_unique<CIndexList>(*source->GetIndexList()));
        NoteList(to, target->GetIndexList());
        return;
    }
    // A copy first: the two lists could be one if an element were named twice.
    std::vector<uint32_t> items = source->GetIndexList()->Items();
    for (uint32_t index : items)
        AddSuccessor(to, index);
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
    // same elements; so every list becomes what the whole chain reaches, and that is worked out
    // once per line: what a line reaches is what its list names besides lines, with what the
    // lines it names reach. Lines feeding each other in a circle (a damaged file) reach the same.
    //
    // The lists are found through `lists`, not the elements (a large rung's elements lie far
    // apart in memory when a file listed them in another order), and each distinct list gets a
    // number: the elements down one vertical chain share one list, and what is found for a list
    // is kept by its number.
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
            if (!list)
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
    // Each element's list as it was: a list is replaced below only when its own element is done.
    auto listOf = [&](std::size_t i) -> const std::vector<uint32_t>* {
        return listId[i] < 0 ? nullptr : distinct[static_cast<std::size_t>(listId[i])];
    };

    // Strongly connected groups of lines (Tarjan, without recursion), each found after every
    // group it reaches, and what each group reaches.
    constexpr int kUnvisited = -1;
    std::vector<int> order(count, kUnvisited);
    std::vector<int> low(count, 0);
    std::vector<int> group(count, -1);
    std::vector<CIndexList> reaches;
    // The lines down one vertical chain share one list: what a list reaches, once every line it
    // names is settled in a group of its own, is worked out once and shared (by the group that
    // reaches it). A list so settled needs no second walk either: the lines it names are all done.
    std::vector<int> settled(distinct.size(), -1);
    std::vector<std::size_t> stack;
    std::vector<bool> onStack(count, false);
    // Entries met in the current list; an entry naming no element at all (beyond the list) is
    // taken every time and the list made unique when sorted.
    std::vector<uint32_t> seen(count, 0);
    uint32_t stamp = 0;
    auto unseen = [&](uint32_t index) {
        if (index >= count)
            return true;
        if (seen[index] == stamp)
            return false;
        seen[index] = stamp;
        return true;
    };
    auto sortUnique = [](std::vector<uint32_t>& items) {
        std::sort(items.begin(), items.end());
        items.erase(std::unique(items.begin(), items.end()), items.end());
    };
    int visited = 0;
    struct TFrame {
        std::size_t line;
        std::size_t next;
    };
    std::vector<TFrame> frames;
    std::vector<std::size_t> members;
    auto finishGroup = [&](std::size_t root) {
        const int g = static_cast<int>(reaches.size());
        members.clear();
        for (;;) {
            const std::size_t m = stack.back();
            stack.pop_back();
            onStack[m] = false;
            group[m] = g;
            members.push_back(m);
            if (m == root)
                break;
        }
        const int single = members.size() == 1 ? listId[members[0]] : -1;
        if (single >= 0 && settled[static_cast<std::size_t>(single)] >= 0) {
            reaches.push_back(reaches[static_cast<std::size_t>(settled[static_cast<std::size_t>(single)])]);
            return;
        }
        ++stamp;
        std::vector<uint32_t> reached;
        auto take = [&](uint32_t index) {
            if (unseen(index))
                reached.push_back(index);
        };
        bool circle = false;
        for (std::size_t m : members) {
            const std::vector<uint32_t>* items = listOf(m);
            if (!items)
                continue;
            for (uint32_t index : *items) {
                if (!lineEntry(index))
                    take(index);
                else if (group[index] != g)
                    for (uint32_t r : reaches[static_cast<std::size_t>(group[index])].Items())
                        take(r);
                else
                    circle = true;
            }
        }
        sortUnique(reached);
        reaches.push_back(CIndexList::FromSorted(std::move(reached)));
        if (single >= 0 && !circle)
            settled[static_cast<std::size_t>(single)] = g;
    };
    for (std::size_t start = 0; start < count; ++start) {
        if (!isLine[start] || order[start] != kUnvisited)
            continue;
        frames.push_back({start, 0});
        order[start] = low[start] = visited++;
        stack.push_back(start);
        onStack[start] = true;
        while (!frames.empty()) {
            TFrame& f = frames.back();
            const std::vector<uint32_t>* items = listOf(f.line);
            if (items && f.next == 0 && settled[static_cast<std::size_t>(listId[f.line])] >= 0)
                f.next = items->size();
            if (items && f.next < items->size()) {
                const uint32_t index = (*items)[f.next++];
                if (!lineEntry(index))
                    continue;
                if (order[index] == kUnvisited) {
                    order[index] = low[index] = visited++;
                    stack.push_back(index);
                    onStack[index] = true;
                    frames.push_back({index, 0});
                } else if (onStack[index]) {
                    low[f.line] = std::min(low[f.line], order[index]);
                }
                continue;
            }
            const std::size_t line = f.line;
            frames.pop_back();
            if (!frames.empty())
                low[frames.back().line] = std::min(low[frames.back().line], low[line]);
            if (low[line] == order[line])
                finishGroup(line);
        }
    }

    // What an element's list resolves to, by the list it held (each list is held by the
    // elements not yet done that share it, so it stays in memory while they come).
    std::vector<int> resolvedLists(distinct.size(), -1);
    std::vector<CIndexList> resolved;
    std::vector<signed char> namesLine(distinct.size(), -1);   // -1: not yet asked
    for (std::size_t p = 0; p < count; ++p) {
        const int id = listId[p];
        if (id < 0)
            continue;
        const std::vector<uint32_t>* items = distinct[static_cast<std::size_t>(id)];
        signed char& names = namesLine[static_cast<std::size_t>(id)];
        if (names < 0)
            names = std::any_of(items->begin(), items->end(), lineEntry) ? 1 : 0;
        if (names == 0)
            continue;
        if (isLine[p]) {
            // A line reaches what its group does (a line naming a line of its own group is in a
            // circle with it).
            *lists[p] = reaches[static_cast<std::size_t>(group[p])];
            continue;
        }
        if (const int known = resolvedLists[static_cast<std::size_t>(id)]; known >= 0) {
            *lists[p] = resolved[static_cast<std::size_t>(known)];
            continue;
        }
        ++stamp;
        std::vector<uint32_t> reached;
        for (uint32_t index : *items) {
            const std::vector<uint32_t>* from = nullptr;
            if (lineEntry(index))
                from = &reaches[static_cast<std::size_t>(group[index])].Items();
            if (!from) {
                if (unseen(index))
                    reached.push_back(index);
                continue;
            }
            for (uint32_t r : *from) {
                if (unseen(r))
                    reached.push_back(r);
            }
        }
        sortUnique(reached);
        resolvedLists[static_cast<std::size_t>(id)] = static_cast<int>(resolved.size());
        resolved.push_back(CIndexList::FromSorted(std::move(reached)));
        *lists[p] = resolved.back();
    }
}

bool CRungElementList::BuildConnections()
{
    const TWinPoint rail = GetRightPowerRailPos();
    const TWinPoint left = elements_.empty() ? TWinPoint(0, 0) : elements_[0]->GetInPos(0);
    TSearchScope scope(*this);
    // Branch sources found so far, by point, and the right rail's index; indices, so forgotten
    // when the list changes length (a missing right rail is added on the way).
    std::vector<int> branchSources;
    std::size_t sourcesFor = 0;
    int railIndex = -1;
    std::size_t railFor = 0;
    auto railOf = [&]() {
        if (railIndex < 0 || railFor != elements_.size()) {
            railIndex = FindRightPowerRailIndex();
            railFor = elements_.size();
        }
        return railIndex;
    };
    // Each list made on the way, by its element's place (none where nothing was made: the lists
    // were emptied before the conversion).
    std::vector<CIndexList*> lists(elements_.size(), nullptr);
    listsMade_ = &lists;
    for (std::size_t n = 0; n < elements_.size(); ++n) {
        if (lists.size() != elements_.size())
            listsMade_ = nullptr;   // a right rail added: the places moved
        // (A right rail added on the way makes the facts and the index again.)
        const TElementFacts f = scope.Facts()[n];
        const int i = static_cast<int>(n);
        if (f.vertical || f.rail)
            continue;
        if (f.in.x == left.x)
            AddSuccessor(0, i);
        const TWinPoint out = f.out;
        if (out.x == rail.x) {
            AddSuccessor(i, railOf());
            continue;
        }
        const bool onVerticalLine = FindVerticalLineThrough(out) >= 0;
        if (!onVerticalLine && FindIndexByInputPos(out) < 0 && !f.mustConnect) {
            AddSuccessor(i, railOf());
        } else if (onVerticalLine) {
            if (elements_.size() != sourcesFor) {
                branchSources.assign(elements_.size(), kBranchSourceUnknown);
                sourcesFor = elements_.size();
            }
            CopySuccessors(FindBranchSource(out, branchSources), i);
        } else {
            AddOutputSuccessors(i);
        }
    }
    listsMade_ = nullptr;
    // The lists as they were made; an element given none on the way is asked for what it holds
    // (nothing, after the conversion's clean), and where a right rail was added on the way the
    // places moved and every element is asked. Vertical lines never hold one.
    const std::vector<TElementFacts>& facts = scope.Facts();
    if (lists.size() != elements_.size())
        lists.assign(elements_.size(), nullptr);
    for (std::size_t n = 0; n < elements_.size(); ++n)
        if (!lists[n] && !facts[n].vertical)
            lists[n] = elements_[n]->GetIndexList();
    std::vector<bool> isLine(elements_.size(), false);
    for (std::size_t n = 0; n < elements_.size(); ++n)
        isLine[n] = facts[n].line;
    ResolveHorizontalLines(lists, isLine);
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
