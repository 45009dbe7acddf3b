/*
 * The application object keeps the program-wide lists of forms (live, modal, awaiting release, and
 * in order of activation) and passes desktop services on to the backend. Forms report being added,
 * hidden or removed, and the lists and the active form follow from that. Released forms are freed
 * later, from ProcessReleases, not at the moment they are scheduled. Idle refreshes the actions of
 * visible forms before it calls OnIdle.
 */
#include "platform/ui/application.h"
#include "platform/ui/window_thread.h"

#include <algorithm>

#include "platform/ui/actions.h"
#include "platform/ui/form.h"
#include "platform/ui/user_input.h"

#include "platform/system/message_box.h"

TApplication* Application() {
    static TApplication* app = new TApplication();  // lives for the whole run
    return app;
}

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() = default;

void TApplication::FormCreated(TForm* form) {
    if (!mainForm_) mainForm_ = form;
    form->AfterConstruction();
}

void TApplication::Run() {
    terminated_ = false;
    if (mainForm_) mainForm_->Show();
    UiBackend().RunMainLoop();
}

void TApplication::ProcessMessages() {
    UiBackend().ProcessMessages();
    // Comes after the backend's work, so forms scheduled for release by that work are freed in the
    // same call.
    ProcessReleases();
}

void TApplication::Terminate() { terminated_ = true; }

void TApplication::Idle() {
    for (TActionList* list : std::vector<TActionList*>(TActionList::All())) {
        // An update may free other lists; only those still alive are asked.
        const auto& all = TActionList::All();
        if (std::find(all.begin(), all.end(), list) == all.end()) continue;
        // A list owned by something other than a form gives null here and gets no idle update.
        auto* form = dynamic_cast<TForm*>(list->Owner());
        if (form && form->Visible()) list->UpdateActions();
    }
    if (OnIdle) OnIdle();
}

void TApplication::FormAdded(TForm* form) {
    if (std::find(forms_.begin(), forms_.end(), form) == forms_.end()) {
        forms_.push_back(form);
        NoteWindowFormAdded();
    }
}

void TApplication::FormRemoved(TForm* form) {
    // Noted only for a form still in forms_, so each removal noted matches one addition, even if a
    // form is reported twice.
    if (std::find(forms_.begin(), forms_.end(), form) != forms_.end()) NoteWindowFormRemoved();
    forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
    activation_.erase(std::remove(activation_.begin(), activation_.end(), form), activation_.end());
    modalForms_.erase(std::remove(modalForms_.begin(), modalForms_.end(), form), modalForms_.end());
    releases_.erase(std::remove(releases_.begin(), releases_.end(), form), releases_.end());
    // With no main form left, the next one made through CreateForm takes its place.
    if (mainForm_ == form) mainForm_ = nullptr;
    if (activeForm_ == form) {
        // Cleared before FormHidden, which then skips Deactivate for the departing form and only
        // looks for a successor.
        activeForm_ = nullptr;
        FormHidden(form);
    }
}

void TApplication::FormHidden(TForm* form) {
    if (activeForm_ == form) {
        activeForm_ = nullptr;
        form->Deactivate();
    }
    // The Deactivate call above may itself have activated another form; that choice stands.
    if (activeForm_) return;
    // The latest activated form is at the back. With A, B, C activated in that order and C hidden,
    // B is tried first, then A.
    for (auto it = activation_.rbegin(); it != activation_.rend(); ++it)
        if (*it != form && (*it)->Visible()) {
            SetActiveForm(*it);
            return;
        }
}

void TApplication::SetActiveForm(TForm* form) {
    if (form == activeForm_) return;
    TForm* old = activeForm_;
    // Switched before the old form is told, so code run by Deactivate already sees the new active
    // form.
    activeForm_ = form;
    if (old) old->Deactivate();
    if (!form) return;
    // Moves the form to the back instead of adding it twice, which keeps activation_ in order of
    // last use.
    activation_.erase(std::remove(activation_.begin(), activation_.end(), form), activation_.end());
    activation_.push_back(form);
    form->ActivateSelf();
}

