// Every command the Kvx link sends, cut short at every character by an echo garbled on the line
// (the PLC took the character; the link stops the frame there), against a simulated PLC that
// executes whatever a line reads as (a field cut short reads as a smaller number). The command
// fails, the next one works, and the PLC's memory, program and state are as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "families/kvx/kvx_frame.h"
#include "families/kvx/kvx_link.h"
#include "families/kvx/kvx_models.h"
#include "foundation/exceptions.h"
#include "plc/link/communication_data.h"
#include "plc/link/plc_network.h"
#include "plc/operand.h"
#include "platform/system/message_box.h"
#include "sim/kvx_plc_sim.h"
#include "sim/sim_link.h"
#include "support/scripted_message_boxes.h"

namespace {

constexpr int kStation = 7;

// A command of the link: what runs it, and whether it has a one-to-one form.
struct TCutCommand {
    const char* name;
    std::function<int(CJorvanA&, CJorvanC&, const std::string&)> run;   // the code file of an upload
    bool oneToOne = true;
};

// Where two snapshots of the PLC part, briefly.
std::string Difference(const std::string& before, const std::string& after)
{
    std::size_t at = 0;
    while (at < before.size() && at < after.size() && before[at] == after[at])
        ++at;
    auto near = [&](const std::string& s) { return at < s.size() ? s.substr(at, 16) : std::string("(end)"); };
    return "the PLC changed at " + std::to_string(at) + ": \"" + near(before) + "\" became \"" + near(after) + "\"";
}

int Caught(const std::function<int()>& run)
{
    try {
        return run();
    } catch (const CommunicationErrorException&) {
        return -1;
    }
}

const std::vector<TCutCommand>& Commands()
{
    static const std::vector<TCutCommand> commands = {
        {"ReadStatus", [](CJorvanA& a, CJorvanC&, const std::string&) { return a.IsRunning(); }},
        {"ReadErrorFlags", [](CJorvanA& a, CJorvanC&, const std::string&) { unsigned short v = 0; return a.ReadErrorFlags(v); }},
        {"ClearErrors", [](CJorvanA& a, CJorvanC&, const std::string&) { return a.ClearErrorStatus() ? 1 : -1; }},
        {"ClearPresets", [](CJorvanA& a, CJorvanC&, const std::string&) { return a.ClearTimerCounterPresetValues() ? 1 : -1; }},
        {"ReadVersion", [](CJorvanA& a, CJorvanC&, const std::string&) { unsigned v = 0; return a.ReadPlcFirmwareVersion(v); }},
        {"ReadValue", [](CJorvanA& a, CJorvanC&, const std::string&) { unsigned long v = 0; return a.ReadOperand(3, COperand("D300"), v); }},
        {"SetBit", [](CJorvanA& a, CJorvanC&, const std::string&) { return a.WriteOneBitOperand(COperand("M317"), 1); }},
        {"WriteDataRegister", [](CJorvanA& a, CJorvanC&, const std::string&) { return a.WriteDataRegister(0x1234, COperand("D300")); }},
        {"BlockWrite", [](CJorvanA& a, CJorvanC&, const std::string&) { return a.WriteDoubleWordOperand(0x12345678, COperand("D20")); }},
        {"BlockRead", [](CJorvanA& a, CJorvanC&, const std::string&) { uint32_t v = 0; return a.ReadDoubleWordOperand(v, COperand("D20")); }},
        {"ReadTimerPreset", [](CJorvanA& a, CJorvanC&, const std::string&) {
             unsigned short v = 0;
             a.ReadTimerCounterPreset(v, COperand("T37"));
             return -1;
         }},
        {"ReadCounterPreset", [](CJorvanA& a, CJorvanC&, const std::string&) {
             unsigned short v = 0;
             a.ReadTimerCounterPreset(v, COperand("C37"));
             return -1;
         }},
        {"WriteTimerPreset", [](CJorvanA& a, CJorvanC&, const std::string&) {
             a.WriteTimerCounterPreset(0x0321, COperand("T37"));
             return -1;
         }},
        {"WriteCounterPreset", [](CJorvanA& a, CJorvanC&, const std::string&) {
             a.WriteTimerCounterPreset(0x0321, COperand("C37"));
             return -1;
         }},
        {"Download", [](CJorvanA& a, CJorvanC&, const std::string&) {
             return Caught([&] { return a.ProgramDownload(1, 1, KvxSimImage(0, 9), nullptr); });
         }},
        {"Upload", [](CJorvanA& a, CJorvanC&, const std::string& file) {
             return a.ProgramUpload(1, 1, file + ".up", nullptr) ? 1 : -1;
         }},
        {"SelectStation", [](CJorvanA& a, CJorvanC&, const std::string&) { return a.SelectDevice(kStation) == 1 ? 1 : -1; }, false},
        {"AreaBlockRead", [](CJorvanA&, CJorvanC& c, const std::string&) {
             CByteArray bytes;
             return c.ReadOperandBlock('D', 300, bytes, 4);
         }},
        {"AreaBlockWrite", [](CJorvanA&, CJorvanC& c, const std::string&) {
             return c.WriteOperandBlock('D', 300, CByteArray {0x12, 0x34});
         }},
        {"BitBlockWrite", [](CJorvanA&, CJorvanC& c, const std::string&) {
             return c.WriteBitOperandBlock('M', 317, CByteArray {0x01}, 1);
         }},
        {"Force", [](CJorvanA&, CJorvanC& c, const std::string&) { return c.ForcePoint('M', 317, 1); }},
        {"Release", [](CJorvanA&, CJorvanC& c, const std::string&) { return c.ReleaseForcedPoint('Y', 5); }},
        {"ReleaseAll", [](CJorvanA&, CJorvanC& c, const std::string&) { return c.ReleaseAllForcedPoints(); }},
        {"ForceSearch", [](CJorvanA&, CJorvanC& c, const std::string&) {
             bool found = false;
             std::string point;
             int state = 0;
             return c.FindFirstForcedPoint(found, point, state);
         }},
    };
    return commands;
}

class KvxCutCommand : public ::testing::TestWithParam<std::tuple<int, int>> {
protected:
    // The link's clock runs short: each cut costs a few of its read time-outs.
    KvxCutCommand() : link(1, "", 0.02), sim(link.Far(0))
    {
        for (CKvxSeriesPlc* plc : {static_cast<CKvxSeriesPlc*>(&plain), static_cast<CKvxSeriesPlc*>(&blocks)}) {
            plc->SetComPort(0);
            plc->SetDeviceNumber(kStation);
        }
        sim.SetStation(kStation);
        // Memory that a command run in place of the one meant would change.
        sim.SetForced('Y', 5, true);
        sim.SetWord('D', 300, 7);
        sim.SetPreset('T', 37, 5);
        sim.Start();
        code = link.Folder().File("cut.cod");
        const CByteArray image = KvxSimImage(0, 9);
        plain.WriteCodeFile(code, reinterpret_cast<const char*>(image.data()), static_cast<unsigned>(image.size()));
    }
    ~KvxCutCommand() override
    {
        sim.Stop();
        link.Network(0).ClosePort();
    }
    int Mode() const { return std::get<1>(GetParam()); }
    const TCutCommand& Command() const { return Commands()[static_cast<std::size_t>(std::get<0>(GetParam()))]; }

