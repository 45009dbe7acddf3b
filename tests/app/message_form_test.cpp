/*
 * Checks the message dialog with a picture, the rule that sends a message to it or to a plain box,
 * and the About box. A modal dialog holds up its caller, so each test first queues a script with
 * ExpectModal; the script runs inside the dialog, copies what it shows and closes it. The checks
 * on those copies follow once the call has returned.
 */
#include <string>

#include "app/about_box.h"
#include "app/message_form.h"
#include "foundation/messages.h"
#include "foundation/resource_strings.h"
#include "platform/ui/actions.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "app_fixture.h"
#include "support/ui_recorder.h"

namespace {

using MessageDialog = AppTest;

TEST_F(MessageDialog, ShowsCaptionHeadingTextAndPictureAndHelpAsksForTheContext)
{
    TOwned<TMessageDialog> form(new TMessageDialog(nullptr));
    // The two numbers pick strings: 77 gives the caption "Error" and 212 the heading "Monitor
    // Start". The last number is the help context that the Help button passes on.
    form->SetMessage(5556, "DravonJ.hlp", 77, 212, "Transmission Garbled\nTry again", 1234);
    EXPECT_EQ(form->Caption(), "Error");
    EXPECT_EQ(form->LblProgramName->Caption(), "Monitor Start");
    EXPECT_EQ(form->LblMessage->Caption(), "Transmission Garbled\nTry again");
    EXPECT_EQ(form->ImgBitmap->PictureId(), 5556);
    EXPECT_NE(form->ImgBitmap->Picture(), nullptr);

    Headless().ExpectModal("MessageDialog", [](TForm& f) {
        auto& dialog = static_cast<TMessageDialog&>(f);
        TUserInput::Click(*dialog.CmdHelp);
        EXPECT_FALSE(dialog.ModalEnded());   // Help leaves it open
        TUserInput::Click(*dialog.CmdOK);
    });
    form->ShowModal();
    ASSERT_EQ(Recorder().HelpLog().size(), 1u);
    EXPECT_EQ(Recorder().HelpLog()[0].file, "DravonJ.hlp");
    EXPECT_EQ(Recorder().HelpLog()[0].context, 1234);
}

TEST_F(MessageDialog, EmptyTextsStillShowAndLongMessagesWrapInsideTheArea)
{
    TOwned<TMessageDialog> form(new TMessageDialog(nullptr));
    // 600 characters without a space: the label has to keep its fixed width of 273 inside the
    // client width of 372 instead of growing with the text.
    form->SetMessageTexts(5557, "", "", "", std::string(600, 'x'), 0);
    EXPECT_EQ(form->Caption(), "");
    EXPECT_EQ(form->LblProgramName->Caption(), "");
    EXPECT_TRUE(form->LblMessage->WordWrap());
    EXPECT_FALSE(form->LblMessage->AutoSize());
    EXPECT_EQ(form->LblMessage->Width(), 273);
    EXPECT_EQ(form->ClientWidth(), 372);
    EXPECT_EQ(form->ClientHeight(), 163);
}

TEST_F(MessageDialog, PictureBoxesGoToTheDialogAndPlainBoxesPassOn)
{
    TPictureMessageService service;
    // The caption starts as "unset" because the expected one is empty; otherwise the check would
    // pass without the script having run.
    std::string shownText, shownHeading, shownCaption = "unset";
    Headless().ExpectModal("MessageDialog", [&](TForm& f) {
        auto& dialog = static_cast<TMessageDialog&>(f);
        shownText = dialog.LblMessage->Caption();
        shownHeading = dialog.LblProgramName->Caption();
        shownCaption = dialog.Caption();
        TUserInput::Click(*dialog.CmdOK);
    });
    ShowTextMessage(kMessageBitmapSuccess, 93, 77, "Program Download Succeeded", 5);
    EXPECT_EQ(shownText, "Program Download Succeeded");
    EXPECT_EQ(shownHeading, "Error");   // string 77, loaded by the dialog from its number
    EXPECT_EQ(shownCaption, "");        // string 93
    EXPECT_EQ(boxes.Count(), 0u);

    boxes.Answer(mrYes);
    // Without a picture the message goes to the recorded boxes, which the picture message above
    // left at 0.
    EXPECT_EQ(MessageBox("Proceed?", "PLC Selection", mbYesNo, miQuestion), mrYes);
    EXPECT_EQ(boxes.Count(), 1u);
}

// A box with a picture belongs to the form that asks for it, else to the main window.
TEST_F(MessageDialog, APictureBoxBelongsToTheFormThatAsksElseToTheMainWindow)
{
    TMDIFrame& main = Start();
    TPictureMessageService service;
    TOwned<TForm> caller(new TForm(nullptr));
    caller->SetName("Caller");
    const TComponent* owners[2] = {nullptr, nullptr};
    std::string heading;
    // One script for each message, used in the order queued. The index is captured by value
    // because the loop is over when a script runs.
    for (int i = 0; i < 2; ++i)
        Headless().ExpectModal("MessageDialog", [&owners, &heading, i](TForm& f) {
            owners[i] = f.Owner();
            heading = static_cast<TMessageDialog&>(f).LblProgramName->Caption();
            f.Close();
        });
    ShowTextMessageFor(caller.get(), kMessageBitmapSuccess, 93, 108, "Done", 120);
    ShowTextMessageFor(nullptr, kMessageBitmapSuccess, 93, 245, "No reply", 3);
    // Shows that both dialogs appeared, so neither owner is just the initial null.
    EXPECT_EQ(Headless().PendingModalScripts(), 0);
    EXPECT_EQ(owners[0], caller.get());
    EXPECT_EQ(owners[1], &main);
    // The second script overwrote the heading, so this is string 245.
    EXPECT_EQ(heading, "PLC Selection");
}

TEST_F(MessageDialog, AboutBoxShowsTheProductAndItsVersion)
{
    TMDIFrame& f = Start();
    std::string product, version;
    Headless().ExpectModal("AboutBox", [&](TForm& form) {
        auto& box = static_cast<TAboutBox&>(form);
        // The texts are copied inside the script, while the box is still open.
        product = box.ProductName->Caption();
        version = box.LblVersion->Caption();
        TUserInput::Click(*box.BitBtn1);
    });
    f.HelpAbout->Execute();
    EXPECT_EQ(product, "VARNOLT Version");
    EXPECT_EQ(version, "4.10");
}

} // namespace
