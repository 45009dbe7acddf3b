// The random user's hands: input through the window system's path, to the active window.
#include "qt/monkey/monkey_hands.h"

#include "platform/ui/window_thread.h"
#include "plc/link/line_worker.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionTitleBar>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(VARNOLT_HAVE_XCB)
#include <xcb/xcb.h>
#include <xcb/xproto.h>
#endif

// Qt's own entry points for input that comes from the window system, which its test library uses
// for windows too: the event is handled as the platform's, synchronously.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorep, ushort count);

namespace monkey {

namespace {

// A wait bounds only what would never end: a busy machine answers late, not never.
constexpr int kWaitLimitMs = 30000;
// The longest a command may keep the line: a transfer of the largest program at 9600 baud.
constexpr int kLineWaitLimitMs = 300000;

// A turn of the event loop and a moment's rest: what the server and the window manager send
// meanwhile comes in. (A wait for more events may never end in a loop started from a posted
// event: events posted meanwhile wait for the outer turn.)
void Pause()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QThread::usleep(200);
}

void Drain()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

QWindow* TopOf(QWindow* w)
{
    while (w != nullptr && w->parent() != nullptr)
        w = w->parent();
    return w;
}

std::string WindowName(const QWidget* w)
{
    if (w == nullptr)
        return "no window";
    return (w->objectName().isEmpty() ? std::string(w->metaObject()->className()) : w->objectName().toStdString()) +
           " \"" + w->windowTitle().toStdString() + "\"";
}

#if defined(VARNOLT_HAVE_XCB)
// The X server and its window manager as the hands see them: a window of their own, never shown,
// on which a property changed by the hands comes back as an event after everything the server did
// before, and on which the window manager answers a request after everything it was asked before
// (the frame it would give the window). The server's own pointer and key events are set aside.
class TXDesk : public QAbstractNativeEventFilter {
public:
    explicit TXDesk(xcb_connection_t* c) : c_(c)
    {
        const xcb_setup_t* setup = xcb_get_setup(c_);
        root_ = xcb_setup_roots_iterator(setup).data->root;
        probe_ = xcb_generate_id(c_);
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, probe_, root_, -100, -100, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        fence_ = Atom("_VARNOLT_HANDS_FENCE");
        frameExtents_ = Atom("_NET_FRAME_EXTENTS");
        requestFrameExtents_ = Atom("_NET_REQUEST_FRAME_EXTENTS");
        closeWindow_ = Atom("_NET_CLOSE_WINDOW");
        supportingCheck_ = Atom("_NET_SUPPORTING_WM_CHECK");
        const char xinput[] = "XInputExtension";
        if (xcb_query_extension_reply_t* r =
                xcb_query_extension_reply(c_, xcb_query_extension(c_, sizeof xinput - 1, xinput), nullptr)) {
            if (r->present)
                xinput_ = r->major_opcode;
            std::free(r);
        }
        xcb_flush(c_);
        QCoreApplication::instance()->installNativeEventFilter(this);
        wm_ = WindowManagerAnswers();
    }
    ~TXDesk() override
    {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        xcb_destroy_window(c_, probe_);
        xcb_flush(c_);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        switch (e->response_type & 0x7f) {
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE:
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE:
        case XCB_MOTION_NOTIFY:
        case XCB_ENTER_NOTIFY:
        case XCB_LEAVE_NOTIFY:
            // The server's pointer moves where the hand warps it; what it says of that is no input.
            return true;
        case XCB_PROPERTY_NOTIFY: {
            const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
            if (p->window != probe_)
                return false;
            if (p->atom == fence_)
                ++fenceSeen_;
            else if (p->atom == frameExtents_ && p->state == XCB_PROPERTY_NEW_VALUE)
                ++wmSeen_;
            return true;
        }
        case XCB_GE_GENERIC: {
            // The input extension's device events (keys, buttons, motion, crossing, focus of a
            // device, raw and touch events); its notes on devices pass.
            const auto* g = reinterpret_cast<const xcb_ge_generic_event_t*>(e);
            if (xinput_ == 0 || g->extension != xinput_)
                return false;
            return (g->event_type >= 2 && g->event_type <= 10) || g->event_type >= 13;
        }
        default:
            return false;
        }
    }

