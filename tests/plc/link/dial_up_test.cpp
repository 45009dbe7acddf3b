#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/system/ini_file.h"
#include "platform/system/message_box.h"
#include "plc/link/dial_up.h"
#include "plc/link/plc_network.h"
#include "plc/link/serial_io.h"
#include "sim/fake_modem.h"
#include "sim/sim_link.h"
#include "support/line_settle.h"
#include "support/scripted_message_boxes.h"

namespace {

class DialUpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(IniWriteString(link.IniFile(), "Modem1", "Name", "Bench modem"));
        ASSERT_TRUE(IniWriteString(link.IniFile(), "Modem1", "Device", modemLine.DevicePath()));
        ASSERT_TRUE(IniWriteString(link.IniFile(), "Modem1", "Init", "ATZ"));
        std::ofstream(phoneList, std::ios::binary) << "Water works,03-1234-5678\r\n"
                                                      "Unfinished,\r\n"
                                                      "Injected,555;ATH\r\n"
                                                      "Busy site,0612\r\n";
    }

    // "Dialup", and what the line found once it is back: true when the modem took the commands.
    static bool Dial(CDialUp& dialUp)
    {
        bool dialled = false;
        if (!dialUp.Dial([&dialled](bool taken) { dialled = taken; }))
            return false;
        SettleLine();
        return dialled;
    }
    // One tick of the wait timer, and what the modem's answer read on the line ended in.
    static TDialTick Tick(CDialUp& dialUp)
    {
        TDialTick tick = TDialTick::NotWaiting;
        dialUp.Tick([&tick](TDialTick t) { tick = t; });
        SettleLine();
        return tick;
    }

    // Runs the 200 ms timer until the wait ends (300 ticks before the dialog gives up); each tick
    // comes once the modem has answered all it was sent, however slow its thread.
    TDialTick RunTimer(CDialUp& dialUp, int maxTicks = 400)
    {
        TDialTick t = TDialTick::Waiting;
        for (int i = 0; i < maxTicks && t == TDialTick::Waiting; ++i) {
            EXPECT_TRUE(modemLine.AwaitFarEndReadAll());
            t = Tick(dialUp);
        }
        return t;
    }

    TSimLink link {1};
    TPtyPair modemLine;
    std::string phoneList = link.Folder().File(kPhoneListFileName);
    TScriptedMessageBoxes boxes;
};

TEST_F(DialUpTest, ConnectedCallCarriesTheLinkOfThePort)
{
    TFakeModem modem(modemLine, "CONNECT 19200");
    modem.SetDataHandler([](std::string& pending) {
        auto end = pending.find('\r');
        if (end == std::string::npos)
            return std::string();
        pending.erase(0, end + 1);
        return std::string("\x06" "01" "00\r");
    });
    CDialUp dialUp(link.IniFile(), phoneList);
    ASSERT_TRUE(dialUp.Setup());
    EXPECT_EQ(dialUp.Modems().at(0).name, "Bench modem");
    EXPECT_EQ(dialUp.StatusText(), "切断中");
    // The name without a number is not offered.
    EXPECT_EQ(dialUp.EntryNames(), (std::vector<std::string> {"Water works", "Injected", "Busy site"}));
    EXPECT_EQ(dialUp.ChosenName(), "Water works");

    ASSERT_TRUE(Dial(dialUp));
    EXPECT_EQ(RunTimer(dialUp), TDialTick::Connected);
    EXPECT_EQ(dialUp.StatusText(), "Connected");
    EXPECT_EQ(modem.Dialled(), (std::vector<std::string> {"0312345678"}));
    EXPECT_EQ(boxes.Count(), 0u);

    // The main window keeps the call; the port's network then runs over the modem's line.
    std::shared_ptr<THayesDialer> taken = dialUp.TakeDialer();
    ASSERT_TRUE(taken && taken->IsConnected());
    link.Host().TakeCall(std::move(taken));
    THayesDialer* call = link.Host().Call();
    ASSERT_TRUE(IsDialUpConnected());
    CPlcNetwork& com1 = link.Network(0);
    ASSERT_EQ(com1.OpenPort(), 0);
    EXPECT_EQ(GetPortHandle(0), call->Line());
    ASSERT_EQ(com1.OpenPort(), 0);   // taken once, reused unchanged
    ASSERT_EQ(WritePort(0, "\x05" "01RS\r", 6, 510), 6u);
    std::vector<unsigned char> reply;
    ASSERT_EQ(ReadPortLine(0, reply, 32, 5000), 6);
    EXPECT_EQ(std::string(reply.begin(), reply.end()), "\x06" "0100\r");

    // Closing the port forgets the line but leaves the call up.
    com1.ClosePort();
    EXPECT_EQ(GetPortHandle(0), nullptr);
    EXPECT_TRUE(call->IsConnected());
    EXPECT_NE(call->Line(), nullptr);

    // Ending the call closes the port that runs over it first: nothing keeps a dead line.
    ASSERT_EQ(com1.OpenPort(), 0);
    link.Host().DropCall();
    EXPECT_FALSE(IsDialUpConnected());
    EXPECT_EQ(GetPortHandle(0), nullptr);
    EXPECT_FALSE(com1.IsOpen());
    EXPECT_EQ(WritePort(0, "x", 1, 510), static_cast<unsigned>(-1));
}

