/*
 * Drives the part-protect dialog as a user would and checks what it leaves in the ladder: the
 * protected rung, the ID, and the recompile and dirty flags. Run builds the dialog and queues Act
 * as the script of its modal loop; Act types and clicks inside ShowModal, so what it sees comes
 * back through the fixture's members. Two tests set a protection, one lifts it, and the last goes
 * through the main window's command.
 */
#include <memory>
#include <string>

#include "app/part_protect.h"
#include "ladder/ladder.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "app_fixture.h"
#include "support/ui_recorder.h"

namespace {

// The confirmation is typed only while its field is visible, so the cases that lift a protection
// leave it empty.
struct TAttempt {
    std::string id, confirmation;
};

class PartProtect : public AppTest {
protected:
    // Runs the dialog on ladder: each attempt is typed and OK pressed; the last closes it or,
    // when it is refused, Cancel does. Returns the modal result.
    int Run(CLadder& ladder, const std::vector<TAttempt>& attempts, TControl* view = nullptr)
    {
        TOwned<TPartProtect> dialog(new TPartProtect(nullptr, &ladder, view));
        dialog->InitializeDialog();
        caption = dialog->Caption();
        // Queued before ShowModal, which returns only after the dialog has ended. The captured
        // references stay valid because the script runs inside this call.
        Headless().ExpectModal("PartProtect", [&](TForm& form) { Act(static_cast<TPartProtect&>(form), attempts); });
        return dialog->ShowModal();
    }

    void Act(TPartProtect& dialog, const std::vector<TAttempt>& attempts)
    {
        // Sampled before the first attempt, so it tells how the dialog opened.
        confirmationShown = dialog.TxtConfirmation->Visible();
        for (const TAttempt& attempt : attempts) {
            TUserInput::Retype(*dialog.TxtID, attempt.id);
            if (dialog.TxtConfirmation->Visible())
                TUserInput::Retype(*dialog.TxtConfirmation, attempt.confirmation);
            TUserInput::Click(*dialog.CmdOK);
            // An accepted attempt has ended the dialog, so neither the remaining attempts nor
            // Cancel may touch it.
            if (dialog.ModalEnded())
                return;
            // Overwritten after each refusal: once Run returns, it names the control focused by
            // the last refused attempt.
            focused = dialog.ActiveControl() ? dialog.ActiveControl()->Name() : "";
        }
        TUserInput::Click(*dialog.CmdCancel);
    }

