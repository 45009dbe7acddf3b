// The program download dialog.
#include "dialogs/online/program_download.h"

#include "dialogs/online/comm_failure_text.h"
#include "dialogs/online/online_strings.h"
#include "dialogs/online/plc_start_stop.h"

#include <initializer_list>
#include <memory>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/messages.h"
#include "foundation/resource_strings.h"
#include "plc/link/comm_errors.h"
#include "plc/link/communication_data.h"
#include "plc/link/line_plc.h"
#include "plc/link/line_worker.h"
#include "plc/link/link_host.h"
#include "plc/link/plc_network.h"
#include "plc/link/serial_io.h"
#include "plc/operand.h"
#include "plc/plc.h"
#include "plc/transfer_failure.h"
#include "platform/system/message_box.h"
#include "platform/ui/application.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"

namespace {

constexpr int kStrError = 77;
constexpr int kStrWarning = 78;
constexpr int kProgramDownloadStrNotResponding = 97;
constexpr int kStrProgramIncomplete = 9934;
constexpr int kStrProgramMaybeIncomplete = 9935;
constexpr int kStrProgramMaybeReceived = 9929;
constexpr int kStrDialogCaption = 101;
constexpr int kStrRestartNotConfirmed = 110;
constexpr int kStrDownloadProgram = 252;
constexpr int kStrDeviceMismatch = 500;
constexpr int kStrConversionFailed = 502;
constexpr int kStrNotPossibleForThisPlc = 9580;

constexpr int kPictureOtherFailure = 5554;
constexpr int kPictureCommFailure = 5555;
constexpr int kPictureFileFailure = 5556;
constexpr int kPictureSuccess = 5557;

constexpr int kHelpDownload = 120;

constexpr unsigned kDownloadStopWaitMs = 1000;
constexpr int kDownloadStrStartCaption = 247;
constexpr int kDownloadStrStartFailed = 248;
constexpr int kDownloadStrStopCaption = 249;
constexpr int kDownloadStrStopFailed = 250;

// On the line: the failure box's text, the reason the port counted since `before` in words to act
// on (a failure nothing counted: the PLC's silence, or an unknown error of the transfer).
std::string DownloadFailureText(const std::vector<int>& before, const CPlcNetwork* network, bool unknownWhenUncounted)
{
    std::string text = LinkExchangeCancelled()
                           ? LinkCancelledText()
                           : OnlineFailureText(before, network, kProgramDownloadStrNotResponding, unknownWhenUncounted);
    // A download cut in its data phase has left the PLC with part of the new program, or may have
    // left it with all of it.
    switch (network ? network->ProgramCut() : TProgramCut::kNone) {
    case TProgramCut::kNone: break;
    case TProgramCut::kCertain: text += "\n\n" + LoadResString(kStrProgramIncomplete); break;
    case TProgramCut::kPossible: text += "\n\n" + LoadResString(kStrProgramMaybeIncomplete); break;
    case TProgramCut::kWholeSent: text += "\n\n" + LoadResString(kStrProgramMaybeReceived); break;
    }
    return text;
}

} // namespace

// What one Download carries from job to job: the line's own copy of the PLC, the choices as the
// dialog showed them when Download was pressed, the code the window held then, and the stand-in
// the line moves the progress bar through.
struct TDownloadRun {
    std::shared_ptr<TLinePlc> line;
    int port = 0;
    bool toPlc = true, binary = true, autoStop = true, autoStart = true;
    bool selectDevice = false;   // one-to-N: the device is selected first
    int device = 0;
    std::string keepRelay;   // set through the stop, reset after the start; empty: none
    unsigned startBudget = 0;
    CByteArray code;
    std::string codeFile;
    std::shared_ptr<TProgressBar> progress;
};

