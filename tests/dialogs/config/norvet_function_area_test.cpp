// The Norvet and Halvic Function Area Settings dialog opened through the PLC, the script acting as
// the user: what it opens on, what it stores into the 18 bytes, its checks at leaving a field and
// at OK, and the processing mode that reaches the PLC with OK only.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "dialogs/config/norvet_function_area_dialog.h"
#include "families/norvet/norvet_models.h"
#include "families/norvet/norvet_series_operand.h"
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

using TNorvetScript = std::function<void(TNorvetFunctionAreaSettings&)>;

// Each test takes a ladder from Document, hands Open a script that plays the user, and afterwards
// compares the 18 bytes, the PLC and the message boxes with what it expects. The script runs while
// the dialog is modal, so Open returns once the script has closed the form, and it must end with a
// click on OK or Cancel. The headless backend and the application are reached through global
// functions, so both are reset before and after each test.
class NorvetFunctionAreaDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        Headless().Reset();
        TApplicationProbe::ResetState(*Application());
    }
    void TearDown() override
    {
        // Checked before the resets below: a script that Open queued but whose dialog never came
        // up is still pending here and fails the test.
        EXPECT_EQ(Headless().PendingModalScripts(), 0);
        TApplicationProbe::ResetState(*Application());
        Headless().Reset();
    }

    // The PLC goes in first, then 18 zero bytes, then the initialisation that turns them into the
    // defaults. Tests that want other bytes must write them after this call, and can index 0 to 17
    // without growing the array.
    std::unique_ptr<CLadder> Document(bool halvic = false)
    {
        auto ladder = std::make_unique<CLadder>();
        if (halvic)
            ladder->SetPlc(NewHalvic());
        else
            ladder->SetPlc(NewNorvet());
        ladder->GetFunctionAreaSettingsData()->assign(18, 0);
        ladder->InitializeFunctionAreaSettings();
        ladder->SetFilename(folder.File("plant.ldr"));
        return ladder;
    }

    // The script has to be queued before the call, because FunctionAreaSettings returns only after
    // the dialog has closed. The cast is to a reference, so a form of another class throws instead
    // of handing the script a null. The result is the modal code, mrOk or mrCancel.
    int Open(CLadder& ladder, const TNorvetScript& script)
    {
        Headless().ExpectModal("NorvetFunctionAreaSettings", [&](TForm& form) {
            script(dynamic_cast<TNorvetFunctionAreaSettings&>(form));
        });
        return ladder.GetPlc()->FunctionAreaSettings(nullptr, &ladder);
    }

    TTempFolder folder;
    // Holds the boxes of the whole test, so a loop that counts boxes per case has to call ClearLog
    // first.
    TScriptedMessageBoxes boxes;
};

void Page(TNorvetFunctionAreaSettings& d, TTabSheet* page) { TUserInput::SelectPage(*d.PageControl, page->PageIndex()); }

// Selects by the text shown, so the tests do not depend on the order of a list. A failed ASSERT
// leaves just this helper, not the test that called it: the list keeps its old choice and the
// script runs on.
void PickNorvet(TComboBox* list, const std::string& text)
{
    const int index = list->Items().IndexOf(text);
    ASSERT_GE(index, 0) << text;
    TUserInput::Select(*list, index);
}

// The expected text comes from the operand class itself, so the check follows its formatting
// instead of repeating it.
std::string ShownNorvet(const std::string& text) { return CNorvetSeriesOperand(text).GetFormattedText(); }

