#include "foundation/frame_status.h"

namespace {

struct TFrameStatus {
    std::string text;
    std::function<void(const std::string&)> handler;
};

TFrameStatus& Status()
{
    static TFrameStatus status;
    return status;
}

} // namespace

void SetFrameStatusText(const std::string& text)
{
    Status().text = text;
    if (Status().handler)
        Status().handler(text);
}

const std::string& GetFrameStatusText()
{
    return Status().text;
}

void SetFrameStatusHandler(std::function<void(const std::string&)> handler)
{
    Status().handler = std::move(handler);
}
