// On the real windows through the X server under a window manager: a window of the program that has
// the keyboard and leaves the screen hands the keyboard to the window the user works in before it
// goes, so that the keys typed right behind reach that window. Told by the order of the server's
// events the program takes: the main window gets the keyboard before the window that had it is
// taken off the screen (else the window manager hands it on only once it has seen that window go,
// and a key typed meanwhile reaches no window of the program). A menu closed with Escape gives the
// keyboard back to the main window; the server's news of that, read late, leaves a menu opened
// since open with the keys typed into it.
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "app/mdi_frame.h"
#include "editor/mdi_child.h"
#include "ladder/ladder.h"
#include "qt_ladder_window_fixture.h"
#include "real_window_support.h"
#include "window_manager.h"
#include "x_server_input.h"

#if defined(VARNOLT_HAVE_XCB)
#include <xcb/xcb.h>
#endif

namespace {

// The keyboard coming to a window and windows leaving the screen, in the order the program takes
// them from the server.
class TServerOrder : public QAbstractNativeEventFilter {
public:
    TServerOrder() { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~TServerOrder() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
#if defined(VARNOLT_HAVE_XCB)
        if (type != "xcb_generic_event_t")
            return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        const int kind = e->response_type & 0x7f;
        if (kind == XCB_FOCUS_IN)
            events_.push_back("keyboard " + std::to_string(reinterpret_cast<const xcb_focus_in_event_t*>(e)->event));
        else if (kind == XCB_UNMAP_NOTIFY)
            events_.push_back("gone " + std::to_string(reinterpret_cast<const xcb_unmap_notify_event_t*>(e)->window));
#else
        (void)type;
        (void)message;
#endif
        return false;
    }

    bool Gone(WId window) const { return Index("gone " + std::to_string(window)) >= 0; }
    bool CameTo(WId window) const { return Index("keyboard " + std::to_string(window)) >= 0; }
    // Whether `to` got the keyboard before `leaving` left the screen (and after `from`, an index).
    bool KeyboardCameBeforeLeaving(WId to, WId leaving, int from) const
    {
        const int gone = Index("gone " + std::to_string(leaving));
        for (int i = from; i < gone; ++i)
            if (events_[std::size_t(i)] == "keyboard " + std::to_string(to))
                return true;
        return false;
    }
    int Size() const { return int(events_.size()); }
    std::string Describe(WId main, WId leaving) const
    {
        std::string all;
        for (std::string e : events_) {
            const std::string id = e.substr(e.find(' ') + 1);
            all += "\n  " + e.substr(0, e.find(' ')) + " " +
                   (id == std::to_string(main) ? "main" : id == std::to_string(leaving) ? "leaving" : id);
        }
        return all;
    }

private:
    int Index(const std::string& what) const
    {
        for (std::size_t i = 0; i < events_.size(); ++i)
            if (events_[i] == what)
                return int(i);
        return -1;
    }
    std::vector<std::string> events_;
};

// Runs `act` on the program's thread as it reads that the keyboard came to `window`, before it
// handles that news.
class TOnKeyboardCame : public QAbstractNativeEventFilter {
public:
    TOnKeyboardCame(WId window, std::function<void()> act) : window_(window), act_(std::move(act))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~TOnKeyboardCame() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    bool Done() const { return done_; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
#if defined(VARNOLT_HAVE_XCB)
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        if (!done_ && type == "xcb_generic_event_t" && (e->response_type & 0x7f) == XCB_FOCUS_IN &&
            reinterpret_cast<const xcb_focus_in_event_t*>(e)->event == window_) {
            done_ = true;
            act_();
        }
#else
        (void)type;
        (void)message;
#endif
        return false;
    }

private:
    WId window_;
    std::function<void()> act_;
    bool done_ = false;
};

// The news that the keyboard came to a window, held back while `Holding()` and handed to the
// program afterwards in its order (Release): the program reads it late, as one that wakes late
// reads it behind the news that the keyboard left the window it was in.
class TLateKeyboardNews : public QAbstractNativeEventFilter {
public:
    TLateKeyboardNews() { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~TLateKeyboardNews() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    void Hold() { holding_ = true; }
    int Held() const { return int(held_.size()); }
    void Release()
    {
        holding_ = false;
#if defined(VARNOLT_HAVE_XCB)
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (x11 == nullptr)
            return;
        for (const xcb_focus_in_event_t& news : held_)
            xcb_send_event(x11->connection(), 0, news.event, XCB_EVENT_MASK_FOCUS_CHANGE,
                           reinterpret_cast<const char*>(&news));
        xcb_flush(x11->connection());
#endif
        held_.clear();
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
#if defined(VARNOLT_HAVE_XCB)
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        if (!holding_ || type != "xcb_generic_event_t" || (e->response_type & 0x7f) != XCB_FOCUS_IN)
            return false;
        held_.push_back(*reinterpret_cast<const xcb_focus_in_event_t*>(e));
        return true;
#else
        (void)type;
        (void)message;
        return false;
#endif
    }

private:
    bool holding_ = false;
#if defined(VARNOLT_HAVE_XCB)
    std::vector<xcb_focus_in_event_t> held_;
#else
    std::vector<int> held_;
#endif
};

class QtRealWindowKeyboardBack : public QtLadderWindowTest {
protected:
    void SetUp() override
    {
        QtLadderWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        if (!x.Ready() || !x.Typing() || !WindowManagerRuns())
            GTEST_SKIP() << "input through an X server under a window manager";
    }
    QMainWindow* Main() { return qobject_cast<QMainWindow*>(Window(frame)); }

