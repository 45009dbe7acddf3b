/*
 * Edits the two preset ranges of expansion registers on a private copy of the ladder's record.
 * Execute makes the copy, fills both sets of controls from it and, once the modal loop ends with
 * OK, hands the copy to the ladder or removes the record. An Edit click checks that range's
 * numbers into the copy and opens the value editor on its presets, while an OK click checks both
 * ranges before it settles either. Refusals share closeAllowed_, which vetoes the next close and
 * is then set again.
 */
#include "editor/ex_data_register.h"

#include <string>

#include "editor/ex_data_entry.h"
#include "editor/ex_data_values.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "ladder/ex_data.h"
#include "ladder/ladder.h"
#include "platform/graphics/drawing_tools.h"
#include "platform/system/message_box.h"
#include "platform/ui/std_controls.h"

namespace {
constexpr int kOutOfRange = 745;
constexpr int kExDataRegisterInvalidData = 749;
constexpr int kExDataRegisterErrorCaption = 77;
constexpr uint32_t kNoRelay = 0xFFFFFFFF;
// kRegisterEnd is exclusive: the last register a range may cover is 7999.
constexpr long kFirstRegister = 2000, kRegisterEnd = 8000;

// An unused relay is shown as 0 instead of 4294967295, which is longer than the field's four
// characters.
std::string RelayText(uint32_t relay)
{
    return relay == kNoRelay ? std::string("0") : std::to_string(relay);
}
} // namespace

TExDataRegister::TExDataRegister(TComponent* owner) : TForm(owner)
{
    SetName("ExDataRegister");
    SetCaption("Expansion Data Register Settings");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientSize(352, 288);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);
    BuildRange(0, 8);
    BuildRange(1, 128);
    CmdOK = CreateControl<TBitBtn>(this, "CmdOK", 88, 252, 81, 25);
    CmdOK->SetKind(bkOK);
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
    CmdCancel = CreateControl<TBitBtn>(this, "CmdCancel", 184, 252, 81, 25);
    CmdCancel->SetKind(bkCancel);
    CmdCancel->SetCaption("Cancel");
    OnCloseQuery = [this](TComponent*, bool& canClose) {
        canClose = closeAllowed_;
        closeAllowed_ = true;
    };
}

TExDataRegister::~TExDataRegister() = default;

void TExDataRegister::BuildRange(int i, int top)
{
    TRangeControls& r = RangeOf(i);
    const std::string n = i == 0 ? "1" : "2";
    r.group = CreateControl<TGroupBox>(this, "GroupBox" + n, 8, top, 337, 113);
    // The check box is a child of the form, not of the group, so its position is in form
    // coordinates and lands on the group's top edge.
    r.area = CreateControl<TCheckBox>(this, "ChkArea" + n, 16, top - 2, 140, 17);
    r.area->SetCaption("Use Preset Range " + n);
    r.lblDR = CreateControl<TLabel>(r.group, "LblDR" + n, 16, 24, 50, 13);
    r.lblDR->SetCaption("DR No.");
    r.dr = CreateControl<TEdit>(r.group, "TxtDR" + n, 72, 20, 57, 21);
    r.lblPoints = CreateControl<TLabel>(r.group, "LblPoints" + n, 160, 24, 50, 13);
    r.lblPoints->SetCaption("Quantity");
    r.points = CreateControl<TEdit>(r.group, "TxtPoints" + n, 216, 20, 57, 21);
    r.chkInit = CreateControl<TCheckBox>(r.group, "ChkInitRelay" + n, 16, 52, 150, 17);
    r.chkInit->SetCaption("Use Initializing Relay");
    r.lblInit = CreateControl<TLabel>(r.group, "LblInitRelay" + n, 176, 54, 12, 13);
    r.lblInit->SetCaption("M");
    r.initRelay = CreateControl<TEdit>(r.group, "TxtInitRelay" + n, 192, 50, 57, 21);
    r.chkBackup = CreateControl<TCheckBox>(r.group, "ChkBackupRelay" + n, 16, 80, 150, 17);
    r.chkBackup->SetCaption("Use Backup Relay");
    r.lblBackup = CreateControl<TLabel>(r.group, "LblBackupRelay" + n, 176, 82, 12, 13);
    r.lblBackup->SetCaption("M");
    r.backupRelay = CreateControl<TEdit>(r.group, "TxtBackupRelay" + n, 192, 78, 57, 21);
    for (TEdit* edit : {r.dr, r.points, r.initRelay, r.backupRelay})
        edit->SetMaxLength(4);
    r.edit = CreateControl<TButton>(r.group, "CmdEdit" + n, 264, 76, 65, 25);
    r.edit->SetCaption("Edit");
    r.area->OnClick = [this, i](TComponent*) { ApplyEnabling(i); };
    r.chkInit->OnClick = [this, i](TComponent*) { ApplyEnabling(i); };
    r.chkBackup->OnClick = [this, i](TComponent*) { ApplyEnabling(i); };
    r.edit->OnClick = [this, i](TComponent*) { CmdEditClick(i); };
}