TProgramDownload::TProgramDownload(TComponent* Owner, IDownloadHost& host) : TForm(Owner), host_(host)
{
    SetName("ProgramDownload");
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetClientSize(459, 273);
    SetHeight(kNormalHeight);

    GroupBox1 = CreateControl<TGroupBox>(this, "GroupBox1", 8, 8, 140, 72);
    GroupBox1->SetCaption("Download To:");
    RdoDownloadFromPLC = CreateControl<TRadioButton>(GroupBox1, "RdoDownloadFromPLC", 12, 20, 110, 20);
    RdoDownloadFromPLC->SetCaption("PLC");
    RdoDownloadFromLoader = CreateControl<TRadioButton>(GroupBox1, "RdoDownloadFromLoader", 12, 44, 110, 20);
    RdoDownloadFromLoader->SetCaption("Loader");
    GrbDownloadTransferMode = CreateControl<TGroupBox>(this, "GrbDownloadTransferMode", 156, 8, 190, 72);
    GrbDownloadTransferMode->SetCaption("Transfer Mode:");
    RdoDownloadBinaryMode = CreateControl<TRadioButton>(GrbDownloadTransferMode, "RdoDownloadBinaryMode", 12, 20, 80, 20);
    RdoDownloadBinaryMode->SetCaption("Binary");
    RdoDownloadAsciiMode = CreateControl<TRadioButton>(GrbDownloadTransferMode, "RdoDownloadAsciiMode", 12, 44, 80, 20);
    RdoDownloadAsciiMode->SetCaption("ASCII");
    Label2 = CreateControl<TLabel>(GrbDownloadTransferMode, "Label2", 100, 22, 44, 16);
    Label2->SetCaption("Device:");
    TxtDeviceNumber = CreateControl<TEdit>(GrbDownloadTransferMode, "TxtDeviceNumber", 100, 40, 40, 21);
    TxtDeviceNumber->SetText("000");
    TxtDeviceNumber->SetReadOnly(true);
    Label1 = CreateControl<TLabel>(this, "Label1", 8, 90, 80, 16);
    Label1->SetCaption("Program Size:");
    LblDownloadProgramSize = CreateControl<TLabel>(this, "LblDownloadProgramSize", 92, 90, 60, 16);
    LblDownloadProgramSize->SetCaption("0");
    PrbDownloadPercent = CreateControl<TProgressBar>(this, "PrbDownloadPercent", 8, 112, 338, 18);
    PrbDownloadPercent->SetMin(0);
    PrbDownloadPercent->SetMax(100);
    ChkDownloadAutoStop = CreateControl<TCheckBox>(this, "ChkDownloadAutoStop", 8, 140, 300, 20);
    ChkDownloadAutoStop->SetCaption("Automatic stop before download");
    ChkDownloadAutoStop->SetChecked(true);
    ChkDownloadAutoStart = CreateControl<TCheckBox>(this, "ChkDownloadAutoStart", 8, 162, 300, 20);
    ChkDownloadAutoStart->SetCaption("Automatic start after download");
    ChkDownloadAutoStart->SetChecked(true);
    ChkDownloadOutputKeep = CreateControl<TCheckBox>(this, "ChkDownloadOutputKeep", 8, 184, 300, 20);
    ChkDownloadOutputKeep->SetCaption("Keep output during download");
    ChkDownloadOutputKeep->SetVisible(false);
    ChkDownloadSystem = CreateControl<TCheckBox>(this, "ChkDownloadSystem", 8, 206, 300, 20);
    ChkDownloadSystem->SetCaption("System transfer");
    ChkDownloadSystem->SetVisible(false);
    ChkComment = CreateControl<TCheckBox>(this, "ChkComment", 8, 228, 300, 20);
    ChkComment->SetCaption("Download with comment data");
    CmdOk = CreateControl<TButton>(this, "CmdOk", 360, 12, 90, 25);
    CmdOk->SetCaption("Download");
    CmdOk->SetDefault(true);
    CmdClose = CreateControl<TButton>(this, "CmdClose", 360, 44, 90, 25);
    CmdClose->SetCaption("&Close");
    CmdClose->SetCancel(true);
    CmdClose->SetModalResult(mrCancel);
    CmdDownloadPLCStart = CreateControl<TButton>(this, "CmdDownloadPLCStart", 360, 92, 90, 25);
    CmdDownloadPLCStart->SetCaption("PLC Start");
    CmdDownloadPLCStop = CreateControl<TButton>(this, "CmdDownloadPLCStop", 360, 124, 90, 25);
    CmdDownloadPLCStop->SetCaption("PLC Stop");
    CmdDownloadComSettings = CreateControl<TButton>(this, "CmdDownloadComSettings", 360, 172, 90, 25);
    CmdDownloadComSettings->SetCaption("Comm Settings");
    CmdHelp = CreateControl<TButton>(this, "CmdHelp", 360, 236, 90, 25);
    CmdHelp->SetCaption("&Help");

    // The loader's key prompt lies below the normal client area: it shows only while the form has
    // grown to uncover it.
    LblPrompt = CreateControl<TLabel>(this, "LblPrompt", 8, 280, 130, 16);
    LblPrompt->SetCaption("Press the loader keys:");
    LblKVX_1 = CreateControl<TLabel>(this, "LblKVX_1", 142, 280, 160, 16);
    LblKVX_1->SetCaption("[TRS], [READ], [ENTR]");
    LblKVX_1->SetVisible(false);
    LblNvt_1 = CreateControl<TLabel>(this, "LblNvt_1", 142, 280, 40, 16);
    LblNvt_1->SetCaption("[TRS],");
    LblNvt_2 = CreateControl<TImage>(this, "LblNvt_2", 184, 278, 32, 20);
    LblNvt_2->SetPictureId(kPictureKeyRead);
    LblNvt_3 = CreateControl<TLabel>(this, "LblNvt_3", 218, 280, 8, 16);
    LblNvt_3->SetCaption(",");
    LblNvt_4 = CreateControl<TImage>(this, "LblNvt_4", 228, 278, 32, 20);
    LblNvt_4->SetPictureId(kPictureKeyEnter);
    LblPrompt2 = CreateControl<TLabel>(this, "LblPrompt2", 270, 280, 180, 16);
    ShowLoaderPrompt(false);

    OnCreate = [this](TComponent* s) { FormCreate(s); };
    OnCloseQuery = [this](TComponent*, bool& canClose) { FormCloseQuery(canClose); };
}

