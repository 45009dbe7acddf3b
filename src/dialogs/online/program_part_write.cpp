#include "dialogs/online/program_part_write.h"

#include <initializer_list>
#include <memory>
#include <vector>

#include "dialogs/online/comm_failure_text.h"
#include "dialogs/online/online_frame.h"
#include "dialogs/online/online_strings.h"
#include "families/tesrin/tesrin.h"
#include "families/tesrin/tesrin_dialogs.h"
#include "platform/graphics/drawing_tools.h"
#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/messages.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "platform/system/modal_result.h"
#include "platform/ui/application.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "plc/link/line_plc.h"
#include "plc/link/line_worker.h"
#include "plc/link/link_host.h"
#include "plc/link/plc_network.h"
#include "plc/link/serial_io.h"

namespace {

constexpr int kProgramPartWriteStrNotResponding = 97;
constexpr int kStrPartWriteCaption = 9896;
constexpr int kStrChangeMaybeTaken = 9938;

constexpr int kHelpPartWrite = 120;

bool ReadBlocks(const CByteArray& code, unsigned char extensionType, const TPartWriteRequest& request,
                CByteArray& data)
{
    const TPartWriteReader& reader = PartWriteLine().reader;
    return reader ? reader(code, extensionType, request, data) : ReadPartWriteData(code, extensionType, request, data);
}

bool SendBlocks(CTesrin& plc, const TPartWriteRequest& request, unsigned char flags, CByteArray* data,
                TProgressBar* progress)
{
    const TPartWriteSender& sender = PartWriteLine().sender;
    return sender ? sender(plc, request, flags, data, progress) : plc.ProgramPartDownload(request, flags, data, progress);
}

// The Lumivex dialogs with the download during run; the others go on to the ones installed before.
class TPartWriteDialogs : public ITesrinDialogs {
public:
    TPartWriteDialogs(ITesrinDialogs& previous, IOnlineFrame& frame) : previous_(previous), frame_(frame) {}
    int RunFunctionAreaSettings(TForm* owner, CLadder* ladder, CTesrin* plc) override
    {
        return previous_.RunFunctionAreaSettings(owner, ladder, plc);
    }
    int RunHardwareSettings(TForm* owner, CLadder* ladder, CTesrin* plc) override
    {
        return previous_.RunHardwareSettings(owner, ladder, plc);
    }
    int RunProgramPartWrite(TForm* owner, CLadder* ladder, CTesrin* plc, const TPartWriteRequest& request) override
    {
        return ::RunProgramPartWrite(owner, frame_, ladder, plc, request);
    }

private:
    ITesrinDialogs& previous_;
    IOnlineFrame& frame_;
};

// On the line: what a download that failed says: the reason counted (or that the user cancelled),
// and where the whole change had gone out to the running PLC, that it may have taken it and how to
// tell.
std::string FailureText(const std::vector<int>& before, const CPlcNetwork* network)
{
    std::string text = LinkExchangeCancelled()
                           ? LinkCancelledText()
                           : OnlineFailureText(before, network, kProgramPartWriteStrNotResponding, true);
    if (network && network->ProgramCut() == TProgramCut::kWholeSent)
        text += "\n\n" + LoadResString(kStrChangeMaybeTaken);
    return text;
}

} // namespace

TPartWriteLine& PartWriteLine()
{
    static TPartWriteLine line;
    return line;
}