// Runs on a click on one of the range's three check boxes and once from Execute. The area box
// disables the rest of the range without clearing its texts, and is itself left out of the list,
// since otherwise it could not switch the range on again. Each relay box decides whether its
// number is visible, even in a disabled range.
void TExDataRegister::ApplyEnabling(int i)
{
    TRangeControls& r = RangeOf(i);
    const bool on = r.area->Checked();
    for (TControl* c : std::initializer_list<TControl*>{r.lblDR, r.dr, r.lblPoints, r.points, r.chkInit, r.chkBackup,
                                                        r.lblInit, r.initRelay, r.lblBackup, r.backupRelay, r.edit})
        c->SetEnabled(on);
    r.lblInit->SetVisible(r.chkInit->Checked());
    r.initRelay->SetVisible(r.chkInit->Checked());
    r.lblBackup->SetVisible(r.chkBackup->Checked());
    r.backupRelay->SetVisible(r.chkBackup->Checked());
}

void TExDataRegister::Execute(CLadder* ladder)
{
    ladder_ = ladder;
    const CExData* current = ladder ? ladder->GetExData() : nullptr;
    // Without a ladder or a record the dialog starts from a default one; the ladder's own record
    // stays untouched until OK.
    copy_ = current ? std::make_unique<CExData>(*current) : std::make_unique<CExData>();
    for (int i = 0; i < 2; ++i) {
        const TExDataRange& range = copy_->Range(i);
        TRangeControls& r = RangeOf(i);
        r.area->SetChecked(range.enabled);
        r.dr->SetText(std::to_string(range.dataRegister));
        r.points->SetText(std::to_string(range.quantity));
        r.chkInit->SetChecked(range.useInitializingRelay);
        r.initRelay->SetText(RelayText(range.initializingRelay));
        r.chkBackup->SetChecked(range.useBackupRelay);
        r.backupRelay->SetText(RelayText(range.backupRelay));
        // Called explicitly so that the controls match the states just set, whether or not
        // SetChecked raises a click.
        ApplyEnabling(i);
    }
    // On mrOk, CmdOKClick has already written the controls into the copy, so only the handover is
    // left.
    if (ShowModal() != mrOk || !ladder_)
        return;
    if (!Range1.area->Checked() && !Range2.area->Checked()) {
        ladder_->SetExData(nullptr);
    } else {
        copy_->SetChanged(true);
        ladder_->SetExData(std::move(copy_));
    }
    ladder_->SetDirty(true);
}

void TExDataRegister::Refuse(int messageId, TEdit* focus)
{
    MessageBox(LoadResString(messageId), LoadResString(kExDataRegisterErrorCaption), mbOK, miError, this);
    // A number in an unchecked range can be refused as well, and its field is disabled then, so
    // the focus moves only to a field that is visible and enabled.
    if (focus && focus->Visible() && focus->Enabled())
        FocusControl(focus);
    closeAllowed_ = false;
}

