#pragma once
// Actions shared by menu items and tool buttons: a change of Caption, Enabled, Checked... shows on
// every client at once. Action lists group them; their shortcuts are dispatched before the form's
// own key handlers. OnUpdate runs when the application is idle (after each user action).
// An action that nobody executes (no OnExecute of its own, none of its list) is disabled while
// DisableIfNoHandler is set, as it is by default: a command without a handler shows greyed on
// every client and lights up when it gets one.
#include <string>
#include <vector>

#include "platform/ui/control.h"

class TImageList;
class TActionList;

class TAction : public TComponent {
public:
    explicit TAction(TComponent* Owner);
    ~TAction() override;
    const char* ClassName() const override { return "TAction"; }

    TActionList* ActionList() const { return list_; }
    void SetActionList(TActionList* list);

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& v);
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& v);
    TShortCut ShortCut() const { return shortCut_; }
    void SetShortCut(TShortCut v);
    bool Checked() const { return checked_; }
    void SetChecked(bool v);  // in a group (GroupIndex > 0), checking unchecks the others of the list
    // The enabled state as the clients show it: false while the action lacks its handler.
    bool Enabled() const { return enabled_ && !LacksHandler(); }
    void SetEnabled(bool v);
    bool DisableIfNoHandler() const { return disableIfNoHandler_; }
    void SetDisableIfNoHandler(bool v);   // the tests' own
    // True when someone executes the action: its own OnExecute or its list's.
    bool HasExecuteHandler() const;
    // True when the action is disabled only because nobody executes it.
    bool LacksHandler() const { return disableIfNoHandler_ && !HasExecuteHandler(); }
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int v);
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int v) { groupIndex_ = v; }
    bool AutoCheck() const { return autoCheck_; }
    void SetAutoCheck(bool v) { autoCheck_ = v; }
    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int v) { helpContext_ = v; }
    const std::string& Category() const { return category_; }
    void SetCategory(const std::string& v) { category_ = v; }

    TNotifyEvent OnExecute, OnUpdate;
    // The list's OnExecute may handle it first; then OnExecute. False when disabled or unhandled.
    bool Execute();
    // OnUpdate (the list's OnUpdate first); true when someone handled it. A handler given or
    // taken since the last update shows on the clients afterwards.
    bool Update();

    void RegisterClient(IActionClient* client);
    void UnregisterClient(IActionClient* client);
    int ClientCount() const { return int(clients_.size()); }

private:
    friend class TActionList;
    void Changed();
    TActionList* list_ = nullptr;
    std::string caption_, hint_, category_;
    TShortCut shortCut_ = 0;
    bool checked_ = false, enabled_ = true, visible_ = true, autoCheck_ = false;
    bool disableIfNoHandler_ = true;
    bool shownEnabled_ = true;  // Enabled() as the clients were last told
    int imageIndex_ = -1, groupIndex_ = 0, helpContext_ = 0;
    std::vector<IActionClient*> clients_;
};

using TActionEvent = std::function<void(TAction* Action, bool& Handled)>;

class TActionList : public TComponent {
public:
    explicit TActionList(TComponent* Owner);
    ~TActionList() override;
    // Every action list that exists, in the order made (idle updates and shortcuts walk them).
    static const std::vector<TActionList*>& All();
    const char* ClassName() const override { return "TActionList"; }
    int ActionCount() const;   // the tests' own
    TAction* Actions(int index) const;   // the tests' own
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* images) { images_ = images; }
    TActionEvent OnExecute, OnUpdate;
    // Executes the enabled action with that shortcut; true when one was found.
    bool IsShortCut(TKeyCode key, TShiftState shift);
    void UpdateActions();
    // Convenience: a new action owned by the list's owner, in this list.
    TAction* AddAction(const std::string& name, const std::string& caption, TShortCut shortCut = 0);

private:
    friend class TAction;
    std::vector<TAction*> actions_;
    TImageList* images_ = nullptr;
};
