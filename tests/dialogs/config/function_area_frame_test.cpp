// The frame every Function Area Settings dialog shares, driven through a two-field dialog in both
// of its ways (direct and private copy), as the user drives it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "dialogs/config/function_area_dialog.h"
#include "ladder/ladder.h"
#include "platform/system/message_box.h"
#include "platform/system/paths.h"
#include "platform/system/file.h"
#include "platform/ui/application.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "support/temp_folder.h"
#include "support/test_plc_family.h"
#include "support/application_probe.h"
#include "support/scripted_message_boxes.h"

namespace {

// Defaults: stop input 7 on, value 42. The listing is the block in hex, one byte a line.
class TAreaPlc : public TTestPlc {
public:
    // Makes the listing return without writing a file, and without reporting anything to the
    // caller.
    bool listingFails = false;
    void InitializeFunctionAreaSettings(CByteArray* area) override
    {
        // Resizing fills only the bytes it adds. In a block that already has 18 bytes, those after
        // the first two keep their values.
        area->resize(18, 0);
        (*area)[0] = 7;
        (*area)[1] = 42;
    }
    void ListingFunctionAreaSettings(const std::string& fileName, CByteArray* area) override
    {
        if (listingFails)
            return;
        // The bytes go out as decimal numbers, so 0x5A is listed as 90.
        std::string text;
        for (uint8_t b : *area)
            text += std::to_string(b) + "\n";
        // Written as every listing is: beside it, then renamed into place.
        TAtomicFile file(fileName);
        // The file takes its final name only after a complete write; a short write is never
        // committed.
        if (file.Open() && file.File().Write(text.data(), text.size()) == text.size())
            file.Commit();
    }
};

// Byte 0: the stop input (0 when its check box is off); byte 1: a value 0 to 255 on the second
// page; byte 2 is not the dialog's.
class TTwoFieldDialog : public TFunctionAreaDialog {
public:
    TTwoFieldDialog(CLadder* ladder, CPlc* plc, TFunctionAreaEdit edit)
        : TFunctionAreaDialog(nullptr, ladder, plc, edit)
    {
        SetName("TwoFieldDialog");
        TTabSheet* runStop = AddPage("TabRunStop", "Run/Stop");
        ChkStop = CreateControl<TCheckBox>(runStop, "ChkStop", 8, 8, 120, 17);
        ChkStop->SetCaption("Stop input");
        // Applies the hiding rule at the click itself; UpdateActivePage applies the same rule
        // again whenever the page changes.
        ChkStop->OnClick = [this](TComponent*) { TxtStop->SetVisible(ChkStop->Checked()); };
        TxtStop = CreateControl<TEdit>(runStop, "TxtStop", 136, 8, 60, 21);
        TTabSheet* other = AddPage("TabOther", "Other");
        CboMode = CreateControl<TComboBox>(other, "CboMode", 8, 40, 100, 21);
        CboMode->SetStyle(csDropDownList);
        TxtValue = CreateControl<TEdit>(other, "TxtValue", 8, 8, 60, 21);
        // The second function says when the check counts: with the box off, the stop field may
        // hold anything and OK still passes.
        AddFieldCheck(TxtStop, [this] { return Range(TxtStop, 1, 99); }, [this] { return ChkStop->Checked(); });
        AddFieldCheck(TxtValue, [this] { return Range(TxtValue, 0, 255); });
    }

    // Adds without clearing first, so a second call would leave four items. The test of Default
    // relies on this to notice a list that is filled twice.
    void FillLists() override
    {
        for (const char* mode : {"Off", "On"})
            CboMode->Items().Add(mode);
    }
    // A stop input of 0 means off and is shown as an empty field, not as the digit 0.
    void LoadSettings(const CByteArray& bytes) override
    {
        ChkStop->SetChecked(bytes[0] != 0);
        TxtStop->SetText(bytes[0] ? std::to_string(bytes[0]) : std::string());
        TxtValue->SetText(std::to_string(bytes[1]));
        // The list only mirrors whether byte 1 is zero; StoreSettings never reads it back.
        CboMode->SetItemIndex(bytes[1] ? 1 : 0);
    }
    // Relies on the field checks having passed: 300 in the value field would be cut to 300 - 256 =
    // 44 by the cast. Byte 2 is not written, so it keeps what the block passed in already holds.
    void StoreSettings(CByteArray& bytes) override
    {
        bytes[0] = ChkStop->Checked() ? static_cast<uint8_t>(std::atoi(TxtStop->Text().c_str())) : 0;
        bytes[1] = static_cast<uint8_t>(std::atoi(TxtValue->Text().c_str()));
    }
    void UpdateActivePage() override
    {
        // Counted so that a test can tell how many times the frame asked for an update.
        ++updates;
        if (PageControl->ActivePage() && PageControl->ActivePage()->Name() == "TabRunStop")
            TxtStop->SetVisible(ChkStop->Checked());
    }

