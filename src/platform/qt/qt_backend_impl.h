#pragma once
// The Qt backend's own declarations, shared by its translation units (peers, input, menus,
// dialogs). Included only inside src/platform/qt/.
#include "platform/ui/backend.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QMainWindow;
class QMenu;
class QMenuBar;
class QKeyEvent;
class QMouseEvent;
class QTimer;
class TControl;
class TForm;
class TMenuItem;
class TQtMessageBoxes;
class TQtPrinterBackend;
struct TQtControlKind;

// What the backend keeps for a component with a native peer.
struct TQtPeer {
    TComponent* component = nullptr;
    QPointer<QWidget> widget;     // the control itself (for a form: its client area)
    QPointer<QWidget> container;  // where child controls go
    QPointer<QWidget> window;     // a form's top-level window (or its MDI sub-window)
    QPointer<QWidget> mdiArea;    // an MDI frame's area for its children
    const TQtControlKind* kind = nullptr;  // a control's kind (none for a menu's marker)
    bool syncing = false;         // set while the model's state is written to the widget
    bool following = false;       // set while the model takes a state the desktop gave the window
};

class TQtBackend : public IUiBackend {
public:
    TQtBackend();
    ~TQtBackend() override;

    static TQtBackend* Instance();

    // IUiBackend.
    void CreatePeer(TComponent& component) override;
    void PropertyChanged(TComponent& component, TUiProperty property) override;
    void DestroyPeer(TComponent& component) override;
    void Invalidate(TControl& control) override;
    void RunModalLoop(TForm& form) override;
    void ProcessMessages() override;
    void RunMainLoop() override;
    long long TickCount() override;
    bool ExecuteDialog(TCommonDialog& dialog) override;
    void Popup(TPopupMenu& menu, int x, int y) override;
    void StartTimer(TTimer& timer) override;
    void StopTimer(TTimer& timer) override;
    void Beep() override;
    void CursorChanged(TCursor cursor) override;
    TUiRect ScreenRect() override;
    void SetClipboardText(const std::string& text) override;
    std::string ClipboardText() override;
    void Help(const THelpRequest& request) override;
    bool OpenTextViewer(const std::string& path) override;
    TSize ControlTextExtent(const TFont& font, const std::string& text) override;
    TSize MdiChildFrame() override;
    TSize WrappedTextExtent(const TFont& font, const std::string& text, int width) override;
    bool RequestMdiActivation(TForm& child) override;
    void RequestActivation(TForm& form) override;
    bool RequestMdiWindowState(TForm& child, TWindowState state) override;
    bool RequestMdiNext(TForm& frame, bool forward) override;

    // Lookups for the other parts of the backend and for tests.
    TQtPeer* PeerOf(const TComponent* component);
    QWidget* WidgetOf(const TComponent* component);
    QWidget* WindowOf(const TForm* form);
    TComponent* ComponentOf(const QObject* object);
    TQtMessageBoxes& MessageBoxes() { return *messageBoxes_; }
    TQtPrinterBackend* PrinterBackend() const { return printer_; }
    void SetPrinterBackend(TQtPrinterBackend* printer) { printer_ = printer; }

    // Called by the input part after every user action it reported. The action may have freed
    // the component: it is looked at only while the backend still shows it.
    void AfterInput(TComponent* component);
    // Runs something the model does for a native event. No exception of the model crosses Qt's
    // event loop: one that comes this far is reported (a message box unless quiet, and the
    // error log) and the windows are brought back in step with the model.
    void Deliver(const std::function<void()>& action, bool quiet = false);
    void ReportActionError(const std::string& what, bool quiet);
    // Writes the whole model state of a control into its widget.
    void Sync(TQtPeer& peer);
    // A form's peer: its window (or MDI sub-window) with the client area, and its state written
    // to them.
    QWidget* MakeFormWindow(TForm& form, TQtPeer& peer);
    void SyncForm(TForm& form, TQtPeer& peer);
    void SyncFocus(TForm& form);
    void FitClient(TForm& form);
    void LayoutMdiArea(TForm& frame);
    // A ladder window moved, resized or minimised in its area by the user or by the area itself:
    // the model takes the place it really has (not while maximised: the model keeps its own
    // bounds for the area there).
    void TakeSubWindowPlace(TForm& form);
    // The frame's area owns which child is active and each child's state: the model takes them as
    // the area has them now (after the area reported a change, and after each request of the
    // model's). The model's own idea is never written back to the area.
    void FollowMdiArea(TForm& frame);
    void RebuildMenuBar(TForm& form);
    void FillMenu(QMenu& menu, TMenuItem& parent);
    // Menus rebuilt and the keyboard given to the model's focused control, once the events now
    // queued have been handled.
    void ScheduleMenuRebuild();
    // A menu closed: the keyboard goes back to the model's window when the rebuild scheduled then
    // runs. Until it has, a key that comes was typed after the menu closed, and is that window's.
    void MenuClosed() { keyboardBackAfterMenu_ = true; }
    bool KeyboardBackAfterMenuDue() const { return keyboardBackAfterMenu_; }
    // The form whose control has the keyboard in the model: the modal form, else the active one
    // (an MDI frame's active child).
    TForm* KeyboardForm();
    void SyncKeyboard();
    // A window of the program went: the keyboard it had comes back to the model's active window
    // when it lands nowhere.
    void WindowHidden() { keyboardMayMove_ = true; }

private:
    void CreateTree(TComponent& component);
    QWidget* MakeWidget(TControl& control, QWidget* parent, TQtPeer& peer);
    // False when the program is not found or does not start.
    bool Launch(const std::string& program, const std::string& argument);

