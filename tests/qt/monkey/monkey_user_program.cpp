// What the random user does on the main window and the ladder windows.
#include "qt/monkey/monkey_user.h"

#include "app/mdi_frame.h"
#include "editor/mdi_child.h"
#include "ladder/ladder.h"
#include "platform/qt/qt_backend_impl.h"
#include "platform/system/paths.h"
#include "plc/link/link_host.h"
#include "plc/plc.h"
#include "qt/monkey/monkey_report.h"
#include "qt/real_window_support.h"
#include "support/editor_probe.h"
#include "support/editor_views.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QRegion>
#include <QStyle>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QVariant>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>


namespace monkey {

namespace {

// Items never chosen: they end the program (closing the main window is an action of its own).
bool Skipped(const QAction* a)
{
    const QString name = a->objectName();
    return name == QLatin1String("CM_EXIT") || name.startsWith(QLatin1String("MenuExit"));
}

std::string Shown(const QAction* a)
{
    QString text = a->text();
    text.remove(QLatin1Char('&'));
    return (text + QStringLiteral(" [") + a->objectName() + QStringLiteral("]")).toStdString();
}

std::string KeyText(int key, Qt::KeyboardModifiers mods)
{
    return QKeySequence(key | int(mods)).toString().toStdString();
}

std::string At(QPoint p)
{
    return std::to_string(p.x()) + "," + std::to_string(p.y());
}

std::string Mods(Qt::KeyboardModifiers mods)
{
    std::string s;
    if (mods & Qt::ShiftModifier)
        s += "Shift+";
    if (mods & Qt::ControlModifier)
        s += "Ctrl+";
    return s;
}

} // namespace

TMonkeyUser::TMonkeyUser(TMDIFrame& frame, TMonkeyReport& report, unsigned seed, std::string runFolder)
    : frame_(&frame), report_(report), random_(seed), runFolder_(std::move(runFolder))
{
}

int TMonkeyUser::Pick(int n)
{
    return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(random_);
}

void TMonkeyUser::Log(const std::string& what)
{
    report_.Add(what);
}

void TMonkeyUser::Finding(const std::string& what)
{
    Log("finding: " + what);
    findings_.push_back(what);
}

QMainWindow* TMonkeyUser::Main() const
{
    return qobject_cast<QMainWindow*>(TQtBackend::Instance()->WindowOf(frame_));
}

TMDIChild* TMonkeyUser::Active() const
{
    return dynamic_cast<TMDIChild*>(frame_->GetActiveLadderWindow());
}

QWidget* TMonkeyUser::Top(bool& held) const
{
    QWidget* top = QApplication::activePopupWidget();
    if (top == nullptr)
        top = QApplication::activeModalWidget();
    // The main window is the program's windows, whatever Qt says of it meanwhile.
    if (top != nullptr && (!top->isVisible() || top == Main()))
        top = nullptr;
    held = false;
    for (const QPointer<QWidget>& w : held_)
        held = held || (w != nullptr && (w == top || (top != nullptr && w->isAncestorOf(top))));
    return top;
}

void TMonkeyUser::CloseCompleterLists()
{
    // A list that stands alone as a popup is a completer's (a combo box's lies in a frame of its
    // own, a menu is no list).
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* list = qobject_cast<QAbstractItemView*>(w);
        if (list != nullptr && list->isVisible() && (list->windowFlags() & Qt::Popup) == Qt::Popup)
            list->hide();
    }
}

TMonkeyUser::TAction::TAction(TMonkeyUser& user) : user_(user)
{
    std::string seen = user_.SeenState();
    user_.JudgeAction(seen);
    ++user_.actionsTaken;
    user_.actionOpen_ = true;
    user_.actionSeen_ = std::move(seen);
}

TMonkeyUser::TAction::~TAction()
{
    if (user_.actionOpen_)
        user_.JudgeAction(user_.SeenState());
}

void TMonkeyUser::JudgeAction(const std::string& seen)
{
    if (!actionOpen_)
        return;
    actionOpen_ = false;
    if (seen != actionSeen_) {
        ++actionsThatDidSomething;
        actionsWithoutChange_ = 0;
    } else if (++actionsWithoutChange_ == kActionsWithoutChange) {
        Finding("the last " + std::to_string(kActionsWithoutChange) +
                " actions changed nothing the user sees: the random user goes round in a circle");
    }
}

void TMonkeyUser::ActOnProgram()
{
    const TAction action(*this);
    // A day's work: mostly the ladder (keys, clicks, the tool bars, drags) and the menus, now and
    // then the other windows, the window frames, saving and taking back.
    const int roll = Pick(100);
    // The transfers are checked on a schedule of inputs, whatever the dice say.
    const bool errandDue = errand_ == 0 && !goodProgram.empty() && errandEvery_ > 0 && report_.Count() >= nextErrand_;
    if (errand_ != 0) {
        if (report_.Count() - errandStart_ > kErrandInputs)
            ErrandStuck("it has taken " + std::to_string(report_.Count() - errandStart_) + " inputs and is not over");
        else
            RunErrand();
    } else if (errandDue || (roll == 96 && !goodProgram.empty())) {
        StartErrand();
    } else if (frame_->LadderWindowCount() == 0 && roll < 60) {
        QWidget* window = KeyboardWindow();
        Log("key Ctrl+N to " + Receiver(window) + " (no ladder window)");
        hands_.Key(window, Qt::Key_N, Qt::ControlModifier);
    } else if (roll < 12) {
        ClickMenuPath();
    } else if (roll < 24) {
        ClickToolButton(true);
    } else if (roll < 28) {
        ClickToolButton(false);
    } else if (roll < 42) {
        ClickLadder();
    } else if (roll < 50) {
        DragOnLadder();
    } else if (roll < 54) {
        Hover();
    } else if (roll < 71) {
        PressKey();
    } else if (roll < 76) {
        TypeIntoLadder();
    } else if (roll < 78) {
        ActOnStatusBar();
    } else if (roll < 86) {
        ActOnModeless();
    } else if (roll < 92) {
        ActOnLadderWindowFrame();
    } else if (roll < 95) {
        ActOnMainWindow();
    } else if (roll < 96) {
        UndoEverything();
    } else {
        QWidget* window = KeyboardWindow();
        Log("key Ctrl+S to " + Receiver(window));
        hands_.Key(window, Qt::Key_S, Qt::ControlModifier);
    }
    hands_.Settle();
    TakeStall();
    ++actions_;
    if (afterAction)
        afterAction(actions_);
}

