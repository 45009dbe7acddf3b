// The PLC status window's fields as the PLC's refresh sets them, and what its lifetime does to
// the PLC's record and the main window's count of online dialogs.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

#include "dialogs/online/comm_status.h"
#include "dialogs/online/kvx_status.h"
#include "dialogs/online/plc_status.h"
#include "families/norvet/norvet_models.h"
#include "families/sorbel/sorbel.h"
#include "families/tesrin/tesrin.h"
#include "plc/link/communication_data.h"
#include "plc/link/plc_network.h"
#include "plc/main_window_services.h"
#include "support/recording_services.h"
#include "platform/ui/application.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "sim/sim_link.h"

namespace {

// Calls the status window's setters directly, with no simulated PLC behind them, and reads back
// the captions and button states they produce. The fixture installs recording services in place of
// the main window, opens a window for a given PLC and makes the two known to each other. Most
// tests walk a table of codes and expected texts, and the last ones follow windows being opened
// side by side, closed, and losing their PLC.
class PlcStatusWindow : public ::testing::Test {
protected:
    PlcStatusWindow() : link(1)
    {
        Headless().Reset();
        SetMainWindowServices(&services);
    }
    ~PlcStatusWindow() override
    {
        Headless().Reset();
        // The services are a member of this fixture and end with it, so the global pointer to them
        // must not stay behind.
        SetMainWindowServices(nullptr);
    }

    // A window for plc registered as device 5 on COM1.
    TNvtSeriesPLCStatus& Open(CPlc& plc, unsigned char device = 5)
    {
        services.RegisterNetworkPlc(0, device, &plc);
        // The new window is opened before reset lets go of the previous one, so both exist for a
        // moment when a test calls Open twice. Such tests pass another device number or empty the
        // holder first, and must not use the earlier reference afterwards.
        window.reset(OpenNvtSeriesPLCStatus(nullptr, 0, device, &plc));
        // Gives the PLC its way back to the window; the closing test relies on this link being set
        // before it checks that it is gone.
        plc.SetPLCStatusDialog(window.get());
        return *window;
    }

