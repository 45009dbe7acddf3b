// Reducing the rung graph to its series/parallel tree.
//
// Branch marks record for every element whether it starts or ends a branch and whether another
// branch of the same split or join lies below or above it. The elements are then walked
// depth-first from the left rail, upper branch first, so that the branches of each parallel
// block follow one another; the build pushes them onto a contact stack and reduces the top two
// entries to series or parallel nodes as the marks allow. Branches that cross are no nesting of
// series and parallel blocks and are rejected as an "Illegal Branch".
#include <algorithm>
#include <climits>
#include <cstdint>
#include <typeinfo>

#include "conversion/conversion_errors.h"
#include "conversion/ordered_adjacency_list.h"
#include "conversion/parse_tree.h"
#include "elements/line_elements.h"
#include "ladder/error_list.h"

namespace {

constexpr uint16_t kSplitBelow = CRungElement::LSD;   // another branch of the split lies below
constexpr uint16_t kSplitAbove = CRungElement::LSU;   // ... lies above
constexpr uint16_t kJoinBelow = CRungElement::RSD;    // another branch of the join lies below
constexpr uint16_t kJoinAbove = CRungElement::RSU;    // ... lies above

enum : uint16_t { opSeries = 1, opParallel = 2 };

bool IsTwoInputElement(uint16_t coilType)
{
    return coilType == 1023;
}

bool IsThreeInputElement(uint16_t coilType)
{
    return coilType == 1024 || coilType == 1025 || coilType == 1033 || coilType == 1034;
}

bool IsMultiInputElement(uint16_t coilType)
{
    return IsTwoInputElement(coilType) || IsThreeInputElement(coilType);
}

// An element, or a reduced block, that is the upper branch of a split and a lower branch of a
// join (or the reverse).
bool IsCrossing(uint16_t marks)
{
    return marks == (kSplitBelow | kJoinAbove) || marks == (kSplitAbove | kJoinBelow);
}

void Mark(CRungElement* element, uint16_t bits)
{
    element->SetLSRSIndicator(static_cast<uint16_t>(element->GetLSRSIndicator() | bits));
}

bool IsRightRail(const CRungElement* element)
{
    return element->GetCoilType() == 1037 && typeid(*element) == typeid(CRightPowerRail);
}

// Raised after an "Illegal Branch" to abandon the build; caught by the build alone.
struct CNotLevelFourException {};

struct CContact {
    uint16_t marks;
    std::unique_ptr<CParseTree> tree;
};

class TTreeBuilder {
public:
    TTreeBuilder(uint16_t rungIndex, CErrorList* errors) : rungIndex_(rungIndex), errors_(errors) {}

    void CheckBranch(CRungElement* element)
    {
        contacts_.push_back({element->GetLSRSIndicator(), std::make_unique<CParseTree>(element)});
        if (IsCrossing(element->GetLSRSIndicator()))
            IllegalBranch(element->GetInPos(0));
    }

    void PushOperator(uint16_t op) { operators_.push_back(op); }

    void ReduceStacks(const CRungElement* next)
    {
        while (!operators_.empty() && contacts_.size() >= 2) {
            CContact& t = contacts_.back();
            CContact& s = contacts_[contacts_.size() - 2];
            const CRungElement* e = t.tree->IsLeaf() ? t.tree->GetElement() : nullptr;
            if (e != nullptr && IsTwoInputElement(e->GetCoilType())) {
                operators_.pop_back();
                ReduceMultiInputElement(false);
                continue;
            }
            if (e != nullptr && IsThreeInputElement(e->GetCoilType())) {
                operators_.pop_back();
                ReduceMultiInputElement(true);
                continue;
            }
            if (operators_.back() == opSeries) {
                if ((t.marks & (kSplitBelow | kSplitAbove)) != 0 || (t.marks & s.marks) != 0)
                    return;
                operators_.pop_back();
                Reduce(CParseTree::ptSeries);
                continue;
            }
            const bool lowerOfBlock = (t.marks & (kSplitAbove | kJoinAbove)) == (kSplitAbove | kJoinAbove);
            const bool upperOfBlock = (s.marks & (kSplitBelow | kJoinBelow)) == (kSplitBelow | kJoinBelow);
            if (!lowerOfBlock || !upperOfBlock)
                return;
            // The lower block feeds a further input of a counter or shift register that comes
            // later: it must stay apart until that element arrives.
            if (t.tree->IsLeftmostLeafCntPush() && next != nullptr && !IsMultiInputElement(next->GetCoilType()) &&
                (e == nullptr || e->IsCntPush()))
                return;
            operators_.pop_back();
            Reduce(CParseTree::ptParallel);
        }
    }

