// Reads of two operands with different values, one after the other as a monitoring cycle makes
// them, from the simulated PLC of each family of the Norvet series whose replies come late at
// random: a share of them (5 or 30 in 100, every reply the PLC sends, a step probe's answer too)
// by half a second to eight seconds. The link's own clock runs at a twentieth so that a run of a
// thousand reads takes minutes. Reported per thousand reads: the reads that gave the other
// operand's value (wrong_per_1000, which must stay 0), those that failed (failed_per_1000), and
// the link's seconds a read took on average.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "families/norvet/norvet_models.h"
#include "families/sorbel/sorbel.h"
#include "families/tesrin/tesrin.h"
#include "plc/link/plc_network.h"
#include "plc/operand.h"
#include "sim/norvet_plc_sim.h"
#include "sim/pty_line.h"
#include "sim/sim_link.h"

#include "message_box_bench_support.h"

// Named, so that its helpers stay apart from those of the other files of its batch.
namespace norvet_late_reply_bench {
namespace {

constexpr int kBaud = 9600;
constexpr double kClock = 0.05;
constexpr int kReads = 1000;

struct TFamily {
    TSimFamily family;
    int lumivexType;
    std::function<std::unique_ptr<CNorvetSeriesPlc>()> make;
};

TFamily Family(int index)
{
    switch (index) {
    case 0: return {TSimFamily::kNorvet, 0, [] { return std::make_unique<CNorvet>(); }};
    case 1: return {TSimFamily::kNorvet, 0, [] { return std::make_unique<CHalvic>(); }};
    case 2:
        return {TSimFamily::kLumivex, CTesrin::Lumivex10, [] {
                    auto plc = std::make_unique<CTesrin>();
                    plc->SetPLCExtensionType(static_cast<unsigned char>(CTesrin::Lumivex10));
                    return plc;
                }};
    default: return {TSimFamily::kDravon, 0, [] { return std::make_unique<CSorbel>(); }};
    }
}

void BM_NorvetReadsWithLateReplies(benchmark::State& state)
{
    const TFamily family = Family(static_cast<int>(state.range(0)));
    const int percent = static_cast<int>(state.range(1));
    int wrong = 0, failed = 0, late = 0;
    double seconds = 0;
    for (auto _ : state) {
        TQuietBoxes boxes;
        TSimLink link(1, "[COM1]\r\nBaudRate=" + std::to_string(kBaud) + "\r\n", kClock);
        TNorvetPlcSim sim(link.Far(0));
        sim.SetFamily(family.family, family.lumivexType);
        sim.SetLineRate(kBaud);
        sim.SetWord('D', 10, 0x1111);
        sim.SetWord('D', 20, 0x2222);
        sim.SetLateAtRandom(percent, 500, 8000, 20261216u + static_cast<unsigned>(state.range(0)));
        sim.Start();
        const std::unique_ptr<CNorvetSeriesPlc> plc = family.make();
        plc->SetComPort(0);
        link.Host().SetPortMonitoring(0, true);
        if (link.Network(0).OpenPort() < 0) {
            state.SkipWithError("the port does not open");
            break;
        }
        const auto start = std::chrono::steady_clock::now();
        for (int read = 0; read < kReads; ++read) {
            const bool first = read % 2 == 0;
            unsigned short word = 0;
            if (plc->ReadOneWordOperand(COperand(first ? "D0010" : "D0020"), word) != 1)
                ++failed;
            else if (word != (first ? 0x1111 : 0x2222))
                ++wrong;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kClock;
        late += sim.RepliesLateAtRandom();
        link.Host().SetPortMonitoring(0, false);
        sim.Stop();
        link.Network(0).ClosePort();
    }
    const double runs = static_cast<double>(state.iterations());
    const double per1000 = 1000.0 / (kReads * runs);
    state.counters["wrong_per_1000"] = wrong * per1000;
    state.counters["failed_per_1000"] = failed * per1000;
    state.counters["late_replies_per_1000"] = late * per1000;
    state.counters["link_s_per_read"] = seconds / (kReads * runs);
}

BENCHMARK(BM_NorvetReadsWithLateReplies)
    ->ArgNames({"family", "late_percent"})
    ->ArgsProduct({{0, 1, 2, 3}, {5, 30}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace
} // namespace norvet_late_reply_bench
