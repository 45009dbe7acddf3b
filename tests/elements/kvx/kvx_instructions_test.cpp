// The Kvx line's 124 instruction classes against the instruction index: identity, prompts, format
// flag, both factories, the dialog each edit asks for, the logic shape and the stream record.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "../element_test_support.h"
#include "support/element_probe.h"
#include "conversion/element_from_mnemonic.h"
#include "elements/element_edit_dialog.h"
#include "elements/element_registry.h"
#include "elements/kvx/kvx_descriptors.h"
#include "elements/kvx/kvx_factory.h"
#include "elements/kvx/kvx_instructions.h"
#include "families/kvx/kvx_instruction_tables.h"
#include "families/kvx/kvx_models.h"
#include "foundation/resource_strings.h"
#include "ladder/symbol_table.h"
#include "platform/graphics/canvas.h"
#include "platform/system/file.h"
#include "support/temp_folder.h"
#include "support/canvas_ops.h"

namespace {

using TIsClass = bool (*)(const CRungElement&);

// typeid on a reference to a polymorphic object gives the most derived type, so this holds for T
// itself and fails for a class derived from T, where a dynamic_cast would succeed. Each
// instantiation is a plain function, so its address fits TIsClass and the expected class can be
// stored as data in a table row.
template <class T>
bool Is(const CRungElement& element)
{
    return typeid(element) == typeid(T);
}

// One expected instruction. The rows are filled by position, so a field added, removed or moved
// here means changing every row of kExpected in the same way.
struct TKvxInstructionRow {
    // The key of the row: it goes to MakeRungElement, picks the exceptions in the tests below, and
    // is compared with the 16-bit code that EditRungElement gets.
    int coilType;
    // Points to an instantiation of Is, called on the element that the factory made for this row.
    TIsClass isClass;
    const char* mnemonic;
    // Compared character by character, in the element and again in the resource strings of the
    // model table. The blank at the end of JST1B's text therefore counts.
    const char* description;
    // Kept as text and compared as text. It doesn't follow the order of the rows: DJNZ with "303"
    // stands after KXNBW with "1050".
    const char* functionNumber;
    // DFLBM expects 0 here. The number is checked twice, against GetHelpId and against helpContext
    // in the model's table.
    int helpId;
    // Index 0 is the format slot and the operands start at index 1. The slot is there even when
    // the format flag is false, so JNOP has one text and no operand, and JCMP has two texts for
    // its one operand.
    int texts;       // operand texts made, the format operand included
    // In each row this equals texts, since the name takes the first column and every further text
    // one more: WGE has 4 texts and is 4 columns wide.
    int width;       // box width in columns with a free rail
    // Expected from HasFormatOperand. The stream test also uses it to choose what goes into text
    // 0.
    bool format;
    // An empty string means that no dialog may be asked for; it is never null, because the test
    // reads its first character.
    const char* dialog;
    // Prompt p belongs to the text at index p + 1: T10MS has "S" at prompt 0 for operand 1.
    // Classes with one operand answer the same prompt at every index asked, so JCMP expects "S"
    // four times, while WGE answers "" after its third. The two indices past the texts fix that
    // behaviour too.
    std::vector<std::string> prompts;   // indices 0 .. texts + 1
};

// The instruction index and the family tables, row by row.
const TKvxInstructionRow kExpected[] = {
    {1138, Is<CJNOP>, "JNOP", "No operation", "0", 1013, 1, 1, false, "", {"", "", ""}},
    {1139, Is<CJTBIN>, "JTBIN", "Binary coded decimal (BCD) to binary", "1", 1014, 1, 1, false, "", {"", "", ""}},
    {1140, Is<CJTBCD>, "JTBCD", "Binary to binary coded decimal (BCD)", "2", 1015, 1, 1, false, "", {"", "", ""}},
    {1141, Is<CJCMP>, "JCMP", "Compare", "3", 1016, 2, 2, false, "DzKVXedit1operandcoilDlg", {"S", "S", "S", "S"}},
    {1142, Is<CJADDC>, "JADDC", "Add with carry", "4", 1017, 2, 2, false, "DzKVXedit1operandcoilDlg", {"S", "S", "S", "S"}},
    {1143, Is<CJSUBB>, "JSUBB", "Subtract with borrow", "5", 1018, 2, 2, false, "DzKVXedit1operandcoilDlg", {"S", "S", "S", "S"}},
    {1144, Is<CJMUL>, "JMUL", "Multiplication", "6", 1019, 2, 2, false, "DzKVXedit1operandcoilDlg", {"S", "S", "S", "S"}},
    {1145, Is<CJDIV>, "JDIV", "Division", "7", 1020, 2, 2, false, "DzKVXedit1operandcoilDlg", {"S", "S", "S", "S"}},
    {1146, Is<CJDSFT>, "JDSFT", "Data Shift", "8", 1021, 2, 2, false, "DzKVXedit1operandcoilDlg", {"drS/D", "drS/D", "drS/D", "drS/D"}},
    {1147, Is<CJBCDS>, "JBCDS", "Binary coded decimal (BCD) shift", "9", 1022, 2, 2, false, "DzKVXedit1operandcoilDlg", {"S", "S", "S", "S"}},
    {1148, Is<CJLD0>, "JLD0", "Load data register D0", "10", 1023, 2, 2, false, "DzKVXedit1operandcoilDlg", {"ispS", "ispS", "ispS", "ispS"}},
    {1149, Is<CJLD0B>, "JLD0B", "Load data register D0, byte data", "11", 1024, 2, 2, false, "DzKVXedit1operandcoilDlg", {"ispS", "ispS", "ispS", "ispS"}},
    {1150, Is<CJLD0I>, "JLD0I", "Load data register D0, indirect", "12", 1025, 2, 2, false, "DzKVXedit1operandcoilDlg", {"tcdrS", "tcdrS", "tcdrS", "tcdrS"}},
    {1151, Is<CJLD1>, "JLD1", "Load data register D1", "13", 1026, 2, 2, false, "DzKVXedit1operandcoilDlg", {"ispS", "ispS", "ispS", "ispS"}},
    {1152, Is<CJLD1B>, "JLD1B", "Load data register D1, byte data", "14", 1027, 2, 2, false, "DzKVXedit1operandcoilDlg", {"ispS", "ispS", "ispS", "ispS"}},
    {1153, Is<CJINC>, "JINC", "Increment", "18", 1028, 2, 2, false, "DzKVXedit1operandcoilDlg", {"drS/D", "drS/D", "drS/D", "drS/D"}},
    {1154, Is<CJDEC>, "JDEC", "Decrement", "19", 1029, 2, 2, false, "DzKVXedit1operandcoilDlg", {"drS/D", "drS/D", "drS/D", "drS/D"}},
    {1155, Is<CJST0>, "JST0", "Store data register D0", "20", 1030, 2, 2, false, "DzKVXedit1operandcoilDlg", {"D", "D", "D", "D"}},
    {1156, Is<CJST0B>, "JST0B", "Store data register D0, byte data", "21", 1031, 2, 2, false, "DzKVXedit1operandcoilDlg", {"D", "D", "D", "D"}},
    {1157, Is<CJST0I>, "JST0I", "Store data register D0, indirect", "22", 1032, 2, 2, false, "DzKVXedit1operandcoilDlg", {"tcdrD", "tcdrD", "tcdrD", "tcdrD"}},
    {1158, Is<CJST1>, "JST1", "Store Data Register D1", "23", 1033, 2, 2, false, "DzKVXedit1operandcoilDlg", {"D", "D", "D", "D"}},
    {1159, Is<CJST1B>, "JST1B", "Store Data Register D1, Byte Data ", "24", 1034, 2, 2, false, "DzKVXedit1operandcoilDlg", {"D", "D", "D", "D"}},
    {1160, Is<CJDISP>, "JDISP", "Data Display", "25", 1035, 2, 2, false, "DzKVXedit1operandcoilDlg", {"oir", "oir", "oir", "oir"}},
    {1161, Is<CWGE>, "WGE", "Word Greater Than or Equal To", "110", 1048, 4, 4, false, "DzKVXedit3operandcoilDlg", {"S1", "S2", "oir", "", "", ""}},
    {1162, Is<CWLE>, "WLE", "Word Less Than or Equal to", "120", 1049, 4, 4, false, "DzKVXedit3operandcoilDlg", {"S1", "S2", "oir", "", "", ""}},
    {1163, Is<CWEQ>, "WEQ", "Word Equal To", "130", 1050, 4, 4, false, "DzKVXedit3operandcoilDlg", {"S1", "S2", "oir", "", "", ""}},
    {1164, Is<CWADD>, "WADD", "Word Addition", "140", 1051, 3, 3, false, "DzKVXedit2operandcoilDlg", {"S", "D", "", "", ""}},
    {1165, Is<CTADD3>, "TADD3", "10,000 Addition 3 Operand", "144", 1091, 4, 4, false, "DzKVXedit3operandcoilDlg", {"S1", "S2", "D", "", "", ""}},
    {1166, Is<CWSUB>, "WSUB", "Word Subtraction", "150", 1092, 3, 3, false, "DzKVXedit2operandcoilDlg", {"S", "D", "", "", ""}},
    {1167, Is<CTSUB3>, "TSUB3", "10,000 Subtraction 3 Operand", "154", 1093, 4, 4, false, "DzKVXedit3operandcoilDlg", {"S1", "S2", "D", "", "", ""}},
    {1168, Is<CWMUL>, "WMUL", "Word Multiplication", "160", 1094, 3, 3, false, "DzKVXedit2operandcoilDlg", {"S", "etcD", "", "", ""}},
    {1169, Is<CTMUL>, "TMUL", "10,000 Multiplication", "163", 1095, 3, 3, false, "DzKVXedit2operandcoilDlg", {"S", "D", "", "", ""}},
    {1170, Is<CWDIV>, "WDIV", "Word Division", "170", 1096, 3, 3, false, "DzKVXedit2operandcoilDlg", {"S", "etcD", "", "", ""}},
    {1171, Is<CTDIV>, "TDIV", "10,000 Division", "173", 1097, 3, 3, false, "DzKVXedit2operandcoilDlg", {"S", "D", "", "", ""}},
    {1172, Is<CWAND3>, "WAND3", "Word AND 3 Operand", "181", 1098, 4, 4, false, "DzKVXedit3operandcoilDlg", {"S1", "S2", "D", "", "", ""}},
    {1173, Is<CWOR3>, "WOR3", "Word OR 3 Operand", "191", 1099, 4, 4, false, "DzKVXedit3operandcoilDlg", {"S1", "S2", "D", "", "", ""}},
    {1174, Is<CWXOR3>, "WXOR3", "Word Exclusive OR 3 Operand", "201", 1100, 4, 4, false, "DzKVXedit3operandcoilDlg", {"S1", "S2", "D", "", "", ""}},
    {1175, Is<CWCMP>, "WCMP", "Word Comparison", "210", 1101, 5, 5, false, "DzKVXedit4operandcoilDlg", {"S1", "S2", "S3", "oir", "", "", ""}},
    {1176, Is<CWMOV>, "WMOV", "Word Move", "220", 1102, 3, 3, false, "DzKVXedit2operandcoilDlg", {"ispS", "D", "", "", ""}},
    {1177, Is<CWBMOV>, "WBMOV", "Word Block Move", "224", 1103, 4, 4, false, "DzKVXedit3operandcoilDlg", {"eceS", "N-W", "D", "", "", ""}},
    {1178, Is<CWNSET>, "WNSET", "Word N Set", "225", 1104, 4, 4, false, "DzEditKVXNDataSetDlg", {"cN-W", "S1", "D", "D", "D", "D"}},
    {1179, Is<CWNRS>, "WNRS", "Word N Repeat Set", "226", 1105, 4, 4, false, "DzKVXedit3operandcoilDlg", {"N-W", "S", "D", "", "", ""}},
    {1180, Is<CCVNBN>, "CVNBN", "Convert N Bits to Number", "236", 1106, 4, 4, false, "DzKVXedit3operandcoilDlg", {"oir", "N-b", "D", "", "", ""}},
    {1181, Is<CWRRWC>, "WRRWC", "Word Right Rotation with Carry", "240", 1107, 2, 2, false, "DzKVXedit1operandcoilDlg", {"etS/D", "etS/D", "etS/D", "etS/D"}},
    {1182, Is<CWLRWC>, "WLRWC", "Word Left Rotation with Carry", "241", 1108, 2, 2, false, "DzKVXedit1operandcoilDlg", {"etS/D", "etS/D", "etS/D", "etS/D"}},
    {1183, Is<CPDFMT>, "PDFMT", "Print/Display Format", "260", 1109, 4, 4, true, "DzKVX_PDFMTcoilDlg", {"cH", "oir1", "oir2", "", "", ""}},
    {1184, Is<CPDCMD>, "PDCMD", "Print/Display Command", "270", 1110, 4, 4, true, "EditKVXPDCMDDlg", {"cNBLK", "K1", "S1", "K2", "S2", "K3"}},
    {1185, Is<CRET>, "RET", "Return", "300", 1111, 1, 1, false, "", {"", "", ""}},
    {1186, Is<CITJMP>, "ITJMP", "Indirect Tag Jump", "304", 1113, 2, 2, false, "DzKVXedit1operandcoilDlg", {"TAG", "TAG", "TAG", "TAG"}},
    {1187, Is<CITCAL>, "ITCAL", "Indirect Tag Call", "305", 1114, 2, 2, false, "DzKVXedit1operandcoilDlg", {"TAG", "TAG", "TAG", "TAG"}},
    {1188, Is<CBRGTO>, "BRGTO", "Branch Go To", "306", 1115, 3, 3, false, "DzEditKVXBRGotoDlg", {"S", "cNBLK", "TAG1", "TAG2", "TAG3"}},
    {1189, Is<CBRGSB>, "BRGSB", "Branch Go Sub", "307", 1116, 3, 3, false, "DzEditKVXBRGotoDlg", {"S", "cNBLK", "TAG1", "TAG2", "TAG3"}},
    {1190, Is<CSPRUN>, "SPRUN", "Step Run", "310", 1117, 2, 2, true, "DzKVX_SPRUNcoilDlg", {"drS/D", "drS/D", "drS/D", "drS/D"}},
    {1191, Is<CSPJMP>, "SPJMP", "Step Jump", "320", 1118, 2, 2, false, "DzKVXedit1operandcoilDlg", {"S", "S", "S", "S"}},
    {1192, Is<CSPFRC>, "SPFRC", "Step Force", "330", 1119, 1, 1, true, "DzKVXedit0operandcoilDlg", {"", "", ""}},
    {1193, Is<CSPINH>, "SPINH", "Step Inhibit", "340", 1120, 1, 1, true, "DzKVXedit0operandcoilDlg", {"", "", ""}},
    {1194, Is<CFIFOF>, "FIFOF", "First-in, First-out Format", "400", 1121, 4, 4, true, "DzKVX_FIFOFcoilDlg", {"cND/R", "cNR", "drD", "", "", ""}},
    {1195, Is<CFIEX>, "FIEX", "First-in Execution", "410", 1122, 2, 2, true, "DzKVX_FIEXcoilDlg", {"eceS", "eceS", "eceS", "eceS"}},
    {1196, Is<CFOEX>, "FOEX", "First-out Execution", "420", 1123, 2, 2, true, "DzKVX_FIEXcoilDlg", {"D", "D", "D", "D"}},
    {1197, Is<CW12IM>, "W12IM", "Word S1/D2 Indirect Move", "600", 1124, 4, 4, false, "DzKVXedit3operandcoilDlg", {"S1", "D1", "D2", "", "", ""}},
    {1198, Is<CW21IM>, "W21IM", "Word S2/D1 Indirect Move", "601", 1125, 4, 4, false, "DzKVXedit3operandcoilDlg", {"S1", "S2", "D1", "", "", ""}},
    {1199, Is<CBILD>, "BILD", "Bit Indirect Load", "610", 1126, 3, 3, false, "DzKVXedit2operandcoilDlg", {"S1", "S2", "", "", ""}},
    {1200, Is<CBIST>, "BIST", "Bit Indirect Store", "620", 1127, 3, 3, false, "DzKVXedit2operandcoilDlg", {"D1", "D2", "", "", ""}},
    {1201, Is<CIRET>, "IRET", "Interrupt Return", "702", 1128, 1, 1, false, "", {"", "", ""}},
    {1202, Is<CUITIJ>, "UITIJ", "User Internal Clock Interrupt Jump", "710", 1129, 2, 2, false, "DzKVXedit1operandcoilDlg", {"TAG", "TAG", "TAG", "TAG"}},
    {1203, Is<CT10MS>, "T10MS", "High-speed 10-msec Timer", "750", 1130, 4, 4, false, "DzKVXedit3operandcoilDlg", {"S", "D", "oir", "", "", ""}},
    {1204, Is<CSFWT>, "SFWT", "Soft Wait", "760", 1131, 2, 2, false, "DzKVXedit1operandcoilDlg", {"S", "S", "S", "S"}},
    {1205, Is<CWDTR>, "WDTR", "Watchdog Timer Reset", "770", 1132, 1, 1, false, "", {"", "", ""}},
    {1206, Is<CXYFS>, "XYFS", "XY Convert Format (XYFS)", "800", 1133, 4, 4, true, "EditKVXXYConvertFormatDlg", {"cNBLK", "X0", "Y0", "X1", "Y1", "X2"}},
    {1207, Is<CCVXTY>, "CVXTY", "Convert X to Y (CVXTY)", "830", 1134, 3, 3, true, "DzKVXeditFormatAnd2operandcoilDlg", {"S", "etcD", "", "", ""}},
    {1208, Is<CCVYTX>, "CVYTX", "Convert Y to X (CVYTX)", "860", 1135, 3, 3, true, "DzKVXeditFormatAnd2operandcoilDlg", {"S", "D", "", "", ""}},
    {1209, Is<CDFLTP>, "DFLTP", "Data File Top", "904", 1137, 3, 3, false, "TDataFileEntry", {"cDFN", "cN-W", "", "", ""}},
    {1210, Is<CDFLBM>, "DFLBM", "Data File Bottom", "905", 0, 2, 2, false, "", {"cN-W", "cN-W", "cN-W", "cN-W"}},
    {1211, Is<CFRA1U>, "FRA1U", "4 Rules of Arithmetic #1 with Data Units", "1000", 1138, 6, 6, false, "DzKVXedit5operandcoilDlg", {"Dunit", "S1", "OPN", "S2", "D", "", "", ""}},
    {1212, Is<CFRA2U>, "FRA2U", "4 Rules of Arithmetic #2 with Data Units", "1001", 1139, 3, 3, false, "DzEditFRA2UDlg", {"Dunit", "cN", "D", "=", "S/OPN1"}},
    {1213, Is<CSCOWP>, "SCOWP", "Serial Communication Operand Write-Protect", "1010", 1140, 3, 3, true, "DzKVXeditFormatAnd2operandcoilDlg", {"S1", "S2", "", "", ""}},
    {1214, Is<CRMTIO>, "RMTIO", "Remote I/O", "1060", 1141, 7, 7, false, "DzKVXedit6operandcoilDlg", {"cMDL", "cTERM", "iir", "cN-B", "oir", "cN-B", "", "", ""}},
    {1215, Is<CUPRWP>, "UPRWP", "User Program Read- and Write-Protection", "1070", 1142, 3, 3, false, "DzKVXedit2operandcoilDlg", {"drPTC", "cCANC", "", "", ""}},
    {1216, Is<CUECIJ>, "UECIJ", "User External Clock Interrupt Jump", "1100", 1143, 2, 2, true, "EditKVXUECIJDlg", {"cNBLK", "cMDL1", "TAG1", "cMDL2"}},
    {1217, Is<CUITPZ>, "UITPZ", "User Interrupt Pause", "1101", 1144, 1, 1, false, "", {"", "", ""}},
    {1218, Is<CHIIRD>, "HIIRD", "High-speed Interrupt Input Read", "1110", 1145, 3, 3, false, "DzKVXedit2operandcoilDlg", {"cMDL", "ior", "", "", ""}},
    {1219, Is<CHIOWT>, "HIOWT", "High-speed Interrupt Output Write", "1120", 1146, 3, 3, false, "DzKVXedit2operandcoilDlg", {"cMDL", "ior", "", "", ""}},
    {1220, Is<CT3TOD>, "T3TOD", "T3 to Double Word", "1200", 1147, 5, 5, false, "DzKVXedit4operandcoilDlg", {"S1", "S2", "S3", "D", "", "", ""}},
    {1221, Is<CTCSLD>, "TCSLD", "TIM/CNT Preset Value Load", "1201", 1148, 3, 3, false, "DzKVXedit2operandcoilDlg", {"t/cSV", "D", "", "", ""}},
    {1222, Is<CTCCST>, "TCCST", "TIM/CNT Current Value Store", "1202", 1149, 3, 3, false, "DzKVXedit2operandcoilDlg", {"S", "t/cCV", "", "", ""}},
    {1223, Is<CBMVTM>, "BMVTM", "Byte Move with TRS Mode", "1203", 1150, 4, 4, false, "DzKVXedit3operandcoilDlg", {"TMODE", "S", "D", "", "", ""}},
    {1224, Is<CNDSRC>, "NDSRC", "N Data Search", "1240", 1151, 7, 7, false, "DzKVXedit6operandcoilDlg", {"Dunit", "DFLDR", "DATA", "S.TOP", "S.BTM", "drD", "", "", ""}},
    {1225, Is<CDREPL>, "DREPL", "Data Replace", "1241", 1152, 8, 8, false, "DzKVXedit7operandcoilDlg", {"Dunit", "c999", "REPND", "REPLD", "R.TOP", "R.BTM", "drD", "", "", ""}},
    {1226, Is<CNDADD>, "NDADD", "N Data Add", "1242", 1153, 7, 7, false, "DzKVXedit6operandcoilDlg", {"Dunit", "DFLDR", "S.TOP", "S.BTM", "SIGN", "drD", "", "", ""}},
    {1227, Is<CDFTOR>, "DFTOR", "Data File to Operand", "1243", 1154, 6, 6, false, "DzKVXedit5operandcoilDlg", {"DFLNO", "H.R", "NR", "D", "MODE", "", "", ""}},
    {1228, Is<CCVDU>, "CVDU", "Convert Data Type", "1244", 1155, 6, 6, false, "DzKVXedit5operandcoilDlg", {"Dunit", "SIGN", "S", "SIGN", "D", "", "", ""}},
    {1229, Is<CKYMTX>, "KYMTX", "Key Matrix", "1250", 1156, 7, 7, true, "DzKVX_KYMTXcoilDlg", {"oir", "N-b", "iir", "N-b", "oir", "MODE", "", "", ""}},
    {1230, Is<CDSQFT>, "DSQFT", "Drum Sequencer Format", "1300", 1157, 9, 9, true, "DzKVX_DSQFTcoilDlg", {"MAX.S", "DFLNO", "iir", "DFLNO", "oir", "drAOT", "ceATS", "ceOTS", "", "", ""}},
    {1231, Is<CDSQEX>, "DSQEX", "Drum Sequencer Execute", "1310", 1158, 5, 5, true, "DzKVX_DSQEXcoilDlg", {"dr", "iorIH", "iorFS", "MODE", "", "", ""}},
    {1232, Is<CSRXFT>, "SRXFT", "Serial RX Format", "1320", 1159, 9, 9, false, "DzKVXedit8operandcoilDlg", {"cPORT", "ST.DR", "oir", "MAXSD", "MINSD", "ENDDL", "drD", "DNLMT", "", "", ""}},
    {1233, Is<CSRXEX>, "SRXEX", "Serial RX Execute", "1321", 1160, 6, 6, false, "EditSRXEXDlg", {"drS", "oir", "cNBLK", "K1", "drS/D1", "K2", "drS/D2", "K3"}},
    {1234, Is<CUDCMS>, "UDCMS", "User-defined Communication Mode", "1322", 1161, 2, 2, false, "DzKVXedit1operandcoilDlg", {"iir", "iir", "iir", "iir"}},
    {1235, Is<CSTXFT>, "STXFT", "Serial TX Format", "1330", 1162, 4, 4, true, "DzKVX_STXFTcoilDlg", {"cPORT", "ST.DR", "oir", "", "", ""}},
    {1236, Is<CSTXEX>, "STXEX", "Serial TX Execute", "1340", 1163, 4, 4, true, "EditSTXEXDlg", {"cNBLK", "K1", "S1", "K2", "S2", "K3"}},
    {1237, Is<CUIETM>, "UIETM", "User Interrupt Execute Time Measure", "1430", 1164, 3, 3, false, "DzKVXedit2operandcoilDlg", {"MODE", "drD", "", "", ""}},
    {1238, Is<CBISRT>, "BISRT", "Bit Set/Reset", "1440", 1165, 4, 4, false, "DzKVXedit3operandcoilDlg", {"S/R", "oirDT", "oirDB", "", "", ""}},
    {1239, Is<CBINOT>, "BINOT", "Bit NOT", "1441", 1166, 4, 4, false, "DzKVXedit3operandcoilDlg", {"iorST", "iorSB", "oirDT", "", "", ""}},
    {1240, Is<CBIMOV>, "BIMOV", "Bit Move", "1442", 1167, 4, 4, false, "DzKVXedit3operandcoilDlg", {"iorST", "iorSB", "oirDT", "", "", ""}},
    {1241, Is<CBIAND>, "BIAND", "Bit AND", "1443", 1168, 5, 5, false, "DzKVXedit4operandcoilDlg", {"iorST", "iorSB", "iorST", "oirDT", "", "", ""}},
    {1242, Is<CBIOR>, "BIOR", "Bit OR", "1444", 1169, 5, 5, false, "DzKVXedit4operandcoilDlg", {"iorST", "iorSB", "iorST", "oirDT", "", "", ""}},
    {1243, Is<CBIXOR>, "BIXOR", "Bit Exclusive OR", "1445", 1170, 5, 5, false, "DzKVXedit4operandcoilDlg", {"iorST", "iorSB", "iorST", "oirDT", "", "", ""}},
    {1244, Is<CBISCT>, "BISCT", "Bit Set Counter", "1446", 1171, 4, 4, false, "DzKVXedit3operandcoilDlg", {"iorST", "iorSB", "D", "", "", ""}},
    {1245, Is<CDRBSR>, "DRBSR", "Data Register Bit Set/Reset", "1447", 1172, 3, 3, false, "DzKVXedit2operandcoilDlg", {"drD", "N-th", "", "", ""}},
    {1246, Is<CDRBRD>, "DRBRD", "Data Register Bit Read", "1448", 1173, 3, 3, false, "DzKVXedit2operandcoilDlg", {"drS", "N-th", "", "", ""}},
    {1247, Is<CANNFT>, "ANNFT", "Annunciator Format", "1460", 1174, 8, 8, true, "DzKVX_ANNFTcoilDlg", {"MODE", "iir", "oir", "iirAL", "oirLP", "N-b", "dr", "", "", ""}},
    {1248, Is<CANNEX>, "ANNEX", "Annunciator Execute", "1470", 1175, 1, 1, true, "DzKVXedit0operandcoilDlg", {"", "", ""}},
    {1249, Is<CTJMP>, "TJMP", "Tag Jump", "5000", 1176, 1, 1, true, "DzKVXedit0operandcoilDlg", {"", "", ""}},
    {1250, Is<CTAG>, "TAG", "Tag", "8000", 1177, 1, 1, true, "DzKVXedit0operandcoilDlg", {"", "", ""}},
    {1251, Is<CSTEP>, "STEP", "Step", "9000", 1178, 1, 1, true, "DzKVXedit0operandcoilDlg", {"", "", ""}},
    {1255, Is<CKXNWR>, "KXNWR", "KVX-NET Word Read", "1020", 1202, 7, 7, false, "DzKXNWRDlg", {"cPORT", "cNROT", "ST.DR", "LCOPR", "RMOPR", "N-W", "", "", ""}},
    {1256, Is<CKXNWW>, "KXNWW", "KVX-NET Word Write", "1030", 1203, 7, 7, false, "DzKXNWRDlg", {"cPORT", "cNROT", "ST.DR", "LCOPR", "RMOPR", "N-W", "", "", ""}},
    {1257, Is<CKXNBR>, "KXNBR", "KVX-NET Bit Read", "1040", 1200, 7, 7, false, "DzKXNWRDlg", {"cPORT", "cNROT", "ST.DR", "LCOPR", "RMOPR", "N-b", "", "", ""}},
    {1258, Is<CKXNBW>, "KXNBW", "KVX-NET Bit Write", "1050", 1201, 7, 7, false, "DzKXNWRDlg", {"cPORT", "cNROT", "ST.DR", "LCOPR", "RMOPR", "N-b", "", "", ""}},
    {1259, Is<CDJNZ>, "DJNZ", "Decrement Jump Non-zero (DJNZ)", "303", 1112, 3, 3, false, "DzKVXedit2operandcoilDlg", {"drS/D", "TAG", "", "", ""}},
    {1262, Is<CCLKST>, "CLKST", "Clock Set", "940", 1304, 2, 2, false, "DzKVXedit1operandcoilDlg", {"drS", "drS", "drS", "drS"}},
    {1263, Is<CCLKRD>, "CLKRD", "Clock Read", "941", 1303, 2, 2, false, "DzKVXedit1operandcoilDlg", {"drD", "drD", "drD", "drD"}},
    {1264, Is<CCLKCF>, "CLKCF", "Clock Comparison Format", "942", 1301, 4, 4, false, "DzKVXedit3operandcoilDlg", {"cdrN", "cdrP", "drT", "", "", ""}},
    {1265, Is<CCLKCP>, "CLKCP", "Clock Comparison", "943", 1302, 5, 5, false, "DzKVXedit4operandcoilDlg", {"cdrN", "cdrP", "drT", "oir", "", "", ""}},
    {1266, Is<CCLKAJ>, "CLKAJ", "Clock Adjust", "944", 1300, 1, 1, false, "", {"", "", ""}},
};

// FRA2U and the branch instructions leave their out-pos where the element base puts it (one
// column right of the in-pos).
bool LeavesOutPos(int coilType)
{
    // These are BRGTO, BRGSB and FRA2U, each 3 columns wide. Made at (2,3) they report an out-pos
    // of (3,3), where the usual rule of in-pos plus width would give (5,3).
    return coilType == 1212 || coilType == 1188 || coilType == 1189;
}

// Each row is taken through the type number factory, the mnemonic factory and the edit call in
// turn. A failed EXPECT lets the remaining checks go on, but a failed ASSERT leaves the whole
// test, so the rows after it are not looked at.
TEST(KvxInstructions, EveryClassMatchesTheIndex)
{
    // The types run from 1138 to 1251, 1255 to 1259 and 1262 to 1266, which is 114 + 5 + 5 = 124.
    // A row lost from the table would otherwise pass unnoticed, because the loops visit just the
    // rows that are there.
    ASSERT_EQ(std::size(kExpected), 124u);
    // This compares the number of descriptors alone; their contents are covered through the
    // elements made below.
    EXPECT_EQ(KvxDescriptors().size(), 124u);
    // The model is needed for the lookup by mnemonic; MakeRungElement works from the type number
    // and a position without one.
    std::unique_ptr<CPlc> plc(NewJorvanD());
    // The two coordinates differ and neither is zero, so a swapped or forgotten one shows up in
    // the position checks.
    const TWinPoint at(2, 3);
    for (const TKvxInstructionRow& row : kExpected) {
        // Adds the mnemonic to every failure message of this pass, without which a failure in the
        // loop wouldn't tell which row it came from.
        SCOPED_TRACE(row.mnemonic);
        std::unique_ptr<CRungElement> element = MakeRungElement(row.coilType, at);
        ASSERT_NE(element, nullptr);
        EXPECT_TRUE(row.isClass(*element)) << typeid(*element).name();
        // The function number and the format flag are asked through CKVXAdvancedInstruction, so
        // the cast also proves that every class in the table derives from it.
        auto* kvx = dynamic_cast<CKVXAdvancedInstruction*>(element.get());
        ASSERT_NE(kvx, nullptr);
        EXPECT_EQ(element->GetCoilType(), row.coilType);
        EXPECT_EQ(element->GetCoilName(), row.mnemonic);
        EXPECT_EQ(element->GetCoilDescription(), row.description);
        EXPECT_EQ(element->GetHelpId(), row.helpId);
        EXPECT_EQ(kvx->GetFunctionNumber(), row.functionNumber);
        EXPECT_EQ(kvx->HasFormatOperand(), row.format);
        EXPECT_TRUE(kvx->IsFunctionInstruction());

        // Made empty, with the out-pos right of the box.
        const CStringArray& texts = TRungElementProbe::OperandTexts(*element);
        // The probe gives the element's whole text list, so the count includes the format slot at
        // index 0. The cast keeps the comparison between unsigned values.
        EXPECT_EQ(texts.size(), static_cast<std::size_t>(row.texts));
        for (const std::string& text : texts)
            EXPECT_EQ(text, "");
        EXPECT_EQ(element->Size().width, row.width);
        EXPECT_EQ(element->GetInPos(0), at);
        // With the in-pos at x = 2, WGE of width 4 ends at x = 6 and JNOP of width 1 at x = 3. For
        // the types picked by LeavesOutPos the offset is 1 whatever the width. The row, y = 3,
        // stays the same.
        EXPECT_EQ(element->GetOutPos(), TWinPoint(at.x + (LeavesOutPos(row.coilType) ? 1 : row.width), at.y));

        // The loop runs over the expected prompts, two more than the element has texts, so
        // GetOperandPrompt must give an answer for indices past the last operand as well. WADD,
        // for example, is asked for 0 to 4 and returns "" from 2 on.
        for (std::size_t p = 0; p < row.prompts.size(); ++p)
            EXPECT_EQ(element->GetOperandPrompt(static_cast<int>(p)), row.prompts[p]) << "prompt " << p;

        // By mnemonic on a Kvx model: every name but NDADD, which the instruction list never names.
        std::unique_ptr<CRungElement> named(newRungElementFromMnemonic(row.mnemonic, at, plc.get()));
        // NDADD has passed every check above, since the type number factory does build it. Here a
        // null result is the right answer, and making the name available by mnemonic would fail
        // this branch.
        if (row.coilType == 1226) {
            EXPECT_EQ(named, nullptr);
        } else {
            // The pointer is used on the next line, so a name that isn't found has to stop the
            // test here.
            ASSERT_NE(named, nullptr);
            EXPECT_EQ(named->GetCoilType(), row.coilType);
        }

        // The dialog asked for by name; none for the no-operand family, CLKAJ and DFLBM.
        TElementEditDialogProbe probe;
        // Starts as the element's own type and must still hold it after the edit call, which shows
        // that the call hasn't turned the element into another type.
        uint16_t code = element->GetCoilType();
        // False is expected for every row, whether a dialog was asked for or not, so the result
        // alone doesn't tell the two cases apart. The names collected by the probe do.
        EXPECT_FALSE(element->EditRungElement(nullptr, nullptr, nullptr, code));
        EXPECT_EQ(code, row.coilType);
        // The first character is zero for an empty name, which selects the branch without a
        // dialog. In the other branch the list must hold exactly this one name, so a second
        // request fails as well.
        if (*row.dialog)
            EXPECT_EQ(probe.Requested(), std::vector<std::string>{row.dialog});
        else
            EXPECT_TRUE(probe.Requested().empty());
    }
}

// Two sets of exceptions stand for the whole table: every type outside them must behave as an
// ordinary output coil. A new instruction that reads a bit or stands alone has to be entered in
// its set, or its row fails here.
TEST(KvxInstructions, LogicShapeOfBitReadsAndStandAloneCoils)
{
    // BILD and DRBRD.
    const std::set<int> bitReads = {1199, 1246};
    // RET, IRET, DFLTP, DFLBM and TAG. No type is in both sets, so a bit read is never expected to
    // stand alone. A number without a row in kExpected would go unchecked.
    const std::set<int> standAlone = {1185, 1201, 1209, 1210, 1250};
    for (const TKvxInstructionRow& row : kExpected) {
        SCOPED_TRACE(row.mnemonic);
        std::unique_ptr<CRungElement> element = MakeRungElement(row.coilType, TWinPoint(1, 0));
        const bool bit = bitReads.count(row.coilType) > 0;
        const bool alone = standAlone.count(row.coilType) > 0;
        // One flag decides four answers, two directly and two inverted. BILD must be true, true,
        // false, false; JCMP must be false, false, true, true.
        EXPECT_EQ(element->IsLodEquivalent(), bit);
        EXPECT_EQ(element->IsAndable(), bit);
        EXPECT_EQ(element->IsOutputEquivalent(), !bit);
        EXPECT_EQ(element->ShouldPlaceNextToRPR(), !bit);
        // The same for all rows, the bit reads and the coils that stand alone included.
        EXPECT_FALSE(element->OutputMustBeConnected());
        // Both answers come from the same flag, so an element that stands alone must also refuse
        // to follow a lod, and no other element in the table may refuse it.
        EXPECT_EQ(element->IsStandAloneCoil(), alone);
        EXPECT_EQ(element->MustNotFollowLod(), alone);
    }
}

// Each element goes through the file into a second element of the same type, and the two are
// compared. After that the same record, one byte shorter, has to be turned down.
TEST(KvxInstructions, StreamRecordOfEveryClassComesBackUnchanged)
{
    // One file serves all rows. At the end of a row it holds a shortened record, which fmCreate
    // replaces when the next row is written.
    TTempFile temp;
    for (const TKvxInstructionRow& row : kExpected) {
        SCOPED_TRACE(row.mnemonic);
        // With the loop below, PDFMT (4 texts, format flag set) gets "3", "D101", "D102", "D103",
        // "D104", and JCMP (2 texts, no flag) gets "D100", "D101", "D102". All values in an
        // element differ, so texts exchanged in the record would be noticed.
        std::unique_ptr<CRungElement> element = MakeRungElement(row.coilType, TWinPoint(4, 1));
        // Every text set, one more than the class makes to show the record keeps the whole list.
        for (int i = 0; i <= row.texts; ++i)
            element->SetOperand(i, i == 0 && row.format ? "3" : "D" + std::to_string(100 + i));
        {
            // The inner block ends the life of this TFile, so the writing side is done with the
            // file before it is opened for reading.
            TFile file(temp.Path(), fmCreate);
            ASSERT_TRUE(element->WriteStream(file));
        }
        // Made at (0,0) while the original is at (4,1), so matching positions afterwards must have
        // come from the record and not from the constructor.
        std::unique_ptr<CRungElement> back = MakeRungElement(row.coilType, TWinPoint(0, 0));
        {
            TFile file(temp.Path(), fmOpenRead);
            // The first argument is the file version, which decides the layout that is read. The
            // data file test below passes 1 for the old layout.
            ASSERT_TRUE(back->ReadStream(7, file));
        }
        // Whole lists are compared, so the extra text must survive and no empty one may be added.
        EXPECT_EQ(TRungElementProbe::OperandTexts(*back),
                  TRungElementProbe::OperandTexts(*element));
        EXPECT_EQ(back->GetInPos(0), element->GetInPos(0));
        // The out-pos is compared separately because it doesn't follow from the in-pos by one rule
        // for all types: from (4,1) WGE reaches (8,1), but FRA2U stays at (5,1).
        EXPECT_EQ(back->GetOutPos(), element->GetOutPos());

        // A record cut short fails the read.
        std::vector<uint8_t> bytes = temp.ReadBytes();
        // Counts on a record of at least one byte; with an empty one the unsigned subtraction
        // would wrap to a huge size.
        bytes.resize(bytes.size() - 1);
        temp.WriteBytes(bytes);
        std::unique_ptr<CRungElement> cut = MakeRungElement(row.coilType, TWinPoint(0, 0));
        // Stays open until the end of the pass, where it is destroyed before the elements and
        // before the next row creates the file again.
        TFile file(temp.Path(), fmOpenRead);
        // Losing a single byte must be enough, so the reader has to notice the end of the file
        // even in the last field of the record.
        EXPECT_FALSE(cut->ReadStream(7, file));
    }
}

// Follows the data bytes of DFLTP through the current layout, the old layout and damaged records,
// then sets the record of DFLBM against it. The bytes of the first record are kept in memory and
// reused by the later steps.
TEST(KvxInstructions, DataFileTopKeepsItsDataInTheRecord)
{
    TTempFile temp;
    std::unique_ptr<CRungElement> top = MakeRungElement(1209, TWinPoint(1, 0));
    // The two operands are one character long each and text 0 stays empty. The size comparison at
    // the end of the test depends on these lengths.
    top->SetOperand(1, "3");
    top->SetOperand(2, "2");
    for (uint8_t byte : {0x01, 0x00, 0x34, 0x12})
        top->AddByteData(byte);
    {
        TFile file(temp.Path(), fmCreate);
        ASSERT_TRUE(top->WriteStream(file));
    }
    const std::vector<uint8_t> bytes = temp.ReadBytes();
    // Taking the iterator 12 back from the end is valid only if there are that many bytes.
    ASSERT_GE(bytes.size(), 12u);
    // The tail consists of a 32-bit 1, the 32-bit data size 4, both with the low byte first, and
    // then the four data bytes in the order they were added.
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 12, bytes.end()),
              (std::vector<uint8_t>{1, 0, 0, 0, 4, 0, 0, 0, 0x01, 0x00, 0x34, 0x12}));

    // Files from version 2 on carry the data; a version 1 record (byte coordinates) has none.
    std::unique_ptr<CRungElement> back = MakeRungElement(1209, TWinPoint(0, 0));
    {
        TFile file(temp.Path(), fmOpenRead);
        ASSERT_TRUE(back->ReadStream(7, file));
    }
    // Must hold before index 3 is read. That index is the last of the four bytes, so finding 0x12
    // there shows that the order was kept.
    ASSERT_EQ(back->GetSizeOfByteData(), 4u);
    EXPECT_EQ(back->GetByteData(3), 0x12);
    EXPECT_EQ(back->GetOperand(1), "3");
    // The text part of this record starts at its ninth byte: a count of 3, then each text with a
    // 32-bit length before it, namely length 0, length 1 with '9', and length 0. That makes "9"
    // operand 1, and the record ends with the last length.
    temp.WriteBytes({1, 0, 2, 0, 1, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, '9', 0, 0, 0, 0});
    {
        TFile file(temp.Path(), fmOpenRead);
        // Reads into the element that still holds four data bytes and operand "3" from the
        // previous read. An old record must therefore clear the data and not just leave it alone.
        ASSERT_TRUE(back->ReadStream(1, file));
    }
    EXPECT_EQ(back->GetSizeOfByteData(), 0u);
    EXPECT_EQ(back->GetOperand(1), "9");
    temp.WriteBytes(bytes);

    // Cut inside the data, or its count announcing more than is there: the read fails.
    for (std::size_t cut : {std::size_t{1}, std::size_t{5}, std::size_t{9}}) {
        // The last 12 bytes are 4 for the leading number, 4 for the size and 4 for the data.
        // Cutting 1 leaves three data bytes where the size says four, cutting 5 ends inside the
        // size, and cutting 9 ends inside the leading number. The cast gives the iterator a signed
        // offset.
        temp.WriteBytes(std::vector<uint8_t>(bytes.begin(), bytes.end() - static_cast<long>(cut)));
        // A new element for each cut, so nothing read in an earlier pass can influence the result.
        std::unique_ptr<CRungElement> damaged = MakeRungElement(1209, TWinPoint(0, 0));
        TFile file(temp.Path(), fmOpenRead);
        EXPECT_FALSE(damaged->ReadStream(7, file)) << cut;
    }
    // DFLBM's record is the frame's alone.
    std::unique_ptr<CRungElement> bottom = MakeRungElement(1210, TWinPoint(1, 0));
    // The byte is there to be left out: if DFLBM wrote its data, the record would be longer than
    // the size expected below.
    bottom->AddByteData(7);
    {
        TFile file(temp.Path(), fmCreate);
        ASSERT_TRUE(bottom->WriteStream(file));
    }
    // The 12 are DFLTP's data tail. The texts "", "3" and "2" take 4 + 5 + 5 = 14 bytes with their
    // lengths, and DFLBM's two empty texts take 8, which gives the difference of 6.
    EXPECT_EQ(temp.ReadBytes().size(), bytes.size() - 12 - 6);   // no data; two empty texts for "", "3", "2"
}

