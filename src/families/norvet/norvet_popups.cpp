// The family's popup submenus as data, put together from the submenus the families share
// (plc/popup_tree.h) and the family's own.
#include "families/norvet/norvet_popups.h"

#include "plc/popup_tree.h"

namespace {

constexpr auto kNorvetBasic = PopupNodes(kPopupSeriesBasicHead, PopupSubmenu("&Timer", {1019, 1020, 1021}),
                                         kPopupCounterSubmenus, kPopupProgramFlow);

// The advanced submenus both models open with, and their clock.
constexpr auto kNorvetAdvancedHead =
    PopupNodes(kPopupAdvancedSection, kPopupMove, kPopupComparison, kPopupBinaryArithmetic, kPopupBooleanComputation,
               kPopupBitShiftAndRotate, PopupSubmenu("&Real-time Clock/Calendar", {1073, 1074, 1075, 1076, 1077}));
constexpr auto kNorvetInterface = PopupSubmenu("&Interface", {1078, 1079, 1080});
constexpr auto kNorvetPulseAndCounters = PopupNodes(PopupSubmenu("&Pulse and A/D Conversion", {1082, 1083, 1084}),
                                                    PopupSubmenu("&High-speed Counter", {1085, 1086, 1087, 1088}));

// The Norvet's second analog read and the Halvic's user communication go by name: the PLC hides
// them where its model lacks them.
constexpr auto kNorvetAdvanced =
    PopupNodes(kNorvetAdvancedHead, kNorvetInterface, PopupNamedItem(2, 1081, "PopupNorvetANR1"),
               kNorvetPulseAndCounters, PopupItems({1050, 1051}));
constexpr auto kHalvicAdvanced = PopupNodes(kNorvetAdvancedHead, kNorvetInterface, kNorvetPulseAndCounters,
                                            PopupSubmenu("&User Communication", {1090, 1091}, "PopupHalvicUserComm"),
                                            PopupItems({1050, 1261, 1051}));

} // namespace

// The Norvet and the Halvic share the basic instructions; each has its own advanced ones.
const TFamilyPopup kNorvetPopups[kNorvetPopupCount] = {
    {.menuId = 5133, .name = "PopupNorvet", .sections = {kNorvetBasic, kNorvetAdvanced}},
    {.menuId = 5134, .name = "PopupHalvic", .sections = {kNorvetBasic, kHalvicAdvanced}},
};
