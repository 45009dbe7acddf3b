#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>
#include <string>

#include "platform/serial/serial_port.h"
#include "foundation/resource_strings.h"
#include "sim/pty_line.h"
#include "plc/link/comm_errors.h"
#include "plc/link/plc_network.h"
#include "plc/link/serial_io.h"
#include "sim/norvet_sim_line.h"
#include "sim/scripted_peer.h"
#include "sim/sim_link.h"

namespace {

std::string Text(const std::vector<unsigned char>& bytes)
{
    return {bytes.begin(), bytes.end()};
}

// A request frame as the Norvet series builds it: ENQ, device, command, BCC as two hex digits, CR.
std::string FrameWithBcc(const std::string& body)
{
    unsigned x = 0;
    for (unsigned char c : body)
        x ^= c;
    char bcc[3];
    std::snprintf(bcc, sizeof bcc, "%02X", x);
    return body + bcc + "\r";
}

class SerialIoTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(link.Network(0).OpenPort(), 0); }
    int Count(int slot) { return link.Network(0).GetErrorCount(static_cast<unsigned char>(slot)); }
    TSerialPort& Line() { return *GetPortHandle(0); }

    TSimLink link {1};
};

TEST(BlockCheckTest, ComputesAsTheFramesNeed)
{
    const struct {
        const char* text;
        int check;
    } texts[] = {{"abc", 0x60}, {"", 0}, {"\x05" "FF0RS", 0x05 ^ 'F' ^ 'F' ^ '0' ^ 'R' ^ 'S'}, {"\xF0\x0F", 0xFF}};
    for (const auto& t : texts) {
        const auto* text = reinterpret_cast<const unsigned char*>(t.text);
        EXPECT_EQ(XorOfString(text), t.check) << t.text;
        EXPECT_EQ(XorOfString(text), XorOfBytes(t.text, static_cast<unsigned>(std::strlen(t.text)))) << t.text;
    }
    EXPECT_EQ(XorOfString(nullptr), 0);
    // A text ends at its zero byte: binary data takes the count.
    EXPECT_EQ(XorOfString(reinterpret_cast<const unsigned char*>("a\0b")), 'a');
    const char bytes[] = {0x05, 0x30, 0x31, static_cast<char>(0xF0)};
    EXPECT_EQ(XorOfBytes(bytes, 3), 0x04);
    EXPECT_EQ(XorOfBytes(bytes, 4), 0xF4);   // bytes above 0x7F count as 0..255
    EXPECT_EQ(XorOfBytes(bytes, 0), 0);
    EXPECT_EQ(SumOfLowNibbles(reinterpret_cast<const unsigned char*>("abc")), 6);
    EXPECT_EQ(SumOfLowNibbles(reinterpret_cast<const unsigned char*>("\x0F\xFF")), 30);
    EXPECT_EQ(SumOfLowNibbles(nullptr), 0);
}

TEST_F(SerialIoTest, FrameGoesOutByteExactAndTheReplyLineComesBack)
{
    SetPseudoTerminalClockScale(0.5);   // the peer thread gets real time to answer on a busy machine
    const std::string request = FrameWithBcc("\x05" "01RS");
    const std::string reply = FrameWithBcc("\x06" "01" "0123");
    TScriptedPeer peer(link.Far(0));
    peer.Expect(request).Send(reply);
    peer.Start();

    ASSERT_EQ(WritePortDefault(0, request.data(), static_cast<int>(request.size())),
              static_cast<int>(request.size()));
    std::vector<unsigned char> line;
    ASSERT_EQ(ReadPortLineDefault(0, line, 64), static_cast<int>(reply.size()));
    EXPECT_EQ(Text(line), reply);
    EXPECT_TRUE(peer.WaitDone()) << peer.Failure();
    // The reply's own block check matches what the sender computed.
    EXPECT_EQ(FrameWithBcc(reply.substr(0, reply.size() - 3)), reply);
    EXPECT_EQ(Count(csAllErrors), 0);
}

