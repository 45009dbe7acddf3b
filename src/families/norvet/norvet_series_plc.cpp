/*
 * Supplies the model-dependent behaviour of the series: operand checks for the chosen units,
 * serial port defaults, stored hardware settings and the status monitor. The master, extension and
 * processor types are the shared state; ParseHardwareSettingsData can change the first two, and
 * the operand checks and the monitor act on them. The monitor compares each reply with the values
 * kept from earlier steps and tells the status window only about changes. When a copy of the
 * object does the reading, its window calls are kept and replayed later on the real window.
 */
#include "families/norvet/norvet_series_plc.h"

#include "families/norvet/norvet_dialogs.h"
#include "families/norvet/norvet_series_operand.h"
#include "foundation/resource_strings.h"
#include "platform/system/ini_file.h"
#include "platform/system/paths.h"
#include "plc/link/serial_io.h"
#include "plc/main_window_services.h"
#include "plc/text_format.h"

#include <memory>

namespace {

// The device number lives in byte 15 of the function area.
constexpr std::size_t kDeviceNumberByte = 15;

constexpr unsigned int kAnr1CoilType = 1081;

// A settings-file port name as an index; anything but COM1..COM4 means COM1.
short PortFromSettings()
{
    const std::string value = IniReadString(GetIniFileName(), LoadResString(251), LoadResString(48), "COM1");
    const int index = ComPortIndexFromName(value);
    // The index counts from zero: 2 stands for COM3, and a negative index falls back to 0, COM1.
    return static_cast<short>(index < 0 ? 0 : index);
}

} // namespace

CNorvetSeriesPlc::CNorvetSeriesPlc()
{
    // Together with the master type's initial value 4, this makes 14/10 units the model until
    // settings say otherwise.
    SetPLCExtensionType(4);
}

int CNorvetSeriesPlc::GetMaxDeviceNumber() const { return 31; }

void CNorvetSeriesPlc::SetFunctionAreaDeviceNumber(CByteArray* functionArea, unsigned char deviceNumber)
{
    if (!functionArea)
        return;
    // Grows a short area to 16 bytes so that byte 15 exists; longer areas keep their size.
    if (functionArea->size() <= kDeviceNumberByte)
        functionArea->resize(kDeviceNumberByte + 1);
    (*functionArea)[kDeviceNumberByte] = deviceNumber;
}

int CNorvetSeriesPlc::GetFunctionAreaDeviceNumber(CByteArray* functionArea)
{
    if (!functionArea)
        return 0;
    // Reading also grows a short area, so the caller's array may change size here.
    if (functionArea->size() <= kDeviceNumberByte)
        functionArea->resize(kDeviceNumberByte + 1);
    return (*functionArea)[kDeviceNumberByte];
}

bool CNorvetSeriesPlc::IsAllocationNumberValid(const std::string& operand)
{
    CNorvetSeriesOperand op(operand);
    // Judges against the units set on this object, unlike the operand's own IsValid, which assumes
    // a fixed model.
    return op.IsValidWithRange(m_masterType, GetPLCExtensionType(), m_processorType);
}

bool CNorvetSeriesPlc::IsAllocationNumberValid(COperand* operand, std::string& error)
{
    // The operands of this family are always made by LookupAllocationNumber; a plain operand is
    // checked through a family operand of the same text.
    auto* family = dynamic_cast<CNorvetSeriesOperand*>(operand);
    // Declared outside the branch so the temporary operand lives until its error message has been
    // copied. The operand passed in must not be null, as its text is read when the cast fails.
    std::unique_ptr<CNorvetSeriesOperand> made;
    if (!family) {
        made = std::make_unique<CNorvetSeriesOperand>(operand->GetText());
        family = made.get();
    }
    // A family operand also has its own valid flag and message updated. The error text is written
    // only on failure.
    if (family->IsValidWithRange(m_masterType, GetPLCExtensionType(), m_processorType))
        return true;
    error = family->GetErrorMessage();
    return false;
}

