// The download dialog with a Kvx PLC on a pty, the simulated Kvx PLC behind it: an ASCII download
// selects the station on a one-to-N line first and stops a running PLC through its start-control
// relays; a station that does not answer ends the download before anything else is sent. Each
// radio choice sends the program in its form: binary raw on a one-to-one line, ASCII as echoed
// nibble characters, and to a loader when the loader asks.
#include <gtest/gtest.h>

#include <algorithm>

#include "download_test_support.h"
#include "families/kvx/kvx_frame.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "families/kvx/kvx_models.h"
#include "plc/link/comm_errors.h"
#include "plc/link/communication_data.h"
#include "plc/link/plc_network.h"
#include "platform/system/message_box.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "platform/system/file.h"
#include "sim/kvx_loader_sim.h"
#include "sim/kvx_plc_sim.h"
#include "sim/sim_link.h"
#include "support/scripted_message_boxes.h"

namespace {

class KvxDownloadSelect : public ::testing::Test {
protected:
    KvxDownloadSelect() : link(1, "", 0.05), sim(link.Far(0))
    {
        Headless().Reset();
        plc.SetComPort(0);
        plc.SetDeviceNumber(5);
        sim.SetStation(5);
        sim.Start();
        window.plc = &plc;
        plc.InitializeFunctionAreaSettings(&window.functionArea);
        plc.SetFunctionAreaDeviceNumber(&window.functionArea, 5);
        host.window = &window;
        WriteImage(image);
    }
    void WriteImage(const CByteArray& bytes) { window.code = bytes; }
    ~KvxDownloadSelect() override
    {
        sim.Stop();
        link.Network(0).ClosePort();
        Headless().Reset();
    }

    void DownloadAscii() { Download(false, false); }
    void Download(bool binary, bool toLoader)
    {
        Headless().ExpectModal("ProgramDownload", [&](TForm& form) {
            auto& d = dynamic_cast<TProgramDownload&>(form);
            if (toLoader)
                TUserInput::Click(*d.RdoDownloadFromLoader);
            TUserInput::Click(binary ? *d.RdoDownloadBinaryMode : *d.RdoDownloadAsciiMode);
            TUserInput::Click(*d.CmdOk);
            if (d.ModalResult() == mrNone)
                TUserInput::Click(*d.CmdClose);
        });
        RunProgramDownload(nullptr, host);
    }

    TSimLink link;
    TKvxPlcSim sim;
    CJorvanA plc;
    TTestDownloadLadder window;
    TTestDownloadHost host;
    TScriptedMessageBoxes boxes;
    const CByteArray image = KvxSimImage(0, 8);
};

TEST_F(KvxDownloadSelect, AsciiSelectsTheStationAndStopsThroughTheRelays)
{
    sim.SetRunning(true);
    boxes.Answer(mrOk).Answer(mrOk);
    DownloadAscii();
    EXPECT_EQ(link.Network(0).GetCommunicationData().GetNetworkType(), kKvxOneToN);
    ASSERT_FALSE(sim.Requests().empty());
    EXPECT_EQ(sim.FirstRequest(), KvxSelectFrame(5));
    EXPECT_TRUE(sim.Selected());
    // Stopped before the program went over (M302 reset), started again after it.
    const auto requests = sim.Requests();
    const auto stop = std::find(requests.begin(), requests.end(),
                                KvxCommandFrame(KvxCommand::kWriteBit, "2" + KvxNibbles(242, 2), kKvxOneToN));
    const auto program = std::find(requests.begin(), requests.end(), CKvxSeriesPlc::BuildDownloadCommand(2048, 1));
    EXPECT_LT(stop, program);
    EXPECT_NE(program, requests.end());
    EXPECT_TRUE(sim.Running());
    EXPECT_EQ(sim.Program(), image);
    ASSERT_GE(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Log()[0].heading, "Program Download Succeeded");
}

TEST_F(KvxDownloadSelect, BinarySendsTheProgramRawOnAOneToOneLine)
{
    link.Network(0).GetCommunicationData().SetNetworkType(kKvxOneToN);
    link.Host().RecordPortMonitoring(0, true);
    boxes.Answer(mrOk).Answer(mrOk);
    Download(true, false);
    EXPECT_EQ(link.Network(0).GetCommunicationData().GetNetworkType(), kKvxOneToOne);
    EXPECT_FALSE(IsPortMonitoring(0));
    EXPECT_EQ(sim.Program(), image);
    const auto requests = sim.Requests();
    EXPECT_NE(std::find(requests.begin(), requests.end(), std::string("@0800\r")), requests.end());
    ASSERT_GE(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Log()[0].heading, "Program Download Succeeded");
}

TEST_F(KvxDownloadSelect, ALoaderThatAsksGetsTheProgram)
{
    sim.Stop();
    TKvxLoaderSim loader(link.Far(0));
    loader.StartAsking(2048);
    boxes.Answer(mrOk);
    Download(true, true);
    ASSERT_TRUE(loader.Wait()) << loader.Failure();
    EXPECT_EQ(loader.Received(), image);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().heading, "Program Download Succeeded");
    EXPECT_FALSE(link.Network(0).IsOpen());
}

