// The monitor dialogs in the running main window, against a simulated Norvet PLC on COM1.
#include "app/frame_dialogs.h"
#include "app/monitor_dialog_makers.h"
#include "app_fixture.h"
#include "foundation/format.h"

#include <algorithm>
#include <functional>
#include <tuple>

#include "families/plc_factory.h"
#include "dialogs/online/batch_monitor.h"
#include "dialogs/online/batch_set.h"
#include "dialogs/online/batch_value.h"
#include "dialogs/online/monitor_dialog.h"
#include "ladder/symbol_table.h"
#include "platform/graphics/color.h"
#include "dialogs/online/operand_write.h"
#include "dialogs/online/set_reset.h"
#include "platform/ui/actions.h"
#include "platform/ui/menus.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "plc/monitor/monitor_cycle.h"
#include "plc/plc.h"
#include "sim/norvet_plc_sim.h"
#include "support/ui_recorder.h"
#include "support/settings_file.h"
#include "support/app_probe.h"
#include "support/batch_monitor_probe.h"

namespace {

// Each test starts with a document window open, its Norvet PLC registered on its port and
// monitoring on, so a dialog opened afterwards can read values from the simulator at the far end
// of the link.
class MonitorDialogs : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        InstallMonitorDialogs();
        // The override and the default PLC come before Start, because the first ladder is made
        // during start-up and takes its PLC from these settings.
        SetIniFileNameOverride(link.IniFile());
        ASSERT_TRUE(IniWriteString(link.IniFile(), "Preferences", "Default PLC", "Norvet"));
        // The simulator runs before monitoring is turned on, so the first request already finds a
        // PLC that answers.
        sim.Start();
        TMDIFrame& f = Start({}, true);
        window = &OpenDocumentWindow(f);
        ASSERT_NE(window->GetPlc(), nullptr);
        plc = window->GetPlc();
        // Registered under the port and device number the PLC itself reports, and before
        // monitoring starts on that port.
        f.RegisterNetworkPlc(plc->GetComPort(), static_cast<unsigned char>(plc->GetDeviceNumber()), plc);
        f.SetMonitoring(plc->GetComPort(), true);
    }
    void TearDown() override
    {
        // The override is lifted only after the base has torn down, so settings written on the way
        // out still go to the link's file.
        AppTest::TearDown();
        SetIniFileNameOverride("");
    }
    // Runs the action and returns the dialog it made. The loop keeps the last match in component
    // order, so with several of a kind open the later one is returned. It gives null when there is
    // none, which is why callers assert first.
    template <class T> T* Open(const char* action)
    {
        const int before = TMDIFrameProbe::OnlineDialogCount(*frame);
        frame->Find<TAction>(action)->Execute();
        EXPECT_EQ(TMDIFrameProbe::OnlineDialogCount(*frame), before + 1);
        T* found = nullptr;
        for (int i = 0; i < frame->ComponentCount(); ++i)
            if (auto* dialog = dynamic_cast<T*>(frame->Components(i)))
                found = dialog;
        return found;
    }
    // Hidden dialogs are left out, so one that has closed but is not yet released does not count.
    template <class T> int CountOf()
    {
        int count = 0;
        for (int i = 0; i < frame->ComponentCount(); ++i)
            if (auto* dialog = dynamic_cast<T*>(frame->Components(i)); dialog != nullptr && dialog->Visible())
                ++count;
        return count;
    }
    // The engine's registrations of one view: (key, unit, operand).
    static std::vector<std::tuple<int, int, std::string>> Rows(const IMonitorView* view)
    {
        // The engine groups its registrations by operand and not by dialog row. Sorting puts them
        // in key order, and the key is the row's index in the dialog, so a test can compare the
        // whole list.
        std::vector<std::tuple<int, int, std::string>> rows;
        for (const auto& entry : MonitoredOperands().Entries())
            for (const auto& item : entry->Items())
                if (item->view == view)
                    rows.emplace_back(item->key, item->unit, entry->GetOperand().GetText());
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // The rows live in the link's settings file.
    void WriteIni(const std::string& section, const std::string& key, const std::string& value)
    {
        ASSERT_TRUE(IniWriteString(link.IniFile(), section, key, value));
    }
    std::string ReadIni(const std::string& section, const std::string& key)
    {
        // The default "?" tells a key that was never written from one that was saved empty.
        return IniReadString(link.IniFile(), section, key, "?");
    }
    // One tick is 200, the interval of the monitor timer. Time moves one interval at a time, so
    // each step ends before the next begins.
    void Tick(int ticks = 2)
    {
        for (int i = 0; i < ticks; ++i)
            Headless().AdvanceTime(200);
    }

    // Declared before the simulator, which is built on the link's far end. Members are destroyed
    // in reverse order, so the link also outlives it.
    TSimLink link{1, "", 0.1};
    TNorvetPlcSim sim{link.Far(0)};
    // Null until SetUp has opened the window. The frame owns it, so it must not be used after
    // FreeFrame.
    TDocumentWindow* window = nullptr;
    // Belongs to the window; the fixture only borrows it.
    CPlc* plc = nullptr;
};

