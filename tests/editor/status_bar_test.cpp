// The ladder window's status bar: panel texts, the two layouts, and the double click.
#include "app/frame_dialogs.h"
#include "editor_fixture.h"
#include "foundation/format.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/user_input.h"
#include "plc/link/plc_network.h"
#include "plc/plc.h"
#include "support/ui_recorder.h"
#include "support/editor_probe.h"
#include "support/app_frame_views.h"

using namespace editor_test;

namespace {

using LadderStatusBar = EditorTest;

std::string Panel(TMDIChild& w, int index)
{
    return w.StatusBar->Panels(index).Text();
}

TEST_F(LadderStatusBar, ShowsPlcPortDeviceAndCursor)
{
    TMDIFrame& f = StartWith("Norvet");
    TMDIChild& w = *Child(0);
    EXPECT_EQ(Panel(w, TMDIChild::spPlcName), "Norvet");
    EXPECT_EQ(Panel(w, TMDIChild::spComPort), "COM1");
    EXPECT_EQ(Panel(w, TMDIChild::spDeviceNumber), "000");
    EXPECT_EQ(Panel(w, TMDIChild::spRungInfo), "01: 000,00");
    EXPECT_EQ(w.StatusBar->Panels(0).Alignment(), taLeftJustify);
    EXPECT_EQ(w.StatusBar->Panels(7).Alignment(), taCenter);

    MakeProgram(w, 3);
    w.GetLadder()->GetRung(2)->SetLadderLines(4);
    w.GetLadder()->GetRung(2)->SetLadderColumns(6);
    w.SetCursorPosition(2, true, TWinPoint(4, 3));
    EXPECT_EQ(Panel(w, TMDIChild::spRungInfo), "03: 003,04");

    // Every window writes its own panels.
    WriteIni("Preferences", "Default PLC", "Halvic");
    f.FileNewExecute();
    TMDIChild& second = *Child(1);
    second.GetPlc()->SetDeviceNumber(7);
    second.UpdatePlcStatusPanels();
    EXPECT_EQ(Panel(second, TMDIChild::spPlcName), "Halvic");
    EXPECT_EQ(Panel(second, TMDIChild::spDeviceNumber), "007");
    EXPECT_EQ(Panel(second, TMDIChild::spRungInfo), "01: 000,00");
    EXPECT_EQ(Panel(w, TMDIChild::spPlcName), "Norvet");
    EXPECT_EQ(Panel(w, TMDIChild::spRungInfo), "03: 003,04");
}

TEST_F(LadderStatusBar, PanelFormats)
{
    StartWith("Norvet");
    TMDIChild& w = *Child(0);
    w.SetComPortPanel(3);
    w.SetDeviceNumberPanel(31);
    w.SetComErrorCountPanel(12);
    w.SetRunStopPanel(1);
    w.SetTimCntChangePanel(true);
    w.SetErrorStatusPanel(0xA5);
    w.SetRungInfoPanel(12, 103, 7);
    EXPECT_EQ(Panel(w, TMDIChild::spComPort), "COM4");
    EXPECT_EQ(Panel(w, TMDIChild::spDeviceNumber), "031");
    EXPECT_EQ(Panel(w, TMDIChild::spComErrorCount), "00012");
    EXPECT_EQ(Panel(w, TMDIChild::spRunStop), "RUN");
    EXPECT_EQ(Panel(w, TMDIChild::spTimCntChange), "T/C");
    EXPECT_EQ(Panel(w, TMDIChild::spErrorStatus), "00A5");
    EXPECT_EQ(Panel(w, TMDIChild::spRungInfo), "12: 103,07");
    w.SetRunStopPanel(0);
    w.SetTimCntChangePanel(false);
    EXPECT_EQ(Panel(w, TMDIChild::spRunStop), "STOP");
    EXPECT_EQ(Panel(w, TMDIChild::spTimCntChange), "");
    w.ClearStatusPanels();
    for (int i = 0; i < TMDIChild::kStatusPanelCount; ++i)
        EXPECT_EQ(Panel(w, i), "") << i;
}

TEST_F(LadderStatusBar, EditAndMonitorLayouts)
{
    StartWith("Norvet");
    TMDIChild& w = *Child(0);
    const auto widths = [&w] {
        std::vector<int> out;
        for (int i = 0; i < TMDIChild::kStatusPanelCount; ++i)
            out.push_back(w.StatusBar->Panels(i).Width());
        return out;
    };
    const std::vector<int> edit {390, 60, 45, 0, 0, 0, 0, 165};
    const std::vector<int> monitor {120, 60, 45, 75, 60, 45, 60, 165};
    EXPECT_EQ(widths(), edit);
    w.SetStatusBarMode(0);
    EXPECT_EQ(widths(), monitor);
    w.StatusBar->Panels(0).SetWidth(100);
    w.SetStatusBarMode(0);   // a repeated mode writes nothing
    EXPECT_EQ(w.StatusBar->Panels(0).Width(), 100);
    w.SetStatusBarMode(1);
    EXPECT_EQ(widths(), edit);
    w.SetStatusBarMode(5);
    EXPECT_EQ(TMDIChildProbe::StatusBarMode(w), 5);
    EXPECT_EQ(widths(), edit);
}

TEST_F(LadderStatusBar, PanelUnderTheDoubleClick)
{
    StartWith("Norvet");
    TMDIChild& w = *Child(0);
    // Edit layout: 0..389 PLC, ..449 port, ..494 device, ..659 position (hidden panels never hit).
    struct TCase { int x, panel; };
    for (const TCase& c : {TCase{0, 0}, TCase{389, 0}, TCase{390, 1}, TCase{449, 1}, TCase{450, 2}, TCase{494, 2},
                           TCase{495, 7}, TCase{659, 7}, TCase{660, -1}, TCase{5000, -1}})
        EXPECT_EQ(w.GetStatusPanelAt(c.x), c.panel) << c.x;

    // Empty space right of the last panel opens nothing; a right press keeps the last left press.
    TUserInput::MouseDown(*w.StatusBar, mbLeft, 0, 700, 5);
    TUserInput::MouseUp(*w.StatusBar, mbLeft, 0, 700, 5);
    TUserInput::MouseDown(*w.StatusBar, mbRight, 0, 10, 5);
    // The double click goes by the left press, past the panels: the PLC panel under the right
    // press opens nothing.
    w.StatusBarDblClick();
    EXPECT_TRUE(Recorder().ModalLog().empty());

    // The PLC panel opens the PLC selection.
    Headless().ExpectModal("PlcHardWareDialog", [](TForm& dialog) { dialog.SetModalResult(mrCancel); });
    TUserInput::MouseDown(*w.StatusBar, mbLeft, 0, 20, 5);
    w.StatusBarDblClick();
    ASSERT_EQ(Recorder().ModalLog().size(), 1u);
    EXPECT_EQ(Recorder().ModalLog()[0], "PlcHardWareDialog");

    // Port and device open the communication settings.
    // The settings change the PLC's port and device; the panels follow.
    int settings = 0;
    TFrameDialogMakers makers;
    makers.communicationSettings = [&settings, &w](TMDIFrame&) {
        ++settings;
        w.GetPlc()->SetDeviceNumber(static_cast<unsigned char>(settings + 4));
    };
    const TFrameDialogMakersScope installed(makers);
    for (int x : {400, 460}) {
        TUserInput::MouseDown(*w.StatusBar, mbLeft, 0, x, 5);
        w.StatusBarDblClick();
        EXPECT_EQ(Panel(w, TMDIChild::spDeviceNumber), FormatText("%03d", settings + 4));
    }
    EXPECT_EQ(settings, 2);
}

// In the monitor layout the panels of run state, timer/counter change and error status open the
// communication settings and then send the main window its PLC status command, which shows the
// status window of the document's PLC registered on its port and device.
TEST_F(LadderStatusBar, DoubleClickOnThePlcStatePanelsShowsThePlcStatus)
{
    TMDIFrame& f = StartWith("Norvet");
    TMDIChild& w = *Child(0);
    auto owned = std::make_unique<CStatusWindowPlc>();
    CStatusWindowPlc* plc = owned.get();
    w.SetPlc(std::move(owned));
    plc->SetDeviceNumber(3);
    f.RegisterNetworkPlc(0, 3, plc);
    std::vector<std::string> log;
    TFrameDialogMakers makers;
    makers.communicationSettings = [&log, plc](TMDIFrame&) {
        log.push_back("settings, status windows " + std::to_string(plc->owners.size()));
    };
    const TFrameDialogMakersScope installed(makers);
    w.SetStatusBarMode(0);
    // Monitor layout: 0..119 PLC, ..179 port, ..224 device, ..299 errors, ..359 run state,
    // ..404 T/C, ..464 error status, ..629 position.
    for (int x : {300, 380, 464}) {
        TUserInput::DoubleClick(*w.StatusBar, x, 5);
        EXPECT_EQ(log.back(), "settings, status windows " + std::to_string(plc->owners.size() - 1)) << x;
    }
    EXPECT_EQ(plc->owners, std::vector<TForm*>(3, &w));
    // The port panel opens the settings only; the position panel nothing.
    TUserInput::DoubleClick(*w.StatusBar, 150, 5);
    TUserInput::DoubleClick(*w.StatusBar, 500, 5);
    EXPECT_EQ(log.size(), 4u);
    EXPECT_EQ(plc->owners.size(), 3u);
    // Without a registered PLC the command shows nothing.
    f.GetNetworkArray()->DetachAllPlcs();
    TUserInput::DoubleClick(*w.StatusBar, 300, 5);
    EXPECT_EQ(log.size(), 5u);
    EXPECT_EQ(plc->owners.size(), 3u);
}

} // namespace