QWidget* TMonkeyUser::KeyboardWindow()
{
    hands_.Settle();
    QWidget* window = THands::KeyboardWindow();
    // Where nothing of the program's has the keyboard, the user clicks into the main window first.
    if (window == nullptr || !window->isVisible())
        window = Main();
    hands_.Ready(window);
    return window;
}

std::string TMonkeyUser::Receiver(QWidget* window) const
{
    const QWidget* to = THands::KeyReceiver(window);
    if (to == nullptr)
        return "nothing";
    return to->objectName().isEmpty() ? std::string(to->metaObject()->className()) : to->objectName().toStdString();
}

void TMonkeyUser::TakeStall()
{
    const std::string stall = hands_.TakeStall();
    if (!stall.empty())
        Finding("a stall of the desktop: " + stall);
}

bool TMonkeyUser::ShownInBar(QAction* head) const
{
    // A title the bar has no room for lies where the button of the rest (or a corner's buttons) is.
    QMenuBar* bar = Main()->menuBar();
    const QRect at = bar->actionGeometry(head);
    return at.isValid() && !at.isEmpty() && bar->rect().contains(MenuItemPoint(at)) &&
           bar->childAt(MenuItemPoint(at)) == nullptr;
}

QToolButton* TMonkeyUser::BarOverflow() const
{
    // A bar too narrow for its menus shows the rest behind a button at its end.
    for (QToolButton* more : Main()->menuBar()->findChildren<QToolButton*>())
        if (more->isVisible() && more->parentWidget() == Main()->menuBar())
            return more;
    return nullptr;
}

QMenu* TMonkeyUser::OpenBarMenu(QAction* head)
{
    QMenuBar* bar = Main()->menuBar();
    QPointer<QMenu> menu = head->menu();
    if (menu == nullptr || !ShownInBar(head))
        return nullptr;
    // The menu is this input's own while it opens.
    THold hold(*this, menu);
    hands_.Click(bar, MenuItemPoint(bar->actionGeometry(head)));
    return menu != nullptr && menu->isVisible() ? menu.data() : nullptr;
}

bool TMonkeyUser::ClickThroughOverflow(const std::vector<QString>& path)
{
    // The button opens its list and waits in it: the path is followed from the list's own input.
    QToolButton* more = BarOverflow();
    if (more == nullptr)
        return false;
    Log("menu bar click >> (the menus that do not fit), for " + path.front().toStdString());
    menuPath_ = path;
    menuPathDone_ = false;
    hands_.Click(more, more->rect().center());
    menuPath_.clear();
    return menuPathDone_;
}

void TMonkeyUser::FollowMenuPath(QMenu* list)
{
    const std::vector<QString> path = std::move(menuPath_);
    menuPath_.clear();
    QPointer<QMenu> menu = list;
    for (std::size_t i = 0; i < path.size() && menu != nullptr; ++i) {
        QAction* found = nullptr;
        for (QAction* a : menu->actions())
            if (a->objectName() == path[i] || (a->menu() != nullptr && a->menu()->objectName() == path[i]))
                found = a;
        if (found == nullptr || !found->isEnabled() || (found->menu() != nullptr && !found->menu()->isEnabled()))
            break;
        if (found->menu() != nullptr) {
            Log("popup open \"" + Shown(found) + "\"");
            menu = OpenSubMenu(menu, found);
            continue;
        }
        Log("popup click \"" + Shown(found) + "\"");
        menuPathDone_ = true;
        hands_.Click(menu, MenuItemPoint(menu->actionGeometry(found)));
        return;
    }
    // Not there or greyed: the lists are closed as the user closes them.
    for (int k = 0; k < 4 && QApplication::activePopupWidget() != nullptr; ++k)
        hands_.Key(QApplication::activePopupWidget(), Qt::Key_Escape);
}

QMenu* TMonkeyUser::OpenSubMenu(QMenu* menu, QAction* item)
{
    QPointer<QMenu> sub = item->menu();
    if (sub == nullptr || !sub->isEnabled() || !item->isEnabled())
        return nullptr;
    THold hold(*this, sub);
    // A click on the item opens its menu a moment later (a hand resting on it would too).
    hands_.Click(menu, MenuItemPoint(menu->actionGeometry(item)));
    if (sub == nullptr || !QtTest::WaitFor([sub, menu = QPointer<QMenu>(menu)] {
            return sub == nullptr || sub->isVisible() || menu == nullptr || !menu->isVisible();
        }))
        return nullptr;
    hands_.Settle();
    return sub != nullptr && sub->isVisible() ? sub.data() : nullptr;
}

void TMonkeyUser::ClickMenuPath()
{
    QMainWindow* main = Main();
    QList<QAction*> heads;
    for (QAction* a : main->menuBar()->actions())
        if (a->menu() != nullptr && a->isEnabled() && a->isVisible() && ShownInBar(a))
            heads << a;
    // The button of the menus that do not fit is one more of the bar's.
    QToolButton* more = BarOverflow();
    const int pick = Pick(int(heads.size()) + (more != nullptr ? 1 : 0));
    if (pick >= heads.size()) {
        if (more != nullptr) {
            // Its list waits in a loop of its own, where the next inputs go.
            Log("menu bar click >> (the menus that do not fit)");
            hands_.Click(more, more->rect().center());
        }
        return;
    }
    QAction* head = heads[pick];
    Log("menu bar click " + Shown(head));
    // The menus it goes down are this input's own until an item is clicked.
    std::vector<std::unique_ptr<THold>> holds;
    holds.push_back(std::make_unique<THold>(*this, head->menu()));
    QPointer<QMenu> menu = OpenBarMenu(head);
    // Down the menus as they open, each item chosen among those shown then.
    for (int depth = 0; depth < 4 && menu != nullptr && menu->isVisible(); ++depth) {
        QList<QAction*> items;
        for (QAction* a : menu->actions())
            if (a->isEnabled() && a->isVisible() && !a->isSeparator() && !Skipped(a))
                items << a;
        if (items.isEmpty() || Chance(5)) {
            // The key closes the menu on top; the next input goes to the one below if one is left.
            Log("menu Escape");
            hands_.Key(menu, Qt::Key_Escape);
            return;
        }
        QAction* item = items[Pick(int(items.size()))];
        if (item->menu() != nullptr) {
            Log("menu open " + Shown(item));
            holds.push_back(std::make_unique<THold>(*this, item->menu()));
            menu = OpenSubMenu(menu, item);
            continue;
        }
        Log("menu click " + Shown(item));
        // The item's command may open windows of its own, which get their inputs.
        if (!hands_.Ready(menu))
            return;
        holds.clear();
        hands_.ClickNow(menu, MenuItemPoint(menu->actionGeometry(item)));
        return;
    }
}

