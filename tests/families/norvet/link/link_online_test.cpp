// The online commands against the simulated PLC.
#include "norvet_link_fixture.h"

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "families/norvet/norvet_frame.h"
#include "families/norvet/norvet_link.h"
#include "families/norvet/norvet_transfer.h"
#include "plc/link/serial_io.h"
#include "sim/pty_line.h"

namespace {

using NorvetOnlineTest = NorvetLinkTest;

std::string Text(const std::string& frame)
{
    return frame.size() >= 6 ? frame.substr(3, frame.size() - 6) : std::string();
}

// The last frame of the commands' own, past the step read that may confirm an answer.
std::string LastCommandRequest(const TNorvetPlcSim& sim)
{
    return TNorvetSimLog::LastOf(WithoutCheckFailures(sim.Requests()));
}

TEST_F(NorvetOnlineTest, StatusRequestIsByteExactAndClosesThePort)
{
    sim.SetRunning(true);
    char status[kNorvetStatusTextSize] = {};
    EXPECT_EQ(plc.ReadStatus(status), 1);
    EXPECT_EQ(std::string(status), "00004");
    ASSERT_FALSE(sim.Requests().empty());
    EXPECT_EQ(sim.Requests()[0], std::string("\x05" "FF0RS34\r"));
    EXPECT_FALSE(PortOpen());
    EXPECT_EQ(plc.IsRunning(), 1);
    sim.SetRunning(false);
    EXPECT_EQ(plc.IsRunning(), 0);

    // Other commands leave the port open for the next.
    unsigned int version = 0;
    EXPECT_EQ(plc.ReadPlcFirmwareVersion(version), 1);
    EXPECT_TRUE(PortOpen());
}

TEST_F(NorvetOnlineTest, WhileMonitoringRunsThePortStaysOpen)
{
    link.Host().SetPortMonitoring(0, true);
    ASSERT_EQ(Network().OpenPort(), 0);
    char status[kNorvetStatusTextSize] = {};
    EXPECT_EQ(plc.ReadStatus(status), 1);
    EXPECT_TRUE(PortOpen());
}

class NorvetOneToNTest : public NorvetLinkTest {
protected:
    NorvetOneToNTest() : NorvetLinkTest("[COM1]\r\nNetwork=1ToN\r\n") {}
};

TEST_F(NorvetOneToNTest, DeviceNumberGoesIntoTheDeviceField)
{
    sim.SetDeviceNumber(10);
    plc.SetDeviceNumber(10);
    unsigned short bit = 9;
    EXPECT_EQ(plc.ReadOneBitOperand(COperand("X0003"), bit), 1);
    EXPECT_EQ(bit, 0);
    EXPECT_EQ(sim.FirstRequest().substr(0, 10), "\x05" "0A0Rx0003");
    // A device that is not on the line: nobody answers, and the status request is sent 4 times.
    EXPECT_EQ(NorvetSelectDevice(plc, 11), 0);
    EXPECT_EQ(sim.Requests().size(), 5u);
    EXPECT_EQ(NorvetSelectDevice(plc, 10), 1);
}

TEST_F(NorvetOnlineTest, BitsAreReadAndWritten)
{
    sim.SetBit('X', 5, true);
    sim.SetBit('R', 12, true);
    unsigned short value = 9;
    EXPECT_EQ(plc.ReadOneBitOperand(COperand("X0005"), value), 1);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(plc.ReadOneBitOperand(COperand("X0004"), value), 1);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(plc.ReadOneBitOperand(COperand("R012"), value), 1);
    EXPECT_EQ(value, 1);

    EXPECT_EQ(plc.WriteOneBitOperand(COperand("Y0017"), 1), 1);
    EXPECT_TRUE(sim.Bit('Y', 17));
    unsigned long through = 0;
    EXPECT_EQ(plc.WriteOperand(1, COperand("M0107"), 1), 1);
    EXPECT_EQ(plc.ReadOperand(1, COperand("M0107"), through), 1);
    EXPECT_EQ(through, 1u);

    // Timers have no one-bit access: nothing is sent.
    const auto sent = sim.Requests().size();
    EXPECT_EQ(plc.ReadOneBitOperand(COperand("T005"), value), -1);
    ASSERT_TRUE(sim.AwaitReadAll());
    EXPECT_EQ(sim.Requests().size(), sent);
    EXPECT_EQ(Count(csAllErrors), 0);
}

TEST_F(NorvetOnlineTest, BytesAndWordsKeepTheirByteOrder)
{
    // Data registers: high byte first.
    EXPECT_EQ(plc.WriteOneWordOperand(COperand("D0100"), 0x1234), 1);
    EXPECT_EQ(sim.Word('D', 100), 0x1234);
    EXPECT_EQ(Text(LastCommandRequest(sim)), "0WD0100021234");
    std::vector<unsigned short> words {0xBEEF, 0x0102, 0x8000};
    EXPECT_EQ(plc.WriteNWordOperand(COperand("D0200"), words), 1);
    std::vector<unsigned short> back {0x7777};
    EXPECT_EQ(plc.ReadNWordOperand(COperand("D0200"), 3, &back), 1);
    EXPECT_EQ(back, (std::vector<unsigned short> {0x7777, 0xBEEF, 0x0102, 0x8000}));

    // Sixteen bits of a bit area: low byte first, bit 0 the lowest-numbered operand.
    sim.SetBit('M', 100, true);
    sim.SetBit('M', 117, true);
    unsigned short w = 0;
    EXPECT_EQ(plc.ReadOneWordOperand(COperand("M0100"), w), 1);
    EXPECT_EQ(w, 0x8001);
    EXPECT_EQ(plc.WriteOneWordOperand(COperand("Y0000"), 0x0102), 1);
    EXPECT_TRUE(sim.Bit('Y', 1));
    EXPECT_TRUE(sim.Bit('Y', 10));
    EXPECT_FALSE(sim.Bit('Y', 0));

    CByteArray bytes {0xA5, 0x00, 0xFF};
    EXPECT_EQ(plc.WriteNByteOperand(COperand("M0200"), bytes), 1);
    CByteArray read;
    EXPECT_EQ(plc.ReadNByteOperand(COperand("M0200"), 3, read), 1);
    EXPECT_EQ(read, bytes);
    unsigned char one = 0;
    EXPECT_EQ(plc.ReadOneByteOperand(COperand("M0200"), one), 1);
    EXPECT_EQ(one, 0xA5);

    // Double words: high word first, except link words.
    EXPECT_EQ(plc.WriteOperand(11, COperand("D0300"), 0x11223344ul), 1);
    EXPECT_EQ(sim.Word('D', 300), 0x1122);
    EXPECT_EQ(sim.Word('D', 301), 0x3344);
    EXPECT_EQ(plc.WriteOperand(11, COperand("L0010"), 0x11223344ul), 1);
    EXPECT_EQ(sim.Word('L', 10), 0x3344);
    EXPECT_EQ(sim.Word('L', 11), 0x1122);
    unsigned long dw = 0;
    EXPECT_EQ(plc.ReadOperand(11, COperand("L0010"), dw), 1);
    EXPECT_EQ(dw, 0x11223344ul);
    EXPECT_EQ(plc.ReadOperand(11, COperand("D0300"), dw), 1);
    EXPECT_EQ(dw, 0x11223344ul);
}

// Reads near the end of an area start earlier so as to stay inside it; the caller still gets the
// bits of the operand asked for, with zeros above the end of the area.
TEST_F(NorvetOnlineTest, ShiftedBlockReadsReturnTheAskedBits)
{
    for (int n : {2550, 2552, 2557, 2541})
        sim.SetBit('M', n, true);
    CByteArray two;
    ASSERT_EQ(plc.ReadNByteOperand('M', 2550, 2, two), 1);
    EXPECT_EQ(Text(LastCommandRequest(sim)), "0RM254002");
    EXPECT_EQ(two, (CByteArray {0x85, 0x00}));

    for (int n : {250, 253})
        sim.SetBit('R', n, true);
    CByteArray shift;
    ASSERT_EQ(plc.ReadNByteOperand('R', 250, 2, shift), 1);
    EXPECT_EQ(Text(LastCommandRequest(sim)), "0RR024002");
    EXPECT_EQ(shift, (CByteArray {0x09, 0x00}));

    // Six bytes from M2513: read from M2500, shifted by 11 bits across all six bytes.
    for (int n : {2513, 2517, 2524, 2535, 2546, 2557})
        sim.SetBit('M', n, true);
    CByteArray six;
    ASSERT_EQ(plc.ReadNByteOperand(COperand("M2513"), 6, six), 1);
    EXPECT_EQ(Text(LastCommandRequest(sim)), "0RM250006");
    CByteArray expected(6, 0);
    for (int k = 0; k < 48; ++k) {
        const int linear = OctalStyleToLinear(2513) + k;
        if (linear < OctalStyleToLinear(2560) && sim.Bit('M', LinearToOctalStyle(linear)))
            expected[static_cast<std::size_t>(k / 8)] |= static_cast<unsigned char>(1 << (k % 8));
    }
    EXPECT_EQ(six, expected);
    EXPECT_NE(expected[4], 0);   // bits beyond the first four bytes are there
}

TEST_F(NorvetOnlineTest, WordReadNearTheEndOfABitArea)
{
    // The last word of inputs begins at I0020 for this processor: a word from I0025 is read from
    // I0020 and shifted down by the 5 bits between them.
    sim.SetBit('X', 25, true);
    sim.SetBit('X', 27, true);
    EXPECT_TRUE(plc.CanWordMonitor(COperand("X0020")));
    EXPECT_FALSE(plc.CanWordMonitor(COperand("X0025")));
    EXPECT_EQ(plc.GetRangeToLastWordMonitorOperand(COperand("X0025")), -5);
    unsigned long value = 0;
    EXPECT_EQ(plc.ReadOperand(3, COperand("X0025"), value), 1);
    EXPECT_EQ(Text(LastCommandRequest(sim)), "0RX002002");
    EXPECT_EQ(value, 0x5u);
    EXPECT_TRUE(plc.CanWordMonitor(COperand("D0015")));
}

TEST_F(NorvetOnlineTest, TimersAndCountersWithTheirPresets)
{
    sim.SetWord('t', 5, 0x8000 | 123);
    sim.SetWord('T', 5, 0x4000 | 500);
    sim.SetWord('c', 2, 7);
    sim.SetWord('C', 2, 0x8000 | 30);
    bool flag = false;
    unsigned int current = 0, preset = 0;
    int presetKind = 0, typeCode = 0;
    ASSERT_TRUE(plc.ReadTimerCounterValues(COperand("T005"), flag, current, presetKind, preset, typeCode));
    EXPECT_TRUE(flag);
    EXPECT_EQ(current, 123u);
    EXPECT_EQ(presetKind, 20);
    EXPECT_EQ(preset, 500u);
    EXPECT_EQ(typeCode, 6);
    ASSERT_TRUE(plc.ReadTimerCounterValues(COperand("C002"), flag, current, presetKind, preset, typeCode));
    EXPECT_FALSE(flag);
    EXPECT_EQ(current, 7u);
    EXPECT_EQ(presetKind, 8);
    EXPECT_EQ(preset, 30u);
    EXPECT_EQ(typeCode, 7);
    EXPECT_FALSE(plc.ReadTimerCounterValues(COperand("D0005"), flag, current, presetKind, preset, typeCode));

    // Writing a preset marks the presets changed until they are cleared.
    EXPECT_EQ(plc.AreAnyTimerCounterPresetsModified(), 0);
    EXPECT_EQ(plc.WriteOperand(5, COperand("T005"), 0x4000 | 250), 1);
    EXPECT_EQ(Text(LastCommandRequest(sim)), "0WT00050240FA");
    EXPECT_EQ(plc.WriteOperand(4, COperand("C002"), 9), 1);
    EXPECT_EQ(sim.Word('c', 2), 9);
    EXPECT_EQ(plc.AreAnyTimerCounterPresetsModified(), 1);
    EXPECT_EQ(plc.ClearTimerCounterPresetValues(), 1);
    EXPECT_EQ(plc.AreAnyTimerCounterPresetsModified(), 0);

    std::vector<unsigned short> presets;
    EXPECT_EQ(plc.ReadTimerCounterPresetValues(COperand("T004"), 2, presets), 1);
    EXPECT_EQ(presets, (std::vector<unsigned short> {0, 0x4000 | 250}));
    // A preset the PLC refuses: "Tim/Cnt Preset Error".
    EXPECT_EQ(plc.WriteOperand(5, COperand("T005"), 12000), 0);
    EXPECT_EQ(NgCount(28), 1);
}

TEST_F(NorvetOnlineTest, StartAndStop)
{
    EXPECT_EQ(plc.SetStartControlRelay(), 1);
    EXPECT_TRUE(sim.Running());
    EXPECT_EQ(Text(LastCommandRequest(sim)), "0Wm03001");
    bool on = false;
    EXPECT_EQ(plc.ReadStartControlRelayStatus(on), 1);
    EXPECT_TRUE(on);
    EXPECT_EQ(plc.IsRunning(), 1);
    EXPECT_EQ(plc.ResetStartControlRelay(), 1);
    EXPECT_FALSE(sim.Running());
    EXPECT_EQ(plc.IsRunning(), 0);
    // The base class's start and stop, built on these.
    EXPECT_EQ(plc.Start(nullptr, 3000), 1);
    EXPECT_TRUE(sim.Running());
    EXPECT_EQ(plc.Stop(nullptr, 3000), 1);
    EXPECT_FALSE(sim.Running());
}

TEST_F(NorvetOnlineTest, StatusInformationAndTheClock)
{
    sim.SetFirmwareVersion(0x0123);
    sim.SetScanTime(12, 4, 0x1A0, 0);
    for (int i = 0; i < 6; ++i)
        sim.SetWord('E', i, static_cast<unsigned short>(0x100 + i));

    unsigned int version = 0;
    EXPECT_EQ(plc.ReadPlcFirmwareVersion(version), 1);
    EXPECT_EQ(version, 0x0123u);
    unsigned int t[4] = {};
    EXPECT_EQ(plc.ReadScanTime(t[0], t[1], t[2], t[3]), 1);
    EXPECT_EQ(plc.GetScanTimeString(t[0], t[1]), "12.50");
    EXPECT_EQ(plc.GetScanTimeString(t[2], t[3]), "416.0");

    std::vector<unsigned short> errors {9, 9};
    EXPECT_EQ(plc.ReadErrorStatus(&errors), 1);
    EXPECT_EQ(errors, (std::vector<unsigned short> {0x100, 0x101, 0x102, 0x103, 0x104, 0x105}));
    EXPECT_EQ(plc.ClearErrorStatus(), 1);
    EXPECT_EQ(plc.ReadErrorStatus(&errors), 1);
    EXPECT_EQ(errors, std::vector<unsigned short>(6, 0));

    std::string calendar;
    EXPECT_EQ(plc.ReadCalendarClock(calendar), 1);
    EXPECT_EQ(calendar, "26/12/12 (Sat) 17:33:20");
    // Setting the clock: the calendar words, each byte as two decimal digits.
    std::vector<unsigned short> clock {2, 5, 17, 3, 9, 4, 30};
    EXPECT_EQ(plc.WriteNWordOperand(COperand("W0"), clock), 1);
    EXPECT_EQ(Text(LastCommandRequest(sim)), "0WW00000E0002000500170003000900040030");
    EXPECT_EQ(plc.ReadCalendarClock(calendar), 1);
    EXPECT_EQ(calendar, "02/05/17 (Wed) 09:04:30");
    // A date the PLC refuses: "Clock Data Error", and the clock keeps its time.
    clock[1] = 13;
    EXPECT_EQ(plc.WriteNWordOperand(COperand("W0"), clock), 0);
    EXPECT_EQ(NgCount(29), 1);
    EXPECT_EQ(sim.Word('W', 1), 5);

    sim.SetHighSpeedCounter(1, '1', 0x12345678, 0xCAFE);
    int mode = 0;
    unsigned long first = 0, second = 0;
    EXPECT_EQ(plc.ReadHighSpeedCounter(1, mode, first, second), 1);
    EXPECT_EQ(mode, 20);
    EXPECT_EQ(first, 0x12345678ul);
    EXPECT_EQ(second, 0xCAFEul);
    unsigned long hsc = 0;
    EXPECT_EQ(plc.ReadOperand(8, COperand("D0000"), hsc), 1);
    EXPECT_EQ(hsc, 0xCAFEul);

    char text[kNorvetStatusTextSize] = {};
    EXPECT_EQ(plc.ReadUserCommunicationStatus(text), 1);
    EXPECT_EQ(std::string(text).size(), 11u);
    EXPECT_EQ(plc.ReadCommunicationMode(text), 1);
    EXPECT_EQ(std::string(text), "012100");
}

TEST_F(NorvetOnlineTest, ProtectUnprotectAndClear)
{
    EXPECT_EQ(plc.WriteUserProgramProtect('1', CByteArray {0x12, 0x34}), 1);
    EXPECT_EQ(Text(LastCommandRequest(sim)), "0WV12341");
    EXPECT_EQ(sim.ProtectionKind(), '1');
    CByteArray code;
    EXPECT_EQ(plc.ReadUserProgramProtectCode(code), 1);
    EXPECT_EQ(code, (CByteArray {0x12, 0x34}));
    // The wrong password: "Protect Code Error", still protected.
    EXPECT_EQ(plc.ReleaseUserProgramProtect(CByteArray {0x12}), 0);
    EXPECT_EQ(Text(LastCommandRequest(sim)), "0WV12000");
    EXPECT_EQ(NgCount(27), 1);
    EXPECT_EQ(sim.ProtectionKind(), '1');
    EXPECT_EQ(plc.ReleaseUserProgramProtect(CByteArray {0x12, 0x34}), 1);
    EXPECT_EQ(sim.ProtectionKind(), '0');

    sim.SetWord('D', 7, 99);
    EXPECT_EQ(plc.ResetPLC(), 1);
    EXPECT_EQ(sim.Word('D', 7), 0);
    EXPECT_EQ(plc.InitializeDataLinkCommunication(), 1);
    EXPECT_EQ(Text(LastCommandRequest(sim)), "0CI");
    EXPECT_EQ(plc.DataClear('Q'), 0);   // a kind the PLC does not know: "Command Error"
    EXPECT_EQ(NgCount(33), 1);
}

TEST_F(NorvetOnlineTest, PortThatCannotBeOpened)
{
    BreakPort();
    unsigned short bit = 0;
    unsigned int version = 0;
    std::vector<unsigned short> errors;
    EXPECT_EQ(plc.ReadOneBitOperand(COperand("X0000"), bit), -1);
    EXPECT_EQ(plc.ReadPlcFirmwareVersion(version), -1);
    EXPECT_EQ(plc.IsRunning(), -1);
    EXPECT_EQ(plc.ReadErrorStatus(&errors), 0);
    EXPECT_EQ(plc.ClearErrorStatus(), 0);
    EXPECT_EQ(Count(kSlotCannotOpen), 5);
    EXPECT_TRUE(sim.Requests().empty());
}

// Every fault the PLC can show ends the command with its error counted and nothing taken from
// the reply.
TEST_F(NorvetOnlineTest, FaultsOfTheReplyFailTheCommand)
{
    using F = TNorvetSimFault;
    const struct {
        F fault;
        int slot;
    } cases[] = {
        {{F::kSilent}, kSlotReplyTimeout},
        {{F::kWrongBcc}, kSlotSumCheck},
        {{F::kNg, '6'}, NgCodeSlot(12)},
        {{F::kNg, '3'}, NgCodeSlot(19)},
        {{F::kNak, '0'}, NgCodeSlot(31)},
        {{F::kWrongLead}, kSlotInvalidReply},
        {{F::kGarbledData}, kSlotInvalidReply},
        {{F::kTruncated}, kSlotReplyTimeout},
        {{F::kTooLong}, kSlotInvalidReply},
    };
    sim.SetWord('D', 1, 0x4242);
    for (const auto& c : cases) {
        const int before = Count(c.slot);
        sim.Inject(c.fault);
        unsigned short word = 0x5555;
        EXPECT_EQ(plc.ReadOneWordOperand(COperand("D0001"), word), 0) << c.fault.kind;
        EXPECT_EQ(word, 0x5555) << c.fault.kind;
        EXPECT_EQ(Count(c.slot), before + 1) << c.fault.kind;
        // The next command goes through.
        EXPECT_EQ(plc.ReadOneWordOperand(COperand("D0001"), word), 1) << c.fault.kind;
        EXPECT_EQ(word, 0x4242);
    }
}

TEST_F(NorvetOnlineTest, CommandsWithFourSendsRetryOnlyWhileNoReplyComes)
{
    // The requests, without the step probes that bring the line into step after a silence, once
    // the PLC has read all that was written.
    auto requests = [this] {
        EXPECT_TRUE(sim.AwaitReadAll());
        return WithoutCheckFailures(sim.Requests()).size();
    };
    sim.Inject({TNorvetSimFault::kSilent, '0', 0, -1});
    unsigned short bit = 0;
    EXPECT_EQ(plc.ReadOneBitOperand(COperand("X0003"), bit), -1);
    EXPECT_EQ(requests(), 4u);
    EXPECT_EQ(plc.WriteOneBitOperand(COperand("Y0003"), 1), 0);
    EXPECT_EQ(requests(), 8u);
    // One send for the others.
    unsigned int version = 0;
    EXPECT_EQ(plc.ReadPlcFirmwareVersion(version), 0);
    EXPECT_EQ(requests(), 9u);

    // Two silences, then the reply: the third send gets it.
    sim.ClearFaults();
    sim.Inject({TNorvetSimFault::kSilent, '0', 0, 2});
    sim.SetBit('X', 3, true);
    EXPECT_EQ(plc.ReadOneBitOperand(COperand("X0003"), bit), 1);
    EXPECT_EQ(bit, 1);
    EXPECT_EQ(requests(), 12u);
    // A reply that came ends the sends, whatever it says.
    sim.Inject({TNorvetSimFault::kNg, '6'});
    EXPECT_EQ(plc.ReadOneBitOperand(COperand("X0003"), bit), 0);
    EXPECT_EQ(requests(), 13u);
}

// The window that waits is told which send a command is at, and a Cancel there ends the command:
// no further send, nothing counted for the cancelled wait.
TEST_F(NorvetOnlineTest, TheWaitSaysWhichSendItIsAtAndCancelStopsTheSends)
{
    class TWaitWindow : public ILinkWaitWindow {
    public:
        TWaitWindow() { SetLinkWaitWindow(this); }
        ~TWaitWindow() override
        {
            SetLinkWaitWindow(nullptr);
            ClearLinkCancel();
        }
        void Waiting(const TLinkWaitState& state) override
        {
            if (seen.empty() || seen.back() != state.attempt)
                seen.push_back(state.attempt);
            EXPECT_EQ(state.attempts, 4);
            EXPECT_EQ(state.port, 0);
            if (state.attempt == cancelAt)
                CancelLinkExchange();
        }
        std::vector<int> seen;
        int cancelAt = 0;
    };
    sim.Inject({TNorvetSimFault::kSilent, '0', 0, -1});
    unsigned short bit = 0;
    {
        TWaitWindow window;
        EXPECT_EQ(plc.ReadOneBitOperand(COperand("X0003"), bit), -1);
        EXPECT_EQ(window.seen, (std::vector<int>{1, 2, 3, 4}));
    }
    // What the PLC was sent is counted once it has read it all, not at the moment the command ended.
    ASSERT_TRUE(sim.AwaitReadAll());
    const auto requests = WithoutCheckFailures(sim.Requests()).size();
    const int timeouts = Count(kSlotReplyTimeout);
    {
        TWaitWindow window;
        window.cancelAt = 2;
        EXPECT_EQ(plc.ReadOneBitOperand(COperand("X0003"), bit), -1);
        EXPECT_EQ(window.seen, (std::vector<int>{1, 2}));
        // The line brought into step first (the silent sends' replies may still come), the second
        // send follows the first one's silence at once (an answer to either is this command's):
        // cancelled in its wait, no third goes.
        ASSERT_TRUE(sim.AwaitReadAll());
        EXPECT_EQ(WithoutCheckFailures(sim.Requests()).size(), requests + 2);
        // The first send's silence is counted; the wait the user ended is not.
        EXPECT_EQ(Count(kSlotReplyTimeout), timeouts + 1);
    }
    // Once the command is over, the next one goes out again.
    sim.ClearFaults();
    sim.SetBit('X', 3, true);
    EXPECT_EQ(plc.ReadOneBitOperand(COperand("X0003"), bit), 1);
    EXPECT_EQ(bit, 1);
}

// Escape in the wait window right as a read's wait for its reply runs out a read time-out (the PLC
// late with it): the reply is owed, and the next read, of another operand, gives its own value.
TEST_F(NorvetOnlineTest, EscapeAsAReadTimesOutLeavesTheReplyOwed)
{
    class TEscapeAtTheTimeOut : public ILinkWaitWindow {
    public:
        explicit TEscapeAtTheTimeOut(std::string device)
            : device_(std::move(device)), start_(PseudoTerminalReadTimeOuts(device_))
        {
            SetLinkWaitWindow(this);
        }
        ~TEscapeAtTheTimeOut() override
        {
            SetLinkWaitWindow(nullptr);
            ClearLinkCancel();
        }
        void Waiting(const TLinkWaitState&) override
        {
            if (!pressed && PseudoTerminalReadTimeOuts(device_) > start_) {
                pressed = true;
                CancelLinkExchange();
            }
        }
        bool pressed = false;

    private:
        const std::string device_;
        const unsigned long start_;
    };
    sim.SetWord('D', 10, 0x1111);
    sim.SetWord('D', 20, 0x2222);
    // Late by two read time-outs: it comes once the read has given up, however the threads run.
    TNorvetSimFault late {TNorvetSimFault::kLate};
    late.lateMs = 2000;
    sim.Inject(late);
    unsigned short word = 0;
    {
        TEscapeAtTheTimeOut user(link.Far(0).DevicePath());
        EXPECT_NE(plc.ReadOneWordOperand(COperand("D0010"), word), 1);
        EXPECT_TRUE(user.pressed);
    }
    word = 0;
    EXPECT_EQ(plc.ReadOneWordOperand(COperand("D0020"), word), 1);
    EXPECT_EQ(word, 0x2222);
    ASSERT_FALSE(sim.Replies().empty());
    EXPECT_EQ(Text(sim.Replies().front()), "01111");
}

// A PLC that answers a read after its budget has run out (a busy PLC answers in order, the late
// reply first, then the requests it took in meanwhile): the read that timed out fails, and no
// later read ever takes that late reply, or the answer to another request, for its own: the next
// one brings the line into step first (the step probe, whose answer comes after the late reply),
// and then works.
// The same while the window that waits is slow to paint: its thread held up between the reads
// that empty the line changes nothing (the line's clock is the reads', not the wall clock).
struct TLateReplyRun {
    double timeScale;
    std::vector<int> lateMs;
    int paintMs;   // how long each turn of the waiting window takes (0: no window)
};

void PrintTo(const TLateReplyRun& run, std::ostream* os)
{
    *os << "time scale " << run.timeScale << ", painting " << run.paintMs << " ms";
}

class NorvetLateReplyTest : public TNorvetSeriesLinkFixture<CNorvet>,
                            public ::testing::WithParamInterface<TLateReplyRun> {
protected:
    NorvetLateReplyTest() : TNorvetSeriesLinkFixture("", GetParam().timeScale) {}
};

TEST_P(NorvetLateReplyTest, ALateReplyIsNeverTakenForTheNextRead)
{
    const int paintMs = GetParam().paintMs;
    std::optional<TLinkWaitScope> window;
    if (paintMs > 0)
        window.emplace([paintMs] { std::this_thread::sleep_for(std::chrono::milliseconds(paintMs)); });
    sim.SetWord('D', 10, 0x1111);
    sim.SetWord('D', 20, 0x2222);
    for (int lateMs : GetParam().lateMs) {
        SCOPED_TRACE(lateMs);
        const int timeouts = Count(kSlotReplyTimeout);
        TNorvetSimFault late {TNorvetSimFault::kLate};
        late.lateMs = lateMs;
        sim.Inject(late);
        unsigned short word = 0;
        EXPECT_EQ(plc.ReadOneWordOperand(COperand("D0010"), word), 0);
        EXPECT_EQ(Count(kSlotReplyTimeout), timeouts + 1);
        // Each read after it either fails or gives its own operand's value; the line is in step
        // again after at most one more time-out (a reply later than every budget fails the
        // command that meets it rather than holding the line for the longest a reply may take).
        int good = 0;
        for (int read = 0; read < 3; ++read) {
            const char* operand = read % 2 == 0 ? "D0020" : "D0010";
            word = 0;
            if (plc.ReadOneWordOperand(COperand(operand), word) == 1) {
                EXPECT_EQ(word, read % 2 == 0 ? 0x2222 : 0x1111) << operand;
                ++good;
            }
        }
        EXPECT_GE(good, 2);
        EXPECT_EQ(plc.ReadOneWordOperand(COperand("D0020"), word), 1);
        EXPECT_EQ(word, 0x2222);
    }
}

// A late reply that comes in two parts, a read time-out apart: the next read lets both pass before
// the answer to its step probe, then takes its own reply with its first send, and no error is
// counted for it.
TEST_F(NorvetOnlineTest, ALateReplyInTwoPartsIsEmptiedWhole)
{
    sim.SetWord('D', 10, 0x1111);
    sim.SetWord('D', 20, 0x2222);
    for (int lateMs : {3000, 4000, 5000}) {
        SCOPED_TRACE(lateMs);
        TNorvetSimFault late {TNorvetSimFault::kLate};
        late.lateMs = lateMs;
        late.gapMs = 1000;
        sim.Inject(late);
        unsigned short word = 0;
        ASSERT_EQ(plc.ReadOneWordOperand(COperand("D0010"), word), 0);
        const int timeouts = Count(kSlotReplyTimeout), invalid = Count(kSlotInvalidReply),
                  sums = Count(kSlotSumCheck);
        const std::size_t requests = WithoutCheckFailures(sim.Requests()).size();
        word = 0;
        EXPECT_EQ(plc.ReadOneWordOperand(COperand("D0020"), word), 1);
        EXPECT_EQ(word, 0x2222);
        EXPECT_EQ(WithoutCheckFailures(sim.Requests()).size(), requests + 1);
        EXPECT_EQ(Count(kSlotReplyTimeout), timeouts);
        EXPECT_EQ(Count(kSlotInvalidReply), invalid);
        EXPECT_EQ(Count(kSlotSumCheck), sums);
    }
}

// A line that comes ahead of the reply awaited and is not it (noise on the line): the read fails,
// and its own reply, which the PLC sends after it, is let pass before the next command, which gets
// its own operand's value.
TEST_F(NorvetOnlineTest, AStrayLineAheadOfTheReplyLeavesTheReplyOwed)
{
    sim.SetWord('D', 10, 0x1111);
    sim.SetWord('D', 20, 0x2222);
    // The noise at once, the reply a read time-out later, once the next request has gone.
    TNorvetSimFault noise {TNorvetSimFault::kNoiseAhead};
    noise.lateMs = 1000;
    sim.Inject(noise);
    const int sums = Count(kSlotSumCheck);
    unsigned short word = 0;
    EXPECT_EQ(plc.ReadOneWordOperand(COperand("D0010"), word), 0);
    EXPECT_EQ(word, 0);
    // The noise ends in what is no block check.
    EXPECT_EQ(Count(kSlotSumCheck), sums + 1);
    word = 0;
    EXPECT_EQ(plc.ReadOneWordOperand(COperand("D0020"), word), 1);
    EXPECT_EQ(word, 0x2222);
    const std::vector<std::string> requests = WithoutCheckFailures(sim.Requests());
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(Text(requests[1]), "0RD002002");
}

// The user ends the wait of a step probe (a read's reply came late, the next read waits for it to
// pass): the probe's answer is owed as well as the late reply. The next command lets both pass,
// the earlier probe's answer included, and gets its own operand's value.
class NorvetOnlineSlowerClockTest : public TNorvetSeriesLinkFixture<CNorvet> {
protected:
    // Slices of the wait window fall inside one read time-out.
    NorvetOnlineSlowerClockTest() : TNorvetSeriesLinkFixture("", 0.5) {}
};

TEST_F(NorvetOnlineSlowerClockTest, ACancelInTheStepProbeLeavesItsAnswerOwed)
{
    // Escape in the second turn of the wait window for the probe's answer, while the PLC is still
    // busy with the late reply.
    class TEscapeInTheProbe : public ILinkWaitWindow {
    public:
        explicit TEscapeInTheProbe(const TNorvetPlcSim& sim) : sim_(sim) { SetLinkWaitWindow(this); }
        ~TEscapeInTheProbe() override
        {
            SetLinkWaitWindow(nullptr);
            ClearLinkCancel();
        }
        void Waiting(const TLinkWaitState& state) override
        {
            if (state.kind == TLinkWaitKind::Reply && sim_.Replies().empty() && ++turns == 2)
                CancelLinkExchange();
        }
        int turns = 0;

    private:
        const TNorvetPlcSim& sim_;
    };
    sim.SetWord('D', 10, 0x1111);
    sim.SetWord('D', 20, 0x2222);
    sim.SetWord('D', 30, 0x3333);
    TNorvetSimFault late {TNorvetSimFault::kLate};
    late.lateMs = 5000;
    sim.Inject(late);
    unsigned short word = 0;
    ASSERT_EQ(plc.ReadOneWordOperand(COperand("D0010"), word), 0);
    {
        TEscapeInTheProbe user(sim);
        word = 0;
        EXPECT_NE(plc.ReadOneWordOperand(COperand("D0020"), word), 1);
        EXPECT_GE(user.turns, 2);
    }
    // D0020's request never went: the line was not in step.
    EXPECT_EQ(WithoutCheckFailures(sim.Requests()).size(), 1u);
    word = 0;
    EXPECT_EQ(plc.ReadOneWordOperand(COperand("D0030"), word), 1);
    EXPECT_EQ(word, 0x3333);
    // The late reply, the step reads' answers (the one whose wait was ended among them), D0030's
    // own.
    const std::vector<std::string> replies = sim.Replies();
    ASSERT_GE(replies.size(), 4u);
    EXPECT_EQ(Text(replies[0]), "01111");
    for (std::size_t i = 1; i + 1 < replies.size(); ++i)
        EXPECT_TRUE(replies[i].size() > 80 && replies[i][0] == static_cast<char>(kNorvetAck)) << i;
    EXPECT_EQ(Text(replies.back()), "03333");
}

// No read of the port came back empty while the turn was the port's, in the PLC's turns from
// `from` on (the port's empty reads `start` there, `end` after them): a read that waited for a
// line with nothing owed on it. The PLC's turn runs from a frame it takes in to the reply it hands
// over, and from `from` to its first reply where a late one was still to come; the empty reads
// may grow only then. Where the PLC's thread or the port's is held up makes no difference: only
// the order counts.
void ExpectNoWaitInThePortsTurn(const std::vector<TNorvetSimLog::TTurn>& turns, std::size_t from,
                                unsigned long start, unsigned long end, bool lateReply)
{
    unsigned long reads = start;
    bool plcOwes = lateReply && from > 0 && !turns[from - 1].reply;
    for (std::size_t i = from; i < turns.size(); ++i) {
        const TNorvetSimLog::TTurn& turn = turns[i];
        if (!turn.reply && !plcOwes) {
            EXPECT_EQ(turn.emptyReads, reads) << "before the PLC took " << Text(turn.frame);
        }
        reads = turn.emptyReads;
        plcOwes = !turn.reply;
    }
    EXPECT_FALSE(plcOwes) << "the last frame went unanswered";
    EXPECT_EQ(end, reads) << "after the last reply";
}

// After a reply owed and not seen (late, lost, the rest of a block left unread), the next command
// sends the step probe and takes nothing before its answer; with nothing owed it sends none. A PLC
// that answers the probe at once costs the next read no time-out: the port never waits while the
// turn is its own, neither before the probe or the request nor after the probe's answer or the
// request's reply.
TEST_F(NorvetOnlineTest, TheNextReadProbesOnlyWhereAReplyIsOwed)
{
    sim.SetWord('D', 10, 0x1111);
    sim.SetWord('D', 20, 0x2222);
    TNorvetSimFault late {TNorvetSimFault::kLate};
    late.lateMs = 3000;
    const TNorvetSimFault silent {TNorvetSimFault::kSilent};
    const struct {
        const char* what;
        const TNorvetSimFault* fault;
        bool failed;
        bool blockRest;
        bool probes;
    } cases[] = {
        {"a late reply", &late, true, false, true},
        {"a reply that never came", &silent, true, false, true},
        {"the rest of a block with a late reply", &late, true, true, true},
        {"the rest of a block that never came", &silent, true, true, true},
        {"nothing owed", nullptr, false, false, false},
    };
    const std::string device = link.Far(0).DevicePath();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim.ClearFaults();
        if (c.fault)
            sim.Inject(*c.fault);
        unsigned short word = 0;
        ASSERT_EQ(plc.ReadOneWordOperand(COperand("D0010"), word), c.failed ? 0 : 1);
        if (c.blockRest)
            IncomingBlockLeft(0, 64);
        const std::size_t frames = sim.Requests().size();
        const std::size_t turns = (c.failed ? sim.Turns() : sim.TurnsEndingWithAReply()).size();
        const unsigned long emptyReads = PseudoTerminalReadTimeOuts(device);
        word = 0;
        EXPECT_EQ(plc.ReadOneWordOperand(COperand("D0020"), word), 1);
        EXPECT_EQ(word, 0x2222);
        const std::vector<std::string> sent = sim.Requests();
        ASSERT_EQ(sent.size(), frames + (c.probes ? 2 : 1));
        if (c.probes) {
            // A step read, known by its answer; where the rest of a block may still come, whose
            // bytes may look like any answer, the step probe.
            if (c.blockRest)
                EXPECT_EQ(sent[frames], NorvetStepProbe("FF"));
            else
                EXPECT_TRUE(NorvetSimIsStepRead(sent[frames])) << sent[frames];
        }
        // The read has its reply whole; the PLC's thread may log it only after that.
        const unsigned long endReads = PseudoTerminalReadTimeOuts(device);
        ExpectNoWaitInThePortsTurn(sim.TurnsEndingWithAReply(), turns, emptyReads, endReads, c.fault == &late);
    }
}

