// A download of the Norvet series interrupted, at 9600 baud on the link's own clock, against the
// simulated PLC of each family that waits for the rest of a block for ever: Escape before the
// program block goes (the reply to the request taken comes a read time-out late), while it is on
// the line (cut, or gone whole into an adapter that keeps what it took), after it went (its reply
// a read time-out late), or the reply to the request taken is lost or garbled; a PLC that counts the
// block from the request, or one that frames it from the block's first byte; and a Lumivex download
// during run on a running PLC, Escape before its data frame, in it, with it gone whole into an
// adapter, after it, or its answer lost. Reported: the time
// from the interruption (the Escape, or the download's end where a reply was lost or garbled) to
// the end of the next command that works (a word read), and how many reads failed before it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "families/norvet/norvet_models.h"
#include "families/sorbel/sorbel.h"
#include "families/tesrin/tesrin.h"
#include "plc/link/plc_network.h"
#include "plc/link/serial_io.h"
#include "plc/operand.h"
#include "sim/norvet_plc_sim.h"
#include "sim/pty_line.h"
#include "sim/sim_link.h"

#include "message_box_bench_support.h"

namespace {

constexpr int kBaud = 9600;

enum class TMoment { kBeforeBlock, kInBlock, kGoneWhole, kAfterBlock, kReplyLost, kReplyGarbled };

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
            at = std::chrono::steady_clock::now();
            CancelLinkExchange();
        }
    }
    bool pressed = false;
    std::chrono::steady_clock::time_point at {};

private:
    std::function<bool(const TLinkWaitState&)> when_;
};

struct TFamily {
    TSimFamily family;
    int lumivexType;
    std::function<std::unique_ptr<CNorvetSeriesPlc>()> make;
    std::function<CByteArray(unsigned seed)> image;
};

TFamily Family(int index)
{
    switch (index) {
    case 0:
        return {TSimFamily::kNorvet, 0, [] { return std::make_unique<CNorvet>(); },
                [](unsigned seed) { return NorvetSimImage(0, seed); }};
    case 1:
        return {TSimFamily::kNorvet, 0, [] { return std::make_unique<CHalvic>(); },
                [](unsigned seed) { return NorvetSimImage(1, seed); }};
    case 2:
        return {TSimFamily::kLumivex, CTesrin::Lumivex10,
                [] {
                    auto plc = std::make_unique<CTesrin>();
                    plc->SetPLCExtensionType(static_cast<unsigned char>(CTesrin::Lumivex10));
                    return plc;
                },
                [](unsigned seed) { return LumivexSimImage(CTesrin::Lumivex10, 300, seed); }};
    default:
        return {TSimFamily::kDravon, 0, [] { return std::make_unique<CSorbel>(); },
                [](unsigned seed) { return DravonSimImage(2768, seed); }};
    }
}

