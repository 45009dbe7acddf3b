/*
 * Times a dial string reduction and two uses of a simulated serial link: a framed exchange and a
 * long read. Each link benchmark builds a TSimLink, opens its port 0 and skips with an error if
 * that fails. The port functions then name the port only by its index, while the far end is driven
 * through link.Far(0), so the link has to live until the loop ends.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/modem/dial_string.h"
#include "platform/serial/serial_port.h"
#include "plc/link/plc_network.h"
#include "plc/link/serial_io.h"
#include "sim/scripted_peer.h"
#include "sim/sim_link.h"

namespace {

void BM_ReduceDialString(benchmark::State& state)
{
    std::string out;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReduceDialString("+81 (3) 1234-5678,,9#", out));
}
BENCHMARK(BM_ReduceDialString);

// One request frame out and its reply line back over a pty, the far end answering at once:
// the cost of the link itself per exchange.
void BM_FrameRoundTrip(benchmark::State& state)
{
    TSimLink link(1, "[COM1]\r\nBaudRate=19200\r\n", 1.0);
    if (link.Network(0).OpenPort() != 0) {
        state.SkipWithError("cannot open the pty");
        return;
    }
    TScriptedPeer peer(link.Far(0));
    peer.Serve([](const std::string& frame) {
        // Only the first byte changes, to 0x06, so the reply is as long as the request, 8 bytes
        // here, which the length check in the loop relies on.
        std::string reply(1, '\x06');
        reply.append(frame, 1, std::string::npos);
        return reply;
    });
    peer.Start();
    // The literal is split after \x05 because a hex escape takes every hex digit that follows and
    // would swallow the 01.
    const std::string request = "\x05" "01RS" "5A\r";
    std::vector<unsigned char> reply;
    for (auto _ : state) {
        WritePortDefault(0, request.data(), static_cast<int>(request.size()));
        if (ReadPortLineDefault(0, reply, 64) != static_cast<int>(request.size())) {
            state.SkipWithError("no reply");
            break;
        }
    }
    // Also reached after the break on a missing reply.
    peer.Stop();
}
BENCHMARK(BM_FrameRoundTrip)->UseRealTime();

// Reading a 4 KiB block byte by byte as the protocols do.
void BM_ReadBlockByteByByte(benchmark::State& state)
{
    TSimLink link(1, "", 1.0);
    if (link.Network(0).OpenPort() != 0) {
        state.SkipWithError("cannot open the pty");
        return;
    }
    std::string block(4096, 'A');
    for (auto _ : state) {
        // Filling the line is left out of the timing, so only the 4096 single-byte reads count.
        state.PauseTiming();
        link.Far(0).WriteAll(block);
        state.ResumeTiming();
        unsigned char b;
        for (std::size_t i = 0; i < block.size(); ++i)
            ReadPortByte(0, &b, 1000);
    }
    state.SetBytesProcessed(state.iterations() * 4096);
}
BENCHMARK(BM_ReadBlockByteByByte)->UseRealTime();

} // namespace
