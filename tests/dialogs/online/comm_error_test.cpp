// Online > Communication Error in the running main window: the preferred port's 42 counters, as
// the document's exchanges with the simulated PLC count them.
#include "app/app_fixture.h"

#include "app/online_dialog_makers.h"
#include "dialogs/online/comm_error.h"
#include "families/norvet/norvet_models.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "plc/link/comm_errors.h"
#include "plc/link/plc_network.h"
#include "plc/plc.h"
#include "sim/norvet_plc_sim.h"
#include "support/ui_recorder.h"
#include "support/line_state.h"
#include "support/settings_file.h"

namespace {

// Runs the Communication Error command in a started main window and compares the dialog's labels
// with the counters kept by a port's network. The link supplies the simulated ports and the
// settings file. Each test starts the window itself, after any preference it needs at start-up has
// been written.
class CommErrorDialog : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        InstallOnlineDialogs();
        // The override has to be in place before a test calls Start, so that settings come from
        // the link's own file.
        SetIniFileNameOverride(link.IniFile());
        ASSERT_TRUE(IniWriteString(link.IniFile(), "Preferences", "Default PLC", "Norvet"));
    }
    void TearDown() override
    {
        // The base class takes the window down while the override still holds; only then is the
        // file name given back.
        AppTest::TearDown();
        SetIniFileNameOverride("");
    }
    // Clicks the menu command, then searches the frame's components. The loop runs on after a
    // match, so with several dialogs open the last one in the list is returned, and with none open
    // the result is null.
    TCommunicationErrorDialog* Open()
    {
        TUserInput::MenuClick(*frame->Find<TMenuItem>("IDM_CommunicationError"));
        TCommunicationErrorDialog* found = nullptr;
        for (int i = 0; i < frame->ComponentCount(); ++i)
            if (auto* d = dynamic_cast<TCommunicationErrorDialog*>(frame->Components(i)))
                found = d;
        return found;
    }
    // What the dialog shows against what the port's network counts.
    static void ExpectShown(const TCommunicationErrorDialog& d, const CPlcNetwork& network)
    {
        // Labels are indexed from 0 and counters from 1, so counter 8 is read from label 7.
        // Counter 0 is the total and has no label here, hence the start at 1.
        for (int n = 1; n <= 42; ++n)
            EXPECT_EQ(d.LblCommErrorValue[static_cast<std::size_t>(n - 1)]->Caption(),
                      std::to_string(network.GetErrorCount(static_cast<unsigned char>(n))))
                << "counter " << n;
    }

    // Three ports, because the tests reach up to COM3, which is index 2.
    TSimLink link{3, "", 0.1};
};

TEST_F(CommErrorDialog, TheCountersGrowOnScreenAsTheMonitoredPlcMisbehaves)
{
    TNorvetPlcSim sim(link.Far(0));
    sim.Start();
    TMDIFrame& f = Start({}, true);
    TDocumentWindow& window = OpenDocumentWindow(f);
    CPlc* plc = window.GetPlc();
    // The PLC is registered at port 0, device 0 before monitoring of that port is switched on.
    f.RegisterNetworkPlc(0, 0, plc);
    f.SetMonitoring(0, true);
    CPlcNetwork& network = *f.GetPortNetwork(0);

    TCommunicationErrorDialog* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Caption(), "Communication Error");
    EXPECT_EQ(d->FormStyle(), fsStayOnTop);
    // With no COM Port preference written, the command picks COM1, index 0, and that network holds
    // a pointer to the dialog.
    EXPECT_EQ(network.GetErrorDialog(), d);
    EXPECT_EQ(d->LblCommErrorPrompt[0]->Caption(), "OF");
    // Index 18 is counter 19, the one both the NG and the NAK cases below must raise.
    EXPECT_EQ(d->LblCommErrorPrompt[18]->Caption(), "PLC Returned NG Code:");
    EXPECT_EQ(d->LblCommErrorPrompt[41]->Caption(), "Other:");
    ExpectShown(*d, network);

    struct Case {
        const char* name;
        TNorvetSimFault fault;
        int counter;   // the counter the fault must raise
    };
    const Case cases[] = {
        {"silence", {TNorvetSimFault::kSilent, '0', 0, 3}, 14},
        {"wrong block check", {TNorvetSimFault::kWrongBcc, '0', 0, 3}, 16},
        {"NG", {TNorvetSimFault::kNg, '1', 0, 1}, 19},
        {"NAK digit", {TNorvetSimFault::kNak, '2', 0, 1}, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counts carry over from case to case, so each case compares with its own starting values.
        // The NAK case has to push counter 19 beyond what the NG case left there.
        const int before = network.GetErrorCount(static_cast<unsigned char>(c.counter));
        const int total = network.GetErrorCount(0);
        sim.ClearFaults();
        sim.Inject(c.fault);
        // The answer is not used; the request only provides an exchange for the injected fault to
        // spoil.
        RunOnLineAndWait<int>(*plc, [](CPlc& p) { return p.IsRunning(); });
        sim.ClearFaults();
        // The fault is removed and the line reset before the next case makes its request.
        sim.ResetLine();
        // A greater-than check leaves open how many times one fault is counted.
        EXPECT_GT(network.GetErrorCount(static_cast<unsigned char>(c.counter)), before);
        EXPECT_GT(network.GetErrorCount(0), total);
        // The dialog has not been reopened, so matching labels mean that counting itself updates
        // the screen.
        ExpectShown(*d, network);
    }

    // A valid send request counts in its own slot only; the total stays.
    const int total = network.GetErrorCount(0);
    // Port 0 is COM1. The request lands in counter 8, shown by label 7.
    ReportCommError(0, ceValidRequest);
    EXPECT_EQ(network.GetErrorCount(0), total);
    EXPECT_EQ(d->LblCommErrorValue[7]->Caption(), std::to_string(network.GetErrorCount(8)));
    EXPECT_GT(network.GetErrorCount(8), 0);

    // Clear zeroes all 43, the total included.
    TUserInput::Click(*d->CmdClear);
    for (int n = 0; n < kCommErrorCounterCount; ++n)
        EXPECT_EQ(network.GetErrorCount(static_cast<unsigned char>(n)), 0) << n;
    // The labels must drop to zero with the counters, without the command being given again.
    ExpectShown(*d, network);

    // The command again focuses and refreshes the one dialog.
    network.IncrementErrorCount(5);
    EXPECT_EQ(Open(), d);
    // Clear left counter 5 at 0, so the single increment makes label 4 read 1.
    EXPECT_EQ(d->LblCommErrorValue[4]->Caption(), "1");

    // Emptying the log first makes the size check below count this click alone.
    Recorder().ClearHelpAndViewerLogs();
    TUserInput::Click(*d->CmdHelp);
    // A fatal check, because the next lines read entry 0.
    ASSERT_EQ(Recorder().HelpLog().size(), 1u);
    EXPECT_EQ(Recorder().HelpLog()[0].context, 150);
    EXPECT_EQ(Recorder().HelpLog()[0].file, plc->HelpFileName());

    // Closing: the port forgets the dialog; the counters stay with the port.
    TUserInput::Click(*d->CmdClose);
    // Pending releases are carried out first, so the port's pointer is examined after the closed
    // dialog is gone.
    Application()->ProcessReleases();
    EXPECT_EQ(network.GetErrorDialog(), nullptr);
    EXPECT_EQ(network.GetErrorCount(5), 1);
}

