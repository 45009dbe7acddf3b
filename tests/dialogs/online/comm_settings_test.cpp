// The communication settings through Configure > Communications in the running main window, with
// and without a ladder window, down to the settings file, the PLC and the port's network.
#include "support/line_settle.h"
#include "app/app_fixture.h"

#include <cstdio>
#include <functional>
#include <tuple>

#include "app/online_dialog_makers.h"
#include "app/plc_selection.h"
#include "families/kvx/kvx_family.h"
#include "foundation/frame_status.h"
#include "dialogs/online/comm_settings.h"
#include "editor/ladder_editor.h"
#include "editor/mdi_child.h"
#include "platform/ui/ext_controls.h"
#include "foundation/format.h"
#include "platform/system/modal_result.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "plc/link/plc_network.h"
#include "plc/plc.h"
#include "sim/norvet_plc_sim.h"
#include "support/app_probe.h"
#include "support/line_settle.h"
#include "support/line_state.h"
#include "support/settings_file.h"

namespace {

class CommSettings : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        InstallOnlineDialogs();
        SetIniFileNameOverride(link.IniFile());
    }
    void TearDown() override
    {
        AppTest::TearDown();
        SetIniFileNameOverride("");
    }
    void SetIni(const std::string& section, const std::string& key, const std::string& value)
    {
        ASSERT_TRUE(IniWriteString(link.IniFile(), section, key, value));
    }
    std::string Ini(const std::string& section, const std::string& key)
    {
        return IniReadString(link.IniFile(), section, key, "?");
    }
    // Configure > Communications with the script acting in the dialog.
    void RunDialog(const std::function<void(TCommParamSettings&)>& script)
    {
        bool ran = false;
        Headless().ExpectModal("CommParamSettings", [&](TForm& form) {
            ran = true;
            script(dynamic_cast<TCommParamSettings&>(form));
        });
        TUserInput::MenuClick(*frame->Find<TMenuItem>("IDM_CommunicationSettings"));
        EXPECT_TRUE(ran);
    }
    static std::string Selected(const TComboBox& list)
    {
        return list.ItemIndex() < 0 ? std::string("-") : list.Items()[list.ItemIndex()];
    }
    static void Pick(TComboBox& list, const std::string& text)
    {
        const int index = list.Items().IndexOf(text);
        ASSERT_GE(index, 0) << text;
        TUserInput::Select(list, index);
    }

    TSimLink link{2, "", 0.1};
};

TEST_F(CommSettings, WithoutALadderWindowOnlyThePreferencesAreWritten)
{
    struct Case {
        const char* name;
        std::function<void(TCommParamSettings&)> act;
        std::vector<std::pair<std::string, std::string>> stored;   // [section]key=value
    };
    const Case cases[] = {
        {"another port keeps the typed device",
         [](TCommParamSettings& d) {
             TUserInput::Retype(*d.TxtDeviceNumber, "7");
             Pick(*d.CboComPort, "COM2");
             EXPECT_EQ(d.TxtDeviceNumber->Text(), "7");
         },
         {{"Preferences/COM Port", "COM2"}, {"COM2/Device Number", "7"}, {"COM1/Device Number", "?"}}},
        {"Default gives the Norvet factory settings",
         [](TCommParamSettings& d) {
             Pick(*d.CboBaudRate, "1200");
             Pick(*d.CboDataLength, "8");
             Pick(*d.CboParity, "None");
             Pick(*d.CboStopBits, "2");
             TUserInput::Click(*d.CmdDefault);
         },
         {{"COM1/BaudRate", "9600"}, {"COM1/DataLength", "7"}, {"COM1/Parity", "Even"}, {"COM1/StopBits", "1"}}},
        {"1:N is stored as 1ToN",
         [](TCommParamSettings& d) { TUserInput::Click(*d.Rdo1toN); },
         {{"COM1/Network", "1ToN"}, {"COM1/Device Number", "000"}}},
    };
    SetIni("Preferences", "Default PLC", "Norvet");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(link.IniFile().c_str());
        SetIni("Preferences", "Default PLC", "Norvet");
        SetIni("COM1", "Device", link.Far(0).DevicePath());
        Start();
        RunDialog([&](TCommParamSettings& d) {
            EXPECT_EQ(Selected(*d.CboComPort), "COM1");
            EXPECT_EQ(d.TxtDeviceNumber->Text(), "000");
            c.act(d);
            TUserInput::Click(*d.CmdOK);
        });
        for (const auto& [key, value] : c.stored) {
            const auto slash = key.find('/');
            EXPECT_EQ(Ini(key.substr(0, slash), key.substr(slash + 1)), value) << key;
        }
        FreeFrame();
    }
}

