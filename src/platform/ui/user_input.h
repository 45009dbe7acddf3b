#pragma once
// What the user does, reported to the model. The Qt backend calls these from its native events
// and a test calls them from a modal script; either way the model fires the events in the
// platform's order:
//  - a click on a control that takes the focus moves the focus first (OnExit of the old control,
//    then OnEnter); when OnExit keeps or sends the focus elsewhere, the click does not happen;
//  - a click is MouseDown, Click, MouseUp; a double click adds DblClick, MouseDown (ssDouble), MouseUp;
//  - a key goes to action and menu shortcuts first, then to Tab/Enter/Escape handling (the Default
//    and Cancel buttons), then to the form's OnKeyDown when KeyPreview is on, then to the control;
//  - after each action, a modal form whose ModalResult was set asks OnCloseQuery and closes or stays.
// The actions marked "the tests' own" are defined with the tests
// (tests/support/members/user_input_members.cpp): the Qt backend reports its events through the
// others.
#include <functional>
#include <string>

#include "platform/ui/ui_types.h"

class TComponent;
class TControl;
class TWinControl;
class TForm;
class TMenuItem;
class TTimer;
class TCanvas;
class TCustomComboBox;
class TListBox;
class TRadioGroup;
class TScrollBar;
class TStringGrid;
class TPageControl;
class TTrackBar;
class TUpDown;
class TPopupMenu;
class TToolButton;

class TUserInput {
public:
    // Mouse. Coordinates are the control's client coordinates; Click without them uses the centre.
    static void Click(TControl& control);   // the tests' own
    static void ClickAt(TControl& control, int x, int y, TShiftState shift = 0);
    static void DoubleClick(TControl& control, int x = -1, int y = -1);   // the tests' own
    // Right button: down and up, then the control's (or its form's) popup menu opens.
    static void RightClick(TControl& control, int x = -1, int y = -1);
    static void MouseDown(TControl& control, TMouseButton button, TShiftState shift, int x, int y);
    static void MouseMove(TControl& control, TShiftState shift, int x, int y);
    static void MouseUp(TControl& control, TMouseButton button, TShiftState shift, int x, int y);
    // The second press of a double click, as the window system reports it: the control's OnDblClick.
    static void DblClick(TControl& control);

    // Keyboard: to the focused control of the form (or the form itself).
    static void Key(TForm& form, TKeyCode key, TShiftState shift = 0);
    // The time the key handled now was given, in milliseconds: the desktop's stamp where the
    // backend passes it on (TKeyStamp around the key it reports), else the backend's clock when
    // the key came. A key that waited keeps its own; what depends on the pause between two keys
    // (a list's type-ahead) counts it from these, never from when the program got round to them.
    static long long KeyTime();
    class TKeyStamp {
    public:
        explicit TKeyStamp(long long ms);
        ~TKeyStamp();
        TKeyStamp(const TKeyStamp&) = delete;
        TKeyStamp& operator=(const TKeyStamp&) = delete;

    private:
        long long saved_;
    };
    // A typed character: KeyDown, KeyPress, KeyUp.
    static void Char(TForm& form, char c);
    // Focuses the control (as a click into it would), then types the text character by character.
    static void Type(TWinControl& control, const std::string& text);   // the tests' own
    // Replaces the whole text as the user would by selecting all and typing.
    static void Retype(TWinControl& control, const std::string& text);   // the tests' own
    // Moves the focus as a click into the control would (OnExit, then OnEnter).
    static void Focus(TWinControl& control);   // the tests' own
    // The same for a click in a real window, where the form may refuse (an OnExit that keeps the
    // focus): false then, and the focus stays where the form keeps it.
    static bool TryFocus(TWinControl& control);

    // Selections made with the mouse in list-like controls.
    static void Select(TCustomComboBox& combo, int index);
    static void Select(TListBox& list, int index);
    static void Select(TRadioGroup& group, int index);
    static void SelectCell(TStringGrid& grid, int col, int row);   // the tests' own
    static void SelectPage(TPageControl& pages, int index);
    static void Scroll(TScrollBar& bar, TScrollCode code, int position);
    static void SetTrackPosition(TTrackBar& track, int position);
    static void ClickUpDown(TUpDown& upDown, bool up);