    // Everything asked of the server before has been answered and handled by the time this
    // returns true, and everything asked of the window manager unless `why` says it stopped
    // answering; `focus` is the window the server gives the keyboard then.
    bool Fence(xcb_window_t& focus, std::string& why)
    {
        if (wm_) {
            const long want = ++wmSent_;
            RequestFrameExtents();
            if (!WaitUntil([&] { return wmSeen_ >= want; })) {
                // A window manager that stopped answering: the server's own round trip still holds.
                wm_ = false;
                why = "the window manager stopped answering";
            }
        }
        const long want = ++fenceSent_;
        const uint32_t value = uint32_t(want);
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, probe_, fence_, XCB_ATOM_CARDINAL, 32, 1, &value);
        xcb_flush(c_);
        if (!WaitUntil([&] { return fenceSeen_ >= want; })) {
            why = "the X server did not answer a round trip";
            return false;
        }
        focus = XCB_NONE;
        if (xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)) {
            focus = r->focus;
            std::free(r);
        }
        return true;
    }

    bool WindowManager() const { return wm_; }

    // The window manager's close box: it asks the window to close as its title bar's button does.
    void Close(xcb_window_t window)
    {
        xcb_client_message_event_t m {};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = window;
        m.type = closeWindow_;
        m.data.data32[0] = XCB_CURRENT_TIME;
        m.data.data32[1] = 2;   // from the user
        xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&m));
        xcb_flush(c_);
    }

private:
    template <typename Done>
    bool WaitUntil(Done done)
    {
        const QDeadlineTimer cap(kWaitLimitMs);
        while (!done()) {
            if (cap.hasExpired())
                return false;
            Pause();
        }
        return true;
    }

    xcb_atom_t Atom(const char* name)
    {
        xcb_atom_t atom = XCB_NONE;
        if (xcb_intern_atom_reply_t* r =
                xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(std::strlen(name)), name), nullptr)) {
            atom = r->atom;
            std::free(r);
        }
        return atom;
    }

    void RequestFrameExtents()
    {
        xcb_client_message_event_t m {};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = probe_;
        m.type = requestFrameExtents_;
        xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&m));
        xcb_flush(c_);
    }

    // Whether a window manager runs that answers for the frame of a window (as openbox does).
    bool WindowManagerAnswers()
    {
        bool running = false;
        if (xcb_get_property_reply_t* r = xcb_get_property_reply(
                c_, xcb_get_property(c_, 0, root_, supportingCheck_, XCB_ATOM_WINDOW, 0, 1), nullptr)) {
            running = xcb_get_property_value_length(r) >= 4;
            std::free(r);
        }
        if (!running)
            return false;
        const long want = ++wmSent_;
        RequestFrameExtents();
        const QDeadlineTimer cap(kWaitLimitMs);
        while (wmSeen_ < want && !cap.hasExpired())
            Pause();
        return wmSeen_ >= want;
    }

    xcb_connection_t* c_;
    xcb_window_t root_ = XCB_NONE, probe_ = XCB_NONE;
    xcb_atom_t fence_ = XCB_NONE, frameExtents_ = XCB_NONE, requestFrameExtents_ = XCB_NONE, closeWindow_ = XCB_NONE,
               supportingCheck_ = XCB_NONE;
    uint8_t xinput_ = 0;
    bool wm_ = false;
    long fenceSent_ = 0, fenceSeen_ = 0, wmSent_ = 0, wmSeen_ = 0;
};

TXDesk* gDesk = nullptr;

xcb_connection_t* XConnection()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// Whether Qt's active window is the one the server gives the keyboard (a window of another
// program, the root or none: no window of Qt's is active).
bool QtAgreesWithServer(xcb_window_t focus)
{
    QWindow* server = nullptr;
    for (QWindow* w : QGuiApplication::allWindows())
        if (w->handle() != nullptr && w->winId() == focus)
            server = TopOf(w);
    return server == TopOf(QGuiApplication::focusWindow());
}
#endif

bool ActiveNow(QWidget* top)
{
    return top != nullptr && QApplication::activeWindow() == top && top->windowHandle() != nullptr &&
           QGuiApplication::focusWindow() == top->windowHandle();
}

bool IsPopup(const QWidget* w)
{
    return w != nullptr && (w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip);
}

// Shift, Ctrl, Alt, in the order they are pressed.
const std::pair<Qt::KeyboardModifier, int> kModifierKeys[] = {
    {Qt::ShiftModifier, Qt::Key_Shift}, {Qt::ControlModifier, Qt::Key_Control}, {Qt::AltModifier, Qt::Key_Alt}};

