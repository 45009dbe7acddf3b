// Where the program's windows open on the real Qt windows: over the middle of the main window
// wherever the user has put it (the Find window, the error window, an instruction's dialog, the
// About box, the question before a file is replaced), whole on the screen's free area where they
// fit there (a dialog wider than the main window too), and never in the screen's corner over the
// menu bar.
#include "app/mdi_frame.h"
#include "editor/find_string.h"
#include "editor/ladder_error.h"
#include "editor/mdi_child.h"
#include "elements/element_registry.h"
#include "elements/rung_element.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"
#include "support/editor_views.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QScreen>

#include <algorithm>
#include <fstream>

namespace {

class QtRealWindowPlacement : public QtLadderWindowTest {
protected:
    QMainWindow* Main() { return qobject_cast<QMainWindow*>(Window(frame)); }

    // The window lies whole on the screen's free area where it fits there, and as near the middle
    // of the area as that allows (the model counts a frame that the test platform does not draw;
    // a message box is placed by the toolkit, which allows for a title bar it guesses).
    static void ExpectCentredOn(QWidget* shown, const QRect& area, const char* what, int slack = 0)
    {
        SCOPED_TRACE(what);
        const QRect screen = shown->screen()->availableGeometry();
        const auto placed = [](int middle, int size, int low, int high) {
            return std::max(low, std::min(middle - size / 2, high - size));
        };
        // Where the screen shows it, once the window manager has placed and framed it.
        RwEventually([&] {
            if (!RwDesktopSettled())
                return false;
            const QRect now = RwServerFrame(shown);
            return std::abs(now.left() - placed(area.center().x(), now.width(), screen.left(), screen.right() + 1)) <= 12 + slack &&
                   std::abs(now.top() - placed(area.center().y(), now.height(), screen.top(), screen.bottom() + 1)) <= 20 + slack;
        });
        const QRect at = RwServerFrame(shown);
        SCOPED_TRACE(testing::Message() << "placed at " << at.x() << "," << at.y() << " " << at.width() << "x" << at.height()
                                        << " (Qt: " << shown->frameGeometry().x() << "," << shown->frameGeometry().y() << " "
                                        << shown->frameGeometry().width() << "x" << shown->frameGeometry().height() << ")");
        const int left = placed(area.center().x(), at.width(), screen.left(), screen.right() + 1);
        const int top = placed(area.center().y(), at.height(), screen.top(), screen.bottom() + 1);
        EXPECT_LE(std::abs(at.left() - left), 12 + slack) << "left " << at.left() << ", area " << area.left() << ".." << area.right();
        EXPECT_LE(std::abs(at.top() - top), 20 + slack) << "top " << at.top() << ", area " << area.top() << ".." << area.bottom();
        EXPECT_GE(at.left(), screen.left());
        EXPECT_GE(at.top(), screen.top());
        if (at.width() <= screen.width()) {
            EXPECT_LE(at.right(), screen.right()) << "width " << at.width();
        }
        if (at.height() <= screen.height()) {
            EXPECT_LE(at.bottom(), screen.bottom()) << "height " << at.height();
        }
        EXPECT_NE(at.topLeft(), QPoint(0, 0));
    }

