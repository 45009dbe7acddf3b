// The commands that work on a whole program, in the window of a Norvet program of 6,250 to 50,000
// rungs (a contact and an output a rung) opened through the main window's File Open, each as the
// user gives it:
// - Undo of a deleted contact, and Undo of a deleted rung, each with the repaint that follows
//   (goal: 5 ms);
// - a repaint of the window scrolled to the program's middle (goal: one frame, 16 ms);
// - Select All + Copy; Select All + Cut; Paste of every rung; Undo of that paste;
// - Find of a tag no rung holds, through the Find dialog (every rung searched);
// - File Save; Ctrl+M of every rung;
// - the cross reference listing and the tag listing written.
// Goal for the rest: each under a second, growing no faster than n log n (compare per_rung
// across the sizes).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "editor/find_string.h"
#include "editor/mdi_child.h"
#include "foundation/format.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/recording_device.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "support/temp_folder.h"

#include "goal_bench_support.h"
#include "message_box_bench_support.h"
#include "program_bench_support.h"
#include "window_bench_support.h"
#include "support/editor_views.h"

namespace {

using TSeconds = std::chrono::duration<double>;

constexpr double kUndoGoalSeconds = 0.005;

enum TProgramCommand {
    kUndoContact,
    kUndoRung,
    kRepaint,
    kSelectAllCopy,
    kSelectAllCut,
    kPasteAll,
    kUndoPaste,
    kFind,
    kSave,
    kConvert,
    kCrossReference,
    kTagListing,
};

const char* const kCommandNames[] = {
    "Undo contact", "Undo rung", "repaint", "Select All + Copy", "Select All + Cut", "Paste all", "Undo paste",
    "Find",         "Save",      "Ctrl+M",  "cross reference",   "tag listing",
};

// range(0): the command; range(1): the rungs.
void BM_ProgramCommand(benchmark::State& state)
{
    const TProgramCommand command = static_cast<TProgramCommand>(state.range(0));
    const int rungs = static_cast<int>(state.range(1));
    TQuietBoxes boxes;
    TTempFolder folder;
    const std::string ini = folder.File("Varnolt.ini");
    if (!WriteNorvetProgram(ini, folder.File("many"), rungs)) {
        state.SkipWithError("the program was not written");
        return;
    }
    ::TBenchFrame bench(ini);
    TMDIChild* opened = bench.Open(state, folder.File("many.LDR"), "the program did not open");
    if (!opened)
        return;
    TMDIChild& w = *opened;
    CLadder& ladder = *w.GetLadder();
    TRecordingDevice device;
    TCanvas canvas(&device);
    auto repaint = [&] {
        device.Clear();
        w.ImgLadder->PaintOn(canvas);
    };
    const int middle = rungs / 2;
    w.MoveCursorToPosition(middle, TWinPoint(0, 0));
    repaint();
    TFindString* find = nullptr;
    if (command == kFind) {
        w.EditFindExecute();
        find = OwnedFindDialog(w);
        find->CboFindString->SetText("NOSUCHTAG");
    }

    // Untimed: what the command needs before it; the command; untimed again: what puts the
    // program back, answering what went wrong or null.
    auto prepare = [&] {
        switch (command) {
        case kUndoContact:
            w.MoveCursorToPosition(middle, TWinPoint(0, 0));
            w.EditDeleteCoilExecute();
            break;
        case kUndoRung:
            w.MoveCursorToPosition(middle, TWinPoint(0, 0));
            w.EditDeleteRungExecute();
            break;
        case kPasteAll:
        case kUndoPaste:
            w.EditSelectAllExecute();
            w.EditCopyExecute();
            w.MoveCursorToPosition(middle, TWinPoint(0, 0));
            if (command == kUndoPaste)
                w.EditPasteExecute();
            break;
        case kConvert:
            for (int r = 0; r < ladder.GetItemsInContainer(); ++r)
                ladder.ItemAt(r)->SetChanged(true);
            break;
        default:
            break;
        }
    };
    auto act = [&] {
        switch (command) {
        case kUndoContact:
        case kUndoRung:
        case kUndoPaste:
            w.EditUndoExecute();
            repaint();
            break;
        case kRepaint: repaint(); break;
        case kSelectAllCopy:
            w.EditSelectAllExecute();
            w.EditCopyExecute();
            break;
        case kSelectAllCut:
            w.EditSelectAllExecute();
            w.EditCutExecute();
            break;
        case kPasteAll: w.EditPasteExecute(); break;
        case kFind: find->CmdNextClick(); break;
        case kSave: w.FileSaveExecute(); break;
        case kConvert: TUserInput::Key(w, 'M', ssCtrl); break;
        case kCrossReference: w.FileListCrossReferenceExecute(); break;
        case kTagListing: w.FileListTagNameExecute(); break;
        }
    };
    auto restore = [&]() -> const char* {
        switch (command) {
        case kSelectAllCut:
        case kPasteAll:
            w.EditUndoExecute();
            break;
        case kSelectAllCopy: w.ClearSelection(); break;
        default: break;
        }
        return ladder.GetItemsInContainer() == rungs ? nullptr : "the program did not come back whole";
    };
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        act();
        seconds += TSeconds(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        const char* problem = restore();
        state.ResumeTiming();
        if (problem) {
            state.SkipWithError(problem);
            break;
        }
    }
    state.SetLabel(kCommandNames[command]);
    ReportPerRung(state, rungs);
    const bool undo = command == kUndoContact || command == kUndoRung;
    ReportAgainstGoal(state, seconds,
                      undo ? kUndoGoalSeconds : command == kRepaint ? kFrameGoalSeconds : 1.0);
}

} // namespace

BENCHMARK(BM_ProgramCommand)
    ->ArgsProduct({{kUndoContact, kUndoRung, kRepaint, kSelectAllCopy, kSelectAllCut, kFind, kSave, kConvert,
                    kCrossReference, kTagListing},
                   {6250, 12500, 25000, 50000}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
// A few rounds: each needs the whole program copied (and pasted) first, untimed.
BENCHMARK(BM_ProgramCommand)
    ->ArgsProduct({{kPasteAll, kUndoPaste}, {6250, 12500, 25000, 50000}})
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
