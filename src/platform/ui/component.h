#pragma once
// Components and ownership: an owner frees what it owns; every component has a name that its
// owner can look up (dialogs address numbered controls such as "TxtOperand12" by name).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/ui_types.h"

// What a backend is told when a property that it may show has changed.
enum class TUiProperty {
    Caption, Text, Bounds, Visible, Enabled, Color, Font, Hint, Cursor, Checked, Items, ItemIndex, Position,
    ReadOnly, Selection, Cells, Menu, Picture, Panels, State, Parent, Focus, Other
};

class TComponent;

// Frees a component the way the platform does: OnDestroy first while the object is whole, then
// everything it owns, then the object. Use it (or TOwned) instead of a plain delete.
struct TComponentDeleter {
    void operator()(TComponent* component) const;
};

template <class T> using TOwned = std::unique_ptr<T, TComponentDeleter>;

class TComponent {
public:
    explicit TComponent(TComponent* Owner);
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
    const std::string& Name() const { return name_; }
    // Names are unique among the components of one owner; a clash throws std::invalid_argument.
    void SetName(const std::string& name);
    // For a window of which several may be open under one owner: the name, or when another
    // component of the owner has it, the name with "_1", "_2", ... added.
    void SetUniqueName(const std::string& name);
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    int ComponentCount() const { return int(components_.size()); }
    TComponent* Components(int index) const;      // nullptr out of range
    int ComponentIndex() const;                    // place in the owner's list, -1 without owner
    TComponent* FindComponent(const std::string& name) const;  // exact name; nullptr when absent
    // Lookup with the expected class; nullptr when absent or of another class.
    template <class T> T* Find(const std::string& name) const { return dynamic_cast<T*>(FindComponent(name)); }

    // Takes ownership of a component made without an owner (or moves it from its owner).
    void InsertComponent(TComponent* component);
    // Gives up ownership without freeing; the caller owns the component afterwards.
    void RemoveComponent(TComponent* component);

    // Told when a component of this owner (or one this component asked to watch) goes away.
    virtual void Notification(TComponent* component, bool removing);
    void FreeNotification(TComponent* watcher);
    void RemoveFreeNotification(TComponent* watcher);

    bool Destroying() const { return destroying_; }
    // Runs before the destructor, while every derived part is still alive (forms fire OnDestroy here).
    virtual void BeforeDestruction() { destroying_ = true; }
    // Frees the owned components, last first.
    void DestroyComponents();
    static void Free(TComponent* component) { TComponentDeleter()(component); }
    // The backend's native object, if it has made one.
    void* Peer() const { return peer_; }
    void SetPeer(void* peer) { peer_ = peer; }

    virtual const char* ClassName() const { return "TComponent"; }

    // A number no other component of the process has had. Exists tells whether the component of
    // that number is still there: work kept for later (a menu on screen, the user's input held
    // while the program waits) may outlive the window it was for, and a component made since may
    // lie where the freed one was, so the address alone tells nothing.
    std::uint64_t Serial() const { return serial_; }
    static bool Exists(const TComponent* component, std::uint64_t serial);

protected:
    // Tells the backend about a change it may show; nothing happens headlessly.
    void Changed(TUiProperty property) {
        if (peer_) NotifyPeer(property);
    }

private:
    friend struct TComponentDeleter;
    void NotifyPeer(TUiProperty property);

    TComponent* owner_ = nullptr;
    std::string name_;
    int tag_ = 0;
    std::vector<TOwned<TComponent>> components_;
    // The named ones among them by name: a window owns hundreds of menu items and actions.
    std::unordered_map<std::string, TComponent*> names_;
    std::vector<TComponent*> watchers_;
    void* peer_ = nullptr;
    bool destroying_ = false;
    std::uint64_t serial_;
};

// Makes a component held by the caller. Given an owner as well, it leaves the owner's list when
// the caller frees it.
template <class T, class... Args> TOwned<T> MakeOwned(Args&&... args) {
    return TOwned<T>(new T(std::forward<Args>(args)...));
}

// A component looked at later (when work handed to another thread comes back): the one it was
// made for, or null once that is gone, never another made since in its place.
template <class T>
class TStillThere {
public:
    TStillThere() = default;
    explicit TStillThere(T* component) : component_(component), serial_(component ? component->Serial() : 0) {}
    T* Get() const { return component_ && TComponent::Exists(component_, serial_) ? component_ : nullptr; }

private:
    T* component_ = nullptr;
    std::uint64_t serial_ = 0;
};
