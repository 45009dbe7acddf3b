#pragma once
// Every instruction a Lumivex program can hold in machine code, as data: its mnemonic as the
// instruction list writes it, its id (the coil type), its counts, and the code template its machine
// code starts from. The same table serves every model; the coil table of a model decides which
// instructions the model offers.
#include <cstdint>

struct TesrinInstruction {
    const char* mnemonic;   // with the data-type suffix where there is one ("MOV(W)"); null ends the table
    int id;                 // coil type
    int steps;
    int operands;
    int lines;
    int repeat;             // 1: the operands take a repeat designation
    int length;             // bytes of the instruction line's code, 2 to 8
    uint8_t code[8];        // the line's code before its operands are filled in; `length` bytes count
};

// 115 rows, then the end row. The "(W)" and "(I)" forms of an instruction are consecutive rows,
// "(W)" first; the four dual timers share one runtime routine and are told apart by sub-code 4-7.
extern const TesrinInstruction kTesrinInstructionTable[116];

inline constexpr int kTesrinInstructionCount = 115;

// The ids (coil types) of the instructions that the encoder and the decoder name, and the
// decoder's answers for a line that is none: unknown, a comment, cut short.
namespace tesrin_ids {
enum : int {
    kUnknown = -1, kComment = -2, kCut = -3,
    idOut = 1003, idOutn = 1004, idMcs = 1005, idMcr = 1006, idSet = 1007, idRst = 1008, idJmp = 1009,
    idJend = 1010, idSotu = 1012, idSotd = 1013, idEnd = 1014, idTim = 1019, idTmh = 1020, idTms = 1021,
    idTml = 1022, idCnt = 1023, idSfr = 1024, idSfrn = 1025, idCcEq = 1026, idCcGe = 1027, idCdp = 1033,
    idCud = 1034, idLod = 1038, idLodn = 1039, idAnd = 1040, idAndn = 1041, idOr = 1042, idOrn = 1043,
    idAndLod = 1044, idOrLod = 1045, idBps = 1046, idBrd = 1047, idBpp = 1048, idNop = 1051,
    idMov = 1052, idMovn = 1053, idImov = 1054, idImovn = 1055, idCmpEq = 1056, idXorw = 1068,
    idSftl = 1069, idRotr = 1072, idDisp = 1078, idDgrd = 1079, idTxd = 1090, idRxd = 1091,
    idDcEq = 1092, idDcGe = 1093, idBmov = 1096, idIcmp = 1102, idRoot = 1105, idHtob = 1111,
    idBtoh = 1112, idHtoa = 1113, idAtob = 1116, idWktbl = 1120, idLjmp = 1129, idLcal = 1130,
    idLabel = 1132, idLret = 1133, idXyfs = 1134, idCvxty = 1135, idCvytx = 1136, idPid = 1260,
    idWktim = 1267, idPuls = 1268, idPwm = 1269, idRamp = 1270, idIoref = 1271, idWsft = 1272,
    idIbmv = 1273, idIbmvn = 1274, idEnco = 1275, idDeco = 1276, idBcnt = 1277, idAlt = 1278,
    idDtim = 1279, idDtml = 1282, idEi = 1283, idDi = 1284, idTtim = 1285, idBcdls = 1286, idZrn = 1287,
};
} // namespace tesrin_ids