void TProgramDownload::ShowLoaderPrompt(bool shown)
{
    const bool inText = shown && plc_ && plc_->Features().loaderKeysInText;
    LblPrompt->SetVisible(shown);
    LblPrompt2->SetVisible(shown);
    LblKVX_1->SetVisible(inText);
    for (TControl* control : std::initializer_list<TControl*> {LblNvt_1, LblNvt_2, LblNvt_3, LblNvt_4})
        control->SetVisible(shown && !inText);
}

int TProgramDownload::CurrentNetworkType() const
{
    CPlcNetwork* network = plc_ ? host_.GetPortNetwork(plc_->GetComPort()) : nullptr;
    return network ? network->GetCommunicationData().GetNetworkType() : networkType_;
}

void TProgramDownload::ShowDeviceNumber(int networkType)
{
    const int device = networkType == 0 || !plc_ ? 0 : plc_->GetDeviceNumber() & 0xFF;
    TxtDeviceNumber->SetText(FormatText("%03d", device));
}

std::string TProgramDownload::KeepOutputRelay() const
{
    const char* relay = plc_ ? plc_->Features().keepOutputRelay : nullptr;
    return relay ? relay : "";
}

void TProgramDownload::FormCreate(TComponent*)
{
    window_ = host_.GetActiveLadderWindow();
    plc_ = window_ ? window_->GetPlc() : nullptr;
    if (!plc_)
        return;
    networkType_ = static_cast<unsigned short>(CurrentNetworkType());
    const std::string name = plc_->GetPlcName();
    const TPlcFeatures features = plc_->Features();

    SetCaption(FormatText("%s %s", name, LoadResString(kStrDialogCaption)));
    if (!features.loader)
        RdoDownloadFromLoader->SetEnabled(false);

    RdoDownloadFromPLC->SetChecked(true);
    if (features.transferModes) {
        GrbDownloadTransferMode->SetCaption(LoadResString(kStrTransferMode));
        RdoDownloadBinaryMode->SetCaption(LoadResString(kStrBinary));
        RdoDownloadAsciiMode->SetCaption(LoadResString(kStrAscii));
        RdoDownloadBinaryMode->SetChecked(true);
    } else {
        GrbDownloadTransferMode->SetCaption(LoadResString(kStrNetworkType));
        RdoDownloadBinaryMode->SetCaption(LoadResString(kStrOneToOne));
        RdoDownloadAsciiMode->SetCaption(LoadResString(kStrOneToN));
        (networkType_ == 0 ? RdoDownloadBinaryMode : RdoDownloadAsciiMode)->SetChecked(true);
    }

    const long size = features.codeInBytes ? window_->GetCodeFileSizeInByte() : window_->GetCodeFileSize();
    LblDownloadProgramSize->SetCaption(FormatText("%05d", size));
    if (features.keepOutputRelay)
        ChkDownloadOutputKeep->SetVisible(true);
    ShowDeviceNumber(networkType_);
    ChkComment->SetVisible(features.commentsInCode);

    if (host_.IsDialUpConnected()) {
        RdoDownloadFromPLC->SetChecked(true);
        RdoDownloadFromLoader->SetEnabled(false);
        if (features.transferModes) {
            RdoDownloadBinaryMode->SetEnabled(false);
            RdoDownloadAsciiMode->SetChecked(true);
        }
    }

    // Bound last, so that the set-up above does not run the handlers.
    RdoDownloadFromPLC->OnClick = [this](TComponent* s) { RdoDownloadFromPLCClick(s); };
    RdoDownloadFromLoader->OnClick = [this](TComponent* s) { RdoDownloadFromLoaderClick(s); };
    ChkDownloadSystem->OnClick = [this](TComponent* s) { ChkDownloadSystemClick(s); };
    CmdOk->OnClick = [this](TComponent* s) { CmdOkClick(s); };
    CmdDownloadPLCStart->OnClick = [this](TComponent* s) { CmdDownloadPLCStartClick(s); };
    CmdDownloadPLCStop->OnClick = [this](TComponent* s) { CmdDownloadPLCStopClick(s); };
    CmdDownloadComSettings->OnClick = [this](TComponent* s) { CmdDownloadComSettingsClick(s); };
    CmdHelp->OnClick = [this](TComponent* s) { CmdHelpClick(s); };
}