    std::unique_ptr<CParseTree> Result()
    {
        if (contacts_.empty())
            return nullptr;
        return std::move(contacts_.back().tree);
    }

private:
    [[noreturn]] void IllegalBranch(TWinPoint at)
    {
        AddConversionError(errors_, rungIndex_, at, ceIllegalBranch, ConversionText(ctIllegalBranch));
        throw CNotLevelFourException{};
    }

    // Where a reduction reports: the element of S when S is a leaf, else that of T, else (0, 0).
    static TWinPoint ReductionPosition(const CContact& s, const CContact& t)
    {
        if (s.tree->IsLeaf() && s.tree->GetElement() != nullptr)
            return s.tree->GetElement()->GetInPos(0);
        if (t.tree->IsLeaf() && t.tree->GetElement() != nullptr)
            return t.tree->GetElement()->GetInPos(0);
        return TWinPoint(0, 0);
    }

    void PushReduced(uint16_t marks, std::unique_ptr<CParseTree> node, TWinPoint at)
    {
        contacts_.push_back({marks, std::move(node)});
        if (IsCrossing(marks))
            IllegalBranch(at);
    }

    void Reduce(CParseTree::TKind kind)
    {
        CContact t = std::move(contacts_.back());
        contacts_.pop_back();
        CContact s = std::move(contacts_.back());
        contacts_.pop_back();
        const TWinPoint at = ReductionPosition(s, t);
        uint16_t marks;
        if (kind == CParseTree::ptSeries)
            marks = static_cast<uint16_t>(s.marks | t.marks);
        else   // the block's "above" bits come from its upper part, its "below" bits from its lower part
            marks = static_cast<uint16_t>((s.marks & (kSplitAbove | kJoinAbove)) |
                                          (t.marks & (kSplitBelow | kJoinBelow)));
        PushReduced(marks, std::make_unique<CParseTree>(kind, std::move(s.tree), std::move(t.tree)), at);
    }

    // T holds the element; S the parallel block of its input conditions, upper input first:
    // parallel(a, b) for two inputs, parallel(a, parallel(b, c)) for three.
    void ReduceMultiInputElement(bool threeInputs)
    {
        CContact& t = contacts_.back();
        CContact& s = contacts_[contacts_.size() - 2];
        const TWinPoint at = ReductionPosition(s, t);
        CParseTree* block = s.tree.get();
        if (!block->IsParallel() || block->GetLeft() == nullptr || block->GetRight() == nullptr)
            IllegalBranch(at);
        if (threeInputs) {
            const CParseTree* lower = block->GetRight();
            if (!lower->IsParallel() || lower->GetLeft() == nullptr || lower->GetRight() == nullptr)
                IllegalBranch(at);
        }

        CContact top = std::move(contacts_.back());
        contacts_.pop_back();
        CContact below = std::move(contacts_.back());
        contacts_.pop_back();
        const uint16_t marks = static_cast<uint16_t>(below.marks | top.marks);
        std::unique_ptr<CParseTree> first = below.tree->ReleaseLeft();
        std::unique_ptr<CParseTree> rest = below.tree->ReleaseRight();
        auto node = std::make_unique<CParseTree>(CParseTree::ptSeries, std::move(first), std::move(top.tree));
        if (threeInputs) {
            node->SetFirstExtraInput(rest->ReleaseLeft());
            node->SetSecondExtraInput(rest->ReleaseRight());
        } else {
            node->SetFirstExtraInput(std::move(rest));
        }
        PushReduced(marks, std::move(node), at);
    }