    // The frame the command sends first, as the PLC logs it.
    std::string FrameSent()
    {
        const std::size_t before = sim.Requests().size();
        Command().run(plain, blocks, code);
        EXPECT_TRUE(sim.AwaitReadAll());
        const auto requests = sim.Requests();
        return requests.size() > before ? requests[before] : std::string();
    }

    TSimLink link;
    TKvxPlcSim sim;
    CJorvanA plain;
    CJorvanC blocks;
    std::string code;
    TScriptedMessageBoxes boxes;
};

TEST_P(KvxCutCommand, ACutCommandRunsNothingAndTheNextOneWorks)
{
    if (Mode() == kKvxOneToOne && !Command().oneToOne) {
        GTEST_SKIP() << "a one-to-N command";
    }
    link.Network(0).GetCommunicationData().SetNetworkType(static_cast<short>(Mode()));
    if (Mode() == kKvxOneToN) {
        ASSERT_EQ(plain.SelectDevice(kStation), 1);
    }
    boxes.Answer(mrOk);
    // Sent whole once, to know its characters; what it does is done then, and the PLC's state
    // after it is what every cut must leave.
    const std::string frame = FrameSent();
    ASSERT_GE(frame.size(), 2u);
    ASSERT_EQ(frame.back(), kKvxCr);
    const std::string state = sim.Snapshot();
    // Once the CR is taken the command is whole and runs: every cut before it.
    for (std::size_t cut = 0; cut + 1 < frame.size(); ++cut) {
        SCOPED_TRACE("cut after " + std::to_string(cut) + " characters of " + frame.substr(0, frame.size() - 1));
        sim.Inject({TKvxSimFault::kGarbledEcho, '0', static_cast<int>(cut)});
        EXPECT_EQ(Command().run(plain, blocks, code), -1);
        // The PLC refused what it held: the command did nothing, and no box says it may have.
        EXPECT_FALSE(link.Network(0).CommandInDoubt());
        sim.ClearFaults();
        sim.SetRunning(true);
        EXPECT_EQ(plain.IsRunning(), 1) << "last request " << sim.LastRequest();
        sim.SetRunning(false);
        const std::string after = sim.Snapshot();
        EXPECT_TRUE(after == state) << Difference(state, after) << "; last request " << sim.LastRequest();
        if (after != state)
            break;
    }
}

std::string CutCommandName(const ::testing::TestParamInfo<std::tuple<int, int>>& info)
{
    return std::string(Commands()[static_cast<std::size_t>(std::get<0>(info.param))].name) +
           (std::get<1>(info.param) == kKvxOneToN ? "OneToN" : "OneToOne");
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, KvxCutCommand,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(Commands().size())),
                                            ::testing::Values(kKvxOneToOne, kKvxOneToN)),
                         CutCommandName);

