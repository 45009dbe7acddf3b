#include "dialogs/online/program_upload.h"

#include "dialogs/online/comm_failure_text.h"

#include <initializer_list>

#include "dialogs/online/online_strings.h"
#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "plc/link/communication_data.h"
#include "plc/link/line_plc.h"
#include "plc/link/line_worker.h"
#include "plc/link/link_host.h"
#include "plc/link/plc_network.h"
#include "plc/link/serial_io.h"
#include "plc/plc.h"
#include "plc/transfer_failure.h"
#include "plc/upload_files.h"
#include "platform/system/message_box.h"
#include "platform/ui/application.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"

namespace {

constexpr int kStrUploadDialog = 19;
constexpr int kStrUploadProgram = 253;
constexpr int kProgramUploadStrNotResponding = 331;
constexpr int kStrUploadFailed = 334;
constexpr int kStrBadDevice = 2607;
constexpr int kStrVerifyCaption = 746;
constexpr int kStrVerifyDialog = 9737;
constexpr int kStrNotRespondingVerify = 9738;

constexpr int kProgramUploadHelpContext = 92;

// A whole decimal number from 0 to 31, nothing else.
bool ParseDevice(const std::string& text, int& device)
{
    if (text.empty() || text.size() > 3)
        return false;
    device = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        device = device * 10 + (c - '0');
    }
    return device <= 31;
}

} // namespace

TProgramUpload::TProgramUpload(TComponent* owner, IUploadHost& host) : TForm(owner), host_(host)
{
    SetName("ProgramUpload");
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetClientSize(352, 183);
    SetHeight(kNormalHeight);

    RadioGroup1 = CreateControl<TGroupBox>(this, "RadioGroup1", 8, 8, 120, 72);
    RadioGroup1->SetCaption("Upload From:");
    RdoUploadFromPLC = CreateControl<TRadioButton>(RadioGroup1, "RdoUploadFromPLC", 12, 20, 96, 20);
    RdoUploadFromPLC->SetCaption("PLC");
    RdoUploadFromPLC->OnClick = [this](TComponent*) { RdoUploadFromPLCClick(); };
    RdoUploadFromLoader = CreateControl<TRadioButton>(RadioGroup1, "RdoUploadFromLoader", 12, 44, 96, 20);
    RdoUploadFromLoader->SetCaption("Loader");
    RdoUploadFromLoader->OnClick = [this](TComponent*) { RdoUploadFromLoaderClick(); };
    GrpMode = CreateControl<TGroupBox>(this, "GrpMode", 136, 8, 200, 72);
    GrpMode->SetCaption("Transfer Mode:");
    RdoBinaryUpload = CreateControl<TRadioButton>(GrpMode, "RdoBinaryUpload", 12, 20, 80, 20);
    RdoBinaryUpload->SetCaption("Binary");
    RdoBinaryUpload->OnClick = [this](TComponent*) { RdoBinaryUploadClick(); };
    RdoAsciiUpload = CreateControl<TRadioButton>(GrpMode, "RdoAsciiUpload", 12, 44, 80, 20);
    RdoAsciiUpload->SetCaption("ASCII");
    RdoAsciiUpload->OnClick = [this](TComponent*) { RdoAsciiUploadClick(); };
    LblDevicePrompt = CreateControl<TLabel>(GrpMode, "LblDevicePrompt", 110, 22, 60, 16);
    LblDevicePrompt->SetCaption("Device:");
    TxtDeviceNumber = CreateControl<TEdit>(GrpMode, "TxtDeviceNumber", 110, 40, 48, 21);
    TxtDeviceNumber->SetMaxLength(3);
    PrgPercentBar = CreateControl<TProgressBar>(this, "PrgPercentBar", 8, 92, 328, 18);
    PrgPercentBar->SetMin(0);
    PrgPercentBar->SetMax(100);
    CmdOK = CreateControl<TBitBtn>(this, "CmdOK", 80, 124, 81, 25);
    CmdOK->SetKind(bkOK);
    // OK starts the transfer; the dialog closes once the program has come.
    CmdOK->SetModalResult(mrNone);
    CmdOK->OnClick = [this](TComponent*) { CmdOKClick(); };
    CmdCancel = CreateControl<TBitBtn>(this, "CmdCancel", 168, 124, 81, 25);
    CmdCancel->SetKind(bkCancel);
    CmdCancel->SetCaption("Cancel");
    CmdHelp = CreateControl<TBitBtn>(this, "CmdHelp", 256, 124, 81, 25);
    CmdHelp->SetKind(bkHelp);
    CmdHelp->SetCaption("&Help");
    CmdHelp->OnClick = [this](TComponent*) { CmdHelpClick(); };

    // The loader's key prompt lies below the normal height: it shows only while the form has grown
    // to uncover it.
    LblPrompt = CreateControl<TLabel>(this, "LblPrompt", 8, 190, 130, 16);
    LblPrompt->SetCaption("Press the loader keys:");
    LblKvx_1 = CreateControl<TLabel>(this, "LblKvx_1", 142, 190, 160, 16);
    LblKvx_1->SetCaption("[TRS], [ENTR], [ENTR]");
    LblNvt_1 = CreateControl<TLabel>(this, "LblNvt_1", 142, 190, 40, 16);
    LblNvt_1->SetCaption("[TRS],");
    LblNvt_2 = CreateControl<TImage>(this, "LblNvt_2", 184, 188, 32, 20);
    LblNvt_2->SetPictureId(kPictureKeyRead);
    LblNvt_3 = CreateControl<TLabel>(this, "LblNvt_3", 218, 190, 8, 16);
    LblNvt_3->SetCaption(",");
    LblNvt_4 = CreateControl<TImage>(this, "LblNvt_4", 228, 188, 32, 20);
    LblNvt_4->SetPictureId(kPictureKeyEnter);
    LblPrompt2 = CreateControl<TLabel>(this, "LblPrompt2", 264, 190, 80, 16);
    ShowLoaderPrompt(false);

    OnCloseQuery = [this](TComponent*, bool& canClose) { FormCloseQuery(canClose); };
}