TEST_F(KvxDownloadSelect, ShortCodeIsReportedAndNothingIsSent)
{
    WriteImage(CByteArray(image.begin(), image.begin() + 1000));
    boxes.Answer(mrOk);
    Download(true, false);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().heading, "Program Download Failed");
    EXPECT_EQ(sim.Program(), KvxSimImage(0));
    EXPECT_FALSE(link.Network(0).IsOpen());
}

TEST_F(KvxDownloadSelect, AStationThatDoesNotAnswerEndsTheDownload)
{
    sim.SetStation(6);
    sim.SetRunning(true);
    boxes.Answer(mrOk);
    DownloadAscii();
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().caption, "Download Program");
    // The station's silence is told as the other commands tell it.
    EXPECT_EQ(boxes.Last().text, LoadResString(97));
    EXPECT_EQ(sim.Requests().size(), 1u);   // the selection only
    EXPECT_TRUE(sim.Running());
}

// A download the PLC refuses part-way names what went wrong, not the counter of the requests
// that went out before it (every accepted command counts there first): the fault is put on each
// reply in turn until it meets a step of the transfer, whose failure names the fault's counter.
TEST_F(KvxDownloadSelect, AFailureNamesTheCounterThatFailed)
{
    struct Case {
        const char* what;
        TKvxSimFault::Kind kind;
        char character;
        std::string text;
    };
    const Case cases[] = {
        {"the PLC answers with a CRC error", TKvxSimFault::kNegative, '6',
         FormatText(LoadResString(9895), "CRC Error, Receiving NG Reply") + "\n\nProgram not downloaded."},
        // Silent after the download command: it may have begun taking the program.
        {"the PLC falls silent", TKvxSimFault::kSilent, '0', LoadResString(97) + "\n\n" + LoadResString(9935)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int named = 0;
        for (int after = 0; after < 6 && named == 0; ++after) {
            SCOPED_TRACE(after);
            sim.ClearFaults();
            sim.SetRunning(true);
            TKvxSimFault fault {c.kind, c.character};
            fault.after = after;
            sim.Inject(fault);
            boxes.ClearLog();
            boxes.Answer(mrOk).Answer(mrOk);
            DownloadAscii();
            ASSERT_GE(boxes.Count(), 1u);
            const std::string text = boxes.Last().text;
            EXPECT_NE(text, LoadResString(GetCommErrorStringId(static_cast<unsigned>(int(csFirstKind) + int(ceValidRequest)))));
            if (boxes.Last().heading == "Program Download Failed") {
                EXPECT_EQ(text, c.text);
                ++named;
            }
        }
        EXPECT_GT(named, 0);
    }
}

} // namespace
