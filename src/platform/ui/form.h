#pragma once
// TForm: the window every dialog and window of the system derives from. A form creates its
// controls in its constructor; OnCreate runs once construction is complete (AfterConstruction,
// called by Application().CreateForm, by Show and by ShowModal, whichever comes first).
//
// ShowModal runs the backend's modal loop. Headless, the loop runs the test's script for the form
// (THeadlessBackend::ExpectModal): the script acts as the user through TUserInput and the form's
// own handlers decide the modal result, as on screen.
#include <string>
#include <vector>

#include "platform/system/modal_result.h"
#include "platform/ui/control.h"

class TMainMenu;
class TMenuItem;
class TCanvas;
class TButtonControl;

enum TTileMode { tbHorizontal, tbVertical };

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* Owner);
    ~TForm() override;
    const char* ClassName() const override { return "TForm"; }
    void AfterConstruction();  // fires OnCreate once

    // Makes a control owned by this form, named, placed on parent at the given bounds:
    //   TxtOperand1Tag = CreateControl<TEdit>(this, "TxtOperand1Tag", 96, 32, 121, 21);
    template <class T>
    T* CreateControl(TWinControl* parent, const std::string& name, int left, int top, int width, int height) {
        T* control = new T(this);
        control->SetName(name);
        control->SetBounds(left, top, width, height);
        control->SetParent(parent);
        return control;
    }
    // Makes a component that is not a control (menus, actions, timers, dialogs), owned and named.
    template <class T> T* CreateComponent(const std::string& name) {
        T* component = new T(this);
        component->SetName(name);
        return component;
    }
    void BeforeDestruction() override;  // fires OnDestroy once

    TFormStyle FormStyle() const { return formStyle_; }
    void SetFormStyle(TFormStyle style);
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle style);
    TPosition Position() const { return position_; }
    void SetPosition(TPosition position) { position_ = position; }
    TWindowState WindowState() const { return windowState_; }
    // Asks for the state. A child of a frame shown on the desktop asks the frame's area, which
    // owns its children's states; the model follows what the area reports (TakeWindowState).
    void SetWindowState(TWindowState state);
    // Where the window lies in its normal state: its bounds while normal, else where it goes back to.
    TUiRect NormalBounds() const { return windowState_ == wsNormal ? BoundsRect() : restoreBounds_; }
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool preview) { keyPreview_ = preview; }
    TMainMenu* Menu() const { return menu_; }
    void SetMenu(TMainMenu* menu);  // may switch at run time
    const std::string& HelpFile() const { return helpFile_; }
    void SetHelpFile(const std::string& file) { helpFile_ = file; }
    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int context) { helpContext_ = context; }

    int ClientWidth() const override;
    int ClientHeight() const override;
    void SetClientSize(int width, int height) override;
    void SetClientWidth(int width) { SetClientSize(width, ClientHeight()); }
    void SetClientHeight(int height) { SetClientSize(ClientWidth(), height); }

    // Focus within the form.
    TWinControl* ActiveControl() const { return activeControl_; }
    void SetActiveControl(TWinControl* control);  // same as control->SetFocus() once shown
    void FocusControl(TWinControl* control);
    // Moves the focus to the next (or previous) tab stop after the given control.
    void SelectNext(TWinControl* current, bool forward);
    // The controls Tab visits, in its order: the visible, enabled tab stops, a container's own
    // in its place among its siblings.
    std::vector<TWinControl*> TabStops() const;
    TButtonControl* DefaultButton() const;  // the visible, enabled button with Default set
    TButtonControl* CancelButton() const;

    // Showing and closing.
    void Show();
    int ShowModal();
    // Shows the form over the others, which take no input while it is up, though no modal loop
    // runs: for a window shown while the caller goes on working and lets the application handle
    // messages meanwhile (a wait on the line that the user may cancel). EndShowWhileWorking hides
    // it again.
    void ShowWhileWorking();
    void EndShowWhileWorking();
    bool ShownWhileWorking() const { return working_; }
    // Shows the form over the main window without taking the keyboard from the window that has
    // it and without keeping input from any other window: for a window that tells of work under
    // way (a wait on the line the user may cancel) while the user goes on working elsewhere. A
    // click into it makes it the active one. EndShowAside hides it again.
    void ShowAside();
    void EndShowAside();
    bool ShownAside() const { return aside_; }
    bool Modal() const { return modal_; }
    int ModalResult() const;   // the tests' own
    void SetModalResult(int result) { modalResult_ = result; }
    void Close();
    bool CloseQuery();  // an MDI frame asks every child first
    void Release();     // frees the form once the current event has been handled
    bool Active() const { return active_; }

    // MDI (frame side).
    int MDIChildCount() const { return int(mdiChildren_.size()); }
    TForm* MDIChildren(int index) const;  // most recently activated first, as the platform lists them
    TForm* ActiveMDIChild() const;
    TForm* MDIFrame() const { return mdiFrame_; }
    // The frame's area the children lie in, in its client coordinates: the client area less what
    // its aligned controls (tool bars, status bar) take. A child's bounds are relative to its top
    // left.
    TUiRect MDIClientRect() const;
    // Cascade steps the children from the top left, each a title bar below and right of the one
    // behind it; where more would leave a window no room to be of use, the steps begin at the top
    // left again.
    void Cascade();
    // Tile lays the children side by side (tbVertical) or one above another (tbHorizontal), in
    // more rows or columns where a window would be too narrow or too low to be of use
    // (UsableSize). Where not all of them have room, the ones made active last are tiled and the
    // others cascaded behind them. The number given room (0 when not even one has room: then all
    // of them are tiled in one line).
    int Tile();
    void ArrangeIcons();
    // The least room the window needs to be of use when given `width` pixels across: its
    // narrowest usable width (cx) and the height it needs at that width (cy). Tile and Cascade
    // give no child less where the area has the room. Any size will do unless a form says.
    virtual TSize UsableSize(int width) const;
    // The next child (the one opened before the active one, round to the last) or the previous
    // one made active, as Ctrl+F6 and Ctrl+Tab go, with Shift the other way.
    void Next();
    void Previous();
    TTileMode TileMode() const;   // the tests' own
    void SetTileMode(TTileMode mode) { tileMode_ = mode; }
    // The menu bar as shown: the frame's items with the active child's items merged in by group
    // index (a child's group replaces the frame's group of the same index).
    std::vector<TMenuItem*> MergedMenuItems() const;
    // The shortcut dispatch: menus and action lists of this form (and of its MDI frame/active child).
    bool IsShortCut(TKeyCode key, TShiftState shift);

    // Dropped files (the frame accepts them when DragAcceptFiles is on).
    bool AcceptsFiles() const { return acceptFiles_; }
    void DragAcceptFiles(bool accept) { acceptFiles_ = accept; }
    virtual void DropFiles(const std::vector<std::string>& files);

    // Painting: the backend (or a test) hands a canvas for the duration of OnPaint.
    TCanvas* Canvas() const { return canvas_; }
    void PaintOn(TCanvas& canvas);

    TNotifyEvent OnCreate, OnDestroy, OnShow, OnHide, OnActivate, OnDeactivate, OnPaint;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TDropFilesEvent OnDropFiles;

    // What the desktop's area of a frame reports, taken by the model as it stands (the backend
    // calls them; headless, the model's own requests end here). The area made this child the
    // active one (frame side; a child that is not shown or is going is not taken):
    void TakeActiveMDIChild(TForm* child);
    // The area (or the window's own buttons) changed this window's state.
    void TakeWindowState(TWindowState state);

    // Steps used by the application and by TUserInput.
    void Activate();
    void Deactivate();
    void ActivateSelf();  // the application made this form the active one
    void DoClose(TCloseAction& action);
    void CheckModalEnd();  // after each user action inside the modal loop
    bool ModalEnded() const { return modalEnded_; }
    void SetVisible(bool visible) override;
    void DoEnter() override {}
    void DoExit() override {}

    void Notification(TComponent* component, bool removing) override;
    void BringToFront() override;
    TUiPoint ClientOrigin() const override;

