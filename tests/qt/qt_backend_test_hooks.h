#pragma once
// What the Qt tests put in place of the backend's plain parts, through its own interfaces: a
// launcher that keeps what it started and opens with a program of the test's choice; an error log
// that counts the errors that reached the event loop; the program's timers on a clock the test
// steps; and the page the help window shows, read from its browser.
#include "platform/qt/qt_backend_impl.h"
#include "platform/qt/qt_help_window.h"

#include <QString>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class QTextBrowser;

// The plain launcher, opening with the program the test names (with arguments of its own), and
// keeping the argument vector of the last program it started. Installed on first use.
class TTestLauncher : public IQtLauncher {
public:
    explicit TTestLauncher(IQtLauncher& plain) : plain_(plain), opener_(plain.Opener()) {}

    std::string Opener() const override { return opener_; }
    bool Start(const std::vector<std::string>& argv) override;

    void SetOpener(std::string program) { opener_ = std::move(program); }
    // The argument vector of the last program started (found on the PATH).
    const std::vector<std::string>& LastLaunch() const { return last_; }

private:
    IQtLauncher& plain_;
    std::string opener_;
    std::vector<std::string> last_;
};
TTestLauncher& TestLauncher();

// The plain log, and every error counted and told to the test's observer. Installed on first use.
class TTestErrorLog : public IQtErrorLog {
public:
    explicit TTestErrorLog(IQtErrorLog& plain) : plain_(plain) {}

    void ActionError(const std::string& what) override;

    int Count() const { return count_; }
    void SetObserver(std::function<void(const std::string& what)> observer) { observer_ = std::move(observer); }

private:
    IQtErrorLog& plain_;
    int count_ = 0;
    std::function<void(const std::string& what)> observer_;
};
TTestErrorLog& TestErrorLog();

// The program's timers on a clock of the test's instead of the event loop's (the random user,
// whose run is a function of its inputs alone): it takes the UI backend's place, passing all
// else to the Qt backend, and the timers running move to its clock. A timer fires only when
// AdvanceTime takes the clock past its period, in the order of their times; TickCount follows
// the same clock. Stop gives the timers back to the event loop, the clock never going back in
// time; the Qt backend takes its place back when this one goes.
class TSteppedClock : public IUiBackend {
public:
    explicit TSteppedClock(TQtBackend& qt);
    ~TSteppedClock() override;
    TSteppedClock(const TSteppedClock&) = delete;
    TSteppedClock& operator=(const TSteppedClock&) = delete;

    void AdvanceTime(int ms);
    void Stop();

    void CreatePeer(TComponent& component) override { qt_.CreatePeer(component); }
    void PropertyChanged(TComponent& component, TUiProperty property) override { qt_.PropertyChanged(component, property); }
    void DestroyPeer(TComponent& component) override { qt_.DestroyPeer(component); }
    void Invalidate(TControl& control) override { qt_.Invalidate(control); }
    void RunModalLoop(TForm& form) override { qt_.RunModalLoop(form); }
    void ProcessMessages() override { qt_.ProcessMessages(); }
    void RunMainLoop() override { qt_.RunMainLoop(); }
    long long TickCount() override;
    bool ExecuteDialog(TCommonDialog& dialog) override { return qt_.ExecuteDialog(dialog); }
    void Popup(TPopupMenu& menu, int x, int y) override { qt_.Popup(menu, x, y); }
    void StartTimer(TTimer& timer) override;
    void StopTimer(TTimer& timer) override;
    void Beep() override { qt_.Beep(); }
    void CursorChanged(TCursor cursor) override { qt_.CursorChanged(cursor); }
    TUiRect ScreenRect() override { return qt_.ScreenRect(); }
    void SetClipboardText(const std::string& text) override { qt_.SetClipboardText(text); }
    std::string ClipboardText() override { return qt_.ClipboardText(); }
    void Help(const THelpRequest& request) override { qt_.Help(request); }
    bool OpenTextViewer(const std::string& path) override { return qt_.OpenTextViewer(path); }
    TSize ControlTextExtent(const TFont& font, const std::string& text) override { return qt_.ControlTextExtent(font, text); }
    TSize WrappedTextExtent(const TFont& font, const std::string& text, int width) override
    {
        return qt_.WrappedTextExtent(font, text, width);
    }
    TSize MdiChildFrame() override { return qt_.MdiChildFrame(); }
    // The desktop's area of windows stays the owner of which child is active and in which state.
    bool RequestMdiActivation(TForm& child) override { return qt_.RequestMdiActivation(child); }
    bool RequestMdiWindowState(TForm& child, TWindowState state) override { return qt_.RequestMdiWindowState(child, state); }
    bool RequestMdiNext(TForm& frame, bool forward) override { return qt_.RequestMdiNext(frame, forward); }

private:
    // When each timer is due, and the order they were started in.
    struct TSteppedTimer {
        long long due = 0;
        long long order = 0;
    };
    static constexpr long long kStart = 10'000'000;

    TQtBackend& qt_;
    std::unordered_map<TTimer*, TSteppedTimer> timers_;
    bool stepped_ = true;
    long long now_ = 0;
    long long order_ = 0;
    long long offset_ = 0;   // what the stepped clock ran ahead of the event loop's
};

// The help window's browser, and the page it shows (file path) with the anchor it was opened at.
QTextBrowser* HelpBrowser(const TQtHelpWindow& help);
QString HelpDocument(const TQtHelpWindow& help);
QString HelpAnchor(const TQtHelpWindow& help);
