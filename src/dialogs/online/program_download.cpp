// The program download dialog.
#include "dialogs/online/program_download.h"

#include "dialogs/online/comm_failure_text.h"
#include "dialogs/online/online_strings.h"
#include "dialogs/online/plc_start_stop.h"
#include "dialogs/online/link_wait.h"

#include <initializer_list>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/messages.h"
#include "foundation/resource_strings.h"
#include "plc/link/comm_errors.h"
#include "plc/link/communication_data.h"
#include "plc/link/link_host.h"
#include "plc/link/plc_network.h"
#include "plc/link/serial_io.h"
#include "plc/main_window_services.h"
#include "plc/operand.h"
#include "plc/plc.h"
#include "platform/system/message_box.h"
#include "platform/ui/application.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"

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

// The line belongs to this dialog while it talks to the PLC: the monitoring step stays away.
using TBusyLine = TCommunicationBusy;

// Paints what has changed now, not when the transfer is over.
void PaintNow(TForm& form)
{
    form.Invalidate();
    Application()->ProcessMessages();
}

// While the transfer waits for its peer the dialog keeps painting, but takes no clicks: a
// second exchange must not start on the line in the middle of this one.
class TWaitingDialog {
public:
    TWaitingDialog(TForm& form, std::initializer_list<TControl*> inputs)
        : scope_([&form] { PaintNow(form); })
    {
        for (TControl* control : inputs)
            if (control->Enabled()) {
                control->SetEnabled(false);
                disabled_.push_back(control);
            }
    }
    ~TWaitingDialog()
    {
        for (TControl* control : disabled_)
            control->SetEnabled(true);
    }
    TWaitingDialog(const TWaitingDialog&) = delete;
    TWaitingDialog& operator=(const TWaitingDialog&) = delete;

private:
    TLinkWaitScope scope_;
    std::vector<TControl*> disabled_;
};

} // namespace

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

