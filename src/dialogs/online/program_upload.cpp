#include "dialogs/online/program_upload.h"

#include "dialogs/online/comm_failure_text.h"
#include "dialogs/online/link_wait.h"

#include <initializer_list>

#include "dialogs/online/online_strings.h"
#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "plc/link/communication_data.h"
#include "plc/link/plc_network.h"
#include "plc/link/serial_io.h"
#include "plc/plc.h"
#include "plc/transfer_failure.h"
#include "plc/upload_files.h"
#include "platform/system/message_box.h"
#include "platform/ui/application.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"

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
    LblNvt_2 = CreateControl<TImage>(this, "LblNvt_2", 184, 188, 16, 16);
    LblNvt_2->SetPictureId(kPictureKeyRead);
    LblNvt_3 = CreateControl<TLabel>(this, "LblNvt_3", 204, 190, 8, 16);
    LblNvt_3->SetCaption(",");
    LblNvt_4 = CreateControl<TImage>(this, "LblNvt_4", 214, 188, 16, 16);
    LblNvt_4->SetPictureId(kPictureKeyEnter);
    LblPrompt2 = CreateControl<TLabel>(this, "LblPrompt2", 240, 190, 100, 16);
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
    // A wait the user ended is told as such, whatever it ran into.
    MessageBox(LinkExchangeCancelled() ? LinkCancelledText() : text,
               LoadResString(Verifying ? kStrVerifyCaption : kStrUploadProgram), mbOK, miError, this);
    closeAllowed_ = false;
}

void TProgramUpload::RefuseWithCountedReason(const std::vector<int>& before, const std::string& transferSaid)
{
    const int notResponding = Verifying ? kStrNotRespondingVerify : kProgramUploadStrNotResponding;
    if (transferSaid.empty() || PortCountedAFailure(before, Network()))
        return RefuseWith(OnlineFailureText(before, Network(), notResponding));
    // The outcome ("Program not uploaded.") follows the reason, as after a counted one.
    const std::string text = LoadResString(notResponding);
    const std::size_t tail = text.find("\n\n");
    RefuseWith(transferSaid + (tail == std::string::npos ? std::string() : text.substr(tail)));
}

void TProgramUpload::CmdOKClick()
{
    if (!plc_)
        return Refuse(kProgramUploadStrNotResponding);
    const std::string text = TxtDeviceNumber->Text();
    int device = 0;
    if (!text.empty() && !ParseDevice(text, device))
        return Refuse(kStrBadDevice);
    plc_->SetDeviceNumber(static_cast<unsigned char>(device));
    // No name: the program is only compared (Verify), and no file is written for it.
    const std::string path = UploadFileName.empty() ? std::string() : UploadWorkingFolder() + UploadFileName;
    // What the port counts from here on is the reason a failure box names.
    std::vector<int> before;
    if (CPlcNetwork* network = Network())
        before = network->SnapshotErrorCounts();

    if (plc_->Features().selectsDevices) {
        CPlcNetwork* network = Network();
        if (!network)
            return Refuse(kStrUploadFailed);
        const unsigned short previous = network->GetCommunicationData().GetNetworkType();
        if (RdoBinaryUpload->Checked()) {
            network->GetCommunicationData().SetNetworkType(0);
        } else {
            network->GetCommunicationData().SetNetworkType(1);
            if (plc_->SelectDevice(device) != 1) {
                network->GetCommunicationData().SetNetworkType(previous);
                if (PortCountedAFailure(before, network))
                    return RefuseWithCountedReason(before);
                return Refuse(kStrUploadFailed);
            }
        }
        networkBefore_ = static_cast<int>(previous);
    }

    const bool loader = RdoUploadFromLoader->Checked();
    if (loader) {
        SetHeight(kPromptHeight);
        ShowLoaderPrompt(true);
        Invalidate();
        Application()->ProcessMessages();
    }
    // The transfer's own failure box gives way to this dialog's, which names the reason.
    TTransferFailureReport transferFailure;
    std::unique_ptr<CByteArray> code(plc_->ProgramUpload(loader ? 0 : 1, RdoBinaryUpload->Checked() ? 1 : 0, path,
                                                         PrgPercentBar));
    if (!code) {
        // The port's network type goes back to what it was before this attempt.
        if (networkBefore_ >= 0)
            if (CPlcNetwork* network = Network())
                network->GetCommunicationData().SetNetworkType(static_cast<unsigned short>(networkBefore_));
        networkBefore_ = -1;
        RefuseWithCountedReason(before, transferFailure.Text());
        ShowLoaderPrompt(false);
        SetHeight(kNormalHeight);
        return;
    }
    networkBefore_ = -1;
    result_ = std::move(code);
}

void TProgramUpload::CmdHelpClick()
{
    if (plc_)
        host_.ShowHelp(plc_->HelpFileName(), kProgramUploadHelpContext);
}

void TProgramUpload::FormCloseQuery(bool& canClose)
{
    canClose = closeAllowed_;
    closeAllowed_ = true;
}
