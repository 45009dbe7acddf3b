/*
 * Erases the later elements that a newly placed one covers, and hands wide horizontal lines to the
 * grid as a run of columns.
 */
#include "ladder/grid_helpers.h"

#include "elements/line_elements.h"
#include "ladder/rung_element_list.h"

namespace grid_helpers {

void RemoveCoveredAfter(std::vector<std::unique_ptr<CRungElement>>& elements, int k)
{
    const CRungElement& added = *elements[static_cast<std::size_t>(k)];
    const TWinPoint in = added.GetInPos(0);
    const TWinPoint out = added.GetOutPos();
    for (std::size_t i = static_cast<std::size_t>(k) + 1; i < elements.size();) {
        const CRungElement& e = *elements[i];
        TWinPoint p = e.GetInPos(0);
        // With in (2,5) and out (6,5), starts at columns 3 to 5 go, while 2 and 6 stay. After an
        // erase, i already names the next element.
        if (p.y == in.y && in.x < p.x && p.x < out.x && e.GetOutPos().y == out.y)
            elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

void InsertLinePieces(CRungElementList& grid, std::unique_ptr<CRungElement> element)
{
    if (!element)
        return;
    if (element->GetCoilType() == kHorizontalLine) {
        TWinPoint in = element->GetInPos(0);
        int width = element->GetOutPos().x - in.x;
        // A line from column 2 to 5 has width 3 and becomes a run; the element itself is freed on
        // return.
        if (width > 1) {
            grid.InsertLineRun(in.y, in.x, in.x + width);
            return;
        }
    }
    grid.InsertOrDelete(std::move(element));
}

} // namespace grid_helpers
