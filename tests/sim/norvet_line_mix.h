#pragma once
// A session of online commands against a simulated PLC of the Norvet series on a faulty line, as
// the line tests and the line benchmark run it: reads of two operands with different values one
// after the other, and writes, half of them of an operand the PLC refuses to let the link write,
// half of one it takes. Each mix of faults says how the line and the PLC misbehave.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "families/norvet/norvet_models.h"
#include "families/sorbel/sorbel.h"
#include "families/tesrin/tesrin.h"
#include "plc/link/plc_network.h"
#include "plc/operand.h"
#include "sim/norvet_plc_sim.h"

namespace norvet_line_mix {

struct TFamily {
    const char* name;
    TSimFamily family;
    int lumivexType;
    std::function<std::unique_ptr<CNorvetSeriesPlc>()> make;
};

inline const std::vector<TFamily>& Families()
{
    static const std::vector<TFamily> families = {
        {"Norvet", TSimFamily::kNorvet, 0, [] { return std::make_unique<CNorvet>(); }},
        {"Halvic", TSimFamily::kNorvet, 0, [] { return std::make_unique<CHalvic>(); }},
        {"Lumivex", TSimFamily::kLumivex, CTesrin::Lumivex10,
         [] {
             auto plc = std::make_unique<CTesrin>();
             plc->SetPLCExtensionType(static_cast<unsigned char>(CTesrin::Lumivex10));
             return plc;
         }},
        {"Dravon", TSimFamily::kDravon, 0, [] { return std::make_unique<CSorbel>(); }},
    };
    return families;
}

using TAnswer = TNorvetPlcSim::TCheckFailureAnswer;

struct TMix {
    const char* name;
    int latePercent, lateMinMs, lateMaxMs;
    int lostPercent, doubledPercent;
    TAnswer checkFailure;
    // The copies of doubled replies come this long after the next request's first byte (link-clock
    // microseconds, drawn evenly); -1: right behind their reply.
    int copyMinUs = -1, copyMaxUs = -1;
};

inline const std::vector<TMix>& Mixes()
{
    static const std::vector<TMix> mixes = {
        {"Doubled1", 0, 0, 0, 0, 1, TAnswer::kNak},
        {"Doubled5", 0, 0, 0, 0, 5, TAnswer::kNak},
        {"Late60", 60, 200, 10000, 0, 0, TAnswer::kNak},
        {"Late60Lost1Doubled1", 60, 200, 10000, 1, 1, TAnswer::kNak},
        {"Late30Lost2NakAsNg", 30, 200, 10000, 2, 0, TAnswer::kNakAsNg},
        // A PLC that does not refuse the probe: once it has shown that, the line is in step again
        // after the quiet the budget of what is owed allows until its replies have been seen to come
        // later than that; here they keep within it (README gives what a later one does, and the
        // line benchmark its figure for replies up to ten seconds late).
        {"Late30Lost2Doubled2RunAsIfRight", 30, 200, 3500, 2, 2, TAnswer::kRunAsIfRight},
        {"Late30Lost2Doubled2Silent", 30, 200, 3500, 2, 2, TAnswer::kSilent},
    };
    return mixes;
}

// `inReadTimeOuts`: the late replies are late by whole read time-outs of the port (at least one, as
// many as the mix's longest lateness holds), so that what the port meets is ordered by its own
// waits (the tests); otherwise by the mix's times (the benchmark).
inline void ApplyMix(TNorvetPlcSim& sim, const TMix& mix, unsigned seed, bool inReadTimeOuts = false)
{
    if (inReadTimeOuts) {
        const int least = std::max(1, mix.lateMinMs / 1000);
        sim.SetLateAtRandomInReadTimeOuts(mix.latePercent, least, std::max(least, mix.lateMaxMs / 1000), seed);
    } else {
        sim.SetLateAtRandom(mix.latePercent, mix.lateMinMs, mix.lateMaxMs, seed);
    }
    sim.SetLostAndDoubledAtRandom(mix.lostPercent, mix.doubledPercent, seed * 7u + 1u);
    sim.SetCopiesAfterNextFrame(mix.copyMinUs, mix.copyMaxUs);
    sim.SetCheckFailureAnswer(mix.checkFailure);
}

inline constexpr unsigned short kFirst = 0x1111, kSecond = 0x2222, kRefusedValue = 0x3333;

// What the PLC holds before the session, and which writes it refuses.
inline void PrepareMemory(TNorvetPlcSim& sim)
{
    sim.SetWord('D', 10, kFirst);
    sim.SetWord('D', 20, kSecond);
    sim.SetWord('D', 30, kRefusedValue);
    sim.RefuseRequests("0WD0030", '6');
}

// What the commands of a session gave. Wrong answers are what no command may report: a value of
// the other operand, a refused write reported done, a write the PLC took reported failed without
// saying that the operand may have changed.
struct TTally {
    int reads = 0, failedReads = 0, otherValues = 0;
    int writes = 0, refusedReportedDone = 0, takenReportedFailed = 0;
    std::vector<std::string> wrong;
};

// One step of the session: steps 0 and 1 of every four read D0010 and D0020, step 3 writes D0030
// (refused) or D0040 (taken) in turn; step 2 is the caller's (a monitored row). True when a read
// worked.
inline bool RunStep(CNorvetSeriesPlc& plc, TNorvetPlcSim& sim, CPlcNetwork& network, int step, TTally& tally)
{
    switch (step % 4) {
    case 0:
    case 1: {
        const bool first = step % 4 == 0;
        unsigned short word = 0;
        ++tally.reads;
        if (plc.ReadOneWordOperand(COperand(first ? "D0010" : "D0020"), word) != 1) {
            ++tally.failedReads;
            return false;
        }
        if (word != (first ? kFirst : kSecond)) {
            ++tally.otherValues;
            tally.wrong.push_back("step " + std::to_string(step) + ": " + (first ? "D0010" : "D0020") + " read as " +
                                  std::to_string(word));
        }
        return true;
    }
    case 3: {
        const bool refused = step % 8 == 3;
        // Each taken write a value of its own, so that the PLC's memory tells whether it took it.
        const auto value = static_cast<unsigned short>(0x4000 + step);
        ++tally.writes;
        const int written = plc.WriteOneWordOperand(COperand(refused ? "D0030" : "D0040"), value);
        if (refused && written == 1) {
            ++tally.refusedReportedDone;
            tally.wrong.push_back("step " + std::to_string(step) + ": a refused write reported done");
        }
        if (!refused && written != 1 && !network.CommandInDoubt() && sim.Word('D', 40) == value) {
            ++tally.takenReportedFailed;
            tally.wrong.push_back("step " + std::to_string(step) + ": a write the PLC took reported failed");
        }
        return false;
    }
    default:
        return false;
    }
}

} // namespace norvet_line_mix