TEST_F(NorvetFunctionAreaDialog, TheDefaultsOpenAsTheFamilysSettingsAndOkKeepsTheirBytes)
{
    auto ladder = Document();
    // A copy, not a reference, so it still holds the bytes from before the dialog when they are
    // compared after OK.
    const CByteArray before = *ladder->GetFunctionAreaSettingsData();
    // The recorder is reached globally and may hold earlier entries. The size of the help log is
    // asserted below, so it has to start empty.
    Recorder().ClearHelpAndViewerLogs();
    EXPECT_EQ(Open(*ladder,
                   [&](TNorvetFunctionAreaSettings& d) {
                       EXPECT_EQ(d.Caption(), "Norvet Function Area Settings");
                       EXPECT_EQ(d.PageControl->ActivePage(), d.TabStopStart);
                       EXPECT_FALSE(d.ChkStopInput->Checked());
                       EXPECT_FALSE(d.TxtStopInput->Visible());
                       EXPECT_TRUE(d.RdoIRAllClear->Checked());
                       EXPECT_TRUE(d.RdoSFRAllClear->Checked());
                       EXPECT_TRUE(d.RdoNormalMode->Checked());
                       for (int g = 0; g < 4; ++g) {
                           EXPECT_EQ(d.CboCatch[g]->Text(), "Rising Edge (ON pulse)");
                           EXPECT_EQ(d.CboSoftFilter[g]->Text(), "3 msec");
                       }
                       EXPECT_EQ(d.TxtHardFilter->Text(), "10");
                       EXPECT_TRUE(d.RdoStandardMode->Checked());
                       EXPECT_FALSE(d.GrpCommFormatOption->Visible());
                       EXPECT_EQ(d.CboBaudRate->Text(), "9600");
                       EXPECT_EQ(d.CboDataBit->Text(), "7");
                       EXPECT_EQ(d.CboParity->Text(), "Even");
                       EXPECT_EQ(d.CboStopBit->Text(), "1");
                       EXPECT_EQ(d.CboTerminaterCode->Text(), "CR");
                       EXPECT_EQ(d.CboReceiveOverTime->Text(), "500 msec");
                       EXPECT_EQ(d.TxtDeviceNumber->Text(), "0");
                       for (TCheckBox* box : d.ChkControlDR)
                           EXPECT_FALSE(box->Checked());
                       // Clicked twice on purpose: if Default added to the lists instead of
                       // refilling them, the baud rates would number more than the five counted
                       // next.
                       TUserInput::Click(*d.CmdDefault);
                       TUserInput::Click(*d.CmdDefault);
                       EXPECT_EQ(d.CboBaudRate->Items().Count(), 5);
                       TUserInput::Click(*d.CmdHelp);
                       TUserInput::Click(*d.CmdOK);
                   }),
              mrOk);
    EXPECT_EQ(*ladder->GetFunctionAreaSettingsData(), before);
    ASSERT_EQ(Recorder().HelpLog().size(), 1u);
    EXPECT_EQ(Recorder().HelpLog()[0].file, ladder->GetPlc()->HelpFileName());
    EXPECT_EQ(Recorder().HelpLog()[0].context, 111);
}

