// The family's popup submenus as data, put together from the submenus the families share
// (plc/popup_tree.h) and the family's own.
#include "families/kvx/kvx_popups.h"

#include "plc/popup_tree.h"

namespace {

// The whole content of PopupPellic, which has no advanced section. PopupNodes joins sections,
// loose items and shared submenus into one constant node list, in the order given.
constexpr auto kPellicBasic = PopupNodes(kPopupBasicSection, PopupItems({1001, 1002, 1003, 1007, 1008, 1011, 1019}),
                                         kPopupCounterSubmenus, kPopupProgramFlow);
// The Jorvan adds the high-speed timer.
constexpr auto kJorvanBasic =
    PopupNodes(kPopupBasicSection, PopupItems({1001, 1002, 1003, 1007, 1008, 1011, 1019, 1203}), kPopupCounterSubmenus,
               kPopupProgramFlow);

// The advanced sections of the three Jorvan popups differ only in the heading, the data
// conversion's access key, the clock and the program protect.
constexpr auto kJorvanMoveToShift =
    PopupNodes(PopupSubmenu("&Move", {1176, 1177, 1178, 1179, 1197, 1198}),
               PopupSubmenu("&Comparison", {1141, 1161, 1162, 1163, 1175}),
               PopupSubmenu("Binary &arithmetic", {1142, 1143, 1144, 1145, 1165, 1167, 1169, 1171, 1153, 1154}),
               PopupSubmenu("&Load/store", {1148, 1149, 1151, 1152, 1155, 1156, 1158, 1159, 1150, 1157, 1199, 1200}),
               PopupSubmenu("&Boolean computation", {1172, 1173, 1174}), PopupSubmenu("&Shift", {1146, 1147}));
// Kept as bare ids rather than a finished submenu, because the caption around them varies: "Data
// con&version" in one popup and "&Data conversion" in the other two.
constexpr int kJorvanDataConversion[] = {1139, 1140};
// Separate from kJorvanMoveToShift because the data conversion submenu stands between the two
// groups. A change here reaches all three Jorvan popups.
constexpr auto kJorvanDisplayToLinear =
    PopupNodes(PopupSubmenu("D&isplay/print", {1160, 1183, 1184}), PopupSubmenu("&Program branching", {1249, 1250}),
               PopupSubmenu("S&tep Advance", {1190, 1191, 1192, 1193, 1251}),
               PopupSubmenu("&Linear conversion", {1206, 1207, 1208}));

// The pattern that the other two advanced sections follow: heading, first group, data conversion,
// second group, then loose items that belong to no submenu.
constexpr auto kJorvan_11Advanced = PopupNodes(PopupSection("&Advanced Instructions"), kJorvanMoveToShift,
                                               PopupSubmenu("Data con&version", kJorvanDataConversion),
                                               kJorvanDisplayToLinear, PopupItems({1204, 1138}));
// Differs from the section above by the clock submenu and by item 1215 among the loose items. The
// clock's access key is its O, as C already belongs to the comparison submenu.
constexpr auto kJorvan_11TAdvanced = PopupNodes(
    PopupSection("&Advanced Instructions"), kJorvanMoveToShift, PopupSubmenu("&Data conversion", kJorvanDataConversion),
    kJorvanDisplayToLinear, PopupSubmenu("Cl&ock", {1266, 1264, 1265, 1263, 1262}), PopupItems({1204, 1215, 1138}));
// Has the same entries as kJorvan_11Advanced, and only the captions differ. Item 1215 is absent
// because PopupJorvan_12 offers it in the section below.
constexpr auto kJorvan_12Standard = PopupNodes(PopupSection("&Advanced Instructions(Standerd)"), kJorvanMoveToShift,
                                               PopupSubmenu("&Data conversion", kJorvanDataConversion),
                                               kJorvanDisplayToLinear, PopupItems({1204, 1138}));

// The third section of PopupJorvan_12 and used by no other popup. Several captions repeat those of
// the standard section, such as "&Move", but the ids under them are different, so an instruction
// must be added to the section it belongs to. Item 1215 sits here in the last submenu instead of
// among loose items.
constexpr auto kJorvan_12QxcQxd =
    PopupNodes(PopupSection("QXC/QXD CPU Instructions(&H)"), PopupSubmenu("&Move", {1221, 1222, 1223, 1227}),
               PopupSubmenu("Binary &arithmetic", {1164, 1166, 1168, 1170, 1211, 1212}),
               PopupSubmenu("&Bit data processing", {1180, 1238, 1239, 1240, 1241, 1242, 1243, 1244, 1245, 1246}),
               PopupSubmenu("Data &rotation", {1181, 1182}), PopupSubmenu("Data &conversion", {1220, 1228}),
               PopupSubmenu("Array/&File data processing", {1224, 1225, 1226, 1194, 1195, 1196}),
               PopupSubmenu("Remote/&High-speed I/O", {1214, 1218, 1219, 1229}),
               PopupSubmenu("&Program branching", {1259, 1186, 1187, 1185, 1188, 1189, 1230, 1231}),
               PopupSubmenu("Comm&unication", {1232, 1233, 1234, 1235, 1236, 1255, 1256, 1257, 1258}),
               PopupSubmenu("User &interrupt", {1201, 1202, 1216, 1217, 1237, 1247, 1248}),
               PopupSubmenu("&Protect/WDT(&P)", {1213, 1215, 1205}));

} // namespace

// One popup per menu id of the models.
const TFamilyPopup kKvxPopups[kKvxPopupCount] = {
    {.menuId = 5136, .name = "PopupJorvan_11", .sections = {kJorvanBasic, kJorvan_11Advanced}},
    {.menuId = 5137, .name = "PopupJorvan_11T", .sections = {kJorvanBasic, kJorvan_11TAdvanced}},
    {.menuId = 5138, .name = "PopupJorvan_12", .sections = {kJorvanBasic, kJorvan_12Standard, kJorvan_12QxcQxd}},
    {.menuId = 5132, .name = "PopupPellic", .sections = {kPellicBasic}},
};