std::unique_ptr<COperand> CNorvetSeriesPlc::LookupAllocationNumber(const ITagLookup* symbols, const std::string& operand)
{
    if (operand.empty())
        return nullptr;
    // The operand is made without a range check; callers that need one use
    // IsAllocationNumberValid.
    return std::make_unique<CNorvetSeriesOperand>(LookupOperand(symbols, operand));
}

int CNorvetSeriesPlc::GetRungCommentMaximumChars() { return 44; }

bool CNorvetSeriesPlc::ProcessDefault(std::string& error, const IOperandElement* element)
{
    return CPlc::ProcessDefault(error, element);
}

std::string CNorvetSeriesPlc::GetPlcType(CByteArray*) { return LoadResString(195); }

bool CNorvetSeriesPlc::IsValidInstructionCode(unsigned int coilType)
{
    if (!CPlc::IsValidInstructionCode(coilType))
        return false;
    // The 06/04 base unit has no second analog input.
    return !(coilType == kAnr1CoilType && m_masterType == 2);
}

void CNorvetSeriesPlc::GetPlcDefaultComParameter(short& port, std::string& baudRate, std::string& dataBits,
                                                 std::string& parity, std::string& stopBits)
{
    // Only the port comes from the settings file; the line format below is fixed.
    // GetDefaultComParameter reads the format from the file as well.
    port = PortFromSettings();
    // Whole strings are moved in (assigning literals trips a false overlap warning in g++ 12).
    baudRate = std::string("9600");
    dataBits = std::string("7");
    parity = LoadResString(4);
    stopBits = std::string("1");
}

void CNorvetSeriesPlc::GetDefaultComParameter(short& port, std::string& baudRate, std::string& dataBits,
                                              std::string& parity, std::string& stopBits)
{
    port = PortFromSettings();
    const std::string file = GetIniFileName();
    // The section belongs to the port just chosen: index 2 reads section COM3.
    const std::string section = PlcFormat("COM%d", port + 1);
    baudRate = IniReadString(file, section, "BaudRate", "9600");
    dataBits = IniReadString(file, section, "DataLength", "7");
    // Only the first letter is kept, so EVEN becomes E; an empty value stays empty.
    parity = IniReadString(file, section, "Parity", "EVEN").substr(0, 1);
    stopBits = IniReadString(file, section, "StopBits", "1");
}

IPlcWindow* CNorvetSeriesPlc::CreatePLCStatusDialog(TForm* owner)
{
    // Keeps to one status window: an open one is brought forward and returned, and no second is
    // made.
    if (IPlcWindow* open = GetPLCStatusDialog()) {
        open->FocusWindow();
        return open;
    }
    IMainWindowServices& mainWindow = GetMainWindowServices();
    const int port = GetComPort();
    const auto device = static_cast<unsigned char>(GetDeviceNumber());
    INvtPlcStatusWindow* window =
        GetNorvetDialogs().CreatePlcStatusWindow(owner, port, device, mainWindow.GetNetworkPlc(port, device));
    if (!window)
        return nullptr;
    // Registering the window is what lets RunPLCStatusMonitor find it. If creation failed, nothing
    // is registered.
    SetPLCStatusDialog(window);
    return window;
}

std::unique_ptr<CPlc> CNorvetSeriesPlc::CloneForLine() const
{
    std::unique_ptr<CPlc> copy = CPlc::CloneForLine();
    // The copy gets a recorder in place of the window, and only when a status window is open. Its
    // calls reach the real window through ShowWhatTheLineRead.
    if (copy && dynamic_cast<INvtPlcStatusWindow*>(GetPLCStatusDialog()))
        copy->SetPLCStatusDialog(new TKeptNvtStatusCalls());
    return copy;
}