    uint16_t rungIndex_;
    CErrorList* errors_;
    std::vector<uint16_t> operators_;
    std::vector<CContact> contacts_;
};

} // namespace

std::unique_ptr<CParseTree> COrderedAdjacencyList::BuildTree()
{
    const bool clean = errors_ == nullptr || errors_->IsEmpty();
    MarkBranches();
    std::unique_ptr<CParseTree> tree = BuildParseTree(GetElementsInOrder());
    // The marks pair branches by their places in grid order: a circuit drawn between the lines of
    // another (a vertical line of one passing over a box of the other) lies between the branches
    // of that one's splits and joins. Each circuit put together, the rung is tried again.
    if (tree || !clean || !PutCircuitsApart())
        return tree;
    if (errors_)
        errors_->Flush();
    ClearMarks();
    MarkBranches();
    return BuildParseTree(GetElementsInOrder());
}

void COrderedAdjacencyList::MarkBranches()
{
    MarkSplits();
    MarkJoins();
}

void COrderedAdjacencyList::MarkSplits()
{
    for (int p = 0; p < GetItemsInContainer(); ++p) {
        const std::vector<uint32_t>& list = Successors(p);
        if (list.size() < 2 || (elements_[list.front()]->GetLSRSIndicator() & kSplitBelow) != 0)
            continue;
        for (std::size_t k = 0; k < list.size(); ++k) {
            uint16_t bits = 0;
            if (k + 1 < list.size())
                bits |= kSplitBelow;
            if (k > 0)
                bits |= kSplitAbove;
            Mark(elements_[list[k]], bits);
        }
    }
}

void COrderedAdjacencyList::MarkJoins()
{
    const int count = GetItemsInContainer();
    std::vector<CIndexList> predecessors(static_cast<std::size_t>(count));
    for (int p = count - 1; p >= 0; --p)
        for (uint32_t successor : Successors(p))
            predecessors[successor].Add(static_cast<uint32_t>(p));

    for (int p = 0; p < count; ++p) {
        const std::vector<uint32_t>& list = predecessors[static_cast<std::size_t>(p)].Items();
        if (list.size() < 2 || (elements_[list.front()]->GetLSRSIndicator() & kJoinBelow) != 0)
            continue;
        const CRungElement* element = elements_[static_cast<std::size_t>(p)];
        if (IsMultiInputElement(element->GetCoilType())) {
            // The predecessor that begins each further input's branch: the first one on or
            // below that input's line.
            std::size_t j = 0;
            for (int k = 1; k < element->nInputs(); ++k) {
                const int line = element->GetInPos(static_cast<uint8_t>(k)).y;
                while (j < list.size() && elements_[list[j]]->GetInPos(0).y < line)
                    ++j;
                if (j < list.size())
                    elements_[list[j]]->SetCntPush(true);
            }
        }
        for (std::size_t k = 0; k < list.size(); ++k) {
            uint16_t bits = 0;
            if (k + 1 < list.size())
                bits |= kJoinBelow;
            if (k > 0)
                bits |= kJoinAbove;
            Mark(elements_[list[k]], bits);
        }
    }
}

