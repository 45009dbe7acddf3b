// Editing a Norvet program of 2,000 and of 10,000 rungs in its window: one placement through the
// edit dialog with its undo record and the repaint that follows, one Undo, and a paste of 200
// rungs with its record, each also with the repaint that follows; and the program opened from its
// ladder file. Each edit with its repaint should take under one frame (16 ms) whatever the
// program's length, the paste of 200 rungs alone under 50 ms, the open under 100 ms.
#include "editor/mdi_child.h"
#include "elements/element_edit_dialog.h"
#include "elements/element_registry.h"
#include "elements/rung_element.h"
#include "foundation/format.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/recording_device.h"
#include "platform/ui/ext_controls.h"
#include "support/temp_folder.h"

#include "goal_bench_support.h"
#include "message_box_bench_support.h"
#include "program_bench_support.h"
#include "window_bench_support.h"
#include "support/editor_probe.h"
#include "support/element_dialog_scope.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

constexpr double kPasteGoalSeconds = 0.050, kOpenGoalSeconds = 0.100;

// The contact dialog confirmed at once with an operand.
class TConfirmingDialog : public IElementEditDialog {
public:
    void SetLadder(CLadder*) override {}
    int Execute(CSymbolTable*, CRungElement* element, uint16_t&) override
    {
        element->SetOperand(0, "I0007");
        return edOk;
    }
};

// A Norvet program of `rungs` rungs in a ladder window: two contacts and an output a rung.
class TEditingBench {
public:
    explicit TEditingBench(int rungs)
        : dialog_("TEditCoil", [](TForm*) { return std::make_unique<TConfirmingDialog>(); }), window_("editing.ldr")
    {
        CLadder& ladder = window_.Ladder();
        for (int i = 0; i < rungs; ++i) {
            if (i > 0)
                ladder.AppendRung();
            ladder.GetRung(static_cast<unsigned short>(i))->SetLadderColumns(6);
            for (int c = 0; c < 2; ++c)
                PlaceElement(ladder, i, c == 1 ? 1002 : 1001, c, FormatText("I%04d", (i + c) % 64));
            PlaceElement(ladder, i, 1003, 2, FormatText("Q%04d", i % 64));
        }
        ladder.RecalculateRungStartPixels();
        window_.Window().FormResize();
    }
    TMDIChild& Window() { return window_.Window(); }

private:
    TScopedElementEditDialog dialog_;
    TBenchLadderWindow window_;
};

// The middle of the program, the cursor on the normally-closed contact of a rung.
void PutCursor(TMDIChild& w, int rungs)
{
    w.MoveCursorToPosition(rungs / 2, TWinPoint(1, 0));
}

// One edit per iteration: `before` untimed; `edit` and, with `repaint`, the repaint that follows,
// timed; then `after` untimed, which answers what went wrong or null.
template <class TBefore, class TEdit, class TAfter>
void MeasureEdit(benchmark::State& state, TMDIChild& w, bool repaint, double goalSeconds, TBefore before, TEdit edit,
                 TAfter after)
{
    TRecordingDevice device;
    TCanvas canvas(&device);
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        before();
        device.Clear();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        edit();
        if (repaint)
            w.ImgLadder->PaintOn(canvas);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        if (const char* problem = after())
            state.SkipWithError(problem);
        state.ResumeTiming();
    }
    ReportAgainstGoal(state, seconds, goalSeconds);
}

void BM_PlaceContactWithRecordAndRepaint(benchmark::State& state)
{
    const int rungs = static_cast<int>(state.range(0));
    TEditingBench bench(rungs);
    TMDIChild& w = bench.Window();
    MeasureEdit(
        state, w, true, kFrameGoalSeconds, [&] { PutCursor(w, rungs); }, [&] { w.InsertElementByCoilType(1001, true, 0); },
        [&]() -> const char* {
            const bool single = TMDIChildProbe::UndoList(w).Count() == 1;
            w.UndoLastAction();
            return single ? nullptr : "the placement left no single undo step";
        });
}

// range(1): 1 to repaint the window after the Undo, as the screen does.
void BM_UndoPlacement(benchmark::State& state)
{
    const int rungs = static_cast<int>(state.range(0));
    TEditingBench bench(rungs);
    TMDIChild& w = bench.Window();
    MeasureEdit(
        state, w, state.range(1) != 0, kFrameGoalSeconds,
        [&] {
            PutCursor(w, rungs);
            w.InsertElementByCoilType(1001, true, 0);
        },
        [&] { w.UndoLastAction(); },
        [&]() -> const char* { return TMDIChildProbe::UndoList(w).Count() != 0 ? "the undo left records behind" : nullptr; });
}

// range(1): 1 to repaint the window after the paste, the whole held to one frame then.
void BM_PasteTwoHundredRungs(benchmark::State& state)
{
    const int rungs = static_cast<int>(state.range(0));
    const bool repaint = state.range(1) != 0;
    TEditingBench bench(rungs);
    TMDIChild& w = bench.Window();
    CLadder& ladder = *w.GetLadder();
    w.SelectRung(ladder.ItemAt(100));
    w.ExtendRungSelection(ladder.ItemAt(299));
    w.CopySelection();
    MeasureEdit(
        state, w, repaint, repaint ? kFrameGoalSeconds : kPasteGoalSeconds, [&] { PutCursor(w, rungs); },
        [&] { w.PasteCopyBuffer(); },
        [&]() -> const char* {
            const bool inserted = ladder.GetItemsInContainer() == rungs + 200;
            w.UndoLastAction();
            return inserted ? nullptr : "the paste did not insert 200 rungs";
        });
}

// File Open of the program saved as a ladder file: read, and its window made and laid out. A
// program of ten rungs is mostly the making of its window.
void BM_OpenLadderFile(benchmark::State& state)
{
    const int rungs = static_cast<int>(state.range(0));
    const TTempFolder folder;
    std::string file;
    {
        TEditingBench bench(rungs);
        CLadder& ladder = *bench.Window().GetLadder();
        ladder.SetFilename(folder.File("editing"));
        if (!ladder.WriteLadderFile()) {
            state.SkipWithError("the ladder file was not written");
            return;
        }
        file = ladder.GetFilename();
    }
    TQuietBoxes boxes;
    TBenchFrame bench(folder.File("Varnolt.ini"));
    const double seconds = TimeFileOpen(state, bench, file, rungs, boxes);
    ReportPerRung(state, rungs);
    ReportAgainstGoal(state, seconds, kOpenGoalSeconds);
}

BENCHMARK(BM_PlaceContactWithRecordAndRepaint)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoPlacement)->ArgsProduct({{2000, 10000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteTwoHundredRungs)->ArgsProduct({{2000, 10000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLadderFile)->Arg(10)->Arg(2000)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