void TProgramDownload::RdoDownloadFromLoaderClick(TComponent*)
{
    RdoDownloadBinaryMode->SetChecked(true);
    RdoDownloadAsciiMode->SetEnabled(false);
}

void TProgramDownload::RdoDownloadFromPLCClick(TComponent*)
{
    if (!ChkDownloadSystem->Checked())
        RdoDownloadAsciiMode->SetEnabled(true);
}

void TProgramDownload::ChkDownloadSystemClick(TComponent*) {}

void TProgramDownload::CmdOkClick(TComponent*)
{
    if (!plc_ || !window_ || Transferring())
        return;
    if (ChkComment->Checked()) {
        const TConversionOutcome converted = window_->ConvertWithComments();
        // A question of the conversion the user said No to ends the download quietly.
        if (converted == TConversionOutcome::Declined)
            return;
        if (converted != TConversionOutcome::Converted) {
            MessageBox(LoadResString(kStrConversionFailed), LoadResString(kStrError), mbOK, miError, this);
            return;
        }
    }

    // The network type in force now: the user may have changed it through "Comm Settings".
    if (CurrentNetworkType() == 1) {
        const int areaDevice = plc_->GetFunctionAreaDeviceNumber(window_->GetFunctionAreaSettingsData());
        if (areaDevice != 255 && areaDevice != (plc_->GetDeviceNumber() & 0xFF) &&
            MessageBox(LoadResString(kStrDeviceMismatch), LoadResString(kStrWarning), mbOKCancel, miWarning, this) ==
                mrCancel)
            return;
    }

    // What the line needs, taken now as the dialog shows it: the choices, and the code the window
    // holds (a file of its name that something else replaced while the dialog was open plays no
    // part).
    auto run = std::make_shared<TDownloadRun>();
    run->toPlc = RdoDownloadFromPLC->Checked();
    run->binary = RdoDownloadBinaryMode->Checked();
    run->autoStop = ChkDownloadAutoStop->Checked();
    run->autoStart = ChkDownloadAutoStart->Checked();
    run->keepRelay = ChkDownloadOutputKeep->Checked() ? KeepOutputRelay() : std::string();
    run->device = plc_->GetDeviceNumber();
    run->startBudget = static_cast<unsigned>(plc_->GetMaxmumWaitTimeToStartPlcAfterDownload());
    run->code = window_->GetCode();
    run->codeFile = window_->GetFilenameCode();
    run->port = plc_->GetComPort();
    if (run->toPlc && plc_->Features().selectsDevices) {
        run->selectDevice = RdoDownloadAsciiMode->Checked();
        const int networkType = run->selectDevice ? 1 : 0;
        CPlcNetwork* network = host_.GetPortNetwork(run->port);
        // Monitoring reads the port in the network type it has, which never changes under it:
        // the download, which ends monitoring on its port for the transfer anyway, ends it first.
        if (network && network->GetCommunicationData().GetNetworkType() != networkType)
            StopMonitoringBeforeTransfer(run->port);
        if (network)
            network->GetCommunicationData().SetNetworkType(networkType);
    }
    run->line = TLinePlc::Of(*plc_);
    run->progress = TForwardedProgressBar::For(PrbDownloadPercent);

    BeginTransfer();
    if (run->toPlc)
        PrepareOnLine(run, false);
    else
        DownloadOnLine(run);
}

