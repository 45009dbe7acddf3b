// The online commands of a Kvx PLC end to end, one-to-one and one-to-N, against the simulated
// Kvx PLC on a pty: every read and write reaches its memory, start and stop go through the
// start-control relays, and every injected fault ends in its result and counter.
#include <chrono>
#include <functional>
#include <thread>

#include "kvx_link_fixture.h"
#include "families/kvx/kvx_link.h"
#include "plc/link/link_host.h"

namespace {

std::vector<unsigned short> Words(std::initializer_list<unsigned short> w) { return w; }

TEST_P(KvxLinkTest, StartAndStopThroughTheStartControlRelays)
{
    EXPECT_EQ(plc.IsRunning(), 0);
    bool on = true;
    EXPECT_EQ(plc.ReadStartControlRelayStatus(on), 1);
    EXPECT_FALSE(on);

    EXPECT_EQ(plc.Start(nullptr, 1000), 1);
    EXPECT_TRUE(sim.Running());
    EXPECT_EQ(plc.IsRunning(), 1);
    EXPECT_EQ(plc.ReadStartControlRelayStatus(on), 1);
    EXPECT_TRUE(on);

    EXPECT_EQ(plc.Stop(nullptr, 1000), 1);
    EXPECT_FALSE(sim.Running());
    EXPECT_TRUE(sim.Bit('M', 301));   // a stop keeps M301 set and resets M302
    EXPECT_EQ(plc.IsRunning(), 0);
    EXPECT_EQ(plc.ReadStartControlRelayStatus(on), 1);
    EXPECT_FALSE(on);
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(Count(csAllErrors), 0);
    EXPECT_GT(Count(ceValidRequest), 0);
}

TEST_P(KvxLinkTest, ReadsEveryArea)
{
    sim.SetBit('I', 17, true);
    sim.SetBit('I', 160, true);
    sim.SetBit('Q', 5, true);
    sim.SetBit('M', 321, true);
    sim.SetBit('R', 9, true);
    sim.SetWord('T', 3, 0x8064);   // contact on, 100
    sim.SetPreset('T', 3, 250);
    sim.SetWord('C', 200, 42);
    sim.SetPreset('C', 200, 60);
    sim.SetWord('D', 300, 4321);
    sim.SetWord('D', 10, 0xBEEF);
    sim.SetWord('D', 11, 0x1234);
    sim.SetWord('H', 5, 77);
    sim.SetE(3, 0xABCDEF);

    unsigned long v = 0;
    EXPECT_EQ(plc.ReadOperand(1, COperand("I17"), v), 1);
    EXPECT_EQ(v, 1u);
    EXPECT_EQ(plc.ReadOperand(1, COperand("I160"), v), 1);
    EXPECT_EQ(v, 1u);
    EXPECT_EQ(plc.ReadOperand(2, COperand("Q0"), v), 1);
    EXPECT_EQ(v, 0x20u);   // the byte that begins with Q0: Q5 is its bit 5
    EXPECT_EQ(plc.ReadOperand(2, COperand("M320"), v), 1);
    EXPECT_EQ(v, 0x02u);
    EXPECT_EQ(plc.ReadOperand(2, COperand("R8"), v), 1);
    EXPECT_EQ(v, 0x02u);
    EXPECT_EQ(plc.ReadOperand(3, COperand("D300"), v), 1);
    EXPECT_EQ(v, 4321u);
    EXPECT_EQ(plc.ReadOperand(3, COperand("H5"), v), 1);
    EXPECT_EQ(v, 77u);
    EXPECT_EQ(plc.ReadOperand(5, COperand("C200"), v), 1);
    EXPECT_EQ(v, 60u);
    EXPECT_EQ(plc.ReadOperand(11, COperand("D10"), v), 1);
    EXPECT_EQ(v, 0x1234BEEFu);
    uint32_t e = 0;
    EXPECT_EQ(plc.ReadOperandValue(e, COperand("E3")), 1);
    EXPECT_EQ(e, 0xABCDEFu);

    bool status = false;
    unsigned current = 0, preset = 0;
    int type = 0, presetType = 0;
    EXPECT_TRUE(plc.ReadTimerCounterValues(COperand("T3"), status, current, type, preset, presetType));
    EXPECT_TRUE(status);
    EXPECT_EQ(current, 100u);
    EXPECT_EQ(preset, 250u);
    EXPECT_EQ(type, OperandType::Timer);
    EXPECT_EQ(presetType, OperandType::Constant);
    EXPECT_TRUE(plc.ReadTimerCounterValues(COperand("C200"), status, current, type, preset, presetType));
    EXPECT_FALSE(status);
    EXPECT_EQ(current, 42u);
    EXPECT_EQ(preset, 60u);
    EXPECT_FALSE(plc.ReadTimerCounterValues(COperand("D3"), status, current, type, preset, presetType));

    // Numbers outside their areas are refused before anything is sent.
    const auto requests = sim.Requests().size();
    for (const char* refused : {"D400", "T256", "E300", "H256", "I18", "M640"})
        EXPECT_EQ(plc.ReadOperand(3, COperand(refused), v), 0) << refused;
    EXPECT_EQ(plc.ReadOperand(3, COperand("Z5"), v), -1);
    ASSERT_TRUE(sim.AwaitReadAll());
    EXPECT_EQ(sim.Requests().size(), requests);
    EXPECT_EQ(Count(csAllErrors), 0);
}

TEST_P(KvxLinkTest, WritesEveryArea)
{
    EXPECT_EQ(plc.WriteOneBitOperand(COperand("Q5"), 1), 1);
    EXPECT_TRUE(sim.Bit('Q', 5));
    sim.SetBit('M', 400, true);
    EXPECT_EQ(plc.WriteOneBitOperand(COperand("M400"), 0), 1);
    EXPECT_FALSE(sim.Bit('M', 400));
    EXPECT_EQ(plc.WriteOneBitOperand(COperand("I160"), 1), 1);
    EXPECT_TRUE(sim.Bit('I', 160));
    EXPECT_EQ(plc.WriteOneBitOperand(COperand("R200"), 1), 1);
    EXPECT_TRUE(sim.Bit('R', 200));

    EXPECT_EQ(plc.WriteDataRegister(0xCAFE, COperand("D300")), 1);
    EXPECT_EQ(sim.Word('D', 300), 0xCAFE);
    EXPECT_EQ(plc.WriteDataRegister(1, COperand("D400")), 0);
    EXPECT_EQ(plc.WriteOperand(3, COperand("D10"), 1234), 1);
    EXPECT_EQ(sim.Word('D', 10), 1234);
    EXPECT_EQ(plc.WriteOperand(11, COperand("D20"), 0x12345678), 1);
    EXPECT_EQ(sim.Word('D', 20), 0x5678);
    EXPECT_EQ(sim.Word('D', 21), 0x1234);
    EXPECT_EQ(plc.WriteOperand(4, COperand("D1"), 5), 1);   // nothing to write for this unit
    EXPECT_EQ(plc.WriteOperand(1, COperand("D1"), 5), -1);

    EXPECT_EQ(plc.AreAnyTimerCounterPresetsModified(), 0);
    EXPECT_EQ(plc.WriteOperand(5, COperand("T7"), 300), 1);
    EXPECT_EQ(sim.Preset('T', 7), 300);
    EXPECT_EQ(plc.WriteWordOperand(45, COperand("C9")), 1);
    EXPECT_EQ(sim.Preset('C', 9), 45);
    EXPECT_EQ(plc.AreAnyTimerCounterPresetsModified(), 1);
    unsigned short preset = 0;
    EXPECT_EQ(plc.ReadTimerCounterPreset(preset, COperand("T7")), 1);
    EXPECT_EQ(preset, 300);
    EXPECT_EQ(plc.WriteTimerCounterPreset(1, COperand("T256")), 0);
    EXPECT_EQ(plc.ClearTimerCounterPresetValues(), 1);
    EXPECT_FALSE(sim.PresetsChanged());
    EXPECT_EQ(plc.AreAnyTimerCounterPresetsModified(), 0);
    EXPECT_EQ(Count(csAllErrors), 0);
}

TEST_P(KvxLinkTest, AWordAtABitOffsetChangesOnlyItsOwnBits)
{
    // M301 lies at bit 1 of its byte: M300 below it and M321 above its 16 bits stay as they are.
    sim.SetBit('M', 300, true);
    sim.SetBit('M', 321, true);
    EXPECT_EQ(plc.WriteWordOperand(0x8001, COperand("M301")), 1);
    EXPECT_TRUE(sim.Bit('M', 300));
    EXPECT_TRUE(sim.Bit('M', 301));
    EXPECT_FALSE(sim.Bit('M', 302));
    EXPECT_TRUE(sim.Bit('M', 320));    // bit 15 of the word
    EXPECT_TRUE(sim.Bit('M', 321));
    unsigned short word = 0;
    EXPECT_EQ(plc.ReadWordOperand(word, COperand("M301")), 1);
    EXPECT_EQ(word, 0x8001);   // the top bit comes from the extra byte
    uint32_t dword = 0;
    EXPECT_EQ(plc.WriteDoubleWordOperand(0xFFFFFFFF, COperand("R3")), 1);
    EXPECT_FALSE(sim.Bit('R', 2));
    EXPECT_TRUE(sim.Bit('R', 3));
    EXPECT_TRUE(sim.Bit('R', 34));
    EXPECT_FALSE(sim.Bit('R', 35));
    EXPECT_EQ(plc.ReadDoubleWordOperand(dword, COperand("R3")), 1);
    EXPECT_EQ(dword, 0xFFFFFFFFu);
    EXPECT_EQ(plc.ReadDoubleWordOperand(dword, COperand("E0")), -1);   // no block address
    EXPECT_EQ(Count(csAllErrors), 0);
}

TEST_P(KvxLinkTest, ErrorStatusScanTimeAndVersion)
{
    std::vector<unsigned short> words;
    sim.SetErrorFlags(0x412);
    EXPECT_EQ(plc.ReadErrorStatus(&words), 1);
    EXPECT_EQ(words, Words({0x412}));
    sim.SetErrorFlags(0x80);
    sim.SetE(0, 1234567);
    EXPECT_EQ(plc.ReadErrorStatus(&words), 1);
    EXPECT_EQ(words, Words({0x80, 123, 4567}));
    EXPECT_EQ(plc.ClearErrorStatus(), 1);
    EXPECT_EQ(sim.ErrorFlags(), 0u);
    EXPECT_EQ(plc.ReadErrorStatus(&words), 1);
    EXPECT_EQ(words, Words({0}));

    sim.SetWord('C', 47, 250);
    unsigned t[4] = {9, 9, 9, 9};
    EXPECT_EQ(plc.ReadScanTime(t[0], t[1], t[2], t[3]), 1);
    EXPECT_EQ(t[0], 250u);
    EXPECT_EQ(t[1] + t[2] + t[3], 0u);

    unsigned version = 0;
    sim.SetVersionDigits(1, 2, 3);
    EXPECT_EQ(plc.ReadPlcFirmwareVersion(version), 1);
    EXPECT_EQ(version, 0x123u);
    CPellic pellic;
    pellic.SetComPort(0);
    EXPECT_EQ(pellic.ReadPlcFirmwareVersion(version), 1);
    EXPECT_EQ(version, 123u);
    EXPECT_EQ(Count(csAllErrors), 0);
}

TEST_P(KvxLinkTest, ThePellicReadsWordsAndItsStartRelaysByValue)
{
    CPellic pellic;
    pellic.SetComPort(0);
    sim.SetBit('M', 300, true);
    unsigned short word = 0;
    // A bit operand through the value read: the byte that begins with it, no block read.
    const auto requests = sim.Requests().size();
    EXPECT_EQ(pellic.ReadWordOperand(word, COperand("M300")), 1);
    EXPECT_EQ(word, 0x01);
    ASSERT_EQ(sim.Requests().size(), requests + 1);
    EXPECT_EQ(sim.LastRequest()[0], OneToN() ? 'R' : 'B');
    sim.SetWord('D', 5, 999);
    EXPECT_EQ(pellic.ReadWordOperand(word, COperand("D5")), 1);
    EXPECT_EQ(word, 999);
    EXPECT_EQ(pellic.ReadWordOperand(word, COperand("D400")), 0);
    EXPECT_EQ(word, 999);

    bool on = false;
    EXPECT_EQ(pellic.ReadStartControlRelayStatus(on), 1);
    EXPECT_TRUE(on);   // M301 off
    EXPECT_EQ(pellic.ResetStartControlRelay(), 1);
    EXPECT_TRUE(sim.Bit('M', 301));
    EXPECT_EQ(pellic.ReadStartControlRelayStatus(on), 1);
    EXPECT_FALSE(on);
    EXPECT_EQ(pellic.SetStartControlRelay(), 1);
    EXPECT_FALSE(sim.Bit('M', 301));
    EXPECT_FALSE(sim.Bit('M', 302));
}

// --- Faults ---------------------------------------------------------------------------------------

struct TFaultCase {
    const char* name;
    TKvxSimFault fault;
    int slot;        // the counter that grows
    int or_ = -1;    // or this one (one of the two grows)
};

TEST_P(KvxLinkTest, EveryFaultEndsInItsResultAndCounterAndTheNextCommandWorks)
{
    const TFaultCase cases[] = {
        {"wrong echo", {TKvxSimFault::kWrongEcho}, KindSlot(ceEchoMismatch)},
        // The characters before the CR go together: the echo of the next one comes in place of
        // the missing one (a mismatch), unless the frame has no other before its CR (a time-out).
        {"missing echo", {TKvxSimFault::kMissingEcho}, KindSlot(ceCharacterTimeout), KindSlot(ceEchoMismatch)},
        {"negative 6", {TKvxSimFault::kNegative, '6'}, NgCodeSlot(22)},
        {"negative X", {TKvxSimFault::kNegative, 'X'}, NgCodeSlot(24)},
        {"negative 0x1F", {TKvxSimFault::kNegative, 0x1F}, NgCodeSlot(12)},
        {"wrong letter", {TKvxSimFault::kWrongLetter}, KindSlot(ceInvalidReplyCode)},
        {"silence", {TKvxSimFault::kSilent}, KindSlot(ceReplyTimeout)},
        {"truncated", {TKvxSimFault::kTruncated}, KindSlot(ceReplyTimeout)},
        {"too short", {TKvxSimFault::kTooShort}, KindSlot(ceInvalidReplyCode)},
        // Two empty lines ahead of a reply are dropped (a CR echoed twice); a third is taken for
        // the reply.
        {"three empty lines ahead", {TKvxSimFault::kEmptyLinesAhead, '0', 0, 3}, KindSlot(ceInvalidReplyCode)},
    };
    // Each operation that reads a value or a state, with the fault on its one command.
    // A bare acknowledgement cannot be too short: those operations skip that case.
    const struct {
        const char* name;
        bool carriesData;
        std::function<int()> run;
    } operations[] = {
        {"status", true, [&] { return plc.IsRunning(); }},
        {"value", true, [&] { unsigned long v = 0; return plc.ReadOperand(3, COperand("D3"), v); }},
        {"error flags", true, [&] { std::vector<unsigned short> w; return plc.ReadErrorStatus(&w); }},
        {"timer preset", true, [&] { unsigned short v = 0; return plc.ReadTimerCounterPreset(v, COperand("T3")); }},
        {"preset write", false, [&] { return plc.WriteTimerCounterPreset(5, COperand("C3")); }},
        {"bit write", false, [&] { return plc.WriteOneBitOperand(COperand("Q3"), 1); }},
        {"version", true, [&] { unsigned v = 0; return plc.ReadPlcFirmwareVersion(v); }},
    };
    for (const auto& op : operations) {
        for (const auto& c : cases) {
            if (!op.carriesData && c.fault.kind == TKvxSimFault::kTooShort)
                continue;
            SCOPED_TRACE(std::string(op.name) + ": " + c.name);
            auto grown = [&] { return Count(c.slot) + (c.or_ >= 0 ? Count(c.or_) : 0); };
            const int before = grown(), total = Count(csAllErrors);
            sim.Inject(c.fault);
            EXPECT_EQ(op.run(), -1);
            EXPECT_EQ(grown(), before + 1);
            EXPECT_GT(Count(csAllErrors), total);
            sim.ClearFaults();
            EXPECT_EQ(plc.IsRunning(), 0);   // the next command works
        }
    }
    // The clear commands answer false, never success (each followed by a command that works,
    // which also ends what a failed echo left at the PLC).
    for (const auto& c : cases) {
        if (c.fault.kind == TKvxSimFault::kTooShort)
            continue;
        SCOPED_TRACE(c.name);
        sim.Inject(c.fault);
        EXPECT_EQ(plc.ClearTimerCounterPresetValues(), 0);
        sim.ClearFaults();
        EXPECT_EQ(plc.IsRunning(), 0);
        sim.Inject(c.fault);
        EXPECT_EQ(plc.ClearErrorStatus(), 0);
        sim.ClearFaults();
        EXPECT_EQ(plc.IsRunning(), 0);
    }
    // Two empty lines ahead of the reply are let pass.
    sim.Inject({TKvxSimFault::kEmptyLinesAhead, '0', 0, 2});
    unsigned long value = 0;
    EXPECT_EQ(plc.ReadOperand(3, COperand("D3"), value), 1);
}

TEST_P(KvxLinkTest, AnEchoMismatchStopsTheFrameBeforeItsCr)
{
    // The characters before the CR go together; the echo of the area character is wrong: the CR
    // never goes, what the PLC holds is ended at once by a line it refuses, so the PLC is given no
    // command, and the next command works.
    sim.Inject({TKvxSimFault::kWrongEcho, '0', 1});
    const std::size_t requests = sim.Requests().size();
    unsigned long v = 0;
    EXPECT_EQ(plc.ReadOperand(3, COperand("D300"), v), -1);
    ASSERT_TRUE(sim.AwaitReadAll());
    ASSERT_EQ(sim.Requests().size(), requests + 1);
    const std::string ended = sim.LastRequest();
    EXPECT_EQ(ended.substr(ended.size() - (sizeof kKvxCutFrameEnd - 1)), kKvxCutFrameEnd);
    EXPECT_EQ(sim.LastReply()[0], kKvxNegativeReply);
    EXPECT_EQ(Count(ceEchoMismatch), 1);
    sim.SetWord('D', 300, 12);
    EXPECT_EQ(plc.ReadOperand(3, COperand("D300"), v), 1);
    EXPECT_EQ(v, 12u);
    EXPECT_EQ(Count(csAllErrors), 1);
}

TEST_P(KvxLinkTest, ACommandCutShortByALostEchoLeavesNothingAtThePlc)
{
    // The PLC takes "K" of a bit write but its echo is lost (the next character's echo comes in
    // its place): the write fails before its CR, and the status request after it is not taken
    // for the rest of that frame ("KQ05E...").
    const auto before = sim.Requests().size();
    sim.Inject({TKvxSimFault::kLostEcho, '0', 0});
    EXPECT_EQ(plc.WriteOneBitOperand(COperand("Q5"), 1), -1);
    EXPECT_EQ(Count(ceEchoMismatch), 1);
    EXPECT_FALSE(sim.Bit('Q', 5));
    sim.SetRunning(true);
    EXPECT_EQ(plc.IsRunning(), 1);
    const auto requests = sim.Requests();
    ASSERT_EQ(requests.size(), before + 2);
    // The cut frame ended by a line the PLC refuses, then the status request whole.
    const std::string& cut = requests[before];
    ASSERT_GT(cut.size(), sizeof kKvxCutFrameEnd - 1);
    EXPECT_EQ(cut[0], KvxLetterForMode(KvxCommand::kWriteBit, GetParam()));
    EXPECT_EQ(cut.substr(cut.size() - (sizeof kKvxCutFrameEnd - 1)), kKvxCutFrameEnd);
    EXPECT_EQ(cut.find(kKvxCr), cut.size() - 1);
    EXPECT_EQ(requests[before + 1], KvxCommandFrame(KvxCommand::kReadStatus, "", GetParam()));
    EXPECT_FALSE(sim.Bit('Q', 5));
}

TEST_P(KvxLinkTest, ALineThatKeepsSendingDoesNotHoldTheCaller)
{
    // The line never stops sending after the wrong echo: the command still ends, and once the
    // line is quiet again the next one works.
    sim.Inject({TKvxSimFault::kChatter});
    EXPECT_EQ(plc.IsRunning(), -1);
    EXPECT_EQ(Count(ceEchoMismatch), 1);
    sim.StopChatter();
    EXPECT_EQ(plc.IsRunning(), 0);
}

TEST_P(KvxLinkTest, BlockFaults)
{
    // A negative or missing acknowledgement of a block command ends the read or write.
    sim.Inject({TKvxSimFault::kNegative, '2'});
    uint32_t v = 0;
    EXPECT_EQ(plc.ReadDoubleWordOperand(v, COperand("D0")), -1);
    EXPECT_EQ(NgCount(19), 1);
    sim.Inject({TKvxSimFault::kSilent});
    EXPECT_EQ(plc.WriteDoubleWordOperand(1, COperand("D0")), -1);
    EXPECT_EQ(Count(ceReplyTimeout), 1);
    // The acknowledgement of the data itself.
    sim.Inject({TKvxSimFault::kNegative, '6', 1});
    EXPECT_EQ(plc.WriteDoubleWordOperand(7, COperand("D0")), -1);
    EXPECT_EQ(NgCount(22), 1);
    if (OneToN()) {
        sim.Inject({TKvxSimFault::kBadBlockCheck});
        EXPECT_EQ(plc.ReadDoubleWordOperand(v, COperand("D0")), -1);
        EXPECT_EQ(Count(ceSumCheckMismatch), 1);
    }
    sim.SetWord('D', 0, 5);
    sim.SetWord('D', 1, 0);
    EXPECT_EQ(plc.ReadDoubleWordOperand(v, COperand("D0")), 1);
    EXPECT_EQ(v, 5u);
}

TEST_P(KvxLinkTest, APortThatCannotBeOpenedOrWrittenFailsEveryCommand)
{
    BreakPort();
    unsigned short preset = 7;
    EXPECT_EQ(plc.IsRunning(), -1);
    EXPECT_EQ(plc.ReadTimerCounterPreset(preset, COperand("T1")), -1);
    EXPECT_EQ(preset, 7);
    EXPECT_EQ(plc.WriteTimerCounterPreset(1, COperand("T1")), -1);
    EXPECT_EQ(plc.ClearTimerCounterPresetValues(), 0);
    EXPECT_EQ(plc.ClearErrorStatus(), 0);
    EXPECT_EQ(plc.SelectDevice(kKvxTestStation), OneToN() ? -1 : 0);
    EXPECT_EQ(Count(ceCannotOpenPort), OneToN() ? 6 : 5);

    // While monitoring runs the port is taken as open: a closed one fails at the first write.
    link.Host().SetPortMonitoring(0, true);
    EXPECT_EQ(plc.IsRunning(), -1);
    EXPECT_EQ(Count(ceTransmitTimeout), 1);
    EXPECT_EQ(SendWithoutEcho(plc, "E\r"), -1);
    EXPECT_EQ(Count(ceTransmitTimeout), 2);
    link.Host().SetPortMonitoring(0, false);
}

TEST_P(KvxLinkTest, SelectionAnswersOnlyForItsOwnStation)
{
    if (!OneToN()) {
        EXPECT_EQ(plc.SelectDevice(kKvxTestStation), 0);   // nothing to select on a one-to-one line
        EXPECT_TRUE(sim.Requests().empty());
        return;
    }
    EXPECT_TRUE(sim.Selected());
    EXPECT_EQ(plc.SelectDevice(26), 0);
    EXPECT_FALSE(sim.Selected());
    EXPECT_EQ(Count(ceReplyTimeout), 1);
    EXPECT_EQ(plc.IsRunning(), -1);   // a station not selected stays silent
    EXPECT_EQ(plc.SelectDevice(kKvxTestStation), 1);
    EXPECT_EQ(plc.IsRunning(), 0);
    EXPECT_EQ(sim.FirstRequest(), std::string("\x60") + "0707\r");
}

TEST_P(KvxLinkTest, DefaultSerialParametersAreEvenParity)
{
    short port = -1;
    std::string baud, data, parity, stop;
    plc.GetPlcDefaultComParameter(port, baud, data, parity, stop);
    EXPECT_EQ(port, 0);
    EXPECT_EQ(baud + "," + data + "," + parity + "," + stop, "9600,8,Even,1");
    plc.GetDefaultComParameter(port, baud, data, parity, stop);
    EXPECT_EQ(baud + "," + data + "," + parity + "," + stop, "9600,8,E,1");
}

INSTANTIATE_TEST_SUITE_P(LinkModes, KvxLinkTest, ::testing::Values(kKvxOneToOne, kKvxOneToN), LinkModeName);

} // namespace