bool TExDataRegister::ReadAndCheckRange(int i)
{
    TRangeControls& r = RangeOf(i);
    long first = 0, quantity = 0;
    if (!ReadWholeNumber(r.dr->Text(), first)) {
        Refuse(kExDataRegisterInvalidData, r.dr);
        return false;
    }
    if (!ReadWholeNumber(r.points->Text(), quantity)) {
        Refuse(kExDataRegisterInvalidData, r.points);
        return false;
    }
    // With first register 7990 a quantity of 10 ends at 8000 and passes, while 11 is refused; a
    // quantity of 0 passes too.
    if (quantity < 0 || first < kFirstRegister || first + quantity > kRegisterEnd) {
        Refuse(kOutOfRange, r.dr);
        return false;
    }
    TExDataRange& range = copy_->Range(i);
    range.dataRegister = static_cast<uint32_t>(first);
    range.quantity = static_cast<uint32_t>(quantity);
    // Values are added for new registers, never cut here: the value editor's OK trims them.
    if (range.presets.size() < range.quantity)
        range.presets.resize(range.quantity, 0);
    return true;
}

void TExDataRegister::CmdEditClick(int i)
{
    // The range is checked before its values are edited; the editor works on the copy.
    const bool valid = ReadAndCheckRange(i);
    // Refuse blocks the next close for the sake of an OK click, but an Edit click closes nothing;
    // left cleared, the flag would swallow the next Cancel.
    closeAllowed_ = true;
    if (!valid)
        return;
    TExDataRange& range = copy_->Range(i);
    auto editor = MakeOwned<TEditExDataRegisters>(this);
    editor->Execute(range.dataRegister, range.quantity, range.presets);
}

void TExDataRegister::CmdOKClick()
{
    // Every field is read and checked before the copy changes, so a refusal changes nothing.
    struct TRead {
        long relay[2] = {-1, -1};
    } reads[2];
    for (int i = 0; i < 2; ++i) {
        TRangeControls& r = RangeOf(i);
        long value = 0;
        // The first register and the quantity must be numbers even in an unchecked range; relays
        // are read only when both the range and their own box are checked.
        if (!ReadWholeNumber(r.dr->Text(), value))
            return Refuse(kExDataRegisterInvalidData, r.dr);
        if (!ReadWholeNumber(r.points->Text(), value))
            return Refuse(kExDataRegisterInvalidData, r.points);
        if (!r.area->Checked())
            continue;
        TEdit* relays[2] = {r.initRelay, r.backupRelay};
        TCheckBox* uses[2] = {r.chkInit, r.chkBackup};
        for (int k = 0; k < 2; ++k) {
            if (!uses[k]->Checked())
                continue;
            if (!ReadWholeNumber(relays[k]->Text(), reads[i].relay[k]))
                return Refuse(kExDataRegisterInvalidData, relays[k]);
            // A negative relay would be stored as "no relay" while the relay is in use.
            if (reads[i].relay[k] < 0)
                return Refuse(kOutOfRange, relays[k]);
        }
    }
    // ReadAndCheckRange writes each range as soon as it passes: if the first passes and the second
    // is refused, the copy already holds the first one's new numbers and must be put back.
    const CExData before = *copy_;
    for (int i = 0; i < 2; ++i)
        if (!ReadAndCheckRange(i)) {
            *copy_ = before;
            return;
        }
    for (int i = 0; i < 2; ++i) {
        TRangeControls& r = RangeOf(i);
        TExDataRange& range = copy_->Range(i);
        if (!r.area->Checked()) {
            // An unchecked range loses its numbers and its edited values, as a default range
            // replaces it.
            range = TExDataRange();
            continue;
        }
        range.enabled = true;
        range.useInitializingRelay = r.chkInit->Checked();
        // An unchecked relay box drops the number behind it, which shows as 0 the next time the
        // dialog opens.
        range.initializingRelay = range.useInitializingRelay ? static_cast<uint32_t>(reads[i].relay[0]) : kNoRelay;
        range.useBackupRelay = r.chkBackup->Checked();
        range.backupRelay = range.useBackupRelay ? static_cast<uint32_t>(reads[i].relay[1]) : kNoRelay;
    }
}
