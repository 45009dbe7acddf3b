// The ladder editor window in the main window: new and opened documents, tool bars, menus, the
// close question and the PLC change.
#include <functional>
#include <filesystem>
#include <fstream>
#include <utility>

#include "support/line_settle.h"
#include "families/plc_factory.h"
#include "editor_fixture.h"
#include "elements/rung_element.h"
#include "foundation/resource_strings.h"
#include "ladder/error_list.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "elements/mnemonic.h"
#include "ladder/rung.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/recording_device.h"
#include "platform/ui/actions.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/menus.h"
#include "platform/ui/user_input.h"
#include "platform/system/ini_file.h"
#include "plc/plc.h"
#include "plc/monitor/monitor_cycle.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"
#include "support/settings_file.h"
#include "support/canvas_ops.h"
#include "support/editor_probe.h"
#include "support/editor_views.h"
#include "support/app_frame_views.h"

using namespace editor_test;

namespace {

using LadderWindow = EditorTest;

TEST_F(LadderWindow, NewDocumentsAreNumberedEditorWindowsWithTheirPlc)
{
    TMDIFrame& f = StartWith("Norvet");
    ASSERT_EQ(f.LadderWindowCount(), 1);
    TMDIChild* first = Child(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Caption(), "ladder01.ldr");
    ASSERT_NE(first->GetLadder(), nullptr);
    EXPECT_EQ(first->GetLadder()->GetFilename(), "ladder01.LDR");
    EXPECT_EQ(first->GetPlc()->GetPlcName(), "Norvet");
    EXPECT_TRUE(first->GetLadder()->NeedsRecompiling());
    EXPECT_GT(first->GetLadder()->GetLadderParameters()->GetCharacterHeight(), 0.0);

    f.FileNewExecute();
    ASSERT_EQ(f.LadderWindowCount(), 2);
    EXPECT_EQ(Child(1)->Caption(), "ladder02.ldr");
    EXPECT_EQ(Child(1)->GetLadder()->GetFilename(), "ladder02.LDR");
}

TEST_F(LadderWindow, TheTwelfthWindowIsRefused)
{
    TMDIFrame& f = StartWith("Norvet");
    while (f.LadderWindowCount() < TMDIFrame::kMaxLadderWindows)
        f.FileNewExecute();
    boxes.Answer(mrOk);
    f.FileNewExecute();
    EXPECT_EQ(f.LadderWindowCount(), 11);
    EXPECT_EQ(boxes.Last().text, LoadResString(79));
    EXPECT_EQ(boxes.Last().caption, "Error");
    EXPECT_EQ(Child(10)->Caption(), "ladder11.ldr");
}

TEST_F(LadderWindow, ToolBarsFollowThePlcsButtonLists)
{
    TMDIFrame& f = StartWith("Norvet");
    TMDIChild& w = *Child(0);
    EXPECT_EQ(w.BasicInstruction->ButtonCount(), 20);
    EXPECT_EQ(w.AdvancedInstruction->ButtonCount(), 18);
    EXPECT_TRUE(w.AdvancedInstruction->Visible());
    TToolButton* move = w.AdvancedInstruction->Buttons(17);
    EXPECT_EQ(move->Name(), "tb5579");
    EXPECT_EQ(move->Hint(), LoadResString(5579));
    ASSERT_NE(move->Action(), nullptr);
    move->Click();
    EXPECT_EQ(ChosenTool(w), 1016);
    EXPECT_EQ(w.ImgLadder->Cursor(), 1016);
    w.SelectTool(5526);   // "Select Coils" takes the tool away
    EXPECT_EQ(ChosenTool(w), 0);
    w.SelectTool(5633);   // a tool without a button
    EXPECT_EQ(ChosenTool(w), 1087);
    EXPECT_EQ(w.GetActionForButtonId(5633), nullptr);
    EXPECT_EQ(w.GetActionForButtonId(0), nullptr);

    // Another family brings its own lists; a PLC without an advanced list hides that bar, and
    // the old buttons go in every case.
    w.SetPlc(CreatePlcByName("Dravon"));
    EXPECT_EQ(w.AdvancedInstruction->ButtonCount(), 34);
    EXPECT_EQ(w.AdvancedInstruction->Buttons(0)->Name(), "tb5582");
    EXPECT_EQ(w.BasicInstruction->ButtonCount(), 20);
    w.SetPlc(CreatePlcByName("Pellic"));
    const int* basic = w.GetPlc()->GetBasicInstructionButtonList();
    int expected = 0;
    while (basic && basic[expected] != 0)
        ++expected;
    EXPECT_EQ(w.BasicInstruction->ButtonCount(), expected);
    ASSERT_EQ(w.GetPlc()->GetAdvancedInstructionButtonList(), nullptr);
    EXPECT_EQ(w.AdvancedInstruction->ButtonCount(), 0);
    EXPECT_FALSE(w.AdvancedInstruction->Visible());
    EXPECT_EQ(f.LadderWindowCount(), 1);
}

TEST_F(LadderWindow, PopupMenusByTheirIds)
{
    StartWith("Norvet");
    TMDIChild& w = *Child(0);
    // A window makes the items of its own family's popup only; another's are made when asked for,
    // whole, whether by its id or by the name of one of its items.
    EXPECT_TRUE(TMDIChildProbe::PopupFilled(w, "PopupNorvet"));
    EXPECT_FALSE(TMDIChildProbe::PopupFilled(w, "PopupJorvan_12"));
    EXPECT_FALSE(TMDIChildProbe::PopupFilled(w, "PopupTesrin"));
    EXPECT_FALSE(TMDIChildProbe::PopupFilled(w, "PopupSorbel"));
    ASSERT_NE(w.MenuItem("PopupSorbelPartProtect"), nullptr);
    EXPECT_TRUE(TMDIChildProbe::PopupFilled(w, "PopupSorbel"));
    EXPECT_NE(w.MenuItem("PopupSorbelJoinRung"), nullptr);
    EXPECT_EQ(w.MenuItem("PopupSorbelNoSuchItem"), nullptr);
    EXPECT_EQ(w.GetPopupMenuForId(5133), TMDIChildProbe::FamilyPopup(w, "PopupNorvet"));
    EXPECT_EQ(w.GetPopupMenuForId(5174), TMDIChildProbe::FamilyPopup(w, "PopupLXBook"));
    EXPECT_EQ(w.GetPopupMenuForId(5139), nullptr);
    EXPECT_EQ(w.GetPopupMenuForId(w.GetPlc()->GetRightMouseMenuId()), TMDIChildProbe::FamilyPopup(w, "PopupNorvet"));
    EXPECT_EQ(w.PopupMenu(), TMDIChildProbe::FamilyPopup(w, "PopupNorvet"));   // what a right click opens
    w.SetPlc(CreatePlcByName("Lumivex-40"));
    EXPECT_EQ(w.PopupMenu(), w.GetPopupMenuForId(w.GetPlc()->GetRightMouseMenuId()));
    EXPECT_TRUE(TMDIChildProbe::PopupFilled(w, w.PopupMenu()->Name()));
    EXPECT_GT(w.PopupMenu()->Items()->Count(), 10);
}

TEST_F(LadderWindow, MenuHeadsEnableWhatTheDocumentAllows)
{
    TMDIFrame& f = StartWith("Norvet");
    TMDIChild& w = *Child(0);
    MakeProgram(w, 2);
    // The expansion data registers: Lumivex types 20 and 22 only.
    for (const auto& [type, enabled] : {std::pair{20, true}, std::pair{22, true}, std::pair{21, false}}) {
        auto plc = CreatePlcByName("Lumivex");
        plc->SetPLCExtensionType(static_cast<unsigned char>(type));
        w.SetPlc(std::move(plc));
        w.MnuConfigureClick();
        EXPECT_EQ(w.MenuItem("MenuExDataRegisterSettings")->Enabled(), enabled) << type;
        w.SetPlc(CreatePlcByName("Norvet"));
    }
    // Stand-in handlers let the menu heads' own rules show.
    for (const char* name : {"OnlinePartWrite", "SetExDataRegister"})
        w.Find<TAction>(name)->OnExecute = [](TComponent*) {};
    for (const char* name : {"FileSave", "OnlineUserCommStatus"})
        f.Find<TAction>(name)->OnExecute = [](TComponent*) {};

    w.GetLadder()->SetDirty(false);
    w.File1Click();
    EXPECT_FALSE(w.MenuItem("MenuFileSave")->Enabled());
    w.GetLadder()->SetDirty(true);
    w.File1Click();
    EXPECT_TRUE(w.MenuItem("MenuFileSave")->Enabled());

    w.SetCursorPosition(0, true, TWinPoint(0, 0));   // the contact
    w.Edit1Click();
    EXPECT_TRUE(w.MenuItem("MenuEditCoil1")->Enabled());
    EXPECT_EQ(w.MenuItem("MenuUndo1")->Caption(), "&Undo");
    w.SetCursorPosition(1, true, TWinPoint(1, 0));   // the END rung's empty cell
    w.Edit1Click();
    EXPECT_FALSE(w.MenuItem("MenuEditCoil1")->Enabled());

    w.P1Click();
    EXPECT_FALSE(w.MenuItem("ConvertShowErrors1")->Enabled());

    // Dial-up: a Norvet PLC has none; a Halvic one has it while no call is held.
    w.O1Click();
    EXPECT_FALSE(w.MenuItem("OnlineDialup")->Enabled());
    EXPECT_FALSE(w.MenuItem("MenuPartWrite")->Enabled());
    w.SetPlc(CreatePlcByName("Halvic"));
    w.O1Click();
    EXPECT_TRUE(w.MenuItem("OnlineDialup")->Enabled());
    EXPECT_FALSE(w.MenuItem("OnlineShutDown")->Enabled());
    w.MenuOnline2Click();
    EXPECT_TRUE(w.MenuItem("MenuUserComm2")->Enabled());
    EXPECT_FALSE(w.MenuItem("MenuForce2")->Enabled());

    // Lumivex models: part download only past extension type 16; the expansion registers on 20 and 22.
    struct TCase { unsigned char type; bool partWrite, exData, puls, pid; };
    for (const TCase& c : {TCase{16, false, false, false, false}, TCase{19, true, false, false, true},
                           TCase{20, true, true, true, true}, TCase{22, true, true, true, true}}) {
        auto plc = CreatePlcByName("Lumivex");
        plc->SetPLCExtensionType(c.type);
        w.SetPlc(std::move(plc));
        w.O1Click();
        w.MnuConfigureClick();
        w.SetFamilyPopupItems(TMDIChildProbe::FamilyPopup(w, "PopupTesrin"));
        EXPECT_EQ(w.MenuItem("MenuPartWrite")->Enabled(), c.partWrite) << int(c.type);
        EXPECT_EQ(w.MenuItem("MenuExDataRegisterSettings")->Enabled(), c.exData) << int(c.type);
        EXPECT_EQ(w.OwnAction("PopupPuls")->Visible(), c.puls) << int(c.type);
        EXPECT_EQ(w.OwnAction("PopupPid")->Visible(), c.pid) << int(c.type);
    }
}

TEST_F(LadderWindow, TesrinPopupFollowsTheCursorCell)
{
    StartWith("Lumivex-40");
    TMDIChild& w = *Child(0);
    MakeProgram(w, 3);
    w.GetLadder()->AppendRung();   // a rung of rails only
    w.GetLadder()->RecalculateRungStartPixels();
    w.SetCursorPosition(0, true, TWinPoint(0, 0));
    TMDIChildProbe::FamilyPopup(w, "PopupTesrin")->Popup(10, 10);
    EXPECT_TRUE(w.MenuItem("PopupTesrinEditCoil")->Visible());
    EXPECT_TRUE(w.MenuItem("PopupTesrinDeleteCoil")->Visible());
    EXPECT_FALSE(w.MenuItem("PopupTesrinDeleteRow")->Visible());   // one ladder line
    const std::string description = w.GetLadder()->GetRung(0)->FindElementCovering(TWinPoint(0, 0))->GetCoilDescription();
    EXPECT_EQ(w.MenuItem("PopupTesrinHelp")->Caption(), "&Help on " + description);
    EXPECT_TRUE(w.MenuItem("PopupTesrinJoinRung")->Enabled());
    EXPECT_FALSE(w.MenuItem("PopupTesrinSplitRung")->Enabled());

    w.SetCursorPosition(3, true, TWinPoint(1, 0));   // an empty cell of the last rung
    w.SetFamilyPopupItems(TMDIChildProbe::FamilyPopup(w, "PopupTesrin"));
    EXPECT_FALSE(w.MenuItem("PopupTesrinDeleteCoil")->Visible());
    EXPECT_EQ(w.MenuItem("PopupTesrinHelp")->Caption(), "&Help");
    EXPECT_FALSE(w.MenuItem("PopupTesrinJoinRung")->Enabled());
}

TEST_F(LadderWindow, ClosingAModifiedWindowAsksToSave)
{
    TMDIFrame& f = StartWith("Norvet");
    TMDIChild& w = *Child(0);
    MakeProgram(w, 2);
    w.GetLadder()->SetDirty(true);

    boxes.Answer(mrCancel);
    w.Close();
    Application()->ProcessReleases();
    ASSERT_EQ(f.LadderWindowCount(), 1);
    EXPECT_EQ(boxes.Last().text, w.Caption() + " has changed. Do you want to save?");
    EXPECT_EQ(boxes.Last().caption, "Warning");
    EXPECT_EQ(boxes.Last().buttons, mbYesNoCancel);
    EXPECT_EQ(boxes.Last().icon, miQuestion);
    EXPECT_TRUE(w.GetLadder()->IsDirty());

    // Yes saves: the files are there and the document is clean; then the window goes.
    boxes.Answer(mrYes);
    w.Close();
    Application()->ProcessReleases();
    EXPECT_EQ(f.LadderWindowCount(), 0);
    EXPECT_TRUE(std::filesystem::exists(folder.File("plant.LDR")));
    EXPECT_TRUE(std::filesystem::exists(folder.File("plant.SYM")));
    EXPECT_EQ(ShownToolBar(f), 0);   // the last window went: the short tool bar

    // No closes without saving; a clean window closes without a question.
    f.FileNewExecute();
    Child(0)->GetLadder()->SetDirty(true);
    boxes.Answer(mrNo);
    const std::size_t before = boxes.Count();
    Child(0)->Close();
    Application()->ProcessReleases();
    EXPECT_EQ(boxes.Count(), before + 1);
    EXPECT_EQ(f.LadderWindowCount(), 0);
    f.FileNewExecute();
    Child(0)->Close();
    Application()->ProcessReleases();
    EXPECT_EQ(boxes.Count(), before + 1);
    EXPECT_EQ(f.LadderWindowCount(), 0);
}

TEST_F(LadderWindow, AFailedSaveKeepsTheWindowOpenAndModified)
{
    TMDIFrame& f = StartWith("Norvet");
    TMDIChild& w = *Child(0);
    MakeProgram(w, 2);
    w.GetLadder()->SetFilename(folder.File("no-such-folder/plant.ldr"));
    w.GetLadder()->SetDirty(true);
    boxes.Answer(mrYes).Answer(mrOk);   // save, then the write error
    w.Close();
    Application()->ProcessReleases();
    EXPECT_EQ(f.LadderWindowCount(), 1);
    EXPECT_TRUE(w.GetLadder()->IsDirty());
}

TEST_F(LadderWindow, OpeningASavedProgramShowsItsRungs)
{
    TMDIFrame& f = StartWith("Norvet");
    TMDIChild& w = *Child(0);
    MakeProgram(w, 4);
    w.GetLadder()->GetPlc()->SetDeviceNumber(7);
    ASSERT_TRUE(w.SaveLadder());

    ASSERT_TRUE(f.OpenLadderFile(folder.File("plant.LDR")));
    ASSERT_EQ(f.LadderWindowCount(), 2);
    TMDIChild& opened = *Child(1);
    EXPECT_EQ(opened.Caption(), folder.File("plant.LDR"));
    CLadder& ladder = *opened.GetLadder();
    ASSERT_EQ(ladder.GetItemsInContainer(), 4);
    EXPECT_EQ(ladder.GetPlc()->GetPlcName(), "Norvet");
    const CRungElement* contact = ladder.GetRung(1)->FindElementAt(TWinPoint(0, 0));
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->GetCoilType(), 1001);
    EXPECT_EQ(contact->GetOperand(0), "I0001");
    EXPECT_TRUE(ladder.GetRung(3)->HasInstruction(1014));
    EXPECT_GT(ladder.GetRung(3)->GetStartPixel(), ladder.GetRung(2)->GetStartPixel());
    EXPECT_FALSE(ladder.IsDirty());
    EXPECT_EQ(opened.StatusBar->Panels(TMDIChild::spPlcName).Text(), "Norvet");
    EXPECT_EQ(opened.StatusBar->Panels(TMDIChild::spRungInfo).Text(), "01: 000,00");

