#pragma once
// Small shared pieces of the element grid's operations: coil types the grid tests, exact class
// tests, covering tests and moves. Internal to the grid and the rung.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

#include "elements/line_elements.h"
#include "elements/rung_element.h"
#include "platform/graphics/geometry.h"

class CRungElementList;

namespace grid_helpers {

inline constexpr uint16_t kBlank = 1000;
inline constexpr uint16_t kHorizontalLine = 1016;
inline constexpr uint16_t kContinuePrev = 1017;
inline constexpr uint16_t kContinueNext = 1018;
inline constexpr uint16_t kVerticalLine = 1035;
inline constexpr uint16_t kLeftRail = 1036;
inline constexpr uint16_t kRightRail = 1037;

// The class itself, not a subclass: the rails derive from the vertical line and the
// continuation marks from the horizontal line, and they must not pass for them.
template <typename T>
bool IsExactly(const CRungElement* element)
{
    if (!element)
        return false;
    // The same class is nearly always the same type record: that is told without comparing names.
    const std::type_info& type = typeid(*element);
    return &type == &typeid(T) || type == typeid(T);
}

inline bool IsVerticalOrRail(uint16_t coilType)
{
    return coilType == kVerticalLine || coilType == kLeftRail || coilType == kRightRail;
}

inline bool IsRail(uint16_t coilType)
{
    return coilType == kLeftRail || coilType == kRightRail;
}

// The counters and shift registers, whose input rows span several lines.
inline bool IsMultiInputCoilType(uint16_t coilType)
{
    return coilType == 1023 || coilType == 1024 || coilType == 1025 || coilType == 1033 || coilType == 1034;
}

// An element whose inputs stand on several lines.
inline bool IsMultiInput(const CRungElement& e)
{
    return e.nInputs() > 1 || IsMultiInputCoilType(e.GetCoilType());
}

inline TWinPoint LastInput(const CRungElement& e)
{
    return e.GetInPos(static_cast<uint8_t>(e.nInputs() > 0 ? e.nInputs() - 1 : 0));
}

// The element's input column (in-pos line down to its last input's line) holds the point.
inline bool InputColumnCovers(const CRungElement& e, TWinPoint p)
{
    TWinPoint in = e.GetInPos(0);
    return p.x == in.x && in.y <= p.y && p.y <= LastInput(e).y;
}

// The element's first line (in-pos column across its width) holds the point.
inline bool FirstLineCovers(const CRungElement& e, TWinPoint p)
{
    TWinPoint in = e.GetInPos(0);
    return p.y == in.y && in.x <= p.x && p.x <= in.x + e.Size().width - 1;
}

inline bool RectangleCovers(const CRungElement& e, TWinPoint p)
{
    TWinPoint in = e.GetInPos(0);
    TWinSize size = e.Size();
    return in.x <= p.x && p.x <= in.x + size.width - 1 && in.y <= p.y && p.y <= in.y + size.height - 1;
}

// The element holds the cell: its rectangle (at least its in-pos cell) or its input column. A
// vertical line and the rails hold no cell; the caller leaves them out.
inline bool HoldsCell(const CRungElement& e, TWinPoint p)
{
    const TWinPoint in = e.GetInPos(0);
    const TWinSize size = e.Size();
    return (in.x <= p.x && p.x < in.x + std::max(1, size.width) && in.y <= p.y && p.y < in.y + std::max(1, size.height)) ||
           InputColumnCovers(e, p);
}

inline bool HasInputAt(const CRungElement& e, TWinPoint p)
{
    for (int i = 0; i < e.nInputs(); ++i) {
        if (e.GetInPos(static_cast<uint8_t>(i)) == p)
            return true;
    }
    return false;
}

// A vertical line passes through the point from above: same column, top line < point line <=
// bottom line.
inline bool PassesFromAbove(const CRungElement& e, TWinPoint p)
{
    TWinPoint top = e.GetInPos(0);
    return p.x == top.x && top.y + 1 <= p.y && p.y <= e.GetOutPos().y;
}

// A new element starting where `covering` covers its in-pos is no overlap when it is a vertical
// line and `covering` a horizontal line: a vertical line stands between two cells and joins the
// wiring it meets there, a line of many cells as much as the pieces of one cell it stands for.
// Anything else starting inside another element is.
inline bool JoinsLineThere(const CRungElement& element, const CRungElement& covering)
{
    return IsExactly<CVerticalLine>(&element) && IsExactly<CHorizontalLine>(&covering);
}

// Asks the processor for the element some places ahead in a pass over a list: the elements of a
// large rung lie far apart in memory when its file listed them in another order, and a pass that
// waits for each one in turn spends most of its time waiting.
inline constexpr std::size_t kPrefetchAhead = 12;
inline void PrefetchAhead(const std::vector<std::unique_ptr<CRungElement>>& elements, std::size_t i)
{
    if (i + kPrefetchAhead < elements.size())
        __builtin_prefetch(elements[i + kPrefetchAhead].get());
}
// The same over a list that hands out its elements by index (a rung), passing i on to `end`.
template <class TList>
void PrefetchAhead(const TList& list, int i, int end)
{
    constexpr int kAhead = static_cast<int>(kPrefetchAhead);
    if (i + kAhead < end)
        __builtin_prefetch(list[i + kAhead]);
}

// Moves the whole element, its further inputs and its out-pos by the same amount.
inline void MoveElementBy(CRungElement& e, int dx, int dy)
{
    TWinPoint out = e.GetOutPos();
    TWinPoint in = e.GetInPos(0);
    e.SetInPos(TWinPoint(in.x + dx, in.y + dy), 0);
    e.SetOutPos(TWinPoint(out.x + dx, out.y + dy));
}

inline void MoveElementTo(CRungElement& e, TWinPoint in)
{
    TWinPoint old = e.GetInPos(0);
    MoveElementBy(e, in.x - old.x, in.y - old.y);
}

// The clean-up after an insert at index k: elements after it that start strictly inside the new
// element's first line and end on its output line are covered by it and deleted.
void RemoveCoveredAfter(std::vector<std::unique_ptr<CRungElement>>& elements, int k);

// Inserts a horizontal line as one-column pieces (a wider line is replaced by its pieces); any
// other element is inserted as it is. Refused pieces are deleted.
void InsertLinePieces(CRungElementList& grid, std::unique_ptr<CRungElement> element);

} // namespace grid_helpers