    // Returns 0 for a good field and -1 after showing the message. The test for empty text is
    // needed because atoi gives 0 for it, which the range 0 to 255 would accept.
    int Range(TEdit* edit, int low, int high)
    {
        const int value = std::atoi(edit->Text().c_str());
        if (!edit->Text().empty() && value >= low && value <= high)
            return 0;
        ShowError(edit->Name() + " out of range");
        return -1;
    }

    TCheckBox* ChkStop = nullptr;
    TEdit* TxtStop = nullptr;
    TEdit* TxtValue = nullptr;
    TComboBox* CboMode = nullptr;
    int updates = 0;
};

// The parameter is the way of editing, so each test runs once on the direct way and once on the
// private copy and must see the same behaviour from both.
class FunctionAreaFrame : public ::testing::TestWithParam<TFunctionAreaEdit> {
protected:
    void SetUp() override
    {
        Headless().Reset();
        TApplicationProbe::ResetState(*Application());
        // The ladder owns the PLC; the plain pointer is kept so that a test can switch
        // listingFails on, and it is good only while the ladder keeps this PLC.
        ladder.SetPlc(std::unique_ptr<CPlc>(plc = new TAreaPlc));
        ladder.SetFilename(folder.File("plant.ldr"));
        CByteArray& bytes = *ladder.GetFunctionAreaSettingsData();
        bytes.assign(18, 0);
        // Both values differ from the defaults 7 and 42, so a test can tell loaded values from
        // default ones.
        bytes[0] = 12;
        bytes[1] = 200;
        bytes[2] = 0x5A;   // not the dialog's: kept by OK and listed as it is
        // Cleared after the block has been filled, so that a dirty flag seen later comes from the
        // dialog.
        ladder.SetDirty(false);
        ladder.SetNeedsRecompiling(false);
    }
    void TearDown() override
    {
        EXPECT_EQ(Headless().PendingModalScripts(), 0);
        TApplicationProbe::ResetState(*Application());
        Headless().Reset();
    }

    // Opens the dialog as the PLC does and lets the script act as the user; answers the result.
    int Run(const std::function<void(TTwoFieldDialog&)>& script)
    {
        Headless().ExpectModal("TwoFieldDialog", [&](TForm& form) {
            auto& dialog = static_cast<TTwoFieldDialog&>(form);
            // Copied out here because the form is no longer there to ask once the run has ended.
            caption = dialog.Caption();
            openedOn = dialog.PageControl->ActivePage()->Name();
            script(dialog);
        });
        // The dialog is handed over as owned, so the tests never delete it.
        return RunFunctionAreaDialog(TOwned<TFunctionAreaDialog>(new TTwoFieldDialog(&ladder, plc, GetParam())));
    }
    // Returns a copy, so a block saved before a run does not change along with the ladder's.
    CByteArray Bytes() { return *ladder.GetFunctionAreaSettingsData(); }

