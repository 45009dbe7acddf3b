// Editing a Norvet program of 2,000 and of 10,000 rungs in its window: one placement through the
// edit dialog with its undo record and the repaint that follows, one Undo, and a paste of 200
// rungs with its record. Each edit and its Undo should take well under one frame (16 ms) whatever
// the program's length, the paste of 200 rungs under 50 ms.
#include "app/mdi_frame.h"
#include "families/plc_factory.h"
#include "editor/mdi_child.h"
#include "elements/element_edit_dialog.h"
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

constexpr double kEditLimitS = 0.016, kPasteLimitS = 0.050;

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

class TEditingBench {
public:
    explicit TEditingBench(int rungs)
        : dialog_("TEditCoil", [](TForm*) { return std::make_unique<TConfirmingDialog>(); })
    {
        SetIniFileNameOverride("/nonexistent/varnolt-bench/Varnolt.ini");
        if (!MainFrame()) {
            TFrameOptions options;
            options.arguments = {"varnolt_bench"};
            options.showSplash = false;
            ownFrame_ = Application()->CreateForm<TMDIFrame>(options);
        }
        window_ = Application()->CreateForm<TMDIChild>("editing.ldr");
        window_->SetBounds(0, 0, 1024, 768);
        window_->StartNewDocument("editing.ldr", CreatePlcByName("Norvet"));
        CLadder& ladder = *window_->GetLadder();
        for (int i = 0; i < rungs; ++i) {
            if (i > 0)
                ladder.AppendRung();
            ladder.SetCurrentRung(static_cast<unsigned short>(i));
            CRung& rung = *ladder.GetRung(static_cast<unsigned short>(i));
            rung.SetLadderColumns(6);
            for (int c = 0; c < 2; ++c) {
                std::unique_ptr<CRungElement> e = MakeRungElement(c == 1 ? 1002 : 1001, TWinPoint(c, 0));
                e->SetOperand(0, FormatText("I%04d", (i + c) % 64));
                ladder.SetCurrentInPos(TWinPoint(c, 0));
                ladder.AddRungElement(e.release(), false);
            }
            std::unique_ptr<CRungElement> out = MakeRungElement(1003, TWinPoint(2, 0));
            out->SetOperand(0, FormatText("Q%04d", i % 64));
            ladder.SetCurrentInPos(TWinPoint(2, 0));
            ladder.AddRungElement(out.release(), false);
        }
        ladder.RecalculateRungStartPixels();
        window_->FormResize();
    }
    ~TEditingBench()
    {
        TComponent::Free(window_);
        if (ownFrame_)
            TComponent::Free(ownFrame_);
        SetIniFileNameOverride("");
    }
    TMDIChild& Window() { return *window_; }

private:
    TScopedElementEditDialog dialog_;
    TMDIFrame* ownFrame_ = nullptr;
    TMDIChild* window_ = nullptr;
};

// Each benchmark makes its window, and the main window under it, for its own run and frees both
// at its end: the main window exists once at a time, so the benchmark program runs whole.

// The middle of the program, the cursor on the normally-closed contact of a rung.
void PutCursor(TMDIChild& w, int rungs)
{
    w.MoveCursorToPosition(rungs / 2, TWinPoint(1, 0));
}

void Report(benchmark::State& state, double seconds, double limit)
{
    const double each = seconds / static_cast<double>(state.iterations());
    state.counters["ms_each"] = each * 1000.0;
    state.counters["ratio_to_limit"] = each / limit;
}

void BM_PlaceContactWithRecordAndRepaint(benchmark::State& state)
{
    const int rungs = static_cast<int>(state.range(0));
    TEditingBench bench(rungs);
    TMDIChild& w = bench.Window();
    TRecordingDevice device;
    TCanvas canvas(&device);
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PutCursor(w, rungs);
        device.Clear();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        w.InsertElementByCoilType(1001, true, 0);
        w.ImgLadder->PaintOn(canvas);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        if (w.UndoList().Count() != 1)
            state.SkipWithError("the placement left no single undo step");
        w.UndoLastAction();
        state.ResumeTiming();
    }
    Report(state, seconds, kEditLimitS);
}

void BM_UndoPlacement(benchmark::State& state)
{
    const int rungs = static_cast<int>(state.range(0));
    TEditingBench bench(rungs);
    TMDIChild& w = bench.Window();
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PutCursor(w, rungs);
        w.InsertElementByCoilType(1001, true, 0);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        w.UndoLastAction();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        if (w.UndoList().Count() != 0)
            state.SkipWithError("the undo left records behind");
        state.ResumeTiming();
    }
    Report(state, seconds, kEditLimitS);
}

void BM_PasteTwoHundredRungs(benchmark::State& state)
{
    const int rungs = static_cast<int>(state.range(0));
    TEditingBench bench(rungs);
    TMDIChild& w = bench.Window();
    CLadder& ladder = *w.GetLadder();
    w.SelectRung(ladder.ItemAt(100));
    w.ExtendRungSelection(ladder.ItemAt(299));
    w.CopySelection();
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PutCursor(w, rungs);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        w.PasteCopyBuffer();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        if (ladder.GetItemsInContainer() != rungs + 200)
            state.SkipWithError("the paste did not insert 200 rungs");
        w.UndoLastAction();
        state.ResumeTiming();
    }
    Report(state, seconds, kPasteLimitS);
}

BENCHMARK(BM_PlaceContactWithRecordAndRepaint)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoPlacement)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteTwoHundredRungs)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
