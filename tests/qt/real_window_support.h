#pragma once
// Acting as the user on the program's real windows: menus opened and items clicked with the
// mouse, keys sent to the window that has the keyboard, close boxes, and answers given to the
// modal windows (message boxes, dialogs) that come up on the way.
#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "layout_check.h"
#include "platform/ui/form.h"
#include "platform/ui/window_thread.h"
#include "plc/link/line_worker.h"
#include "platform/ui/user_input.h"
#include "plc/link/serial_io.h"
#include "qt_test_fixture.h"
#include "x_server_state.h"

// The program holds active the top-level window the desktop made active (`active`): it takes an
// activation as it comes.
inline bool RwProgramAgrees(QWidget* active)
{
    TQtBackend* backend = TQtBackend::Instance();
    if (active == nullptr)
        return false;
    // A box or a common dialog of the desktop's takes its input itself, whatever the program holds.
    if (backend->ComponentOf(active) == nullptr)
        return true;
    TForm* form = Application()->ModalForm() != nullptr ? Application()->ModalForm() : Application()->ActiveForm();
    QWidget* window = form != nullptr ? backend->WindowOf(form) : nullptr;
    return window != nullptr && window->window() == active;
}

// Answers the modal windows that come up, in order: each step waits for the window it expects
// and acts on it as the user would. A modal window that no step expects is closed with Escape and
// noted. The window that tells of a wait on the line ("LinkWait") comes when an exchange has
// waited a moment and goes by itself when it is over, whenever the machine lets the exchange end:
// it is left alone unless a step expects it by name, and never taken for the box that follows.
// Of the scripts alive at once, one answers: the last one made that still has steps, else the
// last one made. A script whose steps are done never takes a window that a later step of
// another script expects.
class TRwModalScript {
public:
    using Step = std::function<void(QWidget* modal)>;
    // Whether a modal window is the one a step is for.
    using Expects = std::function<bool(QWidget* modal)>;

    TRwModalScript()
    {
        Live().push_back(this);
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { Poll(); });
        timer_.start();
    }
    ~TRwModalScript()
    {
        timer_.stop();
        Live().erase(std::find(Live().begin(), Live().end(), this));
    }
    TRwModalScript(const TRwModalScript&) = delete;
    TRwModalScript& operator=(const TRwModalScript&) = delete;

    // A step for the next modal window but the wait's.
    void Then(Step step) { steps_.push_back({std::move(step), {}, "the next window"}); }
    // A step for the window whose object name (its form's name: "MessageDialog", "LinkWait") is
    // `name`; another window that comes first is not its own (the wait's is waited out).
    void ThenIn(const QString& name, Step step)
    {
        steps_.push_back({std::move(step), [name](QWidget* modal) { return modal->objectName() == name; },
                          name.toStdString()});
    }
    // Clicks the button of the box or dialog whose text (without '&') is `text`.
    void Press(const QString& text)
    {
        Then([text](QWidget* modal) { PressButton(modal, text); });
    }
    // Chooses the file `name` in `folder` in a file dialog: the folder shown, the name typed, and
    // the dialog accepted.
    void ChooseFile(const std::string& folder, const QString& name)
    {
        Then([folder, name](QWidget* modal) {
            auto* fd = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(fd, nullptr);
            fd->setDirectory(QString::fromStdString(folder));
            fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
            QMetaObject::invokeMethod(fd, "accept");
        });
    }
    bool Done() const { return steps_.empty(); }
    // What the script waits for, for a failure's message.
    std::string Describe() const
    {
        auto name = [](const QWidget* w) {
            return w == nullptr ? std::string("none")
                                : w->metaObject()->className() + std::string(" \"") + w->windowTitle().toStdString() + "\" " +
                                      w->objectName().toStdString() + (w->isVisible() ? " shown" : " hidden");
        };
        return std::to_string(steps_.size()) + " steps left" +
               (steps_.empty() ? std::string() : ", the next for " + steps_.front().expected) +
               "; modal up: " + name(QApplication::activeModalWidget()) +
               "; active window: " + name(QApplication::activeWindow()) + "; asked to activate: " + name(asked_) +
               "; answered: " + name(handled_) + "; running: " + std::to_string(running_.size()) +
               "; asked " + std::to_string(asks_) + " times";
    }
    const std::vector<std::string>& Unexpected() const { return unexpected_; }

    static QAbstractButton* FindButton(QWidget* window, const QString& text)
    {
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
            QString shown = b->text();
            shown.remove(QLatin1Char('&'));
            if (b->isVisible() && shown == text)
                return b;
        }
        return nullptr;
    }
    static void PressButton(QWidget* modal, const QString& text)
    {
        QAbstractButton* button = FindButton(modal, text);
        if (button == nullptr) {
            ADD_FAILURE() << "no button \"" << text.toStdString() << "\" on " << modal->objectName().toStdString()
                          << " (" << modal->windowTitle().toStdString() << ")";
            QtTest::KeyInto(modal, Qt::Key_Escape);
            return;
        }
        QtTest::ClickWidget(button);
    }

