// Cancel in the middle of a program download, through the download dialog against the simulated
// PLCs on a line slow enough to cancel in. The Kvx PLC: the box says that nothing more was sent,
// and it is so (what the port still held is dropped, the PLC gets no byte more); the PLC, left in
// its data phase, is brought out of it before the next command, which works.
#include <gtest/gtest.h>

#include <algorithm>

#include "download_test_support.h"
#include "families/kvx/kvx_frame.h"
#include "families/kvx/kvx_models.h"
#include "families/norvet/norvet_models.h"
#include "foundation/resource_strings.h"
#include "plc/link/comm_errors.h"
#include "plc/link/communication_data.h"
#include "plc/link/plc_network.h"
#include "plc/link/serial_io.h"
#include "platform/system/file.h"
#include "platform/system/message_box.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "sim/kvx_plc_sim.h"
#include "sim/norvet_plc_sim.h"
#include "sim/pty_line.h"
#include "dialogs/online/link_wait.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "sim/sim_link.h"
#include "support/line_settle.h"
#include "support/scripted_message_boxes.h"

namespace {

TEST(DownloadCancelSim, CancelSendsNothingMoreAndTheNextCommandWorks)
{
    Headless().Reset();
    // 2400 baud on the link's clock at a twentieth: 2048 bytes take about half a second.
    TSimLink link(1, "[COM1]\nBaudRate=2400\n", 0.05);
    TKvxPlcSim sim(link.Far(0));
    sim.SetLineRate(2400);
    sim.Start();
    CJorvanA plc;
    plc.SetComPort(0);
    const CByteArray image = KvxSimImage(0, 11);
    TDownloadTarget target(plc, image);
    TScriptedMessageBoxes boxes;
    boxes.Answer(mrOk);
    // Cancel once the program is on its way.
    TProgressBar* progress = nullptr;
    TCancelWhen wait([&](const TLinkWaitState& state) {
        return progress && progress->Position() > 0 && state.kind == TLinkWaitKind::Send;
    });
    ExpectBinaryDownload([&](TProgramDownload& d) { progress = d.PrbDownloadPercent; });
    RunProgramDownload(nullptr, target.host);

    // One box, and what it says: the PLC holds part of the program now.
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, LinkCancelledText() + "\n\n" + LoadResString(9934));
    // The PLC waits for the rest of its program: what the port says it still owes it is what had
    // not left the port when the user cancelled.
    const std::size_t owed = link.Network(0).EchoedPhaseRest().size();
    ASSERT_GT(owed, 0u);
    ASSERT_LT(owed, image.size());
    EXPECT_TRUE(sim.InDataPhase());

    // The next command first ends the data phase with blank bytes, then runs: the PLC's program
    // is the part that had gone, and blanks; nothing that went after the Cancel reached it.
    sim.SetRunning(true);
    EXPECT_EQ(plc.IsRunning(), 1) << "last request " << sim.LastRequest();
    EXPECT_FALSE(sim.InDataPhase());
    EXPECT_TRUE(link.Network(0).EchoedPhaseRest().empty());
    CByteArray expected(image.begin(), image.end() - static_cast<long>(owed));
    expected.resize(image.size(), 0xFF);
    const CByteArray program = sim.Program();
    const auto parted = std::mismatch(program.begin(), program.end(), expected.begin(), expected.end());
    EXPECT_TRUE(program == expected) << "the PLC's program (" << program.size() << " bytes) parts from what had gone ("
                                     << image.size() - owed << " of " << image.size() << " bytes) at byte "
                                     << (parted.first - program.begin());

    sim.Stop();
    link.Network(0).ClosePort();
    Headless().Reset();
}

