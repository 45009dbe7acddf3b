// A port's settings while another program's PLC is monitored on it, in the running main window
// against simulated PLCs: a program of a family that talks in other data bits, however it comes
// (File New, File Open of its ladder or code file), and whatever it does (Communications, a link
// map's probe, a download), leaves the monitored line in the settings monitoring reads it in; its
// own command takes the port in its own settings once monitoring has ended. The test lines keep 8
// data bits whatever is asked, so what is checked is what the port's network and the settings
// file hold.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/line_settle.h"
#include "app/online_dialog_makers.h"
#include "dialogs/online/comm_settings.h"
#include "dialogs/online/link_map.h"
#include "dialogs/online/program_download.h"
#include "editor/mdi_child.h"
#include "editor_fixture.h"
#include "families/plc_factory.h"
#include "foundation/frame_status.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "platform/system/file.h"
#include "platform/system/ini_file.h"
#include "platform/system/modal_result.h"
#include "platform/ui/actions.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "plc/link/communication_data.h"
#include "plc/link/plc_network.h"
#include "plc/plc.h"
#include "sim/kvx_plc_sim.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"
#include "support/settings_file.h"

using namespace editor_test;

namespace {

constexpr const char* kJorvan = "Jorvan (QXC)";

class PortSettingsWhileMonitoring : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        InstallOnlineDialogs();
        SetIniFileNameOverride(link.IniFile());
        Ini("Preferences", "COM Port", "COM1");
        norvet.SetRunning(true);
        norvet.Start();
        kvx.SetRunning(true);
        kvx.Start();
    }
    void Ini(const std::string& section, const std::string& key, const std::string& value)
    {
        ASSERT_TRUE(IniWriteString(link.IniFile(), section, key, value));
    }
    std::string Stored(const char* key) { return IniReadString(link.IniFile(), "COM1", key, "?"); }
    const CommunicationData& Port(int port = 0)
    {
        return frame->GetNetworkArray()->GetNetwork(port)->GetCommunicationData();
    }
    // Settings of the user's own for COM1, as Communications stores them.
    void StoreUsersSettings()
    {
        for (const auto& [key, value] : {std::pair<const char*, const char*> {"BaudRate", "9600"},
                                         {"DataLength", "7"}, {"Parity", "Even"}, {"StopBits", "1"}})
            Ini("COM1", key, value);
    }
    // A Jorvan (QXC) program of one END rung: its ladder file and its code file in the folder.
    void WriteJorvanProgram()
    {
        CLadder program(std::make_unique<CRungParameters>(std::string("/nonexistent/varnolt-test.ini")));
        program.SetPlc(CreatePlcByName(kJorvan));
        program.InitializeFunctionAreaSettings();
        FillRung(program, 0, {{1014, {}}});
        program.SetFilename(folder.File("jorvan.ldr"));
        program.RecalculateRungStartPixels();
        ASSERT_TRUE(program.WriteLadderFile());
        ASSERT_TRUE(program.ConvertLadderToMnemonics(false));
        codeFile = FindFileIgnoringCase(program.GetFilenameCode());
    }
    TMDIChild& Newest() { return *Child(frame->LadderWindowCount() - 1); }
    // Online > Monitor of the window, as chosen in it.
    void Monitor(TMDIChild& window)
    {
        TUserInput::Activate(window);
        window.OwnAction("OnlineMonitor")->Execute();
        SettleLine();
    }
    void Tick(int ticks = 3)
    {
        for (int i = 0; i < ticks; ++i)
            Headless().AdvanceTime(200);
    }
    void Communications(const std::function<void(TCommParamSettings&)>& script)
    {
        bool ran = false;
        Headless().ExpectModal("CommParamSettings", [&](TForm& form) {
            ran = true;
            script(dynamic_cast<TCommParamSettings&>(form));
        });
        frame->Find<TAction>("SetCommunicationSettings")->Execute();
        EXPECT_TRUE(ran);
    }
    static std::string Selected(const TComboBox& list) { return list.Items()[list.ItemIndex()]; }
    static void Pick(TComboBox& list, const std::string& entry) { TUserInput::Select(list, list.Items().IndexOf(entry)); }

    TSimLink link{2, "", 0.1};
    TNorvetPlcSim norvet{link.Far(0)};
    TKvxPlcSim kvx{link.Far(1)};
    std::string codeFile;
};

