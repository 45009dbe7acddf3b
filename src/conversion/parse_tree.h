#pragma once
// CParseTree: one rung's logic as a tree of series (AND) and parallel (OR) combinations of its
// elements. A rung's grid is reduced to it before the instruction list is written from it, and a
// parsed instruction list is held in it before it is laid out as a rung.
#include <cstdint>
#include <memory>
#include <string>

class CErrorList;
class CMnemonicList;
class CRungElement;

class CParseTree {
public:
    enum TKind : uint8_t {
        ptLeaf = 0,
        ptSeries = 1,
        ptParallel = 2,
        ptBpsMarker = 3,   // stack markers of the instruction-list parser
        ptBrdMarker = 4,
    };

    // A leaf over an element that something else owns (a rung's grid).
    explicit CParseTree(CRungElement* element);
    // A leaf that owns its element (the instruction-list parser's trees, until they are laid out).
    explicit CParseTree(std::unique_ptr<CRungElement> element);
    // A node of that kind with no element and no sub-trees (the markers).
    explicit CParseTree(TKind kind);
    // An inner node; it owns both operands.
    CParseTree(TKind kind, std::unique_ptr<CParseTree> left, std::unique_ptr<CParseTree> right);
    ~CParseTree();
    CParseTree(const CParseTree&) = delete;
    CParseTree& operator=(const CParseTree&) = delete;

    // Freeing. A node owns its operands and its extra inputs, so destroying it frees the whole
    // tree, and with it the elements of the leaves that own theirs (left sub-tree first, then
    // the right one, the extra inputs, then the node's own element).
    static void DestroyTree(std::unique_ptr<CParseTree> tree);

    TKind GetKind() const { return kind_; }
    bool IsSeries() const { return kind_ == ptSeries; }
    bool IsParallel() const { return kind_ == ptParallel; }
    // A node without left and right operands.
    bool IsLeaf() const { return !left_ && !right_; }

    CRungElement* GetElement() const { return element_; }
    // Hands the element of a leaf that owns it to the caller, leaving the leaf without one; null
    // for a leaf over an element owned elsewhere (which it keeps).
    std::unique_ptr<CRungElement> TakeElement();

    CParseTree* GetLeft() const { return left_.get(); }
    CParseTree* GetRight() const { return right_.get(); }
    void SetLeft(std::unique_ptr<CParseTree> tree) { left_ = std::move(tree); }
    std::unique_ptr<CParseTree> ReleaseLeft() { return std::move(left_); }
    std::unique_ptr<CParseTree> ReleaseRight() { return std::move(right_); }
    // The owning slots, for operations that replace an operand in place.
    std::unique_ptr<CParseTree>& LeftSlot() { return left_; }
    std::unique_ptr<CParseTree>& RightSlot() { return right_; }

    // The conditions of a counter's or shift register's further inputs, in input order; set on
    // the series node whose right operand is that element.
    CParseTree* GetFirstExtraInput() const { return firstExtraInput_.get(); }
    CParseTree* GetSecondExtraInput() const { return secondExtraInput_.get(); }
    void SetFirstExtraInput(std::unique_ptr<CParseTree> tree) { firstExtraInput_ = std::move(tree); }
    void SetSecondExtraInput(std::unique_ptr<CParseTree> tree) { secondExtraInput_ = std::move(tree); }
    std::unique_ptr<CParseTree> ReleaseFirstExtraInput() { return std::move(firstExtraInput_); }
    std::unique_ptr<CParseTree> ReleaseSecondExtraInput() { return std::move(secondExtraInput_); }

    // Queries over the left and right sub-trees (the extra inputs are not looked at).
    bool AreAllLeavesLodEquivalent() const;
    bool AreAllLeavesOutputEquivalent() const;
    // The first element (left sub-tree, right sub-tree, then this node) with more than one input.
    CRungElement* FindMultiInputElement() const;
    // The node reached by following left operands holds the generic F147 instruction.
    bool IsLeftmostLeafFun147() const;
    bool IsLeftmostLeafCntPush() const;
    // True when the tree is a condition only; a tree led by an F147 element is judged by its
    // left sub-tree alone.
    bool IsPureCondition() const;

    // Whether a leaf of the left or right sub-tree, or the node itself, is a timer or counter
    // (IsTimerEquivalent), as the tree was when its nodes were made: in constant time, since the
    // instruction-list parser asks it at every instruction of rungs thousands of instructions long.
    bool HasTimerLeaf() const;
    // Two queries above, answered the same way for the same builder. After a node or its element
    // has been changed in place, ask the ones above.
    bool AreAllLeavesOutputEquivalentAsBuilt() const { return built_.allOutput; }
    bool IsPureConditionAsBuilt() const { return built_.pure; }

    // Turns right-leaning chains of one kind into left-leaning ones in place: x(a, x(b, c))
    // becomes x(x(a, b), c). The order of the leaves does not change.
    void RotateSameKindChains();

    // Writes the rung's instruction list from the tree (the top series node splits the
    // condition part, on its left, from the output part, on its right). Problems are added to
    // the error list and emission runs on through the whole tree. Output blocks that are pure
    // conditions are replaced in the tree while they are written. Answers the list (null when
    // no list is given).
    static CMnemonicList* EmitMnemonics(CParseTree* tree, CErrorList* errors, uint16_t rungIndex,
                                        CMnemonicList* list);
    // The steps of EmitMnemonics. The output steps take the slot that owns the node, since a
    // block of contacts in the output part is rewritten there.
    static void EmitCondition(CParseTree* node, CErrorList* errors, uint16_t rungIndex,
                              CMnemonicList* list);
    static void EmitOutputs(std::unique_ptr<CParseTree>& node, CErrorList* errors, uint16_t rungIndex,
                            CMnemonicList* list);
    static void EmitUpperBranches(std::unique_ptr<CParseTree>& node, CErrorList* errors,
                                  uint16_t rungIndex, CMnemonicList* list);
    static void EmitRailBlock(CParseTree* node, CErrorList* errors, uint16_t rungIndex,
                              CMnemonicList* list);

private:
    // IsPureCondition of a node whose leftmost leaf is known not to be an F147 element.
    bool IsPureConditionBelowLeftmost() const;
    // The queries' answers as the node is made, from its element and its operands' answers.
    void NoteAsBuilt();

    TKind kind_;
    std::unique_ptr<CRungElement> ownedElement_;   // set in a leaf that owns its element
    CRungElement* element_ = nullptr;              // the element, owned or not
    std::unique_ptr<CParseTree> left_;
    std::unique_ptr<CParseTree> right_;
    std::unique_ptr<CParseTree> firstExtraInput_;
    std::unique_ptr<CParseTree> secondExtraInput_;
    struct TAsBuilt {
        bool allOutput = true;
        bool timer = false;
        bool leftmostFun147 = false;
        bool pureBelowLeftmost = true;
        bool lastOfLeftChainPure = true;   // the last node down the chain of left operands
        bool pure = true;
    } built_;
};