private:
    static std::vector<TRwModalScript*>& Live()
    {
        static std::vector<TRwModalScript*> live;
        return live;
    }
    static const TRwModalScript* Answering()
    {
        for (auto it = Live().rbegin(); it != Live().rend(); ++it)
            if (!(*it)->Done())
                return *it;
        return Live().empty() ? nullptr : Live().back();
    }

    void Poll()
    {
        // A step checks what its input did as soon as it has acted: it acts between two exchanges
        // with a PLC, not in the middle of one, where the program holds the input until the
        // exchange is over (a monitoring tick in the modal window's loop).
        if (Answering() != this)
            return;
        QWidget* modal = QApplication::activeModalWidget();
        // The window answered last is let go once it is no longer the one up: a window made
        // later at the same address is another window, and is answered.
        if (handled_ != modal)
            handled_ = nullptr;
        if (modal == nullptr || !modal->isVisible() || modal == handled_ ||
            std::find(running_.begin(), running_.end(), modal) != running_.end())
            return;
        const bool expected = !steps_.empty() && (steps_.front().expects ? steps_.front().expects(modal)
                                                                          : !IsLinkWait(modal));
        if (!expected && IsLinkWait(modal))
            return;
        // On an X server a new window gets the keyboard when the window manager makes it the
        // active one, a round trip later: a step acts on it only then, as the user can. A window
        // the manager has not activated a second after it was asked to is asked again, as a
        // user clicks into a window that did not come to the front.
        // The program takes the activation a round trip later still: the step waits for it too.
        if (QGuiApplication::platformName() == QLatin1String("xcb") &&
            (QApplication::activeWindow() != modal || !RwProgramAgrees(modal))) {
            if (QApplication::activeWindow() != modal && (asked_ != modal || askedAt_.hasExpired(1000))) {
                modal->activateWindow();
                askedAt_.start();
                ++asks_;
            }
            asked_ = modal;
            return;
        }
        asked_ = nullptr;
        running_.push_back(modal);
        Step step;
        if (!expected) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            unexpected_.push_back(modal->windowTitle().toStdString() + " / " +
                                  (box != nullptr ? box->text() : modal->objectName()).toStdString() +
                                  (steps_.empty() ? std::string() : " (awaited: " + steps_.front().expected + ")"));
            step = [](QWidget* w) { QtTest::KeyInto(w, Qt::Key_Escape); };
        } else {
            step = std::move(steps_.front().act);
            steps_.pop_front();
        }
        // The step runs from an event of its own: a timer does not fire again while its slot
        // runs, and a step may bring up another modal window (a box over a dialog) that the next
        // step answers while this one still runs.
        RunStep(modal, step);
    }

    void RunStep(QWidget* modal, const Step& step)
    {
        QTimer::singleShot(0, &context_, [this, modal, step] {
            step(modal);
            running_.erase(std::find(running_.begin(), running_.end(), modal));
            // A window still up after its step is not answered twice; once it has gone, a new one is.
            handled_ = QApplication::activeModalWidget() == modal ? modal : nullptr;
        });
    }

    static bool IsLinkWait(const QWidget* modal) { return modal->objectName() == QLatin1String("LinkWait"); }

    struct TStep {
        Step act;
        Expects expects;   // empty: any window but the wait's
        std::string expected;
    };
    QObject context_;
    QTimer timer_;
    std::deque<TStep> steps_;
    std::vector<std::string> unexpected_;
    QPointer<QWidget> handled_;
    QPointer<QWidget> asked_;
    std::vector<QWidget*> running_;
    QElapsedTimer askedAt_;
    int asks_ = 0;
};

