// The ladder windows as a desktop user manages them inside the maximised main window: restored,
// they lie apart and move, resize, minimise, maximise and close by their own title bars; the
// Window menu arranges them (Cascade, Tile Horizontal, Tile Vertical, Arrange Icons, Close All).
#include "app/mdi_frame.h"
#include "editor/mdi_child.h"
#include "foundation/rung_parameters.h"
#include "ladder/ladder.h"
#include "platform/ui/ext_controls.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"
#include "window_manager.h"

#include <QStyle>
#include <QStyleOptionComplex>

#include <cstdio>
#include <set>

namespace {

class QtRealWindowArrange : public QtLadderWindowTest {
protected:
    QMainWindow* Main() { return qobject_cast<QMainWindow*>(Window(frame)); }
    QMdiSubWindow* Sub(int index) { return qobject_cast<QMdiSubWindow*>(Window(frame->LadderWindow(index)->Form())); }
    QMdiArea* Area() { return Sub(0)->mdiArea(); }

    // The main window maximised as its title bar's button does, and two more programs (Ctrl+N).
    void ThreeProgramsInTheMaximisedMainWindow()
    {
        ASSERT_TRUE(RwMaximise(Main()));
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(RwKey(Qt::Key_N, Qt::ControlModifier));
            RW_ASSERT_EQ(frame->LadderWindowCount(), i + 2);
        }
        RW_ASSERT_TRUE(Area()->activeSubWindow() != nullptr && Area()->activeSubWindow()->isMaximized());
    }

    // The restore button the maximised child puts at the right of the menu bar.
    void ClickMenuBarRestore()
    {
        QWidget* controls = Main()->menuBar()->cornerWidget(Qt::TopRightCorner);
        ASSERT_NE(controls, nullptr);
        ASSERT_TRUE(controls->isVisible());
        QStyleOptionComplex option;
        option.initFrom(controls);
        option.subControls = QStyle::SC_MdiMinButton | QStyle::SC_MdiNormalButton | QStyle::SC_MdiCloseButton;
        const QRect button =
            controls->style()->subControlRect(QStyle::CC_MdiControls, &option, QStyle::SC_MdiNormalButton, controls);
        ASSERT_TRUE(button.isValid());
        QMdiSubWindow* restored = Area()->activeSubWindow();
        ClickWidget(controls, button.center());
        RW_EXPECT_TRUE(restored == nullptr || !restored->isMaximized());
    }

    static QPoint TitleBarPoint(QMdiSubWindow* sub, QStyle::SubControl control) { return RwTitleBarPoint(sub, control); }

    static void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        PressWidget(w, at, type, button, buttons);
    }

    static void ClickTitleBar(QMdiSubWindow* sub, QStyle::SubControl control) { RwClickTitleBar(sub, control); }

    static void DoubleClickTitle(QMdiSubWindow* sub)
    {
        RwTitleBarReady(sub);
        const QPoint title(sub->isMinimized() ? 24 : sub->width() / 3, TitleBarPoint(sub, QStyle::SC_TitleBarLabel).y());
        Mouse(sub, QEvent::MouseButtonPress, title, Qt::LeftButton, Qt::LeftButton);
        Mouse(sub, QEvent::MouseButtonRelease, title, Qt::LeftButton, Qt::NoButton);
        Mouse(sub, QEvent::MouseButtonDblClick, title, Qt::LeftButton, Qt::LeftButton);
        Mouse(sub, QEvent::MouseButtonRelease, title, Qt::LeftButton, Qt::NoButton);
        Settle();
    }

    static void DragTitleBar(QMdiSubWindow* sub, QPoint by) { RwDragTitleBar(sub, by); }

    // The model's bounds of a ladder window are where its sub-window really is.
    void ExpectModelFollows(int index, const std::string& what)
    {
        TForm* form = frame->LadderWindow(index)->Form();
        QMdiSubWindow* sub = Sub(index);
        if (form->WindowState() != wsNormal)
            return;
        EXPECT_EQ(QRect(form->Left(), form->Top(), form->Width(), form->Height()), sub->geometry()) << what;
    }
};

