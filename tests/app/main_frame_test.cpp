/*
 * Starts the whole main window in a test fixture, drives it through its menus, actions and
 * services, and checks the windows, settings and port states that follow. Files are opened through
 * a ladder window maker that the tests replace, so an opening can be logged without a real editor.
 * Monitoring runs on simulated time: a test advances the clock and counts the steps that reach a
 * PLC. The makers, the settings override and the network registrations hold state outside the test
 * body, so objects they point to have to outlive their use or be taken out first.
 */
#include <string>
#include <vector>

#include "support/line_settle.h"
#include "families/plc_factory.h"
#include "foundation/frame_status.h"
#include "platform/ui/actions.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/menus.h"
#include "platform/ui/timer.h"
#include "platform/ui/user_input.h"
#include "plc/link/plc_network.h"
#include "plc/main_window_services.h"
#include "plc/monitor/monitor_cycle.h"
#include "plc/plc.h"
#include "support/test_plc_family.h"
#include "app_fixture.h"
#include "support/settings_file.h"
#include "support/app_probe.h"
#include "support/app_frame_views.h"

namespace {

// Records the files the main window asks to open and answers success.
struct TOpenLog {
    // Names exactly as the main window passed them, in the order of opening.
    std::vector<std::string> ladders, codes;
    int underSplash = 0;   // opened while the splash still stood over the windows
    // The callbacks keep a pointer to this log, so it must stay where it is for as long as the
    // installed maker can be called.
    void Install()
    {
        TLadderWindowMaker maker;
        maker.openLadderFile = [this](IMainWindow& frame, const std::string& name) {
            ladders.push_back(name);
            // The comparison adds 0 or 1, so this counts openings and is not just a flag. The cast
            // relies on the main window's form being a TMDIFrame.
            underSplash += OwnedSplash(static_cast<TMDIFrame&>(*frame.Form())) != nullptr;
            return true;
        };
        maker.openCodeFile = [this](IMainWindow& frame, const std::string& name) {
            codes.push_back(name);
            underSplash += OwnedSplash(static_cast<TMDIFrame&>(*frame.Form())) != nullptr;
            return true;
        };
        SetLadderWindowMaker(maker);
    }
};

// A PLC that counts the monitoring steps that reached it.
class TStepCountingPlc : public TTestPlc {
public:
    // The base step is not called, so a step only raises the count and leaves the values alone.
    void RunPLCStatusMonitor(MonitorValues*) override { ++steps; }
    int steps = 0;
};

// Adds nothing to the interface. It gives a registration a view to point to where only the number
// of registrations matters.
class TIgnoredView : public IMonitorView {};

TPlainLadderWindow* Plain(TMDIFrame& frame, int index)
{
    // Gives null for a window of another class. The tests dereference the result at once, so they
    // use it only where a plain ladder window is expected.
    return dynamic_cast<TPlainLadderWindow*>(frame.LadderWindow(index));
}

using MainFrame = AppTest;

// The display keys have to be written before Start, because the checks look at the state right
// after start-up.
TEST_F(MainFrame, StartUpReadsTheDisplayOptionsAndTheRecentFiles)
{
    WriteIni("Display", "ToolBar", "0");
    WriteIni("Display", "StatusBar", "0");
    WriteIni("Display", "ToolTip", "0");
    WriteIni("File", "FILE01", "/data/a.ldr");
    WriteIni("File", "FILE02", "/data/b.ldr");
    WriteIni("File", "FILE03", "");
    WriteIni("File", "FILE04", "/data/ignored.ldr");   // after the first empty key
    TMDIFrame& f = Start({}, true);

    EXPECT_FALSE(f.shortBar->Visible());
    EXPECT_FALSE(f.StatusBar->Visible());
    EXPECT_FALSE(f.ViewTip->Checked());
    EXPECT_FALSE(Application()->ShowHint());
    // Reading stops at FILE03, the first empty key, so FILE04 is left out although it holds a
    // name.
    EXPECT_EQ(RecentFileEntries(f), (std::vector<std::string> {"/data/a.ldr", "/data/b.ldr"}));
}

TEST_F(MainFrame, DefaultsShowEverythingAndShutdownWritesTheSettings)
{
    TMDIFrame& f = Start({}, true);
    EXPECT_TRUE(f.ViewToolBar->Checked());
    EXPECT_TRUE(f.StatusBar->Visible());
    EXPECT_TRUE(Application()->ShowHint());
    // The newest name takes the first place: two.cod, added last, is saved as FILE01 and one.ldr
    // moves to FILE02.
    f.AddRecentFile("/data/one.ldr");
    f.AddRecentFile("/data/two.cod");
    // Tips are on by default, so one use of the action turns them off and "0" is saved, while the
    // untouched bars save "1".
    f.ViewTip->Execute();   // tips off
    // The settings are read back only after Close, which writes them.
    f.Close();

    EXPECT_EQ(ReadIni("File", "FILE01"), "/data/two.cod");
    EXPECT_EQ(ReadIni("File", "FILE02"), "/data/one.ldr");
    for (const char* key : {"FILE03", "FILE04", "FILE05"})
        EXPECT_EQ(ReadIni("File", key), "") << key;
    EXPECT_EQ(ReadIni("Display", "ToolBar"), "1");
    EXPECT_EQ(ReadIni("Display", "StatusBar"), "1");
    EXPECT_EQ(ReadIni("Display", "ToolTip"), "0");
}

TEST_F(MainFrame, RecentFilesKeepTheirPlaceAndHoldFive)
{
    TMDIFrame& f = Start();
    // After a, b, c the list is c, b, a. The second a keeps its place and the empty name is
    // ignored; d and e fill the five places, and f pushes a out. Had the repeat moved a to the
    // front, the end would be f, e, d, a, c.
    for (const char* name : {"a", "b", "c", "a", "", "d", "e", "f"})
        f.AddRecentFile(name);
    EXPECT_EQ(RecentFileEntries(f), (std::vector<std::string> {"f", "e", "d", "c", "b"}));

    f.RebuildRecentFilesMenu(f.File1);
    f.RebuildRecentFilesMenu(f.File1);   // rebuilding replaces, never doubles
    // Four fixed items, one separator and five files, so the files take indexes 4 + 1 = 5 to 9.
    // Captions count from 1 and names from 0: the item at 9 is the fifth file and its name ends in
    // 4.
    ASSERT_EQ(f.File1->Count(), 4 + 1 + 5);
    EXPECT_EQ(f.File1->Items(4)->Name(), "ClosedFileSeparator");
    EXPECT_EQ(f.File1->Items(5)->Caption(), "&1 f");
    EXPECT_EQ(f.File1->Items(9)->Name(), "CM_OPENCLOSEDFILE4");
}

TEST_F(MainFrame, WindowListNamesEachLadderWindowAndChecksTheActiveOne)
{
    TMDIFrame& f = Start({}, true);
    // Start-up with true has already opened ladder01, so this adds ladder02 as the second window.
    f.FileNewExecute();
    ASSERT_EQ(f.LadderWindowCount(), 2);
    TUserInput::Activate(*f.LadderWindow(1)->Form());
    // A separate form holds the menu, so the count covers only what the rebuild and WindowMenu put
    // there.
    TOwned<TForm> owner(new TForm(nullptr));
    TMenuItem* menu = WindowMenu(*owner);
    f.RebuildWindowMenu(menu);
    f.RebuildWindowMenu(menu);   // rebuilding replaces, never doubles
    // In the platform's order of the children: the active one first.
    ASSERT_EQ(menu->Count(), 4);
    const struct {
        const char* caption;
        const char* name;
        bool checked;
    } expected[] = {{"&1 ladder02.ldr", "CM_WINDOW0", true}, {"&2 ladder01.ldr", "CM_WINDOW1", false}};
    // Two items stand before the window list, so window i is at 2 + i, and two windows make the
    // count of 4.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(menu->Items(2 + i)->Caption(), expected[i].caption);
        EXPECT_EQ(menu->Items(2 + i)->Name(), expected[i].name);
        EXPECT_EQ(menu->Items(2 + i)->Checked(), expected[i].checked);
    }
}

