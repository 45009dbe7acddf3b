// The download dialog end to end: a Norvet PLC object on a pty with the simulated PLC behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "download_test_support.h"
#include "families/norvet/norvet_frame.h"
#include "families/norvet/norvet_models.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "plc/link/comm_errors.h"
#include "plc/link/communication_data.h"
#include "plc/link/plc_network.h"
#include "platform/serial/serial_port.h"
#include "sim/pty_line.h"
#include "platform/system/message_box.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "sim/norvet_loader_sim.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"
#include "support/model_features.h"
#include "support/line_settle.h"
#include "support/scripted_message_boxes.h"

namespace {

class DownloadSimTest : public ::testing::Test {
protected:
    DownloadSimTest() : link(1, "", 0.1), sim(link.Far(0))
    {
        Headless().Reset();
        plc.SetComPort(0);
        sim.Start();
        image = NorvetSimImage(1, 7);
        window.code = image;
        window.plc = &plc;
        window.words = static_cast<long>(image.size() / 2);
        window.bytes = static_cast<long>(image.size());
        window.functionArea.assign(image.begin(), image.begin() + plc.GetFunctionAreaSize());
        host.window = &window;
    }
    ~DownloadSimTest() override { Headless().Reset(); }

    // Opens the dialog, sets it up as the user would and presses "Download".
    int Download(const std::function<void(TProgramDownload&)>& choose)
    {
        int result = -1;
        Headless().ExpectModal("ProgramDownload", [&](TForm& form) {
            auto& d = dynamic_cast<TProgramDownload&>(form);
            choose(d);
            TUserInput::Click(*d.CmdOk);
            result = d.ModalResult();
            if (result == mrNone)
                TUserInput::Click(*d.CmdClose);
        });
        RunProgramDownload(nullptr, host);
        return result;
    }
    CPlcNetwork& Network() { return link.Network(0); }

    TSimLink link;
    TNorvetPlcSim sim;
    CNorvet plc;
    CByteArray image;
    TTestDownloadLadder window;
    TTestDownloadHost host;
    TScriptedMessageBoxes boxes;
};

TEST_F(DownloadSimTest, DownloadsInBinaryAndAsciiAroundAStopAndAStart)
{
    for (bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "ASCII");
        sim.SetProgram(CByteArray());
        sim.SetRunning(true);
        boxes.ClearLog();
        boxes.Answer(mrOk);
        EXPECT_EQ(Download([&](TProgramDownload& d) {
                      TUserInput::Click(binary ? *d.RdoDownloadBinaryMode : *d.RdoDownloadAsciiMode);
                  }),
                  mrOk);
        EXPECT_EQ(sim.Program(), image);
        EXPECT_TRUE(sim.Running());
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().bitmapId, 5557);
        EXPECT_EQ(boxes.Last().heading, "Program Download Succeeded");
        EXPECT_EQ(boxes.Last().text, "Program successfully downloaded");
        EXPECT_EQ(boxes.Last().caption, "Download Program");
        EXPECT_EQ(boxes.Last().helpContext, 120);
        EXPECT_EQ(Network().GetErrorCount(csAllErrors), 0);
    }
}

