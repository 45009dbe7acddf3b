#include "qt/monkey/monkey_watchdog.h"

#include "qt/monkey/monkey_report.h"

#include <QApplication>
#include <QEvent>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include <set>
#include <vector>

#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace monkey {

namespace {

// How long after a wait for the disk the thread still counts as waiting for it.
constexpr double kDiskWaitSeconds = 3;

double Seconds(clockid_t clock)
{
    timespec ts {};
    if (::clock_gettime(clock, &ts) != 0)
        return 0;
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

} // namespace

TMonkeyWatchdog::TMonkeyWatchdog(TMonkeyReport& report, TWatchdogLimits limits) : report_(report), limits_(limits)
{
    windowThread_ = pthread_self();
    windowThreadId_ = static_cast<long>(::syscall(SYS_gettid));
    pthread_getcpuclockid(windowThread_, &windowThreadClock_);
    onStall_ = [this](const std::string& finding) {
        report_.Report(finding);
        // Where the window's thread stands: a fault raised on it, which the sanitizer reports
        // with that thread's stack (and a build without one ends on the signal).
        std::fputs("random user: the window's thread is stopped where it stands:\n", stderr);
        pthread_kill(windowThread_, SIGSEGV);
        std::this_thread::sleep_for(std::chrono::seconds(20));
        std::abort();
    };
    QObject::connect(&heart_, &QTimer::timeout, this, [this] { ++beats_; });
}

TMonkeyWatchdog::~TMonkeyWatchdog()
{
    Stop();
}

void TMonkeyWatchdog::Start()
{
    // A program the window's thread waits for may run below a starter that has gone already: it
    // stays below this process, where it is seen. (One that ends there is left unreaped until the
    // process ends: only its starter knows it, and a wait for any child would take QProcess's.)
    keptDescendants_ = KeepDescendants(true);
    qApp->installEventFilter(this);
    heart_.start(50);
    thread_ = std::thread([this] { Run(); });
}

void TMonkeyWatchdog::Stop()
{
    if (!thread_.joinable())
        return;
    done_ = true;
    thread_.join();
    heart_.stop();
    qApp->removeEventFilter(this);
    KeepDescendants(keptDescendants_);
}

bool TMonkeyWatchdog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint)
        ++paints_;
    return QObject::eventFilter(watched, event);
}

char TMonkeyWatchdog::WindowThreadState(long* majorFaults) const
{
    // The field after the name in parentheses: R running, S sleeping, D waiting for the disk.
    std::FILE* f = std::fopen(("/proc/self/task/" + std::to_string(windowThreadId_) + "/stat").c_str(), "r");
    if (f == nullptr)
        return '?';
    char line[512] = {};
    const std::size_t n = std::fread(line, 1, sizeof line - 1, f);
    std::fclose(f);
    const char* close = std::strrchr(line, ')');
    if (n == 0 || close == nullptr || close[1] != ' ')
        return '?';
    // After the state: ppid, pgrp, session, tty_nr, tpgid, flags, minflt, cminflt, majflt.
    long fields[9] = {};
    unsigned flags = 0;
    if (majorFaults != nullptr &&
        std::sscanf(close + 4, "%ld %ld %ld %ld %ld %u %ld %ld %ld", &fields[0], &fields[1], &fields[2], &fields[3],
                    &fields[4], &flags, &fields[6], &fields[7], &fields[8]) == 9)
        *majorFaults = fields[8];
    return close[2];
}

