// The commands of the ladder window on large rungs of shapes that stress each of their loops,
// through the main window as the user meets them, each at four sizes:
// - convert: Ctrl+M of a contact grid (many contacts on parallel lines: the short-circuit check
//   of every pair; from 256 lines on its contacts alone pass what any PLC holds, which is told
//   before converting), of loose contacts (thousands of connection errors), of a contact mesh
//   (every contact feeding a whole column), of a mesh whose cells hold a horizontal line before
//   their vertical line, of the mesh's elements shuffled in the file and of the mesh with its
//   vertical lines last;
// - the line and column commands (Edit > Insert/Delete Ladder Line, Insert/Delete Column) on
//   a mesh in grid order, a mesh whose cells hold a horizontal line before their vertical line,
//   a shuffled mesh and a contact grid; Split Rung, Join Rung and Delete, Cut and Paste of a
//   block of cells (a quarter of the rung) on a mesh and a contact grid; each with the copy
//   that Undo keeps, put back by Undo between rounds (untimed); the line and column commands
//   with Fix Columns off and on (the rung then split at column 6 where it fits a rung's lines);
// - File Open with Fix Columns on (the rung split into segments at column 6) of the mesh with
//   lines before verticals and of the shuffled mesh.
// Times are the processor's (one thread), of the command alone; Ctrl+M and the line and column
// commands, run once, are the first command after File Open. Goal: each under a second, Ctrl+M of
// a mesh under half a second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <malloc.h>
#include <optional>
#include <string>

#include "editor/mdi_child.h"
#include "elements/mnemonic.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/system/ini_file.h"
#include "platform/ui/user_input.h"
#include "support/large_rungs.h"
#include "support/rung_file_orders.h"
#include "support/temp_folder.h"

#include "goal_bench_support.h"
#include "message_box_bench_support.h"
#include "program_bench_support.h"
#include "window_bench_support.h"

namespace {

// Shapes by number (state.range(0)).
enum TShape : int {
    kShapeContactGrid,
    kShapeLooseContacts,
    kMeshGrid,
    kMeshLinesFirst,
    kMeshShuffled,
    kMeshVerticalsLast,
    kContactMesh,
};

const char* ShapeName(int shape)
{
    switch (shape) {
    case kShapeContactGrid: return "contact grid";
    case kShapeLooseContacts: return "loose contacts";
    case kMeshGrid: return "mesh in grid order";
    case kMeshLinesFirst: return "mesh, lines before verticals";
    case kMeshShuffled: return "mesh shuffled";
    case kMeshVerticalsLast: return "mesh, verticals last";
    case kContactMesh: return "contact mesh";
    }
    return "";
}

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// N lines of N contacts, every line joined to the next after every contact: each contact feeds
// every contact of the next column (N x N successors a column), one output at the rail.
void ContactMesh(CRung& rung, int n)
{
    large_rungs::Lay(rung, n, n + 1, [&](CRung& r) {
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                r.Append(large_rungs::Contact(TWinPoint(x, y), "M" + std::to_string(1000 + (x + y) % 8).substr(1)));
                if (y + 1 < n)
                    r.Append(large_rungs::Drop(TWinPoint(x + 1, y)));
            }
            if (y == 0) {
                r.Append(large_rungs::Output(TWinPoint(n, 0)));
                r.Append(std::make_unique<CRightPowerRail>(TWinPoint(n + 1, 0), n));
            }
        }
    });
}

bool WriteShapeFile(const std::string& path, const std::string& ini, int shape, int n)
{
    auto doc = std::make_unique<CLadder>(std::make_unique<CRungParameters>(ini));
    doc->SetPlc(CreatePlcByName("Norvet"));
    doc->InitializeFunctionAreaSettings();
    CRung& rung = *doc->GetRung(0);
    switch (shape) {
    case kShapeContactGrid: LayLargeRung(rung, TLargeRung::kContactGrid, n); break;
    case kShapeLooseContacts: LayLargeRung(rung, TLargeRung::kLooseContacts, n); break;
    case kContactMesh: ContactMesh(rung, n); break;
    default: LayLargeRung(rung, TLargeRung::kMesh, n); break;
    }
    if (shape == kMeshLinesFirst)
        ReorderRung(rung, TFileOrder::kLinesBeforeVerticals);
    else if (shape == kMeshShuffled)
        ReorderRung(rung, TFileOrder::kShuffled, 81);
    else if (shape == kMeshVerticalsLast)
        ReorderRung(rung, TFileOrder::kVerticalsLast);
    doc->SetFilename(path);
    return doc->WriteLadderFile();
}