// A driver that takes the block at once (a USB adapter with a large buffer: its queue reads empty
// at once): the largest program at 1200 baud, whose line time is far beyond the final reply's
// time-out, is reported downloaded once the PLC has it, and the PLC is started after the box.
TEST(DownloadThroughADriverThatTakesTheBlockAtOnce, TheLargestProgramAtTheLowestRateIsReportedAndStarted)
{
    Headless().Reset();
    TSimLink link(1, "[COM1]\r\nBaudRate=1200\r\n", 0.01);
    SetPseudoTerminalDriverTakesAtOnce(link.Far(0).DevicePath(), true);
    TNorvetPlcSim sim(link.Far(0));
    sim.SetLineRate(1200);
    sim.Start();
    sim.SetRunning(true);
    CNorvet plc;
    plc.SetComPort(0);
    const CByteArray image = NorvetSimImage(2, 8);
    TTestDownloadLadder window;
    window.code = image;
    window.plc = &plc;
    window.words = static_cast<long>(image.size() / 2);
    window.bytes = static_cast<long>(image.size());
    window.functionArea.assign(image.begin(), image.begin() + plc.GetFunctionAreaSize());
    TTestDownloadHost host;
    host.window = &window;
    TScriptedMessageBoxes boxes;
    boxes.Answer(mrOk);
    Headless().ExpectModal("ProgramDownload", [&](TForm& form) {
        auto& d = dynamic_cast<TProgramDownload&>(form);
        TUserInput::Click(*d.RdoDownloadBinaryMode);
        TUserInput::Click(*d.CmdOk);
        if (d.ModalResult() == mrNone)
            TUserInput::Click(*d.CmdClose);
    });
    RunProgramDownload(nullptr, host);

    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().heading, "Program Download Succeeded");
    EXPECT_EQ(sim.Program(), image);
    EXPECT_TRUE(sim.Running());
    EXPECT_EQ(link.Network(0).GetErrorCount(csAllErrors), 0);
    // The PLC was started after it took the block: the run relay's write follows the block.
    const auto requests = sim.Requests();
    const auto block = std::find(requests.begin(), requests.end(), NorvetFrame(kNorvetEnq, "FF", "0" + std::string(image.begin(), image.end())));
    ASSERT_NE(block, requests.end());
    EXPECT_TRUE(std::any_of(block, requests.end(), [](const std::string& r) { return r.find("Wm03001") != std::string::npos; }))
        << "last request " << sim.LastRequest();
    sim.Stop();
    link.Network(0).ClosePort();
    Headless().Reset();
}

TEST_F(DownloadSimTest, LeavesThePlcStoppedWhenAsked)
{
    sim.SetRunning(true);
    boxes.Answer(mrOk);
    EXPECT_EQ(Download([](TProgramDownload& d) { d.ChkDownloadAutoStart->SetChecked(false); }), mrOk);
    EXPECT_EQ(sim.Program(), image);
    EXPECT_FALSE(sim.Running());

    // A stopped PLC is started after the transfer.
    sim.SetProgram(CByteArray());
    boxes.Answer(mrOk);
    EXPECT_EQ(Download([](TProgramDownload&) {}), mrOk);
    EXPECT_TRUE(sim.Running());
}

TEST_F(DownloadSimTest, SendsToTheLoaderWithoutAskingForTheRunState)
{
    sim.Stop();   // the loader is on the line, not the PLC
    TNorvetLoaderSim loader(link.Far(0));
    loader.StartReceiving();
    boxes.Answer(mrOk);
    EXPECT_EQ(Download([](TProgramDownload& d) {
                  d.RdoDownloadAsciiMode->SetChecked(true);
                  TUserInput::Click(*d.RdoDownloadFromLoader);
              }),
              mrOk);
    ASSERT_TRUE(loader.Wait()) << loader.Failure();
    EXPECT_EQ(loader.Received(), image);
    EXPECT_EQ(boxes.Last().bitmapId, 5557);
}

