#pragma once
// The submenus the families' popups share, written once, and the pieces a popup section is put
// together from at compile time. A family's popup file names the shared submenus it offers, in its
// own order, and writes only what is its own; the sections stay flat node arrays (plc_family.h).
#include <algorithm>
#include <array>
#include <cstddef>

#include "plc/plc_family.h"

template <std::size_t N>
using TPopupNodes = std::array<TPopupNode, N>;

// A section's heading: the submenu right under the popup's instruction part.
constexpr TPopupNodes<1> PopupSection(const char* caption) { return {{{0, caption, 0, nullptr}}}; }

// Insert items straight in the section.
template <std::size_t N>
constexpr TPopupNodes<N> PopupItems(const int (&coilTypes)[N], int depth = 1)
{
    TPopupNodes<N> nodes{};
    for (std::size_t i = 0; i < N; ++i)
        nodes[i] = {depth, nullptr, coilTypes[i], nullptr};
    return nodes;
}

// Insert items that go on the submenu just before them.
template <std::size_t N>
constexpr TPopupNodes<N> PopupMoreItems(const int (&coilTypes)[N])
{
    return PopupItems(coilTypes, 2);
}

// An insert item under the name the PLC classes look it up by.
constexpr TPopupNodes<1> PopupNamedItem(int depth, int coilType, const char* name)
{
    return {{{depth, nullptr, coilType, name}}};
}

// A submenu of a section with its insert items; a named one is looked up by the PLC classes.
template <std::size_t N>
constexpr TPopupNodes<N + 1> PopupSubmenu(const char* caption, const int (&coilTypes)[N], const char* name = nullptr)
{
    TPopupNodes<N + 1> nodes{};
    nodes[0] = {1, caption, 0, name};
    const TPopupNodes<N> items = PopupMoreItems(coilTypes);
    std::copy(items.begin(), items.end(), nodes.begin() + 1);
    return nodes;
}

// The pieces one after the other, in menu order.
template <std::size_t... N>
constexpr TPopupNodes<(N + ...)> PopupNodes(const TPopupNodes<N>&... parts)
{
    TPopupNodes<(N + ...)> nodes{};
    auto at = nodes.begin();
    ((at = std::copy(parts.begin(), parts.end(), at)), ...);
    return nodes;
}

// ---- shared by every family's basic instructions -----------------------------------------------

inline constexpr auto kPopupBasicSection = PopupSection("&Basic Instructions");
inline constexpr auto kPopupCounterSubmenus =
    PopupNodes(PopupSubmenu("&Counter", {1033, 1034, 1023}), PopupSubmenu("&Shift Register", {1024, 1025}),
               PopupSubmenu("&Counter Comparison", {1026, 1027}));
inline constexpr auto kPopupProgramFlow = PopupSubmenu("&Program Flow", {1005, 1006, 1009, 1010, 1014});

// ---- shared by the Norvet series, Lumivex and Dravon -------------------------------------------

// The basic section up to its timers: contacts, outputs, set and reset, the single outputs.
inline constexpr auto kPopupSeriesBasicHead = PopupNodes(
    kPopupBasicSection, PopupItems({1001, 1002, 1003, 1004, 1007, 1008}), PopupSubmenu("&Single Output", {1012, 1013}));
inline constexpr auto kPopupTimersWithSecond = PopupSubmenu("&Timer", {1022, 1019, 1020, 1021});
inline constexpr auto kPopupDataRegisterComparison = PopupSubmenu("Data Register Comparison", {1092, 1093});

inline constexpr auto kPopupAdvancedSection = PopupSection("&Advanced Instructions");
// The advanced submenus every model of these families opens with; a model that offers more of
// one adds PopupMoreItems after it.
inline constexpr auto kPopupMove = PopupSubmenu("&Move", {1052, 1053, 1054, 1055});
inline constexpr auto kPopupComparison = PopupSubmenu("&Comparison", {1056, 1057, 1058, 1059, 1060, 1061});
inline constexpr auto kPopupBinaryArithmetic = PopupSubmenu("Binary &Arithmetic", {1062, 1063, 1064, 1065});
inline constexpr auto kPopupBooleanComputation = PopupSubmenu("&Boolean Computation", {1066, 1067, 1068});
inline constexpr auto kPopupBitShiftAndRotate = PopupSubmenu("Bit &Shift and Rotate", {1069, 1070, 1071, 1072});
inline constexpr auto kPopupConversion = PopupSubmenu("&Conversion", {1111, 1112, 1113, 1114, 1115, 1116});
