// Dial Up and Shut Down from the main window against a fake modem on a pty: a call still held is
// dropped before the next one is dialled, and Shut Down asks first.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "app_fixture.h"
#include "plc/link/dial_up_form.h"
#include "platform/ui/actions.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/timer.h"
#include "sim/fake_modem.h"
#include "support/settings_file.h"

namespace {

class FrameDialUp : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(IniWriteString(link.IniFile(), "Modem1", "Name", "Bench modem"));
        ASSERT_TRUE(IniWriteString(link.IniFile(), "Modem1", "Device", modemLine.DevicePath()));
        TTempFolder::Write(link.Folder().File(kPhoneListFileName), "Water works,03-1234-5678\r\n");
        SetIniFileNameOverride(link.IniFile());
    }

    // Dials the first entry in the dial-up dialog and waits for the call, or cancels it.
    void DialUp(bool dial)
    {
        Headless().ExpectModal("DialUp", [&](TForm& form) {
            auto& d = dynamic_cast<TDialUp&>(form);
            if (!dial) {
                TUserInput::Click(*d.CmdCancel);
                return;
            }
            TUserInput::Select(*d.CboEnter, 0);
            TUserInput::Click(*d.CmdDial);
            // Each tick once the modem has answered all it was sent, however slow its thread.
            for (int i = 0; i < 500 && d.ModalResult() == mrNone && d.WaitTimer->Enabled(); ++i) {
                ASSERT_TRUE(modemLine.AwaitFarEndReadAll());
                Headless().AdvanceTime(200);
            }
        });
        frame->Find<TAction>("OnlineDialup")->Execute();
        EXPECT_EQ(Headless().PendingModalScripts(), 0);
    }

    bool WaitForCommand(const TFakeModem& modem, const std::string& command)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < deadline) {
            const auto commands = modem.Commands();
            if (std::find(commands.begin(), commands.end(), command) != commands.end())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    TSimLink link {1};
    TPtyPair modemLine;
};

TEST_F(FrameDialUp, AHeldCallIsDroppedBeforeTheNextDialAndShutDownAsksFirst)
{
    TFakeModem modem(modemLine, "CONNECT 9600");
    Start();
    DialUp(true);
    ASSERT_TRUE(frame->IsDialUpConnected());
    EXPECT_EQ(modem.Dialled(), (std::vector<std::string> {"0312345678"}));

    // Dial Up again: the held call ends before the dialog opens, even when it is then cancelled.
    DialUp(false);
    EXPECT_FALSE(frame->IsDialUpConnected());
    EXPECT_TRUE(WaitForCommand(modem, "ATH0"));

    DialUp(true);
    ASSERT_TRUE(frame->IsDialUpConnected());
    boxes.Answer(mrNo);
    frame->Find<TAction>("OnlineShutDown")->Execute();
    EXPECT_EQ(boxes.Last().text, "Do you want to shut down the call?");
    EXPECT_TRUE(frame->IsDialUpConnected());
    boxes.Answer(mrYes);
    frame->Find<TAction>("OnlineShutDown")->Execute();
    EXPECT_FALSE(frame->IsDialUpConnected());
}

} // namespace
