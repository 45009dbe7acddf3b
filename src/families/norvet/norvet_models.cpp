/*
 * Defines what sets the two models of the series apart: names and resource ids, instruction button
 * lists, feature flags, unit tables and the type byte stored in the settings. Detail strings and
 * settings both go through the same code-to-text tables, one for writing the text and the other
 * for reading it back. The Halvic also keeps a pointer to a communication status window it does
 * not own. Its monitor round reads two status replies from the PLC and passes changed characters
 * to that window. For line work a copy of the PLC records those calls, and ShowWhatTheLineRead
 * replays them on the real window.
 */
#include "families/norvet/norvet_models.h"

#include "families/norvet/norvet_coil_tables.h"
#include "families/norvet/norvet_dialogs.h"
#include "foundation/resource_strings.h"
#include "platform/system/ini_file.h"
#include "platform/system/paths.h"
#include "plc/main_window_services.h"

#include <cstdlib>

namespace {

// The getters hand these lists out as bare pointers, so the closing 0 is the one mark of where a
// list ends. Keep it last when adding buttons.
const int kBasicButtons[] = {5552, 5573, 5572, 5577, 5578, 5599, 5538, 5537, 5606, 5601,
                             5602, 5593, 5598, 5587, 5586, 5535, 5585, 5553, 5549, 5526, 0};
// The Norvet list below is this one without 5692 and 5607, in the same order. A button common to
// both models has to be edited in both lists.
const int kHalvicAdvancedButtons[] = {5582, 5692, 5576, 5607, 5567, 5566, 5565, 5564, 5527, 5592,
                                      5524, 5544, 5545, 5534, 5531, 5533, 5529, 5536, 5570, 5579, 0};
const int kNorvetAdvancedButtons[] = {5582, 5576, 5567, 5566, 5565, 5564, 5527, 5592, 5524,
                                      5544, 5545, 5534, 5531, 5533, 5529, 5536, 5570, 5579, 0};

struct CodeText {
    unsigned char code;
    const char* text;
};

// Codes are unique across the two models but texts are not: "09/07" is 3 here and 6 for the
// Halvic. A text can be turned back into a code only with the table of its own model.
const CodeText kNorvetBaseUnits[] = {{2, "06/04"}, {3, "09/07"}, {4, "14/10"}};
const CodeText kHalvicBaseUnits[] = {{6, "09/07"}, {7, "14/10"}};
const CodeText kProcessors[] = {{0, "(N)"}, {1, "(H)"}};
const CodeText kExpansionUnits[] = {{1, ""}, {2, "06/04"}, {3, "09/07"}, {4, "14/10"}};

// A code missing from the table gives an empty string, so a detail string simply lacks that part.
template <std::size_t N>
std::string TextOfCode(const CodeText (&table)[N], unsigned char code)
{
    for (const CodeText& row : table)
        if (row.code == code)
            return row.text;
    return std::string();
}

// The match is exact, case included. On false, code keeps its earlier value, so callers must test
// the result before using it.
template <std::size_t N>
bool CodeOfText(const CodeText (&table)[N], const std::string& text, unsigned char& code)
{
    for (const CodeText& row : table) {
        if (text == row.text) {
            code = row.code;
            return true;
        }
    }
    return false;
}

// Example with the Halvic table: master type 7, processor 0 and extension 3 give "14/10" + "(N)" +
// ", 09/07", that is "14/10(N), 09/07".
template <std::size_t N>
std::string DetailString(const CodeText (&baseUnits)[N], const CNorvetSeriesPlc& plc)
{
    std::string text = TextOfCode(baseUnits, plc.GetPLCMasterType()) + TextOfCode(kProcessors, plc.GetProcessorType());
    const std::string expansion = TextOfCode(kExpansionUnits, plc.GetPLCExtensionType());
    // The comma belongs to the expansion part, so it is left out together with it.
    if (!expansion.empty())
        text += ", " + expansion;
    return text;
}

// Settings values are read like a fixed 80-character buffer.
std::string ReadSetting(const std::string& file, int section, int key, const std::string& defaultValue)
{
    // Section and key are resource string numbers, not texts. The cut to 79 characters leaves the
    // eightieth place of such a buffer for its terminating zero.
    return IniReadString(file, LoadResString(section), LoadResString(key), defaultValue).substr(0, 79);
}

// The model codes an imported older ladder keeps in its settings file.
template <std::size_t N>
void ReadModelSettings(CNorvetSeriesPlc& plc, const CodeText (&baseUnits)[N], const std::string& file)
{
    unsigned char code = 0;
    // Taken before the setters run, so it describes the PLC as it was on entry. It serves as
    // default for the processor and expansion keys: a combined text such as "14/10(N)" matches no
    // row of either table, and the current code then stays.
    const std::string detail = plc.GetPlcDetailString();
    // The default here is the text of the current base unit, so falling back on it sets the same
    // code again.
    if (CodeOfText(baseUnits, ReadSetting(file, 46, 84, TextOfCode(baseUnits, plc.GetPLCMasterType())), code))
        plc.SetPLCMasterType(code);
    if (CodeOfText(kProcessors, ReadSetting(file, 46, 85, detail), code))
        plc.SetProcessorType(code);
    if (CodeOfText(kExpansionUnits, ReadSetting(file, 46, 86, detail), code))
        plc.SetPLCExtensionType(code);
    // Anything but COM1..COM4 selects COM1, never a port outside the four.
    const int port = ComPortIndexFromName(ReadSetting(file, 251, 48, "COM1"));
    plc.SetComPort(port < 0 ? 0 : port);
}

// The byte at index 232 tells the models apart in the settings: 0 for the Norvet, 1 for the
// Halvic. A shorter array grows to 233 bytes first so that the index exists; a longer one keeps
// its length, and null is ignored.
void WritePlcTypeByte(CByteArray* bytes, unsigned char value)
{
    if (!bytes)
        return;
    if (bytes->size() < 233)
        bytes->resize(233);
    (*bytes)[232] = value;
}

// Digit value of a status character.
int Digit(char c) { return c - '0'; }

} // namespace