// What the keyboard says a key types, as the X server's keyboard gives it.
QString KeyboardText(int key, Qt::KeyboardModifiers mods)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return QStringLiteral("\r");
    case Qt::Key_Tab: return QStringLiteral("\t");
    case Qt::Key_Backspace: return QStringLiteral("\b");
    case Qt::Key_Escape: return QStringLiteral("\x1b");
    case Qt::Key_Delete: return QStringLiteral("\x7f");
    default: break;
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        if (mods & Qt::ControlModifier)
            return QString(QChar(char16_t(key - Qt::Key_A + 1)));
        return QString(QChar(char16_t(key - Qt::Key_A + ((mods & Qt::ShiftModifier) ? 'A' : 'a'))));
    }
    if (key >= 0x20 && key < 0x7f && !(mods & Qt::ControlModifier))
        return QString(QChar(char16_t(key)));
    return QString();
}

bool NeedsShift(QChar c)
{
    static const QString kShifted = QStringLiteral("~!@#$%^&*()_+{}|:\"<>?");
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || kShifted.contains(c);
}

// What a sub-window's own title bar looks like to its style, as the window draws and hit-tests it.
QStyleOptionTitleBar TitleBarOptions(QMdiSubWindow* sub)
{
    QStyleOptionTitleBar o;
    o.initFrom(sub);
    o.subControls = QStyle::SC_All;
    o.titleBarFlags = sub->windowFlags();
    o.titleBarState = sub->windowState();
    const bool active = sub->mdiArea() != nullptr && sub->mdiArea()->activeSubWindow() == sub;
    if (active) {
        o.state |= QStyle::State_Active;
        o.titleBarState |= QStyle::State_Active;
    } else {
        o.state &= ~QStyle::State_Active;
    }
    const bool border = !sub->style()->styleHint(QStyle::SH_TitleBar_NoBorder, &o, sub);
    int height = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &o, sub);
    if (border)
        height += sub->isMinimized() ? 8 : 4;
    const int b = border ? 4 : 0;
    height -= sub->isMinimized() ? 2 * b : b;
    o.rect = QRect(b, b, sub->width() - 2 * b, height);
    o.text = sub->windowTitle();
    o.fontMetrics = sub->fontMetrics();
    return o;
}

// The buttons of a maximised sub-window at the right of the main window's bar, when it has them.
QWidget* MaximisedControls(QMdiSubWindow* sub)
{
    auto* main = qobject_cast<QMainWindow*>(sub->window());
    QMenuBar* bar = main != nullptr && main->menuWidget() != nullptr ? main->menuBar() : nullptr;
    QWidget* corner = bar != nullptr ? bar->cornerWidget(Qt::TopRightCorner) : nullptr;
    return corner != nullptr && corner->isVisible() && sub->isMaximized() ? corner : nullptr;
}

} // namespace

int KeyOf(QChar c)
{
    const ushort u = c.toUpper().unicode();
    if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))
        return u;
    if (u >= 0x20 && u < 0x7f)
        return u;   // the signs' keys are their codes
    return 0;
}

THands::THands()
{
    // A user's double-click time, short: a list opened by a press takes no click for that long.
    previousDoubleClickMs_ = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(kDoubleClickMs);
    x_ = QGuiApplication::platformName() == QLatin1String("xcb");
#if defined(VARNOLT_HAVE_XCB)
    if (x_ && gDesk == nullptr)
        if (xcb_connection_t* c = XConnection())
            gDesk = new TXDesk(c);
#endif
}

THands::~THands()
{
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(previousDoubleClickMs_);
#if defined(VARNOLT_HAVE_XCB)
    delete gDesk;
    gDesk = nullptr;
#endif
}

void THands::Stalled(const std::string& why)
{
    if (stall_.empty())
        stall_ = why;
}

std::string THands::TakeStall()
{
    std::string s;
    s.swap(stall_);
    return s;
}

