// Transfers of a Lumivex-40 program at capacity (a 32168-byte code file) over a pty, the simulated
// PLC taking the time a serial line needs for every byte both ways (11 bits a byte), and a
// download during run of a 100-step change. Each run reports the line limit (all bytes of both
// directions at the line rate; these transfers prescribe no pauses of their own) and the ratio of
// the time taken to it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "families/tesrin/tesrin.h"
#include "families/tesrin/tesrin_part_write.h"
#include "plc/link/plc_network.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"

#include "link_bench_support.h"

namespace {

enum class TKind { kDownload, kUpload, kPart };

void BM_LumivexTransfer(benchmark::State& state, TKind kind, bool binary)
{
    const int baud = static_cast<int>(state.range(0));
    TSimTransferBench<CTesrin> bench(baud, TSimFamily::kLumivex, CTesrin::Lumivex40);
    CTesrin& plc = bench.plc;
    plc.SetPLCExtensionType(CTesrin::Lumivex40);
    const CByteArray image = LumivexSimImage(CTesrin::Lumivex40, 31200, 42);
    bench.Load(image);
    // The 100-step change: 600 program bytes behind the sum-check table and the function area.
    TPartWriteRequest request;
    request.mode = 1;
    request.offset = 1200;
    request.size = 600;
    CByteArray partData;
    ReadPartWriteData(image, CTesrin::Lumivex40, request, partData);

    MeasureTransfers(state, bench.sim, baud, [&] {
        if (kind == TKind::kDownload)
            return plc.ProgramDownload(1, binary ? 1 : 0, image, nullptr) == 1;
        if (kind == TKind::kUpload) {
            std::unique_ptr<CByteArray> got(plc.ProgramUpload(1, binary ? 1 : 0, bench.link.Folder().File("up.cod"), nullptr));
            return got && *got == image;
        }
        return plc.ProgramPartDownload(request.mode, request.offset, request.size, 0, 0, 0,
                                       PartWriteBlockFlags(request), &partData, nullptr);
    });
}

BENCHMARK_CAPTURE(BM_LumivexTransfer, download_binary, TKind::kDownload, true)
    ->Arg(9600)->Arg(19200)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_LumivexTransfer, download_ascii, TKind::kDownload, false)
    ->Arg(9600)->Arg(19200)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_LumivexTransfer, upload_binary, TKind::kUpload, true)
    ->Arg(9600)->Arg(19200)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_LumivexTransfer, upload_ascii, TKind::kUpload, false)
    ->Arg(9600)->Arg(19200)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_LumivexTransfer, part_download_100_steps, TKind::kPart, false)
    ->Arg(9600)->Arg(19200)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
