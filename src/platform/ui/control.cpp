/*
 * Keeps the tree of controls, their geometry, focus order and event steps. SetParent links a
 * control into its parent's controls_ list, and into tabList_ if it can hold controls; ParentForm,
 * ClientOrigin, Showing and CanFocus then climb the parent_ links. Property setters return early
 * when nothing changes, otherwise store the value first and then call Changed, so that a backend
 * or handler reading back sees the new state. Moving, showing, hiding or resizing an aligned
 * control leads to AlignControls of its parent. Parentage is separate from ownership, though a
 * dying parent frees the children it still holds.
 */
#include "platform/ui/control.h"

#include <algorithm>

#include "platform/ui/actions.h"
#include "platform/ui/backend.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"

// Only the first bar splits the hint: "Open|Open a file" gives "Open" here and "Open a file" from
// GetLongHint, while "a|b|c" gives "a" and "b|c".
std::string GetShortHint(const std::string& hint) {
    auto bar = hint.find('|');
    return bar == std::string::npos ? hint : hint.substr(0, bar);
}

std::string GetLongHint(const std::string& hint) {
    auto bar = hint.find('|');
    return bar == std::string::npos ? hint : hint.substr(bar + 1);
}

// ---- TControl ----

TControl::TControl(TComponent* Owner) : TComponent(Owner) {}

// The form is told before the control leaves its parent, because ParentForm finds the form by
// climbing parent_. A form already being destroyed is not told.
TControl::~TControl() {
    if (action_) action_->UnregisterClient(this);
    if (TForm* form = ParentForm(); form && form != this && !form->Destroying()) form->Notification(this, true);
    if (parent_) parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == parent_) return;
    if (parent == this) throw EInvalidOperation("A control cannot be its own parent");
    // The old form must hear of the departure while parent_ still leads to it; after RemoveControl
    // and the new assignment it could no longer be found from here.
    if (parent_) {
        if (TForm* form = ParentForm(); form && form != this) form->Notification(this, true);
        parent_->RemoveControl(this);
    }
    parent_ = parent;
    if (parent_) {
        parent_->InsertControl(this);
        // A control placed on a parent that already has a native object gets its own at once; one
        // that already has a peer keeps it.
        if (parent_->Peer() && !Peer()) UiBackend().CreatePeer(*this);
        if (align_ != alNone) parent_->AlignControls();
    }
    Changed(TUiProperty::Parent);
}

// Climbs to the topmost ancestor and returns it only if it is a form, so a control on a panel that
// has no parent yet gets nullptr.
TForm* TControl::ParentForm() const {
    const TControl* c = this;
    while (c->parent_) c = c->parent_;
    return dynamic_cast<TForm*>(const_cast<TControl*>(c));
}

void TControl::SetBounds(int left, int top, int width, int height) {
    // Negative sizes become 0 before the comparison, so asking for width -5 on a control of width
    // 0 counts as no change.
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    bool resized = width != width_ || height != height_;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    Changed(TUiProperty::Bounds);
    // A plain move does not call Resize, so OnResize fires only when the width or height differs.
    if (resized) Resize();
    // An aligned control cannot keep bounds that disagree with the layout, so the parent places it
    // again. When the call comes from AlignControls itself, the aligning_ flag ends it there.
    if (parent_ && align_ != alNone) parent_->AlignControls();
}

TUiPoint TControl::ClientOrigin() const {
    // Without a parent, Left and Top are already screen coordinates; every level below adds its
    // own offset to that.
    if (!parent_) return {left_, top_};
    TUiPoint p = parent_->ClientOrigin();
    return {p.X + left_, p.Y + top_};
}

TUiPoint TControl::ClientToScreen(TUiPoint p) const {
    TUiPoint o = ClientOrigin();
    return {o.X + p.X, o.Y + p.Y};
}

void TControl::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    Changed(TUiProperty::Visible);
    VisibleChanged();
    // AlignControls skips hidden children, so hiding an aligned control hands its space to its
    // siblings and showing it takes the space back.
    if (parent_ && align_ != alNone) parent_->AlignControls();
}

bool TControl::Showing() const {
    for (const TControl* c = this; c; c = c->parent_)
        if (!c->visible_) return false;
    return true;
}

