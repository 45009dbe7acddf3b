// The first Insert Column (and Delete Column) after File Open with Fix Columns on, as the user
// meets it: a program of N random rungs of every shape the Fix Columns tests draw (series-parallel
// conditions, outputs in parallel, meshes, boxes with counters; lines in pieces or many cells
// long), opened with the rail fixed at column 6 (the wide rungs shown split there), the command
// chosen from the Edit menu on the cursor's rung in the middle of the program, and the window
// painted after it. Only that rung is laid out again, so the command's time is that rung's,
// whatever N. Times are the processor's (one thread), of the menu command and the paint; Undo puts
// the rung back between rounds (untimed). Goal: each under 0.1 s.
#include <benchmark/benchmark.h>

#include <ctime>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

#include "editor/mdi_child.h"
#include "families/plc_factory.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/recording_device.h"
#include "platform/system/ini_file.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/menus.h"
#include "platform/ui/user_input.h"
#include "support/editor_probe.h"
#include "support/random_rungs.h"
#include "support/temp_folder.h"

#include "goal_bench_support.h"
#include "message_box_bench_support.h"
#include "window_bench_support.h"

namespace {

double CommandCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// N rungs of the four shapes at growing sizes, then END.
bool WriteRandomProgram(const std::string& path, const std::string& ini, int n)
{
    using namespace random_rungs;
    const TPalette& palette = FamilyPalettes().front();
    TRandomRungs random(palette, 131u);
    auto doc = std::make_unique<CLadder>(std::make_unique<CRungParameters>(ini));
    doc->SetPlc(CreatePlcByName(palette.model));
    doc->InitializeFunctionAreaSettings();
    for (int r = 0; r < n; ++r) {
        const int k = r / 4;
        TDrawnRung drawn;
        switch (r % 4) {
        case 0: drawn = random.Make(TShape::kSeriesParallel, 8 + k % 40); break;
        case 1: drawn = random.Make(TShape::kParallelOutputs, 4 + k % 12); break;
        case 2: drawn = random.Make(TShape::kMesh, 3 + k % 8); break;
        default: drawn = random.Make(TShape::kBoxes, 4 + k % 12, 2 * (k % 100)); break;
        }
        if (r > 0)
            doc->AppendRung();
        LayDrawnRung(*doc->GetRung(static_cast<unsigned short>(r)), drawn);
    }
    TDrawnRung end;
    end.cells.push_back({1014, TWinPoint(0, 0)});
    end.rail = 1;
    doc->AppendRung();
    LayDrawnRung(*doc->GetRung(static_cast<unsigned short>(n)), end);
    doc->SetFilename(path);
    return doc->WriteLadderFile();
}

// state.range(0): N rungs, (1): 0 Insert Column, 1 Delete Column.
void BM_FirstColumnCommandWithFixColumns(benchmark::State& state)
{
    ::malloc_trim(0);
    TQuietBoxes boxes;
    TTempFolder folder;
    const std::string ini = folder.File("Varnolt.ini");
    const std::string path = folder.File("program.LDR");
    const int n = static_cast<int>(state.range(0));
    const bool insert = state.range(1) == 0;
    if (!WriteRandomProgram(path, ini, n)) {
        state.SkipWithError("the file was not written");
        return;
    }
    IniWriteString(ini, "Display", "RPR Fixed", "1");
    IniWriteString(ini, "Display", "RPR Column", "6");
    TBenchFrame bench(ini);
    TMDIChild* opened = bench.Open(state, path);
    if (!opened)
        return;
    TMDIChild& w = *opened;
    // A series-parallel rung in the middle of the program, its cursor on its first line.
    const int rung = (n / 2) / 4 * 4;
    TRecordingDevice device;
    TCanvas canvas(&device);
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.SetCursorPosition(rung, true, TWinPoint(2, 0));
        device.Clear();
        state.ResumeTiming();
        const double start = CommandCpuSeconds();
        TUserInput::OpenMenu(*w.MenuItem("Edit1"));
        TUserInput::MenuClick(*w.MenuItem(insert ? "MenuInsertColumn" : "MenuDeleteColumn"));
        TUserInput::Paint(*w.ImgLadder, canvas);
        seconds += CommandCpuSeconds() - start;
        state.PauseTiming();
        if (TMDIChildProbe::UndoList(w).Count() == 0) {
            state.SkipWithError("the command did nothing");
            break;
        }
        w.EditUndoExecute();
        state.ResumeTiming();
    }
    state.counters["elements"] = w.GetLadder()->GetRung(static_cast<unsigned short>(rung))->GetItemsInContainer();
    state.SetLabel(std::to_string(n) + " rungs, " + (insert ? "Insert Column" : "Delete Column"));
    ReportAgainstGoal(state, seconds, 0.1);
}

} // namespace

BENCHMARK(BM_FirstColumnCommandWithFixColumns)
    ->ArgsProduct({{50, 200, 800}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
