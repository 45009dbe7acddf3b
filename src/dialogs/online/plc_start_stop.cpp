#include "dialogs/online/plc_start_stop.h"

#include "dialogs/online/comm_failure_text.h"
#include "foundation/resource_strings.h"
#include "platform/system/message_box.h"
#include "platform/system/modal_result.h"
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

int StartOrStopPlc(CPlc& plc, TForm* owner, bool start)
{
    for (;;) {
        // What the port counts from here on is the reason the box names.
        const CPlcNetwork* network = GetPortNetwork(plc.GetComPort());
        const std::vector<int> before = network ? network->SnapshotErrorCounts() : std::vector<int>();
        const int result = start ? plc.Start(owner, kStartWaitMs) : plc.Stop(owner, kStopWaitMs);
        // Not negative: the PLC answered, and the operation has asked about a missed state itself.
        if (result >= 0)
            return result;
        // A wait the user ended is told as such, and not offered again.
        if (LinkExchangeCancelled()) {
            MessageBox(LinkCancelledText(), LoadResString(start ? kStrStartCaption : kStrStopCaption), mbOK,
                       miInformation, owner);
            return result;
        }
        if (MessageBox(OnlineFailureText(before, network, LoadResString(start ? kStrStartFailed : kStrStopFailed)),
                       LoadResString(start ? kStrStartCaption : kStrStopCaption), mbRetryCancel, miInformation,
                       owner) != mrRetry)
            return result;
    }
}
