#pragma once
// What the transfer benchmarks over a simulated PLC share: message boxes answered at once, the
// bytes that crossed the line, and one timed transfer against the simulated PLC whose ratio to the
// line limit (all bytes of both directions at the line rate) is reported.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "families/norvet/norvet_series_plc.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"

#include "bare_client_bench_support.h"
// An ASCII upload reports its success in a box: TQuietBoxes answers it at once.
#include "line_bench_support.h"
#include "message_box_bench_support.h"

// A PLC object on COM1 at `baud`, with the simulated PLC of its family at the far end keeping
// the line's pace.
template <class TPlc>
struct TSimTransferBench {
    TSimTransferBench(int baud, TSimFamily family, int lumivexType = 0)
        : link(1, "[COM1]\r\nBaudRate=" + std::to_string(baud) + "\r\n", 1.0), sim(link.Far(0))
    {
        sim.SetFamily(family, lumivexType);
        sim.SetLineRate(baud);
        sim.Start();
        plc.SetComPort(0);
    }
    ~TSimTransferBench() { sim.Stop(); }

    // Gives the simulated PLC `image` as its program and keeps it as the code a download sends.
    void Load(const CByteArray& image)
    {
        sim.SetProgram(image);
        code = image;
    }

    TQuietBoxes boxes;
    TSimLink link;
    TNorvetPlcSim sim;
    TPlc plc;
    CByteArray code;
};

// Runs `transfer` once per iteration (false or an exception: it failed) and reports the line limit
// of the bytes it moved and the ratio of the time taken to it (the mean, and the median of the
// transfers). A download (`bare`) is sent again as often by the bare client, its frames as the PLC
// took them, on the port the transfer let go (`bareDevice`, empty for none): `ratio_to_bare` is the
// median of the program's ratios over the bare client's.
template <class TTransfer>
void MeasureTransfers(benchmark::State& state, TNorvetPlcSim& sim, int baud, TTransfer transfer,
                      const std::string& bareDevice = std::string())
{
    double seconds = 0, limit = 0;
    std::vector<double> ratios;
    std::vector<std::string> frames;
    for (auto _ : state) {
        const std::size_t requests = sim.Requests().size(), replies = sim.Replies().size();
        const auto start = std::chrono::steady_clock::now();
        bool ok = true;
        try {
            ok = transfer();
        } catch (const std::exception&) {
            ok = false;
        }
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        seconds += took;
        if (!ok) {
            state.SkipWithError("the transfer failed");
            break;
        }
        const std::size_t bytes = LineBytes(sim.Requests(), requests) + LineBytes(sim.Replies(), replies);
        const double lineTime = static_cast<double>(bytes) * 11.0 / baud;
        limit += lineTime;
        ratios.push_back(took / lineTime);
        const auto all = sim.Requests();
        frames.assign(all.begin() + static_cast<long>(requests), all.end());
    }
    if (limit <= 0)
        return;
    state.counters["line_limit_s"] = limit / static_cast<double>(state.iterations());
    state.counters["ratio_to_limit"] = seconds / limit;
    state.counters["median_ratio_to_limit"] = MedianOf(ratios);
    if (bareDevice.empty())
        return;
    TBareClient client(bareDevice, TSerialSettings {baud, 8, TParity::None, 1});
    if (!client.IsOpen())
        return;
    std::vector<double> bareRatios;
    for (std::size_t i = 0; i < ratios.size(); ++i) {
        const std::size_t requests = sim.Requests().size(), replies = sim.Replies().size();
        const double took = client.Replay(frames, TBareProtocol::kReplyLine);
        const std::size_t bytes = LineBytes(sim.Requests(), requests) + LineBytes(sim.Replies(), replies);
        if (took < 0 || bytes == 0) {
            state.SkipWithError("the bare client got no answer");
            return;
        }
        bareRatios.push_back(took / (static_cast<double>(bytes) * 11.0 / baud));
    }
    state.counters["bare_median_ratio_to_limit"] = MedianOf(bareRatios);
    state.counters["ratio_to_bare"] = MedianOf(ratios) / MedianOf(bareRatios);
}

// Downloads `image` or uploads the simulator's program, once per iteration, and reports the line
// limit and the ratio of the time taken to it.
inline void RunTransferBenchmark(benchmark::State& state, CNorvetSeriesPlc& plc, TNorvetPlcSim& sim, int baud,
                                 const CByteArray& image, const std::string& uploadFile, bool download, bool binary)
{
    MeasureTransfers(state, sim, baud, [&] {
        if (download)
            return plc.ProgramDownload(1, binary ? 1 : 0, image, nullptr) == 1 && sim.Program() == image;
        std::unique_ptr<CByteArray> got(plc.ProgramUpload(1, binary ? 1 : 0, uploadFile, nullptr));
        return got && *got == image;
    });
}
