// The download dialog's decisions, with PLC kinds that no simulated PLC plays yet.
#include <gtest/gtest.h>

#include "download_test_support.h"
#include "foundation/exceptions.h"
#include "plc/link/communication_data.h"
#include "plc/link/plc_network.h"
#include "platform/system/message_box.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "sim/sim_link.h"
#include "support/line_settle.h"
#include "support/line_state.h"
#include "support/scripted_message_boxes.h"

namespace {

using Calls = std::vector<std::string>;

class DownloadLogicTest : public ::testing::Test {
protected:
    DownloadLogicTest()
    {
        Headless().Reset();
        window.plc = &plc;
        window.codeFile = "plant.cod";
        window.words = 254;
        window.bytes = 526;
        host.window = &window;
        plc.SetComPort(0);
        plc.SetDeviceNumber(3);
    }
    ~DownloadLogicTest() override { Headless().Reset(); }

    // Opens the dialog and lets the script act in it as the user would.
    void Run(const std::function<void(TProgramDownload&)>& script)
    {
        Headless().ExpectModal("ProgramDownload",
                               [&](TForm& form) { script(dynamic_cast<TProgramDownload&>(form)); });
        RunProgramDownload(nullptr, host);
        EXPECT_EQ(Headless().PendingModalScripts(), 0);
    }
    void SetNetworkType(int type) { link.Network(0).GetCommunicationData().SetNetworkType(static_cast<short>(type)); }

