// A program download as the user makes it: the download dialog opened, Auto Start left off, and
// Download pressed, against the simulated PLC over a pty that takes the time a serial line needs
// for every byte both ways (11 bits a byte). Timed from the press to the dialog's end; besides
// the time each run reports the line limit (every byte of both directions at the line rate: the
// run-state question and the transfer prescribe no pauses) and the ratio of the time taken to it.
// Short programs show what the program adds to the line most plainly; a loaded machine (the
// thread that writes wakes late) is where the queueing of the port matters.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>

#include <sys/prctl.h>

#include "dialogs/online/program_download.h"
#include "families/kvx/kvx_frame.h"
#include "families/kvx/kvx_models.h"
#include "families/norvet/norvet_models.h"
#include "plc/link/communication_data.h"
#include "plc/link/link_host.h"
#include "plc/link/plc_network.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "sim/kvx_plc_sim.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"

#include "line_bench_support.h"
#include "message_box_bench_support.h"

namespace {

class TDialogBenchLadder : public IDownloadLadder {
public:
    CPlc* plc = nullptr;
    CByteArray code;
    long bytes = 0;
    CByteArray functionArea;

    TForm* GetWindow() override { return nullptr; }
    CPlc* GetPlc() override { return plc; }
    const CByteArray& GetCode() override { return code; }
    std::string GetFilenameCode() override { return "plant.cod"; }
    long GetCodeFileSize() override { return bytes / 2; }
    long GetCodeFileSizeInByte() override { return bytes; }
    CByteArray* GetFunctionAreaSettingsData() override { return &functionArea; }
    TConversionOutcome ConvertWithComments() override { return TConversionOutcome::Converted; }
};

class TDialogBenchHost : public IDownloadHost {
public:
    IDownloadLadder* window = nullptr;
    IDownloadLadder* GetActiveLadderWindow() override { return window; }
    bool IsDialUpConnected() override { return false; }
    CPlcNetwork* GetPortNetwork(int port) override { return ::GetPortNetwork(port); }
    void RunCommunicationSettings() override {}
    void ShowHelp(const std::string&, int) override {}
};

// One press of Download in the dialog, timed; false when the dialog did not end with OK.
bool PressDownload(TDialogBenchHost& host, bool binary, double& seconds)
{
    int result = mrNone;
    Headless().ExpectModal("ProgramDownload", [&](TForm& form) {
        auto& d = dynamic_cast<TProgramDownload&>(form);
        d.ChkDownloadAutoStart->SetChecked(false);
        if (d.RdoDownloadBinaryMode->Visible() && d.RdoDownloadBinaryMode->Enabled())
            TUserInput::Click(binary ? *d.RdoDownloadBinaryMode : *d.RdoDownloadAsciiMode);
        const auto start = std::chrono::steady_clock::now();
        TUserInput::Click(*d.CmdOk);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        result = d.ModalResult();
        if (result == mrNone)
            TUserInput::Click(*d.CmdClose);
    });
    RunProgramDownload(nullptr, host);
    return result == mrOk;
}

template <class TPlc>
void PrepareLadder(TPlc& plc, const CByteArray& image, TDialogBenchLadder& window, TDialogBenchHost& host)
{
    plc.SetComPort(0);
    window.plc = &plc;
    window.code = image;
    window.bytes = static_cast<long>(image.size());
    window.functionArea.assign(image.begin(), image.begin() + plc.GetFunctionAreaSize());
    host.window = &window;
}

void Report(benchmark::State& state, double seconds, double limit)
{
    if (limit <= 0)
        return;
    state.counters["line_limit_s"] = limit / static_cast<double>(state.iterations());
    state.counters["ratio_to_limit"] = seconds / limit;
}

// The smallest Norvet program (508 bytes; about 0.3 s of line time at 19200 baud) and the largest
// (2044 bytes).
void BM_DownloadDialogNorvet(benchmark::State& state, int sizeCode, bool binary)
{
    const int baud = static_cast<int>(state.range(0));
    prctl(PR_SET_TIMERSLACK, 1UL);
    Headless().Reset();
    TQuietBoxes boxes;
    TSimLink link(1, "[COM1]\r\nBaudRate=" + std::to_string(baud) + "\r\n", 1.0);
    TNorvetPlcSim sim(link.Far(0));
    sim.SetLineRate(baud);
    sim.Start();
    CNorvet plc;
    TDialogBenchLadder window;
    TDialogBenchHost host;
    const CByteArray image = NorvetSimImage(sizeCode, 44);
    PrepareLadder(plc, image, window, host);
    double seconds = 0, limit = 0;
    for (auto _ : state) {
        sim.SetProgram(CByteArray());
        const std::size_t requests = sim.Requests().size(), replies = sim.Replies().size();
        if (!PressDownload(host, binary, seconds) || sim.Program() != image) {
            state.SkipWithError(("the download failed: " + boxes.last).c_str());
            break;
        }
        limit += static_cast<double>(LineBytes(sim.Requests(), requests) + LineBytes(sim.Replies(), replies)) * 11.0 / baud;
    }
    sim.Stop();
    Headless().Reset();
    Report(state, seconds, limit);
}

// The smallest Kvx program (2048 bytes) as raw bytes on a one-to-one line.
void BM_DownloadDialogKvx(benchmark::State& state)
{
    const int baud = static_cast<int>(state.range(0));
    prctl(PR_SET_TIMERSLACK, 1UL);
    Headless().Reset();
    TQuietBoxes boxes;
    TSimLink link(1, "[COM1]\r\nBaudRate=" + std::to_string(baud) + "\r\n", 1.0);
    TKvxPlcSim sim(link.Far(0));
    sim.SetLineRate(baud);
    sim.Start();
    CJorvanA plc;
    link.Network(0).GetCommunicationData().SetNetworkType(kKvxOneToOne);
    TDialogBenchLadder window;
    TDialogBenchHost host;
    const CByteArray image = KvxSimImage(0, 45);
    PrepareLadder(plc, image, window, host);
    double seconds = 0, limit = 0;
    for (auto _ : state) {
        sim.SetProgram(CByteArray());
        const std::size_t before = sim.LineBytes();
        if (!PressDownload(host, true, seconds) || sim.Program() != image) {
            state.SkipWithError(("the download failed: " + boxes.last).c_str());
            break;
        }
        limit += static_cast<double>(sim.LineBytes() - before) * 11.0 / baud;
    }
    sim.Stop();
    Headless().Reset();
    Report(state, seconds, limit);
}

// At 1200 baud the smallest program takes seconds of line time: one round shows its figure.
BENCHMARK_CAPTURE(BM_DownloadDialogNorvet, small_binary, 0, true)
    ->Arg(1200)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_DownloadDialogNorvet, small_binary, 0, true)
    ->Arg(9600)->Arg(19200)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_DownloadDialogNorvet, small_ascii, 0, false)
    ->Arg(1200)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_DownloadDialogNorvet, small_ascii, 0, false)
    ->Arg(9600)->Arg(19200)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_DownloadDialogNorvet, largest_binary, 2, true)
    ->Arg(9600)->Arg(19200)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DownloadDialogKvx)->Arg(9600)->Arg(19200)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
