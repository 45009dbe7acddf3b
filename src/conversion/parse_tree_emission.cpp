// Writing a rung's instruction list from its parse tree.
//
// The condition part becomes LOD/LODN, AND/ANDN and OR/ORN lines, with ANDLOD and ORLOD for
// nested blocks. The output part becomes the outputs in order; a branch that adds conditions of
// its own is enclosed in BPS ... BRD ... BPP, so that the condition result is saved, read back
// and restored. Each element writes its own line(s); it is told which logic mnemonic to use, or
// given an empty text to write its own instruction.
#include "conversion/conversion_errors.h"
#include "conversion/parse_tree.h"
#include "elements/mnemonic.h"
#include "elements/rung_element.h"

namespace {

// Appends the lines for one rung to a caller's list by walking the tree depth first. EmitMnemonics
// splits it at the top: a parallel root gives separate circuits, while a series root sends its
// left side and extra inputs through EmitCondition and its right side through EmitOutputs.
// Contact-only parts of the output side are rewrapped in place and written by EmitRailBlock, so
// emission changes the tree. Errors do not stop the walk, so a list is complete only if the error
// list stayed empty.
const char* const kLod = "LOD";
const char* const kLodNot = "LODN";
const char* const kAnd = "AND";
const char* const kAndNot = "ANDN";
const char* const kOr = "OR";
const char* const kOrNot = "ORN";
const char* const kAndLod = "ANDLOD";
const char* const kOrLod = "ORLOD";
const char* const kPush = "BPS";
const char* const kRead = "BRD";
const char* const kPop = "BPP";

// Bundles what the helpers need; it owns nothing, and its const methods still write through the
// pointers.
struct TEmission {
    CErrorList* errors;
    uint16_t rungIndex;
    CMnemonicList* list;

    void Error(const CRungElement* element, int code, TConversionText text,
               std::initializer_list<std::string> arguments) const
    {
        // An error without an element is placed at 0,0.
        const TWinPoint at = element != nullptr ? element->GetInPos(0) : TWinPoint{0, 0};
        AddConversionError(errors, rungIndex, at, code, ConversionText(text, arguments));
    }

    void NotFollowedByOut(const CRungElement* element) const
    {
        Error(element, ceNotFollowedByOut, ctNotFollowedByOut,
              {element->GetCoilDescription(), element->GetOperand(0)});
    }
};

// False for null too. Callers use it to leave a right-hand leaf to its parent, which folds it into
// a single AND or OR line.
bool IsInner(const CParseTree* node)
{
    return node != nullptr && !node->IsLeaf();
}

// A branch needs its condition result saved unless its upper part only writes outputs.
bool BranchNeedsPush(const CParseTree* upper)
{
    if (upper == nullptr)
        return false;
    if (!upper->IsParallel())
        return !upper->AreAllLeavesOutputEquivalent();
    // In a left-leaning chain only the nearest branch counts here; those further left are judged
    // as the walk descends. For ((A, B), C) with conditions in A only, no push is made for C, and
    // the inner pair gives BPS, A, BPP, B, then C.
    return upper->GetRight() != nullptr && !upper->GetRight()->AreAllLeavesOutputEquivalent();
}

// A block of contacts inside the output part is ANDed onto the current result: it is written
// as series(rail, block), the rail being a leaf without element that writes nothing, so that a
// single contact becomes AND, a chain AND per contact, and a parallel block LOD ... ANDLOD.
void EmitAsRailBlock(std::unique_ptr<CParseTree>& slot, const TEmission& e)
{
    auto rail = std::make_unique<CParseTree>(static_cast<CRungElement*>(nullptr));
    auto block = std::make_unique<CParseTree>(CParseTree::ptSeries, std::move(rail), std::move(slot));
    // Without this regrouping, series(rail, series(a, b)) would have an inner node on its right
    // and come out as LOD a, AND b, ANDLOD instead of AND a, AND b.
    block->RotateSameKindChains();
    CParseTree::EmitRailBlock(block.get(), e.errors, e.rungIndex, e.list);
    // The slot was emptied by the move above and must be refilled, or the parent would lose this
    // subtree.
    slot = std::move(block);
}

// One operand of a series node in the output part.
void EmitSeriesOperand(std::unique_ptr<CParseTree>& slot, const TEmission& e)
{
    if (!slot)
        return;
    if (slot->IsLeaf()) {
        const CRungElement* element = slot->GetElement();
        if (element == nullptr)
            return;
        // A condition result already exists at this point, so a contact narrows it with AND; a LOD
        // would start a new one.
        if (element->IsLodEquivalent())
            e.list->Add(element, element->IsLodNot() ? kAndNot : kAnd);
        else
            e.list->Add(element, "");
        return;
    }
    CParseTree::EmitOutputs(slot, e.errors, e.rungIndex, e.list);
}

} // namespace