TEST_F(MonitorDialogs, DirectMonitorFollowsThePlcAndKeepsItsRows)
{
    sim.SetWord('D', 10, 0xFFFF);
    sim.SetWord('D', 11, 0x0001);
    WriteIni("Monitor", "DirectMonitor0", "D0010");
    // Text that is no operand is dropped on loading: row 1 comes up empty and does not appear
    // among the registrations.
    WriteIni("Monitor", "DirectMonitor1", "not an operand");
    auto* d = Open<TMonitorDialog>("OnlineDirectMonitor");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->FormStyle(), fsStayOnTop);
    EXPECT_EQ(d->TxtMonitorOperand[1]->Text(), "");
    // The case of a timer letter matters. Both rows are registered, T0005 with unit 5 and t0005
    // with unit 4.
    TUserInput::Retype(*d->TxtMonitorOperand[2], "T0005");
    TUserInput::Retype(*d->TxtMonitorOperand[3], "t0005");
    TUserInput::Retype(*d->TxtMonitorOperand[4], "M0010");
    EXPECT_EQ(d->CboType[4]->Items().Count(), 5);  // a bit operand takes the short list
    using Row = std::tuple<int, int, std::string>;
    EXPECT_EQ(Rows(d), (std::vector<Row> {{0, 3, "D0010"}, {2, 5, "T0005"}, {3, 4, "t0005"}, {4, 3, "M0010"}}));

    Tick();
    EXPECT_EQ(d->LblMonitorValue[0]->Caption(), "65535");
    // The same word 0xFFFF reads as 65535 without a sign and as -1 with one.
    TUserInput::Select(*d->CboType[0], 1);  // DEC (I)
    Tick();
    EXPECT_EQ(d->LblMonitorValue[0]->Caption(), "-1");
    TUserInput::Select(*d->CboType[0], dtHexD);
    // The new type changes the registration at once, from unit 3 to 11, without waiting for a
    // tick.
    EXPECT_EQ(Rows(d).front(), Row(0, 11, "D0010"));
    Tick();
    // The family's word order: the operand's own word is the high one.
    EXPECT_EQ(d->LblMonitorValue[0]->Caption(), "FFFF0001");
    // Only the first of the two words changes, and it changes the upper half: FFFF0001 becomes
    // 12340001.
    sim.SetWord('D', 10, 0x1234);
    Tick();
    EXPECT_EQ(d->LblMonitorValue[0]->Caption(), "12340001");

    // The up arrow on a double word moves by two; the row follows.
    TUserInput::ClickUpDown(*d->udDevice[0], true);
    EXPECT_EQ(d->TxtMonitorOperand[0]->Text(), "D0012");
    // A C row takes the short list; "HEX (D)" falls back to "DEC (W)".
    TUserInput::Retype(*d->TxtMonitorOperand[0], "C0002");
    EXPECT_EQ(d->CboType[0]->Items().Count(), 5);
    EXPECT_EQ(d->CboType[0]->ItemIndex(), 0);

    // Clearing a row removes it at once.
    TUserInput::Retype(*d->TxtMonitorOperand[3], "");
    // Of rows 0, 2, 3 and 4 the last three were typed above; without row 3, three are left.
    EXPECT_EQ(Rows(d).size(), 3u);

    // Monitoring stopped and started again brings the rows back.
    frame->SetMonitoring(0, false);
    // Stopping empties the registrations but not the rows on the form, which is what lets them
    // return below.
    EXPECT_TRUE(Rows(d).empty());
    frame->RegisterNetworkPlc(0, 0, plc);
    frame->SetMonitoring(0, true);
    Tick();
    EXPECT_EQ(Rows(d).size(), 3u);

    // Help opens the family's help at its context.
    TUserInput::Click(*d->CmdHelp);
    ASSERT_FALSE(Recorder().HelpLog().empty());
    EXPECT_EQ(Recorder().HelpLog().back().context, 118);

    TUserInput::Click(*d->CmdClose);
    // A closed dialog is only released here, so the checks on what it leaves behind come after
    // this call.
    Application()->ProcessReleases();
    // The pointer serves only as an address to compare with; the dialog itself is not touched any
    // more.
    EXPECT_TRUE(Rows(d).empty());
    EXPECT_EQ(TMDIFrameProbe::OnlineDialogCount(*frame), 0);
    EXPECT_EQ(ReadIni("Monitor", "DirectMonitor0"), "C0002");
    EXPECT_EQ(ReadIni("Monitor", "DirectMonitor2"), "T0005");
    // Empty and not "?", so the cleared row was saved as empty and will not bring t0005 back.
    EXPECT_EQ(ReadIni("Monitor", "DirectMonitor3"), "");
}

TEST_F(MonitorDialogs, RowsAreSavedWhenTheProgramEndsWithTheDialogOpen)
{
    auto* d = Open<TMonitorDialog>("OnlineDirectMonitor");
    ASSERT_NE(d, nullptr);
    TUserInput::Retype(*d->TxtMonitorOperand[0], "D0020");
    // The dialog is not closed first. Tearing down the frame alone has to save its row and remove
    // its registration.
    FreeFrame();
    EXPECT_EQ(MonitoredOperands().Count(), 0u);
    EXPECT_EQ(ReadIni("Monitor", "DirectMonitor0"), "D0020");
}

