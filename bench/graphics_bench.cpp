// Canvas recording speed: a ladder window paints thousands of canvas operations per frame, and
// the tests and the headless printer record them all.
#include "platform/graphics/canvas.h"
#include "platform/graphics/recording_device.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kOps = 100000;

// The mix a rung draws: lines of the wiring, element boxes, operand texts, now and then a
// colour change.
void DrawLadderLikeOps(TCanvas& canvas, int count)
{
    canvas.Font.SetHeight(-12);
    canvas.Brush.SetStyle(bsClear);
    for (int i = 0; i < count;) {
        int x = (i % 20) * 76;
        int y = (i / 20 % 40) * 60;
        canvas.Pen.SetColor(i % 64 == 0 ? clBtnShadow : clBlack);
        canvas.MoveTo(x, y + 11);
        canvas.LineTo(x + 76, y + 11);
        ++i;
        canvas.Rectangle(x + 3, y, x + 72, y + 24);
        ++i;
        canvas.TextOut(x + 20, y + 24, "X0001");
        ++i;
        canvas.LineTo(x + 76, y + 60);
        ++i;
    }
}

void BM_RecordCanvasOps(benchmark::State& state)
{
    for (auto _ : state) {
        TRecordingDevice device;
        TCanvas canvas(&device);
        DrawLadderLikeOps(canvas, kOps);
        benchmark::DoNotOptimize(device.Ops().data());
    }
    state.SetItemsProcessed(state.iterations() * kOps);
}
BENCHMARK(BM_RecordCanvasOps)->Unit(benchmark::kMillisecond);

// Repainting into one recording device, cleared per frame as the headless paint does.
void BM_RecordCanvasOpsRepaint(benchmark::State& state)
{
    TRecordingDevice device;
    TCanvas canvas(&device);
    for (auto _ : state) {
        device.Clear();
        DrawLadderLikeOps(canvas, kOps);
        benchmark::DoNotOptimize(device.Ops().data());
    }
    state.SetItemsProcessed(state.iterations() * kOps);
}
BENCHMARK(BM_RecordCanvasOpsRepaint)->Unit(benchmark::kMillisecond);

// The canvas's own cost, on a device that only counts.
class TCountingDevice : public TRecordingDevice {
public:
    long count = 0;
    void Line(const TPen&, TPoint, TPoint) override { ++count; }
    void Rectangle(const TPen&, const TBrush&, const TRect&) override { ++count; }
    void Text(const TFont&, const TBrush&, TPoint, std::string_view, const TRect*) override { ++count; }
};

void BM_CanvasDispatch(benchmark::State& state)
{
    TCountingDevice device;
    TCanvas canvas(&device);
    for (auto _ : state) DrawLadderLikeOps(canvas, kOps);
    benchmark::DoNotOptimize(device.count);
    state.SetItemsProcessed(state.iterations() * kOps);
}
BENCHMARK(BM_CanvasDispatch)->Unit(benchmark::kMillisecond);

} // namespace