TProgramUpload::~TProgramUpload() = default;

void TProgramUpload::ShowLoaderPrompt(bool shown)
{
    const bool inText = shown && plc_ && plc_->Features().loaderKeysInText;
    LblPrompt->SetVisible(shown);
    LblPrompt2->SetVisible(shown);
    LblKvx_1->SetVisible(inText);
    for (TControl* c : std::initializer_list<TControl*> {LblNvt_1, LblNvt_2, LblNvt_3, LblNvt_4})
        c->SetVisible(shown && !inText);
}

CPlcNetwork* TProgramUpload::Network() const { return plc_ ? host_.GetPortNetwork(plc_->GetComPort()) : nullptr; }

void TProgramUpload::ShowDeviceField(bool visible)
{
    LblDevicePrompt->SetVisible(visible);
    TxtDeviceNumber->SetVisible(visible);
}

std::unique_ptr<CByteArray> TProgramUpload::Execute(CPlc* plc)
{
    plc_ = plc;
    result_.reset();
    if (!plc_)
        return nullptr;
    if (CPlc* active = host_.GetActivePlc())
        plc_->SetComPort(active->GetComPort());
    Initialize();
    ShowModal();
    return std::move(result_);
}

void TProgramUpload::Initialize()
{
    SetCaption(plc_->GetPlcName() + LoadResString(Verifying ? kStrVerifyDialog : kStrUploadDialog));
    RdoUploadFromPLC->SetChecked(true);
    RdoBinaryUpload->SetChecked(true);
    CPlcNetwork* network = Network();
    if (!network)
        throw InternalErrorException("no network on the PLC's port");
    const int networkType = network->GetCommunicationData().GetNetworkType();
    if (networkType == 0) {
        ShowDeviceField(false);
    } else {
        CPlc* active = host_.GetActivePlc();
        TxtDeviceNumber->SetText(FormatText("%03d", (active ? active : plc_)->GetDeviceNumber() & 0xFF));
    }
    const TPlcFeatures features = plc_->Features();
    if (!features.loader)
        RdoUploadFromLoader->SetVisible(false);
    if (features.transferModes) {
        GrpMode->SetCaption(LoadResString(kStrTransferMode));
        RdoBinaryUpload->SetCaption(LoadResString(kStrBinary));
        RdoAsciiUpload->SetCaption(LoadResString(kStrAscii));
    } else if (features.selectsDevices) {
        GrpMode->SetCaption(LoadResString(kStrNetworkType));
        RdoBinaryUpload->SetCaption(LoadResString(kStrOneToOne));
        RdoAsciiUpload->SetCaption(LoadResString(kStrOneToN));
        (networkType == 0 ? RdoBinaryUpload : RdoAsciiUpload)->SetChecked(true);
    }
    if (host_.IsDialUpConnected()) {
        RdoUploadFromPLC->SetChecked(true);
        RdoUploadFromLoader->SetEnabled(false);
        if (features.transferModes) {
            RdoBinaryUpload->SetEnabled(false);
            RdoAsciiUpload->SetChecked(true);
        }
    }
}

