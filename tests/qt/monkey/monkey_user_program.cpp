// What the random user does on the main window and the ladder windows.
#include "qt/monkey/monkey_user.h"

#include "app/mdi_frame.h"
#include "editor/mdi_child.h"
#include "ladder/ladder.h"
#include "platform/qt/qt_backend_impl.h"
#include "platform/system/paths.h"
#include "plc/link/link_host.h"
#include "plc/plc.h"
#include "qt/monkey/monkey_input.h"
#include "qt/monkey/monkey_report.h"
#include "qt/real_window_support.h"
#include "support/editor_probe.h"
#include "support/editor_views.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QVariant>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>

#if defined(VARNOLT_HAVE_XCB)
#include <xcb/xcb.h>
#endif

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

void TMonkeyUser::SettleXServer()
{
#if defined(VARNOLT_HAVE_XCB)
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr)
        return;
    // A window shown is exposed, then given the keyboard, then the program hands the keyboard on
    // to its control: each a round trip. Until one goes by in which the keyboard stays put (two
    // at least).
    for (int round = 0; round < 12; ++round) {
        const QPointer<QWidget> active = QApplication::activeWindow(), focus = QApplication::focusWidget();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        xcb_connection_t* connection = x11->connection();
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
        if (round >= 1 && active == QApplication::activeWindow() && focus == QApplication::focusWidget())
            break;
    }
#endif
}

void TMonkeyUser::ActOnProgram()
{
    // A day's work: mostly the ladder (keys, clicks, the tool bars, drags) and the menus, now and
    // then the other windows, the window frames, saving and taking back.
    const int roll = Pick(100);
    // The transfers are checked on a schedule of inputs, whatever the dice say.
    const bool errandDue = errand_ == 0 && !goodProgram.empty() && errandEvery_ > 0 && report_.Count() >= nextErrand_;
    if (errand_ != 0) {
        RunErrand();
    } else if (errandDue || (roll == 96 && !goodProgram.empty())) {
        StartErrand();
    } else if (frame_->LadderWindowCount() == 0 && roll < 60) {
        Log("key Ctrl+N (no window)");
        RwKey(Qt::Key_N, Qt::ControlModifier);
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
    } else if (roll < 74) {
        PressKey();
    } else if (roll < 79) {
        TypeIntoLadder();
    } else if (roll < 81) {
        ActOnStatusBar();
    } else if (roll < 89) {
        ActOnModeless();
    } else if (roll < 92) {
        ActOnLadderWindowFrame();
    } else if (roll < 95) {
        ActOnMainWindow();
    } else if (roll < 96) {
        UndoEverything();
    } else {
        Log("key Ctrl+S");
        RwKey(Qt::Key_S, Qt::ControlModifier);
    }
    QtTest::Settle();
    ++actions_;
    if (afterAction)
        afterAction(actions_);
}

