// Keys on a 2,000-rung Norvet program in its window: an arrow key with the repaint that follows,
// Insert Rung at rung 0 (Shift+Ctrl+Insert) and Ctrl+Q in the middle of the program, each with
// its undo record. Each should take well under one frame (16 ms) whatever the program's length.
#include "editor/mdi_child.h"
#include "elements/element_registry.h"
#include "elements/rung_element.h"
#include "foundation/format.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/recording_device.h"
#include "platform/ui/ext_controls.h"

#include "goal_bench_support.h"
#include "program_bench_support.h"
#include "window_bench_support.h"
#include "support/editor_probe.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {


// The program in its window: two contacts and an output a rung.
class TKeyboardBench {
public:
    TKeyboardBench() : window_("keys.ldr")
    {
        CLadder& ladder = window_.Ladder();
        for (int i = 0; i < kBenchProgramRungs; ++i) {
            if (i > 0)
                ladder.AppendRung();
            ladder.GetRung(static_cast<unsigned short>(i))->SetLadderColumns(6);
            const int types[] = {1001, 1002, 1003};
            for (int c = 0; c < 3; ++c)
                PlaceElement(ladder, i, types[c], c, FormatText(c == 2 ? "Q%04d" : "I%04d", (i + c) % 64));
        }
        ladder.RecalculateRungStartPixels();
        window_.Window().FormResize();
    }
    TMDIChild& Window() { return window_.Window(); }

private:
    TBenchLadderWindow window_;
};

void BM_ArrowKeyWithRepaint(benchmark::State& state)
{
    TKeyboardBench bench;
    TMDIChild& w = bench.Window();
    TRecordingDevice device;
    TCanvas canvas(&device);
    w.MoveCursorToPosition(kBenchProgramRungs / 2, TWinPoint(0, 0));
    double seconds = 0;
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        device.Clear();
        // Right along the rung and on into the next ones, Left back now and then.
        const TKeyCode key = ++step % 8 == 0 ? VK_LEFT : VK_RIGHT;
        if (w.GetLadder()->GetCurrentRungIndex() >= kBenchProgramRungs - 2)
            w.MoveCursorToPosition(kBenchProgramRungs / 2, TWinPoint(0, 0));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        w.FormKeyDown(key, 0);
        w.ImgLadder->PaintOn(canvas);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    ReportAgainstGoal(state, seconds, kFrameGoalSeconds);
}

// A key that adds one rung with its undo record, pressed with the cursor at `at` of that rung,
// once per iteration; the rung is taken back between, untimed.
void MeasureKeyAddingRung(benchmark::State& state, int rung, TWinPoint at, TKeyCode key, TShiftState shift,
                          const char* failure)
{
    TKeyboardBench bench;
    TMDIChild& w = bench.Window();
    CLadder& ladder = *w.GetLadder();
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.SetCursorPosition(rung, true, at);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        w.FormKeyDown(key, shift);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        if (ladder.GetItemsInContainer() != kBenchProgramRungs + 1 || TMDIChildProbe::UndoList(w).Count() != 1)
            state.SkipWithError(failure);
        w.UndoLastAction();
        state.ResumeTiming();
    }
    ReportAgainstGoal(state, seconds, kFrameGoalSeconds);
}

void BM_InsertRungAtTop(benchmark::State& state)
{
    MeasureKeyAddingRung(state, 0, TWinPoint(0, 0), VK_INSERT, ssShift | ssCtrl,
                         "Insert Rung did not add one rung with its record");
}

void BM_DuplicateRungStepped(benchmark::State& state)
{
    MeasureKeyAddingRung(state, kBenchProgramRungs / 2, TWinPoint(1, 0), 'Q', ssCtrl,
                         "Ctrl+Q did not add one rung with its record");
}

BENCHMARK(BM_ArrowKeyWithRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertRungAtTop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DuplicateRungStepped)->Unit(benchmark::kMillisecond);

} // namespace