void BM_NorvetInterruptedDownload(benchmark::State& state, TMoment moment, bool framedFromItsStart)
{
    const TFamily family = Family(static_cast<int>(state.range(0)));
    double seconds = 0;
    int failed = 0;
    for (auto _ : state) {
        TQuietBoxes boxes;
        TSimLink link(1, "[COM1]\r\nBaudRate=" + std::to_string(kBaud) + "\r\n", 1.0);
        const std::string device = link.Far(0).DevicePath();
        if (moment == TMoment::kGoneWhole) {
            SetPseudoTerminalDriverTakesAtOnce(device, true);
            SetPseudoTerminalAdapterKeepsWhatItTook(device, true);
        }
        TNorvetPlcSim sim(link.Far(0));
        sim.SetFamily(family.family, family.lumivexType);
        sim.SetLineRate(kBaud);
        sim.SetBlockOvertimeReads(0);
        sim.SetBlockFramedFromItsStart(framedFromItsStart);
        sim.SetProgram(family.image(1));
        sim.SetWord('D', 10, 0x1111);
        sim.Start();
        const std::unique_ptr<CNorvetSeriesPlc> plc = family.make();
        plc->SetComPort(0);
        const CByteArray program = family.image(2);
        TNorvetSimFault late {TNorvetSimFault::kLate};
        late.lateMs = 1000;
        switch (moment) {
        case TMoment::kBeforeBlock: sim.Inject(late); break;
        case TMoment::kAfterBlock:
            late.after = 1;
            sim.Inject(late);
            break;
        case TMoment::kReplyLost: sim.Inject({TNorvetSimFault::kLost}); break;
        case TMoment::kReplyGarbled: sim.Inject({TNorvetSimFault::kWrongBcc}); break;
        default: break;
        }
        // The interruption: Escape, or the download's end where the reply was lost or garbled.
        std::chrono::steady_clock::time_point start {};
        {
            TEscapeWhen user([&](const TLinkWaitState& s) {
                switch (moment) {
                case TMoment::kBeforeBlock: return s.kind == TLinkWaitKind::Reply && sim.AwaitingBlock();
                case TMoment::kInBlock:
                case TMoment::kGoneWhole: return s.kind == TLinkWaitKind::Send && sim.BlockGoing();
                case TMoment::kAfterBlock: return s.kind == TLinkWaitKind::Reply && sim.Program() == program;
                default: return false;
                }
            });
            try {
                plc->ProgramDownload(1, 1, program, nullptr);
            } catch (const std::exception&) {
            }
            start = user.pressed ? user.at : std::chrono::steady_clock::now();
        }
        unsigned short word = 0;
        int reads = 0;
        while (reads < 10 && !(plc->ReadOneWordOperand(COperand("D0010"), word) == 1 && word == 0x1111))
            ++reads;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        failed += reads;
        sim.Stop();
        link.Network(0).ClosePort();
        if (reads == 10) {
            state.SkipWithError("no command worked after the interruption");
            break;
        }
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["to_next_command_s"] = seconds / n;
    state.counters["failed_reads"] = failed / n;
    // What the line carries at least: the program block (or what ends it) once.
    state.counters["line_limit_s"] = static_cast<double>(family.image(2).size() + 7) * 11.0 / kBaud;
}

// The download during run of a Lumivex-24 that runs: 90 program bytes, the data frame 413 bytes.
void BM_LumivexInterruptedPartDownload(benchmark::State& state, TMoment moment)
{
    double seconds = 0;
    int failed = 0;
    for (auto _ : state) {
        TQuietBoxes boxes;
        TSimLink link(1, "[COM1]\r\nBaudRate=" + std::to_string(kBaud) + "\r\n", 1.0);
        const std::string device = link.Far(0).DevicePath();
        if (moment == TMoment::kGoneWhole) {
            SetPseudoTerminalDriverTakesAtOnce(device, true);
            SetPseudoTerminalAdapterKeepsWhatItTook(device, true);
        }
        TNorvetPlcSim sim(link.Far(0));
        sim.SetFamily(TSimFamily::kLumivex, CTesrin::Lumivex24);
        sim.SetLineRate(kBaud);
        const CByteArray running = LumivexSimImage(CTesrin::Lumivex24, 90, 2);
        sim.SetProgram(running);
        sim.SetRunning(true);
        sim.SetWord('D', 10, 0x1111);
        sim.Start();
        CTesrin plc;
        plc.SetPLCExtensionType(static_cast<unsigned char>(CTesrin::Lumivex24));
        plc.SetComPort(0);
        CByteArray data(200, 0x11);
        data[16 + 3] = 90;
        data[16 + 4] = 0;
        data[16 + 5] = 0;
        TNorvetSimFault late {TNorvetSimFault::kLate};
        late.lateMs = 1000;
        switch (moment) {
        case TMoment::kBeforeBlock: sim.Inject(late); break;
        case TMoment::kAfterBlock:
            late.after = 1;
            sim.Inject(late);
            break;
        case TMoment::kReplyLost: sim.Inject({TNorvetSimFault::kLost, '0', 1}); break;
        default: break;
        }
        std::chrono::steady_clock::time_point start {};
        {
            TEscapeWhen user([&](const TLinkWaitState& s) {
                switch (moment) {
                case TMoment::kBeforeBlock: return s.kind == TLinkWaitKind::Reply && sim.AwaitingBlock();
                case TMoment::kInBlock:
                case TMoment::kGoneWhole: return s.kind == TLinkWaitKind::Send && sim.Requests().size() >= 1;
                case TMoment::kAfterBlock: return s.kind == TLinkWaitKind::Reply && sim.Program() != running;
                default: return false;
                }
            });
            try {
                plc.ProgramPartDownload(1, 0, 90, 0, 0, 0, 0x38, &data, nullptr);
            } catch (const std::exception&) {
            }
            start = user.pressed ? user.at : std::chrono::steady_clock::now();
        }
        unsigned short word = 0;
        int reads = 0;
        while (reads < 10 && !(plc.ReadOneWordOperand(COperand("D0010"), word) == 1 && word == 0x1111))
            ++reads;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        failed += reads;
        sim.Stop();
        link.Network(0).ClosePort();
        if (reads == 10) {
            state.SkipWithError("no command worked after the interruption");
            break;
        }
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["to_next_command_s"] = seconds / n;
    state.counters["failed_reads"] = failed / n;
    // What the line carries at least: the data frame once.
    state.counters["line_limit_s"] = 413.0 * 11.0 / kBaud;
}

#define PART_INTERRUPTION(name, moment)                                                                   \
    BENCHMARK_CAPTURE(BM_LumivexInterruptedPartDownload, name, moment)                                   \
        ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime()

PART_INTERRUPTION(escape_before_data, TMoment::kBeforeBlock);
PART_INTERRUPTION(escape_in_data, TMoment::kInBlock);
PART_INTERRUPTION(escape_data_gone_whole, TMoment::kGoneWhole);
PART_INTERRUPTION(escape_after_data, TMoment::kAfterBlock);
PART_INTERRUPTION(data_reply_lost, TMoment::kReplyLost);

#define INTERRUPTION(name, moment, fromStart)                                                             \
    BENCHMARK_CAPTURE(BM_NorvetInterruptedDownload, name, moment, fromStart)                             \
        ->ArgName("family")->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime()

INTERRUPTION(escape_before_block, TMoment::kBeforeBlock, false);
INTERRUPTION(escape_in_block, TMoment::kInBlock, false);
INTERRUPTION(escape_block_gone_whole, TMoment::kGoneWhole, false);
INTERRUPTION(escape_after_block, TMoment::kAfterBlock, false);
INTERRUPTION(request_reply_lost, TMoment::kReplyLost, false);
INTERRUPTION(request_reply_garbled, TMoment::kReplyGarbled, false);
// A PLC that frames the block from its first byte.
INTERRUPTION(escape_before_block_framed_from_start, TMoment::kBeforeBlock, true);
INTERRUPTION(request_reply_lost_framed_from_start, TMoment::kReplyLost, true);
INTERRUPTION(request_reply_garbled_framed_from_start, TMoment::kReplyGarbled, true);

} // namespace
