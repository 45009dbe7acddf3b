#include "families/tesrin/tesrin_coil_tables.h"

#include <vector>

#include "plc/instruction_catalogue.h"

namespace {

// Which tables hold a row.
enum : unsigned char { T16 = 1, T18 = 2, T19 = 4, T20 = 8, All = T16 | T18 | T19 | T20 };

struct TTesrinRow {
    TOfferedInstruction instruction;
    unsigned char tables;
};

// The instructions by coil type, in the models' order; the rows are the shared catalogue's. The
// second field is the allowed data types (1 W, 2 I, 4 D, 8 L); a third is the help context of
// the family's own help page.
const TTesrinRow kRows[] = {
    {{1001}, All},   // A
    {{1002}, All},   // B
    {{1003}, All},   // OUT
    {{1004}, All},   // OUTN
    {{1007}, All},   // SET
    {{1008}, All},   // RST
    {{1012}, All},   // SOTU
    {{1013}, All},   // SOTD
    {{1022}, All},   // TML
    {{1019}, All},   // TIM
    {{1020}, All},   // TMH
    {{1021}, All},   // TMS
    {{1023}, All},   // CNT
    {{1033}, All},   // CDP
    {{1034}, All},   // CUD
    {{1024}, All},   // SFR
    {{1025}, All},   // SFRN
    {{1026}, All},   // CC=
    {{1027}, All},   // CC>=
    {{1092}, All},   // DC=
    {{1093}, All},   // DC>=
    {{1005}, All},   // MCS
    {{1006}, All},   // MCR
    {{1009}, All},   // JMP
    {{1010}, All},   // JEND
    {{1014}, All},   // END
    {{1051}, All},   // NOP
    {{1052, 3}, All},   // MOV
    {{1053, 3}, All},   // MOVN
    {{1054, 1}, All},   // IMOV
    {{1055, 1}, All},   // IMOVN
    {{1056, 3}, All},   // CMP=
    {{1057, 3}, All},   // CMP<>
    {{1058, 3}, All},   // CMP<
    {{1059, 3}, All},   // CMP>
    {{1060, 3}, All},   // CMP<=
    {{1061, 3}, All},   // CMP>=
    {{1062, 3}, All},   // ADD
    {{1063, 3}, All},   // SUB
    {{1064, 3}, All},   // MUL
    {{1065, 3}, All},   // DIV
    {{1066, 1}, All},   // ANDW
    {{1067, 1}, All},   // ORW
    {{1068, 1}, All},   // XORW
    {{1069, 1}, All},   // SFTL
    {{1070, 1}, All},   // SFTR
    {{1071, 1}, All},   // ROTL
    {{1072, 1}, All},   // ROTR
    {{1111, 1, 1405}, All},   // HTOB
    {{1113, 1, 1404}, All},   // HTOA
    {{1112, 1, 1403}, All},   // BTOH
    {{1115, 1, 1402}, All},   // BTOA
    {{1114, 1, 1401}, All},   // ATOH
    {{1116, 1, 1400}, All},   // ATOB
    {{1078}, T18 | T19 | T20},   // DISP
    {{1079}, T18 | T19 | T20},   // DGRD
    {{1090}, All},   // TXD
    {{1091}, All},   // RXD
    {{1132}, All},   // LABEL
    {{1129}, All},   // LJMP
    {{1130}, All},   // LCAL
    {{1133}, All},   // LRET
    {{1105, 1, 1439}, All},   // ROOT
    {{1120, 0, 1445}, All},   // WKTBL
    {{1267}, All},   // WKTIM
    {{1268}, T18 | T20},   // PULS
    {{1269}, T18 | T20},   // PWM
    {{1270}, T18 | T20},   // RAMP
    {{1134, 2}, T18 | T19 | T20},   // XYFS
    {{1135, 2, 1134}, T18 | T19 | T20},   // CVXTY
    {{1136, 2, 1135}, T18 | T19 | T20},   // CVYTX
    {{1260}, T18 | T19 | T20},   // PID
    {{1271}, All},   // IOREF
    {{1272}, T20},   // WSFT
    {{1273}, T20},   // IBMV
    {{1274}, T20},   // IBMVN
    {{1275}, T20},   // ENCO
    {{1276}, T20},   // DECO
    {{1277}, T20},   // BCNT
    {{1278}, T20},   // ALT
    {{1102, 3}, T20},   // ICMP>=
    {{1279}, T20},   // DTIM
    {{1280}, T20},   // DTMH
    {{1281}, T20},   // DTMS
    {{1282}, T20},   // DTML
    {{1283}, T20},   // EI
    {{1284}, T20},   // DI
    {{1285}, T20},   // TTIM
    {{1286}, T20},   // BCDLS
    {{1096, 1}, T20},   // BMOV
    {{1287}, T20},   // ZRN
    {{1050}, All},   // MACRO
};

std::vector<CoilTableEntry> BuildTable(unsigned char which)
{
    std::vector<TOfferedInstruction> offered;
    for (const TTesrinRow& row : kRows)
        if (row.tables & which)
            offered.push_back(row.instruction);
    return BuildCoilTable({offered});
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
