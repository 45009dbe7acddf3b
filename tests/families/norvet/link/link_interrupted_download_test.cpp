// A download of the Norvet series interrupted, in each family of the series, against a simulated
// PLC that waits for the rest of a block for ever: the user presses Escape in the wait window
// before the program block goes (the request taken, its reply still to come), while it is on the
// line (cut there, or gone whole into an adapter that keeps what it took) and after it went (its
// reply still to come); or the reply to the request the PLC took is lost or garbled. A PLC that
// counts the block from the request takes whatever comes next as the block; one that frames it
// from the block's first byte lets pass what comes before the block's start. The PLC's
// memory, program and run state are read back before, after the interruption and after the next
// two commands, which work at once: each read gives its own operand's value, and so does a
// monitored row. What the download left in the PLC is what the link says: its program, or the new
// one only where the whole block had gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/line_settle.h"
#include "../../../plc/monitor/monitor_test_support.h"
#include "families/norvet/norvet_frame.h"
#include "families/norvet/norvet_models.h"
#include "families/norvet/norvet_transfer.h"
#include "families/sorbel/sorbel.h"
#include "families/tesrin/tesrin.h"
#include "foundation/exceptions.h"
#include "plc/link/comm_errors.h"
#include "plc/link/plc_network.h"
#include "plc/link/serial_io.h"
#include "plc/monitor/monitor_cycle.h"
#include "plc/monitor/monitor_view.h"
#include "sim/norvet_plc_sim.h"
#include "sim/pty_line.h"
#include "sim/sim_link.h"
#include "support/scripted_message_boxes.h"

