// The keyboard on the real Qt windows: a field that refuses to give up the focus keeps it (and no
// error of the form model ends the program), Tab goes down an operand's column before the next
// operand, and the keys come back to the ladder after a menu, after a dialog closed with the
// mouse and after a window closed.
#include "editor/find_string.h"
#include "editor/mdi_child.h"
#include "elements/element_registry.h"
#include "elements/rung_element.h"
#include "families/norvet/norvet_models.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/symbol_table.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"
#include "qt_backend_test_hooks.h"
#include "support/editor_views.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QWindow>
#include <QPlainTextEdit>

namespace {

class QtRealWindowFocus : public QtLadderWindowTest {
protected:
    QMainWindow* Main() { return qobject_cast<QMainWindow*>(Window(frame)); }

    // The ladder cursor's column, moved by the arrow keys.
    int CursorColumn() { return window->GetLadder()->GetCurrentInPos().x; }

    // Right arrow, as the user presses it, moves the ladder cursor one column.
    void ExpectArrowsReachTheLadder(const char* after)
    {
        SCOPED_TRACE(after);
        // Under an X server the window's activation takes a round trip.
        RwKeyboardCameTo(Main());
        QWidget* keyboard = RwKeyboardWidget();
        ASSERT_NE(keyboard, nullptr) << "no widget has the keyboard";
        EXPECT_EQ(keyboard->window(), Main()) << keyboard->metaObject()->className();
        const int before = CursorColumn();
        ASSERT_TRUE(RwKey(before > 0 ? Qt::Key_Left : Qt::Key_Right));
        RW_EXPECT_NE(CursorColumn(), before);
    }
};

TEST_F(QtRealWindowFocus, AFieldThatRefusesItsExitKeepsTheKeyboard)
{
    auto ladder = std::make_unique<CLadder>();
    ladder->SetPlc(NewNorvet());
    ladder->GetSymbolTable()->Add("LAMP", "run lamp", "Q0002");
    std::unique_ptr<CRungElement> ownedElement = MakeRungElement(1001, TWinPoint(1, 0));
    CRungElement* element = ownedElement.get();
    element->SetOperand(0, "LAMP");
    ASSERT_TRUE(ladder->GetCurrentRung()->AddRungElement(std::move(ownedElement)));
    ladder->SetCurrentInPos(TWinPoint(1, 0));

    std::string typedInto, refusal;
    TRwModalScript script;
    script.Then([&](QWidget* dialog) {
        auto* number = dialog->findChild<QLineEdit*>(QStringLiteral("TxtCoilAllocationNumber"));
        auto* comment = dialog->findChild<QPlainTextEdit*>(QStringLiteral("MemCoilComment"));
        ASSERT_NE(number, nullptr);
        ASSERT_NE(comment, nullptr);
        ClickWidget(number);
        for (int i = 0; i < 8; ++i)
            KeyInto(number, Qt::Key_Backspace);
        TypeInto(number, "zz9");
        // The click into the comment: the number is refused with a box, the focus stays on it.
        ClickWidget(comment->viewport());
        // The box's answer gives the keyboard back to the dialog, on an X server by a round trip.
        RwKeyboardCameTo(dialog);
        typedInto = RwKeyboardWidget() != nullptr ? RwKeyboardWidget()->objectName().toStdString() : "nothing";
        TypeInto(RwKeyboardWidget() != nullptr ? RwKeyboardWidget() : number, "q");
        KeyInto(number, Qt::Key_Escape);
    });
    script.Then([&](QWidget* box) {
        refusal = qobject_cast<QMessageBox*>(box) != nullptr ? qobject_cast<QMessageBox*>(box)->text().toStdString() : "";
        TRwModalScript::PressButton(box, "OK");
    });
    const int errorsBefore = TestErrorLog().Count();
    ladder->GetCurrentRung()->EditObject(nullptr, element, ladder->GetSymbolTable(), ladder.get());
    RW_EXPECT_TRUE(script.Done());
    EXPECT_FALSE(refusal.empty());
    EXPECT_EQ(typedInto, "TxtCoilAllocationNumber");
    EXPECT_EQ(TestErrorLog().Count(), errorsBefore);
    EXPECT_EQ(element->GetOperand(0), "LAMP");
}

// The timer's dialog with both operands named by tags: Tab goes from the Timer's tag to its
// allocation number and comment, then to the Preset's, then the buttons and the Type choice.
TEST_F(QtRealWindowFocus, TabGoesDownEachOperandsColumnInTheTimersDialog)
{
    auto ladder = std::make_unique<CLadder>();
    ladder->SetPlc(NewNorvet());
    ladder->GetSymbolTable()->Add("DELAY", "start delay", "T001");
    ladder->GetSymbolTable()->Add("SETTING", "delay setting", "D0010");
    std::unique_ptr<CRungElement> ownedTimer = MakeRungElement(1019, TWinPoint(1, 0));
    CRungElement* timer = ownedTimer.get();
    timer->SetOperand(0, "DELAY");
    timer->SetOperand(1, "SETTING");
    ASSERT_TRUE(ladder->GetCurrentRung()->AddRungElement(std::move(ownedTimer)));
    ladder->SetCurrentInPos(TWinPoint(1, 0));

    std::vector<std::string> visited;
    std::vector<TLayoutFault> faults;
    TRwModalScript script;
    script.Then([&](QWidget* dialog) {
        TForm* form = nullptr;
        for (TForm* f : Application()->Forms())
            if (Window(f) == dialog)
                form = f;
        ASSERT_NE(form, nullptr);
        std::vector<TWinControl*> visits;
        faults = RwTabWalk(*form, dialog, &visits);
        for (const TWinControl* c : visits)
            visited.push_back(c->Name());
        KeyInto(dialog, Qt::Key_Escape);
    });
    ladder->GetCurrentRung()->EditObject(nullptr, timer, ladder->GetSymbolTable(), ladder.get());
    RW_EXPECT_TRUE(script.Done());
    EXPECT_TRUE(script.Unexpected().empty()) << ::testing::PrintToString(script.Unexpected());
    EXPECT_EQ(visited, (std::vector<std::string>{"TxtOperand1Tag", "TxtOperand1AllocationNumber", "MemOperand1Comment",
                                                 "TxtOperand2Tag", "TxtOperand2AllocationNumber", "MemOperand2Comment",
                                                 "CmdOK", "CmdCancel", "CmdHelp", "RdoType02"}));
    EXPECT_TRUE(faults.empty());
}

TEST_F(QtRealWindowFocus, KeysComeBackToTheLadderAfterMenusDialogsAndClosedWindows)
{
    window->GetLadder()->GetRung(0)->SetLadderColumns(6);
    window->SetCursorPosition(0, true, TWinPoint(2, 0));
    Settle();
    ExpectArrowsReachTheLadder("start");

    // A menu opened and closed again without choosing.
    QMenu* edit = RwBarMenu(Main(), "Edit1");
    ASSERT_NE(edit, nullptr);
    edit->popup(Main()->menuBar()->mapToGlobal(QPoint(40, 20)));
    RW_ASSERT_TRUE(edit->isVisible());
    KeyInto(edit, Qt::Key_Escape);
    RW_ASSERT_FALSE(edit->isVisible());
    ExpectArrowsReachTheLadder("a menu closed with Escape");

    // A menu command that changes nothing of the windows.
    ASSERT_TRUE(RwClickMenu(Main(), {"View1", "MenuViewTip"}));
    ExpectArrowsReachTheLadder("View > Tip Messages");
    ASSERT_TRUE(RwClickMenu(Main(), {"View1", "MenuViewTip"}));

    // A modal dialog closed with the mouse.
    {
        TRwModalScript script;
        script.Then([](QWidget* about) {
            QAbstractButton* ok = TRwModalScript::FindButton(about, "OK");
            ASSERT_NE(ok, nullptr);
            ClickWidget(ok);
        });
        ASSERT_TRUE(RwClickMenu(Main(), {"Help1", "MenuHelpAbout1"}));
        RW_EXPECT_TRUE(script.Done());
    }
    ExpectArrowsReachTheLadder("the About box closed with its OK button");

    // A modeless window closed with the mouse.
    ASSERT_TRUE(RwClickMenu(Main(), {"Edit1", "MenuFind1"}));
    RW_ASSERT_NE(OwnedFindDialog(*window), nullptr);
    QWidget* find = Window(OwnedFindDialog(*window));
    ClickWidget(TRwModalScript::FindButton(find, "Close"));
    RW_ASSERT_EQ(OwnedFindDialog(*window), nullptr);
    ExpectArrowsReachTheLadder("the Find window closed with its Close button");

    // A second window closed: the first one has the keys again, and Ctrl+Z and Ctrl+N work.
    ASSERT_TRUE(RwClickMenu(Main(), {"File1", "CM_FILENEW"}));
    RW_ASSERT_EQ(frame->LadderWindowCount(), 2);
    RW_ASSERT_NE(dynamic_cast<TMDIChild*>(frame->GetActiveLadderWindow()), window);
    auto* second = dynamic_cast<TMDIChild*>(frame->GetActiveLadderWindow());
    RwCloseBox(Window(second));
    RW_ASSERT_EQ(frame->LadderWindowCount(), 1);
    ExpectArrowsReachTheLadder("a second window closed by its close box");
    ASSERT_TRUE(RwKey(Qt::Key_N, Qt::ControlModifier));
    RW_EXPECT_EQ(frame->LadderWindowCount(), 2);
}

// A menu opened by a click on its title and closed with Escape, then Left: the key moves the
// ladder's cursor, whether the program took it after it had given the keyboard back to the ladder
// or together with the Escape, before the program's loop turned again (a program that wakes late
// takes both at once). It never moves the bar's lit title, and the bar is left unlit.
TEST_F(QtRealWindowFocus, AKeyRightAfterEscapeOnABarMenuGoesToTheLadder)
{
    window->GetLadder()->GetRung(0)->SetLadderColumns(6);
    for (const bool takenTogether : {false, true}) {
        SCOPED_TRACE(takenTogether ? "taken with the Escape" : "taken once the program was at rest");
        window->SetCursorPosition(0, true, TWinPoint(3, 0));
        Settle();
        ASSERT_TRUE(RwKeyboardCameTo(Main()));
        QMenuBar* bar = Main()->menuBar();
        QMenu* view = RwBarMenu(Main(), "View1");
        ASSERT_NE(view, nullptr);
        ClickWidget(bar, bar->actionGeometry(view->menuAction()).center());
        RW_ASSERT_TRUE(view->isVisible());
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        escape.setTimestamp(KeyStamp());
        QApplication::sendEvent(view, &escape);
        ASSERT_FALSE(view->isVisible());
        if (!takenTogether) {
            ASSERT_TRUE(RwKeyboardCameTo(Main()));
        }
        // The key as the desktop gives it: to the main window, which hands it to the widget that
        // has the keyboard there.
        QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
        left.setTimestamp(KeyStamp());
        QApplication::sendEvent(Main()->windowHandle(), &left);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier);
        release.setTimestamp(left.timestamp());
        QApplication::sendEvent(Main()->windowHandle(), &release);
        Settle();
        EXPECT_EQ(CursorColumn(), 2);
        EXPECT_EQ(bar->activeAction(), nullptr) << bar->activeAction()->text().toStdString();
        ASSERT_TRUE(RwKeyboardCameTo(Main()));
        EXPECT_NE(RwKeyboardWidget(), bar);
    }
}

} // namespace
