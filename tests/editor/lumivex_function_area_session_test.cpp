// Configure > Function Area Settings in a Lumivex ladder window of several models, as the user
// reaches it: a script sets every page (the sub-dialogs through their buttons) and OK writes the
// expected block, marking the document changed and in need of conversion; Cancel after List,
// Default or a sub-dialog's OK leaves the document alone.
#include "dialogs/config/tesrin_function_area_dialog.h"
#include "dialogs/config/tesrin_sub_dialogs.h"
#include "editor/mdi_child.h"
#include "editor_fixture.h"
#include "families/tesrin/tesrin.h"
#include "platform/system/modal_result.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "support/ui_recorder.h"

using namespace editor_test;
using TDialog = TTesrinFunctionAreaSettings;

namespace {

// The next sub-dialog of that form, answered by the script.
template <class T> void Expect(const char* form, std::function<void(T&)> script)
{
    // The script is stored here and runs only when a later click or selection opens the form, so
    // each call has to come before the input that opens its dialog. The cast is to a reference, so
    // a form of another class throws std::bad_cast instead of running the script on the wrong
    // type.
    Headless().ExpectModal(form, [script](TForm& f) { script(dynamic_cast<T&>(f)); });
}

// The test parameter is the PLC extension type, so each test body runs once per model and takes
// its model differences from HasPort2, HasTimer and GetParam.
class LumivexFunctionAreaSession : public EditorTest, public ::testing::WithParamInterface<unsigned char> {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        StartWith("Lumivex");
        window = Child(0);
        // A fatal failure here ends SetUp and makes googletest skip the test body, so the tests
        // can use window and ladder without checking them.
        ASSERT_NE(window, nullptr);
        ladder = window->GetLadder();
        auto* plc = dynamic_cast<CTesrin*>(ladder->GetPlc());
        ASSERT_NE(plc, nullptr);
        plc->SetPLCExtensionType(GetParam());
        // All 94 bytes are zeroed before the defaults are written, so nothing set up while the
        // document was created can survive into the block under test.
        ladder->GetFunctionAreaSettingsData()->assign(94, 0);
        ladder->InitializeFunctionAreaSettings();
        // The base name matters later: the Cancel test expects the List output beside it as
        // plant.FAS.
        ladder->SetFilename(folder.File("plant.ldr"));
        // Both flags are cleared last, after the setup calls that might raise them, so a flag
        // found set after the dialog comes from the dialog.
        ladder->SetDirty(false);
        ladder->SetNeedsRecompiling(false);
    }

    // Queues the main dialog's script, then clicks the menu item. The modal form runs inside that
    // click, which is why the lambda may capture by reference. The closing count of zero shows
    // that the main dialog and every queued sub-dialog really opened.
    void Configure(const std::function<void(TDialog&)>& script)
    {
        Headless().ExpectModal("TesrinFunctionAreaSettings", [&](TForm& form) {
            auto& dialog = dynamic_cast<TDialog&>(form);
            EXPECT_EQ(dialog.Caption(), "Lumivex Function Area Settings");
            script(dialog);
        });
        TUserInput::MenuClick(*window->MenuItem("MenuFunctionArea"));
        EXPECT_EQ(Headless().PendingModalScripts(), 0);
    }

    // This is a reference to the ladder's live block; a test that wants the state before the
    // dialog must copy it.
    CByteArray& Bytes() { return *ladder->GetFunctionAreaSettingsData(); }
    bool HasPort2() const { return GetParam() != CTesrin::Lumivex10; }
    bool HasTimer() const { return GetParam() == CTesrin::Lumivex40 || GetParam() == CTesrin::Lumivex20Ry; }

    TMDIChild* window = nullptr;
    CLadder* ladder = nullptr;
};