// norvok (Norvet) monitored on COM1, in 7 data bits; a Jorvan program comes to COM1 by File New,
// and by File Open of its ladder file and of its code file: the port keeps its settings, in the
// settings file too, the status line says that the Jorvan's wait, and monitoring reads on. Once
// monitoring has ended, each program's own Monitor takes the port in its own family's settings.
TEST_F(PortSettingsWhileMonitoring, AProgramOfAnotherFamilyLeavesTheMonitoredPortUntilItsOwnCommand)
{
    WriteJorvanProgram();
    const std::vector<std::pair<const char*, std::function<void(TMDIFrame&)>>> ways = {
        {"File New", [this](TMDIFrame& f) {
             Ini("Preferences", "Default PLC", kJorvan);
             f.FileNewExecute();
         }},
        {"File Open of its ladder file", [this](TMDIFrame& f) { OpenThroughFileOpen(f, folder.File("jorvan.ldr")); }},
        {"File Open of its code file", [this](TMDIFrame& f) { OpenThroughFileOpen(f, codeFile); }},
    };
    for (const bool usersOwn : {false, true}) {
        SCOPED_TRACE(usersOwn ? "settings the user stored" : "no settings stored");
        if (usersOwn)
            StoreUsersSettings();
        Ini("Preferences", "Default PLC", "Norvet");
        TMDIFrame& f = Start({}, true);
        TMDIChild& norvok = *Child(0);
        Monitor(norvok);
        ASSERT_TRUE(f.IsPortMonitoring(0));
        ASSERT_EQ(Port().GetDataLengthText(), "7");
        const std::string stored = Stored("DataLength");

        for (const auto& [way, bring] : ways) {
            SCOPED_TRACE(way);
            SetFrameStatusText("");
            const int before = f.LadderWindowCount();
            bring(f);
            ASSERT_EQ(f.LadderWindowCount(), before + 1);
            CPlc& jorvan = *Newest().GetPlc();
            ASSERT_EQ(jorvan.GetPlcName(), kJorvan);
            EXPECT_EQ(jorvan.GetComPort(), 0);
            EXPECT_EQ(Port().GetDataLengthText(), "7");
            EXPECT_EQ(Port().GetParityText(), "E");
            EXPECT_EQ(Stored("DataLength"), stored);
            EXPECT_EQ(f.StatusBar->SimpleText(), "COM1 keeps its 7 data bits while it monitors; the Jorvan (QXC) talks "
                                                 "in 8 data bits, which the port takes when this program next goes "
                                                 "online");
            EXPECT_TRUE(f.IsPlcMonitored(*norvok.GetPlc()));
            EXPECT_FALSE(f.IsPlcMonitored(jorvan));
        }
        const std::size_t sent = norvet.Requests().size();
        Tick();
        EXPECT_GT(norvet.Requests().size(), sent) << "monitoring stopped reading";

        // Monitoring ended, the Jorvan's Monitor goes out in 8 data bits (the Norvet PLC does not
        // answer it), and the Norvet's in 7 again.
        Monitor(norvok);
        ASSERT_FALSE(f.IsAnyPortMonitoring());
        boxes.Answer(mrOk);
        Monitor(Newest());
        EXPECT_EQ(boxes.Count(), 1u);
        EXPECT_FALSE(f.IsAnyPortMonitoring());
        EXPECT_EQ(Port().GetDataLengthText(), "8");
        EXPECT_EQ(Stored("DataLength"), usersOwn ? "8" : "?");
        Monitor(norvok);
        EXPECT_TRUE(f.IsPortMonitoring(0));
        EXPECT_EQ(Port().GetDataLengthText(), "7");
        EXPECT_EQ(Stored("DataLength"), usersOwn ? "7" : "?");
        Monitor(norvok);
        boxes.ClearLog();
        FreeFrame();
    }
}

