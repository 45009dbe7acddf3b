// Download and upload of the largest Norvet program (a 2044-byte image) over a pty, the simulated
// PLC taking the time a serial line needs for every byte both ways (11 bits a byte). Besides the
// time, each run reports the line limit (all bytes of both directions at the line rate; these
// transfers prescribe no pauses of their own) and the ratio of the time taken to it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "families/norvet/norvet_models.h"
#include "plc/link/plc_network.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"

#include "link_bench_support.h"

namespace {

void BM_NorvetTransfer(benchmark::State& state, bool download, bool binary)
{
    const int baud = static_cast<int>(state.range(0));
    TQuietBoxes boxes;
    TSimLink link(1, "[COM1]\r\nBaudRate=" + std::to_string(baud) + "\r\n", 1.0);
    TNorvetPlcSim sim(link.Far(0));
    sim.SetLineRate(baud);
    sim.Start();
    CNorvet plc;
    plc.SetComPort(0);
    const CByteArray image = NorvetSimImage(2, 42);
    sim.SetProgram(image);
    const std::string file = link.Folder().File("largest.cod");
    if (!plc.WriteCodeFile(file, reinterpret_cast<const char*>(image.data()), static_cast<unsigned>(image.size()))) {
        state.SkipWithError("cannot write the code file");
        return;
    }

    double seconds = 0, limit = 0;
    for (auto _ : state) {
        const std::size_t requests = sim.Requests().size(), replies = sim.Replies().size();
        const auto start = std::chrono::steady_clock::now();
        bool ok = true;
        if (download) {
            try {
                ok = plc.ProgramDownload(1, binary ? 1 : 0, file, nullptr) == 1;
            } catch (const std::exception&) {
                ok = false;
            }
        } else {
            std::unique_ptr<CByteArray> got(plc.ProgramUpload(1, binary ? 1 : 0, link.Folder().File("up.cod"), nullptr));
            ok = got && *got == image;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!ok) {
            state.SkipWithError("the transfer failed");
            break;
        }
        const std::size_t bytes = LineBytes(sim.Requests(), requests) + LineBytes(sim.Replies(), replies);
        limit += static_cast<double>(bytes) * 11.0 / baud;
    }
    sim.Stop();
    if (limit > 0) {
        state.counters["line_limit_s"] = limit / static_cast<double>(state.iterations());
        state.counters["ratio_to_limit"] = seconds / limit;
    }
}

BENCHMARK_CAPTURE(BM_NorvetTransfer, download_binary, true, true)
    ->Arg(9600)->Arg(19200)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_NorvetTransfer, download_ascii, true, false)
    ->Arg(9600)->Arg(19200)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_NorvetTransfer, upload_binary, false, true)
    ->Arg(9600)->Arg(19200)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_NorvetTransfer, upload_ascii, false, false)
    ->Arg(9600)->Arg(19200)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
