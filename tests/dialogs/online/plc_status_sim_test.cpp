// The PLC status window against the simulated Norvet PLC on a pty: the refresh fills it, its
// buttons reach the PLC, the calendar dialog writes the clock.
#include <ctime>

#include "dialogs/online/calendar.h"
#include "dialogs/online/error_codes.h"
#include "families/norvet/norvet_models.h"
#include "foundation/resource_strings.h"
#include "platform/system/modal_result.h"
#include "platform/ui/ext_controls.h"
#include "status_sim_fixture.h"

namespace {

// Drives the status window with user clicks against a simulated Norvet PLC and checks both ends:
// the captions in the window, and the requests, words and run state in the simulator. A typical
// test sets the simulator, refreshes so that the window learns the new state, and then clicks.
// Dialogs and message boxes open inside a click, so their scripts and answers are queued
// beforehand. The calendar tests build their dates with a helper that takes ordinary year and
// month numbers.
std::tm Moment(int year, int month, int day, int hour, int minute, int second)
{
    // The fields not set below stay 0, the weekday among them, so a Moment claims to be a Sunday
    // whatever its date.
    std::tm t{};
    // std::tm counts years from 1900 and months from 0: June 2005 is stored as 105 and 5.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

class PlcStatusSim : public TStatusSimFixture<CNorvet> {
protected:
    PlcStatusSim() : TStatusSimFixture(TSimFamily::kNorvet) {}
    // The calendar's clock outlives the fixture. Without this, a later test would still get the
    // fixed moment of 2030.
    ~PlcStatusSim() override { CalendarClock() = nullptr; }
};

TEST_F(PlcStatusSim, TheRefreshFillsEveryFieldAndLaterOnlyWhatChanged)
{
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(plc.CreatePLCStatusDialog(nullptr), window) << "a second request focuses the open window";
    sim.SetRunning(true);
    sim.SetWord('E', 0, 0x0004);
    sim.SetScanTime(3, 4, 9, 0);
    sim.SetFirmwareVersion(0x0120);
    Refresh();
    EXPECT_EQ(window->LblRunStop->Caption(), "Running");
    EXPECT_EQ(window->CmdPlcStart->Caption(), "Stop");
    EXPECT_EQ(window->LblTimCntChanged->Caption(), "Unchanged");
    EXPECT_EQ(window->LblProtectStatus->Caption(), "Unprotected");
    EXPECT_EQ(window->LblPlcType->Caption(), "DC NPRT 06/04");
    EXPECT_EQ(window->LblErrorCode->Caption(), "0004");
    EXPECT_EQ(window->LblScanTime->Caption(), "3.50");
    // Hexadecimal, padded with a blank to four places: 0x0120 gives a blank and 120, where decimal
    // would give 288.
    EXPECT_EQ(window->LblVersion->Caption(), " 120");
    EXPECT_FALSE(window->TxtCalender->Caption().empty());
    EXPECT_FALSE(window->LblNumeric->Caption().empty());

    // Something the test writes into a field stays until the PLC's value changes.
    window->LblRunStop->SetCaption("kept");
    Refresh();
    // Had the refresh set the caption again, it would read "Running", since the simulated PLC
    // still runs.
    EXPECT_EQ(window->LblRunStop->Caption(), "kept");
    sim.SetRunning(false);
    Refresh();
    EXPECT_EQ(window->LblRunStop->Caption(), "Stopped");
}

TEST_F(PlcStatusSim, StartAndStopDriveTheRunRelayAndAnUnknownStateStops)
{
    sim.SetRunning(true);
    TUserInput::Click(*window->CmdPlcStart);   // "Unknown": stops
    EXPECT_FALSE(sim.Running());
    // Brings the stopped state into the window, so that the button reads "Start" and the next
    // click starts the PLC.
    Refresh();
    ASSERT_EQ(window->CmdPlcStart->Caption(), "Start");
    TUserInput::Click(*window->CmdPlcStart);
    EXPECT_TRUE(sim.Running());
    EXPECT_FALSE(services.IsCommunicationBusy());

    // While no port monitors the run state is not known: the button says what it is for, and a
    // click says why it neither starts nor stops the PLC.
    link.Host().RecordPortMonitoring(0, false);
    window->FollowMonitoring();
    EXPECT_EQ(window->CmdPlcStart->Caption(), "Start/Stop");
    EXPECT_EQ(window->LblRunStop->Caption(), "");
    // Taken right before the click, so that an equal count afterwards shows that the click sent no
    // request.
    const std::size_t requests = sim.Requests().size();
    boxes.Answer(mrOk);
    TUserInput::Click(*window->CmdPlcStart);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_NE(boxes.Last().text.find("Norvet on COM1 is not known while it is not monitored"), std::string::npos)
        << boxes.Last().text;
    EXPECT_EQ(boxes.Last().owner, window);
    EXPECT_TRUE(sim.Running());
    EXPECT_EQ(sim.Requests().size(), requests) << "nothing is sent";
}

TEST_F(PlcStatusSim, ASilentPlcOffersRetryOrCancelForStartAndStop)
{
    sim.SetRunning(false);
    Refresh();
    ASSERT_EQ(window->CmdPlcStart->Caption(), "Start");
    sim.Inject({TNorvetSimFault::kSilent, '0', 0, -1});
    // The fault outlasts the first attempt: Retry runs into it again and brings the second box,
    // and Cancel ends the start there. One click therefore shows two boxes.
    boxes.Answer(mrRetry).Answer(mrCancel);
    TUserInput::Click(*window->CmdPlcStart);
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(boxes.Last().caption, "PLC Start");
    EXPECT_EQ(boxes.Last().text, LoadResString(9897) + "\n\nPLC start failed ...");
    EXPECT_EQ(boxes.Last().buttons, mbRetryCancel);
    EXPECT_EQ(boxes.Last().owner, window);
    EXPECT_FALSE(services.IsCommunicationBusy());

    // Stop on a PLC that falls silent offers the same choice.
    sim.ClearFaults();
    sim.ResetLine();
    sim.SetRunning(true);
    // The button has to read "Stop" before the click, and the refresh can only learn that from a
    // PLC that answers. That is why the first fault is cleared before and the second one injected
    // after.
    Refresh();
    ASSERT_EQ(window->CmdPlcStart->Caption(), "Stop");
    sim.Inject({TNorvetSimFault::kSilent, '0', 0, -1});
    boxes.Answer(mrCancel);
    TUserInput::Click(*window->CmdPlcStart);
    // The count runs through the whole test: two boxes from the start and one from the stop.
    ASSERT_EQ(boxes.Count(), 3u);
    EXPECT_EQ(boxes.Last().caption, "PLC Stop");
    EXPECT_EQ(boxes.Last().text, LoadResString(9897) + "\n\nPLC stop failed ...");
    EXPECT_FALSE(services.IsCommunicationBusy());
}

TEST_F(PlcStatusSim, DetailsShowsTheErrorWordsOfTheLastRefresh)
{
    sim.SetWord('E', 0, 0x0081);
    sim.SetWord('E', 1, 2);
    sim.SetWord('E', 2, 100);
    Refresh();
    std::string syntax, address;
    // The script copies the captions while the dialog is open, and its click on OK ends the modal
    // run, so that the click on the details button can return.
    Headless().ExpectModal("NvtErrorCodes", [&](TForm& form) {
        auto& d = dynamic_cast<TNvtErrorCodes&>(form);
        syntax = d.LblUserSyntaxError->Caption();
        address = d.LblUserSyntaxErrorAddress->Caption();
        TUserInput::Click(*d.CmdOK);
    });
    TUserInput::Click(*window->CmdErrorDetails);
    EXPECT_EQ(syntax, "Invalid opcode for basic instruction");
    // The address is the third error word in four decimal digits: 100 gives 0100, where
    // hexadecimal would give 0064.
    EXPECT_EQ(address, "0100");
}

TEST_F(PlcStatusSim, ClearAndResetButtonsSendTheirClears)
{
    // Any value but 0 will do; it lets the check after the loop see that the error word was really
    // cleared.
    sim.SetWord('E', 0, 7);
    struct TCase {
        TButton* button;
        const char* command;
    } cases[] = {{window->CmdErrorCancel, "0CE"}, {window->CmdTimCntClear, "0CT"},
                 {window->CmdInitComPort, "0CI"}, {window->CmdSystemReset, "0CZ"}};
    for (const TCase& c : cases) {
        TUserInput::Click(*c.button);
        EXPECT_EQ(Sent(c.command), 1) << c.command;
    }
    EXPECT_EQ(sim.Word('E', 0), 0);
    EXPECT_EQ(boxes.Count(), 0u) << "nothing is asked";
}

// The seven words are the year without its century, month, day, weekday counted from Sunday as 0,
// hour, minute and second. 4 December 1999 at 07:08:09 becomes 99, 12, 4, 6, 7, 8, 9.
TEST_F(PlcStatusSim, TheCalendarWritesThePickedMomentIntoW0ToW6)
{
    // The date and the time come from separate pickers. The date's own time of day is midnight in
    // both rows, so hours taken from the wrong picker would show up as 0.
    struct TCase {
        std::tm date, time;
        unsigned short words[7];
    } cases[] = {
        {Moment(2005, 6, 5, 0, 0, 0), Moment(2005, 6, 5, 23, 59, 59), {5, 6, 5, 0, 23, 59, 59}},   // a Sunday
        {Moment(1999, 12, 4, 0, 0, 0), Moment(1999, 12, 4, 7, 8, 9), {99, 12, 4, 6, 7, 8, 9}},    // a Saturday
    };
    for (const TCase& c : cases) {
        // A year that neither row picks, so writing the starting moment instead of the picked one
        // would fail. In std::tm, 2030 is 130.
        CalendarClock() = [] { return Moment(2030, 1, 2, 3, 4, 5); };
        Headless().ExpectModal("Calender", [&](TForm& form) {
            auto& dialog = dynamic_cast<TCalender&>(form);
            EXPECT_EQ(dialog.Caption(), "Set Calendar and Time");
            EXPECT_EQ(dialog.DtpDate->DateTime().tm_year, 130) << "starts at the computer's clock";
            dialog.DtpDate->UserSet(c.date);
            dialog.DtpTime->UserSet(c.time);
            TUserInput::Click(*dialog.CmdOK);
        });
        TUserInput::Click(*window->CmdCalendarModify);
        EXPECT_EQ(boxes.Count(), 0u);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(sim.Word('W', i), c.words[i]) << "W" << i;
    }
    EXPECT_FALSE(services.IsCommunicationBusy());

    // A refused write is told, and the dialog closes all the same.
    sim.Inject({TNorvetSimFault::kNak, '1', 0, -1});
    boxes.Answer(mrOk);
    // Nothing is picked here; OK sends the moment the dialog opened with, which is enough to meet
    // the refusal.
    Headless().ExpectModal("Calender", [&](TForm& form) { TUserInput::Click(*dynamic_cast<TCalender&>(form).CmdOK); });
    TUserInput::Click(*window->CmdCalendarModify);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Writing Calendar Data failed..");
    EXPECT_EQ(boxes.Last().caption, "Error");
}

TEST_F(PlcStatusSim, ACalendarWithoutItsPlcWritesNothing)
{
    const auto before = sim.Requests().size();
    Headless().ExpectModal("Calender", [&](TForm& form) { TUserInput::Click(*dynamic_cast<TCalender&>(form).CmdOK); });
    // Called directly instead of through the window's button, so the dialog is not tied to the
    // fixture's PLC. OK still closes it, and the request count must not move.
    RunCalendar(nullptr, 0, 9);
    EXPECT_EQ(sim.Requests().size(), before);
}

TEST(CalendarWords, DropsTheCenturyAndTheMilliseconds)
{
    // The year 2000 leaves 0 after the century is dropped. Moment leaves the weekday at 0, so the
    // expected 6 can only come from working it out from the date.
    const std::vector<unsigned short> words = CalendarWords(Moment(2000, 1, 1, 0, 0, 0), Moment(2000, 1, 1, 23, 59, 59));
    EXPECT_EQ(words, (std::vector<unsigned short>{0, 1, 1, 6, 23, 59, 59}));   // 1 Jan 2000 was a Saturday
}

} // namespace
