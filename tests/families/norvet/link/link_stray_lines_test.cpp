// Lines beyond the answers asked for. A repeater or a radio modem on the line sends replies again
// once the next request has begun, at once or tens of milliseconds later, in front of the PLC's own
// answer or behind it; the PLC answers at once or 10 to 50 ms after each request. The link never
// takes a line it cannot tell from a stray one: where two lines may be a command's answer it is in
// doubt (a read fails, a write says the operand may have changed), never decided by what either
// looks like, and the line is in step again before the next command's answer is taken on trust,
// so no command ever gets the answer of the one before. And a PLC silent for minutes while
// monitored costs every step the same wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "../../../plc/monitor/monitor_test_support.h"
#include "families/norvet/norvet_frame.h"
#include "plc/link/plc_network.h"
#include "plc/monitor/monitor_cycle.h"
#include "sim/norvet_line_mix.h"
#include "sim/norvet_plc_sim.h"
#include "sim/pty_line.h"
#include "sim/sim_link.h"
#include "support/scripted_message_boxes.h"

// Named, so that its helpers stay apart from those of the other files of its batch.
namespace norvet_stray_lines {
namespace {

using norvet_line_mix::Families;
using norvet_line_mix::TFamily;

constexpr unsigned short kValues[] = {0x1111, 0x2222, 0x5050};
const char* const kOperands[] = {"D0010", "D0020", "D0050"};

// What the session does: reads of three operands, each twice in a row; writes in a row, every
// third of an operand the PLC refuses to let the link write; reads of two operands in turn, every
// reply sent again.
enum class TSession { kReadsTwice, kWritesWithRefusals, kEveryReplyDoubled };

const struct {
    const char* name;
    TSession session;
    int copiesPercent;
} kSessions[] = {
    {"ReadsTwice", TSession::kReadsTwice, 10},
    {"WritesWithRefusals", TSession::kWritesWithRefusals, 10},
    {"EveryReplyDoubled", TSession::kEveryReplyDoubled, 100},
};

// How late the PLC's answer comes after each request (link-clock milliseconds; 0: at once), and
// whether the line has shown a copy before the session (else the first copy comes on a fresh line).
const struct {
    const char* name;
    int lateMinMs, lateMaxMs;
    bool copyShownFirst;
} kPlcs[] = {
    {"AtOnce", 0, 0, false},
    {"Late10To50", 10, 50, true},
    {"Late10To50OnAFreshLine", 10, 50, false},
};

struct TTally {
    int reads = 0, failedReads = 0, otherValues = 0;
    int writes = 0, refusedReportedDone = 0, takenReportedRefused = 0, inDoubt = 0;
    std::vector<std::string> wrong;
};

// One command of a scripted case: a read of a word, or a write of a word (D0030 refused by the PLC,
// D0040 taken); the faults scripted into its answer first (and into the answer of the step read
// that confirms it). A command that meets a stray line may fail (a read), or say that the operand
// may have changed (a write); every other gives its own answer. `strayBefore`: the line sends the
// last reply again before the command, unasked.
struct TCommand {
    const char* operand;
    bool write = false;
    std::vector<TNorvetSimFault> faults = {};
    bool mayFail = false;
    bool strayBefore = false;
    // A read of the operand's first byte alone (a word's high byte).
    bool byte = false;
};

TNorvetSimFault CopiedAhead(int frames)
{
    TNorvetSimFault copy {TNorvetSimFault::kCopiedAhead};
    copy.frames = frames;
    return copy;
}

TNorvetSimFault StepReadCopiedAhead(int frames)
{
    TNorvetSimFault copy = CopiedAhead(frames);
    copy.checkFailures = true;
    return copy;
}

TNorvetSimFault LateByATimeOut()
{
    TNorvetSimFault late {TNorvetSimFault::kLate};
    late.lateMs = 1000;
    return late;
}

unsigned short ValueOf(const std::string& operand)
{
    for (int i = 0; i < 3; ++i)
        if (operand == kOperands[i])
            return kValues[i];
    return 0;
}

// The copies come ahead of the answer to a later request, ordered by the requests the PLC takes in:
// a copy of an older answer right ahead of the answer to a read of the operand read last (the two
// lines then are another operand's value and the very answer taken last), of a write's
// acknowledgement ahead of a refusal that follows another, of a refusal ahead of an acknowledgement
// that follows another; and, on a line that has shown a copy, one that comes alone a read time-out
// ahead of a late PLC's own answer, with a copy of the answer to the step read that confirmed the
// answer before it, and a copy of such an answer, longer than any answer of a write, ahead of the
// write's answer. A line shows that it carries lines beyond the answers as well by two lines where
// one answers, or by a line that comes unasked between two commands: from then on a copy alone
// ahead of a late answer is not taken either. On a fresh line, which has shown no copy yet, the
// first copy that comes alone ahead of a late answer is not taken either: a read of another operand
// of the same size is laid out so that its answer differs in length (from an answer four answers
// back too), and a write whose answer an
// earlier one's (an acknowledgement, a refusal) could pass for is confirmed. The command that meets
// the copy gives its own answer or fails (a write the PLC may have taken says so); every other
// command gives its own answer.
TEST(StrayLinesScripted, ACopyAheadOfTheAnswerIsNeverTakenForIt)
{
    const struct {
        const char* what;
        bool primed;
        std::vector<TCommand> commands;
    } cases[] = {
        {"a copy of an older read's answer ahead of a read of the operand read last", false,
         {{"D0010", false, {CopiedAhead(2)}}, {"D0020"}, {"D0020", false, {}, true}, {"D0010"}, {"D0020"}}},
        {"a write's acknowledgement ahead of a refusal that follows a refusal", false,
         {{"D0040", true, {CopiedAhead(2)}}, {"D0030", true}, {"D0030", true, {}, true}, {"D0040", true}, {"D0010"}}},
        {"a refusal ahead of an acknowledgement that follows an acknowledgement", false,
         {{"D0030", true, {CopiedAhead(2)}}, {"D0040", true}, {"D0040", true, {}, true}, {"D0030", true}, {"D0010"}}},
        {"a copy alone a read time-out ahead of a late answer", true,
         {{"D0010", false, {CopiedAhead(1)}}, {"D0020", false, {LateByATimeOut()}, true}, {"D0010"}, {"D0020"},
          {"D0040", true}}},
        {"a write's acknowledgement alone a read time-out ahead of a late refusal", true,
         {{"D0040", true, {CopiedAhead(1)}}, {"D0030", true, {LateByATimeOut()}, true}, {"D0030", true},
          {"D0040", true}, {"D0020"}}},
        {"copies of an answer and of its confirmation's answer ahead of a late answer", true,
         {{"D0010", false, {CopiedAhead(1), StepReadCopiedAhead(1)}}, {"D0020", false, {LateByATimeOut()}, true},
          {"D0010"}, {"D0020"}}},
        // The second confirmation's answer (of seven bytes) is longer than a write's answer is read.
        {"a copy of a confirmation's answer, longer than any answer of a write, ahead of the write's answer", true,
         {{"D0010"}, {"D0020", false, {StepReadCopiedAhead(1)}}, {"D0040", true}, {"D0010"}}},
        {"a copy alone ahead of a late answer, once two lines where one answers have shown copies", false,
         {{"D0010", false, {CopiedAhead(2)}}, {"D0020"}, {"D0020", false, {}, true}, {"D0010", false, {CopiedAhead(1)}},
          {"D0020", false, {LateByATimeOut()}, true}, {"D0010"}, {"D0020"}}},
        {"on a fresh line, a copy of a read's answer alone ahead of a late answer to a read of another operand", false,
         {{"D0010", false, {CopiedAhead(1)}}, {"D0020", false, {LateByATimeOut()}, true}, {"D0050"}, {"D0010"},
          {"D0020"}}},
        {"on a fresh line, a copy of a byte's answer alone ahead of a late answer to another byte's read", false,
         {{"D0010", false, {CopiedAhead(1)}, false, false, true}, {"D0050", false, {LateByATimeOut()}, true, false, true},
          {"D0020"}, {"D0010", false, {}, false, false, true}}},
        {"on a fresh line, a write's acknowledgement alone ahead of a late refusal", false,
         {{"D0040", true, {CopiedAhead(1)}}, {"D0030", true, {LateByATimeOut()}, true}, {"D0030", true},
          {"D0040", true}, {"D0020"}}},
        {"on a fresh line, a refusal alone ahead of a late acknowledgement", false,
         {{"D0030", true, {CopiedAhead(1)}}, {"D0040", true, {LateByATimeOut()}, true}, {"D0040", true},
          {"D0030", true}, {"D0010"}}},
        // Four answers of other lengths between: the copied answer is still one the link keeps.
        {"on a fresh line, a copy of a read's answer four answers back alone ahead of a late answer", false,
         {{"D0010", false, {CopiedAhead(4)}}, {"D0010", false, {}, false, false, true}, {"D0040", true}, {"D0050"},
          {"D0020", false, {LateByATimeOut()}, true}, {"D0010"}, {"D0020"}}},
        {"a copy alone ahead of a late answer, once a line unasked has shown copies", false,
         {{"D0010"}, {"D0010", false, {CopiedAhead(1)}, false, true}, {"D0020", false, {LateByATimeOut()}, true},
          {"D0010"}, {"D0020"}}},
    };
    for (const TFamily& family : Families())
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(family.name) + ": " + c.what);
        TSimLink link(1, "[COM1]\r\nBaudRate=9600\r\n", 0.05);
        TNorvetPlcSim sim(link.Far(0));
        sim.SetFamily(family.family, family.lumivexType);
        sim.SetLineRate(9600);
        for (int i = 0; i < 3; ++i)
            sim.SetWord('D', std::stoi(kOperands[i] + 1), kValues[i]);
        sim.RefuseRequests("0WD0030", '6');
        sim.Start();
        const std::unique_ptr<CNorvetSeriesPlc> plc = family.make();
        plc->SetComPort(0);
        TScriptedMessageBoxes boxes;
        CPlcNetwork& network = link.Network(0);
        // The port stays open between the commands, as while monitoring: what comes between them is
        // on it when the next one begins.
        link.Host().SetPortMonitoring(0, true);
        ASSERT_GE(network.OpenPort(), 0);
        if (c.primed) {
            sim.Inject({TNorvetSimFault::kDoubled});
            unsigned short word = 0;
            ASSERT_EQ(plc->ReadOneWordOperand(COperand("D0050"), word), 1);
            ASSERT_TRUE(network.RepliesSentAgain());
        }
        for (std::size_t i = 0; i < c.commands.size(); ++i) {
            const TCommand& command = c.commands[i];
            SCOPED_TRACE(std::to_string(i) + ": " + (command.write ? "write " : "read ") + command.operand);
            if (command.strayBefore) {
                ASSERT_TRUE(sim.SendAgainNow());
            }
            for (const TNorvetSimFault& fault : command.faults)
                sim.Inject(fault);
            if (command.write) {
                const bool refused = std::string(command.operand) == "D0030";
                const auto value = static_cast<unsigned short>(0x4000 + i);
                const int written = plc->WriteOneWordOperand(COperand(command.operand), value);
                if (refused) {
                    EXPECT_NE(written, 1) << "a refused write reported done";
                    if (!command.mayFail) {
                        EXPECT_FALSE(network.CommandInDoubt());
                    }
                } else if (written != 1) {
                    EXPECT_TRUE(command.mayFail) << "a write failed";
                    EXPECT_TRUE(network.CommandInDoubt() || sim.Word('D', 40) != value)
                        << "a write the PLC took reported refused";
                }
            } else if (command.byte) {
                unsigned char byte = 0;
                const int read = plc->ReadOneByteOperand(COperand(command.operand), byte);
                if (read == 1)
                    EXPECT_EQ(byte, ValueOf(command.operand) >> 8) << "another operand's value";
                else
                    EXPECT_TRUE(command.mayFail) << "a read failed";
            } else {
                unsigned short word = 0;
                const int read = plc->ReadOneWordOperand(COperand(command.operand), word);
                if (read == 1)
                    EXPECT_EQ(word, ValueOf(command.operand)) << "another operand's value";
                else
                    EXPECT_TRUE(command.mayFail) << "a read failed";
            }
        }
        link.Host().SetPortMonitoring(0, false);
        link.Network(0).ClosePort();
        sim.Stop();
    }
}