// The same through a USB adapter that had taken the whole Norvet program block when the user
// pressed Cancel: the driver's flush cannot reach it, so it all reaches the PLC, which stores it.
// The box says so, and the next command first lets the PLC's answer pass, then works.
TEST(DownloadCancelSim, ABlockGoneWholeIsSaidToHaveReachedThePlc)
{
    Headless().Reset();
    TSimLink link(1, "[COM1]\nBaudRate=1200\n", 0.2);
    SetPseudoTerminalDriverTakesAtOnce(link.Far(0).DevicePath(), true);
    SetPseudoTerminalAdapterKeepsWhatItTook(link.Far(0).DevicePath(), true);
    TNorvetPlcSim sim(link.Far(0));
    sim.SetLineRate(1200);
    sim.SetBlockOvertimeReads(0);
    sim.SetWord('D', 10, 0x1111);
    sim.Start();
    CNorvet plc;
    plc.SetComPort(0);
    const CByteArray image = NorvetSimImage(0, 31);
    TDownloadTarget target(plc, image);
    TScriptedMessageBoxes boxes;
    boxes.Answer(mrOk);
    class TEscapeOnceTheBlockComes : public ILinkWaitWindow {
    public:
        explicit TEscapeOnceTheBlockComes(const TNorvetPlcSim& sim) : sim_(sim) { SetLinkWaitWindow(this); }
        ~TEscapeOnceTheBlockComes() override { SetLinkWaitWindow(nullptr); }
        void Waiting(const TLinkWaitState&) override {}
        void LineWaiting(const TLinkWaitState& state, std::uint64_t ticket) override
        {
            if (!pressed && state.kind == TLinkWaitKind::Send && sim_.BlockGoing()) {
                pressed = true;
                CancelLineJob(ticket);
            }
        }
        bool pressed = false;

    private:
        const TNorvetPlcSim& sim_;
    } wait(sim);
    ExpectBinaryDownload();
    RunProgramDownload(nullptr, target.host);
    ASSERT_TRUE(wait.pressed);

    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, LinkCancelledText() + "\n\n" + LoadResString(9929));
    unsigned short word = 0;
    EXPECT_EQ(plc.ReadOneWordOperand(COperand("D0010"), word), 1) << "last request " << sim.LastRequest();
    EXPECT_EQ(word, 0x1111);
    EXPECT_TRUE(sim.Program() == image);
    EXPECT_EQ(link.Network(0).GetErrorCount(csAllErrors), 0);

    sim.Stop();
    link.Network(0).ClosePort();
    Headless().Reset();
}

// While the program goes out, the user clicks in another window and then Cancel in the window
// that says what the line waits for: the click acts at once (the transfer goes on), and the
// Cancel ends the transfer; the box says so.
TEST(DownloadCancelSim, InputActsAtOnceWhileTheProgramGoesAndTheWaitWindowsCancelEndsIt)
{
    Headless().Reset();
    // 1200 baud on the link's clock at a fifth: the block of 508 bytes takes about a second.
    TSimLink link(1, "[COM1]\nBaudRate=1200\n", 0.2);
    TNorvetPlcSim sim(link.Far(0));
    sim.SetLineRate(1200);
    sim.Start();
    CNorvet plc;
    plc.SetComPort(0);
    const CByteArray image = NorvetSimImage(0, 7);
    TDownloadTarget target(plc, image);
    TScriptedMessageBoxes boxes;
    boxes.Answer(mrOk);
    TLinkWaitWindow waitWindow(nullptr);
    auto program = MakeOwned<TForm>(nullptr);
    program->SetName("Program");
    auto* button = program->CreateControl<TButton>(program.get(), "Button1", 8, 8, 75, 25);
    std::vector<std::size_t> clickedAfterBoxes;
    button->OnClick = [&](TComponent*) { clickedAfterBoxes.push_back(boxes.Count()); };
    program->Show();

    const auto shownWait = [] {
        for (TForm* form : Application()->Forms())
            if (auto* shown = dynamic_cast<TLinkWait*>(form); shown != nullptr && shown->Visible())
                return shown;
        return static_cast<TLinkWait*>(nullptr);
    };
    Headless().ExpectModal("ProgramDownload", [&](TForm& form) {
        auto& d = dynamic_cast<TProgramDownload&>(form);
        d.ChkDownloadAutoStart->SetChecked(false);
        TUserInput::Click(*d.RdoDownloadBinaryMode);
        {
            const THeadlessBackend::TActWhileTheLineWorks quick;
            TUserInput::Click(*d.CmdOk);
            ASSERT_TRUE(WaitForLineState([&] { return d.PrbDownloadPercent->Position() > 0; }));
            TUserInput::Click(*button);
            EXPECT_EQ(clickedAfterBoxes, (std::vector<std::size_t> {0u})) << "the click waited for the transfer";
            ASSERT_TRUE(WaitForLineState([&] { return shownWait() != nullptr; }));
            TUserInput::Click(*shownWait()->CmdCancel);
        }
        SettleLine();
        EXPECT_EQ(d.ModalResult(), mrNone);
        TUserInput::Click(*d.CmdClose);
    });
    RunProgramDownload(nullptr, target.host);

    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text.rfind(LinkCancelledText(), 0), 0u) << boxes.Last().text;
    EXPECT_EQ(shownWait(), nullptr);

    sim.Stop();
    link.Network(0).ClosePort();
    Headless().Reset();
}

} // namespace

