/*
 * Carries serial settings between the combo boxes, the port's network, the settings file and the
 * active ladder's PLC. LoadSettings has to run first: it fills the lists, picks the port and hands
 * over to LoadPortSettings, which runs again when another port is chosen. OK goes through
 * SaveSettings, which makes its checks before the first write, then stores the values and applies
 * them. A refusal travels back through closeAllowed_, which CmdOKClick clears and the close query
 * reads and resets. Entries are matched by their text throughout, so the lists and the stored
 * values must be spelled alike.
 */
#include "dialogs/online/comm_settings.h"

#include "dialogs/online/online_frame.h"
#include "dialogs/online/online_strings.h"
#include "platform/graphics/drawing_tools.h"
#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "platform/system/ini_file.h"
#include "platform/system/message_box.h"
#include "platform/system/modal_result.h"
#include "platform/system/paths.h"
#include "platform/ui/application.h"
#include "platform/ui/std_controls.h"
#include "plc/link/link_host.h"
#include "plc/link/plc_network.h"
#include "plc/plc.h"

namespace {

// String numbers of the parity entries. The list is filled from them and ParityEntry returns them,
// so the two match in whatever language the strings are.
constexpr int kStrEven = 4;
constexpr int kStrOdd = 5;
constexpr int kStrNone = 6;
// The section and key names of the settings file are themselves loaded from the string resources,
// by these numbers.
constexpr int kStrComPortKey = 48;
constexpr int kStrDeviceNumberKey = 73;
constexpr int kStrPreferences = 251;
constexpr int kStrDeviceRange31 = 2607;
constexpr int kStrDeviceRange255 = 3263;
constexpr int kCommSettingsHelpContext = 112;
constexpr int kStrNotWritten = 9750;
constexpr int kStrMonitoredPortKept = 9793;

// A stored value that is missing from its list cannot be shown: the box is then left with no
// selection.
const char* const kBaudRates[] = {"19200", "9600", "4800", "2400", "1200"};
const char* const kDataLengths[] = {"7", "8"};
const char* const kStopBits[] = {"1", "2"};
const char* const kPorts[] = {"COM1", "COM2", "COM3", "COM4"};

// For entries loaded at run time; the template below takes the constant arrays. Both clear the
// list first, so filling it again does not double the entries.
void Fill(TComboBox* list, std::initializer_list<std::string> items)
{
    list->Items().Clear();
    for (const std::string& item : items)
        list->Items().Add(item);
}

template <std::size_t N> void Fill(TComboBox* list, const char* const (&items)[N])
{
    list->Items().Clear();
    for (const char* item : items)
        list->Items().Add(item);
}

// A text that is not in the list gives index -1, which clears the selection.
void SelectText(TComboBox* list, const std::string& text)
{
    list->SetItemIndex(list->Items().IndexOf(text));
}

std::string SelectedText(const TComboBox* list)
{
    const int index = list->ItemIndex();
    // No selection reads as an empty string, which keeps -1 from being used as an index.
    return index < 0 ? std::string() : list->Items()[index];
}

// The entry of the parity list for the port's parity letter.
std::string ParityEntry(const std::string& letter)
{
    // A letter other than E or O, or an empty text, counts as no parity.
    return LoadResString(letter == "E" ? kStrEven : letter == "O" ? kStrOdd : kStrNone);
}

// The device number as typed, when it is a whole decimal number (blanks around it allowed).
bool ParseDeviceNumber(const std::string& text, int& number)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return false;
    const auto last = text.find_last_not_of(' ');
    const std::string digits = text.substr(first, last - first + 1);
    // Checked before the digits are added up: five digits reach 99999 at most, which an int holds.
    // Leading zeros count too, so "000031" is refused.
    if (digits.size() > 5)
        return false;
    number = 0;
    for (char c : digits) {
        // A sign is refused here as well, so the result cannot be negative and the caller tests
        // just the upper limit. On failure number may hold a part: "12a" leaves 12.
        if (c < '0' || c > '9')
            return false;
        // " 012 " is trimmed to "012" and runs through 0, 1 and 12.
        number = number * 10 + (c - '0');
    }
    return true;
}

} // namespace

