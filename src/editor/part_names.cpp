/*
 * Turns rung elements and drawn parts into words, taking the phrases from the string resources.
 * Both KindName overloads choose between the same three wordings, but a drawn part carries only a
 * type number, so an element has to be built to learn its name. PartList joins such names with
 * their cells, and HolderName searches a grid for the element on one cell and names it the same
 * way.
 */
#include "editor/part_names.h"

#include <algorithm>

#include "elements/element_registry.h"
#include "elements/rung_element.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "ladder/rung_element_list.h"

namespace {

constexpr int kStrPartAt = 9041;          // "%s at column %d, line %d"
constexpr int kStrMoreParts = 9042;       // " and %d more"
constexpr int kStrWire = 9044;            // "a wire"
constexpr int kStrVerticalLine = 9045;    // "a vertical line"
constexpr int kStrInstruction = 9046;     // "the %s instruction"
constexpr int kVerticalLine = 1035, kLeftRail = 1036, kRightRail = 1037;
constexpr std::size_t kPartsNamed = 6;

std::string InstructionName(int coilType)
{
    // A throwaway element is made at cell 0, 0 just to ask its name; where none is made, the type
    // number itself stands in the text.
    const std::unique_ptr<CRungElement> e = MakeRungElement(static_cast<uint16_t>(coilType), TWinPoint(0, 0));
    return FormatText(LoadResString(kStrInstruction), e ? e->GetCoilName() : std::to_string(coilType));
}

} // namespace

std::string KindName(const CRungElement& element)
{
    if (CRungElementList::IsWire(element))
        return LoadResString(kStrWire);
    if (element.GetCoilType() == kVerticalLine)
        return LoadResString(kStrVerticalLine);
    return FormatText(LoadResString(kStrInstruction), element.GetCoilName());
}

std::string KindName(const TDrawnPart& part)
{
    switch (part.kind) {
    case TDrawnPart::kWire: return LoadResString(kStrWire);
    case TDrawnPart::kVerticalLine: return LoadResString(kStrVerticalLine);
    case TDrawnPart::kInstruction: break;
    }
    return InstructionName(part.coilType);
}

std::string PartList(const std::vector<TDrawnPart>& parts)
{
    std::string list;
    for (std::size_t i = 0; i < parts.size() && i < kPartsNamed; ++i)
        list += (i ? "; " : "") + FormatText(LoadResString(kStrPartAt), KindName(parts[i]), parts[i].cell.x, parts[i].cell.y);
    // With 8 parts the loop names six and this adds the other 2; exactly six add nothing.
    if (parts.size() > kPartsNamed)
        list += FormatText(LoadResString(kStrMoreParts), static_cast<int>(parts.size() - kPartsNamed));
    return list;
}

std::string HolderName(const CRungElementList& grid, TWinPoint cell,
                       const std::function<bool(const CRungElement&)>& preferred, const std::string& otherwise)
{
    const CRungElement* first = nullptr;
    for (int i = 0; i < grid.GetItemsInContainer(); ++i) {
        const CRungElement& e = *grid[i];
        const int type = e.GetCoilType();
        if (type == kVerticalLine || type == kLeftRail || type == kRightRail)
            continue;
        const TWinPoint in = e.GetInPos(0);
        const TWinSize size = e.Size();
        const int last = e.GetInPos(static_cast<uint8_t>(std::max(0, e.nInputs() - 1))).y;
        const bool holds = (in.x <= cell.x && cell.x < in.x + std::max(1, size.width) && in.y <= cell.y &&
                            cell.y < in.y + std::max(1, size.height)) ||
                           (cell.x == in.x && in.y <= cell.y && cell.y <= last);
        if (!holds)
            continue;
        if (preferred(e))
            return KindName(e);
        if (!first)
            first = &e;
    }
    return first ? KindName(*first) : otherwise;
}
