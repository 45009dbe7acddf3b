#pragma once
// Tells a stalled program from a slow machine. The window's thread is alive when its event loop
// turns or when it paints (a long job that shows its progress); when neither happened for a
// while, the CPU time that thread used against the wall clock says which it is: a thread that
// used next to none is blocked (a stall: the run ends at once) unless it waits for the disk or the
// process's other threads computed meanwhile (it waits for one of them), one that kept computing
// is busy; a busy one is given a longer limit before the run ends all the same. A wait for a
// program the process starts counts as a wait for the machine. It also ends a run in which no
// input could be sent for a long time. What it saw is said either way, and where the window's
// thread stood: it is stopped by a fault of its own, which the sanitizer's report shows with its
// stack.
#include <QObject>
#include <QTimer>

#include <atomic>
#include <functional>
#include <pthread.h>
#include <string>
#include <thread>

namespace monkey {

class TMonkeyReport;

struct TWatchdogLimits {
    double blockedSeconds = 5;     // no turn, no paint and the thread idle
    double busySeconds = 90;       // no turn, no paint, the thread computing
    double noInputSeconds = 60;    // no input could be sent
};

class TMonkeyWatchdog : public QObject {
public:
    // Made on the window's thread; `onStall` is called on the watchdog's thread with the finding
    // (the default reports and aborts).
    TMonkeyWatchdog(TMonkeyReport& report, TWatchdogLimits limits);
    ~TMonkeyWatchdog() override;
    // What a finding does instead of ending the process (the watchdog's own tests).
    void SetOnStall(std::function<void(const std::string&)> onStall) { onStall_ = std::move(onStall); }
    void Start();
    void Stop();
    // Whether the window's thread is busy or idle in the last stretch without a turn: the share
    // of its CPU time in the wall time, and of the process's other threads (one the window's
    // thread waits for may be the one computing).
    // A thread waiting for the disk (state D: a save's sync on a busy machine) waits for a slow
    // machine too, and so does one while a program the process starts is still on its way (a
    // copy of the process below it has not yet become the program: starting a program waits for
    // it to run).
    // `sinceDiskWait`: the seconds since the thread was last seen waiting for the disk (in state D,
    // or taking a page from it: a page of the program read back on a machine short of memory).
    static std::string Verdict(double cpuSeconds, double wallSeconds, bool& blocked, double othersSeconds = 0,
                               char state = '?', int starting = 0, double sinceDiskWait = 1e9);
    // The processes below this one, children and theirs alike, that are still copies of it: a
    // program on its way. One that runs a program already (a viewer that stays) is left out, as
    // are ended ones not yet reaped: nothing of the process waits for them.
    static int StartingDescendants();
    // Whether a process whose parent ends comes to this one (and stays its descendant) rather
    // than to the system's: a program started through a starter that is gone already (a double
    // fork) is still one the process waits for. Gives the previous setting.
    static bool KeepDescendants(bool keep);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Run();
    // The window's thread's scheduling state as the kernel gives it ('?' when it cannot be read),
    // and the pages it has read from the disk so far.
    char WindowThreadState(long* majorFaults = nullptr) const;

    TMonkeyReport& report_;
    TWatchdogLimits limits_;
    std::function<void(const std::string&)> onStall_;
    QTimer heart_;
    std::atomic<long> beats_ {0};
    std::atomic<long> paints_ {0};
    std::atomic<bool> done_ {false};
    clockid_t windowThreadClock_ {};
    pthread_t windowThread_ {};
    long windowThreadId_ = 0;
    bool keptDescendants_ = false;
    std::thread thread_;
};

} // namespace monkey
