/*
 * Components form a tree in which an owner frees what it owns, and watchers outside that tree are
 * told when a component goes. TComponentDeleter does the early part of destruction while the
 * object is complete: BeforeDestruction, then the owned components, then the peer. The destructor
 * repeats what is still undone, then cuts the links to watchers and owner. A registry of live
 * components with serial numbers lets Exists test a pointer that may be stale.
 */
#include "platform/ui/component.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "platform/ui/backend.h"

namespace {
// The components alive, with their serial numbers.
std::unordered_map<const TComponent*, std::uint64_t>& LiveComponents() {
    static auto* live = new std::unordered_map<const TComponent*, std::uint64_t>();  // lives for the whole run
    return *live;
}
// Serials are not reused, though addresses are. If component 7 is freed and component 8 lands at
// the same address, Exists with serial 7 answers false.
std::uint64_t g_lastSerial = 0;
}  // namespace

void TComponentDeleter::operator()(TComponent* component) const {
    if (!component) return;
    // Must run before delete: once the base destructor is reached, virtual calls no longer get to
    // derived classes.
    if (!component->destroying_) component->BeforeDestruction();
    component->destroying_ = true;
    component->DestroyComponents();
    // The backend drops its peer while the object is still whole.
    if (component->peer_) {
        UiBackend().DestroyPeer(*component);
        // Otherwise the destructor would ask the backend to drop the same peer again.
        component->peer_ = nullptr;
    }
    delete component;
}

TComponent::TComponent(TComponent* Owner) : serial_(++g_lastSerial) {
    LiveComponents()[this] = serial_;
    if (Owner) Owner->InsertComponent(this);
}

TComponent::~TComponent() {
    LiveComponents().erase(this);
    destroying_ = true;
    DestroyComponents();
    if (peer_) UiBackend().DestroyPeer(*this);
    // Watchers forget us; the owner lets go without freeing (we are already being freed).
    std::vector<TComponent*> watchers;
    // Emptied first, so a watcher that calls RemoveFreeNotification from its Notification cannot
    // disturb the loop.
    watchers.swap(watchers_);
    for (TComponent* w : watchers) {
        w->Notification(this, true);
        // FreeNotification links both sides, so the watcher's entry for this component has to go
        // too, or it would later notify a freed object.
        auto& back = w->watchers_;
        back.erase(std::remove(back.begin(), back.end(), this), back.end());
    }
    if (owner_) {
        TComponent* owner = owner_;
        owner->RemoveComponent(this);
        if (!owner->destroying_) owner->Notification(this, true);
    }
}

void TComponent::DestroyComponents() {
    // Reads the vector afresh each round, because destroying one component may remove others. The
    // last goes first: A, B, C are freed as C, B, A.
    while (!components_.empty()) {
        TOwned<TComponent> c = std::move(components_.back());
        components_.pop_back();
        names_.erase(c->name_);
        // Already taken out of the list, the component must not call back into its owner from its
        // destructor.
        c->owner_ = nullptr;
        c.reset();
    }
}

void TComponent::SetName(const std::string& name) {
    if (name == name_) return;
    // Checked before anything changes, so a rejected name leaves the old one in place.
    if (owner_ && !name.empty() && owner_->FindComponent(name))
        throw std::invalid_argument("A component named " + name + " already exists");
    if (owner_) {
        owner_->names_.erase(name_);
        if (!name.empty()) owner_->names_.emplace(name, this);
    }
    name_ = name;
}

void TComponent::SetUniqueName(const std::string& name) {
    // If Edit and Edit_1 are taken by others, the result is Edit_2. A name this component already
    // holds counts as free.
    std::string unique = name;
    for (int n = 1; owner_ && owner_->FindComponent(unique) && owner_->FindComponent(unique) != this; ++n)
        unique = name + "_" + std::to_string(n);
    SetName(unique);
}

TComponent* TComponent::Components(int index) const {
    if (index < 0 || index >= int(components_.size())) return nullptr;
    return components_[size_t(index)].get();
}

int TComponent::ComponentIndex() const {
    if (!owner_) return -1;
    const auto& list = owner_->components_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return int(i);
    return -1;
}

TComponent* TComponent::FindComponent(const std::string& name) const {
    if (name.empty()) return nullptr;
    const auto found = names_.find(name);
    return found == names_.end() ? nullptr : found->second;
}

void TComponent::InsertComponent(TComponent* component) {
    if (!component || component->owner_ == this) return;
    if (component->owner_) component->owner_->RemoveComponent(component);
    if (!component->name_.empty() && FindComponent(component->name_))
        throw std::invalid_argument("A component named " + component->name_ + " already exists");
    component->owner_ = this;
    components_.emplace_back(component);
    // Unnamed components stay out of the map, so many of them can share an owner.
    if (!component->name_.empty()) names_.emplace(component->name_, component);
}

void TComponent::RemoveComponent(TComponent* component) {
    // The latest first: a component going away is most often one made lately.
    for (auto it = components_.rbegin(); it != components_.rend(); ++it) {
        if (it->get() == component) {
            // Gives up ownership first; erasing the entry while it still held the pointer would
            // delete the component.
            it->release();
            components_.erase(std::next(it).base());
            names_.erase(component->name_);
            component->owner_ = nullptr;
            return;
        }
    }
}

void TComponent::Notification(TComponent* component, bool removing) {
    // During destruction the owned components are going too, so they are not told.
    if (destroying_) return;
    for (const auto& c : components_)
        if (c.get() != component) c->Notification(component, removing);
}

void TComponent::FreeNotification(TComponent* watcher) {
    if (!watcher || watcher == this) return;
    if (std::find(watchers_.begin(), watchers_.end(), watcher) == watchers_.end()) watchers_.push_back(watcher);
    // The reverse link lets whichever side dies first remove itself from the other.
    if (std::find(watcher->watchers_.begin(), watcher->watchers_.end(), this) == watcher->watchers_.end())
        watcher->watchers_.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* watcher) {
    watchers_.erase(std::remove(watchers_.begin(), watchers_.end(), watcher), watchers_.end());
    if (watcher)
        watcher->watchers_.erase(std::remove(watcher->watchers_.begin(), watcher->watchers_.end(), this),
                                 watcher->watchers_.end());
}

bool TComponent::Exists(const TComponent* component, std::uint64_t serial) {
    // The pointer serves only as a key here and is dereferenced only once it is found among the
    // live ones.
    const auto it = LiveComponents().find(component);
    // (One on its way out is gone already: what it owns goes first.)
    return it != LiveComponents().end() && it->second == serial && !component->destroying_;
}

void TComponent::NotifyPeer(TUiProperty property) { UiBackend().PropertyChanged(*this, property); }
