// A PLC of each family of the series whose replies come late at random, seconds after the link
// gave up on them (a PLC busy for seconds, a modem, radio or converter on the line): a busy PLC
// still answers in order, so a late reply comes right when the next command waits for its own.
// Reads of two operands with different values, a monitored row of each and a write the PLC
// refuses follow each other closely. A command may fail, and is repeated; what one reports is
// never another command's answer: no read gives the other operand's value, no row shows it, and
// the refused write is never reported done. The PLC's memory, program and run state are read
// back before, after the late replies and after the next three commands, which work at once.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/line_settle.h"
#include "../../../plc/monitor/monitor_test_support.h"
#include "families/norvet/norvet_models.h"
#include "families/sorbel/sorbel.h"
#include "families/tesrin/tesrin.h"
#include "plc/link/plc_network.h"
#include "plc/link/serial_io.h"
#include "plc/monitor/monitor_cycle.h"
#include "plc/monitor/monitor_view.h"
#include "sim/norvet_plc_sim.h"
#include "sim/sim_link.h"

// Named, so that its helpers stay apart from those of the other files of its batch.
namespace norvet_late_replies {
namespace {

struct TFamily {
    const char* name;
    TSimFamily family;
    int lumivexType;
    std::function<std::unique_ptr<CNorvetSeriesPlc>()> make;
};

const std::vector<TFamily>& Families()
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

constexpr unsigned short kFirst = 0x1111, kSecond = 0x2222, kRefused = 0x3333;

class LateReplies : public ::testing::TestWithParam<int> {
protected:
    const TFamily& Family() const { return Families()[static_cast<std::size_t>(GetParam())]; }
};

TEST_P(LateReplies, NoCommandTakesAnotherCommandsAnswer)
{
    const TFamily& family = Family();
    TSimLink link(1, "[COM1]\r\nBaudRate=9600\r\n", 0.05);
    TNorvetPlcSim sim(link.Far(0));
    sim.SetFamily(family.family, family.lumivexType);
    sim.SetLineRate(9600);
    sim.SetWord('D', 10, kFirst);
    sim.SetWord('D', 20, kSecond);
    sim.SetWord('D', 30, kRefused);
    sim.SetBit('M', 17, true);
    const std::unique_ptr<CNorvetSeriesPlc> plc = family.make();
    plc->SetComPort(0);
    // The PLC refuses every write of D0030 (an operand it does not let the link write).
    sim.RefuseRequests("0WD0030", '6');
    sim.Start();
    const CByteArray program = sim.Program();
    const std::string held = sim.Snapshot();

    // Monitoring runs on the port, a row of each operand, while the user reads and writes.
    TNetworkMonitorHost host(link.Host().Networks(), link.Host());
    link.Host().Networks().RegisterPlc(0, 0, plc.get());
    link.Host().SetPortMonitoring(0, true);
    ASSERT_GE(link.Network(0).OpenPort(), 0);
    TRecordingView rows;
    rows.recordPanels = false;
    // A cycle of rows opened afresh, so that each shows what it reads.
    auto cycle = [&] {
        ClearMonitoredOperands();
        RegisterMonitoredOperand(host, mkDirectMonitor, &rows, 3, COperand("D0010"), 0);
        RegisterMonitoredOperand(host, mkDirectMonitor, &rows, 3, COperand("D0020"), 1);
        RunMonitorStep(host);
        return rows.Take();
    };
    const std::vector<std::string> ownRows = {"row 0=" + std::to_string(kFirst), "row 1=" + std::to_string(kSecond)};

    // A third of the replies late, by one to eight of the port's read time-outs (a second each on
    // the line's clock).
    sim.SetLateAtRandomInReadTimeOuts(30, 1, 8, 113u + static_cast<unsigned>(GetParam()));
    int failed = 0, worked = 0, inDoubt = 0;
    for (int step = 0; step < 32; ++step) {
        SCOPED_TRACE(step);
        switch (step % 4) {
        case 0:
        case 1: {
            const bool first = step % 4 == 0;
            unsigned short word = 0;
            if (plc->ReadOneWordOperand(COperand(first ? "D0010" : "D0020"), word) == 1) {
                EXPECT_EQ(word, first ? kFirst : kSecond) << (first ? "D0010" : "D0020");
                ++worked;
            } else {
                ++failed;
            }
            break;
        }
        case 2: {
            // Every row shown is its own operand's value; a cycle whose read fails stops there.
            for (const std::string& row : cycle())
                EXPECT_TRUE(row == ownRows[0] || row == ownRows[1]) << row;
            break;
        }
        default: {
            const int written = plc->WriteOneWordOperand(COperand("D0030"), 0x4444);
            EXPECT_NE(written, 1) << "a refused write reported done";
            if (link.Network(0).CommandInDoubt())
                ++inDoubt;
            break;
        }
        }
    }
    RecordProperty("failed_reads", failed);
    RecordProperty("reads", failed + worked);
    RecordProperty("writes_in_doubt", inDoubt);
    RecordProperty("late_replies", sim.RepliesLateAtRandom());
    EXPECT_GT(sim.RepliesLateAtRandom(), 4);
    // Failures stay rare enough to repeat: most reads work.
    EXPECT_GT(worked, failed);

    // After the late replies: the PLC holds what it held, the refused write changed nothing.
    sim.SetLateAtRandom(0, 0, 0, 0);
    EXPECT_EQ(sim.Snapshot(), held);
    EXPECT_TRUE(sim.Program() == program);
    // The user waits until the PLC has caught up (its late replies all sent), as before the next
    // command to a PLC that was busy; the link still owes what it did not see.
    ASSERT_TRUE(link.WaitUntilFarEndCaughtUp(0));

    // The next three commands work at once, each with its own operand's value.
    unsigned short word = 0;
    EXPECT_EQ(plc->ReadOneWordOperand(COperand("D0020"), word), 1);
    EXPECT_EQ(word, kSecond);
    EXPECT_EQ(cycle(), ownRows);
    word = 0;
    EXPECT_EQ(plc->ReadOneWordOperand(COperand("D0010"), word), 1);
    EXPECT_EQ(word, kFirst);
    EXPECT_EQ(sim.Snapshot(), held);
    EXPECT_TRUE(sim.Program() == program);
    EXPECT_FALSE(sim.AwaitingBlock());

    ClearMonitoredOperands();
    link.Host().SetPortMonitoring(0, false);
    link.Network(0).ClosePort();
    link.Host().Networks().DetachAllPlcs();
    sim.Stop();
}

INSTANTIATE_TEST_SUITE_P(EveryFamily, LateReplies, ::testing::Range(0, static_cast<int>(Families().size())),
                         [](const auto& info) { return std::string(Families()[static_cast<std::size_t>(info.param)].name); });

} // namespace
} // namespace norvet_late_replies