    // And the window paints them.
    TRecordingDevice device;
    TCanvas canvas(&device);
    opened.ImgLadder->PaintOn(canvas);
    for (const char* operand : {"I0000", "Q0000", "I0001", "Q0002"})
        EXPECT_NE(FindDrawnText(device, operand), nullptr) << operand;
}

TEST_F(LadderWindow, ADamagedOrUnknownFileOpensNoWindow)
{
    TMDIFrame& f = StartWith("Norvet");
    TMDIChild& w = *Child(0);
    MakeProgram(w, 3);
    ASSERT_TRUE(w.SaveLadder());
    // The ladder file cut short after its header.
    const std::string cut = folder.File("cut.ldr");
    std::filesystem::copy_file(folder.File("plant.LDR"), cut);
    std::filesystem::copy_file(folder.File("plant.SYM"), folder.File("cut.SYM"));
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) / 2);
    boxes.Answer(mrOk);
    EXPECT_FALSE(f.OpenLadderFile(cut));
    EXPECT_EQ(f.LadderWindowCount(), 1);
    EXPECT_NE(boxes.Last().text.find("cut"), std::string::npos) << boxes.Last().text;

    const std::string text = folder.File("notes.ldr");
    std::ofstream(text) << "not a ladder at all";
    boxes.Answer(mrOk);
    EXPECT_FALSE(f.OpenLadderFile(text));
    EXPECT_EQ(f.LadderWindowCount(), 1);
    EXPECT_EQ(boxes.Last().text.find("The selected file '" + text + "'"), 0u) << boxes.Last().text;

    // A code file that is not there says so.
    boxes.Answer(mrOk);
    EXPECT_FALSE(f.OpenCodeFile(folder.File("plant.COD")));
    EXPECT_EQ(f.LadderWindowCount(), 1);
    EXPECT_EQ(boxes.Last().text, "Unable to open file '" + folder.File("plant.COD") + "'");
}

