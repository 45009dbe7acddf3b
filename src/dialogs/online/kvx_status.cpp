/*
 * Shows a PLC's run state, timer/counter change flag, error word, scan time and version in a
 * modeless window, and explains the error words in a modal dialog. OpenPlkStatus creates the
 * window, ShowForDevice ties it to the PLC found at a port and device, and the Set... methods then
 * fill the fields as values are handed in. Commands look that PLC up again through CommandPlc,
 * while opener_ serves to recognise the feeding PLC and to clear its record of this window.
 * FollowMonitoring blanks the fields when the feed ends. The dialog reads its error words through
 * a bounds-checked accessor and needs them to stay alive while it is shown.
 */
#include "dialogs/online/kvx_status.h"
#include "plc/link/line_plc.h"

#include "dialogs/online/online_strings.h"
#include "dialogs/online/plc_start_stop.h"
#include "foundation/resource_strings.h"
#include "plc/link/link_host.h"
#include "plc/main_window_services.h"
#include "plc/monitor_values.h"
#include "plc/plc.h"
#include "plc/text_format.h"
#include "platform/graphics/drawing_tools.h"
#include "platform/ui/application.h"
#include "platform/ui/std_controls.h"

namespace {
constexpr int kKvxStatusUnknown = 465;
constexpr int kStatusCaption = 544;
constexpr int kKvxStatusErrorCaption = 545;
constexpr int kStatusHelp = 117;
constexpr int kErrorHelp = 13;

// One row of a code table: text is a string resource id, and 0 marks a known code that shows
// nothing.
struct TCodeText {
    unsigned code;
    int text;
};
// Function-area setting errors by word 2, and syntax error kinds by word 1 (0: no text).
constexpr TCodeText kSettingErrors[] = {{4, 403}, {5, 404}, {32, 405}, {34, 406}, {35, 407}, {60, 408}};
// Code 1 has no row because Prepare sends it to kSettingErrors instead. Code 0 has one so that it
// gives an empty text and not the fallback message.
constexpr TCodeText kSyntaxKinds[] = {{0, 0}, {2, 420}, {3, 421}, {4, 422}, {5, 424}, {6, 425}, {7, 426}};

// The first row with the code decides. In kSettingErrors code 32 loads string 405, while 33 has no
// row and falls through to the general message with the number put in.
template <std::size_t N>
std::string CodeText(const TCodeText (&rows)[N], unsigned code)
{
    for (const TCodeText& row : rows)
        if (row.code == code)
            return row.text ? LoadResString(row.text) : std::string();
    return PlcFormat(LoadResString(kUserProgramError).c_str(), code);
}
} // namespace

