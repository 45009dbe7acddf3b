// A double click on a tool button of the main window while the program is busy with the line: the
// two clicks wait and run in order once the exchange is over. The first opens the button's window
// (a dialog of the desktop's, or a message box); the second meets the main window behind it, which
// that window keeps from the mouse, as the desktop would have it: one window opens, not two. A key
// held behind them waits for the window and acts once it is closed.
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
TEST_F(HeldToolButton, ADoubleClickWhileTheLineIsBusyOpensOneWindow)
{
    TMDIFrame& f = Start();
    TToolButton* open = Button(f, "FileOpenIt");
    ASSERT_NE(open, nullptr);
    int dialogs = 0;
    for (int i = 0; i < 2; ++i)
        Headless().AnswerDialog(TDialogKind::Open, [&dialogs](TCommonDialog&) {
            ++dialogs;
            return false;
        });
    {
        TUserInput::THold busy;
        TUserInput::Click(*open);
        TUserInput::Click(*open);
    }
    TUserInput::RunHeldInput();
    EXPECT_EQ(dialogs, 1) << "the second click opened the Open dialog again";

    // Not held, the two clicks are two commands, each its own dialog.
    dialogs = 0;
    Headless().AnswerDialog(TDialogKind::Open, [&dialogs](TCommonDialog&) {
        ++dialogs;
        return false;
    });
    TUserInput::Click(*open);
    TUserInput::Click(*open);
    EXPECT_EQ(dialogs, 2);
}

// New with every window the frame allows open: the first click brings the box that says so, and
// the second is the desktop's to drop, not a second box once the first is answered.
TEST_F(HeldToolButton, ADoubleClickThatBringsAMessageBoxShowsItOnce)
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
    {
        TUserInput::THold busy;
        TUserInput::Click(*fileNew);
        TUserInput::Click(*fileNew);
        // Ctrl+Tab: the key waits behind the box, and switches windows once it is answered.
        TUserInput::Key(f, VK_TAB, ssCtrl);
    }
    TUserInput::RunHeldInput();
    EXPECT_EQ(boxes.Count(), 1u) << "the second click brought the box again";
    EXPECT_NE(f.ActiveMDIChild(), windows.back()) << "the key held behind the box was lost";
    EXPECT_EQ(f.LadderWindowCount(), TMDIFrame::kMaxLadderWindows);

    // Not held, the two clicks are two commands, each its own box.
    boxes.ClearLog();
    boxes.Answer(mrOk).Answer(mrOk);
    TUserInput::Click(*fileNew);
    TUserInput::Click(*fileNew);
    EXPECT_EQ(boxes.Count(), 2u);
}

} // namespace
