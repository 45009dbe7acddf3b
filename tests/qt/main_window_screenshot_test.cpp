// The program's main window on the Qt backend: it starts with its splash, shows its menus, tool
// bar and status bar, and leaves a screenshot for a person to look at.
#include "app/ladder_window.h"
#include "app/mdi_frame.h"
#include "app/splash.h"
#include "editor/ladder_editor.h"
#include "platform/system/paths.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/menus.h"
#include "qt_test_fixture.h"
#include "support/application_probe.h"
#include "support/settings_file.h"
#include "support/temp_folder.h"
#include "support/app_frame_views.h"

#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

using QtMainWindow = QtTest;

void SaveImage(const QImage& image, const char* name)
{
    const char* dir = std::getenv("VARNOLT_ARTIFACTS");
    if (dir == nullptr || *dir == '\0')
        return;
    QDir().mkpath(QString::fromLocal8Bit(dir));
    EXPECT_TRUE(image.save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(name))));
}

TEST_F(QtMainWindow, StartsWithItsSplashMenusToolBarAndStatusBar)
{
    const TTempFolder temp_;
    const std::string folder = temp_.Path();
    std::filesystem::create_directories(folder);
    SetIniFileNameOverride(folder + "/Varnolt.ini");

    TFrameOptions options;
    options.arguments = {"varnolt"};
    options.splashWaitMs = 10;
    auto* frame = Application()->CreateForm<TMDIFrame>(options);
    ASSERT_NE(OwnedSplash(*frame), nullptr);
    QWidget* splash = Window(OwnedSplash(*frame));
    ASSERT_NE(splash, nullptr);
    SaveScreenshot(splash, "splash");

    frame->Show();
    Settle();
    frame->FormActivate();   // the first activation makes the first ladder and drops the splash
    Settle();
    EXPECT_EQ(OwnedSplash(*frame), nullptr);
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
    // The letters marked in the tool bars' captions are the menus': no button takes Alt+O from
    // the Online menu, or Alt+C from Configure.
    for (const QToolButton* button : main->findChildren<QToolButton*>())
        EXPECT_TRUE(button->shortcut().isEmpty())
            << button->objectName().toStdString() << " takes " << button->shortcut().toString().toStdString();
    SaveScreenshot(main, "main_window");

    frame->Close();
    while (frame->LadderWindowCount() > 0)
        TComponent::Free(frame->LadderWindow(0)->Form());
    TComponent::Free(frame);
    TApplicationProbe::ResetState(*Application());
    SetIniFileNameOverride("");
    std::filesystem::remove_all(folder);
}

// The menu of the bar whose model item has that name, or null.
QMenu* BarMenu(QMenuBar* bar, const char* name)
{
    for (QAction* action : bar->actions())
        if (action->menu() != nullptr && action->menu()->objectName() == QLatin1String(name))
            return action->menu();
    return nullptr;
}

// The texts of a menu's entries, each marked "+" when live and "-" when greyed.
QStringList Entries(QMenu* menu)
{
    QStringList entries;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            entries << (action->isEnabled() ? QStringLiteral("+") : QStringLiteral("-")) + action->text();
    return entries;
}

// Started as the program starts (one new ladder), the File and Online menus show the commands'
// captions, greyed where they cannot run now; the picture shows both menus open over the window.
TEST_F(QtMainWindow, FileAndOnlineMenusShowTheCommandsGreyedWhereTheyCannotRun)
{
    const TTempFolder temp_;
    const std::string folder = temp_.Path();
    std::filesystem::create_directories(folder);
    SetIniFileNameOverride(folder + "/Varnolt.ini");
    InstallLadderEditor();
    TFrameOptions options;
    options.arguments = {"varnolt"};
    options.showSplash = false;
    auto* frame = Application()->CreateForm<TMDIFrame>(options);
    frame->SetBounds(0, 0, 900, 560);
    frame->Show();
    Settle();
    frame->FormActivate();
    Settle();
    auto* main = qobject_cast<QMainWindow*>(Window(frame));
    ASSERT_NE(main, nullptr);
    // Opens the named menus in turn and draws each under its heading on a picture of the window.
    const auto openMenus = [&](std::initializer_list<const char*> names, const char* artifact) {
        std::vector<QStringList> entries;
        QMenuBar* bar = main->menuBar();
        QImage picture = Grab(main);
        QPainter painter(&picture);
        int right = 0;
        for (const char* name : names) {
            QMenu* menu = BarMenu(bar, name);
            EXPECT_NE(menu, nullptr) << name;
            if (menu == nullptr)
                return entries;
            const QRect place = bar->actionGeometry(menu->menuAction());
            menu->popup(bar->mapToGlobal(place.bottomLeft()));
            EXPECT_TRUE(WaitFor([menu] { return menu->isVisible(); }));
            Settle();
            entries.push_back(Entries(menu));
            // Under its heading, but clear of the menu drawn before it.
            QPoint at = bar->mapTo(main, place.bottomLeft());
            at.setX(std::max(at.x(), right + 4));
            const QImage shown = Grab(menu);
            painter.drawImage(at, shown);
            right = at.x() + shown.width();
            menu->hide();
            Settle();
        }
        painter.end();
        SaveImage(picture, artifact);
        return entries;
    };

    // The ladder window's menus, merged into the main window's bar.
    std::vector<QStringList> menus = openMenus({"File1", "O1"}, "main_window_menus.png");
    ASSERT_EQ(menus.size(), 2u);
    const QStringList& file = menus[0];
    const QStringList& online = menus[1];
    EXPECT_TRUE(file.contains(QStringLiteral("+&New\tCtrl+N"))) << file.join(',').toStdString();
    EXPECT_TRUE(file.contains(QStringLiteral("+Save &As ..."))) << file.join(',').toStdString();
    EXPECT_TRUE(file.contains(QStringLiteral("+E&xit Varnolt"))) << file.join(',').toStdString();
    EXPECT_TRUE(online.contains(QStringLiteral("+&Upload Program ..."))) << online.join(',').toStdString();
    EXPECT_TRUE(online.contains(QStringLiteral("+&Verify Program ..."))) << online.join(',').toStdString();
    EXPECT_TRUE(online.contains(QStringLiteral("+&Communication Error"))) << online.join(',').toStdString();
    // The default PLC has a modem line: Dial Up is live while no call is held, Shut Down not.
    EXPECT_TRUE(online.contains(QStringLiteral("+D&ial Up"))) << online.join(',').toStdString();
    EXPECT_TRUE(online.contains(QStringLiteral("-&Shut Down"))) << online.join(',').toStdString();

    // With no ladder window, the main window's own File and Online menus.
    while (frame->LadderWindowCount() > 0)
        TComponent::Free(frame->LadderWindow(0)->Form());
    Settle();
    menus = openMenus({"File1", "Online1"}, "main_window_own_menus.png");
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[0].mid(0, 3), (QStringList{"+&New\tCtrl+N", "+&Open...\tCtrl+O", "+E&xit Varnolt"}));
    EXPECT_EQ(menus[1], (QStringList{"+&Upload Program ...", "-&Link Map", "+&Communication Error"}));

    frame->Close();
    while (frame->LadderWindowCount() > 0)
        TComponent::Free(frame->LadderWindow(0)->Form());
    TComponent::Free(frame);
    SetLadderWindowMaker({});
    TApplicationProbe::ResetState(*Application());
    SetIniFileNameOverride("");
    std::filesystem::remove_all(folder);
}

} // namespace
