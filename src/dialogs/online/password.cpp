/*
 * Runs a modal dialog that removes or sets a PLC's program protection with a typed password.
 * RunPassword picks the form class, Execute stores the PLC and lets the virtual InitControls fit
 * choices and field lengths to it, and OK turns the text into bytes with PasswordBytes. The
 * command then runs as a line job on captured values, and a second callback closes the dialog or
 * reports the failure. closeAllowed_ links these steps: it keeps the window open after a refused
 * password or a click that sent a command.
 */
#include "dialogs/online/password.h"
#include "plc/link/line_plc.h"

#include <cctype>
#include <string_view>

#include "families/norvet/norvet_series_plc.h"
#include "foundation/resource_strings.h"
#include "foundation/settings.h"
#include "plc/main_window_services.h"
#include "plc/plc_family.h"
#include "platform/graphics/drawing_tools.h"
#include "platform/system/message_box.h"
#include "platform/ui/application.h"
#include "platform/ui/std_controls.h"

namespace {
constexpr int kPasswordCaption = 551;
constexpr int kEnglishGroup = 1519;
constexpr int kEnglishDisable = 1520;
constexpr int kTooLong = 2860;
constexpr int kNotHex = 2861;
constexpr int kReleaseFailed = 2862;
constexpr int kNotConfirmed = 2863;
constexpr int kProtectFailed = 2864;
constexpr int kPasswordErrorCaption = 77;
constexpr int kPasswordHelpContext = 146;

// True for an empty string as well, so callers test the length or emptiness themselves. The cast
// is needed because isxdigit is undefined for negative char values.
bool IsHex(const std::string& text)
{
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// Sets the communication-busy flag while it lives.
using TBusy = TCommunicationBusy;
} // namespace

// For a text password a passwordLength of 0 means no limit is checked here, which leaves the edit
// field's maximum as the only one.
int PasswordBytes(const TPlcFeatures& features, const std::string& password, CByteArray& bytes)
{
    bytes.clear();
    if (features.textPassword) {
        if (features.passwordLength > 0 && password.size() > std::size_t(features.passwordLength))
            return kTooLong;
        bytes.assign(password.begin(), password.end());
        return 0;
    }
    // Exactly four digits are required, leading zeros included: "12AB" passes, "2AB" is refused.
    // After this test stoul can neither throw nor overflow.
    if (password.size() != 4 || !IsHex(password))
        return kNotHex;
    // "12AB" becomes 0x12AB, sent as 0x12 and then 0xAB.
    const unsigned long value = std::stoul(password, nullptr, 16);
    bytes = {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value & 0xFF)};
    return 0;
}

