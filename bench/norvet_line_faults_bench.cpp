// The Norvet-series line on a faulty line, per family and mix of faults (tests/sim/
// norvet_line_mix.h: replies late at random by up to ten seconds, lost, sent twice, the PLC
// answering a bad check in each way; and the mixes below, which the tests leave to this program):
// reads of two operands one after the other, with a write after every two reads, half of them
// refused by the PLC. The link's clock runs at a two-hundredth of real time, so that a thousand
// reads of a late mix take a minute or two; the mixes whose copies of replies come after the next
// request run it at real time, where the program meets the line's characters as it does on a real
// line. Reported: the reads that gave the other operand's value, the refused writes reported done
// and the taken writes reported failed without doubt (wrong_answers: 0 where the line can tell,
// the figure README gives where it cannot); the reads that failed and the writes left in doubt per
// 1000; and, on the link's
// clock, the time from a fault (the start of the first command that failed) to the end of the next
// read that worked, and from the end of the last command that failed: the first such time apart (a
// PLC the link has not yet seen answer the step probe is waited for longer), then the median and
// the worst of the others.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "plc/link/plc_network.h"
#include "sim/norvet_line_mix.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"

#include "message_box_bench_support.h"

// Named, so that its helpers stay apart from those of the other files of its batch.
namespace norvet_line_faults_bench {
namespace {

constexpr int kBaud = 9600;
constexpr double kClock = 0.005;

using TAnswer = norvet_line_mix::TAnswer;

// The mixes the tests run, then those whose figures README gives: a PLC that ignores a frame with a
// wrong check (or runs it) and loses a reply in a hundred; one whose late replies come later than
// the quiet the budget of what is owed allows; and a line that sends replies twice, the copy
// after the next request has begun.
const std::vector<norvet_line_mix::TMix>& BenchMixes()
{
    static const std::vector<norvet_line_mix::TMix> mixes = [] {
        std::vector<norvet_line_mix::TMix> all = norvet_line_mix::Mixes();
        all.push_back({"IgnoresTheProbeLost1", 0, 0, 0, 1, 0, TAnswer::kSilent});
        all.push_back({"RunsTheProbeLost1", 0, 0, 0, 1, 0, TAnswer::kRunAsIfRight});
        all.push_back({"Late30To10sLost2Doubled2Silent", 30, 200, 10000, 2, 2, TAnswer::kSilent});
        all.push_back({"Late30To10sLost2Doubled2RunAsIfRight", 30, 200, 10000, 2, 2, TAnswer::kRunAsIfRight});
        all.push_back({"Doubled5CopiesAfterTheNextRequest0To30ms", 0, 0, 0, 0, 5, TAnswer::kNak, 0, 30000});
        // A repeater that sends one reply in ten, or every reply, again 0 to 40 ms after the next
        // request began, the PLC answering at once or 10 to 50 ms after each request.
        all.push_back({"Doubled10CopiesAfterTheNextRequest0To40ms", 0, 0, 0, 0, 10, TAnswer::kNak, 0, 40000});
        all.push_back({"Late10To50msDoubled10CopiesAfter0To40ms", 100, 10, 50, 0, 10, TAnswer::kNak, 0, 40000});
        all.push_back({"Doubled100CopiesAfterTheNextRequest0To40ms", 0, 0, 0, 0, 100, TAnswer::kNak, 0, 40000});
        all.push_back({"Late10To50msDoubled100CopiesAfter0To40ms", 100, 10, 50, 0, 100, TAnswer::kNak, 0, 40000});
        return all;
    }();
    return mixes;
}

// Mixes run at the link's real time: copies that come a few characters after a request (the
// program meets the line's characters as on a real line), and a PLC that loses a reply now and then
// (the time to the next good read is the line's, not the program's own turns magnified).
bool AtRealTime(const norvet_line_mix::TMix& mix)
{
    return mix.copyMinUs >= 0 || (mix.latePercent == 0 && mix.lostPercent > 0);
}

void BM_NorvetLineFaults(benchmark::State& state)
{
    const auto& family = norvet_line_mix::Families()[static_cast<std::size_t>(state.range(0))];
    const auto& mix = BenchMixes()[static_cast<std::size_t>(state.range(1))];
    const int reads = static_cast<int>(state.range(2));
    const double clock = AtRealTime(mix) ? 1.0 : kClock;
    state.SetLabel(std::string(family.name) + " " + mix.name);
    norvet_line_mix::TTally tally;
    int writesInDoubt = 0;
    std::vector<double> recoveries, afterFailures;
    for (auto _ : state) {
        TQuietBoxes boxes;
        TSimLink link(1, "[COM1]\r\nBaudRate=" + std::to_string(kBaud) + "\r\n", clock);
        TNorvetPlcSim sim(link.Far(0));
        sim.SetFamily(family.family, family.lumivexType);
        sim.SetLineRate(kBaud);
        norvet_line_mix::PrepareMemory(sim);
        norvet_line_mix::ApplyMix(sim, mix, 20261216u + static_cast<unsigned>(state.range(0) * 31 + state.range(1)));
        sim.Start();
        const auto plc = family.make();
        plc->SetComPort(0);
        link.Host().SetPortMonitoring(0, true);
        if (link.Network(0).OpenPort() < 0) {
            state.SkipWithError("the port does not open");
            break;
        }
        // When the fault under way began (faulted): a flag of its own, which g++ follows where it
        // cannot follow an optional's at -O2.
        bool faulted = false;
        std::chrono::steady_clock::time_point faultAt{}, failedAt{};
        for (int step = 0; tally.reads < reads; ++step) {
            if (step % 4 == 2)
                continue;
            const int failedBefore = tally.failedReads, readsBefore = tally.reads;
            const int wrongBefore = static_cast<int>(tally.wrong.size());
            const auto start = std::chrono::steady_clock::now();
            const bool worked = norvet_line_mix::RunStep(*plc, sim, link.Network(0), step, tally);
            const auto end = std::chrono::steady_clock::now();
            if (tally.reads == readsBefore && link.Network(0).CommandInDoubt())
                ++writesInDoubt;
            const bool failed = tally.failedReads > failedBefore ||
                                (tally.reads == readsBefore && link.Network(0).CommandInDoubt()) ||
                                static_cast<int>(tally.wrong.size()) > wrongBefore;
            if (failed && !faulted) {
                faultAt = start;
                faulted = true;
            }
            if (failed)
                failedAt = end;
            if (worked && faulted) {
                recoveries.push_back(std::chrono::duration<double>(end - faultAt).count() / clock);
                afterFailures.push_back(std::chrono::duration<double>(end - failedAt).count() / clock);
                faulted = false;
            }
        }
        link.Host().SetPortMonitoring(0, false);
        sim.Stop();
        link.Network(0).ClosePort();
    }
    // The first wrong answer, named, so that a run that has one says which.
    if (!tally.wrong.empty())
        state.SetLabel(std::string(family.name) + " " + mix.name + ": " + tally.wrong.front());
    state.counters["first_recovery_s"] = recoveries.empty() ? 0 : recoveries.front();
    if (!recoveries.empty()) {
        recoveries.erase(recoveries.begin());
        afterFailures.erase(afterFailures.begin());
    }
    std::sort(recoveries.begin(), recoveries.end());
    std::sort(afterFailures.begin(), afterFailures.end());
    // From the end of the last command that failed to the end of the next read that worked.
    state.counters["after_failure_median_s"] = afterFailures.empty() ? 0 : afterFailures[afterFailures.size() / 2];
    state.counters["after_failure_worst_s"] = afterFailures.empty() ? 0 : afterFailures.back();
    state.counters["wrong_answers"] = static_cast<double>(tally.otherValues + tally.refusedReportedDone +
                                                          tally.takenReportedFailed);
    state.counters["other_values"] = static_cast<double>(tally.otherValues);
    state.counters["failed_reads_per_1000"] = tally.reads > 0 ? 1000.0 * tally.failedReads / tally.reads : 0;
    state.counters["writes_in_doubt_per_1000"] = tally.writes > 0 ? 1000.0 * writesInDoubt / tally.writes : 0;
    state.counters["recoveries"] = static_cast<double>(recoveries.size());
    state.counters["recovery_median_s"] = recoveries.empty() ? 0 : recoveries[recoveries.size() / 2];
    state.counters["recovery_worst_s"] = recoveries.empty() ? 0 : recoveries.back();
}

void Shapes(benchmark::internal::Benchmark* b)
{
    const auto mixes = static_cast<long>(BenchMixes().size());
    // The Norvet entries read a thousand times, the other families 250 times.
    for (long mix = 0; mix < mixes; ++mix)
        b->Args({0, mix, 1000});
    for (long family = 1; family < static_cast<long>(norvet_line_mix::Families().size()); ++family)
        for (long mix = 0; mix < mixes; ++mix)
            b->Args({family, mix, 250});
}

BENCHMARK(BM_NorvetLineFaults)
    ->ArgNames({"family", "mix", "reads"})
    ->Apply(Shapes)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace
} // namespace norvet_line_faults_bench
