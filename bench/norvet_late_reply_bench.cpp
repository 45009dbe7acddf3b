// Reads of two operands with different values, one after the other as a monitoring cycle makes
// them, from the simulated PLC of each family of the Norvet series whose replies come late at
// random: a share of them (5 or 30 in 100, every reply the PLC sends, a step probe's answer too)
// by half a second to eight seconds. The link's own clock runs at a fiftieth so that a run of a
// thousand reads takes a few minutes (the Norvet entries; the other families read 250 times).
// Reported per thousand reads: the reads that gave the other operand's value (wrong_per_1000,
// which must stay 0), those that failed (failed_per_1000), the replies sent late, and the link's
// seconds a read took on average, with the line's own time for the requests and replies.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <optional>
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
constexpr double kClock = 0.02;
// Bytes a word read puts on the line: its request and its reply.
constexpr int kReadLineBytes = 13 + 11;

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
    const int reads = static_cast<int>(state.range(2));
    int wrong = 0, failed = 0, late = 0, recoveries = 0;
    double seconds = 0, recovering = 0;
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
        // From the end of a read that failed to the end of the next one that works.
        std::optional<std::chrono::steady_clock::time_point> failedAt;
        for (int read = 0; read < reads; ++read) {
            const bool first = read % 2 == 0;
            unsigned short word = 0;
            const bool worked = plc->ReadOneWordOperand(COperand(first ? "D0010" : "D0020"), word) == 1;
            const auto now = std::chrono::steady_clock::now();
            if (!worked) {
                ++failed;
                if (!failedAt)
                    failedAt = now;
                continue;
            }
            if (word != (first ? 0x1111 : 0x2222))
                ++wrong;
            if (failedAt) {
                recovering += std::chrono::duration<double>(now - *failedAt).count() / kClock;
                ++recoveries;
                failedAt.reset();
            }
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kClock;
        late += sim.RepliesLateAtRandom();
        link.Host().SetPortMonitoring(0, false);
        sim.Stop();
        link.Network(0).ClosePort();
    }
    const double all = static_cast<double>(state.iterations()) * reads;
    const double per1000 = 1000.0 / all;
    state.counters["wrong_per_1000"] = wrong * per1000;
    state.counters["failed_per_1000"] = failed * per1000;
    state.counters["late_replies_per_1000"] = late * per1000;
    state.counters["link_s_per_read"] = seconds / all;
    state.counters["to_next_read_that_works_s"] = recoveries > 0 ? recovering / recoveries : 0;
    // What the line carries at least for one read, on the link's clock as the entry runs it.
    state.counters["line_limit_s"] = all * kReadLineBytes * 11.0 / kBaud * kClock / state.iterations();
}

BENCHMARK(BM_NorvetReadsWithLateReplies)
    ->ArgNames({"family", "late_percent", "reads"})
    ->Args({0, 5, 1000})
    ->Args({0, 30, 1000})
    ->ArgsProduct({{1, 2, 3}, {5, 30}, {250}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace
} // namespace norvet_late_reply_bench
