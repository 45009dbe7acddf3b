/*
 * Builds and runs the modeless window that shows a PLC's communication parameters and status as
 * text. OpenHvcCommStatus creates the form and ShowForDevice ties it to a port and device; after
 * that the setters each turn one number into a caption. Window and PLC refer to each other through
 * opener_ and the PLC's GetCommStatusDialog, so FormClose, the destructor and FollowMonitoring
 * clear the PLC's side, and only while it still names this window. FollowMonitoring also blanks
 * the fields when the feed stops and sets commStatusRefresh for the refill.
 */
#include "dialogs/online/comm_status.h"

#include "families/norvet/norvet_models.h"
#include "foundation/resource_strings.h"
#include "plc/link/link_host.h"
#include "plc/link/plc_network.h"
#include "plc/main_window_services.h"
#include "plc/monitor_values.h"
#include "plc/text_format.h"
#include "platform/graphics/drawing_tools.h"
#include "platform/ui/application.h"
#include "platform/ui/std_controls.h"

namespace {
constexpr int kNone = 2900;
constexpr int kCommStatusUnknown = 2919;
constexpr int kCommStatusHelpContext = 121;
constexpr unsigned char kNoTimeout = 255;

// A value's text: a string number, or a fixed text; a value outside the rows is "UNKNOWN".
struct TValueText {
    int value;
    int text;
    // When set, this text wins and `text` is ignored, which is why the rows with fixed texts carry
    // 0 there.
    const char* fixed = nullptr;
};

// The first row whose value matches decides. With the rows 0, 2 and 3 of SetReceiveStatus, a digit
// of 1 matches none and gives string 2919.
std::string TextOf(std::initializer_list<TValueText> rows, int value)
{
    for (const TValueText& row : rows)
        if (row.value == value)
            return row.fixed ? std::string(row.fixed) : LoadResString(row.text);
    return LoadResString(kCommStatusUnknown);
}

// Values 0-7 give the eight strings from `first` on.
std::string SwitchText(int first, int value)
{
    // The range test keeps one switch from running into the next one's strings: 2903 + 7 is 2910,
    // and 2911 already belongs to the function selector. A value of 8 or -1 gives string 2919.
    return LoadResString(value >= 0 && value <= 7 ? first + value : kCommStatusUnknown);
}

// Looks the PLC up afresh at each call, as the port's network can change while the window is open.
// Null when the port has no network or the network has no such device, so callers test the result.
CPlc* FindPlc(int port, unsigned char deviceNumber)
{
    CPlcNetwork* network = GetPortNetwork(port);
    CDevice* device = network ? network->FindDevice(deviceNumber) : nullptr;
    return device ? device->GetPlc() : nullptr;
}
} // namespace

