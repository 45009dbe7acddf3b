/*
 * Ties the numbers of F147 calls to coil types through one constant table, and turns the F147
 * calls of a ladder into elements of their own. Two lookups walk the table from the top: one goes
 * from a number to a coil type, the other from a coil type to the width of its number range. The
 * ladder pass hands each rung to the free conversion function, puts a warning on a rung where that
 * function reports failure, and then sets the rung's lines and columns from its extent. Nothing
 * here changes the table, so the lookups need no set-up call.
 */
#include "families/kvx/kvx_function_numbers.h"

#include <memory>

#include "conversion/element_from_mnemonic.h"
#include "families/kvx/kvx_series_plc.h"
#include "conversion/f147_to_kvx.h"
#include "elements/rung_element.h"
#include "families/kvx/kvx_series_plc.h"
#include "foundation/resource_strings.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"

// The rows are in rising order and their ranges do not overlap, so a number fits one row at most
// and the first hit is the right one. Coil types do not follow the numbers (303 has 1259, 304 has
// 1186), so they cannot be computed from them. A new row also needs kKvxFunctionNumberRows raised:
// too small a count does not compile, and too large a one leaves zeroed rows with a null mnemonic
// at the end.
const TKvxFunctionNumberRow kKvxFunctionNumbers[kKvxFunctionNumberRows] = {
    {0, 0, "JNOP", 1138},
    {1, 1, "JTBIN", 1139},
    {2, 2, "JTBCD", 1140},
    {3, 3, "JCMP", 1141},
    {4, 4, "JADDC", 1142},
    {5, 5, "JSUBB", 1143},
    {6, 6, "JMUL", 1144},
    {7, 7, "JDIV", 1145},
    {8, 8, "JDSFT", 1146},
    {9, 9, "JBCDS", 1147},
    {10, 10, "JLD0", 1148},
    {11, 11, "JLD0B", 1149},
    {12, 12, "JLD0I", 1150},
    {13, 13, "JLD1", 1151},
    {14, 14, "JLD1B", 1152},
    {18, 18, "JINC", 1153},
    {19, 19, "JDEC", 1154},
    {20, 20, "JST0", 1155},
    {21, 21, "JST0B", 1156},
    {22, 22, "JST0I", 1157},
    {23, 23, "JST1", 1158},
    {24, 24, "JST1B", 1159},
    {25, 25, "JDISP", 1160},
    {110, 110, "WGE", 1161},
    {120, 120, "WLE", 1162},
    {130, 130, "WEQ", 1163},
    {140, 140, "WADD", 1164},
    {144, 144, "TADD3", 1165},
    {150, 150, "WSUB", 1166},
    {154, 154, "TSUB3", 1167},
    {160, 160, "WMUL", 1168},
    {163, 163, "TMUL", 1169},
    {170, 170, "WDIV", 1170},
    {173, 173, "TDIV", 1171},
    {181, 181, "WAND3", 1172},
    {191, 191, "WOR3", 1173},
    {201, 201, "WXOR3", 1174},
    {210, 210, "WCMP", 1175},
    {220, 220, "WMOV", 1176},
    {224, 224, "WBMOV", 1177},
    {225, 225, "WNSET", 1178},
    {226, 226, "WNRS", 1179},
    {236, 236, "CVNBN", 1180},
    {240, 240, "WRRWC", 1181},
    {241, 241, "WLRWC", 1182},
    {260, 269, "PDFMT", 1183},
    {270, 279, "PDCMD", 1184},
    {300, 300, "RET", 1185},
    {303, 303, "DJNZ", 1259},
    {304, 304, "ITJMP", 1186},
    {305, 305, "ITCAL", 1187},
    {306, 306, "BRGTO", 1188},
    {307, 307, "BRGSB", 1189},
    {310, 319, "SPRUN", 1190},
    {320, 320, "SPJMP", 1191},
    {330, 339, "SPFRC", 1192},
    {340, 349, "SPINH", 1193},
    {400, 409, "FIFOF", 1194},
    {410, 419, "FIEX", 1195},
    {420, 429, "FOEX", 1196},
    {600, 600, "W12IM", 1197},
    {601, 601, "W21IM", 1198},
    {610, 610, "BILD", 1199},
    {620, 620, "BIST", 1200},
    {702, 702, "IRET", 1201},
    {710, 710, "UITIJ", 1202},
    {750, 750, "T10MS", 1203},
    {760, 760, "SFWT", 1204},
    {770, 770, "WDTR", 1205},
    {800, 829, "XYFS", 1206},
    {830, 859, "CVXTY", 1207},
    {860, 889, "CVYTX", 1208},
    {904, 904, "DFLTP", 1209},
    {905, 905, "DFLBM", 1210},
    {940, 940, "CLKST", 1262},
    {941, 941, "CLKRD", 1263},
    {942, 942, "CLKCF", 1264},
    {943, 943, "CLKCP", 1265},
    {944, 944, "CLKAJ", 1266},
    {1000, 1000, "FRA1U", 1211},
    {1001, 1001, "FRA2U", 1212},
    {1010, 1013, "SCOWP", 1213},
    {1020, 1020, "KXNWR", 1255},
    {1030, 1030, "KXNWW", 1256},
    {1040, 1040, "KXNBR", 1257},
    {1050, 1050, "KXNBW", 1258},
    {1060, 1060, "RMTIO", 1214},
    {1070, 1070, "UPRWP", 1215},
    {1100, 1100, "UECIJ", 1216},
    {1101, 1101, "UITPZ", 1217},
    {1110, 1110, "HIIRD", 1218},
    {1120, 1120, "HIOWT", 1219},
    {1200, 1200, "T3TOD", 1220},
    {1201, 1201, "TCSLD", 1221},
    {1202, 1202, "TCCST", 1222},
    {1203, 1203, "BMVTM", 1223},
    {1240, 1240, "NDSRC", 1224},
    {1241, 1241, "DREPL", 1225},
    {1242, 1242, "NDADD", 1226},
    {1243, 1243, "DFTOR", 1227},
    {1244, 1244, "CVDU", 1228},
    {1250, 1259, "KYMTX", 1229},
    {1300, 1309, "DSQFT", 1230},
    {1310, 1319, "DSQEX", 1231},
    {1320, 1320, "SRXFT", 1232},
    {1321, 1321, "SRXEX", 1233},
    {1322, 1322, "UDCMS", 1234},
    {1330, 1339, "STXFT", 1235},
    {1340, 1349, "STXEX", 1236},
    {1430, 1430, "UIETM", 1237},
    {1440, 1440, "BISRT", 1238},
    {1441, 1441, "BINOT", 1239},
    {1442, 1442, "BIMOV", 1240},
    {1443, 1443, "BIAND", 1241},
    {1444, 1444, "BIOR", 1242},
    {1445, 1445, "BIXOR", 1243},
    {1446, 1446, "BISCT", 1244},
    {1447, 1447, "DRBSR", 1245},
    {1448, 1448, "DRBRD", 1246},
    {1460, 1469, "ANNFT", 1247},
    {1470, 1479, "ANNEX", 1248},
    {5000, 5255, "TJMP", 1249},
    {8000, 8255, "TAG", 1250},
    {9000, 9499, "STEP", 1251},};

