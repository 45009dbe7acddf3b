/*
 * Gives the Kvx line its family-wide answers: default serial parameters, the device number kept in
 * the function area, operand checks, the generic coil map and the feature flags. The constructor
 * installs an instruction table holding nothing but its end mark, and the instruction check reads
 * that table back, so a plain object refuses every code until another table is set. Operand
 * questions go through a temporary CKvxSeriesOperand, which applies the family syntax check.
 * Callers own the function-area array; the methods here change it in place and accept a null
 * pointer.
 */
#include "families/kvx/kvx_series_plc.h"

#include "families/kvx/kvx_function_numbers.h"
#include "families/kvx/kvx_series_operand.h"
#include "foundation/resource_strings.h"
#include "elements/mnemonic.h"
#include "platform/system/ini_file.h"
#include "platform/system/paths.h"
#include "platform/system/modal_result.h"

#include <algorithm>

namespace {

// The parity of the line's fixed serial parameters.
constexpr int kEvenText = 4;

// Gives a zero-based port index. A missing setting reads as "COM1", and a name that yields a
// negative index also falls back to 0, so callers can build a section name from the result without
// a check.
short PortFromSettings()
{
    const std::string value = IniReadString(GetIniFileName(), LoadResString(251), LoadResString(48), "COM1");
    const int index = ComPortIndexFromName(value);
    return static_cast<short>(index < 0 ? 0 : index);
}

// The family table holds no instruction: only the models name theirs.
const CoilTableEntry kNoInstructions[] = {{kCoilTableEnd, 0, 0, 0, 0}};

// Element kinds of the generic elements to their coil types; any other kind is 1049, for which
// the element factory makes nothing.
constexpr struct {
    unsigned short kind;
    int coilType;
} kGenericCoils[] = {
    {0, 1000},  {1, 1016},  {2, 1018},  {3, 1015},  {4, 1009},  {5, 1010},  {6, 1005},  {7, 1006},
    {8, 1014},  {9, 1011},  {11, 1026}, {12, 1027}, {13, 1001}, {14, 1002}, {15, 1019}, {16, 1023},
    {17, 1024}, {18, 1025}, {21, 1003}, {22, 1007}, {23, 1007}, {24, 1008}, {25, 1008}, {31, 1017},
};
constexpr int kNoGenericCoil = 1049;

// The basic-instruction toolbar, zero-terminated.
const int kBasicButtons[] = {5552, 5573, 5572, 5577, 5578, 5599, 5538, 5537, 5606,
                             5600, 5593, 5598, 5586, 5535, 5585, 5553, 5549, 5526, 0};

} // namespace

CKvxSeriesPlc::CKvxSeriesPlc()
{
    SetCoilTable(kNoInstructions);
}

CKvxSeriesPlc::~CKvxSeriesPlc() = default;

std::string CKvxSeriesPlc::GetPlcName() const { return "Kvx-Series PLC"; }
std::string CKvxSeriesPlc::GetHelpFileName() const { return std::string(); }
int CKvxSeriesPlc::GetRightMouseMenuId() { return 5132; }
std::string CKvxSeriesPlc::GetPlcDetailString() const { return std::string(); }
int CKvxSeriesPlc::GetMaxDeviceNumber() const { return 255; }

// The array grows when it is shorter than 118 bytes but is never cut, so longer data keeps its
// tail. Growing has to come before the three writes, which reach up to offset 112.
void CKvxSeriesPlc::SetFunctionAreaDeviceNumber(CByteArray* functionArea, unsigned char deviceNumber)
{
    if (!functionArea)
        return;
    if (functionArea->size() < static_cast<std::size_t>(kKvxFunctionAreaSize))
        functionArea->resize(kKvxFunctionAreaSize);
    (*functionArea)[110] = 0;
    (*functionArea)[111] = 0;
    (*functionArea)[kKvxFunctionAreaDeviceNumber] = deviceNumber;
}

// Unlike the setter, this leaves a short array as it is. At least 113 bytes are needed to reach
// offset 112; the answer 0 can therefore mean either a stored 0 or no such byte.
int CKvxSeriesPlc::GetFunctionAreaDeviceNumber(CByteArray* functionArea)
{
    if (!functionArea || functionArea->size() <= kKvxFunctionAreaDeviceNumber)
        return 0;
    return (*functionArea)[kKvxFunctionAreaDeviceNumber];
}

// Symbols are not resolved here, so the text must already be an operand.
bool CKvxSeriesPlc::IsAllocationNumberValid(const std::string& operand)
{
    CKvxSeriesOperand o(operand);
    return o.IsValid();
}

