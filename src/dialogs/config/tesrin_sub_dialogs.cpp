/*
 * Runs the small modal dialogs behind the function area settings: high-speed counter, catch or
 * interrupt edge, data link master and slave, communication parameters, and password. Where a
 * dialog has an Execute, it copies the caller's packed bytes into members, fills the controls from
 * them and returns the result of ShowModal. The OK handlers read the controls, check what can be
 * mistyped and pack the values back into the members; the link master also hands them back through
 * its reference arguments. The dialogs that can refuse an entry share a close guard: Refuse or a
 * failed check clears closeAllowed_, and the close query that follows is turned down once.
 */
#include "dialogs/config/tesrin_sub_dialogs.h"

#include <vector>
#include <cstdlib>

#include "dialogs/config/settings_strings.h"
#include "families/tesrin/tesrin.h"
#include "families/tesrin/tesrin_function_area_codes.h"
#include "families/tesrin/tesrin_operand.h"
#include "foundation/resource_strings.h"
#include "foundation/text_helpers.h"
#include "platform/graphics/drawing_tools.h"
#include "platform/system/message_box.h"
#include "platform/system/modal_result.h"
#include "platform/ui/application.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "plc/main_window_services.h"
#include "plc/text_format.h"

namespace {

// Numbers of string resources, turned into text by LoadResString. A wrong number still compiles
// and simply shows another text. Names used below but absent here, such as sOutOfRange, come from
// the included headers.
enum : int {
    sOutputLetter = 8,
    sError = 77,
    sNotInput = 2606,
    sCatchRising = 2719,
    sCatchFalling = 2720,
    sPasswordNotCorrect = 2863,
    sPasswordBothAreas = 2865,
    sSlaveLine = 2953,
    sSlaveSettings = 2954,
    sInterruptRising = 2961,
    sInterruptFalling = 2962,
    sInterruptBoth = 2963,
    sNotOutput = 2970,
    sNoSlaves = 2975,
    sTesrinPasswordCharacters = 9952,
};

constexpr int kHelpContext = 111;

// An operand field as the configuration dialogs read it: a bare number gets the letter of the kind
// expected, and a valid operand is shown in its normal form. The refusal's text, empty when the
// field holds an operand of the type numbered below `limit`; `number` is then its number.
std::string OperandFieldError(TEdit* field, int letter, unsigned char type, int typeMessage, int limit, int& number)
{
    // The text as typed is kept apart because the "not valid" message quotes it, while `text` may
    // gain a letter.
    const std::string typed = field->Text();
    std::string text = typed;
    if (IsSignedNumberText(text))
        text = LoadResString(letter) + text;
    // The operand class does the parsing, and its own message is passed on when the text is no
    // operand at all.
    CTesrinOperand operand(text);
    if (!operand.IsValid())
        return operand.GetErrorMessage();
    // The field is rewritten before the type and the limit are checked, so an operand of the wrong
    // kind is also shown in normal form when it is refused.
    field->SetText(operand.GetFormattedText());
    if (operand.GetOperandType() != type)
        return LoadResString(typeMessage);
    // The limit is exclusive: with 30, the numbers 0 to 29 pass and 30 is refused.
    if (operand.GetNumber() >= limit)
        return PlcFormat(LoadResString(sNotValidForPlc).c_str(), typed.c_str());
    // `number` is written on success alone, so a caller's starting value survives a refusal.
    number = operand.GetNumber();
    return std::string();
}

// Makes a standard 75 by 25 button. The kind gives it its modal result, which is why no OK or
// Cancel handler here closes the form itself.
TBitBtn* Button(TForm* form, const char* name, TBitBtnKind kind, int left, int top)
{
    auto* button = form->CreateControl<TBitBtn>(form, name, left, top, 75, 25);
    button->SetKind(kind);
    return button;
}

// The label sits 3 pixels below `top`, so a caller can pass the same `top` for a label and the
// edit or list beside it and the texts line up. Positions are relative to `parent`, which may be a
// group box.
TLabel* Label(TForm* form, TWinControl* parent, const char* name, const char* caption, int left, int top, int width)
{
    auto* label = form->CreateControl<TLabel>(parent, name, left, top + 3, width, 13);
    label->SetCaption(caption);
    return label;
}

// A pick-only list: the user can't type into it, so its state is the item index alone, with -1 for
// no selection.
TComboBox* DropDown(TForm* form, TWinControl* parent, const char* name, int left, int top, int width)
{
    auto* list = form->CreateControl<TComboBox>(parent, name, left, top, width, 21);
    list->SetStyle(csDropDownList);
    return list;
}

// Replaces the whole list. Clearing loses the selection, so set the item index after this call,
// not before.
void SetComboItems(TComboBox* list, const std::vector<std::string>& items)
{
    list->Items().Clear();
    for (const std::string& item : items)
        list->Items().Add(item);
}

// Gives the sub-dialogs one look: fixed border, centred on the owner, same font. The size is that
// of the client area, which the control positions in the constructors count on.
void SetupForm(TForm* form, const char* name, const std::string& caption, int width, int height)
{
    form->SetName(name);
    form->SetCaption(caption);
    form->SetBorderStyle(bsDialog);
    form->SetPosition(poOwnerFormCenter);
    form->Font().SetName("MS Sans Serif");
    form->Font().SetHeight(-11);
    form->SetClientSize(width, height);
}

} // namespace

