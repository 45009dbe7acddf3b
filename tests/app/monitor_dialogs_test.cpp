// The monitor dialogs in the running main window, against a simulated Norvet PLC on COM1.
#include "app/frame_dialogs.h"
#include "app/monitor_dialog_makers.h"
#include "app_fixture.h"

#include <algorithm>
#include <tuple>

#include "dialogs/online/monitor_dialog.h"
#include "dialogs/online/operand_write.h"
#include "dialogs/online/set_reset.h"
#include "platform/ui/actions.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "plc/monitor/monitor_cycle.h"
#include "plc/plc.h"
#include "sim/norvet_plc_sim.h"

namespace {

class MonitorDialogs : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        InstallMonitorDialogs();
        SetIniFileNameOverride(link.IniFile());
        ASSERT_TRUE(IniWriteString(link.IniFile(), "Preferences", "Default PLC", "Norvet"));
        sim.Start();
        TMDIFrame& f = Start({}, true);
        window = &OpenDocumentWindow(f);
        ASSERT_NE(window->GetPlc(), nullptr);
        plc = window->GetPlc();
        f.RegisterNetworkPlc(plc->GetComPort(), static_cast<unsigned char>(plc->GetDeviceNumber()), plc);
        f.SetMonitoring(plc->GetComPort(), true);
    }
    void TearDown() override
    {
        AppTest::TearDown();
        SetIniFileNameOverride("");
    }
    template <class T> T* Open(const char* action)
    {
        const int before = frame->OnlineDialogCount();
        frame->Find<TAction>(action)->Execute();
        EXPECT_EQ(frame->OnlineDialogCount(), before + 1);
        T* found = nullptr;
        for (int i = 0; i < frame->ComponentCount(); ++i)
            if (auto* dialog = dynamic_cast<T*>(frame->Components(i)))
                found = dialog;
        return found;
    }
    // The engine's registrations of one view: (key, unit, operand).
    static std::vector<std::tuple<int, int, std::string>> Rows(const IMonitorView* view)
    {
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
        return IniReadString(link.IniFile(), section, key, "?");
    }
    void Tick(int ticks = 2)
    {
        for (int i = 0; i < ticks; ++i)
            Headless().AdvanceTime(200);
    }

    TSimLink link{1, "", 0.1};
    TNorvetPlcSim sim{link.Far(0)};
    TDocumentWindow* window = nullptr;
    CPlc* plc = nullptr;
};

TEST_F(MonitorDialogs, DirectMonitorFollowsThePlcAndKeepsItsRows)
{
    sim.SetWord('D', 10, 0xFFFF);
    sim.SetWord('D', 11, 0x0001);
    WriteIni("Monitor", "DirectMonitor0", "D0010");
    WriteIni("Monitor", "DirectMonitor1", "not an operand");
    auto* d = Open<TMonitorDialog>("OnlineDirectMonitor");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->FormStyle(), fsStayOnTop);
    EXPECT_EQ(d->TxtMonitorOperand[1]->Text(), "");
    TUserInput::Retype(*d->TxtMonitorOperand[2], "T0005");
    TUserInput::Retype(*d->TxtMonitorOperand[3], "t0005");
    TUserInput::Retype(*d->TxtMonitorOperand[4], "M0010");
    EXPECT_EQ(d->CboType[4]->Items().Count(), 5);  // a bit operand takes the short list
    using Row = std::tuple<int, int, std::string>;
    EXPECT_EQ(Rows(d), (std::vector<Row> {{0, 3, "D0010"}, {2, 5, "T0005"}, {3, 4, "t0005"}, {4, 3, "M0010"}}));

    Tick();
    EXPECT_EQ(d->LblMonitorValue[0]->Caption(), "65535");
    TUserInput::Select(*d->CboType[0], 1);  // DEC (I)
    Tick();
    EXPECT_EQ(d->LblMonitorValue[0]->Caption(), "-1");
    TUserInput::Select(*d->CboType[0], dtHexD);
    EXPECT_EQ(Rows(d).front(), Row(0, 11, "D0010"));
    Tick();
    // The family's word order: the operand's own word is the high one.
    EXPECT_EQ(d->LblMonitorValue[0]->Caption(), "FFFF0001");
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
    EXPECT_EQ(Rows(d).size(), 3u);

    // Monitoring stopped and started again brings the rows back.
    frame->SetMonitoring(0, false);
    EXPECT_TRUE(Rows(d).empty());
    frame->RegisterNetworkPlc(0, 0, plc);
    frame->SetMonitoring(0, true);
    Tick();
    EXPECT_EQ(Rows(d).size(), 3u);

    // Help opens the family's help at its context.
    TUserInput::Click(*d->CmdHelp);
    ASSERT_FALSE(Application()->HelpLog().empty());
    EXPECT_EQ(Application()->HelpLog().back().context, 118);

    TUserInput::Click(*d->CmdClose);
    Application()->ProcessReleases();
    EXPECT_TRUE(Rows(d).empty());
    EXPECT_EQ(frame->OnlineDialogCount(), 0);
    EXPECT_EQ(ReadIni("Monitor", "DirectMonitor0"), "C0002");
    EXPECT_EQ(ReadIni("Monitor", "DirectMonitor2"), "T0005");
    EXPECT_EQ(ReadIni("Monitor", "DirectMonitor3"), "");
}

