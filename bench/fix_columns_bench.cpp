// Ladder Preferences' Fix Columns on a program of one large random rung, as the user switches it:
// the rung split at column 6 (each split checked to join back to the rung it was) and, switched
// off again, joined. The rungs are series-parallel conditions of N contacts with nested and
// touching parallels and outputs in parallel, and meshes of N lines (64 is the largest whose
// split a rung holds: 1,024 lines). Past what a rung holds the rung stays whole: a split known
// to be too tall beforehand is not made, one found so (or one whose segments would not join back)
// is taken back. Times are the processor's (one thread), of the command alone; `elements` the
// rung's, `lines` after the command (the rung's own when it stayed whole). The growth exponent
// between two sizes is log(t2 / t1) / log(N2 / N1). Goal: each under a second.
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

#include "editor/ladder_preference.h"
#include "editor/mdi_child.h"
#include "families/plc_factory.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "plc/plc.h"
#include "support/random_rungs.h"
#include "support/temp_folder.h"

#include "goal_bench_support.h"
#include "message_box_bench_support.h"
#include "window_bench_support.h"

namespace {

enum TFixShape : int { kFixSeriesParallel, kFixParallelOutputs, kFixMesh };

const char* FixShapeName(int shape)
{
    switch (shape) {
    case kFixSeriesParallel: return "series-parallel";
    case kFixParallelOutputs: return "parallel outputs";
    case kFixMesh: return "mesh";
    }
    return "";
}

double FixColumnsCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

bool WriteRandomRungFile(const std::string& path, const std::string& ini, int shape, int n)
{
    using namespace random_rungs;
    const TPalette& palette = FamilyPalettes().front();
    TRandomRungs random(palette, 94u + static_cast<unsigned>(n));
    const TShape kind = shape == kFixMesh ? TShape::kMesh
                        : shape == kFixParallelOutputs ? TShape::kParallelOutputs
                                                       : TShape::kSeriesParallel;
    const TDrawnRung drawn = random.Make(kind, n);
    auto doc = std::make_unique<CLadder>(std::make_unique<CRungParameters>(ini));
    doc->SetPlc(CreatePlcByName(palette.model));
    doc->InitializeFunctionAreaSettings();
    LayDrawnRung(*doc->GetRung(0), drawn);
    doc->SetFilename(path);
    return doc->WriteLadderFile();
}

// state.range(0): shape, (1): N, (2): 1 for Fix Columns switched on, 0 for off.
void BM_FixColumnsRandomRung(benchmark::State& state)
{
    TQuietBoxes boxes;
    TTempFolder folder;
    const std::string ini = folder.File("Varnolt.ini");
    const std::string path = folder.File("rung.LDR");
    const int shape = static_cast<int>(state.range(0));
    const int n = static_cast<int>(state.range(1));
    const bool on = state.range(2) != 0;
    if (!WriteRandomRungFile(path, ini, shape, n)) {
        state.SkipWithError("the file was not written");
        return;
    }
    if (!on) {
        IniWriteString(ini, "Display", "RPR Fixed", "1");
        IniWriteString(ini, "Display", "RPR Column", "6");
    }
    TBenchFrame bench(ini);
    TMDIChild* opened = bench.Open(state, path);
    if (!opened)
        return;
    TMDIChild& w = *opened;
    CRung& rung = *w.GetLadder()->GetRung(0);
    const int elements = rung.GetItemsInContainer();
    double seconds = 0;
    for (auto _ : state) {
        const double start = FixColumnsCpuSeconds();
        SwitchFixedColumns(w);
        seconds += FixColumnsCpuSeconds() - start;
        state.PauseTiming();
        state.counters["lines"] = w.GetLadder()->GetRung(0)->GetLadderLines();
        SwitchFixedColumns(w);
        state.ResumeTiming();
    }
    state.counters["elements"] = elements;
    state.SetLabel(std::string(FixShapeName(shape)) + " " + std::to_string(n) + ", Fix Columns " + (on ? "on" : "off"));
    ReportAgainstGoal(state, seconds, 1.0);
}

} // namespace

BENCHMARK(BM_FixColumnsRandomRung)
    ->ArgsProduct({{kFixSeriesParallel, kFixParallelOutputs}, {100, 200, 400, 800, 1600}, {1, 0}})
    ->ArgsProduct({{kFixMesh}, {16, 32, 48, 64, 128}, {1, 0}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
