// Menus, popup menus and actions shared by menu items and tool buttons.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/actions.h"
#include "platform/ui/ext_controls.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"
#include "platform/ui/user_input.h"
#include "ui_fixture.h"
#include "support/ui_recorder.h"

namespace {

// Each test starts from a form whose main menu holds a single File item and from an empty action
// list. Handlers append to the inherited events list, so a test proves what ran, and in which
// order, by comparing that list.
class MenusActions : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The form comes first because Item and the other components are created through it. Its
        // owner is null, so the fixture's own handle keeps it alive.
        form = MakeOwned<TForm>(nullptr);
        form->SetName("Main");
        menu = form->CreateComponent<TMainMenu>("MainMenu1");
        file = Item(menu->Items(), "File1", "&File");
        form->SetMenu(menu);
        actions = form->CreateComponent<TActionList>("ActionList1");
    }
    // Creates the item as a component of the form, so it can be looked up there by name, and
    // appends it to the parent. The returned pointer is only borrowed: it dangles once the item is
    // deleted from its menu.
    TMenuItem* Item(TMenuItem* parent, const std::string& name, const std::string& caption) {
        auto* m = form->CreateComponent<TMenuItem>(name);
        m->SetCaption(caption);
        parent->Add(m);
        return m;
    }
    // Holds the form; the raw pointers below refer to components created through it and are of use
    // only while it lives.
    TOwned<TForm> form;
    TMainMenu* menu;
    TMenuItem* file;
    TActionList* actions;
};

TEST_F(MenusActions, ActionChangesShowOnEveryClient) {
    TAction* save = actions->AddAction("FileSave", "&Save", ShortCut('S', ssCtrl));
    save->SetHint("Save|Save the ladder");
    save->OnExecute = Log("FileSaveExecute");
    // The caption is left empty so that the text checked below can only have come from the action.
    TMenuItem* item = Item(file, "CM_FILESAVE", "");
    item->SetAction(save);
    auto* bar = form->CreateControl<TToolBar>(form.get(), "longBar", 0, 0, 300, 29);
    auto* button = form->CreateControl<TToolButton>(bar, "BtnSave", 0, 0, 23, 22);
    button->SetAction(save);
    EXPECT_EQ(item->Caption(), "&Save");
    EXPECT_EQ(item->ShortCut(), ShortCut('S', ssCtrl));
    EXPECT_EQ(button->Hint(), "Save|Save the ladder");
    EXPECT_EQ(GetShortHint(button->Hint()), "Save");
    EXPECT_EQ(GetLongHint(button->Hint()), "Save the ladder");

    // Only the action is touched here; the menu item and the button must follow without a call of
    // their own.
    save->SetEnabled(false);
    save->SetCaption("Save &As");
    EXPECT_FALSE(item->Enabled());
    EXPECT_FALSE(button->Enabled());
    EXPECT_EQ(item->Caption(), "Save &As");
    form->Show();
    TUserInput::MenuClick(*item);
    TUserInput::Key(*form, 'S', ssCtrl);
    EXPECT_TRUE(events.empty());

    save->SetEnabled(true);
    TUserInput::MenuClick(*item);
    TUserInput::Click(*button);
    TUserInput::Key(*form, 'S', ssCtrl);
    // One entry for each route: menu item, tool button and shortcut. A route that ran the handler
    // twice, or not at all, would change the count.
    EXPECT_EQ(events, (std::vector<std::string>(3, "FileSaveExecute")));

    // OnUpdate runs when idle (after each user action) and decides Enabled everywhere.
    bool canSave = false;
    // The handler reads canSave by reference, but changing the variable does nothing by itself.
    // The F2 key, bound to nothing here, serves only to bring on the idle update that runs the
    // handler.
    save->OnUpdate = [&](TComponent*) { save->SetEnabled(canSave); };
    TUserInput::Key(*form, VK_F2);
    EXPECT_FALSE(item->Enabled());
    canSave = true;
    TUserInput::Key(*form, VK_F2);
    EXPECT_TRUE(button->Enabled());

    // A freed action is forgotten by its clients.
    TComponent::Free(save);
    // The item and the button outlive the action, so their links must become null rather than
    // point at freed memory.
    EXPECT_EQ(item->Action(), nullptr);
    EXPECT_EQ(button->Action(), nullptr);
    EXPECT_EQ(actions->ActionCount(), 0);
}

