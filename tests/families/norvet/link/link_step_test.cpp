// Whose a reply is. The replies of the Norvet series do not say which request they answer: after a
// reply owed and not seen the line regains step before it takes another, whatever the PLC does
// with the step probe (a NAK as the link sends it, a NAK laid out as an NG reply, the probe run as
// if its check were right, or nothing); a reply that came before its request was whole (a reply
// sent twice) is never taken, nor on a one-to-N line a frame of another device.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "support/line_settle.h"
#include "../../../plc/monitor/monitor_test_support.h"
#include "families/norvet/norvet_frame.h"
#include "families/norvet/norvet_models.h"
#include "families/tesrin/tesrin.h"
#include "foundation/exceptions.h"
#include "plc/link/plc_network.h"
#include "plc/link/serial_io.h"
#include "plc/monitor/monitor_cycle.h"
#include "plc/monitor/monitor_view.h"
#include "sim/norvet_line_mix.h"
#include "sim/norvet_plc_sim.h"
#include "sim/pty_line.h"
#include "sim/sim_link.h"
#include "support/scripted_message_boxes.h"

// Named, so that its helpers stay apart from those of the other files of its batch.
namespace norvet_line_step {
namespace {

using norvet_line_mix::ApplyMix;
using norvet_line_mix::Families;
using norvet_line_mix::kFirst;
using norvet_line_mix::kRefusedValue;
using norvet_line_mix::kSecond;
using norvet_line_mix::Mixes;
using norvet_line_mix::PrepareMemory;
using norvet_line_mix::RunStep;
using norvet_line_mix::TFamily;
using norvet_line_mix::TMix;
using norvet_line_mix::TTally;

const unsigned char* Bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

std::string Nak(const std::string& device, const std::string& text) { return NorvetFrame(kNorvetNak, device, text); }
std::string Ack(const std::string& device, const std::string& text) { return NorvetFrame(kNorvetAck, device, text); }
std::string CheckBroken(std::string frame)
{
    char& c = frame[frame.size() - 2];
    c = c == '0' ? '1' : '0';
    return frame;
}

// Byte strings in, whose they may be out: the device field counts on a one-to-N line only, and
// only in a whole frame; a probe's answer is a NAK frame of any layout ending the line.
TEST(NorvetReplyJudge, DeviceFieldsAndProbeAnswersAreToldFromTheBytes)
{
    const std::string request = NorvetRequest(0x01, "0RD001002");
    const std::string badCheck = CheckBroken(Ack("02", "01111"));
    const struct {
        const char* what;
        std::string line;
        bool oneToN;
        TNorvetReplyOwner owner;
    } owners[] = {
        {"its own device", Ack("01", "01111"), true, TNorvetReplyOwner::kMayBeOwn},
        {"another device", Ack("02", "01111"), true, TNorvetReplyOwner::kOtherDevice},
        {"another device's NAK", Nak("02", "000"), true, TNorvetReplyOwner::kOtherDevice},
        {"another device, one-to-one", Ack("02", "01111"), false, TNorvetReplyOwner::kMayBeOwn},
        {"a garbled frame names nobody", badCheck, true, TNorvetReplyOwner::kMayBeOwn},
        {"too short for a device field", "\x06\r", true, TNorvetReplyOwner::kMayBeOwn},
        {"a lead of no reply", NorvetFrame('?', "02", "0"), true, TNorvetReplyOwner::kMayBeOwn},
    };
    for (const auto& c : owners) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NorvetReplyOwner(request, Bytes(c.line), c.line.size(), c.oneToN), c.owner);
    }
    const std::string lower = Ack("0a", "01111");
    EXPECT_EQ(NorvetReplyOwner(NorvetRequest(0x0A, "0RS"), Bytes(lower), lower.size(), true),
              TNorvetReplyOwner::kMayBeOwn);

    const std::string probe = NorvetStepProbe("01");
    const struct {
        const char* what;
        std::string line;
        bool oneToN;
        bool answer;
    } answers[] = {
        {"NAK 000", Nak("01", "000"), true, true},
        {"NAK laid out as NG", Nak("01", "200"), true, true},
        {"NAK of a command error", Nak("01", "003"), false, true},
        {"NAK with no text", Nak("01", ""), false, true},
        {"after the rest of a cut line", "12\x06" "0" + Nak("01", "000"), false, true},
        {"another device's NAK", Nak("02", "000"), true, false},
        {"another device's NAK, one-to-one", Nak("02", "000"), false, true},
        {"an acknowledgement", Ack("01", "000"), false, false},
        {"a NAK whose check fails", CheckBroken(Nak("01", "000")), false, false},
        {"a NAK cut before its CR", Nak("01", "000").substr(0, 8), false, false},
        {"a NAK followed by more", Nak("01", "000") + "0\r", false, false},
    };
    for (const auto& c : answers) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NorvetEndsInProbeAnswer(probe, Bytes(c.line), c.line.size(), c.oneToN), c.answer);
    }

    EXPECT_TRUE(NorvetIsCheckRefusal(Bytes(Nak("FF", "000")), 9));
    EXPECT_TRUE(NorvetIsCheckRefusal(Bytes(Nak("FF", "200")), 9));
    EXPECT_FALSE(NorvetIsCheckRefusal(Bytes(Nak("FF", "003")), 9));
    EXPECT_FALSE(NorvetIsCheckRefusal(Bytes(Ack("FF", "000")), 9));
}

