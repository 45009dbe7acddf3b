// Rungs far larger than usual that the reader accepts and the editor can draw, through the main
// window as the user meets them:
// - open: File Open of the ladder file of one such rung (read, laid out, the window made), with
//   the heap it leaves in use and the most memory it took on the way;
// - convert: Ctrl+M in the window that opened it (the rung checked, converted, its code placed);
// - repaint: one paint of the window scrolled to the rung's middle, through the Qt device (and,
//   as first_ms, the first paint after a change to the rung).
// File Open and the repaint are also measured with Fix Columns on: the rung split into segments
// at a fixed right rail.
// - delete a line: Edit > Delete > Ladder Line in the middle of the rung (with the copy of the
//   rung that Undo keeps).
// Goal: each well under a second, a repaint under a frame (16 ms), whatever the rung's size.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "editor/mdi_child.h"
#include "elements/rung_element.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/graphics/canvas.h"
#include "platform/qt/qt_canvas_device.h"
#include "platform/qt/qt_support.h"
#include "platform/system/ini_file.h"
#include "platform/ui/ext_controls.h"
#include "support/large_rungs.h"
#include "support/temp_folder.h"
#include "support/wide_rung_file.h"

#include <QImage>
#include <QPainter>

#include "goal_bench_support.h"
#include "message_box_bench_support.h"
#include "program_bench_support.h"
#include "window_bench_support.h"

namespace {

using TSeconds = std::chrono::duration<double>;

// The wide-output rung of tests/support/wide_rung_file.h, besides the large rungs.
constexpr int kWideOutputs = 100;

std::size_t HeapInUse()
{
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The process's resident size now, and the most it reached since the mark was last reset (the
// kernel keeps it; writing "5" to clear_refs resets it). Zero where the files cannot be read.
long StatusKiB(const char* field)
{
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    long value = 0;
    const std::size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, length) == 0)
            value = std::strtol(line + length, nullptr, 10);
    std::fclose(f);
    return value;
}

void ResetPeak()
{
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

// The rung's file in a folder of its own, and the main window with its settings there.
class TLargeRungFile {
public:
    TLargeRungFile(int kind, int n) : ini_(folder_.File("Varnolt.ini")), path_(folder_.File("large.LDR"))
    {
        ok_ = kind == kWideOutputs ? WriteWideOutputRungFile(path_, ini_, n)
                                   : WriteLargeRungFile(path_, ini_, static_cast<TLargeRung>(kind), n);
    }
    bool Ready(benchmark::State& state) const
    {
        if (!ok_)
            state.SkipWithError("the file was not written");
        return ok_;
    }
    const std::string& Ini() const { return ini_; }
    const std::string& Path() const { return path_; }
    // Fix Columns on, the right rail at column 6: the window splits the rung into segments.
    void FixRail() const
    {
        IniWriteString(ini_, "Display", "RPR Fixed", "1");
        IniWriteString(ini_, "Display", "RPR Column", "6");
    }

private:
    TTempFolder folder_;
    std::string ini_, path_;
    bool ok_ = false;
};

// The rung's file (state.range: its kind and size) opened through the main window's File Open,
// with Fix Columns on where `fixedRail` is.
class TLargeRungWindow {
public:
    explicit TLargeRungWindow(benchmark::State& state, bool fixedRail = false)
        : file_(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)))
    {
        if (!file_.Ready(state))
            return;
        bench_.emplace(file_.Ini());
        if (fixedRail)
            file_.FixRail();
        window_ = bench_->Open(state, file_.Path());
    }
    // Null when the file was not written or did not open: the benchmark was skipped.
    TMDIChild* Window() const { return window_; }

private:
    TQuietBoxes boxes_;
    TLargeRungFile file_;
    std::optional<TBenchFrame> bench_;
    TMDIChild* window_ = nullptr;
};

std::string KindName(int kind)
{
    return kind == kWideOutputs ? "wide outputs" : LargeRungName(static_cast<TLargeRung>(kind));
}

