#include "plc/link/comm_errors.h"

#include "platform/ui/window_thread.h"
#include "plc/link/line_worker.h"

#include "foundation/resource_strings.h"
#include "plc/link/link_host.h"
#include "plc/link/plc_network.h"

namespace {

// String of each counter slot 0..42.
const int kSlotStrings[kCommErrorCounterCount] = {
    574,                                              // 0 every failure
    591, 592, 593, 594, 595, 596, 597,                // 1..7 line status
    598, 599, 600, 601, 602, 603, 604, 605, 606, 607, 608,   // 8..18 kinds 0..10
    609,                                              // 19 NG reply
    561, 562, 563, 564, 565, 566, 567, 568, 569, 570, 571, 572,   // 20..31 NG 12..23
    581, 582, 583, 584, 585, 586, 587, 588, 589, 590,  // 32..41 NG 25..34
    725,                                              // 42 other NG codes
};
const int kUnknownErrorString = 610;

struct TLineBit {
    unsigned short bit;
    unsigned char slot;
};

// Bits 0x0020, 0x0040, 0x0080, 0x2000 and 0x4000 are not counted.
const TLineBit kLineBits[] = {
    {0x0001, 1}, {0x0002, 2}, {0x0004, 3}, {0x0008, 4}, {0x0010, 5}, {0x0100, 6},
    {0x0200, 7}, {0x0400, 7}, {0x0800, 7}, {0x1000, 7}, {0x8000, 7},
};

// The port's Communication Error window, if one is open, shows the counters again: told on the
// window thread (an error counted on the line's is posted there, and the window looked for anew).
void RefreshDialog(int port)
{
    const auto refresh = [port] {
        if (CPlcNetwork* network = GetPortNetwork(port))
            if (ICommErrorDialog* dialog = network->GetErrorDialog())
                dialog->UpdateCounters();
    };
    if (IsLineThread())
        PostToWindow(refresh);
    else
        refresh();
}

} // namespace

int NgCodeSlot(unsigned int ngCode)
{
    if (ngCode >= 12 && ngCode <= 23)
        return static_cast<int>(ngCode - 12) + csFirstNgCode;
    if (ngCode >= 25 && ngCode <= 34)
        return static_cast<int>(ngCode - 25) + 32;
    return csOtherNgCode;
}

void ReportLineErrors(int port, unsigned short lineStatus)
{
    CPlcNetwork* network = GetPortNetwork(port);
    if (!network)
        return;
    network->IncrementErrorCount(csAllErrors);
    for (const auto& b : kLineBits)
        if (lineStatus & b.bit)
            network->IncrementErrorCount(b.slot);
    RefreshDialog(port);
}

void ReportCommError(int port, unsigned char kind)
{
    CPlcNetwork* network = GetPortNetwork(port);
    if (!network)
        return;
    if (kind != 0)
        network->IncrementErrorCount(csAllErrors);
    if (kind <= ceCannotSelectDevice)
        network->IncrementErrorCount(static_cast<unsigned char>(csFirstKind + kind));
    RefreshDialog(port);
}

void ReportProtocolError(unsigned char port, unsigned int ngCode)
{
    CPlcNetwork* network = GetPortNetwork(port);
    if (!network)
        return;
    network->IncrementErrorCount(csAllErrors);
    network->IncrementErrorCount(csNgReply);
    network->IncrementErrorCount(static_cast<unsigned char>(NgCodeSlot(ngCode)));
    RefreshDialog(port);
}

int GetCommErrorStringId(unsigned int slot)
{
    return slot < static_cast<unsigned>(kCommErrorCounterCount) ? kSlotStrings[slot] : kUnknownErrorString;
}

std::string GetCommErrorText(int slot)
{
    std::string text = LoadResString(GetCommErrorStringId(static_cast<unsigned>(slot)));
    if (slot >= csFirstNgCode && slot < csOtherNgCode) {
        // Two names, never run together: "Program Size Error. " ends in its own blank.
        if (!text.empty() && text.back() != ' ')
            text += ", ";
        text += LoadResString(kSlotStrings[csNgReply]);
    }
    return text;
}

bool CommErrorTotalGrew(const std::vector<int>& earlier, const std::vector<int>& later)
{
    return !earlier.empty() && !later.empty() && later[0] > earlier[0];
}

bool CollectNewCommErrors(const std::vector<int>& earlier, const std::vector<int>& later,
                          std::vector<unsigned char>& slots)
{
    if (!CommErrorTotalGrew(earlier, later))
        return false;
    std::size_t n = std::min(earlier.size(), later.size());
    for (std::size_t slot = 1; slot < n && slot < static_cast<std::size_t>(kCommErrorCounterCount); ++slot) {
        // Slot 8 counts every request that went out (a command the PLC then refused counted
        // there first): it names no failure.
        if (slot == 9 || slot == static_cast<std::size_t>(csFirstKind) + static_cast<std::size_t>(ceValidRequest))
            continue;
        if (later[slot] > earlier[slot])
            slots.push_back(static_cast<unsigned char>(slot));
    }
    return true;
}
