#pragma once
// The thread the windows live on, and the work other threads hand to it.
//
// The form model is the window thread's alone: every form is made, shown, changed and freed
// there. Work that runs elsewhere (the exchanges with the PLCs, on the line's thread) never
// touches a window: it hands what it found to the window thread (PostToWindow), where it is
// applied in the order handed, as the desktop delivers an event, once the window it is for is
// known to be still there.
#include <functional>

// True on the thread the forms live on while any form lives. A thread with no form (a link test
// that talks to a simulated PLC alone) is nobody's window thread.
bool IsWindowThread();
// Some window lives: a thread that is not the window thread hands what it would show to it.
bool WindowsLive();
// The application notes each form made and freed (on the window thread).
void NoteWindowFormAdded();
void NoteWindowFormRemoved();

// Runs `work` on the window thread, after whatever was handed before it, from the loop that runs
// there (never at once, never on the caller's thread): as an action of its own, like a timer's
// tick. Safe from any thread.
void PostToWindow(std::function<void()> work);

// Work under way off the window thread whose outcome comes back through PostToWindow (a job on the
// line). Counted from when it is handed on until its outcome has been posted, so that something
// that must see every outcome (a test waiting for a state) knows when none is still on its way.
// For the backends: runs what was posted, in order, each as an action of its own (true when it
// ran any); whether anything posted waits; and the call that wakes the window thread's loop when
// work is posted (installed by a backend whose loop sleeps until an event comes; safe from any
// thread).
bool RunPostedWork();
bool PostedWorkWaits();
void SetPostedWorkWaker(void (*waker)());

// On the window thread: runs what is posted, as it comes, until no work is on its way any more (a
// test's wait for the state after the line has done what it was given).
void RunPostedWorkUntilNoneOnItsWay();

class TWorkOnItsWay {
public:
    static void Begin();
    static void End();
    static int Count();
    // Blocks until work is posted or nothing is on its way any more; the headless backend's wait.
    static void WaitForNews();
};
