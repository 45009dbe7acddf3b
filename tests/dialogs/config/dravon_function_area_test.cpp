// The Dravon Function Area Settings dialog opened through its PLC, the script acting as the user:
// what each page writes into the 768-byte block, what it leaves, its checks at leaving a field and
// at OK, the protect code, Cancel, Default, List and Help, and the Communication Parameters dialog.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "dialogs/config/dravon_function_area_dialog.h"
#include "dialogs/config/norvet_comm_settings.h"
#include "families/sorbel/sorbel.h"
#include "families/sorbel/sorbel_function_area_codes.h"
#include "families/sorbel/sorbel_operand.h"
#include "families/norvet/norvet_models.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "platform/system/message_box.h"
#include "platform/ui/application.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "support/temp_folder.h"
#include "support/application_probe.h"
#include "support/scripted_message_boxes.h"

namespace {

using TScript = std::function<void(TDravonFunctionAreaSettings&)>;

// Runs the text through the operand formatter itself, so the expected value follows whatever
// normal form the formatter gives instead of a spelling fixed in the tests.
std::string Shown(const std::string& text) { return CSorbelOperand(text).GetFormattedText(); }

// Holds a ladder with a Sorbel PLC and its 768-byte block. A test hands Open a script, the script
// drives the dialog while it is modal, and the block is checked once Open has returned.
class DravonFunctionArea : public ::testing::Test {
protected:
    // The table-driven tests also call this at the head of each case, so it has to rebuild the PLC
    // and the block from nothing. It does not touch the message box log; those loops clear it
    // themselves.
    void SetUp() override
    {
        Headless().Reset();
        TApplicationProbe::ResetState(*Application());
        ladder.SetPlc(NewSorbel());
        // The block is zeroed and sized before the family writes its defaults, so nothing of an
        // earlier case survives in bytes the initialisation may skip.
        ladder.GetFunctionAreaSettingsData()->assign(768, 0);
        ladder.InitializeFunctionAreaSettings();
        // Bytes the dialog never touches hold a pattern, so that a stray write shows.
        for (std::size_t i : {0u, 100u, 300u, 508u, 598u, 599u, 620u, 700u, 767u, 478u, 480u, 481u, 494u})
            Bytes()[i] = static_cast<uint8_t>(0xA0 + i % 16);
        ladder.SetFilename(folder.File("plant.ldr"));
    }
    void TearDown() override
    {
        // A script still waiting here means that a dialog the test counted on never opened, so
        // none of the checks inside that script ran.
        EXPECT_EQ(Headless().PendingModalScripts(), 0);
        TApplicationProbe::ResetState(*Application());
        Headless().Reset();
    }

    // Opens the dialog through the PLC and returns its modal result. The call comes back only when
    // the dialog has closed, so the script must end with a click that closes it.
    int Open(const TScript& script)
    {
        // The script has to be registered before the PLC call, because that call blocks. The cast
        // is to a reference, so a form of another type throws instead of passing a null on to the
        // script.
        Headless().ExpectModal("DravonFunctionAreaSettings", [&](TForm& form) {
            script(dynamic_cast<TDravonFunctionAreaSettings&>(form));
        });
        return ladder.GetPlc()->FunctionAreaSettings(nullptr, &ladder);
    }

    // The Communication Parameters dialog answering with the given choices (or cancelled).
    static void ExpectComm(const std::function<void(TNorvetCommSettings&)>& script)
    {
        // The script is captured by value: the handler runs later, when the button is clicked, and
        // by then the argument given to this function may be gone.
        Headless().ExpectModal("NorvetCommSettings",
                               [script](TForm& form) { script(dynamic_cast<TNorvetCommSettings&>(form)); });
    }

    // Gives the ladder's own block, not a copy. A test that wants the state before the dialog must
    // copy it into a CByteArray of its own.
    CByteArray& Bytes() { return *ladder.GetFunctionAreaSettingsData(); }

