// The Kvx line's status window and error dialog, fed as the Kvx driver feeds them, with a test
// Kvx PLC standing in for the line's classes.
#include <gtest/gtest.h>

#include "dialogs/online/kvx_status.h"
#include "plc/main_window_services.h"
#include "support/recording_services.h"
#include "platform/ui/application.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "support/test_plc_family.h"
#include "support/model_features.h"

namespace {

// A Kvx PLC that plays the model the test chooses; it opens its window and dialog through the Kvx
// seam.
class TTestKvxPlc : public TTestPlc {
public:
    // Both the name and the feature set follow this string, so a test changes model by assigning
    // it, even with the window already open.
    std::string model = "Jorvan (QXC)";
    // Handed to the error dialog in this order: error flags, kind of syntax error, then its
    // address or number. The list may be shorter or empty.
    std::vector<unsigned short> errorWords;
    std::string GetPlcName() const override { return model; }
    TPlcFeatures Features() const override { return FeaturesOfModel(model); }
    void ExcutePLCErrorDialog(TForm* owner) override { GetKvxDialogs().RunErrorCodes(owner, this, errorWords); }
};

class KvxStatus : public ::testing::Test {
protected:
    KvxStatus()
    {
        Headless().Reset();
        SetMainWindowServices(&services);
        plc.SetComPort(1);
        plc.SetDeviceNumber(3);
        // The window below is given only a port and a device number, so the PLC is registered
        // under the same pair, 1 and 3, beforehand.
        services.RegisterNetworkPlc(1, 3, &plc);
        window = dynamic_cast<TPlkStatus*>(GetKvxDialogs().CreatePlcStatusWindow(nullptr, 1, 3));
        // The window is made directly through the dialog seam, so the PLC has to be told about it
        // here; the destructor relies on this pointer to see whether the window is still open.
        plc.SetPLCStatusDialog(window);
    }
    ~KvxStatus() override
    {
        if (plc.GetPLCStatusDialog())
            TUserInput::Click(*window->CmdClose);
        Application()->ProcessMessages();
        Headless().Reset();
        SetMainWindowServices(nullptr);
    }

    TRecordingMainWindowServices services;
    TTestKvxPlc plc;
    TPlkStatus* window = nullptr;
};

TEST_F(KvxStatus, TheSettersFollowTheKvxTables)
{
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Caption(), "Jorvan (QXC) PLC Status");
    EXPECT_EQ(window->CmdPlcStart->Caption(), "Unknown");
    EXPECT_EQ(window->LblErrorCode->Caption(), "0000") << "until the first error word arrives";
    // The label names the state and the button the opposite action: state 1 gives "Running" with
    // "Stop". With -1 both read "Unknown".
    struct TRun {
        int state;
        const char *label, *button;
    } runs[] = {{1, "Running", "Stop"}, {0, "Stopped", "Start"}, {-1, "Unknown", "Unknown"}};
    for (const TRun& r : runs) {
        window->SetRunStop(r.state);
        EXPECT_EQ(window->LblRunStop->Caption(), r.label);
        EXPECT_EQ(window->CmdPlcStart->Caption(), r.button);
    }
    window->SetTimerCounterChanged(-1);
    EXPECT_EQ(window->LblTimCntChanged->Caption(), "Unknown");
    // Shown as four hex digits with leading zeros, so 0x12 becomes "0012".
    window->SetErrorStatus({0x12});
    EXPECT_EQ(window->LblErrorCode->Caption(), "0012");
    window->SetErrorStatus({0});
    EXPECT_EQ(window->LblErrorCode->Caption(), "") << "cleared after an error: empty, not 0000";
    // The Pellic reads its firmware version as a decimal number, the other models as hex digits.
    for (const char* model : {"Tamsel", "Jorvan (QXA)", "Jorvan (QXB)", "Jorvan (QXC)", "Jorvan (QXD)", "Pellic"}) {
        SCOPED_TRACE(model);
        plc.model = model;
        window->SetFirmwareVersion(0x300);
        // 0x300 is 768 in decimal, which is the Pellic's text; the others show the hex digits
        // padded with a blank to four places, " 300".
        EXPECT_EQ(window->LblVersion->Caption(), std::string(model) == "Pellic" ? "768" : " 300");
    }
    plc.model = "Jorvan (QXC)";
    window->SetScanTime(12, 0, 0, 0);
    // Takes no number: the 3 expected below is the one the fixture set up.
    window->SetDeviceNumber();
    EXPECT_EQ(window->LblScanTime->Caption(), "12");
    EXPECT_EQ(window->LblDeviceNumber->Caption(), "3");
}

