// The main window's commands that open dialogs built elsewhere and the monitoring engine it
// installs.
#include <string>
#include <vector>

#include "support/line_settle.h"
#include "app/frame_dialogs.h"
#include "families/norvet/norvet_models.h"
#include "platform/ui/actions.h"
#include "platform/ui/menus.h"
#include "platform/ui/timer.h"
#include "plc/link/link_host.h"
#include "plc/link/plc_network.h"
#include "plc/monitor/monitor_cycle.h"
#include "sim/norvet_plc_sim.h"
#include "app_fixture.h"
#include "support/ui_recorder.h"
#include "support/settings_file.h"
#include "support/app_frame_views.h"

namespace {

// A communication error window that counts its refreshes.
class TCountingErrorDialog : public TForm, public ICommErrorDialog {
public:
    explicit TCountingErrorDialog(TComponent* owner) : TForm(owner) {}
    void UpdateCounters() override { ++updates; }
    int updates = 0;
};

// A monitor dialog's rows: the values it was handed, by row key.
class TValueView : public IMonitorView {
public:
    void SetCurrentValue(int key, int value) override { values.emplace_back(key, value); }
    std::vector<std::pair<int, int>> values;
};

using FrameCommands = AppTest;

// The main window's commands carry their captions, hints (tool tip|status text) and shortcuts;
// those with a handler are live, the others greyed on every menu item and tool button.
TEST_F(FrameCommands, CommandsCarryTheirCaptionsHintsShortcutsAndGreyWithoutAHandler)
{
    TMDIFrame& f = Start();
    struct TRow {
        const char* name;
        const char* caption;
        const char* hint;
        const char* shortCut;
        bool live;
    };
    const TRow rows[] = {
        {"FileNew", "&New", "New|Create a new ladder file", "Ctrl+N", true},
        {"FileOpenIt", "&Open...", "Open|Open an existing ladder file", "Ctrl+O", true},
        {"FileSave", "&Save", "Save|Save the active ladder file", "Ctrl+S", true},
        {"FilePrint", "&Ladder ...", "Print|Print the active ladder file", "Ctrl+P", true},
        {"FilePrintPreview", "Ladder Pre&view", "Print Preview|Display full pages", "", true},
        {"FileExit", "E&xit Varnolt", "Exit|Quit Varnolt", "", true},
        {"EditFind", "&Find ...", "Find|Find tag name, allocation number, or tag name comment", "Ctrl+F", true},
        {"EditInsertRow", "Ladder Line", "Insert a row|Insert a row", "", true},
        {"SetHardware", "&PLC Selection", "Select PLC|Select the PLC type", "", true},
        {"SetCommunicationSettings", "Communications ...", "", "", true},
        {"OnlineFileUpload", "&Upload Program ...", "Upload Program|Upload program from PLC or Loader", "", true},
        {"OnlineVerify", "&Verify Program ...", "Verify Program|Verify program with PLC or Loader", "", true},
        {"OnlineDirectSetReset", "Direct &Set/Reset ...", "|Set/Reset bit devices", "", true},
        {"OnlineLinkMap", "&Link Map", "Link map|Link map", "", true},
        {"OnlineDialup", "D&ial Up", "", "", true},
        {"OnlineShutDown", "&Shut Down", "", "", true},
        {"WindowCloseChildren", "Close &All", "|Close all windows", "", true},
        {"HelpContents", "&Contents", "Help|Display help contents page", "", true},
        {"HelpAbout", "&About Varnolt ...", "About Varnolt|All About Varnolt", "", true},
    };
    for (const TRow& row : rows) {
        TAction* action = f.Find<TAction>(row.name);
        ASSERT_NE(action, nullptr) << row.name;
        EXPECT_EQ(action->Caption(), row.caption) << row.name;
        EXPECT_EQ(action->Hint(), row.hint) << row.name;
        EXPECT_EQ(action->ShortCut(), TextToShortCut(row.shortCut)) << row.name;
        EXPECT_EQ(action->Enabled(), row.live) << row.name;
    }
    EXPECT_EQ(f.MDIFrameActionList->ActionCount(), 49);

    // The main menu shows the same: Upload, the error window and Help live; Link Map follows the
    // preferred port's network when the menu opens.
    EXPECT_EQ(f.Find<TMenuItem>("CM_EXIT")->Caption(), "E&xit Varnolt");
    EXPECT_TRUE(f.Find<TMenuItem>("IDM_FILEUPLOAD")->Enabled());
    EXPECT_TRUE(f.Find<TMenuItem>("IDM_CommunicationError")->Enabled());
    EXPECT_TRUE(f.Find<TMenuItem>("CM_HELPCONTENTS")->Enabled());
    TUserInput::OpenMenu(*f.Online1);
    EXPECT_FALSE(f.Find<TMenuItem>("MenuLinkMap")->Enabled());
    EXPECT_EQ(f.Setting1->Hint(), "PC related settings");
    EXPECT_EQ(f.File1->Hint(), "File related functions");
}

// Shut Down asks before it ends the call; Dial Up runs the dial-up dialog, which says so when no
// modem is set up and leaves no call.
TEST_F(FrameCommands, DialUpAndShutDown)
{
    TMDIFrame& f = Start();
    boxes.Answer(mrNo);
    EXPECT_TRUE(f.Find<TAction>("OnlineShutDown")->Execute());
    EXPECT_EQ(boxes.Last().text, "Do you want to shut down the call?");
    EXPECT_EQ(boxes.Last().caption, "Shut down");
    EXPECT_EQ(boxes.Last().buttons, mbYesNo);
    EXPECT_EQ(boxes.Last().icon, miQuestion);

    boxes.Answer(mrOk);
    EXPECT_TRUE(f.Find<TAction>("OnlineDialup")->Execute());
    EXPECT_EQ(boxes.Last().text.rfind("No modems!\n\n", 0), 0U);
    EXPECT_TRUE(Recorder().ModalLog().empty());
    EXPECT_FALSE(f.IsDialUpConnected());
}

TEST_F(FrameCommands, CommunicationErrorWindowIsOnePerPortAndShowsTheCounters)
{
    WriteIni("Preferences", "COM Port", "COM2");
    const TFrameDialogMakersScope cleared({});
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
    const TFrameDialogMakersScope installed(makers);
    TDocumentWindow& window = OpenDocumentWindow(f);
    f.OnlineCommunicationErrorExecute();
    f.Find<TAction>("OnlineCommunicationError")->Execute();
    SettleLine();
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

    // A window freed without clearing its port leaves no dangling entry: the next command
    // makes a new one instead of reaching the freed one.
    TComponent::Free(dialogs[1]);
    EXPECT_EQ(f.GetPortNetwork(0)->GetErrorDialog(), nullptr);
    f.OnlineCommunicationErrorExecute();
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(f.GetPortNetwork(0)->GetErrorDialog(), dialogs[2]);
    EXPECT_EQ(dialogs[2]->updates, 1);
}

TEST_F(FrameCommands, SettingsAndForceEditorGoToWhatIsInstalled)
{
    const TFrameDialogMakersScope cleared({});
    TMDIFrame& f = Start();
    f.SetCommunicationSettingsExecute();
    f.ShowForceEditor(2, 7);
    int settings = 0;
    std::vector<std::pair<int, int>> editors;
    TFrameDialogMakers makers;
    makers.communicationSettings = [&](TMDIFrame&) { ++settings; };
    makers.forceEditor = [&](TMDIFrame&, int port, unsigned char device) { editors.emplace_back(port, device); };
    const TFrameDialogMakersScope installed(makers);
    f.Find<TAction>("SetCommunicationSettings")->Execute();   // as the menus run it
    f.ShowForceEditor(2, 7);
    EXPECT_EQ(settings, 1);
    EXPECT_EQ(editors, (std::vector<std::pair<int, int>> {{2, 7}}));
}

TEST_F(FrameCommands, TheMonitoringEngineRunsWhileTheWindowLivesAndATransferStopsItThroughTheWindow)
{
    TSimLink link(1);
    SetIniFileNameOverride(link.IniFile());
    TMDIFrame& f = Start();
    ASSERT_NE(f.MonitorHost(), nullptr);   // the engine is there as soon as the window is

    TNorvetPlcSim sim(link.Far(0));
    sim.Start();
    sim.SetWord('D', 5, 1234);
    CNorvet plc;
    plc.SetComPort(0);
    f.SetMonitoring(0, true);
    ASSERT_TRUE(f.IsPortMonitoring(0));
    EXPECT_TRUE(IsPortMonitoring(0));
    ASSERT_EQ(f.RegisterNetworkPlc(0, 0, &plc), &plc);
    TValueView view;
    RegisterMonitoredOperand(*f.MonitorHost(), mkDirectMonitor, &view, 3, COperand("D0005"), 7);
    Headless().AdvanceTime(200);
    EXPECT_EQ(view.values, (std::vector<std::pair<int, int>> {{7, 1234}}));

    // What a transfer does before it takes the line: the whole monitoring mode stops.
    SetPortMonitoring(0, false);
    EXPECT_FALSE(f.IsPortMonitoring(0));
    EXPECT_FALSE(IsPortMonitoring(0));
    EXPECT_FALSE(f.TimMonitor->Running());
    EXPECT_EQ(ShownToolBar(f), 0);

    EXPECT_EQ(MonitoredOperands().Count(), 0u);   // stopping drops every registration
    f.Close();
    FreeFrame();
    Headless().AdvanceTime(400);   // nothing runs a step for a window that is gone
    EXPECT_EQ(view.values.size(), 1u);
}

} // namespace