void TMonkeyUser::ClickMenuPath()
{
    QMainWindow* main = Main();
    QList<QAction*> heads;
    for (QAction* a : main->menuBar()->actions())
        if (a->menu() != nullptr && a->isEnabled() && a->isVisible())
            heads << a;
    if (heads.isEmpty())
        return;
    QAction* head = heads[Pick(int(heads.size()))];
    QMenuBar* bar = main->menuBar();
    Log("menu bar click " + Shown(head));
    QPointer<QMenu> menu = head->menu();
    // The menus it goes down are this input's own until an item is clicked.
    std::vector<std::unique_ptr<THold>> holds;
    holds.push_back(std::make_unique<THold>(*this, menu));
    menu->popup(bar->mapToGlobal(bar->actionGeometry(head).bottomLeft()));
    QtTest::WaitFor([menu] { return menu == nullptr || menu->isVisible(); });
    // Down the menus as they open, each item chosen among those shown then.
    for (int depth = 0; depth < 4 && menu != nullptr && menu->isVisible(); ++depth) {
        QList<QAction*> items;
        for (QAction* a : menu->actions())
            if (a->isEnabled() && a->isVisible() && !a->isSeparator() && !Skipped(a))
                items << a;
        if (items.isEmpty() || Chance(5)) {
            Log("menu Escape");
            Key(menu, Qt::Key_Escape);
            if (menu != nullptr)
                menu->close();
            return;
        }
        QAction* item = items[Pick(int(items.size()))];
        const QPoint at = MenuItemPoint(menu->actionGeometry(item));
        if (item->menu() != nullptr) {
            Log("menu open " + Shown(item));
            QPointer<QMenu> sub = item->menu();
            holds.push_back(std::make_unique<THold>(*this, sub));
            sub->popup(menu->mapToGlobal(menu->actionGeometry(item).topRight()));
            QtTest::WaitFor([sub] { return sub == nullptr || sub->isVisible(); });
            menu = sub;
            continue;
        }
        Log("menu click " + Shown(item));
        // The item's command may open windows of its own, which get their inputs.
        while (!holds.empty())
            holds.pop_back();
        Mouse(menu, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        if (menu != nullptr)
            Mouse(menu, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        QtTest::Settle();
        return;
    }
}

bool TMonkeyUser::ClickMenuItems(const std::vector<QString>& path)
{
    QMainWindow* main = Main();
    QMenu* menu = RwBarMenu(main, path.front());
    if (menu == nullptr || !menu->isEnabled())
        return false;
    std::vector<std::unique_ptr<THold>> holds;
    holds.push_back(std::make_unique<THold>(*this, menu));
    QMenuBar* bar = main->menuBar();
    menu->popup(bar->mapToGlobal(bar->actionGeometry(menu->menuAction()).bottomLeft()));
    if (!QtTest::WaitFor([menu] { return menu->isVisible(); }))
        return false;
    for (std::size_t i = 1; i < path.size(); ++i) {
        QAction* found = nullptr;
        for (QAction* a : menu->actions())
            if (a->objectName() == path[i] || (a->menu() != nullptr && a->menu()->objectName() == path[i]))
                found = a;
        if (found == nullptr || !found->isEnabled()) {
            if (std::getenv("VARNOLT_MONKEY_DEBUG") != nullptr) {
                std::string bar;
                for (QAction* a : main->menuBar()->actions())
                    bar += " " + (a->menu() ? a->menu()->objectName() : a->text()).toStdString();
                std::string items;
                for (QAction* a : menu->actions())
                    items += " " + a->objectName().toStdString() + (a->isEnabled() ? "" : "(off)");
                std::fprintf(stderr, "menu path failed at %s: bar%s; items%s\n", path[i].toStdString().c_str(),
                             bar.c_str(), items.c_str());
            }
            menu->close();
            QtTest::Settle();
            return false;
        }
        const QPoint at = MenuItemPoint(menu->actionGeometry(found));
        if (found->menu() != nullptr) {
            QMenu* sub = found->menu();
            holds.push_back(std::make_unique<THold>(*this, sub));
            sub->popup(menu->mapToGlobal(menu->actionGeometry(found).topRight()));
            if (!QtTest::WaitFor([sub] { return sub->isVisible(); }))
                return false;
            menu = sub;
            continue;
        }
        while (!holds.empty())
            holds.pop_back();
        QPointer<QMenu> guard(menu);
        Mouse(menu, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        if (guard != nullptr)
            Mouse(menu, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        QtTest::Settle();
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
    Click(b, b->rect().center());
    // The instruction placed where the user clicks next.
    if (instructionBars && Chance(80) && Active() != nullptr) {
        QWidget* image = TQtBackend::Instance()->WidgetOf(Active()->ImgLadder);
        if (image != nullptr && image->isVisible()) {
            const QPoint at = RandomLadderPoint(image);
            Log("ladder click at " + At(at));
            Click(image, at);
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
        Click(image, at);
    } else if (how < 7) {
        Log("ladder Shift+click at " + At(at));
        Click(image, at, Qt::LeftButton, Qt::ShiftModifier);
    } else if (how < 9) {
        Log("ladder Ctrl+click at " + At(at));
        Click(image, at, Qt::LeftButton, Qt::ControlModifier);
    } else if (how < 11) {
        Log("ladder right click at " + At(at));
        Click(image, at, Qt::RightButton);
    } else {
        Log("ladder double click at " + At(at));
        Click(image, at, Qt::LeftButton, Qt::NoModifier, true);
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
    Drag(image, from, to, mods);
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
    monkey::Hover(w, from, to);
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
    QWidget* target = RwKeyboardWidget();
    Log("key " + KeyText(key, mods) + " to " + (target != nullptr ? target->objectName().toStdString() : "nothing"));
    const QString text = key == Qt::Key_Plus ? QStringLiteral("+") : key == Qt::Key_Minus ? QStringLiteral("-")
                         : (mods == Qt::NoModifier && key >= Qt::Key_A && key <= Qt::Key_Z)
                             ? QString(QChar(char16_t(key - Qt::Key_A + 'a')))
                             : QString();
    Key(target, key, mods, text);
}

void TMonkeyUser::TypeIntoLadder()
{
    // A letter asks for an instruction by name; digits and signs go to what has the keyboard.
    static const char* const kTyped[] = {"L", "O", "M", "T", "C", "A", "1", "5", "+", "-", "ld", "out", "mov"};
    const QString text = QString::fromLatin1(kTyped[Pick(int(std::size(kTyped)))]);
    QWidget* target = RwKeyboardWidget();
    Log("type " + Quoted(text.toStdString()) + " to " +
        (target != nullptr ? target->objectName().toStdString() : "nothing"));
    TypeText(target, text);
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
    Click(bar, at, Qt::LeftButton, Qt::NoModifier, twice);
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

void TMonkeyUser::ActOnLadderWindowFrame()
{
    TMDIChild* active = Active();
    auto* sub = active != nullptr ? qobject_cast<QMdiSubWindow*>(TQtBackend::Instance()->WindowOf(active)) : nullptr;
    if (sub == nullptr)
        return;
    switch (Pick(7)) {
    case 0:
        Log("ladder window restore");
        sub->showNormal();
        break;
    case 1:
        Log("ladder window minimise");
        sub->showMinimized();
        break;
    case 2:
        Log("ladder window maximise");
        sub->showMaximized();
        break;
    case 3:
        Log("ladder window close box");
        RwCloseBox(sub);
        break;
    case 4: {
        // The title bar dragged: the window moves.
        const QPoint from(sub->width() / 3, 8), to(from.x() + Pick(200) - 100, from.y() + Pick(120) - 40);
        Log("ladder window title drag from " + At(from) + " to " + At(to));
        Drag(sub, from, to);
        break;
    }
    case 5: {
        // The bottom right corner dragged: the window resizes.
        const QPoint from(sub->width() - 2, sub->height() - 2), to(from.x() + Pick(300) - 200, from.y() + Pick(200) - 150);
        Log("ladder window corner drag from " + At(from) + " to " + At(to));
        Drag(sub, from, to);
        break;
    }
    default:
        Log("key Ctrl+Tab");
        RwKey(Qt::Key_Tab, Qt::ControlModifier);
        break;
    }
}

void TMonkeyUser::ActOnMainWindow()
{
    QMainWindow* main = Main();
    switch (Pick(8)) {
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
    case 4:
        Log("main window minimise, then restore");
        main->showMinimized();
        QtTest::Settle();
        main->showNormal();
        main->activateWindow();
        break;
    case 5:
        Log("main window maximise");
        main->showMaximized();
        break;
    default:
        // The close box: every unsaved program asks, and the answers decide whether the program ends.
        Log("main window close box");
        RwCloseBox(main);
        if (!main->isVisible()) {
            Log("main window shown again (the program was ended)");
            main->show();
            main->activateWindow();
        }
        break;
    }
}

void TMonkeyUser::StartErrand()
{
    ++errands;
    stopMonitoringTries_ = 0;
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
    // closed first, as a user does, the clean ones first and the changes of the others dropped.
    closingForErrand_ = true;
    for (int tries = 0; tries < TMDIFrame::kMaxLadderWindows && frame_->LadderWindowCount() > TMDIFrame::kMaxLadderWindows - 2;
         ++tries) {
        TMDIChild* closing = nullptr;
        for (int i = 0; i < frame_->LadderWindowCount() && closing == nullptr; ++i)
            if (auto* w = dynamic_cast<TMDIChild*>(frame_->LadderWindow(i)); w != nullptr && w->GetLadder() != nullptr &&
                                                                            !w->GetLadder()->IsDirty())
                closing = w;
        if (closing == nullptr)
            closing = dynamic_cast<TMDIChild*>(frame_->LadderWindow(0));
        auto* sub = closing != nullptr ? qobject_cast<QMdiSubWindow*>(TQtBackend::Instance()->WindowOf(closing)) : nullptr;
        if (sub == nullptr)
            break;
        Log("ladder window close box of " + closing->GetLadder()->GetFilename() + " (errand)");
        RwCloseBox(sub);
    }
    closingForErrand_ = false;
    for (int phase = 0; phase < 4 && StopMonitoringForErrand(); ++phase) {
    }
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
    // Monitoring goes off only with the online windows closed, as the menu says by greying it.
    if (++stopMonitoringTries_ % 2 == 1) {
        const std::vector<QWidget*> open = ModelessWindows();
        std::vector<QPointer<QWidget>> closing(open.begin(), open.end());
        for (const QPointer<QWidget>& w : closing) {
            if (w == nullptr || !w->isVisible())
                continue;
            Log("window " + w->objectName().toStdString() + " / " + w->windowTitle().toStdString() +
                ": close box (errand: monitoring off)");
            RwCloseBox(w);
        }
        if (!closing.empty())
            return true;
    }
    Log("menu path MenuOnline2 > MenuMonitor (errand: monitoring off)");
    if (!ClickMenuItems({QStringLiteral("MenuOnline2"), QStringLiteral("MenuMonitor")}))
        Log("  (not there or greyed: nothing clicked)");
    return true;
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

void TMonkeyUser::UndoEverything()
{
    TMDIChild* active = Active();
    if (active == nullptr)
        return;
    // Ctrl+Z until nothing is left to take back; then the program is the one of the floor.
    for (int i = 0; i < 200 && Active() == active && !TMDIChildProbe::UndoList(*active).IsEmpty(); ++i) {
        if (QApplication::activeModalWidget() != nullptr)
            return;
        Log("key Ctrl+Z (undoing everything: " + active->GetUndoCaption() + ")");
        RwKey(Qt::Key_Z, Qt::ControlModifier);
    }
    if (Active() != active || !TMDIChildProbe::UndoList(*active).IsEmpty() || active->GetLadder() == nullptr)
        return;
    const long number = WindowNumber(active);
    const auto floor = undoFloor_.find(number);
    if (floor == undoFloor_.end())
        return;
    if (floorRail_[number] != RailOf(*active->GetLadder())) {
        Log("check: the rail was " + floorRail_[number] + " at the floor and is " + RailOf(*active->GetLadder()) +
            " now: not compared");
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
