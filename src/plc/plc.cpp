#include "plc/plc.h"

#include "foundation/format.h"
#include "foundation/frame_status.h"
#include "foundation/resource_strings.h"
#include "platform/system/ini_file.h"
#include "platform/system/file.h"
#include "platform/system/message_box.h"
#include "platform/system/paths.h"
#include "plc/link/link_host.h"
#include "plc/link/plc_network.h"
#include "plc/link/serial_io.h"
#include "plc/main_window_services.h"
#include "plc/plc_family.h"
#include "plc/plc_window.h"
#include "plc/text_format.h"

#include <cctype>
#include <typeinfo>
#include <utility>

namespace {

enum : int { kPortSettingsReplacedText = 9740, kSettingsNotWrittenText = 9750, kPortSettingsKeptText = 9792 };

// Communications writes all four settings of a port; its data bits stand for them.
bool UsersOwnPortSettings(const std::string& portName)
{
    return !IniReadString(GetIniFileName(), portName, "DataLength", "").empty();
}

// Coil types of the dummy box, line, continuation and power-rail elements: always valid.
bool IsStructuralCoilType(unsigned int coilType)
{
    return (coilType >= 1015 && coilType <= 1018) || (coilType >= 1035 && coilType <= 1037);
}

} // namespace

CPlc::CPlc()
    : m_hardwareSettings(std::make_unique<CByteArray>()), m_monitorValues(std::make_unique<MonitorValues>())
{
}

CPlc::~CPlc()
{
    // A status window outlives nothing it points at: it is closed with its PLC.
    if (IPlcWindow* window = m_statusDialog) {
        m_statusDialog = nullptr;
        window->ClosePlcWindow();
    }
}

void CPlc::SetPLCExtensionType(unsigned char type) { m_extensionType = type; }

std::unique_ptr<CPlc> CPlc::CloneForLine() const
{
    const std::string name = GetPlcName();
    for (const TFamilyModel& model : Family().models) {
        const std::string modelName = model.nameId != 0 ? LoadResString(model.nameId) : std::string(model.literal);
        if (modelName != name || !model.make)
            continue;
        std::unique_ptr<CPlc> copy = model.make();
        // A class the family does not make (a test's stand-in that answers from a script) has no
        // copy: the line talks through the object itself.
        if (!copy || typeid(*copy) != typeid(*this))
            return nullptr;
        CopyLineSettingsTo(*copy);
        return copy;
    }
    return nullptr;
}

void CPlc::CopyLineSettingsTo(CPlc& copy) const
{
    *copy.m_hardwareSettings = *m_hardwareSettings;
    copy.ParseHardwareSettingsData();
    copy.m_comPort = m_comPort;
    copy.m_deviceNumber = m_deviceNumber;
    copy.m_extensionType = m_extensionType;
    *copy.m_monitorValues = *m_monitorValues;
}

void CPlc::ShowWhatTheLineRead(CPlc& lineCopy) { *m_monitorValues = *lineCopy.m_monitorValues; }

int CPlc::SelectDevice(int) { return 1; }

std::string CPlc::HelpFileName() { return GetProgramDirectory() + GetHelpFileName(); }

void CPlc::ReadSettings(const std::string&) {}

int CPlc::Start(TForm*, unsigned int budget)
{
    // One try within the budget, on the line: whether to try again is asked by the window that
    // handed it over, between two jobs.
    int result = 0;
    for (unsigned int elapsed = 0; elapsed < budget && result == 0; elapsed += 1000) {
        SetStartControlRelay();
        for (int poll = 0; poll < 6; ++poll) {
            result = IsRunning();
            if (result != 0)
                break;
        }
    }
    return result;
}

int CPlc::Stop(TForm*, unsigned int budget)
{
    int state = 1;
    for (unsigned int elapsed = 0; elapsed < budget && state == 1; elapsed += 1000) {
        ResetStartControlRelay();
        for (int poll = 0; poll < 4; ++poll) {
            state = IsRunning();
            if (state != 1)
                break;
        }
    }
    if (state == 0)
        return 1;
    return state == 1 ? 0 : -1;
}

int CPlc::GetMaxmumWaitTimeToStartPlcAfterDownload() { return 2500; }

bool CPlc::WriteCodeFile(const std::string& fileName, const char* bytes, unsigned int length)
{
    // A program read only to be compared (Verify) names no file: nothing is written for it.
    if (fileName.empty())
        return true;
    // Written beside the target and renamed into place, so a failed write keeps the old file.
    TAtomicFile file(fileName);
    if (!file.Open())
        return false;
    const unsigned int kPiece = 32767;
    for (unsigned int done = 0; done < length;) {
        const unsigned int n = length - done < kPiece ? length - done : kPiece;
        if (file.File().Write(bytes + done, n) != n)
            return false;
        done += n;
    }
    return file.Commit() && FileExists(fileName);
}

