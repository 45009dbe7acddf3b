// The operand checks of the Kvx instructions: one rule table, each row an instruction group with
// the operands it checks, the check kind, the allowed-kinds mask and the bounds of constants.
#include "families/kvx/kvx_rung_validation.h"

#include <algorithm>
#include <memory>
#include <initializer_list>
#include <vector>

#include "elements/element_registry.h"
#include "elements/rung_element.h"
#include "families/kvx/kvx_function_numbers.h"
#include "families/kvx/kvx_models.h"
#include "families/kvx/kvx_series_operand.h"
#include "families/kvx/kvx_series_plc.h"
#include "foundation/resource_strings.h"
#include "foundation/text_helpers.h"
#include "ladder/error_list.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "plc/text_format.h"

namespace {

// The negative constants serve two different fields. kLast and kSecondLast stand in a rule's from
// and to and are turned into real indices by Resolve. kSpan stands in the maximum of a Format
// rule, so its value of -1 does not clash with kLast.
constexpr int kLast = -1;         // the element's last operand
constexpr int32_t kSpan = -1;     // a format's maximum: the span of the instruction's function numbers
constexpr int kSecondLast = -2;   // the one before it

// Parity is that of the operand's own index, not of its place in the rule's range: with Even over
// 2..kLast the rule takes operands 2, 4, 6, and the Odd rule beside it takes 3, 5, 7.
enum class TOperandParity : uint8_t { Any, Even, Odd };

// One check for an inclusive run of operand indices. The rules of a group are tried in table order
// and the first that fits both index and parity decides, so the order matters where ranges
// overlap.
struct TOperandRule {
    int from;
    int to;
    TOperandParity parity;
    TCheck check;
    // Handed on unchanged to the IsValid... calls. The Symbol and Format checks work on the text
    // and return before the mask is read, so their mask has no effect in CheckOneOperand.
    uint16_t mask;
    int32_t minimum;   // a pair with maximum < minimum as unsigned numbers is compared signed
    int32_t maximum;
};

constexpr TOperandRule R(int k, TCheck check, uint16_t mask, int32_t minimum, int32_t maximum)
{
    return {k, k, TOperandParity::Any, check, mask, minimum, maximum};
}

// The format operand of an instruction that owns a range of function numbers: empty, or a decimal
// number within the range, so that the code never carries another instruction's number.
constexpr TOperandRule F() { return {0, 0, TOperandParity::Any, TCheck::Format, 0x0401, 0, kSpan}; }

constexpr TOperandRule V(int from, int to, TOperandParity parity, TCheck check, uint16_t mask, int32_t minimum,
                         int32_t maximum)
{
    return {from, to, parity, check, mask, minimum, maximum};
}

// A short list held in place, so that the whole table below is constant data (a table of vectors
// costs the compiler minutes under the sanitizers and the program start-up time).
template <class T, std::size_t N> struct TFixedList {
    T items[N] {};
    std::size_t count = 0;
    // For the constexpr table the compiler catches a list longer than N, since writing past items
    // is not allowed in a constant expression. A list built at run time must keep to N itself.
    constexpr TFixedList(std::initializer_list<T> list)
    {
        for (const T& item : list)
            items[count++] = item;
    }
    constexpr const T* begin() const { return items; }
    constexpr const T* end() const { return items + count; }
};

struct TInstructionRules {
    const char* check;
    TFixedList<uint16_t, 12> coilTypes;
    // Room for nine rules, which DSQFT fills exactly with its format operand and operands 1 to 8.
    // A longer row needs a larger size here.
    TFixedList<TOperandRule, 9> rules;
};

// A coil type must stand in one row, as FindRules stops at the first match. An operand that no
// rule covers is accepted without a check: JCMP has no rule for operand 0, so whatever stands
// there passes. In XYFS with six operands, 0 is the format, 1 is bounded by 2 and 32, 2 and 4 go
// by the Even rule with 0 to 9999, and 3 and 5 by the Odd rule with -9999 to 9999.
constexpr TInstructionRules kRules[] = {
    {"LOD", {1001, 1002},
     {R(0, TCheck::Plain, 0x02FF, 0, 9999)}},
    {"OUT", {1003},
     {R(0, TCheck::Plain, 0x001D, 0, 9999)}},
    {"SET", {1007, 1008},
     {R(0, TCheck::Plain, 0x021D, 0, 9999)}},
    {"TIM", {1019},
     {R(0, TCheck::Plain, 0x0041, 0, 9999), R(1, TCheck::Preset, 0x4401, 0, 9999)}},
    {"CNT", {1023, 1026, 1027, 1033, 1034},
     {R(0, TCheck::Counter, 0x0081, 0, 9999), R(1, TCheck::Preset, 0x4401, 0, 9999)}},
    {"SFR", {1024, 1025},
     {R(0, TCheck::Plain, 0x0201, 0, 9999), R(1, TCheck::Preset, 0x0401, 1, 128)}},
    {"F147", {1030, 1031},
     {R(0, TCheck::Ranged, 0x67FF, 0, 9999)}},
    {"JCMP", {1141, 1142, 1143, 1144, 1145, 1147, 1148, 1149, 1151, 1152, 1204},
     {R(1, TCheck::Ranged, 0x67FF, 0, 9999)}},
    {"JDSFT", {1146, 1153, 1154},
     {R(1, TCheck::Plain, 0x0101, 0, 9999)}},
    {"SPRUN", {1190},
     {F(), R(1, TCheck::Plain, 0x0101, 0, 9999)}},
    {"JST0", {1155, 1158},
     {R(1, TCheck::Plain, 0x23FD, 0, 9999)}},
    {"JST0B", {1156, 1159},
     {R(1, TCheck::Plain, 0x023D, 0, 9999)}},
    {"JLD0I", {1150, 1157},
     {R(1, TCheck::Plain, 0x21C1, 0, 9999)}},
    {"JDISP", {1160},
     {R(1, TCheck::Plain, 0x003D, 0, 9999)}},
    {"WGE", {1161, 1162, 1163},
     {R(1, TCheck::Ranged, 0x67FF, 0, 9999), R(2, TCheck::Ranged, 0x67FF, 0, 9999), R(3, TCheck::Plain, 0x003D, 0, 9999)}},
    {"TADD3", {1165, 1167, 1172, 1173, 1174, 1179, 1223},
     {R(1, TCheck::Ranged, 0x67FF, 0, 9999), R(2, TCheck::Ranged, 0x67FF, 0, 9999), R(3, TCheck::Plain, 0x23FD, 0, 9999)}},
    {"WADD", {1164, 1166, 1169, 1171, 1176},
     {R(1, TCheck::Ranged, 0x67FF, 0, 9999), R(2, TCheck::Plain, 0x23FD, 0, 9999)}},
    {"CVYTX", {1208},
     {F(), R(1, TCheck::Ranged, 0x67FF, 0, 9999), R(2, TCheck::Plain, 0x23FD, 0, 9999)}},
    {"WMUL", {1168, 1170},
     {R(1, TCheck::Ranged, 0x67FF, 0, 9999), R(2, TCheck::Plain, 0x033D, 0, 9999)}},
    {"CVXTY", {1207},
     {F(), R(1, TCheck::Ranged, 0x67FF, 0, 9999), R(2, TCheck::Plain, 0x033D, 0, 9999)}},
    {"WCMP", {1175},
     {R(1, TCheck::Ranged, 0x67FF, 0, 9999), R(2, TCheck::Ranged, 0x67FF, 0, 9999), R(3, TCheck::Ranged, 0x67FF, 0, 9999), R(4, TCheck::Plain, 0x003D, 0, 9999)}},
    {"WBMOV", {1177},
     {R(1, TCheck::Plain, 0x23FF, 0, 9999), R(2, TCheck::Ranged, 0x67FF, 0, 9999), R(3, TCheck::Plain, 0x23FD, 0, 9999)}},
    {"CVNBN", {1180},
     {R(1, TCheck::Plain, 0x003D, 0, 9999), R(2, TCheck::Ranged, 0x0401, 1, 255), R(3, TCheck::Plain, 0x23FD, 0, 9999)}},
    {"WRRWC", {1181, 1182},
     {R(1, TCheck::Plain, 0x033D, 0, 9999)}},
    {"PDFMT", {1183},
     {F(), R(1, TCheck::Ranged, 0x0401, 0, 9999), R(2, TCheck::Plain, 0x003D, 0, 9999), R(3, TCheck::Plain, 0x003D, 0, 9999)}},
    {"ITJMP", {1186, 1187},
     {R(1, TCheck::Ranged, 0x67FF, 0, 255)}},
    {"SPJMP", {1191},
     {R(1, TCheck::Ranged, 0x67FF, 0, 499)}},
    {"DJNZ", {1259},
     {R(1, TCheck::Plain, 0x0101, 0, 9999), R(2, TCheck::Ranged, 0x67FF, 0, 255)}},
    {"FIFOF", {1194},
     {F(), R(1, TCheck::Ranged, 0x0401, 0, 9999), R(2, TCheck::Ranged, 0x0401, 0, 9999), R(3, TCheck::Plain, 0x0101, 0, 9999)}},
    {"FIEX", {1195},
     {F(), R(1, TCheck::Plain, 0x23FF, 0, 9999)}},
    {"FOEX", {1196},
     {F(), R(1, TCheck::Plain, 0x23FD, 0, 9999)}},
    {"W12IM", {1197},
     {R(1, TCheck::Indirect, 0x23FF, 0, 9999), R(2, TCheck::Indirect, 0x23FD, 0, 9999), R(3, TCheck::Ranged, 0x27FD, 0, 9999)}},
    {"W21IM", {1198},
     {R(1, TCheck::Indirect, 0x23FF, 0, 9999), R(2, TCheck::Ranged, 0x27FF, 0, 9999), R(3, TCheck::Indirect, 0x23FD, 0, 9999)}},
    {"BILD", {1199},
     {R(1, TCheck::Indirect, 0x23FF, 0, 9999), R(2, TCheck::Ranged, 0x27FF, 0, 9999)}},
    {"BIST", {1200},
     {R(1, TCheck::Indirect, 0x23FD, 0, 9999), R(2, TCheck::Ranged, 0x27FD, 0, 9999)}},
    {"UITIJ", {1202},
     {R(1, TCheck::Ranged, 0x0501, 0, 255)}},
    {"T10MS", {1203},
     {R(1, TCheck::Ranged, 0x67FF, 0, 9999), R(2, TCheck::Plain, 0x2001, 0, 9999), R(3, TCheck::Plain, 0x003D, 0, 9999)}},
    {"DFLTP", {1209},
     {R(1, TCheck::Ranged, 0x0401, 0, 9999), R(2, TCheck::Ranged, 0x0401, 0, 9999)}},
    {"DFLBM", {1210},
     {R(1, TCheck::Ranged, 0x0401, 0, 9999)}},
    {"FRA1U", {1211},
     {R(1, TCheck::Ranged, 0x67FF, 0, 9999), R(2, TCheck::Ranged, 0x4501, 0, 9999), R(3, TCheck::Ranged, 0x67FF, 3, 7), R(4, TCheck::Ranged, 0x4501, 0, 9999), R(5, TCheck::Plain, 0x23FD, 0, 9999)}},
    {"SCOWP", {1213},
     {F(), R(1, TCheck::Plain, 0x23FF, 0, 9999), R(2, TCheck::Plain, 0x23FF, 0, 9999)}},
    {"RMTIO", {1214},
     {R(1, TCheck::Ranged, 0x0401, 1, 7), R(2, TCheck::Ranged, 0x0401, 1, 8), R(3, TCheck::Plain, 0x003B, 0, 9999), R(4, TCheck::Ranged, 0x0401, 0, 4), R(5, TCheck::Plain, 0x003D, 0, 9999), R(6, TCheck::Ranged, 0x0401, 0, 4)}},
    {"UPRWP", {1215},
     {R(1, TCheck::Plain, 0x0101, 0, 9999), R(2, TCheck::Ranged, 0x0401, 0, 3999)}},
    {"HIIRD", {1218, 1219},
     {R(1, TCheck::Ranged, 0x0401, 1, 7), R(2, TCheck::Plain, 0x023F, 0, 9999)}},
    {"T3TOD", {1220},
     {R(1, TCheck::Ranged, 0x67FF, 0, 9999), R(2, TCheck::Ranged, 0x67FF, 0, 9999), R(3, TCheck::Ranged, 0x67FF, 0, 9999), R(4, TCheck::Plain, 0x033D, 0, 9999)}},
    {"TCSLD", {1221},
     {R(1, TCheck::Plain, 0x00C1, 0, 9999), R(2, TCheck::Plain, 0x23FD, 0, 9999)}},
    {"TCCST", {1222},
     {R(1, TCheck::Ranged, 0x67FF, 0, 9999), R(2, TCheck::Plain, 0x00C1, 0, 9999)}},
    {"NDSRC", {1224},
     {R(1, TCheck::Ranged, 0x67FF, 0, 9999), R(2, TCheck::Ranged, 0x67FF, 0, 9999), R(3, TCheck::Ranged, 0x4501, 0, 9999), R(4, TCheck::Ranged, 0x67FF, 0, 9999), R(5, TCheck::Ranged, 0x67FF, 0, 9999), R(6, TCheck::Plain, 0x0101, 0, 9999)}},
    {"DREPL", {1225},
     {R(1, TCheck::Ranged, 0x67FF, 0, 9999), R(2, TCheck::Ranged, 0x0401, 999, 999), R(3, TCheck::Ranged, 0x4501, 0, 9999), R(4, TCheck::Ranged, 0x4501, 0, 9999), R(5, TCheck::Plain, 0x0101, 0, 9999), R(6, TCheck::Plain, 0x0101, 0, 9999), R(7, TCheck::Plain, 0x0101, 0, 9999)}},
    {"NDADD", {1226},
     {R(1, TCheck::Ranged, 0x67FF, 0, 9999), R(2, TCheck::Ranged, 0x67FF, 0, 9999), R(3, TCheck::Ranged, 0x67FF, 0, 9999), R(4, TCheck::Ranged, 0x67FF, 0, 9999), R(5, TCheck::Plain, 0x003D, 0, 9999), R(6, TCheck::Plain, 0x0101, 0, 9999)}},
    {"DFTOR", {1227},
     {R(1, TCheck::Ranged, 0x67FF, 0, 9999), R(2, TCheck::Ranged, 0x67FF, 0, 9999), R(3, TCheck::Ranged, 0x67FF, 0, 9999), R(4, TCheck::Plain, 0x21C1, 0, 9999), R(5, TCheck::Ranged, 0x67FF, 0, 9999)}},
    {"CVDU", {1228},
     {R(1, TCheck::Ranged, 0x67FF, 0, 9999), R(2, TCheck::Ranged, 0x67FF, 0, 9999), R(3, TCheck::Ranged, 0x4501, 0, 9999), R(4, TCheck::Plain, 0x003D, 0, 9999), R(5, TCheck::Plain, 0x0101, 0, 9999)}},
    {"KYMTX", {1229},
     {F(), R(1, TCheck::Plain, 0x003D, 0, 9999), R(2, TCheck::Ranged, 0x67FF, 1, 16), R(3, TCheck::Plain, 0x003B, 0, 9999), R(4, TCheck::Ranged, 0x67FF, 1, 16), R(5, TCheck::Plain, 0x003D, 0, 9999), R(6, TCheck::Ranged, 0x67FF, 0, 1)}},
    {"DSQFT", {1230},
     {F(), R(1, TCheck::Ranged, 0x67FF, 0, 9999), R(2, TCheck::Ranged, 0x67FF, 0, 255), R(3, TCheck::Plain, 0x003B, 0, 9999), R(4, TCheck::Ranged, 0x67FF, 0, 255), R(5, TCheck::Plain, 0x003D, 0, 9999), R(6, TCheck::Plain, 0x0101, 0, 9999), R(7, TCheck::Ranged, 0x4401, 0, 9999), R(8, TCheck::Ranged, 0x4401, 0, 9999)}},
    {"DSQEX", {1231},
     {F(), R(1, TCheck::Plain, 0x0101, 0, 9999), R(2, TCheck::Plain, 0x023F, 0, 9999), R(3, TCheck::Plain, 0x023F, 0, 9999), R(4, TCheck::Ranged, 0x67FF, 0, 1)}},
    {"SRXFT", {1232},
     {R(1, TCheck::Ranged, 0x0401, 0, 7), R(2, TCheck::Plain, 0x0101, 0, 9999), R(3, TCheck::Plain, 0x003D, 0, 9999), R(4, TCheck::Ranged, 0x67FF, 0, 9999), R(5, TCheck::Ranged, 0x67FF, 0, 9999), R(6, TCheck::Ranged, 0x67FF, 0, 9999), R(7, TCheck::Plain, 0x0101, 0, 9999), R(8, TCheck::Ranged, 0x67FF, 0, 9999)}},
    {"UDCMS", {1234},
     {R(1, TCheck::Plain, 0x003B, 0, 9999)}},
    {"STXFT", {1235},
     {F(), R(1, TCheck::Ranged, 0x0401, 0, 7), R(2, TCheck::Plain, 0x0101, 0, 9999), R(3, TCheck::Plain, 0x003D, 0, 9999)}},
    {"UIETM", {1237},
     {R(1, TCheck::Ranged, 0x67FF, 0, 9999), R(2, TCheck::Plain, 0x0101, 0, 9999)}},
    {"BISRT", {1238},
     {R(1, TCheck::Plain, 0x67FF, 0, 9999), R(2, TCheck::Plain, 0x023D, 0, 9999), R(3, TCheck::Plain, 0x023D, 0, 9999)}},
    {"BINOT", {1239, 1240},
     {R(1, TCheck::Plain, 0x023F, 0, 9999), R(2, TCheck::Plain, 0x023F, 0, 9999), R(3, TCheck::Plain, 0x023D, 0, 9999)}},
    {"BISCT", {1244},
     {R(1, TCheck::Plain, 0x023F, 0, 9999), R(2, TCheck::Plain, 0x023F, 0, 9999), R(3, TCheck::Plain, 0x23FD, 0, 9999)}},
    {"BIAND", {1241, 1242, 1243},
     {R(1, TCheck::Plain, 0x023F, 0, 9999), R(2, TCheck::Plain, 0x023F, 0, 9999), R(3, TCheck::Plain, 0x023F, 0, 9999), R(4, TCheck::Plain, 0x023D, 0, 9999)}},
    {"DRBSR", {1245, 1246},
     {R(1, TCheck::Plain, 0x0101, 0, 9999), R(2, TCheck::Ranged, 0x67FF, 0, 9999)}},
    {"ANNFT", {1247},
     {F(), R(1, TCheck::Ranged, 0x67FF, 0, 9999), R(2, TCheck::Plain, 0x003B, 0, 9999), R(3, TCheck::Plain, 0x003D, 0, 9999), R(4, TCheck::Plain, 0x003B, 0, 9999), R(5, TCheck::Plain, 0x003D, 0, 9999), R(6, TCheck::Ranged, 0x67FF, 0, 9999), R(7, TCheck::Plain, 0x0101, 0, 9999)}},
    {"KXNWR", {1255, 1256},
     {R(1, TCheck::Ranged, 0x0401, 1, 7), R(2, TCheck::Ranged, 0x0401, 0, 5), R(3, TCheck::Plain, 0x0101, 0, 9999), R(4, TCheck::Plain, 0x23FF, 0, 9999), R(5, TCheck::Plain, 0x23FF, 0, 9999), R(6, TCheck::Ranged, 0x67FF, 0, 9999)}},
    {"KXNBR", {1257, 1258},
     {R(1, TCheck::Ranged, 0x0401, 1, 7), R(2, TCheck::Ranged, 0x0401, 0, 5), R(3, TCheck::Plain, 0x0101, 0, 9999), R(4, TCheck::Plain, 0x023F, 0, 9999), R(5, TCheck::Plain, 0x023F, 0, 9999), R(6, TCheck::Ranged, 0x67FF, 0, 9999)}},
    {"CLKST", {1262, 1263},
     {R(1, TCheck::Plain, 0x0101, 0, 9999)}},
    {"CLKCF", {1264},
     {R(1, TCheck::Ranged, 0x0501, 0, 9999), R(2, TCheck::Ranged, 0x0501, 0, 9999), R(3, TCheck::Plain, 0x0101, 0, 9999)}},
    {"CLKCP", {1265},
     {R(1, TCheck::Ranged, 0x0501, 0, 9999), R(2, TCheck::Ranged, 0x0501, 0, 9999), R(3, TCheck::Plain, 0x0101, 0, 9999), R(4, TCheck::Plain, 0x001D, 0, 9999)}},
    // The format operand carries the number added to the function number: empty, or a decimal
    // number in the instruction's span, so that no other instruction's number is written.
    {"SPFRC", {1192, 1193, 1248}, {R(0, TCheck::Format, 0x0401, 0, 9)}},
    {"TJMP", {1249, 1250}, {R(0, TCheck::Format, 0x0401, 0, 255)}},
    {"STEP", {1251}, {R(0, TCheck::Format, 0x0401, 0, 499)}},
    // Instructions with operand lists whose length the element fixes.
    {"XYFS", {1206},
     {F(), R(1, TCheck::Ranged, 0x0401, 2, 32), V(2, kLast, TOperandParity::Even, TCheck::Ranged, 0x17FF, 0, 9999),
      V(2, kLast, TOperandParity::Odd, TCheck::Ranged, 0x17FF, -9999, 9999)}},
    {"WNSET", {1178},
     {R(1, TCheck::Ranged, 0x0401, 1, 255), V(2, kSecondLast, TOperandParity::Any, TCheck::Ranged, 0x77FF, 0, 9999),
      V(kLast, kLast, TOperandParity::Any, TCheck::Plain, 0x33DD, 0, 9999)}},
    {"PDCMD", {1184},
     {F(), R(1, TCheck::Ranged, 0x0401, 0, 255), V(2, kLast, TOperandParity::Any, TCheck::Ranged, 0x77FF, 0, 9999)}},
    {"BRGTO", {1188, 1189},
     {R(1, TCheck::Ranged, 0x77FF, 0, 255), R(2, TCheck::Ranged, 0x0401, 0, 255),
      V(3, kLast, TOperandParity::Any, TCheck::Ranged, 0x77FF, 0, 255)}},
    {"FRA2U", {1212},
     {R(1, TCheck::Ranged, 0x77FF, 0, 9999), R(2, TCheck::Ranged, 0x0401, 1, 255),
      R(3, TCheck::Plain, 0x33FD, 0, 9999), R(4, TCheck::Symbol, 0, 0, 0),
      V(5, kLast, TOperandParity::Any, TCheck::Ranged, 0x4501, -32768, 32767)}},
    {"UECIJ", {1216},
     {F(), R(1, TCheck::Ranged, 0x0401, 1, 7), V(2, kLast, TOperandParity::Even, TCheck::Ranged, 0x0401, 1, 7),
      V(2, kLast, TOperandParity::Odd, TCheck::Ranged, 0x77FF, 0, 255)}},
    {"SRXEX", {1233},
     {R(1, TCheck::Plain, 0x0101, 0, 9999), R(2, TCheck::Plain, 0x003D, 0, 9999),
      R(3, TCheck::Ranged, 0x0401, 1, 255), V(4, kLast, TOperandParity::Even, TCheck::Ranged, 0x77FF, 0, 9999),
      V(4, kLast, TOperandParity::Odd, TCheck::Plain, 0x0101, 0, 9999)}},
    {"STXEX", {1236},
     {F(), R(1, TCheck::Ranged, 0x0401, 1, 255), V(2, kLast, TOperandParity::Any, TCheck::Ranged, 0x77FF, 0, 9999)}},
};


// Coil types without operands to check: the first pass, the second are no instructions here.
constexpr uint16_t kNothingToCheck[] = {1138, 1139, 1140, 1185, 1201, 1205, 1217};
constexpr uint16_t kNoInstruction[] = {1000, 1005, 1006, 1009, 1010, 1011, 1014,
                                       1015, 1016, 1017, 1018, 1035, 1036, 1037};

// Resource string numbers. Those used as formats must match the arguments passed to PlcFormat: 224
// takes two unsigned longs, the lower and upper bound, while 220 and 237 take the coil name as a C
// string.
constexpr int kMsgInstructionInvalid = 750;
constexpr int kMsgInvalidAllocation = 220;
constexpr int kMsgNotAssigned = 215;
constexpr int kMsgPresetNotAssigned = 217;
constexpr int kMsgConstantRange = 224;
constexpr int kMsgCoilNotValid = 237;

template <std::size_t N> bool In(const uint16_t (&list)[N], uint16_t coilType)
{
    for (uint16_t c : list)
        if (c == coilType)
            return true;
    return false;
}

// The pointer leads into the constant table, so it stays valid for the whole run and is not to be
// freed. Null means that no row lists the coil type, which the callers treat differently:
// IsOperandValid then consults the two lists above, CheckOneOperand accepts.
const TInstructionRules* FindRules(uint16_t coilType)
{
    for (const TInstructionRules& group : kRules)
        for (uint16_t c : group.coilTypes)
            if (c == coilType)
                return &group;
    return nullptr;
}

// Turns a table index into a real one: with count 6, kLast gives 5 and kSecondLast gives 4. With
// small counts the result may fall below the rule's start, and the range is then empty.
int Resolve(int index, int count)
{
    if (index == kLast)
        return count - 1;
    if (index == kSecondLast)
        return count - 2;
    return index;
}

// The rule that covers operand k of an element with count operands; null when none does.
const TOperandRule* RuleFor(const TInstructionRules& group, int k, int count)
{
    for (const TOperandRule& rule : group.rules) {
        // Resolved anew for the element's present count. WNSET with five operands has 2..3 for the
        // middle rule and 4 for the last one; with three operands the middle range becomes 2..1,
        // which covers nothing, and operand 2 falls to the last rule.
        const int from = Resolve(rule.from, count);
        const int to = Resolve(rule.to, count);
        if (k < from || k > to)
            continue;
        if ((rule.parity == TOperandParity::Even && k % 2 != 0) || (rule.parity == TOperandParity::Odd && k % 2 == 0))
            continue;
        return &rule;
    }
    return nullptr;
}

}  // namespace

