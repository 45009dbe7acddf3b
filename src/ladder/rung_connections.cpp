// The grid's preparation for conversion: loose ends reported as errors, and the successor lists
// that tell which elements each element's output feeds.
#include <algorithm>
#include <map>
#include <unordered_set>

#include "elements/line_elements.h"
#include "foundation/resource_strings.h"
#include "ladder/error_list.h"
#include "ladder/grid_helpers.h"
#include "ladder/rung_element_list.h"
#include "ladder/rung_strings.h"

using namespace grid_helpers;

namespace {

constexpr int kHelpNotConnectedAtTop = 19;
constexpr int kHelpNotConnectedAtBottom = 20;
constexpr int kHelpNotConnectedOnLeft = 21;
constexpr int kHelpNotConnectedOnRight = 22;

} // namespace

void CRungElementList::CleanForConversionToMnemonics()
{
    errorList_->Flush();
    for (auto& e : elements_)
        e->CleanForConversionToMnemonics();
}

bool CRungElementList::IsConnectedAtTop(TWinPoint point) const
{
    if (FindVerticalLineThrough(point) >= 0)
        return true;
    return FindIndexByOutPos(point) >= 0 && FindInputElementIndex(point) >= 0;
}

bool CRungElementList::IsConnectedAtBottom(TWinPoint point) const
{
    return FindIndexByInputPos(point) >= 0 || FindIndexByOutPos(point) >= 0;
}

