#pragma once
// The headless backend: shows nothing, keeps a virtual clock for timers and lets a script act as
// the user (tests, and the help generator's pictures of the forms). ShowModal runs the next
// expected script for the form; a common dialog takes the next scripted answer. A modal form or
// dialog with no script, or a script that leaves the form open, fails loudly (TScriptError)
// instead of guessing.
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
    void AnswerDialog(TDialogKind kind, TDialogScript answer);   // the tests' own
    int PendingModalScripts() const { return int(modalScripts_.size()); }
    // What the user does while the program next handles its messages (ProcessMessages, as a wait
    // on the line does to let the windows work): one script each time, in the order given.
    void ActWhileHandlingMessages(std::function<void()> input);   // the tests' own
    int PendingInput() const;   // the tests' own

    // Advances the virtual clock (milliseconds, TickCount), firing due timers in time order (ties
    // in the order they were started).
    void AdvanceTime(long long ms);   // the tests' own

    // Back to a clean state (scripts, clock, timers, clipboard, the input held).
    virtual void Reset();

    // Work on its way to the window thread (a job on the line, TWorkOnItsWay): runs what it posts,
    // as the desktop delivers it, until none is on its way any more. Each action of the user (and
    // each tick, each piece of posted work) ends with it, so that a script reads the state after
    // the line has done what the action gave it, unless a TActWhileTheLineWorks lives: the next
    // input then comes while the line is still at work, as a quick user's does.
    void Settle();
    class TActWhileTheLineWorks {   // the tests' own
    public:
        TActWhileTheLineWorks();
        ~TActWhileTheLineWorks();
        TActWhileTheLineWorks(const TActWhileTheLineWorks&) = delete;
        TActWhileTheLineWorks& operator=(const TActWhileTheLineWorks&) = delete;
    };
    void ActionDone() override;

    // IUiBackend
    void CreatePeer(TComponent&) override {}
    void PropertyChanged(TComponent&, TUiProperty) override {}
    void DestroyPeer(TComponent&) override {}
    void Invalidate(TControl&) override {}
    void RunModalLoop(TForm& form) override;
    void ProcessMessages() override;
    void RunMainLoop() override {}
    long long TickCount() override { return now_; }
    bool ExecuteDialog(TCommonDialog& dialog) override;
    void Popup(TPopupMenu&, int, int) override {}
    void StartTimer(TTimer& timer) override;
    void StopTimer(TTimer& timer) override;
    void Beep() override {}
    void CursorChanged(TCursor) override {}
    TUiRect ScreenRect() override { return {0, 0, 1024, 768}; }
    void SetClipboardText(const std::string& text) override { clipboard_ = text; }
    std::string ClipboardText() override { return clipboard_; }
    void Help(const THelpRequest&) override {}
    bool OpenTextViewer(const std::string&) override { return true; }

protected:
    // What answers a modal form or a common dialog that no script expects; here none does, and
    // the window fails loudly.
    virtual TModalScript UnscriptedModal(TForm& form);
    virtual TDialogScript UnscriptedDialog(TCommonDialog& dialog);

private:
    struct TScheduled {
        TTimer* timer;
        long long due;
        long long order;
    };
    std::deque<std::pair<std::string, TModalScript>> modalScripts_;
    std::deque<std::pair<TDialogKind, TDialogScript>> dialogAnswers_;
    std::deque<std::function<void()>> input_;
    std::vector<TScheduled> timers_;
    long long now_ = 0, order_ = 0;
    bool settling_ = false;
    int unsettled_ = 0;
    std::string clipboard_;
};

// The headless backend in use: the one installed when it is headless, else the default instance
// (which stands in whenever no backend is installed).
THeadlessBackend& Headless();
