/*
 * Shares one set of globals between the open scopes, the cancel flag and the polling call. Scopes
 * form a stack through outer_ and must end in the reverse order of their start. The outermost
 * scope clears the flag at both its ends and sends the window away.
 */
#include "platform/system/file_wait.h"

#include <chrono>
#include <utility>

namespace {

IFileWaitWindow* g_window = nullptr;
TFileWaitScope* g_innermost = nullptr;
TFileWaitScope* g_outermost = nullptr;
bool g_cancelled = false;
bool g_windowCalled = false;
std::chrono::steady_clock::time_point g_lastCall{};

// The window is asked about this often while a wait lasts; the waits look far more often.
constexpr auto kCallEvery = std::chrono::milliseconds(50);

} // namespace

void SetFileWaitWindow(IFileWaitWindow* window)
{
    g_window = window;
}

void CancelFileWait()
{
    if (g_outermost)
        g_cancelled = true;
}

bool FileWaitCancelled()
{
    return g_cancelled;
}

TFileWaitScope::TFileWaitScope(TFileWaitState state) : outer_(g_innermost), state_(std::move(state))
{
    g_innermost = this;
    if (!g_outermost) {
        g_outermost = this;
        g_cancelled = false;
        g_windowCalled = false;
    }
}

TFileWaitScope::~TFileWaitScope()
{
    g_innermost = outer_;
    if (g_outermost != this)
        return;
    g_outermost = nullptr;
    g_cancelled = false;
    // Done is sent only after a Waiting call, so a command that never had to wait leaves the
    // window alone.
    if (g_windowCalled && g_window)
        g_window->Done();
    g_windowCalled = false;
}

bool FileWaitGoesOn()
{
    if (g_cancelled)
        return false;
    if (!g_innermost || !g_window)
        return true;
    const auto now = std::chrono::steady_clock::now();
    if (g_windowCalled && now - g_lastCall < kCallEvery)
        return true;
    g_windowCalled = true;
    g_lastCall = now;
    g_window->Waiting(g_innermost->state_);
    // Waiting may lead to CancelFileWait, so the flag is read again.
    return !g_cancelled;
}
