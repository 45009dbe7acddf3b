// One monitoring step with the four monitor dialogs open (direct monitor, point write and
// set/reset with 15 rows, and a batch page of 20 registers or of 64 points), against
// the simulated Norvet PLC taking the line's time for every byte. Reports the ratio of the time
// taken to the line limit of the step's frames.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "dialogs/online/batch_monitor.h"
#include "dialogs/online/monitor_dialog.h"
#include "dialogs/online/monitor_formats.h"
#include "dialogs/online/operand_write.h"
#include "dialogs/online/set_reset.h"
#include "families/norvet/norvet_models.h"
#include "platform/system/paths.h"
#include "platform/ui/std_controls.h"
#include "plc/link/plc_network.h"
#include "plc/monitor/monitor_cycle.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"

#include "line_bench_support.h"
#include "support/settings_file.h"
#include "support/batch_monitor_probe.h"

namespace {

// Times whole monitoring steps while the dialogs hold their operands registered. This host hands
// the dialogs the same PLC whatever network or device they ask for, and the same monitor host that
// MonitorCycle then steps, so what they register is what gets read. The benchmark compares its own
// clock around each step with the line time of the frames that the simulated PLC recorded.
class TBenchDialogHost : public IMonitorDialogHost {
public:
    TBenchDialogHost(CPlc& plc, IMonitorHost& host) : plc_(plc), host_(host) {}
    CPlc* GetNetworkPlc(int, unsigned char) override { return &plc_; }
    IMonitorHost* MonitorHost() override { return &host_; }
    void EndOnlineDialog() override {}
    void SetCommunicationBusy(bool) override {}
    bool IsCommunicationBusy() const override { return false; }

private:
    CPlc& plc_;
    IMonitorHost& host_;
};

std::string Text(char letter, int number)
{
    // The number is padded to four digits, so 'D' and 100 give "D0100"; even the longest int, with
    // its sign, fits the buffer.
    char text[16];
    std::snprintf(text, sizeof text, "%c%04d", letter, number);
    return text;
}

// range(0): baud rate; range(1): 0 for a batch page of 20 registers, 1 for one of 64 points.
void BM_MonitorStepWithDialogs(benchmark::State& state)
{
    const int baud = static_cast<int>(state.range(0));
    const bool bitPage = state.range(1) != 0;
    TSimLink link(1, "[COM1]\r\nBaudRate=" + std::to_string(baud) + "\r\n", 1.0);
    SetIniFileNameOverride(link.IniFile());
    TNorvetPlcSim sim(link.Far(0));
    // The simulator, the port's settings and the line limit must all use the same rate, or the
    // ratio means nothing.
    sim.SetLineRate(baud);
    sim.Start();
    CNorvet plc;
    plc.SetComPort(0);
    link.Host().Networks().RegisterPlc(0, 0, &plc);
    link.Host().SetPortMonitoring(0, true);
    if (link.Network(0).OpenPort() < 0) {
        state.SkipWithError("cannot open the pty");
        return;
    }
    TNetworkMonitorHost host(link.Host().Networks(), link.Host());
    TBenchDialogHost dialogHost(plc, host);
    {
        // The dialogs live in an inner block, so they are gone before the registrations are
        // cleared and the port closes; the host they refer to outlives them.
        TOwned<TMonitorDialog> monitor(new TMonitorDialog(nullptr, dialogHost));
        TOwned<TOperandWrite> write(new TOperandWrite(nullptr, dialogHost));
        TOwned<TSetReset> setReset(new TSetReset(nullptr, dialogHost));
        monitor->ShowForDevice(0, 0);
        write->ShowForDevice(0, 0);
        setReset->ShowForDevice(0, 0);
        // Gives D0100 to D0108 in steps of two, D0200 to D0204 and M0100 to M0104, so no two rows
        // share an operand.
        for (int row = 0; row < 5; ++row) {
            monitor->TxtMonitorOperand[row]->SetText(Text('D', 100 + row * 2));
            write->TxtWordOperand[row]->SetText(Text('D', 200 + row));
            write->RegisterRow(row);
            setReset->TxtBitOperand[row]->SetText(Text('M', 100 + row));
            setReset->RegisterRow(row);
        }
        monitor->CboType[0]->SetItemIndex(dtDecD);
        monitor->RegisterRow(0);
        TOwned<TBatchMonitor> batch(new TBatchMonitor(nullptr, dialogHost));
        batch->ShowForDevice(0, 0);
        batch->CboBatchSpecSym->SetItemIndex(bitPage ? 2 : 8);  // M or D
        batch->TxtBatchSpecNo->SetText(bitPage ? "0000" : "0020");
        // Checks that the fixed list index really chose the wanted letter; if not, the loop is
        // left at once but the teardown below still runs.
        const bool filled = TBatchMonitorProbe::Letter(*batch) == (bitPage ? 'M' : 'D');
        if (!filled)
            state.SkipWithError("the batch page did not fill");

        double seconds = 0, limit = 0;
        for (auto _ : state) {
            if (!filled)
                break;
            // The recorded frames pile up over the run, so the counts before the step mark where
            // its own begin.
            const std::size_t requests = sim.Requests().size(), replies = sim.Replies().size();
            const int errors = link.Network(0).GetErrorCount(0);
            const auto start = std::chrono::steady_clock::now();
            MonitorCycle(host);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (link.Network(0).GetErrorCount(0) != errors) {
                state.SkipWithError("a read failed");
                break;
            }
            const std::size_t bytes = LineBytes(sim.Requests(), requests) + LineBytes(sim.Replies(), replies);
            // For example, 96 bytes at 9600 baud are 96 * 11 / 9600 = 0.11 s.
            limit += static_cast<double>(bytes) * 11.0 / baud;
        }
        state.counters["entries"] = static_cast<double>(MonitoredOperands().Count());
        // Without a completed step the limit is zero and the ratio would divide by it.
        if (limit > 0) {
            state.counters["line_limit_s"] = limit / static_cast<double>(state.iterations());
            state.counters["ratio_to_limit"] = seconds / limit;
        }
    }
    ClearMonitoredOperands();
    link.Network(0).ClosePort();
    link.Host().SetPortMonitoring(0, false);
    // The network was given the address of the local PLC, which is destroyed before the link, so
    // it must be detached here.
    link.Host().Networks().DetachAllPlcs();
    sim.Stop();
    SetIniFileNameOverride("");
}
// Real time is measured because a step mostly waits for the line, which CPU time would miss.
BENCHMARK(BM_MonitorStepWithDialogs)
    ->Args({9600, 0})
    ->Args({9600, 1})
    ->Args({19200, 0})
    ->Args({19200, 1})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