// Step reads whose waits the user ended, or whose answers came later than the quiet the budgets
// owed allow, owe their answers, which come each a read time-out or more after the one before.
// The reads after them let every owed answer pass: none takes another step read's answer for its
// own step read's (each is known by its length), nor any for its reply, and once its own step
// read's answer has come it sends its request at once.
class NorvetOwedProbeAnswersTest : public TNorvetSeriesLinkFixture<CNorvet> {
protected:
    NorvetOwedProbeAnswersTest() : TNorvetSeriesLinkFixture("[COM1]\r\nBaudRate=9600\r\n", 0.05, TSimFamily::kNorvet, 9600)
    {
    }

    // D0020 holds 0x2222; a download's first block went to the PLC short of its last byte, and
    // the port is closed again.
    void CutADownloadBlockShortOfItsLastByte()
    {
    sim.SetWord('D', 20, 0x2222);
    ASSERT_GE(Network().OpenPort(), 0);
    std::string device = "FF";
    std::string sizeField = NorvetImageSizeFromCode(0)->sizeField;
    ASSERT_EQ(plc.SendRequestProgramTransfer('W', 'p', device.data(), sizeField.data()), 1);
    ASSERT_TRUE(NorvetSwitchToEightBits(0, 0));
    const std::string block = NorvetFrame(kNorvetEnq, device, "0" + Bytes(NorvetSimImage(0, 22)));
    const auto cut = static_cast<unsigned int>(block.size() - 1);
    ASSERT_EQ(WritePort(0, block.data(), cut, 510), cut);
    EXPECT_FALSE(NorvetBlockWent(0, block.size(), cut, true, 8, device));
    Network().ClosePort();
    }
};

