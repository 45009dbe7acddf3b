#include "families/sorbel/sorbel_coil_tables.h"

#include "plc/instruction_catalogue.h"

namespace {

// The instructions the controllers offer, by coil type, in their order; the rows are the shared
// catalogue's. The second field is the allowed data types (1 W, 2 I, 4 D, 8 L).
constexpr TOfferedInstruction kOffered[] = {
    {1001}, {1002}, {1003}, {1004}, {1007}, {1008},   // A B OUT OUTN SET RST
    {1012}, {1013}, {1005}, {1006}, {1009}, {1010},   // SOTU SOTD MCS MCR JMP JEND
    {1014}, {1024}, {1025}, {1022}, {1019}, {1020},   // END SFR SFRN TML TIM TMH
    {1021}, {1023}, {1033}, {1034}, {1026}, {1027},   // TMS CNT CDP CUD CC= CC>=
    {1092}, {1093}, {1094}, {1095}, {1051}, {1052, 15},   // DC= DC>= TC= TC>= NOP MOV
    {1053, 15}, {1054, 5}, {1055, 5}, {1096, 1}, {1097, 15}, {1098, 15},   // MOVN IMOV IMOVN BMOV NSET NRS
    {1099, 1}, {1100, 1}, {1101, 5}, {1056, 15}, {1057, 15}, {1058, 15},   // IBMV IBMVN XCHG CMP= CMP<> CMP<
    {1059, 15}, {1060, 15}, {1061, 15}, {1102, 15}, {1062, 15}, {1063, 15},   // CMP> CMP<= CMP>= ICMP>= ADD SUB
    {1064, 15}, {1065, 15}, {1103, 5}, {1104, 5}, {1105, 1}, {1106, 1},   // MUL DIV INC DEC ROOT SUM
    {1066, 5}, {1067, 5}, {1068, 5}, {1107, 10}, {1069, 5}, {1070, 5},   // ANDW ORW XORW NEG SFTL SFTR
    {1071, 5}, {1072, 5}, {1108, 5}, {1109, 5}, {1110, 4}, {1111, 5},   // ROTL ROTR ROTLC ROTRC BCDLS HTOB
    {1112, 5}, {1113, 1}, {1114, 1}, {1115, 1}, {1116, 1}, {1117, 1},   // BTOH HTOA ATOH BTOA ATOB DTDV
    {1118, 1}, {1119}, {1120}, {1078}, {1079}, {1121},   // DTCB WKCMP WKTBL DISP DGRD CDISP
    {1090}, {1091}, {1129}, {1130}, {1131}, {1132},   // TXD RXD LJMP LCAL DJNZ LABEL
    {1133}, {1134, 2}, {1135, 2}, {1136, 2}, {1137, 3}, {1260},   // LRET XYFS CVXTY CVYTX AVRG PID
    {1050}, {1261},   // MACRO CMACRO
};

} // namespace

const CoilTableEntry* SorbelCoilTable()
{
    static const std::vector<CoilTableEntry> table = BuildCoilTable({kOffered});
    return table.data();
}
