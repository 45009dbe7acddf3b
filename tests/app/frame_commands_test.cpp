// The main window's commands that open dialogs built elsewhere, its cursor table and the
// monitoring engine it installs.
#include <string>
#include <vector>

#include "app/cursor_table.h"
#include "app/frame_dialogs.h"
#include "platform/ui/timer.h"
#include "plc/link/link_host.h"
#include "plc/link/plc_network.h"
#include "app_fixture.h"

namespace {

// A communication error window that counts its refreshes.
class TCountingErrorDialog : public TForm, public ICommErrorDialog {
public:
    explicit TCountingErrorDialog(TComponent* owner) : TForm(owner) {}
    void UpdateCounters() override { ++updates; }
    int updates = 0;
};

using FrameCommands = AppTest;

TEST_F(FrameCommands, StartUpRegistersTheProgramCursorsByNumber)
{
    Start();
    EXPECT_EQ(ScreenCursorCount(), 128);
    for (TCursor number : {1001, 1018, 1021, 1025, 1034, 1070, 1076, 1100, 1102, 1125, 1127, 1135, 1137, 1146})
        EXPECT_EQ(ScreenCursorShape(number), crCross) << number;
    for (TCursor number : {1000, 1019, 1020, 1026, 1033, 1071, 1075, 1101, 1126, 1136, 1147})
        EXPECT_EQ(ScreenCursorShape(number), crDefault) << number;
}

TEST_F(FrameCommands, CommunicationErrorWindowIsOnePerPortAndShowsTheCounters)
{
    WriteIni("Preferences", "COM Port", "COM2");
    TMDIFrame& f = Start();
    f.OnlineCommunicationErrorExecute();   // nothing installed: no window, no harm
    EXPECT_EQ(f.GetPortNetwork(1)->GetErrorDialog(), nullptr);

    std::vector<std::pair<int, CPlc*>> made;
    std::vector<TCountingErrorDialog*> dialogs;
    TFrameDialogMakers makers;
    makers.communicationError = [&](TMDIFrame& frame, int port, CPlc* plc) {
        made.emplace_back(port, plc);
        dialogs.push_back(new TCountingErrorDialog(&frame));
        dialogs.back()->Show();
        return dialogs.back();
    };
    SetFrameDialogMakers(makers);
    TDocumentWindow& window = OpenDocumentWindow(f);
    f.OnlineCommunicationErrorExecute();
    f.OnlineCommunicationErrorExecute();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0], std::make_pair(1, window.GetPlc()));
    EXPECT_EQ(f.GetPortNetwork(1)->GetErrorDialog(), dialogs[0]);
    EXPECT_EQ(dialogs[0]->updates, 2);

    // Closed: the next command makes a new one. An unknown port name means COM1.
    f.ClearPortErrorDialog(1);
    WriteIni("Preferences", "COM Port", "COM9");
    f.OnlineCommunicationErrorExecute();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[1].first, 0);
    EXPECT_EQ(f.GetPortNetwork(0)->GetErrorDialog(), dialogs[1]);
    SetFrameDialogMakers({});
}

TEST_F(FrameCommands, SettingsAndForceEditorGoToWhatIsInstalled)
{
    TMDIFrame& f = Start();
    f.SetCommunicationSettingsExecute();
    f.ShowForceEditor(2, 7);
    int settings = 0;
    std::vector<std::pair<int, int>> editors;
    TFrameDialogMakers makers;
    makers.communicationSettings = [&](TMDIFrame&) { ++settings; };
    makers.forceEditor = [&](TMDIFrame&, int port, unsigned char device) { editors.emplace_back(port, device); };
    SetFrameDialogMakers(makers);
    f.SetCommunicationSettingsExecute();
    f.ShowForceEditor(2, 7);
    SetFrameDialogMakers({});
    EXPECT_EQ(settings, 1);
    EXPECT_EQ(editors, (std::vector<std::pair<int, int>> {{2, 7}}));
}

TEST_F(FrameCommands, TheMonitoringEngineRunsWhileTheWindowLivesAndATransferStopsItThroughTheWindow)
{
    TSimLink link(1);
    SetIniFileNameOverride(link.IniFile());
    TMDIFrame& f = Start();
    EXPECT_TRUE(GetMonitorEngineHooks().init);
    EXPECT_TRUE(GetMonitorEngineHooks().cycle);
    EXPECT_TRUE(GetMonitorEngineHooks().clearAll);

    f.SetMonitoring(0, true);
    ASSERT_TRUE(f.IsPortMonitoring(0));
    EXPECT_TRUE(IsPortMonitoring(0));
    Headless().AdvanceTime(400);   // steps with nothing registered read nothing

    // What a transfer does before it takes the line: the whole monitoring mode stops.
    SetPortMonitoring(0, false);
    EXPECT_FALSE(f.IsPortMonitoring(0));
    EXPECT_FALSE(IsPortMonitoring(0));
    EXPECT_FALSE(f.TimMonitor->Running());
    EXPECT_EQ(f.ToolBarSet(), 0);

    f.Close();
    FreeFrame();
    EXPECT_FALSE(GetMonitorEngineHooks().cycle);
}

} // namespace