class TShapeFile {
public:
    TShapeFile(benchmark::State& state) : ini_(folder_.File("Varnolt.ini")), path_(folder_.File("shape.LDR"))
    {
        ok_ = WriteShapeFile(path_, ini_, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        if (!ok_)
            state.SkipWithError("the file was not written");
    }
    bool Ok() const { return ok_; }
    const std::string& Ini() const { return ini_; }
    const std::string& Path() const { return path_; }
    void FixRail() const
    {
        IniWriteString(ini_, "Display", "RPR Fixed", "1");
        IniWriteString(ini_, "Display", "RPR Column", "6");
    }

private:
    TTempFolder folder_;
    std::string ini_, path_;
    bool ok_ = false;
};

void ShapeLabel(benchmark::State& state, const std::string& more = {})
{
    state.SetLabel(std::string(ShapeName(static_cast<int>(state.range(0)))) + " " + std::to_string(state.range(1)) +
                   more);
}

void BM_ConvertShape(benchmark::State& state)
{
    // Ctrl+M after File Open, in memory as a fresh process has it (see BM_EditShape): a large
    // rung's conversion takes much memory it has never touched, and what the entries before left
    // free would make it seem cheaper than the user finds it.
    ::malloc_trim(0);
    TQuietBoxes boxes;
    TShapeFile file(state);
    if (!file.Ok())
        return;
    TBenchFrame bench(file.Ini());
    TMDIChild* window = bench.Open(state, file.Path());
    if (!window)
        return;
    CLadder& ladder = *window->GetLadder();
    double seconds = 0;
    for (auto _ : state) {
        ladder.GetRung(0)->SetChanged(true);
        const double start = CpuSeconds();
        TUserInput::Key(*window, 'M', ssCtrl);
        seconds += CpuSeconds() - start;
    }
    state.counters["elements"] = ladder.GetRung(0)->GetItemsInContainer();
    state.counters["errors"] = ladder.GetErrorCount();
    const CMnemonicList* list = ladder.GetRung(0)->GetMnemonicList();
    state.counters["lines"] = list ? static_cast<double>(list->size()) : 0.0;
    ShapeLabel(state, ladder.GetErrorCount() ? ", " + FirstConversionError(ladder) : std::string());
    // A mesh converts within half a second; every shape grows no faster than n log n in its
    // elements (the time over n log2 n stays level from size to size).
    const int shape = static_cast<int>(state.range(0));
    const bool mesh = shape == kMeshLinesFirst || shape == kMeshShuffled || shape == kMeshVerticalsLast;
    const double n = std::max(2.0, static_cast<double>(ladder.GetRung(0)->GetItemsInContainer()));
    const double each = state.iterations() > 0 ? seconds / static_cast<double>(state.iterations()) : 0.0;
    state.counters["ns_per_n_log_n"] = each * 1e9 / (n * std::log2(n));
    ReportAgainstGoal(state, seconds, mesh ? 0.5 : 1.0);
}

// The commands by number (state.range(2)).
enum TCommand : int {
    kDeleteLine,
    kInsertLine,
    kInsertColumn,
    kDeleteColumn,
    kSplitRung,
    kJoinRung,
    kDeleteBlock,
    kCutBlock,
    kPasteBlock,
};

const char* CommandName(int command)
{
    switch (command) {
    case kDeleteLine: return "Delete Line";
    case kInsertLine: return "Insert Line";
    case kInsertColumn: return "Insert Column";
    case kDeleteColumn: return "Delete Column";
    case kSplitRung: return "Split Rung";
    case kJoinRung: return "Join Rung";
    case kDeleteBlock: return "Delete of a block of cells";
    case kCutBlock: return "Cut of a block of cells";
    case kPasteBlock: return "Paste of a block of cells";
    }
    return "";
}

// The cells from the left of the rung's upper quarter to the middle of its lower quarter.
void SelectBlock(TMDIChild& w, int n)
{
    w.SelectCell(0, TWinPoint(0, n / 4));
    w.ExtendCellSelection(0, TWinPoint(n / 2, 3 * n / 4));
}

void BM_EditShape(benchmark::State& state)
{
    // What the entries before left free goes back to the system first: the command timed is the
    // first after File Open in memory as a fresh process has it (the memory a copy for Undo takes
    // is then fresh, as the user's first edit meets it), not in memory an earlier entry warmed.
    ::malloc_trim(0);
    TQuietBoxes boxes;
    TShapeFile file(state);
    if (!file.Ok())
        return;
    TBenchFrame bench(file.Ini());
    const bool fixed = state.range(3) != 0;
    if (fixed)
        file.FixRail();
    TMDIChild* opened = bench.Open(state, file.Path());
    if (!opened)
        return;
    TMDIChild& w = *opened;
    const int n = static_cast<int>(state.range(1));
    const int command = static_cast<int>(state.range(2));
    const int elements = w.GetLadder()->GetRung(0)->GetItemsInContainer();
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        int undos = 1;
        w.SetCursorPosition(0, true, TWinPoint(n / 2, n / 2));
        if (command == kJoinRung) {
            w.SetCursorPosition(0, true, TWinPoint(0, n / 2));
            w.PopupSplitRungExecute();
            w.SetCursorPosition(0, true, TWinPoint(0, 0));
            ++undos;
        } else if (command == kDeleteBlock || command == kCutBlock) {
            SelectBlock(w, n);
        } else if (command == kPasteBlock) {
            SelectBlock(w, n);
            w.CopySelection();
            w.ClearSelection();
            w.SetCursorPosition(0, true, TWinPoint(n / 4, n / 8));
        } else if (command == kSplitRung) {
            w.SetCursorPosition(0, true, TWinPoint(0, n / 2));
        }
        state.ResumeTiming();
        const double start = CpuSeconds();
        switch (command) {
        case kDeleteLine: w.EditDeleteRowExecute(); break;
        case kInsertLine: w.EditInsertRowExecute(); break;
        case kInsertColumn: w.EditInsertColumnExecute(); break;
        case kDeleteColumn: w.EditDeleteColumnExecute(); break;
        case kSplitRung: w.PopupSplitRungExecute(); break;
        case kJoinRung: w.PopupJoinRungExecute(); break;
        case kDeleteBlock: w.DeleteSelection(); break;
        case kCutBlock: w.CutSelection(); break;
        case kPasteBlock: w.PasteCopyBuffer(); break;
        }
        seconds += CpuSeconds() - start;
        state.PauseTiming();
        for (int u = 0; u < undos; ++u)
            w.EditUndoExecute();
        state.ResumeTiming();
    }
    if (w.GetLadder()->GetRung(0)->GetItemsInContainer() != elements)
        state.SkipWithError("Undo did not put the rung back");
    state.counters["elements"] = elements;
    ShapeLabel(state, std::string(", ") + CommandName(command) + (fixed ? ", Fix Columns on" : ""));
    ReportAgainstGoal(state, seconds, 1.0);
}

