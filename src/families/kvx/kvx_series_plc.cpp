#include "families/kvx/kvx_series_plc.h"

#include "foundation/resource_strings.h"
#include "ladder/mnemonic.h"
#include "platform/system/ini_file.h"
#include "platform/system/paths.h"
#include "platform/system/modal_result.h"

#include <algorithm>

namespace {

// Answers of the online commands the line does not serve yet: "no answer", never success.
constexpr int kNotServed = -1;

short PortFromSettings()
{
    const std::string value = IniReadString(GetIniFileName(), LoadResString(251), LoadResString(48), "COM1");
    const int index = ComPortIndexFromName(value);
    return static_cast<short>(index < 0 ? 0 : index);
}

} // namespace

CKvxSeriesPlc::CKvxSeriesPlc() = default;
CKvxSeriesPlc::~CKvxSeriesPlc() = default;

std::string CKvxSeriesPlc::GetPlcName() const { return LoadResString(201); }
std::string CKvxSeriesPlc::GetHelpFileName() const { return "kvx.hlp"; }
int CKvxSeriesPlc::GetRightMouseMenuId() { return 5132; }
std::string CKvxSeriesPlc::GetPlcDetailString() const { return GetPlcName(); }
int CKvxSeriesPlc::GetMaxDeviceNumber() const { return 31; }

void CKvxSeriesPlc::SetFunctionAreaDeviceNumber(CByteArray* functionArea, unsigned char deviceNumber)
{
    if (functionArea && functionArea->size() > kKvxFunctionAreaDeviceNumber)
        (*functionArea)[kKvxFunctionAreaDeviceNumber] = deviceNumber;
}

int CKvxSeriesPlc::GetFunctionAreaDeviceNumber(CByteArray* functionArea)
{
    if (!functionArea || functionArea->size() <= kKvxFunctionAreaDeviceNumber)
        return 0;
    return (*functionArea)[kKvxFunctionAreaDeviceNumber];
}

bool CKvxSeriesPlc::IsRungElementValid(CRung*, CRungElement*, CSymbolTable*, bool) { return false; }

bool CKvxSeriesPlc::IsOperandValid(CSymbolTable*, int, CRungElement*, std::string& error, bool)
{
    error = LoadResString(9644);
    return false;
}

bool CKvxSeriesPlc::IsOperandValid(int, unsigned short, const std::string&, std::string& error)
{
    error = LoadResString(9644);
    return false;
}

int CKvxSeriesPlc::GetGenericCoilCode(unsigned short) { return 0; }
int CKvxSeriesPlc::GetRungCommentMaximumChars() { return 44; }
int CKvxSeriesPlc::IsRunning() { return kNotServed; }

int CKvxSeriesPlc::ReadStartControlRelayStatus(bool& status)
{
    status = false;
    return kNotServed;
}

int CKvxSeriesPlc::SetStartControlRelay() { return kNotServed; }
int CKvxSeriesPlc::ResetStartControlRelay() { return kNotServed; }

int CKvxSeriesPlc::ReadOperand(unsigned char, COperand, unsigned long& value)
{
    value = 0;
    return kNotServed;
}

int CKvxSeriesPlc::WriteOperand(unsigned char, COperand, unsigned long) { return kNotServed; }

int CKvxSeriesPlc::ReadOneBitOperand(COperand, unsigned short& value)
{
    value = 0;
    return kNotServed;
}

int CKvxSeriesPlc::WriteOneBitOperand(COperand, unsigned short) { return kNotServed; }

bool CKvxSeriesPlc::ReadTimerCounterValues(COperand, bool& status, unsigned int& currentValue, int& value2,
                                           unsigned int& value3, int& value4)
{
    status = false;
    currentValue = value3 = 0;
    value2 = value4 = 0;
    return false;
}

int CKvxSeriesPlc::AreAnyTimerCounterPresetsModified() { return kNotServed; }
int CKvxSeriesPlc::ClearTimerCounterPresetValues() { return kNotServed; }

int CKvxSeriesPlc::ReadPlcFirmwareVersion(unsigned int& version)
{
    version = 0;
    return kNotServed;
}

int CKvxSeriesPlc::ClearErrorStatus() { return kNotServed; }
int CKvxSeriesPlc::ReadErrorStatus(std::vector<unsigned short>*) { return kNotServed; }

int CKvxSeriesPlc::ReadScanTime(unsigned int& t1, unsigned int& t2, unsigned int& t3, unsigned int& t4)
{
    t1 = t2 = t3 = t4 = 0;
    return kNotServed;
}

