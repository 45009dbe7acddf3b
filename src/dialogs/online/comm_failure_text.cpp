#include "dialogs/online/comm_failure_text.h"

#include "foundation/resource_strings.h"
#include "plc/link/comm_errors.h"
#include "plc/link/plc_network.h"

namespace {
constexpr int kStrUnknownCommError = 610;
} // namespace

std::string CommunicationFailureText(const std::vector<int>& before, const CPlcNetwork* network)
{
    std::string text = LoadResString(kStrUnknownCommError);
    if (!network || before.empty())
        return text;
    std::vector<unsigned char> grown;
    if (!CollectNewCommErrors(before, network->SnapshotErrorCounts(), grown))
        return text;
    // A negative reply counts in its own slot and in the slot of its code, listed after it.
    for (unsigned char slot : grown) {
        text = GetCommErrorText(slot);
        if (slot != csNgReply)
            break;
    }
    return text;
}