TEST_F(LadderWindow, AChangedPlcDropsTheConversionAndRefreshesTheWindow)
{
    TMDIFrame& f = StartWith("Norvet");
    TMDIChild& w = *Child(0);
    MakeProgram(w, 2);
    ASSERT_TRUE(w.GetLadder()->ConvertLadderToMnemonics(false));
    ASSERT_NE(w.GetLadder()->GetRung(0)->GetMnemonicList(), nullptr);
    w.SelectTool(5579);
    w.SetPlc(CreatePlcByName("Tamsel"));
    w.PlcReplaced();
    EXPECT_EQ(w.GetLadder()->GetRung(0)->GetMnemonicList(), nullptr);
    EXPECT_EQ(ChosenTool(w), 0);
    EXPECT_EQ(w.StatusBar->Panels(TMDIChild::spPlcName).Text(), "Tamsel");
    EXPECT_EQ(w.AdvancedInstruction->ButtonCount(), 30);   // the Tamsel's own toolbar
    EXPECT_EQ(f.LadderWindowCount(), 1);
}

} // namespace

namespace {

TEST_F(LadderWindow, MonitoringHidesTheToolBarsAndStopsOnlyWhenTheWindowCloses)
{
    TSimLink link(1);
    TNorvetPlcSim sim(link.Far(0));
    SetIniFileNameOverride(link.IniFile());
    ASSERT_TRUE(IniWriteString(link.IniFile(), "Preferences", "Default PLC", "Norvet"));
    TMDIFrame& f = Start({}, true);
    TMDIChild& w = *Child(0);
    MakeProgram(w, 60);

    sim.Start();
    sim.SetRunning(true);
    w.OwnAction("OnlineMonitor")->Execute();
    SettleLine();
    ASSERT_TRUE(f.IsPortMonitoring(0));
    EXPECT_FALSE(w.SpeedBar->Visible());
    ASSERT_NE(TMDIChildProbe::MonitorList(w), nullptr);
    ASSERT_FALSE(TMDIChildProbe::MonitorList(w)->empty());
    EXPECT_EQ(TMDIChildProbe::MonitorList(w)->front().rungIndex, 0);
    w.SetMonitorMenu(true);
    EXPECT_EQ(w.Menu(), w.MONITOR);
    EXPECT_TRUE(w.MenuItem("MenuMonitor")->Checked());

    // Scrolling while the document's port monitors rebuilds the list for the rungs now shown:
    // line by line until the view's top lies inside rung 1, then rung 0 is no longer monitored.
    const long rung1 = w.GetLadder()->GetRung(1)->GetStartPixel();
    const long fudge = w.GetLadder()->GetFudgeFactor();
    for (int i = 0; i < 100 && w.VertScrollBar->Position() * fudge <= rung1; ++i)
        w.ScrollVertically(scLineDown, 0);
    ASSERT_GT(w.VertScrollBar->Position() * fudge, rung1);
    ASSERT_LT(w.VertScrollBar->Position() * fudge, w.GetLadder()->GetRung(2)->GetStartPixel());
    ASSERT_NE(TMDIChildProbe::MonitorList(w), nullptr);
    EXPECT_EQ(TMDIChildProbe::MonitorList(w)->front().rungIndex, 1);

    // The end of a scroll leaves the list as it is: the operands keep the PLC's last reads, which
    // a rebuild would drop (the next step handing every value to the window again).
    for (int i = 0; i < 3; ++i) {
        f.TimMonitorTimer();
        SettleLine();
    }
    // The window's monitored operands: how many, and how many hold the PLC's last read.
    const auto reads = [&w] {
        std::pair<int, int> counts;
        for (const auto& entry : MonitoredOperands().Entries())
            for (const auto& item : entry->Items())
                if (item->view == static_cast<IMonitorView*>(&w)) {
                    int value = 0;
                    ++counts.first;
                    counts.second += entry->GetValue(0, value) && !entry->IsChanged() ? 1 : 0;
                }
        return counts;
    };
    const std::pair<int, int> before = reads();
    ASSERT_GT(before.first, 0);
    ASSERT_EQ(before.second, before.first);
    w.ScrollVertically(scEndScroll, 0);
    EXPECT_EQ(reads(), before);

    // Cancel at the close question, of the window or of Exit, leaves the window monitored as it
    // was; No closes it, and monitoring with it.
    w.GetLadder()->SetDirty(true);
    const std::pair<const char*, std::function<void()>> closes[] = {
        {"the window's close box", [&w] { w.Close(); }},
        {"File > Exit", [&f] { f.FileExit->Execute(); }},
    };
    for (const auto& [how, close] : closes) {
        const std::size_t asked = boxes.Count();
        boxes.Answer(mrCancel);
        close();
        EXPECT_EQ(boxes.Count(), asked + 1) << how;
        EXPECT_TRUE(f.IsPortMonitoring(0)) << how;
        EXPECT_FALSE(w.SpeedBar->Visible()) << how;
        EXPECT_TRUE(w.MenuItem("MenuMonitor")->Checked()) << how;
        EXPECT_EQ(f.LadderWindowCount(), 1) << how;
    }
    boxes.Answer(mrNo);
    w.Close();
    EXPECT_FALSE(f.IsAnyPortMonitoring());
}

} // namespace

