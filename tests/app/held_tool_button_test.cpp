// A double click on a tool button of the main window while the program is busy with the line: the
// two clicks wait and run in order once the exchange is over. The first opens the button's window;
// the second meets the main window behind it, which that window keeps from the mouse, as the
// desktop would have it: one window opens, not two.
#include "app_fixture.h"

#include <string>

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

} // namespace
