// The user's input while the program waits in the middle of its work (TUserInput::THold): taken,
// held in the order it came, and done once the work is over, as the desktop's queue delivers it:
// a key to the window that has the keyboard when it runs, a click where it was made (a window
// that went meanwhile gets nothing), the wait's own window at once; a modal window opened
// meanwhile takes its own, and one opened by held input what was held after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/ui/ext_controls.h"
#include "platform/ui/form.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/timer.h"
#include "platform/ui/user_input.h"
#include "ui_fixture.h"

namespace {

class HeldInput : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = MakeOwned<TForm>(nullptr);
        form->SetName("Form1");
        button = form->CreateControl<TButton>(form.get(), "Button1", 8, 8, 75, 25);
        button->OnClick = Log("Button1Click");
        edit = form->CreateControl<TEdit>(form.get(), "Edit1", 8, 40, 100, 21);
        edit->OnKeyDown = [this](TComponent*, TKeyCode& key, TShiftState) {
            events.push_back("Edit1Key" + std::to_string(key));
        };
        form->OnClose = [this](TComponent*, TCloseAction&) { events.push_back("Form1Close"); };
        menu = form->CreateComponent<TMainMenu>("Menu1");
        item = new TMenuItem(form.get());
        item->SetName("Item1");
        item->SetCaption("Item");
        item->OnClick = Log("Item1Click");
        menu->Items()->Add(item);
        form->SetMenu(menu);
        form->Show();
        timer = form->CreateComponent<TTimer>("Work");
        timer->SetInterval(200);
        timer->OnTimer = [this](TComponent*) {
            timer->SetEnabled(false);
            events.push_back("work starts");
            {
                // The wait in the middle of the work: the windows take the user's input.
                TUserInput::THold hold;
                if (duringWait)
                    duringWait();
                events.push_back(TUserInput::InputWaits() ? "input waits" : "no input waits");
            }
            events.push_back("work ends");
        };
        events.clear();
    }
    void TearDown() override
    {
        form.reset();
        UiTest::TearDown();
    }
    // The work runs as a timer's tick does, the user acting in its wait.
    void Work(std::function<void()> user)
    {
        duringWait = std::move(user);
        timer->SetEnabled(true);
        Headless().AdvanceTime(200);
    }

    TOwned<TForm> form;
    TButton* button = nullptr;
    TEdit* edit = nullptr;
    TMainMenu* menu = nullptr;
    TMenuItem* item = nullptr;
    TTimer* timer = nullptr;
    std::function<void()> duringWait;
};

TEST_F(HeldInput, InputDuringTheWaitRunsInItsOrderOnceTheWorkIsOver)
{
    TUserInput::Focus(*edit);
    events.clear();
    Work([&] {
        TUserInput::Key(*form, VK_DOWN);
        TUserInput::Click(*button);
        TUserInput::MenuClick(*item);
        TUserInput::CloseBox(*form);
        EXPECT_TRUE(TUserInput::Holding());
    });
    EXPECT_EQ(events, (std::vector<std::string> {"work starts", "input waits", "work ends",
                                                 "Edit1Key" + std::to_string(VK_DOWN), "Button1Click", "Item1Click",
                                                 "Form1Close"}));
    EXPECT_FALSE(TUserInput::InputWaits());
    EXPECT_FALSE(form->Visible());

    // Without a wait the input acts at once, as ever.
    events.clear();
    form->Show();
    TUserInput::Click(*button);
    EXPECT_EQ(events, (std::vector<std::string> {"Button1Click"}));
}

// A click for a window that went meanwhile is dropped and the window is not touched; a key typed
// into it goes to the window that has the keyboard when the key runs, as the desktop's does.
TEST_F(HeldInput, AClickForAWindowThatWentMeanwhileIsDroppedAndItsKeyGoesOn)
{
    TUserInput::Focus(*edit);
    auto* other = new TForm(Application());
    auto* otherButton = other->CreateControl<TButton>(other, "Other", 8, 8, 75, 25);
    otherButton->OnClick = Log("OtherClick");
    other->Show();
    events.clear();
    Work([&] {
        TUserInput::Click(*otherButton);
        TUserInput::Key(*other, VK_DOWN);
        // The work frees the window the input was for (under the sanitizers a use of it shows).
        TComponent::Free(other);
    });
    EXPECT_EQ(events, (std::vector<std::string> {"work starts", "input waits", "work ends",
                                                 "Edit1Key" + std::to_string(VK_DOWN)}));
}