// ---- CNorvet ---------------------------------------------------------------------------------

CNorvet::CNorvet() { SetCoilTable(NorvetCoilTable()); }

std::string CNorvet::GetPlcName() const { return LoadResString(195); }

// The Norvet is never reached over a modem; its timers and counters share their numbers.
TPlcFeatures CNorvet::Features() const
{
    // The series fills in its own values first and the lines below override some of them, so this
    // call has to stay in front.
    TPlcFeatures features = CNorvetSeriesPlc::Features();
    features.dialUp = false;
    features.sharedTimerCounterNumbers = true;
    features.uncheckedMonitorBlocks = true;
    features.hexPassword = true;
    features.tmlTimer = false;
    features.secondPort = false;
    features.dualPulseCounter = "C000";
    features.upDownCounter = "C001";
    features.functionAreaModelByte = 0;
    return features;
}
std::string CNorvet::GetHelpFileName() const { return LoadResString(198); }
int CNorvet::GetRightMouseMenuId() { return 5133; }
std::string CNorvet::GetPlcDetailString() const { return DetailString(kNorvetBaseUnits, *this); }
void CNorvet::ReadSettings(const std::string& settingsFile) { ReadModelSettings(*this, kNorvetBaseUnits, settingsFile); }
const int* CNorvet::GetBasicInstructionButtonList() { return kBasicButtons; }
const int* CNorvet::GetAdvancedInstructionButtonList() { return kNorvetAdvancedButtons; }
void CNorvet::SetPlcType(CByteArray* settings) { WritePlcTypeByte(settings, 0); }
// The ladder is not looked at, so the answer is 1 for a null pointer too.
int CNorvet::MnemonicCheck(CLadder*) { return 1; }

void CNorvet::CustomizeLadderEditorPopupMenu()
{
    // Master type 2 is the "06/04" base unit; the item is hidden for it and shown for the others.
    GetMainWindowServices().SetLadderPopupItemVisible("PopupNorvetANR1", GetPLCMasterType() != 2);
}

std::string CNorvet::GetMnemonicToLadderProgramName() { return "NOSDRO.EXE"; }

// ---- CHalvic ---------------------------------------------------------------------------------