// A command that nobody executes shows greyed on its menu item and tool button, and its shortcut
// does nothing; it lights up once it has a handler (its own, or its list's). The rule can be
// switched off per action.
TEST_F(MenusActions, ActionsWithoutAHandlerAreDisabled) {
    // No handler is assigned yet, so the action reports itself disabled although nothing has
    // called SetEnabled(false).
    TAction* print = actions->AddAction("FilePrint", "&Ladder ...", ShortCut('P', ssCtrl));
    TMenuItem* item = Item(file, "CM_FILEPRINT", "");
    item->SetAction(print);
    auto* bar = form->CreateControl<TToolBar>(form.get(), "longBar", 0, 0, 300, 29);
    auto* button = form->CreateControl<TToolButton>(bar, "BtnPrint", 0, 0, 23, 22);
    button->SetAction(print);
    form->Show();
    EXPECT_FALSE(print->Enabled());
    EXPECT_FALSE(item->Enabled());
    EXPECT_FALSE(button->Enabled());
    // A menu head that enables its items when it opens cannot bring a handler-less one to life.
    item->SetEnabled(true);
    EXPECT_FALSE(item->Enabled());
    TUserInput::MenuClick(*item);
    TUserInput::Key(*form, 'P', ssCtrl);
    EXPECT_FALSE(print->Execute());

    print->OnExecute = Log("FilePrintExecute");
    TUserInput::Key(*form, VK_F2);   // the idle update after it shows the handler on the clients
    EXPECT_TRUE(item->Enabled());
    EXPECT_TRUE(button->Enabled());
    TUserInput::MenuClick(*item);
    TUserInput::Click(*button);
    TUserInput::Key(*form, 'P', ssCtrl);
    EXPECT_EQ(events, (std::vector<std::string>(3, "FilePrintExecute")));

    // The list's handler executes every action of the list.
    events.clear();
    TAction* preview = actions->AddAction("FilePrintPreview", "Ladder Pre&view");
    EXPECT_FALSE(preview->Enabled());
    // The list's handler is told which action is executing and sets handled, and Execute then
    // returns true even though the action has no handler of its own.
    actions->OnExecute = [this](TAction* a, bool& handled) {
        events.push_back("List:" + a->Name());
        handled = true;
    };
    EXPECT_TRUE(preview->Execute());
    // Removed again so that the next action finds no handler at either level.
    actions->OnExecute = nullptr;

    // Without the rule, an action without a handler stays as enabled as it was set.
    TAction* tip = actions->AddAction("ViewTip", "Tip &Messages");
    tip->SetDisableIfNoHandler(false);
    EXPECT_TRUE(tip->Enabled());
    // Being enabled does not mean that something ran: Execute still returns false when no handler
    // takes the action.
    EXPECT_FALSE(tip->Execute());
    EXPECT_EQ(events, (std::vector<std::string>{"List:FilePrintPreview"}));
}

TEST_F(MenusActions, ItemsInsertDeleteRadioGroupsAndShortcutText) {
    TMenuItem* view = Item(menu->Items(), "View1", "&View");
    TMenuItem* shortBar = Item(view, "Short", "&Short");
    TMenuItem* longBar = Item(view, "Long", "&Long");
    // Both items are radio items of group 1 under the same parent, so checking Long clears Short.
    for (TMenuItem* m : {shortBar, longBar}) {
        m->SetRadioItem(true);
        m->SetGroupIndex(1);
    }
    shortBar->SetChecked(true);
    longBar->SetChecked(true);
    EXPECT_FALSE(shortBar->Checked());

    TMenuItem* sep = form->CreateComponent<TMenuItem>("N1");
    sep->SetCaption("-");
    file->Insert(0, sep);
    EXPECT_TRUE(file->Items(0)->IsSeparator());
    // Find looks among the items below the one it is called on, so File does not find itself. It
    // matches the caption without its ampersand and in any case: "view" finds "&View".
    EXPECT_EQ(file->Find("file"), nullptr);
    EXPECT_EQ(menu->Items()->Find("view"), view);
    EXPECT_EQ(view->Items(1)->MenuIndex(), 1);
    // From here shortBar dangles and must not be used, while Long moves up from index 1 to 0.
    view->Delete(0);  // frees the item: lookup by name no longer finds it
    EXPECT_EQ(form->FindComponent("Short"), nullptr);
    EXPECT_EQ(view->Count(), 1);
    EXPECT_THROW(view->Items(5), std::out_of_range);
    // Long still belongs to the View menu, and an item that has a parent is refused by a second
    // one.
    EXPECT_THROW(file->Add(longBar), std::invalid_argument);
    // A doubled ampersand stands for a literal one, while a single one marks the hotkey and is
    // dropped.
    EXPECT_EQ(StripHotkey("Save && E&xit"), "Save & Exit");

    struct Case {
        const char* text;
        TShortCut value;
    };
    for (const Case& c : {Case{"Ctrl+S", ShortCut('S', ssCtrl)}, Case{"F1", VK_F1},
                          Case{"Shift+Del", ShortCut(VK_DELETE, ssShift)}, Case{"Ctrl+Alt+F12", ShortCut(VK_F12, ssCtrl | ssAlt)},
                          Case{"Hyper+Q", 0}}) {
        EXPECT_EQ(TextToShortCut(c.text), c.value) << c.text;
        // An unknown modifier such as Hyper yields 0, from which the text cannot be regained, so
        // only the other cases are converted back.
        if (c.value) {
            EXPECT_EQ(ShortCutToText(c.value), c.text);
        }
    }
}

