// The program's main window on the Qt backend: it starts with its splash, shows its menus, tool
// bar and status bar, and leaves a screenshot for a person to look at.
#include "app/ladder_window.h"
#include "app/mdi_frame.h"
#include "app/splash.h"
#include "platform/system/paths.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/menus.h"
#include "qt_test_fixture.h"

#include <QMainWindow>
#include <QMenuBar>

#include <cstdlib>
#include <filesystem>

namespace {

using QtMainWindow = QtTest;

TEST_F(QtMainWindow, StartsWithItsSplashMenusToolBarAndStatusBar)
{
    const std::string folder = (std::filesystem::temp_directory_path() / "varnolt-qt-main").string();
    std::filesystem::create_directories(folder);
    SetIniFileNameOverride(folder + "/Varnolt.ini");

    TFrameOptions options;
    options.arguments = {"varnolt"};
    options.splashWaitMs = 10;
    auto* frame = Application()->CreateForm<TMDIFrame>(options);
    ASSERT_NE(frame->Splash(), nullptr);
    QWidget* splash = Window(frame->Splash());
    ASSERT_NE(splash, nullptr);
    SaveScreenshot(splash, "splash");

    frame->Show();
    Settle();
    frame->FormActivate();   // the first activation makes the first ladder and drops the splash
    Settle();
    EXPECT_EQ(frame->Splash(), nullptr);
    EXPECT_EQ(frame->LadderWindowCount(), 1);

    auto* main = qobject_cast<QMainWindow*>(Window(frame));
    ASSERT_NE(main, nullptr);
    QStringList menus;
    for (QAction* action : main->menuBar()->actions())
        menus << action->text();
    EXPECT_TRUE(menus.contains(QStringLiteral("&File"))) << menus.join(',').toStdString();
    EXPECT_TRUE(menus.contains(QStringLiteral("&Help")));
    EXPECT_TRUE(Widget(frame->longBar)->isVisible());
    EXPECT_TRUE(Widget(frame->StatusBar)->isVisible());
    SaveScreenshot(main, "main_window");

    frame->Close();
    while (frame->LadderWindowCount() > 0)
        TComponent::Free(frame->LadderWindow(0)->Form());
    TComponent::Free(frame);
    Application()->ResetState();
    SetIniFileNameOverride("");
    std::filesystem::remove_all(folder);
}

} // namespace