TCommParamSettings::TCommParamSettings(TComponent* owner, IOnlineFrame& frame) : TForm(owner), frame_(frame)
{
    SetName("CommParamSettings");
    SetCaption("Communication Settings");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientSize(330, 250);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);

    GroupBox1 = CreateControl<TGroupBox>(this, "GroupBox1", 8, 8, 217, 153);
    GroupBox1->SetCaption("Communication Port Settings");
    // Holds references to the pointer members, so that the loop below assigns Label1, CboBaudRate
    // and the others through the table.
    struct Row {
        TLabel*& label;
        TComboBox*& list;
        const char* labelName;
        const char* listName;
        const char* caption;
    };
    const Row rows[] = {
        {Label1, CboBaudRate, "Label1", "CboBaudRate", "Baud Rate:"},
        {Label2, CboDataLength, "Label2", "CboDataLength", "Data Bits:"},
        {Label3, CboParity, "Label3", "CboParity", "Parity:"},
        {Label4, CboStopBits, "Label4", "CboStopBits", "Stop Bits:"},
        {Label5, CboComPort, "Label5", "CboComPort", "Port:"},
    };
    // Rows start 26 pixels apart at 20, 46, 72, 98 and 124; the last one ends at 145, inside the
    // group's height of 153.
    int top = 20;
    for (const Row& row : rows) {
        row.label = CreateControl<TLabel>(GroupBox1, row.labelName, 12, top + 4, 70, 13);
        row.label->SetCaption(row.caption);
        row.list = CreateControl<TComboBox>(GroupBox1, row.listName, 96, top, 109, 21);
        // Limits the user to the listed entries, so SaveSettings does not check these texts.
        row.list->SetStyle(csDropDownList);
        top += 26;
    }

    GroupBox2 = CreateControl<TGroupBox>(this, "GroupBox2", 8, 168, 217, 73);
    GroupBox2->SetCaption("PLC Network Settings");
    Label6 = CreateControl<TLabel>(GroupBox2, "Label6", 12, 24, 70, 13);
    Label6->SetCaption("Device No.:");
    TxtDeviceNumber = CreateControl<TEdit>(GroupBox2, "TxtDeviceNumber", 96, 20, 57, 21);
    Rdo1to1 = CreateControl<TRadioButton>(GroupBox2, "Rdo1to1", 12, 48, 57, 17);
    Rdo1to1->SetCaption("1:1");
    Rdo1toN = CreateControl<TRadioButton>(GroupBox2, "Rdo1toN", 96, 48, 57, 17);
    Rdo1toN->SetCaption("1:N");

    CmdOK = CreateControl<TButton>(this, "CmdOK", 240, 12, 81, 25);
    CmdOK->SetCaption("OK");
    CmdOK->SetDefault(true);
    // The modal result makes the form try to close after the click, which is why a refused OK has
    // to be stopped in OnCloseQuery.
    CmdOK->SetModalResult(mrOk);
    CmdCancel = CreateControl<TButton>(this, "CmdCancel", 240, 44, 81, 25);
    CmdCancel->SetCaption("Cancel");
    CmdCancel->SetCancel(true);
    CmdCancel->SetModalResult(mrCancel);
    CmdDefault = CreateControl<TButton>(this, "CmdDefault", 240, 76, 81, 25);
    CmdDefault->SetCaption("Default");
    CmdHelp = CreateControl<TButton>(this, "CmdHelp", 240, 108, 81, 25);
    CmdHelp->SetCaption("&Help");

    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
    CmdDefault->OnClick = [this](TComponent*) { CmdDefaultClick(); };
    CmdHelp->OnClick = [this](TComponent*) { CmdHelpClick(); };
    // Both events reload the port's settings. Should both come for one choice, the second reload
    // just sets the same values again.
    CboComPort->OnChange = [this](TComponent*) { CboComPortChange(); };
    CboComPort->OnSelect = [this](TComponent*) { CboComPortChange(); };
    // A refused OK keeps the dialog open once; Cancel and the close box always close.
    OnCloseQuery = [this](TComponent*, bool& canClose) {
        canClose = closeAllowed_;
        // Set back after use, so that one refusal does not block the next attempt to close.
        closeAllowed_ = true;
    };
}

