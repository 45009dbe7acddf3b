// Configure > Function Area Settings in a Dravon and in a Norvet ladder window, as the user reaches
// it: OK writes the document's block and marks it changed and in need of conversion, Cancel leaves
// it, List shows the family's listing of the edits, and the block saved opens again as stored.
#include "dialogs/config/dravon_function_area_dialog.h"
#include "dialogs/config/norvet_function_area_dialog.h"
#include "editor/mdi_child.h"
#include "editor_fixture.h"
#include "families/norvet/norvet_models.h"
#include "families/sorbel/sorbel.h"
#include "ladder/ladder.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "support/ui_recorder.h"

using namespace editor_test;

namespace {

class PlcFunctionAreaSession : public EditorTest, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        StartWith(GetParam());
        window = Child(0);
        ASSERT_NE(window, nullptr);
        ladder = window->GetLadder();
        ladder->SetFilename(folder.File("plant.ldr"));
        ladder->SetDirty(false);
        ladder->SetNeedsRecompiling(false);
    }

    bool Dravon() const { return GetParam() == "Dravon"; }

    // The menu item with the script setting the stop input (the same field in both dialogs).
    void Configure(const std::string& stop, bool ok, bool list = false)
    {
        const char* form = Dravon() ? "DravonFunctionAreaSettings" : "NorvetFunctionAreaSettings";
        Headless().ExpectModal(form, [&](TForm& f) {
            TCheckBox* check;
            TEdit* edit;
            TButton *okButton, *cancel, *listButton;
            if (auto* d = dynamic_cast<TDravonFunctionAreaSettings*>(&f)) {
                check = d->ChkStopInput, edit = d->TxtStopInput;
                okButton = d->CmdOK, cancel = d->CmdCancel, listButton = d->CmdList;
            } else {
                auto& n = dynamic_cast<TNorvetFunctionAreaSettings&>(f);
                check = n.ChkStopInput, edit = n.TxtStopInput;
                okButton = n.CmdOK, cancel = n.CmdCancel, listButton = n.CmdList;
            }
            TUserInput::Click(*check);
            TUserInput::Retype(*edit, stop);
            if (list)
                TUserInput::Click(*listButton);
            TUserInput::Click(ok ? *okButton : *cancel);
        });
        TUserInput::MenuClick(*window->MenuItem("MenuFunctionArea"));
        EXPECT_EQ(Headless().PendingModalScripts(), 0);
    }

    CByteArray& Bytes() { return *ladder->GetFunctionAreaSettingsData(); }
    // The stop input as the block holds it.
    unsigned Stop() { return Dravon() ? (Bytes()[364] << 8 | Bytes()[365]) : Bytes()[4]; }

    TMDIChild* window = nullptr;
    CLadder* ladder = nullptr;
};

TEST_P(PlcFunctionAreaSession, OkStoresMarksAndTheSavedBlockOpensAgain)
{
    ASSERT_EQ(Bytes().size(), Dravon() ? 768u : 18u);
    Configure("I12", true);
    EXPECT_EQ(Stop(), Dravon() ? 12u : 10u);
    EXPECT_TRUE(ladder->IsDirty());
    EXPECT_TRUE(ladder->NeedsRecompiling());

    ASSERT_TRUE(ladder->WriteLadderFile());
    CLadder back;
    back.SetPlc(Dravon() ? std::unique_ptr<CPlc>(NewSorbel()) : std::unique_ptr<CPlc>(NewNorvet()));
    ASSERT_TRUE(back.ReadLadderFile(lftVarnolt, folder.File("plant.LDR")));
    EXPECT_EQ(*back.GetFunctionAreaSettingsData(), Bytes());
}

TEST_P(PlcFunctionAreaSession, CancelAfterListLeavesTheDocumentAlone)
{
    const CByteArray before = Bytes();
    Recorder().ClearHelpAndViewerLogs();
    Configure("I5", false, true);
    EXPECT_EQ(Bytes(), before);
    EXPECT_FALSE(ladder->IsDirty());
    EXPECT_FALSE(ladder->NeedsRecompiling());
    ASSERT_EQ(Recorder().ViewerLog().size(), 1u);
    EXPECT_EQ(Recorder().ViewerLog()[0], folder.File("plant.FAS"));
    CByteArray listed = before;
    if (Dravon()) {
        listed[364] = 0;
        listed[365] = 5;
        listed[302] = listed[303] = listed[304] = listed[305] = 0;   // module 01 stored as not set
    } else {
        listed[4] = 5;
    }
    ladder->GetPlc()->ListingFunctionAreaSettings(folder.File("expected.FAS"), &listed);
    EXPECT_EQ(TTempFolder::Read(folder.File("plant.FAS")), TTempFolder::Read(folder.File("expected.FAS")));
}

INSTANTIATE_TEST_SUITE_P(Families, PlcFunctionAreaSession, ::testing::Values("Dravon", "Norvet", "Halvic"));

} // namespace