// A reply that comes twice, the copy right behind it (on a line at its byte time, and behind a
// port that hands it over at once): the copy is in before the next request goes, and is never
// taken for its answer. D0010, D0020, D0010, D0020 read as their own values, and the PLC saw no
// frame with a wrong check: nothing was owed (the line, having shown a copy, has each answer
// confirmed by a step read after it).
TEST(NorvetDoubledReply, TheCopyIsNotTheNextRequestsAnswer)
{
    for (const bool atOnce : {false, true})
    for (const TFamily& family : Families()) {
        SCOPED_TRACE(std::string(family.name) + (atOnce ? " at once" : ""));
        TSimLink link(1, "[COM1]\r\nBaudRate=9600\r\n", 0.05);
        TNorvetPlcSim sim(link.Far(0));
        sim.SetFamily(family.family, family.lumivexType);
        if (atOnce)
            SetPseudoTerminalLineKind(link.Far(0).DevicePath(), TPtyLineKind::kAtOnce);
        else
            sim.SetLineRate(9600);
        PrepareMemory(sim);
        sim.Start();
        const std::unique_ptr<CNorvetSeriesPlc> plc = family.make();
        plc->SetComPort(0);
        TNorvetSimFault doubled {TNorvetSimFault::kDoubled};
        doubled.times = 2;
        sim.Inject(doubled);
        for (int read = 0; read < 4; ++read) {
            const bool first = read % 2 == 0;
            unsigned short word = 0;
            EXPECT_EQ(plc->ReadOneWordOperand(COperand(first ? "D0010" : "D0020"), word), 1) << read;
            EXPECT_EQ(word, first ? kFirst : kSecond) << read;
        }
        EXPECT_TRUE(sim.AwaitReadAll());
        const std::vector<std::string> requests = sim.Requests();
        EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                                [](const std::string& frame) {
                                    return NorvetCheckFrame(Bytes(frame), frame.size()) != TNorvetFrameCheck::Ok;
                                }),
                  0);
        EXPECT_EQ(WithoutCheckFailures(requests).size(), 4u);
        link.Network(0).ClosePort();
        sim.Stop();
    }
}

// A read's request garbled on the line is refused as a bad check, late: a refusal says nothing of
// which request it answers, and the link, regaining step, lets it pass before the answer of its
// step read. The write after it is done and says so, and the read after it has its own value.
TEST(NorvetProbeAnswer, ALateRefusalIsLetPassBeforeTheStepReadsAnswer)
{
    TSimLink link(1, "[COM1]\r\nBaudRate=9600\r\n", 0.05);
    TNorvetPlcSim sim(link.Far(0));
    sim.SetLineRate(9600);
    PrepareMemory(sim);
    sim.Start();
    CNorvet plc;
    plc.SetComPort(0);
    TScriptedMessageBoxes boxes;
    TNorvetSimFault refusedLate {TNorvetSimFault::kNak, '0'};
    refusedLate.lateMs = 3000;
    sim.Inject(refusedLate);
    unsigned short word = 0;
    ASSERT_NE(plc.ReadOneWordOperand(COperand("D0010"), word), 1);
    EXPECT_EQ(plc.WriteOneWordOperand(COperand("D0040"), 0x4242), 1);
    EXPECT_FALSE(link.Network(0).CommandInDoubt());
    word = 0;
    EXPECT_EQ(plc.ReadOneWordOperand(COperand("D0020"), word), 1);
    EXPECT_EQ(word, kSecond);
    EXPECT_EQ(sim.Word('D', 40), 0x4242);
    link.Network(0).ClosePort();
    sim.Stop();
}

