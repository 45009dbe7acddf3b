/*
 * Holds the backend in use, default answers for the IUiBackend interface, and the headless
 * backend's queues and timer list. Scripts and dialog answers must be queued before the form or
 * dialog is shown: each request takes the first entry that fits and removes it, and the Unscripted
 * hooks are asked when none does. Handling messages runs posted work first, then at most one
 * queued input.
 */
#include "platform/ui/headless_backend.h"

#include <algorithm>

#include "platform/graphics/font_model.h"
#include "platform/ui/form.h"
#include "platform/ui/timer.h"
#include "platform/ui/user_input.h"
#include "platform/ui/user_input_steps.h"
#include "platform/ui/window_thread.h"

namespace {
// Not owned: whoever installs a backend keeps it alive while it is installed. Null lets the
// default headless instance answer.
IUiBackend* g_backend = nullptr;
}

TSize IUiBackend::ControlTextExtent(const TFont& font, const std::string& text) { return ModelTextExtent(font, text); }
TSize IUiBackend::MdiChildFrame() { return TSize(8, 30); }
bool IUiBackend::RequestMdiActivation(TForm&) { return false; }
void IUiBackend::RequestActivation(TForm&) {}
bool IUiBackend::RequestMdiWindowState(TForm&, TWindowState) { return false; }
bool IUiBackend::RequestMdiNext(TForm&, bool) { return false; }

// Breaks at line feeds first, then fills each line up to the width. Each line counts the height of
// "Xg", so empty text still measures one line and a trailing line feed adds another.
TSize IUiBackend::WrappedTextExtent(const TFont& font, const std::string& text, int width) {
    // Greedy, word by word, as a label breaks its lines.
    const int lineHeight = ControlTextExtent(font, "Xg").cy;
    int lines = 0, widest = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string paragraph = text.substr(start, end - start);
        std::string line;
        std::size_t at = 0;
        do {
            std::size_t next = paragraph.find(' ', at);
            if (next == std::string::npos) next = paragraph.size();
            const std::string word = paragraph.substr(at, next - at);
            const std::string longer = line.empty() ? word : line + " " + word;
            // An empty line takes its word however wide, so the returned width can exceed the
            // limit. At, say, 10 pixels a character and a width of 50, "ab cd ef" breaks after "ab
            // cd": 50 still fits, 80 does not.
            if (!line.empty() && ControlTextExtent(font, longer).cx > width) {
                widest = std::max(widest, ControlTextExtent(font, line).cx);
                ++lines;
                line = word;
            } else {
                line = longer;
            }
            at = next + 1;
        } while (at <= paragraph.size());
        widest = std::max(widest, ControlTextExtent(font, line).cx);
        ++lines;
        start = end + 1;
    }
    return TSize(widest, lines * lineHeight);
}

IUiBackend& UiBackend() { return g_backend ? *g_backend : Headless(); }
void SetUiBackend(IUiBackend* backend) { g_backend = backend; }

THeadlessBackend& Headless() {
    // The cast gives null both for no backend and for one that is not headless; scripts queued
    // then go to the default instance.
    if (auto* installed = dynamic_cast<THeadlessBackend*>(g_backend)) return *installed;
    static THeadlessBackend* backend = new THeadlessBackend();  // lives for the whole run
    return *backend;
}

THeadlessBackend::THeadlessBackend() = default;
THeadlessBackend::~THeadlessBackend() = default;

const char* DialogKindName(TDialogKind kind) {
    switch (kind) {
    case TDialogKind::Open: return "open";
    case TDialogKind::Save: return "save";
    case TDialogKind::Font: return "font";
    case TDialogKind::Print: return "print";
    case TDialogKind::PrinterSetup: return "printer setup";
    case TDialogKind::Color: return "colour";
    }
    return "?";
}

void THeadlessBackend::ExpectModal(const std::string& formName, TModalScript script) {
    modalScripts_.emplace_back(formName, std::move(script));
}

void THeadlessBackend::RunModalLoop(TForm& form) {
    // The first fit wins, so an unnamed entry queued earlier is taken ahead of a later one with
    // this form's exact name.
    auto it = std::find_if(modalScripts_.begin(), modalScripts_.end(),
                           [&](const auto& s) { return s.first.empty() || s.first == form.Name(); });
    TModalScript script;
    if (it != modalScripts_.end()) {
        // Leaves the queue before it runs, since the script may open another modal form or queue
        // more scripts, which changes this deque.
        script = std::move(it->second);
        modalScripts_.erase(it);
    } else {
        script = UnscriptedModal(form);
    }
    TUserInput::TLoopScope loop;
    script(form);
    TUserInput::AfterAction();
    if (!form.ModalEnded())
        throw TScriptError("The script for modal form '" + form.Name() + "' ended with the form still open");
}

bool THeadlessBackend::ExecuteDialog(TCommonDialog& dialog) {
    auto it = std::find_if(dialogAnswers_.begin(), dialogAnswers_.end(),
                           [&](const auto& a) { return a.first == dialog.Kind(); });
    TDialogScript answer;
    if (it != dialogAnswers_.end()) {
        answer = std::move(it->second);
        dialogAnswers_.erase(it);
    } else {
        answer = UnscriptedDialog(dialog);
    }
    return answer(dialog);
}

THeadlessBackend::TModalScript THeadlessBackend::UnscriptedModal(TForm& form) {
    throw TScriptError("Modal form '" + form.Name() + "' (\"" + form.Caption() + "\") was shown with no script to answer it");
}

THeadlessBackend::TDialogScript THeadlessBackend::UnscriptedDialog(TCommonDialog& dialog) {
    throw TScriptError(std::string("The ") + DialogKindName(dialog.Kind()) + " dialog '" + dialog.Name() +
                       "' was shown with no scripted answer");
}

void THeadlessBackend::Settle() {
    if (settling_) return;
    settling_ = true;
    // Clears the flag even when the work throws; left set, it would make later calls to Settle
    // return at once.
    struct TDone {
        bool& flag;
        ~TDone() { flag = false; }
    } done{settling_};
    RunPostedWorkUntilNoneOnItsWay();
}


void THeadlessBackend::ActionDone() {
    if (unsettled_ == 0) Settle();
}

void THeadlessBackend::ProcessMessages() {
    RunPostedWork();
    if (input_.empty()) return;
    // Removed before the call, so that an input that leads back into ProcessMessages meets the
    // next entry and not itself again.
    const std::function<void()> input = std::move(input_.front());
    input_.pop_front();
    input();
}

// Stopping first keeps one entry per timer. With an interval of 200, a start at 500 is due at 700;
// a restart at 600 moves that to 800.
void THeadlessBackend::StartTimer(TTimer& timer) {
    StopTimer(timer);
    timers_.push_back({&timer, now_ + timer.Interval(), order_++});
}

void THeadlessBackend::StopTimer(TTimer& timer) {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [&](const TScheduled& s) { return s.timer == &timer; }),
                  timers_.end());
}

void THeadlessBackend::Reset() {
    modalScripts_.clear();
    dialogAnswers_.clear();
    input_.clear();
    timers_.clear();
    now_ = 0;
    order_ = 0;
    clipboard_.clear();
}