// Walks the model's own table and looks up each entry by coil type, so both sources must agree on
// name, help number and description.
TEST(KvxInstructions, ModelTablesTakeHelpAndDescriptionFromTheIndex)
{
    // Holds pointers into kExpected, which lives as long as the program, so the rows aren't copied
    // and the pointers stay valid.
    std::map<int, const TKvxInstructionRow*> expected;
    for (const TKvxInstructionRow& row : kExpected)
        expected[row.coilType] = &row;
    int seen = 0;
    // The table carries no length; an entry whose nameId is kCoilTableEnd closes it and must not
    // be read as an instruction.
    for (const CoilTableEntry* row = JorvanCInstructions(); row->nameId != kCoilTableEnd; ++row) {
        auto found = expected.find(static_cast<int>(row->coilType));
        // Entries of types that kExpected doesn't have are passed over and not counted.
        if (found == expected.end())
            continue;
        SCOPED_TRACE(found->second->mnemonic);
        // The table holds resource numbers, not texts, so the name and the description are loaded
        // before they are compared.
        EXPECT_EQ(LoadResString(static_cast<int>(row->nameId)), found->second->mnemonic);
        EXPECT_EQ(static_cast<int>(row->helpContext), found->second->helpId);
        EXPECT_EQ(LoadResString(static_cast<int>(row->descriptionId)), found->second->description);
        ++seen;
    }
    // An instruction absent from the model's table raises no error in the loop; this count is what
    // reveals it. 124 rows less the types 1262 to 1266 leave 119.
    EXPECT_EQ(seen, 119);   // the JorvanC lists every instruction but the five clock ones
}

} // namespace

