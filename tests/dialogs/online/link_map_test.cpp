// Online > Link Map in the running main window on a one-to-N line of simulated PLCs.
#include <chrono>
#include <thread>
#include "support/line_settle.h"
#include "app/app_fixture.h"
#include "platform/ui/ext_controls.h"

#include <functional>
#include <set>

#include "app/online_dialog_makers.h"
#include "dialogs/online/link_map.h"
#include "foundation/frame_status.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/timer.h"
#include "plc/link/plc_network.h"
#include "plc/main_window_services.h"
#include "plc/plc.h"
#include "sim/norvet_plc_sim.h"
#include "support/ui_recorder.h"
#include "support/settings_file.h"

namespace {

// A JorvanC that answers the device numbers of its table and notes what the status bar said
// before each probe.
class CProbedJorvan : public CJorvanC {
public:
    int SelectDevice(int device) override
    {
        statusBefore.push_back(statusBar ? statusBar->SimpleText() : std::string());
        probed.push_back(device);
        return answering.count(device) ? 1 : 0;
    }
    std::set<int> answering;
    std::vector<int> probed;
    std::vector<std::string> statusBefore;
    TStatusBar* statusBar = nullptr;   // the main window's
};

class LinkMap : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        InstallOnlineDialogs();
        SetIniFileNameOverride(link.IniFile());
        Ini("Preferences", "Default PLC", "Norvet");
        Ini("COM1", "Network", "1ToN");
        Ini("COM2", "Network", "1ToN");
        sim.SetDeviceNumber(3);
        sim.SetFurtherDeviceNumbers({17});
        sim.Start();
    }
    void TearDown() override
    {
        AppTest::TearDown();
        SetIniFileNameOverride("");
    }
    void Ini(const std::string& section, const std::string& key, const std::string& value)
    {
        ASSERT_TRUE(IniWriteString(link.IniFile(), section, key, value));
    }
    // Online > Link Map as the user opens it, the script acting in the dialog.
    void RunMap(const std::function<void(TLinkMap&)>& script)
    {
        bool ran = false;
        Headless().ExpectModal("LinkMap", [&](TForm& form) {
            ran = true;
            script(dynamic_cast<TLinkMap&>(form));
        });
        TMenuItem& item = *frame->Find<TMenuItem>("MenuLinkMap");
        TUserInput::OpenMenu(*frame->Find<TMenuItem>("Online1"));
        ASSERT_TRUE(item.Enabled());
        TUserInput::MenuClick(item);
        EXPECT_TRUE(ran);
    }
    static void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            Headless().AdvanceTime(TLinkMap::kTickMs);
    }
    static std::vector<std::string> Marked(const TLinkMap& d)
    {
        std::vector<std::string> marked;
        for (const TLabel* label : d.LblLinkMap)
            if (!label->Caption().empty())
                marked.push_back(label->Caption());
        return marked;
    }

    TSimLink link{2};
    TNorvetPlcSim sim{link.Far(0)};
};