TEST_F(MonitorDialogs, RowsHandledBeforeMonitoringAreRegisteredWhenItStarts)
{
    frame->SetMonitoring(0, false);
    auto* d = Open<TMonitorDialog>("OnlineDirectMonitor");
    ASSERT_NE(d, nullptr);
    // With monitoring off the row is kept on the form but not registered, so the list is still
    // empty on the next line.
    TUserInput::Retype(*d->TxtMonitorOperand[0], "D0010");
    EXPECT_TRUE(Rows(d).empty());
    frame->RegisterNetworkPlc(0, 0, plc);
    frame->SetMonitoring(0, true);
    // Set only after the start, so the 77 shown must have been read by the new monitoring.
    sim.SetWord('D', 10, 77);
    Tick(3);
    EXPECT_EQ(d->LblMonitorValue[0]->Caption(), "77");
}

// Monitoring stopped on the port (as a transfer stops it): every monitor dialog shows no value of
// the PLC and its title says it is not monitored; monitoring again, its rows show what the PLC
// holds then.
TEST_F(MonitorDialogs, EachDialogShowsNoValueWhileItsPlcIsNotRead)
{
    window->ladder->SetPlc(CreatePlcByName("Norvet"));
    // Fetched again, so that the registration names the PLC the window now has.
    plc = window->GetPlc();
    frame->RegisterNetworkPlc(0, 0, plc);
    struct TCase {
        const char* action;
        std::function<TForm*()> open;            // opened with one row set
        std::function<std::string(TForm*)> shown; // what the dialog shows of the row's value
        std::function<void(bool)> hold;           // the PLC's value: one state or the other
        std::string first, second;
    };
    // Each row opens one dialog, reads the text it shows, and switches the simulator between two
    // states. The direct monitor takes an operand as soon as it is typed; the write and set/reset
    // dialogs get the Return key as well.
    const TCase cases[] = {
        {"OnlineDirectMonitor",
         [&] {
             auto* d = Open<TMonitorDialog>("OnlineDirectMonitor");
             TUserInput::Retype(*d->TxtMonitorOperand[0], "D0010");
             return d;
         },
         [](TForm* f) { return static_cast<TMonitorDialog*>(f)->LblMonitorValue[0]->Caption(); },
         [&](bool first) { sim.SetWord('D', 10, first ? 499 : 520); }, "499", "520"},
        {"OnlineWriteOperand",
         [&] {
             auto* d = Open<TOperandWrite>("OnlineWriteOperand");
             TUserInput::Retype(*d->TxtWordOperand[0], "D0010");
             TUserInput::Key(*d, VK_RETURN);
             return d;
         },
         [](TForm* f) { return static_cast<TOperandWrite*>(f)->LblWordValue[0]->Caption(); },
         [&](bool first) { sim.SetWord('D', 10, first ? 499 : 520); }, "499", "520"},
        {"OnlineDirectSetReset",
         [&] {
             auto* d = Open<TSetReset>("OnlineDirectSetReset");
             TUserInput::Retype(*d->TxtBitOperand[0], "M0002");
             TUserInput::Key(*d, VK_RETURN);
             return d;
         },
         [](TForm* f) { return static_cast<TSetReset*>(f)->LblBitOperandValue[0]->Caption(); },
         [&](bool first) { sim.SetBit('M', 2, first); }, "1", "0"},
        {"OnlineBatchMonitor",
         [&] {
             auto* d = Open<TBatchMonitor>("OnlineBatchMonitor");
             TUserInput::Select(*d->CboBatchSpecSym, 2);  // M
             TUserInput::Retype(*d->TxtBatchSpecNo, "0");
             return d;
         },
         [](TForm* f) {
             // The batch monitor shows a bit by colour, so the yellow labels are turned into
             // names. No yellow label gives the empty text, which is the same sign for "no value"
             // as in the other rows.
             std::string on;
             for (int point : {2, 3})
                 if (static_cast<TBatchMonitor*>(f)->LblBatDev[point]->Color() == clYellow)
                     on += "M" + std::to_string(point);
             return on;
         },
         [&](bool first) {
             // Exactly one of the two bits is on in either state, so "M2" and "M3" tell the states
             // apart and neither looks like no value.
             sim.SetBit('M', 2, first);
             sim.SetBit('M', 3, !first);
         },
         "M2", "M3"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.action);
        c.hold(true);
        TForm* d = c.open();
        ASSERT_NE(d, nullptr);
        // Taken while the port is monitored, so it is the title without the added words.
        const std::string title = d->Caption();
        Tick(3);
        EXPECT_EQ(c.shown(d), c.first);

        frame->SetMonitoring(0, false);
        // The value changes while nobody reads it. The second value can therefore only appear
        // through a new reading, not from one kept since before the stop.
        c.hold(false);
        Tick(3);
        EXPECT_EQ(c.shown(d), "") << "a value no longer read is shown as the PLC's";
        EXPECT_EQ(d->Caption(), title + " (not monitored)");

        frame->SetMonitoring(0, true);
        // The title is back as soon as monitoring is on, before any tick; the value needs the
        // ticks that follow.
        EXPECT_EQ(d->Caption(), title);
        Tick(3);
        EXPECT_EQ(c.shown(d), c.second);
        d->Close();
        Application()->ProcessReleases();
    }
}