TEST_F(DialUpTest, BusyAndNoCarrierShowTheirStatesAndReleaseTheLine)
{
    struct Case {
        const char* result;
        const char* status;
    } cases[] = {{"BUSY", "ビジー"}, {"NO CARRIER", "Shut down"}, {"NO ANSWER", "Shut down"}};
    TFakeModem modem(modemLine);
    CDialUp dialUp(link.IniFile(), phoneList);
    ASSERT_TRUE(dialUp.Setup());
    dialUp.ChooseName("Busy site");
    for (const auto& c : cases) {
        modem.SetDialResult(c.result);
        ASSERT_TRUE(Dial(dialUp)) << c.result;
        EXPECT_EQ(RunTimer(dialUp), TDialTick::Failed) << c.result;
        EXPECT_EQ(dialUp.StatusText(), c.status);
        EXPECT_EQ(Tick(dialUp), TDialTick::NotWaiting);   // the wait has ended
        // The line is free again: another program could take the modem now.
        TSerialPort other;
        EXPECT_EQ(other.Open(modemLine.DevicePath(), {}), spOpened) << c.result;
    }
    EXPECT_EQ(boxes.Count(), 0u);

    // A modem that refuses the dial command: the request failed, which is said in a box.
    modem.SetDialResult("ERROR");
    ASSERT_TRUE(Dial(dialUp));
    boxes.Answer(mrOk);
    EXPECT_EQ(RunTimer(dialUp), TDialTick::Failed);
    EXPECT_EQ(dialUp.StatusText(), "Shut down");
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().caption, "TAPI Error");
    EXPECT_EQ(boxes.Last().text, "Operation failed.");
}

TEST_F(DialUpTest, SilentModemTimesOutAtTheThreeHundredthTick)
{
    TFakeModem modem(modemLine, "");
    CDialUp dialUp(link.IniFile(), phoneList);
    ASSERT_TRUE(dialUp.Setup());
    ASSERT_TRUE(Dial(dialUp));
    for (int i = 1; i < CDialUp::kTicksToTimeout; ++i)
        ASSERT_EQ(Tick(dialUp), TDialTick::Waiting) << i;
    EXPECT_EQ(boxes.Count(), 0u);
    boxes.Answer(mrOk);
    EXPECT_EQ(Tick(dialUp), TDialTick::TimedOut);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Transmit Timeout");
    EXPECT_EQ(boxes.Last().caption, "Error");
    EXPECT_EQ(boxes.Last().icon, miError);
    EXPECT_EQ(Tick(dialUp), TDialTick::NotWaiting);
    {
        // The call was dropped and the modem's line closed: another program could take it.
        TSerialPort other;
        EXPECT_EQ(other.Open(modemLine.DevicePath(), {}), spOpened);
    }
    // The dialog stays usable: the next attempt dials again.
    modem.SetDialResult("CONNECT");
    ASSERT_TRUE(Dial(dialUp));
    EXPECT_EQ(RunTimer(dialUp), TDialTick::Connected);
}