namespace {

TEST_F(LadderWindow, AClosedWindowsPlcLeavesItsNetworkSlotAtOnce)
{
    TMDIFrame& f = StartWith("Norvet");
    TMDIChild& w = *Child(0);
    CPlc* plc = w.GetPlc();
    ASSERT_EQ(f.RegisterNetworkPlc(0, 3, plc), plc);
    ASSERT_EQ(f.GetNetworkPlc(0, 3), plc);
    w.Close();
    // The window is freed only later; its document and PLC are gone already.
    EXPECT_EQ(w.GetLadder(), nullptr);
    EXPECT_EQ(f.GetNetworkPlc(0, 3), nullptr);
    Application()->ProcessReleases();
    EXPECT_EQ(f.LadderWindowCount(), 0);
}

} // namespace

namespace {

// The window's menus run the main window's commands under their names: Dial Up and Shut Down,
// Verify, Direct Set/Reset, the user communication status, Save As.
TEST_F(LadderWindow, MenuItemsRunTheMainWindowsCommands)
{
    TMDIFrame& f = StartWith("Halvic");
    TMDIChild& w = *Child(0);
    const std::pair<const char*, const char*> bound[] = {
        {"OnlineDialup", "OnlineDialup"},     {"OnlineShutDown", "OnlineShutDown"},
        {"MenuVerify1", "OnlineVerify"},      {"MenuSetReset2", "OnlineDirectSetReset"},
        {"MenuUserComm2", "OnlineUserCommStatus"}, {"MenuFileSaveAs", "FileSaveAs"},
    };
    for (const auto& [item, action] : bound) {
        ASSERT_NE(f.Find<TAction>(action), nullptr) << action;
        EXPECT_EQ(w.MenuItem(item)->Action(), f.Find<TAction>(action)) << item;
        EXPECT_EQ(w.MenuItem(item)->Caption(), f.Find<TAction>(action)->Caption()) << item;
    }
    EXPECT_EQ(w.MenuItem("OnlineDialup")->Caption(), "D&ial Up");

    // Dial Up from the Online menu opens the dial-up, which has no modem to offer here.
    boxes.Answer(mrOk);
    TUserInput::OpenMenu(*w.MenuItem("O1"));
    TUserInput::MenuClick(*w.MenuItem("OnlineDialup"));
    EXPECT_EQ(boxes.Last().text.rfind("No modems!\n\n", 0), 0U);
    EXPECT_FALSE(w.MenuItem("OnlineShutDown")->Enabled());
}

} // namespace

