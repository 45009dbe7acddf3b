// The main window's side of the monitor dialogs.
#include "app/monitor_dialog_makers.h"

#include "app/frame_dialogs.h"
#include "app/ladder_window.h"
#include "app/mdi_frame.h"
#include "dialogs/online/batch_monitor.h"
#include "dialogs/online/monitor_dialog.h"
#include "dialogs/online/operand_write.h"
#include "dialogs/online/set_reset.h"

namespace {
// The frame's services as the dialogs see them. One per frame, made before its first monitor
// dialog, so that it outlives them all when the frame frees what it owns.
class TFrameMonitorDialogHost : public TComponent, public IMonitorDialogHost {
public:
    // The fixed name is what HostOf later searches for. Passing the frame as owner ties the host's
    // life to the frame's.
    explicit TFrameMonitorDialogHost(TMDIFrame& frame) : TComponent(&frame), frame_(frame) { SetName(kName); }
    static constexpr const char* kName = "MonitorDialogHost";
    CPlc* GetNetworkPlc(int port, unsigned char deviceNumber) override { return frame_.GetNetworkPlc(port, deviceNumber); }
    IMonitorHost* MonitorHost() override { return frame_.MonitorHost(); }
    void EndOnlineDialog() override { frame_.EndOnlineDialog(); }
    void SetCommunicationBusy(bool busy) override { frame_.SetCommunicationBusy(busy); }
    bool IsCommunicationBusy() const override { return frame_.IsCommunicationBusy(); }
    CLadder* ActiveLadder() override { return frame_.GetActiveLadder(); }
    bool IsLadderOpen(const CLadder* ladder) override
    {
        // A null ladder ends the loop before its first step and gives false. The pointer is only
        // compared, never followed, so a dialog may ask about a ladder whose window has already
        // closed.
        for (int i = 0; ladder && i < frame_.LadderWindowCount(); ++i)
            if (frame_.LadderWindow(i)->GetLadder() == ladder)
                return true;
        return false;
    }

private:
    // A reference is enough, since the frame owns this host.
    TMDIFrame& frame_;
};

// Finds the frame's host by name or makes it on first use. The makers below call this as a
// constructor argument, so the host exists before the dialog's constructor runs.
IMonitorDialogHost& HostOf(TMDIFrame& frame)
{
    if (auto* host = frame.Find<TFrameMonitorDialogHost>(TFrameMonitorDialogHost::kName))
        return *host;
    // No delete matches this new: the frame owns the component and frees it.
    return *new TFrameMonitorDialogHost(frame);
}
} // namespace

void InstallMonitorDialogs()
{
    // Works on a copy of the current set and replaces four entries, so makers installed by others,
    // such as those of InstallOnlineDialogs, survive whichever runs first.
    TFrameDialogMakers makers = GetFrameDialogMakers();
    makers.directMonitor = [](TMDIFrame& frame, int port, unsigned char deviceNumber) {
        (new TMonitorDialog(&frame, HostOf(frame)))->ShowForDevice(port, deviceNumber);
    };
    makers.pointWrite = [](TMDIFrame& frame, int port, unsigned char deviceNumber) {
        (new TOperandWrite(&frame, HostOf(frame)))->ShowForDevice(port, deviceNumber);
    };
    makers.setReset = [](TMDIFrame& frame, int port, unsigned char deviceNumber) {
        (new TSetReset(&frame, HostOf(frame)))->ShowForDevice(port, deviceNumber);
    };
    makers.batchMonitor = [](TMDIFrame& frame, int port, unsigned char deviceNumber) {
        (new TBatchMonitor(&frame, HostOf(frame)))->ShowForDevice(port, deviceNumber);
    };
    SetFrameDialogMakers(std::move(makers));
}