void CNorvetSeriesPlc::ShowWhatTheLineRead(CPlc& lineCopy)
{
    CPlc::ShowWhatTheLineRead(lineCopy);
    auto* kept = dynamic_cast<TKeptNvtStatusCalls*>(lineCopy.GetPLCStatusDialog());
    // The window may have been closed since the copy was made, so both sides are tested before the
    // replay.
    if (auto* window = dynamic_cast<INvtPlcStatusWindow*>(GetPLCStatusDialog()); kept && window)
        kept->Replay(*window);
}

void CNorvetSeriesPlc::RunPLCStatusMonitor(MonitorValues* values)
{
    if (!values)
        return;
    auto* dialog = dynamic_cast<INvtPlcStatusWindow*>(GetPLCStatusDialog());
    if (!dialog) {
        // Remembers that no window is there, so the next one to open takes the reset branch and
        // gets its fields filled.
        values->statusRefresh = 1;
    } else if (values->statusRefresh == 1) {
        // A window that has just opened receives every field; an error word of 0 leaves its field empty.
        values->ResetStatusValues();
        values->statusRefresh = 0;
    }

    // Each read is an exchange of its own: the user's input that came meanwhile runs after it, and
    // the reads left wait for the next step (UserInputWaits).
    char status[kNorvetStatusTextSize] = {};
    if (ReadStatus(status) == 1) {
        // The character '0' means running. The window is given the digit itself, so running is 0
        // there but 1 in runState.
        const unsigned char running = status[0] == '0' ? 1 : 0;
        if (running != values->runState) {
            if (dialog)
                dialog->SetRunStop(status[0] - '0');
            values->runState = running;
        }
        const auto changed = static_cast<unsigned char>(status[1] - '0');
        if (changed != values->timerCounterChanged) {
            // The kept values are updated with or without a window; only the display call depends
            // on it.
            if (dialog)
                dialog->SetTimerCounterChanged(status[1] - '0');
            values->timerCounterChanged = changed;
        }
        // The kept value is the raw character while the window gets the digit: for '2', 50 is
        // stored and 2 is shown.
        if (static_cast<unsigned char>(status[2]) != values->protect) {
            if (dialog)
                dialog->SetProtectStatus(status[2] - '0');
            values->protect = static_cast<unsigned char>(status[2]);
        }
        // The position comes from a virtual call because the type code's place depends on the
        // model's reply.
        const char type = status[StatusTypeCodeAt()];
        if (static_cast<unsigned char>(type) != values->type) {
            if (dialog)
                dialog->SetPlcTypeCode(type - '0');
            values->type = static_cast<unsigned char>(type);
        }
    }

    if (UserInputWaits())
        return;
    // The empty test must come before the first word is read. The window gets the whole list, but
    // only when its first word differs from the one kept.
    if (ReadErrorStatus(&values->errorWords) == 1 && !values->errorWords.empty() &&
        values->errorWords[0] != values->errorWord) {
        if (dialog)
            dialog->SetErrorStatus(values->errorWords);
        values->errorWord = values->errorWords[0];
    }

    // The remaining reads only feed the window, so without one they are skipped and the line is
    // spared the exchanges.
    if (!dialog || UserInputWaits())
        return;

    unsigned int t[4] = {};
    // The flag scanTimesRead lets a first reading be shown even when it equals the kept numbers,
    // for example all zeros.
    if (ReadScanTime(t[0], t[1], t[2], t[3]) == 1 &&
        (!values->scanTimesRead || t[0] != values->scanTimes[0] || t[1] != values->scanTimes[1] ||
         t[2] != values->scanTimes[2] || t[3] != values->scanTimes[3])) {
        dialog->SetScanTime(GetScanTimeString(t[0], t[1]), GetScanTimeString(t[2], t[3]));
        for (int i = 0; i < 4; ++i)
            values->scanTimes[i] = t[i];
        values->scanTimesRead = true;
    }

    if (UserInputWaits())
        return;
    // Master type 2 gets no calendar read.
    if (m_masterType != 2) {
        std::string calendar;
        if (ReadCalendarClock(calendar) == 1 && calendar != values->calendar) {
            dialog->SetCalendar(calendar);
            values->calendar = calendar;
        }
    }

    // Asks again only if the calendar read took place; for master type 2 there was no exchange
    // since the last test.
    if (m_masterType != 2 && UserInputWaits())
        return;
    unsigned int version = 0;
    if (ReadPlcFirmwareVersion(version) == 1 && (!values->firmwareVersionRead || version != values->firmwareVersion)) {
        dialog->SetFirmwareVersion(version);
        values->firmwareVersion = version;
        values->firmwareVersionRead = true;
        // The device number is refreshed along with a new version, not at every step.
        dialog->SetDeviceNumber();
    }
}