void TProgramDownload::BeginTransfer()
{
    // Nothing in the dialog starts a second exchange while this one is under way; the window
    // thread goes on handling the user's input meanwhile (Escape or the close box cancel).
    for (TControl* control :
         std::initializer_list<TControl*> {CmdOk, CmdClose, CmdDownloadPLCStart, CmdDownloadPLCStop,
                                           CmdDownloadComSettings, CmdHelp, RdoDownloadFromPLC, RdoDownloadFromLoader,
                                           RdoDownloadBinaryMode, RdoDownloadAsciiMode, ChkDownloadAutoStop,
                                           ChkDownloadAutoStart, ChkDownloadOutputKeep, ChkDownloadSystem, ChkComment})
        if (control->Enabled()) {
            control->SetEnabled(false);
            disabled_.push_back(control);
        }
    transferring_ = true;
}

void TProgramDownload::EndTransfer()
{
    for (TControl* control : disabled_)
        control->SetEnabled(true);
    disabled_.clear();
    transferring_ = false;
    ticket_ = 0;
}

void TProgramDownload::FormCloseQuery(bool& canClose)
{
    if (!transferring_)
        return;
    // Closed while the transfer runs (the close box, Escape): the job under way is cancelled, and
    // the dialog stays until its outcome is back and told.
    canClose = false;
    if (ticket_ != 0)
        CancelLineJob(ticket_);
}