std::string TProgramDownload::FailureText(const std::vector<int>& before, bool unknownWhenUncounted) const
{
    const CPlcNetwork* network = host_.GetPortNetwork(plc_->GetComPort());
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

void TProgramDownload::CmdOkClick(TComponent*)
{
    if (!plc_ || !window_)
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

    const bool toPlc = RdoDownloadFromPLC->Checked();
    const std::string keepRelay = ChkDownloadOutputKeep->Checked() ? KeepOutputRelay() : std::string();
    // What the port counts from here on is the reason a failure box names.
    std::vector<int> before;
    if (CPlcNetwork* network = host_.GetPortNetwork(plc_->GetComPort()))
        before = network->SnapshotErrorCounts();
    if (toPlc) {
        if (plc_->Features().selectsDevices) {
            CPlcNetwork* network = host_.GetPortNetwork(plc_->GetComPort());
            // Monitoring reads the port in the network type it has, which never changes under it:
            // the download, which ends monitoring on its port for the transfer anyway, ends it first.
            const int networkType = RdoDownloadAsciiMode->Checked() ? 1 : 0;
            if (network && network->GetCommunicationData().GetNetworkType() != networkType)
                StopMonitoringBeforeTransfer(plc_->GetComPort());
            if (RdoDownloadAsciiMode->Checked()) {
                if (network)
                    network->GetCommunicationData().SetNetworkType(1);
                int selected = 0;
                {
                    TBusyLine busy;
                    selected = plc_->SelectDevice(plc_->GetDeviceNumber());
                }
                if (selected != 1) {
                    const std::string text = LinkExchangeCancelled() || PortCountedAFailure(before, network)
                                                 ? FailureText(before, false)
                                                 : LoadResString(kStrDownloadFailed);
                    MessageBox(text, LoadResString(kStrDownloadProgram), mbOK, miError, this);
                    return;
                }
            } else if (network) {
                network->GetCommunicationData().SetNetworkType(0);
            }
        }
        int running = 0;
        {
            TBusyLine busy;
            running = plc_->IsRunning();
        }
        if (ChkDownloadAutoStop->Checked() && running == 1) {
            if (!keepRelay.empty()) {
                TBusyLine busy;
                plc_->WriteOneBitOperand(COperand(keepRelay), 1);
            }
            const int stopped = plc_->Stop(this, 1000);
            if (stopped != 1) {
                // 0: the PLC answered and stayed running; the user gave up in the box that said so.
                if (stopped < 0)
                    MessageBox(FailureText(before, false), LoadResString(kStrDownloadProgram), mbOK, miError, this);
                return;
            }
        }
    }

    // What goes to the PLC is the code the window holds now, taken once: a file of its name that
    // something else replaced while the dialog was open plays no part.
    const CByteArray code = window_->GetCode();
    const std::string codeFile = window_->GetFilenameCode();
    if (!toPlc) {
        SetHeight(kPromptHeight);
        ShowLoaderPrompt(true);
        // The user reads the prompt before pressing the keys the transfer waits for.
        PaintNow(*this);
    }

    if (CPlcNetwork* network = host_.GetPortNetwork(plc_->GetComPort()))
        before = network->SnapshotErrorCounts();

    auto fail = [this](int picture, const std::string& text, int help) {
        ShowLoaderPrompt(false);
        SetHeight(kNormalHeight);
        ShowTextMessageFor(this, picture, kStrDownloadProgram, kStrDownloadFailed, text, help);
    };
    int sent = 0;
    try {
        TBusyLine busy;
        TWaitingDialog waiting(*this, {CmdOk, CmdClose, CmdDownloadPLCStart, CmdDownloadPLCStop,
                                       CmdDownloadComSettings, CmdHelp, RdoDownloadFromPLC, RdoDownloadFromLoader,
                                       RdoDownloadBinaryMode, RdoDownloadAsciiMode, ChkDownloadAutoStop,
                                       ChkDownloadAutoStart, ChkDownloadOutputKeep, ChkDownloadSystem, ChkComment});
        sent = plc_->ProgramDownload(toPlc ? 1 : 0, RdoDownloadBinaryMode->Checked() ? 1 : 0, code,
                                     PrbDownloadPercent);
    } catch (const CommunicationErrorException&) {
        fail(kPictureCommFailure, FailureText(before, true), kHelpComm);
        return;
    } catch (const MemoryAllocationErrorException&) {
        fail(kPictureFileFailure, LoadResString(kStrNotEnoughMemory), kHelpMemory);
        return;
    } catch (const FileReadErrorException&) {
        fail(kPictureFileFailure, FormatText(LoadResString(kStrErrorReadingFile), codeFile), kHelpFile);
        return;
    } catch (...) {
        fail(kPictureOtherFailure, LoadResString(kStrUnknownCommError), kHelpComm);
        return;
    }
    ShowLoaderPrompt(false);
    SetHeight(kNormalHeight);
    // Only 1 is a program sent. 0 ends quietly (the family has said why); anything else, as the -1
    // of a family that does not serve the download, must not pass for a success and restart the PLC.
    if (sent == 0)
        return;
    if (sent != 1) {
        ShowResMessageFor(this, kPictureOtherFailure, kStrDownloadProgram, kStrDownloadFailed, kStrNotPossibleForThisPlc,
                          kHelpDownload);
        return;
    }

    ShowResMessageFor(this, kPictureSuccess, kStrDownloadProgram, kStrDownloadSucceeded, kStrDownloaded, kHelpDownload);
    if (toPlc && ChkDownloadAutoStart->Checked()) {
        const int started = plc_->Start(this, static_cast<unsigned>(plc_->GetMaxmumWaitTimeToStartPlcAfterDownload()));
        if (started != 1) {
            // 0: the PLC answered and stayed stopped; the user gave up in the box that said so.
            if (started < 0)
                MessageBox(LoadResString(kStrRestartNotConfirmed), LoadResString(kStrDownloadProgram), mbOK, miError,
                           this);
            return;
        }
        if (!keepRelay.empty()) {
            TBusyLine busy;
            plc_->WriteOneBitOperand(COperand(keepRelay), 0);
        }
    }
    SetModalResult(mrOk);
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
