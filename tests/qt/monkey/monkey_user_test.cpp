// The random user in a state its runs reach off screen: the main window minimised and restored,
// after which no window manager gives it its activation back and Qt's area of windows keeps no
// active one. No desktop is in that state: nothing the user does there takes a window it did not
// find, and no check judges the active window in it.
#include "app/mdi_frame.h"
#include "qt/monkey/monkey_report.h"
#include "qt/monkey/monkey_user.h"
#include "qt/qt_ladder_window_fixture.h"
#include "qt/real_window_support.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace monkey {

struct TMonkeyUserSteps {
    static void ClickIntoLadderWindow(TMonkeyUser& user, const std::vector<QMdiSubWindow*>& subs)
    {
        user.ClickIntoLadderWindow(subs);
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

} // namespace