// A state the user's input brings about on the desktop (a window minimised, maximised or
// restored, made the active one, given the keyboard, placed, moved or resized, shown or gone):
// on an X server the server and the window manager bring it about by round trips, which a busy
// machine answers late. The event loop turns until it holds, or until a bound far above any load
// has passed (it only ends a wait that would never end); true when it held.
constexpr int kRwStateWaitMs = 60000;
inline bool RwEventually(const std::function<bool()>& holds, int limitMs = kRwStateWaitMs)
{
    return QtTest::WaitFor(holds, limitMs);
}

// The commands the user's input gave the line (Monitor, a write, a start) are over and their
// outcome shown: none waits for the line or runs there, and nothing they posted waits for the
// window thread (monitoring's steps go on).
inline bool RwLineCommandsDone(int limitMs = kRwStateWaitMs)
{
    return RwEventually([] { return !CommandUnderWay() && !CommandWaitsForLine() && !PostedWorkWaits(); }, limitMs);
}

// A transfer that a button of its dialog started runs on the line while the dialog answers: it is
// over (its boxes answered meanwhile by the scripts that wait for them) once the dialog has gone,
// or is the modal window again with `button` taking clicks. False when that never comes.
inline bool RwTransferOver(QWidget* dialog, const QString& button)
{
    return RwEventually([dialog, button] {
        if (!dialog->isVisible())
            return true;
        QAbstractButton* pressed = TRwModalScript::FindButton(dialog, button);
        return QApplication::activeModalWidget() == dialog && pressed != nullptr && pressed->isEnabled();
    });
}

// The checks of such a state: each waits for it (RwEventually), then checks it as the GoogleTest
// macro of the same name does, with its values and any message streamed after it.
#define RW_EVENTUALLY_(holds, check) \
    GTEST_AMBIGUOUS_ELSE_BLOCKER_    \
    if (RwEventually([&] { return bool(holds); }); false) { \
    } else                           \
        check
#define RW_EXPECT_TRUE(c) RW_EVENTUALLY_((c), EXPECT_TRUE(c))
#define RW_ASSERT_TRUE(c) RW_EVENTUALLY_((c), ASSERT_TRUE(c))
#define RW_EXPECT_FALSE(c) RW_EVENTUALLY_(!(c), EXPECT_FALSE(c))
#define RW_ASSERT_FALSE(c) RW_EVENTUALLY_(!(c), ASSERT_FALSE(c))
#define RW_EXPECT_EQ(a, b) RW_EVENTUALLY_((a) == (b), EXPECT_EQ(a, b))
#define RW_ASSERT_EQ(a, b) RW_EVENTUALLY_((a) == (b), ASSERT_EQ(a, b))
#define RW_EXPECT_NE(a, b) RW_EVENTUALLY_((a) != (b), EXPECT_NE(a, b))
#define RW_ASSERT_NE(a, b) RW_EVENTUALLY_((a) != (b), ASSERT_NE(a, b))

// A top-level window has the place and size the window manager gave it, in Qt as on the screen,
// once what was asked of the manager has been done, and `holds` holds then (the program took the
// size reported, say). A window shown, moved or resized gets its place and size a round trip or
// more after it asked for them; what a test does next with it waits for that. False when it
// never comes.
inline bool RwWindowSettled(QWidget* top, const std::function<bool()>& holds = {})
{
    return RwEventually([&] {
        return RwDesktopSettled() && RwServerClient(top) == top->window()->geometry() && (!holds || holds());
    });
}

