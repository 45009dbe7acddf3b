/*
 * Maps a palette button id to the tool it chooses, the name of its action and the text it shows,
 * from two constant tables. The span hands out the first table alone; the lookup by id searches
 * that one and then a second, small table of ids that choose a tool without having a button. The
 * tool lookup rests on the entry lookup and turns a miss into 0. Nothing here changes at run time,
 * so the calls need no order and the pointers handed out stay valid for the whole run.
 */
#include "editor/palette_table.h"

#include <algorithm>

namespace {

// Rows stand in rising order of button id, with gaps, but the lookup is a linear search and does
// not rely on that. An id must stay unique, because the first match wins. The tool number cannot
// be computed from the id: 5641 chooses 1096 while 5642 chooses 1095. A label is no key either:
// XYFS stands under 5611 (tool 1053) and 5683 (tool 1140), and CVXTY and DJNZ occur twice in the
// same way.
const TPaletteButton kButtons[] = {
    {5524, "InsAnalog", 1005, "ANR"},
    {5526, "InsArrow", 0, nullptr},
    {5527, "InsAtod", 1003, "A/D"},
    {5528, "InsAvg", 1050, "AVRG"},
    {5529, "InsBinarith", 1011, "ADD"},
    {5530, "InsBinascii", 1065, "BTOA"},
    {5531, "InsBitsr", 1009, "SFTL"},
    {5532, "InsBmov", 1063, "BMOV"},
    {5533, "InsBool", 1010, "ANDW"},
    {5534, "InsClock", 1008, "CLKR"},
    {5535, "InsClos", 1002, nullptr},
    {5536, "InsCmp", 1012, "CMP="},
    {5537, "InsCnt", 1017, "CNT"},
    {5538, "InsCntc", 1014, "CC="},
    {5541, "InsCvxty", 1051, "CVXTY"},
    {5544, "InsDgrd", 1006, "DGRD"},
    {5545, "InsDisp", 1007, "DISP"},
    {5546, "InsDisplay", 1058, "CDISP"},
    {5547, "InsDjnz", 1055, "DJNZ"},
    {5549, "InsDrawline", 1045, nullptr},
    {5551, "InsDtdv", 1064, "DTDV"},
    {5552, "InsEnd", 1025, "END"},
    {5553, "InsErase", 1068, nullptr},
    {5562, "InsHexascii", 1066, "HTOA"},
    {5563, "InsHexbcd", 1067, "HTOB"},
    {5564, "InsHsc0", 1040, "HSC0"},
    {5565, "InsHsc1", 1041, "HSC1"},
    {5566, "InsHsc2", 1042, "HSC2"},
    {5567, "InsHsc3", 1043, "HSC3"},
    {5569, "InsIbmov", 1060, "IBMV"},
    {5570, "InsImov", 1013, "IMOV"},
    {5571, "InsInc", 1056, "INC"},
    {5572, "InsJump", 1022, "JMP"},
    {5573, "InsJumpend", 1021, "JEND"},
    {5574, "InsKeymat", 1069, "KYMTX"},
    {5575, "InsLcal", 1057, "LJMP"},
    {5576, "InsMacro", 1047, "MACRO"},
    {5577, "InsMcr", 1023, "MCR"},
    {5578, "InsMcs", 1024, "MCS"},
    {5579, "InsMov", 1016, "MOV"},
    {5580, "InsNeg", 1046, "NEG"},
    {5582, "InsNop", 1044, "NOP"},
    {5583, "InsNrset", 1061, "NRS"},
    {5584, "InsNset", 1062, "NSET"},
    {5585, "InsOpen", 1001, nullptr},
    {5586, "InsOut", 1039, nullptr},
    {5587, "InsOutn", 1038, "OUTN"},
    {5592, "InsPuls", 1004, "PULS"},
    {5593, "InsReset", 1036, "RST"},
    {5595, "InsRoot", 1054, "ROOT"},
    {5598, "InsSet", 1037, "SET"},
    {5599, "InsSfr", 1015, "SFR"},
    {5600, "InsSot", 1049, "SOT"},
    {5601, "InsSotdn", 1034, "SOTD"},
    {5602, "InsSotup", 1035, "SOTU"},
    {5604, "InsSum", 1052, "SUM"},
    {5606, "InsTimer", 1018, "TIM"},
    {5607, "InsTxd", 1048, "TXD"},
    {5610, "InsXchg", 1059, "XCHG"},
    {5611, "InsXyfs", 1053, "XYFS"},
    {5622, "InsJinc", 1076, "JINC"},
    {5623, "InsWcmp", 1078, "WCMP"},
    {5624, "InsWmov", 1077, "WMOV"},
    {5625, "InsFra1u", 1079, "FRA1U"},
    {5626, "InsAnnex", 1080, "ANNEX"},
    {5627, "InsAnnft", 1081, "ANNFT"},
    {5628, "InsBiand", 1082, "BIAND"},
    {5629, "InsBild", 1083, "BILD"},
    {5630, "InsCvnbn", 1084, "CVNBN"},
    {5631, "InsWbmov", 1085, "WBMOV"},
    {5632, "InsBrgto", 1086, "BRGTO"},
    {5634, "InsDfltp", 1088, "DFLTP"},
    {5635, "InsDrepl", 1089, "DREPL"},
    {5636, "InsDsqex", 1090, "DSQEX"},
    {5637, "InsDsqft", 1091, "DSQFT"},
    {5638, "InsFiex", 1092, "FIEX"},
    {5639, "InsFifof", 1093, "FIFOF"},
    {5640, "InsKxnwr", 1094, "KXNWR"},
    {5641, "InsHiird", 1096, "HIIRD"},
    {5642, "InsFra2u", 1095, "FRA2U"},
    {5643, "InsIret", 1097, "IRET"},
    {5644, "InsItjmp", 1098, "ITJMP"},
    {5645, "InsJaddc", 1099, "JADDC"},
    {5646, "InsJdsft", 1100, "JDSFT"},
    {5647, "InsJcmp", 1102, "JCMP"},
    {5648, "InsJld0", 1104, "JLD0"},
    {5649, "InsJdisp", 1103, "JDISP"},
    {5650, "InsJnop", 1105, "JNOP"},
    {5651, "InsJst0", 1106, "JST0"},
    {5652, "InsJtbcd", 1107, "JTBCD"},
    {5653, "InsJtbin", 1108, "JTBIN"},
    {5654, "InsNdsrc", 1109, "NDSRC"},
    {5655, "InsPdcmd", 1110, "PDCMD"},
    {5656, "InsPdfmt", 1111, "PDFMT"},
    {5657, "InsScowp", 1113, "SCOWP"},
    {5658, "InsRet", 1112, "RET"},
    {5659, "InsSfwt", 1114, "SFWT"},
    {5660, "InsSpfrc", 1115, "SPFRC"},
    {5661, "InsSpjmp", 1116, "SPJMP"},
    {5662, "InsSprun", 1117, "SPRUN"},
    {5663, "InsSrxex", 1118, "SRXEX"},
    {5664, "InsSrxft", 1119, "SRXFT"},
    {5665, "InsStxex", 1120, "STXEX"},
    {5666, "InsStxft", 1121, "STXFT"},
    {5667, "InsT10ms", 1122, "T10MS"},
    {5668, "InsT3tod", 1123, "T3TOD"},
    {5669, "InsTadd3", 1124, "TADD3"},
    {5670, "InsTjmp", 1125, "TJMP"},
    {5671, "InsTdiv", 1127, "TDIV"},
    {5672, "InsUdcms", 1128, "UDCMS"},
    {5673, "InsUecij", 1129, "UECIJ"},
    {5674, "InsUietm", 1130, "UIETM"},
    {5675, "InsUitij", 1131, "UITIJ"},
    {5676, "InsUitpz", 1132, "UITPZ"},
    {5677, "InsW12im", 1133, "W12IM"},
    {5678, "InsWadd", 1134, "WADD"},
    {5679, "InsWand3", 1135, "WAND3"},
    {5680, "InsWdtr", 1137, "WDTR"},
    {5681, "InsWnset", 1138, "WNSET"},
    {5682, "InsWge", 1139, "WGE"},
    {5683, "InsKvxxyfs", 1140, "XYFS"},
    {5684, "InsKvxcvxty", 1141, "CVXTY"},
    {5685, "InsKvxdjnz", 1142, "DJNZ"},
    {5691, "InsPid", 1143, "PID"},
    {5692, "InsCommacro", 1144, "CMACRO"},
    {5693, "InsLabel", 1145, "LABEL"},
    {5694, "InsLret", 1146, "LRET"},
};

// Ids that choose a tool but sit in no PLC's button list.
const TPaletteButton kToolsWithoutButton[] = {
    {5594, nullptr, 1070, nullptr},
    {5633, nullptr, 1087, nullptr},
};

} // namespace

