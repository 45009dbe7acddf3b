// Download and upload of a 16-block Dravon code file (32768 bytes) over a pty, the simulated
// Dravon PLC taking the time a serial line needs for every byte both ways (11 bits a byte). Each
// run reports the line limit (all bytes of both directions at the line rate; these transfers
// prescribe no pauses of their own) and the ratio of the time taken to it.
#include <string>

#include "families/sorbel/sorbel.h"
#include "link_bench_support.h"
#include "plc/link/plc_network.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"

namespace {

constexpr long kSixteenBlocks = 768 + 16 * 2000;

void BM_DravonTransfer(benchmark::State& state, bool download, bool binary)
{
    const int baud = static_cast<int>(state.range(0));
    TSimTransferBench<CSorbel> bench(baud, TSimFamily::kDravon);
    const CByteArray image = DravonSimImage(kSixteenBlocks, 42);
    bench.Load(image);
    RunTransferBenchmark(state, bench.plc, bench.sim, baud, image, bench.link.Folder().File("up.cod"), download,
                         binary);
}

// One run each: at 9600 baud the ASCII forms alone take more than a minute of line time.
BENCHMARK_CAPTURE(BM_DravonTransfer, download_binary, true, true)
    ->Arg(9600)->Arg(19200)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_DravonTransfer, download_ascii, true, false)
    ->Arg(9600)->Arg(19200)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_DravonTransfer, upload_binary, false, true)
    ->Arg(9600)->Arg(19200)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_DravonTransfer, upload_ascii, false, false)
    ->Arg(9600)->Arg(19200)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
