// Two clicks on a tool button of the main window, also while the program is busy with the line: each
// acts as it comes, as the command it is; nothing waits for the line.
#include "app_fixture.h"

#include <string>
#include <vector>

#include "platform/system/modal_result.h"
#include "platform/ui/actions.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/user_input.h"

namespace {

class HeldToolButton : public AppTest {
protected:
    // The button of the main window's tool bar shown now that gives `action`.
    TToolButton* Button(TMDIFrame& f, const std::string& action)
    {
        for (int i = 0; i < f.ComponentCount(); ++i)
            if (auto* button = dynamic_cast<TToolButton*>(f.Components(i));
                button && button->Action() && button->Action()->Name() == action && button->Parent() &&
                button->Parent()->Visible())
                return button;
        return nullptr;
    }
};

// Open: a file dialog of the desktop's own, not a window of the program.
TEST_F(HeldToolButton, TwoClicksOnOpenAreTwoCommands)
{
    TMDIFrame& f = Start();
    TToolButton* open = Button(f, "FileOpenIt");
    ASSERT_NE(open, nullptr);
    int dialogs = 0;
    Headless().AnswerDialog(TDialogKind::Open, [&dialogs](TCommonDialog&) {
        ++dialogs;
        return false;
    });
    Headless().AnswerDialog(TDialogKind::Open, [&dialogs](TCommonDialog&) {
        ++dialogs;
        return false;
    });
    TUserInput::Click(*open);
    TUserInput::Click(*open);
    EXPECT_EQ(dialogs, 2);
}

// New with every window the frame allows open: each click brings the box that says so, and a key
// after them acts as it comes.
TEST_F(HeldToolButton, TwoClicksOnNewWithEveryWindowOpenBringTheBoxEachAndAKeyActsAfter)
{
    TMDIFrame& f = Start({}, true);
    f.Show();
    std::vector<TForm*> windows;
    while (f.LadderWindowCount() < TMDIFrame::kMaxLadderWindows)
        windows.push_back(&OpenDocumentWindow(f));
    ASSERT_EQ(f.ActiveMDIChild(), windows.back());
    TToolButton* fileNew = Button(f, "FileNew");
    ASSERT_NE(fileNew, nullptr);
    boxes.Answer(mrOk).Answer(mrOk);
    TUserInput::Click(*fileNew);
    TUserInput::Click(*fileNew);
    EXPECT_EQ(boxes.Count(), 2u);
    // Ctrl+Tab after them switches windows.
    TUserInput::Key(f, VK_TAB, ssCtrl);
    EXPECT_NE(f.ActiveMDIChild(), windows.back()) << "the key after the boxes was lost";
    EXPECT_EQ(f.LadderWindowCount(), TMDIFrame::kMaxLadderWindows);
}

} // namespace