    TTempFolder folder;
    CLadder ladder;
    TAreaPlc* plc = nullptr;
    TScriptedMessageBoxes boxes;
    std::string caption, openedOn;
};

TEST_P(FunctionAreaFrame, OpensOnRunStopWithTheCaptionAndTheLoadedValues)
{
    EXPECT_EQ(Run([](TTwoFieldDialog& d) {
                  EXPECT_TRUE(d.ChkStop->Checked());
                  EXPECT_EQ(d.TxtStop->Text(), "12");
                  EXPECT_EQ(d.TxtValue->Text(), "200");
                  EXPECT_EQ(d.CboMode->Items().Count(), 2);
                  TUserInput::Click(*d.CmdCancel);
              }),
              mrCancel);
    EXPECT_EQ(caption, "Test Function Area Settings");
    EXPECT_EQ(openedOn, "TabRunStop");
}

// Edits one field on each page, so OK has to store the page that is hidden as well as the one
// showing.
TEST_P(FunctionAreaFrame, OkStoresTheEditsAndKeepsTheBytesItDoesNotOwn)
{
    EXPECT_EQ(Run([](TTwoFieldDialog& d) {
                  TUserInput::Retype(*d.TxtStop, "33");
                  TUserInput::SelectPage(*d.PageControl, 1);
                  TUserInput::Retype(*d.TxtValue, "17");
                  TUserInput::Click(*d.CmdOK);
              }),
              mrOk);
    CByteArray expected(18, 0);
    expected[0] = 33;
    expected[1] = 17;
    expected[2] = 0x5A;
    EXPECT_EQ(Bytes(), expected);
}

TEST_P(FunctionAreaFrame, CancelAfterDefaultOrListLeavesTheBytes)
{
    const CByteArray before = Bytes();
    // The two buttons are members of the frame, so the loop walks over pointers to members and
    // runs the same steps for each.
    for (TButton* TFunctionAreaDialog::*button : {&TFunctionAreaDialog::CmdDefault, &TFunctionAreaDialog::CmdList}) {
        Recorder().ClearHelpAndViewerLogs();
        EXPECT_EQ(Run([&](TTwoFieldDialog& d) {
                      TUserInput::Retype(*d.TxtStop, "44");
                      TUserInput::Click(*(d.*button));
                      TUserInput::Click(*d.CmdCancel);
                  }),
                  mrCancel);
        EXPECT_EQ(Bytes(), before);
        // Nor may the document be marked as changed, even on the direct way.
        EXPECT_FALSE(ladder.IsDirty());
    }
}

TEST_P(FunctionAreaFrame, DefaultShowsTheDefaultsAndFillsNoListTwice)
{
    EXPECT_EQ(Run([](TTwoFieldDialog& d) {
                  TUserInput::Click(*d.CmdDefault);
                  // The second click is the one that would show a list being filled again.
                  TUserInput::Click(*d.CmdDefault);
                  EXPECT_EQ(d.TxtStop->Text(), "7");
                  EXPECT_EQ(d.TxtValue->Text(), "42");
                  EXPECT_EQ(d.CboMode->Items().Count(), 2);
                  TUserInput::Click(*d.CmdOK);
              }),
              mrOk);
    EXPECT_EQ(Bytes()[0], 7);
    EXPECT_EQ(Bytes()[1], 42);
    // Default replaces only what the dialog edits; the document's own byte does not become 0.
    EXPECT_EQ(Bytes()[2], 0x5A);
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_P(FunctionAreaFrame, ListWritesTheEditedBlockBesideTheLadderAndOpensIt)
{
    // A listing of an earlier run is not shown as the new one when writing fails.
    TTempFolder::Write(folder.File("plant.FAS"), "old");
    Run([](TTwoFieldDialog& d) {
        TUserInput::Retype(*d.TxtStop, "5");
        TUserInput::Click(*d.CmdList);
        TUserInput::Click(*d.CmdCancel);
    });
    ASSERT_EQ(Recorder().ViewerLog().size(), 1u);
    EXPECT_EQ(Recorder().ViewerLog()[0], folder.File("plant.FAS"));
    // Byte 2 is listed as the document holds it, not as 0.
    EXPECT_EQ(TTempFolder::Read(folder.File("plant.FAS")).substr(0, 10), "5\n200\n90\n0");
    EXPECT_EQ(boxes.Count(), 0u);

    // The file of the first run is still in the folder. With the listing writing nothing, it must
    // not be opened as if it were new, and the user gets an error instead.
    plc->listingFails = true;
    Recorder().ClearHelpAndViewerLogs();
    boxes.Answer(mrOk);
    Run([](TTwoFieldDialog& d) {
        TUserInput::Click(*d.CmdList);
        TUserInput::Click(*d.CmdCancel);
    });
    EXPECT_TRUE(Recorder().ViewerLog().empty());
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Error writing file '" + folder.File("plant.FAS") + "'");
}

TEST_P(FunctionAreaFrame, HelpOpensThePlcsHelpFileAtItsContext)
{
    Run([](TTwoFieldDialog& d) {
        TUserInput::Click(*d.CmdHelp);
        TUserInput::Click(*d.CmdCancel);
    });
    ASSERT_EQ(Recorder().HelpLog().size(), 1u);
    EXPECT_EQ(Recorder().HelpLog()[0].file, plc->HelpFileName());
    EXPECT_EQ(Recorder().HelpLog()[0].context, 111);
}

// The bad field is on the second page while OK is pressed from the first, so the frame has to turn
// the page before it can give the field the focus.
TEST_P(FunctionAreaFrame, AFailedOkShowsThePageOfTheFieldKeepsTheDialogOpenAndStoresNothing)
{
    const CByteArray before = Bytes();
    // One answer for the warning on leaving the field and one for the refusal at OK. The close box
    // brings no third, as the count below shows.
    boxes.Answer(mrOk).Answer(mrOk);
    std::string page, focused;
    bool openAfterOk = false;
    EXPECT_EQ(Run([&](TTwoFieldDialog& d) {
                  TUserInput::SelectPage(*d.PageControl, 1);
                  TUserInput::Retype(*d.TxtValue, "300");
                  // Leaving the field warns and lets the focus go on.
                  TUserInput::Focus(*d.CboMode);
                  EXPECT_EQ(d.ActiveControl(), d.CboMode);
                  TUserInput::SelectPage(*d.PageControl, 0);
                  TUserInput::Click(*d.CmdOK);
                  // Must be read right after OK, before the close box ends the dialog.
                  openAfterOk = !d.ModalEnded();
                  page = d.PageControl->ActivePage()->Name();
                  focused = d.ActiveControl() ? d.ActiveControl()->Name() : "";
                  // The close box after a failed OK closes.
                  TUserInput::CloseBox(d);
              }),
              mrCancel);
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(page, "TabOther");
    EXPECT_EQ(focused, "TxtValue");
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(boxes.Last().text, "TxtValue out of range");
    EXPECT_EQ(boxes.Last().caption, "Error");
    EXPECT_EQ(boxes.Last().icon, miError);
    EXPECT_EQ(Bytes(), before);
}

// Clicking the check box moves the focus out of the empty field while the box is still on, which
// gives the one warning. After the click the field no longer counts and OK goes through.
TEST_P(FunctionAreaFrame, AFieldSwitchedOffIsNotChecked)
{
    boxes.Answer(mrOk);   // leaving the emptied field warns
    EXPECT_EQ(Run([](TTwoFieldDialog& d) {
                  TUserInput::Retype(*d.TxtStop, "");
                  TUserInput::Click(*d.ChkStop);
                  TUserInput::Click(*d.CmdOK);
              }),
              mrOk);
    EXPECT_EQ(Bytes()[0], 0);
    EXPECT_EQ(boxes.Count(), 1u);
}

TEST_P(FunctionAreaFrame, APageChangeReappliesTheHidingRules)
{
    Run([](TTwoFieldDialog& d) {
        EXPECT_TRUE(d.TxtStop->Visible());
        TUserInput::Click(*d.ChkStop);
        EXPECT_FALSE(d.TxtStop->Visible());
        d.TxtStop->SetVisible(true);   // something showed it behind the rules' back
        // The frame may already have updated the page while opening, so the count is taken here
        // and only the two page changes are measured.
        const int before = d.updates;
        TUserInput::SelectPage(*d.PageControl, 1);
        TUserInput::SelectPage(*d.PageControl, 0);
        EXPECT_EQ(d.updates, before + 2);
        EXPECT_FALSE(d.TxtStop->Visible());
        TUserInput::Click(*d.CmdCancel);
    });
}

TEST_P(FunctionAreaFrame, OpeningAndClosingLeavesNoFormBehind)
{
    // Compares the number of forms before and after a hundred runs, so even one form left behind
    // by a run would show.
    const std::size_t forms = Application()->Forms().size();
    for (int i = 0; i < 100; ++i)
        Run([](TTwoFieldDialog& d) { TUserInput::Click(*d.CmdCancel); });
    EXPECT_EQ(Application()->Forms().size(), forms);
}

INSTANTIATE_TEST_SUITE_P(BothWays, FunctionAreaFrame,
                         ::testing::Values(TFunctionAreaEdit::Direct, TFunctionAreaEdit::PrivateCopy),
                         [](const auto& info) {
                             // Gives the two runs readable names in the test report in place of
                             // index numbers.
                             return info.param == TFunctionAreaEdit::Direct ? std::string("Direct")
                                                                            : std::string("PrivateCopy");
                         });

} // namespace