// Sorts the coil type first, then checks one operand or the whole element. The error text is not
// written on every failure: a null element and the types in kNoInstruction return false and leave
// it as it was, so callers must go by the result.
bool CKvxSeriesPlc::IsOperandValid(CSymbolTable* symbols, int operandIndex, CRungElement* element, std::string& error,
                                   bool undefinedIsError)
{
    if (!element)
        return false;
    const uint16_t coilType = element->GetCoilType();
    const TInstructionRules* group = FindRules(coilType);
    if (!group) {
        if (In(kNothingToCheck, coilType))
            return true;
        if (In(kNoInstruction, coilType))
            return false;
        error = LoadResString(kMsgInstructionInvalid);
        return false;
    }
    const int count = element->nOperands();
    if (operandIndex != kKvxAllOperandIndex)
        return CheckOneOperand(symbols, operandIndex, element, error, undefinedIsError);
    // Every covered operand: false when any fails, with the first failure's text.
    bool answer = true;
    // A rule may name an operand the element does not have, and the loop goes on to it. FRA2U with
    // three operands gives highest = max(2, 4) = 4, so its missing symbol operand is checked as
    // empty text and fails when undefinedIsError is set.
    int highest = count - 1;
    for (const TOperandRule& rule : group->rules)
        highest = std::max(highest, Resolve(rule.to, count));
    for (int k = 0; k <= highest; ++k) {
        std::string text;
        // The check comes before the test of answer, so later operands are still checked after a
        // failure; answer then keeps their texts from replacing the first one.
        if (!CheckOneOperand(symbols, k, element, text, undefinedIsError) && answer) {
            answer = false;
            error = text;
        }
    }
    return answer;
}

