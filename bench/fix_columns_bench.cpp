// Ladder Preferences' Fix Columns on a program of one large random rung, as the user switches it:
// the rung split at column 6 (each split checked to join back to the rung it was) and, switched
// off again, joined. The rungs are series-parallel conditions of N contacts with nested and
// touching parallels and outputs in parallel, and meshes of N lines (64 is the largest whose
// split a rung holds: 1,024 lines). Past what a rung holds the rung stays whole: a split known
// to be too tall beforehand is not made, one found so (or one whose segments would not join back)
// is taken back. Times are the processor's (one thread), of the command alone; `elements` the
// rung's, `lines` after the command (the rung's own when it stayed whole). The growth exponent
// between two sizes is log(t2 / t1) / log(N2 / N1). Goal: each under a second.
//
// File Open of a large mesh with Fix Columns off and on, as the user opens it: N lines of a
// contact and N one-cell lines, every line joined to the next in every column, in every order a
// file may list its elements (grid, line by line, reversed, vertical lines last, a line before
// the vertical line of its cell, shuffled) and with each column's vertical lines as one element
// (as a file from another writer may hold them). The mesh of 64 lines is split (into 1,024
// lines); past it the split would pass the lines a rung holds, so the rung opens whole either
// way. How much longer the open with Fix Columns on takes is reported (`on_to_off`), not held to a
// bound. Goal: each open under a second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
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
#include "support/large_rungs.h"
#include "support/random_rungs.h"
#include "support/rung_file_orders.h"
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

// The file orders of the mesh (state.range(1)): each of TFileOrder, then line by line, then the
// vertical lines of a column as one element, in grid order and shuffled.
constexpr int kMeshLineOrder = 5;
constexpr int kMeshLongVerticals = 6;
constexpr int kMeshLongVerticalsShuffled = 7;

std::string MeshOrderName(int order)
{
    switch (order) {
    case kMeshLineOrder: return "line order";
    case kMeshLongVerticals: return "one vertical line a column";
    case kMeshLongVerticalsShuffled: return "one vertical line a column, shuffled";
    default: return FileOrderName(static_cast<TFileOrder>(order));
    }
}

bool WriteMeshFile(const std::string& path, const std::string& ini, int n, int order)
{
    auto doc = std::make_unique<CLadder>(std::make_unique<CRungParameters>(ini));
    doc->SetPlc(CreatePlcByName("Norvet"));
    doc->InitializeFunctionAreaSettings();
    CRung& rung = *doc->GetRung(0);
    if (order == kMeshLongVerticals || order == kMeshLongVerticalsShuffled) {
        large_rungs::Lay(rung, n, n + 2, [&](CRung& r) {
            for (int x = 1; x <= n + 1; ++x)
                r.Append(large_rungs::Drop(TWinPoint(x, 0), n - 1));
            for (int y = 0; y < n; ++y) {
                r.Append(large_rungs::Contact(TWinPoint(0, y)));
                for (int x = 1; x <= n; ++x)
                    r.Append(large_rungs::Wire(TWinPoint(x, y)));
            }
            r.Append(large_rungs::Output(TWinPoint(n + 1, 0)));
            r.Append(std::make_unique<CRightPowerRail>(TWinPoint(n + 2, 0), n));
        });
        rung.RestoreGridOrder();
        if (order == kMeshLongVerticalsShuffled)
            ReorderRung(rung, TFileOrder::kShuffled, 81);
    } else {
        LayLargeRung(rung, order == kMeshLineOrder ? TLargeRung::kMeshLineOrder : TLargeRung::kMesh, n);
        if (order < kMeshLineOrder)
            ReorderRung(rung, static_cast<TFileOrder>(order), 81);
    }
    doc->SetFilename(path);
    return doc->WriteLadderFile();
}

// state.range(0): N, (1): the file order. Each round opens the file with Fix Columns off, then
// on; each open's processor time is its own (the windows closed between, untimed).
void BM_OpenMeshWithFixColumns(benchmark::State& state)
{
    TQuietBoxes boxes;
    TTempFolder folder;
    const std::string ini = folder.File("Varnolt.ini");
    const std::string path = folder.File("mesh.LDR");
    const int n = static_cast<int>(state.range(0));
    const int order = static_cast<int>(state.range(1));
    if (!WriteMeshFile(path, ini, n, order)) {
        state.SkipWithError("the file was not written");
        return;
    }
    TBenchFrame bench(ini);
    double off = 0;
    double on = 0;
    int lines = 0;
    for (auto _ : state) {
        for (bool fixed : {false, true}) {
            IniWriteString(ini, "Display", "RPR Fixed", fixed ? "1" : "0");
            IniWriteString(ini, "Display", "RPR Column", fixed ? "6" : "2");
            const double start = FixColumnsCpuSeconds();
            const bool opened = bench.frame->OpenLadderFile(path);
            (fixed ? on : off) += FixColumnsCpuSeconds() - start;
            if (!opened) {
                state.SkipWithError(("the file did not open: " + boxes.last).c_str());
                return;
            }
            state.PauseTiming();
            if (fixed)
                lines = bench.Newest()->GetLadder()->GetRung(0)->GetLadderLines();
            bench.CloseNewest();
            state.ResumeTiming();
        }
    }
    const double rounds = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["off_ms"] = off / rounds * 1000.0;
    state.counters["on_ms"] = on / rounds * 1000.0;
    state.counters["on_to_off"] = off > 0 ? on / off : 0.0;
    state.counters["lines"] = lines;
    state.SetLabel("mesh " + std::to_string(n) + ", " + MeshOrderName(order));
    ReportAgainstGoal(state, on, 1.0);
}

} // namespace

BENCHMARK(BM_OpenMeshWithFixColumns)
    ->ArgsProduct({{64, 128, 256, 512}, {0, 1, 2, 3, 4, kMeshLineOrder, kMeshLongVerticals, kMeshLongVerticalsShuffled}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_FixColumnsRandomRung)
    ->ArgsProduct({{kFixSeriesParallel, kFixParallelOutputs}, {100, 200, 400, 800, 1600}, {1, 0}})
    ->ArgsProduct({{kFixMesh}, {16, 32, 48, 64, 128, 256, 512}, {1, 0}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