// Notes what the download dialog shows, and how far the line has got, each time the program
// lets its windows paint.
// The loader's prompt is on the screen as soon as Download is pressed, and while the line waits
// for the user to press the loader's keys the program takes the user's input at once, with no
// button in the dialog to start a second exchange.
TEST_F(DownloadSimTest, TheLoaderPromptShowsAtOnceAndInputActsWhileTheLineWaitsForTheLoader)
{
    sim.Stop();
    TNorvetLoaderSim loader(link.Far(0));
    boxes.Answer(mrOk);
    auto other = MakeOwned<TForm>(nullptr);
    other->SetName("Other");
    auto* button = other->CreateControl<TButton>(other.get(), "Button1", 8, 8, 75, 25);
    std::vector<std::size_t> clickedAfterBoxes;
    button->OnClick = [&](TComponent*) { clickedAfterBoxes.push_back(boxes.Count()); };
    other->Show();
    bool enabledAfter = false;
    Headless().ExpectModal("ProgramDownload", [&](TForm& form) {
        auto& d = dynamic_cast<TProgramDownload&>(form);
        TUserInput::Click(*d.RdoDownloadFromLoader);
        {
            const THeadlessBackend::TActWhileTheLineWorks quick;
            // The loader speaks once the download has opened the port, whenever the line gets there.
            loader.StartReceiving();
            TUserInput::Click(*d.CmdOk);
            EXPECT_TRUE(d.LblNvt_1->Visible() && d.LblNvt_2->Visible());
            EXPECT_EQ(d.Height(), 330);
            EXPECT_FALSE(d.CmdOk->Enabled());
            // The transfer is on the line, and the click acts now.
            TUserInput::Click(*button);
            EXPECT_EQ(clickedAfterBoxes, (std::vector<std::size_t> {0u}));
        }
        SettleLine();
        enabledAfter = d.CmdOk->Enabled();
        EXPECT_EQ(d.Height(), TProgramDownload::kNormalHeight);
    });
    RunProgramDownload(nullptr, host);
    ASSERT_TRUE(loader.Wait()) << loader.Failure();
    EXPECT_EQ(loader.Received(), image);
    EXPECT_EQ(boxes.Last().heading, "Program Download Succeeded");
    EXPECT_TRUE(enabledAfter);
}

TEST_F(DownloadSimTest, RefusesAnotherDeviceNumberOnAOneToNLink)
{
    Network().GetCommunicationData().SetNetworkType(1);
    plc.SetDeviceNumber(2);
    sim.SetDeviceNumber(2);
    plc.SetFunctionAreaDeviceNumber(&window.functionArea, 4);
    boxes.Answer(mrCancel);
    EXPECT_EQ(Download([](TProgramDownload& d) { EXPECT_EQ(d.TxtDeviceNumber->Text(), "002"); }), mrNone);
    EXPECT_EQ(boxes.Last().caption, "Warning");
    EXPECT_TRUE(sim.Requests().empty());
    EXPECT_TRUE(sim.Program() != image);
}

