#include "x_server_input.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

#include <cstdlib>
#include <mutex>
#include <vector>

#if defined(VARNOLT_HAVE_XCB)
#include <xcb/xcb.h>
#include <xcb/xproto.h>
#endif

#if defined(VARNOLT_HAVE_XCB)

class TXServerInput::TImpl : public QAbstractNativeEventFilter {
public:
    TImpl()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return;
        c_ = xcb_connect(nullptr, nullptr);
        if (c_ == nullptr || xcb_connection_has_error(c_) != 0) {
            if (c_ != nullptr)
                xcb_disconnect(c_);
            c_ = nullptr;
            return;
        }
        const xcb_setup_t* setup = xcb_get_setup(c_);
        root_ = xcb_setup_roots_iterator(setup).data->root;
        // A window of its own, never shown, whose property changes give the server's time.
        clock_ = xcb_generate_id(c_);
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, clock_, root_, -100, -100, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        const xcb_keycode_t first = setup->min_keycode;
        const int count = setup->max_keycode - setup->min_keycode + 1;
        if (xcb_get_keyboard_mapping_reply_t* map =
                xcb_get_keyboard_mapping_reply(c_, xcb_get_keyboard_mapping(c_, first, static_cast<uint8_t>(count)),
                                               nullptr)) {
            const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
            const int per = map->keysyms_per_keycode;
            for (int k = 0; k < count; ++k)
                keysyms_.push_back(per > 0 ? syms[k * per] : 0);
            firstKeycode_ = first;
            std::free(map);
        }
        xcb_flush(c_);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~TImpl() override
    {
        if (c_ == nullptr)
            return;
        QCoreApplication::instance()->removeNativeEventFilter(this);
        xcb_destroy_window(c_, clock_);
        xcb_disconnect(c_);
    }

    bool Ready() const { return c_ != nullptr && !keysyms_.empty(); }

    // The program's event loop took an event that came from a client (ours): the input sent.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        const int kind = e->response_type & 0x7f;
        if ((e->response_type & 0x80) != 0 && (kind == XCB_KEY_PRESS || kind == XCB_KEY_RELEASE ||
                                               kind == XCB_BUTTON_PRESS || kind == XCB_BUTTON_RELEASE))
            ++taken_;
        return false;
    }

    void Key(xcb_window_t window, uint32_t keysym, bool ctrl)
    {
        std::lock_guard lock(mutex_);
        xcb_keycode_t code = 0;
        for (std::size_t k = 0; k < keysyms_.size() && code == 0; ++k)
            if (keysyms_[k] == keysym)
                code = static_cast<xcb_keycode_t>(firstKeycode_ + k);
        if (code == 0)
            return;
        const xcb_timestamp_t now = ServerTime();
        const uint16_t mods = ctrl ? XCB_MOD_MASK_CONTROL : 0;
        for (const uint8_t kind : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)}) {
            xcb_key_press_event_t e {};
            e.response_type = kind;
            e.detail = code;
            e.time = now;
            e.root = root_;
            e.event = window;
            e.child = XCB_NONE;
            e.state = mods;
            e.same_screen = 1;
            xcb_send_event(c_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
        }
        xcb_flush(c_);
    }

    void Click(xcb_window_t window, QPoint local, QPoint global)
    {
        std::lock_guard lock(mutex_);
        const xcb_timestamp_t now = ServerTime();
        for (const uint8_t kind : {uint8_t(XCB_BUTTON_PRESS), uint8_t(XCB_BUTTON_RELEASE)}) {
            xcb_button_press_event_t e {};
            e.response_type = kind;
            e.detail = 1;
            e.time = now;
            e.root = root_;
            e.event = window;
            e.child = XCB_NONE;
            e.root_x = static_cast<int16_t>(global.x());
            e.root_y = static_cast<int16_t>(global.y());
            e.event_x = static_cast<int16_t>(local.x());
            e.event_y = static_cast<int16_t>(local.y());
            e.state = kind == XCB_BUTTON_RELEASE ? XCB_BUTTON_MASK_1 : 0;
            e.same_screen = 1;
            xcb_send_event(c_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
        }
        xcb_flush(c_);
    }

    int Taken() const { return taken_; }

private:
    // The server's time now, from a property changed on the window of our own (the events sent
    // carry it, as the server's own do).
    xcb_timestamp_t ServerTime()
    {
        const uint32_t value = ++stamps_;
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, clock_, XCB_ATOM_WM_NAME, XCB_ATOM_CARDINAL, 32, 1, &value);
        xcb_flush(c_);
        while (xcb_generic_event_t* e = xcb_wait_for_event(c_)) {
            const bool mine = (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                              reinterpret_cast<xcb_property_notify_event_t*>(e)->window == clock_;
            const xcb_timestamp_t time = mine ? reinterpret_cast<xcb_property_notify_event_t*>(e)->time : 0;
            std::free(e);
            if (mine)
                return time;
        }
        return XCB_CURRENT_TIME;
    }

    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = XCB_NONE, clock_ = XCB_NONE;
    std::vector<xcb_keysym_t> keysyms_;
    xcb_keycode_t firstKeycode_ = 0;
    uint32_t stamps_ = 0;
    std::mutex mutex_;
    std::atomic<int> taken_ {0};
};

#else

class TXServerInput::TImpl {
public:
    bool Ready() const { return false; }
    void Key(std::uint32_t, std::uint32_t, bool) {}
    void Click(std::uint32_t, QPoint, QPoint) {}
    int Taken() const { return 0; }
};

#endif

TXServerInput::TXServerInput() : impl_(std::make_unique<TImpl>()) {}

TXServerInput::~TXServerInput() = default;

bool TXServerInput::Ready() const { return impl_->Ready(); }

std::uint32_t TXServerInput::Window(QWidget* target)
{
    return target != nullptr ? static_cast<std::uint32_t>(target->window()->winId()) : 0;
}

void TXServerInput::Key(std::uint32_t window, std::uint32_t keysym, bool ctrl)
{
    if (!Ready())
        return;
    sent_ += 2;
    impl_->Key(window, keysym, ctrl);
}

void TXServerInput::Click(std::uint32_t window, QPoint local, QPoint global)
{
    if (!Ready())
        return;
    sent_ += 2;
    impl_->Click(window, local, global);
}

int TXServerInput::Taken() const { return impl_->Taken(); }
