#include "dialogs/online/plc_start_stop.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/form.h"

#include "dialogs/online/comm_failure_text.h"
#include "foundation/resource_strings.h"
#include "platform/system/message_box.h"
#include "platform/system/modal_result.h"
#include "plc/link/line_plc.h"
#include "plc/link/line_worker.h"
#include "plc/link/link_host.h"
#include "plc/link/plc_network.h"
#include "plc/link/serial_io.h"
#include "plc/plc.h"

namespace {
constexpr unsigned kStartWaitMs = 2000;
constexpr unsigned kStopWaitMs = 1000;
constexpr int kStrStartCaption = 247;
constexpr int kStrStartFailed = 248;
constexpr int kStrStopCaption = 249;
constexpr int kStrStopFailed = 250;
} // namespace

namespace {

// One try on the line through `line`, then its box on the window thread; a Retry tries again
// through the same PLC object.
void TryStartOrStop(std::shared_ptr<TLinePlc> line, TStillThere<TForm> window, bool start,
                    std::function<void(int result)> done)
{
    struct TTry {
        int result = 0;
        bool cancelled = false;
        std::string failure;
    };
    RunOnLine<TTry>(
        TLineJobKind::Command,
        [line, start] {
            TTry outcome;
            // What the port counts from here on is the reason the box names.
            const CPlcNetwork* network = GetPortNetwork((*line)->GetComPort());
            const std::vector<int> before = network ? network->SnapshotErrorCounts() : std::vector<int>();
            outcome.result = start ? (*line)->Start(nullptr, kStartWaitMs) : (*line)->Stop(nullptr, kStopWaitMs);
            outcome.cancelled = LinkExchangeCancelled();
            if (outcome.result < 0 && !outcome.cancelled)
                outcome.failure =
                    OnlineFailureText(before, network, LoadResString(start ? kStrStartFailed : kStrStopFailed));
            return outcome;
        },
        [line, window, start, done](TTry& outcome) {
            TForm* owner = window.Get();
            if (!owner)
                return;
            const std::string caption = LoadResString(start ? kStrStartCaption : kStrStopCaption);
            bool again = false;
            if (outcome.result == 0) {
                // The PLC answered and did not change state.
                again = MessageBox(LoadResString(start ? kStrStartFailed : kStrStopFailed), caption, mbRetryCancel,
                                   miInformation, owner) == mrRetry;
            } else if (outcome.result < 0) {
                // A wait the user ended is told as such, and not offered again.
                if (outcome.cancelled)
                    MessageBox(LinkCancelledText(), caption, mbOK, miInformation, owner);
                else
                    again = MessageBox(outcome.failure, caption, mbRetryCancel, miInformation, owner) == mrRetry;
            }
            // The window may have gone while the box was up.
            if (again && window.Get()) {
                TryStartOrStop(line, window, start, done);
                return;
            }
            if (done && window.Get())
                done(outcome.result);
        });
}

} // namespace

void StartOrStopPlc(CPlc& plc, TForm* owner, bool start, std::function<void(int result)> done)
{
    TryStartOrStop(TLinePlc::Of(plc), TStillThere<TForm>(owner), start, std::move(done));
}