// Each failure's box has the dialog's caption and names the reason the port counted in words to
// act on, with what became of the program.
TEST_F(DownloadSimTest, ReportsEachFailureWithItsCause)
{
    using F = TNorvetSimFault;
    const std::string notDownloaded = "\n\nProgram not downloaded.";
    struct Case {
        const char* what;
        F fault;
        char protection;
        std::string text;
    };
    const Case cases[] = {
        // Not stopped, the PLC refuses a program while it runs: the reply's own code is named.
        {"refused while running", {F::kNg, '0', 0, 0}, '0', FormatText(LoadResString(9894), "Write During Run, Receiving NG Reply") + notDownloaded},
        // Protected against downloads.
        {"protected", {F::kNg, '0', 0, 0}, '1', FormatText(LoadResString(9893), "Protect Error, Receiving NG Reply") + notDownloaded},
        // The download request's reply comes with a wrong block check.
        {"garbled reply", {F::kWrongBcc, '0', 1, 1}, '0', FormatText(LoadResString(9890), "Sum Check Mismatch") + notDownloaded},
        // The run-state request is answered, then the PLC falls silent: as the other commands say it.
        {"silent PLC", {F::kSilent, '0', 1, -1}, '0', LoadResString(97)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim.ClearFaults();
        sim.ResetLine();
        sim.SetRunning(c.protection == '0');
        sim.SetProtection(c.protection, 1234);
        if (c.fault.times != 0)
            sim.Inject(c.fault);
        boxes.Answer(mrOk);
        EXPECT_EQ(Download([](TProgramDownload& d) { d.ChkDownloadAutoStop->SetChecked(false); }), mrNone);
        EXPECT_EQ(boxes.Last().bitmapId, 5555);
        EXPECT_EQ(boxes.Last().caption, "Download Program");
        EXPECT_EQ(boxes.Last().heading, "Program Download Failed");
        EXPECT_EQ(boxes.Last().text, c.text);
        EXPECT_EQ(boxes.Last().helpContext, 135);
        EXPECT_TRUE(sim.Program() != image);
    }
    sim.SetProtection('0', 0);
    sim.ClearFaults();
    sim.ResetLine();

    // A window that holds no whole image sends nothing, and the box names its code.
    window.code.resize(100);
    boxes.Answer(mrOk);
    EXPECT_EQ(Download([](TProgramDownload& d) { d.ChkDownloadAutoStop->SetChecked(false); }), mrNone);
    EXPECT_EQ(boxes.Last().bitmapId, 5556);
    EXPECT_EQ(boxes.Last().text, FormatText(LoadResString(114), window.codeFile));
    EXPECT_EQ(boxes.Last().helpContext, 136);
}

// The models that keep their outputs through a relay while a download stops them, each its own
// PLC object against the simulated PLC of its family: the Dravon through M8011, every Lumivex
// model through M8025, set before the PLC is stopped and reset once it runs again.
TEST(DownloadKeepingOutputs, TheRelayIsSetBeforeTheStopAndResetAfterTheStart)
{
    for (const TModelRow& model : EveryModel()) {
        const std::string name = model.name;
        if (name != "Dravon" && name != "Lumivex")
            continue;
        SCOPED_TRACE(model.Label());
        const bool dravon = name == "Dravon";
        const std::string relay = dravon ? "8011" : "8025";
        Headless().Reset();
        TSimLink link(1, "", 0.1);
        TNorvetPlcSim sim(link.Far(0));
        sim.SetFamily(dravon ? TSimFamily::kDravon : TSimFamily::kLumivex, model.extension);
        sim.Start();
        sim.SetRunning(true);
        std::unique_ptr<CPlc> plc = NewModel(model);
        plc->SetComPort(0);
        const CByteArray image = dravon ? DravonSimImage(2768) : LumivexSimImage(model.extension, 700);
        TTestDownloadLadder window;
        window.code = image;
        window.plc = plc.get();
        window.words = static_cast<long>(image.size() / 2);
        window.bytes = static_cast<long>(image.size());
        window.functionArea.assign(image.begin(), image.begin() + plc->GetFunctionAreaSize());
        TTestDownloadHost host;
        host.window = &window;
        TScriptedMessageBoxes boxes;
        boxes.Answer(mrOk);
        Headless().ExpectModal("ProgramDownload", [&](TForm& form) {
            auto& d = dynamic_cast<TProgramDownload&>(form);
            ASSERT_TRUE(d.ChkDownloadOutputKeep->Visible());
            if (!d.ChkDownloadOutputKeep->Checked())
                TUserInput::Click(*d.ChkDownloadOutputKeep);
            TUserInput::Click(*d.CmdOk);
            if (!d.ModalEnded())
                TUserInput::Click(*d.CmdClose);
        });
        RunProgramDownload(nullptr, host);
        EXPECT_EQ(boxes.Last().heading, "Program Download Succeeded");
        EXPECT_EQ(sim.Program(), image);
        EXPECT_TRUE(sim.Running());
        // The writes of the relay and of the run relay, in the order the PLC took them.
        std::vector<std::string> writes;
        for (const std::string& request : sim.Requests()) {
            const std::size_t at = request.find("Wm");
            if (at != std::string::npos && request.size() >= at + 7)
                writes.push_back(request.substr(at + 2, 5));
        }
        EXPECT_EQ(writes, (std::vector<std::string> {relay + "1", "80000", "80001", relay + "0"}));
        Headless().Reset();
    }
}

} // namespace