TEST_F(LinkMap, ProbesEveryNorvetDeviceOncePerTickAndGivesThePortBackToMonitoring)
{
    TMDIFrame& f = Start({}, true);
    TDocumentWindow& window = OpenDocumentWindow(f);
    ASSERT_EQ(window.GetPlc()->GetComPort(), 0);
    f.SetMonitoring(0, true);
    ASSERT_TRUE(f.IsPortMonitoring(0));

    RunMap([&](TLinkMap& d) {
        EXPECT_EQ(d.TimLinkMap->Interval(), 100);
        Ticks(3);   // idle until Start
        EXPECT_EQ(d.LblLinkMapPollingValue->Caption(), "");
        TUserInput::Click(*d.CmdStart);
        EXPECT_FALSE(f.IsPortMonitoring(0));
        EXPECT_EQ(d.LblLinkMapPollingPrompt->Caption(), "Polling:");
        Ticks(32);
        EXPECT_EQ(Marked(d), (std::vector<std::string> {"003", "017"}));
        EXPECT_EQ(d.LblLinkMap[3]->Caption(), "003");
        EXPECT_EQ(d.LblLinkMap[17]->Caption(), "017");
        EXPECT_EQ(d.LblLinkMapPollingValue->Caption(), "031");
        EXPECT_EQ(frame->StatusBar->SimpleText(), "Device 031 is not connected");
        // Polling ended by itself: more ticks send nothing.
        const std::size_t sent = sim.Requests().size();
        Ticks(3);
        EXPECT_EQ(sim.Requests().size(), sent);

        // Start again clears the map and probes from 0.
        TUserInput::Click(*d.CmdStart);
        EXPECT_TRUE(Marked(d).empty());
        Ticks(4);
        EXPECT_EQ(Marked(d), (std::vector<std::string> {"003"}));
        EXPECT_EQ(frame->StatusBar->SimpleText(), "Device 003 is connected");

        // Stop gives the port back to monitoring.
        TUserInput::Click(*d.CmdStop);
        EXPECT_TRUE(f.IsPortMonitoring(0));
        EXPECT_EQ(d.LblLinkMapPollingPrompt->Caption(), "");

        Recorder().ClearHelpAndViewerLogs();
        TUserInput::Click(*d.CmdHelp);
        ASSERT_EQ(Recorder().HelpLog().size(), 1u);
        EXPECT_EQ(Recorder().HelpLog()[0].context, 149);

        TUserInput::Click(*d.CmdStart);
        EXPECT_FALSE(f.IsPortMonitoring(0));
        TUserInput::Click(*d.CmdClose);
    });
    EXPECT_TRUE(f.IsPortMonitoring(0));

    // The close box and Esc give the port back as Close does.
    for (int way = 0; way < 2; ++way) {
        RunMap([&](TLinkMap& d) {
            TUserInput::Click(*d.CmdStart);
            Ticks(1);
            EXPECT_FALSE(f.IsPortMonitoring(0));
            if (way == 0)
                TUserInput::CloseBox(d);
            else
                TUserInput::Key(d, VK_ESCAPE);
        });
        EXPECT_TRUE(f.IsPortMonitoring(0)) << way;
    }
    // A port that was not monitored stays so.
    f.SetMonitoring(0, false);
    RunMap([&](TLinkMap& d) {
        TUserInput::Click(*d.CmdStart);
        TUserInput::Click(*d.CmdStop);
        TUserInput::Click(*d.CmdClose);
    });
    EXPECT_FALSE(f.IsPortMonitoring(0));
}

// A tick that comes while another exchange holds a line (the monitoring of another port waits
// for its answer, and the windows take their turn meanwhile) probes nothing; the next one does.
TEST_F(LinkMap, ATickWhileTheLineIsBusyProbesNothing)
{
    TMDIFrame& f = Start({}, true);
    OpenDocumentWindow(f);
    RunMap([&](TLinkMap& d) {
        TUserInput::Click(*d.CmdStart);
        std::size_t sent = 0;
        {
            TCommunicationBusy otherExchange;
            sent = sim.Requests().size();
            Ticks(2);
            EXPECT_EQ(sim.Requests().size(), sent);
            EXPECT_EQ(d.LblLinkMapPollingValue->Caption(), "");
        }
        Ticks(1);
        EXPECT_GT(sim.Requests().size(), sent);
        EXPECT_EQ(d.LblLinkMapPollingValue->Caption(), "000");
        TUserInput::Click(*d.CmdClose);
    });
}

