/*
 * Runs the dial-up dialog and its two child dialogs, the phone list and the modem properties,
 * against a fake modem on a pseudo-terminal pair. A test first registers a script with ExpectModal
 * and then calls RunDialUp, which plays the script while the dialog is open and hands back the
 * call, if there is one. Scripts for child dialogs are registered inside the outer script, before
 * the click that opens them. Settings come from the link's ini file and the numbers from a phone
 * list in its folder, and both are read back to see what was saved.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <thread>

#include "platform/system/file.h"
#include "platform/system/ini_file.h"
#include "platform/system/message_box.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/timer.h"
#include "platform/ui/user_input.h"
#include "plc/link/dial_up_form.h"
#include "plc/link/modem_properties.h"
#include "sim/fake_modem.h"
#include "sim/sim_link.h"
#include "support/failing_disk.h"
#include "support/ui_recorder.h"
#include "support/line_settle.h"
#include "support/scripted_message_boxes.h"

namespace {

// Gives each test one configured modem and a phone list of two entries. The scripts capture locals
// by reference, which is sound because they run inside RunDialUp, before the test body goes on.
class DialUpFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Headless().Reset();
        // Only the name and the device are written here. The properties test depends on the Init
        // key being absent, so adding one would break its checks for the fallback value.
        ASSERT_TRUE(IniWriteString(link.IniFile(), "Modem1", "Name", "Bench modem"));
        ASSERT_TRUE(IniWriteString(link.IniFile(), "Modem1", "Device", modemLine.DevicePath()));
        // Entry 0 of the dialog's list is then "Water works" and entry 1 is "Busy site", the
        // indexes the tests select by.
        TTempFolder::Write(phoneList, "Water works,03-1234-5678\r\nBusy site,0612\r\n");
    }
    void TearDown() override { Headless().Reset(); }

    // Lets the 200 ms timer run on the virtual clock until the dialog closes or stops waiting; each
    // tick comes once the modem has answered all it was sent, however slow its thread.
    void WaitForTheCall(TDialUp& dialog)
    {
        // The limit of 500 ticks, 100 seconds of virtual time, ends the loop if the call never
        // settles. The caller then fails on its own expectations instead of hanging.
        for (int i = 0; i < 500 && dialog.ModalResult() == mrNone && dialog.WaitTimer->Enabled(); ++i) {
            ASSERT_TRUE(modemLine.AwaitFarEndReadAll());
            Headless().AdvanceTime(200);
        }
    }

    // Casting to a reference throws if another form turns up under the script, so a wrong dialog
    // can't go unnoticed.
    static TDialUp& AsDialUp(TForm& form) { return dynamic_cast<TDialUp&>(form); }

    // Must stay ahead of phoneList, whose initializer asks the link for its folder; members are
    // built in the order they are declared.
    TSimLink link {1};
    TPtyPair modemLine;
    std::string phoneList = link.Folder().File(kPhoneListFileName);
    TScriptedMessageBoxes boxes;
};

TEST_F(DialUpFormTest, DialledCallConnectsAndPassesToTheCaller)
{
    TFakeModem modem(modemLine, "CONNECT 9600");
    std::string status;
    Headless().ExpectModal("DialUp", [&](TForm& form) {
        TDialUp& d = AsDialUp(form);
        EXPECT_EQ(d.Caption(), "Dialup");
        EXPECT_EQ(d.CboModem->Items().Strings(0), "Bench modem");
        ASSERT_EQ(d.CboEnter->Items().Count(), 2);
        EXPECT_EQ(d.LblMessage->Caption(), "切断中");
        TUserInput::Select(*d.CboEnter, 0);
        TUserInput::Click(*d.CmdDial);
        EXPECT_TRUE(d.WaitTimer->Enabled());
        EXPECT_EQ(d.WaitTimer->Interval(), 200);
        // Once the modem has answered CONNECT, the dialog closes by itself, so this script clicks
        // nothing more.
        WaitForTheCall(d);
        // Copied out while the script still has the form, to be compared after RunDialUp has
        // returned.
        status = d.LblMessage->Caption();
    });
    std::shared_ptr<THayesDialer> call = RunDialUp(nullptr, link.IniFile(), phoneList);
    ASSERT_TRUE(call);
    EXPECT_TRUE(call->IsConnected());
    EXPECT_EQ(status, "Connected");
    // The list holds 03-1234-5678; the hyphens are dropped before the number reaches the modem.
    EXPECT_EQ(modem.Dialled(), (std::vector<std::string> {"0312345678"}));
}

TEST_F(DialUpFormTest, BusyLineStaysInTheDialogUntilCancelled)
{
    TFakeModem modem(modemLine, "BUSY");
    Headless().ExpectModal("DialUp", [&](TForm& form) {
        TDialUp& d = AsDialUp(form);
        TUserInput::Select(*d.CboEnter, 1);
        TUserInput::Click(*d.CmdDial);
        WaitForTheCall(d);
        // A busy answer stops the timer but leaves the dialog open, so the user could choose
        // again. That is why the script has to click Cancel itself to end RunDialUp.
        EXPECT_EQ(d.ModalResult(), mrNone);
        EXPECT_FALSE(d.WaitTimer->Enabled());
        EXPECT_EQ(d.LblMessage->Caption(), "ビジー");
        TUserInput::Click(*d.CmdCancel);
    });
    // No call is left, and the modem's line is free again once the line has hung up.
    std::shared_ptr<THayesDialer> call = RunDialUp(nullptr, link.IniFile(), phoneList);
    EXPECT_EQ(call, nullptr);
    // The hang-up goes on after the dialog has closed, so the port is tried only once the line has
    // settled.
    SettleLine();
    TSerialPort other;
    EXPECT_EQ(other.Open(modemLine.DevicePath(), {}), spOpened);
    EXPECT_EQ(modem.Dialled(), (std::vector<std::string> {"0612"}));
}

// The modem is dialled on the line: Cancel clicked at once acts at once (the dialog goes), and the
// line hangs up the modem after the commands it was sending; no call is left.
TEST_F(DialUpFormTest, CancelRightAfterDialClosesAtOnceAndTheLineHangsUp)
{
    TFakeModem modem(modemLine, "");
    Headless().ExpectModal("DialUp", [&](TForm& form) {
        TDialUp& d = AsDialUp(form);
        TUserInput::Select(*d.CboEnter, 0);
        // Has to exist before the Dial click and lasts to the end of the script, so that both
        // clicks fall within its scope. WaitForTheCall is left out on purpose: Cancel must work
        // without any timer tick.
        const THeadlessBackend::TActWhileTheLineWorks quick;
        TUserInput::Click(*d.CmdDial);
        TUserInput::Click(*d.CmdCancel);
        EXPECT_EQ(d.ModalResult(), mrCancel);
    });
    EXPECT_EQ(RunDialUp(nullptr, link.IniFile(), phoneList), nullptr);
    SettleLine();
    TSerialPort other;
    EXPECT_EQ(other.Open(modemLine.DevicePath(), {}), spOpened);
    // Cancelling is no error, so no message box may appear.
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(DialUpFormTest, PhoneListEditsAreSavedWithOkAndOnlyShownWithCancel)
{
    Headless().ExpectModal("DialUp", [&](TForm& form) {
        TDialUp& d = AsDialUp(form);
        // OK: the grid as edited is written, compacted, and offered.
        Headless().ExpectModal("DialEntry", [](TForm& entry) {
            TDialEntry& e = dynamic_cast<TDialEntry&>(entry);
            EXPECT_EQ(e.Caption(), "Number Entry");
            // Row 0 holds the headings and column 0 the row numbers. Line n of the file is shown
            // in row n, with the name in column 1 and the number in column 2.
            EXPECT_EQ(e.GrdEntry->Cells(1, 0), "Dial to");
            EXPECT_EQ(e.GrdEntry->Cells(2, 0), "Phone no.");
            EXPECT_EQ(e.GrdEntry->Cells(0, 100), "100");
            EXPECT_EQ(e.GrdEntry->Cells(1, 2), "Busy site");
            e.GrdEntry->SetCells(1, 2, "");
            e.GrdEntry->SetCells(2, 2, "");
            e.GrdEntry->SetCells(1, 7, "Reservoir");
            e.GrdEntry->SetCells(2, 7, "011-222");
            e.GrdEntry->SetCells(1, 9, "No number");
            TUserInput::Click(*e.CmdOK);
        });
        TUserInput::Click(*d.CmdEnter);
        // The click returns only when the entry dialog has closed, so the file can be checked
        // straight away. An entry without a number is still written, with nothing after its comma.
        EXPECT_EQ(TTempFolder::Read(phoneList), "Water works,03-1234-5678\r\nReservoir,011-222\r\nNo number,\r\n");
        // Three lines were written but two names are offered: "No number" can't be dialled and is
        // left out.
        ASSERT_EQ(d.CboEnter->Items().Count(), 2);
        EXPECT_EQ(d.CboEnter->Items().Strings(1), "Reservoir");

        // Cancel: nothing is written, but the names follow the grid as edited.
        Headless().ExpectModal("DialEntry", [](TForm& entry) {
            TDialEntry& e = dynamic_cast<TDialEntry&>(entry);
            EXPECT_EQ(e.GrdEntry->Cells(1, 2), "Reservoir");   // reloaded from the file
            // Reloading overwrites just the rows the file has lines for. Reservoir therefore
            // appears twice, in row 2 from the file and in row 7 from the earlier edit.
            EXPECT_EQ(e.GrdEntry->Cells(1, 7), "Reservoir");   // rows after the file's lines kept
            e.GrdEntry->SetCells(1, 1, "Renamed");
            TUserInput::Click(*e.CmdCancel);
        });
        TUserInput::Click(*d.CmdEnter);
        EXPECT_EQ(TTempFolder::Read(phoneList), "Water works,03-1234-5678\r\nReservoir,011-222\r\nNo number,\r\n");
        EXPECT_EQ(d.CboEnter->Items().Strings(0), "Renamed");
        TUserInput::Click(*d.CmdCancel);
    });
    std::shared_ptr<THayesDialer> call = RunDialUp(nullptr, link.IniFile(), phoneList);
    // Either result is accepted here: no dialer, or a dialer that holds no call.
    EXPECT_FALSE(call && call->HasCall());
    EXPECT_EQ(Headless().PendingModalScripts(), 0);
}

TEST_F(DialUpFormTest, PropertyEditsTheModemsSettingsAndTheNextCallUsesThem)
{
    TFakeModem modem(modemLine, "CONNECT 9600");
    // The first two rows have a bad device and a good init string, the last two the reverse, so
    // each row can fail for one reason only. A null device stands for the path of the test's own
    // line, which isn't known until run time.
    struct TRefusal {
        const char* device;
        const char* init;
        const char* message;
        const char* focus;
    } refusals[] = {
        {"", "AT", "Enter the modem's serial device as its full path name, such as /dev/ttyUSB0.", "TxtDevice"},
        {"ttyUSB0", "AT", "Enter the modem's serial device as its full path name, such as /dev/ttyUSB0.", "TxtDevice"},
        {nullptr, "ZAT", "The init string is one command line for the modem: it starts with AT and holds at most 60 "
                         "printable characters.", "TxtInit"},
        {nullptr, "A", "The init string is one command line for the modem: it starts with AT and holds at most 60 "
                        "printable characters.", "TxtInit"},
    };
    Headless().ExpectModal("DialUp", [&](TForm& form) {
        TDialUp& d = AsDialUp(form);
        ASSERT_TRUE(d.CmdModem->Enabled());
        // Cancel keeps everything as it was.
        Headless().ExpectModal("ModemProperties", [](TForm& f) {
            auto& p = dynamic_cast<TModemProperties&>(f);
            TUserInput::Retype(*p.TxtInit, "ATZ");
            TUserInput::Click(*p.CmdCancel);
        });
        TUserInput::Click(*d.CmdModem);
        // Getting the fallback "none" back shows that the key was not created at all, not merely
        // left unchanged.
        EXPECT_EQ(IniReadString(link.IniFile(), "Modem1", "Init", "none"), "none");

        // Each refusal names what is wrong and keeps the dialog open; then OK stores the rest.
        Headless().ExpectModal("ModemProperties", [&](TForm& f) {
            auto& p = dynamic_cast<TModemProperties&>(f);
            EXPECT_EQ(p.Caption(), "Modem Properties");
            EXPECT_EQ(p.LblName->Caption(), "Bench modem");
            EXPECT_EQ(p.TxtDevice->Text(), modemLine.DevicePath());
            // With no Init key in the ini file, the box starts out with AT.
            EXPECT_EQ(p.TxtInit->Text(), "AT");
            EXPECT_EQ(p.CboSpeed->Items().Strings(p.CboSpeed->ItemIndex()), "19200");
            for (const TRefusal& r : refusals) {
                // Emptying the log for each row makes the count of 1 below mean one box for this
                // refusal.
                boxes.ClearLog();
                boxes.Answer(mrOk);
                TUserInput::Retype(*p.TxtDevice, r.device ? r.device : modemLine.DevicePath());
                TUserInput::Retype(*p.TxtInit, r.init);
                TUserInput::Click(*p.CmdOK);
                EXPECT_EQ(p.ModalResult(), mrNone) << r.init;
                ASSERT_EQ(boxes.Count(), 1u) << r.init;
                EXPECT_EQ(boxes.Last().text, r.message);
                EXPECT_EQ(boxes.Last().caption, "Error");
                // Focus goes to the box at fault. The check for null keeps a form without an
                // active control from crashing the test; it then compares as an empty name.
                EXPECT_EQ(p.ActiveControl() ? p.ActiveControl()->Name() : "", r.focus);
            }
            // After four refusals there is still no Init key, so a refused OK stores nothing of
            // it.
            EXPECT_EQ(IniReadString(link.IniFile(), "Modem1", "Init", "none"), "none");
            TUserInput::Retype(*p.TxtDevice, modemLine.DevicePath());
            TUserInput::Retype(*p.TxtInit, "ATZ E0");
            // Entry 3 is the speed stored as 9600 below.
            TUserInput::Select(*p.CboSpeed, 3);
            TUserInput::Click(*p.CmdOK);
            EXPECT_EQ(p.ModalResult(), mrOk);
        });
        TUserInput::Click(*d.CmdModem);
        EXPECT_EQ(IniReadString(link.IniFile(), "Modem1", "Init", ""), "ATZ E0");
        EXPECT_EQ(IniReadString(link.IniFile(), "Modem1", "BaudRate", ""), "9600");
        EXPECT_EQ(IniReadString(link.IniFile(), "Modem1", "Device", ""), modemLine.DevicePath());
        EXPECT_EQ(IniReadString(link.IniFile(), "Modem1", "Name", ""), "Bench modem");

        // Dialling from the same open dialog shows that the new settings are used without starting
        // it again.
        TUserInput::Select(*d.CboEnter, 0);
        TUserInput::Click(*d.CmdDial);
        WaitForTheCall(d);
    });
    std::shared_ptr<THayesDialer> call = RunDialUp(nullptr, link.IniFile(), phoneList);
    ASSERT_TRUE(call);
    EXPECT_TRUE(call->IsConnected());
    // Kept in a local so that both iterators passed to find belong to the same vector.
    const std::vector<std::string> commands = modem.Commands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), "ATZ E0"), commands.end());
    EXPECT_EQ(Headless().PendingModalScripts(), 0);
}

// A phone list that cannot be written (the user protected it, or the disk is full) stays as it
// was, with nothing left beside it; the box says why, and the entry dialog keeps the edits.
TEST_F(DialUpFormTest, APhoneListThatCannotBeWrittenStaysAsItWasAndTheBoxSaysWhy)
{
    const std::string folder = link.Folder().Path();
    // Maps each path under the folder to its contents, with a fixed word for folders. Comparing
    // two such maps reveals a changed phone list as well as a stray temporary file left by a
    // failed save.
    const auto contents = [&folder] {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            files[entry.path().string()] = entry.is_directory() ? "<folder>" : TTempFolder::Read(entry.path().string());
        return files;
    };
    // "full" is the error injected into disk writes, where 0 injects none, and "reason" is the
    // error the message has to explain. The protected case injects nothing, so its EACCES must
    // come from the read-only file.
    const struct {
        const char* what;
        bool protect;
        int full;
        int reason;
    } cases[] = {{"protected", true, 0, EACCES}, {"full disk", false, ENOSPC, ENOSPC}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.protect) {
            ASSERT_EQ(::chmod(phoneList.c_str(), 0444), 0);
        }
        // Taken after the protection is set and before the dialog opens, so a difference later can
        // only come from the attempt to save.
        const auto before = contents();
        boxes.ClearLog();
        boxes.Answer(mrOk);
        Headless().ExpectModal("DialUp", [&](TForm& form) {
            TDialUp& d = AsDialUp(form);
            Headless().ExpectModal("DialEntry", [&](TForm& entry) {
                TDialEntry& e = dynamic_cast<TDialEntry&>(entry);
                e.GrdEntry->SetCells(1, 5, "Reservoir");
                e.GrdEntry->SetCells(2, 5, "011-222");
                {
                    // Only the write step gets the error; returning 0 lets the other steps go
                    // ahead. The inner block ends the failure right after the OK click, before
                    // Cancel.
                    const TFailingDisk disk([&c](TDiskStep step, const std::string&) {
                        return step == TDiskStep::Write ? c.full : 0;
                    });
                    TUserInput::Click(*e.CmdOK);
                }
                // The entry dialog stays open after the failed save with the edit still in its
                // grid, so the script must close it with Cancel.
                EXPECT_EQ(e.ModalResult(), mrNone);
                EXPECT_EQ(e.GrdEntry->Cells(1, 5), "Reservoir");
                TUserInput::Click(*e.CmdCancel);
            });
            TUserInput::Click(*d.CmdEnter);
            TUserInput::Click(*d.CmdCancel);
        });
        RunDialUp(nullptr, link.IniFile(), phoneList);
        EXPECT_EQ(Headless().PendingModalScripts(), 0);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().text, "The phone list could not be written: " + phoneList + "\n\n" + std::strerror(c.reason));
        EXPECT_EQ(contents(), before);
        // Makes the file writable again; otherwise the full disk case would meet the read-only
        // file as well as the injected error.
        ASSERT_EQ(::chmod(phoneList.c_str(), 0644), 0);
    }
}

TEST_F(DialUpFormTest, WithoutModemsTheDialogIsNotShown)
{
    // This link has an ini file of its own, without the modem that SetUp writes. The phone list is
    // the usual filled one, so the missing modem alone decides the outcome.
    TSimLink bare(1);
    boxes.Answer(mrOk);
    EXPECT_EQ(RunDialUp(nullptr, bare.IniFile(), phoneList), nullptr);
    // Searching backwards from position 0 can match only at the start, so this checks how the
    // message begins and leaves the rest of its text open.
    EXPECT_EQ(boxes.Last().text.rfind("No modems!\n\n", 0), 0U);
    EXPECT_TRUE(Recorder().ModalLog().empty());
}

} // namespace