std::span<const TPaletteButton> PaletteButtons()
{
    // The span takes its length from the array, so a new row reaches callers with no count to
    // update. Each row in it has an action name, but the label can be null.
    return kButtons;
}

// The result points into one of the constant tables, so the caller must not free it. For 5594 and
// 5633 both the action name and the label are null and must be checked before use as text.
const TPaletteButton* FindPaletteButton(int buttonId)
{
    const auto match = [buttonId](const TPaletteButton& b) { return b.buttonId == buttonId; };
    if (const auto* it = std::find_if(std::begin(kButtons), std::end(kButtons), match); it != std::end(kButtons))
        return it;
    // Reached only when no button has the id: 5633, say, falls in the gap between 5632 and 5634
    // above and is found here with tool 1087.
    if (const auto* it = std::find_if(std::begin(kToolsWithoutButton), std::end(kToolsWithoutButton), match);
        it != std::end(kToolsWithoutButton))
        return it;
    return nullptr;
}

int PaletteToolId(int buttonId)
{
    const TPaletteButton* button = FindPaletteButton(buttonId);
    // A result of 0 has two meanings: the arrow, 5526, is listed with tool 0, and an unlisted id
    // such as 5525 finds no entry and gives 0 too. FindPaletteButton tells the two apart.
    return button ? button->toolId : 0;
}