int TMonkeyWatchdog::StartingDescendants()
{
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    int starting = 0;
    std::set<long> seen;
    std::vector<std::string> tasks {"/proc/self/task"};
    // Each process's threads name their children; a process that ends meanwhile is skipped.
    while (!tasks.empty() && seen.size() < 4096) {
        const std::string folder = tasks.back();
        tasks.pop_back();
        for (const auto& task : std::filesystem::directory_iterator(folder, ec)) {
            std::ifstream children(task.path() / "children");
            for (long pid = 0; children >> pid;) {
                if (!seen.insert(pid).second)
                    continue;
                const std::string proc = "/proc/" + std::to_string(pid);
                std::ifstream stat(proc + "/stat");
                std::string line;
                std::getline(stat, line);
                const std::size_t close = line.rfind(')');
                if (close == std::string::npos || close + 2 >= line.size() || line[close + 2] == 'Z')
                    continue;
                std::error_code gone;
                if (std::filesystem::read_symlink(proc + "/exe", gone) == self && !gone)
                    ++starting;
                tasks.push_back(proc + "/task");
            }
        }
    }
    return starting;
}

bool TMonkeyWatchdog::KeepDescendants(bool keep)
{
    int was = 0;
    ::prctl(PR_GET_CHILD_SUBREAPER, &was, 0, 0, 0);
    ::prctl(PR_SET_CHILD_SUBREAPER, keep ? 1UL : 0UL, 0, 0, 0);
    return was != 0;
}

double TMonkeyWatchdog::WindowThreadQueued() const
{
    // Its processor time, its time runnable waiting for one, and its turns on one, in ns.
    std::FILE* f = std::fopen(("/proc/self/task/" + std::to_string(windowThreadId_) + "/schedstat").c_str(), "r");
    if (f == nullptr)
        return 0;
    unsigned long long ran = 0, queued = 0;
    const bool read = std::fscanf(f, "%llu %llu", &ran, &queued) == 2;
    std::fclose(f);
    return read ? double(queued) / 1e9 : 0;
}

std::string TMonkeyWatchdog::Verdict(const TThreadSeen& seen, double stallSeconds, bool& blocked)
{
    const double wall = seen.wallSeconds > 0 ? seen.wallSeconds : 1;
    // One wait all along: the thread has not run since it began, and is not waiting for a
    // processor (a thread starved of one has not run either). A thread that computes gets a turn
    // on a processor even on a crowded machine, and one that waits for the X server or for Qt's
    // own threads wakes when they answer, however late.
    const bool oneWait = seen.sleptSeconds >= stallSeconds && seen.state != 'R';
    // One look at the state may fall between two reads of a thread that pages from a busy disk:
    // a wait for the disk a moment ago counts as well.
    const bool waitsForDisk = seen.state == 'D' || seen.sinceDiskWait < kDiskWaitSeconds;
    // Qt's file dialog waits for the thread that reads its folder: a long job of another thread.
    const bool waitsForWork = oneWait && !waitsForDisk && seen.othersSeconds / wall >= 0.25;
    const bool waitsForChild = oneWait && !waitsForDisk && !waitsForWork && seen.starting > 0;
    blocked = oneWait && !waitsForDisk && !waitsForWork && !waitsForChild;
    // A thread that ran, or wanted to, for much of the stretch is busy; one that woke now and then
    // waited for others that answered late.
    const bool busy = seen.cpuSeconds / wall >= 0.05 || (seen.cpuSeconds + seen.queuedSeconds) / wall >= 0.5;
    char text[400];
    std::snprintf(text, sizeof text,
                  "the window's thread ran %.2f s and waited %.2f s for a processor in %.1f s (%.0f%%), its other "
                  "threads ran %.0f%%, its present wait %.1f s (state %c): %s",
                  seen.cpuSeconds, seen.queuedSeconds, seen.wallSeconds, 100 * seen.cpuSeconds / wall,
                  100 * seen.othersSeconds / wall, seen.sleptSeconds, seen.state,
                  blocked         ? "it slept in one wait that did not end, it was blocked, a stall of the program"
                  : waitsForDisk  ? "it waited for the disk, a slow machine"
                  : waitsForWork  ? "it waited for another thread that was busy, a long job or a slow machine"
                  : waitsForChild ? "it waited for a program it started, a slow machine"
                  : busy          ? "it was busy, a long job or a slow machine"
                                  : "its waits ended one after another (the X server, the process's other threads), a slow machine");
    return text;
}

