/*
 * Builds a grid of prompts and values once, then copies the error counts of the port's network
 * into it on each refresh. The network is looked up by port number at each use and no pointer to
 * it is kept; once networkGone_ is set the lookup is skipped and the values read 0. SetPort has to
 * come before the first refresh, clear or close, because these act on port_, which starts at 0.
 * Closing runs FormClose, which detaches the dialog from its port and has the form free itself.
 */
#include "dialogs/online/comm_error.h"

#include "dialogs/online/online_frame.h"
#include "platform/graphics/drawing_tools.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "foundation/text_helpers.h"
#include "platform/ui/application.h"
#include "platform/ui/std_controls.h"
#include "plc/link/link_host.h"
#include "plc/plc.h"

namespace {

constexpr int kCommErrorStrCaption = 611;
constexpr int kCommErrorHelpContext = 150;

// The prompt of counter n at index n - 1.
const char* const kPrompts[TCommunicationErrorDialog::kShownCounters] = {
    "OF", "OR", "PA", "FR", "BR", "TX", "OT",
    "Valid Send Request:", "Invalid Send Request:", "Echo-back mismatch:", "Timeout on char send:",
    "Echo-back timeout", "Timeout on char recv:", "Timeout on reply recv:", "PLC reply code invalid:",
    "Sum check/BCC mismatch:", "Unable to open COM Port:", "Unable to select device:", "PLC Returned NG Code:",
    "Illegal Operand:", "R/W Protected:", "Data Overrun:", "Force Buffer Full:", "Force Search Fail:",
    "Receive Error:", "Program Size Error:", "Write During Run:", "Rom Pack Write:", "Read/Write:", "CRC Error:",
    "Overtime Framing:",
    "Expansion Unit Error:", "Protect Error:", "Protect Code Error:", "TIM/CNT Preset Error:", "Clock Data Error:",
    "Data Clear Error:", "BCC Error:", "Data Error:", "Command Error:", "Proc. Data Count:", "Other:",
};

// Pixels from one counter row to the next; the group boxes take their height from it as well: 12 *
// 22 + 24 = 288.
constexpr int kCommErrorRowHeight = 22;

} // namespace

TCommunicationErrorDialog::TCommunicationErrorDialog(TComponent* owner, IOnlineFrame& frame)
    : TForm(owner), frame_(frame)
{
    // Dialogs for several ports can be open at once, so a fixed component name could clash.
    SetUniqueName("CommunicationErrorDialog");
    SetCaption("Communication Errors");
    SetBorderStyle(bsDialog);
    SetFormStyle(fsStayOnTop);
    SetPosition(poMainFormCenter);
    SetClientSize(676, 370);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);

    GrpNgKvx = CreateControl<TGroupBox>(this, "GrpNgKvx", 240, 36, 210, 12 * kCommErrorRowHeight + 24);
    GrpNgKvx->SetCaption("NG Codes (KVX/Generic)");
    GrpNgNvt = CreateControl<TGroupBox>(this, "GrpNgNvt", 456, 36, 212, 12 * kCommErrorRowHeight + 24);
    GrpNgNvt->SetCaption("NG Codes (NVT/Generic)");
    for (int i = 0; i < kShownCounters; ++i) {
        // Counters 1-7 in a row at the top, 8-19 in a column below, 20-31 and 32-42 in the groups.
        TWinControl* parent = this;
        int left = 0, top = 0, promptWidth = 0;
        if (i < 7) {
            left = 8 + i * 90;
            top = 8;
            promptWidth = 24;
        } else if (i < 19) {
            left = 8;
            // The last row of this column, i = 18, lands at 44 + 11 * 22 = 286, clear of the
            // buttons at 336.
            top = 44 + (i - 7) * kCommErrorRowHeight;
            promptWidth = 164;
        } else {
            parent = i < 31 ? GrpNgKvx : GrpNgNvt;
            left = 8;
            // Positions count from the parent group, so each group restarts at 20: i = 19 and i =
            // 31 both give 20, and i = 30 gives 262.
            top = 20 + (i - (i < 31 ? 19 : 31)) * kCommErrorRowHeight;
            promptWidth = 130;
        }
        // The name suffix is the zero-based index: counter 1 has the controls ending in 000.
        const std::string number = FormatText("%03d", i);
        LblCommErrorPrompt[static_cast<std::size_t>(i)] =
            CreateControl<TLabel>(parent, "LblCommErrorPrompt" + number, left, top + 2, promptWidth, 13);
        LblCommErrorPrompt[static_cast<std::size_t>(i)]->SetCaption(kPrompts[i]);
        LblCommErrorValue[static_cast<std::size_t>(i)] =
            CreateControl<TStaticText>(parent, "LblCommErrorValue" + number, left + promptWidth + 4, top, 56, 17);
        LblCommErrorValue[static_cast<std::size_t>(i)]->SetAlignment(taRightJustify);
    }

    CmdClose = CreateControl<TButton>(this, "CmdClose", 420, 336, 75, 25);
    CmdClose->SetCaption("&Close");
    CmdClose->SetCancel(true);
    CmdClear = CreateControl<TButton>(this, "CmdClear", 504, 336, 75, 25);
    CmdClear->SetCaption("Clear");
    CmdHelp = CreateControl<TButton>(this, "CmdHelp", 588, 336, 75, 25);
    CmdHelp->SetCaption("&Help");
    CmdClose->OnClick = [this](TComponent*) { Close(); };
    CmdClear->OnClick = [this](TComponent*) { CmdClearClick(); };
    CmdHelp->OnClick = [this](TComponent*) { CmdHelpClick(); };
    OnClose = [this](TComponent*, TCloseAction& action) { FormClose(action); };
    SetCaption(LoadResString(kCommErrorStrCaption));
}