TEST_F(MonitorDialogs, RowsAreSavedWhenTheProgramEndsWithTheDialogOpen)
{
    auto* d = Open<TMonitorDialog>("OnlineDirectMonitor");
    ASSERT_NE(d, nullptr);
    TUserInput::Retype(*d->TxtMonitorOperand[0], "D0020");
    FreeFrame();
    EXPECT_EQ(MonitoredOperands().Count(), 0u);
    EXPECT_EQ(ReadIni("Monitor", "DirectMonitor0"), "D0020");
}

TEST_F(MonitorDialogs, RowsHandledBeforeMonitoringAreRegisteredWhenItStarts)
{
    frame->SetMonitoring(0, false);
    auto* d = Open<TMonitorDialog>("OnlineDirectMonitor");
    ASSERT_NE(d, nullptr);
    TUserInput::Retype(*d->TxtMonitorOperand[0], "D0010");
    EXPECT_TRUE(Rows(d).empty());
    frame->RegisterNetworkPlc(0, 0, plc);
    frame->SetMonitoring(0, true);
    sim.SetWord('D', 10, 77);
    Tick(3);
    EXPECT_EQ(d->LblMonitorValue[0]->Caption(), "77");
}

TEST_F(MonitorDialogs, PointWriteWritesTypedValuesAndSaysWhatItRefuses)
{
    auto* d = Open<TOperandWrite>("OnlineWriteOperand");
    ASSERT_NE(d, nullptr);
    using Row = std::tuple<int, int, std::string>;
    const auto enter = [&](int row, const std::string& value) {
        TUserInput::Retype(*d->TxtWordNewValue[row], value);
        TUserInput::Key(*d, VK_RETURN);
    };
    TUserInput::Retype(*d->TxtWordOperand[0], "D0010");
    TUserInput::Key(*d, VK_RETURN);
    TUserInput::Retype(*d->TxtWordOperand[1], "T0005");
    TUserInput::Key(*d, VK_RETURN);
    TUserInput::Retype(*d->TxtWordOperand[2], "m0010");
    TUserInput::Key(*d, VK_RETURN);
    TUserInput::Retype(*d->TxtWordOperand[3], "H0010");
    TUserInput::Key(*d, VK_RETURN);
    EXPECT_EQ(Rows(d), (std::vector<Row> {{0, 3, "D0010"}, {1, 5, "T0005"}, {2, 3, "M0010"}}));
    EXPECT_EQ(d->CboOpeType[1]->Items().Count(), 3);

    enter(0, "65535");
    EXPECT_EQ(sim.Word('D', 10), 65535);
    enter(0, "007");
    EXPECT_EQ(sim.Word('D', 10), 7);
    Tick();
    EXPECT_EQ(d->LblWordValue[0]->Caption(), "7");

    // Values the type refuses are said with the type's range; nothing is written.
    for (const char* refused : {"65536", "-1", "+5"}) {
        boxes.ClearLog();
        boxes.Answer(mrOk);
        enter(0, refused);
        EXPECT_EQ(sim.Word('D', 10), 7) << refused;
        ASSERT_EQ(boxes.Count(), 1u) << refused;
        EXPECT_EQ(boxes.Last().caption, "Error");
        EXPECT_NE(boxes.Last().text.find("0 to 65535"), std::string::npos) << boxes.Last().text;
        EXPECT_EQ(d->TxtWordNewValue[0]->Text(), refused);
    }
    boxes.ClearLog();
    TUserInput::Select(*d->CboOpeType[0], dtHexW);
    enter(0, "ff");
    EXPECT_EQ(sim.Word('D', 10), 0xFF);
    TUserInput::Select(*d->CboOpeType[0], dtDecD);
    EXPECT_EQ(Rows(d).front(), Row(0, 11, "D0010"));
    enter(0, "4294967295");
    EXPECT_EQ(sim.Word('D', 10), 0xFFFF);
    EXPECT_EQ(sim.Word('D', 11), 0xFFFF);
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
    EXPECT_FALSE(frame->IsCommunicationBusy());

    TUserInput::Click(*d->CmdCancel);
    Application()->ProcessReleases();
    EXPECT_EQ(ReadIni("Monitor", "OperandWrite2"), "m0010");
}

