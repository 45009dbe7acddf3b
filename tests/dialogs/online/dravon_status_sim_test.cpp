// The PLC status window of a Dravon controller against the simulated Dravon PLC on a pty: the
// refresh fills it (type from the fifth status character, whole-millisecond scan times, decimal
// version), Start and Stop drive M8000, the presets clear with T only, Details opens the Dravon
// error dialog and the password dialog protects and releases with 32-character codes.
#include <functional>

#include "dialogs/online/error_codes.h"
#include "dialogs/online/password.h"
#include "families/norvet/norvet_frame.h"
#include "families/sorbel/sorbel.h"
#include "platform/ui/ext_controls.h"
#include "status_sim_fixture.h"

namespace {

class DravonStatusSim : public TStatusSimFixture<CSorbel> {
protected:
    DravonStatusSim() : TStatusSimFixture(TSimFamily::kDravon) {}

    // Runs the password dialog from the window's button with a script for it.
    void Password(const std::function<void(DzpasswordDlg97&)>& script)
    {
        Headless().ExpectModal("Password", [&](TForm& form) { script(dynamic_cast<DzpasswordDlg97&>(form)); });
        TUserInput::Click(*window->CmdProtectModify);
    }
};

TEST_F(DravonStatusSim, TheRefreshShowsTheDravonFields)
{
    ASSERT_NE(window, nullptr);
    sim.SetDravonTypeCode('3');
    sim.SetScanTime(0x012, 3, 0x045, 6);
    sim.SetFirmwareVersion(0x0102);
    sim.SetWord('E', 0, 0x0050);
    Refresh();
    EXPECT_EQ(window->LblRunStop->Caption(), "Stopped");
    EXPECT_EQ(window->CmdPlcStart->Caption(), "Start");
    EXPECT_EQ(window->LblPlcType->Caption(), "DRZ-04");
    EXPECT_EQ(window->LblScanTime->Caption(), "18");
    EXPECT_EQ(window->LblScanTimeMax->Caption(), "69");
    EXPECT_EQ(window->LblVersion->Caption(), " 258");
    EXPECT_EQ(window->LblErrorCode->Caption(), "0050");
    EXPECT_EQ(window->LblProtectStatus->Caption(), "Unprotected");

    // Only the fifth status character names the type.
    sim.SetDravonTypeCode('5');
    Refresh();
    EXPECT_EQ(window->LblPlcType->Caption(), "DRZ-06");
}

TEST_F(DravonStatusSim, StartAndStopDriveM8000)
{
    Refresh();
    TUserInput::Click(*window->CmdPlcStart);
    EXPECT_TRUE(sim.Bit('M', 8000));
    EXPECT_EQ(Sent("0Wm80001"), 1);
    Refresh();
    ASSERT_EQ(window->CmdPlcStart->Caption(), "Stop");
    TUserInput::Click(*window->CmdPlcStart);
    EXPECT_FALSE(sim.Running());
    EXPECT_EQ(Sent("0Wm300"), 0);
    EXPECT_FALSE(services.IsCommunicationBusy());
}

TEST_F(DravonStatusSim, PresetsClearWithTheTimerClearOnly)
{
    TUserInput::Click(*window->CmdTimCntClear);
    EXPECT_EQ(Sent("0CT"), 1);
    EXPECT_EQ(Sent("0CC"), 0);
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(DravonStatusSim, DetailsOpensTheDravonErrorDialog)
{
    sim.SetWord('E', 0, 0x0081);
    sim.SetWord('E', 1, 2);
    sim.SetWord('E', 2, 100);
    Refresh();
    std::string form, address;
    Headless().ExpectModal("NvtErrorCodes", [&](TForm& dialog) {
        form = dialog.ClassName();
        address = dynamic_cast<TNvtErrorCodes&>(dialog).LblUserSyntaxErrorAddress->Caption();
        TUserInput::Click(*dynamic_cast<TNvtErrorCodes&>(dialog).CmdOK);
    });
    TUserInput::Click(*window->CmdErrorDetails);
    EXPECT_EQ(form, "DzsrberrorcodesDlg");
    EXPECT_EQ(address, "0050");
}

TEST_F(DravonStatusSim, ThePasswordDialogProtectsAndReleases)
{
    const std::string password = "Line-7 Press";
    std::string caption;
    Password([&](DzpasswordDlg97& dialog) {
        caption = dialog.Caption();
        EXPECT_FALSE(dialog.RdoReadProtect->Visible());
        TUserInput::Type(*dialog.TxtPassword, password);
        TUserInput::Click(*dialog.RdoReprotect);
        TUserInput::Type(*dialog.TxtConfirmPassword, password);
        TUserInput::Click(*dialog.CmdOK);
    });
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(sim.ProtectionKind(), '1');
    EXPECT_EQ(sim.DravonProtectCode(), NorvetHexEncode(reinterpret_cast<const unsigned char*>(password.data()),
                                                       password.size()) +
                                           std::string(8, '0'));
    EXPECT_EQ(sim.LastRequest().size(), 42u);

    // A wrong password: the PLC refuses, the box says so and the dialog stays with its entries.
    boxes.Answer(mrOk);
    Password([&](DzpasswordDlg97& dialog) {
        TUserInput::Type(*dialog.TxtPassword, "Line-7");
        TUserInput::Click(*dialog.CmdOK);
        EXPECT_EQ(dialog.TxtPassword->Text(), "Line-7");
        TUserInput::Click(*dialog.CndCancel);
    });
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Program protect cancel is failed.");
    EXPECT_EQ(sim.ProtectionKind(), '1');

    Password([&](DzpasswordDlg97& dialog) {
        TUserInput::Type(*dialog.TxtPassword, password);
        TUserInput::Click(*dialog.CmdOK);
    });
    EXPECT_EQ(sim.ProtectionKind(), '0');
    EXPECT_EQ(boxes.Count(), 1u);
    Refresh();
    EXPECT_EQ(window->LblProtectStatus->Caption(), "Unprotected");
}

} // namespace
