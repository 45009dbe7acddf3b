// Output column finishing after the conversion from an instruction list.
#include "conversion/output_finishing.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "elements/rung_element.h"
#include "ladder/grid_helpers.h"
#include "ladder/rung_element_list.h"

namespace {
constexpr uint16_t kF147CoilType = 1030;
constexpr uint16_t kF247CoilType = 1031;

void MoveTo(CRungElement* e, TWinPoint in)
{
    e->SetInPos(in, 0);
    e->SetOutPos(TWinPoint(in.x + e->Size().width, in.y));
}
}  // namespace

bool FinishLayoutFromMnemonics(CRungElementList& list, CPlc*)
{
    // The rail's column is both the mark that a line reaches the rail and the edge outputs are
    // moved to. The walk finds neighbours by out-position, so the first loop must refresh those
    // before the second starts.
    const int r = list.GetRightPowerRailPos().x;
    for (int i = 0; i < list.GetItemsInContainer(); ++i) {
        CRungElement* e = list[i];
        const uint16_t t = e->GetCoilType();
        if (t == grid_helpers::kLeftRail || t == grid_helpers::kRightRail || t == grid_helpers::kVerticalLine)
            continue;
        const TWinPoint in = e->GetInPos(0);
        e->SetOutPos(TWinPoint(in.x + e->Size().width, in.y));
    }
    for (int i = 0; i < list.GetItemsInContainer(); ++i) {
        CRungElement* e = list[i];
        if (e->GetCoilType() != grid_helpers::kHorizontalLine || e->GetOutPos().x != r)
            continue;
        std::vector<std::pair<CRungElement*, int>> run;
        CRungElement* t = e;
        int j = i;
        CRungElement* front = nullptr;
        int frontIndex = -1;
        // Each step moves one column left, so the walk ends within the rung's width.
        while (t && static_cast<int>(run.size()) <= list.GetItemsInContainer()) {
            if (t->GetCoilType() != grid_helpers::kHorizontalLine) {
                front = t;
                frontIndex = j;
                break;
            }
            run.emplace_back(t, j);
            // The left neighbour is the item whose out-position equals this line's in-position; a
            // negative index means nothing ends there, and the walk stops without a front.
            j = list.FindIndexByOutPos(t->GetInPos(0));
            t = j < 0 ? nullptr : list[j];
        }
        if (!front || front->GetCoilType() == kF147CoilType || front->GetCoilType() == kF247CoilType)
            continue;
        // With the rail at 10, an element of width 3 at 5 and lines at 8 and 9, the lines go to 5
        // and 6 and the element to 7, so it ends at 10.
        const int w = front->Size().width;
        for (auto& line : run) {
            const TWinPoint in = line.first->GetInPos(0);
            MoveTo(line.first, TWinPoint(in.x - w, in.y));
        }
        const TWinPoint frontIn = front->GetInPos(0);
        MoveTo(front, TWinPoint(r - w, frontIn.y));
        // Positions rotate by one: line k takes line k+1's place, the last line the element's,
        // and the element the place of the line next to the rail; the list stays in grid order.
        std::vector<std::pair<int, CRungElement*>> placed;
        // The run holds at least the starting line, so its first and last entries exist. With the
        // element at index 4 and lines at 9 and 12, the line from 12 goes to 9, the one from 9 to
        // 4, and the element to 12.
        const std::size_t n = run.size();
        for (std::size_t k = 0; k + 1 < n; ++k)
            placed.emplace_back(run[k + 1].second, run[k].first);
        placed.emplace_back(frontIndex, run[n - 1].first);
        placed.emplace_back(run[0].second, front);
        std::vector<int> positions;
        for (auto& p : placed)
            positions.push_back(p.first);
        // Detaching from the highest index down leaves the lower indexes still to be detached
        // unchanged.
        std::sort(positions.begin(), positions.end(), std::greater<int>());
        std::vector<std::unique_ptr<CRungElement>> taken;
        for (int position : positions)
            taken.push_back(list.Detach(position));
        // Inserting from the lowest index up puts each item straight at its final index, since the
        // places before it are already filled.
        std::sort(placed.begin(), placed.end());
        for (auto& p : placed) {
            for (auto& owned : taken) {
                if (owned.get() == p.second) {
                    list.AddAt(std::move(owned), p.first);
                    break;
                }
            }
        }
    }
    return true;
}
