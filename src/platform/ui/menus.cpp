/*
 * Keeps menus as trees of items and turns clicks and shortcuts into handler calls. Each menu owns
 * one root item, and only that root points to the menu, so an item finds its menu by climbing its
 * parents. Changes made here to an item or its children go through ItemsChanged, which reports the
 * item first and then its menu. An attached action writes its caption, state and shortcut over the
 * item's own, and runs on a click when OnClick is empty.
 */
#include "platform/ui/menus.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <unordered_map>

#include "platform/ui/actions.h"
#include "platform/ui/backend.h"

TMenuItem::TMenuItem(TComponent* Owner) : TComponent(Owner) {}

TMenuItem::~TMenuItem() {
    if (action_) action_->UnregisterClient(this);
    // Sub-items go with their parent, as on the platform.
    while (!items_.empty()) {
        TMenuItem* child = items_.back();
        // The child leaves the list and loses its parent before it is freed; otherwise its own
        // destructor would call Remove on this half-destroyed item.
        items_.pop_back();
        child->parent_ = nullptr;
        TComponent::Free(child);
    }
    if (parent_) parent_->Remove(this);
}

void TMenuItem::SetCaption(const std::string& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    ItemsChanged();
}

void TMenuItem::SetChecked(bool checked) {
    if (checked == checked_) return;
    checked_ = checked;
    if (checked && radioItem_) UncheckGroup();
    ItemsChanged();
}

void TMenuItem::UncheckGroup() {
    if (!parent_) return;
    for (TMenuItem* m : parent_->items_)
        if (m != this && m->radioItem_ && m->groupIndex_ == groupIndex_ && m->checked_) {
            // Written directly, not through SetChecked, as this only ever clears marks and needs
            // no second pass over the group.
            m->checked_ = false;
            m->ItemsChanged();
        }
}

bool TMenuItem::Enabled() const { return enabled_ && !(action_ && action_->LacksHandler()); }

void TMenuItem::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    ItemsChanged();
}

void TMenuItem::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    ItemsChanged();
}

// The old action is let go of completely before the new one is registered. Passing nullptr keeps
// the caption and state last copied from the action.
void TMenuItem::SetAction(TAction* action) {
    if (action == action_) return;
    if (action_) {
        action_->UnregisterClient(this);
        action_->RemoveFreeNotification(this);
    }
    action_ = action;
    if (action_) {
        action_->RegisterClient(this);
        action_->FreeNotification(this);
        ActionChanged();
    }
}

void TMenuItem::ActionChanged() {
    if (!action_) return;
    // The fields are set directly so that the whole copy raises one ItemsChanged, not one per
    // property.
    caption_ = action_->Caption();
    hint_ = action_->Hint();
    shortCut_ = action_->ShortCut();
    checked_ = action_->Checked();
    enabled_ = action_->Enabled();
    visible_ = action_->Visible();
    imageIndex_ = action_->ImageIndex();
    ItemsChanged();
}

TMenuItem* TMenuItem::Items(int index) const {
    if (index < 0 || index >= Count()) throw std::out_of_range("Menu index out of range (" + std::to_string(index) + ")");
    return items_[size_t(index)];
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
    if (!item) return;
    if (item->parent_) throw std::invalid_argument("Menu item '" + item->Name() + "' is already inserted");
    // Climbs from here to the root: inserting an ancestor would close a ring, and Menu() would
    // then never stop climbing.
    for (TMenuItem* p = this; p; p = p->parent_)
        if (p == item) throw std::invalid_argument("A menu item cannot hold itself");
    // With 3 sub-items, an index of 10 becomes 3 (append) and -1 becomes 0.
    index = std::clamp(index, 0, Count());
    items_.insert(items_.begin() + index, item);
    item->parent_ = this;
    ItemsChanged();
}

void TMenuItem::Remove(TMenuItem* item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return;
    items_.erase(it);
    item->parent_ = nullptr;
    ItemsChanged();
}

void TMenuItem::Delete(int index) {
    // Items throws on a bad index before anything is detached.
    TMenuItem* item = Items(index);
    Remove(item);
    TComponent::Free(item);
}

void TMenuItem::Clear() {
    while (!items_.empty()) Delete(Count() - 1);
}

TMenu* TMenuItem::Menu() const {
    const TMenuItem* m = this;
    while (m->parent_) m = m->parent_;
    // A subtree that hangs in no menu ends at a root without menu_, which gives nullptr.
    return m->menu_;
}

void TMenuItem::Click() {
    if (!Enabled()) return;
    // Toggled first, so the handler already sees the new mark.
    if (autoCheck_) SetChecked(!checked_);
    if (OnClick)
        OnClick(this);
    else if (action_)
        action_->Execute();
}

void TMenuItem::Opening() {
    if (OnClick) OnClick(this);
}

void TMenuItem::ItemsChanged() {
    Changed(TUiProperty::Items);
    if (TMenu* menu = Menu()) menu->MenuChanged();
}

void TMenuItem::Notification(TComponent* component, bool removing) {
    // The action is being destroyed; Enabled() and Click() would otherwise follow a dangling
    // pointer.
    if (removing && component == action_) action_ = nullptr;
    TComponent::Notification(component, removing);
}

TMenu::TMenu(TComponent* Owner) : TComponent(Owner), root_(new TMenuItem(nullptr)) { root_->menu_ = this; }

// Without this loop root_ would free the items in its own destructor, which runs after this body.
TMenu::~TMenu() {
    // The items belong to the form; a menu going away only lets go of them.
    while (root_->Count() > 0) root_->Remove(root_->Items(root_->Count() - 1));
}

void TMenu::MenuChanged() { Changed(TUiProperty::Menu); }

namespace {
// Depth first, in menu order, and the first match wins. A hidden or disabled item shuts out its
// whole subtree, and an item with sub-items never matches itself.
TMenuItem* FindShortCutIn(const TMenuItem& parent, TShortCut shortCut) {
    for (int i = 0; i < parent.Count(); ++i) {
        TMenuItem* m = parent.Items(i);
        if (!m->Visible() || !m->Enabled()) continue;
        if (m->ShortCut() == shortCut && m->Count() == 0) return m;
        if (TMenuItem* found = FindShortCutIn(*m, shortCut)) return found;
    }
    return nullptr;
}
}  // namespace

TMenuItem* TMenu::FindShortCut(TShortCut shortCut) const {
    if (!shortCut) return nullptr;
    return FindShortCutIn(*root_, shortCut);
}

bool TMenu::IsShortCut(TKeyCode key, TShiftState shift) {
    TMenuItem* item = FindShortCut(::ShortCut(key, shift));
    if (!item) return false;
    // The action decides whether it is enabled right now.
    if (TAction* action = item->Action()) {
        action->Update();
        if (!action->Enabled()) return false;
    }
    item->Click();
    return true;
}

void TPopupMenu::Popup(int x, int y) {
    // Stored before OnPopup, so the handler can read PopupPoint().
    popupPoint_ = {x, y};
    if (OnPopup) OnPopup(this);
    UiBackend().Popup(*this, x, y);
}
