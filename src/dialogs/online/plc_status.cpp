/*
 * Shows one PLC's state in a stay-on-top window and sends it commands such as start, clear and
 * reset. SetLink fixes the port, device and name the window stands for, Initialize prepares the
 * fields, and the Set methods then write the values read from the PLC. plc_ is the PLC that feeds
 * the window, while commands look the PLC up again through FindPlc, so they do not depend on
 * monitoring. FollowMonitoring blanks the fields when the feed ends, and closing detaches the
 * window from its PLC.
 */
#include "dialogs/online/plc_status.h"
#include "plc/link/line_plc.h"

#include <iterator>

#include "dialogs/online/calendar.h"
#include "dialogs/online/online_strings.h"
#include "dialogs/online/plc_start_stop.h"
#include "families/norvet/norvet_series_plc.h"
#include "families/tesrin/tesrin.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "platform/system/message_box.h"
#include "plc/link/link_host.h"
#include "plc/link/plc_network.h"
#include "plc/main_window_services.h"
#include "plc/monitor_values.h"
#include "plc/plc.h"
#include "plc/text_format.h"
#include "platform/graphics/drawing_tools.h"
#include "platform/ui/application.h"
#include "platform/ui/std_controls.h"

namespace {
constexpr int kPlcStatusUnknown = 465;
constexpr int kStartStop = 9683;
constexpr int kRunStateNotKnown = 9684;
constexpr int kPlcStatusCaption = 544;
constexpr int kStatusHelpContext = 117;

// Protection states 0-3.
constexpr int kProtectTexts[] = {470, 471, 472, 473};

// Model texts by the type code of the status reply, for PLCs that do not name their models.
struct TPlcTypeRow {
    unsigned code;
    int text;
};
constexpr TPlcTypeRow kPlcTypes[] = {
    {1, 474}, {2, 475}, {4, 476}, {10, 480}, {17, 477}, {18, 478}, {20, 479},
};

} // namespace

