// The rest of the ladder window's commands on a huge rung, each through the main window as the
// user gives it, at four sizes, with the Undo of those that Undo takes back:
// - Edit > Insert Rung above the huge rung and Edit > Delete Rung of it;
// - Ctrl+Q (the rung copied below with its operands stepped) and '+' on an element (its operands
//   stepped);
// - Find's Next from the middle of the rung round to its only hit at the top;
// - a drag of the mouse over a few cells of the rung (the selection made);
// - Ladder Preferences' Fix Columns switched on (the rung split into segments at column 6) and
//   off again (the segments joined);
// - Paste of a block of a quarter of the rung below its last line (the rung grows on the way),
//   and of a block holding counters (elements of two inputs, which reach from one line into the
//   next) into the rung's middle.
// The rungs: a mesh (contacts on every line, joined to the next line in every column), a contact
// grid, a mesh whose elements the file lists shuffled, and for the counters a ladder of counters
// (two lines of contacts feeding each counter; a counter is stored below line and column 256).
// Times are the processor's (one thread), of the command alone, and of its Undo as undo_ms.
// Goal: each under a second.
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

#include "editor/find_string.h"
#include "editor/ladder_preference.h"
#include "editor/mdi_child.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "support/large_rungs.h"
#include "support/rung_file_orders.h"
#include "support/temp_folder.h"

#include "goal_bench_support.h"
#include "message_box_bench_support.h"
#include "window_bench_support.h"
#include "support/editor_probe.h"
#include "support/editor_views.h"