// On the line: the device selected, the PLC's state asked, the output relay kept and the PLC
// stopped (`stopOnly`: the stop tried again after the user's Retry).
void TProgramDownload::PrepareOnLine(std::shared_ptr<TDownloadRun> run, bool stopOnly)
{
    struct TPrepared {
        bool selected = true;
        int stopped = 1;   // 1: stopped or not to be stopped; 0: still running; -1: no answer
        std::string failure;
    };
    const TStillThere<TProgramDownload> dialog(this);
    ticket_ = RunOnLine<TPrepared>(
        TLineJobKind::Command,
        [run, stopOnly] {
            TPrepared prepared;
            CPlc& plc = **run->line;
            CPlcNetwork* network = GetPortNetwork(plc.GetComPort());
            // What the port counts from here on is the reason a failure box names.
            const std::vector<int> before = network ? network->SnapshotErrorCounts() : std::vector<int>();
            if (!stopOnly && run->selectDevice && plc.SelectDevice(run->device) != 1) {
                prepared.selected = false;
                prepared.failure = LinkExchangeCancelled() || PortCountedAFailure(before, network)
                                       ? DownloadFailureText(before, network, false)
                                       : LoadResString(kStrDownloadFailed);
                return prepared;
            }
            if (!stopOnly) {
                // Asked whether it is stopped or not (the answer says the PLC is there).
                const int running = plc.IsRunning();
                // The user ended that wait: nothing more goes to the PLC.
                if (LinkExchangeCancelled()) {
                    prepared.stopped = -1;
                    prepared.failure = LinkCancelledText();
                    return prepared;
                }
                if (!run->autoStop || running != 1)
                    return prepared;
                if (!run->keepRelay.empty())
                    plc.WriteOneBitOperand(COperand(run->keepRelay), 1);
            }
            prepared.stopped = plc.Stop(nullptr, kDownloadStopWaitMs);
            if (prepared.stopped < 0)
                prepared.failure = DownloadFailureText(before, network, false);
            return prepared;
        },
        [dialog, run](TPrepared& prepared) {
            TProgramDownload* self = dialog.Get();
            if (!self)
                return;
            self->ticket_ = 0;
            if (!prepared.selected || prepared.stopped < 0) {
                self->EndTransfer();
                MessageBox(prepared.failure, LoadResString(kStrDownloadProgram), mbOK, miError, self);
                return;
            }
            if (prepared.stopped == 0) {
                // The PLC answered and stayed running: the user decides whether to try again.
                const bool again = MessageBox(LoadResString(kDownloadStrStopFailed), LoadResString(kDownloadStrStopCaption),
                                              mbRetryCancel, miInformation, self) == mrRetry;
                if (!again || !dialog.Get()) {
                    if (dialog.Get())
                        self->EndTransfer();
                    return;
                }
                self->PrepareOnLine(run, true);
                return;
            }
            self->DownloadOnLine(run);
        });
}

// On the line: the program sent, the progress bar following through its stand-in.
void TProgramDownload::DownloadOnLine(std::shared_ptr<TDownloadRun> run)
{
    // The monitoring cycle must not talk on a line that carries a program: it ends here, on the
    // window's side, before the program goes to the line.
    StopMonitoringBeforeTransfer(run->port);
    if (!run->toPlc) {
        // The user reads the prompt before pressing the keys the transfer waits for.
        SetHeight(kPromptHeight);
        ShowLoaderPrompt(true);
    }
    struct TSent {
        enum class TFailure { None, Communication, Memory, FileRead, Other };
        int sent = 0;
        TFailure failure = TFailure::None;
        std::string text;
        TTransferNotes notes;
    };
    const TStillThere<TProgramDownload> dialog(this);
    ticket_ = RunOnLine<TSent>(
        TLineJobKind::Command,
        [run] {
            TSent outcome;
            CPlc& plc = **run->line;
            CPlcNetwork* network = GetPortNetwork(plc.GetComPort());
            const std::vector<int> before = network ? network->SnapshotErrorCounts() : std::vector<int>();
            // What the transfer would show on its way is shown by the window once it is back.
            TTransferFailureReport report(TFailureKept::AsBox);
            try {
                outcome.sent = plc.ProgramDownload(run->toPlc ? 1 : 0, run->binary ? 1 : 0, run->code,
                                                   run->progress.get());
            } catch (const CommunicationErrorException&) {
                outcome.failure = TSent::TFailure::Communication;
                outcome.text = DownloadFailureText(before, network, true);
            } catch (const MemoryAllocationErrorException&) {
                outcome.failure = TSent::TFailure::Memory;
            } catch (const FileReadErrorException&) {
                outcome.failure = TSent::TFailure::FileRead;
            } catch (...) {
                outcome.failure = TSent::TFailure::Other;
            }
            outcome.notes = report.Take();
            return outcome;
        },
        [dialog, run](TSent& outcome) {
            outcome.notes.ShowBoxes();
            TProgramDownload* self = dialog.Get();
            if (!self)
                return;
            self->ticket_ = 0;
            self->ShowLoaderPrompt(false);
            self->SetHeight(kNormalHeight);
            auto fail = [self](int picture, const std::string& text, int help) {
                self->EndTransfer();
                ShowTextMessageFor(self, picture, kStrDownloadProgram, kStrDownloadFailed, text, help);
            };
            switch (outcome.failure) {
            case TSent::TFailure::None: break;
            case TSent::TFailure::Communication: return fail(kPictureCommFailure, outcome.text, kHelpComm);
            case TSent::TFailure::Memory:
                return fail(kPictureFileFailure, LoadResString(kStrNotEnoughMemory), kHelpMemory);
            case TSent::TFailure::FileRead:
                return fail(kPictureFileFailure, FormatText(LoadResString(kStrErrorReadingFile), run->codeFile),
                            kHelpFile);
            case TSent::TFailure::Other:
                return fail(kPictureOtherFailure, LoadResString(kStrUnknownCommError), kHelpComm);
            }
            // Only 1 is a program sent. 0 ends quietly (the family has said why); anything else, as
            // the -1 of a family that does not serve the download, must not pass for a success and
            // restart the PLC.
            if (outcome.sent == 0) {
                self->EndTransfer();
                return;
            }
            if (outcome.sent != 1) {
                self->EndTransfer();
                ShowResMessageFor(self, kPictureOtherFailure, kStrDownloadProgram, kStrDownloadFailed,
                                  kStrNotPossibleForThisPlc, kHelpDownload);
                return;
            }
            ShowResMessageFor(self, kPictureSuccess, kStrDownloadProgram, kStrDownloadSucceeded, kStrDownloaded,
                              kHelpDownload);
            if (!dialog.Get())
                return;
            if (run->toPlc && run->autoStart) {
                self->StartOnLine(run);
                return;
            }
            self->EndTransfer();
            self->SetModalResult(mrOk);
        });
}

