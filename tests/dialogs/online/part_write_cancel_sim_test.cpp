// "Program Download During Run" against the simulated Lumivex PLC, running, on a line slow enough to
// press Escape in: before the data frame goes (the request taken), while it is on the line (cut
// there, or gone whole into an adapter that keeps what it took), after it went (its reply still to
// come), and where the reply to the data frame is lost. The box says what the running PLC may now
// run: where the whole change had gone out, that it may have taken it and how to tell. The PLC's
// memory, program and run state are read back before, after and after the next three commands,
// which work at once.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "dialogs/online/online_frame.h"
#include "dialogs/online/program_part_write.h"
#include "families/norvet/norvet_models.h"
#include "families/tesrin/tesrin.h"
#include "families/tesrin/tesrin_part_write.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "plc/link/line_worker.h"
#include "plc/link/plc_network.h"
#include "plc/link/serial_io.h"
#include "platform/system/modal_result.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "sim/norvet_plc_sim.h"
#include "sim/pty_line.h"
#include "sim/sim_link.h"
#include "support/scripted_message_boxes.h"

// Named, so that its helpers stay apart from those of the other files of its batch.
namespace part_write_cancel {
namespace {

class TPartWriteFrame : public IOnlineFrame {
public:
    bool HasActiveLadderWindow() override { return true; }
    CPlc* ActiveLadderPlc() override { return plc; }
    bool IsPlcMonitored(const CPlc&) override { return false; }
    std::string GetComPortSetting() override { return "COM1"; }
    int GetDeviceNumberSetting() override { return 0; }
    std::unique_ptr<CPlc> CreateDefaultPlc() override { return std::make_unique<CNorvet>(); }
    void SetMonitoring(int, bool) override {}
    void ClearPortErrorDialog(int) override {}
    void RunCommunicationSettings() override {}
    CPlc* plc = nullptr;
};

// The user presses Escape in the wait window once `when` holds: the window learns on the window
// thread what the job on the line waits for, and its Escape ends that job.
class TEscapeWhen : public ILinkWaitWindow {
public:
    explicit TEscapeWhen(std::function<bool(const TLinkWaitState&)> when) : when_(std::move(when))
    {
        SetLinkWaitWindow(this);
    }
    ~TEscapeWhen() override { SetLinkWaitWindow(nullptr); }
    void Waiting(const TLinkWaitState&) override {}
    void LineWaiting(const TLinkWaitState& state, std::uint64_t ticket) override
    {
        if (!pressed && when_ && when_(state)) {
            pressed = true;
            CancelLineJob(ticket);
        }
    }
    bool pressed = false;

private:
    std::function<bool(const TLinkWaitState&)> when_;
};

enum class TMoment { kBeforeData, kInData, kDataGoneWhole, kAfterData, kDataReplyLost };

struct TCase {
    const char* name;
    TMoment moment;
};

const TCase kCases[] = {
    {"EscapeBeforeTheData", TMoment::kBeforeData},       {"EscapeInTheData", TMoment::kInData},
    {"EscapeWithTheDataGoneWhole", TMoment::kDataGoneWhole}, {"EscapeAfterTheData", TMoment::kAfterData},
    {"DataReplyLost", TMoment::kDataReplyLost},
};

class PartWriteCancel : public ::testing::TestWithParam<int> {};

TEST_P(PartWriteCancel, TheBoxSaysWhatTheRunningPlcMayHaveTaken)
{
    const TMoment moment = kCases[GetParam()].moment;
    Headless().Reset();
    // 1200 baud on the link's clock at a fifth: the data frame is on the line for about 0.8 s.
    TSimLink link(1, "[COM1]\nBaudRate=1200\n", 0.2);
    const std::string device = link.Far(0).DevicePath();
    if (moment == TMoment::kDataGoneWhole) {
        SetPseudoTerminalDriverTakesAtOnce(device, true);
        SetPseudoTerminalAdapterKeepsWhatItTook(device, true);
    }
    TNorvetPlcSim sim(link.Far(0));
    sim.SetFamily(TSimFamily::kLumivex, CTesrin::Lumivex24);
    sim.SetLineRate(1200);
    const CByteArray running = LumivexSimImage(CTesrin::Lumivex24, 90, 2);
    sim.SetProgram(running);
    sim.SetRunning(true);
    sim.SetWord('D', 10, 0x1111);
    sim.SetWord('D', 20, 0x2222);
    sim.Start();
    CTesrin plc;
    plc.SetPLCExtensionType(static_cast<unsigned char>(CTesrin::Lumivex24));
    plc.SetComPort(0);
    TPartWriteFrame frame;
    frame.plc = &plc;
    CLadder ladder;
    ladder.SetFilename(link.Folder().File("plant.ldr"));
    ladder.SetCodeRead(std::string(), LumivexSimImage(CTesrin::Lumivex24, 90, 3));
    TPartWriteRequest request;
    request.mode = 1;
    request.size = 90;
    const std::string held = sim.Snapshot();

    switch (moment) {
    case TMoment::kBeforeData: {
        TNorvetSimFault late {TNorvetSimFault::kLate};
        late.lateMs = 3000;
        sim.Inject(late);
        break;
    }
    case TMoment::kAfterData: {
        TNorvetSimFault late {TNorvetSimFault::kLate};
        late.after = 1;
        late.lateMs = 3000;
        sim.Inject(late);
        break;
    }
    case TMoment::kDataReplyLost: sim.Inject({TNorvetSimFault::kLost, '0', 1}); break;
    default: break;
    }
    TScriptedMessageBoxes boxes;
    boxes.Answer(mrOk);
    TProgressBar* progress = nullptr;
    bool pressed = false;
    {
        TEscapeWhen user([&](const TLinkWaitState& state) {
            switch (moment) {
            case TMoment::kBeforeData: return state.kind == TLinkWaitKind::Reply && sim.AwaitingBlock();
            case TMoment::kInData:
            case TMoment::kDataGoneWhole:
                return state.kind == TLinkWaitKind::Send && progress && progress->Position() > 0;
            case TMoment::kAfterData: return state.kind == TLinkWaitKind::Reply && sim.Program() != running;
            default: return false;
            }
        });
        Headless().ExpectModal("ProgramPartWrite", [&](TForm& form) {
            auto& dialog = dynamic_cast<TProgramPartWrite&>(form);
            progress = dialog.PrbDownloadPercent;
            TUserInput::Click(*dialog.CmdOk);
        });
        EXPECT_EQ(RunProgramPartWrite(nullptr, frame, &ladder, &plc, request), mrAbort);
        pressed = user.pressed;
    }
    EXPECT_EQ(pressed, moment != TMoment::kDataReplyLost);

    // The box, by what had gone when the user pressed Escape.
    const bool whole = moment == TMoment::kDataGoneWhole || moment == TMoment::kAfterData ||
                       moment == TMoment::kDataReplyLost;
    ASSERT_EQ(boxes.Count(), 1u);
    const std::string mayHaveTaken = "\n\n" + LoadResString(9938);
    if (moment == TMoment::kDataReplyLost)
        EXPECT_EQ(boxes.Last().text, LoadResString(97).substr(0, LoadResString(97).find("\n\n")) +
                                         "\n\nProgram not downloaded." + mayHaveTaken);
    else
        EXPECT_EQ(boxes.Last().text, LinkCancelledText() + (whole ? mayHaveTaken : std::string()));
    EXPECT_EQ(boxes.Last().heading, "Program Download Failed");
    // What the PLC runs is what the box says: its program where not the whole change had gone
    // (an adapter may still be handing it the rest of a change gone whole).
    if (!whole) {
        EXPECT_TRUE(sim.Program() == running);
    }
    EXPECT_EQ(sim.Snapshot(), held);
    EXPECT_TRUE(sim.Running());
    sim.ClearFaults();

    // The next three commands, right at once.
    const int errors = link.Network(0).GetErrorCount(csAllErrors);
    unsigned short word = 0;
    EXPECT_EQ(plc.ReadOneWordOperand(COperand("D0010"), word), 1) << "last request " << sim.LastRequest();
    EXPECT_EQ(word, 0x1111);
    EXPECT_EQ(plc.IsRunning(), 1);
    word = 0;
    EXPECT_EQ(plc.ReadOneWordOperand(COperand("D0020"), word), 1);
    EXPECT_EQ(word, 0x2222);
    EXPECT_EQ(link.Network(0).GetErrorCount(csAllErrors), errors);
    // The change where the whole of it had gone.
    EXPECT_EQ(sim.Snapshot(), held);
    EXPECT_EQ(sim.Program() != running, whole);
    EXPECT_FALSE(sim.AwaitingBlock());
    EXPECT_TRUE(sim.Running());

    sim.Stop();
    link.Network(0).ClosePort();
    Headless().Reset();
}

INSTANTIATE_TEST_SUITE_P(Moments, PartWriteCancel, ::testing::Range(0, static_cast<int>(std::size(kCases))),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(kCases[info.param].name); });

} // namespace
} // namespace part_write_cancel
