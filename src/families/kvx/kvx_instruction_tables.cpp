#include "families/kvx/kvx_instruction_tables.h"

#include <initializer_list>
#include <vector>

#include "elements/kvx/kvx_descriptors.h"

namespace {

// One row per instruction of the line: name (string number), coil type, help context, description
// (string number; 0: none yet), valid data types (0 on the whole line). The basic rows name the
// basic elements' own texts; the names of the line's own instructions are the texts 20000 + coil
// type.
const CoilTableEntry kRows[] = {
    {1270, 1001, 1001, 1271, 0},   // A
    {1272, 1002, 1001, 1273, 0},   // B
    {1290, 1003, 1002, 1291, 0},   // OUT
    {1314, 1007, 1044, 1315, 0},   // SET
    {1312, 1008, 1044, 1313, 0},   // RST
    {9700, 1011, 1046, 9701, 0},   // SOT
    {1278, 1005, 1038, 1279, 0},   // MCS
    {1276, 1006, 1038, 1277, 0},   // MCR
    {1268, 1009, 1036, 1269, 0},   // JMP
    {1266, 1010, 1036, 1267, 0},   // JEND
    {1252, 1014, 1010, 1253, 0},   // END
    {1316, 1024, 1045, 1319, 0},   // SFR
    {1317, 1025, 1045, 1318, 0},   // SFRN
    {1330, 1019, 1047, 1331, 0},   // TIM
    {1240, 1023, 1007, 1241, 0},   // CNT
    {1222, 1033, 1007, 1223, 0},   // CDP
    {1242, 1034, 1007, 1243, 0},   // CUD
    {1218, 1026, 1008, 1219, 0},   // CC=
    {1220, 1027, 1008, 1221, 0},   // CC>=
    {1090, 1030, 1011, 9704, 0},   // F147
    {1092, 1031, 1012, 9705, 0},   // F247
    {21138, 1138, 0, 0, 0},   // JNOP
    {21139, 1139, 0, 0, 0},   // JTBIN
    {21140, 1140, 0, 0, 0},   // JTBCD
    {21141, 1141, 1016, 0, 0},   // JCMP
    {21142, 1142, 0, 0, 0},   // JADDC
    {21143, 1143, 0, 0, 0},   // JSUBB
    {21144, 1144, 0, 0, 0},   // JMUL
    {21145, 1145, 0, 0, 0},   // JDIV
    {21146, 1146, 0, 0, 0},   // JDSFT
    {21147, 1147, 0, 0, 0},   // JBCDS
    {21148, 1148, 0, 0, 0},   // JLD0
    {21149, 1149, 0, 0, 0},   // JLD0B
    {21150, 1150, 0, 0, 0},   // JLD0I
    {21151, 1151, 0, 0, 0},   // JLD1
    {21152, 1152, 0, 0, 0},   // JLD1B
    {21153, 1153, 0, 0, 0},   // JINC
    {21154, 1154, 0, 0, 0},   // JDEC
    {21155, 1155, 0, 0, 0},   // JST0
    {21156, 1156, 0, 0, 0},   // JST0B
    {21157, 1157, 0, 0, 0},   // JST0I
    {21158, 1158, 0, 0, 0},   // JST1
    {21159, 1159, 0, 0, 0},   // JST1B
    {21160, 1160, 0, 0, 0},   // JDISP
    {21161, 1161, 0, 0, 0},   // WGE
    {21162, 1162, 0, 0, 0},   // WLE
    {21163, 1163, 0, 0, 0},   // WEQ
    {21165, 1165, 0, 0, 0},   // TADD3
    {21167, 1167, 0, 0, 0},   // TSUB3
    {21169, 1169, 0, 0, 0},   // TMUL
    {21171, 1171, 0, 0, 0},   // TDIV
    {21172, 1172, 0, 0, 0},   // WAND3
    {21173, 1173, 0, 0, 0},   // WOR3
    {21174, 1174, 0, 0, 0},   // WXOR3
    {21175, 1175, 0, 0, 0},   // WCMP
    {21176, 1176, 0, 0, 0},   // WMOV
    {21177, 1177, 0, 0, 0},   // WBMOV
    {21178, 1178, 0, 0, 0},   // WNSET
    {21179, 1179, 0, 0, 0},   // WNRS
    {21183, 1183, 0, 0, 0},   // PDFMT
    {21184, 1184, 0, 0, 0},   // PDCMD
    {21190, 1190, 0, 0, 0},   // SPRUN
    {21191, 1191, 0, 0, 0},   // SPJMP
    {21192, 1192, 0, 0, 0},   // SPFRC
    {21193, 1193, 0, 0, 0},   // SPINH
    {21197, 1197, 0, 0, 0},   // W12IM
    {21198, 1198, 0, 0, 0},   // W21IM
    {21199, 1199, 0, 0, 0},   // BILD
    {21200, 1200, 0, 0, 0},   // BIST
    {21203, 1203, 0, 0, 0},   // T10MS
    {21204, 1204, 0, 0, 0},   // SFWT
    {21206, 1206, 0, 0, 0},   // XYFS
    {21207, 1207, 0, 0, 0},   // CVXTY
    {21208, 1208, 0, 0, 0},   // CVYTX
    {21249, 1249, 0, 0, 0},   // TJMP
    {21250, 1250, 0, 0, 0},   // TAG
    {21251, 1251, 0, 0, 0},   // STEP
    {21262, 1262, 0, 0, 0},   // CLKST
    {21263, 1263, 0, 0, 0},   // CLKRD
    {21264, 1264, 0, 0, 0},   // CLKCF
    {21265, 1265, 0, 0, 0},   // CLKCP
    {21266, 1266, 0, 0, 0},   // CLKAJ
    {21215, 1215, 0, 0, 0},   // UPRWP
    {21164, 1164, 0, 0, 0},   // WADD
    {21166, 1166, 0, 0, 0},   // WSUB
    {21168, 1168, 0, 0, 0},   // WMUL
    {21170, 1170, 0, 0, 0},   // WDIV
    {21180, 1180, 0, 0, 0},   // CVNBN
    {21181, 1181, 0, 0, 0},   // WRRWC
    {21182, 1182, 0, 0, 0},   // WLRWC
    {21185, 1185, 0, 0, 0},   // RET
    {21259, 1259, 0, 0, 0},   // DJNZ
    {21186, 1186, 0, 0, 0},   // ITJMP
    {21187, 1187, 0, 0, 0},   // ITCAL
    {21188, 1188, 0, 0, 0},   // BRGTO
    {21189, 1189, 0, 0, 0},   // BRGSB
    {21194, 1194, 0, 0, 0},   // FIFOF
    {21195, 1195, 0, 0, 0},   // FIEX
    {21196, 1196, 0, 0, 0},   // FOEX
    {21201, 1201, 0, 0, 0},   // IRET
    {21202, 1202, 0, 0, 0},   // UITIJ
    {21205, 1205, 0, 0, 0},   // WDTR
    {21209, 1209, 0, 0, 0},   // DFLTP
    {21210, 1210, 0, 0, 0},   // DFLBM
    {21211, 1211, 0, 0, 0},   // FRA1U
    {21212, 1212, 0, 0, 0},   // FRA2U
    {21213, 1213, 0, 0, 0},   // SCOWP
    {21214, 1214, 0, 0, 0},   // RMTIO
    {21216, 1216, 0, 0, 0},   // UECIJ
    {21217, 1217, 0, 0, 0},   // UITPZ
    {21218, 1218, 0, 0, 0},   // HIIRD
    {21219, 1219, 0, 0, 0},   // HIOWT
    {21220, 1220, 0, 0, 0},   // T3TOD
    {21221, 1221, 0, 0, 0},   // TCSLD
    {21222, 1222, 0, 0, 0},   // TCCST
    {21223, 1223, 0, 0, 0},   // BMVTM
    {21224, 1224, 0, 0, 0},   // NDSRC
    {21225, 1225, 0, 0, 0},   // DREPL
    {21226, 1226, 0, 0, 0},   // NDADD
    {21227, 1227, 0, 0, 0},   // DFTOR
    {21228, 1228, 0, 0, 0},   // CVDU
    {21229, 1229, 0, 0, 0},   // KYMTX
    {21230, 1230, 0, 0, 0},   // DSQFT
    {21231, 1231, 0, 0, 0},   // DSQEX
    {21232, 1232, 0, 0, 0},   // SRXFT
    {21233, 1233, 0, 0, 0},   // SRXEX
    {21234, 1234, 0, 0, 0},   // UDCMS
    {21235, 1235, 0, 0, 0},   // STXFT
    {21236, 1236, 0, 0, 0},   // STXEX
    {21237, 1237, 0, 0, 0},   // UIETM
    {21238, 1238, 0, 0, 0},   // BISRT
    {21239, 1239, 0, 0, 0},   // BINOT
    {21240, 1240, 0, 0, 0},   // BIMOV
    {21241, 1241, 0, 0, 0},   // BIAND
    {21242, 1242, 0, 0, 0},   // BIOR
    {21243, 1243, 0, 0, 0},   // BIXOR
    {21244, 1244, 0, 0, 0},   // BISCT
    {21245, 1245, 0, 0, 0},   // DRBSR
    {21246, 1246, 0, 0, 0},   // DRBRD
    {21247, 1247, 0, 0, 0},   // ANNFT
    {21248, 1248, 0, 0, 0},   // ANNEX
    {21255, 1255, 0, 0, 0},   // KXNWR
    {21256, 1256, 0, 0, 0},   // KXNWW
    {21257, 1257, 0, 0, 0},   // KXNBR
    {21258, 1258, 0, 0, 0},   // KXNBW
};

// The row of a coil type; the line's own instructions take their name, help context and
// description from the instruction classes' table.
CoilTableEntry Row(unsigned coilType)
{
    CoilTableEntry entry = kRows[0];
    for (const CoilTableEntry& row : kRows)
        if (row.coilType == coilType)
            entry = row;
    if (const TKvxDescriptor* instruction = FindKvxDescriptor(static_cast<int>(coilType))) {
        entry.nameId = static_cast<unsigned>(instruction->nameId);
        entry.helpContext = static_cast<unsigned>(instruction->helpId);
        entry.descriptionId = static_cast<unsigned>(instruction->descriptionId);
    }
    return entry;
}

// A model's table: the rows of the coil types in the order the model lists them, then the end row.
std::vector<CoilTableEntry> Table(std::initializer_list<std::initializer_list<unsigned>> parts)
{
    std::vector<CoilTableEntry> table;
    for (const auto& part : parts)
        for (unsigned coilType : part)
            table.push_back(Row(coilType));
    table.push_back({kCoilTableEnd, 0, 0, 0, 0});
    return table;
}

// The basic instructions every model has, in their order.
const std::initializer_list<unsigned> kBasic = {
    1001, 1002, 1003, 1007, 1008, 1011, 1005, 1006, 1009, 1010, 1014, 1024, 1025, 1019, 1023, 1033,
    1034, 1026, 1027,
};

const std::initializer_list<unsigned> kFunctionCalls = {1030, 1031};

// The JorvanA's own instructions (the Tamsel's too).
const std::initializer_list<unsigned> kJorvanA = {
    1138, 1139, 1140, 1141, 1142, 1143, 1144, 1145, 1146, 1147, 1148, 1149, 1150, 1151, 1152, 1153,
    1154, 1155, 1156, 1157, 1158, 1159, 1160, 1161, 1162, 1163, 1165, 1167, 1169, 1171, 1172, 1173,
    1174, 1175, 1176, 1177, 1178, 1179, 1183, 1184, 1190, 1191, 1192, 1193, 1197, 1198, 1199, 1200,
    1203, 1204, 1206, 1207, 1208, 1249, 1250, 1251,
};

// What the JorvanB adds: the clock instructions and UPRWP.
const std::initializer_list<unsigned> kJorvanB = {
    1262, 1263, 1264, 1265, 1266, 1215,
};

// The JorvanC's own instructions (the JorvanD's too).
const std::initializer_list<unsigned> kJorvanC = {
    1138, 1139, 1140, 1141, 1142, 1143, 1144, 1145, 1146, 1147, 1148, 1149, 1150, 1151, 1152, 1153,
    1154, 1155, 1156, 1157, 1158, 1159, 1160, 1161, 1162, 1163, 1164, 1165, 1166, 1167, 1168, 1169,
    1170, 1171, 1172, 1173, 1174, 1175, 1176, 1177, 1178, 1179, 1180, 1181, 1182, 1183, 1184, 1185,
    1259, 1186, 1187, 1188, 1189, 1190, 1191, 1192, 1193, 1194, 1195, 1196, 1197, 1198, 1199, 1200,
    1201, 1202, 1203, 1204, 1205, 1206, 1207, 1208, 1209, 1210, 1211, 1212, 1213, 1214, 1215, 1216,
    1217, 1218, 1219, 1220, 1221, 1222, 1223, 1224, 1225, 1226, 1227, 1228, 1229, 1230, 1231, 1232,
    1233, 1234, 1235, 1236, 1237, 1238, 1239, 1240, 1241, 1242, 1243, 1244, 1245, 1246, 1247, 1248,
    1249, 1250, 1251, 1255, 1256, 1257, 1258,
};

}  // namespace

const CoilTableEntry* PellicInstructions()
{
    static const std::vector<CoilTableEntry> table = Table({kBasic});
    return table.data();
}

const CoilTableEntry* JorvanAInstructions()
{
    static const std::vector<CoilTableEntry> table = Table({kBasic, kFunctionCalls, kJorvanA});
    return table.data();
}

const CoilTableEntry* JorvanBInstructions()
{
    static const std::vector<CoilTableEntry> table = Table({kBasic, kFunctionCalls, kJorvanA, kJorvanB});
    return table.data();
}

const CoilTableEntry* JorvanCInstructions()
{
    static const std::vector<CoilTableEntry> table = Table({kBasic, kFunctionCalls, kJorvanC});
    return table.data();
}