// A null plc leaves the help file name empty, which sends CmdHelpClick to the default PLC.
void TCommunicationErrorDialog::SetPort(unsigned char port, CPlc* plc)
{
    port_ = port;
    helpFile_ = plc ? plc->HelpFileName() : std::string();
}

void TCommunicationErrorDialog::UpdateCounters()
{
    CPlcNetwork* network = networkGone_ ? nullptr : GetPortNetwork(port_);
    // Counters are numbered from 1 and the array from 0, so counter 42 goes to index 41.
    for (int n = 1; n <= kShownCounters; ++n)
        LblCommErrorValue[static_cast<std::size_t>(n - 1)]->SetCaption(
            NumberToText(static_cast<std::uint32_t>(network ? network->GetErrorCount(static_cast<unsigned char>(n)) : 0)));
}

void TCommunicationErrorDialog::NetworkClosing()
{
    // Set before Close, because FormClose tests it to keep away from the network that is going.
    networkGone_ = true;
    Close();
}

void TCommunicationErrorDialog::CmdClearClick()
{
    if (CPlcNetwork* network = networkGone_ ? nullptr : GetPortNetwork(port_))
        network->ClearErrorCounts();
    // Nothing else here redraws the values after the counts are cleared.
    UpdateCounters();
}

void TCommunicationErrorDialog::CmdHelpClick()
{
    std::string file = helpFile_;
    // The default PLC is made just to ask for its file name and is freed when this statement ends.
    // If that yields no name either, the button does nothing.
    if (file.empty())
        if (std::unique_ptr<CPlc> plc = frame_.CreateDefaultPlc())
            file = plc->HelpFileName();
    if (!file.empty())
        Application()->HelpFileContext(file, kCommErrorHelpContext);
}

void TCommunicationErrorDialog::FormClose(TCloseAction& action)
{
    // The port's network forgets this dialog (only this one: a network that went first has
    // forgotten it already).
    if (!networkGone_) {
        CPlcNetwork* network = GetPortNetwork(port_);
        if (network && network->GetErrorDialog() == this)
            frame_.ClearPortErrorDialog(port_);
    }
    // The form is deleted after closing, so a pointer to it must not be used or deleted after
    // that.
    action = caFree;
}

// The port is set before Show so that the dialog does not appear tied to port 0. The form frees
// itself on closing, so the caller must not delete the returned pointer.
TCommunicationErrorDialog* OpenCommunicationErrorDialog(TComponent* owner, IOnlineFrame& frame, int port, CPlc* plc)
{
    auto* dialog = new TCommunicationErrorDialog(owner, frame);
    dialog->SetPort(static_cast<unsigned char>(port), plc);
    dialog->Show();
    return dialog;
}
