#pragma once
// Whose turn the random user's next input is. One input at a time: an input that opens a modal
// window (a box, a dialog, a menu that runs its own loop) gives that window's loop the inputs that
// come while it is up, and only to it; a call still at work once its window has gone (the code
// after a box was answered, a dialog's handler going on after the dialog closed) gets none until
// it has returned, whenever the timer that brings the next input fires meanwhile. So what comes
// next depends on the inputs alone.
#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace monkey {

class TInputTurns {
public:
    // An input under way in `window` (null: the program's windows), from its start to its return.
    class TInput {
    public:
        TInput(TInputTurns& turns, QWidget* window) : turns_(turns)
        {
            TUnderWay input;
            input.window = window;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    input.upBefore.emplace_back(w);
            turns_.underWay_.push_back(std::move(input));
        }
        ~TInput() { turns_.underWay_.pop_back(); }
        TInput(const TInput&) = delete;
        TInput& operator=(const TInput&) = delete;

    private:
        TInputTurns& turns_;
    };

    // Whether the next input may go to `top` (null: the program's windows) now: no input is under
    // way, or `top` is a window that came up since the innermost one began and is not acted in.
    bool MayAct(const QWidget* top) const
    {
        if (underWay_.empty())
            return true;
        if (top == nullptr)
            return false;
        for (const TUnderWay& input : underWay_)
            if (input.window == top)
                return false;
        const auto& before = underWay_.back().upBefore;
        return std::find(before.begin(), before.end(), top->window()) == before.end();
    }
    bool UnderWay() const { return !underWay_.empty(); }

private:
    struct TUnderWay {
        QPointer<QWidget> window;
        std::vector<QPointer<QWidget>> upBefore;
    };
    std::vector<TUnderWay> underWay_;
};

} // namespace monkey