TNvtSeriesPLCStatus::TNvtSeriesPLCStatus(TComponent* owner) : TForm(owner)
{
    SetUniqueName("NvtSeriesPLCStatus");
    SetBorderStyle(bsDialog);
    SetFormStyle(fsStayOnTop);
    SetClientSize(464, 330);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);
    // The field's parent is the form, not the group box it appears in, so positions are form
    // coordinates. LblRunStop at 16, 26 therefore lies inside GroupBox1, which starts at 8, 4.
    auto SunkenField = [this](TForm*, const char* name, int left, int top, int width) {
        auto* field = CreateControl<TStaticText>(this, name, left, top, width, 17);
        field->SetCaption("");
        return field;
    };
    auto Button = [this](TComponent*, const char* name, const char* caption, int left, int top, int width = 75) {
        auto* button = CreateControl<TButton>(this, name, left, top, width, 25);
        button->SetCaption(caption);
        return button;
    };

    GroupBox1 = CreateControl<TGroupBox>(this, "GroupBox1", 8, 4, 200, 52);
    GroupBox1->SetCaption("Run/Stop Status:");
    LblRunStop = SunkenField(this, "LblRunStop", 16, 26, 100);
    CmdPlcStart = Button(this, "CmdPlcStart", "", 124, 22);

    GroupBox2 = CreateControl<TGroupBox>(this, "GroupBox2", 212, 4, 244, 80);
    GroupBox2->SetCaption("TIM/CNT Change Status:");
    LblTimCntChanged = SunkenField(this, "LblTimCntChanged", 220, 26, 100);
    CmdTimCntClear = Button(this, "CmdTimCntClear", "Clear", 372, 22);
    CmdConfirm = Button(this, "CmdConfirm", "Confirm", 372, 52);

    GroupBox3 = CreateControl<TGroupBox>(this, "GroupBox3", 8, 60, 200, 80);
    GroupBox3->SetCaption("Error Status:");
    LblErrorCode = SunkenField(this, "LblErrorCode", 16, 82, 100);
    CmdErrorCancel = Button(this, "CmdErrorCancel", "Clear", 124, 78);
    CmdErrorDetails = Button(this, "CmdErrorDetails", "Details>>", 124, 108);

    GroupBox4 = CreateControl<TGroupBox>(this, "GroupBox4", 212, 88, 244, 52);
    GroupBox4->SetCaption("Calendar:");
    // As wide as the PLC's clock reads, "yy/mm/dd (Day) hh:mm:ss", to its last digit.
    TxtCalender = SunkenField(this, "TxtCalender", 220, 110, 158);
    CmdCalendarModify = Button(this, "CmdCalendarModify", "Change >>", 382, 106, 70);

    GroupBox5 = CreateControl<TGroupBox>(this, "GroupBox5", 8, 144, 448, 52);
    GroupBox5->SetCaption("Protect Status:");
    LblProtectStatus = SunkenField(this, "LblProtectStatus", 16, 166, 200);
    CmdProtectModify = Button(this, "CmdProtectModify", "Change >>", 372, 162);

    const char* captions[] = {"Scan Time(msec):", "Scan Time (Max):", "PLC Type:", "PLC Version:", "Device Number:"};
    TLabel** labels[] = {&Label1, &Label2, &Label3, &Label4, &Label5};
    TStaticText** fields[] = {&LblScanTime, &LblScanTimeMax, &LblPlcType, &LblVersion, &LblNumeric};
    const char* fieldNames[] = {"LblScanTime", "LblScanTimeMax", "LblPlcType", "LblVersion", "LblNumeric"};
    // The four arrays run in parallel, so a new row needs an entry in each and a higher count
    // here. Rows are 22 apart: the first is at 204, the last at 292, within the form's height of
    // 330.
    for (int i = 0; i < 5; ++i) {
        const int top = 204 + i * 22;
        *labels[i] = CreateControl<TLabel>(this, PlcFormat("Label%d", i + 1), 16, top + 2, 110, 13);
        (*labels[i])->SetCaption(captions[i]);
        *fields[i] = SunkenField(this, fieldNames[i], 130, top, 110);
    }

    CmdInitComPort = Button(this, "CmdInitComPort", "Reset COMx", 372, 204);
    CmdSystemReset = Button(this, "CmdSystemReset", "Reset PLC", 372, 234);
    CmdClose = Button(this, "CmdClose", "&Close", 292, 298);
    CmdHelp = Button(this, "CmdHelp", "&Help", 372, 298);

    CmdPlcStart->OnClick = [this](TComponent*) { CmdPlcStartClick(); };
    CmdTimCntClear->OnClick = [this](TComponent*) { CmdTimCntClearClick(); };
    CmdConfirm->OnClick = [this](TComponent*) { CmdConfirmClick(); };
    CmdErrorCancel->OnClick = [this](TComponent*) { CmdErrorCancelClick(); };
    CmdErrorDetails->OnClick = [this](TComponent*) { CmdErrorDetailsClick(); };
    CmdCalendarModify->OnClick = [this](TComponent*) { CmdCalendarModifyClick(); };
    CmdProtectModify->OnClick = [this](TComponent*) { CmdProtectModifyClick(); };
    CmdInitComPort->OnClick = [this](TComponent*) { CmdInitComPortClick(); };
    CmdSystemReset->OnClick = [this](TComponent*) { CmdSystemResetClick(); };
    CmdHelp->OnClick = [this](TComponent*) { CmdHelpClick(); };
    CmdClose->OnClick = [this](TComponent*) { Close(); };
    OnClose = [this](TComponent*, TCloseAction& action) { FormClose(action); };
}

TNvtSeriesPLCStatus::~TNvtSeriesPLCStatus()
{
    // Freed by its owner before it closed: the PLC must not keep it.
    if (plc_ && plc_->GetPLCStatusDialog() == this)
        plc_->SetPLCStatusDialog(nullptr);
}

// plc may be null. The name is then taken from the PLC found at that port and device, but plc_
// stays null and IsFed stays false.
void TNvtSeriesPLCStatus::SetLink(int port, unsigned char deviceNumber, CPlc* plc)
{
    plc_ = plc;
    const CPlc* named = plc ? plc : GetMainWindowServices().GetNetworkPlc(port, deviceNumber);
    own_.Set(port, deviceNumber, named ? named->GetPlcName() : std::string());
}

