// The random user in a state its runs reach off screen: the main window minimised and restored,
// after which no window manager gives it its activation back and Qt's area of windows keeps no
// active one. No desktop is in that state: nothing the user does there takes a window it did not
// find, and no check judges the active window in it. Its errands where a port monitors, and what
// it counts of its actions.
#include "app/mdi_frame.h"
#include "editor/mdi_child.h"
#include "ladder/ladder.h"
#include "platform/system/ini_file.h"
#include "platform/ui/menus.h"
#include "plc/link/link_host.h"
#include "qt/monkey/monkey_report.h"
#include "qt/monkey/monkey_user.h"
#include "qt/qt_ladder_window_fixture.h"
#include "qt/real_window_support.h"
#include "sim/pty_pair.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace monkey {

struct TMonkeyUserSteps {
    static void ClickIntoLadderWindow(TMonkeyUser& user, const std::vector<QMdiSubWindow*>& subs)
    {
        user.ClickIntoLadderWindow(subs);
    }
    // One action of the user: what `what` does.
    static void Act(TMonkeyUser& user, const std::function<void()>& what)
    {
        const TMonkeyUser::TAction action(user);
        what();
    }
};

} // namespace monkey

namespace {

using monkey::TMonkeyReport;
using monkey::TMonkeyUser;

class QtMonkeyUserOffScreen : public QtLadderWindowTest {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            GTEST_SKIP() << "a state of the offscreen platform alone";
        // The run's trace in the test's folder.
        const char* artifacts = std::getenv("VARNOLT_ARTIFACTS");
        hadArtifacts_ = artifacts != nullptr;
        savedArtifacts_ = hadArtifacts_ ? artifacts : "";
        // COM1 leads to a line nobody answers on: a port that opens, so that it can monitor.
        line_ = std::make_unique<TPtyPair>();
        IniWriteString(folder + "/Varnolt.ini", "COM1", "Device", line_->DevicePath());
        QtLadderWindowTest::SetUp();
        ::setenv("VARNOLT_ARTIFACTS", folder.c_str(), 1);
        report_ = std::make_unique<TMonkeyReport>(9003);
        report_->SetPathNames({{folder, "<run>"}});
        user_ = std::make_unique<TMonkeyUser>(*frame, *report_, 9003u, folder);
    }
    void TearDown() override
    {
        user_.reset();
        report_.reset();
        if (frame != nullptr)
            frame->StopAllMonitoring();
        if (hadArtifacts_)
            ::setenv("VARNOLT_ARTIFACTS", savedArtifacts_.c_str(), 1);
        else
            ::unsetenv("VARNOLT_ARTIFACTS");
        QtLadderWindowTest::TearDown();
    }

    QMainWindow* Main() { return qobject_cast<QMainWindow*>(Window(frame)); }
    QMdiArea* Area() { return qobject_cast<QMdiSubWindow*>(Window(window))->mdiArea(); }

    // The main window minimised, then restored, as the random user does it: the area of windows
    // has no active one afterwards.
    void MinimiseAndRestoreTheMainWindow()
    {
        Main()->showMinimized();
        Settle();
        Main()->showNormal();
        Settle();
        ASSERT_EQ(Area()->currentSubWindow(), nullptr) << "the state was not reached";
    }

    std::string Findings() const
    {
        std::string all;
        for (const std::string& finding : user_->Findings())
            all += finding + "\n";
        return all;
    }

    // An errand begins at the next action (its File > Open cancelled), while COM1 monitors where
    // the window's PLC is not the one read: the window keeps the edit menus, whose Online > Monitor
    // says "End Monitoring on COM1".
    void ErrandWhileAnotherPlcIsMonitored()
    {
        frame->SetMonitoring(0, true);
        Settle();
        ASSERT_TRUE(IsPortMonitoring(0));
        ASSERT_EQ(RwBarMenu(Main(), QStringLiteral("MenuOnline2")), nullptr);
        ASSERT_EQ(window->MenuItem("MenuMonitor1")->Caption(), "End &Monitoring on COM1");
        // The errand's program: the window's, saved.
        CLadder& ladder = *window->GetLadder();
        ladder.SetFilename(folder + "/good.ldr");
        ASSERT_TRUE(ladder.WriteLadderFile());
        user_->goodProgram = ladder.OwnFile(".LDR");
        user_->ScheduleErrands(1);
    }

    std::unique_ptr<TPtyPair> line_;
    std::unique_ptr<TMonkeyReport> report_;
    std::unique_ptr<TMonkeyUser> user_;
    bool hadArtifacts_ = false;
    std::string savedArtifacts_;
};

// An errand that finds too many windows open closes the active one first; with none active it
// closes by the keys, and the File > Open it goes on to is cancelled here.
TEST_F(QtMonkeyUserOffScreen, AnErrandWithNoActiveWindowClosesByTheKeys)
{
    while (frame->LadderWindowCount() < TMDIFrame::kMaxLadderWindows - 1) {
        frame->FileNewExecute();
        Settle();
    }
    MinimiseAndRestoreTheMainWindow();
    user_->goodProgram = folder + "/good.ldr";
    user_->ScheduleErrands(1);
    TRwModalScript script;
    script.Then([](QWidget* open) { QtTest::KeyInto(open, Qt::Key_Escape); });
    user_->ActOnProgram();
    EXPECT_TRUE(RwEventually([&] { return script.Done() && QApplication::activeModalWidget() == nullptr; }));
    EXPECT_EQ(user_->errands, 1);
    const std::string trace = report_->Trace();
    EXPECT_NE(trace.find("key Ctrl+F4 to "), std::string::npos) << trace;
    EXPECT_EQ(trace.find("title-bar button close of"), std::string::npos) << trace;
}

