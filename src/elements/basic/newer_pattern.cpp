/*
 * Gives the newer instructions their names, help ids, dialogs, prompts, monitor types and mnemonic
 * lines from a constant table. A constructor fills the operand list through SetInitialOperands;
 * later the overrides ask Identity() for the row and read the columns they need. A count of -1
 * leaves the decision open: the mnemonic then follows the actual number of operands, and the
 * monitor type comes from CAdvancedInstruction. Operand 0 is a leading entry, and the operands
 * named by the prompts start at index 1.
 */
#include "elements/basic/newer_pattern.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>
#include <stdexcept>

#include "elements/mnemonic.h"
#include "elements/operand_prefix.h"
#include "foundation/resource_strings.h"

namespace {

// The rows use the same two letters for the next column as well, where S puts operand 0 on the
// header line and N leaves it off. PULS, for example, has N, S: no suffix, but operand 0 is shown.
constexpr bool S = true;    // header line with the data-type suffix
constexpr bool N = false;   // without

// One row per instruction, by coil type.
const TNewerIdentity kIdentities[] = {
    // block move and repeat set
    {1096, 1030, 1031, 1077, "DzEditBlockMoveDlg", 3, 3, S, N, nfBase, {"S1", "N_W", "D1"}},
    {1098, 1344, 1345, 1079, "DzEditBlockMoveDlg", 3, 3, S, N, nfBase, {"N_W", "S1", "D1"}},
    // code conversion
    {1113, 1118, 1119, 1083, "DzEditHexToASCIIDlg", 3, 3, S, N, nfBase, {"S1", "S2", "D1"}},
    {1114, 1006, 1007, 1083, "DzEditHexToASCIIDlg", 3, 3, S, N, nfBase, {"S1", "S2", "D1"}},
    {1115, 1038, 1039, 1083, "DzEditHexToASCIIDlg", 3, 3, S, N, nfBase, {"S1", "S2", "D1"}},
    {1116, 1004, 1005, 1083, "DzEditHexToASCIIDlg", 3, 3, S, N, nfBase, {"S1", "S2", "D1"}},
    {1111, 1120, 1121, 1083, "DzEditHexToBCDDlg", 2, 2, S, N, nfBase, {"S1", "D1"}},
    {1112, 1040, 1041, 1083, "DzEditHexToBCDDlg", 2, 2, S, N, nfBase, {"S1", "D1"}},
    {1117, 1088, 1089, 1083, "DzEditHexToBCDDlg", 2, 2, S, N, nfBase, {"S1", "D1"}},
    {1118, 1086, 1087, 1083, "DzEditHexToBCDDlg", 2, 2, S, N, nfBase, {"S1", "D1"}},
    {1135, 1054, 1055, 1089, "DzEditXtoYConvertDlg", 3, 3, S, N, nfBase, {"S1", "S2", "D1"}},
    {1136, 1056, 1057, 1089, "DzEditXtoYConvertDlg", 3, 3, S, N, nfBase, {"S1", "S2", "D1"}},
    // average, interval compare, increment, decrement, negate
    {1137, 1008, 1009, 1090, "DzEditAverageDlg", 5, 5, S, N, nfBase, {"S1", "S2", "S3", "D1", "D2"}},
    {1102, 1126, 1127, 1082, "DzEditIntervalCompareDlg", 4, 4, S, N, nfBase, {"S1", "S2", "S3", "D1"}},
    {1103, 1128, 1129, 1053, "DzEditIncrementDlg", 1, 1, S, N, nfBase, {"S/D"}},
    {1104, 1066, 1067, 1053, "DzEditIncrementDlg", 1, 1, S, N, nfBase, {"S/D"}},
    {1107, 1342, 1343, 1054, "DzEditIncrementDlg", 1, 1, S, N, nfBase, {"S/D"}},
    // label jumps and the decrement jump
    {1129, 1188, 1189, 227, "DzEditLabelJumpDlg", 1, 1, S, N, nfBase, {"S1"}},
    {1130, 1186, 1187, 227, "DzEditLabelJumpDlg", 1, 1, S, N, nfBase, {"S1"}},
    {1131, 1074, 1075, 227, "DzEditDecrementJumpNoneZeroDlg", 2, -1, S, N, nfBase, {"S1", "S2"}},
    // indirect bit moves of the Dravon family
    {1099, 1122, 1125, 1080, "DzEditIndirectBitMove", 4, 4, S, N, nfBase, {"S1", "S2", "D1", "D2"}},
    {1100, 1123, 1124, 1080, "DzEditIndirectBitMove", 4, 4, S, N, nfBase, {"S1", "S2", "D1", "D2"}},
    // N data set: sources and destination vary
    {1097, 1346, 1347, 1078, "DzEditNDataSetDlg", -1, -1, S, N, nfBase, {"D1"}},
    // PID control
    {1260, 1495, 1496, 803, "DzEditPidDlg", 5, 5, S, N, nfBase, {"S1", "S2", "S3", "S4", "D1"}},
    // root, sum, exchange
    {1105, 1368, 1369, 1053, "DzEditRootDlg", 2, 2, S, N, nfBase, {"S1", "D1"}},
    {1106, 1400, 1401, 1053, "DzEditSumDlg", 3, -1, S, S, nfOneToFour, {"S1", "S2", "D1"}},
    {1101, 1486, 1487, 1081, "DzEditExchangeDlg", 2, 2, S, N, nfBase, {"D1", "D2"}},
    // week compare, week timer, week table
    {1119, 1462, 1463, 1084, "DzEditWeekCompareDlg", 4, -1, S, S, nfOneToFour, {"S1", "S2", "S3", "D1"}},
    {1267, 1509, 1510, 1514, "DzEditWeekTimerDlg", 4, -1, S, S, nfOneToFour, {"S1", "S2", "S3", "D1"}},
    {1120, 1464, 1465, 1084, "DzEditWeekTableDlg", -1, -1, N, N, nfBase, {"S1"}},
    // XY convert format
    {1134, 1488, 1489, 1133, "EditXYConvertFormatDlg", -1, -1, S, N, nfBase, {"S1"}},
    // pulse output, ramp, I/O refresh, interrupts
    {1268, 1511, 1512, 1061, "TNvtEdit19", 2, 1, N, S, nfVerbatim01, {"S1", "D1"}},
    {1269, 1513, 1514, 1062, "TNvtEdit19", 2, 1, N, S, nfVerbatim01, {"S1", "D1"}},
    {1270, 1515, 1516, 1504, "TNvtEdit19", 2, 1, N, S, nfVerbatim0, {"S1", "D1"}},
    {1271, 1517, 1518, 1305, "TNvtEdit20", 1, 1, S, N, nfBase, {"S1"}},
    {1283, 1539, 1540, 1511, "TEditEI", 1, 0, N, N, nfBase, {"S1"}},
    {1284, 1541, 1542, 1511, "TEditEI", 1, 0, N, N, nfBase, {"S1"}},
    // alternate output, teaching timer, dual timers
    {1278, 1529, 1530, 1506, "TEditAlternateDlg", 1, 1, S, N, nfBase, {"D1"}},
    {1285, 1543, 1544, 1515, "TEditTTIMDlg", 1, 1, S, N, nfBase, {"D1"}},
    {1279, 1531, 1532, 1507, "DzEditDTIMDlg", 4, -1, S, S, nfOneToFour, {"S1", "S2", "D1", "D2"}},
    {1280, 1533, 1534, 1507, "DzEditDTIMDlg", 4, -1, S, S, nfOneToFour, {"S1", "S2", "D1", "D2"}},
    {1281, 1535, 1536, 1507, "DzEditDTIMDlg", 4, -1, S, S, nfOneToFour, {"S1", "S2", "D1", "D2"}},
    {1282, 1537, 1538, 1507, "DzEditDTIMDlg", 4, -1, S, S, nfOneToFour, {"S1", "S2", "D1", "D2"}},
    // word shift, bit count, BCD shift, encode, decode
    {1272, 1521, 1522, 1501, "TEditWordShiftDlg", 3, 3, S, N, nfBase, {"S1", "S2", "D1"}},
    {1277, 1527, 1528, 1516, "TEditBCNTDlg", 3, 3, S, N, nfBase, {"S1", "S2", "D1"}},
    {1286, 1010, 1011, 1056, "TEditBcdlsDlg", 2, 2, S, N, nfBase, {"S1", "S2"}},
    {1275, 1523, 1524, 1502, "TEditENCO", 2, 2, S, S, nfVerbatim0, {"S1", "D1"}},
    {1276, 1525, 1526, 1503, "TEditENCO", 2, 2, S, N, nfBase, {"S1", "D1"}},
    // zero return
    {1287, 1545, 1546, 1505, "TEditZRNDlg", 3, 3, N, S, nfVerbatim0, {"S1", "S2", "D1"}},
};

} // namespace