// Communications of the Jorvan program on the port where norvok is monitored shows the port's
// settings as they are, and OK with them changes nothing; other settings are refused with a word
// and nothing is stored. norvok's own Communications sets the port as before.
TEST_F(PortSettingsWhileMonitoring, CommunicationsOfAnotherProgramLeavesTheMonitoredPortsSettings)
{
    StoreUsersSettings();
    Ini("Preferences", "Default PLC", "Norvet");
    TMDIFrame& f = Start({}, true);
    TMDIChild& norvok = *Child(0);
    Monitor(norvok);
    ASSERT_TRUE(f.IsPortMonitoring(0));
    Ini("Preferences", "Default PLC", kJorvan);
    f.FileNewExecute();
    ASSERT_EQ(Newest().GetPlc()->GetPlcName(), kJorvan);

    Communications([&](TCommParamSettings& d) {
        EXPECT_EQ(Selected(*d.CboComPort), "COM1");
        EXPECT_EQ(Selected(*d.CboDataLength), "7");
        EXPECT_EQ(Selected(*d.CboParity), "Even");
        TUserInput::Click(*d.CmdOK);
    });
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(Port().GetDataLengthText(), "7");
    EXPECT_EQ(Stored("DataLength"), "7");

    for (const auto& [list, entry] : {std::pair<const char*, const char*> {"data bits", "8"}, {"baud rate", "19200"},
                                      {"network", "1:N"}}) {
        SCOPED_TRACE(list);
        boxes.Answer(mrOk);
        Communications([&](TCommParamSettings& d) {
            if (std::string(list) == "data bits")
                Pick(*d.CboDataLength, entry);
            else if (std::string(list) == "baud rate")
                Pick(*d.CboBaudRate, entry);
            else
                TUserInput::Click(*d.Rdo1toN);
            TUserInput::Click(*d.CmdOK);
            EXPECT_FALSE(d.ModalEnded());
            TUserInput::Click(*d.CmdCancel);
        });
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().text, "COM1 is monitoring the PLC of another program: its baud rate, data bits, "
                                     "parity, stop bits and network stay as they are until monitoring ends. Choose "
                                     "them in that program, or end monitoring first.");
        boxes.ClearLog();
        EXPECT_EQ(Port().GetDataLengthText(), "7");
        EXPECT_EQ(Port().GetBaudRateText(), "9600");
        EXPECT_EQ(Port().GetNetworkType(), 0);
        EXPECT_EQ(Stored("DataLength"), "7");
        EXPECT_EQ(Stored("BaudRate"), "9600");
        EXPECT_EQ(Stored("Network"), "1To1");
        EXPECT_TRUE(f.IsPortMonitoring(0));
    }

    TUserInput::Activate(norvok);
    Communications([&](TCommParamSettings& d) {
        Pick(*d.CboBaudRate, "19200");
        TUserInput::Click(*d.CmdOK);
    });
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(Port().GetBaudRateText(), "19200");
    EXPECT_EQ(Stored("BaudRate"), "19200");
    Monitor(norvok);
}

