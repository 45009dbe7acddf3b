#pragma once
// COrderedAdjacencyList: the graph of one rung during its conversion to an instruction list. It
// holds the rung's elements without the plain lines, in grid order (so position 0 is the left
// power rail), each element's successor list rewritten to name graph positions. The graph
// checks for short circuits, marks the branches, puts the elements in conversion order and
// reduces them to the rung's series/parallel tree.
#include <cstdint>
#include <memory>
#include <vector>

class CErrorList;
class CParseTree;
class CRungElement;
class CRungElementList;

class COrderedAdjacencyList {
public:
    // Builds the graph from the rung's grid, whose successor lists BuildConnections has filled.
    COrderedAdjacencyList(uint16_t rungIndex, CErrorList* errors, CRungElementList& rung);
    ~COrderedAdjacencyList();
    COrderedAdjacencyList(const COrderedAdjacencyList&) = delete;
    COrderedAdjacencyList& operator=(const COrderedAdjacencyList&) = delete;

    int GetItemsInContainer() const { return static_cast<int>(elements_.size()); }
    CRungElement* operator[](int position) const { return elements_[static_cast<std::size_t>(position)]; }

    // True when a short circuit was reported.
    bool CheckRailShortCircuit();
    bool CheckShortCircuits();

    // The rung's tree, or null after an "Illegal Branch" (which is then in the error list): the
    // branches marked, the elements put in conversion order and built into the tree. Where that
    // fails and the rung holds separate circuits drawn one between the lines of another, it is
    // tried once more with each circuit whole.
    std::unique_ptr<CParseTree> BuildTree();

    // Branch marks: splits first, then joins (with the counter-push flags of multi-input elements).
    void MarkBranches();
    void MarkSplits();
    void MarkJoins();
    // The elements in conversion order (upper branch first); the caller owns the array, not the
    // elements. A graph that is no nesting of series and parallel blocks may give an order the
    // build rejects.
    std::vector<CRungElement*> GetElementsInOrder();
    // The rung's tree, or null after an "Illegal Branch" (which is then in the error list).
    std::unique_ptr<CParseTree> BuildParseTree(const std::vector<CRungElement*>& order);

private:
    void BuildFromRung(CRungElementList& rung);
    // Puts each separate circuit's positions together, in the order the circuits begin; false
    // when they already were.
    bool PutCircuitsApart();
    void ClearMarks();
    // The position of the first element that the tree feeds from other elements than its wiring
    // does (or leaves out), or -1 when the tree is the rung's wiring.
    int FirstElementFedOtherwise(const CParseTree& tree) const;
    const std::vector<uint32_t>& Successors(int position) const;

    std::vector<CRungElement*> elements_;
    uint16_t rungIndex_;
    CErrorList* errors_;
    // Set when the ordering walk gave up on a graph that revisits elements without end.
    bool orderAbandoned_ = false;
};

