#pragma once
// The message service behind every message box of the program. The window layer installs the
// real dialog; without one, a box goes to standard error.
#include "platform/system/modal_result.h"

#include <functional>
#include <string>

enum TMsgButtons { mbOK, mbOKCancel, mbYesNo, mbYesNoCancel, mbRetryCancel, mbAbortRetryIgnore };
enum TMsgIcon { miNone, miError, miWarning, miQuestion, miInformation };

struct TMessageBoxRequest {
    const void* owner = nullptr;   // the owning form; null for the main window
    std::string text;
    std::string caption;
    TMsgButtons buttons = mbOK;
    TMsgIcon icon = miNone;
    int bitmapId = 0;              // picture of the message dialog; 0 for a plain box
    std::string heading;           // heading line of the message dialog; empty for a plain box
    int captionId = 0;             // the string numbers of caption and heading, which the message
    int headingId = 0;             // dialog loads itself
    int helpContext = 0;
    std::string helpFile;
};

class IMessageBoxService {
public:
    virtual ~IMessageBoxService() = default;
    // Shows the box modally and answers one of the mrXxx values.
    virtual int Show(const TMessageBoxRequest& request) = 0;
};

// Installs the service every box goes through; null restores the built-in fallback, which writes
// the box to standard error and answers the most cautious button (OK, Cancel, No or Abort).
void SetMessageBoxService(IMessageBoxService* service);
IMessageBoxService& GetMessageBoxService();

// Shows a box through the service. A window that only shows a wait (the line's) steps aside first:
// the box tells what the work came to, or asks about it, and is not to be shown behind or beside
// a window of a wait that is over. The hook does that; it is called before each box.
int ShowMessageBoxRequest(const TMessageBoxRequest& request);
void SetBeforeMessageBox(std::function<void()> hook);

// The plain message box.
int MessageBox(const std::string& text, const std::string& caption, TMsgButtons buttons, TMsgIcon icon,
               const void* owner = nullptr);

// The answer the fallback service gives for a set of buttons (also used when a box is cancelled).
int CautiousAnswer(TMsgButtons buttons);