// A device number nobody answers keeps the line waiting for its replies: the probe gives way to
// the user's click or key as monitoring does, which acts before that wait is over, and the device
// is asked again afterwards. What the map found stays true.
TEST_F(LinkMap, AClickOrKeyWhileASilentDeviceIsProbedActsBeforeItsWaitEnds)
{
    TMDIFrame& f = Start({}, true);
    OpenDocumentWindow(f);
    f.SetMonitoring(0, true);
    // The sends of the probe of a device that had gone when the user's input acted.
    const auto probesOf = [&](const char* field) {
        EXPECT_TRUE(sim.AwaitReadAll());
        std::size_t n = 0;
        for (const std::string& request : sim.Requests())
            n += request.compare(1, 2, field) == 0;
        return n;
    };
    RunMap([&](TLinkMap& d) {
        // What the input does, noted as it acts: the sends of the probe under way had gone by then.
        const char* field = "00";
        std::vector<std::size_t> actedAt;
        std::vector<std::string> statusWhenActed;
        const auto noteActing = [&] {
            actedAt.push_back(probesOf(field));
            statusWhenActed.push_back(frame->StatusBar->SimpleText());
        };
        for (TButton* button : {d.CmdHelp, d.CmdStop})
            button->OnClick = [noteActing, own = button->OnClick](TComponent* sender) {
                noteActing();
                own(sender);
            };
        d.OnClose = [noteActing, own = d.OnClose](TComponent* sender, TCloseAction& action) {
            noteActing();
            own(sender, action);
        };

        // The user's input comes while the tick's probe of `field` waits for the silent device,
        // once the probe has gone to the line: it acts at once.
        const auto whileProbing = [&](const std::function<void()>& input) {
            THeadlessBackend::TActWhileTheLineWorks quick;
            const std::size_t before = probesOf(field);
            Ticks(1);
            const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (probesOf(field) == before && std::chrono::steady_clock::now() < bound)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            input();
        };

        TUserInput::Click(*d.CmdStart);
        // Help while device 0 is probed: it opens at once, and the probe of device 0 goes on.
        Recorder().ClearHelpAndViewerLogs();
        whileProbing([&] { TUserInput::Click(*d.CmdHelp); });
        ASSERT_EQ(actedAt.size(), 1u);
        EXPECT_EQ(Recorder().HelpLog().size(), 1u);
        EXPECT_EQ(actedAt.back(), 1u) << "the click waited for the probe's sends again";
        EXPECT_NE(statusWhenActed.back(), "Device 000 is not connected") << "the click waited for the probe to end";
        EXPECT_EQ(d.LblLinkMapPollingValue->Caption(), "000");
        SettleLine();
        EXPECT_EQ(d.LblLinkMapPollingPrompt->Caption(), "Polling:");
        // Nothing more comes: the probe of device 0 goes on to its end (Help is no command of the
        // line's), then the others are asked in turn.
        Ticks(4);
        EXPECT_EQ(Marked(d), (std::vector<std::string> {"003"}));
        EXPECT_GT(probesOf("00"), 1u);

        // Stop while device 5 is probed ends the poll at once with what was found.
        field = "05";
        whileProbing([&] { TUserInput::Click(*d.CmdStop); });
        ASSERT_EQ(actedAt.size(), 2u);
        EXPECT_EQ(actedAt.back(), 1u) << "Stop waited for the probe's sends again";
        EXPECT_EQ(d.LblLinkMapPollingPrompt->Caption(), "");
        EXPECT_EQ(frame->StatusBar->SimpleText(), "Link map stopped: 1 of the 5 device numbers polled answered: 003");
        EXPECT_TRUE(f.IsPortMonitoring(0));
        SettleLine();
        const std::size_t sent = sim.Requests().size();
        Ticks(3);
        EXPECT_TRUE(sim.AwaitReadAll());
        EXPECT_EQ(sim.Requests().size(), sent);

        // Esc while device 1 is probed closes the map at once.
        TUserInput::Click(*d.CmdStart);
        Ticks(1);
        field = "01";
        const std::size_t earlier = probesOf(field);
        whileProbing([&] { TUserInput::Key(d, VK_ESCAPE); });
        ASSERT_EQ(actedAt.size(), 3u);
        EXPECT_EQ(actedAt.back() - earlier, 1u) << "Esc waited for the probe's sends again";
    });
    SettleLine();
    EXPECT_TRUE(f.IsPortMonitoring(0));
}

