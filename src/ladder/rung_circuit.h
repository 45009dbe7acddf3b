#pragma once
// The circuit a rung's cells make, apart from where they lie: the rung's instructions (every
// element but lines, rails and continuation marks) in grid order, each with its operands and
// the nodes its inputs and its output are wired to. Nodes are what the conversion joins: every
// point of a horizontal line (its ends, and where a vertical line meets a line of many cells
// between them), every point of a vertical line (lines that overlap or meet are one
// connection), the left rail's column, and the right rail's column with every end that feeds
// nothing. They are numbered in the order the instructions first use them, so two layouts
// of one circuit give equal values, and a layout that moves, stretches or splits lines without
// changing a connection converts to the same instruction list.
//
// The layouts of a fixed right rail compare their rung with it: a display setting never changes
// what a rung converts to.
#include <cstdint>
#include <string>
#include <vector>

class CRungElementList;

class TRungCircuit {
public:
    bool operator==(const TRungCircuit& other) const = default;

private:
    friend TRungCircuit CircuitOf(const CRungElementList& grid);
    struct TInstruction {
        uint16_t coilType = 0;
        std::vector<std::string> operands;
        std::vector<int> inputs;
        int output = 0;
        bool operator==(const TInstruction& other) const = default;
    };
    std::vector<TInstruction> instructions_;
};

// The circuit of a rung without continuation marks (a rung split at a fixed rail is compared
// joined).
TRungCircuit CircuitOf(const CRungElementList& grid);