TEST_F(NorvetFunctionAreaDialog, BlocksOpenAndStoreByTheirRules)
{
    // One row is one round through the dialog: block is laid over the defaults, script acts, OK is
    // clicked, and stored is laid over what was there before. A byte that stored does not name
    // must come out unchanged.
    struct TCase {
        const char* what;
        bool halvic;
        std::vector<std::pair<std::size_t, uint8_t>> block;   // bytes changed before opening
        TNorvetScript script;
        std::vector<std::pair<std::size_t, uint8_t>> stored;  // bytes expected after OK
    };
    const TCase cases[] = {
        {"255 with format 54 opens Optional with an empty input", false, {{12, 255}, {14, 54}},
         [](auto& d) {
             // Byte 12 is 255 for Standard too, as the next row stores it, so 255 alone does not
             // decide the mode. Format 54 is 0x36, which has bit 5 set where the 0x16 of the
             // parity row has not, and the dialog opens as Optional with no input named.
             EXPECT_TRUE(d.RdoOptionalMode->Checked());
             EXPECT_EQ(d.TxtModeSelectSwitch->Text(), "");
         },
         {{12, 255}, {14, 54}}},
        {"Optional, a list changed, Standard again", false, {},
         [](auto& d) {
             Page(d, d.TabCommunication);
             TUserInput::Click(*d.RdoOptionalMode);
             PickNorvet(d.CboBaudRate, "19200");
             PickNorvet(d.CboReceiveOverTime, "1000 msec");
             // Going back to Standard puts 255 in byte 12 but keeps what was picked in the lists.
             // The timeout is stored in units of 10 msec, so 1000 msec gives 100, and 19200 is
             // baud code 7 in the low three bits of 23 (0x17).
             TUserInput::Click(*d.RdoStandardMode);
         },
         {{12, 255}, {13, 100}, {14, 23}}},
        {"timeout 0 opens on 500 msec", false, {{13, 0}},
         [](auto& d) { EXPECT_EQ(d.CboReceiveOverTime->Text(), "500 msec"); }, {{13, 50}}},
        {"baud codes 0-2 read as 9600, parity 3 as Even", false, {{14, 0x18 | 1}},
         [](auto& d) {
             // 0x19 holds baud code 1 in its low three bits and parity 3 in bits 3 and 4. OK
             // writes back the codes of what is shown, 6 for 9600 and 2 for Even: 2 * 8 + 6 = 22,
             // or 0x16. Opening and confirming therefore changes the byte.
             EXPECT_EQ(d.CboBaudRate->Text(), "9600");
             EXPECT_EQ(d.CboParity->Text(), "Even");
         },
         {{14, 0x16}}},
        {"relay keep 240 reads as clear", false, {{6, 240}},
         [](auto& d) { EXPECT_TRUE(d.RdoIRAllClear->Checked()); }, {{6, 255}}},
        {"relay keep to M287 is all keep", false, {},
         [](auto& d) {
             Page(d, d.TabKeepSetting);
             TUserInput::Click(*d.RdoIRKeepTo);
             // The last digit of a relay number counts in eights: M287 is 28 * 8 + 7 = 231. By the
             // same rule M300 would be 240, the value that the row above reads as clear.
             TUserInput::Retype(*d.TxtIRKeep, "M287");
         },
         {{6, 231}}},
        {"relay keep to an empty field is clear", false, {},
         [](auto& d) {
             Page(d, d.TabKeepSetting);
             TUserInput::Click(*d.RdoIRKeepTo);
         },
         {{6, 255}}},
        {"stop input typed as 12", false, {},
         [](auto& d) {
             TUserInput::Click(*d.ChkStopInput);
             TUserInput::Retype(*d.TxtStopInput, "12");
             // Moving the focus away is what makes the dialog rewrite the bare 12 as an input. The
             // byte counts in eights like the relays: 1 * 8 + 2 = 10.
             TUserInput::Focus(*d.ChkResetInput);
             EXPECT_EQ(d.TxtStopInput->Text(), ShownNorvet("I12"));
         },
         {{4, 10}}},
        {"a checked stop input left empty", false, {},
         [](auto& d) { TUserInput::Click(*d.ChkStopInput); }, {{4, 255}}},
        {"the Halvic model", true, {{2, 0}}, [](auto&) {}, {{2, 1}}},
        {"every other page", false, {},
         [](auto& d) {
             Page(d, d.TabCpuMode);
             TUserInput::Click(*d.RdoSpeedMode);
             Page(d, d.TabCatchInput);
             // Byte 9 has one bit for each group, set for the rising edge. Group 1 leaves it, so
             // 0x0D is 1101 in binary, with bit 1 clear.
             TUserInput::Select(*d.CboCatch[1], 1);
             Page(d, d.TabFilter);
             // Byte 10 has two bits for each group, and 3 msec is code 1. With group 3 at code 0
             // the byte is 00 01 01 01, or 0x15.
             TUserInput::Select(*d.CboSoftFilter[3], 0);
             TUserInput::Retype(*d.TxtHardFilter, "200");
             Page(d, d.TabCommunication);
             TUserInput::Retype(*d.TxtDeviceNumber, "31");
             TUserInput::Click(*d.RdoOptionalMode);
             TUserInput::Retype(*d.TxtModeSelectSwitch, "I7");
             // Parity None is code 0 in bits 3 and 4, the baud code stays 6, and 8 data bits, 2
             // stop bits and CR/LF together set bits 5 to 7: 0xE0 + 6 = 0xE6.
             PickNorvet(d.CboParity, "None");
             PickNorvet(d.CboDataBit, "8");
             PickNorvet(d.CboStopBit, "2");
             PickNorvet(d.CboTerminaterCode, "CR/LF");
             Page(d, d.TabControlDR);
             // Boxes 0 to 7 are the bits of byte 17 and the later ones continue in byte 16. Boxes
             // 0 and 7 give 0x81, and box 9 is bit 1 of byte 16, which gives 2.
             TUserInput::Click(*d.ChkControlDR[0]);
             TUserInput::Click(*d.ChkControlDR[7]);
             TUserInput::Click(*d.ChkControlDR[9]);
         },
         {{8, 1}, {9, 0x0D}, {10, 0x15}, {11, 200}, {15, 31}, {12, 7}, {14, 0xE6}, {16, 2}, {17, 0x81}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto ladder = Document(c.halvic);
        // A reference into the ladder, so after OK it shows the stored bytes. The copy in expected
        // is taken once block has been applied, which is why it also guards the bytes that no row
        // mentions.
        CByteArray& bytes = *ladder->GetFunctionAreaSettingsData();
        for (auto [at, value] : c.block)
            bytes[at] = value;
        CByteArray expected = bytes;
        for (auto [at, value] : c.stored)
            expected[at] = value;
        EXPECT_EQ(Open(*ladder,
                       [&](TNorvetFunctionAreaSettings& d) {
                           c.script(d);
                           TUserInput::Click(*d.CmdOK);
                       }),
                  mrOk);
        EXPECT_EQ(boxes.Count(), 0u);
        // The casts make a failure print numbers, since a uint8_t would be streamed as a
        // character.
        for (std::size_t i = 0; i < 18; ++i)
            EXPECT_EQ(int(bytes[i]), int(expected[i])) << "byte " << i;
    }
}

TEST_F(NorvetFunctionAreaDialog, OkRefusesTheFirstFieldInUseThatFailsAndStoresNothing)
{
    // The resource text contains a %s. The M300 row puts the operand in its place, and if the mark
    // were missing the replace would throw while the table is being built.
    std::string notValid = LoadResString(236);
    struct TCase {
        const char* what;
        // Has to leave the focus in the failing field, because the first box is expected from
        // leaving it.
        TNorvetScript enter;
        std::string message;   // empty: the operand's own message
    };
    const TCase cases[] = {
        {"hard filter 300", [](auto& d) { Page(d, d.TabFilter); TUserInput::Retype(*d.TxtHardFilter, "300"); },
         LoadResString(9776)},
        {"device 40", [](auto& d) { Page(d, d.TabCommunication); TUserInput::Retype(*d.TxtDeviceNumber, "40"); },
         LoadResString(2607)},
        {"stop input Q1", [](auto& d) { TUserInput::Click(*d.ChkStopInput); TUserInput::Retype(*d.TxtStopInput, "Q1"); },
         LoadResString(2600)},
        {"keep M300 (special)",
         [](auto& d) { Page(d, d.TabKeepSetting); TUserInput::Click(*d.RdoIRKeepTo); TUserInput::Retype(*d.TxtIRKeep, "M300"); },
         std::string(notValid).replace(notValid.find("%s"), 2, "M300")},
        {"M100 in high-speed mode",
         [](auto& d) {
             // M100 is a valid keep in standard mode, as the end of this test shows, so it is the
             // mode chosen here that makes it fail.
             Page(d, d.TabCpuMode);
             TUserInput::Click(*d.RdoSpeedMode);
             Page(d, d.TabKeepSetting);
             TUserInput::Click(*d.RdoIRKeepTo);
             TUserInput::Retype(*d.TxtIRKeep, "M100");
         },
         ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto ladder = Document();
        auto* norvet = dynamic_cast<CNorvetSeriesPlc*>(ladder->GetPlc());
        const CByteArray before = *ladder->GetFunctionAreaSettingsData();
        boxes.ClearLog();
        boxes.Answer(mrOk).Answer(mrOk).Answer(mrOk).Answer(mrOk);
        std::string page;
        EXPECT_EQ(Open(*ladder,
                       [&](TNorvetFunctionAreaSettings& d) {
                           c.enter(d);
                           TUserInput::Focus(*d.CmdHelp);   // leaving the field warns
                           ASSERT_EQ(boxes.Count(), 1u);
                           // Moves to a page that none of the rows uses, so that the page read
                           // after OK shows whether the dialog went back to the field it refused.
                           Page(d, d.TabControlDR);
                           TUserInput::Click(*d.CmdOK);
                           ASSERT_EQ(boxes.Count(), 2u);
                           page = d.PageControl->ActivePage()->Name();
                           TUserInput::Click(*d.CmdCancel);
                       }),
                  mrCancel);
        EXPECT_NE(page, "TabControlDR");
        if (!c.message.empty()) {
            EXPECT_EQ(boxes.Log()[0].text, c.message);
        }
        EXPECT_EQ(boxes.Log()[1].caption, "Error");
        EXPECT_EQ(*ladder->GetFunctionAreaSettingsData(), before);
        // Also covers the high-speed row: the mode was chosen in the dialog, yet the PLC still has
        // type 0 after the refused OK and Cancel.
        EXPECT_EQ(norvet->GetProcessorType(), 0);
    }
    // The same keep passes in standard mode.
    auto ladder = Document();
    boxes.ClearLog();
    EXPECT_EQ(Open(*ladder,
                   [&](TNorvetFunctionAreaSettings& d) {
                       Page(d, d.TabKeepSetting);
                       TUserInput::Click(*d.RdoIRKeepTo);
                       TUserInput::Retype(*d.TxtIRKeep, "M100");
                       TUserInput::Click(*d.CmdOK);
                   }),
              mrOk);
    EXPECT_EQ(boxes.Count(), 0u);
    // M100 is 10 * 8 + 0 = 80.
    EXPECT_EQ(ladder->GetFunctionAreaSettingsData()->at(6), 80);
}

TEST_F(NorvetFunctionAreaDialog, TheProcessingModeReachesThePlcWithOkOnly)
{
    auto ladder = Document();
    auto* norvet = dynamic_cast<CNorvetSeriesPlc*>(ladder->GetPlc());
    const CByteArray before = *ladder->GetFunctionAreaSettingsData();
    Recorder().ClearHelpAndViewerLogs();
    EXPECT_EQ(Open(*ladder,
                   [&](TNorvetFunctionAreaSettings& d) {
                       Page(d, d.TabCpuMode);
                       TUserInput::Click(*d.RdoSpeedMode);
                       TUserInput::Click(*d.CmdList);
                       TUserInput::Click(*d.CmdCancel);
                   }),
              mrCancel);
    EXPECT_EQ(norvet->GetProcessorType(), 0);
    EXPECT_EQ(*ladder->GetFunctionAreaSettingsData(), before);
    ASSERT_EQ(Recorder().ViewerLog().size(), 1u);
    // The same ladder is opened again, so the mode stored now comes from this second round alone,
    // the first having left both the PLC and the bytes as they were.
    EXPECT_EQ(Open(*ladder,
                   [&](TNorvetFunctionAreaSettings& d) {
                       Page(d, d.TabCpuMode);
                       TUserInput::Click(*d.RdoSpeedMode);
                       TUserInput::Click(*d.CmdOK);
                   }),
              mrOk);
    // OK has to reach two places: the processor type of the PLC and byte 8 of the settings.
    EXPECT_EQ(norvet->GetProcessorType(), 1);
    EXPECT_EQ(ladder->GetFunctionAreaSettingsData()->at(8), 1);
}

} // namespace
