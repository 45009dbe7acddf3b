#pragma once
// Input that reaches the program the way a user's does: through the X server. Keys and clicks
// are sent to a window of the program from a connection of their own, which any thread may use
// (the thread of a simulated PLC, at a known moment of an exchange); the program takes them when
// its event loop next turns, wherever that loop runs (in a wait on the line too), and says so to
// Taken(). Without an X server (the offscreen platform) Ready() is false and nothing is sent.
#include <QPoint>
#include <QRect>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

class TXServerInput {
public:
    // Made on the thread of the program's windows, which it watches.
    TXServerInput();
    ~TXServerInput();
    TXServerInput(const TXServerInput&) = delete;
    TXServerInput& operator=(const TXServerInput&) = delete;

    bool Ready() const;

    // Keysyms of the keys the tests press (a letter, a digit: its lower-case character's code).
    static constexpr std::uint32_t kTab = 0xff09;
    static constexpr std::uint32_t kReturn = 0xff0d;
    static constexpr std::uint32_t kF4 = 0xffc1;
    static constexpr std::uint32_t kEscape = 0xff1b;

    // A key pressed and let go, with Ctrl held, into the window of `target` (the program hands it
    // on to its window that has the keyboard). The window's id is taken on the windows' thread
    // (Window()); sending is safe from any thread.
    static std::uint32_t Window(QWidget* target);
    void Key(std::uint32_t window, std::uint32_t keysym, bool ctrl);
    // The left button pressed and let go at `local` in the window (`global` on the screen).
    void Click(std::uint32_t window, QPoint local, QPoint global);

    // Input as the keyboard and the mouse give it (the server's test extension): a key goes to the
    // window the server has the keyboard in, a click to the window under the pointer, through the
    // window manager's grabs (a click into another top-level window makes it the active one
    // first, as a hand's does). False where the server lacks the extension.
    bool Typing() const;
    // The key pressed and let go, with the modifier key (kControl, kAlt) held down where given.
    static constexpr std::uint32_t kControl = 0xffe3;
    static constexpr std::uint32_t kAlt = 0xffe9;
    static constexpr std::uint32_t kDown = 0xff54;
    void TypeKey(std::uint32_t keysym, std::uint32_t modifier = 0);
    // The window that had the keyboard on the server right behind the last key typed (asked as
    // it was typed, the answer waited for here).
    std::uint32_t LastKeyFocus();
    // The pointer brought to `global` on the screen, the left button pressed and let go there.
    void ClickOnScreen(QPoint global);
    // The same in two halves, for a hand that holds the button a while.
    void PressOnScreen(QPoint global);
    void ReleaseOnScreen(QPoint global);

    // The top-level window on the screen at `global` as the server has it now (the window
    // manager's frame of a window it decorates, a menu's own window): what the user sees there.
    // 0 where it cannot say.
    std::uint32_t TopWindowAt(QPoint global);
    // The window that has the keyboard on the server (a window of the program's, of the window
    // manager's, the root, or none).
    std::uint32_t FocusWindow();
    // The windows right inside a window on the server (a window manager's frame holds the window
    // it frames).
    std::vector<std::uint32_t> Children(std::uint32_t window);

    // The pixels of a part of the screen as the server shows them now (the program's windows as
    // they lie on it), to tell when what an input brings about shows; empty where it cannot say.
    std::vector<std::uint8_t> Pixels(QRect onScreen);

    // The events sent so far, and those of them the program's event loop has taken.
    int Sent() const { return sent_; }
    int Taken() const;
    // The same for the keys typed (TypeKey) alone.
    int KeysSent() const { return keysSent_; }
    int KeysTaken() const;
    // The keys typed (TypeKey) whose press the program never took, in order, each with the window
    // that had the keyboard on the server right after it was typed: where it went. Empty when all
    // came.
    std::string KeysNotTaken(const std::function<std::string(std::uint32_t window)>& name);

private:
    class TImpl;
    std::unique_ptr<TImpl> impl_;
    std::atomic<int> sent_ {0};
    std::atomic<int> keysSent_ {0};
};