// COM1 is a one-to-N line on which norvok is monitored; Link Map in the Jorvan program probes it
// in the Jorvan's settings while monitoring pauses, and monitoring then reads norvok's PLC again
// in 7 data bits.
TEST_F(PortSettingsWhileMonitoring, MonitoringGivenBackAfterAnotherProgramsLinkMapReadsInItsOwnSettings)
{
    Ini("COM1", "Network", "1ToN");
    Ini("Preferences", "Default PLC", "Norvet");
    TMDIFrame& f = Start({}, true);
    TMDIChild& norvok = *Child(0);
    Monitor(norvok);
    ASSERT_TRUE(f.IsPortMonitoring(0));
    Ini("Preferences", "Default PLC", kJorvan);
    f.FileNewExecute();
    ASSERT_EQ(Newest().GetPlc()->GetPlcName(), kJorvan);

    bool probedInEight = false;
    Headless().ExpectModal("LinkMap", [&](TForm& form) {
        auto& d = dynamic_cast<TLinkMap&>(form);
        TUserInput::Click(*d.CmdStart);
        Headless().AdvanceTime(TLinkMap::kTickMs);
        probedInEight = Port().GetDataLengthText() == "8";
        TUserInput::Click(*d.CmdClose);
    });
    frame->Find<TAction>("OnlineLinkMap")->Execute();
    SettleLine();
    EXPECT_TRUE(probedInEight);
    ASSERT_TRUE(f.IsPortMonitoring(0));
    EXPECT_EQ(Port().GetDataLengthText(), "7");
    EXPECT_TRUE(f.IsPlcMonitored(*norvok.GetPlc()));
    const std::size_t sent = norvet.Requests().size();
    Tick();
    EXPECT_GT(norvet.Requests().size(), sent);
    Monitor(norvok);
}

// A Jorvan program monitored on COM2, a one-to-one line; its download chosen one-to-N names a
// station the PLC is not: the device selection fails, and monitoring does not go on reading the
// port in a network type it did not start in.
TEST_F(PortSettingsWhileMonitoring, ADownloadThatSetsTheNetworkTypeEndsMonitoringFirst)
{
    WriteJorvanProgram();
    Ini("Preferences", "COM Port", "COM2");
    Ini("Preferences", "Default PLC", kJorvan);
    kvx.SetStation(7);
    TMDIFrame& f = Start({}, true);
    ASSERT_TRUE(OpenThroughFileOpen(f, codeFile));
    TMDIChild& jorvan = Newest();
    ASSERT_EQ(jorvan.GetPlc()->GetComPort(), 1);
    Monitor(jorvan);
    ASSERT_TRUE(f.IsPortMonitoring(1));
    ASSERT_EQ(Port(1).GetNetworkType(), 0);

    Headless().ExpectModal("ProgramDownload", [&](TForm& form) {
        auto& d = dynamic_cast<TProgramDownload&>(form);
        TUserInput::Click(*d.RdoDownloadAsciiMode);
        TUserInput::Click(*d.CmdOk);
        if (!d.ModalEnded())
            TUserInput::Click(*d.CmdClose);
    });
    boxes.Answer(mrOk);
    frame->Find<TAction>("OnlineFileDownload")->Execute();
    SettleLine();
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_NE(boxes.Last().text.find("not responding"), std::string::npos) << boxes.Last().text;
    EXPECT_EQ(Port(1).GetNetworkType(), 1);
    EXPECT_FALSE(f.IsPortMonitoring(1)) << "monitoring goes on in a network type it did not start in";
}

// Without monitoring, a Jorvan program opened on COM1, whose stored settings say 7 data bits,
// takes the family's settings, and the status line of its window says so.
TEST_F(PortSettingsWhileMonitoring, AProgramOpenedOnAPortItCannotUseSaysSoInItsWindow)
{
    WriteJorvanProgram();
    for (const std::string& file : {folder.File("jorvan.ldr"), codeFile}) {
        SCOPED_TRACE(file);
        StoreUsersSettings();
        Ini("Preferences", "Default PLC", "Norvet");
        TMDIFrame& f = Start({}, true);
        ASSERT_TRUE(OpenThroughFileOpen(f, file));
        EXPECT_EQ(f.StatusBar->SimpleText(), "COM1: 7 data bits do not suit the Jorvan (QXC); the port now uses 9600 "
                                             "baud, 8 data bits, parity E, 1 stop bit(s)");
        EXPECT_EQ(Port().GetDataLengthText(), "8");
        EXPECT_EQ(Stored("DataLength"), "8");
        FreeFrame();
    }
}

} // namespace