bool TMonkeyUser::ClickMenuItems(const std::vector<QString>& path)
{
    QMainWindow* main = Main();
    QMenu* bar = RwBarMenu(main, path.front());
    if (bar == nullptr || !bar->isEnabled())
        return false;
    if (!ShownInBar(bar->menuAction()))
        return ClickThroughOverflow(path);
    std::vector<std::unique_ptr<THold>> holds;
    holds.push_back(std::make_unique<THold>(*this, bar));
    QPointer<QMenu> menu = OpenBarMenu(bar->menuAction());
    if (menu == nullptr)
        return false;
    for (std::size_t i = 1; i < path.size(); ++i) {
        QAction* found = nullptr;
        for (QAction* a : menu->actions())
            if (a->objectName() == path[i] || (a->menu() != nullptr && a->menu()->objectName() == path[i]))
                found = a;
        if (found == nullptr || !found->isEnabled()) {
            if (std::getenv("VARNOLT_MONKEY_DEBUG") != nullptr) {
                std::string names;
                for (QAction* a : main->menuBar()->actions())
                    names += " " + (a->menu() ? a->menu()->objectName() : a->text()).toStdString();
                std::string items;
                for (QAction* a : menu->actions())
                    items += " " + a->objectName().toStdString() + (a->isEnabled() ? "" : "(off)");
                std::fprintf(stderr, "menu path failed at %s: bar%s; items%s\n", path[i].toStdString().c_str(),
                             names.c_str(), items.c_str());
            }
            // The menus are closed as the user closes them: Escape on each.
            for (int k = 0; k < 4 && QApplication::activePopupWidget() != nullptr; ++k)
                hands_.Key(QApplication::activePopupWidget(), Qt::Key_Escape);
            return false;
        }
        if (found->menu() != nullptr) {
            holds.push_back(std::make_unique<THold>(*this, found->menu()));
            menu = OpenSubMenu(menu, found);
            if (menu == nullptr)
                return false;
            continue;
        }
        if (!hands_.Ready(menu))
            return false;
        holds.clear();
        hands_.ClickNow(menu, MenuItemPoint(menu->actionGeometry(found)));
        return true;
    }
    return false;
}

void TMonkeyUser::ClickToolButton(bool instructionBars)
{
    TMDIChild* active = Active();
    QWidget* child = active != nullptr ? TQtBackend::Instance()->WindowOf(active) : nullptr;
    QList<QToolButton*> buttons;
    for (QToolButton* b : Main()->findChildren<QToolButton*>()) {
        if (!b->isVisible() || !b->isEnabled() || b->window() != Main())
            continue;
        const bool inChild = child != nullptr && child->isAncestorOf(b);
        // The sub-windows' own title buttons are no tool bar.
        if (qobject_cast<QMdiSubWindow*>(b->parentWidget()) != nullptr)
            continue;
        if (inChild == instructionBars && (inChild || b->objectName() != QString()))
            buttons << b;
    }
    if (buttons.isEmpty())
        return;
    QToolButton* b = buttons[Pick(int(buttons.size()))];
    const std::string tip = (b->toolTip().isEmpty() ? b->text() : b->toolTip()).toStdString();
    Log(std::string(instructionBars ? "instruction bar" : "tool bar") + " button " + b->objectName().toStdString() +
        " (" + tip + ")");
    hands_.Click(b, b->rect().center());
    // The instruction placed where the user clicks next.
    if (instructionBars && Chance(80) && Active() != nullptr) {
        QWidget* image = TQtBackend::Instance()->WidgetOf(Active()->ImgLadder);
        if (image != nullptr && image->isVisible()) {
            const QPoint at = RandomLadderPoint(image);
            Log("ladder click at " + At(at));
            hands_.Click(image, at);
        }
    }
}

QPoint TMonkeyUser::RandomLadderPoint(QWidget* image)
{
    // Mostly where the rungs are: the top of the program and the first columns.
    const int w = std::max(1, image->width()), h = std::max(1, image->height());
    if (Chance(70))
        return QPoint(Pick(std::min(w, 700)), Pick(std::min(h, 300)));
    return QPoint(Pick(w), Pick(h));
}

void TMonkeyUser::ClickLadder()
{
    TMDIChild* active = Active();
    QWidget* image = active != nullptr ? TQtBackend::Instance()->WidgetOf(active->ImgLadder) : nullptr;
    if (image == nullptr || !image->isVisible())
        return;
    const QPoint at = RandomLadderPoint(image);
    const int how = Pick(14);
    if (how < 5) {
        Log("ladder click at " + At(at));
        hands_.Click(image, at);
    } else if (how < 7) {
        Log("ladder Shift+click at " + At(at));
        hands_.Click(image, at, Qt::LeftButton, Qt::ShiftModifier);
    } else if (how < 9) {
        Log("ladder Ctrl+click at " + At(at));
        hands_.Click(image, at, Qt::LeftButton, Qt::ControlModifier);
    } else if (how < 11) {
        Log("ladder right click at " + At(at));
        hands_.Click(image, at, Qt::RightButton);
    } else {
        Log("ladder double click at " + At(at));
        hands_.Click(image, at, Qt::LeftButton, Qt::NoModifier, true);
    }
}

