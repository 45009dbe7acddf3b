// The family's popup submenus as data, put together from the submenus the families share
// (plc/popup_tree.h) and the family's own.
#include "families/sorbel/sorbel_popups.h"

#include "plc/popup_tree.h"

namespace {

constexpr auto kSorbelBasic =
    PopupNodes(kPopupSeriesBasicHead, kPopupTimersWithSecond, kPopupCounterSubmenus,
               PopupSubmenu("&Timer Comparison", {1094, 1095}), kPopupDataRegisterComparison, kPopupProgramFlow);

constexpr auto kSorbelAdvanced = PopupNodes(
    kPopupAdvancedSection, kPopupMove, PopupMoreItems({1096, 1097, 1098, 1099, 1100, 1101}), kPopupComparison,
    PopupMoreItems({1102}), kPopupBinaryArithmetic, PopupMoreItems({1103, 1104, 1105, 1106}), kPopupBooleanComputation,
    PopupMoreItems({1107}), kPopupBitShiftAndRotate, PopupMoreItems({1108, 1109, 1110}), kPopupConversion,
    PopupMoreItems({1117, 1118}), PopupSubmenu("&Week", {1119, 1120}),
    PopupSubmenu("Display/Digital Switch (&I)", {1078, 1079, 1121}),
    PopupSubmenu("User Communication(&U)", {1090, 1091}),
    PopupSubmenu("Program Branching(&J)", {1129, 1130, 1131, 1132, 1133}),
    PopupSubmenu("Linear Conversion(&X)", {1134, 1135, 1136, 1137, 1260}), PopupItems({1050, 1261, 1051}));

} // namespace

// The Dravon popup ends with the part protection command.
const TFamilyPopup kSorbelPopups[kSorbelPopupCount] = {
    {.menuId = 5135, .name = "PopupSorbel", .sections = {kSorbelBasic, kSorbelAdvanced}, .partProtect = true},
};