    // Window actions.
    static void CloseBox(TForm& form);  // the window's close box: Close()
    static void Resize(TForm& form, int width, int height);
    static void Activate(TForm& form);
    // Input that the desktop's own widget handles (a ladder window's frame and title bar in the
    // area of the frame, which moves, resizes, minimises or makes active the window pressed; a
    // press into an edit field that places the caret; one on a drop-down list that opens it).
    // While input waits it waits in its place (true), and `handOn` gives it to the widget in its
    // turn, where it acts as it would now; false: the widget takes it now. `move`: a pointer that
    // only moves.
    static bool NativeInput(TComponent& target, std::function<void()> handOn, bool move = false);
    // A press on a ladder window's title bar (NativeInput on its frame).
    static void PressTitleBar(TForm& form);   // the tests' own
    // Opening a menu fires the OnClick of the item whose sub-menu opens (menus rebuild themselves
    // there); MenuClick then chooses an item of the open menu.
    static void OpenMenu(TMenuItem& item);
    static void MenuClick(TMenuItem& item);
    // The mouse over a menu item (its long hint becomes the application's hint), or leaving the
    // menus (null: no hint).
    static void HoverMenu(TMenuItem* item);
    static void DropFiles(TForm& form, const std::vector<std::string>& files);

    // Backend duties.
    static void TimerTick(TTimer& timer);
    // True while a timer's tick is being handled (work the program started by itself).
    static bool InTimerTick();
    // Work another thread handed to the window thread (PostToWindow), run as an action of its own
    // as a timer's tick is.
    static void Posted(const std::function<void()>& work);
    static void Paint(TControl& control, TCanvas& canvas);

    // Runs after every user action: the end of the modal loop when due, deferred releases, the
    // idle action updates, and the input held meanwhile (RunHeldInput).
    static void AfterAction();
    // A modal loop is a message loop of its own: actions inside it finish on their own level,
    // and it takes its own input, whatever holds the input of the level below.
    class TLoopScope {
    public:
        TLoopScope();
        ~TLoopScope();
        TLoopScope(const TLoopScope&) = delete;
        TLoopScope& operator=(const TLoopScope&) = delete;

    private:
        int saved_, savedHolds_;
        bool savedRunning_;
    };

    // Input that comes while the program is in the middle of its work. A wait of the program's
    // own (an exchange with a PLC under way) lets the windows paint and take the user's input,
    // but what the input does waits until that work is over: it could start a second exchange
    // in the middle of the first, or free a window or change a list the work walks. While a
    // THold lives, each action of the user is held, in the order it came, and runs as soon as
    // the program is back in a loop of its own (the main loop, a modal window's) with no action
    // of that loop unfinished; the freeing of released forms waits with it. Input waits as it
    // does in the desktop's queue: a key is kept as the key it is and goes, when it runs, to the
    // window and field that have the keyboard then; a click acts where it was made, unless a
    // modal window up by then keeps that window from the mouse. A modal window opened by held
    // input takes the input held after it in its own loop, and so does every loop for what
    // comes while it runs; what a closed window's loop still held goes on to the loop under it.
    // Activations are input too: a window the user made active (a click into it, the window
    // manager's choice, a press on a ladder window's title bar) becomes the active one in its
    // place in that order, so that every input acts as though all before it, and none after it,
    // had run. Not held: painting, timers, what the desktop has done already (a window resized,
    // a menu opened, the hint of what the pointer is over), and the input of a window
    // shown while the program works (TForm::ShowWhileWorking: the wait's own window, whose
    // Cancel ends the wait at once). A pointer that only moves is held only behind other input.
    class THold {
    public:
        THold();
        ~THold();
        THold(const THold&) = delete;
        THold& operator=(const THold&) = delete;
    };
    static bool Holding();
    // Input is held that runs once the action under way in this loop is over: work that polls
    // by itself (monitoring) ends after its exchange under way, so that the user's runs at once.
    static bool InputWaits();
    // Runs the input held, in order, unless it is still held or an action of this loop is under
    // way; the loops call it after each turn, and AfterAction after each action. True when it ran
    // any (the backend then shows where the keyboard is).
    static bool RunHeldInput();
    // A modal window of the desktop's own (a file, print or font dialog, a message box: not a
    // form of the program) opens: it keeps every window of the program from the mouse while it
    // is up. A click held after the held input that opens it (the second click of a double click
    // on the button that opened it) meets a window it blocks, and the desktop drops it. The keys
    // held wait for the program's own loop after it, as before.
    static void DropHeldClicksBehindModal();
    // The window that takes a key now: the active window (a ladder window in the frame, the modal
    // window running or one it opened), or null when none is shown.
    static TForm* KeyboardForm();
};