TEST_F(LinkMap, WithoutALadderWindowAProbingPlcRunsOnThePreferredPort)
{
    Ini("Preferences", "COM Port", "COM2");
    TNorvetPlcSim second(link.Far(1));
    second.SetDeviceNumber(9);
    second.Start();
    TMDIFrame& f = Start();
    ASSERT_EQ(f.LadderWindowCount(), 0);
    f.SetMonitoring(1, true);
    RunMap([&](TLinkMap& d) {
        // Nothing is probed before Start; then the probe runs on COM2 (its monitoring paused)
        // and finds the PLC there.
        EXPECT_TRUE(second.Requests().empty());
        TUserInput::Click(*d.CmdStart);
        EXPECT_FALSE(f.IsPortMonitoring(1));
        Ticks(10);
        EXPECT_EQ(Marked(d), (std::vector<std::string> {"009"}));
        EXPECT_FALSE(second.Requests().empty());
        EXPECT_TRUE(sim.Requests().empty()) << "COM1 carries no probe";
        // Help needs a ladder window.
        Recorder().ClearHelpAndViewerLogs();
        TUserInput::Click(*d.CmdHelp);
        EXPECT_TRUE(Recorder().HelpLog().empty());
        TUserInput::Click(*d.CmdClose);
    });
    EXPECT_TRUE(f.IsPortMonitoring(1));
}

TEST_F(LinkMap, AKvxPlcProbesTo255AndNamesDevicesAbove31InTheStatusBarOnly)
{
    TMDIFrame& f = Start({}, true);
    TDocumentWindow& window = OpenDocumentWindow(f);
    auto owned = std::make_unique<CProbedJorvan>();
    CProbedJorvan* plc = owned.get();
    plc->answering = {3, 17, 200};
    plc->statusBar = f.StatusBar;
    window.SetPlc(std::move(owned));
    RunMap([&](TLinkMap& d) {
        TUserInput::Click(*d.CmdStart);
        Ticks(260);
        EXPECT_EQ(Marked(d), (std::vector<std::string> {"003", "017"}));
        EXPECT_EQ(d.LblLinkMapPollingValue->Caption(), "255");
        TUserInput::Click(*d.CmdClose);
    });
    ASSERT_EQ(plc->probed.size(), 256u);
    EXPECT_EQ(plc->probed.front(), 0);
    EXPECT_EQ(plc->probed.back(), 255);
    EXPECT_EQ(plc->statusBefore[201], "Device 200 is connected");
    EXPECT_EQ(plc->statusBefore[202], "Device 201 is not connected");
}

// On a 1:1 port device numbers mean nothing: the map says so and polls nothing. Stop gives the
// poll's verdict.
TEST_F(LinkMap, AOneToOnePortIsNotPolledAndStopGivesAVerdict)
{
    TMDIFrame& f = Start({}, true);
    OpenDocumentWindow(f);
    CommunicationData& port = f.GetNetworkArray()->GetNetwork(0)->GetCommunicationData();
    RunMap([&](TLinkMap& d) {
        port.SetNetworkType(0);   // the port is 1:1 by the time Start is pressed
        boxes.Answer(mrOk);
        TUserInput::Click(*d.CmdStart);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().text, "COM1 is set up one-to-one (1:1): a link map polls the device numbers of a 1:N "
                                     "network only. Choose 1:N for the port under Configure > Communications.");
        const std::size_t sent = sim.Requests().size();
        Ticks(5);
        EXPECT_EQ(sim.Requests().size(), sent);
        EXPECT_EQ(d.LblLinkMapPollingPrompt->Caption(), "");
        TUserInput::Click(*d.CmdClose);
    });

    port.SetNetworkType(1);
    RunMap([&](TLinkMap& d) {
        TUserInput::Click(*d.CmdStart);
        Ticks(4);
        TUserInput::Click(*d.CmdStop);
        EXPECT_EQ(frame->StatusBar->SimpleText(), "Link map stopped: 1 of the 4 device numbers polled answered: 003");
        TUserInput::Click(*d.CmdClose);
    });
}

} // namespace