// Fills the lists before selecting in them, since SelectText finds just what is already there. The
// port and device come from the active ladder's PLC or, without a ladder window, from the stored
// preferences.
void TCommParamSettings::LoadSettings()
{
    Fill(CboBaudRate, kBaudRates);
    Fill(CboDataLength, kDataLengths);
    Fill(CboParity, {LoadResString(kStrEven), LoadResString(kStrOdd), LoadResString(kStrNone)});
    Fill(CboStopBits, kStopBits);
    Fill(CboComPort, kPorts);

    int port = 0;
    std::string device;
    if (frame_.HasActiveLadderWindow()) {
        CPlc* plc = frame_.ActiveLadderPlc();
        if (!plc)
            throw InternalErrorException("the active ladder has no PLC");
        port = plc->GetComPort();
        // Port indexes count from 0 and names from 1: index 1 selects "COM2".
        SelectText(CboComPort, FormatText("COM%d", port + 1));
        device = FormatText("%03d", plc->GetDeviceNumber());
    } else {
        SelectText(CboComPort, frame_.GetComPortSetting());
        // Read back from the list rather than from the preference, so a name the list lacks ends
        // up as port 0.
        port = SelectedPort();
        // The mask keeps the number within 0 to 255; 5 is shown as "005".
        device = FormatText("%03d", frame_.GetDeviceNumberSetting() & 0xFF);
    }
    TxtDeviceNumber->SetText(device);
    // Called directly, so that the first filling does not depend on a change event being raised by
    // the selection above.
    LoadPortSettings(port);
}

// Overwrites the serial boxes and the network type with those of the given port, dropping edits
// not yet stored. The device number stays, as it belongs to the PLC. A port without a network
// leaves the boxes as they were.
void TCommParamSettings::LoadPortSettings(int portIndex)
{
    CPlcNetwork* network = GetPortNetwork(portIndex);
    if (!network)
        return;
    const CommunicationData& data = network->GetCommunicationData();
    (data.GetNetworkType() != 0 ? Rdo1toN : Rdo1to1)->SetChecked(true);
    // The settings the port uses with the program's PLC: where its family cannot talk in the
    // stored data bits, the family's own, which OK then stores. A port that monitors another PLC
    // keeps its own until monitoring ends.
    std::string baud, dataBits, parity, stopBits;
    // The four texts are used just when PortSettingsReplaced returns true; otherwise the network's
    // own settings are shown below.
    if (CPlc* plc = frame_.ActiveLadderPlc();
        plc && !MonitorsAnotherPlc(portIndex) &&
        plc->PortSettingsReplaced(data.GetDataLengthText(), baud, dataBits, parity, stopBits)) {
        SelectText(CboBaudRate, baud);
        SelectText(CboDataLength, dataBits);
        SelectText(CboParity, parity);
        SelectText(CboStopBits, stopBits);
        return;
    }
    SelectText(CboBaudRate, data.GetBaudRateText());
    SelectText(CboDataLength, data.GetDataLengthText());
    SelectText(CboStopBits, data.GetStopBitsText());
    // The network gives parity as a letter, which has to be turned into the list's wording first.
    SelectText(CboParity, ParityEntry(data.GetParityText()));
}

bool TCommParamSettings::MonitorsAnotherPlc(int portIndex)
{
    if (!IsPortMonitoring(portIndex))
        return false;
    CPlc* plc = frame_.ActiveLadderPlc();
    // With the port monitored, the answer is false just when the active PLC is set to this very
    // port and is itself being monitored. A program set to COM1 therefore gives true for a
    // monitored COM2.
    return !plc || plc->GetComPort() != portIndex || !frame_.IsPlcMonitored(*plc);
}