void TProgramUpload::RdoUploadFromPLCClick() { RdoAsciiUpload->SetEnabled(true); }

void TProgramUpload::RdoUploadFromLoaderClick()
{
    RdoAsciiUpload->SetEnabled(false);
    RdoBinaryUpload->SetChecked(true);
    RdoAsciiUpload->SetChecked(false);
    RdoBinaryUploadClick();
}

void TProgramUpload::RdoBinaryUploadClick()
{
    if (plc_ && plc_->Features().selectsDevices)
        ShowDeviceField(false);
}

void TProgramUpload::RdoAsciiUploadClick()
{
    if (plc_ && plc_->Features().selectsDevices)
        ShowDeviceField(true);
}

void TProgramUpload::Refuse(int messageId)
{
    if (Verifying && messageId == kProgramUploadStrNotResponding)
        messageId = kStrNotRespondingVerify;
    RefuseWith(LoadResString(messageId));
}

void TProgramUpload::RefuseWith(const std::string& text)
{
    MessageBox(text, LoadResString(Verifying ? kStrVerifyCaption : kStrUploadProgram), mbOK, miError, this);
}

// What runs on the line for one OK: the line's own copy of the PLC and the choices as the dialog
// showed them when OK was pressed.
struct TUploadRun {
    std::shared_ptr<TLinePlc> line;
    bool selectDevice = false;   // one-to-N: the device is selected first
    int device = 0;
    bool loader = false, binary = true, verifying = false;
    std::string path;
    std::shared_ptr<TProgressBar> progress;
};

namespace {

// On the line: the failure box's text. A wait the user ended is told as such, whatever it ran
// into; else the reason the port counted since `before` in words to act on, and where it counted
// nothing, the reason the transfer gave (`transferSaid`, when it gave one).
std::string UploadFailureText(const std::vector<int>& before, const CPlcNetwork* network, bool verifying,
                              const std::string& transferSaid)
{
    if (LinkExchangeCancelled())
        return LinkCancelledText();
    const int notResponding = verifying ? kStrNotRespondingVerify : kProgramUploadStrNotResponding;
    if (transferSaid.empty() || PortCountedAFailure(before, network))
        return OnlineFailureText(before, network, notResponding);
    // The outcome ("Program not uploaded.") follows the reason, as after a counted one.
    const std::string text = LoadResString(notResponding);
    const std::size_t tail = text.find("\n\n");
    return transferSaid + (tail == std::string::npos ? std::string() : text.substr(tail));
}

} // namespace

