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

std::string TMonkeyWatchdog::Verdict(double cpuSeconds, double wallSeconds, bool& blocked, double othersSeconds,
                                     char state, int starting, double sinceDiskWait)
{
    const double share = wallSeconds > 0 ? cpuSeconds / wallSeconds : 0;
    const double others = wallSeconds > 0 ? othersSeconds / wallSeconds : 0;
    // A thread that computes gets a fair part of a core even on a crowded machine; one that waits
    // on a lock, a pipe or a sleep uses next to nothing. One that waits for another thread of the
    // process that computes (Qt's file dialog waits for the thread that reads its folder) waits
    // for a long job too.
    // One look at the state may fall between two reads of a thread that pages from a busy disk:
    // a wait for the disk a moment ago counts as well.
    const bool waitsForDisk = share < 0.05 && (state == 'D' || sinceDiskWait < kDiskWaitSeconds);
    const bool waitsForWork = share < 0.05 && !waitsForDisk && others >= 0.25;
    const bool waitsForChild = share < 0.05 && !waitsForDisk && !waitsForWork && starting > 0;
    blocked = share < 0.05 && !waitsForWork && !waitsForDisk && !waitsForChild;
    char text[300];
    std::snprintf(text, sizeof text, "the window's thread used %.2f s of CPU in %.1f s (%.0f%%), its other threads %.0f%%: %s",
                  cpuSeconds, wallSeconds, share * 100, others * 100,
                  blocked         ? "it was blocked, a stall of the program"
                  : waitsForDisk  ? "it waited for the disk, a slow machine"
                  : waitsForWork  ? "it waited for another thread that was busy, a long job or a slow machine"
                  : waitsForChild ? "it waited for a program it started, a slow machine"
                                  : "it was busy, a long job or a slow machine");
    return text;
}

void TMonkeyWatchdog::Run()
{
    using Clock = std::chrono::steady_clock;
    long seenBeats = -1, seenPaints = -1, seenInputs = -1;
    auto aliveSince = Clock::now();
    auto inputSince = aliveSince;
    double cpuSince = Seconds(windowThreadClock_);
    double processSince = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    bool saidBusy = false;
    long majorFaults = 0;
    WindowThreadState(&majorFaults);
    auto diskWaitAt = aliveSince - std::chrono::hours(1);
    while (!done_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const auto now = Clock::now();
        long faults = majorFaults;
        const char state = WindowThreadState(&faults);
        if (state == 'D' || faults != majorFaults)
            diskWaitAt = now;
        majorFaults = faults;
        if (report_.Count() != seenInputs) {
            seenInputs = report_.Count();
            inputSince = now;
        } else if (std::chrono::duration<double>(now - inputSince).count() > limits_.noInputSeconds) {
            onStall_("watchdog: no input could be sent for " + std::to_string(int(limits_.noInputSeconds)) + " s");
            inputSince = now;
        }
        if (beats_ != seenBeats || paints_ != seenPaints) {
            seenBeats = beats_;
            seenPaints = paints_;
            aliveSince = now;
            cpuSince = Seconds(windowThreadClock_);
            processSince = Seconds(CLOCK_PROCESS_CPUTIME_ID);
            if (saidBusy)
                std::fputs("random user: the window's thread turns again\n", stderr);
            saidBusy = false;
            continue;
        }
        const double wall = std::chrono::duration<double>(now - aliveSince).count();
        if (wall < limits_.blockedSeconds)
            continue;
        bool blocked = false;
        // The other threads: the process's time less the window's thread's (the watchdog's own
        // sleeps use next to nothing).
        const double windowCpu = Seconds(windowThreadClock_) - cpuSince;
        const double others = std::max(0.0, Seconds(CLOCK_PROCESS_CPUTIME_ID) - processSince - windowCpu);
        const std::string verdict = Verdict(windowCpu, wall, blocked, others, state, StartingDescendants(),
                                            std::chrono::duration<double>(now - diskWaitAt).count());
        if (blocked) {
            onStall_("watchdog: neither the event loop turned nor a window painted for " +
                     std::to_string(int(wall)) + " s; " + verdict);
            aliveSince = now;
        } else if (wall > limits_.busySeconds) {
            onStall_("watchdog: neither the event loop turned nor a window painted for " +
                     std::to_string(int(wall)) + " s; " + verdict + ", for longer than a slow machine explains");
            aliveSince = now;
        } else if (!saidBusy) {
            saidBusy = true;
            std::fprintf(stderr, "random user: no turn for %.0f s, waiting longer: %s\n", wall, verdict.c_str());
        }
    }
}

} // namespace monkey