    std::unordered_map<const TComponent*, std::unique_ptr<TQtPeer>> peers_;
    std::unordered_map<const TTimer*, std::unique_ptr<QTimer>> timers_;
    std::unique_ptr<TQtMessageBoxes> messageBoxes_;
    TQtPrinterBackend* printer_ = nullptr;  // owned by the program's printer
    QElapsedTimer clock_;
    int overrideCursors_ = 0;
    bool menuRebuildPending_ = false;
    bool keyboardBackAfterMenu_ = false;  // a menu closed, the keyboard not yet given back
    std::unique_ptr<QObject> context_;   // ends the backend's connections with it
    bool keyboardMayMove_ = false;       // a window of ours went, and the keyboard has not come back
    int mdiRequests_ = 0;                // the model is asking an area: it follows once the area is done
    bool reportingError_ = false;
    std::map<const TForm*, std::string> menuSignatures_;
};

// How the backend starts the desktop's programs: the opener of help documents and listings, or a
// terminal with the user's editor. The plain launcher opens with xdg-open and starts a program
// found on the PATH on its own, never waiting for it.
class IQtLauncher {
public:
    virtual ~IQtLauncher() = default;
    // The opener of documents and files, with any arguments of its own before the file's.
    virtual std::string Opener() const = 0;
    // Starts argv[0] as found on the PATH with this argument vector; false when it is not found or
    // does not start.
    virtual bool Start(const std::vector<std::string>& argv) = 0;
};
IQtLauncher& QtLauncher();
// The launcher in place of the plain one (the tests put theirs here); null: the plain one.
IQtLauncher*& InstalledQtLauncher();

// Where the errors that reached the event loop are written down, besides the box the user sees:
// standard error unless another log was set.
class IQtErrorLog {
public:
    virtual ~IQtErrorLog() = default;
    virtual void ActionError(const std::string& what) = 0;
};
IQtErrorLog& QtErrorLog();
// The log in place of the plain one (the tests put theirs here); null: the plain one.
IQtErrorLog*& InstalledQtErrorLog();

namespace qtbackend {
// Input: routes a widget's native events to the model (installed on every peer widget).
void WatchInput(QWidget* widget);
// The keys that switch the ladder windows (Ctrl+Tab, Ctrl+Shift+Tab) go to the model before the
// area's own handling of them, which waits for the Ctrl key to be let go and then picks a window
// by how long the key was held: true when the event was such a key of one of the program's windows.
bool RouteWindowSwitchKey(QObject* receiver, QEvent* event);
// Clicks and keys the X server gave a menu that has closed since (the menu held the pointer and
// the keyboard when they came, and a key typed before them, Escape, closed it before they were
// handled) go where the user gave them: a click to the window under the pointer, a key to the
// active window. Installed on the application for the life of `owner`.
void RouteInputPastClosedPopups(QObject* owner);
// The same on an X server for those that reach the program once the window is gone as well (Qt
// destroys a menu's window as the menu closes, and an online window's as it is freed, and drops
// what comes for it after): installed by RouteInputPastClosedPopups; nothing on another platform.
void RouteX11InputPastGoneWindows(QObject* owner);
// Whether the desktop has the keyboard in a window of the program now (on an X server, asked of
// the server; false where it cannot say).
bool KeyboardInProgram();
// The window a key goes to that the X server gave a popup or window closed since: the active
// window, or where the desktop has not yet named it again (the closed one had the keyboard), the
// window the model keeps the keyboard in. Null where none of the program's windows is shown.
QWidget* KeyboardWindowPastPopup();
// A window that has the keyboard and is about to leave the screen (a box answered, a dialog or an
// online window closed) hands it at once to the window of the program that takes it next, before
// it goes: the window manager would otherwise keep it for itself until it has looked at the window
// that went, and the keys typed meanwhile reach no window of the program at all.
// (`hadKeyboard`: the program gave it the keyboard, though Qt may not have heard from the desktop
// yet.)
void GiveKeyboardBackBeforeClosing(QWidget* closing, bool hadKeyboard = false);
// The window the program last asked the desktop to make active (a window it opened, or the one
// that takes the keyboard as another closes), until the desktop does, the user clicks, or it
// goes. The desktop answers such requests a round trip or more later, in order: an activation it
// reports of another window meanwhile (or of a window the program has hidden since) answers an
// earlier state, not the user, and the model keeps the window it gave the keyboard to.
void AskActivation(QWidget* window);
bool ActivationOutOfDate(QWidget* window);
void ForgetAskedActivation();
// Alt and a letter that marks a menu of the bar of the main window `top`: that menu opens, as Qt
// opens it when it matches the key against the window's shortcuts. For a key that Qt could not
// match so (it came while no window of the program was active on the desktop, one having just
// closed, or it was sent on from a window that has closed): true when a menu opened.
bool OpenBarMenu(QWidget* top, const QKeyEvent& key);
// The model's control a native widget stands for: its own or the nearest one above it.
TControl* ControlFor(QObject* object, QWidget** widget = nullptr);
// The model's cursor as a Qt cursor shape.
Qt::CursorShape CursorShape(int cursor);
// The cursor a control or the screen shows: a program cursor's picture, else its standard shape.
QCursor CursorOf(int cursor);
}
