// A one-to-one Kvx write whose outcome the line leaves in doubt, against a simulated PLC that
// executes whatever its line reads as: the echo of the command's CR lost, garbled or doubled on
// the line, its "c" late or lost, the "c" after its data lost; on a PLC that keeps an unfinished
// line and on PLCs that drop one after 0.3 s and 1.5 s of silence. Whatever the PLC did, the
// operand holds what the user asked for or what it held, never a value nobody asked for; the
// write says success only where the PLC answered so or the operand was read back so, and
// otherwise that the command is in doubt.
// The PLC's memory, program and run state are read back before, after the interruption and
// after the next two commands. Then what the echo of a CR can be, for every command that opens a
// data phase.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "families/kvx/kvx_frame.h"
#include "families/kvx/kvx_link.h"
#include "families/kvx/kvx_models.h"
#include "foundation/exceptions.h"
#include "plc/link/comm_errors.h"
#include "plc/link/communication_data.h"
#include "plc/link/plc_network.h"
#include "plc/operand.h"
#include "platform/system/message_box.h"
#include "sim/kvx_plc_sim.h"
#include "sim/sim_link.h"
#include "support/scripted_message_boxes.h"

// Named, so that its helpers stay apart from those of the other files of its batch.
namespace kvx_write_doubt {
namespace {

// Everything the PLC holds but whether it is in a data phase.
std::string Held(const TKvxPlcSim& sim)
{
    std::string s = sim.Snapshot();
    s.pop_back();
    return s;
}

std::string Difference(const std::string& want, const std::string& got)
{
    std::size_t at = 0;
    while (at < want.size() && at < got.size() && want[at] == got[at])
        ++at;
    auto near = [&](const std::string& s) { return at < s.size() ? s.substr(at, 16) : std::string("(end)"); };
    return "the PLC parts at " + std::to_string(at) + ": \"" + near(want) + "\" against \"" + near(got) + "\"";
}

int Caught(const std::function<int()>& run)
{
    try {
        return run();
    } catch (const CommunicationErrorException&) {
        return -1;
    }
}

// The relay M23 and the fifteen after it in the linear numbering (M24-M27, M30-M37, M40-M42),
// and those before and after them.
int RelayAfterM23(int k)
{
    const int linear = 19 + k;
    return (linear / 8) * 10 + linear % 8;
}

uint32_t Words(const TKvxPlcSim& sim, int first, int count)
{
    uint32_t value = 0;
    for (int k = 0; k < count; ++k)
        value |= static_cast<uint32_t>(sim.Word('D', first + k)) << (16 * k);
    return value;
}

class KvxOneToOneLink {
protected:
    KvxOneToOneLink() : link(1, "", 0.02), sim(link.Far(0))
    {
        plain.SetComPort(0);
        blocks.SetComPort(0);
        sim.Start();
        Reset();
    }
    ~KvxOneToOneLink()
    {
        sim.Stop();
        link.Network(0).ClosePort();
    }
    // What the writes below change, set to values none of them writes; but a bit, which has two
    // values, is set, and set again by the writes: any other value is one nobody asked for.
    void Reset()
    {
        sim.SetBit('M', 17, true);
        // The three bytes of relays the sixteen from M23 lie in (M20-M47), in a pattern.
        for (int k = -3; k < 21; ++k)
            sim.SetBit('M', RelayAfterM23(k), k % 3 == 0);
        for (int d = 10; d < 14; ++d)
            sim.SetWord('D', d, static_cast<uint16_t>(0x0A0A + d));
        sim.SetWord('D', 20, 0x1111);
        sim.SetWord('D', 21, 0x2222);
        sim.SetWord('D', 30, 0x3333);
        sim.SetWord('D', 31, 0x4444);
        sim.SetProgram(oldProgram);
        sim.SetRunning(true);
        sim.SetErrorFlags(0x80);
        sim.SetE(0, 1234567);
    }
    // The next command after an interruption: a status read, which finds the PLC running.
    ::testing::AssertionResult NextCommandWorks()
    {
        const int running = plain.IsRunning();
        if (running == 1)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the status read gave " << running << "; last request "
                                             << ::testing::PrintToString(sim.LastRequest());
    }

