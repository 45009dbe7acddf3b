/*
 * Runs jobs for the line one at a time on a single thread, which the first posted job starts. The
 * free functions at the end pass their calls to one TLine, whose Serve loop picks commands ahead
 * of monitoring steps. Callers and the loop share the queue and the running job's ticket and kind
 * under mutex_. A cancelled job still runs, so that its window hears of the failure, whereas
 * EndMonitoring drops waiting steps unrun. With the thread switched off, a posted job runs at once
 * on the caller's thread.
 */
#include "plc/link/line_worker.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "plc/link/serial_io.h"

namespace {

struct TJob {
    TLineTicket ticket = 0;
    TLineJobKind kind = TLineJobKind::Command;
    std::function<void()> work;
    bool cancelled = false;
};

std::atomic<bool> g_ownThread {true};

class TLine {
public:
    TLineTicket Post(TLineJobKind kind, std::function<void()> work)
    {
        if (!g_ownThread.load())
            return RunHere(std::move(work));
        // Counted before the job is queued, since the line's thread could finish it and call End
        // before this method returns.
        TWorkOnItsWay::Begin();
        TLineTicket ticket = 0;
        {
            const std::lock_guard lock(mutex_);
            // Tickets start at 1, which leaves 0 free to mean that no job is running.
            ticket = ++lastTicket_;
            queue_.push_back({ticket, kind, std::move(work), false});
            if (!thread_.joinable())
                thread_ = std::thread([this] { Serve(); });
        }
        wake_.notify_all();
        return ticket;
    }

    // The running job has its exchange cancelled, a waiting one is marked for Serve, and a ticket
    // already finished matches nothing.
    void Cancel(TLineTicket ticket)
    {
        const std::lock_guard lock(mutex_);
        if (ticket != 0 && ticket == running_) {
            CancelLinkExchange();
            return;
        }
        for (TJob& job : queue_)
            if (job.ticket == ticket)
                job.cancelled = true;
    }

    void CancelAll()
    {
        const std::lock_guard lock(mutex_);
        for (TJob& job : queue_)
            job.cancelled = true;
        if (running_ != 0)
            CancelLinkExchange();
    }

    // Waiting monitoring steps are erased, a running one is cancelled, and commands stay. From a
    // queue of step, command, step, two are dropped and the command remains.
    void EndMonitoring()
    {
        std::size_t dropped = 0;
        {
            const std::lock_guard lock(mutex_);
            for (auto it = queue_.begin(); it != queue_.end();) {
                if (it->kind == TLineJobKind::Monitoring) {
                    it = queue_.erase(it);
                    ++dropped;
                } else {
                    ++it;
                }
            }
            if (running_ != 0 && runningKind_ == TLineJobKind::Monitoring)
                CancelLinkExchange();
        }
        // Dropped jobs never reach the End in Serve, so the Begin that Post made for each is
        // balanced here.
        for (; dropped > 0; --dropped)
            TWorkOnItsWay::End();
        // The queue may have become empty without a job finishing; without this call WaitUntilIdle
        // could sleep on.
        idle_.notify_all();
    }

    void WaitUntilIdle()
    {
        std::unique_lock lock(mutex_);
        // Both tests are needed, because a running job has already left the queue. Called from a
        // job, this would wait for itself without end.
        idle_.wait(lock, [&] { return queue_.empty() && running_ == 0; });
    }

    bool CommandWaits()
    {
        const std::lock_guard lock(mutex_);
        for (const TJob& job : queue_)
            if (job.kind == TLineJobKind::Command)
                return true;
        return false;
    }

    bool MonitoringOnTheLine()
    {
        const std::lock_guard lock(mutex_);
        if (running_ != 0 && runningKind_ == TLineJobKind::Monitoring)
            return true;
        for (const TJob& job : queue_)
            if (job.kind == TLineJobKind::Monitoring)
                return true;
        return false;
    }

    TLineTicket UnderWay()
    {
        const std::lock_guard lock(mutex_);
        return running_;
    }

    bool CommandRunning()
    {
        const std::lock_guard lock(mutex_);
        return running_ != 0 && runningKind_ == TLineJobKind::Command;
    }