TEST_F(QtRealWindowArrange, RestoredWindowsLieApartAndAreManagedByTheirTitleBars)
{
    EXPECT_TRUE(QGuiApplication::platformName() != QStringLiteral("xcb") || WindowManagerRuns());
    ThreeProgramsInTheMaximisedMainWindow();
    ClickMenuBarRestore();

    std::set<std::pair<int, int>> places;
    for (int i = 0; i < 3; ++i) {
        QMdiSubWindow* sub = Sub(i);
        SCOPED_TRACE(i);
        RW_EXPECT_FALSE(sub->isMaximized());
        RW_EXPECT_EQ(frame->LadderWindow(i)->Form()->WindowState(), wsNormal);
        places.insert({sub->x(), sub->y()});
        // Its whole title bar lies in the area, where the user can take it.
        EXPECT_TRUE(Area()->rect().contains(QRect(sub->pos(), QSize(sub->width(), 20))))
            << sub->x() << "," << sub->y() << " " << sub->width() << "x" << sub->height() << " in "
            << Area()->width() << "x" << Area()->height();
        ExpectModelFollows(i, "restored");
    }
    EXPECT_EQ(places.size(), 3U) << "the restored windows lie on one another";
    SaveScreenshot(Main(), "restored", "windows");

    // Drag the active window's title bar 20 pixels straight down: it goes 20 pixels down.
    QMdiSubWindow* sub = Area()->activeSubWindow();
    ASSERT_NE(sub, nullptr);
    const int index = frame->LadderWindow(0)->Form() == Backend().ComponentOf(sub) ? 0
                      : frame->LadderWindow(1)->Form() == Backend().ComponentOf(sub) ? 1 : 2;
    const QPoint before = sub->pos();
    DragTitleBar(sub, QPoint(0, 20));
    RW_EXPECT_EQ(sub->pos(), before + QPoint(0, 20));
    ExpectModelFollows(index, "dragged");
    Settle();
    EXPECT_EQ(sub->pos(), before + QPoint(0, 20)) << "the window went back";

    // Its title bar's buttons and a double click on its title.
    ClickTitleBar(sub, QStyle::SC_TitleBarMaxButton);
    RW_EXPECT_TRUE(sub->isMaximized());
    RW_EXPECT_EQ(frame->LadderWindow(index)->Form()->WindowState(), wsMaximized);
    ClickMenuBarRestore();
    RW_EXPECT_FALSE(sub->isMaximized());
    RW_EXPECT_EQ(sub->pos(), before + QPoint(0, 20)) << "restored elsewhere";

    DoubleClickTitle(sub);
    RW_EXPECT_TRUE(sub->isMaximized()) << "a double click on the title maximises";
    ClickMenuBarRestore();
    RW_EXPECT_FALSE(sub->isMaximized());
    RW_EXPECT_EQ(frame->LadderWindow(index)->Form()->WindowState(), wsNormal);

    ClickTitleBar(sub, QStyle::SC_TitleBarMinButton);
    RW_EXPECT_TRUE(sub->isMinimized());
    RW_EXPECT_EQ(frame->LadderWindow(index)->Form()->WindowState(), wsMinimized);
    // A double click on the icon's title brings it back where it was.
    DoubleClickTitle(sub);
    RW_EXPECT_EQ(sub->pos(), before + QPoint(0, 20));
    RW_EXPECT_FALSE(sub->isMinimized());
    RW_EXPECT_EQ(frame->LadderWindow(index)->Form()->WindowState(), wsNormal);

    // Its corner dragged in: the window, and the ladder in it, get smaller.
    RwTitleBarReady(sub);
    const QSize size = sub->size();
    const QPoint corner(sub->width() - 2, sub->height() - 2);
    Mouse(sub, QEvent::MouseMove, corner - QPoint(1, 1), Qt::NoButton, Qt::NoButton);
    Mouse(sub, QEvent::MouseMove, corner, Qt::NoButton, Qt::NoButton);
    Mouse(sub, QEvent::MouseButtonPress, corner, Qt::LeftButton, Qt::LeftButton);
    Mouse(sub, QEvent::MouseMove, corner - QPoint(30, 20), Qt::NoButton, Qt::LeftButton);
    Mouse(sub, QEvent::MouseButtonRelease, corner - QPoint(30, 20), Qt::LeftButton, Qt::NoButton);
    Settle();
    RW_EXPECT_EQ(sub->size(), size - QSize(30, 20));
    ExpectModelFollows(index, "resized");
    auto* ladder = dynamic_cast<TMDIChild*>(frame->LadderWindow(index)->Form());
    EXPECT_EQ(Widget(ladder->ImgLadder)->width(), ladder->ImgLadder->Width());
    EXPECT_EQ(ladder->ClientWidth(), sub->widget()->width());
    EXPECT_EQ(ladder->ClientHeight(), sub->widget()->height());

    TForm* closing = frame->LadderWindow(index)->Form();
    ClickTitleBar(sub, QStyle::SC_TitleBarCloseButton);
    Application()->ProcessReleases();
    Settle();
    RW_EXPECT_EQ(frame->LadderWindowCount(), 2);
    for (int i = 0; i < frame->LadderWindowCount(); ++i)
        EXPECT_NE(frame->LadderWindow(i)->Form(), closing);
}