TPassword::TPassword(TComponent* owner) : TForm(owner)
{
    SetName("Password");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientSize(300, 232);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);
    LblPassword = CreateControl<TLabel>(this, "LblPassword", 12, 14, 110, 13);
    LblPassword->SetCaption("Password:");
    TxtPassword = CreateControl<TMaskEdit>(this, "TxtPassword", 130, 10, 150, 21);
    LblConfirmPassword = CreateControl<TLabel>(this, "LblConfirmPassword", 12, 42, 110, 13);
    LblConfirmPassword->SetCaption("Confirm password:");
    TxtConfirmPassword = CreateControl<TMaskEdit>(this, "TxtConfirmPassword", 130, 38, 150, 21);
    for (TMaskEdit* edit : {TxtPassword, TxtConfirmPassword}) {
        edit->SetMaxLength(4);
        edit->SetPasswordChar('*');
    }
    GrbProtectType = CreateControl<TGroupBox>(this, "GrbProtectType", 12, 68, 276, 124);
    GrbProtectType->SetCaption("Disable/Enable Protect:");
    // Each row holds the address of a member pointer, so the loop can both create the button and
    // store it in its field. confirm tells whether that choice needs the password typed twice.
    struct TChoice {
        TRadioButton** button;
        const char *name, *text;
        bool confirm;
    } choices[] = {{&RdoUnprotect, "RdoUnprotect", "Disable Protect", false},
                   {&RdoReprotect, "RdoReprotect", "Enable Protect", true},
                   {&RdoReadProtect, "RdoReadProtect", "Set Read Protect", true},
                   {&RdoWriteProtect, "RdoWriteProtect", "Set Write Protect", true},
                   {&RdoReadWriteProtect, "RdoReadWriteProtect", "Set Read/Write Protect", true}};
    int top = 18;
    for (const TChoice& c : choices) {
        *c.button = CreateControl<TRadioButton>(GrbProtectType, c.name, 12, top, 250, 17);
        (*c.button)->SetCaption(c.text);
        // Copied because the handler outlives the choices table, which is local to the
        // constructor.
        const bool confirm = c.confirm;
        (*c.button)->OnClick = [this, confirm](TComponent*) { ShowConfirmation(confirm); };
        top += 20;
    }
    RdoUnprotect->SetChecked(true);
    ShowConfirmation(false);

    CmdOK = CreateControl<TBitBtn>(this, "CmdOK", 48, 200, 75, 25);
    CmdOK->SetKind(bkOK);
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
    CndCancel = CreateControl<TBitBtn>(this, "CndCancel", 130, 200, 75, 25);
    CndCancel->SetKind(bkCancel);
    CndCancel->SetCaption("Cancel");
    CmdHelp = CreateControl<TBitBtn>(this, "CmdHelp", 212, 200, 75, 25);
    CmdHelp->SetKind(bkHelp);
    CmdHelp->SetCaption("&Help");
    CmdHelp->OnClick = [this](TComponent*) { CmdHelpClick(); };
    TxtPassword->OnChange = [this](TComponent*) { TxtPasswordChange(); };
    OnCloseQuery = [this](TComponent*, bool& canClose) { FormCloseQuery(canClose); };
}

void TPassword::ShowConfirmation(bool show)
{
    LblConfirmPassword->SetVisible(show);
    TxtConfirmPassword->SetVisible(show);
}

// plc_ has to be set before InitControls, which reads the PLC's name and features. InitControls is
// called here and not in the constructor, where a virtual call would not reach the derived class.
void TPassword::Execute(CPlc* plc)
{
    plc_ = plc;
    InitControls();
    ShowModal();
}

void TPassword::ResetChoices()
{
    RdoUnprotect->SetChecked(true);
    ShowConfirmation(false);
    if (plc_)
        SetCaption(plc_->GetPlcName() + " " + LoadResString(kPasswordCaption));
}

// textLength is only the fallback for a text password whose PLC gives no length of its own. With
// passwordLength 0 the base dialog allows 4 characters and DzpasswordDlg97 allows 8; passwords
// that are not text get 4 in both.
void TPassword::SetFieldLengths(int textLength)
{
    const TPlcFeatures features = plc_ ? plc_->Features() : TPlcFeatures();
    int length = 4;
    if (features.textPassword)
        length = features.passwordLength > 0 ? features.passwordLength : textLength;
    TxtPassword->SetMaxLength(length);
    TxtConfirmPassword->SetMaxLength(length);
}

// Leaves Disable and the three read/write choices; the plain Enable choice belongs to
// DzpasswordDlg97.
void TPassword::InitControls()
{
    ResetChoices();
    RdoReprotect->SetVisible(false);
    SetFieldLengths(4);
}

// Leaves only Disable and Enable. With the read choices hidden and unchecked, CmdOKClick arrives
// at kind '1' for Enable.
void DzpasswordDlg97::InitControls()
{
    ResetChoices();
    RdoReadProtect->SetVisible(false);
    RdoWriteProtect->SetVisible(false);
    RdoReadWriteProtect->SetVisible(false);
    SetFieldLengths(8);
    if (plc_ && plc_->Features().ownProtectWording && GetUiLanguage() == LANGUAGE_ENGLISH) {
        GrbProtectType->SetCaption(LoadResString(kEnglishGroup));
        RdoUnprotect->SetCaption(LoadResString(kEnglishDisable));
    }
}

// Clearing closeAllowed_ makes the close query that follows the OK click fail, so the user can
// correct the entry.
void TPassword::Refuse(int messageId)
{
    MessageBox(LoadResString(messageId), LoadResString(kPasswordErrorCaption), mbOK, miError, this);
    closeAllowed_ = false;
}