CMnemonicList* CParseTree::EmitMnemonics(CParseTree* tree, CErrorList* errors, uint16_t rungIndex,
                                         CMnemonicList* list)
{
    if (list == nullptr || tree == nullptr)
        return list;
    const TEmission e{errors, rungIndex, list};

    // A whole rung of one element is valid only for a coil that needs no condition. A lone contact
    // lacks an output, and anything else lacks a condition.
    if (tree->IsLeaf()) {
        const CRungElement* element = tree->GetElement();
        if (element == nullptr)
            return list;
        if (element->IsStandAloneCoil())
            list->Add(element, "");
        else if (element->IsLodEquivalent())
            e.NotFollowedByOut(element);
        else
            e.Error(element, ceNotPrecededByLod, ctNotPrecededByLod, {element->GetCoilDescription()});
        return list;
    }

    if (tree->IsParallel()) {
        // Two separate circuits in one rung.
        EmitMnemonics(tree->GetLeft(), errors, rungIndex, list);
        EmitMnemonics(tree->GetRight(), errors, rungIndex, list);
        return list;
    }

    if (tree->IsSeries()) {
        EmitCondition(tree->GetLeft(), errors, rungIndex, list);
        // Each extra input starts with its own LOD, and no ANDLOD or ORLOD joins it to the left
        // side, so the results stay separate for the output that follows.
        EmitCondition(tree->GetFirstExtraInput(), errors, rungIndex, list);
        EmitCondition(tree->GetSecondExtraInput(), errors, rungIndex, list);
        CParseTree* outputs = tree->GetRight();
        // Only reports: the contacts are still written below, and ConvertLadderToMnemonics
        // discards the list because of the error.
        if (outputs != nullptr && outputs->AreAllLeavesLodEquivalent()) {
            if (outputs->IsLeaf() && outputs->GetElement() != nullptr)
                e.NotFollowedByOut(outputs->GetElement());
            else
                e.Error(nullptr, ceNoOutputInOutputArea, ctNoOutputInOutputArea, {});
        }
        EmitOutputs(tree->RightSlot(), errors, rungIndex, list);
    }
    return list;
}

// Operands are written before the line that joins them. parallel(series(a, b), c) gives LOD a, AND
// b, OR c, while parallel(a, series(b, c)) gives LOD a, LOD b, AND c, ORLOD.
void CParseTree::EmitCondition(CParseTree* node, CErrorList* errors, uint16_t rungIndex,
                               CMnemonicList* list)
{
    if (node == nullptr || list == nullptr)
        return;
    const TEmission e{errors, rungIndex, list};

    if (node->GetLeft() != nullptr)
        EmitCondition(node->GetLeft(), errors, rungIndex, list);
    EmitCondition(node->GetFirstExtraInput(), errors, rungIndex, list);
    EmitCondition(node->GetSecondExtraInput(), errors, rungIndex, list);
    if (IsInner(node->GetRight()))
        EmitCondition(node->GetRight(), errors, rungIndex, list);

    if (node->IsLeaf()) {
        const CRungElement* element = node->GetElement();
        if (element == nullptr)
            return;
        if (!element->IsLodEquivalent())
            e.Error(element, ceNotLodEquivalent, ctNotLodEquivalent, {element->GetCoilDescription()});
        else
            list->Add(element, element->IsLodNot() ? kLodNot : kLod);
        return;
    }

    const CParseTree* right = node->GetRight();
    if (right == nullptr)
        return;
    if (right->IsLeaf()) {
        const CRungElement* element = right->GetElement();
        if (element == nullptr)
            return;
        // An andable element that is not a contact may continue a series with its own instruction,
        // but in a parallel it falls through to the error.
        if (node->IsSeries() && element->IsAndable() && !element->IsLodEquivalent()) {
            list->Add(element, "");
        } else if (!element->IsLodEquivalent()) {
            e.Error(element, ceNotLodEquivalent, ctNotLodEquivalent, {element->GetCoilDescription()});
        } else if (node->IsSeries()) {
            list->Add(element, element->IsLodNot() ? kAndNot : kAnd);
        } else if (node->IsParallel()) {
            list->Add(element, element->IsLodNot() ? kOrNot : kOr);
        }
        return;
    }
    if (node->IsSeries())
        list->Add(kAndLod);
    else if (node->IsParallel())
        list->Add(kOrLod);
}

