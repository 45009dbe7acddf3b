// The PLC status window and its dialogs, shown by the Qt backend and kept as pictures.
#include "dialogs/online/calendar.h"
#include "dialogs/online/comm_status.h"
#include "dialogs/online/error_codes.h"
#include "dialogs/online/kvx_status.h"
#include "dialogs/online/password.h"
#include "dialogs/online/plc_status.h"
#include "families/norvet/norvet_models.h"
#include "families/sorbel/sorbel.h"
#include "families/tesrin/tesrin.h"
#include "plc/main_window_services.h"
#include "platform/ui/std_controls.h"
#include "layout_check.h"
#include "qt_test_fixture.h"
#include "support/network_services.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using QtOnlineStatus = QtTest;

// Opens the status windows, error lists and small dialogs one at a time, fills them with fixed
// values, lets Qt settle and saves a picture of each under its class name. Services and a PLC
// registered on the stack stand behind the windows, so they are set up first and withdrawn last.
// Besides the pictures, the test checks that the error windows' texts can be read whole for a
// range of error codes. Each window is hidden before the next one is shown.
TEST_F(QtOnlineStatus, ShowsTheStatusWindowAndItsDialogs)
{
    TNetworkMainWindowServices services;
    SetMainWindowServices(&services);
    CNorvet norvet;
    // The pair 0, 1 given here is the one the status windows below are opened with.
    services.RegisterNetworkPlc(0, 1, &norvet);

    TOwned<TNvtSeriesPLCStatus> status(OpenNvtSeriesPLCStatus(nullptr, 0, 1, &norvet));
    status->SetRunStop(0);
    status->SetTimerCounterChanged(0);
    status->SetProtectStatus(1);
    status->SetPlcTypeCode(17);
    status->SetErrorStatus({0x0081});
    status->SetScanTime("3.50", "9.0");
    status->SetCalendar("26/12/13 (Sun) 12:34:56");  // as the PLC's clock reads
    status->SetFirmwareVersion(0x120);
    Settle();
    // An ASSERT rather than an EXPECT: it leaves the test at once, so no picture is asked of a
    // null window.
    ASSERT_NE(Window(status.get()), nullptr);
    SaveScreenshot(Window(status.get()), "TNvtSeriesPLCStatus", "dialogs");
    status->Hide();

    const std::vector<unsigned short> words = {0x3081, 6, 100, 2, 3, 0x14};
    TOwned<TNvtErrorCodes> errors(new TNvtErrorCodes(nullptr));
    errors->Prepare(&norvet, &words);
    errors->Show();
    Settle();
    EXPECT_TRUE(Widget(errors->LblError[12])->isVisible());
    SaveScreenshot(Window(errors.get()), "TNvtErrorCodes", "dialogs");
    errors->Hide();

    // Every family's explanation of every syntax and execution error can be read whole.
    std::unique_ptr<CPlc> lumivex(NewTesrin()), dravon(NewSorbel());
    // The name does three jobs: it picks the PLC in the loop, labels a failure and names the
    // picture.
    const std::pair<std::string, TOwned<TNvtErrorCodes>> errorWindows[] = {
        {"TNvtErrorCodes", TOwned<TNvtErrorCodes>(new TNvtErrorCodes(nullptr))},
        {"TesrinErrorCodesDlg", TOwned<TNvtErrorCodes>(new TesrinErrorCodesDlg(nullptr))},
        {"DzsrberrorcodesDlg", TOwned<TNvtErrorCodes>(new DzsrberrorcodesDlg(nullptr))},
    };
    for (const auto& [name, window] : errorWindows) {
        CPlc* plc = name == "TNvtErrorCodes" ? static_cast<CPlc*>(&norvet) : name == "TesrinErrorCodesDlg" ? lumivex.get() : dravon.get();
        window->Show();
        // The window stays open for the whole loop and is prepared anew for each code, so a text
        // left over from the previous code would show up here too.
        for (unsigned short code = 1; code <= 27; ++code) {
            // Code 17 gives 0x3081, 7, 100, 17, 17, 0x7F; codes 10 and 20 put 0 in the second
            // word. The cast is needed because the remainder is an int, which the braces would
            // refuse to narrow.
            const std::vector<unsigned short> codes = {0x3081, static_cast<unsigned short>(code % 10), 100, code, code, 0x7F};
            window->Prepare(plc, &codes);
            Settle();
            ExpectReadable(Window(window.get()), name + " error " + std::to_string(code));
        }
        // The first window's picture was already saved above with its own words. The other two are
        // pictured as the last code, 27, left them.
        if (name != "TNvtErrorCodes")
            SaveScreenshot(Window(window.get()), name, "dialogs");
        window->Hide();
    }

    TOwned<TCalender> calendar(new TCalender(nullptr));
    calendar->SetCaption("Set Calendar and Time");
    calendar->Show();
    Settle();
    SaveScreenshot(Window(calendar.get()), "TCalender", "dialogs");
    calendar->Hide();

    TOwned<TPassword> password(new TPassword(nullptr));
    password->SetCaption("Norvet Change Protect Status");
    // Hidden before the dialog is shown, so the picture is taken without this choice.
    password->RdoReprotect->SetVisible(false);
    password->Show();
    Settle();
    SaveScreenshot(Window(password.get()), "TPassword", "dialogs");
    password->Hide();

    TOwned<THvcCommStatus> comm(OpenHvcCommStatus(nullptr, 0, 1));
    comm->SetBaudRate(3);
    comm->SetDataBits(0);
    comm->SetParity(2);
    comm->SetStopBits(0);
    comm->SetReceiveTimeout(0x0A);
    comm->SetCommMode(1);
    comm->SetSpecialMode(0);
    comm->SetOtherErrors(0);
    comm->SetReceiveStatus(2);
    comm->SetTransmitStatus(4);
    comm->SetCommSelectSwitch(1);
    comm->SetFunctionSelectSwitch(0);
    Settle();
    SaveScreenshot(Window(comm.get()), "THvcCommStatus", "dialogs");
    comm->Hide();

    TOwned<TPlkStatus> kvx(OpenPlkStatus(nullptr, 0, 1));
    kvx->SetRunStop(1);
    kvx->SetTimerCounterChanged(0);
    kvx->SetScanTime(12, 0, 0, 0);
    kvx->SetFirmwareVersion(0x300);
    kvx->SetDeviceNumber();
    Settle();
    SaveScreenshot(Window(kvx.get()), "TPlkStatus", "dialogs");
    kvx->Hide();

    const std::vector<unsigned short> kvxWords = {0x0281, 2, 17};
    TOwned<TPlkErrorCodes> kvxErrors(new TPlkErrorCodes(nullptr));
    kvxErrors->Prepare(&norvet, &kvxWords);
    kvxErrors->Show();
    Settle();
    SaveScreenshot(Window(kvxErrors.get()), "TPlkErrorCodes", "dialogs");
    kvxErrors->Hide();

    // Destroys the status window while the services are still set; left to the end of the scope,
    // it would go after they are withdrawn.
    status.reset();
    // The services are a local of this test, so the global pointer must not outlive them.
    SetMainWindowServices(nullptr);
}

} // namespace
