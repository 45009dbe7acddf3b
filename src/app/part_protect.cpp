/*
 * Sets or lifts a ladder's part protection from an ID typed into a small form. InitializeDialog
 * must run before the form is shown, because it picks the mode that CmdOKClick later follows. The
 * click checks the input, then writes the protected rung and the ID to the ladder. A refused input
 * keeps the form open through closeAllowed_, which Refuse clears and FormCloseQuery reads and sets
 * again.
 */
#include "app/part_protect.h"

#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "platform/graphics/drawing_tools.h"
#include "platform/system/message_box.h"
#include "platform/ui/std_controls.h"

namespace {
constexpr int kSetCaption = 2850;
constexpr int kCancelCaption = 2851;
constexpr int kNotDigits = 2852;
constexpr int kNotEqual = 2853;
constexpr int kBothFields = 2854;
constexpr int kWrongId = 2855;
constexpr int kPartProtectErrorCaption = 77;
// Longer than the nine digits allowed, so an ID such as 1234567890 is held whole and refused
// instead of being cut to a valid one.
constexpr int kFieldLength = 12;

// A protect ID is 1 to 9 decimal digits, nothing else (no blank, no sign).
bool IsValidProtectId(const std::string& text)
{
    if (text.empty() || text.size() > static_cast<std::size_t>(TPartProtect::kMaxIdDigits))
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}
} // namespace

TPartProtect::TPartProtect(TComponent* owner, CLadder* ladder, TControl* view)
    : TForm(owner), ladder_(ladder), view_(view)
{
    SetName("PartProtect");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientSize(264, 98);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);
    LblID = CreateControl<TLabel>(this, "LblID", 8, 12, 100, 13);
    LblID->SetCaption("Protect ID");
    LblConfirmation = CreateControl<TLabel>(this, "LblConfirmation", 8, 40, 100, 13);
    LblConfirmation->SetCaption("ID for confirmation");
    TxtID = CreateControl<TMaskEdit>(this, "TxtID", 128, 8, 128, 21);
    TxtConfirmation = CreateControl<TMaskEdit>(this, "TxtConfirmation", 128, 36, 128, 21);
    for (TMaskEdit* edit : {TxtID, TxtConfirmation}) {
        edit->SetMaxLength(kFieldLength);
        edit->SetPasswordChar('*');
    }
    CmdOK = CreateControl<TBitBtn>(this, "CmdOK", 48, 66, 81, 25);
    CmdOK->SetKind(bkOK);
    // CmdOKClick sets no modal result itself; closing is left to the button's kind, and a refusal
    // can only stop it in the close query.
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
    CmdCancel = CreateControl<TBitBtn>(this, "CmdCancel", 136, 66, 81, 25);
    CmdCancel->SetKind(bkCancel);
    CmdCancel->SetCaption("Cancel");
    OnCloseQuery = [this](TComponent*, bool& canClose) { FormCloseQuery(canClose); };
}

TPartProtect::~TPartProtect() = default;

void TPartProtect::InitializeDialog()
{
    // A protect rung of -1 means that nothing is protected. Without a ladder the form stays in
    // setting mode.
    cancelling_ = ladder_ && ladder_->GetPartProtectRung() != -1;
    if (!cancelling_) {
        SetCaption(LoadResString(kSetCaption));
        return;
    }
    SetCaption(LoadResString(kCancelCaption));
    // Lifting needs the ID once, so the second field goes and CmdOKClick skips its checks.
    LblConfirmation->SetVisible(false);
    TxtConfirmation->SetVisible(false);
}

void TPartProtect::Refuse(int messageId, TMaskEdit* focus)
{
    MessageBox(LoadResString(messageId), LoadResString(kPartProtectErrorCaption), mbOK, miError, this);
    FocusControl(focus);
    closeAllowed_ = false;
}

void TPartProtect::CmdOKClick()
{
    const std::string id = TxtID->Text();
    const std::string confirmation = TxtConfirmation->Text();
    // The order decides which message appears: 12a and 12b are reported as unequal, 12a typed
    // twice as not digits. The two fields are compared as text, so 042 and 42 do not match.
    if (id.empty())
        return Refuse(kBothFields, TxtID);
    if (!cancelling_) {
        if (confirmation.empty())
            return Refuse(kBothFields, TxtConfirmation);
        if (id != confirmation)
            return Refuse(kNotEqual, TxtID);
    }
    if (!IsValidProtectId(id))
        return Refuse(kNotDigits, TxtID);
    // Nine digits always fit: the ID is kept as its value, so leading zeros do not matter.
    const unsigned long value = std::stoul(id);
    if (!ladder_)
        return;
    // Rung and ID change together. With the cursor on rung index 4 the stored rung is 5; lifting
    // stores -1 in both, a value no nine-digit ID can have.
    if (cancelling_) {
        if (value != ladder_->GetPartProtectID())
            return Refuse(kWrongId, TxtID);
        ladder_->SetPartProtectRung(-1);
        ladder_->SetPartProtectID(static_cast<unsigned long>(-1));
    } else {
        // The cursor's rung and every rung above it form the protected part.
        ladder_->SetPartProtectRung(ladder_->GetCurrentRungIndex() + 1);
        ladder_->SetPartProtectID(value);
    }
    ladder_->RecalculateRungStartPixels();
    if (view_)
        view_->Invalidate();
    ladder_->SetNeedsRecompiling(true);
    // The protection is saved with the document: closing without saving must ask first.
    ladder_->SetDirty(true);
}

void TPartProtect::FormCloseQuery(bool& canClose)
{
    // A refusal blocks exactly one close. Without the reset, Cancel would be blocked too after a
    // wrong entry.
    canClose = closeAllowed_;
    closeAllowed_ = true;
}
