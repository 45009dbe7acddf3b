// Keys on a 2,000-rung Norvet program in its window: an arrow key with the repaint that follows,
// Insert Rung at rung 0 (Shift+Ctrl+Insert) and Ctrl+Q in the middle of the program, each with
// its undo record. Each should take well under one frame (16 ms) whatever the program's length.
#include "app/mdi_frame.h"
#include "families/plc_factory.h"
#include "editor/mdi_child.h"
#include "elements/rung_element.h"
#include "foundation/format.h"
#include "ladder/element_registry.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/recording_device.h"
#include "platform/system/paths.h"
#include "platform/ui/application.h"
#include "platform/ui/ext_controls.h"
#include "plc/plc.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

constexpr int kRungs = 2000;
constexpr double kFrameS = 0.016;

class TKeyboardBench {
public:
    TKeyboardBench()
    {
        SetIniFileNameOverride("/nonexistent/varnolt-bench/Varnolt.ini");
        if (!MainFrame()) {
            TFrameOptions options;
            options.arguments = {"varnolt_bench"};
            options.showSplash = false;
            ownFrame_ = Application()->CreateForm<TMDIFrame>(options);
        }
        window_ = Application()->CreateForm<TMDIChild>("keys.ldr");
        window_->SetBounds(0, 0, 1024, 768);
        window_->StartNewDocument("keys.ldr", CreatePlcByName("Norvet"));
        CLadder& ladder = *window_->GetLadder();
        for (int i = 0; i < kRungs; ++i) {
            if (i > 0)
                ladder.AppendRung();
            ladder.SetCurrentRung(static_cast<unsigned short>(i));
            ladder.GetRung(static_cast<unsigned short>(i))->SetLadderColumns(6);
            const int types[] = {1001, 1002, 1003};
            for (int c = 0; c < 3; ++c) {
                std::unique_ptr<CRungElement> e = MakeRungElement(types[c], TWinPoint(c, 0));
                e->SetOperand(0, FormatText(c == 2 ? "Q%04d" : "I%04d", (i + c) % 64));
                ladder.SetCurrentInPos(TWinPoint(c, 0));
                ladder.AddRungElement(e.release(), false);
            }
        }
        ladder.RecalculateRungStartPixels();
        window_->FormResize();
    }
    ~TKeyboardBench()
    {
        TComponent::Free(window_);
        if (ownFrame_)
            TComponent::Free(ownFrame_);
        SetIniFileNameOverride("");
    }
    TMDIChild& Window() { return *window_; }

private:
    TMDIFrame* ownFrame_ = nullptr;
    TMDIChild* window_ = nullptr;
};

// Each benchmark makes its window, and the main window under it, for its own run and frees both
// at its end: the main window exists once at a time, so the benchmark program runs whole.

void Report(benchmark::State& state, double seconds)
{
    const double each = seconds / static_cast<double>(state.iterations());
    state.counters["ms_each"] = each * 1000.0;
    state.counters["ratio_to_limit"] = each / kFrameS;
}

void BM_ArrowKeyWithRepaint(benchmark::State& state)
{
    TKeyboardBench bench;
    TMDIChild& w = bench.Window();
    TRecordingDevice device;
    TCanvas canvas(&device);
    w.MoveCursorToPosition(kRungs / 2, TWinPoint(0, 0));
    double seconds = 0;
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        device.Clear();
        // Right along the rung and on into the next ones, Left back now and then.
        const TKeyCode key = ++step % 8 == 0 ? VK_LEFT : VK_RIGHT;
        if (w.GetLadder()->GetCurrentRungIndex() >= kRungs - 2)
            w.MoveCursorToPosition(kRungs / 2, TWinPoint(0, 0));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        w.FormKeyDown(key, 0);
        w.ImgLadder->PaintOn(canvas);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    Report(state, seconds);
}

void BM_InsertRungAtTop(benchmark::State& state)
{
    TKeyboardBench bench;
    TMDIChild& w = bench.Window();
    CLadder& ladder = *w.GetLadder();
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.SetCursorPosition(0, true, TWinPoint(0, 0));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        w.FormKeyDown(VK_INSERT, ssShift | ssCtrl);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        if (ladder.GetItemsInContainer() != kRungs + 1 || w.UndoList().Count() != 1)
            state.SkipWithError("Insert Rung did not add one rung with its record");
        w.UndoLastAction();
        state.ResumeTiming();
    }
    Report(state, seconds);
}

void BM_DuplicateRungStepped(benchmark::State& state)
{
    TKeyboardBench bench;
    TMDIChild& w = bench.Window();
    CLadder& ladder = *w.GetLadder();
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.SetCursorPosition(kRungs / 2, true, TWinPoint(1, 0));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        w.FormKeyDown('Q', ssCtrl);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        if (ladder.GetItemsInContainer() != kRungs + 1 || w.UndoList().Count() != 1)
            state.SkipWithError("Ctrl+Q did not add one rung with its record");
        w.UndoLastAction();
        state.ResumeTiming();
    }
    Report(state, seconds);
}

BENCHMARK(BM_ArrowKeyWithRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertRungAtTop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DuplicateRungStepped)->Unit(benchmark::kMillisecond);

} // namespace