    // Members are destroyed in reverse order, so the window goes before the services and the link
    // it was opened with. Keep it last.
    TSimLink link;
    TRecordingMainWindowServices services;
    TOwned<TNvtSeriesPLCStatus> window;
};

TEST_F(PlcStatusWindow, RunStateChangeStateAndProtectionFollowTheirTables)
{
    CNorvet norvet;
    TNvtSeriesPLCStatus& w = Open(norvet);
    EXPECT_EQ(w.Caption(), "Norvet PLC Status");
    EXPECT_EQ(w.CmdPlcStart->Caption(), "Unknown");
    EXPECT_FALSE(w.CmdConfirm->Enabled());

    // 0 means running and 1 stopped. The button names the action, the opposite of the state beside
    // it, and any other digit leaves both "Unknown".
    struct TRun {
        int digit;
        const char *label, *button;
    } runs[] = {{0, "Running", "Stop"}, {1, "Stopped", "Start"}, {2, "Unknown", "Unknown"}, {-1, "Unknown", "Unknown"}};
    for (const TRun& r : runs) {
        w.SetRunStop(r.digit);
        EXPECT_EQ(w.LblRunStop->Caption(), r.label) << r.digit;
        EXPECT_EQ(w.CmdPlcStart->Caption(), r.button) << r.digit;
    }

    // 1 protects against writing, 2 against reading, and 3 is both together; digits outside 0 to 3
    // read "Unknown".
    struct TText {
        int digit;
        const char* text;
    } protections[] = {{0, "Unprotected"},          {1, "Write Protected"}, {2, "Read Protected"},
                       {3, "Read/Write Protected"}, {4, "Unknown"},         {-1, "Unknown"}};
    for (const TText& p : protections) {
        w.SetProtectStatus(p.digit);
        EXPECT_EQ(w.LblProtectStatus->Caption(), p.text) << p.digit;
    }

    const TText changes[] = {{1, "Changed"}, {0, "Unchanged"}, {9, "Unknown"}};
    for (const TText& c : changes) {
        w.SetTimerCounterChanged(c.digit);
        EXPECT_EQ(w.LblTimCntChanged->Caption(), c.text) << c.digit;
        EXPECT_FALSE(w.CmdConfirm->Enabled()) << "never outside the Lumivex family";
    }
}

TEST_F(PlcStatusWindow, ConfirmIsOfferedOnlyToALumivexPlcWithChangedPresets)
{
    CTesrin lumivex;
    TNvtSeriesPLCStatus& w = Open(lumivex);
    EXPECT_TRUE(w.CmdConfirm->Enabled()) << "a Lumivex window opens with Confirm offered";
    // The 1 comes back after the 2 to show that an unknown state disables Confirm only until
    // changed presets are reported again.
    for (int digit : {0, 1, 2, 1}) {
        w.SetTimerCounterChanged(digit);
        EXPECT_EQ(w.CmdConfirm->Enabled(), digit == 1) << digit;
    }
}

TEST_F(PlcStatusWindow, TypeCodesNameTheModelOrShowTwoDigits)
{
    CNorvet norvet;
    TNvtSeriesPLCStatus& w = Open(norvet);
    // A code without a model name is shown as two digits, so 3 becomes 03. The character '/'
    // stands just before '0', which makes its code -1, and that already fills both places.
    struct TType {
        int code;
        const char* text;
    } types[] = {{1, "DC NPRT 14/10"}, {2, "DC NPRT 09/07"}, {4, "DC NPRT 06/04"}, {10, "AC NPRT 09/07"},
                 {17, "DC  PRT 14/10"}, {18, "DC  PRT 09/07"}, {20, "DC  PRT 06/04"}, {3, "03"},
                 {'/' - '0', "-1"},     {0, "00"}};
    for (const TType& t : types) {
        w.SetPlcTypeCode(t.code);
        EXPECT_EQ(w.LblPlcType->Caption(), t.text) << t.code;
    }

    CTesrin lumivex;
    TNvtSeriesPLCStatus& l = Open(lumivex, 6);
    l.SetPlcTypeCode(0);
    EXPECT_EQ(l.LblPlcType->Caption(), "LMZ-A10") << "a family that names its models";
    l.SetPlcTypeCode(5);
    EXPECT_EQ(l.LblPlcType->Caption(), "05") << "a code the family does not name";
}

TEST_F(PlcStatusWindow, VersionErrorWordAndDeviceNumberFormats)
{
    CSorbel dravon;
    TNvtSeriesPLCStatus& d = Open(dravon, 7);
    // Read as hexadecimal, 100 would show 64; below, 0x100 would show 256 in decimal. The same
    // caption from both inputs therefore proves two different formats.
    d.SetFirmwareVersion(100);
    EXPECT_EQ(d.LblVersion->Caption(), " 100") << "Dravon: decimal";

    CNorvet norvet;
    TNvtSeriesPLCStatus& w = Open(norvet, 5);
    w.SetFirmwareVersion(0x100);
    EXPECT_EQ(w.LblVersion->Caption(), " 100") << "others: hexadecimal";
    // Four places are a minimum: a longer version is shown whole and not cut.
    w.SetFirmwareVersion(0xABCDE);
    EXPECT_EQ(w.LblVersion->Caption(), "ABCDE");

    // Only the first word is shown, in four hexadecimal digits. If it is 0 the field stays blank
    // even though the second word is 9, and an empty list is blank too.
    struct TError {
        std::vector<unsigned short> words;
        const char* text;
    } errors[] = {{{4, 1}, "0004"}, {{0xA0F1}, "A0F1"}, {{0, 9}, ""}, {{}, ""}};
    for (const TError& e : errors) {
        w.SetErrorStatus(e.words);
        EXPECT_EQ(w.LblErrorCode->Caption(), e.text);
    }

    CommunicationData& data = link.Network(0).GetCommunicationData();
    data.SetNetworkType(1);
    // The network type is looked up when this is called, so it has to be called again after each
    // change of type.
    w.SetDeviceNumber();
    EXPECT_EQ(w.LblNumeric->Caption(), "5") << "one-to-N";
    data.SetNetworkType(0);
    w.SetDeviceNumber();
    EXPECT_EQ(w.LblNumeric->Caption(), "255") << "one-to-one";

    w.SetScanTime("3.5", "12.7");
    w.SetCalendar("05/06/07 Sun 12:34:56");
    EXPECT_EQ(w.LblScanTime->Caption(), "3.5");
    EXPECT_EQ(w.LblScanTimeMax->Caption(), "12.7");
    EXPECT_EQ(w.TxtCalender->Caption(), "05/06/07 Sun 12:34:56");
}

TEST_F(PlcStatusWindow, MasterTypeTwoHasNoCalendarButton)
{
    for (unsigned char master : {2, 4}) {
        CNorvet norvet;
        norvet.SetPLCMasterType(master);
        EXPECT_EQ(Open(norvet).CmdCalendarModify->Enabled(), master != 2) << int(master);
        // Frees the window while its PLC, local to this pass, still exists, and before the next
        // pass opens device 5 again.
        window.reset();
    }
}

TEST_F(PlcStatusWindow, TheWindowsOfTwoPlcsOpenSideBySideUnderOneOwner)
{
    CNorvet first, second;
    TForm owner(nullptr);
    // Each entry opens one kind of window for a device number, so the same check runs on all
    // three. Only the Norvet window is also handed a PLC, a different one for each device.
    const std::pair<const char*, std::function<TForm*(unsigned char device)>> kinds[] = {
        {"Norvet status", [&](unsigned char device) -> TForm* {
             return OpenNvtSeriesPLCStatus(&owner, 0, device, device == 5 ? &first : &second);
         }},
        {"Kvx status", [&](unsigned char device) -> TForm* { return OpenPlkStatus(&owner, 0, device); }},
        {"Halvic communication status", [&](unsigned char device) -> TForm* { return OpenHvcCommStatus(&owner, 0, device); }},
    };
    for (const auto& [what, open] : kinds) {
        SCOPED_TRACE(what);
        TForm* a = open(5);
        TForm* b = open(6);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_NE(a->Name(), b->Name());
        // Both go before the next kind opens devices 5 and 6 under the same owner.
        TComponent::Free(a);
        TComponent::Free(b);
    }
}

TEST_F(PlcStatusWindow, ClosingForgetsTheWindowInThePlcAndCountsDown)
{
    CNorvet norvet;
    TNvtSeriesPLCStatus* w = &Open(norvet);
    // The window is closed by the click below, so the fixture gives up its ownership and does not
    // free it a second time.
    window.release();
    EXPECT_EQ(services.OnlineDialogCount(), 1);
    TUserInput::Click(*w->CmdClose);
    // Works off the queued messages first, so that a close finished through the queue is complete
    // when the checks run.
    Application()->ProcessMessages();
    EXPECT_EQ(norvet.GetPLCStatusDialog(), nullptr);
    EXPECT_EQ(services.OnlineDialogCount(), 0);

    // The PLC going away first closes its window without reaching back into it.
    auto halvic = std::make_unique<CHalvic>();
    Open(*halvic, 6);
    window.release();
    // Destroys the PLC while its window is still open. The count falling back to 0 shows that the
    // window was closed with it.
    halvic.reset();
    Application()->ProcessMessages();
    EXPECT_EQ(services.OnlineDialogCount(), 0);
}

} // namespace
