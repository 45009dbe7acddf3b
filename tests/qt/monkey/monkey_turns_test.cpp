// The random user's turns: an input under way keeps every other input away, but for the windows
// it brought up; once its window has gone the call may still be at work (the code after a box,
// a dialog's handler after the dialog closed), and no input comes before it has returned.
#include "qt/monkey/monkey_turns.h"
#include "qt/qt_test_fixture.h"

#include <QDialog>
#include <QMessageBox>

namespace {

using monkey::TInputTurns;

class QtMonkeyTurns : public QtTest {};

TEST_F(QtMonkeyTurns, AnInputGoesOnlyToAWindowTheCallUnderWayBroughtUpUntilTheCallHasReturned)
{
    TInputTurns turns;
    QDialog dialog;
    dialog.show();
    EXPECT_TRUE(turns.MayAct(&dialog));
    {
        // A click on the dialog's button, its call under way.
        const TInputTurns::TInput click(turns, &dialog);
        EXPECT_FALSE(turns.MayAct(&dialog)) << "a second input into the window the first is at work in";
        EXPECT_FALSE(turns.MayAct(nullptr)) << "an input to the program's windows in the middle of the click";
        // The box it brings up takes the next input, in its own loop.
        QMessageBox box;
        box.show();
        EXPECT_TRUE(turns.MayAct(&box));
        {
            const TInputTurns::TInput answer(turns, &box);
            box.hide();
            EXPECT_FALSE(turns.MayAct(&dialog));
        }
        // The box answered, the click's call goes on and closes the dialog: the program's windows
        // are on top, and still wait for the call to return.
        dialog.hide();
        EXPECT_FALSE(turns.MayAct(nullptr)) << "an input came while the call that showed the box was at work";
        QMessageBox later;
        later.show();
        EXPECT_TRUE(turns.MayAct(&later)) << "a box the call brought up later took no input";
        later.hide();
    }
    EXPECT_TRUE(turns.MayAct(nullptr));
}

} // namespace
