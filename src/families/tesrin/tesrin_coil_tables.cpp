#include "families/tesrin/tesrin_coil_tables.h"

#include <vector>

namespace {

// Which tables hold a row.
enum : unsigned char { T16 = 1, T18 = 2, T19 = 4, T20 = 8, All = T16 | T18 | T19 | T20 };

struct TTesrinRow {
    CoilTableEntry entry;
    unsigned char tables;
};

// Names and descriptions are string-table numbers; the last entry field is the allowed data
// types (1 W, 2 I, 4 D, 8 L).
const TTesrinRow kRows[] = {
    {{1270, 1001, 1001, 1271, 0}, All},   // A
    {{1272, 1002, 1001, 1273, 0}, All},   // B
    {{1290, 1003, 1002, 1291, 0}, All},   // OUT
    {{1292, 1004, 1002, 1293, 0}, All},   // OUTN
    {{1314, 1007, 1044, 1315, 0}, All},   // SET
    {{1312, 1008, 1044, 1313, 0}, All},   // RST
    {{1326, 1012, 1046, 1327, 0}, All},   // SOTU
    {{1324, 1013, 1046, 1325, 0}, All},   // SOTD
    {{1424, 1022, 1047, 1425, 0}, All},   // TML
    {{1330, 1019, 1047, 1331, 0}, All},   // TIM
    {{1332, 1020, 1047, 1333, 0}, All},   // TMH
    {{1334, 1021, 1047, 1335, 0}, All},   // TMS
    {{1240, 1023, 1007, 1241, 0}, All},   // CNT
    {{1222, 1033, 1007, 1223, 0}, All},   // CDP
    {{1242, 1034, 1007, 1243, 0}, All},   // CUD
    {{1316, 1024, 1045, 1319, 0}, All},   // SFR
    {{1317, 1025, 1045, 1318, 0}, All},   // SFRN
    {{1218, 1026, 1008, 1219, 0}, All},   // CC=
    {{1220, 1027, 1008, 1221, 0}, All},   // CC>=
    {{1062, 1092, 1075, 1063, 0}, All},   // DC=
    {{1064, 1093, 1075, 1065, 0}, All},   // DC>=
    {{1278, 1005, 1038, 1279, 0}, All},   // MCS
    {{1276, 1006, 1038, 1277, 0}, All},   // MCR
    {{1268, 1009, 1036, 1269, 0}, All},   // JMP
    {{1266, 1010, 1036, 1267, 0}, All},   // JEND
    {{1252, 1014, 1010, 1253, 0}, All},   // END
    {{1286, 1051, 1043, 1287, 0}, All},   // NOP
    {{1280, 1052, 1039, 1281, 3}, All},   // MOV
    {{1282, 1053, 1040, 1283, 3}, All},   // MOVN
    {{1262, 1054, 1041, 1263, 1}, All},   // IMOV
    {{1264, 1055, 1042, 1265, 1}, All},   // IMOVN
    {{1228, 1056, 1052, 1229, 3}, All},   // CMP=
    {{1238, 1057, 1052, 1239, 3}, All},   // CMP<>
    {{1236, 1058, 1052, 1237, 3}, All},   // CMP<
    {{1232, 1059, 1052, 1233, 3}, All},   // CMP>
    {{1234, 1060, 1052, 1235, 3}, All},   // CMP<=
    {{1230, 1061, 1052, 1231, 3}, All},   // CMP>=
    {{1202, 1062, 1053, 1203, 3}, All},   // ADD
    {{1328, 1063, 1053, 1329, 3}, All},   // SUB
    {{1284, 1064, 1053, 1285, 3}, All},   // MUL
    {{1248, 1065, 1053, 1249, 3}, All},   // DIV
    {{1206, 1066, 1054, 1207, 1}, All},   // ANDW
    {{1288, 1067, 1054, 1289, 1}, All},   // ORW
    {{1336, 1068, 1054, 1337, 1}, All},   // XORW
    {{1320, 1069, 1055, 1321, 1}, All},   // SFTL
    {{1322, 1070, 1055, 1323, 1}, All},   // SFTR
    {{1308, 1071, 1056, 1309, 1}, All},   // ROTL
    {{1310, 1072, 1056, 1311, 1}, All},   // ROTR
    {{1120, 1111, 1405, 1121, 1}, All},   // HTOB
    {{1118, 1113, 1404, 1119, 1}, All},   // HTOA
    {{1040, 1112, 1403, 1041, 1}, All},   // BTOH
    {{1038, 1115, 1402, 1039, 1}, All},   // BTOA
    {{1006, 1114, 1401, 1007, 1}, All},   // ATOH
    {{1004, 1116, 1400, 1005, 1}, All},   // ATOB
    {{1246, 1078, 1058, 1247, 0}, T18 | T19 | T20},   // DISP
    {{1244, 1079, 1059, 1245, 0}, T18 | T19 | T20},   // DGRD
    {{1200, 1090, 1068, 1201, 0}, All},   // TXD
    {{1198, 1091, 1069, 1199, 0}, All},   // RXD
    {{1184, 1132, 227, 1185, 0}, All},    // LABEL
    {{1188, 1129, 227, 1189, 0}, All},    // LJMP
    {{1186, 1130, 227, 1187, 0}, All},    // LCAL
    {{1190, 1133, 227, 1191, 0}, All},    // LRET
    {{1368, 1105, 1439, 1369, 1}, All},   // ROOT
    {{1464, 1120, 1445, 1465, 0}, All},   // WKTBL
    {{1509, 1267, 1514, 1510, 0}, All},   // WKTIM
    {{1511, 1268, 1061, 1512, 0}, T18 | T20},   // PULS
    {{1513, 1269, 1062, 1514, 0}, T18 | T20},   // PWM
    {{1515, 1270, 1504, 1516, 0}, T18 | T20},   // RAMP
    {{1488, 1134, 1089, 1489, 2}, T18 | T19 | T20},   // XYFS
    {{1054, 1135, 1134, 1055, 2}, T18 | T19 | T20},   // CVXTY
    {{1056, 1136, 1135, 1057, 2}, T18 | T19 | T20},   // CVYTX
    {{1495, 1260, 803, 1496, 0}, T18 | T19 | T20},    // PID
    {{1517, 1271, 1305, 1518, 0}, All},   // IOREF
    {{1521, 1272, 1501, 1522, 0}, T20},   // WSFT
    {{1122, 1273, 1080, 1125, 0}, T20},   // IBMV
    {{1123, 1274, 1436, 1124, 0}, T20},   // IBMVN
    {{1523, 1275, 1502, 1524, 0}, T20},   // ENCO
    {{1525, 1276, 1503, 1526, 0}, T20},   // DECO
    {{1527, 1277, 1516, 1528, 0}, T20},   // BCNT
    {{1529, 1278, 1506, 1530, 0}, T20},   // ALT
    {{1126, 1102, 1082, 1127, 3}, T20},   // ICMP>=
    {{1531, 1279, 1507, 1532, 0}, T20},   // DTIM
    {{1533, 1280, 1507, 1534, 0}, T20},   // DTMH
    {{1535, 1281, 1507, 1536, 0}, T20},   // DTMS
    {{1537, 1282, 1507, 1538, 0}, T20},   // DTML
    {{1539, 1283, 1511, 1540, 0}, T20},   // EI
    {{1541, 1284, 1511, 1542, 0}, T20},   // DI
    {{1543, 1285, 1515, 1544, 0}, T20},   // TTIM
    {{1010, 1286, 1430, 1011, 0}, T20},   // BCDLS
    {{1030, 1096, 1077, 1031, 1}, T20},   // BMOV
    {{1545, 1287, 1505, 1546, 0}, T20},   // ZRN
    {{1196, 1050, 1037, 1197, 0}, All},   // MACRO
};

std::vector<CoilTableEntry> BuildTable(unsigned char which)
{
    std::vector<CoilTableEntry> table;
    for (const TTesrinRow& row : kRows)
        if (row.tables & which)
            table.push_back(row.entry);
    table.push_back({kCoilTableEnd, 0, 0, 0, 0});
    return table;
}

} // namespace

const CoilTableEntry* TesrinCoilTableFor(unsigned char extensionType)
{
    static const std::vector<CoilTableEntry> table16 = BuildTable(T16);
    static const std::vector<CoilTableEntry> table18 = BuildTable(T18);
    static const std::vector<CoilTableEntry> table19 = BuildTable(T19);
    static const std::vector<CoilTableEntry> table20 = BuildTable(T20);
    switch (extensionType) {
    case 16:
    case 17: return table16.data();
    case 18: return table18.data();
    case 19: return table19.data();
    default: return table20.data();
    }
}