TProgramPartWrite::TProgramPartWrite(TComponent* owner, IOnlineFrame& frame) : TForm(owner), frame_(frame)
{
    SetName("ProgramPartWrite");
    SetCaption(LoadResString(kStrPartWriteCaption));
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientSize(300, 150);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);
    Label1 = CreateControl<TLabel>(this, "Label1", 12, 14, 80, 13);
    Label1->SetCaption("Program Size:");
    LblDownloadProgramSize = CreateControl<TLabel>(this, "LblDownloadProgramSize", 100, 14, 60, 13);
    LblDownloadProgramSize->SetCaption("0");
    Label2 = CreateControl<TLabel>(this, "Label2", 12, 44, 80, 13);
    Label2->SetCaption("Device No.:");
    TxtDeviceNumber = CreateControl<TEdit>(this, "TxtDeviceNumber", 100, 40, 49, 21);
    TxtDeviceNumber->SetReadOnly(true);
    TxtDeviceNumber->SetText("000");
    PrbDownloadPercent = CreateControl<TProgressBar>(this, "PrbDownloadPercent", 12, 76, 180, 17);
    PrbDownloadPercent->SetMin(0);
    PrbDownloadPercent->SetMax(100);
    CmdOk = CreateControl<TButton>(this, "CmdOk", 208, 8, 81, 25);
    CmdOk->SetCaption("Download");
    CmdOk->SetDefault(true);
    CmdOk->SetModalResult(mrOk);
    CmdDownloadComSettings = CreateControl<TButton>(this, "CmdDownloadComSettings", 208, 40, 81, 25);
    CmdDownloadComSettings->SetCaption("Comm. Conf.");
    CmdClose = CreateControl<TButton>(this, "CmdClose", 208, 72, 81, 25);
    CmdClose->SetCaption("&Close");
    CmdClose->SetCancel(true);
    CmdClose->SetModalResult(mrCancel);
    CmdHelp = CreateControl<TButton>(this, "CmdHelp", 208, 112, 81, 25);
    CmdHelp->SetCaption("&Help");
    CmdOk->OnClick = [this](TComponent*) { CmdOkClick(); };
    CmdDownloadComSettings->OnClick = [this](TComponent*) { CmdDownloadComSettingsClick(); };
    CmdHelp->OnClick = [this](TComponent*) { CmdHelpClick(); };
    OnCloseQuery = [this](TComponent*, bool& canClose) { FormCloseQuery(canClose); };
}

void TProgramPartWrite::CmdOkClick()
{
    // The dialog ends once the change has gone or failed, not with the click.
    SetModalResult(mrNone);
    if (transferring_)
        return;
    if (!plc || !ladder) {
        SetModalResult(mrAbort);
        return;
    }
    const std::string codeFile = ladder->GetFilenameCode();
    const TPartWriteRequest sent = request;
    const unsigned char flags = PartWriteBlockFlags(sent);

    // Every failure ends with a result other than OK: the change did not reach the PLC.
    auto fail = [this](int picture, const std::string& text, int help) {
        ShowTextMessageFor(this, picture, kStrPartWriteCaption, kStrDownloadFailed, text, help);
        SetModalResult(mrAbort);
    };
    auto data = std::make_shared<CByteArray>();
    // The blocks come from the code the document holds (rebuilt for this change), not from a file
    // something else may have replaced while the dialog was open; code shorter than its blocks
    // sends nothing.
    if (!ReadBlocks(ladder->Code().bytes, plc->GetPLCExtensionType(), sent, *data)) {
        fail(kMessageBitmapWarning, FormatText(LoadResString(kStrErrorReadingFile), codeFile), kHelpFile);
        return;
    }
    // The monitoring cycle must not talk on a line that carries a program: it ends here, on the
    // window's side, before the job goes to the line.
    StopMonitoringBeforeTransfer(plc->GetComPort());
    const std::shared_ptr<TLinePlc> line = TLinePlc::Of(*plc);
    const std::shared_ptr<TProgressBar> progress = TForwardedProgressBar::For(PrbDownloadPercent);
    transferring_ = true;
    for (TControl* control : std::initializer_list<TControl*> {CmdOk, CmdDownloadComSettings, CmdClose, CmdHelp})
        control->SetEnabled(false);

    struct TSent {
        enum class TFailure { None, NotTaken, Memory, Other };
        TFailure failure = TFailure::None;
        std::string text;
    };
    const TStillThere<TProgramPartWrite> dialog(this);
    ticket_ = RunOnLine<TSent>(
        TLineJobKind::Command,
        [line, sent, flags, data, progress] {
            TSent outcome;
            auto* tesrin = dynamic_cast<CTesrin*>(line->Get());
            const CPlcNetwork* network = tesrin ? GetPortNetwork(tesrin->GetComPort()) : nullptr;
            // What the port counts from here on is the reason a failure box names.
            const std::vector<int> before =
                network ? network->SnapshotErrorCounts() : std::vector<int>(kCommErrorCounterCount, 0);
            try {
                if (!tesrin || !SendBlocks(*tesrin, sent, flags, data.get(), progress.get())) {
                    outcome.failure = TSent::TFailure::NotTaken;
                    outcome.text = FailureText(before, network);
                }
            } catch (const CommunicationErrorException&) {
                outcome.failure = TSent::TFailure::NotTaken;
                outcome.text = FailureText(before, network);
            } catch (const MemoryAllocationErrorException&) {
                outcome.failure = TSent::TFailure::Memory;
            } catch (...) {
                outcome.failure = TSent::TFailure::Other;
            }
            return outcome;
        },
        [dialog, fail](TSent& outcome) {
            TProgramPartWrite* self = dialog.Get();
            if (!self)
                return;
            self->ticket_ = 0;
            self->transferring_ = false;
            for (TControl* control : std::initializer_list<TControl*> {self->CmdOk, self->CmdDownloadComSettings,
                                                                       self->CmdClose, self->CmdHelp})
                control->SetEnabled(true);
            switch (outcome.failure) {
            case TSent::TFailure::None: break;
            case TSent::TFailure::NotTaken: return fail(kMessageBitmapError, outcome.text, kHelpComm);
            case TSent::TFailure::Memory:
                return fail(kMessageBitmapWarning, LoadResString(kStrNotEnoughMemory), kHelpMemory);
            case TSent::TFailure::Other:
                return fail(kMessageBitmapQuestion, LoadResString(kStrUnknownCommError), kHelpComm);
            }
            ShowResMessageFor(self, kMessageBitmapSuccess, kStrPartWriteCaption, kStrDownloadSucceeded, kStrDownloaded,
                              kHelpPartWrite);
            if (dialog.Get())
                self->SetModalResult(mrOk);
        });
}