TEST_F(CommSettings, BadDeviceNumbersAreRefusedAndCancelStoresNothing)
{
    SetIni("Preferences", "Default PLC", "Norvet");
    Start();
    for (const char* typed : {"45", "abc", "", "-1"}) {
        SCOPED_TRACE(typed);
        boxes.ClearLog();
        RunDialog([&](TCommParamSettings& d) {
            TUserInput::Retype(*d.TxtDeviceNumber, typed);
            TUserInput::Click(*d.Rdo1toN);
            boxes.Answer(mrOk);
            TUserInput::Click(*d.CmdOK);
            // Refused: the box, the focus on the field, the dialog still open.
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_EQ(boxes.Last().text, "Device number must be between 0 and 31");
            EXPECT_EQ(boxes.Last().caption, "Error");
            EXPECT_EQ(d.ActiveControl(), d.TxtDeviceNumber);
            EXPECT_TRUE(d.Visible());
            TUserInput::Click(*d.CmdCancel);
        });
        EXPECT_EQ(Ini("Preferences", "COM Port"), "?");
        EXPECT_EQ(Ini("COM1", "Device Number"), "?");
        EXPECT_EQ(Ini("COM1", "Network"), "?");
        EXPECT_EQ(frame->GetPortNetwork(0)->GetCommunicationData().GetNetworkType(), 0);
    }
}

TEST_F(CommSettings, ASettingsFileThatCannotBeWrittenIsReported)
{
    Start();
    const std::string unwritable = link.Folder().File("missing/Varnolt.ini");
    SetIniFileNameOverride(unwritable);
    boxes.Answer(mrOk);
    RunDialog([&](TCommParamSettings& d) {
        TUserInput::Click(*d.Rdo1toN);
        TUserInput::Click(*d.CmdOK);
    });
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "The communication settings could not be written to " + unwritable);
    EXPECT_EQ(boxes.Last().caption, "Error");
    // The port's network takes the settings for this session all the same.
    EXPECT_EQ(frame->GetPortNetwork(0)->GetCommunicationData().GetNetworkType(), 1);
}

TEST_F(CommSettings, AHandWrittenNetworkOtherThan1To1ReadsAsOneToN)
{
    SetIni("COM2", "Network", "1ton");
    SetIni("COM2", "BaudRate", "4800");
    Start();
    RunDialog([&](TCommParamSettings& d) {
        EXPECT_TRUE(d.Rdo1to1->Checked());
        Pick(*d.CboComPort, "COM2");
        EXPECT_TRUE(d.Rdo1toN->Checked());
        EXPECT_EQ(Selected(*d.CboBaudRate), "4800");
        TUserInput::Click(*d.CmdCancel);
    });
    EXPECT_EQ(Ini("COM2", "Network"), "1ton");
}