TEST_F(NorvetOwedProbeAnswersTest, EveryAnswerOwedPassesBeforeTheProbesOwn)
{
    // Escape in the probe's wait once the PLC has taken `probes` probes and answered none of them.
    class TEscapeInTheProbe : public ILinkWaitWindow {
    public:
        TEscapeInTheProbe(const TNorvetPlcSim& sim, std::size_t probes) : sim_(sim), probes_(probes)
        {
            SetLinkWaitWindow(this);
        }
        ~TEscapeInTheProbe() override
        {
            SetLinkWaitWindow(nullptr);
            ClearLinkCancel();
        }
        void Waiting(const TLinkWaitState& state) override
        {
            const std::vector<std::string> taken = sim_.Requests();
            const auto probes = taken.size() - WithoutCheckFailures(taken).size();
            if (!pressed && state.kind == TLinkWaitKind::Reply && probes == probes_ && sim_.Replies().empty()) {
                pressed = true;
                CancelLinkExchange();
            }
        }
        bool pressed = false;

    private:
        const TNorvetPlcSim& sim_;
        const std::size_t probes_;
    };
    sim.SetWord('D', 10, 0x1111);
    sim.SetWord('D', 20, 0x2222);
    // D0010's reply is lost: the PLC did the read, and the line owes a reply not seen.
    sim.Inject({TNorvetSimFault::kLost});
    unsigned short word = 0;
    ASSERT_NE(plc.ReadOneWordOperand(COperand("D0010"), word), 1);
    // Each probe's answer comes a read time-out or more after the one before: none of them
    // comes before a request sent on the one before could be whole at the PLC.
    for (const int lateMs : {6000, 3000, 1000}) {
        TNorvetSimFault late {TNorvetSimFault::kLate};
        late.lateMs = lateMs;
        late.checkFailures = true;
        sim.Inject(late);
    }
    // The first step read is taken, its answer held back, and the user ends its wait.
    {
        TEscapeInTheProbe user(sim, 1);
        EXPECT_NE(plc.ReadOneWordOperand(COperand("D0020"), word), 1);
        EXPECT_TRUE(user.pressed);
    }
    EXPECT_TRUE(sim.Replies().empty());
    EXPECT_EQ(WithoutCheckFailures(sim.Requests()).size(), 1u);
    // Reads fail, their requests never sent, while the answers held back have not come; each that
    // works has its own value.
    bool worked = false;
    for (int read = 0; read < 8 && !worked; ++read) {
        word = 0;
        worked = plc.ReadOneWordOperand(COperand("D0020"), word) == 1;
        if (worked) {
            EXPECT_EQ(word, 0x2222);
        }
    }
    EXPECT_TRUE(worked);
    ASSERT_TRUE(sim.AwaitReadAll());

    const std::string device = link.Far(0).DevicePath();
    const std::size_t turns = sim.Turns().size();
    const unsigned long emptyReads = PseudoTerminalReadTimeOuts(device);
    word = 0;
    EXPECT_EQ(plc.ReadOneWordOperand(COperand("D0020"), word), 1);
    EXPECT_EQ(word, 0x2222);
    const unsigned long endReads = PseudoTerminalReadTimeOuts(device);
    const std::vector<TNorvetSimLog::TTurn> log = sim.TurnsEndingWithAReply();
    // The step reads' answers, then D0020's for the read that worked first, then for this one.
    const std::vector<std::string> replies = sim.Replies();
    ASSERT_GE(replies.size(), 5u);
    for (std::size_t i = 0; i + 2 < replies.size(); ++i)
        EXPECT_TRUE(replies[i].size() > 80 && replies[i][0] == static_cast<char>(kNorvetAck)) << i;
    // (A read may take a word more, so that its answer differs in length from the one before.)
    EXPECT_EQ(Text(replies[replies.size() - 2]).substr(0, 5), "02222");
    EXPECT_EQ(Text(replies.back()).substr(0, 5), "02222");
    // The PLC held the first answer back when the read began: only its own turns have waits.
    ExpectNoWaitInThePortsTurn(log, turns, emptyReads, endReads, true);
}