// Looks the PLC up on each call, as the one at this port and device can change while the window is
// open. Own gives null for a PLC that is no longer the one set in SetLink.
CPlc* TNvtSeriesPLCStatus::FindPlc() const
{
    return own_.Own(GetMainWindowServices().GetNetworkPlc(own_.Port(), own_.Device()));
}

// Handles the refusal itself, so a caller only has to skip its command on null.
CPlc* TNvtSeriesPLCStatus::CommandPlc()
{
    CPlc* plc = FindPlc();
    if (!plc)
        own_.RefuseCommand(this);
    return plc;
}

// All four conditions are needed: a PLC was linked, the same object is still found at the address,
// its port is being monitored, and it still names this window as its status dialog. True also
// guarantees that plc_ is not null.
bool TNvtSeriesPLCStatus::IsFed() const
{
    return plc_ && FindPlc() == plc_ && IsPortMonitoring(own_.Port()) && plc_->GetPLCStatusDialog() == this;
}

bool TNvtSeriesPLCStatus::ConfirmsPresets() const
{
    const CPlc* plc = plc_ ? plc_ : FindPlc();
    return plc && plc->Features().confirmsPresets;
}

// Call after SetLink, since the PLC comes from there. If none is found, the caption and buttons
// are left as the constructor made them.
void TNvtSeriesPLCStatus::Initialize()
{
    CPlc* plc = plc_ ? plc_ : FindPlc();
    if (!plc)
        return;
    SetCaption(plc->GetPlcName() + " " + LoadResString(kPlcStatusCaption));
    if (auto* series = dynamic_cast<CNorvetSeriesPlc*>(plc); series && series->GetPLCMasterType() == 2)
        CmdCalendarModify->SetEnabled(false);
    LblRunStop->SetCaption("");
    CmdPlcStart->SetCaption(LoadResString(kPlcStatusUnknown));
    CmdConfirm->SetEnabled(plc->Features().confirmsPresets);
    // A new window is given every field at its PLC's next turn, also where no turn found the PLC
    // without a window since the last one closed (monitoring ended meanwhile).
    if (MonitorValues* values = plc->GetMonitorValues())
        values->statusRefresh = 1;
}

// The button's caption is more than display: CmdPlcStartClick compares it to decide between start
// and stop. Digit 0 shows running and offers Stop, digit 1 shows stopped and offers Start, and any
// other digit puts the unknown text on both.
void TNvtSeriesPLCStatus::SetRunStop(int digit)
{
    int label = kPlcStatusUnknown, action = kPlcStatusUnknown;
    if (digit == 0) {
        label = kRunning;
        action = kStop;
    } else if (digit == 1) {
        label = kStopped;
        action = kStart;
    }
    LblRunStop->SetCaption(LoadResString(label));
    CmdPlcStart->SetCaption(LoadResString(action));
}

void TNvtSeriesPLCStatus::SetTimerCounterChanged(int digit)
{
    LblTimCntChanged->SetCaption(LoadResString(digit == 1 ? kChanged : digit == 0 ? kUnchanged : kPlcStatusUnknown));
    // Confirm is offered only while a change is reported and the PLC has the confirmsPresets
    // feature; an unknown digit disables it too.
    CmdConfirm->SetEnabled(digit == 1 && ConfirmsPresets());
}

void TNvtSeriesPLCStatus::SetProtectStatus(int digit)
{
    // Both bounds are tested before the digit is used as an index, so -1 or 4 shows the unknown
    // text.
    const bool known = digit >= 0 && digit < static_cast<int>(std::size(kProtectTexts));
    LblProtectStatus->SetCaption(LoadResString(known ? kProtectTexts[digit] : kPlcStatusUnknown));
}

// The PLC's own model name comes first, then the table, then the bare number. If the PLC gives no
// name, code 17 shows text 477, while code 3 has no row and shows "03".
void TNvtSeriesPLCStatus::SetPlcTypeCode(int digit)
{
    if (CPlc* plc = plc_ ? plc_ : FindPlc()) {
        const std::string model = plc->GetPlcTypeName(digit);
        if (!model.empty()) {
            LblPlcType->SetCaption(model);
            return;
        }
    }
    for (const TPlcTypeRow& row : kPlcTypes)
        if (row.code == static_cast<unsigned>(digit)) {
            LblPlcType->SetCaption(LoadResString(row.text));
            return;
        }
    LblPlcType->SetCaption(PlcFormat("%02d", digit));
}

