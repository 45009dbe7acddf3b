// The ladder window's own buttons on the real Qt windows: restore, minimise and maximise change
// the window as the model knows it, and a restored window is a usable window inside the area.
#include "app/mdi_frame.h"
#include "editor/mdi_child.h"
#include "platform/ui/ext_controls.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"

namespace {

using QtRealWindowStates = QtLadderWindowTest;

TEST_F(QtRealWindowStates, RestoreMinimiseAndMaximiseReachTheModelAndKeepTheWindowUsable)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(Window(window));
    ASSERT_NE(sub, nullptr);
    ASSERT_TRUE(WaitFor([&] { return sub->isMaximized(); }));
    ASSERT_EQ(window->WindowState(), wsMaximized);

    // The restore button.
    sub->showNormal();
    Settle();
    EXPECT_EQ(window->WindowState(), wsNormal);
    EXPECT_FALSE(sub->isMaximized());
    EXPECT_GE(sub->width(), 200);
    EXPECT_GE(sub->height(), 120);
    EXPECT_TRUE(sub->mdiArea()->rect().intersects(sub->geometry()));
    EXPECT_TRUE(Widget(window->ImgLadder)->isVisible());
    EXPECT_TRUE(Widget(frame->longBar)->isVisible() || Widget(frame->shortBar)->isVisible());

    sub->showMinimized();
    Settle();
    EXPECT_EQ(window->WindowState(), wsMinimized);

    sub->showMaximized();
    Settle();
    EXPECT_EQ(window->WindowState(), wsMaximized);
    EXPECT_TRUE(sub->isMaximized());

    // Restored again, it comes back at the same usable place.
    sub->showNormal();
    Settle();
    EXPECT_EQ(window->WindowState(), wsNormal);
    EXPECT_GE(sub->width(), 200);
    EXPECT_GE(sub->height(), 120);
    EXPECT_TRUE(Widget(window->ImgLadder)->isVisible());
}

} // namespace