void TControl::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Changed(TUiProperty::Enabled);
    EnabledChanged();
}

void TControl::SetText(const std::string& text) {
    // Setting the same text again does not reach TextChanged, so a change handler that writes back
    // an equal value does not start another round.
    if (text == text_) return;
    text_ = text;
    Changed(TUiProperty::Text);
    TextChanged();
}

void TControl::SetHint(const std::string& hint) {
    if (hint == hint_) return;
    hint_ = hint;
    Changed(TUiProperty::Hint);
}

void TControl::SetColor(int color) {
    if (color == color_) return;
    color_ = color;
    Changed(TUiProperty::Color);
}

void TControl::SetCursor(TCursor cursor) {
    if (cursor == cursor_) return;
    cursor_ = cursor;
    Changed(TUiProperty::Cursor);
}

void TControl::SetAlign(TAlign align) {
    if (align == align_) return;
    align_ = align;
    // Runs for alNone too: the siblings take over the space, while this control keeps its last
    // bounds.
    if (parent_) parent_->AlignControls();
}

// The control watches the menu it does not own, so that Notification can clear popupMenu_ when the
// menu goes away.
void TControl::SetPopupMenu(TPopupMenu* menu) {
    if (popupMenu_) popupMenu_->RemoveFreeNotification(this);
    popupMenu_ = menu;
    if (menu) menu->FreeNotification(this);
}

// Drops both links to the old action before making those to the new one: the client registration
// for property changes and the watch for its destruction. Passing nullptr leaves the caption, hint
// and states last copied from the action.
void TControl::SetAction(TAction* action) {
    if (action == action_) return;
    if (action_) {
        action_->UnregisterClient(this);
        action_->RemoveFreeNotification(this);
    }
    action_ = action;
    if (action_) {
        action_->RegisterClient(this);
        action_->FreeNotification(this);
        ApplyActionProperties();
    }
}

void TControl::ActionChanged() { ApplyActionProperties(); }

void TControl::ApplyActionProperties() {
    if (!action_) return;
    SetCaption(action_->Caption());
    SetHint(action_->Hint());
    SetEnabled(action_->Enabled());
    SetVisible(action_->Visible());
}

// Clears the pointers to a menu or action that is going away, which would otherwise dangle until
// the next click.
void TControl::Notification(TComponent* component, bool removing) {
    if (removing) {
        if (component == popupMenu_) popupMenu_ = nullptr;
        if (component == action_) action_ = nullptr;
    }
    TComponent::Notification(component, removing);
}

// An assigned OnClick replaces the action; Execute runs only when there is no handler.
void TControl::Click() {
    if (OnClick)
        OnClick(this);
    else if (action_)
        action_->Execute();
}

void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::Invalidate() {
    if (Peer()) UiBackend().Invalidate(*this);
}

void TControl::Resize() {
    if (OnResize) OnResize(this);
}

// The end of controls_ is the top of the z-order, so the control moves to the back of the vector.
// tabList_ is left alone, and the tab order with it.
void TControl::BringToFront() {
    if (!parent_) return;
    auto& list = parent_->controls_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end() || it + 1 == list.end()) return;
    list.erase(it);
    list.push_back(this);
    Changed(TUiProperty::Other);
}

void TControl::SendToBack() {
    if (!parent_) return;
    auto& list = parent_->controls_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end() || it == list.begin()) return;
    list.erase(it);
    list.insert(list.begin(), this);
    Changed(TUiProperty::Other);
}

// ---- TWinControl ----

TWinControl::TWinControl(TComponent* Owner) : TControl(Owner) {}

TWinControl::~TWinControl() {
    // Children that someone else owns go with their parent, as on the platform.
    while (!controls_.empty()) {
        // Takes the last child afresh each round instead of iterating, because freeing one child
        // may free others it owns, and those remove themselves from controls_.
        TControl* child = controls_.back();
        controls_.pop_back();
        tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), child), tabList_.end());
        // With parent_ cleared, the child's destructor does not call back into RemoveControl of
        // this half-destroyed parent.
        child->parent_ = nullptr;
        TComponent::Free(child);
    }
}