TEST_F(MonitorDialogs, PointWriteWritesTypedValuesAndSaysWhatItRefuses)
{
    auto* d = Open<TOperandWrite>("OnlineWriteOperand");
    ASSERT_NE(d, nullptr);
    using Row = std::tuple<int, int, std::string>;
    // Types a new value into a row and presses Return, which starts the write.
    const auto enter = [&](int row, const std::string& value) {
        TUserInput::Retype(*d->TxtWordNewValue[row], value);
        TUserInput::Key(*d, VK_RETURN);
    };
    TUserInput::Retype(*d->TxtWordOperand[0], "D0010");
    TUserInput::Key(*d, VK_RETURN);
    TUserInput::Retype(*d->TxtWordOperand[1], "T0005");
    TUserInput::Key(*d, VK_RETURN);
    // The small letter is registered as M0010, yet the row keeps the text as typed, and that is
    // what is saved at the end.
    TUserInput::Retype(*d->TxtWordOperand[2], "m0010");
    TUserInput::Key(*d, VK_RETURN);
    // The Norvet has no H operands, so row 3 never reaches the registrations.
    TUserInput::Retype(*d->TxtWordOperand[3], "H0010");
    TUserInput::Key(*d, VK_RETURN);
    EXPECT_EQ(Rows(d), (std::vector<Row> {{0, 3, "D0010"}, {1, 5, "T0005"}, {2, 3, "M0010"}}));
    EXPECT_EQ(d->CboOpeType[1]->Items().Count(), 3);

    enter(0, "65535");
    EXPECT_EQ(sim.Word('D', 10), 65535);
    // Leading zeros do not change the number: 007 is written as 7.
    enter(0, "007");
    EXPECT_EQ(sim.Word('D', 10), 7);
    Tick();
    EXPECT_EQ(d->LblWordValue[0]->Caption(), "7");

    // Values the type refuses are said with the type's range; nothing is written.
    for (const char* refused : {"65536", "-1", "+5"}) {
        // Cleared for each value, so a count of 1 means one box for this refusal. The values are
        // one above the range, one below it, and one with a sign.
        boxes.ClearLog();
        boxes.Answer(mrOk);
        enter(0, refused);
        EXPECT_EQ(sim.Word('D', 10), 7) << refused;
        ASSERT_EQ(boxes.Count(), 1u) << refused;
        EXPECT_EQ(boxes.Last().caption, "Error");
        EXPECT_NE(boxes.Last().text.find("0 to 65535"), std::string::npos) << boxes.Last().text;
        // The refused text stays in the field, where it can be corrected.
        EXPECT_EQ(d->TxtWordNewValue[0]->Text(), refused);
    }
    boxes.ClearLog();
    TUserInput::Select(*d->CboOpeType[0], dtHexW);
    // Hex digits are accepted in small letters: ff is 255.
    enter(0, "ff");
    EXPECT_EQ(sim.Word('D', 10), 0xFF);
    TUserInput::Select(*d->CboOpeType[0], dtDecD);
    EXPECT_EQ(Rows(d).front(), Row(0, 11, "D0010"));
    // This is 2^32 - 1, so both words of the pair, D10 and D11, become 0xFFFF.
    enter(0, "4294967295");
    EXPECT_EQ(sim.Word('D', 10), 0xFFFF);
    EXPECT_EQ(sim.Word('D', 11), 0xFFFF);
    // A timer row is written without any message, as the count of 0 on the next line shows.
    enter(1, "25");
    EXPECT_EQ(boxes.Count(), 0u);

    // The up arrow moves a word row by one and its control follows the number.
    TUserInput::Select(*d->CboOpeType[0], dtDecW);
    TUserInput::ClickUpDown(*d->SpnUpDown[0], true);
    EXPECT_EQ(d->TxtWordOperand[0]->Text(), "D0011");
    EXPECT_EQ(d->SpnUpDown[0]->Position(), 11);

    // A write the PLC does not answer is said, owned by the dialog, naming the operand.
    sim.Stop();
    boxes.Answer(mrOk);
    enter(0, "5");
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().owner, d);
    EXPECT_EQ(boxes.Last().caption, "Error");
    EXPECT_NE(boxes.Last().text.find("D0011"), std::string::npos);
    // A failed write has to clear the busy flag as well: monitoring skips its ticks for as long as
    // it is set.
    EXPECT_FALSE(frame->IsCommunicationBusy());

    TUserInput::Click(*d->CmdHelp);
    ASSERT_FALSE(Recorder().HelpLog().empty());
    EXPECT_EQ(Recorder().HelpLog().back().context, 119);
    TUserInput::Click(*d->CmdCancel);
    Application()->ProcessReleases();
    EXPECT_EQ(ReadIni("Monitor", "OperandWrite2"), "m0010");
}

