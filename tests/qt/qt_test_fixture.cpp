/*
 * Drives real Qt widgets for the tests by sending them synthetic mouse and key events and then
 * running the event loop until the effects have landed. The suite installs the backend once,
 * before its first test, and each test ends by processing releases and draining the queue. The
 * click and key helpers settle before they return, so a test can check results on its next line.
 * Screenshots double as layout and tab order checks.
 */
#include "qt_test_fixture.h"

#include "layout_check.h"
#include "window_manager.h"

#include "platform/qt/qt_support.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/user_input.h"

#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>

void QtTest::SetUpTestSuite()
{
    // Static because QApplication keeps referring to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "test_qt";
    static char* argv[] = {name, nullptr};
    InstallQtBackend(argc, argv);
    RunUnderWindowManager();
}

void QtTest::TearDown()
{
    Application()->ProcessReleases();
    Settle();
}

bool QtTest::WaitFor(const std::function<bool()>& pred, int limitMs)
{
    QElapsedTimer t;
    t.start();
    // The condition is tested before the clock, so one that already holds returns true without
    // running any events.
    while (!pred()) {
        if (t.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

void QtTest::Settle()
{
    // Handling one event may post others, hence several rounds. processEvents can leave
    // deleteLater() deletions pending, so these are sent explicitly.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void QtTest::PressWidget(QWidget* w, QPoint at, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void QtTest::ClickWidget(QWidget* w, QPoint at, Qt::MouseButton button)
{
    // A negative x stands for the centre of the widget; y is not looked at.
    if (at.x() < 0)
        at = w->rect().center();
    PressWidget(w, at, QEvent::MouseButtonPress, button, button);
    PressWidget(w, at, QEvent::MouseButtonRelease, button, Qt::NoButton);
    Settle();
}

quint64 QtTest::KeyStamp()
{
    // The keys of the tests come a quick hand's 40 ms apart by their own times, however long a
    // busy machine takes between sending them (the desktop stamps a user's keys the same way).
    static quint64 typed = 0;
    return typed += 40;
}

void QtTest::TypeInto(QWidget* w, const std::string& text)
{
    for (char c : text) {
        const QString s = qtbackend::FromBytes(std::string(1, c));
        // 'c' gives Key_A + 2, which is Key_C. Capitals and punctuation get key 0 and are told
        // only by the event's text.
        const int key = c >= 'a' && c <= 'z' ? Qt::Key_A + (c - 'a') : c >= '0' && c <= '9' ? Qt::Key_0 + (c - '0') : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, s);
        press.setTimestamp(KeyStamp());
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, s);
        release.setTimestamp(press.timestamp());
        QApplication::sendEvent(w, &release);
    }
    Settle();
}

void QtTest::KeyInto(QWidget* w, int key, Qt::KeyboardModifiers mods)
{
    // Unlike TypeInto, the event carries no text, only the key and its modifiers.
    QKeyEvent press(QEvent::KeyPress, key, mods);
    press.setTimestamp(KeyStamp());
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    release.setTimestamp(press.timestamp());
    QApplication::sendEvent(w, &release);
    Settle();
}

QImage QtTest::Grab(QWidget* w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void QtTest::SaveScreenshot(QWidget* window, const std::string& name, const std::string& folder)
{
    // Every window pictured is also checked for what cannot be read in it and for where Tab goes.
    ExpectReadable(window, name);
    ExpectTabOrder(window, name);
    const QString root = qEnvironmentVariable("VARNOLT_ARTIFACTS");
    // Without the artifacts folder the checks above still count; only the picture is left out.
    if (root.isEmpty())
        return;
    ASSERT_NE(window, nullptr) << name;
    const QDir dir(folder.empty() ? root : root + QStringLiteral("/") + QString::fromStdString(folder));
    ASSERT_TRUE(QDir().mkpath(dir.path()));
    EXPECT_TRUE(Grab(window).save(dir.filePath(QString::fromStdString(name) + QStringLiteral(".png")))) << name;
}

void QtTest::SaveEveryPage(QWidget* window, const std::string& name, const std::string& folder)
{
    ASSERT_NE(window, nullptr) << name;
    QTabWidget* tabs = nullptr;
    for (QTabWidget* t : window->findChildren<QTabWidget*>()) {
        // Visible relative to the window, so this also works while the window itself is hidden.
        // Only the first match is paged through.
        if (t->isVisibleTo(window)) {
            tabs = t;
            break;
        }
    }
    if (tabs == nullptr) {
        SaveScreenshot(window, name, folder);
        return;
    }
    QTabBar* bar = tabs->tabBar();
    for (int i = 0; i < tabs->count(); ++i) {
        if (!bar->isTabVisible(i))
            continue;
        const QRect tab = bar->tabRect(i);
        // A tab only partly in the bar counts as out of sight, since its centre might not be
        // clickable.
        if (bar->rect().contains(tab)) {
            ClickWidget(bar, tab.center());
        } else if (auto* pages = dynamic_cast<TPageControl*>(TQtBackend::Instance()->ComponentOf(tabs))) {
            // A tab out of sight (the layout check names it): the page is chosen through the model.
            TUserInput::SelectPage(*pages, i);
            TQtBackend::Instance()->AfterInput(pages);
        }
        Settle();
        // Catches a page that neither way could select, before its picture is saved under the
        // wrong name.
        EXPECT_EQ(tabs->currentIndex(), i) << name;
        SaveScreenshot(window, name + "_" + tabs->widget(i)->objectName().toStdString(), folder);
    }
}