TControl* TWinControl::Controls(int index) const {
    if (index < 0 || index >= int(controls_.size())) return nullptr;
    return controls_[size_t(index)];
}

void TWinControl::InsertControl(TControl* control) {
    controls_.push_back(control);
    // Only windowed controls enter the tab list; graphic controls cannot take the focus.
    if (auto* win = dynamic_cast<TWinControl*>(control)) tabList_.push_back(win);
}

void TWinControl::RemoveControl(TControl* control) {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
    tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), control), tabList_.end());
}

int TWinControl::TabOrder() const {
    if (!Parent()) return -1;
    const auto& list = Parent()->tabList_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : int(it - list.begin());
}

void TWinControl::SetTabOrder(int order) {
    if (!Parent()) return;
    auto& list = Parent()->tabList_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // The position counts in the list without this control: in A, B, C, moving A to 1 gives B, A,
    // C. A negative or too large order puts it last.
    if (order < 0 || order > int(list.size())) order = int(list.size());
    list.insert(list.begin() + order, this);
}

bool TWinControl::CanFocus() const {
    for (const TControl* c = this; c; c = c->Parent()) {
        if (!c->Enabled()) return false;
        // A form that is not shown yet still lets its controls be chosen as the focus.
        if (!c->Visible() && c->Parent()) return false;
        if (!c->Visible() && c == this) return false;
    }
    return true;
}

bool TWinControl::Focused() const {
    TForm* form = ParentForm();
    return form && form->ActiveControl() == this;
}

// Does nothing for a control that lies on no form, or for the form itself. Otherwise the form
// makes the switch, as it holds the active control.
void TWinControl::SetFocus() {
    TForm* form = ParentForm();
    if (!form || form == this) return;
    if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
    form->FocusControl(this);
}

void TWinControl::KeyDown(TKeyCode& key, TShiftState shift) {
    if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyPress(char& key) {
    if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::KeyUp(TKeyCode& key, TShiftState shift) {
    if (OnKeyUp) OnKeyUp(this, key, shift);
}

// By default Tab, Enter and Escape are left to the form; every other key, arrows included, belongs
// to the control.
bool TWinControl::WantsKey(TKeyCode key) const {
    return key != VK_TAB && key != VK_RETURN && key != VK_ESCAPE;
}

void TWinControl::DoEnter() {
    if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
    if (OnExit) OnExit(this);
}

void TWinControl::Resize() {
    // Children are laid out before OnResize fires, so the handler sees their new places.
    AlignControls();
    TControl::Resize();
}

// Each placed child cuts its strip off r, and the next gets what remains. In a 200 by 100 area, a
// top child 20 high takes the full width, a left child 50 wide then gets height 80, and a client
// child gets 150 by 80 at (50, 20).
void TWinControl::AlignControls() {
    // SetBounds on an aligned child calls back here; without this flag the layout would recurse.
    if (aligning_) return;
    aligning_ = true;
    TUiRect r = ClientRect();
    auto place = [&](TAlign which) {
        for (TControl* c : controls_) {
            if (c->Align() != which || !c->Visible()) continue;
            switch (which) {
            case alTop:
                c->SetBounds(r.Left, r.Top, r.Width(), c->Height());
                // Reads the height again after SetBounds, since that call may have adjusted it.
                r.Top += c->Height();
                break;
            case alBottom:
                c->SetBounds(r.Left, r.Bottom - c->Height(), r.Width(), c->Height());
                r.Bottom -= c->Height();
                break;
            case alLeft:
                c->SetBounds(r.Left, r.Top, c->Width(), r.Height());
                r.Left += c->Width();
                break;
            case alRight:
                c->SetBounds(r.Right - c->Width(), r.Top, c->Width(), r.Height());
                r.Right -= c->Width();
                break;
            case alClient:
                c->SetBounds(r.Left, r.Top, r.Width(), r.Height());
                break;
            default:
                break;
            }
        }
    };
    // The order of these calls decides who owns the corners: top and bottom span the full width,
    // left and right fit between them, and client children come last, all sharing the same
    // remainder.
    place(alTop);
    place(alBottom);
    place(alLeft);
    place(alRight);
    place(alClient);
    aligning_ = false;
}