TEST_F(MonitorDialogs, SetResetTurnsBitsOnAndOffAndShowsThem)
{
    auto* d = Open<TSetReset>("OnlineDirectSetReset");
    ASSERT_NE(d, nullptr);
    TUserInput::Retype(*d->TxtBitOperand[0], "M0010");
    TUserInput::Key(*d, VK_RETURN);
    TUserInput::Retype(*d->TxtBitOperand[1], "D0010");  // a word is not watched here
    TUserInput::Key(*d, VK_RETURN);
    using Row = std::tuple<int, int, std::string>;
    EXPECT_EQ(Rows(d), (std::vector<Row> {{0, 1, "M0010"}}));

    TUserInput::Click(*d->CmdSet[0]);
    EXPECT_TRUE(sim.Bit('M', 10));
    Tick();
    EXPECT_EQ(d->LblBitOperandValue[0]->Caption(), "1");
    TUserInput::Click(*d->CmdReset[0]);
    EXPECT_FALSE(sim.Bit('M', 10));
    Tick();
    EXPECT_EQ(d->LblBitOperandValue[0]->Caption(), "0");

    // One address at a time, the letter as typed.
    TUserInput::Retype(*d->TxtBitOperand[2], "m0017");
    TUserInput::ClickUpDown(*d->UpDown[2], true);
    EXPECT_EQ(d->TxtBitOperand[2]->Text(), "m0020");
    TUserInput::Retype(*d->TxtBitOperand[3], "M");
    TUserInput::ClickUpDown(*d->UpDown[3], true);
    TUserInput::Click(*d->CmdSet[3]);
    EXPECT_EQ(d->TxtBitOperand[3]->Text(), "M");

    sim.Stop();
    boxes.Answer(mrOk);
    TUserInput::Click(*d->CmdSet[0]);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().owner, d);
    EXPECT_NE(boxes.Last().text.find("M0010"), std::string::npos);

    TUserInput::Click(*d->CmdClose);
    Application()->ProcessReleases();
    EXPECT_EQ(ReadIni("Monitor", "SetReset2"), "m0020");
    EXPECT_EQ(frame->OnlineDialogCount(), 0);
}

} // namespace