// A click into the window that was the active one picks none off screen: no finding of a state no
// desktop is in.
TEST_F(QtMonkeyUserOffScreen, AClickWithNoActiveWindowIsNotJudged)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(Window(window));
    ASSERT_TRUE(RwEventually([&] { return sub->isMaximized(); }));
    MinimiseAndRestoreTheMainWindow();
    for (int i = 0; i < 8; ++i)
        monkey::TMonkeyUserSteps::ClickIntoLadderWindow(*user_, {sub});
    // Still so after the clicks: the state the click check is not to judge.
    EXPECT_EQ(Area()->currentSubWindow(), nullptr);
    EXPECT_EQ(Findings(), "") << report_->Trace();
}

// An errand in a window whose PLC is not the one a port monitors ends that monitoring as the
// program offers it there, by Online > Monitor of the edit menus ("End Monitoring on COM1"), and
// goes on to open its program.
TEST_F(QtMonkeyUserOffScreen, AnErrandEndsAMonitoringItsWindowDoesNotShowByTheEditMenu)
{
    ErrandWhileAnotherPlcIsMonitored();
    TRwModalScript script;
    script.Then([](QWidget* open) { QtTest::KeyInto(open, Qt::Key_Escape); });
    user_->ActOnProgram();
    EXPECT_TRUE(RwEventually([&] { return script.Done() && QApplication::activeModalWidget() == nullptr; }));
    EXPECT_FALSE(IsPortMonitoring(0));
    const std::string trace = report_->Trace();
    EXPECT_NE(trace.find("menu path O1 > MenuMonitor1 (errand: monitoring off)"), std::string::npos) << trace;
    EXPECT_NE(trace.find("menu path File1 > CM_FILEOPEN (errand)"), std::string::npos) << trace;
    EXPECT_EQ(Findings(), "") << trace;
}

// An errand whose monitoring does not end (here the program greys the item that ends it, in the
// window the errand starts from and in the program it opens) tries a few times, then ends as a
// finding, and no input goes to it any more.
TEST_F(QtMonkeyUserOffScreen, AnErrandThatCannotEndMonitoringEndsAsAFinding)
{
    ErrandWhileAnotherPlcIsMonitored();
    window->OwnAction("OnlineMonitor")->SetEnabled(false);
    const std::string program = folder + "/errands/transfer1.ldr";
    TRwModalScript script;
    script.Then([&program](QWidget* open) {
        auto* dialog = qobject_cast<QFileDialog*>(open);
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdString(program));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    user_->ActOnProgram();
    ASSERT_TRUE(RwEventually([&] { return script.Done() && QApplication::activeModalWidget() == nullptr; }));
    auto* opened = dynamic_cast<TMDIChild*>(frame->GetActiveLadderWindow());
    ASSERT_TRUE(opened != nullptr && opened->HoldsFile(program));
    opened->OwnAction("OnlineMonitor")->SetEnabled(false);
    for (int action = 0; action < 20 && user_->Findings().empty(); ++action)
        user_->ActOnProgram();
    const std::string trace = report_->Trace();
    EXPECT_EQ(Findings(), "errand 1 cannot go on: monitoring is still on after " +
                              std::to_string(TMonkeyUser::kStopMonitoringTries) + " tries to end it\n")
        << trace;
    EXPECT_EQ(trace.find("MenuCommunications"), std::string::npos) << trace;
    EXPECT_TRUE(IsPortMonitoring(0));
}

// An action after which the user sees something change counts as one that did something; one
// after which nothing changed does not, and so many of those in a row are a finding: the user goes
// round in a circle.
TEST_F(QtMonkeyUserOffScreen, ActionsThatChangeNothingAreCountedAndACircleOfThemIsAFinding)
{
    using Steps = monkey::TMonkeyUserSteps;
    Steps::Act(*user_, [&] {
        user_->Hands().Ready(Main());
        user_->Hands().Key(Main(), Qt::Key_Right);
        Settle();
    });
    EXPECT_EQ(user_->actionsTaken, 1);
    EXPECT_EQ(user_->actionsThatDidSomething, 1) << "the cursor moved";
    for (long k = 1; k < TMonkeyUser::kActionsWithoutChange; ++k)
        Steps::Act(*user_, [] {});
    EXPECT_EQ(user_->actionsThatDidSomething, 1);
    EXPECT_EQ(Findings(), "");
    Steps::Act(*user_, [] {});
    EXPECT_EQ(Findings(), "the last " + std::to_string(TMonkeyUser::kActionsWithoutChange) +
                              " actions changed nothing the user sees: the random user goes round in a circle\n");
}

} // namespace