// The program's main window at the bounds the program gave it (`width` by `height`), as the window
// manager gave them: the program has the size the manager reported, and the client area it lays
// out is the window's.
inline bool RwMainWindowSized(const TForm& frame, QMainWindow* main, int width, int height)
{
    return RwWindowSettled(main, [&] {
        const QWidget* client = main->centralWidget();
        return frame.Width() == width && frame.Height() == height && client != nullptr &&
               client->width() == frame.ClientWidth() && client->height() == frame.ClientHeight();
    });
}

// A top-level window maximised as its title bar's button does: on an X server the window manager
// says so and gives it the screen's free area later than the window asks for it; done once it has
// its new size. False when that never comes.
inline bool RwMaximise(QWidget* top)
{
    if (top->isMaximized())
        return true;
    const QSize before = top->size();
    top->showMaximized();
    return RwWindowSettled(top, [&] { return top->isMaximized() && top->size() != before; });
}

// The bar menu whose model item has that name, or null.
inline QMenu* RwBarMenu(QMainWindow* main, const QString& name)
{
    for (QAction* action : main->menuBar()->actions())
        if (action->menu() != nullptr && action->menu()->objectName() == name)
            return action->menu();
    return nullptr;
}

// Clicks a menu item as the user does: the bar menu opens, then each sub-menu, and the item is
// clicked with the mouse. The path names the model's items ("Edit1", "MenuFind1"). False when
// an item along the path is missing or greyed (the menus are closed again).
inline bool RwClickMenu(QMainWindow* main, const std::vector<QString>& path)
{
    QMenu* menu = RwBarMenu(main, path.front());
    if (menu == nullptr || !menu->isEnabled())
        return false;
    QMenuBar* bar = main->menuBar();
    menu->popup(bar->mapToGlobal(bar->actionGeometry(menu->menuAction()).bottomLeft()));
    if (!RwEventually([menu] { return menu->isVisible(); }))
        return false;
    for (std::size_t i = 1; i < path.size(); ++i) {
        QAction* found = nullptr;
        for (QAction* a : menu->actions()) {
            if (a->objectName() == path[i] || (a->menu() != nullptr && a->menu()->objectName() == path[i]))
                found = a;
        }
        if (found == nullptr || !found->isEnabled()) {
            menu->close();
            QtTest::Settle();
            return false;
        }
        const QPoint at = menu->actionGeometry(found).center();
        if (found->menu() != nullptr) {
            QMenu* sub = found->menu();
            sub->popup(menu->mapToGlobal(menu->actionGeometry(found).topRight()));
            if (!RwEventually([sub] { return sub->isVisible(); }))
                return false;
            menu = sub;
            continue;
        }
        QtTest::PressWidget(menu, at, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
        QtTest::PressWidget(menu, at, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
        QtTest::Settle();
        return true;
    }
    return false;
}

// The window manager's close request: a close event sent to the window, as its close box sends.
inline void RwCloseBox(QWidget* window)
{
    QMetaObject::invokeMethod(window, "close", Qt::DirectConnection);
    QtTest::Settle();
}

// After the user's way of closing a modal window: it is seen to go as soon as it has gone; one
// that is still up after a generous wait is reported to `stayed` and closed, so the run goes on.
// The wait only bounds a window that would never go: a busy machine closes it late, not never.
inline void RwWatchClosing(QWidget* modal, std::function<void()> stayed, int limitMs = kRwStateWaitMs)
{
    auto* watch = new QTimer(modal);   // owned by the window: gone with it
    const QDeadlineTimer deadline(limitMs);
    watch->setInterval(20);
    QObject::connect(watch, &QTimer::timeout, modal, [watch, modal, deadline, stayed = std::move(stayed)] {
        if (!modal->isVisible()) {
            watch->stop();
            watch->deleteLater();
            return;
        }
        if (!deadline.hasExpired())
            return;
        watch->stop();
        watch->deleteLater();
        stayed();
        RwCloseBox(modal);
    });
    watch->start();
}

// A window the program opened lies whole on the screen's free area (where it fits there) and at
// least partly over the main window, where the user works: where the screen shows them, once the
// window manager has placed and framed the window.
inline void RwExpectPlaced(QWidget* shown, QWidget* main, const std::string& what)
{
    const QRect screen = shown->screen()->availableGeometry();
    RwEventually([&] {
        if (!RwDesktopSettled())
            return false;
        const QRect now = RwServerFrame(shown);
        return now.left() >= screen.left() && now.top() >= screen.top() &&
               (now.width() > screen.width() || now.right() <= screen.right()) &&
               (now.height() > screen.height() || now.bottom() <= screen.bottom()) &&
               (main == nullptr || now.intersects(RwServerFrame(main)));
    });
    const QRect at = RwServerFrame(shown);
    EXPECT_GE(at.left(), screen.left()) << what;
    EXPECT_GE(at.top(), screen.top()) << what;
    if (at.width() <= screen.width()) {
        EXPECT_LE(at.right(), screen.right()) << what << ": " << at.width() << " wide at " << at.left();
    }
    if (at.height() <= screen.height()) {
        EXPECT_LE(at.bottom(), screen.bottom()) << what << ": " << at.height() << " high at " << at.top();
    }
    if (main != nullptr) {
        EXPECT_TRUE(at.intersects(RwServerFrame(main))) << what << " lies beside the main window";
    }
}

// Tab pressed in the window as the user presses it, once round from where the focus is (or until
// the focus stays where it is, as a field that refuses to be left keeps it): the controls the
// focus visits, in turn, and the faults of that order against the controls' places.
inline std::vector<TLayoutFault> RwTabWalk(TForm& form, QWidget* window, std::vector<TWinControl*>* visited = nullptr)
{
    std::vector<TWinControl*> visits;
    if (TWinControl* start = form.ActiveControl())
        visits.push_back(start);
    const std::size_t rounds = form.TabStops().size() + 2;
    for (std::size_t i = 0; i < rounds && !visits.empty(); ++i) {
        QWidget* focus = QApplication::focusWidget();
        QtTest::KeyInto(focus != nullptr && focus->window() == window ? focus : window, Qt::Key_Tab);
        TWinControl* now = form.ActiveControl();
        if (now == nullptr || now == visits.front() || now == visits.back())
            break;
        visits.push_back(now);
    }
    if (visited != nullptr)
        *visited = visits;
    return CheckTabOrder(visits);
}

// The widget that has the keyboard now (the focus widget of the active window), or null.
inline QWidget* RwKeyboardWidget()
{
    return QApplication::focusWidget();
}

// A window the program just opened over others takes the keyboard when the window manager makes
// it the active one, a round trip later on an X server, and the program takes that activation a
// round trip later still; the user types once both have. Asks for it where the manager has not
// yet, and again each second it has not. False when it never comes (the cap only ends a wait that
// would never end).
inline bool RwWaitUntilActive(QWidget* window)
{
    if (window == nullptr)
        return false;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    const auto done = [window] { return window->isActiveWindow() && RwProgramAgrees(window->window()); };
    if (done())
        return true;
    if (!window->isActiveWindow())
        window->activateWindow();
    QElapsedTimer asked;
    asked.start();
    const QDeadlineTimer cap(kRwStateWaitMs);
    while (!done() && !cap.hasExpired()) {
        if (asked.hasExpired(1000)) {
            if (!window->isActiveWindow())
                window->activateWindow();
            asked.start();
        }
        QEventLoop pause;
        QTimer::singleShot(10, &pause, &QEventLoop::quit);
        pause.exec();
    }
    return done();
}

// The desktop and the program agree on where the keyboard is: what was asked of the X server and
// the window manager has been done, the window the desktop made active is the one the program
// holds active (RwProgramAgrees), the keyboard is in it, and no input waits for the program. A
// user types into the window seen to come to the front; a test that typed before the program had
// taken the window's activation would type into the window left.
inline bool RwKeyboardAgreed()
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return true;
    if (!RwDesktopSettled())
        return false;
    QWidget* active = QApplication::activeWindow();
    QWidget* keyboard = RwKeyboardWidget();
    return keyboard != nullptr && keyboard->window() == active && RwProgramAgrees(active);
}

// The widget that has the keyboard, once the desktop and the program agree where it is: on an X
// server a window closed gives the keyboard back by a round trip to the server, and one made
// active reaches the program later still, which a busy machine answers late (the cap only ends a
// wait that would never end). Null when they never agree.
inline QWidget* RwWaitForKeyboard()
{
    return RwEventually(RwKeyboardAgreed) ? RwKeyboardWidget() : nullptr;
}

// The keyboard has come to the window (a window closed gives it back, a box answered), and the
// desktop and the program agree on it; asks for nothing. False when it never comes.
inline bool RwKeyboardCameTo(QWidget* window)
{
    return RwEventually([window] {
        return RwKeyboardAgreed() && RwKeyboardWidget() != nullptr && RwKeyboardWidget()->window() == window->window();
    });
}

// The keyboard in `field` (or in a widget inside it), as the user sees it before typing there. A
// click into a field of a window that is not yet the active one (one just opened, on an X server
// made active by the window manager a round trip later) gives the field the keyboard only once
// its window is active: what is typed before that goes to the window that still has it. Asks for
// the activation where the manager has not given it; false when the keyboard never comes (the cap
// only ends a wait that would never end).
inline bool RwKeyboardIn(QWidget* field)
{
    if (field == nullptr || !RwWaitUntilActive(field->window()))
        return false;
    return RwEventually([field] {
        QWidget* keyboard = RwKeyboardWidget();
        return keyboard != nullptr && (keyboard == field || field->isAncestorOf(keyboard)) && RwKeyboardAgreed();
    });
}

// The keyboard in the main window (the ladder of its active program, where the user clicked), as
// the user sees it before typing there; false when it never comes.
inline bool RwKeyboardInMain()
{
    QMainWindow* main = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* candidate = qobject_cast<QMainWindow*>(top);
            candidate != nullptr && candidate->isVisible() && candidate->findChild<QMdiArea*>() != nullptr)
            main = candidate;
    return main != nullptr && RwKeyboardIn(main);
}