// An upload's request refused late as a bad check: what an upload's request is owed may be any line
// (a block too), so the link regains step with the status request with a wrong check, and takes the
// late refusal for its answer. The status request's own refusal then comes after the next request,
// a write, has gone: that is no answer of the write's. The write says the operand may have changed
// (the PLC took it), and the read after it has its own value.
TEST(NorvetProbeAnswer, ARefusalThatStoodInForItLeavesTheNextCommandInDoubt)
{
    TSimLink link(1, "[COM1]\r\nBaudRate=9600\r\n", 0.05);
    TNorvetPlcSim sim(link.Far(0));
    sim.SetLineRate(9600);
    PrepareMemory(sim);
    sim.SetProgram(NorvetSimImage(0, 3));
    sim.Start();
    CNorvet plc;
    plc.SetComPort(0);
    TScriptedMessageBoxes boxes;
    TNorvetSimFault refusedLate {TNorvetSimFault::kNak, '0'};
    refusedLate.lateMs = 3000;
    // The upload's request goes twice.
    sim.Inject(refusedLate);
    sim.Inject(refusedLate);
    EXPECT_EQ(plc.ProgramUpload(1, 1, link.Folder().File("UPLOAD.COD"), nullptr), nullptr);
    // The status request's refusal comes once the write's request has come in whole, ahead of the
    // write's own answer, which waits for the frame after it (it does not follow right behind).
    TNorvetSimFault probeLate {TNorvetSimFault::kHeldForNextFrame};
    probeLate.checkFailures = true;
    sim.Inject(probeLate);
    sim.Inject({TNorvetSimFault::kHeldForNextFrame});
    EXPECT_NE(plc.WriteOneWordOperand(COperand("D0040"), 0x4242), 1);
    EXPECT_TRUE(link.Network(0).CommandInDoubt());
    EXPECT_TRUE(sim.AwaitReadAll());
    const std::vector<std::string> requests = sim.Requests();
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(), NorvetSimIsStepRead), 0);
    unsigned short word = 0;
    EXPECT_EQ(plc.ReadOneWordOperand(COperand("D0020"), word), 1);
    EXPECT_EQ(word, kSecond);
    EXPECT_EQ(sim.Word('D', 40), 0x4242);
    link.Network(0).ClosePort();
    sim.Stop();
}

// A download whose request's acknowledgement comes twice: the copy comes while the block goes, and
// the PLC's own answer to the block (its check value refused) is what the download reports.
TEST(NorvetDoubledReply, TheCopyIsNotTheBlocksAnswer)
{
    TSimLink link(1, "[COM1]\r\nBaudRate=9600\r\n", 0.05);
    TNorvetPlcSim sim(link.Far(0));
    sim.SetLineRate(9600);
    const CByteArray held = NorvetSimImage(0, 3);
    sim.SetProgram(held);
    sim.Start();
    CNorvet plc;
    plc.SetComPort(0);
    TScriptedMessageBoxes boxes;
    CByteArray damaged = NorvetSimImage(0, 4);
    damaged[100] ^= 0x5A;
    sim.Inject({TNorvetSimFault::kDoubled});
    EXPECT_THROW(plc.ProgramDownload(1, 1, damaged, nullptr), CommunicationErrorException);
    EXPECT_TRUE(sim.Program() == held);
    EXPECT_EQ(sim.LastReply(), NorvetFrame(kNorvetAck, "FF", "204"));
    EXPECT_EQ(link.Network(0).ProgramCut(), TProgramCut::kNone);
    sim.Stop();
}

// A Lumivex download during run whose data the PLC refuses in a reply the link reads: the PLC
// did not take the change, and the port says no more than that (no change in doubt).
TEST(LumivexPartDataRefused, TheRefusalLeavesNothingInDoubt)
{
    TSimLink link(1, "[COM1]\r\nBaudRate=9600\r\n", 0.05);
    TNorvetPlcSim sim(link.Far(0));
    sim.SetFamily(TSimFamily::kLumivex, CTesrin::Lumivex24);
    sim.SetLineRate(9600);
    sim.SetProgram(LumivexSimImage(CTesrin::Lumivex24, 90, 2));
    sim.Start();
    CTesrin plc;
    plc.SetPLCExtensionType(static_cast<unsigned char>(CTesrin::Lumivex24));
    plc.SetComPort(0);
    TScriptedMessageBoxes boxes;
    CByteArray data(200, 0x11);
    data[16 + 3] = 90;
    data[16 + 4] = 0;
    data[16 + 5] = 0;
    // The request is taken, its data refused ("CRC Error").
    TNorvetSimFault refused {TNorvetSimFault::kNg, '4'};
    refused.after = 1;
    sim.Inject(refused);
    EXPECT_THROW(plc.ProgramPartDownload(1, 0, 90, 0, 0, 0, 0x38, &data, nullptr), CommunicationErrorException);
    EXPECT_FALSE(link.Network(0).CommandInDoubt());
    EXPECT_EQ(link.Network(0).ProgramCut(), TProgramCut::kNone);
    sim.Stop();
}

using TAnswer = TNorvetPlcSim::TCheckFailureAnswer;

const struct {
    const char* name;
    TAnswer answer;
} kAnswers[] = {
    {"Nak", TAnswer::kNak},
    {"NakAsNg", TAnswer::kNakAsNg},
    {"RunAsIfRight", TAnswer::kRunAsIfRight},
    {"Silent", TAnswer::kSilent},
};

