#pragma once
// Waiting for a state that the line brings about while the user may still act: the work the line
// posts to the window thread is run as it comes, with no settling after each piece (the line may
// still be at work, and a job held at a gate never ends on its own), until the state holds.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/ui/headless_backend.h"
#include "platform/ui/window_thread.h"
#include "plc/link/line_plc.h"
#include "plc/link/line_worker.h"

// True once `state` holds; false when nothing is on its way any more and it does not.
inline bool WaitForLineState(const std::function<bool()>& state)
{
    const THeadlessBackend::TActWhileTheLineWorks quick;
    for (;;) {
        RunPostedWork();
        if (state())
            return true;
        if (TWorkOnItsWay::Count() == 0 && !PostedWorkWaits())
            return state();
        TWorkOnItsWay::WaitForNews();
    }
}

// Holds a job on the line at a point of the test's choosing until the test lets it go, so that
// the test acts on the windows while the line is at work there.
class TLineGate {
public:
    // On the line: says it has come (and wakes the window thread), then waits to be let through.
    void Pass()
    {
        {
            const std::lock_guard lock(mutex_);
            reached_ = true;
        }
        opened_.notify_all();
        PostToWindow([] {});
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [this] { return open_; });
    }
    bool Reached() const
    {
        const std::lock_guard lock(mutex_);
        return reached_;
    }
    // Blocks until the line has come to the gate, running nothing the line posts meanwhile.
    void WaitUntilReached()
    {
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [this] { return reached_; });
    }
    void Open()
    {
        {
            const std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    // Ready for another job (and let through at once while open).
    void Close()
    {
        const std::lock_guard lock(mutex_);
        open_ = false;
        reached_ = false;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable opened_;
    bool reached_ = false;
    bool open_ = false;
};

// A request of the test's own, run on the line as the program's commands are (through the line's
// own copy of the PLC); its result once it is back on the window thread.
template <class R>
R RunOnLineAndWait(CPlc& plc, std::function<R(CPlc&)> request)
{
    const std::shared_ptr<TLinePlc> line = TLinePlc::Of(plc);
    auto result = std::make_shared<R>();
    PostLineJob(TLineJobKind::Command, [line, request = std::move(request), result] { *result = request(**line); });
    Headless().Settle();
    return *result;
}
