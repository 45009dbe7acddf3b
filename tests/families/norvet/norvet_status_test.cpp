/*
 * Drives the status monitoring of the PLC classes with scripted readings and windows that record
 * each call. A monitor step reads the PLC, stores the values in MonitorValues and writes to
 * whichever windows are open. A refresh flag per window makes the first step after opening write
 * the full set of fields, and later steps write only differences. The tests also cover who closes
 * a window, and that dialogs receive the right PLC and data.
 */
#include "families/norvet/norvet_models.h"
#include "families/tesrin/tesrin.h"
#include "norvet_test_support.h"
#include "plc/main_window_services.h"
#include "support/recording_services.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Installs recording services for the main window and takes them out again before the members are
// destroyed, so that the global pointer does not outlive its object.
class NorvetStatus : public ::testing::Test {
protected:
    void SetUp() override { SetMainWindowServices(&services); }
    void TearDown() override { SetMainWindowServices(nullptr); }
    TRecordingMainWindowServices services;
    TTestNorvetDialogs dialogs;
};

TEST_F(NorvetStatus, StatusWindowOpensOnceAndClosesWithThePlc)
{
    auto plc = std::make_unique<TScriptedHalvic>();
    plc->SetComPort(2);
    plc->SetDeviceNumber(5);
    // Registered under the same port and device number that were set on the PLC, the pair that the
    // window is then expected to receive.
    services.RegisterNetworkPlc(2, 5, plc.get());

    IPlcWindow* window = plc->CreatePLCStatusDialog(nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(dialogs.port, 2);
    EXPECT_EQ(dialogs.device, 5);
    EXPECT_EQ(dialogs.givenPlc, plc.get());
    // A second request returns the open window and gives it the focus; no other window is made.
    EXPECT_EQ(plc->CreatePLCStatusDialog(nullptr), window);
    EXPECT_EQ(dialogs.statusWindowsMade, 1);
    EXPECT_EQ(dialogs.lastStatusWindow->focus, 1);

    // Destroying the PLC closes its window. The dialogs object belongs to the fixture and outlives
    // the PLC, so it can still be asked afterwards.
    plc.reset();
    EXPECT_TRUE(dialogs.statusWindowClosed);
}

TEST_F(NorvetStatus, WithoutAWindowOnlyStatusAndErrorsAreRead)
{
    TScriptedHalvic plc;
    MonitorValues& values = *plc.GetMonitorValues();
    // Set to 0 so that the 1 expected below has to come from the step itself. It asks for a full
    // write once a window opens.
    values.statusRefresh = 0;
    plc.errorWords = {0x0010, 2};
    plc.RunPLCStatusMonitor(&values);
    EXPECT_EQ(values.statusRefresh, 1);
    EXPECT_EQ(values.runState, 1);
    EXPECT_EQ(values.protect, '1');
    EXPECT_EQ(values.type, '0');
    // Of the two error words read, the first is the one kept here.
    EXPECT_EQ(values.errorWord, 0x0010);
    // The calendar and the version are needed just for display, so they are not read while no
    // window is open.
    EXPECT_EQ(plc.calendarReads, 0);
    EXPECT_EQ(values.firmwareVersion, 0u);
}

TEST_F(NorvetStatus, FirstRefreshWritesEveryFieldThenOnlyChanges)
{
    TScriptedHalvic plc;
    MonitorValues& values = *plc.GetMonitorValues();
    values.runState = 1;   // stale values from before the window opened
    plc.CreatePLCStatusDialog(nullptr);
    TRecordingStatusWindow* window = dialogs.lastStatusWindow;
    plc.errorWords = {7};

    plc.RunPLCStatusMonitor(&values);
    // The comparison includes the order, so rearranging the writes in the monitor step breaks it
    // even if the same fields are written.
    const std::vector<std::string> all = {"RunStop 0",   "TimerCounter 0", "Protect 1", "Type 0", "Error 7",
                                          "Scan 1/2 3/4", "Calendar 26/12/12 (Sat) 10:00:00", "Version 120",
                                          "Device"};
    EXPECT_EQ(window->calls, all);
    EXPECT_EQ(values.statusRefresh, 0);

    window->calls.clear();
    plc.RunPLCStatusMonitor(&values);
    EXPECT_TRUE(window->calls.empty());

    // The first character is the run state and the third the protection, so "10300" changes two
    // fields. The scan numbers share one field: changing the last of them rewrites all four.
    plc.status = "10300";
    plc.scan[3] = 9;
    plc.RunPLCStatusMonitor(&values);
    EXPECT_EQ(window->calls, (std::vector<std::string>{"RunStop 1", "Protect 3", "Scan 1/2 3/9"}));

    // A failed status read leaves the stored values and the window alone.
    window->calls.clear();
    plc.status = "00000";
    plc.statusResult = 0;
    plc.RunPLCStatusMonitor(&values);
    EXPECT_TRUE(window->calls.empty());
    EXPECT_EQ(values.runState, 0);
}

TEST_F(NorvetStatus, ReopenedWindowGetsEveryFieldZeroesIncluded)
{
    TScriptedHalvic plc;
    // All zeroes, so a refresh that merely compared with zeroed stored values would leave these
    // fields blank.
    plc.scan[0] = plc.scan[1] = plc.scan[2] = plc.scan[3] = 0;
    plc.version = 0;
    const std::vector<std::string> all = {"RunStop 0",   "TimerCounter 0", "Protect 1", "Type 0",
                                          "Scan 0/0 0/0", "Calendar 26/12/12 (Sat) 10:00:00", "Version 0",
                                          "Device"};   // an error word of 0 leaves its field empty
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        plc.CreatePLCStatusDialog(nullptr);
        TRecordingStatusWindow* window = dialogs.lastStatusWindow;
        plc.RunPLCStatusMonitor(plc.GetMonitorValues());
        EXPECT_EQ(window->calls, all);
        // Unlinked before the delete, because the PLC would otherwise go on using a destroyed
        // window. The step that follows runs without a window and marks the next opening for a
        // full write.
        plc.SetPLCStatusDialog(nullptr);
        delete window;
        plc.RunPLCStatusMonitor(plc.GetMonitorValues());
    }
}