// A download's block cut short of its last byte: the next command ends the block, and the PLC's
// refusal of it is owed; the step read's answer comes a read time-out later. The read takes the
// refusal for neither the step read's answer nor its own reply, and once it has passed, no answer of
// it is waited for again: a later step probe's refusal brings the line into step at once.
TEST_F(NorvetOwedProbeAnswersTest, TheRefusalOfABlocksEndPassesBeforeTheProbesAnswer)
{
    ASSERT_NO_FATAL_FAILURE(CutADownloadBlockShortOfItsLastByte());
    TNorvetSimFault late {TNorvetSimFault::kLate};
    late.lateMs = 1000;
    late.checkFailures = true;
    sim.Inject(late);

    const std::string path = link.Far(0).DevicePath();
    const std::size_t turns = sim.TurnsEndingWithAReply().size();
    const unsigned long emptyReads = PseudoTerminalReadTimeOuts(path);
    unsigned short word = 0;
    EXPECT_EQ(plc.ReadOneWordOperand(COperand("D0020"), word), 1);
    EXPECT_EQ(word, 0x2222);
    const unsigned long endReads = PseudoTerminalReadTimeOuts(path);
    // The block refused, the step read's answer, D0020's.
    const std::vector<std::string> replies = sim.Replies();
    ASSERT_EQ(replies.size(), 4u);
    EXPECT_EQ(replies[1], NorvetFrame(kNorvetNak, "FF", "002"));
    EXPECT_TRUE(replies[2].size() > 80 && replies[2][0] == static_cast<char>(kNorvetAck)) << replies[2];
    EXPECT_EQ(Text(replies[3]), "02222");
    ExpectNoWaitInThePortsTurn(sim.TurnsEndingWithAReply(), turns, emptyReads, endReads, false);

    // The refusal passed: nothing of it is owed any more. Where the next command regains step with
    // the step probe (the rest of a block may still come), the PLC's refusal of the probe ends the
    // wait at once.
    sim.Inject({TNorvetSimFault::kSilent});
    ASSERT_EQ(plc.ReadOneWordOperand(COperand("D0020"), word), 0);
    IncomingBlockLeft(0, 64);
    const std::size_t frames = sim.Requests().size();
    const std::size_t probeTurns = sim.Turns().size();
    const unsigned long probeReads = PseudoTerminalReadTimeOuts(path);
    word = 0;
    EXPECT_EQ(plc.ReadOneWordOperand(COperand("D0020"), word), 1);
    EXPECT_EQ(word, 0x2222);
    const std::vector<std::string> sent = sim.Requests();
    ASSERT_EQ(sent.size(), frames + 2);
    EXPECT_EQ(sent[frames], NorvetStepProbe("FF"));
    ExpectNoWaitInThePortsTurn(sim.TurnsEndingWithAReply(), probeTurns, probeReads, PseudoTerminalReadTimeOuts(path),
                               false);
}

