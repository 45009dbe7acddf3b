#include "editor/palette_table.h"

#include <algorithm>

namespace {

const TPaletteButton kButtons[] = {
    {5524, "InsAnalog", 1005},
    {5526, "InsArrow", 0},
    {5527, "InsAtod", 1003},
    {5528, "InsAvg", 1050},
    {5529, "InsBinarith", 1011},
    {5530, "InsBinascii", 1065},
    {5531, "InsBitsr", 1009},
    {5532, "InsBmov", 1063},
    {5533, "InsBool", 1010},
    {5534, "InsClock", 1008},
    {5535, "InsClos", 1002},
    {5536, "InsCmp", 1012},
    {5537, "InsCnt", 1017},
    {5538, "InsCntc", 1014},
    {5541, "InsCvxty", 1051},
    {5544, "InsDgrd", 1006},
    {5545, "InsDisp", 1007},
    {5546, "InsDisplay", 1058},
    {5547, "InsDjnz", 1055},
    {5549, "InsDrawline", 1045},
    {5551, "InsDtdv", 1064},
    {5552, "InsEnd", 1025},
    {5553, "InsErase", 1068},
    {5562, "InsHexascii", 1066},
    {5563, "InsHexbcd", 1067},
    {5564, "InsHsc0", 1040},
    {5565, "InsHsc1", 1041},
    {5566, "InsHsc2", 1042},
    {5567, "InsHsc3", 1043},
    {5569, "InsIbmov", 1060},
    {5570, "InsImov", 1013},
    {5571, "InsInc", 1056},
    {5572, "InsJump", 1022},
    {5573, "InsJumpend", 1021},
    {5574, "InsKeymat", 1069},
    {5575, "InsLcal", 1057},
    {5576, "InsMacro", 1047},
    {5577, "InsMcr", 1023},
    {5578, "InsMcs", 1024},
    {5579, "InsMov", 1016},
    {5580, "InsNeg", 1046},
    {5582, "InsNop", 1044},
    {5583, "InsNrset", 1061},
    {5584, "InsNset", 1062},
    {5585, "InsOpen", 1001},
    {5586, "InsOut", 1039},
    {5587, "InsOutn", 1038},
    {5592, "InsPuls", 1004},
    {5593, "InsReset", 1036},
    {5595, "InsRoot", 1054},
    {5598, "InsSet", 1037},
    {5599, "InsSfr", 1015},
    {5600, "InsSot", 1049},
    {5601, "InsSotdn", 1034},
    {5602, "InsSotup", 1035},
    {5604, "InsSum", 1052},
    {5606, "InsTimer", 1018},
    {5607, "InsTxd", 1048},
    {5610, "InsXchg", 1059},
    {5611, "InsXyfs", 1053},
    {5622, "InsJinc", 1076},
    {5623, "InsWcmp", 1078},
    {5624, "InsWmov", 1077},
    {5625, "InsFra1u", 1079},
    {5626, "InsAnnex", 1080},
    {5627, "InsAnnft", 1081},
    {5628, "InsBiand", 1082},
    {5629, "InsBild", 1083},
    {5630, "InsCvnbn", 1084},
    {5631, "InsWbmov", 1085},
    {5632, "InsBrgto", 1086},
    {5634, "InsDfltp", 1088},
    {5635, "InsDrepl", 1089},
    {5636, "InsDsqex", 1090},
    {5637, "InsDsqft", 1091},
    {5638, "InsFiex", 1092},
    {5639, "InsFifof", 1093},
    {5640, "InsKxnwr", 1094},
    {5641, "InsHiird", 1096},
    {5642, "InsFra2u", 1095},
    {5643, "InsIret", 1097},
    {5644, "InsItjmp", 1098},
    {5645, "InsJaddc", 1099},
    {5646, "InsJdsft", 1100},
    {5647, "InsJcmp", 1102},
    {5648, "InsJld0", 1104},
    {5649, "InsJdisp", 1103},
    {5650, "InsJnop", 1105},
    {5651, "InsJst0", 1106},
    {5652, "InsJtbcd", 1107},
    {5653, "InsJtbin", 1108},
    {5654, "InsNdsrc", 1109},
    {5655, "InsPdcmd", 1110},
    {5656, "InsPdfmt", 1111},
    {5657, "InsScowp", 1113},
    {5658, "InsRet", 1112},
    {5659, "InsSfwt", 1114},
    {5660, "InsSpfrc", 1115},
    {5661, "InsSpjmp", 1116},
    {5662, "InsSprun", 1117},
    {5663, "InsSrxex", 1118},
    {5664, "InsSrxft", 1119},
    {5665, "InsStxex", 1120},
    {5666, "InsStxft", 1121},
    {5667, "InsT10ms", 1122},
    {5668, "InsT3tod", 1123},
    {5669, "InsTadd3", 1124},
    {5670, "InsTjmp", 1125},
    {5671, "InsTdiv", 1127},
    {5672, "InsUdcms", 1128},
    {5673, "InsUecij", 1129},
    {5674, "InsUietm", 1130},
    {5675, "InsUitij", 1131},
    {5676, "InsUitpz", 1132},
    {5677, "InsW12im", 1133},
    {5678, "InsWadd", 1134},
    {5679, "InsWand3", 1135},
    {5680, "InsWdtr", 1137},
    {5681, "InsWnset", 1138},
    {5682, "InsWge", 1139},
    {5683, "InsKvxxyfs", 1140},
    {5684, "InsKvxcvxty", 1141},
    {5685, "InsKvxdjnz", 1142},
    {5691, "InsPid", 1143},
    {5692, "InsCommacro", 1144},
    {5693, "InsLabel", 1145},
    {5694, "InsLret", 1146},
};

// Ids that choose a tool but sit in no PLC's button list.
const TPaletteButton kToolsWithoutButton[] = {
    {5594, nullptr, 1070},
    {5633, nullptr, 1087},
};

} // namespace

std::span<const TPaletteButton> PaletteButtons()
{
    return kButtons;
}

const TPaletteButton* FindPaletteButton(int buttonId)
{
    const auto match = [buttonId](const TPaletteButton& b) { return b.buttonId == buttonId; };
    if (const auto* it = std::find_if(std::begin(kButtons), std::end(kButtons), match); it != std::end(kButtons))
        return it;
    if (const auto* it = std::find_if(std::begin(kToolsWithoutButton), std::end(kToolsWithoutButton), match);
        it != std::end(kToolsWithoutButton))
        return it;
    return nullptr;
}

int PaletteToolId(int buttonId)
{
    const TPaletteButton* button = FindPaletteButton(buttonId);
    return button ? button->toolId : 0;
}
