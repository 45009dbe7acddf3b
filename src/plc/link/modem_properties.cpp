/*
 * Builds a modal dialog over one modem's device path, init string and speed, checks what was typed
 * and writes it to the settings file. RunModemProperties creates the dialog and shows it; the OK
 * click edits a copy of the settings, which replaces modem_ only after the save has succeeded. A
 * refused entry shows a message and clears closeAllowed_, which the close query reads and then
 * sets again. The caller's settings change only when the dialog ends with mrOk.
 */
#include "plc/link/modem_properties.h"

#include "foundation/resource_strings.h"
#include "platform/system/message_box.h"
#include "platform/ui/std_controls.h"

namespace {

constexpr int kModemPropertiesStrError = 77;
constexpr int kStrNoDevice = 9160;
constexpr int kStrBadInit = 9161;
constexpr int kStrNotWritten = 9162;
constexpr std::size_t kMaxDeviceLength = 200;

// A device is a path name of the system's devices, typed by the user: absolute, one line.
bool IsDevicePath(const std::string& text)
{
    // The size is tested first, so text[0] is not read from an empty string. "/" alone is refused,
    // and a path of exactly 200 characters still passes.
    if (text.size() < 2 || text.size() > kMaxDeviceLength || text[0] != '/')
        return false;
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there,
    // compare below 0x20 and be refused as a control character.
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    return true;
}

} // namespace

const int TModemProperties::kSpeeds[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
const int TModemProperties::kSpeedCount = static_cast<int>(sizeof kSpeeds / sizeof kSpeeds[0]);

TModemProperties::TModemProperties(TComponent* owner, std::string iniFile, int index, const TModemConfig& modem)
    : TForm(owner), iniFile_(std::move(iniFile)), index_(index), modem_(modem)
{
    SetName("ModemProperties");
    SetCaption("Modem Properties");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientSize(320, 148);
    LblName = CreateControl<TLabel>(this, "LblName", 8, 8, 304, 16);
    LblName->SetCaption(modem.name);
    LblDevice = CreateControl<TLabel>(this, "LblDevice", 8, 38, 80, 16);
    LblDevice->SetCaption("Device:");
    TxtDevice = CreateControl<TEdit>(this, "TxtDevice", 96, 34, 216, 21);
    TxtDevice->SetText(modem.device);
    LblInit = CreateControl<TLabel>(this, "LblInit", 8, 66, 80, 16);
    LblInit->SetCaption("Init string:");
    TxtInit = CreateControl<TEdit>(this, "TxtInit", 96, 62, 216, 21);
    TxtInit->SetMaxLength(60);
    TxtInit->SetText(modem.init);
    LblSpeed = CreateControl<TLabel>(this, "LblSpeed", 8, 94, 80, 16);
    LblSpeed->SetCaption("Speed:");
    CboSpeed = CreateControl<TComboBox>(this, "CboSpeed", 96, 90, 100, 24);
    CboSpeed->SetStyle(csDropDownList);
    for (int i = 0; i < kSpeedCount; ++i) {
        CboSpeed->Items().Add(std::to_string(kSpeeds[i]));
        if (kSpeeds[i] == modem.baudRate)
            CboSpeed->SetItemIndex(i);
    }
    // A speed the list does not offer is kept until the user picks another.
    if (CboSpeed->ItemIndex() < 0) {
        // With 14400 stored, the eight speeds offered are followed by a ninth entry at index 8,
        // which is selected; OK then writes 14400 back.
        CboSpeed->Items().Add(std::to_string(modem.baudRate));
        CboSpeed->SetItemIndex(CboSpeed->Items().Count() - 1);
    }
    CmdOK = CreateControl<TBitBtn>(this, "CmdOK", 150, 118, 78, 25);
    CmdOK->SetKind(bkOK);
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
    CmdCancel = CreateControl<TBitBtn>(this, "CmdCancel", 234, 118, 78, 25);
    CmdCancel->SetKind(bkCancel);
    CmdCancel->SetCaption("Cancel");
    // A refusal holds for one close attempt: the flag is set again here, so Cancel or a corrected
    // OK can close the dialog afterwards.
    OnCloseQuery = [this](TComponent*, bool& canClose) {
        canClose = closeAllowed_;
        closeAllowed_ = true;
    };
}

void TModemProperties::Refuse(const std::string& message, TEdit* focus)
{
    MessageBox(message, LoadResString(kModemPropertiesStrError), mbOK, miError, this);
    if (focus)
        FocusControl(focus);
    closeAllowed_ = false;
}

void TModemProperties::CmdOKClick()
{
    TModemConfig changed = modem_;
    changed.device = TxtDevice->Text();
    changed.init = TxtInit->Text();
    if (!IsDevicePath(changed.device))
        return Refuse(LoadResString(kStrNoDevice), TxtDevice);
    // Only what the modem would be sent as it stands: the settings file keeps nothing else.
    if (SafeInitCommand(changed.init) != changed.init)
        return Refuse(LoadResString(kStrBadInit), TxtInit);
    const int speed = CboSpeed->ItemIndex();
    // The entries are decimal numbers added by the constructor, so std::stoi has digits to read.
    // With nothing selected (-1) the old speed stays.
    if (speed >= 0)
        changed.baudRate = std::stoi(CboSpeed->Items().Strings(speed));
    if (!SaveModemConfig(iniFile_, index_, changed))
        return Refuse(LoadResString(kStrNotWritten) + iniFile_, nullptr);
    modem_ = changed;
}

bool RunModemProperties(TComponent* owner, const std::string& iniFile, int index, TModemConfig& modem)
{
    auto dialog = MakeOwned<TModemProperties>(owner, iniFile, index, modem);
    if (dialog->ShowModal() != mrOk)
        return false;
    modem = dialog->Modem();
    return true;
}
