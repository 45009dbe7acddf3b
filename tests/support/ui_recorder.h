#pragma once
// The tests' headless backend: the plain one, keeping what the program asked of the desktop
// (modal forms and common dialogs shown, popup menus, repaints, beeps, cursors, help and viewer
// requests), and letting a test set the screen, a desktop without a text viewer, and what answers
// a window no script expects. test_main installs it; Headless() reaches it as well.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/menus.h"

struct TDialogLogEntry {
    TDialogKind kind;
    std::string title;
    std::string ownerName;
    bool confirmed = false;
};

class TRecordingBackend : public THeadlessBackend {
public:
    // Answers the next common dialog of that kind (counted until it is taken).
    void AnswerDialog(TDialogKind kind, TDialogScript answer)
    {
        ++pendingAnswers_;
        THeadlessBackend::AnswerDialog(kind, [this, answer = std::move(answer)](TCommonDialog& dialog) {
            --pendingAnswers_;
            return answer(dialog);
        });
    }
    int PendingDialogAnswers() const { return pendingAnswers_; }

    // What answers a modal form or common dialog that no script expects (a test that changes
    // everything in a dialog, whatever window that brings); empty: such a window fails loudly.
    void SetUnexpectedModal(TModalScript script) { unexpectedModal_ = std::move(script); }
    void SetUnexpectedDialog(TDialogScript answer) { unexpectedDialog_ = std::move(answer); }

    const std::vector<TDialogLogEntry>& DialogLog() const { return dialogLog_; }
    const std::vector<std::string>& ModalLog() const { return modalLog_; }  // form names, in order
    int Beeps() const { return beeps_; }
    const std::vector<TCursor>& CursorLog() const { return cursorLog_; }
    const std::vector<std::pair<std::string, TUiPoint>>& PopupLog() const { return popupLog_; }
    // How often a control with a peer asked to be painted again.
    int Invalidations(const TControl& control) const
    {
        const auto it = invalidations_.find(&control);
        return it == invalidations_.end() ? 0 : it->second;
    }
    void SetScreenSize(int width, int height) { screen_ = {0, 0, width, height}; }
    // Whether a viewer starts for a text file (a desktop without one: false).
    void SetViewerStarts(bool starts) { viewerStarts_ = starts; }

    // The help requests and text files the application handed to the desktop, in order.
    const std::vector<THelpRequest>& HelpLog() const { return helpLog_; }
    const std::vector<std::string>& ViewerLog() const { return viewerLog_; }
    void ClearHelpAndViewerLogs()
    {
        helpLog_.clear();
        viewerLog_.clear();
    }

    // Scripts, clock, timers, and the logs but help and viewer's.
    void Reset() override
    {
        THeadlessBackend::Reset();
        pendingAnswers_ = 0;
        unexpectedModal_ = nullptr;
        unexpectedDialog_ = nullptr;
        dialogLog_.clear();
        modalLog_.clear();
        beeps_ = 0;
        cursorLog_.clear();
        popupLog_.clear();
        invalidations_.clear();
        screen_ = {0, 0, 1024, 768};
        viewerStarts_ = true;
    }

    void RunModalLoop(TForm& form) override
    {
        modalLog_.push_back(form.Name());
        THeadlessBackend::RunModalLoop(form);
    }
    bool ExecuteDialog(TCommonDialog& dialog) override
    {
        TDialogLogEntry entry = Entry(dialog);
        entry.confirmed = THeadlessBackend::ExecuteDialog(dialog);
        dialogLog_.push_back(entry);
        return entry.confirmed;
    }
    void Invalidate(TControl& control) override { ++invalidations_[&control]; }
    void Popup(TPopupMenu& menu, int x, int y) override { popupLog_.emplace_back(menu.Name(), TUiPoint {x, y}); }
    void Beep() override { ++beeps_; }
    void CursorChanged(TCursor cursor) override { cursorLog_.push_back(cursor); }
    TUiRect ScreenRect() override { return screen_; }
    void Help(const THelpRequest& request) override { helpLog_.push_back(request); }
    bool OpenTextViewer(const std::string& path) override
    {
        viewerLog_.push_back(path);
        return viewerStarts_;
    }

protected:
    TModalScript UnscriptedModal(TForm& form) override
    {
        return unexpectedModal_ ? unexpectedModal_ : THeadlessBackend::UnscriptedModal(form);
    }
    TDialogScript UnscriptedDialog(TCommonDialog& dialog) override
    {
        if (unexpectedDialog_)
            return unexpectedDialog_;
        dialogLog_.push_back(Entry(dialog));
        return THeadlessBackend::UnscriptedDialog(dialog);
    }

private:
    static TDialogLogEntry Entry(const TCommonDialog& dialog)
    {
        return {dialog.Kind(), dialog.Title(), dialog.Owner() ? dialog.Owner()->Name() : std::string()};
    }

    int pendingAnswers_ = 0;
    TModalScript unexpectedModal_;
    TDialogScript unexpectedDialog_;
    std::vector<TDialogLogEntry> dialogLog_;
    std::vector<std::string> modalLog_;
    int beeps_ = 0;
    std::vector<TCursor> cursorLog_;
    std::vector<std::pair<std::string, TUiPoint>> popupLog_;
    std::map<const TControl*, int> invalidations_;
    TUiRect screen_ {0, 0, 1024, 768};
    bool viewerStarts_ = true;
    std::vector<THelpRequest> helpLog_;
    std::vector<std::string> viewerLog_;
};

// The recording backend of the test programs (installed by their main).
inline TRecordingBackend& Recorder()
{
    static TRecordingBackend* backend = new TRecordingBackend();  // lives for the whole run
    return *backend;
}