// On the line: the PLC started after the download, and the kept output relay let go.
void TProgramDownload::StartOnLine(std::shared_ptr<TDownloadRun> run)
{
    const TStillThere<TProgramDownload> dialog(this);
    ticket_ = RunOnLine<int>(
        TLineJobKind::Command,
        [run] {
            CPlc& plc = **run->line;
            const int started = plc.Start(nullptr, run->startBudget);
            if (started == 1 && !run->keepRelay.empty())
                plc.WriteOneBitOperand(COperand(run->keepRelay), 0);
            return started;
        },
        [dialog, run](int& started) {
            TProgramDownload* self = dialog.Get();
            if (!self)
                return;
            self->ticket_ = 0;
            if (started == 0) {
                // The PLC answered and stayed stopped: the user decides whether to try again.
                const bool again = MessageBox(LoadResString(kDownloadStrStartFailed), LoadResString(kDownloadStrStartCaption),
                                              mbRetryCancel, miInformation, self) == mrRetry;
                if (!dialog.Get())
                    return;
                if (again)
                    self->StartOnLine(run);
                else
                    self->EndTransfer();
                return;
            }
            self->EndTransfer();
            if (started < 0) {
                MessageBox(LoadResString(kStrRestartNotConfirmed), LoadResString(kStrDownloadProgram), mbOK, miError,
                           self);
                return;
            }
            self->SetModalResult(mrOk);
        });
}

// A PLC that does not answer is told as the status windows tell it, with Retry; one that answers
// and does not change state says so in CPlc::Start's and Stop's own box.
void TProgramDownload::CmdDownloadPLCStartClick(TComponent*)
{
    if (plc_ && window_)
        StartOrStopPlc(*plc_, window_->GetWindow(), true);
}

void TProgramDownload::CmdDownloadPLCStopClick(TComponent*)
{
    if (plc_ && window_)
        StartOrStopPlc(*plc_, window_->GetWindow(), false);
}

void TProgramDownload::CmdDownloadComSettingsClick(TComponent*)
{
    host_.RunCommunicationSettings();
    if (!plc_)
        return;
    const int networkType = CurrentNetworkType();
    if (plc_->Features().selectsDevices)
        (networkType != 0 ? RdoDownloadAsciiMode : RdoDownloadBinaryMode)->SetChecked(true);
    ShowDeviceNumber(networkType);
}

void TProgramDownload::CmdHelpClick(TComponent*)
{
    if (plc_)
        host_.ShowHelp(plc_->HelpFileName(), kHelpDownload);
}

void RunProgramDownload(TComponent* owner, IDownloadHost& host)
{
    auto dialog = MakeOwned<TProgramDownload>(owner, host);
    dialog->AfterConstruction();
    dialog->ShowModal();
}