// Warns while typing but leaves the text as it is; CmdOKClick checks it again. An empty field is
// accepted so that clearing it raises no message.
void TPassword::TxtPasswordChange()
{
    if (!plc_ || !plc_->Features().hexPassword)
        return;
    const std::string text = TxtPassword->Text();
    if (text.empty() || IsHex(text))
        return;
    TBusy busy;
    MessageBox(LoadResString(kNotHex), LoadResString(kPasswordErrorCaption), mbOK, miError, this);
}

// Checks run in order: PLC type, password format, confirmation. Nothing is sent until all of them
// pass, and a PLC outside the Norvet series gets no command.
void TPassword::CmdOKClick()
{
    auto* plc = dynamic_cast<CNorvetSeriesPlc*>(plc_);
    if (!plc)
        return;
    const std::string password = TxtPassword->Text();
    CByteArray bytes;
    if (const int refusal = PasswordBytes(plc->Features(), password, bytes))
        return Refuse(refusal);
    // Releasing needs no second entry, as the confirmation field is hidden for that choice.
    const bool release = RdoUnprotect->Checked();
    if (!release && TxtConfirmPassword->Text() != password)
        return Refuse(kNotConfirmed);
    // '2' is read, '3' is read/write, and '1' covers both write and plain Enable. The value is not
    // used when releasing.
    const char kind = RdoReadProtect->Checked() ? '2' : RdoReadWriteProtect->Checked() ? '3' : '1';
    // The dialog stays open until the PLC has answered: it closes once the PLC took the change, and
    // says so where it did not.
    closeAllowed_ = false;
    // Prevents a second command while the first is out; the result callback enables the button
    // again.
    CmdOK->SetEnabled(false);
    const std::shared_ptr<TLinePlc> line = TLinePlc::Of(*plc);
    // The dialog can be closed before the answer arrives, so the callback must reach it through
    // this guard and not through a captured this.
    const TStillThere<TPassword> dialog(this);
    RunOnLine<bool>(
        TLineJobKind::Command,
        [line, release, kind, bytes] {
            // The job works on the PLC object held by line and captures nothing of the dialog, so
            // it can finish after the dialog has gone.
            auto* series = dynamic_cast<CNorvetSeriesPlc*>(line->Get());
            if (!series)
                return false;
            return release ? series->ReleaseUserProgramProtect(bytes) != 0
                           : series->WriteUserProgramProtect(static_cast<unsigned char>(kind), bytes) != 0;
        },
        [dialog, release](bool& taken) {
            TPassword* self = dialog.Get();
            // With the dialog gone, a failure is still reported, in a box without an owner; a
            // success passes silently.
            if (!self) {
                if (!taken)
                    MessageBox(LoadResString(release ? kReleaseFailed : kProtectFailed),
                               LoadResString(kPasswordErrorCaption), mbOK, miError);
                return;
            }
            self->CmdOK->SetEnabled(true);
            if (!taken) {
                MessageBox(LoadResString(release ? kReleaseFailed : kProtectFailed),
                           LoadResString(kPasswordErrorCaption), mbOK, miError, self);
                return;
            }
            // This close is let through because the query after the OK click has already set
            // closeAllowed_ back to true.
            self->SetModalResult(mrOk);
        });
}

void TPassword::CmdHelpClick()
{
    if (plc_)
        Application()->HelpFileContext(plc_->HelpFileName(), kPasswordHelpContext);
}

// A refusal holds for one query only. Resetting the flag here lets Cancel or a later result close
// the dialog.
void TPassword::FormCloseQuery(bool& canClose)
{
    canClose = closeAllowed_;
    closeAllowed_ = true;
}

void RunPassword(TComponent* owner, CPlc* plc)
{
    // The PLC's family names its own form, if it has one.
    const std::string_view form = plc && plc->Family().passwordDialog ? plc->Family().passwordDialog : "";
    // Any form name other than the one compared here, or a null PLC, gets the base dialog.
    TOwned<TPassword> dialog;
    if (form == "DzpasswordDlg97")
        dialog = MakeOwned<DzpasswordDlg97>(owner);
    else
        dialog = MakeOwned<TPassword>(owner);
    dialog->Execute(plc);
}
