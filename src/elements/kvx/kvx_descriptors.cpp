/*
 * Holds the fixed properties of each Kvx instruction in one constant table and finds a row by coil
 * type. The rows ascend by coil type, and the lookup relies on that order because it searches by
 * halving. KvxDescriptors exposes the whole table for walking, FindKvxDescriptor answers with a
 * pointer or null, and KvxDescriptor builds on it and throws instead of returning null. No row is
 * copied on the way: callers get views into the same static data, which needs no set-up call and
 * does not change while the program runs.
 */
#include "elements/kvx/kvx_descriptors.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// class, coil type, mnemonic and description strings, function number, help context, operand
// texts, prompt rule, prompts, format operand, family base, writer, read-back, logic shape, out-pos
// placed by the constructor, operand markers, dialog
constexpr TKvxDescriptor kRows[] = {
    {"CJNOP", 1138, 21138, 23138, "0", 1013, 1, TKvxPromptRule::None, {}, false, "CKvxInstruction", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, nullptr},
    {"CJTBIN", 1139, 21139, 23139, "1", 1014, 1, TKvxPromptRule::None, {}, false, "CJNOP", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, nullptr},
    {"CJTBCD", 1140, 21140, 23140, "2", 1015, 1, TKvxPromptRule::None, {}, false, "CJNOP", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, nullptr},
    {"CJCMP", 1141, 21141, 23141, "3", 1016, 2, TKvxPromptRule::Repeat, {"S"}, false, "CKvxInstruction", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit1operandcoilDlg"},
    {"CJADDC", 1142, 21142, 23142, "4", 1017, 2, TKvxPromptRule::Repeat, {"S"}, false, "CJCMP", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit1operandcoilDlg"},
    {"CJSUBB", 1143, 21143, 23143, "5", 1018, 2, TKvxPromptRule::Repeat, {"S"}, false, "CJCMP", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit1operandcoilDlg"},
    {"CJMUL", 1144, 21144, 23144, "6", 1019, 2, TKvxPromptRule::Repeat, {"S"}, false, "CJCMP", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit1operandcoilDlg"},
    {"CJDIV", 1145, 21145, 23145, "7", 1020, 2, TKvxPromptRule::Repeat, {"S"}, false, "CJCMP", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit1operandcoilDlg"},
    {"CJDSFT", 1146, 21146, 23146, "8", 1021, 2, TKvxPromptRule::Repeat, {"drS/D"}, false, "CJCMP", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit1operandcoilDlg"},
    {"CJBCDS", 1147, 21147, 23147, "9", 1022, 2, TKvxPromptRule::Repeat, {"S"}, false, "CJCMP", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit1operandcoilDlg"},
    {"CJLD0", 1148, 21148, 23148, "10", 1023, 2, TKvxPromptRule::Repeat, {"ispS"}, false, "CJCMP", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit1operandcoilDlg"},
    {"CJLD0B", 1149, 21149, 23149, "11", 1024, 2, TKvxPromptRule::Repeat, {"ispS"}, false, "CJLD0", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit1operandcoilDlg"},
    {"CJLD0I", 1150, 21150, 23150, "12", 1025, 2, TKvxPromptRule::Repeat, {"tcdrS"}, false, "CJCMP", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit1operandcoilDlg"},
    {"CJLD1", 1151, 21151, 23151, "13", 1026, 2, TKvxPromptRule::Repeat, {"ispS"}, false, "CJLD0", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit1operandcoilDlg"},
    {"CJLD1B", 1152, 21152, 23152, "14", 1027, 2, TKvxPromptRule::Repeat, {"ispS"}, false, "CJCMP", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit1operandcoilDlg"},
    {"CJINC", 1153, 21153, 23153, "18", 1028, 2, TKvxPromptRule::Repeat, {"drS/D"}, false, "CJCMP", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit1operandcoilDlg"},
    {"CJDEC", 1154, 21154, 23154, "19", 1029, 2, TKvxPromptRule::Repeat, {"drS/D"}, false, "CJCMP", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit1operandcoilDlg"},
    {"CJST0", 1155, 21155, 23155, "20", 1030, 2, TKvxPromptRule::Repeat, {"D"}, false, "CJCMP", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit1operandcoilDlg"},
    {"CJST0B", 1156, 21156, 23156, "21", 1031, 2, TKvxPromptRule::Repeat, {"D"}, false, "CJCMP", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit1operandcoilDlg"},
    {"CJST0I", 1157, 21157, 23157, "22", 1032, 2, TKvxPromptRule::Repeat, {"tcdrD"}, false, "CJCMP", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit1operandcoilDlg"},
    {"CJST1", 1158, 21158, 23158, "23", 1033, 2, TKvxPromptRule::Repeat, {"D"}, false, "CJCMP", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit1operandcoilDlg"},
    {"CJST1B", 1159, 21159, 23159, "24", 1034, 2, TKvxPromptRule::Repeat, {"D"}, false, "CJCMP", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit1operandcoilDlg"},
    {"CJDISP", 1160, 21160, 23160, "25", 1035, 2, TKvxPromptRule::Repeat, {"oir"}, false, "CJCMP", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit1operandcoilDlg"},
    {"CWGE", 1161, 21161, 23161, "110", 1048, 4, TKvxPromptRule::List, {"S1", "S2", "oir"}, false, "CKvxInstruction", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "ddp", "DzKVXedit3operandcoilDlg"},
    {"CWLE", 1162, 21162, 23162, "120", 1049, 4, TKvxPromptRule::List, {"S1", "S2", "oir"}, false, "CWGE", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "ddp", "DzKVXedit3operandcoilDlg"},
    {"CWEQ", 1163, 21163, 23163, "130", 1050, 4, TKvxPromptRule::List, {"S1", "S2", "oir"}, false, "CWGE", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "ddp", "DzKVXedit3operandcoilDlg"},
    {"CWADD", 1164, 21164, 23164, "140", 1051, 3, TKvxPromptRule::List, {"S", "D"}, false, "CKvxInstruction", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "dd", "DzKVXedit2operandcoilDlg"},
    {"CTADD3", 1165, 21165, 23165, "144", 1091, 4, TKvxPromptRule::List, {"S1", "S2", "D"}, false, "CWGE", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "ddp", "DzKVXedit3operandcoilDlg"},
    {"CWSUB", 1166, 21166, 23166, "150", 1092, 3, TKvxPromptRule::List, {"S", "D"}, false, "CWADD", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "dd", "DzKVXedit2operandcoilDlg"},
    {"CTSUB3", 1167, 21167, 23167, "154", 1093, 4, TKvxPromptRule::List, {"S1", "S2", "D"}, false, "CTADD3", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "ddp", "DzKVXedit3operandcoilDlg"},
    {"CWMUL", 1168, 21168, 23168, "160", 1094, 3, TKvxPromptRule::List, {"S", "etcD"}, false, "CWADD", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "dd", "DzKVXedit2operandcoilDlg"},
    {"CTMUL", 1169, 21169, 23169, "163", 1095, 3, TKvxPromptRule::List, {"S", "D"}, false, "CWADD", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "dd", "DzKVXedit2operandcoilDlg"},
    {"CWDIV", 1170, 21170, 23170, "170", 1096, 3, TKvxPromptRule::List, {"S", "etcD"}, false, "CWADD", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "dd", "DzKVXedit2operandcoilDlg"},
    {"CTDIV", 1171, 21171, 23171, "173", 1097, 3, TKvxPromptRule::List, {"S", "D"}, false, "CWADD", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "dd", "DzKVXedit2operandcoilDlg"},
    {"CWAND3", 1172, 21172, 23172, "181", 1098, 4, TKvxPromptRule::List, {"S1", "S2", "D"}, false, "CWGE", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "ddp", "DzKVXedit3operandcoilDlg"},
    {"CWOR3", 1173, 21173, 23173, "191", 1099, 4, TKvxPromptRule::List, {"S1", "S2", "D"}, false, "CWGE", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "ddp", "DzKVXedit3operandcoilDlg"},
    {"CWXOR3", 1174, 21174, 23174, "201", 1100, 4, TKvxPromptRule::List, {"S1", "S2", "D"}, false, "CWGE", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "ddp", "DzKVXedit3operandcoilDlg"},
    {"CWCMP", 1175, 21175, 23175, "210", 1101, 5, TKvxPromptRule::List, {"S1", "S2", "S3", "oir"}, false, "CKvxInstruction", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "dddd", "DzKVXedit4operandcoilDlg"},
    {"CWMOV", 1176, 21176, 23176, "220", 1102, 3, TKvxPromptRule::List, {"ispS", "D"}, false, "CWADD", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "dd", "DzKVXedit2operandcoilDlg"},
    {"CWBMOV", 1177, 21177, 23177, "224", 1103, 4, TKvxPromptRule::List, {"eceS", "N-W", "D"}, false, "CWGE", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "ddp", "DzKVXedit3operandcoilDlg"},
    {"CWNSET", 1178, 21178, 23178, "225", 1104, 4, TKvxPromptRule::Wnset, {}, false, "CKvxInstruction", TKvxCodeForm::Default, TKvxCodeForm::Own, TKvxShape::Output, true, nullptr, "DzEditKVXNDataSetDlg"},
    {"CWNRS", 1179, 21179, 23179, "226", 1105, 4, TKvxPromptRule::List, {"N-W", "S", "D"}, false, "CWGE", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "ddp", "DzKVXedit3operandcoilDlg"},
    {"CCVNBN", 1180, 21180, 23180, "236", 1106, 4, TKvxPromptRule::List, {"oir", "N-b", "D"}, false, "CWGE", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "ddp", "DzKVXedit3operandcoilDlg"},
    {"CWRRWC", 1181, 21181, 23181, "240", 1107, 2, TKvxPromptRule::Repeat, {"etS/D"}, false, "CJCMP", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit1operandcoilDlg"},
    {"CWLRWC", 1182, 21182, 23182, "241", 1108, 2, TKvxPromptRule::Repeat, {"etS/D"}, false, "CJCMP", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit1operandcoilDlg"},
    {"CPDFMT", 1183, 21183, 23183, "260", 1109, 4, TKvxPromptRule::List, {"cH", "oir1", "oir2"}, true, "CWGE", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "ddp", "DzKVX_PDFMTcoilDlg"},
    {"CPDCMD", 1184, 21184, 23184, "270", 1110, 4, TKvxPromptRule::Pdcmd, {}, true, "CKvxInstruction", TKvxCodeForm::Default, TKvxCodeForm::Own, TKvxShape::Output, true, nullptr, "EditKVXPDCMDDlg"},
    {"CRET", 1185, 21185, 23185, "300", 1111, 1, TKvxPromptRule::None, {}, false, "CIRET", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::StandAlone, true, nullptr, nullptr},
    {"CITJMP", 1186, 21186, 23186, "304", 1113, 2, TKvxPromptRule::Repeat, {"TAG"}, false, "CJCMP", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit1operandcoilDlg"},
    {"CITCAL", 1187, 21187, 23187, "305", 1114, 2, TKvxPromptRule::Repeat, {"TAG"}, false, "CJCMP", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit1operandcoilDlg"},
    {"CBRGTO", 1188, 21188, 23188, "306", 1115, 3, TKvxPromptRule::Brgto, {}, false, "CKvxInstruction", TKvxCodeForm::Default, TKvxCodeForm::Own, TKvxShape::Output, false, nullptr, "DzEditKVXBRGotoDlg"},
    {"CBRGSB", 1189, 21189, 23189, "307", 1116, 3, TKvxPromptRule::Brgto, {}, false, "CBRGTO", TKvxCodeForm::Default, TKvxCodeForm::Own, TKvxShape::Output, false, nullptr, "DzEditKVXBRGotoDlg"},
    {"CSPRUN", 1190, 21190, 23190, "310", 1117, 2, TKvxPromptRule::Repeat, {"drS/D"}, true, "CFIEX", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVX_SPRUNcoilDlg"},
    {"CSPJMP", 1191, 21191, 23191, "320", 1118, 2, TKvxPromptRule::Repeat, {"S"}, false, "CJCMP", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit1operandcoilDlg"},
    {"CSPFRC", 1192, 21192, 23192, "330", 1119, 1, TKvxPromptRule::List, {}, true, "CTJMP", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit0operandcoilDlg"},
    {"CSPINH", 1193, 21193, 23193, "340", 1120, 1, TKvxPromptRule::List, {}, true, "CTJMP", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit0operandcoilDlg"},
    {"CFIFOF", 1194, 21194, 23194, "400", 1121, 4, TKvxPromptRule::List, {"cND/R", "cNR", "drD"}, true, "CPDFMT", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "ddp", "DzKVX_FIFOFcoilDlg"},
    {"CFIEX", 1195, 21195, 23195, "410", 1122, 2, TKvxPromptRule::Repeat, {"eceS"}, true, "CJCMP", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVX_FIEXcoilDlg"},
    {"CFOEX", 1196, 21196, 23196, "420", 1123, 2, TKvxPromptRule::Repeat, {"D"}, true, "CFIEX", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVX_FIEXcoilDlg"},
    {"CW12IM", 1197, 21197, 23197, "600", 1124, 4, TKvxPromptRule::List, {"S1", "D1", "D2"}, false, "CWGE", TKvxCodeForm::Own, TKvxCodeForm::Own, TKvxShape::Output, true, "hhd", "DzKVXedit3operandcoilDlg"},
    {"CW21IM", 1198, 21198, 23198, "601", 1125, 4, TKvxPromptRule::List, {"S1", "S2", "D1"}, false, "CWGE", TKvxCodeForm::Own, TKvxCodeForm::Own, TKvxShape::Output, true, "hdh", "DzKVXedit3operandcoilDlg"},
    {"CBILD", 1199, 21199, 23199, "610", 1126, 3, TKvxPromptRule::List, {"S1", "S2"}, false, "CWADD", TKvxCodeForm::Own, TKvxCodeForm::Own, TKvxShape::BitRead, true, "hd", "DzKVXedit2operandcoilDlg"},
    {"CBIST", 1200, 21200, 23200, "620", 1127, 3, TKvxPromptRule::List, {"D1", "D2"}, false, "CWADD", TKvxCodeForm::Own, TKvxCodeForm::Own, TKvxShape::Output, true, "hd", "DzKVXedit2operandcoilDlg"},
    {"CIRET", 1201, 21201, 23201, "702", 1128, 1, TKvxPromptRule::None, {}, false, "CJNOP", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::StandAlone, true, nullptr, nullptr},
    {"CUITIJ", 1202, 21202, 23202, "710", 1129, 2, TKvxPromptRule::Repeat, {"TAG"}, false, "CJCMP", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit1operandcoilDlg"},
    {"CT10MS", 1203, 21203, 23203, "750", 1130, 4, TKvxPromptRule::List, {"S", "D", "oir"}, false, "CWGE", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "ddp", "DzKVXedit3operandcoilDlg"},
    {"CSFWT", 1204, 21204, 23204, "760", 1131, 2, TKvxPromptRule::Repeat, {"S"}, false, "CJCMP", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit1operandcoilDlg"},
    {"CWDTR", 1205, 21205, 23205, "770", 1132, 1, TKvxPromptRule::None, {}, false, "CJNOP", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, nullptr},
    {"CXYFS", 1206, 21206, 23206, "800", 1133, 4, TKvxPromptRule::Xyfs, {}, true, "CKvxInstruction", TKvxCodeForm::Default, TKvxCodeForm::Own, TKvxShape::Output, true, nullptr, "EditKVXXYConvertFormatDlg"},
    {"CCVXTY", 1207, 21207, 23207, "830", 1134, 3, TKvxPromptRule::List, {"S", "etcD"}, true, "CWADD", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "dd", "DzKVXeditFormatAnd2operandcoilDlg"},
    {"CCVYTX", 1208, 21208, 23208, "860", 1135, 3, TKvxPromptRule::List, {"S", "D"}, true, "CCVXTY", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "dd", "DzKVXeditFormatAnd2operandcoilDlg"},
    {"CDFLTP", 1209, 21209, 23209, "904", 1137, 3, TKvxPromptRule::List, {"cDFN", "cN-W"}, false, "CKvxInstruction", TKvxCodeForm::Own, TKvxCodeForm::Own, TKvxShape::StandAlone, true, nullptr, "TDataFileEntry"},
    {"CDFLBM", 1210, 21210, 23210, "905", 0, 2, TKvxPromptRule::Repeat, {"cN-W"}, false, "CKvxInstruction", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::StandAlone, true, "k", nullptr},
    {"CFRA1U", 1211, 21211, 23211, "1000", 1138, 6, TKvxPromptRule::List, {"Dunit", "S1", "OPN", "S2", "D"}, false, "CKvxInstruction", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit5operandcoilDlg"},
    {"CFRA2U", 1212, 21212, 23212, "1001", 1139, 3, TKvxPromptRule::Fra2u, {}, false, "CKvxInstruction", TKvxCodeForm::Own, TKvxCodeForm::Own, TKvxShape::Output, false, nullptr, "DzEditFRA2UDlg"},
    {"CSCOWP", 1213, 21213, 23213, "1010", 1140, 3, TKvxPromptRule::List, {"S1", "S2"}, true, "CCVXTY", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "dd", "DzKVXeditFormatAnd2operandcoilDlg"},
    {"CRMTIO", 1214, 21214, 23214, "1060", 1141, 7, TKvxPromptRule::List, {"cMDL", "cTERM", "iir", "cN-B", "oir", "cN-B"}, false, "CNDSRC", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit6operandcoilDlg"},
    {"CUPRWP", 1215, 21215, 23215, "1070", 1142, 3, TKvxPromptRule::List, {"drPTC", "cCANC"}, false, "CWADD", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "dd", "DzKVXedit2operandcoilDlg"},
    {"CUECIJ", 1216, 21216, 23216, "1100", 1143, 2, TKvxPromptRule::Uecij, {}, true, "CKvxInstruction", TKvxCodeForm::Default, TKvxCodeForm::Own, TKvxShape::Output, true, nullptr, "EditKVXUECIJDlg"},
    {"CUITPZ", 1217, 21217, 23217, "1101", 1144, 1, TKvxPromptRule::None, {}, false, "CJNOP", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, nullptr},
    {"CHIIRD", 1218, 21218, 23218, "1110", 1145, 3, TKvxPromptRule::List, {"cMDL", "ior"}, false, "CWADD", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "dd", "DzKVXedit2operandcoilDlg"},
    {"CHIOWT", 1219, 21219, 23219, "1120", 1146, 3, TKvxPromptRule::List, {"cMDL", "ior"}, false, "CWADD", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "dd", "DzKVXedit2operandcoilDlg"},
    {"CT3TOD", 1220, 21220, 23220, "1200", 1147, 5, TKvxPromptRule::List, {"S1", "S2", "S3", "D"}, false, "CWCMP", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "dddd", "DzKVXedit4operandcoilDlg"},
    {"CTCSLD", 1221, 21221, 23221, "1201", 1148, 3, TKvxPromptRule::List, {"t/cSV", "D"}, false, "CWADD", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "dd", "DzKVXedit2operandcoilDlg"},
    {"CTCCST", 1222, 21222, 23222, "1202", 1149, 3, TKvxPromptRule::List, {"S", "t/cCV"}, false, "CWADD", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "dd", "DzKVXedit2operandcoilDlg"},
    {"CBMVTM", 1223, 21223, 23223, "1203", 1150, 4, TKvxPromptRule::List, {"TMODE", "S", "D"}, false, "CWGE", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "ddp", "DzKVXedit3operandcoilDlg"},
    {"CNDSRC", 1224, 21224, 23224, "1240", 1151, 7, TKvxPromptRule::List, {"Dunit", "DFLDR", "DATA", "S.TOP", "S.BTM", "drD"}, false, "CKvxInstruction", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit6operandcoilDlg"},
    {"CDREPL", 1225, 21225, 23225, "1241", 1152, 8, TKvxPromptRule::List, {"Dunit", "c999", "REPND", "REPLD", "R.TOP", "R.BTM", "drD"}, false, "CKvxInstruction", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit7operandcoilDlg"},
    {"CNDADD", 1226, 21226, 23226, "1242", 1153, 7, TKvxPromptRule::List, {"Dunit", "DFLDR", "S.TOP", "S.BTM", "SIGN", "drD"}, false, "CNDSRC", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit6operandcoilDlg"},
    {"CDFTOR", 1227, 21227, 23227, "1243", 1154, 6, TKvxPromptRule::List, {"DFLNO", "H.R", "NR", "D", "MODE"}, false, "CFRA1U", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit5operandcoilDlg"},
    {"CCVDU", 1228, 21228, 23228, "1244", 1155, 6, TKvxPromptRule::List, {"Dunit", "SIGN", "S", "SIGN", "D"}, false, "CFRA1U", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit5operandcoilDlg"},
    {"CKYMTX", 1229, 21229, 23229, "1250", 1156, 7, TKvxPromptRule::List, {"oir", "N-b", "iir", "N-b", "oir", "MODE"}, true, "CNDSRC", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVX_KYMTXcoilDlg"},
    {"CDSQFT", 1230, 21230, 23230, "1300", 1157, 9, TKvxPromptRule::List, {"MAX.S", "DFLNO", "iir", "DFLNO", "oir", "drAOT", "ceATS", "ceOTS"}, true, "CSRXFT", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVX_DSQFTcoilDlg"},
    {"CDSQEX", 1231, 21231, 23231, "1310", 1158, 5, TKvxPromptRule::List, {"dr", "iorIH", "iorFS", "MODE"}, true, "CWCMP", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "dddd", "DzKVX_DSQEXcoilDlg"},
    {"CSRXFT", 1232, 21232, 23232, "1320", 1159, 9, TKvxPromptRule::List, {"cPORT", "ST.DR", "oir", "MAXSD", "MINSD", "ENDDL", "drD", "DNLMT"}, false, "CKvxInstruction", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit8operandcoilDlg"},
    {"CSRXEX", 1233, 21233, 23233, "1321", 1160, 6, TKvxPromptRule::Srxex, {}, false, "CKvxInstruction", TKvxCodeForm::Default, TKvxCodeForm::Own, TKvxShape::Output, true, nullptr, "EditSRXEXDlg"},
    {"CUDCMS", 1234, 21234, 23234, "1322", 1161, 2, TKvxPromptRule::Repeat, {"iir"}, false, "CJCMP", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit1operandcoilDlg"},
    {"CSTXFT", 1235, 21235, 23235, "1330", 1162, 4, TKvxPromptRule::List, {"cPORT", "ST.DR", "oir"}, true, "CPDFMT", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "ddp", "DzKVX_STXFTcoilDlg"},
    {"CSTXEX", 1236, 21236, 23236, "1340", 1163, 4, TKvxPromptRule::Stxex, {}, true, "CKvxInstruction", TKvxCodeForm::Default, TKvxCodeForm::Own, TKvxShape::Output, true, nullptr, "EditSTXEXDlg"},
    {"CUIETM", 1237, 21237, 23237, "1430", 1164, 3, TKvxPromptRule::List, {"MODE", "drD"}, false, "CWADD", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "dd", "DzKVXedit2operandcoilDlg"},
    {"CBISRT", 1238, 21238, 23238, "1440", 1165, 4, TKvxPromptRule::List, {"S/R", "oirDT", "oirDB"}, false, "CWGE", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "ddp", "DzKVXedit3operandcoilDlg"},
    {"CBINOT", 1239, 21239, 23239, "1441", 1166, 4, TKvxPromptRule::List, {"iorST", "iorSB", "oirDT"}, false, "CWGE", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "ddp", "DzKVXedit3operandcoilDlg"},
    {"CBIMOV", 1240, 21240, 23240, "1442", 1167, 4, TKvxPromptRule::List, {"iorST", "iorSB", "oirDT"}, false, "CWGE", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "ddp", "DzKVXedit3operandcoilDlg"},
    {"CBIAND", 1241, 21241, 23241, "1443", 1168, 5, TKvxPromptRule::List, {"iorST", "iorSB", "iorST", "oirDT"}, false, "CWCMP", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "dddd", "DzKVXedit4operandcoilDlg"},
    {"CBIOR", 1242, 21242, 23242, "1444", 1169, 5, TKvxPromptRule::List, {"iorST", "iorSB", "iorST", "oirDT"}, false, "CWCMP", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "dddd", "DzKVXedit4operandcoilDlg"},
    {"CBIXOR", 1243, 21243, 23243, "1445", 1170, 5, TKvxPromptRule::List, {"iorST", "iorSB", "iorST", "oirDT"}, false, "CWCMP", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "dddd", "DzKVXedit4operandcoilDlg"},
    {"CBISCT", 1244, 21244, 23244, "1446", 1171, 4, TKvxPromptRule::List, {"iorST", "iorSB", "D"}, false, "CWGE", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "ddp", "DzKVXedit3operandcoilDlg"},
    {"CDRBSR", 1245, 21245, 23245, "1447", 1172, 3, TKvxPromptRule::List, {"drD", "N-th"}, false, "CWADD", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "dd", "DzKVXedit2operandcoilDlg"},
    {"CDRBRD", 1246, 21246, 23246, "1448", 1173, 3, TKvxPromptRule::List, {"drS", "N-th"}, false, "CBILD", TKvxCodeForm::Own, TKvxCodeForm::Own, TKvxShape::BitRead, true, "hd", "DzKVXedit2operandcoilDlg"},
    {"CANNFT", 1247, 21247, 23247, "1460", 1174, 8, TKvxPromptRule::List, {"MODE", "iir", "oir", "iirAL", "oirLP", "N-b", "dr"}, true, "CDREPL", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVX_ANNFTcoilDlg"},
    {"CANNEX", 1248, 21248, 23248, "1470", 1175, 1, TKvxPromptRule::List, {}, true, "CTJMP", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit0operandcoilDlg"},
    {"CTJMP", 1249, 21249, 23249, "5000", 1176, 1, TKvxPromptRule::List, {}, true, "CKvxInstruction", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit0operandcoilDlg"},
    {"CTAG", 1250, 21250, 23250, "8000", 1177, 1, TKvxPromptRule::List, {}, true, "CTJMP", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::StandAlone, true, nullptr, "DzKVXedit0operandcoilDlg"},
    {"CSTEP", 1251, 21251, 23251, "9000", 1178, 1, TKvxPromptRule::List, {}, true, "CTJMP", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit0operandcoilDlg"},
    {"CKXNWR", 1255, 21255, 23255, "1020", 1202, 7, TKvxPromptRule::List, {"cPORT", "cNROT", "ST.DR", "LCOPR", "RMOPR", "N-W"}, false, "CNDSRC", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKXNWRDlg"},
    {"CKXNWW", 1256, 21256, 23256, "1030", 1203, 7, TKvxPromptRule::List, {"cPORT", "cNROT", "ST.DR", "LCOPR", "RMOPR", "N-W"}, false, "CKXNWR", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKXNWRDlg"},
    {"CKXNBR", 1257, 21257, 23257, "1040", 1200, 7, TKvxPromptRule::List, {"cPORT", "cNROT", "ST.DR", "LCOPR", "RMOPR", "N-b"}, false, "CKXNWR", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKXNWRDlg"},
    {"CKXNBW", 1258, 21258, 23258, "1050", 1201, 7, TKvxPromptRule::List, {"cPORT", "cNROT", "ST.DR", "LCOPR", "RMOPR", "N-b"}, false, "CKXNWR", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKXNWRDlg"},
    {"CDJNZ", 1259, 21259, 23259, "303", 1112, 3, TKvxPromptRule::List, {"drS/D", "TAG"}, false, "CWADD", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "dd", "DzKVXedit2operandcoilDlg"},
    {"CCLKST", 1262, 21262, 23262, "940", 1304, 2, TKvxPromptRule::Repeat, {"drS"}, false, "CJCMP", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit1operandcoilDlg"},
    {"CCLKRD", 1263, 21263, 23263, "941", 1303, 2, TKvxPromptRule::Repeat, {"drD"}, false, "CJCMP", TKvxCodeForm::Default, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, "DzKVXedit1operandcoilDlg"},
    {"CCLKCF", 1264, 21264, 23264, "942", 1301, 4, TKvxPromptRule::List, {"cdrN", "cdrP", "drT"}, false, "CWGE", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "ddp", "DzKVXedit3operandcoilDlg"},
    {"CCLKCP", 1265, 21265, 23265, "943", 1302, 5, TKvxPromptRule::List, {"cdrN", "cdrP", "drT", "oir"}, false, "CWCMP", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, "dddd", "DzKVXedit4operandcoilDlg"},
    {"CCLKAJ", 1266, 21266, 23266, "944", 1300, 1, TKvxPromptRule::None, {}, false, "CJNOP", TKvxCodeForm::Own, TKvxCodeForm::Default, TKvxShape::Output, true, nullptr, nullptr},
};

// Stops the build when a row is added or dropped without changing this count. It checks the number
// only, not the order or a repeated coil type, so those stay with whoever edits the table. A new
// row belongs at the place its coil type gives it: type 1253 would go between CSTEP with 1251 and
// CKXNWR with 1255, and the count would become 125. In the present rows the mnemonic string is the
// coil type plus 20000 and the description string the coil type plus 22000, as in 1138, 21138 and
// 23138.
static_assert(std::size(kRows) == 124);

} // namespace

// The operand text count includes operand 0, so a List row has one prompt fewer than texts: CWCMP
// has 5 texts and 4 prompts. Repeat rows pair 2 texts with a single prompt. Where operand markers
// are given, there is one letter for each text after operand 0, as "dddd" for CWCMP, so changing a
// count means changing the prompts and markers too. Markers can be null even where the writer is
// Own, as in CJNOP and CDFLTP, and the dialog can be null as well, so code walking the rows must
// test both before reading them.
std::span<const TKvxDescriptor> KvxDescriptors() { return kRows; }

// Suits callers that do not know yet whether a coil type belongs to this table, since null is an
// ordinary answer here. The numbering has gaps, so lying between the first type 1138 and the last
// type 1266 is not enough: 1252 to 1254, 1260 and 1261 have no row. The coil type 1030 that marks
// an F147 element in the advanced instruction code lies below the first row and gives null too.
// The 1030 in the CJST0 row is its help context, a separate number that this search does not look
// at.
const TKvxDescriptor* FindKvxDescriptor(int coilType)
{
    // The span is a pointer and a length, so this local copy is cheap and its end does not affect
    // the result: the pointer returned below leads into the table, not into the span. Only the
    // coil type can be searched by halving. Function numbers are texts and do not ascend through
    // the rows, since CDJNZ with "303" comes after CKXNBW with "1050", so finding a row by
    // function number would need a walk over the whole span. Family bases do not follow the row
    // order either: CRET at 1185 names CIRET at 1201.
    const std::span<const TKvxDescriptor> rows = KvxDescriptors();
    // Finds the first row whose coil type is not below the wanted one, in about seven comparisons
    // for 124 rows. For 1263 the rows up to CCLKST with 1262 count as smaller, so the search stops
    // at CCLKRD. For 1253 it stops at CKXNWR with 1255, the next higher type, so the result is a
    // candidate and not yet a match. The comparison takes the row first and the number second
    // because lower_bound calls it in that order. A row out of sequence could make this search
    // miss rows that are present.
    auto found = std::lower_bound(rows.begin(), rows.end(), coilType,
                                  [](const TKvxDescriptor& row, int code) { return row.coilType < code; });
    // The end test must come first, because a coil type above 1266 leaves the iterator behind the
    // last row, where there is nothing to read. The equality test then rejects the neighbour found
    // for a gap or for a type below the table: 1253 arrives here with the row for 1255, and 1000
    // with the first row, 1138, and both give null. Taking the address of the dereferenced
    // iterator yields a plain pointer whatever iterator type the span uses. If two rows shared a
    // coil type, the earlier one would be returned.
    return found != rows.end() && found->coilType == coilType ? &*found : nullptr;
}

// For callers that already hold a coil type of this table and need its row, so they can use the
// result without a null test. Type 1175 gives the CWCMP row, while 1260 falls in a gap and ends in
// std::out_of_range. Where a foreign type is a normal case, as when going through mixed elements,
// FindKvxDescriptor fits better because it reports a miss without an exception. The exception is
// not caught here, so a caller that may pass such a type has to handle it.
const TKvxDescriptor& KvxDescriptor(int coilType)
{
    // Both lookups share one search, so they agree on which coil types exist, and a change to the
    // row order or the comparison has to be made in one place only. The pointer is either null or
    // the exact match, since neighbours have already been rejected, and no second comparison of
    // the coil type is needed here.
    const TKvxDescriptor* row = FindKvxDescriptor(coilType);
    // The test has to stand before the dereference below, as a null pointer must not be turned
    // into a reference. The message carries the number that was asked for, so type 1260 reads "no
    // Kvx instruction has coil type 1260", which tells an unknown type from other range errors. A
    // handler for std::logic_error or std::exception also catches it, because std::out_of_range
    // derives from both.
    if (!row)
        throw std::out_of_range("no Kvx instruction has coil type " + std::to_string(coilType));
    // The reference leads to the static row itself, so it stays valid for the rest of the program
    // and nobody has to release it. Binding it to a const reference keeps using that row, while
    // storing it in a plain variable copies the whole descriptor. Two calls with the same coil
    // type refer to the same object, so rows can be compared by address.
    return *row;
}
