// The circuit of a rung's cells: the instructions in grid order with the nodes they are wired to.
#include "ladder/rung_circuit.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "elements/rung_element.h"
#include "ladder/grid_helpers.h"
#include "ladder/rung_element_list.h"

using namespace grid_helpers;

namespace {

constexpr int kLeftNode = 0;
constexpr int kRightNode = 1;

// Points of the grid joined by lines, by union and find.
class TNodes {
public:
    TNodes(int leftColumn, int rightColumn) : leftColumn_(leftColumn), rightColumn_(rightColumn)
    {
        parent_ = {kLeftNode, kRightNode};
    }
    int At(TWinPoint p)
    {
        const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.x)) << 32) |
                                  static_cast<std::uint32_t>(p.y);
        auto [it, added] = points_.try_emplace(key, static_cast<int>(parent_.size()));
        if (added) {
            parent_.push_back(it->second);
            if (p.x == leftColumn_)
                Join(it->second, kLeftNode);
            else if (p.x == rightColumn_)
                Join(it->second, kRightNode);
        }
        return it->second;
    }
    int Find(int n)
    {
        while (parent_[static_cast<std::size_t>(n)] != n) {
            parent_[static_cast<std::size_t>(n)] = parent_[static_cast<std::size_t>(parent_[static_cast<std::size_t>(n)])];
            n = parent_[static_cast<std::size_t>(n)];
        }
        return n;
    }
    void Join(int a, int b)
    {
        a = Find(a);
        b = Find(b);
        if (a == b)
            return;
        // The rails stay the roots of their nodes.
        if (b < a)
            std::swap(a, b);
        parent_[static_cast<std::size_t>(b)] = a;
    }
    std::size_t Size() const { return parent_.size(); }

private:
    int leftColumn_;
    int rightColumn_;
    std::unordered_map<std::uint64_t, int> points_;
    std::vector<int> parent_;
};

} // namespace

TRungCircuit CircuitOf(const CRungElementList& grid)
{
    const int count = grid.GetItemsInContainer();
    int leftColumn = 0;
    int rightColumn = grid.GetExtent().width;
    for (int i = 0; i < count; ++i) {
        const CRungElement& e = *grid[i];
        if (e.GetCoilType() == kLeftRail)
            leftColumn = e.GetInPos(0).x;
        else if (e.GetCoilType() == kRightRail)
            rightColumn = e.GetInPos(0).x;
    }
    TNodes nodes(leftColumn, rightColumn);
    std::vector<int> instructions;
    for (int i = 0; i < count; ++i) {
        const CRungElement& e = *grid[i];
        const uint16_t t = e.GetCoilType();
        if (IsRail(t))
            continue;
        if (t == kVerticalLine) {
            const TWinPoint top = e.GetInPos(0);
            const int bottom = e.GetOutPos().y;
            const int first = nodes.At(top);
            for (int y = top.y + 1; y <= bottom; ++y)
                nodes.Join(first, nodes.At(TWinPoint(top.x, y)));
            continue;
        }
        if (t == kHorizontalLine || t == kContinuePrev || t == kContinueNext) {
            // A line of many cells is one with the pieces of one cell it stands for: a vertical
            // line meets it between its ends as it meets the joint of two pieces.
            const TWinPoint in = e.GetInPos(0);
            const int first = nodes.At(in);
            for (int x = in.x + 1; x < e.GetOutPos().x; ++x)
                nodes.Join(first, nodes.At(TWinPoint(x, in.y)));
            nodes.Join(first, nodes.At(e.GetOutPos()));
            continue;
        }
        instructions.push_back(i);
    }
    // Every terminal is a point of its own before the nodes are read.
    for (int i : instructions) {
        const CRungElement& e = *grid[i];
        for (int n = 0; n < e.nInputs(); ++n)
            nodes.At(e.GetInPos(static_cast<uint8_t>(n)));
        nodes.At(e.GetOutPos());
    }
    // An end that feeds no instruction is the right rail's, as the conversion takes it.
    std::vector<char> feeds(nodes.Size(), 0);
    for (int i : instructions) {
        const CRungElement& e = *grid[i];
        for (int n = 0; n < e.nInputs(); ++n)
            feeds[static_cast<std::size_t>(nodes.Find(nodes.At(e.GetInPos(static_cast<uint8_t>(n)))))] = 1;
    }
    std::stable_sort(instructions.begin(), instructions.end(), [&grid](int a, int b) {
        const TWinPoint pa = grid[a]->GetInPos(0), pb = grid[b]->GetInPos(0);
        return pa.y < pb.y || (pa.y == pb.y && pa.x < pb.x);
    });
    std::unordered_map<int, int> numbers{{kLeftNode, kLeftNode}, {kRightNode, kRightNode}};
    auto number = [&](TWinPoint p) {
        int root = nodes.Find(nodes.At(p));
        if (root != kLeftNode && !feeds[static_cast<std::size_t>(root)])
            root = kRightNode;
        return numbers.try_emplace(root, static_cast<int>(numbers.size())).first->second;
    };
    TRungCircuit circuit;
    for (int i : instructions) {
        const CRungElement& e = *grid[i];
        TRungCircuit::TInstruction instruction;
        instruction.coilType = e.GetCoilType();
        for (int n = 0; n < e.nOperands(); ++n)
            instruction.operands.push_back(e.GetOperand(n));
        for (int n = 0; n < e.nInputs(); ++n)
            instruction.inputs.push_back(number(e.GetInPos(static_cast<uint8_t>(n))));
        instruction.output = number(e.GetOutPos());
        circuit.instructions_.push_back(std::move(instruction));
    }
    return circuit;
}