TPlkStatus::TPlkStatus(TComponent* owner) : TForm(owner)
{
    SetUniqueName("PlkStatus");
    SetBorderStyle(bsDialog);
    SetFormStyle(fsStayOnTop);
    SetClientSize(330, 250);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);
    auto label = [this](const char* name, const char* caption, int top) {
        auto* l = CreateControl<TLabel>(this, name, 8, top, 200, 13);
        l->SetCaption(caption);
        return l;
    };
    auto field = [this](const char* name, int left, int top, int width, const char* caption = "") {
        auto* f = CreateControl<TStaticText>(this, name, left, top, width, 17);
        f->SetCaption(caption);
        return f;
    };
    auto button = [this](const char* name, const char* caption, int left, int top) {
        auto* b = CreateControl<TButton>(this, name, left, top, 75, 25);
        b->SetCaption(caption);
        return b;
    };
    Label1 = label("Label1", "Run/Stop Status:", 4);
    LblRunStop = field("LblRunStop", 16, 24, 120);
    CmdPlcStart = button("CmdPlcStart", "", 144, 20);
    Label2 = label("Label2", "TIM/CNT Change Status:", 52);
    LblTimCntChanged = field("LblTimCntChanged", 16, 72, 120);
    CmdTimCntClear = button("CmdTimCntClear", "Clear", 144, 68);
    Label3 = label("Label3", "Error Status:", 100);
    LblErrorCode = field("LblErrorCode", 16, 120, 120, "0000");
    LblErrorCode->SetAlignment(taCenter);
    CmdErrorCancel = button("CmdErrorCancel", "Clear", 144, 116);
    CmdErrorDetails = button("CmdErrorDetails", "Details>>", 224, 116);
    StaticText3 = field("StaticText3", 16, 156, 100, "Scan Time:");
    LblScanTime = field("LblScanTime", 124, 156, 100);
    StaticText5 = field("StaticText5", 16, 178, 100, "PLC Version:");
    LblVersion = field("LblVersion", 124, 178, 100);
    StaticText7 = field("StaticText7", 16, 200, 100, "Device Number:");
    LblDeviceNumber = field("LblDeviceNumber", 124, 200, 100);
    CmdClose = button("CmdClose", "&Close", 164, 220);
    CmdHelp = button("CmdHelp", "&Help", 246, 220);

    CmdPlcStart->OnClick = [this](TComponent*) { CmdPlcStartClick(); };
    CmdTimCntClear->OnClick = [this](TComponent*) {
        if (CPlc* plc = CommandPlc())
            CommandOnLine(*plc, [](CPlc& line) { line.ClearTimerCounterPresetValues(); });
    };
    CmdErrorCancel->OnClick = [this](TComponent*) {
        if (CPlc* plc = CommandPlc())
            CommandOnLine(*plc, [](CPlc& line) { line.ClearErrorStatus(); });
    };
    // The PLC itself opens its error dialog, with this window passed along, so each family can
    // show its own.
    CmdErrorDetails->OnClick = [this](TComponent*) {
        if (CPlc* plc = CommandPlc())
            plc->ExcutePLCErrorDialog(this);
    };
    // Help sends nothing to the PLC, so it takes opener_ without the ownership check, and shows no
    // refusal box when no PLC is found.
    CmdHelp->OnClick = [this](TComponent*) {
        if (CPlc* plc = opener_ ? opener_ : FindPlc())
            Application()->HelpFileContext(plc->HelpFileName(), kStatusHelp);
    };
    CmdClose->OnClick = [this](TComponent*) { Close(); };
    OnClose = [this](TComponent*, TCloseAction& action) { FormClose(action); };
}

CPlc* TPlkStatus::FindPlc() const
{
    return own_.Own(GetMainWindowServices().GetNetworkPlc(own_.Port(), own_.Device()));
}

CPlc* TPlkStatus::CommandPlc()
{
    CPlc* plc = FindPlc();
    if (!plc)
        own_.RefuseCommand(this);
    return plc;
}

// All four conditions must hold: the window has an opener, the lookup still finds that same PLC,
// its port is being monitored, and the PLC still records this window as its status dialog.
bool TPlkStatus::IsFed() const
{
    return opener_ && FindPlc() == opener_ && IsPortMonitoring(own_.Port()) && opener_->GetPLCStatusDialog() == this;
}

// The PLC's name is stored along with port and device, empty when none is found. The window is
// shown even then, but with its caption and fields left as they were.
void TPlkStatus::ShowForDevice(int port, unsigned char deviceNumber)
{
    opener_ = GetMainWindowServices().GetNetworkPlc(port, deviceNumber);
    own_.Set(port, deviceNumber, opener_ ? opener_->GetPlcName() : std::string());
    if (CPlc* plc = opener_) {
        SetCaption(plc->GetPlcName() + " " + LoadResString(kStatusCaption));
        LblRunStop->SetCaption("");
        CmdPlcStart->SetCaption(LoadResString(kKvxStatusUnknown));
        // Every field at the PLC's next turn, however the last window went.
        if (MonitorValues* values = plc->GetMonitorValues())
            values->statusRefresh = 1;
    }
    Show();
}

// The button offers the opposite of the state: 1 shows running with a stop caption, 0 shows
// stopped with a start caption, and any other value shows unknown on both. CmdPlcStartClick reads
// this caption back to choose the command, so the two must change together.
void TPlkStatus::SetRunStop(int state)
{
    const bool known = state == 0 || state == 1;
    LblRunStop->SetCaption(LoadResString(!known ? kKvxStatusUnknown : state == 1 ? kRunning : kStopped));
    CmdPlcStart->SetCaption(LoadResString(!known ? kKvxStatusUnknown : state == 1 ? kStop : kStart));
}

