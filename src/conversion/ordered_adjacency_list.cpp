// The rung graph: building it from the grid, and its short-circuit checks.
#include "conversion/ordered_adjacency_list.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <typeinfo>
#include <unordered_map>

#include "conversion/conversion_errors.h"
#include "conversion/parse_tree.h"
#include "elements/line_elements.h"
#include "ladder/error_list.h"
#include "ladder/grid_helpers.h"
#include "ladder/rung_element_list.h"

namespace {

const std::vector<uint32_t> kNoSuccessors;

// The coil type is asked first: it tells the classes apart cheaply, and the type check then
// keeps out classes derived from the line classes.
template <typename T>
bool IsExactly(const CRungElement* element, uint16_t coilType)
{
    return element != nullptr && element->GetCoilType() == coilType && typeid(*element) == typeid(T);
}

constexpr uint16_t kHorizontalLine = 1016;
constexpr uint16_t kVerticalLine = 1035;
constexpr uint16_t kRightPowerRail = 1037;

bool IsPowerRail(const CRungElement* element)
{
    return dynamic_cast<const CLeftPowerRail*>(element) != nullptr ||
           dynamic_cast<const CRightPowerRail*>(element) != nullptr;
}

// The text a short-circuit message names an element by: its first operand, if it has one.
std::string FirstOperand(const CRungElement* element)
{
    return element->nOperands() > 0 ? element->GetOperand(0) : std::string();
}

} // namespace

COrderedAdjacencyList::COrderedAdjacencyList(uint16_t rungIndex, CErrorList* errors, CRungElementList& rung)
    : rungIndex_(rungIndex), errors_(errors)
{
    BuildFromRung(rung);
}

// The elements stay in the rung; the graph only observes them.
COrderedAdjacencyList::~COrderedAdjacencyList() = default;

const std::vector<uint32_t>& COrderedAdjacencyList::Successors(int position) const
{
    const CIndexList* list = elements_[static_cast<std::size_t>(position)]->GetIndexList();
    return list != nullptr ? list->Items() : kNoSuccessors;
}

void COrderedAdjacencyList::BuildFromRung(CRungElementList& rung)
{
    // Plain lines only carry the wiring; everything else (rails and continuation marks
    // included) gets the next graph position.
    const int count = rung.GetItemsInContainer();
    std::vector<int> map(static_cast<std::size_t>(count), -1);
    int next = 0;
    for (int i = 0; i < count; ++i) {
        grid_helpers::PrefetchAhead(rung, i, count);
        const CRungElement* element = rung[i];
        if (IsExactly<CHorizontalLine>(element, kHorizontalLine) || IsExactly<CVerticalLine>(element, kVerticalLine))
            continue;
        map[static_cast<std::size_t>(i)] = next++;
    }

    // Elements that share one list (every element feeding one vertical chain does) share its
    // mapped list too: mapped once each, a column of contacts feeding a column of contacts
    // would make as many copies as it has contacts. The positions follow the indices in order,
    // so a list in order maps to a list in order.
    std::unordered_map<const std::vector<uint32_t>*, CIndexList> mappedLists;
    std::vector<CIndexList> held;   // the lists mapped from, until every element has its own
    for (int i = 0; i < count; ++i) {
        grid_helpers::PrefetchAhead(rung, i, count);
        if (map[static_cast<std::size_t>(i)] < 0)
            continue;
        CRungElement* element = rung[i];
        if (!IsExactly<CRightPowerRail>(element, kRightPowerRail)) {
            CIndexList mapped;
            if (const CIndexList* old = element->GetIndexList()) {
                const std::vector<uint32_t>& items = old->Items();
                if (auto known = mappedLists.find(&items); known != mappedLists.end()) {
                    mapped = known->second;
                } else {
                    for (uint32_t index : items) {
                        // An entry naming a line or no element at all has no place in the graph.
                        if (index < static_cast<uint32_t>(count) && map[index] >= 0)
                            mapped.Add(static_cast<uint32_t>(map[index]));
                    }
                    held.push_back(*old);
                    mappedLists.emplace(&items, mapped);
                }
            }
            element->SetIndexList(std::make_unique<CIndexList>(mapped));
        }
        elements_.push_back(element);
    }
}

