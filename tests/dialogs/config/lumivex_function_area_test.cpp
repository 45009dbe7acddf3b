// The Lumivex Function Area Settings opened through its PLC: the states it loads, the checks of
// its fields on leaving and at OK, the bytes OK stores, and Default, List, Help and Cancel.
#include "lumivex_dialog_support.h"

#include "families/tesrin/tesrin_function_area_codes.h"
#include "plc/text_format.h"
#include "support/temp_folder.h"
#include "support/ui_recorder.h"
#include "support/tesrin_function_area_probe.h"

using namespace lumivex_dialog_test;
using TDialog = TTesrinFunctionAreaSettings;

namespace {

// Drives the settings dialog as a user would and compares the function area block before and
// after. A test calls Document first, since Bytes, Defaults and Open all work on the ladder it
// creates, and may then change bytes to set up a loaded state. The script given to Open runs while
// the dialog is modal and has to close it; the modal result and the stored bytes are checked once
// Open has returned. Answers for message boxes are queued before the action that raises them.
class LumivexFunctionArea : public LumivexDialogTest {};

TEST_F(LumivexFunctionArea, TheDefaultBlockOpensOnRunStopWithNothingSet)
{
    Document(CTesrin::Lumivex24);
    EXPECT_EQ(Open([](TDialog& d) {
                  EXPECT_EQ(d.Caption(), "Lumivex Function Area Settings");
                  EXPECT_EQ(d.PageControl->Name(), "PgcTesrinFunction");
                  EXPECT_EQ(d.PageControl->ActivePage(), d.TabRunStop);
                  for (auto [check, edit] : {std::pair{d.ChkStopInput, d.TxtStopInput}, {d.ChkResetInput, d.TxtResetInput}}) {
                      EXPECT_FALSE(check->Checked());
                      EXPECT_EQ(edit->Text(), "(None)");
                      EXPECT_FALSE(edit->Enabled());
                  }
                  EXPECT_TRUE(d.RdoRunSpecify->Checked());
                  // Keep holds relays, shift registers, counters and data registers in that order.
                  // The edits of a range stay hidden until its range button is chosen, so other
                  // tests click that button before typing.
                  for (const auto& k : d.Keep) {
                      EXPECT_TRUE(k.none->Checked());
                      EXPECT_FALSE(k.start->Visible());
                      EXPECT_FALSE(k.end->Visible());
                  }
                  // The "none" choice is worded by its effect, which differs by operand: relays
                  // clear, while counters keep their values.
                  EXPECT_EQ(d.Keep[0].none->Caption(), "All Internal Relays Clear");
                  EXPECT_EQ(d.Keep[2].none->Caption(), "All Counters Keep");
                  for (const auto& g : d.Group) {
                      EXPECT_EQ(g.list->ItemIndex(), 0);
                      EXPECT_EQ(g.summary->Caption(), "(None)");
                      EXPECT_FALSE(g.change->Enabled());
                  }
                  EXPECT_EQ(d.Port[0].list->Text(), "Maintenance Protocol");
                  // The caption joins baud rate, data bits, parity and stop bits, the settings
                  // that the format byte 0x16 stands for in the codes test.
                  EXPECT_EQ(d.Port[0].commSetting->Caption(), "9600-7-Even-1");
                  EXPECT_EQ(d.Port[0].formatSwitch->Caption(), "");
                  EXPECT_EQ(d.Port[0].commDevice->Caption(), "0");
                  for (TComboBox* filter : d.CboInputFilter)
                      EXPECT_EQ(filter->Text(), "3 ms");
                  EXPECT_FALSE(d.ChkClockAdjustment->Checked());
                  EXPECT_FALSE(d.TxtClockAdjustment->Enabled());
                  EXPECT_EQ(d.CboProtect->Text(), "Unprotected");
                  EXPECT_FALSE(d.CmdPassword->Enabled());
                  TUserInput::Click(*d.CmdOK);
              }),
              mrOk);
    // An untouched dialog must give back the default block byte for byte, so loading the controls
    // and storing them may not alter anything on the way.
    EXPECT_EQ(Bytes(), Defaults());
}

TEST_F(LumivexFunctionArea, EachModelShowsItsOwnGroupsPortsAndFilters)
{
    struct TCase {
        unsigned char model;
        bool port2, timer;
        const char *group4, *filter4, *group4Counter;
    };
    // Models 18, 20 and 22 have the wider fourth group, I5-I7, and with it the two-phase counter.
    // Model 16 alone lacks port 2 and ends its fourth filter at I5, and the timer interrupt
    // appears on 20 and 22.
    const TCase cases[] = {
        {16, false, false, "Group 4 (I5)", "Group 4 (I4-I5)", "Single-phase High-speed Counter"},
        {17, true, false, "Group 4 (I5)", "Group 4 (I4-I7)", "Single-phase High-speed Counter"},
        {18, true, false, "Group 4 (I5-I7)", "Group 4 (I4-I7)", "Two/Single-phase High-speed Counter"},
        {19, true, false, "Group 4 (I5)", "Group 4 (I4-I7)", "Single-phase High-speed Counter"},
        {20, true, true, "Group 4 (I5-I7)", "Group 4 (I4-I7)", "Two/Single-phase High-speed Counter"},
        {22, true, true, "Group 4 (I5-I7)", "Group 4 (I4-I7)", "Two/Single-phase High-speed Counter"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.model));
        Document(c.model);
        Open([&](TDialog& d) {
            EXPECT_EQ(d.Port[1].box->Visible(), c.port2);
            EXPECT_EQ(d.ChkTimerInt->Visible(), c.timer);
            EXPECT_EQ(d.GrpTimerInt->Visible(), c.timer);
            EXPECT_EQ(d.Group[3].box->Caption(), c.group4);
            EXPECT_EQ(d.LblInputFilter4->Caption(), c.filter4);
            // Entry 1 of a group's list is the high-speed counter. Its wording depends on the
            // model for the fourth group, while the first group offers two phases on every model
            // in the table.
            EXPECT_EQ(d.Group[3].list->Items()[1], c.group4Counter);
            EXPECT_EQ(d.Group[0].list->Items()[1], "Two/Single-phase High-speed Counter");
            EXPECT_EQ(d.Group[1].list->Items().Count(), 4);
            EXPECT_EQ(d.CboInputFilter[0]->Items().Count(), 14);
            EXPECT_EQ(d.Port[1].list->Items().Count(), 5);
            TUserInput::Click(*d.CmdCancel);
        });
    }
}