void TMonkeyWatchdog::Run()
{
    using Clock = std::chrono::steady_clock;
    long seenBeats = -1, seenPaints = -1, seenInputs = -1;
    auto aliveSince = Clock::now();
    auto lastLook = aliveSince;
    // The time the loop turned without an input being sent.
    double noInputFor = 0;
    double cpuSince = Seconds(windowThreadClock_);
    double queuedSince = WindowThreadQueued();
    double processSince = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    bool saidSlow = false;
    long majorFaults = 0;
    WindowThreadState(&majorFaults);
    auto diskWaitAt = aliveSince - std::chrono::hours(1);
    // When the window's thread was last seen running (its processor time moved) or runnable.
    double cpuSeen = cpuSince;
    auto ranAt = aliveSince;
    while (!done_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const auto now = Clock::now();
        const double looked = std::chrono::duration<double>(now - lastLook).count();
        lastLook = now;
        long faults = majorFaults;
        const char state = WindowThreadState(&faults);
        if (state == 'D' || faults != majorFaults)
            diskWaitAt = now;
        majorFaults = faults;
        const double cpuNow = Seconds(windowThreadClock_);
        if (cpuNow != cpuSeen || state == 'R') {
            cpuSeen = cpuNow;
            ranAt = now;
        }
        const bool turned = beats_ != seenBeats || paints_ != seenPaints;
        if (report_.Count() != seenInputs) {
            seenInputs = report_.Count();
            noInputFor = 0;
        } else if (turned && (noInputFor += looked) > limits_.noInputSeconds) {
            onStall_("watchdog: no input could be sent for " + std::to_string(int(limits_.noInputSeconds)) +
                     " s while the event loop turned");
            noInputFor = 0;
        }
        // A new stretch: after a turn, and after a finding that did not end the process.
        const auto anew = [&] {
            aliveSince = now;
            cpuSince = cpuNow;
            queuedSince = WindowThreadQueued();
            processSince = Seconds(CLOCK_PROCESS_CPUTIME_ID);
        };
        if (turned) {
            seenBeats = beats_;
            seenPaints = paints_;
            anew();
            if (saidSlow)
                std::fputs("random user: the window's thread turns again\n", stderr);
            saidSlow = false;
            continue;
        }
        TThreadSeen seen;
        seen.wallSeconds = std::chrono::duration<double>(now - aliveSince).count();
        if (seen.wallSeconds < limits_.blockedSeconds)
            continue;
        seen.cpuSeconds = cpuNow - cpuSince;
        seen.queuedSeconds = std::max(0.0, WindowThreadQueued() - queuedSince);
        // The other threads: the process's time less the window's thread's (the watchdog's own
        // sleeps use next to nothing).
        seen.othersSeconds = std::max(0.0, Seconds(CLOCK_PROCESS_CPUTIME_ID) - processSince - seen.cpuSeconds);
        seen.sleptSeconds = std::chrono::duration<double>(now - ranAt).count();
        seen.state = state;
        seen.starting = StartingDescendants();
        seen.sinceDiskWait = std::chrono::duration<double>(now - diskWaitAt).count();
        bool blocked = false;
        const std::string verdict = Verdict(seen, limits_.blockedSeconds, blocked);
        const std::string stood = "watchdog: neither the event loop turned nor a window painted for " +
                                  std::to_string(int(seen.wallSeconds)) + " s; " + verdict;
        if (blocked) {
            onStall_(stood);
            anew();
        } else if (seen.cpuSeconds > limits_.busySeconds) {
            onStall_(stood + ", for longer than any input computes");
            anew();
        } else if (seen.wallSeconds > limits_.slowSeconds) {
            onStall_(stood + ", for longer than a slow machine explains");
            anew();
        } else if (!saidSlow) {
            saidSlow = true;
            std::fprintf(stderr, "random user: no turn for %.0f s, waiting longer: %s\n", seen.wallSeconds, verdict.c_str());
        }
    }
}

} // namespace monkey
