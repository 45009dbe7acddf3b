// On the real windows through the X server under a window manager: a window of the program that has
// the keyboard and leaves the screen hands the keyboard to the window the user works in before it
// goes, so that the keys typed right behind reach that window. Told by the order of the server's
// events the program takes: the main window gets the keyboard before the window that had it is
// taken off the screen (else the window manager hands it on only once it has seen that window go,
// and a key typed meanwhile reaches no window of the program).
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QMessageBox>

#include <cstdint>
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

} // namespace