// Only the first word is shown, as four hexadecimal digits: 0x1F reads "001F". No words or a zero
// word leave the field empty.
void TNvtSeriesPLCStatus::SetErrorStatus(const std::vector<unsigned short>& errorWords)
{
    const unsigned word = errorWords.empty() ? 0 : errorWords[0];
    LblErrorCode->SetCaption(word ? PlcFormat("%04X", word) : std::string());
}

void TNvtSeriesPLCStatus::SetScanTime(const std::string& current, const std::string& maximum)
{
    LblScanTime->SetCaption(current);
    LblScanTimeMax->SetCaption(maximum);
}

void TNvtSeriesPLCStatus::SetCalendar(const std::string& calendar) { TxtCalender->SetCaption(calendar); }

// The same number reads differently by PLC: 258 is shown as " 258" with decimalFirmwareVersion and
// as " 102" without it.
void TNvtSeriesPLCStatus::SetFirmwareVersion(unsigned int version)
{
    const CPlc* plc = plc_ ? plc_ : FindPlc();
    const bool decimal = plc && plc->Features().decimalFirmwareVersion;
    LblVersion->SetCaption(PlcFormat(decimal ? "%4u" : "%4X", version));
}

// Network type 0 shows 255 instead of the device number. Without a network on the port the field
// keeps its text.
void TNvtSeriesPLCStatus::SetDeviceNumber()
{
    CPlcNetwork* network = GetPortNetwork(own_.Port());
    if (!network)
        return;
    const bool oneToN = network->GetCommunicationData().GetNetworkType() != 0;
    LblNumeric->SetCaption(PlcFormat("%d", oneToN ? own_.Device() : 255));
}

void TNvtSeriesPLCStatus::FocusWindow()
{
    Show();
    BringToFront();
}

void TNvtSeriesPLCStatus::ClosePlcWindow()
{
    // The PLC is going away: forget it before closing, so that closing does not reach it.
    plc_ = nullptr;
    Close();
}

// Brings the window in line with whether it is fed. The PLC link is settled first because IsFed
// depends on plc_; the captions are touched only when title_.Show returns true, so repeated calls
// do not wipe fresh values.
void TNvtSeriesPLCStatus::FollowMonitoring()
{
    // Its program moved the PLC to another port or device: that PLC is another one now, which
    // neither feeds nor closes this window (a new PLC Status window is its own).
    if (plc_ && !own_.Own(plc_)) {
        // Clears the PLC's pointer only if it still names this window; another window registered
        // there must keep its place.
        if (plc_->GetPLCStatusDialog() == this)
            plc_->SetPLCStatusDialog(nullptr);
        plc_ = nullptr;
    }
    const bool fed = IsFed();
    if (!title_.Show(*this, fed))
        return;
    if (fed) {
        // The run state is not known until the PLC's next turn writes it.
        CmdPlcStart->SetCaption(LoadResString(kPlcStatusUnknown));
        return;
    }
    // Nothing read before is the PLC's state now: the fields are empty, the button says what it
    // is for, and the PLC's next turn writes every field.
    for (TStaticText* field : {LblRunStop, LblTimCntChanged, LblErrorCode, TxtCalender, LblProtectStatus, LblScanTime,
                               LblScanTimeMax, LblPlcType, LblVersion, LblNumeric})
        field->SetCaption("");
    CmdPlcStart->SetCaption(LoadResString(kStartStop));
    // The request stays with the PLC's monitor values, so the emptied fields are filled in full
    // once its turns resume.
    if (plc_)
        if (MonitorValues* values = plc_->GetMonitorValues())
            values->statusRefresh = 1;
}

void TNvtSeriesPLCStatus::CmdPlcStartClick()
{
    // Started or stopped only while its state is read: the click would act on a state the window
    // does not show.
    if (!IsFed()) {
        // Keeps the communication-busy flag set for as long as the box is open.
        TCommunicationBusy busy;
        MessageBox(FormatText(LoadResString(kRunStateNotKnown), own_.Text()), Caption(), mbOK, miInformation, this);
        return;
    }
    // Only "Start" starts: an unknown state stops, the safe way round.
    StartOrStopPlc(*plc_, this, CmdPlcStart->Caption() == LoadResString(kStart));
}

