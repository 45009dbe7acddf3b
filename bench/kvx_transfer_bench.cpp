// Download and upload of a 16,384-byte Kvx program over a pty, in both forms (binary: raw bytes on
// a one-to-one line; ASCII: nibble characters on a one-to-N line, each download character echoed),
// the simulated PLC taking the time a serial line needs for every byte both ways (11 bits a byte).
// Besides the time, each run reports the line limit (every byte of both directions at the line
// rate, echoes included; a successful transfer prescribes no pauses) and the ratio to it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <sys/prctl.h>

#include "families/kvx/kvx_frame.h"
#include "families/kvx/kvx_models.h"
#include "plc/link/communication_data.h"
#include "plc/link/plc_network.h"
#include "sim/kvx_plc_sim.h"
#include "sim/sim_link.h"

#include "bare_client_bench_support.h"
#include "message_box_bench_support.h"

namespace {

constexpr int kStation = 3;

void BM_KvxTransfer(benchmark::State& state, bool download, bool binary)
{
    const int baud = static_cast<int>(state.range(0));
    // The port of a pty paces its writes by sleeping for their line time; the default timer slack
    // of a sleep (50 us) would add more to each echoed character than a real line adds, as the
    // simulated PLC's own thread avoids for its echoes.
    prctl(PR_SET_TIMERSLACK, 1UL);
    TQuietBoxes boxes;
    TSimLink link(1, "[COM1]\r\nBaudRate=" + std::to_string(baud) + "\r\n", 1.0);
    TKvxPlcSim sim(link.Far(0));
    sim.SetLineRate(baud);
    sim.SetStation(kStation);
    sim.Start();
    CJorvanD plc;
    plc.SetComPort(0);
    link.Network(0).GetCommunicationData().SetNetworkType(binary ? kKvxOneToOne : kKvxOneToN);
    if (!binary && plc.SelectDevice(kStation) != 1) {
        state.SkipWithError("the station does not answer");
        return;
    }
    const CByteArray image = KvxSimImage(3, 42);
    sim.SetProgram(image);

    double seconds = 0, limit = 0;
    std::vector<double> ratios;
    std::vector<std::string> frames;
    for (auto _ : state) {
        const std::size_t before = sim.LineBytes();
        const std::size_t first = sim.Requests().size();
        const auto start = std::chrono::steady_clock::now();
        bool ok = true;
        if (download) {
            try {
                ok = plc.ProgramDownload(1, binary ? 1 : 0, image, nullptr) == 1 && sim.Program() == image;
            } catch (const std::exception&) {
                ok = false;
            }
        } else {
            std::unique_ptr<CByteArray> got(plc.ProgramUpload(1, binary ? 1 : 0, link.Folder().File("up.cod"), nullptr));
            ok = got && *got == image;
        }
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        seconds += took;
        if (!ok) {
            state.SkipWithError("the transfer failed");
            break;
        }
        const double lineTime = static_cast<double>(sim.LineBytes() - before) * 11.0 / baud;
        limit += lineTime;
        ratios.push_back(took / lineTime);
        const auto all = sim.Requests();
        frames.assign(all.begin() + static_cast<long>(first), all.end());
    }
    // The bare client sends the one-to-one transfer's frames again (one-to-N data are no frames of
    // their own), on the port the transfer let go.
    const double bare = binary ? BareMedianRatio(link.Far(0).DevicePath(), TSerialSettings {baud, 8, TParity::None, 1},
                                                 frames, TBareProtocol::kEchoed, ratios.size(),
                                                 [&] { return sim.LineBytes(); })
                               : -1;
    sim.Stop();
    if (limit > 0) {
        state.counters["line_limit_s"] = limit / static_cast<double>(state.iterations());
        state.counters["ratio_to_limit"] = seconds / limit;
        state.counters["median_ratio_to_limit"] = MedianOf(ratios);
        if (bare > 0) {
            state.counters["bare_median_ratio_to_limit"] = bare;
            state.counters["ratio_to_bare"] = MedianOf(ratios) / bare;
        }
    }
}

BENCHMARK_CAPTURE(BM_KvxTransfer, download_binary, true, true)
    ->Arg(9600)->Arg(19200)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_KvxTransfer, download_ascii, true, false)
    ->Arg(9600)->Arg(19200)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_KvxTransfer, upload_binary, false, true)
    ->Arg(9600)->Arg(19200)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_KvxTransfer, upload_ascii, false, false)
    ->Arg(9600)->Arg(19200)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
