/*
 * Turns a coil type into a new element through one array of maker functions, indexed by the coil
 * type less kFirstCoilType. The lines and power rails are entered when the array is first used,
 * and SetElementMaker adds, replaces or removes entries after that. Each lookup tests the range
 * first, because the array's own indexing does not.
 */
#include "elements/element_registry.h"

#include <array>

#include "elements/box_elements.h"
#include "elements/line_elements.h"

namespace {

template <typename T>
std::unique_ptr<CRungElement> Make(TWinPoint position)
{
    return std::make_unique<T>(position);
}

struct TMakerRow {
    int coilType;
    TElementMaker maker;
};

// The line and box classes every rung holds. The instruction classes add their rows here.
constexpr TMakerRow kBuiltInMakers[] = {
    {1000, &Make<CBlankElement>},
    {1016, &Make<CHorizontalLine>},
    {1017, &Make<CContinuePrevLine>},
    {1018, &Make<CContinueNextLine>},
    {1035, &Make<CVerticalLine>},
    {1036, &Make<CLeftPowerRail>},
    {1037, &Make<CRightPowerRail>},
};

constexpr std::size_t kTableSize = kLastCoilType - kFirstCoilType + 1;

std::array<TElementMaker, kTableSize>& Table()
{
    // Built on the first call rather than at program start, so a static initialiser elsewhere can
    // register a maker in any order and still find the built-in rows present.
    static std::array<TElementMaker, kTableSize> table = [] {
        std::array<TElementMaker, kTableSize> t{};
        // Coil type 1035 lands in slot 35; a slot without a row stays null, which means no element
        // class.
        for (const TMakerRow& row : kBuiltInMakers)
            t[static_cast<std::size_t>(row.coilType - kFirstCoilType)] = row.maker;
        return t;
    }();
    return table;
}

bool InRange(int coilType)
{
    return coilType >= kFirstCoilType && coilType <= kLastCoilType;
}

} // namespace

std::unique_ptr<CRungElement> MakeRungElement(int coilType, TWinPoint position)
{
    if (!InRange(coilType))
        return nullptr;
    TElementMaker maker = Table()[static_cast<std::size_t>(coilType - kFirstCoilType)];
    return maker ? maker(position) : nullptr;
}

bool IsKnownCoilType(int coilType)
{
    return InRange(coilType) && Table()[static_cast<std::size_t>(coilType - kFirstCoilType)] != nullptr;
}

TElementMaker SetElementMaker(int coilType, TElementMaker maker)
{
    if (!InRange(coilType))
        return nullptr;
    TElementMaker& slot = Table()[static_cast<std::size_t>(coilType - kFirstCoilType)];
    TElementMaker old = slot;
    slot = maker;
    return old;
}