// Qt's area of sub-windows lays its minimised windows out again a fifth of a second after it was
// resized, on a timer of the wall clock, and a sub-window places the buttons and edges its title
// bar and frame answer to a fifth of a second after it was resized (a press before that lands
// where they were, and may start a move where a button now is): the hands wait for both, so that
// the next input finds them where every run finds them. (The area's other timer, started by the
// Ctrl key for Ctrl+Tab, changes nothing when it runs out.)
static bool AreasAtRest()
{
    constexpr int kLayoutDelayMs = 200;
    // The areas are looked for again only when one has gone (the program started anew).
    static std::vector<QPointer<QMdiArea>> areas;
    if (areas.empty() || std::any_of(areas.begin(), areas.end(), [](const QPointer<QMdiArea>& a) { return a == nullptr; })) {
        areas.clear();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<QMainWindow*>(top) != nullptr)
                for (QMdiArea* area : top->findChildren<QMdiArea*>())
                    areas.emplace_back(area);
    }
    const auto waiting = [](QObject* o) {
        for (const QAbstractEventDispatcher::TimerInfo& timer : QAbstractEventDispatcher::instance()->registeredTimers(o))
            if (timer.interval == kLayoutDelayMs)
                return true;
        return false;
    };
    for (const QPointer<QMdiArea>& area : areas) {
        if (area == nullptr)
            continue;
        if (waiting(area))
            return false;
        for (QMdiSubWindow* sub : area->subWindowList())
            if (waiting(sub))
                return false;
    }
    return true;
}

void THands::Settle()
{
    Drain();
    const QDeadlineTimer rest(kWaitLimitMs);
    while (!AreasAtRest()) {
        if (rest.hasExpired()) {
            Stalled("an area of windows still had a timer running after " + std::to_string(kWaitLimitMs / 1000) + " s");
            break;
        }
        Pause();
    }
    // A command the input gave the line (a transfer, a write, Monitor) is over and its outcome
    // shown before the next input is chosen: a run is a function of its seed, whenever the line
    // answers. Monitoring's steps go on meanwhile. (A command waits on the line first, then its
    // outcome waits for the window thread, which may hand the line the next step of it.)
    const QDeadlineTimer line(kLineWaitLimitMs);
    while (CommandUnderWay() || CommandWaitsForLine() || PostedWorkWaits()) {
        if (line.hasExpired()) {
            Stalled("a command was still on the line after " + std::to_string(kLineWaitLimitMs / 1000) + " s");
            break;
        }
        Pause();
    }
#if defined(VARNOLT_HAVE_XCB)
    if (gDesk == nullptr)
        return;
    const QDeadlineTimer cap(kWaitLimitMs);
    for (;;) {
        xcb_window_t focus = XCB_NONE;
        std::string why;
        const bool held = gDesk->Fence(focus, why);
        if (!why.empty())
            Stalled(why + " in " + std::to_string(kWaitLimitMs / 1000) + " s");
        if (!held)
            return;
        Drain();
        // An open menu or list has the keyboard by a grab of Qt's own.
        if (QApplication::activePopupWidget() != nullptr || QtAgreesWithServer(focus))
            return;
        if (cap.hasExpired()) {
            Stalled("Qt's active window (" + WindowName(QApplication::activeWindow()) +
                    ") is not the one the X server gives the keyboard, for " + std::to_string(kWaitLimitMs / 1000) +
                    " s");
            return;
        }
        // Qt gives up a window the server took the keyboard from only after a while of its own.
        Pause();
    }
#endif
}

QWidget* THands::KeyboardWindow()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup;
    return QApplication::activeWindow();
}

QWidget* THands::KeyReceiver(QWidget* window)
{
    if (window == nullptr)
        return nullptr;
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() != nullptr ? popup->focusWidget() : popup;
    QWidget* top = window->window();
    return top->focusWidget() != nullptr ? top->focusWidget() : top;
}

bool THands::Ready(QWidget* w)
{
    if (w == nullptr)
        return false;
    QPointer<QWidget> top(w->window());
    Settle();
    if (top == nullptr || !top->isVisible())
        return false;
    if (IsPopup(top) || QApplication::activePopupWidget() != nullptr)
        return true;
    // A window under a modal one takes no input.
    if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal != top && !modal->isAncestorOf(top))
        return false;
    if (ActiveNow(top))
        return true;
    // As the window manager makes a window the active one when it is clicked.
    top->activateWindow();
    const QDeadlineTimer cap(kWaitLimitMs);
    while (top != nullptr && top->isVisible() && !ActiveNow(top)) {
        // A list that came up meanwhile (a completer's, over the field typed in) has the keyboard.
        if (QApplication::activePopupWidget() != nullptr)
            return true;
        if (cap.hasExpired()) {
            Stalled(WindowName(top) + " did not become the active window in " + std::to_string(kWaitLimitMs / 1000) +
                    " s (the active one: " + WindowName(QApplication::activeWindow()) + ")");
            return false;
        }
        Pause();
        Settle();
    }
    return top != nullptr && ActiveNow(top);
}

