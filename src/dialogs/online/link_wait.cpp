/*
 * Tells the user that a command on the line is waiting, and lets them cancel it. TLinkWaitWindow
 * gets each wait together with the ticket of its job, measures how long that ticket has been
 * waiting and, past kShowAfterMs, creates the form once and reuses it for later waits. The form
 * turns the wait state into text and ends the job its ticket names. LineWaitOver and StepAside
 * hide the form without deleting it.
 */
#include "dialogs/online/link_wait.h"

#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "plc/link/line_worker.h"
#include "plc/main_window_services.h"
#include "platform/ui/application.h"
#include "platform/graphics/drawing_tools.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/user_input.h"

namespace {

constexpr int kLinkWaitStrCaption = 9920;
constexpr int kStrReply = 9921;
constexpr int kStrCharacter = 9922;
constexpr int kStrSend = 9923;
constexpr int kStrPause = 9924;
constexpr int kStrAttempt = 9925;
constexpr int kStrHint = 9926;
constexpr int kStrCancel = 9927;
constexpr int kStrEndingCutTransfer = 9933;

} // namespace

std::string LinkWaitText(const TLinkWaitState& state)
{
    int text = kStrReply;
    switch (state.kind) {
    case TLinkWaitKind::Reply: text = kStrReply; break;
    case TLinkWaitKind::Character: text = kStrCharacter; break;
    case TLinkWaitKind::Send: text = kStrSend; break;
    case TLinkWaitKind::Pause: text = kStrPause; break;
    }
    // A cut transfer being ended replaces the text chosen by kind, so this test has to follow the
    // switch.
    if (state.endingCutTransfer)
        text = kStrEndingCutTransfer;
    // Ports count from 0 in the code and from 1 for the user: port 0 is shown as 1.
    return FormatText(LoadResString(text), state.port + 1);
}

std::string LinkWaitAttemptText(const TLinkWaitState& state)
{
    // A request that is sent just once has no attempt to count, so the label is left blank.
    if (state.attempts <= 1)
        return std::string();
    return FormatText(LoadResString(kStrAttempt), state.attempt, state.attempts);
}

TLinkWait::TLinkWait(TComponent* owner) : TForm(owner)
{
    SetName("LinkWait");
    SetCaption(LoadResString(kLinkWaitStrCaption));
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientSize(320, 110);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);
    LblWaiting = CreateControl<TLabel>(this, "LblWaiting", 12, 12, 296, 16);
    LblAttempt = CreateControl<TLabel>(this, "LblAttempt", 12, 32, 296, 16);
    LblHint = CreateControl<TLabel>(this, "LblHint", 12, 52, 296, 16);
    LblHint->SetCaption(LoadResString(kStrHint));
    CmdCancel = CreateControl<TButton>(this, "CmdCancel", 120, 76, 81, 25);
    CmdCancel->SetCaption(LoadResString(kStrCancel));
    CmdCancel->SetCancel(true);
    CmdCancel->SetDefault(true);
    // Cancel, Esc and the close box end the exchange: its waits end at once, and so does this
    // window.
    CmdCancel->OnClick = [this](TComponent*) { CancelWait(); };
    // Closing is refused and the form only hidden, because TLinkWaitWindow keeps its pointer and
    // shows the same form at the next wait.
    OnCloseQuery = [this](TComponent*, bool& canClose) {
        canClose = false;
        CancelWait();
    };
}

void TLinkWait::CancelWait()
{
    if (ticket_ != 0)
        CancelLineJob(ticket_);
    else
        CancelLinkExchange();
    EndWaiting();
}

void TLinkWait::ShowWaiting()
{
    // Each further wait state of the same job comes through here, and then only the texts change.
    if (Visible())
        return;
    if (Application()->ModalForm() != nullptr)
        ShowWhileWorking();
    else
        ShowAside();
}

void TLinkWait::EndWaiting()
{
    // Which of the two ways the form was shown is not recorded, so both are ended.
    EndShowWhileWorking();
    EndShowAside();
}

void TLinkWait::ShowState(const TLinkWaitState& state)
{
    LblWaiting->SetCaption(LinkWaitText(state));
    LblAttempt->SetCaption(LinkWaitAttemptText(state));
}

TLinkWaitWindow::TLinkWaitWindow(TComponent* owner) : owner_(owner)
{
    SetLinkWaitWindow(this);
}

TLinkWaitWindow::~TLinkWaitWindow()
{
    // Uninstalled before the form goes, so that no wait is handed to a window being destroyed.
    SetLinkWaitWindow(nullptr);
    if (form_) {
        form_->EndWaiting();
        delete form_;
    }
}

void TLinkWaitWindow::Waiting(const TLinkWaitState&)
{
    // The program's exchanges run on the line's thread, whose waits come as LineWaiting, posted to
    // the window thread: a wait told directly is an exchange on some other thread, which never
    // touches a window.
}

void TLinkWaitWindow::LineWaiting(const TLinkWaitState& state, std::uint64_t ticket)
{
    const auto now = std::chrono::steady_clock::now();
    // A new ticket restarts the clock: if job 7 waited 300 ms and job 8 then waits, job 8 still
    // gets its full 400 ms before the window appears.
    if (ticket_ != ticket) {
        ticket_ = ticket;
        since_ = now;
    }
    if (now - since_ < std::chrono::milliseconds(kShowAfterMs))
        return;
    if (!form_)
        form_ = new TLinkWait(owner_);
    form_->SetTicket(ticket);
    form_->ShowState(state);
    form_->ShowWaiting();
}

void TLinkWaitWindow::LineWaitOver(std::uint64_t ticket)
{
    // The end of an earlier job must not hide the window of the one waiting now.
    if (ticket != ticket_)
        return;
    ticket_ = 0;
    if (form_ && form_->Visible())
        form_->EndWaiting();
}

void TLinkWaitWindow::StepAside()
{
    if (form_ && form_->Visible())
        form_->EndWaiting();
}