    TSimLink link;
    TDownloadTestPlc plc;
    TTestDownloadLadder window;
    TTestDownloadHost host;
    TScriptedMessageBoxes boxes;
};

// What each model offers in the dialog: the Norvet series, the Lumivex and the Dravon choose binary
// or ASCII frames, the Kvx line one-to-one or one-to-N; the Lumivex counts its code in bytes; the
// Lumivex and the Dravon have no loader, keep their outputs through a relay and may carry comments.
TEST_F(DownloadLogicTest, SetUpFollowsTheModel)
{
    for (const TModelRow& model : EveryModel()) {
        const std::string name = model.name;
        const bool lumivex = name == "Lumivex", dravon = name == "Dravon";
        const bool norvetSeries = lumivex || dravon || name == "Norvet" || name == "Halvic";
        for (int networkType : {0, 1}) {
            SCOPED_TRACE(model.Label() + " network " + std::to_string(networkType));
            plc.name = name;
            plc.SetPLCExtensionType(model.extension);
            SetNetworkType(networkType);
            Run([&](TProgramDownload& d) {
                EXPECT_EQ(d.Caption(), name + " Download Program Dialog");
                EXPECT_TRUE(d.RdoDownloadFromPLC->Checked());
                EXPECT_EQ(d.RdoDownloadFromLoader->Enabled(), !lumivex && !dravon);
                EXPECT_EQ(d.GrbDownloadTransferMode->Caption(), norvetSeries ? "Transfer Mode:" : "PLC Network Type:");
                EXPECT_EQ(d.RdoDownloadBinaryMode->Caption(), norvetSeries ? "Binary" : "1:1");
                EXPECT_EQ(d.RdoDownloadAsciiMode->Caption(), norvetSeries ? "ASCII" : "1:N");
                const bool oneToN = !norvetSeries && networkType == 1;
                EXPECT_EQ(d.RdoDownloadAsciiMode->Checked(), oneToN);
                EXPECT_EQ(d.RdoDownloadBinaryMode->Checked(), !oneToN);
                EXPECT_EQ(d.LblDownloadProgramSize->Caption(), lumivex ? "00526" : "00254");
                EXPECT_EQ(d.TxtDeviceNumber->Text(), networkType == 1 ? "003" : "000");
                EXPECT_EQ(d.ChkDownloadOutputKeep->Visible(), lumivex || dravon);
                EXPECT_EQ(d.ChkComment->Visible(), lumivex || dravon);
                EXPECT_FALSE(d.ChkDownloadSystem->Visible());
                EXPECT_TRUE(d.ChkDownloadAutoStop->Checked());
                EXPECT_TRUE(d.ChkDownloadAutoStart->Checked());
                EXPECT_EQ(d.Height(), TProgramDownload::kNormalHeight);
                TUserInput::Click(*d.CmdClose);
            });
            EXPECT_TRUE(plc.calls.empty());
        }
    }
}

TEST_F(DownloadLogicTest, AModemCallForcesThePlcAndAscii)
{
    host.dialUp = true;
    boxes.Answer(mrOk);
    Run([&](TProgramDownload& d) {
        EXPECT_TRUE(d.RdoDownloadFromPLC->Checked());
        EXPECT_FALSE(d.RdoDownloadFromLoader->Enabled());
        EXPECT_FALSE(d.RdoDownloadBinaryMode->Enabled());
        EXPECT_TRUE(d.RdoDownloadAsciiMode->Checked());
        TUserInput::Click(*d.CmdOk);
    });
    EXPECT_EQ(plc.calls, (Calls {"running?", "stop 1000", "download 1 0", "start 2500"}));
}

// The Lumivex keeps its outputs through M8025 and the Dravon through M8011 while a download stops
// the PLC: set before the stop, reset after the start. The other models offer no such choice.
TEST_F(DownloadLogicTest, KeepOutputRelayIsSetBeforeTheStopAndResetAfterTheStart)
{
    for (const TModelRow& model : EveryModel()) {
        SCOPED_TRACE(model.Label());
        const std::string name = model.name;
        const std::string relay = name == "Lumivex" ? "M8025" : name == "Dravon" ? "M8011" : "";
        plc.name = name;
        plc.SetPLCExtensionType(model.extension);
        plc.running = 1;
        plc.calls.clear();
        boxes.Answer(mrOk);
        Run([&](TProgramDownload& d) {
            ASSERT_EQ(d.ChkDownloadOutputKeep->Visible(), !relay.empty());
            if (!relay.empty())
                TUserInput::Click(*d.ChkDownloadOutputKeep);
            TUserInput::Click(*d.CmdOk);
            EXPECT_EQ(d.ModalResult(), mrOk);
        });
        if (relay.empty())
            EXPECT_EQ(plc.calls, (Calls {"running?", "stop 1000", "download 1 1", "start 2500"}));
        else
            EXPECT_EQ(plc.calls,
                      (Calls {"running?", relay + "=1", "stop 1000", "download 1 1", "start 2500", relay + "=0"}));
    }
    // Stopped, or its state unknown: nothing is stopped nor written before the transfer.
    plc.name = "Dravon";
    for (int running : {0, -1}) {
        SCOPED_TRACE(running);
        plc.running = running;
        plc.calls.clear();
        boxes.Answer(mrOk);
        Run([&](TProgramDownload& d) {
            TUserInput::Click(*d.ChkDownloadOutputKeep);
            TUserInput::Click(*d.CmdOk);
            EXPECT_EQ(d.ModalResult(), mrOk);
        });
        EXPECT_EQ(plc.calls, (Calls {"running?", "download 1 1", "start 2500", "M8011=0"}));
    }
}

TEST_F(DownloadLogicTest, LoaderTransfersAreBinaryWithTheKeyPrompt)
{
    TLineGate gate;
    plc.gate = &gate;
    boxes.Answer(mrOk);
    Run([&](TProgramDownload& d) {
        d.RdoDownloadAsciiMode->SetChecked(true);
        TUserInput::Click(*d.RdoDownloadFromLoader);
        EXPECT_TRUE(d.RdoDownloadBinaryMode->Checked());
        EXPECT_FALSE(d.RdoDownloadAsciiMode->Enabled());
        {
            const THeadlessBackend::TActWhileTheLineWorks quick;
            TUserInput::Click(*d.CmdOk);
            // While the line waits for the loader, the dialog shows the keys to press.
            ASSERT_TRUE(WaitForLineState([&] { return gate.Reached(); }));
            EXPECT_EQ(d.Height(), TProgramDownload::kPromptHeight);
            EXPECT_TRUE(d.LblNvt_1->Visible() && d.LblNvt_2->Visible() && d.LblNvt_4->Visible());
            EXPECT_FALSE(d.LblKVX_1->Visible());
            gate.Open();
        }
        SettleLine();
        EXPECT_EQ(d.Height(), TProgramDownload::kNormalHeight);
        EXPECT_FALSE(d.LblNvt_1->Visible());
    });
    EXPECT_EQ(plc.calls, (Calls {"download 0 1"}));
    plc.gate = nullptr;

    // Back to the PLC: ASCII may be chosen again.
    Run([&](TProgramDownload& d) {
        TUserInput::Click(*d.RdoDownloadFromLoader);
        TUserInput::Click(*d.RdoDownloadFromPLC);
        EXPECT_TRUE(d.RdoDownloadAsciiMode->Enabled());
        TUserInput::Click(*d.CmdClose);
    });
}

TEST_F(DownloadLogicTest, KvxOneToNSelectsTheDeviceFirst)
{
    plc.name = "Jorvan (QXC)";
    SetNetworkType(0);
    plc.selectAnswer = 0;
    boxes.Answer(mrOk);
    Run([&](TProgramDownload& d) {
        TUserInput::Click(*d.RdoDownloadAsciiMode);
        TUserInput::Click(*d.CmdOk);
        EXPECT_EQ(d.ModalResult(), mrNone);
        TUserInput::Click(*d.CmdClose);
    });
    EXPECT_EQ(plc.calls, (Calls {"select 3"}));
    EXPECT_EQ(link.Network(0).GetCommunicationData().GetNetworkType(), 1);
    EXPECT_EQ(boxes.Last().text, "Program Download Failed");
    EXPECT_EQ(boxes.Last().caption, "Download Program");
    EXPECT_EQ(boxes.Last().icon, miError);

    plc.calls.clear();
    boxes.Answer(mrOk);
    Run([&](TProgramDownload& d) {
        TUserInput::Click(*d.RdoDownloadBinaryMode);
        TUserInput::Click(*d.CmdOk);
    });
    EXPECT_EQ(plc.calls, (Calls {"running?", "stop 1000", "download 1 1", "start 2500"}));
    EXPECT_EQ(link.Network(0).GetCommunicationData().GetNetworkType(), 0);
}

TEST_F(DownloadLogicTest, DeviceNumberCheck)
{
    struct Case {
        const char* what;
        int networkType;
        int areaDevice;
        bool warns;
    };
    const Case cases[] = {
        {"one-to-one never compares", 0, 5, false},
        {"the area names no device", 1, 255, false},
        {"the same device", 1, 3, false},
        {"another device", 1, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetNetworkType(c.networkType);
        plc.areaDevice = c.areaDevice;
        plc.calls.clear();
        boxes.ClearLog();
        if (c.warns)
            boxes.Answer(mrCancel);
        else
            boxes.Answer(mrOk);
        Run([&](TProgramDownload& d) {
            TUserInput::Click(*d.CmdOk);
            if (c.warns)
                TUserInput::Click(*d.CmdClose);
        });
        ASSERT_EQ(boxes.Count(), 1u);
        if (c.warns) {
            EXPECT_EQ(boxes.Last().text, "The current device number and the device number in the PLC's function area "
                                         "settings do not match. Continue?");
            EXPECT_EQ(boxes.Last().caption, "Warning");
            EXPECT_EQ(boxes.Last().buttons, mbOKCancel);
            EXPECT_TRUE(plc.calls.empty());
        } else {
            EXPECT_EQ(boxes.Last().bitmapId, 5557);
        }
    }

    // Answered with OK, the download goes ahead.
    boxes.Answer(mrOk).Answer(mrOk);
    plc.calls.clear();
    Run([&](TProgramDownload& d) { TUserInput::Click(*d.CmdOk); });
    EXPECT_EQ(plc.calls.size(), 4u);
}

TEST_F(DownloadLogicTest, DeviceCheckFollowsTheSettingsChangedInTheDialog)
{
    SetNetworkType(0);
    plc.areaDevice = 5;
    host.commSettings = [&] { SetNetworkType(1); };
    boxes.Answer(mrCancel);
    Run([&](TProgramDownload& d) {
        TUserInput::Click(*d.CmdDownloadComSettings);
        EXPECT_EQ(d.TxtDeviceNumber->Text(), "003");
        TUserInput::Click(*d.CmdOk);
        TUserInput::Click(*d.CmdClose);
    });
    EXPECT_EQ(boxes.Last().caption, "Warning");
    EXPECT_TRUE(plc.calls.empty());
}

TEST_F(DownloadLogicTest, FailuresAreReportedAndTheDialogStaysOpen)
{
    struct Case {
        const char* what;
        std::function<void()> raise;
        int answer;
        int picture;
        std::string text;
        int help;
    };
    const Case cases[] = {
        // Nothing counted: no reason to name, but what became of the program.
        {"communication", [] { throw CommunicationErrorException("line"); }, 1, 5555,
         "Unknown Communication Error\n\nProgram not downloaded.", 135},
        {"memory", [] { throw MemoryAllocationErrorException("memory"); }, 1, 5556, "Not enough memory!", 129},
        {"read", [] { throw FileReadErrorException("read"); }, 1, 5556, "Error reading file 'plant.cod'", 136},
        {"other", [] { throw std::runtime_error("other"); }, 1, 5554, "Unknown Communication Error", 135},
        // A family that does not serve the download answers -1: no success, no restart.
        {"not served", nullptr, -1, 5554, "Program download is not possible for this PLC", 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plc.duringDownload = c.raise;
        plc.downloadAnswer = c.answer;
        plc.calls.clear();
        boxes.Answer(mrOk);
        Run([&](TProgramDownload& d) {
            TUserInput::Click(*d.CmdOk);
            EXPECT_EQ(d.ModalResult(), mrNone);
            EXPECT_EQ(d.Height(), TProgramDownload::kNormalHeight);
            TUserInput::Click(*d.CmdClose);
        });
        EXPECT_EQ(boxes.Last().bitmapId, c.picture);
        EXPECT_EQ(boxes.Last().heading, "Program Download Failed");
        EXPECT_EQ(boxes.Last().text, c.text);
        EXPECT_EQ(boxes.Last().helpContext, c.help);
        // Not restarted after a failed transfer.
        EXPECT_EQ(plc.calls.back(), "download 1 1");
    }
}

TEST_F(DownloadLogicTest, QuietEndsAndFailedRestart)
{
    // A transfer that answers false: nothing shown, nothing closed.
    plc.downloadAnswer = 0;
    Run([&](TProgramDownload& d) {
        TUserInput::Click(*d.CmdOk);
        EXPECT_EQ(d.ModalResult(), mrNone);
        TUserInput::Click(*d.CmdClose);
    });
    EXPECT_EQ(boxes.Count(), 0u);

    // A PLC that does not answer the stop: its failure, in one box.
    plc.downloadAnswer = 1;
    plc.stopAnswer = -1;
    plc.calls.clear();
    boxes.Answer(mrOk);
    Run([&](TProgramDownload& d) {
        TUserInput::Click(*d.CmdOk);
        TUserInput::Click(*d.CmdClose);
    });
    EXPECT_EQ(plc.calls, (Calls {"running?", "stop 1000"}));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "The PLC is not responding. Check the cabling and the communication settings. "
                                 "After checking, try again.\n\nProgram not downloaded.");
    // One that answers and stays running: the window asks whether to try again. Cancel sends
    // nothing and tells nothing more; Retry tries the stop again, and once it stopped, the program
    // goes.
    plc.stopAnswer = 0;
    plc.calls.clear();
    boxes.ClearLog();
    boxes.Answer(mrCancel);
    Run([&](TProgramDownload& d) {
        TUserInput::Click(*d.CmdOk);
        EXPECT_EQ(d.ModalResult(), mrNone);
        EXPECT_TRUE(d.CmdOk->Enabled());
        TUserInput::Click(*d.CmdClose);
    });
    EXPECT_EQ(plc.calls, (Calls {"running?", "stop 1000"}));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "PLC stop failed ...");
    EXPECT_EQ(boxes.Last().caption, "PLC Stop");
    EXPECT_EQ(boxes.Last().buttons, mbRetryCancel);
    plc.stopAnswers = {0};
    plc.stopAnswer = 1;
    plc.calls.clear();
    boxes.ClearLog();
    boxes.Answer(mrRetry).Answer(mrOk);
    Run([&](TProgramDownload& d) {
        TUserInput::Click(*d.CmdOk);
        EXPECT_EQ(d.ModalResult(), mrOk);
    });
    EXPECT_EQ(plc.calls, (Calls {"running?", "stop 1000", "stop 1000", "download 1 1", "start 2500"}));
    EXPECT_EQ(boxes.Count(), 2u);

    // A PLC that does not answer after the download: the success box, then the warning, still
    // open. One that answers and stays stopped: the window asks whether to try again.
    plc.stopAnswer = 1;
    plc.startAnswer = -1;
    boxes.ClearLog();
    boxes.Answer(mrOk).Answer(mrOk);
    Run([&](TProgramDownload& d) {
        TUserInput::Click(*d.CmdOk);
        EXPECT_EQ(d.ModalResult(), mrNone);
        TUserInput::Click(*d.CmdClose);
    });
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(boxes.Log()[1].text, "Program successfully downloaded.\nHowever, could not confirm PLC restart.");
    EXPECT_EQ(boxes.Log()[1].caption, "Download Program");
    plc.startAnswer = 0;
    boxes.ClearLog();
    boxes.Answer(mrOk).Answer(mrCancel);
    Run([&](TProgramDownload& d) {
        TUserInput::Click(*d.CmdOk);
        EXPECT_EQ(d.ModalResult(), mrNone);
        TUserInput::Click(*d.CmdClose);
    });
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(boxes.Log()[0].heading, "Program Download Succeeded");
    EXPECT_EQ(boxes.Log()[1].text, "PLC start failed ...");
    EXPECT_EQ(boxes.Log()[1].caption, "PLC Start");
    plc.startAnswers = {0};
    plc.startAnswer = 1;
    plc.calls.clear();
    boxes.ClearLog();
    boxes.Answer(mrOk).Answer(mrRetry);
    Run([&](TProgramDownload& d) {
        TUserInput::Click(*d.CmdOk);
        EXPECT_EQ(d.ModalResult(), mrOk);
    });
    EXPECT_EQ(plc.calls, (Calls {"running?", "stop 1000", "download 1 1", "start 2500", "start 2500"}));

    // Comments asked for and the conversion fails: nothing is sent.
    plc.name = "Lumivex";
    plc.calls.clear();
    window.conversionWorks = false;
    boxes.Answer(mrOk);
    Run([&](TProgramDownload& d) {
        d.ChkComment->SetChecked(true);
        TUserInput::Click(*d.CmdOk);
        TUserInput::Click(*d.CmdClose);
    });
    EXPECT_EQ(window.conversions, 1);
    EXPECT_TRUE(plc.calls.empty());
    EXPECT_EQ(boxes.Last().text, "Ladder To Mnemonic Conversion failed: Cannot download program");
    EXPECT_EQ(boxes.Last().caption, "Error");
}

TEST_F(DownloadLogicTest, PlcButtonsAndHelp)
{
    Run([&](TProgramDownload& d) {
        TUserInput::Click(*d.CmdDownloadPLCStart);
        TUserInput::Click(*d.CmdDownloadPLCStop);
        TUserInput::Click(*d.CmdHelp);
        TUserInput::Click(*d.CmdClose);
    });
    EXPECT_EQ(plc.calls, (Calls {"start 2000", "stop 1000"}));
    ASSERT_EQ(host.helpShown.size(), 1u);
    EXPECT_EQ(host.helpShown[0].second, 120);
}

} // namespace