TEST_F(MainFrame, NewLaddersAreNumberedAndTakeTheDefaultPlc)
{
    TMDIFrame& f = Start({}, true);
    ASSERT_EQ(f.LadderWindowCount(), 1);
    EXPECT_EQ(f.LadderWindow(0)->Form()->Caption(), "ladder01.ldr");
    // The caption writes the extension in small letters and the file name in capitals, so each is
    // checked on its own.
    EXPECT_EQ(TPlainLadderWindowProbe::FileName(*Plain(f, 0)), "ladder01.LDR");
    EXPECT_EQ(f.LadderWindow(0)->GetPlc()->GetPlcName(), "Dravon");   // no "Default PLC" key
    EXPECT_TRUE(TPlainLadderWindowProbe::NeedsConverting(*Plain(f, 0)));
    EXPECT_EQ(ShownToolBar(f), 1);
    EXPECT_TRUE(f.longBar->Visible());

    // With no window left the next ladder is still ladder02: the number of a closed window is not
    // used again.
    TComponent::Free(f.LadderWindow(0)->Form());
    // Written while the frame is running, which shows that the default PLC is looked up when a
    // ladder is made and not just at start-up.
    WriteIni("Preferences", "Default PLC", "Tamsel");
    f.FileNewExecute();
    ASSERT_EQ(f.LadderWindowCount(), 1);
    EXPECT_EQ(f.LadderWindow(0)->Form()->Caption(), "ladder02.ldr");
    EXPECT_EQ(f.LadderWindow(0)->GetPlc()->GetPlcName(), "Tamsel");
    ASSERT_NE(f.LadderWindow(0)->GetFunctionArea(), nullptr);
    EXPECT_EQ(f.LadderWindow(0)->GetFunctionArea()->size(), 118u);   // the Kvx block
}