TEST_F(MonitorDialogs, EveryUseOpensAFurtherDialogBesideTheOpenOnes)
{
    // Each dialog counted, by action: the second of a kind opens beside the first.
    const std::pair<const char*, std::function<int()>> kinds[] = {
        {"OnlineWriteOperand", [this] { return CountOf<TOperandWrite>(); }},
        {"OnlineDirectSetReset", [this] { return CountOf<TSetReset>(); }},
        {"OnlineDirectMonitor", [this] { return CountOf<TMonitorDialog>(); }},
        {"OnlineBatchMonitor", [this] { return CountOf<TBatchMonitor>(); }},
    };
    for (const auto& [action, count] : kinds) {
        SCOPED_TRACE(action);
        // Counted against the number before, since the dialogs of earlier kinds stay open; by the
        // last kind six are open already.
        const int before = TMDIFrameProbe::OnlineDialogCount(*frame);
        frame->Find<TAction>(action)->Execute();
        frame->Find<TAction>(action)->Execute();
        EXPECT_EQ(TMDIFrameProbe::OnlineDialogCount(*frame), before + 2);
        EXPECT_EQ(count(), 2);
    }
}

TEST_F(MonitorDialogs, SetResetTurnsBitsOnAndOffAndShowsThem)
{
    auto* d = Open<TSetReset>("OnlineDirectSetReset");
    ASSERT_NE(d, nullptr);
    // The row is taken with Return and registered with unit 1, where the write dialog uses unit 3
    // for the same operand.
    TUserInput::Retype(*d->TxtBitOperand[0], "M0010");
    TUserInput::Key(*d, VK_RETURN);
    TUserInput::Retype(*d->TxtBitOperand[1], "D0010");  // a word is not watched here
    TUserInput::Key(*d, VK_RETURN);
    using Row = std::tuple<int, int, std::string>;
    EXPECT_EQ(Rows(d), (std::vector<Row> {{0, 1, "M0010"}}));

    TUserInput::Click(*d->CmdSet[0]);
    // The write is done when the click returns, so the simulator is checked without a tick. The
    // label changes only when monitoring has read the bit again.
    EXPECT_TRUE(sim.Bit('M', 10));
    Tick();
    EXPECT_EQ(d->LblBitOperandValue[0]->Caption(), "1");
    TUserInput::Click(*d->CmdReset[0]);
    EXPECT_FALSE(sim.Bit('M', 10));
    Tick();
    EXPECT_EQ(d->LblBitOperandValue[0]->Caption(), "0");

    // One address at a time, the letter as typed.
    TUserInput::Retype(*d->TxtBitOperand[2], "m0017");
    // The last digit of a bit address runs from 0 to 7, so 17 is followed by 20.
    TUserInput::ClickUpDown(*d->UpDown[2], true);
    EXPECT_EQ(d->TxtBitOperand[2]->Text(), "m0020");
    // A letter without a number leaves the arrow and the Set button without effect. The box count
    // of 1 further down also shows that no message came from this row.
    TUserInput::Retype(*d->TxtBitOperand[3], "M");
    TUserInput::ClickUpDown(*d->UpDown[3], true);
    TUserInput::Click(*d->CmdSet[3]);
    EXPECT_EQ(d->TxtBitOperand[3]->Text(), "M");

    sim.Stop();
    boxes.Answer(mrOk);
    TUserInput::Click(*d->CmdSet[0]);
    // The one box comes from the unanswered write to M0010; it belongs to the dialog and names the
    // operand.
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().owner, d);
    EXPECT_NE(boxes.Last().text.find("M0010"), std::string::npos);

    TUserInput::Click(*d->CmdHelp);
    ASSERT_FALSE(Recorder().HelpLog().empty());
    EXPECT_EQ(Recorder().HelpLog().back().context, 800);
    TUserInput::Click(*d->CmdClose);
    Application()->ProcessReleases();
    EXPECT_EQ(ReadIni("Monitor", "SetReset2"), "m0020");
    EXPECT_EQ(TMDIFrameProbe::OnlineDialogCount(*frame), 0);
}

std::vector<std::string> Items(const TCustomComboBox& combo)
{
    std::vector<std::string> items;
    for (int i = 0; i < combo.Items().Count(); ++i)
        items.push_back(combo.Items()[i]);
    return items;
}

// Counts the shown labels of one array, which tells how many points the page has laid out.
int VisibleCount(TLabel* const* labels, int count)
{
    int visible = 0;
    for (int i = 0; i < count; ++i)
        visible += labels[i]->Visible() ? 1 : 0;
    return visible;
}

