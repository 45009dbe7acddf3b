#pragma once
// The window shown while an exchange with a PLC that the user started waits on the line: what it
// waits for (the reply, a character, the line to take what was written), which send it is at
// where a request is sent again, and Cancel (or Esc, once it is clicked into), which ends the
// exchange at once. It comes up once a wait has lasted a moment and goes when the command that
// waited is over. It takes neither the keyboard nor any other window's input: the user goes on
// working meanwhile, and every key and click acts where it was given. Over a modal window (a
// transfer's dialog), whose own keys end the transfer, it is that window's and takes its keys.
// What the program polls by itself (a status window, monitoring) waits in its own window
// instead.
#include <chrono>
#include <cstdint>
#include <string>

#include "platform/ui/form.h"
#include "plc/link/serial_io.h"

class TButton;
class TLabel;

class TLinkWait : public TForm {
public:
    explicit TLinkWait(TComponent* owner);
    const char* ClassName() const override { return "TLinkWait"; }

    void ShowState(const TLinkWaitState& state);
    // The job on the line whose wait it shows: Cancel ends that job alone (0: the exchange the
    // window thread itself waits in).
    void SetTicket(std::uint64_t ticket) { ticket_ = ticket; }
    void CancelWait();
    // Shown aside the windows the user works in, or over the modal window that runs.
    void ShowWaiting();
    void EndWaiting();

    TLabel* LblWaiting;
    TLabel* LblAttempt;
    TLabel* LblHint;
    TButton* CmdCancel;

private:
    std::uint64_t ticket_ = 0;
};

// What the window says of a wait.
std::string LinkWaitText(const TLinkWaitState& state);
std::string LinkWaitAttemptText(const TLinkWaitState& state);

// The main window's wait window: installed for the program's life, it shows TLinkWait once a wait
// of the user's command on the line has lasted kShowAfterMs; the window thread goes on handling
// input meanwhile, and TLinkWait's Cancel cancels that command's job.
class TLinkWaitWindow : public ILinkWaitWindow {
public:
    explicit TLinkWaitWindow(TComponent* owner);
    ~TLinkWaitWindow() override;
    TLinkWaitWindow(const TLinkWaitWindow&) = delete;
    TLinkWaitWindow& operator=(const TLinkWaitWindow&) = delete;

    void Waiting(const TLinkWaitState& state) override;
    void LineWaiting(const TLinkWaitState& state, std::uint64_t ticket) override;
    void LineWaitOver(std::uint64_t ticket) override;
    // The exchange is over and a box tells how it ended: the window goes before it. A wait after
    // the box shows it again once it has lasted.
    void StepAside();

    TLinkWait* Form() const { return form_; }
    static constexpr int kShowAfterMs = 400;

private:
    TComponent* owner_;
    TLinkWait* form_ = nullptr;
    // The user's command on the line whose wait the window shows (0: none).
    std::uint64_t ticket_ = 0;
    std::chrono::steady_clock::time_point since_ {};
};