CHalvic::CHalvic()
{
    // The Halvic table knows the codes 6 and 7. Starting at 7 gives the detail string a base unit,
    // "14/10", before settings are read.
    SetPLCMasterType(7);
    SetCoilTable(HalvicCoilTable());
}

CHalvic::~CHalvic()
{
    // The communication status window is not ours to free, but it must not outlive its PLC.
    if (IHvcCommStatusWindow* window = m_commStatusDialog) {
        // Cleared before the window is told to close, so that a call coming back into this object
        // meanwhile finds no window.
        m_commStatusDialog = nullptr;
        window->ClosePlcWindow();
    }
}

std::string CHalvic::GetPlcName() const { return LoadResString(196); }

std::unique_ptr<CPlc> CHalvic::CloneForLine() const
{
    std::unique_ptr<CPlc> copy = CNorvetSeriesPlc::CloneForLine();
    // A copy that is null or not a CHalvic passes through untouched. With a window open, the copy
    // gets a recorder in its place, so a monitor round run on the copy does not touch the real
    // window.
    if (auto* halvic = dynamic_cast<CHalvic*>(copy.get()); halvic && m_commStatusDialog)
        halvic->SetCommStatusDialog(new TKeptHvcCommStatusCalls());
    return copy;
}

void CHalvic::ShowWhatTheLineRead(CPlc& lineCopy)
{
    CNorvetSeriesPlc::ShowWhatTheLineRead(lineCopy);
    auto* halvic = dynamic_cast<CHalvic*>(&lineCopy);
    auto* kept = halvic ? dynamic_cast<TKeptHvcCommStatusCalls*>(halvic->m_commStatusDialog) : nullptr;
    // The window may have been closed while the copy was at work, so both ends are tested. The
    // cast above also keeps anything but a recorder from being replayed.
    if (kept && m_commStatusDialog)
        kept->Replay(*m_commStatusDialog);
}

TPlcFeatures CHalvic::Features() const
{
    TPlcFeatures features = CNorvetSeriesPlc::Features();
    features.sharedTimerCounterNumbers = true;
    features.uncheckedMonitorBlocks = true;
    features.hexPassword = true;
    features.userCommunication = true;
    features.tmlTimer = false;
    features.secondPort = false;
    features.dualPulseCounter = "C000";
    features.upDownCounter = "C001";
    features.macroSecondPort = false;
    features.doubleWordCompare = true;
    return features;
}
std::string CHalvic::GetHelpFileName() const { return LoadResString(197); }
int CHalvic::GetRightMouseMenuId() { return 5134; }
std::string CHalvic::GetPlcDetailString() const { return DetailString(kHalvicBaseUnits, *this); }
std::string CHalvic::HelpFileName() { return GetProgramDirectory() + GetHelpFileName(); }
void CHalvic::ReadSettings(const std::string& settingsFile) { ReadModelSettings(*this, kHalvicBaseUnits, settingsFile); }
const int* CHalvic::GetBasicInstructionButtonList() { return kBasicButtons; }
const int* CHalvic::GetAdvancedInstructionButtonList() { return kHalvicAdvancedButtons; }
void CHalvic::SetPlcType(CByteArray* settings) { WritePlcTypeByte(settings, 1); }
int CHalvic::MnemonicCheck(CLadder*) { return 1; }

void CHalvic::CustomizeLadderEditorPopupMenu()
{
    // Processor type 1 is "(H)" in the processor table; the item is hidden for it.
    GetMainWindowServices().SetLadderPopupItemVisible("PopupHalvicUserComm", GetProcessorType() != 1);
}

std::string CHalvic::GetMnemonicToLadderProgramName() { return "VASDRO.EXE"; }

IHvcCommStatusWindow* CHalvic::CreateCommStatusDialog(TComponent* owner)
{
    // One window per PLC: a second request brings the existing one to the front and returns it.
    if (m_commStatusDialog) {
        m_commStatusDialog->FocusWindow();
        return m_commStatusDialog;
    }
    IHvcCommStatusWindow* window = GetNorvetDialogs().CreateCommStatusWindow(owner, GetComPort(), GetDeviceNumber());
    // On failure the member stays null, so the next call tries again.
    if (!window)
        return nullptr;
    m_commStatusDialog = window;
    return window;
}