void TProgramUpload::CmdOKClick()
{
    if (transferring_)
        return;
    if (!plc_)
        return Refuse(kProgramUploadStrNotResponding);
    const std::string text = TxtDeviceNumber->Text();
    int device = 0;
    if (!text.empty() && !ParseDevice(text, device))
        return Refuse(kStrBadDevice);
    plc_->SetDeviceNumber(static_cast<unsigned char>(device));

    auto run = std::make_shared<TUploadRun>();
    run->device = device;
    run->loader = RdoUploadFromLoader->Checked();
    run->binary = RdoBinaryUpload->Checked();
    run->verifying = Verifying;
    // No name: the program is only compared (Verify), and no file is written for it.
    run->path = UploadFileName.empty() ? std::string() : UploadWorkingFolder() + UploadFileName;
    if (plc_->Features().selectsDevices && !Network())
        return Refuse(kStrUploadFailed);
    // The monitoring cycle must not talk on a line that carries a program (nor read it in a network
    // type changed under it): it ends here, on the window's side, before the job goes to the line.
    StopMonitoringBeforeTransfer(plc_->GetComPort());
    if (plc_->Features().selectsDevices) {
        CPlcNetwork* network = Network();
        // The port's network type as the user chose it; it goes back to what it was when the
        // upload fails.
        networkBefore_ = network->GetCommunicationData().GetNetworkType();
        run->selectDevice = !run->binary;
        network->GetCommunicationData().SetNetworkType(run->selectDevice ? 1 : 0);
    }
    if (run->loader) {
        // The user reads the prompt before pressing the keys the transfer waits for.
        SetHeight(kPromptHeight);
        ShowLoaderPrompt(true);
    }
    run->line = TLinePlc::Of(*plc_);
    run->progress = TForwardedProgressBar::For(PrgPercentBar);
    BeginTransfer();

    struct TUploaded {
        std::unique_ptr<CByteArray> code;
        std::string failure;
        TTransferNotes notes;
    };
    const TStillThere<TProgramUpload> dialog(this);
    ticket_ = RunOnLine<TUploaded>(
        TLineJobKind::Command,
        [run] {
            TUploaded outcome;
            CPlc& plc = **run->line;
            const CPlcNetwork* network = GetPortNetwork(plc.GetComPort());
            // What the port counts from here on is the reason a failure box names.
            const std::vector<int> before = network ? network->SnapshotErrorCounts() : std::vector<int>();
            if (run->selectDevice && plc.SelectDevice(run->device) != 1) {
                outcome.failure = LinkExchangeCancelled()                   ? LinkCancelledText()
                                  : PortCountedAFailure(before, network) ? UploadFailureText(before, network,
                                                                                             run->verifying, {})
                                                                         : LoadResString(kStrUploadFailed);
                return outcome;
            }
            // The transfer's own failure box gives way to this dialog's, which names the reason;
            // its other boxes are shown by the window once the outcome is back.
            TTransferFailureReport report;
            outcome.code = plc.ProgramUpload(run->loader ? 0 : 1, run->binary ? 1 : 0, run->path, run->progress.get());
            outcome.notes = report.Take();
            if (!outcome.code)
                outcome.failure = UploadFailureText(before, network, run->verifying, outcome.notes.failure);
            return outcome;
        },
        [dialog](TUploaded& outcome) {
            outcome.notes.ShowBoxes();
            TProgramUpload* self = dialog.Get();
            if (!self)
                return;
            self->EndTransfer();
            if (!outcome.code) {
                // The port's network type goes back to what it was before this attempt.
                if (self->networkBefore_ >= 0)
                    if (CPlcNetwork* network = self->Network())
                        network->GetCommunicationData().SetNetworkType(
                            static_cast<unsigned short>(self->networkBefore_));
                self->networkBefore_ = -1;
                self->RefuseWith(outcome.failure);
                if (!dialog.Get())
                    return;
                self->ShowLoaderPrompt(false);
                self->SetHeight(kNormalHeight);
                return;
            }
            self->networkBefore_ = -1;
            self->result_ = std::move(outcome.code);
            self->SetModalResult(mrOk);
        });
}

void TProgramUpload::BeginTransfer()
{
    // Nothing in the dialog starts a second exchange while this one is under way; the window
    // thread goes on handling the user's input meanwhile (Escape or the close box cancel).
    for (TControl* control : std::initializer_list<TControl*> {CmdOK, CmdCancel, CmdHelp, RdoUploadFromPLC,
                                                               RdoUploadFromLoader, RdoBinaryUpload, RdoAsciiUpload,
                                                               TxtDeviceNumber})
        if (control->Enabled()) {
            control->SetEnabled(false);
            disabled_.push_back(control);
        }
    transferring_ = true;
}

void TProgramUpload::EndTransfer()
{
    for (TControl* control : disabled_)
        control->SetEnabled(true);
    disabled_.clear();
    transferring_ = false;
    ticket_ = 0;
}

void TProgramUpload::CmdHelpClick()
{
    if (plc_)
        host_.ShowHelp(plc_->HelpFileName(), kProgramUploadHelpContext);
}

void TProgramUpload::FormCloseQuery(bool& canClose)
{
    if (!transferring_)
        return;
    // Closed while the transfer runs (the close box, Escape): the transfer is cancelled, and the
    // dialog stays until its outcome is back and told.
    canClose = false;
    if (ticket_ != 0)
        CancelLineJob(ticket_);
}
