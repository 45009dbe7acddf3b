/*
 * Carries work from other threads to the thread the forms live on, through one queue, mutex and
 * condition variable shared by the whole process. PostToWindow appends and wakes; RunPostedWork
 * takes items out in order and runs them. A separate count tracks outcomes still to come, so a
 * waiter can tell an empty queue from finished work.
 */
#include "platform/ui/window_thread.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/ui/user_input.h"

namespace {

std::atomic<int> g_forms {0};
std::atomic<void (*)()> g_waker {nullptr};
std::atomic<std::thread::id> g_windowThread {};

struct TPosted {
    std::mutex mutex;
    std::condition_variable news;
    std::deque<std::function<void()>> work;
    int onItsWay = 0;
};

TPosted& Posted()
{
    static auto* posted = new TPosted();   // lives for the whole run: a line thread may post late
    return *posted;
}

} // namespace

bool IsWindowThread()
{
    return g_forms.load() > 0 && g_windowThread.load() == std::this_thread::get_id();
}

bool WindowsLive() { return g_forms.load() > 0; }

void NoteWindowFormAdded()
{
    // Only the step from no form to one records the thread; further forms leave it, and the first
    // form after all are gone sets it anew.
    if (g_forms.fetch_add(1) == 0)
        g_windowThread.store(std::this_thread::get_id());
}

void NoteWindowFormRemoved()
{
    g_forms.fetch_sub(1);
}

void PostToWindow(std::function<void()> work)
{
    TPosted& posted = Posted();
    {
        const std::lock_guard lock(posted.mutex);
        posted.work.push_back(std::move(work));
    }
    posted.news.notify_all();
    if (void (*waker)() = g_waker.load())
        waker();
}

void SetPostedWorkWaker(void (*waker)()) { g_waker.store(waker); }

bool RunPostedWork()
{
    TPosted& posted = Posted();
    bool ran = false;
    for (;;) {
        std::function<void()> work;
        {
            const std::lock_guard lock(posted.mutex);
            if (posted.work.empty())
                return ran;
            work = std::move(posted.work.front());
            posted.work.pop_front();
        }
        ran = true;
        // Runs with the mutex released, since the work may itself post; what it posts joins the
        // queue and is run by this same call.
        TUserInput::Posted(work);
    }
}

bool PostedWorkWaits()
{
    TPosted& posted = Posted();
    const std::lock_guard lock(posted.mutex);
    return !posted.work.empty();
}

void TWorkOnItsWay::Begin()
{
    TPosted& posted = Posted();
    const std::lock_guard lock(posted.mutex);
    ++posted.onItsWay;
}

void TWorkOnItsWay::End()
{
    TPosted& posted = Posted();
    {
        const std::lock_guard lock(posted.mutex);
        --posted.onItsWay;
    }
    posted.news.notify_all();
}

int TWorkOnItsWay::Count()
{
    TPosted& posted = Posted();
    const std::lock_guard lock(posted.mutex);
    return posted.onItsWay;
}

void TWorkOnItsWay::WaitForNews()
{
    TPosted& posted = Posted();
    std::unique_lock lock(posted.mutex);
    posted.news.wait(lock, [&] { return !posted.work.empty() || posted.onItsWay == 0; });
}

void RunPostedWorkUntilNoneOnItsWay()
{
    for (;;) {
        RunPostedWork();
        // The count is read before the queue: as an outcome is posted before its End, a zero count
        // means it is already queued and the second test sees it. In the other order, one posted
        // between the two tests could be left behind.
        if (TWorkOnItsWay::Count() == 0 && !PostedWorkWaits())
            return;
        TWorkOnItsWay::WaitForNews();
    }
}
