#pragma once
// Tells a stalled program from a slow machine. The window's thread is alive when its event loop
// turns or when it paints (a long job that shows its progress); when neither happened for a
// while, the CPU time that thread used against the wall clock says which it is: a thread that
// used next to none is blocked (a stall: the run ends at once), one that kept computing is busy,
// and is given a longer limit before the run ends all the same. It also ends a run in which no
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
    // of its CPU time in the wall time.
    static std::string Verdict(double cpuSeconds, double wallSeconds, bool& blocked);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Run();

    TMonkeyReport& report_;
    TWatchdogLimits limits_;
    std::function<void(const std::string&)> onStall_;
    QTimer heart_;
    std::atomic<long> beats_ {0};
    std::atomic<long> paints_ {0};
    std::atomic<bool> done_ {false};
    clockid_t windowThreadClock_ {};
    pthread_t windowThread_ {};
    std::thread thread_;
};

} // namespace monkey