    TSimLink link;
    TKvxPlcSim sim;
    CJorvanA plain;
    CJorvanC blocks;
    TScriptedMessageBoxes boxes;
    const CByteArray oldProgram = KvxSimImage(0, 41);
    const CByteArray newProgram = KvxSimImage(0, 42);
};

// --- A write in doubt -----------------------------------------------------------------------------

// A write as the user asks for it, and what it asks for, applied to the simulated PLC.
struct TWriteKind {
    const char* name;
    std::function<int(CJorvanA&, CJorvanC&)> write;
    std::function<void(TKvxPlcSim&)> asked;
    // The value of the operand written, as the PLC holds it (none for a block of more than four
    // bytes, which is no operand of its own).
    std::function<std::optional<uint32_t>(const TKvxPlcSim&)> value = [](const TKvxPlcSim&) { return std::nullopt; };
};


const std::vector<TWriteKind>& WriteKinds()
{
    static const std::vector<TWriteKind> kinds = {
        // The Jorvan A's own commands: a bit and a data register without data, a double word by block.
        {"BitA", [](CJorvanA& a, CJorvanC&) { return a.WriteOneBitOperand(COperand("M17"), 1); },
         [](TKvxPlcSim& sim) { sim.SetBit('M', 17, true); }},
        {"WordA", [](CJorvanA& a, CJorvanC&) { return a.WriteWordOperand(0x1234, COperand("D20")); },
         [](TKvxPlcSim& sim) { sim.SetWord('D', 20, 0x1234); }},
        {"DoubleWordA", [](CJorvanA& a, CJorvanC&) { return a.WriteDoubleWordOperand(0x12345678, COperand("D20")); },
         [](TKvxPlcSim& sim) {
             sim.SetWord('D', 20, 0x5678);
             sim.SetWord('D', 21, 0x1234);
         },
         [](const TKvxPlcSim& sim) { return std::optional<uint32_t>(Words(sim, 20, 2)); }},
        // The Jorvan C writes every kind by block.
        {"BitC", [](CJorvanA&, CJorvanC& c) { return c.WriteOneBitOperand(COperand("M17"), 1); },
         [](TKvxPlcSim& sim) { sim.SetBit('M', 17, true); },
         [](const TKvxPlcSim& sim) { return std::optional<uint32_t>(sim.Bit('M', 17) ? 1 : 0); }},
        {"WordC", [](CJorvanA&, CJorvanC& c) { return c.WriteWordOperand(0x0102, COperand("D10")); },
         [](TKvxPlcSim& sim) { sim.SetWord('D', 10, 0x0102); },
         [](const TKvxPlcSim& sim) { return std::optional<uint32_t>(Words(sim, 10, 1)); }},
        {"DoubleWordC", [](CJorvanA&, CJorvanC& c) { return c.WriteDoubleWordOperand(0x9ABCDEF0, COperand("D30")); },
         [](TKvxPlcSim& sim) {
             sim.SetWord('D', 30, 0xDEF0);
             sim.SetWord('D', 31, 0x9ABC);
         },
         [](const TKvxPlcSim& sim) { return std::optional<uint32_t>(Words(sim, 30, 2)); }},
        // A value whose bytes hold a CR: "G" and CR, the command that clears the error status,
        // to a PLC that took no data phase.
        {"WordCWithACr", [](CJorvanA&, CJorvanC& c) { return c.WriteWordOperand(0x0D47, COperand("D10")); },
         [](TKvxPlcSim& sim) { sim.SetWord('D', 10, 0x0D47); },
         [](const TKvxPlcSim& sim) { return std::optional<uint32_t>(Words(sim, 10, 1)); }},
        {"BlockC",
         [](CJorvanA&, CJorvanC& c) { return c.WriteOperandBlock('D', 10, CByteArray {1, 2, 3, 4, 5, 6, 7, 8}); },
         [](TKvxPlcSim& sim) {
             sim.SetWord('D', 10, 0x0201);
             sim.SetWord('D', 11, 0x0403);
             sim.SetWord('D', 12, 0x0605);
             sim.SetWord('D', 13, 0x0807);
         }},
        // The Jorvan A's word of sixteen relays from M23, a block of three bytes shared with the
        // relays around it, which are read first and kept.
        {"RelayWordA", [](CJorvanA& a, CJorvanC&) { return a.WriteWordOperand(0x5AA5, COperand("M23")); },
         [](TKvxPlcSim& sim) {
             for (int k = 0; k < 16; ++k)
                 sim.SetBit('M', RelayAfterM23(k), ((0x5AA5 >> k) & 1) != 0);
         },
         [](const TKvxPlcSim& sim) {
             uint32_t value = 0;
             for (int k = 0; k < 16; ++k)
                 value |= sim.Bit('M', RelayAfterM23(k)) ? 1u << k : 0u;
             return std::optional<uint32_t>(value);
         }},
    };
    return kinds;
}

// How the write is left in doubt.
struct TDoubt {
    const char* name;
    TKvxSimFault fault;   // `after` counts from the command's first character or reply
    bool atCr;            // an echo fault at the command's CR
    bool answered;        // the PLC's answer comes all the same, or the operand read back after the
                          // data shows the write done: it is done
    bool ofData;          // the "c" after the data of a write that has a data phase
};

TKvxSimFault Late(int ms)
{
    TKvxSimFault fault {TKvxSimFault::kLate};
    fault.lateMs = ms;
    return fault;
}

const TDoubt kDoubts[] = {
    {"the echo of its CR lost", {TKvxSimFault::kLostEcho}, true, true, false},
    {"the echo of its CR garbled", {TKvxSimFault::kGarbledEcho}, true, true, false},
    {"the echo of its CR doubled", {TKvxSimFault::kDoubledEcho}, true, true, false},
    {"its c late by 3 s", Late(3000), false, false, false},
    {"its c late by 8 s", Late(8000), false, false, false},
    {"its c lost", {TKvxSimFault::kLostReply}, false, false, false},
    {"the c after its data lost", {TKvxSimFault::kLostReply, '0', 1}, false, true, true},
};

class KvxWriteInDoubt : public KvxOneToOneLink, public ::testing::TestWithParam<std::tuple<int, int>> {
protected:
    const TWriteKind& Kind() const { return WriteKinds()[static_cast<std::size_t>(std::get<0>(GetParam()))]; }
    int DropAfterMs() const { return std::get<1>(GetParam()); }
};

TEST_P(KvxWriteInDoubt, TheOperandHoldsWhatWasAskedOrWhatItHeld)
{
    const TWriteKind& kind = Kind();
    sim.SetDropUnfinished(DropAfterMs());
    // Sent whole once, to know its command frame and whether data follow it (the PLC logs raw data
    // as a frame of its own).
    const std::size_t before = sim.Requests().size();
    ASSERT_EQ(kind.write(plain, blocks), 1);
    ASSERT_GT(sim.Requests().size(), before);
    const int frame = static_cast<int>(sim.Requests()[before].size());
    const bool hasData = sim.Requests().size() > before + 1;
    // The replies before the "c" after the data (the relays around a relay word are read first).
    const int repliesBeforeData = static_cast<int>(sim.Requests().size() - before) - 1;
    Reset();
    kind.asked(sim);
    const std::string asked = Held(sim);
    Reset();
    const std::string held = Held(sim);

    for (const TDoubt& doubt : kDoubts) {
        if (doubt.ofData && !hasData)
            continue;
        SCOPED_TRACE(doubt.name);
        Reset();
        TKvxSimFault fault = doubt.fault;
        if (doubt.atCr)
            fault.after = frame - 1;
        if (doubt.ofData)
            fault.after = repliesBeforeData;
        sim.Inject(fault);
        const int result = kind.write(plain, blocks);
        sim.ClearFaults();
        const std::string interrupted = Held(sim);
        EXPECT_TRUE(interrupted == held || interrupted == asked) << Difference(asked, interrupted);
        if (doubt.answered) {
            // The PLC answered, or was read back: the write is done, and says so.
            EXPECT_EQ(result, 1);
            EXPECT_TRUE(interrupted == asked) << Difference(asked, interrupted);
        } else {
            EXPECT_EQ(result, -1);
        }
        EXPECT_EQ(link.Network(0).CommandInDoubt(), result != 1);

        // A PLC later than the whole next exchange's time-outs is still busy while that exchange
        // runs: that one may fail (or work on the reply owed to the write, its own still to come),
        // and nothing of it is taken as data all the same. The next waits until nothing is owed.
        if (doubt.fault.lateMs > 4000) {
            plain.IsRunning();
            ASSERT_TRUE(link.WaitUntilFarEndCaughtUp(0)) << "last request " << sim.LastRequest();
        }
        EXPECT_TRUE(NextCommandWorks());
        EXPECT_TRUE(NextCommandWorks());
        EXPECT_FALSE(sim.InDataPhase());
        const std::string settled = Held(sim);
        EXPECT_TRUE(settled == held || settled == asked) << Difference(asked, settled);
        if (result == 1) {
            EXPECT_TRUE(settled == asked) << Difference(asked, settled);
        }
    }
}

std::string WriteDoubtName(const ::testing::TestParamInfo<std::tuple<int, int>>& info)
{
    const int drop = std::get<1>(info.param);
    return std::string(WriteKinds()[static_cast<std::size_t>(std::get<0>(info.param))].name) +
           (drop == 0 ? "KeepsItsLine" : "DropsItsLineAfter" + std::to_string(drop) + "Ms");
}

INSTANTIATE_TEST_SUITE_P(EveryKind, KvxWriteInDoubt,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(WriteKinds().size())),
                                            ::testing::Values(0, 300, 1500)),
                         WriteDoubtName);