std::vector<CRungElement*> COrderedAdjacencyList::GetElementsInOrder()
{
    std::vector<CRungElement*> result;
    orderAbandoned_ = false;
    if (elements_.empty())
        return result;

    std::vector<uint32_t> pending;
    std::vector<uint32_t> joins;
    auto pushSuccessors = [&](int position) {
        const std::vector<uint32_t>& list = Successors(position);
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            pending.push_back(*it);
    };
    // A series/parallel nesting reaches every element once; a graph that keeps revisiting
    // elements is none, and the walk gives up rather than grow without end.
    const std::size_t budget = 4 * elements_.size() + 16;
    std::size_t visits = 0;

    pushSuccessors(0);
    while (!pending.empty()) {
        if (++visits > budget) {
            orderAbandoned_ = true;
            break;
        }
        const uint32_t x = pending.back();
        pending.pop_back();
        CRungElement* element = elements_[x];
        if (element->GetCoilType() != 1037 || typeid(*element) != typeid(CRightPowerRail))
            result.push_back(element);
        const uint16_t marks = element->GetLSRSIndicator();
        const bool upperArrives = (marks & kJoinBelow) != 0;
        const bool lowerArrives = (marks & kJoinAbove) != 0;
        if (upperArrives && !lowerArrives) {
            joins.push_back(x);
        } else if (lowerArrives && !upperArrives) {
            if (!joins.empty()) {
                const uint32_t y = joins.back();
                joins.pop_back();
                pushSuccessors(y);
            }
        } else if (!upperArrives && !lowerArrives) {
            pushSuccessors(x);
        }

        if (element->IsCntPush() && result.size() >= 2) {
            // The flag moves to the first of the elements, placed just before this one, that
            // lie on its line or below.
            const int line = element->GetInPos(0).y;
            for (std::size_t k = result.size() - 1; k-- > 0;) {
                if (result[k]->GetInPos(0).y < line) {
                    element->SetCntPush(false);
                    result[k + 1]->SetCntPush(true);
                    break;
                }
            }
        }
    }
    return result;
}

int COrderedAdjacencyList::FirstElementFedOtherwise(const CParseTree& tree) const
{
    // What the tree feeds each element from: the left rail leads it, a series node feeds its
    // right operand from the last elements of its left one (and of the further inputs of a
    // counter or shift register, whose conditions begin at the rail, as they are written), and
    // the last elements of the whole feed the right rail. Each element is so fed from one group
    // of elements, which must be the elements whose lists name it, no more and no fewer.
    const int count = GetItemsInContainer();
    constexpr uint32_t kUnfed = UINT32_MAX;
    // Each element's position, found by its address.
    std::vector<std::pair<const CRungElement*, int>> positionOf;
    positionOf.reserve(static_cast<std::size_t>(count));
    int rail = -1;
    for (int p = 0; p < count; ++p) {
        positionOf.emplace_back(elements_[static_cast<std::size_t>(p)], p);
        if (IsRightRail(elements_[static_cast<std::size_t>(p)]))
            rail = p;
    }
    std::sort(positionOf.begin(), positionOf.end());
    auto position = [&positionOf](const CRungElement* element) {
        const auto at = std::lower_bound(positionOf.begin(), positionOf.end(), std::make_pair(element, INT_MIN));
        return at != positionOf.end() && at->first == element ? at->second : -1;
    };
    // Group 0 is the left rail's, group 1 the last elements'; each series node makes one more.
    // The members of each group are gathered after the walk.
    constexpr uint32_t kLeftGroup = 0;
    constexpr uint32_t kLastGroup = 1;
    uint32_t groups = 2;
    std::vector<uint32_t> fedBy(static_cast<std::size_t>(count), kUnfed);
    std::vector<uint32_t> memberOf(static_cast<std::size_t>(count), kUnfed);
    struct TStep {
        const CParseTree* node;
        uint32_t feed;
        uint32_t into;   // the group the node's last elements join
    };
    std::vector<TStep> steps{{&tree, kLeftGroup, kLastGroup}};
    while (!steps.empty()) {
        const TStep step = steps.back();
        steps.pop_back();
        const CParseTree* node = step.node;
        if (node == nullptr)
            continue;
        if (node->IsLeaf()) {
            const int p = position(node->GetElement());
            if (p < 0)
                continue;
            if (fedBy[static_cast<std::size_t>(p)] != kUnfed)
                return p;   // one element twice in the tree
            fedBy[static_cast<std::size_t>(p)] = step.feed;
            memberOf[static_cast<std::size_t>(p)] = step.into;
            continue;
        }
        if (node->IsParallel()) {
            steps.push_back({node->GetRight(), step.feed, step.into});
            steps.push_back({node->GetLeft(), step.feed, step.into});
            continue;
        }
        const uint32_t between = groups++;
        steps.push_back({node->GetRight(), between, step.into});
        steps.push_back({node->GetSecondExtraInput(), kLeftGroup, between});
        steps.push_back({node->GetFirstExtraInput(), kLeftGroup, between});
        steps.push_back({node->GetLeft(), step.feed, between});
    }
    if (rail >= 0)
        fedBy[static_cast<std::size_t>(rail)] = kLastGroup;
    memberOf[0] = kLeftGroup;

    // What each group feeds, in position order: the tree's successors of each of its members.
    std::vector<uint32_t> firstOf(static_cast<std::size_t>(groups) + 1, 0);
    for (uint32_t g : fedBy)
        if (g != kUnfed)
            ++firstOf[g + 1];
    for (std::size_t g = 1; g < firstOf.size(); ++g)
        firstOf[g] += firstOf[g - 1];
    std::vector<uint32_t> fed(firstOf.back());
    {
        std::vector<uint32_t> next(firstOf.begin(), firstOf.end() - 1);
        for (int p = 0; p < count; ++p)
            if (const uint32_t g = fedBy[static_cast<std::size_t>(p)]; g != kUnfed)
                fed[next[g]++] = static_cast<uint32_t>(p);
    }
    // Each element's list against what its group feeds; a list that many members of one group
    // share (a parallel block feeding the next) is compared once.
    std::vector<const std::vector<uint32_t>*> compared(static_cast<std::size_t>(groups), nullptr);
    for (int q = 0; q < count; ++q) {
        const std::vector<uint32_t>& list = Successors(q);
        const uint32_t g = memberOf[static_cast<std::size_t>(q)];
        if (g == kUnfed) {
            if (!list.empty())
                return q;   // an element the tree leaves out
            continue;
        }
        if (compared[g] == &list)
            continue;
        const auto from = fed.begin() + static_cast<std::ptrdiff_t>(firstOf[g]);
        const auto to = fed.begin() + static_cast<std::ptrdiff_t>(firstOf[g + 1]);
        if (!std::equal(list.begin(), list.end(), from, to)) {
            // Named by the first element fed one way and not the other.
            const auto [inList, inTree] = std::mismatch(list.begin(), list.end(), from, to);
            if (inList == list.end())
                return static_cast<int>(*inTree);
            if (inTree == to || *inList < *inTree)
                return static_cast<int>(*inList) < count ? static_cast<int>(*inList) : q;
            return static_cast<int>(*inTree);
        }
        compared[g] = &list;
    }
    // Elements in the tree that nothing's list names are fed by a group whose members' lists
    // were all compared: none is left over.
    return -1;
}

