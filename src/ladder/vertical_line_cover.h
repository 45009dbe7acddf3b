#pragma once
// Where a rung's vertical lines stand: per column, the stretches of lines they cover. A point a
// vertical line starts, ends or passes at joins whatever lies there; a point inside an element of
// several columns (a box) joins nothing, and a line that passes over it only goes by.
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/graphics/geometry.h"

class CRungElementList;

// Per column, the (top, bottom) stretches vertical lines cover; each column's stretches sorted and
// those that overlap or touch merged into one.
using TColumnStretches = std::unordered_map<int, std::vector<std::pair<int, int>>>;
void MergeStretches(TColumnStretches& columns);

class TVerticalLineCover {
public:
    explicit TVerticalLineCover(const CRungElementList& grid);

    bool Empty() const { return columns_.empty(); }
    // A vertical line starts, ends or passes at a point of line y from column fromX to toX.
    bool MeetsAny(int y, int fromX, int toX) const;

private:
    TColumnStretches columns_;   // merged (top, bottom), in order
};

// An output moved right from its place to `newColumn` leaves a line behind it across the cells
// it stood in: where a vertical line meets that line (one that passed over the box, or ended in
// it), moving it would join what the drawing keeps apart. It then stays, and a line carries its
// output to the rail instead.
bool MovingRightJoinsAVerticalLine(const TVerticalLineCover& cover, TWinPoint in, int newColumn);
