// Configure > Function Area Settings in a ladder window of each Kvx model, as the user reaches it:
// OK writes the document's block and marks it changed and in need of conversion, Cancel leaves
// it, Default then OK stores the model's defaults, List opens the model's listing beside the
// ladder.
#include "dialogs/config/kvx_dialog_support.h"
#include "editor/mdi_child.h"
#include "editor_fixture.h"
#include "platform/ui/menus.h"
#include "support/ui_recorder.h"

using namespace editor_test;
using namespace kvx_dialog_test;

namespace {

// Each test runs once for each entry of kModels. SetUp opens a ladder window for that model with
// both marks cleared, Configure drives the modal dialog through a script, and the test then
// compares the ladder's own 118-byte block and its marks with what the closing button should have
// left.
class FunctionAreaSession : public EditorTest, public ::testing::WithParamInterface<TModel> {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // A throwaway PLC object, made here only for its name, by which StartWith opens the model.
        std::unique_ptr<CPlc> plc(GetParam().make());
        StartWith(plc->GetPlcName());
        window = Child(0);
        ASSERT_NE(window, nullptr);
        ladder = window->GetLadder();
        // The List test relies on this name: plant.ldr gives plant.FAS in the same folder.
        ladder->SetFilename(folder.File("plant.ldr"));
        // Comes last, so that a mark seen later comes from the test's own steps and not from the
        // setup.
        Unmark();
    }

    void Unmark()
    {
        ladder->SetDirty(false);
        ladder->SetNeedsRecompiling(false);
    }

    // Chooses the menu item with the script answering the dialog.
    void Configure(const std::function<void(TKvxFunctionAreaSettings&)>& script)
    {
        // The script is queued before the click because the dialog is modal: it has opened and
        // closed again by the time MenuClick returns.
        Headless().ExpectModal(GetParam().form, [&](TForm& form) {
            auto& dialog = dynamic_cast<TKvxFunctionAreaSettings&>(form);
            EXPECT_EQ(dialog.Caption(), ladder->GetPlc()->GetPlcName() + " Function Area Settings");
            script(dialog);
        });
        TUserInput::MenuClick(*window->MenuItem("MenuFunctionArea"));
        // A script still pending means that the menu item never opened the dialog, so none of the
        // script's checks ran.
        EXPECT_EQ(Headless().PendingModalScripts(), 0);
    }

    CByteArray& Bytes() { return *ladder->GetFunctionAreaSettingsData(); }

    TMDIChild* window = nullptr;
    CLadder* ladder = nullptr;
};

void EditStopAndKeep(TKvxFunctionAreaSettings& d)
{
    TUserInput::Click(*d.ChkStopInput);
    TUserInput::Retype(*d.TxtStopInput, "I5");
    TUserInput::SelectPage(*d.PageControl, d.TabKeepSetting->PageIndex());
    TUserInput::Click(*d.RdoIRKeepTo);
    TUserInput::Retype(*d.TxtIRKeep, "M100");
}

TEST_P(FunctionAreaSession, OkStoresTheEditsAndMarksTheDocument)
{
    ASSERT_EQ(Bytes().size(), 118u);
    // Cleared so that finding the model's code here afterwards shows that OK wrote it.
    Bytes()[16] = 0;
    CByteArray expected = AsStored(GetParam(), Bytes());
    // Input I5 with the top bit set: 0x80 + 5 = 0x85.
    expected[4] = 0x85;
    expected[6] = 81;   // M100: relay 64 of the block's count, plus one
    expected[15] = 0x80;
    expected[16] = GetParam().code;
    Configure([](TKvxFunctionAreaSettings& d) {
        EditStopAndKeep(d);
        TUserInput::Click(*d.CmdOK);
    });
    EXPECT_EQ(Bytes(), expected);
    EXPECT_TRUE(ladder->IsDirty());
    EXPECT_TRUE(ladder->NeedsRecompiling());
}

TEST_P(FunctionAreaSession, CancelLeavesTheDocumentAlone)
{
    // A copy, since Bytes() refers to the live block, which would otherwise be compared with
    // itself.
    const CByteArray before = Bytes();
    Configure([](TKvxFunctionAreaSettings& d) {
        EditStopAndKeep(d);
        TUserInput::Click(*d.CmdDefault);
        TUserInput::Click(*d.CmdCancel);
    });
    EXPECT_EQ(Bytes(), before);
    EXPECT_FALSE(ladder->IsDirty());
    EXPECT_FALSE(ladder->NeedsRecompiling());
}

TEST_P(FunctionAreaSession, DefaultThenOkStoresTheModelsDefaults)
{
    CByteArray defaults(118, 0);
    ladder->GetPlc()->InitializeFunctionAreaSettings(&defaults);
    // Written straight into the document, so that whatever the block held before has to give way
    // to the defaults.
    Bytes()[5] = 0x82;
    Bytes()[112] = 40;
    Configure([](TKvxFunctionAreaSettings& d) {
        TUserInput::Click(*d.CmdDefault);
        TUserInput::Click(*d.CmdOK);
    });
    EXPECT_EQ(Bytes(), AsStored(GetParam(), defaults));
    EXPECT_TRUE(ladder->IsDirty());
}

TEST_P(FunctionAreaSession, ListOpensTheModelsListingOfTheEditsBesideTheLadder)
{
    const CByteArray before = Bytes();
    Recorder().ClearHelpAndViewerLogs();
    Configure([](TKvxFunctionAreaSettings& d) {
        EditStopAndKeep(d);
        TUserInput::Click(*d.CmdList);
        TUserInput::Click(*d.CmdCancel);
    });
    EXPECT_EQ(Bytes(), before);
    EXPECT_FALSE(ladder->IsDirty());
    // The listing must show the edits still in the dialog, although Cancel keeps them out of the
    // document; the model itself writes the file to compare with.
    CByteArray listed = AsStored(GetParam(), before);
    listed[4] = 0x85;
    listed[6] = 81;
    ladder->GetPlc()->ListingFunctionAreaSettings(folder.File("expected.FAS"), &listed);
    ASSERT_EQ(Recorder().ViewerLog().size(), 1u);
    EXPECT_EQ(Recorder().ViewerLog()[0], folder.File("plant.FAS"));
    EXPECT_EQ(TTempFolder::Read(folder.File("plant.FAS")), TTempFolder::Read(folder.File("expected.FAS")));
}

INSTANTIATE_TEST_SUITE_P(KvxModels, FunctionAreaSession, ::testing::ValuesIn(kModels),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