// The reference points into the static table, so callers may keep it. An unknown coil type throws,
// as there is no neutral row to return; a class with a new coil type therefore needs its row
// first.
const TNewerIdentity& NewerIdentity(uint16_t coilType)
{
    for (const TNewerIdentity& row : kIdentities)
        if (row.coilType == coilType)
            return row;
    throw std::out_of_range("no newer instruction has this coil type");
}

// Sets count to the number of table rows and returns their coil types in ascending order. The
// array belongs to this function and must not be freed.
const uint16_t* NewerCoilTypes(int& count)
{
    // Built on the first call and then kept unchanged, so the returned pointer stays valid for
    // later calls.
    static const std::vector<uint16_t> codes = [] {
        std::vector<uint16_t> list;
        for (const TNewerIdentity& row : kIdentities)
            list.push_back(row.coilType);
        // The table is grouped by kind of instruction, not by number, so the sort is needed for
        // ascending order.
        std::sort(list.begin(), list.end());
        return list;
    }();
    count = static_cast<int>(codes.size());
    return codes.data();
}

CNewerInstruction::CNewerInstruction(TWinPoint position) : CAdvancedInstruction(position) {}

// Replaces the whole operand list, so a derived constructor can call it again after its base has
// done so. As it runs during construction, virtual calls made from here reach the class whose
// constructor is running, not one derived from it.
void CNewerInstruction::SetInitialOperands(std::initializer_list<const char*> texts, DATATYPE type)
{
    CStringArray* list = OperandList();
    list->clear();
    for (const char* text : texts)
        list->push_back(text);
    SetDataType(type);
    // The out-pos comes last, so that Size() is asked with the new operands and type in place. It
    // lies on the row of the in-pos, one element width to the right.
    const TWinPoint in = GetInPos(0);
    SetOutPos(TWinPoint(in.x + Size().width, in.y));
}