bool CRungElementList::CheckConnections()
{
    const TWinPoint rail = GetRightPowerRailPos();
    const auto rung = static_cast<std::uint32_t>(static_cast<uint16_t>(rungIndex_));
    for (std::size_t i = 1; i < elements_.size(); ++i) {
        const CRungElement& e = *elements_[i];
        uint16_t t = e.GetCoilType();
        if (IsRail(t))
            continue;
        if (t == kVerticalLine) {
            TWinPoint top = e.GetInPos(0);
            if (top.x == rail.x)
                continue;
            if (!IsConnectedAtTop(top))
                errorList_->AddError(rung, top, kHelpNotConnectedAtTop, LoadResString(kSidNotConnectedAtTop),
                                     e.GetCoilDescription());
            if (!IsConnectedAtBottom(e.GetOutPos()))
                errorList_->AddError(rung, top, kHelpNotConnectedAtBottom, LoadResString(kSidNotConnectedAtBottom),
                                     e.GetCoilDescription());
            continue;
        }
        for (int n = 0; n < e.nInputs(); ++n) {
            TWinPoint input = e.GetInPos(static_cast<uint8_t>(n));
            if (input.x > 0 && FindIndexEndingAt(input) < 0)
                errorList_->AddError(rung, input, kHelpNotConnectedOnLeft, LoadResString(kSidNotConnectedOnLeft),
                                     e.GetCoilDescription());
        }
        TWinPoint out = e.GetOutPos();
        if (e.OutputMustBeConnected() && out.x != rail.x && FindInputElementIndex(out) < 0 &&
            FindVerticalLineThrough(out) < 0)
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
        e->SetIndexList(new CIndexList, 2);
    e->GetIndexList()->Add(static_cast<uint16_t>(successor));
}

int CRungElementList::FindRightPowerRailIndex()
{
    auto find = [this]() {
        for (std::size_t i = 1; i < elements_.size(); ++i) {
            if (IsExactly<CRightPowerRail>(elements_[i].get()))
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

int CRungElementList::FindBranchSource(TWinPoint point, std::map<std::pair<int, int>, int>& memo) const
{
    // Up the vertical lines from the point to where the branch leaves: the element whose output
    // is at the top of the chain. Every point met on the way leads to the same element, so each
    // is remembered: a tall rung of branches would otherwise walk its chain once per branch.
    int v = FindVerticalLineThrough(point);
    if (v < 0)
        return -1;
    std::vector<std::pair<int, int>> path;
    TWinPoint current = elements_[static_cast<std::size_t>(v)]->GetInPos(0);
    int source = -1;
    for (;;) {
        const std::pair<int, int> key(current.x, current.y);
        if (auto known = memo.find(key); known != memo.end()) {
            source = known->second;
            break;
        }
        path.push_back(key);
        v = current.y == 0 ? -1 : FindVerticalLineThrough(current);
        if (v < 0) {
            source = FindIndexByOutPos(current);
            break;
        }
        current = elements_[static_cast<std::size_t>(v)]->GetInPos(0);
    }
    for (const auto& key : path)
        memo[key] = source;
    return source;
}

void CRungElementList::CopySuccessors(int from, int to)
{
    if (from < 0 || to < 0 || from == to)
        return;
    const CRungElement* source = ItemAt(from);
    if (!source || !ItemAt(to) || !source->GetIndexList())
        return;
    // A copy first: the two lists could be one if an element were named twice.
    std::vector<uint16_t> items = source->GetIndexList()->Items();
    for (uint16_t index : items)
        AddSuccessor(to, index);
}

void CRungElementList::AddOutputSuccessors(int index)
{
    const TWinPoint out = elements_[static_cast<std::size_t>(index)]->GetOutPos();
    int direct = FindInputElementIndex(out);
    if (direct >= 0)
        AddSuccessor(index, direct);
    TWinPoint q = out;
    for (;;) {
        int v = FindVerticalLineStartingAt(q);
        if (v < 0)
            break;
        const CRungElement& line = *elements_[static_cast<std::size_t>(v)];
        TWinPoint top = line.GetInPos(0);
        TWinPoint bottom = line.GetOutPos();
        for (int y = top.y + 1; y <= bottom.y; ++y) {
            int successor = FindInputElementIndex(TWinPoint(top.x, y));
            if (successor >= 0)
                AddSuccessor(index, successor);
        }
        if (bottom.y <= top.y)
            break; // a line without length would hold the chain in place
        q = bottom;
    }
}

void CRungElementList::ResolveHorizontalLines()
{
    auto isPlainLine = [this](uint16_t index) {
        CRungElement* e = ItemAt(index);
        return e && IsExactly<CHorizontalLine>(e);
    };
    // Each list becomes the elements reached through any chain of plain lines. Every line is
    // followed once per list: in a mesh the same line is reached over many paths, and lines
    // feeding each other in a circle end there.
    std::vector<bool> followed(elements_.size());
    std::vector<uint16_t> pending;
    for (auto& p : elements_) {
        const CIndexList* list = p->GetIndexList();
        if (!list)
            continue;
        bool hasLine = false;
        for (uint16_t index : list->Items())
            hasLine = hasLine || isPlainLine(index);
        if (!hasLine)
            continue;
        std::fill(followed.begin(), followed.end(), false);
        pending.assign(list->Items().rbegin(), list->Items().rend());
        auto resolved = std::make_unique<CIndexList>();
        while (!pending.empty()) {
            const uint16_t index = pending.back();
            pending.pop_back();
            if (!isPlainLine(index)) {
                resolved->Add(index);
                continue;
            }
            if (followed[index])
                continue;
            followed[index] = true;
            if (const CIndexList* own = ItemAt(index)->GetIndexList())
                pending.insert(pending.end(), own->Items().rbegin(), own->Items().rend());
        }
        p->SetIndexList(resolved.release(), 2);
    }
}

bool CRungElementList::BuildConnections()
{
    const TWinPoint rail = GetRightPowerRailPos();
    const TWinPoint left = elements_.empty() ? TWinPoint(0, 0) : elements_[0]->GetInPos(0);
    // Branch sources found so far, by point; indices, so forgotten when the list changes size
    // (a missing right rail is added on the way).
    std::map<std::pair<int, int>, int> branchSources;
    std::size_t sourcesFor = elements_.size();
    for (std::size_t n = 0; n < elements_.size(); ++n) {
        const int i = static_cast<int>(n);
        const CRungElement* e = elements_[n].get();
        if (IsExactly<CVerticalLine>(e) || IsExactly<CLeftPowerRail>(e) || IsExactly<CRightPowerRail>(e))
            continue;
        if (e->GetInPos(0).x == left.x)
            AddSuccessor(0, i);
        const TWinPoint out = e->GetOutPos();
        if (out.x == rail.x) {
            AddSuccessor(i, FindRightPowerRailIndex());
        } else if (FindVerticalLineThrough(out) < 0 && FindIndexByInputPos(out) < 0 && !e->OutputMustBeConnected()) {
            AddSuccessor(i, FindRightPowerRailIndex());
        } else if (FindVerticalLineThrough(out) >= 0) {
            if (elements_.size() != sourcesFor) {
                branchSources.clear();
                sourcesFor = elements_.size();
            }
            CopySuccessors(FindBranchSource(out, branchSources), i);
        } else {
            AddOutputSuccessors(i);
        }
    }
    ResolveHorizontalLines();
    return true;
}

bool CRungElementList::IndexListContains(const CIndexList* list, short index) const
{
    if (!list)
        return false;
    std::unordered_set<uint16_t> visited;
    std::vector<const CIndexList*> pending{list};
    const auto wanted = static_cast<uint16_t>(index);
    // Depth first, in list order; each element's list is looked into once, so a circle ends.
    while (!pending.empty()) {
        const CIndexList* current = pending.back();
        pending.pop_back();
        for (uint16_t item : current->Items()) {
            if (item == wanted)
                return true;
        }
        const std::vector<uint16_t>& items = current->Items();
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