void Label(benchmark::State& state)
{
    state.SetLabel(KindName(static_cast<int>(state.range(0))) + " " + std::to_string(state.range(1)));
}

// With `fixedRail` Fix Columns is on: the window joins the rung's segments when it opens it and
// splits it into segments again.
void OpenLargeRung(benchmark::State& state, bool fixedRail)
{
    TQuietBoxes boxes;
    TLargeRungFile file(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!file.Ready(state))
        return;
    TBenchFrame bench(file.Ini());
    if (fixedRail)
        file.FixRail();
    double seconds = 0;
    std::size_t heap = 0;
    long peak = 0;
    int elements = 0;
    for (auto _ : state) {
        const std::size_t before = HeapInUse();
        const long resident = StatusKiB("VmRSS:");
        ResetPeak();
        const auto start = std::chrono::steady_clock::now();
        const bool opened = bench.frame->OpenLadderFile(file.Path());
        seconds += TSeconds(std::chrono::steady_clock::now() - start).count();
        if (!opened || (fixedRail && !bench.Newest()->GetLadder()->GetLadderParameters()->GetRprFixed())) {
            const std::string failure = fixedRail ? "the file did not open with the rail fixed: " : "the file did not open: ";
            state.SkipWithError((failure + boxes.last).c_str());
            break;
        }
        heap = HeapInUse() - before;
        peak = StatusKiB("VmHWM:") - resident;
        elements = bench.Newest()->GetLadder()->GetRung(0)->GetItemsInContainer();
        state.PauseTiming();
        bench.CloseNewest();
        state.ResumeTiming();
    }
    state.counters["elements"] = elements;
    state.counters["heap_MB"] = static_cast<double>(heap) / 1e6;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e3;
    Label(state);
    ReportAgainstGoal(state, seconds, 1.0);
}

void BM_OpenLargeRung(benchmark::State& state)
{
    OpenLargeRung(state, false);
}

void BM_OpenLargeRungWithFixedRail(benchmark::State& state)
{
    OpenLargeRung(state, true);
}

void BM_ConvertLargeRung(benchmark::State& state)
{
    TLargeRungWindow opened(state);
    TMDIChild* window = opened.Window();
    if (!window)
        return;
    CLadder& ladder = *window->GetLadder();
    const double seconds = ConvertEveryRung(state, *window);
    state.counters["elements"] = ladder.GetRung(0)->GetItemsInContainer();
    state.counters["errors"] = ladder.GetErrorCount();
    Label(state);
    if (ladder.GetErrorCount() != 0)
        state.SetLabel(KindName(static_cast<int>(state.range(0))) + " " + std::to_string(state.range(1)) + ", " +
                       FirstConversionError(ladder));
    ReportAgainstGoal(state, seconds, 1.0);
}