// The four common labels come from the operand prefixes; other texts, such as S3, N_W or S/D, are
// returned as they stand in the table.
std::string CNewerInstruction::Label(const char* text)
{
    static const struct {
        const char* text;
        TOperandPrefix prefix;
    } kShared[] = {{"S1", opSource1}, {"S2", opSource2}, {"D1", opDest1}, {"D2", opDest2}};
    for (const auto& shared : kShared)
        if (std::strcmp(text, shared.text) == 0)
            return GetOperandPrefix(shared.prefix);
    return text;
}

std::string CNewerInstruction::GetOperandPrompt(int k) const
{
    const auto& prompts = Identity().prompts;
    int last = 0;
    // Finds the last prompt that is given; the bound keeps the index at 5 or below.
    while (last + 1 < 6 && prompts[last + 1])
        ++last;
    // Clamps k to the given prompts. With the five of 1137, k = -1 gives S1 and k = 7 gives D2.
    return Label(prompts[k < 0 ? 0 : k > last ? last : k]);
}

// Here n counts from the leading entry. For nfOneToFour, operand 0 gives 2 and operands 1 to 4
// give 1; nfVerbatim01 gives 2 for operands 0 and 1 and 1 for the rest.
int CNewerInstruction::GetOperandFieldType(int n) const
{
    switch (Identity().fieldKind) {
    case nfVerbatim0: return n == 0 ? 2 : 1;
    case nfVerbatim01: return n == 0 || n == 1 ? 2 : 1;
    case nfOneToFour: return n >= 1 && n <= 4 ? 1 : 2;
    case nfBase: break;
    }
    return CAdvancedInstruction::GetOperandFieldType(n);
}

std::string CNewerInstruction::GetCoilName() const { return LoadResString(Identity().nameId); }
std::string CNewerInstruction::GetCoilDescription() const { return LoadResString(Identity().descriptionId); }
uint16_t CNewerInstruction::GetCoilType() const { return Identity().coilType; }
int CNewerInstruction::GetHelpId() const { return Identity().helpId; }

int CNewerInstruction::GetRawMonitorType(int n) const
{
    const int last = Identity().monitoredLast;
    // A negative value hands the question to the base class, while 0, as for 1283, means that no
    // operand is monitored.
    if (last < 0)
        return CAdvancedInstruction::GetRawMonitorType(n);
    return n >= 1 && n <= last ? 3 : 0;
}

// Writes the header line and then one line with an empty name for each operand from 1 to last.
// With last = 2 that makes three lines, and they share the element's in-pos. With last = 0 only
// the header is written.
bool CNewerInstruction::AppendLines(CMnemonicList* list, bool suffix, bool operand0, int last) const
{
    const TWinPoint at = GetInPos(0);
    std::string name = GetCoilName();
    if (suffix)
        name += GetDataTypeSymbol();
    list->Add(std::make_unique<CMnemonic>(at, name, operand0 ? GetOperand(0) : std::string()));
    for (int i = 1; i <= last; ++i)
        list->Add(std::make_unique<CMnemonic>(at, std::string(), GetOperand(i)));
    return true;
}

bool CNewerInstruction::AppendMnemonic(CMnemonicList* list, const std::string&) const
{
    const TNewerIdentity& id = Identity();
    // For a varying width the last index is one below the entry count: an N data set with five
    // entries writes operands 1 to 4. Otherwise the fixed count from the row applies, even if the
    // element holds more entries.
    return AppendLines(list, id.headerSuffix, id.headerOperand0, id.operandCount < 0 ? nOperands() - 1 : id.operandCount);
}

bool CNewerInstruction::EditRungElement(TForm* owner, CSymbolTable* symbols, CLadder* ladder, uint16_t& coilType)
{
    return EditWithDialog(Identity().dialog, owner, symbols, ladder, coilType);
}