// A PLC of each family that answers a bad check in each way, on a line at its byte time and behind
// a port that hands its answers over at once. A read's reply is lost (the PLC did the read), later
// one comes seconds late: after each, the link works again at once, and every value read is its
// operand's.
class MissedReply : public ::testing::TestWithParam<std::tuple<int, int, bool>> {};

TEST_P(MissedReply, TheLineWorksAgainAndEveryReadIsItsOperands)
{
    const TFamily& family = Families()[static_cast<std::size_t>(std::get<0>(GetParam()))];
    TSimLink link(1, "[COM1]\r\nBaudRate=9600\r\n", 0.05);
    TNorvetPlcSim sim(link.Far(0));
    sim.SetFamily(family.family, family.lumivexType);
    if (std::get<2>(GetParam()))
        SetPseudoTerminalLineKind(link.Far(0).DevicePath(), TPtyLineKind::kAtOnce);
    else
        sim.SetLineRate(9600);
    sim.SetCheckFailureAnswer(kAnswers[std::get<1>(GetParam())].answer);
    PrepareMemory(sim);
    sim.Start();
    const std::unique_ptr<CNorvetSeriesPlc> plc = family.make();
    plc->SetComPort(0);
    TScriptedMessageBoxes boxes;

    TNorvetSimFault lost {TNorvetSimFault::kLost};
    TNorvetSimFault late {TNorvetSimFault::kLate};
    late.lateMs = 3000;
    for (const TNorvetSimFault* fault : {&lost, &late}) {
        SCOPED_TRACE(fault == &lost ? "after a lost reply" : "after a late reply");
        sim.Inject(*fault);
        unsigned short word = 0;
        ASSERT_NE(plc->ReadOneWordOperand(COperand("D0010"), word), 1);
        for (int read = 0; read < 4; ++read) {
            const bool first = read % 2 == 1;
            word = 0;
            EXPECT_EQ(plc->ReadOneWordOperand(COperand(first ? "D0010" : "D0020"), word), 1) << read;
            EXPECT_EQ(word, first ? kFirst : kSecond) << read;
        }
    }
    link.Network(0).ClosePort();
    sim.Stop();
}

INSTANTIATE_TEST_SUITE_P(EveryFamilyAndAnswer, MissedReply,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(Families().size())),
                                            ::testing::Range(0, static_cast<int>(std::size(kAnswers))),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(Families()[static_cast<std::size_t>(std::get<0>(info.param))].name) +
                                    kAnswers[std::get<1>(info.param)].name + (std::get<2>(info.param) ? "AtOnce" : "");
                         });

// After a reply lost, the first on the port too, the line regains step on the answer of a read it
// can tell apart by its length, whatever the PLC does with a frame whose check is wrong: nothing
// waits out a quiet after the failed read (its own budget is the only read that times out), no
// frame with a wrong check goes, and the commands after it go without another step read.
TEST(NorvetQuietRegain, TheFirstRecoveryOnAPortWaitsForNoQuiet)
{
    for (const TAnswer answer : {TAnswer::kSilent, TAnswer::kRunAsIfRight, TAnswer::kNak}) {
        SCOPED_TRACE(static_cast<int>(answer));
        TSimLink link(1, "[COM1]\r\nBaudRate=9600\r\n", 0.02);
        TNorvetPlcSim sim(link.Far(0));
        sim.SetLineRate(9600);
        sim.SetCheckFailureAnswer(answer);
        PrepareMemory(sim);
        sim.Start();
        CNorvet plc;
        plc.SetComPort(0);
        TScriptedMessageBoxes boxes;
        const std::string& device = link.Far(0).DevicePath();
        auto stepReads = [&] {
            EXPECT_TRUE(sim.AwaitReadAll());
            const std::vector<std::string> requests = sim.Requests();
            return static_cast<std::size_t>(std::count_if(requests.begin(), requests.end(), NorvetSimIsStepRead));
        };
        auto probes = [&] {
            return sim.Requests().size() - WithoutCheckFailures(sim.Requests()).size() - stepReads();
        };
        for (int lost = 1; lost <= 2; ++lost) {
            SCOPED_TRACE(lost);
            sim.Inject({TNorvetSimFault::kLost});
            unsigned short word = 0;
            ASSERT_NE(plc.ReadOneWordOperand(COperand("D0010"), word), 1);
            const unsigned long failed = PseudoTerminalReadTimeOuts(device);
            for (int read = 0; read < 6; ++read) {
                const bool first = read % 2 == 0;
                word = 0;
                EXPECT_EQ(plc.ReadOneWordOperand(COperand(first ? "D0010" : "D0020"), word), 1) << read;
                EXPECT_EQ(word, first ? kFirst : kSecond) << read;
            }
            EXPECT_EQ(PseudoTerminalReadTimeOuts(device), failed);
            EXPECT_EQ(probes(), 0u);
            EXPECT_EQ(stepReads(), static_cast<std::size_t>(lost));
        }
        link.Network(0).ClosePort();
        sim.Stop();
    }
}