TEST_F(HeldInput, TheWaitsOwnWindowTakesItsInputAtOnce)
{
    auto wait = MakeOwned<TForm>(nullptr);
    auto* cancel = wait->CreateControl<TButton>(wait.get(), "CmdCancel", 8, 8, 75, 25);
    cancel->OnClick = Log("CancelClick");
    Work([&] {
        TUserInput::Click(*button);
        wait->ShowWhileWorking();
        TUserInput::Click(*cancel);
        events.push_back("cancelled in the wait");
        wait->EndShowWhileWorking();
    });
    EXPECT_EQ(events, (std::vector<std::string> {"work starts", "CancelClick", "cancelled in the wait", "input waits",
                                                 "work ends", "Button1Click"}));
}

TEST_F(HeldInput, APointerThatOnlyMovesWaitsOnlyBehindOtherInput)
{
    std::vector<std::string> moves;
    button->OnMouseMove = [&](TComponent*, TShiftState, int x, int) { moves.push_back("move " + std::to_string(x)); };
    button->OnMouseDown = [&](TComponent*, TMouseButton, TShiftState, int, int) { moves.push_back("down"); };
    Work([&] {
        TUserInput::MouseMove(*button, 0, 1, 1);
        moves.push_back("in the wait");
        EXPECT_FALSE(TUserInput::InputWaits()) << "a move alone does not end polling work";
        TUserInput::MouseDown(*button, mbLeft, ssLeft, 2, 2);
        TUserInput::MouseMove(*button, ssLeft, 3, 3);
        TUserInput::MouseMove(*button, ssLeft, 4, 4);
    });
    // The moves behind the press come after it, the last one in the place of the one before.
    EXPECT_EQ(moves, (std::vector<std::string> {"move 1", "in the wait", "down", "move 4"}));
}

TEST_F(HeldInput, AModalWindowOpenedInTheWaitTakesItsOwnInputAndTheRestWaitsForTheWork)
{
    Work([&] {
        TUserInput::Click(*button);
        Headless().ExpectModal("Box", [&](TForm& box) {
            EXPECT_FALSE(TUserInput::Holding());
            events.push_back("box answered");
            TUserInput::Key(box, VK_ESCAPE);
        });
        auto box = MakeOwned<TForm>(nullptr);
        box->SetName("Box");
        box->ShowModal();
        EXPECT_TRUE(TUserInput::Holding());
    });
    EXPECT_EQ(events, (std::vector<std::string> {"work starts", "box answered", "input waits", "work ends",
                                                 "Button1Click"}));
}

TEST_F(HeldInput, ReleasedFormsAreFreedOnceTheWaitIsOver)
{
    auto* other = new TForm(Application());
    other->OnClose = [](TComponent*, TCloseAction& action) { action = caFree; };
    other->Show();
    const auto serial = other->Serial();
    Work([&] {
        other->Close();
        Application()->ProcessMessages();
        EXPECT_TRUE(TComponent::Exists(other, serial)) << "freed in the middle of the work";
    });
    EXPECT_FALSE(TComponent::Exists(other, serial));
}

TEST_F(HeldInput, TheHeadlessUserActsWhileTheProgramHandlesItsMessages)
{
    Headless().ActWhileHandlingMessages([&] { TUserInput::Click(*button); });
    Headless().ActWhileHandlingMessages([&] { events.push_back("second turn"); });
    Work([&] {
        Application()->ProcessMessages();
        Application()->ProcessMessages();
        Application()->ProcessMessages();
    });
    EXPECT_EQ(Headless().PendingInput(), 0);
    EXPECT_EQ(events, (std::vector<std::string> {"work starts", "second turn", "input waits", "work ends",
                                                 "Button1Click"}));
}