void THands::Mouse(QWidget* w, int type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
                   Qt::KeyboardModifiers mods)
{
    if (w == nullptr || !w->isVisible())
        return;
    const QPoint global = w->mapToGlobal(at);
    // An open menu or list takes the pointer, as its grab of the server's pointer does.
    QWidget* into = QApplication::activePopupWidget() != nullptr ? QApplication::activePopupWidget() : w->window();
    QWindow* handle = into->windowHandle();
    if (handle == nullptr)
        return;
    // The server's pointer goes with the hand: the program opens its menus where it is.
    if (x_ && QCursor::pos(into->screen()) != global)
        QCursor::setPos(into->screen(), global);
    // A press far from the press before, unless the second of a double click is meant.
    stamp_ += type == QEvent::MouseButtonPress ? pressGap_ : 16;
    qt_handleMouseEvent(handle, QPointF(into->mapFromGlobal(global)), QPointF(global), buttons, button,
                        QEvent::Type(type), mods, int(stamp_));
}

void THands::SendKey(QWidget* window, int type, int key, Qt::KeyboardModifiers mods, const QString& text)
{
    QWidget* into = QApplication::activePopupWidget() != nullptr ? QApplication::activePopupWidget() : window;
    if (into == nullptr || into->windowHandle() == nullptr)
        return;
    qt_handleKeyEvent(into->windowHandle(), QEvent::Type(type), key, mods, text, false, 1);
}

void THands::Modifiers(QWidget* window, Qt::KeyboardModifiers mods, bool press)
{
    // Each modifier key with the ones held before it: pressed in turn, released the other way.
    Qt::KeyboardModifiers held = press ? Qt::KeyboardModifiers() : mods;
    if (press) {
        for (const auto& [mod, key] : kModifierKeys)
            if (mods & mod) {
                SendKey(window, QEvent::KeyPress, key, held, QString());
                held |= mod;
            }
        return;
    }
    for (auto it = std::rbegin(kModifierKeys); it != std::rend(kModifierKeys); ++it)
        if (mods & it->first) {
            SendKey(window, QEvent::KeyRelease, it->second, held, QString());
            held &= ~it->first;
        }
}

void THands::Click(QWidget* w, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers mods, bool twice)
{
    QPointer<QWidget> guard(w);
    if (!Ready(w) || guard == nullptr)
        return;
    ClickNow(guard, at, button, mods, twice);
}

void THands::ClickNow(QWidget* w, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers mods, bool twice)
{
    QPointer<QWidget> guard(w);
    if (guard == nullptr || !guard->isVisible())
        return;
    QPointer<QWidget> keyboard(w->window());
    Modifiers(keyboard, mods, true);
    // (Qt moves the pointer to where a press comes first, as the server does when the hand moved.)
    for (int i = 0; i < (twice ? 2 : 1) && guard != nullptr; ++i) {
        // The second press soon after the first: a double click.
        pressGap_ = i == 0 ? kPressesApartMs : kDoubleClickGapMs;
        Mouse(guard, QEvent::MouseButtonPress, at, button, button, mods);
        pressGap_ = kPressesApartMs;
        if (guard != nullptr)
            Mouse(guard, QEvent::MouseButtonRelease, at, button, Qt::NoButton, mods);
    }
    if (keyboard != nullptr)
        Modifiers(keyboard, mods, false);
    Settle();
}

void THands::Drag(QWidget* w, QPoint from, QPoint to, Qt::KeyboardModifiers mods, int steps)
{
    QPointer<QWidget> guard(w);
    if (!Ready(w) || guard == nullptr)
        return;
    QPointer<QWidget> keyboard(w->window());
    Modifiers(keyboard, mods, true);
    Mouse(guard, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton, mods);
    if (guard != nullptr)
        Mouse(guard, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, mods);
    for (int i = 1; i <= steps && guard != nullptr; ++i) {
        Mouse(guard, QEvent::MouseMove, from + (to - from) * i / steps, Qt::NoButton, Qt::LeftButton, mods);
        Drain();
    }
    if (guard != nullptr)
        Mouse(guard, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, mods);
    if (keyboard != nullptr)
        Modifiers(keyboard, mods, false);
    Settle();
}