// Every page set by the user, the sub-dialogs answered through their buttons.
void SetEveryPage(TDialog& d, bool port2, bool timer)
{
    TUserInput::Click(*d.ChkStopInput);
    // One input is typed as a bare number and the next with its letter, so both spellings are
    // covered: "3" is expected as 3 and "I4" as 4.
    TUserInput::Retype(*d.TxtStopInput, "3");
    TUserInput::Click(*d.ChkResetInput);
    TUserInput::Retype(*d.TxtResetInput, "I4");
    TUserInput::Click(*d.RdoStopSpecify);

    TUserInput::SelectPage(*d.PageControl, d.TabKeep->PageIndex());
    TUserInput::Click(*d.Keep[0].range);
    TUserInput::Retype(*d.Keep[0].start, "100");
    TUserInput::Retype(*d.Keep[0].end, "M277");
    TUserInput::Click(*d.Keep[1].whole);
    TUserInput::Click(*d.Keep[2].range);
    TUserInput::Retype(*d.Keep[2].start, "5");
    TUserInput::Retype(*d.Keep[2].end, "C10");
    TUserInput::Click(*d.Keep[3].whole);

    TUserInput::SelectPage(*d.PageControl, d.TabCatch->PageIndex());
    // Selecting the entry in the group's list below is what opens this sub-dialog, so its answer
    // is queued first. The other two groups follow the same order.
    Expect<TTesrinHscSettings>("TesrinHscSettings", [](TTesrinHscSettings& h) {
        TUserInput::Select(*h.CboMode, 1);
        TUserInput::Click(*h.ChkUseOutput);
        TUserInput::Retype(*h.TxtOutput, "Q2");
        TUserInput::Click(*h.CmdOK);
    });
    TUserInput::Select(*d.Group[0].list, 1);
    Expect<TTesrinCatchInput>("TesrinCatchInput", [](TTesrinCatchInput& c) {
        TUserInput::Select(*c.CboCatchInput, 1);
        TUserInput::Click(*c.CmdOK);
    });
    TUserInput::Select(*d.Group[1].list, 2);
    Expect<TTesrinCatchInput>("TesrinCatchInput", [](TTesrinCatchInput& c) {
        TUserInput::Select(*c.CboCatchInput, 2);
        TUserInput::Click(*c.CmdOK);
    });
    TUserInput::Select(*d.Group[2].list, 3);
    if (timer) {
        TUserInput::Click(*d.ChkTimerInt);
        TUserInput::Retype(*d.TxtTimerInt, "20");
    }

    TUserInput::SelectPage(*d.PageControl, d.TabCommunication->PageIndex());
    Expect<TTesrinCommSettings>("TesrinCommSettings", [](TTesrinCommSettings& p) {
        TUserInput::Select(*p.CboBaudRate, 4);
        TUserInput::Retype(*p.TxtTimeOver, "1000");
        TUserInput::Retype(*p.TxtDeviceNo, "3");
        TUserInput::Retype(*p.TxtCommSwitch, "I5");
        TUserInput::Click(*p.CmdOK);
    });
    TUserInput::Click(*d.Port[0].configure);
    if (port2) {
        Expect<TTesrinLinkMaster>("TesrinLinkMaster", [](TTesrinLinkMaster& m) {
            TUserInput::Retype(*m.TxtStations, "2");
            TUserInput::Select(*m.LstStations, 0);
            TUserInput::Select(*m.CboTransmit, 2);
            TUserInput::Select(*m.CboReceive, 1);
            // Only the first station is selected and filled in; this button carries its choices to
            // both, which is why bytes 43 and 44 are expected to be equal.
            TUserInput::Click(*m.CmdSetAll);
            TUserInput::Click(*m.CmdOK);
        });
        TUserInput::Select(*d.Port[1].list, 3);
    }

    TUserInput::SelectPage(*d.PageControl, d.TabOthers->PageIndex());
    TUserInput::Select(*d.CboInputFilter[1], 5);
    TUserInput::Click(*d.ChkClockAdjustment);
    TUserInput::Retype(*d.TxtClockAdjustment, "64");
    Expect<TTesrinPassword>("TesrinPassword", [](TTesrinPassword& p) {
        TUserInput::Type(*p.TxtID, "Key9");
        TUserInput::Type(*p.TxtConfirm, "Key9");
        TUserInput::Click(*p.CmdOK);
    });
    TUserInput::Select(*d.CboProtect, 3);
}

