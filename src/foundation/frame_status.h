#pragma once
// The main window's one-line status text. The document model reports its reading progress here;
// the main window installs the handler that shows it. Without one the text goes nowhere.
#include <functional>
#include <string>

void SetFrameStatusText(const std::string& text);

// An empty handler: no one shows the text.
void SetFrameStatusHandler(std::function<void(const std::string&)> handler);

// What the status line shows now (another text may have replaced what was said last: a menu's
// hint, or nothing once the mouse moved on): the main window installs the reader. Without one,
// the text said last.
std::string FrameStatusShown();
void SetFrameStatusReader(std::function<std::string()> reader);

// A progress line shown while work runs ("Converting rung 3 of 6 ..."): it goes when the work
// ends, on every way out, so that the line never stands for work that is over.
class TFrameProgress {
public:
    TFrameProgress() = default;
    ~TFrameProgress() { Done(); }
    TFrameProgress(const TFrameProgress&) = delete;
    TFrameProgress& operator=(const TFrameProgress&) = delete;
    void Show(const std::string& text)
    {
        shown_ = true;
        SetFrameStatusText(text);
    }
    void Done()
    {
        if (shown_)
            SetFrameStatusText("");
        shown_ = false;
    }

private:
    bool shown_ = false;
};