// Named, so that its helpers stay apart from those of the other files of its batch.
namespace norvet_interrupted_download {
namespace {

constexpr int kBaud = 1200;

// One family of the series: its PLC object, and two programs of its own.
struct TFamily {
    const char* name;
    TSimFamily family;
    int lumivexType;
    std::function<std::unique_ptr<CNorvetSeriesPlc>()> make;
    std::function<CByteArray(unsigned seed)> image;
};

const std::vector<TFamily>& Families()
{
    static const std::vector<TFamily> families = {
        {"Norvet", TSimFamily::kNorvet, 0, [] { return std::make_unique<CNorvet>(); },
         [](unsigned seed) { return NorvetSimImage(0, seed); }},
        {"Halvic", TSimFamily::kNorvet, 0, [] { return std::make_unique<CHalvic>(); },
         [](unsigned seed) { return NorvetSimImage(1, seed); }},
        {"Lumivex", TSimFamily::kLumivex, CTesrin::Lumivex10,
         [] {
             auto plc = std::make_unique<CTesrin>();
             plc->SetPLCExtensionType(static_cast<unsigned char>(CTesrin::Lumivex10));
             return plc;
         },
         [](unsigned seed) { return LumivexSimImage(CTesrin::Lumivex10, 300, seed); }},
        {"Dravon", TSimFamily::kDravon, 0, [] { return std::make_unique<CSorbel>(); },
         [](unsigned seed) { return DravonSimImage(2768, seed); }},
    };
    return families;
}

// Where the download is interrupted.
enum class TMoment {
    kBeforeBlock,     // Escape while the reply to the request the PLC took is still to come
    kInBlock,         // Escape while the block is on the line: what the port still held is dropped
    kGoneWhole,       // the same where the adapter had taken the whole block: it all goes
    kAfterBlock,      // Escape while the reply to the block the PLC took is still to come
    kReplyLost,       // the reply to the request the PLC took is lost
    kReplyGarbled,    // ... or garbled
};

struct TInterruption {
    const char* name;
    TMoment moment;
    bool framedFromItsStart = false;   // the PLC frames the block from its first byte
};

// A PLC that frames the block from its start differs where it waits for a block of which nothing
// has come: its request taken and no block sent.
const TInterruption kInterruptions[] = {
    {"EscapeBeforeTheBlock", TMoment::kBeforeBlock},
    {"EscapeInTheBlock", TMoment::kInBlock},
    {"EscapeWithTheBlockGoneWhole", TMoment::kGoneWhole},
    {"EscapeAfterTheBlock", TMoment::kAfterBlock},
    {"RequestReplyLost", TMoment::kReplyLost},
    {"RequestReplyGarbled", TMoment::kReplyGarbled},
    {"EscapeBeforeTheBlockFramedFromItsStart", TMoment::kBeforeBlock, true},
    {"RequestReplyLostFramedFromItsStart", TMoment::kReplyLost, true},
    {"RequestReplyGarbledFramedFromItsStart", TMoment::kReplyGarbled, true},
};

// The user presses Escape in the wait window once `when` holds.
class TEscapeWhen : public ILinkWaitWindow {
public:
    explicit TEscapeWhen(std::function<bool(const TLinkWaitState&)> when) : when_(std::move(when))
    {
        SetLinkWaitWindow(this);
    }
    ~TEscapeWhen() override
    {
        SetLinkWaitWindow(nullptr);
        ClearLinkCancel();
    }
    void Waiting(const TLinkWaitState& state) override
    {
        if (!pressed && when_ && when_(state)) {
            pressed = true;
            CancelLinkExchange();
        }
    }
    bool pressed = false;

private:
    std::function<bool(const TLinkWaitState&)> when_;
};

int Caught(const std::function<int()>& run)
{
    try {
        return run();
    } catch (const CommunicationErrorException&) {
        return -1;
    }
}

class InterruptedDownload : public ::testing::TestWithParam<std::tuple<int, int>> {
protected:
    const TFamily& Family() const { return Families()[static_cast<std::size_t>(std::get<0>(GetParam()))]; }
    const TInterruption& Interruption() const { return kInterruptions[std::get<1>(GetParam())]; }
};

// The link's clock runs short enough for the block's line time to take about a second.
double ClockFor(std::size_t blockBytes)
{
    const double lineSeconds = 11.0 * static_cast<double>(blockBytes) / kBaud;
    return std::min(0.3, 1.0 / lineSeconds);
}

TEST_P(InterruptedDownload, TheNextCommandsWorkAtOnceAndThePlcHoldsWhatTheLinkSays)
{
    const TFamily& family = Family();
    const TMoment moment = Interruption().moment;
    const CByteArray oldProgram = family.image(21);
    const CByteArray newProgram = family.image(22);
    const std::size_t block = newProgram.size() + 7;
    TSimLink link(1, "[COM1]\r\nBaudRate=" + std::to_string(kBaud) + "\r\n", ClockFor(block));
    const std::string device = link.Far(0).DevicePath();
    if (moment == TMoment::kGoneWhole) {
        SetPseudoTerminalDriverTakesAtOnce(device, true);
        SetPseudoTerminalAdapterKeepsWhatItTook(device, true);
    }
    TNorvetPlcSim sim(link.Far(0));
    sim.SetFamily(family.family, family.lumivexType);
    sim.SetLineRate(kBaud);
    sim.SetBlockOvertimeReads(0);
    sim.SetBlockFramedFromItsStart(Interruption().framedFromItsStart);
    sim.SetProgram(oldProgram);
    sim.SetWord('D', 10, 0x1111);
    sim.SetWord('D', 20, 0x2222);
    sim.SetBit('M', 17, true);
    sim.Start();
    const std::unique_ptr<CNorvetSeriesPlc> plc = family.make();
    plc->SetComPort(0);
    TScriptedMessageBoxes boxes;
    const std::string held = sim.Snapshot();

    switch (moment) {
    case TMoment::kBeforeBlock: {
        TNorvetSimFault late {TNorvetSimFault::kLate};
        late.lateMs = 3000;
        sim.Inject(late);
        break;
    }
    case TMoment::kAfterBlock: {
        TNorvetSimFault late {TNorvetSimFault::kLate};
        late.after = 1;
        late.lateMs = 2000;
        sim.Inject(late);
        break;
    }
    case TMoment::kReplyLost: sim.Inject({TNorvetSimFault::kLost}); break;
    case TMoment::kReplyGarbled: sim.Inject({TNorvetSimFault::kWrongBcc}); break;
    default: break;
    }
    const bool escape = moment == TMoment::kBeforeBlock || moment == TMoment::kInBlock ||
                        moment == TMoment::kGoneWhole || moment == TMoment::kAfterBlock;
    bool pressed = false;
    {
        TEscapeWhen user([&](const TLinkWaitState& state) {
            switch (moment) {
            case TMoment::kBeforeBlock: return state.kind == TLinkWaitKind::Reply && sim.AwaitingBlock();
            // Once the block's write has begun: the PLC's thread may not have read any of it yet.
            case TMoment::kInBlock: return state.kind == TLinkWaitKind::Send && sim.BlockGoing();
            case TMoment::kGoneWhole: return state.kind == TLinkWaitKind::Send && sim.BlockGoing();
            case TMoment::kAfterBlock: return state.kind == TLinkWaitKind::Reply && sim.Program() == newProgram;
            default: return false;
            }
        });
        EXPECT_EQ(Caught([&] { return plc->ProgramDownload(1, 1, newProgram, nullptr); }), -1);
        pressed = user.pressed;
    }
    EXPECT_EQ(pressed, escape);
    sim.ClearFaults();
    // Right after it: the PLC's memory and run state as they were, and its program too where the
    // block had not all gone.
    EXPECT_EQ(sim.Snapshot(), held);
    const bool mayHoldTheNew = moment == TMoment::kGoneWhole || moment == TMoment::kAfterBlock;
    EXPECT_TRUE(mayHoldTheNew || sim.Program() == oldProgram);
    const TProgramCut cut = link.Network(0).ProgramCut();

    // The next two commands, right at once: each read gives its own operand's value.
    const int errors = link.Network(0).GetErrorCount(csAllErrors);
    unsigned short word = 0;
    EXPECT_EQ(plc->ReadOneWordOperand(COperand("D0010"), word), 1) << "last request " << sim.LastRequest();
    EXPECT_EQ(word, 0x1111);
    word = 0;
    EXPECT_EQ(plc->ReadOneWordOperand(COperand("D0020"), word), 1) << "last request " << sim.LastRequest();
    EXPECT_EQ(word, 0x2222);
    EXPECT_EQ(link.Network(0).GetErrorCount(csAllErrors), errors);

    // What the PLC holds now: its memory and run state as before, waiting for nothing, and the new
    // program only where the whole block had gone, which the link then said.
    EXPECT_EQ(sim.Snapshot(), held);
    EXPECT_FALSE(sim.AwaitingBlock());
    const bool whole = sim.Program() == newProgram;
    EXPECT_TRUE(whole || sim.Program() == oldProgram);
    EXPECT_EQ(cut, whole ? TProgramCut::kWholeSent : TProgramCut::kNone);
    // Only Escape while the block was on the line may find it cut or whole, as the line had it.
    if (moment != TMoment::kInBlock) {
        EXPECT_EQ(whole, mayHoldTheNew);
    }

    // A monitored row of each operand shows its own value.
    TNetworkMonitorHost host(link.Host().Networks(), link.Host());
    link.Host().Networks().RegisterPlc(0, 0, plc.get());
    link.Host().SetPortMonitoring(0, true);
    ASSERT_GE(link.Network(0).OpenPort(), 0);
    TRecordingView rows;
    rows.recordPanels = false;
    RegisterMonitoredOperand(host, mkDirectMonitor, &rows, 3, COperand("D0010"), 0);
    RegisterMonitoredOperand(host, mkDirectMonitor, &rows, 3, COperand("D0020"), 1);
    RunMonitorStep(host);
    EXPECT_EQ(rows.Take(), (std::vector<std::string> {"row 0=4369", "row 1=8738"}));
    ClearMonitoredOperands();
    link.Host().SetPortMonitoring(0, false);
    link.Network(0).ClosePort();
    link.Host().Networks().DetachAllPlcs();
    EXPECT_EQ(link.Network(0).GetErrorCount(csAllErrors), errors);
    sim.Stop();
}

// Escape while a long program block goes, handed whole to an adapter that keeps what it took: the
// block still goes out over the line after the transfer has closed the port. The next command, on
// the port opened again, sends nothing before the block has gone (the PLC answers nothing that
// comes behind it before it has all of it), then works.
TEST(InterruptedDownloadOnAnAdapter, TheNextCommandWaitsForTheBlockOnThePortOpenedAgain)
{
    // 2051 bytes at 1200 baud: about 19 s on the line, nearly 4 s on the link's clock.
    TSimLink link(1, "[COM1]\r\nBaudRate=1200\r\n", 0.2);
    const std::string device = link.Far(0).DevicePath();
    SetPseudoTerminalDriverTakesAtOnce(device, true);
    SetPseudoTerminalAdapterKeepsWhatItTook(device, true);
    TNorvetPlcSim sim(link.Far(0));
    sim.SetLineRate(1200);
    sim.SetBlockOvertimeReads(0);
    sim.SetProgram(NorvetSimImage(2, 21));
    sim.SetWord('D', 10, 0x1111);
    sim.Start();
    CNorvet plc;
    plc.SetComPort(0);
    TScriptedMessageBoxes boxes;
    const std::string held = sim.Snapshot();
    const CByteArray image = NorvetSimImage(2, 22);
    {
        TEscapeWhen user([&](const TLinkWaitState& state) {
            return state.kind == TLinkWaitKind::Send && sim.BlockGoing();
        });
        EXPECT_EQ(Caught([&] { return plc.ProgramDownload(1, 1, image, nullptr); }), -1);
        ASSERT_TRUE(user.pressed);
    }
    // The transfer closed the port; the line is busy with the block for seconds yet.
    EXPECT_FALSE(link.Network(0).IsOpen());
    const std::chrono::steady_clock::time_point busyUntil = link.Network(0).LineBusyUntil();
    EXPECT_GT(busyUntil, std::chrono::steady_clock::now());
    EXPECT_TRUE(sim.AwaitingBlock());

    // The next command waits, its port opened again, while the PLC still takes the block. Its
    // first write begins no sooner than the block has left the line, however late the PLC's
    // thread reads it.
    class TWatch : public ILinkWaitWindow {
    public:
        TWatch(const TNorvetPlcSim& sim, std::string device, std::chrono::steady_clock::time_point busyUntil)
            : sim_(sim), device_(std::move(device)), busyUntil_(busyUntil)
        {
            SetLinkWaitWindow(this);
            InjectBeforeWrite(device_, &TWatch::Writing, this);
        }
        ~TWatch() override
        {
            SetLinkWaitWindow(nullptr);
            InjectBeforeWrite(device_, nullptr, nullptr);
        }
        void Waiting(const TLinkWaitState& state) override
        {
            if (state.kind == TLinkWaitKind::Send && sim_.AwaitingBlock())
                waitedForTheBlock = true;
        }
        static void Writing(void* watch)
        {
            auto* self = static_cast<TWatch*>(watch);
            self->wroteBehindTheBlock = std::chrono::steady_clock::now() < self->busyUntil_;
            self->wrote = true;
        }
        std::atomic<bool> wroteBehindTheBlock {false};
        std::atomic<bool> wrote {false};
        bool waitedForTheBlock = false;

    private:
        const TNorvetPlcSim& sim_;
        const std::string device_;
        const std::chrono::steady_clock::time_point busyUntil_;
    } watch(sim, device, busyUntil);
    unsigned short word = 0;
    EXPECT_EQ(plc.ReadOneWordOperand(COperand("D0010"), word), 1) << "last request " << sim.LastRequest();
    EXPECT_EQ(word, 0x1111);
    EXPECT_TRUE(watch.waitedForTheBlock);
    EXPECT_TRUE(watch.wrote);
    EXPECT_FALSE(watch.wroteBehindTheBlock);
    // The adapter delivered the block whole: the PLC stored it, and holds all else as before.
    EXPECT_TRUE(sim.Program() == image);
    EXPECT_EQ(sim.Snapshot(), held);
    EXPECT_FALSE(sim.AwaitingBlock());
    sim.Stop();
    link.Network(0).ClosePort();
}

// A block cut short of its last byte alone (the port dropped it at the Cancel): the PLC holds the
// whole block but its CR. What ends it must not complete it with the CR it lacks: the PLC,
// counting the block from the request or framing it from its first byte, refuses it and keeps its
// program, and the next command works at once.
TEST(InterruptedDownloadAtItsLastByte, ThePlcRefusesTheBlockAndKeepsItsProgram)
{
    for (const bool fromStart : {false, true}) {
        SCOPED_TRACE(fromStart ? "framed from its start" : "counted from the request");
        TSimLink link(1, "[COM1]\r\nBaudRate=9600\r\n", 0.1);
        TNorvetPlcSim sim(link.Far(0));
        sim.SetLineRate(9600);
        sim.SetBlockOvertimeReads(0);
        sim.SetBlockFramedFromItsStart(fromStart);
        const CByteArray program = NorvetSimImage(0, 21);
        sim.SetProgram(program);
        sim.SetWord('D', 10, 0x1111);
        sim.Start();
        CNorvet plc;
        plc.SetComPort(0);
        const std::string held = sim.Snapshot();
        ASSERT_GE(link.Network(0).OpenPort(), 0);
        const CByteArray image = NorvetSimImage(0, 22);
        std::string device = "FF";
        std::string sizeField = NorvetImageSizeFromCode(0)->sizeField;
        ASSERT_EQ(plc.SendRequestProgramTransfer('W', 'p', device.data(), sizeField.data()), 1);
        ASSERT_TRUE(NorvetSwitchToEightBits(0, 0));
        const std::string block = NorvetFrame(kNorvetEnq, device, "0" + std::string(image.begin(), image.end()));
        const auto cut = static_cast<unsigned int>(block.size() - 1);
        ASSERT_EQ(WritePort(0, block.data(), cut, 510), cut);
        EXPECT_FALSE(NorvetBlockWent(0, block.size(), cut, true, 8, device));
        // The transfer closes its port on the way out.
        link.Network(0).ClosePort();

        unsigned short word = 0;
        EXPECT_EQ(plc.ReadOneWordOperand(COperand("D0010"), word), 1) << "last request " << sim.LastRequest();
        EXPECT_EQ(word, 0x1111);
        EXPECT_TRUE(sim.Program() == program);
        EXPECT_FALSE(sim.AwaitingBlock());
        EXPECT_EQ(sim.Snapshot(), held);
        sim.Stop();
        link.Network(0).ClosePort();
    }
}

std::string Name(const ::testing::TestParamInfo<std::tuple<int, int>>& info)
{
    return std::string(Families()[static_cast<std::size_t>(std::get<0>(info.param))].name) +
           kInterruptions[std::get<1>(info.param)].name;
}

INSTANTIATE_TEST_SUITE_P(EveryFamily, InterruptedDownload,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(Families().size())),
                                            ::testing::Range(0, static_cast<int>(std::size(kInterruptions)))),
                         Name);

} // namespace
} // namespace norvet_interrupted_download
