#include "plc/instruction_catalogue.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>

namespace {

// Names and descriptions are string-table numbers; by coil type.
constexpr TCatalogueInstruction kCatalogue[] = {
    {1270, 1001, 1001, 1271},   // A
    {1272, 1002, 1001, 1273},   // B
    {1290, 1003, 1002, 1291},   // OUT
    {1292, 1004, 1002, 1293},   // OUTN
    {1278, 1005, 1038, 1279},   // MCS
    {1276, 1006, 1038, 1277},   // MCR
    {1314, 1007, 1044, 1315},   // SET
    {1312, 1008, 1044, 1313},   // RST
    {1268, 1009, 1036, 1269},   // JMP
    {1266, 1010, 1036, 1267},   // JEND
    {9700, 1011, 1046, 9701},   // SOT
    {1326, 1012, 1046, 1327},   // SOTU
    {1324, 1013, 1046, 1325},   // SOTD
    {1252, 1014, 1010, 1253},   // END
    {1330, 1019, 1047, 1331},   // TIM
    {1332, 1020, 1047, 1333},   // TMH
    {1334, 1021, 1047, 1335},   // TMS
    {1424, 1022, 1047, 1425},   // TML
    {1240, 1023, 1007, 1241},   // CNT
    {1316, 1024, 1045, 1319},   // SFR
    {1317, 1025, 1045, 1318},   // SFRN
    {1218, 1026, 1008, 1219},   // CC=
    {1220, 1027, 1008, 1221},   // CC>=
    {1090, 1030, 1011, 9704},   // F147
    {1092, 1031, 1012, 9705},   // F247
    {1222, 1033, 1007, 1223},   // CDP
    {1242, 1034, 1007, 1243},   // CUD
    {1196, 1050, 1037, 1197},   // MACRO
    {1286, 1051, 1043, 1287},   // NOP
    {1280, 1052, 1039, 1281},   // MOV
    {1282, 1053, 1040, 1283},   // MOVN
    {1262, 1054, 1041, 1263},   // IMOV
    {1264, 1055, 1042, 1265},   // IMOVN
    {1228, 1056, 1052, 1229},   // CMP=
    {1238, 1057, 1052, 1239},   // CMP<>
    {1236, 1058, 1052, 1237},   // CMP<
    {1232, 1059, 1052, 1233},   // CMP>
    {1234, 1060, 1052, 1235},   // CMP<=
    {1230, 1061, 1052, 1231},   // CMP>=
    {1202, 1062, 1053, 1203},   // ADD
    {1328, 1063, 1053, 1329},   // SUB
    {1284, 1064, 1053, 1285},   // MUL
    {1248, 1065, 1053, 1249},   // DIV
    {1206, 1066, 1054, 1207},   // ANDW
    {1288, 1067, 1054, 1289},   // ORW
    {1336, 1068, 1054, 1337},   // XORW
    {1320, 1069, 1055, 1321},   // SFTL
    {1322, 1070, 1055, 1323},   // SFTR
    {1308, 1071, 1056, 1309},   // ROTL
    {1310, 1072, 1056, 1311},   // ROTR
    {1214, 1073, 1057, 1215},   // CALR
    {1216, 1074, 1057, 1217},   // CALW
    {1224, 1075, 1057, 1225},   // CLKR
    {1226, 1076, 1057, 1227},   // CLKW
    {1204, 1077, 1006, 1205},   // ADJ
    {1246, 1078, 1058, 1247},   // DISP
    {1244, 1079, 1059, 1245},   // DGRD
    {1208, 1080, 1060, 1209},   // ANR0
    {1210, 1081, 1060, 1211},   // ANR1
    {1294, 1082, 1061, 1295},   // PULS
    {1301, 1083, 1062, 1302},   // PWM
    {1212, 1084, 1063, 1213},   // A/D
    {1254, 1085, 1064, 1255},   // HSC0
    {1256, 1086, 1065, 1257},   // HSC1
    {1258, 1087, 1066, 1259},   // HSC2
    {1260, 1088, 1067, 1261},   // HSC3
    {1194, 1089, 1070, 1195},   // CMP2
    {1200, 1090, 1068, 1201},   // TXD
    {1198, 1091, 1069, 1199},   // RXD
    {1062, 1092, 1075, 1063},   // DC=
    {1064, 1093, 1075, 1065},   // DC>=
    {1414, 1094, 1076, 1415},   // TC=
    {1416, 1095, 1076, 1417},   // TC>=
    {1030, 1096, 1077, 1031},   // BMOV
    {1346, 1097, 1078, 1347},   // NSET
    {1344, 1098, 1079, 1345},   // NRS
    {1122, 1099, 1080, 1125},   // IBMV
    {1123, 1100, 1080, 1124},   // IBMVN
    {1486, 1101, 1081, 1487},   // XCHG
    {1126, 1102, 1082, 1127},   // ICMP>=
    {1128, 1103, 1053, 1129},   // INC
    {1066, 1104, 1053, 1067},   // DEC
    {1368, 1105, 1053, 1369},   // ROOT
    {1400, 1106, 1053, 1401},   // SUM
    {1342, 1107, 1054, 1343},   // NEG
    {1370, 1108, 1056, 1371},   // ROTLC
    {1372, 1109, 1056, 1373},   // ROTRC
    {1010, 1110, 1056, 1011},   // BCDLS
    {1120, 1111, 1083, 1121},   // HTOB
    {1040, 1112, 1083, 1041},   // BTOH
    {1118, 1113, 1083, 1119},   // HTOA
    {1006, 1114, 1083, 1007},   // ATOH
    {1038, 1115, 1083, 1039},   // BTOA
    {1004, 1116, 1083, 1005},   // ATOB
    {1088, 1117, 1083, 1089},   // DTDV
    {1086, 1118, 1083, 1087},   // DTCB
    {1462, 1119, 1084, 1463},   // WKCMP
    {1464, 1120, 1084, 1465},   // WKTBL
    {1046, 1121, 1058, 1047},   // CDISP
    {1188, 1129, 227, 1189},   // LJMP
    {1186, 1130, 227, 1187},   // LCAL
    {1074, 1131, 227, 1075},   // DJNZ
    {1184, 1132, 227, 1185},   // LABEL
    {1190, 1133, 227, 1191},   // LRET
    {1488, 1134, 1089, 1489},   // XYFS
    {1054, 1135, 1089, 1055},   // CVXTY
    {1056, 1136, 1089, 1057},   // CVYTX
    {1008, 1137, 1090, 1009},   // AVRG
    {1495, 1260, 803, 1496},   // PID
    {1497, 1261, 802, 1498},   // CMACRO
    {1509, 1267, 1514, 1510},   // WKTIM
    {1511, 1268, 1061, 1512},   // PULS
    {1513, 1269, 1062, 1514},   // PWM
    {1515, 1270, 1504, 1516},   // RAMP
    {1517, 1271, 1305, 1518},   // IOREF
    {1521, 1272, 1501, 1522},   // WSFT
    {1122, 1273, 1080, 1125},   // IBMV
    {1123, 1274, 1436, 1124},   // IBMVN
    {1523, 1275, 1502, 1524},   // ENCO
    {1525, 1276, 1503, 1526},   // DECO
    {1527, 1277, 1516, 1528},   // BCNT
    {1529, 1278, 1506, 1530},   // ALT
    {1531, 1279, 1507, 1532},   // DTIM
    {1533, 1280, 1507, 1534},   // DTMH
    {1535, 1281, 1507, 1536},   // DTMS
    {1537, 1282, 1507, 1538},   // DTML
    {1539, 1283, 1511, 1540},   // EI
    {1541, 1284, 1511, 1542},   // DI
    {1543, 1285, 1515, 1544},   // TTIM
    {1010, 1286, 1430, 1011},   // BCDLS
    {1545, 1287, 1505, 1546},   // ZRN
};

} // namespace

const TCatalogueInstruction* FindCatalogueInstruction(unsigned int coilType)
{
    const auto before = [](const TCatalogueInstruction& row, unsigned int code) { return row.coilType < code; };
    const auto* found = std::lower_bound(std::begin(kCatalogue), std::end(kCatalogue), coilType, before);
    return found != std::end(kCatalogue) && found->coilType == coilType ? found : nullptr;
}

std::vector<CoilTableEntry> BuildCoilTable(std::initializer_list<std::span<const TOfferedInstruction>> parts)
{
    std::vector<CoilTableEntry> table;
    for (std::span<const TOfferedInstruction> part : parts) {
        for (const TOfferedInstruction& instruction : part) {
            const TCatalogueInstruction* row = FindCatalogueInstruction(instruction.coilType);
            if (!row)
                throw std::out_of_range("no catalogued instruction has coil type " +
                                        std::to_string(instruction.coilType));
            const unsigned int help = instruction.helpContext ? instruction.helpContext : row->helpContext;
            table.push_back({row->nameId, row->coilType, help, row->descriptionId, instruction.validDataTypes});
        }
    }
    table.push_back({kCoilTableEnd, 0, 0, 0, 0});
    return table;
}