TEST_F(MonitorDialogs, BatchMonitorPagesThroughOperandsOfOneType)
{
    window->ladder->SetPlc(CreatePlcByName("Norvet"));
    auto* d = Open<TBatchMonitor>("OnlineBatchMonitor");
    ASSERT_NE(d, nullptr);
    // Empty settings: inputs from 0, eight rows of eight points, no comments.
    EXPECT_EQ(TBatchMonitorProbe::Letter(*d), 'I');
    EXPECT_EQ(TBatchMonitorProbe::StartNumber(*d), "0");
    EXPECT_EQ(d->CboBatchSpecSym->Text(), "I");
    EXPECT_EQ(VisibleCount(d->LblBatDev, TBatchMonitor::kDevLabels), 64);
    EXPECT_EQ(VisibleCount(d->LblBatCom, TBatchMonitor::kComLabels), 0);
    EXPECT_EQ(d->CboMonDisp->Items().Count(), 5);
    // 32 inputs at eight a read make four registrations, although the page has room for 64 points.
    // Each covers its group with unit 2.
    EXPECT_EQ(Rows(d).size(), 4u);  // the Norvet's 32 inputs, eight points a read
    EXPECT_EQ(std::get<1>(Rows(d).front()), 2);

    // The menu follows the type shown: bits allow set and reset, words allow changing the value.
    // The same click further down, on D, has it the other way round.
    TUserInput::RightClick(*d, 200, 120);
    EXPECT_TRUE(d->SetReset->Enabled());
    EXPECT_FALSE(d->ChangeValue->Enabled());
    TUserInput::Click(*d->CmdHelp);
    ASSERT_FALSE(Recorder().HelpLog().empty());
    EXPECT_EQ(Recorder().HelpLog().back().context, 801);

    // Bits are shown in whole groups of eight, so 15 starts the page at 10, while the field keeps
    // what was typed.
    TUserInput::Retype(*d->TxtBatchSpecNo, "15");
    EXPECT_EQ(TBatchMonitorProbe::StartNumber(*d), "10");
    EXPECT_EQ(d->TxtBatchSpecNo->Text(), "15");
    // A full page back from 10 would fall below zero, so it stops at 0, and a second click stays
    // there.
    TUserInput::Click(*d->CmdPrev);
    // Compared as a number, so it does not matter how many digits the start number is written
    // with.
    EXPECT_EQ(COperand("I" + TBatchMonitorProbe::StartNumber(*d)).GetNumber(), 0);
    TUserInput::Click(*d->CmdPrev);
    EXPECT_EQ(COperand("I" + TBatchMonitorProbe::StartNumber(*d)).GetNumber(), 0);

    // A bit row shows its points' states by colour.
    sim.SetBit('M', 2, true);
    TUserInput::Select(*d->CboBatchSpecSym, 2);  // M
    TUserInput::Retype(*d->TxtBatchSpecNo, "0");
    ASSERT_EQ(TBatchMonitorProbe::Letter(*d), 'M');
    Tick();
    // The page starts at 0, so label 2 is M2, which is on, and label 1 is M1, which is off.
    EXPECT_EQ(d->LblBatDev[2]->Color(), clYellow);
    EXPECT_EQ(d->LblBatDev[1]->Color(), clBtnFace);

    // Words with comments in double-word display: five rows on the even lines.
    window->ladder->GetSymbolTable()->Add("Speed", "Line speed", "D0010");
    // As a double word in hex these two give 00010002, with D10 as the upper half.
    sim.SetWord('D', 10, 1);
    sim.SetWord('D', 11, 2);
    TUserInput::Select(*d->CboBatchSpecSym, 8);  // D
    TUserInput::Retype(*d->TxtBatchSpecNo, "10");
    ASSERT_EQ(TBatchMonitorProbe::Letter(*d), 'D');
    // Words offer nine display types, while inputs and timers offer five.
    EXPECT_EQ(d->CboMonDisp->Items().Count(), 9);
    TUserInput::Click(*d->ChkComment);
    TUserInput::Select(*d->CboMonDisp, dtHexD);
    EXPECT_EQ(d->GetRowCount(), 5);
    TUserInput::RightClick(*d, 200, 120);
    EXPECT_FALSE(d->SetReset->Enabled());
    EXPECT_TRUE(d->ChangeValue->Enabled());
    // Comments begin at label 10 and values at label 0, so this is the comment of the first row,
    // D0010.
    EXPECT_EQ(d->LblBatCom[10]->Caption(), "Line speed");
    EXPECT_FALSE(d->LblBatCom[1]->Visible());
    EXPECT_TRUE(d->LblBatCom[2]->Visible());
    EXPECT_EQ(std::get<1>(Rows(d).front()), 11);
    Tick();
    EXPECT_EQ(d->LblBatCom[0]->Caption(), "00010002");

    // From "HEX (D)" to timers: the short list on "DEC (W)".
    TUserInput::Select(*d->CboBatchSpecSym, 4);  // T (Preset)
    ASSERT_EQ(TBatchMonitorProbe::Letter(*d), 'T');
    EXPECT_EQ(d->CboMonDisp->Items().Count(), 5);
    // The short list has no "HEX (D)", so the choice falls back to the first entry and the
    // registration takes the timers' unit 5.
    EXPECT_EQ(d->CboMonDisp->ItemIndex(), 0);
    EXPECT_EQ(std::get<1>(Rows(d).front()), 5);

    TUserInput::Click(*d->CmdClose);
    Application()->ProcessReleases();
    // The number 10 came from the D page and was kept when the type changed to T.
    EXPECT_EQ(ReadIni("Monitor", "BatchMonitor"), "T10");
    EXPECT_EQ(ReadIni("Monitor", "BatchComment"), "1");
    EXPECT_EQ(TMDIFrameProbe::OnlineDialogCount(*frame), 0);

    // The stored preset letter reopens "T (Preset)".
    auto* again = Open<TBatchMonitor>("OnlineBatchMonitor");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->CboBatchSpecSym->Text(), "T (Preset)");
    EXPECT_EQ(TBatchMonitorProbe::Letter(*again), 'T');
    EXPECT_TRUE(again->ChkComment->Checked());
}