TEST_F(MainFrame, ElevenWindowsAtMostForNewLadderAndCodeFiles)
{
    TOpenLog log;
    TLadderWindowMaker maker;
    // Unlike the maker of TOpenLog this one really creates a child window, so a code file that
    // slipped past the limit would show in the window count as well as in the log.
    maker.openCodeFile = [&](IMainWindow& fr, const std::string& name) {
        log.codes.push_back(name);
        fr.CreateChildWindow(name);
        return true;
    };
    SetLadderWindowMaker(maker);
    TMDIFrame& f = Start();
    for (int i = 0; i < 11; ++i)
        f.FileNewExecute();
    ASSERT_EQ(f.LadderWindowCount(), 11);

    // One answer for each refusal below: the new ladder, the code file and the ladder file.
    boxes.Answer(mrOk).Answer(mrOk).Answer(mrOk);
    f.FileNewExecute();
    EXPECT_FALSE(f.OpenCodeFile("/data/p.cod"));
    EXPECT_FALSE(f.OpenLadderFile("/data/p.ldr"));
    EXPECT_EQ(f.LadderWindowCount(), 11);
    // The limit is checked before the maker is asked, so the callback never ran.
    EXPECT_TRUE(log.codes.empty());
    ASSERT_EQ(boxes.Count(), 3u);
    for (const auto& box : boxes.Log()) {
        EXPECT_EQ(box.text, "Too many ladder windows open: Close a few and try again");
        EXPECT_EQ(box.caption, "Error");
    }
}

TEST_F(MainFrame, CommandLineOpensByTheFinalExtensionInAnyCase)
{
    struct Case {
        std::vector<std::string> args;
        std::string ladder, code;
    };
    // In the first row the arguments with a dash are passed over and the later of two files wins.
    // The next two vary the case of the extension. The last two have "code" or "cod" earlier in
    // the path, where it must not count.
    const Case cases[] = {
        {{"-x", "/data/first.ldr", "--opt", "/data/second.ldr", "-y"}, "/data/second.ldr", ""},
        {{"/data/prog.COD"}, "", "/data/prog.COD"},
        {{"/data/prog.Cod"}, "", "/data/prog.Cod"},
        {{"/data/my.code/plant.ldr"}, "/data/my.code/plant.ldr", ""},
        {{"/data/plant.cod.ldr"}, "/data/plant.cod.ldr", ""},
    };
    for (const Case& c : cases) {
        TOpenLog log;
        // Installed before Start, because the named file is opened during start-up.
        log.Install();
        TMDIFrame& f = Start(c.args, true);
        EXPECT_EQ(log.ladders, c.ladder.empty() ? std::vector<std::string> {} : std::vector<std::string> {c.ladder});
        EXPECT_EQ(log.codes, c.code.empty() ? std::vector<std::string> {} : std::vector<std::string> {c.code});
        // The first row names two files, yet only the one that opened gets an entry.
        ASSERT_EQ(RecentFileEntries(f).size(), 1u);
        EXPECT_EQ(RecentFileEntries(f).front(), c.ladder.empty() ? c.code : c.ladder);
        EXPECT_EQ(f.LadderWindowCount(), 0);   // no new ladder when a file was named
        // The splash has gone before the file opens: it stands over no box the opening shows.
        EXPECT_EQ(log.underSplash, 0);
        // The frame goes before the log does at the end of this pass, and the next row starts a
        // new one.
        FreeFrame();
    }
}

