// The small dialogs of the Lumivex Function Area Settings, each opened from its button or list in
// the parent: what they show, what they refuse, and the bytes OK of the parent then stores.
#include "lumivex_dialog_support.h"

#include "families/tesrin/tesrin_operand.h"
#include "support/ui_recorder.h"
#include "support/tesrin_function_area_probe.h"

using namespace lumivex_dialog_test;
using TDialog = TTesrinFunctionAreaSettings;

namespace {

// Fixture for the sub-dialog tests. A test first registers a handler with Expect, then does in the
// parent what opens the sub-dialog; the handler plays the user and must end the dialog itself.
// Values go into the block as raw bytes before the parent opens and are checked as raw bytes after
// its OK, so both the reading and the writing are covered.
class LumivexSubDialogs : public LumivexDialogTest {
protected:
    // Opens the parent on the model's block as loaded, runs the script and presses OK; the block.
    CByteArray RunAndStore(unsigned char model, const std::function<void(CByteArray&)>& loaded,
                           const std::function<void(TDialog&)>& script)
    {
        // The order matters: Document sets up the block for the model, then loaded patches it, and
        // then the parent opens on the patched bytes. With a null loaded the dialog sees the block
        // just as Document left it.
        Document(model);
        if (loaded)
            loaded(Bytes());
        // OK is pressed here, after the script, so a script must leave the parent open. A test
        // that cancels the parent calls Open itself.
        EXPECT_EQ(Open([&](TDialog& d) {
                      script(d);
                      TUserInput::Click(*d.CmdOK);
                  }),
                  mrOk);
        // Returned by value, so the caller's copy stays as it is when a later case sets up its own
        // document.
        return Bytes();
    }
};

// --- High-speed counter ------------------------------------------------------------------------

TEST_F(LumivexSubDialogs, HighSpeedCounterStoresItsModeComparisonAndResetInput)
{
    // The rows show the flag bits in use: 0x10 is two-phase, 0x20 the comparison and 0x04 the
    // reset input, on top of 0xC8 for a plain single-phase counter. Output 255 stands for no
    // comparison output.
    struct TCase {
        const char* name;
        unsigned char model;
        int group;
        unsigned flags, output;   // as loaded
        std::function<void(TTesrinHscSettings&)> user;
        unsigned storedFlags, storedOutput;
        const char* summary;
    };
    // In the first row 0xDC carries 0x10 and 0x04, which a single-phase group cannot have, so OK
    // gives 0xC8. In the second the user adds all three options: 0xC8 + 0x10 + 0x20 + 0x04 = 0xFC.
    const TCase cases[] = {
        {"a single-phase group keeps its reset and two-phase bits clear", 19, 1, 0xDC, 255,
         [](TTesrinHscSettings& h) {
             EXPECT_FALSE(h.CboMode->Enabled());
             EXPECT_EQ(h.CboMode->Items().Count(), 1);
             EXPECT_FALSE(h.ChkClearInput->Visible());
         },
         0xC8, 255, "Single-phase High-speed Counter - Comparison disable"},
        {"group 1 two-phase with comparison output 11 and reset input", 19, 0, 0xC8, 255,
         [](TTesrinHscSettings& h) {
             // The reset box and the output field are used only after two-phase mode and the
             // comparison are chosen. The output is typed without its letter, and "11" is still
             // stored as number 11.
             TUserInput::Select(*h.CboMode, 1);
             TUserInput::Click(*h.ChkClearInput);
             TUserInput::Click(*h.ChkUseOutput);
             TUserInput::Retype(*h.TxtOutput, "11");
         },
         0xFC, 11, "Two-phase High-speed Counter - Current value automatic reset"},
        {"clearing the comparison drops its output", 19, 2, 0xE8, 17,
         [](TTesrinHscSettings& h) {
             // The expected text comes from CTesrinOperand, so the check follows the operand's own
             // formatting of output 17 instead of repeating it.
             EXPECT_EQ(h.TxtOutput->Text(), CTesrinOperand("Q17").GetFormattedText());
             EXPECT_TRUE(h.TxtOutput->Enabled());
             TUserInput::Click(*h.ChkUseOutput);
             EXPECT_FALSE(h.TxtOutput->Enabled());
         },
         0xC8, 255, "Single-phase High-speed Counter - Comparison disable"},
        {"group 4 of a Lumivex-20Ry counts two-phase", 22, 3, 0xD8, 255,
         [](TTesrinHscSettings& h) {
             EXPECT_TRUE(h.CboMode->Enabled());
             EXPECT_EQ(h.CboMode->ItemIndex(), 1);
         },
         0xD8, 255, "Two-phase High-speed Counter - Comparison disable"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string summary;
        const CByteArray stored = RunAndStore(
            c.model,
            [&](CByteArray& b) {
                // Each group has two bytes from offset 20 on, flags and then comparison output.
                // The group index counts from 0, so group 4 is index 3 and uses bytes 26 and 27.
                b[static_cast<std::size_t>(20 + 2 * c.group)] = static_cast<uint8_t>(c.flags);
                b[static_cast<std::size_t>(21 + 2 * c.group)] = static_cast<uint8_t>(c.output);
            },
            [&](TDialog& d) {
                Page(d, d.TabCatch);
                Expect<TTesrinHscSettings>("TesrinHscSettings", [&](TTesrinHscSettings& h) {
                    EXPECT_EQ(h.Caption(), "High-speed Counter Settings");
                    c.user(h);
                    TUserInput::Click(*h.CmdOK);
                });
                TUserInput::Click(*d.Group[c.group].change);
                // Read inside the script, while the parent still exists, into a string that
                // outlives it. The summary must already show the sub-dialog's result before the
                // parent's OK.
                summary = d.Group[c.group].summary->Caption();
            });
        EXPECT_EQ(stored[static_cast<std::size_t>(20 + 2 * c.group)], c.storedFlags);
        EXPECT_EQ(stored[static_cast<std::size_t>(21 + 2 * c.group)], c.storedOutput);
        EXPECT_EQ(summary, c.summary);
    }
}

// Choosing from the list is enough to open the dialog; the change button is not pressed. OK with
// nothing altered must store a complete setting: the plain counter flags and no output.
TEST_F(LumivexSubDialogs, PickingACounterForGroup2OpensTheSinglePhaseDialogAtOnce)
{
    std::string summary;
    const CByteArray stored = RunAndStore(19, nullptr, [&](TDialog& d) {
        Page(d, d.TabCatch);
        Expect<TTesrinHscSettings>("TesrinHscSettings", [](TTesrinHscSettings& h) {
            EXPECT_FALSE(h.CboMode->Enabled());
            EXPECT_FALSE(h.ChkUseOutput->Checked());
            TUserInput::Click(*h.CmdOK);
        });
        TUserInput::Select(*d.Group[1].list, 1);
        summary = d.Group[1].summary->Caption();
    });
    EXPECT_EQ(summary, "Single-phase High-speed Counter - Comparison disable");
    // Group 2 is index 1, so its flags are at 20 + 2 * 1 = 22 and its output at 23.
    EXPECT_EQ(stored[22], 0xC8);
    EXPECT_EQ(stored[23], 255);
}

TEST_F(LumivexSubDialogs, HighSpeedCounterRefusesAComparisonOutputItCannotUse)
{
    // The message for an empty operand is asked of CTesrinOperand, with IsValid called before
    // GetErrorMessage. The dialog is thus held to the operand's own wording, whatever it is.
    const std::string empty = [] {
        CTesrinOperand operand("");
        operand.IsValid();
        return operand.GetErrorMessage();
    }();
    struct TCase {
        const char* typed;
        std::string message;
    };
    // Three different refusals: an output number the chosen model does not have, an operand that
    // is an input, and no operand at all while the comparison is switched on.
    const TCase cases[] = {
        {"Q30", "Allocation number 'Q30' is not valid for the selected PLC"},
        {"I0", "Comparison output must be output"},
        {"", empty},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.typed);
        Document(CTesrin::Lumivex24);
        // Group 1 starts as a single-phase counter without comparison, so its change button opens
        // the counter dialog and the box for the output starts unticked.
        Bytes()[20] = 0xC8;
        const CByteArray before = Bytes();
        // The logs are emptied for every case, since the counts of 1 below are meant per case. The
        // answer has to be waiting before OK is clicked, because the message box comes up within
        // that click.
        boxes.ClearLog();
        boxes.Answer(mrOk);
        Recorder().ClearHelpAndViewerLogs();
        Open([&](TDialog& d) {
            Page(d, d.TabCatch);
            Expect<TTesrinHscSettings>("TesrinHscSettings", [&](TTesrinHscSettings& h) {
                TUserInput::Click(*h.ChkUseOutput);
                TUserInput::Retype(*h.TxtOutput, c.typed);
                TUserInput::Click(*h.CmdOK);
                // ASSERT_EQ leaves only this lambda, not the whole test. It stands before the
                // calls to Last, which need at least one logged box.
                ASSERT_EQ(boxes.Count(), 1u);
                EXPECT_EQ(boxes.Last().text, c.message);
                EXPECT_EQ(boxes.Last().caption, "Error");
                // After the refusal the focus is back on the field at fault and the dialog is
                // still open, so help and cancel can be pressed in the same run.
                EXPECT_EQ(h.ActiveControl(), h.TxtOutput);
                TUserInput::Click(*h.CmdHelp);
                TUserInput::Click(*h.CmdCancel);
            });
            TUserInput::Click(*d.Group[0].change);
            // Looks at the parent's working flags before the parent is cancelled. The block alone
            // could not show whether the refused comparison had leaked into the parent, as
            // cancelling leaves the block unchanged anyway.
            EXPECT_EQ(TTesrinFunctionAreaSettingsProbe::GroupFlags(d, 0), 0xC8);
            TUserInput::Click(*d.CmdCancel);
        });
        EXPECT_EQ(Bytes(), before);
        ASSERT_EQ(Recorder().HelpLog().size(), 1u);
        EXPECT_EQ(Recorder().HelpLog()[0].file, ladder->GetPlc()->HelpFileName());
        EXPECT_EQ(Recorder().HelpLog()[0].context, 111);
    }
}

// --- Catch and interrupt edges -----------------------------------------------------------------

TEST_F(LumivexSubDialogs, CatchInputOpensOnTheRisingEdgeAndCancelKeepsIt)
{
    const CByteArray stored = RunAndStore(19, nullptr, [&](TDialog& d) {
        Page(d, d.TabCatch);
        Expect<TTesrinCatchInput>("TesrinCatchInput", [](TTesrinCatchInput& c) {
            EXPECT_EQ(c.Caption(), "Catch Input");
            EXPECT_EQ(c.CboCatchInput->Items().Count(), 2);
            EXPECT_EQ(c.CboCatchInput->Text(), "Catch Input Rising Edge");
            TUserInput::Click(*c.CmdCancel);
        });
        TUserInput::Select(*d.Group[2].list, 2);
    });
    EXPECT_EQ(stored[24], 0x86);
}

TEST_F(LumivexSubDialogs, InterruptEdgesReadAndWrittenThroughChange)
{
    // In 0x83 the low two bits are 3, both edges, and bit 0x04 is clear, which marks an interrupt
    // and not a catch input. Picking the second entry changes those two bits to 1, giving 0x81.
    const CByteArray stored = RunAndStore(19, [](CByteArray& b) { b[20] = 0x83; }, [&](TDialog& d) {
        Page(d, d.TabCatch);
        Expect<TTesrinCatchInput>("TesrinCatchInput", [](TTesrinCatchInput& c) {
            EXPECT_EQ(c.Caption(), "Interrupt Input");
            EXPECT_EQ(c.CboCatchInput->Text(), "Interrupt at Both Edges");
            TUserInput::Select(*c.CboCatchInput, 1);
            TUserInput::Click(*c.CmdOK);
        });
        TUserInput::Click(*d.Group[0].change);
    });
    EXPECT_EQ(stored[20], 0x81);
}

// The low two bits hold the edge: 2 is the first entry, 1 the second and 3 both edges. The catch
// list has no entry for 3, so nothing is selected and OK gives the flags back unchanged. An edge
// of 0 shows the first entry and comes back as 2: 0x84 becomes 0x86, and 0x80 as an interrupt
// becomes 0x82.
TEST_F(LumivexSubDialogs, CatchInputHandedBothEdgesShowsNoneAndKeepsThem)
{
    struct TCase {
        unsigned char flags;
        int kind;
        int shown;
        unsigned char back;
    };
    const TCase cases[] = {{0x87, 2, -1, 0x87}, {0x80, 3, 0, 0x82}, {0x85, 2, 1, 0x85}, {0x84, 2, 0, 0x86}};
    for (const TCase& c : cases) {
        // Cast to int so that the trace prints a number; an unsigned char would be printed as a
        // character.
        SCOPED_TRACE(int(c.flags));
        // Runs the dialog without the parent: flags and kind go in through Execute, and the result
        // is read from Flags after it returns. The owner must therefore outlive the call.
        TOwned<TTesrinCatchInput> dialog(new TTesrinCatchInput(nullptr));
        Expect<TTesrinCatchInput>("TesrinCatchInput", [&](TTesrinCatchInput& f) {
            EXPECT_EQ(f.CboCatchInput->ItemIndex(), c.shown);
            TUserInput::Click(*f.CmdOK);
        });
        EXPECT_EQ(dialog->Execute(c.flags, c.kind), mrOk);
        EXPECT_EQ(dialog->Flags(), c.back);
    }
}

// --- Data link ----------------------------------------------------------------------------------

TEST_F(LumivexSubDialogs, LinkMasterCountsItsSlavesFromTheTable)
{
    struct TCase {
        const char* name;
        std::function<void(CByteArray&)> loaded;
        const char* count;
        int lines;
        const char* line;
    };
    // Station s has byte 42 + s, with transmit in the low half and receive in the high half, so
    // 0x21 reads TX:1 RX:2.
    const TCase cases[] = {
        {"only station 5 set", [](CByteArray& b) { b[42 + 5] = 0x21; }, "5", 5, "Slave05: TX:1 RX:2"},
        {"an empty table", nullptr, "31", 31, "Slave31: TX:0 RX:0"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Document(CTesrin::Lumivex24);
        if (c.loaded)
            c.loaded(Bytes());
        Open([&](TDialog& d) {
            Page(d, d.TabCommunication);
            Expect<TTesrinLinkMaster>("TesrinLinkMaster", [&](TTesrinLinkMaster& m) {
                EXPECT_EQ(m.Caption(), "Data Link Master Settings");
                EXPECT_EQ(m.TxtStations->Text(), c.count);
                // Must hold before the next line indexes the last entry. It leaves only this
                // handler when it fails.
                ASSERT_EQ(m.LstStations->Items().Count(), c.lines);
                EXPECT_EQ(m.LstStations->Items()[c.lines - 1], c.line);
                EXPECT_EQ(m.CboCommSpeed->Text(), "19200");
                // A key in the list with no line chosen changes nothing.
                TUserInput::Focus(*m.LstStations);
                TUserInput::Char(m, 'x');
                EXPECT_EQ(m.LstStations->ItemIndex(), -1);
                EXPECT_EQ(m.GrpStationSetting->Caption(), "Slave Settings");
                EXPECT_FALSE(m.CboTransmit->Enabled());
                TUserInput::Click(*m.CmdCancel);
            });
            TUserInput::Select(*d.Port[1].list, 3);
            TUserInput::Click(*d.CmdCancel);
        });
    }
}

// The list follows the typed count at once, but at most 31 lines. OK then zeroes the station bytes
// past the count: with 3 typed, stations 4 to 10 lose their 0x11. With 45 typed the count becomes
// 31, so all ten loaded stations stay and the rest were zero already.
TEST_F(LumivexSubDialogs, LinkMasterOkClearsTheStationsPastTheCount)
{
    struct TCase {
        const char* typed;
        int kept;
    };
    for (const TCase& c : {TCase{"3", 3}, TCase{"45", 10}}) {
        SCOPED_TRACE(c.typed);
        std::string device;
        const CByteArray stored = RunAndStore(
            19,
            [](CByteArray& b) {
                for (int s = 1; s <= 10; ++s)
                    b[static_cast<std::size_t>(42 + s)] = 0x11;
                // A leftover station number of its own; a master must store 0 here, which the
                // check on byte 42 below confirms.
                b[42] = 9;
                b[39] = 0x7B;   // baud code 3 with parity, data and stop bits set
            },
            [&](TDialog& d) {
                Page(d, d.TabCommunication);
                Expect<TTesrinLinkMaster>("TesrinLinkMaster", [&](TTesrinLinkMaster& m) {
                    EXPECT_EQ(m.TxtStations->Text(), "10");
                    TUserInput::Retype(*m.TxtStations, c.typed);
                    EXPECT_EQ(m.LstStations->Items().Count(), std::min(std::stoi(c.typed), 31));
                    TUserInput::Click(*m.CmdOK);
                });
                TUserInput::Select(*d.Port[1].list, 3);
                device = d.Port[1].commDevice->Caption();
            });
        EXPECT_EQ(device, "(not necessary)");
        EXPECT_EQ(stored[40], 0x20);
        EXPECT_EQ(stored[42], 0);
        // Only the baud code in the low three bits changes, from 3 (9600) to 4 (19200). The format
        // bits 0x78 stay, so 0x7B becomes 0x7C.
        EXPECT_EQ(stored[39], 0x7C);
        for (int s = 1; s <= 31; ++s)
            EXPECT_EQ(stored[static_cast<std::size_t>(42 + s)], s <= c.kept ? 0x11 : 0) << "station " << s;
    }
}

TEST_F(LumivexSubDialogs, LinkMasterEditsSlavesAndRefusesNoSlaves)
{
    // Filling station 4 makes the dialog open with four lines, so line index 1 is slave 2 and can
    // be chosen.
    const CByteArray stored = RunAndStore(19, [](CByteArray& b) { b[42 + 4] = 0x01; }, [&](TDialog& d) {
        Page(d, d.TabCommunication);
        Expect<TTesrinLinkMaster>("TesrinLinkMaster", [&](TTesrinLinkMaster& m) {
            TUserInput::Select(*m.LstStations, 1);
            EXPECT_EQ(m.GrpStationSetting->Caption(), "Slave02 Settings");
            EXPECT_TRUE(m.CboTransmit->Enabled());
            TUserInput::Select(*m.CboTransmit, 3);
            TUserInput::Select(*m.CboReceive, 6);
            // Changing a combo box rewrites the line of the chosen slave and must keep that line
            // selected, or the next change would have no slave to go to.
            EXPECT_EQ(m.LstStations->Items()[1], "Slave02: TX:3 RX:6");
            EXPECT_EQ(m.LstStations->ItemIndex(), 1);
            TUserInput::Select(*m.CboCommSpeed, 1);
            // An empty text, zero and a non-number all count as no slaves: the list empties, and
            // OK shows the message and leaves the dialog open. The loop goes on in the same
            // dialog, so the log and the waiting answer are renewed on each pass.
            for (const char* typed : {"", "0", "x"}) {
                SCOPED_TRACE(typed);
                boxes.ClearLog();
                boxes.Answer(mrOk);
                TUserInput::Retype(*m.TxtStations, typed);
                EXPECT_EQ(m.LstStations->Items().Count(), 0);
                TUserInput::Click(*m.CmdOK);
                ASSERT_EQ(boxes.Count(), 1u);
                EXPECT_EQ(boxes.Last().text, "No slaves.");
                EXPECT_EQ(boxes.Last().caption, "Data Link Master Settings");
                EXPECT_EQ(m.ModalResult(), 0);
            }
            // Typing 4 again brings the lines back. The bytes checked at the end show that
            // emptying the list did not lose the edits: slave 2 has receive 6 and transmit 3, thus
            // 0x63, and slave 4 keeps its 0x01.
            TUserInput::Retype(*m.TxtStations, "4");
            TUserInput::Click(*m.CmdOK);
        });
        TUserInput::Select(*d.Port[1].list, 3);
        EXPECT_EQ(d.Port[1].commSetting->Caption(), "38400");
    });
    EXPECT_EQ(stored[42 + 2], 0x63);
    EXPECT_EQ(stored[42 + 4], 0x01);
    // Masks out the format bits; code 5 is 38400, the second entry of this dialog's speed list.
    EXPECT_EQ(stored[39] & 7, 5);
}

// The loaded station 0 is shown as it is and corrected only on OK. Numbers outside 1 to 31 move to
// the nearer limit, so 40 becomes 31 and both 0 and -2 become 1.
TEST_F(LumivexSubDialogs, LinkSlaveCorrectsItsStationAndKeepsThePortFormat)
{
    struct TCase {
        const char* typed;   // null: as opened
        unsigned station;
    };
    for (const TCase& c : {TCase{nullptr, 1}, TCase{"40", 31}, TCase{"-2", 1}, TCase{"12", 12}}) {
        SCOPED_TRACE(c.typed ? c.typed : "as opened");
        const CByteArray stored = RunAndStore(
            19,
            [](CByteArray& b) {
                // 0x30 in the high half of byte 40 makes port 2 a link slave already, so the
                // configure button opens the slave dialog without a choice from the list.
                b[40] = 0x30;
                b[42] = 0;
                b[39] = 0x73;
            },
            [&](TDialog& d) {
                Page(d, d.TabCommunication);
                Expect<TTesrinLinkSlave>("TesrinLinkSlave", [&](TTesrinLinkSlave& s) {
                    EXPECT_EQ(s.Caption(), "Data Link Slave Settings");
                    EXPECT_EQ(s.TxtStationNo->Text(), "0");
                    if (c.typed)
                        TUserInput::Retype(*s.TxtStationNo, c.typed);
                    TUserInput::Click(*s.CmdOK);
                });
                TUserInput::Click(*d.Port[1].configure);
            });
        EXPECT_EQ(stored[42], c.station);
        EXPECT_EQ(stored[39], 0x74);   // 19200; parity, data and stop bits kept
        EXPECT_EQ(stored[40], 0x30);
    }
}

// Unlike a number out of range, a text that is no number is not corrected but refused with a
// message. Escape then drops the entry, and OK of the parent has to leave the whole block as
// loaded.
TEST_F(LumivexSubDialogs, LinkSlaveRefusesAStationThatIsNoNumber)
{
    Document(CTesrin::Lumivex24);
    Bytes()[40] = 0x30;
    Bytes()[42] = 3;
    const CByteArray before = Bytes();
    boxes.Answer(mrOk);
    Open([&](TDialog& d) {
        Page(d, d.TabCommunication);
        Expect<TTesrinLinkSlave>("TesrinLinkSlave", [&](TTesrinLinkSlave& s) {
            TUserInput::Retype(*s.TxtStationNo, "ab");
            TUserInput::Click(*s.CmdOK);
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_EQ(boxes.Last().text, "Constant out of range: Enter a constant between 1 and 31");
            EXPECT_EQ(s.ModalResult(), 0);
            TUserInput::Key(s, VK_ESCAPE);
        });
        TUserInput::Click(*d.Port[1].configure);
        TUserInput::Click(*d.CmdOK);
    });
    EXPECT_EQ(Bytes(), before);
}

// --- Communication parameters -------------------------------------------------------------------

TEST_F(LumivexSubDialogs, CommunicationParametersClampAndStoreTheirFields)
{
    struct TCase {
        const char *timeout, *device, *modeInput;
        const char *shownTimeout, *shownDevice;
        unsigned timeoutByte, deviceByte, modeByte;
        const char* switchText;
    };
    // The timeout is limited to 2550 and stored in tens, rounded down: 3000 gives 255, and 505
    // stays on show but is stored as 50. The device number is limited to 0 to 31. An empty mode
    // input is stored as 255, and "I7" and "7" both give 7.
    const TCase cases[] = {
        {"3000", "40", "", "2550", "31", 255, 31, 255, ""},
        {"505", "-3", "I7", "505", "0", 50, 0, 7, "I0007"},
        {"0", "5", "7", "0", "5", 0, 5, 7, "I0007"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.timeout);
        std::string switchText;
        const CByteArray stored = RunAndStore(19, nullptr, [&](TDialog& d) {
            Page(d, d.TabCommunication);
            Expect<TTesrinCommSettings>("TesrinCommSettings", [&](TTesrinCommSettings& p) {
                EXPECT_EQ(p.Caption(), "Communication Parameters");
                EXPECT_EQ(p.TxtTimeOver->Text(), "500");
                TUserInput::Retype(*p.TxtTimeOver, c.timeout);
                TUserInput::Retype(*p.TxtDeviceNo, c.device);
                TUserInput::Retype(*p.TxtCommSwitch, c.modeInput);
                // Calls the OK handler directly so that the corrected texts can be read from the
                // form afterwards; the script then sets the result that ends the dialog.
                p.CmdOKClick();
                EXPECT_EQ(p.TxtTimeOver->Text(), c.shownTimeout);
                EXPECT_EQ(p.TxtDeviceNo->Text(), c.shownDevice);
                p.SetModalResult(mrOk);
            });
            TUserInput::Click(*d.Port[0].configure);
            switchText = d.Port[0].formatSwitch->Caption();
        });
        EXPECT_EQ(stored[34], c.timeoutByte);
        EXPECT_EQ(stored[41], c.deviceByte);
        EXPECT_EQ(stored[33], c.modeByte);
        EXPECT_EQ(switchText, c.switchText);
        EXPECT_EQ(boxes.Count(), 0u);
    }
}

TEST_F(LumivexSubDialogs, CommunicationParametersRefuseWrongEntries)
{
    struct TCase {
        unsigned char model;
        const char *timeout, *modeInput;
        std::string message;
    };
    // An empty message in a row means that the text is asked of CTesrinOperand, as for "X", which
    // is no operand at all. I300 is refused for the chosen model, not for its form.
    const TCase cases[] = {
        {19, "500", "Q0", "Communication format selection input must be an input"},
        {20, "500", "I300", "Allocation number 'I300' is not valid for the selected PLC"},
        {19, "500", "X", ""},
        {19, "soon", "", "Constant out of range: Enter a constant between 0 and 2550"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.modeInput);
        Document(c.model);
        const CByteArray before = Bytes();
        std::string message = c.message;
        if (message.empty()) {
            CTesrinOperand operand(c.modeInput);
            operand.IsValid();
            message = operand.GetErrorMessage();
        }
        boxes.ClearLog();
        boxes.Answer(mrOk);
        Open([&](TDialog& d) {
            Page(d, d.TabCommunication);
            Expect<TTesrinCommSettings>("TesrinCommSettings", [&](TTesrinCommSettings& p) {
                TUserInput::Retype(*p.TxtTimeOver, c.timeout);
                TUserInput::Retype(*p.TxtCommSwitch, c.modeInput);
                TUserInput::Click(*p.CmdOK);
                ASSERT_EQ(boxes.Count(), 1u);
                EXPECT_EQ(boxes.Last().text, message);
                EXPECT_EQ(boxes.Last().caption, "Error");
                EXPECT_EQ(p.ModalResult(), 0);
                TUserInput::Click(*p.CmdCancel);
            });
            TUserInput::Click(*d.Port[0].configure);
            // The parent is closed with OK, not cancelled, so the comparison below also shows that
            // storing without a change gives back the same bytes.
            TUserInput::Click(*d.CmdOK);
        });
        EXPECT_EQ(Bytes(), before);
    }
}

TEST_F(LumivexSubDialogs, CommunicationParametersByProtocolDefaultAndAnUnlistedBaudRate)
{
    // Port 1 to the user protocol: the hidden mode selection input is stored as loaded.
    CByteArray stored = RunAndStore(19, [](CByteArray& b) { b[33] = 5; }, [&](TDialog& d) {
        Page(d, d.TabCommunication);
        Expect<TTesrinCommSettings>("TesrinCommSettings", [](TTesrinCommSettings& p) {
            EXPECT_FALSE(p.TxtCommSwitch->Visible());
            EXPECT_FALSE(p.TxtDeviceNo->Visible());
            // The field is filled though hidden. OK must write that 5 back and not the 255 of an
            // empty field.
            EXPECT_EQ(p.TxtCommSwitch->Text(), "I0005");
            TUserInput::Select(*p.CboBaudRate, 4);
            TUserInput::Select(*p.CboDataBit, 1);
            TUserInput::Select(*p.CboParity, 0);
            TUserInput::Select(*p.CboStopBit, 1);
            TUserInput::Click(*p.CmdOK);
        });
        TUserInput::Select(*d.Port[0].list, 1);
        EXPECT_EQ(d.Port[0].commSetting->Caption(), "19200-8-None-2");
    });
    EXPECT_EQ(stored[33], 5);
    // The low three bits are baud code 4, 19200, which here is also the index in the list. The
    // choice of 8 data bits, no parity and 2 stop bits makes up the remaining 0x60.
    EXPECT_EQ(stored[35], 0x64);
    EXPECT_EQ(stored[36], 0x10);

    // Port 2 back from the data link (38400) to the modem protocol: Default, or OK with no baud
    // rate chosen, stores 9600.
    stored = RunAndStore(19, [](CByteArray& b) { b[39] = 0x0D, b[40] = 0x20, b[38] = 7; }, [&](TDialog& d) {
        Page(d, d.TabCommunication);
        Expect<TTesrinCommSettings>("TesrinCommSettings", [](TTesrinCommSettings& p) {
            EXPECT_TRUE(p.TxtDeviceNo->Visible());
            EXPECT_FALSE(p.TxtCommSwitch->Visible());
            EXPECT_EQ(p.CboBaudRate->ItemIndex(), -1);
            TUserInput::Click(*p.CmdOK);
        });
        TUserInput::Select(*d.Port[1].list, 2);
        // The second handler is registered once the first dialog is done. Default fills in even
        // parity, but the dialog is cancelled, so the odd parity from the first OK is what reaches
        // the block.
        Expect<TTesrinCommSettings>("TesrinCommSettings", [](TTesrinCommSettings& p) {
            TUserInput::Click(*p.CmdDefault);
            EXPECT_EQ(p.CboBaudRate->Text(), "9600");
            EXPECT_EQ(p.CboDataBit->Text(), "7");
            EXPECT_EQ(p.CboParity->Text(), "Even");
            EXPECT_EQ(p.CboStopBit->Text(), "1");
            EXPECT_EQ(p.TxtTimeOver->Text(), "500");
            EXPECT_EQ(p.TxtDeviceNo->Text(), "0");
            EXPECT_EQ(p.TxtCommSwitch->Text(), "");
            TUserInput::Click(*p.CmdCancel);
        });
        TUserInput::Click(*d.Port[1].configure);
    });
    EXPECT_EQ(stored[39], 0x0B);   // 9600, parity kept (odd), 7 bits, 1 stop bit
    EXPECT_EQ(stored[40], 0x01);
    EXPECT_EQ(stored[38], 7);
}

// --- Password ---------------------------------------------------------------------------------

TEST_F(LumivexSubDialogs, PasswordRefusalsRaiseTheBusyFlagAroundTheirBox)
{
    struct TCase {
        const char *id, *confirm;
        std::string message;
    };
    // The first field decides the message when only one is filled. The comparison is
    // case-sensitive, and a character outside ASCII is refused even when both fields agree.
    const TCase cases[] = {
        {"abc", "", "Password is not correct."},
        {"", "abc", "Set the same password in both area."},
        {"abc", "abd", "Password is not correct."},
        {"abc", "ABC", "Password is not correct."},
        {"ab\xE9", "ab\xE9", Res(9952)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.id);
        Document(CTesrin::Lumivex24);
        const CByteArray before = Bytes();
        boxes.ClearLog();
        boxes.Answer(mrOk);
        Open([&](TDialog& d) {
            Page(d, d.TabOthers);
            Expect<TTesrinPassword>("TesrinPassword", [&](TTesrinPassword& p) {
                EXPECT_EQ(p.Caption(), "Password Setting");
                p.TxtID->SetText(c.id);
                p.TxtConfirm->SetText(c.confirm);
                // Taken just before the click, because the counter runs on across the cases and
                // only the difference belongs to this refusal.
                const int busy = services.BusyChanges();
                TUserInput::Click(*p.CmdOK);
                ASSERT_EQ(boxes.Count(), 1u);
                EXPECT_EQ(boxes.Last().text, c.message);
                EXPECT_EQ(boxes.Last().caption, "Error");
                EXPECT_EQ(services.BusyChanges(), busy + 2);
                EXPECT_FALSE(services.IsCommunicationBusy());
                EXPECT_EQ(p.ModalResult(), 0);
                TUserInput::Click(*p.CmdCancel);
            });
            TUserInput::Select(*d.CboProtect, 1);
            EXPECT_EQ(TTesrinFunctionAreaSettingsProbe::PasswordText(d), "");
            TUserInput::Click(*d.CmdCancel);
        });
        EXPECT_EQ(Bytes(), before);
    }
}

TEST_F(LumivexSubDialogs, PasswordIsStoredAtMostEightCharactersAndCancelKeepsTheOldOne)
{
    CByteArray stored = RunAndStore(19, nullptr, [&](TDialog& d) {
        Page(d, d.TabOthers);
        Expect<TTesrinPassword>("TesrinPassword", [](TTesrinPassword& p) {
            TUserInput::Type(*p.TxtID, "secret123");
            // The ninth character is dropped while typing, so the confirmation has to match the
            // shortened text.
            EXPECT_EQ(p.TxtID->Text(), "secret12");
            EXPECT_EQ(p.TxtID->DisplayText(), "********");
            TUserInput::Type(*p.TxtConfirm, "secret12");
            TUserInput::Click(*p.CmdOK);
        });
        TUserInput::Select(*d.CboProtect, 1);
    });
    EXPECT_EQ(stored[75], 1);
    // The password takes the eight bytes 76 to 83, right after the protection mode in byte 75.
    // Eight characters fill it completely, with no closing zero.
    EXPECT_EQ(std::string(stored.begin() + 76, stored.begin() + 84), "secret12");

    stored = RunAndStore(
        19,
        [](CByteArray& b) {
            b[75] = 3;
            b[76] = 'o', b[77] = 'l', b[78] = 'd';
        },
        [&](TDialog& d) {
            Page(d, d.TabOthers);
            // Cancelling the password dialog keeps the old password but not the old mode: the
            // newly chosen entry 2 still replaces the loaded 3.
            Expect<TTesrinPassword>("TesrinPassword", [](TTesrinPassword& p) { TUserInput::Click(*p.CmdCancel); });
            TUserInput::Select(*d.CboProtect, 2);
        });
    EXPECT_EQ(stored[75], 2);
    // The length 8 is given because the literal contains zeros; without it the string would end
    // after "old" and the padding would go unchecked.
    EXPECT_EQ(std::string(stored.begin() + 76, stored.begin() + 84), std::string("old\0\0\0\0\0", 8));
}

} // namespace
