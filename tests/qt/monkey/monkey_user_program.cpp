// What the random user does on the main window and the ladder windows.
#include "qt/monkey/monkey_user.h"

#include "app/mdi_frame.h"
#include "editor/mdi_child.h"
#include "ladder/ladder.h"
#include "platform/qt/qt_backend_impl.h"
#include "qt/monkey/monkey_input.h"
#include "qt/monkey/monkey_report.h"
#include "qt/real_window_support.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include <algorithm>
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
    : frame_(frame), report_(report), random_(seed), runFolder_(std::move(runFolder))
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
    return qobject_cast<QMainWindow*>(TQtBackend::Instance()->WindowOf(&frame_));
}

TMDIChild* TMonkeyUser::Active() const
{
    return dynamic_cast<TMDIChild*>(frame_.GetActiveLadderWindow());
}

void TMonkeyUser::ActOnProgram()
{
    // A day's work: mostly the ladder (keys, clicks, the tool bars, drags) and the menus, now and
    // then the other windows, the window frames, saving and taking back.
    const int roll = Pick(100);
    if (errand_ != 0) {
        RunErrand();
    } else if (frame_.LadderWindowCount() == 0 && roll < 60) {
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
    } else if (roll < 97 && !goodProgram.empty()) {
        Log("errand: open " + goodProgram + ", download it and upload it again");
        errand_ = 1;
        errandPressed_.clear();
        // With the windows the program allows all open, one is closed first, as a user does.
        if (frame_.LadderWindowCount() >= TMDIFrame::kMaxLadderWindows && Active() != nullptr) {
            Log("key Ctrl+F4 (errand)");
            RwKey(Qt::Key_F4, Qt::ControlModifier);
        }
        Log("key Ctrl+O");
        if (!RwKey(Qt::Key_O, Qt::ControlModifier))
            errand_ = 0;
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
    menu->popup(bar->mapToGlobal(bar->actionGeometry(head).bottomLeft()));
    QtTest::WaitFor([menu] { return menu == nullptr || menu->isVisible(); }, 1000);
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
        const QPoint at = menu->actionGeometry(item).center();
        if (item->menu() != nullptr) {
            Log("menu open " + Shown(item));
            QPointer<QMenu> sub = item->menu();
            sub->popup(menu->mapToGlobal(menu->actionGeometry(item).topRight()));
            QtTest::WaitFor([sub] { return sub == nullptr || sub->isVisible(); }, 1000);
            menu = sub;
            continue;
        }
        Log("menu click " + Shown(item));
        Mouse(menu, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        if (menu != nullptr)
            Mouse(menu, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        QtTest::Settle();
        return;
    }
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
        std::to_string(active->CurrentTool()) + ")");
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

void TMonkeyUser::ActOnModeless()
{
    QList<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != Main() && !w->isModal() && qobject_cast<QMenu*>(w) == nullptr &&
            (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog || w->windowType() == Qt::Tool))
            windows << w;
    if (!windows.isEmpty() && Chance(75)) {
        ActOnWindow(windows[Pick(int(windows.size()))], false);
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
    if (!RwClickMenu(Main(), path))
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

void TMonkeyUser::RunErrand()
{
    // The steps between the modal windows, which AnswerForErrand answers.
    TMDIChild* active = Active();
    const bool opened = active != nullptr && active->GetLadder() != nullptr &&
                        std::filesystem::path(active->GetLadder()->GetFilename()).lexically_normal() ==
                            std::filesystem::path(goodProgram).lexically_normal();
    if (errand_ == 1 && opened) {
        errand_ = 2;
        Log("menu path O1 > MenuDownload1 (errand)");
        if (RwClickMenu(Main(), {QStringLiteral("O1"), QStringLiteral("MenuDownload1")}))
            return;
    } else if (errand_ == 2 && opened) {
        errand_ = 3;
        Log("menu path O1 > MenuUpload1 (errand)");
        if (RwClickMenu(Main(), {QStringLiteral("O1"), QStringLiteral("MenuUpload1")}))
            return;
    }
    Log("errand: over");
    errand_ = 0;
}

void TMonkeyUser::UndoEverything()
{
    TMDIChild* active = Active();
    if (active == nullptr)
        return;
    // Ctrl+Z until nothing is left to take back; then the program is the one of the floor.
    for (int i = 0; i < 200 && Active() == active && !active->UndoList().IsEmpty(); ++i) {
        if (QApplication::activeModalWidget() != nullptr)
            return;
        Log("key Ctrl+Z (undoing everything: " + active->GetUndoCaption() + ")");
        RwKey(Qt::Key_Z, Qt::ControlModifier);
    }
    if (Active() != active || !active->UndoList().IsEmpty() || active->GetLadder() == nullptr)
        return;
    const auto floor = undoFloor_.find(active);
    if (floor == undoFloor_.end() || floor->second.first != active->GetLadder())
        return;
    if (floorRail_[active] != RailOf(*active->GetLadder())) {
        Log("check: the rail was " + floorRail_[active] + " at the floor and is " + RailOf(*active->GetLadder()) +
            " now: not compared");
        return;
    }
    ++undoChecks;
    const std::string now = ProgramText(*active->GetLadder());
    if (now == floor->second.second)
        return;
    Finding("Undo back to the start gives another program than the one of then:\n  then: " + floor->second.second +
            "\n  now:  " + now);
}

} // namespace monkey
