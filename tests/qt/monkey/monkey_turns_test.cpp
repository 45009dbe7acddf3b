// The random user's turns: an input under way keeps every other input away, but for the windows
// it brought up whose loop it waits in; once that loop is over the call may still be at work (the
// code after a box, a dialog's handler after the dialog closed), and no input comes before it has
// returned; nor does one come to a menu or list a call showed without waiting in it.
#include "qt/monkey/monkey_turns.h"
#include "qt/qt_test_fixture.h"

#include <QDialog>
#include <QMessageBox>

namespace {

using monkey::TInputTurns;

class QtMonkeyTurns : public QtTest {};

TEST_F(QtMonkeyTurns, AnInputGoesOnlyToAWindowWhoseLoopTheCallUnderWayWaitsIn)
{
    int loops = 0;   // the loops of modal windows running
    TInputTurns turns([&loops] { return loops; });
    QDialog dialog;
    dialog.show();
    ++loops;
    EXPECT_TRUE(turns.MayAct(&dialog));
    {
        // A click on the dialog's button, its call under way.
        const TInputTurns::TInput click(turns, &dialog);
        EXPECT_FALSE(turns.MayAct(&dialog)) << "a second input into the window the first is at work in";
        EXPECT_FALSE(turns.MayAct(nullptr)) << "an input to the program's windows in the middle of the click";
        // A list it shows without waiting in it takes no input before the call has returned.
        QDialog list;
        list.show();
        EXPECT_FALSE(turns.MayAct(&list)) << "an input came to a list while the call that showed it was at work";
        list.hide();
        // The box it brings up takes the next input, in the box's own loop.
        QMessageBox box;
        box.show();
        ++loops;
        EXPECT_TRUE(turns.MayAct(&box));
        {
            const TInputTurns::TInput answer(turns, &box);
            box.hide();
            EXPECT_FALSE(turns.MayAct(&dialog));
        }
        --loops;
        // The box answered, the click's call goes on and closes the dialog (whose loop ends once
        // the call has returned): the program's windows are on top, and still wait for the call.
        dialog.hide();
        EXPECT_FALSE(turns.MayAct(nullptr)) << "an input came while the call that showed the box was at work";
        QMessageBox later;
        later.show();
        ++loops;
        EXPECT_TRUE(turns.MayAct(&later)) << "a box the call brought up later took no input";
        later.hide();
        --loops;
    }
    --loops;
    EXPECT_TRUE(turns.MayAct(nullptr));
}

} // namespace
