#include "x_server_input.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#if defined(VARNOLT_HAVE_XCB)
#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#include <xcb/xproto.h>
#endif

#if defined(VARNOLT_HAVE_XCB)

namespace {

// The server's test extension, asked for by hand (its request is one fixed frame): no library of
// its own to install.
xcb_extension_t gTestExtension = {"XTEST", 0};

struct TFakeInput {
    uint8_t majorOpcode;
    uint8_t minorOpcode;
    uint16_t length;
    uint8_t type;
    uint8_t detail;
    uint8_t pad0[2];
    uint32_t time;
    xcb_window_t root;
    uint8_t pad1[8];
    int16_t rootX;
    int16_t rootY;
    uint8_t pad2[7];
    uint8_t deviceId;
};
static_assert(sizeof(TFakeInput) == 36);

} // namespace

class TXServerInput::TImpl : public QAbstractNativeEventFilter {
    // A key press typed, and the question asked behind it of the window with the keyboard.
    static constexpr std::uint32_t kUnknown = 0xffffffffu;
    struct TSentPress {
        xcb_keycode_t code;
        std::uint32_t keysym;
        unsigned int asked;     // the sequence number of the question behind it
        std::uint32_t focus;    // its answer, once read
    };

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
        if (const xcb_query_extension_reply_t* test = xcb_get_extension_data(c_, &gTestExtension))
            typing_ = test->present != 0;
        // The program takes the pointer's buttons as the input extension's events.
        const char* input = "XInputExtension";
        if (xcb_query_extension_reply_t* reply = xcb_query_extension_reply(
                c_, xcb_query_extension(c_, uint16_t(std::strlen(input)), input), nullptr)) {
            if (reply->present != 0)
                inputOpcode_ = reply->major_opcode;
            std::free(reply);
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
        // (The test extension's input comes as the devices' own, not as sent by a client: the
        // buttons as the input extension's events.)
        if (kind == XCB_KEY_PRESS || kind == XCB_KEY_RELEASE || kind == XCB_BUTTON_PRESS || kind == XCB_BUTTON_RELEASE)
            ++taken_;
        if (kind == XCB_KEY_PRESS || kind == XCB_KEY_RELEASE)
            ++keysTaken_;
        if (kind == XCB_KEY_PRESS) {
            std::lock_guard lock(logMutex_);
            pressesTaken_.push_back(reinterpret_cast<const xcb_key_press_event_t*>(e)->detail);
        }
        if (kind == XCB_GE_GENERIC && inputOpcode_ != 0) {
            const auto* g = static_cast<const xcb_ge_generic_event_t*>(message);
            constexpr uint16_t kButtonPress = 4, kButtonRelease = 5;
            if (g->extension == inputOpcode_ && (g->event_type == kButtonPress || g->event_type == kButtonRelease)) {
                // (Each comes twice: from the master pointer and from the device under it.)
                uint16_t device = 0, source = 0;
                std::memcpy(&device, static_cast<const char*>(message) + 10, sizeof device);
                std::memcpy(&source, static_cast<const char*>(message) + 56, sizeof source);
                if (device != source)
                    ++taken_;
            }
        }
        return false;
    }

    bool Typing() const { return Ready() && typing_; }

    void TypeKey(uint32_t keysym, uint32_t modifier)
    {
        std::lock_guard lock(mutex_);
        const xcb_keycode_t code = KeyCode(keysym), held = modifier != 0 ? KeyCode(modifier) : 0;
        if (code == 0 || (modifier != 0 && held == 0))
            return;
        if (held != 0)
            Fake(XCB_KEY_PRESS, held);
        Fake(XCB_KEY_PRESS, code);
        Fake(XCB_KEY_RELEASE, code);
        if (held != 0)
            Fake(XCB_KEY_RELEASE, held);
        // The keyboard's window as the server gave the key to it: asked right behind the key, its
        // answer read only when wanted (the script goes on at once, as a hand does).
        const unsigned int asked = xcb_get_input_focus(c_).sequence;
        xcb_flush(c_);
        std::lock_guard logLock(logMutex_);
        if (held != 0)
            pressesSent_.push_back({held, modifier, asked, kUnknown});
        pressesSent_.push_back({code, keysym, asked, kUnknown});
    }

    std::uint32_t LastKeyFocus()
    {
        std::lock_guard lock(mutex_);
        std::lock_guard logLock(logMutex_);
        return pressesSent_.empty() ? 0 : Resolved(pressesSent_.back());
    }