// The document is opened but never monitored; the COM Port preference alone selects whose counters
// appear.
TEST_F(CommErrorDialog, ThePreferredPortDecidesWhateverThePlcUses)
{
    ASSERT_TRUE(IniWriteString(link.IniFile(), "Preferences", "COM Port", "COM3"));
    TMDIFrame& f = Start({}, true);
    OpenDocumentWindow(f);
    f.GetPortNetwork(2)->IncrementErrorCount(17);
    // Different counters are raised on the two ports: 17 on COM3 and 16 on COM1. A dialog reading
    // COM1 would show 0 in label 16 and 1 in label 15, the reverse of what is expected.
    f.GetPortNetwork(0)->IncrementErrorCount(16);
    TCommunicationErrorDialog* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(f.GetPortNetwork(2)->GetErrorDialog(), d);   // it shows COM3's errors
    EXPECT_EQ(d->LblCommErrorValue[16]->Caption(), "1");
    EXPECT_EQ(d->LblCommErrorValue[15]->Caption(), "0");
    // The close box closes it as Close does.
    TUserInput::CloseBox(*d);
    Application()->ProcessReleases();
    EXPECT_EQ(f.GetPortNetwork(2)->GetErrorDialog(), nullptr);
}

// The preference is rewritten between two commands in the same session, so the port must be looked
// up at each command and not just at start-up.
TEST_F(CommErrorDialog, EachPortHasItsWindowBesideTheOthers)
{
    Start({}, true);
    OpenDocumentWindow(*frame);
    ASSERT_TRUE(IniWriteString(link.IniFile(), "Preferences", "COM Port", "COM3"));
    TCommunicationErrorDialog* third = Open();
    ASSERT_TRUE(IniWriteString(link.IniFile(), "Preferences", "COM Port", "COM1"));
    TCommunicationErrorDialog* first = Open();
    ASSERT_NE(third, nullptr);
    ASSERT_NE(first, nullptr);
    // Both dialogs are now open. The check relies on Open returning the last match, which must be
    // the newly made one.
    EXPECT_NE(first, third);
    EXPECT_EQ(frame->GetPortNetwork(2)->GetErrorDialog(), third);
    EXPECT_EQ(frame->GetPortNetwork(0)->GetErrorDialog(), first);
}

// No document is opened, so there is no ladder window's PLC to name the help file. The expected
// name comes from a temporary CNorvet, matching the Default PLC that SetUp wrote.
TEST_F(CommErrorDialog, WithoutALadderWindowHelpTakesTheDefaultPlcsFile)
{
    Start({}, true);
    TCommunicationErrorDialog* d = Open();
    ASSERT_NE(d, nullptr);
    Recorder().ClearHelpAndViewerLogs();
    TUserInput::Click(*d->CmdHelp);
    ASSERT_EQ(Recorder().HelpLog().size(), 1u);
    EXPECT_EQ(Recorder().HelpLog()[0].context, 150);
    EXPECT_EQ(Recorder().HelpLog()[0].file, CNorvet().HelpFileName());
}

} // namespace
