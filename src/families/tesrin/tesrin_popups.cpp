// The family's popup submenus as data, put together from the submenus the families share
// (plc/popup_tree.h) and the family's own.
#include "families/tesrin/tesrin_popups.h"

#include "families/tesrin/tesrin_models.h"
#include "plc/plc.h"
#include "plc/popup_tree.h"

namespace {

constexpr auto kTesrinBasic = PopupNodes(kPopupSeriesBasicHead, kPopupTimersWithSecond, kPopupCounterSubmenus,
                                         kPopupDataRegisterComparison, kPopupProgramFlow);

// The submenus both popups hold between the conversions and the pulses.
constexpr auto kTesrinWeekToLinear = PopupNodes(
    PopupSubmenu("&Week", {1120, 1267}), PopupSubmenu("D&isplay/Digital Switch", {1078, 1079}),
    PopupSubmenu("&User Communication", {1090, 1091}), PopupSubmenu("Program Branching(&J)", {1129, 1130, 1132, 1133}),
    PopupSubmenu("Linear Conversion(&X)", {1134, 1135, 1136, 1260}));
constexpr auto kTesrinPulse = PopupSubmenu("&Pulse", {1268, 1269, 1270});

constexpr auto kTesrinAdvanced =
    PopupNodes(kPopupAdvancedSection, kPopupMove, kPopupComparison, kPopupBinaryArithmetic, PopupMoreItems({1105}),
               kPopupBooleanComputation, kPopupBitShiftAndRotate, kPopupConversion, kTesrinWeekToLinear, kTesrinPulse,
               PopupSubmenu("Interrupt Control", {1271}), PopupItems({1051}));

constexpr auto kLXBookAdvanced = PopupNodes(
    kPopupAdvancedSection, kPopupMove, PopupMoreItems({1096, 1273, 1274}), kPopupComparison, PopupMoreItems({1102}),
    kPopupBinaryArithmetic, PopupMoreItems({1105}), kPopupBooleanComputation, PopupMoreItems({1278}),
    kPopupBitShiftAndRotate, PopupMoreItems({1272, 1286}), kPopupConversion, PopupMoreItems({1275, 1276, 1277}),
    kTesrinWeekToLinear, kTesrinPulse, PopupMoreItems({1287}), PopupSubmenu("Inter&rupt Control", {1271, 1283, 1284}),
    PopupSubmenu("Special &Timer", {1285, 1282, 1279, 1280, 1281}), PopupItems({1051}));

// The insert commands whose items show as far as the model has them, in the order the model
// rows count them.
const char* const kPopupModelItems[] = {"PopupDisplay", "PopupDigitalRead", "PopupXYConvertFormat",
                                   "PopupXtoYConvert", "PopupYtoXConvert", "PopupPid",
                                   "PopupPuls", "PopupPWM", "PopupRamp"};

int PopupModelItemsShown(const CPlc& plc) { return LumivexModel(plc.GetPLCExtensionType()).popupItems; }

} // namespace

// The smaller models use the first popup, the Lumivex-40 and -20Ry the second; in both, the display,
// conversion and pulse instructions show as far as the model has them.
const TFamilyPopup kTesrinPopups[kTesrinPopupCount] = {
    {.menuId = 5173,
     .name = "PopupTesrin",
     .sections = {kTesrinBasic, kTesrinAdvanced},
     .modelItems = kPopupModelItems,
     .modelItemsShown = PopupModelItemsShown},
    {.menuId = 5174,
     .name = "PopupLXBook",
     .sections = {kTesrinBasic, kLXBookAdvanced},
     .modelItems = kPopupModelItems,
     .modelItemsShown = PopupModelItemsShown},
};