// A field typed and left: the text it then shows, the box (none: empty), and the focus kept there
// when refused.
TEST_F(LumivexFunctionArea, FieldsAreCheckedWhenTheUserLeavesThem)
{
    struct TCase {
        int field;   // 0 stop, 1 reset, 2.. the Keep groups' start edits (M, R, C, D)
        const char* typed;
        const char* shown;
        std::string message;
    };
    // A bare number takes the letter of its field and is padded: "7" becomes I0007 and "10" in the
    // counter field C010. An entry of the wrong kind is padded too before it is refused, as Q0
    // shows, but Z5 stays as typed because its letter is unknown. An empty field may be left
    // without a message; OK is what refuses it.
    const TCase cases[] = {
        {0, "7", "I0007", ""},
        {0, "(None)", "(None)", Res(233)},
        {0, "Q0", "Q0000", "Stop input must be an input"},
        {0, "I30", "I0030", "Stop input must be input on the CPU module"},
        {0, "Z5", "Z5", "Unknown allocation number type character 'Z'"},
        {1, "Q0", "Q0000", "Reset input must be an input"},
        {1, "I30", "I0030", "Reset input must be input on base module"},
        {2, "8000", "M8000", "Allocation number 'M8000' is not valid for the selected PLC"},
        {2, "100", "M0100", ""},
        {3, "Q0", "Q0000", "Shift register designation must be a shift register"},
        {4, "10", "C010", ""},
        {4, "D0", "D0000", "A counter must be specified for Counter Clear Setting."},
        {5, "C0", "C000", "A data register must be specified for Data Register Clear Setting."},
        {5, "", "", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in field " + std::to_string(c.field));
        Document(CTesrin::Lumivex24);
        // The boxes object lives through the whole table, so without clearing its log the counts
        // below would include the boxes of earlier cases.
        boxes.ClearLog();
        if (!c.message.empty())
            boxes.Answer(mrOk);
        Open([&](TDialog& d) {
            TEdit* edit = nullptr;
            if (c.field < 2) {
                // The edit is disabled until its check box is ticked, so the click has to come
                // before the typing.
                TUserInput::Click(*(c.field == 0 ? d.ChkStopInput : d.ChkResetInput));
                edit = c.field == 0 ? d.TxtStopInput : d.TxtResetInput;
            } else {
                Page(d, d.TabKeep);
                TUserInput::Click(*d.Keep[c.field - 2].range);
                edit = d.Keep[c.field - 2].start;
            }
            TUserInput::Retype(*edit, c.typed);
            // Tab tries to move the focus on, and that is what sets off the field's check. Typing
            // alone raises no box.
            TUserInput::Key(d, VK_TAB);
            EXPECT_EQ(edit->Text(), c.shown);
            if (c.message.empty()) {
                EXPECT_EQ(boxes.Count(), 0u);
                EXPECT_NE(d.ActiveControl(), edit);
            } else {
                // ASSERT stops the script here if no box came, so that Last is not asked for an
                // entry in an empty log.
                ASSERT_EQ(boxes.Count(), 1u);
                EXPECT_EQ(boxes.Last().text, c.message);
                EXPECT_EQ(boxes.Last().caption, "Error");
                EXPECT_EQ(d.ActiveControl(), edit);
            }
            // Escape closes the dialog even while a refused entry still holds the focus.
            TUserInput::Key(d, VK_ESCAPE);
        });
    }
}

// OK with a wrong entry: the box, the page shown, the focus in the field, the dialog still open
// and nothing written.
TEST_F(LumivexFunctionArea, OkRefusesWrongEntriesOnTheirPage)
{
    // The edit, field and page are functions of the dialog because its controls exist only while
    // Open runs; the table is built before that.
    struct TCase {
        const char* name;
        unsigned char model;
        std::function<void(TDialog&)> edit;
        std::function<TEdit*(TDialog&)> field;
        std::function<TTabSheet*(TDialog&)> page;
        std::string message;
    };
    auto stop = [](TDialog& d) { return d.TxtStopInput; };
    auto runStop = [](TDialog& d) { return d.TabRunStop; };
    // Returns a script that holds on to the text pointer. That is valid because the callers pass
    // string literals, which outlive the table.
    auto timer = [](const char* text) {
        return [text](TDialog& d) {
            d.PageControl->SetActivePage(d.TabCatch);
            TUserInput::Click(*d.ChkTimerInt);
            TUserInput::Retype(*d.TxtTimerInt, text);
        };
    };
    auto timerField = [](TDialog& d) { return d.TxtTimerInt; };
    auto catchPage = [](TDialog& d) { return d.TabCatch; };
    auto clock = [](const char* text) {
        return [text](TDialog& d) {
            d.PageControl->SetActivePage(d.TabOthers);
            TUserInput::Click(*d.ChkClockAdjustment);
            TUserInput::Retype(*d.TxtClockAdjustment, text);
        };
    };
    // Shared by three timer cases: 5 lies below the range, 141 just above it, and "--5" is no
    // number at all. An empty field has its own message.
    const std::string range = "Constant out of range: Enter a constant between 10 and 140";
    // Ticking a check box without typing leaves "(None)" in the field, and OK refuses that as well
    // as an empty text, with a different message. For a range, the focus goes to the end that is
    // missing, here the second edit.
    const TCase cases[] = {
        {"stop input used but empty", 19,
         [](TDialog& d) {
             TUserInput::Click(*d.ChkStopInput);
             TUserInput::Retype(*d.TxtStopInput, "");
         },
         stop, runStop, "Allocation number is not assigned"},
        {"stop input still (None)", 19, [](TDialog& d) { TUserInput::Click(*d.ChkStopInput); }, stop, runStop, Res(233)},
        {"reset input used but empty", 19,
         [](TDialog& d) {
             TUserInput::Click(*d.ChkResetInput);
             TUserInput::Retype(*d.TxtResetInput, "");
         },
         [](TDialog& d) { return d.TxtResetInput; }, runStop, "Allocation number is not assigned"},
        {"range without its end", 19,
         [](TDialog& d) {
             d.PageControl->SetActivePage(d.TabKeep);
             TUserInput::Click(*d.Keep[0].range);
             TUserInput::Retype(*d.Keep[0].start, "M10");
         },
         [](TDialog& d) { return d.Keep[0].end; }, [](TDialog& d) { return d.TabKeep; },
         "Allocation number is not assigned"},
        {"timer 5", 20, timer("5"), timerField, catchPage, range},
        {"timer 141", 22, timer("141"), timerField, catchPage, range},
        {"timer --5", 20, timer("--5"), timerField, catchPage, range},
        {"timer empty", 20, timer(""), timerField, catchPage, "Preset value is not assigned"},
        {"clock 128", 19, clock("128"), [](TDialog& d) { return d.TxtClockAdjustment; },
         [](TDialog& d) { return d.TabOthers; }, "Constant out of range: Enter a constant between 0 and 127"},
        {"clock text", 19, clock("fast"), [](TDialog& d) { return d.TxtClockAdjustment; },
         [](TDialog& d) { return d.TabOthers; }, "Constant out of range: Enter a constant between 0 and 127"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Document(c.model);
        // Bytes returns a reference into the document, so the comparison after closing needs this
        // copy.
        const CByteArray before = Bytes();
        boxes.ClearLog();
        boxes.Answer(mrOk);
        EXPECT_EQ(Open([&](TDialog& d) {
                      c.edit(d);
                      // Calling the handler directly reaches the check made at OK. A click on the
                      // button would first take the focus out of the field and meet the check on
                      // leaving instead, as the next test shows.
                      d.CmdOKClick();
                      // With the result already at mrOk, the refusal below has to come from the
                      // close query and not from a missing result.
                      d.SetModalResult(mrOk);
                      ASSERT_EQ(boxes.Count(), 1u);
                      EXPECT_EQ(boxes.Last().text, c.message);
                      EXPECT_EQ(d.PageControl->ActivePage(), c.page(d));
                      EXPECT_EQ(d.ActiveControl(), c.field(d));
                      // It starts as true, so only FormCloseQuery can turn it to false.
                      bool canClose = true;
                      d.FormCloseQuery(canClose);
                      EXPECT_FALSE(canClose);
                      // The close box still ends the dialog after a refused OK, and the result is
                      // then mrCancel in spite of the mrOk set above.
                      TUserInput::CloseBox(d);
                  }),
                  mrCancel);
        EXPECT_EQ(Bytes(), before);
        // Document cleared the dirty flag, so a refused OK that had marked the document as changed
        // would show here.
        EXPECT_FALSE(ladder->IsDirty());
    }
}

TEST_F(LumivexFunctionArea, ARefusedFieldKeepsTheFocusSoOkIsNotPressed)
{
    Document(CTesrin::Lumivex24);
    const CByteArray before = Bytes();
    boxes.Answer(mrOk);
    EXPECT_EQ(Open([&](TDialog& d) {
                  TUserInput::Click(*d.ChkStopInput);
                  TUserInput::Retype(*d.TxtStopInput, "Q0");
                  // Pressing the button moves the focus first, and the stop input refuses to give
                  // it up. One box appears, and the result stays 0 because the click never gets
                  // through to OK.
                  TUserInput::Click(*d.CmdOK);
                  EXPECT_EQ(boxes.Count(), 1u);
                  EXPECT_EQ(d.ActiveControl(), d.TxtStopInput);
                  EXPECT_EQ(d.ModalResult(), 0);
                  TUserInput::Key(d, VK_ESCAPE);
              }),
              mrCancel);
    EXPECT_EQ(Bytes(), before);
}

TEST_F(LumivexFunctionArea, OkStoresEachPageAsTheBlockSays)
{
    // The loaded function changes the block before the dialog opens and is null where the defaults
    // will do. The expected function edits a copy of that loaded block, so a byte it does not name
    // must come through OK unchanged.
    struct TCase {
        const char* name;
        unsigned char model;
        std::function<void(CByteArray&)> loaded;
        std::function<void(TDialog&)> edit;
        std::function<void(CByteArray&)> expected;
    };
    // Some cases edit nothing and still test storing. An interrupt byte of 0x80 has no edge, and
    // OK completes it to 0x82, while a protocol byte of 0x13 has to survive as it is.
    const TCase cases[] = {
        {"stop input 7, reset I27, stop at backup error", 20, nullptr,
         [](TDialog& d) {
             TUserInput::Click(*d.ChkStopInput);
             TUserInput::Retype(*d.TxtStopInput, "7");
             TUserInput::Click(*d.ChkResetInput);
             TUserInput::Retype(*d.TxtResetInput, "I27");
             TUserInput::Click(*d.RdoStopSpecify);
         },
         [](CByteArray& b) {
             // Inputs are stored by number, so I27 is 27 in decimal. The last byte records the
             // choice to stop at a backup error.
             b[6] = 7;
             b[7] = 27;
             b[74] = 1;
         }},
        {"relays M0-M1277 on a Lumivex-16 and a range above its end", 17, nullptr,
         [](TDialog& d) {
             d.PageControl->SetActivePage(d.TabKeep);
             TUserInput::Click(*d.Keep[0].range);
             TUserInput::Retype(*d.Keep[0].start, "M0");
             TUserInput::Retype(*d.Keep[0].end, "M1277");
             TUserInput::Click(*d.Keep[2].range);
             TUserInput::Retype(*d.Keep[2].start, "C20");
             TUserInput::Retype(*d.Keep[2].end, "C10");
             TUserInput::Click(*d.Keep[1].whole);
         },
         [](CByteArray& b) {
             // Relay numbers take two bytes, low byte first: 1277 is 0x04FD, stored as 0xFD and
             // 0x04. Shift registers and counters take one byte per end, and C20-C10 is stored in
             // the order typed.
             b[8] = 0, b[9] = 0, b[10] = 0xFD, b[11] = 0x04;
             b[12] = 0, b[13] = 127;
             b[14] = 20, b[15] = 10;
         }},
        {"all data registers clear on a Lumivex-10", 16, nullptr,
         [](TDialog& d) {
             d.PageControl->SetActivePage(d.TabKeep);
             TUserInput::Click(*d.Keep[3].whole);
             TUserInput::Click(*d.Keep[2].whole);
         },
         [](CByteArray& b) {
             // The "whole" choice writes the last number of the model: 399 is 0x018F, stored as
             // 0x8F and 0x01, and the counters end at 31 on this model.
             b[16] = 0, b[17] = 0, b[18] = 399 & 0xFF, b[19] = 399 >> 8;
             b[14] = 0, b[15] = 31;
         }},
        {"an interrupt without an edge gets the rising edge", 19, [](CByteArray& b) { b[24] = 0x80; }, [](TDialog&) {},
         [](CByteArray& b) { b[24] = 0x82; }},
        {"port 1 user protocol 0x13 stays", 19, [](CByteArray& b) { b[36] = 0x13; }, [](TDialog&) {},
         [](CByteArray& b) { b[36] = 0x13; }},
        {"port 1 user protocol 0x13 to maintenance keeps its low bits", 19, [](CByteArray& b) { b[36] = 0x13; },
         [](TDialog& d) {
             Page(d, d.TabCommunication);
             // Choosing the maintenance protocol opens the communication settings, so the answer
             // must be queued before the Select. The sub-dialog is cancelled, which leaves the
             // protocol byte as the only change. TearDown fails the test if the queued dialog
             // never opened.
             Expect<TTesrinCommSettings>("TesrinCommSettings", [](TTesrinCommSettings& p) { TUserInput::Click(*p.CmdCancel); });
             TUserInput::Select(*d.Port[0].list, 0);
         },
         [](CByteArray& b) { b[36] = 0x03; }},
        {"timer 100 and filters 0 and 15 ms", 20, nullptr,
         [](TDialog& d) {
             d.PageControl->SetActivePage(d.TabCatch);
             TUserInput::Click(*d.ChkTimerInt);
             TUserInput::Retype(*d.TxtTimerInt, "100");
             d.PageControl->SetActivePage(d.TabOthers);
             TUserInput::Select(*d.CboInputFilter[0], 0);
             TUserInput::Select(*d.CboInputFilter[3], 13);
         },
         [](CByteArray& b) {
             // The timer value is stored as typed. The four filters fill bytes 28 to 31, and the
             // last list entry, 13, is stored as 15. The next case loads a timer of 5, below the
             // allowed 10: on model 18 the control is hidden, so the value is neither refused nor
             // rewritten.
             b[32] = 100;
             b[28] = 0;
             b[31] = 15;
         }},
        {"a hidden timer interrupt keeps its byte", 18, [](CByteArray& b) { b[32] = 5; }, [](TDialog&) {},
         [](CByteArray& b) { b[32] = 5; }},
        {"clock 127", 19, nullptr,
         [](TDialog& d) {
             d.PageControl->SetActivePage(d.TabOthers);
             TUserInput::Click(*d.ChkClockAdjustment);
             TUserInput::Retype(*d.TxtClockAdjustment, "127");
         },
         [](CByteArray& b) { b[84] = 127; }},
        {"an unlisted port 2 protocol is written back as it was", 19, [](CByteArray& b) { b[40] = 0x40; },
         [](TDialog& d) { EXPECT_EQ(d.Port[1].list->ItemIndex(), -1); }, [](CByteArray& b) { b[40] = 0x40; }},
        {"protection off drops the password bytes", 19,
         [](CByteArray& b) {
             // Byte 75 switches the protection on, and the password starts at byte 76. Both have
             // to be 0 again once the protection is turned off.
             b[75] = 1;
             b[76] = 'k';
         },
         [](TDialog& d) {
             Page(d, d.TabOthers);
             EXPECT_TRUE(d.CmdPassword->Enabled());
             EXPECT_EQ(TTesrinFunctionAreaSettingsProbe::PasswordText(d), "k");
             TUserInput::Select(*d.CboProtect, 0);
             EXPECT_FALSE(d.CmdPassword->Enabled());
         },
         [](CByteArray& b) { b[75] = 0, b[76] = 0; }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Document(c.model);
        if (c.loaded)
            c.loaded(Bytes());
        // The copy is taken after the loaded changes and before the dialog opens, so it holds the
        // starting state of the case.
        CByteArray expected = Bytes();
        c.expected(expected);
        EXPECT_EQ(Open([&](TDialog& d) {
                      c.edit(d);
                      TUserInput::Click(*d.CmdOK);
                  }),
                  mrOk);
        EXPECT_EQ(Bytes(), expected);
        EXPECT_EQ(boxes.Count(), 0u);
    }
}

TEST_F(LumivexFunctionArea, LoadedBlocksShowAsTheirControls)
{
    Document(CTesrin::Lumivex24);
    CByteArray& b = Bytes();
    b[6] = 7;
    // The end is read low byte first: 0x15 + 1 * 256 is 277.
    b[8] = 100, b[9] = 0, b[10] = 0x15, b[11] = 1;   // M100-M277
    b[12] = 10, b[13] = 20;
    // Counters 0-99 are the whole area on this model, so the "whole" button is expected below and
    // not a range from C000 to C099.
    b[14] = 0, b[15] = 99;
    // 0xE8 + 3 * 256 is 1000 at both ends, and a range of one register still shows as a range.
    b[16] = 0xE8, b[17] = 3, b[18] = 0xE8, b[19] = 3;   // D1000-D1000
    // This flag byte and the one two bytes on differ only in bit 0x10, and the two captions differ
    // only in their phase.
    b[20] = 0xF8, b[21] = 17;
    b[22] = 0xE8;
    b[26] = 0x86;
    b[33] = 5;
    b[36] = 0x13;
    // The low bits of 0x15 are baud code 5, which is 38400, and 0x30 is the data link slave. For
    // that protocol the caption shows the baud rate alone.
    b[39] = 0x15, b[40] = 0x30, b[42] = 7;
    // A value of 3 must also show as the choice that OK stores as 1.
    b[74] = 3;
    b[84] = 12;
    Open([&](TDialog& d) {
        EXPECT_TRUE(d.ChkStopInput->Checked());
        EXPECT_EQ(d.TxtStopInput->Text(), "I0007");
        EXPECT_TRUE(d.TxtStopInput->Enabled());
        EXPECT_TRUE(d.RdoStopSpecify->Checked());
        EXPECT_EQ(d.Keep[0].start->Text(), "M0100");
        EXPECT_EQ(d.Keep[0].end->Text(), "M0277");
        EXPECT_TRUE(d.Keep[0].through->Visible());
        EXPECT_EQ(d.Keep[1].start->Text(), "R010");
        EXPECT_TRUE(d.Keep[2].whole->Checked());
        EXPECT_EQ(d.Keep[3].start->Text(), "D1000");
        EXPECT_EQ(d.Group[0].summary->Caption(), "Two-phase High-speed Counter - Current value automatic reset");
        EXPECT_EQ(d.Group[1].summary->Caption(), "Single-phase High-speed Counter - Current value automatic reset");
        EXPECT_EQ(d.Group[3].list->Text(), "Catch Input");
        // A catch input has an empty summary, unlike the "(None)" of an unused group, yet it can
        // still be changed.
        EXPECT_EQ(d.Group[3].summary->Caption(), "");
        EXPECT_TRUE(d.Group[3].change->Enabled());
        EXPECT_EQ(d.Port[0].list->Text(), "User Protocol");
        EXPECT_EQ(d.Port[0].formatSwitch->Caption(), "(not necessary)");
        EXPECT_EQ(d.Port[0].commDevice->Caption(), "(not necessary)");
        EXPECT_EQ(d.Port[1].list->Text(), "Data Link Slave");
        EXPECT_EQ(d.Port[1].commSetting->Caption(), "38400");
        EXPECT_TRUE(d.ChkClockAdjustment->Checked());
        EXPECT_EQ(d.TxtClockAdjustment->Text(), "12");
        TUserInput::Click(*d.CmdCancel);
    });
}

TEST_F(LumivexFunctionArea, DefaultListHelpAndCancelLeaveTheDocumentAlone)
{
    Document(CTesrin::Lumivex20Ry);
    // A stop input and a clock adjustment are set so that Default has something visible to undo.
    Bytes()[6] = 3;
    Bytes()[84] = 9;
    const CByteArray before = Bytes();
    Recorder().ClearHelpAndViewerLogs();
    EXPECT_EQ(Open([&](TDialog& d) {
                  // List comes before Default on purpose of order: the listing has to show the
                  // block as loaded, not the defaults.
                  TUserInput::Click(*d.CmdList);
                  TUserInput::Click(*d.CmdDefault);
                  EXPECT_FALSE(d.ChkStopInput->Checked());
                  EXPECT_FALSE(d.ChkClockAdjustment->Checked());
                  // Default runs a second time to show that reloading the controls does not add
                  // the list entries again; the counts stay at 4.
                  TUserInput::Click(*d.CmdDefault);
                  EXPECT_EQ(d.Group[0].list->Items().Count(), 4);
                  EXPECT_EQ(d.CboProtect->Items().Count(), 4);
                  TUserInput::Click(*d.CmdHelp);
                  TUserInput::Click(*d.CmdCancel);
              }),
              mrCancel);
    EXPECT_EQ(Bytes(), before);
    EXPECT_FALSE(ladder->IsDirty());
    ASSERT_EQ(Recorder().HelpLog().size(), 1u);
    EXPECT_EQ(Recorder().HelpLog()[0].file, ladder->GetPlc()->HelpFileName());
    EXPECT_EQ(ladder->GetPlc()->GetHelpFileName(), "Lumivex.hlp");
    EXPECT_EQ(Recorder().HelpLog()[0].context, 111);
    // List showed the listing of the private copy as it stood: the document's block.
    ASSERT_EQ(Recorder().ViewerLog().size(), 1u);
    // The listing takes its name from the document, plant.ldr giving plant.FAS in the same folder.
    EXPECT_EQ(Recorder().ViewerLog()[0], folder.File("plant.FAS"));
    // The expected listing is produced by the PLC from a copy of the untouched block, so the two
    // files match only if List saw those same bytes.
    CByteArray listed = before;
    ladder->GetPlc()->ListingFunctionAreaSettings(folder.File("expected.FAS"), &listed);
    EXPECT_EQ(TTempFolder::Read(folder.File("plant.FAS")), TTempFolder::Read(folder.File("expected.FAS")));
}

TEST_F(LumivexFunctionArea, DefaultThenOkStoresTheFamilyDefaultsWithTheModel)
{
    Document(CTesrin::Lumivex10);
    // The bytes changed here belong to different pages, so Default has to reset more than the page
    // being shown.
    for (int i : {6, 8, 20, 36, 75, 84})
        Bytes()[static_cast<std::size_t>(i)] = 1;
    EXPECT_EQ(Open([&](TDialog& d) {
                  TUserInput::Click(*d.CmdDefault);
                  TUserInput::Click(*d.CmdOK);
              }),
              mrOk);
    EXPECT_EQ(Bytes(), Defaults());
    // Byte 2 holds the model number, 16 for this one, and must still be there after the defaults
    // are stored.
    EXPECT_EQ(Bytes()[2], 16);
}

TEST_F(LumivexFunctionArea, SavedAndOpenedAgainTheBlockAndTheStatesAreThoseAfterOk)
{
    Document(CTesrin::Lumivex24);
    Open([&](TDialog& d) {
        TUserInput::Click(*d.ChkResetInput);
        TUserInput::Retype(*d.TxtResetInput, "I5");
        d.PageControl->SetActivePage(d.TabKeep);
        TUserInput::Click(*d.Keep[3].range);
        TUserInput::Retype(*d.Keep[3].start, "D10");
        TUserInput::Retype(*d.Keep[3].end, "D20");
        TUserInput::Click(*d.CmdOK);
    });
    // Copied now because the ladder that owns the block is replaced further down.
    const CByteArray stored = Bytes();
    ASSERT_TRUE(ladder->WriteLadderFile());
    const std::string path = ladder->GetFilenameWithExtension(".LDR");
    auto back = std::make_unique<CLadder>();
    std::unique_ptr<CTesrin> plc = NewTesrin();
    // The services take the plain pointer before the move below; afterwards plc is null and the
    // new ladder owns the object.
    services.SetActiveLadderPlc(plc.get());
    back->SetPlc(std::move(plc));
    ASSERT_TRUE(back->ReadLadderFile(lftVarnolt, path));
    EXPECT_EQ(*back->GetFunctionAreaSettingsData(), stored);
    // This destroys the first ladder. The services already point to the PLC of the new one, so
    // opening the dialog again works on the document read from the file.
    ladder = std::move(back);
    Open([&](TDialog& d) {
        EXPECT_EQ(d.TxtResetInput->Text(), "I0005");
        EXPECT_TRUE(d.Keep[3].range->Checked());
        EXPECT_EQ(d.Keep[3].start->Text(), "D0010");
        EXPECT_EQ(d.Keep[3].end->Text(), "D0020");
        TUserInput::Click(*d.CmdOK);
    });
    // A second OK without edits must store the same bytes, so a block that has been saved and read
    // again still passes through the controls unchanged.
    EXPECT_EQ(Bytes(), stored);
}

} // namespace
