#pragma once
// Tells a stalled program from a slow machine. The window's thread is alive when its event loop
// turns or when it paints (a long job that shows its progress). When neither happened for a
// while, the thread's state says which it is: a thread that sleeps in one wait that does not end
// (it has not run at all for the stall's limit: a sleep, a lock or a pipe nobody serves) is
// blocked, a stall, and the run ends at once, unless it waits for the disk, for the process's
// other threads that compute meanwhile or for a program the process starts. A thread that runs,
// waits for a processor (a crowded machine starves it of one) or sleeps in waits that end one
// after another (the X server's replies, Qt's own threads) is slow, not stalled, however small its
// share of the wall time: the run ends only when it has computed far longer than any input takes,
// or after a bound of the wall clock far above any load. It also ends a run in which no input
// could be sent for a long time while the event loop turned. What it saw is said either way, and
// where the window's thread stood: it is stopped by a fault of its own, which the sanitizer's
// report shows with its stack.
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
    double blockedSeconds = 5;     // no turn, no paint, the thread in one wait all along
    double busySeconds = 90;       // no turn, no paint, the thread's own processor time
    double slowSeconds = 360;      // no turn, no paint, however the thread spent the wall time
    double noInputSeconds = 60;    // no input could be sent while the event loop turned
};

// What the watchdog saw of the window's thread in a stretch without a turn.
struct TThreadSeen {
    double wallSeconds = 0;        // the stretch
    double cpuSeconds = 0;         // the thread's processor time in it
    double queuedSeconds = 0;      // its time runnable in it, waiting for a processor
    double othersSeconds = 0;      // the processor time of the process's other threads in it
    double sleptSeconds = 0;       // how long the thread has been in its present wait, not running
    char state = '?';              // as the kernel gives it: R running, S sleeping, D the disk
    int starting = 0;              // programs the process starts that are on their way
    double sinceDiskWait = 1e9;    // since it was last seen waiting for the disk (or paging from it)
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
    // Whether the window's thread is blocked (true: a stall) or slow, and what it saw, for the
    // finding or the note. Blocked: in one wait for `stallSeconds` that nothing the process does
    // may end (not the disk, not another thread that computes, not a program on its way). A
    // thread waiting for the disk (state D: a save's sync on a busy machine, a page read back on a
    // machine short of memory) waits for a slow machine too, and so does one while a program the
    // process starts is still on its way (a copy of the process below it has not yet become the
    // program: starting a program waits for it to run).
    static std::string Verdict(const TThreadSeen& seen, double stallSeconds, bool& blocked);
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
    // The seconds the window's thread has waited, runnable, for a processor so far (0 where the
    // kernel keeps no count).
    double WindowThreadQueued() const;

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
