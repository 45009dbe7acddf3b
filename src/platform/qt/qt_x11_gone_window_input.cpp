// Input the X server gave a window of the program that is gone by the time the program reads it.
// While a menu is open it holds the pointer and the keyboard: the server gives it every click and
// key, wherever the user gives them; and a key goes to the window that has the keyboard when it is
// typed. A key typed before them (Escape on a menu, Enter or Escape in an online window) closes
// the window once the program comes to it, and Qt then destroys its window (a menu as it closes,
// an online window as it is freed); the clicks and keys the server gave that window meanwhile
// reach the program after it, addressed to a window it no longer has, and Qt's X platform drops
// them without a trace (a user who presses Escape and clicks into the ladder at once while the
// program is busy loses the click, or the key typed after it). They are sent on where they were
// given, in their turn among the server's events (each is readdressed as Qt reads it, nothing is
// held): a click to the program's window under the pointer, a key to the window that has the
// keyboard again, as the router of qt_menus.cpp does for those that come while the window is still
// there.
//
// A window of the program that has the keyboard and leaves the screen hands it on at once, before
// it goes (GiveKeyboardBackBeforeClosing): the window manager would otherwise hand it on only once
// it has heard that the window went, and keys typed in that moment reach no window of ours.
//
// A menu (any popup) takes the keyboard by a grab while it is open and lets it go as it closes,
// while the keyboard stays with the window that had it: the server tells that window it lost the
// keyboard to the grab, and Qt destroys the menu's window as it closes, which loses it again. Qt's
// X platform takes each such loss for the program losing the keyboard unless it reads where the
// keyboard came within a tenth of a second, and past that calls the program inactive, which closes
// every open menu: a program that wakes late (busy, on a loaded machine) closed the menu the user
// had just opened, and the next key went to the ladder. The server is asked where the keyboard is
// (KeyboardInProgram) before a menu is closed for that.
#include "platform/qt/qt_backend_impl.h"

#include <QObject>

#if defined(VARNOLT_HAVE_XCB)

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QPointF>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <set>

#include "platform/ui/application.h"
#include "platform/ui/form.h"

namespace {

// The window the program last asked the desktop to give the keyboard to, until it comes.
QPointer<QWidget> gAskedActivation;

// The input extension's pointer events as the X library hands them over (it puts the full sequence
// number in after the first 32 bytes): the fields read or readdressed here.
namespace xi {
constexpr std::uint16_t kButtonPress = 4;
constexpr std::uint16_t kButtonRelease = 5;
constexpr std::size_t kEventType = 8;
constexpr std::size_t kEvent = 24;
constexpr std::size_t kChild = 28;
constexpr std::size_t kRootX = 36;
constexpr std::size_t kRootY = 40;
constexpr std::size_t kEventX = 44;
constexpr std::size_t kEventY = 48;
constexpr std::size_t kSize = 58;  // through the source device's number
constexpr std::size_t kFixed = 36;  // the bytes before those the event's length counts
} // namespace xi

template <class T>
T Field(const void* event, std::size_t at)
{
    T value;
    std::memcpy(&value, static_cast<const char*>(event) + at, sizeof value);
    return value;
}

template <class T>
void SetField(void* event, std::size_t at, T value)
{
    std::memcpy(static_cast<char*>(event) + at, &value, sizeof value);
}

class TX11InputPastGoneWindows : public QObject, public QAbstractNativeEventFilter {
public:
    TX11InputPastGoneWindows(QObject* owner, xcb_connection_t* connection) : QObject(owner)
    {
        // (One round trip, once: the extension's number names its events.)
        const char* name = "XInputExtension";
        if (xcb_query_extension_reply_t* reply = xcb_query_extension_reply(
                connection, xcb_query_extension(connection, std::uint16_t(std::strlen(name)), name), nullptr)) {
            if (reply->present != 0)
                inputExtension_ = reply->major_opcode;
            std::free(reply);
        }
        qApp->installEventFilter(this);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~TX11InputPastGoneWindows() override
    {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeNativeEventFilter(this);
    }

    // The program's top-level windows (menus, boxes, dialogs) as Qt destroys them (their ids are
    // still there to read).
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() != QEvent::PlatformSurface)
            return false;
        auto* window = qobject_cast<QWindow*>(receiver);
        if (window == nullptr || window->handle() == nullptr)
            return false;
        const auto id = static_cast<xcb_window_t>(window->winId());
        gone_.erase(std::remove(gone_.begin(), gone_.end(), id), gone_.end());
        if (window->parent() == nullptr &&
            static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
            gone_.push_back(id);
            // Only the last few can still have input on its way.
            if (gone_.size() > 8)
                gone_.pop_front();
        }
        return false;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7f) {
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE:
            Key(*reinterpret_cast<xcb_key_press_event_t*>(event));
            break;
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE: {
            auto& click = *reinterpret_cast<xcb_button_press_event_t*>(event);
            if (!Gone(click.event))
                break;
            if (QWindow* under = Under(click.root_x, click.root_y)) {
                const QPointF local = Local(*under, click.root_x, click.root_y);
                click.event = static_cast<xcb_window_t>(under->winId());
                click.child = XCB_NONE;
                click.event_x = static_cast<std::int16_t>(local.x());
                click.event_y = static_cast<std::int16_t>(local.y());
            }
            break;
        }
        case XCB_GE_GENERIC:
            InputExtensionClick(message);
            break;
        default:
            break;
        }
        // Qt handles the event, readdressed or not.
        return false;
    }

