// The main window's side of the communication and force dialogs.
#include "app/online_dialog_makers.h"

#include "app/frame_dialogs.h"
#include "app/ladder_window.h"
#include "app/mdi_frame.h"
#include "families/plc_factory.h"
#include "dialogs/online/comm_error.h"
#include "dialogs/online/comm_settings.h"
#include "dialogs/online/force_editor.h"
#include "dialogs/online/link_map.h"
#include "dialogs/online/online_frame.h"
#include "dialogs/online/program_part_write.h"
#include "foundation/settings.h"
#include "plc/plc.h"

namespace {

// The one main window as the dialogs see it; every question goes to the window alive now.
class TMainFrameOnline : public IOnlineFrame {
public:
    // Asks MainFrame() again on every call and keeps no pointer, so a missing main window simply
    // answers false.
    bool HasActiveLadderWindow() override { return MainFrame() && MainFrame()->GetActiveLadderWindow(); }
    CPlc* ActiveLadderPlc() override
    {
        // Two things may be absent, the main window and an active ladder window; either one gives
        // a null PLC.
        ILadderWindow* active = MainFrame() ? MainFrame()->GetActiveLadderWindow() : nullptr;
        return active ? active->GetPlc() : nullptr;
    }
    bool IsPlcMonitored(const CPlc& plc) override { return MainFrame() && MainFrame()->IsPlcMonitored(plc); }
    // Without a main window the dialogs still get usable values: COM1 here and device number 0
    // below.
    std::string GetComPortSetting() override { return MainFrame() ? MainFrame()->GetComPortSetting() : "COM1"; }
    int GetDeviceNumberSetting() override { return MainFrame() ? MainFrame()->GetDeviceNumberSetting() : 0; }
    std::unique_ptr<CPlc> CreateDefaultPlc() override { return CreatePlcByName(GetDefaultPlcName()); }
    void SetMonitoring(int port, bool on) override
    {
        // With no main window the request is dropped without a message.
        if (MainFrame())
            MainFrame()->SetMonitoring(port, on);
    }
    void ClearPortErrorDialog(int port) override
    {
        if (MainFrame())
            MainFrame()->ClearPortErrorDialog(port);
    }
    void RunCommunicationSettings() override
    {
        if (MainFrame())
            MainFrame()->SetCommunicationSettingsExecute();
    }
};

// The adapter is built on first use and lives until the program ends, so the reference given to
// the dialogs and to InstallProgramPartWrite stays valid. It holds no data of its own, which is
// why one object can serve them all.
TMainFrameOnline& Online()
{
    static TMainFrameOnline online;
    return online;
}

} // namespace

void InstallOnlineDialogs()
{
    // Changes a copy of the current makers and stores it back, so entries not named here, such as
    // the monitor dialogs, keep their values.
    TFrameDialogMakers makers = GetFrameDialogMakers();
    makers.communicationSettings = [](TMDIFrame& frame) { RunCommParamSettings(&frame, Online()); };
    // The only maker here that returns something: the frame receives the opened dialog through its
    // interface.
    makers.communicationError = [](TMDIFrame& frame, int port, CPlc* plc) -> ICommErrorDialog* {
        return OpenCommunicationErrorDialog(&frame, Online(), port, plc);
    };
    makers.linkMap = [](TMDIFrame& frame) { RunLinkMap(&frame, Online()); };
    makers.forceEditor = [](TMDIFrame& frame, int port, unsigned char deviceNumber) {
        (new TForceEditor(&frame))->ShowForDevice(port, deviceNumber);
    };
    SetFrameDialogMakers(std::move(makers));
    // This dialog is not among the frame's makers, so it gets the adapter by a separate call.
    InstallProgramPartWrite(Online());
}