// --- A data byte lost in a block write --------------------------------------------------------------

// A one-to-one block write (every write of the Jorvan C, the double words and the relay words of
// every model) loses a byte of its data on the line: the PLC waits for one byte more, and the
// block it then writes is shifted by one byte, a value nobody asked for. The link ends the phase
// at once, reads the operand back and writes the user's bytes once more: the operand holds what
// was asked, and the write says so. Where the second write loses a byte too, the write fails and
// names the value the PLC was read to hold, which is the value it holds. A byte lost at the
// block's first, middle and last place. The PLC's memory, program and run state are read back
// before, after the write and after the next three commands.
class KvxBlockByteLost : public KvxOneToOneLink, public ::testing::TestWithParam<int> {
protected:
    const TWriteKind& Kind() const { return WriteKinds()[static_cast<std::size_t>(GetParam())]; }
};

TEST_P(KvxBlockByteLost, TheOperandHoldsWhatWasAskedAndAFailureNamesWhatItHolds)
{
    const TWriteKind& kind = Kind();
    // Sent whole once, to know how many data bytes follow the command.
    Reset();
    const std::size_t before = sim.Requests().size();
    ASSERT_EQ(kind.write(plain, blocks), 1);
    const auto requests = sim.Requests();
    ASSERT_GT(requests.size(), before + 1) << "no data phase";
    const int data = static_cast<int>(requests.back().size());
    Reset();
    kind.asked(sim);
    const std::string asked = Held(sim);
    Reset();
    const std::string held = Held(sim);

    for (const int lost : {0, data / 2, data - 1}) {
        for (const int times : {1, 2}) {
            SCOPED_TRACE("byte " + std::to_string(lost) + " of " + std::to_string(data) + " lost " +
                         std::to_string(times) + " time(s)");
            Reset();
            for (int k = 0; k < times; ++k)
                sim.Inject({TKvxSimFault::kLostData, '0', 0, lost});
            const int result = kind.write(plain, blocks);
            sim.ClearFaults();
            const std::string written = Held(sim);
            const std::optional<uint32_t> readBack = link.Network(0).ValueReadBack();
            if (times == 1) {
                EXPECT_EQ(result, 1);
                EXPECT_TRUE(written == asked) << Difference(asked, written);
                EXPECT_FALSE(link.Network(0).CommandInDoubt());
            } else {
                // Written once more, and that lost a byte as well: what the PLC holds is named.
                EXPECT_EQ(result, -1);
                EXPECT_FALSE(written == held);
                if (const std::optional<uint32_t> holds = kind.value(sim)) {
                    ASSERT_TRUE(readBack.has_value());
                    EXPECT_EQ(*readBack, *holds);
                } else {
                    EXPECT_TRUE(link.Network(0).CommandInDoubt());
                }
            }
            EXPECT_FALSE(sim.InDataPhase());
            EXPECT_TRUE(NextCommandWorks());
            EXPECT_TRUE(NextCommandWorks());
            EXPECT_TRUE(NextCommandWorks());
            EXPECT_TRUE(Held(sim) == written) << Difference(written, Held(sim));
        }
    }
}