void TProgramPartWrite::FormCloseQuery(bool& canClose)
{
    if (!transferring_)
        return;
    // Closed while the change goes (the close box, Escape): its transfer is cancelled, and the
    // dialog stays until the outcome is back and told.
    canClose = false;
    if (ticket_ != 0)
        CancelLineJob(ticket_);
}

void TProgramPartWrite::CmdDownloadComSettingsClick()
{
    frame_.RunCommunicationSettings();
    if (!plc)
        return;
    CPlcNetwork* network = GetPortNetwork(plc->GetComPort());
    const bool oneToN = network && network->GetCommunicationData().GetNetworkType() == 1;
    TxtDeviceNumber->SetText(FormatText("%03d", oneToN ? plc->GetDeviceNumber() : 0));
}

void TProgramPartWrite::CmdHelpClick()
{
    if (plc)
        Application()->HelpFileContext(plc->HelpFileName(), kHelpPartWrite);
}

int RunProgramPartWrite(TForm* owner, IOnlineFrame& frame, CLadder* ladder, CTesrin* plc,
                        const TPartWriteRequest& request)
{
    auto dialog = MakeOwned<TProgramPartWrite>(owner, frame);
    dialog->request = request;
    dialog->plc = plc;
    dialog->ladder = ladder;
    dialog->LblDownloadProgramSize->SetCaption(std::to_string(request.size));
    return dialog->ShowModal();
}

void InstallProgramPartWrite(IOnlineFrame& frame)
{
    // Each one made stays: a later layer may forward to it as its predecessor.
    static std::vector<std::unique_ptr<TPartWriteDialogs>> made;
    // Still in place: a second call keeps it.
    if (!made.empty() && &GetTesrinDialogs() == made.back().get())
        return;
    made.push_back(std::make_unique<TPartWriteDialogs>(GetTesrinDialogs(), frame));
    SetTesrinDialogs(made.back().get());
}