void TApplication::PopModal(TForm* form) {
    // Searches from the innermost loop outwards, so a form entered twice loses its latest entry:
    // A, B, A becomes A, B. The base() of the next reverse iterator points at the element found.
    auto it = std::find(modalForms_.rbegin(), modalForms_.rend(), form);
    if (it != modalForms_.rend()) modalForms_.erase(std::next(it).base());
}

void TApplication::ScheduleRelease(TForm* form) {
    // A form is listed once however often it is released, as a second entry would be freed again.
    if (std::find(releases_.begin(), releases_.end(), form) == releases_.end()) releases_.push_back(form);
}

void TApplication::ProcessReleases() {
    // A form still inside its modal loop waits until the loop has returned.
    for (size_t i = 0; i < releases_.size();) {
        TForm* form = releases_[i];
        if (form->Modal()) {
            ++i;
            continue;
        }
        // Taken off the list before it is freed, since freeing can change the list. With M modal,
        // then A and B waiting, M is skipped and A freed; the scan restarts, skips M again and
        // frees B.
        releases_.erase(releases_.begin() + long(i));
        TComponent::Free(form);  // may release others; the list is read afresh
        i = 0;
    }
}

void TApplication::SetHint(const std::string& hint) {
    if (hint == hint_) return;
    hint_ = hint;
    if (OnHint) OnHint(this);
}

void TApplication::SetCursor(TCursor c) {
    if (c == cursor_) return;
    cursor_ = c;
    UiBackend().CursorChanged(c);
}

void TApplication::BeginWaitCursor() {
    // Only the outermost call saves the cursor; a nested one would save the hourglass. Two Begins
    // take the depth to 2, and the cursor returns when the second End brings it to 0.
    if (waitDepth_++ == 0) {
        savedCursor_ = cursor_;
        SetCursor(crHourGlass);
    }
}

void TApplication::EndWaitCursor() {
    // An End without a Begin is ignored, so the depth cannot go negative.
    if (waitDepth_ == 0) return;
    if (--waitDepth_ == 0) SetCursor(savedCursor_);
}

void TApplication::Beep() { UiBackend().Beep(); }
void TApplication::SetClipboardText(const std::string& text) { UiBackend().SetClipboardText(text); }
std::string TApplication::ClipboardText() const { return UiBackend().ClipboardText(); }

void TApplication::Help(const THelpRequest& request) {
    // Works on a copy so that the file can be filled in: the request's own file comes first, then
    // the application's, then the main form's. A Quit request goes out with its file as given.
    THelpRequest asked = request;
    // A window with no help file of its own (no program open) asks the program's.
    if (asked.file.empty() && asked.command != THelpCommand::Quit)
        asked.file = !helpFile_.empty() ? helpFile_ : mainForm_ != nullptr ? mainForm_->HelpFile() : std::string();
    UiBackend().Help(asked);
}

void TApplication::HelpFileContext(const std::string& file, int context) {
    Help({THelpCommand::Context, file, context, {}});
}

void TApplication::HelpOnInstruction(const std::string& file, int context, const std::string& mnemonic) {
    Help({THelpCommand::Context, file, context, mnemonic});
}

void TApplication::HelpContents(const std::string& file) { Help({THelpCommand::Contents, file, 0, {}}); }

void TApplication::HelpOnHelp(const std::string& file) { Help({THelpCommand::HelpOnHelp, file, 0, {}}); }

void TApplication::HelpSearch(const std::string& file, const std::string& keyword) {
    Help({THelpCommand::Search, file, 0, keyword});
}

bool TApplication::OpenTextViewer(const std::string& path) { return UiBackend().OpenTextViewer(path); }

TWaitCursor::TWaitCursor() { Application()->BeginWaitCursor(); }
TWaitCursor::~TWaitCursor() { Application()->EndWaitCursor(); }