int CPlc::SaveBinFile(const std::string& fileName, const CByteArray* bytes, std::size_t start, std::size_t count)
{
    // Bytes the array does not hold are no part of the file: such a range is refused, never padded.
    if (!bytes || start > bytes->size() || count > bytes->size() - start)
        return -1;
    TAtomicFile file(fileName);
    if (!file.Open())
        return -1;
    if (count > 0 && file.File().Write(bytes->data() + start, count) != count)
        return -1;
    return file.Commit() ? 0 : -1;
}

void CPlc::WriteLabelFile() {}

void CPlc::WriteLadderFile(CLadder*) {}

const int* CPlc::GetBasicInstructionButtonList() { return nullptr; }

const int* CPlc::GetAdvancedInstructionButtonList() { return nullptr; }

const CoilTableEntry* CPlc::FindCoilRow(unsigned int coilType) const
{
    if (!m_coilTable)
        return nullptr;
    for (const CoilTableEntry* row = m_coilTable; row->nameId != kCoilTableEnd; ++row)
        if (row->coilType == coilType)
            return row;
    return nullptr;
}

const CoilTableEntry* CPlc::FindCoilRow(const std::string& name) const
{
    if (!m_coilTable)
        return nullptr;
    for (const CoilTableEntry* row = m_coilTable; row->nameId != kCoilTableEnd; ++row)
        if (LoadResString(static_cast<int>(row->nameId)) == name)
            return row;
    return nullptr;
}

bool CPlc::IsValidInstructionCode(unsigned int coilType)
{
    if (!m_coilTable)
        return false;
    return IsStructuralCoilType(coilType) || FindCoilRow(coilType) != nullptr;
}

bool CPlc::IsValidCoilName(const std::string& name) { return FindCoilRow(name) != nullptr; }

unsigned int CPlc::CoilIdFromCoilName(const std::string& name)
{
    const CoilTableEntry* row = FindCoilRow(name);
    return row ? row->coilType : 0xFFFF;
}

std::string CPlc::CoilNameFromCoilId(unsigned int coilType)
{
    const CoilTableEntry* row = FindCoilRow(coilType);
    return row ? LoadResString(static_cast<int>(row->nameId)) : std::string();
}

std::string CPlc::GetCoilDescription(unsigned int coilType)
{
    const CoilTableEntry* row = FindCoilRow(coilType);
    return row && row->descriptionId ? LoadResString(static_cast<int>(row->descriptionId)) : std::string();
}

std::string CPlc::GetCoilDescription(const std::string& name)
{
    const CoilTableEntry* row = FindCoilRow(name);
    return row && row->descriptionId ? LoadResString(static_cast<int>(row->descriptionId)) : std::string();
}

int CPlc::GetHelpId(unsigned int coilType)
{
    const CoilTableEntry* row = FindCoilRow(coilType);
    return row ? static_cast<int>(row->helpContext) : 0xFFFF;
}

int CPlc::GetHelpId(const std::string& name)
{
    const CoilTableEntry* row = FindCoilRow(name);
    return row ? static_cast<int>(row->helpContext) : 0xFFFF;
}

unsigned char CPlc::GetValidDataType(unsigned int coilType)
{
    if (!m_coilTable)
        return 0;
    const CoilTableEntry* row = FindCoilRow(coilType);
    return row ? row->validDataTypes : static_cast<unsigned char>(ValidDataType::ElementOwn);
}

unsigned char CPlc::GetValidDataType(const std::string& name)
{
    const CoilTableEntry* row = FindCoilRow(name);
    return row ? row->validDataTypes : 0;
}

std::string CPlc::GetFirstCoilName()
{
    m_coilCursor = 0;
    return GetNextCoilName();
}

std::string CPlc::GetNextCoilName()
{
    if (!m_coilTable)
        return std::string();
    const CoilTableEntry& row = m_coilTable[m_coilCursor];
    if (row.nameId == kCoilTableEnd)
        return std::string();
    ++m_coilCursor;
    return LoadResString(static_cast<int>(row.nameId));
}

IPlcWindow* CPlc::GetPLCStatusDialog() const { return m_statusDialog; }

void CPlc::SetPLCStatusDialog(IPlcWindow* dialog) { m_statusDialog = dialog; }

void CPlc::ExcutePasswordDialog(TForm*, const char*, CPlc*) {}

void CPlc::CustomizeLadderEditorPopupMenu() {}

void CPlc::ConvertFun147ToAdvancedInstruction(CLadder*) {}

void CPlc::ParseHardwareSettingsData() {}

std::string CPlc::GetPlcTypeName(int) { return std::string(); }
bool CPlc::IsBitOperandWordAccess() { return true; }
bool CPlc::IsLinkRegister() { return false; }
const TFamily& CPlc::Family() const { return NoFamily(); }
TPlcFeatures CPlc::Features() const { return {}; }
bool CPlc::CheckOperandRun(const std::string&, const std::string&, int, std::string&) const { return true; }
void CPlc::ReadModelFromFunctionArea(const CByteArray&) {}
void CPlc::WriteModelToFunctionArea(CByteArray&) const {}
int CPlc::GetLabelPoints() { return 0; }
int CPlc::BytesPerStep() { return 2; }
long CPlc::GetTotalCodeSize(long programSize) { return programSize + GetFunctionAreaSize(); }
int CPlc::GetRungCommentCodeSize(CRung*) { return 0; }
int CPlc::AddRungCommentToMachineCode(CByteArray*, CRung*) { return 0; }
int CPlc::GetTagCommentCodeSize(CLadder*) { return 0; }
int CPlc::AddTagCommentToMachineCode(CByteArray*, CLadder*) { return 0; }
void CPlc::SetCodeFileSizeToFunArea(CByteArray* code, long size)
{
    if (code)
        SetCodeFileSize(*code, size);
}

