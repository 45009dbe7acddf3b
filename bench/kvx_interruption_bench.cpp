// How long a one-to-one Kvx line takes from an interruption to the next command that works, at
// 9600 baud in real time, the simulated PLC taking the time a serial line needs for every byte
// both ways: a double-word write whose CR echo is lost, garbled or doubled, whose "c" is 2.5 s or
// 8 s late or lost, whose data's "c" is lost, or one of whose data bytes is lost on the line (once,
// or in the write made again as well); the same write sent while the PLC still owes a "c" 8 s
// late, to a PLC that reads a line by its command's own characters; a 2048-byte download one of
// whose bytes is lost on the line, or whose "c" after the program is lost; a refusal whose CR comes
// only after noise; a download whose program had gone whole when the user pressed Cancel while its
// "c" was awaited. Each entry reports `to_next_command_s`, from the start of the interrupted
// command (of the late one, where one comes first) to the end of the first status read after it
// that works, and how many status reads that took.
#include <benchmark/benchmark.h>

#include <chrono>
#include <exception>
#include <iterator>
#include <string>
#include <vector>

#include "families/kvx/kvx_models.h"
#include "plc/link/plc_network.h"
#include "plc/link/serial_io.h"
#include "plc/operand.h"
#include "sim/kvx_plc_sim.h"
#include "sim/sim_link.h"

#include "message_box_bench_support.h"

namespace {

constexpr int kBaud = 9600;

struct TInterruption {
    const char* name;
    TKvxSimFault fault;
    bool download = false;
    int times = 1;               // the fault injected as often
    bool afterLateAnswer = false;   // a write answered 8 s late goes first
    bool cancelInReply = false;     // the user presses Cancel while the answer is awaited
};

// Presses Cancel the first time the link waits for an answer after it waited for the line to take
// the program, while armed.
class TCancelInReply : public ILinkWaitWindow {
public:
    TCancelInReply() { SetLinkWaitWindow(this); }
    ~TCancelInReply() override
    {
        SetLinkWaitWindow(nullptr);
        ClearLinkCancel();
    }
    void Waiting(const TLinkWaitState& state) override
    {
        if (armed && state.kind == TLinkWaitKind::Send)
            sent = true;
        if (armed && sent && state.kind == TLinkWaitKind::Reply) {
            armed = sent = false;
            CancelLinkExchange();
        }
    }
    bool armed = false;
    bool sent = false;
};

TKvxSimFault Late(int ms, int after = 0)
{
    TKvxSimFault fault {TKvxSimFault::kLate, '0', after};
    fault.lateMs = ms;
    return fault;
}

// The write's command, "L1822804" and CR: its CR is the ninth character echoed.
const TInterruption kInterruptions[] = {
    {"CR echo lost", {TKvxSimFault::kLostEcho, '0', 8}},
    {"CR echo garbled", {TKvxSimFault::kGarbledEcho, '0', 8}},
    {"CR echo doubled", {TKvxSimFault::kDoubledEcho, '0', 8}},
    {"c late 2.5 s", Late(2500)},
    {"c late 8 s", Late(8000)},
    {"c lost", {TKvxSimFault::kLostReply}},
    {"data's c lost", {TKvxSimFault::kLostReply, '0', 1}},
    {"data byte 1 lost", {TKvxSimFault::kLostData, '0', 0, 1}},
    {"data byte 1 lost twice", {TKvxSimFault::kLostData, '0', 0, 1}, false, 2},
    {"write after a c 8 s late", {}, false, 0, true},
    {"program byte 700 lost", {TKvxSimFault::kLostData, '0', 0, 700}, true},
    {"program's c lost", {TKvxSimFault::kLostReply, '0', 1}, true},
    {"program gone whole, Cancel while its c is awaited", Late(1500, 1), true, 1, false, true},
    {"refusal with noise", {TKvxSimFault::kNegative, '6', 0, 160}, true},
};

void BM_KvxInterruptionToNextCommand(benchmark::State& state)
{
    const TInterruption& interruption = kInterruptions[state.range(0)];
    state.SetLabel(interruption.name);
    TQuietBoxes boxes;
    TSimLink link(1, "[COM1]\r\nBaudRate=" + std::to_string(kBaud) + "\r\n", 1.0);
    TKvxPlcSim sim(link.Far(0));
    sim.SetLineRate(kBaud);
    sim.SetRunning(true);
    sim.Start();
    CJorvanA plc;
    plc.SetComPort(0);
    const CByteArray program = KvxSimImage(0, 5);
    double seconds = 0;
    int reads = 0;
    sim.SetReadsByCommand(interruption.afterLateAnswer);
    TCancelInReply cancel;
    for (auto _ : state) {
        cancel.armed = cancel.sent = false;
        for (int k = 0; k < interruption.times; ++k)
            sim.Inject(interruption.fault);
        const auto start = std::chrono::steady_clock::now();
        if (interruption.afterLateAnswer) {
            TKvxSimFault late {TKvxSimFault::kLate};
            late.lateMs = 8000;
            sim.Inject(late);
            plc.WriteOneBitOperand(COperand("M20"), 1);
        }
        if (interruption.download) {
            try {
                if (interruption.cancelInReply)
                    cancel.armed = true;
                plc.ProgramDownload(1, 1, program, nullptr);
            } catch (const std::exception&) {
            }
            cancel.armed = false;
            ClearLinkCancel();
        } else {
            plc.WriteDoubleWordOperand(0x12345678, COperand("D20"));
        }
        sim.ClearFaults();
        for (reads = 1; plc.IsRunning() != 1; ++reads) {
            if (reads == 5) {
                state.SkipWithError("the line does not come back");
                return;
            }
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    sim.Stop();
    link.Network(0).ClosePort();
    state.counters["to_next_command_s"] = seconds;
    state.counters["status_reads"] = reads;
}

BENCHMARK(BM_KvxInterruptionToNextCommand)
    ->DenseRange(0, static_cast<int>(std::size(kInterruptions)) - 1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