protected:
    void VisibleChanged() override;

private:
    void PlaceOnShow();
    void CascadeFromStayingWindows(int& left, int& top) const;
    void PlaceMDIChild();
    TUiRect MDIIconSlot(const TForm* child) const;
    int TitleBarStep() const;
    void SelectFirstIfNone();
    void AttachToFrame();
    void DetachFromFrame();
    void ActivateMDIChild(TForm* child);
    int FrameWidth() const;
    int FrameHeight() const;

    TFormStyle formStyle_ = fsNormal;
    TFormBorderStyle borderStyle_ = bsSizeable;
    TPosition position_ = poDesigned;
    TWindowState windowState_ = wsNormal;
    TTileMode tileMode_ = tbHorizontal;
    bool keyPreview_ = false, created_ = false, destroyed_ = false, modal_ = false, modalEnded_ = false;
    bool working_ = false;   // shown modal while its caller works, without a loop of its own
    bool aside_ = false;     // shown beside the windows the user works in, not made active
    bool active_ = false, acceptFiles_ = false, focusChanging_ = false, placed_ = false, focusEntered_ = false;
    bool showing_ = false;   // between being made visible and OnShow: not yet taken as active
    TMainMenu* menu_ = nullptr;
    std::string helpFile_;
    int helpContext_ = 0;
    TWinControl* activeControl_ = nullptr;
    TWinControl* focusRedirect_ = nullptr;
    int modalResult_ = mrNone;
    std::vector<TForm*> mdiChildren_;
    TForm* mdiFrame_ = nullptr;
    TCanvas* canvas_ = nullptr;
    TUiRect restoreBounds_;
};