namespace {

enum TRungShape : int { kRungMesh, kRungContactGrid, kRungMeshShuffled, kRungCounterLadder };

const char* RungShapeName(int shape)
{
    switch (shape) {
    case kRungMesh: return "mesh";
    case kRungContactGrid: return "contact grid";
    case kRungMeshShuffled: return "mesh shuffled";
    case kRungCounterLadder: return "counter ladder";
    }
    return "";
}

enum TRungCommand : int {
    kInsertRung,
    kDeleteRung,
    kDuplicateStepped,
    kStepOperand,
    kFindNext,
    kDragSelection,
    kFixColumnsOn,
    kFixColumnsOff,
    kPasteGrowing,
    kPasteCounters,
};

const char* RungCommandName(int command)
{
    switch (command) {
    case kInsertRung: return "Insert Rung";
    case kDeleteRung: return "Delete Rung";
    case kDuplicateStepped: return "Ctrl+Q";
    case kStepOperand: return "+ on an element";
    case kFindNext: return "Find Next";
    case kDragSelection: return "drag of a selection";
    case kFixColumnsOn: return "Fix Columns on";
    case kFixColumnsOff: return "Fix Columns off";
    case kPasteGrowing: return "Paste growing the rung";
    case kPasteCounters: return "Paste of counters";
    }
    return "";
}

double RungCommandCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// N lines in pairs: each pair N / 2 contacts on both lines, then an up counter taking both lines,
// its output at the rail.
void CounterLadder(CRung& rung, int n)
{
    const int width = n / 2;
    large_rungs::Lay(rung, n, width + 2, [&](CRung& r) {
        for (int y = 0; y + 1 < n; y += 2) {
            for (int line = y; line <= y + 1; ++line) {
                for (int x = 0; x < width; ++x) {
                    r.Append(large_rungs::Contact(TWinPoint(x, line), "I" + std::to_string(1000 + x % 16).substr(1)));
                    if (line == y && x == width - 1) {
                        std::unique_ptr<CRungElement> counter = MakeRungElement(1023, TWinPoint(width, y));
                        counter->SetOperand(0, "C" + std::to_string(1000 + (y / 2) % 100).substr(1));
                        counter->SetOperand(1, "10");
                        r.Append(std::move(counter));
                    }
                }
            }
            if (y == 0)
                r.Append(std::make_unique<CRightPowerRail>(TWinPoint(width + 2, 0), n));
        }
    });
}

bool WriteRungFile(const std::string& path, const std::string& ini, int shape, int n)
{
    auto doc = std::make_unique<CLadder>(std::make_unique<CRungParameters>(ini));
    doc->SetPlc(CreatePlcByName("Norvet"));
    doc->InitializeFunctionAreaSettings();
    CRung& rung = *doc->GetRung(0);
    switch (shape) {
    case kRungContactGrid: LayLargeRung(rung, TLargeRung::kContactGrid, n); break;
    case kRungCounterLadder: CounterLadder(rung, n); break;
    default: LayLargeRung(rung, TLargeRung::kMesh, n); break;
    }
    if (shape == kRungMeshShuffled)
        ReorderRung(rung, TFileOrder::kShuffled, 81);
    doc->SetFilename(path);
    return doc->WriteLadderFile();
}

void SelectCells(TMDIChild& w, TWinPoint a, TWinPoint b)
{
    w.SelectCell(0, a);
    w.ExtendCellSelection(0, b);
}

// The pixel of a cell's middle on the ladder image as the window paints it now.
TWinPoint CellPixel(TMDIChild& w, TWinPoint cell)
{
    const TWinPoint corner = w.PixelOfGridPoint(cell.x, cell.y);
    const TWinPoint next = w.PixelOfGridPoint(cell.x + 1, cell.y + 1);
    return TWinPoint((corner.x + next.x) / 2 - TMDIChildProbe::LastPaintedHorzPosition(w),
                     (corner.y + next.y) / 2 - TMDIChildProbe::LastPaintedVertPosition(w));
}

void BM_RungCommand(benchmark::State& state)
{
    TQuietBoxes boxes;
    TTempFolder folder;
    const std::string ini = folder.File("Varnolt.ini");
    const std::string path = folder.File("rung.LDR");
    const int shape = static_cast<int>(state.range(0));
    const int n = static_cast<int>(state.range(1));
    const int command = static_cast<int>(state.range(2));
    if (!WriteRungFile(path, ini, shape, n)) {
        state.SkipWithError("the file was not written");
        return;
    }
    if (command == kFixColumnsOff) {
        IniWriteString(ini, "Display", "RPR Fixed", "1");
        IniWriteString(ini, "Display", "RPR Column", "6");
    }
    TBenchFrame bench(ini);
    TMDIChild* opened = bench.Open(state, path);
    if (!opened)
        return;
    TMDIChild& w = *opened;
    CLadder& ladder = *w.GetLadder();
    const int elements = ladder.GetRung(0)->GetItemsInContainer();
    // A second rung below: Find goes round, Delete Rung leaves one.
    w.SetCursorPosition(0, true, TWinPoint(0, 0));
    w.EditAppendRungExecute();
    w.SetCursorPosition(0, true, TWinPoint(0, 0));
    const bool undoable = command != kFindNext && command != kDragSelection && command != kFixColumnsOn &&
                          command != kFixColumnsOff;
    double seconds = 0;
    double undoSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.ClearSelection();
        w.SetCursorPosition(0, true, TWinPoint(0, n / 2));
        switch (command) {
        case kStepOperand: w.SetCursorPosition(0, true, TWinPoint(0, n / 2)); break;
        case kFindNext:
            if (!OwnedFindDialog(w))
                TUserInput::Key(w, 'F', ssCtrl);
            TUserInput::Retype(*OwnedFindDialog(w)->CboFindString, shape == kRungCounterLadder ? "C000" : "Q0000");
            break;
        case kPasteGrowing:
            SelectCells(w, TWinPoint(0, 3 * n / 4), TWinPoint(n / 2, n - 1));
            w.CopySelection();
            w.ClearSelection();
            w.SetCursorPosition(0, true, TWinPoint(0, n - 1));
            break;
        case kPasteCounters:
            SelectCells(w, TWinPoint(0, n / 4), TWinPoint(n, n / 2 - 1));
            w.CopySelection();
            w.ClearSelection();
            w.SetCursorPosition(0, true, TWinPoint(n / 8, n / 2));
            break;
        default: break;
        }
        state.ResumeTiming();
        const double start = RungCommandCpuSeconds();
        switch (command) {
        case kInsertRung: w.EditInsertRungExecute(); break;
        case kDeleteRung: w.EditDeleteRungExecute(); break;
        case kDuplicateStepped: TUserInput::Key(w, 'Q', ssCtrl); break;
        case kStepOperand: TUserInput::Char(w, '+'); break;
        case kFindNext: TUserInput::Click(*OwnedFindDialog(w)->CmdNext); break;
        case kDragSelection: {
            const TWinPoint a = CellPixel(w, TWinPoint(1, 1));
            const TWinPoint b = CellPixel(w, TWinPoint(4, 3));
            TUserInput::MouseDown(*w.ImgLadder, mbLeft, 0, a.x, a.y);
            TUserInput::MouseMove(*w.ImgLadder, ssLeft, (a.x + b.x) / 2, (a.y + b.y) / 2);
            TUserInput::MouseMove(*w.ImgLadder, ssLeft, b.x, b.y);
            TUserInput::MouseUp(*w.ImgLadder, mbLeft, 0, b.x, b.y);
            break;
        }
        case kFixColumnsOn:
        case kFixColumnsOff: SwitchFixedColumns(w); break;
        case kPasteGrowing:
        case kPasteCounters: w.PasteCopyBuffer(); break;
        }
        seconds += RungCommandCpuSeconds() - start;
        state.PauseTiming();
        if (undoable) {
            const double undoStart = RungCommandCpuSeconds();
            w.EditUndoExecute();
            undoSeconds += RungCommandCpuSeconds() - undoStart;
        } else if (command == kFixColumnsOn || command == kFixColumnsOff) {
            SwitchFixedColumns(w);
        }
        state.ResumeTiming();
    }
    // Undo puts the rung back whole. Fix Columns switched back joins the segments and sheds the
    // columns that hold nothing but lines (a mesh's), so its count is only shown.
    if (undoable && ladder.GetRung(0)->GetItemsInContainer() != elements)
        state.SkipWithError("the rung did not come back as it was");
    state.counters["elements"] = elements;
    if (!undoable)
        state.counters["elements_after"] = ladder.GetRung(0)->GetItemsInContainer();
    if (undoable)
        state.counters["undo_ms"] = undoSeconds * 1000.0 / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.SetLabel(std::string(RungShapeName(shape)) + " " + std::to_string(n) + ", " + RungCommandName(command));
    ReportAgainstGoal(state, seconds, 1.0);
}

} // namespace

BENCHMARK(BM_RungCommand)
    ->ArgsProduct({{kRungMesh, kRungContactGrid, kRungMeshShuffled}, {64, 128, 256, 512},
                   {kInsertRung, kDeleteRung, kDuplicateStepped, kStepOperand, kFindNext, kDragSelection,
                    kFixColumnsOn, kFixColumnsOff, kPasteGrowing}})
    ->ArgsProduct({{kRungCounterLadder}, {32, 64, 128, 256}, {kPasteCounters}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