    // Before the thread starts, the stored id is the default one, which equals no running thread's
    // id, so the answer is false.
    bool OnLineThread() const { return lineThread_.load() == std::this_thread::get_id(); }

private:
    // The job at once on this thread, as the one that serves the line would run it.
    TLineTicket RunHere(std::function<void()> work)
    {
        TLineTicket ticket = 0;
        {
            const std::lock_guard lock(mutex_);
            ticket = ++lastTicket_;
        }
        // Runs after the lock is released, so the job may post further work itself. What it throws
        // goes straight to the caller.
        work();
        return ticket;
    }

    void Serve()
    {
        lineThread_.store(std::this_thread::get_id());
        for (;;) {
            TJob job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return !queue_.empty(); });
                // The user's command goes before a monitoring step that waits for its turn.
                auto next = queue_.begin();
                // Takes the oldest command, or the front of the queue if there is none. With steps
                // 7 and 8 and commands 9 and 10 waiting, the order is 9, 10, 7, 8.
                for (auto it = queue_.begin(); it != queue_.end(); ++it)
                    if (it->kind == TLineJobKind::Command) {
                        next = it;
                        break;
                    }
                job = std::move(*next);
                queue_.erase(next);
                // Set under the same lock that removes the job, so WaitUntilIdle cannot find it
                // neither queued nor running.
                running_ = job.ticket;
                runningKind_ = job.kind;
            }
            // A job cancelled before its turn runs as one whose wait the user ended at once: what
            // it tells its window is the cancelled command's failure.
            if (job.cancelled)
                CancelLinkExchange();
            // An exception leaving the thread's function would end the whole program through
            // std::terminate.
            try {
                job.work();
            } catch (...) {
                // What a job throws is the window thread's to report.
                PostToWindow([error = std::current_exception()] { std::rethrow_exception(error); });
            }
            LineJobOver(job.ticket);
            // Cleared before the next job is taken, whose exchange would otherwise begin as
            // cancelled.
            ClearLinkCancel();
            {
                const std::lock_guard lock(mutex_);
                running_ = 0;
            }
            idle_.notify_all();
            TWorkOnItsWay::End();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<TJob> queue_;
    TLineTicket lastTicket_ = 0;
    TLineTicket running_ = 0;
    // Has a meaning only while running_ is not 0; afterwards it keeps the last job's kind.
    TLineJobKind runningKind_ = TLineJobKind::Command;
    std::thread thread_;
    // Atomic because OnLineThread reads it without taking mutex_.
    std::atomic<std::thread::id> lineThread_ {};
};

TLine& Line()
{
    // Lives for the whole run: its thread serves until the process ends.
    static auto* line = new TLine();
    return *line;
}

} // namespace

void SetLineThread(bool on) { g_ownThread.store(on); }

bool LineHasThread() { return g_ownThread.load(); }

void PostFromLine(std::function<void()> work)
{
    if (!g_ownThread.load())
        work();
    else
        PostToWindow(std::move(work));
}

TLineTicket PostLineJob(TLineJobKind kind, std::function<void()> work) { return Line().Post(kind, std::move(work)); }

void CancelLineJob(TLineTicket ticket) { Line().Cancel(ticket); }

void CancelEveryLineJob() { Line().CancelAll(); }

void EndMonitoringJobs() { Line().EndMonitoring(); }

void EndLineWork()
{
    // On the line's own thread the wait below would be for the calling job itself and never end.
    if (!g_ownThread.load() || IsLineThread())
        return;
    // Cancelled first to shorten the wait: the queued jobs still pass through Serve, but as
    // cancelled ones.
    Line().CancelAll();
    Line().WaitUntilIdle();
}

bool CommandWaitsForLine() { return Line().CommandWaits(); }

bool MonitoringStepOnTheLine() { return Line().MonitoringOnTheLine(); }

bool IsLineThread() { return Line().OnLineThread(); }

TLineTicket LineJobUnderWay() { return Line().UnderWay(); }

bool CommandUnderWay() { return Line().CommandRunning(); }
