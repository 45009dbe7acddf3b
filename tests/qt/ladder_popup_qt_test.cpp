// A real right click on the ladder of a Norvet document on the Qt backend opens the Norvet popup,
// set to the cell clicked; its picture, with the instruction submenu open, is kept.
#include "app/mdi_frame.h"
#include "editor/ladder_editor.h"
#include "editor/mdi_child.h"
#include "elements/element_registry.h"
#include "elements/rung_element.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "ladder/rung.h"
#include "ladder/rung_display.h"
#include "platform/system/ini_file.h"
#include "platform/system/paths.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/menus.h"
#include "qt_ladder_window_fixture.h"
#include "qt_test_fixture.h"
#include "real_window_support.h"
#include "support/editor_probe.h"

#include <QAction>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPainter>
#include <QTimer>

#include <filesystem>

namespace {

class QtLadderPopup : public QtLadderWindowTest {
};

// The text is compared as stored, with its ampersand, so callers pass "&Basic Instructions" and
// not the words as drawn. The first match wins; null means that the menu has no such item, and the
// caller has to test for it.
QAction* ActionNamed(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

TEST_F(QtLadderPopup, ARightClickOpensTheNorvetPopup)
{
    CLadder& ladder = *window->GetLadder();
    ladder.GetRung(0)->SetLadderColumns(6);
    std::unique_ptr<CRungElement> contact = MakeRungElement(1001, TWinPoint(0, 0));
    contact->SetOperand(0, "I0003");
    ladder.SetCurrentInPos(TWinPoint(0, 0));
    ASSERT_TRUE(ladder.AddRungElement(std::move(contact), false));
    ladder.RecalculateRungStartPixels();
    window->InvalidateLadder();
    Settle();
    QWidget* image = Widget(window->ImgLadder);
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(WaitFor([&] { return image->isVisible(); }));

    QStringList shown;
    // Taken before the click, while no popup is open: the menus are grabbed one by one later and
    // painted onto this image.
    QImage picture = Grab(Window(frame));
    // Queued before the click, so that it runs from whichever event loop turns next, even one that
    // the popup runs before ClickWidget returns. It captures the test's locals by reference, so it
    // has to run before the test body ends.
    QTimer::singleShot(0, [&] {
        QWidget* open = nullptr;
        WaitFor([&] { return (open = QApplication::activePopupWidget()) != nullptr; });
        auto* menu = qobject_cast<QMenu*>(open);
        // A failed ASSERT inside a lambda leaves the lambda alone: the test goes on with an empty
        // list, and the checks on its texts then fail too.
        ASSERT_NE(menu, nullptr);
        Settle();
        for (QAction* a : menu->actions())
            if (a->isVisible())
                shown << a->text();
        // The picture: the window, the popup where it opened, the basic instructions beside it.
        QPainter painter(&picture);
        // A popup is a window of its own, so its position is in screen coordinates and must be
        // mapped into the main window, which the picture shows.
        const QPoint at = Window(frame)->mapFromGlobal(menu->pos());
        painter.drawImage(at, Grab(menu));
        if (QAction* basic = ActionNamed(menu, QStringLiteral("&Basic Instructions")); basic && basic->menu()) {
            QMenu* sub = basic->menu();
            // popup() returns at once, where exec() would wait for a choice; the submenu's top
            // left corner goes to the top right corner of its item.
            sub->popup(menu->mapToGlobal(menu->actionGeometry(basic).topRight()));
            WaitFor([sub] { return sub->isVisible(); });
            Settle();
            painter.drawImage(Window(frame)->mapFromGlobal(sub->pos()), Grab(sub));
            sub->close();
        }
        // The painter has to let go of the picture before the image is saved below.
        painter.end();
        menu->close();
    });
    ClickWidget(image, CellPoint(TWinPoint(0, 0)), Qt::RightButton);
    Settle();

    EXPECT_EQ(window->PopupMenu(), TMDIChildProbe::FamilyPopup(*window, "PopupNorvet"));
    EXPECT_TRUE(shown.contains(QStringLiteral("&Edit coil ...")));   // a contact has an operand
    EXPECT_TRUE(shown.contains(QStringLiteral("&Help on ") +
                               QString::fromStdString(ladder.GetRung(0)->FindElementAt(TWinPoint(0, 0))->GetCoilDescription())));
    for (const char* text : {"&Line", "&Basic Instructions", "&Advanced Instructions", "&Insert", "&Append",
                             "&Delete", "&Split Rung", "&Join Rung", "&Disable Rung"})
        EXPECT_TRUE(shown.contains(QString::fromLatin1(text))) << text;
    // The list holds visible actions, so this passes as well when the item exists but is hidden.
    EXPECT_FALSE(shown.contains(QStringLiteral("&Part Protect")));

    const QString artifacts = qEnvironmentVariable("VARNOLT_ARTIFACTS");
    if (!artifacts.isEmpty()) {
        ASSERT_TRUE(QDir(artifacts).mkpath(QStringLiteral(".")));
        EXPECT_TRUE(picture.save(artifacts + QStringLiteral("/ladder_popup_norvet.png")));
    }
}

// A menu of the bar stays open while the ladder window whose items it shows closes under it (a
// close box, a window manager): hovering or choosing its items afterwards touches nothing of the
// closed window.
TEST_F(QtLadderPopup, ItemsOfAMenuWhoseWindowClosedDoNothing)
{
    auto* main = qobject_cast<QMainWindow*>(Window(frame));
    ASSERT_NE(main, nullptr);
    QMenuBar* bar = main->menuBar();
    QMenu* edit = nullptr;
    for (QAction* top : bar->actions())
        if (top->menu() != nullptr && top->text() == QStringLiteral("&Edit"))
            edit = top->menu();
    ASSERT_NE(edit, nullptr);
    // Becomes null by itself if the menu is deleted together with the window, so it is tested
    // before each later use in place of the plain pointer.
    QPointer<QMenu> shown = edit;
    edit->popup(bar->mapToGlobal(QPoint(0, bar->height())));
    ASSERT_TRUE(WaitFor([&] { return shown && shown->isVisible(); }));

    RwCloseBox(Window(window));
    // Checked with no wait in between: the window must be off the frame's list as soon as the
    // close box call returns.
    ASSERT_EQ(frame->LadderWindowCount(), 0);
    window = nullptr;
    int tried = 0;
    if (shown) {
        for (QAction* a : shown->actions()) {
            if (a->isSeparator())
                continue;
            // Sends the hovered signal for submenu items too; the trigger below goes to a single
            // plain item.
            a->hover();
            ++tried;
        }
        for (QAction* a : shown->actions())
            if (!a->isSeparator() && a->menu() == nullptr) {
                a->trigger();
                // Leaves the loop straight after the trigger, since the choice may change the menu
                // while the list being walked is an earlier copy.
                break;
            }
        Settle();
        // Tested again because the events handled by Settle may have deleted the menu.
        if (shown)
            shown->close();
    }
    Settle();
    // Keeps the test from passing with nothing done, as when the menu vanished with the window or
    // held separators alone.
    EXPECT_GT(tried, 0);
}

} // namespace