void TPlkStatus::SetTimerCounterChanged(int state)
{
    LblTimCntChanged->SetCaption(LoadResString(state == 1 ? kChanged : state == 0 ? kUnchanged : kKvxStatusUnknown));
}

void TPlkStatus::SetScanTime(int current, int, int, int) { LblScanTime->SetCaption(PlcFormat("%d", current)); }

// The PLC's features choose the notation: 528 shows as "528" in decimal, or as " 210" in
// hexadecimal padded with a space to four places.
void TPlkStatus::SetFirmwareVersion(unsigned int version)
{
    const CPlc* plc = opener_ ? opener_ : FindPlc();
    LblVersion->SetCaption(PlcFormat(plc && plc->Features().decimalFirmwareVersion ? "%u" : "%4X", version));
}

// Only the first word is shown, in hexadecimal: 129 becomes "0081". An empty list counts as 0, and
// 0 leaves the field blank.
void TPlkStatus::SetErrorStatus(const std::vector<unsigned short>& errorWords)
{
    const unsigned word = errorWords.empty() ? 0 : errorWords[0];
    LblErrorCode->SetCaption(word ? PlcFormat("%04X", word) : std::string());
}

void TPlkStatus::SetDeviceNumber() { LblDeviceNumber->SetCaption(PlcFormat("%d", own_.Device())); }

void TPlkStatus::FocusWindow()
{
    Show();
    BringToFront();
}

TPlkStatus::~TPlkStatus()
{
    // Freed by its owner before it closed: the PLC must not keep it.
    if (opener_ && opener_->GetPLCStatusDialog() == this)
        opener_->SetPLCStatusDialog(nullptr);
}

// opener_ is dropped before Close so that FormClose does not call into a PLC that is going away.
void TPlkStatus::ClosePlcWindow()
{
    opener_ = nullptr;
    Close();
}

void TPlkStatus::FollowMonitoring()
{
    // Its program moved the PLC to another port or device: that PLC is another one now.
    if (opener_ && !own_.Own(opener_)) {
        if (opener_->GetPLCStatusDialog() == this)
            opener_->SetPLCStatusDialog(nullptr);
        // With opener_ null, IsFed below returns false, and the refresh request at the end is
        // skipped for the PLC that moved.
        opener_ = nullptr;
    }
    const bool fed = IsFed();
    if (!title_.Show(*this, fed))
        return;
    if (fed) {
        // The last known run state may be out of date, so the button stays at unknown until
        // SetRunStop brings a new one.
        CmdPlcStart->SetCaption(LoadResString(kKvxStatusUnknown));
        return;
    }
    for (TStaticText* field : {LblRunStop, LblTimCntChanged, LblErrorCode, LblScanTime, LblVersion, LblDeviceNumber})
        field->SetCaption("");
    CmdPlcStart->SetCaption(LoadResString(kKvxStatusUnknown));
    // Asks for a full refresh in advance, so that the blanked fields are all filled again once the
    // PLC is read.
    if (opener_)
        if (MonitorValues* values = opener_->GetMonitorValues())
            values->statusRefresh = 1;
}

void TPlkStatus::CmdPlcStartClick()
{
    // Whether or not monitoring reads it, but only the window's own PLC.
    CPlc* plc = CommandPlc();
    if (!plc)
        return;
    // Only "Start" starts: an unknown state stops, the safe way round.
    StartOrStopPlc(*plc, this, CmdPlcStart->Caption() == LoadResString(kStart));
}

// Clears the PLC's record only if it still points here, as a newer window may have replaced it.
// Nulling opener_ makes the destructor's same check do nothing when caFree later deletes the form.
void TPlkStatus::FormClose(TCloseAction& action)
{
    if (opener_ && opener_->GetPLCStatusDialog() == this)
        opener_->SetPLCStatusDialog(nullptr);
    opener_ = nullptr;
    counted_.End();
    action = caFree;
}