TEST_F(MonitorDialogs, BatchMonitorTypeListFollowsTheFamily)
{
    struct Case {
        const char* model;
        bool d, l, h;
    };
    const Case cases[] = {{"Norvet", true, false, false}, {"Pellic", false, false, false},
                          {"Dravon", true, true, false},  {"Tamsel", true, false, true}};
    for (const Case& c : cases) {
        window->ladder->SetPlc(CreatePlcByName(c.model));
        auto* d = Open<TBatchMonitor>("OnlineBatchMonitor");
        ASSERT_NE(d, nullptr);
        const auto items = Items(*d->CboBatchSpecSym);
        const auto has = [&](const char* text) { return std::find(items.begin(), items.end(), text) != items.end(); };
        // Eight types are common to every model here and each flag adds one: 9 for Norvet, 8 for
        // Pellic, 10 for Dravon and for Tamsel.
        EXPECT_EQ(items.size(), 8u + c.d + c.l + c.h) << c.model;
        EXPECT_EQ(has("D"), c.d) << c.model;
        EXPECT_EQ(has("L"), c.l) << c.model;
        EXPECT_EQ(has("H"), c.h) << c.model;
        // Closed and released in each pass, so the next model's list comes from a dialog opened
        // after its PLC was set.
        TUserInput::Click(*d->CmdClose);
        Application()->ProcessReleases();
    }
}

TEST_F(MonitorDialogs, BatchMonitorStopsUsingALadderThatClosed)
{
    window->ladder->SetPlc(CreatePlcByName("Norvet"));
    window->ladder->GetSymbolTable()->Add("Speed", "Line speed", "D0010");
    auto* d = Open<TBatchMonitor>("OnlineBatchMonitor");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetOperandComment("D0010"), "Line speed");
    // The symbol table goes with the window, so the dialog must have dropped its link to it: the
    // comment turns empty instead of being read from a dead ladder.
    TComponent::Free(window->Form());
    window = nullptr;
    EXPECT_EQ(d->GetOperandComment("D0010"), "");
    // Without a PLC for the port nothing is accepted.
    TUserInput::Select(*d->CboBatchSpecSym, 8);
    // No PLC can check D20 now, so the page stays on the inputs.
    TUserInput::Retype(*d->TxtBatchSpecNo, "20");
    EXPECT_EQ(TBatchMonitorProbe::Letter(*d), 'I');
    auto network = CreatePlcByName("Norvet");
    frame->RegisterNetworkPlc(0, 0, network.get());
    TUserInput::Select(*d->CboBatchSpecSym, 8);  // D, checked by the network PLC
    TUserInput::Retype(*d->TxtBatchSpecNo, "20");
    TUserInput::Retype(*d->TxtBatchSpecNo, "21");
    EXPECT_EQ(TBatchMonitorProbe::Letter(*d), 'D');
    // Words are not rounded to groups of eight as bits are, so the page starts at 21 itself.
    EXPECT_EQ(TBatchMonitorProbe::StartNumber(*d), "21");
    TUserInput::Click(*d->CmdClose);
    Application()->ProcessReleases();
    // The PLC belongs to this test and ends with it, so it is taken off the port first.
    frame->RegisterNetworkPlc(0, 0, nullptr);
}

