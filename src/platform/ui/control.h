#pragma once
// Controls: TControl (anything with a place on a form), TWinControl (can hold controls and take
// the focus), TGraphicControl (drawn by its parent; labels, paint boxes, images, speed buttons).
//
// Property setters fire the events the platform's own controls fire; getters never fire.
// User actions (typing, clicks, keys) arrive through TUserInput (user_input.h), which decides the
// order of events; the methods named Do... and the virtual handlers below are the steps it uses.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/component.h"

class TFont;
class TAction;

// Frees a font where the drawing layer's type is complete.
struct TFontDeleter {
    void operator()(TFont* font) const;
};
class TPopupMenu;

// The part of a hint before '|' (tool tip) and after it (status line); without '|', both are the hint.
std::string GetShortHint(const std::string& hint);
std::string GetLongHint(const std::string& hint);

// Raised when a control that cannot take the focus is asked to.
class EInvalidOperation : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Something an action shows itself on (controls and menu items).
class IActionClient {
public:
    virtual void ActionChanged() = 0;

protected:
    ~IActionClient() = default;
};

class TControl : public TComponent, public IActionClient {
public:
    explicit TControl(TComponent* Owner);
    ~TControl() override;
    const char* ClassName() const override { return "TControl"; }

    TWinControl* Parent() const { return parent_; }
    virtual void SetParent(TWinControl* parent);
    TForm* ParentForm() const;  // the form this control lies on (itself for a form), or nullptr

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
    void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
    virtual void SetBounds(int left, int top, int width, int height);
    TUiRect BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }
    virtual int ClientWidth() const { return width_; }
    virtual int ClientHeight() const { return height_; }
    TUiRect ClientRect() const { return {0, 0, ClientWidth(), ClientHeight()}; }
    virtual void SetClientSize(int width, int height) { SetBounds(left_, top_, width, height); }
    TUiPoint ClientToScreen(TUiPoint p) const;
    virtual TUiPoint ClientOrigin() const;  // screen position of the client area's top left
    TUiPoint ScreenToClient(TUiPoint p) const;   // the tests' own

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Showing() const;  // visible, and so are all its parents
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool enabled);

    // Caption and Text are one property, as on the platform; edits override TextChanged to fire OnChange.
    const std::string& Caption() const { return text_; }
    const std::string& Text() const { return text_; }
    void SetCaption(const std::string& text) { SetText(text); }
    virtual void SetText(const std::string& text);

    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool show) { showHint_ = show; }
    int Color() const { return color_; }
    void SetColor(int color);
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);
    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);
    // The control's own font, made on first use as a copy of the font it shows (its parent's
    // until then); call FontChanged after changing it so a backend follows.
    TFont& Font();
    bool HasFont() const { return font_ != nullptr; }
    // The font the control shows: its own, else its parent's (as ParentFont does), else the default.
    const TFont& EffectiveFont() const;
    void FontChanged();
    TPopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TPopupMenu* menu);

    TAction* Action() const { return action_; }
    void SetAction(TAction* action);
    void ActionChanged() override;

    // Events.
    TNotifyEvent OnClick, OnDblClick, OnResize;
    TMouseEvent OnMouseDown, OnMouseUp;
    TMouseMoveEvent OnMouseMove;

    // Steps of user actions (TUserInput calls them in the platform's order).
    virtual void Click();  // OnClick, else the action's Execute
    // What a click of the left button does to the control (check boxes toggle first, ...).
    virtual void PerformClick(int x, int y) { (void)x; (void)y; Click(); }
    virtual void DblClick();
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual bool WantsDoubleClicks() const { return true; }
    virtual bool WantsClickOnMouseUp() const { return true; }

    // Painting: Invalidate asks the backend (of a control with a peer) for a paint later.
    void Invalidate();
    void Repaint() { Invalidate(); }
    void Refresh() { Invalidate(); }

    virtual void BringToFront();
    void SendToBack();

    void Notification(TComponent* component, bool removing) override;

protected:
    void InitVisible(bool visible) { visible_ = visible; }
    virtual void TextChanged() {}
    virtual void Resize();
    virtual void VisibleChanged() {}
    virtual void EnabledChanged() {}
    virtual void ApplyActionProperties();

private:
    friend class TWinControl;
    TWinControl* parent_ = nullptr;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true, enabled_ = true, showHint_ = false;
    std::string text_, hint_;
    int color_ = int(0x80000000 | 15);  // clBtnFace
    TCursor cursor_ = crDefault;
    TAlign align_ = alNone;
    std::unique_ptr<TFont, TFontDeleter> font_;
    TPopupMenu* popupMenu_ = nullptr;
    TAction* action_ = nullptr;
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* Owner);
    ~TWinControl() override;
    const char* ClassName() const override { return "TWinControl"; }

    int ControlCount() const { return int(controls_.size()); }
    TControl* Controls(int index) const;  // children in z-order (first = bottom)

    int TabOrder() const;
    void SetTabOrder(int order);
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool tabStop) { tabStop_ = tabStop; }
    // The child controls that take part in tab order, in tab order.
    const std::vector<TWinControl*>& TabList() const { return tabList_; }

    bool CanFocus() const;
    bool Focused() const;
    // Moves the focus here: OnExit of the control losing it, then OnEnter of this one.
    // Throws EInvalidOperation when the control is hidden or disabled.
    virtual void SetFocus();

    TKeyEvent OnKeyDown, OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnEnter, OnExit;

    // Steps of user actions.
    virtual void KeyDown(TKeyCode& key, TShiftState shift);
    virtual void KeyPress(char& key);
    virtual void KeyUp(TKeyCode& key, TShiftState shift);
    // Keys this control handles itself instead of the form (Tab, Enter, Escape, arrows).
    virtual bool WantsKey(TKeyCode key) const;
    virtual void DoEnter();
    virtual void DoExit();
    virtual bool IsButton() const { return false; }

    // Lays out the aligned children within the client area.
    void AlignControls();

protected:
    void Resize() override;

private:
    friend class TControl;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    std::vector<TControl*> controls_;
    std::vector<TWinControl*> tabList_;
    bool tabStop_ = true;
    bool aligning_ = false;
};

// A control drawn on its parent's surface; it cannot take the focus.
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* Owner) : TControl(Owner) {}
    const char* ClassName() const override { return "TGraphicControl"; }
};