// A monitored PLC switched off for five minutes (on the line's clock): every monitoring step waits
// for the read's budget or the quiet of its step reads, and none longer than the first that waits
// for the step reads did:
// the step reads do not run out however long the silence lasts, and no status request with a wrong
// check (whose wait is longer) goes. Switched on again, the PLC is read at the next step.
TEST(NorvetSilentPlc, NoMonitoringStepWaitsLongerThanTheFirst)
{
    TSimLink link(1, "[COM1]\r\nBaudRate=9600\r\n", 0.01);
    TNorvetPlcSim sim(link.Far(0));
    sim.SetLineRate(9600);
    PrepareMemory(sim);
    sim.Start();
    CNorvet plc;
    plc.SetComPort(0);
    TScriptedMessageBoxes boxes;
    TNetworkMonitorHost host(link.Host().Networks(), link.Host());
    link.Host().Networks().RegisterPlc(0, 0, &plc);
    link.Host().SetPortMonitoring(0, true);
    ASSERT_GE(link.Network(0).OpenPort(), 0);
    TRecordingView rows;
    rows.recordPanels = false;
    auto cycle = [&] {
        ClearMonitoredOperands();
        RegisterMonitoredOperand(host, mkDirectMonitor, &rows, 3, COperand("D0010"), 0);
        RegisterMonitoredOperand(host, mkDirectMonitor, &rows, 3, COperand("D0020"), 1);
        RunMonitorStep(host);
        return rows.Take();
    };
    const std::vector<std::string> ownRows = {"row 0=" + std::to_string(kFirst), "row 1=" + std::to_string(kSecond)};
    ASSERT_EQ(cycle(), ownRows);

    // Switched off: nothing is answered, the frames with a wrong check and the step reads neither.
    sim.Inject({TNorvetSimFault::kSilent, '0', 0, -1});
    TNorvetSimFault silentToSteps {TNorvetSimFault::kSilent, '0', 0, -1};
    silentToSteps.checkFailures = true;
    sim.Inject(silentToSteps);
    sim.SetCheckFailureAnswer(TAnswer::kSilent);
    const std::size_t framesBefore = sim.Requests().size();
    const std::string& device = link.Far(0).DevicePath();
    const unsigned long off = PseudoTerminalReadTimeOuts(device);
    // The port's read time-outs (a second of the line's clock each) that each step waited.
    std::vector<unsigned long> waits;
    while (PseudoTerminalReadTimeOuts(device) - off < 300) {
        const unsigned long before = PseudoTerminalReadTimeOuts(device);
        EXPECT_EQ(cycle(), std::vector<std::string> {});
        waits.push_back(PseudoTerminalReadTimeOuts(device) - before);
    }
    // The first step waits for its read's budget, the second for the quiet of the step reads that
    // would bring the line back into step; no step after them waits longer.
    ASSERT_GE(waits.size(), 3u);
    EXPECT_LE(waits[0], waits[1]);
    for (std::size_t step = 2; step < waits.size(); ++step)
        EXPECT_LE(waits[step], waits[1]) << "step " << step;
    EXPECT_TRUE(sim.AwaitReadAll());
    const std::vector<std::string> frames = sim.Requests();
    const std::vector<std::string> whileOff(frames.begin() + static_cast<long>(framesBefore), frames.end());
    EXPECT_EQ(std::count_if(whileOff.begin(), whileOff.end(),
                            [](const std::string& frame) {
                                return NorvetCheckFrame(Bytes(frame), frame.size()) != TNorvetFrameCheck::Ok;
                            }),
              0);

    // Switched on.
    sim.ClearFaults();
    sim.SetCheckFailureAnswer(TAnswer::kNak);
    EXPECT_EQ(cycle(), ownRows);

    ClearMonitoredOperands();
    link.Host().SetPortMonitoring(0, false);
    link.Network(0).ClosePort();
    link.Host().Networks().DetachAllPlcs();
    sim.Stop();
}

