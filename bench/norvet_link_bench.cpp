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
    TSimTransferBench<CNorvet> bench(baud, TSimFamily::kNorvet);
    const CByteArray image = NorvetSimImage(2, 42);
    bench.Load(image);
    CNorvet& plc = bench.plc;
    MeasureTransfers(
        state, bench.sim, baud,
        [&] {
            if (download)
                return plc.ProgramDownload(1, binary ? 1 : 0, image, nullptr) == 1;
            std::unique_ptr<CByteArray> got(
                plc.ProgramUpload(1, binary ? 1 : 0, bench.link.Folder().File("up.cod"), nullptr));
            return got && *got == image;
        },
        download ? bench.link.Far(0).DevicePath() : std::string());
}

BENCHMARK_CAPTURE(BM_NorvetTransfer, download_binary, true, true)
    ->Arg(9600)->Arg(19200)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_NorvetTransfer, download_ascii, true, false)
    ->Arg(9600)->Arg(19200)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_NorvetTransfer, upload_binary, false, true)
    ->Arg(9600)->Arg(19200)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_NorvetTransfer, upload_ascii, false, false)
    ->Arg(9600)->Arg(19200)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The smallest program (a 508-byte image, about 0.3 s of line time at 19200 baud) at every rate:
// what a transfer costs beyond its bytes weighs most in a short one.
void BM_NorvetSmallTransfer(benchmark::State& state, bool download)
{
    const int baud = static_cast<int>(state.range(0));
    TSimTransferBench<CNorvet> bench(baud, TSimFamily::kNorvet);
    const CByteArray image = NorvetSimImage(0, 43);
    bench.Load(image);
    CNorvet& plc = bench.plc;
    MeasureTransfers(
        state, bench.sim, baud,
        [&] {
            if (download)
                return plc.ProgramDownload(1, 1, image, nullptr) == 1;
            std::unique_ptr<CByteArray> got(plc.ProgramUpload(1, 1, bench.link.Folder().File("up.cod"), nullptr));
            return got && *got == image;
        },
        download ? bench.link.Far(0).DevicePath() : std::string());
}

BENCHMARK_CAPTURE(BM_NorvetSmallTransfer, download_binary, true)
    ->Arg(1200)->Arg(2400)->Arg(4800)->Arg(9600)->Arg(19200)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_NorvetSmallTransfer, upload_binary, false)
    ->Arg(1200)->Arg(2400)->Arg(4800)->Arg(9600)->Arg(19200)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