void TMonkeyUser::DragOnLadder()
{
    TMDIChild* active = Active();
    QWidget* image = active != nullptr ? TQtBackend::Instance()->WidgetOf(active->ImgLadder) : nullptr;
    if (image == nullptr || !image->isVisible())
        return;
    const QPoint from = RandomLadderPoint(image);
    const QPoint to(std::clamp(from.x() + Pick(301) - 100, 0, image->width() - 1),
                    std::clamp(from.y() + Pick(161) - 60, 0, image->height() - 1));
    const Qt::KeyboardModifiers mods = Chance(15) ? Qt::ShiftModifier : Qt::NoModifier;
    Log("ladder " + Mods(mods) + "drag from " + At(from) + " to " + At(to) + " (tool " +
        std::to_string(ChosenTool(*active)) + ")");
    hands_.Drag(image, from, to, mods);
}

void TMonkeyUser::Hover()
{
    QMainWindow* main = Main();
    QList<QWidget*> targets;
    for (QWidget* w : main->findChildren<QWidget*>())
        if (w->isVisible() && w->width() > 4 && w->height() > 4 &&
            (qobject_cast<QToolButton*>(w) != nullptr || w->objectName() == QLatin1String("ImgLadder") ||
             w->objectName() == QLatin1String("StatusBar")))
            targets << w;
    if (targets.isEmpty())
        return;
    QWidget* w = targets[Pick(int(targets.size()))];
    const QPoint from(Pick(w->width()), Pick(w->height())), to(Pick(w->width()), Pick(w->height()));
    Log("mouse over " + w->objectName().toStdString() + " from " + At(from) + " to " + At(to));
    hands_.Hover(w, from, to);
}

void TMonkeyUser::PressKey()
{
    // The keys of the ladder window, as the README's table has them, and the window keys.
    static const std::pair<int, Qt::KeyboardModifiers> kKeys[] = {
        {Qt::Key_Left, Qt::NoModifier}, {Qt::Key_Right, Qt::NoModifier}, {Qt::Key_Up, Qt::NoModifier},
        {Qt::Key_Down, Qt::NoModifier}, {Qt::Key_Left, Qt::NoModifier}, {Qt::Key_Right, Qt::NoModifier},
        {Qt::Key_Up, Qt::NoModifier}, {Qt::Key_Down, Qt::NoModifier},
        {Qt::Key_Left, Qt::ShiftModifier}, {Qt::Key_Right, Qt::ShiftModifier}, {Qt::Key_Up, Qt::ShiftModifier},
        {Qt::Key_Down, Qt::ShiftModifier}, {Qt::Key_Left, Qt::ControlModifier}, {Qt::Key_Right, Qt::ControlModifier},
        {Qt::Key_Up, Qt::ControlModifier}, {Qt::Key_Down, Qt::ControlModifier},
        {Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier}, {Qt::Key_Down, Qt::ShiftModifier | Qt::ControlModifier},
        {Qt::Key_Home, Qt::NoModifier}, {Qt::Key_End, Qt::NoModifier}, {Qt::Key_Home, Qt::ControlModifier},
        {Qt::Key_End, Qt::ControlModifier}, {Qt::Key_PageUp, Qt::NoModifier}, {Qt::Key_PageDown, Qt::NoModifier},
        {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Backspace, Qt::NoModifier},
        {Qt::Key_Plus, Qt::NoModifier}, {Qt::Key_Minus, Qt::NoModifier}, {Qt::Key_F1, Qt::NoModifier},
        {Qt::Key_E, Qt::ControlModifier}, {Qt::Key_Delete, Qt::NoModifier}, {Qt::Key_Insert, Qt::ControlModifier},
        {Qt::Key_Delete, Qt::ControlModifier}, {Qt::Key_L, Qt::ControlModifier}, {Qt::Key_Insert, Qt::NoModifier},
        {Qt::Key_Insert, Qt::ShiftModifier}, {Qt::Key_Delete, Qt::ShiftModifier},
        {Qt::Key_Insert, Qt::ShiftModifier | Qt::ControlModifier}, {Qt::Key_Delete, Qt::ShiftModifier | Qt::ControlModifier},
        {Qt::Key_R, Qt::ControlModifier}, {Qt::Key_J, Qt::ControlModifier}, {Qt::Key_Q, Qt::ControlModifier},
        {Qt::Key_B, Qt::ControlModifier}, {Qt::Key_M, Qt::ControlModifier}, {Qt::Key_A, Qt::ControlModifier},
        {Qt::Key_X, Qt::ControlModifier}, {Qt::Key_C, Qt::ControlModifier}, {Qt::Key_V, Qt::ControlModifier},
        {Qt::Key_C, Qt::ControlModifier}, {Qt::Key_V, Qt::ControlModifier}, {Qt::Key_Z, Qt::ControlModifier},
        {Qt::Key_Z, Qt::ControlModifier}, {Qt::Key_F, Qt::ControlModifier}, {Qt::Key_S, Qt::ControlModifier},
        {Qt::Key_N, Qt::ControlModifier}, {Qt::Key_O, Qt::ControlModifier}, {Qt::Key_P, Qt::ControlModifier},
        {Qt::Key_Tab, Qt::ControlModifier}, {Qt::Key_F4, Qt::ControlModifier}, {Qt::Key_Escape, Qt::NoModifier},
        {Qt::Key_Tab, Qt::NoModifier}, {Qt::Key_F, Qt::AltModifier}, {Qt::Key_E, Qt::AltModifier},
        {Qt::Key_O, Qt::AltModifier}, {Qt::Key_C, Qt::AltModifier}, {Qt::Key_W, Qt::AltModifier},
        {Qt::Key_H, Qt::AltModifier}, {Qt::Key_V, Qt::AltModifier}, {Qt::Key_L, Qt::AltModifier},
        {Qt::Key_S, Qt::NoModifier}, {Qt::Key_R, Qt::NoModifier},
    };
    int key = 0;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    if (Chance(12)) {
        key = Qt::Key_F2 + Pick(11);   // F2 to F12
    } else {
        const auto& k = kKeys[Pick(int(std::size(kKeys)))];
        key = k.first;
        mods = k.second;
    }
    QWidget* window = KeyboardWindow();
    Log("key " + KeyText(key, mods) + " to " + Receiver(window));
    hands_.Key(window, key, mods);
}