// Compares in the wording of the lists, hence ParityEntry for the stored letter. The device number
// is left out, and a port without a network has nothing to differ from.
bool TCommParamSettings::ChangesPortSettings(int portIndex)
{
    const CPlcNetwork* network = GetPortNetwork(portIndex);
    if (!network)
        return false;
    const CommunicationData& data = network->GetCommunicationData();
    return SelectedText(CboBaudRate) != data.GetBaudRateText() ||
           SelectedText(CboDataLength) != data.GetDataLengthText() ||
           SelectedText(CboParity) != ParityEntry(data.GetParityText()) ||
           SelectedText(CboStopBits) != data.GetStopBitsText() || Rdo1toN->Checked() != (data.GetNetworkType() != 0);
}

int TCommParamSettings::SelectedPort() const
{
    const int index = ComPortIndexFromName(SelectedText(CboComPort));
    // An unknown name becomes 0, so callers can use the result as a port index without testing it.
    return index < 0 ? 0 : index;
}

int TCommParamSettings::MaxDeviceNumber()
{
    if (CPlc* plc = frame_.ActiveLadderPlc())
        return plc->GetMaxDeviceNumber();
    if (std::unique_ptr<CPlc> plc = frame_.CreateDefaultPlc())
        return plc->GetMaxDeviceNumber();
    // With no PLC to ask, the lower limit applies, and SaveSettings then picks the message for the
    // range up to 31.
    return 31;
}

// Works in a fixed order: checks, file and PLC, network, then the fit to the PLC's family. False
// means nothing was changed; a failed write is reported but still gives true, because the settings
// have been applied by then.
bool TCommParamSettings::SaveSettings()
{
    const std::string baud = SelectedText(CboBaudRate);
    const std::string dataBits = SelectedText(CboDataLength);
    const std::string parity = SelectedText(CboParity);
    const std::string stopBits = SelectedText(CboStopBits);
    const std::string port = SelectedText(CboComPort);
    const std::string device = TxtDeviceNumber->Text();
    const int portIndex = SelectedPort();

    // A number the PLC cannot take would sit in the file while the PLC kept its old one: refused
    // before anything is stored.
    const int maxDevice = MaxDeviceNumber();
    int number = 0;
    // With a limit of 31, "031" passes and "32" is refused. The parse comes first, since number
    // means nothing if it fails.
    if (!ParseDeviceNumber(device, number) || number > maxDevice) {
        MessageBox(LoadResString(maxDevice > 31 ? kStrDeviceRange255 : kStrDeviceRange31),
                   LoadResString(kStrErrorCaption), mbOK, miError, this);
        FocusControl(TxtDeviceNumber);
        return false;
    }

    // The line of a port that monitors another PLC stays in the settings that monitoring reads it
    // in: refused before anything is stored.
    const bool monitoredByAnother = MonitorsAnotherPlc(portIndex);
    // Unchanged settings pass even on such a port, so the port choice and the device number can
    // still be stored while monitoring runs.
    if (monitoredByAnother && ChangesPortSettings(portIndex)) {
        MessageBox(FormatText(LoadResString(kStrMonitoredPortKept), port), LoadResString(kStrErrorCaption), mbOK,
                   miError, this);
        return false;
    }

    const std::string ini = GetIniFileName();
    const bool withLadder = frame_.HasActiveLadderWindow();
    CPlc* plc = frame_.ActiveLadderPlc();
    // Thrown ahead of the first write, so the file is not left half updated.
    if (withLadder && !plc)
        throw InternalErrorException("the active ladder has no PLC");
    // Every write is checked: settings that did not reach the file must not pass for stored.
    bool written = IniWriteString(ini, LoadResString(kStrPreferences), LoadResString(kStrComPortKey), port);
    if (plc)
        plc->SetComPort(portIndex);
    // The write stands before "&& written" so that it is still carried out after an earlier one
    // failed. The section is named after the port, such as COM2, which gives each port its own set
    // of values.
    written = IniWriteString(ini, port, LoadResString(kStrDeviceNumberKey), device) && written;
    // Narrowed after the check against maxDevice above.
    if (plc)
        plc->SetDeviceNumber(static_cast<unsigned char>(number));

    // Parity goes into the file as the list's wording, not as the letter the network gives.
    for (const auto& [key, value] : {std::pair<const char*, const std::string&> {"BaudRate", baud},
                                     {"DataLength", dataBits}, {"Parity", parity}, {"StopBits", stopBits}})
        written = IniWriteString(ini, port, key, value) && written;
    CPlcNetwork* network = GetPortNetwork(portIndex);
    // The type is first set to 0 for 1:1, and the 1:N branch below raises it to 1, in step with
    // the text written to the file.
    if (network)
        network->GetCommunicationData().SetNetworkType(0);
    if (Rdo1toN->Checked()) {
        written = IniWriteString(ini, port, "Network", "1ToN") && written;
        if (network)
            network->GetCommunicationData().SetNetworkType(1);
    } else {
        written = IniWriteString(ini, port, "Network", "1To1") && written;
    }
    // Done whether or not the writes succeeded, so the port follows the dialog even when the file
    // could not be updated.
    if (network)
        network->SetCommunicationParameters(port, baud, parity, dataBits, stopBits);
    if (!written)
        MessageBox(LoadResString(kStrNotWritten) + ini, LoadResString(kStrErrorCaption), mbOK, miError, this);
    // The same check as for a PLC chosen in PLC Selection: data bits its family cannot talk in are
    // not kept, and the user is told what the port uses instead. On a port that monitors another
    // PLC the program's own exchange fits it, when it takes the port.
    if (plc && !monitoredByAnother) {
        // Comes after the port has received the new parameters, so that it is those that are
        // checked. An empty text means there is nothing to tell the user.
        const std::string replaced = plc->FitPortSettings(portIndex);
        if (!replaced.empty())
            MessageBox(replaced, Caption(), mbOK, miInformation, this);
    }
    return true;
}

