// Programs from the PLC and from code files as ladder windows, and the monitored window's list:
// - the largest Norvet program uploaded from the simulated PLC (line time emulated) and opened as
//   a ladder window, as a ratio to the line limit;
// - the largest Norvet code file opened as a ladder window;
// - a monitored 2,000-rung window's list rebuilt and its view refreshed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "editor/code_file_open.h"
#include "editor/mdi_child.h"
#include "elements/basic/element_factory.h"
#include "elements/rung_element.h"
#include "families/norvet/norvet_models.h"
#include "foundation/format.h"
#include "ladder/error_list.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "platform/system/paths.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"

#include "line_bench_support.h"
#include "message_box_bench_support.h"
#include "norvet_code_bench_support.h"
#include "program_bench_support.h"
#include "window_bench_support.h"
#include "support/editor_probe.h"
#include "platform/ui/window_thread.h"

namespace {

// A program to look at: `rungs` rungs of contacts and an output, the last one END.
void FillProgram(CLadder& ladder, int rungs, int contacts)
{
    for (int i = 0; i < rungs; ++i) {
        if (i > 0)
            ladder.AppendRung();
        if (i + 1 == rungs) {
            PlaceElement(ladder, i, 1014, 0, "");
            continue;
        }
        for (int c = 0; c < contacts; ++c)
            PlaceElement(ladder, i, 1001, c, FormatText("I%04d", (i + c) % 16));
        const int relay = i % 200;
        PlaceElement(ladder, i, 1003, contacts, FormatText("M%03d%d", relay / 8, relay % 8));
    }
    ladder.RecalculateRungStartPixels();
}

// The largest Norvet program: rungs of contacts, blocks, a timer and outputs filling the code
// area behind the function area, the rest of the 2044-byte image filled, its check value set.
CByteArray LargestNorvetImage()
{
    std::unique_ptr<CPlc> plc(NewNorvet());
    const long size = plc->GetMaximumCodeFileSizeInByte();
    CByteArray area;
    plc->InitializeFunctionAreaSettings(&area);
    CByteArray image(area.begin(), area.begin() + plc->GetFunctionAreaSize());
    AppendNorvetCodeRungs(image, size - 4);
    image.push_back(0xFF);
    image.push_back(0xFF);
    image.resize(static_cast<std::size_t>(size), 0xFF);
    CByteArray second;
    plc->SetCodeFileSize(image, size);
    plc->SetCrccOrSumcheckCode(image, second, size);
    return image;
}

void BM_UploadLargestNorvetIntoWindow(benchmark::State& state)
{
    const int baud = static_cast<int>(state.range(0));
    TQuietBoxes boxes;
    TSimLink link(1, "[COM1]\r\nBaudRate=" + std::to_string(baud) + "\r\n", 1.0);
    TNorvetPlcSim sim(link.Far(0));
    sim.SetLineRate(baud);
    sim.Start();
    TBenchFrame bench(link.IniFile());
    const CByteArray code = LargestNorvetImage();
    sim.SetProgram(code);
    double seconds = 0, limit = 0;
    for (auto _ : state) {
        const std::size_t requests = sim.Requests().size(), replies = sim.Replies().size();
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<CPlc> plc(NewNorvet());
        plc->SetComPort(0);
        std::unique_ptr<CByteArray> image(plc->ProgramUpload(1, 1, link.Folder().File("upload.cod"), nullptr));
        const bool ok = image && bench.frame->CreateLadderFromCode(std::move(plc), "upload.ldr", *image);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!ok || *image != code || bench.Window(bench.frame->LadderWindowCount() - 1)->GetLadder()->GetItemsInContainer() < 80) {
            state.SkipWithError("the upload did not open as the program");
            break;
        }
        limit += static_cast<double>(LineBytes(sim.Requests(), requests) + LineBytes(sim.Replies(), replies)) * 11.0 /
                 baud;
        state.PauseTiming();
        bench.CloseNewest();
        state.ResumeTiming();
    }
    sim.Stop();
    if (limit > 0) {
        state.counters["line_limit_s"] = limit / static_cast<double>(state.iterations());
        state.counters["ratio_to_limit"] = seconds / limit;
    }
}
BENCHMARK(BM_UploadLargestNorvetIntoWindow)
    ->Arg(9600)->Arg(19200)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenLargestNorvetCodeFile(benchmark::State& state)
{
    TQuietBoxes boxes;
    TSimLink link(1);
    TBenchFrame bench(link.IniFile());
    const std::string file = link.Folder().File("largest.cod");
    const CByteArray code = LargestNorvetImage();
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(code.data()), static_cast<std::streamsize>(code.size()));
    for (auto _ : state) {
        if (!bench.frame->OpenCodeFile(file)) {
            state.SkipWithError("the code file did not open");
            break;
        }
        state.PauseTiming();
        bench.CloseNewest();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenLargestNorvetCodeFile)->Unit(benchmark::kMillisecond);

void BM_RebuildMonitoredList2000Rungs(benchmark::State& state)
{
    TQuietBoxes boxes;
    TSimLink link(1, "", 0.1);
    TNorvetPlcSim sim(link.Far(0));
    sim.Start();
    TBenchFrame bench(link.IniFile());
    TMDIChild& window = *bench.Window(0);
    FillProgram(*window.GetLadder(), 2000, 1);
    window.OwnAction("OnlineMonitor")->Execute();
    // Monitoring starts or ends once the line has done the command.
    RunPostedWorkUntilNoneOnItsWay();
    if (!bench.frame->IsPortMonitoring(0) || !TMDIChildProbe::MonitorList(window) || TMDIChildProbe::MonitorList(window)->empty()) {
        state.SkipWithError("monitoring did not start");
        return;
    }
    int position = 0;
    for (auto _ : state) {
        // A page further down each time, wrapping at the end.
        position = (position + 400) % 40000;
        window.VertScrollBar->SetPosition(position);
        window.UpdateMonitorList();
        window.RefreshMonitorView();
    }
    state.counters["items"] = static_cast<double>(TMDIChildProbe::MonitorList(window)->size());
    window.OwnAction("OnlineMonitor")->Execute();
    // Monitoring starts or ends once the line has done the command.
    RunPostedWorkUntilNoneOnItsWay();
    sim.Stop();
}
BENCHMARK(BM_RebuildMonitoredList2000Rungs)->Unit(benchmark::kMillisecond);

} // namespace