void TMonkeyUser::TypeIntoLadder()
{
    // A letter asks for an instruction by name; digits and signs go to what has the keyboard.
    static const char* const kTyped[] = {"L", "O", "M", "T", "C", "A", "1", "5", "+", "-", "ld", "out", "mov"};
    const QString text = QString::fromLatin1(kTyped[Pick(int(std::size(kTyped)))]);
    QWidget* window = KeyboardWindow();
    Log("type " + Quoted(text.toStdString()) + " to " + Receiver(window));
    Type(window, text);
}

void TMonkeyUser::ActOnStatusBar()
{
    TMDIChild* active = Active();
    QWidget* bar = active != nullptr ? TQtBackend::Instance()->WidgetOf(active->StatusBar) : nullptr;
    if (bar == nullptr || !bar->isVisible())
        return;
    const QPoint at(Pick(std::max(1, bar->width())), std::max(1, bar->height()) / 2);
    const bool twice = Chance(60);
    Log(std::string("status bar ") + (twice ? "double click" : "click") + " at " + At(at));
    hands_.Click(bar, at, Qt::LeftButton, Qt::NoModifier, twice);
}

std::vector<QWidget*> TMonkeyUser::ModelessWindows() const
{
    const auto modeless = [this](QWidget* w) {
        return w != nullptr && w->isVisible() && w->isWindow() && w != Main() && !w->isModal() &&
               qobject_cast<QMenu*>(w) == nullptr &&
               (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog || w->windowType() == Qt::Tool);
    };
    std::vector<QWidget*> windows;
    for (TForm* f : Application()->Forms())
        if (QWidget* w = TQtBackend::Instance()->WindowOf(f); modeless(w) &&
                                                             std::find(windows.begin(), windows.end(), w) == windows.end())
            windows.push_back(w);
    std::vector<QWidget*> others;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (modeless(w) && std::find(windows.begin(), windows.end(), w) == windows.end())
            others.push_back(w);
    const auto key = [](const QWidget* w) {
        return std::string(w->metaObject()->className()) + "/" + w->objectName().toStdString() + "/" +
               w->windowTitle().toStdString();
    };
    std::stable_sort(others.begin(), others.end(), [&](QWidget* a, QWidget* b) { return key(a) < key(b); });
    windows.insert(windows.end(), others.begin(), others.end());
    return windows;
}

long TMonkeyUser::WindowNumber(const TMDIChild* window) const
{
    QWidget* w = window != nullptr ? TQtBackend::Instance()->WindowOf(window) : nullptr;
    if (w == nullptr)
        return 0;
    // Kept on the widget: it goes with the window, and one made where it was has none.
    QVariant number = w->property("monkeyWindowNumber");
    if (!number.isValid()) {
        number = QVariant::fromValue<qlonglong>(++windowsNumbered_);
        w->setProperty("monkeyWindowNumber", number);
    }
    return long(number.toLongLong());
}

void TMonkeyUser::ActOnModeless()
{
    const std::vector<QWidget*> windows = ModelessWindows();
    if (!windows.empty() && Chance(75)) {
        ActOnWindow(windows[std::size_t(Pick(int(windows.size())))], false);
        return;
    }
    // Bring one up as the user does: Find, the tag browser, the error list, PLC Status, monitoring.
    static const char* const kOpeners[][2] = {
        {"Edit1", "MenuFind1"},           {"Edit1", "MenuTagNameEditor"},       {"P1", "ConvertShowErrors1"},
        {"O1", "MenuMonitor1"},           {"O1", "MenuCommError1"},             {"MenuOnline2", "MenuPlcStatus2"},
        {"MenuOnline2", "MenuDirectMonitor2"}, {"MenuOnline2", "MenuBatchMonitor2"},
        {"MenuOnline2", "MenuWriteOperand2"},  {"MenuOnline2", "MenuSetReset2"}, {"Edit2", "MenuFind2"},
    };
    const auto& opener = kOpeners[Pick(int(std::size(kOpeners)))];
    const std::vector<QString> path = {QString::fromLatin1(opener[0]), QString::fromLatin1(opener[1])};
    Log(std::string("menu path ") + opener[0] + " > " + opener[1]);
    if (!ClickMenuItems(path))
        Log("  (not there or greyed: nothing clicked)");
}

QMdiArea* TMonkeyUser::Area() const
{
    QMainWindow* main = Main();
    return main != nullptr ? main->findChild<QMdiArea*>() : nullptr;
}

std::vector<QMdiSubWindow*> TMonkeyUser::LadderWindows() const
{
    std::vector<QMdiSubWindow*> subs;
    if (QMdiArea* area = Area())
        for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder))
            if (sub->isVisible() && dynamic_cast<TMDIChild*>(TQtBackend::Instance()->ComponentOf(sub)) != nullptr)
                subs.push_back(sub);
    return subs;
}

std::string TMonkeyUser::WindowLabel(QMdiSubWindow* sub) const
{
    auto* child = dynamic_cast<TMDIChild*>(TQtBackend::Instance()->ComponentOf(sub));
    std::string label = "ladder window " + std::to_string(WindowNumber(child));
    if (child != nullptr && child->GetLadder() != nullptr)
        label += " (" + child->GetLadder()->GetFilename() + ")";
    if (sub->isMinimized())
        label += " minimised";
    else if (sub->isMaximized())
        label += " maximised";
    return label;
}

QRegion TMonkeyUser::ShownPart(QMdiSubWindow* sub) const
{
    // In the area's coordinates: what of the window no window above it covers.
    QMdiArea* area = Area();
    QRegion shown = QRegion(sub->geometry()) & QRegion(area->viewport()->rect());
    const QList<QMdiSubWindow*> stack = area->subWindowList(QMdiArea::StackingOrder);
    for (qsizetype i = stack.indexOf(sub) + 1; i < stack.size(); ++i)
        if (stack[i]->isVisible())
            shown -= QRegion(stack[i]->geometry());
    return shown;
}

