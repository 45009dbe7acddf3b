#include "foundation/frame_status.h"

#include "platform/ui/window_thread.h"

namespace {

std::function<void(const std::string&)>& Handler()
{
    static std::function<void(const std::string&)> handler;
    return handler;
}

std::function<std::string()>& Reader()
{
    static std::function<std::string()> reader;
    return reader;
}

std::string& SaidLast()
{
    static std::string said;
    return said;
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
    SaidLast() = text;
    if (Handler())
        Handler()(text);
}

std::string FrameStatusShown()
{
    return Reader() ? Reader()() : SaidLast();
}

void SetFrameStatusReader(std::function<std::string()> reader)
{
    Reader() = std::move(reader);
}

void SetFrameStatusHandler(std::function<void(const std::string&)> handler)
{
    Handler() = std::move(handler);
}