TEST_P(LumivexFunctionAreaSession, OkWritesEveryPageAndMarksTheDocument)
{
    // Starting from a copy of the initialized block means bytes the script should not touch are
    // compared too, so a stray write fails the test.
    CByteArray expected = Bytes();
    expected[6] = 3, expected[7] = 4, expected[74] = 1;
    // Range ends take two bytes, low byte first: 277 is 256 + 21, so bytes 10 and 11 hold 21 and
    // 1.
    expected[8] = 100, expected[9] = 0, expected[10] = 277 & 0xFF, expected[11] = 277 >> 8;
    expected[12] = 0, expected[13] = GetParam() == CTesrin::Lumivex10 ? 63 : 127;
    expected[14] = 5, expected[15] = 10;
    // The whole data range ends at a model-dependent number: 399 is stored as 143, 1 and 1299 as
    // 19, 5.
    const unsigned lastData = GetParam() == CTesrin::Lumivex10 ? 399 : 1299;
    expected[16] = 0, expected[17] = 0, expected[18] = lastData & 0xFF, expected[19] = lastData >> 8;
    expected[20] = 0xF8, expected[21] = 2;   // two-phase, comparison to Q2
    expected[22] = 0x85;                      // catch on the falling edge
    expected[24] = 0x83;                      // interrupt on both edges
    expected[32] = HasTimer() ? 20 : 0;
    // The time-over typed as 1000 is stored as 100, a tenth of it, and so fits in one byte.
    expected[33] = 5, expected[34] = 100, expected[35] = 0x14, expected[41] = 3;
    // Without a second port these bytes must keep their initialized values.
    if (HasPort2()) {
        expected[40] = 0x20;
        expected[39] = 0x14;
        expected[43] = 0x12, expected[44] = 0x12;
    }
    expected[29] = 7;
    expected[84] = 64;
    expected[75] = 3;
    expected[76] = 'K', expected[77] = 'e', expected[78] = 'y', expected[79] = '9';
    Configure([&](TDialog& d) {
        SetEveryPage(d, HasPort2(), HasTimer());
        TUserInput::Click(*d.CmdOK);
    });
    EXPECT_EQ(Bytes(), expected);
    EXPECT_TRUE(ladder->IsDirty());
    EXPECT_TRUE(ladder->NeedsRecompiling());
}

TEST_P(LumivexFunctionAreaSession, CancelAfterListDefaultOrASubDialogLeavesTheDocument)
{
    const CByteArray before = Bytes();
    // Emptied first so that the single entry checked at the end can only come from this test's
    // List click.
    Recorder().ClearHelpAndViewerLogs();
    Configure([&](TDialog& d) {
        SetEveryPage(d, HasPort2(), HasTimer());
        TUserInput::Click(*d.CmdList);
        TUserInput::Click(*d.CmdDefault);
        TUserInput::Click(*d.CmdCancel);
    });
    EXPECT_EQ(Bytes(), before);
    EXPECT_FALSE(ladder->IsDirty());
    EXPECT_FALSE(ladder->NeedsRecompiling());
    ASSERT_EQ(Recorder().ViewerLog().size(), 1u);
    EXPECT_EQ(Recorder().ViewerLog()[0], folder.File("plant.FAS"));
}

// The generator's result becomes part of each test name, so it must be unique per model and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(LumivexModels, LumivexFunctionAreaSession,
                         ::testing::Values(CTesrin::Lumivex10, CTesrin::Lumivex20Tr, CTesrin::Lumivex24,
                                           CTesrin::Lumivex20Ry),
                         [](const auto& info) { return "Type" + std::to_string(int(info.param)); });

} // namespace