// Strict decimal reading: an optional sign and one to nine digits, nothing else. "+12" gives 12,
// while "", "-", "1 2" and "0x5" are refused. On refusal `value` keeps what it held, so callers
// must look at the result or start from a sensible value.
bool ParseTesrinNumber(const std::string& text, long& value)
{
    std::size_t i = 0;
    if (!text.empty() && (text[0] == '+' || text[0] == '-'))
        i = 1;
    // The first test catches both an empty text and a lone sign. Nine digits at most, 999999999,
    // fit a 32-bit long, so strtol can't overflow.
    if (i >= text.size() || text.size() - i > 9)
        return false;
    for (std::size_t k = i; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9')
            return false;
    value = std::strtol(text.c_str(), nullptr, 10);
    return true;
}

// --- The shared close guard -------------------------------------------------------------------

TTesrinSubDialog::TTesrinSubDialog(TComponent* owner) : TForm(owner)
{
    // Hooked up in the base constructor, so each derived dialog gets the guard without doing
    // anything for it.
    OnCloseQuery = [this](TComponent*, bool& canClose) { FormCloseQuery(canClose); };
}

// The guard works for one attempt: a refusal blocks the close that OK asked for, and the flag is
// set again at once. Without that reset, Cancel would be blocked too after a refused OK.
void TTesrinSubDialog::FormCloseQuery(bool& canClose)
{
    canClose = closeAllowed_;
    closeAllowed_ = true;
}

void TTesrinSubDialog::ShowError(const std::string& text) { MessageBox(text, LoadResString(sError), mbOK, miError, this); }

// Puts the user back in the offending field and blocks the coming close. It does not end the
// caller's handler, which has to return before it stores anything. A null field skips the focus
// change.
void TTesrinSubDialog::Refuse(TWinControl* field)
{
    if (field)
        FocusControl(field);
    closeAllowed_ = false;
}

// --- High-speed counter -----------------------------------------------------------------------

TTesrinHscSettings::TTesrinHscSettings(TComponent* owner) : TTesrinSubDialog(owner)
{
    SetupForm(this, "TesrinHscSettings", "High-speed Counter Settings", 300, 190);
    Label(this, this, "LblMode", "Mode", 12, 12, 40);
    CboMode = DropDown(this, this, "CboMode", 60, 12, 228);
    ChkClearInput = CreateControl<TCheckBox>(this, "ChkClearInput", 12, 44, 276, 17);
    ChkClearInput->SetCaption("Use HSC Reset Input");
    GrpOutput = CreateControl<TGroupBox>(this, "GrpOutput", 12, 70, 276, 72);
    ChkUseOutput = CreateControl<TCheckBox>(GrpOutput, "ChkUseOutput", 10, 16, 200, 17);
    ChkUseOutput->SetCaption("Enable Comparison");
    ChkUseOutput->OnClick = [this](TComponent*) { ChkUseOutputClick(); };
    LblOutput = Label(this, GrpOutput, "LblOutput", "Comparison Output", 10, 40, 110);
    // The output field starts disabled; ChkUseOutputClick ties it to the check box from then on.
    LblOutput->SetEnabled(false);
    TxtOutput = CreateControl<TEdit>(GrpOutput, "TxtOutput", 130, 40, 80, 21);
    TxtOutput->SetEnabled(false);
    CmdOK = Button(this, "CmdOK", bkOK, 51, 156);
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
    CmdCancel = Button(this, "CmdCancel", bkCancel, 132, 156);
    CmdHelp = Button(this, "CmdHelp", bkHelp, 213, 156);
    CmdHelp->OnClick = [this](TComponent*) { CmdHelpClick(); };
}

// The members have to be set before LoadSettings, which reads nothing else. `flags` packs the mode
// (0x10), the reset input (0x04) and the comparison (0x20); `twoPhaseCapable` counts as yes for
// the value 1 alone.
int TTesrinHscSettings::Execute(unsigned char flags, unsigned char output, CTesrin* plc, int twoPhaseCapable)
{
    flags_ = flags;
    output_ = output;
    plc_ = plc;
    twoPhase_ = twoPhaseCapable;
    LoadSettings();
    return ShowModal();
}

void TTesrinHscSettings::LoadSettings()
{
    if (twoPhase_ == 1) {
        SetComboItems(CboMode, {LoadResString(sSinglePhase), LoadResString(sTwoPhase)});
        CboMode->SetItemIndex(flags_ & 0x10 ? 1 : 0);
        CboMode->SetEnabled(true);
        ChkClearInput->SetVisible(true);
        ChkClearInput->SetChecked((flags_ & 0x04) != 0);
    } else {
        // A counter without two-phase counting gets a single entry and a disabled list, and its
        // reset input box is hidden. CmdOKClick clears both flag bits in that case, whatever was
        // loaded.
        SetComboItems(CboMode, {LoadResString(sSinglePhase)});
        CboMode->SetItemIndex(0);
        CboMode->SetEnabled(false);
        ChkClearInput->SetVisible(false);
    }
    ChkUseOutput->SetChecked((flags_ & 0x20) != 0);
    // Called directly because setting the check box to the state it already has need not raise a
    // click, and the output field must match either way.
    ChkUseOutputClick();
    // kNoByte means no output is stored, so there is no operand to show.
    if (output_ != tesrin_fa::kNoByte)
        TxtOutput->SetText(CTesrinOperand(LoadResString(sOutputLetter) + std::to_string(output_)).GetFormattedText());
}

void TTesrinHscSettings::ChkUseOutputClick()
{
    LblOutput->SetEnabled(ChkUseOutput->Checked());
    TxtOutput->SetEnabled(ChkUseOutput->Checked());
}

void TTesrinHscSettings::CmdOKClick()
{
    // Stored as the output when the comparison is off; OperandFieldError replaces it with 0 to 29
    // when it is on.
    int number = 255;
    if (ChkUseOutput->Checked()) {
        const std::string error =
            OperandFieldError(TxtOutput, sOutputLetter, OperandType::Output, sNotOutput, 30, number);
        // Returns before the members are touched, so a refused OK leaves flags_ and output_ as
        // they were loaded.
        if (!error.empty()) {
            ShowError(error);
            Refuse(TxtOutput);
            return;
        }
    }
    // Starts from the loaded flags so that bits this dialog doesn't show survive. For example,
    // 0x01 with two-phase and comparison chosen and no reset input becomes 0x11, then 0x39.
    unsigned flags = flags_;
    const bool twoPhase = twoPhase_ == 1;
    flags = twoPhase && CboMode->ItemIndex() > 0 ? (flags | 0x10) : (flags & ~0x10u);
    // The comparison sets and clears two bits together, 0x20 and 0x08, though loading looks at
    // 0x20 alone.
    flags = ChkUseOutput->Checked() ? (flags | 0x28) : (flags & ~0x28u);
    flags = twoPhase && ChkClearInput->Checked() ? (flags | 0x04) : (flags & ~0x04u);
    flags_ = static_cast<unsigned char>(flags);
    output_ = static_cast<unsigned char>(number);
}

void TTesrinHscSettings::CmdHelpClick()
{
    // plc_ names the help file, so without a PLC the button does nothing.
    if (plc_)
        Application()->HelpFileContext(plc_->HelpFileName(), kHelpContext);
}

// --- Catch or interrupt edge ------------------------------------------------------------------

TTesrinCatchInput::TTesrinCatchInput(TComponent* owner) : TForm(owner)
{
    // This dialog is a plain TForm without the close guard: a list selection can't be mistyped, so
    // its OK has nothing to refuse.
    SetupForm(this, "TesrinCatchInput", "Catch Input", 240, 90);
    CboCatchInput = DropDown(this, this, "CboCatchInput", 12, 14, 216);
    CmdOK = Button(this, "CmdOK", bkOK, 36, 54);
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
    CmdCancel = Button(this, "CmdCancel", bkCancel, 128, 54);
}

// Kind 2 is a catch input with two edges to choose from; any other kind is treated as an interrupt
// input, which adds "both".
int TTesrinCatchInput::Execute(unsigned char flags, int kind)
{
    flags_ = flags;
    if (kind == 2) {
        SetCaption(LoadResString(sCatchInput));
        SetComboItems(CboCatchInput, {LoadResString(sCatchRising), LoadResString(sCatchFalling)});
    } else {
        SetCaption(LoadResString(sInterruptInput));
        SetComboItems(CboCatchInput, {LoadResString(sInterruptRising), LoadResString(sInterruptFalling), LoadResString(sInterruptBoth)});
    }
    // Indexed by the low two bits of the flags: 1 is falling, 2 rising, 3 both. Code 0 also shows
    // as rising, so OK turns flags 0x40 into 0x42 even if the user changes nothing.
    static const int kEntryOfCode[4] = {0, 1, 0, 2};
    // A catch input offers no "both edges": code 3 then shows no selection and stays.
    CboCatchInput->SetItemIndex(kEntryOfCode[flags & 3] < CboCatchInput->Items().Count() ? kEntryOfCode[flags & 3] : -1);
    return ShowModal();
}

void TTesrinCatchInput::CmdOKClick()
{
    // The reverse of kEntryOfCode, in the order of the list entries; the two tables and the lists
    // filled in Execute must change together.
    static const unsigned kCodeOfEntry[3] = {2, 1, 3};
    // With no selection the index is -1 and the flags are left alone; otherwise the low two bits
    // are replaced and the upper six kept.
    const int entry = CboCatchInput->ItemIndex();
    if (entry >= 0 && entry < 3)
        flags_ = static_cast<unsigned char>((flags_ & ~3u) | kCodeOfEntry[entry]);
}

// --- Data link master -------------------------------------------------------------------------

TTesrinLinkMaster::TTesrinLinkMaster(TComponent* owner) : TTesrinSubDialog(owner)
{
    SetupForm(this, "TesrinLinkMaster", "Data Link Master Settings", 460, 260);
    LstStations = CreateControl<TListBox>(this, "LstStations", 12, 12, 170, 236);
    LstStations->OnClick = [this](TComponent*) { LstStationsClick(); };
    LstStations->OnKeyPress = [this](TComponent*, char&) { LstStationsClick(); };
    auto* master = CreateControl<TGroupBox>(this, "GrpMasterSettings", 192, 8, 256, 80);
    master->SetCaption("Master Settings");
    Label(this, master, "LblCommSpeed", "Baud Rate:", 10, 20, 70);
    CboCommSpeed = DropDown(this, master, "CboCommSpeed", 90, 20, 110);
    SetComboItems(CboCommSpeed, {"19200", "38400"});
    Label(this, master, "LblStations", "Slaves", 10, 48, 70);
    TxtStations = CreateControl<TEdit>(master, "TxtStations", 90, 48, 40, 21);
    // Two characters allow counts up to 99, more than the table holds, so the loops over stations
    // also stop at kSlaveStations.
    TxtStations->SetMaxLength(2);
    TxtStations->SetText("1");
    SpnStations = CreateControl<TUpDown>(master, "SpnStations", 130, 48, 16, 21);
    SpnStations->SetMin(1);
    SpnStations->SetMax(tesrin_fa::kSlaveStations);
    SpnStations->SetAssociate(TxtStations);
    // Connected after the first text and the up-down are in place: RefreshStationList uses
    // CboTransmit and CboReceive, which are created further down, and a change raised before then
    // would find null pointers.
    TxtStations->OnChange = [this](TComponent*) { RefreshStationList(); };
    GrpStationSetting = CreateControl<TGroupBox>(this, "GrpStationSetting", 192, 96, 256, 120);
    GrpStationSetting->SetCaption("Slave Settings");
    Label(this, GrpStationSetting, "LblTransmit", "TX", 10, 20, 30);
    CboTransmit = DropDown(this, GrpStationSetting, "CboTransmit", 40, 20, 50);
    Label(this, GrpStationSetting, "LblReceive", "RX", 110, 20, 30);
    CboReceive = DropDown(this, GrpStationSetting, "CboReceive", 140, 20, 50);
    // Each entry's position equals its value, so the item index is used directly as the TX or RX
    // number. Keep the lists starting at 0 and without gaps.
    SetComboItems(CboTransmit, {"0", "1", "2", "3", "4", "5", "6"});
    SetComboItems(CboReceive, {"0", "1", "2", "3", "4", "5", "6"});
    // Disabled until a station is selected, since the values belong to the selected line.
    CboTransmit->SetEnabled(false);
    CboReceive->SetEnabled(false);
    CboTransmit->OnChange = [this](TComponent*) { CboTransmitChange(); };
    // Both lists share one handler because TX and RX live in one byte, which is rebuilt whole.
    CboReceive->OnChange = [this](TComponent*) { CboTransmitChange(); };
    LblHint = CreateControl<TStaticText>(GrpStationSetting, "LblHint", 10, 52, 236, 17);
    LblHint->SetCaption("Choose Slave Module from Left Side");
    CmdSetAll = CreateControl<TButton>(GrpStationSetting, "CmdSetAll", 10, 80, 120, 25);
    CmdSetAll->SetCaption("Apply All Slaves");
    CmdSetAll->OnClick = [this](TComponent*) { CmdSetAllClick(); };
    CmdOK = Button(this, "CmdOK", bkOK, 276, 224);
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
    CmdCancel = Button(this, "CmdCancel", bkCancel, 362, 224);
}

// Works on copies of the format and the table; the caller's own change only when the dialog ends
// with OK, so Cancel drops every edit.
int TTesrinLinkMaster::Execute(unsigned char& format, TSlaveTable& table)
{
    format_ = format;
    table_ = table;
    // Baud code 5 is 38400; any other code is shown as 19200.
    CboCommSpeed->SetItemIndex(tesrin_fa::BaudCode(format_) == 5 ? 1 : 0);
    // No count is stored, so it is taken from the highest station with a nonzero entry. With
    // entries at stations 1 and 3 the count is 3, and station 2 is listed with zeros. An all-zero
    // table shows the full count.
    int count = tesrin_fa::kSlaveStations;
    for (int station = tesrin_fa::kSlaveStations; station >= 1; --station)
        if (table_[static_cast<std::size_t>(station - 1)] != 0) {
            count = station;
            break;
        }
    SpnStations->SetPosition(count);
    TxtStations->SetText(std::to_string(count));
    // Needed even though a text change refreshes the list: if the count is the same as before, no
    // change need be raised, yet the table may be different.
    RefreshStationList();
    const int result = ShowModal();
    if (result == mrOk) {
        format = format_;
        table = table_;
    }
    return result;
}

// Reports whether the field holds a number and nothing more; zero, negative and too large counts
// are left to the callers.
bool TTesrinLinkMaster::Stations(long& count) const { return ParseTesrinNumber(TxtStations->Text(), count); }

std::string TTesrinLinkMaster::StationLine(int station) const
{
    // Stations count from 1, table entries from 0. The low four bits are TX and the high four RX:
    // 0x32 reads as TX 2, RX 3.
    const unsigned entry = table_[static_cast<std::size_t>(station - 1)];
    return PlcFormat(LoadResString(sSlaveLine).c_str(), station, static_cast<int>(entry & 0x0F), static_cast<int>(entry >> 4));
}

void TTesrinLinkMaster::RefreshStationList()
{
    // Remembered before the clear, which drops the selection, so that the same station is selected
    // again after the rebuild if it is still listed.
    const int selected = LstStations->ItemIndex();
    LstStations->Items().Clear();
    long count = 0;
    // Happens while the user is typing, for instance with the field briefly empty, so there is no
    // message: the list stays empty and the value lists are disabled. CmdOKClick does the
    // complaining.
    if (!Stations(count) || count <= 0) {
        CboTransmit->SetEnabled(false);
        CboReceive->SetEnabled(false);
        return;
    }
    for (int station = 1; station <= count && station <= tesrin_fa::kSlaveStations; ++station)
        LstStations->Items().Add(StationLine(station));
    if (selected >= 0)
        LstStations->SetItemIndex(selected < LstStations->Items().Count() ? selected : 0);
}

void TTesrinLinkMaster::LstStationsClick()
{
    const int index = LstStations->ItemIndex();
    if (index < 0)
        return;
    GrpStationSetting->SetCaption(PlcFormat(LoadResString(sSlaveSettings).c_str(), index + 1));
    CboTransmit->SetEnabled(true);
    CboReceive->SetEnabled(true);
    const unsigned entry = table_[static_cast<std::size_t>(index)];
    CboTransmit->SetItemIndex(static_cast<int>(entry & 0x0F));
    CboReceive->SetItemIndex(static_cast<int>(entry >> 4));
}

void TTesrinLinkMaster::CboTransmitChange()
{
    const int index = LstStations->ItemIndex();
    if (index < 0)
        return;
    const int tx = CboTransmit->ItemIndex(), rx = CboReceive->ItemIndex();
    // A list without a selection counts as 0. TX 2 and RX 3 give 2 + 16 * 3 = 50, or 0x32, the
    // layout StationLine takes apart.
    table_[static_cast<std::size_t>(index)] = static_cast<unsigned char>((tx < 0 ? 0 : tx) + 16 * (rx < 0 ? 0 : rx));
    LstStations->Items().Put(index, StationLine(index + 1));
    // Selects the line again after its text is replaced, so the next change still goes to the same
    // station.
    LstStations->SetItemIndex(index);
}

// Gives every station within the count the values now in the two lists. Stations above the count
// keep their entries until OK clears them.
void TTesrinLinkMaster::CmdSetAllClick()
{
    const int tx = CboTransmit->ItemIndex(), rx = CboReceive->ItemIndex();
    const auto entry = static_cast<unsigned char>((tx < 0 ? 0 : tx) + 16 * (rx < 0 ? 0 : rx));
    long count = 0;
    if (Stations(count))
        for (long station = 1; station <= count && station <= tesrin_fa::kSlaveStations; ++station)
            table_[static_cast<std::size_t>(station - 1)] = entry;
    RefreshStationList();
}

void TTesrinLinkMaster::CmdOKClick()
{
    long count = 0;
    // An empty count, one that is no number, or none at all: no link to set up.
    if (!Stations(count) || count <= 0) {
        MessageBox(LoadResString(sNoSlaves), Caption(), mbOK, miError, this);
        Refuse(TxtStations);
        return;
    }
    // Replaces the low three bits, the baud code, and keeps the rest: 0x13 with 38400 chosen
    // becomes 0x15.
    format_ = static_cast<unsigned char>((format_ & ~7u) | (CboCommSpeed->ItemIndex() > 0 ? 5u : 4u));
    // Entries above the count are zeroed, since Execute derives the count from the last nonzero
    // entry and would otherwise bring dropped stations back.
    for (long station = count + 1; station <= tesrin_fa::kSlaveStations; ++station)
        table_[static_cast<std::size_t>(station - 1)] = 0;
}

// --- Data link slave --------------------------------------------------------------------------

TTesrinLinkSlave::TTesrinLinkSlave(TComponent* owner) : TTesrinSubDialog(owner)
{
    SetupForm(this, "TesrinLinkSlave", "Data Link Slave Settings", 230, 110);
    Label(this, this, "LblStationNo", "Slave No.", 12, 12, 70);
    TxtStationNo = CreateControl<TEdit>(this, "TxtStationNo", 100, 12, 40, 21);
    TxtStationNo->SetMaxLength(2);
    TxtStationNo->SetText("1");
    SpnStationNo = CreateControl<TUpDown>(this, "SpnStationNo", 140, 12, 16, 21);
    SpnStationNo->SetMin(1);
    SpnStationNo->SetMax(tesrin_fa::kSlaveStations);
    SpnStationNo->SetAssociate(TxtStationNo);
    Label(this, this, "LblCommSpeed", "Baud Rate", 12, 42, 70);
    CboCommSpeed = DropDown(this, this, "CboCommSpeed", 100, 42, 110);
    SetComboItems(CboCommSpeed, {"19200", "38400"});
    CmdOK = Button(this, "CmdOK", bkOK, 32, 76);
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
    CmdCancel = Button(this, "CmdCancel", bkCancel, 122, 76);
}

// The station and the baud rate are the only values shown; the other bits of `format` stay in
// format_ for CmdOKClick to keep.
int TTesrinLinkSlave::Execute(unsigned char format, int station)
{
    format_ = format;
    station_ = station;
    SpnStationNo->SetPosition(station);
    TxtStationNo->SetText(std::to_string(station));
    CboCommSpeed->SetItemIndex(tesrin_fa::BaudCode(format_) == 5 ? 1 : 0);
    return ShowModal();
}

void TTesrinLinkSlave::CmdOKClick()
{
    long station = 0;
    // Text that is no number is refused; a number out of range is quietly brought into range
    // below.
    if (!ParseTesrinNumber(TxtStationNo->Text(), station)) {
        ShowError(PlcFormat(LoadResString(sOutOfRange).c_str(), 1ul, static_cast<unsigned long>(tesrin_fa::kSlaveStations)));
        Refuse(TxtStationNo);
        return;
    }
    // Zero and negative numbers become 1, and 32 or more becomes kSlaveStations.
    station_ = station <= 0 ? 1 : station >= 32 ? tesrin_fa::kSlaveStations : static_cast<int>(station);
    // Only the baud code changes: port 2's parity, data and stop bits stay for its other protocols,
    // as the master keeps them.
    format_ = static_cast<unsigned char>((format_ & ~7u) | (CboCommSpeed->ItemIndex() > 0 ? 5u : 4u));
}

// --- Communication parameters -----------------------------------------------------------------

TTesrinCommSettings::TTesrinCommSettings(TComponent* owner) : TTesrinSubDialog(owner)
{
    SetupForm(this, "TesrinCommSettings", "Communication Parameters", 290, 250);
    int top = 12;
    // Places the label and then moves `top` to the next row, so the control beside it is created
    // at `top - 28`. Call it before creating the row's control.
    auto row = [&](const char* labelName, const char* caption) {
        TLabel* label = Label(this, this, labelName, caption, 12, top, 140);
        top += 28;
        return label;
    };
    row("LblBaudRate", "Baud Rate (bps):");
    CboBaudRate = DropDown(this, this, "CboBaudRate", 160, top - 28, 110);
    row("LblDataBit", "Data Bits:");
    CboDataBit = DropDown(this, this, "CboDataBit", 160, top - 28, 110);
    row("LblParity", "Parity:");
    CboParity = DropDown(this, this, "CboParity", 160, top - 28, 110);
    row("LblStopBit", "Stop Bits:");
    CboStopBit = DropDown(this, this, "CboStopBit", 160, top - 28, 110);
    row("LblTimeOver", "Receive Timeout (ms):");
    TxtTimeOver = CreateControl<TEdit>(this, "TxtTimeOver", 160, top - 28, 94, 21);
    SpnTimeOver = CreateControl<TUpDown>(this, "SpnTimeOver", 254, top - 28, 16, 21);
    // The timeout is stored in one byte as tens of milliseconds, hence steps of 10 and a top of
    // 255 * 10 = 2550.
    SpnTimeOver->SetMin(10);
    SpnTimeOver->SetMax(2550);
    SpnTimeOver->SetIncrement(10);
    SpnTimeOver->SetAssociate(TxtTimeOver);
    SpnTimeOver->OnClickButton = [this](TComponent*, TUDBtnType) { SpnTimeOverClick(); };
    LblDeviceNo = row("LblDeviceNo", "Device Number:");
    TxtDeviceNo = CreateControl<TEdit>(this, "TxtDeviceNo", 160, top - 28, 94, 21);
    SpnDeviceNo = CreateControl<TUpDown>(this, "SpnDeviceNo", 254, top - 28, 16, 21);
    SpnDeviceNo->SetMin(0);
    SpnDeviceNo->SetMax(31);
    SpnDeviceNo->SetAssociate(TxtDeviceNo);
    LblCommSwitch = row("LblCommSwitch", "Mode Selection Input:");
    TxtCommSwitch = CreateControl<TEdit>(this, "TxtCommSwitch", 160, top - 28, 110, 21);
    CmdOK = Button(this, "CmdOK", bkOK, 22, 216);
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
    CmdCancel = Button(this, "CmdCancel", bkCancel, 107, 216);
    CmdDefault = CreateControl<TButton>(this, "CmdDefault", 192, 216, 75, 25);
    CmdDefault->SetCaption("Default");
    CmdDefault->OnClick = [this](TComponent*) { CmdDefaultClick(); };
    // The positions in the lists are the codes of the format byte: baud 0 to 4, and none, odd,
    // even as 0 to 2. Reordering the entries would change what is stored.
    SetComboItems(CboBaudRate, {"1200", "2400", "4800", "9600", "19200"});
    SetComboItems(CboDataBit, {"7", "8"});
    SetComboItems(CboParity, {LoadResString(sNone), LoadResString(sOdd), LoadResString(sEven)});
    SetComboItems(CboStopBit, {"1", "2"});
}

// Port kind 0 shows the device number and the mode selection input, kind 1 hides both, and any
// other kind shows the device number alone.
int TTesrinCommSettings::Execute(unsigned char modeInput, unsigned char timeout, int portKind, unsigned char device,
                                 unsigned char format)
{
    modeInput_ = modeInput;
    timeout_ = timeout;
    portKind_ = portKind;
    device_ = device;
    format_ = format;
    // Hidden values are still loaded, checked and stored as they are.
    const bool deviceShown = portKind != 1, switchShown = portKind == 0;
    LblDeviceNo->SetVisible(deviceShown);
    TxtDeviceNo->SetVisible(deviceShown);
    SpnDeviceNo->SetVisible(deviceShown);
    LblCommSwitch->SetVisible(switchShown);
    TxtCommSwitch->SetVisible(switchShown);
    LoadSettings();
    return ShowModal();
}

void TTesrinCommSettings::LoadSettings()
{
    using namespace tesrin_fa;
    const unsigned baud = BaudCode(format_), parity = ParityCode(format_);
    // A code the list doesn't offer, such as the data link's 5 for 38400, leaves the list without
    // a selection; StoreSettings then falls back to a default.
    CboBaudRate->SetItemIndex(baud <= 4 ? static_cast<int>(baud) : -1);
    CboDataBit->SetItemIndex(EightDataBits(format_) ? 1 : 0);
    CboParity->SetItemIndex(parity <= 2 ? static_cast<int>(parity) : -1);
    CboStopBit->SetItemIndex(TwoStopBits(format_) ? 1 : 0);
    // The byte times ten gives milliseconds: 50 is shown as 500.
    SpnTimeOver->SetPosition(timeout_ * 10);
    TxtTimeOver->SetText(std::to_string(timeout_ * 10));
    SpnDeviceNo->SetPosition(device_);
    TxtDeviceNo->SetText(std::to_string(device_));
    TxtCommSwitch->SetText(modeInput_ == kNoByte
                               ? std::string()
                               : CTesrinOperand(LoadResString(sInputLetter) + std::to_string(modeInput_)).GetFormattedText());
}

// Brings a typed value back to a multiple of ten once the arrows are used: 137 becomes 130. Text
// that is no number is left for the check on OK.
void TTesrinCommSettings::SpnTimeOverClick()
{
    long value = 0;
    if (TxtTimeOver->Text().empty())
        TxtTimeOver->SetText("0");
    else if (ParseTesrinNumber(TxtTimeOver->Text(), value))
        TxtTimeOver->SetText(std::to_string(value - value % 10));
}

// Sets the members and reloads all fields from them: no mode selection input (255), 500 ms, device
// 0, and a format whose baud code 3 is 9600.
void TTesrinCommSettings::CmdDefaultClick()
{
    modeInput_ = 255;
    timeout_ = 50;
    format_ = 0x13;
    device_ = 0;
    LoadSettings();
}

// Fails only for text that is no number. A number out of range is clamped and written back to the
// field, so 3000 with a limit of 2550 becomes 2550, and StoreSettings later reads the corrected
// text.
bool TTesrinCommSettings::ClampedField(TEdit* field, long low, long high, long& value)
{
    if (!ParseTesrinNumber(field->Text(), value)) {
        ShowError(PlcFormat(LoadResString(sOutOfRange).c_str(), static_cast<unsigned long>(low), static_cast<unsigned long>(high)));
        FocusControl(field);
        return false;
    }
    value = value < low ? low : value > high ? high : value;
    field->SetText(std::to_string(value));
    return true;
}

bool TTesrinCommSettings::ValidateSettings()
{
    // Merely a scratch value: what counts is the corrected text that ClampedField leaves in the
    // fields.
    long value = 0;
    if (!ClampedField(TxtTimeOver, 0, 2550, value) || !ClampedField(TxtDeviceNo, 0, 31, value))
        return false;
    // An empty mode selection input is allowed and means none.
    if (TxtCommSwitch->Text().empty())
        return true;
    int number = 0;
    // The byte holds 0 to 254; 255 means none.
    const std::string error = OperandFieldError(TxtCommSwitch, sInputLetter, OperandType::Input, sNotInput, 255, number);
    if (error.empty())
        return true;
    ShowError(error);
    FocusControl(TxtCommSwitch);
    return false;
}

// Relies on ValidateSettings having passed: the numbers are read without looking at the result,
// and the casts to a byte count on the clamped ranges.
void TTesrinCommSettings::StoreSettings()
{
    long timeout = 0, device = 0;
    ParseTesrinNumber(TxtTimeOver->Text(), timeout);
    ParseTesrinNumber(TxtDeviceNo->Text(), device);
    // No baud rate or parity selected (port 2 back from the data link): the default 9600 and even.
    const int baud = CboBaudRate->ItemIndex() < 0 ? 3 : CboBaudRate->ItemIndex();
    const int parity = CboParity->ItemIndex() < 0 ? 2 : CboParity->ItemIndex();
    format_ = static_cast<unsigned char>(tesrin_fa::EncodeFormat(static_cast<unsigned>(baud), static_cast<unsigned>(parity),
                                                                 CboDataBit->ItemIndex() == 1, CboStopBit->ItemIndex() == 1));
    // Integer division drops the last digit: 137 ms is stored as 13 and comes back as 130.
    timeout_ = static_cast<unsigned char>(timeout / 10);
    device_ = static_cast<unsigned char>(device);
    // The operand can be read without adding a letter, because validation has already put its
    // normal form into the field.
    modeInput_ = TxtCommSwitch->Text().empty() ? 255
                                               : static_cast<unsigned char>(CTesrinOperand(TxtCommSwitch->Text()).GetNumber());
}

void TTesrinCommSettings::CmdOKClick()
{
    if (!ValidateSettings()) {
        // Set directly instead of through Refuse, since ValidateSettings has already moved the
        // focus to the bad field.
        closeAllowed_ = false;
        return;
    }
    StoreSettings();
}

// --- Password ---------------------------------------------------------------------------------

TTesrinPassword::TTesrinPassword(TComponent* owner) : TTesrinSubDialog(owner)
{
    SetupForm(this, "TesrinPassword", "Password Setting", 250, 110);
    Label(this, this, "LblID", "Password", 12, 12, 100);
    TxtID = CreateControl<TEdit>(this, "TxtID", 120, 12, 116, 21);
    Label(this, this, "LblConfirm", "Confirm Password", 12, 42, 100);
    TxtConfirm = CreateControl<TEdit>(this, "TxtConfirm", 120, 42, 116, 21);
    for (TEdit* edit : {TxtID, TxtConfirm}) {
        // Applies to both fields, so that a password of full length can be confirmed.
        edit->SetMaxLength(tesrin_fa::kPasswordLength);
        edit->SetPasswordChar('*');
    }
    CmdOK = Button(this, "CmdOK", bkOK, 42, 76);
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
    CmdCancel = Button(this, "CmdCancel", bkCancel, 132, 76);
}

// The inner block limits the life of `busy` to the message box: it is gone before Refuse moves the
// focus.
void TTesrinPassword::BusyError(int stringId, TWinControl* field)
{
    {
        TCommunicationBusy busy;
        ShowError(LoadResString(stringId));
    }
    Refuse(field);
}

void TTesrinPassword::CmdOKClick()
{
    // Checked in order: empty, then not confirmed, then characters. The first failure is the only
    // one reported, and each puts the focus in the field to correct.
    const std::string& id = TxtID->Text();
    if (id.empty())
        return BusyError(sPasswordBothAreas, TxtID);
    if (TxtConfirm->Text().empty() || TxtConfirm->Text() != id)
        return BusyError(sPasswordNotCorrect, TxtConfirm);
    // The block keeps characters 1 to 127 only: another would be dropped when it is read back and
    // the next OK would quietly set a different password in the PLC.
    for (char c : id)
        if (!tesrin_fa::IsPasswordCharacter(c))
            return BusyError(sTesrinPasswordCharacters, TxtID);
    // Reached after all checks have passed, so password_ never takes a refused entry.
    password_ = id;
}