// A Norvet PLC on COM1 at 9600 baud for the tests of the waits after a missed reply, which count
// the port's read time-outs (a second of the line's clock each) that a command waited.
struct TWaitsLine {
    TWaitsLine() : link(1, "[COM1]\r\nBaudRate=9600\r\n", 0.02), sim(link.Far(0))
    {
        sim.SetLineRate(9600);
        PrepareMemory(sim);
        sim.SetProgram(NorvetSimImage(0, 3));
        sim.Start();
        plc.SetComPort(0);
    }
    ~TWaitsLine()
    {
        link.Network(0).ClosePort();
        sim.Stop();
    }
    // The port's read time-outs while `command` ran.
    template <class F>
    unsigned long Waited(F command)
    {
        const unsigned long before = PseudoTerminalReadTimeOuts(link.Far(0).DevicePath());
        command();
        return PseudoTerminalReadTimeOuts(link.Far(0).DevicePath()) - before;
    }
    bool Read(const char* operand)
    {
        unsigned short word = 0;
        return plc.ReadOneWordOperand(COperand(operand), word) == 1 &&
               word == (std::string(operand) == "D0010" ? kFirst : kSecond);
    }
    // The PLC does not answer the next `count` step reads (nor frames with a wrong check).
    void SilentToSteps(int count)
    {
        TNorvetSimFault silent {TNorvetSimFault::kSilent, '0', 0, count};
        silent.checkFailures = true;
        sim.Inject(silent);
    }
    // An upload whose request the PLC does not answer (it goes four times): what is owed then may
    // be any line, and the next command brings the line into step with the status request with a
    // wrong check.
    void UploadNotAnswered()
    {
        sim.Inject({TNorvetSimFault::kSilent, '0', 0, 4});
        EXPECT_EQ(plc.ProgramUpload(1, 1, link.Folder().File("UPLOAD.COD"), nullptr), nullptr);
    }

    TSimLink link;
    TNorvetPlcSim sim;
    CNorvet plc;
    TScriptedMessageBoxes boxes;
};

// The quiet after a missed reply is the budget of what is owed, no longer and no shorter: a read's
// budget is two read time-outs. A PLC silent after a read's lost reply costs the next command two
// step reads of that quiet each, and so it does after the PLC's answers were seen to come late and
// then in time again, or after a write whose longer budget ran out and the line then came back into
// step; a PLC whose answers to a bit write come within a bit write's budget into the next command's
// wait costs that command one step read. A PLC that has shown that it ignores the status request
// with a wrong check is waited for
// the budget of what is owed, not the 12 s a PLC that may refuse it is given, and so is one that
// runs it as if its check were right (its one answer is no answer owed and sent late); one that
// refuses it late is waited for. The step read that confirms an answer on a line that shows copies is waited
// for a read's budget.
TEST(NorvetQuietAfterAMissedReply, LastsAsLongAsTheBudgetOfWhatIsOwed)
{
    constexpr unsigned long kReadBudget = 2;
    // The command after a read's lost reply, the PLC silent to its two step reads.
    auto silentAfterALostReply = [](TWaitsLine& line) {
        line.sim.Inject({TNorvetSimFault::kLost});
        EXPECT_FALSE(line.Read("D0010"));
        line.SilentToSteps(2);
        unsigned long waited = line.Waited([&] { EXPECT_FALSE(line.Read("D0020")); });
        EXPECT_TRUE(line.Read("D0010"));
        return waited;
    };
    {
        SCOPED_TRACE("silent after a lost reply");
        TWaitsLine line;
        EXPECT_EQ(silentAfterALostReply(line), 2 * kReadBudget);
    }
    {
        SCOPED_TRACE("silent after late answers and answers in time again");
        TWaitsLine line;
        // Late by five read time-outs: it comes while the next command's second step read waits,
        // with the first's answer: the PLC's answers come late.
        TNorvetSimFault late {TNorvetSimFault::kLate};
        late.lateMs = 5000;
        line.sim.Inject(late);
        EXPECT_FALSE(line.Read("D0010"));
        EXPECT_TRUE(line.Read("D0020"));
        ASSERT_TRUE(line.link.Network(0).RepliesComeLate());
        // A step read answered with nothing before it: they come in time again.
        line.sim.Inject({TNorvetSimFault::kLost});
        EXPECT_FALSE(line.Read("D0010"));
        EXPECT_EQ(line.Waited([&] { EXPECT_TRUE(line.Read("D0020")); }), 0u);
        EXPECT_EQ(silentAfterALostReply(line), 2 * kReadBudget);
    }
    {
        SCOPED_TRACE("silent after a write's longer budget");
        TWaitsLine line;
        // A bit write's budget is three read time-outs; it goes four times.
        line.sim.Inject({TNorvetSimFault::kSilent, '0', 0, 4});
        EXPECT_NE(line.plc.WriteOneBitOperand(COperand("M0017"), 1), 1);
        EXPECT_TRUE(line.Read("D0010"));
        EXPECT_EQ(silentAfterALostReply(line), 2 * kReadBudget);
    }
    {
        SCOPED_TRACE("a bit write's answers come two read time-outs into the next command's wait");
        TWaitsLine line;
        // A bit write's budget is three read time-outs, and it goes four times: the PLC answers the
        // first send fourteen read time-outs late, then the others.
        TNorvetSimFault late {TNorvetSimFault::kLate};
        late.lateMs = 14000;
        line.sim.Inject(late);
        EXPECT_NE(line.plc.WriteOneBitOperand(COperand("M0017"), 1), 1);
        EXPECT_TRUE(line.Read("D0010"));
        ASSERT_TRUE(line.sim.AwaitReadAll());
        const std::vector<std::string> requests = line.sim.Requests();
        EXPECT_EQ(std::count_if(requests.begin(), requests.end(), NorvetSimIsStepRead), 1);
    }
    {
        SCOPED_TRACE("a PLC that ignores the status request with a wrong check");
        TWaitsLine line;
        line.sim.SetCheckFailureAnswer(TAnswer::kSilent);
        line.UploadNotAnswered();
        // It has not yet shown what it does with it: the 12 s a refusal may take.
        EXPECT_GE(line.Waited([&] { EXPECT_TRUE(line.Read("D0010")); }), 12u);
        line.UploadNotAnswered();
        // Now it has: the upload request's budget.
        EXPECT_EQ(line.Waited([&] { EXPECT_TRUE(line.Read("D0010")); }), kReadBudget);
    }
    {
        SCOPED_TRACE("a PLC that runs the status request with a wrong check as if it were right");
        TWaitsLine line;
        line.sim.SetCheckFailureAnswer(TAnswer::kRunAsIfRight);
        line.UploadNotAnswered();
        EXPECT_GE(line.Waited([&] { EXPECT_TRUE(line.Read("D0010")); }), 12u);
        // The one line that came while the line regained step is the status request's own answer,
        // no answer owed and sent late.
        EXPECT_FALSE(line.link.Network(0).RepliesComeLate());
        line.UploadNotAnswered();
        EXPECT_EQ(line.Waited([&] { EXPECT_TRUE(line.Read("D0010")); }), kReadBudget);
    }
    {
        SCOPED_TRACE("a PLC that refuses the status request with a wrong check, three read time-outs late");
        TWaitsLine line;
        line.UploadNotAnswered();
        TNorvetSimFault late {TNorvetSimFault::kLate};
        late.lateMs = 3000;
        late.checkFailures = true;
        line.sim.Inject(late);
        EXPECT_TRUE(line.Read("D0010"));
        EXPECT_FALSE(line.link.Network(0).CommandInDoubt());
        EXPECT_TRUE(line.Read("D0020"));
    }
    {
        SCOPED_TRACE("the step read that confirms an answer, not answered");
        TWaitsLine line;
        line.sim.Inject({TNorvetSimFault::kDoubled});
        EXPECT_TRUE(line.Read("D0010"));
        ASSERT_TRUE(line.link.Network(0).RepliesSentAgain());
        line.SilentToSteps(1);
        EXPECT_EQ(line.Waited([&] { EXPECT_FALSE(line.Read("D0020")); }), kReadBudget);
        EXPECT_TRUE(line.link.Network(0).CommandInDoubt());
        EXPECT_TRUE(line.Read("D0020"));
    }
}

