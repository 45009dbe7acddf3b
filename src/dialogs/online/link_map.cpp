#include "dialogs/online/link_map.h"

#include <memory>

#include "plc/link/line_plc.h"

#include "dialogs/online/online_frame.h"
#include "platform/graphics/drawing_tools.h"
#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/frame_status.h"
#include "foundation/resource_strings.h"
#include "platform/system/message_box.h"
#include "platform/system/modal_result.h"
#include "platform/ui/application.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/timer.h"
#include "plc/link/communication_data.h"
#include "plc/link/link_host.h"
#include "plc/link/plc_network.h"
#include "plc/link/serial_io.h"
#include "plc/main_window_services.h"
#include "plc/plc.h"

namespace {
constexpr int kStrPolling = 497;
constexpr int kStrNotOneToN = 9722;
constexpr int kStrLinkMapCaption = 9723;
constexpr int kStrVerdict = 9724;
constexpr int kLinkMapHelpContext = 149;
} // namespace

TLinkMap::TLinkMap(TComponent* owner, IOnlineFrame& frame) : TForm(owner), frame_(frame)
{
    SetName("LinkMap");
    SetCaption("Link Map");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientSize(330, 236);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);

    GroupBox1 = CreateControl<TGroupBox>(this, "GroupBox1", 8, 8, 225, 192);
    GroupBox1->SetCaption("PLCs in Network");
    for (int i = 0; i < kLabelCount; ++i) {
        // Four columns of eight: 000-007 first, then 008-015, ...
        const int column = i / 8, row = i % 8;
        TLabel* label = CreateControl<TLabel>(GroupBox1, FormatText("LblLinkMap%03d", i), 16 + column * 52,
                                              20 + row * 21, 40, 17);
        label->SetCaption("");
        LblLinkMap[static_cast<std::size_t>(i)] = label;
    }
    LblLinkMapPollingPrompt = CreateControl<TLabel>(this, "LblLinkMapPollingPrompt", 16, 210, 60, 13);
    LblLinkMapPollingPrompt->SetCaption("");
    LblLinkMapPollingValue = CreateControl<TLabel>(this, "LblLinkMapPollingValue", 80, 210, 40, 13);
    LblLinkMapPollingValue->SetCaption("");

    CmdStart = CreateControl<TButton>(this, "CmdStart", 244, 12, 75, 25);
    CmdStart->SetCaption("Start");
    CmdStop = CreateControl<TButton>(this, "CmdStop", 244, 44, 75, 25);
    CmdStop->SetCaption("Stop");
    CmdClose = CreateControl<TButton>(this, "CmdClose", 244, 76, 75, 25);
    CmdClose->SetCaption("&Close");
    CmdClose->SetModalResult(mrCancel);
    CmdClose->SetCancel(true);
    CmdHelp = CreateControl<TButton>(this, "CmdHelp", 244, 108, 75, 25);
    CmdHelp->SetCaption("&Help");

    TimLinkMap = CreateComponent<TTimer>("TimLinkMap");
    TimLinkMap->SetInterval(kTickMs);
    TimLinkMap->OnTimer = [this](TComponent*) { TimLinkMapTimer(); };

    CmdStart->OnClick = [this](TComponent*) { CmdStartClick(); };
    CmdStop->OnClick = [this](TComponent*) { CmdStopClick(); };
    CmdHelp->OnClick = [this](TComponent*) { CmdHelpClick(); };
    // Close, Esc and the close box all end the probe and give the port back to monitoring.
    OnClose = [this](TComponent*, TCloseAction&) { CmdStopClick(); };
}

TLinkMap::~TLinkMap() = default;

void TLinkMap::Initialize()
{
    withLadder_ = frame_.HasActiveLadderWindow();
    if (withLadder_) {
        plc_ = frame_.ActiveLadderPlc();
        if (!plc_)
            throw InternalErrorException("the active ladder has no PLC");
        port_ = plc_->GetComPort();
    } else {
        const int port = ComPortIndexFromName(frame_.GetComPortSetting());
        port_ = port < 0 ? 0 : port;
    }
    monitoringWas_ = IsPortMonitoring(port_);
}

