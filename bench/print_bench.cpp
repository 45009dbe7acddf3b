// Printing a 2,000-rung Norvet program: the page layout over A4 pages of the headless printer
// (300 pixels per inch), one page drawn on the recording canvas at printer size, and a page turn
// of the preview (a page drawn scaled down to the screen). The layout should stay within 50 ms,
// a page or a turn within one frame (16 ms).
#include "editor/mdi_child.h"
#include "elements/basic/element_factory.h"
#include "elements/rung_element.h"
#include "foundation/format.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/printer.h"
#include "platform/graphics/recording_device.h"

#include <benchmark/benchmark.h>

#include "program_bench_support.h"
#include "window_bench_support.h"

#include <memory>

namespace {


// The program and printer that the three benchmarks share: rungs of two contacts and an output, in
// a bench window. Constructing it also installs the headless printer backend, so it has to come
// before a benchmark asks Printer() for page sizes or a canvas.
class TPrintBenchWindow {
public:
    TPrintBenchWindow() : window_("print.ldr")
    {
        CLadder& ladder = window_.Ladder();
        for (int i = 0; i < kBenchProgramRungs; ++i) {
            // The ladder starts with rung 0 in place, so appending begins at the second pass and
            // the count comes out at kBenchProgramRungs.
            if (i > 0)
                ladder.AppendRung();
            CRung& rung = *ladder.GetRung(static_cast<unsigned short>(i));
            for (int c = 0; c < 2; ++c) {
                if (auto e = MakeRungElement(c == 1 ? 1002 : 1001, TWinPoint(c, 0))) {
                    // The second contact is one number ahead and wraps at 64: rung 63 has I0063
                    // and I0000.
                    e->SetOperand(0, FormatText("I%04d", (i + c) % 64));
                    rung.AddRungElement(std::move(e));
                }
            }
            if (auto e = MakeRungElement(1003, TWinPoint(rung.GetLadderColumns() - 1, 0))) {
                e->SetOperand(0, FormatText("Q%04d", i % 64));
                rung.AddRungElement(std::move(e));
            }
            // Rungs 0, 4, 8 and so on carry a comment, so that the layout meets rungs with and
            // without one.
            if (i % 4 == 0)
                rung.SetRungComment(FormatText("Rung %d: conveyor section interlock", i));
        }
        // Done once, after the last rung and comment are in, so that the start pixels come from
        // the finished ladder.
        ladder.RecalculateRungStartPixels();
        Printer().SetBackend(std::make_unique<THeadlessPrinterBackend>());
    }
    TMDIChild& Window() { return window_.Window(); }

private:
    TBenchLadderWindow window_;
};


void BM_PrintLayout(benchmark::State& state)
{
    TPrintBenchWindow bench;
    TMDIChild& w = bench.Window();
    for (auto _ : state) {
        // Tables are created, filled by PrintLadder and freed in every pass, so that each one
        // times a whole layout and none finds the tables of the one before.
        w.CreatePrintTables(w.GetPrintPageCount());
        w.PrintLadder();
        benchmark::DoNotOptimize(w.PrintPageCount());
        w.FreePrintTables();
    }
    // The loop has freed its tables, so the layout is made once more, untimed, to read the page
    // count.
    w.CreatePrintTables(w.GetPrintPageCount());
    w.PrintLadder();
    state.counters["pages"] = w.PrintPageCount();
    w.FreePrintTables();
}
BENCHMARK(BM_PrintLayout)->Unit(benchmark::kMillisecond);

void BM_PrintPage(benchmark::State& state)
{
    TPrintBenchWindow bench;
    TMDIChild& w = bench.Window();
    // Laid out before the loop, so that only the drawing of the page is timed.
    w.CreatePrintTables(w.GetPrintPageCount());
    w.PrintLadder();
    TPrinter& printer = Printer();
    TRecordingDevice device(printer.PixelsPerInch(), TRect(0, 0, printer.PageWidth(), printer.PageHeight()));
    TCanvas canvas(&device);
    // A new canvas has a font of its own; the printer's is copied so that the text is drawn as for
    // the printer.
    canvas.Font = printer.Canvas()->Font;
    const int page = w.PrintPageCount() / 2;
    for (auto _ : state) {
        // Without this the recording would grow with every pass, and ops_per_page would count all
        // passes instead of one page.
        device.Clear();
        w.PrintLadderPage(canvas, printer.PageHeight(), page, printer.PageWidth());
        benchmark::DoNotOptimize(device.Count());
    }
    state.counters["ops_per_page"] = static_cast<double>(device.Count());
    w.FreePrintTables();
}
BENCHMARK(BM_PrintPage)->Unit(benchmark::kMillisecond);

// What the preview does on Next: the next page drawn at the preview's size with its fixed scale.
void BM_PreviewPageTurn(benchmark::State& state)
{
    TPrintBenchWindow bench;
    TMDIChild& w = bench.Window();
    w.CreatePrintTables(w.GetPrintPageCount());
    w.PrintLadder();
    TPrinter& printer = Printer();
    const int height = static_cast<int>(0.8 * 768);
    // Screen pixels per printer pixel: height is 614 (0.8 * 768, cut down), so a page 3,070 pixels
    // high would give 0.2.
    const double factor = static_cast<double>(height) / printer.PageHeight();
    const int width = static_cast<int>(height * static_cast<double>(printer.PageWidth()) / printer.PageHeight());
    const double scale = w.GetCanvasScale(*printer.Canvas());
    // PrintLadder laid the offsets out in printer pixels. They are scaled after it and outside the
    // loop, since a second scaling would shrink them again; at 0.2 an offset of 1000 becomes 200.
    for (int32_t& offset : w.PrintTables()->yOffset)
        offset = static_cast<int32_t>(offset * factor);
    TRecordingDevice device(96, TRect(0, 0, width, height));
    TCanvas canvas(&device);
    int page = 1;
    for (auto _ : state) {
        device.Clear();
        w.SetFixedCanvasScale(true, scale * factor);
        w.PrintLadderPage(canvas, height, page, width);
        w.SetFixedCanvasScale(false, scale);
        // Pages count from 1 and wrap after the last: of three, 1, 2, 3, then 1 again.
        page = page % w.PrintPageCount() + 1;
        benchmark::DoNotOptimize(device.Count());
    }
    w.FreePrintTables();
}
BENCHMARK(BM_PreviewPageTurn)->Unit(benchmark::kMillisecond);

} // namespace
