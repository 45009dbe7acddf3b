// The operand checks of the Kvx instructions: every rule row, the edge cases of the counters,
// presets, indirect operands and format operands, and the ladder check's error entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "elements/element_registry.h"
#include "elements/kvx/kvx_advanced_instruction.h"
#include "families/kvx/kvx_models.h"
#include "families/kvx/kvx_series_plc.h"
#include "ladder/error_list.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"

namespace {

// Supplies the mnemonic that TKvxElement::GetCoilName returns. The expected messages in kRuleCases
// repeat these texts, for example "WGE has an invalid allocation number" for coil type 1161, so an
// entry here and the rows for its coil type have to change together. Coil types without an entry
// are allowed and get a made-up name from GetCoilName.
const std::map<int, std::string>& Names()
{
    // The function-local static is built on the first call and the same map is returned by
    // reference afterwards. GetCoilName depends on that: it compares an iterator from one call of
    // Names() with end() from another call, which is valid only because both belong to one map
    // object.
    static const std::map<int, std::string> names = {
    {1001, "A"},
    {1002, "B"},
    {1003, "OUT"},
    {1007, "SET"},
    {1008, "RST"},
    {1019, "TIM"},
    {1023, "CNT"},
    {1024, "SFR"},
    {1025, "SFRN"},
    {1026, "CC="},
    {1027, "CC>="},
    {1030, "F147"},
    {1031, "F247"},
    {1033, "CDP"},
    {1034, "CUD"},
    {1141, "JCMP"},
    {1142, "JADDC"},
    {1143, "JSUBB"},
    {1144, "JMUL"},
    {1145, "JDIV"},
    {1146, "JDSFT"},
    {1147, "JBCDS"},
    {1148, "JLD0"},
    {1149, "JLD0B"},
    {1150, "JLD0I"},
    {1151, "JLD1"},
    {1152, "JLD1B"},
    {1153, "JINC"},
    {1154, "JDEC"},
    {1155, "JST0"},
    {1156, "JST0B"},
    {1157, "JST0I"},
    {1158, "JST1"},
    {1159, "JST1B"},
    {1160, "JDISP"},
    {1161, "WGE"},
    {1162, "WLE"},
    {1163, "WEQ"},
    {1164, "WADD"},
    {1165, "TADD3"},
    {1166, "WSUB"},
    {1167, "TSUB3"},
    {1168, "WMUL"},
    {1169, "TMUL"},
    {1170, "WDIV"},
    {1171, "TDIV"},
    {1172, "WAND3"},
    {1173, "WOR3"},
    {1174, "WXOR3"},
    {1175, "WCMP"},
    {1176, "WMOV"},
    {1177, "WBMOV"},
    {1178, "WNSET"},
    {1179, "WNRS"},
    {1180, "CVNBN"},
    {1181, "WRRWC"},
    {1182, "WLRWC"},
    {1183, "PDFMT"},
    {1184, "PDCMD"},
    {1186, "ITJMP"},
    {1187, "ITCAL"},
    {1188, "BRGTO"},
    {1189, "BRGSB"},
    {1190, "SPRUN"},
    {1191, "SPJMP"},
    {1192, "SPFRC"},
    {1193, "SPINH"},
    {1194, "FIFOF"},
    {1195, "FIEX"},
    {1196, "FOEX"},
    {1197, "W12IM"},
    {1198, "W21IM"},
    {1199, "BILD"},
    {1200, "BIST"},
    {1202, "UITIJ"},
    {1203, "T10MS"},
    {1204, "SFWT"},
    {1206, "XYFS"},
    {1207, "CVXTY"},
    {1208, "CVYTX"},
    {1209, "DFLTP"},
    {1210, "DFLBM"},
    {1211, "FRA1U"},
    {1212, "FRA2U"},
    {1213, "SCOWP"},
    {1214, "RMTIO"},
    {1215, "UPRWP"},
    {1216, "UECIJ"},
    {1218, "HIIRD"},
    {1219, "HIOWT"},
    {1220, "T3TOD"},
    {1221, "TCSLD"},
    {1222, "TCCST"},
    {1223, "BMVTM"},
    {1224, "NDSRC"},
    {1225, "DREPL"},
    {1226, "NDADD"},
    {1227, "DFTOR"},
    {1228, "CVDU"},
    {1229, "KYMTX"},
    {1230, "DSQFT"},
    {1231, "DSQEX"},
    {1232, "SRXFT"},
    {1233, "SRXEX"},
    {1234, "UDCMS"},
    {1235, "STXFT"},
    {1236, "STXEX"},
    {1237, "UIETM"},
    {1238, "BISRT"},
    {1239, "BINOT"},
    {1240, "BIMOV"},
    {1241, "BIAND"},
    {1242, "BIOR"},
    {1243, "BIXOR"},
    {1244, "BISCT"},
    {1245, "DRBSR"},
    {1246, "DRBRD"},
    {1247, "ANNFT"},
    {1248, "ANNEX"},
    {1249, "TJMP"},
    {1250, "TAG"},
    {1251, "STEP"},
    {1255, "KXNWR"},
    {1256, "KXNWW"},
    {1257, "KXNBR"},
    {1258, "KXNBW"},
    {1259, "DJNZ"},
    {1262, "CLKST"},
    {1263, "CLKRD"},
    {1264, "CLKCF"},
    {1265, "CLKCP"},    };
    return names;
}

// A stand-in for the line's instruction elements: coil type, name and operand count of a real one.
class TKvxElement : public CKVXAdvancedInstruction {
public:
    // Builds an element with the given number of operands, all empty, at a fixed place in the
    // rung. A test then fills the operands it cares about; the ones it leaves stay empty, which
    // the lenient check accepts and the strict one files as not assigned, except where a test
    // shows otherwise.
    TKvxElement(uint16_t coilType, int operands) : CKVXAdvancedInstruction(TWinPoint(2, 1)), coilType_(coilType)
    {
        // Writes an empty string to each index from 0 to operands - 1, so a WGE built with 4
        // operands gets indexes 0, 1, 2 and 3. With a count of 0 the loop sets nothing.
        for (int i = 0; i < operands; ++i)
            SetOperand(i, std::string());
    }
    // Looks the name up at each call from the coil type. A type missing from the map yields "X"
    // and its number, so 1138 becomes "X1138"; the dispatch test uses such types and expects no
    // mnemonic in its messages.
    std::string GetCoilName() const override
    {
        // The map is const, so operator[] would not compile here; find also reports a missing coil
        // type without adding an entry to the shared table.
        const auto it = Names().find(coilType_);
        return it == Names().end() ? "X" + std::to_string(coilType_) : it->second;
    }
    std::string GetCoilDescription() const override { return ""; }
    // The checks pick their rules by this number, so one class can play any instruction of the
    // line. It comes straight from the constructor and has to agree with the operand count given
    // there, which nothing in this class verifies.
    uint16_t GetCoilType() const override { return coilType_; }
    // A fixed number that is easy to recognise. The ladder check test expects it back from
    // GetHelpContext() of the filed coil entry, which proves that the entry took its help id from
    // the element; a change here needs the same change there.
    int GetHelpId() const override { return 4242; }
    std::string GetFunctionNumber() const override { return "0"; }

private:
    // Set once by the constructor and not changed afterwards. Both the name and the reported coil
    // type come from it, so the two cannot drift apart within one element.
    uint16_t coilType_;
};

// One expected outcome of Check. The row {1019, 2, 1, "10000", ...} builds a TIM with two
// operands, writes "10000" into operand 1 and expects the preset range message, because 10000 is
// one above the upper limit 9999. To add a rule, add at least one accepted text, one refused kind
// and the values around its bounds.
struct TRuleCase {
    uint16_t coilType;
    // The number of operands the element is built with, not the number under test. In the rows the
    // index stays below it: WGE is built with 4, and its rows use indexes 1 to 3.
    int operands;
    // Counted from zero. The basic instructions use 0 for their address, with the preset of TIM,
    // CNT and SFR at 1. From coil type 1141 on the rows start at 1, because operand 0 is the
    // format operand there and has its own test further down.
    int index;
    // Points to a string literal, so the table owns nothing and the text outlives the run. A
    // leading letter makes it an allocation number, plain digits make it a constant, and "#" marks
    // an indirect operand such as "#D10".
    const char* text;
    // Compared as a whole with the result of Check, so the wording, the mnemonic and both limits
    // must match to the letter. A reworded message in the checks shows up in many rows at once.
    const char* message;   // "" when the operand passes
};

// One row per rule of the tables: a kind the rule takes, one it refuses, and the bounds of its
// constants.
const TRuleCase kRuleCases[] = {
    {1001, 1, 0, "I0", ""},
    {1001, 1, 0, "D0", "A has an invalid allocation number"},
    {1001, 1, 0, "5", "A has an invalid allocation number"},
    {1003, 1, 0, "Q0", ""},
    {1003, 1, 0, "I0", "OUT has an invalid allocation number"},
    {1003, 1, 0, "5", "OUT has an invalid allocation number"},
    {1007, 1, 0, "Q0", ""},
    {1007, 1, 0, "I0", "SET has an invalid allocation number"},
    {1007, 1, 0, "5", "SET has an invalid allocation number"},
    {1019, 2, 0, "T0", ""},
    {1019, 2, 0, "I0", "TIM has an invalid allocation number"},
    {1019, 2, 0, "5", "TIM has an invalid allocation number"},
    {1019, 2, 1, "I0", "I0 is not valid for preset value"},
    {1019, 2, 1, "9999", ""},
    {1019, 2, 1, "10000", "Preset value is out of range: Enter a value between 0 and 9999"},
    {1023, 2, 0, "C0", ""},
    {1023, 2, 0, "I0", "CNT has an invalid allocation number"},
    {1023, 2, 0, "5", "CNT has an invalid allocation number"},
    {1023, 2, 1, "I0", "I0 is not valid for preset value"},
    {1023, 2, 1, "9999", ""},
    {1023, 2, 1, "10000", "Preset value is out of range: Enter a value between 0 and 9999"},
    {1024, 2, 0, "R0", ""},
    {1024, 2, 0, "I0", "SFR has an invalid allocation number"},
    {1024, 2, 0, "5", "SFR has an invalid allocation number"},
    {1024, 2, 1, "I0", "I0 is not valid for preset value"},
    {1024, 2, 1, "128", ""},
    {1024, 2, 1, "129", "Preset value is out of range: Enter a value between 1 and 128"},
    {1024, 2, 1, "0", "Preset value is out of range: Enter a value between 1 and 128"},
    {1030, 1, 0, "I0", ""},
    {1030, 1, 0, "9999", ""},
    {1030, 1, 0, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1141, 2, 1, "I0", ""},
    {1141, 2, 1, "9999", ""},
    {1141, 2, 1, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1146, 2, 1, "D0", ""},
    {1146, 2, 1, "I0", "JDSFT has an invalid allocation number"},
    {1146, 2, 1, "5", "JDSFT has an invalid allocation number"},
    {1155, 2, 1, "Q0", ""},
    {1155, 2, 1, "I0", "JST0 has an invalid allocation number"},
    {1155, 2, 1, "5", "JST0 has an invalid allocation number"},
    {1156, 2, 1, "Q0", ""},
    {1156, 2, 1, "I0", "JST0B has an invalid allocation number"},
    {1156, 2, 1, "5", "JST0B has an invalid allocation number"},
    {1150, 2, 1, "T0", ""},
    {1150, 2, 1, "I0", "JLD0I has an invalid allocation number"},
    {1150, 2, 1, "5", "JLD0I has an invalid allocation number"},
    {1160, 2, 1, "Q0", ""},
    {1160, 2, 1, "I0", "JDISP has an invalid allocation number"},
    {1160, 2, 1, "5", "JDISP has an invalid allocation number"},
    {1161, 4, 1, "I0", ""},
    {1161, 4, 1, "9999", ""},
    {1161, 4, 1, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1161, 4, 2, "I0", ""},
    {1161, 4, 2, "9999", ""},
    {1161, 4, 2, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1161, 4, 3, "Q0", ""},
    {1161, 4, 3, "I0", "WGE has an invalid allocation number"},
    {1161, 4, 3, "5", "WGE has an invalid allocation number"},
    {1165, 4, 1, "I0", ""},
    {1165, 4, 1, "9999", ""},
    {1165, 4, 1, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1165, 4, 2, "I0", ""},
    {1165, 4, 2, "9999", ""},
    {1165, 4, 2, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1165, 4, 3, "Q0", ""},
    {1165, 4, 3, "I0", "TADD3 has an invalid allocation number"},
    {1165, 4, 3, "5", "TADD3 has an invalid allocation number"},
    {1164, 3, 1, "I0", ""},
    {1164, 3, 1, "9999", ""},
    {1164, 3, 1, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1164, 3, 2, "Q0", ""},
    {1164, 3, 2, "I0", "WADD has an invalid allocation number"},
    {1164, 3, 2, "5", "WADD has an invalid allocation number"},
    {1168, 3, 1, "I0", ""},
    {1168, 3, 1, "9999", ""},
    {1168, 3, 1, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1168, 3, 2, "Q0", ""},
    {1168, 3, 2, "I0", "WMUL has an invalid allocation number"},
    {1168, 3, 2, "5", "WMUL has an invalid allocation number"},
    {1175, 5, 1, "I0", ""},
    {1175, 5, 1, "9999", ""},
    {1175, 5, 1, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1175, 5, 2, "I0", ""},
    {1175, 5, 2, "9999", ""},
    {1175, 5, 2, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1175, 5, 3, "I0", ""},
    {1175, 5, 3, "9999", ""},
    {1175, 5, 3, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1175, 5, 4, "Q0", ""},
    {1175, 5, 4, "I0", "WCMP has an invalid allocation number"},
    {1175, 5, 4, "5", "WCMP has an invalid allocation number"},
    {1177, 4, 1, "I0", ""},
    {1177, 4, 1, "F70", "WBMOV has an invalid allocation number"},
    {1177, 4, 1, "5", "WBMOV has an invalid allocation number"},
    {1177, 4, 2, "I0", ""},
    {1177, 4, 2, "9999", ""},
    {1177, 4, 2, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1177, 4, 3, "Q0", ""},
    {1177, 4, 3, "I0", "WBMOV has an invalid allocation number"},
    {1177, 4, 3, "5", "WBMOV has an invalid allocation number"},
    {1180, 4, 1, "Q0", ""},
    {1180, 4, 1, "I0", "CVNBN has an invalid allocation number"},
    {1180, 4, 1, "5", "CVNBN has an invalid allocation number"},
    {1180, 4, 2, "I0", "CVNBN has an invalid allocation number"},
    {1180, 4, 2, "255", ""},
    {1180, 4, 2, "256", "Constant out of range: Enter a constant between 1 and 255"},
    {1180, 4, 2, "0", "Constant out of range: Enter a constant between 1 and 255"},
    {1180, 4, 3, "Q0", ""},
    {1180, 4, 3, "I0", "CVNBN has an invalid allocation number"},
    {1180, 4, 3, "5", "CVNBN has an invalid allocation number"},
    {1181, 2, 1, "Q0", ""},
    {1181, 2, 1, "I0", "WRRWC has an invalid allocation number"},
    {1181, 2, 1, "5", "WRRWC has an invalid allocation number"},
    {1183, 4, 1, "I0", "PDFMT has an invalid allocation number"},
    {1183, 4, 1, "9999", ""},
    {1183, 4, 1, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1183, 4, 2, "Q0", ""},
    {1183, 4, 2, "I0", "PDFMT has an invalid allocation number"},
    {1183, 4, 2, "5", "PDFMT has an invalid allocation number"},
    {1183, 4, 3, "Q0", ""},
    {1183, 4, 3, "I0", "PDFMT has an invalid allocation number"},
    {1183, 4, 3, "5", "PDFMT has an invalid allocation number"},
    {1186, 2, 1, "I0", ""},
    {1186, 2, 1, "255", ""},
    {1186, 2, 1, "256", "Constant out of range: Enter a constant between 0 and 255"},
    {1191, 2, 1, "I0", ""},
    {1191, 2, 1, "499", ""},
    {1191, 2, 1, "500", "Constant out of range: Enter a constant between 0 and 499"},
    {1259, 3, 1, "D0", ""},
    {1259, 3, 1, "I0", "DJNZ has an invalid allocation number"},
    {1259, 3, 1, "5", "DJNZ has an invalid allocation number"},
    {1259, 3, 2, "I0", ""},
    {1259, 3, 2, "255", ""},
    {1259, 3, 2, "256", "Constant out of range: Enter a constant between 0 and 255"},
    {1194, 4, 1, "I0", "FIFOF has an invalid allocation number"},
    {1194, 4, 1, "9999", ""},
    {1194, 4, 1, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1194, 4, 2, "I0", "FIFOF has an invalid allocation number"},
    {1194, 4, 2, "9999", ""},
    {1194, 4, 2, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1194, 4, 3, "D0", ""},
    {1194, 4, 3, "I0", "FIFOF has an invalid allocation number"},
    {1194, 4, 3, "5", "FIFOF has an invalid allocation number"},
    {1195, 2, 1, "I0", ""},
    {1195, 2, 1, "F70", "FIEX has an invalid allocation number"},
    {1195, 2, 1, "5", "FIEX has an invalid allocation number"},
    {1196, 2, 1, "Q0", ""},
    {1196, 2, 1, "I0", "FOEX has an invalid allocation number"},
    {1196, 2, 1, "5", "FOEX has an invalid allocation number"},
    {1197, 4, 1, "I0", ""},
    {1197, 4, 1, "F70", "W12IM has an invalid allocation number"},
    {1197, 4, 1, "5", "W12IM has an invalid allocation number"},
    {1197, 4, 1, "#D10", ""},
    {1197, 4, 2, "Q0", ""},
    {1197, 4, 2, "I0", "W12IM has an invalid allocation number"},
    {1197, 4, 2, "5", "W12IM has an invalid allocation number"},
    {1197, 4, 2, "#D10", ""},
    {1197, 4, 3, "Q0", ""},
    {1197, 4, 3, "I0", "W12IM has an invalid allocation number"},
    {1197, 4, 3, "9999", ""},
    {1197, 4, 3, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1198, 4, 1, "I0", ""},
    {1198, 4, 1, "F70", "W21IM has an invalid allocation number"},
    {1198, 4, 1, "5", "W21IM has an invalid allocation number"},
    {1198, 4, 1, "#D10", ""},
    {1198, 4, 2, "I0", ""},
    {1198, 4, 2, "F70", "W21IM has an invalid allocation number"},
    {1198, 4, 2, "9999", ""},
    {1198, 4, 2, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1198, 4, 3, "Q0", ""},
    {1198, 4, 3, "I0", "W21IM has an invalid allocation number"},
    {1198, 4, 3, "5", "W21IM has an invalid allocation number"},
    {1198, 4, 3, "#D10", ""},
    {1199, 3, 1, "I0", ""},
    {1199, 3, 1, "F70", "BILD has an invalid allocation number"},
    {1199, 3, 1, "5", "BILD has an invalid allocation number"},
    {1199, 3, 1, "#D10", ""},
    {1199, 3, 2, "I0", ""},
    {1199, 3, 2, "F70", "BILD has an invalid allocation number"},
    {1199, 3, 2, "9999", ""},
    {1199, 3, 2, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1200, 3, 1, "Q0", ""},
    {1200, 3, 1, "I0", "BIST has an invalid allocation number"},
    {1200, 3, 1, "5", "BIST has an invalid allocation number"},
    {1200, 3, 1, "#D10", ""},
    {1200, 3, 2, "Q0", ""},
    {1200, 3, 2, "I0", "BIST has an invalid allocation number"},
    {1200, 3, 2, "9999", ""},
    {1200, 3, 2, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1202, 2, 1, "D0", ""},
    {1202, 2, 1, "I0", "UITIJ has an invalid allocation number"},
    {1202, 2, 1, "255", ""},
    {1202, 2, 1, "256", "Constant out of range: Enter a constant between 0 and 255"},
    {1203, 4, 1, "I0", ""},
    {1203, 4, 1, "9999", ""},
    {1203, 4, 1, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1203, 4, 2, "H0", ""},
    {1203, 4, 2, "I0", "T10MS has an invalid allocation number"},
    {1203, 4, 2, "5", "T10MS has an invalid allocation number"},
    {1203, 4, 3, "Q0", ""},
    {1203, 4, 3, "I0", "T10MS has an invalid allocation number"},
    {1203, 4, 3, "5", "T10MS has an invalid allocation number"},
    {1209, 3, 1, "I0", "DFLTP has an invalid allocation number"},
    {1209, 3, 1, "9999", ""},
    {1209, 3, 1, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1209, 3, 2, "I0", "DFLTP has an invalid allocation number"},
    {1209, 3, 2, "9999", ""},
    {1209, 3, 2, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1210, 2, 1, "I0", "DFLBM has an invalid allocation number"},
    {1210, 2, 1, "9999", ""},
    {1210, 2, 1, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1211, 6, 1, "I0", ""},
    {1211, 6, 1, "9999", ""},
    {1211, 6, 1, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1211, 6, 2, "D0", ""},
    {1211, 6, 2, "I0", "FRA1U has an invalid allocation number"},
    {1211, 6, 2, "9999", ""},
    {1211, 6, 2, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1211, 6, 3, "I0", ""},
    {1211, 6, 3, "7", ""},
    {1211, 6, 3, "8", "Constant out of range: Enter a constant between 3 and 7"},
    {1211, 6, 3, "2", "Constant out of range: Enter a constant between 3 and 7"},
    {1211, 6, 4, "D0", ""},
    {1211, 6, 4, "I0", "FRA1U has an invalid allocation number"},
    {1211, 6, 4, "9999", ""},
    {1211, 6, 4, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1211, 6, 5, "Q0", ""},
    {1211, 6, 5, "I0", "FRA1U has an invalid allocation number"},
    {1211, 6, 5, "5", "FRA1U has an invalid allocation number"},
    {1213, 3, 1, "I0", ""},
    {1213, 3, 1, "F70", "SCOWP has an invalid allocation number"},
    {1213, 3, 1, "5", "SCOWP has an invalid allocation number"},
    {1213, 3, 2, "I0", ""},
    {1213, 3, 2, "F70", "SCOWP has an invalid allocation number"},
    {1213, 3, 2, "5", "SCOWP has an invalid allocation number"},
    {1214, 7, 1, "I0", "RMTIO has an invalid allocation number"},
    {1214, 7, 1, "7", ""},
    {1214, 7, 1, "8", "Constant out of range: Enter a constant between 1 and 7"},
    {1214, 7, 1, "0", "Constant out of range: Enter a constant between 1 and 7"},
    {1214, 7, 2, "I0", "RMTIO has an invalid allocation number"},
    {1214, 7, 2, "8", ""},
    {1214, 7, 2, "9", "Constant out of range: Enter a constant between 1 and 8"},
    {1214, 7, 2, "0", "Constant out of range: Enter a constant between 1 and 8"},
    {1214, 7, 3, "I0", ""},
    {1214, 7, 3, "Q0", "RMTIO has an invalid allocation number"},
    {1214, 7, 3, "5", "RMTIO has an invalid allocation number"},
    {1214, 7, 4, "I0", "RMTIO has an invalid allocation number"},
    {1214, 7, 4, "4", ""},
    {1214, 7, 4, "5", "Constant out of range: Enter a constant between 0 and 4"},
    {1214, 7, 5, "Q0", ""},
    {1214, 7, 5, "I0", "RMTIO has an invalid allocation number"},
    {1214, 7, 5, "5", "RMTIO has an invalid allocation number"},
    {1214, 7, 6, "I0", "RMTIO has an invalid allocation number"},
    {1214, 7, 6, "4", ""},
    {1214, 7, 6, "5", "Constant out of range: Enter a constant between 0 and 4"},
    {1215, 3, 1, "D0", ""},
    {1215, 3, 1, "I0", "UPRWP has an invalid allocation number"},
    {1215, 3, 1, "5", "UPRWP has an invalid allocation number"},
    {1215, 3, 2, "I0", "UPRWP has an invalid allocation number"},
    {1215, 3, 2, "3999", ""},
    {1215, 3, 2, "4000", "Constant out of range: Enter a constant between 0 and 3999"},
    {1218, 3, 1, "I0", "HIIRD has an invalid allocation number"},
    {1218, 3, 1, "7", ""},
    {1218, 3, 1, "8", "Constant out of range: Enter a constant between 1 and 7"},
    {1218, 3, 1, "0", "Constant out of range: Enter a constant between 1 and 7"},
    {1218, 3, 2, "I0", ""},
    {1218, 3, 2, "T0", "HIIRD has an invalid allocation number"},
    {1218, 3, 2, "5", "HIIRD has an invalid allocation number"},
    {1220, 5, 1, "I0", ""},
    {1220, 5, 1, "9999", ""},
    {1220, 5, 1, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1220, 5, 2, "I0", ""},
    {1220, 5, 2, "9999", ""},
    {1220, 5, 2, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1220, 5, 3, "I0", ""},
    {1220, 5, 3, "9999", ""},
    {1220, 5, 3, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1220, 5, 4, "Q0", ""},
    {1220, 5, 4, "I0", "T3TOD has an invalid allocation number"},
    {1220, 5, 4, "5", "T3TOD has an invalid allocation number"},
    {1221, 3, 1, "T0", ""},
    {1221, 3, 1, "I0", "TCSLD has an invalid allocation number"},
    {1221, 3, 1, "5", "TCSLD has an invalid allocation number"},
    {1221, 3, 2, "Q0", ""},
    {1221, 3, 2, "I0", "TCSLD has an invalid allocation number"},
    {1221, 3, 2, "5", "TCSLD has an invalid allocation number"},
    {1222, 3, 1, "I0", ""},
    {1222, 3, 1, "9999", ""},
    {1222, 3, 1, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1222, 3, 2, "T0", ""},
    {1222, 3, 2, "I0", "TCCST has an invalid allocation number"},
    {1222, 3, 2, "5", "TCCST has an invalid allocation number"},
    {1224, 7, 1, "I0", ""},
    {1224, 7, 1, "9999", ""},
    {1224, 7, 1, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1224, 7, 2, "I0", ""},
    {1224, 7, 2, "9999", ""},
    {1224, 7, 2, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1224, 7, 3, "D0", ""},
    {1224, 7, 3, "I0", "NDSRC has an invalid allocation number"},
    {1224, 7, 3, "9999", ""},
    {1224, 7, 3, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1224, 7, 4, "I0", ""},
    {1224, 7, 4, "9999", ""},
    {1224, 7, 4, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1224, 7, 5, "I0", ""},
    {1224, 7, 5, "9999", ""},
    {1224, 7, 5, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1224, 7, 6, "D0", ""},
    {1224, 7, 6, "I0", "NDSRC has an invalid allocation number"},
    {1224, 7, 6, "5", "NDSRC has an invalid allocation number"},
    {1225, 8, 1, "I0", ""},
    {1225, 8, 1, "9999", ""},
    {1225, 8, 1, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1225, 8, 2, "I0", "DREPL has an invalid allocation number"},
    {1225, 8, 2, "999", ""},
    {1225, 8, 2, "1000", "Constant out of range: Enter a constant between 999 and 999"},
    {1225, 8, 2, "998", "Constant out of range: Enter a constant between 999 and 999"},
    {1225, 8, 3, "D0", ""},
    {1225, 8, 3, "I0", "DREPL has an invalid allocation number"},
    {1225, 8, 3, "9999", ""},
    {1225, 8, 3, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1225, 8, 4, "D0", ""},
    {1225, 8, 4, "I0", "DREPL has an invalid allocation number"},
    {1225, 8, 4, "9999", ""},
    {1225, 8, 4, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1225, 8, 5, "D0", ""},
    {1225, 8, 5, "I0", "DREPL has an invalid allocation number"},
    {1225, 8, 5, "5", "DREPL has an invalid allocation number"},
    {1225, 8, 6, "D0", ""},
    {1225, 8, 6, "I0", "DREPL has an invalid allocation number"},
    {1225, 8, 6, "5", "DREPL has an invalid allocation number"},
    {1225, 8, 7, "D0", ""},
    {1225, 8, 7, "I0", "DREPL has an invalid allocation number"},
    {1225, 8, 7, "5", "DREPL has an invalid allocation number"},
    {1226, 7, 1, "I0", ""},
    {1226, 7, 1, "9999", ""},
    {1226, 7, 1, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1226, 7, 2, "I0", ""},
    {1226, 7, 2, "9999", ""},
    {1226, 7, 2, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1226, 7, 3, "I0", ""},
    {1226, 7, 3, "9999", ""},
    {1226, 7, 3, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1226, 7, 4, "I0", ""},
    {1226, 7, 4, "9999", ""},
    {1226, 7, 4, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1226, 7, 5, "Q0", ""},
    {1226, 7, 5, "I0", "NDADD has an invalid allocation number"},
    {1226, 7, 5, "5", "NDADD has an invalid allocation number"},
    {1226, 7, 6, "D0", ""},
    {1226, 7, 6, "I0", "NDADD has an invalid allocation number"},
    {1226, 7, 6, "5", "NDADD has an invalid allocation number"},
    {1227, 6, 1, "I0", ""},
    {1227, 6, 1, "9999", ""},
    {1227, 6, 1, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1227, 6, 2, "I0", ""},
    {1227, 6, 2, "9999", ""},
    {1227, 6, 2, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1227, 6, 3, "I0", ""},
    {1227, 6, 3, "9999", ""},
    {1227, 6, 3, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1227, 6, 4, "T0", ""},
    {1227, 6, 4, "I0", "DFTOR has an invalid allocation number"},
    {1227, 6, 4, "5", "DFTOR has an invalid allocation number"},
    {1227, 6, 5, "I0", ""},
    {1227, 6, 5, "9999", ""},
    {1227, 6, 5, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1228, 6, 1, "I0", ""},
    {1228, 6, 1, "9999", ""},
    {1228, 6, 1, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1228, 6, 2, "I0", ""},
    {1228, 6, 2, "9999", ""},
    {1228, 6, 2, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1228, 6, 3, "D0", ""},
    {1228, 6, 3, "I0", "CVDU has an invalid allocation number"},
    {1228, 6, 3, "9999", ""},
    {1228, 6, 3, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1228, 6, 4, "Q0", ""},
    {1228, 6, 4, "I0", "CVDU has an invalid allocation number"},
    {1228, 6, 4, "5", "CVDU has an invalid allocation number"},
    {1228, 6, 5, "D0", ""},
    {1228, 6, 5, "I0", "CVDU has an invalid allocation number"},
    {1228, 6, 5, "5", "CVDU has an invalid allocation number"},
    {1229, 7, 1, "Q0", ""},
    {1229, 7, 1, "I0", "KYMTX has an invalid allocation number"},
    {1229, 7, 1, "5", "KYMTX has an invalid allocation number"},
    {1229, 7, 2, "I0", ""},
    {1229, 7, 2, "16", ""},
    {1229, 7, 2, "17", "Constant out of range: Enter a constant between 1 and 16"},
    {1229, 7, 2, "0", "Constant out of range: Enter a constant between 1 and 16"},
    {1229, 7, 3, "I0", ""},
    {1229, 7, 3, "Q0", "KYMTX has an invalid allocation number"},
    {1229, 7, 3, "5", "KYMTX has an invalid allocation number"},
    {1229, 7, 4, "I0", ""},
    {1229, 7, 4, "16", ""},
    {1229, 7, 4, "17", "Constant out of range: Enter a constant between 1 and 16"},
    {1229, 7, 4, "0", "Constant out of range: Enter a constant between 1 and 16"},
    {1229, 7, 5, "Q0", ""},
    {1229, 7, 5, "I0", "KYMTX has an invalid allocation number"},
    {1229, 7, 5, "5", "KYMTX has an invalid allocation number"},
    {1229, 7, 6, "I0", ""},
    {1229, 7, 6, "1", ""},
    {1229, 7, 6, "2", "Constant out of range: Enter a constant between 0 and 1"},
    {1230, 9, 1, "I0", ""},
    {1230, 9, 1, "9999", ""},
    {1230, 9, 1, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1230, 9, 2, "I0", ""},
    {1230, 9, 2, "255", ""},
    {1230, 9, 2, "256", "Constant out of range: Enter a constant between 0 and 255"},
    {1230, 9, 3, "I0", ""},
    {1230, 9, 3, "Q0", "DSQFT has an invalid allocation number"},
    {1230, 9, 3, "5", "DSQFT has an invalid allocation number"},
    {1230, 9, 4, "I0", ""},
    {1230, 9, 4, "255", ""},
    {1230, 9, 4, "256", "Constant out of range: Enter a constant between 0 and 255"},
    {1230, 9, 5, "Q0", ""},
    {1230, 9, 5, "I0", "DSQFT has an invalid allocation number"},
    {1230, 9, 5, "5", "DSQFT has an invalid allocation number"},
    {1230, 9, 6, "D0", ""},
    {1230, 9, 6, "I0", "DSQFT has an invalid allocation number"},
    {1230, 9, 6, "5", "DSQFT has an invalid allocation number"},
    {1230, 9, 7, "F70", ""},
    {1230, 9, 7, "I0", "DSQFT has an invalid allocation number"},
    {1230, 9, 7, "9999", ""},
    {1230, 9, 7, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1230, 9, 8, "F70", ""},
    {1230, 9, 8, "I0", "DSQFT has an invalid allocation number"},
    {1230, 9, 8, "9999", ""},
    {1230, 9, 8, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1231, 5, 1, "D0", ""},
    {1231, 5, 1, "I0", "DSQEX has an invalid allocation number"},
    {1231, 5, 1, "5", "DSQEX has an invalid allocation number"},
    {1231, 5, 2, "I0", ""},
    {1231, 5, 2, "T0", "DSQEX has an invalid allocation number"},
    {1231, 5, 2, "5", "DSQEX has an invalid allocation number"},
    {1231, 5, 3, "I0", ""},
    {1231, 5, 3, "T0", "DSQEX has an invalid allocation number"},
    {1231, 5, 3, "5", "DSQEX has an invalid allocation number"},
    {1231, 5, 4, "I0", ""},
    {1231, 5, 4, "1", ""},
    {1231, 5, 4, "2", "Constant out of range: Enter a constant between 0 and 1"},
    {1232, 9, 1, "I0", "SRXFT has an invalid allocation number"},
    {1232, 9, 1, "7", ""},
    {1232, 9, 1, "8", "Constant out of range: Enter a constant between 0 and 7"},
    {1232, 9, 2, "D0", ""},
    {1232, 9, 2, "I0", "SRXFT has an invalid allocation number"},
    {1232, 9, 2, "5", "SRXFT has an invalid allocation number"},
    {1232, 9, 3, "Q0", ""},
    {1232, 9, 3, "I0", "SRXFT has an invalid allocation number"},
    {1232, 9, 3, "5", "SRXFT has an invalid allocation number"},
    {1232, 9, 4, "I0", ""},
    {1232, 9, 4, "9999", ""},
    {1232, 9, 4, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1232, 9, 5, "I0", ""},
    {1232, 9, 5, "9999", ""},
    {1232, 9, 5, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1232, 9, 6, "I0", ""},
    {1232, 9, 6, "9999", ""},
    {1232, 9, 6, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1232, 9, 7, "D0", ""},
    {1232, 9, 7, "I0", "SRXFT has an invalid allocation number"},
    {1232, 9, 7, "5", "SRXFT has an invalid allocation number"},
    {1232, 9, 8, "I0", ""},
    {1232, 9, 8, "9999", ""},
    {1232, 9, 8, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1234, 2, 1, "I0", ""},
    {1234, 2, 1, "Q0", "UDCMS has an invalid allocation number"},
    {1234, 2, 1, "5", "UDCMS has an invalid allocation number"},
    {1235, 4, 1, "I0", "STXFT has an invalid allocation number"},
    {1235, 4, 1, "7", ""},
    {1235, 4, 1, "8", "Constant out of range: Enter a constant between 0 and 7"},
    {1235, 4, 2, "D0", ""},
    {1235, 4, 2, "I0", "STXFT has an invalid allocation number"},
    {1235, 4, 2, "5", "STXFT has an invalid allocation number"},
    {1235, 4, 3, "Q0", ""},
    {1235, 4, 3, "I0", "STXFT has an invalid allocation number"},
    {1235, 4, 3, "5", "STXFT has an invalid allocation number"},
    {1237, 3, 1, "I0", ""},
    {1237, 3, 1, "9999", ""},
    {1237, 3, 1, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1237, 3, 2, "D0", ""},
    {1237, 3, 2, "I0", "UIETM has an invalid allocation number"},
    {1237, 3, 2, "5", "UIETM has an invalid allocation number"},
    {1238, 4, 1, "I0", ""},
    {1238, 4, 2, "Q0", ""},
    {1238, 4, 2, "I0", "BISRT has an invalid allocation number"},
    {1238, 4, 2, "5", "BISRT has an invalid allocation number"},
    {1238, 4, 3, "Q0", ""},
    {1238, 4, 3, "I0", "BISRT has an invalid allocation number"},
    {1238, 4, 3, "5", "BISRT has an invalid allocation number"},
    {1239, 4, 1, "I0", ""},
    {1239, 4, 1, "T0", "BINOT has an invalid allocation number"},
    {1239, 4, 1, "5", "BINOT has an invalid allocation number"},
    {1239, 4, 2, "I0", ""},
    {1239, 4, 2, "T0", "BINOT has an invalid allocation number"},
    {1239, 4, 2, "5", "BINOT has an invalid allocation number"},
    {1239, 4, 3, "Q0", ""},
    {1239, 4, 3, "I0", "BINOT has an invalid allocation number"},
    {1239, 4, 3, "5", "BINOT has an invalid allocation number"},
    {1244, 4, 1, "I0", ""},
    {1244, 4, 1, "T0", "BISCT has an invalid allocation number"},
    {1244, 4, 1, "5", "BISCT has an invalid allocation number"},
    {1244, 4, 2, "I0", ""},
    {1244, 4, 2, "T0", "BISCT has an invalid allocation number"},
    {1244, 4, 2, "5", "BISCT has an invalid allocation number"},
    {1244, 4, 3, "Q0", ""},
    {1244, 4, 3, "I0", "BISCT has an invalid allocation number"},
    {1244, 4, 3, "5", "BISCT has an invalid allocation number"},
    {1241, 5, 1, "I0", ""},
    {1241, 5, 1, "T0", "BIAND has an invalid allocation number"},
    {1241, 5, 1, "5", "BIAND has an invalid allocation number"},
    {1241, 5, 2, "I0", ""},
    {1241, 5, 2, "T0", "BIAND has an invalid allocation number"},
    {1241, 5, 2, "5", "BIAND has an invalid allocation number"},
    {1241, 5, 3, "I0", ""},
    {1241, 5, 3, "T0", "BIAND has an invalid allocation number"},
    {1241, 5, 3, "5", "BIAND has an invalid allocation number"},
    {1241, 5, 4, "Q0", ""},
    {1241, 5, 4, "I0", "BIAND has an invalid allocation number"},
    {1241, 5, 4, "5", "BIAND has an invalid allocation number"},
    {1245, 3, 1, "D0", ""},
    {1245, 3, 1, "I0", "DRBSR has an invalid allocation number"},
    {1245, 3, 1, "5", "DRBSR has an invalid allocation number"},
    {1245, 3, 2, "I0", ""},
    {1245, 3, 2, "9999", ""},
    {1245, 3, 2, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1247, 8, 1, "I0", ""},
    {1247, 8, 1, "9999", ""},
    {1247, 8, 1, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1247, 8, 2, "I0", ""},
    {1247, 8, 2, "Q0", "ANNFT has an invalid allocation number"},
    {1247, 8, 2, "5", "ANNFT has an invalid allocation number"},
    {1247, 8, 3, "Q0", ""},
    {1247, 8, 3, "I0", "ANNFT has an invalid allocation number"},
    {1247, 8, 3, "5", "ANNFT has an invalid allocation number"},
    {1247, 8, 4, "I0", ""},
    {1247, 8, 4, "Q0", "ANNFT has an invalid allocation number"},
    {1247, 8, 4, "5", "ANNFT has an invalid allocation number"},
    {1247, 8, 5, "Q0", ""},
    {1247, 8, 5, "I0", "ANNFT has an invalid allocation number"},
    {1247, 8, 5, "5", "ANNFT has an invalid allocation number"},
    {1247, 8, 6, "I0", ""},
    {1247, 8, 6, "9999", ""},
    {1247, 8, 6, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1247, 8, 7, "D0", ""},
    {1247, 8, 7, "I0", "ANNFT has an invalid allocation number"},
    {1247, 8, 7, "5", "ANNFT has an invalid allocation number"},
    {1255, 7, 1, "I0", "KXNWR has an invalid allocation number"},
    {1255, 7, 1, "7", ""},
    {1255, 7, 1, "8", "Constant out of range: Enter a constant between 1 and 7"},
    {1255, 7, 1, "0", "Constant out of range: Enter a constant between 1 and 7"},
    {1255, 7, 2, "I0", "KXNWR has an invalid allocation number"},
    {1255, 7, 2, "5", ""},
    {1255, 7, 2, "6", "Constant out of range: Enter a constant between 0 and 5"},
    {1255, 7, 3, "D0", ""},
    {1255, 7, 3, "I0", "KXNWR has an invalid allocation number"},
    {1255, 7, 3, "5", "KXNWR has an invalid allocation number"},
    {1255, 7, 4, "I0", ""},
    {1255, 7, 4, "F70", "KXNWR has an invalid allocation number"},
    {1255, 7, 4, "5", "KXNWR has an invalid allocation number"},
    {1255, 7, 5, "I0", ""},
    {1255, 7, 5, "F70", "KXNWR has an invalid allocation number"},
    {1255, 7, 5, "5", "KXNWR has an invalid allocation number"},
    {1255, 7, 6, "I0", ""},
    {1255, 7, 6, "9999", ""},
    {1255, 7, 6, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1257, 7, 1, "I0", "KXNBR has an invalid allocation number"},
    {1257, 7, 1, "7", ""},
    {1257, 7, 1, "8", "Constant out of range: Enter a constant between 1 and 7"},
    {1257, 7, 1, "0", "Constant out of range: Enter a constant between 1 and 7"},
    {1257, 7, 2, "I0", "KXNBR has an invalid allocation number"},
    {1257, 7, 2, "5", ""},
    {1257, 7, 2, "6", "Constant out of range: Enter a constant between 0 and 5"},
    {1257, 7, 3, "D0", ""},
    {1257, 7, 3, "I0", "KXNBR has an invalid allocation number"},
    {1257, 7, 3, "5", "KXNBR has an invalid allocation number"},
    {1257, 7, 4, "I0", ""},
    {1257, 7, 4, "T0", "KXNBR has an invalid allocation number"},
    {1257, 7, 4, "5", "KXNBR has an invalid allocation number"},
    {1257, 7, 5, "I0", ""},
    {1257, 7, 5, "T0", "KXNBR has an invalid allocation number"},
    {1257, 7, 5, "5", "KXNBR has an invalid allocation number"},
    {1257, 7, 6, "I0", ""},
    {1257, 7, 6, "9999", ""},
    {1257, 7, 6, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1262, 2, 1, "D0", ""},
    {1262, 2, 1, "I0", "CLKST has an invalid allocation number"},
    {1262, 2, 1, "5", "CLKST has an invalid allocation number"},
    {1264, 4, 1, "D0", ""},
    {1264, 4, 1, "I0", "CLKCF has an invalid allocation number"},
    {1264, 4, 1, "9999", ""},
    {1264, 4, 1, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1264, 4, 2, "D0", ""},
    {1264, 4, 2, "I0", "CLKCF has an invalid allocation number"},
    {1264, 4, 2, "9999", ""},
    {1264, 4, 2, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1264, 4, 3, "D0", ""},
    {1264, 4, 3, "I0", "CLKCF has an invalid allocation number"},
    {1264, 4, 3, "5", "CLKCF has an invalid allocation number"},
    {1265, 5, 1, "D0", ""},
    {1265, 5, 1, "I0", "CLKCP has an invalid allocation number"},
    {1265, 5, 1, "9999", ""},
    {1265, 5, 1, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1265, 5, 2, "D0", ""},
    {1265, 5, 2, "I0", "CLKCP has an invalid allocation number"},
    {1265, 5, 2, "9999", ""},
    {1265, 5, 2, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1265, 5, 3, "D0", ""},
    {1265, 5, 3, "I0", "CLKCP has an invalid allocation number"},
    {1265, 5, 3, "5", "CLKCP has an invalid allocation number"},
    {1265, 5, 4, "Q0", ""},
    {1265, 5, 4, "I0", "CLKCP has an invalid allocation number"},
    {1265, 5, 4, "5", "CLKCP has an invalid allocation number"},
    {1206, 7, 1, "I0", "XYFS has an invalid allocation number"},
    {1206, 7, 1, "32", ""},
    {1206, 7, 1, "33", "Constant out of range: Enter a constant between 2 and 32"},
    {1206, 7, 1, "1", "Constant out of range: Enter a constant between 2 and 32"},
    {1178, 7, 1, "I0", "WNSET has an invalid allocation number"},
    {1178, 7, 1, "255", ""},
    {1178, 7, 1, "256", "Constant out of range: Enter a constant between 1 and 255"},
    {1178, 7, 1, "0", "Constant out of range: Enter a constant between 1 and 255"},
    {1178, 7, 2, "I0", ""},
    {1178, 7, 2, "9999", ""},
    {1178, 7, 2, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1178, 7, 6, "Q0", ""},
    {1178, 7, 6, "I0", "WNSET has an invalid allocation number"},
    {1178, 7, 6, "5", "WNSET has an invalid allocation number"},
    {1184, 7, 1, "I0", "PDCMD has an invalid allocation number"},
    {1184, 7, 1, "255", ""},
    {1184, 7, 1, "256", "Constant out of range: Enter a constant between 0 and 255"},
    {1184, 7, 2, "I0", ""},
    {1184, 7, 2, "9999", ""},
    {1184, 7, 2, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1188, 7, 1, "I0", ""},
    {1188, 7, 1, "255", ""},
    {1188, 7, 1, "256", "Constant out of range: Enter a constant between 0 and 255"},
    {1188, 7, 2, "I0", "BRGTO has an invalid allocation number"},
    {1188, 7, 2, "255", ""},
    {1188, 7, 2, "256", "Constant out of range: Enter a constant between 0 and 255"},
    {1188, 7, 3, "I0", ""},
    {1188, 7, 3, "255", ""},
    {1188, 7, 3, "256", "Constant out of range: Enter a constant between 0 and 255"},
    {1212, 7, 1, "I0", ""},
    {1212, 7, 1, "9999", ""},
    {1212, 7, 1, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    {1212, 7, 2, "I0", "FRA2U has an invalid allocation number"},
    {1212, 7, 2, "255", ""},
    {1212, 7, 2, "256", "Constant out of range: Enter a constant between 1 and 255"},
    {1212, 7, 2, "0", "Constant out of range: Enter a constant between 1 and 255"},
    {1212, 7, 3, "Q0", ""},
    {1212, 7, 3, "I0", "FRA2U has an invalid allocation number"},
    {1212, 7, 3, "5", "FRA2U has an invalid allocation number"},
    {1212, 7, 5, "D0", ""},
    {1212, 7, 5, "I0", "FRA2U has an invalid allocation number"},
    {1212, 7, 5, "32767", ""},
    {1212, 7, 5, "32768", "Constant out of range: Enter a constant between -32768 and 32767"},
    {1216, 7, 1, "I0", "UECIJ has an invalid allocation number"},
    {1216, 7, 1, "7", ""},
    {1216, 7, 1, "8", "Constant out of range: Enter a constant between 1 and 7"},
    {1216, 7, 1, "0", "Constant out of range: Enter a constant between 1 and 7"},
    {1233, 7, 1, "D0", ""},
    {1233, 7, 1, "I0", "SRXEX has an invalid allocation number"},
    {1233, 7, 1, "5", "SRXEX has an invalid allocation number"},
    {1233, 7, 2, "Q0", ""},
    {1233, 7, 2, "I0", "SRXEX has an invalid allocation number"},
    {1233, 7, 2, "5", "SRXEX has an invalid allocation number"},
    {1233, 7, 3, "I0", "SRXEX has an invalid allocation number"},
    {1233, 7, 3, "255", ""},
    {1233, 7, 3, "256", "Constant out of range: Enter a constant between 1 and 255"},
    {1233, 7, 3, "0", "Constant out of range: Enter a constant between 1 and 255"},
    {1236, 7, 1, "I0", "STXEX has an invalid allocation number"},
    {1236, 7, 1, "255", ""},
    {1236, 7, 1, "256", "Constant out of range: Enter a constant between 1 and 255"},
    {1236, 7, 1, "0", "Constant out of range: Enter a constant between 1 and 255"},
    {1236, 7, 2, "I0", ""},
    {1236, 7, 2, "9999", ""},
    {1236, 7, 2, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
};

// Runs a single operand through IsOperandValid and folds the two results, the returned flag and
// the error text, into one string: empty for a pass, otherwise the message. The defaults stand for
// the lenient check without a symbol table; pass strict as true to have empty operands refused,
// and a table to have tag names resolved.
std::string Check(CKvxSeriesPlc& plc, uint16_t coilType, int operands, int index, const std::string& text,
                  bool strict = false, CSymbolTable* symbols = nullptr)
{
    // A new element for each call, so an operand written for one row cannot influence the next and
    // the rows can be reordered freely.
    TKvxElement element(coilType, operands);
    // Comes after the constructor has blanked all operands, so this is the one operand with a
    // text. The index has to be below the operand count.
    element.SetOperand(index, text);
    // The marker shows whether the check wrote an error at all. A refusal that leaves the string
    // alone comes back as "untouched", which the dispatch test expects for coil types such as 1000
    // and 1005; with an empty start value that case would look like a written but empty text.
    std::string error = "untouched";
    // Passes one index, so the empty neighbours are not judged. That is why the strict call for
    // WGE with "Speed" in operand 1 can pass although operands 2 and 3 are empty.
    const bool ok = plc.IsOperandValid(symbols, index, &element, error, strict);
    // On success the error string is ignored, whatever it holds, so a pass is reported as "" even
    // though the marker is still in it.
    if (ok)
        return "";
    // An empty string already means a pass, so a refusal without a message needs a text of its
    // own. Without this replacement a row that expects "" would succeed on a refused operand.
    return error.empty() ? "(no text)" : error;
}

// Walks the whole table with one PLC object. The expectations do not stop the test, so a single
// run lists all rows that differ. The plain line class is used here, not a model, so the rows
// describe rules of the line; the narrower ranges of single models belong to the counter and
// ladder check tests.
TEST(KvxOperandRules, EveryRuleRowTakesAndRefusesItsKindsAndBounds)
{
    CKvxSeriesPlc plc;   // the line's own allocation check
    // The result is a std::string, so the comparison with the row's const char* looks at the
    // characters and not at the pointers. The streamed coil type, index and text name the failing
    // row, as the macro itself reports just this one line for the entire table.
    for (const TRuleCase& c : kRuleCases)
        EXPECT_EQ(Check(plc, c.coilType, c.operands, c.index, c.text), c.message)
            << c.coilType << " operand " << c.index << " " << c.text;
}

// Covers instructions whose rule for an operand depends on its place in a list. In XYFS, operand 1
// must lie between 2 and 32, operand 2 refuses -50 with the limits 0 to 9999, and operand 3
// accepts the same -50 because its limits are -9999 to 9999. In SRXEX, operand 4 takes the
// constant 9999 while operand 5 refuses it and takes D7.
TEST(KvxOperandRules, OperandListsFollowTheirPositionAndParity)
{
    CKvxSeriesPlc plc;
    // Has no operand count, unlike TRuleCase, because the loop below builds all of these elements
    // with the same number. A new case with an index above 6 would need a larger count there.
    const struct {
        uint16_t coilType;
        int index;
        const char* text;
        const char* message;
    } cases[] = {
        {1206, 1, "1", "Constant out of range: Enter a constant between 2 and 32"},
        {1206, 3, "-50", ""},    // Y values are signed
        {1206, 2, "-50", "Constant out of range: Enter a constant between 0 and 9999"},
        {1206, 3, "-10000", "Constant out of range: Enter a constant between -9999 and 9999"},
        {1206, 5, "D0", ""},
        {1216, 2, "8", "Constant out of range: Enter a constant between 1 and 7"},
        {1216, 3, "255", ""},
        {1216, 3, "256", "Constant out of range: Enter a constant between 0 and 255"},
        {1233, 4, "9999", ""},
        {1233, 5, "9999", "SRXEX has an invalid allocation number"},
        {1233, 5, "D7", ""},
        {1178, 5, "9999", ""},
        {1178, 6, "5", "WNSET has an invalid allocation number"},   // the destination takes no constant
        {1178, 6, "M314", "WNSET has an invalid allocation number"},
        {1212, 5, "-32768", ""},
        {1212, 6, "32768", "Constant out of range: Enter a constant between -32768 and 32767"},
        {1188, 3, "256", "Constant out of range: Enter a constant between 0 and 255"},
        {1184, 6, "D5", ""},
        {1236, 6, "10000", "Constant out of range: Enter a constant between 0 and 9999"},
    };
    // The count of 7 gives indexes 0 to 6, enough for the highest index in the cases, such as
    // operand 6 of WNSET, PDCMD and STXEX.
    for (const auto& c : cases)
        EXPECT_EQ(Check(plc, c.coilType, 7, c.index, c.text), c.message) << c.coilType << " " << c.index;
}

// Collects operands where a small difference changes the answer: the same text in a neighbouring
// operand, a symbol instead of a number, or a range with one value. A few lines repeat rows of
// kRuleCases so that both sides of such a pair can be read together.
TEST(KvxOperandRules, EdgeCasesOfTheLine)
{
    CKvxSeriesPlc plc;
    EXPECT_EQ(Check(plc, 1141, 2, 0, "anything"), "");   // the format operand of JCMP is not checked
    EXPECT_EQ(Check(plc, 1155, 2, 1, "D100"), "");
    // The missing letter turns D100 into the constant 100. This destination takes no constant at
    // all, so the refusal is the allocation message and not a range message; no limits exist that
    // could be quoted.
    EXPECT_EQ(Check(plc, 1155, 2, 1, "100"), "JST0 has an invalid allocation number");
    EXPECT_EQ(Check(plc, 1155, 2, 1, "I0"), "JST0 has an invalid allocation number");
    EXPECT_EQ(Check(plc, 1161, 4, 1, "12000"), "Constant out of range: Enter a constant between 0 and 9999");
    // Lower and upper limit are both 999, so exactly one constant is accepted. The next line shows
    // 998 refused, the table does the same for 1000, and the message then reads "between 999 and
    // 999".
    EXPECT_EQ(Check(plc, 1225, 8, 2, "999"), "");
    EXPECT_EQ(Check(plc, 1225, 8, 2, "998"), "Constant out of range: Enter a constant between 999 and 999");
    EXPECT_EQ(Check(plc, 1197, 4, 1, "#D10"), "");
    // Indirect operands are allowed per operand, not per instruction. The same "#D10" passes in
    // operand 1 of W12IM and is refused here in operand 3, although this operand does accept a
    // plain constant such as 9999.
    EXPECT_EQ(Check(plc, 1197, 4, 3, "#D10"), "W12IM has an invalid allocation number");
    // Without a symbol table a text of unknown kind: refused by kind where "#" is allowed, else by
    // the operand class.
    EXPECT_EQ(Check(plc, 1197, 4, 1, "Pump"), "W12IM has an invalid allocation number");
    // Operand 3 does not allow "#", so the unknown name gets past the kind test that stopped it in
    // operand 1 and fails later with a different text. If the order of those two steps changes,
    // one of these two expectations breaks.
    EXPECT_EQ(Check(plc, 1197, 4, 3, "Pump"), "Symbolic structure is not correct");
    // A refused preset names the text that was typed, not the instruction, so the message starts
    // with "D10" and not with "TIM". The next line shows an allocation number that a preset does
    // take, F10.
    EXPECT_EQ(Check(plc, 1019, 2, 1, "D10"), "D10 is not valid for preset value");
    EXPECT_EQ(Check(plc, 1019, 2, 1, "F10"), "");
    // Presets have their own range wording, "Enter a value between", while ordinary operands say
    // "Enter a constant between". The two must not be merged, as the tests compare the full text.
    EXPECT_EQ(Check(plc, 1019, 2, 1, "10000"), "Preset value is out of range: Enter a value between 0 and 9999");
    // The preset of SFR starts at 1, while the message for TIM quotes 0 as its lower limit. With
    // limits 1 and 128 both 0 and 129 fail, and both get the same text because the message states
    // the whole range and not the side that was missed.
    EXPECT_EQ(Check(plc, 1024, 2, 1, "0"), "Preset value is out of range: Enter a value between 1 and 128");
    EXPECT_EQ(Check(plc, 1024, 2, 1, "129"), "Preset value is out of range: Enter a value between 1 and 128");
    // Operand 4 of FRA2U holds a symbol in place of an allocation number or a constant. This line
    // and the next show two that pass; the pair after them shows that one valid character at the
    // front is not enough.
    EXPECT_EQ(Check(plc, 1212, 7, 4, "="), "");
    EXPECT_EQ(Check(plc, 1212, 7, 4, "("), "");
    // Only a symbol the code carries: "==" or "=A" would have no code word.
    EXPECT_EQ(Check(plc, 1212, 7, 4, "=="), "FRA2U has an invalid allocation number");
    EXPECT_EQ(Check(plc, 1212, 7, 4, "=A"), "FRA2U has an invalid allocation number");
    // W12IM D1 and W21IM D1 take no constant: the PLC would read it as an indirect operand.
    EXPECT_EQ(Check(plc, 1197, 4, 2, "5"), "W12IM has an invalid allocation number");
    // The operand without constants sits one place further on than in W12IM: operand 2 there,
    // operand 3 here. The remaining memory operand is the other way round, since the table accepts
    // 9999 in operand 3 of W12IM and in operand 2 of W21IM.
    EXPECT_EQ(Check(plc, 1198, 4, 3, "5"), "W21IM has an invalid allocation number");
    // Refusing constants does not rule out the indirect form: operand 3 turns away "5" and still
    // takes "#D10".
    EXPECT_EQ(Check(plc, 1198, 4, 3, "#D10"), "");
}

// Sorts coil types without operand rules into three groups by what Check returns: accepted,
// refused without writing a message, and refused with a message. After that it calls the overload
// that takes a coil type and a text instead of an element, and looks at what happens to the
// caller's error string.
TEST(KvxOperandRules, DispatchOfCoilTypesWithoutRules)
{
    CKvxSeriesPlc plc;
    // These types are accepted although no rule describes them. The text is a normal allocation
    // number, I18, so the result says nothing about malformed texts.
    for (uint16_t coilType : {1138, 1139, 1140, 1185, 1201, 1205, 1217})
        EXPECT_EQ(Check(plc, coilType, 2, 1, "I18"), "") << coilType;
    // "untouched" is the marker from Check: the call returned false and left the error string as
    // it was. A caller that shows the error without setting it beforehand would display an old
    // text for these types.
    for (uint16_t coilType : {1000, 1005, 1011, 1014, 1016, 1035, 1037})
        EXPECT_EQ(Check(plc, coilType, 2, 1, "I0"), "untouched") << coilType;
    // Refused like the group above, but with a written reason. A type that moves from one group to
    // the other changes what a user gets to see, even though the returned flag stays false.
    for (uint16_t coilType : {1004, 1012, 1020, 1028, 1266})
        EXPECT_EQ(Check(plc, coilType, 2, 1, "I0"), "Instruction is invalid for this PLC") << coilType;
    std::string error;
    // In this overload the first argument is the operand index, not a symbol table, followed by
    // the coil type and the text. The outcome matches the element form used in the loop above for
    // the same coil type 1004.
    EXPECT_FALSE(plc.IsOperandValid(0, 1004, "Q0", error));   // the text form builds the element
    EXPECT_EQ(error, "Instruction is invalid for this PLC");
    // The string is filled before the next calls to show that a refusal with a message replaces
    // old content: "kept" goes in, I0 is accepted, and after the refusal of D0 just the new text
    // is left.
    error = "kept";
    EXPECT_TRUE(plc.IsOperandValid(0, 1001, "I0", error));
    EXPECT_FALSE(plc.IsOperandValid(0, 1001, "D0", error));
    EXPECT_EQ(error, "A has an invalid allocation number");
    // Filled again because the string now holds the message for D0. For a coil type that has no
    // element class the call returns false and the string must come out unchanged, so "kept" is
    // the proof that nothing was written.
    error = "kept";
    EXPECT_FALSE(plc.IsOperandValid(1, 1252, "5", error));   // no element class has the coil type
    EXPECT_EQ(error, "kept");
}

// Operand 0 of these instructions is a format number that has to stay between 0 and the last
// format of its instruction. The test first tries single texts, then probes the edges of each
// span, and last shows that the ladder check on a rung applies the same limit.
TEST(KvxOperandRules, FormatOperandsStayInTheirInstructionsSpan)
{
    CKvxSeriesPlc plc;
    // Index and operand count are missing because the loop below uses the same ones for all cases.
    // A text that is no number gets the range message too: "D5" for ANNEX yields the limits 0 to
    // 9, not the allocation message that other operands would give.
    const struct {
        uint16_t coilType;
        const char* text;
        const char* message;
    } cases[] = {
        {1249, "", ""},
        {1249, "255", ""},
        {1249, "256", "Constant out of range: Enter a constant between 0 and 255"},
        {1249, "-4000", "Constant out of range: Enter a constant between 0 and 255"},
        {1249, "300", "Constant out of range: Enter a constant between 0 and 255"},
        {1250, "12", ""},
        {1251, "499", ""},
        {1251, "500", "Constant out of range: Enter a constant between 0 and 499"},
        {1192, "9", ""},
        {1193, "10", "Constant out of range: Enter a constant between 0 and 9"},
        {1248, "D5", "Constant out of range: Enter a constant between 0 and 9"},
    };
    // Built with a single operand, so the format operand at index 0 is the whole element. The
    // empty text in the first case passes because Check is lenient by default.
    for (const auto& c : cases)
        EXPECT_EQ(Check(plc, c.coilType, 1, 0, c.text), c.message) << c.coilType << " " << c.text;

    // Every instruction that owns a range of function numbers: its last format is taken, the next
    // one (another instruction's number, or none's) and a negative one are not.
    const struct {
        // The name for this coil type is not needed in the expected text: the range message for a
        // format carries limits but no mnemonic.
        uint16_t coilType;
        // The last format that is accepted, not the number of formats. A top of 9 allows the ten
        // values 0 to 9, and the top of 0 for UECIJ leaves 0 as the one number that passes.
        unsigned top;
    } spans[] = {
        {1183, 9},  {1184, 9},  {1190, 9},  {1194, 9},  {1195, 9},  {1196, 9},  {1206, 29}, {1207, 29}, {1208, 29},
        {1213, 3},  {1216, 0},  {1229, 9},  {1230, 9},  {1231, 9},  {1235, 9},  {1236, 9},  {1247, 9},
    };
    // Four probes per instruction: the empty text, the last format, the one after it and a
    // negative number. For XYFS with a top of 29 the texts are "", "29", "30" and "-1", of which
    // the first two pass.
    for (const auto& span : spans) {
        // Adds the coil type to each failure inside this iteration. The four expectations stream
        // nothing themselves, so without the trace a failure would not tell which span it belongs
        // to.
        SCOPED_TRACE(span.coilType);
        // One text serves both refusals, because the message quotes the whole span whichever end
        // was crossed. For a top of 29 it ends in "between 0 and 29".
        const std::string refused =
            "Constant out of range: Enter a constant between 0 and " + std::to_string(span.top);
        // An empty format is accepted here in the lenient mode. Nine operands are more than
        // several of these instructions have in the table; just operand 0 is examined, so the
        // surplus has no effect on the result.
        EXPECT_EQ(Check(plc, span.coilType, 9, 0, ""), "");
        EXPECT_EQ(Check(plc, span.coilType, 9, 0, std::to_string(span.top)), "");
        // The step beyond the last format is the important one, because in a shared block of
        // function numbers the next number can belong to another instruction. For UECIJ this tries
        // "1" and expects the span 0 to 0.
        EXPECT_EQ(Check(plc, span.coilType, 9, 0, std::to_string(span.top + 1)), refused);
        EXPECT_EQ(Check(plc, span.coilType, 9, 0, "-1"), refused);
    }
    // The ladder check files the format of a FIEX that would be written as FOEX.
    CJorvanC model;
    // The rung collects the errors that the ladder check files, so it has to exist before the
    // call. A model is used in place of the plain line class because the plain class also refuses
    // the coil itself.
    CRung rung(nullptr, 0);
    TKvxElement fiex(1195, 2);
    // 10 is one past 9, the last format listed for FIEX in the spans above. Operand 1 gets an
    // allocation number so that it does not stay empty, as the strict check files empty operands.
    fiex.SetOperand(0, "10");
    fiex.SetOperand(1, "D0");
    EXPECT_FALSE(model.IsRungElementValid(&rung, &fiex, nullptr, true));
    // The test looks for the message anywhere in the list and does not rely on an index. The order
    // of the entries depends on place and text, so further entries could shift its position.
    bool filed = false;
    // Once the text has been found the flag stays true, as the left side of the || ends the
    // evaluation for the remaining entries. The comparison needs the full text, so a message with
    // other limits does not count.
    for (std::size_t i = 0; i < rung.GetErrorList()->Count(); ++i)
        filed = filed || (*rung.GetErrorList())[i].GetText() == "Constant out of range: Enter a constant between 0 and 9";
    EXPECT_TRUE(filed);
}

// A counter number has to pass two hurdles: it must exist on the selected model, and it must be of
// the kind that the instruction needs. The messages tell them apart: a number missing on the model
// is quoted, as in 'C50', while a number of the wrong kind is not. The plain class gives the kinds
// of the line and the models override parts of it.
TEST(KvxOperandRules, CounterKindsFollowTheModel)
{
    CKvxSeriesPlc plain;
    // The models are held through the base class, so the calls below go through the same interface
    // as for the plain object. The unique_ptrs release them at the end of the test.
    std::unique_ptr<CKvxSeriesPlc> jorvanC(NewJorvanC());
    std::unique_ptr<CKvxSeriesPlc> jorvanD(NewJorvanD());
    std::unique_ptr<CKvxSeriesPlc> jorvanA(NewJorvanA());
    std::unique_ptr<CKvxSeriesPlc> pellic(NewPellic());
    // On the plain class C45 is a dual pulse counter: CNT refuses it here and CDP takes it on the
    // next line. The neighbour C44 gives CDP the opposite result, so the boundary lies between the
    // two numbers.
    EXPECT_EQ(Check(plain, 1023, 2, 0, "C45"), "Allocation number C45 is not an Up Counter number");
    EXPECT_EQ(Check(plain, 1033, 2, 0, "C45"), "");
    EXPECT_EQ(Check(plain, 1033, 2, 0, "C44"), "Allocation number C44 is not a Dual Pulse Counter number");
    // CUD takes C46 and refuses C45, so 45 and 46 are neighbours of different kinds. An error of
    // one in the number ranges would break at least one of these lines.
    EXPECT_EQ(Check(plain, 1034, 2, 0, "C46"), "");
    EXPECT_EQ(Check(plain, 1034, 2, 0, "C45"), "Allocation number C45 is not an Up/Down Counter number");
    // CC= accepts C45, the same number that CNT refuses. The comparison does not insist on an up
    // counter, so the test for the kind must not be moved into a place that all counter
    // instructions share.
    EXPECT_EQ(Check(plain, 1026, 2, 0, "C45"), "");
    // The same C50 gets three answers in this test. JorvanC accepts it as an up counter, JorvanA
    // refuses it because the number is not valid on that model, and the plain class refuses it
    // because of its kind.
    EXPECT_EQ(Check(*jorvanC, 1023, 2, 0, "C50"), "");
    EXPECT_EQ(Check(*jorvanD, 1023, 2, 0, "C102"), "");
    // The quoted form shows that the allocation check of the model spoke before the test for the
    // kind. With the order reversed this line could get the text about up counters, as the plain
    // class does.
    EXPECT_EQ(Check(*jorvanA, 1023, 2, 0, "C50"), "Allocation number 'C50' is not valid for the selected PLC");
    EXPECT_EQ(Check(plain, 1023, 2, 0, "C50"), "Allocation number C50 is not an Up Counter number");
    // Pellic accepts C44 and turns down C47 as not valid for the model, so its limit lies between
    // these two. The second text is again the quoted one, which means the number and not the kind
    // is at fault.
    EXPECT_EQ(Check(*pellic, 1023, 2, 0, "C44"), "");
    EXPECT_EQ(Check(*pellic, 1023, 2, 0, "C47"), "Allocation number 'C47' is not valid for the selected PLC");
    // A leading zero does not get in the way: C048 is read as number 48. JorvanD counts it among
    // the up counters and JorvanA on the next line does not, so the answer comes from the model
    // and not from the text alone.
    EXPECT_TRUE(jorvanD->IsUpCounterNumber("C048"));
    EXPECT_FALSE(jorvanA->IsUpCounterNumber("C048"));
    // An empty text has no number to look at and must give false without failing. Callers can
    // therefore ask before they know whether an operand is filled.
    EXPECT_FALSE(plain.IsUpCounterNumber(""));
    // The number 45 alone would fit a dual pulse counter, as the calls with C45 show. The letter T
    // has to be enough for a refusal, so the prefix must be checked along with the digits.
    EXPECT_FALSE(plain.IsDualPulseCounterNumber("T45"));
}

// The strict argument separates the two uses: a dialog lets the user leave an operand open for the
// moment, while the ladder check wants it filled. The same element and the same empty text are
// tried both ways, and then tag names take the place of the empty text.
TEST(KvxOperandRules, EmptyOperandsPassTheDialogsButNotTheLadderCheck)
{
    CKvxSeriesPlc plc;
    EXPECT_EQ(Check(plc, 1161, 4, 1, ""), "");
    // The fifth argument turns on the strict check. The line above has the same operand without it
    // and passes, so the flag alone makes the difference.
    EXPECT_EQ(Check(plc, 1161, 4, 1, "", true), "Allocation number is not assigned");
    // An empty preset has its own wording, in the same way as the kind and range messages for
    // presets differ from those for ordinary operands.
    EXPECT_EQ(Check(plc, 1019, 2, 1, "", true), "Preset value is not assigned");
    EXPECT_EQ(Check(plc, 1001, 1, 0, "", true), "");   // the address of a contact: the encoder refuses it
    // A tag without an allocation number in a preset field.
    CSymbolTable symbols;
    // The last argument is the allocation number of the tag. Limit gets an empty one, so the name
    // can be found in the table but leads nowhere; Speed further down gets D5.
    symbols.Add("Limit", "", "");
    // The typed text is not empty, but what the tag stands for is. The strict check has to judge
    // the resolved value, so the result is the same message as for an empty preset.
    EXPECT_EQ(Check(plc, 1019, 2, 1, "Limit", true, &symbols), "Preset value is not assigned");
    // In the lenient mode an unassigned tag is treated like an empty operand and passes, which
    // lets a user enter the name first and assign it later.
    EXPECT_EQ(Check(plc, 1019, 2, 1, "Limit", false, &symbols), "");
    symbols.Add("Speed", "", "D5");
    // Speed leads to D5, which operand 1 of WGE accepts, so the strict check is satisfied. The
    // index is passed singly, so the empty operands 2 and 3 of this element are not filed.
    EXPECT_EQ(Check(plc, 1161, 4, 1, "Speed", true, &symbols), "");
    EXPECT_EQ(Check(plc, 1206, 7, 3, "-50", true, &symbols), "");   // signed constants are no tags
}

// kKvxAllOperandIndex in place of an index has all operands of the element judged in one call. The
// result is true only if none fails, and the error then holds the text of the first failing
// operand. The ladder check in the next test differs in that it reports the failing operands one
// by one.
TEST(KvxOperandRules, AllOperandsFailWhenAnyFailsWithTheFirstText)
{
    CKvxSeriesPlc plc;
    TKvxElement element(1161, 4);
    // Two faults are planted: 12000 is above 9999 in operand 1, and I0 further down is the wrong
    // kind for the destination in operand 3. Operand 2 holds the valid constant 5, and operand 0
    // stays empty.
    element.SetOperand(1, "12000");
    element.SetOperand(2, "5");
    element.SetOperand(3, "I0");
    std::string error;
    // The error must be the one for operand 1, although operand 3 fails as well. A loop that kept
    // overwriting the string would end with the text about WGE and break the next line.
    EXPECT_FALSE(plc.IsOperandValid(nullptr, kKvxAllOperandIndex, &element, error, false));
    EXPECT_EQ(error, "Constant out of range: Enter a constant between 0 and 9999");
    // With operand 1 repaired, the fault in operand 3 becomes the first one and has to appear.
    // This shows that the later operands are really visited and not skipped.
    element.SetOperand(1, "1");
    // Emptied so that the next comparison cannot be met by a text that an earlier call left
    // behind.
    error.clear();
    EXPECT_FALSE(plc.IsOperandValid(nullptr, kKvxAllOperandIndex, &element, error, false));
    EXPECT_EQ(error, "WGE has an invalid allocation number");
    element.SetOperand(3, "Q0");
    // All faults are gone now. Operand 0 is still empty, and that passes because the last argument
    // asks for the lenient check.
    EXPECT_TRUE(plc.IsOperandValid(nullptr, kKvxAllOperandIndex, &element, error, false));
}

// The ladder check does not stop at the first fault: it files the unknown coil and the failing
// operands as separate entries in the rung's error list. The first half provokes four entries with
// one element, the second half repairs the same element, checks it against a model that knows the
// instruction, and expects no entry.
TEST(KvxOperandRules, TheLadderCheckFilesTheCoilAndEveryFailingOperand)
{
    // The number 4 is the rung number, which the test reads back from a filed entry with
    // GetRung(). A value other than 0 shows that it was really copied from the rung.
    CRung rung(nullptr, 4);
    TKvxElement wge(1161, 4);
    // 12000 breaks the range of operand 1 and I0 is the wrong kind for operand 3. Operand 2 is
    // deliberately not set, and the empty text there leads to the entry about the missing
    // allocation number.
    wge.SetOperand(1, "12000");
    wge.SetOperand(3, "I0");
    CKvxSeriesPlc plain;   // knows no instruction at all
    EXPECT_FALSE(plain.IsRungElementValid(&rung, &wge, nullptr, true));
    // A reference to the list that the rung holds, not a copy, so it is valid as long as the rung
    // exists.
    CErrorList& errors = *rung.GetErrorList();
    // The list keeps its entries in order of place and text.
    ASSERT_EQ(errors.Count(), 4u);
    // The entries share one place, so their texts decide the order: "Allocation", "Constant", "The
    // coil", "WGE". The indexes below say nothing about which operand was checked first, and a
    // reworded message can change its index.
    EXPECT_EQ(errors[0].GetText(), "Allocation number is not assigned");
    EXPECT_EQ(errors[1].GetText(), "Constant out of range: Enter a constant between 0 and 9999");
    // This entry comes from the coil and not from an operand. The plain class refuses the
    // instruction as such, yet the operands are still judged, which is why the other three entries
    // exist beside it.
    EXPECT_EQ(errors[2].GetText(), "The coil 'WGE' is not valid for the selected PLC");
    EXPECT_EQ(errors[3].GetText(), "WGE has an invalid allocation number");
    // Index 2 is the coil entry, and this line and the two after it check what it carries besides
    // the text: the rung number 4, the help id 4242 from TKvxElement::GetHelpId and the place of
    // the element.
    EXPECT_EQ(errors[2].GetRung(), 4u);
    EXPECT_EQ(errors[2].GetHelpContext(), 4242);
    // The place is the input position of the element, taken from the element itself. The
    // comparison therefore holds even if the fixed place in the constructor of TKvxElement is
    // changed.
    EXPECT_EQ(errors[2].GetPoint(), wge.GetInPos(0));

    // A new rung, because the first one still holds its four entries and could not show that the
    // second check files nothing.
    CRung clean(nullptr, 0);
    // JorvanC knows WGE, so the entry about the coil falls away. The three lines below then remove
    // the other causes: the value out of range, the empty operand and the wrong destination.
    std::unique_ptr<CKvxSeriesPlc> jorvanC(NewJorvanC());
    wge.SetOperand(1, "D0");
    wge.SetOperand(2, "5");
    wge.SetOperand(3, "Q0");
    // Strict as before, and operand 0 is still empty. The check passes all the same, so for WGE an
    // unset format operand is not filed, unlike operand 2 in the first half.
    EXPECT_TRUE(jorvanC->IsRungElementValid(&clean, &wge, nullptr, true));
    // Looks at the list as well as at the returned flag, since a check could return true and still
    // leave an entry behind.
    EXPECT_TRUE(clean.GetErrorList()->IsEmpty());
}

} // namespace

namespace {

// The basic elements themselves, as the ladder check meets them in a rung.
TEST(KvxOperandRules, BasicElementsInTheLadderCheck)
{
    // A model is needed here: the plain class would add an entry for the coil to each element, and
    // the refusal of I160 depends on the range of inputs that the model has.
    std::unique_ptr<CKvxSeriesPlc> plc(NewJorvanA());
    // One rung for all three faulty elements, so its list gathers their entries across the calls.
    CRung rung(nullptr, 2);
    // MakeRungElement builds the element class that belongs to the coil type, so this test covers
    // the real names and operands, where TKvxElement takes them from the test. The result is used
    // at once, so the coil type has to be one that has a class.
    std::unique_ptr<CRungElement> timer = MakeRungElement(1019, TWinPoint(3, 0));
    timer->SetOperand(0, "T5");
    // T5 is a valid timer number, so the preset alone fails here, being one above 9999.
    timer->SetOperand(1, "10000");
    std::unique_ptr<CRungElement> counter = MakeRungElement(1023, TWinPoint(5, 0));
    // Both operands of this counter are wrong: C45 is not an up counter, and D5 is no valid
    // preset. Both are filed, so the three elements together give four entries.
    counter->SetOperand(0, "C45");
    counter->SetOperand(1, "D5");
    std::unique_ptr<CRungElement> contact = MakeRungElement(1001, TWinPoint(0, 0));
    contact->SetOperand(0, "I160");   // beyond the JorvanA's inputs
    // Each call judges one element and adds to the same list. The entries of the timer must still
    // be there after the counter and the contact have been checked.
    EXPECT_FALSE(plc->IsRungElementValid(&rung, timer.get(), nullptr, true));
    EXPECT_FALSE(plc->IsRungElementValid(&rung, counter.get(), nullptr, true));
    EXPECT_FALSE(plc->IsRungElementValid(&rung, contact.get(), nullptr, true));
    // The texts are copied out so that they can be put in an order of their own without touching
    // the rung's list.
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < rung.GetErrorList()->Count(); ++i)
        texts.push_back((*rung.GetErrorList())[i].GetText());
    // The list orders its entries by place first, and the three elements stand at different
    // places. Sorting by text alone makes the comparison independent of where they were put. The
    // apostrophe sorts before letters, so the text with 'I160' comes ahead of the one with C45.
    std::sort(texts.begin(), texts.end());
    // Comparing whole vectors also checks the number of entries: a fifth message or a duplicate
    // would fail here. The parentheses around the vector keep the macro from taking the commas in
    // the braces as separators between its arguments.
    EXPECT_EQ(texts, (std::vector<std::string>{"Allocation number 'I160' is not valid for the selected PLC",
                                               "Allocation number C45 is not an Up Counter number",
                                               "D5 is not valid for preset value",
                                               "Preset value is out of range: Enter a value between 0 and 9999"}));
    // The counterpart to the timer above. T79 is a timer number that this model accepts, and F70
    // shows that a preset may come from an allocation number and need not be a constant.
    std::unique_ptr<CRungElement> fine = MakeRungElement(1019, TWinPoint(3, 0));
    fine->SetOperand(0, "T79");
    fine->SetOperand(1, "F70");
    CRung clean(nullptr, 0);
    EXPECT_TRUE(plc->IsRungElementValid(&clean, fine.get(), nullptr, true));
}

}  // namespace