// Checks in two stages. Format and Symbol are decided on the raw text and return from the first
// switch; the other kinds need the text looked up as an operand and are decided in the second. The
// strict flag makes an unfilled operand after operand 0 an error, except for Format, where empty
// is valid.
bool CKvxSeriesPlc::CheckOneOperand(CSymbolTable* symbols, int k, CRungElement* element, std::string& error,
                                    bool strict)
{
    const TInstructionRules* group = FindRules(element->GetCoilType());
    const int count = element->nOperands();
    const TOperandRule* rule = group ? RuleFor(*group, k, count) : nullptr;
    if (!rule)
        return true;
    // GetOperand is called with an index inside the element; others, which the all-operands loop
    // can produce, read as empty.
    const std::string text = k >= 0 && k < count ? element->GetOperand(k) : std::string();
    // A negative bound wraps: -9999 becomes 4294957297 while 9999 stays 9999, so the maximum is
    // then the smaller number. That reversed order is the sign to compare signed, so both bounds
    // must be cast the same way.
    const auto minimum = static_cast<uint32_t>(rule->minimum);
    const auto maximum = static_cast<uint32_t>(rule->maximum);
    switch (rule->check) {
    case TCheck::Format: {
        // For kSpan the upper bound comes from the coil type, so the one F() rule serves
        // instructions whose spans differ. Other Format rows, such as TJMP with 255, carry their
        // own.
        const uint32_t top =
            rule->maximum == kSpan ? static_cast<uint32_t>(KvxFunctionNumberSpan(element->GetCoilType())) : maximum;
        // IsWordNumberText must come first, since std::stoul throws on text that does not start
        // with a number. For STEP, "499" passes and "500" fails with the bounds 0 and 499 in the
        // message. The minimum is not compared, as the Format rows have 0 there.
        if (text.empty() || (IsWordNumberText(text) && std::stoul(text) <= top))
            return true;
        error = PlcFormat(LoadResString(kMsgConstantRange).c_str(), static_cast<unsigned long>(minimum),
                          static_cast<unsigned long>(top));
        return false;
    }
    case TCheck::Symbol: {
        // The symbol operand of a formula: one symbol the code carries.
        static const std::string kSymbols[] = {"+", "-", "*", "/", "=", "(", ")"};
        for (const std::string& s : kSymbols)
            if (text == s)
                return true;
        if (text.empty() && !(strict && k >= 1))
            return true;
        error = PlcFormat(LoadResString(kMsgInvalidAllocation).c_str(), (element ? element->GetCoilName() : std::string()).c_str());
        return false;
    }
    default:
        break;
    }
    std::unique_ptr<COperand> operand(LookupAllocationNumber(symbols, text));
    if (!operand) {
        // The ladder check wants every operand of an instruction filled; the dialogs let a field
        // stay empty while the user works on the others.
        if (strict && k >= 1 && k < count) {
            // Operand 0 without a value passes even in strict mode, and an index past the
            // element's operands is not reported as missing. A Preset operand has its own message.
            error = LoadResString(rule->check == TCheck::Preset ? kMsgPresetNotAssigned : kMsgNotAssigned);
            return false;
        }
        return true;
    }
    switch (rule->check) {
    // No bounds are passed, so the 0 and 9999 in the Plain rows do not limit a constant.
    case TCheck::Plain:
        return IsValidOperand(operand.get(), rule->mask, error, element, strict);
    case TCheck::Ranged:
        return IsValidOperand(operand.get(), rule->mask, error, element, strict, minimum, maximum);
    case TCheck::Indirect:
        return IsValidIndirectOperand(operand.get(), rule->mask, error, element, strict, minimum, maximum);
    case TCheck::Preset:
        return IsValidPresetValue(operand.get(), rule->mask, error, element, strict, minimum, maximum);
    // The kind of operand must fit the mask first; then a counter must carry a number the
    // instruction accepts, while an operand of another kind passes. With coil type 1023, C44
    // passes and C45 fails with message 221; 1033 wants C45 and 1034 wants C46.
    case TCheck::Counter: {
        if (!IsValidOperand(operand.get(), rule->mask, error, element, strict))
            return false;
        if (operand->GetOperandType() != OperandType::Counter)
            return true;
        const std::string& name = operand->GetText();
        // Zero means accepted; otherwise it is the number of the message. Coil types 1026 and 1027
        // share this row but fall to default, so their counter may have whatever number the mask
        // check let through.
        int message = 0;
        switch (element->GetCoilType()) {
        case 1023: message = IsUpCounterNumber(name) ? 0 : 221; break;
        case 1033: message = IsDualPulseCounterNumber(name) ? 0 : 222; break;
        case 1034: message = IsUpDownCounterNumber(name) ? 0 : 223; break;
        default: break;
        }
        if (message == 0)
            return true;
        error = PlcFormat(LoadResString(message).c_str(), name.c_str());
        return false;
    }
    default:
        return true;
    }
}

