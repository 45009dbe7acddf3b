#include "dialogs/online/comm_failure_text.h"

#include "dialogs/online/online_strings.h"
#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "plc/link/comm_errors.h"
#include "plc/link/communication_data.h"
#include "plc/link/plc_network.h"

namespace {


// What the user can do about a counted reason.
enum class TAdvice { NotResponding, Garbled, PortClosed, NoSuchDevice, Protected, Running, Refused };

// The counters by the text they count (string numbers), with the advice each calls for; a counter
// not listed is a refusal by the PLC.
struct TAdviceRow {
    int stringId;
    TAdvice advice;
};
constexpr TAdviceRow kAdvice[] = {
    // The line: overflow, overrun, parity, framing, break, full buffer.
    {591, TAdvice::Garbled}, {592, TAdvice::Garbled}, {593, TAdvice::Garbled}, {594, TAdvice::Garbled},
    {595, TAdvice::Garbled}, {596, TAdvice::Garbled}, {597, TAdvice::Garbled},
    // The exchange.
    {600, TAdvice::Garbled},         // echo data mismatch
    {601, TAdvice::NotResponding},   // transmit time-out
    {602, TAdvice::NotResponding},   // echo data receive time-out
    {603, TAdvice::NotResponding},   // character receive time-out
    {604, TAdvice::NotResponding},   // reply message receive time-out
    {605, TAdvice::Garbled},         // invalid reply code
    {606, TAdvice::Garbled},         // sum check mismatch
    {607, TAdvice::PortClosed},
    {608, TAdvice::NoSuchDevice},
    // Negative replies whose cure the user knows.
    {562, TAdvice::Protected},   // read/write protected
    {582, TAdvice::Protected},   // protect error
    {583, TAdvice::Protected},   // protect code error
    {568, TAdvice::Running},     // write during run
};

TAdvice AdviceFor(int slot)
{
    const int id = GetCommErrorStringId(static_cast<unsigned>(slot));
    for (const TAdviceRow& row : kAdvice)
        if (row.stringId == id)
            return row.advice;
    return TAdvice::Refused;
}

// The first counter that grew and names a reason (a negative reply by the counter of its code,
// which follows it), or -1.
int CountedReason(const std::vector<int>& before, const CPlcNetwork* network)
{
    std::vector<unsigned char> grown;
    if (!network || before.empty() || !CollectNewCommErrors(before, network->SnapshotErrorCounts(), grown))
        return -1;
    int reason = -1;
    for (unsigned char slot : grown) {
        reason = slot;
        if (slot != csNgReply)
            break;
    }
    return reason;
}

// The text of the counted reason, ending with `outcome` ("\n\nProgram not downloaded."), or the
// given `notResponding` text for a PLC that did not answer.
std::string ReasonText(int slot, const CPlcNetwork* network, const std::string& notResponding, const std::string& outcome)
{
    // The counter's name ("Protect Error, Receiving NG Reply" for a negative reply's code).
    const std::string reason = GetCommErrorText(slot);
    switch (AdviceFor(slot)) {
    case TAdvice::NotResponding:
        return notResponding;
    case TAdvice::Garbled:
        return FormatText(LoadResString(9890), reason) + outcome;
    case TAdvice::PortClosed: {
        const CommunicationData& data = network->GetCommunicationData();
        return FormatText(LoadResString(9891), reason, data.GetPortIndex() + 1, data.GetDevice()) + outcome;
    }
    case TAdvice::NoSuchDevice:
        return FormatText(LoadResString(9892), reason) + outcome;
    case TAdvice::Protected:
        return FormatText(LoadResString(9893), reason) + outcome;
    case TAdvice::Running:
        return FormatText(LoadResString(9894), reason) + outcome;
    case TAdvice::Refused:
        break;
    }
    return FormatText(LoadResString(9895), reason) + outcome;
}

} // namespace

std::string OnlineFailureText(const std::vector<int>& before, const CPlcNetwork* network, int notRespondingId,
                              bool unknownWhenUncounted)
{
    const std::string notResponding = LoadResString(notRespondingId);
    const std::size_t tail = notResponding.find("\n\n");
    const std::string outcome = tail == std::string::npos ? std::string() : notResponding.substr(tail);
    const int slot = CountedReason(before, network);
    if (slot < 0)
        return unknownWhenUncounted ? LoadResString(kStrUnknownCommError) + outcome : notResponding;
    return ReasonText(slot, network, notResponding, outcome);
}

std::string OnlineFailureText(const std::vector<int>& before, const CPlcNetwork* network, const std::string& outcome)
{
    const std::string notResponding = LoadResString(9897) + "\n\n" + outcome;
    const int slot = CountedReason(before, network);
    return slot < 0 ? notResponding : ReasonText(slot, network, notResponding, "\n\n" + outcome);
}

bool PortCountedAFailure(const std::vector<int>& before, const CPlcNetwork* network)
{
    return CountedReason(before, network) >= 0;
}