THvcCommStatus::THvcCommStatus(TComponent* owner) : TForm(owner)
{
    SetUniqueName("HvcCommStatus");
    SetCaption("Halvic User Communication Status Dialog");
    SetBorderStyle(bsDialog);
    SetFormStyle(fsStayOnTop);
    SetClientSize(440, 392);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);

    GroupBox1 = CreateControl<TGroupBox>(this, "GroupBox1", 8, 4, 424, 130);
    GroupBox1->SetCaption("Loader Port Communication Parameter:");
    GroupBox2 = CreateControl<TGroupBox>(this, "GroupBox2", 8, 138, 424, 130);
    GroupBox2->SetCaption("User Communication Status:");
    GroupBox3 = CreateControl<TGroupBox>(this, "GroupBox3", 8, 272, 424, 80);
    GroupBox3->SetCaption("Hardware Switch Selection:");
    // One row per field, in the order of Labels, which has room for exactly these twelve. The tops
    // are form coordinates, because labels and fields are children of the form and not of the
    // group boxes: each group starts 20 below the top of its box, as 158 does for the box at 138.
    struct TField {
        TStaticText** field;
        const char *name, *caption;
        int top;
    } fields[] = {{&LblBaudRate, "LblBaudRate", "Baud Rate:", 24},
                  {&LblDataBits, "LblDataBits", "Data Bits:", 44},
                  {&LblParityBit, "LblParityBit", "Parity Bit:", 64},
                  {&LblStopBits, "LblStopBits", "Stop Bits:", 84},
                  {&LblTimeOut, "LblTimeOut", "Receive Timeout:", 104},
                  {&LblCommMode, "LblCommMode", "Communication Mode:", 158},
                  {&LblSpecialMode, "LblSpecialMode", "Modem Mode:", 178},
                  {&LblCommError, "LblCommError", "Communication Error:", 198},
                  {&LblReceiveStatus, "LblReceiveStatus", "Receive Status:", 218},
                  {&LblTransmitStatus, "LblTransmitStatus", "Transmit Status:", 238},
                  {&LblCommSelectSW, "LblCommSelectSW", "Protocol Selector SW:", 292},
                  {&LblFunSelectSW, "LblFunSelectSW", "Function Selector SW:", 316}};
    int i = 0;
    for (const TField& f : fields) {
        Labels[i] = CreateControl<TLabel>(this, PlcFormat("Label%d", i + 1), 20, f.top + 2, 130, 13);
        Labels[i]->SetCaption(f.caption);
        *f.field = CreateControl<TStaticText>(this, f.name, 156, f.top, 264, 17);
        (*f.field)->SetCaption("");
        ++i;
    }
    CmdClose = CreateControl<TButton>(this, "CmdClose", 272, 360, 75, 25);
    CmdClose->SetCaption("&Close");
    CmdClose->OnClick = [this](TComponent*) { Close(); };
    CmdHelp = CreateControl<TButton>(this, "CmdHelp", 356, 360, 75, 25);
    CmdHelp->SetCaption("&Help");
    CmdHelp->OnClick = [this](TComponent*) { CmdHelpClick(); };
    // Runs for the Close button and for ClosePlcWindow alike, so the unlinking from the PLC sits
    // in FormClose and not in the button's handler.
    OnClose = [this](TComponent*, TCloseAction& action) { FormClose(action); };
}

// After a normal close opener_ is already null and there is nothing left to undo here.
THvcCommStatus::~THvcCommStatus()
{
    // Freed by its owner before it closed: the PLC must not keep it.
    if (opener_ && opener_->GetCommStatusDialog() == this)
        opener_->SetCommStatusDialog(nullptr);
}

void THvcCommStatus::ShowForDevice(int port, unsigned char deviceNumber)
{
    // The cast gives null for a missing PLC and for one of another family. The window then still
    // opens, with an empty PLC name and no feed.
    opener_ = dynamic_cast<CHalvic*>(FindPlc(port, deviceNumber));
    own_.Set(port, deviceNumber, opener_ ? opener_->GetPlcName() : std::string());
    // Every field at the PLC's next turn, however the last window went.
    if (opener_)
        if (MonitorValues* values = opener_->GetMonitorValues())
            values->commStatusRefresh = 1;
    Show();
}

// Digits other than 0 and 1 show the unknown text in these three fields.
void THvcCommStatus::SetCommMode(int digit) { LblCommMode->SetCaption(TextOf({{1, 2920}, {0, 2921}}, digit)); }
void THvcCommStatus::SetSpecialMode(int digit) { LblSpecialMode->SetCaption(TextOf({{1, 2922}, {0, 2923}}, digit)); }
void THvcCommStatus::SetOtherErrors(int digit) { LblCommError->SetCaption(TextOf({{1, 2924}, {0, 2925}}, digit)); }

void THvcCommStatus::SetReceiveStatus(int digit)
{
    LblReceiveStatus->SetCaption(TextOf({{0, 2926}, {2, 2927}, {3, 2928}}, digit));
}

void THvcCommStatus::SetTransmitStatus(int digit)
{
    // Shares string 2928 with the receive field, but under the digit 4 instead of 3, so the two
    // tables cannot be merged.
    LblTransmitStatus->SetCaption(TextOf({{0, 2929}, {2, 2930}, {4, 2928}}, digit));
}

void THvcCommStatus::SetBaudRate(int digit)
{
    LblBaudRate->SetCaption(
        TextOf({{0, 0, "1200 bps"}, {1, 0, "2400 bps"}, {2, 0, "4800 bps"}, {3, 0, "9600 bps"}, {4, 0, "19200 bps"}}, digit));
}

