// Where the program's windows open on the real Qt windows: over the middle of the main window
// wherever the user has put it (the Find window, the error window, an instruction's dialog), the
// About box in the middle of the screen, and never in the screen's corner over the menu bar.
#include "app/mdi_frame.h"
#include "editor/find_string.h"
#include "editor/ladder_error.h"
#include "editor/mdi_child.h"
#include "elements/rung_element.h"
#include "ladder/element_registry.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QScreen>

namespace {

class QtRealWindowPlacement : public QtLadderWindowTest {
protected:
    QMainWindow* Main() { return qobject_cast<QMainWindow*>(Window(frame)); }

    // The window's middle lies near the middle of the area (the model counts a frame that the
    // test platform does not draw), and never at the screen's corner.
    static void ExpectCentredOn(QWidget* shown, const QRect& area, const char* what)
    {
        SCOPED_TRACE(what);
        const QRect at = shown->frameGeometry();
        const QPoint off = at.center() - area.center();
        EXPECT_LE(std::abs(off.x()), 12) << "left " << at.left() << ", area " << area.left() << ".." << area.right();
        EXPECT_LE(std::abs(off.y()), 20) << "top " << at.top() << ", area " << area.top() << ".." << area.bottom();
        EXPECT_NE(at.topLeft(), QPoint(0, 0));
    }
};

TEST_F(QtRealWindowPlacement, WindowsOpenOverTheMainWindowWhereverItIs)
{
    // The user has moved the main window away from the screen's corner.
    Main()->move(70, 45);
    Settle();
    EXPECT_EQ(frame->Left(), 70);
    const QRect main = Main()->frameGeometry();

    // Edit > Find: a modeless window.
    ASSERT_TRUE(RwClickMenu(Main(), {"Edit1", "MenuFind1"}));
    ASSERT_TRUE(WaitFor([&] { return window->FindDialog() != nullptr && Window(window->FindDialog())->isVisible(); }));
    ExpectCentredOn(Window(window->FindDialog()), main, "the Find window");
    ClickWidget(TRwModalScript::FindButton(Window(window->FindDialog()), "Close"));
    ASSERT_TRUE(WaitFor([&] { return window->FindDialog() == nullptr; }));

    // Compile > Convert of a program with errors, and Yes to seeing them: the error window.
    {
        TRwModalScript answers;
        answers.Then([&](QWidget* w) {   // a new program is named first
            auto* fd = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(fd, nullptr);
            fd->setDirectory(QString::fromStdString(folder));
            fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("placed.ldr"));
            QMetaObject::invokeMethod(fd, "accept");
        });
        answers.Press("Yes");
        ASSERT_TRUE(RwClickMenu(Main(), {"P1", "ConvertLadder1"}));
        Settle();
        EXPECT_TRUE(answers.Done());
    }
    ASSERT_NE(window->ErrorWindow(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Window(window->ErrorWindow())->isVisible(); }));
    ExpectCentredOn(Window(window->ErrorWindow()), main, "the error window");
    ClickWidget(TRwModalScript::FindButton(Window(window->ErrorWindow()), "Close"));
    Settle();

    // An instruction's dialog, opened with Edit > Edit coil on a placed coil.
    CRungElement* coil = newRungElementFromCoilType(1001, TWinPoint(1, 0));
    ASSERT_TRUE(window->GetLadder()->GetCurrentRung()->AddRungElement(coil));
    window->SetCursorPosition(0, true, TWinPoint(1, 0));
    Settle();
    {
        bool seen = false;
        TRwModalScript answers;
        answers.Then([&](QWidget* dialog) {
            seen = true;
            ExpectCentredOn(dialog, main, "the coil's dialog");
            QtTest::KeyInto(dialog->focusWidget() != nullptr ? dialog->focusWidget() : dialog, Qt::Key_Escape);
        });
        ASSERT_TRUE(RwClickMenu(Main(), {"Edit1", "MenuEditCoil1"}));
        Settle();
        EXPECT_TRUE(seen);
    }

    // Help > About stays in the middle of the screen.
    {
        bool seen = false;
        TRwModalScript answers;
        answers.Then([&](QWidget* about) {
            seen = true;
            ExpectCentredOn(about, about->screen()->geometry(), "the About box");
            TRwModalScript::PressButton(about, "OK");
        });
        ASSERT_TRUE(RwClickMenu(Main(), {"Help1", "MenuHelpAbout1"}));
        Settle();
        EXPECT_TRUE(seen);
    }
    window->GetLadder()->SetDirty(false);
}

} // namespace