TEST_F(CommSettings, OkMovesTheDocumentsPlcAndItsMonitoringReachesDeviceFiveOnTheOneToNPort)
{
    SetIni("Preferences", "Default PLC", "Norvet");
    TNorvetPlcSim sim(link.Far(1));
    sim.SetDeviceNumber(5);
    sim.Start();
    TMDIFrame& f = Start({}, true);
    TDocumentWindow& window = OpenDocumentWindow(f);
    CPlc* plc = window.GetPlc();
    ASSERT_NE(plc, nullptr);
    EXPECT_EQ(plc->GetComPort(), 0);
    RunDialog([&](TCommParamSettings& d) {
        EXPECT_EQ(Selected(*d.CboComPort), "COM1");
        Pick(*d.CboComPort, "COM2");
        TUserInput::Retype(*d.TxtDeviceNumber, "005");
        Pick(*d.CboBaudRate, "19200");
        TUserInput::Click(*d.Rdo1toN);
        TUserInput::Click(*d.CmdOK);
    });
    EXPECT_EQ(plc->GetComPort(), 1);
    EXPECT_EQ(plc->GetDeviceNumber(), 5);
    const CommunicationData& data = f.GetPortNetwork(1)->GetCommunicationData();
    EXPECT_EQ(data.GetNetworkType(), 1);
    EXPECT_EQ(data.GetBaudRateText(), "19200");
    EXPECT_EQ(Ini("Preferences", "COM Port"), "COM2");
    EXPECT_EQ(Ini("COM2", "Device Number"), "005");
    EXPECT_EQ(f.GetPortNetwork(0)->GetCommunicationData().GetNetworkType(), 0);

    // The document's PLC is monitored where OK put it: its requests go to device 05 of COM2.
    f.RegisterNetworkPlc(1, 5, plc);
    f.SetMonitoring(1, true);
    ASSERT_TRUE(f.IsPortMonitoring(1));
    sim.SetRunning(true);
    EXPECT_EQ(RunOnLineAndWait<int>(*plc, [](CPlc& p) { return p.IsRunning(); }), 1);
    const auto requests = sim.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().substr(1, 2), "05");

    // Reopened, the dialog shows the PLC's place; a device the PLC cannot take is refused.
    RunDialog([&](TCommParamSettings& d) {
        EXPECT_EQ(Selected(*d.CboComPort), "COM2");
        EXPECT_EQ(d.TxtDeviceNumber->Text(), "005");
        EXPECT_TRUE(d.Rdo1toN->Checked());
        TUserInput::Retype(*d.TxtDeviceNumber, "32");
        boxes.Answer(mrOk);
        TUserInput::Click(*d.CmdOK);
        EXPECT_EQ(boxes.Count(), 1u);
        TUserInput::CloseBox(d);
    });
    EXPECT_EQ(plc->GetDeviceNumber(), 5);
    EXPECT_EQ(Ini("COM2", "Device Number"), "005");
}

// While COM1 monitors, a program moved to COM1 with OK is read there, and is in monitor mode at
// once; moved away again, it is back in edit mode.
TEST_F(CommSettings, AProgramMovedOntoOrOffThePortThatMonitorsTakesItsMode)
{
    SetIni("Preferences", "Default PLC", "Norvet");
    TNorvetPlcSim sim(link.Far(0));
    sim.SetRunning(true);
    sim.Start();
    TMDIFrame& f = Start({}, true);
    TDocumentWindow& monitored = OpenDocumentWindow(f);
    f.MonitorStart(0);
    SettleLine();
    ASSERT_TRUE(f.IsPortMonitoring(0));
    TDocumentWindow& moved = OpenDocumentWindow(f);
    ASSERT_EQ(f.GetActiveLadderWindow(), &moved);
    const auto moveTo = [&](const char* port) {
        RunDialog([&](TCommParamSettings& d) {
            Pick(*d.CboComPort, port);
            TUserInput::Click(*d.CmdOK);
        });
    };
    for (const char* port : {"COM2", "COM1", "COM2"}) {
        SCOPED_TRACE(port);
        moveTo(port);
        const bool read = std::string(port) == "COM1";
        EXPECT_EQ(moved.GetPlc()->GetComPort(), read ? 0 : 1);
        EXPECT_EQ(TPlainLadderWindowProbe::MonitorMenu(moved), read);
        EXPECT_EQ(TPlainLadderWindowProbe::SpeedBarHidden(moved), read);
        EXPECT_TRUE(TPlainLadderWindowProbe::MonitorMenu(monitored));
    }
    f.MonitorStart(0);
    SettleLine();
    EXPECT_FALSE(f.IsAnyPortMonitoring());
}