// Checks a text before it belongs to a rung: a temporary element of the coil type gets the one
// operand and runs through the normal check. No symbol table is at hand, so null is passed, and
// the strict flag is off, so an empty field is accepted. If no element can be made, the result is
// false without an error text.
bool CKvxSeriesPlc::IsOperandValid(int operandIndex, unsigned short coilType, const std::string& operand,
                                   std::string& error)
{
    std::unique_ptr<CRungElement> element = MakeRungElement(coilType, TWinPoint(0, 0));
    if (!element)
        return false;
    element->SetOperand(operandIndex, operand);
    return IsOperandValid(nullptr, operandIndex, element.get(), error, false);
}

// Judges the instruction code and then the operands, and goes on after a failure so that one run
// files an entry for each failing part. Without a rung, or with a rung that has no error list,
// nothing is filed and the result alone tells the outcome.
bool CKvxSeriesPlc::IsRungElementValid(CRung* rung, CRungElement* element, CSymbolTable* symbols,
                                       bool undefinedIsError)
{
    if (!element)
        return false;
    CErrorList* errors = rung ? rung->GetErrorList() : nullptr;
    auto file = [&](const std::string& text) {
        if (!errors)
            return;
        const TWinPoint at = element->GetInPos(0);
        // The text goes in as an argument to "%s" and not as the format, since it can contain
        // operand names and so a percent sign. rung is not null here, because errors was taken
        // from it.
        errors->AddError(rung->GetIndex(), at.x, at.y, element->GetHelpId(), "%s", text.c_str());
    };
    bool valid = true;
    if (!IsValidInstructionCode(element->GetCoilType())) {
        file(PlcFormat(LoadResString(kMsgCoilNotValid).c_str(), element->GetCoilName().c_str()));
        valid = false;
    }
    // Indices are checked one at a time, not through kKvxAllOperandIndex, because that call keeps
    // the text of the first failure and here each failing operand gets its own entry.
    for (int i = 0; i < element->nOperands(); ++i) {
        std::string error;
        if (!IsOperandValid(symbols, i, element, error, undefinedIsError)) {
            file(error);
            valid = false;
        }
    }
    return valid;
}