std::string BlockKindName(const ::testing::TestParamInfo<int>& info)
{
    return WriteKinds()[static_cast<std::size_t>(info.param)].name;
}

// The kinds with a data phase: the double word and the relay word of the Jorvan A, and every
// write of the Jorvan C.
INSTANTIATE_TEST_SUITE_P(EveryBlockKind, KvxBlockByteLost, ::testing::Values(2, 3, 4, 5, 6, 7, 8), BlockKindName);

// --- A write after a late answer ---------------------------------------------------------------------

// The PLC answers a write 8 s late, and the user writes again meanwhile: the second write's
// characters wait in the PLC until it has caught up, without their echoes in time, and the link
// ends what the PLC holds of them before its next command with "#" and CR. A PLC that reads a line
// by its command's own characters takes that for the end of the command it holds whole, and runs
// it; one that reads the whole line refuses it. Whichever it does, every operand holds what was
// asked or what it held, the write says success only where it was done and otherwise says the
// operand may have changed wherever it has, and the next three commands work. The PLC's memory,
// program and run state are read back after the late answer, after the write and after the next
// commands.
class KvxWriteAfterALateAnswer : public KvxOneToOneLink, public ::testing::TestWithParam<std::tuple<int, bool>> {
protected:
    const TWriteKind& Kind() const { return WriteKinds()[static_cast<std::size_t>(std::get<0>(GetParam()))]; }
    bool ReadsByCommand() const { return std::get<1>(GetParam()); }
};

