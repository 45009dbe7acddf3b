// The main window's commands that open dialogs for the active document or a port.
#include "app/frame_dialogs.h"

#include "app/ladder_window.h"
#include "app/mdi_frame.h"
#include "app/part_protect.h"
#include "foundation/resource_strings.h"
#include "platform/system/paths.h"
#include "platform/system/message_box.h"
#include "platform/ui/component.h"
#include "plc/link/dial_up_form.h"
#include "plc/link/link_host.h"
#include "plc/link/plc_network.h"
#include "plc/plc.h"

namespace {
TFrameDialogMakers g_makers;

enum : int {
    sidShutDownCaption = 728,   // "Shut down"
    sidShutDownQuestion = 729,  // "Do you want to shut down the call?"
};
} // namespace

void SetFrameDialogMakers(TFrameDialogMakers makers)
{
    g_makers = std::move(makers);
}

const TFrameDialogMakers& GetFrameDialogMakers()
{
    return g_makers;
}

CLadder* TMDIFrame::GetActiveLadder() const
{
    ILadderWindow* window = GetActiveLadderWindow();
    return window ? window->GetLadder() : nullptr;
}

int TMDIFrame::PreferredPortIndex() const
{
    // An unknown port name falls back to COM1 rather than reaching no port at all.
    const int port = ComPortIndexFromName(GetComPortSetting());
    return port < 0 ? 0 : port;
}

void TMDIFrame::SetCommunicationSettingsExecute()
{
    if (const auto& run = GetFrameDialogMakers().communicationSettings)
        run(*this);
    if (ILadderWindow* active = GetActiveLadderWindow())
        active->UpdatePlcStatusPanels();
    // A program moved to the port that monitors, or away from it, takes the mode of its port; a
    // PLC left by its program is no longer monitored, and its windows say so.
    FollowMovedPlcs();
}

void TMDIFrame::OnlineCommunicationErrorExecute()
{
    const int port = PreferredPortIndex();
    CPlcNetwork* network = GetPortNetwork(port);
    if (!network)
        return;
    ICommErrorDialog* dialog = network->GetErrorDialog();
    if (dialog) {
        if (auto* form = dynamic_cast<TForm*>(dialog)) {
            form->BringToFront();
            form->SetFocus();
        }
    } else {
        const auto& make = GetFrameDialogMakers().communicationError;
        if (!make)
            return;
        ILadderWindow* active = GetActiveLadderWindow();
        dialog = make(*this, port, active ? active->GetPlc() : nullptr);
        if (!dialog)
            return;
        network->SetErrorDialog(dialog);
        // A window freed without saying so must not stay in its port's network.
        if (auto* form = dynamic_cast<TForm*>(dialog)) {
            errorDialogForms_[static_cast<std::size_t>(port)] = form;
            form->FreeNotification(this);
        }
    }
    dialog->UpdateCounters();
}

void TMDIFrame::ShowForceEditor(int port, unsigned char deviceNumber)
{
    if (const auto& make = GetFrameDialogMakers().forceEditor)
        make(*this, port, deviceNumber);
}

void TMDIFrame::ShowPartProtect()
{
    // The protection belongs to a document: without an active one there is nothing to set.
    CLadder* ladder = GetActiveLadder();
    if (!ladder)
        return;
    ILadderWindow* active = GetActiveLadderWindow();
    auto dialog = MakeOwned<TPartProtect>(this, ladder, active ? active->Form() : nullptr);
    dialog->InitializeDialog();
    dialog->ShowModal();
}

void TMDIFrame::OnlineDialupExecute()
{
    if (!link_)
        return;
    // A call still held is ended before the next one is dialled.
    link_->DropCall();
    link_->TakeCall(RunDialUp(this, GetIniFileName(), PhoneListPath()));
}

void TMDIFrame::OnlineShutDownExecute()
{
    if (MessageBox(LoadResString(sidShutDownQuestion), LoadResString(sidShutDownCaption), mbYesNo, miQuestion, this) !=
        mrYes)
        return;
    if (link_)
        link_->DropCall();
}

void TMDIFrame::MenuCommand(int commandId)
{
    if (commandId != kPlcStatusCommand)
        return;
    ILadderWindow* active = GetActiveLadderWindow();
    if (CPlc* plc = active ? active->GetPlc() : nullptr)
        ShowPlcStatusDialog(plc->GetComPort(), static_cast<unsigned char>(plc->GetDeviceNumber()));
}