// Finds the row whose range holds the number, both ends included: 275 lies in 270 to 279 and gives
// 1184, the same as 270. The offset of 5 is not returned, so a caller that needs the operand must
// work it out itself.
int CKvxSeriesPlc::GetCoilTypeFromFunctionNumber(int number)
{
    for (const TKvxFunctionNumberRow& row : kKvxFunctionNumbers)
        if (number >= row.first && number <= row.last)
            return row.coilType;
    // Numbers in a gap, such as 15 to 17, as well as negative ones and those above 9499, end here.
    return -1;
}

// The result is the largest offset and not the count: 1190 owns 310 to 319 and gives 9, 1251 gives
// 499. An unknown coil type gives 0 just as a single-number one does, so 0 does not tell whether
// the coil type is in the table.
int KvxFunctionNumberSpan(int coilType)
{
    for (const TKvxFunctionNumberRow& row : kKvxFunctionNumbers)
        if (row.coilType == coilType)
            return row.last - row.first;
    return 0;
}

namespace {

constexpr int kWarnUnconvertedCall = 9982;
constexpr unsigned short kF147CoilType = 1030;

}  // namespace

// Goes on to the next rung after a failure, so one call that cannot be converted does not keep the
// rest of the ladder from being converted.
void CKvxSeriesPlc::ConvertFun147ToAdvancedInstruction(CLadder* ladder)
{
    if (!ladder)
        return;
    for (int r = 0; r < ladder->GetItemsInContainer(); ++r) {
        CRung* rung = ladder->ItemAt(r);
        // The leading :: is needed: without it the name would find this member function, which
        // hides the free one.
        if (!::ConvertFun147ToAdvancedInstruction(*rung, this)) {
            // The run that stopped the rung is its first F147 element left; its number is named so
            // the user knows which call the rung still holds as plain F147 lines.
            for (int i = 0; i < rung->GetItemsInContainer(); ++i) {
                CRungElement* e = (*rung)[i];
                if (e->GetCoilType() != kF147CoilType)
                    continue;
                // The warning is placed at the element's first input position and carries its
                // first operand, which fills in the text.
                rung->GetErrorList()->AddWarning(rung->GetIndex(), e->GetInPos(0), -1,
                                                 LoadResString(kWarnUnconvertedCall), e->GetOperand(0));
                // One warning per rung is enough, as the elements after this one may belong to the
                // same call.
                break;
            }
        }
        // Measured after the conversion and also for a rung that failed, because elements may have
        // been replaced before the run stopped.
        const TWinSize extent = rung->GetExtent();
        rung->SetLadderLines(static_cast<unsigned short>(extent.height));
        rung->SetLadderColumns(static_cast<unsigned short>(extent.width));
    }
}
