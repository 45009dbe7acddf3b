#pragma once
// The goals the benchmarks are held to and what they report beside the time: the time of one
// action with its ratio to the goal (above 1: the goal is missed), and the time per rung.
#include <benchmark/benchmark.h>

// One frame of the screen: an edit, a key or a dialog's answer with its repaint.
constexpr double kFrameGoalSeconds = 0.016;

// `seconds` measured over all iterations.
inline void ReportAgainstGoal(benchmark::State& state, double seconds, double goalSeconds)
{
    const double each = state.iterations() > 0 ? seconds / static_cast<double>(state.iterations()) : 0.0;
    state.counters["ms_each"] = each * 1000.0;
    state.counters["ratio_to_limit"] = each / goalSeconds;
}

// The time per rung of a program of `rungs` rungs, as a counter beside the time per iteration.
inline void ReportPerRung(benchmark::State& state, int rungs)
{
    state.counters["per_rung"] = benchmark::Counter(static_cast<double>(rungs),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