    void Button(QPoint global, bool press, bool release)
    {
        std::lock_guard lock(mutex_);
        Fake(XCB_MOTION_NOTIFY, 0, global);
        if (press)
            Fake(XCB_BUTTON_PRESS, 1);
        if (release)
            Fake(XCB_BUTTON_RELEASE, 1);
        xcb_flush(c_);
        if (press)
            AwaitPassedOn(global);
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
    int KeysTaken() const { return keysTaken_; }

    std::uint32_t TopWindowAt(QPoint global)
    {
        std::lock_guard lock(mutex_);
        xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
            c_, xcb_translate_coordinates(c_, root_, root_, static_cast<int16_t>(global.x()), static_cast<int16_t>(global.y())),
            nullptr);
        const std::uint32_t child = reply != nullptr ? reply->child : 0;
        std::free(reply);
        return child;
    }

    std::uint32_t FocusWindow()
    {
        std::lock_guard lock(mutex_);
        return FocusWindowLocked();
    }

    std::vector<std::uint32_t> Children(std::uint32_t window)
    {
        std::lock_guard lock(mutex_);
        std::vector<std::uint32_t> children;
        if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, window), nullptr)) {
            const xcb_window_t* ids = xcb_query_tree_children(tree);
            children.assign(ids, ids + xcb_query_tree_children_length(tree));
            std::free(tree);
        }
        return children;
    }

    std::string KeysNotTaken(const std::function<std::string(std::uint32_t)>& name)
    {
        std::lock_guard lock(mutex_);
        std::lock_guard logLock(logMutex_);
        // The presses taken follow the presses sent in order: the longest common sequence of
        // the two names those taken, the rest of those sent were lost (a press the program took
        // that matches none sent is the server's own).
        const std::size_t n = pressesSent_.size(), m = pressesTaken_.size();
        std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));
        for (std::size_t i = n; i-- > 0;)
            for (std::size_t j = m; j-- > 0;)
                common[i][j] = pressesSent_[i].code == pressesTaken_[j]
                                   ? common[i + 1][j + 1] + 1
                                   : std::max(common[i + 1][j], common[i][j + 1]);
        std::ostringstream out;
        for (std::size_t i = 0, j = 0; i < n;) {
            if (j < m && pressesSent_[i].code == pressesTaken_[j]) {
                ++i;
                ++j;
            } else if (j < m && common[i][j + 1] >= common[i + 1][j]) {
                ++j;
            } else {
                TSentPress& sent = pressesSent_[i++];
                out << " key " << std::hex << sent.keysym << std::dec << " (the keyboard in " << name(Resolved(sent))
                    << ")";
            }
        }
        return out.str();
    }

    // The answer to the question asked behind a key (read once, then kept).
    std::uint32_t Resolved(TSentPress& sent)
    {
        if (sent.focus == kUnknown) {
            xcb_get_input_focus_cookie_t cookie {sent.asked};
            xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c_, cookie, nullptr);
            const std::uint32_t focus = reply != nullptr ? reply->focus : 0;
            std::free(reply);
            // (Every key asked once: each of its presses takes the answer.)
            for (TSentPress& same : pressesSent_)
                if (same.asked == sent.asked)
                    same.focus = focus;
        }
        return sent.focus;
    }

    std::uint32_t FocusWindowLocked()
    {
        xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
        const std::uint32_t focus = reply != nullptr ? reply->focus : 0;
        std::free(reply);
        return focus;
    }

    std::vector<uint8_t> Pixels(QRect r)
    {
        std::lock_guard lock(mutex_);
        std::vector<uint8_t> pixels;
        if (r.isEmpty())
            return pixels;
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            c_,
            xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()),
                          uint16_t(r.height()), ~0u),
            nullptr);
        if (image != nullptr) {
            const uint8_t* data = xcb_get_image_data(image);
            pixels.assign(data, data + xcb_get_image_data_length(image));
            std::free(image);
        }
        return pixels;
    }