TEST_P(KvxWriteAfterALateAnswer, TheWriteSaysWhatThePlcMayHaveDone)
{
    const TWriteKind& kind = Kind();
    sim.SetReadsByCommand(ReadsByCommand());
    // The bit reset, so that a bit written shows.
    auto start = [&] {
        Reset();
        sim.SetBit('M', 17, false);
    };
    // A write of an operand no write kind touches, answered 8 s late: the PLC did it.
    start();
    sim.Inject(Late(8000));
    EXPECT_EQ(plain.WriteOneBitOperand(COperand("M20"), 1), -1);
    sim.ClearFaults();
    EXPECT_TRUE(link.Network(0).CommandInDoubt());
    EXPECT_TRUE(sim.Bit('M', 20));
    const std::string held = Held(sim);
    kind.asked(sim);
    const std::string asked = Held(sim);
    start();
    sim.SetBit('M', 20, true);
    ASSERT_TRUE(Held(sim) == held);

    const int result = kind.write(plain, blocks);
    const bool inDoubt = link.Network(0).CommandInDoubt();
    const std::string written = Held(sim);
    EXPECT_TRUE(written == held || written == asked) << Difference(asked, written);

    // The PLC catches up with what it took in meanwhile (the first command after the write may
    // meet its late answers); then the next three commands work.
    plain.IsRunning();
    ASSERT_TRUE(link.WaitUntilFarEndCaughtUp(0)) << "last request " << sim.LastRequest();
    EXPECT_TRUE(NextCommandWorks());
    EXPECT_TRUE(NextCommandWorks());
    EXPECT_TRUE(NextCommandWorks());
    EXPECT_FALSE(sim.InDataPhase());
    const std::string settled = Held(sim);
    EXPECT_TRUE(settled == held || settled == asked) << Difference(asked, settled);
    if (result == 1) {
        EXPECT_TRUE(settled == asked) << Difference(asked, settled);
    } else if (!inDoubt) {
        // A write said not done changed nothing.
        EXPECT_TRUE(settled == held) << "the write said it was not done, and the PLC did it";
    }
}

std::string LateAnswerName(const ::testing::TestParamInfo<std::tuple<int, bool>>& info)
{
    return std::string(WriteKinds()[static_cast<std::size_t>(std::get<0>(info.param))].name) +
           (std::get<1>(info.param) ? "ReadsByCommand" : "ReadsTheLine");
}

INSTANTIATE_TEST_SUITE_P(EveryKind, KvxWriteAfterALateAnswer,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(WriteKinds().size())),
                                            ::testing::Bool()),
                         LateAnswerName);

// --- What the echo of a CR can be -----------------------------------------------------------------

