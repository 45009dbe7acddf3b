#pragma once
// TGridIndex: the grid's point searches answered from tables made in one pass over its elements,
// for the passes that ask them for every element (the connection check and the successor lists
// before a conversion): a search of the list per element made those passes quadratic in the
// rung's size. Each search answers what the grid's own search answers on the list it was made
// from, the early stops of the searches that rely on the grid order included, so a list out of
// order gives the same results either way. It describes the list as it was: any change to the
// list or to an element's place makes it stale.
#include <cstdint>
#include <vector>

#include "platform/graphics/geometry.h"

class CRungElementList;

// What the index, and the passes of a conversion that ask it, need of one element: read from the
// element once, in a pass over the list in order (a large rung's elements, read from a file that
// listed them in another order, lie far apart in memory, and each pass that looks at them all
// waits for memory at nearly every one).
// (Twenty bytes: a rung of half a million elements reads them into memory it has never touched,
// and every page of it costs.)
struct TElementFacts {
    TWinPoint in;
    TWinPoint out;
    uint16_t coilType = 0;
    uint8_t inputs = 0;
    bool line : 1 = false;        // exactly a horizontal line
    bool vertical : 1 = false;    // exactly a vertical line
    bool rail : 1 = false;        // exactly a left or right rail
    bool mustConnect : 1 = false;
};
std::vector<TElementFacts> FactsOf(const CRungElementList& grid);

class TGridIndex {
public:
    // From the facts of the grid's elements, as FactsOf reads them.
    TGridIndex(const CRungElementList& grid, const std::vector<TElementFacts>& facts);

    // As the CRungElementList searches of the same names.
    int FindIndexByOutPos(TWinPoint point) const;
    int FindIndexByInputPos(TWinPoint point) const;
    int FindInputElementIndex(TWinPoint point) const;
    int FindIndexEndingAt(TWinPoint point) const;
    int FindVerticalLineThrough(TWinPoint point) const;
    int FindVerticalLineStartingAt(TWinPoint point) const;

    // The number of elements the index was made for.
    std::size_t Size() const { return size_; }

private:
    // The first index whose element, and every one before it, a search that stops at the first
    // element starting below the point's line still looks at: the elements from 1 up to (not
    // including) the first whose in-pos line is below `line`.
    int Stop(int line) const;
    // The first vertical line (coil type) passing through the point from above, or -1.
    int VerticalThrough(TWinPoint point) const;

    // Where the grid's points fill a small rectangle from (0, 0) (any rung laid out by the
    // editor), every answer of a point is kept in a cell of its own: a search is one look, not a
    // binary search of tables as large as the rung.
    struct TCell {
        int outFirst;
        int outFirstNotVertical;
        int inFirst;
        int inFirstNotVertical;
        int verticalStart;
        int verticalThrough;
    };
    const TCell* CellAt(TWinPoint point) const
    {
        if (point.x < 0 || point.y < 0 || point.x >= width_ || point.y >= height_)
            return nullptr;
        return &cells_[static_cast<std::size_t>(point.y) * static_cast<std::size_t>(width_) +
                       static_cast<std::size_t>(point.x)];
    }
    bool dense_ = false;
    int width_ = 0;
    int height_ = 0;
    std::vector<TCell> cells_;
    std::vector<int> stopByLine_;

    // Per grid point the first index (from 1) of any element, and of any element other than a
    // vertical line (coil type), that has it as out-pos or as one of its inputs.
    struct TPointEntry {
        std::uint64_t key;
        int first;
        int firstNotVertical;
    };
    static const TPointEntry* Lookup(const std::vector<TPointEntry>& table, TWinPoint point);

    std::size_t size_;
    std::vector<int> deepestLine_;   // largest in-pos line of the elements 1 .. i
    std::vector<TPointEntry> outs_;
    std::vector<TPointEntry> inputs_;
    std::vector<TPointEntry> verticalStarts_;   // first plain vertical line starting at a point

    // Vertical lines by column: the lines each passes from above cut into segments, each with the
    // first line that covers it. A column's segments begin at bounds_[from] .. bounds_[to - 1];
    // the last bound ends the last segment.
    struct TColumn {
        int x;
        std::size_t from;
        std::size_t to;
    };
    std::vector<TColumn> columns_;
    std::vector<std::int64_t> bounds_;
    std::vector<int> owner_;
};