TEST_F(MenusActions, OpeningAMenuLetsItRebuildItsItems) {
    // The File menu rebuilds its recent-file items each time it opens.
    int builds = 0;
    file->OnClick = [&](TComponent*) {
        ++builds;
        while (file->Count() > 0) file->Delete(file->Count() - 1);
        // The same names are used on every opening. The items of the previous opening were deleted
        // just before, so a lookup by name reaches the current ones.
        for (int i = 0; i < 2; ++i) {
            auto* m = form->CreateComponent<TMenuItem>("CM_OPENCLOSEDFILE" + std::to_string(i));
            m->SetCaption("&" + std::to_string(i + 1) + " plant" + std::to_string(i) + ".ldr");
            // Cuts off the ampersand, the digit and the space: "&2 plant1.ldr" gives "plant1.ldr".
            // This holds only while the number has one digit.
            m->OnClick = [this](TComponent* s) { events.push_back(static_cast<TMenuItem*>(s)->Caption().substr(3)); };
            file->Add(m);
        }
    };
    form->Show();
    TUserInput::OpenMenu(*file);
    TUserInput::OpenMenu(*file);
    EXPECT_EQ(builds, 2);
    // Two openings with two items each would leave four if the old ones were not removed first.
    ASSERT_EQ(file->Count(), 2);
    TUserInput::MenuClick(*form->Find<TMenuItem>("CM_OPENCLOSEDFILE1"));
    EXPECT_EQ(events, (std::vector<std::string>{"plant1.ldr"}));
}

TEST_F(MenusActions, PopupOpensAfterTheRightButtonHandler) {
    auto* popup = form->CreateComponent<TPopupMenu>("PopupNorvet");
    popup->OnPopup = Log("OnPopup");
    auto* box = form->CreateControl<TPaintBox>(form.get(), "ImgLadder", 10, 20, 300, 200);
    // The popup menu is assigned only while the button goes down. This is early enough because the
    // menu opens after the release, as the order of events below shows.
    box->OnMouseDown = [this, popup, box](TComponent*, TMouseButton b, TShiftState, int, int) {
        events.push_back(b == mbRight ? "RightDown" : "LeftDown");
        box->SetPopupMenu(popup);  // the handler chooses the menu for this click
    };
    box->OnMouseUp = [this](TComponent*, TMouseButton, TShiftState, int, int) { events.push_back("Up"); };
    form->Show();
    TUserInput::RightClick(*box, 5, 6);
    EXPECT_EQ(events, (std::vector<std::string>{"RightDown", "Up", "OnPopup"}));
    EXPECT_EQ(std::count_if(Recorder().PopupLog().begin(), Recorder().PopupLog().end(),
                            [](const auto& shown) { return shown.first == "PopupNorvet"; }),
              1);
    EXPECT_EQ(popup->PopupComponent(), box);
    ASSERT_EQ(Recorder().PopupLog().size(), 1u);
    EXPECT_EQ(Recorder().PopupLog()[0].first, "PopupNorvet");
    // The menu opens at the clicked point, given in the box's own coordinates and converted to the
    // screen's.
    EXPECT_EQ(Recorder().PopupLog()[0].second, box->ClientToScreen({5, 6}));
}

TEST_F(MenusActions, GroupedToolButtonsReleaseEachOther) {
    auto* bar = form->CreateControl<TToolBar>(form.get(), "BasicInstruction", 0, 0, 300, 29);
    std::vector<TToolButton*> buttons;
    for (int i = 0; i < 4; ++i) {
        auto* b = new TToolButton(form.get());
        // The third button is a separator, which splits the row into two groups: buttons 0 and 1,
        // and button 3 alone.
        b->SetStyle(i == 2 ? tbsSeparator : tbsCheck);
        b->SetGrouped(true);
        b->SetParent(bar);
        buttons.push_back(b);
    }
    EXPECT_EQ(bar->ButtonCount(), 4);
    // Two buttons of 23 and a separator of 8 come before the last button, so it starts at 54.
    EXPECT_EQ(buttons[3]->Left(), 23 + 23 + 8);  // laid out left to right, separators narrow
    form->Show();
    TUserInput::Click(*buttons[0]);
    TUserInput::Click(*buttons[1]);
    EXPECT_FALSE(buttons[0]->Down());
    EXPECT_TRUE(buttons[1]->Down());
    TUserInput::Click(*buttons[1]);  // a grouped button stays down
    EXPECT_TRUE(buttons[1]->Down());
    TUserInput::Click(*buttons[3]);  // beyond the separator: another group
    EXPECT_TRUE(buttons[1]->Down());
    EXPECT_TRUE(buttons[3]->Down());
}

}  // namespace
