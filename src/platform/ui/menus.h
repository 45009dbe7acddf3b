#pragma once
#include <cstdint>
// Menus: TMenuItem (nested, '&' in captions marks the access key), TMainMenu and TPopupMenu.
// Items may be inserted and deleted at run time. Checking a radio item unchecks the other radio
// items of its group index under the same parent.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/control.h"

class TImageList;
class TMenu;

class TMenuItem : public TComponent, public IActionClient {
public:
    explicit TMenuItem(TComponent* Owner);
    ~TMenuItem() override;
    const char* ClassName() const override { return "TMenuItem"; }
    // Whether the item of that serial number is still there: a menu on screen may outlive the
    // window that owned it (TComponent::Exists).
    static bool Exists(const TMenuItem* item, std::uint64_t serial) { return TComponent::Exists(item, serial); }

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    bool IsSeparator() const { return caption_ == "-"; }
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint) { hint_ = hint; }
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);  // fires nothing
    // An item whose action nobody executes stays disabled whatever SetEnabled says.
    bool Enabled() const;
    void SetEnabled(bool enabled);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool RadioItem() const { return radioItem_; }
    void SetRadioItem(bool v);   // the tests' own
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int g);   // the tests' own
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int i) { imageIndex_ = i; Changed(TUiProperty::Picture); }
    TShortCut ShortCut() const { return shortCut_; }
    void SetShortCut(TShortCut s) { shortCut_ = s; Changed(TUiProperty::Other); }
    bool Default() const { return default_; }
    void SetDefault(bool v) { default_ = v; }
    bool AutoCheck() const { return autoCheck_; }
    void SetAutoCheck(bool v) { autoCheck_ = v; }

    // What an entry of a list stands for (a window, a file): it names that wherever it lies in
    // the list and whichever window's menu lists it (an entry's name is its place). Empty for a
    // command.
    const std::string& StandsFor() const { return standsFor_; }
    void SetStandsFor(std::string what) { standsFor_ = std::move(what); }

    TAction* Action() const { return action_; }
    void SetAction(TAction* action);
    void ActionChanged() override;

    // Sub-items. Items belong to the item's owner (for lookup by name) but the tree gives the order.
    int Count() const { return int(items_.size()); }
    TMenuItem* Items(int index) const;  // std::out_of_range when out of range
    TMenuItem* Parent() const { return parent_; }
    int MenuIndex() const;   // the tests' own
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    void Remove(TMenuItem* item);   // detaches (the owner still frees it)
    void Delete(int index);         // detaches and frees
    void Clear();                   // frees every sub-item
    int IndexOf(const TMenuItem* item) const;   // the tests' own
    TMenuItem* Find(const std::string& caption) const;  // caption without '&', ignoring case; the tests' own
    TMenu* Menu() const;            // the menu this item lies in, if any

    TNotifyEvent OnClick;
    // OnClick, else the action's Execute; an AutoCheck item toggles first.
    void Click();
    // Fires OnClick of a parent item before its sub-menu opens (the File menu rebuilds itself).
    void Opening();

    void Notification(TComponent* component, bool removing) override;

private:
    friend class TMenu;
    void UncheckGroup();
    void ItemsChanged();

    std::string caption_, hint_, standsFor_;
    bool checked_ = false, enabled_ = true, visible_ = true, radioItem_ = false, default_ = false,
         autoCheck_ = false;
    int groupIndex_ = 0, imageIndex_ = -1;
    TShortCut shortCut_ = 0;
    TAction* action_ = nullptr;
    TMenuItem* parent_ = nullptr;
    TMenu* menu_ = nullptr;  // set on the root item
    std::vector<TMenuItem*> items_;
};

// The caption without its access-key marks ("&File" -> "File", "&&" -> "&").
std::string StripHotkey(const std::string& caption);   // the tests' own

class TMenu : public TComponent {
public:
    explicit TMenu(TComponent* Owner);
    ~TMenu() override;
    const char* ClassName() const override { return "TMenu"; }
    TMenuItem* Items() const { return root_.get(); }
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* images) { images_ = images; }
    // The enabled, visible item (at any depth) with that shortcut, or nullptr.
    TMenuItem* FindShortCut(TShortCut shortCut) const;
    // Dispatches a shortcut: clicks the item; true when one was found.
    bool IsShortCut(TKeyCode key, TShiftState shift);
    void MenuChanged();

private:
    std::unique_ptr<TMenuItem> root_;
    TImageList* images_ = nullptr;
};

class TMainMenu : public TMenu {
public:
    explicit TMainMenu(TComponent* Owner) : TMenu(Owner) {}
    const char* ClassName() const override { return "TMainMenu"; }
    bool AutoMerge() const { return autoMerge_; }
    void SetAutoMerge(bool v) { autoMerge_ = v; }

private:
    bool autoMerge_ = false;
};

class TPopupMenu : public TMenu {
public:
    explicit TPopupMenu(TComponent* Owner) : TMenu(Owner) {}
    const char* ClassName() const override { return "TPopupMenu"; }
    bool AutoPopup() const { return autoPopup_; }
    void SetAutoPopup(bool v) { autoPopup_ = v; }
    TComponent* PopupComponent() const;   // the tests' own
    void SetPopupComponent(TComponent* c) { popupComponent_ = c; }
    TUiPoint PopupPoint() const { return popupPoint_; }
    TNotifyEvent OnPopup;
    // OnPopup, then the menu opens at screen coordinates.
    void Popup(int x, int y);

private:
    bool autoPopup_ = true;
    TComponent* popupComponent_ = nullptr;
    TUiPoint popupPoint_;
};