    std::string caption, focused;
    bool confirmationShown = false;
};

TEST_F(PartProtect, SettingProtectsUpToTheCursorRungNeedsConvertingAndModifiesTheDocument)
{
    CLadder ladder;
    ASSERT_EQ(ladder.GetPartProtectRung(), -1);
    // Cleared so that the flag found set at the end comes from the dialog.
    ladder.SetNeedsRecompiling(false);
    TControl view(nullptr);
    view.SetPeer(&view);   // as on the screen, where its repaints reach the desktop
    EXPECT_EQ(Run(ladder, {{"000000042", "000000042"}}, &view), mrOk);
    EXPECT_EQ(caption, "Protect setting dialog");
    EXPECT_TRUE(confirmationShown);
    EXPECT_EQ(boxes.Count(), 0u);
    // The stored rung is one past the cursor's index: with the cursor at index 0 it is 1.
    EXPECT_EQ(ladder.GetPartProtectRung(), ladder.GetCurrentRungIndex() + 1);
    EXPECT_EQ(ladder.GetPartProtectID(), 42u);
    EXPECT_TRUE(ladder.NeedsRecompiling());
    EXPECT_TRUE(ladder.IsDirty());
    EXPECT_GT(Recorder().Invalidations(view), 0);
}

TEST_F(PartProtect, BadIdsAreRefusedWithTheirMessageAndKeepTheDialogOpen)
{
    // The malformed IDs are typed the same in both fields, so that neither the empty nor the
    // mismatch message applies. An empty field takes the focus itself; the other refusals return
    // it to TxtID.
    struct TCase {
        TAttempt attempt;
        std::string message, focus;
    } cases[] = {
        {{"", "1"}, "Input the same ID in both Protect ID and Confirming ID.", "TxtID"},
        {{"123", ""}, "Input the same ID in both Protect ID and Confirming ID.", "TxtConfirmation"},
        {{"123", "124"}, "Protect ID is not equal to Confirming ID.", "TxtID"},
        {{"1234567890", "1234567890"}, "Protect ID must be in 9 digits decimal.", "TxtID"},
        {{"12a", "12a"}, "Protect ID must be in 9 digits decimal.", "TxtID"},
        {{"1 2", "1 2"}, "Protect ID must be in 9 digits decimal.", "TxtID"},
        {{"-12", "-12"}, "Protect ID must be in 9 digits decimal.", "TxtID"},
        {{"+12", "+12"}, "Protect ID must be in 9 digits decimal.", "TxtID"},
    };
    for (const TCase& c : cases) {
        // A new ladder and a cleared log per case, so that the single box and the unset flags
        // belong to this attempt.
        CLadder ladder;
        ladder.SetNeedsRecompiling(false);
        ladder.SetDirty(false);
        boxes.ClearLog();
        boxes.Answer(mrOk);
        // Refused, then Cancel closes without a change.
        EXPECT_EQ(Run(ladder, {c.attempt}), mrCancel) << c.attempt.id;
        ASSERT_EQ(boxes.Count(), 1u) << c.attempt.id;
        EXPECT_EQ(boxes.Last().text, c.message) << c.attempt.id;
        EXPECT_EQ(boxes.Last().caption, "Error");
        EXPECT_EQ(boxes.Last().icon, miError);
        EXPECT_EQ(focused, c.focus) << c.attempt.id;
        EXPECT_EQ(ladder.GetPartProtectRung(), -1);
        EXPECT_FALSE(ladder.NeedsRecompiling());
        EXPECT_FALSE(ladder.IsDirty());
    }
}

TEST_F(PartProtect, CancellingTakesTheSameValueOnlyAndAsksNoConfirmation)
{
    CLadder ladder;
    // A rung other than -1 makes the dialog open for lifting the protection instead of setting
    // one.
    ladder.SetPartProtectRung(3);
    ladder.SetPartProtectID(42);
    ladder.SetNeedsRecompiling(false);
    ladder.SetDirty(false);
    // One answer for each refused ID: 43 on this ladder and 8 on the second one.
    boxes.Answer(mrOk).Answer(mrOk);
    // A wrong ID is refused and the protection stays; the same value with leading zeros lifts it.
    EXPECT_EQ(Run(ladder, {{"43", ""}, {"0042", ""}}), mrOk);
    EXPECT_EQ(caption, "protect canceling dialog");
    EXPECT_FALSE(confirmationShown);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Protect ID is not correct.");
    EXPECT_EQ(ladder.GetPartProtectRung(), -1);
    EXPECT_TRUE(ladder.NeedsRecompiling());
    EXPECT_TRUE(ladder.IsDirty());

    CLadder kept;
    kept.SetPartProtectRung(2);
    kept.SetPartProtectID(7);
    kept.SetDirty(false);
    EXPECT_EQ(Run(kept, {{"8", ""}}), mrCancel);
    EXPECT_FALSE(kept.IsDirty());
    EXPECT_EQ(kept.GetPartProtectRung(), 2);
    EXPECT_EQ(kept.GetPartProtectID(), 7u);
}

TEST_F(PartProtect, TheMainWindowOpensItForTheActiveDocument)
{
    TMDIFrame& f = Start();
    f.ShowPartProtect();   // no document: no dialog
    EXPECT_TRUE(Recorder().ModalLog().empty());
    TDocumentWindow& window = OpenDocumentWindow(f);
    ASSERT_EQ(f.GetActiveLadder(), window.ladder.get());

    // Queued after the call without a document, which must open nothing.
    Headless().ExpectModal("PartProtect", [](TForm& form) {
        auto& dialog = static_cast<TPartProtect&>(form);
        TUserInput::Retype(*dialog.TxtID, "5");
        TUserInput::Retype(*dialog.TxtConfirmation, "5");
        TUserInput::Click(*dialog.CmdOK);
    });
    f.ShowPartProtect();
    // No script left means that the dialog did open and ran it.
    EXPECT_EQ(Headless().PendingModalScripts(), 0);
    EXPECT_EQ(window.ladder->GetPartProtectID(), 5u);
    EXPECT_NE(window.ladder->GetPartProtectRung(), -1);
}

} // namespace
