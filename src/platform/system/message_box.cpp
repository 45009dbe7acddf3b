#include "platform/system/message_box.h"

#include "platform/ui/window_thread.h"

#include <cstdio>
#include <utility>

namespace {

const char* IconName(TMsgIcon icon)
{
    switch (icon) {
    case miError: return "error";
    case miWarning: return "warning";
    case miQuestion: return "question";
    case miInformation: return "information";
    case miNone: break;
    }
    return "none";
}

// Used when no window layer is there (a command-line run): the box goes to standard error and
// the answer is the one that changes nothing.
class TConsoleMessageBoxes : public IMessageBoxService {
public:
    int Show(const TMessageBoxRequest& request) override
    {
        std::fprintf(stderr, "[%s] %s%s%s: %s\n", IconName(request.icon), request.caption.c_str(),
                     request.heading.empty() ? "" : " - ", request.heading.c_str(), request.text.c_str());
        return CautiousAnswer(request.buttons);
    }
};

TConsoleMessageBoxes& ConsoleService()
{
    static TConsoleMessageBoxes service;
    return service;
}

IMessageBoxService* g_service = nullptr;

std::function<void()>& BeforeBox()
{
    static auto* hook = new std::function<void()>();  // lives for the whole run
    return *hook;
}

} // namespace

int CautiousAnswer(TMsgButtons buttons)
{
    switch (buttons) {
    case mbOK: return mrOk;
    case mbOKCancel: return mrCancel;
    case mbYesNo: return mrNo;
    case mbYesNoCancel: return mrCancel;
    case mbRetryCancel: return mrCancel;
    case mbAbortRetryIgnore: return mrAbort;
    }
    return mrCancel;
}

void SetMessageBoxService(IMessageBoxService* service)
{
    g_service = service;
}

IMessageBoxService& GetMessageBoxService()
{
    return g_service ? *g_service : ConsoleService();
}

int MessageBox(const std::string& text, const std::string& caption, TMsgButtons buttons, TMsgIcon icon,
               const void* owner)
{
    TMessageBoxRequest request;
    request.owner = owner;
    request.text = text;
    request.caption = caption;
    request.buttons = buttons;
    request.icon = icon;
    return ShowMessageBoxRequest(request);
}

int ShowMessageBoxRequest(const TMessageBoxRequest& request)
{
    // A box is the window thread's: one asked for on another thread while the windows live (work
    // on the line's) shows there in its turn, and its caller, which never waits for the window,
    // takes the most cautious answer.
    if (WindowsLive() && !IsWindowThread()) {
        PostToWindow([request] { ShowMessageBoxRequest(request); });
        return CautiousAnswer(request.buttons);
    }
    if (BeforeBox())
        BeforeBox()();
    return GetMessageBoxService().Show(request);
}

void SetBeforeMessageBox(std::function<void()> hook)
{
    BeforeBox() = std::move(hook);
}