TEST_F(CommSettings, AKvxDocumentTakesItsOwnDefaultsAndDeviceRange)
{
    SetIni("Preferences", "Default PLC", "Jorvan (QXC)");
    TMDIFrame& f = Start({}, true);
    TDocumentWindow& window = OpenDocumentWindow(f);
    ASSERT_EQ(&window.GetPlc()->Family(), &kKvxFamily);
    RunDialog([&](TCommParamSettings& d) {
        Pick(*d.CboBaudRate, "2400");
        Pick(*d.CboDataLength, "7");
        Pick(*d.CboParity, "Odd");
        TUserInput::Click(*d.CmdDefault);
        EXPECT_EQ(Selected(*d.CboBaudRate), "9600");
        EXPECT_EQ(Selected(*d.CboDataLength), "8");
        EXPECT_EQ(Selected(*d.CboParity), "Even");
        EXPECT_EQ(Selected(*d.CboStopBits), "1");
        TUserInput::Retype(*d.TxtDeviceNumber, "200");
        TUserInput::Click(*d.CmdOK);
    });
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(window.GetPlc()->GetDeviceNumber(), 200);
    EXPECT_EQ(Ini("COM1", "DataLength"), "8");
    RunDialog([&](TCommParamSettings& d) {
        TUserInput::Retype(*d.TxtDeviceNumber, "256");
        boxes.Answer(mrOk);
        TUserInput::Click(*d.CmdOK);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().text, "Device number must be between 0 and 255");
        TUserInput::Click(*d.CmdCancel);
    });
    EXPECT_EQ(window.GetPlc()->GetDeviceNumber(), 200);
}

TEST_F(CommSettings, ADoubleClickOnThePortOrDevicePanelOpensItAndThePanelsFollowOk)
{
    InstallLadderEditor();
    SetIni("Preferences", "Default PLC", "Norvet");
    Start({}, true);
    auto* w = dynamic_cast<TMDIChild*>(frame->LadderWindow(0));
    ASSERT_NE(w, nullptr);
    auto panel = [&](int index) { return w->StatusBar->Panels(index).Text(); };
    EXPECT_EQ(panel(TMDIChild::spComPort), "COM1");
    // Edit layout: 390..449 the port panel, 450..494 the device panel.
    int opened = 0;
    for (const auto& [x, port, device] : {std::tuple<int, const char*, const char*> {420, "COM3", "12"},
                                          std::tuple<int, const char*, const char*> {470, "COM2", "030"}}) {
        Headless().ExpectModal("CommParamSettings", [&, port = port, device = device](TForm& form) {
            ++opened;
            auto& d = dynamic_cast<TCommParamSettings&>(form);
            Pick(*d.CboComPort, port);
            TUserInput::Retype(*d.TxtDeviceNumber, device);
            TUserInput::Click(*d.CmdOK);
        });
        TUserInput::DoubleClick(*w->StatusBar, x, 5);
        EXPECT_EQ(panel(TMDIChild::spComPort), port);
        EXPECT_EQ(panel(TMDIChild::spDeviceNumber), FormatText("%03d", std::stoi(device)));
        EXPECT_EQ(panel(TMDIChild::spPlcName), "Norvet");
    }
    EXPECT_EQ(opened, 2);
    w->GetLadder()->SetDirty(false);
}

// What Communications OK stored stays with the port when programs open and the PLC changes; only
// data bits the new family cannot talk in are replaced, and the status line says so.
TEST_F(CommSettings, ThePortKeepsTheUsersSettingsUnlessTheFamilyCannotUseThem)
{
    SetIni("Preferences", "Default PLC", "Norvet");
    TMDIFrame& f = Start({}, true);
    OpenDocumentWindow(f);
    RunDialog([&](TCommParamSettings& d) {
        Pick(*d.CboBaudRate, "19200");
        Pick(*d.CboParity, "Odd");
        TUserInput::Click(*d.CmdOK);
    });
    const CommunicationData& port = f.GetNetworkArray()->GetNetwork(0)->GetCommunicationData();
    ASSERT_EQ(port.GetBaudRateText(), "19200");

    // Another program of the same family: the port as the user left it, nothing said.
    SetFrameStatusText("");
    OpenDocumentWindow(f);
    EXPECT_EQ(port.GetBaudRateText(), "19200");
    EXPECT_EQ(port.GetParityText(), "O");
    EXPECT_EQ(port.GetDataLengthText(), "7");
    EXPECT_EQ(frame->StatusBar->SimpleText(), "");

    // PLC Selection to a family that talks in 8 data bits: its own values, and the user is told.
    Headless().ExpectModal("PlcHardWareDialog", [](TForm& form) {
        auto& dialog = static_cast<TPlcHardWareDialog&>(form);
        TUserInput::Select(*dialog.lstPLCSelection, dialog.lstPLCSelection->Items().IndexOf("Tamsel"));
        TUserInput::Click(*dialog.cmdOK);
    });
    boxes.Answer(mrYes);   // the change of PLC type is asked
    f.SetHardwareExecute();
    EXPECT_EQ(Headless().PendingModalScripts(), 0);
    EXPECT_EQ(port.GetDataLengthText(), "8");
    EXPECT_EQ(port.GetBaudRateText(), "9600");
    EXPECT_EQ(frame->StatusBar->SimpleText(),
              "COM1: 7 data bits do not suit the Tamsel; the port now uses 9600 baud, 8 data bits, parity E, 1 stop "
              "bit(s)");
    // And the settings file keeps what the port uses: the next start reads it back.
    EXPECT_EQ(Ini("COM1", "DataLength"), "8");
    EXPECT_EQ(Ini("COM1", "BaudRate"), "9600");
    EXPECT_EQ(Ini("COM1", "Parity"), "Even");
}