TEST_F(MainFrame, DroppedFilesOpenWholeOneAfterTheOther)
{
    TOpenLog log;
    log.Install();
    TMDIFrame& f = Start();
    // 6 + 2000 + 4 = 2010 characters, so a name cut to a fixed length would fail the comparison.
    const std::string longName = "/data/" + std::string(2000, 'n') + ".ldr";
    TUserInput::DropFiles(f, {longName, "/data/b.COD"});
    EXPECT_EQ(log.ladders, std::vector<std::string> {longName});
    EXPECT_EQ(log.codes, std::vector<std::string> {"/data/b.COD"});
    // The files open in the order dropped, so the last one heads the recent files.
    EXPECT_EQ(RecentFileEntries(f), (std::vector<std::string> {"/data/b.COD", longName}));
}

TEST_F(MainFrame, MonitorTimerRunsOnlyWhileAPortMonitorsAndSkipsBusyTicks)
{
    TSimLink link(2);
    SetIniFileNameOverride(link.IniFile());
    TMDIFrame& f = Start();
    // Each monitoring step that runs reaches the one PLC on the port and ends with its status.
    TStepCountingPlc plc;
    plc.SetComPort(0);
    ASSERT_EQ(f.RegisterNetworkPlc(0, 0, &plc), &plc);
    EXPECT_FALSE(f.TimMonitor->Running());

    // Port 4 is turned down without starting anything, while port 0 is accepted just after.
    f.SetMonitoring(4, true);
    EXPECT_FALSE(f.IsAnyPortMonitoring());
    f.SetMonitoring(0, true);
    ASSERT_TRUE(f.IsPortMonitoring(0));
    EXPECT_FALSE(f.IsPortMonitoring(1));
    EXPECT_TRUE(IsPortMonitoring(0));   // the link asks per port too
    EXPECT_FALSE(IsPortMonitoring(1));
    EXPECT_EQ(f.TimMonitor->Interval(), 200);
    EXPECT_TRUE(f.TimMonitor->Running());
    EXPECT_EQ(ShownToolBar(f), 2);
    TIgnoredView view;
    // One registration is made so that stopping has something to drop.
    RegisterMonitoredOperand(*f.MonitorHost(), mkDirectMonitor, &view, 3, COperand("D0005"), 7);
    ASSERT_EQ(MonitoredOperands().Count(), 1u);

    // At an interval of 200, advancing 400 gives two steps.
    Headless().AdvanceTime(400);
    EXPECT_EQ(plc.steps, 2);
    GetMainWindowServices().SetCommunicationBusy(true);
    // Two ticks pass while the line is busy. They are lost and not saved up: after the flag is
    // cleared, 200 more gives one step, from 2 to 3.
    Headless().AdvanceTime(400);
    EXPECT_EQ(plc.steps, 2);
    GetMainWindowServices().SetCommunicationBusy(false);
    Headless().AdvanceTime(200);
    EXPECT_EQ(plc.steps, 3);

    f.SetMonitoring(0, false);
    EXPECT_FALSE(f.TimMonitor->Running());
    EXPECT_EQ(MonitoredOperands().Count(), 0u);   // stopping drops every registration
    EXPECT_EQ(ShownToolBar(f), 0);   // no ladder window open
    // Five intervals long, so a timer that was still running would raise the count.
    Headless().AdvanceTime(1000);
    EXPECT_EQ(plc.steps, 3);
    // The PLC is a local object and goes before the frame does, so the network has to let go of
    // its pointer here.
    f.GetNetworkArray()->DetachAllPlcs();
}

TEST_F(MainFrame, APortThatCannotOpenLeavesMonitoringOff)
{
    // A path in the test's folder where there is no device, so opening the port fails.
    WriteIni("COM1", "Device", folder.File("no-such-device"));
    TMDIFrame& f = Start();
    f.SetMonitoring(0, true);
    SettleLine();
    EXPECT_FALSE(f.IsPortMonitoring(0));
    EXPECT_FALSE(f.TimMonitor->Running());
    // The failure is counted once, so the port was not tried again and again.
    EXPECT_EQ(f.GetPortNetwork(0)->GetErrorCount(8 + 9), 1);
}