TEST_F(SerialIoTest, ReplyLinesEndAtCrOrAtTheLength)
{
    struct Case {
        std::string sent;
        int length;
        std::string first;
    } cases[] = {
        {"12345", 5, "12345"},       // no CR: the length ends it
        {std::string("0\x06\r", 3), 10, std::string("0\x06\r", 3)},
        {"AB\rCD\r", 10, "AB\r"},    // one line per call
    };
    for (const auto& c : cases) {
        Line().Purge();
        ASSERT_TRUE(link.Far(0).WriteAll(c.sent));
        std::vector<unsigned char> line(100, 'x');
        EXPECT_EQ(ReadPortLine(0, line, c.length, 500), static_cast<int>(c.first.size())) << c.sent;
        EXPECT_EQ(Text(line), c.first);
    }
    std::vector<unsigned char> line;
    EXPECT_EQ(ReadPortLine(0, line, 10, 500), 3);   // the second line of the last case
    EXPECT_EQ(Text(line), "CD\r");
    EXPECT_EQ(ReadPortLine(0, line, 0, 500), -1);   // no room at all fails at once
    EXPECT_EQ(Count(csAllErrors), 0);
}

TEST_F(SerialIoTest, SilentPeerCostsTheBudgetAndCountsReplyTimeoutOnce)
{
    struct Case {
        unsigned budget;
        unsigned long emptyReads;
    } cases[] = {{500, 2}, {1000, 3}, {0, 2}, {2500, 4}};
    int expectedKind6 = 0;
    for (const auto& c : cases) {
        unsigned long before = PortEmptyReads(Line().Device());
        std::vector<unsigned char> line {'j', 'u', 'n', 'k'};
        EXPECT_EQ(ReadPortLine(0, line, 20, c.budget), -1);
        EXPECT_TRUE(line.empty());
        EXPECT_EQ(PortEmptyReads(Line().Device()) - before, c.emptyReads) << c.budget;
        EXPECT_EQ(Count(8 + ceReplyTimeout), ++expectedKind6);
    }
    EXPECT_EQ(Count(csAllErrors), expectedKind6);
    EXPECT_EQ(LoadResString(GetCommErrorStringId(static_cast<unsigned>(8 + ceReplyTimeout))), "Reply Message Receive Timeout");
}

TEST_F(SerialIoTest, LongestBudgetCountsSixtySevenEmptyReads)
{
    SetPseudoTerminalClockScale(0.001);
    unsigned long before = PortEmptyReads(Line().Device());
    std::vector<unsigned char> line;
    EXPECT_EQ(ReadPortLine(0, line, 20, 65535), -1);
    EXPECT_EQ(PortEmptyReads(Line().Device()) - before, 67u);
    EXPECT_EQ(Count(8 + ceReplyTimeout), 1);
}

TEST_F(SerialIoTest, EveryByteResetsTheBudget)
{
    // Each byte comes one and a half read time-outs after the one before (the port takes none
    // before its time): one empty read fits between two bytes, never two. With a budget of 500
    // one empty read in a row is allowed, so the line arrives whole only when every byte resets
    // the time waited.
    const auto readTimeOut = std::chrono::milliseconds(PseudoTerminalMilliseconds(kPortReadTimeoutMs));
    const auto gap = readTimeOut * 3 / 2;
    const auto from = std::chrono::steady_clock::now();
    const std::string bytes = "ABC\r";
    for (std::size_t i = 0; i < bytes.size(); ++i)
        ASSERT_TRUE(link.Far(0).WriteAll(bytes.substr(i, 1), 1000, from + gap * static_cast<long>(i + 1),
                                         std::chrono::duration_cast<std::chrono::nanoseconds>(gap)));
    const unsigned long before = PortEmptyReads(Line().Device());
    std::vector<unsigned char> line;
    int got = ReadPortLine(0, line, 10, 500);
    EXPECT_EQ(got, 4);
    EXPECT_EQ(Text(line), "ABC\r");
    EXPECT_LE(PortEmptyReads(Line().Device()) - before, bytes.size());
    EXPECT_EQ(Count(csAllErrors), 0);
}

