// The main window's own commands: help, window arrangement, the online dialogs for the active
// document's PLC, the Halvic's communication status and the link map.
#include <gtest/gtest.h>

#include "app/frame_dialogs.h"
#include "app_fixture.h"
#include "families/norvet/norvet_dialogs.h"
#include "families/norvet/norvet_models.h"
#include "plc/link/communication_data.h"
#include "plc/link/plc_network.h"
#include "platform/ui/actions.h"
#include "platform/ui/menus.h"
#include "support/ui_recorder.h"
#include "support/app_probe.h"
#include "support/app_frame_views.h"

namespace {

// Counts the communication status windows asked for; makes none.
class TCountingNorvetDialogs : public INorvetDialogs {
public:
    // The initializer list runs before the body, so the dialogs in force until now are saved
    // before this object takes their place. The destructor puts them back, so an instance has to
    // live exactly as long as the test that needs it.
    TCountingNorvetDialogs() : previousDialogs_(&GetNorvetDialogs()) { SetNorvetDialogs(this); }
    ~TCountingNorvetDialogs() override { SetNorvetDialogs(previousDialogs_); }
    INorvetDialogs* previousDialogs_;
    INvtPlcStatusWindow* CreatePlcStatusWindow(TForm*, int, int, CPlc*) override { return nullptr; }
    // Counts the request and returns null, so the caller has to manage without a window.
    IHvcCommStatusWindow* CreateCommStatusWindow(TComponent*, int, int) override
    {
        ++commWindows;
        return nullptr;
    }
    void RunErrorCodes(TForm*, CPlc*, std::vector<unsigned short>&) override {}
    void RunPassword(TForm*, CPlc*, const std::string&) override {}
    int RunHardwareSettings(TForm*, CLadder*, CPlc*) override { return 1; }
    int commWindows = 0;
};

class FrameOwnCommands : public AppTest {
protected:
    // The makers a test installs go at its end.
    const TFrameDialogMakersScope makers_{GetFrameDialogMakers()};
    // Looks the action up by name in the fixture's frame, so Start() has to come first.
    void Execute(const char* action) { frame->Find<TAction>(action)->Execute(); }
};

TEST_F(FrameOwnCommands, HelpGoesToThePlcsFileOrTheMainOne)
{
    TMDIFrame& f = Start();
    Recorder().ClearHelpAndViewerLogs();
    // This round runs with no document open and fills log entries 0 to 2; the same three commands
    // run again below with a Norvet document and fill entries 3 to 5.
    for (const char* action : {"HelpContents", "HelpIndex", "HelpUsing"})
        Execute(action);
    TDocumentWindow& window = OpenDocumentWindow(f);
    window.ladder->SetPlc(NewNorvet());
    const std::string plcHelp = window.ladder->GetPlc()->HelpFileName();
    for (const char* action : {"HelpContents", "HelpIndex", "HelpUsing"})
        Execute(action);
    const auto& log = Recorder().HelpLog();
    ASSERT_EQ(log.size(), 6u);
    struct TExpected {
        THelpCommand command;
        std::string file;
    };
    // The rows stand in the order the commands ran. HelpContents is the one whose command differs:
    // Contents for the main file, but Context with number 0 for the PLC's own file.
    const TExpected expected[] = {
        {THelpCommand::Contents, "DravonJ.hlp"}, {THelpCommand::Search, "DravonJ.hlp"},
        {THelpCommand::HelpOnHelp, "DravonJ.hlp"}, {THelpCommand::Context, plcHelp},
        {THelpCommand::Search, plcHelp}, {THelpCommand::HelpOnHelp, plcHelp},
    };
    for (std::size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].command, expected[i].command) << i;
        EXPECT_EQ(log[i].file, expected[i].file) << i;
        EXPECT_EQ(log[i].context, 0) << i;
        EXPECT_EQ(log[i].keyword, "") << i;
    }
}

