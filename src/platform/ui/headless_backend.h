#pragma once
// The headless backend: shows nothing, keeps a virtual clock for timers and lets tests act as the
// user. ShowModal runs the next expected script for the form; a common dialog takes the next
// scripted answer. A modal form or dialog with no script, or a script that leaves the form
// open, fails loudly (TScriptError) instead of guessing.
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/backend.h"
#include "platform/ui/dialogs.h"

class TScriptError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

struct TDialogLogEntry {
    TDialogKind kind;
    std::string title;
    std::string ownerName;
    bool confirmed = false;
};

class THeadlessBackend : public IUiBackend {
public:
    THeadlessBackend();
    ~THeadlessBackend() override;

    // Scripts. A modal script runs when a form whose Name matches (empty: any form) reaches
    // ShowModal; scripts are taken in the order given.
    using TModalScript = std::function<void(TForm& form)>;
    void ExpectModal(const std::string& formName, TModalScript script);
    // Answers the next common dialog of that kind: fill the dialog and return true to confirm.
    using TDialogScript = std::function<bool(TCommonDialog& dialog)>;
    void AnswerDialog(TDialogKind kind, TDialogScript answer);
    int PendingModalScripts() const { return int(modalScripts_.size()); }
    // What answers a modal form or common dialog that no script expects (a test that changes
    // everything in a dialog, whatever window that brings); empty: such a window fails loudly.
    void SetUnexpectedModal(TModalScript script) { unexpectedModal_ = std::move(script); }
    void SetUnexpectedDialog(TDialogScript answer) { unexpectedDialog_ = std::move(answer); }
    int PendingDialogAnswers() const { return int(dialogAnswers_.size()); }
    const std::vector<TDialogLogEntry>& DialogLog() const { return dialogLog_; }
    const std::vector<std::string>& ModalLog() const { return modalLog_; }  // form names, in order

    // The virtual clock (milliseconds).
    long long Now() const { return now_; }
    // Advances the clock, firing due timers in time order (ties in the order they were started).
    void AdvanceTime(long long ms);

    int Beeps() const { return beeps_; }
    const std::vector<TCursor>& CursorLog() const { return cursorLog_; }
    const std::vector<std::pair<std::string, TUiPoint>>& PopupLog() const { return popupLog_; }
    void SetScreenSize(int width, int height) { screen_ = {0, 0, width, height}; }

    // Back to a clean state between tests (scripts, logs, clock, timers).
    void Reset();

    // IUiBackend
    void CreatePeer(TComponent&) override {}
    void PropertyChanged(TComponent&, TUiProperty) override {}
    void DestroyPeer(TComponent&) override {}
    void Invalidate(TControl&) override {}
    void RunModalLoop(TForm& form) override;
    void ProcessMessages() override {}
    void ProcessMessagesWithoutInput() override {}
    void RunMainLoop() override {}
    long long TickCount() override { return now_; }
    bool ExecuteDialog(TCommonDialog& dialog) override;
    void Popup(TPopupMenu& menu, int x, int y) override;
    void StartTimer(TTimer& timer) override;
    void StopTimer(TTimer& timer) override;
    void Beep() override { ++beeps_; }
    void CursorChanged(TCursor cursor) override { cursorLog_.push_back(cursor); }
    TUiRect ScreenRect() override { return screen_; }
    void SetClipboardText(const std::string& text) override { clipboard_ = text; }
    std::string ClipboardText() override { return clipboard_; }
    void Help(const THelpRequest&) override {}
    bool OpenTextViewer(const std::string&) override { return viewerStarts_; }
    // Whether a viewer starts for a text file (tests of a desktop without one set false).
    void SetViewerStarts(bool starts) { viewerStarts_ = starts; }

private:
    struct TScheduled {
        TTimer* timer;
        long long due;
        long long order;
    };
    std::deque<std::pair<std::string, TModalScript>> modalScripts_;
    std::deque<std::pair<TDialogKind, TDialogScript>> dialogAnswers_;
    TModalScript unexpectedModal_;
    TDialogScript unexpectedDialog_;
    std::vector<TDialogLogEntry> dialogLog_;
    std::vector<std::string> modalLog_;
    std::vector<TScheduled> timers_;
    long long now_ = 0, order_ = 0;
    int beeps_ = 0;
    bool viewerStarts_ = true;
    std::vector<TCursor> cursorLog_;
    std::vector<std::pair<std::string, TUiPoint>> popupLog_;
    TUiRect screen_{0, 0, 1024, 768};
    std::string clipboard_;
};

// The default backend instance (installed unless another backend is set).
THeadlessBackend& Headless();