void CPlc::SetComPort(int index)
{
    if (index >= 0 && index <= 3)
        m_comPort = index;
}

void CPlc::SetComPort(const std::string& name)
{
    const int index = ComPortIndexFromName(name);
    if (index >= 0)
        m_comPort = index;
}

std::string CPlc::GetComPortString() const { return PlcFormat("COM%d", m_comPort + 1); }

void CPlc::SetDeviceNumber(unsigned char n)
{
    // Each family says how far its device numbers reach (31 on most lines, 255 on the Kvx line).
    if (static_cast<int>(n) <= GetMaxDeviceNumber())
        m_deviceNumber = n;
}

void CPlc::SetDefaultComParameter(TForm*)
{
    short port = 0;
    std::string baudRate, dataBits, parity, stopBits;
    GetPlcDefaultComParameter(port, baudRate, dataBits, parity, stopBits);
    if (port < 0 || port > 3)
        port = 0;
    // A port keeps the settings the user stored for it (Communications writes them to the
    // settings file). Only data bits the family cannot talk in give way to the family's values,
    // and the status line says so. A port the user never set takes the family's values.
    if (CPlcNetwork* network = GetPortNetwork(port)) {
        const std::string portName = PlcFormat("COM%d", port + 1);
        if (IsPortMonitoring(port)) {
            // The line is monitoring's and must not change under it: a program of another family
            // is in edit mode, and its own exchange fits the port when it takes it.
            const std::string kept = network->GetCommunicationData().GetDataLengthText();
            if (PortSettingsReplaced(kept, baudRate, dataBits, parity, stopBits))
                SetFrameStatusText(
                    FormatText(LoadResString(kPortSettingsKeptText), portName, kept, GetPlcName(), dataBits));
        } else if (!UsersOwnPortSettings(portName)) {
            network->SetCommunicationParameters(portName, baudRate, parity, dataBits, stopBits);
        } else if (const std::string replaced = FitPortSettings(port); !replaced.empty()) {
            SetFrameStatusText(replaced);
        }
    }
    SetComPort(port);
}

std::string CPlc::FitPortSettings(int port)
{
    return FitPort(port, true);
}

int CPlc::TakePort()
{
    const int port = GetComPort();
    FitPortForExchange(port);
    return OpenLinkPort(port);
}

void CPlc::FitPortForExchange(int port)
{
    if (IsPortMonitoring(port))
        return;
    // Two programs of families that talk in other data bits may share a port: each exchange
    // goes in its own PLC's, whichever program last set the port.
    const bool store = UsersOwnPortSettings(PlcFormat("COM%d", port + 1));
    if (const std::string replaced = FitPort(port, store); !replaced.empty())
        SetFrameStatusText(replaced);
}

std::string CPlc::FitPort(int port, bool store)
{
    CPlcNetwork* network = GetPortNetwork(port);
    if (!network)
        return std::string();
    const std::string kept = network->GetCommunicationData().GetDataLengthText();
    std::string baudRate, dataBits, parity, stopBits;
    if (!PortSettingsReplaced(kept, baudRate, dataBits, parity, stopBits))
        return std::string();
    const std::string portName = PlcFormat("COM%d", port + 1);
    CommunicationData& data = network->GetCommunicationData();
    if (store)
        network->SetCommunicationParameters(portName, baudRate, parity, dataBits, stopBits);
    else
        // Settings the user never stored keep what the port has; only the data bits must change.
        data.SetDataLengthText(dataBits);
    std::string text = FormatText(LoadResString(kPortSettingsReplacedText), portName, kept, GetPlcName(),
                                  data.GetBaudRateText(), data.GetDataLengthText(), data.GetParityText(),
                                  data.GetStopBitsText());
    if (!store)
        return text;
    // The file says what the port uses now, or the next start reads back what did not suit.
    const std::string file = GetIniFileName();
    bool written = true;
    for (const auto& [key, value] : {std::pair<const char*, const std::string&> {"BaudRate", baudRate},
                                     {"DataLength", dataBits}, {"Parity", parity}, {"StopBits", stopBits}})
        written = IniWriteString(file, portName, key, value) && written;
    if (!written)
        text += ". " + LoadResString(kSettingsNotWrittenText) + file;
    return text;
}

bool CPlc::PortSettingsReplaced(const std::string& dataBits, std::string& baudRate, std::string& fittedDataBits,
                                std::string& parity, std::string& stopBits)
{
    short unused = 0;
    GetPlcDefaultComParameter(unused, baudRate, fittedDataBits, parity, stopBits);
    return dataBits != fittedDataBits;
}