private:
    // A window the X server still names that was one of ours and is ours no more.
    bool Gone(xcb_window_t id) const
    {
        if (id == XCB_NONE || std::find(gone_.begin(), gone_.end(), id) == gone_.end())
            return false;
        for (QWindow* window : QGuiApplication::allWindows())
            if (window->handle() != nullptr && static_cast<xcb_window_t>(window->winId()) == id)
                return false;
        return true;
    }

    // A key goes to the window that has the keyboard; its letting go follows it there (one whose
    // press the window took while it was there, Escape, acts nowhere and is left).
    void Key(xcb_key_press_event_t& key)
    {
        const bool press = (key.response_type & 0x7f) == XCB_KEY_PRESS;
        const bool pressSentOn = !press && keysSentOn_.erase(key.detail) > 0;
        if (!Gone(key.event) || (!press && !pressSentOn))
            return;
        QWidget* active = KeyboardWindowPastPopup();
        QWindow* to = active != nullptr ? active->windowHandle() : nullptr;
        if (to == nullptr || to->handle() == nullptr)
            return;
        const QPointF local = Local(*to, key.root_x, key.root_y);
        key.event = static_cast<xcb_window_t>(to->winId());
        key.child = XCB_NONE;
        key.event_x = static_cast<std::int16_t>(local.x());
        key.event_y = static_cast<std::int16_t>(local.y());
        if (press)
            keysSentOn_.insert(key.detail);
    }

    // A button pressed or let go, as the input extension reports it.
    void InputExtensionClick(void* message)
    {
        const auto* generic = static_cast<const xcb_ge_generic_event_t*>(message);
        if (inputExtension_ == 0 || generic->extension != inputExtension_ ||
            xi::kFixed + std::size_t(generic->length) * 4 < xi::kSize)
            return;
        const auto kind = Field<std::uint16_t>(message, xi::kEventType);
        if (kind != xi::kButtonPress && kind != xi::kButtonRelease)
            return;
        if (!Gone(Field<std::uint32_t>(message, xi::kEvent)))
            return;
        // (Positions in 16.16 fixed point.)
        const double rootX = Field<std::int32_t>(message, xi::kRootX) / 65536.0;
        const double rootY = Field<std::int32_t>(message, xi::kRootY) / 65536.0;
        QWindow* under = Under(rootX, rootY);
        if (under == nullptr)
            return;
        const QPointF local = Local(*under, rootX, rootY);
        SetField<std::uint32_t>(message, xi::kEvent, static_cast<std::uint32_t>(under->winId()));
        SetField<std::uint32_t>(message, xi::kChild, XCB_NONE);
        SetField<std::int32_t>(message, xi::kEventX, static_cast<std::int32_t>(local.x() * 65536.0));
        SetField<std::int32_t>(message, xi::kEventY, static_cast<std::int32_t>(local.y() * 65536.0));
    }

    // The program's window under a point of the screen (the server's pixels), or null.
    static QWindow* Under(double rootX, double rootY)
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const qreal ratio = screen != nullptr ? screen->devicePixelRatio() : 1.0;
        QWindow* under = QGuiApplication::topLevelAt(QPointF(rootX / ratio, rootY / ratio).toPoint());
        return under != nullptr && under->handle() != nullptr ? under : nullptr;
    }

    // A point of the screen in a window's own pixels.
    static QPointF Local(const QWindow& window, double rootX, double rootY)
    {
        const qreal ratio = window.devicePixelRatio();
        return window.mapFromGlobal(QPointF(rootX / ratio, rootY / ratio)) * ratio;
    }

    std::uint8_t inputExtension_ = 0;
    std::deque<xcb_window_t> gone_;
    std::set<std::uint8_t> keysSentOn_;
};

} // namespace

