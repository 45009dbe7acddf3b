// Constructors and the few answers that the identity rows do not give.
#include "elements/basic/newer_lumivex.h"

#include <cstdio>

#include "foundation/resource_strings.h"

using DT = CRungElement::DATATYPE;

// The first text is operand 0, the leading entry; S1, N_W and D1 follow as operands 1 to 3.
CBlockMove::CBlockMove(TWinPoint p) : CNewerInstruction(p) { SetInitialOperands({"", "", "", ""}, DT::dtWord); }
CHexToASCII::CHexToASCII(TWinPoint p) : CNewerInstruction(p) { SetInitialOperands({"", "", "", ""}, DT::dtWord); }
CHexToBCD::CHexToBCD(TWinPoint p) : CNewerInstruction(p) { SetInitialOperands({"", "", ""}, DT::dtWord); }
CXtoYConvert::CXtoYConvert(TWinPoint p) : CNewerInstruction(p)
{
    SetInitialOperands({"", "", "", ""}, DT::dtInteger);
}

CAverage::CAverage(TWinPoint p) : CNewerInstruction(p) { SetInitialOperands({"", "", "", "", "", ""}, DT::dtWord); }
CIntervalCompare::CIntervalCompare(TWinPoint p) : CNewerInstruction(p)
{
    SetInitialOperands({"", "", "", "", ""}, DT::dtWord);
}
CIncrement::CIncrement(TWinPoint p) : CNewerInstruction(p) { SetInitialOperands({"", ""}, DT::dtWord); }
// Keeps the two operands that CIncrement has set and only replaces its word type.
CNegate::CNegate(TWinPoint p) : CIncrement(p) { SetDataType(DT::dtInteger); }
CLabelJump::CLabelJump(TWinPoint p) : CNewerInstruction(p) { SetInitialOperands({"", ""}, DT::dtNone); }
CSrbDJNZ::CSrbDJNZ(TWinPoint p) : CNewerInstruction(p) { SetInitialOperands({"", "", ""}, DT::dtWord); }
CIndirectBitMove::CIndirectBitMove(TWinPoint p) : CNewerInstruction(p)
{
    SetInitialOperands({"", "", "", "", ""}, DT::dtWord);
}

// Starts at the minimum of three entries: the spare one, S1 and D1.
CSrbNDataSet::CSrbNDataSet(TWinPoint p) : CNewerInstruction(p) { SetInitialOperands({"", "", ""}, DT::dtWord); }
int CSrbNDataSet::GetMaximumCoilWidth() const { return kMaximumEntries; }
int CSrbNDataSet::GetMinimumCoilWidth() const { return kMinimumEntries; }

// Here k counts from the first source, without the spare entry. With five entries, k from 0 to 2
// gives S1 to S3 and k = 3 gives D1.
std::string CSrbNDataSet::GetOperandPrompt(int k) const
{
    if (k < nOperands() - 2) {
        char text[16];
        std::snprintf(text, sizeof text, "S%d", k + 1);
        return text;
    }
    return Label("D1");
}

void CSrbNDataSet::ExpandForEditing()
{
    const int count = nOperands();
    if (count >= kMaximumEntries)
        return;
    // D1 moves to the last entry, the sources between stay empty; the spare entry is never D1.
    std::string destination;
    // With five entries D1 goes from index 4 to 201. Its old place must be emptied, or the
    // destination would also appear as a source. With fewer than two entries there is no
    // destination to move.
    if (count >= 2) {
        destination = GetOperand(count - 1);
        SetOperand(count - 1, std::string());
    }
    SetOperand(kMaximumEntries - 1, destination);
}

// Runs backwards from the entry before D1, so a removal does not shift the entries still to be
// visited. With S1 and S2 given in the full layout, entries 200 down to 3 go and D1 ends at index
// 3. An empty source between two given ones stays, as the loop stops at the last given one.
void CSrbNDataSet::TrimAfterEditing()
{
    for (int i = nOperands() - 2; i >= 2; --i) {
        if (!GetOperand(i).empty())
            break;
        RemoveOperand(i);
    }
    SetOutPos(TWinPoint(GetInPos(0).x + Size().width, GetOutPos().y));
}

CPid::CPid(TWinPoint p) : CNewerInstruction(p) { SetInitialOperands({"", "", "", "", "", ""}, DT::dtNone); }

