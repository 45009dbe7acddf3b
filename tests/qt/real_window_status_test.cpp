// The status lines of the running program on the real Qt windows: each ladder window's panel row
// (PLC, port, device, cursor) lies inside its window however the window came (File > Open, File >
// New, maximised), and the main window's line shows what is current: no reading progress after a
// file has opened, no message of another window, and the hint of the menu item under the mouse.
#include "app/mdi_frame.h"
#include "editor/mdi_child.h"
#include "foundation/resource_strings.h"
#include "ladder/ladder.h"
#include "platform/ui/actions.h"
#include "platform/ui/ext_controls.h"
#include "plc/plc.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"
#include "support/application_probe.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

class QtRealWindowStatus : public QtLadderWindowTest {
protected:
    QMainWindow* Main() { return qobject_cast<QMainWindow*>(Window(frame)); }
    std::string StatusLine() const { return frame->StatusBar->SimpleText(); }

    // The window's panel row as the user sees it: the real bar lies whole inside the window's
    // client area, and its panels name the PLC, its port and device, and the cursor's place.
    void ExpectPanelRowShown(TMDIChild* ladderWindow, const char* which)
    {
        SCOPED_TRACE(which);
        QWidget* bar = Widget(ladderWindow->StatusBar);
        ASSERT_NE(bar, nullptr);
        // The window is laid out once it has its place (maximised, on an X server, when the main
        // window has the size the window manager gave it).
        RwEventually([&] {
            return bar->isVisible() && bar->parentWidget()->rect().contains(bar->geometry()) &&
                   bar->width() >= bar->parentWidget()->width() - 1;
        });
        EXPECT_TRUE(bar->isVisible());
        const QRect client = bar->parentWidget()->rect();
        EXPECT_TRUE(client.contains(bar->geometry()))
            << "bar at " << bar->y() << ".." << bar->y() + bar->height() << ", client height " << client.height();
        EXPECT_GE(bar->width(), client.width() - 1);
        TStatusBar& panels = *ladderWindow->StatusBar;
        EXPECT_EQ(panels.Panels(TMDIChild::spPlcName).Text(), ladderWindow->GetLadder()->GetPlc()->GetPlcName());
        EXPECT_EQ(panels.Panels(TMDIChild::spComPort).Text(), "COM1");
        EXPECT_EQ(panels.Panels(TMDIChild::spDeviceNumber).Text(), "000");
        EXPECT_EQ(panels.Panels(TMDIChild::spRungInfo).Text().substr(0, 3), "01:");
    }

    // The ladder window as the user sees it: as the model has it (maximised or not), and whole
    // inside the frame's area, so that nothing of it (its panel row) lies beyond the area's edge.
    void ExpectWindowWithinTheArea(TMDIChild* ladderWindow, const char* which)
    {
        SCOPED_TRACE(which);
        auto* sub = qobject_cast<QMdiSubWindow*>(Window(ladderWindow));
        ASSERT_NE(sub, nullptr);
        ASSERT_NE(sub->mdiArea(), nullptr);
        RwEventually([&] {
            return sub->isMaximized() == (ladderWindow->WindowState() == wsMaximized) &&
                   sub->mdiArea()->viewport()->rect().contains(sub->geometry());
        });
        EXPECT_EQ(sub->isMaximized(), ladderWindow->WindowState() == wsMaximized);
        const QRect area = sub->mdiArea()->viewport()->rect();
        EXPECT_TRUE(area.contains(sub->geometry()))
            << "window at " << sub->x() << "," << sub->y() << " " << sub->width() << "x" << sub->height()
            << ", area " << area.width() << "x" << area.height() << ", maximised " << sub->isMaximized();
    }

    // File > Open as the user does it: the menu item, then the name typed into the file dialog.
    void OpenThroughTheMenu(const std::string& name)
    {
        TRwModalScript script;
        script.Then([&](QWidget* w) {
            auto* fd = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(fd, nullptr);
            fd->setDirectory(QString::fromStdString(folder));
            fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdString(name));
            QMetaObject::invokeMethod(fd, "accept");
        });
        ASSERT_TRUE(RwClickMenu(Main(), {"File1", "CM_FILEOPEN"}));
        RW_EXPECT_TRUE(script.Done());
        EXPECT_TRUE(script.Unexpected().empty()) << script.Unexpected().front();
    }
};