class KvxCrEcho : public KvxOneToOneLink, public ::testing::Test {
protected:
    int Download() { return Caught([&] { return plain.ProgramDownload(1, 1, newProgram, nullptr); }); }
    int Upload()
    {
        std::unique_ptr<CByteArray> back(plain.ProgramUpload(1, 1, link.Folder().File("up.cod"), nullptr));
        return back && *back == oldProgram ? 1 : -1;
    }
    int BlockRead()
    {
        uint32_t value = 0;
        return plain.ReadDoubleWordOperand(value, COperand("D20")) == 1 && value == 0x22221111 ? 1 : -1;
    }
    int AreaRead()
    {
        CByteArray bytes;
        return blocks.ReadOperandBlock('D', 30, bytes, 4) == 1 && bytes == CByteArray {0x33, 0x33, 0x44, 0x44} ? 1 : -1;
    }
    void UseMode(int mode)
    {
        link.Network(0).GetCommunicationData().SetNetworkType(static_cast<short>(mode));
        if (mode == kKvxOneToN) {
            plain.SetDeviceNumber(7);
            sim.SetStation(7);
            ASSERT_EQ(plain.SelectDevice(7), 1);
        }
    }
};

// The echo of the CR of a command the PLC took is doubled, garbled or lost on the line: the PLC's
// reply tells that it took the command, and the command goes on and is done (a transfer, a block
// read or write), the PLC holding what it was asked to.
TEST_F(KvxCrEcho, TheReplyTellsWhatThePlcDid)
{
    struct TCommand {
        const char* name;
        std::function<int()> run;
        std::function<void()> done;
    };
    const TCommand commands[] = {
        {"download", [&] { return Download(); }, [&] { sim.SetProgram(newProgram); }},
        {"upload", [&] { return Upload(); }, [] {}},
        {"block read", [&] { return BlockRead(); }, [] {}},
        {"area read", [&] { return AreaRead(); }, [] {}},
        {"block write", [&] { return plain.WriteDoubleWordOperand(0x12345678, COperand("D20")); },
         [&] {
             sim.SetWord('D', 20, 0x5678);
             sim.SetWord('D', 21, 0x1234);
         }},
        {"status", [&] { return NextCommandWorks() ? 1 : -1; }, [] {}},
    };
    const struct {
        const char* name;
        TKvxSimFault::Kind kind;
    } echoes[] = {
        {"doubled", TKvxSimFault::kDoubledEcho},
        {"garbled", TKvxSimFault::kGarbledEcho},
        {"lost", TKvxSimFault::kLostEcho},
    };
    for (const int mode : {kKvxOneToOne, kKvxOneToN}) {
        UseMode(mode);
        for (const TCommand& command : commands) {
            // Sent whole once, to know its frame (an upload's second one is as long as its first).
            Reset();
            const std::size_t before = sim.Requests().size();
            ASSERT_EQ(command.run(), 1) << command.name;
            const int frame = static_cast<int>(sim.Requests().at(before).size());
            Reset();
            command.done();
            const std::string done = Held(sim);
            for (const auto& echo : echoes) {
                SCOPED_TRACE(std::string(command.name) + (mode == kKvxOneToN ? " one-to-N" : " one-to-one") +
                             ", the echo of its CR " + echo.name);
                Reset();
                const int errors = link.Network(0).GetErrorCount(csAllErrors);
                sim.Inject({echo.kind, '0', frame - 1});
                EXPECT_EQ(command.run(), 1);
                sim.ClearFaults();
                EXPECT_FALSE(link.Network(0).CommandInDoubt());
                // A doubled echo is no fault of the exchange; a garbled or lost one is counted.
                const int counted = echo.kind == TKvxSimFault::kDoubledEcho ? 0 : 1;
                EXPECT_EQ(link.Network(0).GetErrorCount(csAllErrors), errors + counted);
                EXPECT_TRUE(Held(sim) == done) << Difference(done, Held(sim));
                EXPECT_TRUE(NextCommandWorks());
                EXPECT_TRUE(NextCommandWorks());
                EXPECT_TRUE(Held(sim) == done) << Difference(done, Held(sim));
            }
        }
    }
}

// --- What a read back tells -------------------------------------------------------------------------