void BM_OpenShapeWithFixedRail(benchmark::State& state)
{
    TQuietBoxes boxes;
    TShapeFile file(state);
    if (!file.Ok())
        return;
    TBenchFrame bench(file.Ini());
    file.FixRail();
    double seconds = 0;
    for (auto _ : state) {
        const double start = CpuSeconds();
        const bool opened = bench.frame->OpenLadderFile(file.Path());
        seconds += CpuSeconds() - start;
        if (!opened) {
            state.SkipWithError(("the file did not open: " + boxes.last).c_str());
            break;
        }
        state.PauseTiming();
        bench.CloseNewest();
        state.ResumeTiming();
    }
    ShapeLabel(state);
    ReportAgainstGoal(state, seconds, 1.0);
}

} // namespace

BENCHMARK(BM_ConvertShape)
    ->ArgsProduct({{kShapeContactGrid}, {64, 128, 181, 256, 512}})
    ->ArgsProduct({{kShapeLooseContacts}, {64, 90, 128, 181}})
    ->ArgsProduct({{kContactMesh}, {32, 64, 128, 256}})
    ->ArgsProduct({{kMeshLinesFirst, kMeshShuffled, kMeshVerticalsLast}, {64, 128, 256, 512}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditShape)
    ->ArgsProduct({{kMeshGrid, kMeshLinesFirst, kMeshShuffled}, {64, 128, 256, 512},
                   {kDeleteLine, kInsertLine, kInsertColumn, kDeleteColumn}, {0, 1}})
    ->ArgsProduct({{kMeshGrid, kShapeContactGrid}, {64, 128, 256, 512},
                   {kSplitRung, kJoinRung, kDeleteBlock, kCutBlock, kPasteBlock}, {0}})
    ->ArgsProduct({{kShapeContactGrid}, {128, 512}, {kDeleteLine, kInsertLine, kInsertColumn, kDeleteColumn}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenShapeWithFixedRail)
    ->ArgsProduct({{kMeshLinesFirst, kMeshShuffled}, {64, 128, 256, 512}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
