// Download and upload of the largest Norvet program (a 2044-byte image) over a pty, the simulated
// PLC taking the time a serial line needs for every byte both ways (11 bits a byte). Besides the
// time, each run reports the line limit (all bytes of both directions at the line rate; these
// transfers prescribe no pauses of their own) and the ratio of the time taken to it.
#include <benchmark/benchmark.h>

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

    MeasureTransfers(state, sim, baud, [&] {
        if (download)
            return plc.ProgramDownload(1, binary ? 1 : 0, file, nullptr) == 1;
        std::unique_ptr<CByteArray> got(plc.ProgramUpload(1, binary ? 1 : 0, link.Folder().File("up.cod"), nullptr));
        return got && *got == image;
    });
    sim.Stop();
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