    TXServerInput x;
};

TEST_F(QtRealWindowKeyboardBack, ABoxAnsweredWithAKeyHandsTheKeyboardToTheMainWindowBeforeItGoes)
{
    // Ctrl+F4 on a changed program asks whether to save it; Escape answers Cancel.
    window->GetLadder()->SetDirty(true);
    ASSERT_TRUE(RwKeyboardInMain());
    const WId main = Main()->winId();
    TServerOrder order;
    WId box = 0;
    int asked = 0;
    TRwModalScript script;
    script.Then([&](QWidget* question) {
        ASSERT_NE(qobject_cast<QMessageBox*>(question), nullptr) << question->metaObject()->className();
        ASSERT_TRUE(RwWaitUntilActive(question));
        box = question->winId();
        asked = order.Size();
        x.TypeKey(TXServerInput::kEscape);
    });
    x.TypeKey(TXServerInput::kF4, TXServerInput::kControl);
    ASSERT_TRUE(RwEventually([&] { return script.Done() && QApplication::activeModalWidget() == nullptr; }))
        << script.Describe();
    ASSERT_TRUE(RwEventually([&] { return order.Gone(box); }));
    EXPECT_TRUE(order.KeyboardCameBeforeLeaving(main, box, asked)) << order.Describe(main, box);
    EXPECT_TRUE(window->GetLadder()->IsDirty());
}

// A menu of the bar opened with the mouse and closed with Escape, another opened with its Alt key
// right behind and a key typed into that one as it opens, all taken by a program that wakes late:
// the server tells of the keyboard's return from the first menu after the second has opened. That
// late news does not close the second menu, and the keys typed into it act there, not in the
// ladder.
TEST_F(QtRealWindowKeyboardBack, AMenuOpenedRightAfterAnotherClosedKeepsTheKeysTypedIntoIt)
{
    window->GetLadder()->GetRung(0)->SetLadderColumns(6);
    window->SetCursorPosition(0, true, TWinPoint(3, 0));
    ASSERT_TRUE(RwKeyboardInMain());
    QMenuBar* bar = Main()->menuBar();
    QMenu* view = RwBarMenu(Main(), "View1");
    QMenu* windows = RwBarMenu(Main(), "Window1");
    ASSERT_NE(view, nullptr);
    ASSERT_NE(windows, nullptr);
    TServerOrder order;
    // Each key is typed on the program's thread at a known step, and the program reads it behind
    // what it had been given before: Escape as the first menu opens, before it has taken the
    // keyboard; Alt+W as the program reads that it has; Down as the second menu opens.
    const WId viewWindow = view->winId();
    bool escapeTyped = false;
    QObject::connect(view, &QMenu::aboutToShow, view, [&] {
        if (!std::exchange(escapeTyped, true)) {
            x.TypeKey(TXServerInput::kEscape);
            x.LastKeyFocus();
        }
    });
    TOnKeyboardCame altTyped(viewWindow, [&] {
        x.TypeKey('w', TXServerInput::kAlt);
        x.LastKeyFocus();
    });
    bool downTyped = false;
    QObject::connect(windows, &QMenu::aboutToShow, windows, [&] {
        if (!std::exchange(downTyped, true)) {
            x.TypeKey(TXServerInput::kDown);
            x.LastKeyFocus();
        }
    });
    x.ClickOnScreen(bar->mapToGlobal(bar->actionGeometry(view->menuAction()).center()));
    ASSERT_TRUE(RwEventually([&] {
        return escapeTyped && altTyped.Done() && downTyped && order.Gone(viewWindow) &&
               order.CameTo(Main()->winId()) && order.CameTo(windows->winId()) && x.KeysTaken() == x.KeysSent();
    })) << "second menu shown: " << windows->isVisible();
    Settle();
    const TWinPoint cursor = window->GetLadder()->GetCurrentInPos();
    EXPECT_EQ(cursor.x, 3);
    ASSERT_TRUE(windows->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), windows);
    QAction* lit = windows->activeAction();
    EXPECT_NE(lit, nullptr);