namespace {

// T10MS while monitored: with its done bit on, the box is filled in the on colour on the monitor
// canvas and its texts are drawn again over the fill; the monitor rectangle is the whole box.
TEST(KvxInstructions, TimerFillsItsBoxWhileItsDoneBitIsOn)
{
    TTempFile temp;
    // The pixel numbers expected below are worked out from these sizes, so a change to the
    // defaults changes all of them.
    CRungParameters parameters = element_test::DefaultParameters(temp);   // W 75, L 1, S 22, C 16
    CSymbolTable symbols;
    // The two canvases record separately, which lets the test tell the fill on the monitor canvas
    // from the texts on the normal one.
    TRecordingDevice device;
    TCanvas canvas{&device};
    TRecordingDevice monitorDevice;
    TCanvas monitor{&monitorDevice};
    CT10MS timer(TWinPoint(2, 0));
    // Text 0 is left empty. Operand 3 is the done bit, the one that gets a current value in each
    // case below.
    for (const auto& [i, text] : {std::pair{1, "D1"}, {2, "D2"}, {3, "M5"}})
        timer.SetOperand(i, text);
    // The expected fills and the monitor rectangle are calculated for 4 columns, so with another
    // width the later numbers would mean nothing.
    ASSERT_EQ(timer.Size().width, 4);

    const struct {
        // Given as the whole current value: 2 is binary 10 with bit 0 clear and leaves the box
        // unfilled, while 3 is binary 11 and fills it.
        uint32_t done;
        // The drawing position in pixels. For x = 151 the fill starts at 151 + 3 = 154 and is 300
        // + 3 - 6 = 297 wide, so it ends at 451. For x = 10 the start is first raised to 75, which
        // gives 78 to 375.
        TWinPoint at;
        const char* fill;   // null: no fill
        // Three pixels right of the fill's left edge: 154 + 3 = 157 and 78 + 3 = 81. The raised
        // start therefore applies to the texts as well.
        int firstCell;      // x of the texts drawn over the fill
    } cases[] = {
        {0, {151, 16}, nullptr, 0},
        {2, {151, 16}, nullptr, 0},             // only bit 0 counts
        {1, {151, 16}, "R 154,16-451,54", 157},  // b = 3, w = 4 x 75 + 3 x 1 - 6
        {3, {10, 16}, "R 78,16-375,54", 81},     // never left of one coil width
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.done);
        // Both recordings are emptied for each case, otherwise the fill of an earlier case would
        // be found again.
        device.Clear();
        monitorDevice.Clear();
        // Has to come before MonitorCoil, which decides on the fill from this value.
        timer.SetCurrentValue(3, c.done);
        timer.MonitorCoil(&canvas, &monitor, c.at, &symbols, &parameters);
        const std::vector<TCanvasOp> fills = OpsOfKind(monitorDevice, TCanvasOpKind::Rectangle);
        // Without a fill there is nothing more to check, so the case ends here and the text and
        // brush checks apply to filled boxes alone.
        if (!c.fill) {
            EXPECT_TRUE(fills.empty());
            continue;
        }
        // Guards the access to fills[0] and also rules out a box that is filled twice.
        ASSERT_EQ(fills.size(), 1u);
        const std::vector<std::string> drawn = element_test::Shapes(monitorDevice);
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), c.fill), drawn.end());
        // This is the brush as recorded with the rectangle, whereas the next check looks at the
        // canvas after the call: the brush has to be back at clWindow so that the red doesn't
        // reach whatever is drawn next.
        EXPECT_EQ(fills[0].brush.Color(), clRed);
        EXPECT_EQ(monitor.Brush.Color(), clWindow);
        // The texts are looked up on the normal canvas's device, not on the one that recorded the
        // fill.
        const std::vector<std::string> shapes = element_test::Shapes(device);
        const std::string x = std::to_string(c.firstCell);
        // Columns are 75 apart. From 157 the name is at 157, operand 1 with its prompt above it at
        // 157 + 75 = 232, and operand 3 at 157 + 225 = 382. Prompts share the name's line at y =
        // 17, and operands are 16 lower at y = 33.
        for (const std::string& text : {"T " + x + ",17 T10MS", "T " + std::to_string(c.firstCell + 75) + ",17 S",
                                        "T " + std::to_string(c.firstCell + 75) + ",33 D1",
                                        "T " + std::to_string(c.firstCell + 225) + ",33 M5"})
            EXPECT_NE(std::find(shapes.begin(), shapes.end(), text), shapes.end()) << text;
    }
    // The rectangle starts at the given position without the fill's inset of 3 and is 4 x 75 = 300
    // wide, so its right edge, 451, meets that of the fill. Its height is one ladder line as the
    // parameters report it.
    EXPECT_EQ(timer.GetMonitorRect(TWinPoint(151, 16), &parameters),
              TWinRect(151, 16, 451, 16 + static_cast<int>(parameters.GetLadderLineHeight())));
}

} // namespace
