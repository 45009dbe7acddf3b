#pragma once
// The random user's hands and the desktop they work on. Every input enters the program as the
// window system's own event for the window it is meant for: spontaneous, through Qt's choice of
// the widget under the pointer or with the keyboard and its block of input to windows under a
// modal one, and only once that window is the active one (on an X server the window manager makes
// it so a round trip or more later: the hands wait for it, by what the server and Qt say, and a
// wait that never ends is a stall). A key held with Shift or Ctrl presses that key first, as a
// keyboard does; a double click is two clicks close in time on the inputs' own clock. On an X
// server the server's pointer follows the hand (the program opens its menus where the pointer is)
// and what the server reports of its own pointer and keyboard is set aside: the hands' input is
// the only input, so a run goes the same way whenever the server answers.
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <string>

class QMdiSubWindow;

namespace monkey {

class THands {
public:
    THands();
    ~THands();
    THands(const THands&) = delete;
    THands& operator=(const THands&) = delete;

    // What the program left for later is done; on an X server what was asked of the server and
    // the window manager so far has been answered and handled, and Qt agrees with the server on
    // the window that has the keyboard.
    void Settle();
    // The top-level window of `w` becomes the active one, as a click into it or the window
    // manager makes it; an open menu or list needs none. False when it is no window to work in
    // (gone, hidden, under a modal window) or when the wait for it ran out (a stall: TakeStall()).
    bool Ready(QWidget* w);
    // The window the keyboard is in (the open menu or list, else the active window), or null.
    static QWidget* KeyboardWindow();
    // The widget a key in `window` goes to: its focus widget, or the window itself.
    static QWidget* KeyReceiver(QWidget* window);

    // The hand moves to `at` in `w` and clicks (twice: a double click), once w's window is ready.
    void Click(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers mods = Qt::NoModifier, bool twice = false);
    // The same in a window made ready just before (nothing runs between that and the press).
    void ClickNow(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers mods = Qt::NoModifier, bool twice = false);
    // Press at `from`, moves in `steps` to `to` with the button down, release there.
    void Drag(QWidget* w, QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier, int steps = 6);
    // The pointer crossing `w` without a button down, resting at `to`.
    void Hover(QWidget* w, QPoint from, QPoint to);
    // A key pressed and released in the window the keyboard is in (after Ready), with its
    // modifiers pressed before it and released after it; the text is the keyboard's own.
    void Key(QWidget* window, int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
    // Each character typed as its key (capitals and shifted signs with Shift).
    void Type(QWidget* window, const QString& text);
    // The window manager's close box of a top-level window.
    void CloseBox(QWidget* window);

    // The title-bar button of a ladder window (minimise, maximise, restore, close) where the hand
    // clicks it: on the sub-window's title, or, maximised, at the right of the main window's menu
    // bar. Null where the window shows no such button.
    static QWidget* TitleButton(QMdiSubWindow* sub, int subControl, QPoint& at);
    // A point of the sub-window's own title bar away from its buttons, or (-1, -1).
    static QPoint TitleText(QMdiSubWindow* sub);

    // The last wait that ran out (empty: none), taken once read.
    std::string TakeStall();
    bool OnXServer() const { return x_; }

private:
    void Mouse(QWidget* w, int type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers mods);
    void Modifiers(QWidget* window, Qt::KeyboardModifiers mods, bool press);
    void SendKey(QWidget* window, int type, int key, Qt::KeyboardModifiers mods, const QString& text);
    void Stalled(const std::string& why);

    // The inputs' own clock, in milliseconds: presses are a second apart, the two of a double
    // click a moment apart (the desktop's double-click time is set shorter than a second).
    static constexpr unsigned long kPressesApartMs = 1000, kDoubleClickGapMs = 40;
    static constexpr int kDoubleClickMs = 150;
    int previousDoubleClickMs_ = 400;
    bool x_ = false;
    unsigned long stamp_ = 100000;
    unsigned long pressGap_ = kPressesApartMs;
    std::string stall_;
};

// The key a character is typed with (0 for one the keyboard has no key of its own for).
int KeyOf(QChar c);

// Where the hand clicks a menu item: at the start of its text, which a menu wider than the
// screen (a long recent file name) still shows.
inline QPoint MenuItemPoint(const QRect& item)
{
    return QPoint(item.left() + std::min(24, item.width() / 2), item.center().y());
}

} // namespace monkey