// A Halvic's second turn writes only what changed between the turns, in each window.
TEST_F(NorvetStatus, HalvicWindowsRewriteOnlyWhatChanged)
{
    struct Row {
        const char* what;
        bool statusWindow;
        std::string status, modeBefore, modeAfter;
        std::vector<std::string> statusCalls, commCalls;
    };
    // The third mode character matters only while the second is '1': "012345" to "013345" gives
    // SpecialMode 3, but "002345" to "003345" writes nothing.
    const std::vector<Row> rows = {
        {"nothing changed, both windows", true, "00100", "012345", "012345", {}, {}},
        {"run state, both windows", true, "10100", "012345", "012345", {"RunStop 1"}, {}},
        {"modem mode alone", false, "00100", "012345", "013345", {}, {"SpecialMode 3"}},
        {"modem mode alone, both windows", true, "00100", "012345", "013345", {}, {"SpecialMode 3"}},
        {"third mode character out of modem mode", false, "00100", "002345", "003345", {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto plc = std::make_unique<TScriptedHalvic>();
        if (row.statusWindow)
            plc->CreatePLCStatusDialog(nullptr);
        plc->CreateCommStatusDialog(nullptr);
        plc->commMode = row.modeBefore;
        // The first turn writes everything. Its calls are cleared below, so the lists hold just
        // what the second turn wrote.
        plc->RunPLCStatusMonitor(plc->GetMonitorValues());
        if (row.statusWindow)
            dialogs.lastStatusWindow->calls.clear();
        dialogs.lastCommWindow->calls.clear();
        plc->status = row.status;
        plc->commMode = row.modeAfter;
        plc->RunPLCStatusMonitor(plc->GetMonitorValues());
        if (row.statusWindow) {
            EXPECT_EQ(dialogs.lastStatusWindow->calls, row.statusCalls);
        }
        EXPECT_EQ(dialogs.lastCommWindow->calls, row.commCalls);
    }
}

TEST_F(NorvetStatus, SmallBaseUnitHasNoCalendar)
{
    TScriptedHalvic plc;
    // Master type 2 has no calendar, so the step must neither read it nor write its field.
    plc.SetPLCMasterType(2);
    plc.CreatePLCStatusDialog(nullptr);
    plc.RunPLCStatusMonitor(plc.GetMonitorValues());
    EXPECT_EQ(plc.calendarReads, 0);
    // With position 0, rfind can match at the start of the text alone, which makes this a prefix
    // test.
    for (const auto& call : dialogs.lastStatusWindow->calls)
        EXPECT_EQ(call.rfind("Calendar", 0), std::string::npos);
}

TEST_F(NorvetStatus, CommunicationStatusWindowOfTheHalvic)
{
    auto plc = std::make_unique<TScriptedHalvic>();
    IHvcCommStatusWindow* window = plc->CreateCommStatusDialog(nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(plc->CreateCommStatusDialog(nullptr), window);
    EXPECT_EQ(dialogs.commWindowsMade, 1);

    MonitorValues& values = *plc->GetMonitorValues();
    plc->RunPLCStatusMonitor(&values);
    const std::vector<std::string> expected = {
        "CommMode 1",   "OtherErrors 2", "ReceiveStatus 3", "TransmitStatus 4", "BaudRate 5",
        "DataBits 6",   "Parity 7",      "StopBits 8",      "ReceiveTimeout 31", "CommSelect 0",
        "SpecialMode 2", "FunctionSelect 5",   // mode "1" shows the third character
    };
    EXPECT_EQ(dialogs.lastCommWindow->calls, expected);
    EXPECT_EQ(values.commStatusRefresh, 0);

    // Only what changed is written; any other second mode character is shown itself.
    dialogs.lastCommWindow->calls.clear();
    // The second character is now '3', so it is shown itself and the third no longer counts:
    // SpecialMode goes from 2 to 3.
    plc->commMode = "0312x5";
    // The last two characters are a hexadecimal number: "1E" gives a timeout of 30. The other
    // characters match the earlier reading, so their fields stay unwritten.
    plc->commStatus = "0123456781E";
    plc->RunPLCStatusMonitor(&values);
    EXPECT_EQ(dialogs.lastCommWindow->calls, (std::vector<std::string>{"ReceiveTimeout 30", "SpecialMode 3"}));

    // The window closes itself and unlinks; a later step marks the next window for a full refresh.
    plc->SetCommStatusDialog(nullptr);
    delete dialogs.lastCommWindow;
    plc->RunPLCStatusMonitor(&values);
    EXPECT_EQ(values.commStatusRefresh, 1);

    // Opened once more so that there is a window for the PLC's destruction to close.
    plc->CreateCommStatusDialog(nullptr);
    plc.reset();
    EXPECT_TRUE(dialogs.commWindowClosed);
}

TEST_F(NorvetStatus, ModalDialogsGetThePlcAndItsData)
{
    CNorvet plc;
    plc.GetMonitorValues()->errorWords = {3, 4};
    plc.ExcutePLCErrorDialog(nullptr);
    EXPECT_EQ(dialogs.errorDialogs, 1);
    EXPECT_EQ(dialogs.errorWordsShown, (std::vector<unsigned short>{3, 4}));
    plc.ExcutePasswordDialog(nullptr, "Protected", &plc);
    EXPECT_EQ(dialogs.passwordStatus, "Protected");
    EXPECT_EQ(plc.PLCHardwareSettings(nullptr, nullptr), 1);
    // PLCHardwareSettings passes the dialog's answer through, so changing the answer changes the
    // result.
    dialogs.hardwareAnswer = 0;
    EXPECT_EQ(plc.PLCHardwareSettings(nullptr, nullptr), 0);
}

// A Lumivex PLC's error codes and password open in the series' dialogs, also with the Lumivex
// dialog layer installed on top (it has none of its own for them).
TEST_F(NorvetStatus, ALumivexOpensTheSeriesErrorAndPasswordDialogs)
{
    CTesrin plc;
    plc.GetMonitorValues()->errorWords = {7};
    plc.ExcutePLCErrorDialog(nullptr);
    EXPECT_EQ(dialogs.errorDialogs, 1);
    EXPECT_EQ(dialogs.errorWordsShown, (std::vector<unsigned short>{7}));
    plc.ExcutePasswordDialog(nullptr, "Protected", &plc);
    EXPECT_EQ(dialogs.passwordStatus, "Protected");
}

TEST(NorvetStatusNoDialogs, NothingOpensWithoutTheDialogLayer)
{
    // The tests' start installs the dialog layer as the program does: take it away for this one.
    INorvetDialogs* installed = &GetNorvetDialogs();
    SetNorvetDialogs(nullptr);
    CNorvet plc;
    EXPECT_EQ(plc.CreatePLCStatusDialog(nullptr), nullptr);
    EXPECT_EQ(plc.GetPLCStatusDialog(), nullptr);
    EXPECT_EQ(plc.PLCHardwareSettings(nullptr, nullptr), 0);
    // The checks above are EXPECT and not ASSERT, so a failing one does not return early and skip
    // this restore.
    SetNorvetDialogs(installed);
}

} // namespace