std::unique_ptr<CParseTree> COrderedAdjacencyList::BuildParseTree(const std::vector<CRungElement*>& order)
{
    TTreeBuilder builder(rungIndex_, errors_);
    try {
        if (orderAbandoned_)
            AddConversionError(errors_, rungIndex_, TWinPoint(0, 0), ceIllegalBranch, ConversionText(ctIllegalBranch));
        if (orderAbandoned_ || order.empty())
            return nullptr;
        for (std::size_t i = 0; i < order.size(); ++i) {
            builder.CheckBranch(order[i]);
            const CRungElement* next = i + 1 < order.size() ? order[i + 1] : nullptr;
            builder.ReduceStacks(next);
            if (next != nullptr)
                builder.PushOperator((order[i]->GetLSRSIndicator() & kJoinBelow) != 0 ? opParallel : opSeries);
        }
    } catch (const CNotLevelFourException&) {
        // Everything built so far goes with the builder; the elements stay in the rung.
        return nullptr;
    }
    std::unique_ptr<CParseTree> tree = builder.Result();
    // Branches that cross can still be paired by their marks into a tree of other wiring (or one
    // that leaves elements out): such a rung is refused rather than converted to what its
    // drawing does not connect.
    if (tree) {
        if (const int p = FirstElementFedOtherwise(*tree); p >= 0) {
            const CRungElement* at = elements_[static_cast<std::size_t>(p)];
            AddConversionError(errors_, rungIndex_, at->GetInPos(0), ceIllegalBranch, ConversionText(ctIllegalBranch));
            return nullptr;
        }
    }
    return tree;
}