bool COrderedAdjacencyList::PutCircuitsApart()
{
    // The separate circuits between the rails (elements joined by wiring, the rails apart), in
    // the order of their first positions. A circuit drawn between the lines of another (a
    // vertical line of one passing over a box of the other) is moved after the circuits before
    // it, whole: the branches of each split and join must lie side by side for the marks to pair
    // them, and between the rails each circuit is a branch of its own.
    const int count = GetItemsInContainer();
    std::vector<bool> isRail(static_cast<std::size_t>(count), false);
    std::vector<int> parent(static_cast<std::size_t>(count));
    for (int p = 0; p < count; ++p) {
        parent[static_cast<std::size_t>(p)] = p;
        isRail[static_cast<std::size_t>(p)] = IsPowerRail(elements_[static_cast<std::size_t>(p)]);
    }
    auto find = [&parent](int p) {
        while (parent[static_cast<std::size_t>(p)] != p) {
            parent[static_cast<std::size_t>(p)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(p)])];
            p = parent[static_cast<std::size_t>(p)];
        }
        return p;
    };
    auto join = [&](int a, int b) {
        a = find(a);
        b = find(b);
        if (a != b)
            parent[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
    };
    auto inCircuit = [&](uint32_t p) { return p < static_cast<uint32_t>(count) && !isRail[p]; };
    // Each list's entries are one circuit, and each element one with what it feeds: a list that
    // many elements share is walked once.
    std::unordered_map<const std::vector<uint32_t>*, int> listCircuit;
    for (int p = 0; p < count; ++p) {
        const std::vector<uint32_t>& list = Successors(p);
        if (isRail[static_cast<std::size_t>(p)] || list.empty())
            continue;
        auto [known, fresh] = listCircuit.try_emplace(&list, -1);
        if (fresh) {
            for (uint32_t q : list) {
                if (!inCircuit(q))
                    continue;
                if (known->second < 0)
                    known->second = static_cast<int>(q);
                else
                    join(known->second, static_cast<int>(q));
            }
        }
        if (known->second >= 0)
            join(p, known->second);
    }
    std::vector<int> rank(static_cast<std::size_t>(count), -1);
    int circuits = 0;
    int current = -1;
    bool interleaved = false;
    for (int p = 0; p < count; ++p) {
        if (isRail[static_cast<std::size_t>(p)])
            continue;
        const int c = find(p);
        if (c == current)
            continue;
        if (rank[static_cast<std::size_t>(c)] >= 0)
            interleaved = true;
        else
            rank[static_cast<std::size_t>(c)] = circuits++;
        current = c;
    }
    if (!interleaved)
        return false;

    // The left rail first, each circuit whole in the order it began, the right rail last.
    std::vector<int> order(static_cast<std::size_t>(count));
    for (int p = 0; p < count; ++p)
        order[static_cast<std::size_t>(p)] = p;
    auto key = [&](int p) {
        if (!isRail[static_cast<std::size_t>(p)])
            return rank[static_cast<std::size_t>(find(p))];
        return p == 0 ? -1 : circuits;
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
    std::vector<uint32_t> renumbered(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k)
        renumbered[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])] = static_cast<uint32_t>(k);
    std::unordered_map<const std::vector<uint32_t>*, CIndexList> mappedLists;
    std::vector<CIndexList> held;   // the lists mapped from, until every element has its own
    std::vector<CRungElement*> moved(static_cast<std::size_t>(count), nullptr);
    for (int p = 0; p < count; ++p) {
        CRungElement* element = elements_[static_cast<std::size_t>(p)];
        moved[renumbered[static_cast<std::size_t>(p)]] = element;
        const CIndexList* old = element->GetIndexList();
        if (IsExactly<CRightPowerRail>(element, kRightPowerRail) || old == nullptr)
            continue;
        const std::vector<uint32_t>& items = old->Items();
        auto known = mappedLists.find(&items);
        if (known == mappedLists.end()) {
            std::vector<uint32_t> positions;
            positions.reserve(items.size());
            for (uint32_t q : items)
                positions.push_back(q < static_cast<uint32_t>(count) ? renumbered[q] : q);
            std::sort(positions.begin(), positions.end());
            held.push_back(*old);
            known = mappedLists.emplace(&items, CIndexList::FromSorted(std::move(positions))).first;
        }
        element->SetIndexList(std::make_unique<CIndexList>(known->second));
    }
    elements_ = std::move(moved);
    return true;
}