namespace {

// The document draws with its window's ladder font: the window's image font takes the face and
// size of the settings, the character height follows it, and a font chosen later (the
// preferences) is the window's too and is what the settings keep.
TEST_F(LadderWindow, TheDocumentDrawsWithTheWindowsLadderFont)
{
    WriteIni("Font", "Height", "-20");
    StartWith("Norvet");
    TMDIChild& w = *Child(0);
    CRungParameters& parameters = *w.GetLadder()->GetLadderParameters();
    ASSERT_TRUE(parameters.HasAttachedFont());
    EXPECT_EQ(parameters.GetFont(), &w.ImgLadder->Font());
    EXPECT_EQ(w.ImgLadder->Font().Name(), "Courier New");
    EXPECT_EQ(w.ImgLadder->Font().Height(), -20);
    EXPECT_DOUBLE_EQ(parameters.GetCharacterHeight(), 20.0);

    TFont chosen;
    chosen.SetName("Mono");
    chosen.SetSize(9);
    parameters.SetFont(chosen);
    EXPECT_EQ(w.ImgLadder->Font().Name(), "Mono");
    EXPECT_EQ(w.ImgLadder->Font().Size(), 9);
    ASSERT_TRUE(parameters.Save());
    EXPECT_EQ(ReadIni("Font", "FaceName"), "Mono");
    EXPECT_EQ(ReadIni("Font", "Height"), "9");
}

} // namespace

namespace {

// Monitoring cannot be switched off under an open monitor or write dialog: their rows live in it.
TEST_F(LadderWindow, MonitorIsGreyedWhileAnOnlineDialogIsOpen)
{
    TMDIFrame& f = StartWith("Norvet");
    TMDIChild& w = *Child(0);
    w.MenuOnline2Click();
    EXPECT_TRUE(w.MenuItem("MenuMonitor")->Enabled());
    f.BeginOnlineDialog();
    w.MenuOnline2Click();
    EXPECT_FALSE(w.MenuItem("MenuMonitor")->Enabled());
    f.EndOnlineDialog();
    w.MenuOnline2Click();
    EXPECT_TRUE(w.MenuItem("MenuMonitor")->Enabled());
}

} // namespace