int CKvxSeriesPlc::ReadLabelFile(int, const std::string&, CSymbolTable*) { return kNotServed; }
int CKvxSeriesPlc::ReadLadderFile(int, const std::string&, CLadder*) { return kNotServed; }
CByteArray* CKvxSeriesPlc::ProgramUpload(int, int, const std::string&, TProgressBar*) { return nullptr; }
int CKvxSeriesPlc::ProgramDownload(int, int, const std::string&, TProgressBar*) { return kNotServed; }
void CKvxSeriesPlc::SetPlcType(CByteArray*) {}
std::string CKvxSeriesPlc::GetPlcType(CByteArray*) { return GetPlcName(); }
unsigned int CKvxSeriesPlc::CalculateCRCC(unsigned int, unsigned int, CByteArray&, CByteArray&) { return 0; }

void CKvxSeriesPlc::GetDefaultComParameter(short& port, std::string& baudRate, std::string& dataBits,
                                           std::string& parity, std::string& stopBits)
{
    port = PortFromSettings();
    const std::string file = GetIniFileName();
    const std::string section = "COM" + std::to_string(port + 1);
    baudRate = IniReadString(file, section, "BaudRate", "9600");
    dataBits = IniReadString(file, section, "DataLength", "8");
    parity = IniReadString(file, section, "Parity", "NONE").substr(0, 1);
    stopBits = IniReadString(file, section, "StopBits", "1");
}

void CKvxSeriesPlc::GetPlcDefaultComParameter(short& port, std::string& baudRate, std::string& dataBits,
                                              std::string& parity, std::string& stopBits)
{
    port = PortFromSettings();
    baudRate = std::string("9600");
    dataBits = std::string("8");
    parity = std::string("N");
    stopBits = std::string("1");
}

IPlcWindow* CKvxSeriesPlc::CreatePLCStatusDialog(TForm*) { return GetPLCStatusDialog(); }
void CKvxSeriesPlc::RunPLCStatusMonitor(MonitorValues*) {}
void CKvxSeriesPlc::ExcutePLCErrorDialog(TForm*) {}
int CKvxSeriesPlc::MnemonicCheck(CLadder*) { return 0; }
// The line's settings dialogs are not built yet: nothing is changed, as after Cancel.
int CKvxSeriesPlc::PLCHardwareSettings(TForm*, CLadder*) { return mrCancel; }
int CKvxSeriesPlc::FunctionAreaSettings(TForm*, CLadder*) { return 0; }

void CKvxSeriesPlc::InitializeFunctionAreaSettings(CByteArray* functionArea)
{
    if (!functionArea)
        return;
    if (functionArea->size() < static_cast<std::size_t>(kKvxFunctionAreaSize))
        functionArea->resize(kKvxFunctionAreaSize);
    std::fill(functionArea->begin(), functionArea->begin() + kKvxFunctionAreaSize, 0);
}

bool CKvxSeriesPlc::HasBitPushCapability() { return false; }
bool CKvxSeriesPlc::IsKVXSeriesPLC() { return true; }
std::string CKvxSeriesPlc::GetMnemonicToLadderProgramName() { return ""; }
void CKvxSeriesPlc::CleanForMnemonicToMachineCodeConversion(CLadder*) {}
int CKvxSeriesPlc::ConvertMnemonicToMachineCode(CMnemonicList*, CSymbolTable*, CLadder*) { return kNotServed; }
std::unique_ptr<CMnemonicList> CKvxSeriesPlc::MachineCodeToMnemonics(CByteArray*, CLadder*) { return nullptr; }
int CKvxSeriesPlc::GetFunctionAreaSize() { return kKvxFunctionAreaSize; }
long CKvxSeriesPlc::GetCodeFileSizeInByte(long programSize) { return programSize; }
long CKvxSeriesPlc::GetMaximumCodeFileSizeInByte() { return 0; }
void CKvxSeriesPlc::SetCodeFileSize(CByteArray&, long) {}
void CKvxSeriesPlc::SetCrccOrSumcheckCode(CByteArray&, CByteArray&, long) {}
void CKvxSeriesPlc::MachineCodeLineToMnemonics(unsigned int&, unsigned int&, CByteArray*, CLadder*) {}
void CKvxSeriesPlc::ListingFunctionAreaSettings(const std::string&, CByteArray*) {}
