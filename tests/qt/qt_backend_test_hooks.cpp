/*
 * Stands in for the Qt backend's launcher, error log and timers during tests, and reads the help
 * window's page out of its text browser. The launcher and the log install themselves on first call
 * and forward to the plain part they wrap. The clock moves running timers into its own map on
 * construction, fires them from AdvanceTime through the backend's Deliver, and hands them back in
 * Stop, which its destructor also calls.
 */
#include "qt_backend_test_hooks.h"

#include "platform/ui/application.h"
#include "platform/ui/timer.h"
#include "platform/ui/user_input.h"

#include <QStandardPaths>
#include <QTextBrowser>
#include <QUrl>

#include <algorithm>
#include <unordered_set>

bool TTestLauncher::Start(const std::vector<std::string>& argv)
{
    // A program not found leaves the earlier last_ in place; one that is found is recorded before
    // the plain launcher reports whether it started.
    if (argv.empty() || QStandardPaths::findExecutable(QString::fromStdString(argv[0])).isEmpty())
        return false;
    last_ = argv;
    return plain_.Start(argv);
}

TTestLauncher& TestLauncher()
{
    static TTestLauncher launcher(QtLauncher());
    // The comma expression makes the assignment part of a static's initialisation, so it runs
    // once, after the launcher is built.
    static const bool installed = (InstalledQtLauncher() = &launcher, true);
    (void)installed;
    return launcher;
}

void TTestErrorLog::ActionError(const std::string& what)
{
    ++count_;
    plain_.ActionError(what);
    if (observer_)
        observer_(what);
}

TTestErrorLog& TestErrorLog()
{
    static TTestErrorLog log(QtErrorLog());
    static const bool installed = (InstalledQtErrorLog() = &log, true);
    (void)installed;
    return log;
}

namespace {

void CollectRunningTimers(TComponent* component, std::unordered_set<TComponent*>& seen, std::vector<TTimer*>& out)
{
    // A component can be reached both from the application and from the list of forms; the set
    // keeps its timer from being listed twice.
    if (component == nullptr || !seen.insert(component).second)
        return;
    if (auto* timer = dynamic_cast<TTimer*>(component); timer != nullptr && timer->Running())
        out.push_back(timer);
    for (int i = 0; i < component->ComponentCount(); ++i)
        CollectRunningTimers(component->Components(i), seen, out);
}

// Every timer of the program that runs now, in the order of its forms and components.
std::vector<TTimer*> RunningTimers()
{
    std::unordered_set<TComponent*> seen;
    std::vector<TTimer*> running;
    CollectRunningTimers(Application(), seen, running);
    for (TForm* form : Application()->Forms())
        CollectRunningTimers(form, seen, running);
    return running;
}

} // namespace

TSteppedClock::TSteppedClock(TQtBackend& qt) : qt_(qt)
{
    // The same start in every run, and never back in time.
    now_ = std::max<long long>(kStart, qt_.TickCount());
    // Collected and stopped before the backend is swapped; StartTimer below is then this class's
    // own and counts from now_.
    const std::vector<TTimer*> running = RunningTimers();
    for (TTimer* timer : running)
        qt_.StopTimer(*timer);
    SetUiBackend(this);
    for (TTimer* timer : running)
        StartTimer(*timer);
}

TSteppedClock::~TSteppedClock()
{
    Stop();
    SetUiBackend(&qt_);
}

void TSteppedClock::Stop()
{
    if (!stepped_)
        return;
    std::vector<std::pair<TTimer*, TSteppedTimer>> running(timers_.begin(), timers_.end());
    std::sort(running.begin(), running.end(), [](const auto& a, const auto& b) { return a.second.order < b.second.order; });
    timers_.clear();
    // With now_ at 10,000,500 and the event loop at 4,000 the offset is 9,996,500, so TickCount
    // carries on from 10,000,500.
    offset_ = std::max<long long>(0, now_ - qt_.TickCount());
    stepped_ = false;
    for (const auto& [timer, due] : running)
        qt_.StartTimer(*timer);
}

long long TSteppedClock::TickCount()
{
    return stepped_ ? now_ : qt_.TickCount() + offset_;
}

void TSteppedClock::StartTimer(TTimer& timer)
{
    if (!stepped_) {
        qt_.StartTimer(timer);
        return;
    }
    timers_[&timer] = {now_ + std::max(1, timer.Interval()), ++order_};
}

void TSteppedClock::StopTimer(TTimer& timer)
{
    timers_.erase(&timer);
    qt_.StopTimer(timer);
}

void TSteppedClock::AdvanceTime(int ms)
{
    const long long until = now_ + std::max(0, ms);
    // A timer that comes due more than once in the step fires each time, but a step never spins:
    // the count is bounded.
    for (int fired = 0; fired < 1000; ++fired) {
        TTimer* next = nullptr;
        TSteppedTimer when;
        // Searched afresh each round, because a tick may start or stop timers.
        for (const auto& [timer, due] : timers_)
            if (due.due <= until && (next == nullptr || due.due < when.due || (due.due == when.due && due.order < when.order))) {
                next = timer;
                when = due;
            }
        if (next == nullptr)
            break;
        now_ = when.due;
        // Set before the tick, so a handler that stops or restarts the timer has the last word.
        // Counting from the due time avoids drift: an interval of 100 in a step of 250 fires at
        // 100 and 200 and is next due at 300.
        timers_[next].due = when.due + std::max(1, next->Interval());
        qt_.Deliver([next] { TUserInput::TimerTick(*next); });
    }
    now_ = until;
}

QTextBrowser* HelpBrowser(const TQtHelpWindow& help)
{
    return help.findChild<QTextBrowser*>();
}

QString HelpDocument(const TQtHelpWindow& help)
{
    return HelpBrowser(help)->source().toLocalFile();
}

QString HelpAnchor(const TQtHelpWindow& help)
{
    return HelpBrowser(help)->source().fragment();
}