// A dialog opened by a click that waited (Change clicked during a read): what was typed after the
// click in the same wait, between the later waits and during them, all lands in its field in the
// order typed; its buttons clicked during a wait act; a key held behind the click that closed it
// goes on to the window under it.
TEST_F(HeldInput, ADialogOpenedByHeldInputTakesEverythingTypedForItInOrder)
{
    auto dialog = MakeOwned<TForm>(nullptr);
    dialog->SetName("Value");
    auto* value = dialog->CreateControl<TEdit>(dialog.get(), "TxtValue", 8, 8, 100, 21);
    auto* execute = dialog->CreateControl<TButton>(dialog.get(), "CmdExecute", 8, 40, 75, 25);
    auto* close = dialog->CreateControl<TButton>(dialog.get(), "CmdClose", 90, 40, 75, 25);
    execute->OnClick = [&](TComponent*) { events.push_back("Execute " + value->Text()); };
    close->SetModalResult(mrCancel);
    dialog->SetActiveControl(value);
    button->OnClick = [&](TComponent*) { dialog->ShowModal(); };
    button->SetTabStop(false);
    TUserInput::Focus(*edit);
    Headless().ExpectModal("Value", [&](TForm& d) {
        EXPECT_EQ(value->Text(), "0") << "the key typed after the click, before the dialog came";
        TUserInput::Char(d, '1');
        Work([&] { TUserInput::Char(d, '2'); });
        TUserInput::Char(d, '3');
        Work([&] {
            TUserInput::Click(*execute);
            TUserInput::Click(*close);
            TUserInput::Char(d, '9');
        });
    });
    Work([&] {
        TUserInput::Click(*button);
        TUserInput::Char(*form, '0');
    });
    EXPECT_EQ(std::count(events.begin(), events.end(), "Execute 0123"), 1) << ::testing::PrintToString(events);
    EXPECT_FALSE(dialog->Visible());
    EXPECT_EQ(edit->Text(), "9") << "the key held behind the Close";
}

// Ctrl+Tab, Ctrl+F6 or a Window menu item and then a key, both during a wait: the key goes to the
// window that the first made active, as it would between waits.
TEST_F(HeldInput, AKeyAfterAHeldWindowSwitchGoesToTheWindowNowActive)
{
    form.reset();
    auto* frame = new TForm(Application());
    frame->SetFormStyle(fsMDIForm);
    auto* windowMenu = frame->CreateComponent<TMainMenu>("Menu");
    auto* toB = new TMenuItem(frame);
    windowMenu->Items()->Add(toB);
    frame->SetMenu(windowMenu);
    frame->Show();
    TEdit* fields[2] = {};
    TForm* children[2] = {};
    for (int i = 0; i < 2; ++i) {
        children[i] = new TForm(Application());
        children[i]->SetName(i == 0 ? "A" : "B");
        children[i]->SetFormStyle(fsMDIChild);
        fields[i] = children[i]->CreateControl<TEdit>(children[i], "Field", 8, 8, 100, 21);
        children[i]->Show();
    }
    toB->OnClick = [&](TComponent*) { children[1]->BringToFront(); };
    timer = frame->CreateComponent<TTimer>("Work");
    timer->SetInterval(200);
    timer->OnTimer = [this](TComponent*) {
        timer->SetEnabled(false);
        TUserInput::THold hold;
        duringWait();
    };
    const struct {
        const char* what;
        std::function<void(TForm& keyboard)> switchWindow;
    } cases[] = {
        {"Ctrl+Tab", [](TForm& f) { TUserInput::Key(f, VK_TAB, ssCtrl); }},
        {"Ctrl+F6", [](TForm& f) { TUserInput::Key(f, VK_F6, ssCtrl); }},
        {"Window menu", [&](TForm&) { TUserInput::MenuClick(*toB); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        children[0]->BringToFront();
        ASSERT_EQ(frame->ActiveMDIChild(), children[0]);
        fields[0]->SetText("");
        fields[1]->SetText("");
        Work([&] {
            c.switchWindow(*children[0]);
            TUserInput::Char(*children[0], 's');
            EXPECT_EQ(frame->ActiveMDIChild(), children[0]) << "switched in the middle of the work";
        });
        EXPECT_EQ(frame->ActiveMDIChild(), children[1]);
        EXPECT_EQ(fields[1]->Text(), "s");
        EXPECT_EQ(fields[0]->Text(), "");
    }
    TComponent::Free(frame);
    for (TForm* child : children)
        TComponent::Free(child);
}

// A double click on a button that opens a dialog, during a wait: the first click opens it, the
// second meets the window behind the dialog and is dropped there, as the desktop drops it; the
// dialog opens once.
TEST_F(HeldInput, ASecondClickHeldBehindTheOneThatOpensADialogDoesNotOpenItAgain)
{
    auto* tool = form->CreateControl<TToolBar>(form.get(), "Tools", 0, 0, 200, 29);
    auto* open = form->CreateControl<TToolButton>(tool, "Open", 0, 0, 23, 22);
    int opened = 0;
    open->OnClick = [&](TComponent*) {
        ++opened;
        auto dialog = MakeOwned<TForm>(nullptr);
        dialog->SetName("Box");
        dialog->ShowModal();
    };
    Headless().ExpectModal("Box", [&](TForm& box) {
        TUserInput::Key(box, VK_ESCAPE);
    });
    Work([&] {
        TUserInput::Click(*open);
        TUserInput::Click(*open);
    });
    EXPECT_EQ(opened, 1);
}

} // namespace