TEST_F(FrameOwnCommands, OnlineDialogsOpenForThePlcsPortAndDeviceAndAreCounted)
{
    std::vector<std::string> made;
    TFrameDialogMakers makers;
    // The returned maker outlives this call, so it copies name and holds only the list by
    // reference. to_string turns the device byte into a number, so device 5 is written as "5" and
    // not as a character.
    auto recorder = [&made](const char* name) {
        return [&made, name](TMDIFrame&, int port, unsigned char device) {
            made.push_back(std::string(name) + " " + std::to_string(port) + "/" + std::to_string(device));
        };
    };
    makers.pointWrite = recorder("write");
    makers.setReset = recorder("setreset");
    makers.directMonitor = recorder("direct");
    makers.batchMonitor = recorder("batch");
    SetFrameDialogMakers(std::move(makers));
    const char* actions[] = {"OnlineWriteOperand", "OnlineDirectSetReset", "OnlineDirectMonitor", "OnlineBatchMonitor"};

    TMDIFrame& f = Start();
    // Without a ladder window: nothing.
    for (const char* action : actions)
        Execute(action);
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(TMDIFrameProbe::OnlineDialogCount(f), 0);

    TDocumentWindow& window = OpenDocumentWindow(f);
    // Port and device differ, so arguments passed in the wrong order would show up as "write 5/1".
    window.GetPlc()->SetComPort(1);
    window.GetPlc()->SetDeviceNumber(5);
    for (const char* action : actions)
        Execute(action);
    EXPECT_EQ(made, (std::vector<std::string> {"write 1/5", "setreset 1/5", "direct 1/5", "batch 1/5"}));
    // The makers here only note their arguments, yet the count reaches 4: the frame itself counts
    // each dialog it asks for.
    EXPECT_EQ(TMDIFrameProbe::OnlineDialogCount(f), 4);
}

TEST_F(FrameOwnCommands, CommunicationStatusOnlyForAHalvic)
{
    TCountingNorvetDialogs dialogs;
    TMDIFrame& f = Start();
    Execute("OnlineUserCommStatus");
    TDocumentWindow& window = OpenDocumentWindow(f);
    // The count runs on through both passes: still 0 after the Norvet, which also covers the
    // command given above without a document, then 1 after the Halvic.
    for (bool halvic : {false, true}) {
        window.ladder->SetPlc(halvic ? std::unique_ptr<CPlc>(NewHalvic()) : std::unique_ptr<CPlc>(NewNorvet()));
        CPlc* plc = window.ladder->GetPlc();
        plc->SetComPort(0);
        f.RegisterNetworkPlc(0, 0, plc);
        Execute("OnlineUserCommStatus");
        EXPECT_EQ(dialogs.commWindows, halvic ? 1 : 0);
        // The ladder owns the PLC and the network was handed a plain pointer to it. It is let go
        // here because the next pass's SetPlc replaces that PLC.
        f.ForgetReleasedPlcs();
        f.GetNetworkArray()->DetachAllPlcs();
    }
}

TEST_F(FrameOwnCommands, LinkMapOnlyForAOneToNPort)
{
    int maps = 0;
    TFrameDialogMakers makers;
    makers.linkMap = [&maps](TMDIFrame&) { ++maps; };
    SetFrameDialogMakers(std::move(makers));
    TMDIFrame& f = Start();
    TMenuItem& item = *f.Find<TMenuItem>("MenuLinkMap");
    // The closing 0 shows that the item is disabled again, not just enabled once.
    for (int type : {0, 1, 0}) {
        f.GetPortNetwork(f.PreferredPortIndex())->GetCommunicationData().SetNetworkType(static_cast<short>(type));
        // The item's state is read only after the menu has been opened, as a user would see it.
        TUserInput::OpenMenu(*f.Online1);
        EXPECT_EQ(item.Enabled(), type == 1) << type;
    }
    // The loop ended on type 0 with the item disabled, so the type is set and the menu opened once
    // more before the click.
    f.GetPortNetwork(f.PreferredPortIndex())->GetCommunicationData().SetNetworkType(1);
    TUserInput::OpenMenu(*f.Online1);
    TUserInput::MenuClick(item);
    EXPECT_EQ(maps, 1);
}

TEST_F(FrameOwnCommands, WindowsArrangeAndCloseAllLeavesTheOneThatRefuses)
{
    TMDIFrame& f = Start();
    Execute("WindowCloseChildren");   // no window: nothing
    // Each window frees itself when it closes, as the editor's window does.
    for (int i = 0; i < 3; ++i)
        OpenDocumentWindow(f).OnClose = [](TComponent*, TCloseAction& action) { action = caFree; };
    // The one that refuses is the middle of three, so closing has to carry on past a refusal to
    // reach the last window.
    auto& keeper = dynamic_cast<TDocumentWindow&>(*f.LadderWindow(1)->Form());
    keeper.OnCloseQuery = [](TComponent*, bool& canClose) { canClose = false; };
    Execute("WindowTileChildren");
    EXPECT_EQ(f.TileMode(), tbVertical);
    Execute("WindowTileChildrenHoriz");
    EXPECT_EQ(f.TileMode(), tbHorizontal);
    Execute("WindowCascadeChildren");
    Execute("WindowArrangeIcons");
    Execute("WindowCloseChildren");
    // With both neighbours gone the refusing window moves from index 1 to index 0.
    ASSERT_EQ(f.LadderWindowCount(), 1);
    EXPECT_EQ(f.LadderWindow(0)->Form(), &keeper);
    // Takes the refusal away, so the window no longer objects when the fixture takes the frame
    // down.
    keeper.OnCloseQuery = nullptr;
}

} // namespace
