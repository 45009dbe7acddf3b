#pragma once
// TPaintIndex: where a rung's elements lie by line, so that a repaint finds the few elements a
// window shows among a million without looking at each. Made from the list as it stands and
// kept by the rung until any element is made, freed, moved or given other operands, or the list
// changes (CRungElement::GeometryVersion), then made again at the next repaint.
#include <cstdint>
#include <utility>
#include <vector>

class CRungElementList;

class TPaintIndex {
public:
    explicit TPaintIndex(const CRungElementList& grid);

    // Whether it still describes the list.
    bool Describes(const CRungElementList& grid) const;
    // Indices, ascending, of every element that may reach into lines firstLine .. lastLine: those
    // starting on them and those starting above that reach down into them (and a few more).
    std::vector<int> ElementsOnLines(int firstLine, int lastLine) const;
    // How many continuation marks of the coil type (1017 or 1018) come before the index.
    int MarksBefore(uint16_t coilType, int index) const;

private:
    std::uint64_t version_;
    std::size_t size_;
    // Elements by their first line (line, index), and those reaching further down by how far:
    // class k holds (first line, index, last line) of the elements reaching 2^k to 2^(k+1) - 1
    // lines below their first.
    std::vector<std::pair<int, int>> byLine_;
    struct TTall {
        int line;
        int index;
        int last;
    };
    std::vector<std::vector<TTall>> tall_;
    std::vector<int> nextMarks_;
    std::vector<int> previousMarks_;
};