void TLinkMap::CmdStartClick()
{
    // Device numbers only mean something on a 1:N line: on a 1:1 port every probe would reach
    // the one PLC there, so nothing is polled and the user is told why.
    CPlcNetwork* network = GetPortNetwork(port_);
    if (network && network->GetCommunicationData().GetNetworkType() == 0) {
        MessageBox(FormatText(LoadResString(kStrNotOneToN), port_ + 1), LoadResString(kStrLinkMapCaption), mbOK,
                   miInformation, this);
        return;
    }
    answered_.clear();
    for (TLabel* label : LblLinkMap)
        label->SetCaption("");
    LblLinkMapPollingPrompt->SetCaption(LoadResString(kStrPolling));
    LblLinkMapPollingValue->SetCaption("");
    if (IsPortMonitoring(port_))
        frame_.SetMonitoring(port_, false);
    if (!plc_) {
        ownPlc_ = frame_.CreateDefaultPlc();
        plc_ = ownPlc_.get();
        // The probe runs on the port whose monitoring it stopped, not on a new object's COM1.
        if (plc_)
            plc_->SetComPort(port_);
    }
    nextDevice_ = 0;
    polling_ = true;
}

void TLinkMap::TimLinkMapTimer()
{
    // A tick that comes while another exchange holds a line (the monitoring of another port, in
    // its wait) waits for the next one: nothing starts on a line in the middle of an exchange.
    if (!plc_ || !polling_ || inTick_ || nextDevice_ > plc_->GetMaxDeviceNumber() ||
        GetMainWindowServices().IsCommunicationBusy())
        return;
    inTick_ = true;
    const int device = nextDevice_;
    LblLinkMapPollingValue->SetCaption(FormatText("%03d", device));
    // A device that does not answer keeps the line waiting for seconds: the probe gives way to the
    // user's command as monitoring does, and the same device is asked again at the next tick, what
    // it owes left owed.
    struct TProbe {
        bool answered = false;
        bool gaveWay = false;
    };
    const std::shared_ptr<TLinePlc> line = TLinePlc::Of(*plc_);
    const TStillThere<TLinkMap> dialog(this);
    RunOnLine<TProbe>(
        TLineJobKind::Monitoring,
        [line, device] {
            TProbe probe;
            const TLinkGivesWay givesWay;
            probe.answered = (*line)->SelectDevice(device) == 1;
            probe.gaveWay = LinkGaveWay();
            return probe;
        },
        [dialog, device](TProbe& probe) {
            TLinkMap* self = dialog.Get();
            if (!self)
                return;
            self->inTick_ = false;
            // Stopped meanwhile: the verdict is the one Stop gave.
            if (probe.gaveWay || !self->polling_)
                return;
            // Only 0-31 have a label; a higher Kvx device is named in the status bar alone.
            if (probe.answered)
                self->answered_.push_back(device);
            if (probe.answered && device < kLabelCount)
                self->LblLinkMap[static_cast<std::size_t>(device)]->SetCaption(FormatText("%03d", device));
            SetFrameStatusText(
                FormatText(probe.answered ? "Device %03d is connected" : "Device %03d is not connected", device));
            self->nextDevice_ = device + 1;
        });
}

void TLinkMap::CmdStopClick()
{
    // Stop ends the poll with its verdict: the devices that answered so far.
    if (polling_) {
        std::string devices;
        for (int device : answered_)
            devices += (devices.empty() ? "" : ", ") + FormatText("%03d", device);
        SetFrameStatusText(FormatText(LoadResString(kStrVerdict), int(answered_.size()), nextDevice_,
                                      devices.empty() ? std::string("-") : devices));
    }
    polling_ = false;
    LblLinkMapPollingPrompt->SetCaption("");
    LblLinkMapPollingValue->SetCaption("");
    if (monitoringWas_)
        frame_.SetMonitoring(port_, true);
}

void TLinkMap::CmdHelpClick()
{
    if (withLadder_ && plc_)
        Application()->HelpFileContext(plc_->HelpFileName(), kLinkMapHelpContext);
}

void RunLinkMap(TComponent* owner, IOnlineFrame& frame)
{
    auto dialog = MakeOwned<TLinkMap>(owner, frame);
    dialog->Initialize();
    dialog->ShowModal();
}