// Edit > Delete > Ladder Line in the middle of the rung (Undo keeps a copy of the rung first),
// the line put back by Undo between rounds.
void BM_DeleteLineOfLargeRung(benchmark::State& state)
{
    TLargeRungWindow opened(state);
    if (!opened.Window())
        return;
    TMDIChild& w = *opened.Window();
    const int elements = w.GetLadder()->GetRung(0)->GetItemsInContainer();
    double seconds = 0;
    for (auto _ : state) {
        w.SetCursorPosition(0, true, TWinPoint(0, static_cast<int>(state.range(1)) / 2));
        const auto start = std::chrono::steady_clock::now();
        w.EditDeleteRowExecute();
        seconds += TSeconds(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        w.EditUndoExecute();
        state.ResumeTiming();
    }
    if (w.GetLadder()->GetRung(0)->GetItemsInContainer() != elements)
        state.SkipWithError("Undo did not put the line back");
    state.counters["elements"] = elements;
    Label(state);
    ReportAgainstGoal(state, seconds, 1.0);
}

// With `fixedRail`, the rung is shown split into segments at the fixed right rail (column 6).
void RepaintLargeRung(benchmark::State& state, bool fixedRail)
{
    // Drawn off screen where no display is given, as the whole benchmark program runs in CI.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    qtbackend::EnsureApplication();
    TLargeRungWindow opened(state, fixedRail);
    if (!opened.Window())
        return;
    TMDIChild& w = *opened.Window();
    QImage image(w.SbxLadder->ClientWidth(), w.SbxLadder->ClientHeight(), QImage::Format_RGB32);
    auto paint = [&] {
        QPainter painter(&image);
        TQtCanvasDevice device(&painter, image.rect(), 96);
        TCanvas canvas(&device);
        w.ImgLadder->PaintOn(canvas);
        painter.end();
    };
    // The first paint sets the scroll range; the view then stands at the rung's middle. The
    // first paint there after a change to the rung also lays out what it keeps of the rung.
    paint();
    w.ScrollVertically(4, w.VertScrollBar->Max() / 2);
    CRungElement::GeometryChanged();
    const auto first = std::chrono::steady_clock::now();
    paint();
    state.counters["first_ms"] = TSeconds(std::chrono::steady_clock::now() - first).count() * 1000.0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        paint();
        seconds += TSeconds(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["elements"] = w.GetLadder()->GetRung(0)->GetItemsInContainer();
    Label(state);
    ReportAgainstGoal(state, seconds, kFrameGoalSeconds);
}

void BM_RepaintLargeRung(benchmark::State& state)
{
    RepaintLargeRung(state, false);
}

void BM_RepaintLargeRungWithFixedRail(benchmark::State& state)
{
    RepaintLargeRung(state, true);
}

constexpr int kMesh = static_cast<int>(TLargeRung::kMesh);
constexpr int kMeshLineOrder = static_cast<int>(TLargeRung::kMeshLineOrder);
constexpr int kStaircase = static_cast<int>(TLargeRung::kStaircase);
constexpr int kOverlapping = static_cast<int>(TLargeRung::kOverlappingOutputs);
constexpr int kContactGrid = static_cast<int>(TLargeRung::kContactGrid);
constexpr int kLooseContacts = static_cast<int>(TLargeRung::kLooseContacts);

} // namespace

BENCHMARK(BM_OpenLargeRung)
    ->ArgsProduct({{kOverlapping}, {16, 32, 64, 128, 1023}})
    ->ArgsProduct({{kWideOutputs}, {64, 256, 1023}})
    ->ArgsProduct({{kMesh}, {128, 512}})
    ->ArgsProduct({{kStaircase}, {1023}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLargeRungWithFixedRail)
    ->ArgsProduct({{kMesh}, {16, 32, 64, 128, 256, 512}})
    ->ArgsProduct({{kStaircase, kWideOutputs}, {64, 128, 256, 1023}})
    ->ArgsProduct({{kOverlapping}, {128, 1023}})
    ->ArgsProduct({{kContactGrid, kLooseContacts}, {128}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertLargeRung)
    ->ArgsProduct({{kMesh, kMeshLineOrder}, {32, 64, 128, 256, 512}})
    ->ArgsProduct({{kStaircase}, {255, 511, 1023}})
    ->ArgsProduct({{kWideOutputs}, {1023}})
    ->ArgsProduct({{kLooseContacts}, {64, 128, 256}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteLineOfLargeRung)
    ->ArgsProduct({{kMesh, kContactGrid}, {64, 128, 256}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintLargeRung)
    ->ArgsProduct({{kMesh}, {64, 128, 256, 1022}})
    ->ArgsProduct({{kContactGrid}, {128, 512, 1023}})
    ->ArgsProduct({{kStaircase, kWideOutputs}, {1023}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintLargeRungWithFixedRail)
    ->ArgsProduct({{kMesh}, {128, 256, 512}})
    ->ArgsProduct({{kStaircase, kWideOutputs}, {64, 1023}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
