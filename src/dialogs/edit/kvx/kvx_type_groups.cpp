/*
 * Records which instruction codes share a dialog and finds the group for a dialog name and a code.
 * The order of codes within a row matters: it decides which Type button offers each one, and in
 * N::Last rows the final code is also the answer when no button is checked. FindKvxTypeGroup
 * returns a pointer into this constant table, so callers may hold on to it but do not own it.
 */
#include "dialogs/edit/kvx/kvx_type_groups.h"

#include <algorithm>
#include <cstring>

namespace {

// Resource ids for the caption of the format list, used in the second column from the right.
enum : int { sidNumber = 722, sidBlock = 9520, sidInstructionNumber = 9521 };

using N = TKvxNoChoice;
// Names for two neighbouring bool columns, asksPlc and then alwaysChecked. The compiler would
// accept them swapped, so keep each pair to its own column.
constexpr bool kAsks = true, kShowsAll = false;
constexpr bool kChecksOwn = false, kChecksFirst = true;

// Dialog names that head several rows. They are compared with the dialog's ClassName by strcmp, so
// spelling and case must match exactly.
const char* const kEdit0 = "DzKVXedit0operandcoilDlg";
const char* const kEdit1 = "DzKVXedit1operandcoilDlg";
const char* const kEdit2 = "DzKVXedit2operandcoilDlg";
const char* const kFormat2 = "DzKVXeditFormatAnd2operandcoilDlg";
const char* const kEdit3 = "DzKVXedit3operandcoilDlg";
const char* const kEdit4 = "DzKVXedit4operandcoilDlg";

// The dialogs of no to three operands show a sibling only where the PLC takes it; from four
// operands up, and in the instruction-specific dialogs, every button shows.
const std::vector<TKvxTypeGroup> kGroups = {
    // tag and step instructions
    {kEdit0, 0, {1249, 1250}, N::Last, kAsks, kChecksOwn, 0, 10},
    {kEdit0, 1, {1192, 1193, 1251}, N::Last, kAsks, kChecksOwn, 0, 10},
    {kEdit0, 2, {1248}, N::HandedIn, kAsks, kChecksOwn, 0, 10},
    // one operand
    {kEdit1, 0, {1141}, N::Fixed, kAsks, kChecksOwn, 0, 10},
    {kEdit1, 1, {1142, 1143, 1144, 1145}, N::Last, kAsks, kChecksOwn, 0, 10},
    {kEdit1, 2, {1146, 1147, 1181, 1182}, N::Last, kAsks, kChecksOwn, 0, 10},
    {kEdit1, 3, {1148, 1149, 1150, 1151, 1152}, N::Last, kAsks, kChecksOwn, 0, 10},
    {kEdit1, 4, {1153, 1154}, N::Last, kAsks, kChecksOwn, 0, 10},
    {kEdit1, 5, {1155, 1156, 1157, 1158, 1159}, N::Last, kAsks, kChecksOwn, 0, 10},
    {kEdit1, 6, {1160}, N::Fixed, kAsks, kChecksOwn, 0, 10},
    {kEdit1, 7, {1186, 1187}, N::Last, kAsks, kChecksOwn, 0, 10},
    {kEdit1, 8, {1191}, N::HandedIn, kAsks, kChecksOwn, 0, 10},
    {kEdit1, 10, {1202}, N::Fixed, kAsks, kChecksOwn, 0, 10},
    {kEdit1, 11, {1204}, N::Fixed, kAsks, kChecksOwn, 0, 10},
    {kEdit1, 12, {1234}, N::Fixed, kAsks, kChecksOwn, 0, 10},
    {kEdit1, 13, {1262, 1263}, N::Last, kAsks, kChecksOwn, 0, 10},
    {"DzKVX_FIEXcoilDlg", 0, {1195, 1196}, N::Last, kShowsAll, kChecksOwn, 0, 10},
    {"DzKVX_SPRUNcoilDlg", 0, {1190}, N::HandedIn, kShowsAll, kChecksOwn, sidNumber, 10},
    // two operands
    {kEdit2, 1, {1164, 1166, 1168, 1170}, N::Last, kAsks, kChecksOwn, 0, 10},
    {kEdit2, 2, {1169, 1171}, N::Last, kAsks, kChecksOwn, 0, 10},
    {kEdit2, 3, {1176, 1221, 1222}, N::Last, kAsks, kChecksOwn, 0, 10},
    {kEdit2, 4, {1259}, N::Fixed, kAsks, kChecksOwn, 0, 10},
    {kEdit2, 5, {1199, 1200, 1245, 1246}, N::Last, kAsks, kChecksOwn, 0, 10},
    {kEdit2, 6, {1215}, N::Fixed, kAsks, kChecksOwn, 0, 10},
    {kEdit2, 7, {1218, 1219}, N::Last, kAsks, kChecksOwn, 0, 10},
    {kEdit2, 8, {1237}, N::Fixed, kAsks, kChecksOwn, 0, 10},
    {kFormat2, 6, {1213}, N::Fixed, kShowsAll, kChecksFirst, sidBlock, 4},
    {kFormat2, 0, {1207, 1208}, N::Last, kShowsAll, kChecksOwn, sidInstructionNumber, 10},
    // three operands
    {kEdit3, 1, {1161, 1162, 1163}, N::Last, kAsks, kChecksOwn, 0, 10},
    {kEdit3, 2, {1165, 1167}, N::Last, kAsks, kChecksOwn, 0, 10},
    {kEdit3, 3, {1177, 1179, 1223}, N::Last, kAsks, kChecksOwn, 0, 10},
    {kEdit3, 5, {1172, 1173, 1174}, N::Last, kAsks, kChecksOwn, 0, 10},
    {kEdit3, 6, {1180, 1238, 1239, 1240, 1244}, N::Last, kAsks, kChecksOwn, 0, 10},
    {kEdit3, 8, {1197, 1198}, N::Last, kAsks, kChecksOwn, 0, 10},
    {kEdit3, 9, {1203}, N::Fixed, kAsks, kChecksOwn, 0, 10},
    {kEdit3, 13, {1264}, N::HandedIn, kAsks, kChecksOwn, 0, 10},
    {"DzKVX_PDFMTcoilDlg", 0, {1183}, N::HandedIn, kShowsAll, kChecksOwn, 0, 10},
    {"DzKVX_STXFTcoilDlg", 0, {1235}, N::HandedIn, kShowsAll, kChecksOwn, sidNumber, 10},
    {"DzKVX_FIFOFcoilDlg", 0, {1194}, N::HandedIn, kShowsAll, kChecksOwn, 0, 10},
    // four operands
    {kEdit4, 1, {1175}, N::Fixed, kShowsAll, kChecksOwn, 0, 10},
    {kEdit4, 2, {1220}, N::Fixed, kShowsAll, kChecksOwn, 0, 10},
    {kEdit4, 3, {1241, 1242, 1243}, N::Last, kShowsAll, kChecksOwn, 0, 10},
    {kEdit4, 13, {1265}, N::HandedIn, kShowsAll, kChecksOwn, 0, 10},
    {"DzKVX_DSQEXcoilDlg", 0, {1231}, N::HandedIn, kShowsAll, kChecksOwn, sidNumber, 10},
    // five to eight operands: one group each
    {"DzKVXedit5operandcoilDlg", 0, {1211, 1227, 1228}, N::Last, kShowsAll, kChecksOwn, 0, 10},
    {"DzKVXedit6operandcoilDlg", 0, {1224, 1226, 1214}, N::Last, kShowsAll, kChecksOwn, 0, 10},
    {"DzKVX_KYMTXcoilDlg", 0, {1229}, N::HandedIn, kShowsAll, kChecksOwn, 0, 10},
    {"DzKXNWRDlg", 0, {1255, 1256, 1257, 1258}, N::Last, kShowsAll, kChecksOwn, 0, 10},
    {"DzKVXedit7operandcoilDlg", 0, {1225}, N::HandedIn, kShowsAll, kChecksOwn, 0, 10},
    {"DzKVX_ANNFTcoilDlg", 0, {1247}, N::HandedIn, kShowsAll, kChecksOwn, sidNumber, 10},
    {"DzKVXedit8operandcoilDlg", 0, {1232}, N::HandedIn, kShowsAll, kChecksOwn, 0, 10},
    {"DzKVX_DSQFTcoilDlg", 0, {1230}, N::HandedIn, kShowsAll, kChecksOwn, sidNumber, 10},
};

} // namespace

const TKvxTypeGroup* FindKvxTypeGroup(const char* dialog, uint16_t coilType)
{
    // strcmp must not be given a null pointer, so a missing name is answered here.
    if (!dialog)
        return nullptr;
    // The last row seen for this dialog and the number of such rows; the pointer is used only when
    // that number is 1.
    const TKvxTypeGroup* only = nullptr;
    int groups = 0;
    for (const TKvxTypeGroup& row : kGroups) {
        if (std::strcmp(row.dialog, dialog) != 0)
            continue;
        // A row listing the code ends the search at once. For DzKVXedit2operandcoilDlg and 1200,
        // the rows before {1199, 1200, 1245, 1246} are passed over and that one is returned. A
        // code listed in two rows of one dialog would get the first.
        if (std::find(row.buttons.begin(), row.buttons.end(), coilType) != row.buttons.end())
            return &row;
        only = &row;
        ++groups;
    }
    // No row lists the code. DzKXNWRDlg has a single row, so it gets that row even for 1141;
    // DzKVXedit0operandcoilDlg has three, none of them a better choice than the others, so it gets
    // null, as does a name with no rows.
    return groups == 1 ? only : nullptr;
}
