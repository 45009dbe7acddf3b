/*
 * Builds the nodes of a rung's logic tree, answers questions about its leaves and reshapes its
 * chains. Each constructor ends in NoteAsBuilt, which combines the operands' recorded answers with
 * the node's own element, so HasTimerLeaf and the AsBuilt queries need no walk. The other queries
 * walk the tree as it stands. Nothing here refreshes the records later, so they go on describing
 * the tree as it was made even after operands are swapped or rotated.
 */
#include "conversion/parse_tree.h"

#include "elements/rung_element.h"

namespace {

const uint16_t kFun147CoilType = 1030;

} // namespace

CParseTree::CParseTree(CRungElement* element) : kind_(ptLeaf), element_(element) { NoteAsBuilt(); }

// The pointer can be read from ownedElement_ because that member is declared, and so initialised,
// before element_; the order of the two declarations matters.
CParseTree::CParseTree(std::unique_ptr<CRungElement> element)
    : kind_(ptLeaf), ownedElement_(std::move(element)), element_(ownedElement_.get())
{
    NoteAsBuilt();
}

CParseTree::CParseTree(TKind kind) : kind_(kind) { NoteAsBuilt(); }

CParseTree::CParseTree(TKind kind, std::unique_ptr<CParseTree> left, std::unique_ptr<CParseTree> right)
    : kind_(kind), left_(std::move(left)), right_(std::move(right))
{
    NoteAsBuilt();
}

void CParseTree::NoteAsBuilt()
{
    // The queries below over this node alone and what its operands noted when they were made.
    const bool ownOutput = element_ == nullptr || element_->IsOutputEquivalent();
    const bool ownPure = element_ == nullptr || element_->IsLodEquivalent() || !element_->IsOutputEquivalent();
    built_.allOutput = ownOutput && (!left_ || left_->built_.allOutput) && (!right_ || right_->built_.allOutput);
    built_.timer = (element_ != nullptr && element_->IsTimerEquivalent()) || (left_ && left_->built_.timer) ||
                   (right_ && right_->built_.timer);
    built_.leftmostFun147 =
        left_ ? left_->built_.leftmostFun147 : element_ != nullptr && element_->GetCoilType() == kFun147CoilType;
    const bool pureBelowLeftmost =
        ownPure && (!left_ || left_->built_.pureBelowLeftmost) && (!right_ || right_->built_.pure);
    built_.pureBelowLeftmost = pureBelowLeftmost;
    built_.lastOfLeftChainPure = left_ ? left_->built_.lastOfLeftChainPure : pureBelowLeftmost;
    // A tree led by F147 takes the answer of the last node down its left chain: in series(F147,
    // x), x has no say.
    built_.pure = left_ && built_.leftmostFun147 ? built_.lastOfLeftChainPure : pureBelowLeftmost;
}

bool CParseTree::HasTimerLeaf() const { return built_.timer; }

// Without the explicit resets the members would be destroyed in reverse order of declaration, the
// second extra input first.
CParseTree::~CParseTree()
{
    // The sub-trees first, in order, so owned elements go left to right and the node's own last.
    left_.reset();
    right_.reset();
    firstExtraInput_.reset();
    secondExtraInput_.reset();
}

void CParseTree::DestroyTree(std::unique_ptr<CParseTree> tree)
{
    tree.reset();
}

std::unique_ptr<CRungElement> CParseTree::TakeElement()
{
    // The test has to come before the move, which empties ownedElement_.
    if (ownedElement_)
        element_ = nullptr;
    return std::move(ownedElement_);
}

bool CParseTree::AreAllLeavesLodEquivalent() const
{
    if (left_ && !left_->AreAllLeavesLodEquivalent())
        return false;
    if (right_ && !right_->AreAllLeavesLodEquivalent())
        return false;
    return element_ == nullptr || element_->IsLodEquivalent();
}

bool CParseTree::AreAllLeavesOutputEquivalent() const
{
    if (left_ && !left_->AreAllLeavesOutputEquivalent())
        return false;
    if (right_ && !right_->AreAllLeavesOutputEquivalent())
        return false;
    return element_ == nullptr || element_->IsOutputEquivalent();
}

CRungElement* CParseTree::FindMultiInputElement() const
{
    if (left_) {
        if (CRungElement* found = left_->FindMultiInputElement())
            return found;
    }
    if (right_) {
        if (CRungElement* found = right_->FindMultiInputElement())
            return found;
    }
    if (element_ != nullptr && element_->nInputs() > 1)
        return element_;
    return nullptr;
}

bool CParseTree::IsLeftmostLeafFun147() const
{
    const CParseTree* node = this;
    while (node->left_)
        node = node->left_.get();
    return node->element_ != nullptr && node->element_->GetCoilType() == kFun147CoilType;
}

// Unlike the F147 query, this stops at the first node down the left chain that holds an element; a
// chain ending without one gives false.
bool CParseTree::IsLeftmostLeafCntPush() const
{
    if (element_ != nullptr)
        return element_->IsCntPush();
    return left_ && left_->IsLeftmostLeafCntPush();
}

bool CParseTree::IsPureCondition() const
{
    // Every node down the chain of left operands has the same leftmost leaf: it is looked at once
    // for the chain, not again at each node of it (a rung of thousands of blocks is such a chain).
    if (left_ && IsLeftmostLeafFun147()) {
        const CParseTree* last = this;
        while (last->left_)
            last = last->left_.get();
        return last->IsPureConditionBelowLeftmost();
    }
    return IsPureConditionBelowLeftmost();
}

// The left operand shares this node's leftmost leaf, so the F147 test is not repeated for it; the
// right operand has a leftmost leaf of its own and needs the full query.
bool CParseTree::IsPureConditionBelowLeftmost() const
{
    if (left_ && !left_->IsPureConditionBelowLeftmost())
        return false;
    if (right_ && !right_->IsPureCondition())
        return false;
    if (element_ == nullptr)
        return true;
    return element_->IsLodEquivalent() || !element_->IsOutputEquivalent();
}

// Each turn of the loop moves one node from the right chain to the left: x(a, x(b, x(c, d)))
// becomes x(x(a, b), x(c, d)), then x(x(x(a, b), c), d).
void CParseTree::RotateSameKindChains()
{
    while (right_ && right_->right_ && right_->kind_ == kind_) {
        std::unique_ptr<CParseTree> r = std::move(right_);
        // The order of the moves matters: each slot is emptied before it is filled, since
        // assigning over an operand still held would free it.
        right_ = std::move(r->right_);
        r->right_ = std::move(r->left_);
        r->left_ = std::move(left_);
        left_ = std::move(r);
    }
    if (left_)
        left_->RotateSameKindChains();
    if (right_)
        right_->RotateSameKindChains();
}