// After a transfer's answer missed, the command that brings the line back into step (with the
// status request with a wrong check, whatever the PLC does with it) is the only one that pays for
// it: each command after it sends its one request and waits for nothing.
TEST(NorvetAfterAMissedTransferAnswer, TheCommandsAfterTheFirstGoAlone)
{
    for (const TAnswer answer : {TAnswer::kNak, TAnswer::kSilent, TAnswer::kRunAsIfRight}) {
        SCOPED_TRACE(static_cast<int>(answer));
        TWaitsLine line;
        line.sim.SetCheckFailureAnswer(answer);
        line.UploadNotAnswered();
        EXPECT_TRUE(line.Read("D0010"));
        for (int command = 0; command < 4; ++command) {
            SCOPED_TRACE(command);
            ASSERT_TRUE(line.sim.AwaitReadAll());
            const std::size_t frames = line.sim.Requests().size();
            EXPECT_EQ(line.Waited([&] { EXPECT_TRUE(line.Read(command % 2 == 0 ? "D0020" : "D0010")); }), 0u);
            ASSERT_TRUE(line.sim.AwaitReadAll());
            EXPECT_EQ(line.sim.Requests().size(), frames + 1);
        }
    }
}

// A session of reads, writes and monitored rows on a line that loses, doubles and delays replies
// at random, the PLC answering a bad check in each way: commands may fail, and are repeated, but
// none reports another's answer. The benchmark runs the same mixes a thousand reads long.
class LineFaultMixes : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(LineFaultMixes, NoCommandReportsAnotherCommandsAnswer)
{
    const TFamily& family = Families()[static_cast<std::size_t>(std::get<0>(GetParam()))];
    const TMix& mix = Mixes()[static_cast<std::size_t>(std::get<1>(GetParam()))];
    TSimLink link(1, "[COM1]\r\nBaudRate=9600\r\n", 0.02);
    TNorvetPlcSim sim(link.Far(0));
    sim.SetFamily(family.family, family.lumivexType);
    sim.SetLineRate(9600);
    PrepareMemory(sim);
    sim.Start();
    const std::unique_ptr<CNorvetSeriesPlc> plc = family.make();
    plc->SetComPort(0);
    TScriptedMessageBoxes boxes;