TEST_F(SerialIoTest, ReadPortByteTakesOneByteOrCountsCharacterTimeout)
{
    ASSERT_TRUE(link.Far(0).WriteAll("\x15Z"));
    unsigned char b = 0xAA;
    EXPECT_EQ(ReadPortByte(0, &b, 1000), 0);
    EXPECT_EQ(b, 0x15);
    EXPECT_EQ(ReadPortByte(0, &b, 1000), 0);
    EXPECT_EQ(b, 'Z');

    unsigned long before = PortEmptyReads(Line().Device());
    EXPECT_EQ(ReadPortByte(0, &b, 1000), -1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(PortEmptyReads(Line().Device()) - before, 3u);
    EXPECT_EQ(Count(8 + ceCharacterTimeout), 1);
    EXPECT_EQ(Count(csAllErrors), 1);
}

TEST_F(SerialIoTest, LineErrorsOfAFailedReadAreCountedAndNamed)
{
    InjectLineErrors(Line().Device(), lsFrame | lsParity | lsBreak);
    InjectReadFailure(Line().Device());
    char c;
    EXPECT_EQ(ReadPort(0, &c, 1), -1);
    EXPECT_EQ(Count(csAllErrors), 1);
    EXPECT_EQ(Count(3), 1);
    EXPECT_EQ(Count(4), 1);
    EXPECT_EQ(Count(5), 1);
    EXPECT_EQ(Count(2), 0);
    EXPECT_EQ(LoadResString(GetCommErrorStringId(static_cast<unsigned>(3))), "Receive Parity Error");
    EXPECT_EQ(LoadResString(GetCommErrorStringId(static_cast<unsigned>(4))), "Receive Frame Error");
    EXPECT_EQ(LoadResString(GetCommErrorStringId(static_cast<unsigned>(5))), "Break is found");

    InjectLineErrors(Line().Device(), lsOverrun);
    InjectReadFailure(Line().Device());
    unsigned char b;
    EXPECT_EQ(ReadPortByte(0, &b, 1000), -1);
    EXPECT_EQ(Count(2), 1);
    EXPECT_EQ(Count(csAllErrors), 2);

    // Errors the driver reported are cleared by taking them.
    InjectLineErrors(Line().Device(), lsRxOverflow);
    EXPECT_EQ(GetPortErrors(0), lsRxOverflow);
    EXPECT_EQ(GetPortErrors(0), 0);
}

TEST_F(SerialIoTest, WriteToAClosedPortFailsWithTransmitTimeout)
{
    link.Network(0).ClosePort();
    EXPECT_EQ(WritePort(0, "x", 1, 510), static_cast<unsigned>(-1));
    EXPECT_EQ(WritePortDefault(3, "x", 1), -1);   // never opened
    EXPECT_EQ(Count(8 + ceTransmitTimeout), 1);
    EXPECT_EQ(link.Network(3).GetErrorCount(8 + ceTransmitTimeout), 1);
    char c;
    EXPECT_EQ(ReadPort(0, &c, 1), -1);
    EXPECT_EQ(Count(csAllErrors), 2);
}

TEST_F(SerialIoTest, WriteThatCannotCompleteFails)
{
    // Nobody reads the far end: once the line's buffers are full the write cannot be confirmed
    // and must not be reported as done.
    SetPseudoTerminalClockScale(0.001);
    std::string big(256 * 1024, 'x');
    EXPECT_EQ(WritePort(0, big.data(), static_cast<unsigned>(big.size()), 10), static_cast<unsigned>(-1));
    EXPECT_EQ(Count(8 + ceTransmitTimeout), 1);
}

TEST_F(SerialIoTest, ALongWriteLetsTheWaitingWindowPaintWhileTheLineSendsIt)
{
    // 800 bytes take 0.9 s at 9600 baud: the window that waits must not stand still for it.
    SetPseudoTerminalClockScale(1.0);
    int turns = 0;
    const std::string block(800, 'P');
    {
        TLinkWaitScope scope([&turns] { ++turns; });
        ASSERT_EQ(WritePort(0, block.data(), static_cast<unsigned>(block.size()), 510), block.size());
    }
    // About ten turns a second, but for the last 100 ms; at least one however the machine runs.
    EXPECT_GE(turns, 1);
    EXPECT_EQ(link.Far(0).ReadSome(block.size(), 2000), block);
    EXPECT_EQ(Count(csAllErrors), 0);
}

TEST_F(SerialIoTest, TheWaitingWindowPaintsWhileAReplyIsLateAndWhileALongOneStreamsIn)
{
    SetPseudoTerminalClockScale(1.0);
    std::atomic<int> turns = 0;
    TLinkWaitScope scope([&turns] { ++turns; });
    // The reply comes only once the window has painted while waiting for it. The far end says it
    // is busy with it meanwhile, so that the read's time-out stands still until it comes, however
    // late its thread runs.
    link.Far(0).SayBusy();
    std::thread late([&] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (turns == 0 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        link.Far(0).WriteAll("x");
    });
    unsigned char c = 0;
    const int result = ReadPortByte(0, &c, 1000);
    late.join();
    ASSERT_EQ(result, 0);
    EXPECT_EQ(c, 'x');
    EXPECT_GE(turns, 1);

    // 700 bytes at 9600 baud stream in for 0.8 s without a gap.
    turns = 0;
    TNorvetSimLine line(link.Far(0));
    line.SetBaud(9600);
    const std::string stream(700, 'S');
    std::thread far([&] { line.Send(stream); });
    std::string got;
    char buffer[64];
    while (got.size() < stream.size()) {
        const int n = ReadPort(0, buffer, sizeof buffer);
        if (n <= 0)
            break;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    far.join();
    EXPECT_EQ(got, stream);
    EXPECT_GE(turns, 1);
    EXPECT_EQ(Count(csAllErrors), 0);
}

TEST_F(SerialIoTest, HeldPortIsCountedAsCannotOpen)
{
    link.Network(0).ClosePort();
    TSerialPort other;
    ASSERT_EQ(other.Open(link.Far(0).DevicePath(), {}), spOpened);
    EXPECT_EQ(OpenLinkPort(0), -1);
    EXPECT_EQ(Count(8 + ceCannotOpenPort), 1);
    EXPECT_EQ(Count(csAllErrors), 1);
    EXPECT_EQ(LoadResString(GetCommErrorStringId(static_cast<unsigned>(8 + ceCannotOpenPort))), "Unable to open COM Port:");
    other.Close();
    EXPECT_EQ(OpenLinkPort(0), 0);
    EXPECT_EQ(Count(csAllErrors), 1);
    EXPECT_EQ(OpenLinkPort(7), -1);   // no such port: nothing to count in
}

// A wait window that records what each wait says and, when told, ends the exchange there.
class TRecordingWaitWindow : public ILinkWaitWindow {
public:
    TRecordingWaitWindow() { SetLinkWaitWindow(this); }
    ~TRecordingWaitWindow() override
    {
        SetLinkWaitWindow(nullptr);
        ClearLinkCancel();
    }
    void Waiting(const TLinkWaitState& state) override
    {
        seen.push_back(state);
        if (cancelAt && seen.size() == cancelAt)
            CancelLinkExchange();
    }
    std::vector<TLinkWaitState> seen;
    std::size_t cancelAt = 1;
};

TEST_F(SerialIoTest, EveryWaitSaysWhatItWaitsForAndEndsAtOnceWhenCancelled)
{
    // The far end never answers and never reads: each kind of wait on the line turns the window
    // that waits, tells the wait window what it waits for, and when the user cancels at that
    // first turn ends there, fails, counts nothing and writes nothing more.
    SetPseudoTerminalClockScale(1.0);
    const std::string big(256 * 1024, 'x');
    const struct {
        const char* what;
        TLinkWaitKind kind;
        std::function<bool()> fails;
    } waits[] = {
        {"a reply line", TLinkWaitKind::Reply, [] {
             std::vector<unsigned char> line;
             return ReadPortLine(0, line, 20, 65535) == -1 && line.empty();
         }},
        {"a character", TLinkWaitKind::Character, [] {
             unsigned char c = 0;
             return ReadPortByte(0, &c, 65535) == -1;
         }},
        {"the line to take a write", TLinkWaitKind::Send,
         [&] { return WritePort(0, big.data(), static_cast<unsigned>(big.size()), 510) == static_cast<unsigned>(-1); }},
        {"a pause of the protocol", TLinkWaitKind::Pause, [] {
             WaitMilliseconds(60000);
             return true;
         }},
    };
    for (const auto& w : waits) {
        SCOPED_TRACE(w.what);
        link.Network(0).SetReplyOverdue(false);
        int turns = 0;
        TLinkWaitScope scope([&turns] { ++turns; });
        TRecordingWaitWindow window;
        EXPECT_TRUE(w.fails());
        // What was awaited of the far end may still come: the next exchange lets it pass first.
        if (w.kind == TLinkWaitKind::Reply || w.kind == TLinkWaitKind::Character) {
            EXPECT_TRUE(link.Network(0).ReplyOverdue());
        }
        ASSERT_EQ(window.seen.size(), 1u);
        EXPECT_EQ(window.seen[0].port, 0);
        EXPECT_EQ(window.seen[0].kind, w.kind);
        EXPECT_EQ(window.seen[0].attempts, 0);
        EXPECT_EQ(turns, 1);
        EXPECT_TRUE(LinkExchangeCancelled());
        // Until the command is over, nothing more goes out and nothing is counted.
        EXPECT_EQ(WritePort(0, "x", 1, 510), static_cast<unsigned>(-1));
        unsigned char c = 0;
        EXPECT_EQ(ReadPortByte(0, &c, 1000), -1);
        EXPECT_EQ(Count(csAllErrors), 0);
        link.Far(0).Discard();
    }
    EXPECT_FALSE(LinkExchangeCancelled());
}

// The user ends the wait for a reply line or a character (an echo) just as a read of it times out,
// the window taking its turn between two reads: what was awaited may still come, and the next
// exchange lets it pass first.
TEST_F(SerialIoTest, AWaitEndedAsAReadTimesOutLeavesWhatWasAwaitedOwed)
{
    const struct {
        const char* what;
        std::function<bool()> fails;
    } waits[] = {
        {"a reply line", [] {
             std::vector<unsigned char> line;
             return ReadPortLine(0, line, 20, 65535) == -1;
         }},
        {"a character", [] {
             unsigned char c = 0;
             return ReadPortByte(0, &c, 65535) == -1;
         }},
    };
    for (const auto& w : waits) {
        SCOPED_TRACE(w.what);
        link.Network(0).SetReplyOverdue(false);
        TRecordingWaitWindow window;
        EXPECT_TRUE(w.fails());
        EXPECT_EQ(window.seen.size(), 1u);
        EXPECT_TRUE(link.Network(0).ReplyOverdue());
        EXPECT_EQ(Count(csAllErrors), 0);
    }
}

// A block that the driver of a USB adapter had taken whole when the user cancelled still goes
// out over the line, beyond the reach of the flush: the port closed and opened again waits until
// it has gone before the next exchange, and says so in the wait window.
TEST(SerialIoAdapterTest, ABlockAnAdapterKeptIsWaitedOutOnThePortOpenedAgain)
{
    TSimLink link(1, "[COM1]\r\nBaudRate=1200\r\n", 0.3);
    SetPseudoTerminalDriverTakesAtOnce(link.Far(0).DevicePath(), true);
    SetPseudoTerminalAdapterKeepsWhatItTook(link.Far(0).DevicePath(), true);
    ASSERT_EQ(link.Network(0).OpenPort(), 0);
    const std::string block(400, 'x');
    {
        TRecordingWaitWindow window;
        std::size_t delivered = 0;
        EXPECT_EQ(WritePortStream(0, block.data(), static_cast<unsigned>(block.size()), 510, 16, {}, &delivered),
                  static_cast<unsigned>(-1));
        ASSERT_FALSE(window.seen.empty());
        EXPECT_EQ(window.seen[0].kind, TLinkWaitKind::Send);
        EXPECT_EQ(delivered, block.size()) << "the adapter's flush dropped what it had taken";
    }
    link.Network(0).ClosePort();
    ASSERT_EQ(link.Network(0).OpenPort(), 0);
    const auto busyUntil = link.Network(0).LineBusyUntil();
    ASSERT_NE(busyUntil, std::chrono::steady_clock::time_point {}) << "nothing waits for the rest of the block";
    TRecordingWaitWindow window;
    window.cancelAt = 0;
    EXPECT_TRUE(WaitOutCutWrite(0));
    EXPECT_GE(std::chrono::steady_clock::now(), busyUntil);
    EXPECT_EQ(link.Network(0).LineBusyUntil(), std::chrono::steady_clock::time_point {});
    link.Network(0).ClosePort();
}

TEST_F(SerialIoTest, DataBitsSwitchMidTransferKeepsTheLine)
{
    TScriptedPeer peer(link.Far(0));
    std::string binary = {'\x00', '\xFF', '\x0D', '\x80'};
    peer.Expect("\x05" "HEAD\r").Expect(binary);
    peer.Start();
    ASSERT_EQ(WritePortDefault(0, "\x05" "HEAD\r", 6), 6);
    ASSERT_TRUE(SetPortDataLength(0, 8));
    EXPECT_EQ(Line().Settings().dataBits, 8);
    ASSERT_EQ(WritePortDefault(0, binary.data(), 4), 4);
    EXPECT_TRUE(peer.WaitDone()) << peer.Failure();
    ASSERT_TRUE(SetPortDataLength(0, 7));
    EXPECT_EQ(Line().Settings(), (TSerialSettings {9600, 7, TParity::Even, 1}));
    EXPECT_FALSE(SetPortDataLength(0, 9));
    EXPECT_FALSE(SetPortDataLength(2, 8));   // not open
}

} // namespace
