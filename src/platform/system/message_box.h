#pragma once
// The message service behind every message box of the program. The window layer installs the
// real dialog; tests install TScriptedMessageBoxes, which answers from a script and keeps a log.
#include "platform/system/modal_result.h"

#include <cstddef>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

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

// The plain message box.
int MessageBox(const std::string& text, const std::string& caption, TMsgButtons buttons, TMsgIcon icon,
               const void* owner = nullptr);

// The answer the fallback service gives for a set of buttons (also used when a box is cancelled).
int CautiousAnswer(TMsgButtons buttons);

// Raised by TScriptedMessageBoxes when a box appears that the test did not script.
class UnscriptedMessageBoxError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Test service: answers boxes from a queue and records every box shown. It installs itself when
// made and puts the previous service back when destroyed. A box with no answer left in the queue
// is recorded, reported on standard error and raises UnscriptedMessageBoxError.
class TScriptedMessageBoxes : public IMessageBoxService {
public:
    TScriptedMessageBoxes();
    ~TScriptedMessageBoxes() override;
    TScriptedMessageBoxes(const TScriptedMessageBoxes&) = delete;
    TScriptedMessageBoxes& operator=(const TScriptedMessageBoxes&) = delete;

    // Queues the answer for the next box.
    TScriptedMessageBoxes& Answer(int modalResult);

    int Show(const TMessageBoxRequest& request) override;

    const std::vector<TMessageBoxRequest>& Log() const { return log_; }
    const TMessageBoxRequest& Last() const;   // throws std::out_of_range when no box was shown
    std::size_t Count() const { return log_.size(); }
    std::size_t PendingAnswers() const { return answers_.size(); }
    std::size_t UnscriptedCount() const { return unscripted_; }
    void ClearLog() { log_.clear(); }

private:
    IMessageBoxService* previous_ = nullptr;
    std::deque<int> answers_;
    std::vector<TMessageBoxRequest> log_;
    std::size_t unscripted_ = 0;
};