TEST_F(DialUpTest, NumbersThatAreNotDialableNeverReachTheModem)
{
    TFakeModem modem(modemLine);
    CDialUp dialUp(link.IniFile(), phoneList);
    ASSERT_TRUE(dialUp.Setup());
    dialUp.ChooseName("Injected");
    boxes.Answer(mrOk);
    EXPECT_FALSE(Dial(dialUp));
    EXPECT_EQ(boxes.Last().caption, "TAPI Error");
    EXPECT_EQ(boxes.Last().text, "Invalid Address.");
    // A name that no row has any more dials nothing and says nothing.
    dialUp.ChooseName("Deleted meanwhile");
    EXPECT_FALSE(Dial(dialUp));
    EXPECT_EQ(boxes.Count(), 1u);
    // A good entry dialled next: the modem sees what the refused ones would have sent before it,
    // so once that call is up, its number is the only one the modem was given.
    dialUp.ChooseName("Water works");
    ASSERT_TRUE(Dial(dialUp));
    EXPECT_EQ(RunTimer(dialUp), TDialTick::Connected);
    EXPECT_EQ(modem.Dialled(), (std::vector<std::string> {"0312345678"}));
    for (const std::string& command : modem.Commands())
        EXPECT_EQ(command.find("555"), std::string::npos) << command;
}

TEST_F(DialUpTest, SetUpAndCancel)
{
    {
        TSimLink bare(1);
        CDialUp noModems(bare.IniFile(), phoneList);
        boxes.Answer(mrOk);
        EXPECT_FALSE(noModems.Setup());
        // It says where the program takes its modems from.
        EXPECT_EQ(boxes.Last().text, "No modems!\n\nA modem is given to the program in its settings file " +
                                         bare.IniFile() +
                                         ": a section [Modem1] with the keys Name and Device (the modem's serial "
                                         "device, such as Device=/dev/ttyUSB1).");
        EXPECT_EQ(boxes.Last().caption, "Error");
    }

    // A held modem line is reported and nothing is dialled.
    TFakeModem modem(modemLine, "");
    CDialUp dialUp(link.IniFile(), phoneList);
    ASSERT_TRUE(dialUp.Setup());
    {
        TSerialPort other;
        ASSERT_EQ(other.Open(modemLine.DevicePath(), {}), spOpened);
        boxes.Answer(mrOk);
        EXPECT_FALSE(Dial(dialUp));
        EXPECT_EQ(boxes.Last().text, "Line in Use.");
    }
    ASSERT_TRUE(Dial(dialUp));
    EXPECT_EQ(Tick(dialUp), TDialTick::Waiting);
    dialUp.Cancel();
    SettleLine();
    // Cancelled: the wait is over and the modem's line is closed.
    EXPECT_EQ(Tick(dialUp), TDialTick::NotWaiting);
    TSerialPort other;
    EXPECT_EQ(other.Open(modemLine.DevicePath(), {}), spOpened);
}

TEST(CallStateTextTest, StatesAndErrorsHaveTheirTexts)
{
    EXPECT_EQ(CallStateText(0x0100), "Connected");
    EXPECT_EQ(CallStateText(0x0200), "Dialing");
    EXPECT_EQ(CallStateText(0x4000), "Shut down");
    EXPECT_EQ(CallStateText(0x0003), "");
    EXPECT_EQ(TapiErrorText(0x80000019), "Invalid call parameters");
    EXPECT_EQ(TapiErrorText(0x80000001), "");
    TScriptedMessageBoxes boxes;
    ShowTapiError(0x80000001);   // no text: no box
    EXPECT_EQ(boxes.Count(), 0u);
}

} // namespace
