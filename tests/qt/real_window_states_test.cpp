// The ladder window's own buttons on the real Qt windows: restore, minimise and maximise change
// the window as the model knows it, and a restored window is a usable window inside the area.
// What the windows show of their documents: a cancelled instruction dialog changes nothing, the
// next window after a maximised one closes is maximised too, and the main window's caption.
#include "app/mdi_frame.h"
#include "editor/mdi_child.h"
#include "ladder/ladder.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/menus.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"
#include "support/editor_views.h"

namespace {

using QtRealWindowStates = QtLadderWindowTest;

TEST_F(QtRealWindowStates, RestoreMinimiseAndMaximiseReachTheModelAndKeepTheWindowUsable)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(Window(window));
    ASSERT_NE(sub, nullptr);
    ASSERT_TRUE(RwEventually([&] { return sub->isMaximized(); }));
    ASSERT_EQ(window->WindowState(), wsMaximized);

    // The restore button.
    sub->showNormal();
    RW_EXPECT_EQ(window->WindowState(), wsNormal);
    RW_EXPECT_FALSE(sub->isMaximized());
    EXPECT_GE(sub->width(), 200);
    EXPECT_GE(sub->height(), 120);
    RW_EXPECT_TRUE(sub->mdiArea()->rect().intersects(sub->geometry()));
    RW_EXPECT_TRUE(Widget(window->ImgLadder)->isVisible());
    EXPECT_TRUE(Widget(frame->longBar)->isVisible() || Widget(frame->shortBar)->isVisible());

    sub->showMinimized();
    RW_EXPECT_EQ(window->WindowState(), wsMinimized);

    sub->showMaximized();
    RW_EXPECT_EQ(window->WindowState(), wsMaximized);
    RW_EXPECT_TRUE(sub->isMaximized());

    // Restored again, it comes back at the same usable place.
    sub->showNormal();
    RW_EXPECT_EQ(window->WindowState(), wsNormal);
    EXPECT_GE(sub->width(), 200);
    EXPECT_GE(sub->height(), 120);
    RW_EXPECT_TRUE(Widget(window->ImgLadder)->isVisible());
}

class QtRealWindowDocumentState : public QtLadderWindowTest {
protected:
    QMainWindow* Main() { return qobject_cast<QMainWindow*>(Window(frame)); }
};

TEST_F(QtRealWindowDocumentState, ACancelledInstructionDialogLeavesTheProgramUnmodified)
{
    CLadder& ladder = *window->GetLadder();
    ASSERT_FALSE(ladder.IsDirty());
    QWidget* image = Widget(window->ImgLadder);
    ASSERT_TRUE(RwEventually([&] { return image->isVisible(); }));
    TToolButton* button = nullptr;
    for (int i = 0; i < window->BasicInstruction->ButtonCount(); ++i)
        if (window->BasicInstruction->Buttons(i)->Name() == "tb5585")
            button = window->BasicInstruction->Buttons(i);
    ASSERT_NE(button, nullptr);
    const std::function<void(QWidget*)> ways[] = {
        [](QWidget* modal) { TRwModalScript::PressButton(modal, "Cancel"); },
        [](QWidget* modal) { QtTest::KeyInto(modal, Qt::Key_Escape); },
        [](QWidget* modal) { RwCloseBox(modal); },
    };
    for (const auto& way : ways) {
        TRwModalScript script;
        script.Then(way);
        ClickWidget(Widget(button));
        ASSERT_TRUE(RwEventually([&] { return ChosenTool(*window) == 1001; }));
        ClickWidget(image, CellPoint(TWinPoint(0, 0)));
        ASSERT_TRUE(RwEventually([&] { return script.Done(); }));
        Settle();
        EXPECT_TRUE(script.Unexpected().empty());
        EXPECT_EQ(ladder.GetRung(0)->FindElementAt(TWinPoint(0, 0)), nullptr);
        EXPECT_FALSE(ladder.IsDirty());
    }
}

TEST_F(QtRealWindowDocumentState, TheWindowAfterAMaximisedOneIsMaximisedAndTheCaptionNamesIt)
{
    ASSERT_TRUE(RwClickMenu(Main(), {"File1", "CM_FILENEW"}));
    ASSERT_TRUE(RwEventually([&] { return frame->LadderWindowCount() == 2; }));
    auto* second = dynamic_cast<TMDIChild*>(frame->LadderWindow(1));
    auto* sub = qobject_cast<QMdiSubWindow*>(Window(second));
    ASSERT_TRUE(RwEventually([&] { return sub->isMaximized(); }));
    Settle();
    // The program's name, and the maximised window's name after it, as a multiple-document frame
    // shows them.
    EXPECT_EQ(frame->Caption(), "VARNOLT");
    RW_EXPECT_EQ(Main()->windowTitle().toStdString(), "VARNOLT - [ladder02.ldr]");
    RwCloseBox(sub);
    ASSERT_TRUE(RwEventually([&] { return frame->LadderWindowCount() == 1; }));
    auto* first = qobject_cast<QMdiSubWindow*>(Window(window));
    EXPECT_TRUE(RwEventually([&] { return first->isMaximized(); }));
    RW_EXPECT_EQ(window->WindowState(), wsMaximized);
    RW_EXPECT_EQ(Main()->windowTitle().toStdString(), "VARNOLT - [ladder01.ldr]");
    // Restored, the frame shows the program's name alone.
    first->showNormal();
    RW_EXPECT_EQ(window->WindowState(), wsNormal);
    RW_EXPECT_EQ(Main()->windowTitle().toStdString(), "VARNOLT");
}

// Two windows of one caption (two uploads both show "upload.ldr"): in the real Window menu, the
// entry of the window that is not the active one (the active one's is checked) brings that
// window to the front, not the first window of the caption.
TEST_F(QtRealWindowDocumentState, TheWindowMenuEntryPicksItsOwnWindowAmongWindowsOfOneCaption)
{
    ASSERT_TRUE(RwClickMenu(Main(), {"File1", "CM_FILENEW"}));
    ASSERT_TRUE(RwEventually([&] { return frame->LadderWindowCount() == 2; }));
    auto* second = dynamic_cast<TMDIChild*>(frame->LadderWindow(1));
    ASSERT_NE(second, nullptr);
    window->SetCaption("upload.ldr");
    second->SetCaption("upload.ldr");
    Settle();
    for (TMDIChild* active : {second, window}) {
        TMDIChild* other = active == second ? window : second;
        active->BringToFront();
        ASSERT_TRUE(RwEventually([&] { return frame->GetActiveLadderWindow() == active; }));
        // The menu opened once lists the windows; the entry that is not checked is the other's.
        EXPECT_FALSE(RwClickMenu(Main(), {"Window1", "no such entry"}));
        TMenuItem& menu = *active->MenuItem("Window1");
        std::string entry;
        for (int i = 0; i < menu.Count(); ++i)
            if (menu.Items(i)->Caption().find("upload.ldr") != std::string::npos && !menu.Items(i)->Checked())
                entry = menu.Items(i)->Name();
        ASSERT_FALSE(entry.empty());
        ASSERT_TRUE(RwClickMenu(Main(), {"Window1", QString::fromStdString(entry)}));
        EXPECT_TRUE(RwEventually([&] { return frame->GetActiveLadderWindow() == other; }));
    }
    second->GetLadder()->SetDirty(false);
}

} // namespace
