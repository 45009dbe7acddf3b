#pragma once
// Whose turn the random user's next input is. One input at a time: an input whose call runs the
// loop of a modal window (a box, a dialog, a menu that waits for its choice) gives that loop the
// inputs that come while it runs, and only to the windows that came up since the call began; a
// call that does not wait in such a loop (one that only shows a list or a menu, the code after a
// box was answered, a dialog's handler going on after the dialog closed) gets none until it has
// returned, whenever the timer that brings the next input fires meanwhile. So what comes next
// depends on the inputs alone.
#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace monkey {

class TInputTurns {
public:
    // `loops`: how many loops of modal windows run now (Qt's and the program's own).
    explicit TInputTurns(std::function<int()> loops) : loops_(std::move(loops)) {}

    // An input under way in `window` (null: the program's windows), from its start to its return.
    class TInput {
    public:
        TInput(TInputTurns& turns, QWidget* window) : turns_(turns)
        {
            TUnderWay input;
            input.window = window;
            input.loops = turns_.loops_();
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
    // way, or the innermost one waits in the loop of a modal window and `top` came up since it
    // began.
    bool MayAct(const QWidget* top) const
    {
        if (underWay_.empty())
            return true;
        if (top == nullptr || loops_() <= underWay_.back().loops)
            return false;
        for (const TUnderWay& input : underWay_)
            if (input.window == top)
                return false;
        const auto& before = underWay_.back().upBefore;
        return std::find(before.begin(), before.end(), top->window()) == before.end();
    }

private:
    struct TUnderWay {
        QPointer<QWidget> window;
        int loops = 0;
        std::vector<QPointer<QWidget>> upBefore;
    };
    std::function<int()> loops_;
    std::vector<TUnderWay> underWay_;
};

} // namespace monkey