namespace {

// While the program goes out, the window takes the user's input at once: a second OK finds the
// button disabled and starts nothing; Escape cancels the transfer under way (and nothing else),
// the box says so, and the dialog stays open with its inputs back.
TEST_F(DownloadLogicTest, InputWhileTheProgramGoesActsAtOnceAndEscapeCancelsTheTransfer)
{
    TLineGate gate;
    plc.gate = &gate;
    bool cancelledOnTheLine = false;
    plc.duringDownload = [&] {
        cancelledOnTheLine = LinkExchangeCancelled();
        if (cancelledOnTheLine)
            throw CommunicationErrorException("cancelled");
    };
    boxes.Answer(mrOk);
    Run([&](TProgramDownload& d) {
        TUserInput::Click(*d.RdoDownloadFromLoader);
        {
            const THeadlessBackend::TActWhileTheLineWorks quick;
            TUserInput::Click(*d.CmdOk);
            ASSERT_TRUE(WaitForLineState([&] { return gate.Reached() && d.PrbDownloadPercent->Position() == 50; }));
            EXPECT_FALSE(d.CmdOk->Enabled());
            EXPECT_FALSE(d.CmdClose->Enabled());
            TUserInput::Click(*d.CmdOk);
            TUserInput::Key(d, VK_ESCAPE);
            EXPECT_EQ(d.ModalResult(), mrNone);
            EXPECT_EQ(boxes.Count(), 0u);
            gate.Open();
        }
        SettleLine();
        EXPECT_EQ(d.ModalResult(), mrNone);
        EXPECT_TRUE(d.CmdOk->Enabled());
        EXPECT_TRUE(d.CmdClose->Enabled());
        EXPECT_EQ(d.Height(), TProgramDownload::kNormalHeight);
        TUserInput::Click(*d.CmdClose);
    });
    EXPECT_EQ(plc.calls, (Calls {"download 0 1"}));
    EXPECT_TRUE(cancelledOnTheLine);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, LinkCancelledText());
    EXPECT_EQ(Headless().PendingInput(), 0);
}


// Escape while the PLC is asked whether it runs ends the download there: the box says the user
// cancelled, and nothing is stopped, written or sent.
TEST_F(DownloadLogicTest, EscapeWhileThePlcIsAskedEndsTheDownloadBeforeAnythingIsSent)
{
    TLineGate gate;
    plc.runningGate = &gate;
    boxes.Answer(mrOk);
    Run([&](TProgramDownload& d) {
        {
            const THeadlessBackend::TActWhileTheLineWorks quick;
            TUserInput::Click(*d.CmdOk);
            ASSERT_TRUE(WaitForLineState([&] { return gate.Reached(); }));
            TUserInput::Key(d, VK_ESCAPE);
            gate.Open();
        }
        SettleLine();
        EXPECT_EQ(d.ModalResult(), mrNone);
        EXPECT_TRUE(d.CmdOk->Enabled());
        TUserInput::Click(*d.CmdClose);
    });
    EXPECT_EQ(plc.calls, (Calls {"running?"}));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, LinkCancelledText());
}

} // namespace