private:
    xcb_keycode_t KeyCode(uint32_t keysym) const
    {
        for (std::size_t k = 0; k < keysyms_.size(); ++k)
            if (keysyms_[k] == keysym)
                return static_cast<xcb_keycode_t>(firstKeycode_ + k);
        return 0;
    }

    // One event of a device, now; a motion to `at` on the screen.
    void Fake(uint8_t type, uint8_t detail, QPoint at = {})
    {
        static const xcb_protocol_request_t request = {2, &gTestExtension, 2 /* FakeInput */, 1};
        TFakeInput body {};
        body.type = type;
        body.detail = detail;
        body.time = XCB_CURRENT_TIME;
        body.root = type == XCB_MOTION_NOTIFY ? root_ : XCB_NONE;
        body.rootX = static_cast<int16_t>(at.x());
        body.rootY = static_cast<int16_t>(at.y());
        iovec parts[4];
        parts[2].iov_base = &body;
        parts[2].iov_len = sizeof body;
        parts[3].iov_base = nullptr;
        parts[3].iov_len = 0;
        xcb_send_request(c_, 0, parts + 2, &request);
    }

    // A window manager that acts on clicks into the windows it frames (to raise the window, to
    // give it the keyboard) holds the pointer on each press until it has looked at it and passed it
    // on; a key typed meanwhile goes ahead of the click. A hand's next input comes after that (a
    // few milliseconds). The pointer is moved on by a pixel behind the click: while the pointer is
    // held the move waits with the click, so the click has been passed on once the pointer stands
    // there. (A grab of the program's own, a menu's, does not hold the pointer.)
    void AwaitPassedOn(QPoint global)
    {
        const QPoint beside = global + QPoint(1, 0);
        Fake(XCB_MOTION_NOTIFY, 0, beside);
        xcb_flush(c_);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < giveUp) {
            xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(c_, xcb_query_pointer(c_, root_), nullptr);
            const bool there = reply == nullptr || (reply->root_x == beside.x() && reply->root_y == beside.y());
            std::free(reply);
            if (there)
                return;
            std::this_thread::yield();
        }
    }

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
    bool typing_ = false;
    uint8_t inputOpcode_ = 0;
    std::mutex mutex_;
    std::atomic<int> taken_ {0};
    std::atomic<int> keysTaken_ {0};
    mutable std::mutex logMutex_;
    std::vector<TSentPress> pressesSent_;
    std::vector<xcb_keycode_t> pressesTaken_;
};

#else

class TXServerInput::TImpl {
public:
    bool Ready() const { return false; }
    void Key(std::uint32_t, std::uint32_t, bool) {}
    void Click(std::uint32_t, QPoint, QPoint) {}
    bool Typing() const { return false; }
    void TypeKey(std::uint32_t, std::uint32_t) {}
    std::uint32_t LastKeyFocus() { return 0; }
    void Button(QPoint, bool, bool) {}
    std::vector<std::uint8_t> Pixels(QRect) { return {}; }
    int Taken() const { return 0; }
    int KeysTaken() const { return 0; }
    std::uint32_t TopWindowAt(QPoint) { return 0; }
    std::uint32_t FocusWindow() { return 0; }
    std::string KeysNotTaken(const std::function<std::string(std::uint32_t)>&) { return {}; }
    std::vector<std::uint32_t> Children(std::uint32_t) { return {}; }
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

int TXServerInput::KeysTaken() const { return impl_->KeysTaken(); }

bool TXServerInput::Typing() const { return impl_->Typing(); }

void TXServerInput::TypeKey(std::uint32_t keysym, std::uint32_t modifier)
{
    if (!Typing())
        return;
    sent_ += modifier != 0 ? 4 : 2;
    keysSent_ += modifier != 0 ? 4 : 2;
    impl_->TypeKey(keysym, modifier);
}

std::uint32_t TXServerInput::LastKeyFocus() { return Typing() ? impl_->LastKeyFocus() : 0; }

void TXServerInput::ClickOnScreen(QPoint global)
{
    if (!Typing())
        return;
    sent_ += 2;
    impl_->Button(global, true, true);
}

void TXServerInput::PressOnScreen(QPoint global)
{
    if (!Typing())
        return;
    sent_ += 1;
    impl_->Button(global, true, false);
}

void TXServerInput::ReleaseOnScreen(QPoint global)
{
    if (!Typing())
        return;
    sent_ += 1;
    impl_->Button(global, false, true);
}

std::uint32_t TXServerInput::TopWindowAt(QPoint global) { return Ready() ? impl_->TopWindowAt(global) : 0; }

std::uint32_t TXServerInput::FocusWindow() { return Ready() ? impl_->FocusWindow() : 0; }

std::vector<std::uint32_t> TXServerInput::Children(std::uint32_t window)
{
    return Ready() ? impl_->Children(window) : std::vector<std::uint32_t>();
}

std::vector<std::uint8_t> TXServerInput::Pixels(QRect onScreen) { return Ready() ? impl_->Pixels(onScreen) : std::vector<std::uint8_t>(); }

std::string TXServerInput::KeysNotTaken(const std::function<std::string(std::uint32_t window)>& name)
{
    return Ready() ? impl_->KeysNotTaken(name) : std::string();
}