void TMonkeyUser::ActOnLadderWindowFrame()
{
    // What a desktop user does between programs: the keys that go to the next or the one before,
    // a click into a window that is not the active one (behind another, tiled beside it, or
    // minimised), the buttons of a title bar, the Window menu's arrangements, a title bar or a
    // corner dragged.
    const std::vector<QMdiSubWindow*> subs = LadderWindows();
    if (subs.empty())
        return;
    QMdiArea* area = Area();
    const int what = Pick(15);
    if (what < 3) {
        static const std::pair<int, Qt::KeyboardModifiers> kWindowKeys[] = {
            {Qt::Key_Tab, Qt::ControlModifier},
            {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier},
            {Qt::Key_F6, Qt::ControlModifier}};
        const auto& [key, mods] = kWindowKeys[what];
        QWidget* window = KeyboardWindow();
        Log("key " + KeyText(key, mods) + " to " + Receiver(window) + " (the next window)");
        hands_.Key(window, key, mods);
        return;
    }
    if (what < 7) {
        ClickIntoLadderWindow(subs);
        return;
    }
    // Mostly the active window, now and then another.
    QMdiSubWindow* sub = area->currentSubWindow();
    if (sub == nullptr || !sub->isVisible() || Chance(40))
        sub = subs[std::size_t(Pick(int(subs.size())))];
    if (what < 10) {
        static const struct {
            QStyle::SubControl control;
            const char* name;
        } kButtons[] = {{QStyle::SC_TitleBarMinButton, "minimise"},
                        {QStyle::SC_TitleBarMaxButton, "maximise"},
                        {QStyle::SC_TitleBarNormalButton, "restore"},
                        {QStyle::SC_TitleBarCloseButton, "close"}};
        // The buttons the title bar shows where no window above covers them.
        std::vector<std::size_t> shown;
        const QRegion visible = ShownPart(sub);
        for (std::size_t i = 0; i < std::size(kButtons); ++i) {
            QPoint at;
            QWidget* on = THands::TitleButton(sub, kButtons[i].control, at);
            if (on != nullptr && (on != sub || visible.contains(sub->mapToParent(at))))
                shown.push_back(i);
        }
        if (shown.empty()) {
            Log("title-bar buttons of " + WindowLabel(sub) + ": none shows");
            return;
        }
        const auto& button = kButtons[shown[std::size_t(Pick(int(shown.size())))]];
        QPoint at;
        QWidget* on = THands::TitleButton(sub, button.control, at);
        Log("title-bar button " + std::string(button.name) + " of " + WindowLabel(sub));
        hands_.Click(on, at);
        return;
    }
    if (what == 10) {
        const QPoint at = THands::TitleText(sub);
        if (at.x() < 0 || !ShownPart(sub).contains(sub->mapToParent(at))) {
            Log("title of " + WindowLabel(sub) + ": none shows");
            return;
        }
        Log("title double click of " + WindowLabel(sub));
        hands_.Click(sub, at, Qt::LeftButton, Qt::NoModifier, true);
        return;
    }
    if (what < 13) {
        // The monitoring window has a menu of its own, with the same arrangements.
        const QString suffix = RwBarMenu(Main(), QStringLiteral("Window2")) != nullptr ? QStringLiteral("2")
                                                                                       : QStringLiteral("1");
        static const char* const kArrangements[] = {"MenuCascade", "MenuTileHorizontal", "MenuTileVertical",
                                                    "MenuArrangeIcons"};
        const QString item = QString::fromLatin1(kArrangements[Pick(int(std::size(kArrangements)))]) + suffix;
        Log("menu path Window" + suffix.toStdString() + " > " + item.toStdString());
        if (!ClickMenuItems({QStringLiteral("Window") + suffix, item}))
            Log("  (not there or greyed: nothing clicked)");
        return;
    }
    if (what == 13) {
        // The title bar dragged: the window moves.
        const QPoint from = THands::TitleText(sub);
        if (from.x() < 0 || !ShownPart(sub).contains(sub->mapToParent(from))) {
            Log("title of " + WindowLabel(sub) + ": none shows");
            return;
        }
        const QPoint to(from.x() + Pick(200) - 100, from.y() + Pick(120) - 40);
        Log("title drag of " + WindowLabel(sub) + " from " + At(from) + " to " + At(to));
        hands_.Drag(sub, from, to);
        return;
    }
    // The bottom right corner dragged: the window resizes.
    const QPoint from(sub->width() - 2, sub->height() - 2), to(from.x() + Pick(300) - 200, from.y() + Pick(200) - 150);
    if (sub->isMaximized() || !ShownPart(sub).contains(sub->mapToParent(from))) {
        Log("corner of " + WindowLabel(sub) + ": none shows");
        return;
    }
    Log("corner drag of " + WindowLabel(sub) + " from " + At(from) + " to " + At(to));
    hands_.Drag(sub, from, to);
}

void TMonkeyUser::ClickIntoLadderWindow(const std::vector<QMdiSubWindow*>& subs)
{
    QMdiArea* area = Area();
    // Mostly a window that is not the active one.
    std::vector<QMdiSubWindow*> back;
    for (QMdiSubWindow* sub : subs)
        if (sub != area->currentSubWindow())
            back.push_back(sub);
    QMdiSubWindow* sub = !back.empty() && Chance(85) ? back[std::size_t(Pick(int(back.size())))]
                                                     : subs[std::size_t(Pick(int(subs.size())))];
    const QRegion shown = ShownPart(sub);
    // Its title, or anywhere in it (the ladder, its tool bars, its status line) that shows.
    QPoint at(-1, -1);
    const bool title = sub->isMinimized() || Chance(30);
    if (title) {
        const QPoint text = THands::TitleText(sub);
        if (text.x() >= 0 && shown.contains(sub->mapToParent(text)))
            at = text;
    }
    if (at.x() < 0) {
        const QRect inner(sub->mapToParent(sub->contentsRect().topLeft()), sub->contentsRect().size());
        const QRegion inside = shown & QRegion(inner);
        if (inside.isEmpty()) {
            Log("click into " + WindowLabel(sub) + ": no part of it shows");
            return;
        }
        std::vector<QRect> parts(inside.begin(), inside.end());
        const QRect part = parts[std::size_t(Pick(int(parts.size())))];
        at = sub->mapFromParent(part.topLeft() + QPoint(Pick(part.width()), Pick(part.height())));
    }
    const std::string label = WindowLabel(sub);
    Log("click into " + label + " at " + At(at) + (at == THands::TitleText(sub) ? " (its title)" : ""));
    QPointer<QMdiSubWindow> clicked(sub);
    hands_.Click(sub, at);
    // As in any desktop program, the window clicked into is the active one from then on.
    if (clicked != nullptr && clicked->isVisible() && QApplication::activeModalWidget() == nullptr &&
        QApplication::activePopupWidget() == nullptr && DesktopsActiveWindow() && area->currentSubWindow() != clicked) {
        QMdiSubWindow* now = area->currentSubWindow();
        Finding("a click into " + label + " did not make it the active window (the active one: " +
                (now != nullptr ? WindowLabel(now) : std::string("none")) + ")");
    }
}