void CNorvetSeriesPlc::ExcutePLCErrorDialog(TForm* owner)
{
    // Shows the words already held in the monitor values; nothing is read from the PLC here.
    GetNorvetDialogs().RunErrorCodes(owner, this, GetMonitorValues()->errorWords);
}

void CNorvetSeriesPlc::ExcutePasswordDialog(TForm* owner, const char* protectStatus, CPlc* plc)
{
    // The dialog is given the plc argument, which need not be this object. A null status becomes
    // an empty text.
    GetNorvetDialogs().RunPassword(owner, plc, protectStatus ? protectStatus : "");
}

int CNorvetSeriesPlc::PLCHardwareSettings(TForm* owner, CLadder* ladder)
{
    return GetNorvetDialogs().RunHardwareSettings(owner, ladder, this);
}

void CNorvetSeriesPlc::ParseHardwareSettingsData()
{
    // Bytes 0 and 1: master type and expansion unit. A document without them, or with values no
    // unit has, keeps the defaults.
    // The other families built on this class keep other things there.
    const std::string name = GetPlcName();
    if (name != LoadResString(195) && name != LoadResString(196))
        return;
    const CByteArray* bytes = GetHardwareSettingsData();
    // Both bytes must be present, as each is read below.
    if (!bytes || bytes->size() < 2)
        return;
    const unsigned char master = (*bytes)[0], extension = (*bytes)[1];
    // The two bytes are judged separately: 5 and 3 leave the master type alone but set extension
    // type 3. The accepted master types are those with base rows in the operand ranges.
    if ((master >= 2 && master <= 4) || master == 6 || master == 7)
        SetPLCMasterType(master);
    if (extension >= 1 && extension <= 4)
        SetPLCExtensionType(extension);
}

bool CNorvetSeriesPlc::HasBitPushCapability() { return true; }

bool CNorvetSeriesPlc::HasBitWord(unsigned char type, int number, const COperand& next)
{
    const int m = next.GetNumber();
    // These numbers are accepted before the range check, which could refuse them: with 14/10 units
    // inputs end at 15 and 35, outputs at 11 and 31.
    if (type == OperandType::Input && ((m >= 15 && m <= 17) || (m >= 35 && m <= 37)))
        return true;
    if (type == OperandType::Output && ((m >= 12 && m <= 17) || (m >= 32 && m <= 37)))
        return true;
    // Must come before the range check: a next operand of M290 would pass there as a special
    // relay.
    if (type == OperandType::InternalRelay && number >= 280 && number <= 287)
        return false;
    return IsAllocationNumberValid(next.GetText());
}

// The area is longer than the 16 bytes needed to reach the device number.
int CNorvetSeriesPlc::GetFunctionAreaSize() { return 18; }

long CNorvetSeriesPlc::GetMaximumCodeFileSizeInByte() { return 2044; }

unsigned char CNorvetSeriesPlc::ConvertQuorOctalToInteger(unsigned short n)
{
    // The highest relay number in the ranges still fits the byte: 317 gives 31 * 8 + 7 = 255. A
    // number of 320 would wrap to 0.
    return static_cast<unsigned char>((n / 10) * 8 + n % 10);
}

TPlcFeatures CNorvetSeriesPlc::Features() const
{
    TPlcFeatures features;
    // Flags not set here keep the defaults of TPlcFeatures.
    features.transferModes = true;
    features.xyfsFirstOperandChecked = true;
    return features;
}