// Needs the PLC to be found but not monitored. The lambda captures nothing and acts on the PLC it
// is handed, so the command does not depend on this window staying open.
void TNvtSeriesPLCStatus::CmdTimCntClearClick()
{
    if (CPlc* plc = CommandPlc())
        CommandOnLine(*plc, [](CPlc& line) { line.ClearTimerCounterPresetValues(); });
}

void TNvtSeriesPLCStatus::CmdConfirmClick()
{
    // Only a Lumivex PLC takes changed presets as its own.
    if (auto* lumivex = dynamic_cast<CTesrin*>(CommandPlc()))
        CommandOnLine(*lumivex, [](CPlc& line) {
            // The lambda receives a plain CPlc, so the type has to be tested again to reach
            // ConfirmTCPresetValue.
            if (auto* copy = dynamic_cast<CTesrin*>(&line))
                copy->ConfirmTCPresetValue();
        });
}

void TNvtSeriesPLCStatus::CmdErrorCancelClick()
{
    if (CPlc* plc = CommandPlc())
        CommandOnLine(*plc, [](CPlc& line) { line.ClearErrorStatus(); });
}

// Besides a PLC this needs its monitor values; without them the click does nothing.
void TNvtSeriesPLCStatus::CmdErrorDetailsClick()
{
    if (CPlc* plc = CommandPlc(); plc && plc->GetMonitorValues())
        plc->ExcutePLCErrorDialog(this);
}

void TNvtSeriesPLCStatus::CmdCalendarModifyClick()
{
    if (CommandPlc())
        RunCalendar(this, own_.Port(), own_.Device());
}

// Hands over the protection text as displayed, which is empty after the feed has ended.
void TNvtSeriesPLCStatus::CmdProtectModifyClick()
{
    if (CPlc* plc = CommandPlc())
        plc->ExcutePasswordDialog(this, LblProtectStatus->Caption().c_str(), plc);
}

// Acts only on Norvet-series PLCs. CommandPlc runs before the cast, so a PLC that is not found is
// still refused there.
void TNvtSeriesPLCStatus::CmdInitComPortClick()
{
    if (auto* plc = dynamic_cast<CNorvetSeriesPlc*>(CommandPlc()))
        CommandOnLine(*plc, [](CPlc& line) {
            if (auto* copy = dynamic_cast<CNorvetSeriesPlc*>(&line))
                copy->InitializeDataLinkCommunication();
        });
}

void TNvtSeriesPLCStatus::CmdSystemResetClick()
{
    if (auto* plc = dynamic_cast<CNorvetSeriesPlc*>(CommandPlc()))
        CommandOnLine(*plc, [](CPlc& line) {
            if (auto* copy = dynamic_cast<CNorvetSeriesPlc*>(&line))
                copy->ResetPLC();
        });
}

// Uses FindPlc and not CommandPlc, so asking for help without a PLC does nothing and raises no
// refusal.
void TNvtSeriesPLCStatus::CmdHelpClick()
{
    if (CPlc* plc = FindPlc())
        Application()->HelpFileContext(plc->HelpFileName(), kStatusHelpContext);
}

// Detaches the PLC before the form is freed. Setting plc_ to null afterwards leaves the destructor
// nothing to undo, and caFree makes the form delete itself.
void TNvtSeriesPLCStatus::FormClose(TCloseAction& action)
{
    if (plc_ && plc_->GetPLCStatusDialog() == this)
        plc_->SetPLCStatusDialog(nullptr);
    plc_ = nullptr;
    counted_.End();
    action = caFree;
}

// The order matters: Initialize needs the link, and Show comes once the captions are ready. The
// window is not registered with the PLC here, and IsFed stays false until SetPLCStatusDialog has
// been given it. The returned pointer is valid only until the window closes, because closing frees
// it.
TNvtSeriesPLCStatus* OpenNvtSeriesPLCStatus(TComponent* owner, int port, unsigned char deviceNumber, CPlc* plc)
{
    auto* window = new TNvtSeriesPLCStatus(owner);
    window->SetLink(port, deviceNumber, plc);
    window->Initialize();
    window->Show();
    return window;
}