TEST_F(QtRealWindowStatus, EachLadderWindowShowsItsOwnCurrentStatus)
{
    // A program of six rungs: reading it shows its progress rung by rung.
    CLadder* first = window->GetLadder();
    for (int i = 0; i < 5; ++i)
        first->AppendRung();
    first->SetFilename(folder + "/plant.ldr");
    ASSERT_TRUE(first->WriteLadderFile());
    first->SetFilename(folder + "/first.ldr");
    first->SetDirty(false);

    OpenThroughTheMenu("plant.LDR");
    ASSERT_TRUE(RwEventually([&] { return frame->LadderWindowCount() == 2; }));
    Settle();
    auto* opened = dynamic_cast<TMDIChild*>(frame->GetActiveLadderWindow());
    ASSERT_NE(opened, nullptr);
    ASSERT_NE(opened, window);
    EXPECT_EQ(StatusLine(), "") << "the reading progress stays after the file has opened";
    ExpectPanelRowShown(opened, "the opened window");

    // The mouse over a menu item shows its hint; the menu closed, the hint goes.
    QMenu* file = RwBarMenu(Main(), "File1");
    ASSERT_NE(file, nullptr);
    file->popup(Main()->menuBar()->mapToGlobal(QPoint(10, 20)));
    ASSERT_TRUE(RwEventually([file] { return file->isVisible(); }));
    QAction* fileNew = file->findChild<QAction*>(QStringLiteral("CM_FILENEW"));
    ASSERT_NE(fileNew, nullptr);
    const QPoint over = file->actionGeometry(fileNew).center();
    PressWidget(file, over, QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    Settle();
    EXPECT_EQ(StatusLine(), GetLongHint(frame->FindComponent("FileNew") != nullptr
                                            ? static_cast<TAction*>(frame->FindComponent("FileNew"))->Hint()
                                            : std::string()));
    KeyInto(file, Qt::Key_Escape);
    ASSERT_TRUE(RwEventually([file] { return !file->isVisible(); }));
    Settle();
    EXPECT_EQ(StatusLine(), "");

    // A message of the opened window (its conversion) is not shown in a new window.
    {
        TRwModalScript answers;
        answers.Then([](QWidget* box) { QtTest::KeyInto(box, Qt::Key_Escape); });
        ASSERT_TRUE(RwClickMenu(Main(), {"P1", "ConvertLadder1"}));
        Settle();
    }
    const std::string converted = StatusLine();
    EXPECT_NE(converted, "");
    ASSERT_TRUE(RwClickMenu(Main(), {"File1", "CM_FILENEW"}));
    ASSERT_TRUE(RwEventually([&] { return frame->LadderWindowCount() == 3; }));
    Settle();
    auto* fresh = dynamic_cast<TMDIChild*>(frame->GetActiveLadderWindow());
    ASSERT_NE(fresh, opened);
    EXPECT_EQ(StatusLine(), "") << "a new window shows \"" << converted << "\"";
    ExpectPanelRowShown(fresh, "the next new window");

    // Back to the opened window with the Window menu: its panels are still whole and current.
    ASSERT_TRUE(RwClickMenu(Main(), {"Window1", "CM_WINDOW1"}));
    ASSERT_TRUE(RwEventually([&] { return frame->GetActiveLadderWindow() == opened; }));
    Settle();
    ExpectPanelRowShown(opened, "the opened window, active again");
    SaveScreenshot(Main(), "status_after_switching");
    for (TMDIChild* w : {opened, fresh})
        w->GetLadder()->SetDirty(false);
}

// The same for a file named on the command line: the program starts with it open.
TEST_F(QtRealWindowStatus, AFileOnTheCommandLineOpensWithItsPanelsAndNoProgressLeft)
{
    CLadder* first = window->GetLadder();
    for (int i = 0; i < 5; ++i)
        first->AppendRung();
    first->SetFilename(folder + "/plant.ldr");
    ASSERT_TRUE(first->WriteLadderFile());
    first->SetDirty(false);
    // The program ends, and starts again with the file.
    CloseAndFreeMainWindow(frame);
    window = nullptr;
    TApplicationProbe::ResetState(*Application());
    frame = ShowMainWindow({"varnolt", folder + "/plant.LDR"});
    ASSERT_EQ(frame->LadderWindowCount(), 1);
    auto* opened = dynamic_cast<TMDIChild*>(frame->GetActiveLadderWindow());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->GetLadder()->GetItemsInContainer(), 6);
    EXPECT_EQ(StatusLine(), "") << "the reading progress stays after the file has opened";
    ExpectPanelRowShown(opened, "the window of the command line's file");
    ASSERT_TRUE(RwClickMenu(Main(), {"File1", "CM_FILENEW"}));
    ASSERT_TRUE(RwEventually([&] { return frame->LadderWindowCount() == 2; }));
    Settle();
    ExpectPanelRowShown(dynamic_cast<TMDIChild*>(frame->GetActiveLadderWindow()), "the next new window");
}

TEST_F(QtRealWindowStatus, ANewWindowByItsShortcutOpensMaximisedInsideTheArea)
{
    ExpectWindowWithinTheArea(window, "the first window");
    for (int count = 2; count <= 3; ++count) {
        ASSERT_TRUE(RwKey(Qt::Key_N, Qt::ControlModifier));
        ASSERT_TRUE(RwEventually([&] { return frame->LadderWindowCount() == count; }));
        Settle();
        auto* fresh = dynamic_cast<TMDIChild*>(frame->GetActiveLadderWindow());
        ASSERT_NE(fresh, nullptr);
        SCOPED_TRACE(count);
        ExpectWindowWithinTheArea(fresh, "a new window by Ctrl+N");
        ExpectPanelRowShown(fresh, "a new window by Ctrl+N");
    }
    ASSERT_TRUE(RwClickMenu(Main(), {"File1", "CM_FILENEW"}));
    ASSERT_TRUE(RwEventually([&] { return frame->LadderWindowCount() == 4; }));
    Settle();
    ExpectWindowWithinTheArea(dynamic_cast<TMDIChild*>(frame->GetActiveLadderWindow()), "a new window by File > New");
}

} // namespace
