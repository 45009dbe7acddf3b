// The communication error dialog refreshing inside an exchange: one counted error with the dialog
// open in a Qt window (it sets its 42 counters on every count); and the force editor reading back
// a list of 50 forced points from a PLC that answers from a table (the dialog's own share of a
// refresh), and from the simulated JorvanC over a pty with the line time of the rate, as a ratio
// to the line limit (every character both ways, echoes included; goal within 1.1).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "dialogs/online/comm_error.h"
#include "dialogs/online/force_editor.h"
#include "dialogs/online/online_frame.h"
#include "families/kvx/kvx_models.h"
#include "families/norvet/norvet_models.h"
#include "platform/qt/qt_backend.h"
#include "qt_backend_bench_support.h"
#include "platform/ui/std_controls.h"
#include "plc/link/comm_errors.h"
#include "plc/link/link_host.h"
#include "plc/link/plc_network.h"
#include "plc/main_window_services.h"
#include "sim/kvx_plc_sim.h"
#include "sim/sim_link.h"
#include "support/temp_folder.h"
#include "support/network_services.h"

#include <chrono>

namespace {

class TBenchOnlineFrame : public IOnlineFrame {
public:
    bool HasActiveLadderWindow() override { return false; }
    CPlc* ActiveLadderPlc() override { return nullptr; }
    bool IsPlcMonitored(const CPlc&) override { return false; }
    std::string GetComPortSetting() override { return "COM1"; }
    int GetDeviceNumberSetting() override { return 0; }
    std::unique_ptr<CPlc> CreateDefaultPlc() override { return std::make_unique<CNorvet>(); }
    void SetMonitoring(int, bool) override {}
    void ClearPortErrorDialog(int port) override { GetPortNetwork(port)->SetErrorDialog(nullptr); }
    void RunCommunicationSettings() override {}
};

void BM_CountedErrorWithTheErrorDialogOpen(benchmark::State& state)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "varnolt_bench";
    static char* argv[] = {name, nullptr};
    InstallQtBackend(argc, argv);
    TTempFolder folder;
    TLinkHost host(folder.File("Varnolt.ini"));
    TBenchOnlineFrame frame;
    TOwned<TCommunicationErrorDialog> dialog(OpenCommunicationErrorDialog(nullptr, frame, 0, nullptr));
    host.GetPortNetwork(0)->SetErrorDialog(dialog.get());
    for (auto _ : state)
        ReportCommError(0, ceReplyTimeout);
    host.GetPortNetwork(0)->SetErrorDialog(nullptr);
    state.counters["errors"] = static_cast<double>(host.GetPortNetwork(0)->GetErrorCount(14));
    UninstallBenchQtBackend();
}
BENCHMARK(BM_CountedErrorWithTheErrorDialogOpen)->Unit(benchmark::kMicrosecond);

// Forced points M0..M61 (bit digits 0-7), answered from memory.
class CTableJorvan : public CJorvanC {
public:
    int FindNextForcedPoint(char, int number, int& state, std::string& point, bool& found, int) override
    {
        found = number < 62;
        if (!found)
            return 0;
        const int next = number % 10 > 7 ? number + 10 - number % 10 : number;
        point = "M" + std::to_string(next);
        state = next % 2;
        return 1;
    }
};

void BM_ForceListReadBackOf50Points(benchmark::State& state)
{
    TNetworkMainWindowServices services;
    SetMainWindowServices(&services);
    CTableJorvan plc;
    services.RegisterNetworkPlc(0, 1, &plc);
    TOwned<TForceEditor> editor(new TForceEditor(nullptr));
    editor->ShowForDevice(0, 1);
    for (auto _ : state)
        editor->ReadForcedOperands();
    state.counters["rows"] = editor->GetOperandEdit(50)->Text().empty() ? 0 : 50;
    SetMainWindowServices(nullptr);
}
BENCHMARK(BM_ForceListReadBackOf50Points)->Unit(benchmark::kMicrosecond);

void BM_ForceListReadBackOf50PointsOnTheLine(benchmark::State& state)
{
    const int baud = static_cast<int>(state.range(0));
    TSimLink link(1, "[COM1]\r\nBaudRate=" + std::to_string(baud) + "\r\n", 1.0);
    TKvxPlcSim sim(link.Far(0));
    sim.SetLineRate(baud);
    // 50 forced relays M0..M61 (bit digits 0 to 7), every other one ON.
    for (int n = 0, points = 0; points < 50; ++n) {
        if (n % 10 > 7)
            continue;
        sim.SetForced('M', (n / 10) * 8 + n % 10, n % 2 == 0);
        ++points;
    }
    sim.Start();
    TNetworkMainWindowServices services;
    SetMainWindowServices(&services);
    CJorvanC plc;
    plc.SetComPort(0);
    services.RegisterNetworkPlc(0, 0, &plc);
    TOwned<TForceEditor> editor(new TForceEditor(nullptr));
    editor->ShowForDevice(0, 0);
    double seconds = 0, limit = 0;
    for (auto _ : state) {
        const std::size_t bytes = sim.LineBytes();
        const auto start = std::chrono::steady_clock::now();
        editor->ReadForcedOperands();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        limit += static_cast<double>(sim.LineBytes() - bytes) * 11.0 / baud;
    }
    const bool full = !editor->GetOperandEdit(50)->Text().empty();
    editor.reset();
    sim.Stop();
    link.Network(0).ClosePort();
    SetMainWindowServices(nullptr);
    if (!full) {
        state.SkipWithError("the list did not come back whole");
        return;
    }
    if (limit > 0) {
        state.counters["line_limit_s"] = limit / static_cast<double>(state.iterations());
        state.counters["ratio_to_limit"] = seconds / limit;
    }
}
BENCHMARK(BM_ForceListReadBackOf50PointsOnTheLine)->Arg(9600)->Arg(19200)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
