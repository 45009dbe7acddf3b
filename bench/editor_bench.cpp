// Painting the ladder editor window: one window-full of a 2,000-rung Norvet program drawn on the
// recording canvas and through the Qt device, at the top, the middle and the end of the program,
// and scrolling from the first rung to the last page page by page. A repaint should stay well
// inside one frame (16 ms) whatever the program's length: only the visible rungs are drawn.
#include "editor/mdi_child.h"
#include "elements/basic/element_factory.h"
#include "elements/rung_element.h"
#include "foundation/format.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/recording_device.h"
#include "platform/qt/qt_canvas_device.h"
#include "platform/qt/qt_support.h"
#include "platform/ui/ext_controls.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "program_bench_support.h"
#include "window_bench_support.h"

#include <cstdlib>
#include <memory>

namespace {


void Place(CRung& rung, int coilType, TWinPoint at, const std::string& operand)
{
    std::unique_ptr<CRungElement> e = MakeRungElement(coilType, at);
    if (!e)
        return;
    if (!operand.empty())
        e->SetOperand(0, operand);
    rung.AddRungElement(std::move(e));
}

// A window holding a program of kBenchProgramRungs rungs: contacts in series, an output at the rail, every
// fourth rung with a comment.
class TBenchWindow {
public:
    TBenchWindow() : window_("bench.ldr")
    {
        CLadder& ladder = window_.Ladder();
        for (int i = 0; i < kBenchProgramRungs; ++i) {
            if (i > 0)
                ladder.AppendRung();
            CRung& rung = *ladder.GetRung(static_cast<unsigned short>(i));
            const int rail = rung.GetLadderColumns();
            for (int c = 0; c < 3 && c < rail - 1; ++c)
                Place(rung, c == 1 ? 1002 : 1001, TWinPoint(c, 0), FormatText("I%04d", (i + c) % 64));
            for (int c = 3; c < rail - 1; ++c)
                Place(rung, 1016, TWinPoint(c, 0), "");
            Place(rung, 1003, TWinPoint(rail - 1, 0), FormatText("Q%04d", i % 64));
            if (i % 4 == 0)
                rung.SetRungComment(FormatText("Rung %d: conveyor section interlock", i));
        }
        ladder.RecalculateRungStartPixels();
        window_.Window().FormResize();
    }
    TMDIChild& Window() { return window_.Window(); }
    int LastPosition() { return window_.Window().VertScrollBar->Max(); }

private:
    TBenchLadderWindow window_;
};


// Where the view stands: 0 the top, 1 the middle, 2 the last page.
void ScrollTo(TMDIChild& w, int where)
{
    TRecordingDevice device;
    TCanvas canvas(&device);
    w.ImgLadder->PaintOn(canvas);   // the first paint sets the scroll range
    const int last = w.VertScrollBar->Max();
    w.ScrollVertically(4, where == 0 ? 0 : where == 1 ? last / 2 : last);
}

const char* PlaceName(int where)
{
    return where == 0 ? "top" : where == 1 ? "middle" : "last page";
}

void BM_EditorPaintRecording(benchmark::State& state)
{
    TBenchWindow bench;
    TMDIChild& w = bench.Window();
    ScrollTo(w, static_cast<int>(state.range(0)));
    TRecordingDevice device;
    TCanvas canvas(&device);
    for (auto _ : state) {
        device.Clear();
        w.ImgLadder->PaintOn(canvas);
        benchmark::DoNotOptimize(device.Count());
    }
    state.counters["ops_per_paint"] = static_cast<double>(device.Count());
    state.SetLabel(PlaceName(static_cast<int>(state.range(0))));
}

void BM_EditorPaintQt(benchmark::State& state)
{
    // Drawn off screen where no display is given, as the whole benchmark program runs in CI.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    qtbackend::EnsureApplication();
    TBenchWindow bench;
    TMDIChild& w = bench.Window();
    ScrollTo(w, static_cast<int>(state.range(0)));
    QImage image(w.SbxLadder->ClientWidth(), w.SbxLadder->ClientHeight(), QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        TQtCanvasDevice device(&painter, image.rect(), 96);
        TCanvas canvas(&device);
        w.ImgLadder->PaintOn(canvas);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(PlaceName(static_cast<int>(state.range(0))));
}

// From the first rung to the last page, one page down and one repaint at a time.
void BM_EditorScrollWholeProgram(benchmark::State& state)
{
    TBenchWindow bench;
    TMDIChild& w = bench.Window();
    ScrollTo(w, 0);
    TRecordingDevice device;
    TCanvas canvas(&device);
    long pages = 0;
    for (auto _ : state) {
        w.ScrollVertically(4, 0);
        pages = 0;
        for (;;) {
            device.Clear();
            w.ImgLadder->PaintOn(canvas);
            ++pages;
            const int before = w.VertScrollBar->Position();
            w.ScrollVertically(3, 0);
            if (w.VertScrollBar->Position() == before)
                break;
        }
    }
    state.counters["pages"] = static_cast<double>(pages);
    // Pages painted per second: its inverse is the time of one scroll step with its repaint.
    state.SetItemsProcessed(pages * static_cast<long>(state.iterations()));
}

} // namespace

BENCHMARK(BM_EditorPaintRecording)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditorPaintQt)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditorScrollWholeProgram)->Unit(benchmark::kMillisecond);
