// The main window's commands that open dialogs for the active document or a port.
#include "app/frame_dialogs.h"

#include "app/ladder_window.h"
#include "app/mdi_frame.h"
#include "app/part_protect.h"
#include "platform/ui/component.h"
#include "plc/link/plc_network.h"
#include "plc/plc.h"

namespace {
TFrameDialogMakers g_makers;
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
    TOwned<TPartProtect> dialog(new TPartProtect(this, ladder, active ? active->Form() : nullptr));
    dialog->InitializeDialog();
    dialog->ShowModal();
}