TEST_F(MonitorDialogs, ChangeValueWritesARunOfWords)
{
    window->ladder->SetPlc(CreatePlcByName("Norvet"));
    auto* d = Open<TBatchMonitor>("OnlineBatchMonitor");
    ASSERT_NE(d, nullptr);
    TUserInput::Select(*d->CboBatchSpecSym, 8);  // D
    TUserInput::Retype(*d->TxtBatchSpecNo, "0010");
    ASSERT_EQ(TBatchMonitorProbe::Letter(*d), 'D');
    // Opens the value dialog with the Change button, runs the given steps inside it and closes it
    // with Cancel. The script is queued before the click, which does not return while the dialog
    // is open.
    const auto change = [&](const std::function<void(TBatchValue&)>& act) {
        Headless().ExpectModal("BatchValue", [&](TForm& form) {
            auto& dialog = static_cast<TBatchValue&>(form);
            act(dialog);
            TUserInput::Click(*dialog.CmdCancel);
        });
        TUserInput::Click(*d->CmdChange);
    };
    change([&](TBatchValue& v) {
        EXPECT_EQ(v.CboVSym->Text(), "D");
        TUserInput::Retype(*v.TxtVNo, "0010");
        // Three points from D10 cover D10 to D12, so D13 has to stay 0.
        TUserInput::Retype(*v.TxtVPoint, "3");
        TUserInput::Retype(*v.TxtValue, "100");
        TUserInput::Click(*v.CmdExecute);
    });
    EXPECT_EQ(sim.Word('D', 10), 100);
    EXPECT_EQ(sim.Word('D', 12), 100);
    EXPECT_EQ(sim.Word('D', 13), 0);
    change([&](TBatchValue& v) {
        TUserInput::Retype(*v.TxtVNo, "0020");
        TUserInput::Retype(*v.TxtVPoint, "3");
        // The L makes each point a double word, so three points fill D20 to D25. 70000 is 1 *
        // 65536 + 4464: the even words get 1 and the odd ones 4464.
        TUserInput::Retype(*v.TxtValue, "70000L");
        TUserInput::Click(*v.CmdExecute);
        TUserInput::Retype(*v.TxtVPoint, "1500");
        // The number of points is held to 999 as it is typed. Nothing is executed with it.
        EXPECT_EQ(v.TxtVPoint->Text(), "999");
    });
    for (int n : {20, 22, 24}) {
        EXPECT_EQ(sim.Word('D', n), 70000 >> 16) << n;
        EXPECT_EQ(sim.Word('D', n + 1), 70000 & 0xFFFF) << n;
    }
    // Refusals are said and write nothing.
    boxes.Answer(mrOk).Answer(mrOk).Answer(mrOk);
    change([&](TBatchValue& v) {
        TUserInput::Retype(*v.TxtVNo, "0030");
        // Hex 12345 needs more than 16 bits, so it does not fit a single word.
        TUserInput::Retype(*v.TxtValue, "H12345");
        TUserInput::Click(*v.CmdExecute);
        // Each further try has one wrong field: first the points with a good value, then an
        // operand number the PLC does not have. The boxes come in that order, so the log is
        // checked by index.
        TUserInput::Retype(*v.TxtValue, "5");
        TUserInput::Retype(*v.TxtVPoint, "x2");
        TUserInput::Click(*v.CmdExecute);
        TUserInput::Retype(*v.TxtVPoint, "1");
        TUserInput::Retype(*v.TxtVNo, "99999");
        TUserInput::Click(*v.CmdExecute);
    });
    EXPECT_EQ(sim.Word('D', 30), 0);
    ASSERT_EQ(boxes.Count(), 3u);
    EXPECT_NE(boxes.Log()[0].text.find("H12345"), std::string::npos);
    EXPECT_NE(boxes.Log()[1].text.find("points"), std::string::npos);
    EXPECT_NE(boxes.Log()[2].text.find("D99999"), std::string::npos);
    EXPECT_FALSE(frame->IsCommunicationBusy());
}

TEST_F(MonitorDialogs, BatchSetWritesARunOfBitsSkippingMissingPoints)
{
    window->ladder->SetPlc(CreatePlcByName("Norvet"));
    // The last internal relay of the model: a run from just before it goes past the end.
    int last = 0;
    for (int n = 0; n < 10000; ++n)
        if (n % 10 < 8 && plc->IsAllocationNumberValid(FormatText("M%04d", n)))
            last = n;
    ASSERT_GT(last, 20);
    // Steps back one address with an octal last digit: from a number ending in 0 to the 7 before
    // it, such as 2560 to 2557, else simply one less.
    const int beforeLast = last % 10 == 0 ? last - 3 : last - 1;
    auto* d = Open<TBatchMonitor>("OnlineBatchMonitor");
    ASSERT_NE(d, nullptr);
    TUserInput::Select(*d->CboBatchSpecSym, 2);  // M
    TUserInput::Retype(*d->TxtBatchSpecNo, "0000");
    ASSERT_EQ(TBatchMonitorProbe::Letter(*d), 'M');
    Headless().ExpectModal("BatchSet", [&](TForm& form) {
        auto& dialog = static_cast<TBatchSet&>(form);
        EXPECT_EQ(dialog.CboOperand->Text(), "M");
        TUserInput::Retype(*dialog.TxtNo, "0000");
        // Ten points from 0 run over 0 to 7 and then 10 and 11. The numbers 8 and 9 do not exist,
        // so they use up no points, and 12 stays off.
        TUserInput::Retype(*dialog.TxtPoint, "10");
        TUserInput::Click(*dialog.CmdSet);
        // Past the last input the points are skipped, the ones before still set.
        TUserInput::Retype(*dialog.TxtNo, FormatText("%04d", beforeLast));
        // Only two of the six points exist, the last relay and the one before it. The other four
        // are passed over.
        TUserInput::Retype(*dialog.TxtPoint, "6");
        TUserInput::Click(*dialog.CmdSet);
        TUserInput::Click(*dialog.CmdClose);
    });
    TUserInput::Click(*d->CmdChange);
    for (int n : {0, 1, 7, 10, 11})
        EXPECT_TRUE(sim.Bit('M', n)) << n;
    EXPECT_FALSE(sim.Bit('M', 12));
    EXPECT_FALSE(sim.Bit('M', 8));
    EXPECT_TRUE(sim.Bit('M', beforeLast));
    EXPECT_TRUE(sim.Bit('M', last));
    // Skipped points are no error, so no message is shown for them.
    EXPECT_EQ(boxes.Count(), 0u);
}

} // namespace