void TMonkeyUser::ActOnMainWindow()
{
    QMainWindow* main = Main();
    const int what = Pick(8);
    // A maximised window has no edge to drag and goes back to its own size as its title is
    // dragged: the window manager restores it first (and has done so before the next input).
    if (what <= 3 && main->isMaximized()) {
        Log("main window restored");
        main->showNormal();
        hands_.Settle();
        if (hands_.OnXServer())
            QtTest::WaitFor([main] { return !main->isMaximized(); });
        hands_.Settle();
    }
    switch (what) {
    case 0: case 1: case 2: {
        // The window manager's resize, as the user drags the frame's edge.
        const QSize size(400 + Pick(900), 300 + Pick(600));
        Log("main window resized to " + std::to_string(size.width()) + "x" + std::to_string(size.height()));
        main->resize(size);
        break;
    }
    case 3:
        Log("main window moved");
        main->move(Pick(200), Pick(200));
        break;
    case 4: {
        Log("main window minimise, then restore");
        // The window manager takes a window away after a moment of its own (it may show it
        // shrinking first) and shows it again: the hand waits for each, by what the window shows.
        QPointer<QWindow> shown(main->windowHandle());
        main->showMinimized();
        hands_.Settle();
        if (hands_.OnXServer() && shown != nullptr)
            QtTest::WaitFor([shown] { return shown == nullptr || !shown->isExposed(); });
        hands_.Settle();
        main->showNormal();
        hands_.Ready(main);
        if (hands_.OnXServer() && shown != nullptr)
            QtTest::WaitFor([shown] { return shown == nullptr || shown->isExposed(); });
        break;
    }
    case 5:
        Log("main window maximise");
        main->showMaximized();
        hands_.Settle();
        // Maximised by the desktop, it stays so: the program takes the state the desktop gave it.
        if (hands_.OnXServer() && !main->isMaximized())
            Finding("the main window maximised by the window manager is not maximised once that is over (" +
                    std::to_string(main->width()) + "x" + std::to_string(main->height()) + ")");
        break;
    default:
        // The close box: every unsaved program asks, and the answers decide whether the program ends.
        Log("main window close box");
        hands_.CloseBox(main);
        if (!main->isVisible()) {
            Log("main window shown again (the program was ended)");
            main->show();
            hands_.Ready(main);
        }
        break;
    }
    hands_.Settle();
}

void TMonkeyUser::StartErrand()
{
    ++errands;
    stopMonitoringTries_ = 0;
    errandStart_ = report_.Count();
    nextErrand_ = report_.Count() + errandEvery_;
    errandTransfersBefore_ = transfersChecked;
    errandSaid_.clear();
    errandPressed_.clear();
    // A fresh copy each time: the user may have changed or saved over the one of the last errand.
    errandProgram_ = runFolder_ + "/errands/transfer" + std::to_string(errands) + ".ldr";
    std::error_code ec;
    std::filesystem::create_directories(runFolder_ + "/errands", ec);
    std::filesystem::copy_file(goodProgram, errandProgram_, std::filesystem::copy_options::overwrite_existing, ec);
    if (!goodSymbols.empty() && std::filesystem::exists(goodSymbols))
        std::filesystem::copy_file(goodSymbols, std::filesystem::path(errandProgram_).replace_extension(".SYM"),
                                   std::filesystem::copy_options::overwrite_existing, ec);
    if (resetPlc) {
        resetPlc();
        // What the PLCs hold now is no transfer.
        plcProgram_.resize(plcPrograms.size());
        for (std::size_t i = 0; i < plcPrograms.size(); ++i)
            plcProgram_[i] = plcPrograms[i]();
    }
    Log("errand " + std::to_string(errands) + ": open " + errandProgram_ + ", set " + plcPort +
        " back in Communication Settings, download the program, upload it again, set " + runPort + " again");
    errand_ = 1;
    // The errand opens two windows (its program and the upload): with too many open, some are
    // closed first, as a user does, their changes dropped.
    closingForErrand_ = true;
    // The one on top each time (the active one), by its close button where it shows one, else by
    // Ctrl+F4.
    for (int tries = 0; tries < TMDIFrame::kMaxLadderWindows && frame_->LadderWindowCount() > TMDIFrame::kMaxLadderWindows - 2;
         ++tries) {
        QMdiSubWindow* sub = Area() != nullptr ? Area()->currentSubWindow() : nullptr;
        QPoint at;
        QWidget* on = sub != nullptr ? THands::TitleButton(sub, QStyle::SC_TitleBarCloseButton, at) : nullptr;
        // A button the area does not show (scrolled out of it) is no button for the hand.
        if (on != nullptr && on == sub && !ShownPart(sub).contains(sub->mapToParent(at)))
            on = nullptr;
        if (on != nullptr) {
            Log("title-bar button close of " + WindowLabel(sub) + " (errand)");
            hands_.Click(on, at);
        } else {
            hands_.Ready(Main());
            Log("key Ctrl+F4 to " + Receiver(Main()) + " (errand)");
            hands_.Key(Main(), Qt::Key_F4, Qt::ControlModifier);
        }
    }
    closingForErrand_ = false;
    for (int phase = 0; phase < 4 && errand_ != 0 && StopMonitoringForErrand(); ++phase) {
    }
    if (errand_ == 0)
        return;
    // By the menu: the keys go to whichever window has the keyboard, which may be another's.
    Log("menu path File1 > CM_FILEOPEN (errand)");
    if (!ClickMenuItems({QStringLiteral("File1"), QStringLiteral("CM_FILEOPEN")}))
        EndErrand("File > Open was not there or greyed");
}

