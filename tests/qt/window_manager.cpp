#include "window_manager.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

pid_t gManager = 0;
bool gFramed = false;

void StopWindowManager()
{
    if (gManager <= 0)
        return;
    ::kill(gManager, SIGTERM);
    ::waitpid(gManager, nullptr, 0);
    gManager = 0;
}

// A window the manager has taken gets its frame (the title bar above the client area).
bool ProbeIsFramed(int limitMs)
{
    QWidget probe;
    probe.setWindowTitle(QStringLiteral("window manager probe"));
    probe.setGeometry(40, 40, 160, 90);
    probe.show();
    const QDeadlineTimer deadline(limitMs);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (probe.windowHandle() != nullptr && probe.windowHandle()->frameMargins().top() > 0)
            return true;
        QThread::msleep(5);
    }
    return false;
}

} // namespace

void RunUnderWindowManager()
{
    static bool asked = false;
    if (asked || QGuiApplication::platformName() != QStringLiteral("xcb"))
        return;
    asked = true;
    const QByteArray program = QStandardPaths::findExecutable(QStringLiteral("openbox")).toLocal8Bit();
    if (program.isEmpty())
        return;
    // Another manager already running (a desktop) keeps the display: openbox then ends at once.
    char name[] = "openbox";
    char noSession[] = "--sm-disable";
    char* argv[] = {name, noSession, nullptr};
    if (::posix_spawn(&gManager, program.constData(), nullptr, nullptr, argv, environ) != 0) {
        gManager = 0;
        return;
    }
    std::atexit(StopWindowManager);
    // The tests begin once the manager frames windows; a busy machine starts it late, not never.
    gFramed = ProbeIsFramed(30000);
}

bool WindowManagerRuns() { return gFramed; }