    x.TypeKey(TXServerInput::kDown);
    ASSERT_TRUE(RwEventually([&] { return x.KeysTaken() == x.KeysSent(); }));
    Settle();
    EXPECT_TRUE(windows->isVisible());
    EXPECT_NE(windows->activeAction(), nullptr);
    EXPECT_NE(windows->activeAction(), lit);
    EXPECT_EQ(window->GetLadder()->GetCurrentInPos().x, cursor.x);
    EXPECT_EQ(window->GetLadder()->GetCurrentInPos().y, cursor.y);
    x.TypeKey(TXServerInput::kEscape);
    RW_EXPECT_FALSE(windows->isVisible());
}

// A menu of the bar opened with its Alt key (right after Escape closed another, or on its own),
// while the program reads where the keyboard went late: the server's news that the keyboard left
// the main window for the menu, or the closed menu for the main window, is read and the news of
// where it came long after (Qt's X platform waits a tenth of a second for it, the test holds it a
// second of the program's loop). The menu stays open, and the keys typed into it act there, not in
// the ladder.
TEST_F(QtRealWindowKeyboardBack, AMenuStaysOpenWhileTheProgramReadsLateWhereTheKeyboardWent)
{
    window->GetLadder()->GetRung(0)->SetLadderColumns(6);
    QMenuBar* bar = Main()->menuBar();
    QMenu* view = RwBarMenu(Main(), "View1");
    QMenu* edit = RwBarMenu(Main(), "Edit1");
    ASSERT_NE(view, nullptr);
    ASSERT_NE(edit, nullptr);
    for (const bool afterAnother : {false, true}) {
        SCOPED_TRACE(afterAnother ? "right after Escape closed another menu" : "on its own");
        window->SetCursorPosition(0, true, TWinPoint(3, 0));
        ASSERT_TRUE(RwKeyboardInMain());
        TLateKeyboardNews late;
        if (afterAnother) {
            x.ClickOnScreen(bar->mapToGlobal(bar->actionGeometry(edit->menuAction()).center()));
            ASSERT_TRUE(RwEventually([&] { return edit->isVisible() && QGuiApplication::focusWindow() == edit->windowHandle(); }));
            late.Hold();
            x.TypeKey(TXServerInput::kEscape);
        } else {
            late.Hold();
        }
        x.TypeKey('v', TXServerInput::kAlt);
        QElapsedTimer held;
        held.start();
        ASSERT_TRUE(RwEventually([&] { return x.KeysTaken() == x.KeysSent() && late.Held() > 0 && held.elapsed() >= 1000; }));
        late.Release();
        EXPECT_TRUE(view->isVisible());
        if (!view->isVisible())
            continue;
        EXPECT_EQ(QApplication::activePopupWidget(), view);
        QAction* lit = view->activeAction();
        x.TypeKey(TXServerInput::kDown);
        ASSERT_TRUE(RwEventually([&] { return x.KeysTaken() == x.KeysSent(); }));
        Settle();
        EXPECT_TRUE(view->isVisible());
        EXPECT_NE(view->activeAction(), nullptr);
        EXPECT_NE(view->activeAction(), lit);
        EXPECT_EQ(window->GetLadder()->GetCurrentInPos().x, 3);
        EXPECT_EQ(window->GetLadder()->GetCurrentInPos().y, 0);
        x.TypeKey(TXServerInput::kEscape);
        RW_ASSERT_FALSE(view->isVisible());
        ASSERT_FALSE(edit->isVisible());
    }
}

// The keyboard given to another program's window while a menu is open is a loss of it: the menu
// closes, as it always has.
TEST_F(QtRealWindowKeyboardBack, AMenuClosesWhenTheKeyboardGoesToAnotherProgram)
{
#if defined(VARNOLT_HAVE_XCB)
    QMenu* view = RwBarMenu(Main(), "View1");
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(RwKeyboardInMain());
    x.TypeKey('v', TXServerInput::kAlt);
    ASSERT_TRUE(RwEventually([&] { return view->isVisible() && x.KeysTaken() == x.KeysSent(); }));
    // Another program's window, given the keyboard.
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(other), 0);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(other)).data;
    const xcb_window_t window = xcb_generate_id(other);
    xcb_create_window(other, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 100, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_map_window(other, window);
    std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
    xcb_set_input_focus(other, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
    std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
    RW_EXPECT_FALSE(view->isVisible());
    xcb_destroy_window(other, window);
    xcb_disconnect(other);
#endif
}

} // namespace