// A data phase cut by an echo fault: the PLC took the character (its echo lost or garbled on the
// line) or dropped the phase (it garbled the echo itself). The write fails, the PLC refuses the
// block (a one-to-N block's check is made to fail), and the next command works.
TEST(KvxCutDataPhase, ABlockWriteCutAnywhereWritesNothingAndTheNextCommandWorks)
{
    TSimLink link(1, "", 0.02);
    TKvxPlcSim sim(link.Far(0));
    sim.SetStation(kStation);
    sim.SetWord('D', 20, 0x1111);
    sim.SetWord('D', 21, 0x2222);
    sim.Start();
    CJorvanA plc;
    plc.SetComPort(0);
    link.Network(0).GetCommunicationData().SetNetworkType(kKvxOneToN);
    ASSERT_EQ(plc.SelectDevice(kStation), 1);
    const std::string state = sim.Snapshot();
    // The command ("\182280419" and CR, 11 characters), then 4 bytes and the check: 10 characters.
    // (A PLC that took the last of them has the block whole: it was written.)
    for (const auto kind : {TKvxSimFault::kLostEcho, TKvxSimFault::kGarbledEcho, TKvxSimFault::kWrongEcho}) {
        for (int at = 11; at < 20; ++at) {
            SCOPED_TRACE("fault " + std::to_string(kind) + " at data character " + std::to_string(at - 11));
            sim.Inject({kind, '0', at});
            EXPECT_EQ(plc.WriteDoubleWordOperand(0x12345678, COperand("D20")), -1);
            sim.ClearFaults();
            sim.SetRunning(true);
            EXPECT_EQ(plc.IsRunning(), 1) << "last request " << sim.LastRequest();
            sim.SetRunning(false);
            EXPECT_FALSE(sim.InDataPhase());
            EXPECT_EQ(sim.Word('D', 20), 0x1111);
            EXPECT_EQ(sim.Word('D', 21), 0x2222);
            EXPECT_TRUE(sim.Snapshot() == state) << Difference(state, sim.Snapshot());
        }
    }
    EXPECT_EQ(plc.WriteDoubleWordOperand(0x12345678, COperand("D20")), 1);
    EXPECT_EQ(sim.Word('D', 20), 0x5678);
    sim.Stop();
    link.Network(0).ClosePort();
}

// A one-to-N download cut by an echo fault in its data: the PLC is brought out of its data phase
// with blank program bytes, and nothing the link sends afterwards is taken as program.
TEST(KvxCutDataPhase, ADownloadCutInItsDataLeavesNoLaterCommandInTheProgram)
{
    TSimLink link(1, "", 0.02);
    TKvxPlcSim sim(link.Far(0));
    sim.SetStation(kStation);
    sim.Start();
    CJorvanA plc;
    plc.SetComPort(0);
    link.Network(0).GetCommunicationData().SetNetworkType(kKvxOneToN);
    ASSERT_EQ(plc.SelectDevice(kStation), 1);
    const CByteArray image = KvxSimImage(0, 4);
    // "P080008" and CR, then the program's characters: cut at the 101st of them.
    for (const auto kind : {TKvxSimFault::kLostEcho, TKvxSimFault::kGarbledEcho}) {
        SCOPED_TRACE(kind);
        sim.Inject({kind, '0', 8 + 100});
        EXPECT_THROW(plc.ProgramDownload(1, 0, image, nullptr), CommunicationErrorException);
        sim.ClearFaults();
        // Four status requests, as the monitor would send them.
        for (int i = 0; i < 4; ++i) {
            sim.SetRunning(i % 2 == 0);
            EXPECT_EQ(plc.IsRunning(), i % 2 == 0 ? 1 : 0) << "request " << i << ", last " << sim.LastRequest();
        }
        EXPECT_FALSE(sim.InDataPhase());
        const CByteArray held = sim.Program();
        ASSERT_EQ(held.size(), image.size());
        EXPECT_TRUE(std::equal(image.begin(), image.begin() + 50, held.begin()));
        EXPECT_TRUE(std::all_of(held.begin() + 51, held.end(), [](unsigned char b) { return b == 0xFF; }));
    }
    // A download after it goes through whole.
    EXPECT_EQ(plc.ProgramDownload(1, 0, image, nullptr), 1);
    EXPECT_EQ(sim.Program(), image);
    sim.Stop();
    link.Network(0).ClosePort();
}

} // namespace