void TCommParamSettings::CmdOKClick()
{
    // The click handler cannot stop the closing itself, so it leaves the refusal in closeAllowed_
    // for the close query that follows.
    if (!SaveSettings())
        closeAllowed_ = false;
}

// Changes just the four serial boxes; nothing is stored or applied until OK. The port that comes
// with the defaults is not selected, and the device number and network type stay as they are. With
// no PLC to ask, the boxes are left alone.
void TCommParamSettings::CmdDefaultClick()
{
    short port = 0;
    std::string baud, dataBits, parity, stopBits;
    if (CPlc* plc = frame_.ActiveLadderPlc()) {
        plc->GetPlcDefaultComParameter(port, baud, dataBits, parity, stopBits);
    } else if (std::unique_ptr<CPlc> made = frame_.CreateDefaultPlc()) {
        made->GetPlcDefaultComParameter(port, baud, dataBits, parity, stopBits);
    } else {
        return;
    }
    SelectText(CboBaudRate, baud);
    SelectText(CboDataLength, dataBits);
    SelectText(CboParity, parity);
    SelectText(CboStopBits, stopBits);
}

// Without a ladder the help file is that of a default PLC, made for this call and freed after it;
// if none can be made, the button does nothing.
void TCommParamSettings::CmdHelpClick()
{
    if (CPlc* plc = frame_.ActiveLadderPlc()) {
        Application()->HelpFileContext(plc->HelpFileName(), kCommSettingsHelpContext);
    } else if (std::unique_ptr<CPlc> made = frame_.CreateDefaultPlc()) {
        Application()->HelpFileContext(made->HelpFileName(), kCommSettingsHelpContext);
    }
}

void TCommParamSettings::CboComPortChange()
{
    LoadPortSettings(SelectedPort());
}

// LoadSettings must come before ShowModal, or the lists would be empty. The modal result is not
// needed, because OK has already stored the settings in its click handler.
void RunCommParamSettings(TComponent* owner, IOnlineFrame& frame)
{
    auto dialog = MakeOwned<TCommParamSettings>(owner, frame);
    dialog->LoadSettings();
    dialog->ShowModal();
}