TEST_F(MainFrame, RegisteredPlcsAreServedInTurnAndForgottenWithTheirWindow)
{
    TMDIFrame& f = Start();
    f.FileNewExecute();
    f.FileNewExecute();
    // The windows own these PLCs. The plain pointers are good only until their window is freed.
    CPlc* first = f.LadderWindow(0)->GetPlc();
    CPlc* second = f.LadderWindow(1)->GetPlc();
    ASSERT_EQ(f.RegisterNetworkPlc(0, 5, first), first);
    ASSERT_EQ(f.RegisterNetworkPlc(1, 2, second), second);
    EXPECT_EQ(f.GetNetworkPlc(1, 2), second);
    EXPECT_EQ(GetMainWindowServices().GetNetworkPlc(0, 5), first);
    // The turn goes round over both ports: first, second, then first again.
    EXPECT_EQ(f.MonitorHost()->NextMonitoredPlc(), first);
    EXPECT_EQ(f.MonitorHost()->NextMonitoredPlc(), second);
    EXPECT_EQ(f.MonitorHost()->NextMonitoredPlc(), first);

    // Freeing the window ends its PLC too, so a registration left behind would point to a dead
    // object. Afterwards the turn comes back to the one that is left.
    TComponent::Free(f.LadderWindow(0)->Form());
    EXPECT_EQ(f.GetNetworkPlc(0, 5), nullptr);
    EXPECT_EQ(f.MonitorHost()->NextMonitoredPlc(), second);
    EXPECT_EQ(f.MonitorHost()->NextMonitoredPlc(), second);
}

TEST_F(MainFrame, MonitoringNeedsOneDeviceOverOneKindOfNetwork)
{
    TSimLink link(1, "[COM1]\nNetwork=1ToN\n");
    SetIniFileNameOverride(link.IniFile());
    TMDIFrame& f = Start();
    f.FileNewExecute();
    f.FileNewExecute();
    f.LadderWindow(0)->SetPlc(std::make_unique<CScriptedPlc>());
    f.LadderWindow(1)->SetPlc(std::make_unique<CScriptedPlc>());
    // Devices 3 and 5 leave no single device to monitor, so the start ends in the message instead
    // of picking one of them.
    f.LadderWindow(0)->GetPlc()->SetDeviceNumber(3);
    f.LadderWindow(1)->GetPlc()->SetDeviceNumber(5);
    boxes.Answer(mrOk);
    f.MonitorStart(0);
    SettleLine();
    EXPECT_EQ(boxes.Last().text, "Monitoring not started.");
    EXPECT_FALSE(f.IsAnyPortMonitoring());
}

TEST_F(MainFrame, APlcThatDoesNotAnswerLeavesMonitoringOff)
{
    TSimLink link(1);
    SetIniFileNameOverride(link.IniFile());
    TMDIFrame& f = Start();
    f.FileNewExecute();
    auto plc = std::make_unique<CScriptedPlc>();
    // In this test -1 stands for a PLC that gives no answer and 1 for one that runs.
    plc->running = -1;
    // The window takes the PLC over, so later lines reach it through the window.
    f.LadderWindow(0)->SetPlc(std::move(plc));
    TUserInput::Activate(*f.LadderWindow(0)->Form());
    ASSERT_EQ(f.GetActiveLadderWindow(), f.LadderWindow(0));
    boxes.Answer(mrOk);
    f.MonitorStart(0);
    SettleLine();
    EXPECT_EQ(boxes.Last().caption, "Monitor Start");
    EXPECT_FALSE(f.IsAnyPortMonitoring());

    // The same PLC is changed in place, so the second start differs from the first only in the
    // answer.
    dynamic_cast<CScriptedPlc*>(f.LadderWindow(0)->GetPlc())->running = 1;
    f.MonitorStart(0);
    SettleLine();
    EXPECT_TRUE(f.IsPortMonitoring(0));
    EXPECT_TRUE(TPlainLadderWindowProbe::MonitorMenu(*Plain(f, 0)));
    EXPECT_TRUE(TPlainLadderWindowProbe::SpeedBarHidden(*Plain(f, 0)));
    // MonitorStart on a port that already monitors stops it, so the same call works as a switch.
    f.MonitorStart(0);
    SettleLine();
    EXPECT_FALSE(f.IsAnyPortMonitoring());
    EXPECT_FALSE(TPlainLadderWindowProbe::MonitorMenu(*Plain(f, 0)));
    EXPECT_EQ(f.GetNetworkPlc(0, 0), nullptr);   // stopping detaches every PLC
    EXPECT_EQ(ShownToolBar(f), 1);

    // Monitor pressed in a window whose PLC is on another port stops the port that monitors.
    f.MonitorStart(0);
    SettleLine();
    ASSERT_TRUE(f.IsPortMonitoring(0));
    // Port 1 is not started in exchange: no port monitors afterwards, and the window gets its
    // normal menu and speed bar back.
    f.MonitorStart(1);
    SettleLine();
    EXPECT_FALSE(f.IsAnyPortMonitoring());
    EXPECT_FALSE(f.TimMonitor->Running());
    EXPECT_FALSE(TPlainLadderWindowProbe::MonitorMenu(*Plain(f, 0)));
    EXPECT_FALSE(TPlainLadderWindowProbe::SpeedBarHidden(*Plain(f, 0)));
}