void COrderedAdjacencyList::ClearMarks()
{
    for (CRungElement* element : elements_) {
        element->SetLSRSIndicator(0);
        element->SetCntPush(false);
    }
}

bool COrderedAdjacencyList::CheckRailShortCircuit()
{
    if (elements_.empty())
        return false;
    for (uint32_t position : Successors(0)) {
        if (position < elements_.size() && IsExactly<CRightPowerRail>(elements_[position], kRightPowerRail)) {
            AddConversionError(errors_, rungIndex_, elements_[0]->GetInPos(0), ceRailsShorted,
                               ConversionText(ctRailsShorted));
            return true;
        }
    }
    return false;
}

bool COrderedAdjacencyList::CheckShortCircuits()
{
    const int count = GetItemsInContainer();
    const std::size_t n = static_cast<std::size_t>(count);
    // What is found goes to the error list in its order at the end: added as found, thousands
    // of errors would each move the ones after them.
    struct TFound {
        TWinPoint at;
        int code;
        std::string text;
    };
    std::vector<TFound> found;
    auto report = [&found](TWinPoint at, int code, std::string text) {
        found.push_back({at, code, std::move(text)});
    };

    // An element reached twice from one element.
    for (int x = 0; x < count; ++x) {
        const std::vector<uint32_t>& list = Successors(x);
        for (std::size_t k = 1; k < list.size(); ++k) {
            if (list[k] != list[k - 1] || list[k] >= elements_.size())
                continue;
            const CRungElement* reached = elements_[list[k]];
            report(reached->GetInPos(0), ceShortCircuitEndsAt,
                   ConversionText(ctShortCircuitEndsAt, {FirstOperand(reached)}));
        }
    }

    // Two elements whose outputs overlap. Each element X is held against the later elements Y
    // in list order, up to the first Y whose list begins as X's does but differs in length
    // (its "limit": X's list starts a short circuit there, and no later Y is looked at):
    // - a Y before the limit whose list begins as X's (and so is as long) but differs from it:
    //   a short circuit in the area of Y, at X;
    // - a Y before the limit whose list begins otherwise but shares an entry with X's: a short
    //   circuit by-passes Y.
    // Lists are compared by what they hold, through an id per distinct list, and every pair of
    // elements is never looked at: a rung of many contacts on parallel lines is checked in
    // n log n, not n squared.
    std::vector<const std::vector<uint32_t>*> lists(n);
    for (std::size_t i = 0; i < n; ++i)
        lists[i] = &Successors(static_cast<int>(i));
    auto listed = [&](std::size_t i) { return !lists[i]->empty(); };

    // The distinct lists by content.
    std::vector<std::size_t> content(n, 0);
    {
        std::map<std::vector<uint32_t>, std::size_t> ids;
        std::unordered_map<const std::vector<uint32_t>*, std::size_t> known;
        for (std::size_t i = 0; i < n; ++i) {
            if (!listed(i))
                continue;
            if (auto it = known.find(lists[i]); it != known.end()) {
                content[i] = it->second;
                continue;
            }
            content[i] = ids.emplace(*lists[i], ids.size()).first->second;
            known.emplace(lists[i], content[i]);
        }
    }

    // The elements by the first entry of their lists, in list order, and each one's limit.
    std::map<uint32_t, std::vector<std::size_t>> byFront;
    for (std::size_t i = 0; i < n; ++i)
        if (listed(i))
            byFront[lists[i]->front()].push_back(i);
    std::vector<std::size_t> limit(n, n);
    for (auto& [front, members] : byFront) {
        // Runs of equal length: each member's limit is the first member after its run.
        std::size_t runStart = 0;
        for (std::size_t k = 1; k <= members.size(); ++k) {
            if (k < members.size() && lists[members[k]]->size() == lists[members[runStart]]->size())
                continue;
            const std::size_t next = k < members.size() ? members[k] : n;
            for (std::size_t j = runStart; j < k; ++j)
                limit[members[j]] = next;

            // In the area of: each member against the later members of its run whose lists
            // differ, named by their first operands. From the run's end, the operands met so
            // far: those met with one list only (by that list), and those met with several.
            std::map<std::size_t, std::set<std::string>> onlyWith;
            std::set<std::string> mixed;
            std::unordered_map<std::string, std::size_t> firstList;
            for (std::size_t j = k; j-- > runStart;) {
                const std::size_t x = members[j];
                const CRungElement* ex = elements_[x];
                auto add = [&](const std::string& name) {
                    report(ex->GetInPos(0), ceShortCircuitInAreaOf, ConversionText(ctShortCircuitInAreaOf, {name}));
                };
                for (const std::string& name : mixed)
                    add(name);
                for (const auto& [list, names] : onlyWith)
                    if (list != content[x])
                        for (const std::string& name : names)
                            add(name);
                const std::string name = FirstOperand(ex);
                auto [seen, fresh] = firstList.emplace(name, content[x]);
                if (fresh) {
                    onlyWith[content[x]].insert(name);
                } else if (seen->second != content[x] && mixed.insert(name).second) {
                    auto& names = onlyWith[seen->second];
                    names.erase(name);
                    if (names.empty())
                        onlyWith.erase(seen->second);
                }
            }
            runStart = k;
        }
    }

    // Starts after: every element with a limit.
    for (std::size_t x = 0; x + 1 < n; ++x) {
        if (!listed(x) || limit[x] >= n)
            continue;
        const CRungElement* ex = elements_[x];
        const TWinPoint at = IsPowerRail(ex) ? ex->GetInPos(0) : ex->GetOutPos();
        report(at, ceShortCircuitStartsAfter, ConversionText(ctShortCircuitStartsAfter, {FirstOperand(ex)}));
    }

    // By-passes: Y, when an earlier X whose limit lies beyond Y and whose list begins otherwise
    // holds one of Y's entries. Per entry, the earlier lists holding it are kept as the two
    // furthest limits of lists with different first entries: the furthest of those with a
    // first entry other than Y's is then one of the two.
    struct TReach {
        std::size_t limit = 0;
        uint32_t front = 0;
        bool set = false;
    };
    struct TBest {
        TReach first;
        TReach second;
        void Offer(std::size_t reach, uint32_t front)
        {
            if (first.set && first.front == front) {
                first.limit = std::max(first.limit, reach);
            } else if (!first.set || reach > first.limit) {
                second = first;
                first = {reach, front, true};
            } else if (!second.set || reach > second.limit) {
                second = {reach, front, true};
            }
        }
        bool Reaches(std::size_t y, uint32_t front) const
        {
            if (first.set && first.front != front)
                return first.limit > y;
            return second.set && second.limit > y;
        }
    };
    std::unordered_map<uint32_t, TBest> holding;
    for (std::size_t y = 0; y < n; ++y) {
        if (!listed(y))
            continue;
        const std::vector<uint32_t>& ys = *lists[y];
        for (uint32_t entry : ys) {
            auto it = holding.find(entry);
            if (it != holding.end() && it->second.Reaches(y, ys.front())) {
                const CRungElement* ey = elements_[y];
                report(ey->GetInPos(0), ceShortCircuitByPasses,
                       ConversionText(ctShortCircuitByPasses, {FirstOperand(ey)}));
                break;
            }
        }
        for (uint32_t entry : ys)
            holding[entry].Offer(limit[y], ys.front());
    }
    std::sort(found.begin(), found.end(), [](const TFound& a, const TFound& b) {
        return std::tie(a.at.y, a.at.x, a.code, a.text) < std::tie(b.at.y, b.at.x, b.code, b.text);
    });
    for (const TFound& f : found)
        AddConversionError(errors_, rungIndex_, f.at, f.code, f.text);
    return errors_ != nullptr && !errors_->IsEmpty();
}
