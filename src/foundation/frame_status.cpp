#include "foundation/frame_status.h"

namespace {

std::function<void(const std::string&)>& Handler()
{
    static std::function<void(const std::string&)> handler;
    return handler;
}

} // namespace

void SetFrameStatusText(const std::string& text)
{
    if (Handler())
        Handler()(text);
}

void SetFrameStatusHandler(std::function<void(const std::string&)> handler)
{
    Handler() = std::move(handler);
}