void CParseTree::EmitOutputs(std::unique_ptr<CParseTree>& node, CErrorList* errors, uint16_t rungIndex,
                             CMnemonicList* list)
{
    if (!node || list == nullptr)
        return;
    const TEmission e{errors, rungIndex, list};

    // Must come before the parallel test: a parallel of contacts is one condition to be ORed, not
    // a set of output branches.
    if (node->AreAllLeavesLodEquivalent()) {
        EmitAsRailBlock(node, e);
        return;
    }

    if (node->IsParallel()) {
        if (BranchNeedsPush(node->GetLeft())) {
            list->Add(kPush);
            // A parallel on the left means three or more branches sharing one push. With
            // conditions in A, B and C, ((A, B), C) gives BPS, A, BRD, B, BPP, C.
            if (node->GetLeft() != nullptr && node->GetLeft()->IsParallel())
                EmitUpperBranches(node->LeftSlot(), errors, rungIndex, list);
            else
                EmitOutputs(node->LeftSlot(), errors, rungIndex, list);
            // The pop comes before the last branch, which can then use up the restored result.
            list->Add(kPop);
        } else {
            EmitOutputs(node->LeftSlot(), errors, rungIndex, list);
        }
        EmitOutputs(node->RightSlot(), errors, rungIndex, list);
        return;
    }

    if (node->IsSeries()) {
        // Left before right, so that contacts narrow the result before the outputs they feed.
        EmitSeriesOperand(node->LeftSlot(), e);
        EmitSeriesOperand(node->RightSlot(), e);
        return;
    }

    const CRungElement* element = node->GetElement();
    if (!node->IsLeaf() || element == nullptr)
        return;
    // An element that is neither an output nor required to be connected to one is still written as
    // it stands.
    if (element->MustNotFollowLod())
        e.Error(element, ceCannotFollowLod, ctCannotFollowLod, {element->GetCoilName()});
    else if (!element->IsOutputEquivalent() && element->OutputMustBeConnected())
        e.NotFollowedByOut(element);
    else
        list->Add(element, "");
}

// Runs between the BPS and BPP written by EmitOutputs, so it adds only the reads between branches;
// a right-hand branch may still nest a push of its own.
void CParseTree::EmitUpperBranches(std::unique_ptr<CParseTree>& node, CErrorList* errors,
                                   uint16_t rungIndex, CMnemonicList* list)
{
    if (!node || list == nullptr)
        return;
    const TEmission e{errors, rungIndex, list};

    if (node->AreAllLeavesLodEquivalent()) {
        EmitAsRailBlock(node, e);
        return;
    }

    if (node->IsParallel()) {
        // Decided before the descent, which may rewrap contact blocks below this slot. A left
        // branch of plain outputs leaves the result intact and needs no read.
        const bool needsRead = BranchNeedsPush(node->GetLeft());
        EmitUpperBranches(node->LeftSlot(), errors, rungIndex, list);
        if (needsRead)
            list->Add(kRead);
        EmitOutputs(node->RightSlot(), errors, rungIndex, list);
        return;
    }

    if (node->IsSeries()) {
        EmitSeriesOperand(node->LeftSlot(), e);
        EmitSeriesOperand(node->RightSlot(), e);
        return;
    }

    if (node->IsLeaf() && node->GetElement() != nullptr)
        list->Add(node->GetElement(), "");
}

// The same walk as EmitCondition, for a block hung on the empty rail. series(rail, a) gives AND a,
// and series(rail, parallel(a, b)) gives LOD a, OR b, ANDLOD.
void CParseTree::EmitRailBlock(CParseTree* node, CErrorList* errors, uint16_t rungIndex,
                               CMnemonicList* list)
{
    if (node == nullptr || list == nullptr)
        return;
    const TEmission e{errors, rungIndex, list};

    if (node->GetLeft() != nullptr)
        EmitRailBlock(node->GetLeft(), errors, rungIndex, list);
    if (IsInner(node->GetRight()))
        EmitRailBlock(node->GetRight(), errors, rungIndex, list);

    if (node->IsLeaf()) {
        // The rail that leads the block has no element and writes nothing.
        const CRungElement* element = node->GetElement();
        if (element != nullptr)
            list->Add(element, element->IsLodNot() ? kLodNot : kLod);
        return;
    }

    const CParseTree* right = node->GetRight();
    if (right == nullptr)
        return;
    if (right->IsLeaf()) {
        const CRungElement* element = right->GetElement();
        if (element == nullptr)
            return;
        if (!element->IsLodEquivalent()) {
            // Reported with the short name and without a code, unlike the condition part.
            e.Error(element, ceNone, ctNotLodEquivalent, {element->GetCoilName()});
        } else if (node->IsSeries()) {
            list->Add(element, element->IsLodNot() ? kAndNot : kAnd);
        } else if (node->IsParallel()) {
            list->Add(element, element->IsLodNot() ? kOrNot : kOr);
        }
        return;
    }
    // At the top of the block the rail stands for the result already computed, so this ANDLOD
    // joins the block to it.
    if (node->IsSeries())
        list->Add(kAndLod);
    else if (node->IsParallel())
        list->Add(kOrLod);
}