namespace {

// The number after the counter letter; -1 when the text is no counter.
long CounterNumber(const std::string& operand)
{
    if (operand.empty())
        return -1;
    // The operand class upper-cases the text and reads the type from its letter, so "c12" counts
    // as a counter too. The number is then read from the original text, starting after the letter.
    CKvxSeriesOperand o(operand);
    if (o.GetOperandType() != OperandType::Counter)
        return -1;
    return ParseLeadingNumber(operand, 1);
}

}  // namespace

// Accepts 0 to 44. The lower bound also turns away the -1 that CounterNumber gives for text that
// is no counter.
bool CKvxSeriesPlc::IsUpCounterNumber(const std::string& operand)
{
    const long n = CounterNumber(operand);
    return n >= 0 && n <= 44;
}

// Adds 48 to 102 to the numbers CKvxSeriesPlc accepts, so C50 passes here and not there. 45, 46
// and 47 stay out; the first two are the dual-pulse and up/down counters tested below.
bool CJorvanC::IsUpCounterNumber(const std::string& operand)
{
    const long n = CounterNumber(operand);
    return CKvxSeriesPlc::IsUpCounterNumber(operand) || (n >= 48 && n <= 102);
}

bool CKvxSeriesPlc::IsDualPulseCounterNumber(const std::string& operand) { return CounterNumber(operand) == 45; }
bool CKvxSeriesPlc::IsUpDownCounterNumber(const std::string& operand) { return CounterNumber(operand) == 46; }

// Passes formula text through untouched and leaves the rest, the empty text included, to CPlc. "*"
// and "(" match the one-character test; "-25" and "+7" match the sign test.
std::string CKvxSeriesPlc::LookupOperand(const ITagLookup* symbols, const std::string& operand)
{
    // Formula symbols and signed constants are neither tags nor allocation numbers.
    if (operand.size() == 1 && std::string("+-*/=()").find(operand[0]) != std::string::npos)
        return operand;
    if (!operand.empty() && (operand[0] == '+' || operand[0] == '-'))
        return operand;
    return CPlc::LookupOperand(symbols, operand);
}
