#pragma once
// The narrow interface between the form model and whatever shows it. The headless backend (the
// default, headless_backend.h) shows nothing and lets tests script the user; the Qt backend
// renders the same model in real windows.
//
// The model owns all state and decides every event order. A backend:
//  - makes a native peer for a component when asked (CreatePeer), keeps it in step when told a
//    property changed (PropertyChanged), and drops it (DestroyPeer);
//  - paints: when the model invalidates a control, the backend later hands a canvas on its own
//    device to TUserInput::Paint(control, canvas), which runs the control's OnPaint;
//  - runs modal loops, shows common dialogs and popup menus, starts and stops timers;
//  - reports what the user does through TUserInput (user_input.h), never by firing events itself.
// Message boxes do not pass through here: they use the system layer's message service.
#include <string>
#include <vector>

#include "platform/graphics/graphics_types.h"
#include "platform/ui/component.h"

class TFont;
class TControl;
class TForm;
class TTimer;
class TPopupMenu;
class TCommonDialog;

// A help request as the application makes it (file + context, contents, or a keyword search).
// A context request for an instruction names it too (keyword): its own entry opens where the
// document has one, as instructions may share one context.
enum class THelpCommand { Context, Contents, Search, HelpOnHelp, Quit };
struct THelpRequest {
    THelpCommand command = THelpCommand::Context;
    std::string file;
    int context = 0;
    std::string keyword;
};

class IUiBackend {
public:
    virtual ~IUiBackend() = default;

    // Peers. CreatePeer is called for a form when it is first shown, and for a component made or
    // re-parented later under a component that has a peer. The backend stores its native object
    // with TComponent::SetPeer; the model only tells components with a peer about changes.
    // DestroyPeer comes before the component is freed (its owned components first), while the
    // object is still whole.
    virtual void CreatePeer(TComponent& component) = 0;
    virtual void PropertyChanged(TComponent& component, TUiProperty property) = 0;
    virtual void DestroyPeer(TComponent& component) = 0;

    // A control (with a peer) needs repainting; the backend paints it later through TUserInput::Paint.
    virtual void Invalidate(TControl& control) = 0;

    // Runs until form.ModalEnded(); the backend feeds user actions through TUserInput meanwhile.
    virtual void RunModalLoop(TForm& form) = 0;
    // Handles pending work (ProcessMessages), the user's input and the work other threads posted
    // included.
    virtual void ProcessMessages() = 0;
    // The program's main loop (Application()->Run); returns when the application terminates.
    virtual void RunMainLoop() = 0;
    // An action of the user's (or a tick, or posted work) has been handled to its end.
    virtual void ActionDone() {}
    // Milliseconds of the backend's clock (virtual when headless).
    virtual long long TickCount() = 0;

    // A common dialog: the backend asks the user, writes the answer into the dialog and
    // returns true when the user confirmed.
    virtual bool ExecuteDialog(TCommonDialog& dialog) = 0;
    // A popup menu at screen coordinates; a chosen item comes back as TUserInput::MenuClick.
    virtual void Popup(TPopupMenu& menu, int x, int y) = 0;

    // Timers: the backend calls TUserInput::TimerTick(timer) every Interval milliseconds
    // until StopTimer. Starting a started timer restarts its period.
    virtual void StartTimer(TTimer& timer) = 0;
    virtual void StopTimer(TTimer& timer) = 0;

    // Desktop services.
    virtual void Beep() = 0;
    virtual void CursorChanged(TCursor cursor) = 0;
    virtual TUiRect ScreenRect() = 0;
    virtual void SetClipboardText(const std::string& text) = 0;
    virtual std::string ClipboardText() = 0;
    virtual void Help(const THelpRequest& request) = 0;
    // Shows a text file in a viewer; false when no viewer could be started for it.
    virtual bool OpenTextViewer(const std::string& path) = 0;

    // The room a control's one-line text takes in the face the backend really shows it in, so
    // that a control sized to its text (a tool button with a caption) is never cut. The headless
    // backend answers with the deterministic font model.
    virtual TSize ControlTextExtent(const TFont& font, const std::string& text);
    // The room a text broken into lines at its words (and at its line feeds) takes within
    // `width`: cy the height of all its lines, cx the widest line, which is wider than `width`
    // where a word alone is. A label that wraps its text is sized to it, so no line of it is cut.
    virtual TSize WrappedTextExtent(const TFont& font, const std::string& text, int width);
    // The frame a child window of a multiple-document frame has around its client area: both
    // borders across (cx), the title bar and borders down (cy). The model's bounds of a child are
    // then its real window's, and windows tiled in the model meet on the screen. The headless
    // backend answers with a usual frame.
    virtual TSize MdiChildFrame();

    // A frame shown on the desktop has an area that owns which of its children is active and each
    // child's state (normal, minimised, maximised), whoever changed them (the user on the title
    // bars, Ctrl+Tab, the area itself): the model asks the area and takes what the area reports
    // (TForm::TakeActiveMDIChild, TForm::TakeWindowState), never the other way round. False where
    // no area shows the child (headless, or not shown yet): the model then decides itself.
    virtual bool RequestMdiActivation(TForm& child);
    // A top-level window the program brings forward by itself (one already shown, come to the
    // front at a command): the desktop is asked to make it the active one. Which top-level window
    // is active is the desktop's to say: the model follows what it reports (TUserInput::Activate)
    // and never asks for its own idea otherwise. Nothing to ask headless.
    virtual void RequestActivation(TForm& form);
    virtual bool RequestMdiWindowState(TForm& child, TWindowState state);
    // The next child made active (forward: the one opened before the active one), or the previous.
    virtual bool RequestMdiNext(TForm& frame, bool forward);
};

// The backend in use; the headless one unless the program installs another.
IUiBackend& UiBackend();
// nullptr reinstalls the headless backend.
void SetUiBackend(IUiBackend* backend);
