// The download dialog with a Kvx PLC on a pty, the simulated Kvx PLC behind it: an ASCII download
// selects the station on a one-to-N line first and stops a running PLC through its start-control
// relays; a station that does not answer ends the download before anything else is sent.
#include <gtest/gtest.h>

#include "download_test_support.h"
#include "families/kvx/kvx_frame.h"
#include "families/kvx/kvx_models.h"
#include "plc/link/communication_data.h"
#include "plc/link/plc_network.h"
#include "platform/system/message_box.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "sim/kvx_plc_sim.h"
#include "sim/sim_link.h"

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
        window.codeFile = link.Folder().File("plant.cod");
        window.plc = &plc;
        plc.InitializeFunctionAreaSettings(&window.functionArea);
        plc.SetFunctionAreaDeviceNumber(&window.functionArea, 5);
        host.window = &window;
    }
    ~KvxDownloadSelect() override
    {
        sim.Stop();
        link.Network(0).ClosePort();
        Headless().Reset();
    }

    void DownloadAscii()
    {
        Headless().ExpectModal("ProgramDownload", [&](TForm& form) {
            auto& d = dynamic_cast<TProgramDownload&>(form);
            TUserInput::Click(*d.RdoDownloadAsciiMode);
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
};

TEST_F(KvxDownloadSelect, AsciiSelectsTheStationAndStopsThroughTheRelays)
{
    sim.SetRunning(true);
    boxes.Answer(mrOk).Answer(mrOk);
    DownloadAscii();
    EXPECT_EQ(link.Network(0).GetCommunicationData().GetNetworkType(), kKvxOneToN);
    ASSERT_FALSE(sim.Requests().empty());
    EXPECT_EQ(sim.Requests().front(), KvxSelectFrame(5));
    EXPECT_TRUE(sim.Selected());
    EXPECT_FALSE(sim.Running());
    EXPECT_TRUE(sim.Bit('M', 301));
    // The transfer itself is not served yet: it is reported as not done.
    ASSERT_GE(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().heading, "Program Download Failed");
}

TEST_F(KvxDownloadSelect, AStationThatDoesNotAnswerEndsTheDownload)
{
    sim.SetStation(6);
    sim.SetRunning(true);
    boxes.Answer(mrOk);
    DownloadAscii();
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().caption, "Download Program");
    EXPECT_EQ(boxes.Last().text, "Program Download Failed");
    EXPECT_EQ(sim.Requests().size(), 1u);   // the selection only
    EXPECT_TRUE(sim.Running());
}

} // namespace