// The geometries of the ladder windows that are neither minimised nor maximised.
std::vector<QRect> Placed(const QList<QMdiSubWindow*>& subs)
{
    std::vector<QRect> out;
    for (QMdiSubWindow* sub : subs)
        if (sub->isVisible() && !sub->isMinimized() && !sub->isMaximized())
            out.push_back(sub->geometry());
    return out;
}

TEST_F(QtRealWindowArrange, TheWindowMenuArrangesAndClosesTheWindows)
{
    ThreeProgramsInTheMaximisedMainWindow();
    QMdiArea* area = Area();

    // The menu: the five commands, a line, then the windows.
    QMenu* menu = RwBarMenu(Main(), QStringLiteral("Window1"));
    ASSERT_NE(menu, nullptr);
    menu->popup(Main()->menuBar()->mapToGlobal(QPoint(0, Main()->menuBar()->height())));
    ASSERT_TRUE(RwEventually([menu] { return menu->isVisible(); }));
    QStringList shown;
    for (QAction* a : menu->actions())
        shown << (a->isSeparator() ? QStringLiteral("-") : a->text().remove(QLatin1Char('&')));
    menu->close();
    Settle();
    ASSERT_EQ(shown.size(), 9) << shown.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(shown.mid(0, 6), (QStringList{QStringLiteral("Cascade"), QStringLiteral("Tile Horizontal"),
                                            QStringLiteral("Tile Vertical"), QStringLiteral("Arrange Icons"),
                                            QStringLiteral("Close All"), QStringLiteral("-")}));

    // Tile Horizontal: one above the other across the whole area, none over another; the same
    // side by side for Tile Vertical.
    for (const char* item : {"MenuTileHorizontal1", "MenuTileVertical1"}) {
        SCOPED_TRACE(item);
        ASSERT_TRUE(RwClickMenu(Main(), {QStringLiteral("Window1"), QString::fromLatin1(item)}));
        RW_ASSERT_EQ(Placed(area->subWindowList()).size(), 3U);
        const std::vector<QRect> tiles = Placed(area->subWindowList());
        QRect all;
        int covered = 0;
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            all |= tiles[i];
            covered += tiles[i].width() * tiles[i].height();
            for (std::size_t j = i + 1; j < tiles.size(); ++j)
                EXPECT_FALSE(tiles[i].intersects(tiles[j])) << i << " and " << j;
            // In one line where three windows have room in one (else in more lines).
            const bool across = std::string(item) == "MenuTileHorizontal1";
            const TSize need = frame->LadderWindow(0)->Form()->UsableSize(across ? area->width() : area->width() / 3);
            if (across && area->height() / 3 >= need.cy) {
                EXPECT_EQ(tiles[i].width(), area->width());
            } else if (!across && area->width() / 3 >= need.cx && area->height() >= need.cy) {
                EXPECT_EQ(tiles[i].height(), area->height());
            }
        }
        EXPECT_EQ(all, area->rect());
        EXPECT_EQ(covered, area->width() * area->height());
        for (int i = 0; i < 3; ++i)
            ExpectModelFollows(i, item);
        SaveScreenshot(Main(), item, "windows");
    }

    // Cascade: each window a title bar below and right of the one behind it, the active one in
    // front, every title in sight.
    QMdiSubWindow* active = area->activeSubWindow();
    ASSERT_TRUE(RwClickMenu(Main(), {QStringLiteral("Window1"), QStringLiteral("MenuCascade1")}));
    RW_ASSERT_EQ(Placed(area->subWindowList(QMdiArea::StackingOrder)).size(), 3U);
    std::vector<QRect> cascade = Placed(area->subWindowList(QMdiArea::StackingOrder));
    const int step = cascade[1].top() - cascade[0].top();
    EXPECT_GE(step, Sub(0)->contentsMargins().top());
    for (std::size_t i = 0; i < cascade.size(); ++i) {
        EXPECT_EQ(cascade[i].topLeft(), QPoint(int(i) * step, int(i) * step));
        EXPECT_TRUE(area->rect().contains(cascade[i])) << i;
    }
    RW_EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).back(), active);
    RW_EXPECT_EQ(area->activeSubWindow(), active);
    for (int i = 0; i < 3; ++i)
        ExpectModelFollows(i, "cascade");
    SaveScreenshot(Main(), "MenuCascade1", "windows");

    // Arrange Icons: the two windows behind minimised by their title bars, then the first of
    // them brought back: its icon's place stays empty until Arrange Icons closes the row up.
    std::vector<QMdiSubWindow*> icons;
    for (QMdiSubWindow* sub : area->subWindowList())
        if (sub != active && icons.size() < 2)
            icons.push_back(sub);
    for (QMdiSubWindow* sub : icons) {
        ClickTitleBar(sub, QStyle::SC_TitleBarMinButton);
        RW_ASSERT_TRUE(sub->isMinimized());
    }
    RW_ASSERT_NE(icons[0]->x(), icons[1]->x());
    QMdiSubWindow* back = icons[0]->x() < icons[1]->x() ? icons[0] : icons[1];
    QMdiSubWindow* icon = back == icons[0] ? icons[1] : icons[0];
    DoubleClickTitle(back);
    RW_ASSERT_FALSE(back->isMinimized());
    ASSERT_TRUE(RwClickMenu(Main(), {QStringLiteral("Window1"), QStringLiteral("MenuArrangeIcons1")}));
    RW_EXPECT_TRUE(icon->isMinimized());
    RW_EXPECT_EQ(icon->geometry().bottomLeft(), area->rect().bottomLeft());
    const auto* iconForm = dynamic_cast<TForm*>(Backend().ComponentOf(icon));
    ASSERT_NE(iconForm, nullptr);
    EXPECT_EQ(QPoint(iconForm->Left(), iconForm->Top()), icon->pos());
    SaveScreenshot(Main(), "MenuArrangeIcons1", "windows");

    // Close All: every window is asked; one with changes that the user keeps by Cancel stays.
    TForm* changed = frame->ActiveMDIChild();
    ASSERT_NE(changed, nullptr);
    ASSERT_TRUE(RwKey(Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier));   // a rung inserted
    ASSERT_TRUE(dynamic_cast<TMDIChild*>(changed)->GetLadder()->IsDirty());
    TRwModalScript script;
    script.Press(QStringLiteral("Cancel"));
    ASSERT_TRUE(RwClickMenu(Main(), {QStringLiteral("Window1"), QStringLiteral("MenuCloseAll1")}));
    ASSERT_TRUE(RwEventually([&] { return script.Done(); }));
    Application()->ProcessReleases();
    Settle();
    EXPECT_TRUE(script.Unexpected().empty());
    RW_ASSERT_EQ(frame->LadderWindowCount(), 1);
    EXPECT_EQ(frame->LadderWindow(0)->Form(), changed);
    window = dynamic_cast<TMDIChild*>(changed);
}