// The symbol is resolved first and the result wrapped without a validity check: a non-empty text
// gives an object even when its syntax is wrong, so callers must ask IsValid themselves. Null
// means only that the text was empty.
std::unique_ptr<COperand> CKvxSeriesPlc::LookupAllocationNumber(const ITagLookup* symbols, const std::string& operand)
{
    if (operand.empty())
        return nullptr;
    return std::make_unique<CKvxSeriesOperand>(LookupOperand(symbols, operand));
}

// Kinds have gaps, so the rows are searched rather than indexed: kind 9 gives 1011, while kind 10
// has no row and gives 1049. Kinds 22 and 23 share 1007, so the map cannot be reversed.
int CKvxSeriesPlc::GetGenericCoilCode(unsigned short elementKind)
{
    for (const auto& row : kGenericCoils)
        if (row.kind == elementKind)
            return row.coilType;
    return kNoGenericCoil;
}

int CKvxSeriesPlc::GetRungCommentMaximumChars() { return 48; }
const int* CKvxSeriesPlc::GetBasicInstructionButtonList() { return kBasicButtons; }

bool CKvxSeriesPlc::IsValidInstructionCode(unsigned int coilType)
{
    const CoilTableEntry* table = GetCoilTable();
    // An end mark in the first row means an empty table, and the base class check is then not
    // consulted.
    if (!table || table[0].nameId == kCoilTableEnd)
        return false;
    return CPlc::IsValidInstructionCode(coilType);
}
void CKvxSeriesPlc::SetPlcType(CByteArray*) {}

void CKvxSeriesPlc::GetDefaultComParameter(short& port, std::string& baudRate, std::string& dataBits,
                                           std::string& parity, std::string& stopBits)
{
    port = PortFromSettings();
    const std::string file = GetIniFileName();
    // The port is zero-based but section names count from one: port 2 reads section "COM3".
    const std::string section = "COM" + std::to_string(port + 1);
    baudRate = IniReadString(file, section, "BaudRate", "9600");
    dataBits = IniReadString(file, section, "DataLength", "8");
    // Only the first character is kept, so "EVEN" becomes "E"; an empty setting stays empty.
    parity = IniReadString(file, section, "Parity", "EVEN").substr(0, 1);
    stopBits = IniReadString(file, section, "StopBits", "1");
}

// Only the port comes from the settings file; the other values are fixed, whatever its port
// section says.
void CKvxSeriesPlc::GetPlcDefaultComParameter(short& port, std::string& baudRate, std::string& dataBits,
                                              std::string& parity, std::string& stopBits)
{
    port = PortFromSettings();
    baudRate = std::string("9600");
    dataBits = std::string("8");
    parity = LoadResString(kEvenText);
    stopBits = std::string("1");
}

int CKvxSeriesPlc::MnemonicCheck(CLadder*) { return 0; }
// Only the Pellic has a hardware dialog: anything but 1 reads as not confirmed.
int CKvxSeriesPlc::PLCHardwareSettings(TForm*, CLadder*) { return 2; }
// Every model opens its own dialog; the plain class has none to show.
int CKvxSeriesPlc::FunctionAreaSettings(TForm*, CLadder*) { return 1; }

void CKvxSeriesPlc::InitializeFunctionAreaSettings(CByteArray* functionArea)
{
    if (!functionArea)
        return;
    // Replaces the whole content, so earlier settings are lost and the device number reads as 0
    // afterwards. The length comes from a virtual call, so an overriding class gets its own size.
    functionArea->assign(static_cast<std::size_t>(GetFunctionAreaSize()), 0);
}

bool CKvxSeriesPlc::HasBitPushCapability() { return false; }
std::string CKvxSeriesPlc::GetMnemonicToLadderProgramName() { return "KESDRO.EXE"; }
int CKvxSeriesPlc::GetFunctionAreaSize() { return kKvxFunctionAreaSize; }
long CKvxSeriesPlc::GetMaximumCodeFileSizeInByte() { return 8192; }
// Every model writes its own listing.
void CKvxSeriesPlc::ListingFunctionAreaSettings(const std::string&, CByteArray*) {}

TPlcFeatures CKvxSeriesPlc::Features() const
{
    TPlcFeatures features;
    features.dialUp = false;
    features.selectsDevices = true;
    features.loaderKeysInText = true;
    features.modelsShareFunctionArea = true;
    features.monitorWordsAligned = true;
    features.singleOutputName = "SOT";
    features.singleOutputLimit = 96;
    features.batchHWords = true;
    features.batchCurrentValues = false;
    features.tmlTimer = false;
    features.tmhTmsTimers = false;
    return features;
}