// The Jorvan A's word of sixteen relays from M23 (three bytes shared with the relays around it)
// written, and the "c" after its data lost: the link reads the bytes back before it writes them
// again. What the read back shows is judged in the operand's own bits: a relay around it that the
// PLC's program switched meanwhile stays as the PLC left it, and the write, read back done, says
// so however its second try would have gone; a second try left in doubt names no value read
// before it.
class KvxReadBack : public KvxOneToOneLink, public ::testing::Test {
protected:
    int Write() { return plain.WriteWordOperand(0x5AA5, COperand("M23")); }
    uint32_t Word() const
    {
        uint32_t value = 0;
        for (int k = 0; k < 16; ++k)
            value |= sim.Bit('M', RelayAfterM23(k)) ? 1u << k : 0u;
        return value;
    }
    // The letters the PLC answered (its data left out), in order.
    std::vector<std::string> LetterReplies() const
    {
        std::vector<std::string> letters;
        for (const std::string& reply : sim.Replies())
            if (!reply.empty() && reply[0] >= 'a' && reply[0] <= 'z')
                letters.push_back(reply);
        return letters;
    }
};

TEST_F(KvxReadBack, TheReadBackIsJudgedInTheOperandsBitsAndTrusted)
{
    // The letters before the "c" after the data: the relays read first, the write's command.
    const int beforeData = 2;
    {
        SCOPED_TRACE("a relay around the word switched by the PLC while the link waits");
        Reset();
        // M20 shares the word's first byte; the PLC's program switches it after the data came.
        const bool m20 = sim.Bit('M', 20);
        class TPlcSwitchesM20 : public ILinkWaitWindow {
        public:
            TPlcSwitchesM20(TKvxPlcSim& sim, std::size_t requests) : sim_(sim), requests_(requests) { SetLinkWaitWindow(this); }
            ~TPlcSwitchesM20() override { SetLinkWaitWindow(nullptr); }
            void Waiting(const TLinkWaitState& state) override
            {
                // The relays read, the write's command and its data taken.
                if (!switched && state.kind == TLinkWaitKind::Reply && sim_.Requests().size() >= requests_ + 3) {
                    sim_.SetBit('M', 20, !sim_.Bit('M', 20));
                    switched = true;
                }
            }
            bool switched = false;

        private:
            TKvxPlcSim& sim_;
            std::size_t requests_;
        } plc(sim, sim.Requests().size());
        sim.Inject({TKvxSimFault::kLostReply, '0', beforeData});
        EXPECT_EQ(Write(), 1);
        sim.ClearFaults();
        ASSERT_TRUE(plc.switched);
        EXPECT_EQ(Word(), 0x5AA5u);
        EXPECT_EQ(sim.Bit('M', 20), !m20);
        EXPECT_FALSE(link.Network(0).CommandInDoubt());
        EXPECT_TRUE(NextCommandWorks());
    }
    {
        SCOPED_TRACE("the read back shows the write done; a second try would have lost its c too");
        Reset();
        // The second: after the read back's letter and the second write's command.
        sim.Inject({TKvxSimFault::kLostReply, '0', beforeData});
        sim.Inject({TKvxSimFault::kLostReply, '0', 2});
        EXPECT_EQ(Write(), 1);
        sim.ClearFaults();
        EXPECT_EQ(Word(), 0x5AA5u);
        EXPECT_FALSE(link.Network(0).CommandInDoubt());
        EXPECT_TRUE(NextCommandWorks());
    }
    {
        SCOPED_TRACE("a data byte lost, then the second try's command left in doubt");
        // A dry run: which letter answers the second try's command.
        Reset();
        sim.Inject({TKvxSimFault::kLostData, '0', 0, 1});
        const std::size_t letters = LetterReplies().size();
        ASSERT_EQ(Write(), 1);
        const std::vector<std::string> after = LetterReplies();
        ASSERT_GE(after.size(), letters + 2);
        // The last two: the second try's command and its data.
        const int secondCommand = static_cast<int>(after.size() - letters) - 2;
        Reset();
        sim.Inject({TKvxSimFault::kLostData, '0', 0, 1});
        sim.Inject({TKvxSimFault::kLostReply, '0', secondCommand});
        EXPECT_EQ(Write(), -1);
        sim.ClearFaults();
        EXPECT_TRUE(link.Network(0).CommandInDoubt());
        // The read before the second try is no value the PLC may hold now.
        EXPECT_FALSE(link.Network(0).ValueReadBack().has_value());
        EXPECT_TRUE(NextCommandWorks());
    }
}

} // namespace
} // namespace kvx_write_doubt