    // Declared before the ladder and so destroyed after it, which keeps the folder in place for as
    // long as the ladder has a filename inside it.
    TTempFolder folder;
    TScriptedMessageBoxes boxes;
    CLadder ladder;
};

// Turns the page as a user does, so that whatever the dialog does on a page change happens here
// too.
void Page(TDravonFunctionAreaSettings& d, TTabSheet* page) { TUserInput::SelectPage(*d.PageControl, page->PageIndex()); }

// Chooses an item by its text, for lists where the text says more than the index. A failed
// assertion leaves only this function; the calling script goes on.
void Pick(TComboBox* list, const std::string& text)
{
    const int index = list->Items().IndexOf(text);
    ASSERT_GE(index, 0) << text;
    TUserInput::Select(*list, index);
}

// The expected block starts as a copy of the loaded one, and each edit of the script is entered in
// it by hand. Comparing all 768 bytes at the end then catches a wrong value as well as a write to
// a byte that should have stayed.
TEST_F(DravonFunctionArea, EveryPageSetByTheUserLandsInItsBytesAndNothingElseChanges)
{
    CByteArray expected = Bytes();
    auto word = [&](std::size_t at, unsigned v) { PutSorbelWord(expected, at, v); };
    word(364, 17);    // I17
    // The reset input's box is focused in the script but never ticked, so its word holds 0xFFFF,
    // the value an unused input has.
    word(366, 0xFFFF);
    word(600, 1);
    word(368, 100); word(370, 200);
    // All Keep for the shift registers is stored as the full range 0 to 255, in the same two words
    // that would hold a chosen range.
    word(372, 0); word(374, 255);
    // All Clear for the counters is the full range as well; the loading test below shows that
    // 0xFFFF in both words reads as All Keep.
    word(376, 0); word(378, 255);
    word(380, 10); word(382, 20);
    expected[301] = 0;
    // Module 01 left as loaded (not set: four zeros), module 03 an output SSR 32 points nylon.
    for (std::size_t i = 302; i < 306; ++i) expected[i] = 0;
    // Each module has four bytes counted from 302, so module 03 begins at 302 + 2 * 4 = 310.
    expected[310] = 0x80; expected[311] = 0x36; expected[312] = 0x01; expected[313] = 0;
    // The filter list's index is stored as it is: item 7 gives 7.
    expected[414 + 8] = 7;         // module 03 IN_FLT0 32 ms
    // Two bits for each input, the first input lowest. 0xC2 is 11 00 00 10 in binary: input 0
    // holds 2 for list item 2, and input 3 holds 3 for list item 1, so the code is not simply the
    // list index.
    expected[388] = 0xC2;          // module 03: IN_CTH0 falling, IN_CTH3 rising
    expected[389] = 0x00;
    // Data link: used, simultaneous refresh, 19200, slave 1 transmits 3, slave 31 receives 10.
    expected[509] = 1;
    // The block is loaded with 0x15 here, which shows as 38400; choosing 19200 brings it to 0x14.
    expected[479] = 0x14;
    expected[510] = 3;
    // The 31 slaves take two bytes each from 510 on, 62 bytes in all, so the receive count of
    // slave 31 is the last one, at 571.
    expected[571] = 10;
    // Port 1: input I5 and 9600/8/Even/2/CR, 1000 ms; port 2 left standard.
    word(482, 5);
    // 0x33 stands for 8 data bits with the other choices left standard, as the loading test uses
    // it; the second stop bit adds 0x40.
    expected[487] = 0x73;
    // The timeout is stored in units of 10 ms: 1000 ms gives 100.
    word(484, 100);
    // Dravon Bus: master with 4 nodes, module 2 transmits 5.
    word(362, 4);
    // Two bytes for each module from 572 on, so the transmit count of module 2 is at 572 + 2 =
    // 574.
    expected[572 + 2] = 5;
    // Others: HSC dual-pulse, preset M10, gate I3; key matrix I0/4, Q10/8, M100; read protect.
    word(586, 2);
    // An operand of the high-speed counter is stored as a byte for its check box, a byte for its
    // kind and a word for its number. M10 gives 1, 2, 10, and the gate I3 on the next line gives
    // 1, 0, 3.
    expected[588] = 1; expected[589] = 2; word(590, 10);
    expected[592] = 1; expected[593] = 0; word(594, 3);
    expected[596] = 1; expected[597] = 0;
    // The two counts are one more than the list index: item 3 is 4 inputs and item 7 is 8 outputs.
    word(498, 0); word(500, 4); word(502, 10); word(504, 8); word(506, 100);
    word(602, 2);
    // Eight characters fill half of the sixteen bytes, so the zeros that pad the rest are checked
    // too.
    const std::string code = "Secret16";
    for (std::size_t i = 0; i < 16; ++i)
        expected[604 + i] = i < code.size() ? static_cast<uint8_t>(code[i]) : 0;

    // Changed only after the expected copy was taken, which does no harm because byte 479 is given
    // its own expected value above.
    Bytes()[479] = 0x15;   // the data link at 38400
    EXPECT_EQ(Open([&](TDravonFunctionAreaSettings& d) {
                  EXPECT_EQ(d.Caption(), "Dravon Function Area Settings");
                  EXPECT_EQ(d.PageControl->ActivePage(), d.TabRunStop);
                  EXPECT_FALSE(d.TxtStopInput->Visible());
                  TUserInput::Click(*d.ChkStopInput);
                  TUserInput::Retype(*d.TxtStopInput, "17");
                  TUserInput::Focus(*d.ChkResetInput);   // leaving the field writes its normal form
                  EXPECT_EQ(d.TxtStopInput->Text(), Shown("I17"));
                  TUserInput::Select(*d.RgpErrorRunStopSelect, 1);

                  Page(d, d.TabKeep);
                  EXPECT_FALSE(d.TxtIRKeep1->Visible());
                  TUserInput::Click(*d.RdoIRKeepTo);
                  TUserInput::Retype(*d.TxtIRKeep1, "M100");
                  // A bare number is taken as a relay here, so the range ends at 200 just as M200
                  // would give.
                  TUserInput::Retype(*d.TxtIRKeep2, "200");
                  TUserInput::Click(*d.RdoSFRAllKeep);
                  TUserInput::Click(*d.RdoCounterAllClear);
                  TUserInput::Click(*d.RdoDRClearTo);
                  TUserInput::Retype(*d.TxtDRClear1, "D10");
                  TUserInput::Retype(*d.TxtDRClear2, "D20");

                  Page(d, d.TabExModule);
                  TUserInput::Click(*d.ChkModuleStopSetting);   // on in the defaults: now off
                  // The module selectors of this page and of the catch page move together.
                  // Choosing item 2 here is what makes the filter and catch choices further down
                  // apply to module 03.
                  TUserInput::Select(*d.LstSelectModule1, 2);
                  EXPECT_EQ(d.LstSelectModule2->ItemIndex(), 2);
                  // The rows must be set from top to bottom, since a change in an upper row resets
                  // or refills rows below it.
                  TUserInput::Select(*d.CboModuleDetail[0], 1);
                  TUserInput::Select(*d.CboModuleDetail[1], 1);
                  Pick(d.CboModuleDetail[2], "SSR");
                  Pick(d.CboModuleDetail[3], "32 Points");
                  Pick(d.CboModuleDetail[4], "Nylon");
                  Page(d, d.TabCatch);
                  TUserInput::Select(*d.CboInputFilter[0], 7);
                  TUserInput::Select(*d.CboCatchInput[0], 2);
                  TUserInput::Select(*d.CboCatchInput[3], 1);

                  Page(d, d.TabLink);
                  TUserInput::Click(*d.ChkDataLinkUse);
                  EXPECT_EQ(d.CboDataLinkBaudRate->Text(), "38400");
                  TUserInput::Click(*d.RdoDataLinkRefresh2);
                  Pick(d.CboDataLinkBaudRate, "19200");
                  TUserInput::Select(*d.CboDataLinkSlaveTransmit[0], 3);
                  // The four visible rows show the slaves from position + 1 on, so position 27
                  // shows 28 to 31 and the last row is slave 31.
                  TUserInput::Scroll(*d.ScbDataLinkTransmitReceive, scPosition, 27);
                  EXPECT_EQ(d.LblDataLinkSlave[0]->Caption(), "28:");
                  EXPECT_EQ(d.LblDataLinkSlave[3]->Caption(), "31:");
                  TUserInput::Select(*d.CboDataLinkSlaveReceive[3], 10);

                  Page(d, d.TabPort);
                  // Index 0 is the data link port, so index 1 is port 1 and index 2 is port 2.
                  TUserInput::Click(*d.ChkCommSettings[1]);
                  TUserInput::Retype(*d.TxtCommSettings[1], "I5");
                  // Registered before the button is clicked, because the click opens the second
                  // dialog and does not return until that dialog is closed.
                  ExpectComm([](TNorvetCommSettings& c) {
                      EXPECT_EQ(c.CboTerminaterCode->Items().Count(), 1);   // a Dravon: CR alone
                      Pick(c.CboDataBit, "8");
                      Pick(c.CboStopBit, "2");
                      Pick(c.CboReceiveOverTime, "1000 ms");
                      TUserInput::Click(*c.CmdOK);
                  });
                  TUserInput::Click(*d.CmdCommSettings[1]);

                  Page(d, d.TabCommModule);
                  TUserInput::Click(*d.ChkDravonBusMasterModule);
                  Pick(d.CboDravonBusMasterNumberOfNode, "4");
                  TUserInput::Select(*d.CboDravonBusSlaveTransmit[1], 5);

                  Page(d, d.TabOthers);
                  TUserInput::Click(*d.ChkHsc);
                  // Item 1 is stored as 2 in word 586, since 0 there means that the counter is
                  // off.
                  TUserInput::Select(*d.CboHscType, 1);
                  TUserInput::Click(*d.ChkHscPreset);
                  TUserInput::Retype(*d.TxtHscPreset, "M10");
                  TUserInput::Click(*d.ChkHscGate);
                  TUserInput::Retype(*d.TxtHscGate, "3");
                  TUserInput::Click(*d.ChkHscComparisonResult);
                  TUserInput::Click(*d.ChkKeyMatrix);
                  TUserInput::Retype(*d.TxtKeyMatrixInputNumber, "0");
                  TUserInput::Select(*d.CboKeyMatrixNumberOfInput, 3);
                  TUserInput::Retype(*d.TxtKeyMatrixOutputNumber, "Q10");
                  TUserInput::Select(*d.CboKeyMatrixNumberOfOutput, 7);
                  TUserInput::Retype(*d.TxtKeyMatrixInternalRelayNumber, "M100");
                  TUserInput::Click(*d.ChkProgramProtect);
                  // Likewise item 1 of the protect mode is stored as 2 in word 602.
                  TUserInput::Select(*d.CboProtectMode, 1);
                  TUserInput::Retype(*d.TxtProtectCode, code);
                  TUserInput::Retype(*d.TxtProtectConfirm, code);
                  TUserInput::Click(*d.CmdOK);
              }),
              mrOk);
    // Each field was left with an acceptable value, so neither leaving the fields nor OK may have
    // shown a box.
    EXPECT_EQ(boxes.Count(), 0u);
    ASSERT_EQ(Bytes().size(), 768u);
    // The bytes are compared one at a time, so that a failure names its offset, and as int, so
    // that they print as numbers and not as characters.
    for (std::size_t i = 0; i < 768; ++i)
        EXPECT_EQ(int(Bytes()[i]), int(expected[i])) << "byte " << i;
}

// The OK of the Communication Parameters dialog may change only the copy being edited. Cancel in
// the outer dialog has to drop that change together with the edited input and the defaults.
TEST_F(DravonFunctionArea, CancelAfterPortOkListOrDefaultChangesNothing)
{
    const CByteArray before = Bytes();
    // The counts of exactly one view and one help call below hold only if the logs start empty.
    Recorder().ClearHelpAndViewerLogs();
    EXPECT_EQ(Open([&](TDravonFunctionAreaSettings& d) {
                  Page(d, d.TabPort);
                  TUserInput::Click(*d.ChkCommSettings[2]);
                  ExpectComm([](TNorvetCommSettings& c) {
                      Pick(c.CboBaudRate, "1200");
                      TUserInput::Click(*c.CmdOK);
                  });
                  TUserInput::Click(*d.CmdCommSettings[2]);
                  Page(d, d.TabRunStop);
                  TUserInput::Click(*d.ChkStopInput);
                  TUserInput::Retype(*d.TxtStopInput, "I7");
                  // List comes before Default, while the edited stop input and port format are
                  // still in the dialog.
                  TUserInput::Click(*d.CmdList);
                  TUserInput::Click(*d.CmdDefault);
                  TUserInput::Click(*d.CmdHelp);
                  TUserInput::Click(*d.CmdCancel);
              }),
              mrCancel);
    EXPECT_EQ(Bytes(), before);
    // List showed the listing of the edited copy: the stop input and port 2 at 1200 bps.
    ASSERT_EQ(Recorder().ViewerLog().size(), 1u);
    EXPECT_NE(Recorder().ViewerLog()[0].find(".FAS"), std::string::npos);
    ASSERT_EQ(Recorder().HelpLog().size(), 1u);
    EXPECT_EQ(Recorder().HelpLog()[0].context, 111);
    const std::string& help = Recorder().HelpLog()[0].file;
    // The path in front depends on the machine, so only the last ten characters, the length of the
    // file name, are compared.
    EXPECT_EQ(help.substr(help.size() - 10), "Dravon.hlp");
}

// Starts from a block that differs from the family's both in fields the dialog shows and in a byte
// it does not, then expects the whole block to match the family's after Default and OK.
TEST_F(DravonFunctionArea, DefaultThenOkStoresTheFamilysBlockBackOverAnEditedOne)
{
    CByteArray defaults = Bytes();
    PutSorbelWord(Bytes(), 364, 3);
    // A counter type other than 0 makes ChkHsc open checked, so the clearing by Default can be
    // seen on the screen.
    PutSorbelWord(Bytes(), 586, 1);
    Bytes()[700] = 0x55;   // the document's own bytes go back to the family's too
    EXPECT_EQ(Open([&](TDravonFunctionAreaSettings& d) {
                  Page(d, d.TabOthers);
                  EXPECT_TRUE(d.ChkHsc->Checked());
                  TUserInput::Click(*d.CmdDefault);
                  EXPECT_FALSE(d.ChkHsc->Checked());
                  TUserInput::Click(*d.CmdOK);
              }),
              mrOk);
    CByteArray family;
    // The expected block is made by the PLC from an empty array, so the pattern bytes of SetUp are
    // not in it and must be gone from the stored block as well.
    ladder.GetPlc()->InitializeFunctionAreaSettings(&family);
    // The store writes "not set" for module 01 as four zeros.
    for (std::size_t i = 302; i < 306; ++i)
        family[i] = 0;
    EXPECT_EQ(Bytes(), family);
}

// Each case enters one bad operand and meets the same check twice: leaving the field warns but
// lets the focus go, while OK refuses to close and leads back to the field.
TEST_F(DravonFunctionArea, FieldChecksWarnOnLeavingAndOkRefusesTheFirstBadFieldOnItsPage)
{
    struct TCase {
        const char* what;
        std::function<void(TDravonFunctionAreaSettings&)> enter;
        // A function and not a pointer, because the control does not exist until the dialog has
        // been opened.
        std::function<TEdit*(TDravonFunctionAreaSettings&)> field;
        std::string message;
    };
    // Builds the message as the dialog words it, with the operand put in place of the %s of the
    // resource text.
    auto notValid = [](const std::string& operand) {
        std::string text = LoadResString(236);
        return text.replace(text.find("%s"), 2, operand);
    };
    // The first case turns no page, since its field is on the page the dialog opens with.
    const TCase cases[] = {
        {"stop input M10",
         [](auto& d) { TUserInput::Click(*d.ChkStopInput); TUserInput::Retype(*d.TxtStopInput, "M10"); },
         [](auto& d) { return d.TxtStopInput; }, LoadResString(2600)},
        {"keep field M8000",
         [](auto& d) { Page(d, d.TabKeep); TUserInput::Click(*d.RdoIRKeepTo); TUserInput::Retype(*d.TxtIRKeep1, "M8000"); },
         [](auto& d) { return d.TxtIRKeep1; }, notValid("M8000")},
        {"counter clear D5",
         [](auto& d) { Page(d, d.TabKeep); TUserInput::Click(*d.RdoCounterClearTo); TUserInput::Retype(*d.TxtCounterClear2, "D5"); },
         [](auto& d) { return d.TxtCounterClear2; }, LoadResString(2700)},
        {"key matrix relay M8000",
         [](auto& d) { Page(d, d.TabOthers); TUserInput::Click(*d.ChkKeyMatrix); TUserInput::Retype(*d.TxtKeyMatrixInternalRelayNumber, "M8000"); },
         [](auto& d) { return d.TxtKeyMatrixInternalRelayNumber; }, LoadResString(2705)},
        {"port input Q1",
         [](auto& d) { Page(d, d.TabPort); TUserInput::Click(*d.ChkCommSettings[0]); TUserInput::Retype(*d.TxtCommSettings[0], "Q1"); },
         [](auto& d) { return d.TxtCommSettings[0]; }, LoadResString(2606)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const CByteArray before = Bytes();
        boxes.Answer(mrOk).Answer(mrOk).Answer(mrOk);   // Cancel leaves the field: a third warning
        std::string page;
        bool focused = false;
        EXPECT_EQ(Open([&](TDravonFunctionAreaSettings& d) {
                      c.enter(d);
                      // Help is only given the focus, not clicked, so the field is left and no
                      // help file opens.
                      TUserInput::Focus(*d.CmdHelp);   // leaving warns
                      ASSERT_EQ(boxes.Count(), 1u);
                      EXPECT_EQ(boxes.Last().text, c.message);
                      EXPECT_EQ(boxes.Last().caption, "Error");
                      // None of the bad fields is on this page, so ending up on any other page
                      // proves that OK turned it.
                      Page(d, d.TabCatch);
                      TUserInput::Click(*d.CmdOK);   // refused: the box again, the field's page shown
                      ASSERT_EQ(boxes.Count(), 2u);
                      EXPECT_EQ(boxes.Last().text, c.message);
                      // Page and focus are noted while the dialog is open and judged after it has
                      // closed.
                      page = d.PageControl->ActivePage()->Name();
                      focused = d.ActiveControl() == c.field(d);
                      TUserInput::Click(*d.CmdCancel);
                  }),
                  mrCancel);
        EXPECT_EQ(Bytes(), before);
        EXPECT_NE(page, "TabCatch");
        EXPECT_TRUE(focused);
        // SetUp does not empty this log, and the next case again expects its first warning to be
        // box number 1.
        boxes.ClearLog();
    }
}

// With protection on, a bad code is refused and nothing is stored. With it off, the code is not
// checked but cut to what the sixteen bytes can hold.
TEST_F(DravonFunctionArea, ProtectCodeRulesAndItsSixteenBytes)
{
    struct TCase {
        bool protect;
        std::string code, confirm;
        int message;   // 0: accepted
    };
    // The literal of the last case is in two parts because a hex escape takes every hex digit that
    // follows it, and the b would be read as part of the number.
    const TCase cases[] = {
        {true, "", "", 2865},
        {true, "abc", "", 2863},
        {true, "abc", "ABC", 2863},
        {true, std::string(17, 'x'), std::string(17, 'x'), 2860},
        {true, "ab\xE9", "ab\xE9", 9775},
        {true, "abc", "abc", 0},
        {false, std::string(20, 'y'), "", 0},
        {false, "a\xE9" "b", "", 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.code);
        SetUp();
        const CByteArray before = Bytes();
        if (c.message != 0)
            boxes.Answer(mrOk);
        const int result = Open([&](TDravonFunctionAreaSettings& d) {
            Page(d, d.TabOthers);
            if (c.protect)
                TUserInput::Click(*d.ChkProgramProtect);
            // The text is set directly instead of typed, so only the checks made at OK decide the
            // result.
            d.TxtProtectCode->SetText(c.code);
            d.TxtProtectConfirm->SetText(c.confirm);
            // A refused OK leaves the dialog open, so those cases need the Cancel that follows in
            // order to end.
            TUserInput::Click(*d.CmdOK);
            if (c.message != 0)
                TUserInput::Click(*d.CmdCancel);
        });
        if (c.message != 0) {
            EXPECT_EQ(result, mrCancel);
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_EQ(boxes.Last().text, LoadResString(c.message));
            EXPECT_EQ(Bytes(), before);
        } else {
            EXPECT_EQ(result, mrOk);
            EXPECT_EQ(boxes.Count(), 0u);
            // Works out the bytes that should be stored: characters from 128 up are dropped and
            // the rest stops at sixteen. Twenty y give sixteen, and the last case gives ab.
            std::string kept;
            for (const char ch : c.code)
                if (static_cast<unsigned char>(ch) < 128 && kept.size() < 16)
                    kept += ch;
            for (std::size_t i = 0; i < 16; ++i)
                EXPECT_EQ(Bytes()[604 + i], i < kept.size() ? static_cast<uint8_t>(kept[i]) : 0) << i;
            EXPECT_EQ(Bytes()[620], before[620]);   // the document's part-protect record
        }
        boxes.ClearLog();
    }
}

// Loads values the dialog has no choice for, checks what it shows in their place, and then checks
// that OK stores what was shown and not the odd value that was loaded.
TEST_F(DravonFunctionArea, LoadingOddBlocksAndTheListFallbacks)
{
    // A reference to the ladder's block, so the checks after Open see what OK stored.
    auto& b = Bytes();
    PutSorbelWord(b, 364, 0x0011);
    PutSorbelWord(b, 368, 0); PutSorbelWord(b, 370, 2558);   // relays: all clear
    PutSorbelWord(b, 376, 0xFFFF); PutSorbelWord(b, 378, 0xFFFF);   // counters: all keep
    b[384] = 0xC2;
    b[302] = 0x81; b[303] = 0x36;   // byte 0 not 0x80: not set
    b[510] = 11;                    // no item: shows 2
    b[572] = 9;                     // no item: shows 8
    PutSorbelWord(b, 362, 40);      // no node count: master off, "1"
    b[487] = 0x33;                  // port 1: 8 data bits, no input: box checked
    PutSorbelWord(b, 474, 3);       // the data link port takes a format input
    for (std::size_t i = 0; i < 16; ++i) b[604 + i] = 0;
    // A byte of 0x80 and a zero stand between the two letters. Loading skips both and does not
    // stop at the zero, so the field shows ab.
    b[604] = 'a'; b[605] = 0x80; b[606] = 0; b[607] = 'b';
    EXPECT_EQ(Open([&](TDravonFunctionAreaSettings& d) {
                  EXPECT_EQ(d.TxtStopInput->Text(), Shown("I17"));
                  EXPECT_TRUE(d.RdoIRAllClear->Checked());
                  EXPECT_TRUE(d.RdoCounterAllKeep->Checked());
                  EXPECT_EQ(d.CboModuleDetail[0]->ItemIndex(), 0);
                  EXPECT_EQ(d.CboCatchInput[0]->ItemIndex(), 2);
                  EXPECT_EQ(d.CboCatchInput[3]->ItemIndex(), 1);
                  EXPECT_EQ(d.CboDataLinkSlaveTransmit[0]->Text(), "2");
                  EXPECT_EQ(d.CboDravonBusSlaveTransmit[0]->Text(), "8");
                  EXPECT_FALSE(d.ChkDravonBusMasterModule->Checked());
                  EXPECT_EQ(d.CboDravonBusMasterNumberOfNode->Text(), "1");
                  EXPECT_TRUE(d.ChkCommSettings[1]->Checked());
                  EXPECT_FALSE(d.ChkCommSettings[2]->Checked());
                  EXPECT_TRUE(d.ChkCommSettings[0]->Checked());
                  EXPECT_FALSE(d.ChkDataLinkUse->Checked());
                  Page(d, d.TabLink);
                  // A data link port that takes a format input is in use as an ordinary port, so
                  // the data link cannot be switched on.
                  EXPECT_FALSE(d.ChkDataLinkUse->Enabled());
                  EXPECT_EQ(d.TxtProtectCode->Text(), "ab");
                  // Module ID rows by kind; changing a digital type keeps the connector.
                  Page(d, d.TabExModule);
                  EXPECT_FALSE(d.CboModuleDetail[1]->Visible());
                  // Kind 2 shows the third row but not the fourth; the digital kind chosen next
                  // uses all five rows.
                  TUserInput::Select(*d.CboModuleDetail[0], 2);
                  EXPECT_TRUE(d.CboModuleDetail[2]->Visible());
                  EXPECT_FALSE(d.CboModuleDetail[3]->Visible());
                  TUserInput::Select(*d.CboModuleDetail[0], 1);
                  TUserInput::Select(*d.CboModuleDetail[4], 2);
                  TUserInput::Select(*d.CboModuleDetail[2], 1);
                  // The new type sets the row below it back to its first item and refills the
                  // points list, while the connector stays at item 2.
                  TUserInput::Select(*d.CboModuleDetail[1], 2);
                  EXPECT_EQ(d.CboModuleDetail[4]->ItemIndex(), 2);
                  EXPECT_EQ(d.CboModuleDetail[2]->ItemIndex(), 0);
                  EXPECT_EQ(d.CboModuleDetail[3]->Items().Count(), 4);
                  TUserInput::Click(*d.CmdOK);
              }),
              mrOk);
    EXPECT_EQ(SorbelWord(b, 474), 3u);
    EXPECT_EQ(b[510], 0);   // data link off: the table cleared
    // The 9 that was loaded appeared as 8, and the 8 is what gets stored.
    EXPECT_EQ(b[572], 8);
    EXPECT_EQ(SorbelWord(b, 362), 0u);
    EXPECT_EQ(b[604], 'a');
    // The code is written back without the skipped bytes, so b moves from 607 to 605.
    EXPECT_EQ(b[605], 'b');
    EXPECT_EQ(b[606], 0);
}

// The input word is what marks the port as unused; the format byte stays at 0x33, and a format
// like that is enough to open the box checked.
TEST_F(DravonFunctionArea, UncheckingAPortKeepsItsFormatSoItOpensCheckedAgain)
{
    PutSorbelWord(Bytes(), 482, 5);
    Bytes()[487] = 0x33;
    EXPECT_EQ(Open([&](TDravonFunctionAreaSettings& d) {
                  Page(d, d.TabPort);
                  TUserInput::Click(*d.ChkCommSettings[1]);
                  TUserInput::Click(*d.CmdOK);
              }),
              mrOk);
    EXPECT_EQ(SorbelWord(Bytes(), 482), 0xFFFFu);
    EXPECT_EQ(Bytes()[487], 0x33);
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class NorvetCommSettingsTest : public DravonFunctionArea {};

// Values the dialog does not offer fall back to 9600, CR and 500 ms on OK. Which ones it offers
// depends on the PLC: CR/LF stays for a Norvet and becomes CR for a Sorbel.
TEST_F(NorvetCommSettingsTest, FallbacksAndCancel)
{
    struct TCase {
        CPlc* plc;
        std::string baud, terminator;
        int timeout;
        bool cancel, useDefault;
        std::string outBaud, outTerminator;
        int outTimeout, result;
    };
    // Serves only as a mark in the table. The loop compares pointers to pick the family and gives
    // each case's ladder a new PLC of its own.
    std::unique_ptr<CPlc> norvet(NewNorvet());
    // 2550 ms is kept while 2560, 505 and 0 become 500. The last case presses Default and then
    // Cancel, and its values must come back as they went in.
    const TCase cases[] = {
        {ladder.GetPlc(), "9600", "CR/LF", 505, false, false, "9600", "CR", 500, 1},
        {ladder.GetPlc(), "38400", "CR", 0, false, false, "9600", "CR", 500, 1},
        {ladder.GetPlc(), "1200", "CR", 2560, false, false, "1200", "CR", 500, 1},
        {ladder.GetPlc(), "1200", "CR", 2550, false, false, "1200", "CR", 2550, 1},
        {norvet.get(), "4800", "CR/LF", 100, false, false, "4800", "CR/LF", 100, 1},
        {ladder.GetPlc(), "1200", "CR", 100, true, true, "1200", "CR", 100, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.baud + " " + std::to_string(c.timeout));
        CLadder other;
        if (c.plc == ladder.GetPlc())
            other.SetPlc(NewSorbel());
        else
            other.SetPlc(NewNorvet());
        // Execute takes these by reference and writes the choices back into them, so each case
        // needs fresh variables.
        std::string baud = c.baud, data = "8", parity = "Odd", stop = "2", terminator = c.terminator;
        int timeout = c.timeout;
        ExpectComm([&](TNorvetCommSettings& d) {
            if (c.useDefault)
                TUserInput::Click(*d.CmdDefault);
            TUserInput::Click(c.cancel ? *d.CmdCancel : *d.CmdOK);
        });
        TOwned<TNorvetCommSettings> dialog(new TNorvetCommSettings(nullptr));
        dialog->SetLadder(&other);
        EXPECT_EQ(dialog->Execute(baud, data, parity, stop, terminator, timeout), c.result);
        EXPECT_EQ(baud, c.outBaud);
        EXPECT_EQ(terminator, c.outTerminator);
        EXPECT_EQ(timeout, c.outTimeout);
        EXPECT_EQ(data, "8");
        EXPECT_EQ(parity, "Odd");
    }
}

} // namespace