// Tile and Cascade leave every window a ladder to work in, in the window size the program starts
// in and maximised, with two to six programs: where the main window has no room to tile them all,
// the windows made active last are tiled, the others lie behind them, and the status line says so.
TEST_F(QtRealWindowArrange, EveryArrangedWindowShowsItsLadderAtTheStartingSizeAndMaximised)
{
    const auto sawLadder = [&](TMDIChild* program, const std::string& what) {
        // A ladder line of three cells beside the rung numbers in sight.
        const CRungParameters& p = *program->GetLadder()->GetLadderParameters();
        const QWidget* pane = Widget(program->SbxLadder);
        EXPECT_TRUE(pane->isVisible()) << what;
        EXPECT_GE(pane->height(), p.GetLadderLineHeight()) << what;
        EXPECT_GE(pane->width(), p.GetColumnStep().x + 3 * (p.GetCoilWidth() + p.GetLineWidth())) << what;
    };
    for (const bool maximised : {false, true}) {
        if (maximised) {
            ASSERT_TRUE(RwMaximise(Main()));
        } else {
            // The size the main window gives itself at start, once the window manager gave it.
            frame->SetBounds(frame->Left(), frame->Top(), 800, 560);
            ASSERT_TRUE(RwMainWindowSized(*frame, Main(), 800, 560));
        }
        Settle();
        for (int count = 2; count <= 6; ++count) {
            while (frame->LadderWindowCount() < count) {
                const int before = frame->LadderWindowCount();
                ASSERT_TRUE(RwKey(Qt::Key_N, Qt::ControlModifier));
                RW_ASSERT_EQ(frame->LadderWindowCount(), before + 1);
            }
            for (const char* item : {"MenuTileHorizontal1", "MenuTileVertical1", "MenuCascade1"}) {
                const std::string what = std::string(maximised ? "maximised, " : "starting size, ") +
                                         std::to_string(count) + " programs, " + item;
                SCOPED_TRACE(what);
                frame->StatusBar->SetSimpleText("");
                ASSERT_TRUE(RwClickMenu(Main(), {QStringLiteral("Window1"), QString::fromLatin1(item)}));
                RW_ASSERT_EQ(Area()->subWindowList(QMdiArea::StackingOrder).size(), count);
                const QList<QMdiSubWindow*> stack = Area()->subWindowList(QMdiArea::StackingOrder);
                // The tiles are the windows on top of the stack; the status line tells how many
                // when not all of them.
                int tiled = count;
                const std::string said = frame->StatusBar->SimpleText();
                if (std::string(item) != "MenuCascade1" && !said.empty())
                    ASSERT_EQ(std::sscanf(said.c_str(), "%d of", &tiled), 1) << said;
                else
                    EXPECT_EQ(said, "");
                EXPECT_GE(tiled, 1);
                for (int i = 0; i < count; ++i) {
                    QMdiSubWindow* sub = stack[i];
                    auto* program = dynamic_cast<TMDIChild*>(Backend().ComponentOf(sub));
                    ASSERT_NE(program, nullptr);
                    const bool onTop = i >= count - tiled;
                    EXPECT_FALSE(sub->isMaximized());
                    // Its title bar in the area, where the user takes it.
                    EXPECT_TRUE(Area()->rect().contains(QRect(sub->pos(), QSize(sub->width(), 20))));
                    if (onTop || std::string(item) == "MenuCascade1")
                        sawLadder(program, program->Caption());
                    if (std::string(item) == "MenuCascade1" || !onTop)
                        continue;
                    // A tile lies in the area and over no other tile.
                    EXPECT_TRUE(Area()->rect().contains(sub->geometry()));
                    for (int j = i + 1; j < count; ++j)
                        EXPECT_FALSE(sub->geometry().intersects(stack[j]->geometry())) << i << " and " << j;
                }
                if (count == 4)
                    SaveScreenshot(Main(), "arranged_" + std::string(maximised ? "maximised_" : "start_") +
                                               std::to_string(count) + "_" + item, "windows");
            }
        }
        // Back to two programs for the other size.
        while (frame->LadderWindowCount() > 1) {
            const int before = frame->LadderWindowCount();
            TForm* last = frame->LadderWindow(before - 1)->Form();
            RwCloseBox(Window(last));
            Application()->ProcessReleases();
            RW_ASSERT_EQ(frame->LadderWindowCount(), before - 1);
        }
    }
}

} // namespace
