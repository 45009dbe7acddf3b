// Painting a screen of ladder rungs through the Qt canvas device into an offscreen image: 20,000
// canvas operations a frame (lines and short operand texts), reported as frames per second.
#include "platform/graphics/canvas.h"
#include "platform/qt/qt_canvas_device.h"
#include "platform/qt/qt_support.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;
constexpr int kOpsPerFrame = 20000;

// One frame: rungs of cells, each cell a wire, a contact's two bars, its operand name and, now
// and then, a coil box, until the operation budget is spent.
int PaintLadder(TCanvas& c, const std::vector<std::string>& names)
{
    int ops = 0;
    c.Brush.SetColor(clWhite);
    c.FillRect(TRect(0, 0, kWidth, kHeight));
    ++ops;
    c.Font.SetName("Courier New");
    c.Font.SetHeight(-11);
    c.Font.SetColor(clBlack);
    c.Brush.SetStyle(bsClear);
    const int cellW = 64, cellH = 40;
    for (int pass = 0; ops < kOpsPerFrame; ++pass) {
        for (int y = 10; y + cellH < kHeight && ops < kOpsPerFrame; y += cellH) {
            c.Pen.SetColor(clNavy);
            c.MoveTo(4, y);
            c.LineTo(4, y + cellH);
            ++ops;
            for (int x = 8; x + cellW < kWidth && ops + 5 <= kOpsPerFrame; x += cellW) {
                const int mid = y + cellH / 2;
                c.Pen.SetColor(clBlack);
                c.MoveTo(x, mid);
                c.LineTo(x + 24, mid);
                c.MoveTo(x + 24, mid - 8);
                c.LineTo(x + 24, mid + 9);
                c.MoveTo(x + 36, mid - 8);
                c.LineTo(x + 36, mid + 9);
                c.MoveTo(x + 36, mid);
                c.LineTo(x + cellW, mid);
                c.TextOut(x + 14, y + 2, names[std::size_t((x / cellW + y / cellH + pass) % int(names.size()))]);
                ops += 5;
            }
        }
    }
    return ops;
}

void BM_QtCanvasLadderFrame(benchmark::State& state)
{
    // Drawn off screen where no display is given, as the whole benchmark program runs in CI.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    qtbackend::EnsureApplication();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    const std::vector<std::string> names = {"X000", "X001", "Y010", "M100", "T5", "C12", "D200", "START"};
    int ops = 0;
    for (auto _ : state) {
        QPainter painter(&image);
        TQtCanvasDevice device(&painter, image.rect(), 96);
        TCanvas canvas(&device);
        ops = PaintLadder(canvas, names);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["ops_per_frame"] = double(ops);
    state.counters["frames_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["ops_per_second"] =
        benchmark::Counter(double(state.iterations()) * ops, benchmark::Counter::kIsRate);
}

// The rubber band of the line tool: a line pair drawn as a drag does, in XOR mode (argument 1)
// against plain copy mode (argument 0).
void BM_QtCanvasXorRubberBand(benchmark::State& state)
{
    // Drawn off screen where no display is given, as the whole benchmark program runs in CI.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    qtbackend::EnsureApplication();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TQtCanvasDevice device(&painter, image.rect(), 96);
    TCanvas canvas(&device);
    canvas.Pen.SetMode(state.range(0) ? pmXor : pmCopy);
    canvas.Pen.SetColor(clWhite);
    int i = 0;
    for (auto _ : state) {
        const int x = 100 + (i++ % 800);
        canvas.MoveTo(50, 50);
        canvas.LineTo(x, 50);
        canvas.LineTo(x, 600);
    }
    state.SetLabel(state.range(0) ? "xor" : "copy");
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_QtCanvasLadderFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtCanvasXorRubberBand)->Arg(0)->Arg(1);
