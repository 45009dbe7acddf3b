#include "foundation/frame_status.h"

#include "platform/ui/window_thread.h"

namespace {

std::function<void(const std::string&)>& Handler()
{
    static std::function<void(const std::string&)> handler;
    return handler;
}

} // namespace

void SetFrameStatusText(const std::string& text)
{
    // Said from the line's thread (a port's settings fitted to its PLC's family before an
    // exchange): the status line is the window thread's, which shows it in its turn.
    if (WindowsLive() && !IsWindowThread()) {
        PostToWindow([text] { SetFrameStatusText(text); });
        return;
    }
    if (Handler())
        Handler()(text);
}

void SetFrameStatusHandler(std::function<void(const std::string&)> handler)
{
    Handler() = std::move(handler);
}