CRoot::CRoot(TWinPoint p) : CNewerInstruction(p) { SetInitialOperands({"", "", ""}, DT::dtWord); }
// Operand 0 starts as ADD, and the identity row puts it on the header line of the mnemonic.
CSum::CSum(TWinPoint p) : CNewerInstruction(p) { SetInitialOperands({"ADD", "", "", ""}, DT::dtWord); }
CExchange::CExchange(TWinPoint p) : CNewerInstruction(p) { SetInitialOperands({"", "", ""}, DT::dtWord); }
CWeekCompare::CWeekCompare(TWinPoint p) : CNewerInstruction(p)
{
    SetInitialOperands({"ON", "", "", "", ""}, DT::dtNone);
}
// CWeekCompare's constructor has already set its own list with ON; this second call replaces it,
// so operand 0 starts as 0.
CWeekTimer::CWeekTimer(TWinPoint p) : CWeekCompare(p) { SetInitialOperands({"0", "", "", "", ""}, DT::dtNone); }

CSrbWeekTable::CSrbWeekTable(TWinPoint p) : CNewerInstruction(p) { SetInitialOperands({"", ""}, DT::dtNone); }
int CSrbWeekTable::GetMaximumCoilWidth() const { return 51; }
int CSrbWeekTable::GetMinimumCoilWidth() const { return 2; }

std::string CSrbWeekTable::GetOperandPrompt(int k) const
{
    char text[16];
    std::snprintf(text, sizeof text, "S%d", k + 1);
    return text;
}

CSrbXYFS::CSrbXYFS(TWinPoint p) : CNewerInstruction(p) { SetInitialOperands({"", "", "", ""}, DT::dtNone); }
int CSrbXYFS::GetMaximumCoilWidth() const { return 66; }
int CSrbXYFS::GetMinimumCoilWidth() const { return 6; }

// After S1 the prompts alternate in pairs: k = 1 gives X0, 2 gives Y0, 3 gives X1 and 4 gives Y1.
std::string CSrbXYFS::GetOperandPrompt(int k) const
{
    if (k <= 0)
        return Label("S1");
    char text[16];
    std::snprintf(text, sizeof text, "%c%d", k % 2 == 1 ? 'X' : 'Y', (k - 1) / 2);
    return text;
}

CPuls::CPuls(TWinPoint p) : CNewerInstruction(p) { SetInitialOperands({"", "", ""}, DT::dtNone); }

// The source is a word value; the destination output is shown as a bit.
int CPuls::GetRawMonitorType(int n) const { return n == 1 ? 3 : n == 2 ? 1 : 0; }

CRamp::CRamp(TWinPoint p) : CNewerInstruction(p) { SetInitialOperands({"", "", ""}, DT::dtNone); }
// The identity row monitors only operand 1, so the inherited answer for operand 2 would be 0; this
// override returns 1 there, as CPuls does.
int CRamp::GetRawMonitorType(int n) const { return n == 1 ? 3 : n == 2 ? 1 : 0; }

CIORef::CIORef(TWinPoint p) : CNewerInstruction(p) { SetInitialOperands({"", "*****"}, DT::dtWord); }
bool CIORef::HasRepeatFlag(uint8_t) const { return false; }

CEI::CEI(TWinPoint p) : CNewerInstruction(p) { SetInitialOperands({"", "0"}, DT::dtNone); }

CALT::CALT(TWinPoint p) : CIncrement(p) { SetDataType(DT::dtNone); }

// Replaces the list of CWeekCompare so that operand 0 starts empty instead of ON.
CDTIM::CDTIM(TWinPoint p) : CWeekCompare(p) { SetInitialOperands({"", "", "", "", ""}, DT::dtNone); }

// Like the constructors below it, this one keeps the base class's operand list and only sets the
// data type to none.
CWordShift::CWordShift(TWinPoint p) : CHexToASCII(p) { SetDataType(DT::dtNone); }
CBCNT::CBCNT(TWinPoint p) : CHexToASCII(p) { SetDataType(DT::dtNone); }
CBCDLS::CBCDLS(TWinPoint p) : CHexToBCD(p) { SetDataType(DT::dtNone); }
CENCO::CENCO(TWinPoint p) : CHexToBCD(p) { SetDataType(DT::dtNone); }
CZRN::CZRN(TWinPoint p) : CHexToASCII(p) { SetDataType(DT::dtNone); }

// These two take their identity from this macro and not from the table, so NewerIdentity throws
// for 1273 and 1274. They use the same name and description ids as 1099 and 1100.
DEFINE_ELEMENT_IDENTITY(CLxIndirectBitMove, 1273, 1122, 1125, 1080)
DEFINE_ELEMENT_IDENTITY(CLxIndirectBitMoveNot, 1274, 1123, 1124, 1436)