    TNetworkMonitorHost host(link.Host().Networks(), link.Host());
    link.Host().Networks().RegisterPlc(0, 0, plc.get());
    link.Host().SetPortMonitoring(0, true);
    ASSERT_GE(link.Network(0).OpenPort(), 0);
    TRecordingView rows;
    rows.recordPanels = false;
    auto cycle = [&] {
        ClearMonitoredOperands();
        RegisterMonitoredOperand(host, mkDirectMonitor, &rows, 3, COperand("D0010"), 0);
        RegisterMonitoredOperand(host, mkDirectMonitor, &rows, 3, COperand("D0020"), 1);
        RunMonitorStep(host);
        return rows.Take();
    };
    const std::vector<std::string> ownRows = {"row 0=" + std::to_string(kFirst), "row 1=" + std::to_string(kSecond)};

    ApplyMix(sim, mix, 20261216u + static_cast<unsigned>(std::get<0>(GetParam()) * 31 + std::get<1>(GetParam())),
             true);
    TTally tally;
    for (int step = 0; step < 32; ++step) {
        if (step % 4 == 2) {
            for (const std::string& row : cycle())
                EXPECT_TRUE(row == ownRows[0] || row == ownRows[1]) << "step " << step << ": " << row;
        } else {
            RunStep(*plc, sim, link.Network(0), step, tally);
        }
    }
    for (const std::string& what : tally.wrong)
        ADD_FAILURE() << what;
    RecordProperty("failed_reads", tally.failedReads);
    RecordProperty("late", sim.RepliesLateAtRandom());
    RecordProperty("lost", sim.RepliesLostAtRandom());
    RecordProperty("doubled", sim.RepliesDoubledAtRandom());
    EXPECT_LT(tally.failedReads, tally.reads);

    // The faults end and the PLC catches up: the next commands work at once.
    ApplyMix(sim, {"none", 0, 0, 0, 0, 0, mix.checkFailure}, 1);
    ASSERT_TRUE(link.WaitUntilFarEndCaughtUp(0));
    unsigned short word = 0;
    EXPECT_EQ(plc->ReadOneWordOperand(COperand("D0020"), word), 1);
    EXPECT_EQ(word, kSecond);
    EXPECT_EQ(cycle(), ownRows);
    EXPECT_EQ(plc->WriteOneWordOperand(COperand("D0040"), 0x5555), 1);
    EXPECT_EQ(sim.Word('D', 40), 0x5555);
    EXPECT_EQ(sim.Word('D', 30), kRefusedValue);

    ClearMonitoredOperands();
    link.Host().SetPortMonitoring(0, false);
    link.Network(0).ClosePort();
    link.Host().Networks().DetachAllPlcs();
    sim.Stop();
}

INSTANTIATE_TEST_SUITE_P(EveryFamilyAndMix, LineFaultMixes,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(Families().size())),
                                            ::testing::Range(0, static_cast<int>(Mixes().size()))),
                         [](const auto& info) {
                             return std::string(Families()[static_cast<std::size_t>(std::get<0>(info.param))].name) +
                                    Mixes()[static_cast<std::size_t>(std::get<1>(info.param))].name;
                         });

// Two PLCs on a one-to-N line, device 1 answering late at random while device 2 answers at once:
// a late answer of device 1 comes while the link waits for device 2's (as device 2 takes its
// second frame after it). No read reports the other device's answer, and both keep working.
TEST(NorvetOneToNLine, ALateDevicesAnswerIsNeverTakenForAnothers)
{
    TSimLink link(1, "[COM1]\r\nBaudRate=9600\r\nNetwork=1ToN\r\n", 0.05);
    TNorvetPlcSim sim(link.Far(0));
    sim.SetLineRate(9600);
    sim.SetDeviceNumber(1);
    sim.SetFurtherDeviceNumbers({2});
    sim.SetIndependentlyLateDevice(1, 50, 2, 4u);
    PrepareMemory(sim);
    sim.Start();
    CNorvet late, prompt;
    late.SetComPort(0);
    late.SetDeviceNumber(1);
    prompt.SetComPort(0);
    prompt.SetDeviceNumber(2);
    TScriptedMessageBoxes boxes;
    int worked[2] = {};
    for (int read = 0; read < 24; ++read) {
        SCOPED_TRACE(read);
        // Device 1 is read for D0010, device 2 for D0020.
        const bool first = read % 2 == 0;
        unsigned short word = 0;
        if ((first ? late : prompt).ReadOneWordOperand(COperand(first ? "D0010" : "D0020"), word) == 1) {
            EXPECT_EQ(word, first ? kFirst : kSecond);
            ++worked[first ? 0 : 1];
        }
    }
    EXPECT_GT(sim.RepliesLateAtRandom(), 3);
    EXPECT_GT(worked[0], 0);
    EXPECT_EQ(worked[1], 12);
    link.Network(0).ClosePort();
    sim.Stop();
}

} // namespace
} // namespace norvet_line_step
