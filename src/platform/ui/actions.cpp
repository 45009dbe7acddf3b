/*
 * Actions hold the state that menu items and tool buttons display, and tell those clients whenever
 * it changes. A setter that finds a new value stores it and calls Changed, which calls back the
 * registered clients. Execute first refreshes the action through Update, then offers it to the
 * list's handler and finally to its own. Lists enter a shared registry for as long as they live,
 * and through it idle updates reach their actions.
 */
#include "platform/ui/actions.h"

#include <algorithm>
#include <stdexcept>

TAction::TAction(TComponent* Owner) : TComponent(Owner) {}

TAction::~TAction() {
    SetActionList(nullptr);
    // Clients forget the action through the free notification (TComponent's destructor).
}

void TAction::SetActionList(TActionList* list) {
    if (list == list_) return;
    if (list_) {
        auto& v = list_->actions_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    list_ = list;
    if (list_) list_->actions_.push_back(this);
}

void TAction::Changed() {
    // Recorded before the clients are called, because Update compares against it to decide whether
    // they need telling again.
    shownEnabled_ = Enabled();
    // A client may register or unregister from inside ActionChanged, so the loop walks a copy.
    std::vector<IActionClient*> clients = clients_;
    for (IActionClient* c : clients) c->ActionChanged();
}

void TAction::SetCaption(const std::string& v) {
    if (v == caption_) return;
    caption_ = v;
    Changed();
}

void TAction::SetHint(const std::string& v) {
    if (v == hint_) return;
    hint_ = v;
    Changed();
}

void TAction::SetShortCut(TShortCut v) {
    if (v == shortCut_) return;
    shortCut_ = v;
    Changed();
}

void TAction::SetChecked(bool v) {
    if (v == checked_) return;
    checked_ = v;
    if (v && groupIndex_ > 0 && list_)
        for (TAction* a : list_->actions_)
            if (a != this && a->groupIndex_ == groupIndex_ && a->checked_) {
                // With A checked in group 2, checking B sets B first, then clears A and tells A's
                // clients, then B's. Clients of A therefore already find B checked.
                a->checked_ = false;
                a->Changed();
            }
    Changed();
}

void TAction::SetEnabled(bool v) {
    if (v == enabled_) return;
    enabled_ = v;
    Changed();
}

bool TAction::HasExecuteHandler() const { return bool(OnExecute) || (list_ && list_->OnExecute); }

void TAction::SetVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    Changed();
}

void TAction::SetImageIndex(int v) {
    if (v == imageIndex_) return;
    imageIndex_ = v;
    Changed();
}

bool TAction::Execute() {
    // The update handlers may enable or disable the action, so the test below must come after
    // them.
    Update();
    if (!Enabled()) return false;
    if (autoCheck_) SetChecked(!checked_);
    if (list_ && list_->OnExecute) {
        bool handled = false;
        list_->OnExecute(this, handled);
        if (handled) return true;
    }
    if (OnExecute) {
        OnExecute(this);
        return true;
    }
    return false;
}

bool TAction::Update() {
    bool handled = false;
    if (list_ && list_->OnUpdate) list_->OnUpdate(this, handled);
    if (!handled && OnUpdate) {
        OnUpdate(this);
        handled = true;
    }
    // Assigning OnExecute notifies nobody, so the change is caught here. A new action without a
    // handler has shownEnabled_ true but Enabled() false, so its first Update tells the clients.
    if (Enabled() != shownEnabled_) Changed();
    return handled;
}

void TAction::RegisterClient(IActionClient* client) {
    if (std::find(clients_.begin(), clients_.end(), client) == clients_.end()) clients_.push_back(client);
}

void TAction::UnregisterClient(IActionClient* client) {
    clients_.erase(std::remove(clients_.begin(), clients_.end(), client), clients_.end());
}

namespace {
std::vector<TActionList*>& Lists() {
    static std::vector<TActionList*> lists;
    return lists;
}
}  // namespace

TActionList::TActionList(TComponent* Owner) : TComponent(Owner) { Lists().push_back(this); }

TActionList::~TActionList() {
    auto& lists = Lists();
    lists.erase(std::remove(lists.begin(), lists.end(), this), lists.end());
    // Actions can outlive their list; with the pointer cleared, their destructor does not reach
    // into it.
    for (TAction* a : actions_) a->list_ = nullptr;
}

const std::vector<TActionList*>& TActionList::All() { return Lists(); }

bool TActionList::IsShortCut(TKeyCode key, TShiftState shift) {
    TShortCut sc = ::ShortCut(key, shift);
    // Update handlers may add or remove actions, hence the copy.
    for (TAction* a : std::vector<TAction*>(actions_)) {
        if (a->ShortCut() != sc || !sc) continue;
        a->Update();
        // A disabled action does not use up the key: a later one with the same shortcut still gets
        // its turn.
        if (!a->Enabled()) continue;
        a->Execute();
        return true;
    }
    return false;
}

void TActionList::UpdateActions() {
    for (TAction* a : std::vector<TAction*>(actions_)) a->Update();
}

TAction* TActionList::AddAction(const std::string& name, const std::string& caption, TShortCut shortCut) {
    auto* a = new TAction(Owner() ? Owner() : this);
    a->SetName(name);
    a->SetCaption(caption);
    a->SetShortCut(shortCut);
    a->SetActionList(this);
    return a;
}