// Replaces the pointer without closing the window it held. A window that goes away has to be taken
// out with null here, or the monitor and the destructor would call a dead object.
void CHalvic::SetCommStatusDialog(IHvcCommStatusWindow* dialog) { m_commStatusDialog = dialog; }

void CHalvic::RunPLCStatusMonitor(MonitorValues* values)
{
    CNorvetSeriesPlc::RunPLCStatusMonitor(values);
    if (!values)
        return;
    IHvcCommStatusWindow* dialog = m_commStatusDialog;
    if (!dialog) {
        // Remembered while there is no window, so that the first round with a window starts from a
        // clean slate.
        values->commStatusRefresh = 1;
        return;
    }
    if (values->commStatusRefresh == 1) {
        // Drops the characters shown to an earlier window, otherwise unchanged ones would not
        // reach the new one. The flag then falls to 0, so this happens once per window.
        values->ResetCommStatusValues();
        values->commStatusRefresh = 0;
    }

    char u[kNorvetStatusTextSize] = {};
    // Waiting user input is tested first, so no request is sent while the user waits. Leaving here
    // keeps the remembered values, and the next round picks up the changes.
    if (UserInputWaits() || ReadUserCommunicationStatus(u) != 1)
        return;
    using Setter = void (IHvcCommStatusWindow::*)(int);
    // The order follows characters 1 to 8 of the reply, so it must not be rearranged. For example
    // u[5] = '3' is entry 4 and calls SetBaudRate(3).
    static const Setter kStatusSetters[8] = {
        &IHvcCommStatusWindow::SetCommMode,       &IHvcCommStatusWindow::SetOtherErrors,
        &IHvcCommStatusWindow::SetReceiveStatus,  &IHvcCommStatusWindow::SetTransmitStatus,
        &IHvcCommStatusWindow::SetBaudRate,       &IHvcCommStatusWindow::SetDataBits,
        &IHvcCommStatusWindow::SetParity,         &IHvcCommStatusWindow::SetStopBits,
    };
    for (int i = 0; i < 8; ++i) {
        const auto c = static_cast<unsigned char>(u[i + 1]);
        if (c != values->commStatus[i]) {
            (dialog->*kStatusSetters[i])(Digit(u[i + 1]));
            values->commStatus[i] = c;
        }
    }
    // The last two of the eleven characters are one hexadecimal number: "1E" gives a timeout of
    // 30.
    const char hex[3] = {u[9], u[10], '\0'};
    const int timeout = static_cast<int>(std::strtol(hex, nullptr, 16));
    if (timeout != values->receiveTimeout) {
        dialog->SetReceiveTimeout(timeout);
        values->receiveTimeout = timeout;
    }

    char m[kNorvetStatusTextSize] = {};
    if (UserInputWaits() || ReadCommunicationMode(m) != 1)
        return;
    if (static_cast<unsigned char>(m[0]) != values->modeChars[0]) {
        dialog->SetCommSelectSwitch(Digit(m[0]));
        values->modeChars[0] = static_cast<unsigned char>(m[0]);
    }
    // The modem mode shows the third character while the second is "1", else the second.
    const auto m1 = static_cast<unsigned char>(m[1]);
    const auto m2 = static_cast<unsigned char>(m[2]);
    // Example: going from "10" to "12" in these two characters shows 2, while going from "00" to
    // "02" shows nothing.
    if (m1 != values->modeChars[1] || (m1 == '1' && m2 != values->modeChars[2]))
        dialog->SetSpecialMode(m1 == '1' ? Digit(m[2]) : Digit(m[1]));
    // Stored after the comparison, which needs the old characters, and also when nothing was
    // shown.
    values->modeChars[1] = m1;
    values->modeChars[2] = m2;
    if (static_cast<unsigned char>(m[5]) != values->modeChars[3]) {
        dialog->SetFunctionSelectSwitch(Digit(m[5]));
        values->modeChars[3] = static_cast<unsigned char>(m[5]);
    }
}

std::unique_ptr<CNorvet> NewNorvet() { return std::make_unique<CNorvet>(); }
std::unique_ptr<CHalvic> NewHalvic() { return std::make_unique<CHalvic>(); }