void THands::Hover(QWidget* w, QPoint from, QPoint to)
{
    QPointer<QWidget> guard(w);
    if (!Ready(w) || guard == nullptr)
        return;
    for (int i = 0; i <= 4 && guard != nullptr; ++i)
        Mouse(guard, QEvent::MouseMove, from + (to - from) * i / 4, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    Settle();
}

void THands::Key(QWidget* window, int key, Qt::KeyboardModifiers mods)
{
    if (window == nullptr)
        return;
    QPointer<QWidget> top(window->window());
    if (!Ready(top) || top == nullptr)
        return;
    Modifiers(top, mods, true);
    const QString text = KeyboardText(key, mods);
    if (top != nullptr)
        SendKey(top, QEvent::KeyPress, key, mods, text);
    if (top != nullptr)
        SendKey(top, QEvent::KeyRelease, key, mods, text);
    if (top != nullptr)
        Modifiers(top, mods, false);
    Settle();
}

void THands::Type(QWidget* window, const QString& text)
{
    if (window == nullptr)
        return;
    QPointer<QWidget> top(window->window());
    for (QChar c : text) {
        if (top == nullptr || !Ready(top))
            break;
        const int key = KeyOf(c);
        const Qt::KeyboardModifiers mods = NeedsShift(c) ? Qt::ShiftModifier : Qt::NoModifier;
        Modifiers(top, mods, true);
        if (top != nullptr)
            SendKey(top, QEvent::KeyPress, key, mods, QString(c));
        if (top != nullptr)
            SendKey(top, QEvent::KeyRelease, key, mods, QString(c));
        if (top != nullptr)
            Modifiers(top, mods, false);
    }
    Settle();
}

void THands::CloseBox(QWidget* window)
{
    if (window == nullptr)
        return;
    QPointer<QWidget> top(window->window());
    Settle();
    if (top == nullptr || !top->isVisible())
        return;
#if defined(VARNOLT_HAVE_XCB)
    if (gDesk != nullptr && gDesk->WindowManager()) {
        gDesk->Close(xcb_window_t(top->winId()));
        Settle();
        return;
    }
#endif
    // Without a window manager the close box is the window system's close request.
    if (QWindow* handle = top->windowHandle())
        handle->close();
    Settle();
}

QWidget* THands::TitleButton(QMdiSubWindow* sub, int subControl, QPoint& at)
{
    if (sub == nullptr || !sub->isVisible())
        return nullptr;
    if (QWidget* controls = MaximisedControls(sub)) {
        QStyle::SubControl mdi = QStyle::SC_None;
        switch (subControl) {
        case QStyle::SC_TitleBarMinButton: mdi = QStyle::SC_MdiMinButton; break;
        case QStyle::SC_TitleBarNormalButton: mdi = QStyle::SC_MdiNormalButton; break;
        case QStyle::SC_TitleBarCloseButton: mdi = QStyle::SC_MdiCloseButton; break;
        default: return nullptr;   // maximised already
        }
        QStyleOptionComplex o;
        o.initFrom(controls);
        o.subControls = QStyle::SC_MdiMinButton | QStyle::SC_MdiNormalButton | QStyle::SC_MdiCloseButton;
        const QRect r = controls->style()->subControlRect(QStyle::CC_MdiControls, &o, mdi, controls);
        if (!r.isValid() || !controls->rect().contains(r.center()))
            return nullptr;
        at = r.center();
        return controls;
    }
    const QStyleOptionTitleBar o = TitleBarOptions(sub);
    if (o.rect.height() <= 0)
        return nullptr;
    const QRect r = sub->style()->subControlRect(QStyle::CC_TitleBar, &o, QStyle::SubControl(subControl), sub);
    if (!r.isValid() || r.isEmpty() ||
        sub->style()->hitTestComplexControl(QStyle::CC_TitleBar, &o, r.center(), sub) != QStyle::SubControl(subControl))
        return nullptr;
    at = r.center();
    return sub;
}

QPoint THands::TitleText(QMdiSubWindow* sub)
{
    if (sub == nullptr || MaximisedControls(sub) != nullptr)
        return QPoint(-1, -1);
    const QStyleOptionTitleBar o = TitleBarOptions(sub);
    if (o.rect.height() <= 0)
        return QPoint(-1, -1);
    const QRect r = sub->style()->subControlRect(QStyle::CC_TitleBar, &o, QStyle::SC_TitleBarLabel, sub);
    if (!r.isValid() || r.width() < 4)
        return QPoint(-1, -1);
    return QPoint(r.left() + std::min(8, r.width() / 2), r.center().y());
}

} // namespace monkey