TPlkErrorCodes::TPlkErrorCodes(TComponent* owner) : TForm(owner)
{
    SetName("PlkErrorCodes");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientSize(340, 330);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);
    GroupBox1 = CreateControl<TGroupBox>(this, "GroupBox1", 8, 4, 324, 220);
    GroupBox1->SetCaption("General Error Codes");
    const char* texts[] = {"Power failure", "Watchdog timer error", "CRC comparison code keep error",
                           "User program CRC error", "TIM/CNT preset value CRC error", "User program sum check error",
                           "Keep data sum check error", "User program syntax error", "System program error",
                           "User program writing error"};
    // The index is also the bit number that Prepare tests in the first error word, so the order of
    // texts must follow the bits.
    for (int i = 0; i < 10; ++i) {
        LblError[i] = CreateControl<TLabel>(GroupBox1, PlcFormat("LblError%02d", i + 1), 12, 20 + i * 19, 300, 13);
        LblError[i]->SetCaption(texts[i]);
        LblError[i]->SetEnabled(false);
    }
    LblUserSyntaxError = CreateControl<TStaticText>(this, "LblUserSyntaxError", 8, 232, 324, 34);
    LblUserSyntaxErrorAddress = CreateControl<TStaticText>(this, "LblUserSyntaxErrorAddress", 8, 270, 80, 17);
    LblUserSyntaxError->SetCaption("");
    LblUserSyntaxErrorAddress->SetCaption("");
    CmdClose = CreateControl<TBitBtn>(this, "CmdClose", 176, 298, 75, 25);
    CmdClose->SetKind(bkClose);
    CmdClose->SetCaption("&Close");
    CmdHelp = CreateControl<TBitBtn>(this, "CmdHelp", 258, 298, 75, 25);
    CmdHelp->SetKind(bkHelp);
    CmdHelp->SetCaption("&Help");
    CmdHelp->OnClick = [this](TComponent*) {
        if (plc_)
            Application()->HelpFileContext(plc_->HelpFileName(), kErrorHelp);
    };
}

// A missing list or a word past its end reads as 0, so Prepare can ask for words 0 to 2 whatever
// the length.
unsigned TPlkErrorCodes::Word(std::size_t i) const
{
    return words_ && i < words_->size() ? (*words_)[i] : 0u;
}

// Bit i of word 0 enables label i: 0x0081 lights LblError01 and LblError08.
void TPlkErrorCodes::Prepare(CPlc* plc, const std::vector<unsigned short>* errorWords)
{
    plc_ = plc;
    words_ = errorWords;
    if (plc_)
        SetCaption(plc_->GetPlcName() + " " + LoadResString(kKvxStatusErrorCaption));
    const unsigned general = Word(0);
    for (int i = 0; i < 10; ++i)
        LblError[i]->SetEnabled((general & (1u << i)) != 0);
    // Bit 7 is the user program syntax error; words 1 and 2 are read only when it is set.
    if (!(general & 0x0080))
        return;
    // Kind 1 is a setting error, where word 2 is the code to look up. For other kinds word 1 is
    // the code and word 2 the address, so words 3 and 12 give string 421 and "0012".
    if (Word(1) == 1) {
        LblUserSyntaxError->SetCaption(CodeText(kSettingErrors, Word(2)));
        LblUserSyntaxErrorAddress->SetCaption("");
    } else {
        LblUserSyntaxError->SetCaption(CodeText(kSyntaxKinds, Word(1)));
        LblUserSyntaxErrorAddress->SetCaption(PlcFormat("%04u", Word(2)));
    }
}

// Only the pointer to the words is kept, which is enough because ShowModal returns after the
// dialog has closed.
void TPlkErrorCodes::Execute(CPlc* plc, const std::vector<unsigned short>* errorWords)
{
    Prepare(plc, errorWords);
    ShowModal();
}

// The window is not recorded with the PLC here, and IsFed stays false until SetPLCStatusDialog has
// been called with it.
TPlkStatus* OpenPlkStatus(TComponent* owner, int port, unsigned char deviceNumber)
{
    auto* window = new TPlkStatus(owner);
    window->ShowForDevice(port, deviceNumber);
    return window;
}

void RunPlkErrorCodes(TComponent* owner, CPlc* plc, const std::vector<unsigned short>& errorWords)
{
    auto dialog = MakeOwned<TPlkErrorCodes>(owner);
    dialog->Execute(plc, &errorWords);
}