// A key pressed as the user does: it goes to the widget that has the keyboard.
inline bool RwKey(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* target = RwWaitForKeyboard();
    if (target == nullptr)
        return false;
    QtTest::KeyInto(target, key, mods);
    return true;
}

// The keys that switch the programs, as the user presses them: Ctrl (and Shift) held down, the
// key pressed and let go, then Ctrl let go, each to the widget that has the keyboard then. False
// when no window has the keyboard.
inline bool RwSwitchKey(int key, bool shift = false)
{
    const auto send = [](QEvent::Type type, int k, Qt::KeyboardModifiers mods) {
        QWidget* target = RwWaitForKeyboard();
        if (target == nullptr)
            return false;
        QKeyEvent event(type, k, mods);
        event.setTimestamp(QtTest::KeyStamp());
        QApplication::sendEvent(target, &event);
        QtTest::Settle();
        return true;
    };
    const Qt::KeyboardModifiers held = shift ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier;
    const int pressed = shift && key == Qt::Key_Tab ? int(Qt::Key_Backtab) : key;
    return send(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier) &&
           (!shift || send(QEvent::KeyPress, Qt::Key_Shift, held)) && send(QEvent::KeyPress, pressed, held) &&
           send(QEvent::KeyRelease, pressed, held) && (!shift || send(QEvent::KeyRelease, Qt::Key_Shift, Qt::ControlModifier)) &&
           send(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
}

// Where a button of a sub-window's title bar is, as its style draws it.
inline QPoint RwTitleBarPoint(QMdiSubWindow* sub, QStyle::SubControl control)
{
    QStyleOptionTitleBar option;
    option.initFrom(sub);
    option.subControls = QStyle::SC_All;
    option.titleBarFlags = sub->windowFlags();
    option.titleBarState = int(sub->windowState());
    option.text = sub->windowTitle();
    // As the sub-window lays out its title bar: inside its border, above its client area.
    const int border = sub->isMinimized() ? 4 : sub->contentsMargins().left();
    const int height = sub->isMinimized() ? sub->height() - 2 * border : sub->contentsMargins().top() - border;
    option.rect = QRect(border, border, sub->width() - 2 * border, height);
    const QRect rect = sub->style()->subControlRect(QStyle::CC_TitleBar, &option, control, sub);
    return rect.center();
}

// A sub-window places the buttons and edges its title bar and frame answer to a moment after it
// was resized (by a timer of its own, on the wall clock): a press before that lands where they
// were, and may start a move where a button now is. A hand comes later than that; the test waits
// until the sub-window has done it. False when it never does.
inline bool RwTitleBarReady(QMdiSubWindow* sub)
{
    return RwEventually([sub] {
        const QAbstractEventDispatcher* events = QAbstractEventDispatcher::instance(sub->thread());
        return events == nullptr || events->registeredTimers(sub).isEmpty();
    });
}

// A click on a button of a sub-window's title bar, the pointer brought there as a hand moves it.
inline void RwClickTitleBar(QMdiSubWindow* sub, QStyle::SubControl control)
{
    RwTitleBarReady(sub);
    const QPoint at = RwTitleBarPoint(sub, control);
    QtTest::PressWidget(sub, at - QPoint(1, 0), QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    QtTest::PressWidget(sub, at, QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    QtTest::PressWidget(sub, at, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    QtTest::PressWidget(sub, at, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    QtTest::Settle();
}

// A drag of a sub-window's title bar by the given distance, in steps as a hand moves the mouse.
inline void RwDragTitleBar(QMdiSubWindow* sub, QPoint by)
{
    RwTitleBarReady(sub);
    const QPoint start = RwTitleBarPoint(sub, QStyle::SC_TitleBarLabel);
    const QPoint origin = sub->pos();
    QtTest::PressWidget(sub, start, QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    QtTest::PressWidget(sub, start, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    for (int step = 1; step <= 4; ++step) {
        // The point under the mouse in the sub-window as it is now (it moves with the drag).
        const QPoint global = sub->parentWidget()->mapToGlobal(origin + start + by * step / 4);
        QtTest::PressWidget(sub, sub->mapFromGlobal(global), QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
        QtTest::Settle();
    }
    const QPoint global = sub->parentWidget()->mapToGlobal(origin + start + by);
    QtTest::PressWidget(sub, sub->mapFromGlobal(global), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    QtTest::Settle();
}

// A letter typed into the ladder, the instruction the name list starts at taken with Enter, its
// operand typed into its dialog and taken with Enter: as a user places a contact.
inline void RwTypeInstruction(char letter, const std::string& operand)
{
    // Under an X server a window that opens gets the keyboard by a round trip.
    const auto keyboardIn = [](QWidget* w) {
        RwEventually([w] { return RwKeyboardWidget() != nullptr && RwKeyboardWidget()->window() == w; });
        return RwKeyboardWidget() != nullptr && RwKeyboardWidget()->window() == w ? RwKeyboardWidget() : w;
    };
    TRwModalScript script;
    script.Then([keyboardIn](QWidget* names) { QtTest::KeyInto(keyboardIn(names), Qt::Key_Return); });
    script.Then([keyboardIn, operand](QWidget* dialog) {
        QWidget* field = keyboardIn(dialog);
        QtTest::TypeInto(field, operand);
        QtTest::KeyInto(field, Qt::Key_Return);
    });
    // The letter goes to the ladder the user clicked: on an X server the keyboard comes back to
    // the main window (after its menu, a new program's window) by a round trip.
    ASSERT_TRUE(RwKeyboardInMain()) << "the keyboard is in "
                                    << (RwKeyboardWidget() ? RwKeyboardWidget()->objectName().toStdString() : "no window");
    QtTest::TypeInto(RwKeyboardWidget(), std::string(1, letter));
    ASSERT_TRUE(RwEventually([&] { return script.Done() && QApplication::activeModalWidget() == nullptr; }));
    QtTest::Settle();
    EXPECT_TRUE(script.Unexpected().empty()) << script.Unexpected().front();
}