bool qtbackend::KeyboardInProgram()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr)
        return false;
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    if (reply == nullptr)
        return false;
    const xcb_window_t focus = reply->focus;
    std::free(reply);
    if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT)
        return false;
    for (QWindow* window : QGuiApplication::allWindows())
        if (window->handle() != nullptr && static_cast<xcb_window_t>(window->winId()) == focus)
            return true;
    return false;
}

void qtbackend::RouteX11InputPastGoneWindows(QObject* owner)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr)
        return;
    new TX11InputPastGoneWindows(owner, x11->connection());
}

void qtbackend::GiveKeyboardBackBeforeClosing(QWidget* closing, bool hadKeyboard)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (closing == nullptr || connection == nullptr)
        return;
    QWindow* window = closing->window()->windowHandle();
    if (window == nullptr || (!hadKeyboard && QGuiApplication::focusWindow() != window))
        return;
    TQtBackend* backend = TQtBackend::Instance();
    if (backend == nullptr)
        return;
    // The window the model gives the keyboard to next, else the main window.
    QWidget* to = nullptr;
    if (TForm* form = backend->KeyboardForm())
        if (QWidget* w = backend->WindowOf(form))
            to = w->window();
    if ((to == nullptr || to == closing->window()) && Application()->MainForm() != nullptr)
        if (QWidget* w = backend->WindowOf(Application()->MainForm()))
            to = w->window();
    if (to == nullptr || to == closing->window() || !to->isVisible() || to->windowHandle() == nullptr)
        return;
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(to->winId()), XCB_CURRENT_TIME);
    xcb_flush(connection);
    AskActivation(to);
}

void qtbackend::AskActivation(QWidget* window)
{
    // (The desktop reports an activation only of a window that was not the active one.)
    if (window != nullptr && QApplication::activeWindow() != window)
        gAskedActivation = window;
    else
        gAskedActivation.clear();
}

bool qtbackend::ActivationOutOfDate(QWidget* window)
{
    if (window == nullptr)
        return false;
    if (!window->isVisible())
        return true;
    QWidget* asked = gAskedActivation.data();
    if (asked == nullptr)
        return false;
    if (asked == window || !asked->isVisible()) {
        gAskedActivation.clear();
        return false;
    }
    return true;
}

void qtbackend::ForgetAskedActivation()
{
    gAskedActivation.clear();
}

#else

void qtbackend::RouteX11InputPastGoneWindows(QObject*) {}
bool qtbackend::KeyboardInProgram() { return false; }
void qtbackend::GiveKeyboardBackBeforeClosing(QWidget*, bool) {}
void qtbackend::AskActivation(QWidget*) {}
bool qtbackend::ActivationOutOfDate(QWidget*) { return false; }
void qtbackend::ForgetAskedActivation() {}

#endif