    // The element's dialog, opened with Edit > Edit coil on it, checked where it shows and closed.
    void ExpectDialogOver(std::unique_ptr<CRungElement> made, const QRect& main, const char* what)
    {
        CLadder& ladder = *frame->GetActiveLadder();
        CRungElement* element = made.get();
        ASSERT_TRUE(ladder.GetCurrentRung()->AddRungElement(std::move(made)));
        auto* shownIn = dynamic_cast<TMDIChild*>(frame->GetActiveLadderWindow());
        ASSERT_NE(shownIn, nullptr);
        shownIn->SetCursorPosition(ladder.GetCurrentRungIndex(), true, element->GetInPos());
        Settle();
        bool seen = false;
        TRwModalScript answers;
        answers.Then([&](QWidget* dialog) {
            seen = true;
            ExpectCentredOn(dialog, main, what);
            QtTest::KeyInto(dialog->focusWidget() != nullptr ? dialog->focusWidget() : dialog, Qt::Key_Escape);
        });
        ASSERT_TRUE(RwClickMenu(Main(), {"Edit1", "MenuEditCoil1"}));
        RW_EXPECT_TRUE(seen) << what;
    }
};

TEST_F(QtRealWindowPlacement, WindowsOpenOverTheMainWindowWhereverItIs)
{
    // The user has moved the main window away from the screen's corner: the windows open over
    // where the screen shows it once the window manager has moved it there, and the program knows.
    Main()->move(70, 45);
    ASSERT_TRUE(RwWindowSettled(Main(), [&] {
        return RwServerFrame(Main()).topLeft() == QPoint(70, 45) && frame->Left() == 70 && frame->Top() == 45;
    })) << "the main window is at " << RwServerFrame(Main()).x() << "," << RwServerFrame(Main()).y();
    const QRect main = RwServerFrame(Main());

    // Edit > Find: a modeless window.
    ASSERT_TRUE(RwClickMenu(Main(), {"Edit1", "MenuFind1"}));
    ASSERT_TRUE(RwEventually([&] { return OwnedFindDialog(*window) != nullptr && Window(OwnedFindDialog(*window))->isVisible(); }));
    ExpectCentredOn(Window(OwnedFindDialog(*window)), main, "the Find window");
    ClickWidget(TRwModalScript::FindButton(Window(OwnedFindDialog(*window)), "Close"));
    ASSERT_TRUE(RwEventually([&] { return OwnedFindDialog(*window) == nullptr; }));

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
        RW_EXPECT_TRUE(answers.Done());
    }
    RW_ASSERT_NE(OwnedErrorWindow(*window), nullptr);
    ASSERT_TRUE(RwEventually([&] { return Window(OwnedErrorWindow(*window))->isVisible(); }));
    ExpectCentredOn(Window(OwnedErrorWindow(*window)), main, "the error window");
    ClickWidget(TRwModalScript::FindButton(Window(OwnedErrorWindow(*window)), "Close"));
    Settle();

    // An instruction's dialog, opened with Edit > Edit coil on a placed coil.
    ExpectDialogOver(MakeRungElement(1001, TWinPoint(1, 0)), main, "the coil's dialog");

    // Help > About stands over the main window too.
    {
        bool seen = false;
        TRwModalScript answers;
        answers.Then([&](QWidget* about) {
            seen = true;
            ExpectCentredOn(about, main, "the About box");
            TRwModalScript::PressButton(about, "OK");
        });
        ASSERT_TRUE(RwClickMenu(Main(), {"Help1", "MenuHelpAbout1"}));
        RW_EXPECT_TRUE(seen);
    }

    // File > Save As onto a program that is there already: the question stands over the main
    // window, not in the middle of the screen.
    {
        const std::string existing = folder + "/taken.ldr";
        ASSERT_TRUE(std::ofstream(existing).good());
        bool asked = false;
        TRwModalScript answers;
        answers.Then([&](QWidget* w) {
            auto* fd = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(fd, nullptr);
            fd->setDirectory(QString::fromStdString(folder));
            fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("taken.ldr"));
            QMetaObject::invokeMethod(fd, "accept");
        });
        answers.Then([&](QWidget* box) {
            asked = true;
            ExpectCentredOn(box, main, "the overwrite question", 40);
            TRwModalScript::PressButton(box, "No");
        });
        answers.Then([&](QWidget* w) { QMetaObject::invokeMethod(w, "reject"); });
        ASSERT_TRUE(RwClickMenu(Main(), {"File1", "MenuFileSaveAs"}));
        RW_EXPECT_TRUE(asked);
    }
    window->GetLadder()->SetDirty(false);

    // A dialog wider than the main window (the Kvx Word Comparison) opens whole on the screen
    // where the screen is wide enough, with its left edge in sight where it is not.
    Main()->setGeometry(QRect(QPoint(0, 0), QSize(800, 560)));
    ASSERT_TRUE(RwWindowSettled(Main()));
    IniWriteString(folder + "/Varnolt.ini", "Preferences", "Default PLC", "Jorvan (QXC)");
    ASSERT_TRUE(RwClickMenu(Main(), {"File1", "CM_FILENEW"}));
    ASSERT_TRUE(RwEventually([&] { return frame->LadderWindowCount() == 2; }));
    ExpectDialogOver(MakeRungElement(1175, TWinPoint(1, 0)), RwServerFrame(Main()), "Word Comparison");
    frame->GetActiveLadder()->SetDirty(false);
    window->GetLadder()->SetDirty(false);
}

} // namespace
