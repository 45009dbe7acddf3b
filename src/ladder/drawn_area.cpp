// What a rung draws over an area, kept to tell what an edit took out of it.
#include "ladder/drawn_area.h"

#include <algorithm>
#include <typeinfo>

#include "elements/rung_element.h"
#include "ladder/grid_helpers.h"
#include "ladder/rung_element_list.h"

using namespace grid_helpers;

namespace {

// The cells the element reaches, as a rectangle: its own cells, its input column, its output; a
// vertical line the cells on both sides of it.
void Reach(const CRungElement& e, TWinPoint& low, TWinPoint& high)
{
    const TWinPoint in = e.GetInPos(0);
    const TWinPoint out = e.GetOutPos();
    const TWinSize size = e.Size();
    if (e.GetCoilType() == kVerticalLine) {
        low = TWinPoint(in.x - 1, in.y);
        high = TWinPoint(in.x, std::max(in.y, out.y));
        return;
    }
    low = in;
    high = TWinPoint(std::max({in.x + std::max(1, size.width) - 1, out.x - 1, in.x}),
                     std::max({in.y + std::max(1, size.height) - 1, LastInput(e).y, out.y, in.y}));
}

std::string Identity(const CRungElement& e)
{
    std::string key = typeid(e).name();
    key += ":" + std::to_string(e.GetCoilType());
    for (int i = 0; i < e.nInputs(); ++i) {
        const TWinPoint p = e.GetInPos(static_cast<uint8_t>(i));
        key += " " + std::to_string(p.x) + "," + std::to_string(p.y);
    }
    key += ">" + std::to_string(e.GetOutPos().x) + "," + std::to_string(e.GetOutPos().y);
    for (int n = 0; n < e.nOperands(); ++n)
        key += "|" + e.GetOperand(n);
    return key;
}

// What the element is, wherever it stands: its kind and operands.
std::string Kind(const CRungElement& e)
{
    std::string key = typeid(e).name();
    key += ":" + std::to_string(e.GetCoilType());
    for (int n = 0; n < e.nOperands(); ++n)
        key += "|" + e.GetOperand(n);
    return key;
}

bool IsInstruction(const CRungElement& e)
{
    const uint16_t t = e.GetCoilType();
    return !IsVerticalOrRail(t) && t != kContinuePrev && t != kContinueNext && !IsExactly<CHorizontalLine>(&e);
}

} // namespace

CInstructionsKept::CInstructionsKept(const CRungElementList& grid)
{
    for (int i = 0; i < grid.GetItemsInContainer(); ++i)
        if (IsInstruction(*grid[i]))
            instructions_.emplace(Kind(*grid[i]), grid[i]->GetInPos(0));
}

std::vector<TWinPoint> CInstructionsKept::MissingFrom(const CRungElementList& now) const
{
    std::map<std::string, int> found;
    for (int i = 0; i < now.GetItemsInContainer(); ++i)
        if (IsInstruction(*now[i]))
            ++found[Kind(*now[i])];
    std::set<std::pair<int, int>> missing;
    for (const auto& [kind, at] : instructions_) {
        int& left = found[kind];
        if (left > 0)
            --left;
        else
            missing.emplace(at.y, at.x);
    }
    std::vector<TWinPoint> cells;
    for (const auto& [y, x] : missing)
        cells.emplace_back(x, y);
    return cells;
}

CDrawnArea::CDrawnArea(const CRungElementList& grid, TWinPoint from, TWinPoint to)
{
    for (int i = 0; i < grid.GetItemsInContainer(); ++i) {
        const CRungElement& e = *grid[i];
        if (IsRail(e.GetCoilType())) {
            railColumns_.insert(e.GetInPos(0).x);
            continue;
        }
        TWinPoint low, high;
        Reach(e, low, high);
        if (low.x <= to.x && high.x >= from.x && low.y <= to.y && high.y >= from.y)
            Add(e);
    }
}

CDrawnArea::CDrawnArea(const std::vector<std::unique_ptr<CRungElement>>& elements)
{
    for (const auto& e : elements)
        if (e && !IsRail(e->GetCoilType()))
            Add(*e);
}

void CDrawnArea::Add(const CRungElement& e)
{
    const TWinPoint in = e.GetInPos(0);
    const TWinPoint out = e.GetOutPos();
    if (IsExactly<CHorizontalLine>(&e)) {
        for (int x = in.x; x < out.x; ++x)
            across_.emplace(in.y, x);
        return;
    }
    if (IsExactly<CVerticalLine>(&e)) {
        for (int y = in.y; y < out.y; ++y)
            down_.emplace(y, in.x);
        return;
    }
    const TWinSize size = e.Size();
    instructions_[Identity(e)].push_back({in, std::max(1, size.width), std::max(1, size.height), LastInput(e).y});
}

std::vector<TWinPoint> CDrawnArea::MissingFrom(const CDrawnArea& now, const TWinPoint* spared) const
{
    std::set<std::pair<int, int>> missing;   // (line, column)
    for (const auto& [identity, here] : instructions_) {
        const auto there = now.instructions_.find(identity);
        std::size_t kept = there == now.instructions_.end() ? 0 : there->second.size();
        for (const TInstruction& e : here) {
            if (kept > 0) {
                --kept;
                continue;
            }
            const bool typedOver =
                spared && ((e.in.x <= spared->x && spared->x < e.in.x + e.width && e.in.y <= spared->y &&
                            spared->y < e.in.y + e.height) ||
                           (spared->x == e.in.x && e.in.y <= spared->y && spared->y <= e.lastInputLine));
            if (!typedOver)
                missing.emplace(e.in.y, e.in.x);
        }
    }
    for (const auto& piece : across_)
        if (now.across_.count(piece) == 0 && !(spared && piece == std::make_pair(spared->y, spared->x)))
            missing.insert(piece);
    for (const auto& piece : down_)
        if (now.down_.count(piece) == 0 && piece.second != 0 && now.railColumns_.count(piece.second) == 0)
            missing.insert(piece);
    std::vector<TWinPoint> cells;
    for (const auto& [y, x] : missing)
        cells.emplace_back(x, y);
    return cells;
}