// No status step runs in this test, so a click acts on the state the window was last given. A new
// window has none, and its button sends a stop, not a start.
TEST_F(KvxStatus, StartWorksWithoutMonitoringAndUnknownStops)
{
    plc.runningWhenEmpty = 0;
    TUserInput::Click(*window->CmdPlcStart);   // "Unknown": stops
    EXPECT_EQ(plc.stopRelayCalls, 1);
    // Turns the button to "Start"; without it the second click would stop again.
    window->SetRunStop(0);
    plc.runningWhenEmpty = 1;
    TUserInput::Click(*window->CmdPlcStart);
    EXPECT_EQ(plc.startRelayCalls, 1);
}

TEST_F(KvxStatus, DetailsExplainTheWords)
{
    struct TCase {
        // The second word picks the text and the third completes it. Kind 2 with 17 gives "Invalid
        // opecode" at "0017"; kind 1 puts 33 into the text and leaves the address empty, while 60
        // has a text of its own. With the third word absent the address reads "0000". Both texts
        // stay empty when bit 7 of the flags is clear, as in {0x0100, 2, 17}.
        std::vector<unsigned short> words;
        // Numbers of the lit error labels, counted from 1: bit n of the first word lights label n
        // + 1. 0x0280 has bits 7 and 9 set, hence 8 and 10.
        std::vector<int> enabled;
        const char *syntax, *address;
    } cases[] = {
        {{0x0280, 2, 17}, {8, 10}, "Invalid opecode", "0017"},
        {{0x0080, 1, 33}, {8}, "User Program Error (33)", ""},
        {{0x0080, 1, 60}, {8}, "Computer link system device number setting error (FUN60)", ""},
        {{0x0080, 6}, {8}, "Unused", "0000"},
        {{0x0080, 0, 5}, {8}, "", "0005"},
        {{0x0100, 2, 17}, {9}, "", ""},
        {{}, {}, "", ""},
    };
    for (const TCase& c : cases) {
        plc.errorWords = c.words;
        std::vector<int> enabled;
        std::string syntax, address, caption;
        // One script is queued for each case, ahead of the click that opens the dialog. It reads
        // everything before it clicks Close.
        Headless().ExpectModal("PlkErrorCodes", [&](TForm& form) {
            auto& d = dynamic_cast<TPlkErrorCodes&>(form);
            caption = d.Caption();
            for (int i = 0; i < 10; ++i)
                if (d.LblError[i]->Enabled())
                    enabled.push_back(i + 1);
            syntax = d.LblUserSyntaxError->Caption();
            address = d.LblUserSyntaxErrorAddress->Caption();
            TUserInput::Click(*d.CmdClose);
        });
        TUserInput::Click(*window->CmdErrorDetails);
        EXPECT_EQ(caption, "Jorvan (QXC) PLC Error Status");
        EXPECT_EQ(enabled, c.enabled);
        EXPECT_EQ(syntax, c.syntax);
        EXPECT_EQ(address, c.address);
    }
}

// Once the registration is gone, the window can't rely on a lookup by port and device to clear the
// PLC's pointer to it. That pointer must still end up null, or the fixture's destructor would
// click a button of a closed window.
TEST_F(KvxStatus, ClosingForgetsTheWindowInThePlc)
{
    EXPECT_EQ(services.OnlineDialogCount(), 1);
    services.RegisterNetworkPlc(1, 3, nullptr);   // the port settings no longer find it
    TUserInput::Click(*window->CmdClose);
    // The close is completed by the message loop, so the pointer and the dialog count are checked
    // only after it has run.
    Application()->ProcessMessages();
    EXPECT_EQ(plc.GetPLCStatusDialog(), nullptr);
    EXPECT_EQ(services.OnlineDialogCount(), 0);
}

} // namespace