void THvcCommStatus::SetDataBits(int digit) { LblDataBits->SetCaption(TextOf({{0, 0, "7 bits"}, {1, 0, "8 bits"}}, digit)); }
void THvcCommStatus::SetParity(int digit) { LblParityBit->SetCaption(TextOf({{0, 2900}, {1, 2901}, {2, 2902}}, digit)); }
void THvcCommStatus::SetStopBits(int digit) { LblStopBits->SetCaption(TextOf({{0, 0, "1 bit"}, {1, 0, "2 bits"}}, digit)); }
void THvcCommStatus::SetCommSelectSwitch(int digit) { LblCommSelectSW->SetCaption(SwitchText(2903, digit)); }
void THvcCommStatus::SetFunctionSelectSwitch(int digit) { LblFunSelectSW->SetCaption(SwitchText(2911, digit)); }

void THvcCommStatus::SetReceiveTimeout(int value)
{
    // Only the low eight bits count, so -1 and 255 both mean no timeout. Other values are in steps
    // of 10 ms: 50 shows "0500 msec" and 254 shows "2540 msec".
    const auto byte = static_cast<unsigned char>(value);
    LblTimeOut->SetCaption(byte == kNoTimeout ? LoadResString(kNone) : PlcFormat("%04u msec", byte * 10u));
}

void THvcCommStatus::FocusWindow()
{
    Show();
    BringToFront();
}

void THvcCommStatus::ClosePlcWindow()
{
    // Dropped before Close, so that FormClose finds no opener and does not call into a PLC that is
    // going away.
    opener_ = nullptr;
    Close();
}

// Compares the window's PLC with what the port and device give now, and decides whether the fields
// may still be believed. The steps run in order: let go of a PLC that moved, look up the current
// one, update the title, then blank the fields if the feed has stopped.
void THvcCommStatus::FollowMonitoring()
{
    // Its program moved the PLC to another port or device: that PLC feeds the window no more.
    if (opener_ && !own_.Own(opener_)) {
        // The PLC may have recorded another window since; that record must stay.
        if (opener_->GetCommStatusDialog() == this)
            opener_->SetCommStatusDialog(nullptr);
        // Only ShowForDevice sets opener_ again, so from here on `fed` stays false even if a PLC
        // turns up at the old port and device.
        opener_ = nullptr;
    }
    auto* halvic = dynamic_cast<CHalvic*>(own_.Own(FindPlc(own_.Port(), own_.Device())));
    // All four must hold: a Halvic PLC is found, it is the very object that opened the window, its
    // port is being monitored, and it still records this window. The first test matters because
    // two null pointers would compare equal.
    const bool fed = halvic && halvic == opener_ && IsPortMonitoring(own_.Port()) && halvic->GetCommStatusDialog() == this;
    // The fields are blanked only when title_.Show returns true and the window is not fed; while
    // it is fed, their captions are left to the setters.
    if (!title_.Show(*this, fed) || fed)
        return;
    for (TStaticText* field : {LblBaudRate, LblDataBits, LblParityBit, LblStopBits, LblTimeOut, LblCommMode,
                               LblSpecialMode, LblCommError, LblReceiveStatus, LblTransmitStatus, LblCommSelectSW,
                               LblFunSelectSW})
        field->SetCaption("");
    // The captions were just wiped, so the PLC is asked for all fields again, as at opening.
    if (opener_)
        if (MonitorValues* values = opener_->GetMonitorValues())
            values->commStatusRefresh = 1;
}

void THvcCommStatus::CmdHelpClick()
{
    // Needs no CHalvic: the PLC now at the port and device supplies the help file, and without one
    // the button does nothing.
    if (CPlc* plc = FindPlc(own_.Port(), own_.Device()))
        Application()->HelpFileContext(plc->HelpFileName(), kCommStatusHelpContext);
}

void THvcCommStatus::FormClose(TCloseAction& action)
{
    // Unlinks before the form is freed through caFree. Clearing opener_ afterwards keeps the
    // destructor from doing the same work on a PLC that may be gone by then.
    if (opener_ && opener_->GetCommStatusDialog() == this)
        opener_->SetCommStatusDialog(nullptr);
    opener_ = nullptr;
    counted_.End();
    action = caFree;
}

THvcCommStatus* OpenHvcCommStatus(TComponent* owner, int port, unsigned char deviceNumber)
{
    // The window frees itself when it closes, so the caller must not delete it, and the returned
    // pointer is good only until then.
    auto* window = new THvcCommStatus(owner);
    window->ShowForDevice(port, deviceNumber);
    return window;
}