void TMonkeyUser::RunErrand()
{
    // The steps between the modal windows, which AnswerForErrand answers.
    TMDIChild* active = Active();
    const bool opened = active != nullptr && active->GetLadder() != nullptr && active->HoldsFile(errandProgram_);
    static const struct {
        const char* menu;
        const char* item;
    } kSteps[] = {
        {"MnuConfigure", "MenuCommunications"},   // 1 -> 2: the PLC's port
        {"O1", "MenuDownload1"},                  // 2 -> 3
        {"O1", "MenuUpload1"},                    // 3 -> 4
        {"MnuConfigure", "MenuCommunications"},   // 4 -> 5: the run's port again
    };
    // The upload opens a window of its own: setting the run's port back needs none in particular.
    if (!opened && errand_ < 4) {
        EndErrand(errand_ == 1 ? "the program did not open" : "its window was no longer the active one");
        return;
    }
    if (errand_ >= 5) {
        EndErrand("");
        return;
    }
    // A window that monitors its port has the port busy and its menus for monitoring.
    if (StopMonitoringForErrand())
        return;
    const auto& step = kSteps[errand_ - 1];
    ++errand_;
    errandPressed_.clear();
    Log(std::string("menu path ") + step.menu + " > " + step.item + " (errand)");
    if (!ClickMenuItems({QString::fromLatin1(step.menu), QString::fromLatin1(step.item)}))
        EndErrand(std::string(step.item) + " was not there or greyed");
}

bool TMonkeyUser::StopMonitoringForErrand()
{
    // The menus of monitoring are up (the active window's port monitors, or the window that
    // monitors is the active one).
    TMDIChild* active = Active();
    const bool monitoring = (active != nullptr && active->GetPlc() != nullptr &&
                             IsPortMonitoring(active->GetPlc()->GetComPort())) ||
                            RwBarMenu(Main(), QStringLiteral("MenuOnline2")) != nullptr;
    if (!monitoring)
        return false;
    if (stopMonitoringTries_ >= kStopMonitoringTries) {
        ErrandStuck("monitoring is still on after " + std::to_string(stopMonitoringTries_) + " tries to end it");
        return true;
    }
    // Monitoring goes off only with the online windows closed, as the menu says by greying it.
    if (++stopMonitoringTries_ % 2 == 1) {
        const std::vector<QWidget*> open = ModelessWindows();
        std::vector<QPointer<QWidget>> closing(open.begin(), open.end());
        for (const QPointer<QWidget>& w : closing) {
            if (w == nullptr || !w->isVisible())
                continue;
            Log("window " + w->objectName().toStdString() + " / " + w->windowTitle().toStdString() +
                ": close box (errand: monitoring off)");
            if (w->objectName() == QLatin1String("TagBrowser"))
                ForgetUndoFloors("a tag renamed in the Tag Name Editor since");
            hands_.CloseBox(w);
        }
        if (!closing.empty())
            return true;
    }
    // The window that monitors has the menus of monitoring, where Monitor ends it; one whose PLC
    // is not the one read keeps the edit menus, whose Online > Monitor ("End Monitoring on COMn")
    // ends it all the same.
    const bool monitorMenus = RwBarMenu(Main(), QStringLiteral("MenuOnline2")) != nullptr;
    const QString menu = monitorMenus ? QStringLiteral("MenuOnline2") : QStringLiteral("O1");
    const QString item = monitorMenus ? QStringLiteral("MenuMonitor") : QStringLiteral("MenuMonitor1");
    Log("menu path " + menu.toStdString() + " > " + item.toStdString() + " (errand: monitoring off)");
    if (!ClickMenuItems({menu, item}))
        Log("  (not there or greyed: nothing clicked)");
    return true;
}

void TMonkeyUser::ErrandStuck(const std::string& why)
{
    Finding("errand " + std::to_string(errands) + " cannot go on: " + why +
            (plcState ? "; at the end " + plcState() : std::string()));
    errand_ = 0;
}

void TMonkeyUser::EndErrand(const std::string& failure)
{
    const int checked = transfersChecked - errandTransfersBefore_;
    std::string why = failure;
    // The download and the upload are each checked once.
    if (why.empty() && checked < 2)
        why = "the transfers were not both checked";
    if (!why.empty()) {
        for (const std::string& said : errandSaid_)
            why += "; the program said: " + said;
        if (plcState)
            why += "; at the end " + plcState();
        failedErrands.push_back("errand " + std::to_string(errands) + ": " + why);
        Log("errand: over, no transfer check: " + why);
    } else {
        Log("errand: over, " + std::to_string(checked) + " transfers checked");
    }
    errand_ = 0;
}

void TMonkeyUser::ForgetUndoFloors(const std::string& why)
{
    for (auto& [child, rail] : floorRail_)
        rail = why;
}

void TMonkeyUser::UndoEverything()
{
    TMDIChild* active = Active();
    if (active == nullptr)
        return;
    // Ctrl+Z until nothing is left to take back; then the program is the one of the floor.
    for (int i = 0; i < 200 && Active() == active && !TMDIChildProbe::UndoList(*active).IsEmpty(); ++i) {
        if (QApplication::activeModalWidget() != nullptr)
            return;
        hands_.Ready(Main());
        Log("key Ctrl+Z to " + Receiver(Main()) + " (undoing everything: " + active->GetUndoCaption() + ")");
        hands_.Key(Main(), Qt::Key_Z, Qt::ControlModifier);
    }
    if (Active() != active || !TMDIChildProbe::UndoList(*active).IsEmpty() || active->GetLadder() == nullptr)
        return;
    const long number = WindowNumber(active);
    const auto floor = undoFloor_.find(number);
    if (floor == undoFloor_.end())
        return;
    if (floorRail_[number] != RailOf(*active->GetLadder())) {
        Log("check: the floor (rail " + floorRail_[number] + ") is not where Undo leads now (rail " +
            RailOf(*active->GetLadder()) + "): not compared");
        return;
    }
    ++undoChecks;
    const std::string now = ProgramText(*active->GetLadder());
    if (now == floor->second)
        return;
    Finding("Undo back to the start gives another program than the one of then:\n  then: " + floor->second +
            "\n  now:  " + now);
}

} // namespace monkey
