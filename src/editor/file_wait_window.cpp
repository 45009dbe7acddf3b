#include "editor/file_wait_window.h"

#include "foundation/format.h"
#include "foundation/resource_strings.h"
#include "platform/ui/application.h"
#include "platform/ui/std_controls.h"

namespace {

constexpr int kStrCaption = 9384;      // "Waiting for another running copy"
constexpr int kStrFolder = 9385;       // "Another running copy of the program is putting its files in place in %s."
constexpr int kStrFile = 9386;         // "Another running copy of the program is saving %s."
constexpr int kStrSaveHint = 9387;     // "Cancel stops waiting: nothing is saved."
constexpr int kStrOpenHint = 9388;     // "Cancel stops waiting: the file is not opened."
constexpr int kStrCancel = 9389;       // "Cancel"

} // namespace

TFileWait::TFileWait(TComponent* owner) : TForm(owner)
{
    SetName("FileWait");
    SetCaption(LoadResString(kStrCaption));
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientSize(400, 124);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);
    LblWaiting = CreateControl<TLabel>(this, "LblWaiting", 12, 12, 376, 42);
    LblWaiting->SetAutoSize(false);
    LblWaiting->SetWordWrap(true);
    LblHint = CreateControl<TLabel>(this, "LblHint", 12, 62, 376, 16);
    CmdCancel = CreateControl<TButton>(this, "CmdCancel", 160, 88, 81, 25);
    CmdCancel->SetCaption(LoadResString(kStrCancel));
    CmdCancel->SetCancel(true);
    CmdCancel->SetDefault(true);
    // Cancel, Esc and the close box end the wait at once, and so does this window.
    CmdCancel->OnClick = [this](TComponent*) {
        CancelFileWait();
        EndShowWhileWorking();
    };
    OnCloseQuery = [this](TComponent*, bool& canClose) {
        CancelFileWait();
        canClose = false;
        EndShowWhileWorking();
    };
}

void TFileWait::ShowState(const TFileWaitState& state)
{
    LblWaiting->SetCaption(state.file.empty() ? FormatText(LoadResString(kStrFolder), state.folder)
                                              : FormatText(LoadResString(kStrFile), state.file));
    LblHint->SetCaption(LoadResString(state.file.empty() ? kStrSaveHint : kStrOpenHint));
}

TFileWaitWindow::TFileWaitWindow(TComponent* owner) : owner_(owner)
{
    SetFileWaitWindow(this);
}

TFileWaitWindow::~TFileWaitWindow()
{
    SetFileWaitWindow(nullptr);
    if (form_) {
        form_->EndShowWhileWorking();
        delete form_;
    }
}

void TFileWaitWindow::Waiting(const TFileWaitState& state)
{
    const auto now = std::chrono::steady_clock::now();
    if (!waiting_) {
        waiting_ = true;
        since_ = now;
    }
    if (now - since_ < std::chrono::milliseconds(kShowAfterMs))
        return;
    if (!form_)
        form_ = new TFileWait(owner_);
    form_->ShowState(state);
    if (!form_->Visible())
        form_->ShowWhileWorking();
    form_->Invalidate();
    Application()->ProcessMessages();
}

void TFileWaitWindow::Done()
{
    waiting_ = false;
    if (form_ && form_->Visible())
        form_->EndShowWhileWorking();
}
