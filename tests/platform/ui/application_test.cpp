// The application's services, recorded headlessly.
#include <gtest/gtest.h>

#include "platform/ui/application.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"
#include "ui_fixture.h"
#include "support/application_probe.h"

namespace {

using ApplicationServices = UiTest;

// Wait cursors are counted, and the cursor itself changes just at the outer edges of the nesting.
// The first TWaitCursor saves crCross and shows the hourglass, the second raises the depth to 2,
// and the saved cursor returns when the depth falls back to zero.
TEST_F(ApplicationServices, WaitCursorNestsAndRestoresThePreviousCursor) {
    Application()->SetCursor(crCross);
    {
        // Works by scope: the constructor begins the wait and the closing brace ends it, so the
        // braces here decide when each check sees the hourglass.
        TWaitCursor outer;
        EXPECT_EQ(Application()->Cursor(), crHourGlass);
        {
            TWaitCursor inner;
            EXPECT_EQ(TApplicationProbe::WaitCursorDepth(*Application()), 2);
        }
        EXPECT_EQ(Application()->Cursor(), crHourGlass);  // still busy
    }
    EXPECT_EQ(Application()->Cursor(), crCross);
    Application()->EndWaitCursor();  // one end too many changes nothing
    EXPECT_EQ(Application()->Cursor(), crCross);
    // Three entries for the whole test: the inner pair and the surplus EndWaitCursor set no
    // cursor, so they leave no trace in the log.
    EXPECT_EQ(Recorder().CursorLog(), (std::vector<TCursor>{crCross, crHourGlass, crCross}));
}

TEST_F(ApplicationServices, HelpViewerClipboardBeepAndScreenAreRecorded) {
    // Set before the first help call, because HelpContext takes no file name and is recorded with
    // this one.
    Application()->SetHelpFile("DravonJ.hlp");
    Application()->HelpContext(17);
    Application()->HelpContents("family.html");
    Application()->HelpSearch("family.html", "timer");
    Application()->OpenTextViewer("plant.XRF");
    // Four calls but three help entries, since OpenTextViewer goes to a log of its own.
    ASSERT_EQ(Recorder().HelpLog().size(), 3u);
    EXPECT_EQ(Recorder().HelpLog()[0].file, "DravonJ.hlp");
    EXPECT_EQ(Recorder().HelpLog()[0].command, THelpCommand::Context);
    EXPECT_EQ(Recorder().HelpLog()[1].command, THelpCommand::Contents);
    EXPECT_EQ(Recorder().HelpLog()[2].keyword, "timer");
    EXPECT_EQ(Recorder().ViewerLog(), (std::vector<std::string>{"plant.XRF"}));
    // A window with no help file of its own (no program open) asks the program's; without one
    // set on the application, the main window's.
    Application()->HelpFileContext("", 148);
    EXPECT_EQ(Recorder().HelpLog().back().file, "DravonJ.hlp");
    Application()->SetHelpFile("");
    TForm main(nullptr);
    main.SetHelpFile("Main.hlp");
    // The application is given the address of a local form, so the pointer is taken back below
    // before that form goes out of scope. The help entry is recorded by then and can be checked
    // afterwards.
    Application()->SetMainForm(&main);
    Application()->HelpFileContext("", 148);
    Application()->SetMainForm(nullptr);
    EXPECT_EQ(Recorder().HelpLog().back().file, "Main.hlp");

    Application()->SetClipboardText("X001");
    EXPECT_EQ(Application()->ClipboardText(), "X001");
    Application()->Beep();
    EXPECT_EQ(Recorder().Beeps(), 1);
    // The recorder stands in for the screen, so the size set here is what the application reports.
    Recorder().SetScreenSize(1280, 1024);
    EXPECT_EQ(Application()->ScreenWidth(), 1280);
    EXPECT_EQ(Application()->ScreenHeight(), 1024);
}

TEST_F(ApplicationServices, DroppedFilesReachAFormThatAcceptsThem) {
    auto form = MakeOwned<TForm>(nullptr);
    std::vector<std::string> got;
    form->OnDropFiles = [&](TComponent*, const std::vector<std::string>& files) { got = files; };
    TUserInput::DropFiles(*form, {"a.ldr"});
    // A form takes no drops until DragAcceptFiles(true), so the first drop never reaches the
    // handler.
    EXPECT_TRUE(got.empty());
    form->DragAcceptFiles(true);
    TUserInput::DropFiles(*form, {"a.ldr", "b.cod"});
    // The handler assigns rather than appends, so both names here prove that one drop makes one
    // call with the whole list, in order. A call for each file would leave just "b.cod".
    EXPECT_EQ(got, (std::vector<std::string>{"a.ldr", "b.cod"}));
}

TEST_F(ApplicationServices, HintsGoToTheStatusLine) {
    auto form = MakeOwned<TForm>(nullptr);
    auto* button = form->CreateControl<TButton>(form.get(), "B", 0, 0, 75, 25);
    // The bar splits the hint into a short and a long text. The application's Hint is the long
    // one, "Save the ladder".
    button->SetHint("Save|Save the ladder");
    button->SetShowHint(true);
    int hints = 0;
    Application()->OnHint = [&](TComponent*) { ++hints; };
    form->Show();
    TUserInput::MouseMove(*button, 0, 3, 3);
    // A second move inside the same control brings no new hint, so the count below stays at 1.
    TUserInput::MouseMove(*button, 0, 4, 4);
    EXPECT_EQ(Application()->Hint(), "Save the ladder");
    EXPECT_EQ(hints, 1);

    // The hint follows the mouse: a control without one takes its parent's, or none; a menu item
    // under the mouse gives its own, and leaving the menus takes it away.
    auto* panel = form->CreateControl<TPanel>(form.get(), "P", 100, 0, 100, 100);
    panel->SetHint("Rails|The power rails");
    // The panel is this label's parent, and the label is given no hint, so the lookup has to climb
    // one level to find "The power rails".
    auto* inner = form->CreateControl<TLabel>(panel, "L", 2, 2, 20, 20);
    auto* bare = form->CreateControl<TLabel>(form.get(), "Bare", 0, 40, 20, 20);
    auto* menu = new TMainMenu(form.get());
    auto* item = new TMenuItem(form.get());
    item->SetHint("Open|Open a ladder file");
    menu->Items()->Add(item);
    TUserInput::MouseMove(*inner, 0, 1, 1);
    EXPECT_EQ(Application()->Hint(), "The power rails");
    TUserInput::MouseMove(*bare, 0, 1, 1);
    EXPECT_EQ(Application()->Hint(), "");
    TUserInput::HoverMenu(item);
    EXPECT_EQ(Application()->Hint(), "Open a ladder file");
    TUserInput::HoverMenu(nullptr);
    EXPECT_EQ(Application()->Hint(), "");
    // The handler refers to the local counter, so it is taken off the application before that
    // local is gone.
    Application()->OnHint = nullptr;
}

TEST_F(ApplicationServices, ReleaseFreesTheFormAfterTheCurrentEvent) {
    // A plain pointer and no owning holder, because Release ends the form's life during the test.
    auto* form = new TForm(Application());
    bool destroyed = false;
    form->OnDestroy = [&](TComponent*) { destroyed = true; };
    auto* button = form->CreateControl<TButton>(form, "Close", 0, 0, 75, 25);
    button->OnClick = [&](TComponent*) {
        form->Release();
        EXPECT_FALSE(destroyed);  // still alive while its own handler runs
    };
    form->OnClose = [](TComponent*, TCloseAction& action) { action = caFree; };
    form->Show();
    TUserInput::Click(*button);
    // The release is carried out before Click returns. From here the form pointer is dangling, so
    // the checks read just the flag and the application.
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(Application()->ActiveForm(), nullptr);
}

TEST_F(ApplicationServices, ClosingTheMainFormTerminates) {
    // There is no SetMainForm call: the first form made through CreateForm becomes the main form,
    // which is why closing it ends the application.
    auto* main = Application()->CreateForm<TForm>();
    main->Show();
    EXPECT_EQ(Application()->ActiveForm(), main);
    auto other = MakeOwned<TForm>(nullptr);
    other->Show();
    EXPECT_EQ(Application()->ActiveForm(), other.get());
    other->Close();  // hides
    EXPECT_FALSE(other->Visible());
    EXPECT_EQ(Application()->ActiveForm(), main);
    main->Close();
    EXPECT_TRUE(Application()->Terminated());
    // Closing has ended the application but not freed the form, so the test frees it.
    TComponent::Free(main);
}

}  // namespace
