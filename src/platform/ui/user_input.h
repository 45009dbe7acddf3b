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

    // Runs after every user action: the end of the modal loop when due, deferred releases and
    // the idle action updates. Every input acts when it comes: nothing is held for later.
    static void AfterAction();
    // A modal loop is a message loop of its own: actions inside it finish on their own level.
    class TLoopScope {
    public:
        TLoopScope();
        ~TLoopScope();
        TLoopScope(const TLoopScope&) = delete;
        TLoopScope& operator=(const TLoopScope&) = delete;

    private:
        int saved_;
    };

    // The window that takes a key now: the active window (a ladder window in the frame, the modal
    // window running or one it opened), or null when none is shown.
    static TForm* KeyboardForm();
};