// A download's block cut short of its last byte where the rest of a block may still come as well:
// the next command ends the block and regains step with the step probe. The PLC refuses the block's
// end at once and the probe three read time-outs later: the first refusal is owed, not the probe's
// answer. The read waits for the probe's own, then takes its reply at its first send, nothing
// counted and nothing in doubt.
TEST_F(NorvetOwedProbeAnswersTest, TheRefusalOfABlocksEndIsNotTakenForTheProbesAnswer)
{
    ASSERT_NO_FATAL_FAILURE(CutADownloadBlockShortOfItsLastByte());
    IncomingBlockLeft(0, 64);
    // (The block's refusal is no refusal of a bad check: the fault leaves it alone.)
    TNorvetSimFault probeLate {TNorvetSimFault::kLate};
    probeLate.lateMs = 3000;
    probeLate.checkFailures = true;
    sim.Inject(probeLate);

    const int errors = Count(csAllErrors);
    const std::size_t frames = sim.Requests().size();
    unsigned short word = 0;
    EXPECT_EQ(plc.ReadOneWordOperand(COperand("D0020"), word), 1);
    EXPECT_EQ(word, 0x2222);
    EXPECT_FALSE(Network().CommandInDoubt());
    EXPECT_EQ(Count(csAllErrors), errors);
    ASSERT_TRUE(sim.AwaitReadAll());
    // The block with its end (the CR beyond its length a line of its own), the probe, and D0020's
    // request, sent once.
    const std::vector<std::string> sent = sim.Requests();
    ASSERT_EQ(sent.size(), frames + 4);
    EXPECT_EQ(sent[frames + 2], NorvetStepProbe("FF"));
    EXPECT_EQ(Text(sent[frames + 3]), "0RD002002");
    // The block refused, the probe refused, D0020's answer.
    const std::vector<std::string> replies = sim.Replies();
    ASSERT_EQ(replies.size(), 4u);
    EXPECT_EQ(replies[1], NorvetFrame(kNorvetNak, "FF", "002"));
    EXPECT_EQ(replies[2], NorvetFrame(kNorvetNak, "FF", "000"));
    EXPECT_EQ(Text(replies[3]), "02222");
}