// The same in sessions of 150 commands, the copies sent at random (10 %, or every reply) from 0 to
// 40 ms after the next request's first byte, the PLC answering at once or 10 to 50 ms late, on a
// line that has shown a copy before or on a fresh one.
class StrayLines : public ::testing::TestWithParam<std::tuple<int, int, int>> {};

TEST_P(StrayLines, NoCommandTakesAnotherCommandsAnswer)
{
    const TFamily& family = Families()[static_cast<std::size_t>(std::get<0>(GetParam()))];
    const auto& session = kSessions[std::get<1>(GetParam())];
    const auto& plcTiming = kPlcs[std::get<2>(GetParam())];
    TSimLink link(1, "[COM1]\r\nBaudRate=9600\r\n", 0.05);
    TNorvetPlcSim sim(link.Far(0));
    sim.SetFamily(family.family, family.lumivexType);
    sim.SetLineRate(9600);
    for (int i = 0; i < 3; ++i)
        sim.SetWord('D', std::stoi(kOperands[i] + 1), kValues[i]);
    sim.RefuseRequests("0WD0030", '6');
    sim.Start();
    const std::unique_ptr<CNorvetSeriesPlc> plc = family.make();
    plc->SetComPort(0);
    TScriptedMessageBoxes boxes;
    CPlcNetwork& network = link.Network(0);

    if (plcTiming.copyShownFirst) {
        sim.Inject({TNorvetSimFault::kDoubled});
        unsigned short word = 0;
        ASSERT_EQ(plc->ReadOneWordOperand(COperand("D0050"), word), 1);
        ASSERT_TRUE(network.RepliesSentAgain());
    }
    if (plcTiming.lateMaxMs > 0)
        sim.SetLateAtRandom(100, plcTiming.lateMinMs, plcTiming.lateMaxMs, 7u);
    sim.SetLostAndDoubledAtRandom(0, session.copiesPercent, 20261217u + static_cast<unsigned>(std::get<0>(GetParam())));
    sim.SetCopiesAfterNextFrame(0, 40000);

    TTally tally;
    for (int step = 0; step < 150; ++step) {
        if (session.session == TSession::kWritesWithRefusals) {
            const bool refused = step % 3 == 2;
            const auto value = static_cast<unsigned short>(0x4000 + step);
            ++tally.writes;
            const int written = plc->WriteOneWordOperand(COperand(refused ? "D0030" : "D0040"), value);
            if (network.CommandInDoubt())
                ++tally.inDoubt;
            if (refused && written == 1) {
                ++tally.refusedReportedDone;
                tally.wrong.push_back("write " + std::to_string(step) + ": refused, reported done");
            }
            if (!refused && written != 1 && !network.CommandInDoubt() && sim.Word('D', 40) == value) {
                ++tally.takenReportedRefused;
                tally.wrong.push_back("write " + std::to_string(step) + ": taken, reported refused");
            }
            continue;
        }
        const int operand = session.session == TSession::kReadsTwice ? step / 2 % 3 : step % 2;
        unsigned short word = 0;
        ++tally.reads;
        if (plc->ReadOneWordOperand(COperand(kOperands[operand]), word) != 1) {
            ++tally.failedReads;
            continue;
        }
        if (word != kValues[operand]) {
            ++tally.otherValues;
            tally.wrong.push_back("read " + std::to_string(step) + ": " + kOperands[operand] + " read as " +
                                  std::to_string(word));
        }
    }
    for (const std::string& what : tally.wrong)
        ADD_FAILURE() << what;
    EXPECT_GT(sim.RepliesDoubledAtRandom(), 5);
    // The line still does its work.
    if (tally.reads > 0) {
        EXPECT_LT(tally.failedReads, tally.reads / 2);
    }
    RecordProperty("failed_reads", tally.failedReads);
    RecordProperty("writes_in_doubt", tally.inDoubt);

    // The copies end: the next commands work at once.
    sim.SetLostAndDoubledAtRandom(0, 0, 1);
    sim.SetLateAtRandom(0, 0, 0, 1);
    ASSERT_TRUE(link.WaitUntilFarEndCaughtUp(0));
    unsigned short word = 0;
    EXPECT_EQ(plc->ReadOneWordOperand(COperand("D0020"), word), 1);
    EXPECT_EQ(word, kValues[1]);
    EXPECT_EQ(plc->WriteOneWordOperand(COperand("D0040"), 0x5555), 1);
    EXPECT_EQ(sim.Word('D', 40), 0x5555);
    EXPECT_EQ(plc->WriteOneWordOperand(COperand("D0030"), 0x5555), 0);
    link.Network(0).ClosePort();
    sim.Stop();
}

INSTANTIATE_TEST_SUITE_P(EveryFamilySessionAndPlc, StrayLines,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(Families().size())),
                                            ::testing::Range(0, static_cast<int>(std::size(kSessions))),
                                            ::testing::Range(0, static_cast<int>(std::size(kPlcs)))),
                         [](const auto& info) {
                             return std::string(Families()[static_cast<std::size_t>(std::get<0>(info.param))].name) +
                                    kSessions[std::get<1>(info.param)].name + kPlcs[std::get<2>(info.param)].name;
                         });

} // namespace
} // namespace norvet_stray_lines
