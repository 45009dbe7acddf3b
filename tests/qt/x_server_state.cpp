#include "x_server_state.h"

#include "qt_test_fixture.h"
#include "window_manager.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <cstdlib>
#include <cstring>

#if defined(VARNOLT_HAVE_XCB)
#include <xcb/xcb.h>
#include <xcb/xproto.h>
#endif

namespace {

#if defined(VARNOLT_HAVE_XCB)
// A wait bounds only what would never end: a busy machine answers late, not never.
constexpr int kAnswerLimitMs = 60000;

// A window of the tests' own on Qt's connection, never shown: a property changed on it comes back
// as an event after everything the server did before, and the window manager answers a request
// for its frame after everything it was asked before. Both answers come through Qt's own queue of
// the server's events, behind what the server and the manager sent Qt meanwhile.
class TXProbe : public QAbstractNativeEventFilter {
public:
    explicit TXProbe(xcb_connection_t* c) : c_(c)
    {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        probe_ = xcb_generate_id(c_);
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, probe_, root_, -100, -100, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        fence_ = Atom("_VARNOLT_STATE_FENCE");
        frameExtents_ = Atom("_NET_FRAME_EXTENTS");
        requestFrameExtents_ = Atom("_NET_REQUEST_FRAME_EXTENTS");
        xcb_flush(c_);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
        if (p->window != probe_)
            return false;
        if (p->atom == fence_)
            ++fenceSeen_;
        else if (p->atom == frameExtents_ && p->state == XCB_PROPERTY_NEW_VALUE)
            ++managerSeen_;
        return true;
    }

    bool Settled()
    {
        // The manager first: what it does for a request goes to the server before its answer.
        if (WindowManagerRuns() && managerAnswers_) {
            const long want = ++managerSent_;
            xcb_client_message_event_t m {};
            m.response_type = XCB_CLIENT_MESSAGE;
            m.format = 32;
            m.window = probe_;
            m.type = requestFrameExtents_;
            xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char*>(&m));
            xcb_flush(c_);
            // A manager that does not answer such requests is not asked again.
            managerAnswers_ = QtTest::WaitFor([&] { return managerSeen_ >= want; }, kAnswerLimitMs);
        }
        const long want = ++fenceSent_;
        const uint32_t value = uint32_t(want);
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, probe_, fence_, XCB_ATOM_CARDINAL, 32, 1, &value);
        xcb_flush(c_);
        const bool answered = QtTest::WaitFor([&] { return fenceSeen_ >= want; }, kAnswerLimitMs);
        // The server's events before the answer are Qt's now: its windows take what they said.
        QtTest::Settle();
        return answered && managerAnswers_;
    }

    xcb_connection_t* Connection() const { return c_; }
    xcb_window_t Root() const { return root_; }
    xcb_atom_t FrameExtents() const { return frameExtents_; }

private:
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

    xcb_connection_t* c_;
    xcb_window_t root_ = XCB_NONE, probe_ = XCB_NONE;
    xcb_atom_t fence_ = XCB_NONE, frameExtents_ = XCB_NONE, requestFrameExtents_ = XCB_NONE;
    long fenceSent_ = 0, fenceSeen_ = 0, managerSent_ = 0, managerSeen_ = 0;
    bool managerAnswers_ = true;
};

// Made once, on the first question, for the life of the test program (its application's).
TXProbe* Probe()
{
    static TXProbe* probe = [] () -> TXProbe* {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return nullptr;
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* c = x11 != nullptr ? x11->connection() : nullptr;
        return c != nullptr ? new TXProbe(c) : nullptr;
    }();
    return probe;
}

// The client area of the top-level window of `w` on the screen, in the server's pixels, and the
// frame the manager put around it (left, right, top, bottom); false where the server cannot say.
bool ServerWindow(QWidget* w, QRect& client, int frame[4])
{
    TXProbe* probe = Probe();
    QWidget* top = w->window();
    if (probe == nullptr || top->windowHandle() == nullptr)
        return false;
    xcb_connection_t* c = probe->Connection();
    const auto window = xcb_window_t(top->winId());
    xcb_get_geometry_reply_t* size = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    xcb_translate_coordinates_reply_t* at =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, probe->Root(), 0, 0), nullptr);
    xcb_get_property_reply_t* extents = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, probe->FrameExtents(), XCB_ATOM_CARDINAL, 0, 4), nullptr);
    const bool known = size != nullptr && at != nullptr;
    if (known)
        client = QRect(at->dst_x, at->dst_y, size->width, size->height);
    for (int i = 0; i < 4; ++i)
        frame[i] = 0;
    if (extents != nullptr && xcb_get_property_value_length(extents) >= 16) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(extents));
        for (int i = 0; i < 4; ++i)
            frame[i] = int(v[i]);
    }
    std::free(size);
    std::free(at);
    std::free(extents);
    return known;
}

// The server's pixels in Qt's.
int Scaled(int pixels, double ratio)
{
    return int(std::lround(pixels / ratio));
}
#endif

} // namespace

bool RwDesktopSettled()
{
#if defined(VARNOLT_HAVE_XCB)
    if (TXProbe* probe = Probe())
        return probe->Settled();
#endif
    QtTest::Settle();
    return true;
}

QRect RwServerClient(QWidget* w)
{
#if defined(VARNOLT_HAVE_XCB)
    QRect client;
    int frame[4];
    if (ServerWindow(w, client, frame)) {
        const double ratio = w->window()->devicePixelRatioF();
        return QRect(Scaled(client.x(), ratio), Scaled(client.y(), ratio), Scaled(client.width(), ratio),
                     Scaled(client.height(), ratio));
    }
#endif
    return w->window()->geometry();
}

QRect RwServerFrame(QWidget* w)
{
#if defined(VARNOLT_HAVE_XCB)
    QRect client;
    int frame[4];
    if (ServerWindow(w, client, frame)) {
        const double ratio = w->window()->devicePixelRatioF();
        return QRect(Scaled(client.x() - frame[0], ratio), Scaled(client.y() - frame[2], ratio),
                     Scaled(client.width() + frame[0] + frame[1], ratio), Scaled(client.height() + frame[2] + frame[3], ratio));
    }
#endif
    return w->window()->frameGeometry();
}

bool RwServerMapped(QWidget* w)
{
#if defined(VARNOLT_HAVE_XCB)
    TXProbe* probe = Probe();
    QWidget* top = w->window();
    if (probe != nullptr && top->windowHandle() != nullptr) {
        xcb_connection_t* c = probe->Connection();
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, xcb_window_t(top->winId())), nullptr);
        const bool viewable = a != nullptr && a->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(a);
        return viewable;
    }
#endif
    return w->window()->isVisible();
}

QPoint RwServerPoint(QWidget* w, QPoint local)
{
#if defined(VARNOLT_HAVE_XCB)
    QRect client;
    int frame[4];
    if (ServerWindow(w, client, frame)) {
        const double ratio = w->window()->devicePixelRatioF();
        return QPoint(Scaled(client.x(), ratio), Scaled(client.y(), ratio)) + w->mapTo(w->window(), local);
    }
#endif
    return w->mapToGlobal(local);
}