// A Kvx program on ports whose stored settings say 7 data bits: whether the program opens on one or
// Communications moves it to another, one check gives the port the family's settings, in the
// port's network and in the settings file; the dialog shows the settings the port uses with the
// program's PLC, and data bits chosen that the family cannot use are replaced with a word.
TEST_F(CommSettings, AKvxProgramsPortTakesDataBitsItCanUseOnEveryPath)
{
    SetIni("Preferences", "Default PLC", "Jorvan (QXC)");
    SetIni("Preferences", "COM Port", "COM3");
    for (const char* port : {"COM3", "COM4"})
        for (const auto& [key, value] : {std::pair<const char*, const char*> {"BaudRate", "4800"},
                                         {"DataLength", "7"}, {"Parity", "Odd"}, {"StopBits", "2"}})
            SetIni(port, key, value);
    TMDIFrame& f = Start({}, true);
    TDocumentWindow& window = OpenDocumentWindow(f);
    ASSERT_EQ(window.GetPlc()->GetComPort(), 2);
    const auto& data = [&](int port) -> const CommunicationData& {
        return f.GetNetworkArray()->GetNetwork(port)->GetCommunicationData();
    };
    EXPECT_EQ(data(2).GetDataLengthText(), "8");
    EXPECT_EQ(Ini("COM3", "DataLength"), "8");
    EXPECT_EQ(Ini("COM3", "BaudRate"), "9600");
    EXPECT_EQ(Ini("COM3", "StopBits"), "1");

    // Communications on COM3 shows what the port uses; COM4 chosen shows what it will use with
    // this PLC, and OK stores that without a question.
    RunDialog([&](TCommParamSettings& d) {
        EXPECT_EQ(Selected(*d.CboComPort), "COM3");
        EXPECT_EQ(Selected(*d.CboDataLength), "8");
        Pick(*d.CboComPort, "COM4");
        EXPECT_EQ(Selected(*d.CboBaudRate), "9600");
        EXPECT_EQ(Selected(*d.CboDataLength), "8");
        EXPECT_EQ(Selected(*d.CboParity), "Even");
        EXPECT_EQ(Selected(*d.CboStopBits), "1");
        TUserInput::Click(*d.CmdOK);
    });
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(window.GetPlc()->GetComPort(), 3);
    EXPECT_EQ(data(3).GetDataLengthText(), "8");
    EXPECT_EQ(Ini("COM4", "DataLength"), "8");

    // 7 data bits chosen for the Jorvan: the port keeps the family's settings, and the user is told.
    RunDialog([&](TCommParamSettings& d) {
        Pick(*d.CboDataLength, "7");
        Pick(*d.CboBaudRate, "19200");
        boxes.Answer(mrOk);
        TUserInput::Click(*d.CmdOK);
    });
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "COM4: 7 data bits do not suit the Jorvan (QXC); the port now uses 9600 baud, 8 "
                                 "data bits, parity E, 1 stop bit(s)");
    EXPECT_EQ(data(3).GetDataLengthText(), "8");
    EXPECT_EQ(data(3).GetBaudRateText(), "9600");
    EXPECT_EQ(Ini("COM4", "DataLength"), "8");
    EXPECT_EQ(Ini("COM4", "BaudRate"), "9600");
    // A port the Jorvan does not use keeps what the user stored.
    EXPECT_EQ(Ini("COM2", "DataLength"), "?");
}

} // namespace