// A PLC that let the last step probe pass in silence refuses the next one after all, with a NAK of
// no text (six bytes), right behind a read's answer that came later than the quiet the next read
// waited: the refusal comes once the next read's request has gone, ahead of its own answer. The late
// answer came before the probe's refusal, so it answered an earlier request, and the read takes
// its own reply behind them, nothing in doubt.
TEST_F(NorvetOwedProbeAnswersTest, AProbesShortRefusalRightBehindALateAnswerLetsItPass)
{
    using TAnswer = TNorvetPlcSim::TCheckFailureAnswer;
    // The PLC answers what it took in at once behind the late answer, however late its thread.
    sim.SetForgivenLag(std::chrono::seconds(10));
    sim.SetWord('D', 10, 0x1111);
    sim.SetWord('D', 20, 0x2222);
    unsigned short word = 0;
    // The PLC shows that it ignores the probe, which the rest of a block left owed brings.
    sim.SetCheckFailureAnswer(TAnswer::kSilent);
    sim.Inject({TNorvetSimFault::kLost});
    ASSERT_NE(plc.ReadOneWordOperand(COperand("D0010"), word), 1);
    IncomingBlockLeft(0, 64);
    ASSERT_EQ(plc.ReadOneWordOperand(COperand("D0020"), word), 1);
    ASSERT_EQ(Network().ProbeAnswer(), CPlcNetwork::TProbeAnswer::kIgnored);

    // D0010's answer five read time-outs late; the next probe refused with no text.
    sim.SetCheckFailureAnswer(TAnswer::kNak);
    TNorvetSimFault late {TNorvetSimFault::kLate};
    late.lateMs = 5000;
    sim.Inject(late);
    TNorvetSimFault shortRefusal {TNorvetSimFault::kNoText};
    shortRefusal.checkFailures = true;
    sim.Inject(shortRefusal);
    ASSERT_NE(plc.ReadOneWordOperand(COperand("D0010"), word), 1);
    IncomingBlockLeft(0, 64);
    word = 0;
    EXPECT_EQ(plc.ReadOneWordOperand(COperand("D0020"), word), 1);
    EXPECT_EQ(word, 0x2222);
    EXPECT_FALSE(Network().CommandInDoubt());
    ASSERT_TRUE(sim.AwaitReadAll());
    const std::vector<std::string> replies = sim.Replies();
    ASSERT_GE(replies.size(), 3u);
    EXPECT_EQ(Text(replies[replies.size() - 3]).substr(0, 5), "01111");
    EXPECT_EQ(replies[replies.size() - 2], NorvetFrame(kNorvetNak, "FF", ""));
    EXPECT_EQ(Text(replies.back()).substr(0, 5), "02222");
}

INSTANTIATE_TEST_SUITE_P(Windows, NorvetLateReplyTest,
                         ::testing::Values(TLateReplyRun {0.05, {2000, 3000, 4000, 5000, 8000, 9000}, 0},
                                           TLateReplyRun {0.005, {8000, 9000}, 90}),
                         [](const auto& info) { return info.param.paintMs > 0 ? "SlowToPaint" : "NoWindow"; });

} // namespace