TEST_F(MainFrame, StatusWindowBelongsToTheRegisteredPlc)
{
    TMDIFrame& f = Start();
    f.FileNewExecute();
    auto plc = std::make_unique<CStatusWindowPlc>();
    // Kept before the move so that the recorded owners can still be read; the window owns the
    // object.
    CStatusWindowPlc* raw = plc.get();
    f.LadderWindow(0)->SetPlc(std::move(plc));
    TUserInput::Activate(*f.LadderWindow(0)->Form());
    // Nothing is registered at port 0, device 4 yet, so no window is made and no owner recorded.
    EXPECT_EQ(f.ShowPlcStatusDialog(0, 4), nullptr);
    EXPECT_TRUE(raw->owners.empty());
    f.RegisterNetworkPlc(0, 4, raw);
    f.ShowPlcStatusDialog(0, 4);
    // Exactly one owner, the form of the window whose PLC was registered.
    EXPECT_EQ(raw->owners, std::vector<TForm*> {f.LadderWindow(0)->Form()});
}

TEST_F(MainFrame, SettingsAndServicesReachTheMainWindow)
{
    // The port setting names the section the device number is read from: COM2 leads to [COM2],
    // which holds 7.
    WriteIni("Preferences", "COM Port", "COM2");
    WriteIni("COM2", "Device Number", "7");
    TMDIFrame& f = Start();
    EXPECT_EQ(f.GetComPortSetting(), "COM2");
    EXPECT_EQ(f.GetDeviceNumberSetting(), 7);
    // The setting is read again on each call, and text that is no number gives 0.
    WriteIni("COM2", "Device Number", "seven");
    EXPECT_EQ(f.GetDeviceNumberSetting(), 0);

    SetFrameStatusText("Reading rung 3");
    EXPECT_EQ(f.StatusBar->SimpleText(), "Reading rung 3");
    // Begun through the services and ended on the frame, so both must work on the same count.
    GetMainWindowServices().BeginOnlineDialog();
    EXPECT_TRUE(f.HasOpenOnlineDialogs());
    f.EndOnlineDialog();
    EXPECT_FALSE(f.HasOpenOnlineDialogs());
}

// The status line shows the hint under the mouse, and a message only while the window that was
// active when it came stays the active one.
TEST_F(MainFrame, StatusLineShowsHintsAndOnlyTheActiveWindowsMessage)
{
    TMDIFrame& f = Start({}, true);
    ASSERT_EQ(f.LadderWindowCount(), 1);
    TForm* first = f.LadderWindow(0)->Form();
    TUserInput::HoverMenu(f.Find<TMenuItem>("CM_FILENEW"));
    EXPECT_EQ(f.StatusBar->SimpleText(), "Create a new ladder file");
    TUserInput::HoverMenu(nullptr);
    EXPECT_EQ(f.StatusBar->SimpleText(), "");

    // The message belongs to the first window, so activating that window again must not clear it.
    f.SetStatusText("Conversion succeeded");
    TUserInput::Activate(*first);
    EXPECT_EQ(f.StatusBar->SimpleText(), "Conversion succeeded");   // still its window
    f.FileNewExecute();
    ASSERT_EQ(f.LadderWindowCount(), 2);
    EXPECT_EQ(f.StatusBar->SimpleText(), "") << "a new window shows the other's message";
    // This message belongs to the second window, which is active now, so going back to the first
    // clears it.
    f.SetStatusText("Reading rung 5 ...");
    TUserInput::Activate(*first);
    EXPECT_EQ(f.StatusBar->SimpleText(), "");
    f.SetStatusText("Search wrapped");
    // The last message belongs to the first window and has to go with it, although another window
    // stays open.
    TComponent::Free(first);
    EXPECT_EQ(f.StatusBar->SimpleText(), "") << "the message of a closed window stays";
}

} // namespace
