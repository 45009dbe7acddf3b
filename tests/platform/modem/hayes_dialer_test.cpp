/*
 * Exercises dialling from the typed number to the open data line. Numbers are first reduced to
 * dialable characters and modem settings read from an ini file; the dialer then talks to a fake
 * modem over a pseudo-terminal pair. It moves from initialising through dialling to a result only
 * while it is polled, and once connected it hands out the serial port for data. OpenLine must
 * precede Dial, and HangUp returns to idle with the line still open.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/modem/dial_string.h"
#include "platform/modem/hayes_dialer.h"
#include "platform/modem/modem_config.h"
#include "sim/fake_modem.h"
#include "sim/pty_line.h"
#include "sim/sim_link.h"
#include "support/modem_probe.h"

namespace {

TEST(DialStringTest, OnlyDialableCharactersReachTheModem)
{
    struct Case {
        const char* number;
        bool accepted;
        const char* dialable;
    } cases[] = {
        {"03-1234-5678", true, "0312345678"},
        {"(06) 1111 2222", true, "0611112222"},
        {"+81 3.1234/5678", true, "+81312345678"},
        {"9w0312,,34#*", true, "9W0312,,34#*"},
        {"p123t456", true, "P123T456"},
        {"123;ATH", false, ""},
        {"123\rATZ", false, ""},
        {"1-800-FLOWERS", false, ""},
        {"12!3", false, ""},
        {"", false, ""},
        {"--", false, ""},
        {"W,,", false, ""},
        {"1234567890123456789012345678901234567890", true, "1234567890123456789012345678901234567890"},
        {"12345678901234567890123456789012345678901", false, ""},
    };
    for (const auto& c : cases) {
        // Filled beforehand to show that a refusal clears the output, so no caller can dial a
        // leftover number.
        std::string out = "stale";
        EXPECT_EQ(ReduceDialString(c.number, out), c.accepted) << c.number;
        EXPECT_EQ(out, c.dialable) << c.number;
    }
}

TEST(ModemConfigTest, ModemsComeFromTheSettingsFile)
{
    TTempFolder folder;
    std::string ini = folder.File("Varnolt.ini");
    std::ofstream(ini) << "[Modem1]\nName=Office modem\nDevice=/dev/ttyUSB1\nInit=ATZ&D2\n"
                          "[Modem2]\nName=Bad init\nDevice=/dev/ttyACM0\nInit=AT\x01Z\nBaudRate=57600\n"
                          "[Modem4]\nName=After a gap\nDevice=/dev/ttyS9\n";
    // The temporary stream above is closed at the end of its statement, so the file is complete
    // here. Reading stops at the first missing number, so Modem4 stays unseen behind the gap at 3.
    auto modems = LoadModemConfigs(ini);
    ASSERT_EQ(modems.size(), 2u);
    EXPECT_EQ(modems[0].name, "Office modem");
    EXPECT_EQ(modems[0].init, "ATZ&D2");
    // The first section names no speed and gets the default.
    EXPECT_EQ(modems[0].baudRate, 19200);
    EXPECT_EQ(modems[1].init, "AT");
    EXPECT_EQ(modems[1].baudRate, 57600);

    TModemConfig added {"Added", "/dev/ttyUSB3", "ATE0", 9600};
    // The index counts from 0, so 2 writes section Modem3. That closes the gap and makes Modem4
    // readable, giving four.
    ASSERT_TRUE(SaveModemConfig(ini, 2, added));
    EXPECT_EQ(LoadModemConfigs(ini).size(), 4u);
    EXPECT_FALSE(SaveModemConfig(ini, 9, added));

    // A start command must begin with AT and hold no control characters, as a carriage return
    // would end it and begin a second command. Anything else is replaced by a plain AT.
    for (const char* unsafe : {"ATZ\rATD123", "ATZ\n", "DTZ", "", "A"})
        EXPECT_EQ(SafeInitCommand(unsafe), "AT") << unsafe;
    EXPECT_EQ(SafeInitCommand("at&f"), "at&f");
}

class HayesDialerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This setting is global and not part of the fixture, so TearDown has to put it back for
        // the tests that follow.
        SetPseudoTerminalClockScale(0.05);
        modem.device = line.DevicePath();
        modem.init = "ATZ";
    }
    void TearDown() override { SetPseudoTerminalClockScale(1.0); }

    // Drives the dialer until it leaves the two waiting states. After 60 seconds it gives up and
    // returns the state as it stands, so a stuck call fails the caller's comparison instead of
    // hanging the run.
    TDialState PollUntilSettled(THayesDialer& dialer)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while ((dialer.State() == TDialState::Initialising || dialer.State() == TDialState::Dialing) &&
               std::chrono::steady_clock::now() < deadline) {
            dialer.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return dialer.State();
    }

    TPtyPair line;
    TModemConfig modem {"Test modem", "", "ATZ", 19200};
};

TEST_F(HayesDialerTest, ConnectThenTheLineCarriesFrames)
{
    TFakeModem fake(line, "CONNECT 9600");
    // Plays the remote station. Bytes may arrive in pieces, so it answers nothing until a carriage
    // return completes a frame, then removes that frame and leaves any later bytes pending. The
    // reply is the frame with its first byte replaced by 06.
    fake.SetDataHandler([](std::string& pending) {
        auto end = pending.find('\r');
        if (end == std::string::npos)
            return std::string();
        std::string frame = pending.substr(0, end + 1);
        pending.erase(0, end + 1);
        std::string reply(1, '\x06');
        reply.append(frame, 1, std::string::npos);
        return reply;
    });
    THayesDialer dialer;
    EXPECT_FALSE(dialer.Dial("123"));   // no line open yet
    ASSERT_EQ(dialer.OpenLine(modem), spOpened);
    EXPECT_EQ(dialer.CallState(), 0u);
    ASSERT_TRUE(dialer.Dial("03-1234 (5678)"));
    EXPECT_FALSE(dialer.Dial("999"));   // one call at a time
    EXPECT_EQ(PollUntilSettled(dialer), TDialState::Connected);
    EXPECT_EQ(dialer.CallState(), unsigned(csConnected));
    EXPECT_EQ(THayesDialerProbe::LastResult(dialer), "CONNECT 9600");
    // The initialisation command goes out before the number, which has lost its punctuation.
    EXPECT_EQ(fake.Commands(), (std::vector<std::string> {"ATZ", "ATDT0312345678"}));

    TSerialPort* data = dialer.Line();
    ASSERT_NE(data, nullptr);
    // The literal is split because a hex escape takes in all hex digits that follow, so 01 would
    // become part of it. The frame is 1 + 4 + 1 = 6 bytes.
    ASSERT_EQ(data->Write("\x05" "01RS\r", 6, 1000), 6);
    char reply[16] = {};
    std::string got;
    // A read may return just part of the reply, so the pieces are gathered until six bytes are
    // there, with a cap of 100 reads.
    for (int reads = 0; got.size() < 6 && reads < 100; ++reads) {
        long n = data->Read(reply, sizeof reply, 1000);
        ASSERT_GE(n, 0);
        got.append(reply, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(got, "\x06" "01RS\r");

    dialer.HangUp();
    EXPECT_EQ(dialer.State(), TDialState::Idle);
    // The modem saw the escape and the hang-up command.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // HangUp can return before the fake modem has processed the command, so the test waits for the
    // third one after ATZ and ATDT.
    while (fake.Commands().size() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(fake.Commands().back(), "ATH0");
    EXPECT_FALSE(fake.InDataMode());
    dialer.CloseLine();
    EXPECT_EQ(dialer.State(), TDialState::Closed);
    EXPECT_EQ(dialer.Line(), nullptr);
}

TEST_F(HayesDialerTest, FailedCallsEndInTheirStates)
{
    struct Case {
        const char* result;
        TDialState state;
        unsigned callState;
    } cases[] = {
        {"BUSY", TDialState::Busy, csBusy},
        {"NO CARRIER", TDialState::NoCarrier, csDisconnected},
        {"NO DIALTONE", TDialState::NoDialtone, csDisconnected},
        {"NO ANSWER", TDialState::NoAnswer, csDisconnected},
        {"ERROR", TDialState::Error, csDisconnected},
        {"7", TDialState::Busy, csBusy},   // numeric result codes
        {"3", TDialState::NoCarrier, csDisconnected},
    };
    TFakeModem fake(line);
    THayesDialer dialer;
    ASSERT_EQ(dialer.OpenLine(modem), spOpened);
    // One dialer makes all the calls, which shows that a failed call leaves the line open and
    // ready for the next. The call state is coarser than the dial state: everything but busy
    // counts as disconnected.
    for (const auto& c : cases) {
        fake.SetDialResult(c.result);
        ASSERT_TRUE(dialer.Dial("0612345")) << c.result;
        EXPECT_EQ(PollUntilSettled(dialer), c.state) << c.result;
        EXPECT_EQ(dialer.CallState(), c.callState) << c.result;
        EXPECT_FALSE(dialer.HasCall());
    }
    // One dialled number per case, so no failed call was repeated.
    EXPECT_EQ(fake.Dialled().size(), std::size(cases));
}

TEST_F(HayesDialerTest, RefusedNumberSendsNothing)
{
    TFakeModem fake(line);
    THayesDialer dialer;
    ASSERT_EQ(dialer.OpenLine(modem), spOpened);
    EXPECT_FALSE(dialer.Dial("5551234;ATH0"));
    EXPECT_FALSE(dialer.Dial("CALL-HOME"));
    // Still idle, so a refused number did not even start the initialisation.
    EXPECT_EQ(dialer.State(), TDialState::Idle);
    // A good number dialled next: the modem sees what the refused ones would have sent before it,
    // so once that call is up, its commands are all the modem ever saw.
    ASSERT_TRUE(dialer.Dial("0612345"));
    EXPECT_EQ(PollUntilSettled(dialer), TDialState::Connected);
    EXPECT_EQ(fake.Commands(), (std::vector<std::string> {"ATZ", "ATDT0612345"}));
}

TEST_F(HayesDialerTest, HeldModemLineCannotBeOpened)
{
    // Holds the device for the whole test; the dialer cannot share a line that another port has
    // open.
    TSerialPort other;
    ASSERT_EQ(other.Open(line.DevicePath(), {}), spOpened);
    THayesDialer dialer;
    EXPECT_EQ(dialer.OpenLine(modem), spCannotOpen);
    EXPECT_EQ(dialer.State(), TDialState::Closed);
}

} // namespace
