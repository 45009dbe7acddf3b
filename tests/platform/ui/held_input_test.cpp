// The user's input while the program waits in the middle of its work (TUserInput::THold): taken,
// held in the order it came, and done once the work is over; a window that went meanwhile gets
// nothing, the wait's own window acts at once, and a modal window opened meanwhile takes its own.
#include <gtest/gtest.h>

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

TEST_F(HeldInput, AWindowThatWentMeanwhileGetsNothingAndIsNotTouched)
{
    auto* other = new TForm(Application());
    auto* otherButton = other->CreateControl<TButton>(other, "Other", 8, 8, 75, 25);
    otherButton->OnClick = Log("OtherClick");
    other->Show();
    Work([&] {
        TUserInput::Click(*otherButton);
        TUserInput::Key(*other, VK_RETURN);
        TUserInput::Click(*button);
        // The work frees the window the input was for (under the sanitizers a use of it shows).
        TComponent::Free(other);
    });
    EXPECT_EQ(events, (std::vector<std::string> {"work starts", "input waits", "work ends", "Button1Click"}));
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

} // namespace
